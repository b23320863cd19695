/*
 * Carries out the commands that create, edit, join and flag virtual matrices, tie their signals to
 * physical matrices, swap channels and link devices to a VM. An operation typically refuses while
 * a worker runs, asks through a dialog, changes the model, then posts view hints and marks the
 * document modified. Edits of a VM's signals are made on a working copy that a decorator writes
 * back, so a cancelled dialog leaves the model's VM alone. Creating or editing a VM can lead on to
 * the signal/matrix dialog, from there to the 422 choice, and then to the connector groupings
 * window. The registration at the end ties the menu commands to these operations.
 */
#include "app/VirtualMatrixCommands.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "app/AppPorts.h"
#include "app/AppPreferences.h"
#include "app/CommandRegistry.h"
#include "app/HardwareCommands.h"
#include "app/HardwareTexts.h"
#include "app/MetaVMCommands.h"
#include "app/ModelessWindows.h"
#include "app/VirtualMatrixTexts.h"
#include "app/WaitCursor.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "hwdb/SignalCatalogue.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "model/QRD_Controller.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/EnclosureVMListValidation.h"
#include "modelaccess/VMConfigDecorator.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

bool Preference(ZoDocument& document, const char* key) {
    return document.App().GetBoolPreference(key);
}

// The null sender means that no listener is left out of the update.
void Post(ZoDocument& document, ZoViewHintKind kind, std::uint32_t nodeId) {
    document.UpdateAllViews(nullptr, ZoViewHint(kind, nodeId));
}

bool AskYes(ZoDocument& document, const char* text,
            QuestionButtons buttons = QuestionButtons::YesNo,
            PromptIcon icon = PromptIcon::Question) {
    Question question;
    question.text = text;
    question.buttons = buttons;
    question.icon = icon;
    // No, Cancel and any other answer count alike as a refusal, so callers need no separate case
    // for the three-button form.
    return document.App().Prompt().Ask(question) == PromptAnswer::Yes;
}

// Runs a dialog that answers OK or Cancel in the document's guard.
bool RunModal(ZoDocument& document, const std::function<bool()>& dialog) {
    // True for OK alone: a cancelled dialog and one that the guard ended with another result both
    // give false.
    return document.DoModalGuarded([&] {
        return dialog() ? ZoDocument::kModalOk : ZoDocument::kModalCancel;
    }) == ZoDocument::kModalOk;
}

std::size_t VMCount(ZoDocument& document) {
    std::vector<ConfigNode*> nodes;
    document.GetNodesOfType(ConfigNodeType_VirtualMatrix, nodes);
    return nodes.size();
}

// Every physical matrix of the model's enclosures, enclosure by enclosure.
std::vector<Matrix*> PhysicalMatrices(ZoDocument& document) {
    std::vector<ConfigNode*> enclosures;
    document.GetNodesOfType(ConfigNodeType_Enclosure, enclosures);
    std::vector<Matrix*> matrices;
    for (ConfigNode* node : enclosures) {
        const auto* enclosure = dynamic_cast<const Enclosure*>(node);
        if (enclosure == nullptr) continue;
        // Matrices are numbered from 1, so the count itself is a valid number. A number without a
        // matrix is skipped, and the result holds no null.
        for (std::int32_t i = 1; i <= enclosure->GetMatrixCount(); ++i) {
            if (Matrix* matrix = enclosure->GetMatrix(i)) matrices.push_back(matrix);
        }
    }
    return matrices;
}

// Null is accepted and gives false, so this can serve directly as the predicate over a signal
// list.
bool Is422(const ZoSignal* signal) {
    return signal != nullptr && (signal->GetSignalType() == ConnectorSignalType_422_X ||
                                 signal->GetSignalType() == ConnectorSignalType_422_Y);
}

