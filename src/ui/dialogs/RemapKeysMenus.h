#pragma once
// The menu bar of "Remap Keys" and the right-click menus of its keys and of
// the dedicated-channel button, built from the logic's menu data with the
// shared menu builder; the chosen command goes to the dialog's logic.

#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>

#include "ui/dialogs/logic/remap/RemapCommands.h"

class QAction;
class QMenu;
class QMenuBar;

namespace qv::ui {

class RemapKeysDialog;

class RemapKeysMenus : public QObject {
public:
    // Shows a popup and answers the chosen action (null: none). Tests put
    // their own in place of the modal QMenu::exec.
    using Popup = std::function<QAction*(QMenu& menu, const QPoint& globalPos)>;

    // Sets the menu bar on the dialog and takes the right clicks of its keys.
    // Lives as a child of the dialog.
    RemapKeysMenus(RemapKeysDialog& dialog, remap::IRealTimeDevice& device,
                   std::function<void(int)> appCommand = {});
    ~RemapKeysMenus() override;

    QMenuBar* MenuBar() const { return bar_; }
    remap::RemapCommands& Commands() { return *commands_; }
    // The right click on key index (or the dedicated button); true when a
    // menu showed.
    bool OnRightClick(int index);
    // A command of the menus, then the dialog shown again.
    void Command(int id);
    static void SetPopupForTesting(Popup popup);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh();
    QAction* Show(QMenu& menu, const QPoint& globalPos);
    // The entries as the shared builder's items.
    static std::unique_ptr<QMenu> Build(const remap::MenuEntry& entry, QWidget* parent);

    RemapKeysDialog& dialog_;
    std::unique_ptr<remap::RemapCommands> commands_;
    QMenuBar* bar_ = nullptr;
    bool refreshing_ = false;
};

// Real-time mode through the model's device operations and the query layer.
class ModelRealTimeDevice : public remap::IRealTimeDevice {
public:
    bool Ping(ExceptionAccumulator& errors, std::uint32_t qvNetId,
              std::chrono::milliseconds timeout) override;
    bool Configure(PushbuttonController& panel, ExceptionAccumulator& errors,
                   QvProgress& progress) override;
};

}  // namespace qv::ui
