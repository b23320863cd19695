/*
 * Runs the discovery and configure workers on real threads against fake models and checks what
 * they post, which exit code they leave and when they let go of the model lock. A test builds a
 * worker, starts it with a recording sink, waits for the end message and then joins the thread
 * before it reads what the worker left behind. Pauses and cancels are mostly requested from inside
 * the fake discovery, on the worker's own thread, so they fall at an exact step and do not depend
 * on timing. The sink probes the lock from a third thread while the end message is being posted,
 * which shows whether the lock was released before that message.
 */
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "WorkerTestSupport.h"
#include "foundation/QvError.h"

namespace qv {
namespace {

using test_support::FakeConfigurator;
using test_support::FakeDiscovery;
using test_support::LockFreeFromAnotherThread;
using test_support::RecordingSink;
using M = WorkerMessage;

// Holds what a discovery worker is built from. The tests keep their workers as locals of the test
// body, so a worker is destroyed, and its thread joined, before these members go.
class DiscoverWorkerTest : public ::testing::Test {
protected:
    // Gives the fake the lock so that its run can probe from another thread whether the worker
    // holds it; with a null lock, heldLock would stay false.
    DiscoverWorkerTest() { model_.lock = &lock_; }

    // Builds a worker that is not started yet. With withProgress false it gets a null progress
    // pointer, the case of a worker without a display.
    std::unique_ptr<WkDiscoverThread> MakeWorker(M start = M::DiscoverStarted,
                                                 bool networkOnly = false,
                                                 bool withProgress = true) {
        return std::make_unique<WkDiscoverThread>(start, model_, lock_, errors_, networkOnly,
                                                  withProgress ? &progress_ : nullptr);
    }

    // Runs the worker to its end and joins it; answers its exit code.
    std::uint32_t RunToEnd(WkDiscoverThread& worker) {
        // The order matters: the exit code means something only after the end message, and Cancel
        // comes last because it joins. After that join the messages and the model's counters can
        // be read without a race.
        EXPECT_TRUE(worker.Start(sink_));
        EXPECT_TRUE(sink_.WaitForEnd());
        const std::uint32_t code = worker.GetExitCode();
        worker.Cancel();  // joins; the thread has ended already
        return code;
    }

