#pragma once
#include <QListWidget>
#include <QStringList>
#include <QTabBar>
#include <QTreeWidget>
#include <QWidget>
#include <string>
#include <vector>

namespace qv::ui {

// The report-style list of the views and dialogs: columns widen themselves
// to fit their texts (never narrower), and rows can be kept in the signal
// catalogue's order.
class ZoListControl : public QTreeWidget {
public:
    // Extra room beside a text, in pixels.
    static constexpr int kTextMargin = 20;

    explicit ZoListControl(QWidget* parent = nullptr);

    // The column, at least as wide as its heading and the margin.
    void InsertColumn(int column, const QString& heading, Qt::Alignment alignment, int width);
    // A row with the text in column 0 at that index (column 0 widened to fit).
    int InsertItem(int row, const QString& text);
    // The cell's text; its column widened to fit, never narrowed.
    void SetItemText(int row, int column, const QString& text);
    // A row at the end (append) or in signal-catalogue order by column 0.
    int AddItem(const QString& text, bool append);
    // Rows at the end in one pass, a text per column (the rest stay empty):
    // the rows join the list together, and each column widens once to fit
    // its widest text, as AddItem and SetItemText row by row would leave it.
    void AppendRows(const std::vector<QStringList>& rows);

    int RowCount() const { return topLevelItemCount(); }
    QString ItemText(int row, int column) const;
    int ColumnWidth(int column) const { return columnWidth(column); }
    // The width that shows every column whole: the columns, the frame and
    // the vertical scroll bar.
    int ColumnsWidth() const;
    // Keeps the list at least that wide, so that no column is cut at the
    // list's edge; never wider than the cap.
    void FitWidthToColumns(int cap = 1200);
    // The column at least as wide as the text and the margin; never narrowed.
    void Widen(int column, const QString& text);
};

// A list box that can keep signal names in the signal catalogue's order.
class ZoListBox : public QListWidget {
public:
    explicit ZoListBox(QWidget* parent = nullptr) : QListWidget(parent) {}
    // The entry at the end (append) or in signal-catalogue order; its index.
    int AddString(const QString& text, bool append);
};

// A tab row with one list under it (the list's owner adds the tabs).
class ZoTabListControl : public QWidget {
public:
    static constexpr int kInitialColumnWidth = 20;

    ZoTabListControl(const std::vector<QString>& headings, QWidget* parent);

    QTabBar& Tabs() { return *tabs_; }
    ZoListControl& List() { return *list_; }
    int AddItem(const QString& text, bool append) { return list_->AddItem(text, append); }
    void SetItemText(int row, int column, const QString& text) {
        list_->SetItemText(row, column, text);
    }
    void DeleteAllItems() { list_->clear(); }

private:
    QTabBar* tabs_;
    ZoListControl* list_;
};

}  // namespace qv::ui
