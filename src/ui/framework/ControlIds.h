#pragma once
#include <QString>
#include <QWidget>

namespace qv::ui {

// The object name of a control: "c" and its resource id ("c1030"), so that
// tests find controls by the ids the dialogs have always had.
inline QString ControlName(int id) { return QStringLiteral("c%1").arg(id); }

// Names the widget after its control id and answers it.
template <class W>
W* Named(W* widget, int id) {
    widget->setObjectName(ControlName(id));
    return widget;
}

// The control of that id under the parent, or null.
template <class W = QWidget>
W* FindControl(const QObject& parent, int id) {
    return parent.findChild<W*>(ControlName(id));
}

}  // namespace qv::ui
