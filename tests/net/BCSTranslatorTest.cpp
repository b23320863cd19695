/*
 * Tests the translation between numbered switching requests and the switcher's text commands, in
 * both directions. One table of requests drives two tests: the strings written must match, and a
 * parser must accept each of them. A round trip then connects the two translators, so a difference
 * in numbering comes out as a changed request. The remaining tests feed text to
 * BCS2QvNetTranslator, which reads it as replies when an answer interface is set and runs it as
 * commands when a request interface is set. Channels and presets count from 0 in requests and from
 * 1 in the text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/StateFiles.h"

#include "net/BCS2QvNetTranslator.h"
#include "net/BCSParse.h"
#include "net/BCSTestSupport.h"
#include "net/QvNet2BCSTranslator.h"
#include "test_support/TempStateDir.h"

namespace qv {
namespace {

using Strings = std::vector<std::string>;
using Channels = std::vector<std::uint16_t>;

// Requests in, command strings out.
struct RequestCase {
    // Printed with a failed check, because the cases run in one loop and would otherwise look
    // alike.
    const char* name;
    std::function<void(QvNet2BCSTranslator&)> request;
    // The strings expected, in the order they are written. An empty list means that the request
    // must write nothing.
    Strings written;
};

// Built on the first call and shared by the tests that walk it. In the commands that carry a VM,
// the first argument is written unchanged, while channels gain 1: VM 2 and input 3 become cl2i4.
// The second argument, 7 throughout, shows up in no string.
const std::vector<RequestCase>& RequestCases() {
    // A switch pairs inputs and outputs in turn, and the last input takes the outputs left over:
    // 3, 4 to 1, 2, 5, 6 gives 3 to 1 and 4 to 2, 5, 6. With too few outputs nothing is written,
    // not even the pairs that would fit. The volume operations 0 to 5 give va, vr, vs+, vs-, vm
    // and vu. Only va and vr carry the value, and operation 6 writes nothing.
    static const std::vector<RequestCase> cases = {
        {"switch of inputs 3, 4 to outputs 1, 2, 5, 6 on VM 2",
         [](auto& t) { t.OnSwitchRequest(2, 7, Channels{3, 4}, Channels{1, 2, 5, 6}); },
         {"cl2i4o2t", "cl2i5o3,6,7t"}},
        {"switch of one input",
         [](auto& t) { t.OnSwitchRequest(1, 7, Channels{0}, Channels{0, 1}); },
         {"cl1i1o1,2t"}},
        {"switch one to one",
         [](auto& t) { t.OnSwitchRequest(1, 7, Channels{1, 2}, Channels{3, 4}); },
         {"cl1i2o4t", "cl1i3o5t"}},
        // More inputs than outputs: no output for the last inputs.
        {"switch of more inputs than outputs",
         [](auto& t) { t.OnSwitchRequest(1, 7, Channels{1, 2, 3}, Channels{4}); },
         {}},
        {"switch without outputs", [](auto& t) { t.OnSwitchRequest(1, 7, Channels{1}, {}); }, {}},
        {"route", [](auto& t) { t.OnRouteRequest(3, 7, 9, Channels{0}); }, {"cl3i10o1t"}},
        {"output status", [](auto& t) { t.OnOutputStatusRequest(1, 7, 2); }, {"sl1o3t"}},
        {"output list status",
         [](auto& t) { t.OnOutputListStatusRequest(1, 7, Channels{2, 5}); },
         {"sl1o3t", "sl1o6t"}},
        {"all output status",
         [](auto& t) { t.OnAllOutputStatusRequest(1, 7, 3); },
         {"sl1o1t", "sl1o2t", "sl1o3t"}},
        {"input status", [](auto& t) { t.OnInputStatusRequest(1, 7, 4, 0); }, {"sl1i5t"}},
        {"release inputs",
         [](auto& t) { t.OnReleaseInputsRequest(1, 7, Channels{0, 1}); },
         {"dl1i1,2t"}},
        {"release outputs",
         [](auto& t) { t.OnReleaseOutputsRequest(1, 7, Channels{0, 1}); },
         {"dl1o1,2t"}},
        {"clear all routes", [](auto& t) { t.OnClearAllRoutesRequest(4, 7); }, {"dl4*t"}},
        {"route to all", [](auto& t) { t.OnRouteToAllRequest(1, 7, 4); }, {"cl1i5*t"}},
        {"recall local presets",
         [](auto& t) { t.OnRecallLocalPresetsRequest(1, 7, Channels{0, 4}); },
         {"rl1p1,5t"}},
        // Presets count from 1 on the switcher, as the channels do.
        {"recall preset 7", [](auto& t) { t.OnRecallPresetRequest(0x80000002, 7, 7); }, {"r8t"}},
        {"recall preset 0", [](auto& t) { t.OnRecallPresetRequest(0x80000002, 7, 0); }, {"r1t"}},
        {"volume relative -5 on outputs 0, 1",
         [](auto& t) { t.OnSetOutputVolumeRequest(1, 7, 1, -5, Channels{0, 1}); },
         {"cl1o1,2vr-5t"}},
        {"volume absolute",
         [](auto& t) { t.OnSetInputVolumeRequest(1, 7, 0, 12, Channels{2}); },
         {"cl1i3va12t"}},
        {"volume step up", [](auto& t) { t.OnSetInputVolumeRequest(1, 7, 2, 0, Channels{2}); },
         {"cl1i3vs+t"}},
        {"volume step down", [](auto& t) { t.OnSetInputVolumeRequest(1, 7, 3, 0, Channels{2}); },
         {"cl1i3vs-t"}},
        {"mute", [](auto& t) { t.OnSetOutputVolumeRequest(1, 7, 4, 0, Channels{2}); },
         {"cl1o3vmt"}},
        {"unmute", [](auto& t) { t.OnSetOutputVolumeRequest(1, 7, 5, 0, Channels{2}); },
         {"cl1o3vut"}},
        {"unknown volume operation",
         [](auto& t) { t.OnSetOutputVolumeRequest(1, 7, 6, 0, Channels{2}); },
         {}},
        {"input volume", [](auto& t) { t.OnGetInputVolumeRequest(1, 7, 2); }, {"sl1i3vt"}},
        {"output volume", [](auto& t) { t.OnGetOutputVolumeRequest(1, 7, 2); }, {"sl1o3vt"}},
    };
    return cases;
}

// Compares the whole list of strings, so a surplus string or a wrong order fails just as a wrong
// text does.
TEST(QvNet2BCSTranslator, RequestsBecomeCommandStrings) {
    for (const RequestCase& c : RequestCases()) {
        // Both objects are new for each case, so no string carries over. The recorder is declared
        // first and therefore outlives the translator that holds a pointer to it.
        test::RecordingBCS line;
        QvNet2BCSTranslator translator;
        translator.SetFrameSide(&line);
        c.request(translator);
        EXPECT_EQ(line.Written(), c.written) << c.name;
    }
    // Without a text side nothing is written, nothing fails.
    QvNet2BCSTranslator alone;
    // There is nothing to compare here; the call just has to return.
    alone.OnSwitchRequest(1, 7, Channels{1}, Channels{2});
}

// The log line gives the text as sent and the preset as requested, r8t and 7, so that the shift by
// 1 can be followed in the log.
TEST(QvNet2BCSTranslator, ARecalledPresetIsTracedInTheLogNotOnTheTerminal) {
    // Declared first, so it is in place before the translator logs and is destroyed after the
    // objects below.
    const test_support::TempStateDir state;
    test::RecordingBCS line;
    QvNet2BCSTranslator translator;
    translator.SetFrameSide(&line);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    translator.OnRecallPresetRequest(0x80000002, 7, 7);
    // Both captures end before the first check, so that a failure message of this test still
    // reaches the terminal.
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    // Read while the translator is still alive: the line has to be in the file by the time the
    // request returns.
    std::ifstream in(StateFilePath(kLogFileName));
    std::stringstream log;
    log << in.rdbuf();
    // A search rather than a comparison, so other lines in the log do no harm. The newline in the
    // pattern makes sure that nothing follows the number.
    EXPECT_NE(log.str().find("  sending BCS string r8t, actual presetID = 7\n"), std::string::npos)
        << log.str();
    EXPECT_EQ(line.Written(), (Strings{"r8t"}));
}

// Every string the program writes is a valid command of the language: the
// switcher reads what it was sent.
TEST(QvNet2BCSTranslator, EveryCommandWrittenReadsBackAsAValidCommand) {
    // Uses the table of the test above, so a case added there is parsed here as well. Cases that
    // write nothing pass without a parse.
    for (const RequestCase& c : RequestCases()) {
        test::RecordingBCS line;
        QvNet2BCSTranslator translator;
        translator.SetFrameSide(&line);
        c.request(translator);
        for (const std::string& command : line.Written()) {
            // A new record and parser for each string: a command must be complete by itself,
            // without anything left over from the one before.
            BCSCommand record;
            BCSParse parser(record);
            EXPECT_EQ(parser.FeedText(command), BCSResult::Complete) << c.name << ": " << command;
        }
    }
}

// A request, written as a command string and executed by the command path,
// is the same request again: both directions number channels and presets
// alike.
TEST(BCSTranslators, ARequestRoundTripsThroughItsCommandString) {
    struct Case {
        std::function<void(QvNet2BCSTranslator&)> request;
        // The calls as the fake records them, counted from 0 again: input 3 leaves as i4 and has
        // to come back as 3.
        Strings requests;
    };
    // A switch of a single input comes back as Route. SetVolume lists the channels, the operation,
    // 1 for outputs or 0 for inputs, and the value, so [0 1] 1 1 -5 is a relative change by -5 on
    // outputs 0 and 1.
    const Case cases[] = {
        {[](auto& t) { t.OnRecallPresetRequest(0x80000001, 7, 7); }, {"RecallPreset 7"}},
        {[](auto& t) { t.OnSwitchRequest(1, 7, Channels{3}, Channels{0, 9}); }, {"Route 3 [0 9]"}},
        {[](auto& t) { t.OnRecallLocalPresetsRequest(1, 7, Channels{0, 4}); },
         {"RecallLocalPresets [0 4]"}},
        {[](auto& t) { t.OnReleaseOutputsRequest(1, 7, Channels{5}); }, {"ReleaseOutputs [5]"}},
        {[](auto& t) { t.OnClearAllRoutesRequest(1, 7); }, {"ClearAllRoutes"}},
        {[](auto& t) { t.OnRouteToAllRequest(1, 7, 2); }, {"RouteToAll 2"}},
        {[](auto& t) { t.OnSetOutputVolumeRequest(1, 7, 1, -5, Channels{0, 1}); },
         {"SetVolume [0 1] 1 1 -5"}},
        {[](auto& t) { t.OnSetInputVolumeRequest(1, 7, 3, 0, Channels{4}); },
         {"SetVolume [4] 3 0 0"}},
        {[](auto& t) { t.OnOutputStatusRequest(1, 7, 2); }, {"OutputStatus 2"}},
        {[](auto& t) { t.OnGetInputVolumeRequest(1, 7, 2); }, {"GetVolume 2 0"}},
    };
    for (const Case& c : cases) {
        test::FakeRequests requests;
        BCS2QvNetTranslator executor;
        executor.SetRequestInterface(&requests);
        QvNet2BCSTranslator translator;
        // The executor takes the switcher's place as text side, so the strings of the first
        // translator have run as requests on the fake by the time the request returns.
        translator.SetFrameSide(&executor);
        c.request(translator);
        EXPECT_EQ(requests.calls, c.requests) << (c.requests.empty() ? "" : c.requests[0]);
    }
}

TEST(BCS2QvNetTranslator, SwitcherRepliesBecomeAnswers) {
    struct Case {
        // May hold several replies, or one reply broken by line ends.
        std::string text;
        Strings calls;
    };
    // In a status answer 65535 marks an output without an input. SL1O3,4T( 2 6 9 ) asks for
    // outputs 2 and 3, takes 2 and 6 as inputs 1 and 5, and drops the surplus 9. Errors come as
    // ZoAnswer: 2 2 0 after an X, 2 4 0 for text that is incomplete or out of place.
    const Case cases[] = {
        {"CL2I4O2T", {"InputStatusEvent 3 [1]"}},
        {"CL1I2O3,4T\r\n", {"InputStatusEvent 1 [2 3]"}},
        {"SL1O3T( 2 )", {"OutputStatusAnswer [1] [2]"}},
        {"SL1O3T\r\n( 2 )\r\n", {"OutputStatusAnswer [1] [2]"}},
        {"SL1O3T( )", {"OutputStatusAnswer [65535] [2]"}},
        // Fewer values than outputs asked for: no input for the rest.
        {"SL1O3,4,5T( 2 )", {"OutputStatusAnswer [1 65535 65535] [2 3 4]"}},
        {"SL1O3,4T( 2 6 9 )", {"OutputStatusAnswer [1 5] [2 3]"}},
        {"SL1I2T( 1 3 5 )", {"InputStatusAnswer 1 [0 2 4]"}},
        {"SL1I2T( )", {"InputStatusAnswer 1 []"}},
        {"SL1I2VT( 12 )", {"GainStatusAnswer 0 1 12"}},
        {"SL1O2VT( 7 )", {"GainStatusAnswer 1 1 7"}},
        // A volume status without a value is no answer.
        {"SL1O2VT( )", {"ZoAnswer 2 4 0"}},
        {"DL1I1,2T", {"OutputStatusEvent [0 1]"}},
        {"DL1O3T", {"AllInputStatusEvent [2]"}},
        {"R5T", {"ZoAcknowledge"}},
        {"RL1P2T", {"ZoAcknowledge"}},
        {"DL1*T", {"ClearAllRoutesEvent"}},
        {"CL1O1VMT", {"GainStatusEvent 1 0 4"}},
        {"CL1I1VA3T", {"GainStatusEvent 0 0 0"}},
        {"CL1I3*T", {"ChangeToAllEvent 2"}},
        {"X", {"ZoAnswer 2 2 0"}},
        {"CL1I2T", {"ZoAnswer 2 4 0"}},
        {")", {"ZoAnswer 2 4 0"}},
        // A list nobody asked for is one error, however long.
        {"( 2 3 4 )", {"ZoAnswer 2 4 0"}},
        // One reply, one answer: a blank after it repeats nothing.
        {"CL1I2O3T   ", {"InputStatusEvent 1 [2]"}},
        // Line ends between replies are no cancels.
        {"CL1I2O3T\r\nCL1I3O4T\r\n", {"InputStatusEvent 1 [2]", "InputStatusEvent 2 [3]"}},
        // The status is answered once; a later list is out of place.
        {"SL1O3T( 2 )( 3 )", {"OutputStatusAnswer [1] [2]", "ZoAnswer 2 4 0"}},
        // A cancel inside a list ends it.
        {"SL1O3T( 2 X", {"ZoAnswer 2 2 0"}},
        {"SL1O3TX( 2 )", {"ZoAnswer 2 2 0", "ZoAnswer 2 4 0"}},
    };
    for (const Case& c : cases) {
        // New for each case, so a list left open by one text cannot swallow the start of the next.
        test::RecordingAnswers answers;
        BCS2QvNetTranslator translator;
        // False is no failure here: the answers arrive all the same.
        EXPECT_FALSE(translator.SetAnswerInterface(&answers));
        // True says that the text was taken, not that it was valid. The cases that end in a
        // ZoAnswer error return it too.
        EXPECT_TRUE(translator.ReceiveBCS(c.text)) << c.text;
        EXPECT_EQ(answers.Calls(), c.calls) << c.text;
    }
    // With no one to answer to, even a valid reply returns false.
    BCS2QvNetTranslator alone;
    EXPECT_FALSE(alone.ReceiveBCS("CL1I2O3T"));
}

// The reply repeats the command up to its end. A T stays when the request succeeds and becomes X
// when it is refused, and a ? marks the place where the text stops making sense.
TEST(BCS2QvNetTranslator, CommandTextRunsAsRequests) {
    struct Case {
        std::string text;
        std::string reply;
        Strings calls;
        // What the fake returns for the request; cases that leave it out run with success.
        StatusWord status = kStatusSuccess;
    };
    // CL1I2T breaks off at the T, since a switch needs outputs, so the reply is CL1I2? and no
    // request is made. A refused status has no list: SL1I2T gives just SL1I2X.
    const Case cases[] = {
        {"CL1I2O3T", "CL1I2O3T", {"Route 1 [2]"}},
        {"CL1I2O3T", "CL1I2O3X", {"Route 1 [2]"}, 0xFF028002},
        {"CL1I2,3O4,5T", "CL1I2,3O4,5T", {"Switch [1 2] [3 4]"}},
        {"SL1O3T", "SL1O3T( 2 )", {"OutputStatus 2"}},
        {"SL1I2T", "SL1I2T( 1 5 )", {"InputStatus 1 256"}},
        {"SL1I2T", "SL1I2X", {"InputStatus 1 256"}, 0xFF028002},
        {"SL1I2VT", "SL1I2VT( -3 )", {"GetVolume 1 0"}},
        {"R5T", "R5T", {"RecallPreset 4"}},
        {"RL1P2,3T", "RL1P2,3T", {"RecallLocalPresets [1 2]"}},
        {"DL1*T", "DL1*T", {"ClearAllRoutes"}},
        {"DL1I1,2T", "DL1I1,2T", {"ReleaseInputs [0 1]"}},
        {"DL1O1T", "DL1O1T", {"ReleaseOutputs [0]"}},
        {"CL1O1,2VR-5T", "CL1O1,2VR-5T", {"SetVolume [0 1] 1 1 -5"}},
        {"CL1I3*T", "CL1I3*T", {"RouteToAll 2"}},
        {"CL1I2T", "CL1I2?", {}},
        {"CL1X", "CL1X", {}},
        // A command without a request of its own.
        {"QL1I1O1T", "QL1I1O1X", {}},
    };
    for (const Case& c : cases) {
        test::FakeRequests requests;
        requests.status = c.status;
        // The fake's results for the status cases, counted from 0: input 1 appears as ( 2 ),
        // outputs 0 and 4 as ( 1 5 ).
        requests.input = 1;
        requests.outputs = {0, 4};
        // Held as the unsigned number 65533. The reply must show -3, so the sign has to survive
        // the way into the text.
        requests.value = static_cast<std::uint16_t>(-3);
        BCS2QvNetTranslator translator;
        EXPECT_FALSE(translator.SetRequestInterface(&requests));
        std::string reply;
        // Refused and malformed commands return true as well; their outcome is found in the reply.
        EXPECT_TRUE(translator.SendBCS(c.text, reply, 100)) << c.text;
        EXPECT_EQ(reply, c.reply) << c.text;
        EXPECT_EQ(requests.calls, c.calls) << c.text;
    }
}

TEST(BCS2QvNetTranslator, CommandPathLimits) {
    test::FakeRequests requests;
    requests.input = 0xFFFF;
    BCS2QvNetTranslator translator;
    std::string reply;
    // Without a request interface every character answers "X".
    EXPECT_FALSE(translator.SendBCS("CL1I2O3T", reply, 100));
    // The call returns false and still fills in the reply.
    EXPECT_FALSE(translator.SendBCSChar('C', reply, 10));
    EXPECT_EQ(reply, "X");
    translator.SetRequestInterface(&requests);
    // The first call on a translator returns false and this one true, so the result tells whether
    // an interface was already set, not whether the call worked.
    EXPECT_TRUE(translator.SetRequestInterface(&requests));
    // An output without input.
    EXPECT_TRUE(translator.SendBCS("SL1O3T", reply, 100));
    // The value 0xFFFF set above means no input, which leaves nothing between the two blanks of
    // the list.
    EXPECT_EQ(reply, "SL1O3T(  )");
    // The reply must fit the room with its terminator.
    reply = "unchanged";
    // The reply has 8 characters, so 8 places are one too few and 9 are just enough.
    EXPECT_FALSE(translator.SendBCS("CL1I2O3T", reply, 8));
    // A reply that does not fit is not cut short; the caller's string keeps its old text.
    EXPECT_EQ(reply, "unchanged");
    EXPECT_TRUE(translator.SendBCS("CL1I2O3T", reply, 9));
    // Empty text is refused even though there is room, and no room at all is refused for a single
    // character too.
    EXPECT_FALSE(translator.SendBCS("", reply, 9));
    EXPECT_FALSE(translator.SendBCS("C", reply, 0));
    EXPECT_FALSE(translator.SendBCSChar('C', reply, 0));
}

}  // namespace
}  // namespace qv
