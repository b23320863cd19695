#include "foundation/TypedErrors.h"

#include <fmt/format.h>

#include <array>
#include <span>
#include <utility>

#include "foundation/ErrorSubjects.h"
#include "foundation/ModelEnumTexts.h"
#include "foundation/TextHelpers.h"

namespace qv {
namespace {

// ---------------------------------------------------------------------------
// Pieces of messages.

const std::int64_t* DetailNumber(const ErrorDetail& detail) {
    return std::get_if<std::int64_t>(&detail);
}

const std::string* DetailText(const ErrorDetail& detail) {
    return std::get_if<std::string>(&detail);
}

const ErrorNode* DetailNode(const ErrorDetail& detail) {
    const auto* node = std::get_if<const ErrorNode*>(&detail);
    return node ? *node : nullptr;
}

template <class Subject>
const Subject* As(const ErrorNode* node) {
    return dynamic_cast<const Subject*>(node);
}

// The node when it is of the kind the error concerns, else none.
template <class Subject>
const ErrorNode* KeepIf(const ErrorNode* node) {
    return As<Subject>(node) ? node : nullptr;
}

std::string NameOr(const ErrorNode* node, const char* alternative) {
    return node ? node->GetName() : alternative;
}

// The full text of a model enumeration value; the number for a value without
// text.
std::string EnumText(ModelEnumeration which, std::int32_t value) {
    return ModelEnumText(which, value).value_or(DecimalString(value));
}

const char* NameOfType(std::span<const char* const> names, std::int32_t type) {
    if (type < 0 || static_cast<std::size_t>(type) >= names.size()) return kInvalidErrorTypeText;
    return names[static_cast<std::size_t>(type)];
}

// ---------------------------------------------------------------------------
// EnclosureError

constexpr const char* kEnclosureTypeNames[] = {
    "ErrorType_Unknown",
    "ErrorType_InvalidQvNetID",
    "ErrorType_InvalidBoardID",
    "ErrorType_InvalidCenterBoardID",
    "ErrorType_InvalidCPUBoardID",
    "ErrorType_InvalidDeviceClass",
    "ErrorType_InvalidSerialPort",
    "ErrorType_InvalidSlotNumber",
    "ErrorType_InvalidCenterSlotNumber",
    "ErrorType_InvalidCPUSlotNumber",
    "ErrorType_ConnectorNotAvailable",
    "ErrorType_IOSlotNotAvailable",
    "ErrorType_CenterSlotNotAvailable",
    "ErrorType_CPUSlotNotAvailable",
    "ErrorType_InvalidConnectorNumber",
    "ErrorType_InvalidSignalPathNumber",
    "ErrorType_InvalidName",
    "ErrorType_InvalidDescription",
    "ErrorType_InvalidBoundNode",
    "ErrorType_InvalidParentEnclosure",
    "ErrorType_ConflictingMRSPIValues",
};
static_assert(std::size(kEnclosureTypeNames) == EnclosureError::kTypeCount);

enum class NumberForm { BoardId, Slot, Decimal };

// Messages "lead + number + " on enclosure " + E + tail".
struct EnclosureNumberMessage {
    std::int32_t type;
    const char* lead;
    NumberForm form;
    const char* alternative;
    const char* tail;
};

constexpr EnclosureNumberMessage kEnclosureNumberMessages[] = {
    {2, "Invalid Board ID of ", NumberForm::BoardId, "<unknown Board ID>", ""},
    {3, "Invalid Center Board ID of ", NumberForm::BoardId, "<unknown Board ID>", ""},
    {4, "Invalid CPU Board ID of ", NumberForm::BoardId, "<unknown Board ID>", ""},
    {6, "Invalid Serial Port number ", NumberForm::Decimal, "<unknown SP number>", ""},
    {7, "Invalid Slot number of ", NumberForm::Slot, "<unknown Slot number>", ""},
    {8, "Invalid Center Slot number of ", NumberForm::Slot, "<unknown Slot number>", ""},
    {9, "Invalid CPU Slot number of ", NumberForm::Slot, "<unknown Slot number>", ""},
    {10, "Connector number ", NumberForm::Decimal, "<unknown Connector number>",
     " is not available for grouping"},
    {11, "IO Slot number ", NumberForm::Decimal, "<unknown IO Slot number>", " is not available"},
    {12, "Center Slot number ", NumberForm::Decimal, "<unknown IO Slot number>",
     " is not available"},
    {13, "CPU Slot number ", NumberForm::Decimal, "<unknown IO Slot number>", " is not available"},
    {14, "Connector number of ", NumberForm::Decimal, "<unknown Connector number>", " is invalid"},
    {15, "Signal Path number of ", NumberForm::Decimal, "<unknown Connector number>",
     " is invalid"},
};

std::string FormatNumber(NumberForm form, std::int64_t value) {
    switch (form) {
        case NumberForm::BoardId:
            return HexIdString(static_cast<std::uint16_t>(value));
        case NumberForm::Slot:
            return DecimalString(static_cast<std::uint8_t>(value));
        case NumberForm::Decimal:
            break;
    }
    return DecimalString(static_cast<std::int32_t>(value));
}

std::string NumberOr(const ErrorDetail& detail, NumberForm form, const char* alternative) {
    const std::int64_t* number = DetailNumber(detail);
    return number ? FormatNumber(form, *number) : alternative;
}

std::string TextOr(const ErrorDetail& detail, const char* alternative) {
    const std::string* text = DetailText(detail);
    return text ? *text : alternative;
}

std::string BindableQvNetIdOr(const ErrorNode* node, const char* alternative) {
    const auto* bindable = As<BindableErrorSubject>(node);
    return bindable ? HexIdString(bindable->ErrorQvNetID()) : alternative;
}

std::string EnclosureMessage(const ErrorNode* enclosure, std::int32_t type,
                             const ErrorDetail& detail) {
    const std::string name = NameOr(enclosure, "<Unknown enclosure>");
    const std::string onEnclosure = " on enclosure " + name;
    const auto* subject = As<EnclosureErrorSubject>(enclosure);
    for (const EnclosureNumberMessage& m : kEnclosureNumberMessages) {
        if (m.type == type) {
            return m.lead + NumberOr(detail, m.form, m.alternative) + onEnclosure + m.tail;
        }
    }
    const ErrorNode* node = DetailNode(detail);
    switch (type) {
        case EnclosureError::ErrorType_Unknown:
            return "Unknown enclosure error";
        case EnclosureError::ErrorType_InvalidQvNetID:
            return "Invalid QvNet ID of " +
                   (subject ? HexIdString(subject->ErrorQvNetID()) : "<unknown QvNet ID>") +
                   onEnclosure;
        case EnclosureError::ErrorType_InvalidDeviceClass:
            return "Invalid Device Class of " +
                   (subject
                        ? EnumText(ModelEnumeration::ZoCoreRootNode, subject->ErrorRootNodeType())
                        : "<unknown Class>") +
                   onEnclosure;
        case EnclosureError::ErrorType_InvalidName:
        case EnclosureError::ErrorType_InvalidDescription:
            return std::string(type == EnclosureError::ErrorType_InvalidName
                                   ? "Invalid Enclosure name of "
                                   : "Invalid Enclosure description of ") +
                   TextOr(detail, "<unknown string>") + " on enclosure with QvNetID " +
                   (subject ? HexIdString(subject->ErrorQvNetID()) : "<unknown QvNetID>");
        case EnclosureError::ErrorType_InvalidBoundNode:
            return "Bound node named " + NameOr(node, "<unknown name>") + " with QvNet ID " +
                   BindableQvNetIdOr(node, "<unknown QvNetID>") + " bound to enclosure " + name +
                   " is invalid";
        case EnclosureError::ErrorType_InvalidParentEnclosure:
            return "Parent enclosure named " + NameOr(node, "<unknown name>") + " with QvNet ID " +
                   BindableQvNetIdOr(node, "<unknown QvNetID>") + " is invalid";
        case EnclosureError::ErrorType_ConflictingMRSPIValues:
            return " max MRSPI on enclosure " + name + " in the current model is " +
                   NumberOr(detail, NumberForm::Decimal, "<unknown max MRSPI>") +
                   ", which differs from the max MRSPI as reported by this enclosure on the "
                   "network.";
        default:
            return {};
    }
}

std::int32_t EnclosureRating(std::int32_t type) {
    switch (type) {
        case EnclosureError::ErrorType_InvalidBoardID:
        case EnclosureError::ErrorType_InvalidCenterBoardID:
        case EnclosureError::ErrorType_InvalidCPUBoardID:
            return ErrorRating_Warning;
        default:
            return ErrorRating_Error;
    }
}

// ---------------------------------------------------------------------------
// VMError

constexpr const char* kVMTypeNames[] = {
    "ErrorType_Unknown",
    "ErrorType_InvalidVMNumber",
    "ErrorType_InvalidConnectorDirection",
    "ErrorType_InvalidChannelNumber",
    "ErrorType_InvalidConnectorNumber",
    "ErrorType_InvalidSignal",
    "ErrorType_InvalidSignalType",
    "ErrorType_InvalidMatrix",
    "ErrorType_WidthViolation",
    "ErrorType_NonConsecutiveChannelNumbers",
    "ErrorType_InvalidSourceChannel",
    "ErrorType_InvalidDestinationChannel",
    "ErrorType_InvalidLocalPresetNumber",
    "ErrorType_MultipleConnectorReference",
};
static_assert(std::size(kVMTypeNames) == VMError::kTypeCount);

std::string EnumOr(const ErrorDetail& detail, ModelEnumeration which, const char* alternative) {
    const std::int64_t* number = DetailNumber(detail);
    return number ? EnumText(which, static_cast<std::int32_t>(*number)) : alternative;
}

std::string SignalDescription(const ErrorNode* node) {
    if (!node) return "<unknown signal>";
    const auto* signal = As<SignalErrorSubject>(node);
    if (!signal) return "<unspecified signal>";
    return node->GetName() + " of type " +
           EnumText(ModelEnumeration::ConnectorSignalType, signal->ErrorSignalType());
}

std::string MatrixDescription(const ErrorNode* node) {
    const auto* matrix = As<MatrixErrorSubject>(node);
    if (!matrix) return "<unspecified matrix>";
    return node->GetName() + " in enclosure " + matrix->ErrorEnclosureName();
}

std::string ChannelDescription(const ErrorNode* node) {
    if (!node) return "<unspecified channel>";
    const auto* channel = As<ChannelErrorSubject>(node);
    if (!channel) return "<unspecified VC number>";
    return DecimalString(channel->ErrorChannelNumber()) + " named " + node->GetName();
}

std::string VMMessage(const ErrorNode* vmNode, std::int32_t type, const ErrorDetail& detail) {
    const std::string onVM = " on virtual matrix " + NameOr(vmNode, "<Unknown virtual matrix>");
    const auto* vm = As<VMErrorSubject>(vmNode);
    const ErrorNode* node = DetailNode(detail);
    switch (type) {
        case VMError::ErrorType_Unknown:
            return "Unknown Virtual Matrix error";
        case VMError::ErrorType_InvalidVMNumber:
            return "Invalid VM number of " +
                   NumberOr(detail, NumberForm::Decimal, "<unknown VM number>") + onVM;
        case VMError::ErrorType_InvalidConnectorDirection:
            return "Invalid connector direction of " +
                   EnumOr(detail, ModelEnumeration::ConnectorDirection, "<unknown direction>") +
                   onVM;
        case VMError::ErrorType_InvalidChannelNumber:
            return "Invalid channel number of " +
                   NumberOr(detail, NumberForm::Decimal, "<unknown channel>") + onVM;
        case VMError::ErrorType_InvalidConnectorNumber:
            return "Invalid connector number " +
                   NumberOr(detail, NumberForm::Decimal, "<unknown connector>") + onVM;
        case VMError::ErrorType_InvalidSignal:
            return "Invalid Signal named " + SignalDescription(node) + onVM;
        case VMError::ErrorType_InvalidSignalType:
            return "Invalid signal type " +
                   EnumOr(detail, ModelEnumeration::ConnectorSignalType, "<unknown signal type>") +
                   onVM;
        case VMError::ErrorType_InvalidMatrix:
            return "Invalid matrix named " + MatrixDescription(node) + onVM;
        case VMError::ErrorType_WidthViolation:
            return "All groupings on virtual matrix " + NameOr(vmNode, "<Unknown virtual matrix>") +
                   " must have once connector for each of the signals";
        case VMError::ErrorType_NonConsecutiveChannelNumbers:
            return "Non-consecutive channel numbers" + onVM;
        case VMError::ErrorType_InvalidSourceChannel:
            return "Invalid Source Channel number " + ChannelDescription(node) + onVM +
                   " with input height " +
                   (vm ? DecimalString(vm->ErrorSourceChannelCount()) : "<unknown>");
        case VMError::ErrorType_InvalidDestinationChannel:
            return "Invalid Destination Channel number " + ChannelDescription(node) + onVM +
                   " with output height " +
                   (vm ? DecimalString(vm->ErrorDestinationChannelCount()) : "<unknown>");
        case VMError::ErrorType_InvalidLocalPresetNumber: {
            const std::int64_t* number = DetailNumber(detail);
            return "Invalid local preset number of " +
                   (number ? DecimalString(static_cast<std::uint16_t>(*number))
                           : "<unspecified number>") +
                   " on virtual matrix: " + NameOr(vmNode, "<Unknown virtual matrix>");
        }
        case VMError::ErrorType_MultipleConnectorReference:
            return "Connector: " +
                   (As<ConnectorErrorSubject>(node) ? node->GetName() : "<unspecified connector>") +
                   " referenced multiple times in virtual matrix: " +
                   NameOr(vmNode, "<Unknown virtual matrix>");
        default:
            return {};
    }
}

// ---------------------------------------------------------------------------
// ControllerError and AccessoryError: a fixed text, and the node's part when
// there is a node.

constexpr const char* kControllerTypeNames[] = {
    "ErrorType_Unknown",
    "ErrorType_InvalidBindTarget",
    "ErrorType_InvalidQvNetID",
    "ErrorType_InvalidHalvexPassword",
    "ErrorType_InvalidKeyAssignment",
    "ErrorType_InvalidDisplayDigitProperty",
    "ErrorType_InvalidDeviceClassForPresetQRD",
};
static_assert(std::size(kControllerTypeNames) == ControllerError::kTypeCount);

struct NodeMessage {
    const char* text;
    const char* beforeName;
};

constexpr NodeMessage kControllerMessages[] = {
    {"Unknown controller error", " for "},
    {"Invalid bind target", " for controller "},
    {"Invalid QvNetID", " on controller "},
    {"Invalid Halvex password", " on controller "},
    {"Invalid key assignment", " on controller "},
    {"Invalid display digit property", " for controller "},
    {"Cannot make into presetQRD: Invalid device class", " for controller "},
};

constexpr const char* kAccessoryTypeNames[] = {
    "ErrorType_Unknown",
    "ErrorType_InvalidBindTarget",
    "ErrorType_InvalidQvNetID",
    "ErrorType_InvalidDestinationBinding",
};
static_assert(std::size(kAccessoryTypeNames) == AccessoryError::kTypeCount);

constexpr NodeMessage kAccessoryMessages[] = {
    {"Unknown accessory error", " for accessory "},
    {"Invalid bind target", " for accessory "},
    {"Invalid QvNetID", " on accessory "},
    {"Invalid destination binding", " for accessory "},
};

// The type's text, then (with a node) what stands between it and the name,
// and the name; middle comes before that when there is a node.
std::string NodeTypeMessage(std::span<const NodeMessage> messages, std::int32_t type,
                            const ErrorNode* node, const std::string& middle = {}) {
    if (type < 0 || static_cast<std::size_t>(type) >= messages.size()) return {};
    const NodeMessage& m = messages[static_cast<std::size_t>(type)];
    std::string text = m.text;
    if (node) text += middle + m.beforeName + node->GetName();
    return text;
}

std::string ControllerMessage(const ErrorNode* controller, std::int32_t type) {
    std::string middle;
    if (type == ControllerError::ErrorType_InvalidDeviceClassForPresetQRD) {
        if (const auto* subject = As<ControllerErrorSubject>(controller)) {
            middle =
                " of " + EnumText(ModelEnumeration::ZoCoreRootNode, subject->ErrorRootNodeType());
        }
    }
    return NodeTypeMessage(kControllerMessages, type, controller, middle);
}

// ---------------------------------------------------------------------------
// ZoModelError

enum class DetailUse {
    Ignored,     // the message is the same with or without detail
    Text,        // {0} is the text
    Hex,         // {0} is the number as a QvNet ID
    Decimal,     // {0} is the number in decimal
    KeyMapping,  // the text is "K.N": {0} is K, {1} is N
    Nothing,     // with a detail nothing is added
};

struct ModelType {
    const char* typeName;
    const char* shortName;
    DetailUse use;
    const char* withDetail;  // a format; {0} and {1} as DetailUse says
    const char* withoutDetail;
};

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
    {"ErrorType_Validation_Inconsistent422Signals", "Inconsistent422Signals", DetailUse::Nothing,
     "", "All 422 signal types must be consistent across all VMs (physical matrices)"},
    {"ErrorType_Validation_InvalidAbbreviation", "InvalidAbbreviation", DetailUse::Text,
     "Invalid Abbreviation: {0}", "Invalid Abbreviation... no other info available"},
    {"ErrorType_Compatibility_Incompatible", "Incompatible", DetailUse::Text, "{0}",
     "Some Essential Model Elements are Incompatabile"},
    {"ErrorType_Compatibility_Warning", "CompatibilityWarning", DetailUse::Text, "{0}",
     "Some Non-Essential Model Elements are Incompatible"},
};
static_assert(std::size(kModelTypes) == ZoModelError::kTypeCount);

const ModelType* FindModelType(std::int32_t type) {
    if (type < 0 || static_cast<std::size_t>(type) >= std::size(kModelTypes)) return nullptr;
    return &kModelTypes[type];
}

std::string ModelMessage(std::int32_t type, const ErrorDetail& detail) {
    const ModelType* t = FindModelType(type);
    if (!t) return {};
    const std::int64_t* number = DetailNumber(detail);
    const std::string* text = DetailText(detail);
    const auto format = fmt::runtime(t->withDetail);
    switch (t->use) {
        case DetailUse::Ignored:
            return t->withDetail;
        case DetailUse::Text:
            return text ? fmt::format(format, *text) : t->withoutDetail;
        case DetailUse::Hex:
            return number ? fmt::format(format, HexIdString(static_cast<std::uint32_t>(*number)))
                          : t->withoutDetail;
        case DetailUse::Decimal:
            return number ? fmt::format(format, DecimalString(static_cast<std::int32_t>(*number)))
                          : t->withoutDetail;
        case DetailUse::KeyMapping: {
            if (!text) return t->withoutDetail;
            const std::size_t dot = text->find('.');
            if (dot == std::string::npos) return fmt::format(format, *text, "");
            return fmt::format(format, text->substr(0, dot), text->substr(dot + 1));
        }
        case DetailUse::Nothing:
            return text ? std::string() : t->withoutDetail;
    }
    return {};
}

// ---------------------------------------------------------------------------
// INIError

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
    bool zeroIsNumber;          // "0" counts as a number
    bool limitLength;           // more than 9 characters: "Connecter confusion -->" + D
    const char* whenNotNumber;  // followed by D
};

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

