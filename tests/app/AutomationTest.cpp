// The automation objects over a document started as the program starts it,
// with the configure commands over scripted device answers.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Automation.h"
#include "app/AutomationTexts.h"
#include "app/ConfigureTestSupport.h"
#include "app/OperationTexts.h"
#include "app/WorkerTestSupport.h"
#include "foundation/ErrorResolution.h"
#include "foundation/QvError.h"
#include "model/BindTarget.h"
#include "model/CompareFlags.h"
#include "model/ZoMonitor.h"
#include "ui/NamesAroundTheLimit.h"

namespace qv {
namespace {

using test_support::ConfigureTest;
using test_support::ReadText;

// Keeps a copy of each hint, so a test can look at the hints after the update call has returned.
// An update without a hint leaves no entry, so the size of the list counts only the updates that
// carried one.
class RecordingListener : public IDocumentListener {
public:
    void OnDocumentUpdate(const ZoViewHint* hint) override {
        if (hint != nullptr) hints.push_back(*hint);
    }
    std::vector<ZoViewHint> hints;
};

// Takes the place of the program's window: the automation object reads and sets visibility through
// the interface, and a test reads the public field to see that the call really arrived there.
class FakeWindow : public IAutomationWindow {
public:
    bool IsVisible() const override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    bool visible = false;
};

// Puts a DocumentAutomation, a fake window and a recording listener around the document that the
// base fixture provides. The listener and the window are members of this class, which are
// destroyed before the base fixture, so TearDown has to take the listener off the document while
// both still exist.
class AutomationTest : public ConfigureTest {
protected:
    // The base set-up runs first, because everything after it works on its document. The sample is
    // copied into the test's own folder, so the tests open, spoil and compare a private file, and
    // its path is the one GetPathName is expected to give.
    void SetUp() override {
        ConfigureTest::SetUp();
        sample_ = (dir_ / "studio.zcf").string();
        std::filesystem::copy_file(test_support::kSampleFolder / "studio-torvane.zcf", sample_,
                                   std::filesystem::copy_options::overwrite_existing);
        automation_ = std::make_unique<DocumentAutomation>(Doc(), &window_);
        Doc().AddListener(listener_);
    }
    // Undoes SetUp in reverse: the listener leaves the document, the automation object that refers
    // to the document goes, and the base fixture ends last.
    void TearDown() override {
        Doc().RemoveListener(listener_);
        automation_.reset();
        ConfigureTest::TearDown();
    }
    AutoConfig& Config() { return automation_->GetAutoConfig(); }

