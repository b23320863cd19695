// The configure requests against a scripted device: what each sends, with
// which time-out, how it reports a failure, and the series that stop at the
// first failure.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "DeviceLinkScript.h"
#include "DeviceTestFrames.h"
#include "devices/requests/QvNetConfigurator.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "foundation/TimeStamp.h"
#include "foundation/TypedErrors.h"
#include "modelaccess/BraidwayLinkTables.h"
#include "net/SessionStatus.h"

namespace qv {
namespace {

constexpr std::uint32_t kDevice = 0x012345;
// The address as it appears in error texts: six hex digits with a leading zero. It has to follow
// any change to kDevice.
const std::string kAt = "0x012345";
// The one status on which SetBindings tries its second request; other failures are reported at
// once.
constexpr StatusWord kCoreObsolete = 0x00020007u;

std::string Message(const QvException& e) { return test::MessageOf(e); }

std::string St(StatusWord s) { return StatusWordToString(s); }

// 14 December 2026, a Monday, 18:05:09.
TimeStamp ConfiguratorNow() { return TimeStamp(2026, 12, 14, 18, 5, 9, 250); }

// One call that is expected to fail, with the requests it should have logged by then and the error
// it should leave. The two tables below share this type.
struct Row {
    const char* name;
    // Takes the accumulator as an argument so that a row can run against a fresh one. Some of the
    // lambdas capture arrays of the test by reference, so the rows must not outlive the test that
    // builds them.
    std::function<bool(QvNetConfigurator&, ExceptionAccumulator&)> call;
    std::vector<std::string> log;  // what the failing call logged
    std::string message;           // the status text follows it
    // The class and the rating are compared in the first table; the test for network errors does
    // not read them.
    std::int32_t errorClass;
    std::int32_t rating;
};

// Puts a scripted link behind the configurator. The script answers each request with the next
// status in its queue and with success once the queue is empty, and logs what was sent as plain
// text.
class ConfiguratorTest : public ::testing::Test, public test::ScriptedLinkTest {
protected:
    ConfiguratorTest() {
        UseSettings(test::UdpTo("10.0.0.2", 5000));
        previousClock = QvNetConfigurator::InstallClock(&ConfiguratorNow);
        scope = std::make_unique<QvNetConfigurator>();
        // Building the configurator can leave entries of its own. Clearing both lists afterwards
        // lets a test compare the log as a whole with the requests of its own calls.
        link.script.log.clear();
        link.script.destinations.clear();
    }
    ~ConfiguratorTest() override { QvNetConfigurator::InstallClock(previousClock); }

    // Adds one status to the end of the queue; the next request that finds it at the front gets it
    // as its answer.
    void Fail(StatusWord status) { link.script.statuses.push_back(status); }
    const std::vector<std::string>& Log() const { return link.script.log; }
    // Looks at the fixture's accumulator, which is not emptied between calls. It fits a test in
    // which one call has failed so far. The reference stays good as long as the accumulator holds
    // the error.
    const QvException& OnlyError() const {
        EXPECT_EQ(errors.Errors().size(), 1u);
        return *errors.Errors().front();
    }

    // Runs the row's call against a device that answers the status: the
    // call fails, logs the row's requests and leaves one error, answered.
    const QvException* FailOnce(const Row& r, StatusWord status, ExceptionAccumulator& local) {
        // The log and the queue are both reset here, so rows do not affect one another. One status
        // is enough: the first request takes it, and a call that is a series must stop there,
        // which the comparison of the log checks.
        link.script.log.clear();
        link.script.statuses = {status};
        EXPECT_FALSE(r.call(*scope, local));
        EXPECT_EQ(Log(), r.log);
        link.script.statuses.clear();
        // Gives null for no error as well as for more than one, so the caller has one check to
        // make before it uses the result. The pointer leads into the caller's accumulator and is
        // good as long as that is.
        return local.Errors().size() == 1 ? local.Errors()[0].get() : nullptr;
    }

