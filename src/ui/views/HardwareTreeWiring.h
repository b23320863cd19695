#pragma once
#include <functional>

class QMenuBar;

namespace qv {
class CommandRegistry;
class ZoDocument;
}  // namespace qv

namespace qv::ui {

class PropertyPageView;
class TabTreeView;

// Puts the tree's enclosure, board, device, controller, text-mode and
// navigation commands into the registry for the view, gives the view its
// board removal, has both trees pass Tab, Shift+Tab and Ctrl+Tab to the
// commands, and makes the View menu's text-mode items exclusive per tree.
// otherView: the other pane; while it holds the focus it carries out the
// navigation commands itself (none: always the tree).
void InstallHardwareTreeCommands(ZoDocument& document, TabTreeView& view, CommandRegistry& registry,
                                 QMenuBar* menus, std::function<PropertyPageView*()> otherView = {});

}  // namespace qv::ui
