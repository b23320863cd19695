#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// The model's enumerations that error messages quote.
enum class ModelEnumeration {
    ZoCoreRootNode,
    ConfigNodeType,
    ConnectorDirection,
    ConnectorSignalType,
};

// A value-to-text conversion of one of them; it throws for a value without
// text.
using ModelEnumToText = std::string (*)(std::int32_t value);

// The enumerations belong to the model, which sits above the error layer, so
// the model hands its conversions over once at start-up (before any thread but
// the first runs). Installing null removes a conversion.
void InstallModelEnumText(ModelEnumeration which, ModelEnumToText toText);

// The text of a value; nothing when no conversion is installed or the value
// has no text.
std::optional<std::string> ModelEnumText(ModelEnumeration which, std::int32_t value);

// As ModelEnumText, with everything up to and including the first "_"
// removed ("ConfigNodeType_IOBoard" gives "IOBoard"); a value without text
// gives its decimal number.
std::string ShortModelEnumText(ModelEnumeration which, std::int32_t value);

// A text with everything up to and including its first "_" removed; a text
// without "_" stays as it is.
std::string AfterFirstUnderscore(const std::string& text);

}  // namespace qv