// The dialog's signal names as the VM's working copy: the standard signals of
// the names join it (without matrix) unless it holds them already, and every
// other signal leaves it.
void ApplySignalNames(VirtualMatrix& working, const std::vector<std::string>& names) {
    const SignalCatalogue& catalogue = SignalCatalogue::Instance();
    std::vector<ZoSignal*> wanted;
    for (const std::string& name : names) {
        // A name the catalogue does not know is passed over: it adds nothing, and it does not keep
        // a signal in the VM either.
        ZoSignal* signal = catalogue.FindStandardSignal(name);
        if (signal == nullptr) continue;
        wanted.push_back(signal);
        std::vector<ZoSignal*> held;
        // Read again for each name, so a name listed twice adds its signal once. A signal already
        // held is not added anew and so keeps the matrix it has.
        working.GetSignals(held);
        if (std::find(held.begin(), held.end(), signal) == held.end()) {
            working.AddSignal(signal, nullptr);
        }
    }
    // Holds the old signals and the ones just added. With A and B held and the names B and C
    // chosen, C has joined by now and A is the one that leaves.
    std::vector<ZoSignal*> held;
    working.GetSignals(held);
    std::vector<ZoSignal*> leaving;
    for (ZoSignal* signal : held) {
        if (std::find(wanted.begin(), wanted.end(), signal) == wanted.end())
            leaving.push_back(signal);
    }
    for (ZoSignal* signal : leaving) working.RemoveSignal(signal);
}

void OnSetVirtualMatrixFlags(ZoDocument& document) {
    std::vector<ConfigNode*> vms;
    document.GetNodesOfType(ConfigNodeType_VirtualMatrix, vms);
    SetMatrixFlags(document, vms);
}

// The numbers of the VMs and meta VMs other than the one edited.
std::set<std::uint16_t> NumbersOfOtherVMs(ZoDocument& document, const VirtualMatrix* edited) {
    std::set<std::uint16_t> numbers;
    for (const ConfigNodeType type :
         {ConfigNodeType_VirtualMatrix, ConfigNodeType_MSRVM, ConfigNodeType_LoopingVM}) {
        std::vector<ConfigNode*> nodes;
        document.GetNodesOfType(type, nodes);
        for (ConfigNode* node : nodes) {
            const auto* each = dynamic_cast<const IVirtualMatrix*>(node);
            // The edited VM is left out so that its present number stays open to it. With edited
            // null, as for a new VM, the numbers of all the nodes found are taken.
            if (each != nullptr && node != edited) numbers.insert(each->GetNumber());
        }
    }
    return numbers;
}

ConfigNode* SelectedNode(ZoDocument& document) { return document.FindSelectedNode(); }

}  // namespace

// --- Create or edit a VM ----------------------------------------------------------------------

