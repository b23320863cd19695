/*
 * Cuts fields off the front of an owned string, so the remaining text is itself the read position.
 */
#include "hwdb/DelimiterParser.h"

namespace qv {

std::string DelimiterParser::NextField() {
    const auto pos = text_.find(delimiter_);
    if (pos == std::string::npos) return {};
    std::string field = text_.substr(0, pos);
    text_.erase(0, pos + 1);
    return field;
}

std::string DelimiterParser::PeekField() {
    const auto pos = text_.find(delimiter_);
    if (pos == std::string::npos) return {};
    return text_.substr(0, pos);
}

std::unique_ptr<WinDelimiterParser> WinDelimiterParser::FromText(char delimiter,
                                                                 std::string_view text) {
    // "|a|" thus yields no field, instead of an empty one followed by "a".
    if (!text.empty() && text.front() == delimiter) text = {};
    return std::make_unique<WinDelimiterParser>(delimiter, std::string(text));
}

}  // namespace qv
