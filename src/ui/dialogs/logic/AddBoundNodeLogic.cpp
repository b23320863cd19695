/*
 * Keeps the state of a dialog in which pending devices are made for a chosen enclosure or for
 * none. The constructor reads enclosures and devices from the model once; after that ShowRows
 * works out the visible list from those devices, the pending nodes and the current target.
 * Changing the target, creating a node and taking the requests all end in ShowRows, so rows_ and
 * the list state stay in step. The dialog holds plain pointers to model nodes, which must
 * therefore outlive it, while the pending nodes belong to it until TakeRequests hands them over.
 */
#include "ui/dialogs/logic/AddBoundNodeLogic.h"

#include <algorithm>
#include <utility>

#include "foundation/TextHelpers.h"
#include "model/BindableNode.h"
#include "model/ConfigNode.h"
#include "model/PowerSupply.h"
#include "model/PushbuttonController.h"
#include "model/SimpleController.h"
#include "modelaccess/AbstractZoModel.h"
#include "ui/dialogs/logic/ControllerDialogTexts.h"

namespace qv::ui {

namespace T = ui_text;

const std::vector<AddBoundNodeLogic::NodeType>& AddBoundNodeLogic::NodeTypes() {
    // Built on the first call and shared afterwards. The entry text is both what the user sees and
    // the key by which MakePendingNode finds the type, so the entries must differ from one
    // another.
    static const std::vector<NodeType> types{
        {T::kNewPowerSupply, ZoCoreRootNode_PowerSupply, T::kClassDefault},
        {T::kNewLM10, ZoCoreRootNode_LM10Controller, "LM-10 Controller"},
        {T::kNewLM20A, ZoCoreRootNode_LM20Controller, "LM-20A Controller"},
        {T::kNew40KeyLM15, ZoCoreRootNode_40Key_LM15Controller, "40 Key LM-15 Controller"},
        {T::kNew32KeyLM15, ZoCoreRootNode_32Key_LM15Controller, "32 Key LM-15 Controller"},
        {T::kNew16KeyLM15, ZoCoreRootNode_16Key_LM15Controller, "16 Key LM-15 Controller"},
        {T::kNewRTVController, ZoCoreRootNode_64Key_MarlowController, "Torvane RTV Controller"},
        {T::kNew12x8JW, ZoCoreRootNode_12x8JWController, "12x8 JW Controller w/ password"},
        {T::kNew8x8JW, ZoCoreRootNode_8x8JWController, "8x8 JW Controller w/ password"},
        {T::kNew8x4JW, ZoCoreRootNode_8x4JWController, "8x4 JW Controller w/ password"},
    };
    return types;
}

std::unique_ptr<BindableNode> AddBoundNodeLogic::MakePendingNode(const std::string& entry) {
    const auto& types = NodeTypes();
    const auto type = std::find_if(types.begin(), types.end(),
                                   [&](const NodeType& t) { return entry == t.entry; });
    if (type == types.end()) return nullptr;
    // The name "None" makes the class give its default name with its running
    // count, so a pending node counts as one of its class.
    switch (type->kind) {
        case ZoCoreRootNode_PowerSupply:
            return std::make_unique<PowerSupply>(0, T::kClassDefault, type->abbreviation,
                                                 T::kPendingSerialNumber);
        case ZoCoreRootNode_LM10Controller:
        case ZoCoreRootNode_64Key_MarlowController:
            return std::make_unique<SimpleController>(type->kind, 0, T::kClassDefault,
                                                      type->abbreviation);
        case ZoCoreRootNode_LM20Controller: {
            auto node = std::make_unique<SimpleController>(type->kind, 0, T::kClassDefault,
                                                           type->abbreviation);
            // Replaces the name given by the constructor. The count is read after the node has
            // been built, and a count of 3 gives the pending name followed by 3.
            node->SetName(T::kLM20APendingName +
                          DecimalString(SimpleController::GetSimpleControllerCount()));
            node->SetProductType(SimpleController::kLM20AProductType);
            return node;
        }
        // Takes the LM-15 and JW kinds. A kind newly added to NodeTypes also ends up here as a
        // PushbuttonController unless it gets its own case.
        default:
            return std::make_unique<PushbuttonController>(type->kind, 0, T::kClassDefault,
                                                          type->abbreviation);
    }
}

AddBoundNodeLogic::AddBoundNodeLogic(const AbstractZoModel& model, const ConfigNode* presetTarget) {
    NodeList nodes;
    // Both queries fill the same list, which relies on GetNodesByType adding to it; for the same
    // reason the list is cleared by hand before the enclosures are fetched.
    model.GetNodesByType(ConfigNodeType_Bindable, nodes);
    model.GetNodesByType(ConfigNodeType_Controller, nodes);
    for (const ConfigNode* node : nodes) {
        // Nodes that are not BindableNodes are left out, since ShowRows needs their binding and
        // QvNet ID.
        if (const auto* device = dynamic_cast<const BindableNode*>(node)) devices_.push_back(device);
    }
    nodes.clear();
    model.GetNodesByType(ConfigNodeType_Enclosure, nodes);
    enclosures_.assign(nodes.begin(), nodes.end());
    std::stable_sort(enclosures_.begin(), enclosures_.end(),
                     [](const ConfigNode* a, const ConfigNode* b) {
                         return LabelLess(a->GetName(), b->GetName());
                     });

    ControlState& targets = state_[kTarget];
    // The target rows and targetIds_ grow together, so one index serves both. Entry 0 is the
    // choice without a target and has no id.
    targets.rows.push_back(T::kNoTarget);
    targetIds_.push_back(std::nullopt);
    int preset = 0;
    for (const ConfigNode* enclosure : enclosures_) {
        if (presetTarget != nullptr && enclosure->GetId() == presetTarget->GetId()) {
            // The size is read before the row is added, so it is the index this enclosure will
            // get. With enclosures A and B and B preset, the size is 2 at B, after the no-target
            // row and A. Without a match the preset stays 0.
            preset = static_cast<int>(targets.rows.size());
        }
        targets.rows.push_back(enclosure->GetName());
        targetIds_.push_back(enclosure->GetId());
    }
    state_[kCreate].text = T::kCreateBoundNode;
    ControlState& types = state_[kNodeTypes];
    for (const NodeType& type : NodeTypes()) types.rows.push_back(type.entry);
    types.selection = 0;
    // Comes last because it needs the finished targetIds_ and enclosures_; it also fills the list
    // for the first time.
    OnTargetChanged(preset);
}

// Defined here because the header only declares BindableNode, while the full type is included in
// this file.
AddBoundNodeLogic::~AddBoundNodeLogic() = default;

void AddBoundNodeLogic::OnTargetChanged(int entry) {
    // An entry out of range falls back to the no-target entry, which the constructor always adds,
    // so the index below is valid.
    if (entry < 0 || entry >= static_cast<int>(targetIds_.size())) entry = 0;
    state_[kTarget].selection = entry;
    target_ = targetIds_[static_cast<std::size_t>(entry)];
    ShowRows();
}

void AddBoundNodeLogic::ShowRows() {
    rows_.clear();
    const ConfigNode* target = nullptr;
    if (target_) {
        const auto at = std::find_if(enclosures_.begin(), enclosures_.end(),
                                     [&](const ConfigNode* e) { return e->GetId() == *target_; });
        if (at != enclosures_.end()) target = *at;
    }
    const auto add = [&](const BindableNode& node) {
        rows_.push_back({node.GetName(), node.GetTypeName(), HexIdString(node.GetQvNetID())});
    };
    for (const BindableNode* device : devices_) {
        // With a target the list takes the devices bound to it, without one those bound to
        // nothing.
        if (target ? device->IsBoundTo(*target) : !device->IsBound()) add(*device);
    }
    for (const BoundNodeRequest& request : pending_) {
        // Two empty optionals compare equal, so nodes made without a target show up under the
        // no-target entry.
        if (request.targetId == target_) add(*request.prototype);
    }
    // The list keeps its rows sorted by name.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const Row& a, const Row& b) { return LabelLess(a.name, b.name); });
    ControlState& list = state_[kList];
    list.rows.clear();
    for (const Row& row : rows_) list.rows.push_back(row.name);
    // The rows were rebuilt and sorted again, so an old index could point at another device.
    list.selection = -1;
}

void AddBoundNodeLogic::OnSelectNodeType(int entry) {
    ControlState& types = state_[kNodeTypes];
    if (entry >= 0 && entry < static_cast<int>(types.rows.size())) types.selection = entry;
}

void AddBoundNodeLogic::OnCreateBoundNode() {
    const ControlState& types = state_[kNodeTypes];
    if (types.selection < 0 || types.selection >= static_cast<int>(types.rows.size())) return;
    std::unique_ptr<BindableNode> node =
        MakePendingNode(types.rows[static_cast<std::size_t>(types.selection)]);
    if (!node) return;
    // The target is stored with the node, so choosing another target later does not move it.
    // Adding at the end keeps the creation order.
    pending_.push_back({std::move(node), target_});
    ShowRows();
}

std::vector<BoundNodeRequest> AddBoundNodeLogic::TakeRequests() {
    std::vector<BoundNodeRequest> requests = std::move(pending_);
    // A moved-from vector has no guaranteed content. Clearing it makes sure that ShowRows does not
    // read handed-over requests and that a second call returns none.
    pending_.clear();
    ShowRows();
    return requests;
}

}  // namespace qv::ui
