#pragma once
// Reading and selecting the rows of a dialog's report-style lists (the
// lists are found by control id).

#include <QTreeWidget>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/dialogs/DialogBinder.h"

namespace qv::test_support {

inline QTreeWidget& List(QWidget& dialog, int id) {
    auto* list = qobject_cast<QTreeWidget*>(ui::findCtl(dialog, id));
    EXPECT_NE(list, nullptr) << id;
    return *list;
}

// The texts of one column, top to bottom.
inline std::vector<std::string> Column(QWidget& dialog, int id, int column) {
    std::vector<std::string> texts;
    QTreeWidget& list = List(dialog, id);
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        texts.push_back(list.topLevelItem(row)->text(column).toStdString());
    }
    return texts;
}

// Selects exactly the rows whose text in the column is one of the names.
inline void Select(QWidget& dialog, int id, int column, const std::vector<std::string>& names) {
    QTreeWidget& list = List(dialog, id);
    list.clearSelection();
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        const std::string text = list.topLevelItem(row)->text(column).toStdString();
        if (std::find(names.begin(), names.end(), text) != names.end()) {
            list.topLevelItem(row)->setSelected(true);
        }
    }
}

}  // namespace qv::test_support
