/*
 * Builds the message text of host errors and of errors made from a device's status word. A host
 * error's type picks a base text from a table, to which some types append a number or a detail. A
 * network error takes its class, type and rating from parts of the status word, and keeps the word
 * so that its class can be worked out again later.
 */
#include "foundation/TypedErrors.h"

#include <iterator>

#include "foundation/TextHelpers.h"

namespace qv {
namespace {

// ---------------------------------------------------------------------------
// HostSystemError

constexpr const char* kHostTypeNames[] = {
    "ErrorType_Unknown",
    "ErrorType_FileNotFound",
    "ErrorType_SerialPortUnavailable",
    "ErrorType_NICUnavailable",
    "ErrorType_ReadOnlyFile",
    "ErrorType_LoopbackNotSupported",
    "ErrorType_ModemUnavailable",
    "ErrorType_BCS_Serial_Unavailable",
    "ErrorType_BCS_Modem_Unavailable",
    "ErrorType_UDP_Unavailable",
    "ErrorType_USB_Unavailable",
};

// Indexed by the type value, so the order must follow the ErrorType enumeration. Each text ends in
// a blank because a number or detail may be appended directly.
constexpr const char* kHostBaseTexts[] = {
    "Unknown system error ",
    "File Not Found: ",
    "Serial Port Unavailable ",
    "NIC Card Unavailable ",
    "File is marked read only: ",
    "Loopback link is not available ",
    "Modem link is not available ",
    "BCS Serial link is not available ",
    "BCS Modem link is not available ",
    "UDP link is not available ",
    "USB link is not available ",
    "TCP link is not available ",
};
static_assert(std::size(kHostBaseTexts) == HostSystemError::kTypeCount);

// A type outside the table gives an empty text instead of a read past its end.
std::string HostBaseText(std::int32_t type) {
    if (type < 0 || static_cast<std::size_t>(type) >= std::size(kHostBaseTexts)) return {};
    return kHostBaseTexts[type];
}

}  // namespace

const char* TypeNameOf(std::span<const char* const> names, std::int32_t type) {
    if (type < 0 || static_cast<std::size_t>(type) >= names.size()) return kInvalidErrorTypeText;
    return names[static_cast<std::size_t>(type)];
}

// The number counts for two types only: type 2 with number 3 reads "Serial Port Unavailable 3",
// while kNoNumber leaves the base text alone.
HostSystemError::HostSystemError(std::int32_t type, std::int32_t locationCode, std::int32_t number)
    : TypedQvError(type, locationCode, ErrorRating_Error) {
    std::string text = HostBaseText(type);
    if ((type == ErrorType_SerialPortUnavailable || type == ErrorType_NICUnavailable) &&
        number != kNoNumber) {
        text += DecimalString(number);
    }
    AppendText(text);
}

// Types other than these three drop the text given: type 1 with "a.ini" reads "File Not Found:
// a.ini", but type 5 keeps just its base text.
HostSystemError::HostSystemError(std::int32_t type, const std::string& text,
                                 std::int32_t locationCode)
    : TypedQvError(type, locationCode, ErrorRating_Error) {
    std::string message = HostBaseText(type);
    if (type == ErrorType_FileNotFound || type == ErrorType_ReadOnlyFile ||
        type == ErrorType_TCP_Unavailable) {
        message += text;
    }
    AppendText(message);
}

// Hands the text straight to the base class, so "Unknown system error " is not put before it.
HostSystemError::HostSystemError(const std::string& text, std::int32_t locationCode)
    : TypedQvError(ErrorType_Unknown, locationCode, ErrorRating_Error, text.c_str()) {}

const char* HostSystemError::TypeText(std::int32_t type) {
    return TypeNameOf(kHostTypeNames, type);
}

// ---------------------------------------------------------------------------

SequenceCounter& QvNetworkError::Counter() {
    // One sequence serves all network errors whatever their status number, unlike TypedQvError,
    // which counts per type. It is created on first use.
    static SequenceCounter counter;
    return counter;
}

// The class is worked out here and passed on, because a virtual call made while the base is being
// constructed would not reach this class's GetErrorClass.
QvNetworkError::QvNetworkError(StatusWord status)
    : QvError("QvNetworkError ",
              StatusDomainOf(status) == StatusDomain_ProductFamily ? ErrorClass_ZoNetworkError
                                                                   : ErrorClass_NetworkError,
              StatusNumberOf(status), Counter(), 0, StatusClassOf(status)),
      status_(status) {
    AppendText(StatusWordToString(status));
    // The program's own statuses are errors whatever their class byte says;
    // the text keeps the prefix of the class byte.
    if (StatusDomainOf(status) == StatusDomain_Generic) SetRating(ErrorRating_Error);
}

// Must apply the same test as the constructor, or the class reported would differ from the one
// given to the base.
std::int32_t QvNetworkError::GetErrorClass() const {
    return StatusDomainOf(status_) == StatusDomain_ProductFamily ? ErrorClass_ZoNetworkError
                                                                 : ErrorClass_NetworkError;
}

}  // namespace qv
