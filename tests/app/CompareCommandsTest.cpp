// The comparison, verification and forging commands over a simulated system
// (the devices' answers are a sample file's system), scripted device links and
// a recording message sink.

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/Automation.h"
#include "app/CommandRegistry.h"
#include "app/CompareCommands.h"
#include "app/CompareTexts.h"
#include "app/ConfigureTestSupport.h"
#include "app/DeviceCallTestSupport.h"
#include "app/DiscoveryCommands.h"
#include "app/DiscoveryTexts.h"
#include "app/LinkCommands.h"
#include "app/ModelCompareDialog.h"
#include "app/OperationTexts.h"
#include "app/ProgressDialogModel.h"
#include "app/SampleRunSupport.h"
#include "configfile/ZCFImporter.h"
#include "foundation/OperationCancelled.h"
#include "foundation/QvError.h"
#include "model/AbstractController.h"
#include "model/BindTarget.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/BuiltNodeList.h"
#include "modelaccess/ModelDeviceOperations.h"
#include "modelaccess/ZoCoreBuilder.h"

namespace qv {
namespace {

namespace CmpT = CompareText;
using test_support::ConfigureTest;

// Builds the set from a list, so that a table row can name its grades; an empty list gives the
// empty set, which is also the answer of a refused or cancelled comparison.
CompareFlags Flags(std::initializer_list<CompareGrade> grades) {
    CompareFlags flags;
    for (CompareGrade grade : grades) flags.set(grade);
    return flags;
}

// --- Result texts ---------------------------------------------------------------------------

TEST(CompareResultTexts, FlagsGiveTheirWords) {
    // The verification column holds only the verdict. The words before it are taken from the
    // comparison column, so that both texts are tested for the same words.
    struct Case {
        CompareFlags flags;
        const char* comparison;
        const char* verification;  // after "Verification Result: " and the words
    };
    const std::string noMatch = std::string("\n") + CmpT::kNoMatch;
    const Case cases[] = {
        {Flags({}), "Comparison Result: ", CmpT::kNoMatch},
        {Flags({CompareGrade_Identical}), "Comparison Result: Identical", CmpT::kExactMatch},
        {Flags({CompareGrade_Fundamental}), "Comparison Result: Fundamental", CmpT::kNoMatch},
        {Flags({CompareGrade_Functional}), "Comparison Result: Functional", CmpT::kPartialMatch},
        {Flags({CompareGrade_Virtual}), "Comparison Result: Virtual", CmpT::kNoMatch},
        {Flags({CompareGrade_TypeQuantified}), "Comparison Result: Type Quantified", CmpT::kNoMatch},
        // The first grade in the order Identical .. Type Quantified wins.
        {Flags({CompareGrade_Functional, CompareGrade_Fundamental}),
         "Comparison Result: Fundamental", CmpT::kPartialMatch},
        // No grade: the extension and subset words follow the colon directly.
        {Flags({CompareGrade_Superset}), "Comparison Result:  Superset", CmpT::kNoMatch},
        {Flags({CompareGrade_Functional, CompareGrade_Inclusion, CompareGrade_Subset}),
         "Comparison Result: Functional Inclusion Subset", CmpT::kPartialMatch},
        // Never both extension words, nor both subset words; extension first.
        {Flags({CompareGrade_Virtual, CompareGrade_Extension, CompareGrade_Inclusion,
                CompareGrade_Subset, CompareGrade_Superset}),
         "Comparison Result: Virtual Extension Subset", CmpT::kNoMatch},
        {Flags({CompareGrade_Incompatible, CompareGrade_Identical}), "Models are Incompatible",
         CmpT::kNoMatch},
    };
    // Each row goes through both text functions, and the expected verification is put together
    // from the comparison text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags.to_string());
        EXPECT_EQ(ComparisonResultText(c.flags), c.comparison);
        const VerificationResult verification = VerificationResultText(c.flags);
        // "Comparison Result: " has 19 characters, so substr(19) leaves the words: "Comparison
        // Result:  Superset" gives " Superset" with its leading blank. The incompatible text has
        // no such prefix, so its words come from CompareResultWords.
        const std::string words = c.flags.test(CompareGrade_Incompatible)
                                      ? CompareResultWords(c.flags)
                                      : std::string(c.comparison).substr(19);
        EXPECT_EQ(verification.text, "Verification Result: " + words + "\n" + c.verification);
        // Only the exact match goes without the question about errors. This compares pointers, not
        // characters, so a table row must name the constant itself and not spell out its words.
        EXPECT_EQ(verification.askAboutErrors, c.verification != CmpT::kExactMatch);
    }
}

// --- The dialog's logic ---------------------------------------------------------------------

TEST(ModelCompareDialogLogic, OpensWithAllAndNoneAndTakesTheChoice) {
    // The request given to the dialog comes back from TargetRequest, which is how the caller's
    // file name pattern reaches the file chooser.
    FileDialogRequest request;
    request.fileName = "*.zcf";
    ModelCompareDialog dialog(request);
    dialog.OnInitDialog();
    EXPECT_STREQ(ModelCompareDialog::Caption(), "Model Comparison");
    EXPECT_EQ(dialog.TypeRows(), (std::vector<std::string>{"All", "Virtual Matrix", "Enclosure"}));
    EXPECT_EQ(dialog.SelectedType(), 0);
    EXPECT_EQ(dialog.TargetName(), "None");
    EXPECT_EQ(dialog.TargetPath(), "None");
    EXPECT_EQ(dialog.TargetRequest().fileName, "*.zcf");

    dialog.SelectType(5);  // no such row
    EXPECT_EQ(dialog.SelectedType(), 0);
    // Row 2 is "Enclosure" in the list above. The choice moves at once, but ComparisonType stays
    // empty until OnOk takes the row's text.
    dialog.SelectType(2);
    dialog.OnTargetChosen("/srv/configs/studio.zcf");
    EXPECT_EQ(dialog.TargetName(), "studio.zcf");
    EXPECT_EQ(dialog.ComparisonType(), "");  // taken only by OK
    dialog.OnOk();
    EXPECT_EQ(dialog.ComparisonType(), "Enclosure");
    EXPECT_EQ(dialog.TargetPath(), "/srv/configs/studio.zcf");
}

// --- The commands over a simulated system ---------------------------------------------------

// The live system as discovery finds it: the system a configuration file
// describes (none: nothing answers). Records the threads it ran on.
class SampleSystem : public ModelDeviceOperations {
public:
    // Full and network discoveries share one walk and differ only in the counter they raise, which
    // lets a test tell which of the two a command asked for.
    bool Discover(ZoModel& model, QvProgress& progress, ExceptionAccumulator& errors) override {
        return Walk(model, progress, errors, false);
    }
    bool DiscoverNetwork(ZoModel& model, QvProgress& progress,
                         ExceptionAccumulator& errors) override {
        return Walk(model, progress, errors, true);
    }
    // Nothing to bind: there are no devices behind the simulated system, only the nodes read from
    // a file.
    void BindDiscoveredDevices(ZoModel&, const NodeList&) override {}
    bool Reboot(ZoModel&, ExceptionAccumulator&, QvProgress&, const NodeList*) override {
        return true;
    }

