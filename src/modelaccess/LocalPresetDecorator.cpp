/*
 * Edits the local presets of one VM through text labels and a private working copy. Lookups,
 * creation and deletion go straight to the VM, while switch and disconnect edits turn their labels
 * into channel numbers and change only the copy. SelectPreset must succeed before such an edit has
 * any effect. Committing, renaming and renumbering write the copy back to the VM's preset, which
 * is found by number and not by name.
 */
#include "modelaccess/LocalPresetDecorator.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "foundation/TextHelpers.h"
#include "model/ChannelDirection.h"
#include "model/LocalPreset.h"
#include "model/VirtualMatrix.h"

namespace qv {
namespace {

// Widened to 32 bits so that std::min in ParseChannelNumber compares two values of one type.
constexpr std::uint32_t kMaxNumber = LocalPresetDecorator::kNoChannel;

// The channel a label names: neither 0 nor kNoChannel.
std::optional<std::uint16_t> ChannelOf(const std::string& label) {
    // "I_Ch:0012" gives 12. A label without a colon, without digits or with a number too large for
    // 16 bits ends up as one of the two excluded values.
    const std::uint16_t number = LocalPresetDecorator::ParseChannelNumber(label);
    if (number == 0 || number == LocalPresetDecorator::kNoChannel) return std::nullopt;
    return number;
}

// Applies the edit to the working copy with the channel of the label; false,
// and nothing done, without either.
template <class Edit>
bool EditChannel(LocalPreset* working, const std::string& label, Edit edit) {
    const auto number = ChannelOf(label);
    if (working == nullptr || !number) return false;
    edit(*working, *number);
    // True says that the edit ran, not that it changed anything.
    return true;
}

bool Contains(const std::vector<std::uint16_t>& list, std::uint16_t number) {
    return std::find(list.begin(), list.end(), number) != list.end();
}

// Appends the labels of the VM's channels of the direction, in channel-list
// order, that are not disconnected.
void AppendConnected(const VirtualMatrix& vm, ChannelDirection direction,
                     const std::vector<std::uint16_t>& disconnected, NameList& labels) {
    std::vector<std::uint16_t> numbers;
    vm.GetChannelNumbers(direction, numbers);
    for (const std::uint16_t number : numbers) {
        if (!Contains(disconnected, number)) {
            labels.push_back(ChannelLabel(ChannelDirectionNumber(direction), number));
        }
    }
}

}  // namespace

LocalPresetDecorator::LocalPresetDecorator(AbstractZoModel& model, VirtualMatrix& vm)
    : AbstractZoModelDecorator(model), vm_(vm) {}

// Defined here because the header only declares LocalPreset, and deleting the working copy needs
// the complete type.
LocalPresetDecorator::~LocalPresetDecorator() = default;

// --- Labels --------------------------------------------------------------------

std::uint16_t LocalPresetDecorator::ParseChannelNumber(const std::string& label) {
    const std::size_t colon = label.find(':');
    if (colon == std::string::npos) return kNoChannel;
    std::uint32_t number = 0;
    for (std::size_t i = colon + 1; i < label.size() && label[i] >= '0' && label[i] <= '9'; ++i) {
        // Capping after each digit keeps the sum from overflowing however long the label is:
        // "70000" reaches 7000, then 70000 is cut to 65535, and a further 9 gives 655359, which is
        // cut again. Once reached, the cap is never left.
        number = std::min(number * 10 + static_cast<std::uint32_t>(label[i] - '0'), kMaxNumber);
    }
    return static_cast<std::uint16_t>(number);
}

std::string LocalPresetDecorator::MakeInputLabel(std::uint16_t number) {
    return ChannelLabel(ChannelDirectionNumber(ChannelDirection::Source), number);
}

std::string LocalPresetDecorator::MakeOutputLabel(std::uint16_t number) {
    return ChannelLabel(ChannelDirectionNumber(ChannelDirection::Destination), number);
}

// --- The VM --------------------------------------------------------------------

std::string LocalPresetDecorator::GetVMName() const { return vm_.GetName(); }

std::string LocalPresetDecorator::GetVMNumberText() const { return DecimalString(vm_.GetNumber()); }

std::string LocalPresetDecorator::GetVMLabel() const { return vm_.GetAbbreviation(); }

std::string LocalPresetDecorator::GetSourceChannelName(const std::string& inputLabel) const {
    const auto number = ChannelOf(inputLabel);
    return number ? vm_.GetSourceChannelName(*number) : std::string();
}

std::string LocalPresetDecorator::GetDestinationChannelName(const std::string& outputLabel) const {
    const auto number = ChannelOf(outputLabel);
    return number ? vm_.GetDestinationChannelName(*number) : std::string();
}

// --- Presets -------------------------------------------------------------------

const LocalPreset* LocalPresetDecorator::FindPreset(const std::string& name) const {
    // Names may repeat, so the first match in the VM's order wins. The VM owns the preset behind
    // the returned pointer.
    for (const auto& preset : vm_.GetLocalPresets()) {
        if (preset->GetName() == name) return preset.get();
    }
    return nullptr;
}

void LocalPresetDecorator::GetPresetNames(NameList& names) const {
    for (const auto& preset : vm_.GetLocalPresets()) {
        if (!preset->GetName().empty()) names.push_back(preset->GetName());
    }
}

std::uint16_t LocalPresetDecorator::FindPresetNumber(const std::string& name) const {
    const LocalPreset* preset = FindPreset(name);
    return preset ? static_cast<std::uint16_t>(preset->GetNumber()) : 0;
}

std::uint16_t LocalPresetDecorator::NextFreePresetNumber() const {
    return static_cast<std::uint16_t>(vm_.NextFreeLocalPresetNumber());
}

// Leaves the working copy alone; a new preset must still be selected before it can be edited.
bool LocalPresetDecorator::CreatePreset(std::uint16_t number, const std::string& name,
                                        const std::string& label) {
    // Number 0 means "no preset" to every lookup.
    return number != 0 && vm_.AddLocalPreset(number, name, label);
}

void LocalPresetDecorator::DeletePreset(const std::string& name) {
    // Presets may have an empty name, and without this check the first of them would be deleted.
    if (name.empty()) return;
    // The name is resolved to a number once, and both the removal and the check of the working
    // copy use that number.
    const std::uint16_t number = FindPresetNumber(name);
    if (number == 0) return;
    vm_.RemoveLocalPreset(number);
    // A copy of a deleted preset would write its contents into whichever
    // preset takes the number next.
    if (working_ && working_->GetNumber() == number) working_.reset();
}

// --- Working copy --------------------------------------------------------------

bool LocalPresetDecorator::SelectPreset(const std::string& name) {
    const std::uint16_t number = FindPresetNumber(name);
    if (number == 0) return false;
    // The clone is held apart until it is known to exist, so a failed selection does not cost the
    // caller the previous copy and its edits.
    std::unique_ptr<LocalPreset> copy = vm_.CloneLocalPreset(number);
    if (!copy) return false;
    working_ = std::move(copy);
    return true;
}

void LocalPresetDecorator::ClearWorkingState() {
    if (!working_) return;
    // The loop runs over a separate map, so removing outputs from the copy does not disturb it.
    PresetSwitchMap switches;
    working_->GetSwitches(switches);
    for (const auto& [output, input] : switches) working_->RemoveOutput(output);
}

bool LocalPresetDecorator::CommitPreset() {
    // The preset may have been deleted since it was selected; the copy is then not written back.
    // After a successful commit the copy stays in place and editing can go on.
    if (!working_ || vm_.GetLocalPreset(working_->GetNumber()) == nullptr) return false;
    vm_.SetLocalPreset(working_->GetNumber(), *working_);
    return true;
}

bool LocalPresetDecorator::RenamePreset(const std::string& name) {
    if (!working_) return false;
    // Must be worked out before SetName, after which the names would be equal.
    const bool renamed = name != working_->GetName();
    if (renamed) working_->SetName(name);
    // Edits made to the switches earlier are written along with the name, even when the name is
    // the same. The return value tells only whether the name differed, not whether the commit
    // found its preset.
    CommitPreset();
    return renamed;
}

bool LocalPresetDecorator::SetPresetNumber(std::uint16_t number) {
    if (!working_ || number == 0) return false;
    // The VM still knows the preset under this number, so it is kept for the write after the copy
    // has taken the new one.
    const std::int32_t old = working_->GetNumber();
    if (vm_.GetLocalPreset(old) == nullptr) return false;
    // The preset's own number is allowed, and the call then amounts to a commit.
    if (number != old && vm_.GetLocalPreset(number) != nullptr) return false;
    working_->SetNumber(number);
    // To go from 3 to 5, the copy already says 5 while the VM is told to overwrite preset 3.
    vm_.SetLocalPreset(old, *working_);
    return true;
}

bool LocalPresetDecorator::IsPresetEmpty() const {
    return !working_ || working_->GetEntryCount() == 0;
}

// --- Switches and disconnects --------------------------------------------------

bool LocalPresetDecorator::AddSwitch(const std::string& outputLabel,
                                     const std::string& inputLabel) {
    // ChannelOf rejects 0, which matters here: output 0 stands for the input-disconnect list and
    // input 0 for a disconnected output, so neither can be reached through a switch label.
    const auto output = ChannelOf(outputLabel);
    const auto input = ChannelOf(inputLabel);
    return working_ && output && input && working_->AddSwitch(*output, *input);
}

bool LocalPresetDecorator::HasSwitch(const std::string& outputLabel) const {
    const auto output = ChannelOf(outputLabel);
    // Input 0 counts as a switch, so a disconnected output answers true; a negative value means
    // there is none.
    return working_ && output && working_->GetInputForOutput(*output) >= 0;
}

std::string LocalPresetDecorator::GetSwitchInputLabel(const std::string& outputLabel) const {
    const auto output = ChannelOf(outputLabel);
    if (!working_ || !output) return {};
    const std::int32_t input = working_->GetInputForOutput(*output);
    // The negative answer has to be caught before the cast, which would turn -1 into 65535.
    return input < 0 ? std::string() : MakeInputLabel(static_cast<std::uint16_t>(input));
}

void LocalPresetDecorator::RemoveSwitch(const std::string& outputLabel) {
    EditChannel(working_.get(), outputLabel,
                [](LocalPreset& preset, std::uint16_t output) { preset.RemoveOutput(output); });
}

bool LocalPresetDecorator::DisconnectOutput(const std::string& outputLabel) {
    return EditChannel(working_.get(), outputLabel, [](LocalPreset& preset, std::uint16_t output) {
        preset.AddOutputDisconnect(output);
    });
}

// True even when no switch came from the input. Disconnected outputs keep their entries, because
// they carry input 0 and no accepted label yields 0.
bool LocalPresetDecorator::RemoveSwitchesFromInput(const std::string& inputLabel) {
    return EditChannel(working_.get(), inputLabel, [](LocalPreset& preset, std::uint16_t input) {
        // The switches are copied out first, so the preset can lose entries while the loop goes
        // on.
        PresetSwitchMap switches;
        preset.GetSwitches(switches);
        for (const auto& [output, from] : switches) {
            if (from == input) preset.RemoveSwitch(output, from);
        }
    });
}

bool LocalPresetDecorator::DisconnectInput(const std::string& inputLabel) {
    return EditChannel(working_.get(), inputLabel, [](LocalPreset& preset, std::uint16_t input) {
        preset.AddInputDisconnect(input);
    });
}

// Does nothing without a working copy or a usable label, and gives the caller no sign of it.
void LocalPresetDecorator::ReconnectInput(const std::string& inputLabel) {
    // Output 0 names the input-disconnect list.
    EditChannel(working_.get(), inputLabel,
                [](LocalPreset& preset, std::uint16_t input) { preset.RemoveSwitch(0, input); });
}

void LocalPresetDecorator::GetSwitches(PresetSwitchMap& switches) const {
    if (working_) working_->GetSwitches(switches);
}

// Appends to the caller's list without clearing it, as the other label getters do.
void LocalPresetDecorator::GetInputDisconnects(NameList& labels) const {
    if (!working_) return;
    for (const std::uint16_t input : working_->GetInputDisconnectList()) {
        labels.push_back(MakeInputLabel(input));
    }
}

void LocalPresetDecorator::GetOutputDisconnects(NameList& labels) const {
    if (!working_) return;
    std::vector<std::uint16_t> outputs;
    working_->GetOutputDisconnects(outputs);
    for (const std::uint16_t output : outputs) labels.push_back(MakeOutputLabel(output));
}

void LocalPresetDecorator::GetConnectedInputLabels(NameList& labels) const {
    // Stays empty without a working copy, so all source channels of the VM are then listed as
    // connected.
    std::vector<std::uint16_t> disconnected;
    if (working_) working_->GetInputDisconnects(disconnected);
    AppendConnected(vm_, ChannelDirection::Source, disconnected, labels);
}

void LocalPresetDecorator::GetConnectedOutputLabels(NameList& labels) const {
    std::vector<std::uint16_t> disconnected;
    // Only outputs the copy explicitly disconnects are left out; an output that merely has no
    // switch is still listed.
    if (working_) working_->GetOutputDisconnects(disconnected);
    AppendConnected(vm_, ChannelDirection::Destination, disconnected, labels);
}

}  // namespace qv
