/*
 * Shows a board list, a slot table and a matrix list and lets the user insert and remove boards
 * through SetPopulationsLogic. Widget signals pass the edit, selection or command to the logic,
 * and Render then draws the widgets again from what the logic holds; the logic is the one source
 * of state. Row numbers in the board and slot lists are the indexes the logic works with. The
 * constructor creates the logic first, then the widgets and connections, and applies the stored
 * layout last. Closing the dialog saves its size and column orders.
 */
#include "ui/dialogs/SetPopulationsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "ui/dialogs/NodeDialogs.h"
#include "ui/dialogs/logic/SetPopulationsTexts.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {

namespace T = population_text;
namespace Id = population_id;

namespace {

// Room above the buttons between the lists.
constexpr int kButtonsTop = 100;

QString Q(const std::string& text) { return QString::fromStdString(text); }
QString Q(const char* text) { return QString::fromUtf8(text); }

// Lists the logical column found at each position from left to right. With three columns and the
// last one dragged to the front, the result is 2, 0, 1.
std::vector<int> DisplayOrder(const QTreeWidget& list) {
    const QHeaderView& header = *list.header();
    std::vector<int> order;
    for (int visual = 0; visual < header.count(); ++visual) {
        order.push_back(header.logicalIndex(visual));
    }
    return order;
}

// Fills the positions from left to right. Each move takes a section from its current place, so the
// positions already filled stay put: for 2, 0, 1 the first step moves column 2 to the front and
// the other two are then in place. A missing order, or one saved for another number of columns,
// leaves the list unchanged.
void ApplyOrder(QTreeWidget& list, const std::optional<std::vector<int>>& order) {
    if (!order || static_cast<int>(order->size()) != list.header()->count()) return;
    QHeaderView& header = *list.header();
    for (int visual = 0; visual < static_cast<int>(order->size()); ++visual) {
        header.moveSection(header.visualIndex((*order)[static_cast<std::size_t>(visual)]), visual);
    }
}

// Columns may be dragged; rows are whole; no sort indicator.
void SetUpList(ZoListControl& list) {
    list.setRootIsDecorated(false);
    list.setAllColumnsShowFocus(true);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.header()->setSectionsMovable(true);
    list.header()->setSortIndicatorShown(false);
    list.header()->setStretchLastSection(false);
}

}  // namespace

std::optional<std::string> InputBoxTextAsker::AskText(const std::string& prompt,
                                                      const std::string& initial) {
    InputBoxDialog dialog(prompt, initial, parent_);
    // A cancelled box answers nullopt, which callers can tell apart from a text that was accepted
    // empty.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Text();
}