    // The file the walk reads; empty stands for a system where nothing answers. This and
    // failWithError are plain members read on the discovering thread, so a test sets them before
    // it starts a command.
    std::string file;
    bool failWithError = false;
    // The walk goes on until the progress display's Cancel ends it.
    std::atomic<bool> untilCancelled{false};
    // Atomic because a test may read them while the walk is still running on another thread, as
    // the cancelling test does.
    std::atomic<int> walks{0};
    std::atomic<int> networkWalks{0};
    // The thread of the latest walk, full or network. Before the first walk it is a default id,
    // which equals no running thread's id.
    std::thread::id lastThread() {
        std::lock_guard guard(mutex_);
        return thread_;
    }

private:
    // Plays a discovery from start to end: note the thread, count the walk, report progress, add
    // the wanted error, wait for a cancel if told to, then import the file into the model. The
    // result is false only when no file is set, and the model is then left as it was.
    bool Walk(ZoModel& model, QvProgress& progress, ExceptionAccumulator& errors,
              bool networkOnly) {
        {
            // The lock covers just this assignment and is given back before the walk goes on, so
            // that lastThread does not wait for a long walk.
            std::lock_guard guard(mutex_);
            thread_ = std::this_thread::get_id();
        }
        // The conditional yields one of the two counters itself, so the increment reaches the
        // member. It comes before the waiting loop, because the cancelling test waits for a count
        // above zero before it clicks Cancel.
        ++(networkOnly ? networkWalks : walks);
        progress.SetTitle("Discovering devices");
        progress.SendTick();
        // The error is only collected. The walk goes on and still fills the model, which gives the
        // tests a complete system that was found with errors.
        if (failWithError) errors.Add(QvError("device 1001 did not answer", ErrorRating_Error));
        // Nothing in the loop clears the flag, so once it is set the way out is an exception from
        // SendTick after Cancel was clicked. The short sleep keeps the loop from taking a whole
        // processor.
        while (untilCancelled) {
            progress.SendTick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (file.empty()) return false;
        BuiltNodeList nodes;
        {
            // The builder works on the node list by reference, and the inner block ends its life
            // before the nodes are moved into the model.
            ZoCoreBuilder builder(nodes, errors, false);
            ZCFImporter(builder).Import(file);
        }
        nodes.MoveInto(model);
        model.SetStateFlag(1);
        return true;
    }

    // Guards thread_ alone; the counters and the waiting flag are atomic.
    std::mutex mutex_;
    std::thread::id thread_;
};

// Puts a SampleSystem in the place of the device operations and gives each test a document with
// the comparison commands. The simulated system reads the copy of the sample that is also the
// usual target file, so an unchanged document compares as identical with both. A test makes a
// difference by editing the document, the target file or the system's file.
class CompareCommandsTest : public ConfigureTest {
protected:
    void SetUp() override {
        ConfigureTest::SetUp();
        auto system = std::make_unique<SampleSystem>();
        // The raw pointer is taken before ownership moves to the installed operations. It stays
        // usable until TearDown installs the previous ones again.
        system_ = system.get();
        previous_ = InstallModelDeviceOperations(std::move(system));
        // A copy in the test's own folder, so that nothing a test does can change the shared
        // sample.
        sample_ = (dir_ / "system.zcf").string();
        std::filesystem::copy_file(test_support::kSampleFolder / "studio-torvane.zcf", sample_,
                                   std::filesystem::copy_options::overwrite_existing);
        system_->file = sample_;
        WithCommands();
    }
    // Taken down in reverse: the commands go while the document they were registered for still
    // exists, then the base fixture, and the simulated system last, so that it outlives everything
    // that might still call it.
    void TearDown() override {
        compare_.reset();
        registry_.reset();
        ConfigureTest::TearDown();
        InstallModelDeviceOperations(std::move(previous_));
    }
    // A new document with a chosen link (the stored last link) and the
    // comparison commands registered.
    void WithCommands() {
        // Stored before Restart, so that the new document finds a last link and does not start
        // without one.
        App().SetNumberPreference(Pref::kLastCommunicationLink, Pref::kLinkKindUDP,
                                  Pref::kUserPreferences);
        // The old commands belong to the document that Restart replaces, so they are released
        // first.
        compare_.reset();
        Restart();
        registry_ = std::make_unique<CommandRegistry>();
        compare_ = RegisterCompareCommands(Doc(), *registry_);
        // Drops what the restart itself sent to the frame, so that a test sees only the calls of
        // its own commands.
        ports_.frame.calls.clear();
        // Restart made a new document, so the waiter must be pointed at it; its counters start
        // again too, since some tests call this more than once.
        waiter_.document = &Doc();
        waiter_.waits = 0;
        waiter_.busyDuringWait = false;
    }
    // The next worker's messages go to a new sink.
    void NewSink() {
        // The assignment destroys the old sink before the new one is set, so this is called only
        // when no worker is running.
        sink_ = std::make_unique<test_support::RecordingSink>();
        ConfigureServices::Instance().SetWorkerSink(sink_.get());
    }
    // "&Compare Models" with the dialog answered: type row and target file
    // (none: "None").
    void CompareModels(int typeRow, const std::string& target = {}) {
        // The script is queued first and runs when the command shows its dialog. Returning true is
        // OK and returning false is Cancel. The values are captured by copy, so the script does
        // not depend on this call's arguments.
        ports_.dialogs.modelCompareScripts.push_back([=](ModelCompareDialog& dialog) {
            dialog.SelectType(typeRow);
            if (!target.empty()) dialog.OnTargetChosen(target);
            return true;
        });
        EXPECT_TRUE(registry_->Invoke(CommandId::kCompareModels));
    }
    // Asks the registry, so the answer follows the command's rule at this moment. The id must be
    // one that was registered.
    bool Enabled(std::uint32_t id) const { return registry_->Query(id)->enabled; }
    // Zero stands for both a name that is not found and a node that takes no address.
    std::uint32_t AddressOf(const std::string& name) {
        auto* target = dynamic_cast<BindTarget*>(Doc().FindNodeByName(name));
        return target ? target->GetQvNetID() : 0;
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
    // failed and goes on.
    void SetAddress(const std::string& name, std::uint32_t address) {
        auto* target = dynamic_cast<BindTarget*>(Doc().FindNodeByName(name));
        ASSERT_NE(target, nullptr);
        target->SetQvNetID(address);
    }

    // Not owned: the installed device operations hold the object.
    SampleSystem* system_ = nullptr;
    std::unique_ptr<ModelDeviceOperations> previous_;
    std::string sample_;
    std::unique_ptr<CommandRegistry> registry_;
    std::shared_ptr<CompareCommands> compare_;
    test_support::RecordingDeviceCallWaiter waiter_;
    // Declared after waiter_ because it refers to it. Members are made in this order and destroyed
    // in the reverse, so the waiter is taken out before it goes.
    ScopedDeviceCallWaiter installed_{waiter_};
};

// The three commands are queried in three states: no model, a model, and a model with the worker
// slot taken. All three follow the same rule here, since the sample has devices.
TEST_F(CompareCommandsTest, TheRulesNeedAModelNoWorkerAndForForgingADevice) {
    EXPECT_FALSE(Enabled(CommandId::kCompareModels));
    EXPECT_FALSE(Enabled(CommandId::kVerifyConfiguration));
    EXPECT_FALSE(Enabled(CommandId::kForgeQvNetIDs));
    OpenSample();
    EXPECT_TRUE(Enabled(CommandId::kCompareModels));
    EXPECT_TRUE(Enabled(CommandId::kVerifyConfiguration));
    EXPECT_TRUE(Enabled(CommandId::kForgeQvNetIDs));
    // An idle thread fills the slot without doing work, which is enough to make the document count
    // as busy.
    Doc().WorkerSlot() = std::make_unique<test_support::IdleThread>();
    EXPECT_FALSE(Enabled(CommandId::kCompareModels));
    EXPECT_FALSE(Enabled(CommandId::kVerifyConfiguration));
    EXPECT_FALSE(Enabled(CommandId::kForgeQvNetIDs));
    // The slot is emptied by hand, because no worker will finish and do it.
    Doc().WorkerSlot().reset();
}

// A comparison without a target file needs a discovery. It runs on another thread while the
// command waits, and the box comes after the wait has ended.
TEST_F(CompareCommandsTest, ComparingWithTheLiveSystemDiscoversOffTheUIThread) {
    OpenSample();
    CompareModels(0);
    EXPECT_EQ(system_->walks.load(), 1);
    EXPECT_NE(system_->lastThread(), std::this_thread::get_id());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Comparison Result: Identical"});
    EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::Information);
    const auto& calls = ports_.frame.calls;
    // Must stop the test when there are no calls, because the next check reads the first one.
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("status:Current Communication Settings - ", 0), 0u) << calls[0];
    EXPECT_EQ(waiter_.waits, 1);
    EXPECT_TRUE(waiter_.busyDuringWait) << "the discovery holds the worker slot";
    EXPECT_FALSE(Doc().IsBusy());
    // The walk's progress reached the document's progress display.
    EXPECT_EQ(Doc().GetProgress().Title(), "Discovering devices");
    EXPECT_FALSE(Doc().GetProgress().IsVisible());
    // The link opened for the discovery has been closed again by the time the command returns.
    EXPECT_EQ(probe_->open, 0);
}

// A cancel is not an error: the caller gets the empty set, and no box or question follows.
TEST_F(CompareCommandsTest, CancellingTheDiscoveryComparesNothing) {
    OpenSample();
    system_->untilCancelled = true;
    // Runs while the command waits for the discovery. It holds back until the walk has been
    // counted, so that Cancel meets a running walk and not one that is yet to start.
    waiter_.during = [&] {
        while (system_->walks.load() == 0) std::this_thread::yield();
        EXPECT_TRUE(Doc().GetProgress().OnCancelClicked());
    };
    // Called directly and not through the menu, because the menu command would go on to show a
    // result and the returned flags could not be seen.
    const CompareFlags flags =
        compare_->CompareWithSystemOrFile(Errors(), ConfigNodeType_Unclassified, "");
    EXPECT_TRUE(flags.none());
    EXPECT_TRUE(Questions().empty());
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(Doc().GetProgress().IsVisible());
    EXPECT_FALSE(Doc().IsBusy());
}

// The outer comparison runs a discovery, and the waiter's callback tries to start other work in
// the middle of it. Each attempt must be turned away while the outer comparison still ends as
// identical.
TEST_F(CompareCommandsTest, WhileTheDiscoveryRunsTheSystemIsBusy) {
    OpenSample();
    std::vector<bool> refused;
    // Each entry is true when the attempt was refused, hence the negations. The comparison with a
    // file is refused as well, although it would need no discovery.
    waiter_.during = [&] {
        // What another window could start meanwhile.
        refused.push_back(
            compare_->CompareWithSystemOrFile(Errors(), ConfigNodeType_Unclassified, sample_).none());
        refused.push_back(!compare_->ForgeQvNetIDs(Errors(), "", true));
        refused.push_back(!Enabled(CommandId::kCompareModels));
    };
    EXPECT_TRUE(compare_->CompareByRootKind(Errors(), ZoCoreRootNode_Torvane, "")
                    .test(CompareGrade_Identical));
    EXPECT_EQ(refused, (std::vector<bool>{true, true, true}));
    // Two boxes for three refusals: the calls report the busy system, while asking whether the
    // menu item is enabled shows nothing.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{OperationText::kSystemBusy, OperationText::kSystemBusy}));
    // Only the outer comparison's walk took place; the refused forging did not start a network
    // walk either.
    EXPECT_EQ(system_->walks.load(), 1);
    EXPECT_EQ(system_->networkWalks.load(), 0);
}

TEST_F(CompareCommandsTest, TheTypeAndTheFileAreTheDialogs) {
    OpenSample();
    // A file with one enclosure's address changed: the enclosures alone
    // still map one to one, and no discovery runs.
    std::string text = test_support::ReadText(sample_);
    // Found by its whole text first, so that a changed sample fails here and not with an unclear
    // comparison result later.
    const std::string from = "'RTR-A' \"Studio A router\" 0x1001";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "'RTR-A' \"Studio A router\" 0x1401");
    const std::string other = (dir_ / "other.zcf").string();
    test_support::WriteText(other, text);

