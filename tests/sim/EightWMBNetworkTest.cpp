// The 8W-MB on the simulated network: its IO boards reported without the
// direction bits, its centre and CPU boards, and a configured frame
// discovered back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/EightWMB.h"
#include "model/EnclosureError.h"
#include "sim/EnclosureModelSupport.h"

namespace qv::test {
namespace {

constexpr std::uint32_t kEightWMBFrame = 0x001201;
// Boards as the hardware database files them (with the direction bits).
constexpr std::uint16_t kVideoIn = 0xC401;
constexpr std::uint16_t kAudioIn = 0xC405;
constexpr std::uint16_t kVideoOut = 0x8402;
constexpr std::uint16_t kAudioOut = 0x8406;
constexpr std::uint16_t kAudioMatrix = 0x0502;
constexpr std::uint16_t kCPU = 0x0301;
constexpr std::uint16_t kBridge = 0x0302;

std::unique_ptr<EightWMB> NewFrame() {
    return std::make_unique<EightWMB>(
        EnclosureRecord{"MC-8W", "master control", 16, ZoCoreRootNode_8WMBa, kEightWMBFrame});
}

// The id the device reports for a board: without the two direction bits.
std::uint16_t Reported(std::uint16_t id) { return static_cast<std::uint16_t>(id & 0x3FFF); }

class SimEightWMB : public SimEnclosureModelTest {
protected:
    SimEightWMB() : SimEnclosureModelTest("eightwmb", kEightWMBFrame, "MC-8W") {}

    // IO slot n reports ids[n - 1].
    void ReportIO(std::vector<std::uint16_t> ids) {
        ids.resize(16, 0);
        SetBoards(stack.network, kEightWMBFrame, kIOBoards, ids);
    }
    static std::vector<std::uint16_t> Ids(const Enclosure& e) {
        std::vector<std::uint16_t> ids;
        e.GetBoardIDs(ids);
        return ids;
    }
};

TEST_F(SimEightWMB, AConfiguredFrameIsDiscoveredBackEqual) {
    auto built = NewFrame();
    built->InsertBoard(kVideoIn, 1, ConfigNodeType_IOBoard);
    built->InsertBoard(kAudioIn, 2, ConfigNodeType_IOBoard);
    built->InsertBoard(kVideoOut, 9, ConfigNodeType_IOBoard);
    built->InsertBoard(kAudioOut, 10, ConfigNodeType_IOBoard);
    built->RemoveCenterBoard(1);
    built->InsertCenterBoard(kAudioMatrix, 1);
    built->InsertCPUBoard(kCPU, 1);
    built->InsertCPUBoard(kBridge, 3);
    built->RebuildConnectorLists();
    built->CreateMatrixFactory()->CreateMatrices();
    built->SetSerialPortBaud(ZoCoreSerialBaud_115200, 1);
    built->SetSerialPortStatus(true, 2);
    built->SetSerialPortControlClass(0x0042, 2);

    LoadHardware(stack.network, *built);
    ReportIO({Reported(kVideoIn), Reported(kAudioIn), 0, 0, 0, 0, 0, 0, Reported(kVideoOut),
              Reported(kAudioOut)});
    ASSERT_TRUE(ConfigureAll(*built)) << Texts(errors);

    auto found = NewFrame();
    EXPECT_TRUE(found->Discover(errors, progress)) << Texts(errors);
    EXPECT_TRUE(found->DiscoverCenterBoards(errors, progress)) << Texts(errors);
    EXPECT_TRUE(found->DiscoverCPUBoards(errors, progress)) << Texts(errors);
    EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);
    EXPECT_EQ(DescribeFrame(*found), DescribeFrame(*built));
    EXPECT_EQ(found->GetMatrixCount(), 1);
}

TEST_F(SimEightWMB, ReportedIdsTakeTheDirectionBitsOfTheirHalf) {
    // 0x0401 is the video input board in the input half and unknown (0x8401)
    // in the output half; 0x0402 the other way round.
    ReportIO({0x0401, 0x0402, 0, 0, 0, 0, 0, 0, 0x0402, 0x0401});
    auto frame = NewFrame();
    EXPECT_FALSE(frame->DiscoverBoards(errors, progress));
    std::vector<std::uint16_t> expected(16, 0);
    expected[0] = kVideoIn;
    expected[8] = kVideoOut;
    EXPECT_EQ(Ids(*frame), expected);
    ASSERT_EQ(errors.Errors().size(), 2u) << Texts(errors);
    EXPECT_NE(Texts(errors).find("c402"), std::string::npos) << Texts(errors);
    EXPECT_NE(Texts(errors).find("8401"), std::string::npos) << Texts(errors);
    EXPECT_FALSE(frame->AreConnectorListsStale());
}

TEST_F(SimEightWMB, AnUnknownIdFailsInAnEmptySlotAndIsPassedOverOnABoard) {
    auto frame = NewFrame();
    frame->InsertBoard(kVideoIn, 1, ConfigNodeType_IOBoard);
    frame->RebuildConnectorLists();
    // 0x0012 is 0xC012 in slot 1 (over a board) and in slot 3 (empty), and
    // 0x8012 in slot 12 (empty).
    ReportIO({0x0012, 0, 0x0012, 0, 0, 0, 0, 0, 0, 0, 0, 0x0012});
    EXPECT_FALSE(frame->DiscoverBoards(errors, progress));
    EXPECT_EQ(Ids(*frame)[0], kVideoIn);
    ASSERT_EQ(errors.Errors().size(), 2u) << Texts(errors);
    EXPECT_NE(Texts(errors).find("c012"), std::string::npos) << Texts(errors);
    EXPECT_NE(Texts(errors).find("8012"), std::string::npos) << Texts(errors);
    for (const auto& e : errors.Errors()) EXPECT_EQ(e->GetRating(), ErrorRating_Warning);
}

TEST_F(SimEightWMB, CentreBoards) {
    auto frame = NewFrame();
    // Two reported on the one centre slot: reported, then slot 1 only.
    SetBoards(stack.network, kEightWMBFrame, kCenterBoards, {kAudioMatrix, 0x0501});
    EXPECT_TRUE(frame->DiscoverCenterBoards(errors, progress)) << Texts(errors);
    EXPECT_EQ(frame->GetCenterSlot(1)->GetBoardId(), kAudioMatrix);
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(errors.Errors()[0]->GetErrorNumber() >> 8 & 0xFFFF,
              EnclosureError::ErrorType_InvalidCenterSlotNumber);
    // A reported 0 empties the slot.
    errors.Clear();
    SetBoards(stack.network, kEightWMBFrame, kCenterBoards, {0});
    EXPECT_TRUE(frame->DiscoverCenterBoards(errors, progress)) << Texts(errors);
    EXPECT_TRUE(frame->GetCenterSlot(1)->IsEmpty());
    EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);
}

}  // namespace
}  // namespace qv::test
