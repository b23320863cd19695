/*
 * Builds one configuration node at a time from a sequence of calls: Create holds a new enclosure
 * or bindable device, the setters change the node held, and Finish completes it and gives it to
 * the caller. The kind passed to Create decides which of the two is held, and setters meant for
 * the other sort either report an error or do nothing. For an enclosure, boards, serial settings
 * and topology come between Create and Finish, because Finish fills in default boards, rebuilds
 * the connector lists and makes the matrices that are still absent. Problems are mostly gathered
 * in the shared error collector, so that building can carry on until its limit is checked.
 */
#include "modelaccess/BindableNodeBuilder.h"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "foundation/ERError.h"
#include "foundation/TextHelpers.h"
#include "model/AbstractController.h"
#include "model/BindTarget.h"
#include "model/BindableNode.h"
#include "model/DefaultNames.h"
#include "model/Enclosure.h"
#include "model/EnclosureModels.h"
#include "model/PowerSupply.h"
#include "model/PushbuttonController.h"
#include "model/QRD_Controller.h"
#include "model/SimpleController.h"
#include "model/StatusDisplayUnit.h"
#include "model/StatusPanel.h"
#include "model/Torvane.h"
#include "model/TypedText.h"
#include "model/ZoMonitor.h"
#include "modelaccess/BraidWayMatrixFactory.h"
#include "modelaccess/ModelAccessTexts.h"

