/*
 * Exercises the thread building blocks with real threads: the system error text, a semaphore that
 * holds at most one pending signal, a lock its owner may enter again, and the service that starts,
 * awaits and drops threads. Note the sense of timedwait: true means the time ran out, false that a
 * signal was taken. Tests line up their threads with semaphores and bounded polling instead of
 * fixed delays. The ThreadServices tests share one instance, so their fixture swaps in its own
 * reporter and waits for remaining threads before giving it back.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CriticalSection.h"
#include "foundation/QvSemaphore.h"
#include "foundation/QvSystemError.h"
#include "foundation/ThreadServices.h"

namespace qv {
namespace {

using std::chrono::milliseconds;

// Waits that are expected to run out are short; waits that are expected to
// succeed are bounded generously so that a slow machine never fails a test.
constexpr milliseconds kExpiringWait{20};
// Ten seconds is a bound, not a delay: a wait that succeeds returns at once, and only a failing
// test uses it up.
constexpr milliseconds kGenerousWait{10000};

// Polls a condition until it holds or the generous bound has passed.
template <typename Condition>
bool Eventually(Condition condition) {
    // The steady clock does not jump when the system time is set. After the last sleep the
    // condition is looked at once more before the bound can end the loop.
    const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
}

// ---------------------------------------------------------------------------
// QvSystemError

TEST(QvSystemError, KeepsGivenText) {
    try {
        throw QvSystemError("Port:3, Baud:9600");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Port:3, Baud:9600");
    }
}

// The message is fixed when the error is built. The second case passes the error number itself and
// so does not depend on errno, and a copy keeps the same text.
TEST(QvSystemError, EmptyTextTakesSystemMessageOfErrno) {
    errno = ENOENT;
    const QvSystemError error("");
    EXPECT_STREQ(error.what(), std::strerror(ENOENT));
    EXPECT_STREQ(QvSystemError("", EACCES).what(), std::strerror(EACCES));
    const QvSystemError copy = error;
    EXPECT_STREQ(copy.what(), error.what());
}

// ---------------------------------------------------------------------------
// QvSemaphore

TEST(QvSemaphore, NotSignalledAtStart) {
    QvSemaphore semaphore;
    EXPECT_TRUE(semaphore.timedwait(milliseconds(0)));
    EXPECT_TRUE(semaphore.timedwait(milliseconds(-5)));
    EXPECT_TRUE(semaphore.timedwait(kExpiringWait));
}

// Adding this time-out to a clock reading in nanoseconds would overflow, and the deadline could
// land in the past. The signal is given first so that the test itself never waits that long.
TEST(QvSemaphore, LongestTimeOutStillSeesSignal) {
    QvSemaphore semaphore;
    semaphore.signal();
    EXPECT_FALSE(semaphore.timedwait(milliseconds::max()));
}

// Signals do not add up: after three of them the first wait succeeds and the second runs out.
TEST(QvSemaphore, SignalsBeforeAWaitCountOnce) {
    for (int signals : {1, 2, 3}) {
        QvSemaphore semaphore;
        for (int i = 0; i < signals; ++i) {
            semaphore.signal();
        }
        EXPECT_FALSE(semaphore.timedwait(kExpiringWait)) << signals << " signals";
        EXPECT_TRUE(semaphore.timedwait(kExpiringWait)) << signals << " signals";
    }
}

TEST(QvSemaphore, WaitReturnsOnPendingSignalAndClearsIt) {
    QvSemaphore semaphore;
    semaphore.signal();
    semaphore.wait();
    EXPECT_TRUE(semaphore.timedwait(milliseconds(0)));
}

TEST(QvSemaphore, SignalFromAnotherThreadWakesWaiter) {
    QvSemaphore request;
    QvSemaphore reply;
    std::thread responder([&] {
        request.wait();
        reply.signal();
    });
    request.signal();
    EXPECT_FALSE(reply.timedwait(kGenerousWait));
    responder.join();
}

// A time-out of zero or less is a plain look: it takes a signal that is already there and
// otherwise returns at once.
TEST(QvSemaphore, WaitOfNoTimeTakesAPendingSignalOnly) {
    for (const milliseconds timeout : {milliseconds(0), milliseconds(-1)}) {
        QvSemaphore semaphore;
        semaphore.signal();
        EXPECT_FALSE(semaphore.timedwait(timeout)) << timeout.count();
        EXPECT_TRUE(semaphore.timedwait(timeout)) << timeout.count();
    }
}

TEST(QvSemaphore, WaitOfNoTimeAnswersWhileAnotherThreadWaits) {
    QvSemaphore semaphore;
    QvSemaphore started;
    std::atomic<bool> woken{false};
    std::thread waiter([&] {
        started.signal();
        woken = !semaphore.timedwait(kGenerousWait);
    });
    // The waiter may not have reached its timedwait yet when this returns. That does no harm,
    // because a signal given early stays pending until the wait begins.
    started.wait();
    // The other thread spins or sleeps on the semaphore: looking costs nothing.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(semaphore.timedwait(milliseconds(0)));
    }
    semaphore.signal();
    waiter.join();
    EXPECT_TRUE(woken.load());
}

// Signals that come at once (taken while spinning) and signals that come
// after the waiter went to sleep are all seen, each exactly once.
TEST(QvSemaphore, RoundTripsBetweenThreadsLoseNoSignal) {
    constexpr int kRounds = 2000;
    QvSemaphore ping;
    QvSemaphore pong;
    std::atomic<int> answered{0};
    std::thread responder([&] {
        for (int i = 0; i < kRounds; ++i) {
            // A lost signal ends both loops through their time-outs, so the join below returns and
            // the counts show the failure.
            if (ping.timedwait(kGenerousWait)) return;
            // Every hundredth answer comes after the waiter's spin has ended.
            if (i % 100 == 0) std::this_thread::sleep_for(milliseconds(1));
            ++answered;
            pong.signal();
        }
    });
    int received = 0;
    for (int i = 0; i < kRounds; ++i) {
        ping.signal();
        if (pong.timedwait(kGenerousWait)) break;
        ++received;
    }
    responder.join();
    EXPECT_EQ(received, kRounds);
    EXPECT_EQ(answered.load(), kRounds);
    // A signal left over here would mean that one was delivered twice.
    EXPECT_TRUE(pong.timedwait(milliseconds(0)));
}

TEST(QvSemaphore, EachSignalReleasesOneWaiter) {
    QvSemaphore semaphore;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            semaphore.wait();
            ++woken;
        });
    }
    for (int i = 1; i <= 3; ++i) {
        // Signal only once the previous waiter has gone, so that no signal folds into another.
        semaphore.signal();
        // Waiting for the count keeps the signals apart. Three given in a row could merge into one
        // and leave the other waiters, and the joins below, blocked for good.
        EXPECT_TRUE(Eventually([&] { return woken.load() == i; }));
    }
    for (auto& waiter : waiters) {
        waiter.join();
    }
}

// ---------------------------------------------------------------------------
// CriticalSection

TEST(CriticalSection, OwnerMayEnterAgain) {
    CriticalSection section;
    section.Enter();
    section.Enter();
    EXPECT_TRUE(section.TryEnter());
    EXPECT_EQ(section.Leave(), 0);
    EXPECT_EQ(section.Leave(), 0);
    EXPECT_EQ(section.Leave(), 0);
}

TEST(CriticalSection, OtherThreadIsKeptOutUntilLastLeave) {
    CriticalSection section;
    // Has to ask from another thread, as the owner would simply be let in again. The join makes
    // the result safe to read, and the lock is released by the thread that took it.
    auto otherCanEnter = [&section] {
        bool entered = false;
        std::thread other([&] {
            entered = section.TryEnter();
            if (entered) {
                section.Leave();
            }
        });
        other.join();
        return entered;
    };
    section.Enter();
    section.Enter();
    EXPECT_FALSE(otherCanEnter());
    section.Leave();
    // One of two entries is still open, so the section must stay closed to others.
    EXPECT_FALSE(otherCanEnter());
    section.Leave();
    EXPECT_TRUE(otherCanEnter());
}

TEST(CriticalSection, GuardsSharedCounterAcrossThreads) {
    CriticalSection section;
    // A plain long on purpose of the check: without exclusion, increments from two threads can
    // overwrite each other and the sum falls short of 4 * 2000 = 8000.
    long counter = 0;
    constexpr int kThreads = 4;
    constexpr int kIncrements = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kIncrements; ++i) {
                std::lock_guard outer(section);
                std::lock_guard inner(section);  // re-entry inside the guarded region
                ++counter;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, kThreads * kIncrements);
}

// ---------------------------------------------------------------------------
// ThreadServices

// Collects the reports of ThreadServices for the duration of a test.
class ThreadServicesTest : public ::testing::Test {
protected:
    // The reporter holds a pointer to this fixture, so it must not stay installed once the test is
    // over. The lock is needed because a report can come from a started thread while the test
    // reads the list.
    void SetUp() override {
        previous_ = services().SetReporter([this](const std::string& text) {
            std::lock_guard lock(mutex_);
            reports_.push_back(text);
        });
    }
    void TearDown() override {
        // ReapFinished answers how many threads are still running. They may yet use release_ or
        // the reporter, so the fixture waits for zero before it goes away.
        EXPECT_TRUE(Eventually([] { return ThreadServices::Instance().ReapFinished() == 0; }));
        services().SetReporter(std::move(previous_));
    }
    static ThreadServices& services() { return ThreadServices::Instance(); }
    std::vector<std::string> Reports() {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    // Starts a thread that waits for release_ and then does its work.
    ThreadHandle StartGated(std::function<void()> work, int priority = kThreadPriorityNormal) {
        // The thread uses release_ of this fixture and waits without a limit. One signal frees one
        // gated thread, so a test that forgets it makes TearDown run into its bound.
        return services().StartThread(
            [this, work = std::move(work)] {
                release_.wait();
                work();
                return 0u;
            },
            priority);
    }

    QvSemaphore release_;

private:
    std::mutex mutex_;
    std::vector<std::string> reports_;
    ThreadServices::Reporter previous_;
};

// Changes the caller's variable to prove that the parameter arrived, and returns 7 to prove that
// the exit code does.
std::uint32_t AddOne(void* parameter) {
    auto* value = static_cast<int*>(parameter);
    ++*value;
    return 7;
}

TEST_F(ThreadServicesTest, ProcedureRunsWithItsParameterAndGivesExitCode) {
    int value = 41;
    // The thread gets the address of a local variable, so it has to end before the test returns.
    ThreadHandle thread = services().StartThread(AddOne, &value, kThreadPriorityNormal);
    ASSERT_TRUE(thread);
    std::uint32_t exitCode = 0;
    EXPECT_TRUE(services().WaitOrTerminate(thread, exitCode, kGenerousWait));
    EXPECT_EQ(exitCode, 7u);
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(thread);  // the handle is closed
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ThreadServicesTest, StopOfEndedThreadAnswersTrue) {
    ThreadHandle thread = services().StartThread([] { return 0u; }, kThreadPriorityNormal);
    ASSERT_TRUE(thread);
    EXPECT_TRUE(Eventually([&] { return thread.IsFinished(); }));
    // With no time to wait, true can only come from the thread having ended already.
    EXPECT_TRUE(services().StopThread(thread, milliseconds(0)));
    EXPECT_FALSE(thread);
}

// Running out of time closes the handle and gives one report and the unknown exit code, but the
// thread itself goes on. Callers must therefore keep whatever the thread uses alive beyond a false
// answer.
TEST_F(ThreadServicesTest, OverrunIsReportedAndThreadLeftToFinish) {
    std::atomic<bool> finishedItsWork{false};
    ThreadHandle thread = StartGated([&] { finishedItsWork = true; });
    ASSERT_TRUE(thread);

    std::uint32_t exitCode = 0;
    EXPECT_FALSE(services().WaitOrTerminate(thread, exitCode, kExpiringWait));
    EXPECT_EQ(exitCode, kThreadExitCodeUnknown);
    EXPECT_FALSE(thread);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_NE(Reports()[0].find("did not end within 20 ms"), std::string::npos) << Reports()[0];
    EXPECT_EQ(services().ReapFinished(), 1u);  // still running: not killed

    release_.signal();
    // The thread refers to the local flag, so it must be gone before the test returns; only then
    // is the flag checked.
    EXPECT_TRUE(Eventually([&] { return services().ReapFinished() == 0; }));
    EXPECT_TRUE(finishedItsWork);
}

// Leaving the block destroys the handle while the thread is still gated. A destructor that joined
// would block here forever, since the signal comes afterwards. Dropping a handle is no overrun, so
// nothing is reported.
TEST_F(ThreadServicesTest, DroppedHandleNeverBlocksNorEndsThread) {
    std::atomic<bool> finishedItsWork{false};
    {
        ThreadHandle thread = StartGated([&] { finishedItsWork = true; });
        ASSERT_TRUE(thread);
    }
    EXPECT_EQ(services().ReapFinished(), 1u);
    release_.signal();
    EXPECT_TRUE(Eventually([&] { return services().ReapFinished() == 0; }));
    EXPECT_TRUE(finishedItsWork);
    EXPECT_TRUE(Reports().empty());
}

// An exception that left a thread's function would end the whole process, so the service has to
// catch it. The wait still answers true, because the thread did end; the exit code is the unknown
// one.
TEST_F(ThreadServicesTest, ExceptionInProcedureIsReported) {
    ThreadHandle thread = services().StartThread(
        []() -> std::uint32_t { throw std::runtime_error("boom"); }, kThreadPriorityNormal);
    std::uint32_t exitCode = 0;
    EXPECT_TRUE(services().WaitOrTerminate(thread, exitCode, kGenerousWait));
    EXPECT_EQ(exitCode, kThreadExitCodeUnknown);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_NE(Reports()[0].find("boom"), std::string::npos);
}

// A thread that joined itself would never return. StopThread must notice this, answer false
// without using up the time-out, and report it.
TEST_F(ThreadServicesTest, ThreadWaitingForItselfIsNotBlocked) {
    QvSemaphore handed;
    ThreadHandle thread;
    std::atomic<int> answer{-1};
    thread = services().StartThread(
        [&] {
            // The thread reads the variable its own handle is assigned to, so it waits until the
            // assignment is done. Without this it could see an empty handle.
            handed.wait();
            answer = services().StopThread(thread, kGenerousWait) ? 1 : 0;
            return 0u;
        },
        kThreadPriorityNormal);
    handed.signal();
    EXPECT_TRUE(Eventually([&] { return answer.load() != -1; }));
    EXPECT_EQ(answer.load(), 0);
    EXPECT_EQ(Reports().size(), 1u);
}

// A thread that ends on its own lets itself go: its handle empties and
// nothing is left to join. Another thread's handle is not its to release.
TEST_F(ThreadServicesTest, OnlyTheThreadItselfReleasesItsHandle) {
    QvSemaphore handed;
    ThreadHandle thread;
    std::atomic<int> released{-1};
    thread = services().StartThread(
        [&] {
            handed.wait();
            // The result is stored after the call has returned, so once the test sees it, the
            // handle is already emptied and may be read.
            released = services().ReleaseCurrentThread(thread) ? 1 : 0;
            return 0u;
        },
        kThreadPriorityNormal);
    ASSERT_TRUE(thread);
    ThreadHandle other = StartGated([] {});
    // Called from the test's thread, which does not own this handle, so the call is refused and
    // the handle stays usable for the stop below.
    EXPECT_FALSE(services().ReleaseCurrentThread(other));
    EXPECT_TRUE(other);
    handed.signal();
    EXPECT_TRUE(Eventually([&] { return released.load() != -1; }));
    EXPECT_EQ(released.load(), 1);
    EXPECT_FALSE(thread);
    release_.signal();
    EXPECT_TRUE(services().StopThread(other, kGenerousWait));
    EXPECT_EQ(services().ReapFinished(), 0u);
    EXPECT_TRUE(Reports().empty());
}

// On Linux the nice value belongs to each thread, and a thread id given here reads that thread
// alone.
int NiceOfThread() {
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
}

// A priority of 3 does not stop the start: the thread runs with the nice value it inherits from
// its creator. Later changes to 3 or -3 are refused too.
TEST_F(ThreadServicesTest, PriorityOutsideRangeIsRefusedAndThreadStillRuns) {
    const int creatorNice = NiceOfThread();
    // Nice values end at 19, so 100 cannot be mistaken for a measured one.
    std::atomic<int> nice{100};
    QvSemaphore measured;
    ThreadHandle thread = StartGated(
        [&] {
            nice = NiceOfThread();
            measured.signal();
        },
        3);
    ASSERT_TRUE(thread);
    EXPECT_FALSE(services().SetPriority(thread, 3));
    EXPECT_FALSE(services().SetPriority(thread, -3));
    release_.signal();
    EXPECT_FALSE(measured.timedwait(kGenerousWait));
    EXPECT_EQ(nice.load(), creatorNice);
    EXPECT_TRUE(services().StopThread(thread, kGenerousWait));
}

TEST_F(ThreadServicesTest, LowestPriorityLowersTheThread) {
    // Going back to a lower nice value normally needs a privilege, so a process already above 10
    // could not reach the expected value.
    if (NiceOfThread() > 10) {
        GTEST_SKIP() << "this process already runs below the lowest priority";
    }
    std::atomic<int> nice{100};
    ThreadHandle thread = StartGated([&] { nice = NiceOfThread(); }, kThreadPriorityLowest);
    release_.signal();
    // Waits for the thread to end, so the value it stored is there for the check.
    EXPECT_TRUE(services().StopThread(thread, kGenerousWait));
    EXPECT_EQ(nice.load(), 10);
}

// Both calls answer false and leave the thread unharmed: it still takes its signal and ends
// normally.
TEST_F(ThreadServicesTest, SuspendAndResumeAreNotAvailable) {
    ThreadHandle thread = StartGated([] {});
    EXPECT_FALSE(services().Suspend(thread));
    EXPECT_FALSE(services().Resume(thread));
    release_.signal();
    EXPECT_TRUE(services().StopThread(thread, kGenerousWait));
}

// Empty input is answered with false or an empty handle, without a report. The exit code is still
// written, so a caller never reads its old value as a result.
TEST_F(ThreadServicesTest, EmptyHandlesAndProceduresAreRefused) {
    ThreadHandle empty;
    std::uint32_t exitCode = 0;
    EXPECT_FALSE(services().WaitOrTerminate(empty, exitCode, kExpiringWait));
    EXPECT_EQ(exitCode, kThreadExitCodeUnknown);
    EXPECT_FALSE(services().SetPriority(empty, kThreadPriorityNormal));
    EXPECT_FALSE(services().StartThread(nullptr, nullptr, kThreadPriorityNormal));
    EXPECT_FALSE(services().StartThread(std::function<std::uint32_t()>(), kThreadPriorityNormal));
    EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace qv
