/*
 * Models seven kinds of key panel in one class: a table supplies the product type and name texts,
 * and BuildDefaultKeyMap lays out keys_ for the kind. A key is set class first, then value, then
 * VM, because the class decides which field the value goes to. The single-bus mode lives in
 * singleBus_, one more RemapButton outside keys_, and the monitor methods are different ways to
 * read or set it. Device work is handed on to GetNodeDeviceOperations(), while the report takes
 * both the keys and the single-bus mode.
 */
#include "model/PushbuttonController.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "model/ControllerComparison.h"
#include "model/DefaultNames.h"
#include "model/NodeDeviceOperations.h"
#include "model/Reporter.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::PushbuttonController;
constexpr const char* kComparePrefix = "Push Button Controller Comparison: ";
// The first field of a monitor record: output goes with single-bus class Source, input with
// Destination.
constexpr std::uint8_t kMonitorOutput = 1;
constexpr std::uint8_t kMonitorInput = 0;

// The JW controllers' first key after their eight VM keys.
constexpr std::int32_t kJWVMKeys = 8;

// What differs between the kinds as plain data. The key count is read for the LM-15 layouts; the
// LM-32 and JW layouts use numbers of their own in BuildDefaultKeyMap, so a change here must be
// made there as well.
struct KindData {
    ZoCoreRootNode kind;
    std::int32_t keys;
    std::int32_t productType;
    const char* typeName;
    const char* namePrefix;
    const char* abbreviationPrefix;
};

// Searched by kind, so the order of the rows does not matter as long as each kind stands once. A
// JW count is the eight VM keys plus sources plus destinations: 8 + 12 + 8 = 28 for the 12x8
// panel.
constexpr std::array kKinds{
    KindData{ZoCoreRootNode_40Key_LM15Controller, 40, 6, "40-Key LM-15 Controller",
             "40 Key LM-15 - ", "40 Key LM-15 Controller -"},
    KindData{ZoCoreRootNode_32Key_LM15Controller, 32, 7, "32-Key LM-15 Controller",
             "32 Key LM-15 - ", "32 Key LM-15 Controller -"},
    KindData{ZoCoreRootNode_16Key_LM15Controller, 16, 8, "16-Key LM-15 Controller",
             "16 Key LM-15 - ", "16 Key LM-15 Controller -"},
    KindData{ZoCoreRootNode_LM32Controller, 32, 3, "LM-32 Controller", "LM-32 - ",
             "LM-32 Controller - "},
    KindData{ZoCoreRootNode_8x4JWController, 20, 1, "8x4 JW Controller", "8x4 JW - ",
             "8x4 JW Controller - "},
    KindData{ZoCoreRootNode_8x8JWController, 24, 4, "8x8 JW Controller", "8x8 JW - ",
             "8x8 JW Controller - "},
    KindData{ZoCoreRootNode_12x8JWController, 28, 2, "12x8 JW Controller", "12x8 JW - ",
             "12x8 JW Controller - "},
};

// Null for a kind without a row, which KindOf turns into a QvCodingError. The pointer leads into
// the constant table and stays valid for the whole run.
const KindData* FindKind(ZoCoreRootNode kind) {
    const auto it = std::find_if(kKinds.begin(), kKinds.end(),
                                 [kind](const KindData& data) { return data.kind == kind; });
    return it == kKinds.end() ? nullptr : &*it;
}

const KindData& KindOf(ZoCoreRootNode kind) {
    const KindData* data = FindKind(kind);
    if (data == nullptr) throw QvCodingError(QV_LOC(kFile));
    return *data;
}

// Refuses a kind that is no key panel before anything is built.
ZoCoreRootNode CheckedKind(ZoCoreRootNode kind) { return KindOf(kind).kind; }

// One count for all kinds: a JW panel made after an LM-32 takes the next number and does not start
// at 1.
RunningCount& Count() {
    static RunningCount count;
    return count;
}

// The same three classes that SetSBMode lets through; a class added in one place alone would not
// become usable.
std::vector<ZoCoreKeyClass> SingleBusModes() {
    return {ZoCoreKeyClass_Noop, ZoCoreKeyClass_Source, ZoCoreKeyClass_Destination};
}