    CriticalSection lock_;
    ExceptionAccumulator errors_;
    ProgressEventQueue progress_;
    FakeDiscovery model_;
    // With the lock given, Post tries it from another thread at Finished or Cancelled and
    // remembers if it was still held.
    RecordingSink sink_{&lock_};
};

TEST_F(DiscoverWorkerTest, RunsUnderTheLockAndPostsStartThenFinished) {
    auto worker = MakeWorker();
    // The running code is also the answer before a start, so it does not tell that a thread
    // exists; IsRunning does.
    EXPECT_EQ(worker->GetExitCode(), kWorkerExitRunning);
    EXPECT_FALSE(worker->IsRunning());

    EXPECT_EQ(RunToEnd(*worker), kWorkerExitDone);
    EXPECT_FALSE(worker->IsRunning());
    EXPECT_EQ(sink_.Messages(), (std::vector<M>{M::DiscoverStarted, M::Finished}));
    EXPECT_TRUE(model_.heldLock);
    EXPECT_FALSE(model_.networkOnlyCalled);
    // The probe ran inside the posting of Finished, so a false here means that the lock was
    // released before the message went out. A receiver may therefore take the model at once.
    EXPECT_FALSE(sink_.LockHeldAtEnd());
    // ticksDone goes up after SendTick has returned, so 5 of 5 means that no tick threw. The queue
    // then holds 1 title, 1 range and 5 ticks, 7 entries.
    EXPECT_EQ(model_.ticksDone, model_.steps);
    // Title, range and one tick per step reached the display's queue in order.
    EXPECT_EQ(progress_.Size(), static_cast<std::size_t>(2 + model_.steps));
}

TEST_F(DiscoverWorkerTest, PostsTheStartMessageItWasGiven) {
    for (M start : {M::DiscoverStarted, M::ForgeStarted, M::CompareStarted}) {
        // A new sink for each round, since messages add up. It is declared before the worker, so
        // if an ASSERT leaves the test early the worker is destroyed and joined while its sink
        // still exists.
        RecordingSink sink;
        auto worker = MakeWorker(start, /*networkOnly=*/true);
        ASSERT_TRUE(worker->Start(sink));
        ASSERT_TRUE(sink.WaitForEnd());
        // Deleting the worker joins its thread, so no message can arrive after the comparison
        // below.
        worker.reset();
        EXPECT_EQ(sink.Messages(), (std::vector<M>{start, M::Finished}));
    }
    EXPECT_TRUE(model_.networkOnlyCalled);
}

// Three ways for a discovery to fail: a QvError, a standard exception and a plain false. The fake
// fails after its last tick, and all three end with Finished, not Cancelled, so the exit code is
// what tells a failure from a success.
TEST_F(DiscoverWorkerTest, FailuresReleaseTheLockFinishAndExitWith3) {
    struct Case {
        FakeDiscovery::Failure failure;
        const char* text;  // the error added, or null
    };
    // A QvError keeps its own text, while the text of a standard exception ("bad" in the fake) is
    // replaced by a fixed sentence.
    const Case cases[] = {
        // Error texts carry their rating's prefix.
        {FakeDiscovery::Failure::QvErrorThrown, "error: device gone"},
        {FakeDiscovery::Failure::StdExceptionThrown,
         "error: Unexpected error in threaded discovery"},
        {FakeDiscovery::Failure::AnswerFalse, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "false");
        // The accumulator is shared by the rounds; without the clearing the count of 1 below would
        // fail in the second round.
        errors_.Clear();
        RecordingSink sink(&lock_);
        model_.failure = c.failure;
        auto worker = MakeWorker();
        ASSERT_TRUE(worker->Start(sink));
        ASSERT_TRUE(sink.WaitForEnd());
        EXPECT_EQ(worker->GetExitCode(), kWorkerExitFailed);
        worker.reset();
        EXPECT_EQ(sink.Messages(), (std::vector<M>{M::DiscoverStarted, M::Finished}));
        EXPECT_FALSE(sink.LockHeldAtEnd());
        EXPECT_TRUE(LockFreeFromAnotherThread(lock_));
        // A false answer brings no text from the worker; explaining it is left to the model, and
        // this fake adds nothing.
        if (c.text == nullptr) {
            EXPECT_TRUE(errors_.IsEmpty());
        } else {
            ASSERT_EQ(errors_.Count(), 1);
            EXPECT_STREQ(errors_.Errors()[0]->GetText(), c.text);
            EXPECT_EQ(errors_.Errors()[0]->GetRating(), ErrorRating_Error);
        }
    }
}

// A worker without a display still posts its start and its end, so whoever waits for the end is
// not left hanging, but it leaves before calling the model and has an exit code of its own.
TEST_F(DiscoverWorkerTest, WithoutProgressDisplayTheModelIsNotTouched) {
    auto worker = MakeWorker(M::DiscoverStarted, false, /*withProgress=*/false);
    EXPECT_EQ(RunToEnd(*worker), kWorkerExitNoProgress);
    EXPECT_EQ(sink_.Messages(), (std::vector<M>{M::DiscoverStarted, M::Finished}));
    EXPECT_EQ(model_.calls, 0);
}

TEST_F(DiscoverWorkerTest, PauseAndResumeAtACheckpoint) {
    WkDiscoverThread* self = nullptr;
    // Pause only records the request, on the worker's own thread; the tick that follows is the
    // checkpoint where the thread stops and Paused is posted. That is why the second Pause already
    // answers false although the thread is still going.
    model_.beforeTick = [&](int k) {
        if (k == 2) {
            EXPECT_TRUE(self->Pause());
            EXPECT_FALSE(self->Pause());  // paused already
        }
    };
    auto worker = MakeWorker();
    // Must be set before Start, because the callback reads it on the worker's thread.
    self = worker.get();
    EXPECT_FALSE(worker->Resume());  // not started
    ASSERT_TRUE(worker->Start(sink_));
    ASSERT_TRUE(sink_.WaitFor(M::Paused));
    // Paused: the worker keeps the model lock.
    EXPECT_FALSE(LockFreeFromAnotherThread(lock_));
    EXPECT_TRUE(worker->Resume());
    // The second Resume answers false whether or not the worker's thread has woken up by then, so
    // the first call itself must end the paused state.
    EXPECT_FALSE(worker->Resume());  // running again
    ASSERT_TRUE(sink_.WaitForEnd());
    EXPECT_EQ(worker->GetExitCode(), kWorkerExitDone);
    worker.reset();
    EXPECT_EQ(sink_.Messages(),
              (std::vector<M>{M::DiscoverStarted, M::Paused, M::Resumed, M::Finished}));
    // The tick at which the worker paused went on after the resume and counted, so no step is
    // lost.
    EXPECT_EQ(model_.ticksDone, model_.steps);
}

TEST_F(DiscoverWorkerTest, CancelWhilePausedEndsWithCancelledOnly) {
    WkDiscoverThread* self = nullptr;
    model_.beforeTick = [&](int k) {
        if (k == 1) self->Pause();
    };
    auto worker = MakeWorker();
    self = worker.get();
    ASSERT_TRUE(worker->Start(sink_));
    ASSERT_TRUE(sink_.WaitFor(M::Paused));
    // Cancel has to wake the paused thread and then waits for its end, so no WaitForEnd is needed
    // before the exit code and messages are read. No Resumed appears between Paused and Cancelled.
    EXPECT_TRUE(worker->Cancel());  // waits for the end
    EXPECT_EQ(worker->GetExitCode(), kWorkerExitCancelled);
    EXPECT_EQ(sink_.Messages(), (std::vector<M>{M::DiscoverStarted, M::Paused, M::Cancelled}));
    EXPECT_FALSE(sink_.LockHeldAtEnd());
    EXPECT_TRUE(LockFreeFromAnotherThread(lock_));
    // Two scopes are open at a tick, one for the run and one for the step; zero shows that the
    // cancel unwound through both.
    EXPECT_EQ(model_.scopes.Count(), 0);
}

TEST_F(DiscoverWorkerTest, PauseThenCancelBeforeTheCheckpointPostsOnlyCancelled) {
    WkDiscoverThread* self = nullptr;
    model_.beforeTick = [&](int k) {
        if (k == 0) {
            self->Pause();
            // RequestCancel and not Cancel: Cancel waits for the thread to end, which the thread
            // cannot do for itself. Both requests stand before the first tick, and there the
            // cancel wins, so Paused is not posted.
            self->RequestCancel();
        }
    };
    auto worker = MakeWorker();
    self = worker.get();
    EXPECT_EQ(RunToEnd(*worker), kWorkerExitCancelled);
    EXPECT_EQ(sink_.Messages(), (std::vector<M>{M::DiscoverStarted, M::Cancelled}));
}

// A Cancel clicked while the worker is between two steps: the step it takes
// next is not shown, so the display's bar does not move on after the click.
TEST_F(DiscoverWorkerTest, NoStepAfterTheCancelRequestReachesTheDisplay) {
    WkDiscoverThread* self = nullptr;
    model_.beforeTick = [&](int k) {
        if (k == 2) self->RequestCancel();
    };
    auto worker = MakeWorker();
    self = worker.get();
    EXPECT_EQ(RunToEnd(*worker), kWorkerExitCancelled);
    EXPECT_EQ(sink_.Messages(), (std::vector<M>{M::DiscoverStarted, M::Cancelled}));
    // Title, range and the two ticks before the click; none after it.
    EXPECT_EQ(progress_.Size(), 4u);
    // The cancel is requested before the tick of step 2, so that SendTick throws and the count
    // stays at the ticks of steps 0 and 1.
    EXPECT_EQ(model_.ticksDone, 2);
    EXPECT_EQ(model_.scopes.Count(), 0);
}

// A discovery that is asked to stop after its last progress step, where no
// checkpoint follows.
class CancelledAfterTheLastStep : public IModelDiscovery {
public:
    bool Discover(QvProgress& progress, ExceptionAccumulator& /*errors*/) override {
        progress.SetRange(1);
        progress.SendTick();
        // No progress call follows that could throw, and the answer is true. The worker has to
        // look at the request itself after the model returns, or the run would end as Finished.
        if (worker != nullptr) worker->RequestCancel();
        return true;
    }
    bool DiscoverNetwork(QvProgress& progress, ExceptionAccumulator& errors) override {
        return Discover(progress, errors);
    }
    WorkerThread* worker = nullptr;
};

TEST_F(DiscoverWorkerTest, ACancelAskedForAfterTheLastCheckpointStillEndsAsCancelled) {
    CancelledAfterTheLastStep discovery;
    WkDiscoverThread worker(M::DiscoverStarted, discovery, lock_, errors_, false, &progress_);
    // The worker needs the discovery at construction and the discovery needs the worker, so this
    // link is set afterwards, but before the start.
    discovery.worker = &worker;
    EXPECT_EQ(RunToEnd(worker), kWorkerExitCancelled);
    EXPECT_EQ(sink_.Messages(), (std::vector<M>{M::DiscoverStarted, M::Cancelled}));
}

TEST_F(DiscoverWorkerTest, CancelAtEveryTickLeavesNothingOpen) {
    for (int at = 0; at < model_.steps; ++at) {
        SCOPED_TRACE(at);
        // Everything is new for each step, so that counts, messages and errors belong to one
        // cancel. Of the fixture's model only the number of steps is used.
        FakeDiscovery model;
        model.lock = &lock_;
        RecordingSink sink(&lock_);
        ExceptionAccumulator errors;
        ProgressEventQueue progress;
        WkDiscoverThread* self = nullptr;
        model.beforeTick = [&](int k) {
            if (k == at) self->RequestCancel();
        };
        auto worker = std::make_unique<WkDiscoverThread>(M::DiscoverStarted, model, lock_, errors,
                                                         false, &progress);
        self = worker.get();
        ASSERT_TRUE(worker->Start(sink));
        ASSERT_TRUE(sink.WaitForEnd());
        EXPECT_EQ(worker->GetExitCode(), kWorkerExitCancelled);
        worker.reset();
        EXPECT_EQ(sink.Messages(), (std::vector<M>{M::DiscoverStarted, M::Cancelled}));
        EXPECT_FALSE(sink.LockHeldAtEnd());
        EXPECT_EQ(model.scopes.Count(), 0);
        // With the cancel before tick 3, ticks 0, 1 and 2 have counted. A cancel is not an error
        // either, so the accumulator stays empty.
        EXPECT_EQ(model.ticksDone, at);
        EXPECT_TRUE(errors.IsEmpty());
    }
}

TEST_F(DiscoverWorkerTest, ACatchAllThatSwallowsTheCancelCannotResumeTheRun) {
    WkDiscoverThread* self = nullptr;
    // At step 0 the tick throws into the fake's catch-all and the step counts as done. The request
    // stays set, so the tick of step 1 throws again, this time with nothing to catch it in the
    // model.
    model_.swallowOnce = true;
    model_.beforeTick = [&](int k) {
        if (k == 0) self->RequestCancel();
    };
    auto worker = MakeWorker();
    self = worker.get();
    EXPECT_EQ(RunToEnd(*worker), kWorkerExitCancelled);
    // The swallowed step counted, the next progress call threw again.
    EXPECT_EQ(model_.ticksDone, 1);
    EXPECT_EQ(sink_.Messages(), (std::vector<M>{M::DiscoverStarted, M::Cancelled}));
    EXPECT_EQ(model_.scopes.Count(), 0);
}

TEST_F(DiscoverWorkerTest, DeletingARunningPausedWorkerCancelsAndJoinsIt) {
    WkDiscoverThread* self = nullptr;
    model_.beforeTick = [&](int k) {
        if (k == 3) self->Pause();
    };
    auto worker = MakeWorker();
    self = worker.get();
    ASSERT_TRUE(worker->Start(sink_));
    ASSERT_TRUE(sink_.WaitFor(M::Paused));
    // The destructor must cancel a paused worker before joining it; a join alone would wait for a
    // resume that never comes.
    worker.reset();
    EXPECT_EQ(sink_.Messages(), (std::vector<M>{M::DiscoverStarted, M::Paused, M::Cancelled}));
    EXPECT_TRUE(LockFreeFromAnotherThread(lock_));
    EXPECT_EQ(model_.scopes.Count(), 0);
}

// The body has ended and its end is posted, but not handled yet (the exit
// code is not taken): Pause and Resume pressed now change nothing.
TEST_F(DiscoverWorkerTest, PauseAndResumeAfterTheEndChangeNothing) {
    auto worker = MakeWorker();
    ASSERT_TRUE(worker->Start(sink_));
    ASSERT_TRUE(sink_.WaitForEnd());
    // The worker counts as running until its exit code is taken, although its body is over. Pause
    // and Resume therefore cannot go by IsRunning alone.
    ASSERT_TRUE(worker->IsRunning());
    EXPECT_FALSE(worker->Pause());
    EXPECT_FALSE(worker->Resume());
    EXPECT_EQ(worker->GetExitCode(), kWorkerExitDone);
    EXPECT_FALSE(worker->Pause());
    EXPECT_FALSE(worker->Resume());
    worker.reset();
    EXPECT_EQ(sink_.Messages(), (std::vector<M>{M::DiscoverStarted, M::Finished}));
}

TEST_F(DiscoverWorkerTest, AThreadThatCannotBeMadePostsNothing) {
    auto worker = MakeWorker();
    // Replaces the making of the thread by the failure that std::thread reports when the system
    // has no thread to give. Start must turn the exception into false before it posts anything.
    worker->SetLauncher([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    EXPECT_FALSE(worker->Start(sink_));
    EXPECT_FALSE(worker->IsRunning());
    EXPECT_FALSE(worker->Pause());
    EXPECT_FALSE(worker->Cancel());
    EXPECT_EQ(worker->GetExitCode(), kWorkerExitRunning);
    // A worker whose start failed has no thread to join, and must still be deletable.
    worker.reset();
    EXPECT_TRUE(sink_.Messages().empty());
    EXPECT_EQ(model_.calls, 0);
}

TEST(WorkerThreadRequests, CancelAndPauseBeforeStartAnswerFalse) {
    CriticalSection lock;
    ExceptionAccumulator errors;
    FakeDiscovery model;
    ProgressEventQueue progress;
    WkDiscoverThread worker(M::DiscoverStarted, model, lock, errors, false, &progress);
    EXPECT_FALSE(worker.Cancel());
    EXPECT_FALSE(worker.Pause());
    EXPECT_FALSE(worker.Resume());
    EXPECT_EQ(worker.GetExitCode(), kWorkerExitRunning);
}

// --- configure worker -------------------------------------------------------

struct ConfigureCase {
    // The expected calls are written as the fake records them: "all" for the whole model or "item"
    // for one node, then the number of the kind. With node false the worker gets a null node.
    ConfigureKind kind;
    bool node;
    bool reboot;
    std::vector<std::string> calls;
};

class ConfigureWorkerTest : public ::testing::TestWithParam<ConfigureCase> {};

TEST_P(ConfigureWorkerTest, RunsTheKindAndTheRebootPassWhereItFollows) {
    const ConfigureCase& c = GetParam();
    CriticalSection lock;
    ExceptionAccumulator errors;
    ProgressEventQueue progress;
    RecordingSink sink(&lock);
    // Lives outside the worker because the worker owns the configurator and destroys it with
    // itself; the record must still be readable afterwards.
    FakeConfigurator::Record record;
    // The address is passed on but must not be dereferenced: no ConfigNode is there. The fake
    // ignores it.
    int node = 0;  // any address stands for the node
    auto worker = std::make_unique<WkConfigureThread>(
        std::make_unique<FakeConfigurator>(record), c.node ? reinterpret_cast<ConfigNode*>(&node) : nullptr,
        lock, c.kind, errors, c.reboot, &progress, FragmentationOptions{true, false});
    ASSERT_TRUE(worker->Start(sink));
    ASSERT_TRUE(sink.WaitForEnd());
    EXPECT_EQ(worker->GetExitCode(), kWorkerExitDone);
    worker.reset();
    EXPECT_EQ(record.calls, c.calls);
    // The record starts with false, so true shows that the worker handed the options to the
    // configurator.
    EXPECT_TRUE(record.fragmentationConfigure);
    EXPECT_FALSE(record.fragmentationEnabled);
    EXPECT_EQ(sink.Messages(), (std::vector<M>{M::ConfigureStarted, M::Finished}));
    EXPECT_FALSE(sink.LockHeldAtEnd());
}

// Kind 10 is the reboot pass, which runs for the whole model even after the configuration of a
// single node. The reboot flag alone does not bring it: Hardware, Name and the Namespace of one
// node are asked for with the flag set and get no such pass.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConfigureWorkerTest,
    ::testing::Values(ConfigureCase{ConfigureKind::Hardware, false, true, {"all 2"}},
                      ConfigureCase{ConfigureKind::Namespace, false, true, {"all 4", "all 10"}},
                      ConfigureCase{ConfigureKind::Namespace, true, true, {"item 4"}},
                      ConfigureCase{ConfigureKind::Full, true, true, {"item 0", "all 10"}},
                      // The whole model's full configuration sets the serial
                      // ports too, before the reboot.
                      ConfigureCase{ConfigureKind::Full, false, true, {"all 0", "all 1", "all 10"}},
                      ConfigureCase{ConfigureKind::Full, false, false, {"all 0", "all 1"}},
                      ConfigureCase{ConfigureKind::VirtualMatrix, false, false, {"all 3"}},
                      ConfigureCase{ConfigureKind::LocalPreset, false, true, {"all 7", "all 10"}},
                      ConfigureCase{ConfigureKind::Name, false, true, {"all 8"}}));

TEST(ConfigureWorkerErrors, BecomeTheConfigureTextsAndExit3) {
    struct Case {
        FakeConfigurator::Failure failure;
        std::string text;
    };
    // The first text holds the prefix twice: the QvError's text already carries its own, and the
    // worker puts that text into a new error that gets one too.
    const Case cases[] = {
        {FakeConfigurator::Failure::QvErrorThrown,
         "error: Unable to configure network: error: no answer"},
        {FakeConfigurator::Failure::StdExceptionThrown,
         "error: Unable to configure network, anomalous exception."},
    };
    for (const Case& c : cases) {
        CriticalSection lock;
        ExceptionAccumulator errors;
        ProgressEventQueue progress;
        RecordingSink sink(&lock);
        FakeConfigurator::Record record;
        WkConfigureThread worker(std::make_unique<FakeConfigurator>(record, c.failure), nullptr,
                                 lock, ConfigureKind::Full, errors, true, &progress, {});
        ASSERT_TRUE(worker.Start(sink));
        ASSERT_TRUE(sink.WaitForEnd());
        EXPECT_EQ(worker.GetExitCode(), kWorkerExitFailed);
        // Joins the thread, so that the record, the errors and the messages are complete when they
        // are compared.
        worker.Cancel();
        // A whole-model Full run would go on with kinds 1 and 10. The fake records the call before
        // it throws, so kind 0 is still listed.
        EXPECT_EQ(record.calls, (std::vector<std::string>{"all 0"}));  // no reboot after a failure
        ASSERT_EQ(errors.Count(), 1);
        EXPECT_EQ(errors.Errors()[0]->GetText(), c.text);
        EXPECT_FALSE(sink.LockHeldAtEnd());
        EXPECT_EQ(sink.Messages(), (std::vector<M>{M::ConfigureStarted, M::Finished}));
    }
}

TEST(ConfigureWorkerErrors, WithoutConfiguratorFailsUnderTheLock) {
    CriticalSection lock;
    ExceptionAccumulator errors;
    ProgressEventQueue progress;
    RecordingSink sink(&lock);
    // Without a configurator the worker ends as failed, and still posts its end message with the
    // lock released.
    WkConfigureThread worker(nullptr, nullptr, lock, ConfigureKind::Full, errors, false, &progress,
                             {});
    ASSERT_TRUE(worker.Start(sink));
    ASSERT_TRUE(sink.WaitForEnd());
    EXPECT_EQ(worker.GetExitCode(), kWorkerExitFailed);
    EXPECT_FALSE(sink.LockHeldAtEnd());
}

}  // namespace
}  // namespace qv
