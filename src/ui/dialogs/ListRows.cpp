/*
 * Compares the wanted texts with what the list shows, cell by cell, and rebuilds the list at the
 * first difference.
 */
#include "ui/dialogs/ListRows.h"

#include <QSignalBlocker>

#include "ui/framework/ZoListControl.h"

namespace qv::ui {

void ShowRows(ZoListControl& list, const std::vector<std::vector<std::string>>& rows) {
    const auto text = [](const std::string& cell) { return QString::fromStdString(cell); };
    bool same = list.RowCount() == static_cast<int>(rows.size());
    for (int row = 0; same && row < list.RowCount(); ++row) {
        const auto& cells = rows[static_cast<std::size_t>(row)];
        for (std::size_t column = 0; same && column < cells.size(); ++column) {
            same = list.ItemText(row, static_cast<int>(column)) == text(cells[column]);
        }
    }
    if (same) return;
    // Clearing and refilling would otherwise send the list's signals, such as a selection change,
    // as if the person had acted.
    const QSignalBlocker block(&list);
    list.clear();
    for (const auto& cells : rows) {
        // front() needs a cell to return, so a row must hold at least one text.
        const int at = list.InsertItem(list.RowCount(), text(cells.front()));
        for (std::size_t column = 1; column < cells.size(); ++column) {
            list.SetItemText(at, static_cast<int>(column), text(cells[column]));
        }
    }
}

}  // namespace qv::ui
