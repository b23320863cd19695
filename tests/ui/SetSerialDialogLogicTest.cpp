// The serial port settings dialog's logic over enclosure copies, and its
// download walk against fake device steps and a fake PC link.

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/Enclosure.h"
#include "model/SerialPort.h"
#include "ui/CaptionedPrompt.h"
#include "ui/dialogs/logic/SetSerialDialogLogic.h"
#include "ui/dialogs/logic/SetSerialDialogTexts.h"

namespace qv::ui {
namespace {

namespace T = ui_text;
using test_support::CaptionedPrompt;

// Runs the serial port dialog's logic over enclosures built in memory, with scripted devices and a
// scripted PC link in place of real ones. Edits go into copies held by the logic; the enclosures
// change only through UpdateModel, OnOk or OnDownload. A download first writes the copies back,
// then walks the ports of each enclosure: check the device, configure the port, check again. Tests
// read the step log, the reports and the prompts to see which way the walk went. Ports count from
// 1, list entries from 0.
struct PortSpec {
    // Differs from the first entry of the baud list, 2400, so choosing entry 0 is a real change.
    ZoCoreSerialBaud baud = ZoCoreSerialBaud_9600;
    ZoCoreSerialMode mode = ZoCoreSerialMode_Character232;
    // A USB port shows its rate but has its baud list disabled.
    bool usb = false;
    // The value for no class; the list shows it as entry 0, "None".
    std::uint16_t controlClass = kNoControlClass;
    bool echo = true;
    bool status = true;
};

// An enclosure with the ports given and the model's lists of offers (the
// modes never offered listed last, as the models do).
class FakeEnclosure : public Enclosure {
public:
    FakeEnclosure(const std::string& name, std::uint32_t qvNetId, const std::vector<PortSpec>& ports)
        : Enclosure(EnclosureRecord{name, "fake", 0, ZoCoreRootNode_Torvane128, qvNetId}) {
        (void)RemoveSerialPort(1);
        // Port 1 of the base class has just been removed, so the given ports can be numbered from
        // 1 in the order of the list.
        std::int32_t n = 0;
        for (const PortSpec& p : ports) {
            AddSerialPort(std::make_unique<SerialPort>(++n, p.baud, ZoCoreSerialFlow_None, p.mode,
                                                       p.controlClass, p.echo, p.status, p.usb));
        }
        RebuildConnectorLists();
    }
    // failClone is not taken over: a copy starts with false whatever the source holds.
    FakeEnclosure(const FakeEnclosure& other, bool deep) : Enclosure(other, deep) {}
    std::unique_ptr<ConfigNode> Clone() const override {
        // Makes copying fail the way an invalid enclosure would, by an exception the dialog logic
        // has to catch.
        if (failClone) throw QvError("Enclosure X is not valid", ErrorRating_Error);
        return CloneModel(*this, 0);
    }
    void GetSupportedSerialModes(std::vector<ZoCoreSerialMode>& modes,
                                 std::int32_t /*port*/) const override {
        // The order counts: the dialog lists the offered modes in this order, so mode entry 0 is
        // RS-232-Block.
        modes = {ZoCoreSerialMode_Block232,       ZoCoreSerialMode_Block422,
                 ZoCoreSerialMode_Character422,   ZoCoreSerialMode_Character232,
                 ZoCoreSerialMode_Character232Stat, ZoCoreSerialMode_Dynair,
                 ZoCoreSerialMode_DynairNoParity, ZoCoreSerialMode_DynairOddParity};
    }
    void GetSupportedFlowControls(std::vector<ZoCoreSerialFlow>& flows,
                                  std::int32_t /*port*/) const override {
        flows = {ZoCoreSerialFlow_None, ZoCoreSerialFlow_Hardware, ZoCoreSerialFlow_Software};
    }
    bool failClone = false;
};

// Each port gets the PortSpec defaults. The caller keeps ownership; the logic is handed plain
// pointers, so the result must outlive it.
std::unique_ptr<FakeEnclosure> Frame(const std::string& name, std::uint32_t id, int ports = 2) {
    return std::make_unique<FakeEnclosure>(name, id, std::vector<PortSpec>(ports));
}

// --- Building and editing ---------------------------------------------------------------------

TEST(SetSerialDialogLogic, TheInitialPortIsKeptOnlyWithinTheFirstEnclosuresPorts) {
    struct Case {
        std::int32_t initial;
        std::int32_t shown;
    };
    // With two ports, 3 and 0 are out of range and fall back to port 1, while 2 is kept. The
    // selected entry is the port number less one.
    for (const Case& c : {Case{3, 1}, Case{2, 2}, Case{0, 1}, Case{1, 1}}) {
        SCOPED_TRACE(c.initial);
        auto frame = Frame("A", 0x10);
        CaptionedPrompt prompt;
        SetSerialDialogLogic logic({frame.get()}, c.initial, prompt);
        logic.OnInitDialog();
        EXPECT_EQ(logic.PortNumber(), c.shown);
        EXPECT_EQ(logic.State().Find(SetSerialDialogLogic::kPort)->selection, c.shown - 1);
        EXPECT_EQ(logic.State().Find(SetSerialDialogLogic::kPort)->rows.size(), 2u);
        EXPECT_TRUE(prompt.messages.empty());
    }
}

TEST(SetSerialDialogLogic, FixedListsAndControlClassEntries) {
    auto frame = Frame("A", 0x10);
    CaptionedPrompt prompt;
    SetSerialDialogLogic logic({frame.get()}, 0, prompt);
    logic.OnInitDialog();
    const DialogState& s = logic.State();
    for (auto [id, text] : {std::pair{SetSerialDialogLogic::kDataBits, "8"}, {SetSerialDialogLogic::kParity, "None"}, {SetSerialDialogLogic::kStopBits, "1"}}) {
        EXPECT_EQ(s.Find(id)->rows, std::vector<std::string>{text});
        EXPECT_EQ(s.Find(id)->selection, 0);
        EXPECT_FALSE(s.Find(id)->enabled);
    }
    const ControlState& classes = *s.Find(SetSerialDialogLogic::kControlClass);
    // "None" plus the classes 1 to 24 make 25 entries, so from entry 1 on the entry equals the
    // class.
    ASSERT_EQ(classes.rows.size(), 25u);
    EXPECT_EQ(classes.rows.front(), "None");
    EXPECT_EQ(classes.rows.back(), "24");
    // Modes 3, 4 and 5 are never offered.
    EXPECT_EQ(s.Find(SetSerialDialogLogic::kMode)->rows,
              (std::vector<std::string>{"RS-232-Block", "RS-422-Block", "RS-422-Character",
                                        "RS-232-Character", "RS-232-Character (Stat)"}));
    EXPECT_EQ(s.Find(SetSerialDialogLogic::kEnclosure)->rows, std::vector<std::string>{"A"});
}

TEST(SetSerialDialogLogic, AUsbPortShowsItsRateWithTheBaudListDisabled) {
    // Port 1 is an ordinary port and port 2 a USB port, so one dialog shows both states of the
    // baud list.
    FakeEnclosure frame("A", 0x10,
                        {PortSpec{}, PortSpec{ZoCoreSerialBaud_57600, ZoCoreSerialMode_Block232,
                                              true}});
    CaptionedPrompt prompt;
    SetSerialDialogLogic logic({&frame}, 2, prompt);
    logic.OnInitDialog();
    const ControlState& baud = *logic.State().Find(SetSerialDialogLogic::kBaud);
    // A fatal check, since the selection is used as an index next and -1 would mean nothing is
    // selected.
    ASSERT_GE(baud.selection, 0);
    EXPECT_EQ(baud.rows[baud.selection], "57600");
    EXPECT_FALSE(baud.enabled);
    // Entry 0 is port 1. Leaving the USB port must enable the baud list again.
    logic.OnPortChanged(0);
    EXPECT_TRUE(logic.State().Find(SetSerialDialogLogic::kBaud)->enabled);
    EXPECT_EQ(logic.State().Find(SetSerialDialogLogic::kPort)->rows[1], frame.GetSerialPort(2)->GetName());
}

TEST(SetSerialDialogLogic, EachModeSetsOrClearsEchoAndStatus) {
    struct Case {
        const char* text;
        bool character;
    };
    const std::vector<Case> cases{{"RS-232-Block", false},
                                  {"RS-422-Block", false},
                                  {"RS-422-Character", true},
                                  {"RS-232-Character", true},
                                  {"RS-232-Character (Stat)", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Start from the opposite flags so that both directions are seen.
        PortSpec spec;
        spec.mode = c.character ? ZoCoreSerialMode_Block422 : ZoCoreSerialMode_Character232;
        spec.echo = spec.status = !c.character;
        FakeEnclosure frame("A", 0x10, {spec});
        CaptionedPrompt prompt;
        SetSerialDialogLogic logic({&frame}, 0, prompt);
        logic.OnInitDialog();
        const auto& rows = logic.State().Find(SetSerialDialogLogic::kMode)->rows;
        // The entry is looked up by its text, so the test does not depend on its position. A text
        // not in the list would give the row count, one past the last entry.
        const int entry = static_cast<int>(std::find(rows.begin(), rows.end(), c.text) - rows.begin());
        logic.OnModeChanged(entry);
        const DialogState& s = logic.State();
        EXPECT_EQ(s.Find(SetSerialDialogLogic::kMode)->selection, entry);
        for (int id : {SetSerialDialogLogic::kEcho, SetSerialDialogLogic::kStatus}) {
            EXPECT_EQ(s.Find(id)->checked, c.character) << id;
            // The boxes follow the mode twice over: a character mode checks and enables them, a
            // block mode clears and disables them.
            EXPECT_EQ(s.Find(id)->enabled, c.character) << id;
        }
        // Copy takes the enclosure's entry, the port getters below it a port number from 1.
        const Enclosure& copy = logic.Copy(0);
        EXPECT_EQ(copy.GetSerialPortEcho(1), c.character);
        EXPECT_EQ(copy.GetSerialPortStatus(1), c.character);
        EXPECT_EQ(ZoCoreSerialModeToText(copy.GetSerialPortMode(1)) == c.text ||
                      (c.character && copy.GetSerialPortMode(1) == ZoCoreSerialMode_Character232),
                  true);
        // The model's enclosure is untouched until the copies are written back.
        EXPECT_EQ(frame.GetSerialPortMode(1), spec.mode);
    }
}

TEST(SetSerialDialogLogic, APortInAModeNotOfferedShowsNoModeAndTakesNoFlags) {
    // The enclosure supports these three modes, but the dialog leaves them out of its list, so a
    // port already using one has no entry to select.
    for (ZoCoreSerialMode mode : {ZoCoreSerialMode_Dynair, ZoCoreSerialMode_DynairNoParity,
                                  ZoCoreSerialMode_DynairOddParity}) {
        SCOPED_TRACE(mode);
        PortSpec spec;
        spec.mode = mode;
        FakeEnclosure frame("A", 0x10, {spec});
        CaptionedPrompt prompt;
        SetSerialDialogLogic logic({&frame}, 0, prompt);
        logic.OnInitDialog();
        EXPECT_EQ(logic.State().Find(SetSerialDialogLogic::kMode)->selection, -1);
        // The port's echo and status flags are both set here by default; the boxes are disabled
        // because of the mode alone.
        EXPECT_FALSE(logic.State().Find(SetSerialDialogLogic::kEcho)->enabled);
        EXPECT_FALSE(logic.State().Find(SetSerialDialogLogic::kStatus)->enabled);
    }
}

TEST(SetSerialDialogLogic, ControlClassEntriesAndValues) {
    struct Case {
        std::uint16_t stored;
        int entryShown;
        int entryChosen;
        std::uint16_t written;
    };
    // Entry 0 and kNoControlClass stand for each other; other entries are the class itself. The
    // first case goes from none to 24, the second from 24 to none, and the third from 7 to 1.
    for (const Case& c : {Case{kNoControlClass, 0, 24, 24}, Case{24, 24, 0, kNoControlClass},
                          Case{7, 7, 1, 1}}) {
        SCOPED_TRACE(c.stored);
        PortSpec spec;
        spec.controlClass = c.stored;
        FakeEnclosure frame("A", 0x10, {spec});
        CaptionedPrompt prompt;
        SetSerialDialogLogic logic({&frame}, 0, prompt);
        logic.OnInitDialog();
        EXPECT_EQ(logic.State().Find(SetSerialDialogLogic::kControlClass)->selection, c.entryShown);
        logic.OnControlClassChanged(c.entryChosen);
        EXPECT_EQ(logic.Copy(0).GetSerialPortControlClass(1), c.written);
    }
}

TEST(SetSerialDialogLogic, EditsThenCancelLeaveTheModelEqualToBefore) {
    auto a = Frame("A", 0x10);
    // One port against two in A, so the shorter port list shows that the dialog has switched
    // enclosures.
    auto b = Frame("B", 0x11, 1);
    // These clones are the measure for the comparison at the end; they must be taken before the
    // dialog exists.
    auto aBefore = a->Clone();
    auto bBefore = b->Clone();
    {
        CaptionedPrompt prompt;
        SetSerialDialogLogic logic({a.get(), b.get()}, 0, prompt);
        logic.OnInitDialog();
        logic.OnBaudChanged(0);
        logic.OnModeChanged(0);
        logic.OnFlowChanged(2);
        logic.OnControlClassChanged(5);
        // Moves to port 2 before echo is cleared: port 1 has just been put into a block mode,
        // which has its echo box disabled.
        logic.OnPortChanged(1);
        logic.OnEchoClicked(false);
        logic.OnEnclosureChanged(1);
        EXPECT_EQ(logic.State().Find(SetSerialDialogLogic::kPort)->rows.size(), 1u);
        logic.OnStatusClicked(false);
        // B is on display by now, so A's copy must have kept its edits through the switch.
        EXPECT_FALSE(logic.Copy(0).IsEqual(*a));
        EXPECT_FALSE(logic.Copy(1).IsEqual(*b));
    }  // Cancel: the dialog goes with its copies.
    // Clone returns the base node type, hence the cast before comparing.
    EXPECT_TRUE(a->IsEqual(static_cast<const Enclosure&>(*aBefore)));
    EXPECT_TRUE(b->IsEqual(static_cast<const Enclosure&>(*bBefore)));
}

TEST(SetSerialDialogLogic, ACopyThatCannotBeMadeIsWarnedAboutAndEndsTheCopying) {
    auto a = Frame("A", 0x10);
    auto b = Frame("B", 0x11);
    auto c = Frame("C", 0x12);
    // The failing enclosure stands in the middle, to show what happens both before and after it.
    b->failClone = true;
    CaptionedPrompt prompt;
    SetSerialDialogLogic logic({a.get(), b.get(), c.get()}, 0, prompt);
    // The copies are made in the constructor, so the warning is there before OnInitDialog runs.
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text,
              std::string("error: Enclosure X is not valid") + "\nOne of the enclosures failed to assert valid");
    EXPECT_EQ(prompt.messages[0].icon, PromptIcon::Warning);
    logic.OnInitDialog();
    // A was copied before the failure and stays usable. C could have been copied but is not tried,
    // since the first failure ends the copying.
    EXPECT_EQ(logic.State().Find(SetSerialDialogLogic::kEnclosure)->rows, std::vector<std::string>{"A"});
}

TEST(SetSerialDialogLogic, NoEnclosuresIsWarnedAndLeavesTheDialogEmpty) {
    CaptionedPrompt prompt;
    SetSerialDialogLogic logic({}, 0, prompt);
    logic.OnInitDialog();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0], (CaptionedPrompt::Shown{"Error launching dialog:  No enclosures specified",
                                                          PromptIcon::Warning,
                                                          "Set Serial Dialog Error"}));
    EXPECT_TRUE(logic.State().Find(SetSerialDialogLogic::kEnclosure)->rows.empty());
    // Handlers on an empty dialog change nothing and do not fail.
    logic.OnModeChanged(0);
    logic.OnPortChanged(0);
}

