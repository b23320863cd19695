// The base device operations of an enclosure against a scripted device: what
// each sends, what it makes of the answers, its progress, and the edge cases
// of names, bindings, serial ports and boards.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "EnclosureOperationsTestSupport.h"
#include "devices/enclosures/EnclosureOperations.h"
#include "foundation/ERError.h"
#include "foundation/QvError.h"
#include "model/EightWMB.h"
#include "model/EnclosureError.h"
#include "model/PowerSupply.h"
#include "model/StatusPanel.h"
#include "model/Torvane.h"
#include "modelaccess/EnclosureModelsTestSupport.h"
#include "net/SessionStatus.h"

namespace qv {
namespace {

using Lines = std::vector<std::string>;

constexpr std::uint32_t kEnclosureFrame = 0x001005;
// Any status other than success counts as a refusal. The script hands out one queued status for
// each request, in order, and once the queue is used up the requests succeed again.
constexpr StatusWord kEnclosureRefused = 0x00010203u;
// Boards of the plain frame (4WTRa): 4 inputs, 4 outputs, the generic ones.
constexpr std::uint16_t kEnclosureIn = 0x0801;
// Counts as a non-generic board: when the device reports 0 for its slot, discovery leaves it in
// place and adds a warning.
constexpr std::uint16_t kInSdi = 0x0803;
constexpr std::uint16_t kEnclosureOut = 0x0802;
// The counterpart to kInSdi: a reported 0 over this board also leaves it in its slot, but without
// a warning.
constexpr std::uint16_t kGenericOut = 0xf001;

// The description "bay frame" is deliberately not empty, so that the binding discovery test can
// see it being emptied. The 16 is the number of IO slots, which is why the expected board lists
// below have 16 entries.
EnclosureRecord Plain(const std::string& name) {
    return {name, "bay frame", 16, ZoCoreRootNode_4WTRa, kEnclosureFrame};
}

class EnclosureOps : public test::EnclosureOperationsTest {
protected:
    // The frame's slots, ports and boards are registered nodes: it is made
    // after the node count is taken and goes before it is checked.
    void SetUp() override {
        EnclosureOperationsTest::SetUp();
        frame_ = std::make_unique<Enclosure>(Plain("BAY"));
    }
    void TearDown() override {
        frame_.reset();
        EnclosureOperationsTest::TearDown();
    }
    Enclosure& Frame() { return *frame_; }

private:
    // Held by pointer so that TearDown can destroy it early. A plain member would live until the
    // fixture's destructor, after the node count has been checked.
    std::unique_ptr<Enclosure> frame_;
};

// --- Names, bindings and clears -------------------------------------------------------

TEST_F(EnclosureOps, ConfigureSendsTheNameWithItsProgress) {
    EXPECT_TRUE(Frame().Configure(errors, progress));
    EXPECT_EQ(Log(), Lines{"SetName BAY"});
    EXPECT_EQ(progress.events, (Lines{"title BAY : Configuring Device Name", "clear", "range 3",
                                      "tick", "tick", "tick"}));
}

// Configure answers false when it has no name to send, yet it adds no error. ClearNames has to
// tell this from a refused write, because it goes on to succeed in the same situation.
TEST_F(EnclosureOps, AnEmptyNameSendsNothingWhileClearNamesStillClears) {
    // A local of the test body, so its nodes are gone again before TearDown compares the node
    // count.
    Enclosure unnamed(Plain(""));
    EXPECT_FALSE(unnamed.Configure(errors, progress));
    EXPECT_TRUE(Log().empty());
    // The same six events as for a named frame: the progress runs to its end although no request
    // goes out.
    EXPECT_EQ(progress.events.size(), 6u);
    // Nothing to write after the clear: that is no failure.
    EXPECT_TRUE(unnamed.ClearNames(errors, progress));
    EXPECT_EQ(Log(), Lines{"ClearNamespace"});
    EXPECT_TRUE(errors.IsEmpty());
}

// A bound power supply does not count as a pseudo binding, so a frame with nothing else bound has
// an empty table. DefineBindingRelationships then answers false without an error and does not even
// send a count of 0.
TEST_F(EnclosureOps, OnlyAPowerSupplyBoundSendsNoPseudoBindings) {
    PowerSupply psu(0x4001, "PSU", "PSU");
    // The supply is a local and is destroyed at the end of the test body, while the frame it is
    // bound to still exists until TearDown.
    psu.BindToEnclosure(Frame());
    EXPECT_FALSE(enclosure_ops::DefineBindingRelationships(Frame(), errors, progress));
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(errors.IsEmpty());
    // ClearNames clears and names the frame; no bindings to write is no
    // failure.
    EXPECT_TRUE(Frame().ClearNames(errors, progress));
    EXPECT_EQ(Log(), (Lines{"ClearNamespace", "SetName BAY"}));
}

// The power supply is bound between the two panels on purpose. Skipping it must neither raise the
// count nor leave a gap in the indices: WALL gets index 1 and DESK index 2.
TEST_F(EnclosureOps, ClearNamesWritesThePseudoBindingsOfTheOtherBoundDevices) {
    StatusPanel wall(0x3001, "WALL", "WALL");
    wall.BindToEnclosure(Frame());
    PowerSupply psu(0x4001, "PSU", "PSU");
    psu.BindToEnclosure(Frame());
    StatusPanel desk(0x3002, "DESK", "DESK");
    desk.BindToEnclosure(Frame());
    EXPECT_TRUE(Frame().ClearNames(errors, progress)) << errors.Summary();
    // The count, then the decimal QvNet IDs in binding order.
    EXPECT_EQ(Log(), (Lines{"ClearNamespace", "SetName BAY", "SetNamespace 133 0 0 [2]",
                            "SetNamespace 133 1 0 [12289]", "SetNamespace 133 2 0 [12290]"}));
}

TEST_F(EnclosureOps, AFailedNamespaceClearMakesClearNamesFalseButGoesOn) {
    StatusPanel wall(0x3001, "WALL", "WALL");
    wall.BindToEnclosure(Frame());
    // The single refusal falls on the first request, ClearNamespace; the writes after it succeed.
    Fail(kEnclosureRefused);
    EXPECT_FALSE(Frame().ClearNames(errors, progress));
    // The clear, the name, the binding count of 1 and the one panel ID. The result is false
    // because of the clear alone, so a later success must not overwrite it.
    EXPECT_EQ(Log().size(), 4u);
    EXPECT_EQ(errors.Errors().size(), 1u);
}

// Unlike a refused clear, a refused name write stops the sequence: the panel is bound, yet neither
// the count nor its ID is sent.
TEST_F(EnclosureOps, AFailedNameWriteEndsClearNames) {
    StatusPanel wall(0x3001, "WALL", "WALL");
    wall.BindToEnclosure(Frame());
    // One status per request in sending order: the clear succeeds and the name write is refused.
    link.script.statuses = {kStatusSuccess, kEnclosureRefused};
    EXPECT_FALSE(Frame().ClearNames(errors, progress));
    EXPECT_EQ(Log(), (Lines{"ClearNamespace", "SetName BAY"}));
    EXPECT_EQ(errors.Errors().size(), 1u);
}

TEST_F(EnclosureOps, TheClearsSendTheirOneRequest) {
    EXPECT_TRUE(Frame().ClearVMTables(errors));
    EXPECT_TRUE(enclosure_ops::ClearLocalPresetDefinitions(Frame(), errors));
    EXPECT_TRUE(Frame().ClearNamespace(errors));
    EXPECT_EQ(Log(), (Lines{"ClearVMTables", "ClearLocalPresets", "ClearNamespace"}));
    // Queued only after the three successful clears, so the refusal meets the second ClearVMTables
    // and gives the one error.
    Fail(kEnclosureRefused);
    EXPECT_FALSE(Frame().ClearVMTables(errors));
    EXPECT_EQ(errors.Errors().size(), 1u);
}

// --- Serial ports -------------------------------------------------------------------

TEST_F(EnclosureOps, SerialConfigureSendsEveryPortAndGoesOnAfterAFailure) {
    // Changes port 2 only. Port 1 keeps its default of 9600, so the two requests differ in their
    // baud field.
    Frame().SetSerialPortBaud(ZoCoreSerialBaud_115200, 2);
    Fail(kEnclosureRefused);
    // Port number 0 stands for every port of the frame. The refusal hits port 1, and port 2 is
    // still sent, but the result stays false.
    EXPECT_FALSE(Frame().ConfigureSerialPorts(errors, progress, 0));
    // Port 1: 9600, echo on, status reporting off (0x80 + 0x40 + mode).
    const std::string flags1 = std::to_string(Frame().GetSerialPort(1)->GetModeFlags());
    // An ASSERT, because the lines below index both entries and would read past the end of a
    // shorter log.
    ASSERT_EQ(Log().size(), 2u);
    // The control class and the mode flags are taken from the model, so this checks that the
    // request carries the port's own values. The last field is the frame's ID in decimal, 4101 for
    // 0x001005.
    EXPECT_EQ(Log()[0], "ConfigureSerialPort 1 9600 " +
                            std::to_string(Frame().GetSerialPortControlClass(1)) + " 0 " + flags1 +
                            " " + std::to_string(kEnclosureFrame));
    // Searching backwards from position 0 is a prefix test. The rate 115200 travels as the code
    // 12, while 9600 above goes out as the plain number.
    EXPECT_EQ(Log()[1].rfind("ConfigureSerialPort 2 12 ", 0), 0u) << Log()[1];
    EXPECT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(progress.events.front(), "title BAY : Configuring Serial Port #");
    // Two units for each of the two ports and two more; with a single port number given, the range
    // is 4. A refused port still uses up its ticks, so all six arrive.
    EXPECT_EQ(progress.events[2], "range 6");
    EXPECT_EQ(std::count(progress.events.begin(), progress.events.end(), "tick"), 6);
}

TEST_F(EnclosureOps, SerialConfigureOfAnAbsentPortSendsNothingAndAnswersTrue) {
    // The frame has ports 1 and 2. A port number without a port is no failure, but the two ticks
    // that belong to a port are left out, so 2 of the 4 units are ticked.
    EXPECT_TRUE(Frame().ConfigureSerialPorts(errors, progress, 5));
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(progress.events, (Lines{"title BAY : Configuring Serial Port #", "clear", "range 4",
                                      "tick", "tick"}));
}

TEST_F(EnclosureOps, SerialDiscoveryOfOnePortFollowsTheModeFlagsByte) {
    struct Case {
        std::uint8_t flags;
        bool echo;
        bool status;
    };
    // The two upper bits work in opposite senses: 0x80 set means echo on, 0x40 set means status
    // reporting off. So 0x00 gives echo off with status on, and 0xC0 gives echo on with status
    // off. The low bits do not affect either answer.
    for (const Case c : {Case{0x80 | 0x02, true, true}, Case{0x40 | 0x01, false, false},
                         Case{0xC0 | 0x02, true, false}, Case{0x00, false, true}}) {
        // The cases share one fixture, so the log is emptied for each to hold just its own
        // request.
        link.script.log.clear();
        link.script.serial = {};
        link.script.serial.modeFlags = c.flags;
        link.script.serial.baud = kSerialBaudCode115200;
        link.script.serial.flowControl = 1;
        link.script.serial.controlClass = 0x1234;
        EXPECT_TRUE(Frame().DiscoverSerialPorts(errors, progress, 2));
        EXPECT_EQ(Log(), Lines{"SerialPort 2"});
        const SerialPort& port = *Frame().GetSerialPort(2);
        EXPECT_EQ(port.GetEcho(), c.echo) << int{c.flags};
        EXPECT_EQ(port.GetStatus(), c.status) << int{c.flags};
        // The byte must survive the round trip: the model takes it apart into echo, status and
        // mode, and puts the same value together again.
        EXPECT_EQ(port.GetModeFlags(), c.flags);
        EXPECT_EQ(port.GetBaud(), ZoCoreSerialBaud_115200);
        EXPECT_EQ(port.GetFlowControl(), ZoCoreSerialFlow_Hardware);
        EXPECT_EQ(port.GetControlClass(), 0x1234);
    }
}

TEST_F(EnclosureOps, AFailedSerialReadKeepsThePortAndGoesOn) {
    link.script.serial.modeFlags = 0x01;
    // A rate given as a plain number is accepted too, next to the code used for 115200 in the test
    // above.
    link.script.serial.baud = 19200;
    Fail(kEnclosureRefused);
    EXPECT_FALSE(Frame().DiscoverSerialPorts(errors, progress, 0));
    EXPECT_EQ(Log(), (Lines{"SerialPort 1", "SerialPort 2"}));
    // Port 1 met the refusal and keeps its default rate. Port 2 was read afterwards and takes
    // 19200 from the script.
    EXPECT_EQ(Frame().GetSerialPortBaud(1), ZoCoreSerialBaud_9600);
    EXPECT_EQ(Frame().GetSerialPortBaud(2), ZoCoreSerialBaud_19200);
    EXPECT_EQ(errors.Errors().size(), 1u);
}

// --- IO boards ----------------------------------------------------------------------

std::vector<std::uint16_t> Ids(const Enclosure& e) {
    // One id per slot in slot order, 0 for an empty slot. Index 0 is slot 1, so every index here
    // and in the scripted answers is one less than the slot number.
    std::vector<std::uint16_t> ids;
    e.GetBoardIDs(ids);
    return ids;
}

// One answer covers each way a reported id can meet a slot. Differences from the model are
// reported as warnings and the slot is kept, so the discovery as a whole still answers true.
TEST_F(EnclosureOps, BoardDiscoveryInstallsReplacesAndChecksSlotBySlot) {
    Frame().InsertBoard(kInSdi, 1, ConfigNodeType_IOBoard);
    Frame().InsertBoard(kGenericOut, 9, ConfigNodeType_IOBoard);
    Frame().InsertBoard(kEnclosureOut, 10, ConfigNodeType_IOBoard);
    Frame().InsertBoard(kEnclosureIn, 3, ConfigNodeType_IOBoard);
    // Connectors are looked up through these lists, so they must be rebuilt after the inserts
    // before GetConnector is used below.
    Frame().RebuildConnectorLists();
    // By node id: the new board's connector may take the old one's memory.
    const std::uint32_t before = Frame().GetConnector(3, 1, 0)->GetId();
    // Slot 1: 0 over a non-generic board; 2: a new board; 3: the same id;
    // 4: an unknown id in an empty slot; 9: 0 over the generic board; 10:
    // an unknown id over a board.
    std::vector<std::uint16_t> reported(16, 0);
    reported[1] = kEnclosureIn;
    reported[2] = kEnclosureIn;
    reported[3] = 0x7777;
    reported[9] = 0x6666;
    link.script.board = reported;
    EXPECT_TRUE(Frame().DiscoverBoards(errors, progress)) << errors.Summary();
    // All slots come from one query. The first number selects the kind of board: 0 for IO boards,
    // 1 for CPU boards and 2 for centre boards, as the tests further down show.
    EXPECT_EQ(Log(), Lines{"BoardInfo 0 0"});
    std::vector<std::uint16_t> expected(16, 0);
    expected[0] = kInSdi;
    expected[1] = kEnclosureIn;
    expected[2] = kEnclosureIn;
    // Slot 9 keeps its generic board and slot 10 its output board; slot 4 stays empty because its
    // unknown id is not installed.
    expected[8] = kGenericOut;
    expected[9] = kEnclosureOut;
    EXPECT_EQ(Ids(Frame()), expected);
    // Discovery has changed boards, so it must rebuild the connector lists itself before it
    // returns.
    EXPECT_FALSE(Frame().AreConnectorListsStale());
    ASSERT_NE(Frame().GetConnector(3, 1, 0), nullptr);
    EXPECT_NE(Frame().GetConnector(3, 1, 0)->GetId(), before) << "the same id is installed again";
    ASSERT_EQ(errors.Errors().size(), 3u) << errors.Summary();
    for (const auto& e : errors.Errors()) {
        // The shift binds tighter than the mask: the error type is the 16 bits above the lowest
        // byte of the number.
        EXPECT_EQ(e->GetErrorNumber() >> 8 & 0xFFFF, EnclosureError::ErrorType_InvalidBoardID);
        EXPECT_EQ(e->GetRating(), ErrorRating_Warning);
    }
    // The errors come in slot order: slot 1, then 4 (0x7777), then 10 (0x6666). Slot 9, the
    // generic board, adds none.
    EXPECT_NE(test::MessageOf(*errors.Errors()[0]).find("Non-generic board in slot during discovery"),
              std::string::npos);
    EXPECT_NE(test::MessageOf(*errors.Errors()[1]).find("7777"), std::string::npos);
    EXPECT_NE(test::MessageOf(*errors.Errors()[2]).find("6666"), std::string::npos);
    EXPECT_EQ(progress.events[2], "range 35");
    EXPECT_EQ(std::count(progress.events.begin(), progress.events.end(), "tick"), 35);
}

TEST_F(EnclosureOps, TheReportedCountBoundsTheBoardsRead) {
    // Fewer entries than slots: the rest are no board; more than the table
    // holds: the surplus is not read.
    link.script.board = {kEnclosureIn, kEnclosureIn};
    EXPECT_TRUE(Frame().DiscoverBoards(errors, progress));
    std::vector<std::uint16_t> expected(16, 0);
    expected[0] = expected[1] = kEnclosureIn;
    EXPECT_EQ(Ids(Frame()), expected);
    EXPECT_TRUE(errors.IsEmpty()) << errors.Summary();

    // Both the frame and the answer have 40 entries, so the limit of 33 found below can come only
    // from the table itself, not from the slot count or the reported count.
    Enclosure wide({"WIDE", "", 40, ZoCoreRootNode_4WTRa, kEnclosureFrame});
    link.script.board.assign(40, kEnclosureIn);
    EXPECT_TRUE(wide.DiscoverBoards(errors, progress));
    const std::vector<std::uint16_t> ids = Ids(wide);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kEnclosureIn), 33);
}