std::string CountMessage(const CountRule& rule, const std::string& detail) {
    if (detail.empty()) return std::string(rule.whenEmpty) + kUnknownDetail;
    if (rule.limitLength && detail.size() > 9) return "Connecter confusion -->" + detail;
    if ((rule.zeroIsNumber && detail == "0") || ParseDecimal(detail) != 0) return {};
    return rule.whenNotNumber + detail;
}

// ---------------------------------------------------------------------------
// HostSystemError

constexpr const char* kHostTypeNames[] = {
    "ErrorType_Unknown",
    "ErrorType_FileNotFound",
    "ErrorType_SerialPortUnavailable",
    "ErrorType_NICUnavailable",
    "ErrorType_ReadOnlyFile",
    "ErrorType_LoopbackNotSupported",
    "ErrorType_ModemUnavailable",
    "ErrorType_BCS_Serial_Unavailable",
    "ErrorType_BCS_Modem_Unavailable",
    "ErrorType_UDP_Unavailable",
    "ErrorType_USB_Unavailable",
};

constexpr const char* kHostBaseTexts[] = {
    "Unknown system error ",
    "File Not Found: ",
    "Serial Port Unavailable ",
    "NIC Card Unavailable ",
    "File is marked read only: ",
    "Loopback link is not available ",
    "Modem link is not available ",
    "BCS Serial link is not available ",
    "BCS Modem link is not available ",
    "UDP link is not available ",
    "USB link is not available ",
    "TCP link is not available ",
};
static_assert(std::size(kHostBaseTexts) == HostSystemError::kTypeCount);