TEST(SetSerialDialogLogic, UpdateModelSkipsACopyWhoseNodeWasRenamedOrReaddressed) {
    auto a = Frame("A", 0x10);
    auto b = Frame("B", 0x11);
    auto c = Frame("C", 0x12);
    CaptionedPrompt prompt;
    SetSerialDialogLogic logic({a.get(), b.get(), c.get()}, 0, prompt);
    logic.OnInitDialog();
    // All three copies get the same edit, so a node still at 9600 afterwards was skipped and not
    // merely unedited.
    for (int entry = 0; entry < 3; ++entry) {
        logic.OnEnclosureChanged(entry);
        logic.OnBaudChanged(0);  // 2400
    }
    // Changed after the copies were made. A copy finds its way back by name and net ID together; B
    // no longer matches by name, C no longer by ID.
    b->SetName("B2");
    c->SetQvNetID(0x99);
    ExceptionAccumulator errors;
    logic.UpdateModel(errors, nullptr);
    EXPECT_EQ(a->GetSerialPortBaud(1), ZoCoreSerialBaud_2400);
    EXPECT_EQ(b->GetSerialPortBaud(1), ZoCoreSerialBaud_9600);
    EXPECT_EQ(c->GetSerialPortBaud(1), ZoCoreSerialBaud_9600);
    // Skipping a copy is silent: a caller cannot tell from the errors that a node was left out.
    EXPECT_EQ(errors.Count(), 0);
}

