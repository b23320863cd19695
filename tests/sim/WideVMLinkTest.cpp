// A frame numbered 64 (its QvNet ID is 0x40) hosting VM 64 of 256 channel
// pairs and a local preset of the pairs (5,64), (1,2), (3,4), (249,256),
// (7,250), (9,256) (the walk reads channels 1 to the VM's count, so the
// channels stay within 256): configured and discovered back over UDP and
// over TCP.
// Its answers end in 0x40 again and again (device number 64), and a preset's
// tail reads as a whole packet between other nodes: over TCP the discovery
// reads it all back as over UDP. Each run prints how long the discovery took.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "devices/DeviceModelOperations.h"
#include "devices/configure/ZoModelConfigDecorator.h"
#include "model/CompareFlags.h"
#include "model/LocalPreset.h"
#include "modelaccess/BuildDecoratorTestSupport.h"
#include "modelaccess/ModelDeviceOperations.h"
#include "net/sim/SimScenario.h"
#include "sim/EnclosureModelSupport.h"
#include "sim/SimStack.h"

namespace qv::test {
namespace {

// Configures one model into a simulated device, reads the device back into a second, empty model
// and compares the two. The fixture owns the simulated stack and the discovered model, and for
// each test swaps in the node and model device operations that carry the traffic. The test builds
// the frame and its VM in memory, sends them in three configuration passes, then discovers and
// compares. Errors must be checked and cleared between the stages, since all of them share one
// list.
constexpr std::uint32_t kSixtyFour = 0x000040;
constexpr std::uint16_t kWideVM = 64;
constexpr int kChannels = 256;
constexpr DiscoveryTiming kPauses{std::chrono::milliseconds(2), std::chrono::milliseconds(1)};

// The parameter is the transport. gtest makes a new fixture object for each test, so the TCP run
// starts with its own simulated device and cannot read back what the UDP run configured.
class WideVMOverLinks : public BuildFixture, public ::testing::WithParamInterface<Transport> {
protected:
    void SetUp() override {
        BuildFixture::SetUp();
        ASSERT_TRUE(stack.Connect(GetParam()));
        // Installing hands back the operations that were in place; they are kept for TearDown to
        // restore.
        previousNodes_ = InstallNetworkNodeOperations();
        previousModel_ =
            InstallModelDeviceOperations(std::make_unique<DeviceModelOperations>(kPauses));
    }
    void TearDown() override {
        // Both models are emptied first, so that no node is left when the signal catalogue goes.
        found.Clear();
        model.Clear();
        // The catalogue is shared by the whole process: it is loaded afresh from the shipped
        // database so that the next test does not meet signals of this one.
        SignalCatalogue::DestroyInstance();
        ExceptionAccumulator loading;
        SignalCatalogue::Instance().LoadFromHardwareDatabase(loading, kShippedDatabase);
        InstallModelDeviceOperations(std::move(previousModel_));
        InstallNodeDeviceOperations(std::move(previousNodes_));
        BuildFixture::TearDown();
    }

