/*
 * Writes a dialog's state onto its widgets and reads nothing back. Render goes through the bound
 * ids and applies the common properties first, then whatever suits the widget's type. Tool tips
 * hang on a single function shared by the whole process, which ScopedToolTipSwitch replaces and
 * later puts back, so nested switches must end in the reverse order of their creation.
 */
#include "ui/dialogs/DialogBinder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <utility>

#include "ui/dialogs/logic/ToolTipTexts.h"
#include "ui/framework/ByteLimitedEdit.h"

namespace qv::ui {

namespace {

// The rows are refilled only when they differ from what is shown, so an
// unchanged list keeps its scroll position.
template <class Text>
bool SameRows(int count, Text text, const ControlState& state) {
    // Comparing the counts first also keeps the index into state.rows within range in the loop
    // below.
    if (count != static_cast<int>(state.rows.size())) return false;
    for (int i = 0; i < count; ++i) {
        if (text(i) != QString::fromStdString(state.rows[static_cast<std::size_t>(i)])) return false;
    }
    return true;
}

void RenderRows(QComboBox& combo, const ControlState& state) {
    if (!SameRows(combo.count(), [&](int i) { return combo.itemText(i); }, state)) {
        combo.clear();
        for (const std::string& row : state.rows) combo.addItem(QString::fromStdString(row));
    }
    // Set even when the rows were left alone, as the selection may have changed by itself. An
    // index of -1 leaves nothing selected.
    combo.setCurrentIndex(state.selection);
}

void RenderRows(QListWidget& list, const ControlState& state) {
    if (!SameRows(list.count(), [&](int i) { return list.item(i)->text(); }, state)) {
        list.clear();
        for (const std::string& row : state.rows) list.addItem(QString::fromStdString(row));
    }
    list.setCurrentRow(state.selection);
}

std::function<bool()>& ToolTipsShown() {
    static std::function<bool()> shown;
    return shown;
}

}  // namespace

ScopedToolTipSwitch::ScopedToolTipSwitch(std::function<bool()> shown)
    : previous_(std::exchange(ToolTipsShown(), std::move(shown))) {}

ScopedToolTipSwitch::~ScopedToolTipSwitch() { ToolTipsShown() = std::move(previous_); }

// Does nothing when no function is installed or it answers false. The answer is asked for on each
// call, so a later change does not remove tips already set.
void ApplyControlToolTip(QWidget& widget, int id) {
    const auto& shown = ToolTipsShown();
    if (!shown || !shown()) return;
    if (const auto text = ToolTipText(id))
        widget.setToolTip(QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())));
}

void DialogBinder::Render(const DialogState& state) const {
    for (const auto& [id, widget] : widgets_) {
        const ControlState* control = state.Find(id);
        // An id the state does not mention leaves its widget exactly as it is.
        if (!control) continue;
        const QSignalBlocker block(widget);
        widget->setEnabled(control->enabled);
        widget->setVisible(control->visible);
        const QString text = QString::fromStdString(control->text);
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            RenderRows(*combo, *control);
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            RenderRows(*list, *control);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // The text itself is left alone, so rendering cannot overwrite what the user is
            // typing. A maxLength of 0 sets no limit.
            if (control->maxLength > 0) LimitToBytes(*edit, control->maxLength);
            edit->setEchoMode(control->masked ? QLineEdit::Password : QLineEdit::Normal);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // An empty text keeps the caption the form gave the button, such as those from
            // MakeOkCancel.
            if (!text.isEmpty()) button->setText(text);
            if (button->isCheckable()) button->setChecked(control->checked);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            label->setText(text);
        }
    }
}

// The row is a child of the dialog, which deletes it. The caller still has to add it to a layout.
QDialogButtonBox* MakeOkCancel(QDialog& dialog, const char* okText, const char* cancelText) {
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = Named(
        buttons->addButton(QString::fromUtf8(okText), QDialogButtonBox::AcceptRole), 1);
    Named(buttons->addButton(QString::fromUtf8(cancelText), QDialogButtonBox::RejectRole), 2);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

}  // namespace qv::ui
