/*
 * Turns a model error type and an optional detail into the wording of the error. One table,
 * indexed by the type value, supplies the names and message formats, and every read of it goes
 * through one range-checked lookup, so an unknown type ends in a fallback. The detail constructor
 * appends the formatted message to the base text, the node-id constructor replaces that text with
 * the short name, and the worded form hands its caller's text to the base without consulting the
 * table.
 */
#include "model/ZoModelError.h"

#include <fmt/format.h>

#include <iterator>
#include <string>
#include <utility>

#include "foundation/TextHelpers.h"

namespace qv {
namespace {

// Selects how ModelMessage reads the detail and which of a row's two wordings it returns. For the
// values that insert something, a missing detail or one of the wrong kind leads to the wording
// without detail.
enum class DetailUse {
    Ignored,     // the message is the same with or without detail
    Text,        // {0} is the text
    Hex,         // {0} is the number as a QvNet ID
    Decimal,     // {0} is the number in decimal
    KeyMapping,  // the text is "K.N": {0} is K, {1} is N
    Nothing,     // with a detail nothing is added
};

// For the values that insert a detail, withDetail is parsed as an fmt format, so a literal brace
// in it would have to be doubled; withoutDetail is returned as it stands.
struct ModelType {
    const char* typeName;
    const char* shortName;
    DetailUse use;
    const char* withDetail;  // a format; {0} and {1} as DetailUse says
    const char* withoutDetail;
};

// The position of a row is its type value, so the rows must stay in the order of
// ZoModelError::ErrorType: type 6 reads the seventh row, InvalidVMKeyMapping.
constexpr ModelType kModelTypes[] = {
    {"ErrorType_Unknown", "Unknown", DetailUse::Ignored, "Unknown ZoModel error",
     "Unknown ZoModel error"},
    {"ErrorType_DuplicateQvNetID", "DuplicateQvNetID", DetailUse::Hex,
     "Duplicate QvNetID found: {0}", "Duplicate QvNetID found... no other info available"},
    {"ErrorType_DuplicateName", "DuplicateName", DetailUse::Text, "Duplicate name found: {0}",
     "Duplicate name found... no other info available"},
    {"ErrorType_MaxNodeCountExceeded", "MaxNodeCountExceeded", DetailUse::Decimal,
     "Too many nodes defined: {0}", "Max node count exceeded... no other info available"},
    {"ErrorType_UnexpectedDiscoverError", "UnexpectedDiscoverError", DetailUse::Text,
     "Unexpected discover error: {0}", "Unexpected discovery error... no other info available"},
    {"ErrorType_UnexpectedConfigurationError", "UnexpectedConfigurationError", DetailUse::Text,
     "Unexpected configuration error: {0}",
     "Unexpected configuration error... no other info available"},
    {"ErrorType_InvalidVMKeyMapping", "InvalidVMKeyMapping", DetailUse::KeyMapping,
     "VM Level key # {0} is mapped to VM # {1}.  There is no VM defined with an ID of {1}",
     "Invalid level key mapping... no other info available"},
    {"ErrorType_InvalidSourceKeyMapping", "InvalidSourceKeyMapping", DetailUse::KeyMapping,
     "Source key # {0} is mapped to literal channel # {1}.  Channel # {1} does not exist.",
     "Invalid source key mapping... no other info available"},
    {"ErrorType_InvalidDestKeyMapping", "InvalidDestKeyMapping", DetailUse::KeyMapping,
     "Destination key # {0} is mapped to literal channel # {1}.  Channel # {1} does not exist.",
     "Invalid destination key mapping... no other info available"},
    {"ErrorType_InvalidMacroKeyMapping", "InvalidMacroKeyMapping", DetailUse::Nothing, "",
     "Invalid macro key mapping... no other info available"},
    {"ErrorType_InvalidCloneSource", "InvalidCloneSource", DetailUse::Nothing, "",
     "Invalid clone source... no other info available"},
    {"ErrorType_ModelEmpty", "ModelEmpty", DetailUse::Ignored, "Model is empty.",
     "Model is empty."},
    {"ErrorType_Validation_UnexpectedNodeType", "UnexpectedNodeType", DetailUse::Text, "{0}",
     "unexpected node state... no other info available"},
    {"ErrorType_Validation_BadState", "BadState", DetailUse::Text,
     "Bad state while processing data: {0}",
     "Bad state while processing data: no other info available"},
    {"ErrorType_Validation_BadData", "BadDate", DetailUse::Text,
     "Bad data encountered during validation: {0}",
     "Bad data encountered during validation: no other info available"},
    {"ErrorType_Validation_InvalidVMNumber", "InvalidVMNumber", DetailUse::Text, "{0}",
     "invalid VM number... no other info available"},
    {"ErrorType_Validation_DuplicateVMNumbers", "DuplicateVMNumbers", DetailUse::Text, "{0}",
     "duplicate VM numbers... no other info available"},
    {"ErrorType_Validation_DuplicateAbbreviation", "DuplicateAbbreviation", DetailUse::Text,
     "Duplicate abbreviation found: {0}", "Duplicate abbreviation found: no other info available"},
    {"ErrorType_Validation_ConnectorNotUsed", "ConnectorNotUsed", DetailUse::Text, "{0}",
     "connector not used... no other info available"},
    {"ErrorType_Validation_MultipleConnectorUsePerVM", "MultipleConnectorUsePerVM", DetailUse::Text,
     "{0}", "multiple connector use per VM... no other info available"},
    {"ErrorType_Validation_Inconsistent422Signals", "Inconsistent422Signals", DetailUse::Text,
     "All 422 signal types must be consistent across all VMs (physical matrices): {0}",
     "All 422 signal types must be consistent across all VMs (physical matrices)"},
    {"ErrorType_Validation_InvalidAbbreviation", "InvalidAbbreviation", DetailUse::Text,
     "Invalid Abbreviation: {0}", "Invalid Abbreviation... no other info available"},
    {"ErrorType_Compatibility_Incompatible", "Incompatible", DetailUse::Text, "{0}",
     "Some Essential Model Elements are Incompatabile"},
    {"ErrorType_Compatibility_Warning", "CompatibilityWarning", DetailUse::Text, "{0}",
     "Some Non-Essential Model Elements are Incompatible"},
};
// Catches a missing or surplus row at compile time, but not two rows that have changed places.
static_assert(std::size(kModelTypes) == ZoModelError::kTypeCount);

// Gives null outside 0 to 23, so each caller needs its own fallback. The row belongs to the static
// table: the pointer stays valid and must not be freed.
const ModelType* FindModelType(std::int32_t type) {
    if (type < 0 || static_cast<std::size_t>(type) >= std::size(kModelTypes)) return nullptr;
    return &kModelTypes[type];
}

std::string ModelMessage(std::int32_t type, const ErrorDetail& detail) {
    const ModelType* t = FindModelType(type);
    // An unknown type gives an empty message, so the constructor that appends it adds no words.
    if (!t) return {};
    const std::int64_t* number = DetailNumber(detail);
    const std::string* text = DetailText(detail);
    // The format is picked at run time, so fmt cannot check it during compilation; a placeholder
    // without a matching argument would throw fmt::format_error when formatted. The detail is
    // passed as an argument, so braces inside it are printed unchanged.
    const auto format = fmt::runtime(t->withDetail);
    switch (t->use) {
        case DetailUse::Ignored:
            return t->withDetail;
        case DetailUse::Text:
            return text ? fmt::format(format, *text) : t->withoutDetail;
        case DetailUse::Hex:
            // Keeps only the low 32 bits: a stored -1 becomes 4294967295 before it is written as
            // an ID.
            return number ? fmt::format(format, HexIdString(static_cast<std::uint32_t>(*number)))
                          : t->withoutDetail;
        case DetailUse::Decimal:
            return number ? fmt::format(format, DecimalString(static_cast<std::int32_t>(*number)))
                          : t->withoutDetail;
        case DetailUse::KeyMapping: {
            if (!text) return t->withoutDetail;
            // Splits at the first dot: "12.3" gives 12 and 3, while "1.2.3" gives 1 and 2.3.
            // Neither part is checked to be a number.
            const std::size_t dot = text->find('.');
            // Without a dot the whole text becomes {0}; the empty second argument is still needed
            // because the formats refer to {1}.
            if (dot == std::string::npos) return fmt::format(format, *text, "");
            return fmt::format(format, text->substr(0, dot), text->substr(dot + 1));
        }
        case DetailUse::Nothing:
            // Only a text counts as a detail here and gives an empty message; a number still gets
            // the wording without detail.
            return text ? std::string() : t->withoutDetail;
    }
    return {};
}

}  // namespace

ZoModelError::ZoModelError(std::vector<std::uint32_t> nodeIds, std::int32_t type,
                           std::int32_t locationCode)
    : TypedQvError(type, locationCode, ErrorRating_Error), nodeIds_(std::move(nodeIds)) {
    // The base constructor has already set a text. Replacing it, where the next constructor
    // appends, leaves the short name as the whole text.
    ReplaceText(ShortName(type));
}

ZoModelError::ZoModelError(std::int32_t type, std::int32_t locationCode, const ErrorDetail& detail,
                           std::int32_t rating)
    : TypedQvError(type, locationCode, rating) {
    AppendText(ModelMessage(type, detail));
}

// The tag keeps this constructor apart from the public one, which takes an ErrorDetail in the same
// position. The text is passed as a C string, so whatever follows an embedded null character is
// lost.
ZoModelError::ZoModelError(WordedTag, std::int32_t type, std::int32_t locationCode,
                           const std::string& text, std::int32_t rating)
    : TypedQvError(type, locationCode, rating, text.c_str()) {}

ZoModelError ZoModelError::Worded(std::int32_t type, std::int32_t locationCode,
                                  const std::string& text, std::int32_t rating) {
    return ZoModelError(WordedTag{}, type, locationCode, text, rating);
}

const char* ZoModelError::TypeText(std::int32_t type) {
    const ModelType* t = FindModelType(type);
    return t ? t->typeName : kInvalidErrorTypeText;
}

// The fallback equals the short name of type 11, so the result alone does not tell an unknown type
// from an empty model; TypeText returns kInvalidErrorTypeText for that case.
const char* ZoModelError::ShortName(std::int32_t type) {
    const ModelType* t = FindModelType(type);
    return t ? t->shortName : "ModelEmpty";
}

}  // namespace qv
