/*
 * Checks how QvNetQuery turns a call into a request and a device's answer into results or errors,
 * with a scripted link in place of a real device. A test loads answers or failing status words
 * into link.script, calls a method on scope, then compares the return value, the filled arguments,
 * the request log and the collected errors. A queued status is used up by one request; with none
 * queued, the request gets its scripted answer. A table covers the common failure shape first, and
 * later tests cover decoding, index shifts, buffer limits and calls that depart from that shape.
 * Script, log and errors carry over between calls within a test, so a test clears what it must not
 * see again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DeviceLinkScript.h"
#include "devices/requests/QvNetQuery.h"
#include "devices/requests/QvNetRequestWarning.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "foundation/TypedErrors.h"
#include "model/DeviceErrors.h"
#include "net/QvNetQueryHandler.h"
#include "net/SessionStatus.h"

namespace qv {
namespace {

constexpr std::uint32_t kRequestsDevice = 0x012345;
// Must stay the text form of kRequestsDevice, leading zero included, because the expected messages
// are built from it and compared in full.
const std::string kRequestsAt = "0x012345";

std::string RequestsMessage(const QvException& e) { return test::MessageOf(e); }

std::string RequestsSt(StatusWord s) { return StatusWordToString(s); }

// Fixture that gives a test a fresh query object on a scripted link. The protected helpers cover
// the three things the tests touch most: queueing a failure, reading the request log and fetching
// a lone error.
class QueryRequestsTest : public ::testing::Test, public test::ScriptedLinkTest {
protected:
    // The order matters: the settings must be in place before QvNetQuery is built. The log and
    // destinations are emptied last, so that whatever building the object left there cannot upset
    // tests that compare the whole log or the whole destination list.
    QueryRequestsTest() {
        UseSettings(test::UdpTo("10.0.0.2", 5000));
        scope = std::make_unique<QvNetQuery>();
        link.script.log.clear();
        link.script.destinations.clear();
    }
    // Queues a status for the next request only. A second request after one Fail gets its normal
    // answer, which the reboot test relies on; call it again for another failure.
    void Fail(StatusWord status) { link.script.statuses.push_back(status); }
    const std::vector<std::string>& Log() const { return link.script.log; }
    // The size check does not stop the test, and front() needs an element, so call this only where
    // an error must have been recorded. The reference points into the accumulator's error, so
    // fetch it again after errors.Clear().
    const QvException& OnlyError() const {
        EXPECT_EQ(errors.Errors().size(), 1u);
        return *errors.Errors().front();
    }

    // Held by pointer so that it can be built in the constructor body, after UseSettings; a plain
    // member would be constructed before that body runs.
    std::unique_ptr<QvNetQuery> scope;
    // Collects across all calls of one test. A test that expects a single error from several calls
    // in turn has to clear it in between, or OnlyError sees more than one.
    ExceptionAccumulator errors;
};

// --- The common shape, one row per operation ---------------------------------------

struct FailureCase {
    // Besides labelling the trace, the name decides the expected failed-read count: "Ping" and
    // "QueryNode" are compared by spelling, so renaming those rows changes what is checked.
    const char* name;
    // Runs one operation on the given query object and accumulator and passes on its result. The
    // output arguments are captured by reference from the test body, so a case must not outlive
    // that test.
    std::function<bool(QvNetQuery&, ExceptionAccumulator&)> call;
    std::string request;  // the request's log line
    std::string message;  // status text appended by the test
    std::int32_t errorClass;
    std::int32_t rating;
};

// Runs the rows of the table through the same steps: one timeout must give a false result, exactly
// one error with the expected text, class and rating, and the expected request as the last log
// line. The same call is then repeated with a device error to check how failed reads are counted.
TEST_F(QueryRequestsTest, FailuresNameTheOperationTheDeviceAndTheStatus) {
    const StatusWord status = kStatusTidTimeout;
    // From here to the handler are output arguments shared by the rows. Their contents are not
    // checked in this test, so it does not matter that one row may leave values for the next.
    std::vector<std::uint16_t> words;
    std::string text;
    QvNetSerialPortSettings serial;
    std::uint8_t byte = 0;
    std::uint16_t word = 0;
    std::uint32_t dword = 0;
    QvNetTime time;
    DeviceInfoAnswer info;
    QvNetReplication replication;
    VMDefinition definition;
    std::vector<QvNetPresetPair> pairs;
    ConnectorSignalType type{};
    ApplicationDetails details;
    std::array<std::uint32_t, 3> topology{};
    QvNetQueryHandler handler;
    const auto e9 = ErrorClass_UnknownQvError;
    const auto e6 = ErrorClass_EnclosureError;
    const auto err = ErrorRating_Error;
    const auto warn = ErrorRating_Warning;
    // The legacy key maps, and a kind no panel has.
    const auto kLevel = LegacyKeyKind::Level, kInput = LegacyKeyKind::Input;
    // The cast value still goes out as it is, as "KeyMapping 7 9". With no name for the kind, the
    // expected message has no leading part and starts at " from device at".
    const auto kOutput = LegacyKeyKind::Output, kOther = static_cast<LegacyKeyKind>(7);
    // The request strings pin down which numbers are shifted on the way out. Matrices, channels
    // and local presets are counted from 1 by the caller and sent less one: preset 5 in VM 3 goes
    // out as "PresetDefinition 3 4". VMs, boards, serial ports, keys and signals go out as given,
    // so signal 5 in VM 3 is "Namespace 128 3 5". The messages name the caller's number, except
    // for the matrix flags.
    const std::vector<FailureCase> cases{
        {"Ping",
         [&](auto& q, auto& e) { return q.Ping(e, kRequestsDevice, std::chrono::milliseconds(3000)); },
         "Ping", "Device at " + kRequestsAt + " is not responding: ", e9, err},
        {"QueryNode", [&](auto& q, auto& e) { return q.QueryNode(e, kRequestsDevice, handler); },
         "DeviceInfoRequest", "Failed to receive device information from address " + kRequestsAt + ": ", e9,
         err},
        {"GetDeviceInfo", [&](auto& q, auto& e) { return q.GetDeviceInfo(e, kRequestsDevice, info); },
         "GetDeviceInfo", "Failed to acquire Device Info for device at " + kRequestsAt + ": ", e9, err},
        {"GetDateTime", [&](auto& q, auto& e) { return q.GetDateTime(e, kRequestsDevice, time); },
         "GetDateTime", "Failed to acquire Date/Time from device at " + kRequestsAt + ": ", e9, err},
        {"GetIOBoardInfo", [&](auto& q, auto& e) { return q.GetIOBoardInfo(e, kRequestsDevice, 4, words); },
         "BoardInfo 0 4", "Failed to acquire I/O Board Information from device at " + kRequestsAt + ": ",
         e9, err},
        {"GetCenterBoardInfo",
         [&](auto& q, auto& e) { return q.GetCenterBoardInfo(e, kRequestsDevice, 5, words); },
         "BoardInfo 2 5", "Failed to acquire Center Board Information from device at " + kRequestsAt + ": ",
         e9, err},
        {"GetCPUBoardInfo",
         [&](auto& q, auto& e) { return q.GetCPUBoardInfo(e, kRequestsDevice, 6, words); }, "BoardInfo 1 6",
         "Failed to acquire CPU Board Information from device at " + kRequestsAt + ": ", e9, err},
        {"GetSerialPortSettings",
         [&](auto& q, auto& e) { return q.GetSerialPortSettings(e, kRequestsDevice, 3, serial); },
         "SerialPort 3",
         "Failed to acquire Settings for SerialPort #3, from device at " + kRequestsAt + ": ", e9, err},
        {"GetASPIConversionFactor",
         [&](auto& q, auto& e) { return q.GetASPIConversionFactor(e, kRequestsDevice, byte); }, "Aspi",
         "Failed to acquire ASPI Conversion Factor from device at " + kRequestsAt + ": ", e6, warn},
        {"GetReplicationLevel",
         [&](auto& q, auto& e) { return q.GetReplicationLevel(e, kRequestsDevice, replication); },
         "Replication", "Failed to acquire Replication Level from device at " + kRequestsAt + ": ", e9,
         err},
        // The matrix as sent (n - 1) and no address.
        {"GetPhysicalMatrixFlags",
         [&](auto& q, auto& e) { return q.GetPhysicalMatrixFlags(e, kRequestsDevice, 1, dword); },
         "MatrixFlags 0", "Failed to acquire physical matrix flags for matrix  0: ", e6, warn},
        {"GetKeyMapping level",
         [&](auto& q, auto& e) { return q.GetKeyMapping(e, kRequestsDevice, kLevel, 9, word); },
         "KeyMapping 0 9", "Failed to acquire LevelKey Mapping from device at " + kRequestsAt + ": ", e9,
         err},
        {"GetKeyMapping input",
         [&](auto& q, auto& e) { return q.GetKeyMapping(e, kRequestsDevice, kInput, 9, word); },
         "KeyMapping 1 9", "Failed to acquire InputKey Mapping from device at " + kRequestsAt + ": ", e9,
         err},
        {"GetKeyMapping output",
         [&](auto& q, auto& e) { return q.GetKeyMapping(e, kRequestsDevice, kOutput, 9, word); },
         "KeyMapping 2 9", "Failed to acquire OutputKey Mapping from device at " + kRequestsAt + ": ", e9,
         err},
        {"GetKeyMapping other",
         [&](auto& q, auto& e) { return q.GetKeyMapping(e, kRequestsDevice, kOther, 9, word); },
         "KeyMapping 7 9", " from device at " + kRequestsAt + ": ", e9, err},
        {"GetVMDefinition",
         [&](auto& q, auto& e) { return q.GetVMDefinition(e, kRequestsDevice, 12, definition); },
         "VMInfo 12", "Failed to acquire VM #12 definition from device at " + kRequestsAt + ": ", e9, err},
        {"GetChannelDefinition source",
         [&](auto& q, auto& e) {
             // Source channel 1 of VM 3 with two connectors becomes "ChannelDefinition 0 3 0 2": 0
             // for source, VM 3, channel 1 - 1 = 0, then the count 2. The destination row sends 1
             // first, and its channel 7 goes out as 6.
             return q.GetChannelDefinition(e, kRequestsDevice, false, 3, 1, 2, words);
         },
         "ChannelDefinition 0 3 0 2",
         "Failed to acquire Definition of SourceChannel #1, in VM #3, from device at " + kRequestsAt + ": ",
         e9, err},
        {"GetChannelDefinition destination",
         [&](auto& q, auto& e) { return q.GetChannelDefinition(e, kRequestsDevice, true, 3, 7, 2, words); },
         "ChannelDefinition 1 3 6 2",
         "Failed to acquire Definition of DestinationChannel #7, in VM #3, from device at " + kRequestsAt +
             ": ",
         e9, err},
        {"GetChannelName source",
         [&](auto& q, auto& e) { return q.GetChannelName(e, kRequestsDevice, false, 3, 2, text, 32); },
         "Namespace 0 3 1",
         "Failed to acquire Name of SourceChannel #2, in VM #3, from device at " + kRequestsAt + ": ", e9,
         err},
        {"GetChannelName destination",
         [&](auto& q, auto& e) { return q.GetChannelName(e, kRequestsDevice, true, 3, 2, text, 32); },
         "Namespace 1 3 1",
         "Failed to acquire Name of DestinationChannel #2, in VM #3, from device at " + kRequestsAt + ": ",
         e9, err},
        {"GetAvailableLocalPresets",
         [&](auto& q, auto& e) { return q.GetAvailableLocalPresets(e, 0x80000003, 8, words); },
         "AvailablePresets 0",
         "Failed to acquire Available Local Presets for VirtualMatrix 0x80000003: ", e9, err},
        {"GetLocalPresetDefinition",
         [&](auto& q, auto& e) { return q.GetLocalPresetDefinition(e, kRequestsDevice, 3, 5, 8, pairs); },
         "PresetDefinition 3 4",
         "Failed to acquire Definition of LocalPreset #5, in VM #3, from device at " + kRequestsAt + ": ",
         e9, err},
        {"GetLocalPresetName",
         [&](auto& q, auto& e) { return q.GetLocalPresetName(e, kRequestsDevice, 3, 5, text, 32); },
         "Namespace 2 3 4",
         "Failed to acquire Name of LocalPreset #5, in VM #3, from device at " + kRequestsAt + ": ", e9,
         err},
        {"GetSignalName",
         [&](auto& q, auto& e) { return q.GetSignalName(e, kRequestsDevice, 3, 5, text, 32); },
         "Namespace 128 3 5",
         "Failed to acquire Signal Name from VM #3, from device at " + kRequestsAt + ": ", e6, warn},
        {"GetSignalType",
         [&](auto& q, auto& e) { return q.GetSignalType(e, kRequestsDevice, 3, 5, type, 64); },
         "Namespace 131 3 5",
         "Failed to acquire Signal Description from VM #3, from device at " + kRequestsAt + ": ", e6, warn},
        {"GetApplicationDetails",
         [&](auto& q, auto& e) { return q.GetApplicationDetails(e, kRequestsDevice, details); },
         "Namespace 135 0 0",
         "Failed to acquire QvTessaly Config Details in Namespace from device at " + kRequestsAt + ": ", e6,
         warn},
        {"GetTopologyInNamespace",
         [&](auto& q, auto& e) { return q.GetTopologyInNamespace(e, kRequestsDevice, topology); },
         "Namespace 134 0 0",
         "Failed to acquire Topology in Namespace from device at " + kRequestsAt + ": ", e6, warn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new accumulator for each row keeps the size check at exactly one error; the fixture's
        // errors would add up over the rows.
        ExceptionAccumulator local;
        // Emptied so that the last line read below belongs to this row and not to the one before.
        link.script.log.clear();
        Fail(status);
        EXPECT_FALSE(c.call(*scope, local));
        ASSERT_EQ(local.Errors().size(), 1u);
        // The expected text is the row's message followed by the status in words, so the rows
        // themselves must end where the status begins.
        test::ExpectRequestError(*local.Errors()[0], c.message + RequestsSt(status), c.errorClass,
                                 c.rating);
        // Stops the test on an empty log, since back() on an empty vector is undefined.
        ASSERT_FALSE(link.script.log.empty());
        // Only the last line is compared because an operation may log more before its request, as
        // Ping does with its timeout. For operations that read several texts it also shows that
        // the first failure ended the reading: GetApplicationDetails gets no further than
        // "Namespace 135 0 0".
        EXPECT_EQ(link.script.log.back(), c.request);
        // A read that got no answer is a failed read, which a discovery
        // counts; a ping or a node's direct query (the walk asks it again)
        // reads nothing a device holds.
        const std::string_view name = c.name;
        EXPECT_EQ(CountFailedReads(local), name == "Ping" || name == "QueryNode" ? 0u : 1u);
        // A device's own error answer is its word, not a failed read.
        ExceptionAccumulator answered;
        // The log and the return value of this second call are not looked at; only the failed-read
        // count of the separate accumulator matters.
        Fail(MakeStatusWord(1, StatusClass_Error, 2));
        (void)c.call(*scope, answered);
        // Drops any status the call left in the queue, so that the next row starts with its own
        // timeout at the front.
        link.script.statuses.clear();
        EXPECT_EQ(CountFailedReads(answered), 0u);
    }
    // Every request had a session of its own, dropped before it returned.
    EXPECT_EQ(link.script.alive, 1);  // the scope's own
}

// --- Answers --------------------------------------------------------------------------

TEST_F(QueryRequestsTest, PingSetsTheCallersTimeout) {
    // The 3000 ms must reach the session before the request does, hence "timeout 3000" ahead of
    // "Ping" in the log. One destination shows that a single session was addressed to the device.
    EXPECT_TRUE(scope->Ping(errors, kRequestsDevice, std::chrono::milliseconds(3000)));
    EXPECT_EQ(Log(), (std::vector<std::string>{"timeout 3000", "Ping"}));
    EXPECT_EQ(link.script.destinations, (std::vector<std::uint32_t>{kRequestsDevice}));
}

// Reboot turns the usual meaning round: a timeout is the good outcome and gives true with no
// error, while a reply of any status used here gives false.
TEST_F(QueryRequestsTest, RebootSucceedsOnlyWhenTheDeviceStaysSilent) {
    Fail(kStatusTidTimeout);
    EXPECT_TRUE(scope->Reboot(errors, kRequestsDevice));
    // Reboot sets its own short timeout, 10, before sending. Comparing the whole log also shows
    // that nothing else is sent, such as a retry.
    EXPECT_EQ(Log(), (std::vector<std::string>{"timeout 10", "Reboot"}));
    EXPECT_TRUE(errors.IsEmpty());
    // An answer, even success, is unexpected.
    EXPECT_FALSE(scope->Reboot(errors, kRequestsDevice));
    // The first call used up the queued timeout, so the second request was answered with success.
    // That is why an error message ends in the text for kStatusSuccess.
    EXPECT_EQ(RequestsMessage(OnlyError()),
              "Unexpected response while Rebooting device at " + kRequestsAt + ": " + RequestsSt(kStatusSuccess));
    EXPECT_EQ(OnlyError().GetErrorClass(), ErrorClass_UnknownQvError);
}

TEST_F(QueryRequestsTest, BroadcastQueryListensSevenSecondsOnTheBroadcastAddress) {
    // Counts the callbacks, so the test can tell one delivered answer from none or from a repeated
    // one.
    struct Handler : QvNetQueryHandler {
        int torvanes = 0;
        void HandleTorvane(std::uint32_t, const QvNetDeviceInfo&) override { ++torvanes; }
    } handler;
    // The scripted answer must be one that the query passes to HandleTorvane; a record sent to
    // another callback would leave the count at 0.
    link.script.info = QvNetDeviceInfo{1, 1, '@', 7, 0, 1, 2, 3, "T", {}};
    EXPECT_TRUE(scope->BroadcastQuery(errors, handler));
    EXPECT_EQ(Log(), (std::vector<std::string>{"timeout 1000", "Query 7"}));
    // The caller gives no address: BroadcastQuery picks this destination itself, along with the
    // timeout of 1000 and the 7 in the log.
    EXPECT_EQ(link.script.destinations, (std::vector<std::uint32_t>{0x80FFFFFF}));
    EXPECT_EQ(handler.torvanes, 1);
}

// An exception thrown by the caller's handler must not escape BroadcastQuery. It ends in a false
// result and one error with a fixed text, and the text of the original exception does not appear
// in it.
TEST_F(QueryRequestsTest, AnExceptionOutOfTheQueryBecomesOneError) {
    struct Throwing : QvNetQueryHandler {
        void HandleTorvane(std::uint32_t, const QvNetDeviceInfo&) override {
            throw std::runtime_error("handler broke");
        }
    } handler;
    // An answer has to be scripted, because the handler throws only when it is called with one.
    link.script.info = QvNetDeviceInfo{1, 1, '@', 7, 0, 1, 2, 3, "T", {}};
    EXPECT_FALSE(scope->BroadcastQuery(errors, handler));
    EXPECT_EQ(RequestsMessage(OnlyError()), "Anomalous error in the query process.");
}

TEST_F(QueryRequestsTest, DeviceInfoFieldsAndTheNameCutToItsCapacity) {
    link.script.info = QvNetDeviceInfo{2, 1, 'H', 13, 0, 4, 5, 6, "KeyPanel-North", {}};
    DeviceInfoAnswer info;
    // Here the capacity counts characters alone: 3 gives "Key", three letters. The namespace texts
    // differ, where a capacity of 7 gives six characters, so the two limits must not be merged.
    ASSERT_TRUE(scope->GetDeviceInfo(errors, kRequestsDevice, info, 3));
    EXPECT_EQ(info.deviceClass, 2);
    EXPECT_EQ(info.answerFormat, 1);
    EXPECT_EQ(info.typeLetter, 'H');
    EXPECT_EQ(info.productType, 13u);
    // The version is made of the scripted 4, 5 and 6; the 0 in front of them is not part of it.
    EXPECT_EQ(info.version, (std::array<std::uint8_t, 3>{4, 5, 6}));
    EXPECT_EQ(info.name, "Key");
    // A capacity above the text's length changes nothing. Reusing the same info also shows that
    // the shortened name is replaced and not extended.
    ASSERT_TRUE(scope->GetDeviceInfo(errors, kRequestsDevice, info, 200));
    EXPECT_EQ(info.name, "KeyPanel-North");
}

// GetVMList departs from the common shape: it reports failure by throwing a QvError and leaves the
// accumulator alone, so a caller has to catch as well as test the result.
TEST_F(QueryRequestsTest, VMListAnswersAndThrowsWithoutAdding) {
    // Nodes and tags are parallel lists. Entry i of one belongs to entry i of the other, giving VM
    // 1 the state 0x10 and VM 7 the state 0x20.
    link.script.heartbeatNodes = {1, 7};
    link.script.heartbeatTags = {0x10, 0x20};
    std::vector<std::uint16_t> vms;
    std::vector<std::uint8_t> states;
    ASSERT_TRUE(scope->GetVMList(errors, kRequestsDevice, 2, vms, states));  // exactly the room
    EXPECT_EQ(vms, (std::vector<std::uint16_t>{1, 7}));
    EXPECT_EQ(states, (std::vector<std::uint8_t>{0x10, 0x20}));

    // Queues one status, makes the call and returns the message of what was thrown. If nothing is
    // thrown it returns a text that matches no expectation, so a missing exception shows up as a
    // failed comparison.
    const auto thrown = [&](StatusWord status) {
        Fail(status);
        try {
            scope->GetVMList(errors, kRequestsDevice, 4, vms, states);
        } catch (const QvError& e) {
            EXPECT_EQ(e.GetErrorClass(), ErrorClass_UnknownQvError);
            EXPECT_EQ(e.GetRating(), ErrorRating_Error);
            return RequestsMessage(e);
        }
        return std::string("nothing thrown");
    };
    // Three statuses lead to three texts: a timeout and 0x00020005 name the address and the
    // status, while a packet overflow gives a fixed sentence with neither.
    EXPECT_EQ(thrown(kStatusTidTimeout), "Failed to receive requested heartbeat from address " +
                                             kRequestsAt + ": " + RequestsSt(kStatusTidTimeout));
    EXPECT_EQ(thrown(0x00020005u),
              "Heartbeat request not supported from address " + kRequestsAt + ": " + RequestsSt(0x00020005u));
    EXPECT_EQ(thrown(kStatusPacketOverflow), "unexpected response to TxHearbeatRequest");
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(QueryRequestsTest, BoardPortAndEnclosureValues) {
    link.script.board = {0x0102, 0x0304};
    std::vector<std::uint16_t> words;
    ASSERT_TRUE(scope->GetIOBoardInfo(errors, kRequestsDevice, 3, words));
    EXPECT_EQ(words, link.script.board);
    link.script.serial = QvNetSerialPortSettings{2, 1, 0, 3, 12, kRequestsDevice};
    QvNetSerialPortSettings serial;
    ASSERT_TRUE(scope->GetSerialPortSettings(errors, kRequestsDevice, 2, serial));
    EXPECT_EQ(serial, link.script.serial);
    link.script.matrixFlags = 0xA5;
    std::uint32_t flags = 0;
    // Matrix 4 is sent as 3, the same shift by one as in the failure table, where matrix 1 went
    // out as 0.
    ASSERT_TRUE(scope->GetPhysicalMatrixFlags(errors, kRequestsDevice, 4, flags));
    EXPECT_EQ(flags, 0xA5u);
    EXPECT_EQ(Log().back(), "MatrixFlags 3");
    link.script.keyValue = 17;
    std::uint16_t value = 0;
    // The key is not shifted, unlike the matrix above: 40 stays 40, and the 1 before it is the
    // Input kind.
    ASSERT_TRUE(scope->GetKeyMapping(errors, kRequestsDevice, LegacyKeyKind::Input, 40, value));
    EXPECT_EQ(value, 17);
    EXPECT_EQ(Log().back(), "KeyMapping 1 40");  // the key as given
    EXPECT_TRUE(errors.IsEmpty());
}

// Two device errors make GetVMDefinition return false without recording anything. A timeout is
// different and does record an error, as the failure table shows, so a caller cannot take an empty
// accumulator for success.
TEST_F(QueryRequestsTest, VMDefinitionSilences) {
    link.script.vmInfo = QvNetVMInfo{4, 5, 6, 2, 0x10, 3, 0x123, "Main"};
    VMDefinition definition;
    ASSERT_TRUE(scope->GetVMDefinition(errors, kRequestsDevice, 9, definition));
    // Flags are the fifth scripted value, 0x10, and the master is the seventh, 0x123. The values
    // are distinct, so a mix-up of neighbouring fields would show.
    EXPECT_EQ(definition.flags, 0x10);
    EXPECT_EQ(definition.master, 0x123u);
    EXPECT_EQ(definition.name, "Main");
    Fail(0x01020005u);  // bad packet: the device knows no such VM
    EXPECT_FALSE(scope->GetVMDefinition(errors, kRequestsDevice, 9, definition));
    Fail(0x01020002u);  // request failed
    EXPECT_FALSE(scope->GetVMDefinition(errors, kRequestsDevice, 9, definition));
    EXPECT_TRUE(errors.IsEmpty());
}

// The caller states how many connectors the channel has, and the answer must supply that many.
TEST_F(QueryRequestsTest, ChannelDefinitionExpectsItsCount) {
    link.script.channel = {10, 11};
    std::vector<std::uint16_t> connectors;
    ASSERT_TRUE(scope->GetChannelDefinition(errors, kRequestsDevice, false, 1, 4, 2, connectors));
    EXPECT_EQ(connectors, (std::vector<std::uint16_t>{10, 11}));
    // Asking for 3 while the script holds 2 fails with a buffer underflow instead of returning a
    // short list as if it were complete. The message names channel 4 as the caller counts it.
    EXPECT_FALSE(scope->GetChannelDefinition(errors, kRequestsDevice, false, 1, 4, 3, connectors));
    EXPECT_EQ(RequestsMessage(OnlyError()),
              "Failed to acquire Definition of SourceChannel #4, in VM #1, from device at " + kRequestsAt +
                  ": " + RequestsSt(kStatusBufferUnderflow));
}

TEST_F(QueryRequestsTest, NamespaceTextsFitTheCallersBuffer) {
    // The key is table, first index, second index, in the order the log prints them. Source
    // channel 2 of VM 3 is therefore {0, 3, 1}, with the channel less one.
    link.script.names[{0, 3, 1}] = "Camera 2 long name";
    std::string name;
    ASSERT_TRUE(scope->GetChannelName(errors, kRequestsDevice, false, 3, 2, name, 7));
    EXPECT_EQ(name, "Camera");  // capacity - 1 characters
    ASSERT_TRUE(scope->GetChannelName(errors, kRequestsDevice, false, 3, 2, name, 64));
    EXPECT_EQ(name, "Camera 2 long name");
    // Signals are not shifted, so signal 0 of VM 2 is looked up as {131, 2, 0}.
    link.script.names[{131, 2, 0}] = "ConnectorSignalType_Video";
    ConnectorSignalType type{};
    ASSERT_TRUE(scope->GetSignalType(errors, kRequestsDevice, 2, 0, type, 64));
    EXPECT_EQ(type, TextToConnectorSignalType("ConnectorSignalType_Video"));
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(QueryRequestsTest, ASignalTypeTextThatNamesNoTypeReadsAsUnspecified) {
    // Every text here names no type: the answer is Unspecified, one warning
    // names the text, the signal, the VM and the device; nothing is thrown.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"ConnectorSignalType_Vidoe", "ConnectorSignalType_Vidoe"},
        {"Video", "Video"},
        {"", ""},
        {std::string("Bad\x01Type"), "Bad\\x01Type"},
    };
    // In the last pair the text holds a real control character, while the expected message spells
    // it out as a visible escape, so the raw byte never reaches the message.
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(shown);
        // Needed on each pass, because OnlyError expects exactly one error and the previous text
        // left its own warning behind.
        errors.Clear();
        link.script.names[{131, 5, 7}] = text;
        // Starts from a real type, so the check for Unspecified passes only if the call wrote the
        // value.
        ConnectorSignalType type = ConnectorSignalType_Video;
        // EXPECT_NO_THROW is a statement and yields no value, so the result is carried out through
        // this variable. It starts as false, so only the call can make it true.
        bool answer = false;
        EXPECT_NO_THROW(answer = scope->GetSignalType(errors, kRequestsDevice, 5, 7, type, 64));
        // An unknown type still counts as a completed read: the result is true and the accumulator
        // holds a warning. Callers that look only at the result will see Unspecified.
        EXPECT_TRUE(answer);
        EXPECT_EQ(type, ConnectorSignalType_Unspecified);
        EXPECT_EQ(RequestsMessage(OnlyError()), "Unknown Signal Type \"" + shown +
                                            "\" of Signal #7, in VM #5, from device at " + kRequestsAt +
                                            "; the signal is read as Unspecified");
        EXPECT_EQ(OnlyError().GetRating(), ErrorRating_Warning);
    }
}

TEST_F(QueryRequestsTest, PresetsAndPartitions) {
    link.script.presets = {0, 4, 9};
    std::vector<std::uint16_t> presets;
    ASSERT_TRUE(scope->GetAvailableLocalPresets(errors, 0x80000002, 8, presets));
    EXPECT_EQ(presets, link.script.presets);
    // This request goes to the address the caller passes, here that of a virtual matrix, without
    // any change.
    EXPECT_EQ(link.script.destinations.back(), 0x80000002u);
    // The 0xFFFF in the second pair has to come back as it is; the pair is neither dropped nor
    // translated.
    link.script.pairs = {{1, 2}, {3, 0xFFFF}};
    std::vector<QvNetPresetPair> pairs;
    ASSERT_TRUE(scope->GetLocalPresetDefinition(errors, kRequestsDevice, 2, 1, 16, pairs));
    EXPECT_EQ(pairs, link.script.pairs);
    EXPECT_EQ(Log().back(), "PresetDefinition 2 0");

    link.script.partition = QvNetPartitionRead{4, 10, 19, 0};
    link.script.partitionBytes = {1, 2, 3};
    VMPartitionRecord record;
    // The log line "Partition 7 0 2 1" repeats the arguments in order without any shift, and the
    // final 1 is the true flag.
    ASSERT_TRUE(scope->GetVMPartition(errors, kRequestsDevice, 7, 0, 2, true, 64, record));
    EXPECT_EQ(Log().back(), "Partition 7 0 2 1");
    EXPECT_EQ(record.kind, 4);
    EXPECT_EQ(record.start, 10);
    EXPECT_EQ(record.end, 19);
    EXPECT_EQ(record.members, (std::vector<std::uint8_t>{1, 2, 3}));
    // GetVMPartition has no row in the failure table, so its timeout is checked here: false, and
    // an error of type QvNetworkError.
    Fail(kStatusTidTimeout);
    EXPECT_FALSE(scope->GetVMPartition(errors, kRequestsDevice, 7, 0, 3, true, 64, record));
    EXPECT_TRUE(dynamic_cast<const QvNetworkError*>(&OnlyError()) != nullptr);
}

// Covers the operations that succeed without sending a request. The link is closed, cannot be
// rebuilt, and has ten timeouts waiting, so one that did try to send would fail.
TEST_F(QueryRequestsTest, TheNoSendOperationsNeedNoLink) {
    link.CloseLink();  // the link went down and cannot come back
    link.buildFails = true;
    link.script.statuses.assign(10, kStatusTidTimeout);
    // Set to "old" again before each call, to tell a method that empties the text from one that
    // leaves it alone.
    std::string text = "old";
    EXPECT_TRUE(scope->GetChannelLabel(errors, kRequestsDevice, true, 1, 1, text, 16));
    EXPECT_EQ(text, "");
    text = "old";
    EXPECT_TRUE(scope->GetLocalPresetLabel(errors, kRequestsDevice, 1, 1, text, 16));
    EXPECT_EQ(text, "");
    text = "old";
    EXPECT_TRUE(scope->GetSignalDescription(errors, kRequestsDevice, 1, 1, text, 16));
    EXPECT_EQ(text, "");
    text = "old";
    EXPECT_TRUE(scope->GetVMName(errors, kRequestsDevice, 1, text, 16));
    EXPECT_EQ(text, "");
    text = "old";
    EXPECT_TRUE(scope->GetDescription(errors, kRequestsDevice, text, 16));
    EXPECT_EQ(text, "");
    text = "old";
    // GetName differs from the five calls above: it leaves the caller's text as it was. It also
    // adds the one destination seen below, yet still sends no request.
    EXPECT_TRUE(scope->GetName(errors, kRequestsDevice, text));
    EXPECT_EQ(text, "old");
    EXPECT_EQ(link.script.destinations, (std::vector<std::uint32_t>{kRequestsDevice}));  // GetName's
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(errors.IsEmpty());
}

// --- Bindings ----------------------------------------------------------------------------

TEST_F(QueryRequestsTest, MonitorDestinationByKindAndItsDefaultsOnFailure) {
    // The scripted 5, 6, 2 come back as VM 5, channel 6 + 1 = 7 and index 2, since the device
    // counts channels from 0 and the caller from 1.
    link.script.monitor = QvNetMonitorDestination{5, 6, 2};
    std::uint16_t vm = 0;
    std::uint16_t channel = 0;
    std::uint8_t index = 0;
    // The kind argument and the request's number run opposite ways: 0 sends "Monitor1" and the 1
    // used below sends "Monitor0".
    ASSERT_TRUE(scope->GetMonitorDestination(errors, kRequestsDevice, vm, channel, index, 0, 3));
    EXPECT_EQ(Log().back(), "Monitor1 3");
    EXPECT_EQ(vm, 5);
    EXPECT_EQ(channel, 7);  // plus one
    EXPECT_EQ(index, 2);
    ASSERT_TRUE(scope->GetMonitorDestination(errors, kRequestsDevice, vm, channel, index, 1, 3));
    EXPECT_EQ(Log().back(), "Monitor0 3");
    Fail(kStatusTidTimeout);
    // On failure the arguments are overwritten and do not keep the earlier 5 and 7: the VM becomes
    // 0xFFFF and the channel 0. A caller must not expect its old values to survive.
    EXPECT_FALSE(scope->GetMonitorDestination(errors, kRequestsDevice, vm, channel, index, 0, 3));
    EXPECT_EQ(vm, 0xFFFF);
    EXPECT_EQ(channel, 0);
    const auto* network = dynamic_cast<const QvNetworkError*>(&OnlyError());
    // Fatal on purpose, because the next line dereferences the pointer.
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->GetStatus(), kStatusTidTimeout);
}

TEST_F(QueryRequestsTest, BoundNodesHaveRoomForSeventeen) {
    link.script.bindings = {0x10, 0x20, 0x30};
    std::vector<std::uint32_t> ids;
    ASSERT_TRUE(scope->GetBindings(errors, kRequestsDevice, ids, 1));
    // The 1 is the caller's argument; the room for 17 ids comes from GetBindings itself, as no
    // size is passed in.
    EXPECT_EQ(Log().back(), "Bindings 1 room 17");
    EXPECT_EQ(ids, link.script.bindings);
}

TEST_F(QueryRequestsTest, VMBindingFailureNamesTheNode) {
    Fail(kStatusTidTimeout);
    std::uint16_t vm = 0;
    std::uint8_t value = 0;
    EXPECT_FALSE(scope->GetVMBinding(errors, kRequestsDevice, vm, value, 0));
    const std::string text = RequestsMessage(OnlyError());
    // Only the opening part is searched for, so whatever follows the address may change without
    // breaking this test.
    EXPECT_NE(text.find("Unable to discover VM binding for node at address: " + kRequestsAt),
              std::string::npos);
}

// Checks which fields of a KeyMapping each record kind writes and which it leaves as they were.
TEST_F(QueryRequestsTest, ButtonBindingDecodesEachKind) {
    struct Case {
        std::vector<std::uint8_t> record;
        KeyMapping expected;
    };
    // The fields start with different values, so one that a record should not touch can be
    // recognised afterwards.
    const KeyMapping start{ZoCoreKeyClass_Macro, 11, 12, 13, 0x7700};
    // Byte 0 is the kind, and two-byte numbers come high byte first. In {1, 1, 0x01, 0x02, 0x00,
    // 0x09, 0x44} the second byte picks destination over source, 0x0102 is taken as it is, 0x0009
    // becomes 9 + 1 = 10, and 0x44 replaces the low byte of 0x7700, giving 0x7744. Kind 2 stores 8
    // unchanged and 4 + 1 = 5; kind 3 stores 0x3F + 1 = 64. Kind 0 changes only the class.
    const std::vector<Case> cases{
        {{0}, {ZoCoreKeyClass_Noop, 11, 12, 13, 0x7700}},
        {{1, 1, 0x01, 0x02, 0x00, 0x09, 0x44},
         {ZoCoreKeyClass_Destination, 0x0102, 10, 13, 0x7744}},
        {{1, 0, 0x00, 0x03, 0x00, 0x00, 0x01}, {ZoCoreKeyClass_Source, 3, 1, 13, 0x7701}},
        {{2, 0x00, 0x04, 0x00, 0x08}, {ZoCoreKeyClass_LocalPreset, 8, 12, 5, 0x7700}},
        {{3, 0x00, 0x3F}, {ZoCoreKeyClass_GlobalPreset, 11, 12, 64, 0x7700}},
    };
    for (const auto& c : cases) {
        link.script.elementRecord = c.record;
        // Each case begins from a fresh copy; otherwise fields written by the previous record
        // would pass for untouched ones.
        KeyMapping binding = start;
        ASSERT_TRUE(scope->GetButtonBinding(errors, kRequestsDevice, 4, binding));
        EXPECT_EQ(binding, c.expected) << "kind " << int(c.record[0]);
        EXPECT_EQ(Log().back(), "ElementBinding 3 4");
    }
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(QueryRequestsTest, ButtonBindingFailures) {
    KeyMapping binding;
    Fail(kStatusTidTimeout);
    EXPECT_FALSE(scope->GetButtonBinding(errors, kRequestsDevice, 0, binding));
    // The call uses button 0 and the message says button 1: the argument counts from 0, the text
    // from 1.
    EXPECT_NE(RequestsMessage(OnlyError()).find("Unable to discover button 1"), std::string::npos);
    errors.Clear();
    // A kind the decoder does not know gives a ControllerError for an invalid key assignment, not
    // a network error.
    link.script.elementRecord = {9};
    EXPECT_FALSE(scope->GetButtonBinding(errors, kRequestsDevice, 0, binding));
    EXPECT_TRUE(errors.Contains<ControllerError>());
    EXPECT_EQ(ErrorTypeOf(OnlyError()), ControllerError::ErrorType_InvalidKeyAssignment);
    errors.Clear();
    // Kind 1 takes seven bytes in the decoding test above, and this record has three. It is
    // reported as a QvNetworkError even though the device did answer.
    link.script.elementRecord = {1, 0, 0};  // too short for its kind
    EXPECT_FALSE(scope->GetButtonBinding(errors, kRequestsDevice, 0, binding));
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_NE(dynamic_cast<const QvNetworkError*>(&OnlyError()), nullptr);
    EXPECT_EQ(CountFailedReads(errors), 1u);  // a record the program cannot read
}

// A key never bound (a factory-fresh panel's) answers an empty record: no
// binding, and no failure.
TEST_F(QueryRequestsTest, AnEmptyButtonRecordIsNoBinding) {
    // An empty record has no kind byte to read, so it must be handled before decoding. The result
    // equals that of kind 0: the class becomes Noop and the other fields stay.
    link.script.elementRecord = {};
    KeyMapping binding{ZoCoreKeyClass_Macro, 11, 12, 13, 0x7700};
    ASSERT_TRUE(scope->GetButtonBinding(errors, kRequestsDevice, 2, binding));
    EXPECT_EQ(binding, (KeyMapping{ZoCoreKeyClass_Noop, 11, 12, 13, 0x7700}));
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(QueryRequestsTest, BindingRelationshipsAreReadCountFirst) {
    auto& names = link.script.names;
    // Entry 0 of table 133 holds the number of relationships as decimal text, and the
    // relationships follow from entry 1. A count of 2 therefore makes three reads: entries 0, 1
    // and 2.
    names[{133, 0, 0}] = "2";
    names[{133, 1, 0}] = "A>B";
    names[{133, 2, 0}] = "C>D";
    std::vector<std::string> list;
    ASSERT_TRUE(scope->GetBindingRelationships(errors, kRequestsDevice, list));
    EXPECT_EQ(list, (std::vector<std::string>{"A>B", "C>D"}));
    EXPECT_EQ(Log(), (std::vector<std::string>{"Namespace 133 0 0", "Namespace 133 1 0",
                                               "Namespace 133 2 0"}));
    names[{133, 0, 0}] = "0";
    // Emptied by the test, so that the check below concerns only what the second call added.
    list.clear();
    ASSERT_TRUE(scope->GetBindingRelationships(errors, kRequestsDevice, list));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(QueryRequestsTest, AMissingTable133ReadsAsEmpty) {
    // This status on the count read means there is nothing to list: true, an empty list and no
    // error. The timeout further down must not be treated the same way, or a silent device would
    // look like one without relationships.
    Fail(MakeStatusWord(1, 2, 13));
    std::vector<std::string> list;
    EXPECT_TRUE(scope->GetBindingRelationships(errors, kRequestsDevice, list));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(errors.IsEmpty());
    Fail(kStatusTidTimeout);
    EXPECT_FALSE(scope->GetBindingRelationships(errors, kRequestsDevice, list));
    EXPECT_EQ(RequestsMessage(OnlyError()),
              "Failed to acquire Basic Binding Relationships from device at " + kRequestsAt + ": " +
                  RequestsSt(kStatusTidTimeout));
    EXPECT_EQ(OnlyError().GetRating(), ErrorRating_Warning);
}

TEST_F(QueryRequestsTest, ALaterRelationshipFailureKeepsTheOnesRead) {
    // The count promises 3 but only entry 1 exists, so the read of entry 2 fails. The result is
    // false, while "A>B" stays in the list, so a caller can find usable entries despite the
    // failure.
    link.script.names[{133, 0, 0}] = "3";
    link.script.names[{133, 1, 0}] = "A>B";
    std::vector<std::string> list;
    EXPECT_FALSE(scope->GetBindingRelationships(errors, kRequestsDevice, list));
    EXPECT_EQ(list, (std::vector<std::string>{"A>B"}));
    // The wording separates the two stages: "All Binding Relationships" for a failed entry, "Basic
    // Binding Relationships" for a failed count.
    EXPECT_EQ(RequestsMessage(OnlyError()), "Failed to acquire All Binding Relationships from device at " +
                                        kRequestsAt + ": " + RequestsSt(link.script.namespaceMissing));
}

TEST_F(QueryRequestsTest, ADeviceCannotDriveTheRelationshipLoopPastItsCap) {
    // The number still fits 32 unsigned bits but is far above the 1024 entries the method will
    // read.
    link.script.names[{133, 0, 0}] = "4000000000";
    // Fills every entry up to the cap, so that the cap ends the loop and not a missing text.
    for (std::uint16_t i = 1; i <= 1024; ++i) link.script.names[{133, i, 0}].assign(1, 'x');
    std::vector<std::string> list;
    EXPECT_TRUE(scope->GetBindingRelationships(errors, kRequestsDevice, list));
    EXPECT_EQ(list.size(), 1024u);
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(OnlyError().GetRating(), ErrorRating_Warning);
    // One read for the count plus 1024 entries. Reaching the cap is not a failure: the result is
    // true, with one warning to say that the list was cut.
    EXPECT_EQ(Log().size(), 1025u);
}

// --- Namespace records --------------------------------------------------------------------

TEST_F(QueryRequestsTest, ApplicationDetailsReadTheTimeLast) {
    auto& names = link.script.names;
    names[{135, 0, 0}] = "QvTessaly 2.12.3";
    names[{135, 1, 0}] = "8.1.24";
    names[{135, 3, 0}] = "by the lab";
    // Seventy characters against a 64-byte buffer: 63 remain, leaving one byte for the terminator.
    names[{135, 4, 0}] = std::string(70, 'f');
    names[{135, 2, 0}] = "06/15/2024  12:30:45";
    ApplicationDetails details;
    ASSERT_TRUE(scope->GetApplicationDetails(errors, kRequestsDevice, details));
    EXPECT_EQ(Log(), (std::vector<std::string>{"Namespace 135 0 0", "Namespace 135 1 0",
                                               "Namespace 135 3 0", "Namespace 135 4 0",
                                               "Namespace 135 2 0"}));
    EXPECT_EQ(details.application, "QvTessaly 2.12.3");
    EXPECT_EQ(details.database, "8.1.24");
    EXPECT_EQ(details.configuredOn, "by the lab");
    EXPECT_EQ(details.fileName, std::string(63, 'f'));  // the 64-byte buffer
    EXPECT_EQ(details.time, "06/15/2024  12:30:45");
}

// Entries 0 and 1 exist and entry 3, the next one read, does not. The two texts already read stay
// in details, so a false result can come with a partly filled record.
TEST_F(QueryRequestsTest, ApplicationDetailsStopAtTheFirstFailure) {
    link.script.names[{135, 0, 0}] = "QvTessaly";
    link.script.names[{135, 1, 0}] = "8.1.24";
    ApplicationDetails details;
    EXPECT_FALSE(scope->GetApplicationDetails(errors, kRequestsDevice, details));
    EXPECT_EQ(details.application, "QvTessaly");
    EXPECT_EQ(details.database, "8.1.24");
    EXPECT_EQ(Log().size(), 3u);  // the configured-on text failed; no more reads
}

TEST_F(QueryRequestsTest, ConstituentAndTopologyNumbersAreDecimalTexts) {
    auto& names = link.script.names;
    // For table 136 the second index picks the part (number, name, abbreviation) of VM 40. Table
    // 134 below uses the first index for its three numbers and keeps the second at 0.
    names[{136, 40, 0}] = "12";
    names[{136, 40, 1}] = "Stage A";
    names[{136, 40, 2}] = "SA";
    std::uint32_t number = 0;
    std::string name;
    std::string abbreviation;
    ASSERT_TRUE(scope->GetConstituentVMDetails(errors, kRequestsDevice, 40, number, name, abbreviation));
    EXPECT_EQ(number, 12u);
    EXPECT_EQ(name, "Stage A");
    EXPECT_EQ(abbreviation, "SA");
    names[{134, 0, 0}] = "3";
    names[{134, 1, 0}] = "x7";  // not a number: 0
    names[{134, 2, 0}] = "16";
    std::array<std::uint32_t, 3> topology{};
    // A text that is not a number does not fail the call: "x7" reads as 0 with no error, so a
    // caller cannot tell it from a real 0.
    ASSERT_TRUE(scope->GetTopologyInNamespace(errors, kRequestsDevice, topology));
    EXPECT_EQ(topology, (std::array<std::uint32_t, 3>{3, 0, 16}));
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(QueryRequestsTest, NumberedByteList) {
    link.script.byteList = {1, 2, 3, 4};
    std::vector<std::uint8_t> bytes;
    // The list number 300 does not fit in one byte, so finding it whole in the log shows that it
    // was not cut to eight bits.
    ASSERT_TRUE(scope->GetNumberedByteList(errors, kRequestsDevice, 300, bytes));
    EXPECT_EQ(bytes, link.script.byteList);
    EXPECT_EQ(Log().back(), "ByteList 300");
}

}  // namespace
}  // namespace qv
