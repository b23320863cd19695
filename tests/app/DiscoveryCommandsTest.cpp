// The discovery commands over scripted device answers, a fake discovery and
// a recording message sink.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/CommandRegistry.h"
#include "app/ConfigureTestSupport.h"
#include "app/DiscoveryCommands.h"
#include "app/DiscoveryTexts.h"
#include "app/LinkCommands.h"
#include "app/OperationTexts.h"
#include "foundation/QvError.h"

namespace qv {
namespace {

using test_support::ConfigureTest;

// Discovers by declaring nothing; counts its runs and can fail.
class CountingDiscovery : public IModelDiscovery {
public:
    // Each start gets a new object from the factory, so the results are written to variables of
    // the fixture, which outlive it.
    explicit CountingDiscovery(std::atomic<int>& runs, bool& networkOnly)
        : runs_(runs), networkOnly_(networkOnly) {}
    // The two entry points differ only in the flag they leave behind, which tells a test which of
    // them the worker called.
    bool Discover(QvProgress&, ExceptionAccumulator&) override {
        ++runs_;
        networkOnly_ = false;
        return true;
    }
    bool DiscoverNetwork(QvProgress&, ExceptionAccumulator&) override {
        ++runs_;
        networkOnly_ = true;
        return true;
    }

private:
    std::atomic<int>& runs_;
    bool& networkOnly_;
};

// Each test calls WithLink first, which builds the document, the registry and the commands anew
// and puts the fake discovery in place. The worker then runs for real but adds nothing to the
// model.
class DiscoveryCommandsTest : public ConfigureTest {
protected:
    // A document whose current link is UDP (the stored last link), with the
    // discovery commands registered.
    void WithLink(bool chosen) {
        // Stored before Restart, because the new document takes its link kind from this
        // preference.
        App().SetNumberPreference(Pref::kLastCommunicationLink, Pref::kLinkKindUDP,
                                  Pref::kUserPreferences);
        Restart();
        // A document whose link kind was refused has none.
        if (!chosen) Doc().GetLink().EstablishLink(false, kLinkKindNone, CommunicationSettings{});
        registry_ = std::make_unique<CommandRegistry>();
        commands_ = RegisterDiscoveryCommands(Doc(), *registry_);
        commands_->SetDiscoveryFactory([this](ZoModel&) {
            return std::make_unique<CountingDiscovery>(runs_, networkOnly_);
        });
        // Drops the frame calls made while the document was set up, so calls[0] is the first one a
        // test causes.
        ports_.frame.calls.clear();
    }
    // The id has to be registered, since the query's result is used without a check.
    bool Enabled(std::uint32_t id) const { return registry_->Query(id)->enabled; }

    std::unique_ptr<CommandRegistry> registry_;
    std::shared_ptr<DiscoveryCommands> commands_;
    // Atomic because the worker's thread counts while the test's thread reads. WithLink does not
    // reset it, so it adds up over a whole test.
    std::atomic<int> runs_{0};
    bool networkOnly_ = false;
};

TEST_F(DiscoveryCommandsTest, BothCommandsNeedAnEmptyModelAndNoWorker) {
    WithLink(true);
    EXPECT_TRUE(Enabled(CommandId::kDiscoverSystem));
    EXPECT_TRUE(Enabled(CommandId::kDiscoverHardwareOnly));
    // The sample fills the model, and that alone disables both commands.
    OpenSample();
    EXPECT_FALSE(Enabled(CommandId::kDiscoverSystem));
    EXPECT_FALSE(Enabled(CommandId::kDiscoverHardwareOnly));
}

TEST_F(DiscoveryCommandsTest, AStartRunsTheWorkerWithTimer101AndForgetsTheFileName) {
    WithLink(true);
    Doc().SetPathName((dir_ / "old.zcf").string(), false);
    EXPECT_TRUE(registry_->Invoke(CommandId::kDiscoverHardwareOnly));
    FinishWorker();
    EXPECT_EQ(runs_.load(), 1);
    EXPECT_TRUE(networkOnly_);
    EXPECT_TRUE(Doc().GetPathName().empty());
    const auto& calls = ports_.frame.calls;
    ASSERT_FALSE(calls.empty());
    // rfind with position 0 tests for a prefix: it gives 0 if the text starts with it and npos
    // otherwise. The status line has to come before the timer and everything else.
    EXPECT_EQ(calls[0].rfind("status:Current Communication Settings - ", 0), 0u) << calls[0];
    EXPECT_GE(FrameCall("start:101:200"), 0);
    EXPECT_FALSE(Doc().IsBusy());

    // A second start is possible because the fake discovery left the model empty. The count goes
    // on to 2 and the flag flips back.
    EXPECT_TRUE(registry_->Invoke(CommandId::kDiscoverSystem));
    FinishWorker();
    EXPECT_EQ(runs_.load(), 2);
    EXPECT_FALSE(networkOnly_);
}

TEST_F(DiscoveryCommandsTest, WithoutALinkNothingStartsAndNothingIsListed) {
    WithLink(false);
    // Invoke answers true although nothing starts: the command was handled, and the refusal shows
    // in the message box.
    EXPECT_TRUE(registry_->Invoke(CommandId::kDiscoverSystem));
    ASSERT_EQ(Messages(), std::vector<std::string>{DiscoveryText::kNoLinkChosen});
    EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::None);
    EXPECT_EQ(Errors().Count(), 0);
    EXPECT_TRUE(ports_.frame.calls.empty());
    // The refusal comes before the link is even tried.
    EXPECT_EQ(probe_->scopesOpened, 0);
    EXPECT_FALSE(Doc().IsBusy());
}

TEST_F(DiscoveryCommandsTest, LinkFailuresRefuseTheStart) {
    // A link error: an information box with two blanks after the colon.
    WithLink(true);
    // This kind of failure is told in the box alone and leaves the error list empty.
    probe_->linkError = "no adapter";
    EXPECT_TRUE(registry_->Invoke(CommandId::kDiscoverSystem));
    ASSERT_EQ(Messages(),
              std::vector<std::string>{"Error in establishing network communication:  error: no adapter"});
    EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::Information);
    EXPECT_EQ(Errors().Count(), 0);
    EXPECT_FALSE(Doc().IsBusy());