// --- OK and the download walk -----------------------------------------------------------------

// Device steps over scripted answers: per enclosure name, the answers of
// successive responding checks (none left: the last one again) and the
// ports whose configuration fails. Every step is logged.
class FakeDevices : public ISerialDownloadDevices {
public:
    // Takes plain values from the enclosure. Rates are stored from index 0, so the rate of port n
    // is bauds[n - 1].
    SerialDownloadFacts ReadFacts(const Enclosure& e) override {
        SerialDownloadFacts facts{e.GetName(), e.GetQvNetID(), e.GetSerialPortCount(), {}};
        for (int n = 1; n <= facts.portCount; ++n) {
            facts.bauds.push_back(static_cast<std::uint32_t>(e.GetSerialPortBaud(n)));
        }
        return facts;
    }
    bool CheckResponding(ExceptionAccumulator& errors, const Enclosure& e) override {
        // Looking up a name without a script creates an empty one, which answers yes each time.
        std::deque<bool>& script = answers[e.GetName()];
        const bool answer = script.empty() ? true : script.front();
        // The last answer is never removed and so repeats: {true, false} answers yes once and no
        // from then on, {false} no each time.
        if (script.size() > 1) script.pop_front();
        log.push_back("check " + e.GetName() + (answer ? " yes" : " no"));
        // A silent device leaves an error behind as well as returning false; tests look for this
        // text in the reports.
        if (!answer) errors.Add(QvError(("silent " + e.GetName()).c_str(), ErrorRating_Error));
        return answer;
    }
    bool ConfigurePort(ExceptionAccumulator&, const std::string& name, std::int32_t port) override {
        log.push_back("configure " + name + " " + std::to_string(port));
        // Failing ports are keyed as "A 1". No error is added here, so the "Unable to configure"
        // text seen in the reports is made by the dialog logic.
        return failing.count(name + " " + std::to_string(port)) == 0;
    }
    std::map<std::string, std::deque<bool>> answers;
    std::set<std::string> failing;
    std::vector<std::string> log;
};

