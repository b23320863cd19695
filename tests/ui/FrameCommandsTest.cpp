/*
 * Checks when the frame's commands are enabled and what invoking them does, without a window. The
 * fixture starts the application on the shipped database, makes a document and registers the
 * commands with operations that only note their names, so a test sees which operation ran. Tests
 * load a shortened sample to get a chosen number of virtual matrices, then query or invoke through
 * the registry. Errors reach the user in two ways: those left in the accumulator become a status
 * text, while a thrown one becomes a prompt message.
 */
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/AppTestSupport.h"
#include "app/CommandRegistry.h"
#include "app/Startup.h"
#include "app/ZoCmdLineInfo.h"
#include "app/ZoDocument.h"
#include "foundation/ErrorResolution.h"
#include "foundation/QvError.h"
#include "ui/dialogs/logic/FrameCommands.h"
#include "ui/dialogs/logic/UiTexts.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
namespace cmd = frame_command;

// The operations capture the fixture, so failAdd_ can be switched between two invocations without
// registering again.
class WindowCommandsTest : public test_support::AppTest {
protected:
    void SetUp() override {
        std::vector<const char*> args{"-ini", test_support::kShippedDatabase.c_str()};
        ZoCmdLineInfo commandLine;
        commandLine.Parse(static_cast<int>(args.size()), args.data());
        // The base host is used as it is, since startup needs nothing from it here; the stream
        // takes the startup output.
        IStartupHost nothing;
        std::ostringstream out;
        ASSERT_EQ(RunStartup(App(), commandLine, nothing, out).outcome,
                  StartupResult::Outcome::Running);
        document_ = std::make_unique<ZoDocument>(App());
        FrameCommandOperations operations;
        operations.defineVMBreakaways = [this] { calls_.push_back("breakaways"); };
        operations.joinVirtualMatrices = [this] {
            calls_.push_back("join");
            // Simulates an operation that returns normally but leaves an error behind, unlike one
            // that throws.
            if (failAdd_) App().GetErrorAccumulator().Add(QvError("bad", ErrorRating_Error));
        };
        operations.addDSRVM = [this] {
            calls_.push_back("dsr");
            if (failAdd_) App().GetErrorAccumulator().Add(QvError("bad", ErrorRating_Error));
        };
        operations.addAPRVM = [this] { calls_.push_back("apr"); };
        RegisterFrameCommands(*document_, registry_, operations);
    }
    void TearDown() override { document_.reset(); }

    // The studio sample cut before the named VM's definition: the signals,
    // both routers and the VMs before it.
    void OpenSampleUpTo(const std::string& vmName) {
        std::string text = test_support::ReadText(test_support::kSampleFolder / "studio-torvane.zcf");
        // Keeps what comes before the definition: "Intercom" leaves the VMs defined ahead of it.
        // The name must occur in the sample, because resize throws when find gives npos. An empty
        // name keeps the whole text.
        if (!vmName.empty()) text.resize(text.find("define '" + vmName + "'"));
        const fs::path file = dir_ / "cut.zcf";
        test_support::WriteText(file, text);
        ASSERT_TRUE(document_->OnOpenDocument(file.string()));
    }
    // An id for which the registry gives no state counts as disabled.
    bool Enabled(std::uint32_t id) const {
        const std::optional<CommandState> state = registry_.Query(id);
        return state && state->enabled;
    }

    std::unique_ptr<ZoDocument> document_;
    CommandRegistry registry_;
    std::vector<std::string> calls_;
    bool failAdd_ = false;
};

TEST_F(WindowCommandsTest, EnableRulesFollowTheModelAndTheTab) {
    struct Case {
        const char* cutBefore;  // "": the whole sample; "*": an empty model
        int tab;
        std::vector<std::uint32_t> enabled;
    };
    const std::vector<std::uint32_t> all{cmd::kDefineVMBreakaways, cmd::kJoinVirtualMatrices,
                                         cmd::kAddDSRVM, cmd::kAddAPRVM};
    const Case cases[] = {
        {"*", 1, {}},
        // One VM: no meta VM can be made of it; breakaways and joins only on
        // the VM tab.
        {"Preview", 0, {}},
        {"Preview", 1, {cmd::kDefineVMBreakaways, cmd::kJoinVirtualMatrices}},
        // Two VMs: "Add DSR VM" too.
        {"Intercom", 0, {cmd::kAddDSRVM, cmd::kAddAPRVM}},
        {"Intercom", 1,
         {cmd::kDefineVMBreakaways, cmd::kJoinVirtualMatrices, cmd::kAddDSRVM, cmd::kAddAPRVM}},
        // Hardware without VMs.
        {"Program", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cutBefore) + " tab " + std::to_string(c.tab));
        if (std::string(c.cutBefore) == "*") {
            document_->OnNewDocument();
        } else {
            OpenSampleUpTo(c.cutBefore);
        }
        // Set after loading, so the tab is the one the case names whatever loading did to it.
        document_->SetCurrentTab(c.tab);
        // Goes through all four ids, not just the expected ones, so a command enabled by mistake
        // fails too. For "Intercom" on tab 0 the two additions must be on and the two tab-bound
        // commands off.
        for (std::uint32_t id : all) {
            const bool expected = std::count(c.enabled.begin(), c.enabled.end(), id) != 0;
            EXPECT_EQ(Enabled(id), expected) << id;
        }
        // The warnings switch depends on neither model nor tab; it is enabled even for the empty
        // model.
        EXPECT_TRUE(Enabled(cmd::kDisplayAccumulatedWarnings));
    }
}

