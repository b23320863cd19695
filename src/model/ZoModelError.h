#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/TypedErrors.h"
#include "model/ErrorDetail.h"

namespace qv {

// An error of the model as a whole (class 10).
class ZoModelError : public TypedQvError<ErrorClass_ZoModelError, 24> {
public:
    enum ErrorType : std::int32_t {
        ErrorType_Unknown = 0,
        ErrorType_DuplicateQvNetID = 1,
        ErrorType_DuplicateName = 2,
        ErrorType_MaxNodeCountExceeded = 3,
        ErrorType_UnexpectedDiscoverError = 4,
        ErrorType_UnexpectedConfigurationError = 5,
        ErrorType_InvalidVMKeyMapping = 6,
        ErrorType_InvalidSourceKeyMapping = 7,
        ErrorType_InvalidDestKeyMapping = 8,
        ErrorType_InvalidMacroKeyMapping = 9,
        ErrorType_InvalidCloneSource = 10,
        ErrorType_ModelEmpty = 11,
        ErrorType_Validation_UnexpectedNodeType = 12,
        ErrorType_Validation_BadState = 13,
        ErrorType_Validation_BadData = 14,
        ErrorType_Validation_InvalidVMNumber = 15,
        ErrorType_Validation_DuplicateVMNumbers = 16,
        ErrorType_Validation_DuplicateAbbreviation = 17,
        ErrorType_Validation_ConnectorNotUsed = 18,
        ErrorType_Validation_MultipleConnectorUsePerVM = 19,
        ErrorType_Validation_Inconsistent422Signals = 20,
        ErrorType_Validation_InvalidAbbreviation = 21,
        ErrorType_Compatibility_Incompatible = 22,
        ErrorType_Compatibility_Warning = 23,
    };

    // Rating error; keeps the ids of the nodes concerned, in order. The whole
    // text is the type's short name, without rating prefix.
    ZoModelError(std::vector<std::uint32_t> nodeIds, std::int32_t type, std::int32_t locationCode);
    // No nodes. Details: a 32-bit number for types 1 and 3, a text for the
    // others ("K.N" for 6, 7 and 8).
    ZoModelError(std::int32_t type, std::int32_t locationCode, const ErrorDetail& detail,
                 std::int32_t rating);
    // No nodes; the message is the text, in place of the type's own.
    static ZoModelError Worded(std::int32_t type, std::int32_t locationCode,
                               const std::string& text, std::int32_t rating);
    const std::vector<std::uint32_t>& GetNodeIds() const { return nodeIds_; }
    static const char* TypeText(std::int32_t type);
    // "DuplicateName", "BadDate" ...; "ModelEmpty" for a value without one.
    static const char* ShortName(std::int32_t type);
    QV_ERROR_MOVE_TO_HEAP(ZoModelError)

private:
    struct WordedTag {};
    ZoModelError(WordedTag, std::int32_t type, std::int32_t locationCode, const std::string& text,
                 std::int32_t rating);

    std::vector<std::uint32_t> nodeIds_;
};

}  // namespace qv
