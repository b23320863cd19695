#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qv {

// The error that ends the reading of a configuration file. Its text names the
// place: "line %d: '%s': %s" (line counter, text of the last token, message),
// cut to at most 79 characters.
//
// The symbol tables of ZCFBuilder raise it before anyone knows the place: such
// an error carries the message alone (IsPlaced() false, what() is the message)
// and the parser places it with At() before it passes on.
class ZCFParseError : public std::runtime_error {
public:
    // The messages, verbatim.
    static constexpr const char* kSyntaxError = "syntax error";
    static constexpr const char* kInvalidNode = "invalid or incomplete node detected";
    static constexpr const char* kRelocatedNaming = "ZCF 2.0 syntax relocates I/O naming";
    static constexpr const char* kRelocatedMappingClass =
        "ZCF 2.0 syntax relocates mapping class definitions";
    static constexpr const char* kUndeclaredNode = "undeclared reference to node";
    static constexpr const char* kUndefinedVM = "undefined reference to virtual matrix";
    static constexpr const char* kUndefinedSymbol = "undefined symbol";
    static constexpr const char* kInvalidSymbolTable = "invalid symbol table";
    // The file could not be read to its end.
    static constexpr const char* kReadError = "read error";
    // A number that the field it is read into cannot hold.
    static constexpr const char* kNumberOutOfRange = "number out of range";
    // A list longer than the parser gathers.
    static constexpr const char* kListTooLong = "list too long";
    // A quoted name that holds a line break or a NUL byte.
    static constexpr const char* kLineBreakInName = "line break or NUL byte in name";

    // The longest text of a placed error.
    static constexpr std::size_t kMaxTextLength = 79;

    // An error at a place of the file.
    ZCFParseError(std::int32_t line, std::string_view tokenText, std::string_view message);

    // An error whose place is not known yet.
    explicit ZCFParseError(std::string_view message);

    // The same message at a place.
    [[nodiscard]] ZCFParseError At(std::int32_t line, std::string_view tokenText) const;

    const std::string& Message() const { return message_; }
    bool IsPlaced() const { return placed_; }
    // The line of a placed error; 0 when not placed.
    std::int32_t Line() const { return line_; }

    // "line %d: '%s': %s", cut to kMaxTextLength characters.
    static std::string Format(std::int32_t line, std::string_view tokenText,
                              std::string_view message);

private:
    std::string message_;
    std::int32_t line_ = 0;
    bool placed_ = false;
};

}  // namespace qv
