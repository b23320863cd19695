#include "devices/requests/RequestReporting.h"

#include "devices/requests/QvNetRequestWarning.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "foundation/TypedErrors.h"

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
    error.AppendText(appended);
    errors.Add(std::move(error));
    return false;
}

}  // namespace qv::requests
