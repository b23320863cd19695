/*
 * Checks the serial line helpers without real hardware. Settings are applied to a termios
 * structure in memory, port numbers are turned into paths as plain text, and the device listing
 * runs over a made-up directory whose links lead to pseudo terminals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/sim/PtyPair.h"
#include "platform/SerialLine.h"

namespace qv {
namespace {

TEST(SerialLine, LineConfigurationToTermios) {
    // The expected flags are compared under a mask, so a 0 means that the flags of that group must
    // be off.
    struct Case {
        SerialLineConfig config;
        bool accepted;
        speed_t speed;
        tcflag_t parity;
        tcflag_t cflags;
        tcflag_t iflags;
    };
    const Case cases[] = {
        {{9600, SerialParity::None, SerialFlowControl::None}, true, B9600, 0, 0, 0},
        {{4800, SerialParity::Even, SerialFlowControl::XonXoff},
         true,
         B4800,
         PARENB,
         0,
         IXON | IXOFF},
        {{230400, SerialParity::Odd, SerialFlowControl::RtsCts},
         true,
         B230400,
         PARENB | PARODD,
         CRTSCTS,
         0},
        {{300, SerialParity::Mark, SerialFlowControl::None},
         true,
         B300,
         PARENB | PARODD | CMSPAR,
         0,
         0},
        {{2400, SerialParity::Space, SerialFlowControl::None}, true, B2400, PARENB | CMSPAR, 0, 0},
        {{9601, SerialParity::None, SerialFlowControl::None}, false, B0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        termios t{};
        // With parity None and no flow control, PARENB and CRTSCTS must be cleared, not just left
        // unset; CS7 and CSTOPB must give way to CS8 and one stop bit in every accepted case.
        t.c_cflag = CSTOPB | CS7 | PARENB | CRTSCTS;  // leftovers of a previous user
        t.c_iflag = IXON | ICRNL;
        const termios untouched = t;
        ASSERT_EQ(ApplyLineConfig(t, c.config), c.accepted) << c.config.baudRate;
        if (!c.accepted) {
            // 9601 is no termios speed; the refusal must leave the control flags as they were.
            EXPECT_EQ(t.c_cflag, untouched.c_cflag);
            continue;
        }
        EXPECT_EQ(::cfgetospeed(&t), c.speed);
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parity) << c.config.baudRate;
        EXPECT_EQ(t.c_cflag & CRTSCTS, c.cflags) << c.config.baudRate;
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL), c.iflags) << c.config.baudRate;
        EXPECT_EQ(t.c_cflag & (CSIZE | CSTOPB | CLOCAL | CREAD),
                  static_cast<tcflag_t>(CS8 | CLOCAL | CREAD));
    }
}

// COM numbers count from 1 and ttyS numbers from 0, so 12 becomes ttyS11 and 0 has no device.
TEST(SerialLine, ComPortPaths) {
    EXPECT_EQ(ComPortDevicePath(1, "/dev"), "/dev/ttyS0");
    EXPECT_EQ(ComPortDevicePath(12, "/dev"), "/dev/ttyS11");
    EXPECT_EQ(ComPortDevicePath(0, "/dev"), "");
}

// The order expected is ttyS, ttyUSB, ttyACM, and by number within a group: as text, ttyUSB10
// would come before ttyUSB2. ttyS0 leads nowhere and ttyS5 lies beyond the limit of 4, so neither
// appears.
TEST(SerialLine, ListsTheDevicesThatCanBeOpenedInOrder) {
    sim::PtyPair a, b, c, d, e;
    sim::DeviceDir dev;
    dev.Link("ttyS1", a.SlavePath());
    const std::string usb10 = dev.Link("ttyUSB10", b.SlavePath());
    const std::string usb2 = dev.Link("ttyUSB2", c.SlavePath());
    const std::string acm0 = dev.Link("ttyACM0", d.SlavePath());
    dev.Link("ttyS5", e.SlavePath());
    dev.Link("ttyS0", "/nonexistent/device");
    dev.Link("ttyUSBx", a.SlavePath());                   // not a numbered device
    const auto found = ListSerialDevices(dev.Path(), 4);  // ttyS0 .. ttyS3 looked at
    std::vector<std::pair<std::string, std::uint32_t>> got;
    for (const auto& entry : found) got.emplace_back(entry.path, entry.comNumber);
    // Only ttyS entries carry a COM number, one above their own: ttyS1 is 2. The others report 0.
    const std::vector<std::pair<std::string, std::uint32_t>> expected = {
        {dev.Path() + "/ttyS1", 2}, {usb2, 0}, {usb10, 0}, {acm0, 0}};
    EXPECT_EQ(got, expected);
    // Held by someone: not offered.
    SerialLine held(usb2, SerialLineConfig{});
    EXPECT_FALSE(ProbeSerialDevice(usb2));
    // The free device still passes, so the refusal above comes from the line being held.
    EXPECT_TRUE(ProbeSerialDevice(usb10));
}

}  // namespace
}  // namespace qv