std::string HostBaseText(std::int32_t type) {
    if (type < 0 || static_cast<std::size_t>(type) >= std::size(kHostBaseTexts)) return {};
    return kHostBaseTexts[type];
}

}  // namespace

// ---------------------------------------------------------------------------

EnclosureError::EnclosureError(const ErrorNode* enclosure, std::int32_t type,
                               std::int32_t locationCode, const ErrorDetail& detail)
    : TypedQvError(type, locationCode, EnclosureRating(type)),
      enclosure_(KeepIf<EnclosureErrorSubject>(enclosure)) {
    AppendText(EnclosureMessage(enclosure_, type, detail));
}

const char* EnclosureError::TypeText(std::int32_t type) {
    return NameOfType(kEnclosureTypeNames, type);
}

VMError::VMError(const ErrorNode* virtualMatrix, std::int32_t type, std::int32_t locationCode,
                 const ErrorDetail& detail)
    : TypedQvError(type, locationCode, ErrorRating_Error),
      virtualMatrix_(KeepIf<VMErrorSubject>(virtualMatrix)) {
    AppendText(VMMessage(virtualMatrix_, type, detail));
}

const char* VMError::TypeText(std::int32_t type) { return NameOfType(kVMTypeNames, type); }

ControllerError::ControllerError(const ErrorNode* controller, std::int32_t type,
                                 std::int32_t locationCode)
    : TypedQvError(type, locationCode, ErrorRating_Error),
      controller_(KeepIf<ControllerErrorSubject>(controller)) {
    AppendText(ControllerMessage(controller_, type));
}

