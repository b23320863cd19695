#pragma once
#include <cstdint>
#include <string>

#include "foundation/TypedErrors.h"
#include "model/Enumerations.h"

namespace qv {

// An error of the hardware database file (class 11), raised by its readers
// and by the nodes whose names and texts follow its rules. Type 13 is a
// warning.
class INIError : public TypedQvError<ErrorClass_INIError, 31> {
public:
    enum ErrorType : std::int32_t {
        ErrorType_Unknown = 0,
        ErrorType_InvalidEnclosureDescription = 1,
        ErrorType_InvalidBoardID = 2,
        ErrorType_InvalidDefaultBoardCharacter = 3,
        ErrorType_InvalidAbbreviation = 4,
        ErrorType_InvalidConfNodeType = 5,
        ErrorType_InvalidMRP = 6,
        ErrorType_InvalidBoardDescription = 7,
        ErrorType_InvalidAssembly = 8,
        ErrorType_InvalidRevNum = 9,
        ErrorType_InvalidConnectorDirection = 10,
        ErrorType_InvalidNumSigTypes = 11,
        ErrorType_InvalidConnectorSigType = 12,
        ErrorType_UnrecognizedConnectorSigType = 13,
        ErrorType_InvalidNumSigPaths = 14,
        ErrorType_InvalidNumInputs = 15,
        ErrorType_InvalidNumOutputs = 16,
        ErrorType_InvalidConnectorsPerInput = 17,
        ErrorType_InvalidConnectorsPerOutput = 18,
        ErrorType_InvalidSigPathMappingVariable = 19,
        ErrorType_InvalidConnectorType = 20,
        ErrorType_InvalidPLDCode = 21,
        ErrorType_InvalidCPUBoardType = 22,
        ErrorType_ConnectorDirectionMismatch = 23,
        ErrorType_IncompatibleINIVersion = 24,
        ErrorType_IOBoardCreationError = 25,
        ErrorType_CenterBoardCreationError = 26,
        ErrorType_CPUBoardCreationError = 27,
        ErrorType_InvalidSignalAbbreviation = 28,
        ErrorType_InvalidSignalDescription = 29,
        ErrorType_SignalCreationError = 30,
    };

    // The text itself, or the type's standard message when the text is empty.
    INIError(std::int32_t type, const std::string& text);
    // "Board type: " + the node type's short text + " " + text.
    INIError(std::int32_t type, ConfigNodeType nodeType, const std::string& text,
             std::int32_t locationCode);
    // Short root-node text, node-type text and board id, then the standard
    // message of the type with the text as detail.
    INIError(std::int32_t type, ConfigNodeType nodeType, ZoCoreRootNode rootNodeType,
             std::uint32_t boardId, const std::string& text, std::int32_t locationCode);
    static const char* TypeText(std::int32_t type);
    // The standard message of a type for a detail text.
    static std::string StandardMessage(std::int32_t type, const std::string& detail);
    QV_ERROR_MOVE_TO_HEAP(INIError)
};

}  // namespace qv
