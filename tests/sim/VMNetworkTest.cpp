// A virtual matrix spanning two simulated frames: configured into them,
// discovered back into a new VM node and compared with the one configured.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "devices/VMTestFrames.h"
#include "devices/NetworkNodeOperations.h"
#include "devices/requests/QvNetConfigurator.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvProgress.h"
#include "hwdb/SignalCatalogue.h"
#include "model/Enclosure.h"
#include "model/LocalPreset.h"
#include "model/Matrix.h"
#include "model/MatrixFactory.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/ShippedHardware.h"
#include "net/sim/SimScenario.h"
#include "sim/SimStack.h"

namespace qv::test {
namespace {

// Writes virtual matrices into two simulated racks and reads them back through the same enclosure
// models. The fixture builds racks a and b and VM 3 across them; ConfigureStage downloads it, and
// DiscoverStage fills a second VM, found, from the devices. Some tests change a rack's stored data
// between the two to see how discovery copes. A derived fixture places a small VM into larger
// tables and reads slices of them into a scratch VM. Errors of all steps gather in one list.
constexpr std::uint32_t kRackA = 0x001005;
constexpr std::uint32_t kRackB = 0x001006;
constexpr std::uint16_t kStage = 3;
constexpr ChannelDirection kVMSource = ChannelDirection::Source;
constexpr ChannelDirection kVMDestination = ChannelDirection::Destination;

sim::SimScenario TwoRacks() {
    return sim::ParseScenario(
        "udp 0\n"
        "device fourwtr 0x001005 name \"RACK A\"\n"
        "device fourwtr 0x001006 name \"RACK B\"\n");
}

class SimVirtualMatrix : public ShippedHardware {
protected:
    // The order matters: the link is up before the network operations are installed, and both
    // racks exist before MakeStage takes their first matrices. A failed ASSERT inside MakeStage
    // only leaves MakeStage, but GoogleTest then skips the test body.
    void SetUp() override {
        ShippedHardware::SetUp();
        ASSERT_TRUE(stack.Connect(Transport::Udp));
        previous_ = InstallNetworkNodeOperations();
        a = VMRack("RACK A", kRackA, 0x0801, 0x0802, 2);  // video
        b = VMRack("RACK B", kRackB, 0x0805, 0x0806, 2);  // audio
        MakeStage();
    }
    // The VMs refer to matrices and connectors of the racks, so they go first. The node operations
    // saved in SetUp are put back, so that the next test does not start with this one's.
    void TearDown() override {
        found.reset();
        vm.reset();
        a.reset();
        b.reset();
        SignalCatalogue::DestroyInstance();
        InstallNodeDeviceOperations(std::move(previous_));
        ShippedHardware::TearDown();
    }

    void Assign(ChannelDirection direction, std::uint16_t channel, Enclosure& e,
                ZoSignal& signal, std::int32_t connector) {
        vm->AssignConnector(direction, channel, &e, &signal, connector,
                            FirstMatrix(e)->GetSignalPath());
    }

