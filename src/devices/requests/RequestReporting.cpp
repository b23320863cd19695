/*
 * Turns the status word of a request into an entry in the caller's accumulator and a plain true or
 * false. Check builds the failure text and hands it to Report, which picks the entry's type by
 * severity. The read variants first ask IsFailedRead and, when it agrees, add a type that also
 * derives from FailedRead, so that CountFailedReads can find it. The functions keep no state
 * between calls.
 */
#include "devices/requests/RequestReporting.h"

#include "devices/requests/QvNetRequestWarning.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "foundation/TypedErrors.h"
#include "net/SessionStatus.h"

namespace qv::requests {

std::string StatusText(StatusWord status) { return ": " + StatusWordToString(status); }

std::string FailureText(std::string_view words, std::uint32_t address, StatusWord status) {
    return std::string(words) + HexIdString(address) + StatusText(status);
}

void Report(ExceptionAccumulator& errors, Severity severity, const std::string& text) {
    if (severity == Severity::Warning) {
        errors.Add(QvNetRequestWarning(text));
    } else if (severity == Severity::Unwritten) {
        errors.Add(UnwrittenWarning(text, ErrorClass_EnclosureError));
    } else {
        errors.Add(QvError(text.c_str(), ErrorRating_Error));
    }
}

bool Check(ExceptionAccumulator& errors, StatusWord status, Severity severity,
           std::string_view words, std::uint32_t address) {
    if (status == kStatusSuccess) return true;
    Report(errors, severity, FailureText(words, address, status));
    return false;
}

bool CheckNetwork(ExceptionAccumulator& errors, StatusWord status, const std::string& appended) {
    if (status == kStatusSuccess) return true;
    QvNetworkError error(status);
    // The text goes on before the move, because afterwards the accumulator holds the error.
    error.AppendText(appended);
    errors.Add(std::move(error));
    return false;
}

bool IsFailedRead(StatusWord status) {
    switch (status) {
        case kStatusTidTimeout:
        case kStatusUnexpectedValue:
        case kStatusBufferOverflow:
        case kStatusBufferUnderflow:
        case kStatusNoTransaction:
        case kStatusSessionDisabled:
            return true;
        default:
            return false;
    }
}

void ReportRead(ExceptionAccumulator& errors, Severity severity, StatusWord status,
                const std::string& text) {
    // Unwritten speaks of a write, so it takes the plain path through Report whatever the status
    // says.
    if (!IsFailedRead(status) || severity == Severity::Unwritten) {
        Report(errors, severity, text);
    } else if (severity == Severity::Warning) {
        errors.Add(FailedReadWarning(text));
    } else {
        errors.Add(FailedReadError(text));
    }
}

bool CheckRead(ExceptionAccumulator& errors, StatusWord status, Severity severity,
               std::string_view words, std::uint32_t address) {
    if (status == kStatusSuccess) return true;
    ReportRead(errors, severity, status, FailureText(words, address, status));
    return false;
}

bool CheckNetworkRead(ExceptionAccumulator& errors, StatusWord status,
                      const std::string& appended) {
    // Success is no failed read either, so it leaves here too and CheckNetwork answers true for
    // it. Below this line the status is a failure.
    if (!IsFailedRead(status)) return CheckNetwork(errors, status, appended);
    FailedNetworkRead error(status);
    error.AppendText(appended);
    errors.Add(std::move(error));
    return false;
}

}  // namespace qv::requests