TEST_F(WindowCommandsTest, MetaVMAdditionsTellOfAccumulatedErrors) {
    OpenSampleUpTo("Intercom");
    const std::string accumulated = std::string("status:") + ui_text::kErrorsAccumulated;
    // A reference to the live record of the frame port, so each later count includes new calls. It
    // is separate from calls_, which holds the operations that ran.
    const auto& calls = ports_.frame.calls;
    EXPECT_TRUE(registry_.Invoke(cmd::kAddDSRVM));
    EXPECT_TRUE(registry_.Invoke(cmd::kAddAPRVM));
    EXPECT_EQ(calls_, (std::vector<std::string>{"dsr", "apr"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), accumulated), 0);

    failAdd_ = true;
    EXPECT_TRUE(registry_.Invoke(cmd::kAddDSRVM));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), accumulated), 1);
    // The next command starts with an empty accumulator.
    failAdd_ = false;
    // The total stays at 1. Had the error from the previous command remained, the text would have
    // been sent again and the total would be 2.
    EXPECT_TRUE(registry_.Invoke(cmd::kAddDSRVM));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), accumulated), 1);
    // The join says nothing of errors.
    document_->SetCurrentTab(ZoDocument::kVirtualMatrixTab);
    // The join does add an error here, so an unchanged count means the silence is the command's
    // own. The VM tab is selected first because the join is disabled elsewhere.
    failAdd_ = true;
    EXPECT_TRUE(registry_.Invoke(cmd::kJoinVirtualMatrices));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), accumulated), 1);
}

TEST_F(WindowCommandsTest, AFailingOperationIsShownByTheGuard) {
    OpenSampleUpTo("Intercom");
    // A fresh registry, so that only the one operation given below can be registered.
    CommandRegistry registry;
    FrameCommandOperations operations;
    operations.addDSRVM = [] { throw QvError("no room for a DSR VM", ErrorRating_Error); };
    RegisterFrameCommands(*document_, registry, operations);
    // Invoke still returns true: the command was found and run, and the exception is turned into a
    // message instead of reaching the caller.
    EXPECT_TRUE(registry.Invoke(cmd::kAddDSRVM));
    ASSERT_FALSE(ports_.prompt.messages.empty());
    EXPECT_EQ(ports_.prompt.messages.back().text, "error: no room for a DSR VM");
    // Operations not given are not registered: their items stay disabled.
    EXPECT_FALSE(registry.Contains(cmd::kAddAPRVM));
    EXPECT_FALSE(registry.Contains(cmd::kJoinVirtualMatrices));
}

TEST_F(WindowCommandsTest, DisplayAccumulatedWarningsTwiceComesBack) {
    // Reads the starting value instead of assuming a default. If it is false, the steps give true
    // and then false again, and the check mark, the preference and the resolution option must move
    // together.
    const bool first = App().GetBoolPreference(Pref::kDisplayAllWarnings);
    EXPECT_EQ(registry_.Query(cmd::kDisplayAccumulatedWarnings)->checked, first);
    registry_.Invoke(cmd::kDisplayAccumulatedWarnings);
    EXPECT_EQ(registry_.Query(cmd::kDisplayAccumulatedWarnings)->checked, !first);
    EXPECT_EQ(ErrorResolutionRegistry::Instance().GetOptions()[kDisplayAllWarningsOption], !first);
    registry_.Invoke(cmd::kDisplayAccumulatedWarnings);
    EXPECT_EQ(App().GetBoolPreference(Pref::kDisplayAllWarnings), first);
}

}  // namespace
}  // namespace qv