namespace qv {
namespace {

// Given to status panels and power supplies, whose constructors want a serial number before
// SetSerialNumber can supply one.
constexpr const char* kUnknownSerialNumber = "xxx-xxx";

// Key numbers of the X/Y panels: their source and destination keys are the
// index keys that follow the level keys.
struct IndexKeyOffsets {
    std::int32_t source;
    std::int32_t destination;
};

// This is a range test, so it depends on the order of the enumerators: a kind placed between
// Matrix and TorvaneRTV is treated as an enclosure. Create and Finish both use it and must agree,
// since it selects which of the two held pointers is filled and later handed over.
bool IsEnclosureKind(ZoCoreRootNode kind) {
    return kind >= ZoCoreRootNode_Matrix && kind <= ZoCoreRootNode_TorvaneRTV;
}

// A kind without a case gives null rather than an error. Create then holds nothing, and Finish
// returns null for it.
std::unique_ptr<BindableNode> MakeDevice(ZoCoreRootNode kind, std::uint32_t id,
                                         const std::string& name, const std::string& description) {
    switch (kind) {
        case ZoCoreRootNode_StatusPanel:
            return std::make_unique<StatusPanel>(id, name, description, kUnknownSerialNumber);
        case ZoCoreRootNode_PowerSupply:
            return std::make_unique<PowerSupply>(id, name, description, kUnknownSerialNumber);
        case ZoCoreRootNode_SDU16:
            return std::make_unique<StatusDisplayUnit>(kind, id, name, description);
        case ZoCoreRootNode_FrontPanel:
        case ZoCoreRootNode_LM10Controller:
        case ZoCoreRootNode_64Key_MarlowController:
        case ZoCoreRootNode_LM20Controller:
            return std::make_unique<SimpleController>(kind, id, name, description);
        case ZoCoreRootNode_40Key_LM15Controller:
        case ZoCoreRootNode_32Key_LM15Controller:
        case ZoCoreRootNode_16Key_LM15Controller:
        case ZoCoreRootNode_LM32Controller:
        case ZoCoreRootNode_8x4JWController:
        case ZoCoreRootNode_8x8JWController:
        case ZoCoreRootNode_12x8JWController:
            return std::make_unique<PushbuttonController>(kind, id, name, description);
        case ZoCoreRootNode_QRD3:
        case ZoCoreRootNode_QRD12:
            return std::make_unique<QRD_Controller>(kind, id, name, description);
        default:
            return nullptr;
    }
}

// A device as the file names it: the constructors take a name or
// description of "None" as a request for their default, while a file holds
// the text a node bears; "None" among them, which stays as it is.
std::unique_ptr<BindableNode> MakeNamedDevice(ZoCoreRootNode kind, std::uint32_t id,
                                              const std::string& name,
                                              const std::string& description) {
    std::unique_ptr<BindableNode> device = MakeDevice(kind, id, name, description);
    // An unsupported kind has no node on which the texts could be put back.
    if (device == nullptr) return device;
    if (name == kDefaultNameRequest) device->SetName(name);
    if (description == kDefaultNameRequest) device->SetAbbreviation(description);
    return device;
}

}  // namespace

// With genericBoards set, an enclosure of any kind gets generic boards at Finish if no IO board
// was inserted. Without it only the Halvex kinds do.
BindableNodeBuilder::BindableNodeBuilder(ExceptionAccumulator& errors, bool genericBoards)
    : errors_(errors), genericBoards_(genericBoards) {}

BindableNodeBuilder::~BindableNodeBuilder() = default;

// Used for messages, so it has an answer in every state: the device's name, else the enclosure's,
// else a fixed text when nothing is held.
std::string BindableNodeBuilder::DeviceName() const {
    if (device_) return device_->GetName();
    if (enclosure_) return enclosure_->GetName();
    return texts::kNoBindableNode;
}

// Without an enclosure this falls back to the name of the device, or to the fixed text when there
// is none either.
std::string BindableNodeBuilder::EnclosureName() const {
    return enclosure_ ? enclosure_->GetName() : DeviceName();
}

// The error is added before the limit is checked, so that it already counts towards that limit.
void BindableNodeBuilder::Error(const std::string& text, const char* limitText) {
    errors_.AddError(text);
    errors_.CheckLimit(limitText);
}

// --- Create and Finish -----------------------------------------------------------

void BindableNodeBuilder::Create(ZoCoreRootNode kind, std::uint32_t id, std::string_view name,
                                 ZCFText description) {
    // Port numbers start at 1, so 0 means that BeginSerialPort has not yet chosen a port for this
    // node.
    serialPort_ = 0;
    const std::string shortName = FittedName(name);
    const std::string label = description ? std::string(*description) : std::string();
    kind_ = kind;
    // The new node is built in locals first. If construction throws, the members still hold the
    // earlier node.
    std::unique_ptr<Enclosure> enclosure;
    std::unique_ptr<BindableNode> device;
    try {
        if (IsEnclosureKind(kind)) {
            std::uint16_t variant = 0;
            // Only these two kinds use up the pending variant. It is cleared as it is read, so the
            // next frame does not inherit it; for any other kind it stays pending and 0 is passed
            // on.
            if (kind == ZoCoreRootNode_Saberin || kind == ZoCoreRootNode_TorvaneRTV) {
                variant = variant_;
                variant_ = 0;
            }
            enclosure = CreateEnclosureModel(
                EnclosureDeclaration{kind, shortName, label, id, variant}, errors_.Accumulator());
        } else {
            device = MakeNamedDevice(kind, id, shortName, label);
        }
    } catch (BuildLimitError&) {
        // A reached limit has to end the build whatever node is held, so it is passed on here
        // instead of being recorded like the errors handled below.
        throw;
    } catch (QvError& e) {
        // With no node held there is nothing to carry on with, so the caller gets the error.
        // Otherwise it is recorded and the node already held stays.
        if (!enclosure_ && !device_) throw;
        errors_.Add(std::move(e));
        return;
    }
    // Its connectors are named once, when it is finished.
    if (enclosure) enclosure->HoldConnectorNames(true);
    // An unfinished node is discarded, with what was gathered for it.
    enclosure_ = std::move(enclosure);
    // At most one of the two locals is set, so these moves also empty the other member: after
    // Create an enclosure and a device are never held together.
    device_ = std::move(device);
    boardsSet_ = false;
    topology_ = Topology{};
}

// Ownership passes to the caller and the member is left empty, so a second call without a new
// Create returns null.
std::unique_ptr<ConfigNode> BindableNodeBuilder::Finish() {
    std::unique_ptr<ConfigNode> node;
    if (IsEnclosureKind(kind_)) {
        if (!enclosure_) return nullptr;
        FinishEnclosure();
        node = std::move(enclosure_);
    } else {
        if (!device_) return nullptr;
        node = std::move(device_);
    }
    // An invalid node is only warned about and is still handed over.
    if (!node->AssertValid()) {
        errors_.AddWarning(fmt::format(fmt::runtime(texts::kNodeNotValid), node->GetName()));
    }
    return node;
}

// The order matters: boards go in while connector naming is on hold, then the hold is lifted and
// the connector lists are rebuilt, and only then are matrices made on top of those connectors.
void BindableNodeBuilder::FinishEnclosure() {
    const bool halvex = kind_ == ZoCoreRootNode_Halvex || kind_ == ZoCoreRootNode_Halvex12x8 ||
                        kind_ == ZoCoreRootNode_Halvex8x8 || kind_ == ZoCoreRootNode_Halvex8x4;
    // boardsSet_ records IO boards only, so an enclosure with nothing but CPU boards set still
    // gets the generic ones.
    if (!boardsSet_ && (halvex || genericBoards_)) {
        try {
            enclosure_->PopulateGenericBoards();
        } catch (QvError& e) {
            // A failure here does not stop the finishing; the connector lists are rebuilt from
            // whatever boards are in place.
            errors_.Add(std::move(e));
        }
    }
    boardsSet_ = false;
    enclosure_->HoldConnectorNames(false);
    enclosure_->RebuildConnectorLists();
    // SetInternalTopology may already have made the matrices, and they must not be made a second
    // time.
    if (enclosure_->GetMatrixCount() == 0) {
        try {
            MakeMatrices();
        } catch (QvError& e) {
            errors_.Add(std::move(e));
        }
    }
    topology_ = Topology{};
}

// Without a saved topology the factory uses its own default layout. A saved one is the request
// that SetInternalTopology could not carry out, tried again now that boards and connectors are
// complete. Failures are thrown, and FinishEnclosure records them.
void BindableNodeBuilder::MakeMatrices() {
    const std::unique_ptr<MatrixFactory> factory = enclosure_->CreateMatrixFactory();
    if (!factory) return;
    if (!topology_.saved) {
        factory->CreateMatrices();
        return;
    }
    // The saved input, output and replication numbers are meant for a braid-way factory, so
    // another factory is refused instead of falling back to the default layout.
    if (dynamic_cast<BraidWayMatrixFactory*>(factory.get()) == nullptr) {
        throw QvError(texts::kNotBraidWayFactory, ErrorRating_Error);
    }
    // A replication of 0 asks for split matrices, any greater number for replicated ones.
    if (topology_.replication > 0) {
        if (!factory->CreateReplicatedMatrices(topology_.inputs, topology_.outputs,
                                               topology_.replication)) {
            throw QvError(texts::kReplicatedMatricesFailed, ErrorRating_Error);
        }
    } else if (!factory->CreateSplitMatrices(SplitCount(kind_, topology_.inputs), topology_.inputs,
                                             topology_.outputs)) {
        throw QvError(texts::kSplitMatricesFailed, ErrorRating_Error);
    }
}

// The number of parts for CreateSplitMatrices depends on both frame and inputs: a Torvane gives 3
// for 80 inputs and 2 for 128, while a Torvane128 gives 2 for 64 but 1 for 128. Every other
// combination gives 1. The immediate attempt and the one at Finish both use this, so they ask for
// the same split.
int BindableNodeBuilder::SplitCount(ZoCoreRootNode kind, std::uint16_t inputs) {
    if (kind == ZoCoreRootNode_Torvane) {
        if (inputs == 80) return 3;
        if (inputs == 128) return 2;
    } else if (kind == ZoCoreRootNode_Torvane128) {
        if (inputs == 64) return 2;
    }
    return 1;
}

// --- Bindings, passwords and keys -----------------------------------------------------

void BindableNodeBuilder::Bind(BindTarget& target) {
    // Only a device can be bound; an enclosure, or no node at all, is reported under the name of
    // the target.
    if (!device_) {
        Error(fmt::format(fmt::runtime(texts::kNothingToBind), target.GetName()),
              texts::kTooManyErrors);
        return;
    }
    // A result of 0 counts as failure. It is only a warning, and the device stays held and can
    // still be finished.
    if (device_->BindToEnclosure(target) == 0) {
        errors_.AddWarning(
            fmt::format(fmt::runtime(texts::kBindFailed), device_->GetName(), target.GetName()));
    }
}

void BindableNodeBuilder::SetPassword(ZCFNumbers digits) {
    if (!device_) {
        Error(texts::kPasswordOnEnclosure, texts::kTooManyErrorsNoStop);
        return;
    }
    // Two things are needed: the device must be a controller, and that controller must have a
    // password. Either one lacking gives the same message.
    auto* controller = dynamic_cast<AbstractController*>(device_.get());
    if (controller == nullptr || !controller->HasPassword()) {
        Error(fmt::format(fmt::runtime(texts::kNoPasswordSupport), device_->GetName()),
              texts::kTooManyErorrs);
        return;
    }
    // This check keeps the copy loop below within the digits given. Surplus digits are ignored.
    if (digits.size() < AbstractController::kPasswordLength) {
        Error(fmt::format(fmt::runtime(texts::kPasswordTooShort), device_->GetName()),
              texts::kTooManyErrors);
        return;
    }
    std::array<std::int32_t, AbstractController::kPasswordLength> password{};
    for (std::size_t k = 0; k < password.size(); ++k) password[k] = digits[k];
    if (!controller->SetPassword(password)) {
        Error(fmt::format(fmt::runtime(texts::kPasswordFailed), device_->GetName()),
              texts::kTooManyErrors);
    }
}

void BindableNodeBuilder::MapKey(ZoCoreKeyClass keyClass, std::uint16_t key, std::uint16_t value) {
    if (!device_) {
        Error(texts::kKeyMappingOnEnclosure, texts::kTooManyErrorsNoStop);
        return;
    }
    auto* panel = dynamic_cast<PushbuttonController*>(device_.get());
    if (panel == nullptr) {
        Error(fmt::format(fmt::runtime(texts::kNoKeyRemapping), device_->GetName()),
              texts::kTooManyErorrs);
        return;
    }
    // Widened to 32 bits, so adding an offset to a large 16-bit key cannot wrap round.
    std::int32_t index = key;
    ZoCoreKeyClass mapped = keyClass;
    const ZoCoreRootNode kind = panel->GetRootNodeType();
    if (kind == ZoCoreRootNode_8x4JWController || kind == ZoCoreRootNode_8x8JWController ||
        kind == ZoCoreRootNode_12x8JWController) {
        // On a 12x8 panel source key 3 becomes index 3 + 8 = 11 and destination key 3 becomes 3 +
        // 20 = 23; on the two smaller panels destination key 3 becomes 3 + 16 = 19.
        const IndexKeyOffsets offsets = kind == ZoCoreRootNode_12x8JWController
                                            ? IndexKeyOffsets{8, 20}
                                            : IndexKeyOffsets{8, 16};
        // Source and destination keys change their class along with their number. Other classes,
        // and all keys of other panels, go through unchanged.
        if (keyClass == ZoCoreKeyClass_Source) {
            mapped = ZoCoreKeyClass_SourceIndex;
            index += offsets.source;
        } else if (keyClass == ZoCoreKeyClass_Destination) {
            mapped = ZoCoreKeyClass_DestinationIndex;
            index += offsets.destination;
        }
    }
    // The last argument is where BindButtonSwitch passes a virtual matrix; a remapped key passes
    // -1 there.
    if (!panel->SetButton(index, mapped, value, -1)) {
        Error(fmt::format(fmt::runtime(texts::kKeyMappingFailed), device_->GetName()),
              texts::kTooManyErrors);
    }
}

// Null tells the caller to do nothing. A held node that is no pushbutton panel, or no device at
// all, is passed over without an error, while a key the panel does not have is reported.
PushbuttonController* BindableNodeBuilder::KeyPanel(std::uint16_t key) {
    auto* panel = dynamic_cast<PushbuttonController*>(device_.get());
    if (panel == nullptr) return nullptr;
    if (!panel->IsValidButtonIndex(key)) {
        Error(fmt::format(fmt::runtime(texts::kKeyOutOfRange), key, panel->GetName()),
              texts::kTooManyErrors);
        return nullptr;
    }
    return panel;
}

// Gives the key the Macro class before the caller stores what it stands for. Macros, global
// presets and local presets all share that class and differ only in the values set afterwards;
// binding serves only to word the error.
PushbuttonController* BindableNodeBuilder::MacroKeyPanel(std::uint16_t key, const char* binding) {
    PushbuttonController* panel = KeyPanel(key);
    // A null panel is returned as it is, because KeyPanel has already reported whatever needed
    // reporting.
    if (panel == nullptr || panel->SetButtonClass(key, ZoCoreKeyClass_Macro)) return panel;
    Error(fmt::format(fmt::runtime(texts::kKeyBindingRefused), key, panel->GetName(), binding),
          texts::kTooManyErrors);
    return nullptr;
}

void BindableNodeBuilder::BindButtonMacro(std::uint16_t key, std::uint16_t macro) {
    if (PushbuttonController* panel = MacroKeyPanel(key, texts::kBindingMacro)) {
        panel->SetButtonValue(key, macro);
    }
}

void BindableNodeBuilder::BindButtonPreset(std::uint16_t key, std::uint16_t preset) {
    if (PushbuttonController* panel = MacroKeyPanel(key, texts::kBindingPreset)) {
        // The button is used without a null check, relying on KeyPanel having had the index
        // confirmed by the panel.
        panel->GetButton(key)->SetGlobalPreset(preset);
    }
}

void BindableNodeBuilder::BindButtonVMPreset(std::uint16_t key, std::uint16_t vm,
                                             std::uint16_t preset) {
    if (PushbuttonController* panel = MacroKeyPanel(key, texts::kBindingPreset)) {
        RemapButton* button = panel->GetButton(key);
        // A local preset belongs to one virtual matrix, so both numbers are stored on the button.
        button->SetVM(vm);
        button->SetLocalPreset(preset);
    }
}

void BindableNodeBuilder::BindButtonNop(std::uint16_t key) {
    if (PushbuttonController* panel = KeyPanel(key))
        panel->SetButtonClass(key, ZoCoreKeyClass_Noop);
}

void BindableNodeBuilder::BindButtonSwitch(ConnectorDirection direction, std::uint16_t key,
                                           std::uint16_t vm, std::uint16_t channel) {
    if (PushbuttonController* panel = KeyPanel(key)) {
        // Any direction other than input is taken as destination. Unlike in MapKey, the key number
        // is used as given, with no offset for the X/Y panels.
        const ZoCoreKeyClass keyClass = direction == ConnectorDirection_Input
                                            ? ZoCoreKeyClass_Source
                                            : ZoCoreKeyClass_Destination;
        panel->SetButton(key, keyClass, channel, vm);
    }
}

// --- Slots and boards -------------------------------------------------------------------

void BindableNodeBuilder::SetIOSlot(std::uint16_t slot, std::uint16_t boardId) {
    InsertBoard(slot, boardId, ConfigNodeType_IOBoard);
}

void BindableNodeBuilder::SetCPUSlot(std::uint16_t slot, std::uint16_t boardId) {
    InsertBoard(slot, boardId, ConfigNodeType_CPUBoard);
}

// Serves IO and CPU boards alike; nodeType selects the slot count that applies and the wording of
// the errors.
void BindableNodeBuilder::InsertBoard(std::uint16_t slot, std::uint16_t boardId,
                                      ConfigNodeType nodeType) {
    const bool io = nodeType == ConfigNodeType_IOBoard;
    if (!enclosure_) {
        Error(fmt::format(fmt::runtime(io ? texts::kBoardOnBindable : texts::kCPUBoardOnBindable),
                          DeviceName()),
              texts::kTooManyErrorsNoStop);
        return;
    }
    const std::int32_t slots = io ? enclosure_->GetSlotCount() : enclosure_->GetCPUSlotCount();
    // Slots are numbered from 1 up to and including the count, so slot 0 is refused.
    if (slot < 1 || slot > slots) {
        Error(fmt::format(fmt::runtime(io ? texts::kIOSlotOutOfRange : texts::kCPUSlotOutOfRange),
                          slot, enclosure_->GetName()),
              texts::kTooManyErrors);
        return;
    }
    try {
        // If this throws, boardsSet_ keeps its value. An enclosure whose IO boards were all
        // refused therefore still counts as having none, and can get generic boards at Finish.
        enclosure_->InsertBoard(boardId, slot, nodeType);
        // Only IO boards stand in for the default boards.
        if (io) boardsSet_ = true;
    } catch (QvError& e) {
        // The original error is wrapped with the model construction context and goes straight to
        // the accumulator, so the limit has to be checked separately afterwards.
        errors_.Accumulator().Add(
            ERError(std::move(e), ERContext_ConstructModel, ERStrategy_None, ERStrategy_None));
        errors_.CheckLimit(texts::kTooManyErrors);
    }
}

void BindableNodeBuilder::SetInputSlotSize(std::uint16_t size) {
    if (!enclosure_) {
        Error(fmt::format(fmt::runtime(texts::kInputSlotSizeOnBindable), DeviceName()),
              texts::kTooManyErrors);
        return;
    }
    enclosure_->SetInputSlotSize(size);
}

void BindableNodeBuilder::SetOutputSlotSize(std::uint16_t size) {
    if (!enclosure_) {
        Error(fmt::format(fmt::runtime(texts::kOutputSlotSizeOnBindable), DeviceName()),
              texts::kTooManyErrors);
        return;
    }
    enclosure_->SetOutputSlotSize(size);
}

// --- Serial ports ----------------------------------------------------------------------

bool BindableNodeBuilder::HasSerialPorts() {
    // Only asks whether an enclosure is held, not whether it has any ports; BeginSerialPort
    // compares the number with the port count.
    if (enclosure_) return true;
    Error(fmt::format(fmt::runtime(texts::kNoSerialPort), DeviceName()), texts::kTooManyErrors);
    return false;
}

void BindableNodeBuilder::BeginSerialPort(std::uint8_t port) {
    if (!HasSerialPorts()) return;
    if (port < 1 || port > enclosure_->GetSerialPortCount()) {
        Error(fmt::format(fmt::runtime(texts::kPortInvalid), port), texts::kTooManyErrors);
        return;
    }
    // The serial setters that follow carry no port number of their own and apply to this one, so
    // BeginSerialPort has to come before them.
    serialPort_ = port;
}

// The number is cast to the enumeration as it stands, with no check here that it is a known rate.
void BindableNodeBuilder::SetBaud(std::uint32_t baud) {
    if (HasSerialPorts())
        enclosure_->SetSerialPortBaud(static_cast<ZoCoreSerialBaud>(baud), serialPort_);
}

void BindableNodeBuilder::SetControlClass(std::uint16_t controlClass) {
    if (HasSerialPorts()) enclosure_->SetSerialPortControlClass(controlClass, serialPort_);
}

void BindableNodeBuilder::SetSerialMode(ZoCoreSerialMode mode) {
    if (HasSerialPorts())
        enclosure_->SetSerialPortModeFlags(static_cast<std::uint8_t>(mode), serialPort_);
}

void BindableNodeBuilder::SetFlowControl(ZoCoreSerialFlow flow) {
    if (HasSerialPorts()) enclosure_->SetSerialPortFlowControl(flow, serialPort_);
}

void BindableNodeBuilder::SetSerialFlag(std::uint8_t flag) { SetSerialFlag(flag, true); }

void BindableNodeBuilder::ClearSerialFlag(std::uint8_t flag) { SetSerialFlag(flag, false); }

// The flag is compared whole, not bit by bit: 0xC0, both bits together, matches neither case and
// is reported.
void BindableNodeBuilder::SetSerialFlag(std::uint8_t flag, bool set) {
    constexpr std::uint8_t kEcho = 0x80;
    constexpr std::uint8_t kNoStatus = 0x40;
    if (!HasSerialPorts()) return;
    if (flag == kEcho) {
        enclosure_->SetSerialPortEcho(set, serialPort_);
    } else if (flag == kNoStatus) {
        // The flag means no status, so its sense is reversed: setting 0x40 turns the port's status
        // off, and clearing it turns the status on.
        enclosure_->SetSerialPortStatus(!set, serialPort_);
    } else {
        Error(fmt::format(
                  fmt::runtime(set ? texts::kUnrecognizedSetFlag : texts::kUnrecognizedClearFlag),
                  serialPort_, enclosure_->GetName()),
              texts::kTooManyErrors);
    }
}

// --- Topology -------------------------------------------------------------------------------

void BindableNodeBuilder::SetInternalTopology(std::uint16_t inputs, std::uint16_t outputs,
                                              std::uint8_t replication) {
    if (!enclosure_) {
        Error(fmt::format(fmt::runtime(texts::kTopologyOnBindable), DeviceName()),
              texts::kTooManyErrors);
        return;
    }
    // The test is on the class of the enclosure, so it also admits classes derived from Torvane.
    if (dynamic_cast<Torvane*>(enclosure_.get()) == nullptr) {
        Error(fmt::format(fmt::runtime(texts::kTopologyNotBraidway), enclosure_->GetName()),
              texts::kTooManyErrors);
        return;
    }
    // Stays false when the factory is of another kind or reports failure, which leads to the
    // request being saved below.
    bool made = false;
    errors_.Guard(texts::kTooManyErrors, [&] {
        // The frame's factory brings its connector lists up to date first.
        const std::unique_ptr<MatrixFactory> factory = enclosure_->CreateMatrixFactory();
        if (dynamic_cast<BraidWayMatrixFactory*>(factory.get()) == nullptr) return;
        // For example, 80 inputs with replication 0 on a Torvane ask for a split into 3, while any
        // replication above 0 bypasses SplitCount.
        made = replication > 0
                   ? factory->CreateReplicatedMatrices(inputs, outputs, replication)
                   : factory->CreateSplitMatrices(SplitCount(kind_, inputs), inputs, outputs);
    });
    // Kept for MakeMatrices, which tries again at Finish if the enclosure still has no matrices by
    // then.
    if (!made) topology_ = Topology{true, inputs, outputs, replication};
}

// --- Monitors and single-bus controllers -------------------------------------------------

void BindableNodeBuilder::SetMonitor(ConnectorDirection direction, std::uint16_t vm,
                                     std::uint16_t channel) {
    if (!device_) {
        errors_.AddError(texts::kMonitorOnEnclosure);
    } else if (auto* monitor = dynamic_cast<ZoMonitor*>(device_.get()); monitor == nullptr) {
        errors_.AddError(fmt::format(fmt::runtime(texts::kNoMonitorSupport), device_->GetName()));
    } else {
        bool success = false;
        // These devices monitor destinations only, so the direction is not looked at. The
        // pushbutton panels below tell output from input.
        if (dynamic_cast<QRD_Controller*>(device_.get()) ||
            dynamic_cast<StatusDisplayUnit*>(device_.get())) {
            success = monitor->SetMonitorDestination(channel, vm);
        } else if (auto* panel = dynamic_cast<PushbuttonController*>(device_.get())) {
            if (direction == ConnectorDirection_Output) {
                success = monitor->SetMonitorDestination(channel, vm);
            } else if (direction == ConnectorDirection_Input) {
                success = panel->SetMonitorInput(channel, vm);
            }
        }
        // Also reached with success still false when the device is a monitor of some other class,
        // or the direction is neither input nor output.
        if (!success) {
            errors_.AddError(fmt::format(fmt::runtime(texts::kMonitorFailed), device_->GetName()));
        }
    }
    // The branches above only add their errors, so this one check covers them all.
    errors_.CheckLimit(texts::kTooManyErrorsNoStop);
}

// Binding a controller to a virtual matrix is done by switching its preset mode on for that
// matrix.
void BindableNodeBuilder::SetVMBinding(std::uint16_t vm) { SetPresetMode(true, vm); }

void BindableNodeBuilder::SetPresetMode(bool on, std::int32_t vm) {
    // The cast gives null for other devices and when no device is held, so the call is then
    // ignored without an error.
    if (auto* qrd = dynamic_cast<QRD_Controller*>(device_.get())) qrd->SetPresetMode(on, vm);
}

void BindableNodeBuilder::SetDisplay(std::uint16_t value) {
    // A device that is neither of these two classes, or an enclosure, is left alone without an
    // error.
    if (auto* qrd = dynamic_cast<QRD_Controller*>(device_.get())) {
        try {
            qrd->SetDisplay(value);
        } catch (QvError&) {
            // A display the model does not have leaves the controller as it was.
        }
    } else if (auto* sdu = dynamic_cast<StatusDisplayUnit*>(device_.get())) {
        sdu->SetDisplay(value);
    }
}

// --- Plain properties -------------------------------------------------------------------------

void BindableNodeBuilder::SetProductType(std::int32_t productType) {
    // At most one of the two is held, so the order of the tests does not matter. With neither held
    // the value is dropped silently, as in the two setters that follow.
    if (enclosure_) {
        enclosure_->SetProductType(productType);
    } else if (device_) {
        device_->SetProductType(productType);
    }
}

void BindableNodeBuilder::SetSerialNumber(std::string_view text) {
    if (enclosure_) {
        enclosure_->SetSerialNumber(std::string(text));
    } else if (device_) {
        device_->SetSerialNumber(std::string(text));
    }
}

void BindableNodeBuilder::SetVersion(std::string_view text) {
    if (enclosure_) {
        enclosure_->SetVersionText(std::string(text));
    } else if (device_) {
        device_->SetVersionText(std::string(text));
    }
}

}  // namespace qv