ControllerError::ControllerError(std::int32_t type, std::int32_t locationCode, std::int32_t rating)
    : TypedQvError(type, locationCode, rating), controller_(nullptr) {
    AppendText(ControllerMessage(nullptr, type));
}

const char* ControllerError::TypeText(std::int32_t type) {
    return NameOfType(kControllerTypeNames, type);
}

AccessoryError::AccessoryError(const ErrorNode* accessory, std::int32_t type,
                               std::int32_t locationCode)
    : TypedQvError(type, locationCode, ErrorRating_Error),
      accessory_(KeepIf<AccessoryErrorSubject>(accessory)) {
    AppendText(NodeTypeMessage(kAccessoryMessages, type, accessory_));
}

const char* AccessoryError::TypeText(std::int32_t type) {
    return NameOfType(kAccessoryTypeNames, type);
}

ZoModelError::ZoModelError(std::vector<std::uint32_t> nodeIds, std::int32_t type,
                           std::int32_t locationCode)
    : TypedQvError(type, locationCode, ErrorRating_Error), nodeIds_(std::move(nodeIds)) {
    ReplaceText(ShortName(type));
}

ZoModelError::ZoModelError(std::int32_t type, std::int32_t locationCode, const ErrorDetail& detail,
                           std::int32_t rating)
    : TypedQvError(type, locationCode, rating) {
    AppendText(ModelMessage(type, detail));
}

