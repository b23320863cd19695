/*
 * Checks the Ethernet link, from the bytes of single frames up to two connected adapters. The
 * codec tests compare frames with bytes joined by hand. The fixture's tests open a QvEthernetFrame
 * on a simulated capture system: what is sent shows up in capture.wire, and what is injected there
 * climbs through driver and frame to a collector. That climb happens on a receive thread, so the
 * tests wait before they compare. The frame must be built before Driver() is called. The last test
 * sends through libpcap on a veth pair.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/EDriver.h"
#include "net/NetTestSupport.h"
#include "net/QvEthernetFrame.h"
#include "net/sim/FakeCapture.h"
#include "net/sim/VethNamespace.h"

namespace qv {
namespace {

using test::Bytes;

const MacAddress kSource = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
// Encoded frames start with this destination, and the capture filter checked below asks for the
// same six bytes.
const Bytes kGroup = {0x01, 0xD0, 0x47, 0x00, 0x00, 0x00};
// Stands between the length field and the packet when LLC is on, and is counted in that length.
// The decoder ignores the first three bytes, but a change in the last one makes it drop the frame.
const Bytes kSnap = {0xAA, 0xAA, 0x03, 0x00, 0xD0, 0x47, 0x00, 0x00};

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Bytes count up from 0x40, so a shift, a cut or a wrong order shows in a comparison: Packet(3) is
// 40 41 42. The cast wraps, so the values repeat after 256 bytes.
Bytes Packet(std::size_t length) {
    Bytes p(length);
    for (std::size_t i = 0; i < length; ++i) p[i] = static_cast<std::uint8_t>(0x40 + i);
    return p;
}

// The length field counts what follows it: 30 packet bytes give 0x1E alone and 0x26 (38) with the
// eight LLC bytes, 89 give 0x61 (97) with LLC. An empty packet still yields the 14-byte header.
TEST(EthernetFrameCodec, EncodesWithAndWithoutLlc) {
    const Bytes source(kSource.begin(), kSource.end());
    struct Case {
        bool llc;
        std::size_t packet;
        Bytes expected;
    };
    const Case cases[] = {
        {true, 30, Join({kGroup, source, {0x00, 0x26}, kSnap, Packet(30)})},
        {false, 30, Join({kGroup, source, {0x00, 0x1E}, Packet(30)})},
        {true, 89, Join({kGroup, source, {0x00, 0x61}, kSnap, Packet(89)})},
        {false, 0, Join({kGroup, source, {0x00, 0x00}})},
    };
    for (const Case& c : cases) {
        const Bytes packet = Packet(c.packet);
        const Bytes frame = EncodeEthernetFrame(packet.data(), static_cast<std::uint32_t>(c.packet),
                                                kSource, c.llc);
        EXPECT_EQ(frame, c.expected) << c.packet << " llc " << c.llc;
    }
    // 14 header bytes, 8 of LLC and 30 of packet make 52. Without LLC it is 44: the encoder does
    // not pad up to Ethernet's minimum of 60.
    EXPECT_EQ(EncodeEthernetFrame(Packet(30).data(), 30, kSource, true).size(), 52u);
    EXPECT_EQ(EncodeEthernetFrame(Packet(30).data(), 30, kSource, false).size(), 44u);
    // Never more than the largest packet is framed.
    EXPECT_EQ(EncodeEthernetFrame(Packet(100).data(), 100, kSource, false).size(), 14u + 89u);
}

// The decoder cuts the headers off by position and hands up whatever is left. It does not trim by
// the length field: the header here says 0x26 (38), yet 20 and 46 following bytes both come out
// whole.
TEST(EthernetFrameCodec, DecodesOrDrops) {
    const Bytes source(kSource.begin(), kSource.end());
    const Bytes header = Join({kGroup, source, {0x00, 0x26}});
    Bytes otherLlcStart = kSnap;
    otherLlcStart[0] = 0x42;  // the first three LLC bytes are not looked at
    otherLlcStart[2] = 0x00;
    Bytes wrongType = kSnap;
    // One changed bit in the last of the eight bytes is enough to have the frame dropped.
    wrongType[7] = 0x01;
    struct Case {
        const char* name;
        bool llc;
        Bytes frame;
        std::optional<Bytes> packet;
    };
    // Sixteen packet bytes and 30 zeros fill Ethernet's smallest payload of 46, and the padding is
    // handed up with the packet. The header takes 14 bytes, so 13 are one too few. With LLC the
    // headers take 22, and a frame of exactly 22 is dropped because no packet is left.
    const Case cases[] = {
        {"with LLC", true, Join({header, kSnap, Packet(20)}), Packet(20)},
        {"without LLC", false, Join({header, Packet(20)}), Packet(20)},
        {"padding comes along", false, Join({header, Packet(16), Bytes(30, 0)}),
         Join({Packet(16), Bytes(30, 0)})},
        {"other LLC control bytes", true, Join({header, otherLlcStart, Packet(5)}), Packet(5)},
        {"wrong SNAP type", true, Join({header, wrongType, Packet(20)}), std::nullopt},
        {"without LLC/SNAP where expected", true, Join({header, Packet(20)}), std::nullopt},
        {"shorter than the header", false, Bytes(13, 0x01), std::nullopt},
        {"shorter than header and LLC", true, Join({header, {0xAA, 0xAA, 0x03}}), std::nullopt},
        {"headers only", true, Join({header, kSnap}), std::nullopt},
        {"nothing", false, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto decoded =
            DecodeEthernetFrame(c.frame.data(), static_cast<std::uint32_t>(c.frame.size()), c.llc);
        // An assertion, because the comparison below dereferences both optionals: once this holds,
        // c.packet has a value whenever decoded has one.
        ASSERT_EQ(decoded.has_value(), c.packet.has_value()) << c.name;
        if (decoded) {
            EXPECT_EQ(Bytes(decoded->data, decoded->data + decoded->length), *c.packet) << c.name;
        }
    }
}

// An empty adapter name leaves the name unset, and the port then picks the adapter by its index,
// counted from 0.
CommunicationSettings EthernetSettings(std::uint32_t port, const std::string& adapter = "") {
    CommunicationSettings s(CommLinkType_Ethernet, port);
    if (!adapter.empty()) s.SetNICName(adapter);
    return s;
}

// Puts a link between a simulated capture system and a collector. Members are destroyed in reverse
// order, so the frame, which was handed both of the others, goes first.
class EthernetLinkTest : public ::testing::Test {
protected:
    sim::FakeCaptureSystem capture;
    test::PacketCollector upper;
    std::unique_ptr<QvEthernetFrame> frame;

    // The frame's constructor opens the adapter and throws if that fails; the collector is
    // attached afterwards. On a second call the new frame is built before the old one is
    // destroyed.
    void Open(const CommunicationSettings& settings) {
        frame = std::make_unique<QvEthernetFrame>(settings, capture);
        frame->SetUpper(&upper);
    }
    // Detaches while both ends still exist. A test that has already reset the frame leaves nothing
    // to do here.
    void TearDown() override {
        if (frame) frame->DetachUpper();
    }
    // Needs a built frame, as the pointer is null until then. The cast is unchecked and relies on
    // the frame's driver being an EDriver.
    EDriver& Driver() { return static_cast<EDriver&>(*frame->GetDriver()); }
};

// Port 1 picks the second adapter, since the index counts from 0. The settings were given no name,
// but the driver's copy reports the one that was found.
TEST_F(EthernetLinkTest, OpensTheAdapterAtThePortIndexWithTheGroupFilter) {
    Open(EthernetSettings(1));
    EXPECT_EQ(capture.opened, "eth1");
    EXPECT_STREQ(Driver().GetSettings().GetNICName(), "eth1");
    EXPECT_EQ(capture.lastOptions.snapshotLength, 178);
    EXPECT_TRUE(capture.lastOptions.promiscuous);
    EXPECT_EQ(capture.lastOptions.readTimeoutMs, 10);
    EXPECT_EQ(capture.lastOptions.filter, "( ether dst 01:D0:47:00:00:00 )");
    EXPECT_EQ(capture.lastOptions.netmask, 0x00FFFFFFu);  // eth1 has no address
    // Room for the answers of 2,000 devices at once.
    EXPECT_EQ(capture.lastOptions.bufferSize, 4u * 1024u * 1024u);
    EXPECT_EQ(Driver().GetMACAddress(), (MacAddress{0x02, 0, 0, 0, 0, 2}));
    EXPECT_EQ(Driver().StopTimeout(), std::chrono::milliseconds(1000));
}

// What the capture dropped for want of buffer room is the link's count of
// lost frames, up to the device requests' seam.
TEST_F(EthernetLinkTest, TheCapturesDropsAreTheLinksReceiveDrops) {
    Open(EthernetSettings(0));
    EXPECT_EQ(Driver().GetReceiveDropCount(), 0u);
    // After 600 the count is 600 and not 603: the capture's figure is a running total, which the
    // driver passes on without adding up.
    for (const std::uint64_t dropped : {3u, 600u}) {
        capture.wire->SetDropped(dropped);
        EXPECT_EQ(Driver().GetReceiveDropCount(), dropped);
    }
}

// Port 1 alone would open eth1. The netmask passed on is then eth0's, 0xFFFFFF00, and not the
// 0x00FFFFFF used for eth1.
TEST_F(EthernetLinkTest, ANamedAdapterWinsOverThePortIndex) {
    Open(EthernetSettings(1, "eth0"));
    EXPECT_EQ(capture.opened, "eth0");
    EXPECT_EQ(capture.lastOptions.netmask, 0xFFFFFF00u);
}

// LLC is on unless the settings switch it off, so the length is 0x26: 30 packet bytes and 8 of
// LLC. The sender supplies just the packet; the adapter's address is filled in as the source on
// the way down.
TEST_F(EthernetLinkTest, SendsFramesFromTheAdapterAddress) {
    Open(EthernetSettings(0));
    const Bytes packet = Packet(30);
    EXPECT_EQ(test::SendBytes(*frame, packet), PktResult::SendPass);
    const auto sent = capture.wire->Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Join({kGroup, {0x02, 0, 0, 0, 0, 1}, {0x00, 0x26}, kSnap, packet}));
}

// The three frames end differently: the driver counts the adapter's own, the frame counts the
// nine-byte one as dropped, and the device's goes up. The packets differ in length, 16 and 17
// bytes, so the comparison tells which one arrived.
TEST_F(EthernetLinkTest, ReceivedFramesComeUpButNotTheAdapterOwn) {
    CommunicationSettings s = EthernetSettings(0);
    s.SetLLCEnabled(false);
    Open(s);
    const Bytes device = {0x02, 0x99, 0x99, 0x99, 0x99, 0x99};
    const Bytes own = {0x02, 0, 0, 0, 0, 1};
    capture.wire->Inject(Join({kGroup, own, {0x00, 0x10}, Packet(16)}));
    capture.wire->Inject(Bytes(9, 0x01));  // too short to be anything
    capture.wire->Inject(Join({kGroup, device, {0x00, 0x11}, Packet(17)}));
    // The waits come before the counts are read, because receiving happens on another thread.
    ASSERT_TRUE(upper.WaitFor(1));
    ASSERT_TRUE(capture.wire->WaitDrained());
    EXPECT_EQ(upper.Packets(), std::vector<Bytes>{Packet(17)});
    EXPECT_EQ(Driver().GetOwnFrameCount(), 1u);
    EXPECT_EQ(frame->GetDroppedCount(), 1u);
}

// The link is settled only when the capture holds no frame it has not
// handed up: not while one is on its way up and others wait in the capture;
// once they are all up, it is.
TEST_F(EthernetLinkTest, TheLinkIsSettledOnlyWhenTheCaptureHoldsNoFrame) {
    CommunicationSettings s = EthernetSettings(0);
    s.SetLLCEnabled(false);
    // Local to the test, while the frame is a fixture member and would live longer. The frame is
    // therefore detached and destroyed at the end of the body, before this collector goes out of
    // scope.
    test::HeldCollector held;
    frame = std::make_unique<QvEthernetFrame>(s, capture);
    frame->SetUpper(&held);
    EXPECT_TRUE(test::WaitUntil([&] { return Driver().IsSettled(); }));
    const Bytes device = {0x02, 0x99, 0x99, 0x99, 0x99, 0x99};
    // The collector holds the first frame on its way up, so the other four are still waiting when
    // the link is asked whether it is settled.
    for (int i = 0; i < 5; ++i) capture.wire->Inject(Join({kGroup, device, {0x00, 0x11}, Packet(17)}));
    ASSERT_TRUE(held.WaitHeld());
    EXPECT_FALSE(Driver().IsSettled());
    held.Release();
    ASSERT_TRUE(held.WaitFor(5));
    EXPECT_TRUE(test::WaitUntil([&] { return Driver().IsSettled(); }));
    frame->DetachUpper();
    // With the pointer null, TearDown does not touch the frame again.
    frame.reset();
}

// Calls the driver directly, so the bytes go out without framing. Three outcomes stay apart:
// written, refused by the library (failed), and an exception from the library, which Send turns
// into incomplete instead of letting it out.
TEST_F(EthernetLinkTest, TransmitResultsFollowTheLibrary) {
    Open(EthernetSettings(0));
    const Bytes bytes = Packet(20);
    const auto n = static_cast<std::uint32_t>(bytes.size());
    EXPECT_EQ(Driver().Send(bytes.data(), n, kFrameWriteTimeoutMs), kTransmitWritten);
    capture.wire->SetSendMode(sim::FakeWire::SendMode::Refuse);
    EXPECT_EQ(Driver().Send(bytes.data(), n, kFrameWriteTimeoutMs), kTransmitFailed);
    capture.wire->SetSendMode(sim::FakeWire::SendMode::Throw);
    EXPECT_EQ(Driver().Send(bytes.data(), n, kFrameWriteTimeoutMs), kTransmitIncomplete);
}

// A read error does not touch the sending side: a later send still reports written, and Stop still
// succeeds although reading has failed.
TEST_F(EthernetLinkTest, ALibraryErrorEndsReceivingOnly) {
    Open(EthernetSettings(0));
    capture.wire->FailReads();
    capture.wire->Inject(Packet(30));
    const Bytes bytes = Packet(20);
    EXPECT_EQ(Driver().Send(bytes.data(), 20, kFrameWriteTimeoutMs), kTransmitWritten);
    EXPECT_TRUE(Driver().Stop(Driver().StopTimeout()));
    EXPECT_TRUE(upper.Packets().empty());
}

// A receive loop that ends by itself leaves a dead link, reported as any other.
TEST_F(EthernetLinkTest, AReceiveLoopEndingByItselfReportsTheLinkLost) {
    struct Case {
        const char* name;
        void (sim::FakeWire::*fail)();
    };
    const Case cases[] = {
        {"library error", &sim::FakeWire::FailReads},
        {"exception", &sim::FakeWire::ThrowOnRead},
    };
    for (const Case& c : cases) {
        // Replaces the frame of the round before, which was detached from the collector at the end
        // of that round.
        Open(EthernetSettings(0));
        EXPECT_FALSE(frame->IsLinkLost()) << c.name;
        ((*capture.wire).*c.fail)();
        // The receive loop ends on its own thread, so the loss has to be waited for. The driver
        // must then report it too, and Stop must succeed on a loop that is already gone.
        EXPECT_TRUE(frame->WaitForLinkLoss(test::kWaitLimit)) << c.name;
        EXPECT_TRUE(Driver().IsLinkLost()) << c.name;
        EXPECT_TRUE(Driver().Stop(Driver().StopTimeout())) << c.name;
        frame->DetachUpper();
    }
    // A stop is no loss.
    Open(EthernetSettings(0));
    EXPECT_TRUE(Driver().Stop(Driver().StopTimeout()));
    EXPECT_FALSE(frame->IsLinkLost());
}

// The adapter is opened in the frame's constructor, so a failure leaves as a std::runtime_error
// and no frame comes into being. The second case shows the library's text passing through
// unchanged.
TEST(EthernetLink, OpenFailuresPassOut) {
    struct Case {
        const char* name;
        CommunicationSettings settings;
        std::string openFailure;
        bool withoutMac;
        const char* text;
    };
    const Case cases[] = {
        {"index beyond the adapters", EthernetSettings(5), "", false, ": No such device exists"},
        {"library refuses", EthernetSettings(0), "eth0: You don't have permission", false,
         "eth0: You don't have permission"},
        {"no hardware address", EthernetSettings(0), "", true,
         "Unable to acquire adaptor's MAC address."},
    };
    for (const Case& c : cases) {
        // A new capture system per case, so that a failure set up for one case does not reach the
        // next.
        sim::FakeCaptureSystem capture;
        capture.openFailure = c.openFailure;
        if (c.withoutMac) capture.macs.clear();
        try {
            QvEthernetFrame frame(c.settings, capture);
            ADD_FAILURE() << c.name << ": opened";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.text) << c.name;
        }
    }
}

// The caller says how many entries it wants: with three adapters, asking for four pads the list
// with an empty string, and asking for two cuts it short. GetAdapter counts from 0, so index 3 is
// the first without an adapter.
TEST(EthernetLink, AdapterLists) {
    sim::FakeCaptureSystem capture(3);
    EXPECT_EQ(EDriver::GetAdapterNames(capture, 4),
              (std::vector<std::string>{"eth0", "eth1", "eth2", ""}));
    EXPECT_EQ(EDriver::GetAdapterDescriptions(capture, 2),
              (std::vector<std::string>{"Fake adapter 0", "Fake adapter 1"}));
    ASSERT_TRUE(EDriver::GetAdapter(capture, 2));
    EXPECT_EQ(EDriver::GetAdapter(capture, 2)->name, "eth2");
    EXPECT_FALSE(EDriver::GetAdapter(capture, 3));
}

// Two links on the two ends of a veth pair, through libpcap. Needs the right
// to create a network namespace and the capture right; skipped otherwise.
TEST(EthernetLinkOnVeth, PacketsCrossBetweenTwoAdapters) {
    // Empty when the test body ran, otherwise the reason for skipping.
    const std::string skipped =
        sim::RunInVethNamespace([](const std::string& a, const std::string& b) {
            PcapCaptureSystem capture;  // this namespace's adapters
            // Both ends get the same LLC setting, since a receiver that expects LLC drops frames
            // without it.
            for (const bool llc : {true, false}) {
                CommunicationSettings sa = EthernetSettings(0, a), sb = EthernetSettings(0, b);
                sa.SetLLCEnabled(llc);
                sb.SetLLCEnabled(llc);
                // Declared before the frames and so destroyed after them, even when a failed
                // assertion leaves the lambda early.
                test::PacketCollector upA, upB;
                QvEthernetFrame frameA(sa, capture);
                QvEthernetFrame frameB(sb, capture);
                frameA.SetUpper(&upA);
                frameB.SetUpper(&upB);
                const Bytes packet = Packet(40);
                test::SendBytes(frameA, packet);
                ASSERT_TRUE(upB.WaitFor(1)) << "llc " << llc;
                EXPECT_EQ(upB.Packets()[0], packet);
                // A capture does not see its own sends; another program sending
                // from the adapter's address is seen, and dropped as the adapter's own.
                const auto& driverA = static_cast<const EDriver&>(*frameA.GetDriver());
                // A second handle on the same adapter plays the other program; its sends are
                // visible to frame A's capture.
                const auto injector = capture.Open(a, CaptureOpenOptions{178, false, 10, "", 0});
                const Bytes echo = Packet(20);
                const Bytes bytes =
                    EncodeEthernetFrame(echo.data(), 20, driverA.GetMACAddress(), llc);
                ASSERT_TRUE(injector->Send(bytes.data(), bytes.size()));
                // The wait counts from the start, so 2 means that the echo has followed the first
                // packet. For B the source address is not its own, so the frame goes up.
                ASSERT_TRUE(upB.WaitFor(2));
                EXPECT_EQ(upB.Packets()[1], echo);
                const auto end = std::chrono::steady_clock::now() + test::kWaitLimit;
                // B's receipt says nothing about how far A's receive thread has come, so A's count
                // is polled up to the limit.
                while (driverA.GetOwnFrameCount() == 0 && std::chrono::steady_clock::now() < end) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                // One and not two: the injected frame is counted, A's own earlier send is not.
                EXPECT_EQ(driverA.GetOwnFrameCount(), 1u);
                EXPECT_TRUE(upA.Packets().empty());
                // The library's count of frames its buffer had no room for.
                EXPECT_EQ(frameB.GetDriver()->GetReceiveDropCount(), 0u);
                frameA.DetachUpper();
                frameB.DetachUpper();
            }
        });
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

}  // namespace
}  // namespace qv
