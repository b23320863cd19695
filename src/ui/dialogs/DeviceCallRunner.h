#pragma once
// Device calls from a dialog: each runs on a worker thread while the dialog
// waits, disabled and showing the wait cursor, in a local event loop; the
// dialog cannot end in the middle (it asks Busy()). Input made meanwhile is
// dropped, never applied after the call. Whatever the call throws
// is thrown again on the UI thread. A dialog that keeps a control working
// during the call (its Cancel) disables the others itself: it is told when
// the call starts and ends instead.

#include <QPointer>
#include <QWidget>

#include "ui/dialogs/logic/LinkDialogLogic.h"

namespace qv::ui {

class QtDeviceCallRunner : public IDeviceCallRunner {
public:
    explicit QtDeviceCallRunner(QWidget* dialog) : dialog_(dialog) {}
    void Run(const std::function<void()>& call) override;
    bool Busy() const { return busy_; }
    // Told true before the call and false after it, in place of disabling
    // the whole dialog.
    void SetBusyListener(std::function<void(bool)> listener) { busyListener_ = std::move(listener); }

private:
    void SetBusy(bool busy);

    QPointer<QWidget> dialog_;
    std::function<void(bool)> busyListener_;
    bool busy_ = false;
};

}  // namespace qv::ui