TEST_F(EnclosureOps, AFailedBoardQueryLeavesEverySlot) {
    Frame().InsertBoard(kEnclosureIn, 1, ConfigNodeType_IOBoard);
    Frame().RebuildConnectorLists();
    link.script.board.assign(16, 0);
    Fail(kEnclosureRefused);
    // Without an answer there is nothing to compare, so no slot is touched. The scripted zeros
    // must not be taken as reported boards.
    EXPECT_FALSE(Frame().DiscoverBoards(errors, progress));
    EXPECT_EQ(Ids(Frame())[0], kEnclosureIn);
    EXPECT_EQ(errors.Errors().size(), 1u);
    // The same 35 ticks as a successful discovery, so a failed query does not leave the progress
    // display short.
    EXPECT_EQ(std::count(progress.events.begin(), progress.events.end(), "tick"), 35);
}

TEST_F(EnclosureOps, AnInstallErrorIsWrappedForDiscoveryAndTheNextSlotFollows) {
    // A centre board's id is known to the enclosure type but is no IO board:
    // its install fails.
    Enclosure e({"E", "", 16, ZoCoreRootNode_8WMBa, kEnclosureFrame});
    link.script.board = {0x0501, 0xC401};
    // A failed install is added to the errors but does not make the result false, and slot 2 is
    // still filled.
    EXPECT_TRUE(e.DiscoverBoards(errors, progress));
    EXPECT_EQ(Ids(e)[0], 0);
    EXPECT_EQ(Ids(e)[1], 0xC401);
    ASSERT_EQ(errors.Errors().size(), 1u);
    // The accumulator hands out its errors by base type. The cast shows that the install error was
    // wrapped in an ERError, which carries the context and the strategies.
    const auto* wrapped = dynamic_cast<const ERError*>(errors.Errors()[0].get());
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->GetContext(), ERContext_Discover);
    EXPECT_EQ(wrapped->GetStrategy(16), ERStrategy_None);
    EXPECT_EQ(wrapped->GetStrategy(32), ERStrategy_None);
}

