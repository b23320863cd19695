// The connector numberings of a plain frame, and the translation between
// the model's normalized numbers and the device's connector numbers, on
// frames populated alike and with gaps.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "EnclosureOperationsTestSupport.h"
#include "devices/enclosures/EnclosureOperations.h"
#include "foundation/QvError.h"
#include "model/Enclosure.h"

namespace qv {
namespace {

using Numbers = std::vector<std::int32_t>;

constexpr std::uint32_t kNumberingFrame = 0x001005;
constexpr std::uint16_t kIn = 0x0801;   // 4 inputs
constexpr std::uint16_t kOut = 0x0802;  // 4 outputs

// A 16-slot plain frame (slot size 4) with the boards by slot; 0 leaves the
// slot empty.
struct Layout {
    const char* name;
    // Index 0 is slot 1. A list shorter than the frame leaves the remaining slots empty.
    std::vector<std::uint16_t> boards;
};

// Puts the boards in slot by slot and rebuilds the connector lists once, after the last insertion,
// so the numbers the tests ask for go by the finished population.
std::unique_ptr<Enclosure> Build(const Layout& layout) {
    auto e = std::make_unique<Enclosure>(
        EnclosureRecord{"BAY", "", 16, ZoCoreRootNode_4WTRa, kNumberingFrame});
    for (std::size_t k = 0; k < layout.boards.size(); ++k) {
        if (layout.boards[k] != 0) {
            e->InsertBoard(layout.boards[k], static_cast<std::int32_t>(k + 1),
                           ConfigNodeType_IOBoard);
        }
    }
    e->RebuildConnectorLists();
    return e;
}

// The first row of each layout is the input half, slots 1 to 8, and the second the output half,
// slots 9 to 16. A gap makes device numbers run ahead of normalized ones: with a single input
// board in slot 8, normalized inputs 1 to 4 are device numbers 28 to 31.
const Layout kLayouts[] = {
    {"populated alike", {kIn, kIn, kIn, kIn, kIn, kIn, kIn, kIn,  //
                         kOut, kOut, kOut, kOut, kOut, kOut, kOut, kOut}},
    {"empty first input slot", {0, kIn, kIn, 0, 0, 0, 0, 0,  //
                                kOut, kOut, kOut, 0, 0, 0, 0, 0}},
    {"empty first output slot", {kIn, kIn, kIn, 0, 0, 0, 0, 0,  //
                                 0, kOut, 0, kOut, 0, 0, 0, 0}},
    {"outputs only", {0, 0, 0, 0, 0, 0, 0, 0,  //
                      0, 0, 0, 0, 0, 0, kOut, kOut}},
    {"more outputs than inputs", {0, 0, 0, 0, 0, 0, 0, kIn,  //
                                  kOut, kOut, kOut, kOut, kOut, kOut, kOut, kOut}},
};

class ConnectorNumbering : public test::EnclosureOperationsTest {};

// Translates every normalized number of a layout to the device's numbering and back in place, for
// inputs (direction 0) and outputs (direction 1). The true argument means towards the device,
// false means back.
TEST_F(ConnectorNumbering, EveryConnectorGoesToTheDeviceAndBackUnchanged) {
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        const auto e = Build(layout);
        for (std::int32_t direction : {0, 1}) {
            Numbers numbers;
            if (direction == 0) {
                e->GetInputConnectorNumbers(numbers, 0);
            } else {
                e->GetOutputConnectorNumbers(numbers, 0);
            }
            // Only the input list may be empty, as in the layout without input boards. Each layout
            // has outputs, so an empty output list would let the comparisons below pass without
            // testing anything.
            ASSERT_FALSE(numbers.empty() && direction == 1);
            const Numbers normalized = numbers;
            // Numbers and paths are parallel lists, here with path 1 for each connector. The
            // parentheses matter: they give a count and a value, where braces would list elements.
            Numbers paths(numbers.size(), 1);
            e->QueryConnectors(numbers, paths, direction, true);
            // One device number per connector, never two alike.
            Numbers sorted = numbers;
            // Sorting brings equal numbers next to each other, so adjacent_find reaching the end
            // means there are no duplicates. The sort works on a copy because the way back needs
            // the original order.
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
            e->QueryConnectors(numbers, paths, direction, false);
            EXPECT_EQ(numbers, normalized) << "direction " << direction;
            EXPECT_EQ(paths, Numbers(normalized.size(), 1));
        }
    }
}

TEST_F(ConnectorNumbering, DeviceNumbersCountSlotSizesFromEachHalf) {
    const auto e = Build(kLayouts[1]);
    // Inputs: slot 2 starts at 4; outputs: slot 9 starts at 0.
    Numbers in{1, 5};
    Numbers paths{1, 1};
    // A device number is the slot's offset in its half times 4, plus the connector's position
    // counted from 0. Normalized input 5 is the first connector of the second input board, in slot
    // 3, so it becomes (3 - 1) * 4 = 8.
    e->QueryConnectors(in, paths, 0, true);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(in, (Numbers{4, 8}));
    Numbers out{1, 5, 9};
    paths = {1, 1, 1};
    // Outputs count from slot 9: normalized 9 is the first connector in slot 11, giving (11 - 9) *
    // 4 = 8. Inputs and outputs can therefore share a device number, and only the direction tells
    // them apart.
    e->QueryConnectors(out, paths, 1, true);
    EXPECT_EQ(out, (Numbers{0, 4, 8}));
    // Destination 0 names the first output of slot 9 although input slot 1
    // is empty.
    Numbers back{0};
    e->QueryConnectors(back, paths, 1, false);
    EXPECT_EQ(back, Numbers{1});
}

TEST_F(ConnectorNumbering, ANumberBeyondTheFrameOrAtAnEmptySlotIsRefused) {
    const auto e = Build(kLayouts[1]);
    struct Case {
        std::int32_t direction;
        std::int32_t device;
        const char* text;
    };
    // The slot in each message is the device number divided by 4, plus 1 for inputs or 9 for
    // outputs. So 64 gives slot 17 and 40 gives slot 19, both past the frame's 16; 12 gives slot
    // 12, which is empty; and -28 gives -7 + 9 = 2, an input board.
    const Case cases[] = {
        {0, 64, "Network query returned invalid connector# 1, in slot# 17, sp# 1"},
        {0, 0, "Network query returned invalid connector# 1, in slot# 1, sp# 1"},
        {1, 12, "Network query returned invalid connector# 1, in slot# 12, sp# 1"},
        {1, 40, "Network query returned invalid connector# 1, in slot# 19, sp# 1"},
        // An output number that lands on an input board.
        {1, -28, "Network query returned invalid connector# 1, in slot# 2, sp# 1"},
    };
    for (const Case& c : cases) {
        // The 4 behind the bad number is valid in both directions and would become 1 as an input
        // or 5 as an output. Finding it still 4 shows that translation stopped at the first bad
        // number.
        Numbers numbers{c.device, 4};
        Numbers paths;
        try {
            e->QueryConnectors(numbers, paths, c.direction, false);
            ADD_FAILURE() << c.device << " was taken";
        } catch (const QvError& error) {
            EXPECT_EQ(test::MessageOf(error), c.text);
            EXPECT_EQ(error.GetRating(), ErrorRating_Error);
            EXPECT_EQ(numbers[1], 4) << "the numbers after it stay untranslated";
        }
    }
}

TEST_F(ConnectorNumbering, BySlotSizesAndByBoardsDifferAcrossAnEmptySlot) {
    const auto e = Build({"gapped", {0, kIn, 0, kIn, 0, 0, 0, 0,  //
                                     kOut, 0, kOut, 0, 0, 0, 0, 0}});
    const Connector& input = *e->GetConnector(4, 2, 0);
    // Slot 4, second connector: the slot sizes before it count whether filled or not, so (4 - 1) *
    // 4 + 2 = 14. The device number below is the same count started from 0, hence 13.
    EXPECT_EQ(e->GetConnectorNumber(input, ConnectorNumbering_BySlotSizes), 14);
    // Only filled slots count here: the board in slot 2 contributes 4, and 4 + 2 = 6.
    EXPECT_EQ(e->GetConnectorNumber(input, ConnectorNumbering_ByBoards), 6);
    EXPECT_EQ(e->GetConnectorNumber(input, ConnectorNumbering_Normalized), 6);
    EXPECT_EQ(e->GetConnectorNumber(input, ConnectorNumbering_Device), 13);
    // The position on the board counts from 0, so the second connector answers 1.
    EXPECT_EQ(e->GetConnectorNumber(input, ConnectorNumbering_IndexOnBoard), 1);
    EXPECT_EQ(e->GetConnectorNumber(input, ConnectorNumbering_None), 0);
    const Connector& output = *e->GetConnector(11, 1, 0);
    // By slot sizes: slot 9 sets the output region, so the empty slot 10
    // counts too.
    EXPECT_EQ(e->GetConnectorNumber(output, ConnectorNumbering_BySlotSizes), 9);
    // One output board, in slot 9, lies before slot 11, so the first connector there is 4 + 1 = 5.
    EXPECT_EQ(e->GetConnectorNumber(output, ConnectorNumbering_ByBoards), 5);
    EXPECT_EQ(e->GetConnectorNumber(output, ConnectorNumbering_Device), 8);
}

TEST_F(ConnectorNumbering, ReportedChannelConnectorsAreTranslatedAndAppended) {
    const auto e = Build(kLayouts[1]);
    // The device numbers are deliberately out of order: 8, 0 and 4 lead to slots 11, 9 and 10, and
    // the connectors must come back in the order reported, not sorted.
    link.script.channel = {8, 0, 4};
    std::vector<Connector*> connectors;
    EXPECT_TRUE(enclosure_ops::CheckReportedConnectors(*e, errors, 1, 5, 2, 3, connectors))
        << errors.Summary();
    // The third argument, 2 in the call, goes out as 1; the others are sent as given.
    EXPECT_EQ(Log(), std::vector<std::string>{"ChannelDefinition 1 5 1 3"});
    ASSERT_EQ(connectors.size(), 3u);
    EXPECT_EQ(connectors[0], e->GetConnector(11, 1, 0));
    EXPECT_EQ(connectors[1], e->GetConnector(9, 1, 0));
    EXPECT_EQ(connectors[2], e->GetConnector(10, 1, 0));
    // A source number at the empty first slot: the translation's error goes
    // to the caller.
    link.script.channel = {0};
    EXPECT_THROW(enclosure_ops::CheckReportedConnectors(*e, errors, 0, 5, 2, 1, connectors),
                 QvError);
    EXPECT_EQ(connectors.size(), 3u);
    // A failed read answers false and appends nothing.
    link.script.statuses.push_back(0x00010203u);
    // The channel still holds the 0 that threw above, so answering false instead of throwing shows
    // that a failed read ends before any translation.
    EXPECT_FALSE(enclosure_ops::CheckReportedConnectors(*e, errors, 0, 5, 2, 1, connectors));
    EXPECT_EQ(connectors.size(), 3u);
    // The one error belongs to the failed read. The translation error was thrown to the caller and
    // not added to the list as well.
    EXPECT_EQ(errors.Errors().size(), 1u);
}

}  // namespace
}  // namespace qv
