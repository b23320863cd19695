#pragma once
#include <QColor>
#include <QWidget>
#include <map>
#include <memory>
#include <string>

#include "ui/views/ZoTree.h"
#include "ui/views/ZoTreeItems.h"
#include "ui/views/logic/TabTreeLogic.h"

class QStackedWidget;
class QTabBar;

namespace qv {
class CommandRegistry;
class ZoDocument;
}  // namespace qv

namespace qv::ui {

class TabTreeView;

// The tab control of the tree view: a tab bar (id 189, tabs 125 pixels
// wide) over the trees of its tabs, one tree per tab name.
class TreeTabs : public QWidget {
public:
    static constexpr int kControlId = 189;
    static constexpr int kTabWidth = 125;

    explicit TreeTabs(TabTreeView& view, QWidget* parent = nullptr);

    // The tree of the tab of that name; tab and tree are made when there is
    // none yet (the tab after the last one).
    ZoTree* AddTab(const std::string& name, int index);
    // 0 for the tree of "Hardware", 1 for that of "Virtual Matrices", 2
    // otherwise.
    int GetTabIndex(const ZoTree* tree) const;
    QTabBar* TabBar() const { return tabBar_; }
    // Shows the tab's tree, hides the others.
    void ShowTree(int index);
    // The person chose another tab.
    void OnSelChange();

private:
    TabTreeView& view_;
    QTabBar* tabBar_;
    QStackedWidget* stack_;
    std::map<std::string, ZoTree*> trees_;
};

// The left pane of the main window: the model as the "Hardware" and the
// "Virtual Matrices" trees in a tab control, framed in the current tab's
// colour. It follows the document's hints, tells the document the node the
// person selects and carries the delete, configure and clone commands of
// the selected node.
class TabTreeView : public QWidget, public IZoTreeOwner, private ITreeTabs {
public:
    // commands: where the tree's delete commands run (none: not run).
    TabTreeView(ZoDocument& document, const CommandRegistry* commands, QWidget* parent = nullptr);
    ~TabTreeView() override;
    TabTreeView(const TabTreeView&) = delete;
    TabTreeView& operator=(const TabTreeView&) = delete;

    // Tabs and trees made once; tab 0 current, the trees filled. Again after
    // the document was replaced.
    void OnInitialUpdate();
    void OnDocumentUpdate(const ZoViewHint* hint) override;

    // IZoTreeOwner.
    ZoDocument& GetDocument() override { return document_; }
    void RefillTree(ZoTree& tree, ZoTreeLabelMode mode) override;
    void OnNextItem() override;
    void OnPreviousItem() override;
    void DeleteSelectedNode() override;
    ZoTree* GetCurrentTree() override;
    void OnLabelEdited(ZoTree& tree) override;

    void ConfigureSelectedNode();
    void CloneSelectedNode();
    // The board removal of Delete on an IO slot; none until it is built.
    void SetBoardRemoval(std::function<void(ConfigNode&)> removal) {
        treeDocument_.removeBoard = std::move(removal);
    }

    TreeTabs& Tabs() { return *tabs_; }
    // The logic of the trees (none before the first update) and the tab
    // control as the logic sees it.
    TabTreeLogic* Logic() { return logic_.get(); }
    ITreeTabs& TabControl() { return *this; }
    ZoTree* HardwareTree() const { return hardware_; }
    ZoTree* VirtualMatrixTree() const { return virtualMatrices_; }
    // The frame's colour of a tab.
    static QColor FrameColour(int tab);

    // The person's tab change, in the command guard.
    void OnTabChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // ITreeTabs.
    int CurrentIndex() const override;
    void SetCurrentIndex(int index) override;
    void ShowCurrentTree() override;
    void Repaint() override;
    void RepaintView() override;

    ZoDocument& document_;
    ZoTreeDocument treeDocument_;
    DatabaseTreeIcons icons_;
    TreeTabs* tabs_;
    ZoTree* hardware_ = nullptr;
    ZoTree* virtualMatrices_ = nullptr;
    std::unique_ptr<ZoTreeItems> hardwareItems_;
    std::unique_ptr<ZoTreeItems> virtualMatrixItems_;
    std::unique_ptr<TabTreeLogic> logic_;
};

}  // namespace qv::ui
