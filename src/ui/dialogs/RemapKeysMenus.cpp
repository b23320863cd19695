/*
 * Turns the remap commands' menu data into Qt menus: a menu bar on the dialog and context menus on
 * its key buttons. The id of a chosen action goes to Command, which runs it on the dialog's logic
 * and then syncs the dialog. The constructor registers Refresh as the dialog's sync listener, so
 * each Sync also brings the bar's enabled and checked states up to date and moves the focus where
 * the commands asked. Right clicks arrive through an event filter on the key buttons. The
 * real-time device at the end passes its requests on to a query and to the panel.
 */
#include "ui/dialogs/RemapKeysMenus.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "devices/requests/QvNetQuery.h"
#include "foundation/QvError.h"
#include "model/PushbuttonController.h"
#include "ui/dialogs/RemapKeysDialog.h"
#include "ui/views/TreeContextMenu.h"

namespace qv::ui {

using L = remap::RemapKeysLogic;

namespace {

// One hook for all instances, created on first use. While it is empty, Show runs the real modal
// menu.
RemapKeysMenus::Popup& PopupHook() {
    static RemapKeysMenus::Popup popup;
    return popup;
}

// Calls itself for the child entries, so submenus of any depth are carried over. The id goes out
// unsigned and is cast back to int when an action is chosen.
TreeMenuItem ToItem(const remap::MenuEntry& entry) {
    TreeMenuItem item;
    item.id = static_cast<std::uint32_t>(entry.id);
    item.text = entry.text;
    item.enabled = entry.enabled;
    item.checked = entry.checked;
    item.submenu = entry.popup;
    for (const remap::MenuEntry& child : entry.items) item.items.push_back(ToItem(child));
    return item;
}

}  // namespace

RemapKeysMenus::RemapKeysMenus(RemapKeysDialog& dialog, remap::IRealTimeDevice& device,
                               std::function<void(int)> appCommand)
    : QObject(&dialog),
      dialog_(dialog),
      commands_(std::make_unique<remap::RemapCommands>(dialog.Logic(), device,
                                                       std::move(appCommand))) {
    // A dialog that did not open gets no bar, no event filters and no sync listener; bar_ stays
    // null, which Refresh checks for.
    if (!dialog.Opened()) return;
    bar_ = new QMenuBar(&dialog);
    bar_->setObjectName(QStringLiteral("RemapMenuBar"));
    for (const remap::MenuEntry& popup : commands_->MenuBar().items) {
        // addMenu does not take ownership of a menu passed to it. Build was given the bar as
        // parent, so the unique_ptr lets go here.
        bar_->addMenu(Build(popup, bar_).release());
    }
    connect(bar_, &QMenuBar::triggered, this, [this](QAction* action) {
        if (action->data().isValid()) Command(static_cast<int>(action->data().toUInt()));
    });
    for (int i = 0; i < dialog.Logic().KeyCount(); ++i) dialog.KeyButton(i)->installEventFilter(this);
    if (dialog.DedicatedButton() != nullptr) dialog.DedicatedButton()->installEventFilter(this);
    dialog.SetMenuBar(bar_, [this] { Refresh(); });
    // The listener acts on later Syncs; this call sets the first state.
    Refresh();
}

RemapKeysMenus::~RemapKeysMenus() = default;

void RemapKeysMenus::SetPopupForTesting(Popup popup) { PopupHook() = std::move(popup); }

std::unique_ptr<QMenu> RemapKeysMenus::Build(const remap::MenuEntry& entry, QWidget* parent) {
    return TreeContextMenu::BuildMenu(ToItem(entry), parent);
}

QAction* RemapKeysMenus::Show(QMenu& menu, const QPoint& globalPos) {
    return PopupHook() ? PopupHook()(menu, globalPos) : menu.exec(globalPos);
}

void RemapKeysMenus::Command(int id) {
    // The logic must change first, because Sync draws what it holds and then runs Refresh through
    // the listener.
    dialog_.Logic().OnCommand(id);
    dialog_.Sync();
}

void RemapKeysMenus::Refresh() {
    // Moving the focus below can select a key. If that leads to another Sync, the flag makes the
    // nested call return at once.
    if (refreshing_ || bar_ == nullptr) return;
    refreshing_ = true;
    const remap::MenuEntry& data = commands_->MenuBar();
    const QList<QAction*> popups = bar_->actions();
    // Menus and data are paired by position, so the entries must keep the order in which the
    // constructor added them.
    for (qsizetype i = 0; i < popups.size() && i < static_cast<qsizetype>(data.items.size()); ++i) {
        const remap::MenuEntry& popup = data.items[static_cast<std::size_t>(i)];
        popups[i]->setEnabled(popup.enabled);
        if (popups[i]->menu() == nullptr) continue;
        for (QAction* action : popups[i]->menu()->actions()) {
            const remap::MenuEntry* entry =
                remap::FindEntry(popup, static_cast<int>(action->data().toUInt()));
            if (entry == nullptr) continue;
            // An entry is checkable only while it is checked, so an unchecked one shows as a plain
            // action.
            action->setCheckable(entry->checked);
            action->setChecked(entry->checked);
        }
    }
    // Where the commands want the focus.
    const int control = commands_->Password().TakeFocusRequest();
    // Zero asks for the dialog itself and a positive number for the push button of that id: 12
    // looks for the object name "c12". A negative number leaves the focus alone.
    if (control == 0) {
        dialog_.setFocus(Qt::OtherFocusReason);
    } else if (control > 0) {
        if (auto* button = dialog_.findChild<QPushButton*>(QStringLiteral("c%1").arg(control))) {
            button->setFocus(Qt::OtherFocusReason);
        }
    }
    // Handled last, so a key's request wins when both are pending.
    if (const std::optional<int> key = commands_->Keys().TakeFocusRequest()) {
        if (WinRemapButton* button = dialog_.KeyButton(*key)) button->setFocus(Qt::OtherFocusReason);
    }
    refreshing_ = false;
}

bool RemapKeysMenus::OnRightClick(int index) {
    remap::KeyMenus& keys = commands_->Keys();
    std::optional<remap::MenuEntry> data;
    // After an error the message is shown and data stays empty, so the function still syncs but
    // answers false without a menu.
    try {
        data = keys.OnRightClick(index);
    } catch (const QvError& e) {
        dialog_.Logic().Services().prompt.Message(e.GetText(), PromptIcon::None);
    }
    dialog_.Sync();
    if (!data) return false;
    QWidget* button = index == L::kDedicatedKey ? static_cast<QWidget*>(dialog_.DedicatedButton())
                                                : dialog_.KeyButton(index);
    const std::unique_ptr<QMenu> menu = Build(*data, &dialog_);
    // The key's menu opens at its centre, the dedicated channels at the
    // button's top-right corner.
    const QPoint at = index == L::kDedicatedKey ? button->mapToGlobal(button->rect().topRight())
                                                : button->mapToGlobal(button->rect().center());
    QAction* chosen = Show(*menu, at);
    if (chosen != nullptr && chosen->data().isValid()) {
        Command(static_cast<int>(chosen->data().toUInt()));
        // A new class opens its values at once next to the key.
        if (std::optional<remap::MenuEntry> values = keys.TakeFollowUpPopup()) {
            const std::unique_ptr<QMenu> next = Build(*values, &dialog_);
            QAction* value = Show(*next, button->mapToGlobal(button->rect().topRight()));
            if (value != nullptr && value->data().isValid()) {
                Command(static_cast<int>(value->data().toUInt()));
            }
        }
    }
    // Runs after a dismissed menu as well as after a choice, and the Sync that follows shows its
    // effect.
    keys.AfterMenu(index);
    dialog_.Sync();
    return true;
}

bool RemapKeysMenus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        if (auto* button = dynamic_cast<WinRemapButton*>(watched)) {
            (void)OnRightClick(button->Index());
            // The event counts as handled even when no menu showed, so it does not travel on to
            // the parent widget.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// --- The model's real-time requests ------------------------------------------------------

bool ModelRealTimeDevice::Ping(ExceptionAccumulator& errors, std::uint32_t qvNetId,
                               std::chrono::milliseconds timeout) {
    QvNetQuery query;
    return query.Ping(errors, qvNetId, timeout);
}

bool ModelRealTimeDevice::Configure(PushbuttonController& panel, ExceptionAccumulator& errors,
                                    QvProgress& progress) {
    return panel.Configure(errors, progress);
}

}  // namespace qv::ui