    QvNetConfigurator::LocalClock previousClock;
    std::unique_ptr<QvNetConfigurator> scope;
    ExceptionAccumulator errors;
};

// --- The common shape, one row per operation -----------------------------------------

TEST_F(ConfiguratorTest, FailuresNameTheOperationTheDeviceAndTheStatus) {
    // This status has no special meaning to the calls. A time-out would pass as success in
    // ConfigureSerialPort, and the obsolete status would make SetBindings send a second request,
    // so either would break its row.
    const StatusWord status = MakeStatusWord(1, 2, 2);
    // Two pairs occur in the table: class e9 with an error rating, and e6 with a warning. The wait
    // of 750 does not decide between them: SetPassword uses it and still reports e9 as an error.
    const auto e9 = ErrorClass_UnknownQvError;
    const auto e6 = ErrorClass_EnclosureError;
    const auto err = ErrorRating_Error;
    const auto warn = ErrorRating_Warning;
    const std::array<std::uint8_t, 5> password{1, 2, 3, 4, 5};
    const std::array<std::uint32_t, 2> ids{0x100, 0x200};
    const std::array<std::uint16_t, 2> connectors{7, 9};
    const std::array<QvNetPresetPair, 2> pairs{{{1, 2}, {3, 4}}};
    // The log column shows what is sent, the message column what the user reads. Keys, channels
    // and presets count from 1 for the caller and from 0 on the wire: key 4 is logged as 3, and
    // preset 6 as 5. Virtual matrix numbers go out unchanged. The three clears run with a wait of
    // 20000, the other listed waits are 750.
    const std::vector<Row> rows{
        {"SetName",
         [](auto& q, auto& e) { return q.SetName(e, kDevice, "Frame A"); },
         {"timeout 750", "SetName Frame A"},
         "Failed to set Name for device at " + kAt + ": ",
         e6,
         warn},
        {"SetPassword",
         [&](auto& q, auto& e) { return q.SetPassword(e, kDevice, password, 0); },
         {"timeout 750", "SetPassword 0 0 1 2 3 4 5"},
         "Failed to set password for device at " + kAt + ": ",
         e9,
         err},
        {"SetDateTime",
         [](auto& q, auto& e) { return q.SetDateTime(e, kDevice, 2025, 0, 31, 5, 23, 59, 59); },
         {"SetDateTime 2025 0 31 5 23 59 59"},
         "Failed to set Date/Time for device at " + kAt + ": ",
         e9,
         err},
        {"ConfigureSerialPort",
         [](auto& q, auto& e) { return q.ConfigureSerialPort(e, kDevice, 2, 9600, 1, 3, 7); },
         {"ConfigureSerialPort 2 9600 7 1 3 " + std::to_string(kDevice)},
         "Failed to configure SerialPort #2, on device at " + kAt + ": ",
         e9,
         err},
        {"SetBindings",
         [&](auto& q, auto& e) { return q.SetBindings(e, kDevice, ids); },
         {"SetCoreBindings 256 512"},
         "Failed to set binding(s) for device at " + kAt + ": ",
         e9,
         err},
        {"SetFragmentationReporting",
         [](auto& q, auto& e) { return q.SetFragmentationReporting(e, kDevice, true); },
         {"SetFragmentationReporting 1"},
         "Failed to set Fragmentation Reporting for device at " + kAt + ": ",
         e9,
         err},
        {"SetDynamicDiscoveryConfiguration",
         [](auto& q, auto& e) { return q.SetDynamicDiscoveryConfiguration(e, kDevice, "a=b"); },
         {"timeout 750", "SetDynamicDiscovery 0 0 0 [a=b]"},
         "Failed to Configure Dynamic Discovery Configuration string for device at " + kAt + ": ",
         e6,
         warn},
        {"SetKeyMapping",
         [](auto& q, auto& e) { return q.SetKeyMapping(e, kDevice, LegacyKeyKind::Output, 3, 12); },
         {"SetKeyMapping 2 3 12"},
         "Failed to configure Key Mapping for device at " + kAt + ": ",
         e9,
         err},
        {"SetNoopFunctionalBinding",
         [](auto& q, auto& e) { return q.SetNoopFunctionalBinding(e, kDevice, 4); },
         {"SetNoopBinding 3"},
         "Failed to set Noop functional binding on device at " + kAt + ": ",
         e9,
         err},
        {"SetVIFunctionalBinding destination",
         [](auto& q, auto& e) { return q.SetVIFunctionalBinding(e, kDevice, true, 4, 9, 6, 77); },
         {"SetVIBinding1 3 9 5 0"},
         "Failed to set VO functional binding on device at " + kAt + ": ",
         e9,
         err},
        {"SetVIFunctionalBinding source",
         [](auto& q, auto& e) { return q.SetVIFunctionalBinding(e, kDevice, false, 4, 9, 6, 77); },
         {"SetVIBinding0 3 9 5 77"},
         "Failed to set VI functional binding on device at " + kAt + ": ",
         e9,
         err},
        // The session writes its second value first: preset - 1, then the VM.
        {"SetLocalPresetFunctionalBinding",
         [](auto& q, auto& e) { return q.SetLocalPresetFunctionalBinding(e, kDevice, 4, 9, 6); },
         {"SetLocalPresetBinding 3 9 5"},
         "Failed to set Local Preset functional binding on device at " + kAt + ": ",
         e9,
         err},
        {"SetGlobalPresetFunctionalBinding",
         [](auto& q, auto& e) { return q.SetGlobalPresetFunctionalBinding(e, kDevice, 4, 6); },
         {"SetGlobalPresetBinding 3 5"},
         "Failed to set Global Preset functional binding on device at " + kAt + ": ",
         e9,
         err},
        {"SetVMFunctionalBinding",
         [](auto& q, auto& e) { return q.SetVMFunctionalBinding(e, kDevice, 9, 2); },
         {"SetVMBinding 0 9 2"},
         "Failed to set VM functional binding on device at " + kAt + ": ",
         e9,
         err},
        {"ClearVMTables",
         [](auto& q, auto& e) { return q.ClearVMTables(e, kDevice); },
         {"timeout 20000", "ClearVMTables"},
         "Failed to Clear VM Tables for device at " + kAt + ": ",
         e9,
         err},
        {"ClearLocalPresetDefinitions",
         [](auto& q, auto& e) { return q.ClearLocalPresetDefinitions(e, kDevice); },
         {"timeout 20000", "ClearLocalPresets"},
         "Failed to Clear Local Preset Definitions for device at " + kAt + ": ",
         e9,
         err},
        {"ClearNamespace",
         [](auto& q, auto& e) { return q.ClearNamespace(e, kDevice); },
         {"timeout 20000", "ClearNamespace"},
         "Failed to Clear NameSpace for device at " + kAt + ": ",
         e9,
         err},
        {"SetMatrixDimensions",
         [](auto& q, auto& e) { return q.SetMatrixDimensions(e, kDevice, 64, 32); },
         {"SetMatrixDimensions 3 64 32"},
         "Failed to set Matrix Dimensions for device at " + kAt + ": ",
         e9,
         err},
        // The matrix as sent, and no address.
        {"SetPhysicalMatrixFlags",
         [](auto& q, auto& e) { return q.SetPhysicalMatrixFlags(e, kDevice, 1, 0x11); },
         {"timeout 750", "SetMatrixFlags 0 17"},
         "Failed to define physical matrix flags for matrix  0: ",
         e6,
         warn},
        {"SetTopologyInNamespace",
         [](auto& q, auto& e) {
             // The three numbers are three requests. The first is refused, so the log holds [4]
             // and neither 5 nor 6.
             return q.SetTopologyInNamespace(e, kDevice, {4, 5, 6});
         },
         {"timeout 750", "SetNamespace 134 0 0 [4]"},
         "Failed to configure topology in namespace for device at " + kAt + ": ",
         e6,
         warn},
        {"SetPseudoBindings count",
         [](auto& q, auto& e) { return q.SetPseudoBindings(e, kDevice, {"x"}); },
         {"timeout 750", "SetNamespace 133 0 0 [1]"},
         "Failed to set Pseudo-Binding(s) for device at " + kAt + ": ",
         e6,
         warn},
        {"SetApplicationDetails",
         [](auto& q, auto& e) {
             // The four texts and the time are separate requests; the refusal of the first leaves
             // "app" as the single text in the log and picks the words for that entry.
             return q.SetApplicationDetails(e, kDevice, "app", "db", "on", "f");
         },
         {"timeout 750", "SetNamespace 135 0 0 [app]"},
         "Failed to Configure Application Namespace Details for device at " + kAt + ": ",
         e6,
         warn},
        {"SetVMBasicAttributes",
         [](auto& q, auto& e) {
             // The flags are logged as 20, which is 0x10 joined with 0x04 for the true. The
             // address 0x00A1B2 is logged as 41394. The 8 and the 40 have no counterpart in the
             // request.
             return q.SetVMBasicAttributes(e, kDevice, 9, 4, 5, 2, 3, 8, 40, 0x00A1B2, true, 7,
                                           "Main", 0x10);
         },
         {"SetVMAttributes 9 4 5 2 3 20 7 41394 [Main]"},
         "Failed to configure basic attributes of VirtualMatrix #9, for device at " + kAt + ": ",
         e9,
         err},
        {"SetChannelDefinition source",
         [&](auto& q, auto& e) {
             // The request carries channel index 1, while the message keeps the caller's number 2.
             // A change to one must not carry over to the other.
             return q.SetChannelDefinition(e, kDevice, false, 9, 2, connectors, "In 2");
         },
         {"DefineSource 9 1 7 9 [In 2]"},
         "Failed to Configure SourceChannel #2, of VM #9, for device at " + kAt + ": ",
         e9,
         err},
        {"SetChannelDefinition destination",
         [&](auto& q, auto& e) {
             // Called without a name: the request still has its text field, and it is empty.
             return q.SetChannelDefinition(e, kDevice, true, 9, 2, connectors);
         },
         {"DefineDestination 9 1 7 9 []"},
         "Failed to Configure DestinationChannel #2, of VM #9, for device at " + kAt + ": ",
         e9,
         err},
        {"SetChannelName source",
         [](auto& q, auto& e) { return q.SetChannelName(e, kDevice, false, 9, 2, "In 2"); },
         {"timeout 750", "SetNamespace 0 9 1 [In 2]"},
         "Failed to define SourceChannel #2 name, of VM #9, for device at " + kAt + ": ",
         e6,
         warn},
        {"SetChannelName destination",
         [](auto& q, auto& e) { return q.SetChannelName(e, kDevice, true, 9, 2, "Out 2"); },
         {"timeout 750", "SetNamespace 1 9 1 [Out 2]"},
         "Failed to set DestinationChannel #2 name, of VM #9, for device at " + kAt + ": ",
         e6,
         warn},
        {"SetLocalPresetDefinition",
         [&](auto& q, auto& e) { return q.SetLocalPresetDefinition(e, kDevice, 9, 3, pairs, "P"); },
         {"DefinePreset 9 2 1:2 3:4 [P]"},
         "Failed to define LocalPreset #3, of VM #9, for device at " + kAt + ": ",
         e9,
         err},
        {"SetLocalPresetName",
         [](auto& q, auto& e) { return q.SetLocalPresetName(e, kDevice, 9, 3, "P"); },
         {"timeout 750", "SetNamespace 2 9 2 [P]"},
         "Failed to define LocalPreset #3 name, of VM #9, for device at " + kAt + ": ",
         e6,
         warn},
        {"SetSignalName",
         [](auto& q, auto& e) { return q.SetSignalName(e, kDevice, 9, 4, "Red"); },
         {"timeout 750", "SetNamespace 128 9 4 [Red]"},
         "Failed to define Name of Signal Red, of VM #9, for device at " + kAt + ": ",
         e6,
         warn},
        {"SetSignalType",
         [](auto& q, auto& e) {
             // The type is sent as the enumerator's name in text form. The message uses the same
             // text to identify the signal and leaves out its number 4.
             return q.SetSignalType(e, kDevice, 9, 4, ConnectorSignalType_Video);
         },
         {"timeout 750", "SetNamespace 131 9 4 [ConnectorSignalType_Video]"},
         "Failed to define type of Signal ConnectorSignalType_Video, of VM #9, for device at " +
             kAt + ": ",
         e6,
         warn},
        {"SetConstituentVMDetails",
         [](auto& q, auto& e) { return q.SetConstituentVMDetails(e, kDevice, 5, 12, "N", "A"); },
         {"timeout 750", "SetNamespace 136 5 0 [12]"},
         "Failed to Configure Constituent VM Details for device at " + kAt + ": ",
         e6,
         warn},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh accumulator for each row lets FailOnce insist on exactly one error.
        ExceptionAccumulator local;
        const QvException* e = FailOnce(r, status, local);
        // Stops before the pointer is used; FailOnce gives null when the number of errors is not
        // one.
        ASSERT_NE(e, nullptr);
        test::ExpectRequestError(*e, r.message + St(status), r.errorClass, r.rating);
    }
    EXPECT_EQ(link.script.alive, 1);  // every session was dropped; the scope's stays
}

TEST_F(ConfiguratorTest, NetworkErrorsCarryTheOperationsWordsBehindTheStatus) {
    const StatusWord status = MakeStatusWord(1, 2, 2);
    const std::array<std::uint32_t, 1> ids{0x300};
    const std::array<std::uint8_t, 2> members{1, 2};
    // These calls report a QvNetworkError, which keeps the status as a value and not just in its
    // text. The monitor rows show that kind 0 is logged as SetMonitor1 and kind 1 as SetMonitor0,
    // and that the overload without a kind sends the same request as kind 0.
    const std::vector<Row> rows{
        {"SetHardwareBindings",
         [&](auto& q, auto& e) { return q.SetHardwareBindings(e, kDevice, ids, 2); },
         {"SetBindings 2 768"},
         "Failed to set hardware bindings for device at " + kAt + ". ",
         0,
         0},
        {"SetMonitorDestination kind 0",
         [](auto& q, auto& e) { return q.SetMonitorDestination(e, kDevice, 9, 3, 0, 4); },
         {"SetMonitor1 0 9 2 4"},
         "Failed to configure monitor destination for device at " + kAt,
         0,
         0},
        {"SetMonitorDestination kind 1",
         [](auto& q, auto& e) { return q.SetMonitorDestination(e, kDevice, 9, 3, 1, 4); },
         {"SetMonitor0 0 9 2 4"},
         "Failed to configure monitor destination for device at " + kAt,
         0,
         0},
        {"SetMonitorDestination without kind",
         [](auto& q, auto& e) { return q.SetMonitorDestination(e, kDevice, 9, 3, 4); },
         {"SetMonitor1 0 9 2 4"},
         "Failed to configure monitor destination for device at " + kAt,
         0,
         0},
        {"SetMonitorDisplayString",
         [](auto& q, auto& e) {
             // An empty text is a valid value: the request goes out with an empty field and is not
             // refused beforehand.
             return q.SetMonitorDisplayString(e, kDevice, "", 0xFFFF, 0, 1, 0, 0);
         },
         {"SetDisplayString 0 0 65535 0 1 []"},
         "Failed to configure monitor display string for device at " + kAt,
         0,
         0},
        {"ClearCache",
         [](auto& q, auto& e) { return q.ClearCache(e, kDevice, 0xFFFF); },
         {"ClearCache 0 65535"},
         " Failed to clear cache for device at " + kAt,
         0,
         0},
        {"SetVMPartition",
         [&](auto& q, auto& e) {
             // The count 2 matches the two members, so the call passes its own check and reaches
             // the device. The direction true is logged as 1, and the members stand at the end.
             // This call adds no words of its own, so its message is the status alone.
             return q.SetVMPartition(e, kDevice, 7, 0, 3, true, 2, 10, 19, 4, members);
         },
         {"SetPartition 7 0 3 1 2 10 19 4 1 2"},
         "",
         0,
         0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ExceptionAccumulator local;
        // The cast gives null for an error of another type and also for the null that FailOnce
        // returns, so the one check below covers both.
        const auto* e = dynamic_cast<const QvNetworkError*>(FailOnce(r, status, local));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetStatus(), status);
        // Status and words are joined with nothing in between. The blank in front of ClearCache's
        // words is therefore part of the expected text.
        EXPECT_EQ(Message(*e), "QvNetworkError " + St(status) + r.message);
    }
}

// --- Values that do not fit are refused before anything is sent -------------------------

TEST_F(ConfiguratorTest, ANameOf23CharactersIsSentAndOneOf24Refused) {
    const std::string name23(23, 'n');
    // The longest name that fits is sent whole, after the wait has been set.
    EXPECT_TRUE(scope->SetName(errors, kDevice, name23));
    EXPECT_EQ(Log(), (std::vector<std::string>{"timeout 750", "SetName " + name23}));
    link.script.log.clear();
    EXPECT_FALSE(scope->SetName(errors, kDevice, name23 + "n"));
    // The length is checked before anything else happens, so not even the wait is set for the
    // refused name.
    EXPECT_TRUE(Log().empty());
    // The refusal reads like a failure reported by the device, with the same words, the address
    // and a status. A caller needs no second way to handle it.
    EXPECT_EQ(Message(OnlyError()),
              "Failed to set Name for device at " + kAt + ": " + St(kStatusBadValue));
    EXPECT_EQ(OnlyError().GetRating(), ErrorRating_Warning);
}

TEST_F(ConfiguratorTest, AChannelOf33ConnectorsIsRefusedWithTheChannelsWords) {
    const std::vector<std::uint16_t> connectors32(32, 5);
    // 32 connectors is the limit and goes out as one request, together with the name.
    EXPECT_TRUE(scope->SetChannelDefinition(errors, kDevice, true, 9, 4, connectors32, "Out"));
    ASSERT_EQ(Log().size(), 1u);
    link.script.log.clear();
    const std::vector<std::uint16_t> connectors33(33, 5);
    // One connector too many refuses the whole channel; it is not sent with the first 32.
    EXPECT_FALSE(scope->SetChannelDefinition(errors, kDevice, true, 9, 4, connectors33, "Out"));
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(link.script.destinations.size() == 1u);  // no session for the refused one
    // The message names the channel by the caller's number, 4, as it does when the device refuses.
    EXPECT_EQ(Message(OnlyError()),
              "Failed to Configure DestinationChannel #4, of VM #9, for "
              "device at " +
                  kAt + ": " + St(kStatusPacketOverflow));
}

TEST_F(ConfiguratorTest, OtherValuesThatDoNotFitAreRefusedUnsent) {
    // The sizes here are past what the requests can carry. The three members are for the last
    // case, where the fault is not the size but a count that disagrees with it.
    const std::vector<std::uint8_t> password(70, 1);
    const std::vector<std::uint32_t> ids(18, 1);  // 17 fit a core request, 16 a family one
    const std::vector<std::uint8_t> members(3, 1);
    struct Case {
        const char* name;
        std::function<bool(QvNetConfigurator&, ExceptionAccumulator&)> call;
        StatusWord status;
    };
    // The status tells the kinds of refusal apart. The same 18 ids give an overflow in the core
    // request but a bad value in the hardware one. The core case must also end without the second
    // request, since an overflow is no reason to fall back.
    const std::vector<Case> cases{
        {"password", [&](auto& q, auto& e) { return q.SetPassword(e, kDevice, password, 0); },
         kStatusPacketOverflow},
        {"core bindings", [&](auto& q, auto& e) { return q.SetBindings(e, kDevice, ids); },
         kStatusPacketOverflow},
        {"hardware bindings",
         [&](auto& q, auto& e) { return q.SetHardwareBindings(e, kDevice, ids, 0); },
         kStatusBadValue},
        {"display string",
         [](auto& q, auto& e) {
             return q.SetMonitorDisplayString(e, kDevice, std::string(58, 'x'), 0, 0, 0, 0, 0);
         },
         kStatusPacketOverflow},
        {"dynamic discovery",
         [](auto& q, auto& e) {
             return q.SetDynamicDiscoveryConfiguration(e, kDevice, std::string(513, 'x'));
         },
         kStatusPacketOverflow},
        {"namespace text",
         [](auto& q, auto& e) { return q.SetSignalName(e, kDevice, 1, 1, std::string(66, 'x')); },
         kStatusPacketOverflow},
        {"partition count unlike its members",
         [&](auto& q, auto& e) {
             // The count says 2 and the array holds 3, so the record would contradict itself. The
             // count 0xFE is the exception: with it the members are ignored and the call succeeds.
             return q.SetVMPartition(e, kDevice, 1, 0, 1, false, 2, 0, 0, 0, members);
         },
         kStatusBadValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExceptionAccumulator local;
        EXPECT_FALSE(c.call(*scope, local));
        ASSERT_EQ(local.Errors().size(), 1u);
        // The words differ from call to call, so just the status is looked for in the text.
        EXPECT_NE(Message(*local.Errors()[0]).find(St(c.status)), std::string::npos);
        // Some calls set their wait before they check the value, so that one line is allowed. A
        // line for a request would match neither form.
        EXPECT_TRUE(Log().empty() || Log() == std::vector<std::string>{"timeout 750"});
        link.script.log.clear();
    }
}

// --- Serial ports ---------------------------------------------------------------------------

TEST_F(ConfiguratorTest, SerialPortSends115200AsItsCodeAndTakesSilenceAsSuccess) {
    // The rate is replaced by the code 12. The argument passed last, 4, comes third in the
    // request, ahead of the 2 and the 3, and the device's address is added at the end.
    EXPECT_TRUE(scope->ConfigureSerialPort(errors, kDevice, 1, 115200, 2, 3, 4));
    EXPECT_EQ(Log().back(), "ConfigureSerialPort 1 12 4 2 3 " + std::to_string(kDevice));
    // A time-out is the one failure shown to count as success here; the table above has the same
    // call reporting a different status as an error.
    Fail(kStatusTidTimeout);
    EXPECT_TRUE(scope->ConfigureSerialPort(errors, kDevice, 1, 19200, 2, 3, 4));
    EXPECT_EQ(Log().back(), "ConfigureSerialPort 1 19200 4 2 3 " + std::to_string(kDevice));
    EXPECT_TRUE(errors.IsEmpty());
    // A rate the record cannot hold is refused, not cut.
    link.script.log.clear();
    EXPECT_FALSE(scope->ConfigureSerialPort(errors, kDevice, 1, 230400, 2, 3, 4));
    // Refused before a request is made. The rate has neither a code like 115200 nor a plain form
    // that fits.
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Message(OnlyError()), "Failed to configure SerialPort #1, on device at " + kAt +
                                        ": " + St(kStatusBadValue));
}

// --- Date and time --------------------------------------------------------------------------

TEST_F(ConfiguratorTest, AllZeroDateSendsTheLocalTimeNow) {
    // Seven zeros together mean the present time. This has to be recognized before the date is
    // checked, because a day of 0 with a real year is refused, as the next test shows. The 250
    // milliseconds of the clock are dropped.
    EXPECT_TRUE(scope->SetDateTime(errors, kDevice, 0, 0, 0, 0, 0, 0, 0));
    // Month from 0, weekday 1 (Monday).
    EXPECT_EQ(Log(), (std::vector<std::string>{"SetDateTime 2026 11 14 1 18 5 9"}));
}

TEST_F(ConfiguratorTest, DatesTheCalendarRejectsAreNotSent) {
    struct Case {
        const char* name;
        std::uint16_t year;
        std::uint8_t month, day, weekday, hour, minute, second;
        bool valid;
    };
    // Months run from 0 to 11 and weekdays from 0 to 6, so 12 and 7 are the first values out of
    // range. The day is checked against its month: month 3 is April with 30 days, so 31 is refused
    // there and accepted for month 0. Month 1 has a day 29 in 2028, which divides by 4, but not in
    // 2026.
    const Case cases[] = {
        {"month 12", 2026, 12, 1, 2, 0, 0, 0, false},
        {"weekday 7", 2026, 0, 1, 7, 0, 0, 0, false},
        {"hour 24", 2026, 0, 1, 2, 24, 0, 0, false},
        {"second 60", 2026, 0, 1, 2, 0, 0, 60, false},
        {"day 0", 2026, 0, 0, 2, 0, 0, 0, false},
        {"31 April", 2026, 3, 31, 2, 0, 0, 0, false},
        {"29 February of a common year", 2026, 1, 29, 2, 0, 0, 0, false},
        {"29 February of a leap year", 2028, 1, 29, 2, 0, 0, 0, true},
        {"31 January", 2026, 0, 31, 6, 23, 59, 59, true},
        {"before the calendar", 1969, 11, 31, 3, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExceptionAccumulator local;
        // The log is emptied for each case so that one request, or none, can be counted below.
        link.script.log.clear();
        EXPECT_EQ(scope->SetDateTime(local, kDevice, c.year, c.month, c.day, c.weekday, c.hour,
                                     c.minute, c.second),
                  c.valid);
        if (c.valid) {
            EXPECT_TRUE(local.IsEmpty());
            ASSERT_EQ(Log().size(), 1u);
        } else {
            EXPECT_TRUE(Log().empty());
            ASSERT_EQ(local.Errors().size(), 1u);
            // No request was made, so the message has neither a device address nor a status,
            // unlike the other failures of this call.
            EXPECT_EQ(Message(*local.Errors()[0]),
                      "Unable to set Date/Time, invalid Date/Time specified.");
            EXPECT_EQ(local.Errors()[0]->GetErrorClass(), ErrorClass_UnknownQvError);
            EXPECT_EQ(local.Errors()[0]->GetRating(), ErrorRating_Error);
        }
    }
}

// --- Bindings -------------------------------------------------------------------------------

TEST_F(ConfiguratorTest, BindingsFallBackToTheFamilyRequestOnlyWhenTheCoreOneIsObsolete) {
    const std::array<std::uint32_t, 2> ids{0x10, 0x20};
    struct Case {
        const char* name;
        std::vector<StatusWord> statuses;
        std::vector<std::string> log;
        bool result;
    };
    // SetBindings tries the core request first. On the obsolete status it sends the same ids once
    // more with the family request for set 0, the request that SetHardwareBindings uses. A status
    // that differs just in its last digit, 5 in place of 7, ends the call after the first request.
    const std::vector<Case> cases{
        {"accepted", {}, {"SetCoreBindings 16 32"}, true},
        {"obsolete, then accepted",
         {kCoreObsolete},
         {"SetCoreBindings 16 32", "SetBindings 0 16 32"},
         true},
        {"obsolete, then refused",
         {kCoreObsolete, kStatusTidTimeout},
         {"SetCoreBindings 16 32", "SetBindings 0 16 32"},
         false},
        {"unsupported is no reason to fall back", {0x00020005u}, {"SetCoreBindings 16 32"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExceptionAccumulator local;
        link.script.log.clear();
        // Replacing the queue also removes anything the case before has left in it.
        link.script.statuses.assign(c.statuses.begin(), c.statuses.end());
        EXPECT_EQ(scope->SetBindings(local, kDevice, ids), c.result);
        EXPECT_EQ(Log(), c.log);
        if (!c.result) {
            ASSERT_EQ(local.Errors().size(), 1u);
            // The status of the last request sent decides.
            EXPECT_EQ(Message(*local.Errors()[0]), "Failed to set binding(s) for device at " + kAt +
                                                       ": " + St(c.statuses.back()));
        }
        // The fallback has to go to the same device as the first request.
        EXPECT_EQ(link.script.destinations.back(), kDevice);
    }
}

// --- Namespace series -------------------------------------------------------------------------

TEST_F(ConfiguratorTest, TheConfigurationStampIsWrittenTimeLast) {
    // The entries are written in the order 0, 1, 3, 4, 2. Because the time comes last and the
    // series stops at a failure, a newly written time means that the four texts before it were
    // accepted.
    EXPECT_TRUE(scope->SetApplicationDetails(errors, kDevice, "QvTessaly 1.0", "HWDB 7",
                                             "Configured on bench", "studio.qvt"));
    // The wait is set once and holds for the whole series.
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "timeout 750",
                         "SetNamespace 135 0 0 [QvTessaly 1.0]",
                         "SetNamespace 135 1 0 [HWDB 7]",
                         "SetNamespace 135 3 0 [Configured on bench]",
                         "SetNamespace 135 4 0 [studio.qvt]",
                         "SetNamespace 135 2 0 [12/14/2026  18:05:09.250]",
                     }));
    EXPECT_EQ(link.script.destinations.size(), 1u);  // one session for the series
}

TEST_F(ConfiguratorTest, AStampThatFailsAtTheFileNameWritesNoTime) {
    // Three entries succeed and the fourth, the file name, fails. The log must end there, without
    // entry 2.
    link.script.statuses = {kStatusSuccess, kStatusSuccess, kStatusSuccess, kStatusTidTimeout};
    EXPECT_FALSE(
        scope->SetApplicationDetails(errors, kDevice, "app", "db", "on", std::string(80, 'f')));
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "timeout 750",
                         "SetNamespace 135 0 0 [app]",
                         "SetNamespace 135 1 0 [db]",
                         "SetNamespace 135 3 0 [on]",
                         // Kept to 63 characters, so that it reads back whole.
                         "SetNamespace 135 4 0 [" + std::string(63, 'f') + "]",
                     }));
    // The words name the entry that failed, not the series as a whole.
    EXPECT_EQ(Message(OnlyError()),
              "Failed to Configure File Name Namespace Details for device at " + kAt + ": " +
                  St(kStatusTidTimeout));
    EXPECT_EQ(OnlyError().GetErrorClass(), ErrorClass_EnclosureError);
}

