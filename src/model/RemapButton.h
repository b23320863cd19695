#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/Enumerations.h"

namespace qv {

class ExceptionAccumulator;

// The record that the key-mapping requests exchange for one key.
struct KeyMapping {
    ZoCoreKeyClass keyClass = ZoCoreKeyClass_Source;
    std::uint16_t vm = 0;
    std::uint16_t channel = 0;  // from 1
    // The local preset of a LocalPreset key, the global preset of a
    // GlobalPreset key, otherwise 0.
    std::uint16_t preset = 0;
    // 0 when built from a key; the device's reply may fill it.
    std::uint16_t extra = 0;

    bool operator==(const KeyMapping&) const = default;
};

// What one key of a key panel does: the classes of action the key may take,
// the one it has now, and the values that action needs (a channel, a virtual
// matrix, a global or local preset number). A fixed key is held to one class.
//
// Setters refuse values out of range (false, nothing changed) and clear the
// values the new one excludes:
//   SetChannel (1-0xFFFF): the command string; when remappable, the presets.
//   SetGlobalPreset (1-64): the local preset, the VM and the command string;
//     when remappable, the channel.
//   SetLocalPreset (1-0xFFFF): the global preset and the command string; when
//     remappable, the channel (the VM stays: a local preset belongs to a VM).
//   SetCommandString: the presets and the VM; when remappable, the channel.
//   SetVM: nothing; any value is taken.
class RemapButton {
public:
    static constexpr std::int32_t kNoVM = 0xFFFF;
    static constexpr std::int32_t kHighestChannel = 0xFFFF;
    static constexpr std::int32_t kHighestGlobalPreset = 64;
    static constexpr std::int32_t kHighestLocalPreset = 0xFFFF;

    // The key starts remappable with the first allowed class, no channel, no
    // VM, no presets and no command string. The key number counts from 0; the
    // legacy key code is the key's code in the legacy index requests. An empty
    // list of classes raises QvCodingError.
    RemapButton(ZoCoreKeyClass keyClass, std::uint16_t keyNumber, std::uint16_t legacyKeyCode = 0);
    RemapButton(std::vector<ZoCoreKeyClass> allowedClasses, std::uint16_t keyNumber,
                std::uint16_t legacyKeyCode = 0);
    RemapButton(const RemapButton& other) = default;
    // Copies everything but the legacy key code, which belongs to the position
    // of the key on its panel.
    RemapButton& operator=(const RemapButton& other);
    virtual ~RemapButton() = default;

    // Equal bindings: channel, class position, presets, command string, allowed
    // classes (in order), VM, key number and remappable flag. The legacy key
    // code and the fixed class are not compared.
    bool operator==(const RemapButton& other) const;

    ZoCoreKeyClass GetKeyClass() const { return allowed_[position_]; }
    // Selects an allowed class and clears channel, VM, presets and command
    // string; true at once when the class is current. Refused for a fixed key,
    // a key with one allowed class and a class that is not allowed, except
    // that a LocalPreset or GlobalPreset class that is not allowed appends
    // Macro to the allowed classes and selects the first Macro.
    bool SetKeyClass(ZoCoreKeyClass keyClass);
    std::vector<ZoCoreKeyClass> GetAllowedKeyClasses() const { return allowed_; }

    std::uint16_t GetKeyNumber() const { return keyNumber_; }
    std::uint16_t GetLegacyKeyCode() const { return legacyKeyCode_; }
    std::int32_t GetChannel() const { return channel_; }
    bool SetChannel(std::int32_t channel);
    std::int32_t GetVM() const { return vm_; }
    bool SetVM(std::int32_t vm);
    std::int32_t GetGlobalPreset() const { return globalPreset_; }
    bool SetGlobalPreset(std::int32_t preset);
    std::int32_t GetLocalPreset() const { return localPreset_; }
    bool SetLocalPreset(std::int32_t preset);
    // A command of the legacy text protocol; kept, copied and compared only.
    const std::string& GetCommandString() const { return commandString_; }
    bool SetCommandString(const std::string& command);

    // remappable true frees the key. remappable false holds the key to the
    // fixed class: refused (false, the key left remappable) when the class
    // cannot be selected.
    bool SetRemappable(bool remappable, ZoCoreKeyClass fixedClass);
    bool IsRemappable() const { return remappable_; }
    // As IsRemappable; for a fixed key also gives its fixed class.
    bool IsRemappable(ZoCoreKeyClass& fixedClass) const;

    // Whether the key is usable: its values fit the current class and
    // configuring it sends nothing undefined. Every key needs an empty command
    // string and a VM of 0 to 0xFFFF (0xFFFF: none). By class:
    //   Source, Destination: a channel; a remappable key no presets.
    //   VirtualMatrix: a VM, no channel, no presets.
    //   LocalPreset: a local preset with its VM, no global preset; a
    //     remappable key no channel.
    //   GlobalPreset: a global preset, no local preset; a remappable key no
    //     channel.
    //   Noop: no channel, no presets (any VM).
    //   Macro: no presets, or one preset as LocalPreset or GlobalPreset wants
    //     it; a remappable key no channel.
    //   SourceIndex, DestinationIndex: a channel and no VM; a remappable key
    //     no presets.
    //   LocalPresetIndex, BCSCommandString: never.
    bool IsValid() const;
    KeyMapping ToKeyMapping() const;

    // Device operations on the key of the panel at the QvNet ID; the device
    // layer does the work (NodeDeviceOperations).
    bool Configure(ExceptionAccumulator& errors, std::uint32_t qvNetId);
    bool Discover(ExceptionAccumulator& errors, std::uint32_t qvNetId);

private:
    void ClearPresets() {
        globalPreset_ = 0;
        localPreset_ = 0;
    }

    std::vector<ZoCoreKeyClass> allowed_;
    std::int32_t position_ = 0;
    std::string commandString_;
    std::int32_t channel_ = 0;
    std::int32_t vm_ = kNoVM;
    std::int32_t globalPreset_ = 0;
    std::int32_t localPreset_ = 0;
    std::uint16_t keyNumber_;
    std::uint16_t legacyKeyCode_;
    bool remappable_ = true;
    ZoCoreKeyClass fixedClass_ = ZoCoreKeyClass_Noop;
};

}  // namespace qv
