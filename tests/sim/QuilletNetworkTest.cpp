// The Quillet on the simulated network: the split from its boards sent as
// matrix dimensions, its ASPI conversion factor, and a configured frame
// discovered back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Quillet.h"
#include "sim/EnclosureModelSupport.h"

namespace qv::test {
namespace {

// Drives Quillet models against a simulated frame and compares the model that was configured, the
// values the frame then stores and a second model filled by discovery. Hardware and the ASPI
// factor are planted straight in the simulated node. The node keeps its store between requests, so
// hardware is loaded first, then the frame is configured, then a fresh model discovers it.
constexpr std::uint32_t kQuilletFrame = 0x001401;
constexpr std::uint16_t kStereoIn = 0x0605;  // two signal paths
constexpr std::uint16_t kStereoOut = 0x0606;
constexpr std::uint16_t kQuilletVideoIn = 0x0601;
constexpr std::uint16_t kQuilletVideoOut = 0x0602;
constexpr std::uint16_t kCrosspointStereo = 0x0703;  // 32 x 32
constexpr std::uint16_t kQuilletCPU = 0x0301;

std::unique_ptr<Quillet> NewQuillet() {
    return std::make_unique<Quillet>(
        EnclosureRecord{"ED-QUIL", "edit suite", 16, ZoCoreRootNode_4WR, kQuilletFrame}, 4);
}

// Input boards in slots 1 to `inputs`, output boards after them.
void Split(Quillet& q, std::int32_t inputs, std::uint16_t in, std::uint16_t out) {
    // Slots count from 1, so `inputs` equal to the slot count leaves no slot for an output board.
    for (std::int32_t n = 1; n <= q.GetSlotCount(); ++n) {
        q.InsertBoard(n <= inputs ? in : out, n, ConfigNodeType_IOBoard);
    }
    q.RebuildConnectorLists();
}

class SimQuillet : public SimEnclosureModelTest {
protected:
    SimQuillet() : SimEnclosureModelTest("quillet", kQuilletFrame, "ED-QUIL") {}

