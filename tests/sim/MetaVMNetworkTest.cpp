// Dual-stage (DSR) and looping (APR) meta VMs against simulated frames: what
// the download leaves in each frame (attributes, channel tables, partition
// records, names), the answers of the download steps, and configure →
// discover round trips through the discovery walk.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "devices/DeviceModelOperations.h"
#include "devices/configure/ZoModelConfigDecorator.h"
#include "devices/vm/MetaVMOperations.h"
#include "model/CompareFlags.h"
#include "model/Looping_VM.h"
#include "model/MSR_VM.h"
#include "model/VirtualChannel.h"
#include "modelaccess/BuildDecoratorTestSupport.h"
#include "modelaccess/ModelDeviceOperations.h"
#include "net/sim/SimScenario.h"
#include "sim/EnclosureModelSupport.h"
#include "sim/SimStack.h"

namespace qv::test {
namespace {

// Pauses of a few milliseconds, handed to the DeviceModelOperations that SetUp installs, so that
// discovery through them waits little.
constexpr DiscoveryTiming kMetaVMPauses{std::chrono::milliseconds(2), std::chrono::milliseconds(1)};
constexpr ChannelDirection kSource = ChannelDirection::Source;
constexpr ChannelDirection kDestination = ChannelDirection::Destination;
// The three addresses must match the device lines of ThreeFrames: every look at a frame, every
// edit and every injected fault goes by them.
constexpr std::uint32_t kFrameA = 0x001001;
constexpr std::uint32_t kFrameB = 0x001002;
constexpr std::uint32_t kFrameC = 0x001003;
// The number of both kinds of meta VM, and the key under which the frames' partitions, channel
// tables and attributes are looked up. The stages are numbered 10 to 12 and 31 to 33, so their own
// entries never mix with those of the meta VM.
constexpr std::uint16_t kMetaNumber = 20;

sim::SimScenario ThreeFrames() {
    return sim::ParseScenario(
        "udp 0\n"
        "device torvane-256 0x001001 name \"FACTORY\"\n"
        "device torvane-256 0x001002 name \"FACTORY\"\n"
        "device torvane-256 0x001003 name \"FACTORY\"\n");
}

// A partition record as a frame keeps it: (kind, direction, first, last,
// tie offset, member count).
using Record = std::tuple<int, int, int, int, int, int>;

// Records come out in the order the store iterates them, unsorted. The tests compare whole
// vectors, so a change in that order fails them even when the records are the same.
std::vector<Record> Partitions(const sim::SimNode& node, std::uint16_t vm) {
    std::vector<Record> records;
    for (const auto& [key, segment] : node.store.partitions) {
        if (std::get<0>(key) != vm) continue;
        // partition, a, kind << 1 | direction, count, first, last, tie offset
        const int shared = segment[3];
        // A count byte of 0xFE is read as no members. A record with 0xFE and one with 0 therefore
        // look alike to the tests.
        const int count = segment[4] == 0xFE ? 0 : segment[4];
        // Byte 3 packs two values: 8 gives kind 4, direction 0, and 7 gives kind 3, direction 1.
        // The channel numbers and the tie offset are two bytes each, high byte first, and count
        // from 0. At least 11 bytes must be present.
        records.emplace_back(shared >> 1, shared & 1, segment[5] << 8 | segment[6],
                             segment[7] << 8 | segment[8], segment[9] << 8 | segment[10], count);
    }
    return records;
}

// Everything under a node's name table and VM: subindex → text.
std::map<int, std::string> Names(const sim::SimNode& node, int table, std::uint16_t vm) {
    std::map<int, std::string> names;
    // The tables the tests ask for: 0 and 1 hold source and destination channel names, 128 signal
    // names, and 136 the number, name and abbreviation of a stage at subindexes 0, 1 and 2.
    for (const auto& [key, text] : node.store.names) {
        if (std::get<0>(key) == table && std::get<1>(key) == vm) names[std::get<2>(key)] = text;
    }
    return names;
}

// The first value of each channel table of the VM in a direction: channel
// (counted from 1) → first device number (-1 for an empty table).
std::map<int, int> FirstEntries(const sim::SimNode& node, int side, std::uint16_t vm) {
    std::map<int, int> entries;
    for (const auto& [key, values] : node.store.channels) {
        if (std::get<0>(key) != side || std::get<1>(key) != vm) continue;
        // The store counts channels from 0, the tests from 1. An empty table becomes -1 so that it
        // differs both from a missing one and from the blank entry 0xFFFD.
        entries[std::get<2>(key) + 1] = values.empty() ? -1 : values.front();
    }
    return entries;
}

// Holds two models side by side: the one built by the test and downloaded to the frames, and
// found, which is filled only by discovery. What the frames keep is the only path from one to the
// other, so agreement between them proves the round trip.
class MetaVMNetwork : public BuildFixture {
protected:
    void SetUp() override {
        BuildFixture::SetUp();
        ASSERT_TRUE(stack.Connect(Transport::Udp));
        // Installing answers the operations that were in force. They are kept because the
        // installed ones outlast the fixture object, and TearDown has to put the old ones back for
        // the tests that follow.
        previousNodes_ = InstallNetworkNodeOperations();
        previousModel_ =
            InstallModelDeviceOperations(std::make_unique<DeviceModelOperations>(kMetaVMPauses));
        // The frames are held by plain pointers and owned elsewhere. Their addresses tie each one
        // to its simulated device, whose hardware is loaded below before a test downloads
        // anything.
        a = &PopulatedTorvane("RACK A", kFrameA);
        b = &PopulatedTorvane("RACK B", kFrameB);
        c = &PopulatedTorvane("RACK C", kFrameC);
        for (Enclosure* frame : {a, b, c}) LoadHardware(stack.network, *frame);
    }
    // Order matters here. Both models are emptied before the signal catalogue is destroyed, then
    // the catalogue is loaded afresh from the shipped database so that the next test starts from
    // it. The operations go back in the reverse order of their installation, and the base fixture
    // comes last.
    void TearDown() override {
        found.Clear();
        model.Clear();
        SignalCatalogue::DestroyInstance();
        ExceptionAccumulator loading;
        SignalCatalogue::Instance().LoadFromHardwareDatabase(loading, kShippedDatabase);
        InstallModelDeviceOperations(std::move(previousModel_));
        InstallNodeDeviceOperations(std::move(previousNodes_));
        BuildFixture::TearDown();
    }

