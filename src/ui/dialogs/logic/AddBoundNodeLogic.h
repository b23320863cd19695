#pragma once
// The logic of "Add Bindable Node": the person picks a target enclosure (or
// none) and makes pending controllers and power supplies for it; the list
// shows the devices the target already has and its pending ones. The model
// is not changed here: after OK the command creates a real node for every
// pending one, in creation order.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/HardwareDialogs.h"
#include "model/Enumerations.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class AbstractZoModel;
class BindableNode;
class ConfigNode;
}  // namespace qv

namespace qv::ui {

class AddBoundNodeLogic {
public:
    static constexpr int kTarget = 1007;
    static constexpr int kCreate = 1016;
    static constexpr int kNodeTypes = 1004;
    static constexpr int kList = 1006;

    // A row of the list: name, type name and QvNet ID.
    struct Row {
        std::string name;
        std::string type;
        std::string qvNetId;
    };
    // An entry of the bindable node types, in the order shown.
    struct NodeType {
        const char* entry;
        ZoCoreRootNode kind;
        const char* abbreviation;
    };
    static const std::vector<NodeType>& NodeTypes();
    // A pending node of that entry, made as the dialog makes it (QvNet ID 0,
    // the class's default name); null for an entry that is not listed.
    static std::unique_ptr<BindableNode> MakePendingNode(const std::string& entry);

    // The model's enclosures and bindable devices are listed once here. A
    // preset target that is one of them is selected.
    AddBoundNodeLogic(const AbstractZoModel& model, const ConfigNode* presetTarget);
    ~AddBoundNodeLogic();
    AddBoundNodeLogic(const AddBoundNodeLogic&) = delete;
    AddBoundNodeLogic& operator=(const AddBoundNodeLogic&) = delete;

    const DialogState& State() const { return state_; }
    // The rows of the list, sorted by name.
    const std::vector<Row>& Rows() const { return rows_; }
    // The node id of each target entry; none for "(none)".
    const std::vector<std::optional<std::uint32_t>>& TargetIds() const { return targetIds_; }

    void OnTargetChanged(int entry);
    void OnSelectNodeType(int entry);
    // "Create Bound Node": a pending node of the chosen type for the target.
    void OnCreateBoundNode();
    // After OK: the pending nodes and their targets, in creation order. The
    // dialog keeps none afterwards.
    std::vector<BoundNodeRequest> TakeRequests();

private:
    void ShowRows();

    std::vector<const ConfigNode*> enclosures_;
    std::vector<const BindableNode*> devices_;
    std::vector<std::optional<std::uint32_t>> targetIds_;
    std::optional<std::uint32_t> target_;
    std::vector<BoundNodeRequest> pending_;
    std::vector<Row> rows_;
    DialogState state_;
};

}  // namespace qv::ui
