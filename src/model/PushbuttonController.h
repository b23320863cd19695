#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/AbstractController.h"
#include "model/RemapButton.h"
#include "model/ZoMonitor.h"

namespace qv {

// A key panel: a controller whose keys (push buttons) each select a source or
// destination channel, a virtual matrix, a preset, a macro or an index
// function. It covers the LM-15 panels of 40, 32 and 16 keys (kinds 24-26),
// the LM-32 panel (28) and the 8x4, 8x8 and 12x8 JW controllers (29-31); the
// kind decides key count, default key map, product type and names. Every kind
// has a password, which starts as the default controller password.
//
// Only the LM-32 has a single-bus mode: a key of class Noop, Source or
// Destination (number 0xFFFF) whose VM and channel are the monitored ones; a
// new panel starts in Noop. The other kinds stay in Noop.
//
// Key indices are positions in the key list, from 0.
class PushbuttonController : public AbstractController, public ZoMonitor {
public:
    static constexpr const char* kUnknownSerialNumber = "xxx-xxx";
    static constexpr std::uint16_t kSingleBusKeyNumber = 0xFFFF;
    static constexpr std::int32_t kHighestSingleBusVM = 0xFFFE;
    static constexpr std::int32_t kHighestSingleBusChannel = 0xFFFF;

    // A panel of the kind with its default key map, counted as a new key
    // panel. A name or abbreviation given as exactly "None" becomes the kind's
    // default text followed by the new count of key panels. Another kind
    // raises QvCodingError and nothing is created or counted.
    PushbuttonController(ZoCoreRootNode kind, std::uint32_t qvNetId, const std::string& name,
                         const std::string& abbreviation);

    // --- ConfigNode ----------------------------------------------------------
    // A PushbuttonReport (bindable part, single-bus mode as a monitor entry,
    // password, keys) to Reporter::ReportPushbuttonController.
    void Accept(Reporter& reporter) override;
    // A full copy (kind, QvNet ID 0, names, serial number, password, product
    // type, keys, single-bus mode) without bindings; not counted as a new
    // key panel.
    std::unique_ptr<ConfigNode> Clone() const override;
    // Scores out of 35 (node type 10; QvNet ID, serial number, password
    // support, password digits and kind 5 each). Another kind of node, and on
    // an LM-32 a single-bus mode that differs, score 0.
    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override;
    // Single-bus mode, keys, name and (LM-15) cache clear; the device layer
    // does the work.
    bool Configure(ExceptionAccumulator& errors, QvProgress& progress) override;
    // Single-bus mode and keys; the password is not read back.
    bool Discover(ExceptionAccumulator& errors, QvProgress& progress) override;

    // --- RootNode ------------------------------------------------------------
    std::string GetTypeName() const override;
    std::int32_t GetInstanceCount() const override { return GetPushbuttonCount(); }

    // --- Capabilities --------------------------------------------------------
    // The single-bus mode can be read and is Source.
    bool CanSetMonitorDestination() const override;
    // Every kind but the LM-15 panels takes a downloaded key map.
    bool SupportsReprogrammableKeys() const override { return !IsLM15(); }
    // The LM-15 panels end a configuration with a cache clear instead.
    bool NeedsCacheClear() const override { return IsLM15(); }
    bool SupportsSBMode() const { return IsLM32(); }
    bool IsLM15() const;
    bool IsLM32() const;
    bool IsJWController() const;

    // --- Password ------------------------------------------------------------
    bool ConfigurePassword(ExceptionAccumulator& errors, QvProgress& progress) override;
    // Supported and every digit 0 to 7.
    bool HasValidPassword() const override { return HasPassword() && PasswordDigitsValid(); }

