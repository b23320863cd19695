// Every table a device stores, written through the product-family request
// layer and read back through the query layer, over the program's own link
// to the simulated studio.

#include <gtest/gtest.h>

#include <functional>

#include "devices/requests/DeviceNamespace.h"
#include "devices/requests/QvNetQuery.h"
#include "modelaccess/EnclosureVMListValidation.h"
#include "net/QvNetCoreProtocol.h"
#include "net/QvNetPacketHeader.h"
#include "net/QvNetSession.h"
#include "net/SessionStatus.h"
#include "net/sim/SimProfiles.h"
#include "sim/SimStack.h"

namespace qv::test {
namespace {

// Writes tables into simulated devices with the Tx requests of a session, reads them back with
// QvNetQuery and compares the two. The fixture holds the connected stack and a session to the
// rack; sessions to the desk and the wall are opened where a table belongs to them. The first test
// runs its cases one after another on the same devices, so a later case sees what earlier ones
// stored. The others read the scenario's own data, fill the VM list up to the packet limit and
// check refusals. Several requests count from 0 where the query counts from 1.
constexpr std::uint32_t kRoundTripRack = 0x001001;
constexpr std::uint32_t kDesk = 0x002001;
constexpr std::uint32_t kWall = 0x003001;

class SimRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(stack.Connect(Transport::Udp)); }

    // The stack is declared before the session because members are initialised in order and the
    // session is made from the stack. Both exist before SetUp connects.
    SimStack stack{Scenario("studio.sim")};
    LiveSession<QvNetRavelleSession> rack = stack.Session(kRoundTripRack);
    ExceptionAccumulator errors;
};

