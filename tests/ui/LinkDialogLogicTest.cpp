// The link dialogs' logic: the serial port dialog's test and baud detection
// over a fake link, the adapter, UDP and TCP/IP dialogs, the address text.

#include <gtest/gtest.h>

#include <set>

#include "app/ValidLinkKind.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "test_support/ScriptedPorts.h"
#include "ui/dialogs/logic/DialogState.h"
#include "ui/dialogs/logic/DialogTexts.h"
#include "ui/dialogs/logic/IPv4Text.h"
#include "ui/dialogs/logic/LinkDialogLogic.h"

namespace qv::ui {
namespace {

namespace T = ui_text;
using test_support::ScriptedPrompt;

// A device-information answer as a device sends it.
std::vector<std::uint8_t> LinkAnswer(std::uint8_t category, std::uint8_t letter,
                                 std::uint32_t productType = 0) {
    // Bytes not set below stay zero, so an answer differs only in category, letter and product
    // type.
    std::vector<std::uint8_t> record(42, 0);
    record[0] = category;
    record[1] = 1;
    record[2] = letter;
    // The product type goes in with its highest byte first: 14 becomes 0, 0, 0, 14 in bytes 3 to
    // 6.
    record[3] = static_cast<std::uint8_t>(productType >> 24);
    record[4] = static_cast<std::uint8_t>(productType >> 16);
    record[5] = static_cast<std::uint8_t>(productType >> 8);
    record[6] = static_cast<std::uint8_t>(productType);
    return record;
}

// A serial link whose device answers only at some rates, with the answer
// given; it records every install and every status line seen at each call.
class FakeTrial : public ISerialLinkTrial {
public:
    CommunicationSettings Current() override { return current; }
    bool Install(ExceptionAccumulator& errors, const CommunicationSettings& settings) override {
        // Recorded before the refusal, so refused settings are listed as well.
        installs.push_back(settings);
        if (refuse) {
            // A refusal is reported through the accumulator and the return value, not thrown, and
            // leaves the current link in place.
            errors.Add(QvError("refused", ErrorRating_Error));
            return false;
        }
        current = settings;
        return true;
    }
    bool Reinstate(ExceptionAccumulator&, const CommunicationSettings& settings) override {
        // Kept apart from installs, so a test can tell putting a link back from trying one. The
        // refuse switch has no effect here.
        reinstated.push_back(settings);
        current = settings;
        return true;
    }
    void BroadcastQuery(ExceptionAccumulator&, QvNetQueryHandler& handler) override {
        // Counted before the throw, so a broadcast that fails still counts as sent.
        ++broadcasts;
        if (throwOnBroadcast) throw QvError("Communication link is currently unavailable.",
                                            ErrorRating_Error);
        // The answer arrives inside the call, before it returns. At any other rate the call ends
        // quietly without an error, as if no device were there.
        if (answeringRates.count(current.GetBaudRate()) != 0) handler.Dispatch(0x100, answer);
    }

    // Starts as UDP, so the link type alone shows whether a serial trial is in place or the
    // opening link is back.
    CommunicationSettings current{CommLinkType_UDP, 3500};
    // Empty by default: nothing answers until a test names rates.
    std::set<std::uint32_t> answeringRates;
    std::vector<std::uint8_t> answer = LinkAnswer(1, 'A');
    bool refuse = false;
    bool throwOnBroadcast = false;
    std::vector<CommunicationSettings> installs;
    std::vector<CommunicationSettings> reinstated;
    int broadcasts = 0;
};

class SerialDialogTest : public ::testing::Test {
protected:
    // Opens the dialog on a zero-based port index and a stored rate. OnOk writes the choice back
    // into fields, where the tests read it.
    std::unique_ptr<PCComPortDialogLogic> Open(std::uint32_t portIndex, std::uint32_t rate) {
        fields.portIndex = portIndex;
        fields.baudRate = rate;
        auto logic = std::make_unique<PCComPortDialogLogic>(fields, true, trial, runner, prompt);
        // Set after construction, so opening the dialog adds nothing to statuses. The status line
        // is noted at each change notice, whichever control changed, and the raw pointer is enough
        // because the listener belongs to the logic it points to.
        logic->SetChangeListener(
            [this, raw = logic.get()] { statuses.push_back(Text(*raw, PCComPortDialogLogic::kStatus)); });
        return logic;
    }
    static std::string Text(const PCComPortDialogLogic& logic, int id) {
        return logic.State().Find(id)->text;
    }
    // The selected row, or -1 when no row is selected.
    static int Selection(const PCComPortDialogLogic& logic, int id) {
        return logic.State().Find(id)->selection;
    }