    std::string sample_;
    FakeWindow window_;
    RecordingListener listener_;
    std::unique_ptr<DocumentAutomation> automation_;
};

// The fault's code is the low 16 bits of the error's number. For the location 0x1234 and the code
// 0x56 these bits are 0x3456: the low byte of the location followed by 0x56, while the 0x12 lies
// above the mask and does not reach the client. The fault's text is the text of the accumulated
// error.
TEST(AutomationMember, AnEscapingErrorStaysInTheAccumulatorAndReachesTheClient) {
    ExceptionAccumulator errors;
    try {
        RunAutomationMember(errors, [] {
            throw QvError("Enclosure refused", ErrorClass_UnknownQvError, 0x1234, 0x56, 0,
                          ErrorRating_Error);
        });
        // FAIL leaves the test here; without it a call that returned normally would skip all the
        // checks in the handler.
        FAIL() << "no fault";
    } catch (const AutomationFault& fault) {
        ASSERT_EQ(errors.Errors().size(), 1u);
        EXPECT_EQ(fault.Code(), errors.Errors()[0]->GetErrorNumber() & 0xFFFFu);
        EXPECT_EQ(fault.Code(), 0x3456);
        EXPECT_STREQ(fault.what(), errors.Errors()[0]->GetText());
        EXPECT_NE(std::string(fault.what()).find("Enclosure refused"), std::string::npos);
    }
    // Still one error after the fault was caught: passing it to the client does not take it out of
    // the accumulator, so a later ReportErrors can still write it.
    ASSERT_EQ(errors.Errors().size(), 1u);
    // Anything else is not the member's to handle.
    EXPECT_THROW(RunAutomationMember(errors, [] { throw std::logic_error("x"); }),
                 std::logic_error);
}

// The refusal is a static member that throws, so it needs no document and no fixture. Returning
// normally would mean that a write had been accepted.
TEST(AutomationMember, ThePropertiesCannotBeWritten) {
    try {
        DocumentAutomation::RefusePropertyWrite();
        FAIL() << "written";
    } catch (const AutomationFault& fault) {
        EXPECT_STREQ(fault.what(), "Unable to write read-only property.");
    }
}

// The missing file comes first, while nothing has been logged, so an empty log proves that a
// failed open ends the member before any configuring. The second call then has to open the sample
// itself, which the document's path shows.
TEST_F(AutomationTest, ConfigureOpensThenConfiguresAndAMissingFileConfiguresNothing) {
    EXPECT_FALSE(Config().Configure((dir_ / "missing.zcf").string()));
    EXPECT_TRUE(log_->Lines().empty());
    EXPECT_FALSE(Errors().IsEmpty());

    EXPECT_TRUE(Config().Configure(sample_));
    EXPECT_TRUE(Logged("all 0"));
    EXPECT_EQ(Doc().GetPathName(), sample_);
    EXPECT_TRUE(Config().ConfigureCurrentEnclosure("anything"));
}

// An ID that no node has is answered with false and starts no worker. For a known ID the member
// answers true although the work is done by a worker, so true does not yet mean that the enclosure
// is configured.
TEST_F(AutomationTest, ConfigureEnclosureAnswersItsOwnQuestionsAndNeedsAKnownID) {
    EXPECT_FALSE(Config().ConfigureEnclosure(sample_, 0x7777));
    EXPECT_FALSE(Doc().IsBusy());
    ASSERT_TRUE(Config().ConfigureEnclosure(sample_, 0x1001));
    // Nobody was asked: the member's purpose is the answer.
    EXPECT_TRUE(Questions().empty());
    // The log line of the enclosure is looked for only after the worker has ended; looking earlier
    // would depend on how far the worker had come.
    FinishWorker();
    EXPECT_TRUE(Logged("item RTR-A 3"));
}

// An empty path is refused by SaveModel, and the document stays usable for the save that follows.
// The discovery string is read back as it was set, except for the empty string, which stands for
// the default.
TEST_F(AutomationTest, OpenSaveAndTheDiscoveryString) {
    EXPECT_TRUE(Config().OpenFile(sample_));
    EXPECT_FALSE(Config().SaveModel(""));
    const std::string copy = (dir_ / "copy.zcf").string();
    EXPECT_TRUE(Config().SaveModel(copy));
    EXPECT_FALSE(ReadText(copy).empty());
    Config().SetDDDPConfigString("1,2");
    EXPECT_EQ(Config().GetDDDPConfigString(), "1,2");
    // Empty: the model's default.
    Config().SetDDDPConfigString("");
    EXPECT_EQ(Config().GetDDDPConfigString(), Doc().GetModel().MakeDefaultDDConfigString());
}

// Automation's OpenFile reads a file as the desktop and the batch runs do:
// two names that differ only past the 23 bytes that the devices keep are
// refused, naming both, and the document keeps what it held.
TEST_F(AutomationTest, OpenFileRefusesTwoNamesTheDevicesWouldKeepAsOne) {
    ASSERT_TRUE(Config().OpenFile(sample_));
    using test_support::ReplacedEverywhere;
    const std::string merging = (dir_ / "merging.zcf").string();
    // Both names have 24 bytes and differ only in the last, P against V, so their first 23 bytes
    // are both 'Studio-Router-Long-Name'. The quotes belong to the text searched for, so only
    // whole names are replaced and not longer names that contain them.
    test_support::WriteText(
        merging, ReplacedEverywhere(
                     ReplacedEverywhere(ReadText(sample_), "'RTR-A'", "'Studio-Router-Long-NameP'"),
                     "'RTR-B'", "'Studio-Router-Long-NameV'"));
    EXPECT_FALSE(Config().OpenFile(merging));
    // The path and the old node are both checked: a refused open must not leave the new path on
    // the old model, nor the new model under the old path.
    EXPECT_EQ(Doc().GetPathName(), sample_);
    EXPECT_NE(Doc().FindNode("RTR-A", ConfigNodeType_Enclosure), nullptr);
    bool named = false;
    for (const auto& error : Doc().GetErrorAccumulator().Errors()) {
        const std::string said = error->GetText();
        named = named || said.find("The names 'Studio-Router-Long-NameP' and "
                                   "'Studio-Router-Long-NameV'") != std::string::npos;
    }
    EXPECT_TRUE(named);
}

// What automation's OpenFile fitted of a file's names is in what
// ReportErrors writes, with the option for warnings off; the sample itself
// gives no such word.
TEST_F(AutomationTest, ReportErrorsAfterOpenFileSaysTheNamesItFittedWithWarningsOff) {
    // With the option for warnings off, an ordinary warning could be missing from the report; the
    // notice about a fitted name has to be there all the same.
    ErrorResolutionRegistry::Instance().SetOption(ErrorRating_Warning, false);
    // The name has 25 bytes, so the cut at 23 removes exactly the digits 25.
    const std::string fitted =
        "The name 'Studio-Program-Bus-Long25' of the VM is longer than the 23 bytes that the "
        "devices keep: it is read as 'Studio-Program-Bus-Long'.";
    const std::string longName = (dir_ / "long.zcf").string();
    test_support::WriteText(longName,
                            test_support::ReplacedEverywhere(ReadText(sample_), "'Program'",
                                                             "'Studio-Program-Bus-Long25'"));
    AutoWindow& window = automation_->GetAutoWindow();
    for (const auto& [file, told] : {std::pair{sample_, false}, {longName, true}}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(Config().OpenFile(file));
        const std::string report = (dir_ / "report.txt").string();
        // ReportErrors appends to a file that exists. Without this removal the report of one round
        // would still be there in the next, and the check for an absent text could fail on old
        // words.
        std::filesystem::remove(report);
        ASSERT_TRUE(window.ReportErrors(report));
        const std::string written = ReadText(report);
        EXPECT_EQ(written.find(fitted) != std::string::npos, told) << written;
        EXPECT_EQ(written.find("bytes that the devices keep") != std::string::npos, told)
            << written;
    }
}

// The answer is a set of bits in which grade n is the bit 1 << n, so each check masks one bit and
// lets others be set beside it. The document is compared with the file it was read from, hence
// identical; an ID that no node has gives the incompatible bit and no fault.
TEST_F(AutomationTest, ComparisonsAnswerTheFlagsAsBits) {
    ASSERT_TRUE(Config().OpenFile(sample_));
    const std::int32_t whole = Config().Compare(sample_);
    EXPECT_NE(whole & (1 << CompareGrade_Identical), 0) << whole;
    EXPECT_NE(Config().CompareNode(0x1001, sample_) & (1 << CompareGrade_Identical), 0);
    EXPECT_NE(Config().CompareNode(0x7777, sample_) & (1 << CompareGrade_Incompatible), 0);
    EXPECT_NE(Config().CompareRootNodeTypes(ZoCoreRootNode_Torvane, sample_) &
                  (1 << CompareGrade_Identical),
              0);
}

// The modified flag alone makes the member refuse. It has to do so before it touches anything: the
// model, the path and the folder are as before, and one error says why.
TEST_F(AutomationTest, DiscoverSystemNeverDiscardsChangesThatWereNotSaved) {
    ASSERT_TRUE(Config().OpenFile(sample_));
    Doc().SetModifiedFlag(true);
    EXPECT_FALSE(Config().DiscoverSystem());
    EXPECT_FALSE(Doc().GetModel().IsEmpty());
    EXPECT_EQ(Doc().GetPathName(), sample_);
    ASSERT_EQ(ErrorTexts(Errors()).size(), 1u);
    EXPECT_NE(ErrorTexts(Errors())[0].find(automation_text::kUnsavedChanges), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "doSave.zcf"));
}

TEST_F(AutomationTest, SetMonitorDestinationTellsTheViewsWhetherOrNotTheDeviceTookIt) {
    ASSERT_TRUE(Config().OpenFile(sample_));
    listener_.hints.clear();
    AutoBindable& bindable = automation_->GetAutoBindable();
    // An unknown name gives no hint, as there is no node whose id it could carry. Once the panel
    // is found, a hint is sent even when the destination is then refused.
    EXPECT_FALSE(bindable.SetMonitorDestination("nobody", 1, 1));
    EXPECT_TRUE(listener_.hints.empty());
    // An output above 32767 arrives negative and is refused; the views
    // still hear of the panel.
    EXPECT_FALSE(bindable.SetMonitorDestination("PNL-CR1", -1, 1));
    ASSERT_EQ(listener_.hints.size(), 1u);
    EXPECT_EQ(listener_.hints[0].kind, ZoViewHintKind::NodeChanged);
    EXPECT_EQ(listener_.hints[0].nodeId, Doc().FindNodeByName("PNL-CR1")->GetId());
    EXPECT_FALSE(bindable.SetMonitorDestination("PNL-CR1", 1, -1));
    EXPECT_TRUE(bindable.SetMonitorDestination("PNL-CR1", 1, 1));
    EXPECT_FALSE(bindable.RemapKey("k", 1, 2, 3));
}

TEST_F(AutomationTest, ReportErrorsAppendsAndAnUnopenableFileAnswersFalse) {
    EXPECT_FALSE(Config().OpenFile((dir_ / "missing.zcf").string()));
    AutoWindow& window = automation_->GetAutoWindow();
    const std::string report = (dir_ / "errors.txt").string();
    ASSERT_TRUE(window.ReportErrors(report));
    const std::string once = ReadText(report);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the report begins with the title.
    EXPECT_EQ(once.rfind("Title: ", 0), 0u) << once;
    ASSERT_TRUE(window.ReportErrors(report));
    // The second report is the same text again behind the first. This shows both that the file is
    // appended to and that reporting does not use up the errors.
    EXPECT_EQ(ReadText(report), once + once);
    // Only the file is created, never the folder it should stand in, so a missing folder makes the
    // report fail with false and not with a fault.
    EXPECT_FALSE(window.ReportErrors((dir_ / "no-such-folder" / "errors.txt").string()));
    // The errors stay until cleared.
    EXPECT_FALSE(Errors().IsEmpty());
    window.ClearErrors();
    EXPECT_TRUE(Errors().IsEmpty());
}

TEST_F(AutomationTest, TheWindowShowsHidesAndRefreshes) {
    AutoWindow& window = automation_->GetAutoWindow();
    EXPECT_FALSE(window.GetVisible());
    window.SetVisible(true);
    EXPECT_TRUE(window_.visible);
    EXPECT_TRUE(window.GetVisible());
    listener_.hints.clear();
    // Refresh goes through the document's listeners and not through the window: one rebuild hint
    // that points at no single node.
    window.Refresh();
    ASSERT_EQ(listener_.hints.size(), 1u);
    EXPECT_EQ(listener_.hints[0].kind, ZoViewHintKind::Rebuild);
    EXPECT_EQ(listener_.hints[0].detail, "None");
    EXPECT_EQ(listener_.hints[0].nodeType, ConfigNodeType_Unclassified);
}

// The text of the member's fault; empty when it did not fail.
std::string FaultOf(const std::function<void()>& member) {
    // Only an AutomationFault is turned into text. Any other exception leaves this function and
    // fails the calling test, so a wrong kind of error cannot pass as a refusal.
    try {
        member();
    } catch (const AutomationFault& fault) {
        return fault.what();
    }
    return {};
}

TEST_F(AutomationTest, WhileAWorkerRunsEveryMemberAnswersTheBusyErrorAndNoBox) {
    ASSERT_TRUE(Config().OpenFile(sample_));
    AutoBindable& bindable = automation_->GetAutoBindable();
    const std::string copy = (dir_ / "copy.zcf").string();
    // One row for each member under test, with arguments that would be valid on an idle document,
    // so that the worker is the only reason for a refusal. A new member that must refuse while a
    // worker runs belongs in this table.
    const struct {
        const char* member;
        std::function<void()> call;
    } members[] = {
        {"OpenFile", [&] { Config().OpenFile(sample_); }},
        {"SaveModel", [&] { Config().SaveModel(copy); }},
        {"Configure", [&] { Config().Configure(sample_); }},
        {"ConfigureSystem", [&] { Config().ConfigureSystem(); }},
        {"ConfigureEnclosure", [&] { Config().ConfigureEnclosure(sample_, 0x1001); }},
        {"ForgeIDs", [&] { Config().ForgeIDs(); }},
        {"ForgeFileIDs", [&] { Config().ForgeFileIDs(sample_); }},
        {"ForgeFileEnclosures", [&] { Config().ForgeFileEnclosures(sample_); }},
        {"DiscoverSystem", [&] { Config().DiscoverSystem(); }},
        {"Compare", [&] { Config().Compare(sample_); }},
        {"CompareConfigNodeTypes",
         [&] { Config().CompareConfigNodeTypes(ConfigNodeType_Enclosure, sample_); }},
        {"CompareRootNodeTypes",
         [&] { Config().CompareRootNodeTypes(ZoCoreRootNode_Torvane, sample_); }},
        {"CompareNode", [&] { Config().CompareNode(0x1001, sample_); }},
        {"SetDDDPConfigString", [&] { Config().SetDDDPConfigString("1,2"); }},
        {"GetDDDPConfigString", [&] { Config().GetDDDPConfigString(); }},
        {"SetMonitorDestination", [&] { bindable.SetMonitorDestination("PNL-CR1", 1, 1); }},
    };
    // An idle thread object in the worker slot is enough to make the document busy; no real work
    // runs, so the loop does not depend on timing.
    Doc().WorkerSlot() = std::make_unique<test_support::IdleThread>();
    for (const auto& m : members) {
        SCOPED_TRACE(m.member);
        // Cleared for each member, so the last error checked below is the one this member left and
        // not one from the row before.
        Errors().Clear();
        const std::string fault = FaultOf(m.call);
        EXPECT_NE(fault.find(OperationText::kSystemBusy), std::string::npos) << fault;
        // The error stays for ReportErrors.
        ASSERT_FALSE(Errors().IsEmpty());
        EXPECT_NE(ErrorTexts(Errors()).back().find(OperationText::kSystemBusy), std::string::npos);
    }
    // The slot is emptied before the remaining checks, so the fixture does not end with a busy
    // document.
    Doc().WorkerSlot().reset();
    // Nobody was asked or told anything, and no dialog opened.
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Questions().empty());
    EXPECT_TRUE(ports_.dialogs.requests.empty());
    EXPECT_TRUE(ports_.dialogs.ddStringsShown.empty());
    // SaveModel was among the refused members, so its file must not exist.
    EXPECT_FALSE(std::filesystem::exists(copy));
    // The prompt is the person's again after each member.
    EXPECT_EQ(&App().Prompt(), &ports_.prompt);
    EXPECT_FALSE(App().IsUnattended());
}