TEST_F(SimRoundTripTest, EveryStoredTableReadsBackThroughTheQueryLayer) {
    // Each body is a void function, so a failing ASSERT inside it leaves that case only and the
    // loop goes on to the next.
    struct Case {
        const char* name;
        std::function<void(QvNetQuery&)> writeAndRead;
    };
    const Case cases[] = {
        {"VM attributes: the definition and the VM list",
         [&](QvNetQuery& query) {
             // The numeric fields all get different values, so two fields swapped on the way would
             // show in the comparison.
             QvNetVMAttributes a;
             a.vm = 12;
             a.sourceCount = 24;
             a.destinationCount = 16;
             a.signalCount = 2;
             a.participantCount = 3;
             a.flags = 0x0004;
             a.priority = 7;
             a.master = 0x00001001;
             a.name = "LIVE ROOM";
             ASSERT_EQ(rack.TxSetVMAttributesRequest(a), kStatusSuccess);
             VMDefinition d;
             ASSERT_TRUE(query.GetVMDefinition(errors, kRoundTripRack, 12, d)) << Texts(errors);
             EXPECT_EQ(d, (QvNetVMInfo{24, 16, 2, 3, 0x0004, 7, 0x00001001, "LIVE ROOM"}));
             std::vector<std::uint16_t> vms;
             std::vector<std::uint8_t> states;
             ASSERT_TRUE(query.GetVMList(errors, kRoundTripRack, 73, vms, states));
             // VMs 5 and 6 come from the scenario and 12 was added above. The states run parallel
             // to the numbers, one for each VM.
             EXPECT_EQ(vms, (std::vector<std::uint16_t>{5, 6, 12}));
             // VM 12 names this frame its master: it is in service.
             EXPECT_EQ(states, (std::vector<std::uint8_t>{0, 2, 0}));
         }},
        {"channel definitions and names of both sides, counted from 1",
         [&](QvNetQuery& query) {
             const std::uint16_t in[] = {0x0101, 0x0102, 0x0103};
             const std::uint16_t out[] = {0x0201};
             // The request takes the channel's index from 0 and the query its number from 1:
             // source 0 is read as channel 1, destination 3 as channel 4.
             ASSERT_EQ(rack.TxDefineSourceChannelRequest(5, 0, in, "MIC A"), kStatusSuccess);
             ASSERT_EQ(rack.TxDefineDestinationChannelRequest(5, 3, out, "SPK D"), kStatusSuccess);
             std::vector<std::uint16_t> read;
             // The flag picks the side, false for sources and true for destinations. The number
             // after the channel is how many words to read, here the three in `in`.
             ASSERT_TRUE(query.GetChannelDefinition(errors, kRoundTripRack, false, 5, 1, 3, read))
                 << Texts(errors);
             EXPECT_EQ(read, std::vector<std::uint16_t>(std::begin(in), std::end(in)));
             ASSERT_TRUE(query.GetChannelDefinition(errors, kRoundTripRack, true, 5, 4, 1, read));
             EXPECT_EQ(read, std::vector<std::uint16_t>{0x0201});
             std::string name;
             // The name went out in the same request as the definition but is read with a query of
             // its own.
             ASSERT_TRUE(query.GetChannelName(errors, kRoundTripRack, false, 5, 1, name, 64));
             EXPECT_EQ(name, "MIC A");
             ASSERT_TRUE(query.GetChannelName(errors, kRoundTripRack, true, 5, 4, name, 64));
             EXPECT_EQ(name, "SPK D");
         }},
        {"local presets in one packet and in pieces, with names",
         [&](QvNetQuery& query) {
             std::vector<QvNetPresetPair> small = {{1, 2}, {3, 4}};
             std::vector<QvNetPresetPair> large;
             // The pairs run from {0, 100} to {39, 139}. No two are alike, so a piece that was
             // lost, repeated or put in the wrong place would break the comparison.
             for (std::uint16_t i = 0; i < 40; ++i) large.push_back({i, std::uint16_t(100 + i)});
             ASSERT_EQ(rack.TxDefineLocalPresetRequest(6, 0, small, "MORNING"), kStatusSuccess);
             ASSERT_EQ(rack.TxDefineLocalPresetRequest(6, 1, large, "EVENING"), kStatusSuccess);
             std::vector<QvNetPresetPair> read;
             // Preset index 0 is read as number 1. The 16 is an upper limit and not an exact
             // count: only the two stored pairs come back, as do 40 pairs under a limit of 64
             // below.
             ASSERT_TRUE(query.GetLocalPresetDefinition(errors, kRoundTripRack, 6, 1, 16, read))
                 << Texts(errors);
             EXPECT_EQ(read, small);
             ASSERT_TRUE(query.GetLocalPresetDefinition(errors, kRoundTripRack, 6, 2, 64, read));
             EXPECT_EQ(read, large);
             std::string name;
             ASSERT_TRUE(query.GetLocalPresetName(errors, kRoundTripRack, 6, 2, name, 64));
             EXPECT_EQ(name, "EVENING");
         }},
        {"serial port, replication level, matrix flags and key mapping",
         [&](QvNetQuery& query) {
             // The port number is the first field and is the same on both sides: written as 2 and
             // asked for as 2.
             const QvNetSerialPortSettings port{2, 0x0102, 3, 4, 12, 0x00ABCDEF};
             ASSERT_EQ(rack.TxConfigureSerialPortRequest(port), kStatusSuccess);
             QvNetSerialPortSettings readPort;
             ASSERT_TRUE(query.GetSerialPortSettings(errors, kRoundTripRack, 2, readPort));
             EXPECT_EQ(readPort, port);
             // A device has one replication setting, so neither the request nor the query names an
             // index.
             const QvNetReplication replication{3, 0x10, 0x20, 0x30};
             ASSERT_EQ(rack.TxSetReplicationLevelRequest(replication), kStatusSuccess);
             QvNetReplication readReplication;
             ASSERT_TRUE(query.GetReplicationLevel(errors, kRoundTripRack, readReplication));
             EXPECT_EQ(readReplication, replication);
             // Matrices are numbered differently on the two sides: index 2 in the request is
             // matrix 3 in the query.
             ASSERT_EQ(rack.TxSetMatrixFlagsRequest(2, 0xC0DE0001), kStatusSuccess);
             std::uint32_t flags = 0;
             ASSERT_TRUE(query.GetPhysicalMatrixFlags(errors, kRoundTripRack, 3, flags));
             EXPECT_EQ(flags, 0xC0DE0001u);
             // Key mappings are tried on the desk, not the rack. The 1 in the request is what the
             // query calls LegacyKeyKind::Input, and key 11 has the same number on both sides.
             auto desk = stack.Session(kDesk);
             ASSERT_EQ(desk.TxSetKeyMappingRequest(1, 11, 0x0505), kStatusSuccess);
             std::uint16_t target = 0;
             ASSERT_TRUE(query.GetKeyMapping(errors, kDesk, LegacyKeyKind::Input, 11, target))
                 << Texts(errors);
             EXPECT_EQ(target, 0x0505);
         }},
        {"VM partition segments and the partition list",
         [&](QvNetQuery& query) {
             const std::uint8_t bytes[] = {9, 8, 7};
             QvNetPartitionSegment segment;
             segment.partition = 5;
             segment.a = 1;
             segment.direction = true;
             segment.kind = 3;
             // The length has to agree with the number of bytes attached below, three here.
             segment.length = 3;
             segment.c = 2;
             segment.d = 0x0102;
             segment.e = 0x0304;
             segment.bytes = bytes;
             ASSERT_EQ(rack.TxSetVMPartitionRequest(segment), kStatusSuccess);
             VMPartitionRecord record;
             // The query names the segment by partition 5, `a` 1 and direction true, the values it
             // was written with. The kind and the members are what is compared.
             ASSERT_TRUE(query.GetVMPartition(errors, kRoundTripRack, 5, 1, 0, true, 8, record))
                 << Texts(errors);
             EXPECT_EQ(record.kind, 3);
             EXPECT_EQ(record.members, (std::vector<std::uint8_t>{9, 8, 7}));
         }},
        {"bindings, monitor destination, VM binding and a key's binding",
         [&](QvNetQuery& query) {
             auto wall = stack.Session(kWall);
             const std::uint32_t ids[] = {kRoundTripRack, 0x001002};
             ASSERT_EQ(wall.TxSetBindingsRequest(ids, 0), kStatusSuccess);
             std::vector<std::uint32_t> read;
             ASSERT_TRUE(query.GetBindings(errors, kWall, read, 0)) << Texts(errors);
             EXPECT_EQ(read, std::vector<std::uint32_t>(std::begin(ids), std::end(ids)));
             // The braces hold VM 5, channel 6 counted from 0, and index 2. Only the channel is
             // shifted when it is read, to 7.
             ASSERT_EQ(wall.TxSetMonitorDestination1Request({5, 6, 2}, 0), kStatusSuccess);
             std::uint16_t vm = 0, channel = 0;
             std::uint8_t index = 0;
             ASSERT_TRUE(query.GetMonitorDestination(errors, kWall, vm, channel, index, 0, 0));
             EXPECT_EQ(vm, 5);
             EXPECT_EQ(channel, 7);  // counted from 1
             EXPECT_EQ(index, 2);
             // `vm` still holds 5 from the monitor query, so reading 6 below shows that this query
             // filled it in.
             ASSERT_EQ(wall.TxSetVMBindingRequest(6, 9, 0), kStatusSuccess);
             std::uint8_t value = 0;
             ASSERT_TRUE(query.GetVMBinding(errors, kWall, vm, value, 0));
             EXPECT_EQ(vm, 6);
             EXPECT_EQ(value, 9);
             auto desk = stack.Session(kDesk);
             // Key 4 keeps its number when it is read, while channel 2 comes back as 3. The key's
             // class is decoded by the query and is expected to be a destination.
             ASSERT_EQ(desk.TxSetVIBinding1Request(4, 5, 2, 0x33), kStatusSuccess);
             KeyMapping key;
             ASSERT_TRUE(query.GetButtonBinding(errors, kDesk, 4, key)) << Texts(errors);
             EXPECT_EQ(key.keyClass, ZoCoreKeyClass_Destination);
             EXPECT_EQ(key.vm, 5);
             EXPECT_EQ(key.channel, 3);
         }},
        {"namespace tables: configuration stamp, topology, constituents, relationships",
         [&](QvNetQuery& query) {
             // The position in this array is the entry number, and the query maps entries 0 to 4
             // to application, database, time, computer and file name. Reordering the array would
             // put the texts in the wrong fields.
             const char* stamp[] = {"QvTessaly", "studio.qvc", "12:00", "PC-7", "C:/studio.qvc"};
             for (std::uint16_t entry = 0; entry < 5; ++entry) {
                 ASSERT_EQ(rack.TxSetNamespaceRequest(DeviceNamespaceTable_ApplicationDetails,
                                                      entry, 0, stamp[entry]),
                           kStatusSuccess);
             }
             ApplicationDetails details;
             ASSERT_TRUE(query.GetApplicationDetails(errors, kRoundTripRack, details)) << Texts(errors);
             EXPECT_EQ(details.application, "QvTessaly");
             EXPECT_EQ(details.database, "studio.qvc");
             EXPECT_EQ(details.time, "12:00");
             EXPECT_EQ(details.configuredOn, "PC-7");
             EXPECT_EQ(details.fileName, "C:/studio.qvc");
             // The table stores text, so the numbers are written as strings; the query turns them
             // back into 100, 101 and 102.
             for (std::uint16_t i = 0; i < 3; ++i) {
                 ASSERT_EQ(rack.TxSetNamespaceRequest(DeviceNamespaceTable_Topology, i, 0,
                                                      NamespaceNumberText(100u + i)),
                           kStatusSuccess);
             }
             std::array<std::uint32_t, 3> topology{};
             ASSERT_TRUE(query.GetTopologyInNamespace(errors, kRoundTripRack, topology));
             EXPECT_EQ(topology, (std::array<std::uint32_t, 3>{100, 101, 102}));
             // Here the entry stays at 40 and the third argument moves: 0 is the number as text, 1
             // the name and 2 the abbreviation. The stamp above did it the other way round, with
             // one entry for each text.
             const char* constituent[] = {"17", "STAGE", "STG"};
             for (std::uint16_t e = 0; e < 3; ++e) {
                 ASSERT_EQ(rack.TxSetNamespaceRequest(DeviceNamespaceTable_ConstituentVMs, 40, e,
                                                      constituent[e]),
                           kStatusSuccess);
             }
             std::uint32_t number = 0;
             std::string name, abbreviation;
             ASSERT_TRUE(
                 query.GetConstituentVMDetails(errors, kRoundTripRack, 40, number, name, abbreviation));
             EXPECT_EQ(number, 17u);
             EXPECT_EQ(name, "STAGE");
             EXPECT_EQ(abbreviation, "STG");
             // No relationship table yet: an empty list, no error.
             std::vector<std::string> relationships;
             ASSERT_TRUE(query.GetBindingRelationships(errors, kRoundTripRack, relationships));
             EXPECT_TRUE(relationships.empty());
             // Entry 0 holds the number of relationships as text and the relationships follow from
             // entry 1. The count itself is not part of the list that the query returns.
             ASSERT_EQ(rack.TxSetNamespaceRequest(DeviceNamespaceTable_PseudoBindings, 0, 0, "2"),
                       kStatusSuccess);
             ASSERT_EQ(
                 rack.TxSetNamespaceRequest(DeviceNamespaceTable_PseudoBindings, 1, 0, "DESK>RACK"),
                 kStatusSuccess);
             ASSERT_EQ(
                 rack.TxSetNamespaceRequest(DeviceNamespaceTable_PseudoBindings, 2, 0, "WALL>RACK"),
                 kStatusSuccess);
             ASSERT_TRUE(query.GetBindingRelationships(errors, kRoundTripRack, relationships));
             EXPECT_EQ(relationships, (std::vector<std::string>{"DESK>RACK", "WALL>RACK"}));
         }},
        {"date and time, device name",
         [&](QvNetQuery& query) {
             // The clock and the device name are set through the core session class, so this case
             // opens its own session to the rack on the stack's manager.
             LiveSession<QvNetSession> core(kRoundTripRack, false, &stack.manager);
             ASSERT_EQ(core.TxSetDateTimeRequest(QvNetTime{2027, 3, 4, 2, 5, 6, 7}),
                       kStatusSuccess);
             QvNetTime time;
             // The year is the first of the seven values and the second is the last, so these two
             // checks cover both ends of the time.
             ASSERT_TRUE(query.GetDateTime(errors, kRoundTripRack, time)) << Texts(errors);
             EXPECT_EQ(time.year, 2027);
             EXPECT_EQ(time.second, 7);
             ASSERT_EQ(core.TxSetNameRequest("RENAMED RACK"), kStatusSuccess);
             DeviceInfoAnswer info;
             ASSERT_TRUE(query.GetDeviceInfo(errors, kRoundTripRack, info));
             EXPECT_EQ(info.name, "RENAMED RACK");
         }},
    };
    // Each case gets a new query, but `errors` is not cleared between cases: an error left by one
    // also fails the check after every later one. The trace names the case that was running.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvNetQuery query;
        c.writeAndRead(query);
        EXPECT_TRUE(errors.Errors().empty()) << Texts(errors);
    }
}