// Stands for the PC's own connection. Retune only records the rate, so whether a device answers
// afterwards is decided by its script and not by the rate chosen.
class FakeLink : public ISerialDownloadLink {
public:
    bool IsSerial() override { return serial; }
    void Retune(std::uint32_t rate) override { retuned.push_back(rate); }
    bool serial = true;
    std::vector<std::uint32_t> retuned;
};

// Sets up A with two ports and B with one, and one edit waiting in A's copy. The services hold
// plain pointers to members and lambdas that capture this, so they are valid only while the
// fixture lives.
class SerialDownloadTest : public ::testing::Test {
protected:
    SerialDownloadTest() {
        a = Frame("A", 0x10, 2);
        b = Frame("B", 0x11, 1);
        logic = std::make_unique<SetSerialDialogLogic>(std::vector<Enclosure*>{a.get(), b.get()}, 0, prompt);
        logic->OnInitDialog();
        // Gives the write-back something visible, and the walk a new rate to offer for the PC
        // link.
        logic->OnBaudChanged(5);  // A port 1: 57600
        services.prompt = &prompt;
        services.errors = &errors;
        // Copies the texts out at once, because the logic may clear the accumulator after
        // reporting.
        services.reportErrors = [this] {
            std::vector<std::string> texts;
            for (const auto& e : errors.Errors()) texts.push_back(e->GetText());
            reports.push_back(texts);
        };
        // Runs the update directly and counts the calls. Some tests replace it to let the
        // write-back fail.
        services.modelOperation = [this](const std::function<void()>& update) {
            ++operations;
            update();
        };
        services.devices = &devices;
        services.link = &link;
    }
    std::vector<std::string> Texts() const { return prompt.Texts(); }