// Both cases would show a person a message box on the desktop. Through automation the text becomes
// the last accumulated error, the fault carries the same text, and the prompt stays unused.
TEST_F(AutomationTest, WhatAMemberWouldTellAPersonIsItsErrorInstead) {
    ASSERT_TRUE(Config().OpenFile(sample_));
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> call;
    } cases[] = {
        {"an enclosure that does not answer", [&] { probe_->silent.insert(0x1001); },
         [&] { Config().ConfigureEnclosure(sample_, 0x1001); }},
        {"a save that fails", [] {},
         [&] { Config().SaveModel((dir_ / "no-such-folder" / "x.zcf").string()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const std::string fault = FaultOf(c.call);
        EXPECT_FALSE(fault.empty());
        ASSERT_FALSE(Errors().IsEmpty());
        EXPECT_EQ(ErrorTexts(Errors()).back(), fault);
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Questions().empty());
    EXPECT_FALSE(Doc().IsBusy());
}

TEST_F(AutomationTest, AQuestionTakesTheAnswerThatChangesNothingAndFailsTheMember) {
    ASSERT_TRUE(Config().OpenFile(sample_));
    // A comparison file that does not build asks whether to go on.
    const std::string broken = (dir_ / "broken.zcf").string();
    test_support::WriteText(broken, "this is no configuration\n");
    const std::string fault = FaultOf([&] { Config().Compare(broken); });
    EXPECT_FALSE(fault.empty());
    EXPECT_TRUE(Questions().empty());
    EXPECT_TRUE(Messages().empty());
}

// A model that does not validate for a full configuration is not
// configured: the members answer false with the validation's errors, and
// nobody is asked anything.
TEST_F(AutomationTest, ConfigureValidatesTheModelFirst) {
    // 513 characters are one more than the limit of 512, and 100,000 are far beyond it; both give
    // the same message. The duplicate address is a fault of the model itself, so it is also tried
    // through a saved file.
    const std::string tooLong = "The current Dynamic Discovery config string is too long!";
    const struct {
        const char* what;
        std::function<void()> spoil;
        std::string error;
        bool kept;  // a save and reopen keeps what spoils the model
    } cases[] = {
        {"a discovery string of 513 characters",
         [&] { Doc().GetModel().SetDDConfigString(std::string(513, 'x')); }, tooLong, false},
        {"a discovery string of 100,000 characters",
         [&] { Doc().GetModel().SetDDConfigString(std::string(100000, 'x')); }, tooLong, false},
        {"two enclosures at one address",
         [&] {
             auto* second = dynamic_cast<BindTarget*>(Doc().FindNodeByName("RTR-B"));
             // A fatal assertion inside the lambda ends only the lambda and not the test. It still
             // keeps the null pointer from being used in the next line.
             ASSERT_NE(second, nullptr);
             second->SetQvNetID(0x1001);
         },
         "Duplicate QvNetID found: 0x001001", true},
    };
    const std::string spoilt = (dir_ / "spoilt.zcf").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool fromFile : {false, true}) {
            // Only the duplicate address survives a save and a reopen, so the table gives four
            // runs: one for each of the two strings and two for the addresses.
            if (fromFile && !c.kept) continue;
            // Opening the sample again replaces the model that the previous round spoiled, so each
            // round has exactly one thing wrong.
            ASSERT_TRUE(Config().OpenFile(sample_));
            c.spoil();
            if (fromFile) {
                ASSERT_TRUE(Config().SaveModel(spoilt));
            }
            log_->lines.clear();
            // Starts as true, so a member that threw before answering would fail the check for
            // false below.
            bool answer = true;
            const std::string fault = FaultOf([&] {
                answer = fromFile ? Config().Configure(spoilt) : Config().ConfigureSystem();
            });
            // A model that does not validate is an ordinary answer of false with errors, not a
            // fault. The empty log then shows that validation came before any configuring.
            EXPECT_EQ(fault, "") << fromFile;
            EXPECT_FALSE(answer) << fromFile;
            EXPECT_TRUE(log_->Lines().empty()) << fromFile;
            const std::vector<std::string> texts = ErrorTexts(Errors());
            EXPECT_TRUE(std::any_of(
                texts.begin(), texts.end(),
                [&](const std::string& t) { return t.find(c.error) != std::string::npos; }))
                << fromFile << ": " << Errors().Summary();
        }
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Questions().empty());
    EXPECT_TRUE(ports_.dialogs.ddStringsShown.empty());
}