    // Writes the factor into the node's store without a configure request, so a test can plant one
    // that the model refuses.
    void SetFactor(std::uint8_t factor) {
        stack.network.Edit(kQuilletFrame, [&](sim::SimNode& node) { node.store.aspiFactor = factor; });
    }
};

TEST_F(SimQuillet, AConfiguredFrameIsDiscoveredBackEqual) {
    struct Case {
        std::int32_t inputSlots;
        std::uint16_t dimensions[2];
        const char* typeName;
    };
    // Each slot gives four connectors to its side: 4 input slots make 16 inputs and the other 12
    // slots make 48 outputs.
    for (const Case c : {Case{4, {16, 48}, "Quillet 16x48"}, Case{8, {32, 32}, "Quillet 32x32"},
                         Case{12, {48, 16}, "Quillet 48x16"}}) {
        SCOPED_TRACE(c.typeName);
        // The accumulator belongs to the fixture and outlives a pass, so it is emptied to keep one
        // split's errors out of the next one's check.
        errors.Clear();
        auto built = NewQuillet();
        Split(*built, c.inputSlots, kStereoIn, kStereoOut);
        built->InsertCPUBoard(kQuilletCPU, 1);
        built->CreateMatrixFactory()->CreateMatrices();
        built->SetSerialPortBaud(ZoCoreSerialBaud_57600, 2);
        built->SetSerialPortEcho(false, 1);
        ASSERT_EQ(built->GetTypeName(), c.typeName);
        LoadHardware(stack.network, *built);
        SetFactor(4);
        ASSERT_TRUE(ConfigureAll(*built)) << Texts(errors);
        const sim::SimStore store = Store();
        // Entry 1 holds the inputs and entry 2 the outputs, counted in connectors: boards with two
        // signal paths do not double them.
        EXPECT_EQ(store.dimensions[1], c.dimensions[0]);
        EXPECT_EQ(store.dimensions[2], c.dimensions[1]);

        auto found = NewQuillet();
        EXPECT_TRUE(found->Discover(errors, progress)) << Texts(errors);
        EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);
        EXPECT_EQ(DescribeFrame(*found), DescribeFrame(*built));
        EXPECT_EQ(found->GetTypeName(), c.typeName);
        EXPECT_EQ(found->GetASPIConversionFactor(), 4);
        EXPECT_EQ(found->GetParticipantWidth(), 4);
    }
}

TEST_F(SimQuillet, TheUSBPortOfProductType2ReadsBack) {
    auto built = NewQuillet();
    built->SetProductType(2);
    ASSERT_TRUE(built->GetSerialPort(2)->IsUSB());
    built->SetSerialPortControlClass(0x0123, 2);
    built->SetSerialPortEcho(false, 2);
    ASSERT_TRUE(built->ConfigureSerialPorts(errors, progress, 2)) << Texts(errors);
    // Only the serial ports are exchanged here, so the second model is given product type 2 by
    // hand before it reads them.
    auto found = NewQuillet();
    found->SetProductType(2);
    ASSERT_TRUE(found->DiscoverSerialPorts(errors, progress, 2)) << Texts(errors);
    EXPECT_TRUE(found->GetSerialPort(2)->IsEqual(*built->GetSerialPort(2)));
    // No baud rate was set on `built`; the USB port reports 57600 all the same.
    EXPECT_EQ(found->GetSerialPortBaud(2), ZoCoreSerialBaud_57600);
}

TEST_F(SimQuillet, WithoutAnOutputBoardAfterSlot1TheSplitIs60By4) {
    auto frame = NewQuillet();
    // All 16 slots take inputs, 64 connectors in all, yet 60 by 4 goes out: the split of 15 input
    // slots and one output slot.
    Split(*frame, 16, kQuilletVideoIn, kQuilletVideoOut);
    // No output board from slot 2 on: 60 inputs, 4 outputs are sent.
    ASSERT_TRUE(frame->ConfigureTopology(errors, progress)) << Texts(errors);
    EXPECT_EQ(Store().dimensions[1], 60);
    EXPECT_EQ(Store().dimensions[2], 4);
    // An output board in slot 1 only is passed over as well.
    auto outputsFirst = NewQuillet();
    outputsFirst->InsertBoard(kQuilletVideoOut, 1, ConfigNodeType_IOBoard);
    outputsFirst->RebuildConnectorLists();
    EXPECT_TRUE(outputsFirst->ConfigureTopology(errors, progress)) << Texts(errors);
    EXPECT_EQ(Store().dimensions[1], 60);
    EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);
}

TEST_F(SimQuillet, MatricesComeFromTheFirstPopulatedCentreSlot) {
    // No IO boards; centre slot 1 empty, slots 2 and 3 hold the 32 x 32
    // stereo crosspoint.
    SetBoards(stack.network, kQuilletFrame, kCenterBoards, {0, kCrosspointStereo, kCrosspointStereo, 0});
    SetFactor(8);
    auto found = NewQuillet();
    EXPECT_TRUE(found->Discover(errors, progress)) << Texts(errors);
    EXPECT_TRUE(found->GetCenterSlot(1)->IsEmpty());
    ASSERT_GT(found->GetMatrixCount(), 0);
    EXPECT_EQ(found->GetMatrix(1)->GetInputCount(), 32);
    EXPECT_EQ(found->GetMatrix(1)->GetOutputCount(), 32);
}

TEST_F(SimQuillet, AFactorTheFrameRefusesIsReportedAndDiscoveryGoesOn) {
    SetFactor(5);
    auto found = NewQuillet();
    EXPECT_TRUE(found->Discover(errors, progress)) << Texts(errors);
    // The refusal is collected without making Discover fail. The count is asserted first because
    // the next check reads element 0.
    ASSERT_EQ(errors.Errors().size(), 1u) << Texts(errors);
    EXPECT_EQ(std::string(errors.Errors()[0]->GetText()),
              "error: Quillet does not support the specified ASPI Conversion Factor");
    // The refused 5 is not taken over; the model ends up with 8.
    EXPECT_EQ(found->GetASPIConversionFactor(), 8);
}

}  // namespace
}  // namespace qv::test
