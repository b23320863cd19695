/*
 * Fills report-style lists whose columns grow with their texts, and places new entries at the end
 * or in signal order. Columns have to be inserted before rows, because a row copies its alignment
 * from the header when it is made. InsertItem, SetItemText and AppendRows measure the text in the
 * list's font and widen the column if needed. Ordered inserts in both the report list and the
 * plain list box collect the present texts and ask SignalOrderInsertIndex for the place. The
 * tabbed control puts such a list under a tab row.
 */
#include "ui/framework/ZoListControl.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/dialogs/logic/ImageIndex.h"
#include "ui/framework/ControlIds.h"

namespace qv::ui {

namespace {
constexpr int kTabListId = 1141;
constexpr int kEmbeddedListId = 1120;
}  // namespace

ZoListControl::ZoListControl(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    // Equal row heights let Qt measure one row instead of all of them, which holds only while no
    // row is given a height of its own.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    // A new QTreeWidget has one column already. It is removed so that InsertColumn starts counting
    // at 0.
    setColumnCount(0);
    // A stretched last section would take a width of its own, and ColumnsWidth would no longer add
    // up the widths the texts need.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
}

void ZoListControl::InsertColumn(int column, const QString& heading, Qt::Alignment alignment,
                                 int width) {
    const int count = columnCount();
    // An index outside the present columns means the end: with 3 columns both -1 and 7 become 3.
    if (column < 0 || column > count) column = count;
    QStringList labels;
    // setHeaderLabels replaces the whole heading row, so the present headings are collected and
    // the new one is put among them.
    for (int i = 0; i < count; ++i) labels << headerItem()->text(i);
    labels.insert(column, heading);
    setColumnCount(count + 1);
    setHeaderLabels(labels);
    headerItem()->setTextAlignment(column, alignment);
    // Measured in the header's font, which may differ from the list's font that Widen uses.
    const int needed = header()->fontMetrics().horizontalAdvance(heading) + kTextMargin;
    setColumnWidth(column, std::max(width, needed));
}

void ZoListControl::Widen(int column, const QString& text) {
    const int needed = fontMetrics().horizontalAdvance(text) + kTextMargin;
    if (columnWidth(column) < needed) setColumnWidth(column, needed);
}

int ZoListControl::InsertItem(int row, const QString& text) {
    // An index out of range appends the row. The corrected index is returned, so callers should go
    // on with the result and not with what they passed.
    if (row < 0 || row > topLevelItemCount()) row = topLevelItemCount();
    if (columnCount() > 0) Widen(0, text);
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    for (int column = 0; column < columnCount(); ++column) {
        // The alignment is copied once; changing the header's alignment later does not reach rows
        // that exist already.
        item->setTextAlignment(column, Qt::Alignment(QFlag(headerItem()->textAlignment(column))));
    }
    insertTopLevelItem(row, item);
    return row;
}

void ZoListControl::AppendRows(const std::vector<QStringList>& rows) {
    const int columns = columnCount();
    // Without columns there is nowhere to put a text, so the rows are dropped.
    if (columns == 0 || rows.empty()) return;
    std::vector<Qt::Alignment> alignments;
    std::vector<int> needed(static_cast<std::size_t>(columns), 0);
    for (int column = 0; column < columns; ++column) {
        alignments.push_back(Qt::Alignment(QFlag(headerItem()->textAlignment(column))));
    }
    const QFontMetrics metrics = fontMetrics();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const QStringList& row : rows) {
        auto* item = new QTreeWidgetItem;
        for (int column = 0; column < columns; ++column) {
            // With 3 columns, a row of 2 texts leaves its last cell empty but aligned, and a
            // fourth text would be ignored.
            if (column < row.size()) {
                item->setText(column, row[column]);
                auto& width = needed[static_cast<std::size_t>(column)];
                width = std::max(width, metrics.horizontalAdvance(row[column]) + kTextMargin);
            }
            item->setTextAlignment(column, alignments[static_cast<std::size_t>(column)]);
        }
        items.append(item);
    }
    // One call adds the rows as a block, sparing the view an update per row. The tree owns the
    // items from here on.
    addTopLevelItems(items);
    for (int column = 0; column < columns; ++column) {
        const int width = needed[static_cast<std::size_t>(column)];
        if (columnWidth(column) < width) setColumnWidth(column, width);
    }
}

void ZoListControl::SetItemText(int row, int column, const QString& text) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (item == nullptr || column < 0 || column >= columnCount()) return;
    Widen(column, text);
    item->setText(column, text);
}

int ZoListControl::ColumnsWidth() const {
    // The scroll bar's width is counted even while the bar is hidden, so its appearance does not
    // cut into the last column.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < columnCount(); ++column) width += columnWidth(column);
    return width;
}

void ZoListControl::FitWidthToColumns(int cap) {
    const int width = std::min(ColumnsWidth(), cap);
    // The minimum only grows. Columns of 1500 pixels under a cap of 1200 give 1200, and a larger
    // minimum set elsewhere stays.
    if (minimumWidth() < width) setMinimumWidth(width);
}

QString ZoListControl::ItemText(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr ? item->text(column) : QString();
}

int ZoListControl::AddItem(const QString& text, bool append) {
    if (append) return InsertItem(topLevelItemCount(), text);
    // The texts are read afresh on each ordered insert, so the cost grows with the rows present;
    // long fills are cheaper through AppendRows.
    std::vector<std::string> entries;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        entries.push_back(topLevelItem(row)->text(0).toStdString());
    }
    const auto at = SignalOrderInsertIndex(entries, text.toStdString());
    return InsertItem(static_cast<int>(at), text);
}

int ZoListBox::AddString(const QString& text, bool append) {
    int at = count();
    if (!append) {
        std::vector<std::string> entries;
        for (int row = 0; row < count(); ++row) entries.push_back(item(row)->text().toStdString());
        // The index is worked out from the texts before the insert, so it is also the new entry's
        // row.
        at = static_cast<int>(SignalOrderInsertIndex(entries, text.toStdString()));
    }
    insertItem(at, text);
    return at;
}

ZoTabListControl::ZoTabListControl(const std::vector<QString>& headings, QWidget* parent)
    : QWidget(parent), tabs_(new QTabBar(this)), list_(new ZoListControl(this)) {
    Named(this, kTabListId);
    Named(list_, kEmbeddedListId);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabs_);
    layout->addWidget(list_, 1);
    int column = 0;
    for (const QString& heading : headings) {
        // The initial 20 pixels are only a lower bound: a heading 45 pixels wide gets a column of
        // 45 + 20 = 65.
        list_->InsertColumn(column++, heading, Qt::AlignLeft, kInitialColumnWidth);
    }
}

}  // namespace qv::ui
