#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace qv {

// A reader of delimited fields: every field is closed by the delimiter, the
// last one included; text after the last delimiter is never a field.
class QvParser {
public:
    virtual ~QvParser() = default;
    // The next field, consumed; the empty text when no delimiter is left.
    virtual std::string NextField() = 0;
    // The next field, not consumed.
    virtual std::string PeekField() = 0;
};

class DelimiterParser : public QvParser {
public:
    DelimiterParser(char delimiter, std::string text)
        : delimiter_(delimiter), text_(std::move(text)) {}

    std::string NextField() override;
    std::string PeekField() override;
    // A copy of the text not yet consumed.
    virtual std::string GetRemainder() const { return text_; }

    char GetDelimiter() const { return delimiter_; }

private:
    char delimiter_;
    std::string text_;
};

// A field reader over one value of the hardware database file or over a
// record given as text. Owned by one holder at a time and handed on by move.
class WinDelimiterParser : public DelimiterParser {
public:
    // Over a value as the file holds it.
    WinDelimiterParser(char delimiter, std::string value)
        : DelimiterParser(delimiter, std::move(value)) {}
    ~WinDelimiterParser() override = default;

    // Over a record given as text: a text that begins with the delimiter is
    // taken as empty.
    static std::unique_ptr<WinDelimiterParser> FromText(char delimiter, std::string_view text);
};

}  // namespace qv