SetPopulationsDialog::SetPopulationsDialog(Enclosure& enclosure, BuildDecorator& builder,
                                           const SetPopulationsLogic::Options& options,
                                           ExceptionAccumulator& errors, IPrompt& prompt,
                                           ILayoutStore* store, ITextAsker* asker,
                                           QWidget* parent)
    : QDialog(parent), store_(store) {
    // Without an asker from the caller the dialog makes its own, with itself as the parent of the
    // input box. The member keeps it alive beyond this constructor, since the logic is given a
    // reference to it.
    if (asker == nullptr) {
        ownAsker_ = std::make_unique<InputBoxTextAsker>(this);
        asker = ownAsker_.get();
    }
    // Must come before the widgets, because several of them take their first text from the logic.
    logic_ = std::make_unique<SetPopulationsLogic>(enclosure, builder, options, errors, prompt,
                                                   *asker);
    setWindowTitle(Q(T::kCaption));
    setMinimumSize(SetPopulationsLogic::kMinWidth, SetPopulationsLogic::kMinHeight);
    setSizeGripEnabled(true);

    // Top: the type, the slot count and the name.
    auto* typeName = binder_.Bind(Id::kTypeName, new QLabel(this));
    auto* slotCount = binder_.Bind(
        Id::kSlotCount, new QLineEdit(Q(logic_->State().Find(Id::kSlotCount)->text), this));
    slotCount->setMaximumWidth(60);
    name_ = binder_.Bind(Id::kName, new QLineEdit(Q(logic_->NameText()), this));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(Q(T::kBoardsForLabel), this));
    top->addWidget(typeName);
    top->addWidget(new QLabel(Q(T::kMaximumSlotsLabel), this));
    top->addWidget(slotCount);
    top->addSpacing(20);
    top->addWidget(new QLabel(Q(T::kNameLabel), this));
    top->addWidget(name_, 1);

    // The board list and its filter.
    boards_ = Named(new ZoListControl(this), Id::kBoardList);
    SetUpList(*boards_);
    boards_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int column = 0; column < board_column::kCount; ++column) {
        boards_->InsertColumn(column, Q(T::kBoardColumns[column]), Qt::AlignLeft,
                              column == 0 ? 140 : 80);
    }
    auto* filterLabel = Named(new QLabel(Q(T::kFilterLabel), this), Id::kFilterLabel);
    auto* filter = binder_.Bind(Id::kFilter, new QComboBox(this));
    auto* left = new QVBoxLayout;
    left->addWidget(boards_, 1);
    // The filter keeps its width: a wider window widens the board list only.
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filter);
    filterRow->addStretch(1);
    left->addLayout(filterRow);

    // The buttons between the lists.
    auto* insert = binder_.Bind(Id::kInsertBoard, new QPushButton(Q(T::kInsertBoard), this));
    auto* remove = binder_.Bind(Id::kRemoveBoard, new QPushButton(Q(T::kRemoveBoard), this));
    auto* generic =
        binder_.Bind(Id::kPopulateGeneric, new QPushButton(Q(T::kPopulateGeneric), this));
    // Push buttons in a QDialog are auto-default, so Enter in a text field could press one of
    // these instead of OK.
    for (QPushButton* button : {insert, remove, generic}) button->setAutoDefault(false);
    // They keep their height when the window grows taller.
    auto* middle = new QVBoxLayout;
    middle->addSpacing(kButtonsTop);
    middle->addWidget(insert);
    middle->addWidget(remove);
    middle->addWidget(generic);
    middle->addStretch(1);

    // The slot table.
    slots_ = Named(new ZoListControl(this), Id::kSlotList);
    SetUpList(*slots_);
    slots_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (int column = 0; column < static_cast<int>(std::size(T::kSlotColumns)); ++column) {
        slots_->InsertColumn(column, Q(T::kSlotColumns[column]), Qt::AlignLeft,
                             column == 1 ? 40 : 20);
    }
    // A wider window moves the slot table right; only a taller one grows it.
    slots_->setMinimumWidth(260);
    slots_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    auto* lists = new QHBoxLayout;
    lists->addLayout(left, 1);
    lists->addLayout(middle);
    lists->addWidget(slots_);

    // Advanced settings: the matrices, the QvNet ID and the VIS board.
    auto* advanced = Named(new QGroupBox(Q(T::kAdvancedSettings), this), Id::kAdvancedGroup);
    auto* matrixGroup = Named(new QGroupBox(Q(T::kMatrixResources), advanced), Id::kMatrixGroup);
    matrices_ = Named(new ZoListControl(matrixGroup), Id::kMatrixList);
    SetUpList(*matrices_);
    matrices_->setSelectionMode(QAbstractItemView::NoSelection);
    for (int column = 0; column < static_cast<int>(std::size(T::kMatrixColumns)); ++column) {
        matrices_->InsertColumn(column, Q(T::kMatrixColumns[column]), Qt::AlignCenter, 0);
    }
    matrices_->setMaximumHeight(90);
    matrixResource_ = binder_.Bind(Id::kChangeMatrixResource,
                                   new QPushButton(Q(T::kChangeMatrixResource), matrixGroup));
    matrixResource_->setAutoDefault(false);
    // Stays disabled until SetMatrixResourceHandler supplies something to run.
    matrixResource_->setEnabled(false);
    // The button below the list, as wide as it.
    auto* matrixLayout = new QVBoxLayout(matrixGroup);
    matrixLayout->addWidget(matrices_);
    matrixLayout->addWidget(matrixResource_);

    auto* idGroup = Named(new QGroupBox(Q(T::kQvNetIdGroup), advanced), Id::kQvNetIdGroup);
    auto* hint = Named(new QLabel(Q(T::kQvNetIdHint), idGroup), Id::kQvNetIdHint);
    hint->setWordWrap(true);
    qvNetId_ = binder_.Bind(Id::kQvNetId, new QLineEdit(Q(logic_->QvNetIdText()), idGroup));
    auto* idLayout = new QVBoxLayout(idGroup);
    idLayout->addWidget(hint);
    idLayout->addWidget(qvNetId_);
    auto* vis = binder_.Bind(Id::kVis, new QCheckBox(Q(T::kVerticalIntervalSync), advanced));
    // A wider window moves the QvNet ID right; the matrices take the width.
    idGroup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* side = new QVBoxLayout;
    side->addWidget(idGroup);
    side->addWidget(vis);
    auto* advancedLayout = new QHBoxLayout(advanced);
    advancedLayout->addWidget(matrixGroup, 1);
    advancedLayout->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    layout->addWidget(advanced);
    layout->addWidget(MakeOkCancel(*this, T::kOk, T::kCancel));

    // textEdited reports typing but not setText, so a text written by Render does not come back to
    // the logic as an edit. The QvNet ID field below relies on the same signal.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { logic_->SetNameText(text.toStdString()); });
    connect(qvNetId_, &QLineEdit::textEdited, this,
            [this](const QString& text) { logic_->SetQvNetIdText(text.toStdString()); });
    connect(vis, &QCheckBox::toggled, this, [this](bool on) { logic_->SetVis(on); });
    // Another filter changes which boards the logic lists, so the widgets are drawn again after it
    // has taken the index.
    connect(filter, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        logic_->OnFilterChanged(index);
        Render();
    });
    connect(boards_, &QTreeWidget::itemSelectionChanged, this, [this] {
        const auto selected = boards_->selectedItems();
        // An emptied selection is not passed on; the logic keeps the row it had.
        if (!selected.isEmpty()) {
            logic_->SelectBoardRow(boards_->indexOfTopLevelItem(selected.front()));
        }
    });
    // A double click on a board inserts it.
    connect(boards_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        // InsertBoard takes no argument and works from the logic's own selection, so the clicked
        // row is set first.
        logic_->SelectBoardRow(boards_->indexOfTopLevelItem(item));
        logic_->InsertBoard();
        Render();
    });
    // The logic does the sorting and the list is refilled from it. Sorting the widget's items by
    // themselves would break the match between row numbers and the logic's rows.
    connect(boards_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        logic_->SortBoards(column);
        RenderBoards();
    });
    connect(slots_, &QTreeWidget::itemSelectionChanged, this, [this] {
        // The complete set of selected rows is sent on each change, so the logic replaces its
        // selection and need not track differences.
        std::vector<int> indexes;
        for (QTreeWidgetItem* item : slots_->selectedItems()) {
            indexes.push_back(slots_->indexOfTopLevelItem(item));
        }
        logic_->SelectSlots(std::move(indexes));
    });
    connect(insert, &QPushButton::clicked, this, [this] {
        logic_->InsertBoard();
        Render();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        logic_->RemoveBoard();
        Render();
    });
    connect(generic, &QPushButton::clicked, this, [this] {
        logic_->PopulateWithGeneric();
        Render();
    });
    connect(matrixResource_, &QPushButton::clicked, this, [this] {
        // The handler is optional, and an empty std::function must not be called.
        if (!onMatrixResource_) return;
        // The handler refills the matrix list when the matrices may have changed.
        onMatrixResource_(*logic_);
        Render();
    });

    // The slot list is wide enough from the start for any board the list
    // offers: an insertion never takes room from the board list.
    for (const BoardRow& row : logic_->BoardList().rows) slots_->Widen(1, Q(row.cells[0]));
    // The lists are filled before the window is measured, so the size hint and the column widths
    // below take the real texts into account.
    Render();
    resize(minimumSize().expandedTo(sizeHint()));
    // The board list opens wide enough for all its columns (a stored size
    // still wins).
    if (QLayout* own = QWidget::layout()) own->activate();
    const int missing = boards_->ColumnsWidth() - boards_->width();
    // The board list is the stretching part of its row, so the added width goes to it. With
    // columns 460 wide in a list of 400, the window grows by 60.
    if (missing > 0) resize(width() + missing, height());
    ApplyLayout();
}

