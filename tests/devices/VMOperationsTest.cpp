// The virtual-matrix device operations against a scripted device: the exact
// requests of a VM spanning two enclosures, the edge cases of the
// configuration (no associations, refused channels, presets without entries,
// texts at the master only, meta-VM channel placement) and of the discovery
// (no definition, VMs defined already, master resolution, preset pairs, the
// matrix-flag walk).

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EnclosureOperationsTestSupport.h"
#include "VMTestFrames.h"
#include "devices/vm/VMDiscoverOperations.h"
#include "devices/vm/VMTables.h"
#include "hwdb/SignalCatalogue.h"
#include "model/Enclosure.h"
#include "model/LocalPreset.h"
#include "model/Matrix.h"
#include "model/MatrixFactory.h"
#include "model/Torvane.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"

namespace qv {
namespace {

using Lines = std::vector<std::string>;
using test::FirstMatrix;

// Appears as decimal 4101 in the last number of the logged SetVMAttributes lines, where rack A is
// the master. It must stay lower than kRackB, because the master resolution test expects the
// lowest ID to win.
constexpr std::uint32_t kRackA = 0x001005;
constexpr std::uint32_t kRackB = 0x001006;
// The racks differ in their boards: A gets the video pair and B the audio pair. Discovery tests
// can therefore tell from a signal's type which rack it was found on.
constexpr std::uint16_t kVideoIn = 0x0801;
constexpr std::uint16_t kVideoOut = 0x0802;
constexpr std::uint16_t kAudioIn = 0x0805;
constexpr std::uint16_t kAudioOut = 0x0806;
// Differs from kRequestFailed: this one stands for a device that turns down a configuration
// request, the other for a device asked about a VM it does not hold.
constexpr StatusWord kVMRefused = 0x00010203u;
// What a device answers for a VM it does not hold.
constexpr StatusWord kRequestFailed = 0x01020002u;
constexpr ChannelDirection kSource = ChannelDirection::Source;
constexpr ChannelDirection kDestination = ChannelDirection::Destination;

// Gives each test two racks, one video and one audio signal, and an empty slot for the VM under
// test. Tests either call MakeStage for the full two-rack VM or build a smaller one in the same
// slot, then compare the request log line by line.
class VMOps : public test::EnclosureOperationsTest {
protected:
    void SetUp() override {
        EnclosureOperationsTest::SetUp();
        // Puts the receiving device's address at the front of each log line. The expected lines
        // rely on it to show which rack a request went to.
        link.script.logDestination = true;
        a = test::VMRack("RACK A", kRackA, kVideoIn, kVideoOut);
        b = test::VMRack("RACK B", kRackB, kAudioIn, kAudioOut);
    }
    // The VM goes first because its signal map points at matrices obtained from the racks. The
    // catalogue is destroyed after the racks and before the base fixture shuts down.
    void TearDown() override {
        vm.reset();
        a.reset();
        b.reset();
        SignalCatalogue::DestroyInstance();
        EnclosureOperationsTest::TearDown();
    }

    // Connector numbers count from 1 here, while the device log shows them less one: connector 2
    // on rack A is logged as 1. The signal path is that of the enclosure's first matrix, so the
    // racks must have their matrices by then.
    void Assign(ChannelDirection direction, std::uint16_t channel, Enclosure& e,
                ZoSignal& signal, std::int32_t connector) {
        vm->AssignConnector(direction, channel, &e, &signal, connector,
                            FirstMatrix(e)->GetSignalPath());
    }