    // The dialog works on these members while each test keeps its logic in a local, so they
    // outlive it.
    SerialLinkFields fields;
    FakeTrial trial;
    ImmediateDeviceCallRunner runner;
    ScriptedPrompt prompt;
    std::vector<std::string> statuses;
};

TEST_F(SerialDialogTest, OpensWithThePortsTheRatesAndTheStoredChoice) {
    // 12 is not a rate in the list, yet the dialog opens on 115200; in the next test 14400, also
    // not in the list, selects nothing.
    auto logic = Open(0, 12);
    const ControlState& ports = *logic->State().Find(PCComPortDialogLogic::kPortCombo);
    ASSERT_EQ(ports.rows.size(), 512u);
    // Each port names the device it opens.
    EXPECT_EQ(ports.rows.front(), "COM1 (ttyS0)");
    // The index counts from 0, as the device name does, while the COM name counts from 1: row 9 is
    // COM10 on ttyS9.
    EXPECT_EQ(ports.rows[9], "COM10 (ttyS9)");
    EXPECT_EQ(ports.rows.back(), "COM512 (ttyS511)");
    EXPECT_EQ(ports.selection, 0);
    const ControlState& rates = *logic->State().Find(PCComPortDialogLogic::kBaudList);
    EXPECT_EQ(rates.rows, (std::vector<std::string>{"1200", "2400", "4800", "9600", "19200",
                                                    "38400", "57600", "115200", "230400",
                                                    "460800"}));
    EXPECT_EQ(rates.rows[static_cast<std::size_t>(rates.selection)], "115200");
    EXPECT_TRUE(logic->State().Find(PCComPortDialogLogic::kUseAtStartup)->visible);
    EXPECT_EQ(Text(*logic, PCComPortDialogLogic::kStatus), "");
    EXPECT_EQ(Text(*logic, PCComPortDialogLogic::kTest), "Test ");
}

TEST_F(SerialDialogTest, AStoredRateOffTheListSelectsNothingAndComesBackUnchanged) {
    auto logic = Open(3, 14400);
    // With no rate selected there is nothing to try, so the test button is disabled too.
    EXPECT_EQ(Selection(*logic, PCComPortDialogLogic::kBaudList), -1);
    EXPECT_FALSE(logic->State().Find(PCComPortDialogLogic::kTest)->enabled);
    // OK without a selected rate must keep the stored 14400, not replace it by a rate from the
    // list.
    logic->OnOk();
    EXPECT_EQ(fields.baudRate, 14400u);
    EXPECT_EQ(fields.portIndex, 3u);
    // Choosing a rate enables the test.
    logic->OnBaudChanged(4);
    // Row 4 is 19200, counting from 1200 at row 0.
    EXPECT_TRUE(logic->State().Find(PCComPortDialogLogic::kTest)->enabled);
    logic->OnOk();
    EXPECT_EQ(fields.baudRate, 19200u);
}

TEST_F(SerialDialogTest, TestReportsSuccessOrFailureWithPortAndRate) {
    trial.answeringRates = {9600};
    auto logic = Open(1, 9600);
    logic->OnTest();
    // Compares the whole list, so a test gives exactly one status before the trial and one after
    // it.
    EXPECT_EQ(statuses, (std::vector<std::string>{
                            "Testing for communication...",
                            "Success! Communication established on COM2 at baud rate 9600."}));
    ASSERT_EQ(trial.installs.size(), 1u);
    const CommunicationSettings& tried = trial.installs[0];
    EXPECT_EQ(tried.GetType(), CommLinkType_Serial);
    // Settings count ports from 1: index 1 becomes port 2, the same number as in COM2.
    EXPECT_EQ(tried.GetPort(), 2u);
    EXPECT_EQ(tried.GetBaudRate(), 9600u);
    EXPECT_FALSE(tried.GetUseOldFraming());

    statuses.clear();
    // Row 7 is 115200, a rate the fake device does not answer at.
    logic->OnBaudChanged(7);
    logic->OnTest();
    EXPECT_EQ(statuses.back(), "Communication failed on COM2 at baud rate 115200.");
    EXPECT_EQ(trial.installs.back().GetBaudRate(), 115200u);
}

// When Install returns false the broadcast is skipped, and the user sees the same text as for a
// device that does not answer.
TEST_F(SerialDialogTest, ARefusedTrialSendsNothingAndFails) {
    trial.refuse = true;
    auto logic = Open(0, 9600);
    logic->OnTest();
    EXPECT_EQ(trial.broadcasts, 0);
    EXPECT_EQ(statuses.back(), "Communication failed on COM1 at baud rate 9600.");
}

TEST_F(SerialDialogTest, DetectionTriesTheRatesInOrderAndStopsAtTheFirstAnswer) {
    // Two rates answer, so the test can tell the first answer from the last: the run ends at 38400
    // and never installs 57600.
    trial.answeringRates = {38400, 57600};
    auto logic = Open(0, 1200);
    logic->OnDetectBaud();
    EXPECT_EQ(statuses, (std::vector<std::string>{
                            "Trying to detect baud rate for the current COM.",
                            "Trying to detect serial activity on COM1 at baud rate 2400.",
                            "Trying to detect serial activity on COM1 at baud rate 4800.",
                            "Trying to detect serial activity on COM1 at baud rate 9600.",
                            "Trying to detect serial activity on COM1 at baud rate 19200.",
                            "Trying to detect serial activity on COM1 at baud rate 38400.",
                            "Success! Communication using COM1 detected at baud rate 38400."}));
    // One install for each rate from 2400 to 38400.
    EXPECT_EQ(trial.installs.size(), 5u);
    // Success moves the selection from 1200 to row 5, which is 38400, so OK stores the detected
    // rate.
    EXPECT_EQ(Selection(*logic, PCComPortDialogLogic::kBaudList), 5);
    EXPECT_TRUE(prompt.messages.empty());
    logic->OnOk();
    EXPECT_EQ(fields.baudRate, 38400u);
}

TEST_F(SerialDialogTest, DetectionNeverTriesTwelveHundredAndWarnsWhenNothingAnswers) {
    // The device answers at 1200 alone, the rate the dialog is opened with, so detection fails
    // although a test at that rate would succeed.
    trial.answeringRates = {1200};
    auto logic = Open(4, 1200);
    logic->OnDetectBaud();
    std::vector<std::uint32_t> tried;
    for (const auto& settings : trial.installs) tried.push_back(settings.GetBaudRate());
    // The last two rates of the list, 230400 and 460800, are left out as well.
    EXPECT_EQ(tried, (std::vector<std::uint32_t>{2400, 4800, 9600, 19200, 38400, 57600, 115200}));
    EXPECT_EQ(statuses.back(), "Failed to detect communications at any baud using COM5.");
    // One prompt after the whole run, not one for each rate.
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text,
              "Unable to establish serial port communication.\nCheck serial cable for possible "
              "loose connections.");
    EXPECT_EQ(prompt.messages[0].icon, PromptIcon::Warning);
}

TEST_F(SerialDialogTest, AnswersOfKindsTheDialogDoesNotServeDoNotCount) {
    // An answer does come in at the right rate for each of these letters, so the failure is due to
    // the kind of device and not to silence.
    for (const char letter : {'M', 'N', 'P', 'Q'}) {
        trial.answeringRates = {9600};
        trial.answer = LinkAnswer(1, static_cast<std::uint8_t>(letter));
        // The dialogs of this test share one status list, so it is emptied before each.
        statuses.clear();
        auto logic = Open(0, 9600);
        logic->OnTest();
        EXPECT_EQ(statuses.back(), "Communication failed on COM1 at baud rate 9600.") << letter;
    }
    // A record the dispatch cannot read reaches the unexpected-answer call.
    trial.answer = LinkAnswer(5, 'A');
    // A new dialog is opened for this case, so nothing carries over from the previous ones.
    statuses.clear();
    auto logic = Open(0, 9600);
    logic->OnTest();
    EXPECT_EQ(statuses.back(), "Communication failed on COM1 at baud rate 9600.");
    // Controllers, panels and power supplies count.
    for (const auto& answer : {LinkAnswer(2, 'H', 14), LinkAnswer(3, 'C'), LinkAnswer(4, 'Z')}) {
        trial.answer = answer;
        statuses.clear();
        auto counted = Open(0, 9600);
        counted->OnTest();
        EXPECT_EQ(statuses.back(), "Success! Communication established on COM1 at baud rate 9600.");
    }
}

TEST_F(SerialDialogTest, CancelAfterATestPutsTheOpeningLinkBack) {
    trial.answeringRates = {9600};
    // Copied before the test, since the trial overwrites current.
    const CommunicationSettings opening = trial.current;
    auto logic = Open(0, 9600);
    logic->OnTest();
    ASSERT_EQ(trial.current.GetType(), CommLinkType_Serial);
    // Ending without OK puts back the link that was current when the dialog opened, through
    // Reinstate rather than Install.
    logic->OnEndedWithoutOk();
    ASSERT_EQ(trial.reinstated.size(), 1u);
    EXPECT_EQ(trial.current, opening);
    // Without a trial nothing is touched.
    auto untouched = Open(0, 9600);
    // The count stays at the one entry from the first dialog: a dialog that tried nothing leaves
    // the link alone.
    untouched->OnEndedWithoutOk();
    EXPECT_EQ(trial.reinstated.size(), 1u);
}

TEST_F(SerialDialogTest, AScopeThatCannotOpenLeavesTheHandler) {
    trial.throwOnBroadcast = true;
    auto logic = Open(0, 9600);
    // The error from the broadcast leaves OnTest as an exception instead of becoming a failure
    // status.
    EXPECT_THROW(logic->OnTest(), QvError);
    // The trial was installed before the broadcast threw, so the dialog must still put the opening
    // link back: serial becomes UDP again.
    logic->OnEndedWithoutOk();
    EXPECT_EQ(trial.current.GetType(), CommLinkType_UDP);
}

TEST(EthernetDialog, ChoosesTheAdapterByIndexAndName) {
    // Index 1 has no name and indices 0 and 5 share one, so the three rows shown stand for indices
    // 0, 2 and 5.
    const std::map<int, std::string> adapters{{0, "eth0"}, {1, ""}, {2, "wlan0"}, {5, "eth0"}};
    // Note that chooseEntry is a row of the list while the two index fields are adapter indices:
    // row 1 is adapter 2.
    struct Case {
        std::int32_t stored;
        int chooseEntry;  // -1: leave the selection
        std::int32_t expectedIndex;
        std::string expectedName;
    };
    const Case cases[] = {
        {2, -1, 2, "wlan0"},  // the stored adapter
        {9, -1, 0, "eth0"},   // a stale index: the first adapter
        {2, 2, 0, "eth0"},    // a name listed twice: the lower index
        {1, -1, 0, "eth0"},   // an empty name is not listed
    };
    for (const Case& c : cases) {
        EthernetLinkFields fields;
        fields.adapterIndex = c.stored;
        fields.llcEnabled = false;
        EthernetSettingsLogic logic(fields, true, adapters);
        EXPECT_EQ(logic.State().Find(EthernetSettingsLogic::kAdapterList)->rows,
                  (std::vector<std::string>{"eth0", "wlan0", "eth0"}));
        EXPECT_FALSE(logic.State().Find(EthernetSettingsLogic::kLlc)->visible);
        // Row 2 is the eth0 of index 5, but OK looks the name up again and gives index 0.
        if (c.chooseEntry >= 0) logic.OnAdapterChanged(c.chooseEntry);
        logic.OnOk();
        EXPECT_EQ(fields.adapterIndex, c.expectedIndex) << c.stored;
        EXPECT_EQ(fields.adapterName, c.expectedName) << c.stored;
        // The hidden box leaves the field as it came in.
        EXPECT_FALSE(fields.llcEnabled);
    }
}

TEST(EthernetDialog, NoAdaptersGivesMinusOne) {
    EthernetLinkFields fields;
    fields.adapterIndex = 3;
    EthernetSettingsLogic logic(fields, true, {});
    EXPECT_TRUE(logic.NoAdapters());
    // The stored 3 does not survive: without adapters OK writes -1.
    logic.OnOk();
    EXPECT_EQ(fields.adapterIndex, -1);
}

TEST(IPv4Text, ParsesStrictlyAndShowsWithoutLeadingZeros) {
    struct Case {
        const char* text;
        const char* shown;  // "" : four empty fields
    };
    const Case cases[] = {
        {"10.0.0.1", "10.0.0.1"}, {"010.1.2.3", "10.1.2.3"}, {"255.255.255.255", "255.255.255.255"},
        {"300.1.1.1", ""},        {"10", ""},                {"", ""},
        {"1.2.3", ""},            {"a.b.c.d", ""},           {"1.2.3.4.5", ""},
        {"1..2.3", ""},           {" 1.2.3.4", ""},          {"1.2.3.4 ", ""},
        {"0009.1.1.1", ""},
    };
    for (const Case& c : cases) {
        // Text that does not parse gives four empty fields, so one comparison covers good and bad
        // input.
        const IPv4Fields fields = FieldsOf(ParseIPv4(c.text));
        // Leading zeros do not make a part octal: 010 is shown as 10. Three digits are the limit,
        // so 0009 is refused although its value would fit.
        const std::string shown =
            fields[0].empty() ? "" : fields[0] + "." + fields[1] + "." + fields[2] + "." + fields[3];
        EXPECT_EQ(shown, c.shown) << c.text;
    }
    // One empty part is enough to give no address.
    EXPECT_FALSE(PartsOf({"1", "2", "", "4"}));
    EXPECT_EQ(FormatIPv4(*PartsOf({"192", "168", "001", "20"})), "192.168.1.20");
}

TEST(UdpDialog, ShowsTheStoredAddressAndRefusesAnIncompleteOne) {
    UDPLinkFields fields;
    fields.address = "10.1.2.3";
    fields.port = 3500;
    UdpSettingsLogic logic(fields);
    EXPECT_EQ(logic.AddressFields(), (IPv4Fields{"10", "1", "2", "3"}));
    EXPECT_EQ(logic.State().Find(UdpSettingsLogic::kPort)->text, "3500");
    // OnOk returns the text of the refusal, or an empty string when it accepts. A refused call
    // leaves the stored address alone, as the next check shows.
    EXPECT_EQ(logic.OnOk("3501", {"10", "1", "", "3"}, true), "Please enter a complete IP address.");
    EXPECT_EQ(fields.address, "10.1.2.3");
    EXPECT_EQ(logic.OnOk("x", {"10", "1", "2", "3"}, true),
              "Please enter an integer between 0 and 65535.");
    // Fields are written once address and port are both good.
    EXPECT_EQ(logic.OnOk("3501", {"10", "1", "2", "4"}, true), "");
    EXPECT_EQ(fields.address, "10.1.2.4");
    EXPECT_EQ(fields.port, 3501u);
    EXPECT_TRUE(fields.useAtNextStartup);
}

TEST(TcpDialog, PortRangeCredentialsAndAddress) {
    TCPLinkFields fields;
    TcpSettingsLogic logic(fields);
    // Fields nobody has filled open with port 3500 and an empty address.
    EXPECT_EQ(logic.State().Find(TcpSettingsLogic::kPort)->text, "3500");
    EXPECT_EQ(logic.AddressFields(), IPv4Fields{});
    EXPECT_EQ(logic.State().Find(TcpSettingsLogic::kAccessPoint)->rows,
              std::vector<std::string>{"TAP"});
    EXPECT_TRUE(logic.State().Find(TcpSettingsLogic::kPassword)->masked);
    EXPECT_EQ(logic.State().Find(TcpSettingsLogic::kPassword)->maxLength, 24u);
    EXPECT_EQ(logic.State().Find(TcpSettingsLogic::kUseAtStartup)->text,
              "Use this comm-link at next startup");

    // Text that is no address leaves the four fields empty instead of showing parts of it.
    logic.SetAddress("not an address", 4000);
    EXPECT_EQ(logic.AddressFields(), IPv4Fields{});
    logic.SetAddress("192.168.0.7", 4000);
    EXPECT_EQ(logic.AddressFields(), (IPv4Fields{"192", "168", "0", "7"}));

    // Differs from the address shown in its last part, so the result proves that OnOk stores what
    // it is given and not what SetAddress showed.
    const IPv4Fields address{"192", "168", "0", "8"};
    EXPECT_EQ(logic.OnOk("65536", address, false, "u", "p"),
              "Please enter an integer between 0 and 65535.");
    EXPECT_EQ(logic.OnOk("-1", address, false, "u", "p"),
              "Please enter an integer between 0 and 65535.");
    // The highest port, an empty user name and a password one character too long are accepted
    // together; the password is cut to 24, the same limit the field shows.
    EXPECT_EQ(logic.OnOk("65535", address, true, "", std::string(25, 'p')), "");
    EXPECT_EQ(fields.port, 65535u);
    EXPECT_EQ(fields.address, "192.168.0.8");
    EXPECT_EQ(fields.credentials.GetType(), AuthenticationType_PlainText);
    EXPECT_EQ(fields.credentials.GetPassword(), std::string(24, 'p'));
    EXPECT_EQ(fields.credentials.GetUserName(), "");

    // Showing the password changes the mask of the field.
    logic.OnShowPassword(true);
    EXPECT_FALSE(logic.State().Find(TcpSettingsLogic::kPassword)->masked);
}

TEST(LinkKinds, ValidLinkKind) {
    // Entry kind + 1 belongs to kind, so the first is for -1. Kinds 1, 2, 4 and 6 come back
    // unchanged, the others become 0.
    const std::int32_t expected[] = {0, 0, 1, 2, 0, 4, 0, 6, 0, 0};
    for (std::int32_t kind = -1; kind <= 8; ++kind) {
        EXPECT_EQ(ValidLinkKind(kind), expected[kind + 1]) << kind;
    }
}

TEST(DialogKit, StandardRefusalsAndOrder) {
    // Blanks around a number are ignored, but a letter after it or an empty text is refused;
    // nothing is read as 0.
    EXPECT_EQ(*ReadInteger(" 12 ", 0, 20).value, 12);
    EXPECT_EQ(ReadInteger("12a", 0, 20).refusal, "Please enter an integer between 0 and 20.");
    EXPECT_EQ(ReadInteger("21", 0, 20).refusal, "Please enter an integer between 0 and 20.");
    EXPECT_FALSE(ReadInteger("", 0, 20));
    EXPECT_EQ(ReadText("abcd", 3).refusal, "Please enter no more than 3 characters.");
    EXPECT_EQ(*ReadText("abc", 3).value, "abc");
    // Case is ignored at first and breaks the tie between otherwise equal labels, the capital
    // coming first.
    EXPECT_TRUE(LabelLess("alpha", "Beta"));
    EXPECT_TRUE(LabelLess("Alpha", "alpha"));
    EXPECT_FALSE(LabelLess("alpha", "Alpha"));
    // A strict order may not put two labels before each other.
    EXPECT_FALSE(LabelLess("b", "B") && LabelLess("B", "b"));
}

TEST(DialogStateTest, TreeLabelsCountRunsOfDigitsByTheirValue) {
    // Each label comes before the next one. QvNet addresses (hexadecimal,
    // as the hardware tree shows them) count by their value as well.
    const std::vector<std::string> ordered = {
        "", "0", "0x", "0x001001", "0x00100f", "0x0010a0", "0x010000", "0x01000f", "0x0100a0",
        "0x0100a1", "0X0100A2", "0x0100b0", "0x0101a0", "0x0101a0-", "0x800014", "0xFFFFFF",
        "0x1000000", "0xg", "007", "7", "8", "10", "A", "alpha", "Beta", "RTR-A", "rtr-b",
        "VM-1", "VM-2", "VM-9", "VM-10", "VM-56", "VM-099", "VM-99", "VM-100", "VM-559",
        "VM-560", "VM-1999", "VM-2000", "VM-2000a", "VM-2000B", "VM-2001", "VMa",
        "x1y2", "x1y10", "x2y1", "x18446744073709551616", "x99999999999999999999"};
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        for (std::size_t j = 0; j < ordered.size(); ++j) {
            // Tries each pair both ways and each label against itself, which demands a strict
            // order over the whole list. Digits count by value, so VM-9 comes before VM-10, and at
            // equal value more leading zeros come first, as with 007 and 7. The last two labels
            // are past 64 bits: 18446744073709551616 is 2 to the 64th, so a plain 64-bit value
            // could not hold it.
            EXPECT_EQ(TreeLabelLess(ordered[i], ordered[j]), i < j)
                << '"' << ordered[i] << "\" against \"" << ordered[j] << '"';
        }
    }
    // Labels that differ only in case or in leading zeros keep one order.
    EXPECT_NE(TreeLabelLess("vm-2", "VM-2"), TreeLabelLess("VM-2", "vm-2"));
    // Passes when exactly one direction is true, so such labels never count as equal; which one
    // comes first is left open here.
    EXPECT_NE(TreeLabelLess("VM-02", "VM-2"), TreeLabelLess("VM-2", "VM-02"));
}

}  // namespace
}  // namespace qv::ui
