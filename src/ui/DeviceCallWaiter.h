#pragma once
// The desktop's wait for a device call (app/DeviceCall.h).

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>

#include "app/DeviceCall.h"

namespace qv::ui {

// Waits in a local event loop: every window keeps painting and the progress
// dialog stays live (its Cancel and Pause act on the call), while input to
// the main window (clicks, keys, shortcuts, menus, drops) is dropped until
// the call has ended. The window's close still goes through, and its
// question box takes input as any other window does.
class QtDeviceCallWaiter : public IDeviceCallWaiter {
public:
    // How often the loop asks whether the call has ended (and feeds the
    // progress display).
    static constexpr std::chrono::milliseconds kPollPeriod{20};

    explicit QtDeviceCallWaiter(QWidget& mainWindow,
                                std::chrono::milliseconds pollPeriod = kPollPeriod);

    void WaitUntil(const std::function<bool()>& finished) override;

    // The wait runs (also from inside a nested one).
    bool IsWaiting() const { return depth_ > 0; }

private:
    class InputBlocker;

    QPointer<QWidget> mainWindow_;
    std::chrono::milliseconds pollPeriod_;
    int depth_ = 0;
};

}  // namespace qv::ui