void CreateVirtualMatrix(ZoDocument& document, ConfigNode* node) {
    // A node that is null or not a VirtualMatrix means a new VM; otherwise the given VM is edited.
    // From here on vm and working are either both set or both null, and the later branches rely on
    // that.
    if (document.RefuseWhenBusy()) return;
    auto* vm = dynamic_cast<VirtualMatrix*>(node);
    TabForDialog tab(document, ZoDocument::kVirtualMatrixTab, ZoViewHintKind::SelectByName);
    BuildDecorator builder(document.GetModel());

    // The working copy goes when the operation ends, whatever the outcome.
    std::unique_ptr<VirtualMatrix> working;
    std::string vmName;
    bool sync = false;
    std::uint16_t number = 0;
    if (vm != nullptr) {
        // Edits go to this copy, and the model's VM changes when the builder's UpdateNode takes
        // the copy in. The number, name and sync flag are kept apart as the values from before the
        // dialog.
        working = std::make_unique<VirtualMatrix>(*vm, true);
        number = vm->GetNumber();
        vmName = vm->GetName();
        sync = vm->IsSync();
    } else {
        number = static_cast<std::uint16_t>(document.GetModel().GetFreeVMNumber());
    }

    const std::vector<Matrix*> matrices = PhysicalMatrices(document);
    AssignSignalsFields fields;
    fields.number = number;
    // Going on to the signal/matrix dialog makes sense only with an enclosure to supply matrices.
    // The flag is read again after the dialog, to decide whether the follow-up runs.
    fields.specifyMatrices = document.GetEnclosureCount() > 0;
    fields.strictMatching = Preference(document, Pref::kStrictSignalMatchingPreference);
    // Lets the dialog know the numbers already taken by other VMs and meta VMs, without the edited
    // VM's own.
    fields.usedNumbers = NumbersOfOtherVMs(document, vm);
    if (vm != nullptr) {
        fields.sync = sync;
        fields.name = vmName;
        document.GetVirtualMatrixSignalNames(vmName, fields.signalNames);
    }
    // fields carries the starting values in and the answers out. Leaving here on anything but OK
    // happens before the model has been touched.
    if (!RunModal(document, [&] {
            return document.App().Dialogs().AssignSignals(builder, matrices, fields);
        })) {
        return;
    }

    // The preference says that duplicates are allowed, so the check is its opposite, the same rule
    // the menu switch applies to existing VMs.
    const bool checkDuplicates = !Preference(document, Pref::kEnableDuplicateConnectors);
    bool failed = false;
    if (working) {
        tab.Keep();
        working->SetCheckDuplicateConnectors(checkDuplicates);
        // Changes the signals on the copy. The number and the sync flag follow only where the
        // dialog's value differs from the one read before it.
        ApplySignalNames(*working, fields.signalNames);
        if (fields.number != number) working->SetNumber(fields.number);
        if (fields.sync != sync) working->SetSync(fields.sync);
        // The VM keeps its name; the dialog's name field is not applied.
        builder.UpdateNode(vmName, ZoCoreRootNode_VirtualMatrix, *working,
                           document.GetErrorAccumulator());
        // Selected by the old name together with the id, as an edit does not rename the VM.
        document.SelectNode(vmName, ConfigNodeType_VirtualMatrix, vm->GetId());
        Post(document, ZoViewHintKind::NodeChanged, vm->GetId());
        Post(document, ZoViewHintKind::Rebuild, vm->GetId());
        document.SetModifiedFlag(true);
    } else {
        // Gives back a legal name not yet in use, or the error name when none was settled on. The
        // return that follows then comes before anything is built.
        fields.name = AskUniqueLegalName(document, fields.name);
        if (fields.name == HardwareText::kErrorName) return;
        tab.Keep();
        std::vector<ZoSignal*> signals;
        for (const std::string& name : fields.signalNames) {
            // Names without a standard signal are dropped, so the new VM may hold fewer signals
            // than the dialog listed, or none.
            if (ZoSignal* signal = SignalCatalogue::Instance().FindStandardSignal(name)) {
                signals.push_back(signal);
            }
        }
        if (!builder.CreateVirtualMatrix(fields.number, fields.name, VMText::kNewVMDescription,
                                         signals, fields.sync)) {
            // The message is given here, and failed then keeps the follow-up dialogs from looking
            // for a VM that was not made.
            document.App().Prompt().Message(VMText::kUnableToCreateVM, PromptIcon::None);
            failed = true;
        } else if (auto* made = dynamic_cast<VirtualMatrix*>(
                       document.FindNode(fields.name, ConfigNodeType_VirtualMatrix))) {
            // The new VM is found again by its name, since its id is needed for the selection and
            // the hint.
            made->SetCheckDuplicateConnectors(checkDuplicates);
            document.SelectNode(fields.name, ConfigNodeType_VirtualMatrix, made->GetId());
            Post(document, ZoViewHintKind::NodeAdded, made->GetId());
            document.SetModifiedFlag(true);
        }
    }

    // The follow-up applies to new and edited VMs alike, and looks the VM up by name so that it
    // works on the model's node and not on the working copy.
    if (!failed && fields.specifyMatrices) {
        auto* target = dynamic_cast<VirtualMatrix*>(
            document.FindNode(fields.name, ConfigNodeType_VirtualMatrix));
        // The signal count is tested first because SpecifyVMSignalMatrices answers an empty VM by
        // offering to call this function again. The groupings open only when the associations were
        // really applied.
        if (target != nullptr && target->GetSignalCount() > 0 &&
            SpecifyVMSignalMatrices(document, target)) {
            ManageConnectorGroupings(document, target);
        }
    }

    // The builder calls and the follow-up dialogs collect their errors instead of stopping, so the
    // check comes last and covers all of them. Anything already in the accumulator counts too.
    if (document.GetErrorAccumulator().Count(ErrorRating_Error) > 0) {
        document.App().Prompt().Message(VMText::kProblemAssigningSignals + fields.name,
                                        PromptIcon::Warning);
        if (document.ReportErrors()) document.AnnounceErrors(true);
    }
}