    ports_.prompt.answers = {PromptAnswer::No};
    // Row 2 compares enclosures only. RTR-A has 0x1001 in the document and 0x1401 in the file, so
    // the grade falls from Identical to Fundamental, with a warning that names the enclosure.
    CompareModels(2, other);
    EXPECT_EQ(system_->walks.load(), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Questions(),
              std::vector<std::string>{"Comparison Result: Fundamental - Display Errors?"});
    EXPECT_EQ(ErrorTexts(Errors()), std::vector<std::string>{
                                        "warning: Enclosure Comparison: RTR-A > RTR-A - QvNetIDs Differ"});
    EXPECT_EQ(ports_.dialogs.modelComparesShown, 1);

    // The same file: identical.
    ports_.prompt.messages.clear();
    ports_.prompt.questions.clear();
    // The document's accumulator keeps what earlier comparisons added, and the warning would turn
    // the expected box into a question.
    Errors().Clear();
    CompareModels(0, sample_);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Comparison Result: Identical"});

    // The target is chosen as a file to open is.
    std::vector<FileFilter> filters;
    // Captures by reference to bring the filters out of the dialog, then cancels, so that only the
    // request is looked at.
    ports_.dialogs.modelCompareScripts.push_back([&](ModelCompareDialog& dialog) {
        filters = dialog.TargetRequest().filters;
        return false;
    });
    ports_.prompt.messages.clear();
    EXPECT_TRUE(registry_->Invoke(CommandId::kCompareModels));
    // Stops the test before the entries are read if there are fewer than two.
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].label, "Ravelle Configuration Files (*.zcf)");
    EXPECT_EQ(filters[1].pattern, "*.*");

    // Cancel: nothing.
    ports_.prompt.messages.clear();
    // No script is queued for this call, so the dialog ends without an OK and the command must
    // stop there, with no box and no discovery.
    EXPECT_TRUE(registry_->Invoke(CommandId::kCompareModels));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(system_->walks.load(), 0);
}