TEST_F(EnclosureOps, EightWMBTakesAReportedZeroAsNoBoard) {
    // Every slot but one reports 0: no warning for them (0 is no board before
    // the direction bits are added); the one unknown id fails the read.
    EightWMB e({"E", "", 16, ZoCoreRootNode_8WMBa, kEnclosureFrame});
    std::vector<std::uint16_t> reported(16, 0);
    // Slot 3. With the direction bits 0xC000 added, 0x0001 becomes 0xC001, and this is the id the
    // message names.
    reported[2] = 0x0001;
    link.script.board = reported;
    // Here an unknown id makes the result false, whereas the plain enclosure above answers true
    // and only warns.
    EXPECT_FALSE(e.DiscoverBoards(errors, progress));
    ASSERT_EQ(errors.Errors().size(), 1u) << errors.Summary();
    EXPECT_NE(test::MessageOf(*errors.Errors()[0]).find("c001"), std::string::npos)
        << test::MessageOf(*errors.Errors()[0]);
    // The error of the first read would otherwise still be there and hide whether the second read
    // adds one.
    errors.Clear();
    link.script.board.assign(16, 0);
    EXPECT_TRUE(e.DiscoverBoards(errors, progress));
    EXPECT_TRUE(errors.IsEmpty()) << errors.Summary();
}