    // Anything else: the error in the list, "Discovery Results:" and the
    // status line.
    WithLink(true);
    probe_->linkBroken = true;
    EXPECT_TRUE(registry_->Invoke(CommandId::kDiscoverSystem));
    EXPECT_EQ(ErrorTexts(Errors()),
              std::vector<std::string>{std::string("error: ") + DiscoveryText::kLinkErrorAborted});
    EXPECT_GE(FrameCall("status:Errors in Process.  See Error dialog for details"), 0);
    EXPECT_GE(FrameCall("errors:show"), 0);
    // The counter covers both halves of the test, so neither failure let a discovery run.
    EXPECT_EQ(runs_.load(), 0);
}

TEST_F(DiscoveryCommandsTest, ASecondStartWhileTheFirstRunsIsRefused) {
    WithLink(true);
    // Fills the worker slot with a thread that does no discovery, which is enough to make the
    // document busy.
    Doc().WorkerSlot() = std::make_unique<test_support::IdleThread>();
    ExceptionAccumulator errors;
    EXPECT_FALSE(commands_->StartDiscovery(errors, false));
    EXPECT_EQ(Messages(), std::vector<std::string>{OperationText::kSystemBusy});
    EXPECT_EQ(runs_.load(), 0);
    // Frees the slot again so that the document is not left busy for the teardown.
    Doc().WorkerSlot().reset();
}

TEST_F(DiscoveryCommandsTest, LaunchDiscoveryStartsTheTimerOfItsMessage) {
    struct Case {
        WorkerMessage start;
        const char* timer;  // none: no timer
    };
    // The start message alone picks the timer: 101, 103 or 104, each with 200. Finished stands for
    // a message that has none.
    const Case cases[] = {{WorkerMessage::DiscoverStarted, "start:101:200"},
                          {WorkerMessage::ForgeStarted, "start:103:200"},
                          {WorkerMessage::CompareStarted, "start:104:200"},
                          {WorkerMessage::Finished, nullptr}};
    for (const Case& c : cases) {
        // Renewed for each case, which also clears the frame calls; a timer of the case before
        // would otherwise be found again.
        WithLink(true);
        const std::string path = (dir_ / "kept.zcf").string();
        Doc().SetPathName(path, false);
        // The target model, the lock and the error list are locals of this pass, so FinishWorker
        // has to come before the pass ends.
        ZoModel other;
        CriticalSection lock;
        ExceptionAccumulator errors;
        ASSERT_TRUE(commands_->LaunchDiscovery(errors, false, other, lock, c.start));
        FinishWorker();
        // Looks for a timer of any number, so the case without one fails even if an unexpected
        // timer starts.
        bool anyTimer = false;
        for (const std::string& call : ports_.frame.calls) anyTimer |= call.rfind("start:", 0) == 0;
        if (c.timer != nullptr) {
            EXPECT_GE(FrameCall(c.timer), 0) << c.timer;
        } else {
            EXPECT_FALSE(anyTimer);
        }
        // The launcher keeps the document's file name.
        EXPECT_EQ(Doc().GetPathName(), path);
    }
}

}  // namespace
}  // namespace qv
