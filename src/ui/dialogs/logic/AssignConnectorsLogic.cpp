/*
 * Runs the hub from which connectors are assigned to a virtual matrix's channels, either by
 * pattern or individually. Actions that read channels open an Edit, which builds a decorator over
 * the current matrix and drops it at the end, keeping only the selection by name and channel. At
 * most one method window is held in methodWindow_, with method_ telling its kind. The constructor
 * copies the matrix so that OnCancel can put it back, while OnAccept tells the views, collects
 * errors for invalid channels and marks the document.
 */
#include "ui/dialogs/logic/AssignConnectorsLogic.h"

#include "app/AppPorts.h"
#include "app/AppPreferences.h"
#include "app/ViewHint.h"
#include "app/VirtualMatrixDialogs.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/VMConfigDecorator.h"
#include "ui/dialogs/logic/ConnectorGroupingTexts.h"

namespace qv::ui {

namespace T = ui_text;
namespace Pref = qv::Pref;


// --- Edit -------------------------------------------------------------------------------------

AssignConnectorsLogic::Edit::Edit(AssignConnectorsLogic& hub)
    : hub_(hub), decorator_(hub.BeginEdit()) {}

// Runs on every way out of an action, so the count raised by BeginEdit is lowered even when no
// decorator could be made.
AssignConnectorsLogic::Edit::~Edit() { hub_.EndEdit(); }

VMConfigDecorator* AssignConnectorsLogic::BeginEdit() {
    // Only the outermost Edit builds a decorator; one opened inside it finds the depth above 0 and
    // shares the same object. The depth is raised before the checks below, so a failed start still
    // needs its EndEdit.
    if (editDepth_++ > 0) return decorator_.get();
    decorator_.reset();
    VirtualMatrix* vm = access_.GetVirtualMatrix();
    AbstractZoModel* model = access_.GetModel();
    if (vm == nullptr || model == nullptr) return nullptr;
    decorator_ = std::make_unique<VMConfigDecorator>(*model, *vm, !duplicatesAllowed_);
    decorator_->SetStrictSignalMatching(strict_);
    // The selection of the last action, by names: nodes deleted since then
    // are simply not found.
    decorator_->SelectEnclosure(selection_.enclosure);
    // An empty name means that no matrix was selected when the last action ended, so there is
    // nothing to restore.
    if (!selection_.matrix.empty()) decorator_->SelectMatrix(selection_.matrix);
    decorator_->SelectSignal(selection_.signal);
    decorator_->SetChannel(selection_.channel);
    return decorator_.get();
}

void AssignConnectorsLogic::EndEdit() {
    // An inner Edit only lowers the count, for example from 2 to 1, and the outer one goes on with
    // its decorator. Without a decorator the remembered selection stays as it was.
    if (--editDepth_ > 0 || !decorator_) return;
    selection_.enclosure = decorator_->GetSelectedEnclosureName();
    selection_.matrix = decorator_->GetSelectedMatrixName();
    selection_.signal = decorator_->GetSelectedSignalName();
    selection_.channel = decorator_->GetChannel();
    // Nothing of the model is held until the next action.
    decorator_.reset();
}

// --- AssignConnectorsLogic --------------------------------------------------------------------

AssignConnectorsLogic::AssignConnectorsLogic(ConnectorGroupingsAccess& access,
                                             IGroupingMethodMaker& maker)
    : access_(access), maker_(maker) {
    // The two preferences are read here, and BeginEdit hands them to the decorators it builds.
    const ZoApp& app = access_.GetDocument().App();
    duplicatesAllowed_ = app.GetBoolPreference(Pref::kEnableDuplicateConnectors);
    strict_ = app.GetBoolPreference(Pref::kStrictSignalMatchingPreference);
    // Taken before any action of the hub, as the state to which OnCancel returns. Without a matrix
    // no copy is made.
    if (const VirtualMatrix* vm = access_.GetVirtualMatrix()) clone_ = vm->Clone();
    state_[kVMName].enabled = false;
    state_[kSignals].enabled = false;
    state_[kAssignFromSignalDevices].visible = false;
    state_[kKindTab].rows = {T::kSourceChannelsTab, T::kDestinationChannelsTab};
    state_[kKindTab].selection = 0;
    // Naming an id is enough to create its entry, so these buttons are in the state with default
    // values.
    for (const int id : {kGroupByPattern, kAssignIndividually, kAccept, kCancel}) state_[id];
}

AssignConnectorsLogic::~AssignConnectorsLogic() = default;

VirtualMatrix* AssignConnectorsLogic::GetVirtualMatrix() const {
    return access_.GetVirtualMatrix();
}

AbstractZoModel* AssignConnectorsLogic::GetModel() const { return access_.GetModel(); }

bool AssignConnectorsLogic::NormalizedNumbering() const {
    return access_.GetDocument().App().IsMatrixNormalizedNumbering();
}

IPrompt& AssignConnectorsLogic::Prompt() const { return access_.GetDocument().App().Prompt(); }

ExceptionAccumulator& AssignConnectorsLogic::Errors() const {
    return access_.GetDocument().App().GetErrorAccumulator();
}

void AssignConnectorsLogic::OnInitDialog() {
    // One Edit spans the whole method, so both fills use the same decorator.
    Edit edit(*this);
    if (!edit) return;
    state_[kVMName].text = edit->GetVMName();
    NameList names;
    edit->GetSignalNames(names);
    signalRows_.clear();
    for (const std::string& name : names) signalRows_.push_back({name, edit->GetSignalTypeText(name)});
    kindTab_ = 0;
    FillView(*edit, ChannelDirection::Source, false);
    // Filling a view sets the decorator's channel. Since destinations come second, the channel
    // remembered at the end is the first destination channel, or the first source channel if there
    // are no destinations.
    FillView(*edit, ChannelDirection::Destination, false);
    ShowKind();
}

void AssignConnectorsLogic::FillChannel(VMConfigDecorator& decorator, ChannelDirection direction,
                                        std::uint16_t number) {
    // Has to come before the loop: GetConnectorName takes a direction and a signal but no number,
    // so it answers for the channel set here.
    decorator.SetChannel(number);
    ChannelView& view = ViewOf(direction);
    view.rows.clear();
    NameList names;
    decorator.GetSignalNames(names);
    for (const std::string& name : names) {
        view.rows.push_back({name, decorator.GetConnectorName(direction, name)});
    }
}

void AssignConnectorsLogic::FillView(VMConfigDecorator& decorator, ChannelDirection direction,
                                     bool endOnLast) {
    ChannelView& view = ViewOf(direction);
    NumberList numbers;
    decorator.GetChannels(direction, numbers);
    view.channels.assign(numbers.begin(), numbers.end());
    view.rows.clear();
    view.tab = -1;
    // Without channels the view keeps no rows and tab -1, and the decorator's channel is not
    // touched.
    if (view.channels.empty()) return;
    // With channels {1, 2, 3} the tab becomes 2 when ending on the last one and 0 otherwise. It is
    // an index into view.channels, not a channel number.
    view.tab = endOnLast ? static_cast<int>(view.channels.size()) - 1 : 0;
    FillChannel(decorator, direction, view.channels[static_cast<std::size_t>(view.tab)]);
}

void AssignConnectorsLogic::ShowKind() { state_[kKindTab].selection = kindTab_; }

void AssignConnectorsLogic::OnKindTabChanged(int tab) {
    // Tab 0 stands for the source channels and 1 for the destination channels; other values leave
    // the state alone.
    if (tab != 0 && tab != 1) return;
    kindTab_ = tab;
    ShowKind();
}

void AssignConnectorsLogic::OnChannelTabChosen(ChannelDirection direction, int tab) {
    ChannelView& view = ViewOf(direction);
    // The tab is checked against the channels listed by the last FillView.
    if (tab < 0 || tab >= static_cast<int>(view.channels.size())) return;
    Edit edit(*this);
    if (!edit) return;
    view.tab = tab;
    FillChannel(*edit, direction, view.channels[static_cast<std::size_t>(tab)]);
}

void AssignConnectorsLogic::RefreshChannelTabs() {
    Edit edit(*this);
    if (!edit) return;
    // The true makes both views end on their last channel, whatever tab was chosen before.
    FillView(*edit, ChannelDirection::Source, true);
    FillView(*edit, ChannelDirection::Destination, true);
}

void AssignConnectorsLogic::OnGroupByPattern() {
    if (access_.GetVirtualMatrix() == nullptr) return;
    if (method_ != Method::Pattern) {
        // The individual window goes before the pattern window takes its
        // undo clone.
        methodWindow_.reset();
        // Set before the maker is called, so that a failed attempt leaves neither a window nor a
        // method, and the next click tries again. If the pattern window is already open, this
        // block is skipped and the window is only shown.
        method_ = Method::None;
        methodWindow_ = maker_.MakePattern(*this);
        if (!methodWindow_) return;
        method_ = Method::Pattern;
    }
    methodWindow_->Show();
}

void AssignConnectorsLogic::OnAssignIndividually() {
    if (access_.GetVirtualMatrix() == nullptr) return;
    if (method_ == Method::Individual) {
        // An open individual window is set up afresh before it is shown, unlike the pattern
        // window, which is shown as it stands.
        methodWindow_->Initialise();
        methodWindow_->Show();
        return;
    }
    // The previous window is destroyed before the maker builds the new one, so the two never exist
    // side by side.
    methodWindow_.reset();
    method_ = Method::None;
    methodWindow_ = maker_.MakeIndividual(*this);
    if (!methodWindow_) return;
    method_ = Method::Individual;
    methodWindow_->Show();
}

bool AssignConnectorsLogic::OnAccept() {
    VirtualMatrix* vm = access_.GetVirtualMatrix();
    if (vm == nullptr) return false;
    ZoDocument& document = access_.GetDocument();
    // Copied now because the pointer may no longer be valid after the first update of the views,
    // and the second update still needs the id.
    const std::uint32_t id = vm->GetId();
    document.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeChanged, id));
    document.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::VirtualMatrixChanged, id));
    // The views may have closed the hub's VM.
    vm = access_.GetVirtualMatrix();
    if (vm != nullptr) {
        ExceptionAccumulator& errors = Errors();
        const auto check = [&errors](const VirtualMatrix::Channels& channels, const char* prefix) {
            for (const auto& channel : channels) {
                // Each channel that fails adds its own error with its name. The loop goes on, so
                // one bad channel does not hide the next, and the errors do not stop the accept.
                if (channel->AssertValid()) continue;
                const std::string text = prefix + channel->GetName() + T::kInvalidChannelSuffix;
                errors.Add(QvError(text.c_str(), 2));
            }
        };
        check(vm->GetSourceChannels(), T::kInvalidSourceChannelPrefix);
        check(vm->GetDestinationChannels(), T::kInvalidDestinationChannelPrefix);
    }
    // The document is marked only when changed_ is set, so OK without an assignment does not make
    // it look edited.
    if (changed_) document.SetModifiedFlag(true);
    methodWindow_.reset();
    method_ = Method::None;
    // Reported once at the end, after the window has gone, so that the channel errors come out
    // together.
    Errors().Report();
    return true;
}

bool AssignConnectorsLogic::OnCancel() {
    VirtualMatrix* vm = access_.GetVirtualMatrix();
    if (vm == nullptr) return false;
    // The window goes before the matrix is put back, so it is not open on the matrix while its
    // contents are replaced.
    methodWindow_.reset();
    method_ = Method::None;
    // The copy is a live VM: matrices and connectors that left the model
    // since the hub opened were taken out of it as out of the model's VMs.
    if (clone_) vm->Update(dynamic_cast<const VirtualMatrix&>(*clone_), Errors());
    return true;
}

void AssignConnectorsLogic::SetModelAvailable(bool available) {
    // Passed on to whichever method window is open; with none open there is nothing to do.
    if (methodWindow_) methodWindow_->SetModelAvailable(available);
}

}  // namespace qv::ui
