/*
 * Checks the message, error class, type, rating and location code that HostSystemError and
 * QvNetworkError work out from their constructor arguments. Host errors get a type plus a number
 * or text, or a plain text alone. Network errors derive everything from one status word. Tables
 * drive both tests through the shared ExpectError helper.
 */
#include "foundation/TypedErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ErrorExpectations.h"

namespace qv {
namespace {

constexpr std::int32_t kLoc = 220040123;

// Every case builds its error alone, so its sequence is 1.
using test::ExpectError;

TEST(TypedErrorsTest, HostSystemErrorTexts) {
    using E = HostSystemError;
    struct Case {
        std::int32_t type;
        std::string byNumber;  // number 3
        std::string byText;    // text "/tmp/a.zcf"
    };
    // The extra value shows only in messages that take it: types 2 and 3 append the number, types
    // 1, 4 and 11 the text. The others ignore both, and type 12, past the last message, leaves
    // just the "error: " prefix.
    const std::vector<Case> cases = {
        {0, "Unknown system error ", "Unknown system error "},
        {1, "File Not Found: ", "File Not Found: /tmp/a.zcf"},
        {2, "Serial Port Unavailable 3", "Serial Port Unavailable "},
        {3, "NIC Card Unavailable 3", "NIC Card Unavailable "},
        {4, "File is marked read only: ", "File is marked read only: /tmp/a.zcf"},
        {5, "Loopback link is not available ", "Loopback link is not available "},
        {6, "Modem link is not available ", "Modem link is not available "},
        {7, "BCS Serial link is not available ", "BCS Serial link is not available "},
        {8, "BCS Modem link is not available ", "BCS Modem link is not available "},
        {9, "UDP link is not available ", "UDP link is not available "},
        {10, "USB link is not available ", "USB link is not available "},
        {11, "TCP link is not available ", "TCP link is not available /tmp/a.zcf"},
        {12, "", ""},
    };
    for (const Case& c : cases) {
        {
            // The inner braces end this error's life before the next one is built.
            HostSystemError e(c.type, kLoc, 3);
            ExpectError(e, 14, c.type, "error: " + c.byNumber, 2, kLoc);
        }
        HostSystemError e(c.type, std::string("/tmp/a.zcf"), kLoc);
        ExpectError(e, 14, c.type, "error: " + c.byText, 2, kLoc);
    }
    // kNoNumber suppresses the number that this type would otherwise append, so the text stops
    // after the trailing space.
    HostSystemError noPort(E::ErrorType_SerialPortUnavailable, kLoc, E::kNoNumber);
    EXPECT_STREQ(noPort.GetText(), "error: Serial Port Unavailable ");
    // Without a type argument the type is 0, and the given text replaces "Unknown system error ".
    HostSystemError plainText("getcwd failed", kLoc);
    ExpectError(plainText, 14, 0, "error: getcwd failed", 2, kLoc);
}

TEST(TypedErrorsTest, QvNetworkErrorTexts) {
    struct Case {
        StatusWord status;
        std::int32_t errorClass;
        std::string text;
        std::int32_t rating;
    };
    const std::vector<Case> cases = {
        {0x01020005, 5, "error: QvNetworkError ZO_ERROR_BAD_PACKET", 2},
        {0xFF010007, 4, "warning: QvNetworkError WARNING_?:0xff010007", 2},
        {0x00000009, 4, "QvNetworkError QV_INFO_PUBLISH", 0},
        {0x00030001, 4, "alarm: QvNetworkError QV_ALARM_POWER_LOST", 3},
        {0x01040000, 5, "panic: QvNetworkError ZO_PANIC_NONE", 4},
        {0xFF028002, 4, "error: QvNetworkError ERROR_TID_TIMEOUT", 2},
        {0x07050001, 4, "QvNetworkError Unrecognized:0x7050001", 5},
    };
    for (const Case& c : cases) {
        QvNetworkError e(c.status);
        // The type is the low 16 bits of the status, so 0xFF028002 gives 0x8002. The constructor
        // takes no location, hence the 0.
        ExpectError(e, c.errorClass, c.status & 0xFFFF, c.text, c.rating, 0);
        EXPECT_EQ(e.GetStatus(), c.status);
    }
    // Each loop pass destroyed its error, so a count above 0 would mean that a destructor failed
    // to report.
    EXPECT_EQ(QvNetworkError::Counter().LiveCount(), 0);
}

TEST(TypedErrorsTest, TypeNames) {
    EXPECT_STREQ(HostSystemError::TypeText(10), "ErrorType_USB_Unavailable");
    // Type 10 is the last with a name, although type 11 still has a message of its own.
    EXPECT_STREQ(HostSystemError::TypeText(11), kInvalidErrorTypeText);  // names 0-10 only
    EXPECT_STREQ(HostSystemError::TypeText(-1), "Invalid ErrorType enumeration value");
}

}  // namespace
}  // namespace qv
