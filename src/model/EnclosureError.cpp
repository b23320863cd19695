/*
 * Turns an error type, an enclosure and a detail into the rating and the text of an enclosure
 * error. The constructor hands the rating to the base class first and then appends the text that
 * Message composes. Message looks for the type in a table of number messages and falls back to a
 * switch for the types whose text is shaped differently. The enclosure pointer may be null, in
 * which case placeholder words stand in for its name, class and QvNet ID.
 */
#include "model/EnclosureError.h"

#include <iterator>
#include <string>

#include "foundation/TextHelpers.h"
#include "model/BindableNode.h"
#include "model/Enclosure.h"

namespace qv {
namespace {

// The index is the numeric value of the ErrorType, so the order must follow the enum: entry 10 is
// ErrorType_ConnectorNotAvailable. A new type goes at the same position in both.
constexpr const char* kTypeNames[] = {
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
// Catches a name added or left out, since the build then stops. It compares counts only, so two
// swapped names would pass unnoticed.
static_assert(std::size(kTypeNames) == EnclosureError::kTypeCount);

// Messages "lead + number + " on enclosure " + E + tail".
struct NumberMessage {
    // The numeric ErrorType that selects the row.
    std::int32_t type;
    const char* lead;
    DetailNumberForm form;
    // Handed to DetailNumberOr as the words to use in place of a number.
    const char* alternative;
    // Follows the enclosure name, so it carries its own leading space or is empty.
    const char* tail;
};

// Rows are found by their type and not by position, so their order is free. Type 10 with the
// number 3 on an enclosure named A reads "Connector number 3 on enclosure A is not available for
// grouping". Types without a row here are worded by the switch in Message.
constexpr NumberMessage kNumberMessages[] = {
    {2, "Invalid Board ID of ", DetailNumberForm::BoardId, "<unknown Board ID>", ""},
    {3, "Invalid Center Board ID of ", DetailNumberForm::BoardId, "<unknown Board ID>", ""},
    {4, "Invalid CPU Board ID of ", DetailNumberForm::BoardId, "<unknown Board ID>", ""},
    {6, "Invalid Serial Port number ", DetailNumberForm::Decimal, "<unknown SP number>", ""},
    {7, "Invalid Slot number of ", DetailNumberForm::Slot, "<unknown Slot number>", ""},
    {8, "Invalid Center Slot number of ", DetailNumberForm::Slot, "<unknown Slot number>", ""},
    {9, "Invalid CPU Slot number of ", DetailNumberForm::Slot, "<unknown Slot number>", ""},
    {10, "Connector number ", DetailNumberForm::Decimal, "<unknown Connector number>",
     " is not available for grouping"},
    {11, "IO Slot number ", DetailNumberForm::Decimal, "<unknown IO Slot number>",
     " is not available"},
    {12, "Center Slot number ", DetailNumberForm::Decimal, "<unknown IO Slot number>",
     " is not available"},
    {13, "CPU Slot number ", DetailNumberForm::Decimal, "<unknown IO Slot number>",
     " is not available"},
    {14, "Connector number of ", DetailNumberForm::Decimal, "<unknown Connector number>",
     " is invalid"},
    {15, "Signal Path number of ", DetailNumberForm::Decimal, "<unknown Connector number>",
     " is invalid"},
};

// The QvNet ID of a bindable device; the alternative for any other node.
std::string BindableQvNetIdOr(const ConfigNode* node, const char* alternative) {
    // A dynamic_cast of a null pointer gives null, so a missing node and a node of another kind
    // both end in the alternative.
    const auto* bindable = dynamic_cast<const BindableNode*>(node);
    return bindable ? HexIdString(bindable->GetQvNetID()) : alternative;
}

// Composes the whole text from the values at the time of the call. The table is tried first, so a
// case added to the switch for a type that has a row would not be reached.
std::string Message(const Enclosure* enclosure, std::int32_t type, const ErrorDetail& detail) {
    const std::string name = NodeNameOr(enclosure, "<Unknown enclosure>");
    const std::string onEnclosure = " on enclosure " + name;
    for (const NumberMessage& m : kNumberMessages) {
        if (m.type == type) {
            return m.lead + DetailNumberOr(detail, m.form, m.alternative) + onEnclosure + m.tail;
        }
    }
    // Only the bound-node and parent-enclosure cases use the node. Both pass it on to helpers
    // together with words for a missing one.
    const ConfigNode* node = DetailNode(detail);
    switch (type) {
        case EnclosureError::ErrorType_Unknown:
            return "Unknown enclosure error";
        case EnclosureError::ErrorType_InvalidQvNetID:
            return "Invalid QvNet ID of " +
                   (enclosure ? HexIdString(enclosure->GetQvNetID()) : "<unknown QvNet ID>") +
                   onEnclosure;
        case EnclosureError::ErrorType_InvalidDeviceClass:
            return "Invalid Device Class of " +
                   (enclosure ? EnumTextOrNumber(enclosure->GetRootNodeType(), ZoCoreRootNodeToText)
                              : "<unknown Class>") +
                   onEnclosure;
        // The two types share one sentence and differ only in the lead. The enclosure is
        // identified by its QvNet ID here, not by its name.
        case EnclosureError::ErrorType_InvalidName:
        case EnclosureError::ErrorType_InvalidDescription:
            return std::string(type == EnclosureError::ErrorType_InvalidName
                                   ? "Invalid Enclosure name of "
                                   : "Invalid Enclosure description of ") +
                   DetailTextOr(detail, "<unknown string>") + " on enclosure with QvNetID " +
                   (enclosure ? HexIdString(enclosure->GetQvNetID()) : "<unknown QvNetID>");
        case EnclosureError::ErrorType_InvalidBoundNode:
            return "Bound node named " + NodeNameOr(node, "<unknown name>") + " with QvNet ID " +
                   BindableQvNetIdOr(node, "<unknown QvNetID>") + " bound to enclosure " + name +
                   " is invalid";
        case EnclosureError::ErrorType_InvalidParentEnclosure:
            return "Parent enclosure named " + NodeNameOr(node, "<unknown name>") +
                   " with QvNet ID " + BindableQvNetIdOr(node, "<unknown QvNetID>") + " is invalid";
        case EnclosureError::ErrorType_ConflictingMRSPIValues:
            return " max MRSPI on enclosure " + name + " in the current model is " +
                   DetailNumberOr(detail, DetailNumberForm::Decimal, "<unknown max MRSPI>") +
                   ", which differs from the max MRSPI as reported by this enclosure on the "
                   "network.";
        // A number outside the enum yields an empty text instead of an exception, so the error
        // object can still be built.
        default:
            return {};
    }
}

// Depends on the type alone, which lets the constructor call it while the base class is still
// being initialised. Numbers outside the enum are rated as errors.
std::int32_t Rating(std::int32_t type) {
    switch (type) {
        case EnclosureError::ErrorType_InvalidBoardID:
        case EnclosureError::ErrorType_InvalidCenterBoardID:
        case EnclosureError::ErrorType_InvalidCPUBoardID:
            return ErrorRating_Warning;
        default:
            return ErrorRating_Error;
    }
}

}  // namespace

// The name and QvNet ID are read now and copied into the text, so a later rename does not change
// the message. The pointer itself is kept, so whoever follows GetEnclosure needs the enclosure to
// be still alive.
EnclosureError::EnclosureError(const Enclosure* enclosure, std::int32_t type,
                               std::int32_t locationCode, const ErrorDetail& detail)
    : TypedQvError(type, locationCode, Rating(type)), enclosure_(enclosure) {
    AppendText(Message(enclosure_, type, detail));
}

const char* EnclosureError::TypeText(std::int32_t type) { return TypeNameOf(kTypeNames, type); }

}  // namespace qv