// Appends a remappable key of the class with VM 0 on the channel, made in
// place.
void AddChannelKey(std::vector<RemapButton>& keys, const std::vector<ZoCoreKeyClass>& allowed,
                   std::int32_t index, ZoCoreKeyClass keyClass, std::int32_t channel) {
    // The reference is good only until the vector grows again, so the key is finished before
    // another is added.
    RemapButton& key = keys.emplace_back(allowed, static_cast<std::uint16_t>(index));
    key.SetKeyClass(keyClass);
    key.SetVM(0);
    key.SetChannel(channel);
}

// A key fixed to an index class.
RemapButton IndexKey(ZoCoreKeyClass keyClass, std::int32_t number, std::int32_t code,
                     std::int32_t channel, std::int32_t preset) {
    // The number is the key's place on the panel and the code its place within its class: the
    // first destination key of the 8x4 panel has number 8 + 8 = 16 and code 0.
    RemapButton key(keyClass, static_cast<std::uint16_t>(number), static_cast<std::uint16_t>(code));
    key.SetRemappable(false, keyClass);
    key.SetChannel(channel);
    key.SetLocalPreset(preset);
    return key;
}

}  // namespace

PushbuttonController::PushbuttonController(ZoCoreRootNode kind, std::uint32_t qvNetId,
                                           const std::string& name, const std::string& abbreviation)
    : AbstractController(qvNetId, name, abbreviation, true, kUnknownSerialNumber,
                         CheckedKind(kind)),
      singleBus_(SingleBusModes(), kSingleBusKeyNumber) {
    // Comes before the count is taken, so a layout that throws uses up no number.
    BuildDefaultKeyMap(kind);
    const std::int32_t count = Count().Next();
    TakeDefaultPassword();
    const KindData& data = KindOf(kind);
    SetProductType(data.productType);
    // The arguments, not the controller defaults the base gave.
    ApplyDefaultNames(name, abbreviation, data.namePrefix, data.abbreviationPrefix, count);
}

// Leaves Count() alone, so a copy is not counted as a new panel. It carries the source's QvNet ID
// until Clone clears it.
PushbuttonController::PushbuttonController(const PushbuttonController& other)
    : AbstractController(other.GetQvNetID(), other.GetName(), other.GetAbbreviation(),
                         other.HasPassword(), other.GetSerialNumber(), other.GetRootNodeType()),
      ZoMonitor(other),
      keys_(other.keys_),
      singleBus_(other.singleBus_) {
    // A name that reads "None" stays so rather than taking a default.
    SetName(other.GetName());
    SetAbbreviation(other.GetAbbreviation());
    // std::copy checks no bound, so the source may hold at most kPasswordLength digits; places it
    // does not fill stay 0.
    std::array<std::int32_t, kPasswordLength> digits{};
    std::copy(other.GetPasswordDigits().begin(), other.GetPasswordDigits().end(), digits.begin());
    SetPassword(digits);
    SetProductType(other.GetProductType());
}

std::int32_t PushbuttonController::GetPushbuttonCount() { return Count().Get(); }

void PushbuttonController::ResetPushbuttonCountForTesting() { Count().ResetForTesting(); }

