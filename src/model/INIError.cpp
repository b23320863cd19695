/*
 * Builds the text and rating of hardware database errors from constant tables keyed by the error
 * type. Each constructor hands type, location and rating to the base class and then appends one
 * text, taken from the caller or from StandardMessage. StandardMessage answers type 0 with a fixed
 * text, tries the count rules next and falls back to the lead table, so a type needs an entry in
 * one of the two.
 */
#include "model/INIError.h"

#include <iterator>

#include "foundation/TextHelpers.h"
#include "model/ErrorDetail.h"

namespace qv {
namespace {

// The position is the error type, so a new type must take the same place in the enum, here and in
// kINILeads.
constexpr const char* kINITypeNames[] = {
    "ErrorType_Unknown",
    "ErrorType_InvalidEnclosureDescription",
    "ErrorType_InvalidBoardID",
    "ErrorType_InvalidDefaultBoardCharacter",
    "ErrorType_InvalidAbbreviation",
    "ErrorType_InvalidConfNodeType",
    "ErrorType_InvalidMRP",
    "ErrorType_InvalidBoardDescription",
    "ErrorType_InvalidAssembly",
    "ErrorType_InvalidRevNum",
    "ErrorType_InvalidConnectorDirection",
    "ErrorType_InvalidNumSigTypes",
    "ErrorType_InvalidConnectorSigType",
    "ErrorType_UnrecognizedConnectorSigType",
    "ErrorType_InvalidNumSigPaths",
    "ErrorType_InvalidNumInputs",
    "ErrorType_InvalidNumOutputs",
    "ErrorType_InvalidConnectorsPerInput",
    "ErrorType_InvalidConnectorsPerOutput",
    "ErrorType_InvalidSigPathMappingVariable",
    "ErrorType_InvalidConnectorType",
    "ErrorType_InvalidPLDCode",
    "ErrorType_InvalidCPUBoardType",
    "ErrorType_ConnectorDirectionMismatch",
    "ErrorType_IncompatibleINIVersion",
    "ErrorType_IOBoardCreationError",
    "ErrorType_CenterBoardCreationError",
    "ErrorType_CPUBoardCreationError",
    "ErrorType_InvalidSignalAbbreviation",
    "ErrorType_InvalidSignalDescription",
    "ErrorType_SignalCreationError",
};
// Compares lengths only: two swapped entries still compile and would give wrong names.
static_assert(std::size(kINITypeNames) == INIError::kTypeCount);

// Messages "lead + D" (D "<unknown>" when empty); null for the count types.
constexpr const char* kINILeads[] = {
    nullptr,  // 0: fixed text
    "Invalid enclosure description --> ",
    "Invalid board ID --> ",
    "Character representing board 'default' status is invalid --> ",
    "Invalid abbreviation --> ",
    "Invalid ConfigNodeType --> ",
    nullptr,  // 6
    "Invalid board description --> ",
    "Invalid assembly number --> ",
    "Invalid revision number --> ",
    "Invalid ConnectorDirection --> ",
    "Invalid number of signal types --> ",
    "Invalid ConnectorSignalType --> ",
    "Unrecognized ConnectorSignalType --> ",
    nullptr,  // 14
    nullptr,  // 15
    nullptr,  // 16
    nullptr,  // 17
    nullptr,  // 18
    "Invalid signal-path mapping variable --> ",
    "Invalid ConnectorType --> ",
    "Invalid PLD code --> ",
    "Invalid CPUBoardType --> ",
    "Connector mismatch --> ",
    "Incompatible INI Version --> ",
    "Failed to allocate memory for the creation of a new IOBoard --> ",
    "Failed to allocate memory for the creation of a new CenterBoard --> ",
    "Failed to allocate memory for the creation of a new CPUBoard --> ",
    "Invalid signal abbreviation --> ",
    "Invalid signal description --> ",
    "Failed to allocate memory for the creation of a new ZoSignal --> ",
};
static_assert(std::size(kINILeads) == INIError::kTypeCount);

// The types whose detail should be a count: a number adds nothing, anything
// else is explained.
struct CountRule {
    std::int32_t type;
    const char* whenEmpty;      // followed by "<unknown>"
    // A ParseDecimal result of 0 is taken as no number, so a count that may be zero needs this
    // flag to avoid the whenNotNumber text.
    bool zeroIsNumber;          // "0" counts as a number
    bool limitLength;           // more than 9 characters: "Connecter confusion -->" + D
    const char* whenNotNumber;  // followed by D
};

// Holds exactly the types above 0 whose lead in kINILeads is null. Without its rule such a type
// would reach the lead table and join a null pointer to a string.
constexpr CountRule kCountRules[] = {
    {6, "Invalid MRP number --> ", false, false, "MRP #: Expected int, encountered char --> "},
    {14, "Invalid number of signal paths --> ", false, false,
     "# sig paths: Expected int, encountered char --> "},
    {15, "Invalid number of inputs --> ", true, false,
     "# inputs: Expected int, encountered char --> "},
    {16, "Invalid number of outputs --> ", true, false,
     "# outputs: Expected int, encountered char --> "},
    {17, "Invalid number of connectors per input --> ", true, true,
     "# conectr/input: Expected int, encountered char --> "},
    {18, "Invalid number of connectors per output --> ", true, true,
     "# conectr/output: Expected int, encountered char --> "},
};

constexpr const char* kUnknownDetail = "<unknown>";

std::int32_t INIRating(std::int32_t type) {
    return type == INIError::ErrorType_UnrecognizedConnectorSigType ? ErrorRating_Warning
                                                                    : ErrorRating_Error;
}

// An empty result means that the detail is a usable number. The length test comes before the
// number test, so with type 17 the ten characters "1234567890" give the confusion text, while "12"
// gives the empty one.
std::string CountMessage(const CountRule& rule, const std::string& detail) {
    if (detail.empty()) return std::string(rule.whenEmpty) + kUnknownDetail;
    if (rule.limitLength && detail.size() > 9) return "Connecter confusion -->" + detail;
    if ((rule.zeroIsNumber && detail == "0") || ParseDecimal(detail) != 0) return {};
    return rule.whenNotNumber + detail;
}

}  // namespace

INIError::INIError(std::int32_t type, const std::string& text)
    : TypedQvError(type, 0, INIRating(type)) {
    // A text from the caller stands alone without the type's lead: type 2 with "x" gives "x", with
    // an empty text "Invalid board ID --> <unknown>".
    AppendText(text.empty() ? StandardMessage(type, text) : text);
}

INIError::INIError(std::int32_t type, ConfigNodeType nodeType, const std::string& text,
                   std::int32_t locationCode)
    : TypedQvError(type, locationCode, INIRating(type)) {
    AppendText("Board type: " + ShortEnumTextOrNumber(nodeType, ConfigNodeTypeToText) + " " + text);
}

INIError::INIError(std::int32_t type, ConfigNodeType nodeType, ZoCoreRootNode rootNodeType,
                   std::uint32_t boardId, const std::string& text, std::int32_t locationCode)
    : TypedQvError(type, locationCode, INIRating(type)) {
    // The text is only a detail here: type 0 drops it, and a count type given a good number leaves
    // the message ending after the board ID and a space.
    AppendText(ShortEnumTextOrNumber(rootNodeType, ZoCoreRootNodeToText) + "  " +
               ShortEnumTextOrNumber(nodeType, ConfigNodeTypeToText) + "  " + HexIdString(boardId) +
               " " + StandardMessage(type, text));
}

const char* INIError::TypeText(std::int32_t type) { return TypeNameOf(kINITypeNames, type); }

std::string INIError::StandardMessage(std::int32_t type, const std::string& detail) {
    if (type == ErrorType_Unknown) return "Unknown INI error";
    for (const CountRule& rule : kCountRules) {
        if (rule.type == type) return CountMessage(rule, detail);
    }
    // The negative test must come before the cast, which would turn -1 into a huge index. Types
    // outside the table, such as 31, get the empty text.
    if (type < 0 || static_cast<std::size_t>(type) >= std::size(kINILeads)) return {};
    // Type 9 with detail "7" gives "Invalid revision number --> 7". Both branches yield a
    // std::string, which makes the plus a concatenation.
    return kINILeads[type] + (detail.empty() ? std::string(kUnknownDetail) : detail);
}

}  // namespace qv
