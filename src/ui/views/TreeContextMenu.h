#pragma once
#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>

#include "ui/views/logic/TreeMenus.h"

class QAction;
class QMenu;

namespace qv {
class CommandRegistry;
class ZoDocument;
}  // namespace qv

namespace qv::ui {

class TabTreeView;

// The right click in the tree view's trees: the item under the pointer is
// selected, and the prepared menu of its node shows; the chosen command goes
// to the command registry. Lives as a child of the view.
class TreeContextMenu : public QObject {
public:
    // Shows the popup and answers the chosen action (null: none). Tests put
    // their own in place of the modal QMenu::exec.
    using Popup = std::function<QAction*(QMenu& menu, const QPoint& globalPos)>;

    TreeContextMenu(TabTreeView& view, ZoDocument& document, const CommandRegistry& commands);

    // The right click at the screen point; answers whether a menu showed.
    bool OnContextMenu(const QPoint& globalPos);

    // A QMenu of the prepared menu: each action carries its command id as
    // data and the item's enabled state.
    static std::unique_ptr<QMenu> BuildMenu(const TreeMenuItem& menu, QWidget* parent = nullptr);
    static void SetPopupForTesting(Popup popup);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TabTreeView& view_;
    ZoDocument& document_;
    const CommandRegistry& commands_;
    ZoTreeMenuModel model_;
};

// Registers the tree's VM, channel and local-preset commands and installs
// the context menus on the view.
void RegisterTreeCommands(ZoDocument& document, TabTreeView& view, CommandRegistry& commands);

}  // namespace qv::ui
