/*
 * Turns the numbers an error answers into the texts of a properties view. Enumeration values go
 * through their text functions, while the error number and the location code are cut into parts,
 * the first by bits and the second by decimal digits. ToList then pairs the finished texts with
 * their labels.
 */
#include "foundation/ErrorProperties.h"

#include <fmt/format.h>

#include "foundation/TextHelpers.h"

namespace qv {
namespace {

// An enumeration text without its prefix up to the first "_"; the number
// when the value has no text.
std::string ShortText(const char* (*toText)(std::int32_t), std::int32_t value) {
    // A text function throws for a value it does not know; the catch keeps one odd value from
    // losing the whole view.
    try {
        return AfterFirstUnderscore(toText(value));
    } catch (const QvError&) {
        return std::to_string(value);
    }
}

constexpr const char* kUnknown = "unknown";

}  // namespace

ErrorPropertiesFields FormatErrorProperties(const QvException& error) {
    ErrorPropertiesFields f;
    const std::uint32_t number = error.GetErrorNumber();
    f.autoRepair = ShortText(ERStrategyText, error.GetStrategy(ERFlag_AutoRepair));
    f.errorClass = ShortText(ErrorClassText, error.GetErrorClass());
    f.displayHelp = ShortText(ERStrategyText, error.GetStrategy(ERFlag_DisplayHelp));
    f.guideRepair = ShortText(ERStrategyText, error.GetStrategy(ERFlag_GuideRepair));
    // For number 0x12345678 the instance is 0x78, shown as 120, and the type below is 0x3456,
    // shown as 13398. The top byte appears only in the hexadecimal field.
    f.errorInstance = std::to_string(number & 0xFFu);
    f.uniqueErrorNumber = fmt::format("0x{:08x}", number);
    f.severity = ShortText(ErrorRatingText, error.GetRating());
    f.sourceNumber = std::to_string(error.GetLocationCode());
    f.errorType = std::to_string((number >> 8) & 0xFFFFu);
    f.errorContext = kUnknown;
    f.summary = error.GetText();
    const std::int32_t location = error.GetLocationCode();
    if (location <= 0) {
        f.versionMajor = f.versionMinor = f.file = f.line = kUnknown;
    } else {
        // "22", three digits of file, four of line; shorter codes leave the
        // later boxes empty.
        const std::string digits = std::to_string(location);
        // Location 221030045 gives version 2 and 2, file "103" and line "0045"; 2210 gives file
        // "10" and an empty line. The bounds test is needed because substr throws when it starts
        // beyond the end.
        const auto part = [&digits](std::size_t from, std::size_t count) {
            return from < digits.size() ? digits.substr(from, count) : std::string();
        };
        f.versionMajor = part(0, 1);
        f.versionMinor = part(1, 1);
        f.file = part(2, 3);
        f.line = part(5, std::string::npos);
    }
    return f;
}

// "Version" occurs twice, so entries are told apart by position and not by label alone.
PropertyList ErrorPropertiesFields::ToList() const {
    return {
        {"Auto Repair", autoRepair},
        {"Error Class", errorClass},
        {"Display Help", displayHelp},
        {"Guide Repair", guideRepair},
        {"Error Instance", errorInstance},
        {"Unique Error Number", uniqueErrorNumber},
        {"Severity", severity},
        {"Source Number", sourceNumber},
        {"Error Type", errorType},
        {"Error Context", errorContext},
        {"Summary", summary},
        {"Version", versionMajor},
        {"Version", versionMinor},
        {"File", file},
        {"Line", line},
    };
}

}  // namespace qv