// Nothing is written before these reads, so the expected values have to match studio.sim. The test
// framework builds a new fixture for each test, which is why the rack is still called MAIN RACK
// although another test renames it.
TEST_F(SimRoundTripTest, WhatTheScenarioStoresReadsBack) {
    QvNetQuery query;
    std::vector<std::uint16_t> words;
    ASSERT_TRUE(query.GetIOBoardInfo(errors, kRoundTripRack, 2, words)) << Texts(errors);
    EXPECT_EQ(words, (std::vector<std::uint16_t>{0x0101, 2, 0x0301}));
    ASSERT_TRUE(query.GetCPUBoardInfo(errors, kRoundTripRack, 0, words));
    EXPECT_EQ(words, (std::vector<std::uint16_t>{0x0900, 1}));
    std::string name;
    // Channel names can be read for a VM the device does not list: this one is channel 6 of VM 4,
    // while the rack starts out listing 5 and 6.
    ASSERT_TRUE(query.GetChannelName(errors, kRoundTripRack, false, 4, 6, name, 64));
    EXPECT_EQ(name, "MIC 1");
    QvNetSerialPortSettings port;
    ASSERT_TRUE(query.GetSerialPortSettings(errors, kRoundTripRack, 1, port));
    EXPECT_EQ(port.baud, 12);
    EXPECT_EQ(port.address, 0x00001001u);
    VMDefinition vm;
    ASSERT_TRUE(query.GetVMDefinition(errors, kRoundTripRack, 5, vm));
    EXPECT_EQ(vm.name, "STUDIO A");
    EXPECT_EQ(vm.sourceCount, 16);
    EXPECT_EQ(vm.destinationCount, 8);
    DeviceInfoAnswer info;
    ASSERT_TRUE(query.GetDeviceInfo(errors, kRoundTripRack, info));
    EXPECT_EQ(info.typeLetter, '@');
    EXPECT_EQ(info.version, (std::array<std::uint8_t, 3>{3, 1, 4}));
    EXPECT_EQ(info.name, "MAIN RACK");
}