    // VM 3 "STAGE": video on rack A, audio on rack B; sources 1 and 2,
    // destination 1, named; presets SHOW (an input disconnect and a switch)
    // and DARK (an output disconnect).
    void MakeStage() {
        // Mapping each signal to a matrix on a different rack is what makes both racks
        // participants of the VM. Each rack then carries one signal, hence the signal count of 1
        // in both attribute lines.
        vm = std::make_unique<VirtualMatrix>(
            3, "STAGE", "STG",
            SignalMatrixMap{{&video, FirstMatrix(*a)}, {&audio, FirstMatrix(*b)}});
        // Source n uses connector n on both racks, so the two racks receive equal channel tables
        // and differ only in address, priority and signal texts.
        for (const std::uint16_t n : {1, 2}) {
            ASSERT_TRUE(vm->AddSourceChannel(n));
            Assign(kSource, n, *a, video, n);
            Assign(kSource, n, *b, audio, n);
        }
        ASSERT_TRUE(vm->AddDestinationChannel(1));
        Assign(kDestination, 1, *a, video, 1);
        Assign(kDestination, 1, *b, audio, 1);
        ASSERT_TRUE(vm->SetChannelName(kSource, 1, "CAM 1"));
        ASSERT_TRUE(vm->SetChannelName(kSource, 2, "CAM 2"));
        ASSERT_TRUE(vm->SetChannelName(kDestination, 1, "MON 1"));
        ASSERT_TRUE(vm->SetChannelLabel(kDestination, 1, "monitor"));
        // AddSwitch takes the output first and the input second. The switch (1, 2) therefore goes
        // out as the pair 1:0, input 2 and output 1 each less one. The input disconnect goes out
        // as 0:65535, with 65535 on the side that is absent.
        ASSERT_TRUE(vm->AddLocalPreset(1, "SHOW", "show"));
        vm->GetLocalPreset(1)->AddInputDisconnect(1);
        ASSERT_TRUE(vm->GetLocalPreset(1)->AddSwitch(1, 2));
        ASSERT_TRUE(vm->AddLocalPreset(2, "DARK", "dark"));
        vm->GetLocalPreset(2)->AddOutputDisconnect(1);
    }

