#include "modelaccess/BuildErrors.h"

#include <memory>
#include <vector>

namespace qv {

BuildLimitError::BuildLimitError(const char* text) : QvError(text, ErrorRating_Error) {}

void BuildErrors::AddError(const std::string& text) {
    errors_.Add(QvError(text.c_str(), ErrorRating_Error));
}

void BuildErrors::AddWarning(const std::string& text) {
    errors_.Add(QvError(text.c_str(), ErrorRating_Warning));
}

int BuildErrors::ErrorCount() {
    const std::vector<std::unique_ptr<QvException>>& all = errors_.Errors();
    if (all.size() < counted_) {
        counted_ = 0;
        errorCount_ = 0;
    }
    for (; counted_ < all.size(); ++counted_) {
        const auto* error = dynamic_cast<const QvError*>(all[counted_].get());
        if (error && error->GetRating() == ErrorRating_Error) ++errorCount_;
    }
    return errorCount_;
}

void BuildErrors::CheckLimit(const char* limitText) {
    if (ErrorCount() >= kLimit) throw BuildLimitError(limitText);
}

}  // namespace qv