// Devices answer only what their kind answers: a controller knows no matrix
// requests, a Neuron-based Halvex takes VM tables but cannot list its VMs.
// A device lists the VMs it holds in one answer of whole entries, as many
// as a packet holds: the limit the validation puts on an enclosure's VMs.
static_assert(static_cast<std::uint32_t>(kMostVMsAnEnclosureLists) ==
              (kMaxPacketLength - kPacketHeaderLength - kStatusSubHeaderLength) / 4);

TEST_F(SimRoundTripTest, TheVMListHoldsAsManyWholeEntriesAsAPacket) {
    QvNetQuery query;
    std::vector<std::uint16_t> expected{5, 6};
    // Adds 23 VMs to the scenario's two, 25 in all. That total must not fall below
    // kMostVMsAnEnclosureLists, or the list would not be full and the payload check at the end
    // would fail. A larger packet may need a longer loop.
    for (std::uint16_t vm = 100; vm < 123; ++vm) {
        QvNetVMAttributes a;
        a.vm = vm;
        a.master = kRoundTripRack;
        a.name = "VM";
        ASSERT_EQ(rack.TxSetVMAttributesRequest(a), kStatusSuccess);
        // The writes go on after the expected list is full. VMs beyond the limit are still
        // accepted by the device; they are only left out of its answer, which keeps the lowest
        // numbers.
        if (expected.size() < static_cast<std::size_t>(kMostVMsAnEnclosureLists)) {
            expected.push_back(vm);
        }
    }
    // Marked after the writes, so the log read below holds only the traffic of the list query.
    const std::size_t mark = stack.network.LogSize();
    std::vector<std::uint16_t> vms;
    std::vector<std::uint8_t> states;
    ASSERT_TRUE(query.GetVMList(errors, kRoundTripRack, 73, vms, states));
    EXPECT_EQ(vms, expected);
    const auto log = stack.network.Log(mark);
    // One request with one reply shows that the VMs that did not fit are not sent in a second
    // packet. The sizes are asserted because the checks after them index element 0.
    ASSERT_EQ(log.size(), 1u);
    ASSERT_EQ(log[0].replies.size(), 1u);
    // A listed VM takes four bytes, the same 4 that the static assertion above divides by.
    EXPECT_EQ(log[0].replies[0].payload.size(), 4u * kMostVMsAnEnclosureLists);
}

