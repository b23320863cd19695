// The Saberin on the simulated network: boards discovered into emptied
// slots whose sizes follow the boards, CPU boards, and its connectors
// numbered per matrix on the device.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Saberin.h"
#include "sim/EnclosureModelSupport.h"

namespace qv::test {
namespace {

// Checks the Saberin by a round trip: one frame object is built and configured onto the simulated
// devices, and a second, starting from default boards, discovers them and must describe itself the
// same. A further test reports empty slots alone and looks only at the board step of the
// discovery. Both use the network, errors and progress that the fixture holds.
constexpr std::uint32_t kSaberinFrame = 0x001601;
constexpr std::uint16_t kVideo8x8 = 0x0a04;
constexpr std::uint16_t kSDI16x16 = 0x0a01;  // two signal paths
constexpr std::uint16_t kAES24x16 = 0x0a03;

std::unique_ptr<Saberin> NewSaberin(std::int32_t slots) {
    return std::make_unique<Saberin>(
        EnclosureRecord{"MC-SAB", "", slots, ZoCoreRootNode_Saberin, kSaberinFrame});
}

class SimSaberin : public SimEnclosureModelTest {
protected:
    SimSaberin() : SimEnclosureModelTest("saberin-3ru", kSaberinFrame, "MC-SAB") {}
};

TEST_F(SimSaberin, AConfiguredFrameIsDiscoveredBackEqual) {
    struct Case {
        const char* name;
        std::int32_t slots;
        std::vector<std::uint16_t> boards;  // by slot, 0 empty
    };
    const Case cases[] = {
        {"2RU, gaps", 4, {kVideo8x8, 0, kVideo8x8, 0}},
        {"3RU, mixed sizes and paths", 6, {kSDI16x16, kVideo8x8, 0, kAES24x16, 0, kSDI16x16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The accumulator is shared by the cases, so a message left from the one before would fail
        // the IsEmpty check below.
        errors.Clear();
        auto built = NewSaberin(c.slots);
        // The list counts from 0 and the slots from 1: in the first case boards[2] goes into slot
        // 3. A list must not be longer than its slot count.
        for (std::size_t k = 0; k < c.boards.size(); ++k) {
            if (c.boards[k] != 0) {
                built->InsertBoard(c.boards[k], static_cast<std::int32_t>(k + 1),
                                   ConfigNodeType_IOBoard);
            }
        }
        built->InsertCPUBoard(0x0301, 2);
        built->RebuildConnectorLists();
        built->CreateMatrixFactory()->CreateMatrices();
        built->SetSerialPortBaud(ZoCoreSerialBaud_38400, 1);
        LoadHardware(stack.network, *built);
        ASSERT_TRUE(ConfigureAll(*built)) << Texts(errors);

        // A frame the discovery walk made, with default boards in it.
        auto found = NewSaberin(c.slots);
        // Gives the discovery something to remove: the slots with a 0 in the case must come back
        // empty, not keep a default board.
        found->PopulateGenericBoards();
        EXPECT_TRUE(found->Discover(errors, progress)) << Texts(errors);
        EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);
        EXPECT_EQ(DescribeFrame(*found), DescribeFrame(*built));
        EXPECT_EQ(found->GetInputSlotSize(), built->GetInputSlotSize());
        EXPECT_EQ(found->GetOutputSlotSize(), built->GetOutputSlotSize());
        ExpectChannelsComeBack(*found, errors);
    }
}

TEST_F(SimSaberin, ADeviceReportingNoBoardsLeavesEverySlotEmpty) {
    auto found = NewSaberin(4);
    found->PopulateGenericBoards();
    SetBoards(stack.network, kSaberinFrame, kIOBoards, {0, 0, 0, 0});
    EXPECT_TRUE(found->DiscoverBoards(errors, progress)) << Texts(errors);
    std::vector<std::uint16_t> ids;
    found->GetBoardIDs(ids);
    EXPECT_EQ(ids, std::vector<std::uint16_t>(4, 0));
    // Nothing here calls RebuildConnectorLists, so the discovery itself has to leave the lists
    // current after it changed the boards.
    EXPECT_FALSE(found->AreConnectorListsStale());
}

}  // namespace
}  // namespace qv::test