TEST_F(CompareCommandsTest, AnEmptyLiveSystemIsASupersetAskedAboutErrors) {
    OpenSample();
    // With no file the walk returns false and leaves the target model empty. The document then
    // holds more than the target, hence Superset. The two blanks in the text come from the grade
    // word that is not there.
    system_->file.clear();
    ports_.prompt.answers = {PromptAnswer::No};
    CompareModels(0);
    EXPECT_EQ(Questions(),
              std::vector<std::string>{"Comparison Result:  Superset - Display Errors?"});
    EXPECT_EQ(ports_.prompt.questions[0].icon, PromptIcon::Information);
    EXPECT_EQ(ErrorTexts(Errors()), std::vector<std::string>{"error: Target model is empty! "});
}

// Each refusal must reach the user in its own way: a box for a busy system or a link error, an
// entry in the accumulator for any other link failure. The result that follows has no words, since
// the set is empty.
TEST_F(CompareCommandsTest, RefusalsAnswerTheEmptySetAndStillShowTheResult) {
    struct Case {
        const char* name;
        bool busy;
        std::optional<std::string> linkError;
        bool linkBroken;
        std::vector<std::string> messages;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        // The mend: no discovery while any worker may walk the link.
        {"busy", true, std::nullopt, false,
         {OperationText::kSystemBusy, "Comparison Result: "}, {}},
        {"link error", false, "no adapter", false,
         {"Error in establishing network communication:  error: no adapter", "Comparison Result: "},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so that messages, link state and worker slot do not carry
        // over from the one before.
        WithCommands();
        OpenSample();
        probe_->linkError = c.linkError;
        if (c.busy) Doc().WorkerSlot() = std::make_unique<test_support::IdleThread>();
        const CompareFlags flags =
            compare_->CompareWithSystemOrFile(Errors(), ConfigNodeType_Unclassified, "");
        EXPECT_TRUE(flags.none());
        // The comparison only returns its flags; showing them is a separate step, done here as the
        // menu command does it.
        compare_->ShowComparisonResult(Errors(), flags);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(system_->walks.load(), 0);
        if (c.busy) {
            // The busy check comes before the link is touched, so a refused call has not opened a
            // scope.
            EXPECT_EQ(probe_->scopesOpened, 0);
            Doc().WorkerSlot().reset();
        }
    }

    // Any other link failure: the aborted error, then a question about it.
    WithCommands();
    OpenSample();
    // This failure lands in the accumulator and not in a box of its own. The empty result
    // therefore finds an error and becomes a question.
    probe_->linkBroken = true;
    ports_.prompt.answers = {PromptAnswer::No};
    CompareModels(0);
    EXPECT_EQ(ErrorTexts(Errors()),
              std::vector<std::string>{std::string("error: ") + DiscoveryText::kLinkErrorAborted});
    EXPECT_EQ(Questions(), std::vector<std::string>{"Comparison Result:  - Display Errors?"});
    EXPECT_EQ(system_->walks.load(), 0);
}

TEST_F(CompareCommandsTest, ErrorsOfTheDiscoveryAskBeforeComparing) {
    OpenSample();
    system_->failWithError = true;
    // The first No answers whether to go on, so nothing is compared. The second declines to see
    // the errors that are still in the accumulator.
    ports_.prompt.answers = {PromptAnswer::No, PromptAnswer::No};
    CompareModels(0);
    EXPECT_EQ(Questions(), (std::vector<std::string>{CmpT::kDiscoveryErrorsContinue,
                                                     "Comparison Result:  - Display Errors?"}));
    EXPECT_EQ(ports_.prompt.questions[0].icon, PromptIcon::None);

    // Yes: compared all the same; the error question offers the error dialog.
    ports_.prompt.questions.clear();
    ports_.frame.calls.clear();
    // Without this the first round's error would still be there and be counted again.
    Errors().Clear();
    // The same error is found again, but the walk has filled the model, so going on gives
    // Identical. The error still turns the result box into a question, and the second Yes opens
    // the error display.
    ports_.prompt.answers = {PromptAnswer::Yes, PromptAnswer::Yes};
    CompareModels(0);
    EXPECT_EQ(Questions(), (std::vector<std::string>{CmpT::kDiscoveryErrorsContinue,
                                                     "Comparison Result: Identical - Display Errors?"}));
    EXPECT_GE(FrameCall("errors:show"), 0);

    // The automation's comparisons ask their own question.
    ports_.prompt.questions.clear();
    Errors().Clear();
    ports_.prompt.answers = {PromptAnswer::No};
    // The refusal to go on gives the empty set here too. This entry point returns its flags
    // without showing them, so its own shorter question is the only one.
    EXPECT_TRUE(compare_->CompareByRootKind(Errors(), ZoCoreRootNode_Torvane, "").none());
    EXPECT_EQ(Questions(), std::vector<std::string>{CmpT::kDiscoveryErrorsContinueShort});
}

// The automation's entry points return the grades to the caller and leave the frame, the link
// scope and the document's progress display alone.
TEST_F(CompareCommandsTest, TheAutomationComparesKindsAndSingleNodes) {
    OpenSample();
    ports_.frame.calls.clear();
    EXPECT_TRUE(compare_->CompareByRootKind(Errors(), ZoCoreRootNode_Torvane, "")
                    .test(CompareGrade_Identical));
    // No link scope and no status text for these.
    EXPECT_EQ(probe_->scopesOpened, 0);
    EXPECT_TRUE(ports_.frame.calls.empty());
    // There is still a discovery to wait for, as no file is given; only what surrounds it differs
    // from the menu command.
    EXPECT_EQ(waiter_.waits, 1);
    // Their progress goes to a display of their own.
    EXPECT_TRUE(Doc().GetProgress().Title().empty());
    // 0x1001 is RTR-A in the sample, and the target is the same file, so the node is identical.
    // 0x7777 gives Incompatible and not the empty set, which is kept for refusals and cancels.
    EXPECT_TRUE(compare_->CompareNodeByQvNetID(Errors(), 0x1001, sample_)
                    .test(CompareGrade_Identical));
    EXPECT_TRUE(compare_->CompareNodeByQvNetID(Errors(), 0x7777, sample_)
                    .test(CompareGrade_Incompatible));
}

// For a comparison, any error or warning turns the box into a question. For a verification the
// grade counts too: an exact match stays a box even with warnings.
TEST_F(CompareCommandsTest, ResultsAskAboutErrorsOnlyWhenThereAreAny) {
    struct Case {
        const char* name;
        bool verification;
        CompareFlags flags;
        bool withError;
        bool withWarning;
        // Exactly one of the two is set in each row, and the loop takes a null here to mean that a
        // question is expected.
        const char* shown;  // a box
        const char* asked;  // a question, answered Yes
        std::vector<std::string> unverified = {};
    };
    // These strings are named variables because the table keeps pointers from c_str(), which would
    // dangle if they came from temporaries.
    const std::string partial = std::string("Verification Result: Functional\n") + CmpT::kPartialMatch;
    const std::string partialAsked = partial + CmpT::kVerifyDisplayErrorsSuffix;
    const std::string exact = std::string("Verification Result: Identical\n") + CmpT::kExactMatch;
    // The note on what was not verified ends with a full stop, so the question after it is "
    // Display Errors?" and not " - Display Errors?".
    const Case cases[] = {
        {"incompatible", false, Flags({CompareGrade_Incompatible}), false, false,
         "Models are Incompatible", nullptr},
        {"incompatible, errors", false, Flags({CompareGrade_Incompatible}), true, false, nullptr,
         "Models are Incompatible - Display Errors?"},
        {"a warning counts", false, Flags({CompareGrade_Virtual}), false, true, nullptr,
         "Comparison Result: Virtual - Display Errors?"},
        {"partial, errors", true, Flags({CompareGrade_Functional}), true, false, nullptr,
         partialAsked.c_str()},
        {"partial", true, Flags({CompareGrade_Functional}), false, false, partial.c_str(), nullptr},
        {"exact, warnings", true, Flags({CompareGrade_Identical}), false, true, exact.c_str(),
         nullptr},
        // What could not be verified is named before the question.
        {"not verified", false, Flags({CompareGrade_Identical}), false, false,
         "Comparison Result: Identical\n\nNot verified (the devices do not report them): "
         "VM flags, panel passwords.",
         nullptr, {CmpT::kUnverifiedVMFlags, CmpT::kUnverifiedPasswords}},
        {"not verified, errors", false, Flags({CompareGrade_Virtual}), true, false, nullptr,
         "Comparison Result: Virtual\n\nNot verified (the devices do not report them): "
         "panel passwords.  Display Errors?",
         {CmpT::kUnverifiedPasswords}},
        {"incompatible, not verified", false, Flags({CompareGrade_Incompatible}), true, false,
         nullptr,
         "Models are Incompatible\n\nNot verified (the devices do not report them): "
         "panel passwords.  Display Errors?",
         {CmpT::kUnverifiedPasswords}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ports_.prompt.messages.clear();
        ports_.prompt.questions.clear();
        ports_.frame.calls.clear();
        // An accumulator of the case's own, so that its errors alone decide between box and
        // question.
        ExceptionAccumulator errors;
        if (c.withError) errors.Add(QvError("device refused", ErrorRating_Error));
        if (c.withWarning) errors.Add(QvError("names differ", ErrorRating_Warning));
        // An answer is queued only where a question is expected.
        if (c.asked != nullptr) ports_.prompt.answers = {PromptAnswer::Yes};
        if (c.verification) {
            compare_->ShowVerificationResult(errors, c.flags, c.unverified);
        } else {
            compare_->ShowComparisonResult(errors, c.flags, c.unverified);
        }
        if (c.shown != nullptr) {
            EXPECT_EQ(Messages(), std::vector<std::string>{c.shown});
            EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::Information);
            EXPECT_TRUE(Questions().empty());
        } else {
            EXPECT_TRUE(Messages().empty());
            EXPECT_EQ(Questions(), std::vector<std::string>{c.asked});
            EXPECT_EQ(ports_.prompt.questions[0].icon, PromptIcon::Information);
            // Yes opens the error dialog.
            EXPECT_GE(FrameCall("errors:show"), 0);
        }
    }
}

// The simulated system is the sample that the document was opened from, so a verification after
// the configuring has to find no difference.
TEST_F(CompareCommandsTest, AVerifyAfterAConfigureReportsIdentical) {
    OpenSample();
    ASSERT_TRUE(commands_->StartConfigure(Errors(), ConfigureKind::Full));
    FinishWorker();
    ASSERT_TRUE(Logged("all 0"));
    // The configuring worker used up the first sink; the verification is a second worker and gets
    // a fresh one.
    NewSink();
    ports_.prompt.messages.clear();
    ports_.frame.calls.clear();

    EXPECT_TRUE(registry_->Invoke(CommandId::kVerifyConfiguration));
    // The comparison model exists as soon as the command returns, before the worker's end is
    // handled. Stops the test if the command was refused, as there would be no worker to finish.
    ASSERT_NE(Doc().GetComparisonModel(), nullptr);
    EXPECT_GE(FrameCall("start:104:200"), 0);
    FinishWorker();
    EXPECT_EQ(system_->walks.load(), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Verification Result: Identical\n") +
                                                   CmpT::kExactMatch});
    // A verification that reaches its verdict gives the comparison model up again.
    EXPECT_EQ(Doc().GetComparisonModel(), nullptr);
    EXPECT_FALSE(Doc().IsBusy());
}