SetPopulationsDialog::~SetPopulationsDialog() = default;

void SetPopulationsDialog::SetMatrixResourceHandler(
    std::function<void(SetPopulationsLogic&)> handler) {
    onMatrixResource_ = std::move(handler);
    // An empty handler is accepted too and disables the button again.
    matrixResource_->setEnabled(static_cast<bool>(onMatrixResource_));
}

// Brings the widgets in line with the logic after a command. It can run at any time: the slot and
// board lists are refilled with their signals blocked, so drawing does not count as a selection by
// the user.
void SetPopulationsDialog::Render() {
    binder_.Render(logic_->State());
    // Edits are rendered only when the logic changed their text (never while
    // the person types).
    if (name_->text().toStdString() != logic_->NameText()) name_->setText(Q(logic_->NameText()));
    // Set after the binder has rendered, so the presence of a handler has the last word on this
    // button.
    matrixResource_->setEnabled(static_cast<bool>(onMatrixResource_));
    RenderSlots();
    RenderBoards();
    RenderMatrices();
    // No column is cut at a list's edge.
    slots_->FitWidthToColumns();
    matrices_->FitWidthToColumns();
}

void SetPopulationsDialog::RenderSlots() {
    // clear and setSelected would otherwise emit itemSelectionChanged, and the handler would
    // overwrite the logic's selection with a half-restored one.
    const QSignalBlocker block(slots_);
    const auto& rows = logic_->Slots();
    // The rows are rebuilt only when their number changed; otherwise the texts are replaced in
    // place and the existing items stay. The first column counts from one, so index 0 shows as 1.
    if (slots_->RowCount() != static_cast<int>(rows.size())) {
        slots_->clear();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            slots_->InsertItem(static_cast<int>(i), QString::number(i + 1));
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        slots_->SetItemText(static_cast<int>(i), 1, Q(rows[i].current));
        slots_->SetItemText(static_cast<int>(i), 2, Q(rows[i].currentId));
    }
    // Brings the slot that was assigned last into view, provided the table still has that row.
    if (const auto last = logic_->LastAssignedSlot(); last && *last < slots_->RowCount()) {
        slots_->scrollToItem(slots_->topLevelItem(*last));
    }
    const auto& selection = logic_->SlotSelection();
    // Each row is set either way, so rows the logic no longer has selected lose their mark.
    for (int i = 0; i < slots_->RowCount(); ++i) {
        slots_->topLevelItem(i)->setSelected(
            std::find(selection.begin(), selection.end(), i) != selection.end());
    }
}

