/*
 * Each Add method here only wraps its text and stores it; none tests the limit, so the limit ends
 * a build only where CheckLimit runs, from the hundredth error on.
 */
#include "modelaccess/BuildErrors.h"

namespace qv {

BuildLimitError::BuildLimitError(const char* text) : QvError(text, ErrorRating_Error) {}

void BuildErrors::AddError(const std::string& text) {
    errors_.Add(QvError(text.c_str(), ErrorRating_Error));
}

void BuildErrors::AddWarning(const std::string& text) {
    errors_.Add(QvError(text.c_str(), ErrorRating_Warning));
}

void BuildErrors::AddAlwaysReportedWarning(const std::string& text) {
    errors_.Add(AlwaysReportedWarning(text.c_str()));
}

void BuildErrors::CheckLimit(const char* limitText) {
    if (ErrorCount() >= kLimit) throw BuildLimitError(limitText);
}

}  // namespace qv
