// The configure requests over the real link stack to a simulated enclosure:
// what each one writes, the device keeps and the query requests read back
// the same; what does not fit never reaches the device.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "DeviceTestFrames.h"
#include "devices/requests/DeviceLinkPlatform.h"
#include "devices/requests/DeviceNamespace.h"
#include "devices/requests/QvNetConfigurator.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/TimeStamp.h"
#include "modelaccess/BraidwayLinkTables.h"
#include "net/PlatformCommMediator.h"
#include "net/QvNetSocketManager.h"
#include "net/QvNullFrame.h"
#include "net/SessionStatus.h"
#include "net/SessionTestSupport.h"
#include "net/UDPDriver.h"
#include "net/sim/SimNetwork.h"
#include "net/sim/SimPeer.h"

namespace qv {
namespace {

// The simulated node is added under this address and the requests below are sent to it. Error
// texts show it as six lower-case hex digits, 0x00a1b2.
constexpr std::uint32_t kRoundTripEnclosure = 0x00A1B2;

// Generous on a loaded machine: answered requests never wait it out.
constexpr std::chrono::milliseconds kAnswered{5000};
// For the requests a test leaves unanswered.
constexpr std::chrono::milliseconds kSilent{300};

// A fixed clock makes the two places that read the time predictable: the all-zero date and the
// configuration stamp. The 89 milliseconds have two digits, so the stamp has to pad them to
// ".089". The month counts from 1 here, while QvNetTime counts it from 0.
TimeStamp FixedNow() { return TimeStamp(2026, 12, 14, 18, 5, 9, 89); }

// Joins the collected error texts, one to a line, for the assertion messages. The assertions
// evaluate what is streamed into them on failure alone, so a passing check costs nothing here.
std::string Texts(const ExceptionAccumulator& errors) {
    std::string all;
    for (const auto& e : errors.Errors()) all += std::string(e->GetText()) + "\n";
    return all;
}

// Runs the configurator through a real UDP link on this machine to a simulated device. The link
// and the clock are installed process-wide, so the constructor and the destructor have to mirror
// each other, or one test would leave its state to the next.
class ConfigureRoundTrip : public ::testing::Test {
protected:
    ConfigureRoundTrip() {
        sim::SimNode node;
        node.address = kRoundTripEnclosure;
        node.name = "Studio Frame";
        network.Add(node);
        // The query class keeps its link in static state, so whatever an earlier test left is
        // dropped before this fixture's link goes in.
        QvNetQuery::ResetForTests();
        QvNetQuery::InstallLink(&link);
        // InstallClock hands back the clock it replaces; the destructor needs it to restore the
        // state from before the test.
        previousClock = QvNetConfigurator::InstallClock(&FixedNow);
        device.SetResponder(network.AsResponder());
        CommunicationSettings settings(CommLinkType_UDP, device.Port());
        settings.SetIPAddress("127.0.0.1");
        // Local port 0 lets the system pick a free port, so tests running side by side do not
        // collide. The number is known once the link is open and is read back further down.
        settings.SetLocalPort(0);
        // This local hides the member of the same name. Errors from the setup show up in the
        // message of the check below and do not count among those a test later finds in the
        // member.
        ExceptionAccumulator errors;
        EXPECT_TRUE(QvNetQuery::SetCommunicationSettings(errors, settings)) << Texts(errors);
        scope = std::make_unique<QvNetConfigurator>();
        // The port the system picked is known to the UDP driver alone, which is reached through
        // the concrete frame type. The simulated device needs that port to send its answers to.
        // EXPECT does not stop the constructor, hence the test for null before the driver is used.
        const auto* frame = dynamic_cast<const QvNullFrame*>(mediator.GetFrame());
        EXPECT_NE(frame, nullptr);
        if (frame != nullptr) {
            device.SetReplyPort(static_cast<const UDPDriver*>(frame->GetDriver())->GetLocalPort());
        }
    }
    ~ConfigureRoundTrip() override {
        // The configurator goes first, while the link it works over is still installed and open.
        // The clock and the query state follow, then the responder is taken off the device, and
        // the link is closed last.
        scope.reset();
        QvNetConfigurator::InstallClock(previousClock);
        QvNetQuery::ResetForTests();
        device.SetResponder(nullptr);
        mediator.CloseLink();
    }