void SetPopulationsDialog::RenderBoards() {
    // Keeps the clearing and the reselection below from reaching SelectBoardRow. The list is
    // rebuilt completely, since a filter or a sort can change both the rows and their order.
    const QSignalBlocker block(boards_);
    const BoardRows& list = logic_->BoardList();
    boards_->clear();
    for (const BoardRow& row : list.rows) {
        const int at = boards_->InsertItem(boards_->RowCount(), Q(row.cells[0]));
        for (int column = 1; column < board_column::kCount; ++column) {
            boards_->SetItemText(at, column, Q(row.cells[static_cast<std::size_t>(column)]));
        }
        // The item data travels with the row in the first column's user role, stored as a 64-bit
        // number.
        boards_->topLevelItem(at)->setData(0, Qt::UserRole,
                                           QVariant::fromValue(static_cast<qulonglong>(row.itemData)));
    }
    // An index outside the list, such as -1, leaves no board selected.
    if (list.selected >= 0 && list.selected < boards_->RowCount()) {
        QTreeWidgetItem* item = boards_->topLevelItem(list.selected);
        item->setSelected(true);
        boards_->setCurrentItem(item);
        boards_->scrollToItem(item);
    }
}

void SetPopulationsDialog::RenderMatrices() {
    matrices_->clear();
    for (const SetPopulationsLogic::MatrixRow& row : logic_->MatrixRows()) {
        // Rows without cells are skipped, so a row number here need not match the logic's index.
        // Nothing depends on that match, because this list allows no selection.
        if (row.empty()) continue;
        const int at = matrices_->InsertItem(matrices_->RowCount(), Q(row[0]));
        for (std::size_t column = 1; column < row.size(); ++column) {
            matrices_->SetItemText(at, static_cast<int>(column), Q(row[column]));
        }
    }
}

