/*
 * Tests the slots that hold boards: I/O slots taken from an enclosure, and centre and CPU slots
 * made on their own. A board must be registered with the fixture before a slot can take it by its
 * id. The tests then look at the connectors an inserted board brings, at the slot's report, and at
 * what is left after removal or a failed insertion. I/O slots and the other two differ in what
 * insertion returns and in how they treat an unknown board.
 */
#include <gtest/gtest.h>

#include "model/EnclosureError.h"
#include "model/EnclosureTestSupport.h"
#include "model/Slot.h"

namespace qv {
namespace {

using test::hardware::EnclosureFixture;
using test::hardware::ErrorOf;
using test::hardware::IOBoardOf;
using test::hardware::OnePath;

using IOSlots = EnclosureFixture;

TEST_F(IOSlots, OutputOnlyBoardIsSingleDirection) {
    Boards().AddIO(
        IOBoardOf(0x40, ZoCoreRootNode_Torvane, 0, 16, OnePath(ConnectorSignalType_Video)));
    Enclosure e({"Frame", "", 4, ZoCoreRootNode_Torvane, 0x100});
    IOSlot& slot = *e.GetSlot(3);
    // For an I/O slot the result is a number of connectors, here the 16 outputs, and not the board
    // id.
    EXPECT_EQ(slot.InsertBoard(0x40, e), 16);
    EXPECT_TRUE(slot.IsSingleDirection());
    // Path 0 stands for the first path of the board, so this asks about its only path.
    EXPECT_EQ(slot.GetInputCount(0), 0);
    EXPECT_EQ(slot.GetOutputCount(0), 16);
    EXPECT_EQ(slot.GetBoardId(), 0x40);
    EXPECT_TRUE(slot.AssertValid());

    test::hardware::HardwareReporter reporter;
    slot.Accept(reporter);
    ASSERT_EQ(reporter.slots.size(), 1u);
    const SlotReport& r = reporter.slots.front();
    EXPECT_EQ(r.name, "IOSlot 3");
    EXPECT_EQ(r.boardId, 0x40);
    EXPECT_EQ(r.inputCount, 0);
    EXPECT_EQ(r.outputCount, 16);
    EXPECT_EQ(r.slotNumber, 3);
    EXPECT_TRUE(r.singleDirection);
    EXPECT_EQ(r.direction, ConnectorDirection_Output);
    EXPECT_EQ(r.board, slot.GetBoard());
    EXPECT_EQ(r.nodeId, slot.GetId());
    EXPECT_EQ(reporter.connectors.size(), 16u);
    // The slot itself comes first in the sequence of reported events.
    EXPECT_EQ(reporter.events.front(), "slot IOSlot 3");
}

TEST_F(IOSlots, BothDirectionBoardReportsBoth) {
    Boards().AddIO(
        IOBoardOf(0x41, ZoCoreRootNode_Torvane, 8, 8, OnePath(ConnectorSignalType_Audio)));
    Enclosure e({"Frame", "", 4, ZoCoreRootNode_Torvane, 0x100});
    IOSlot& slot = *e.GetSlot(1);
    slot.InsertBoard(0x41, e);
    EXPECT_FALSE(slot.IsSingleDirection());
    EXPECT_TRUE(slot.AssertValid());
    test::hardware::HardwareReporter reporter;
    slot.Accept(reporter);
    EXPECT_EQ(reporter.slots.front().direction, ConnectorDirection_Both);
    std::vector<Connector*> inputs;
    std::vector<Connector*> outputs;
    // The inputs are asked for with path 0 and the outputs with path 1; on a board with one path
    // both mean the same.
    slot.GetInputConnectors(inputs, 0);
    slot.GetOutputConnectors(outputs, 1);
    ASSERT_EQ(inputs.size(), 8u);
    ASSERT_EQ(outputs.size(), 8u);
    // Outputs are numbered after the inputs on the board, so with 8 inputs the first output has
    // index 8.
    EXPECT_EQ(outputs.front()->GetIndexOnBoard(), 8);
}

TEST_F(IOSlots, PathsWithoutConnectorsAreHoles) {
    // The position in the list is the path number. Position 0 is empty, so video is path 1 and
    // audio path 3, while path 2 is a hole. The path count of 2 counts only paths with connectors,
    // so it cannot serve as the upper limit of a loop over path numbers.
    Boards().AddIO(IOBoardOf(0x50, ZoCoreRootNode_16W, 4, 0,
                             {{}, {ConnectorSignalType_Video}, {}, {ConnectorSignalType_Audio}}));
    Enclosure e({"Frame", "", 4, ZoCoreRootNode_16W, 0x100});
    IOSlot& slot = *e.GetSlot(1);
    slot.InsertBoard(0x50, e);
    EXPECT_EQ(slot.GetSignalPathCount(), 2);
    EXPECT_EQ(slot.GetInputCount(2), 0);
    EXPECT_EQ(slot.GetConnectorCount(2), 0);
    // A hole gives null or a count of 0 and no error, and so does a number past the last path,
    // such as 4 below.
    EXPECT_EQ(slot.GetConnectorByIndex(0, 2), nullptr);
    EXPECT_EQ(slot.GetInputCount(3), 4);
    EXPECT_EQ(slot.GetInputCount(4), 0);
    EXPECT_EQ(slot.GetConnector(1, 0), slot.GetConnector(1, 1));  // 0: the first path
    EXPECT_EQ(slot.GetConnector(1, 3)->GetSignalType(), ConnectorSignalType_Audio);
    EXPECT_EQ(slot.GetConnector(1, 3)->GetSignalPath(), 3);
    // Connector numbers run from 1 to 4 on this board, so both 5 and 0 give null.
    EXPECT_EQ(slot.GetConnector(5, 1), nullptr);
    EXPECT_EQ(slot.GetConnector(0, 1), nullptr);
    std::set<int> paths;
    slot.GetSignalPaths(paths);
    EXPECT_EQ(paths, (std::set<int>{1, 3}));
    test::hardware::HardwareReporter reporter;
    slot.Accept(reporter);
    // Four inputs on each of two paths make 8 connectors, reported path by path, so entry 4 is the
    // first one of path 3.
    EXPECT_EQ(reporter.connectors.size(), 8u);
    EXPECT_EQ(reporter.connectors[4].signalPath, 3);
}

// Slot sizes belong to the enclosure and only grow: 32 inputs raise the input size, but 4 outputs
// do not pull the output size down to 4. Removing the board does not undo the raise. Removal
// returns the board id, or 0 if the slot was already empty.
TEST_F(IOSlots, InsertRaisesTheSlotSizesAndRemoveKeepsThem) {
    Boards().AddIO(
        IOBoardOf(0x60, ZoCoreRootNode_Torvane, 32, 4, OnePath(ConnectorSignalType_Video)));
    Enclosure e({"Frame", "", 4, ZoCoreRootNode_Torvane, 0x100});
    IOSlot& slot = *e.GetSlot(1);
    slot.InsertBoard(0x60, e);
    EXPECT_EQ(e.GetInputSlotSize(), 32);
    EXPECT_EQ(e.GetOutputSlotSize(), 16);
    EXPECT_EQ(slot.RemoveBoard(), 0x60);
    EXPECT_EQ(e.GetInputSlotSize(), 32);
    EXPECT_TRUE(slot.IsEmpty());
    EXPECT_EQ(slot.GetConnectorCount(0), 0);
    EXPECT_FALSE(slot.IsSingleDirection());
    EXPECT_TRUE(slot.AssertValid());
    EXPECT_EQ(slot.RemoveBoard(), 0);
}

TEST_F(IOSlots, UnknownBoardLeavesTheSlotEmpty) {
    // The board id is registered, but for another enclosure type. The search has to match both, so
    // for this enclosure the board is unknown.
    Boards().AddIO(
        IOBoardOf(0x60, ZoCoreRootNode_Torvane128, 16, 0, OnePath(ConnectorSignalType_Video)));
    Enclosure e({"Frame", "", 4, ZoCoreRootNode_Torvane, 0x100});
    IOSlot& slot = *e.GetSlot(1);
    EXPECT_EQ(ErrorOf([&] { slot.InsertBoard(0x60, e); }),
              std::make_pair(std::int32_t{ErrorClass_EnclosureError},
                             std::uint16_t{EnclosureError::ErrorType_InvalidBoardID}));
    // The error must not leave a half-filled slot with connectors but no board.
    EXPECT_TRUE(slot.IsEmpty());
    EXPECT_EQ(slot.GetConnectorCount(0), 0);
}

TEST_F(IOSlots, NamesAreGeneratedAndKept) {
    Enclosure e({"Frame", "", 4, ZoCoreRootNode_Torvane, 0x100});
    IOSlot& slot = *e.GetSlot(4);
    // The name comes from the slot number; SetName refuses a change and Clone gives null.
    EXPECT_FALSE(slot.SetName("Four"));
    EXPECT_EQ(slot.GetName(), "IOSlot 4");
    EXPECT_EQ(slot.GetNodeType(), ConfigNodeType_IOSlot);
    EXPECT_EQ(slot.Clone(), nullptr);
    EXPECT_EQ(slot.GetSlotNumber(), 4);
}

using BoardSlots = EnclosureFixture;

// These slots report a failed insertion by returning 0, where an I/O slot raises an error. On
// success a centre slot returns the board id.
TEST_F(BoardSlots, CenterAndCPUSlots) {
    CenterBoardParameters center;
    center.boardId = 0x70;
    center.enclosureType = ZoCoreRootNode_Torvane;
    center.pathSignalTypes = OnePath(ConnectorSignalType_Video);
    center.signalPathCount = 1;
    Boards().AddCenter(center);
    Enclosure e({"Frame", "", 4, ZoCoreRootNode_Torvane, 0x100});

    CenterSlot c(2);
    EXPECT_EQ(c.GetName(), "CenterSlot2");
    EXPECT_FALSE(c.SetName("x"));
    EXPECT_EQ(c.GetNodeType(), ConfigNodeType_CenterSlot);
    EXPECT_EQ(c.InsertBoard(0x71, e), 0);  // unknown: no error
    EXPECT_TRUE(c.IsEmpty());
    // Works right after the failed attempt, so that attempt left the slot usable.
    EXPECT_EQ(c.InsertBoard(0x70, e), 0x70);
    test::hardware::HardwareReporter reporter;
    c.Accept(reporter);
    ASSERT_EQ(reporter.slots.size(), 1u);
    EXPECT_EQ(reporter.slots[0].inputCount, 18);
    EXPECT_EQ(reporter.slots[0].outputCount, 18);
    EXPECT_TRUE(reporter.slots[0].singleDirection);
    // A centre slot has no direction, even though its report counts both inputs and outputs.
    EXPECT_EQ(reporter.slots[0].direction, ConnectorDirection_None);
    EXPECT_EQ(reporter.slots[0].boardId, 0x70);
    EXPECT_EQ(c.RemoveBoard(), 0x70);
    EXPECT_EQ(c.RemoveBoard(), 0);

    CPUSlot cpu(1);
    EXPECT_EQ(cpu.GetName(), "CPUSlot1");
    EXPECT_EQ(cpu.GetNodeType(), ConfigNodeType_CPUSlot);
    EXPECT_EQ(cpu.InsertBoard(0x70, e), 0);  // a centre board is no CPU board
    // The reporter still holds the centre slot's record, so the CPU slot is found at index 1. An
    // empty slot is reported too, with no inputs.
    cpu.Accept(reporter);
    ASSERT_EQ(reporter.slots.size(), 2u);
    EXPECT_EQ(reporter.slots[1].inputCount, 0);
    EXPECT_EQ(reporter.slots[1].direction, ConnectorDirection_None);
}

}  // namespace
}  // namespace qv