TEST_F(ConfiguratorTest, StampWordsByEntry) {
    // The list is in the order of writing, not by entry number. Positions 2 and 4 have the same
    // text, so the message alone does not tell these two failures apart; the length of the log
    // does.
    const std::vector<std::string> words{
        "Failed to Configure Application Namespace Details for device at ",
        "Failed to Configure INI Namespace Details for device at ",
        "Failed to Configure Time Namespace Details for device at ",
        "Failed to Configure File Name Namespace Details for device at ",
        "Failed to Configure Time Namespace Details for device at ",
    };
    for (std::size_t failing = 0; failing < words.size(); ++failing) {
        SCOPED_TRACE(failing);
        ExceptionAccumulator local;
        link.script.log.clear();
        // Puts as many successes in the queue as there are entries before the failing one. For
        // failing = 2 the queue is success, success, time-out.
        link.script.statuses.assign(failing, kStatusSuccess);
        link.script.statuses.push_back(kStatusTidTimeout);
        EXPECT_FALSE(scope->SetApplicationDetails(local, kDevice, "a", "b", "c", "d"));
        ASSERT_EQ(local.Errors().size(), 1u);
        EXPECT_EQ(Message(*local.Errors()[0]), words[failing] + kAt + ": " + St(kStatusTidTimeout));
        // One line for the wait, one for each entry accepted, and one for the entry that failed.
        // For failing = 2 that makes four, so nothing was sent after the failure.
        EXPECT_EQ(Log().size(), 1 + failing + 1);
    }
}

