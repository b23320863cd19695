/*
 * Creates controllers and accessories in a document and binds devices to enclosures. For a plain
 * controller command, a table row supplies the kind, the description and a finishing step; the
 * document adds the controller and the step then sets what the kind alone does not. The two
 * binding commands work through a BuildDecorator over the model instead, so they notify the views
 * and set the modified flag themselves. Dialogs run through AskGuarded, and an empty answer ends
 * the command before anything is changed.
 */
#include <string>
#include <vector>

#include "app/AppPorts.h"
#include "app/HardwareCommands.h"
#include "app/HardwareTexts.h"
#include "app/ZoApp.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "model/AbstractAccessory.h"
#include "model/AbstractController.h"
#include "model/BindTarget.h"
#include "model/BindableNode.h"
#include "model/DefaultNames.h"
#include "model/Enclosure.h"
#include "model/PushbuttonController.h"
#include "model/QRD_Controller.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

// The LM-20A shares its node kind with the LM-20, so this product type is what tells the two
// apart.
constexpr std::int32_t kLM20AProductType = 4;
constexpr std::int32_t kPresetNumber = 0;

bool IsAccessoryKind(ZoCoreRootNode kind) {
    return kind == ZoCoreRootNode_StatusPanel || kind == ZoCoreRootNode_PowerSupply;
}

// The controllers the add-bound-node flow creates.
bool IsBoundControllerKind(ZoCoreRootNode kind) {
    // The range test depends on the order of ZoCoreRootNode: a kind inserted between the 64-key
    // Marlow and the 12x8 JW controllers is accepted here too.
    return kind == ZoCoreRootNode_FrontPanel || kind == ZoCoreRootNode_LM10Controller ||
           (kind >= ZoCoreRootNode_64Key_MarlowController &&
            kind <= ZoCoreRootNode_12x8JWController);
}

// Reads the controller count at the moment of the call. Both callers use it after the new
// controller exists, so moving a call ahead of AddController could change the number in the name.
std::string WithControllerCount(const char* prefix) {
    return CountedName(prefix, AbstractController::GetControllerCount());
}

// Needed after finishing steps, because they set values once AddController has already returned
// and the views may have drawn the node without them.
void AnnounceChanged(ZoDocument& document, const ConfigNode& node) {
    document.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeChanged, node.GetId()));
}

}  // namespace

const std::vector<ControllerCommand>& ControllerCommands() {
    using F = ControllerFinish;
    // Built once, on the first call, and kept for the rest of the program, so the returned
    // reference stays valid. The QRD-12 and Preset QRD rows share one node kind and differ in the
    // finishing step. For an LM-15 row the last number is the key count that the dialog's inputs
    // and outputs must add up to.
    static const std::vector<ControllerCommand> table{
        {CommandId::kNewJW12x8, "12x8 JW", "", ZoCoreRootNode_12x8JWController,
         "12x8 JW Controller w/ password", F::Nothing, "", 0},
        {CommandId::kNewJW8x8, "8x8 JW", "", ZoCoreRootNode_8x8JWController,
         "8x8 JW Controller w/ password", F::Nothing, "", 0},
        {CommandId::kNewJW8x4, "8x4 JW", "", ZoCoreRootNode_8x4JWController,
         "8x4 JW Controller w/ password", F::Nothing, "", 0},
        {CommandId::kNewLM20A, "LM-20A", "", ZoCoreRootNode_LM20Controller, "LM-20A Controller",
         F::LM20A, "", 0},
        {CommandId::kNewLM15Key40, "40-Key", "", ZoCoreRootNode_40Key_LM15Controller,
         "40 Key LM-15 Controller", F::LM15, "LM-15 40-Key Dimensions", 40},
        {CommandId::kNewLM15Key32, "32-Key", "", ZoCoreRootNode_32Key_LM15Controller,
         "32 Key LM-15 Controller", F::LM15, "LM-15 32-Key Dimensions", 32},
        {CommandId::kNewLM15Key16, "16-Key", "", ZoCoreRootNode_16Key_LM15Controller,
         "16 Key LM-15 Controller", F::LM15, "LM-15 16-Key Dimensions", 16},
        {CommandId::kNewLM10, "LM-10", "", ZoCoreRootNode_LM10Controller, "LM-10 Controller",
         F::Nothing, "", 0},
        {CommandId::kNewQRD3, "QRD-3", "Ctrl+Alt+S", ZoCoreRootNode_QRD3, "3 key QRD Controller",
         F::Nothing, "", 0},
        {CommandId::kNewQRD12, "QRD-12", "", ZoCoreRootNode_QRD12, "12 key QRD Controller",
         F::Nothing, "", 0},
        {CommandId::kNewPresetQRD, "Preset QRD", "Ctrl+Alt+F", ZoCoreRootNode_QRD12,
         "12 key Preset QRD Controller", F::PresetQRD, "", 0},
        {CommandId::kNewTorvaneRTVController, "Torvane RTV Controller", "",
         ZoCoreRootNode_64Key_MarlowController, "Torvane RTV Controller", F::Nothing, "", 0},
    };
    return table;
}