// --- Centre and CPU boards ----------------------------------------------------------

TEST_F(EnclosureOps, ACentreCountAboveTheSlotsIsReportedAndCut) {
    // 18 centre slots against the 20 entries reported. The surplus is reported with the count 20
    // in its text, but the result stays true although the error is rated Error.
    Torvane t({"T", "", 32, ZoCoreRootNode_Torvane, kEnclosureFrame}, 18);
    link.script.board.assign(20, 0);
    link.script.log.clear();
    EXPECT_TRUE(t.DiscoverCenterBoards(errors, progress)) << errors.Summary();
    EXPECT_EQ(Log(), Lines{"BoardInfo 2 0"});
    ASSERT_EQ(errors.Errors().size(), 1u);
    const QvException& e = *errors.Errors()[0];
    EXPECT_EQ(e.GetErrorNumber() >> 8 & 0xFFFF, EnclosureError::ErrorType_InvalidCenterSlotNumber);
    EXPECT_EQ(e.GetRating(), ErrorRating_Error);
    EXPECT_NE(test::MessageOf(e).find("20"), std::string::npos);
    EXPECT_EQ(progress.events[2], "range 39");
    EXPECT_EQ(std::count(progress.events.begin(), progress.events.end(), "tick"), 39);
    for (std::int32_t n = 1; n <= 18; ++n) EXPECT_TRUE(t.GetCenterSlot(n)->IsEmpty()) << n;
}

