/*
 * Keeps what one panel key does as a class chosen from a list, plus the values that class uses,
 * and turns it into the record for the device. Changing the class wipes the values, so a caller
 * selects the class first and then sets channel, VM or preset. The setters do not check a value
 * against the class; IsValid judges the whole combination. The remappable flag runs through all of
 * this: a fixed key refuses a new class, but keeps its channel beside a preset.
 */
#include "model/RemapButton.h"

#include <algorithm>
#include <utility>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "model/NodeDeviceOperations.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::RemapButton;

// Zero is out of range because it stands for no channel or no preset, so a setter cannot clear its
// own value by passing 0.
bool InRange(std::int32_t value, std::int32_t highest) { return value >= 1 && value <= highest; }

}  // namespace

RemapButton::RemapButton(ZoCoreKeyClass keyClass, std::uint16_t keyNumber,
                         std::uint16_t legacyKeyCode)
    : RemapButton(std::vector<ZoCoreKeyClass>{keyClass}, keyNumber, legacyKeyCode) {}

RemapButton::RemapButton(std::vector<ZoCoreKeyClass> allowedClasses, std::uint16_t keyNumber,
                         std::uint16_t legacyKeyCode)
    : allowed_(std::move(allowedClasses)), keyNumber_(keyNumber), legacyKeyCode_(legacyKeyCode) {
    // GetKeyClass indexes the list without a check and position_ starts at 0, so at least one
    // class must exist.
    if (allowed_.empty()) throw QvCodingError(QV_LOC(kFile));
}

RemapButton& RemapButton::operator=(const RemapButton& other) {
    if (this == &other) return *this;
    allowed_ = other.allowed_;
    position_ = other.position_;
    commandString_ = other.commandString_;
    channel_ = other.channel_;
    vm_ = other.vm_;
    globalPreset_ = other.globalPreset_;
    localPreset_ = other.localPreset_;
    keyNumber_ = other.keyNumber_;
    remappable_ = other.remappable_;
    fixedClass_ = other.fixedClass_;
    return *this;
}

bool RemapButton::operator==(const RemapButton& other) const {
    return channel_ == other.channel_ && position_ == other.position_ &&
           globalPreset_ == other.globalPreset_ && localPreset_ == other.localPreset_ &&
           commandString_ == other.commandString_ && allowed_ == other.allowed_ &&
           vm_ == other.vm_ && keyNumber_ == other.keyNumber_ && remappable_ == other.remappable_;
}

bool RemapButton::SetKeyClass(ZoCoreKeyClass keyClass) {
    // The values survive in this case, so selecting the current class does not reset the key.
    if (keyClass == GetKeyClass()) return true;
    // Comes before the preset exception below, so a key with one allowed class refuses presets
    // too.
    if (!remappable_ || allowed_.size() == 1) return false;
    auto found = std::find(allowed_.begin(), allowed_.end(), keyClass);
    if (found == allowed_.end()) {
        if (keyClass != ZoCoreKeyClass_LocalPreset && keyClass != ZoCoreKeyClass_GlobalPreset) {
            return false;
        }
        // Presets outside the allowed classes are taken as a macro.
        allowed_.push_back(ZoCoreKeyClass_Macro);
        // The append may have moved the elements, so the search is repeated. A key allowing Source
        // and Destination that is asked for GlobalPreset ends at position 2; the call returns
        // true, yet GetKeyClass then gives Macro.
        found = std::find(allowed_.begin(), allowed_.end(), ZoCoreKeyClass_Macro);
    }
    position_ = static_cast<std::int32_t>(found - allowed_.begin());
    channel_ = 0;
    vm_ = kNoVM;
    commandString_.clear();
    ClearPresets();
    return true;
}

bool RemapButton::SetChannel(std::int32_t channel) {
    if (!InRange(channel, kHighestChannel)) return false;
    channel_ = channel;
    commandString_.clear();
    // A fixed key keeps its presets, which IsValid accepts beside the channel of a fixed Source or
    // Destination key.
    if (remappable_) ClearPresets();
    return true;
}

bool RemapButton::SetVM(std::int32_t vm) {
    vm_ = vm;
    return true;
}

bool RemapButton::SetGlobalPreset(std::int32_t preset) {
    if (!InRange(preset, kHighestGlobalPreset)) return false;
    globalPreset_ = preset;
    localPreset_ = 0;
    vm_ = kNoVM;
    commandString_.clear();
    if (remappable_) channel_ = 0;
    return true;
}

