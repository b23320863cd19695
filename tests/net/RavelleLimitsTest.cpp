// What the product-family requests refuse before anything is sent (too many
// items for one packet, values out of range, the wrong kind of destination),
// and what they still send at the limit, each packet within 89 bytes.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "net/RavelleTestSupport.h"

namespace qv::test {
namespace {

using Op = std::function<StatusWord(QvNetRavelleSession&)>;

// Runs tables of requests, each with its destination and expected status, from just beyond a limit
// and from exactly on it. The first test proves that refused requests send nothing: it runs them
// all, then sends one known request and expects that to be the sole arrival. The second looks at
// the packets of each case by itself and adds up their sizes. The requests capture the test's
// vectors by reference, so those have to outlive the table.
struct Case {
    const char* name;
    std::uint32_t destination;
    Op request;
    StatusWord expected;
};

// Counts up from 0 to n - 1. The tests use it wherever a list of 16-bit values of a given length
// is needed, not only for channels.
std::vector<std::uint16_t> Channels(std::size_t n) {
    std::vector<std::uint16_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint16_t>(i);
    return v;
}

// The content is arbitrary; what the limits look at is the number of bytes.
std::vector<std::uint8_t> ByteList(std::size_t n) { return std::vector<std::uint8_t>(n, 0x41); }

class RavelleLimitsTest : public RavelleTest {};

TEST_F(RavelleLimitsTest, RefusedBeforeAnythingIsSent) {
    const auto c16 = Channels(16);
    const auto c20 = Channels(20);
    const auto c13 = Channels(13);
    const auto c23 = Channels(23);
    const auto c33 = Channels(33);
    const auto c34 = Channels(34);
    const auto c36 = Channels(36);
    const std::vector<std::uint32_t> ids17(17, 1), ids18(18, 1), ids19(19, 1);
    // 65537 entries: the last has the offset 0x10000, one more than 16 bits can hold.
    const std::vector<std::uint16_t> hugeTable(0x10001, 1);
    // A piece carries 62 bytes, so this is a single byte more than 65535 full pieces and would
    // need piece 65536.
    const std::vector<std::uint8_t> hugeBlock(62 * 0xFFFF + 1, 1);
    // The last two values are the shape. 1 × 32 is just 32 bytes, within the limit of 63, so the
    // 32 columns alone cause the refusal.
    const QvNetSignalProcessingItem tooWide{1, 2, 3, 4, 1, 32};
    // 4 × 16 = 64 bytes, one too many, with a column count that is allowed. So this case meets the
    // packet limit and not the limit on columns.
    const QvNetSignalProcessingItem tooMany{1, 2, 3, 4, 4, 16};
    const QvNetSignalProcessingItem twoByTwo{1, 2, 3, 4, 2, 2};
    const std::vector<std::uint8_t> partition61 = ByteList(61), partition2 = ByteList(2);
    const std::string name66(66, 'n');
    // Each case breaks one rule and keeps the others, because the status tells which rule was hit:
    // too much for a packet, a bad value or the wrong destination.
    const Case cases[] = {
        // Too many items for one packet: 0xFF028003.
        {"switch of 20 inputs and 13 outputs", kVM,
         [&](auto& s) { return s.TxSwitchRequest(c20, c13); }, kStatusPacketOverflow},
        {"release of 33 inputs", kVM, [&](auto& s) { return s.TxReleaseInputsRequest(c33); },
         kStatusPacketOverflow},
        {"release of 33 outputs", kVM, [&](auto& s) { return s.TxReleaseOutputsRequest(c33); },
         kStatusPacketOverflow},
        {"recall of 33 local presets", kVM,
         [&](auto& s) { return s.TxRecallLocalPresetsRequest(c33); }, kStatusPacketOverflow},
        {"volume of 34 channels (33 fit)", kVM,
         [&](auto& s) { return s.TxSetVolumeRequest(c34, 0, 0, 1); }, kStatusPacketOverflow},
        {"volume of 36 channels", kVM,
         [&](auto& s) { return s.TxSetVolumeRequest(c36, 0, 0, 1); }, kStatusPacketOverflow},
        {"code 24 of 23 items", kVM,
         [&](auto& s) {
             // An item is a byte and a 16-bit value, so 23 items take 69 bytes and 22 take 66,
             // before the fields that precede them.
             const auto bytes = ByteList(23);
             return s.TxVMCode24ARequest(1, 2, bytes, c23);
         },
         kStatusPacketOverflow},
        {"eq status of 31 items", kVM,
         [&](auto& s) {
             const auto bytes = ByteList(31);
             std::uint16_t values[31];
             return s.TxEqStatusARequest(1, 2, bytes, values);
         },
         kStatusPacketOverflow},
        {"code 26 of 68 bytes (67 fit)", kVM,
         [&](auto& s) { return s.TxVMCode26Request(1, 2, 3, ByteList(68)); },
         kStatusPacketOverflow},
        {"display string of 58 characters", kPanel,
         [&](auto& s) { return s.TxSetMonitorDisplayStringRequest(std::string(58, 'd'), 0, 0, 0, 0, 0); },
         kStatusPacketOverflow},
        {"data-block read sending 68 bytes", kPanel,
         [&](auto& s) {
             // The buffer has room for 100 bytes, so the 68 to be sent do not exceed it. They
             // exceed the packet, where 67 fit.
             std::uint8_t buffer[100];
             std::uint32_t length = 68;
             return s.TxReadDataBlockRequest(1, 2, 3, buffer, length);
         },
         kStatusPacketOverflow},
        {"channel of 33 values", kEnclosure,
         [&](auto& s) { return s.TxDefineSourceChannelRequest(5, 1, c33, ""); },
         kStatusPacketOverflow},
        {"channel whose name does not fit: not even the definition goes", kEnclosure,
         [&](auto& s) { return s.TxDefineDestinationChannelRequest(5, 1, c16, name66); },
         kStatusPacketOverflow},
        {"namespace text of 66 characters (65 fit)", kEnclosure,
         [&](auto& s) { return s.TxSetNamespaceRequest(0, 1, 2, name66); },
         kStatusPacketOverflow},
        {"local preset whose name does not fit", kEnclosure,
         [&](auto& s) {
             // The definition with its one pair would fit. The name is checked first, so that no
             // preset is left defined without its name.
             const QvNetPresetPair pair[] = {{1, 2}};
             return s.TxDefineLocalPresetRequest(5, 1, pair, name66);
         },
         kStatusPacketOverflow},
        {"partition of 61 bytes (60 fit)", kEnclosure,
         [&](auto& s) {
             // The stated length 61 agrees with the bytes, so the mismatch tested further down is
             // not what is refused here.
             return s.TxSetVMPartitionRequest({1, 2, false, 3, 61, 4, 5, 6, partition61});
         },
         kStatusPacketOverflow},
        {"signal processing of 64 bytes (63 fit)", kEnclosure,
         [&](auto& s) { return s.TxSetSignalProcessingRequest(tooMany, ByteList(64)); },
         kStatusPacketOverflow},
        {"dynamic-discovery text of 513 bytes", kEnclosure,
         [&](auto& s) { return s.TxSetDynamicDiscoveryRequest(1, 2, 3, std::string(513, 't')); },
         kStatusPacketOverflow},
        // Values out of range: 0xFF020002.
        {"recall of preset 64", kVM, [](auto& s) { return s.TxRecallPresetRequest(64); },
         kStatusBadValue},
        {"code 18 of 64", kVM, [](auto& s) { return s.TxVMCode18Request(64); }, kStatusBadValue},
        {"17 bindings (16 fit)", kPanel,
         [&](auto& s) { return s.TxSetBindingsRequest(ids17, std::uint16_t{1}); },
         kStatusBadValue},
        {"18 bindings", kPanel,
         [&](auto& s) { return s.TxSetBindingsRequest(ids18, std::uint16_t{1}); },
         kStatusBadValue},
        {"19 bindings", kPanel,
         [&](auto& s) { return s.TxSetBindingsRequest(ids19, std::uint16_t{1}); },
         kStatusBadValue},
        {"EEPROM write of 65 bytes", kEnclosure,
         [&](auto& s) { return s.TxSetSlotEepromRequest(1, 2, ByteList(65)); }, kStatusBadValue},
        {"EEPROM read of 66 bytes", kEnclosure,
         [&](auto& s) {
             // The size of the array is the number of bytes asked for; 65 is the highest accepted.
             std::uint8_t bytes[66];
             return s.TxGetSlotEepromRequest(1, 2, bytes);
         },
         kStatusBadValue},
        {"board information of kind 3", kEnclosure,
         [](auto& s) {
             std::vector<std::uint16_t> v;
             return s.TxBoardInfoRequest(3, 1, v);
         },
         kStatusBadValue},
        {"channel code 3", kEnclosure,
         [&](auto& s) { return s.TxDefineChannelRequest(3, 5, 1, c16, ""); }, kStatusBadValue},
        {"code 24 with fewer values than bytes", kVM,
         [&](auto& s) { return s.TxVMCode24BRequest(1, 2, ByteList(3), std::span(c16).first(2)); },
         kStatusBadValue},
        {"eq status with too small a table", kVM,
         [&](auto& s) {
             // Two bytes are asked about and each needs a place for its value, but the table has
             // one.
             std::uint16_t values[1];
             return s.TxEqStatusBRequest(1, 2, ByteList(2), values);
         },
         kStatusBadValue},
        {"output list with too small a table", kVM,
         [&](auto& s) {
             // Sixteen outputs are asked and there is room for a single input.
             std::uint16_t inputs[1];
             return s.TxOutputListStatusRequest(c16, inputs);
         },
         kStatusBadValue},
        {"data-block read sending more than its buffer", kPanel,
         [&](auto& s) {
             std::uint8_t buffer[4];
             // Five bytes to send from a buffer of four: going ahead would read past its end.
             std::uint32_t length = 5;
             return s.TxReadDataBlockRequest(1, 2, 3, buffer, length);
         },
         kStatusBadValue},
        {"partition whose length is not its bytes", kEnclosure,
         [&](auto& s) { return s.TxSetVMPartitionRequest({1, 2, false, 3, 3, 4, 5, 6, partition2}); },
         kStatusBadValue},
        {"signal processing of 32 columns", kEnclosure,
         [&](auto& s) { return s.TxSetSignalProcessingRequest(tooWide, ByteList(32)); },
         kStatusBadValue},
        {"signal processing with bytes not of its shape", kEnclosure,
         [&](auto& s) { return s.TxSetSignalProcessingRequest(twoByTwo, ByteList(3)); },
         kStatusBadValue},
        {"signal-processing read into too small a table", kEnclosure,
         [&](auto& s) {
             // The shape 2 × 2 yields four bytes, one more than the table holds.
             std::uint8_t bytes[3];
             return s.TxGetSignalProcessingRequest(twoByTwo, bytes);
         },
         kStatusBadValue},
        {"link table beyond 16-bit offsets", kEnclosure,
         [&](auto& s) { return s.TxSetFrontLinkTableRequest(hugeTable); }, kStatusBadValue},
        {"data block beyond 65535 pieces", kPanel,
         [&](auto& s) { return s.TxWriteDataBlockRequest(1, 2, 3, hugeBlock); }, kStatusBadValue},
        // The wrong kind of destination: 0xFF020001.
        {"switch to a node", kEnclosure, [&](auto& s) { return s.TxSwitchRequest(c16, std::span(c16).first(1)); },
         kStatusSocketMismatch},
        {"recall of a preset to a node", kEnclosure,
         [](auto& s) { return s.TxRecallPresetRequest(3); }, kStatusSocketMismatch},
        {"output status of a node", kPanel,
         [](auto& s) {
             // The same request as is sent to a VM elsewhere. Here the destination is a panel, so
             // it is refused whatever the output is.
             std::uint16_t input = 0;
             return s.TxOutputStatusRequest(1, input);
         },
         kStatusSocketMismatch},
        {"VM attributes to a VM", kVM,
         [](auto& s) { return s.TxSetVMAttributesRequest({}); }, kStatusSocketMismatch},
        {"element binding to a VM", kVM,
         [](auto& s) { return s.TxSetNoopBindingRequest(1); }, kStatusSocketMismatch},
        {"replication level to a VM", kVM,
         [](auto& s) { return s.TxSetReplicationLevelRequest({}); }, kStatusSocketMismatch},
        {"key mapping to the broadcast address", kBroadcastAddress,
         [](auto& s) { return s.TxSetKeyMappingRequest(1, 2, 3); }, kStatusSocketMismatch},
        // Operations the devices never had.
        {"unsupported 1", kVM, [](auto& s) { return s.TxUnsupported1Request(); },
         kStatusUnsupportedOperation},
        {"unsupported 2", kEnclosure, [](auto& s) { return s.TxUnsupported2Request(); },
         kStatusUnsupportedOperation},
        // Nothing to send.
        {"empty dynamic-discovery text", kEnclosure,
         [](auto& s) { return s.TxSetDynamicDiscoveryRequest(1, 2, 3, ""); }, kStatusSuccess},
    };
    // Taken once for the whole table, so a packet sent by any of the cases is counted at the end.
    const std::size_t before = ReceivedCount();
    for (const Case& c : cases) {
        auto session = Session(c.destination);
        const StatusWord status = c.request(session);
        // Not each case is a failure: the empty text has nothing to send and reports success, and
        // it must leave no packet either.
        EXPECT_EQ(status, c.expected) << c.name << ": " << StatusWordToString(status);
    }
    // One request more: it is the only one that reached the devices.
    auto session = Session(kEnclosure);
    // Waiting for silence would prove little, as a packet could come later. A request that does
    // arrive bounds the wait, since what was sent before it would be in the list too.
    ASSERT_EQ(session.TxMatrixCode10Request(), kStatusSuccess);
    const auto sent = SentSince(before, 1);
    ASSERT_EQ(sent.size(), 1u);
    // Confirms that the one packet is this last request and not one that a refused case let
    // through.
    EXPECT_EQ(sent[0].code, 10);
}

TEST_F(RavelleLimitsTest, AcceptedAtTheLimitWithinOnePacketEach) {
    const auto c16 = Channels(16);
    const auto c22 = Channels(22);
    const auto c33 = Channels(33);
    const std::vector<std::uint32_t> ids16(16, 1);
    const std::string name65(65, 'n');
    // 7 × 9 = 63 bytes, the largest signal-processing item that fits, with the column count well
    // below 32.
    const QvNetSignalProcessingItem sevenByNine{1, 2, 3, 4, 7, 9};
    // Counterparts of the refused cases, one step lower: 33 channels for 34, 57 characters for 58,
    // 512 bytes for 513. Recalling a preset is also accepted for the address of all matrices,
    // although a single node is refused.
    const Case cases[] = {
        {"switch of 16 inputs and 16 outputs", kVM,
         [&](auto& s) { return s.TxSwitchRequest(c16, c16); }, kStatusSuccess},
        {"volume of 33 channels", kVM, [&](auto& s) { return s.TxSetVolumeRequest(c33, 1, 0, 2); },
         kStatusSuccess},
        {"code 24 of 22 items", kVM,
         [&](auto& s) { return s.TxVMCode24ARequest(1, 2, ByteList(22), c22); }, kStatusSuccess},
        {"code 26 of 67 bytes", kVM,
         [&](auto& s) { return s.TxVMCode26Request(1, 2, 3, ByteList(67)); }, kStatusSuccess},
        {"recall of preset 63", kVM, [](auto& s) { return s.TxRecallPresetRequest(63); },
         kStatusSuccess},
        {"recall of preset 3 to all matrices (0x00FFFFFF)", kAllMatricesAddress,
         [](auto& s) { return s.TxRecallPresetRequest(3); }, kStatusSuccess},
        {"16 bindings", kPanel, [&](auto& s) { return s.TxSetBindingsRequest(ids16, std::uint16_t{1}); },
         kStatusSuccess},
        {"display string of 57 characters", kPanel,
         [](auto& s) {
             return s.TxSetMonitorDisplayStringRequest(std::string(57, 'd'), 0, 0, 0, 0, 0);
         },
         kStatusSuccess},
        {"channel of 32 values and a name of 65", kEnclosure,
         [&](auto& s) { return s.TxDefineSourceChannelRequest(5, 1, Channels(32), name65); },
         kStatusSuccess},
        {"namespace text of 65 characters", kEnclosure,
         [&](auto& s) { return s.TxSetNamespaceRequest(0, 1, 2, name65); }, kStatusSuccess},
        {"partition of 60 bytes", kEnclosure,
         [&](auto& s) {
             // The stated length has to equal the number of bytes, so both are 60.
             const auto bytes = ByteList(60);
             return s.TxSetVMPartitionRequest({1, 2, false, 3, 60, 4, 5, 6, bytes});
         },
         kStatusSuccess},
        {"partition without bytes", kEnclosure,
         [&](auto& s) {
             // kPartitionWithoutBytes takes the place of a length when there are no bytes.
             return s.TxSetVMPartitionRequest({1, 2, false, 3, kPartitionWithoutBytes, 4, 5, 6, {}});
         },
         kStatusSuccess},
        {"signal processing of 7 × 9 = 63 bytes", kEnclosure,
         [&](auto& s) { return s.TxSetSignalProcessingRequest(sevenByNine, ByteList(63)); },
         kStatusSuccess},
        {"EEPROM write of 64 bytes", kEnclosure,
         [](auto& s) { return s.TxSetSlotEepromRequest(1, 2, ByteList(64)); }, kStatusSuccess},
        {"EEPROM read of 65 bytes", kEnclosure,
         [](auto& s) {
             // One more than a write may carry: 64 bytes can be written in one request, 65 read.
             std::uint8_t bytes[65];
             return s.TxGetSlotEepromRequest(1, 2, bytes);
         },
         kStatusSuccess},
        {"data-block read sending 67 bytes", kPanel,
         [](auto& s) {
             // Set to zero because the first 67 bytes do go out with the request. In the refused
             // case nothing is read from the buffer.
             std::uint8_t buffer[100] = {};
             std::uint32_t length = 67;
             return s.TxReadDataBlockRequest(1, 2, 3, buffer, length);
         },
         kStatusSuccess},
        {"dynamic-discovery text of 512 bytes", kEnclosure,
         [](auto& s) { return s.TxSetDynamicDiscoveryRequest(1, 2, 3, std::string(512, 't')); },
         kStatusSuccess},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, so that the packets below belong to this case alone.
        const std::size_t before = ReceivedCount();
        auto session = Session(c.destination);
        const StatusWord status = c.request(session);
        EXPECT_EQ(status, c.expected) << c.name << ": " << StatusWordToString(status);
        const auto sent = SentSince(before, 1);
        // Success alone is not enough, since a request with nothing to send also succeeds. At
        // least one packet has to arrive.
        EXPECT_FALSE(sent.empty()) << c.name;
        for (const SentRequest& r : sent) {
            // The packet size is 16 bytes, then 1 more for a group or 2 otherwise, then the
            // payload. That leaves 72 bytes of payload for a group (16 + 1 + 72 = 89) and 71
            // otherwise (16 + 2 + 71 = 89). Requests that take several packets, such as the
            // 512-byte text, are held to this for each packet and not for their sum.
            EXPECT_LE(16u + (r.group ? 1u : 2u) + r.payload.size(), 89u) << c.name;
        }
    }
}

}  // namespace
}  // namespace qv::test
