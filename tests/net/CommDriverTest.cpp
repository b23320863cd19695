/*
 * Tests how a CommDriver runs its receive and transmit threads, serves several senders, and ends.
 * Small drivers override the receive loop and Transmit to block, throw or return at a chosen
 * moment, and their clients open and close them. The tests then check that writes do not overlap,
 * that waiting senders are released, that a receive loop ending without a stop counts as a lost
 * link, and that an overrun stop is logged. Each driver stops its threads in its own destructor,
 * while the members used by its loops still exist.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/StateFiles.h"
#include "net/CommDriverClient.h"
#include "net/NetTestSupport.h"
#include "test_support/TempStateDir.h"

namespace qv {
namespace {

// A driver whose writes wait until the test lets them go; its receive loop
// waits for the stop.
class GatedDriver : public CommDriver {
public:
    GatedDriver(CommDriverClient* client) : CommDriver(CommunicationSettings(), client) {}
    // Must happen here and not in the base class: by then the overrides, the mutex and the
    // condition variable would be gone while the threads still use them.
    ~GatedDriver() override { Stop(StopTimeout()); }
    std::chrono::milliseconds StopTimeout() const override { return std::chrono::seconds(1); }

    // Opens or closes the gate for writes. The receive loop, the writer and the test wait on one
    // condition variable, so all of them are woken to look at their own condition.
    void Open(bool open) {
        std::lock_guard lock(mutex_);
        open_ = open;
        changed_.notify_all();
    }
    std::vector<std::uint8_t> Written() {
        std::lock_guard lock(mutex_);
        return written_;
    }
    // Tells that a write has begun at some time. The flag is not reset, so it does not say that
    // one is running now.
    bool WaitForWriter() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, test::kWaitLimit, [&] { return writing_; });
    }
    // IsStopping is not set by this class, so the wait depends on WakeRx or WakeTx to make it look
    // again.
    bool WaitForStopRequest() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, test::kWaitLimit, [&] { return IsStopping(); });
    }
    // The number of calls now inside Transmit, and the highest number seen.
    std::atomic<int> concurrent = 0, mostConcurrent = 0;

protected:
    // Must not return before the stop, or the driver would report a lost link.
    std::uint32_t RxThread() override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return IsStopping(); });
        return 0;
    }
    void WakeRx() override {
        // The lock is needed although nothing is changed under it. Without it the notification
        // could fall between a loop's check of IsStopping and its sleep, and be missed.
        std::lock_guard lock(mutex_);
        changed_.notify_all();
    }
    void WakeTx() override { WakeRx(); }
    std::uint32_t Transmit(const TransmitRequest& request) override {
        // Counted before the mutex is taken; otherwise a second call would wait at the lock and
        // the overlap would go unseen.
        mostConcurrent = std::max(mostConcurrent.load(), ++concurrent);
        std::unique_lock lock(mutex_);
        writing_ = true;
        changed_.notify_all();
        // Waiting gives up the mutex, so Open and Written can get in while a write is held back.
        changed_.wait(lock, [&] { return open_; });
        written_.insert(written_.end(), request.data, request.data + request.length);
        --concurrent;
        return kTransmitWritten;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // Open from the start, so tests that do not need the gate write straight through.
    bool open_ = true;
    bool writing_ = false;
    std::vector<std::uint8_t> written_;
};

class GatedClient : public CommDriverClient {
public:
    GatedClient() {
        auto driver = std::make_unique<GatedDriver>(this);
        // Fetched before the move, after which the unique_ptr can no longer be relied on for it.
        gated = driver.get();
        OpenDriver(std::move(driver));
    }
    ~GatedClient() override { CloseDriver(); }
    GatedDriver* gated = nullptr;
};

TEST(CommDriver, SendersAreServedOneAfterTheOther) {
    GatedClient client;
    std::vector<std::thread> senders;
    // Each sender writes its own number three times, so 8 senders give 24 bytes in which a mixed
    // write can be recognised.
    for (std::uint8_t i = 0; i < 8; ++i) {
        senders.emplace_back([&client, i] {
            const std::uint8_t bytes[3] = {i, i, i};
            EXPECT_TRUE(client.Write(bytes, 3, 100));
        });
    }
    for (auto& t : senders) t.join();
    const auto written = client.gated->Written();
    ASSERT_EQ(written.size(), 24u);
    // The order of the senders is not fixed, so the check is just that each group of three holds
    // one number.
    for (std::size_t i = 0; i < 24; i += 3) {
        EXPECT_EQ(written[i], written[i + 1]);  // no write was interleaved with another
        EXPECT_EQ(written[i], written[i + 2]);
    }
    EXPECT_EQ(client.gated->mostConcurrent.load(), 1);
}

TEST(CommDriver, StopReleasesWaitingSendersAndLaterSendsFailAtOnce) {
    GatedClient client;
    GatedDriver* driver = client.gated;
    // Closed before the first sender starts, which keeps its write inside Transmit until the test
    // opens the gate.
    driver->Open(false);
    const std::uint8_t bytes[1] = {7};
    // Both start as the opposite of what is expected, so a thread that stores no result fails the
    // test.
    std::atomic<bool> firstResult = false, secondResult = true;
    std::thread first([&] { firstResult = client.Write(bytes, 1, 100); });
    // Makes sure that the first write is the one in progress before the second sender starts.
    ASSERT_TRUE(driver->WaitForWriter());
    std::thread second([&] { secondResult = client.Write(bytes, 1, 100); });
    // On a thread of its own, because the stop has to wait for the held write and this thread is
    // the one that lets it go.
    std::thread stopper([&] { EXPECT_TRUE(driver->Stop(driver->StopTimeout())); });
    // The gate stays closed until the stop is requested; opened sooner, it could let the second
    // write through.
    ASSERT_TRUE(driver->WaitForStopRequest());
    driver->Open(true);  // the write in progress completes; the waiting one is refused
    first.join();
    second.join();
    stopper.join();
    EXPECT_TRUE(firstResult);
    EXPECT_FALSE(secondResult);
    EXPECT_FALSE(client.Write(bytes, 1, 100));
    // One byte, from the first sender; neither refused write has left anything.
    EXPECT_EQ(driver->Written().size(), 1u);
}

// A driver whose loops end with an exception: its receive loop at once, its
// transmit loop on the first write.
class ThrowingDriver : public CommDriver {
public:
    ThrowingDriver() : CommDriver(CommunicationSettings(), nullptr) {}
    ~ThrowingDriver() override { Stop(StopTimeout()); }
    std::chrono::milliseconds StopTimeout() const override { return std::chrono::seconds(1); }

protected:
    std::uint32_t RxThread() override { throw std::runtime_error("receive failed"); }
    std::uint32_t Transmit(const TransmitRequest&) override {
        throw std::runtime_error("write failed");
    }
};

// A driver whose receive loop ends as the test says: by itself, with an
// exception, or when stopped.
class EndingDriver : public CommDriver {
public:
    enum class End { Returns, Throws, OnStop };
    EndingDriver(CommDriverClient* client, End end)
        : CommDriver(CommunicationSettings(), client), end_(end) {}
    ~EndingDriver() override { Stop(StopTimeout()); }
    std::chrono::milliseconds StopTimeout() const override { return std::chrono::seconds(1); }

protected:
    std::uint32_t RxThread() override {
        if (end_ == End::Throws) throw std::runtime_error("receive failed");
        if (end_ == End::Returns) return 1;
        std::unique_lock lock(mutex_);
        // Needs the wake-up from WakeRx, as the condition is not looked at again on its own.
        woken_.wait(lock, [&] { return IsStopping(); });
        return 0;
    }
    void WakeRx() override {
        std::lock_guard lock(mutex_);
        woken_.notify_all();
    }
    std::uint32_t Transmit(const TransmitRequest&) override { return kTransmitWritten; }

private:
    End end_;
    std::mutex mutex_;
    std::condition_variable woken_;
};

class EndingClient : public CommDriverClient {
public:
    explicit EndingClient(EndingDriver::End end) {
        OpenDriver(std::make_unique<EndingDriver>(this, end));
    }
    // Closed while OnLinkLost and the counter still exist, since the driver reports to this
    // object.
    ~EndingClient() override { CloseDriver(); }
    void OnLinkLost() override { ++losses; }
    // Atomic, because the loss may be reported from another thread than the one that reads it.
    std::atomic<int> losses = 0;
};

TEST(CommDriver, AReceiveLoopEndingWithoutAStopIsALostLink) {
    using End = EndingDriver::End;
    struct Case {
        const char* name;
        End end;
        bool lost;
    };
    const Case cases[] = {
        {"returns by itself", End::Returns, true},
        {"throws", End::Throws, true},
        {"ends on the stop", End::OnStop, false},
    };
    for (const Case& c : cases) {
        EndingClient client(c.end);
        // An expected loss ends the wait as soon as it comes. Where none may come, the time has to
        // run out, so it is kept to 20 ms.
        EXPECT_EQ(client.WaitForLinkLoss(c.lost ? test::kWaitLimit : std::chrono::milliseconds(20)),
                  c.lost)
            << c.name;
        CommDriver& driver = *client.GetDriver();
        // The stop must succeed even when the receive loop has already ended, and must not add a
        // second report.
        EXPECT_TRUE(driver.Stop(driver.StopTimeout())) << c.name;
        EXPECT_EQ(driver.IsLinkLost(), c.lost) << c.name;
        EXPECT_EQ(client.losses.load(), c.lost ? 1 : 0) << c.name << ": reported once";
    }
}

TEST(CommDriver, LoopsEndingWithAnExceptionReleaseSendersAndStop) {
    ThrowingDriver driver;
    // Started by hand, since no client opens this driver.
    driver.StartThreads();
    const std::uint8_t bytes[1] = {7};
    EXPECT_EQ(driver.Send(bytes, 1, 100), kTransmitFailed);  // released, not left waiting
    EXPECT_EQ(driver.Send(bytes, 1, 100), kTransmitFailed);  // refused at once
    EXPECT_TRUE(driver.Stop(driver.StopTimeout()));          // both threads counted as ended
}

// A driver whose receive loop ends on the stop only once the test lets it.
class LingeringDriver : public CommDriver {
public:
    LingeringDriver() : CommDriver(CommunicationSettings(), nullptr) {}
    // Needs Release first. The stop keeps waiting after its time-out, so a loop that was not
    // released would keep the destructor from returning.
    ~LingeringDriver() override { Stop(StopTimeout()); }
    // Short, so that the test overruns it quickly. The number appears in the log line the test
    // expects.
    std::chrono::milliseconds StopTimeout() const override { return std::chrono::milliseconds(5); }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

protected:
    std::uint32_t RxThread() override {
        std::unique_lock lock(mutex_);
        // Looks at the release alone and ignores the stop, which is what makes the stop overrun.
        changed_.wait(lock, [&] { return released_; });
        return 0;
    }
    std::uint32_t Transmit(const TransmitRequest&) override { return kTransmitWritten; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
};

// Opens the file anew on each call, so lines added since the last call are seen. If there is no
// file yet, the result is empty.
std::string ReadLog() {
    std::ifstream in(StateFilePath(kLogFileName));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A stop that waits beyond its time-out says so in the program's log, not on
// the terminal, and still waits for the threads to end.
TEST(CommDriver, AStopThatOverrunsItsTimeOutIsLoggedNotPrinted) {
    const test_support::TempStateDir state;
    const std::string line = "  Device link driver: threads overran their stop time-out of 5 ms\n";
    LingeringDriver driver;
    driver.StartThreads();
    ::testing::internal::CaptureStderr();
    bool inTime = true;
    // Runs beside the test, because the stop does not return before Release is called further
    // down.
    std::thread stopper([&] { inTime = driver.Stop(driver.StopTimeout()); });
    const auto until = std::chrono::steady_clock::now() + test::kWaitLimit;
    // Release has to wait until the line is in the log, or the loop could end in time. The
    // deadline keeps a missing line from hanging the test.
    while (ReadLog().find(line) == std::string::npos && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    driver.Release();
    stopper.join();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(inTime);
    EXPECT_NE(ReadLog().find(line), std::string::npos) << ReadLog();
}

}  // namespace
}  // namespace qv