TEST_F(SimRoundTripTest, ADeviceRefusesWhatItsKindDoesNotAnswer) {
    std::uint32_t flags = 0;
    auto desk = stack.Session(kDesk);
    // Refusals are checked on the session, whose return value is the status word itself, so the
    // exact word can be compared.
    EXPECT_EQ(desk.TxGetMatrixFlagsRequest(0, flags), MakeStatusWord(1, 2, 4));
    // The node joins the running network after the connection is up, and the session is opened
    // once it exists. The profile lookup is dereferenced at once, so the name has to be one that
    // the profiles contain.
    stack.network.Add(sim::NodeOf(*sim::FindProfile("halvex-neuron-8x4"), 0x001003, "NEURON"));
    auto neuron = stack.Session(0x001003);
    std::uint16_t nodes[4];
    std::uint8_t tags[4];
    // `count` starts as the length of both arrays, so the three have to be changed together.
    std::uint32_t count = 4;
    EXPECT_EQ(neuron.TxHearbeatRequest(nodes, tags, count), MakeStatusWord(1, 2, 4));
    QvNetVMAttributes attributes;
    attributes.vm = 1;
    attributes.sourceCount = 8;
    attributes.destinationCount = 4;
    attributes.signalCount = 1;
    attributes.participantCount = 1;
    attributes.master = 0x001003;
    attributes.name = "LECTERN";
    // The same device that refused the list accepts a VM definition: what is refused depends on
    // the request, not on the device as a whole.
    EXPECT_EQ(neuron.TxSetVMAttributesRequest(attributes), kStatusSuccess);
    std::vector<std::uint16_t> values;
    // For board information the status alone matters here; the words returned are not compared.
    EXPECT_EQ(neuron.TxBoardInfoRequest(0, 1, values), kStatusSuccess);
}

}  // namespace
}  // namespace qv::test
