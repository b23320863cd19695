#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/QvError.h"
#include "foundation/SequenceCounter.h"
#include "foundation/StatusWord.h"

// The base of the errors numbered per type, and the typed errors that
// foundation itself raises. The errors about the configuration model live in
// src/model next to the nodes they name.

namespace qv {

// The name every class gives a type value it does not have.
inline constexpr const char* kInvalidErrorTypeText = "Invalid ErrorType enumeration value";

// The name of a type in a class's table of type names; kInvalidErrorTypeText
// for a type outside the table.
const char* TypeNameOf(std::span<const char* const> names, std::int32_t type);

// Base of the errors numbered per type: error class kClass and one sequence
// counter per type 0..kTypes-1.
template <std::int32_t kClass, std::size_t kTypes>
class TypedQvError : public QvError {
public:
    static constexpr std::size_t kTypeCount = kTypes;

    std::int32_t GetErrorClass() const override { return kClass; }

    static TypeCounters<kTypes>& Counters() {
        static TypeCounters<kTypes> counters;
        return counters;
    }

protected:
    TypedQvError(std::int32_t type, std::int32_t locationCode, std::int32_t rating,
                 const char* text = nullptr)
        : QvError(text, kClass, type, Counters().For(type), locationCode, rating) {}
};

// A failure of the host computer (class 14).
class HostSystemError : public TypedQvError<ErrorClass_HostSystemError, 12> {
public:
    enum ErrorType : std::int32_t {
        ErrorType_Unknown = 0,
        ErrorType_FileNotFound = 1,
        ErrorType_SerialPortUnavailable = 2,
        ErrorType_NICUnavailable = 3,
        ErrorType_ReadOnlyFile = 4,
        ErrorType_LoopbackNotSupported = 5,
        ErrorType_ModemUnavailable = 6,
        ErrorType_BCS_Serial_Unavailable = 7,
        ErrorType_BCS_Modem_Unavailable = 8,
        ErrorType_UDP_Unavailable = 9,
        ErrorType_USB_Unavailable = 10,
        ErrorType_TCP_Unavailable = 11,
    };
    // A port or adapter number of 65535 means none.
    static constexpr std::int32_t kNoNumber = 65535;

    // The base text; for types 2 and 3 the number follows (unless kNoNumber).
    HostSystemError(std::int32_t type, std::int32_t locationCode, std::int32_t number);
    // The base text; for types 1, 4 and 11 the text follows.
    HostSystemError(std::int32_t type, const std::string& text, std::int32_t locationCode);
    // Type 0 with the text alone.
    HostSystemError(const std::string& text, std::int32_t locationCode);
    // Names the types 0 to 10.
    static const char* TypeText(std::int32_t type);
    QV_ERROR_MOVE_TO_HEAP(HostSystemError)
};

// An error made from the status word of a device reply: class 5 for the
// product-family domain, else 4; type = the status number; rating = the
// status class (error for the generic domain).
class QvNetworkError : public QvError {
public:
    explicit QvNetworkError(StatusWord status);
    std::int32_t GetErrorClass() const override;
    StatusWord GetStatus() const { return status_; }
    QV_ERROR_MOVE_TO_HEAP(QvNetworkError)

    static SequenceCounter& Counter();

private:
    StatusWord status_;
};

}  // namespace qv