    // The device number must equal kSixtyFour, which the frame's definition and the later edit
    // use. The device starts as FACTORY, so a frame name that was never written would not read
    // back as SIXTY-FOUR.
    SimStack stack{sim::ParseScenario("udp 0\n"
                                      "device torvane-256 0x000040 name \"FACTORY\"\n")};
    ZoModel found;
    QvProgress progress;
    ExceptionAccumulator errors;

private:
    std::unique_ptr<NodeDeviceOperations> previousNodes_;
    std::unique_ptr<ModelDeviceOperations> previousModel_;
};

TEST_P(WideVMOverLinks, AVMOfDeviceNumber64IsDiscoveredBackWhole) {
    // Video boards in every slot: inputs and outputs 1-256.
    EnclosureDefinition definition{"SIXTY-FOUR", "SIXTY-FOUR frame", 32, ZoCoreRootNode_Torvane,
                                   {}, kSixtyFour, 0};
    definition.boardIds.assign(32, 0x0101);
    // Slots 0-15 keep 0x0101 and slots 16-31 get 0x0102: 16 boards of each kind for 256 channels,
    // 16 to a board.
    for (std::size_t slot = 16; slot < 32; ++slot) definition.boardIds[slot] = 0x0102;
    Enclosure* built = build.CreateEnclosureNode(definition);
    ASSERT_NE(built, nullptr);
    Enclosure& frame = *built;
    LoadHardware(stack.network, frame);
    ZoSignal* video = Signal("V");
    ASSERT_TRUE(build.CreateVirtualMatrix(kWideVM, "WIDE", "WID", {video}, false));
    auto* vm = dynamic_cast<VirtualMatrix*>(build.FindNodeByName("WIDE", ConfigNodeType_VirtualMatrix));
    ASSERT_NE(vm, nullptr);
    ASSERT_TRUE(vm->AssociateSignal(video, frame.GetMatrix(1)));
    // Channel n takes connector n in both directions, so channel 250 is source 250 and destination
    // 250 of the frame. The pair is added before its connectors are assigned.
    for (int n = 1; n <= kChannels; ++n) {
        const auto channel = static_cast<std::uint16_t>(n);
        vm->AddChannelPairs({channel});
        for (const ChannelDirection d : {ChannelDirection::Source, ChannelDirection::Destination}) {
            vm->AssignConnector(d, channel, &frame, video, n, 0);
        }
    }
    ASSERT_TRUE(vm->AddLocalPreset(1, "SHOW", ""));
    // Only the first element spells std::pair: the list's type is deduced from it, and the bare
    // braces after it would not compile alone. Destination 256 stands in two pairs, and AddSwitch
    // is expected to take both.
    for (const auto& [source, destination] :
         {std::pair{5, 64}, {1, 2}, {3, 4}, {249, 256}, {7, 250}, {9, 256}}) {
        EXPECT_TRUE(vm->GetLocalPreset(1)->AddSwitch(static_cast<std::uint16_t>(source),
                                                     static_cast<std::uint16_t>(destination)));
    }
    {
        ZoModelConfigDecorator decorator(
            model, ConfigurationStamp{"QvTessaly v2.12.3", "db 1", "Undefined", "wide.zcf"});
        decorator.Configure(errors, progress, ConfigKinds::kFull);
        decorator.Configure(errors, progress, ConfigKinds::kCommunication);
        decorator.Configure(errors, progress, ConfigKinds::kLocalPreset);
    }
    ASSERT_EQ(errors.Count(ErrorRating_Error), 0) << Texts(errors);
    // Written straight into the simulated device's store, not sent as a request, and only once
    // configuring is over: the discovery meets tag 0 for VM 64 whatever configuring left there.
    stack.network.Edit(kSixtyFour, [](sim::SimNode& node) { node.store.vmTags[kWideVM] = 0; });

    // The check above counts only entries rated Error, so lesser ones may remain; without this
    // they would be mixed with the discovery's.
    errors.Clear();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(found.Discover(progress, errors)) << Texts(errors);
    // The time is printed but not checked, so a slow machine does not fail the test.
    const auto took = std::chrono::steady_clock::now() - start;
    std::printf("%s: discovery of VM %d (%d+%d channels) took %.2f s\n",
                GetParam() == Transport::Udp ? "UDP" : "TCP", kWideVM,
                kChannels, kChannels, std::chrono::duration<double>(took).count());
    ASSERT_EQ(errors.Count(ErrorRating_Error), 0) << Texts(errors);
    NodeList vms;
    found.GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
    ASSERT_EQ(vms.size(), 1u);
    const auto* back = dynamic_cast<const VirtualMatrix*>(vms.front());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetLocalPresetCount(), 1);
    ExceptionAccumulator differences;
    const CompareFlags flags = model.Compare(found, differences);
    EXPECT_EQ(differences.Count(), 0) << Texts(differences);
    // The whole flag set is compared: Identical must be set, and another grade beside it fails
    // too.
    EXPECT_EQ(flags, CompareFlags().set(CompareGrade_Identical)) << flags.to_string();
}

INSTANTIATE_TEST_SUITE_P(Links, WideVMOverLinks,
                         ::testing::Values(Transport::Udp, Transport::TcpNoLogin),
                         [](const auto& info) {
                             // gtest refuses two cases of one name, and anything but Udp is named
                             // Tcp here: a third transport needs a name of its own.
                             return std::string(info.param == Transport::Udp ? "Udp" : "Tcp");
                         });

}  // namespace
}  // namespace qv::test