TEST_F(AutomationTest, SetMonitorDestinationRefusesAVMBelowOneAndANegativeOutput) {
    ASSERT_TRUE(Config().OpenFile(sample_));
    AutoBindable& bindable = automation_->GetAutoBindable();
    auto* monitor = dynamic_cast<ZoMonitor*>(Doc().FindNodeByName("PNL-CR1"));
    ASSERT_NE(monitor, nullptr);
    // Gives the panel a valid destination first, so a refused call has something to leave
    // unchanged.
    ASSERT_TRUE(bindable.SetMonitorDestination("PNL-CR1", 2, 1));
    const struct {
        std::int16_t output;
        std::int16_t vm;
        // A VM below one is enough for a refusal whatever the output is, as in 3/0 and 3/-1, and a
        // negative output is refused although its VM is valid. The accepted pair comes last, so
        // the refusals all meet the same starting state.
        bool accepted;
    } cases[] = {
        {3, 0, false}, {3, -1, false}, {-1, 1, false}, {0, 0, false}, {3, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.output) + "/" + std::to_string(c.vm));
        const std::int32_t vmBefore = monitor->GetTargetVM();
        listener_.hints.clear();
        EXPECT_EQ(bindable.SetMonitorDestination("PNL-CR1", c.output, c.vm), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(monitor->GetTargetVM(), vmBefore);
        }
        // The views hear of the panel either way.
        EXPECT_EQ(listener_.hints.size(), 1u);
    }
}