    std::unique_ptr<FakeEnclosure> a;
    std::unique_ptr<FakeEnclosure> b;
    CaptionedPrompt prompt;
    // Declared after the enclosures and the prompt it refers to, and therefore destroyed before
    // them.
    std::unique_ptr<SetSerialDialogLogic> logic;
    ExceptionAccumulator errors;
    FakeDevices devices;
    FakeLink link;
    SetSerialServices services;
    // One inner list per report, so the outer size tells how often errors were reported.
    std::vector<std::vector<std::string>> reports;
    int operations = 0;
};

TEST_F(SerialDownloadTest, OkWritesTheCopiesBackInOneOperationAndSaysSo) {
    // An old error must be dropped before the update, or OK would take it for a failed write-back
    // and report it.
    errors.Add(QvError("left over", ErrorRating_Error));
    EXPECT_EQ(logic->OnOk(services), SetSerialDialogLogic::Ending::Ok);
    EXPECT_EQ(operations, 1);
    EXPECT_EQ(a->GetSerialPortBaud(1), ZoCoreSerialBaud_57600);
    EXPECT_EQ(prompt.messages, (std::vector<CaptionedPrompt::Shown>{
                                   {"Model has been updated.  ", PromptIcon::Information,
                                    "Serial Port Configuration Help Tip"}}));
    EXPECT_TRUE(reports.empty());
    // OK changes the model only; no device is checked or configured.
    EXPECT_TRUE(devices.log.empty());
}