// Appends to keys_ without clearing it and numbers the keys from 0, so it needs an empty key map.
// On a filled one a key's index and its number would no longer agree.
void PushbuttonController::BuildDefaultKeyMap(ZoCoreRootNode kind) {
    const std::vector<ZoCoreKeyClass> sourceOrDestination{ZoCoreKeyClass_Source,
                                                          ZoCoreKeyClass_Destination};
    switch (kind) {
        case ZoCoreRootNode_40Key_LM15Controller:
        case ZoCoreRootNode_32Key_LM15Controller:
        case ZoCoreRootNode_16Key_LM15Controller: {
            // Sources and destinations alternate in groups, sources first.
            const std::int32_t keys = KindOf(kind).keys;
            const std::int32_t group = kind == ZoCoreRootNode_40Key_LM15Controller   ? 10
                                       : kind == ZoCoreRootNode_32Key_LM15Controller ? 8
                                                                                     : 4;
            keys_.reserve(keys_.size() + static_cast<std::size_t>(std::max(keys, 0)));
            for (std::int32_t i = 0; i < keys; ++i) {
                // The parity of the group number picks the class. With groups of 10, key 23 is in
                // group 2 and becomes a source, key 35 is in group 3 and becomes a destination.
                const ZoCoreKeyClass keyClass =
                    (i / group) % 2 == 0 ? ZoCoreKeyClass_Source : ZoCoreKeyClass_Destination;
                // The channel follows the key's place and does not start again per class: on the
                // 16-key panel keys 0 to 3 are sources 1 to 4, keys 4 to 7 destinations 5 to 8 and
                // keys 8 to 11 sources 9 to 12.
                AddChannelKey(keys_, sourceOrDestination, i, keyClass, i + 1);
            }
            return;
        }
        case ZoCoreRootNode_LM32Controller: {
            const std::vector<ZoCoreKeyClass> allowed{ZoCoreKeyClass_Noop, ZoCoreKeyClass_Source,
                                                      ZoCoreKeyClass_Destination,
                                                      ZoCoreKeyClass_Macro};
            constexpr std::int32_t kSources = 16;
            keys_.reserve(keys_.size() + 2 * kSources);
            for (std::int32_t i = 0; i < kSources; ++i) {
                AddChannelKey(keys_, allowed, i, ZoCoreKeyClass_Source, i + 1);
            }
            // Here the channels do start again for the destinations: key 15 is source 16 and key
            // 16 is destination 1.
            for (std::int32_t i = kSources; i < 2 * kSources; ++i) {
                AddChannelKey(keys_, allowed, i, ZoCoreKeyClass_Destination, i - kSources + 1);
            }
            return;
        }
        case ZoCoreRootNode_8x4JWController:
        case ZoCoreRootNode_8x8JWController:
        case ZoCoreRootNode_12x8JWController: {
            // The 8x4 panel gets VM keys 0 to 7, source keys 8 to 15 and destination keys 16 to
            // 19. The sum, 20 here, must match the key count in kKinds, as nothing compares the
            // two.
            const std::int32_t sources = kind == ZoCoreRootNode_12x8JWController ? 12 : 8;
            const std::int32_t destinations = kind == ZoCoreRootNode_8x4JWController ? 4 : 8;
            keys_.reserve(keys_.size() +
                          static_cast<std::size_t>(kJWVMKeys + sources + destinations));
            for (std::int32_t i = 0; i < kJWVMKeys; ++i) {
                RemapButton key(ZoCoreKeyClass_VirtualMatrix, static_cast<std::uint16_t>(i),
                                static_cast<std::uint16_t>(i));
                key.SetVM(i);
                keys_.push_back(key);
            }
            // The local presets run on from the source keys to the destination keys.
            std::int32_t preset = 1;
            for (std::int32_t j = 0; j < sources; ++j) {
                keys_.push_back(
                    IndexKey(ZoCoreKeyClass_SourceIndex, kJWVMKeys + j, j, j + 1, preset++));
            }
            // Code and channel begin anew while the preset goes on: the first destination key of
            // the 12x8 panel is key 20 with code 0, channel 1 and preset 13.
            for (std::int32_t j = 0; j < destinations; ++j) {
                keys_.push_back(IndexKey(ZoCoreKeyClass_DestinationIndex, kJWVMKeys + sources + j,
                                         j, j + 1, preset++));
            }
            return;
        }
        default:
            // The constructor has already refused kinds outside kKinds, so it gets here only for a
            // kind that was added to the table but not to this switch.
            throw QvCodingError(QV_LOC(kFile));
    }
}

bool PushbuttonController::IsLM15() const {
    const ZoCoreRootNode kind = GetRootNodeType();
    return kind == ZoCoreRootNode_40Key_LM15Controller ||
           kind == ZoCoreRootNode_32Key_LM15Controller ||
           kind == ZoCoreRootNode_16Key_LM15Controller;
}

bool PushbuttonController::IsLM32() const {
    return GetRootNodeType() == ZoCoreRootNode_LM32Controller;
}

bool PushbuttonController::IsJWController() const {
    const ZoCoreRootNode kind = GetRootNodeType();
    return kind == ZoCoreRootNode_8x4JWController || kind == ZoCoreRootNode_8x8JWController ||
           kind == ZoCoreRootNode_12x8JWController;
}

std::string PushbuttonController::GetTypeName() const { return KindOf(GetRootNodeType()).typeName; }

// --- Device operations -----------------------------------------------------------

bool PushbuttonController::Configure(ExceptionAccumulator& errors, QvProgress& progress) {
    // The model holds no device code: this and the methods below pass the panel, the error
    // collector and the progress on and return the answer as it comes.
    return GetNodeDeviceOperations().ConfigurePushbuttonController(*this, errors, progress);
}

