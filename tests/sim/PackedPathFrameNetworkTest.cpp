// The frames with packed device numbers (TorvaneRTV, with up to 4 signal
// paths a connector, and SixteenW, with up to 8) on the simulated network:
// configured and discovered back, their boards read in the order IO, CPU,
// centre, and connectors written into a channel definition in device numbers
// and read back as the same connectors.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/SixteenW.h"
#include "model/TorvaneRTV.h"
#include "sim/EnclosureModelSupport.h"

namespace qv::test {
namespace {

constexpr std::uint32_t kPackedFrame = 0x001501;
constexpr std::uint8_t kBoardInfo = 9;

struct Board {
    std::int32_t slot;
    std::uint16_t id;
};

// One model with the boards of a populated frame.
struct Model {
    const char* name;
    const char* profile;
    std::function<std::unique_ptr<Enclosure>()> make;
    std::vector<Board> io;
    Board center;
    std::int32_t signalPaths;  // device numbers per connector
    std::int32_t widest;       // the most paths a board here carries
};

const Model kModels[] = {
    {"Torvane RTV 32",
     "torvane-rtv-32",
     [] {
         return std::make_unique<TorvaneRTV>(
             EnclosureRecord{"LINE-RTV", "", 16, ZoCoreRootNode_TorvaneRTV, kPackedFrame}, 4);
     },
     // SDI and HDMI (2 paths each) and DVI inputs; SDI and AES outputs.
     {{1, 0x0d01}, {2, 0x0d01}, {4, 0x0d03}, {5, 0x0d05}, {9, 0x0d02}, {12, 0x0d08}},
     {1, 0x0e01},
     4,
     2},
    {"Torvane QJ",
     "sixteenw",
     [] {
         return std::make_unique<SixteenW>(
             EnclosureRecord{"QC-QJ", "", 18, ZoCoreRootNode_16W, kPackedFrame}, 4);
     },
     // RGBHV (5 paths) and QJ link (4 lanes) inputs and outputs, HDMI input.
     {{1, 0x0b07}, {2, 0x0b0b}, {4, 0x0b09}, {10, 0x0b08}, {11, 0x0b0c}},
     {2, 0x0c04},
     8,
     5},
};

std::unique_ptr<Enclosure> Built(const Model& model) {
    auto frame = model.make();
    for (const Board& b : model.io) frame->InsertBoard(b.id, b.slot, ConfigNodeType_IOBoard);
    frame->RemoveCenterBoard(model.center.slot);
    frame->InsertCenterBoard(model.center.id, model.center.slot);
    frame->InsertCPUBoard(0x0301, 1);
    frame->RebuildConnectorLists();
    frame->CreateMatrixFactory()->CreateMatrices();
    frame->SetSerialPortBaud(ZoCoreSerialBaud_19200, 1);
    frame->SetSerialPortFlowControl(ZoCoreSerialFlow_Hardware, 2);
    return frame;
}

class SimPackedPathFrame : public SimEnclosureModelTest,
                           public ::testing::WithParamInterface<Model> {
protected:
    SimPackedPathFrame() : SimEnclosureModelTest(GetParam().profile, kPackedFrame, "FRAME") {}
};

TEST_P(SimPackedPathFrame, AConfiguredFrameIsDiscoveredBackEqual) {
    const auto built = Built(GetParam());
    LoadHardware(stack.network, *built);
    ASSERT_TRUE(ConfigureAll(*built)) << Texts(errors);

    const std::size_t mark = stack.network.LogSize();
    const auto found = GetParam().make();
    EXPECT_TRUE(found->Discover(errors, progress)) << Texts(errors);
    EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);
    EXPECT_EQ(DescribeFrame(*found), DescribeFrame(*built));
    EXPECT_GT(found->GetMatrixCount(), 1);  // a matrix per signal path
    // The boards are read IO first, then CPU, then centre.
    std::vector<int> kinds;
    for (const sim::SimLogEntry& entry : stack.network.Log(mark)) {
        if (entry.request.domain == 1 && entry.request.requestCode == kBoardInfo) {
            kinds.push_back(entry.request.payload.at(0));
        }
    }
    EXPECT_EQ(kinds, (std::vector<int>{kIOBoards, kCPUBoards, kCenterBoards}));
}

TEST_P(SimPackedPathFrame, ChannelConnectorsGoToTheDeviceAndComeBack) {
    const auto frame = Built(GetParam());
    EXPECT_EQ(ExpectChannelsComeBack(*frame, errors), GetParam().widest);
    EXPECT_EQ(frame->GetSignalPathCount(), GetParam().signalPaths);
}

INSTANTIATE_TEST_SUITE_P(Models, SimPackedPathFrame, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<Model>& info) {
                             return info.param.signalPaths == 8 ? "SixteenW" : "TorvaneRTV";
                         });

}  // namespace
}  // namespace qv::test
