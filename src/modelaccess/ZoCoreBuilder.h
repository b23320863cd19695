#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modelaccess/AbstractZoCoreBuilder.h"
#include "modelaccess/BindableNodeBuilder.h"
#include "modelaccess/BuildErrors.h"
#include "modelaccess/MetaVMBuilder.h"
#include "modelaccess/ReadNames.h"
#include "modelaccess/VMBuilder.h"

namespace qv {

class BindTarget;
class BuiltNodeList;
class BuiltVMParticipation;
class Enclosure;
class ExceptionAccumulator;
class ZoSignal;

// What the core builder has under construction.
enum CoreBuilderState : std::int32_t {
    CoreBuilderState_Bindable = 0,       // an enclosure, controller or accessory
    CoreBuilderState_VirtualMatrix = 1,  // a VM
    CoreBuilderState_Signal = 3,         // the last statement defined a signal
    CoreBuilderState_MetaVM = 4,         // a meta VM
    CoreBuilderState_Idle = 5,           // nothing
};

// Turns a stream of builder statements (a configuration file's, through the
// parser, or a discovery's) into model nodes. It hands each statement to one
// of three sub-builders (devices, VMs, meta VMs) whatever its state, each of
// which reports a statement that does not fit the node it holds; it resolves
// references by QvNet ID or name against the node list, and appends every
// finished node to the list.
//
// Everything that goes wrong is a build error (class 9, rating error) or a
// warning in the build's accumulator, and the build goes on, until a site
// that tests the limit finds 100 errors of rating error there: it throws
// BuildLimitError, which ends the build.
//
// One builder serves one build, on one thread. Signals defined or generated
// in a build belong to the signal catalogue; the list only refers to them.
class ZoCoreBuilder final : public AbstractZoCoreBuilder {
public:
    // nodes and errors are borrowed. genericBoards: enclosures without an
    // IO-slot statement get the generic boards of their type.
    ZoCoreBuilder(BuiltNodeList& nodes, ExceptionAccumulator& errors, bool genericBoards);
    ~ZoCoreBuilder() override;

    CoreBuilderState GetState() const { return state_; }
    // Every VM finished from now on is also recorded there (borrowed; null
    // for none).
    void RecordVMParticipation(BuiltVMParticipation* record) { vmParticipation_ = record; }

    // --- ZCFBuilder -------------------------------------------------------------------
    void Declare(ZoCoreRootNode kind, std::uint32_t address, std::string_view name,
                 ZCFText description) override;
    void SetPassword(std::uint16_t index, ZCFNumbers digits, std::int32_t reserved) override;
    void SetInputSlotSize(std::uint16_t size) override;
    void SetOutputSlotSize(std::uint16_t size) override;
    void AddBinding(std::uint32_t target) override;
    void BeginSerialPort(std::uint8_t port) override;
    void SetBaud(std::uint32_t baud) override;
    void SetControlClass(std::uint16_t controlClass) override;
    void SetSerialMode(ZoCoreSerialMode mode) override;
    void SetFlowControl(ZoCoreSerialFlow flow) override;
    void SetSerialFlag(std::uint8_t flag) override;
    void ClearSerialFlag(std::uint8_t flag) override;
    void BeginSizedTopology(ZCFTopologyKind kind, std::uint16_t a, std::uint16_t b, std::uint16_t c,
                            std::uint16_t d, std::uint16_t e) override;
    void BeginTopology(ZCFTopologyKind kind) override;
    void SetTopologyBase() override;
    void SetInternalTopology(std::uint16_t first, std::uint16_t second, std::uint8_t replicate,
                             std::uint8_t expandable) override;
    void AddFrontLink(std::uint16_t a, std::uint16_t b) override;
    void AddBackLink(std::uint16_t a, std::uint16_t b) override;
    void SetSerialNumber(std::string_view text) override;
    // A slot statement whose board the enclosure cannot take (an id the
    // hardware database does not hold for it, or 0) leaves its warning in
    // the accumulator and raises an unplaced ZCFParseError naming the
    // enclosure, which the parser places at the board id: the file is
    // refused.
    void SetIOSlot(std::uint16_t slot, std::uint16_t boardId) override;
    void SetCPUSlot(std::uint16_t slot, std::uint16_t boardId) override;
    void SetCenterSlot(std::uint16_t slot, std::uint16_t boardId) override;
    void MapKey(ZoCoreKeyClass kind, std::uint16_t key, std::uint16_t value) override;
    void SetMonitor(ConnectorDirection direction, std::uint16_t index, std::uint16_t vm,
                    std::uint16_t channel) override;
    void BindButtonMacro(std::uint16_t button, std::uint16_t macro) override;
    void BindButtonPreset(std::uint16_t button, std::uint16_t preset) override;
    void BindButtonVMPreset(std::uint16_t button, std::uint16_t vm, std::uint8_t modifier,
                            std::uint16_t preset) override;
    void BindButtonNop(std::uint16_t button) override;
    void BindButtonSwitch(ConnectorDirection direction, std::uint16_t button, std::uint16_t vm,
                          std::uint8_t modifier, std::uint16_t channel) override;
    void SetVMBinding(std::uint16_t vm, std::uint8_t modifier) override;
    void SetProductType(std::int32_t productType) override;
    void SetEnclosureProductType(std::int32_t productType) override;
    void SetDisplay(std::uint16_t value) override;
    void BeginChannel(ConnectorDirection direction, ZCFNumbers channels,
                      const ZCFText& name, const ZCFText& description) override;
    void EndChannel(ZCFNumbers vms) override;
    void BeginLocalPreset(std::uint16_t preset, ZCFText name, ZCFText description) override;
    void AddSwitch(std::uint16_t input, ZCFNumbers outputs) override;
    void AddDisconnectInput(ZCFNumbers inputs) override;
    void AddDisconnectOutput(ZCFNumbers outputs) override;
    void AddParticipant(std::uint16_t channel, std::uint32_t enclosure,
                        ConnectorDirection direction, ZCFNumbers connectors) override;
    void AddSubVM(std::uint16_t position, std::string_view vmName) override;
    void BeginPartition(std::uint8_t partition) override;
    void AddPartitionInputs(std::uint32_t node, std::uint16_t first, std::uint16_t last,
                            std::uint16_t offset, ZCFNumbers indices) override;
    void AddPartitionOutputs(std::uint32_t node, std::uint16_t first, std::uint16_t last,
                             std::uint16_t offset, ZCFNumbers indices) override;
    void SetFlag(std::int32_t flagBit) override;
    void SetFlagOnNodes(std::int32_t flagBit, ZCFAddresses nodes) override;
    void SetMasterPriority(std::uint32_t enclosure, std::uint8_t priority) override;
    void BeginMatrix(std::string_view name, const ZCFMatrixFlags& flags) override;
    // Hands the finished node over to the list (a VM's generated signals go
    // first, in front of every node, the last generated first); answers true.
    [[nodiscard]] bool End() override;
    void AddSignalSetOnNamedEnclosure(std::string_view signal, std::string_view enclosure,
                                      std::uint16_t matrix) override;
    void AddSignalSetOnEnclosure(std::string_view signal, std::uint32_t enclosure,
                                 std::uint16_t matrix) override;
    void AddSignalSet(std::string_view signal) override;
    void BeginAggregateSignal(std::string_view name, ZCFText description) override;
    void AddAggregateComponent(std::string_view component) override;
    void DefineSignal(ConnectorSignalType type, std::string_view name,
                      ZCFText description) override;