TEST_F(EnclosureOps, CentreBoardsAreInstalledAndUnknownIdsFail) {
    EightWMB e({"E", "", 16, ZoCoreRootNode_8WMBa, kEnclosureFrame});
    link.script.board = {0x0502};
    EXPECT_TRUE(e.DiscoverCenterBoards(errors, progress)) << errors.Summary();
    EXPECT_EQ(e.GetCenterSlot(1)->GetBoardId(), 0x0502);
    link.script.board = {0x0999};
    // An unknown centre id fails the read, and the board already in the slot stays: slot 1 still
    // holds 0x0502.
    EXPECT_FALSE(e.DiscoverCenterBoards(errors, progress));
    EXPECT_EQ(e.GetCenterSlot(1)->GetBoardId(), 0x0502);
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(errors.Errors()[0]->GetErrorNumber() >> 8 & 0xFFFF,
              EnclosureError::ErrorType_InvalidCenterBoardID);
    // The 0 in the middle shows that an empty CPU slot does not end the reading: slot 3 is still
    // filled.
    link.script.board = {0x0301, 0, 0x0302};
    link.script.log.clear();
    EXPECT_TRUE(e.DiscoverCPUBoards(errors, progress));
    EXPECT_EQ(Log(), Lines{"BoardInfo 1 0"});
    EXPECT_EQ(e.GetCPUSlot(1)->GetBoardId(), 0x0301);
    EXPECT_TRUE(e.GetCPUSlot(2)->IsEmpty());
    EXPECT_EQ(e.GetCPUSlot(3)->GetBoardId(), 0x0302);
}

