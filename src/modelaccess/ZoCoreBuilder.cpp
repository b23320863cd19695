/*
 * Builds model nodes from configuration statements, one node at a time. Declare chooses the part
 * builder for a device, a VM or a meta VM and records the choice in state_; later statements are
 * forwarded to the part they concern, and End takes the finished node, appends it to nodes_ and
 * returns to idle. References are resolved against nodes_, so a node of the file can be found only
 * after its own End. Names pass through names_ when declared and again when referred to, because
 * the kept name may differ from the written one. Most failed references become entries in errors_
 * and reading goes on.
 */
#include "modelaccess/ZoCoreBuilder.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/TextHelpers.h"
#include "hwdb/SignalCatalogue.h"
#include "model/BindTarget.h"
#include "model/Enclosure.h"
#include "model/MetaVM.h"
#include "model/Slot.h"
#include "model/TypedText.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/BuiltNodeList.h"
#include "modelaccess/EnclosureVMListValidation.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/ZCFParseError.h"

namespace qv {
namespace {

// Handed out by SlotSize when the enclosure is unknown, so that the caller still has a non-zero
// size to go on with.
constexpr std::uint16_t kDefaultSlotSize = 16;

bool IsBindableKind(ZoCoreRootNode kind) {
    // The test leans on the order of the enumerators: a kind inserted between Matrix and QRD12
    // becomes bindable without a change here, unless it is taken out by name like the one below.
    return (kind >= ZoCoreRootNode_Matrix && kind <= ZoCoreRootNode_QRD12) &&
           kind != ZoCoreRootNode_128Key_TqController;
}

// Makes an owned copy, since the view is good only during the call. Absent and empty text both
// come out as an empty string, so this suits only places where the difference does not matter.
std::string Text(ZCFText text) { return text ? std::string(*text) : std::string(); }

}  // namespace

// The part builders are given the same accumulator that this class reports to, so their findings
// and the ones raised here come together in one place. Only the bindable builder is told about
// generic boards.
ZoCoreBuilder::ZoCoreBuilder(BuiltNodeList& nodes, ExceptionAccumulator& errors, bool genericBoards)
    : nodes_(nodes),
      errors_(errors),
      bindable_(errors, genericBoards),
      vm_(errors),
      metaVM_(errors) {}

ZoCoreBuilder::~ZoCoreBuilder() = default;

// --- Lookups ------------------------------------------------------------------------------

BindTarget* ZoCoreBuilder::FindBindTarget(std::uint32_t id) const {
    // Devices and VMs are found through the same ids: EndChannel reaches a VM here by adding
    // VirtualMatrix::kQvNetIdBase to its number.
    return nodes_.FindBindTarget(id);
}

ZoSignal* ZoCoreBuilder::FindSignal(std::string_view name) const { return nodes_.FindSignal(name); }

// --- Declarations and their end ------------------------------------------------------------

void ZoCoreBuilder::Declare(ZoCoreRootNode kind, std::uint32_t address, std::string_view name,
                            ZCFText description) {
    // The cache holds plain pointers found for the lines of one block. Emptying it here and in End
    // keeps them from being carried into the next block.
    lineEnclosures_ = {};
    const bool bindable = IsBindableKind(kind);
    const bool vm = kind == ZoCoreRootNode_VirtualMatrix;
    const bool metaVM = kind == ZoCoreRootNode_MSRVM || kind == ZoCoreRootNode_LoopingVM;
    // A kind that no part builds changes neither state_ nor the names already taken. If the
    // builder was idle, the matching End then finds no node to finish.
    if (!bindable && !vm && !metaVM) return;
    // The file's nodes are named apart from one another: a file refers to
    // them by name.
    const char* what = vm       ? texts::kWhatVM
                       : metaVM ? texts::kWhatMetaVM
                       : kind >= ZoCoreRootNode_Matrix && kind <= ZoCoreRootNode_TorvaneRTV
                           ? texts::kWhatEnclosure
                           : texts::kWhatDevice;
    const std::string_view kept = names_.Name({ReadNames::kNodes}, what, name);
    // Passed as a callable, so the owner's name is copied into a string only if names_ asks for
    // it.
    const auto owner = [kept] { return std::string(kept); };
    // An absent description stays absent instead of turning into an empty one; the bindable and
    // meta VM parts receive that difference, while the VM part gets a plain string.
    const ZCFText keptText =
        description ? ZCFText(names_.Description(texts::kWhatDescription, owner, *description))
                    : ZCFText();
    if (bindable) {
        state_ = CoreBuilderState_Bindable;
        bindable_.Create(kind, address, kept, keptText);
    } else if (vm) {
        state_ = CoreBuilderState_VirtualMatrix;
        vmName_ = kept;
        // The count selects the scopes for channel and preset names, so raising it for each VM
        // lets two VMs use the same channel name. It must go up before the first channel or preset
        // of the new VM is read.
        ++vmCount_;
        // For a VM the address is its number, of which the cast keeps the low 16 bits.
        vm_.Declare(static_cast<std::uint16_t>(address), vmName_, Text(keptText));
    } else {
        state_ = CoreBuilderState_MetaVM;
        // The participation record is optional, hence the null test here and in End.
        if (vmParticipation_ != nullptr) vmParticipation_->NoteMetaVM();
        metaVM_.Declare(kind, static_cast<std::uint16_t>(address), kept, keptText);
    }
}

// Finishes whatever state_ says is under construction. The result is true on each path; findings
// about the node travel through errors_, not through the return value.
bool ZoCoreBuilder::End() {
    std::unique_ptr<ConfigNode> node;
    switch (state_) {
        case CoreBuilderState_Bindable:
            node = bindable_.Finish();
            // Has to run before the PushBack below: once the node is in the list, the search by
            // name could find the node itself and report it as its own double.
            ReportNameTaken(node.get());
            break;
        case CoreBuilderState_VirtualMatrix: {
            std::unique_ptr<VirtualMatrix> vm = vm_.Finish();
            // Done while the pointer still has its VirtualMatrix type; the move on the next line
            // leaves vm empty.
            if (vm && vmParticipation_ != nullptr) vmParticipation_->Add(*vm);
            node = std::move(vm);
            // Set by AddParticipant when building a participant made signals. It is cleared here
            // so that the next VM does not ask for signals it never made.
            if (signalsCreated_) {
                signalsCreated_ = false;
                // In front of the list, in the order they were made: the
                // order the VM holds them in, which a save writes and a file
                // read back makes again.
                const std::vector<ZoSignal*> generated =
                    vm_.HandOverGeneratedSignals(SignalCatalogue::Instance());
                // Pushing to the front reverses the order, so the walk runs backwards: for A, B, C
                // it pushes C, then B, then A, and the list begins A, B, C.
                for (auto it = generated.rbegin(); it != generated.rend(); ++it) {
                    nodes_.PushFrontSignal(**it);
                }
            }
            break;
        }
        case CoreBuilderState_MetaVM:
            node = metaVM_.Finish();
            break;
        default:
            break;
    }
    // Ownership passes to the list. In the idle and signal states no part was asked for a node,
    // and the pointer handed over is null.
    nodes_.PushBack(std::move(node));
    state_ = CoreBuilderState_Idle;
    lineEnclosures_ = {};
    return true;
}

// VM statements name their enclosures: a second enclosure of a name would
// take the first one's place in them.
void ZoCoreBuilder::ReportNameTaken(const ConfigNode* node) {
    // dynamic_cast on a null pointer gives null, so a node that was not produced and a node that
    // is no enclosure both leave at the next line.
    const auto* enclosure = dynamic_cast<const Enclosure*>(node);
    if (enclosure == nullptr) return;
    const Enclosure* first = nodes_.FindEnclosure(enclosure->GetName());
    if (first == nullptr) return;
    errors_.AddError(fmt::format(fmt::runtime(texts::kEnclosureNameTaken), enclosure->GetName(),
                                 HexIdString(first->GetQvNetID()),
                                 HexIdString(enclosure->GetQvNetID())));
    // Each AddError in this class is followed by a CheckLimit. Keep the pair in this order, so
    // that the check sees the entry just added.
    errors_.CheckLimit(texts::kTooManyErrors);
}

// --- Device statements ------------------------------------------------------------------------

void ZoCoreBuilder::SetPassword(std::uint16_t /*index*/, ZCFNumbers digits,
                                std::int32_t /*reserved*/) {
    bindable_.SetPassword(digits);
}

void ZoCoreBuilder::SetInputSlotSize(std::uint16_t size) { bindable_.SetInputSlotSize(size); }

void ZoCoreBuilder::SetOutputSlotSize(std::uint16_t size) { bindable_.SetOutputSlotSize(size); }

void ZoCoreBuilder::AddBinding(std::uint32_t target) {
    // The target has to be in nodes_ already: a binding to a device declared further down the file
    // takes the error path below.
    if (BindTarget* found = FindBindTarget(target)) {
        bindable_.Bind(*found);
        return;
    }
    errors_.AddError(fmt::format(fmt::runtime(texts::kInvalidBindAddress), HexIdString(target)));
    errors_.CheckLimit(texts::kTooManyErrorsNoStop);
}

void ZoCoreBuilder::BeginSerialPort(std::uint8_t port) { bindable_.BeginSerialPort(port); }

void ZoCoreBuilder::SetBaud(std::uint32_t baud) { bindable_.SetBaud(baud); }

void ZoCoreBuilder::SetControlClass(std::uint16_t controlClass) {
    bindable_.SetControlClass(controlClass);
}

void ZoCoreBuilder::SetSerialMode(ZoCoreSerialMode mode) { bindable_.SetSerialMode(mode); }

void ZoCoreBuilder::SetFlowControl(ZoCoreSerialFlow flow) { bindable_.SetFlowControl(flow); }

void ZoCoreBuilder::SetSerialFlag(std::uint8_t flag) { bindable_.SetSerialFlag(flag); }

void ZoCoreBuilder::ClearSerialFlag(std::uint8_t flag) { bindable_.ClearSerialFlag(flag); }

void ZoCoreBuilder::BeginSizedTopology(ZCFTopologyKind /*kind*/, std::uint16_t /*a*/,
                                       std::uint16_t /*b*/, std::uint16_t /*c*/,
                                       std::uint16_t /*d*/, std::uint16_t /*e*/) {}

void ZoCoreBuilder::BeginTopology(ZCFTopologyKind /*kind*/) {}

void ZoCoreBuilder::SetTopologyBase() {}

void ZoCoreBuilder::SetInternalTopology(std::uint16_t first, std::uint16_t second,
                                        std::uint8_t replicate, std::uint8_t /*expandable*/) {
    // Only the two counts and the replication are passed on; the expandable mark goes no further
    // than this call.
    bindable_.SetInternalTopology(first, second, replicate);
}

void ZoCoreBuilder::AddFrontLink(std::uint16_t /*a*/, std::uint16_t /*b*/) {}

void ZoCoreBuilder::AddBackLink(std::uint16_t /*a*/, std::uint16_t /*b*/) {}

void ZoCoreBuilder::SetSerialNumber(std::string_view text) { bindable_.SetSerialNumber(text); }

void ZoCoreBuilder::SetIOSlot(std::uint16_t slot, std::uint16_t boardId) {
    // The board is set first and the slot inspected afterwards, because the check judges by the
    // outcome: whether the slot is still empty although a board was asked for.
    bindable_.SetIOSlot(slot, boardId);
    RefuseBoardLeftOut(ConfigNodeType_IOBoard, slot, boardId);
}

void ZoCoreBuilder::SetCPUSlot(std::uint16_t slot, std::uint16_t boardId) {
    bindable_.SetCPUSlot(slot, boardId);
    RefuseBoardLeftOut(ConfigNodeType_CPUBoard, slot, boardId);
}

// Throws when the slot just set is still empty. It stays quiet for board 0, outside a device block
// and for slot numbers the enclosure does not have, since held remains null for those.
void ZoCoreBuilder::RefuseBoardLeftOut(ConfigNodeType nodeType, std::uint16_t slot,
                                       std::uint16_t boardId) const {
    // Board 0 names no board: the slot stays empty, as it was asked to.
    if (boardId == 0) return;
    const Enclosure* enclosure = SlotEnclosure();
    if (enclosure == nullptr) return;
    const bool io = nodeType == ConfigNodeType_IOBoard;
    const AbstractSlot* held = nullptr;
    // Slots count from 1 and the last one is included: with 16 slots, 1 to 16 are looked up, while
    // 0 and 17 leave held null.
    if (io && slot >= 1 && slot <= enclosure->GetSlotCount()) held = enclosure->GetSlot(slot);
    if (!io && slot >= 1 && slot <= enclosure->GetCPUSlotCount()) held = enclosure->GetCPUSlot(slot);
    // What gets past this line ends in an exception, not in an errors_ entry. It is raised without
    // a place, as the symbol tables do, so the line and token can be added with At().
    if (held == nullptr || !held->IsEmpty()) return;
    // A board the database lacks leaves the slot empty: the connectors of the
    // later slots would take its numbers and the VMs' connectors land on
    // other boards. The statement is refused.
    throw ZCFParseError(fmt::format(
        fmt::runtime(io ? texts::kUnknownIOBoard : texts::kUnknownCPUBoard), enclosure->GetName()));
}

const Enclosure* ZoCoreBuilder::SlotEnclosure() const {
    // The state test matters because the bindable builder is a member that outlives each block;
    // outside a device block its enclosure must not be consulted.
    return state_ == CoreBuilderState_Bindable ? bindable_.GetEnclosure() : nullptr;
}

void ZoCoreBuilder::SetCenterSlot(std::uint16_t /*slot*/, std::uint16_t /*boardId*/) {}

void ZoCoreBuilder::MapKey(ZoCoreKeyClass kind, std::uint16_t key, std::uint16_t value) {
    bindable_.MapKey(kind, key, value);
}

void ZoCoreBuilder::SetMonitor(ConnectorDirection direction, std::uint16_t /*index*/,
                               std::uint16_t vm, std::uint16_t channel) {
    bindable_.SetMonitor(direction, vm, channel);
}

void ZoCoreBuilder::BindButtonMacro(std::uint16_t button, std::uint16_t macro) {
    bindable_.BindButtonMacro(button, macro);
}

void ZoCoreBuilder::BindButtonPreset(std::uint16_t button, std::uint16_t preset) {
    bindable_.BindButtonPreset(button, preset);
}

void ZoCoreBuilder::BindButtonVMPreset(std::uint16_t button, std::uint16_t vm,
                                       std::uint8_t /*modifier*/, std::uint16_t preset) {
    // The modifier is not passed on, as in BindButtonSwitch and SetVMBinding: the bindable builder
    // gets the plain VM number.
    bindable_.BindButtonVMPreset(button, vm, preset);
}

void ZoCoreBuilder::BindButtonNop(std::uint16_t button) { bindable_.BindButtonNop(button); }

void ZoCoreBuilder::BindButtonSwitch(ConnectorDirection direction, std::uint16_t button,
                                     std::uint16_t vm, std::uint8_t /*modifier*/,
                                     std::uint16_t channel) {
    bindable_.BindButtonSwitch(direction, button, vm, channel);
}

void ZoCoreBuilder::SetVMBinding(std::uint16_t vm, std::uint8_t /*modifier*/) {
    bindable_.SetVMBinding(vm);
}

void ZoCoreBuilder::SetProductType(std::int32_t productType) {
    bindable_.SetProductType(productType);
}

void ZoCoreBuilder::SetEnclosureProductType(std::int32_t productType) {
    // Ends in the same setter as SetProductType, so the two statements do not differ for the node
    // being built.
    bindable_.SetProductType(productType);
}

void ZoCoreBuilder::SetDisplay(std::uint16_t value) { bindable_.SetDisplay(value); }

// --- VM statements -------------------------------------------------------------------------------

void ZoCoreBuilder::BeginChannel(ConnectorDirection direction, ZCFNumbers channels,
                                 const ZCFText& name, const ZCFText& description) {
    // The names of a VM's channels of one direction stay apart; several
    // channels of one statement take no name.
    std::string_view kept = name.value_or(std::string_view());
    // Absent and empty are treated alike from here on: both give an empty view, and both skip the
    // naming steps below.
    std::string_view label = description.value_or(std::string_view());
    // The first channel stands for the whole statement in messages: a list of 5, 6, 7 is reported
    // as 5. An empty list gives 0, which avoids reading the front of an empty span.
    const std::uint16_t number = channels.empty() ? 0 : channels.front();
    // Builds the channel's wording on demand, for names_ and for the two warnings. The direction
    // is a parameter because a two-way channel may need both the input and the output wording.
    const auto what = [this, number](ConnectorDirection way) {
        const char* text = way == ConnectorDirection_Input    ? texts::kWhatInput
                           : way == ConnectorDirection_Output ? texts::kWhatOutput
                                                              : texts::kWhatInputOutput;
        return fmt::format(fmt::runtime(texts::kWhatChannel), text, number, vmName_);
    };
    if (!kept.empty() && channels.size() == 1) {
        // Inputs and outputs have separate scopes within the VM, so input 1 and output 1 may both
        // be called "CAM" without either being changed.
        const ReadNames::Scope sources = ReadNames::VMScope(vmCount_, ReadNames::VMNames::Sources);
        const ReadNames::Scope destinations =
            ReadNames::VMScope(vmCount_, ReadNames::VMNames::Destinations);
        const auto named = [&] { return what(direction); };
        if (direction == ConnectorDirection_Input) {
            kept = names_.Name({sources}, named, kept);
        } else if (direction == ConnectorDirection_Output) {
            kept = names_.Name({destinations}, named, kept);
        } else {
            // A two-way channel stands on both sides, so its name has to be free among the sources
            // and among the destinations.
            kept = names_.Name({sources, destinations}, named, kept);
        }
    }
    if (!label.empty()) {
        label = names_.Description(
            [number] { return fmt::format(fmt::runtime(texts::kWhatChannelLabel), number); },
            [this] { return vmName_; }, label);
    }
    // A name that another channel of the VM and direction bears is settled
    // apart from it by the VM, and said.
    const VMBuilder::Renamed renamed = vm_.BeginChannel(direction, channels, kept, label);
    const VirtualMatrix* vm = vm_.GetVirtualMatrix();
    // Without a VM under construction there is no channel whose final name could be read back for
    // the warnings.
    if (vm == nullptr) return;
    // The two sides are settled independently, so one statement can give no warning, one or two.
    // The name finally used is read from the VM, since the VM chose it.
    if (renamed.source) {
        errors_.AddAlwaysReportedWarning(
            ChannelRenamedText(kept, what(ConnectorDirection_Input),
                               vm->GetChannelName(ChannelDirection::Source, number)));
    }
    if (renamed.destination) {
        errors_.AddAlwaysReportedWarning(
            ChannelRenamedText(kept, what(ConnectorDirection_Output),
                               vm->GetChannelName(ChannelDirection::Destination, number)));
    }
}

void ZoCoreBuilder::EndChannel(ZCFNumbers vms) {
    std::vector<VirtualMatrix*> found;
    for (const std::uint16_t number : vms) {
        // A VM number becomes a node id by adding the base, and the cast rejects a target that is
        // not a VM. Numbers that find nothing are left out without an error, so found can be
        // shorter than vms and positions in the two lists need not match.
        auto* vm =
            dynamic_cast<VirtualMatrix*>(FindBindTarget(VirtualMatrix::kQvNetIdBase + number));
        if (vm != nullptr) found.push_back(vm);
    }
    vm_.EndChannel(found);
}

void ZoCoreBuilder::BeginLocalPreset(std::uint16_t preset, ZCFText name, ZCFText description) {
    // A preset without a name is named after its number; one named "None"
    // in the file keeps that name; one without a description keeps none, so
    // that it is saved without one again.
    std::string_view kept;
    // Tests for presence, not for content: a name written as empty text still goes through names_,
    // while a missing one does not.
    if (name) {
        kept = names_.Name(
            {ReadNames::VMScope(vmCount_, ReadNames::VMNames::Presets)},
            [&] { return fmt::format(fmt::runtime(texts::kWhatPreset), preset, vmName_); }, *name);
    }
    std::string_view label = description.value_or(std::string_view());
    if (!label.empty()) {
        label = names_.Description(
            [preset] { return fmt::format(fmt::runtime(texts::kWhatPresetLabel), preset); },
            [this] { return vmName_; }, label);
    }
    // An empty view cannot tell a missing name from an empty one, so the last argument says
    // separately whether the file gave a name.
    vm_.BeginLocalPreset(preset, name ? kept : std::string_view(), label, name.has_value());
}

void ZoCoreBuilder::AddSwitch(std::uint16_t input, ZCFNumbers outputs) {
    vm_.AddSwitch(input, outputs);
}

void ZoCoreBuilder::AddDisconnectInput(ZCFNumbers inputs) { vm_.AddInputDisconnect(inputs); }

void ZoCoreBuilder::AddDisconnectOutput(ZCFNumbers outputs) { vm_.AddOutputDisconnect(outputs); }

Enclosure* ZoCoreBuilder::FindLineEnclosure(std::uint32_t enclosure) {
    for (const LineEnclosure& line : lineEnclosures_) {
        // The pointer is tested as well as the id, because an unused entry also has an id value
        // that a request could happen to match.
        if (line.enclosure != nullptr && line.id == enclosure) return line.enclosure;
    }
    // Only hits are kept below, so an unknown address is searched for again each time it is asked
    // for.
    Enclosure* found = nodes_.FindEnclosure(enclosure);
    if (found != nullptr) {
        // The older one goes: channel lines mostly take turns on a few enclosures.
        lineEnclosures_[1] = lineEnclosures_[0];
        // Written after the shift; the other way round, both entries would hold the newest
        // enclosure. Requests for A, B and C in turn leave C and B, and A has to be looked up
        // again.
        lineEnclosures_[0] = LineEnclosure{enclosure, found};
    }
    return found;
}

void ZoCoreBuilder::AddParticipant(std::uint16_t channel, std::uint32_t enclosure,
                                   ConnectorDirection direction, ZCFNumbers connectors) {
    Enclosure* found = FindLineEnclosure(enclosure);
    if (found == nullptr) {
        errors_.AddError(
            fmt::format(fmt::runtime(texts::kParticipantAddressNotFound), HexIdString(enclosure)));
        errors_.CheckLimit(texts::kTooManyErrors);
        return;
    }
    // A channel's connectors serve one signal each: a list longer than the
    // VM's signals and the enclosure's connectors serves nothing more, and
    // would only repeat the same findings, so the work per channel stays
    // bounded whatever a line of the file expands to.
    std::size_t bound = 0;
    // A bound of 0 means that no limit was worked out. A computed bound is at least 1, so the two
    // cases cannot be confused.
    const VirtualMatrix* vm = vm_.GetVirtualMatrix();
    // A list within the VM's signals is within the bound: the enclosure's
    // connectors are counted only for a longer one.
    if (vm != nullptr && connectors.size() > vm->GetSignalCount()) {
        // Input and two-way are counted as they are; any other direction is counted as output.
        const ConnectorDirection counted =
            direction == ConnectorDirection_Input || direction == ConnectorDirection_Both
                ? direction
                : ConnectorDirection_Output;
        const std::int32_t connectorCount = found->GetConnectorListLength(counted, 0);
        // The larger of the two counts wins. With 2 signals and 128 connectors the bound is 128: a
        // list of 100 passes whole, one of 300 is cut to 128. Raising the connector count to at
        // least 1 before the cast keeps a negative count from turning into a huge bound.
        bound = std::max<std::size_t>(vm->GetSignalCount(),
                                      static_cast<std::size_t>(std::max(connectorCount, 1)));
    }
    if (bound != 0 && connectors.size() > bound) {
        errors_.AddError(fmt::format(fmt::runtime(texts::kTooManyParticipantConnectors), channel,
                                     found->GetName(), connectors.size(), bound));
        errors_.CheckLimit(texts::kTooManyErrors);
        // Narrows the view without copying. The test above guarantees that the span holds more
        // than bound entries, which first() requires. The participant is still built from what
        // remains.
        connectors = connectors.first(bound);
    }
    // The flag is only ever raised here, so one participant that made signals is enough, whatever
    // the later ones return; End lowers it.
    if (vm_.BuildParticipant(channel, found, direction, connectors)) signalsCreated_ = true;
}

void ZoCoreBuilder::AddSubVM(std::uint16_t position, std::string_view vmName) {
    // The file names the VM as it stands in the file; the model holds the
    // name as the open kept it, which only that name finds.
    const std::optional<std::string_view> kept = names_.Reference(ReadNames::kNodes, vmName);
    // The VM must have been ended before it can be named here, and the search is skipped when
    // names_ knows no such reference. The error below quotes the name as written in the file.
    if (VirtualMatrix* vm = kept ? nodes_.FindVirtualMatrix(*kept) : nullptr) {
        metaVM_.AddConstituent(position, *vm);
        return;
    }
    errors_.AddError(fmt::format(fmt::runtime(texts::kConstituentVMMissing), vmName));
    errors_.CheckLimit(texts::kTooManyErrors);
}

void ZoCoreBuilder::BeginPartition(std::uint8_t /*partition*/) {}

void ZoCoreBuilder::AddPartitionInputs(std::uint32_t /*node*/, std::uint16_t /*first*/,
                                       std::uint16_t /*last*/, std::uint16_t /*offset*/,
                                       ZCFNumbers /*indices*/) {}

void ZoCoreBuilder::AddPartitionOutputs(std::uint32_t /*node*/, std::uint16_t /*first*/,
                                        std::uint16_t /*last*/, std::uint16_t /*offset*/,
                                        ZCFNumbers /*indices*/) {}

void ZoCoreBuilder::SetFlag(std::int32_t flagBit) { vm_.SetFlag(flagBit); }

void ZoCoreBuilder::SetFlagOnNodes(std::int32_t flagBit, ZCFAddresses nodes) {
    // Must equal the code of "sync" in the VM flag table of ZCFBuilder, as the two are not tied
    // together by a shared constant.
    constexpr std::int32_t kSyncBit = 2;
    // Without a node list the statement is the bare flag, sync as well.
    if (flagBit != kSyncBit || nodes.empty()) {
        vm_.SetFlag(flagBit);
        return;
    }
    // With a node list the bare flag is not set here; the enclosures are handed to the VM builder
    // one by one. An address without an enclosure is passed over without an error.
    for (const std::uint32_t address : nodes) {
        if (Enclosure* enclosure = nodes_.FindEnclosure(address)) vm_.AddSyncParticipant(enclosure);
    }
}

void ZoCoreBuilder::SetMasterPriority(std::uint32_t enclosure, std::uint8_t priority) {
    // As with sync nodes, an unknown enclosure leaves the VM unchanged and adds no error.
    if (Enclosure* found = nodes_.FindEnclosure(enclosure)) vm_.SetMasterPriority(found, priority);
}

void ZoCoreBuilder::BeginMatrix(std::string_view name, const ZCFMatrixFlags& flags) {
    vm_.SetMatrixFlags(name, flags);
}

// --- Signals -----------------------------------------------------------------------------------

void ZoCoreBuilder::SignalSetError(const std::string& what) {
    errors_.AddError(fmt::format(fmt::runtime(texts::kSignalSetTargetMissing), what));
    errors_.CheckLimit(texts::kTooManyErrors);
}

void ZoCoreBuilder::AddSignalOnEnclosure(std::string_view signal, Enclosure* enclosure,
                                         const std::string& enclosureText, std::uint16_t matrix) {
    ZoSignal* found = FindSignal(signal);
    // Gives at most one error per statement: when both the signal and the enclosure are missing,
    // only the enclosure is named.
    if (found && enclosure) {
        vm_.AddSignalOnMatrix(found, enclosure, matrix);
    } else if (enclosure == nullptr) {
        SignalSetError(fmt::format(fmt::runtime(texts::kTheEnclosure), enclosureText));
    } else {
        SignalSetError(fmt::format(fmt::runtime(texts::kTheSignal), signal));
    }
}

void ZoCoreBuilder::AddSignalSetOnNamedEnclosure(std::string_view signal,
                                                 std::string_view enclosure, std::uint16_t matrix) {
    // As a constituent: only the name as the file wrote it finds the enclosure.
    const std::optional<std::string_view> kept = names_.Reference(ReadNames::kNodes, enclosure);
    AddSignalOnEnclosure(signal, kept ? nodes_.FindEnclosure(*kept) : nullptr,
                         std::string(enclosure), matrix);
}

void ZoCoreBuilder::AddSignalSetOnEnclosure(std::string_view signal, std::uint32_t enclosure,
                                            std::uint16_t matrix) {
    // The address is spelled out only for the error of an enclosure not found.
    Enclosure* found = nodes_.FindEnclosure(enclosure);
    AddSignalOnEnclosure(signal, found, found ? std::string() : HexIdString(enclosure), matrix);
}

void ZoCoreBuilder::AddSignalSet(std::string_view signal) {
    if (ZoSignal* found = FindSignal(signal)) {
        vm_.AddSignal(found);
        return;
    }
    SignalSetError(fmt::format(fmt::runtime(texts::kTheSignal), signal));
}

void ZoCoreBuilder::BeginAggregateSignal(std::string_view /*name*/, ZCFText /*description*/) {}

void ZoCoreBuilder::AddAggregateComponent(std::string_view /*component*/) {}

void ZoCoreBuilder::DefineSignal(ConnectorSignalType type, std::string_view name,
                                 ZCFText description) {
    // The first definition of a name stands; a later one is reported and dropped before anything
    // is created.
    if (FindSignal(name) != nullptr) {
        errors_.AddError(fmt::format(fmt::runtime(texts::kSignalExists), name));
        errors_.CheckLimit(texts::kTooManyErrorsNoStop);
        return;
    }
    // The catalogue takes ownership of the signal, and the pointer it returns is what the rest of
    // the method uses. The node list is given a reference to that same object.
    ZoSignal* signal = SignalCatalogue::Instance().AddTemporarySignal(
        std::make_unique<ZoSignal>(std::string(name), Text(description), type));
    // Puts End on its default branch, so ending after a signal definition finishes no part
    // builder.
    state_ = CoreBuilderState_Signal;
    // A signal that fails its own check is only warned about; it still joins the list and can be
    // found by later statements.
    if (!signal->AssertValid()) {
        errors_.AddWarning(fmt::format(fmt::runtime(texts::kSignalNotValid), name));
    }
    nodes_.PushBackSignal(*signal);
}

// --- Slot sizes and the channel block -----------------------------------------------------------

std::uint16_t ZoCoreBuilder::SlotSize(std::uint32_t enclosure, bool input) {
    // Uses the same small cache as AddParticipant, so repeated questions about an enclosure within
    // a block need no new search.
    if (const Enclosure* found = FindLineEnclosure(enclosure)) {
        return static_cast<std::uint16_t>(input ? found->GetInputSlotSize()
                                                : found->GetOutputSlotSize());
    }
    errors_.AddError(fmt::format(
        fmt::runtime(input ? texts::kInputSlotSizeDefault : texts::kOutputSlotSizeDefault),
        HexIdString(enclosure)));
    errors_.CheckLimit(texts::kTooManyErrors);
    // Reached only after the error has been recorded, so the assumed size does not go unnoticed.
    return kDefaultSlotSize;
}

std::uint16_t ZoCoreBuilder::GetInputSlotSize(std::uint32_t enclosure) {
    return SlotSize(enclosure, true);
}

std::uint16_t ZoCoreBuilder::GetOutputSlotSize(std::uint32_t enclosure) {
    return SlotSize(enclosure, false);
}

ConnectorDirection ZoCoreBuilder::GetCurrentDirection() {
    // The VM builder's direction counts only inside a VM block; in the other states the answer is
    // None, not the direction of an earlier VM's channel.
    return state_ == CoreBuilderState_VirtualMatrix ? vm_.GetChannelDirection()
                                                    : ConnectorDirection_None;
}

const std::vector<std::uint16_t>& ZoCoreBuilder::GetCurrentChannelNumbers() {
    // Hands out the VM builder's own list without looking at state_. A caller that needs the
    // numbers beyond the next channel statement has to copy them.
    return vm_.GetChannelNumbers();
}

// --- Discovery ----------------------------------------------------------------------------------

void ZoCoreBuilder::SetDeclaredVariant(std::uint16_t code) { bindable_.SetVariant(code); }

void ZoCoreBuilder::SetDeclaredVersion(std::string_view text) {
    // An empty text leaves the version as it was instead of overwriting it with nothing.
    if (!text.empty()) bindable_.SetVersion(text);
}

void ZoCoreBuilder::SetDiscoveredPresetMode(bool on, std::int32_t number) {
    bindable_.SetPresetMode(on, number);
}

}  // namespace qv