std::vector<int> SetPopulationsDialog::BoardColumnOrder() const { return DisplayOrder(*boards_); }
std::vector<int> SetPopulationsDialog::MatrixColumnOrder() const {
    return DisplayOrder(*matrices_);
}
std::vector<int> SetPopulationsDialog::SlotColumnOrder() const { return DisplayOrder(*slots_); }

void SetPopulationsDialog::ApplyLayout() {
    // Without a store the dialog keeps the size and column order the constructor gave it.
    if (store_ == nullptr) return;
    ClientSize screenSize;
    // The available geometry leaves out task bars and docks. If there is no screen, the default
    // ClientSize is passed on.
    if (const QScreen* shown = screen()) {
        screenSize = {shown->availableGeometry().width(), shown->availableGeometry().height()};
    }
    const PopulationLayout layout = LoadPopulationLayout(*store_, screenSize);
    if (layout.size) {
        // A stored size below the minimum is raised to it, width and height separately.
        resize(std::max(layout.size->width, SetPopulationsLogic::kMinWidth),
               std::max(layout.size->height, SetPopulationsLogic::kMinHeight));
    }
    ApplyOrder(*boards_, layout.boardColumns);
    ApplyOrder(*matrices_, layout.matrixColumns);
    ApplyOrder(*slots_, layout.slotColumns);
}

void SetPopulationsDialog::SaveLayout() {
    // The flag makes the first save the final one, so a second call of done does not write the
    // layout again.
    if (store_ == nullptr || layoutSaved_) return;
    layoutSaved_ = true;
    SavePopulationLayout(*store_, {width(), height()}, BoardColumnOrder(), MatrixColumnOrder(),
                         SlotColumnOrder());
}

void SetPopulationsDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int dx = event->size().width() - event->oldSize().width();
    // The first resize event carries an invalid old size with width -1; a difference taken from it
    // would widen the column by about half the window. Changes of height alone are skipped as
    // well.
    if (event->oldSize().width() <= 0 || dx == 0) return;
    const int heading = boards_->header()->sectionSizeHint(0);
    // The first column takes half of the change but never gets narrower than its heading needs. A
    // window 40 wider gives it 20 more, and one 40 narrower takes 20 away.
    boards_->setColumnWidth(0, std::max(heading, boards_->columnWidth(0) + dx / 2));
}

void SetPopulationsDialog::accept() {
    // The handler can refuse by answering false. The dialog then stays open and is drawn again, in
    // case the handler changed the logic. Without a handler OK closes the dialog directly.
    if (onOk_ && !onOk_(*logic_)) {
        Render();
        return;
    }
    QDialog::accept();
}

void SetPopulationsDialog::done(int result) {
    // accept and reject both end in done, so the layout is saved after OK and after Cancel alike.
    // It is read before QDialog::done hides the window.
    SaveLayout();
    QDialog::done(result);
}

}  // namespace qv::ui