TEST_F(ConfiguratorTest, PseudoBindingsWriteTheCountThenTheTexts) {
    // An empty list still writes its count of 0, so that a reader finds no bindings and not an
    // older count.
    EXPECT_TRUE(scope->SetPseudoBindings(errors, kDevice, {}));
    EXPECT_EQ(Log(), (std::vector<std::string>{"timeout 750", "SetNamespace 133 0 0 [0]"}));
    link.script.log.clear();
    // Entry 0 holds the count, so the texts start at entry 1.
    EXPECT_TRUE(scope->SetPseudoBindings(errors, kDevice, {"A>B", "C>D"}));
    EXPECT_EQ(Log(), (std::vector<std::string>{"timeout 750", "SetNamespace 133 0 0 [2]",
                                               "SetNamespace 133 1 0 [A>B]",
                                               "SetNamespace 133 2 0 [C>D]"}));
    // A text that fails: its own words, class 9 rated a warning; nothing after it.
    link.script.log.clear();
    // The count is accepted and the first text fails. The three log lines are the wait, the count
    // of 2 and "A>B"; "C>D" is not sent.
    link.script.statuses = {kStatusSuccess, kStatusTidTimeout};
    EXPECT_FALSE(scope->SetPseudoBindings(errors, kDevice, {"A>B", "C>D"}));
    EXPECT_EQ(Log().size(), 3u);
    EXPECT_EQ(Message(OnlyError()), "Failed to set Pseudo-Binding(s)inding(s) for device at " +
                                        kAt + ": " + St(kStatusTidTimeout));
    EXPECT_EQ(OnlyError().GetErrorClass(), ErrorClass_UnknownQvError);
    EXPECT_EQ(OnlyError().GetRating(), ErrorRating_Warning);
}