TEST_F(SerialDownloadTest, OkAfterAFailedWriteBackReportsAndStillEndsWithOk) {
    // The update runs first and the error follows, so the copies are already in the model although
    // the operation counts as failed.
    services.modelOperation = [this](const std::function<void()>& update) {
        update();
        errors.Add(QvError("name refused", ErrorRating_Error));
    };
    EXPECT_EQ(logic->OnOk(services), SetSerialDialogLogic::Ending::Ok);
    EXPECT_EQ(reports, (std::vector<std::vector<std::string>>{{"error: name refused"}}));
    EXPECT_EQ(Texts(), std::vector<std::string>{"There were errors updating the model."});
}

TEST_F(SerialDownloadTest, DownloadAfterAFailedWriteBackIsRefusedAndTheDialogStaysOpen) {
    services.modelOperation = [this](const std::function<void()>& update) {
        update();
        errors.Add(QvError("name refused", ErrorRating_Error));
    };
    // The same failure that lets OK close the dialog keeps it open here, as a download must not
    // start from a model that was not updated properly.
    EXPECT_EQ(logic->OnDownload(services), SetSerialDialogLogic::Ending::StaysOpen);
    EXPECT_TRUE(devices.log.empty());
    EXPECT_EQ(prompt.messages,
              (std::vector<CaptionedPrompt::Shown>{
                  {"Errors occured while updating the model.  Unable to download changes to network.  ",
                   PromptIcon::Warning, "Serial Port configuration error.  "}}));
    EXPECT_EQ(reports.size(), 1u);
}