    // VM 3: video on rack A and audio on rack B, five sources (connectors
    // across two boards), two destinations, two presets, a flag word.
    void MakeStage() {
        vm = std::make_unique<VirtualMatrix>(
            kStage, "STAGE", "STG",
            SignalMatrixMap{{&video, FirstMatrix(*a)}, {&audio, FirstMatrix(*b)}});
        // Video connectors rise with the channel and audio connectors fall: source 1 uses video 2
        // and audio 5, source 5 uses video 6 and audio 1. Channel and connector numbers thus
        // rarely agree, and a mix-up of the two, or of the racks, shows in the comparison.
        for (std::uint16_t n = 1; n <= 5; ++n) {
            ASSERT_TRUE(vm->AddSourceChannel(n));
            Assign(kVMSource, n, *a, video, n + 1);
            Assign(kVMSource, n, *b, audio, 6 - n);
            ASSERT_TRUE(vm->SetChannelName(kVMSource, n, "CAM " + std::to_string(n)));
        }
        for (std::uint16_t n = 1; n <= 2; ++n) {
            ASSERT_TRUE(vm->AddDestinationChannel(n));
            Assign(kVMDestination, n, *a, video, n);
            Assign(kVMDestination, n, *b, audio, 3 - n);
            ASSERT_TRUE(vm->SetChannelName(kVMDestination, n, "MON " + std::to_string(n)));
        }
        vm->SetSignalPMFlagsWord(0x40, &video);
        ASSERT_TRUE(vm->AddLocalPreset(1, "SHOW", ""));
        LocalPreset& show = *vm->GetLocalPreset(1);
        // The destination comes first, then the source: 5 can only be a source, as the VM has two
        // destinations. Input 4 is a source that neither switch uses, and DARK disconnects both
        // destinations.
        ASSERT_TRUE(show.AddSwitch(1, 3));
        ASSERT_TRUE(show.AddSwitch(2, 5));
        show.AddInputDisconnect(4);
        ASSERT_TRUE(vm->AddLocalPreset(2, "DARK", ""));
        vm->GetLocalPreset(2)->AddOutputDisconnect(1);
        vm->GetLocalPreset(2)->AddOutputDisconnect(2);
    }

    // What the configure run of the virtual matrices does: clear, download,
    // then the namespace of each participant.
    bool ConfigureStage() {
        // Each call stands before "&& result", so it runs even after an earlier failure and its
        // errors are still collected. Both racks are cleared before Configure fills them, and on
        // each rack ClearNames precedes ConfigureNamespace, which writes the names anew.
        bool result = a->ClearVMTables(errors);
        result = b->ClearVMTables(errors) && result;
        result = vm->Configure(errors, progress) && result;
        for (Enclosure* e : {a.get(), b.get()}) {
            result = e->ClearNames(errors, progress) && result;
            result = vm->ConfigureNamespace(errors, progress, e) && result;
        }
        return result;
    }

    // A new VM node as the discovery walk makes it, discovered from the
    // frames.
    bool DiscoverStage() {
        // The VM starts with placeholder names and without signals or channels, so what the tests
        // find in it was read from the devices. The scope object makes the two racks known and has
        // to live until Discover returns.
        found = std::make_unique<VirtualMatrix>(kStage, "VM#3", "VM3");
        DiscoveredNodesScope nodes({a.get(), b.get()});
        return found->Discover(errors, progress);
    }

    SimStack stack{TwoRacks()};
    ExceptionAccumulator errors;
    QvProgress progress;
    std::unique_ptr<Enclosure> a;
    std::unique_ptr<Enclosure> b;
    ZoSignal video{"VIDEO", "Composite video", ConnectorSignalType_Video};
    ZoSignal audio{"AUDIO", "Balanced audio", ConnectorSignalType_Audio};
    std::unique_ptr<VirtualMatrix> vm;
    std::unique_ptr<VirtualMatrix> found;

private:
    std::unique_ptr<NodeDeviceOperations> previous_;
};

TEST_F(SimVirtualMatrix, AConfiguredVMComesBackTheSame) {
    ASSERT_TRUE(ConfigureStage()) << Texts(errors);
    ASSERT_TRUE(DiscoverStage()) << Texts(errors);
    EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);

    EXPECT_EQ(found->GetName(), "STAGE");
    EXPECT_EQ(found->GetMasterQvNetID(), kRackA);
    EXPECT_EQ(found->GetSourceChannelName(3), "CAM 3");
    EXPECT_EQ(found->GetDestinationChannelName(2), "MON 2");
    // Signals are looked up by name because found was never given the fixture's own signal
    // objects. The racks are shared, however, so the matrix below can be compared by pointer.
    ASSERT_NE(found->FindSignalByName("VIDEO"), nullptr);
    EXPECT_EQ(found->GetSignalPMFlags(found->FindSignalByName("VIDEO")), 0x40u);
    EXPECT_EQ(found->GetSignalMatrix(found->FindSignalByName("AUDIO")), FirstMatrix(*b));

