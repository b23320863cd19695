#include "ui/dialogs/DeviceCallRunner.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <exception>
#include <thread>

namespace qv::ui {

void QtDeviceCallRunner::SetBusy(bool busy) {
    busy_ = busy;
    if (busyListener_) {
        busyListener_(busy);
    } else if (dialog_) {
        dialog_->setEnabled(!busy);
    }
}

void QtDeviceCallRunner::Run(const std::function<void()>& call) {
    SetBusy(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            call();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Input goes on being handled, so that none is kept back and replayed
    // once the call has ended: the disabled controls drop what is meant for
    // them, and the modal dialog keeps it from the other windows.
    loop.exec();
    worker.join();
    QApplication::restoreOverrideCursor();
    SetBusy(false);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace qv::ui
