/*
 * Builds the texts of parse errors: an error raised without a place carries its bare message, and
 * At makes a placed copy with line and token in front.
 */
#include "modelaccess/ZCFParseError.h"

#include <fmt/format.h>

namespace qv {

ZCFParseError::ZCFParseError(std::int32_t line, std::string_view tokenText,
                             std::string_view message)
    : std::runtime_error(Format(line, tokenText, message)),
      message_(message),
      line_(line),
      placed_(true) {}

ZCFParseError::ZCFParseError(std::string_view message)
    : std::runtime_error(std::string(message)), message_(message) {}

ZCFParseError ZCFParseError::At(std::int32_t line, std::string_view tokenText) const {
    // Starts from message_, not what(), so placing an error twice still gives a single "line"
    // prefix.
    return ZCFParseError(line, tokenText, message_);
}

std::string ZCFParseError::Format(std::int32_t line, std::string_view tokenText,
                                  std::string_view message) {
    // Only the head of a long token can show; never copy the rest of it.
    const std::string_view head = tokenText.substr(0, kMaxTextLength);
    std::string text = fmt::format("line {}: '{}': {}", line, head, message);
    // The cut takes the end, so a very long token can push the message out of what(); Message()
    // still holds it whole.
    if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);
    return text;
}

}  // namespace qv
