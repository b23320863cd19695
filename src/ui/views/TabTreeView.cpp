/*
 * Shows the hardware and virtual-matrix trees behind one tab bar, inside a frame coloured by the
 * current tab, and hands document hints and the person's commands to TabTreeLogic. OnInitialUpdate
 * has to come first: it creates the trees and the logic, and until then the handlers do nothing. A
 * click on a tab runs from TreeTabs::OnSelChange to OnTabChanged and the logic, after which the
 * visible tree and the frame follow the document's current tab, not the bar's index.
 */
#include "ui/views/TabTreeView.h"

#include <QApplication>
#include <QPainter>
#include <QPen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/ZoDocument.h"
#include "ui/framework/ControlIds.h"
#include "ui/views/logic/TreeNavigation.h"
#include "ui/views/logic/TreeTexts.h"

namespace qv::ui {

namespace {

// Tabs of one fixed width.
class FixedWidthTabBar : public QTabBar {
public:
    explicit FixedWidthTabBar(QWidget* parent) : QTabBar(parent) {}

protected:
    QSize tabSizeHint(int index) const override {
        QSize size = QTabBar::tabSizeHint(index);
        // The height stays as the base class gives it; a longer title does not widen its tab.
        size.setWidth(TreeTabs::kTabWidth);
        return size;
    }
};

// The frame around the tab control, and the tab control's inset in it.
constexpr int kFrameWidth = 10;
constexpr int kInsetLeftTop = 3;
constexpr int kInsetRightBottom = 6;

}  // namespace

TreeTabs::TreeTabs(TabTreeView& view, QWidget* parent)
    : QWidget(parent), view_(view), tabBar_(new FixedWidthTabBar(this)), stack_(new QStackedWidget(this)) {
    Named(tabBar_, kControlId);
    tabBar_->setExpanding(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabBar_);
    layout->addWidget(stack_, 1);
    connect(tabBar_, &QTabBar::currentChanged, this, [this] { OnSelChange(); });
}

// A name already known returns its tree and adds nothing. The index only picks the image list; the
// tab goes to the end of the bar, so callers have to add tabs in index order.
ZoTree* TreeTabs::AddTab(const std::string& name, int index) {
    if (const auto found = trees_.find(name); found != trees_.end()) return found->second;
    auto* tree = new ZoTree(&view_, stack_);
    tree->Create(QRect(), index == TabTreeLogic::kVirtualMatrixTab ? ImageListKind::VirtualMatrix
                                                                   : ImageListKind::Hardware);
    trees_.emplace(name, tree);
    stack_->addWidget(tree);
    // The first tab inserted becomes current, and without the blocker that would reach OnSelChange
    // like a click.
    const QSignalBlocker blocker(tabBar_);
    tabBar_->insertTab(tabBar_->count(), QString::fromStdString(name));
    // The bar was laid out without tabs.
    tabBar_->setMinimumHeight(tabBar_->sizeHint().height());
    return tree;
}

int TreeTabs::GetTabIndex(const ZoTree* tree) const {
    const auto is = [&](const char* name) {
        const auto found = trees_.find(name);
        return found != trees_.end() && found->second == tree;
    };
    if (is(tree_text::kHardwareTab)) return TabTreeLogic::kHardwareTab;
    if (is(tree_text::kVirtualMatricesTab)) return TabTreeLogic::kVirtualMatrixTab;
    // A tree that is neither of the two gives 2.
    return 2;
}

void TreeTabs::ShowTree(int index) {
    const char* name = index == TabTreeLogic::kVirtualMatrixTab ? tree_text::kVirtualMatricesTab
                                                                : tree_text::kHardwareTab;
    const auto found = trees_.find(name);
    if (found == trees_.end()) return;
    stack_->setCurrentWidget(found->second);
    // A scroll area draws its content in the viewport, so updating the tree widget itself would
    // not redraw the items.
    found->second->viewport()->update();
}

void TreeTabs::OnSelChange() { view_.OnTabChanged(); }

TabTreeView::TabTreeView(ZoDocument& document, const CommandRegistry* commands, QWidget* parent)
    : QWidget(parent), document_(document), treeDocument_(document, commands), tabs_(new TreeTabs(*this, this)) {
    setObjectName(QStringLiteral("TabTreeView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kInsetLeftTop, kInsetLeftTop, kInsetRightBottom, kInsetRightBottom);
    layout->addWidget(tabs_);
    document_.AddListener(*this);
}

// The document has to outlive the view, which leaves the listeners before its members are
// destroyed.
TabTreeView::~TabTreeView() { document_.RemoveListener(*this); }

void TabTreeView::OnInitialUpdate() {
    // A second call keeps the trees and only repeats the logic's own initial update. The item
    // wrappers come before the logic, which is built on them.
    if (!logic_) {
        hardware_ = tabs_->AddTab(tree_text::kHardwareTab, TabTreeLogic::kHardwareTab);
        virtualMatrices_ = tabs_->AddTab(tree_text::kVirtualMatricesTab, TabTreeLogic::kVirtualMatrixTab);
        hardwareItems_ = std::make_unique<ZoTreeItems>(*hardware_);
        virtualMatrixItems_ = std::make_unique<ZoTreeItems>(*virtualMatrices_);
        ITreeTabs& tabs = *this;
        logic_ = std::make_unique<TabTreeLogic>(treeDocument_, *hardwareItems_, *virtualMatrixItems_, tabs,
                                                this, icons_);
    }
    logic_->OnInitialUpdate();
}

void TabTreeView::OnDocumentUpdate(const ZoViewHint* hint) {
    if (!logic_) return;
    // A rebuild walks the whole model: the wait cursor shows meanwhile.
    struct WaitCursor {
        explicit WaitCursor(bool shown) : shown(shown) {
            if (shown) QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        // Override cursors are stacked, so one set needs one restore; the destructor does it even
        // when OnUpdate throws.
        ~WaitCursor() {
            if (shown) QApplication::restoreOverrideCursor();
        }
        bool shown;
    } wait(hint == nullptr || hint->kind == ZoViewHintKind::Rebuild);
    logic_->OnUpdate(hint);
}

void TabTreeView::RefillTree(ZoTree& tree, ZoTreeLabelMode /*mode*/) {
    if (!logic_) return;
    if (&tree == hardware_) logic_->RefillTree(*hardwareItems_);
    if (&tree == virtualMatrices_) logic_->RefillTree(*virtualMatrixItems_);
}

ZoTree* TabTreeView::GetCurrentTree() {
    return document_.GetCurrentTab() == TabTreeLogic::kVirtualMatrixTab ? virtualMatrices_ : hardware_;
}

void TabTreeView::OnLabelEdited(ZoTree& tree) {
    if (!logic_) return;
    if (&tree == hardware_) logic_->OnLabelEdited(*hardwareItems_);
    if (&tree == virtualMatrices_) logic_->OnLabelEdited(*virtualMatrixItems_);
}

void TabTreeView::OnNextItem() {
    if (logic_) SelectNextItem(logic_->CurrentTree());
}

void TabTreeView::OnPreviousItem() {
    if (logic_) SelectPreviousItem(logic_->CurrentTree());
}

void TabTreeView::DeleteSelectedNode() {
    if (logic_) logic_->DeleteSelectedNode();
}

void TabTreeView::ConfigureSelectedNode() {
    if (logic_) logic_->ConfigureSelectedNode();
}

void TabTreeView::CloneSelectedNode() {
    if (logic_) logic_->CloneSelectedNode();
}

void TabTreeView::OnTabChanged() {
    if (!logic_) return;
    // The logic runs first, since ShowCurrentTree and the repaint read the document's tab as it
    // stands afterwards.
    document_.RunGuarded([&] { logic_->OnSelChange(); });
    ShowCurrentTree();
    update();
}

QColor TabTreeView::FrameColour(int tab) {
    switch (tab) {
        case TabTreeLogic::kHardwareTab: return QColor(230, 115, 88);
        case TabTreeLogic::kVirtualMatrixTab: return QColor(0, 107, 49);
        default: return Qt::white;
    }
}

void TabTreeView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QPen pen(FrameColour(document_.GetCurrentTab()));
    // The pen is centred on the widget's edge, so about 5 of its 10 pixels fall inside. The tab
    // control paints over that from 3 pixels in at the left and top, and starts 6 pixels in at the
    // right and bottom.
    pen.setWidth(kFrameWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect());
}

int TabTreeView::CurrentIndex() const { return tabs_->TabBar()->currentIndex(); }

void TabTreeView::SetCurrentIndex(int index) {
    // Without the blocker a tab set from code would come back through OnTabChanged into the logic.
    // The stack is not switched here; that takes ShowCurrentTree.
    const QSignalBlocker blocker(tabs_->TabBar());
    tabs_->TabBar()->setCurrentIndex(index);
}

void TabTreeView::ShowCurrentTree() { tabs_->ShowTree(document_.GetCurrentTab()); }

void TabTreeView::Repaint() { tabs_->TabBar()->update(); }

// Queues a redraw of the frame; Repaint above does so for the tab bar alone.
void TabTreeView::RepaintView() { update(); }

}  // namespace qv::ui