// What the devices do not report back (a controller's serial number, a
// panel's password) cannot lower a verification's grade: the result names it
// once. A difference the devices do report still lowers the grade.
TEST_F(CompareCommandsTest, AVerifyNamesWhatTheDevicesDoNotReportAndGradesTheRest) {
    // A row changes the live system, never the document. Of the two texts one is set and the other
    // empty, which tells the loop whether to expect a box or a question.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> edits;  // of the live system
        std::string shown;  // a box
        std::string asked;  // a question, answered No
    };
    const std::string exact = std::string("Verification Result: Identical\n") + CmpT::kExactMatch;
    const std::string notVerified = std::string("\n\n") + CmpT::kNotVerified +
                                    "controller serial numbers, panel passwords.";
    // Each pair is a text in the sample and what replaces it; an empty replacement takes the text
    // out.
    const std::vector<std::pair<std::string, std::string>> unreported = {
        {"serial number = \"LM32-10442\"", ""}, {"password = 2 7 1 2 6", "password = 0 0 0 0 0"}};
    // Builds on the unreported differences, so that the last row shows both at once: the baud rate
    // lowers the grade to Virtual, and the note still names the other two.
    auto portChanged = unreported;
    portChanged.emplace_back("baud = 38400", "baud = 9600");
    const Case cases[] = {
        {"nothing differs", {}, exact, ""},
        {"serial number and password", unreported, exact + notVerified, ""},
        {"and a serial port's baud rate", portChanged, "",
         std::string("Verification Result: Virtual\n") + CmpT::kNoMatch + notVerified +
             CmpT::kVerifyDisplayErrorsSuffix},
    };
    // Opened once for all rows, since a verification only reads the document's model.
    OpenSample();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string live = (dir_ / "live.zcf").string();
        // Written anew from the untouched sample for each row, so edits do not add up.
        sample_runs::CopyEdited(test_support::kSampleFolder / "studio-torvane.zcf", live, c.edits);
        system_->file = live;
        NewSink();
        ports_.prompt.messages.clear();
        ports_.prompt.questions.clear();
        // Assigned and not appended, so that an answer no question used up does not stay for the
        // next row.
        ports_.prompt.answers = {PromptAnswer::No};
        Errors().Clear();

        EXPECT_TRUE(registry_->Invoke(CommandId::kVerifyConfiguration));
        FinishWorker();
        if (c.shown.empty()) {
            // The streamed part is evaluated only when the expectation fails, which is when there
            // is a first message to show.
            EXPECT_TRUE(Messages().empty()) << Messages().front();
        } else {
            EXPECT_EQ(Messages(), std::vector<std::string>{c.shown});
        }
        if (c.asked.empty()) {
            EXPECT_TRUE(Questions().empty());
        } else {
            EXPECT_EQ(Questions(), std::vector<std::string>{c.asked});
        }
    }
}

