/*
 * Tests the settings of a communication link and the user name and password that go with it. The
 * link type decides which setters are accepted, and changing it puts the fields that depend on it
 * back to their defaults. A refused setter usually leaves the old value, but SetType stores a
 * refused type and a null address clears the text. Comparison must notice a change in a single
 * field and ignore leftovers of longer texts.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/AuthenticationSettings.h"
#include "net/CommunicationSettings.h"

namespace qv {

// Failure output of the tests shows no credentials.
void PrintTo(const AuthenticationSettings& s, std::ostream* os) {
    *os << "AuthenticationSettings{type " << s.GetType() << "}";
}

namespace {

TEST(CommunicationSettings, ConstructionAndDefaults) {
    CommunicationSettings s(CommLinkType_UDP, 7000);
    EXPECT_EQ(s.GetType(), CommLinkType_UDP);
    EXPECT_EQ(s.GetPort(), 7000u);
    EXPECT_EQ(s.GetBaudRate(), 9600u);
    EXPECT_EQ(s.GetFlowControl(), 0u);
    EXPECT_FALSE(s.GetUseOldFraming());
    EXPECT_FALSE(s.GetLLCEnabled());
    EXPECT_EQ(s.GetText(), "");
    EXPECT_EQ(s.GetRxThreadPriority(), 2);
    EXPECT_EQ(s.GetTxThreadPriority(), 2);
    EXPECT_EQ(s.GetLocalPort(), kDefaultUdpLocalPort);
    // The constructor stores the port without the checks of SetPort.
    CommunicationSettings loop(CommLinkType_LoopBack, 1);
    EXPECT_EQ(loop.GetPort(), 1u);
    // A loop-back link accepts no port afterwards, so the 1 from the constructor stays.
    EXPECT_FALSE(loop.SetPort(2));
    EXPECT_EQ(loop.GetPort(), 1u);
}

TEST(CommunicationSettings, RefusedTypesAreStoredButLockThePort) {
    // Two known types that are refused, and a number that is none of the listed types.
    for (auto type : {CommLinkType_Modem, CommLinkType_BCSModem, static_cast<CommLinkType>(9)}) {
        CommunicationSettings s(CommLinkType_Serial);
        EXPECT_FALSE(s.SetType(type));
        // The result alone reports the refusal, since the type has changed all the same. From then
        // on the port is locked.
        EXPECT_EQ(s.GetType(), type);
        EXPECT_FALSE(s.SetPort(3));
    }
    CommunicationSettings s;
    for (std::uint32_t t : {0u, 1u, 2u, 3u, 6u, 7u}) EXPECT_TRUE(s.SetType(CommLinkType(t))) << t;
}

TEST(CommunicationSettings, SetTypeResetsFieldsAndSetsLlcForEthernet) {
    CommunicationSettings s(CommLinkType_Ethernet);
    EXPECT_TRUE(s.GetLLCEnabled());
    // The name is kept in the common text, which is why GetText must be empty after the change of
    // type.
    EXPECT_TRUE(s.SetNICName("eth0"));
    s.SetRxThreadPriority(-1);
    s.SetType(CommLinkType_Serial);
    EXPECT_FALSE(s.GetLLCEnabled());
    EXPECT_EQ(s.GetText(), "");
    EXPECT_EQ(s.GetRxThreadPriority(), -1);  // priorities are not reset
    EXPECT_TRUE(s.SetBaudRate(38400));
    EXPECT_TRUE(s.SetUseOldFraming(true));
    // The reset also happens between two serial types: 38400 falls back to 9600.
    s.SetType(CommLinkType_BCSSerial);
    EXPECT_EQ(s.GetBaudRate(), 9600u);
    EXPECT_FALSE(s.GetUseOldFraming());
}

struct AccessCase {
    CommLinkType type;
    // The expected result of the setters for each type. The serial flag covers baud rate, flow
    // control and old framing together.
    bool port, serial, llc, nic, ip, localPort;
};

TEST(CommunicationSettings, SettersAcceptOnlyTheirTypes) {
    const AccessCase cases[] = {
        {CommLinkType_LoopBack, false, false, false, false, false, false},
        {CommLinkType_Serial, true, true, false, false, false, false},
        {CommLinkType_Ethernet, true, false, true, true, false, false},
        {CommLinkType_BCSSerial, true, true, false, false, false, false},
        {CommLinkType_Modem, false, false, false, false, false, false},
        {CommLinkType_UDP, true, false, false, false, true, true},
        {CommLinkType_TCP, true, false, false, false, true, false},
    };
    for (const auto& c : cases) {
        // Constructed directly with the type, so the modem row can be tested although SetType
        // would refuse it.
        CommunicationSettings s(c.type);
        EXPECT_EQ(s.SetPort(5), c.port) << c.type;
        EXPECT_EQ(s.SetBaudRate(19200), c.serial) << c.type;
        EXPECT_EQ(s.SetFlowControl(2), c.serial) << c.type;
        EXPECT_EQ(s.SetUseOldFraming(true), c.serial) << c.type;
        EXPECT_EQ(s.SetLLCEnabled(false), c.llc) << c.type;
        EXPECT_EQ(s.SetLocalPort(6000), c.localPort) << c.type;
        EXPECT_EQ(s.SetIPAddress("10.0.0.1"), c.ip) << c.type;
        EXPECT_EQ(s.SetNICName("nic"), c.nic) << c.type;
        // No type in the table takes a phone number.
        EXPECT_FALSE(s.SetPhoneNumber("555", 3)) << c.type;
        // The name is a null pointer for types other than Ethernet, so a caller has to check it
        // before use.
        EXPECT_EQ(s.GetNICName() != nullptr, c.type == CommLinkType_Ethernet) << c.type;
        // Reads the value back: a refused baud rate must leave the default of 9600.
        EXPECT_EQ(s.GetBaudRate(), c.serial ? 19200u : 9600u) << c.type;
    }
    CommunicationSettings udp(CommLinkType_UDP);
    // One more than 16 bits can hold, while 0 is accepted as a local port.
    EXPECT_FALSE(udp.SetLocalPort(65536));
    EXPECT_TRUE(udp.SetLocalPort(0));
}

TEST(CommunicationSettings, TextSetters) {
    CommunicationSettings udp(CommLinkType_UDP);
    EXPECT_TRUE(udp.SetIPAddress("127.0.0.1"));
    EXPECT_FALSE(udp.SetNICName("eth0"));
    EXPECT_EQ(udp.GetIPAddress(), "127.0.0.1");  // refused setter leaves the text

    CommunicationSettings tcp(CommLinkType_TCP);
    EXPECT_TRUE(tcp.SetIPAddress("10.1.1.1"));
    // Refused as well, but unlike a setter of the wrong type this one empties the text.
    EXPECT_FALSE(tcp.SetIPAddress(nullptr, 4));
    EXPECT_EQ(tcp.GetIPAddress(), "");

    // 1023 characters are the longest text accepted. One more is refused as a whole, not cut, and
    // the old text stays.
    const std::string longest(1023, 'x');
    EXPECT_TRUE(tcp.SetText(longest.data(), longest.size()));
    EXPECT_EQ(tcp.GetText(), longest);
    const std::string tooLong(1024, 'y');
    EXPECT_FALSE(tcp.SetText(tooLong.data(), tooLong.size()));
    EXPECT_EQ(tcp.GetText(), longest);
    // A length shorter than the text copies that many characters.
    EXPECT_TRUE(tcp.SetText("abcdef", 3));
    EXPECT_EQ(tcp.GetText(), "abc");
}

TEST(CommunicationSettings, ParityDefaultsToNone) {
    CommunicationSettings s(CommLinkType_Serial, 1);
    // The answer while no text is set. A text that is set is returned as it stands.
    EXPECT_EQ(s.GetParity(), "parity=N");
    EXPECT_TRUE(s.SetText("parity=E"));
    EXPECT_EQ(s.GetParity(), "parity=E");
}

TEST(CommunicationSettings, ComparisonCoversEveryField) {
    CommunicationSettings a(CommLinkType_TCP, 4000);
    a.SetIPAddress("Host");
    CommunicationSettings b = a;
    EXPECT_EQ(a, b);
    // Upper and lower case count as different here.
    b.SetIPAddress("host");
    EXPECT_NE(a, b);
    // Starts again from an equal copy, so that each inequality has a single cause.
    b = a;
    b.SetTxThreadPriority(1);
    EXPECT_NE(a, b);
    b = a;
    b.SetPort(4001);
    EXPECT_NE(a, b);
    CommunicationSettings u1(CommLinkType_UDP, 1), u2(CommLinkType_UDP, 1);
    // The port is 1 in both, so the local port is the one difference.
    u2.SetLocalPort(5001);
    EXPECT_NE(u1, u2);
}

TEST(AuthenticationSettings, DefaultsAndFields) {
    AuthenticationSettings none;
    EXPECT_EQ(none.GetType(), AuthenticationType_Invalid);
    EXPECT_EQ(none.GetUserName(), "");
    EXPECT_EQ(none.GetPassword(), "");

    // As long as a user name may be, 24 characters. The constructor gets 26 and drops the last
    // two.
    const std::string name24 = "abcdefghijklmnopqrstuvwx";
    AuthenticationSettings s(AuthenticationType_PlainText, name24 + "yz", "secret");
    EXPECT_EQ(s.GetUserName(), name24);  // not followed by the password
    EXPECT_EQ(s.GetPassword(), "secret");
    // One character shorter than the old password. Overwriting without clearing would leave
    // "othert".
    s.SetPassword("other");
    EXPECT_EQ(s.GetPassword(), "other");  // the old, longer text is gone
}

TEST(AuthenticationSettings, Comparison) {
    AuthenticationSettings a(AuthenticationType_PlainText, "user", "pw");
    AuthenticationSettings b = a;
    EXPECT_EQ(a, b);
    b.SetPassword("pW");
    EXPECT_NE(a, b);
    b = a;
    b.SetType(AuthenticationType_None);
    EXPECT_NE(a, b);
    b = a;
    // Makes the name longer and then restores it. The extra letter must leave no trace that the
    // comparison could find.
    b.SetUserName("usera");
    b.SetUserName("user");
    EXPECT_EQ(a, b);
}

TEST(CommunicationSettings, DevicePathOfSerialLinks) {
    CommunicationSettings s(CommLinkType_Serial, 1);
    EXPECT_TRUE(s.GetDevicePath().empty());
    EXPECT_TRUE(s.SetDevicePath("/dev/ttyUSB0"));
    EXPECT_EQ(s.GetDevicePath(), "/dev/ttyUSB0");
    CommunicationSettings other(CommLinkType_Serial, 1);
    // Type and port are the same, so the path alone must make them differ.
    EXPECT_FALSE(s == other);
    // 1024 characters are refused, and the old path stays.
    EXPECT_FALSE(s.SetDevicePath(std::string(1024, 'x')));
    EXPECT_EQ(s.GetDevicePath(), "/dev/ttyUSB0");
    // The path is cleared even though the new type is serial too and accepts one again.
    s.SetType(CommLinkType_BCSSerial);
    EXPECT_TRUE(s.GetDevicePath().empty());
    EXPECT_TRUE(s.SetDevicePath("/dev/ttyACM0"));
    CommunicationSettings udp(CommLinkType_UDP, 1);
    EXPECT_FALSE(udp.SetDevicePath("/dev/ttyS0"));
}

}  // namespace
}  // namespace qv