// --- Signal/matrix associations and 422 -------------------------------------------------------

bool SpecifyVMSignalMatrices(ZoDocument& document, ConfigNode* node) {
    auto* vm = dynamic_cast<VirtualMatrix*>(node);
    if (vm == nullptr || document.RefuseWhenBusy()) return false;
    std::vector<ZoSignal*> signals;
    vm->GetSignals(signals);
    // Repeats until the VM has signals or the person says No. Cancelling the assignment dialog
    // leaves the list empty, so the question comes again. The signals are read from the same vm
    // each time, as an edit updates that node.
    while (signals.empty()) {
        if (!AskYes(document, VMText::kNoSignalsAskAssign)) return false;
        CreateVirtualMatrix(document, vm);
        vm->GetSignals(signals);
    }

    int result = ZoDocument::kModalCancel;
    bool applied = false;
    {
        // The decorator goes before the copy it edits.
        VirtualMatrix working(*vm, true);
        // The dialog works through this decorator on the copy, so the associations chosen do not
        // reach the model until UpdateNode below.
        VMConfigDecorator decorator(document.GetModel(), working, true);
        if (Preference(document, Pref::kStrictSignalMatchingPreference)) {
            decorator.SetStrictSignalMatching(true);
        }
        // Has three kinds of result: OK, Cancel, and whatever the guard gives for a dialog that
        // failed. The code below treats the third differently from Cancel.
        result = document.DoModalGuarded([&] {
            return document.App().Dialogs().SpecifySignalMatrices(decorator)
                       ? ZoDocument::kModalOk
                       : ZoDocument::kModalCancel;
        });
        // A constituent of a meta VM keeps to one enclosure, where no other
        // constituent lies: associations that would put it in a second, or
        // in another constituent's, are refused, the VM left as it was.
        // Nor does an enclosure come to take part in more VMs than its
        // device can list.
        ParticipantSet enclosures;
        // Taken from the copy after the dialog, so the enclosures are those of the new
        // associations. The model's vm then judges whether it may span them.
        working.GetParticipants(enclosures);
        std::string refusal = vm->SpanRefusal(enclosures);
        if (refusal.empty() && result == ZoDocument::kModalOk) {
            // Looked at only when the span is accepted and the dialog ended in OK, so at most one
            // refusal is shown. The placement pairs the copy's state with the VM it stands for.
            refusal = EnclosureVMListRefusal(document.GetModel(), {PlacementOf(working, vm)});
        }
        if (result == ZoDocument::kModalOk && !refusal.empty()) {
            document.App().Prompt().Message(refusal, PromptIcon::Warning);
            // Turning the result into Cancel skips the update below and also the 422 check after
            // the block.
            result = ZoDocument::kModalCancel;
        }
        if (result == ZoDocument::kModalOk) {
            WaitCursor wait(document.App().Frame());
            decorator.UpdateNode(vm->GetName(), ZoCoreRootNode_VirtualMatrix, working,
                                 document.GetErrorAccumulator());
            Post(document, ZoViewHintKind::NodeChanged, vm->GetId());
            document.SetModifiedFlag(true);
            // Set only once the update has been made. A failed dialog can still reach the 422
            // check, yet the caller is told false and does not open the groupings.
            applied = true;
        }
    }
    // A dialog that failed still leads to the 422 check.
    if (result != ZoDocument::kModalCancel && std::any_of(signals.begin(), signals.end(), Is422)) {
        // The test uses the signals read before the dialog, which edits associations and not the
        // list held here.
        Configure422System(document, vm);
    }
    return applied;
}

