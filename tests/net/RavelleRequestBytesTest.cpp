// The bytes every product-family request puts on the wire, as the simulator
// decodes them, and the splitting of the requests that take several packets.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "net/RavelleTestSupport.h"

namespace qv::test {
namespace {

using Op = std::function<StatusWord(QvNetRavelleSession&)>;

// One table row for Run. The sent list is in sending order, so a call that needs two packets has
// two entries. The destination matters as much as the call: TxGetVMInfoRequest(5, info) is
// expected as code 6 with no payload on kVM, but as code 23 with {0, 5} on kEnclosure.
struct RavelleCase {
    const char* name;
    std::uint32_t destination;
    Op request;
    std::vector<SentRequest> sent;
};

// Builds the expected request for the kVM cases. The leading true is part of the comparison,
// because code numbers are reused: Group(0, ...) is a route, while Any(0, ...) writes a binding on
// the panel.
SentRequest Group(std::uint8_t code, Bytes payload) { return {true, 0, code, std::move(payload)}; }
SentRequest Any(std::uint8_t code, Bytes payload) { return {false, 0, code, std::move(payload)}; }
// Differs from Any only in the second member, 1 instead of 0, which gives the codes a separate
// meaning: code 1 reads a binding under Any and defines a source channel here. The replication and
// key mapping cases need 64 and 72 in that place, so they spell out SentRequest in full.
SentRequest Matrix(std::uint8_t code, Bytes payload) {
    return {false, 1, code, std::move(payload)};
}

// GoogleTest builds a new fixture for each test, so the entries made in the constructor are put
// back before each one. They are not put back between the cases of one Run: a case that writes or
// clears a table changes what later cases read, so the order of the rows matters.
class RavelleRequestBytesTest : public RavelleTest {
protected:
    RavelleRequestBytesTest() {
        // What the reads of the table find, so that every one succeeds.
        EditEnclosure([](sim::SimNode& n) {
            // The key is kind, VM and channel, the same three values that the name requests carry.
            // Kind 0 is a source, so {0, 5, 1} answers the payload {0, 0, 5, 0, 1}; kind 1 is a
            // destination.
            n.store.names[{0, 5, 1}] = "IN-1";
            n.store.names[{1, 5, 2}] = "OUT-2";
            // The key is VM and preset number. Two presets exist for VM 5, and the available
            // presets case depends on that count: its second request ends in 2.
            n.store.presets[{5, 3}] = {{1, 2}};
            n.store.presets[{5, 4}] = {{3, 4}};
            // The value is the whole 13-byte record, laid out like the payload that the partition
            // case sends. The key repeats parts of it: 1 and 2 come from the first three bytes,
            // and 0x0405 is bytes 5 and 6.
            n.store.partitions[{1, 2, true, 0x0405}] = {0, 1, 2, 7, 2, 4, 5, 6, 7, 8, 9, 10, 11};
        });
        stack.network.Edit(kPanel, [](sim::SimNode& n) {
            // The key is kind, element and a selector. Only kind 0 has two records for one
            // element, one under selector 1 and one under 0, and each record starts with its own
            // selector. The other kinds use 0 here.
            n.store.elementBindings[{0, 7, 1}] = {1, 0, 1, 0, 2, 3};
            n.store.elementBindings[{0, 7, 0}] = {0, 0, 1, 0, 2, 3};
            // A kind 2 record is a 16-bit VM followed by one value byte, here VM 5 and value 9.
            // Kind 1 gets no entry in this constructor; the bindings case stores one for element 7
            // before the get bindings case reads it.
            n.store.elementBindings[{2, 7, 0}] = {0, 5, 9};
            n.store.elementBindings[{3, 7, 0}] = {0};
        });
    }

