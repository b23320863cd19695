/*
 * Exercises how an enclosure is filled with boards and how its connectors are then found,
 * numbered, named and matched to matrices. The fixture registers a few boards in a fake hardware
 * database, and most tests insert some of them into a frame, rebuild the connector lists and look
 * at the result. Inserting or removing a board makes the lists stale, and lookups by normalized
 * number depend on the rebuild. Two ways of counting recur: normalized numbers run over the
 * connectors present, while running numbers give every slot its full size and so leave gaps for
 * empty slots. Errors are compared as pairs of class and type.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/EnclosureError.h"
#include "model/EnclosureTestSupport.h"
#include "model/INIError.h"

namespace qv {
namespace {

using test::hardware::EnclosureFixture;
using test::hardware::ErrorOf;
using test::hardware::GenericBoardOf;
using test::hardware::IOBoardOf;
using test::hardware::OnePath;

using ErrorId = std::pair<std::int32_t, std::uint16_t>;

// The pair expected from ErrorOf when the call under test throws nothing.
constexpr ErrorId kNoError{0, 0};
constexpr ErrorId kCodingError{ErrorClass_QvCodingError, 0};

constexpr ErrorId EnclosureErrorOf(EnclosureError::ErrorType type) {
    return {ErrorClass_EnclosureError, static_cast<std::uint16_t>(type)};
}

// Boards of a Torvane: 0x12 sixteen inputs, 0x15 eight inputs, 0x34 sixteen
// outputs, 0x20 thirty-two inputs; 0x40 sixteen inputs on paths 1 and 2.
class Population : public EnclosureFixture {
protected:
    void SetUp() override {
        EnclosureFixture::SetUp();
        const auto video = OnePath(ConnectorSignalType_Video);
        Boards().AddIO(IOBoardOf(0x12, ZoCoreRootNode_Torvane, 16, 0, video));
        Boards().AddIO(IOBoardOf(0x15, ZoCoreRootNode_Torvane, 8, 0, video));
        Boards().AddIO(IOBoardOf(0x34, ZoCoreRootNode_Torvane, 0, 16, video));
        Boards().AddIO(IOBoardOf(0x20, ZoCoreRootNode_Torvane, 32, 0, video));
        // The signal types are listed by path number with entry 0 left empty, so video is on path
        // 1 and audio on path 2.
        Boards().AddIO(IOBoardOf(0x40, ZoCoreRootNode_Torvane, 16, 0,
                                 {{}, {ConnectorSignalType_Video}, {ConnectorSignalType_Audio}}));
    }
    static EnclosureRecord Torvane(std::int32_t slots) {
        return {"Frame", "", slots, ZoCoreRootNode_Torvane, 0x100};
    }
    // Slot 1: 0x12, slot 3: 0x15, slot 5: 0x34, slot 7: 0x34 of eight slots.
    static void Populate(Enclosure& e) {
        // Gives 16 + 8 = 24 inputs and 16 + 16 = 32 outputs. The even slots stay empty, which
        // makes normalized and running numbers differ from slot 3 on.
        e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
        e.InsertBoard(0x15, 3, ConfigNodeType_IOBoard);
        e.InsertBoard(0x34, 5, ConfigNodeType_IOBoard);
        e.InsertBoard(0x34, 7, ConfigNodeType_IOBoard);
        e.RebuildConnectorLists();
    }
};

TEST_F(Population, InsertBoardChecksSlotIdAndNodeType) {
    Enclosure e(Torvane(4));
    e.InsertBoard(0x12, 2, ConfigNodeType_IOBoard);
    struct Case {
        const char* what;
        std::uint32_t id;
        std::int32_t slot;
        ConfigNodeType nodeType;
        ErrorId error;
        std::int32_t result;
    };
    // The cases share one enclosure and depend on their order: slot 1 has to stay empty through
    // the earlier ones so that the last can fill it. Id 0, centre boards and CPU boards are
    // accepted without an error but insert nothing and return 0; a real insert returns the board's
    // connector count, here 8.
    const Case cases[] = {
        {"id 0", 0, 1, ConfigNodeType_IOBoard, kNoError, 0},
        {"occupied", 0x15, 2, ConfigNodeType_IOBoard,
         EnclosureErrorOf(EnclosureError::ErrorType_IOSlotNotAvailable), 0},
        {"unknown id", 0x99, 1, ConfigNodeType_IOBoard,
         EnclosureErrorOf(EnclosureError::ErrorType_InvalidBoardID), 0},
        {"no such slot", 0x15, 5, ConfigNodeType_IOBoard,
         EnclosureErrorOf(EnclosureError::ErrorType_InvalidSlotNumber), 0},
        {"centre board", 0x15, 1, ConfigNodeType_CenterBoard, kNoError, 0},
        {"CPU board", 0x15, 1, ConfigNodeType_CPUBoard, kNoError, 0},
        {"enclosure", 0x15, 1, ConfigNodeType_Enclosure, kCodingError, 0},
        {"inserted", 0x15, 1, ConfigNodeType_IOBoard, kNoError, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes the lists current before each case, so the staleness checked after the loop stems
        // from the last insert.
        e.RebuildConnectorLists();
        std::int32_t result = -1;
        EXPECT_EQ(ErrorOf([&] { result = e.InsertBoard(c.id, c.slot, c.nodeType); }), c.error);
        // After an exception result still holds -1, so it is compared only where none is expected.
        if (c.error == kNoError) {
            EXPECT_EQ(result, c.result);
        }
    }
    EXPECT_EQ(e.GetSlot(1)->GetBoardId(), 0x15);
    EXPECT_EQ(e.GetSlot(2)->GetBoardId(), 0x12);
    EXPECT_TRUE(e.AreConnectorListsStale());
}

TEST_F(Population, UnknownIdIsAWarningAndLeavesTheSlotEmpty) {
    Enclosure e(Torvane(4));
    // Rebuilt first, so the stale lists at the end show that even a refused insert marks them.
    e.RebuildConnectorLists();
    try {
        e.InsertBoard(0x99, 1, ConfigNodeType_IOBoard);
        FAIL() << "inserted";
    } catch (EnclosureError& error) {
        EXPECT_EQ(error.GetRating(), ErrorRating_Warning);
        EXPECT_STREQ(error.GetText(), "warning: Invalid Board ID of 0x000099 on enclosure Frame");
    }
    EXPECT_TRUE(e.GetSlot(1)->IsEmpty());
    EXPECT_TRUE(e.AreConnectorListsStale());
}

TEST_F(Population, LayoutErrorsOfTheHardwareDatabase) {
    Enclosure e(Torvane(4));
    // A board id error from the database reaches the caller as an enclosure error, whereas the
    // wrong number of inputs below stays an INI error.
    Boards().SetLayoutError(INIError::ErrorType_InvalidBoardID);
    EXPECT_EQ(ErrorOf([&] { e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard); }),
              EnclosureErrorOf(EnclosureError::ErrorType_InvalidBoardID));
    Boards().SetLayoutError(INIError::ErrorType_InvalidNumInputs);
    EXPECT_EQ(ErrorOf([&] { e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard); }),
              ErrorId(ErrorClass_INIError, INIError::ErrorType_InvalidNumInputs));
    EXPECT_TRUE(e.GetSlot(1)->IsEmpty());
    // The failed inserts must not leave connectors behind in the empty slot.
    EXPECT_EQ(e.GetSlot(1)->GetConnectorCount(0), 0);
}

TEST_F(Population, RemoveBoard) {
    Enclosure e(Torvane(4));
    e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    e.RebuildConnectorLists();
    EXPECT_EQ(e.RemoveBoard(1, ConfigNodeType_IOBoard), 0x12);
    EXPECT_TRUE(e.AreConnectorListsStale());
    // Removing from an empty slot is no error and returns 0, as do the centre and CPU board types;
    // a node type that is no board at all is a coding error.
    EXPECT_EQ(e.RemoveBoard(1, ConfigNodeType_IOBoard), 0);
    EXPECT_EQ(e.RemoveBoard(1, ConfigNodeType_CenterBoard), 0);
    EXPECT_EQ(e.RemoveBoard(1, ConfigNodeType_CPUBoard), 0);
    EXPECT_EQ(ErrorOf([&] { e.RemoveBoard(1, ConfigNodeType_Connector); }), kCodingError);
    EXPECT_EQ(ErrorOf([&] { e.RemoveBoard(9, ConfigNodeType_IOBoard); }),
              EnclosureErrorOf(EnclosureError::ErrorType_InvalidSlotNumber));
}

TEST_F(Population, ReplaceBoardChecksTheNewBoardFirst) {
    Enclosure e(Torvane(4));
    e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    e.RebuildConnectorLists();
    // Kept to compare addresses: after the refused replacement the same connector object must
    // still be there, which shows that the old board was not taken out and put back.
    const Connector* old = e.GetSlot(1)->GetConnector(1, 0);

    EXPECT_FALSE(e.ReplaceBoard(1, 0x99, ConfigNodeType_IOBoard));
    EXPECT_EQ(e.GetSlot(1)->GetBoardId(), 0x12);
    EXPECT_EQ(e.GetSlot(1)->GetConnector(1, 0), old);
    EXPECT_FALSE(e.AreConnectorListsStale());

    EXPECT_TRUE(e.ReplaceBoard(1, 0x15, ConfigNodeType_IOBoard));
    EXPECT_EQ(e.GetSlot(1)->GetBoardId(), 0x15);
    EXPECT_TRUE(e.AreConnectorListsStale());
    // Id 0 as the new board simply empties the slot and counts as success.
    EXPECT_TRUE(e.ReplaceBoard(1, 0, ConfigNodeType_IOBoard));
    EXPECT_TRUE(e.GetSlot(1)->IsEmpty());
    // A bad slot or an unsupported board type gives false here, where InsertBoard throws for the
    // bad slot. Only a node type that is no board throws.
    EXPECT_FALSE(e.ReplaceBoard(9, 0x15, ConfigNodeType_IOBoard));
    EXPECT_FALSE(e.ReplaceBoard(1, 0x15, ConfigNodeType_CenterBoard));
    EXPECT_FALSE(e.ReplaceBoard(1, 0x15, ConfigNodeType_CPUBoard));
    EXPECT_EQ(ErrorOf([&] { e.ReplaceBoard(1, 0x15, ConfigNodeType_Signal); }), kCodingError);
}

TEST_F(Population, ReplaceBoardKeepsTheOldBoardWhenTheInsertFails) {
    Enclosure e(Torvane(4));
    e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    // The error stays set until it is cleared with 0, so it strikes the insert of 0x15 and also
    // the attempt to put 0x12 back. That leaves the slot empty, and the steps after the reset show
    // that it can be filled again.
    Boards().SetLayoutError(INIError::ErrorType_InvalidNumInputs);
    EXPECT_FALSE(e.ReplaceBoard(1, 0x15, ConfigNodeType_IOBoard));
    Boards().SetLayoutError(0);
    EXPECT_TRUE(e.GetSlot(1)->IsEmpty());  // the old board could not be restored either
    e.InsertBoard(0x15, 1, ConfigNodeType_IOBoard);
    EXPECT_TRUE(e.ReplaceBoard(1, 0x12, ConfigNodeType_IOBoard));
    EXPECT_EQ(e.GetSlot(1)->GetBoardId(), 0x12);
}

TEST_F(Population, SlotSizesOnlyGrow) {
    Enclosure e(Torvane(4));
    e.RebuildConnectorLists();
    // The input size is already 16, so asking for 8 changes nothing and leaves the lists current.
    e.SetInputSlotSize(8);
    EXPECT_EQ(e.GetInputSlotSize(), 16);
    EXPECT_FALSE(e.AreConnectorListsStale());
    // A board with 32 inputs raises the slot size to 32, and removing it does not lower the size
    // again.
    e.InsertBoard(0x20, 1, ConfigNodeType_IOBoard);
    EXPECT_EQ(e.GetInputSlotSize(), 32);
    e.RemoveBoard(1, ConfigNodeType_IOBoard);
    EXPECT_EQ(e.GetInputSlotSize(), 32);
    // Makes the lists current, so that the staleness below comes from the larger output size
    // alone.
    e.RebuildConnectorLists();
    e.SetOutputSlotSize(20);
    EXPECT_EQ(e.GetOutputSlotSize(), 20);
    EXPECT_TRUE(e.AreConnectorListsStale());
}

TEST_F(Population, CountsPathsAndIds) {
    Enclosure e(Torvane(8));
    Populate(e);
    // The lists are stale from here on and are not rebuilt; the ids, paths and counts below are
    // right all the same.
    e.InsertBoard(0x40, 2, ConfigNodeType_IOBoard);
    std::vector<std::uint16_t> ids;
    e.GetBoardIDs(ids);
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{0x12, 0x40, 0x15, 0, 0x34, 0, 0x34, 0}));
    std::set<int> paths;
    e.GetSignalPaths(paths);
    EXPECT_EQ(paths, (std::set<int>{1, 2}));
    EXPECT_EQ(e.GetMaxBoardSignalPathCount(), 2);
    // Slots 1, 2 and 3 hold 16 + 16 + 8 = 40 inputs. Path 0 counts them once although 0x40 has two
    // paths, and path 2 finds only the 16 of that board. An unknown path such as 3 counts 0 and is
    // no error.
    EXPECT_EQ(e.GetInputCount(0), 40);
    EXPECT_EQ(e.GetInputCount(1), 40);
    EXPECT_EQ(e.GetInputCount(2), 16);
    EXPECT_EQ(e.GetOutputCount(1), 32);
    EXPECT_EQ(e.GetOutputCount(2), 0);
    EXPECT_EQ(e.GetInputCount(3), 0);
}

TEST_F(Population, ListsAreStaleUntilRebuilt) {
    Enclosure e(Torvane(4));
    e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    // Until the rebuild a lookup by number gives null and the connector's own number is 0,
    // although the slot already holds it. Inserting another board brings that state back.
    EXPECT_EQ(e.GetInputConnector(1, 0), nullptr);
    EXPECT_EQ(e.GetMatrixOfConnectorNumber(0, 1, 0), nullptr);
    const Connector* first = e.GetSlot(1)->GetConnector(1, 0);
    EXPECT_EQ(first->GetNormalizedNumber(), 0);
    e.RebuildConnectorLists();
    EXPECT_EQ(e.GetInputConnector(1, 0), first);
    EXPECT_EQ(first->GetNormalizedNumber(), 1);
    e.InsertBoard(0x15, 2, ConfigNodeType_IOBoard);
    EXPECT_EQ(first->GetNormalizedNumber(), 0);
}

TEST_F(Population, NormalizedNumbersRunSlotBySlot) {
    Enclosure e(Torvane(8));
    Populate(e);
    // The board in slot 1 takes 1 to 16 and slot 2 is empty, so slot 3 starts at 17 and ends at
    // 24. Numbers 0 and 25 lie outside and give null, as does a path without connectors.
    EXPECT_EQ(e.GetSlot(3)->GetConnector(1, 0)->GetNormalizedNumber(), 17);
    EXPECT_EQ(e.GetInputConnector(24, 0), e.GetSlot(3)->GetConnector(8, 0));
    EXPECT_EQ(e.GetInputConnector(25, 0), nullptr);
    EXPECT_EQ(e.GetInputConnector(0, 0), nullptr);
    EXPECT_EQ(e.GetInputConnector(1, 2), nullptr);
    // Outputs are numbered on their own: slot 5 takes 1 to 16, so 17 is the first output of slot
    // 7.
    EXPECT_EQ(e.GetOutputConnector(17, 1), e.GetSlot(7)->GetConnector(1, 0));
    std::vector<std::int32_t> numbers;
    e.GetOutputConnectorNumbers(numbers, 0);
    ASSERT_EQ(numbers.size(), 32u);
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers.back(), 32);
    numbers.clear();
    e.GetInputConnectorNumbers(numbers, 1);
    EXPECT_EQ(numbers.size(), 24u);
    EXPECT_EQ(numbers[16], 17);

    Enclosure other(Torvane(8));
    Populate(other);
    // A connector of another enclosure has number 0 here, even if that enclosure is populated
    // alike.
    EXPECT_EQ(e.GetNormalizedConnectorNumber(*other.GetSlot(1)->GetConnector(1, 0)), 0);
}

// Each listed connector's number is its place in the list of its direction
// and path, also once an earlier board has gone and the lists are remade.
TEST_F(Population, NormalizedNumbersFollowTheListsWhenABoardGoes) {
    Enclosure e(Torvane(8));
    Populate(e);
    // Walks each list from 1 until the lookup returns null, checks every number against its place
    // and returns how many connectors it met: 24 + 32 = 56 at first, 8 + 32 = 40 after the
    // removal.
    const auto expectListed = [&e](const char* when) {
        std::int32_t listed = 0;
        for (std::int32_t n = 1; const Connector* c = e.GetInputConnector(n, 0); ++n) {
            EXPECT_EQ(c->GetNormalizedNumber(), n) << when;
            ++listed;
        }
        for (std::int32_t n = 1; const Connector* c = e.GetOutputConnector(n, 0); ++n) {
            EXPECT_EQ(c->GetNormalizedNumber(), n) << when;
            ++listed;
        }
        return listed;
    };
    const std::int32_t before = expectListed("populated");
    // Belongs to slot 3, which is not touched, so the pointer stays usable after slot 1 is
    // emptied. Its number falls from 17 to 1.
    const Connector* later = e.GetSlot(3)->GetConnector(1, 0);
    const std::int32_t number = later->GetNormalizedNumber();
    ASSERT_NE(e.RemoveBoard(1, ConfigNodeType_IOBoard), 0);
    e.RebuildConnectorLists();
    EXPECT_LT(later->GetNormalizedNumber(), number);
    EXPECT_LT(expectListed("after the removal"), before);
}

TEST_F(Population, ConnectorListLengths) {
    Enclosure e(Torvane(8));
    Populate(e);
    e.InsertBoard(0x40, 2, ConfigNodeType_IOBoard);
    e.RebuildConnectorLists();
    struct Case {
        std::int32_t direction;
        int path;
        std::int32_t length;
    };
    // The list length holds the empty entry 0 of a path's list; the path's
    // connector count does not. Path 0 answers a count in both.
    struct Counted : Case {
        std::int32_t count;
    };
    // Path 1 has 16 + 16 + 8 = 40 inputs and thus a list of 41, and path 2 has no outputs but
    // still a list of 1. Direction 2 on path 0 answers 40, the number of inputs, not the sum of 72
    // over both directions.
    for (const Counted& c :
         {Counted{{0, 1, 41}, 40}, Counted{{1, 1, 33}, 32}, Counted{{0, 2, 17}, 16},
          Counted{{1, 2, 1}, 0}, Counted{{0, 0, 40}, 40}, Counted{{1, 0, 32}, 32},
          Counted{{2, 0, 40}, 40}}) {
        EXPECT_EQ(e.GetConnectorListLength(c.direction, c.path), c.length)
            << c.direction << "/" << c.path;
        EXPECT_EQ(e.GetPathConnectorCount(c.direction, c.path), c.count)
            << c.direction << "/" << c.path;
    }
    // An unknown path, direction 2 with a single path and an unknown direction are all coding
    // errors, not a length of 0.
    for (const std::pair<std::int32_t, int>& bad :
         {std::pair{0, 3}, std::pair{2, 1}, std::pair{3, 0}}) {
        EXPECT_EQ(ErrorOf([&] { e.GetConnectorListLength(bad.first, bad.second); }), kCodingError);
        EXPECT_EQ(ErrorOf([&] { e.GetPathConnectorCount(bad.first, bad.second); }), kCodingError);
    }
}

TEST_F(Population, ConnectorBySlotAndNumber) {
    Enclosure e(Torvane(8));
    Populate(e);
    struct Case {
        std::int32_t slot;
        std::int32_t number;
        int path;
        ErrorId error;
    };
    // The empty slot 2 is a valid slot, so asking it for connector 1 is reported as a wrong
    // connector number. Path 2 fails because 0x12 has path 1 only.
    const Case cases[] = {
        {1, 0, 0, EnclosureErrorOf(EnclosureError::ErrorType_InvalidConnectorNumber)},
        {0, 1, 0, EnclosureErrorOf(EnclosureError::ErrorType_InvalidSlotNumber)},
        {9, 1, 0, EnclosureErrorOf(EnclosureError::ErrorType_InvalidSlotNumber)},
        {1, 1, 2, EnclosureErrorOf(EnclosureError::ErrorType_InvalidSignalPathNumber)},
        {1, 17, 0, EnclosureErrorOf(EnclosureError::ErrorType_InvalidConnectorNumber)},
        {2, 1, 0, EnclosureErrorOf(EnclosureError::ErrorType_InvalidConnectorNumber)},
        {1, 16, 1, kNoError},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf([&] { e.GetConnector(c.slot, c.number, c.path); }), c.error)
            << c.slot << "/" << c.number << "/" << c.path;
    }
    EXPECT_EQ(e.GetConnector(3, 2, 0), e.GetSlot(3)->GetConnector(2, 1));
    // GetConnectorAt counts slots and connectors from 0, so (2, 1) is connector 2 of slot 3. Out
    // of range it returns null where GetConnector throws.
    EXPECT_EQ(e.GetConnectorAt(2, 1, 0), e.GetSlot(3)->GetConnector(2, 1));
    EXPECT_EQ(e.GetConnectorAt(2, 8, 0), nullptr);
    EXPECT_EQ(e.GetConnectorAt(8, 0, 0), nullptr);
}

TEST_F(Population, ConnectorNumberings) {
    Enclosure e(Torvane(8));
    Populate(e);
    const Connector& in = *e.GetSlot(3)->GetConnector(3, 0);   // index 2
    const Connector& out = *e.GetSlot(7)->GetConnector(6, 0);  // index 5
    struct Case {
        ConnectorNumbering numbering;
        std::int32_t input;
        std::int32_t output;
    };
    // With slots of 16, connector 3 of slot 3 is 2 * 16 + 3 = 35 by slot sizes. Outputs count from
    // slot 5, the first of the second half, so connector 6 of slot 7 is also 2 * 16 + 6 = 38. The
    // device numbers are these less one. Counting only the boards present gives 16 + 3 = 19 and 16
    // + 6 = 22.
    const Case cases[] = {
        {ConnectorNumbering_BySlotSizes, 35, 38}, {ConnectorNumbering_ByBoards, 19, 22},
        {ConnectorNumbering_Normalized, 19, 22},  {ConnectorNumbering_None, 0, 0},
        {ConnectorNumbering_Device, 34, 37},      {ConnectorNumbering_IndexOnBoard, 2, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(e.GetConnectorNumber(in, c.numbering), c.input) << c.numbering;
        EXPECT_EQ(e.GetConnectorNumber(out, c.numbering), c.output) << c.numbering;
    }
    EXPECT_EQ(e.GetRunningNumber(in), 35);
    EXPECT_EQ(e.GetRunningNumber(out), 38);
    // Names carry the normalized number, 19 and 22, not the running one.
    EXPECT_EQ(in.GetName(), "Frame V_IN_019");
    EXPECT_EQ(out.GetName(), "Frame V_OUT_022");
}

TEST_F(Population, RunningNumberOfAnOutputInTheSecondHalf) {
    Enclosure e(Torvane(32));
    // In a frame of 32 slots the outputs count from slot 17, so connector 4 of slot 20 is 3 * 16 +
    // 4 = 52.
    for (std::int32_t slot = 17; slot <= 20; ++slot)
        e.InsertBoard(0x34, slot, ConfigNodeType_IOBoard);
    e.RebuildConnectorLists();
    const Connector& c = *e.GetSlot(20)->GetConnector(4, 0);
    EXPECT_EQ(c.GetIndexOnBoard(), 3);
    EXPECT_EQ(e.GetRunningNumber(c), 52);
    EXPECT_EQ(e.GetConnectorNumber(c, ConnectorNumbering_BySlotSizes), 52);
}

TEST_F(Population, QueryConnectorsBothWays) {
    Enclosure e(Torvane(8));
    Populate(e);
    std::vector<std::int32_t> numbers{1, 19, 24};
    std::vector<std::int32_t> paths{1, 1, 0};
    // True translates normalized numbers into device numbers, in place: 19 is connector 3 of slot
    // 3 and becomes 2 * 16 + 3 - 1 = 34, and 24 becomes 39. False translates back.
    e.QueryConnectors(numbers, paths, ConnectorDirection_Input, true);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{0, 34, 39}));
    EXPECT_EQ(paths, (std::vector<std::int32_t>{1, 1, 0}));
    e.QueryConnectors(numbers, paths, ConnectorDirection_Input, false);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 19, 24}));
    // On the way back the path 0 of the last entry is replaced by the connector's real path, 1.
    EXPECT_EQ(paths, (std::vector<std::int32_t>{1, 1, 1}));

    numbers = {22};
    e.QueryConnectors(numbers, paths, ConnectorDirection_Output, true);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{37}));

    numbers = {99};
    paths = {1};
    EXPECT_EQ(ErrorOf([&] { e.QueryConnectors(numbers, paths, ConnectorDirection_Input, true); }),
              kCodingError);

    // Device number 130 is 8 * 16 + 2, which reads as slot 9, connector 3, in a frame of eight
    // slots.
    numbers = {2, 130, 3};
    try {
        e.QueryConnectors(numbers, paths, ConnectorDirection_Input, false);
        FAIL() << "translated";
    } catch (QvError& error) {
        EXPECT_EQ(error.GetErrorClass(), ErrorClass_UnknownQvError);
        EXPECT_STREQ(error.GetText(),
                     "error: Network query returned invalid connector# 3, in slot# 9, sp# 1");
    }
    // Entries are translated one after the other, so a failure leaves the list half done: 2 has
    // become 3, while 130 and the last 3 are as they were. A caller must not reuse the list after
    // the exception.
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{3, 130, 3}));
}

TEST_F(Population, QueryConnectorsFromTheDeviceTakesTheLargestNumber) {
    // Without a slot size every number reads as a connector of slot 1; the
    // largest one must be refused, not overflow.
    Enclosure e({"Frame", "", 4, ZoCoreRootNode_Halvex, 0x100});
    std::vector<std::int32_t> numbers{std::numeric_limits<std::int32_t>::max()};
    std::vector<std::int32_t> paths;
    try {
        e.QueryConnectors(numbers, paths, ConnectorDirection_Input, false);
        FAIL() << "translated";
    } catch (QvError& error) {
        // The connector number is the device number plus one, 2147483647 + 1, which does not fit a
        // signed 32-bit integer and so needs wider arithmetic.
        EXPECT_STREQ(error.GetText(),
                     "error: Network query returned invalid connector# 2147483648, in slot# 1, "
                     "sp# 1");
    }
}

TEST_F(Population, MatrixOfAConnector) {
    Enclosure e(Torvane(8));
    Populate(e);
    // The first argument is the path and the second the matrix number. Matrix 1 thus covers path
    // 2, and matrix 2 covers path 1 with 32 inputs and 64 outputs, both from running number 1.
    ASSERT_EQ(e.AddMatrix(std::make_unique<Matrix>(2, 1, 64, 1, 64, 1, "Matrix 1.2", &e)), nullptr);
    ASSERT_EQ(e.AddMatrix(std::make_unique<Matrix>(1, 2, 32, 1, 64, 1, "Matrix 2.1", &e)), nullptr);
    const Connector& in = *e.GetSlot(3)->GetConnector(3, 0);  // running number 35
    const Connector& early = *e.GetSlot(1)->GetConnector(3, 0);
    const Connector& out = *e.GetSlot(7)->GetConnector(6, 0);  // running number 38
    // Running number 35 lies past the 32 inputs of matrix 2, and matrix 1, wide enough, is on the
    // other path.
    EXPECT_EQ(in.GetMatrix(), nullptr);
    EXPECT_EQ(early.GetMatrix(), e.GetMatrix(2));
    EXPECT_EQ(out.GetMatrix(), e.GetMatrix(2));
    EXPECT_EQ(e.GetMatrixOfConnectorNumber(0, 3, 0), e.GetMatrix(2));
    // The lookup takes normalized numbers but the matrix range is in running numbers: output 22 is
    // running number 38 and inside, whereas input 19 below is 35 and outside.
    EXPECT_EQ(e.GetMatrixOfConnectorNumber(1, 22, 1), e.GetMatrix(2));
    EXPECT_EQ(e.GetMatrixOfConnectorNumber(0, 19, 0), nullptr);
    EXPECT_EQ(e.GetMatrixOfConnectorNumber(0, 1, 2), nullptr);  // no list for path 2
    EXPECT_EQ(ErrorOf([&] { e.GetMatrixOfConnectorNumber(0, 0, 0); }),
              EnclosureErrorOf(EnclosureError::ErrorType_InvalidConnectorNumber));
    // There are 32 outputs, so 33 throws like 0 does, while a valid number without a matrix gives
    // null.
    EXPECT_EQ(ErrorOf([&] { e.GetMatrixOfConnectorNumber(1, 33, 0); }),
              EnclosureErrorOf(EnclosureError::ErrorType_InvalidConnectorNumber));
}

TEST_F(Population, ConnectorsOfAMatrix) {
    // Unlike 0x40, this board has both signal types on the one path 1.
    Boards().AddIO(IOBoardOf(0x13, ZoCoreRootNode_Torvane, 16, 0,
                             {{}, {ConnectorSignalType_Video, ConnectorSignalType_Audio}}));
    Enclosure e(Torvane(32));
    e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    e.InsertBoard(0x13, 3, ConfigNodeType_IOBoard);
    e.InsertBoard(0x34, 17, ConfigNodeType_IOBoard);
    e.RebuildConnectorLists();
    Matrix m(1, 1, 32, 1, 32, 1, "M", &e);
    std::vector<Connector*> inputs;
    m.GetConnectors(ConnectorDirection_Input, inputs);
    // The matrix spans 32 running numbers, but slot 2 is empty, so only the 16 connectors of slot
    // 1 are returned. The same holds for the outputs with slot 18.
    ASSERT_EQ(inputs.size(), 16u);  // slots 1 and 2
    EXPECT_EQ(inputs.front(), e.GetInputConnector(1, 0));
    std::vector<Connector*> outputs;
    m.GetConnectors(ConnectorDirection_Output, outputs);
    ASSERT_EQ(outputs.size(), 16u);  // slots 17 and 18
    EXPECT_EQ(outputs.back(), e.GetSlot(17)->GetConnector(16, 0));
    std::vector<Connector*> none;
    m.GetConnectors(ConnectorDirection_Both, none);
    EXPECT_TRUE(none.empty());

    // With 48 inputs this matrix reaches slot 3, running numbers 33 to 48, where audio is present.
    // True asks whether all its connectors carry the type, false whether one of them does; the
    // 0x12 inputs carry only video, so audio passes only the second question. The narrower matrix
    // ends before slot 3.
    Matrix wide(1, 2, 48, 1, 16, 1, "Wide", &e);
    EXPECT_TRUE(wide.SupportsSignalType(ConnectorSignalType_Video, true));
    EXPECT_FALSE(wide.SupportsSignalType(ConnectorSignalType_Audio, true));
    EXPECT_TRUE(wide.SupportsSignalType(ConnectorSignalType_Audio, false));
    EXPECT_FALSE(m.SupportsSignalType(ConnectorSignalType_Audio, false));
}

TEST_F(Population, ReplicaNumbersFollowConnectorNames) {
    Enclosure e(Torvane(4));
    e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    e.InsertBoard(0x34, 3, ConfigNodeType_IOBoard);
    e.RebuildConnectorLists();
    ASSERT_EQ(e.AddMatrix(std::make_unique<Matrix>(1, 1, 16, 1, 16, 1, "M", &e, 1)), nullptr);
    // The names change only when updated after the matrix is added. Level 1 with 16 inputs adds
    // one replica 16 further on, so input 5 also shows 21.
    e.UpdateConnectorNames();
    EXPECT_EQ(e.GetInputConnector(5, 0)->GetName(), "Frame V_IN_005 (021)");
    EXPECT_EQ(e.GetOutputConnector(16, 0)->GetName(), "Frame V_OUT_016 (032)");
    e.ClearMatrices();
    // Eight inputs starting at 9 and 16 outputs starting at 1, with level 2. Input 9 gets 9 + 8 =
    // 17 and 9 + 16 = 25, output 1 gets 1 + 16 = 17 and 1 + 32 = 33, and input 1 is outside the
    // matrix and gets no replica.
    ASSERT_EQ(e.AddMatrix(std::make_unique<Matrix>(1, 1, 8, 9, 16, 1, "M", &e, 2)), nullptr);
    e.UpdateConnectorNames();
    EXPECT_EQ(e.GetInputConnector(1, 0)->GetName(), "Frame V_IN_001");
    EXPECT_EQ(e.GetInputConnector(9, 0)->GetName(), "Frame V_IN_009 (017) (025)");
    EXPECT_EQ(e.GetInputConnector(16, 0)->GetName(), "Frame V_IN_016 (024) (032)");
    EXPECT_EQ(e.GetOutputConnector(1, 0)->GetName(), "Frame V_OUT_001 (017) (033)");
}

// The names of the enclosure's inputs, then of its outputs.
std::vector<std::string> PopulationConnectorNames(const Enclosure& e) {
    // The lists must be current: on stale ones the lookups return null, which is dereferenced
    // here.
    std::vector<std::string> out;
    for (std::int32_t n = 1; n <= e.GetInputCount(0); ++n) {
        out.push_back(e.GetInputConnector(n, 0)->GetName());
    }
    for (std::int32_t n = 1; n <= e.GetOutputCount(0); ++n) {
        out.push_back(e.GetOutputConnector(n, 0)->GetName());
    }
    return out;
}

// A connector composes its name again only when a part of it has changed:
// after a run of edits, each renamed again in between, the names are those
// that an enclosure of the same state gets when named at once.
TEST_F(Population, RenamingAfterEditsGivesTheNamesOfAFreshEnclosure) {
    Enclosure e(Torvane(8));
    Populate(e);
    ASSERT_EQ(e.AddMatrix(std::make_unique<Matrix>(1, 1, 8, 1, 8, 1, "M", &e, 1)), nullptr);
    e.UpdateConnectorNames();
    ASSERT_EQ(e.GetInputConnector(1, 0)->GetName(), "Frame V_IN_001 (009)");
    e.ClearMatrices();
    e.UpdateConnectorNames();
    EXPECT_EQ(e.GetInputConnector(1, 0)->GetName(), "Frame V_IN_001");
    // Nothing has changed since the last naming, so this rebuild, like the doubled one at the end,
    // must leave the names as they are.
    e.RebuildConnectorLists();
    e.SetName("Studio B main");
    e.RebuildConnectorLists();
    e.RemoveBoard(3, ConfigNodeType_IOBoard);  // the board of eight inputs
    e.RebuildConnectorLists();
    // Sixteen inputs replace eight, so the inputs now run to 32 and the enclosure has the same
    // boards as the fresh one.
    e.InsertBoard(0x12, 3, ConfigNodeType_IOBoard);
    e.RebuildConnectorLists();
    e.RebuildConnectorLists();

    // Takes the new name from the start; its net id differs, which must not show in the connector
    // names.
    Enclosure fresh({"Studio B main", "", 8, ZoCoreRootNode_Torvane, 0x101});
    fresh.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    fresh.InsertBoard(0x12, 3, ConfigNodeType_IOBoard);
    fresh.InsertBoard(0x34, 5, ConfigNodeType_IOBoard);
    fresh.InsertBoard(0x34, 7, ConfigNodeType_IOBoard);
    fresh.RebuildConnectorLists();
    EXPECT_EQ(PopulationConnectorNames(e), PopulationConnectorNames(fresh));
    // Only "Studio B" of the name "Studio B main" appears in the connector names.
    EXPECT_EQ(e.GetInputConnector(1, 0)->GetName(), "Studio B V_IN_001");
    EXPECT_EQ(e.GetInputConnector(32, 0)->GetName(), "Studio B V_IN_032");
    EXPECT_EQ(e.GetOutputConnector(32, 0)->GetName(), "Studio B V_OUT_032");
}

// While its names are held back an enclosure being built keeps its
// connectors' names through every list rebuild; released, one rebuild gives
// the names of an enclosure that was named all along.
TEST_F(Population, HeldConnectorNamesAreGivenOnceReleased) {
    // Shared by both enclosures so that holding the names is the only difference between them. A
    // failing assertion in here leaves just the lambda, not the test.
    const auto build = [](Enclosure& e) {
        e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
        e.InsertBoard(0x34, 3, ConfigNodeType_IOBoard);
        e.RebuildConnectorLists();
        ASSERT_EQ(e.AddMatrix(std::make_unique<Matrix>(1, 1, 16, 1, 16, 1, "M", &e, 1)), nullptr);
        e.RebuildConnectorLists();
        e.SetName("Studio B main");
        e.RebuildConnectorLists();
    };
    Enclosure held(Torvane(4));
    held.HoldConnectorNames(true);
    build(held);
    // Taken after the matrix and the new name were set, so a name that still changed below would
    // show that holding had no effect.
    const std::vector<std::string> unnamed = PopulationConnectorNames(held);
    held.UpdateConnectorNames();
    EXPECT_EQ(PopulationConnectorNames(held), unnamed);

    held.HoldConnectorNames(false);
    // Releasing is followed by a rebuild, and it is this rebuild that gives the names; no separate
    // update is called.
    held.RebuildConnectorLists();
    Enclosure named(Torvane(4));
    build(named);
    EXPECT_EQ(PopulationConnectorNames(held), PopulationConnectorNames(named));
    EXPECT_EQ(held.GetInputConnector(5, 0)->GetName(), "Studio B V_IN_005 (021)");
}

TEST_F(Population, CheckConnectorsOfTheEnclosure) {
    Enclosure e(Torvane(4));
    e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    e.RebuildConnectorLists();
    Enclosure other(Torvane(4));
    other.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    // Built by hand as connector 20 of slot 1, whose board has only 16.
    Connector outOfRange(20, 1, &e, 1, ConnectorSignalType_Video, ConnectorDirection_Input);
    // An empty list passes, and a single bad connector is enough to fail a list.
    EXPECT_TRUE(e.CheckConnectors({}));
    EXPECT_TRUE(e.CheckConnectors({e.GetInputConnector(1, 0), e.GetInputConnector(16, 0)}));
    EXPECT_FALSE(e.CheckConnectors({e.GetInputConnector(1, 0), &outOfRange}));
    // The position is valid in both enclosures, but the connector belongs to the other one.
    EXPECT_FALSE(e.CheckConnectors({other.GetSlot(1)->GetConnector(1, 0)}));
}

TEST_F(Population, GenericBoardsFillTheEmptySlots) {
    Boards().AddIO(GenericBoardOf(0x100, ZoCoreRootNode_Torvane, ConnectorDirection_Input, 16, 1));
    // This board and the next differ only in id and last argument; the enclosure below is given
    // 0x101.
    Boards().AddIO(GenericBoardOf(0x101, ZoCoreRootNode_Torvane, ConnectorDirection_Output, 16, 1));
    Boards().AddIO(GenericBoardOf(0x102, ZoCoreRootNode_Torvane, ConnectorDirection_Output, 16, 2));
    int updates = 0;
    Boards().SetFactoryMaker([&updates](Enclosure&) {
        return std::make_unique<test::hardware::CountingFactory>(updates);
    });
    Enclosure e(Torvane(6));
    e.InsertBoard(0x12, 2, ConfigNodeType_IOBoard);
    e.InsertBoard(0x34, 6, ConfigNodeType_IOBoard);
    EXPECT_EQ(e.GetGenericIOBoard(ConnectorDirection_Output, 4)->GetBoardID(), 0x101u);
    e.PopulateGenericBoards();
    std::vector<std::uint16_t> ids;
    e.GetBoardIDs(ids);
    // Slots 1 to 3 are input slots and 4 to 6 output slots. Only the empty ones are filled, and
    // 0x12 and 0x34 stay where they were.
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{0x100, 0x12, 0x100, 0x101, 0x101, 0x34}));
    // Four boards were added, yet the factory was updated once, and the lists are current without
    // a rebuild by the caller.
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(e.AreConnectorListsStale());
    // Input 33 is the first of slot 3, after two boards of 16. It sits on a generic board, whose
    // names have an asterisk in place of the signal letter.
    EXPECT_EQ(e.GetInputConnector(33, 0)->GetName(), "Frame *_IN_033");
}

TEST_F(Population, GenericPopulationStopsAtAMissingBoard) {
    Boards().AddIO(GenericBoardOf(0x100, ZoCoreRootNode_Torvane, ConnectorDirection_Input, 16, 1));
    Enclosure e(Torvane(4));
    // Starts with current lists, so the stale state checked below comes from the broken-off
    // population.
    e.RebuildConnectorLists();
    EXPECT_EQ(e.GetGenericIOBoard(ConnectorDirection_Output, 3), nullptr);
    try {
        e.PopulateGenericBoards();
        FAIL() << "populated";
    } catch (EnclosureError& error) {
        EXPECT_EQ(ErrorTypeOf(error), EnclosureError::ErrorType_InvalidBoardID);
        // No board was found for the output slots, and the missing one is reported as id 0.
        EXPECT_STREQ(error.GetText(), "warning: Invalid Board ID of 0x000000 on enclosure Frame");
    }
    // There is no rollback: slot 1 keeps its generic board, while slot 2 is still empty although
    // 0x100 is an input board too. A caller that catches the error holds a partly filled enclosure
    // with stale lists that fails AssertValid.
    EXPECT_EQ(e.GetSlot(1)->GetBoardId(), 0x100);
    EXPECT_TRUE(e.GetSlot(2)->IsEmpty());
    EXPECT_TRUE(e.AreConnectorListsStale());
    EXPECT_FALSE(e.AssertValid());
    EXPECT_EQ(Boards().factoriesMade, 0);
}

}  // namespace
}  // namespace qv