TEST_F(ConfiguratorTest, TopologyAndConstituentDetailsStopAtTheFirstFailure) {
    // The numbers become the texts of entries 0, 1 and 2, in the order of the array.
    EXPECT_TRUE(scope->SetTopologyInNamespace(errors, kDevice, {1, 22, 333}));
    EXPECT_EQ(Log(), (std::vector<std::string>{"timeout 750", "SetNamespace 134 0 0 [1]",
                                               "SetNamespace 134 1 0 [22]",
                                               "SetNamespace 134 2 0 [333]"}));
    link.script.log.clear();
    link.script.statuses = {kStatusSuccess, kStatusTidTimeout};
    EXPECT_FALSE(scope->SetTopologyInNamespace(errors, kDevice, {1, 22, 333}));
    // The wait, the first number and the failing second one; the third is not sent.
    EXPECT_EQ(Log().size(), 3u);
    link.script.log.clear();
    // The number 0x8005 is 32773 and is used as the index as it stands, high bit included and
    // without the minus one that channels and presets get. The subindexes 0, 1 and 2 hold the
    // number, the name and the abbreviation.
    EXPECT_TRUE(scope->SetConstituentVMDetails(errors, kDevice, 0x8005, 12, "Left", "L"));
    EXPECT_EQ(Log(), (std::vector<std::string>{"timeout 750", "SetNamespace 136 32773 0 [12]",
                                               "SetNamespace 136 32773 1 [Left]",
                                               "SetNamespace 136 32773 2 [L]"}));
    link.script.log.clear();
    link.script.statuses = {kStatusSuccess, kStatusSuccess, kStatusTidTimeout};
    EXPECT_FALSE(scope->SetConstituentVMDetails(errors, kDevice, 5, 12, "Left", "L"));
    // The failure comes at the last of the three entries, so all of them are in the log behind the
    // wait.
    EXPECT_EQ(Log().size(), 4u);
    // The two failed calls of this test share one accumulator, and the second adds its error
    // without removing the first.
    EXPECT_EQ(errors.Errors().size(), 2u);
}