// Every way in which a model that came from the devices meets a
// configuration file in a comparison: the menu's Compare Models (each type,
// the file or the live system), the automation's four comparisons and the
// verification. What the devices do not report back is not held against
// the grade and the box names it, as a verification's does; a difference
// the devices do report still counts. A file is compared as it stands,
// also one that a discovered model was saved into.
TEST_F(CompareCommandsTest, AModelFromTheDevicesIsGradedAgainstAFileAsAVerificationGradesIt) {
    // Where the document's model comes from. DiscoveredThenSaved opens a file written from a
    // discovered model, which counts as a file again.
    enum class Origin { File, DiscoverSystem, DiscoverNow, DiscoveredThenSaved };
    // The first three go through the menu dialog with type rows 0, 1 and 2, the four Auto entries
    // through the automation object, and Verify through its own command.
    enum class Entry {
        CompareAll,
        CompareVMs,
        CompareEnclosures,
        AutoCompare,
        AutoCompareControllers,
        AutoComparePanelKind,
        AutoCompareNode,
        Verify
    };
    // What the model is compared with. Live becomes an empty path, which makes the commands
    // discover; the others are files.
    enum class Target { Sample, Live, Edited, DiscoveredFile };
    struct Case {
        const char* name;
        Origin origin;
        Entry entry;
        Target target;
        std::string shown;  // a box (automation: none)
        std::string asked;  // a question, answered No
        std::vector<std::string> errors = {};
        // Of the target file (Edited), from the sample.
        std::vector<std::pair<std::string, std::string>> edits = {};
    };
    // The live system: the sample as the devices give it back.
    const std::vector<std::pair<std::string, std::string>> asTheDevicesReport = {
        {"serial number = \"LM32-10442\"", ""},
        {"password = 2 7 1 2 6", "password = 0 0 0 0 0"},
        {"set symmetric flag", ""}};
    const std::string identical = "Comparison Result: Identical";
    // The full note is expected where all types are compared. A comparison of virtual matrices
    // names only the VM flags, and one of enclosures has nothing to name.
    const std::string all = NotVerifiedNote({CmpT::kUnverifiedVMFlags,
                                             CmpT::kUnverifiedSerialNumbers,
                                             CmpT::kUnverifiedPasswords});
    const std::string intercom =
        "error: VirtualMatrix Comparison: Intercom and Intercom - Signal Matrix Associations are "
        "not Compatible ";
    // What the same three differences give when both sides are files: nothing is left out, so the
    // grade falls to Type Quantified and each difference is listed.
    const std::vector<std::string> unreported = {
        intercom, "warning: Push Button Controller Comparison: PNL-CR1 > PNL-CR1 - SerialNumbers Differ",
        "warning: Push Button Controller Comparison: PNL-CR2 > PNL-CR2 - Passwords Differ"};
    // The rows fall into groups: every entry point with a model from the devices, which must give
    // Identical, then a reported difference that still counts, a name that does not, and at last
    // the two file comparisons.
    const Case cases[] = {
        {"Compare Models, All", Origin::DiscoverSystem, Entry::CompareAll, Target::Sample,
         identical + all, ""},
        {"Compare Models after Discover Now", Origin::DiscoverNow, Entry::CompareAll,
         Target::Sample, identical + all, ""},
        {"Compare Models, Virtual Matrix", Origin::DiscoverSystem, Entry::CompareVMs,
         Target::Sample, identical + NotVerifiedNote({CmpT::kUnverifiedVMFlags}), ""},
        {"Compare Models, Enclosure", Origin::DiscoverSystem, Entry::CompareEnclosures,
         Target::Sample, identical, ""},
        {"Compare Models with the live system", Origin::File, Entry::CompareAll, Target::Live,
         identical + all, ""},
        {"Verify", Origin::File, Entry::Verify, Target::Live,
         std::string("Verification Result: Identical\n") + CmpT::kExactMatch + all, ""},
        {"automation: Compare", Origin::DiscoverSystem, Entry::AutoCompare, Target::Sample, "",
         ""},
        {"automation: CompareConfigNodeTypes", Origin::DiscoverSystem,
         Entry::AutoCompareControllers, Target::Sample, "", ""},
        {"automation: CompareRootNodeTypes", Origin::DiscoverSystem, Entry::AutoComparePanelKind,
         Target::Sample, "", ""},
        {"automation: CompareNode", Origin::DiscoverSystem, Entry::AutoCompareNode,
         Target::Sample, "", ""},
        // A serial port's baud rate the devices report: it still counts.
        {"a real difference", Origin::DiscoverSystem, Entry::CompareAll, Target::Edited, "",
         "Comparison Result: Virtual" + all + CmpT::kVerifyDisplayErrorsSuffix,
         {"error: Enclosure Comparison: RTR-A > RTR-A - SerialPort Settings Differ"},
         {{"baud = 38400", "baud = 9600"}}},
        // A status panel's name takes no part in a comparison.
        {"a status panel renamed", Origin::DiscoverSystem, Entry::CompareAll, Target::Edited,
         identical + all, "", {}, {{"'STAT-A'", "'STAT-B'"}}},
        // Files, whatever made them, are compared field by field.
        {"the file against a discovered model's file", Origin::File, Entry::CompareAll,
         Target::DiscoveredFile, "", "Comparison Result: Type Quantified - Display Errors?",
         unreported},
        {"a discovered model's file against the file", Origin::DiscoveredThenSaved,
         Entry::CompareAll, Target::Sample, "",
         "Comparison Result: Type Quantified - Display Errors?", unreported},
    };
    const std::string live = (dir_ / "live.zcf").string();
    sample_runs::CopyEdited(test_support::kSampleFolder / "studio-torvane.zcf", live,
                            asTheDevicesReport);
    // The live system discovered and saved.
    const std::string discoveredFile = (dir_ / "discovered.zcf").string();
    // Stays set for all rows, so each discovery below finds the same live system, the sample
    // without what the devices do not report.
    system_->file = live;
    {
        WithCommands();
        // A document made only for saving: it must come from the devices, or the file would not
        // hold the discovered state.
        Doc().OnDiscoverNow();
        ASSERT_TRUE(Doc().GetModel().CameFromDevices());
        ASSERT_TRUE(Doc().SaveTo(discoveredFile));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each row, so that neither the model nor its mark of coming from the
        // devices is carried over.
        WithCommands();
        // Kept in a variable to the end of the row, so that the discovery commands are still there
        // when they are invoked.
        auto discovery = RegisterDiscoveryCommands(Doc(), *registry_);
        DocumentAutomation automation(Doc(), nullptr);
        // Brings the model in by the row's way. The command for discovering the system works
        // through a worker that has to be finished; the other ways are done when the call returns.
        switch (c.origin) {
        case Origin::File:
            OpenSample();
            break;
        case Origin::DiscoverSystem:
            ASSERT_TRUE(registry_->Invoke(CommandId::kDiscoverSystem));
            FinishWorker();
            break;
        case Origin::DiscoverNow:
            Doc().OnDiscoverNow();
            break;
        case Origin::DiscoveredThenSaved:
            ASSERT_TRUE(Doc().OpenFile(discoveredFile));
            break;
        }
        ASSERT_FALSE(Doc().GetModel().IsEmpty());
        // Confirms the starting point that the grading depends on: only a model straight from a
        // discovery carries the mark, not one that was saved and opened again.
        ASSERT_EQ(Doc().GetModel().CameFromDevices(),
                  c.origin == Origin::DiscoverSystem || c.origin == Origin::DiscoverNow);
        // The sample is the default; the checks after it replace it for the other three kinds of
        // target.
        std::string target = sample_;
        if (c.target == Target::Live) target.clear();
        if (c.target == Target::DiscoveredFile) target = discoveredFile;
        if (c.target == Target::Edited) {
            target = (dir_ / "edited.zcf").string();
            sample_runs::CopyEdited(sample_, target, c.edits);
        }
        // What the devices do not report, as the document's model holds it.
        const auto unreportedFields = [&] {
            auto* panel = dynamic_cast<AbstractController*>(Doc().FindNodeByName("PNL-CR1"));
            auto* other = dynamic_cast<AbstractController*>(Doc().FindNodeByName("PNL-CR2"));
            auto* vm = dynamic_cast<VirtualMatrix*>(Doc().FindNodeByName("Intercom"));
            EXPECT_TRUE(panel != nullptr && other != nullptr && vm != nullptr);
            std::string fields = panel != nullptr ? panel->GetSerialNumber() : "";
            if (other != nullptr) {
                for (std::int32_t digit : other->GetPasswordDigits()) fields += std::to_string(digit);
            }
            if (vm != nullptr) fields += "/" + std::to_string(vm->GetFlags());
            return fields;
        };
        const std::string fieldsBefore = unreportedFields();
        // The discovery may have used the sink, and the verification below starts another worker.
        NewSink();
        Errors().Clear();
        ports_.prompt.messages.clear();
        ports_.prompt.questions.clear();
        ports_.prompt.answers = {PromptAnswer::No};
        AutoConfig& config = automation.GetAutoConfig();
        // -1 marks the rows that go through the menu, whose results are boxes or questions and not
        // return values.
        std::int32_t automated = -1;
        switch (c.entry) {
        case Entry::CompareAll:
            CompareModels(0, target);
            break;
        case Entry::CompareVMs:
            CompareModels(1, target);
            break;
        case Entry::CompareEnclosures:
            CompareModels(2, target);
            break;
        case Entry::AutoCompare:
            automated = config.Compare(target);
            break;
        case Entry::AutoCompareControllers:
            automated = config.CompareConfigNodeTypes(ConfigNodeType_Controller, target);
            break;
        case Entry::AutoComparePanelKind:
            automated = config.CompareRootNodeTypes(ZoCoreRootNode_LM32Controller, target);
            break;
        // 0x1201 picks a single node by its address; the other automation entries pick by kind or
        // take everything.
        case Entry::AutoCompareNode:
            automated = config.CompareNode(0x1201, target);
            break;
        case Entry::Verify:
            ASSERT_TRUE(registry_->Invoke(CommandId::kVerifyConfiguration));
            FinishWorker();
            break;
        }
        if (automated != -1) {
            // The automation returns the flags as a number with one bit for each grade, so
            // Identical alone is 1 shifted by its position.
            EXPECT_EQ(automated, 1 << CompareGrade_Identical);
        }
        EXPECT_EQ(Messages(), c.shown.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{c.shown});
        EXPECT_EQ(Questions(), c.asked.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{c.asked});
        EXPECT_EQ(ErrorTexts(Errors()), c.errors);
        // The document's model is never what a comparison changes.
        EXPECT_EQ(unreportedFields(), fieldsBefore);
    }
}

