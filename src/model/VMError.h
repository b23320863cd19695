#pragma once
#include <cstdint>

#include "foundation/TypedErrors.h"
#include "model/ErrorDetail.h"

namespace qv {

class VirtualMatrix;

// An error about a virtual matrix (class 7), rating error. The VM is kept, not
// owned. Details: a node for types 5 (a signal), 7 (a physical matrix), 10 and
// 11 (a virtual channel) and 13 (a connector), a node of another kind being
// named as unspecified; a 16-bit number for 12; a 32-bit number for the
// others.
class VMError : public TypedQvError<ErrorClass_VMError, 14> {
public:
    enum ErrorType : std::int32_t {
        ErrorType_Unknown = 0,
        ErrorType_InvalidVMNumber = 1,
        ErrorType_InvalidConnectorDirection = 2,
        ErrorType_InvalidChannelNumber = 3,
        ErrorType_InvalidConnectorNumber = 4,
        ErrorType_InvalidSignal = 5,
        ErrorType_InvalidSignalType = 6,
        ErrorType_InvalidMatrix = 7,
        ErrorType_WidthViolation = 8,
        ErrorType_NonConsecutiveChannelNumbers = 9,
        ErrorType_InvalidSourceChannel = 10,
        ErrorType_InvalidDestinationChannel = 11,
        ErrorType_InvalidLocalPresetNumber = 12,
        ErrorType_MultipleConnectorReference = 13,
    };

    VMError(const VirtualMatrix* virtualMatrix, std::int32_t type, std::int32_t locationCode,
            const ErrorDetail& detail = {});
    const VirtualMatrix* GetVirtualMatrix() const { return virtualMatrix_; }
    static const char* TypeText(std::int32_t type);
    QV_ERROR_MOVE_TO_HEAP(VMError)

private:
    const VirtualMatrix* virtualMatrix_;
};

}  // namespace qv
