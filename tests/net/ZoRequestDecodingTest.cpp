// The product-family requests a session takes when the program plays a
// device: requests written by the simulator's own encoder go through the
// socket into the session's decoders, each into one handler call.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/DirectRequestDecoders.h"
#include "net/ZoTestSupport.h"
#include "net/sim/SimFields.h"

namespace qv {
namespace {

using sim::Bytes;
using sim::SimPacket;
using test::ZoSessionRig;

// Sender of the test requests. Directly addressed requests show it as the first argument of the
// expected calls, in decimal.
constexpr std::uint32_t kDecodingRequester = 0x00001234;  // 4660
// Has its top bit set. Group calls in the table carry the id 5, the value without that bit, except
// recall preset, which expects the whole value, 2147483653.
constexpr std::uint32_t kDecodingGroup = 0x80000005;
// Stands in second place in each expected call, and the error answers are checked to carry it
// back.
constexpr std::uint32_t kDecodingTid = 9;

// The simulator's writer of request payloads.
struct W {
    // Grows with each write; the case builders copy it into the packet when the chain is finished.
    Bytes b;
    // The comma operator appends first and then yields *this, so writes can be chained and the
    // order of the chain is the order of the fields.
    W& u8(std::uint32_t v) { return sim::Put8(b, v), *this; }
    W& u16(std::uint32_t v) { return sim::Put16(b, v), *this; }
    W& u32(std::uint32_t v) { return sim::Put32(b, v), *this; }
    // Appends the characters and one closing zero: text("Hi") gives the bytes 72, 105, 0. An empty
    // text still gives the zero. The cast keeps a negative char from being widened with its sign.
    W& text(const char* t) {
        while (*t != 0) sim::Put8(b, static_cast<std::uint8_t>(*t++));
        // The terminator is part of the payload, and some decoders hand it on: the source channel
        // case expects [83 0] for "S".
        return u8(0);
    }
};

// Fills in a packet of kind 0, the kind used here for requests. The caller picks the address form,
// domain, device class and code; source and transaction id are fixed, so the expected texts can
// hold them as literals.
SimPacket Request(bool group, std::uint8_t domain, std::uint8_t deviceClass, std::uint8_t code,
                  Bytes payload) {
    SimPacket p;
    p.source = kDecodingRequester;
    // A group request goes to the group id, a direct one to the id the rig's socket was built
    // with.
    p.destination = group ? kDecodingGroup : test::kPc;
    p.domain = domain;
    // The type has to fit the domain: 64 goes with domain 0, the core requests, and 32 with domain
    // 1, the product family.
    p.type = domain == 0 ? 64 : 32;
    p.kind = 0;
    p.transactionId = kDecodingTid;
    p.requestCode = code;
    p.deviceClass = deviceClass;
    p.payload = std::move(payload);
    return p;
}

// One row of the table: a packet and the handler calls it must cause.
struct Case {
    const char* what;
    SimPacket packet;
    // Compared as a whole, so order and number count. An empty list means that the request must
    // reach no handler method.
    std::vector<std::string> calls;
};

// One session with the group handler and both direct decoders registered.
struct Rig {
    Rig() {
        // Group requests go to this handler; the direct ones need a decoder for their device
        // class, created next.
        rig.session.SetZoGroupRequestHandler(&requests);
        // Both decoders report to the same recorder, so one call list shows whatever a packet
        // caused, by either route.
        EXPECT_TRUE(rig.session.CreateZoDirectRequestDecoder(&requests, 0));
        EXPECT_TRUE(rig.session.CreateZoDirectRequestDecoder(&requests, 1));
    }
    // Feeds one packet and returns only the calls it caused, since the log is emptied first. This
    // works without waiting because Feed runs the decoding on this thread. The packets sent in
    // answer are not cleared and add up over the life of the rig.
    std::vector<std::string> Take(const SimPacket& packet) {
        requests.Clear();
        rig.Feed(sim::Encode(packet));
        return requests.Calls();
    }
    ZoSessionRig rig{kDecodingRequester};
    test::RecordingZoRequests requests;
};

// Builds the table used both for the exact comparison and as seeds of the mutation test, so a new
// row serves both. Expected texts follow the format of CallLog.
std::vector<Case> CrossCheckCases() {
    // G builds group requests. The writer is taken by value, so the temporary behind a chain is
    // copied before it dies at the end of the expression.
    const auto G = [](std::uint8_t code, W w) { return Request(true, 1, 0, code, w.b); };
    // A builds direct requests for class 0, whose codes are separate from those of class 1: code 3
    // is clear cache here and clear vm in M.
    const auto A = [](std::uint8_t code, W w) { return Request(false, 1, 0, code, w.b); };
    // M builds direct requests for class 1, the larger set of codes.
    const auto M = [](std::uint8_t code, W w) { return Request(false, 1, 1, code, w.b); };
    // Lists are announced by counts ahead of the values. In the switch row 1, 2, 7, 1, 2 means one
    // value in the first list and two in the second, giving [7] and [1 2]. Two rows leave the
    // one-call pattern: group code 11 fills both its lists and causes two calls, and group code 5
    // causes none.
    return {
        {"switch", G(0, W().u16(1).u16(2).u16(7).u16(1).u16(2)), {"OnSwitchRequest(5,9,[7],[1 2])"}},
        {"output list", G(1, W().u16(0).u16(2).u16(3).u16(4)), {"OnOutputListStatusRequest(5,9,[3 4])"}},
        {"release inputs", G(2, W().u16(2).u16(0).u16(3).u16(4)), {"OnReleaseInputsRequest(5,9,[3 4])"}},
        {"release outputs", G(2, W().u16(0).u16(1).u16(6)), {"OnReleaseOutputsRequest(5,9,[6])"}},
        {"recall preset", G(3, W().u16(12)), {"OnRecallPresetRequest(2147483653,9,12)"}},
        {"recall local", G(4, W().u16(0).u16(2).u16(1).u16(2)), {"OnRecallLocalPresetsRequest(5,9,[1 2])"}},
        {"vm info", G(6, W()), {"OnGetVMInfoRequest(5,9)"}},
        {"clear routes", G(8, W()), {"OnClearAllRoutesRequest(5,9)"}},
        {"code 9", G(9, W().u16(1).u16(1).u16(3).u16(4)), {"OnGroupCode9Request(5,9,[3],[4])"}},
        {"input status", G(10, W().u16(3).u16(33)), {"OnInputStatusRequest(5,9,3,33)"}},
        {"code 11", G(11, W().u16(1).u16(1).u16(3).u16(4)),
         {"OnGroupCode11FirstRequest(5,9,[3])", "OnGroupCode11SecondRequest(5,9,[4])"}},
        {"set volume in", G(12, W().u8(2).u8(0).u16(0xFFF6).u8(2).u16(1).u16(2)),
         {"OnSetInputVolumeRequest(5,9,2,65526,[1 2])"}},
        {"set volume out", G(12, W().u8(2).u8(1).u16(5).u8(1).u16(1)),
         {"OnSetOutputVolumeRequest(5,9,2,5,[1])"}},
        {"get volume in", G(13, W().u8(0).u16(4)), {"OnGetInputVolumeRequest(5,9,4)"}},
        {"get volume out", G(13, W().u8(1).u16(4)), {"OnGetOutputVolumeRequest(5,9,4)"}},
        {"route to all", G(14, W().u16(1).u16(0).u16(8)), {"OnRouteToAllRequest(5,9,8)"}},
        {"namespace", G(15, W().u8(1).u16(2).u16(3)), {"OnGetNamespaceRequest(5,9,1,2,3)"}},
        {"presets", G(16, W().u8(0).u16(32)), {"OnAvailablePresetsRequest(5,9,32)"}},
        {"code 18", G(18, W().u16(7)), {"OnGroupCode18Request(5,9,7)"}},
        {"attribute 0", G(21, W().u8(0).u16(7)), {"OnGetSystemAttribute0Request(5,9,7)"}},
        {"attribute 1", G(21, W().u8(1).u16(7)), {"OnGetSystemAttribute1Request(5,9,7)"}},
        {"attribute 2", G(21, W().u8(2).u16(7)), {"OnGetSystemAttribute2Request(5,9,7)"}},
        {"code 24", G(24, W().u8(1).u8(1).u16(7).u8(2).u8(3).u8(4).u16(5).u16(6)),
         {"OnVMCode24Request(5,9,1,7,[3 4],[5 6])"}},
        {"eq", G(25, W().u8(1).u8(0).u16(7).u8(1).u8(3)), {"OnEqStatusRequest(5,9,1,7,[3])"}},
        {"code 26", G(26, W().u8(1).u8(2).u16(7).u8(1).u8(3)), {"OnVMCode26Request(5,9,1,2,7,[3])"}},
        {"balance", G(27, W().u8(1).u16(7)), {"OnBalanceStatusRequest(5,9,1,7)"}},
        {"override", G(28, W().u16(1).u16(2).u16(3).u16(4)), {"OnOverrideVMFlagsRequest(5,9,1,2,3,4)"}},
        {"group 5", G(5, W()), {}},
        {"set binding", A(0, W().u16(2).u16(3).u8(4)), {"OnSetElementBindingRequest(4660,9,2,3,[4])"}},
        {"get binding", A(1, W().u16(2).u16(3)), {"OnGetElementBindingRequest(4660,9,2,3,[])"}},
        {"display", A(2, W().u8(1).u8(2).u16(3).u16(4).u16(5).text("Hi")),
         {"OnSetMonitorDisplayStringRequest(4660,9,\"Hi\",1,2,3,4,5)"}},
        {"clear cache", A(3, W().u8(1).u16(2)), {"OnClearCacheRequest(4660,9,1,2)"}},
        {"write block", A(4, W().u8(1).u16(2).u8(3).u16(1).u16(1).u8(2).u8(8).u8(9)),
         {"OnWriteDataBlockRequest(4660,9,1,2,3,1,1,[8 9])"}},
        {"read block", A(5, W().u8(1).u16(2).u8(1).u8(7)),
         {"OnReadDataBlockRequest(4660,9,1,2,1,true,[7])"}},
        {"attributes", M(0, [] { W w; w.b.assign(47, 1); return w; }()),
         {"OnSetVMAttributesRequest(4660,9,[" + std::string("1") +
          [] { std::string s; for (int i = 1; i < 47; ++i) s += " 1"; return s; }() + "])"}},
        {"source channel", M(1, W().u16(5).u16(6).u8(0).u8(2).u16(1).u16(2).text("S")),
         {"OnDefineSourceChannelRequest(4660,9,5,6,[1 2],[83 0])"}},
        {"destination channel", M(2, W().u16(5).u16(6).u8(0).u8(1).u16(1)),
         {"OnDefineDestinationChannelRequest(4660,9,5,6,[1],[])"}},
        {"clear vm", M(3, W()), {"OnClearVMTablesRequest(4660,9)"}},
        {"serial", M(4, W().u8(2).u16(0x102).u8(3).u8(4).u16(12).u32(0xABCDEF)),
         {"OnConfigureSerialPortRequest(4660,9,2 258 3 4 12 11259375)"}},
        {"clear link", M(5, W()), {"OnClearLinkTableRequest(4660,9)"}},
        {"code 6", M(6, W()), {"OnMatrixCode6Request(4660,9)"}},
        {"front link", M(7, W().u8(0).u8(2).u16(32).u16(1).u16(2)), {"OnSetFrontLinkTableRequest(4660,9,32,[1 2])"}},
        {"back link", M(7, W().u8(1).u8(1).u16(0).u16(1)), {"OnSetBackLinkTableRequest(4660,9,0,[1])"}},
        {"link 2", M(7, W().u8(2).u8(1).u16(0).u16(1)), {"OnSetLinkTable2Request(4660,9,0,[1])"}},
        {"link 3", M(7, W().u8(3).u8(1).u16(0).u16(1)), {"OnSetLinkTable3Request(4660,9,0,[1])"}},
        {"local preset", M(8, W().u16(5).u16(6).u16(1).u16(7).u16(8)), {"OnDefineLocalPresetRequest(4660,9,5,6,[7 8])"}},
        {"board info", M(9, W().u8(1).u8(2)), {"OnBoardInfoRequest(4660,9,1,2)"}},
        {"code 10", M(10, W()), {"OnMatrixCode10Request(4660,9)"}},
        {"code 11", M(11, W()), {"OnMatrixCode11Request(4660,9)"}},
        {"code 12", M(12, W().u16(1).u16(2).u16(3)), {"OnMatrixCode12Request(4660,9,1,2,3)"}},
        {"code 13", M(13, W().u16(1).u16(2).u16(3)), {"OnMatrixCode13Request(4660,9,1,2,3)"}},
        {"code 14", M(14, W().u16(1).u16(2).u16(3)), {"OnMatrixCode14Request(4660,9,1,2,3)"}},
        {"get link 0", M(15, W().u8(0).u16(32)), {"OnGetLinkTable0Request(4660,9,32)"}},
        {"get link 3", M(15, W().u8(3).u16(0)), {"OnGetLinkTable3Request(4660,9,0)"}},
        {"node state 1", M(16, W().u8(1).u8(2).u16(3).u16(4)), {"OnGetBraidwayNodeState1Request(4660,9,2,3,4)"}},
        {"metrics 0", M(17, W().u8(0)), {"OnGetBraidwayMetrics0Request(4660,9)"}},
        {"dimensions", M(18, W().u16(1).u16(2).u16(3)), {"OnSetMatrixDimensionsRequest(4660,9,1,2,3)"}},
        {"large preset", M(19, W().u16(5).u16(6).u16(20).u8(1).u16(15).u16(7).u16(8)),
         {"OnDefineLargeLocalPresetRequest(4660,9,5,6,20,15,[7 8])"}},
        {"set namespace", M(20, W().u8(1).u16(2).u16(3).text("In 1")), {"OnSetNamespaceRequest(4660,9,1,2,3,\"In 1\")"}},
        {"get namespace", M(21, W().u8(1).u16(2).u16(3)), {"OnGetNamespaceRequest(4660,9,1,2,3)"}},
        {"heartbeat", M(22, W()), {"OnHeartbeatRequest(4660,9)"}},
        {"vm info", M(23, W().u16(5)), {"OnGetVMInfoRequest(5,9)"}},
        {"channel definition", M(24, W().u8(1).u16(5).u16(6).u8(0)), {"OnGetDestinationChannelDefinitionRequest(4660,9,5,6)"}},
        {"serial settings", M(25, W().u8(2)), {"OnGetSerialPortSettingsRequest(4660,9,2)"}},
        {"preset definition", M(26, W().u16(5).u16(6).u16(15)), {"OnGetLocalPresetDefinitionRequest(4660,9,5,6,15)"}},
        {"clear namespace", M(30, W()), {"OnClearNamespaceRequest(4660,9)"}},
        {"clear presets", M(31, W()), {"OnClearLocalPresetsRequest(4660,9)"}},
        {"set flags", M(32, W().u8(1).u8(2).u32(0x10000)), {"OnSetMatrixFlagsRequest(4660,9,2,65536)"}},
        {"get flags", M(33, W().u8(1).u8(2)), {"OnGetMatrixFlagsRequest(4660,9,2)"}},
        {"set eeprom", M(34, W().u8(1).u16(2).u8(1).u8(9)), {"OnSetSlotEepromRequest(4660,9,1,2,[9])"}},
        {"get eeprom", M(35, W().u8(1).u16(2).u8(3)), {"OnGetSlotEepromRequest(4660,9,1,2,3)"}},
        {"fragmentation", M(36, W().u8(1)), {"OnSetFragmentationReportingRequest(4660,9,true)"}},
        {"code 37", M(37, W().u8(4)), {"OnMatrixCode37Request(4660,9,4)"}},
        {"aspi", M(38, W()), {"OnGetAspiConversionFactorRequest(4660,9)"}},
        {"partition list", M(39, W().u16(3)), {"OnGetPartitionListRequest(4660,9,3)"}},
        {"set signal", M(40, W().u8(1).u16(2).u16(3).u16(4).u8(0x21).u8(9)),
         {"OnSetSignalProcessingRequest(4660,9,1,2,3,4,33,[9])"}},
        {"get signal", M(41, W().u8(1).u16(2).u16(3).u16(4).u8(0x21)),
         {"OnGetSignalProcessingRequest(4660,9,1,2,3,4,33)"}},
        {"string data", M(42, W().u8(1).u8(2).u16(3)), {"OnGetStringDataRequest(4660,9,1,2,3)"}},
        {"discovery", M(43, W().u8(1).u8(2).u16(3).u16(0).u16(1).u16(1).text("x")),
         {"OnSetDynamicDiscoveryRequest(4660,9,1,2,3,0,1,1,\"x\")"}},
    };
}

TEST(ZoRequestTest, SimulatorWrittenRequestsDecodeIntoOneCallEach) {
    Rig rig;
    // All rows share one session, so a row also shows that the packets before it left nothing
    // behind that changes its decoding.
    for (const Case& c : CrossCheckCases()) {
        // The row's label is printed on a mismatch; without it, only the differing call texts
        // would be seen.
        EXPECT_EQ(rig.Take(c.packet), c.calls) << c.what;
    }
    // Nothing went back for any of them.
    EXPECT_EQ(rig.rig.SentCount(), 0u);
}

// Group requests with too many values, missing values or an unsupported selector must be dropped
// whole, never passed on with a shortened list. Only the absence of calls is checked.
TEST(ZoRequestTest, GroupListsBeyondTheirLimitsCallNothing) {
    Rig rig;
    const auto G = [](std::uint8_t code, W w) { return Request(true, 1, 0, code, w.b); };
    // 20 and 13 make 33 values, and all 33 are really written below, so the refusal comes from the
    // count and not from missing data.
    W twentyThirteen;
    twentyThirteen.u16(20).u16(13);
    for (int i = 0; i < 33; ++i) twentyThirteen.u16(static_cast<std::uint32_t>(i));
    // Both counts are small here, 1 and 3; it is the data that runs out, with three values present
    // where four are announced.
    W claimsMore;  // announces 3 outputs, carries 2
    claimsMore.u16(1).u16(3).u16(1).u16(2).u16(3);
    // Announces 65535 values and carries one. Codes 1, 4 and 11 each have to refuse it.
    W huge;  // a count far beyond the arrays
    huge.u16(0).u16(0xFFFF).u16(1);
    // The count of 40 is the last byte, so no channel follows it.
    W volume;  // 40 channels announced
    volume.u8(0).u8(0).u16(1).u8(40);
    // The rows written in place add a release of 33 inputs, a route to all with the count 2
    // instead of 1, a code 24 announcing 200 entries, an input status with one of its two fields,
    // and a presets request whose first byte is 1 instead of 0.
    const SimPacket cases[] = {G(0, twentyThirteen), G(0, claimsMore), G(1, huge), G(4, huge),
                               G(2, W().u16(33).u16(0)), G(14, W().u16(2).u16(0).u16(1).u16(2)),
                               G(12, volume), G(11, huge), G(24, W().u8(0).u8(0).u16(1).u8(200)),
                               G(10, W().u16(1)), G(16, W().u8(1).u16(0))};
    for (const SimPacket& p : cases) {
        // The int conversion makes the code print as a number; an 8-bit value would be printed as
        // a character.
        EXPECT_TRUE(rig.Take(p).empty()) << int{p.requestCode};
    }
}

TEST(ZoRequestTest, DirectRequestsAreRoutedByDeviceClass) {
    Rig rig;
    // Like the M builder, but with a free device class.
    const auto classed = [](std::uint8_t deviceClass, std::uint8_t code, W w) {
        return Request(false, 1, deviceClass, code, w.b);
    };
    // Class 82 lands on the class-1 place, whose decoder ignores it.
    EXPECT_TRUE(rig.Take(classed(82, 22, W())).empty());
    // Being ignored by a decoder is silent, unlike the missing decoder below, which is answered.
    EXPECT_EQ(rig.rig.SentCount(), 0u);
    // Class 5 has no place: the core error (2, 6) answers.
    EXPECT_TRUE(rig.Take(classed(5, 0, W())).empty());
    auto sent = rig.rig.Sent();
    // Stops the test here if the count is wrong, because the lines below index the vector.
    ASSERT_EQ(sent.size(), 1u);
    // The request was of domain 1, yet the error comes from the core, domain 0.
    EXPECT_EQ(sent[0].domain, 0);
    EXPECT_EQ(sent[0].kind, 2);
    EXPECT_EQ(sent[0].statusClass, 2);
    EXPECT_EQ(sent[0].statusNumber, 6);
    // The answer goes back to the sender of the request under the same transaction id, which lets
    // the sender match the two.
    EXPECT_EQ(sent[0].destination, kDecodingRequester);
    EXPECT_EQ(sent[0].transactionId, kDecodingTid);
    // Class 72 without a decoder: (2, 6); with one built for it, decoded.
    EXPECT_TRUE(rig.Take(classed(72, 3, W().u8(1).u16(2))).empty());
    // One answer from class 5 and one from class 72, as sent packets are never cleared.
    EXPECT_EQ(rig.rig.SentCount(), 2u);
    // A decoder can be added while the session is in use; the very packet refused above is then
    // decoded. Code 3 means clear cache for class 72, as it does for class 0.
    EXPECT_TRUE(rig.rig.session.CreateZoDirectRequestDecoder(&rig.requests, 72));
    EXPECT_EQ(rig.Take(classed(72, 3, W().u8(1).u16(2))),
              (std::vector<std::string>{"OnClearCacheRequest(4660,9,1,2)"}));
    // Creation is refused for class 82, whose requests land on the class-1 place that the rig has
    // already filled.
    EXPECT_FALSE(rig.rig.session.CreateZoDirectRequestDecoder(&rig.requests, 82));
    EXPECT_FALSE(rig.rig.session.CreateZoDirectRequestDecoder(&rig.requests, 2));
}

// Direct requests that cannot be decoded cause no call but exactly one error answer, unlike the
// group requests above, for which no answer is expected.
TEST(ZoRequestTest, UnknownAndShortRequestsAreAnswered) {
    Rig rig;
    const auto M = [](std::uint8_t code, W w) { return Request(false, 1, 1, code, w.b); };
    // The packet and the three fields that identify its error answer.
    struct Expect {
        SimPacket packet;
        std::uint8_t domain;
        std::uint8_t statusClass;
        std::uint16_t number;
    };
    // An unknown code is answered with (2, 4) in domain 0, a payload too short for its code with
    // (2, 5) in domain 1. In the last row a data block announces 60 bytes and carries one; in the
    // row before, the count is 65535 with no values at all.
    const Expect cases[] = {
        {M(27, W()), 0, 2, 4},                  // unknown matrix code
        {M(44, W()), 0, 2, 4},
        {Request(false, 1, 0, 6, {}), 0, 2, 4},  // unknown any-class code
        {M(9, W().u8(1)), 1, 2, 5},              // shorter than its fields
        {M(1, W().u16(5).u16(6).u8(0).u8(3).u16(1)), 1, 2, 5},  // 3 values announced, 1 sent
        {M(8, W().u16(5).u16(6).u16(0xFFFF)), 1, 2, 5},
        {Request(false, 1, 0, 4, W().u8(1).u16(2).u8(3).u16(1).u16(1).u8(60).u8(1).b), 1, 2, 5},
    };
    for (const Expect& c : cases) {
        // Answers pile up over the loop, so the count taken here lets Sent return only what this
        // packet caused.
        const std::size_t before = rig.rig.SentCount();
        EXPECT_TRUE(rig.Take(c.packet).empty()) << int{c.packet.requestCode};
        const auto sent = rig.rig.Sent(before);
        ASSERT_EQ(sent.size(), 1u) << int{c.packet.requestCode};
        EXPECT_EQ(sent[0].domain, c.domain) << int{c.packet.requestCode};
        EXPECT_EQ(sent[0].statusClass, c.statusClass) << int{c.packet.requestCode};
        EXPECT_EQ(sent[0].statusNumber, c.number) << int{c.packet.requestCode};
    }
}

// Uses the bare ZoSessionRig, which registers no decoder of its own, so class 0 is still free for
// the core decoder.
TEST(ZoRequestTest, CoreRequestsGoToTheAnyClassDecoder) {
    ZoSessionRig rig(kDecodingRequester);
    test::RecordingCoreRequests core;
    EXPECT_TRUE(rig.session.CreateAnyClassDecoder(&core, 0));
    EXPECT_FALSE(rig.session.CreateAnyClassDecoder(&core, 0));  // taken
    // The class is free, but this kind of decoder is accepted for class 0 and refused for class 1.
    EXPECT_FALSE(rig.session.CreateAnyClassDecoder(&core, 1));
    rig.Feed(sim::Encode(Request(false, 0, 0, 6, {})));
    EXPECT_EQ(core.Calls(), (std::vector<std::string>{"OnProtocolSupportRequest(4660,9)"}));
    auto sent = rig.Sent();
    // One request, two packets: the warning goes out first and the real answer after it.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].statusClass, 2);
    EXPECT_EQ(sent[0].statusNumber, 7);  // obsolete
    EXPECT_EQ(sent[1].statusClass, 0);
    EXPECT_EQ(sent[1].statusNumber, 5);  // protocol support
    // After the leading 2 come two pairs, 0 with 64 and 1 with 32, the same domain and type pairs
    // that Request writes.
    EXPECT_EQ(sent[1].payload, (Bytes{2, 0, 64, 1, 32}));

    core.Clear();
    rig.Feed(sim::Encode(Request(false, 0, 0, 4, {})));
    EXPECT_EQ(core.Calls(), (std::vector<std::string>{"OnPingRequest(4660,9)"}));
    // Skips the two packets of the request before. at() throws if no answer came, where plain
    // indexing would read past the end.
    EXPECT_EQ(rig.Sent(2).at(0).kind, 1);
    core.Clear();
    // The third byte is the length: 3, followed by 7, 8 and 9.
    rig.Feed(sim::Encode(Request(false, 0, 0, 10, W().u8(1).u8(2).u8(3).u8(7).u8(8).u8(9).b)));
    // Announces 9 bytes and carries one, so it must leave no call; the list below has three calls
    // for four packets.
    rig.Feed(sim::Encode(Request(false, 0, 0, 10, W().u8(1).u8(2).u8(9).u8(7).b)));  // short
    rig.Feed(sim::Encode(Request(false, 0, 0, 14, W().text("Desk").b)));
    // Fields of 4, 2, 1 and 4 bytes with the values 1 to 4, so a wrong width or order would change
    // the logged numbers.
    rig.Feed(sim::Encode(Request(false, 0, 0, 21, W().u32(1).u16(2).u8(3).u32(4).b)));
    EXPECT_EQ(core.Calls(), (std::vector<std::string>{"OnSetPasswordRequest(4660,9,1,2,[7 8 9])",
                                                      "OnSetNameRequest(4660,9,\"Desk\")",
                                                      "OnResourceIdRequest(4660,9,1,2,3,4)"}));
    // Taken afresh, because the number of answers to the requests above is not checked here.
    const std::size_t before = rig.SentCount();
    rig.Feed(sim::Encode(Request(false, 0, 0, 17, {})));
    const auto unknown = rig.Sent(before);
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].statusNumber, 4);
    // Product-family requests of class 0 find no decoder there.
    core.Clear();
    // The same packet content as the clear cache row, which a product-family decoder does turn
    // into a call.
    rig.Feed(sim::Encode(Request(false, 1, 0, 3, W().u8(1).u16(2).b)));
    EXPECT_TRUE(core.Calls().empty());
}