TEST_F(CompareCommandsTest, VerifyRefusesAnInvalidModelAndASecondWorker) {
    OpenSample();
    // 600 characters make the model invalid, so the verification must stop before it creates a
    // comparison model or starts a worker.
    Doc().GetModel().SetDDConfigString(std::string(600, 'x'));  // and the dialog cancelled
    EXPECT_TRUE(registry_->Invoke(CommandId::kVerifyConfiguration));
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), CmpT::kCannotVerifyInvalidModel);
    EXPECT_EQ(ports_.prompt.messages.back().icon, PromptIcon::Error);
    EXPECT_EQ(Doc().GetComparisonModel(), nullptr);
    EXPECT_FALSE(Doc().IsBusy());

    // Busy: refused before the previous comparison model is touched.
    Doc().GetModel().SetDDConfigString("");
    auto kept = std::make_unique<ZoModel>();
    // Keeps the address before ownership moves, to check below that the document still holds this
    // very model.
    const ZoModel* previous = kept.get();
    Doc().SetComparisonModel(std::move(kept));
    Doc().WorkerSlot() = std::make_unique<test_support::IdleThread>();
    ports_.prompt.messages.clear();
    // (The menu disables it; the handler itself refuses too.)
    compare_->OnVerifyConfiguration();
    EXPECT_EQ(Messages(), std::vector<std::string>{OperationText::kSystemBusy});
    EXPECT_EQ(Doc().GetComparisonModel(), previous);
    // Frees the slot that the idle thread was holding.
    Doc().WorkerSlot().reset();
    EXPECT_EQ(system_->walks.load(), 0);
}