    ExceptionAccumulator differences;
    CompareFlags flags;
    EXPECT_EQ(vm->Compare(*found, differences, flags), 100) << Texts(differences);
    EXPECT_TRUE(differences.IsEmpty()) << Texts(differences);
}

TEST_F(SimVirtualMatrix, AShareWithoutAChannelOfTheFirstIsReportedAndTakesNothingOver) {
    ASSERT_TRUE(ConfigureStage()) << Texts(errors);
    // Rack B now holds a VM 3 of one source channel only.
    {
        QvNetConfigurator configurator;
        ASSERT_TRUE(configurator.SetVMBasicAttributes(errors, kRackB, kStage, 1, 2, 1, 2, 0, 0,
                                                      kRackA, false, 255, "STAGE", 0));
    }
    // Rack A still describes five sources while rack B now has one, so sources 2 to 5 have no
    // counterpart there. The merge is given up as a whole: one error, and not even the signals of
    // rack A are taken over.
    EXPECT_FALSE(DiscoverStage());
    ASSERT_EQ(errors.Count(), 1) << Texts(errors);
    EXPECT_NE(Texts(errors).find("Unable to merge the enclosures' definitions of VM#3: "),
              std::string::npos)
        << Texts(errors);
    EXPECT_EQ(found->GetSignalCount(), 0u);
}

TEST_F(SimVirtualMatrix, ASignalTypeNoTypeNamesIsReadAsUnspecifiedAndTheMergedTablesStay) {
    ASSERT_TRUE(ConfigureStage()) << Texts(errors);
    constexpr std::uint8_t kSignalTypes = 131;
    stack.network.Edit(kRackB, [](sim::SimNode& node) {
        for (auto& [key, text] : node.store.names) {
            // The first part of a name's key is its table, so every signal type text on rack B
            // changes and the other names stay. Rack A is untouched.
            if (std::get<0>(key) == kSignalTypes) text = "NoSuchType";
        }
    });
    DiscoverStage();
    EXPECT_NE(Texts(errors).find("Unknown Signal Type \"NoSuchType\""), std::string::npos)
        << Texts(errors);
    EXPECT_EQ(Texts(errors).find("Unable to merge the enclosures' definitions"), std::string::npos)
        << Texts(errors);
    // The shares were joined before the texts were read.
    EXPECT_EQ(found->GetSignalCount(), 2u);
    EXPECT_EQ(found->GetSourceChannelCount(), 5);
}

// The constituent tables of meta VMs: a VM's channels placed into a larger
// table, and read back as a slice of it.
class SimVMSlices : public SimVirtualMatrix {
protected:
    // VM 5 on rack A: video sources 1-3 on inputs 1-3, destinations 1-2 on
    // outputs 1-2.
    void SetUp() override {
        // The base fixture runs first because the part's channels need rack A and the video
        // signal.
        SimVirtualMatrix::SetUp();
        part = std::make_unique<VirtualMatrix>(5, "PART", "PRT",
                                               SignalMatrixMap{{&video, FirstMatrix(*a)}});
        for (std::uint16_t n = 1; n <= 3; ++n) {
            ASSERT_TRUE(part->AddSourceChannel(n));
            part->AssignConnector(kVMSource, n, a.get(), &video, n, FirstMatrix(*a)->GetSignalPath());
        }
        for (std::uint16_t n = 1; n <= 2; ++n) {
            ASSERT_TRUE(part->AddDestinationChannel(n));
            part->AssignConnector(kVMDestination, n, a.get(), &video, n,
                                  FirstMatrix(*a)->GetSignalPath());
        }
    }
    void TearDown() override {
        // Both VMs have to go before the base fixture releases rack A.
        scratch.reset();
        part.reset();
        SimVirtualMatrix::TearDown();
    }
    // The table VM's attributes: its counts and one signal on rack A.
    void DefineTable(std::uint16_t table, std::uint16_t sources, std::uint16_t destinations) {
        // Only the table's attributes are written here; its channels are placed later by the
        // tests. The scratch VM has the same number and no signals, so its content comes from
        // discovery, including the flags 0x10 given here.
        QvNetConfigurator configurator;
        ASSERT_TRUE(configurator.SetVMBasicAttributes(errors, kRackA, table, sources,
                                                      destinations, 1, 1, 0, 0, kRackA, false, 0,
                                                      "TABLE", 0x10));
        scratch = std::make_unique<VirtualMatrix>(table, "SCRATCH", "SCR");
    }
    // The normalized numbers of the scratch VM's channels of a direction, in
    // list order, one signal each.
    std::vector<std::int32_t> Connectors(ChannelDirection direction) const {
        std::vector<std::int32_t> numbers;
        for (const auto& channel : scratch->GetChannels(direction)) {
            for (const auto& [signal, connector] : channel->GetConnectorMap()) {
                // A signal without a connector counts as 0, so a blank channel stays visible in
                // the list instead of shortening it.
                numbers.push_back(connector != nullptr ? connector->GetNormalizedNumber() : 0);
            }
        }
        return numbers;
    }