bool RemapButton::SetLocalPreset(std::int32_t preset) {
    if (!InRange(preset, kHighestLocalPreset)) return false;
    localPreset_ = preset;
    // The VM is left alone, so SetVM may come before or after this call. After a global preset the
    // VM is gone and must be set again.
    globalPreset_ = 0;
    commandString_.clear();
    if (remappable_) channel_ = 0;
    return true;
}

bool RemapButton::SetCommandString(const std::string& command) {
    // An empty string clears the presets and the VM just as a real command does.
    commandString_ = command;
    ClearPresets();
    vm_ = kNoVM;
    if (remappable_) channel_ = 0;
    return true;
}

bool RemapButton::SetRemappable(bool remappable, ZoCoreKeyClass fixedClass) {
    if (remappable) {
        remappable_ = true;
        return true;
    }
    fixedClass_ = fixedClass;
    remappable_ = true;  // so that the class may change
    if (!SetKeyClass(fixedClass)) return false;
    remappable_ = false;
    return true;
}

bool RemapButton::IsRemappable(ZoCoreKeyClass& fixedClass) const {
    // The argument stays untouched for a remappable key, so callers must look at the return value
    // first.
    if (!remappable_) fixedClass = fixedClass_;
    return remappable_;
}

bool RemapButton::IsValid() const {
    // Keys that would send something undefined: a command string (never
    // sent), a VM that the 16-bit requests cannot carry.
    if (!commandString_.empty() || vm_ < 0 || vm_ > kNoVM) return false;
    const bool noPresets = globalPreset_ == 0 && localPreset_ == 0;
    // A local preset without a VM satisfies none of these three flags, so LocalPreset and Macro
    // keys both fail with it. A global preset is accepted whatever the VM is.
    const bool onlyLocal = globalPreset_ == 0 && localPreset_ != 0 && vm_ != kNoVM;
    const bool onlyGlobal = globalPreset_ != 0 && localPreset_ == 0;
    // A fixed key keeps the channel of its panel position beside its preset.
    const bool noChannel = !remappable_ || channel_ == 0;
    switch (GetKeyClass()) {
        case ZoCoreKeyClass_Source:
        case ZoCoreKeyClass_Destination:
            // With channel 12 and local preset 3, the key is valid when fixed and invalid when
            // remappable.
            return channel_ != 0 && (!remappable_ || noPresets);
        case ZoCoreKeyClass_VirtualMatrix:
            return channel_ == 0 && vm_ != kNoVM && noPresets;
        case ZoCoreKeyClass_LocalPreset:
            return noChannel && onlyLocal;
        case ZoCoreKeyClass_GlobalPreset:
            return noChannel && onlyGlobal;
        case ZoCoreKeyClass_Noop:
            return channel_ == 0 && noPresets;
        case ZoCoreKeyClass_Macro:
            // Carries one preset, or none: the panel keeps its own macro.
            return noChannel && (noPresets || onlyLocal || onlyGlobal);
        case ZoCoreKeyClass_SourceIndex:
        case ZoCoreKeyClass_DestinationIndex:
            return channel_ != 0 && vm_ == kNoVM && (!remappable_ || noPresets);
        default:  // LocalPresetIndex, BCSCommandString: no request carries them
            return false;
    }
}

bool RemapButton::Configure(ExceptionAccumulator& errors, std::uint32_t qvNetId) {
    return GetNodeDeviceOperations().ConfigureKey(*this, errors, qvNetId);
}

bool RemapButton::Discover(ExceptionAccumulator& errors, std::uint32_t qvNetId) {
    return GetNodeDeviceOperations().DiscoverKey(*this, errors, qvNetId);
}

KeyMapping RemapButton::ToKeyMapping() const {
    KeyMapping mapping;
    mapping.keyClass = GetKeyClass();
    // SetVM takes any value, and this cast would cut 0x10005 down to 5. IsValid refuses such a
    // key, so it has to be asked before the conversion.
    mapping.vm = static_cast<std::uint16_t>(vm_);
    mapping.channel = static_cast<std::uint16_t>(channel_);
    // The preset of a Macro key is not carried over: with a local preset of 7, mapping.preset
    // stays 0.
    if (mapping.keyClass == ZoCoreKeyClass_LocalPreset) {
        mapping.preset = static_cast<std::uint16_t>(localPreset_);
    } else if (mapping.keyClass == ZoCoreKeyClass_GlobalPreset) {
        mapping.preset = static_cast<std::uint16_t>(globalPreset_);
    }
    return mapping;
}

}  // namespace qv