    std::unique_ptr<Enclosure> a;
    std::unique_ptr<Enclosure> b;
    // The VM refers to the signals by pointer, so they must outlive it. As fixture members they
    // still exist when TearDown drops the VM.
    ZoSignal video{"VIDEO", "Composite video", ConnectorSignalType_Video};
    ZoSignal audio{"AUDIO", "Balanced audio", ConnectorSignalType_Audio};
    // Null until MakeStage or the test fills it. A test that puts its own local signals into this
    // VM must reset it before returning, since TearDown runs only after those locals are gone.
    std::unique_ptr<VirtualMatrix> vm;
};

// --- Configuration ------------------------------------------------------------------

TEST_F(VMOps, ATwoEnclosureVMSendsEachParticipantItsShare) {
    MakeStage();
    ASSERT_TRUE(vm->AddLocalPreset(3, "EMPTY", ""));  // no entries: a count of 0
    // Both racks are told the same master, 4101, but only the master itself gets priority 0; rack
    // B gets 255. The tables for one rack are complete before the next rack's attributes are sent.
    ASSERT_TRUE(vm->Configure(errors, progress));
    EXPECT_TRUE(errors.IsEmpty()) << errors.Summary();
    // Attributes: VM, sources, destinations, the participant's signals,
    // participants, flags, priority, master. Channel and preset numbers go
    // less one; a plain frame counts its device connector numbers from 0.
    EXPECT_EQ(Log(), (Lines{
                         "0x001005 SetVMAttributes 3 2 1 1 2 0 0 4101 [STAGE]",
                         "0x001005 SetMatrixFlags 0 0",
                         "0x001005 DefineSource 3 0 0 []",
                         "0x001005 DefineSource 3 1 1 []",
                         "0x001005 DefineDestination 3 0 0 []",
                         "0x001005 DefinePreset 3 0 0:65535 1:0 []",
                         "0x001005 DefinePreset 3 1 65535:0 []",
                         "0x001005 DefinePreset 3 2 []",
                         "0x001006 SetVMAttributes 3 2 1 1 2 0 255 4101 [STAGE]",
                         "0x001006 SetMatrixFlags 0 0",
                         "0x001006 DefineSource 3 0 0 []",
                         "0x001006 DefineSource 3 1 1 []",
                         "0x001006 DefineDestination 3 0 0 []",
                         "0x001006 DefinePreset 3 0 0:65535 1:0 []",
                         "0x001006 DefinePreset 3 1 65535:0 []",
                         "0x001006 DefinePreset 3 2 []",
                     }));
    // Compares only the opening progress steps of the first participant. The range needs at least
    // six recorded events to be valid.
    const Lines firstSteps(progress.events.begin(), progress.events.begin() + 6);
    EXPECT_EQ(firstSteps, (Lines{"title STAGE : Configuring participantRACK A", "clear", "range 4",
                                 "tick", "tick", "tick"}));
}

TEST_F(VMOps, TextsGoToTheMasterAndSignalTextsToEachConnectorsEnclosure) {
    MakeStage();
    // A null enclosure means no restriction, so both racks receive their texts. Destination 1 uses
    // connector 1 on each rack, which is why the signal texts end up under number 0 on both.
    ASSERT_TRUE(vm->ConfigureNamespace(errors, progress, nullptr));
    // Channel names (tables 0 and 1) and preset names (2) at the master; the
    // signal name (128) and type (131) under the device number of the
    // signal's connector in destination channel 1, at its enclosure. Labels,
    // descriptions and the VM's abbreviation have no table in these devices.
    EXPECT_EQ(Log(), (Lines{
                         "0x001005 SetNamespace 0 3 0 [CAM 1]",
                         "0x001005 SetNamespace 0 3 1 [CAM 2]",
                         "0x001005 SetNamespace 1 3 0 [MON 1]",
                         "0x001005 SetNamespace 2 3 0 [SHOW]",
                         "0x001005 SetNamespace 2 3 1 [DARK]",
                         "0x001005 SetNamespace 128 3 0 [VIDEO]",
                         "0x001005 SetNamespace 131 3 0 [ConnectorSignalType_Video]",
                         "0x001006 SetNamespace 128 3 0 [AUDIO]",
                         "0x001006 SetNamespace 131 3 0 [ConnectorSignalType_Audio]",
                     }));

    // Another participant gets only the signal texts of its own connectors.
    link.script.log.clear();
    // Rack B is not the master, so restricting the call to it leaves out the channel and preset
    // names altogether and keeps two of the nine lines.
    ASSERT_TRUE(vm->ConfigureNamespace(errors, progress, b.get()));
    EXPECT_EQ(Log(), (Lines{"0x001006 SetNamespace 128 3 0 [AUDIO]",
                            "0x001006 SetNamespace 131 3 0 [ConnectorSignalType_Audio]"}));
    EXPECT_TRUE(errors.IsEmpty()) << errors.Summary();
}

TEST_F(VMOps, AVMWithoutMatrixAssociationsSendsNothing) {
    // Null matrices leave the signals in the VM but give it no enclosure to talk to. Having
    // nothing to send counts as success in both calls, even with channels defined.
    vm = std::make_unique<VirtualMatrix>(4, "LOOSE", "LSE",
                                         SignalMatrixMap{{&video, nullptr}, {&audio, nullptr}});
    ASSERT_TRUE(vm->AddSourceChannel(1));
    ASSERT_TRUE(vm->AddDestinationChannel(1));
    EXPECT_TRUE(vm->Configure(errors, progress));
    EXPECT_TRUE(vm->ConfigureOnEnclosure(errors, progress, *a));
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(VMOps, AParticipantWhoseAttributesFailGetsNoTablesAndTheAnswerIsFalse) {
    MakeStage();
    Fail(kVMRefused);  // rack A's attributes
    EXPECT_FALSE(vm->Configure(errors, progress));
    ASSERT_EQ(errors.Count(), 1);
    const Lines log = Log();
    // Two lines for rack A, then the full seven for rack B: attributes, flags, two sources, one
    // destination and two presets. One refused participant does not stop the next, yet the overall
    // answer stays false.
    ASSERT_EQ(log.size(), 9u);
    EXPECT_EQ(log[0], "0x001005 SetVMAttributes 3 2 1 1 2 0 0 4101 [STAGE]");
    EXPECT_EQ(log[1], "0x001005 SetMatrixFlags 0 0");  // the flag words still go along
    EXPECT_EQ(log[2], "0x001006 SetVMAttributes 3 2 1 1 2 0 255 4101 [STAGE]");
}

TEST_F(VMOps, ConfigureOnEnclosureServesOnlyThatParticipant) {
    MakeStage();
    vm->SetSync(true);  // a 4WTRa has no vertical-timing board: sync stays off
    auto other = test::VMRack("RACK C", 0x001007, kVideoIn, kVideoOut);
    // Rack C has the same boards as rack A but none of its matrices is in the VM's map. An
    // enclosure outside the VM is skipped with success, not reported as an error.
    EXPECT_TRUE(vm->ConfigureOnEnclosure(errors, progress, *other));
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(vm->ConfigureOnEnclosure(errors, progress, *b));
    const Lines log = Log();
    ASSERT_EQ(log.size(), 7u);
    // The sixth number is the flags word. It is 0 although sync was switched on above.
    EXPECT_EQ(log[0], "0x001006 SetVMAttributes 3 2 1 1 2 0 255 4101 [STAGE]");
    EXPECT_EQ(progress.events.front(), "title STAGE : Configuring participant RACK B");
}

TEST_F(VMOps, AChannelOfMoreThan32EntriesIsRefusedAndTheNextOneFollows) {
    auto router = std::make_unique<Torvane>(
        EnclosureRecord{"RTR", "", 32, ZoCoreRootNode_Torvane, 0x001101}, 18);
    // Slots count from 1, with the input slots before the others. The connector lists are rebuilt
    // once all boards are in, and the matrices are created after that, so FirstMatrix has
    // something to return.
    for (std::int32_t n = 1; n <= router->GetSlotCount(); ++n) {
        router->InsertBoard(n <= router->GetInputSlotCount() ? 0x0101 : 0x0102, n,
                            ConfigNodeType_IOBoard);
    }
    router->RebuildConnectorLists();
    router->CreateMatrixFactory()->CreateMatrices();
    Matrix* matrix = FirstMatrix(*router);
    ASSERT_NE(matrix, nullptr);
    std::vector<std::unique_ptr<ZoSignal>> signals;
    SignalMatrixMap map;
    // One signal more than the 32 entries a channel may have. The signals live on the heap, so the
    // pointers kept in the map stay valid while the vector grows.
    for (int k = 1; k <= 33; ++k) {
        signals.push_back(std::make_unique<ZoSignal>(fmt::format("S{}", k), "",
                                                     ConnectorSignalType_Video));
        map.emplace(signals.back().get(), matrix);
    }
    vm = std::make_unique<VirtualMatrix>(9, "WIDE", "WDE", map);
    ASSERT_TRUE(vm->AddSourceChannel(1));
    ASSERT_TRUE(vm->AddSourceChannel(2));
    // Source 1 takes connectors 1 to 33, one for each signal. Source 2 gets connector 34, so the
    // two channels share none.
    for (int k = 0; k < 33; ++k) {
        vm->AssignConnector(kSource, 1, router.get(), signals[k].get(), k + 1,
                            matrix->GetSignalPath());
    }
    vm->AssignConnector(kSource, 2, router.get(), signals[0].get(), 34, matrix->GetSignalPath());

    EXPECT_FALSE(vm->ConfigureChannels(errors, progress, *router, 0));
    EXPECT_EQ(errors.Count(), 1);
    const Lines log = Log();
    ASSERT_EQ(log.size(), 1u);
    // Checks only the start of the line: channel index 1 is source 2, so source 1 was never sent.
    // The connector number after it is left open.
    EXPECT_EQ(log[0].rfind("0x001101 DefineSource 9 1 ", 0), 0u) << log[0];
    // The signals and the router are locals, while the VM is a fixture member that would outlive
    // them. It has to go first because it still points at both.
    vm.reset();
    signals.clear();
}

TEST_F(VMOps, MetaChannelsBlankOnlyTheNumbersNoTableWentTo) {
    vm = std::make_unique<VirtualMatrix>(5, "PART", "PRT",
                                         SignalMatrixMap{{&video, FirstMatrix(*a)}});
    for (const std::uint16_t n : {1, 2, 4}) {
        ASSERT_TRUE(vm->AddSourceChannel(n));
        Assign(kSource, n, *a, video, n);
    }
    // Channels 1, 2 and 4 at 3, 4 and 6 of an 8-channel table: the blank
    // table fills 1, 2, 5, 7 and 8, and never channel 6.
    EXPECT_TRUE(vm->ConfigureMetaChannels(errors, progress, *a, 20, 2, 8, 0));
    // The log counts from 0 and shows 65533 as the connector of a blank channel. Source 4 with
    // offset 2 becomes channel 6, logged as index 5 with connector 3. The blanks below the first
    // real channel come before the real ones; the gap at index 4 and the tail follow them.
    EXPECT_EQ(Log(), (Lines{
                         "0x001005 DefineSource 20 0 65533 []",
                         "0x001005 DefineSource 20 1 65533 []",
                         "0x001005 DefineSource 20 2 0 []",
                         "0x001005 DefineSource 20 3 1 []",
                         "0x001005 DefineSource 20 5 3 []",
                         "0x001005 DefineSource 20 4 65533 []",
                         "0x001005 DefineSource 20 6 65533 []",
                         "0x001005 DefineSource 20 7 65533 []",
                     }));
    // Offset 0 and total 0: the VM's own channels under their own numbers.
    link.script.log.clear();
    // Without a total there is no range to fill, so the missing source 3 leaves index 2 untouched
    // instead of blanked.
    EXPECT_TRUE(vm->ConfigureMetaChannels(errors, progress, *a, 20, 0, 0, 2));
    EXPECT_EQ(Log(), (Lines{"0x001005 DefineSource 20 0 0 []", "0x001005 DefineSource 20 1 1 []",
                            "0x001005 DefineSource 20 3 3 []"}));
    EXPECT_TRUE(errors.IsEmpty()) << errors.Summary();
}

TEST_F(VMOps, FinalStageSourcesSkipTheFirstChannelsOrSendBlanks) {
    vm = std::make_unique<VirtualMatrix>(5, "PART", "PRT",
                                         SignalMatrixMap{{&video, FirstMatrix(*a)}});
    for (const std::uint16_t n : {1, 2, 3}) {
        ASSERT_TRUE(vm->AddSourceChannel(n));
        Assign(kSource, n, *a, video, n);
    }
    // Skips one source and sends one: only source 2 goes out, with its device connector 1. Sources
    // 1 and 3 stay out of the log.
    EXPECT_TRUE(vm->ConfigureFinalStageSources(errors, progress, *a, 30, 1, 10, 1, false));
    EXPECT_EQ(Log(), Lines{"0x001005 DefineSource 30 11 1 []"});
    link.script.log.clear();
    // In blank mode the VM's own connectors are not used: two consecutive channels are sent with
    // the blank value 65533.
    EXPECT_TRUE(vm->ConfigureFinalStageSources(errors, progress, *a, 30, 0, 10, 2, true));
    EXPECT_EQ(Log(), (Lines{"0x001005 DefineSource 30 9 65533 []",
                            "0x001005 DefineSource 30 10 65533 []"}));
}

TEST_F(VMOps, NoDestinationChannelOneMeansNoSignalTexts) {
    vm = std::make_unique<VirtualMatrix>(5, "PART", "PRT",
                                         SignalMatrixMap{{&video, FirstMatrix(*a)}});
    ASSERT_TRUE(vm->AddDestinationChannel(2));
    // The video signal does have a connector, but in destination channel 2. Signal texts are
    // looked up through destination channel 1 only, so the call answers false before sending
    // anything.
    Assign(kDestination, 2, *a, video, 1);
    EXPECT_FALSE(vm->ConfigureSignalNamespace(errors, progress, nullptr));
    EXPECT_TRUE(Log().empty());
}

// --- Tables -----------------------------------------------------------------------

TEST(VMTables, PresetPairsDecodeIntoDisconnectsAndSwitches) {
    struct Case {
        QvNetPresetPair pair;
        std::vector<std::uint16_t> inputDisconnects;
        PresetSwitchMap switches;
    };
    // A pair holds input, then output, both less one, with 0xFFFF for an absent side. Decoding
    // adds one: {2, 4} becomes output 5 from input 3. An output disconnect has no list of its own;
    // it is a switch map entry with input 0.
    const Case cases[] = {
        {{0xFFFF, 4}, {}, {{5, 0}}},       // an output disconnect of output 5
        {{2, 0xFFFF}, {3}, {}},            // an input disconnect of input 3
        {{2, 4}, {}, {{5, 3}}},            // output 5 switched to input 3
        {{0xFFFF, 0xFFFF}, {}, {}},        // nothing
    };
    for (const Case& c : cases) {
        LocalPreset preset(1, "P", "");
        vm_ops::FillPreset(preset, std::span<const QvNetPresetPair>(&c.pair, 1));
        EXPECT_EQ(preset.GetInputDisconnectList(), c.inputDisconnects);
        EXPECT_EQ(preset.GetSwitchMap(), c.switches);
    }
    // And back: disconnects first, then the outputs in ascending order.
    LocalPreset preset(1, "P", "");
    // Output 7 is added before output 5 on purpose: the expected table has 5 first, so the order
    // comes from the output number and not from insertion. The switch from input 1 to output 7
    // encodes as {0, 6}.
    preset.AddInputDisconnect(3);
    ASSERT_TRUE(preset.AddSwitch(7, 1));
    preset.AddOutputDisconnect(5);
    const std::vector<QvNetPresetPair> pairs = vm_ops::PresetTable(preset);
    EXPECT_EQ(pairs, (std::vector<QvNetPresetPair>{{2, 0xFFFF}, {0xFFFF, 4}, {0, 6}}));
    EXPECT_EQ(pairs.size(), preset.GetEntryCount());
}

// --- Discovery ----------------------------------------------------------------------

TEST_F(VMOps, AVMNoEnclosureDefinesIsReportedOnceAndAnswersFalse) {
    vm = std::make_unique<VirtualMatrix>(7, "VM#7", "VM7");
    DiscoveredNodesScope found({a.get(), b.get()});
    // One failure for each rack's VMInfo request. Both racks are asked before discovery gives up,
    // and the two failures lead to a single message.
    link.script.statuses = {kRequestFailed, kRequestFailed};
    EXPECT_FALSE(vm->Discover(errors, progress));
    EXPECT_EQ(Messages(),
              Lines{"Unable to define VM#7 , unable to acquire any full VM definitions."});
    EXPECT_EQ(Log(), (Lines{"0x001005 VMInfo 7", "0x001006 VMInfo 7"}));
    EXPECT_EQ(vm->GetSignalCount(), 0u);
}

TEST_F(VMOps, AVMThatHoldsSignalsIsNotDiscoveredAgain) {
    MakeStage();
    DiscoveredNodesScope found({a.get(), b.get()});
    // The stage VM already holds two signals, so discovery answers false before any request or
    // progress step, and the existing definition is not overwritten.
    EXPECT_FALSE(vm->Discover(errors, progress));
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(progress.events.empty());
}

TEST_F(VMOps, DefinitionsWithTwoMastersOrNoneMakeTheLowestQvNetIDMaster) {
    // Priority 0 is what Configure gives a master. Since both racks return the same scripted
    // answer, 0 makes both of them claim the role, and 9 makes neither.
    for (const std::uint8_t priority : {0, 9}) {
        SCOPED_TRACE(static_cast<int>(priority));
        link.script.vmInfo = QvNetVMInfo{1, 1, 1, 2, 0, priority, 0, "STAGE"};
        link.script.channel = {1};
        auto found = std::make_unique<VirtualMatrix>(3, "VM#3", "VM3");
        {
            // Rack B is listed first although its ID is higher. This separates the two rules: the
            // listing order decides whose signals come first, the lowest ID decides the master.
            DiscoveredNodesScope nodes({b.get(), a.get()});
            // The device keeps no signal texts: that only leaves temporary names.
            EXPECT_TRUE(found->Discover(errors, progress));
        }
        EXPECT_EQ(found->GetMasterQvNetID(), kRackA);
        EXPECT_EQ(found->GetName(), "STAGE");
        EXPECT_EQ(found->GetParticipantCount(), 2);
        // One signal per enclosure; the first share's signals keep their
        // temporary names behind the VM's name.
        std::vector<ZoSignal*> signals;
        found->GetSignals(signals);
        ASSERT_EQ(signals.size(), 2u);
        // Rack B was read first, so its audio signal is number 1 and carries the VM's name in
        // front. Rack A's signal is number 2 and keeps the bare temporary name.
        EXPECT_EQ(signals[0]->GetName(), "STAGEVM3Sig1");
        EXPECT_EQ(signals[0]->GetSignalType(), ConnectorSignalType_Audio);
        EXPECT_EQ(signals[1]->GetName(), "VM3Sig2");
        EXPECT_EQ(found->GetSignalMatrix(signals[0]), FirstMatrix(*b));
        EXPECT_EQ(found->GetSignalMatrix(signals[1]), FirstMatrix(*a));
        // The second pass must start without the first pass's VM, log lines or errors.
        found.reset();
        link.script.log.clear();
        errors.Clear();
    }
}

TEST_F(VMOps, ASignalTypeThatNamesNoTypeLeavesTheSignalUnspecifiedAndTheOthersRead) {
    MakeStage();
    // Both racks answer the name; the type text is a bare word.
    link.script.names[{128, 3, 0}] = "PGM";
    // Type texts are sent to devices in the full form, such as ConnectorSignalType_Video. The bare
    // word matches no type.
    link.script.names[{131, 3, 0}] = "Video";
    bool answer = false;
    // The result is assigned inside the macro, so it is declared outside to be checked afterwards.
    // An unknown type text must neither throw nor turn the answer false.
    EXPECT_NO_THROW(answer = vm->DiscoverSignals(errors, progress));
    EXPECT_TRUE(answer) << errors.Summary();
    std::vector<ZoSignal*> signals;
    vm->GetSignals(signals);
    ASSERT_EQ(signals.size(), 2u);
    for (const ZoSignal* signal : signals) {
        EXPECT_EQ(signal->GetName(), "PGM");
        // MakeStage gave the signals the types video and audio, so this also shows that an
        // unreadable type replaces the earlier one instead of leaving it in place.
        EXPECT_EQ(signal->GetSignalType(), ConnectorSignalType_Unspecified);
    }
    // Each rack holds one of the two signals and is read separately, so the same bad text is
    // reported once for each address.
    EXPECT_EQ(Messages(),
              (Lines{"Unknown Signal Type \"Video\" of Signal #0, in VM #3, from device at "
                     "0x001005; the signal is read as Unspecified",
                     "Unknown Signal Type \"Video\" of Signal #0, in VM #3, from device at "
                     "0x001006; the signal is read as Unspecified"}));
}

TEST_F(VMOps, ListedPresetsAreNumberedFromOneAndNamedWhenTheDeviceHasNoName) {
    MakeStage();
    // Device numbers 0 and 2 become presets 1 and 3. The gap is kept, and MakeStage's preset 2 is
    // no longer in the list afterwards.
    link.script.presets = {0, 2};
    link.script.pairs = {{2, 0xFFFF}, {0xFFFF, 4}};
    EXPECT_TRUE(vm->DiscoverLocalPresets(errors, progress));
    ASSERT_EQ(vm->GetLocalPresets().size(), 2u);
    const LocalPreset& first = *vm->GetLocalPresets()[0];
    const LocalPreset& second = *vm->GetLocalPresets()[1];
    EXPECT_EQ(first.GetNumber(), 1);
    EXPECT_EQ(first.GetName(), "preset1");
    EXPECT_EQ(second.GetNumber(), 3);
    EXPECT_EQ(second.GetName(), "preset3");
    EXPECT_EQ(second.GetInputDisconnectList(), std::vector<std::uint16_t>{3});
    // The scripted pair {0xFFFF, 4} is a disconnect of output 5, stored as input 0. The pair {2,
    // 0xFFFF} became the input disconnect of 3 checked above.
    EXPECT_EQ(second.GetSwitchMap(), (PresetSwitchMap{{5, 0}}));
    // The list of presets is requested at 0x80000003, not at a rack's address. The details then
    // come from master rack A alone, definition before name for each preset.
    EXPECT_EQ(Log(), (Lines{"0x80000003 AvailablePresets 0", "0x001005 PresetDefinition 3 0",
                            "0x001005 Namespace 2 3 0", "0x001005 PresetDefinition 3 2",
                            "0x001005 Namespace 2 3 2"}));
}

TEST_F(VMOps, TheMatrixFlagWalkStopsAtTheFirstSignalWithoutMatrix) {
    ZoSignal sync{"SYNC", "Sync", ConnectorSignalType_Sync};
    vm = std::make_unique<VirtualMatrix>(
        3, "STAGE", "STG",
        SignalMatrixMap{
            {&video, FirstMatrix(*a)}, {&audio, nullptr}, {&sync, FirstMatrix(*b)}});
    // A marker value unlike the scripted 0x20. If the walk went past the audio signal, the flags
    // of sync would be overwritten and rack B would show up in the log.
    vm->SetSignalPMFlagsWord(0x40, &sync);
    link.script.matrixFlags = 0x20;
    // Meeting a signal without a matrix ends the walk but is not a failure: the flags read so far
    // are kept and the answer is true.
    EXPECT_TRUE(vm->DiscoverMatrixFlags(errors, progress));
    EXPECT_EQ(Log(), Lines{"0x001005 MatrixFlags 0"});
    EXPECT_EQ(vm->GetSignalPMFlags(&video), 0x20u);
    EXPECT_EQ(vm->GetSignalPMFlags(&sync), 0x40u);
    // The VM's map points at the local sync signal, which is destroyed when the test body ends,
    // before TearDown would drop the VM.
    vm.reset();
}

}  // namespace
}  // namespace qv