    std::unique_ptr<VirtualMatrix> part;
    std::unique_ptr<VirtualMatrix> scratch;
};

TEST_F(SimVMSlices, AMetaSliceReadsBackTheChannelsPlacedAtItsOffsets) {
    DefineTable(20, 8, 6);
    // The last argument selects the direction, 0 for sources and 1 for destinations, after the
    // offset and the table's size in that direction. With offset 2 of 8 the three sources land on
    // 3 to 5, with offset 1 of 6 the two destinations on 2 and 3. The slice is read with the same
    // offsets and numbers its channels from 1 again.
    EXPECT_TRUE(part->ConfigureMetaChannels(errors, progress, *a, 20, 2, 8, 0));
    EXPECT_TRUE(part->ConfigureMetaChannels(errors, progress, *a, 20, 1, 6, 1));
    ASSERT_TRUE(part->DiscoverMetaSlice(errors, progress, *scratch, *a, 3, 2, 2, 1))
        << Texts(errors);
    EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);
    EXPECT_EQ(scratch->GetFlags(), 0x10);
    EXPECT_EQ(Connectors(kVMSource), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(Connectors(kVMDestination), (std::vector<std::int32_t>{1, 2}));
    std::vector<ZoSignal*> signals;
    scratch->GetSignals(signals);
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_EQ(signals[0]->GetSignalType(), ConnectorSignalType_Video);
}

TEST_F(SimVMSlices, AFinalStageSliceClosesTheGapOfItsSkippedSources) {
    DefineTable(21, 5, 2);
    // Source 1 at 1, blanks at 2 and 3, sources 2 and 3 at 4 and 5.
    EXPECT_TRUE(part->ConfigureFinalStageSources(errors, progress, *a, 21, 0, 0, 1, false));
    // The flag true writes blanks instead of the part's sources. In the slice the table's sources
    // 1, 4 and 5 become 1, 2 and 3, so neither the blanks nor their numbers remain, and the
    // connectors still follow the part's order.
    EXPECT_TRUE(part->ConfigureFinalStageSources(errors, progress, *a, 21, 0, 2, 2, true));
    EXPECT_TRUE(part->ConfigureFinalStageSources(errors, progress, *a, 21, 1, 2, 2, false));
    EXPECT_TRUE(part->ConfigureMetaChannels(errors, progress, *a, 21, 0, 2, 1));
    ASSERT_TRUE(part->DiscoverFinalStageSlice(errors, progress, *scratch, *a, 5, 2, 3, 2))
        << Texts(errors);
    EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);
    std::vector<std::uint16_t> numbers;
    scratch->GetSourceChannelNumbers(numbers);
    EXPECT_EQ(numbers, (std::vector<std::uint16_t>{1, 2, 3}));
    EXPECT_EQ(Connectors(kVMSource), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(Connectors(kVMDestination), (std::vector<std::int32_t>{1, 2}));
}

}  // namespace
}  // namespace qv::test
