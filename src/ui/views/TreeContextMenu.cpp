/*
 * Shows the context menu of the tree view and runs the command picked from it.
 * RegisterTreeCommands puts the command handlers into the registry and hangs a TreeContextMenu on
 * the view. That object catches the view's context menu events, finds the item hit in the current
 * tree, has a TreeMenuItem prepared for it, turns that into a QMenu and sends the picked action's
 * id back through the same registry.
 */
#include "ui/views/TreeContextMenu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

#include "app/CommandRegistry.h"
#include "app/ZoDocument.h"
#include "ui/views/TabTreeView.h"
#include "ui/views/ZoTreeItems.h"
#include "ui/views/logic/TreeCommands.h"

namespace qv::ui {

namespace {

// One hook for the whole process, shared by every TreeContextMenu; while it is empty,
// OnContextMenu falls back to QMenu::exec.
TreeContextMenu::Popup& PopupHook() {
    static TreeContextMenu::Popup popup;
    return popup;
}

void AddItems(QMenu& menu, const TreeMenuItem& items) {
    for (const TreeMenuItem& item : items.items) {
        if (item.submenu) {
            QMenu* submenu = menu.addMenu(QString::fromStdString(item.text));
            AddItems(*submenu, item);
            if (item.checked) {
                // Qt ignores setChecked on an action that is not checkable, so setCheckable goes
                // first.
                submenu->menuAction()->setCheckable(true);
                submenu->menuAction()->setChecked(true);
            }
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(item.text));
        action->setData(item.id);
        action->setEnabled(item.enabled);
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
}

// The view's current tree as the commands see it.
class ViewTrees : public ITreeCommandView {
public:
    explicit ViewTrees(TabTreeView& view) : view_(&view) {}
    ITreeItems* CurrentTree() override {
        if (view_.isNull()) return nullptr;
        ZoTree* tree = view_->GetCurrentTree();
        if (tree == nullptr) return nullptr;
        // The wrapper is kept while the same tree stays current and replaced after a tab change,
        // so a pointer from an earlier call must not be held across one.
        if (items_ == nullptr || &items_->Tree() != tree) items_ = std::make_unique<ZoTreeItems>(*tree);
        return items_.get();
    }

private:
    // Becomes null when the view is destroyed; a command handler that outlives it then gets no
    // tree.
    QPointer<TabTreeView> view_;
    std::unique_ptr<ZoTreeItems> items_;
};

// The commands with the view they work over, held by their handlers.
struct RegisteredTreeCommands {
    RegisteredTreeCommands(ZoDocument& document, TabTreeView& view) : trees(view), commands(document, trees) {}
    ViewTrees trees;
    TreeCommands commands;
};

}  // namespace

TreeContextMenu::TreeContextMenu(TabTreeView& view, ZoDocument& document, const CommandRegistry& commands)
    : QObject(&view), view_(view), document_(document), commands_(commands), model_(document) {
    view.installEventFilter(this);
}

bool TreeContextMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &view_ && event->type() == QEvent::ContextMenu) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        (void)OnContextMenu(request->globalPos());
        // Swallowed even when no menu showed, so the event goes no further up the parent widgets.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TreeContextMenu::OnContextMenu(const QPoint& globalPos) {
    ZoTree* tree = view_.GetCurrentTree();
    if (tree == nullptr) return false;
    // itemAt counts from the viewport's corner, not from the screen's.
    QTreeWidgetItem* hit = tree->itemAt(tree->viewport()->mapFromGlobal(globalPos));
    if (hit == nullptr) return false;
    ZoTreeItems items(*tree);
    std::optional<TreeMenuItem> menu;
    (void)document_.RunGuarded([&] { menu = TreeContextMenuFor(model_, items, ZoTreeItems::T(hit)); });
    if (!menu) return false;
    ApplyCommandStates(*menu, [this](std::uint32_t id) { return commands_.Query(id); });
    const std::unique_ptr<QMenu> popup = BuildMenu(*menu, &view_);
    QAction* chosen = PopupHook() ? PopupHook()(*popup, globalPos) : popup->exec(globalPos);
    // The action belongs to popup, so its id is read before popup goes at the end of the method.
    if (chosen != nullptr && chosen->data().isValid()) (void)commands_.Invoke(chosen->data().toUInt());
    return true;
}

std::unique_ptr<QMenu> TreeContextMenu::BuildMenu(const TreeMenuItem& menu, QWidget* parent) {
    auto popup = std::make_unique<QMenu>(QString::fromStdString(menu.text), parent);
    AddItems(*popup, menu);
    return popup;
}

void TreeContextMenu::SetPopupForTesting(Popup popup) { PopupHook() = std::move(popup); }

void RegisterTreeCommands(ZoDocument& document, TabTreeView& view, CommandRegistry& commands) {
    auto registered = std::make_shared<RegisteredTreeCommands>(document, view);
    registered->commands.Register(commands, registered);
    // The view is its QObject parent and deletes it.
    new TreeContextMenu(view, document, commands);
}

}  // namespace qv::ui