    // Runs the rows in order, each on a session of its own. The checks are EXPECT, not ASSERT, so
    // one failing row does not hide the results of the rows after it, and the row's name is
    // printed to tell them apart.
    void Run(const std::vector<RavelleCase>& cases) {
        for (const RavelleCase& c : cases) {
            // Taken before the request goes out, so that the packets of earlier rows are left out
            // of the comparison.
            const std::size_t before = ReceivedCount();
            auto session = Session(c.destination);
            const StatusWord status = c.request(session);
            EXPECT_EQ(status, kStatusSuccess) << c.name << ": " << StatusWordToString(status);
            EXPECT_EQ(SentSince(before, c.sent.size()), c.sent) << c.name;
        }
    }
};

// Values of 16 bits go out high byte first, so 0x0102 is expected as 1, 2. Arguments such as
// 0x0304 have two different bytes on purpose of the check: a swapped pair would fail the
// comparison, which 0x0101 would not show.
TEST_F(RavelleRequestBytesTest, VirtualMatrixRequests) {
    const std::uint16_t outputs[] = {1, 2, 3};
    Run({
        {"route", kVM,
         [&](auto& s) { return s.TxRouteRequest(7, outputs); },
         {Group(0, {0, 1, 0, 3, 0, 7, 0, 1, 0, 2, 0, 3})}},
        {"switch", kVM,
         [](auto& s) {
             // Both counts come before both lists: 2 inputs, 2 outputs, then 1, 2 and 3, 4. The
             // route case has the same layout with one input: count 1, count 3, input 7, then the
             // three outputs.
             const std::uint16_t in[] = {1, 2};
             const std::uint16_t out[] = {3, 4};
             return s.TxSwitchRequest(in, out);
         },
         {Group(0, {0, 2, 0, 2, 0, 1, 0, 2, 0, 3, 0, 4})}},
        {"output status", kVM,
         [](auto& s) {
             // The payload has the shape of a route with no inputs: input count 0, output count 1,
             // output 9.
             std::uint16_t input = 0;
             return s.TxOutputStatusRequest(9, input);
         },
         {Group(1, {0, 0, 0, 1, 0, 9})}},
        {"output list status", kVM,
         [](auto& s) {
             // Each output takes a request of its own, in list order, so two outputs give two code
             // 1 packets. The input array has one place for each output.
             const std::uint16_t out[] = {4, 6};
             std::uint16_t in[2] = {};
             return s.TxOutputListStatusRequest(out, in);
         },
         {Group(1, {0, 0, 0, 1, 0, 4}), Group(1, {0, 0, 0, 1, 0, 6})}},
        {"all output status", kVM,
         [](auto& s) {
             // The size of the result array decides how many outputs are asked for. Two places
             // give requests for outputs 0 and 1, so numbering starts at 0.
             std::uint16_t in[2] = {};
             return s.TxAllOutputStatusRequest(in);
         },
         {Group(1, {0, 0, 0, 1, 0, 0}), Group(1, {0, 0, 0, 1, 0, 1})}},
        {"system attribute 0", kVM,
         [](auto& s) {
             // The three system attribute calls share code 21 and differ only in the first payload
             // byte, 0, 1 or 2, which is followed by the 16-bit argument.
             std::vector<std::uint16_t> v;
             return s.TxGetSystemAttribute0Request(0x0102, v);
         },
         {Group(21, {0, 1, 2})}},
        {"system attribute 1", kVM,
         [](auto& s) {
             std::vector<std::uint16_t> v;
             return s.TxGetSystemAttribute1Request(0x0102, v);
         },
         {Group(21, {1, 1, 2})}},
        {"system attribute 2", kVM,
         [](auto& s) {
             std::vector<std::uint16_t> v;
             return s.TxGetSystemAttribute2Request(0x0102, v);
         },
         {Group(21, {2, 1, 2})}},
        {"release inputs", kVM,
         [](auto& s) {
             // Input count 2, output count 0, then the inputs. Releasing outputs uses the same
             // code with the counts the other way round, so the counts alone tell the two requests
             // apart.
             const std::uint16_t in[] = {4, 5};
             return s.TxReleaseInputsRequest(in);
         },
         {Group(2, {0, 2, 0, 0, 0, 4, 0, 5})}},
        {"release outputs", kVM,
         [](auto& s) {
             const std::uint16_t out[] = {6};
             return s.TxReleaseOutputsRequest(out);
         },
         {Group(2, {0, 0, 0, 1, 0, 6})}},
        {"recall preset", kVM, [](auto& s) { return s.TxRecallPresetRequest(3); },
         {Group(3, {0, 3})}},
        {"recall local presets", kVM,
         [](auto& s) {
             // A zero word comes before the count, so the count 2 is at offset 2 and the preset
             // numbers start at offset 4.
             const std::uint16_t presets[] = {7, 8};
             return s.TxRecallLocalPresetsRequest(presets);
         },
         {Group(4, {0, 0, 0, 2, 0, 7, 0, 8})}},
        {"clear all routes", kVM, [](auto& s) { return s.TxClearAllRoutesRequest(); },
         {Group(8, {})}},
        {"input status", kVM,
         [](auto& s) {
             std::uint16_t out[40];
             std::uint32_t count = 0;
             return s.TxInputStatusRequest(7, out, count);
         },
         {Group(10, {0, 7, 0, 0})}},
        {"set volume", kVM,
         [](auto& s) {
             // The channels are the first argument but go last in the payload: 3, 1, the level
             // 0x1234, a one-byte count of 2, then the channels as 16-bit values.
             const std::uint16_t channels[] = {1, 2};
             return s.TxSetVolumeRequest(channels, 3, 1, 0x1234);
         },
         {Group(12, {3, 1, 0x12, 0x34, 2, 0, 1, 0, 2})}},
        {"get volume", kVM,
         [](auto& s) {
             // The two arguments change places on the wire. The second, 1, is sent first as one
             // byte, and the first, 2, follows as a 16-bit value.
             std::uint16_t v = 0;
             return s.TxGetVolumeRequest(2, 1, v);
         },
         {Group(13, {1, 0, 2})}},
        {"route to all", kVM, [](auto& s) { return s.TxRouteToAllRequest(6); },
         {Group(14, {0, 1, 0, 0, 0, 6})}},
        {"namespace of a VM", kVM,
         [](auto& s) {
             // On a VM the name is read with code 15. The same call on kEnclosure is expected as
             // code 21 with the same five-byte layout of kind, VM and channel. The source and
             // destination name calls below fill in kind 0 or 1 themselves.
             std::string text;
             return s.TxGetNamespaceRequest(0, 5, 1, text);
         },
         {Group(15, {0, 0, 5, 0, 1})}},
        {"source name of a VM", kVM,
         [](auto& s) {
             std::string text;
             return s.TxGetSourceChannelNameRequest(5, 1, text);
         },
         {Group(15, {0, 0, 5, 0, 1})}},
        {"destination name of a VM", kVM,
         [](auto& s) {
             std::string text;
             return s.TxGetDestinationChannelNameRequest(5, 2, text);
         },
         {Group(15, {1, 0, 5, 0, 2})}},
        {"available presets", kVM,
         [](auto& s) {
             // A list read in steps: the first request starts at 0 and the next at 2, the number
             // of presets the constructor stores. The array has room for 8, so a full buffer is
             // not what ends the reading.
             std::uint16_t presets[8];
             std::uint32_t count = 0;
             return s.TxAvailablePresetsRequest(0, presets, count);
         },
         {Group(16, {0, 0, 0}), Group(16, {0, 0, 2})}},
        {"code 18", kVM, [](auto& s) { return s.TxVMCode18Request(9); }, {Group(18, {0, 9})}},
        {"VM information of a VM", kVM,
         [](auto& s) {
             // The VM number 5 does not appear in the payload, which is empty for this
             // destination.
             QvNetVMInfo info;
             return s.TxGetVMInfoRequest(5, info);
         },
         {Group(6, {})}},
        {"code 24 A", kVM,
         [](auto& s) {
             // The second payload byte is 1 for the A form and 0 for the B form. One count byte,
             // 2, precedes the bytes and also serves for the values, which follow with no count of
             // their own, so both lists have the same length.
             const std::uint8_t bytes[] = {9, 8};
             const std::uint16_t values[] = {0x0102, 0x0304};
             return s.TxVMCode24ARequest(2, 0x0304, bytes, values);
         },
         {Group(24, {2, 1, 3, 4, 2, 9, 8, 1, 2, 3, 4})}},
        {"code 24 B", kVM,
         [](auto& s) {
             const std::uint8_t bytes[] = {9};
             const std::uint16_t values[] = {0x0102};
             return s.TxVMCode24BRequest(2, 0x0304, bytes, values);
         },
         {Group(24, {2, 0, 3, 4, 1, 9, 1, 2})}},
        {"eq status A", kVM,
         [](auto& s) {
             // The head is that of code 24, with the same A and B byte, but a read sends only the
             // bytes it asks about. The values array is for the answer and has one place for each
             // byte.
             const std::uint8_t bytes[] = {9, 8};
             std::uint16_t values[2];
             return s.TxEqStatusARequest(2, 0x0304, bytes, values);
         },
         {Group(25, {2, 1, 3, 4, 2, 9, 8})}},
        {"eq status B", kVM,
         [](auto& s) {
             const std::uint8_t bytes[] = {9};
             std::uint16_t values[1];
             return s.TxEqStatusBRequest(2, 0x0304, bytes, values);
         },
         {Group(25, {2, 0, 3, 4, 1, 9})}},
        {"code 26", kVM,
         [](auto& s) {
             const std::uint8_t bytes[] = {5, 6, 7};
             return s.TxVMCode26Request(1, 2, 0x0304, bytes);
         },
         {Group(26, {1, 2, 3, 4, 3, 5, 6, 7})}},
        {"balance status", kVM,
         [](auto& s) {
             std::uint8_t bytes[8];
             std::uint32_t length = 0;
             return s.TxBalanceStatusRequest(1, 0x0203, bytes, length);
         },
         {Group(27, {1, 2, 3})}},
        {"override VM flags", kVM,
         [](auto& s) {
             std::uint16_t flags = 0;
             return s.TxOverrideVMFlagsRequest(1, 2, 3, 4, flags);
         },
         {Group(28, {0, 1, 0, 2, 0, 3, 0, 4})}},
    });
}

// Codes 0 and 1 write and read element bindings. Both payloads begin with a 16-bit kind and a
// 16-bit element: kind 0 is a monitor destination, 1 a list of ids, 2 a VM and 3 a functional
// binding. Where the calls take the element number varies; in the payload it is at offset 2.
TEST_F(RavelleRequestBytesTest, RequestsToAnyDevice) {
    const QvNetMonitorDestination monitor{0x0102, 0x0304, 5};
    Run({
        {"element binding", kPanel,
         [](auto& s) {
             // The general form: the caller supplies kind 3 and the raw record, which is sent
             // unchanged after the element. The typed calls below build the same request and
             // differ in how they fill in the record.
             const std::uint8_t record[] = {1, 2};
             return s.TxSetElementBindingRequest(3, 7, record);
         },
         {Any(0, {0, 3, 0, 7, 1, 2})}},
        {"monitor destination 1", kPanel,
         [&](auto& s) { return s.TxSetMonitorDestination1Request(monitor, 7); },
         {Any(0, {0, 0, 0, 7, 1, 1, 2, 3, 4, 5})}},
        {"monitor destination 0", kPanel,
         [&](auto& s) { return s.TxSetMonitorDestination0Request(monitor, 7); },
         {Any(0, {0, 0, 0, 7, 0, 1, 2, 3, 4, 5})}},
        {"bindings", kPanel,
         [](auto& s) {
             // One count byte, then each id as four bytes, high byte first. The element is the
             // last argument here but still goes before the count.
             const std::uint32_t ids[] = {0x00001234, 0x00005678};
             return s.TxSetBindingsRequest(ids, std::uint16_t{7});
         },
         {Any(0, {0, 1, 0, 7, 2, 0, 0, 0x12, 0x34, 0, 0, 0x56, 0x78})}},
        {"VM binding", kPanel, [](auto& s) { return s.TxSetVMBindingRequest(5, 9, 7); },
         {Any(0, {0, 2, 0, 7, 0, 5, 9})}},
        {"get VM binding", kPanel,
         [](auto& s) {
             std::uint16_t vm = 0;
             std::uint8_t value = 0;
             return s.TxGetVMBindingRequest(vm, value, 7);
         },
         {Any(1, {0, 2, 0, 7})}},
        {"functional binding", kPanel,
         [](auto& s) {
             // The first argument becomes the first byte of the record and selects its type. The
             // calls that follow fix that byte themselves: 1 for a virtual input, 2 for a local
             // preset, 3 for a global preset and 0 for no operation.
             const std::uint8_t rest[] = {1, 2};
             return s.TxSetFunctionalBindingRequest(3, 7, rest);
         },
         {Any(0, {0, 3, 0, 7, 3, 1, 2})}},
        {"virtual input 1", kPanel,
         [](auto& s) { return s.TxSetVIBinding1Request(7, 0x0102, 0x0304, 5); },
         {Any(0, {0, 3, 0, 7, 1, 1, 1, 2, 3, 4, 5})}},
        {"virtual input 0", kPanel,
         [](auto& s) { return s.TxSetVIBinding0Request(7, 0x0102, 0x0304, 5); },
         {Any(0, {0, 3, 0, 7, 1, 0, 1, 2, 3, 4, 5})}},
        {"local preset binding: second value first", kPanel,
         [](auto& s) { return s.TxSetLocalPresetBindingRequest(7, 0x0102, 0x0304); },
         {Any(0, {0, 3, 0, 7, 2, 3, 4, 1, 2})}},
        {"global preset binding", kPanel,
         [](auto& s) { return s.TxSetGlobalPresetBindingRequest(7, 9); },
         {Any(0, {0, 3, 0, 7, 3, 0, 9})}},
        {"no-operation binding", kPanel, [](auto& s) { return s.TxSetNoopBindingRequest(7); },
         {Any(0, {0, 3, 0, 7, 0})}},
        {"get element binding", kPanel,
         [](auto& s) {
             std::vector<std::uint8_t> record;
             return s.TxGetElementBindingRequest(3, 7, record, {});
         },
         {Any(1, {0, 3, 0, 7})}},
        {"get monitor destination 1", kPanel,
         [](auto& s) {
             // Kind 0 holds two records for an element, so this read adds a selector byte, 1 here
             // and 0 in the next case. The reads of kinds 1, 2 and 3 end after the element.
             QvNetMonitorDestination d;
             return s.TxGetMonitorDestination1Request(7, d);
         },
         {Any(1, {0, 0, 0, 7, 1})}},
        {"get monitor destination 0", kPanel,
         [](auto& s) {
             QvNetMonitorDestination d;
             return s.TxGetMonitorDestination0Request(7, d);
         },
         {Any(1, {0, 0, 0, 7, 0})}},
        {"get bindings", kPanel,
         [](auto& s) {
             std::uint32_t ids[16];
             std::uint32_t count = 0;
             return s.TxGetBindingsRequest(ids, count, 7);
         },
         {Any(1, {0, 1, 0, 7})}},
        {"get functional binding", kPanel,
         [](auto& s) {
             // What this finds is the record written last for kind 3 on element 7. That is the
             // no-operation case above, so a new functional binding row placed in between changes
             // the record this call has to decode.
             QvNetFunctionalBinding b;
             return s.TxGetFunctionalBindingRequest(7, b);
         },
         {Any(1, {0, 3, 0, 7})}},
        {"display string", kPanel,
         [](auto& s) { return s.TxSetMonitorDisplayStringRequest("HI", 1, 2, 0x0304, 0x0506, 0x0708); },
         {Any(2, {1, 2, 3, 4, 5, 6, 7, 8, 'H', 'I', 0})}},
        {"clear cache", kPanel, [](auto& s) { return s.TxClearCacheRequest(4, 0x0506); },
         {Any(3, {4, 5, 6})}},
        {"write data block", kPanel,
         [](auto& s) {
             // After the three ids come a piece number and a piece count, both 16-bit and both 1
             // for a block that fits in one packet, then a one-byte length of 3.
             const std::uint8_t bytes[] = {9, 8, 7};
             return s.TxWriteDataBlockRequest(1, 0x0203, 4, bytes);
         },
         {Any(4, {1, 2, 3, 4, 0, 1, 0, 1, 3, 9, 8, 7})}},
        {"read data block", kPanel,
         [](auto& s) {
             // The buffer and length work in both directions. The first 2 bytes of the buffer are
             // sent after the ids, so length must be set before the call; the payload ends in
             // 0xAA, 0xBB for that reason.
             std::uint8_t buffer[80] = {0xAA, 0xBB};
             std::uint32_t length = 2;
             return s.TxReadDataBlockRequest(1, 0x0203, 4, buffer, length);
         },
         {Any(5, {1, 2, 3, 4, 0xAA, 0xBB})}},
        {"set replication level", kEnclosure,
         [](auto& s) { return s.TxSetReplicationLevelRequest({1, 2, 3, 4}); },
         {SentRequest{false, 64, 0, {0, 1, 0, 2, 0, 3, 0, 4}}}},
        {"get replication level", kEnclosure,
         [](auto& s) {
             QvNetReplication r;
             return s.TxGetReplicationLevelRequest(r);
         },
         {SentRequest{false, 64, 1, {}}}},
        {"set key mapping", kPanel,
         [](auto& s) { return s.TxSetKeyMappingRequest(2, 0x0304, 0x0506); },
         {SentRequest{false, 72, 0, {2, 3, 4, 5, 6}}}},
        {"get key mapping", kPanel,
         [](auto& s) {
             std::uint16_t target = 0;
             return s.TxGetLevelKeyMappingRequest(2, 0x0304, target);
         },
         {SentRequest{false, 72, 1, {2, 3, 4}}}},
    });
}

// These rows share one device state. The clears of names and local presets come after the rows
// that read them, and the channel and preset definitions are written before they are read back.
TEST_F(RavelleRequestBytesTest, RequestsToMatrixEnclosures) {
    // The first four values fill seven bytes, 1 to 7 in order, and the last two, 1 and 2, are
    // packed together in the single byte 0x22. The get and set cases send this same eight-byte
    // head.
    const QvNetSignalProcessingItem sp{1, 0x0203, 0x0405, 0x0607, 1, 2};
    const std::uint16_t values[] = {0x0010, 0x0011};
    const QvNetPresetPair pairs[] = {{1, 2}, {3, 4}};
    const std::uint8_t partitionBytes[] = {10, 11};
    Bytes attributes = {0, 5, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0, 0, 0, 5, 6, 7, 0, 0, 0x12, 0x34, 0, 0,
                        'V', 'M', '-', 'F', 'I', 'V', 'E'};
    // Pads with zeros to the fixed size of the request. The name starts at offset 23, so 7 letters
    // and 17 zeros fill the remaining 24 bytes.
    attributes.resize(47);
    Run({
        {"clear VM tables", kEnclosure, [](auto& s) { return s.TxClearVMTablesRequest(); },
         {Matrix(3, {})}},
        {"VM attributes", kEnclosure,
         [](auto& s) {
             return s.TxSetVMAttributesRequest({5, 1, 2, 3, 4, 0x0506, 7, 0x00001234, "VM-FIVE"});
         },
         {Matrix(0, attributes)}},
        {"source channel", kEnclosure,
         [&](auto& s) { return s.TxDefineSourceChannelRequest(5, 2, values, ""); },
         {Matrix(1, {0, 5, 0, 2, 0, 2, 0, 0x10, 0, 0x11})}},
        {"destination channel with a name", kEnclosure,
         [&](auto& s) { return s.TxDefineDestinationChannelRequest(5, 2, values, "N"); },
         {Matrix(2, {0, 5, 0, 2, 0, 2, 0, 0x10, 0, 0x11}), Matrix(20, {1, 0, 5, 0, 2, 'N', 0})}},
        {"serial port at 115200", kEnclosure,
         [](auto& s) {
             // The baud code is sent as a 16-bit value, 12, rather than the rate itself; 115200
             // would not fit, since 16 bits end at 65535.
             return s.TxConfigureSerialPortRequest(
                 {2, 0x0102, 3, 4, kSerialBaudCode115200, 0x00001234});
         },
         {Matrix(4, {2, 1, 2, 3, 4, 0, 12, 0, 0, 0x12, 0x34})}},
        {"clear link table", kEnclosure, [](auto& s) { return s.TxClearLinkTableRequest(); },
         {Matrix(5, {})}},
        {"code 6", kEnclosure, [](auto& s) { return s.TxMatrixCode6Request(); }, {Matrix(6, {})}},
        {"front link table", kEnclosure,
         [&](auto& s) { return s.TxSetFrontLinkTableRequest(values); },
         {Matrix(7, {0, 2, 0, 0, 0, 0x10, 0, 0x11})}},
        {"back link table", kEnclosure,
         [&](auto& s) { return s.TxSetBackLinkTableRequest(values); },
         {Matrix(7, {1, 2, 0, 0, 0, 0x10, 0, 0x11})}},
        {"link table 2", kEnclosure, [&](auto& s) { return s.TxSetLinkTable2Request(values); },
         {Matrix(7, {2, 2, 0, 0, 0, 0x10, 0, 0x11})}},
        {"link table 3", kEnclosure, [&](auto& s) { return s.TxSetLinkTable3Request(values); },
         {Matrix(7, {3, 2, 0, 0, 0, 0x10, 0, 0x11})}},
        {"local preset with a name", kEnclosure,
         [&](auto& s) { return s.TxDefineLocalPresetRequest(5, 3, pairs, "P"); },
         {Matrix(8, {0, 5, 0, 3, 0, 2, 0, 1, 0, 2, 0, 3, 0, 4}),
          Matrix(20, {2, 0, 5, 0, 3, 'P', 0})}},
        {"board information", kEnclosure,
         [](auto& s) {
             // Both arguments are one byte each. The answer goes into a vector, so the caller need
             // not know its length beforehand.
             std::vector<std::uint16_t> v;
             return s.TxBoardInfoRequest(1, 4, v);
         },
         {Matrix(9, {1, 4})}},
        {"code 10", kEnclosure, [](auto& s) { return s.TxMatrixCode10Request(); },
         {Matrix(10, {})}},
        {"code 11", kEnclosure, [](auto& s) { return s.TxMatrixCode11Request(); },
         {Matrix(11, {})}},
        {"code 12", kEnclosure, [](auto& s) { return s.TxMatrixCode12Request(1, 2, 3); },
         {Matrix(12, {0, 1, 0, 2, 0, 3})}},
        {"code 13", kEnclosure, [](auto& s) { return s.TxMatrixCode13Request(1, 2, 3); },
         {Matrix(13, {0, 1, 0, 2, 0, 3})}},
        {"code 14", kEnclosure, [](auto& s) { return s.TxMatrixCode14Request(1, 2, 3); },
         {Matrix(14, {0, 1, 0, 2, 0, 3})}},
        {"get link table", kEnclosure,
         [](auto& s) {
             // The table is one byte and the second argument a 16-bit value, giving 1, 2, 3.
             // Writing uses code 7, where the first byte again selects the table: 0 for front, 1
             // for back, then 2 and 3.
             std::uint16_t v[32];
             std::uint32_t count = 0;
             return s.TxGetLinkTableRequest(1, 0x0203, v, count);
         },
         {Matrix(15, {1, 2, 3})}},
        {"node state", kEnclosure,
         [](auto& s) {
             std::vector<std::uint16_t> v;
             return s.TxGetBraidwayNodeStateRequest(1, 2, 0x0304, 0x0506, v);
         },
         {Matrix(16, {1, 2, 3, 4, 5, 6})}},
        {"metrics", kEnclosure,
         [](auto& s) {
             QvNetBraidwayMetrics m;
             return s.TxGetBraidwayMetricsRequest(1, m);
         },
         {Matrix(17, {1})}},
        {"matrix dimensions", kEnclosure,
         [](auto& s) { return s.TxSetMatrixDimensionsRequest(1, 2, 3); },
         {Matrix(18, {0, 1, 0, 2, 0, 3})}},
        {"large local preset", kEnclosure,
         [&](auto& s) { return s.TxDefineLargeLocalPresetRequest(5, 3, pairs); },
         {Matrix(19, {0, 5, 0, 3, 0, 2, 2, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4})}},
        {"namespace", kEnclosure, [](auto& s) { return s.TxSetNamespaceRequest(2, 5, 3, "P"); },
         {Matrix(20, {2, 0, 5, 0, 3, 'P', 0})}},
        {"source name", kEnclosure,
         [](auto& s) { return s.TxSetSourceChannelNameRequest(5, 1, "IN-1"); },
         {Matrix(20, {0, 0, 5, 0, 1, 'I', 'N', '-', '1', 0})}},
        {"destination name", kEnclosure,
         [](auto& s) { return s.TxSetDestinationChannelNameRequest(5, 2, "O"); },
         {Matrix(20, {1, 0, 5, 0, 2, 'O', 0})}},
        {"preset name", kEnclosure,
         [](auto& s) { return s.TxSetLocalPresetNameRequest(5, 3, "Q"); },
         {Matrix(20, {2, 0, 5, 0, 3, 'Q', 0})}},
        {"namespace of a device", kEnclosure,
         [](auto& s) {
             // Reads a name that earlier rows have written: kind 1, VM 5, channel 2 is set by the
             // destination channel and destination name cases. The row that clears the names
             // therefore has to stay below this one.
             std::string text;
             return s.TxGetNamespaceRequest(1, 5, 2, text);
         },
         {Matrix(21, {1, 0, 5, 0, 2})}},
        {"heartbeat", kEnclosure,
         [](auto& s) {
             std::uint16_t nodes[4];
             std::uint8_t tags[4];
             std::uint32_t count = 0;
             return s.TxHearbeatRequest(nodes, tags, count);
         },
         {Matrix(22, {})}},
        {"VM information of a device", kEnclosure,
         [](auto& s) {
             QvNetVMInfo info;
             return s.TxGetVMInfoRequest(5, info);
         },
         {Matrix(23, {0, 5})}},
        {"source channel definition", kEnclosure,
         [](auto& s) {
             std::uint16_t read[2];  // the two values defined above
             std::uint32_t count = 0;
             return s.TxGetSourceChannelDefinitionRequest(5, 2, read, count);
         },
         {Matrix(24, {0, 0, 5, 0, 2, 0})}},
        {"destination channel definition", kEnclosure,
         [](auto& s) {
             std::uint16_t read[2];  // the two values defined above
             std::uint32_t count = 0;
             return s.TxGetDestinationChannelDefinitionRequest(5, 2, read, count);
         },
         {Matrix(24, {1, 0, 5, 0, 2, 0})}},
        {"serial port settings", kEnclosure,
         [](auto& s) {
             QvNetSerialPortSettings settings;
             return s.TxGetSerialPortSettingsRequest(2, settings);
         },
         {Matrix(25, {2})}},
        {"local preset definition", kEnclosure,
         [](auto& s) {
             // Two requests are expected because the preset holds two pairs by now: the first asks
             // from 0, the second from 2. The constructor stores only one pair for VM 5, preset 3,
             // so without the defining rows above, the second request would not be expected to
             // start at 2.
             QvNetPresetPair read[4];
             std::uint32_t count = 0;
             return s.TxGetLocalPresetDefinitionRequest(5, 3, read, count);
         },
         {Matrix(26, {0, 5, 0, 3, 0, 0}), Matrix(26, {0, 5, 0, 3, 0, 2})}},
        {"partition", kEnclosure,
         [&](auto& s) {
             // The values true and 3 share one byte, 7. The bytes 10 and 11 close the payload
             // without a length in front of them, so their number follows from the size of the
             // payload.
             return s.TxSetVMPartitionRequest(
                 {1, 2, true, 3, 2, 0x0405, 0x0607, 0x0809, partitionBytes});
         },
         {Matrix(27, {0, 1, 2, 7, 2, 4, 5, 6, 7, 8, 9, 10, 11})}},
        {"read partition", kEnclosure,
         [](auto& s) {
             // The third argument, 0, is sent last as a 16-bit value, after the flag byte 1 for
             // true. The record this finds is also present from the constructor.
             QvNetPartitionRead read;
             std::uint8_t bytes[8];
             std::uint32_t length = 0;
             return s.GetVMPartition(1, 2, 0, true, read, bytes, length);
         },
         {Matrix(28, {0, 1, 2, 1, 0, 0})}},
        {"clear namespace", kEnclosure, [](auto& s) { return s.TxClearNamespaceRequest(); },
         {Matrix(30, {})}},
        {"clear local presets", kEnclosure,
         [](auto& s) { return s.TxClearLocalPresetsRequest(); }, {Matrix(31, {})}},
        {"get signal processing", kEnclosure,
         [&](auto& s) {
             std::uint8_t bytes[2];
             return s.TxGetSignalProcessingRequest(sp, bytes);
         },
         {Matrix(41, {1, 2, 3, 4, 5, 6, 7, 0x22})}},
        {"set signal processing", kEnclosure,
         [&](auto& s) {
             // The same head as the read, followed directly by the data bytes, with no count
             // between them.
             const std::uint8_t bytes[] = {9, 8};
             return s.TxSetSignalProcessingRequest(sp, bytes);
         },
         {Matrix(40, {1, 2, 3, 4, 5, 6, 7, 0x22, 9, 8})}},
        {"set matrix flags", kEnclosure,
         [](auto& s) { return s.TxSetMatrixFlagsRequest(3, 0x01020304); },
         {Matrix(32, {1, 3, 1, 2, 3, 4})}},
        {"get matrix flags", kEnclosure,
         [](auto& s) {
             // A fixed 1 goes before the argument 3 in both the write and the read; the write then
             // adds the flags as four bytes.
             std::uint32_t flags = 0;
             return s.TxGetMatrixFlagsRequest(3, flags);
         },
         {Matrix(33, {1, 3})}},
        {"set slot EEPROM", kEnclosure,
         [](auto& s) {
             const std::uint8_t bytes[] = {1, 2};
             return s.TxSetSlotEepromRequest(4, 0x0506, bytes);
         },
         {Matrix(34, {4, 5, 6, 2, 1, 2})}},
        {"get slot EEPROM", kEnclosure,
         [](auto& s) {
             // Nothing but the size of this array sets the length that is requested, so the final
             // 2 in the payload changes with it.
             std::uint8_t bytes[2];
             return s.TxGetSlotEepromRequest(4, 0x0506, bytes);
         },
         {Matrix(35, {4, 5, 6, 2})}},
        {"code 37", kEnclosure, [](auto& s) { return s.TxMatrixCode37Request(9); },
         {Matrix(37, {9})}},
        {"ASPI factor", kEnclosure,
         [](auto& s) {
             std::uint8_t factor = 0;
             return s.TxGetAspiConversionFactorRequest(factor);
         },
         {Matrix(38, {})}},
        {"partition list", kEnclosure,
         [](auto& s) {
             std::vector<std::uint8_t> bytes;
             return s.GetPartitionList(1, bytes);
         },
         {Matrix(39, {0, 1})}},
        {"string data", kEnclosure,
         [](auto& s) {
             // The empty span gives the call no place for text, and the request carries only the
             // three ids.
             std::uint32_t length = 0;
             return s.TxGetStringDataRequest(1, 2, 0x0304, {}, length);
         },
         {Matrix(42, {1, 2, 3, 4})}},
        {"dynamic discovery", kEnclosure,
         [](auto& s) { return s.TxSetDynamicDiscoveryRequest(1, 2, 0x0304, "AB"); },
         {Matrix(43, {1, 2, 3, 4, 0, 0, 0, 1, 0, 1, 'A', 'B', 0})}},
        {"fragmentation reporting on", kEnclosure,
         [](auto& s) { return s.TxSetFragmentationReportingRequest(true); }, {Matrix(36, {1})}},
        {"fragmentation reporting off", kEnclosure,
         [](auto& s) { return s.TxSetFragmentationReportingRequest(false); }, {Matrix(36, {0})}},
    });
}

// Requests that take several packets: how they are cut.
TEST_F(RavelleRequestBytesTest, RequestsSplitIntoPackets) {
    // Each value equals its index, so the first output found in a packet is also the offset at
    // which that packet was cut.
    std::vector<std::uint16_t> outputs(40);
    for (std::size_t i = 0; i < outputs.size(); ++i) outputs[i] = static_cast<std::uint16_t>(i);
    // Starting at 100 keeps the values apart from the offsets 0, 33 and 66, so a value read in
    // place of an offset would not match.
    std::vector<std::uint16_t> links(70);
    for (std::size_t i = 0; i < links.size(); ++i) links[i] = static_cast<std::uint16_t>(100 + i);
    std::vector<std::uint8_t> block(130);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i);
    std::vector<QvNetPresetPair> pairs(17);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        pairs[i] = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1)};
    }
    const std::string text(120, 'x');
    // What each packet of a request holds: (count or length field, offset or
    // piece number) as read back from the payloads.
    struct Split {
        const char* name;
        std::uint32_t destination;
        Op request;
        std::uint8_t code;
        // Reduces a payload to the two numbers worth comparing. What they mean depends on the row,
        // since the requests keep their counts at different places and widths.
        std::function<std::pair<std::size_t, std::size_t>(const Bytes&)> piece;
        std::vector<std::pair<std::size_t, std::size_t>> expected;
    };
    // Reads a 16-bit value, high byte first. It does not check the range, so the payload must
    // reach at least to at + 1.
    const auto u16 = [](const Bytes& p, std::size_t at) {
        return static_cast<std::size_t>(p[at] << 8 | p[at + 1]);
    };
    // The limit of a piece depends on the request. A route counts its input too: 31 outputs and 1
    // input make 32 channels, so 40 outputs are cut as 31 and 9. The rows at exactly the limit, 31
    // outputs and 16 pairs, check that no further packet is started too early.
    const Split splits[] = {
        {"route of 31 outputs: one request of 32 channels", kVM,
         [&](auto& s) { return s.TxRouteRequest(9, std::span(outputs).first(31)); }, 0,
         [&](const Bytes& p) { return std::pair{u16(p, 2), u16(p, 6)}; }, {{31, 0}}},
        {"route of 40 outputs: 31 and 9", kVM,
         [&](auto& s) { return s.TxRouteRequest(9, outputs); }, 0,
         [&](const Bytes& p) { return std::pair{u16(p, 2), u16(p, 6)}; }, {{31, 0}, {9, 31}}},
        {"70 link values: 33, 33, 4 at offsets 0, 33, 66", kEnclosure,
         [&](auto& s) { return s.TxSetFrontLinkTableRequest(links); }, 7,
         [&](const Bytes& p) { return std::pair{std::size_t{p[1]}, u16(p, 2)}; },
         {{33, 0}, {33, 33}, {4, 66}}},
        {"130-byte data block: 62, 62, 6 numbered 1-3", kPanel,
         [&](auto& s) { return s.TxWriteDataBlockRequest(1, 2, 3, block); }, 4,
         [&](const Bytes& p) {
             // The piece count is the same in each packet: 130 bytes in pieces of 62 make 3, the
             // last with 130 - 124 = 6 bytes.
             EXPECT_EQ(u16(p, 6), 3u);  // piece count
             return std::pair{std::size_t{p[8]}, u16(p, 4)};
         },
         {{62, 1}, {62, 2}, {6, 3}}},
        {"empty data block: one empty piece 1 of 0", kPanel,
         [&](auto& s) { return s.TxWriteDataBlockRequest(1, 2, 3, {}); }, 4,
         [&](const Bytes& p) { return std::pair{std::size_t{p[8]}, u16(p, 4) * 10 + u16(p, 6)}; },
         {{0, 10}}},
        {"17 preset pairs: code 19 with 15 and 2", kEnclosure,
         [&](auto& s) { return s.TxDefineLocalPresetRequest(5, 3, pairs, ""); }, 19,
         [&](const Bytes& p) {
             // The 16-bit word at 4 is the total, while the byte at 6 counts the pairs in this
             // packet and the word at 7 is the offset. With 17 pairs that gives 15 from 0 and 2
             // from 15.
             EXPECT_EQ(u16(p, 4), 17u);  // the whole count
             return std::pair{std::size_t{p[6]}, u16(p, 7)};
         },
         {{15, 0}, {2, 15}}},
        {"16 preset pairs: one code-8 request", kEnclosure,
         [&](auto& s) { return s.TxDefineLocalPresetRequest(5, 3, std::span(pairs).first(16), ""); },
         8, [&](const Bytes& p) { return std::pair{u16(p, 4), p.size()}; }, {{16, 70}}},
        {"120-byte dynamic-discovery text: 56, 56, 8 numbered 1-3 of 3", kEnclosure,
         [&](auto& s) { return s.TxSetDynamicDiscoveryRequest(1, 2, 3, text); }, 43,
         [&](const Bytes& p) {
             EXPECT_EQ(u16(p, 8), 3u);
             EXPECT_EQ(p.back(), 0);  // each piece with its zero
             // The offset counts text only, without the closing zeros: piece 3 has (3 - 1) * 56 =
             // 112, which leaves 120 - 112 = 8 characters.
             EXPECT_EQ(u16(p, 4), (u16(p, 6) - 1) * 56);  // offset
             // The 11 bytes taken off are the 10 before the text and the closing zero, so a full
             // piece is 67 bytes long.
             return std::pair{p.size() - 11, u16(p, 6)};
         },
         {{56, 1}, {56, 2}, {8, 3}}},
    };
    for (const Split& s : splits) {
        const std::size_t before = ReceivedCount();
        auto session = Session(s.destination);
        EXPECT_EQ(s.request(session), kStatusSuccess) << s.name;
        const auto sent = SentSince(before, s.expected.size());
        std::vector<std::pair<std::size_t, std::size_t>> pieces;
        for (const SentRequest& r : sent) {
            EXPECT_EQ(r.code, s.code) << s.name;
            pieces.push_back(s.piece(r.payload));
        }
        // Comparing the whole list checks the number and order of the packets as well as their
        // contents.
        EXPECT_EQ(pieces, s.expected) << s.name;
    }
}

// The whole 87-byte packet of 16 bindings: 16 header, 2 sub-header, 4
// selector and element, 1 count, 64 id bytes.
TEST_F(RavelleRequestBytesTest, SixteenBindingsFillOnePacket) {
    std::vector<std::uint32_t> ids(16);
    // Ids above 0xFFFF show that all four bytes have to be sent; an id cut to 16 bits would lose
    // the 1.
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = 0x00010000u + static_cast<std::uint32_t>(i);
    const std::size_t before = ReceivedCount();
    auto session = Session(kPanel);
    EXPECT_EQ(session.TxSetBindingsRequest(ids, std::uint16_t{2}), kStatusSuccess);
    const auto sent = SentSince(before, 1);
    // ASSERT stops the test here, since the next lines index the first packet.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(16 + 2 + sent[0].payload.size(), 87u);
    EXPECT_EQ(sent[0].payload[4], 16);
    // The stored record is the payload without its 4 bytes of kind and element: 1 count byte and
    // 16 * 4 = 64 id bytes. It is filed under kind 1, element 2, selector 0.
    EXPECT_EQ(Panel().store.elementBindings.at({1, 2, 0}).size(), 65u);
}

}  // namespace
}  // namespace qv::test