    // A video VM on the frame: sources take inputs 1..sources, destinations
    // outputs 1..destinations; channels named "<prefix> IN n" / "OUT n".
    VirtualMatrix& Stage(std::uint16_t number, const std::string& name, Enclosure& frame,
                         int sources, int destinations) {
        // The checks in this helper are EXPECT, as ASSERT cannot be used in a function that
        // returns a value. The same holds for MakeDSR, MakeAPR and DiscoverOne.
        ZoSignal* video = Signal("V");
        // The abbreviation is the first three letters of the name: "FINAL" gives "FIN", while "PRE
        // A" and "PRE B" both give "PRE". The tests of the stage details expect these.
        EXPECT_TRUE(build.CreateVirtualMatrix(number, name, name.substr(0, 3), {video}, false));
        auto* vm =
            dynamic_cast<VirtualMatrix*>(build.FindNodeByName(name, ConfigNodeType_VirtualMatrix));
        EXPECT_NE(vm, nullptr);
        // One signal on one matrix per stage; this is why a partition record of a stage's own
        // channels has exactly one member.
        EXPECT_TRUE(vm->AssociateSignal(video, frame.GetMatrix(1)));
        for (int n = 1; n <= sources; ++n) {
            const auto channel = static_cast<std::uint16_t>(n);
            EXPECT_TRUE(vm->AddSourceChannel(channel));
            vm->AssignConnector(kSource, channel, &frame, video, n, 0);
            EXPECT_TRUE(vm->SetChannelName(kSource, channel, name + " IN " + std::to_string(n)));
        }
        for (int n = 1; n <= destinations; ++n) {
            const auto channel = static_cast<std::uint16_t>(n);
            EXPECT_TRUE(vm->AddDestinationChannel(channel));
            vm->AssignConnector(kDestination, channel, &frame, video, n, 0);
            EXPECT_TRUE(
                vm->SetChannelName(kDestination, channel, name + " OUT " + std::to_string(n)));
        }
        return *vm;
    }

    // Key 0 is the final stage. The prestages follow from key 1, and their key order is the order
    // in which their sources are numbered in the meta VM.
    MSR_VM& MakeDSR(const ConstituentMap& constituents) {
        MetaVMDefinition definition{kMetaNumber, "STUDIO DSR", "SDSR", constituents};
        EXPECT_NE(build.CreateMSRVM(definition), 0u);
        auto* dsr = dynamic_cast<MSR_VM*>(build.FindNodeByName("STUDIO DSR", ConfigNodeType_MSRVM));
        EXPECT_NE(dsr, nullptr);
        return *dsr;
    }
    // Key 0 is the master cage and the support cages follow from key 1. Destinations are numbered
    // through the cages in key order.
    Looping_VM& MakeAPR(const ConstituentMap& constituents) {
        MetaVMDefinition definition{kMetaNumber, "HALL APR", "HAPR", constituents};
        EXPECT_NE(build.CreateLoopingVM(definition), 0u);
        auto* apr =
            dynamic_cast<Looping_VM*>(build.FindNodeByName("HALL APR", ConfigNodeType_LoopingVM));
        EXPECT_NE(apr, nullptr);
        return *apr;
    }

    // Two prestages (4 and 5 sources) on racks A and B feeding a final stage
    // on rack C with 3 destinations and the given direct sources.
    MSR_VM& TwoPrestageDSR(int directSources) {
        // Each prestage has 3 destinations, so the final stage needs 2 x 3 = 6 sources as tie
        // lines before any direct one. With one direct source it has 7, and the meta VM has 4 + 5
        // + 1 = 10: PRE A at 1 to 4, PRE B at 5 to 9, and FINAL's source 7 at 10.
        VirtualMatrix& first = Stage(11, "PRE A", *a, 4, 3);
        VirtualMatrix& second = Stage(12, "PRE B", *b, 5, 3);
        VirtualMatrix& last = Stage(10, "FINAL", *c, 6 + directSources, 3);
        return MakeDSR({{0, &last}, {1, &first}, {2, &second}});
    }

