#pragma once
#include <cstdint>

#include "foundation/TypedErrors.h"
#include "model/ErrorDetail.h"

namespace qv {

class Enclosure;

// An error about an enclosure (class 6). The enclosure is kept, not owned.
// Details: a 16-bit board id (types 2-4), an 8-bit slot number (7-9), a text
// (16, 17), a node (18, 19; its QvNet ID is read when it is a bindable
// device), a 32-bit number (the others that name a value). Types 2, 3 and 4
// are warnings.
class EnclosureError : public TypedQvError<ErrorClass_EnclosureError, 21> {
public:
    enum ErrorType : std::int32_t {
        ErrorType_Unknown = 0,
        ErrorType_InvalidQvNetID = 1,
        ErrorType_InvalidBoardID = 2,
        ErrorType_InvalidCenterBoardID = 3,
        ErrorType_InvalidCPUBoardID = 4,
        ErrorType_InvalidDeviceClass = 5,
        ErrorType_InvalidSerialPort = 6,
        ErrorType_InvalidSlotNumber = 7,
        ErrorType_InvalidCenterSlotNumber = 8,
        ErrorType_InvalidCPUSlotNumber = 9,
        ErrorType_ConnectorNotAvailable = 10,
        ErrorType_IOSlotNotAvailable = 11,
        ErrorType_CenterSlotNotAvailable = 12,
        ErrorType_CPUSlotNotAvailable = 13,
        ErrorType_InvalidConnectorNumber = 14,
        ErrorType_InvalidSignalPathNumber = 15,
        ErrorType_InvalidName = 16,
        ErrorType_InvalidDescription = 17,
        ErrorType_InvalidBoundNode = 18,
        ErrorType_InvalidParentEnclosure = 19,
        ErrorType_ConflictingMRSPIValues = 20,
    };

    EnclosureError(const Enclosure* enclosure, std::int32_t type, std::int32_t locationCode,
                   const ErrorDetail& detail = {});
    const Enclosure* GetEnclosure() const { return enclosure_; }
    static const char* TypeText(std::int32_t type);
    QV_ERROR_MOVE_TO_HEAP(EnclosureError)

private:
    const Enclosure* enclosure_;
};

}  // namespace qv
