// A whole configure run into the simulated network, one enclosure model at a
// time: the configure decorator over the network steps downloads the model
// (full configuration, serial ports, reboot), then the frame is discovered
// back from its device and compared with the one configured.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/configure/ZoModelConfigDecorator.h"
#include "model/Enclosure.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/ZoModel.h"
#include "net/sim/SimNetwork.h"
#include "sim/EnclosureModelSupport.h"

namespace qv::test {
namespace {

// The simulated device and both frame models must share this address, since the test also looks
// the device up by it.
constexpr std::uint32_t kFrame = 0x001201;

// One enclosure model under test: the simulator profile that plays the device, and the node kind,
// slot count and boards of the frame configured into it. The name becomes part of the test's name,
// so it has to be unique and free of spaces and dashes.
struct ModelRow {
    const char* name;
    const char* profile;
    ZoCoreRootNode kind;
    std::int32_t slots;
    std::vector<std::uint16_t> boards;
};

// Fills slots 0, 1, 16 and 17 of 32, so boards are compared in both halves of the frame.
std::vector<std::uint16_t> TorvaneBoards() {
    std::vector<std::uint16_t> boards(32, 0);
    boards[0] = 0x0101;
    boards[1] = 0x0109;
    boards[16] = 0x0102;
    boards[17] = 0x010a;
    return boards;
}

// Built on first call, so the rows do not depend on the order in which static objects are set up.
const std::vector<ModelRow>& Rows() {
    static const std::vector<ModelRow> rows{
        {"Torvane", "torvane-256", ZoCoreRootNode_Torvane, 32, TorvaneBoards()},
        {"Torvane128", "torvane-128", ZoCoreRootNode_Torvane128, 16, {}},
        {"Quillet", "quillet", ZoCoreRootNode_4WR, 16, {}},
        {"HalvexSD", "halvex-sd-12x8", ZoCoreRootNode_Halvex12x8, 5, {}},
        {"Saberin", "saberin-2ru", ZoCoreRootNode_Saberin, 4, {0x0a01, 0x0a05}},
        {"EightWMB", "eightwmb", ZoCoreRootNode_8WMBa, 16, {}},
        {"FourWTR", "fourwtr", ZoCoreRootNode_4WTRa, 16, {}},
        {"HalvexCPU32", "halvex-sd-8x4", ZoCoreRootNode_Halvex8x4CPU32, 5, {}},
        {"TorvaneRTV", "torvane-rtv-16", ZoCoreRootNode_TorvaneRTV, 16, {}},
        {"SixteenW", "sixteenw", ZoCoreRootNode_16W, 18, {}},
    };
    return rows;
}

class ConfigureEndToEnd : public SimEnclosureModelTest,
                          public ::testing::WithParamInterface<ModelRow> {
protected:
    ConfigureEndToEnd() : SimEnclosureModelTest(GetParam().profile, kFrame, "FACTORY") {}

    // Describes the same frame for either model; only the boards differ between the calls.
    Enclosure* Frame(ZoModel& model, const std::vector<std::uint16_t>& boards) {
        BuildDecorator build(model);
        return build.CreateEnclosureNode(
            {"STAGE", "stage frame", GetParam().slots, GetParam().kind, boards, kFrame, 0});
    }
    // Both models are emptied before the base class takes down its part.
    void TearDown() override {
        built.Clear();
        found.Clear();
        SimEnclosureModelTest::TearDown();
    }

    // Two separate models, so nothing that was configured into the first can show up in the second
    // without passing through the device.
    ZoModel built;
    ZoModel found;
};

TEST_P(ConfigureEndToEnd, TheConfiguredFrameIsDiscoveredBackAlike) {
    Enclosure* frame = Frame(built, GetParam().boards);
    ASSERT_NE(frame, nullptr);
    LoadHardware(stack.network, *frame);
    // A rebooting device is silent for a moment instead of answering.
    stack.network.Edit(
        kFrame, [](sim::SimNode& node) { node.rebootSilence = std::chrono::milliseconds(5); });
    built.SetDDConfigString("<config=Stage:1:8:8:ALL?=1>");
    {
        ZoModelConfigDecorator decorator(
            built, ConfigurationStamp{"QvTessaly v2.12.3", "db 1", "Undefined", "stage.zcf"});
        // The three runs share one error collection, and the reboot comes last, after both
        // downloads.
        decorator.Configure(errors, progress, ConfigKinds::kFull);
        decorator.Configure(errors, progress, ConfigKinds::kCommunication);
        decorator.Configure(errors, progress, ConfigKinds::kReboot);
    }
    EXPECT_EQ(errors.Count(ErrorRating_Error), 0) << Texts(errors);

    const sim::SimNode device = stack.network.Node(kFrame);
    EXPECT_EQ(device.setName, "STAGE");
    bool stamped = false;
    // Looks for the file name from the stamp under any key, so the test does not depend on where
    // it is stored.
    for (const auto& [key, text] : device.store.names) stamped = stamped || text == "stage.zcf";
    EXPECT_TRUE(stamped);

    // No boards are given here: for Torvane and Saberin, the board numbers can match only if
    // discovery reads them from the device.
    Enclosure* back = Frame(found, {});
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->Discover(errors, progress)) << Texts(errors);
    EXPECT_EQ(DescribeFrame(*back), DescribeFrame(*frame));
    // The collection was not emptied after configuring, so this count covers both phases.
    EXPECT_EQ(errors.Count(ErrorRating_Error), 0) << Texts(errors);
}

INSTANTIATE_TEST_SUITE_P(EnclosureModels, ConfigureEndToEnd, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