void Configure422System(ZoDocument& document, VirtualMatrix* vm) {
    if (vm == nullptr || document.RefuseWhenBusy()) return;
    std::vector<ZoSignal*> signals;
    vm->GetSignals(signals);
    std::vector<ZoSignal*> pair;
    // Keeps the VM's 422 X and Y signals; the rest take no part and stay untouched by the change.
    std::copy_if(signals.begin(), signals.end(), std::back_inserter(pair), Is422);
    const SignalCatalogue& catalogue = SignalCatalogue::Instance();
    // Names the 422 system whose constituents match the pair. An empty answer means no known
    // combination, and that includes a VM without 422 signals; the operation then stops with a
    // message.
    const std::string current = catalogue.Find422Aggregate(NodeList(pair.begin(), pair.end()));
    IPrompt& prompt = document.App().Prompt();
    if (current.empty()) {
        prompt.Message(VMText::kUnknown422Combination, PromptIcon::None);
        return;
    }
    const std::optional<std::string> chosen =
        AskGuarded(document, [&] { return document.App().Dialogs().Pick422System(current); });
    // No answer and the system already in use both end here, before the confirmations, since
    // neither needs a change.
    if (!chosen || *chosen == current) return;
    if (!AskYes(document, VMText::kConfirm422Change)) return;
    // The second question is put only when the VM has source or destination channels, whose
    // groupings the change concerns. Both confirmations come before the working copy is made.
    if ((vm->GetSourceChannelCount() > 0 || vm->GetDestinationChannelCount() > 0) &&
        !AskYes(document, VMText::kConfirm422Groupings)) {
        return;
    }

    // The change is made on a copy that then updates the VM, so that the
    // model takes in the new signals and lets go of the old ones.
    VirtualMatrix working(*vm, true);
    Matrix* xMatrix = nullptr;
    Matrix* yMatrix = nullptr;
    for (ZoSignal* signal : pair) {
        // The matrix is read before the signal is removed below. A signal without an entry counts
        // as having no matrix.
        const auto held = working.GetSignalMatrixMap().find(signal);
        Matrix* matrix = held != working.GetSignalMatrixMap().end() ? held->second : nullptr;
        if (signal->GetSignalType() == ConnectorSignalType_422_X) {
            xMatrix = matrix;
        } else {
            // The other case is the Y type, as Is422 lets just these two through.
            yMatrix = matrix;
        }
        working.RemoveSignal(signal);
    }
    NameList constituents;
    catalogue.GetAggregateConstituentNames(*chosen, constituents);
    for (const std::string& name : constituents) {
        ZoSignal* signal = catalogue.FindStandardSignal(name);
        if (signal == nullptr) continue;
        // The new signals take over the places of the old ones by type. With X on matrix 1 and Y
        // on matrix 2, a new X signal goes to matrix 1 and any other to matrix 2. Where the old
        // signal had no matrix, the new one joins without.
        working.AddSignal(signal,
                          signal->GetSignalType() == ConnectorSignalType_422_X ? xMatrix : yMatrix);
    }
    BuildDecorator builder(document.GetModel());
    builder.UpdateNode(vm->GetName(), ZoCoreRootNode_VirtualMatrix, working,
                       document.GetErrorAccumulator());
    Post(document, ZoViewHintKind::NodeChanged, vm->GetId());
    document.SetModifiedFlag(true);
}

// --- Connector groupings and VM flags ---------------------------------------------------------

