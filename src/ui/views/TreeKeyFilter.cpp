/*
 * Turns the Tab keys pressed in a watched widget into command ids and hands them to a callback.
 * CommandOf decides by key and modifiers; eventFilter asks it about key presses and shortcut
 * overrides and swallows those that have an id.
 */
#include "ui/views/TreeKeyFilter.h"

#include <QEvent>
#include <QKeyEvent>

#include "ui/views/logic/TreeNavigation.h"

namespace qv::ui {

TreeKeyFilter::TreeKeyFilter(Invoke invoke, QObject* parent) : QObject(parent), invoke_(std::move(invoke)) {}

std::uint32_t TreeKeyFilter::CommandOf(const QKeyEvent& event) {
    // Other modifier bits, such as that of the keypad, are masked out so that they do not spoil
    // the comparisons below. Ctrl+Shift+Tab matches none of them and gives 0.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (event.key()) {
        case Qt::Key_Tab:
            if (modifiers == Qt::NoModifier) return tree_command::kNextItem;
            if (modifiers == Qt::ShiftModifier) return tree_command::kPreviousItem;
            if (modifiers == Qt::ControlModifier) return tree_command::kNextTab;
            return 0;
        case Qt::Key_Backtab:
            // Shift+Tab as most platforms deliver it.
            return modifiers == Qt::ShiftModifier || modifiers == Qt::NoModifier ? tree_command::kPreviousItem
                                                                                 : 0;
        default:
            return 0;
    }
}

bool TreeKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) {
        return QObject::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const std::uint32_t id = CommandOf(*key);
    if (id == 0) return QObject::eventFilter(watched, event);
    // The key is the tree's: no window shortcut takes it first.
    if (type == QEvent::ShortcutOverride) {
        // Accepting makes Qt deliver the key again as a KeyPress, and only that one invokes the
        // command, so it runs once.
        event->accept();
        return true;
    }
    if (invoke_) invoke_(id);
    return true;
}

}  // namespace qv::ui