// A short deterministic mutation pass over the cross-check packets and the
// decoding cases: every byte flipped, cut and stretched, fed through the
// socket to a session with every handler and decoder registered. The
// sanitizers catch any read beyond the packet.
TEST(ZoRequestTest, MutatedPacketsNeverReadBeyondWhatCame) {
    Rig rig;
    test::RecordingZoEvents events;
    rig.rig.session.SetZoEventHandler(&events);
    rig.rig.session.SetAcceptAny(true);
    test::RecordingCoreRequests core;
    std::vector<Bytes> seeds;
    for (const Case& c : CrossCheckCases()) seeds.push_back(sim::Encode(c.packet));
    // Adds 45 packets with status numbers 0 to 44, so that mutations also reach the event side and
    // not just the request decoders.
    for (std::uint16_t number = 0; number < 45; ++number) {
        SimPacket p = Request(false, 1, 0, 0, {});
        // Request has filled in a request header; kind, type and status number are overwritten to
        // turn it into a status packet.
        p.kind = 2;
        p.type = 33;
        p.statusNumber = number;
        // Twelve bytes that all hold the status number, so counts and lengths read from them
        // differ from seed to seed.
        p.payload = Bytes(12, static_cast<std::uint8_t>(number));
        seeds.push_back(sim::Encode(p));
    }
    // A fixed start value makes each run feed the same packets, so a failure can be repeated.
    std::uint32_t state = 12345;
    // A linear congruential generator; the unsigned product wraps modulo 2^32, which is well
    // defined.
    const auto next = [&state] { return state = state * 1103515245u + 12345u; };
    std::size_t fed = 0;
    for (const Bytes& seed : seeds) {
        for (std::size_t i = 0; i < seed.size(); ++i) {
            Bytes m = seed;
            // Takes bits 16 to 23, because the low bits of such a generator repeat after short
            // periods.
            m[i] = static_cast<std::uint8_t>(next() >> 16);
            rig.rig.Feed(m);
            // Keeps the first i bytes, from an empty packet at i = 0 up to one byte less than the
            // seed.
            Bytes cut(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(i));
            rig.rig.Feed(cut);
            // Counts byte positions, not packets; each position feeds two.
            ++fed;
        }
        Bytes longer = seed;
        // Brings each packet to 89 bytes: shorter ones are filled up with 0xFF, longer ones are
        // cut.
        longer.resize(89, 0xFF);
        if (longer.size() > 19) longer[19] = 0xFF;  // counts and lengths at their largest
        rig.rig.Feed(longer);
    }
    // Shows that the loops really ran; with empty seeds the test would pass without feeding
    // anything.
    EXPECT_GT(fed, 1000u);
}

}  // namespace
}  // namespace qv
