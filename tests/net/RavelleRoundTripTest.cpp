// Write, then read back through the simulator: every table the configuration
// requests store comes back as written.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "net/RavelleTestSupport.h"

namespace qv::test {
namespace {

// Sends write requests through live sessions to the simulated enclosure, its VMs and the panel,
// then reads the data back with a matching request or looks straight into the simulator's store.
// The cases are rows of one table, and a single loop runs them in order. They share two sessions
// and the simulator's state, so whatever one row leaves behind is still there for the next. The
// row that clears the VM tables has to stay last, because earlier rows depend on the VM that the
// fixture put there.
class RavelleRoundTripTest : public RavelleTest {
protected:
    // The base constructor has already added both nodes when these initialisers run. The sessions
    // are also destroyed before the base's stack, whose manager they were given.
    LiveSession<QvNetRavelleSession> enclosure = Session(kEnclosure);
    LiveSession<QvNetRavelleSession> panel = Session(kPanel);
};

TEST_F(RavelleRoundTripTest, EveryStoredTableReadsBackAsWritten) {
    struct Case {
        const char* name;
        // Returns void because a failed ASSERT leaves with a plain return. That ends this row
        // only, and the loop goes on to the next one.
        std::function<void()> writeAndRead;
    };
    const Case cases[] = {
        {"VM attributes: VM information of the device, of the VM, and the heartbeat",
         [&] {
             // The leading 7 is the VM number, the key for the reads below. The other fields come
             // back in the same order, without that number.
             const QvNetVMAttributes written{7, 8, 16, 2, 3, 0x0102, 4, 0x00001234,
                                             "A-NAME-LONGER-THAN-23-CHARACTERS"};
             ASSERT_EQ(enclosure.TxSetVMAttributesRequest(written), kStatusSuccess);
             const QvNetVMInfo expected{8, 16, 2, 3, 0x0102, 4, 0x00001234,
                                        "A-NAME-LONGER-THAN-23-C"};  // cut to 23
             QvNetVMInfo info;
             ASSERT_EQ(enclosure.TxGetVMInfoRequest(7, info), kStatusSuccess);
             EXPECT_EQ(info, expected);
             // The address is 0x80000000 plus VM number 7, the same form as kVM. Asked directly,
             // the VM has to give the same information as the enclosure did.
             auto vm = Session(0x80000007);
             QvNetVMInfo viaVM;
             ASSERT_EQ(vm.TxGetVMInfoRequest(7, viaVM), kStatusSuccess);
             EXPECT_EQ(viaVM, expected);
             std::uint16_t nodes[8];
             std::uint8_t tags[8];
             std::uint32_t count = 0;
             ASSERT_EQ(enclosure.TxHearbeatRequest(nodes, tags, count), kStatusSuccess);
             // VM 5 comes from the fixture and VM 7 from the write above, so this list also
             // depends on no earlier row having added a VM.
             EXPECT_EQ(std::vector<std::uint16_t>(nodes, nodes + count),
                       (std::vector<std::uint16_t>{kHostedVM, 7}));
         }},
        {"channel definitions of both sides, with their names",
         [&] {
             const std::uint16_t in[] = {10, 11, 12};
             const std::uint16_t out[] = {20};
             ASSERT_EQ(enclosure.TxDefineSourceChannelRequest(5, 1, in, "MIC"), kStatusSuccess);
             ASSERT_EQ(enclosure.TxDefineDestinationChannelRequest(5, 2, out, "SPK"),
                       kStatusSuccess);
             // Has room for exactly the three source values, so a full buffer must still count as
             // success.
             std::uint16_t read[3];
             std::uint32_t count = 0;
             ASSERT_EQ(enclosure.TxGetSourceChannelDefinitionRequest(5, 1, read, count),
                       kStatusSuccess);
             EXPECT_EQ(std::vector<std::uint16_t>(read, read + count),
                       std::vector<std::uint16_t>(std::begin(in), std::end(in)));
             // Offers room for one value only. The element still holds 10 from the source read, so
             // finding 20 shows that the destination's answer was written.
             ASSERT_EQ(enclosure.TxGetDestinationChannelDefinitionRequest(
                           5, 2, std::span(read).first(1), count),
                       kStatusSuccess);
             EXPECT_EQ(read[0], 20);
             std::string name;
             ASSERT_EQ(enclosure.TxGetSourceChannelNameRequest(5, 1, name), kStatusSuccess);
             EXPECT_EQ(name, "MIC");
             auto vm = Session(kVM);
             // Defined through the enclosure but read through the VM. The string still holds MIC,
             // so a call that left it alone would fail the check.
             ASSERT_EQ(vm.TxGetDestinationChannelNameRequest(5, 2, name), kStatusSuccess);
             EXPECT_EQ(name, "SPK");
         }},
        // 63 characters and the zero fill an answer; longer names can be
        // written (65 fit a request) but not read back whole.
        {"namespace of 63 characters; cleared",
         [&] {
             const std::string text(63, 'z');
             ASSERT_EQ(enclosure.TxSetNamespaceRequest(2, 5, 9, text), kStatusSuccess);
             std::string read;
             ASSERT_EQ(enclosure.TxGetNamespaceRequest(2, 5, 9, read), kStatusSuccess);
             EXPECT_EQ(read, text);
             ASSERT_EQ(enclosure.TxClearNamespaceRequest(), kStatusSuccess);
             // After the clear, the same key gives an error status, not success with an empty
             // text.
             EXPECT_EQ(enclosure.TxGetNamespaceRequest(2, 5, 9, read), 0x0102000Du);
         }},
        {"local presets in both forms, their names and the preset list; cleared",
         [&] {
             std::vector<QvNetPresetPair> small(16), large(33);
             for (std::size_t i = 0; i < large.size(); ++i) {
                 // Pair i is {i, i + 1}, from {0, 1} up to {32, 33}. No two pairs are equal, so a
                 // lost, repeated or shifted pair breaks the comparison.
                 large[i] = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1)};
             }
             std::copy_n(large.begin(), small.size(), small.begin());
             ASSERT_EQ(enclosure.TxDefineLocalPresetRequest(5, 1, small, "SMALL"), kStatusSuccess);
             ASSERT_EQ(enclosure.TxDefineLocalPresetRequest(5, 2, large, "LARGE"), kStatusSuccess);
             // Both presets are defined before either is read, so the second must not disturb the
             // first. The explicit uint16_t gives both list elements the same type, which the
             // braced list needs for deduction.
             for (const auto& [preset, pairs] :
                  {std::pair{std::uint16_t{1}, small}, std::pair{std::uint16_t{2}, large}}) {
                 // Larger than either preset, so the length compared is the count the call
                 // reports, 16 or 33, and not the size of the buffer.
                 QvNetPresetPair read[64];
                 std::uint32_t count = 0;
                 ASSERT_EQ(enclosure.TxGetLocalPresetDefinitionRequest(5, preset, read, count),
                           kStatusSuccess);
                 EXPECT_EQ(std::vector<QvNetPresetPair>(read, read + count), pairs);
             }
             std::string name;
             // A preset's name is also a namespace entry: 5 and 2 are the numbers that LARGE was
             // defined under.
             ASSERT_EQ(enclosure.TxGetNamespaceRequest(2, 5, 2, name), kStatusSuccess);
             EXPECT_EQ(name, "LARGE");
             auto vm = Session(kVM);
             std::uint16_t presets[8];
             std::uint32_t count = 0;
             ASSERT_EQ(vm.TxAvailablePresetsRequest(0, presets, count), kStatusSuccess);
             EXPECT_EQ(std::vector<std::uint16_t>(presets, presets + count),
                       (std::vector<std::uint16_t>{1, 2}));
             ASSERT_EQ(enclosure.TxClearLocalPresetsRequest(), kStatusSuccess);
             // An empty preset list is a success with count 0, unlike a cleared namespace entry,
             // which is an error. The count still held 2, so the zero comes from this call.
             ASSERT_EQ(vm.TxAvailablePresetsRequest(0, presets, count), kStatusSuccess);
             EXPECT_EQ(count, 0u);
         }},
        {"link tables of 70 and 12 values; cleared",
         [&] {
             std::vector<std::uint16_t> front(70), back(12);
             // The tables differ in length and in step: front runs 0, 3, 6 up to 207 and back runs
             // 0, 7, 14 up to 77. Swapped tables would therefore show.
             for (std::size_t i = 0; i < front.size(); ++i) front[i] = static_cast<std::uint16_t>(3 * i);
             for (std::size_t i = 0; i < back.size(); ++i) back[i] = static_cast<std::uint16_t>(7 * i);
             ASSERT_EQ(enclosure.TxSetFrontLinkTableRequest(front), kStatusSuccess);
             ASSERT_EQ(enclosure.TxSetBackLinkTableRequest(back), kStatusSuccess);
             QvNetBraidwayMetrics metrics;
             std::uint16_t first[100];
             std::uint16_t second[100];
             std::uint32_t firstCount = 0;
             std::uint32_t secondCount = 0;
             // One request returns both tables, the front one in the first buffer and the back one
             // in the second, each with its own count.
             ASSERT_EQ(enclosure.TxReadBraidwayTablesRequest(metrics, first, firstCount, second,
                                                            secondCount),
                       kStatusSuccess);
             EXPECT_EQ(std::vector<std::uint16_t>(first, first + firstCount), front);
             EXPECT_EQ(std::vector<std::uint16_t>(second, second + secondCount), back);
             ASSERT_EQ(enclosure.TxClearLinkTableRequest(), kStatusSuccess);
             // Enclosure() returns the node by value, so it has to be called after the request to
             // see the new state.
             EXPECT_TRUE(Enclosure().store.linkTables.empty());
         }},
        {"replication level",
         [&] {
             const QvNetReplication written{2, 17, 33, 17};
             ASSERT_EQ(enclosure.TxSetReplicationLevelRequest(written), kStatusSuccess);
             // Starts from default values, so the comparison of the whole struct passes only if
             // the answer supplies what was written.
             QvNetReplication read;
             ASSERT_EQ(enclosure.TxGetReplicationLevelRequest(read), kStatusSuccess);
             EXPECT_EQ(read, written);
         }},
        {"element bindings of every selector",
         [&] {
             // All four kinds of binding are written for element 9 before any is read. Each write
             // must therefore leave the others intact, and the different values reveal a mixed-up
             // selector.
             const QvNetMonitorDestination one{1, 2, 3}, zero{4, 5, 6};
             ASSERT_EQ(panel.TxSetMonitorDestination1Request(one, 9), kStatusSuccess);
             ASSERT_EQ(panel.TxSetMonitorDestination0Request(zero, 9), kStatusSuccess);
             const std::uint32_t ids[] = {0x00001234, 0x00ABCDEF, 0x00000001};
             ASSERT_EQ(panel.TxSetBindingsRequest(ids, std::uint16_t{9}), kStatusSuccess);
             ASSERT_EQ(panel.TxSetVMBindingRequest(5, 2, 9), kStatusSuccess);
             QvNetMonitorDestination read;
             ASSERT_EQ(panel.TxGetMonitorDestination1Request(9, read), kStatusSuccess);
             EXPECT_EQ(read, one);
             ASSERT_EQ(panel.TxGetMonitorDestination0Request(9, read), kStatusSuccess);
             EXPECT_EQ(read, zero);
             std::uint32_t readIds[16];
             std::uint32_t count = 0;
             ASSERT_EQ(panel.TxGetBindingsRequest(readIds, count, 9), kStatusSuccess);
             EXPECT_EQ(std::vector<std::uint32_t>(readIds, readIds + count),
                       std::vector<std::uint32_t>(std::begin(ids), std::end(ids)));
             // Both start at zero and are set through references, so 5 and 2 can come only from
             // the answer.
             std::uint16_t vm = 0;
             std::uint8_t value = 0;
             ASSERT_EQ(panel.TxGetVMBindingRequest(vm, value, 9), kStatusSuccess);
             EXPECT_EQ(vm, 5);
             EXPECT_EQ(value, 2);
         }},
        {"functional bindings of every kind",
         [&] {
             // Pairs a write with the whole binding that must be read back after it.
             struct Binding {
                 std::function<StatusWord()> write;
                 QvNetFunctionalBinding expected;
             };
             // Every row writes to key 1, so each one replaces the binding before it. The zeros in
             // the expected values prove that nothing is left over: after 7, 8, 9, the local
             // preset 11, 12 must read 0 in the next field.
             const Binding bindings[] = {
                 {[&] { return panel.TxSetNoopBindingRequest(1); }, {}},
                 {[&] { return panel.TxSetVIBinding1Request(1, 0x0102, 0x0304, 5); },
                  {KeyFunction_VirtualInput, 1, 0x0102, 0x0304, 5, 0}},
                 {[&] { return panel.TxSetVIBinding0Request(1, 7, 8, 9); },
                  {KeyFunction_VirtualInput, 0, 7, 8, 9, 0}},
                 {[&] { return panel.TxSetLocalPresetBindingRequest(1, 11, 12); },
                  {KeyFunction_LocalPreset, 0, 11, 12, 0, 0}},
                 {[&] { return panel.TxSetGlobalPresetBindingRequest(1, 42); },
                  {KeyFunction_GlobalPreset, 0, 0, 0, 0, 42}},
             };
             for (const Binding& b : bindings) {
                 ASSERT_EQ(b.write(), kStatusSuccess);
                 QvNetFunctionalBinding read;
                 ASSERT_EQ(panel.TxGetFunctionalBindingRequest(1, read), kStatusSuccess);
                 // The number printed names the kind of the failing row. The two virtual-input
                 // rows share a kind and are told apart by their values.
                 EXPECT_EQ(read, b.expected) << int{b.expected.kind};
             }
         }},
        {"key mappings",
         [&] {
             // The same key, 20, gets a target on level 1 and another on level 2 before either is
             // read, so a table indexed by key alone would return 400 twice. Both targets exceed
             // 255 and need two bytes.
             ASSERT_EQ(panel.TxSetKeyMappingRequest(1, 20, 300), kStatusSuccess);
             ASSERT_EQ(panel.TxSetKeyMappingRequest(2, 20, 400), kStatusSuccess);
             std::uint16_t target = 0;
             ASSERT_EQ(panel.TxGetLevelKeyMappingRequest(1, 20, target), kStatusSuccess);
             EXPECT_EQ(target, 300);
             ASSERT_EQ(panel.TxGetLevelKeyMappingRequest(2, 20, target), kStatusSuccess);
             EXPECT_EQ(target, 400);
         }},
        {"serial-port settings",
         [&] {
             const QvNetSerialPortSettings written{3, 0x0201, 2, 0x81, kSerialBaudCode115200,
                                                   0x00001234};
             ASSERT_EQ(enclosure.TxConfigureSerialPortRequest(written), kStatusSuccess);
             QvNetSerialPortSettings read;
             // Port 3 is the first field of the written settings and selects them here.
             ASSERT_EQ(enclosure.TxGetSerialPortSettingsRequest(3, read), kStatusSuccess);
             EXPECT_EQ(read, written);
         }},
        {"fragmentation flag",
         [&] {
             // True is checked before false, since a flag that never changed from false would pass
             // the second check alone.
             ASSERT_EQ(enclosure.TxSetFragmentationReportingRequest(true), kStatusSuccess);
             EXPECT_TRUE(Enclosure().store.fragmentationReporting);
             ASSERT_EQ(enclosure.TxSetFragmentationReportingRequest(false), kStatusSuccess);
             EXPECT_FALSE(Enclosure().store.fragmentationReporting);
         }},
        // 61 bytes fill an answer.
        {"signal processing of 6 rows and 10 columns",
         [&] {
             // The data length follows from the item: 6 rows times 10 columns is 60 bytes. The
             // read reports no length, so the caller sizes the buffer from the same item.
             const QvNetSignalProcessingItem item{2, 0x0102, 0x0304, 0x0506, 6, 10};
             std::vector<std::uint8_t> written(60);
             for (std::size_t i = 0; i < written.size(); ++i) written[i] = static_cast<std::uint8_t>(i);
             ASSERT_EQ(enclosure.TxSetSignalProcessingRequest(item, written), kStatusSuccess);
             std::vector<std::uint8_t> read(60);
             ASSERT_EQ(enclosure.TxGetSignalProcessingRequest(item, read), kStatusSuccess);
             EXPECT_EQ(read, written);
         }},
        {"string data written as dynamic-discovery text",
         [&] {
             std::string text;
             // The letters repeat every 26, so the text ends at index 299 with 'n', as 299 % 26 is
             // 13. At 300 characters its length does not fit in one byte.
             for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
             ASSERT_EQ(enclosure.TxSetDynamicDiscoveryRequest(4, 5, 6, text), kStatusSuccess);
             std::vector<std::uint8_t> read(400);
             std::uint32_t length = 0;
             // The buffer holds 400 bytes and the text only 300, which this call reports as an
             // underflow while still delivering the text and its length. The status is thus the
             // expected result here, not a failure.
             EXPECT_EQ(enclosure.TxGetStringDataRequest(4, 5, 6, read, length),
                       kStatusBufferUnderflow);
             EXPECT_EQ(std::string(read.begin(), read.begin() + length), text);
         }},
        {"data block",
         [&] {
             const std::vector<std::uint8_t> written = {1, 2, 3, 4, 5};
             ASSERT_EQ(panel.TxWriteDataBlockRequest(9, 8, 7, written), kStatusSuccess);
             // Also larger than the data, 10 bytes for 5, but this read returns success and only
             // the length tells how much is valid.
             std::vector<std::uint8_t> read(10);
             std::uint32_t length = 0;
             ASSERT_EQ(panel.TxReadDataBlockRequest(9, 8, 7, read, length), kStatusSuccess);
             EXPECT_EQ(std::vector<std::uint8_t>(read.begin(), read.begin() + length), written);
         }},
        {"display string",
         [&] {
             ASSERT_EQ(panel.TxSetMonitorDisplayStringRequest("ON AIR", 1, 2, 3, 4, 5),
                       kStatusSuccess);
             // The text is checked in the panel's store, and the five numbers sent with it are not
             // compared.
             EXPECT_EQ(Panel().store.displayString, "ON AIR");
         }},
        {"matrix flags",
         [&] {
             // Four different bytes with the top bit set, so a wrong byte order or a signed
             // conversion would show.
             ASSERT_EQ(enclosure.TxSetMatrixFlagsRequest(2, 0xA0B0C0D0), kStatusSuccess);
             std::uint32_t flags = 0;
             ASSERT_EQ(enclosure.TxGetMatrixFlagsRequest(2, flags), kStatusSuccess);
             EXPECT_EQ(flags, 0xA0B0C0D0u);
         }},
        {"slot EEPROM of 64 bytes",
         [&] {
             std::vector<std::uint8_t> written(64);
             for (std::size_t i = 0; i < written.size(); ++i) written[i] = static_cast<std::uint8_t>(i * 3);
             ASSERT_EQ(enclosure.TxSetSlotEepromRequest(3, 0x0100, written), kStatusSuccess);
             std::vector<std::uint8_t> read(64);
             // The read has no length output, so the buffer's 64 bytes have to match the amount
             // written.
             ASSERT_EQ(enclosure.TxGetSlotEepromRequest(3, 0x0100, read), kStatusSuccess);
             EXPECT_EQ(read, written);
         }},
        {"VM partitions and the partition list",
         [&] {
             // Partition 1 is stored with the flag true and three bytes, partition 2 with false
             // and no bytes. The reads below pass the same flags.
             const std::uint8_t bytes[] = {9, 8, 7};
             ASSERT_EQ(enclosure.TxSetVMPartitionRequest({4, 1, true, 5, 3, 10, 11, 12, bytes}),
                       kStatusSuccess);
             ASSERT_EQ(enclosure.TxSetVMPartitionRequest(
                           {4, 2, false, 6, kPartitionWithoutBytes, 20, 21, 22, {}}),
                       kStatusSuccess);
             QvNetPartitionRead read;
             std::uint8_t readBytes[8];
             std::uint32_t length = 0;
             ASSERT_EQ(enclosure.GetVMPartition(4, 1, 0, true, read, readBytes, length),
                       kStatusSuccess);
             EXPECT_EQ(read, (QvNetPartitionRead{5, 10, 11, 12}));
             EXPECT_EQ(std::vector<std::uint8_t>(readBytes, readBytes + length),
                       (std::vector<std::uint8_t>{9, 8, 7}));
             // Two bytes of room for three stored ones: the call reports an overflow, and the
             // length is the 2 that fit, not the 3 that exist.
             std::uint8_t tooSmall[2];
             EXPECT_EQ(enclosure.GetVMPartition(4, 1, 0, true, read, tooSmall, length),
                       kStatusBufferOverflow);
             EXPECT_EQ(length, 2u);
             ASSERT_EQ(enclosure.GetVMPartition(4, 2, 0, false, read, readBytes, length),
                       kStatusSuccess);
             // The length was 2 after the overflow, so zero shows that this call sets it even when
             // there are no bytes.
             EXPECT_EQ(length, 0u);
             std::vector<std::uint8_t> members;
             ASSERT_EQ(enclosure.GetPartitionList(4, members), kStatusSuccess);
             EXPECT_EQ(members, (std::vector<std::uint8_t>{1, 2}));
         }},
        {"routes: route, switch, status, release, clear, route to all",
         [&] {
             auto vm = Session(kVM);
             const std::uint16_t outs[] = {0, 1, 2};
             ASSERT_EQ(vm.TxRouteRequest(9, outs), kStatusSuccess);
             const std::uint16_t ins[] = {4, 5};
             const std::uint16_t pairOuts[] = {3, 4};
             ASSERT_EQ(vm.TxSwitchRequest(ins, pairOuts), kStatusSuccess);
             std::uint16_t inputs[5];
             ASSERT_EQ(vm.TxAllOutputStatusRequest(inputs), kStatusSuccess);
             // The list is indexed by output: the route put input 9 on outputs 0 to 2, and the
             // switch paired input 4 with output 3 and input 5 with output 4.
             EXPECT_EQ(std::vector<std::uint16_t>(inputs, inputs + 5),
                       (std::vector<std::uint16_t>{9, 9, 9, 4, 5}));
             const std::uint16_t release[] = {9};
             // Releasing an input frees the outputs it feeds. Output 1 loses input 9 and reads
             // 0xFFFF, the value for no input, while output 3 keeps input 4.
             ASSERT_EQ(vm.TxReleaseInputsRequest(release), kStatusSuccess);
             const std::uint16_t asked[] = {1, 3};
             std::uint16_t answered[2];
             ASSERT_EQ(vm.TxOutputListStatusRequest(asked, answered), kStatusSuccess);
             EXPECT_EQ(answered[0], 0xFFFF);
             EXPECT_EQ(answered[1], 4);
             ASSERT_EQ(vm.TxRouteToAllRequest(6), kStatusSuccess);
             // Must hold at least the 40 outputs that the fixture's attribute record gives this
             // VM.
             std::uint16_t routed[64];
             std::uint32_t count = 0;
             ASSERT_EQ(vm.TxInputStatusRequest(6, routed, count), kStatusSuccess);
             EXPECT_EQ(count, 40u);  // the VM's 40 destinations
             ASSERT_EQ(vm.TxClearAllRoutesRequest(), kStatusSuccess);
             ASSERT_EQ(vm.TxInputStatusRequest(6, routed, count), kStatusSuccess);
             EXPECT_EQ(count, 0u);
         }},
        {"volumes",
         [&] {
             auto vm = Session(kVM);
             const std::uint16_t channels[] = {2, 3};
             ASSERT_EQ(vm.TxSetVolumeRequest(channels, 0, 1, 0x0120), kStatusSuccess);
             std::uint16_t value = 0;
             // The 1 matches the third argument of the write, since reading channel 3 with 0
             // instead finds no volume.
             ASSERT_EQ(vm.TxGetVolumeRequest(3, 1, value), kStatusSuccess);
             EXPECT_EQ(value, 0x0120);
             ASSERT_EQ(vm.TxGetVolumeRequest(3, 0, value), kStatusSuccess);
             EXPECT_EQ(value, 0);
         }},
        {"unanswered recalls reach the host",
         [&] {
             auto vm = Session(kVM);
             ASSERT_EQ(vm.TxRecallPresetRequest(12), kStatusSuccess);
             const std::uint16_t presets[] = {1, 2};
             ASSERT_EQ(vm.TxRecallLocalPresetsRequest(presets), kStatusSuccess);
             // One copy of the store serves both checks. Local recalls are recorded under VM 5,
             // the session's own VM, and they succeed although an earlier row cleared those
             // presets.
             const auto store = Enclosure().store;
             EXPECT_EQ(store.unanswered, (std::vector<sim::Pair>{{3, 12}}));
             EXPECT_EQ(store.recalledLocalPresets, (std::vector<sim::Pair>{{5, 1}, {5, 2}}));
         }},
        {"VM tables cleared",
         [&] {
             // This also removes VM 5, which the fixture placed in the store directly, so rows
             // that open a session to kVM belong above this one.
             ASSERT_EQ(enclosure.TxClearVMTablesRequest(), kStatusSuccess);
             QvNetVMInfo info;
             EXPECT_EQ(enclosure.TxGetVMInfoRequest(kHostedVM, info), 0x01020002u);
         }},
    };
    for (const Case& c : cases) {
        // Adds the row's name to any failure reported inside the lambda, which would otherwise
        // show just a line of this long function.
        SCOPED_TRACE(c.name);
        c.writeAndRead();
    }
}

}  // namespace
}  // namespace qv::test
