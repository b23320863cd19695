#pragma once
// A device-call waiter for tests: waits as the desktop's does (asking on
// this thread until the call has ended), counts its waits, records whether
// the document was busy meanwhile and runs an action once in the middle of
// the wait, on the UI thread.

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include "app/DeviceCall.h"
#include "app/ZoDocument.h"

namespace qv::test_support {

class RecordingDeviceCallWaiter : public IDeviceCallWaiter {
public:
    void WaitUntil(const std::function<bool()>& finished) override {
        ++waits;
        // Looked at before the first poll too: a call may end before it.
        if (document != nullptr) busyDuringWait = busyDuringWait || document->IsBusy();
        while (!finished()) {
            if (document != nullptr) busyDuringWait = busyDuringWait || document->IsBusy();
            if (during) std::exchange(during, nullptr)();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The document whose busy state is watched; none: not watched.
    ZoDocument* document = nullptr;
    int waits = 0;
    bool busyDuringWait = false;
    // Run once, on the first poll of the next wait; it may set itself again.
    std::function<void()> during;
};

}  // namespace qv::test_support