// The body of a controller command, inside the command frame.
void RunControllerCommand(ZoDocument& document, const ControllerCommand& command) {
    // Asked before the controller is added, so that cancelling leaves the document as it was.
    std::optional<KeyPanelDimensions> dimensions;
    if (command.finish == ControllerFinish::LM15) {
        dimensions = AskGuarded(document, [&] {
            return document.App().Dialogs().AskKeyPanelDimensions(command.dimensionsCaption,
                                                                  command.keyCount);
        });
        // For 32 keys, 20 inputs and 12 outputs pass, while 20 and 10 end the command without a
        // message. The sign tests are needed because 40 and -8 also add up to 32.
        if (!dimensions || dimensions->inputs < 0 || dimensions->outputs < 0 ||
            dimensions->inputs + dimensions->outputs != command.keyCount) {
            return;
        }
    }
    AbstractController* controller =
        document.AddController(command.kind, HardwareText::kNone, command.description, 0);
    // AddController has shown why it made nothing.
    if (controller == nullptr) return;
    switch (command.finish) {
        case ControllerFinish::Nothing:
            break;
        case ControllerFinish::LM20A:
            controller->SetProductType(kLM20AProductType);
            controller->SetName(WithControllerCount(HardwareText::kLM20AName));
            AnnounceChanged(document, *controller);
            break;
        case ControllerFinish::PresetQRD: {
            // The name and preset mode are set only if the new node really is a QRD_Controller;
            // the views are told in either case.
            const std::string name = WithControllerCount(HardwareText::kPresetQRDName);
            if (auto* qrd = dynamic_cast<QRD_Controller*>(controller)) {
                qrd->SetPresetMode(true, kPresetNumber);
                qrd->SetName(name);
            }
            AnnounceChanged(document, *controller);
            break;
        }
        case ControllerFinish::LM15:
            // dimensions holds a value here, because the same finishing step made the dialog run
            // above and an empty answer has already returned.
            FillLM15KeyLayout(document, controller, dimensions->inputs, dimensions->outputs);
            break;
    }
}

// Lays out the keys in four consecutive blocks: sources, destinations, the remaining sources, the
// remaining destinations. With 20 inputs and 12 outputs, keys 0-9 get sources 1-10, keys 10-15
// destinations 1-6, keys 16-25 sources 11-20 and keys 26-31 destinations 7-12. A null node, or one
// that is not an LM-15 panel, is left untouched. The caller checks that the counts fit the panel,
// as this function does not.
void FillLM15KeyLayout(ZoDocument& document, AbstractController* node, std::int32_t inputs,
                       std::int32_t outputs) {
    auto* panel = dynamic_cast<PushbuttonController*>(node);
    if (panel == nullptr || !panel->IsLM15()) return;
    const std::int32_t vm = panel->GetTargetVM();
    const std::int32_t firstSources = inputs / 2;
    const std::int32_t firstDestinations = outputs / 2;
    std::int32_t source = 1;
    std::int32_t destination = 1;
    std::int32_t key = 0;
    // The channel is taken by reference so that the second block of a class continues where the
    // first stopped. Key and channel advance even when a key is refused, which keeps later keys in
    // their places.
    const auto keys = [&](std::int32_t count, ZoCoreKeyClass keyClass, std::int32_t& channel) {
        for (std::int32_t i = 0; i < count; ++i) {
            // A key the panel refuses keeps what it had; the others go on.
            (void)panel->SetButton(key++, keyClass, channel++, vm);
        }
    };
    keys(firstSources, ZoCoreKeyClass_Source, source);
    keys(firstDestinations, ZoCoreKeyClass_Destination, destination);
    // Subtracting, rather than halving again, keeps odd counts whole: 21 inputs split into 10 and
    // 11.
    keys(inputs - firstSources, ZoCoreKeyClass_Source, source);
    keys(outputs - firstDestinations, ZoCoreKeyClass_Destination, destination);
    AnnounceChanged(document, *panel);
}