// The model and the document's modified flag agree however the dialog ends.
TEST_F(SerialDownloadTest, CancelAfterTheModelWasWrittenEndsAsAChange) {
    EXPECT_EQ(logic->CancelResult(), SerialPortDialogResult::Cancel) << "nothing written yet";
    services.modelOperation = [this](const std::function<void()>& update) {
        update();
        errors.Add(QvError("name refused", ErrorRating_Error));
    };
    ASSERT_EQ(logic->OnDownload(services), SetSerialDialogLogic::Ending::StaysOpen);
    ASSERT_EQ(a->GetSerialPortBaud(1), ZoCoreSerialBaud_57600) << "the model holds the copy";
    // The dialog stayed open after writing to the model, so even Cancel has to tell the caller
    // that something changed.
    EXPECT_EQ(logic->CancelResult(), SerialPortDialogResult::Changed);
}

TEST_F(SerialDownloadTest, EveryDeviceAnsweringConfiguresEveryPortInOrder) {
    EXPECT_EQ(logic->OnDownload(services), SetSerialDialogLogic::Ending::Ok);
    // Three ports with three steps each. The second check finds out whether the device can still
    // be reached after its port was changed.
    EXPECT_EQ(devices.log, (std::vector<std::string>{
                               "check A yes", "configure A 1", "check A yes",  //
                               "check A yes", "configure A 2", "check A yes",  //
                               "check B yes", "configure B 1", "check B yes"}));
    EXPECT_EQ(prompt.messages,
              (std::vector<CaptionedPrompt::Shown>{
                  {"Model has been updated.  Configuration has been downloaded successfully.  ",
                   PromptIcon::Information, "Serial Port Configuration Help Tip"}}));
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(link.retuned.empty());
}

TEST_F(SerialDownloadTest, ASilentDeviceIsReportedAtTheEndWhileTheOthersAreConfigured) {
    // A single false repeats, so A stays silent for the whole download.
    devices.answers["A"] = {false};
    devices.failing = {"B 1"};
    EXPECT_EQ(logic->OnDownload(services), SetSerialDialogLogic::Ending::Ok);
    // One failed check skips both ports of A. B's port fails to configure, and no second check
    // follows a failed configuration.
    EXPECT_EQ(devices.log, (std::vector<std::string>{"check A no", "check B yes", "configure B 1"}));
    ASSERT_EQ(reports.size(), 1u);
    // Both failures arrive in one report, in the order they happened. The address is written with
    // six hex digits, so 0x11 reads 0x000011.
    EXPECT_EQ(reports[0], (std::vector<std::string>{
                              "error: silent A",
                              "error: Unable to configure serial port 1 on\nenclosure B at address 0x000011"}));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Model has been updated.  Unable to download changes "
                                                "to network.  "});
    // A was silent before any of its ports was configured, so this is not taken for a link lost
    // through the download and no question is asked.
    EXPECT_TRUE(prompt.questions.empty());
}

TEST_F(SerialDownloadTest, LostSerialLinkRetunedToTheNewRateGoesOn) {
    // A is silent after its first port; it answers again at the new rate.
    devices.answers["A"] = {true, false, true};
    prompt.answers = {PromptAnswer::Yes};
    EXPECT_EQ(logic->OnDownload(services), SetSerialDialogLogic::Ending::Ok);
    ASSERT_EQ(prompt.questions.size(), 1u);
    EXPECT_EQ(prompt.questions[0].text,
              "You just reconfigured the serial port you are talking to.\nWould you like to "
              "reconfigure the PC CommPort to match?");
    EXPECT_EQ(prompt.questions[0].caption, "Serial Port Configuration Help Tip");
    // The rate offered is the new one of the port just configured, A's port 1.
    EXPECT_EQ(link.retuned, std::vector<std::uint32_t>{57600});
    // A is checked twice after port 1: the silent check, then another after retuning. As that one
    // is answered, the walk goes on with port 2 instead of repeating port 1.
    EXPECT_EQ(devices.log, (std::vector<std::string>{
                               "check A yes", "configure A 1", "check A no", "check A yes",  //
                               "check A yes", "configure A 2", "check A yes",                //
                               "check B yes", "configure B 1", "check B yes"}));
    EXPECT_EQ(Texts().back(),
              "Model has been updated.  Configuration has been downloaded successfully.  ");
    // Nothing had failed before the link was lost: no report.
    EXPECT_TRUE(reports.empty());
}

