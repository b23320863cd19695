#pragma once
#include <QString>
#include <QWidget>
#include <type_traits>

namespace qv::ui {

// The object name of a control: "c" and its resource id ("c1030"), so that
// tests find controls by the ids the dialogs have always had.
inline QString ControlName(int id) { return QStringLiteral("c%1").arg(id); }

// Gives the control the tool tip of its id while the dialogs show tool tips
// (see ScopedToolTipSwitch).
void ApplyControlToolTip(QWidget& widget, int id);

// Names the widget after its control id and answers it; a control gets its
// tool tip on the way.
template <class W>
W* Named(W* widget, int id) {
    widget->setObjectName(ControlName(id));
    if constexpr (std::is_base_of_v<QWidget, W>) ApplyControlToolTip(*widget, id);
    return widget;
}

// The control of that id under the parent, or null.
template <class W = QWidget>
W* FindControl(const QObject& parent, int id) {
    return parent.findChild<W*>(ControlName(id));
}

}  // namespace qv::ui