    // --- ZoMonitor: the single-bus mode --------------------------------------
    // SetSBMode(Source, vm, destination).
    bool SetMonitorDestination(std::int32_t destination, std::int32_t vm) override;
    // The single-bus VM in Source or Destination mode, else 0xFFFF.
    std::int32_t GetTargetVM() const override;
    // The single-bus channel in Source mode, else 0.
    std::int32_t GetTargetDestination() const override;

    // Refused (false, nothing changed) on a panel without single-bus mode, for
    // a mode other than Noop, Source and Destination, a VM outside 0 to 0xFFFE
    // or a channel outside 1 to 0xFFFF (in every mode). Noop stores no VM and
    // no channel.
    bool SetSBMode(ZoCoreKeyClass mode, std::int32_t vm, std::int32_t channel);
    // SetSBMode(Destination, vm, channel).
    bool SetMonitorInput(std::int32_t channel, std::int32_t vm);
    // False (outputs untouched) on a panel without single-bus mode.
    bool GetSBMode(ZoCoreKeyClass& mode, std::int32_t& vm, std::int32_t& channel) const;
    // The single-bus mode's device operations; the device layer does the work.
    bool ConfigureMonitorDestination(ExceptionAccumulator& errors, QvProgress& progress);
    bool DiscoverMonitorDestination(ExceptionAccumulator& errors, QvProgress& progress);

    // --- Keys ----------------------------------------------------------------
    std::int32_t GetButtonCount() const { return static_cast<std::int32_t>(keys_.size()); }
    bool IsValidButtonIndex(std::int32_t index) const;
    // The key at the index; null for an index outside the key list (key
    // numbers come from configuration files and device answers).
    RemapButton* GetButton(std::int32_t index);
    const RemapButton* GetButton(std::int32_t index) const;
    // Class, then value, then VM (SetKeyValue, SetKeyVM); true when all three
    // are taken. A step that fails leaves the earlier ones done. False for an
    // invalid index.
    bool SetButton(std::int32_t index, ZoCoreKeyClass keyClass, std::int32_t value,
                   std::int32_t vm);
    bool SetButtonClass(std::int32_t index, ZoCoreKeyClass keyClass);
    bool SetButtonValue(std::int32_t index, std::int32_t value);
    std::int32_t CountButtonsOfClass(ZoCoreKeyClass keyClass) const;
    std::vector<RemapButton> GetButtons() const { return keys_; }
    // Copies of the keys of the class, in key order.
    std::vector<RemapButton> GetButtonsOfClass(ZoCoreKeyClass keyClass) const;
    // The whole key map's device operations; the device layer does the work.
    bool ConfigureAllButtons(ExceptionAccumulator& errors, QvProgress& progress);
    bool DiscoverAllButtons(ExceptionAccumulator& errors, QvProgress& progress);

    // The key's main value by its class: the channel (Source, Destination,
    // SourceIndex, DestinationIndex), the VM (VirtualMatrix), the local
    // preset (LocalPreset, LocalPresetIndex), the global preset (GlobalPreset);
    // Noop takes nothing and answers true. Answers what the key's setter
    // answered; Macro, BCSCommandString and other classes are refused.
    static bool SetKeyValue(RemapButton& key, std::int32_t value);
    // The key's VM by its class: Source, Destination and LocalPreset keys take
    // it; VirtualMatrix, GlobalPreset, Noop and the index classes take nothing
    // and answer true; Macro, BCSCommandString and other classes are refused.
    static bool SetKeyVM(RemapButton& key, std::int32_t vm);

    static std::int32_t GetPushbuttonCount();
    // Tests only: the key-panel count starts again from 0.
    static void ResetPushbuttonCountForTesting();

private:
    // The copy of Clone.
    PushbuttonController(const PushbuttonController& other);

    // The single-bus mode as a monitor entry of the report (none in Noop).
    void AddSBModeToReport(BindableReport& report) const;
    void BuildDefaultKeyMap(ZoCoreRootNode kind);

    std::vector<RemapButton> keys_;
    RemapButton singleBus_;
};

}  // namespace qv