TEST_F(SerialDownloadTest, LostSerialLinkStillSilentAfterRetuningStopsTheDownload) {
    // The false repeats, so the check after retuning fails as well.
    devices.answers["A"] = {true, false};
    prompt.answers = {PromptAnswer::Yes};
    // An ending of its own: the model has been written, but the walk broke off before its end.
    EXPECT_EQ(logic->OnDownload(services), SetSerialDialogLogic::Ending::DownloadStopped);
    EXPECT_EQ(link.retuned, std::vector<std::uint32_t>{57600});
    ASSERT_EQ(prompt.messages.size(), 1u);
    // rfind with position 0 matches only at the start, so this compares the beginning of the
    // message and leaves the rest open.
    EXPECT_EQ(prompt.messages[0].text.rfind("Cannot establish communications at new configuration.  ",
                                            0),
              0u);
    EXPECT_EQ(prompt.messages[0].caption, "Serial Port Configuration Help Tip");
    EXPECT_EQ(prompt.messages[0].icon, PromptIcon::None);
    // B is never reached.
    EXPECT_EQ(devices.log.back(), "check A no");
}

TEST_F(SerialDownloadTest, AnsweringNoReportsTheEarlierFailureBeforeClearing) {
    devices.failing = {"A 1"};
    // Port 1 fails to configure, so no check follows it. The answers are used up as: yes before
    // port 1, yes before port 2, no after port 2.
    devices.answers["A"] = {true, true, false};  // silent after port 2
    prompt.answers = {PromptAnswer::No};
    EXPECT_EQ(logic->OnDownload(services), SetSerialDialogLogic::Ending::DownloadStopped);
    ASSERT_EQ(reports.size(), 1u);
    // The first failure leads the report. It has to be reported before the errors are cleared, or
    // the user would never learn of it.
    EXPECT_EQ(reports[0].front(),
              "error: Unable to configure serial port 1 on\nenclosure A at address 0x000010");
    EXPECT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, "Warning!");
    EXPECT_EQ(prompt.messages[0].icon, PromptIcon::None);
    EXPECT_EQ(prompt.messages[0].text.rfind("Model has been updated.  However, further download\n", 0),
              0u);
    // Cleared only after the report, so nothing is left to be reported a second time.
    EXPECT_TRUE(errors.IsEmpty());
    // With No the PC link keeps its old rate, and the walk ends because the device cannot be
    // reached.
    EXPECT_TRUE(link.retuned.empty());
}

TEST_F(SerialDownloadTest, ASilentDeviceOnANetworkLinkIsNoLostSerialLink) {
    // The answers are those of the lost serial link; only the kind of link differs, and with it
    // the outcome.
    link.serial = false;
    devices.answers["A"] = {true, false};
    EXPECT_EQ(logic->OnDownload(services), SetSerialDialogLogic::Ending::Ok);
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_TRUE(link.retuned.empty());
    // A's second port is skipped; B is configured.
    EXPECT_EQ(devices.log, (std::vector<std::string>{"check A yes", "configure A 1", "check A no",
                                                     "check B yes", "configure B 1", "check B yes"}));
    // The silence stays an error and is reported at the end, unlike on a serial link that was
    // retuned with success.
    EXPECT_EQ(reports, (std::vector<std::vector<std::string>>{{"error: silent A"}}));
    EXPECT_EQ(Texts().back(), "Model has been updated.  Unable to download changes to network.  ");
}

}  // namespace
}  // namespace qv::ui
