#pragma once
// The tree's context menus: one menu table whose top-level entries stand at
// the positions of the node types (a submenu per type that has a menu, a
// plain item for the others), and the preparation of a node's submenu
// before it shows: items appended for what the node can do, items grayed
// that cannot act on the node or on the model as it is now.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/Enumerations.h"
#include "ui/views/logic/TreeItems.h"

namespace qv {
class ConfigNode;
class IPrompt;
class VirtualMatrix;
class ZoDocument;
struct CommandState;
}  // namespace qv

namespace qv::ui {

// The application's own preferences the preparation reads.
inline constexpr const char* kPrefEnableVMMasterSelection = "EnableVMMasterSelection";
inline constexpr const char* kPrefEnablePhysicalMatrixFlags = "EnablePhysicalMatrixFlags";
inline constexpr const char* kPrefEnableControllerVMChecking = "EnableControllerVMChecking";

// An item of the menu table: a command (id and text) or a submenu (text and
// items). A plain top-level item carries the id 65535.
struct TreeMenuItem {
    std::uint32_t id = 0;
    std::string text;
    bool enabled = true;
    bool submenu = false;
    std::vector<TreeMenuItem> items;
    // Shown with a check mark.
    bool checked = false;
};

// The whole table: positions 0 to 19, one per node type.
const std::vector<TreeMenuItem>& TreeMenuTable();
// A copy of the submenu at the position; none for a plain item and for a
// position outside the table.
std::optional<TreeMenuItem> LoadTreeMenu(int position);

// The menu operations a preparation uses, by position.
int ItemCount(const TreeMenuItem& menu);
// The id of the item; 0 for a submenu, none outside the menu.
std::optional<std::uint32_t> ItemId(const TreeMenuItem& menu, int position);
void EnableItem(TreeMenuItem& menu, int position, bool enabled);
void AppendItem(TreeMenuItem& menu, std::uint32_t id, const std::string& text);
// The submenu at the position; null for a command item.
TreeMenuItem* SubmenuAt(TreeMenuItem& menu, int position);
// Walks the menu's own items (not those of its submenus): each command item
// whose id the rule names takes the rule's answer; the others are enabled.
void ApplyEnablingRule(TreeMenuItem& menu,
                       const std::function<std::optional<bool>(std::uint32_t)>& rule);
// The first command item with the id at any depth; null when none.
const TreeMenuItem* FindMenuItem(const TreeMenuItem& menu, std::uint32_t id);
// Every command item, depth first, in menu order.
std::vector<const TreeMenuItem*> CommandItems(const TreeMenuItem& menu);
// Grays every command the registry would not run now (unknown or disabled
// by its rule).
void ApplyCommandStates(TreeMenuItem& menu,
                        const std::function<std::optional<CommandState>(std::uint32_t)>& query);

// What the preparation reads of the document and where its failures show.
class ITreeMenuModel {
public:
    virtual ~ITreeMenuModel() = default;
    virtual bool GetBoolPreference(const char* key) const = 0;
    // Whether the model holds a node of the type (meta VMs have types of
    // their own: they never count as VMs).
    virtual bool HasNodesOfType(ConfigNodeType type) = 0;
    // Of the document's selection; 12 for a grouping item or none.
    virtual ConfigNodeType GetSelectedNodeType() const = 0;
    // A worker holds the model: nothing of it is read now.
    virtual bool IsBusy() const = 0;
    virtual IPrompt& Prompt() = 0;
};

// The document's form.
class ZoTreeMenuModel : public ITreeMenuModel {
public:
    explicit ZoTreeMenuModel(ZoDocument& document) : document_(document) {}
    bool GetBoolPreference(const char* key) const override;
    bool HasNodesOfType(ConfigNodeType type) override;
    ConfigNodeType GetSelectedNodeType() const override;
    bool IsBusy() const override;
    IPrompt& Prompt() override;

private:
    ZoDocument& document_;
};

// The preparations: each does nothing when the node is not of its class.
void PrepareEnclosureMenu(TreeMenuItem& menu, ConfigNode* node, ITreeMenuModel& model);
// Ends with PrepareParticipantMenus.
void PrepareVirtualMatrixMenu(TreeMenuItem& menu, ConfigNode* node, ITreeMenuModel& model);
void PrepareParticipantMenus(TreeMenuItem& menu, const VirtualMatrix& vm, ITreeMenuModel& model);
void PrepareBindableMenu(TreeMenuItem& menu, ConfigNode* node, ITreeMenuModel& model);
void PrepareControllerMenu(TreeMenuItem& menu, ConfigNode* node, ITreeMenuModel& model);
void PrepareMetaVMMenu(TreeMenuItem& menu, ConfigNode* node, ITreeMenuModel& model);

// The right click on an item: selects it, then answers the prepared menu of
// its node, or none when the item has no menu (a grouping item, a node not
// found, a type with a plain entry, a constituent VM or a channel of one).
// A failing preparation is shown in the "Application Error" box and the menu
// comes as prepared so far. While a worker holds the model the menu comes
// unprepared with every command grayed.
std::optional<TreeMenuItem> TreeContextMenuFor(ITreeMenuModel& model, ITreeItems& tree, TreeItem item);

}  // namespace qv::ui