bool PushbuttonController::Discover(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().DiscoverPushbuttonController(*this, errors, progress);
}

bool PushbuttonController::ConfigurePassword(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().ConfigureControllerPassword(*this, errors, progress);
}

bool PushbuttonController::ConfigureMonitorDestination(ExceptionAccumulator& errors,
                                                       QvProgress& progress) {
    // A monitor destination is one form of the single-bus mode, the one with class Source, so the
    // operation for the whole mode does the work.
    return GetNodeDeviceOperations().ConfigureSingleBusMode(*this, errors, progress);
}

bool PushbuttonController::DiscoverMonitorDestination(ExceptionAccumulator& errors,
                                                      QvProgress& progress) {
    return GetNodeDeviceOperations().DiscoverSingleBusMode(*this, errors, progress);
}

bool PushbuttonController::ConfigureAllButtons(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().ConfigureAllButtons(*this, errors, progress);
}

bool PushbuttonController::DiscoverAllButtons(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().DiscoverAllButtons(*this, errors, progress);
}

// --- Single-bus mode -------------------------------------------------------------

bool PushbuttonController::SetSBMode(ZoCoreKeyClass mode, std::int32_t vm, std::int32_t channel) {
    // Every check stands before the first change, so a refused call leaves the mode as it was.
    if (!SupportsSBMode()) return false;
    if (mode != ZoCoreKeyClass_Noop && mode != ZoCoreKeyClass_Source &&
        mode != ZoCoreKeyClass_Destination) {
        return false;
    }
    // VMs count from 0 and channels from 1, both limits included. The range is tested for Noop
    // too, so switching the mode off still needs a pair within it.
    if (vm < 0 || vm > kHighestSingleBusVM || channel < 1 || channel > kHighestSingleBusChannel) {
        return false;
    }
    singleBus_.SetKeyClass(mode);
    // For Noop the VM and channel passed in have been checked but are not stored.
    if (mode != ZoCoreKeyClass_Noop) {
        singleBus_.SetVM(vm);
        singleBus_.SetChannel(channel);
    }
    return true;
}

bool PushbuttonController::SetMonitorInput(std::int32_t channel, std::int32_t vm) {
    // A monitored input is kept as class Destination and a monitored destination as class Source;
    // AddSBModeToReport and GetTargetDestination depend on this pairing. Channel comes first here
    // but VM first in SetSBMode, so the arguments swap places.
    return SetSBMode(ZoCoreKeyClass_Destination, vm, channel);
}

bool PushbuttonController::GetSBMode(ZoCoreKeyClass& mode, std::int32_t& vm,
                                     std::int32_t& channel) const {
    // On false the three outputs are left untouched, so a caller must test the result or set them
    // beforehand.
    if (!SupportsSBMode()) return false;
    mode = singleBus_.GetKeyClass();
    vm = singleBus_.GetVM();
    channel = singleBus_.GetChannel();
    return true;
}

bool PushbuttonController::SetMonitorDestination(std::int32_t destination, std::int32_t vm) {
    return SetSBMode(ZoCoreKeyClass_Source, vm, destination);
}

// Noop gives kNoVM and not 0, because 0 is a VM that SetSBMode accepts.
std::int32_t PushbuttonController::GetTargetVM() const {
    const ZoCoreKeyClass mode = singleBus_.GetKeyClass();
    return mode == ZoCoreKeyClass_Source || mode == ZoCoreKeyClass_Destination ? singleBus_.GetVM()
                                                                               : RemapButton::kNoVM;
}

// 0 can stand for none, as SetSBMode takes no channel below 1. A monitored input gives 0 as well,
// since its channel names no destination.
std::int32_t PushbuttonController::GetTargetDestination() const {
    return singleBus_.GetKeyClass() == ZoCoreKeyClass_Source ? singleBus_.GetChannel() : 0;
}

// Asks whether the mode is already Source. In Noop or Destination mode the answer is false,
// although SetMonitorDestination does not ask this and would switch the mode itself.
bool PushbuttonController::CanSetMonitorDestination() const {
    return SupportsSBMode() && singleBus_.GetKeyClass() == ZoCoreKeyClass_Source;
}