    // --- AbstractZoCoreBuilder ---------------------------------------------------------
    // The enclosure's slot size; 16, with a build error, for an address that
    // names no enclosure.
    std::uint16_t GetInputSlotSize(std::uint32_t enclosure) override;
    std::uint16_t GetOutputSlotSize(std::uint32_t enclosure) override;
    // The channel block's direction while a VM is under construction, none
    // otherwise.
    ConnectorDirection GetCurrentDirection() override;
    const std::vector<std::uint16_t>& GetCurrentChannelNumbers() override;

    // --- What the discovery walk adds around a declaration -------------------------------
    // Before the declaration of a Saberin or a Torvane RTV: its model variant.
    void SetDeclaredVariant(std::uint16_t code);
    // After the declaration: the device's version text (an empty text changes
    // nothing).
    void SetDeclaredVersion(std::string_view text);
    // After the declaration of a single-bus controller in preset mode.
    void SetDiscoveredPresetMode(bool on, std::int32_t number);
    // The accumulator the builder reports into (the walk adds its request
    // failures there).
    ExceptionAccumulator& GetAccumulator() const { return errors_.Accumulator(); }

    // --- Lookups over the node list, first match in list order ----------------------------
    // The enclosure or VM with the QvNet ID (a VM: 0x80000000 plus its number).
    BindTarget* FindBindTarget(std::uint32_t id) const;
    ZoSignal* FindSignal(std::string_view name) const;

    const BindableNodeBuilder& GetBindableNodeBuilder() const { return bindable_; }
    const VMBuilder& GetVMBuilder() const { return vm_; }
    const MetaVMBuilder& GetMetaVMBuilder() const { return metaVM_; }

private:
    // The enclosure under construction; null for another node.
    const Enclosure* SlotEnclosure() const;
    // Refuses a slot statement (IO or CPU board) whose non-zero board the
    // enclosure under construction left out of its empty slot.
    void RefuseBoardLeftOut(ConfigNodeType nodeType, std::uint16_t slot,
                            std::uint16_t boardId) const;
    // A build error for a finished enclosure whose name a listed enclosure
    // has already; nothing for any other node.
    void ReportNameTaken(const ConfigNode* node);
    std::uint16_t SlotSize(std::uint32_t enclosure, bool input);
    // nodes_.FindEnclosure for the lines of a participant statement,
    // remembering the last two found: the slot sizes and every channel of a
    // line ask for the same enclosure, the lines of a channel take turns on
    // a few, and the list never changes what an address it has found names
    // (the first node of an address keeps it). Forgotten at every
    // declaration and end, so that it never outlives the node under
    // construction.
    Enclosure* FindLineEnclosure(std::uint32_t enclosure);
    void SignalSetError(const std::string& what);
    // A signal-set entry naming an enclosure; enclosureText identifies it in
    // the error when it was not found.
    void AddSignalOnEnclosure(std::string_view signal, Enclosure* enclosure,
                              const std::string& enclosureText, std::uint16_t matrix);

    BuiltNodeList& nodes_;
    BuildErrors errors_;
    // The rule of a name's length for every name and description given.
    ReadNames names_{errors_};
    // The VM under construction: its name (for messages) and its count in
    // the build, which keeps the scopes of its channels' and presets' names.
    std::string vmName_;
    std::uint32_t vmCount_ = 0;
    CoreBuilderState state_ = CoreBuilderState_Idle;
    BindableNodeBuilder bindable_;
    VMBuilder vm_;
    MetaVMBuilder metaVM_;
    bool signalsCreated_ = false;
    struct LineEnclosure {
        std::uint32_t id = 0;
        Enclosure* enclosure = nullptr;
    };
    std::array<LineEnclosure, 2> lineEnclosures_{};
    BuiltVMParticipation* vmParticipation_ = nullptr;
};

}  // namespace qv
