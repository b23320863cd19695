/*
 * Runs the session's requests against a simulated network of three devices and checks both
 * directions: the packet that went out, and the status and values handed back to the caller. Most
 * tests use the network's normal replies; some install a responder that returns short, foreign or
 * extra packets. Queries to a group deliver their answers through a handler, and their listening
 * window is read from a clock the tests can supply, so its end depends on answers received and not
 * on the machine's speed. The last test replaces the network with a loop back that only
 * acknowledges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "net/QvNetQueryHandler.h"
#include "net/QvNetSession.h"
#include "net/SessionTestSupport.h"

namespace qv {
namespace {

using sim::SimPacket;
using std::chrono::milliseconds;
using test::Bytes;

constexpr std::uint32_t kEnclosure = 0x00001234;
constexpr std::uint32_t kPanel = 0x00002001;
constexpr std::uint32_t kSupply = 0x00003001;

// The device most tests talk to. Its text and diagnostic block are longer than one answer can
// hold, so reading them back needs several pieces.
sim::SimNode Enclosure() {
    sim::SimNode n;
    n.address = kEnclosure;
    n.model = 64;
    n.productType = 0x00010203;
    n.name = "MAIN-RACK";
    n.firmware[0] = 3;
    n.firmware[1] = 1;
    n.firmware[2] = 4;
    n.deviceData = {0, 16, 0, 32, 0, 2};
    // 103 characters, which become 104 bytes with the closing zero. The different ending shows
    // whether the last piece arrived.
    n.published = std::string(100, 'p') + "end";
    // 130 bytes with zeros among them; the last is 129 % 7 = 3, so a zero written over it can be
    // noticed.
    for (int i = 0; i < 130; ++i) n.diagnostic.push_back(static_cast<std::uint8_t>(i % 7));
    return n;
}

// Puts the three devices on the network before each test. The tests make their own sessions,
// because destination, timeout and window clock differ between them.
class CoreRequestTest : public ::testing::Test {
protected:
    test::UdpStack stack;

    void SetUp() override {
        stack.network.Add(Enclosure());
        sim::SimNode panel;
        panel.address = kPanel;
        panel.category = 2;
        panel.model = 72;
        panel.productType = 13;
        panel.name = "DESK";
        stack.network.Add(panel);
        sim::SimNode supply;
        supply.address = kSupply;
        supply.category = 4;
        supply.family = 0;
        supply.name = "PSU";
        stack.network.Add(supply);
    }
    // The timeout is the wait for an answer, not the length of a query's window, which is an
    // argument of TxQueryRequest. The window clock is left empty unless a test needs to control
    // when the window ends.
    LiveSession<QvNetSession> Session(std::uint32_t destination = kEnclosure,
                                      milliseconds timeout = milliseconds(2000),
                                      WaitClock windowClock = {}) {
        SessionTiming timing = test::ShortTiming(timeout);
        timing.windowClock = std::move(windowClock);
        return LiveSession<QvNetSession>(destination, false, &stack.manager, timing);
    }
    // The last request the network received.
    SimPacket Last() {
        const auto all = stack.device.Received();
        // With nothing received, a default packet makes the caller's comparison fail, where back()
        // on an empty vector would be undefined.
        return all.empty() ? SimPacket{} : all.back();
    }
    // Returned by value, so a test sees the state at the moment of the call and must call again
    // after a further request.
    sim::SimNode Node() { return stack.network.Node(kEnclosure); }
};

// Writes each call down as text, so that one comparison covers which method was chosen, the source
// and the name. Sources appear in decimal: 0x1234 is 4660, 0x2001 is 8193 and 0x3001 is 12289.
class Handler : public QvNetQueryHandler {
public:
    std::vector<std::string> calls;
    void HandleTorvane(std::uint32_t s, const QvNetDeviceInfo& i) override { Add("Torvane", s, i); }
    void HandleFrontPanel(std::uint32_t s, const QvNetDeviceInfo& i) override {
        Add("FrontPanel", s, i);
    }
    void HandlePowerSupply(std::uint32_t s, const QvNetDeviceInfo& i) override {
        Add("PowerSupply", s, i);
    }
    // The code is kept in the text, so a test can tell a refused query from a call for a device.
    void HandleUnexpectedAnswer(const QvNetQueryError& e) override {
        calls.push_back("unexpected " + std::to_string(e.code));
    }

private:
    void Add(const char* what, std::uint32_t source, const QvNetDeviceInfo& info) {
        calls.push_back(std::string(what) + " " + std::to_string(source) + " " + info.name);
    }
};

TEST_F(CoreRequestTest, EveryRequestGoesOutAsItsLayoutSays) {
    // One row for each request: the call, the request code and payload it must produce, and the
    // status it must return.
    struct Case {
        const char* name;
        std::function<StatusWord(QvNetSession&)> request;
        std::uint8_t code;
        Bytes payload;
        StatusWord expected = kStatusSuccess;
    };
    // The time, ids and password are captured by reference in the table's lambdas, so they must
    // live until the loop has run.
    QvNetTime time{2024, 12, 31, 2, 23, 59, 58};
    const std::uint32_t ids[] = {0x00004455};
    const std::uint8_t password[] = {'0', '1', '2', '3', '4'};
    // Payload numbers go high byte first, so 2024 becomes 0x07 0xE8. The bindings start with their
    // count, and the password is preceded by its length, 5. The new lease sends only the interval
    // and the last argument, as its id is a result. The diagnostic request has two zeros where an
    // answer has piece number and piece count; its 130 bytes do not fill the 200-byte buffer,
    // hence the underflow status.
    const Case cases[] = {
        {"device info",
         [](QvNetSession& s) {
             QvNetDeviceInfo i;
             return s.GetDeviceInfo(i);
         },
         0,
         {}},
        {"get time",
         [](QvNetSession& s) {
             QvNetTime t;
             return s.TxGetDateTimeRequest(t);
         },
         1,
         {}},
        {"set time",
         [&](QvNetSession& s) { return s.TxSetDateTimeRequest(time); },
         2,
         {0x07, 0xE8, 12, 31, 2, 23, 59, 58}},
        {"code 3", [](QvNetSession& s) { return s.TxCode3Request(); }, 3, {}},
        {"ping", [](QvNetSession& s) { return s.TxPingRequest(); }, 4, {}},
        {"bindings",
         [&](QvNetSession& s) { return s.TxSetBindingsRequest(ids); },
         6,
         {1, 0, 0, 0x44, 0x55}},
        {"protocols",
         [](QvNetSession& s) {
             std::vector<ProtocolPair> p;
             return s.TxProtocolSupportRequest(p);
         },
         7,
         {}},
        {"reboot", [](QvNetSession& s) { return s.TxRebootRequest(); }, 8, {}},
        {"password",
         [&](QvNetSession& s) { return s.TxSetPasswordRequest(0, 1, password); },
         10,
         {0, 1, 5, '0', '1', '2', '3', '4'}},
        {"name",
         [](QvNetSession& s) { return s.TxSetNameRequest("RACK-2"); },
         14,
         {'R', 'A', 'C', 'K', '-', '2', 0}},
        // The device sends the text before the completion.
        {"publish",
         [](QvNetSession& s) { return s.TxPublishRequest(0x0102); },
         15,
         {1, 2},
         0x00000007u},
        {"code 16", [](QvNetSession& s) { return s.TxCode16Request(); }, 16, {}},
        {"lease",
         [](QvNetSession& s) {
             std::uint32_t id = 0;
             std::uint16_t interval = 0x0A0B;
             return s.TxPublishLeaseRequest(id, interval, 3);
         },
         18,
         {0x0A, 0x0B, 3}},
        {"renew",
         [](QvNetSession& s) {
             std::uint16_t interval = 0x0C0D;
             return s.TxRenewPublishLeaseRequest(0x01020304, interval);
         },
         19,
         {1, 2, 3, 4, 0x0C, 0x0D}},
        {"release lease",
         [](QvNetSession& s) { return s.TxReleasePublishLeaseRequest(0x05060708); },
         20,
         {5, 6, 7, 8}},
        {"resource",
         [](QvNetSession& s) {
             std::uint8_t verbosity = 2;
             std::uint32_t interval = 0x11223344;
             return s.TxResourceIdRequest(0xA1A2A3A4, 0xB1B2, verbosity, interval);
         },
         21,
         {0xA1, 0xA2, 0xA3, 0xA4, 0xB1, 0xB2, 2, 0x11, 0x22, 0x33, 0x44}},
        {"release resource",
         [](QvNetSession& s) { return s.TxReleaseResourceIdRequest(0xA1A2A3A4, 0xB1B2); },
         22,
         {0xA1, 0xA2, 0xA3, 0xA4, 0xB1, 0xB2}},
        {"diagnostic",
         [](QvNetSession& s) {
             std::uint8_t buffer[200];
             std::uint32_t length = 0;
             return s.TxPublishDiagnosticRequest(0x0009, 4, buffer, length);
         },
         23,
         {0, 9, 4, 0, 0},
         kStatusBufferUnderflow},
    };
    std::size_t count = 0;
    for (const Case& c : cases) {
        // A new session for each row, so that neither its transaction id nor its state comes from
        // the row before.
        auto session = Session();
        const StatusWord status = c.request(session);
        EXPECT_EQ(status, c.expected) << c.name << ": " << StatusWordToString(status);
        // Each request sends one packet, so the total grows by one for each row and the last
        // packet received belongs to this row.
        ASSERT_TRUE(stack.device.WaitForReceived(++count)) << c.name;
        const SimPacket sent = Last();
        EXPECT_EQ(sent.version, 0x40) << c.name;
        EXPECT_EQ(sent.source, test::kPc) << c.name;
        EXPECT_EQ(sent.destination, kEnclosure) << c.name;
        EXPECT_EQ(sent.domain, 0) << c.name;
        EXPECT_EQ(sent.type, 64) << c.name;
        EXPECT_EQ(sent.kind, 0) << c.name;
        // The session still holds the id of its latest request after the call has returned.
        EXPECT_EQ(sent.transactionId, session.GetTransactionId()) << c.name;
        EXPECT_EQ(sent.requestCode, c.code) << c.name;
        EXPECT_EQ(sent.deviceClass, 0) << c.name;
        EXPECT_EQ(sent.payload, c.payload) << c.name;
    }
    // What the requests set reached the device.
    const sim::SimNode node = Node();
    // Checks the effect as well as the packet. The node keeps the time as the eight bytes it was
    // sent.
    EXPECT_EQ(Bytes(node.time.begin(), node.time.end()),
              (Bytes{0x07, 0xE8, 12, 31, 2, 23, 59, 58}));
    EXPECT_EQ(node.bindings, (std::vector<std::uint32_t>{0x00004455}));
    EXPECT_EQ(node.setName, "RACK-2");
    // Exactly one, so the request was not sent again while its reply was awaited.
    EXPECT_EQ(node.pings, 1);
    EXPECT_EQ(node.reboots, 1);
}

TEST_F(CoreRequestTest, DeviceInformationIsRead) {
    auto session = Session();
    QvNetDeviceInfo info;
    ASSERT_EQ(session.GetDeviceInfo(info), kStatusSuccess);
    EXPECT_EQ(info.category, 1);
    EXPECT_EQ(info.family, 1);
    EXPECT_EQ(info.modelCode, 64);
    EXPECT_EQ(info.productType, 0x00010203u);
    EXPECT_EQ(info.major, 3);
    EXPECT_EQ(info.minor, 1);
    EXPECT_EQ(info.build, 4);
    EXPECT_EQ(info.name, "MAIN-RACK");
    // The bytes 0 and 32 at offset 2 of the device data, read high byte first.
    EXPECT_EQ(info.TailField(2), 32);
    Handler handler;
    EXPECT_EQ(session.TxDeviceInfoRequest(handler), kStatusSuccess);
    auto panel = Session(kPanel);
    EXPECT_EQ(panel.TxDeviceInfoRequest(handler), kStatusSuccess);
    // The same request reaches different handler methods: the enclosure reports category 1 and the
    // panel category 2.
    EXPECT_EQ(handler.calls,
              (std::vector<std::string>{"Torvane 4660 MAIN-RACK", "FrontPanel 8193 DESK"}));
}

TEST_F(CoreRequestTest, ADeviceThatDoesNotAnswerTimesOutWithoutAHandlerCall) {
    // No device has this address, so nothing replies; the 50 ms timeout keeps the test short.
    auto session = Session(0x00000777, milliseconds(50));
    Handler handler;
    EXPECT_EQ(session.TxDeviceInfoRequest(handler), kStatusTidTimeout);
    EXPECT_TRUE(handler.calls.empty());
}

TEST_F(CoreRequestTest, PingAndTime) {
    auto session = Session();
    EXPECT_EQ(session.TxPingRequest(), kStatusSuccess);
    // The ping has returned with success by now, so the node has already counted it.
    EXPECT_EQ(Node().pings, 1);
    QvNetTime time;
    ASSERT_EQ(session.TxGetDateTimeRequest(time), kStatusSuccess);
    EXPECT_EQ(time, (QvNetTime{2024, 6, 15, 6, 12, 30, 45}));
    std::vector<ProtocolPair> pairs;
    ASSERT_EQ(session.TxProtocolSupportRequest(pairs), kStatusSuccess);
    // The answer's leading count is not part of the result, only the pairs.
    EXPECT_EQ(pairs, (std::vector<ProtocolPair>{{0, 64}, {1, 32}}));
}

// The wait for each answer of a query.
constexpr milliseconds kQueryWindow{500};

TEST_F(CoreRequestTest, AQueryCollectsTheAnswersOfEveryDevice) {
    Handler handler;
    // The window runs once the three devices have answered.
    auto session = Session(kBroadcastAddress, kQueryWindow,
                           test::ClockUntil([&] { return handler.calls.size() >= 3; }));
    EXPECT_EQ(session.TxQueryRequest(handler, 2), kStatusSuccess);
    // The devices' answers have no promised order, so the calls are sorted before they are
    // compared.
    std::sort(handler.calls.begin(), handler.calls.end());
    EXPECT_EQ(handler.calls,
              (std::vector<std::string>{"FrontPanel 8193 DESK", "PowerSupply 12289 PSU",
                                        "Torvane 4660 MAIN-RACK"}));
    const SimPacket sent = Last();
    EXPECT_EQ(sent.destination, kBroadcastAddress);
    EXPECT_EQ(sent.requestCode, 0);
    EXPECT_TRUE(sent.payload.empty());
    // That is the 16-byte header and the request code. A request to a single device has one byte
    // more before its payload.
    EXPECT_EQ(sim::Encode(sent).size(), 17u);  // a group request has no device class
}

TEST_F(CoreRequestTest, AQueryWindowIsCountedOnTheSessionsWindowClock) {
    // The devices' three answers are all in the link before the window is
    // read a fourth time.
    std::atomic<bool> sent = false;
    // The responder sends the answers itself and returns none. Returned answers would go out only
    // after it had ended, and the flag would then be set before they were in the link.
    stack.device.SetResponder([&](const SimPacket& request) {
        for (const SimPacket& answer : stack.network.Respond(request)) {
            stack.device.SendTo(stack.LocalPort(), sim::Encode(answer));
        }
        sent = true;
        return std::vector<SimPacket>{};
    });
    // The clock reads the window's start before the listening and after the
    // first wait, and far past its end after the second one: the window
    // closes long before its 50 "seconds" have passed, with two answers
    // taken in it; the third, which the link had already received, is taken
    // as the window closes, not left in the link.
    int reads = 0;
    const auto start = std::chrono::steady_clock::now();
    SessionTiming timing = test::ShortTiming(kQueryWindow);
    // Reads one to three give the start, so no window time passes. The fourth waits for the flag
    // before it jumps a day ahead, which is far beyond 50 seconds; without that wait the window
    // could close before the third answer had been sent.
    timing.windowClock = [&] {
        if (++reads <= 3) return start;
        EXPECT_TRUE(test::WaitUntil([&] { return sent.load(); }));
        return start + std::chrono::hours(24);
    };
    LiveSession<QvNetSession> session(kBroadcastAddress, false, &stack.manager, timing);
    Handler handler;
    EXPECT_EQ(session.TxQueryRequest(handler, 50), kStatusSuccess);
    EXPECT_EQ(handler.calls.size(), 3u);
    // Exactly four: once a read lies past the end, the clock is not consulted again.
    EXPECT_EQ(reads, 4);
}

// A handler that ends the window once it has the answers it waits for.
class StoppingHandler : public Handler {
public:
    explicit StoppingHandler(std::size_t enough) : enough_(enough) {}
    // Tells the session that StopListening may end the window early.
    bool CanStopListening() const override { return true; }
    bool StopListening() const override {
        // Counted to show when and how often the session asks. The method is const in the
        // interface, so the counter has to be mutable.
        ++asked;
        // With enough_ at 0 this holds at the first question, before any answer has arrived.
        return calls.size() >= enough_;
    }
    mutable int asked = 0;

private:
    std::size_t enough_;
};

TEST_F(CoreRequestTest, AHandlerEndsTheQueryWindowWhenItHasWhatItWaitsFor) {
    // A window of three whole seconds (counted from the first answer), which
    // the answers end.
    StoppingHandler handler(1);
    auto session = Session(kBroadcastAddress, kQueryWindow,
                           test::ClockUntil([&] { return !handler.calls.empty(); }));
    EXPECT_EQ(session.TxQueryRequest(handler, 3), kStatusSuccess);
    // At least one, not exactly one: further answers may already have been received when the
    // handler ends the window.
    EXPECT_GE(handler.calls.size(), 1u);
    EXPECT_GE(handler.asked, 1);

    // Stopped from the start: the query goes out, nothing is waited for.
    StoppingHandler stopped(0);
    EXPECT_EQ(session.TxQueryRequest(stopped, 3), kStatusSuccess);
    EXPECT_TRUE(stopped.calls.empty());
    // Asked once, before the first wait; the yes ends the query with no answer taken.
    EXPECT_EQ(stopped.asked, 1);
    EXPECT_EQ(Last().destination, kBroadcastAddress);
}

TEST_F(CoreRequestTest, AcknowledgementsAmongQueryAnswersAreNotTakenForAnswers) {
    stack.device.SetResponder([&](const SimPacket& request) {
        auto answers = stack.network.Respond(request);
        SimPacket ack = sim::AcknowledgeTo(request);
        ack.source = kEnclosure;
        ack.destination = request.destination;  // where the requester listens
        // Placed second, so the acknowledgement arrives between real answers. This needs at least
        // one answer in the list, which the three devices provide for a group request.
        answers.insert(answers.begin() + 1, ack);
        return answers;
    });
    Handler handler;
    auto session = Session(kBroadcastAddress, kQueryWindow,
                           test::ClockUntil([&] { return handler.calls.size() >= 3; }));
    EXPECT_EQ(session.TxQueryRequest(handler, 2), kStatusSuccess);
    // The acknowledgement neither adds a call nor ends the listening before the two answers behind
    // it.
    EXPECT_EQ(handler.calls.size(), 3u);
    EXPECT_EQ(std::count_if(handler.calls.begin(), handler.calls.end(),
                            [](const std::string& c) { return c.starts_with("unexpected"); }),
              0);
}

TEST_F(CoreRequestTest, DestinationKindsAreCheckedBeforeSending) {
    auto group = Session(0x80000001);
    // A ping and a device information read expect one answer from one device, so a group
    // destination is refused.
    EXPECT_EQ(group.TxPingRequest(), kStatusSocketMismatch);
    QvNetDeviceInfo info;
    EXPECT_EQ(group.GetDeviceInfo(info), kStatusSocketMismatch);
    auto node = Session();
    Handler handler;
    // The reverse case: a query needs a group destination. The refusal is reported to the handler
    // as code 0, while the status returned is still success, so a caller that looks only at the
    // status will not notice it.
    EXPECT_EQ(node.TxQueryRequest(handler, 7), kStatusSuccess);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"unexpected 0"}));
    // Neither refusal may leave a packet on the network.
    EXPECT_TRUE(stack.device.Received().empty());
}

TEST_F(CoreRequestTest, ArgumentsThatDoNotFitAreRefusedBeforeSending) {
    auto session = Session();
    // The name field holds 24 bytes including the closing zero, so 24 characters are one too many.
    EXPECT_EQ(session.TxSetNameRequest(std::string(24, 'N')), kStatusBadValue);
    EXPECT_EQ(session.TxSetBindingsRequest({}), kStatusBadValue);
    const Bytes tooLong(69, '7');  // 3 + 69 bytes do not fit behind a request's sub-header
    EXPECT_EQ(session.TxSetPasswordRequest(0, 1, tooLong), kStatusPacketOverflow);
    const std::vector<std::uint32_t> ids(18, 1);
    // A count and 18 ids of four bytes make 73 bytes, over the 71 a request can carry; 17 ids
    // would make 69.
    EXPECT_EQ(session.TxSetBindingsRequest(ids), kStatusPacketOverflow);
    EXPECT_TRUE(stack.device.Received().empty());
    // The longest that fit: a 23-character name, a 68-byte password (an 89-byte packet).
    EXPECT_EQ(session.TxSetNameRequest(std::string(23, 'N')), kStatusSuccess);
    ASSERT_TRUE(stack.device.WaitForReceived(1));
    EXPECT_EQ(Last().payload.size(), 24u);
    EXPECT_EQ(session.TxSetPasswordRequest(0, 1, Bytes(68, '7')), kStatusSuccess);
    ASSERT_TRUE(stack.device.WaitForReceived(2));
    // 18 bytes of header and sub-header, 3 bytes before the password and 68 of password make 89.
    EXPECT_EQ(sim::Encode(Last()).size(), 89u);
    // The node stores the whole payload, so the three leading bytes count too: 3 + 68 = 71.
    EXPECT_EQ(Node().password.size(), 71u);
}

TEST_F(CoreRequestTest, PublishedDataIsGatheredFromItsPieces) {
    auto session = Session();
    std::uint8_t buffer[200];
    std::uint32_t length = 0;
    // Underflow here means that the data ended before the buffer was full. The content is
    // complete, and length tells how much of it is valid.
    EXPECT_EQ(session.TxPublishDataRequest(1, buffer, length), kStatusBufferUnderflow);
    const std::string expected = std::string(100, 'p') + "end";
    // For text the closing zero is included in the length: 103 + 1 = 104.
    ASSERT_EQ(length, expected.size() + 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), expected.size()), expected);
    EXPECT_EQ(buffer[expected.size()], 0);
    // A buffer smaller than the text: cut, the last byte made zero.
    std::uint8_t small[10];
    EXPECT_EQ(session.TxPublishDataRequest(1, small, length), kStatusSuccess);
    // Nine characters and the zero. The length is what was stored, not what the device had, and a
    // full buffer gives success even though the text was cut.
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(small)), "ppppppppp");
    EXPECT_EQ(session.TxPublishRequest(1), 0x00000007u);  // the first piece is not the completion
}

TEST_F(CoreRequestTest, DiagnosticsAreGatheredFromTheirPieces) {
    auto session = Session();
    std::uint8_t buffer[200];
    std::uint32_t length = 0;
    // As with text, a buffer of 200 bytes is not filled by 130, so the complete block comes with
    // the underflow status.
    EXPECT_EQ(session.TxPublishDiagnosticRequest(9, 4, buffer, length), kStatusBufferUnderflow);
    const Bytes expected = Enclosure().diagnostic;
    ASSERT_EQ(length, expected.size());
    EXPECT_EQ(Bytes(buffer, buffer + length), expected);
    // A zero is written behind the data but not counted, since a diagnostic block may hold zeros
    // of its own and only the length marks its end.
    EXPECT_EQ(buffer[length], 0);
    std::uint8_t exact[130];
    EXPECT_EQ(session.TxPublishDiagnosticRequest(0, 4, exact, length), kStatusSuccess);
    // The length still says 130 although the last data byte, a 3, has been replaced by the zero.
    EXPECT_EQ(length, 130u);
    EXPECT_EQ(exact[129], 0);  // the zero takes the last byte when the data fill the buffer
    // Pieces for another item or selector are refused.
    stack.device.SetResponder([&](const SimPacket& r) {
        // A well-formed single piece, 1 of 1, with the selector asked for but item 8 where the
        // request names item 9.
        return std::vector<SimPacket>{sim::AnswerTo(r, 0, 11, {0, 8, 4, 1, 1, 5, 0})};
    });
    EXPECT_EQ(session.TxPublishDiagnosticRequest(9, 4, buffer, length), kStatusUnexpectedValue);
}

TEST_F(CoreRequestTest, LeasesAndResourceIdsEchoWhatWasAsked) {
    auto session = Session();
    std::uint32_t lease = 0;
    std::uint16_t interval = 30;
    // The id is only a result; the interval goes both ways, sent as a wish and replaced by what
    // the device grants.
    EXPECT_EQ(session.TxPublishLeaseRequest(lease, interval, 1), kStatusSuccess);
    EXPECT_EQ(lease, 0x00C0FFEEu);
    EXPECT_EQ(interval, 30);
    interval = 45;
    EXPECT_EQ(session.TxRenewPublishLeaseRequest(0x00C0FFEE, interval), kStatusSuccess);
    EXPECT_EQ(interval, 45);
    std::uint8_t verbosity = 3;
    std::uint32_t every = 1000;
    // Verbosity and interval are passed by reference and written back from the answer, here with
    // the values asked for.
    EXPECT_EQ(session.TxResourceIdRequest(77, 5, verbosity, every), kStatusSuccess);
    EXPECT_EQ(verbosity, 3);
    EXPECT_EQ(every, 1000u);
    // A device that echoes something else, or answers with the least interval.
    stack.device.SetResponder([](const SimPacket& r) {
        if (r.requestCode == 19)
            return std::vector<SimPacket>{sim::AnswerTo(r, 0, 9, {0, 0, 0, 1, 0, 9})};
        if (r.requestCode == 18) return std::vector<SimPacket>{sim::AnswerTo(r, 2, 11, {0, 60})};
        // The full 11 bytes, so the refusal comes from the values and not from the length: zeros
        // do not echo 77 and 5.
        return std::vector<SimPacket>{sim::AnswerTo(r, 0, 10, Bytes(11, 0))};
    });
    EXPECT_EQ(session.TxRenewPublishLeaseRequest(0x00C0FFEE, interval), kStatusUnexpectedValue);
    // The status word holds the answer's class above its 16-bit number: class 2 and number 11 give
    // 0x0002000B.
    EXPECT_EQ(session.TxPublishLeaseRequest(lease, interval, 1), 0x0002000Bu);
    // This refusal still delivers a value: the device's least interval replaces the one asked for,
    // so the caller can try again with it.
    EXPECT_EQ(interval, 60);
    EXPECT_EQ(session.TxResourceIdRequest(77, 5, verbosity, every), kStatusUnexpectedValue);
}

TEST_F(CoreRequestTest, ShortAnswersAreNotReadPastTheirEnd) {
    stack.device.SetResponder([](const SimPacket& r) {
        switch (r.requestCode) {
            case 0:
                // One byte short of the 36 that a device information record needs.
                return std::vector<SimPacket>{sim::AnswerTo(r, 0, 1, Bytes(35, 1))};
            case 1:
                // One byte short of the eight that a time takes.
                return std::vector<SimPacket>{sim::AnswerTo(r, 0, 2, Bytes(7, 1))};
            case 7:
                // Claims 200 pairs but holds one whole pair and half of a second.
                return std::vector<SimPacket>{sim::AnswerTo(r, 0, 5, {200, 0, 64, 1})};
            default:
                // Three bytes, where a lease answer has six: an id of four and an interval of two.
                return std::vector<SimPacket>{sim::AnswerTo(r, 0, 9, {1, 2, 3})};
        }
    });
    auto session = Session();
    QvNetDeviceInfo info;
    EXPECT_EQ(session.GetDeviceInfo(info), kStatusUnexpectedValue);
    QvNetTime time;
    EXPECT_EQ(session.TxGetDateTimeRequest(time), kStatusUnexpectedValue);
    std::vector<ProtocolPair> pairs;
    EXPECT_EQ(session.TxProtocolSupportRequest(pairs), kStatusSuccess);
    // The pairs are limited by the bytes present. The first is kept and the half pair dropped, and
    // unlike the fixed-size answers this still counts as success.
    EXPECT_EQ(pairs, (std::vector<ProtocolPair>{{0, 64}}));  // the count says 200
    std::uint32_t lease = 0;
    std::uint16_t interval = 1;
    EXPECT_EQ(session.TxPublishLeaseRequest(lease, interval, 0), kStatusUnexpectedValue);
}

// Uses no simulated devices: the mediator's loop back acknowledges what is sent but never answers
// with data.
TEST(CoreRequestsOverLoopBack, EveryRequestIsAcknowledged) {
    PlatformCommMediator mediator{test::QuietMediator()};
    // Takes the mediator by reference, and the sessions take a pointer to the manager, so they are
    // declared in this order and destroyed in reverse.
    QvNetSocketManager manager{test::kPc, mediator};
    LiveSession<QvNetSession> session(kEnclosure, false, &manager, test::ShortTiming());
    // Ping and reboot need no data back, so an acknowledgement completes them.
    EXPECT_EQ(session.TxPingRequest(), kStatusSuccess);
    EXPECT_EQ(session.TxRebootRequest(), kStatusSuccess);
    QvNetDeviceInfo info;
    EXPECT_EQ(session.GetDeviceInfo(info), 0x00FFFFFFu);  // an acknowledgement, not the answer
    LiveSession<QvNetSession> group(kBroadcastAddress, false, &manager,
                                    test::ShortTiming(milliseconds(50)));
    Handler handler;
    // A query succeeds when its listening ends, even if no device answered; the acknowledgements
    // that came back are not passed to the handler.
    EXPECT_EQ(group.TxQueryRequest(handler, 1), kStatusSuccess);
    EXPECT_TRUE(handler.calls.empty());
}

}  // namespace
}  // namespace qv