const char* ZoModelError::TypeText(std::int32_t type) {
    const ModelType* t = FindModelType(type);
    return t ? t->typeName : kInvalidErrorTypeText;
}

const char* ZoModelError::ShortName(std::int32_t type) {
    const ModelType* t = FindModelType(type);
    return t ? t->shortName : "ModelEmpty";
}

INIError::INIError(std::int32_t type, const std::string& text)
    : TypedQvError(type, 0, INIRating(type)) {
    AppendText(text.empty() ? StandardMessage(type, text) : text);
}

INIError::INIError(std::int32_t type, std::int32_t nodeType, const std::string& text,
                   std::int32_t locationCode)
    : TypedQvError(type, locationCode, INIRating(type)) {
    AppendText("Board type: " + ShortModelEnumText(ModelEnumeration::ConfigNodeType, nodeType) +
               " " + text);
}

INIError::INIError(std::int32_t type, std::int32_t nodeType, std::int32_t rootNodeType,
                   std::uint32_t boardId, const std::string& text, std::int32_t locationCode)
    : TypedQvError(type, locationCode, INIRating(type)) {
    AppendText(ShortModelEnumText(ModelEnumeration::ZoCoreRootNode, rootNodeType) + "  " +
               ShortModelEnumText(ModelEnumeration::ConfigNodeType, nodeType) + "  " +
               HexIdString(boardId) + " " + StandardMessage(type, text));
}

