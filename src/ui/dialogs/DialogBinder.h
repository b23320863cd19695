#pragma once
// Renders a logic class's DialogState onto the dialog's widgets: every
// control id names one widget (object name "c<id>"), and after each event
// the form calls Render so the widgets show the state again. Signals of the
// widgets are blocked while they are rendered, so rendering never feeds back
// into the logic.

#include <QString>
#include <QWidget>
#include <functional>
#include <map>

class QDialog;
class QDialogButtonBox;

#include "ui/dialogs/logic/DialogState.h"
#include "ui/framework/ControlIds.h"

namespace qv::ui {

class DialogBinder {
public:
    // Names the widget after its id and renders it from then on.
    // Naming gives the widget its tool tip too while tool tips are on.
    template <class W>
    W* Bind(int id, W* widget) {
        widgets_[id] = Named(widget, id);
        return widget;
    }
    void Render(const DialogState& state) const;

private:
    std::map<int, QWidget*> widgets_;
};

// Whether the dialogs show tool tips, asked as each control is bound. The
// desktop installs the preference for the session; without one, no tips.
class ScopedToolTipSwitch {
public:
    explicit ScopedToolTipSwitch(std::function<bool()> shown);
    ~ScopedToolTipSwitch();
    ScopedToolTipSwitch(const ScopedToolTipSwitch&) = delete;
    ScopedToolTipSwitch& operator=(const ScopedToolTipSwitch&) = delete;

private:
    std::function<bool()> previous_;
};

// The dialog's button row: OK (control 1, the default button) and Cancel
// (control 2), wired to accept and reject.
QDialogButtonBox* MakeOkCancel(QDialog& dialog, const char* okText, const char* cancelText);

// The control of that id in the dialog (tests find controls this way).
inline QWidget* findCtl(const QWidget& dialog, int id) { return FindControl(dialog, id); }

}  // namespace qv::ui