void ManageConnectorGroupings(ZoDocument& document, ConfigNode* node) {
    if (document.RefuseWhenBusy()) return;
    ModelessWindows& windows = document.GetModelessWindows();
    // Closed before the checks below, so a window for another VM does not stay open even when this
    // call ends in a message or a question.
    windows.CloseConnectorGroupings();
    if (document.GetEnclosureCount() == 0) {
        document.App().Prompt().Message(VMText::kNoEnclosuresToGroup, PromptIcon::Information);
        return;
    }
    auto* vm = dynamic_cast<VirtualMatrix*>(node);
    if (vm == nullptr) return;
    if (vm->GetSignalCount() > 0) {
        // The window is modeless: this returns while it is still open, and it works on the model's
        // own VM, not on a copy.
        windows.OpenConnectorGroupings(*vm);
        return;
    }
    // Once signals are assigned the window is not opened from here; that is left to the follow-up
    // in CreateVirtualMatrix, when matrices are to be specified.
    if (AskYes(document, VMText::kNoSignalsAskAssign)) CreateVirtualMatrix(document, vm);
}

void SetMatrixFlags(ZoDocument& document, const std::vector<ConfigNode*>& vms) {
    if (document.RefuseWhenBusy()) return;
    std::vector<VirtualMatrix*> targets;
    for (ConfigNode* node : vms) {
        // Nodes of another type are dropped without a word, so a mixed list is acceptable.
        if (auto* vm = dynamic_cast<VirtualMatrix*>(node)) targets.push_back(vm);
    }
    if (!RunModal(document,
                  [&] { return document.App().Dialogs().SetVirtualMatrixFlags(targets); })) {
        return;
    }
    // The dialog was given the model's VMs themselves, so after OK nothing is left to write back.
    // Each target gets a hint, whether or not its flags differ now.
    for (const VirtualMatrix* vm : targets)
        Post(document, ZoViewHintKind::NodeChanged, vm->GetId());
    document.SetModifiedFlag(true);
}

// --- Join and swap ----------------------------------------------------------------------------

void JoinVirtualMatrices(ZoDocument& document) {
    if (document.RefuseWhenBusy()) return;
    TabForDialog tab(document, ZoDocument::kVirtualMatrixTab, ZoViewHintKind::SelectionChanged);
    BuildDecorator builder(document.GetModel());
    const auto freeNumber = static_cast<std::uint16_t>(document.GetModel().GetFreeVMNumber());
    const std::optional<JoinVMAnswer> join = AskGuarded(document, [&] {
        // The free number is offered as the start, and the numbers in use go along so that the
        // dialog can turn them down.
        return document.App().Dialogs().JoinVirtualMatrices(freeNumber, document,
                                                            UsedVMNumbers(document));
    });
    if (!join) return;
    // The dialog has refused a number in use or beyond 16 bits; the name is
    // checked here.
    std::string name = join->name;
    // A name that is already legal and unique passes without a further question. Otherwise the
    // person is asked, and the error name means that no name was settled on.
    if (!IsLegalUniqueName(document, name)) {
        name = AskUniqueLegalName(document, name);
        if (name == HardwareText::kErrorName) return;
    }
    // The joined VM takes part where the VMs it joins do.
    VMPlacement joined;
    joined.number = join->number;
    for (const VirtualMatrix* each : join->vms) {
        // One set is handed to each of the joined VMs in turn to gather their enclosures; null
        // entries are skipped.
        if (each != nullptr) each->GetParticipants(joined.enclosures);
    }
    // Checked before the builder runs, so a refusal leaves the model without a half-made VM.
    if (const std::string refusal = EnclosureVMListRefusal(document.GetModel(), {joined}); !refusal.empty()) {
        document.App().Prompt().Message(refusal, PromptIcon::Warning);
        return;
    }
    tab.Keep();
    if (builder.CreateVirtualMatrix(join->number, name, join->description, join->vms,
                                    join->sourceNumbers, join->destinationNumbers, join->joinKind,
                                    join->sync)) {
        // The hint goes by name, as the new node is not looked up here for its id.
        document.UpdateAllViews(nullptr, ZoViewHint::Named(ZoViewHintKind::NodeAdded, name));
        document.SetModifiedFlag(true);
    } else {
        document.App().Prompt().Message(VMText::kJoinFailed, PromptIcon::None,
                                        VMText::kJoinHelpCaption);
    }
}

