// A system with a virtual matrix over two simulated frames: the configure
// decorator over the network steps downloads the whole model, the discovery
// walk builds a new model from the devices, and the two models are compared.

#include <gtest/gtest.h>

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

constexpr std::uint32_t kStudio = 0x001001;
constexpr std::uint32_t kHall = 0x001002;
constexpr DiscoveryTiming kVMRoundPauses{std::chrono::milliseconds(2), std::chrono::milliseconds(1)};

sim::SimScenario TwoFrames() {
    return sim::ParseScenario(
        "udp 0\n"
        "device torvane-256 0x001001 name \"FACTORY\"\n"
        "device torvane-256 0x001002 name \"FACTORY\"\n");
}

std::string RatedTexts(const ExceptionAccumulator& errors, std::int32_t rating) {
    std::string texts;
    for (const auto& e : errors.Errors()) {
        if (e->GetRating() == rating) texts += std::string(e->GetText()) + "\n";
    }
    return texts;
}

class VMConfigureDiscover : public BuildFixture {
protected:
    void SetUp() override {
        BuildFixture::SetUp();
        ASSERT_TRUE(stack.Connect(Transport::Udp));
        previousNodes_ = InstallNetworkNodeOperations();
        previousModel_ =
            InstallModelDeviceOperations(std::make_unique<DeviceModelOperations>(kVMRoundPauses));
    }
    void TearDown() override {
        found.Clear();
        model.Clear();
        // The discovery's signals join the signal catalogue: a fresh one
        // for the next test.
        SignalCatalogue::DestroyInstance();
        ExceptionAccumulator loading;
        SignalCatalogue::Instance().LoadFromHardwareDatabase(loading, kShippedDatabase);
        InstallModelDeviceOperations(std::move(previousModel_));
        InstallNodeDeviceOperations(std::move(previousNodes_));
        BuildFixture::TearDown();
    }

    // Video of STAGE on the studio frame, audio on the hall frame: three
    // channel pairs, named, and one local preset.
    VirtualMatrix& Stage(Enclosure& studio, Enclosure& hall) {
        ZoSignal* video = Signal("V");
        ZoSignal* audio = Signal("L");
        EXPECT_TRUE(build.CreateVirtualMatrix(1, "STAGE", "STG", {video, audio}, false));
        auto* vm =
            dynamic_cast<VirtualMatrix*>(build.FindNodeByName("STAGE", ConfigNodeType_VirtualMatrix));
        EXPECT_NE(vm, nullptr);
        EXPECT_TRUE(vm->AssociateSignal(video, studio.GetMatrix(1)));
        EXPECT_TRUE(vm->AssociateSignal(audio, hall.GetMatrix(1)));
        for (std::uint16_t n = 1; n <= 3; ++n) {
            vm->AddChannelPairs({n});
            for (const ChannelDirection d : {ChannelDirection::Source, ChannelDirection::Destination}) {
                vm->AssignConnector(d, n, &studio, video, n + 1, 0);
                vm->AssignConnector(d, n, &hall, audio, 16 + n, 0);
            }
            EXPECT_TRUE(vm->SetChannelName(ChannelDirection::Source, n, "CAM " + std::to_string(n)));
            EXPECT_TRUE(
                vm->SetChannelName(ChannelDirection::Destination, n, "MON " + std::to_string(n)));
        }
        EXPECT_TRUE(vm->AddLocalPreset(1, "SHOW", ""));
        EXPECT_TRUE(vm->GetLocalPreset(1)->AddSwitch(1, 3));
        return *vm;
    }

    SimStack stack{TwoFrames()};
    ZoModel found;
    QvProgress progress;
    ExceptionAccumulator errors;

private:
    std::unique_ptr<NodeDeviceOperations> previousNodes_;
    std::unique_ptr<ModelDeviceOperations> previousModel_;
};

TEST_F(VMConfigureDiscover, TheConfiguredSystemIsDiscoveredBackAlike) {
    Enclosure& studio = PopulatedTorvane("STUDIO", kStudio);
    Enclosure& hall = PopulatedTorvane("HALL", kHall);
    LoadHardware(stack.network, studio);
    LoadHardware(stack.network, hall);
    VirtualMatrix& stage = Stage(studio, hall);
    model.SetDDConfigString("<config=Stage:1:3:3:ALL?=1>");
    {
        ZoModelConfigDecorator decorator(
            model, ConfigurationStamp{"QvTessaly v2.12.3", "db 1", "Undefined", "stage.zcf"});
        decorator.Configure(errors, progress, ConfigKinds::kFull);
        decorator.Configure(errors, progress, ConfigKinds::kCommunication);
        decorator.Configure(errors, progress, ConfigKinds::kLocalPreset);
    }
    ASSERT_EQ(errors.Count(ErrorRating_Error), 0) << Texts(errors);
    // The VM's attributes went to both frames, its texts to the master.
    for (const std::uint32_t frame : {kStudio, kHall}) {
        EXPECT_EQ(stack.network.Node(frame).store.vmAttributes.count(1), 1u) << std::hex << frame;
    }

    // Once the frames run the download, the master reports the VM in
    // service in its heartbeat and the other participant does not; the
    // simulator leaves the heartbeat to the scenario.
    ASSERT_EQ(stage.GetMasterQvNetID(), kStudio);
    stack.network.Edit(kStudio, [](sim::SimNode& node) { node.store.vmTags[1] = 0; });

    errors.Clear();
    ASSERT_TRUE(found.Discover(progress, errors)) << Texts(errors);
    ASSERT_EQ(errors.Count(ErrorRating_Error), 0) << Texts(errors);
    NodeList vms;
    found.GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
    NameList names;
    found.GetNamesByType(ConfigNodeType_Unclassified, names);
    std::string all;
    for (const auto& n : names) all += n + ",";
    ASSERT_EQ(vms.size(), 1u) << Texts(errors) << all;
    const auto* back = dynamic_cast<const VirtualMatrix*>(vms.front());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), "STAGE");
    EXPECT_EQ(back->GetSourceChannelName(2), "CAM 2");
    EXPECT_EQ(back->GetDestinationChannelName(3), "MON 3");
    EXPECT_EQ(back->GetLocalPresetCount(), stage.GetLocalPresetCount());

    // The frames are discovered with the boards their devices report and no
    // other: the slots the system leaves empty stay empty.
    ExceptionAccumulator differences;
    const CompareFlags flags = model.Compare(found, differences);
    EXPECT_EQ(differences.Count(), 0) << RatedTexts(differences, ErrorRating_Error)
                                      << RatedTexts(differences, ErrorRating_Warning);
    EXPECT_EQ(flags, CompareFlags().set(CompareGrade_Identical)) << flags.to_string();
}

}  // namespace
}  // namespace qv::test