void PushbuttonController::AddSBModeToReport(BindableReport& report) const {
    const ZoCoreKeyClass mode = singleBus_.GetKeyClass();
    // With the mode off the report gets no monitor record at all. Otherwise Source on VM 2,
    // channel 7 is recorded as output, 2, 7, 0.
    if (mode == ZoCoreKeyClass_Noop) return;
    report.monitors.push_back(
        MonitorRecord{mode == ZoCoreKeyClass_Source ? kMonitorOutput : kMonitorInput,
                      static_cast<std::uint16_t>(singleBus_.GetVM()),
                      static_cast<std::uint16_t>(singleBus_.GetChannel()), 0});
}

// --- Keys ------------------------------------------------------------------------

bool PushbuttonController::IsValidButtonIndex(std::int32_t index) const {
    // GetButtonCount() has to stay equal to the size of keys_, because GetButton indexes the
    // vector with no check but this one.
    return index >= 0 && index < GetButtonCount();
}

// The pointer leads into keys_, so it must not be kept across anything that adds or removes keys.
// An index out of range gives null, which the setters below turn into false.
RemapButton* PushbuttonController::GetButton(std::int32_t index) {
    return IsValidButtonIndex(index) ? &keys_[static_cast<std::size_t>(index)] : nullptr;
}

const RemapButton* PushbuttonController::GetButton(std::int32_t index) const {
    return IsValidButtonIndex(index) ? &keys_[static_cast<std::size_t>(index)] : nullptr;
}

// The key's present class decides what the number means: 5 is channel 5 on a Source key, VM 5 on a
// VirtualMatrix key and preset 5 on a LocalPreset key. The class must therefore be set first.
bool PushbuttonController::SetKeyValue(RemapButton& key, std::int32_t value) {
    switch (key.GetKeyClass()) {
        case ZoCoreKeyClass_Source:
        case ZoCoreKeyClass_Destination:
        case ZoCoreKeyClass_SourceIndex:
        case ZoCoreKeyClass_DestinationIndex:
            return key.SetChannel(value);
        case ZoCoreKeyClass_VirtualMatrix:
            return key.SetVM(value);
        case ZoCoreKeyClass_LocalPreset:
        case ZoCoreKeyClass_LocalPresetIndex:
            return key.SetLocalPreset(value);
        case ZoCoreKeyClass_GlobalPreset:
            return key.SetGlobalPreset(value);
        case ZoCoreKeyClass_Noop:
            // There is nothing to store, and true lets SetButton turn a key off whatever value it
            // is given.
            return true;
        default:  // Macro, BCSCommandString
            return false;
    }
}

// Stores the VM for the classes that carry one beside their value. The classes that need none
// accept and drop it, so that SetButton can pass a VM for them too.
bool PushbuttonController::SetKeyVM(RemapButton& key, std::int32_t vm) {
    switch (key.GetKeyClass()) {
        case ZoCoreKeyClass_Source:
        case ZoCoreKeyClass_Destination:
        case ZoCoreKeyClass_LocalPreset:
            return key.SetVM(vm);
        // The value already is the VM here, so storing this one would overwrite it: SetButton with
        // class VirtualMatrix, value 3 and VM 0 leaves the key on VM 3.
        case ZoCoreKeyClass_VirtualMatrix:
        case ZoCoreKeyClass_GlobalPreset:
        case ZoCoreKeyClass_Noop:
        case ZoCoreKeyClass_SourceIndex:
        case ZoCoreKeyClass_DestinationIndex:
        case ZoCoreKeyClass_LocalPresetIndex:
            return true;
        default:  // Macro, BCSCommandString
            return false;
    }
}

bool PushbuttonController::SetButton(std::int32_t index, ZoCoreKeyClass keyClass,
                                     std::int32_t value, std::int32_t vm) {
    RemapButton* key = GetButton(index);
    // The && chain fixes the order and stops at the first refusal. Nothing is rolled back: when
    // the value is refused, the key keeps the class it has just taken, so a caller that needs the
    // old key must save it first.
    return key != nullptr && key->SetKeyClass(keyClass) && SetKeyValue(*key, value) &&
           SetKeyVM(*key, vm);
}

// Serves classes that take no number, such as Macro, for which the value step of SetButton answers
// false.
bool PushbuttonController::SetButtonClass(std::int32_t index, ZoCoreKeyClass keyClass) {
    RemapButton* key = GetButton(index);
    return key != nullptr && key->SetKeyClass(keyClass);
}

