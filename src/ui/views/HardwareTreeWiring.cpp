/*
 * Connects the tree view's commands to the registry, the trees' keys and the menu. An adapter
 * stands between the commands and the view and answers with nothing once the view is destroyed.
 * Adapter and commands live in one shared object, held by the callbacks that use it, so they last
 * as long as something can still call them. Keys travel from a tree's event filter through the
 * registry to the commands, which may leave navigation to the other pane.
 */
#include "ui/views/HardwareTreeWiring.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <memory>

#include "app/CommandRegistry.h"
#include "ui/MainMenuBar.h"
#include "ui/views/PropertyPageView.h"
#include "ui/views/TabTreeView.h"
#include "ui/views/TreeKeyFilter.h"
#include "ui/views/logic/HardwareTreeCommands.h"
#include "ui/views/logic/TreeTexts.h"

namespace qv::ui {

namespace {

// The tab control of a view that is gone.
class NoTabs : public ITreeTabs {
public:
    bool Exists() const override { return false; }
    int CurrentIndex() const override { return -1; }
    void SetCurrentIndex(int /*index*/) override {}
};

// The tree view as the commands see it; nothing once the view has gone.
class TabTreeCommandView : public IHardwareTreeView {
public:
    explicit TabTreeCommandView(TabTreeView& view) : view_(&view) {}

    // view_ is a QPointer and turns null when the view is destroyed, so it is tested on each call
    // and not just once.
    TabTreeLogic* Logic() override { return view_ ? view_->Logic() : nullptr; }
    const IDocumentListener* Listener() const override { return view_.data(); }
    ITreeTabs& Tabs() override {
        if (!view_) return noTabs_;
        return view_->TabControl();
    }
    void SetTextMode(int tab, ZoTreeLabelMode mode) override {
        if (!view_) return;
        // Any tab other than the virtual-matrix one is taken as the hardware tree.
        ZoTree* tree = tab == TabTreeLogic::kVirtualMatrixTab ? view_->VirtualMatrixTree() : view_->HardwareTree();
        if (tree != nullptr) tree->SetLabelMode(mode);
    }

private:
    QPointer<TabTreeView> view_;
    NoTabs noTabs_;
};

// The commands with the view they work on.
struct Installed {
    // The adapter is declared first because the commands receive it in their constructor. It is
    // also destroyed after them.
    Installed(ZoDocument& document, TabTreeView& view) : adapter(view), commands(document, adapter) {}
    TabTreeCommandView adapter;
    HardwareTreeCommands commands;
};

void GroupExclusively(QMenuBar& menus, std::uint32_t first, std::uint32_t second) {
    QAction* one = MainMenuBar::FindAction(menus, first);
    QAction* other = MainMenuBar::FindAction(menus, second);
    // If either item is missing from the menus, neither is grouped.
    if (one == nullptr || other == nullptr) return;
    // The menu bar is the group's parent and deletes it.
    auto* group = new QActionGroup(&menus);
    group->setExclusive(true);
    group->addAction(one);
    group->addAction(other);
}

}  // namespace

void InstallHardwareTreeCommands(ZoDocument& document, TabTreeView& view, CommandRegistry& registry,
                                 QMenuBar* menus, std::function<PropertyPageView*()> otherView) {
    auto installed = std::make_shared<Installed>(document, view);
    // This pointer leads to the commands but shares ownership of the whole Installed object, so
    // the adapter cannot vanish while a command is held.
    std::shared_ptr<HardwareTreeCommands> commands(installed, &installed->commands);
    if (otherView) {
        commands->otherViewTakes = [otherView](std::uint32_t id) {
            // The pane is asked for at each command, so one created or replaced later is still
            // found. Returning false leaves the command to the tree.
            PropertyPageView* pane = otherView();
            QWidget* focus = QApplication::focusWidget();
            if (pane == nullptr || focus == nullptr || !pane->isAncestorOf(focus)) return false;
            switch (id) {
                case tree_command::kNextItem: pane->OnNextItem(); return true;
                case tree_command::kPreviousItem: pane->OnPreviousItem(); return true;
                case tree_command::kNextTab: pane->OnNextTab(); return true;
                // Commands other than these three stay with the tree even while the pane has the
                // focus.
                default: return false;
            }
        };
    }
    HardwareTreeCommands::Register(commands, registry);
    view.SetBoardRemoval([commands](ConfigNode& slot) { commands->RemoveSelectedBoard(slot); });

    // The trees are made here when the view has not made them yet; its
    // first update finds them.
    CommandRegistry* commandsById = &registry;
    for (ZoTree* tree : {view.Tabs().AddTab(tree_text::kHardwareTab, TabTreeLogic::kHardwareTab),
                         view.Tabs().AddTab(tree_text::kVirtualMatricesTab, TabTreeLogic::kVirtualMatrixTab)}) {
        // The filter is a child of its tree and goes with it. It holds the registry by plain
        // pointer, so the registry must outlive the trees.
        tree->installEventFilter(
            new TreeKeyFilter([commandsById](std::uint32_t id) { (void)commandsById->Invoke(id); }, tree));
    }
    if (menus != nullptr) {
        GroupExclusively(*menus, tree_command::kHardwareNames, tree_command::kHardwareAddresses);
        GroupExclusively(*menus, tree_command::kVirtualMatrixNames, tree_command::kVirtualMatrixNumbers);
    }
}

}  // namespace qv::ui