const char* INIError::TypeText(std::int32_t type) { return NameOfType(kINITypeNames, type); }

std::string INIError::StandardMessage(std::int32_t type, const std::string& detail) {
    if (type == ErrorType_Unknown) return "Unknown INI error";
    for (const CountRule& rule : kCountRules) {
        if (rule.type == type) return CountMessage(rule, detail);
    }
    if (type < 0 || static_cast<std::size_t>(type) >= std::size(kINILeads)) return {};
    return kINILeads[type] + (detail.empty() ? std::string(kUnknownDetail) : detail);
}

HostSystemError::HostSystemError(std::int32_t type, std::int32_t locationCode, std::int32_t number)
    : TypedQvError(type, locationCode, ErrorRating_Error) {
    std::string text = HostBaseText(type);
    if ((type == ErrorType_SerialPortUnavailable || type == ErrorType_NICUnavailable) &&
        number != kNoNumber) {
        text += DecimalString(number);
    }
    AppendText(text);
}

HostSystemError::HostSystemError(std::int32_t type, const std::string& text,
                                 std::int32_t locationCode)
    : TypedQvError(type, locationCode, ErrorRating_Error) {
    std::string message = HostBaseText(type);
    if (type == ErrorType_FileNotFound || type == ErrorType_ReadOnlyFile ||
        type == ErrorType_TCP_Unavailable) {
        message += text;
    }
    AppendText(message);
}

