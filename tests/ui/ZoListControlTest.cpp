// The application test support first: it names things Qt defines as macros.
#include "app/HardwareCommandsTestSupport.h"
#include "hwdb/SignalCatalogue.h"
#include "model/ZoSignal.h"

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {
namespace {

// The Qt application base is listed first, so it is constructed before the hardware fixture and
// before the widgets each test creates on its stack.
class ZoListControlTest : private test_support::WithQtApp, public test_support::HardwareCommandsTest {};

TEST_F(ZoListControlTest, ColumnsFitTheirHeadingsAndWidenButNeverNarrow) {
    ZoListControl list;
    list.InsertColumn(0, QStringLiteral("Signal Name"), Qt::AlignLeft, 0);
    const int heading = list.fontMetrics().horizontalAdvance(QStringLiteral("Signal Name"));
    // A requested width of 0 gives way to the heading's own width plus the margin, with two pixels
    // of tolerance.
    EXPECT_GE(list.ColumnWidth(0), heading + ZoListControl::kTextMargin - 2);
    list.InsertColumn(1, QStringLiteral("X"), Qt::AlignLeft, 300);
    // The requested 300 is wider than the one-letter heading needs, so it is kept exactly.
    EXPECT_EQ(list.ColumnWidth(1), 300);
    const int row = list.AddItem(QStringLiteral("a"), true);
    const QString longText(60, QLatin1Char('w'));
    list.SetItemText(row, 1, longText);
    const int widened = list.ColumnWidth(1);
    EXPECT_GT(widened, 300);
    // The shorter text replaces the long one, but the column keeps the width it has already
    // reached.
    list.SetItemText(row, 1, QStringLiteral("short"));
    EXPECT_EQ(list.ColumnWidth(1), widened);
    EXPECT_EQ(list.ItemText(row, 1), QStringLiteral("short"));
}

TEST_F(ZoListControlTest, SignalRowsStandInCatalogueOrderOthersInTheOrderAdded) {
    const SignalCatalogue& catalogue = SignalCatalogue::Instance();
    // Entries 0 and 1 are read below, so the test stops here if the catalogue holds fewer.
    ASSERT_GE(catalogue.StandardSignals().size(), 2u);
    const QString first = QString::fromStdString(catalogue.StandardSignals()[0]->GetName());
    const QString second = QString::fromStdString(catalogue.StandardSignals()[1]->GetName());
    ZoListControl list;
    list.InsertColumn(0, QStringLiteral("Signal"), Qt::AlignLeft, 0);
    // Added as zz-temp, second, aa-temp, first. The two catalogue signals move to the top in
    // catalogue order, while the others keep the order they were added in; zz-temp before aa-temp
    // rules out alphabetical sorting.
    for (const QString& text : {QStringLiteral("zz-temp"), second, QStringLiteral("aa-temp"), first}) {
        list.AddItem(text, false);
    }
    QStringList rows;
    for (int row = 0; row < list.RowCount(); ++row) rows << list.ItemText(row, 0);
    EXPECT_EQ(rows, (QStringList{first, second, QStringLiteral("zz-temp"), QStringLiteral("aa-temp")}));
    ZoListBox box;
    box.AddString(QStringLiteral("other"), false);
    box.AddString(second, false);
    // With true the text goes to the end as it is, although the catalogue places it ahead of the
    // second signal. With false, the second signal was placed above "other".
    box.AddString(first, true);
    EXPECT_EQ(box.item(0)->text(), second);
    EXPECT_EQ(box.item(2)->text(), first);
}

TEST_F(ZoListControlTest, AppendRowsFillsInOnePassWhatRowByRowWouldLeave) {
    // Both lists get identical columns that start at the bare margin, so any further width has to
    // come from headings and cell texts.
    const auto columns = [](ZoListControl& list) {
        list.InsertColumn(0, QStringLiteral("Connector"), Qt::AlignCenter, ZoListControl::kTextMargin);
        list.InsertColumn(1, QStringLiteral("Signal"), Qt::AlignCenter, ZoListControl::kTextMargin);
        list.InsertColumn(2, QStringLiteral("X"), Qt::AlignCenter, ZoListControl::kTextMargin);
    };
    std::vector<QStringList> rows;
    for (int n = 1; n <= 600; ++n) {
        // A short row leaves its last cell empty; one text is much wider.
        rows.push_back(n == 7 ? QStringList{QStringLiteral("IN 7")}
                              : QStringList{QStringLiteral("IN %1").arg(n), n == 300 ? QString(40, QLatin1Char('w')) : QStringLiteral("Video"),
                                            QString::number(n)});
    }
    ZoListControl byRow;
    columns(byRow);
    for (const QStringList& row : rows) {
        const int at = byRow.AddItem(row[0], true);
        // Starts at 1 because AddItem has already filled cell 0. For the short row, n == 7, the
        // loop does not run and the other two cells are never set.
        for (int cell = 1; cell < row.size(); ++cell) byRow.SetItemText(at, cell, row[cell]);
    }
    ZoListControl together;
    columns(together);
    int insertions = 0;
    // Connected before the rows are appended, so it counts how often the model announces an
    // insertion: once for all 600 rows.
    QObject::connect(together.model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    together.AppendRows(rows);

    EXPECT_EQ(insertions, 1);
    // The loops below dereference items by row number in both lists, so unequal counts must end
    // the test here.
    ASSERT_EQ(together.RowCount(), byRow.RowCount());
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(together.ColumnWidth(column), byRow.ColumnWidth(column)) << column;
        for (int row = 0; row < byRow.RowCount(); ++row) {
            ASSERT_EQ(together.ItemText(row, column), byRow.ItemText(row, column)) << row << " " << column;
            // Also covers the short row, whose empty cells must be aligned like those of the list
            // filled row by row.
            ASSERT_EQ(together.topLevelItem(row)->textAlignment(column), byRow.topLevelItem(row)->textAlignment(column));
        }
    }
    // Shows that the equal widths above were not merely untouched starting widths: the 40-letter
    // text of n == 300 did widen the column.
    EXPECT_GT(together.ColumnWidth(1), together.fontMetrics().horizontalAdvance(QString(40, QLatin1Char('w'))));
    // Nothing to add changes nothing.
    together.AppendRows({});
    EXPECT_EQ(together.RowCount(), 600);
}

TEST_F(ZoListControlTest, TheTabListForwardsToItsList) {
    QWidget parent;
    // The parent is declared first so that it is destroyed last. In the reverse order it would
    // delete this child, which lives on the stack.
    ZoTabListControl tabs({QStringLiteral("Signal"), QStringLiteral("Connector")}, &parent);
    EXPECT_EQ(tabs.List().columnCount(), 2);
    // The row number returned by the tab control is used to set a cell, and the inner list then
    // shows that text in its row 0.
    const int row = tabs.AddItem(QStringLiteral("V"), true);
    tabs.SetItemText(row, 1, QStringLiteral("In 1"));
    EXPECT_EQ(tabs.List().ItemText(0, 1), QStringLiteral("In 1"));
    tabs.DeleteAllItems();
    EXPECT_EQ(tabs.List().RowCount(), 0);
}

}  // namespace
}  // namespace qv::ui
