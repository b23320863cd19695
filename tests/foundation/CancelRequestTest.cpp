#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/CancelRequest.h"
#include "foundation/OperationCancelled.h"

namespace qv {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// A pause of an operation (a minute here) that the person cancels, set
// before the pause or during it: it ends at once by throwing, and so does
// every later pause of the same operation. A thread that runs no cancellable
// operation sleeps its time.
TEST(CancelRequest, APauseEndsAtOnceWhenTheOperationIsCancelled) {
    for (const bool setBefore : {false, true}) {
        SCOPED_TRACE(setBefore ? "set before" : "set during");
        CancelRequest request;
        if (setBefore) request.Set();
        std::atomic<int> thrown = 0;
        std::atomic<bool> pausing = false;
        Clock::time_point endedAt;
        std::thread operation([&] {
            const CancelRequest::ThreadBinding binding(request);
            EXPECT_EQ(CancelRequest::OfThisThread(), &request);
            for (int pause = 0; pause < 2; ++pause) {
                try {
                    pausing = true;
                    SleepUnlessCancelled(std::chrono::minutes(1));
                } catch (const OperationCancelled&) {
                    ++thrown;
                }
            }
            endedAt = Clock::now();
        });
        while (!pausing) std::this_thread::yield();
        std::this_thread::sleep_for(milliseconds(20));
        const Clock::time_point setAt = Clock::now();
        request.Set();
        operation.join();
        EXPECT_EQ(thrown, 2);
        EXPECT_LT(endedAt - setAt, milliseconds(2000));
    }
    EXPECT_EQ(CancelRequest::OfThisThread(), nullptr);
    const Clock::time_point start = Clock::now();
    SleepUnlessCancelled(milliseconds(30));
    EXPECT_GE(Clock::now() - start, milliseconds(30));
}

}  // namespace
}  // namespace qv