void SwapChannelDefinitions(ZoDocument& document, const std::string& vmName,
                            std::int32_t firstChannel, std::int32_t direction) {
    if (document.RefuseWhenBusy()) return;
    // The VM is found by name, and the call ends silently when no such VM exists.
    auto* vm =
        dynamic_cast<VirtualMatrix*>(document.FindNode(vmName, ConfigNodeType_VirtualMatrix));
    if (vm == nullptr) return;
    const std::optional<SwapChannelsAnswer> swap = AskGuarded(document, [&] {
        return document.App().Dialogs().SwapChannelDefinitions(*vm, direction, firstChannel);
    });
    if (!swap) return;
    // Checked on the 32-bit answer, before the casts to 16 bits. Without it 65537 would become 1
    // and the wrong channel would be swapped.
    const auto isChannelNumber = [](std::int32_t n) { return n >= 1 && n <= 0xFFFF; };
    const bool swapped =
        isChannelNumber(swap->first) && isChannelNumber(swap->second) &&
        vm->SwapChannelConnectors(swap->direction, static_cast<std::uint16_t>(swap->first),
                                  static_cast<std::uint16_t>(swap->second));
    if (swapped) {
        Post(document, ZoViewHintKind::VirtualMatrixChanged, vm->GetId());
        document.SetModifiedFlag(true);
    } else {
        // The same message covers a number out of range and a swap the VM itself turned down.
        document.App().Prompt().Message(VMText::kUnableToSwap, PromptIcon::Warning);
    }
}

// --- Devices tied to a VM ---------------------------------------------------------------------

bool SelectMonitorDestination(ZoDocument& document, ConfigNode* device) {
    if (device == nullptr || document.RefuseWhenBusy()) return false;
    // Without a VM there is no destination to pick, so the dialog is not opened. The count covers
    // the plain virtual matrix type.
    if (VMCount(document) == 0) {
        document.App().Prompt().Message(VMText::kNoVirtualMatrices, PromptIcon::None);
        return false;
    }
    return RunModal(document, [&] {
        return document.App().Dialogs().SelectMonitorDestination(document.GetModel(), *device);
    });
}

bool SetControllerVirtualMatrix(ZoDocument& document, ConfigNode* node) {
    auto* controller = dynamic_cast<QRD_Controller*>(node);
    if (controller == nullptr || document.RefuseWhenBusy()) return false;
    NumberList numbers;
    document.GetVirtualMatrixNumbers(numbers);
    // With no VM in the model there is no number to ask for, and global presets are the one choice
    // left. Anything but Yes leaves the controller as it was.
    if (numbers.empty()) {
        if (!AskYes(document, VMText::kAskGlobalPresets, QuestionButtons::YesNoCancel,
                    PromptIcon::None)) {
            return false;
        }
        controller->SetPresetMode(true, kGlobalPresetsVM);
        return true;
    }
    const std::int32_t current = controller->GetTargetVM();
    // The dialog starts from the present target, shown as the global presets text or as a decimal
    // number, so confirming it unchanged sets the same target again.
    const std::string initial =
        current == kGlobalPresetsVM ? std::string(VMText::kGlobalPresets) : DecimalString(current);
    const std::optional<std::string> entered = AskGuarded(document, [&] {
        return document.App().Dialogs().InputText(VMText::kAskVMNumber, initial);
    });
    if (!entered) return false;
    // Stands when the person enters the global presets text or types its number form; any other
    // accepted number replaces it.
    std::int32_t value = kGlobalPresetsVM;
    if (*entered != VMText::kGlobalPresets) {
        const std::uint32_t typed = ParseDecimal(*entered);
        // Tested ahead of the range check, so the typed form of global presets is accepted
        // whatever the checking preference says.
        if (typed != kGlobalPresetsTyped) {
            // A number beyond 16 bits names no VM whatever the checking.
            const bool checking = Preference(document, Pref::kEnableControllerVMChecking);
            const bool known = std::find(numbers.begin(), numbers.end(), typed) != numbers.end();
            // 70000 is refused in any case. A number such as 12 that no VM has is refused only
            // while checking is on; with checking off it is stored as typed.
            if (typed > 0xFFFF || (checking && !known)) {
                document.App().Prompt().Message(
                    VMText::kVMMissingPrefix +
                        (typed > 0xFFFF ? std::to_string(typed)
                                        : DecimalString(static_cast<std::int32_t>(typed))) +
                        VMText::kVMMissingSuffix,
                    PromptIcon::None);
                return false;
            }
            // The cast keeps the value, as numbers above 0xFFFF have been turned away above.
            value = static_cast<std::int32_t>(typed);
        }
    }
    controller->SetPresetMode(true, value);
    return true;
}