    // Returns a copy of the node as it is at the time of the call. A test therefore calls it again
    // after each request instead of holding on to an earlier result.
    sim::SimNode Node() const { return network.Node(kRoundTripEnclosure); }
    sim::SimStore Store() const { return network.Node(kRoundTripEnclosure).store; }
    // Counts the packets the device has received so far. Comparing the count before and after a
    // call shows whether something was sent, which a return value of false alone does not prove.
    std::size_t Received() const { return device.Received().size(); }

    // The order of these members matters: the manager takes the mediator, and the link takes both.
    // They are built from top to bottom and destroyed in reverse, so what a member refers to
    // outlives it.
    sim::SimNetwork network;
    sim::SimUdpPeer device;
    PlatformCommMediator mediator{test::QuietMediator()};
    QvNetSocketManager manager{kPcNodeAddress, mediator};
    DeviceLinkPlatform link{mediator, manager, test::ShortTiming(kAnswered)};
    QvNetConfigurator::LocalClock previousClock;
    std::unique_ptr<QvNetConfigurator> scope;
    ExceptionAccumulator errors;
};

TEST_F(ConfigureRoundTrip, DeviceIdentityTimeAndPorts) {
    // 23 characters is the longest name that is accepted; the last test in this group shows 24
    // being refused.
    ASSERT_TRUE(scope->SetName(errors, kRoundTripEnclosure, std::string(23, 'n'))) << Texts(errors);
    EXPECT_EQ(Node().setName, std::string(23, 'n'));
    const std::array<std::uint8_t, 5> password{1, 2, 3, 4, 5};
    ASSERT_TRUE(scope->SetPassword(errors, kRoundTripEnclosure, password, 0)) << Texts(errors);
    // The third stored value equals the number of password bytes, 5, and stands ahead of the bytes
    // themselves.
    EXPECT_EQ(Node().password, (sim::Bytes{0, 0, 5, 1, 2, 3, 4, 5}));

    // Seven zeros ask for the installed clock's time. FixedNow's December comes back as month 11,
    // the weekday 1 is worked out from the date (a Monday), and the milliseconds are dropped.
    ASSERT_TRUE(scope->SetDateTime(errors, kRoundTripEnclosure, 0, 0, 0, 0, 0, 0, 0)) << Texts(errors);
    QvNetTime time;
    ASSERT_TRUE(scope->GetDateTime(errors, kRoundTripEnclosure, time)) << Texts(errors);
    EXPECT_EQ(time, (QvNetTime{2026, 11, 14, 1, 18, 5, 9}));
    // An explicit date goes through unchanged: month 1 is February, and 2028 is a leap year, so
    // day 29 exists. Weekday 2 is the Tuesday it falls on.
    ASSERT_TRUE(scope->SetDateTime(errors, kRoundTripEnclosure, 2028, 1, 29, 2, 7, 8, 9)) << Texts(errors);
    ASSERT_TRUE(scope->GetDateTime(errors, kRoundTripEnclosure, time)) << Texts(errors);
    EXPECT_EQ(time, (QvNetTime{2028, 1, 29, 2, 7, 8, 9}));

    ASSERT_TRUE(scope->ConfigureSerialPort(errors, kRoundTripEnclosure, 2, 115200, 1, 3, 7))
        << Texts(errors);
    QvNetSerialPortSettings serial;
    ASSERT_TRUE(scope->GetSerialPortSettings(errors, kRoundTripEnclosure, 2, serial)) << Texts(errors);
    // This rate is sent as a code and reads back as the code, not as 115200. A caller that shows
    // the setting has to translate it.
    EXPECT_EQ(serial.baud, kSerialBaudCode115200);
    EXPECT_EQ(serial.controlClass, 7);
    EXPECT_EQ(serial.flowControl, 1);
    EXPECT_EQ(serial.modeFlags, 3);
    // The request carries the device's own address beside the port settings, and the device keeps
    // it with them.
    EXPECT_EQ(serial.address, kRoundTripEnclosure);

    ASSERT_TRUE(scope->SetFragmentationReporting(errors, kRoundTripEnclosure, true)) << Texts(errors);
    EXPECT_TRUE(Store().fragmentationReporting);
    ASSERT_TRUE(scope->SetDynamicDiscoveryConfiguration(errors, kRoundTripEnclosure, std::string(120, 'd')))
        << Texts(errors);
    EXPECT_EQ(Store().stringData.at({0, 0, 0}), std::string(120, 'd'));
    ASSERT_TRUE(scope->SetMatrixDimensions(errors, kRoundTripEnclosure, 64, 32)) << Texts(errors);
    // The device is sent a leading 3 that the caller does not pass, followed by the two sizes in
    // the order given.
    EXPECT_EQ(Store().dimensions, (std::array<std::uint16_t, 3>{3, 64, 32}));
    // Setter and getter both count matrices from 1, so the same number 2 finds the flags again.
    ASSERT_TRUE(scope->SetPhysicalMatrixFlags(errors, kRoundTripEnclosure, 2, 0x1234)) << Texts(errors);
    std::uint32_t flags = 0;
    ASSERT_TRUE(scope->GetPhysicalMatrixFlags(errors, kRoundTripEnclosure, 2, flags)) << Texts(errors);
    EXPECT_EQ(flags, 0x1234u);
    // A call could return true and still leave an error behind; this rules that out for the whole
    // series.
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(ConfigureRoundTrip, ASerialPortThatDropsItsReplyStillCounts) {
    // A second link with the short time-out keeps the test from waiting five seconds for a reply
    // that is dropped. The configurator is taken down before the link is swapped and built anew on
    // the new one.
    DeviceLinkPlatform quick{mediator, manager, test::ShortTiming(kSilent)};
    scope.reset();
    QvNetQuery::InstallLink(&quick);
    scope = std::make_unique<QvNetConfigurator>();
    network.Inject({sim::SimFault::Kind::Drop, 1, MatrixRequest_ConfigureSerialPort, 0});
    // The call waits out the 300 milliseconds, gets no reply and still returns true without an
    // error: for a serial port, silence counts as success.
    EXPECT_TRUE(scope->ConfigureSerialPort(errors, kRoundTripEnclosure, 1, 9600, 0, 0, 0));
    EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);
    EXPECT_EQ(Store().serialPorts.size(), 1u);  // written; only the reply was lost
    // The short link is a local and ends with this function, before the fixture's destructor runs.
    // The configurator on it has to go first and the fixture's link has to be back in place, or
    // the teardown would work with a destroyed link.
    scope.reset();
    QvNetQuery::InstallLink(&link);
}

TEST_F(ConfigureRoundTrip, BindingsMonitorsAndKeys) {
    const std::array<std::uint32_t, 2> ids{0x100, 0x200};
    ASSERT_TRUE(scope->SetBindings(errors, kRoundTripEnclosure, ids)) << Texts(errors);
    EXPECT_EQ(Node().bindings, (std::vector<std::uint32_t>{0x100, 0x200}));
    // The last argument selects the set of bindings. It has to be the same 1 in the read below;
    // the plain SetBindings above is checked on the node itself.
    ASSERT_TRUE(scope->SetHardwareBindings(errors, kRoundTripEnclosure, ids, 1)) << Texts(errors);
    std::vector<std::uint32_t> bound;
    ASSERT_TRUE(scope->GetBindings(errors, kRoundTripEnclosure, bound, 1)) << Texts(errors);
    EXPECT_EQ(bound, (std::vector<std::uint32_t>{0x100, 0x200}));

    // The two kinds go out as different requests, so both are written and read back. Channel 3
    // travels as 2 and has to come back as 3. The results are declared inside the loop, so values
    // read in the first pass cannot satisfy the second.
    for (const std::uint8_t kind : {0, 1}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(scope->SetMonitorDestination(errors, kRoundTripEnclosure, 9, 3, kind, 4))
            << Texts(errors);
        std::uint16_t vm = 0;
        std::uint16_t channel = 0;
        std::uint8_t index = 0;
        ASSERT_TRUE(scope->GetMonitorDestination(errors, kRoundTripEnclosure, vm, channel, index, kind, 0))
            << Texts(errors);
        EXPECT_EQ(vm, 9);
        EXPECT_EQ(channel, 3);
        EXPECT_EQ(index, 4);
    }
    ASSERT_TRUE(scope->SetMonitorDisplayString(errors, kRoundTripEnclosure, "Hello", 0xFFFF, 0, 1, 0, 0))
        << Texts(errors);
    EXPECT_EQ(Store().displayString, "Hello");
    ASSERT_TRUE(scope->ClearCache(errors, kRoundTripEnclosure, 0xFFFF)) << Texts(errors);
    // The comparison is with the whole list of commands, so a second command sent along with the
    // clear would fail here.
    EXPECT_EQ(Store().commands, (std::vector<std::uint8_t>{DeviceRequest_ClearCache}));

    ASSERT_TRUE(scope->SetKeyMapping(errors, kRoundTripEnclosure, LegacyKeyKind::Input, 3, 12))
        << Texts(errors);
    std::uint16_t target = 0;
    ASSERT_TRUE(scope->GetKeyMapping(errors, kRoundTripEnclosure, LegacyKeyKind::Input, 3, target))
        << Texts(errors);
    EXPECT_EQ(target, 12);

    ASSERT_TRUE(scope->SetVMFunctionalBinding(errors, kRoundTripEnclosure, 9, 2)) << Texts(errors);
    std::uint16_t vm = 0;
    std::uint8_t value = 0;
    // The setter takes no key number; what it wrote is found at position 0.
    ASSERT_TRUE(scope->GetVMBinding(errors, kRoundTripEnclosure, vm, value, 0)) << Texts(errors);
    EXPECT_EQ(vm, 9);
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(ConfigureRoundTrip, KeyFunctionsReadBackAsTheyWereSet) {
    // Keys count from 1 on both sides.
    ASSERT_TRUE(scope->SetVIFunctionalBinding(errors, kRoundTripEnclosure, false, 1, 9, 6, 77));
    ASSERT_TRUE(scope->SetVIFunctionalBinding(errors, kRoundTripEnclosure, true, 2, 9, 5, 77));
    // Virtual matrix 8 and preset 4 differ on purpose of the check below: were the two swapped on
    // the way, they would read back as 4 and 8.
    ASSERT_TRUE(scope->SetLocalPresetFunctionalBinding(errors, kRoundTripEnclosure, 3, 8, 4));
    ASSERT_TRUE(scope->SetGlobalPresetFunctionalBinding(errors, kRoundTripEnclosure, 4, 11));
    ASSERT_TRUE(scope->SetNoopFunctionalBinding(errors, kRoundTripEnclosure, 5));
    ASSERT_TRUE(errors.IsEmpty()) << Texts(errors);
    std::array<KeyMapping, 5> keys{};
    // The setters above take keys 1 to 5, and this reads positions 0 to 4. Position k holds key k
    // + 1, so keys[0] is the source binding set as key 1.
    for (std::uint16_t k = 0; k < keys.size(); ++k) {
        ASSERT_TRUE(scope->GetButtonBinding(errors, kRoundTripEnclosure, k, keys[k])) << Texts(errors);
    }
    EXPECT_EQ(keys[0].keyClass, ZoCoreKeyClass_Source);
    EXPECT_EQ(keys[0].vm, 9);
    EXPECT_EQ(keys[0].channel, 6);
    // The 77 sits in the low byte of the field; the bits above it are masked off and not checked.
    EXPECT_EQ(keys[0].extra & 0xFF, 77);
    EXPECT_EQ(keys[1].keyClass, ZoCoreKeyClass_Destination);
    EXPECT_EQ(keys[1].channel, 5);
    // A destination key takes the same last argument, but it is not sent: the low byte is 0 and
    // not 77.
    EXPECT_EQ(keys[1].extra & 0xFF, 0);
    EXPECT_EQ(keys[2].keyClass, ZoCoreKeyClass_LocalPreset);
    EXPECT_EQ(keys[2].vm, 8);
    EXPECT_EQ(keys[2].preset, 4);
    EXPECT_EQ(keys[3].keyClass, ZoCoreKeyClass_GlobalPreset);
    EXPECT_EQ(keys[3].preset, 11);
    EXPECT_EQ(keys[4].keyClass, ZoCoreKeyClass_Noop);
}

TEST_F(ConfigureRoundTrip, VirtualMatrixTables) {
    // The numbers differ from one another where the read-back below compares them, so two swapped
    // fields would show.
    ASSERT_TRUE(scope->SetVMBasicAttributes(errors, kRoundTripEnclosure, 9, 4, 5, 2, 3, 8, 40, 0x00A1B2,
                                            true, 7, "Main Matrix", 0x10))
        << Texts(errors);
    VMDefinition definition;
    ASSERT_TRUE(scope->GetVMDefinition(errors, kRoundTripEnclosure, 9, definition)) << Texts(errors);
    EXPECT_EQ(definition.sourceCount, 4);
    EXPECT_EQ(definition.destinationCount, 5);
    EXPECT_EQ(definition.signalCount, 2);
    EXPECT_EQ(definition.participantCount, 3);
    // The 0x10 passed in is joined with 0x04, which the argument true stands for: 0x10 | 0x04 is
    // 0x14.
    EXPECT_EQ(definition.flags, 0x14);
    EXPECT_EQ(definition.priority, 7);
    EXPECT_EQ(definition.master, 0x00A1B2u);
    EXPECT_EQ(definition.name, "Main Matrix");

    // 32 connectors are written whole; an answer carries at most 31 of them.
    const std::vector<std::uint16_t> connectors32(32, 0x0102);
    ASSERT_TRUE(scope->SetChannelDefinition(errors, kRoundTripEnclosure, false, 9, 2, connectors32))
        << Texts(errors);
    // Channels count from 1 for the caller and from 0 in the store, so channel 2 of virtual matrix
    // 9 is kept under index 1. The leading 0 marks the source side.
    EXPECT_EQ(Store().channels.at({0, 9, 1}), connectors32);
    const std::vector<std::uint16_t> connectors(31, 0x0304);
    ASSERT_TRUE(scope->SetChannelDefinition(errors, kRoundTripEnclosure, true, 9, 4, connectors, "Out 4"))
        << Texts(errors);
    std::vector<std::uint16_t> read;
    ASSERT_TRUE(scope->GetChannelDefinition(errors, kRoundTripEnclosure, true, 9, 4, 31, read))
        << Texts(errors);
    EXPECT_EQ(read, connectors);
    std::string name;
    // The name went out as part of the channel definition above, with no naming request of its
    // own, and still answers the name query.
    ASSERT_TRUE(scope->GetChannelName(errors, kRoundTripEnclosure, true, 9, 4, name, 64)) << Texts(errors);
    EXPECT_EQ(name, "Out 4");
    ASSERT_TRUE(scope->SetChannelName(errors, kRoundTripEnclosure, false, 9, 1, "In 1")) << Texts(errors);
    ASSERT_TRUE(scope->GetChannelName(errors, kRoundTripEnclosure, false, 9, 1, name, 64)) << Texts(errors);
    EXPECT_EQ(name, "In 1");

    // More pairs than one request carries go in parts.
    std::vector<QvNetPresetPair> pairs;
    // The second half of each pair is the first plus 100, so a part that is lost, repeated or out
    // of order breaks the comparison below. The sum is an int, and braces do not allow narrowing,
    // hence the cast.
    for (std::uint16_t i = 0; i < 40; ++i)
        pairs.push_back({i, static_cast<std::uint16_t>(i + 100)});
    ASSERT_TRUE(scope->SetLocalPresetDefinition(errors, kRoundTripEnclosure, 9, 3, pairs, "Show"))
        << Texts(errors);
    std::vector<QvNetPresetPair> readPairs;
    // Room for 64 pairs is more than the 40 written, so the limit does not hide a missing or
    // surplus pair.
    ASSERT_TRUE(scope->GetLocalPresetDefinition(errors, kRoundTripEnclosure, 9, 3, 64, readPairs))
        << Texts(errors);
    EXPECT_EQ(readPairs, pairs);
    ASSERT_TRUE(scope->GetLocalPresetName(errors, kRoundTripEnclosure, 9, 3, name, 64)) << Texts(errors);
    EXPECT_EQ(name, "Show");
    ASSERT_TRUE(scope->SetLocalPresetName(errors, kRoundTripEnclosure, 9, 3, "Show 2")) << Texts(errors);
    ASSERT_TRUE(scope->GetLocalPresetName(errors, kRoundTripEnclosure, 9, 3, name, 64)) << Texts(errors);
    EXPECT_EQ(name, "Show 2");

    ASSERT_TRUE(scope->SetSignalName(errors, kRoundTripEnclosure, 9, 1, "Video")) << Texts(errors);
    ASSERT_TRUE(scope->GetSignalName(errors, kRoundTripEnclosure, 9, 1, name, 64)) << Texts(errors);
    EXPECT_EQ(name, "Video");
    ASSERT_TRUE(scope->SetSignalType(errors, kRoundTripEnclosure, 9, 1, ConnectorSignalType_HVSync))
        << Texts(errors);
    // It starts with a value other than the one expected, so a getter that leaves it untouched
    // would be noticed.
    ConnectorSignalType type = ConnectorSignalType_Audio;
    ASSERT_TRUE(scope->GetSignalType(errors, kRoundTripEnclosure, 9, 1, type, 64)) << Texts(errors);
    EXPECT_EQ(type, ConnectorSignalType_HVSync);

    // Partition records of a meta VM, read back by index per direction.
    const std::array<std::uint8_t, 3> members{4, 5, 6};
    // The 3 in the middle is the number of members and has to agree with the array, or the call is
    // refused.
    ASSERT_TRUE(scope->SetVMPartition(errors, kRoundTripEnclosure, 9, 0, 5, true, 3, 2, 19, 7, members))
        << Texts(errors);
    VMPartitionRecord record;
    ASSERT_TRUE(scope->GetVMPartition(errors, kRoundTripEnclosure, 9, 0, 0, true, 64, record))
        << Texts(errors);
    EXPECT_EQ(record.kind, 5);
    EXPECT_EQ(record.end, 19);
    EXPECT_EQ(record.third, 7);
    EXPECT_EQ(record.members, (std::vector<std::uint8_t>{4, 5, 6}));
    // A count of 0xFE means a record without members: the three passed here are not sent.
    ASSERT_TRUE(scope->SetVMPartition(errors, kRoundTripEnclosure, 9, 0, 5, false, 0xFE, 3, 20, 8, members))
        << Texts(errors);
    ASSERT_TRUE(scope->GetVMPartition(errors, kRoundTripEnclosure, 9, 0, 0, false, 64, record))
        << Texts(errors);
    // The same record still held 4, 5, 6 from the read before, so an empty list shows that the
    // getter replaces the old members.
    EXPECT_TRUE(record.members.empty());
    EXPECT_TRUE(errors.IsEmpty());

    // The clears empty what they name.
    ASSERT_TRUE(scope->ClearLocalPresetDefinitions(errors, kRoundTripEnclosure)) << Texts(errors);
    EXPECT_TRUE(Store().presets.empty());
    ASSERT_TRUE(scope->ClearNamespace(errors, kRoundTripEnclosure)) << Texts(errors);
    EXPECT_TRUE(Store().names.empty());
    // The VM tables are a VM's attributes, channels, local presets and
    // partitions: a VM cleared keeps none of them.
    ASSERT_TRUE(scope->SetLocalPresetDefinition(errors, kRoundTripEnclosure, 9, 3, pairs, {}))
        << Texts(errors);
    // The presets were emptied a moment ago and had to be written again. Unless both tables hold
    // something now, finding them empty after the clear would prove nothing.
    ASSERT_FALSE(Store().presets.empty());
    ASSERT_FALSE(Store().partitions.empty());
    ASSERT_TRUE(scope->ClearVMTables(errors, kRoundTripEnclosure)) << Texts(errors);
    EXPECT_TRUE(Store().vmAttributes.empty());
    EXPECT_TRUE(Store().channels.empty());
    EXPECT_TRUE(Store().presets.empty());
    EXPECT_TRUE(Store().partitions.empty());
}

TEST_F(ConfigureRoundTrip, NamespaceRecords) {
    const std::size_t before = Received();
    // The file name of 70 characters is cut to 63 and not refused; with its closing zero it then
    // fills 64 bytes.
    ASSERT_TRUE(scope->SetApplicationDetails(errors, kRoundTripEnclosure, "QvTessaly 1.0", "HWDB 7", "bench",
                                             std::string(70, 'f')))
        << Texts(errors);
    // On the wire: one namespace element (code 20) per entry, in the order
    // 0, 1, 3, 4, 2: table, index, subindex 0, the text and its zero.
    const std::vector<std::pair<std::uint16_t, std::string>> written{
        {0, "QvTessaly 1.0"}, {1, "HWDB 7"}, {3, "bench"}, {4, std::string(63, 'f')},
        {2, "12/14/2026  18:05:09.089"}};
    const std::vector<sim::SimPacket> packets = device.Received();
    // The loop indexes past the earlier packets, so the count has to be right before it starts. It
    // also shows that five entries make five packets, with nothing else in between.
    ASSERT_EQ(packets.size(), before + written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        const sim::SimPacket& packet = packets[before + i];
        SCOPED_TRACE(written[i].second);
        EXPECT_EQ(packet.domain, 1);
        EXPECT_EQ(packet.type, 32);
        EXPECT_EQ(packet.deviceClass, 1);
        EXPECT_EQ(packet.requestCode, 20);
        // Five bytes of head, the text and a zero. For "HWDB 7" that is 135, 0, 1, 0, 0, then six
        // characters, then 0: twelve bytes in all.
        sim::Bytes layout{135, 0, static_cast<std::uint8_t>(written[i].first), 0, 0};
        layout.insert(layout.end(), written[i].second.begin(), written[i].second.end());
        layout.push_back(0);
        EXPECT_EQ(packet.payload, layout);
    }
    EXPECT_EQ(Store().names.at({135, 2, 0}), "12/14/2026  18:05:09.089");
    ApplicationDetails details;
    ASSERT_TRUE(scope->GetApplicationDetails(errors, kRoundTripEnclosure, details)) << Texts(errors);
    EXPECT_EQ(details.application, "QvTessaly 1.0");
    EXPECT_EQ(details.database, "HWDB 7");
    EXPECT_EQ(details.configuredOn, "bench");
    EXPECT_EQ(details.fileName, std::string(63, 'f'));  // whole in its 64-byte buffer
    // Month, day, year, two blanks, then the time of day to the millisecond.
    EXPECT_EQ(details.time, "12/14/2026  18:05:09.089");

    // The empty list comes first: it has to read back as empty and not as a failed read. The three
    // texts that follow have to come back in the same order.
    for (const std::vector<std::string>& texts :
         {std::vector<std::string>{}, std::vector<std::string>{"A>B", "C>D", "E>F"}}) {
        SCOPED_TRACE(texts.size());
        ASSERT_TRUE(scope->SetPseudoBindings(errors, kRoundTripEnclosure, texts)) << Texts(errors);
        std::vector<std::string> read;
        ASSERT_TRUE(scope->GetBindingRelationships(errors, kRoundTripEnclosure, read)) << Texts(errors);
        EXPECT_EQ(read, texts);
    }

    // The three numbers are stored as text. Their lengths of one, three and four digits check that
    // each is parsed back whole.
    ASSERT_TRUE(scope->SetTopologyInNamespace(errors, kRoundTripEnclosure, {1, 220, 3330})) << Texts(errors);
    std::array<std::uint32_t, 3> topology{};
    ASSERT_TRUE(scope->GetTopologyInNamespace(errors, kRoundTripEnclosure, topology)) << Texts(errors);
    EXPECT_EQ(topology, (std::array<std::uint32_t, 3>{1, 220, 3330}));

    ASSERT_TRUE(scope->SetConstituentVMDetails(errors, kRoundTripEnclosure, 5, 12, "Left", "L"))
        << Texts(errors);
    std::uint32_t number = 0;
    std::string name;
    std::string abbreviation;
    ASSERT_TRUE(scope->GetConstituentVMDetails(errors, kRoundTripEnclosure, 5, number, name, abbreviation))
        << Texts(errors);
    // The number shares its entry with the two names and is stored as text as well, so it is
    // turned back into a number on reading.
    EXPECT_EQ(number, 12u);
    EXPECT_EQ(name, "Left");
    EXPECT_EQ(abbreviation, "L");
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(ConfigureRoundTrip, InternalTopology) {
    test::SmallBraidwayFrame metrics;
    // The two link orders are the reverse of each other, so front and back tables written in each
    // other's place would fail the checks below.
    const BraidwayLinkTables tables(metrics, {0, 1, 2, 3}, {3, 2, 1, 0}, ZoCoreRootNode_Torvane);
    ASSERT_TRUE(scope->SetInternalTopology(errors, kRoundTripEnclosure, tables)) << Texts(errors);
    EXPECT_EQ(Store().linkTables.at(LinkTableSelector_Front), tables.GetFrontTable());
    EXPECT_EQ(Store().linkTables.at(LinkTableSelector_Back), tables.GetBackTable());

    // The clear is the first request of the series. When the device answers it with an error, the
    // whole call fails and leaves one error that names this step.
    network.Inject({sim::SimFault::Kind::ErrorStatus, 1, MatrixRequest_ClearLinkTable, 1});
    EXPECT_FALSE(scope->SetInternalTopology(errors, kRoundTripEnclosure, tables));
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_NE(std::string(errors.Errors()[0]->GetText())
                  .find("Failed to configure Internal Topology for enclosure at 0x00a1b2: no ACK "
                        "for clear link table request"),
              std::string::npos)
        << Texts(errors);
}

TEST_F(ConfigureRoundTrip, WhatDoesNotFitNeverReachesTheDevice) {
    const std::size_t before = Received();
    // One character over the limit. The name is refused, not cut, while SetVMBasicAttributes cuts
    // its name to 23.
    EXPECT_FALSE(scope->SetName(errors, kRoundTripEnclosure, std::string(24, 'n')));
    const std::vector<std::uint16_t> connectors(33, 1);
    EXPECT_FALSE(scope->SetChannelDefinition(errors, kRoundTripEnclosure, false, 9, 1, connectors, "In"));
    // Neither refused call sent a packet. The two checks at the end confirm the same from the
    // device's side: it has no new name and no channel.
    EXPECT_EQ(Received(), before);
    EXPECT_EQ(errors.Errors().size(), 2u);
    EXPECT_TRUE(Node().setName.empty());
    EXPECT_TRUE(Store().channels.empty());
}

}  // namespace
}  // namespace qv