    // Writes the whole built model to the frames. A failed ASSERT leaves only this helper, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE; otherwise they would go on to discover frames
    // that were only partly written.
    void ConfigureModel() {
        ZoModelConfigDecorator decorator(
            model, ConfigurationStamp{"QvTessaly v2.12.3", "db 1", "Undefined", "meta.zcf"});
        decorator.Configure(errors, progress, ConfigKinds::kFull);
        ASSERT_EQ(errors.Count(ErrorRating_Error), 0) << Texts(errors);
    }

    // The discovered model's only node of the type.
    template <class Kind>
    Kind& DiscoverOne(ConfigNodeType type) {
        // Drops what the configure reported, so that the error count below concerns the discovery
        // alone.
        errors.Clear();
        EXPECT_TRUE(found.Discover(progress, errors)) << Texts(errors);
        EXPECT_EQ(errors.Count(ErrorRating_Error), 0) << Texts(errors);
        NodeList nodes;
        found.GetNodesByType(type, nodes);
        EXPECT_EQ(nodes.size(), 1u) << Texts(errors);
        auto* node = nodes.empty() ? nullptr : dynamic_cast<Kind*>(nodes.front());
        // A reference has to refer to something, so a missing node or one of another class ends
        // the test by an exception, which the test framework reports as a failure. The node
        // answered belongs to found and must not be used once found is cleared.
        if (node == nullptr) throw std::runtime_error("nothing discovered");
        return *node;
    }

    // Answers a copy, so a frame read before a download does not show its effect and has to be
    // read again. A caller that keeps a reference into the node must first store the copy in a
    // local.
    sim::SimNode Frame(std::uint32_t address) const { return stack.network.Node(address); }

    // Built before SetUp runs, with the three devices already on the simulated network; SetUp only
    // connects to them.
    SimStack stack{ThreeFrames()};
    Enclosure* a = nullptr;
    Enclosure* b = nullptr;
    Enclosure* c = nullptr;
    ZoModel found;
    QvProgress progress;
    ExceptionAccumulator errors;

private:
    std::unique_ptr<NodeDeviceOperations> previousNodes_;
    std::unique_ptr<ModelDeviceOperations> previousModel_;
};

// --- Dual-stage router ---------------------------------------------------------------

TEST_F(MetaVMNetwork, DSRPartitionRecordsFollowTheStagesAndTheDirectSources) {
    MSR_VM& dsr = TwoPrestageDSR(1);
    ASSERT_TRUE(dsr.AssertValid());
    // 4 sources of PRE A, 5 of PRE B and the one direct source of the final stage; the six tie
    // lines are not sources of the meta VM.
    ASSERT_EQ(dsr.GetSourceChannelCount(), 10);
    ASSERT_TRUE(dsr.Configure(errors, progress)) << Texts(errors);
    EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);

    // (kind, direction, first, last, tie offset, members), in first-channel
    // order per direction; each frame's one signal gives one member byte.
    EXPECT_EQ(Partitions(Frame(kFrameA), kMetaNumber),
              (std::vector<Record>{{4, 0, 0, 3, 0, 1}, {2, 0, 4, 9, 0, 1}, {3, 1, 0, 2, 0, 1}}));
    // Rack B's own sources, 4 to 8, lie in the middle, so the others need two records, 0 to 3 and
    // 9 to 9. On rack A everything after its own 0 to 3 is one stretch, so PRE B's sources and the
    // direct one share the record 4 to 9.
    EXPECT_EQ(Partitions(Frame(kFrameB), kMetaNumber),
              (std::vector<Record>{{2, 0, 0, 3, 0, 1}, {4, 0, 4, 8, 0, 1}, {2, 0, 9, 9, 0, 1},
                                   {3, 1, 0, 2, 0, 1}}));
    // The final stage has a record for each prestage. The tie offset is the number of tie lines
    // before it: 0 for PRE A and 3 for PRE B, as PRE A takes up the first three. The direct source
    // has its own record at 9.
    EXPECT_EQ(Partitions(Frame(kFrameC), kMetaNumber),
              (std::vector<Record>{{3, 0, 0, 3, 0, 1}, {3, 0, 4, 8, 3, 1}, {1, 0, 9, 9, 0, 1},
                                   {1, 1, 0, 2, 0, 1}}));