// --- Registration -----------------------------------------------------------------------------

void RegisterVirtualMatrixCommands(ZoDocument& document, CommandRegistry& registry) {
    // The handlers copy this pointer, so the document must outlive their registration.
    ZoDocument* doc = &document;
    const auto notBusy = [doc] { return CommandState{!doc->IsBusy(), false, {}}; };
    const auto hasVMs = [doc] {
        // Joining and setting flags need at least one VM. The count is taken anew each time the
        // state is asked for.
        return CommandState{!doc->IsBusy() && VMCount(*doc) > 0, false, {}};
    };
    const auto vmSelected = [doc] {
        return CommandState{
            !doc->IsBusy() && doc->GetSelectedNodeType() == ConfigNodeType_VirtualMatrix,
            false,
            {}};
    };
    registry.Register(
        CommandId::kAddVirtualMatrix,
        [doc] { RunModelCommand(*doc, [doc] { CreateVirtualMatrix(*doc, nullptr); }); }, notBusy);
    registry.Register(
        CommandId::kJoinVirtualMatrices,
        [doc] { RunModelCommand(*doc, [doc] { JoinVirtualMatrices(*doc); }); }, hasVMs);
    registry.Register(
        CommandId::kSetVirtualMatrixFlags,
        [doc] { RunModelCommand(*doc, [doc] { OnSetVirtualMatrixFlags(*doc); }); }, hasVMs);
    registry.Register(
        CommandId::kAssignVirtualMatrixSignals,
        [doc] {
            RunModelCommand(*doc, [doc] {
                // A null node would start a new VM instead of an edit, so this command depends on
                // vmSelected to be offered only with a VM selected.
                CreateVirtualMatrix(*doc,
                                    doc->FindSelectedNodeOfKind(ZoCoreRootNode_VirtualMatrix));
            });
        },
        vmSelected);
    registry.Register(
        CommandId::kManageConnectorGroupings,
        [doc] {
            // Passes the selection on unchecked, since ManageConnectorGroupings itself ends on a
            // node that is null or not a VM.
            RunModelCommand(*doc, [doc] { ManageConnectorGroupings(*doc, SelectedNode(*doc)); });
        },
        vmSelected);
    registry.Register(
        CommandId::kSpecifyVMSignalMatrixAssociations,
        [doc] {
            RunModelCommand(*doc, [doc] {
                if (ConfigNode* node = SelectedNode(*doc)) SpecifyVMSignalMatrices(*doc, node);
            });
        },
        vmSelected);
    registry.Register(
        CommandId::kManageLocalPresets,
        [doc] {
            RunModelCommand(*doc, [doc] {
                // The cast also covers an empty selection: null fails it and the command does
                // nothing.
                if (auto* vm = dynamic_cast<VirtualMatrix*>(SelectedNode(*doc))) {
                    ManageLocalPresets(*doc, vm);
                }
            });
        },
        vmSelected);
}

}  // namespace qv
