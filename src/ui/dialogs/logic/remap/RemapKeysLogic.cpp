/*
 * Holds the state and rules of the key remapping dialog, while the window only shows the control
 * states and pane texts kept here. OnInitDialog must run first: it gathers pointers to the
 * controller's own keys, so edits act on the controller at once, and takes the copies that Cancel
 * writes back. Commands, focus and typing arrive through OnCommand, OnKeyFocus and OnKeyDown, and
 * changes set pending_. OnFinish validates, and in real-time mode sends what is still pending,
 * while OnCancel restores the copies and brings the device back in line. Sends go through the
 * runner service and gather their errors in the host's accumulator.
 */
#include "ui/dialogs/logic/remap/RemapKeysLogic.h"

#include <algorithm>
#include <exception>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "foundation/TypedErrors.h"
#include "model/DeviceErrors.h"
#include "model/LocalPreset.h"
#include "model/PushbuttonController.h"
#include "model/VMError.h"
#include "model/VirtualMatrix.h"
#include "model/ZoModelError.h"
#include "modelaccess/AbstractZoModel.h"
#include "ui/dialogs/logic/remap/RemapTexts.h"

namespace qv::ui::remap {

namespace T = remap_text;

namespace {

// The file numbers the dialog's and the key buttons' location codes have
// always carried.
constexpr int kFile = 501;
constexpr int kButtonFile = 502;

// Two spellings count as no VM: a negative number and kNoVM. VMText and ChannelText test this
// before a lookup, so such a key reads as unknown and does not raise the error for a missing VM.
bool IsNoVM(std::int32_t vm) { return vm < 0 || vm == RemapButton::kNoVM; }

}  // namespace

// The ids from 12300 to 12324 are accepted as a block, both ends included; the others have to be
// listed one by one.
bool IsRemapImage(int resourceId) {
    if (resourceId >= 12300 && resourceId <= 12324) return true;
    switch (resourceId) {
        case 12436:
        case 12449:
        case 102:
        case 12448:
        case RemapKeysLogic::kPasswordBitmap:
        case RemapKeysLogic::kStatusBitmapNormal:
        case RemapKeysLogic::kStatusBitmapPassword: return true;
        default: return false;
    }
}

// Replaces each "%d" in turn and resumes the search behind the digits just written. With "%d of
// %d" and {3, 12}, the first pass gives "3 of %d" and sets from to 1, the second gives "3 of 12".
// Numbers left over are dropped, and a "%d" without a number stays in the text.
std::string FillNumbers(std::string text, std::initializer_list<std::int32_t> numbers) {
    std::size_t from = 0;
    for (const std::int32_t number : numbers) {
        const std::size_t at = text.find("%d", from);
        if (at == std::string::npos) break;
        const std::string digits = DecimalString(number);
        text.replace(at, 2, digits);
        from = at + digits.size();
    }
    return text;
}

// variant_ is computed from kind_, so kind_ must stay declared before it in the class: members are
// initialised in declaration order, whatever the order of this list. The id is copied so that
// UpdateFromHint can look the controller up without asking the controller itself.
RemapKeysLogic::RemapKeysLogic(AbstractZoModel& model, PushbuttonController& controller,
                               RemapKeysServices services, bool realTime)
    : model_(model),
      controller_(controller),
      controllerId_(controller.GetId()),
      services_(services),
      kind_(controller.GetRootNodeType()),
      variant_(VariantFor(kind_)),
      realTime_(realTime) {}

RemapKeysLogic::~RemapKeysLogic() = default;

// --- Initialisation -------------------------------------------------------------------

bool RemapKeysLogic::OnInitDialog(const std::function<bool(int)>& imageAvailable,
                                  int fontTextHeight) {
    // Emptied first, because the error count after the key loop decides whether the dialog may
    // open.
    ExceptionAccumulator& errors = services_.host.Errors();
    errors.Clear();
    scale_ = ScaleFor(fontTextHeight);
    geometry_ = GeometryFor(scale_, variant_.background);
    title_ = controller_.GetName();

    // The keys, by key number.
    const std::vector<RemapButton> copies = controller_.GetButtons();
    // The list holds copies and serves only for the key numbers. What goes into keys_ is the
    // pointer GetButton returns, so later edits reach the controller's key.
    for (const RemapButton& copy : copies) {
        RemapButton* key = controller_.GetButton(copy.GetKeyNumber());
        if (key == nullptr) continue;
        const std::optional<int> base = KeyBitmapBase(kind_, key->GetKeyClass());
        // A key needs three pictures with consecutive ids, base to base + 2. A class without a
        // base is reported with id 0.
        const int id = base.value_or(0);
        if (!base || !imageAvailable(id) || !imageAvailable(id + 1) || !imageAvailable(id + 2)) {
            errors.Add(HostSystemError(FillNumbers(T::kNoBitmapResource, {id}),
                                       MakeLocationCode(47, kButtonFile)));
            continue;
        }
        keys_.push_back(key);
    }
    // One key without pictures is enough to refuse the dialog. The outcome is set here as well, so
    // OnCommand and UpdateFromHint do nothing afterwards.
    if (errors.Count(ErrorRating_Error) > 0) {
        services_.prompt.Message(T::kNoBitmaps, PromptIcon::None);
        services_.host.ReportErrors();
        outcome_ = Outcome::Cancel;
        return false;
    }
    errors.Clear();
    // A missing picture leaves the panel blank; it is reported once the
    // dialog stands.
    if (!imageAvailable(variant_.backgroundId)) {
        errors.Add(HostSystemError(T::kNoBackground, MakeLocationCode(250, kFile)));
    }
    // Runs parallel to keys_ and must keep its length, since UpdateControlStates reads it by key
    // index.
    keyEnabled_.assign(keys_.size(), true);
    // Only an X/Y panel passes these counts on to the layout; for other panels they stay zero.
    std::int32_t vmKeys = 0;
    std::int32_t sourceKeys = 0;
    if (variant_.xyPanel) {
        vmKeys = controller_.CountButtonsOfClass(ZoCoreKeyClass_VirtualMatrix);
        sourceKeys = controller_.CountButtonsOfClass(ZoCoreKeyClass_SourceIndex);
    }
    positions_ = remap::KeyPositions(variant_, geometry_, scale_.picture, KeyCount(), vmKeys,
                                     sourceKeys);

    state_[kFinish].text = variant_.xyPanel ? T::kFinishXY : T::kFinish;
    state_[kCancel].text = T::kCancel;
    state_[kVMLabel].text = variant_.xyPanel ? T::kSelectVMXY : T::kSelectVM;
    state_[kPasswordOk].text = T::kPasswordOk;
    state_[kPasswordEsc].text = T::kPasswordEsc;
    state_[kDedicatedLabel].text = T::kDedicated;
    state_[kChannelLabel].text = T::kChannel;

    // Only panels other than X/Y get a dedicated button. The other methods test dedicated_ for
    // null instead of asking the variant again.
    if (!variant_.xyPanel) {
        dedicated_ = std::make_unique<RemapButton>(
            std::vector<ZoCoreKeyClass>{ZoCoreKeyClass_Source, ZoCoreKeyClass_Destination,
                                        ZoCoreKeyClass_Noop},
            PushbuttonController::kSingleBusKeyNumber);
        state_[kDedicatedButton].text = T::kDedicatedChannelText;
        ZoCoreKeyClass mode = ZoCoreKeyClass_Noop;
        std::int32_t vm = 0;
        std::int32_t channel = 0;
        // When the controller gives no single-bus setting, all three values are put back to their
        // defaults, so nothing from the failed read reaches SetSingleBusMode.
        if (!controller_.GetSBMode(mode, vm, channel)) {
            mode = ZoCoreKeyClass_Noop;
            vm = 0;
            channel = 0;
        }
        SetSingleBusMode(static_cast<std::int32_t>(mode), channel, vm);
    }
    panes_[kPaneLabel] = T::kKeyStatus;
    SetRealTime(realTime_);
    state_[kVMCombo].visible = variant_.vmCombo;
    state_[kVMLabel].visible = variant_.vmCombo;
    if (variant_.vmCombo) FillVMCombo();

    // The copies are taken after SetSingleBusMode has written the setting to the controller, so
    // that write does not count as a difference on Cancel. They follow the order of keys_, and
    // RestoreSnapshot pairs the two by index.
    snapshot_.clear();
    for (const RemapButton* key : keys_) snapshot_.push_back(*key);
    singleBusSnapshot_ = ReadSingleBus();
    passwordSnapshot_ = controller_.GetPasswordDigits();
    // Reading the panel's own single-bus setting is no change.
    pending_ = false;

    passwordEntry_ = false;
    // Has to come before the ready text below, because it clears the message pane.
    UpdateControlStates();
    statusBitmap_ = kStatusBitmapNormal;
    state_[kStatusBitmap].text = DecimalString(statusBitmap_);
    panes_[kPaneMessage] = T::kReady;
    // From here on SetViewMode refills the list and the status; before this it only records the
    // flag.
    initialised_ = true;
    // Collects what did not stop the dialog: the missing background and the VMs that FillVMCombo
    // skipped.
    if (!errors.IsEmpty()) services_.host.ReportErrors();
    return true;
}

// Empty when the panel has no dedicated button. Each side of the label is scaled on its own and
// cut to a whole number, so 25 at a scale of 1.5 gives 37.
std::optional<Point> RemapKeysLogic::DedicatedPosition() const {
    if (!dedicated_) return std::nullopt;
    const Rect& l = variant_.dedicatedLabel;
    const Rect scaled{static_cast<int>(static_cast<float>(l.x) * scale_.picture),
                      static_cast<int>(static_cast<float>(l.y) * scale_.picture),
                      static_cast<int>(static_cast<float>(l.width) * scale_.picture),
                      static_cast<int>(static_cast<float>(l.height) * scale_.picture)};
    return DedicatedButtonPosition(scaled);
}

// The dedicated key is recognised before the range check, as it does not live in keys_. An index
// outside 0 to KeyCount() - 1 throws, so callers handling outside input check it first, as
// OnKeyClick and OnKeyDown do.
RemapButton& RemapKeysLogic::Key(int index) {
    if (index == kDedicatedKey && dedicated_) return *dedicated_;
    if (index < 0 || index >= KeyCount()) throw QvCodingError(MakeLocationCode(__LINE__, kFile));
    return *keys_[static_cast<std::size_t>(index)];
}

const RemapButton& RemapKeysLogic::Key(int index) const {
    // The other overload changes nothing itself, so dropping const here only shares its range
    // check.
    return const_cast<RemapKeysLogic*>(this)->Key(index);
}

// Goes by the key's present class, so the picture follows a remapping without being stored
// anywhere.
std::optional<int> RemapKeysLogic::KeyBitmap(int index) const {
    return KeyBitmapBase(kind_, Key(index).GetKeyClass());
}

// --- Controls -------------------------------------------------------------------------

void RemapKeysLogic::SetPaneText(int pane, const std::string& text) {
    // A pane number out of range is ignored.
    if (pane >= 0 && pane < kPaneCount) panes_[static_cast<std::size_t>(pane)] = text;
}

// Text meant for the VM to message panes must be set after this call, because UpdateControlStates
// clears them.
void RemapKeysLogic::SetPasswordEntry(bool on) {
    passwordEntry_ = on;
    statusBitmap_ = on ? kStatusBitmapPassword : kStatusBitmapNormal;
    state_[kStatusBitmap].text = DecimalString(statusBitmap_);
    UpdateControlStates();
}

// Works out visibility and enabling afresh from passwordEntry_, mode_ and the variant, so it can
// be called after any change of these. It also clears the panes from kPaneVM to kPaneMessage;
// callers that want text there write it afterwards.
void RemapKeysLogic::UpdateControlStates() {
    const bool entry = passwordEntry_;
    state_[kFinish].enabled = !entry;
    state_[kCancel].enabled = !entry;
    state_[kVMCombo].enabled = !entry;
    for (const int id : {kPasswordOk, kPasswordEsc}) {
        state_[id].enabled = entry;
        state_[id].visible = entry;
    }
    state_[kPasswordPicture].visible = entry;
    // The dedicated button and its labels show only on a panel other than X/Y, outside password
    // entry, and while a single-bus mode is set.
    const bool dedicated = !variant_.xyPanel && !entry && mode_ != kXY;
    for (const int id : {kChannelLabel, kDedicatedLabel, kDedicatedButton}) {
        state_[id].visible = dedicated;
    }
    if (variant_.xyPanel) state_[kDedicatedButton].visible = false;
    for (int pane = kPaneVM; pane <= kPaneMessage; ++pane) panes_[static_cast<std::size_t>(pane)].clear();
    // A key's control id is kFirstKey plus its index, the same rule OnCommand uses to turn a click
    // back into an index.
    for (int i = 0; i < KeyCount(); ++i) {
        state_[kFirstKey + i].enabled = keyEnabled_[static_cast<std::size_t>(i)];
    }
}

// Changes only the flag and the connection pane; nothing is sent here. With the flag off, SendKey,
// SendPanel and SendPassword return without touching the device.
void RemapKeysLogic::SetRealTime(bool on) {
    realTime_ = on;
    panes_[kPaneConnection] =
        on ? std::string(T::kQvNetIdPrefix) + HexIdString(controller_.GetQvNetID()) : T::kOffline;
}

void RemapKeysLogic::SetViewMode(bool names) {
    if (names == names_) return;
    names_ = names;
    if (!initialised_) return;
    // The rows carry either names or numbers, so they are rebuilt, which also moves the selection
    // back to the first row.
    if (variant_.vmCombo) FillVMCombo();
    if (current_ != kNoKey) ShowKeyStatus(current_);
}

// --- VMs --------------------------------------------------------------------------------

std::vector<VirtualMatrix*> RemapKeysLogic::VMs() const {
    // Asked from the model on every call, so no VM pointer outlives a change of the document.
    // Nodes that are not a VirtualMatrix are left out.
    NodeList nodes;
    model_.GetNodesByType(ConfigNodeType_VirtualMatrix, nodes);
    std::vector<VirtualMatrix*> vms;
    for (ConfigNode* node : nodes) {
        if (auto* vm = dynamic_cast<VirtualMatrix*>(node)) vms.push_back(vm);
    }
    return vms;
}

// Invalid VMs get an error entry and no row, so a row's position need not match the VM's position
// in the model. CurrentVMNumber therefore goes by the row's text.
void RemapKeysLogic::FillVMCombo() {
    ControlState& combo = state_[kVMCombo];
    combo.rows.clear();
    for (VirtualMatrix* vm : VMs()) {
        if (!vm->AssertValid()) {
            VMError error(vm, VMError::ErrorType_Unknown, MakeLocationCode(1360, kFile));
            error.AppendText(FillNumbers(T::kVMNotValid, {vm->GetNumber()}));
            services_.host.Errors().Add(std::move(error));
            continue;
        }
        combo.rows.push_back(names_ ? vm->GetName() : FillNumbers(T::kVMNumber, {vm->GetNumber()}));
    }
    // The first row is selected, or -1 when there is none.
    combo.selection = combo.rows.empty() ? -1 : 0;
}

void RemapKeysLogic::OnSelectVM(int entry) {
    ControlState& combo = state_[kVMCombo];
    // An entry outside the rows becomes -1, meaning nothing is selected.
    combo.selection = (entry >= 0 && entry < static_cast<int>(combo.rows.size())) ? entry : -1;
}

// Finds the VM through the text of the selected row, because rows may show names or numbers. Names
// are compared first; failing that, the first three characters are dropped and the rest is read as
// a number, so "VM 7" leads to VM 7. The result is -1 when neither way finds a VM.
std::int32_t RemapKeysLogic::CurrentVMNumber() const {
    const std::vector<VirtualMatrix*> vms = VMs();
    const ControlState* combo = state_.Find(kVMCombo);
    const int selection = combo ? combo->selection : -1;
    // Without any VM in the model the bare selection is returned, which is -1 if nothing is
    // selected.
    if (vms.empty()) return selection;
    std::string text;
    if (combo && selection >= 0 && selection < static_cast<int>(combo->rows.size())) {
        text = combo->rows[static_cast<std::size_t>(selection)];
    }
    for (const VirtualMatrix* vm : vms) {
        if (vm->GetName() == text) return vm->GetNumber();
    }
    const auto number = static_cast<std::int32_t>(ParseDecimal(text.size() > 3 ? text.substr(3) : ""));
    if (const VirtualMatrix* vm = FindVM(number)) return vm->GetNumber();
    return -1;
}

// Returns null for an unknown number, and callers must check. The pointer belongs to the model.
VirtualMatrix* RemapKeysLogic::FindVM(std::int32_t number) const {
    for (VirtualMatrix* vm : VMs()) {
        if (static_cast<std::int32_t>(vm->GetNumber()) == number) return vm;
    }
    return nullptr;
}

// The index counts from zero through the distinct VM numbers in ascending order: for 5, 2, 5, 9
// the list becomes 2, 5, 9, and index 1 gives VM 5. An index outside the list gives null.
VirtualMatrix* RemapKeysLogic::VMByIndex(std::int32_t index) const {
    NumberList numbers;
    model_.GetVMNumbers(numbers);
    // std::unique removes only neighbouring duplicates, so the sort has to come first.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    if (index < 0 || index >= static_cast<std::int32_t>(numbers.size())) return nullptr;
    return FindVM(numbers[static_cast<std::size_t>(index)]);
}

// Direction 0 asks for sources, any other value for destinations. Without VMs the result is 0, so
// ValidateKeys then rejects an index key with a channel of 1 or more.
std::int32_t RemapKeysLogic::MaxChannelCount(int direction) const {
    NumberList numbers;
    model_.GetVMNumbers(numbers);
    std::int32_t most = 0;
    for (const std::uint16_t number : numbers) {
        std::uint16_t sources = 0;
        std::uint16_t destinations = 0;
        model_.GetVMSize(number, sources, destinations);
        most = std::max<std::int32_t>(most, direction == 0 ? sources : destinations);
    }
    return most;
}

// --- Single bus -------------------------------------------------------------------------

RemapKeysLogic::SingleBusRecord RemapKeysLogic::ReadSingleBus() const {
    SingleBusRecord record;
    record.supported = controller_.GetSBMode(record.mode, record.vm, record.channel);
    return record;
}

// The mode says what the panel's keys select, and the dedicated button takes the opposite side:
// with kSourceSelector it becomes a destination. False means an unknown mode, a refusal by the
// controller, or a single-bus mode with channel 0.
bool RemapKeysLogic::SetSingleBusMode(std::int32_t mode, std::int32_t channel, std::int32_t vm) {
    if (mode != kSourceSelector && mode != kDestinationSelector && mode != kXY) return false;
    mode_ = mode;
    channel_ = channel;
    const bool xy = mode == kXY;
    const ZoCoreKeyClass dedicatedClass =
        xy ? ZoCoreKeyClass_Noop
           : (mode == kSourceSelector ? ZoCoreKeyClass_Destination : ZoCoreKeyClass_Source);
    state_[kChannelLabel].text = KeyClassName(dedicatedClass);
    // Channel 0 means the dedicated channel has not been chosen yet. The setting is still applied,
    // but the caller learns that it is incomplete.
    const bool succeeded = xy || channel != 0;
    // An X/Y panel has no dedicated button; only the local mode changes, and neither the
    // controller nor pending_ is touched.
    if (!dedicated_) {
        UpdateControlStates();
        return succeeded;
    }
    // A VM of -1 stands for the one selected in the list.
    if (!xy && vm == -1) vm = CurrentVMNumber();
    dedicated_->SetKeyClass(dedicatedClass);
    dedicated_->SetChannel(channel);
    dedicated_->SetVM(vm);
    // For a single bus the VM and channel are read back from the button, so the controller gets
    // what the button holds. X/Y passes the fixed pair 0 and 1, as RestoreSnapshot does.
    const bool taken =
        xy ? controller_.SetSBMode(ZoCoreKeyClass_Noop, 0, 1)
           : controller_.SetSBMode(static_cast<ZoCoreKeyClass>(mode), dedicated_->GetVM(),
                                   dedicated_->GetChannel());
    if (!taken) return false;
    dedicatedShown_ = !xy;
    pending_ = true;
    UpdateControlStates();
    return succeeded;
}

// --- Status -----------------------------------------------------------------------------

std::string RemapKeysLogic::VMText(std::int32_t vm) const {
    // No VM gives the unknown text, while a number that no VM carries throws a ZoModelError.
    // ShowKeyStatus catches that and names the VM in the message pane.
    if (IsNoVM(vm)) return T::kUnknown;
    const VirtualMatrix* found = FindVM(vm);
    if (found == nullptr) {
        ZoModelError error(ZoModelError::ErrorType_Unknown, MakeLocationCode(1430, kFile),
                           ErrorDetail{}, ErrorRating_Error);
        error.AppendText(FillNumbers(T::kInvalidVM, {vm}));
        throw error;
    }
    return names_ ? found->GetName() : FillNumbers(T::kVMNumber, {vm});
}

std::string RemapKeysLogic::ChannelText(std::int32_t vm, std::int32_t number,
                                        ZoCoreKeyClass keyClass) const {
    // Channels and presets count from 1, so 0 reads as unknown.
    if (number < 1 || IsNoVM(vm)) return T::kUnknown;
    // In number mode the digits are returned without looking for the VM. With names on, a missing
    // VM gives the unknown text and does not throw as VMText does.
    if (!names_) return DecimalString(number);
    const VirtualMatrix* found = FindVM(vm);
    if (found == nullptr) return T::kUnknown;
    std::string name;
    switch (keyClass) {
        case ZoCoreKeyClass_Source:
            found->LookupSourceChannelName(static_cast<std::uint16_t>(number), name);
            return name;
        case ZoCoreKeyClass_Destination:
            found->LookupDestinationChannelName(static_cast<std::uint16_t>(number), name);
            return name;
        case ZoCoreKeyClass_LocalPreset: {
            // A preset that the VM does not have yields an empty text.
            const LocalPreset* preset = found->GetLocalPreset(number);
            return preset ? preset->GetName() : std::string();
        }
        case ZoCoreKeyClass_SourceIndex:
        case ZoCoreKeyClass_DestinationIndex: return DecimalString(number);
        default: return {};
    }
}

// Fills the class, VM, channel and message panes for one key. The VM and channel texts are
// collected in locals and written at the end, so a VMText that throws never leaves one new text
// beside an old one.
void RemapKeysLogic::ShowKeyStatus(int index) {
    const RemapButton& key = Key(index);
    const ZoCoreKeyClass keyClass = key.GetKeyClass();
    panes_[kPaneMessage].clear();
    panes_[kPaneClass] = KeyClassName(keyClass);
    std::string vmText;
    std::string channelText;
    try {
        switch (keyClass) {
            case ZoCoreKeyClass_Source:
            case ZoCoreKeyClass_Destination:
                vmText = VMText(key.GetVM());
                channelText = ChannelText(key.GetVM(), key.GetChannel(), keyClass);
                break;
            case ZoCoreKeyClass_SourceIndex:
            case ZoCoreKeyClass_DestinationIndex:
                channelText = ChannelText(key.GetVM(), key.GetChannel(), keyClass);
                // An index key may also stand for a local preset index; 0 means it does not.
                if (key.GetLocalPreset() != 0) {
                    panes_[kPaneMessage] =
                        FillNumbers(T::kMapsToLocalPresetIndex, {key.GetLocalPreset()});
                }
                break;
            case ZoCoreKeyClass_LocalPresetIndex:
                channelText =
                    ChannelText(key.GetVM(), key.GetLocalPreset(), ZoCoreKeyClass_LocalPreset);
                break;
            case ZoCoreKeyClass_VirtualMatrix: vmText = VMText(key.GetVM()); break;
            case ZoCoreKeyClass_Macro:
                // Exactly one of the two presets must be set for the pane to name its kind. With
                // both or neither, the general class text stays and the VM and channel panes end
                // up empty.
                if (key.GetGlobalPreset() != 0 && key.GetLocalPreset() == 0) {
                    panes_[kPaneClass] = T::kClassGlobalPreset;
                    channelText = DecimalString(key.GetGlobalPreset());
                } else if (key.GetLocalPreset() != 0 && key.GetGlobalPreset() == 0) {
                    panes_[kPaneClass] = T::kClassLocalPreset;
                    vmText = VMText(key.GetVM());
                    channelText = ChannelText(key.GetVM(), key.GetLocalPreset(),
                                              ZoCoreKeyClass_LocalPreset);
                }
                break;
            default: break;
        }
    } catch (const ZoModelError&) {
        panes_[kPaneVM].clear();
        panes_[kPaneChannel].clear();
        panes_[kPaneMessage] = FillNumbers(T::kUnableToFindVM, {key.GetVM()});
        return;
    }
    panes_[kPaneVM] = vmText;
    panes_[kPaneChannel] = channelText;
}

// --- Events -------------------------------------------------------------------------------

void RemapKeysLogic::OnKeyFocus(int index) {
    // Digits typed on another key belong to that key only.
    typing_.Clear();
    // Recorded even during password entry, because the Finish command and UpdateFromHint go by the
    // focused key.
    focused_ = index;
    // During password entry only a click enters a key, never the focus
    // alone (it comes with every click and with the Tab key).
    if (passwordEntry_) return;
    OnKeyClick(index);
}

// The dedicated key only shows its status and leaves current_ alone. A panel key becomes current;
// during password entry it then goes to the password handler, otherwise its status is shown.
void RemapKeysLogic::OnKeyClick(int index) {
    if (index == kDedicatedKey) {
        if (!dedicated_) return;
        ShowKeyStatus(kDedicatedKey);
        const ZoCoreKeyClass keyClass = dedicated_->GetKeyClass();
        // Set after ShowKeyStatus, which clears the message pane.
        panes_[kPaneMessage] = keyClass == ZoCoreKeyClass_Source
                                   ? T::kDedicatedSource
                                   : (keyClass == ZoCoreKeyClass_Destination
                                          ? T::kDedicatedDestination
                                          : "");
        return;
    }
    if (index < 0 || index >= KeyCount()) return;
    current_ = index;
    if (passwordEntry_) {
        if (passwordKeyHandler_) passwordKeyHandler_(index);
        return;
    }
    try {
        ShowKeyStatus(index);
    } catch (const QvError&) {
        // ShowKeyStatus deals with a missing VM itself, so other errors arrive here, and the
        // status falls back to the focused key. A second failure passes to the caller, which for
        // commands is RunCommand.
        if (focused_ != kNoKey) ShowKeyStatus(focused_);
    }
}

// Hands the keystroke to typing_, which may change the key itself; pending_ then records that the
// device has not received it. An unknown index returns an empty result, since Key would throw.
KeyEntryState::Result RemapKeysLogic::OnKeyDown(int index, int key) {
    if (index != kDedicatedKey && (index < 0 || index >= KeyCount())) return {};
    if (index == kDedicatedKey && !dedicated_) return {};
    const KeyEntryState::Result result = typing_.OnKeyDown(key, Key(index));
    if (result.changed) pending_ = true;
    // Enter ends with a click on the key, so the panes show the number just typed.
    if (result.enter) OnKeyClick(index);
    return result;
}

void RemapKeysLogic::RegisterCommand(int id, std::function<void()> handler) {
    // A second registration under the same id replaces the first.
    commands_[id] = std::move(handler);
}

// Shows a QvError as a message so that a failed command leaves the dialog running. Other
// exceptions pass through.
void RemapKeysLogic::RunCommand(const std::function<void()>& body) {
    try {
        body();
    } catch (const QvError& e) {
        services_.prompt.Message(e.GetText(), PromptIcon::None);
    }
}

// Returns whether the id was handled. Finish, Cancel, the dedicated button and the panel keys are
// tested before commands_, so a handler registered under one of their ids would not be reached.
// Once the dialog has an outcome, no command runs.
bool RemapKeysLogic::OnCommand(int id) {
    if (outcome_ != Outcome::Open || controllerGone_) return false;
    if (id == kFinish) {
        // While a key has the focus, Finish acts as Enter on that key, and OnFinish runs only with
        // no key focused.
        if (focused_ != kNoKey) {
            OnKeyDown(focused_, KeyEntryState::kEnter);
        } else {
            RunCommand([this] { OnFinish(); });
        }
        return true;
    }
    if (id == kCancel) {
        RunCommand([this] { OnCancel(); });
        return true;
    }
    if (id == kDedicatedButton) {
        OnKeyClick(kDedicatedKey);
        return true;
    }
    if (id >= kFirstKey && id < kFirstKey + KeyCount()) {
        RunCommand([this, id] { OnKeyClick(id - kFirstKey); });
        return true;
    }
    const auto handler = commands_.find(id);
    if (handler == commands_.end()) return false;
    RunCommand(handler->second);
    return true;
}

void RemapKeysLogic::UpdateFromHint(int hint) {
    if (outcome_ != Outcome::Open || controllerGone_) return;
    if (hint == kHintRebuild) {
        // The document was rebuilt: the controller may be gone.
        ConfigNode* node = model_.GetNode(controllerId_);
        // Only the addresses are compared, because the controller may no longer exist and must not
        // be called.
        if (node != static_cast<ConfigNode*>(&controller_)) {
            controllerGone_ = true;
            // These pointers lead into the lost controller. The outcome is set directly, without
            // OnCancel, whose restoring would write to that controller.
            keys_.clear();
            outcome_ = Outcome::Cancel;
            services_.prompt.Message(T::kControllerGone, PromptIcon::None);
            return;
        }
    }
    try {
        // Shown again before the hint is handled, as the change may have renamed or removed what
        // the panes display.
        if (focused_ != kNoKey) ShowKeyStatus(focused_);
        switch (hint) {
            case kHintNodeChanged: title_ = controller_.GetName(); break;
            case kHintNamesOn: SetViewMode(true); break;
            case kHintNamesOff: SetViewMode(false); break;
            default: break;
        }
    } catch (const QvError& e) {
        services_.prompt.Message(e.GetText(), PromptIcon::None);
    }
}

// --- Validation ---------------------------------------------------------------------------

void RemapKeysLogic::AddKeyError(int index, const std::string& detail) {
    ControllerError error(&controller_, ControllerError::ErrorType_InvalidKeyAssignment,
                          MakeLocationCode(1500, kFile));
    error.AppendText(": " + detail);
    services_.host.Errors().Add(std::move(error));
    // Makes the failing key current and shows its status. After several failures the last one
    // stays on display.
    OnKeyClick(index);
}

// Checks every key, so one run reports all wrong assignments. The single-bus rule, which may
// prompt the user, is reached only when the keys themselves pass.
bool RemapKeysLogic::ValidateKeys() {
    bool valid = true;
    for (int i = 0; i < KeyCount(); ++i) {
        const RemapButton& key = Key(i);
        const ZoCoreKeyClass keyClass = key.GetKeyClass();
        const std::int32_t vmNumber = key.GetVM();
        const VirtualMatrix* vm = FindVM(vmNumber);
        auto fail = [&](const std::string& detail) {
            valid = false;
            AddKeyError(i, detail);
        };
        // These classes are not tied to a VM by this check. A macro may still need one, and its
        // own case below looks for it.
        const bool vmFree = keyClass == ZoCoreKeyClass_SourceIndex ||
                            keyClass == ZoCoreKeyClass_DestinationIndex ||
                            keyClass == ZoCoreKeyClass_Macro || keyClass == ZoCoreKeyClass_Noop ||
                            keyClass == ZoCoreKeyClass_GlobalPreset;
        if (vm == nullptr && !vmFree) fail(FillNumbers(T::kNoSuchVM, {vmNumber}));
        switch (keyClass) {
            case ZoCoreKeyClass_Macro:
                // A local preset takes precedence and must exist in the key's VM. Only without one
                // is the global preset looked at, so 0 for both fails.
                if (key.GetLocalPreset() != 0) {
                    if (vm == nullptr || vm->GetLocalPreset(key.GetLocalPreset()) == nullptr) {
                        fail(FillNumbers(T::kNoLocalPreset, {key.GetLocalPreset(), vmNumber}));
                    }
                } else if (key.GetGlobalPreset() == 0) {
                    fail(T::kPresetNeedsNumber);
                }
                break;
            // The highest valid channel equals the VM's count: with 16 sources, channel 16 passes
            // and 17 fails.
            case ZoCoreKeyClass_Source:
                // A VM that is missing was named above.
                if (vm != nullptr && key.GetChannel() > vm->GetSourceChannelCount()) {
                    fail(FillNumbers(T::kNoSourceChannel, {key.GetChannel(), vmNumber}));
                }
                break;
            case ZoCoreKeyClass_Destination:
                if (vm != nullptr && key.GetChannel() > vm->GetDestinationChannelCount()) {
                    fail(FillNumbers(T::kNoDestinationChannel, {key.GetChannel(), vmNumber}));
                }
                break;
            case ZoCoreKeyClass_GlobalPreset:
                // Both ends of the range, 1 and kHighestGlobalPreset, are valid.
                if (key.GetGlobalPreset() < 1 ||
                    key.GetGlobalPreset() > RemapButton::kHighestGlobalPreset) {
                    fail(FillNumbers(T::kGlobalPresetRange, {key.GetGlobalPreset()}));
                }
                break;
            case ZoCoreKeyClass_SourceIndex:
                // An index key is not bound to one VM, so the largest VM sets the limit: with VMs
                // of 8 and 32 sources, 32 passes and 33 fails.
                if (key.GetChannel() > MaxChannelCount(0)) {
                    fail(FillNumbers(T::kNoSourceChannelAnyVM, {key.GetChannel()}));
                }
                break;
            case ZoCoreKeyClass_DestinationIndex:
                if (key.GetChannel() > MaxChannelCount(1)) {
                    fail(FillNumbers(T::kNoDestinationChannelAnyVM, {key.GetChannel()}));
                }
                break;
            default: break;
        }
    }
    if (!valid) return false;
    return SingleBusRule();
}

// Only keys of the source and destination classes matter here. A panel with both kinds needs X/Y
// mode; a panel with one kind needs a dedicated channel of the other kind, and the user is asked
// for it when it is missing.
bool RemapKeysLogic::SingleBusRule() {
    const std::int32_t sources = controller_.CountButtonsOfClass(ZoCoreKeyClass_Source);
    const std::int32_t destinations = controller_.CountButtonsOfClass(ZoCoreKeyClass_Destination);
    if (sources == 0 && destinations == 0) return true;
    if (sources > 0 && destinations > 0) {
        if (mode_ == kXY) return true;
        services_.prompt.Message(T::kSelectXYMode, PromptIcon::None);
        return false;
    }
    const bool sourceKeys = sources > 0;
    const std::int32_t wanted = sourceKeys ? kSourceSelector : kDestinationSelector;
    // Both the mode and a channel other than 0 are needed; the right mode with no channel chosen
    // still leads to the question.
    if (mode_ == wanted && channel_ != 0) return true;
    services_.prompt.Message(sourceKeys ? T::kNeedsDestination : T::kNeedsSource,
                             PromptIcon::None);
    SingleBusRequest request;
    request.mode = wanted;
    request.channel = 0;
    const std::optional<SingleBusChoice> choice = services_.singleBus.DefineSingleBusMode(request);
    // A dismissed question counts as a failed validation.
    if (!choice) return false;
    if (choice->mode != wanted) {
        services_.prompt.Message(sourceKeys ? T::kMustBeDestination : T::kMustBeSource,
                                 PromptIcon::None);
        return false;
    }
    // The VM comes from the list, not from the choice. A chosen channel of 0 makes this return
    // false.
    return SetSingleBusMode(wanted, choice->channel, CurrentVMNumber());
}

// --- OK and Cancel --------------------------------------------------------------------------

void RemapKeysLogic::OnFinish() {
    panes_[kPaneMessage] = T::kValidating;
    services_.host.ShowErrorDialog(false);
    services_.host.Errors().Clear();
    // Runs whatever the preference says, so errors are gathered and the single-bus question may
    // appear. The preference only decides whether a failure keeps the dialog open.
    const bool valid = ValidateKeys();
    if (services_.host.GetBoolPreference(T::kVMCheckingPreference) && !valid) {
        services_.host.ReportErrors();
        panes_[kPaneMessage].clear();
        return;
    }
    const std::int32_t none = controller_.CountButtonsOfClass(ZoCoreKeyClass_Noop);
    if (none > 0) {
        Question question;
        question.text = FillNumbers(T::kNoneKeysQuestion, {none});
        question.buttons = QuestionButtons::YesNo;
        question.icon = PromptIcon::Warning;
        question.unattended = PromptAnswer::No;
        // Enter keeps the keys: a None key made non-operable can break a password.
        question.defaultNo = true;
        // Any answer but Yes returns with the outcome still open, so the user can go on editing.
        if (services_.prompt.Ask(question) != PromptAnswer::Yes) return;
        services_.prompt.Message(T::kPasswordWarning, PromptIcon::Information,
                                 T::kPasswordWarningCaption);
    }
    // Comes before the outcome is set, so a QvError from the send is shown by RunCommand and the
    // dialog stays open. If the last changes have already been sent, pending_ is false and nothing
    // goes out.
    if (realTime_ && pending_) SendPanel(PanelSend::ButtonsThenMonitor, RebootWhen::LM32Only);
    outcome_ = Outcome::Ok;
    panes_[kPaneMessage].clear();
    services_.host.ReportErrors();
}

// Writes back only what differs and returns whether anything was written, which OnCancel uses to
// decide on a send.
bool RemapKeysLogic::RestoreSnapshot() {
    bool restored = false;
    for (int i = 0; i < KeyCount() && i < static_cast<int>(snapshot_.size()); ++i) {
        RemapButton& key = Key(i);
        const RemapButton& copy = snapshot_[static_cast<std::size_t>(i)];
        // The remappable flag is compared beside the equality test, so a change of that flag alone
        // is restored too.
        if (key == copy && key.IsRemappable() == copy.IsRemappable()) continue;
        // Assigns into the controller's own key, so the pointers in keys_ remain valid.
        key = copy;
        restored = true;
    }
    // Without a setting at the start there is nothing to write back.
    if (ReadSingleBus() != singleBusSnapshot_ && singleBusSnapshot_.supported) {
        const SingleBusRecord& old = singleBusSnapshot_;
        // Leaving single-bus mode always uses the pair 0 and 1, not the recorded VM and channel.
        if (old.mode == ZoCoreKeyClass_Noop) {
            controller_.SetSBMode(ZoCoreKeyClass_Noop, 0, 1);
        } else {
            controller_.SetSBMode(old.mode, old.vm, old.channel);
        }
        restored = true;
    }
    if (controller_.GetPasswordDigits() != passwordSnapshot_) {
        // A snapshot shorter than kPasswordLength is filled up with zeros; it must not be longer,
        // as the copy does not check.
        std::array<std::int32_t, AbstractController::kPasswordLength> digits{};
        std::copy(passwordSnapshot_.begin(), passwordSnapshot_.end(), digits.begin());
        controller_.SetPassword(digits);
        restored = true;
    }
    return restored;
}

void RemapKeysLogic::OnCancel() {
    // This comparison only decides whether the restoring message appears; RestoreSnapshot compares
    // again for itself.
    bool differs = ReadSingleBus() != singleBusSnapshot_ ||
                   controller_.GetPasswordDigits() != passwordSnapshot_;
    for (int i = 0; !differs && i < KeyCount() && i < static_cast<int>(snapshot_.size()); ++i) {
        differs = !(Key(i) == snapshot_[static_cast<std::size_t>(i)]);
    }
    if (differs) panes_[kPaneMessage] = T::kRestoring;
    const bool restored = RestoreSnapshot();
    // Something sent earlier may still be in the device even if the keys were changed back by
    // hand, so sentDuringRun_ alone is enough to send again.
    if (realTime_ && (restored || sentDuringRun_)) {
        // The automatic reboot is held back so that an LM32 restarts once, after both the panel
        // and the password have gone out.
        SendPanel(PanelSend::ButtonsThenMonitor, RebootWhen::Never);
        if (passwordSent_) SendPassword();
        if (kind_ == ZoCoreRootNode_LM32Controller) RebootController();
    }
    outcome_ = Outcome::Cancel;
}

// --- Real time ------------------------------------------------------------------------------

void RemapKeysLogic::SendKey(int index) {
    if (!realTime_) return;
    RemapButton& key = Key(index);
    ExceptionAccumulator& errors = services_.host.Errors();
    const std::uint32_t address = controller_.GetQvNetID();
    sentDuringRun_ = true;
    // Errors may remain from earlier steps, so only an increase over this count marks the send as
    // failed and keeps pending_ set.
    const int before = errors.Count(ErrorRating_Error);
    // The lambda refers to locals and the error count is read right after, so Run must not return
    // before the work is done.
    services_.runner.Run([&] { services_.device.SendKey(key, errors, address); });
    if (errors.Count(ErrorRating_Error) == before) pending_ = false;
}

bool RemapKeysLogic::SendPanel(PanelSend what, RebootWhen reboot) {
    if (!realTime_) return false;
    ExceptionAccumulator& errors = services_.host.Errors();
    sentDuringRun_ = true;
    // Only the send's own errors keep the changes pending.
    const int before = errors.Count(ErrorRating_Error);
    relay_.SetRange(100);
    services_.host.ShowProgressBar(true);
    try {
        services_.runner.Run([&] {
            IKeyPanelDevice& device = services_.device;
            // The order of the two sends is the caller's choice; each case makes its calls one
            // after the other in a single run.
            switch (what) {
                case PanelSend::ButtonsThenMonitor:
                    device.ConfigureAllButtons(controller_, errors, relay_);
                    device.ConfigureMonitorDestination(controller_, errors, relay_);
                    break;
                case PanelSend::MonitorThenButtons:
                    device.ConfigureMonitorDestination(controller_, errors, relay_);
                    device.ConfigureAllButtons(controller_, errors, relay_);
                    break;
                case PanelSend::MonitorOnly:
                    device.ConfigureMonitorDestination(controller_, errors, relay_);
                    break;
            }
        });
    } catch (...) {
        // The bar is taken down on this path too, and the exception goes on to the caller with
        // pending_ unchanged.
        services_.host.ShowProgressBar(false);
        throw;
    }
    services_.host.ShowProgressBar(false);
    // The reboot follows whether or not the send added errors; only an exception skips it.
    if (reboot == RebootWhen::Always ||
        (reboot == RebootWhen::LM32Only && kind_ == ZoCoreRootNode_LM32Controller)) {
        RebootController();
    }
    const bool clean = errors.Count(ErrorRating_Error) == before;
    if (clean) pending_ = false;
    return clean;
}

bool RemapKeysLogic::SendPassword() {
    if (!realTime_) return false;
    ExceptionAccumulator& errors = services_.host.Errors();
    sentDuringRun_ = true;
    // Set before the attempt, so Cancel sends the old password again even if this send fails or
    // throws.
    passwordSent_ = true;
    bool sent = false;
    services_.runner.Run(
        [&] { sent = services_.device.ConfigurePassword(controller_, errors, relay_); });
    // The result is the device's own answer, false if it reports failure. pending_ is left alone,
    // as it stands for the keys and the single-bus setting.
    return sent;
}

void RemapKeysLogic::RebootController() {
    ExceptionAccumulator& errors = services_.host.Errors();
    const std::uint32_t address = controller_.GetQvNetID();
    services_.runner.Run([&] { services_.device.Reboot(errors, address); });
    // Reported at once, so a failed reboot does not wait for the dialog to close.
    services_.host.ReportErrors();
}

}  // namespace qv::ui::remap