void AddBoundNode(ZoDocument& document, ConfigNode* initialTarget) {
    if (document.RefuseWhenBusy()) return;
    // The same builder serves the dialog and the creation of the nodes after it.
    BuildDecorator builder(document.GetModel());
    std::optional<std::vector<BoundNodeRequest>> requests = AskGuarded(document, [&] {
        return document.App().Dialogs().AddBoundNodes(builder, initialTarget);
    });
    if (!requests) return;
    for (const BoundNodeRequest& request : *requests) {
        if (!request.prototype) continue;
        // The try block sits inside the loop, so a request that fails with a QvException shows its
        // text and the next request still runs.
        try {
            const BindableNode& prototype = *request.prototype;
            BindableDefinition definition;
            definition.kind = prototype.GetRootNodeType();
            definition.qvNetId = prototype.GetQvNetID();
            definition.name = prototype.GetName();
            definition.label = prototype.GetAbbreviation();
            definition.serialNumber = prototype.GetSerialNumber();
            if (request.targetId) {
                // If the id is no longer found or names something other than an enclosure,
                // bindTarget becomes null and creation still goes ahead.
                definition.bindTarget =
                    dynamic_cast<Enclosure*>(document.LookupNode(*request.targetId));
            }
            ConfigNode* made = nullptr;
            if (IsAccessoryKind(definition.kind)) {
                made = builder.CreateAccessory(definition);
            } else if (IsBoundControllerKind(definition.kind)) {
                made = builder.CreateController(definition);
            }
            // Null also when the kind is neither an accessory nor a bound controller. Such a
            // request is passed over without a message, and neither the views nor the modified
            // flag are touched.
            if (made == nullptr) continue;
            // The kind alone does not tell an LM-20A from an LM-20: the
            // product type goes with the other values.
            if (auto* root = dynamic_cast<RootNode*>(made);
                root != nullptr && root->GetProductType() != prototype.GetProductType()) {
                // Done before the views hear of the node, so they first see it with its final
                // product type.
                root->SetProductType(prototype.GetProductType());
            }
            document.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeAdded, made->GetId()));
            // Set for each node made, so the document counts as modified even if a later request
            // fails.
            document.SetModifiedFlag(true);
        } catch (const QvException& e) {
            document.App().Prompt().Message(e.GetText(), PromptIcon::Warning);
        }
    }
}

void BindDeviceToEnclosure(ZoDocument& document, ConfigNode* device) {
    auto* bindable = dynamic_cast<BindableNode*>(device);
    // The order matters: a device that cannot be bound returns quietly, and the busy check runs
    // only for one that can.
    if (bindable == nullptr || document.RefuseWhenBusy()) return;
    IPrompt& prompt = document.App().Prompt();
    // Checked before the dialog opens, so the user is not asked for a target that could not be
    // used.
    if (bindable->IsBound()) {
        prompt.Message(HardwareText::kAlreadyBound, PromptIcon::Warning);
        return;
    }
    BuildDecorator builder(document.GetModel());
    const std::optional<std::uint32_t> targetId = AskGuarded(document, [&] {
        return document.App().Dialogs().ChooseBindTarget(builder, *device);
    });
    if (!targetId) return;
    // The dialog returns an id, which is looked up after it closes. An id that finds nothing, a
    // node that is not an enclosure and a binding the builder turns down all end in the same
    // message, with no view update and no modified flag.
    auto* target = dynamic_cast<Enclosure*>(document.LookupNode(*targetId));
    if (target == nullptr || !builder.BindToTarget(*target, *bindable)) {
        prompt.Message(HardwareText::kBindingRefused, PromptIcon::Warning);
        return;
    }
    // Two hints are sent because the binding affects two nodes: the device is reported as bound
    // and the enclosure as changed.
    document.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeBound, device->GetId()));
    document.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeChanged, target->GetId()));
    document.SetModifiedFlag(true);
}

// True for an LM-32 or a JW controller. With nothing selected, or with a node that is not a
// pushbutton controller, the cast gives null and the answer is false.
bool EnableRemapPushButtonKeys(const ZoDocument& document) {
    const auto* panel = dynamic_cast<const PushbuttonController*>(document.FindSelectedNode());
    return panel != nullptr && (panel->GetRootNodeType() == ZoCoreRootNode_LM32Controller ||
                                panel->IsJWController());
}

}  // namespace qv
