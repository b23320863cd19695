/*
 * Tests serial ports first alone and then through the enclosure that holds them. The port tests
 * cover the packed mode byte, the generated name, the scored comparison and the report record. The
 * enclosure tests address ports by number, including numbers that have no port, and check the
 * lists of supported settings.
 */
#include <gtest/gtest.h>

#include "foundation/ExceptionAccumulator.h"
#include "model/Enclosure.h"
#include "model/EnclosureTestSupport.h"
#include "model/SerialPort.h"

namespace qv {
namespace {

using test::hardware::EnclosureFixture;

// Builds the baseline the other tests vary. The two literals are echo on and status off, in this
// order; swapping them would change the mode byte.
SerialPort DefaultPort(std::int32_t number = 1, bool usb = false) {
    return SerialPort(number, ZoCoreSerialBaud_9600, ZoCoreSerialFlow_None,
                      ZoCoreSerialMode_Character232, kNoControlClass, true, false, usb);
}

// Besides the mode, the byte carries two flags: bit 7 set means echo on, while bit 6 works the
// other way round and set means status off. For example, 191 is 128 + 63: bit 7 is set and bit 6
// clear, so both flags are on. 255 has both bits set, so echo is on and status off, which is the
// state of the default port.
TEST(SerialPortModeByte, ReadsAndWritesTheTwoFlags) {
    SerialPort port = DefaultPort();
    EXPECT_EQ(port.GetModeFlags(), 255);
    struct Case {
        std::uint8_t byte;
        ZoCoreSerialMode mode;
        bool echo;
        bool status;
    };
    const Case cases[] = {
        {191, ZoCoreSerialMode_Character232, true, true},
        {127, ZoCoreSerialMode_Character232, false, false},
        {64, ZoCoreSerialMode_Block232, false, false},
        {255, ZoCoreSerialMode_Character232, true, false},
        {2, ZoCoreSerialMode_Character422, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        // One port takes all the bytes in turn, so each must replace the earlier state completely:
        // 127 has to switch off the echo and status that 191 switched on.
        port.SetModeFlags(c.byte);
        EXPECT_EQ(port.GetMode(), c.mode);
        EXPECT_EQ(port.GetEcho(), c.echo);
        EXPECT_EQ(port.GetStatus(), c.status);
        // Reading must rebuild the exact byte from mode, echo and status, so no bit may get lost
        // on the way.
        EXPECT_EQ(port.GetModeFlags(), c.byte);
    }
}

// The name is made from the port number and the USB flag, and SetName refuses a change by
// returning false.
TEST(SerialPortNames, AreGeneratedAndKept) {
    SerialPort port = DefaultPort(3);
    EXPECT_EQ(port.GetName(), "Serial Port-3");
    EXPECT_FALSE(port.SetName("Console"));
    EXPECT_EQ(port.GetName(), "Serial Port-3");
    EXPECT_EQ(DefaultPort(2, true).GetName(), "USB Serial Port-2");
    EXPECT_EQ(port.GetNodeType(), ConfigNodeType_SerialPort);
    EXPECT_EQ(port.Clone(), nullptr);
    // Copy construction works although Clone gives null. The copy gets its own id, and equality
    // does not look at the id.
    const SerialPort copy(port);
    EXPECT_EQ(copy.GetName(), "Serial Port-3");
    EXPECT_NE(copy.GetId(), port.GetId());
    EXPECT_TRUE(copy.IsEqual(port));
}

// The scores fit eighths rounded down: 87 is 7 of 8 and 62 is 5 of 8. Another port number also
// changes the generated name, so that row loses more than the one where only the USB prefix
// differs. A difference in the name alone is graded functional, the other differences virtual.
TEST(SerialPortCompare, ScoresAndGrades) {
    const SerialPort base = DefaultPort();
    struct Case {
        const char* what;
        SerialPort other;
        int score;
        CompareGrade grade;
    };
    SerialPort baud = DefaultPort();
    baud.SetBaud(ZoCoreSerialBaud_19200);
    SerialPort flowAndClass = DefaultPort();
    flowAndClass.SetFlowControl(ZoCoreSerialFlow_Software);
    flowAndClass.SetControlClass(3);
    SerialPort mode = DefaultPort();
    // The 0x80 keeps the echo bit set, as in the base port, while the mode changes.
    mode.SetModeFlags(0x80 | ZoCoreSerialMode_Block422);
    const Case cases[] = {
        {"identical", DefaultPort(), 100, CompareGrade_Identical},
        {"baud", baud, 87, CompareGrade_Virtual},
        {"usb name", DefaultPort(1, true), 87, CompareGrade_Functional},
        {"number and name", DefaultPort(2), 62, CompareGrade_Virtual},
        {"flow and class", flowAndClass, 62, CompareGrade_Virtual},
        {"mode", mode, 87, CompareGrade_Virtual},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExceptionAccumulator errors;
        // New flags for each case, since the check below expects exactly one grade to be set.
        CompareFlags flags;
        EXPECT_EQ(base.Compare(c.other, errors, flags), c.score);
        EXPECT_EQ(flags, CompareFlags().set(c.grade));
        EXPECT_TRUE(errors.IsEmpty());
    }
    // Echo and status are no part of the comparison, but of equality.
    SerialPort echo = DefaultPort();
    echo.SetEcho(false);
    ExceptionAccumulator errors;
    CompareFlags flags;
    EXPECT_EQ(base.Compare(echo, errors, flags), 100);
    EXPECT_FALSE(base.IsEqual(echo));
    EXPECT_FALSE(base.IsEqual(baud));
}

TEST(SerialPortCompare, AnotherNodeKindIsIncompatible) {
    const SerialPort base = DefaultPort();
    // The matrix bears the same name as the port, so this also shows that an equal name earns no
    // points across node kinds.
    const Matrix matrix(1, 1, 16, 1, 16, 1, "Serial Port-1", nullptr);
    ExceptionAccumulator errors;
    CompareFlags flags;
    EXPECT_EQ(base.Compare(matrix, errors, flags), 0);
    EXPECT_EQ(flags, CompareFlags().set(CompareGrade_Incompatible));
}

TEST(SerialPortReport, CarriesEveryField) {
    // Each argument differs from the one DefaultPort passes, so a field left at those values would
    // be noticed.
    SerialPort port(2, ZoCoreSerialBaud_38400, ZoCoreSerialFlow_Hardware,
                    ZoCoreSerialMode_Character422, 7, false, true, true);
    test::hardware::HardwareReporter reporter;
    port.Accept(reporter);
    // Stops the test here if no port was reported, because front() on an empty vector is
    // undefined.
    ASSERT_EQ(reporter.ports.size(), 1u);
    const SerialPortReport& r = reporter.ports.front();
    EXPECT_EQ(r.name, "USB Serial Port-2");
    EXPECT_EQ(r.number, 2);
    EXPECT_EQ(r.mode, ZoCoreSerialMode_Character422);
    EXPECT_EQ(r.flowControl, ZoCoreSerialFlow_Hardware);
    EXPECT_EQ(r.baud, ZoCoreSerialBaud_38400);
    EXPECT_EQ(r.nodeId, port.GetId());
    EXPECT_EQ(r.controlClass, 7);
    EXPECT_FALSE(r.echo);
    EXPECT_TRUE(r.status);
    EXPECT_TRUE(r.usb);
}

using EnclosureSerialPorts = EnclosureFixture;

// Ports are numbered from 1, and this enclosure has just one. For the missing port 3 the getters
// answer with the default settings instead of failing, and the setters return false. A caller who
// needs to know whether a port exists must use GetSerialPort, which gives null.
TEST_F(EnclosureSerialPorts, ByNumberWithDefaultsForMissingPorts) {
    Enclosure e({"Frame", "", 4, ZoCoreRootNode_Torvane, 0x100});
    ASSERT_EQ(e.GetSerialPortCount(), 1);
    EXPECT_EQ(e.GetSerialPort(1)->GetModeFlags(), 255);
    EXPECT_EQ(e.GetSerialPort(2), nullptr);
    EXPECT_EQ(e.GetSerialPortBaud(3), ZoCoreSerialBaud_9600);
    EXPECT_FALSE(e.SetSerialPortBaud(ZoCoreSerialBaud_19200, 3));
    EXPECT_EQ(e.GetSerialPortFlowControl(3), ZoCoreSerialFlow_None);
    EXPECT_EQ(e.GetSerialPortMode(3), ZoCoreSerialMode_Character232);
    EXPECT_EQ(e.GetSerialPortControlClass(3), kNoControlClass);
    EXPECT_TRUE(e.GetSerialPortEcho(3));
    EXPECT_FALSE(e.GetSerialPortStatus(3));
    EXPECT_FALSE(e.SetSerialPortFlowControl(ZoCoreSerialFlow_Both, 3));
    EXPECT_FALSE(e.SetSerialPortModeFlags(0, 3));
    EXPECT_FALSE(e.SetSerialPortControlClass(1, 3));
    EXPECT_FALSE(e.SetSerialPortEcho(false, 3));
    EXPECT_FALSE(e.SetSerialPortStatus(true, 3));

    EXPECT_TRUE(e.SetSerialPortBaud(ZoCoreSerialBaud_19200, 1));
    EXPECT_TRUE(e.SetSerialPortFlowControl(ZoCoreSerialFlow_Software, 1));
    EXPECT_TRUE(e.SetSerialPortControlClass(9, 1));
    // 191 sets mode, echo and status in one step, which is why the status reads true below before
    // the single setters turn both flags off.
    EXPECT_TRUE(e.SetSerialPortModeFlags(191, 1));
    EXPECT_EQ(e.GetSerialPortBaud(1), ZoCoreSerialBaud_19200);
    EXPECT_EQ(e.GetSerialPortFlowControl(1), ZoCoreSerialFlow_Software);
    EXPECT_EQ(e.GetSerialPortControlClass(1), 9);
    EXPECT_EQ(e.GetSerialPortMode(1), ZoCoreSerialMode_Character232);
    EXPECT_TRUE(e.GetSerialPortStatus(1));
    EXPECT_TRUE(e.SetSerialPortEcho(false, 1));
    EXPECT_TRUE(e.SetSerialPortStatus(false, 1));
    EXPECT_FALSE(e.GetSerialPortEcho(1));
    EXPECT_FALSE(e.GetSerialPortStatus(1));
    EXPECT_TRUE(e.IsSerialPortConfigurable(1));
}

// Each list starts with a value the enclosure does not support. It must be gone afterwards, which
// shows that the calls replace the content instead of appending to it. The order of the results is
// checked too.
TEST_F(EnclosureSerialPorts, SupportedSettingsReplaceTheList) {
    Enclosure e({"Frame", "", 4, ZoCoreRootNode_Torvane, 0x100});
    std::vector<ZoCoreSerialBaud> rates{ZoCoreSerialBaud_1200};
    e.GetSupportedBaudRates(rates, 1);
    EXPECT_EQ(rates, (std::vector<ZoCoreSerialBaud>{ZoCoreSerialBaud_2400, ZoCoreSerialBaud_4800,
                                                    ZoCoreSerialBaud_9600, ZoCoreSerialBaud_19200,
                                                    ZoCoreSerialBaud_38400, ZoCoreSerialBaud_57600,
                                                    ZoCoreSerialBaud_115200}));
    std::vector<ZoCoreSerialFlow> flows{ZoCoreSerialFlow_Both};
    e.GetSupportedFlowControls(flows, 1);
    EXPECT_EQ(flows,
              (std::vector<ZoCoreSerialFlow>{ZoCoreSerialFlow_None, ZoCoreSerialFlow_Software}));
    std::vector<ZoCoreSerialMode> modes{ZoCoreSerialMode_Dynair};
    e.GetSupportedSerialModes(modes, 1);
    EXPECT_EQ(modes, (std::vector<ZoCoreSerialMode>{
                         ZoCoreSerialMode_Character232, ZoCoreSerialMode_Character422,
                         ZoCoreSerialMode_Block232, ZoCoreSerialMode_Block422}));
}

}  // namespace
}  // namespace qv