    // Prestage sources sit at their meta numbers, blank elsewhere; the final
    // stage holds its tie lines, the blank prestage numbers and its direct
    // source at meta 10.
    const std::map<int, int> second = FirstEntries(Frame(kFrameB), 0, kMetaNumber);
    // All ten meta sources get a table, the blank ones too, so a blank is told by the value 0xFFFD
    // and not by a missing table.
    ASSERT_EQ(second.size(), 10u);
    EXPECT_EQ(second.at(4), 0xFFFD);
    EXPECT_NE(second.at(5), 0xFFFD);
    EXPECT_NE(second.at(9), 0xFFFD);
    EXPECT_EQ(second.at(10), 0xFFFD);
    // The six tie lines stand at 1 to 6 although the prestages have nine sources. Numbers 7 to 9
    // stay blank and the final stage's source 7 moves up by 9 - 6 = 3 to meta 10.
    const std::map<int, int> final = FirstEntries(Frame(kFrameC), 0, kMetaNumber);
    ASSERT_EQ(final.size(), 10u);
    EXPECT_NE(final.at(6), 0xFFFD);
    EXPECT_EQ(final.at(7), 0xFFFD);
    EXPECT_EQ(final.at(9), 0xFFFD);
    EXPECT_NE(final.at(10), 0xFFFD);
    // The attributes mark a dual-stage constituent.
    for (const std::uint32_t frame : {kFrameA, kFrameB, kFrameC}) {
        // The copy is named because record refers into it; taken straight from Frame, the
        // reference would outlive the node.
        const sim::SimNode node = Frame(frame);
        const auto& record = node.store.vmAttributes.at(kMetaNumber);
        // Bytes 14 and 15 form one word, high byte first. Only the two bits under 0x30 are
        // compared, so other attributes may change without failing this. A looping constituent has
        // 0x20 in the same place.
        EXPECT_EQ((record[14] << 8 | record[15]) & 0x30, 0x10) << std::hex << frame;
    }
}

TEST_F(MetaVMNetwork, AFullyTiedFinalStageWritesNoDirectSourceRecord) {
    MSR_VM& dsr = TwoPrestageDSR(0);
    // Checks the premise: with no direct source, the final stage's six sources are all tie lines,
    // and the meta VM ends at source 9.
    ASSERT_TRUE(dsr.IsFinalStageFullyTied());
    ASSERT_TRUE(dsr.Configure(errors, progress)) << Texts(errors);
    EXPECT_EQ(Partitions(Frame(kFrameC), kMetaNumber),
              (std::vector<Record>{{3, 0, 0, 3, 0, 1}, {3, 0, 4, 8, 3, 1}, {1, 1, 0, 2, 0, 1}}));
    // The last prestage ends at the last meta source: no record after it.
    EXPECT_EQ(Partitions(Frame(kFrameB), kMetaNumber),
              (std::vector<Record>{{2, 0, 0, 3, 0, 1}, {4, 0, 4, 8, 0, 1}, {3, 1, 0, 2, 0, 1}}));
}

// The download steps answer through the operations in force, so a step can
// be made to fail while the others go to the frames.
class FailingStages : public NetworkNodeOperations {
public:
    // Each override runs the real step first and only then turns its answer to false. The frame is
    // written as usual, so a test sees how the caller treats the answer, not the effect of a
    // missing download.
    bool failFinalStage = false;
    bool failPrestage = false;
    bool failCage = false;
    int partitionCalls = 0;