HostSystemError::HostSystemError(const std::string& text, std::int32_t locationCode)
    : TypedQvError(ErrorType_Unknown, locationCode, ErrorRating_Error, text.c_str()) {}

const char* HostSystemError::TypeText(std::int32_t type) {
    return NameOfType(kHostTypeNames, type);
}

// ---------------------------------------------------------------------------

SequenceCounter& QvNetworkError::Counter() {
    static SequenceCounter counter;
    return counter;
}

QvNetworkError::QvNetworkError(StatusWord status)
    : QvError("QvNetworkError ",
              StatusDomainOf(status) == StatusDomain_ProductFamily ? ErrorClass_ZoNetworkError
                                                                   : ErrorClass_NetworkError,
              StatusNumberOf(status), Counter(), 0, StatusClassOf(status)),
      status_(status) {
    AppendText(StatusWordToString(status));
    // The program's own statuses are errors whatever their class byte says;
    // the text keeps the prefix of the class byte.
    if (StatusDomainOf(status) == StatusDomain_Generic) SetRating(ErrorRating_Error);
}

std::int32_t QvNetworkError::GetErrorClass() const {
    return StatusDomainOf(status_) == StatusDomain_ProductFamily ? ErrorClass_ZoNetworkError
                                                                 : ErrorClass_NetworkError;
}

}  // namespace qv