// --- Bindings -----------------------------------------------------------------------

TEST_F(EnclosureOps, BindingDiscoveryEmptiesTheDescriptionAndReadsTheRelationships) {
    // The layout ClearNames writes: the count at index 0 of table 133, then the IDs as decimal
    // text from index 1.
    link.script.names[{133, 0, 0}] = "2";
    link.script.names[{133, 1, 0}] = "12289";
    link.script.names[{133, 2, 0}] = "12290";
    EXPECT_TRUE(Frame().DiscoverBindings(errors, progress)) << errors.Summary();
    // The frame started with "bay frame", so the empty text is the work of the discovery.
    EXPECT_EQ(Frame().GetDescription(), "");
    EXPECT_EQ(Frame().GetBindingRelationships(), (Lines{"12289", "12290"}));
    // Two progress runs in a row, each with its own title, clear and range: first the bindings,
    // then their relationships.
    EXPECT_EQ(progress.events, (Lines{"title BAY : Discovering Bindings", "clear", "range 2",
                                      "tick", "tick", "title BAY : Discovering Binding Relationships",
                                      "clear", "range 2", "tick", "tick"}));
}

TEST_F(EnclosureOps, APartlyReadableRelationshipTableKeepsTheEntriesRead) {
    // The count says three; the device holds only the first.
    link.script.names[{133, 0, 0}] = "3";
    link.script.names[{133, 1, 0}] = "12289";
    // The second entry cannot be read, so the result is false, but "12289" stays in the model. The
    // shortfall gives one warning in all, not one for each absent entry.
    EXPECT_FALSE(enclosure_ops::DiscoverBindingRelationships(Frame(), errors, progress));
    EXPECT_EQ(Frame().GetBindingRelationships(), (Lines{"12289"}));
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(errors.Errors()[0]->GetRating(), ErrorRating_Warning);
    EXPECT_NE(std::string(errors.Errors()[0]->GetText())
                  .find("Failed to acquire All Binding Relationships from device at "),
              std::string::npos);
}

}  // namespace
}  // namespace qv