    bool ConfigureDSRFinalStage(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress,
                                Enclosure* enclosure) override {
        const bool ok = NetworkNodeOperations::ConfigureDSRFinalStage(dsr, errors, progress,
                                                                      enclosure);
        return ok && !failFinalStage;
    }
    bool ConfigureDSRPrestage(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress,
                              std::int32_t key, std::int32_t offset,
                              Enclosure* enclosure) override {
        const bool ok = NetworkNodeOperations::ConfigureDSRPrestage(dsr, errors, progress, key,
                                                                    offset, enclosure);
        // Only the second prestage can be made to fail; the one at key 1 keeps its real answer.
        return ok && !(failPrestage && key == 2);
    }
    bool ConfigureDSRPartitions(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress,
                                Enclosure* enclosure) override {
        // The same counter serves the dual-stage and the looping partitions. A test works with one
        // kind of meta VM, so the two do not mix.
        ++partitionCalls;
        return NetworkNodeOperations::ConfigureDSRPartitions(dsr, errors, progress, enclosure);
    }
    bool ConfigureAPRCage(Looping_VM& apr, ExceptionAccumulator& errors, QvProgress& progress,
                          std::int32_t key, std::int32_t offset, Enclosure* enclosure) override {
        const bool ok =
            NetworkNodeOperations::ConfigureAPRCage(apr, errors, progress, key, offset, enclosure);
        // Only the cage at key 1, the first support, can be made to fail; the master at key 0
        // keeps its real answer.
        return ok && !(failCage && key == 1);
    }
    bool ConfigureAPRSystemPartitions(Looping_VM& apr, ExceptionAccumulator& errors,
                                      QvProgress& progress, Enclosure* enclosure) override {
        ++partitionCalls;
        return NetworkNodeOperations::ConfigureAPRSystemPartitions(apr, errors, progress,
                                                                   enclosure);
    }
};

TEST_F(MetaVMNetwork, AFailedFinalStageCountsButThePartitionsAreStillWritten) {
    MSR_VM& dsr = TwoPrestageDSR(1);
    struct Case {
        bool failPrestage;
        bool failFinalStage;
        bool answer;
        int partitionCalls;
    };
    // A failed final stage makes the whole answer false, yet the partitions are still asked for
    // once. A failed prestage keeps them from being asked for at all.
    for (const Case& k : {Case{false, false, true, 1}, Case{false, true, false, 1},
                          Case{true, false, false, 0}}) {
        // The reference is taken before ownership passes to the installed operations. It holds
        // until they are replaced at the end of the round, so the counter has to be read before
        // that.
        auto owned = std::make_unique<FailingStages>();
        FailingStages& ops = *owned;
        ops.failPrestage = k.failPrestage;
        ops.failFinalStage = k.failFinalStage;
        auto previous = InstallNodeDeviceOperations(std::move(owned));
        // The rounds share the frames. Without this, the last round would find the records written
        // by the one before it and could not show that none were written.
        stack.network.Edit(kFrameC, [](sim::SimNode& node) { node.store.partitions.clear(); });
        EXPECT_EQ(dsr.Configure(errors, progress), k.answer) << k.failFinalStage;
        EXPECT_EQ(ops.partitionCalls, k.partitionCalls);
        EXPECT_EQ(Partitions(Frame(kFrameC), kMetaNumber).empty(), k.partitionCalls == 0);
        InstallNodeDeviceOperations(std::move(previous));
    }
}

TEST_F(MetaVMNetwork, AStageWhoseAttributesAreRefusedGetsNoTablesAndFails) {
    MSR_VM& dsr = TwoPrestageDSR(1);
    // The fault is narrowed by domain, code and destination: rack B refuses the basic attributes,
    // while the same request to racks A and C is not touched.
    sim::SimFault refuse;
    refuse.kind = sim::SimFault::Kind::ErrorStatus;
    refuse.domain = 1;
    refuse.code = 0;  // basic attributes
    refuse.destination = kFrameB;
    stack.network.Inject(refuse);
    EXPECT_FALSE(dsr.Configure(errors, progress));
    EXPECT_GT(errors.Count(ErrorRating_Error), 0);
    // A stage's channel tables are sent only once its attributes were taken, so rack B has none.
    // Rack A's prestage is written all the same.
    EXPECT_TRUE(FirstEntries(Frame(kFrameB), 0, kMetaNumber).empty());
    EXPECT_FALSE(FirstEntries(Frame(kFrameA), 0, kMetaNumber).empty());
    // A prestage failed: no partitions anywhere.
    for (const std::uint32_t frame : {kFrameA, kFrameB, kFrameC}) {
        EXPECT_TRUE(Partitions(Frame(frame), kMetaNumber).empty()) << std::hex << frame;
    }
}

TEST_F(MetaVMNetwork, ANonMasterNamespaceWritesOnlyItsStagesDetailsAndSignalTexts) {
    MSR_VM& dsr = TwoPrestageDSR(1);
    // The master is the frame of the final stage. This is why the first call, for rack A, is the
    // one without the channel names, and the second, for rack C, brings them.
    ASSERT_EQ(dsr.GetMasterQvNetID(), kFrameC);
    ASSERT_TRUE(dsr.ConfigureNamespace(errors, progress, a)) << Texts(errors);
    // Rack A keeps the details of its prestage; the channel names wait for
    // the master.
    EXPECT_EQ(Names(Frame(kFrameA), 136, kMetaNumber),
              (std::map<int, std::string>{{0, "11"}, {1, "PRE A"}, {2, "PRE"}}));
    // The call named rack A, so even the other prestage's frame gets nothing.
    EXPECT_TRUE(Names(Frame(kFrameB), 136, kMetaNumber).empty());
    EXPECT_TRUE(Names(Frame(kFrameC), 0, kMetaNumber).empty());
    // Signal names are filed under the stage's own number, 11, while the stage details above are
    // filed under the meta number, 20.
    EXPECT_FALSE(Names(Frame(kFrameA), 128, 11).empty());  // the signal's name

    ASSERT_TRUE(dsr.ConfigureNamespace(errors, progress, c)) << Texts(errors);
    const std::map<int, std::string> sources = Names(Frame(kFrameC), 0, kMetaNumber);
    // Subindexes count from 0: 0 is the first source of PRE A, 4 the first of PRE B, and 9 is the
    // direct source, which keeps the name it has in the final stage, number 7.
    ASSERT_EQ(sources.size(), 10u);
    EXPECT_EQ(sources.at(0), "PRE A IN 1");
    EXPECT_EQ(sources.at(4), "PRE B IN 1");
    EXPECT_EQ(sources.at(9), "FINAL IN 7");
    EXPECT_EQ(Names(Frame(kFrameC), 1, kMetaNumber).at(2), "FINAL OUT 3");
}

TEST_F(MetaVMNetwork, ADSRWithOneDirectSourceComesBackAsConfigured) {
    MSR_VM& dsr = TwoPrestageDSR(1);
    ASSERT_NO_FATAL_FAILURE(ConfigureModel());

    auto& back = DiscoverOne<MSR_VM>(ConfigNodeType_MSRVM);
    EXPECT_EQ(back.GetName(), "STUDIO DSR");
    EXPECT_EQ(back.GetNumber(), kMetaNumber);
    ASSERT_EQ(back.GetConstituentCount(), 3);
    // Stages are paired by key, not by name, so a discovery that swapped the two prestages would
    // fail here.
    for (const auto& [key, vm] : dsr.GetConstituents()) {
        const VirtualMatrix* twin = back.GetConstituent(key);
        ASSERT_NE(twin, nullptr) << key;
        EXPECT_EQ(twin->GetName(), vm->GetName());
        EXPECT_EQ(twin->GetNumber(), vm->GetNumber());
        EXPECT_EQ(twin->GetSourceChannelCount(), vm->GetSourceChannelCount()) << key;
        EXPECT_EQ(twin->GetDestinationChannelCount(), vm->GetDestinationChannelCount()) << key;
        // The stage VMs are nodes of the discovered model.
        EXPECT_TRUE(found.Contains(*twin));
    }
    EXPECT_FALSE(back.IsFinalStageFullyTied());
    for (std::uint16_t n = 1; n <= 10; ++n) {
        EXPECT_EQ(back.GetSourceChannelName(n), dsr.GetSourceChannelName(n)) << n;
    }
    EXPECT_EQ(back.GetSourceChannelName(10), "FINAL IN 7");
    EXPECT_EQ(back.GetDestinationChannelName(3), "FINAL OUT 3");
    EXPECT_TRUE(back.AssertValid());

    // The tie lines' names stay in the model: both sides take the defaults.
    dsr.ApplyDefaultChannelNames(true);
    back.ApplyDefaultChannelNames(true);
    ExceptionAccumulator differences;
    CompareFlags flags;
    // Both the full score of 100 and the unset incompatible flag are asked for; the texts of the
    // differences are printed if the score is lower.
    EXPECT_EQ(dsr.Compare(back, differences, flags), 100) << Texts(differences);
    EXPECT_FALSE(flags.test(CompareGrade_Incompatible));
}

// A stage whose details its master does not hold (table 136) keeps the
// names it was read under; only details read whole replace them.
TEST_F(MetaVMNetwork, AStageWhoseDetailsCannotBeReadKeepsTheNamesItWasReadUnder) {
    TwoPrestageDSR(1);
    ASSERT_NO_FATAL_FAILURE(ConfigureModel());
    // Removed after the configure, and from rack A only: the channel tables, partitions and
    // attributes stay, so the stage is still found and just its details are missing.
    stack.network.Edit(kFrameA, [](sim::SimNode& node) {
        std::erase_if(node.store.names,
                      [](const auto& entry) { return std::get<0>(entry.first) == 136; });
    });
    errors.Clear();
    // The loss of the details is reported, but not as an error, and the discovery still answers
    // true.
    EXPECT_TRUE(found.Discover(progress, errors)) << Texts(errors);
    EXPECT_EQ(errors.Count(ErrorRating_Error), 0) << Texts(errors);
    NodeList nodes;
    found.GetNodesByType(ConfigNodeType_MSRVM, nodes);
    ASSERT_EQ(nodes.size(), 1u);
    std::vector<std::string> stages;
    for (const auto& [key, vm] : dynamic_cast<MSR_VM&>(*nodes.front()).GetConstituents()) {
        stages.push_back(vm->GetName() + "/" + vm->GetAbbreviation());
    }
    // Sorted by text so that the check is about the names and not about the order of the stages.
    std::sort(stages.begin(), stages.end());
    // Racks B and C still hold their details, so those two stages get their names back. Rack A's
    // stage shows the name and abbreviation it was read under.
    EXPECT_EQ(stages, (std::vector<std::string>{"FINAL/FIN", "PRE B/PRE", "PreStage/Stage"}));
    const std::string texts = Texts(errors);
    // Only the start of the text is compared, as the device named after it is not what is tested.
    EXPECT_NE(texts.find("Failed to acquire Constituent VM Details for device at "),
              std::string::npos)
        << texts;
}

TEST_F(MetaVMNetwork, AFullyTiedDSRComesBackFullyTied) {
    TwoPrestageDSR(0);
    ASSERT_NO_FATAL_FAILURE(ConfigureModel());
    auto& back = DiscoverOne<MSR_VM>(ConfigNodeType_MSRVM);
    ASSERT_EQ(back.GetConstituentCount(), 3);
    EXPECT_TRUE(back.IsFinalStageFullyTied());
    // 4 + 5 sources, with nothing after the prestages, so the last source is PRE B's fifth.
    EXPECT_EQ(back.GetSourceChannelCount(), 9);
    EXPECT_EQ(back.GetSourceChannelName(9), "PRE B IN 5");
}

// --- Looping router -------------------------------------------------------------------

TEST_F(MetaVMNetwork, ACageCarriesSSourcesAndItsDestinationsAfterThoseBeforeIt) {
    // Master 16 sources, 8 destinations; support 12 and 4: S = 12, 12
    // destinations, the support's at meta 9 to 12.
    VirtualMatrix& master = Stage(31, "MASTER", *a, 16, 8);
    VirtualMatrix& support = Stage(32, "SUPPORT", *b, 12, 4);
    Looping_VM& apr = MakeAPR({{0, &master}, {1, &support}});
    // Sources are shared by the cages, so the smaller count holds: 12 of 16 and 12. Destinations
    // add up: 8 + 4 = 12.
    ASSERT_EQ(apr.GetSourceChannelCount(), 12);
    ASSERT_EQ(apr.GetDestinationChannelCount(), 12);

    ASSERT_TRUE(apr.Configure(errors, progress)) << Texts(errors);
    // A failed ASSERT in here leaves only the lambda, so the frame that is checked next is still
    // looked at.
    const auto expect = [&](std::uint32_t frame) {
        // Sources 1 to 12 only: the master's 13 to 16 were trimmed from the
        // copy, not from the model.
        const std::map<int, int> sources = FirstEntries(Frame(frame), 0, kMetaNumber);
        ASSERT_EQ(sources.size(), 12u) << std::hex << frame;
        EXPECT_NE(sources.at(12), 0xFFFD);
        const std::map<int, int> destinations = FirstEntries(Frame(frame), 1, kMetaNumber);
        ASSERT_EQ(destinations.size(), 12u);
        const bool isSupport = frame == kFrameB;
        // Compares two truths, so one line serves both frames. Rack A has entries up to
        // destination 8 and blanks from 9 to 12; rack B has it the other way round.
        EXPECT_EQ(destinations.at(8) == 0xFFFD, isSupport);
        EXPECT_EQ(destinations.at(9) == 0xFFFD, !isSupport);
        EXPECT_EQ(destinations.at(12) == 0xFFFD, !isSupport);
    };
    expect(kFrameA);
    expect(kFrameB);
    EXPECT_EQ(master.GetSourceChannelCount(), 16);

    // The per-enclosure download gives the support cage the same offset.
    stack.network.Edit(kFrameB, [](sim::SimNode& node) { node.store.channels.clear(); });
    // Rack B's channel tables were just cleared, so what is found below can only come from this
    // call. Were the offset lost on this route, the support's destinations would start at 1 and
    // not at 9.
    ASSERT_TRUE(apr.ConfigureVirtualMatrix(errors, progress, b)) << Texts(errors);
    expect(kFrameB);
    const sim::SimNode node = Frame(kFrameB);
    const auto& record = node.store.vmAttributes.at(kMetaNumber);
    // The same two bits that read 0x10 for a dual-stage constituent.
    EXPECT_EQ((record[14] << 8 | record[15]) & 0x30, 0x20);
}

TEST_F(MetaVMNetwork, TrimmingACageWithGapsInItsSourceNumbersEnds) {
    // The master's sources are numbered 1 to 5 and 9 to 11: six of them, no
    // channel 6. The support carries four.
    VirtualMatrix& master = Stage(31, "MASTER", *a, 11, 2);
    // Eleven sources less these three leaves eight: 1 to 5 and 9 to 11. The support's four are the
    // limit, so the trim has to drop 5, 9, 10 and 11 and must get past the numbers that do not
    // exist.
    for (const std::uint16_t n : {6, 7, 8}) master.RemoveSourceChannel(n);
    VirtualMatrix& support = Stage(32, "SUPPORT", *b, 4, 2);
    Looping_VM& apr = MakeAPR({{0, &master}, {1, &support}});
    ASSERT_EQ(apr.GetSourceChannelCount(), 4);
    // Key 0 with destination offset 0 is the master's cage; no enclosure is named, and its tables
    // still reach rack A.
    EXPECT_TRUE(apr.ConfigureCage(errors, progress, 0, 0, nullptr)) << Texts(errors);
    // Sources 1 to 4 went to the frame; the model keeps all of the master's.
    const std::map<int, int> sources = FirstEntries(Frame(kFrameA), 0, kMetaNumber);
    ASSERT_EQ(sources.size(), 4u);
    EXPECT_NE(sources.at(4), 0xFFFD);
    EXPECT_EQ(master.GetSourceChannelCount(), 8);
}

TEST_F(MetaVMNetwork, ThreeCagesWriteOneSourceAndThreeDestinationRecordsEach) {
    VirtualMatrix& master = Stage(31, "MASTER", *a, 6, 2);
    VirtualMatrix& left = Stage(32, "LEFT", *b, 6, 3);
    VirtualMatrix& right = Stage(33, "RIGHT", *c, 6, 4);
    Looping_VM& apr = MakeAPR({{0, &master}, {1, &left}, {2, &right}});
    // With no enclosure named, all three frames get their records. No cage was configured before,
    // so the records do not depend on the channel tables being there.
    ASSERT_TRUE(apr.ConfigureSystemPartitions(errors, progress, nullptr)) << Texts(errors);
    // The cages have 2, 3 and 4 destinations, which gives the ranges 0 to 1, 2 to 4 and 5 to 8.
    // Rack B writes all three but has a member only in its own, the middle one. The six shared
    // sources need a single record.
    EXPECT_EQ(Partitions(Frame(kFrameB), kMetaNumber),
              (std::vector<Record>{{5, 0, 0, 5, 0, 1}, {5, 1, 0, 1, 0, 0}, {5, 1, 2, 4, 0, 1},
                                   {5, 1, 5, 8, 0, 0}}));
    for (const std::uint32_t frame : {kFrameA, kFrameC}) {
        EXPECT_EQ(Partitions(Frame(frame), kMetaNumber).size(), 4u);
    }
}

TEST_F(MetaVMNetwork, AFailedCageStopsBeforeTheSystemPartitions) {
    VirtualMatrix& master = Stage(31, "MASTER", *a, 6, 2);
    VirtualMatrix& support = Stage(32, "SUPPORT", *b, 6, 3);
    Looping_VM& apr = MakeAPR({{0, &master}, {1, &support}});
    auto owned = std::make_unique<FailingStages>();
    FailingStages& ops = *owned;
    ops.failCage = true;
    auto previous = InstallNodeDeviceOperations(std::move(owned));
    EXPECT_FALSE(apr.Configure(errors, progress));
    // The cages come first and the partitions only after all of them succeeded. Rack A has no
    // records either, although its own cage did not fail.
    EXPECT_EQ(ops.partitionCalls, 0);
    EXPECT_TRUE(Partitions(Frame(kFrameA), kMetaNumber).empty());
    InstallNodeDeviceOperations(std::move(previous));
}

TEST_F(MetaVMNetwork, AMasterAndSupportAPRComesBackAsConfigured) {
    VirtualMatrix& master = Stage(31, "MASTER", *a, 6, 4);
    VirtualMatrix& support = Stage(32, "SUPPORT", *b, 6, 3);
    Looping_VM& apr = MakeAPR({{0, &master}, {1, &support}});
    ASSERT_NO_FATAL_FAILURE(ConfigureModel());

    auto& back = DiscoverOne<Looping_VM>(ConfigNodeType_LoopingVM);
    EXPECT_EQ(back.GetName(), "HALL APR");
    ASSERT_EQ(back.GetConstituentCount(), 2);
    ASSERT_NE(back.GetMaster(), nullptr);
    EXPECT_EQ(back.GetMaster()->GetName(), "MASTER");
    EXPECT_EQ(back.GetConstituent(1)->GetName(), "SUPPORT");
    EXPECT_EQ(back.GetConstituent(1)->GetNumber(), 32);
    // Six sources in common and 4 + 3 destinations. The support's first destination therefore
    // comes back as meta number 5, right after the master's fourth.
    EXPECT_EQ(back.GetSourceChannelCount(), 6);
    EXPECT_EQ(back.GetDestinationChannelCount(), 7);
    EXPECT_EQ(back.GetSourceChannelName(6), "MASTER IN 6");
    EXPECT_EQ(back.GetDestinationChannelName(4), "MASTER OUT 4");
    EXPECT_EQ(back.GetDestinationChannelName(5), "SUPPORT OUT 1");
    EXPECT_TRUE(found.Contains(*back.GetConstituent(1)));
    // The support VM's sources are named by the defaults on both sides.
    apr.ApplyDefaultChannelNames(true);
    back.ApplyDefaultChannelNames(true);
    ExceptionAccumulator differences;
    CompareFlags flags;
    EXPECT_EQ(apr.Compare(back, differences, flags), 100) << Texts(differences);
}

TEST_F(MetaVMNetwork, AnEnclosureWhoseRecordsHaveNoMemberBytesJoinsNoCage) {
    VirtualMatrix& master = Stage(31, "MASTER", *a, 6, 4);
    VirtualMatrix& support = Stage(32, "SUPPORT", *b, 6, 3);
    MakeAPR({{0, &master}, {1, &support}});
    ASSERT_NO_FATAL_FAILURE(ConfigureModel());
    // The support frame's own destination record loses its member bytes.
    stack.network.Edit(kFrameB, [](sim::SimNode& node) {
        // Records of the source direction are left alone. In the others the count is set to 0 and
        // the record cut to its 11 fixed bytes, so that the count and the length still agree.
        for (auto& [key, segment] : node.store.partitions) {
            if (!std::get<2>(key)) continue;
            segment[4] = 0;
            segment.resize(11);
        }
    });
    errors.Clear();
    ASSERT_TRUE(found.Discover(progress, errors)) << Texts(errors);
    NodeList nodes;
    found.GetNodesByType(ConfigNodeType_LoopingVM, nodes);
    ASSERT_EQ(nodes.size(), 1u);
    const auto* back = dynamic_cast<const Looping_VM*>(nodes.front());
    // The support frame is left out without failing the discovery, and the meta VM comes back with
    // its master alone.
    ASSERT_EQ(back->GetConstituentCount(), 1);
    EXPECT_EQ(back->GetMaster()->GetName(), "MASTER");
}

// --- The discovery walk and the simulated frames ------------------------------------------

TEST_F(MetaVMNetwork, AVMInServiceAtTwoFramesIsDeclaredOnce) {
    ZoSignal* video = Signal("V");
    ZoSignal* audio = Signal("L");
    ASSERT_TRUE(build.CreateVirtualMatrix(7, "SHARED", "SHR", {video, audio}, false));
    auto* vm =
        dynamic_cast<VirtualMatrix*>(build.FindNodeByName("SHARED", ConfigNodeType_VirtualMatrix));
    ASSERT_NE(vm, nullptr);
    // Video lies on rack A and audio on rack B, so both frames hold a part of the same VM and both
    // report it.
    ASSERT_TRUE(vm->AssociateSignal(video, a->GetMatrix(1)));
    ASSERT_TRUE(vm->AssociateSignal(audio, b->GetMatrix(1)));
    for (std::uint16_t n = 1; n <= 2; ++n) {
        vm->AddChannelPairs({n});
        for (const ChannelDirection d : {kSource, kDestination}) {
            // Video takes connectors 2 and 3 for channels 1 and 2, audio 17 and 18. The two
            // signals therefore never share a number, and neither equals the channel's.
            vm->AssignConnector(d, n, a, video, n + 1, 0);
            vm->AssignConnector(d, n, b, audio, 16 + n, 0);
        }
    }
    ASSERT_NO_FATAL_FAILURE(ConfigureModel());
    // A configured VM is in service at its master only.
    EXPECT_EQ(Frame(kFrameA).store.vmTags.at(7), 0);
    // A tag of 0 is in service and 1 is not, so the configured VM is in service on rack A alone.
    EXPECT_EQ(Frame(kFrameB).store.vmTags.at(7), 1);
    // Makes rack B claim the VM as well, a state the configure does not leave. DiscoverOne then
    // fails if the walk declares the VM once for each frame.
    stack.network.Edit(kFrameB, [](sim::SimNode& node) { node.store.vmTags[7] = 0; });
    auto& back = DiscoverOne<VirtualMatrix>(ConfigNodeType_VirtualMatrix);
    EXPECT_EQ(back.GetName(), "SHARED");
}

}  // namespace
}  // namespace qv::test
