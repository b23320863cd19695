/*
 * Composes the message and the type name of an error about a virtual matrix. The constructor hands
 * type, location and rating to TypedQvError, then builds one sentence from the VM, the type and
 * the detail and appends it. The helpers before it each put one kind of detail into words, with a
 * bracketed placeholder where the detail is absent or of another kind. The VM may be null, as it
 * is when a virtual channel refuses a signal.
 */
#include "model/VMError.h"

#include <iterator>
#include <string>

#include "foundation/TextHelpers.h"
#include "model/Connector.h"
#include "model/Enumerations.h"
#include "model/Matrix.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"

namespace qv {
namespace {

// Indexed by the error type, so the order must be that of VMError::ErrorType: entry 5 names
// ErrorType_InvalidSignal, whose value is 5.
constexpr const char* kTypeNames[] = {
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
// Holds the table to the class's type count. It compares lengths only, so two swapped names would
// still pass.
static_assert(std::size(kTypeNames) == VMError::kTypeCount);

// The text of a number detail read as a value of the enumeration.
template <class Enum>
std::string EnumOr(const ErrorDetail& detail, std::string (*toText)(Enum),
                   const char* alternative) {
    // The number is narrowed to 32 bits before it becomes the enumeration; a detail without a
    // number gives the alternative.
    const std::int64_t* number = DetailNumber(detail);
    return number ? EnumTextOrNumber(static_cast<Enum>(static_cast<std::int32_t>(*number)), toText)
                  : alternative;
}

std::string SignalDescription(const ConfigNode* node) {
    // No node and a node of another kind get different words, so that the message tells a missing
    // detail from a mistaken one.
    if (!node) return "<unknown signal>";
    const auto* signal = dynamic_cast<const ZoSignal*>(node);
    if (!signal) return "<unspecified signal>";
    return signal->GetName() + " of type " +
           EnumTextOrNumber(signal->GetSignalType(), ConnectorSignalTypeToText);
}

std::string MatrixDescription(const ConfigNode* node) {
    // dynamic_cast of a null pointer gives null, so a missing node and a node of another kind
    // share one placeholder here.
    const auto* matrix = dynamic_cast<const Matrix*>(node);
    if (!matrix) return "<unspecified matrix>";
    return matrix->GetName() + " in enclosure " + matrix->GetEnclosureName();
}

std::string ChannelDescription(const ConfigNode* node) {
    if (!node) return "<unspecified channel>";
    const auto* channel = dynamic_cast<const VirtualChannel*>(node);
    if (!channel) return "<unspecified VC number>";
    // A channel with number 3 whose GetName() is Main gives "3 named Main", which continues
    // "Invalid Source Channel number ".
    return DecimalString(channel->GetNumber()) + " named " + channel->GetName();
}

std::string CountOr(const VirtualMatrix* vm, ChannelDirection direction) {
    return vm ? DecimalString(vm->GetChannelCount(direction)) : "<unknown>";
}

std::string Message(const VirtualMatrix* vm, std::int32_t type, const ErrorDetail& detail) {
    const std::string name = NodeNameOr(vm, "<Unknown virtual matrix>");
    // Begins with a blank, so the pieces put before it must not end in one.
    const std::string onVM = " on virtual matrix " + name;
    const ConfigNode* node = DetailNode(detail);
    switch (type) {
        case VMError::ErrorType_Unknown:
            return "Unknown Virtual Matrix error";
        case VMError::ErrorType_InvalidVMNumber:
            return "Invalid VM number of " +
                   DetailNumberOr(detail, DetailNumberForm::Decimal, "<unknown VM number>") + onVM;
        case VMError::ErrorType_InvalidConnectorDirection:
            return "Invalid connector direction of " +
                   EnumOr(detail, ConnectorDirectionToText, "<unknown direction>") + onVM;
        case VMError::ErrorType_InvalidChannelNumber:
            return "Invalid channel number of " +
                   DetailNumberOr(detail, DetailNumberForm::Decimal, "<unknown channel>") + onVM;
        case VMError::ErrorType_InvalidConnectorNumber:
            return "Invalid connector number " +
                   DetailNumberOr(detail, DetailNumberForm::Decimal, "<unknown connector>") + onVM;
        case VMError::ErrorType_InvalidSignal:
            return "Invalid Signal named " + SignalDescription(node) + onVM;
        case VMError::ErrorType_InvalidSignalType:
            return "Invalid signal type " +
                   EnumOr(detail, ConnectorSignalTypeToText, "<unknown signal type>") + onVM;
        case VMError::ErrorType_InvalidMatrix:
            return "Invalid matrix named " + MatrixDescription(node) + onVM;
        case VMError::ErrorType_WidthViolation:
            return "All groupings on virtual matrix " + name +
                   " must have once connector for each of the signals";
        case VMError::ErrorType_NonConsecutiveChannelNumbers:
            return "Non-consecutive channel numbers" + onVM;
        case VMError::ErrorType_InvalidSourceChannel:
            return "Invalid Source Channel number " + ChannelDescription(node) + onVM +
                   " with input height " + CountOr(vm, ChannelDirection::Source);
        case VMError::ErrorType_InvalidDestinationChannel:
            return "Invalid Destination Channel number " + ChannelDescription(node) + onVM +
                   " with output height " + CountOr(vm, ChannelDirection::Destination);
        case VMError::ErrorType_InvalidLocalPresetNumber: {
            // The preset number is cut to 16 bits before printing: 65537 would read as 1, and -1
            // as 65535.
            const std::int64_t* number = DetailNumber(detail);
            return "Invalid local preset number of " +
                   (number ? DecimalString(static_cast<std::uint16_t>(*number))
                           : "<unspecified number>") +
                   " on virtual matrix: " + name;
        }
        case VMError::ErrorType_MultipleConnectorReference:
            // The cast tests for null too: GetName is called only on a node that has proved to be
            // a connector.
            return "Connector: " +
                   (dynamic_cast<const Connector*>(node) ? node->GetName()
                                                         : "<unspecified connector>") +
                   " referenced multiple times in virtual matrix: " + name;
        default:
            // A type outside the enumeration gives an empty message; the type itself has still
            // gone to the base class.
            return {};
    }
}

}  // namespace

VMError::VMError(const VirtualMatrix* virtualMatrix, std::int32_t type, std::int32_t locationCode,
                 const ErrorDetail& detail)
    : TypedQvError(type, locationCode, ErrorRating_Error), virtualMatrix_(virtualMatrix) {
    // Runs once the base and virtualMatrix_ are set. The names and counts are read now, so the
    // text keeps them as they were when the error arose.
    AppendText(Message(virtualMatrix_, type, detail));
}

const char* VMError::TypeText(std::int32_t type) { return TypeNameOf(kTypeNames, type); }

}  // namespace qv