bool PushbuttonController::SetButtonValue(std::int32_t index, std::int32_t value) {
    RemapButton* key = GetButton(index);
    // The number is read by the class the key has now, so the same call can fill another field
    // after SetButtonClass.
    return key != nullptr && SetKeyValue(*key, value);
}

// Counts by the class each key has now, not by the classes it may take: an unchanged 40-key panel
// has two source groups of 10 and gives 20.
std::int32_t PushbuttonController::CountButtonsOfClass(ZoCoreKeyClass keyClass) const {
    return static_cast<std::int32_t>(std::count_if(
        keys_.begin(), keys_.end(),
        [keyClass](const RemapButton& key) { return key.GetKeyClass() == keyClass; }));
}

// The keys come as copies in panel order, so edits to them do not reach the panel; GetButton gives
// the key itself.
std::vector<RemapButton> PushbuttonController::GetButtonsOfClass(ZoCoreKeyClass keyClass) const {
    std::vector<RemapButton> out;
    std::copy_if(keys_.begin(), keys_.end(), std::back_inserter(out),
                 [keyClass](const RemapButton& key) { return key.GetKeyClass() == keyClass; });
    return out;
}

// --- Report, copy, comparison ----------------------------------------------------

void PushbuttonController::Accept(Reporter& reporter) {
    // The report is a local that ends with this call, so a reporter must copy whatever it wants to
    // keep.
    PushbuttonReport report;
    FillControllerReport(report);
    AddSBModeToReport(report);
    report.keys = keys_;
    reporter.ReportPushbuttonController(report);
}

std::unique_ptr<ConfigNode> PushbuttonController::Clone() const {
    std::unique_ptr<PushbuttonController> copy(new PushbuttonController(*this));
    // Without this the clone would go on with the source's QvNet ID, which the copy constructor
    // took over.
    copy->SetQvNetID(0);
    return copy;
}

int PushbuttonController::Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                                  CompareFlags& flags) const {
    ControllerComparison comparison(kComparePrefix, *this, other, errors, kFile);
    const auto* panel = comparison.Admit<PushbuttonController>(flags);
    // Null means that the other node was not admitted as a panel, and nothing further is compared.
    if (panel == nullptr) return 0;
    // A difference in this block returns at once, so the warnings below are not reached. A panel
    // without the mode skips the block, and a difference in kind is left to the last check.
    if (SupportsSBMode()) {
        ZoCoreKeyClass mode{};
        ZoCoreKeyClass otherMode{};
        std::int32_t vm = 0;
        std::int32_t otherVM = 0;
        std::int32_t channel = 0;
        std::int32_t otherChannel = 0;
        // Needs no test of its result, as support has just been confirmed. The other panel may be
        // of a kind without the mode, so its answer is tested.
        GetSBMode(mode, vm, channel);
        if (!panel->GetSBMode(otherMode, otherVM, otherChannel)) {
            return comparison.Refuse(flags, kComparePrefix, " - SBModes Differ");
        }
        // VM and channel are compared in every mode, Noop included.
        if (mode != otherMode || vm != otherVM || channel != otherChannel) {
            return comparison.Refuse(flags, kComparePrefix, " - SBMode Settings Differ");
        }
    }
    // From here on a difference does not end the comparison: all the checks run, each with its own
    // grade, and Finish gives the result.
    comparison.Warn(GetQvNetID() == panel->GetQvNetID(), CompareGrade_Fundamental,
                    " - QvNetIDs Differ");
    comparison.Warn(GetSerialNumber() == panel->GetSerialNumber(), CompareGrade_Functional,
                    " - SerialNumbers Differ");
    comparison.Warn(HasPassword() == panel->HasPassword(), CompareGrade_Functional,
                    " - Passwords Not Supported on Both Controllers");
    comparison.Warn(GetPasswordDigits() == panel->GetPasswordDigits(), CompareGrade_Functional,
                    " - Passwords Differ");
    // The one check below the single-bus block made with Fail and not Warn: panels of different
    // kinds may share the class but not the key layout.
    comparison.Fail(GetRootNodeType() == panel->GetRootNodeType(), CompareGrade_Virtual,
                    " - Incompatible Note Types", " and ");
    return comparison.Finish(flags);
}

}  // namespace qv
