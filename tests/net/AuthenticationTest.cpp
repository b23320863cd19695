/*
 * Exercises the plain-text login over a real TCP link to a simulated server that plays back a
 * scripted list of replies. The client sends a negotiation request, then the user name, then the
 * password, and moves on only when the previous reply allows it. RunLogin drives one such exchange
 * and returns the verdict, the code, the text and the messages that reached the server, which the
 * tables compare with expected values. Tests that need the frame afterwards, or a second thread,
 * build the server and frame themselves. A script entry of std::nullopt stands for a step the
 * server leaves unanswered.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CancelRequest.h"
#include "net/NetTestSupport.h"
#include "net/PlainTextAuthenticator.h"
#include "net/QvNullFrame.h"
#include "net/sim/SimLoginServer.h"

namespace qv {
namespace {

using sim::LoginError;
using sim::LoginMessage;
using test::Bytes;

// The wait of the cases that end in silence: the replies before the silent step must still come
// within it on a loaded machine, or the case ends one step early with another code.
constexpr std::chrono::milliseconds kShortWait = std::chrono::milliseconds(400) * test::kSlowdown;
// Used where a reply, not the clock, decides the result. It is only an upper bound, so a passing
// case does not take this long.
constexpr std::chrono::milliseconds kLongWait{5000};

const Bytes kNegotiationRequest = {0x00, 0x01, 0x00, 0x03, 0x00, 0x00};
// The payload is a list of four-byte entries, and 01 01 00 00 is the one the client accepts as
// plain text. The table also places it second, behind 02 01 00 00, to show that the whole list is
// searched.
const Bytes kOfferPlainText = LoginMessage(0, 6, {0x01, 0x01, 0x00, 0x00});
// The two acceptances differ only in the command, 1 for the name and 2 for the password. Swapping
// them must fail the login with 0xFD0F0006, so they are not interchangeable in a script.
const Bytes kUserAccepted = LoginMessage(1, 1);
const Bytes kPasswordAccepted = LoginMessage(1, 2);

CommunicationSettings TcpTo(std::uint16_t port) {
    CommunicationSettings s(CommLinkType_TCP, port);
    s.SetIPAddress("127.0.0.1");
    return s;
}

// Builds the expected bytes by hand, independently of the authenticator. Credential(4, "alice")
// gives 01 01 00 04 00 05 followed by the five letters. The length is written to a single byte, so
// the text must stay within 255 characters.
Bytes Credential(std::uint8_t command, const std::string& text) {
    Bytes m{0x01, 0x01, 0x00, command, 0x00, static_cast<std::uint8_t>(text.size())};
    for (const char c : text) m.push_back(static_cast<std::uint8_t>(c));
    return m;
}

// What one login left behind. The marker that RunLogin adds is already removed from sent, so the
// list compares directly with the expected messages.
struct Outcome {
    bool accepted = false;
    std::uint32_t code = 0;
    std::string text;
    std::vector<Bytes> sent;
};

// Plays one script against a fresh server and frame, so no state passes from one case to the next.
// expectedMessages counts the login's own messages, without the marker.
Outcome RunLogin(const sim::LoginScript& script, const AuthenticationSettings& settings,
                 std::chrono::milliseconds wait, std::size_t expectedMessages) {
    sim::SimLoginServer server(script);
    QvNullFrame frame(TcpTo(server.Port()));
    Outcome o;
    {
        // The inner scope destroys the authenticator before the marker is written, so the marker
        // goes out over a frame the login has finished with. The results are copied into the
        // outcome while the authenticator still exists.
        PlainTextAuthenticator authenticator(&frame, settings, wait);
        o.accepted = authenticator.Authenticate();
        o.code = authenticator.GetResultCode();
        o.text = authenticator.GetErrorText();
    }
    // A marker behind the login shows that nothing else was sent.
    const Bytes marker = LoginMessage(9, 9);
    frame.Write(marker.data(), static_cast<std::uint32_t>(marker.size()), kFrameWriteTimeoutMs);
    // TCP keeps the order of bytes, so anything the login sent is received ahead of the marker. A
    // full login waits for 3 + 1 messages. One message too many would either push the marker off
    // the end of the list or remain in sent as an extra entry.
    EXPECT_TRUE(server.WaitForReceived(expectedMessages + 1));
    o.sent = server.Received();
    EXPECT_EQ(o.sent.back(), marker);
    o.sent.pop_back();
    return o;
}

const AuthenticationSettings kAlice(AuthenticationType_PlainText, "alice", "s3cret!");
const Bytes kAliceName = Credential(4, "alice");
const Bytes kAlicePassword = Credential(5, "s3cret!");

TEST(PlainTextAuthenticator, RepliesOfTheServer) {
    // The size of sent doubles as the message count given to RunLogin, so a row has to list
    // exactly what the client sends before it stops.
    struct Case {
        const char* name;
        sim::LoginScript script;
        std::chrono::milliseconds wait;
        bool accepted;
        std::uint32_t code;
        std::string text;
        std::vector<Bytes> sent;
    };
    // Each shorter list is a prefix of the full exchange and shows how far the login came. A
    // refused user name must end with toName, which proves that the password was not sent after
    // the refusal.
    const std::vector<Bytes> all = {kNegotiationRequest, kAliceName, kAlicePassword};
    const std::vector<Bytes> toName = {kNegotiationRequest, kAliceName};
    const std::vector<Bytes> negotiation = {kNegotiationRequest};
    // An error reply passes its own code and text through, while local failures have fixed texts.
    // Both silences after negotiation give 0xFD0F0005, so only the text tells which step stalled.
    // Negotiation command 4 counts as unexpected (0xFD0F0006), but 7 as unknown (0xFD0F0009). In
    // the row with the entry beyond the list, the length field says 2 while four bytes follow, so
    // the plain-text entry must not be counted and the result is 0xFD0F0007. An error reply with
    // only two payload bytes is too short for a code and is treated as unexpected.
    const Case cases[] = {
        {"accepted",
         {kOfferPlainText, kUserAccepted, kPasswordAccepted},
         kLongWait,
         true,
         0xFD0FFFFF,
         "AUTH_ERRCODE_SUCCESS",
         all},
        {"no login needed",
         {LoginMessage(0, 2)},
         kLongWait,
         true,
         0xFD0FFFFF,
         "AUTH_ERRCODE_SUCCESS",
         negotiation},
        {"plain text among other protocols",
         {LoginMessage(0, 6, {0x02, 0x01, 0, 0, 0x01, 0x01, 0, 0}), kUserAccepted,
          kPasswordAccepted},
         kLongWait,
         true,
         0xFD0FFFFF,
         "AUTH_ERRCODE_SUCCESS",
         all},
        {"user name refused with a text",
         {kOfferPlainText, LoginError(1, 0xFD0F0000, "Unknown user")},
         kLongWait,
         false,
         0xFD0F0000,
         "Unknown user",
         toName},
        {"password refused with a text",
         {kOfferPlainText, kUserAccepted, LoginError(1, 0xFD0F0001, "Wrong password")},
         kLongWait,
         false,
         0xFD0F0001,
         "Wrong password",
         all},
        {"negotiation refused",
         {LoginError(0, 0xFD0F0004, "Go away")},
         kLongWait,
         false,
         0xFD0F0004,
         "Go away",
         negotiation},
        {"silence at negotiation",
         {std::nullopt},
         kShortWait,
         false,
         0xFD0F0003,
         "Negotiation transaction timed out.",
         negotiation},
        {"silence at the user name",
         {kOfferPlainText, std::nullopt},
         kShortWait,
         false,
         0xFD0F0005,
         "Authentication of username with server timed out.",
         toName},
        {"silence at the password",
         {kOfferPlainText, kUserAccepted, std::nullopt},
         kShortWait,
         false,
         0xFD0F0005,
         "Authentication of password with server timed out.",
         all},
        {"negotiation reply of the wrong protocol",
         {LoginMessage(1, 2)},
         kLongWait,
         false,
         0xFD0F0006,
         "Unexpected response from server during negotiation.",
         negotiation},
        {"negotiation reply with a wrong second byte",
         {Bytes{0, 2, 0, 2, 0, 0}},
         kLongWait,
         false,
         0xFD0F0006,
         "Unexpected response from server during negotiation.",
         negotiation},
        {"user name reply of the wrong protocol",
         {kOfferPlainText, LoginMessage(0, 1)},
         kLongWait,
         false,
         0xFD0F0006,
         "Unexpected protocol specified by server during username authentication.",
         toName},
        {"password reply of the wrong protocol",
         {kOfferPlainText, kUserAccepted, LoginMessage(0, 2)},
         kLongWait,
         false,
         0xFD0F0006,
         "Unexpected protocol specified by server during password authentication.",
         all},
        {"user name answered as a password",
         {kOfferPlainText, kPasswordAccepted},
         kLongWait,
         false,
         0xFD0F0006,
         "Unexpected response from server during username authentication.",
         toName},
        {"password answered as a user name",
         {kOfferPlainText, kUserAccepted, kUserAccepted},
         kLongWait,
         false,
         0xFD0F0006,
         "Unexpected response from server during password authentication.",
         all},
        {"unexpected negotiation command",
         {LoginMessage(0, 4)},
         kLongWait,
         false,
         0xFD0F0006,
         "Unexpected response from server during negotiation.",
         negotiation},
        {"negotiation command above 6",
         {LoginMessage(0, 7)},
         kLongWait,
         false,
         0xFD0F0009,
         "Unknown error occured while attempting to negotiate authentication with server.",
         negotiation},
        {"no plain-text protocol",
         {LoginMessage(0, 6, {0x02, 0x01, 0, 0})},
         kLongWait,
         false,
         0xFD0F0007,
         "Server does not support any recognized authentication protocols.",
         negotiation},
        {"plain-text entry beyond the declared list",
         {Bytes{0, 1, 0, 6, 0, 2, 0x01, 0x01, 0, 0}},
         kLongWait,
         false,
         0xFD0F0007,
         "Server does not support any recognized authentication protocols.",
         negotiation},
        {"error reply without a code",
         {kOfferPlainText, LoginMessage(1, 0, {0xFD, 0x0F})},
         kLongWait,
         false,
         0xFD0F0006,
         "Unexpected response from server during username authentication.",
         toName},
    };
    for (const Case& c : cases) {
        // For a toName row the size is 2, so RunLogin waits for three messages, the last being the
        // marker.
        const Outcome o = RunLogin(c.script, kAlice, c.wait, c.sent.size());
        EXPECT_EQ(o.accepted, c.accepted) << c.name;
        EXPECT_EQ(o.code, c.code) << c.name;
        EXPECT_EQ(o.text, c.text) << c.name;
        EXPECT_EQ(o.sent, c.sent) << c.name;
    }
}

// Both scripts are empty because neither setting needs a reply. The type None is accepted even
// though a name and password are set, while default-constructed settings are refused. With an
// expected count of 0, RunLogin waits for the marker alone.
TEST(PlainTextAuthenticator, NoAuthenticationSendsNothing) {
    const Outcome none =
        RunLogin({}, AuthenticationSettings(AuthenticationType_None, "a", "b"), kShortWait, 0);
    EXPECT_TRUE(none.accepted);
    EXPECT_EQ(none.text, "AUTH_ERRCODE_SUCCESS");
    const Outcome invalid = RunLogin({}, AuthenticationSettings(), kShortWait, 0);
    EXPECT_FALSE(invalid.accepted);
}

// The refusal comes at the password step, so each case sends all three messages. Only the text is
// altered on the way; the code must arrive unchanged.
TEST(PlainTextAuthenticator, ServerTextIsMadeSafeToShow) {
    const AuthenticationSettings settings(AuthenticationType_PlainText, "bob", "hunter2");
    struct Case {
        const char* name;
        std::string serverText;
        std::string shown;
    };
    // Only the escape byte of a terminal sequence goes, so "[31m" stays as harmless characters.
    // The explicit length 14 keeps the zero byte inside the string, where a plain literal would
    // end at "Refused". Masks are four asterisks whatever the length of the credential, so "bob"
    // and "hunter2" look alike. Stripping has to come before masking: "hun\x01ter2" matches the
    // password only once the control byte is gone. Of 5000 characters, 4096 remain.
    const Case cases[] = {
        {"control characters are stripped", "Bad\r\n\x1b[31m login\x07", "Bad[31m login"},
        {"the text ends at a zero byte", std::string("Refused\0hidden", 14), "Refused"},
        {"credentials are masked", "user bob: password 'hunter2' is wrong",
         "user ****: password '****' is wrong"},
        {"masked across stripped characters", "hun\x01ter2", "****"},
        {"the text is bounded", std::string(5000, 'x'), std::string(4096, 'x')},
    };
    for (const Case& c : cases) {
        const Outcome o =
            RunLogin({kOfferPlainText, kUserAccepted, LoginError(1, 0xFD0F0001, c.serverText)},
                     settings, kLongWait, 3);
        EXPECT_EQ(o.code, 0xFD0F0001u) << c.name;
        EXPECT_EQ(o.text, c.shown) << c.name;
    }
}

// The name has 26 characters and must go out cut to 24, while a password of exactly 24 goes out
// whole. Together they pin the limit from both sides.
TEST(PlainTextAuthenticator, TwentyFourCharacterCredentials) {
    const std::string name(24, 'n'), password(24, 'p');
    const Outcome o = RunLogin(
        {kOfferPlainText, kUserAccepted, kPasswordAccepted},
        AuthenticationSettings(AuthenticationType_PlainText, name + "xx", password), kLongWait, 3);
    EXPECT_TRUE(o.accepted);
    // Index 0 holds the negotiation request, so the name is at 1 and the password at 2.
    EXPECT_EQ(o.sent[1], Credential(4, name));
    EXPECT_EQ(o.sent[2], Credential(5, password));
}

TEST(PlainTextAuthenticator, PacketsFlowOnceTheLoginIsDone) {
    sim::SimLoginServer server({kOfferPlainText, kUserAccepted, kPasswordAccepted});
    QvNullFrame frame(TcpTo(server.Port()));
    {
        PlainTextAuthenticator authenticator(&frame, kAlice, kLongWait);
        ASSERT_TRUE(authenticator.Authenticate());
    }
    // The destroyed authenticator must have left the frame's upper slot empty, which frees it for
    // the collector below.
    EXPECT_EQ(frame.GetUpper(), nullptr);
    test::PacketCollector upper;
    frame.SetUpper(&upper);
    // An answer to the program's transaction 0xFFDFFA07: header, status
    // sub-header, one byte of payload.
    const Bytes answer = {0x40, 0,    0,    0,    1, 0, 0xFF, 0xDF, 0xFA, 1, 33,
                          2,    0xFF, 0xDF, 0xFA, 7, 0, 0,    0,    1,    9};
    server.SendRaw(answer);
    // Stops the test here when nothing arrives, since the next line reads the first packet.
    ASSERT_TRUE(upper.WaitFor(1));
    EXPECT_EQ(upper.Packets()[0], answer);
    // The collector is declared after the frame and so is destroyed first. Detaching it keeps the
    // frame from holding a pointer to an object that is gone.
    frame.DetachUpper();
}

TEST(PlainTextAuthenticator, NullFrameIsRefused) {
    try {
        PlainTextAuthenticator authenticator(nullptr, kAlice);
        // FAIL returns from the test instead of throwing, so the handler below cannot swallow it.
        FAIL() << "constructed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "Null PktHandlerChain pointer passed to CTOR of PlainTextAuthenticator!");
    }
}

TEST(PlainTextAuthenticator, ResultCodeNames) {
    // The listed codes run from 0xFD0F0000 to 0xFD0F0009, with success apart at 0xFD0FFFFF.
    // 0xFD0F000A, the first value past the run, and 0 check that other values get the fallback
    // text.
    const std::pair<std::uint32_t, const char*> names[] = {
        {0xFD0F0000, "AUTH_ERRCODE_INVALID_USERNAME"},
        {0xFD0F0001, "AUTH_ERRCODE_INVALID_PASSWORD"},
        {0xFD0F0002, "AUTH_ERRCODE_INVALID_SETTINGS"},
        {0xFD0F0003, "AUTH_ERRCODE_NEGOTIATION_TIMEOUT"},
        {0xFD0F0004, "AUTH_ERRCODE_NEGOTIATION_REJECTED"},
        {0xFD0F0005, "AUTH_ERRCODE_AUTHENTICATION_TIMEOUT"},
        {0xFD0F0006, "AUTH_ERRCODE_UNEXPECTED_PACKET_CONTENTS"},
        {0xFD0F0007, "AUTH_ERRCODE_UNSUPPORTED_PROTOCOL"},
        {0xFD0F0008, "AUTH_ERRCODE_UNRECOGNIZED_PROTOCOL"},
        {0xFD0F0009, "AUTH_ERRCODE_UNKNOWN_ERROR"},
        {0xFD0FFFFF, "AUTH_ERRCODE_SUCCESS"},
        {0xFD0F000A, "Unrecognized Authentication Return Code"},
        {0, "Unrecognized Authentication Return Code"},
    };
    for (const auto& [code, name] : names) {
        // Compares the characters, not the pointers. A failure prints the code in decimal, so
        // 0xFD0F0000 shows as 4245618688.
        EXPECT_STREQ(PlainTextAuthenticator::AuthErrorCodeName(code), name) << code;
    }
}

// A server that never answers the login, with the program's own wait of
// thirty seconds: a cancel of the operation that opens the link ends the wait
// at once, as a silence would.
TEST(PlainTextAuthenticator, ACancelEndsTheWaitForASilentServerAtOnce) {
    sim::SimLoginServer server({std::nullopt});
    QvNullFrame frame(TcpTo(server.Port()));
    CancelRequest request;
    // Starts as true so that the final check passes only if the thread really stored a refusal.
    bool accepted = true;
    std::chrono::steady_clock::time_point endedAt;
    std::thread opening([&] {
        // The binding is made on the thread that runs Authenticate, since that is the wait the
        // request has to end. It is declared first and so outlives the authenticator.
        const CancelRequest::ThreadBinding binding(request);
        PlainTextAuthenticator authenticator(&frame, kAlice, kAuthenticationReplyTimeout);
        accepted = authenticator.Authenticate();
        endedAt = std::chrono::steady_clock::now();
    });
    // Once the negotiation request has arrived, the login is under way and has no reply to come,
    // so the cancel meets a login that would otherwise sit out its full wait.
    ASSERT_TRUE(server.WaitForReceived(1));
    const auto setAt = std::chrono::steady_clock::now();
    request.Set();
    // The join also makes accepted and endedAt, written by the other thread, safe to read here.
    opening.join();
    EXPECT_FALSE(accepted);
    // Two seconds leave room for a slow machine yet stay far below the thirty-second wait, so an
    // ordinary timeout cannot pass for a cancel.
    EXPECT_LT(endedAt - setAt, std::chrono::milliseconds(2000));
}

}  // namespace
}  // namespace qv