// --- Virtual matrices ---------------------------------------------------------------------------

TEST_F(ConfiguratorTest, BasicAttributesCutTheNameAndMarkSync) {
    // A name that is too long is cut to 23 characters here and the call succeeds, whereas SetName
    // refuses it. With false the flags stay as given: 0x20 is logged as 32.
    EXPECT_TRUE(scope->SetVMBasicAttributes(errors, kDevice, 3, 8, 8, 1, 2, 5, 99, 0x10, false, 1,
                                            std::string(30, 'v'), 0x20));
    EXPECT_EQ(Log().back(), "SetVMAttributes 3 8 8 1 2 32 1 16 [" + std::string(23, 'v') + "]");
    // The flags already contain the 0x04 that true stands for. It is joined as a bit and not
    // added: 0x24 stays 36 and does not become 40.
    EXPECT_TRUE(scope->SetVMBasicAttributes(errors, kDevice, 3, 8, 8, 1, 2, 5, 99, 0x10, true, 1,
                                            "V", 0x24));
    EXPECT_EQ(Log().back(), "SetVMAttributes 3 8 8 1 2 36 1 16 [V]");
}

TEST_F(ConfiguratorTest, PartitionWithoutMembersSendsTheCountOnly) {
    const std::array<std::uint8_t, 3> members{1, 2, 3};
    // The count 0xFE, logged as 254, marks a record without members. The three members passed are
    // neither sent nor held against the count, and the request ends after its three numbers.
    EXPECT_TRUE(scope->SetVMPartition(errors, kDevice, 7, 0, 5, false, 0xFE, 1, 2, 3, members));
    EXPECT_EQ(Log().back(), "SetPartition 7 0 5 0 254 1 2 3");
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(ConfiguratorTest, TheLabelsAndVMNameSendNothing) {
    // With the link closed and a new one set to fail, a call that tried to reach the device could
    // not succeed. The four results of true therefore show that no attempt was made.
    link.CloseLink();
    link.buildFails = true;
    EXPECT_TRUE(scope->SetChannelLabel(errors, kDevice, true, 1, 1, "x"));
    EXPECT_TRUE(scope->SetLocalPresetLabel(errors, kDevice, 1, 1, "x"));
    EXPECT_TRUE(scope->SetSignalDescription(errors, kDevice, 1, 1, "x"));
    EXPECT_TRUE(scope->SetVMName(errors, kDevice, 1, "x"));
    // Neither a request nor a session came of the four calls, and they report no error.
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(link.script.destinations.empty());
    EXPECT_TRUE(errors.IsEmpty());
}

// --- Internal topology ---------------------------------------------------------------------------

TEST_F(ConfiguratorTest, AnUnacknowledgedLinkTableIsReportedAndTheRunGoesOn) {
    test::SmallBraidwayFrame metrics;
    // The front order is 0 to 3 and the back order is its reverse, so the log shows which table
    // went into which request.
    const BraidwayLinkTables tables(metrics, {0, 1, 2, 3}, {3, 2, 1, 0}, ZoCoreRootNode_Torvane);
    EXPECT_TRUE(scope->SetInternalTopology(errors, kDevice, tables));
    // The old links are cleared first, then the replication is set, and the two tables follow,
    // front before back. The steps stop at the first one that fails.
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"ClearLinkTable", "SetReplication 0 0 0 0",
                                        "SetFrontLinkTable 0 1 2 3", "SetBackLinkTable 3 2 1 0"}));
    EXPECT_TRUE(errors.IsEmpty());

    link.script.log.clear();
    // The third answer belongs to the front table; the clear and the replication before it
    // succeed.
    link.script.statuses = {kStatusSuccess, kStatusSuccess, kStatusTidTimeout};
    EXPECT_FALSE(scope->SetInternalTopology(errors, kDevice, tables));
    EXPECT_EQ(Log().size(), 3u);  // the back table is not sent
    // The text names the step that failed and carries no status, unlike the other requests, so the
    // time-out itself is not visible to the reader.
    EXPECT_EQ(Message(OnlyError()), "Failed to configure Internal Topology for enclosure at " +
                                        kAt + ": no ACK for front link table request");
    EXPECT_EQ(OnlyError().GetErrorClass(), ErrorClass_UnknownQvError);
    EXPECT_EQ(OnlyError().GetRating(), ErrorRating_Error);
    // The session opened for the series is gone after the failure as well; the one still alive
    // belongs to the configurator.
    EXPECT_EQ(link.script.alive, 1);
}

}  // namespace
}  // namespace qv