TEST_F(CompareCommandsTest, ErrorsOfAVerificationAskWhetherToGoOn) {
    OpenSample();
    system_->failWithError = true;
    // No ends the verification after its discovery: there is no verdict, and the model that was
    // found stays with the document.
    ports_.prompt.answers = {PromptAnswer::No};
    EXPECT_TRUE(registry_->Invoke(CommandId::kVerifyConfiguration));
    FinishWorker();
    EXPECT_EQ(Questions(), std::vector<std::string>{CmpT::kDiscoveryErrorsContinue});
    // Kept until the next verification.
    EXPECT_NE(Doc().GetComparisonModel(), nullptr);
    EXPECT_TRUE(Messages().empty());

    // Yes: the verdict, with the question about the errors.
    NewSink();
    ports_.prompt.questions.clear();
    ports_.prompt.answers = {PromptAnswer::Yes};
    // Starts with the comparison model of the first round still held, and must replace it without
    // trouble.
    EXPECT_TRUE(registry_->Invoke(CommandId::kVerifyConfiguration));
    FinishWorker();
    EXPECT_EQ(Questions(), std::vector<std::string>{CmpT::kDiscoveryErrorsContinue});
    // An exact match asks nothing about the errors.
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Verification Result: Identical\n") +
                                                   CmpT::kExactMatch});
    // This time the verdict was given, so the model is released.
    EXPECT_EQ(Doc().GetComparisonModel(), nullptr);
}

// Forging takes the addresses from the devices into the document. The test first gives RTR-A a
// wrong address and then expects the one it had in the sample.
TEST_F(CompareCommandsTest, ForgingFromTheLiveSystemTakesItsAddresses) {
    OpenSample();
    const std::uint32_t live = AddressOf("RTR-A");
    SetAddress("RTR-A", 0x1777);
    EXPECT_TRUE(registry_->Invoke(CommandId::kForgeQvNetIDs));
    EXPECT_GE(FrameCall("start:103:200"), 0);
    FinishWorker();
    // Forging asks for the network discovery and not the full walk.
    EXPECT_EQ(system_->networkWalks.load(), 1);
    EXPECT_EQ(system_->walks.load(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{OperationText::kForgeSucceeded});
    EXPECT_EQ(AddressOf("RTR-A"), live);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_FALSE(Doc().IsBusy());

    // Nothing found: unsuccessful, the address stays.
    NewSink();
    ports_.prompt.messages.clear();
    // The system no longer answers, so there is no address to take and the wrong one must survive
    // the attempt.
    system_->file.clear();
    SetAddress("RTR-A", 0x1777);
    EXPECT_TRUE(registry_->Invoke(CommandId::kForgeQvNetIDs));
    FinishWorker();
    EXPECT_EQ(Messages(), std::vector<std::string>{OperationText::kForgeFailed});
    EXPECT_EQ(AddressOf("RTR-A"), 0x1777u);
}

TEST_F(CompareCommandsTest, ForgingFromAFileIsAtOnceAndRefusedWhileBusy) {
    OpenSample();
    const std::uint32_t live = AddressOf("RTR-A");
    SetAddress("RTR-A", 0x1777);
    // Cleared after the address was changed, so that the flag checked below can only come from the
    // forging.
    Doc().SetModifiedFlag(false);
    // With a file there is no worker: the address is already right when the call returns.
    EXPECT_TRUE(compare_->ForgeQvNetIDs(Errors(), sample_, true));
    EXPECT_EQ(AddressOf("RTR-A"), live);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_FALSE(Doc().IsBusy());

    Doc().WorkerSlot() = std::make_unique<test_support::IdleThread>();
    // Both ways are refused while the slot is taken, also the file, which needs no discovery; each
    // refusal shows its own box.
    EXPECT_FALSE(compare_->ForgeQvNetIDs(Errors(), "", true));
    EXPECT_FALSE(compare_->ForgeQvNetIDs(Errors(), sample_, true));
    EXPECT_EQ(Messages(), (std::vector<std::string>{OperationText::kSystemBusy,
                                                    OperationText::kSystemBusy}));
    Doc().WorkerSlot().reset();
    EXPECT_EQ(system_->networkWalks.load(), 0);
}

}  // namespace
}  // namespace qv