TEST_F(AutomationTest, AnEmptyDiscoveryStringPutsBackTheModelsDefault) {
    ASSERT_TRUE(Config().OpenFile(sample_));
    const std::string fallback = Doc().GetModel().MakeDefaultDDConfigString();
    ASSERT_FALSE(fallback.empty());
    // The setter takes 600 characters although validation allows 512: the length is judged when
    // configuring, not when the string is set. The default has to come back from either starting
    // value.
    for (const std::string& before : {std::string("1,2"), std::string(600, 'x')}) {
        SCOPED_TRACE(before.substr(0, 8));
        Config().SetDDDPConfigString(before);
        ASSERT_EQ(Config().GetDDDPConfigString(), before);
        Config().SetDDDPConfigString("");
        EXPECT_EQ(Config().GetDDDPConfigString(), fallback);
    }
}

// The failed open leaves an error, and the next OpenFile begins by dropping it. A client that
// wants the errors of one member has to read them before it calls the next.
TEST_F(AutomationTest, EveryClearingMemberReportsOnlyItsOwnErrors) {
    EXPECT_FALSE(Config().OpenFile((dir_ / "missing.zcf").string()));
    ASSERT_FALSE(Errors().IsEmpty());
    EXPECT_TRUE(Config().OpenFile(sample_));
    EXPECT_TRUE(Errors().IsEmpty()) << Errors().Summary();
}

}  // namespace
}  // namespace qv
