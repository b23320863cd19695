#pragma once
#include <cstdint>

#include "foundation/TypedErrors.h"

namespace qv {

class AbstractAccessory;
class AbstractController;

// An error about a controller (class 8). The controller is kept, not owned.
class ControllerError : public TypedQvError<ErrorClass_ControllerError, 7> {
public:
    enum ErrorType : std::int32_t {
        ErrorType_Unknown = 0,
        ErrorType_InvalidBindTarget = 1,
        ErrorType_InvalidQvNetID = 2,
        ErrorType_InvalidHalvexPassword = 3,
        ErrorType_InvalidKeyAssignment = 4,
        ErrorType_InvalidDisplayDigitProperty = 5,
        ErrorType_InvalidDeviceClassForPresetQRD = 6,
    };

    // Rating error.
    ControllerError(const AbstractController* controller, std::int32_t type,
                    std::int32_t locationCode);
    // Without a controller, with the given rating.
    ControllerError(std::int32_t type, std::int32_t locationCode, std::int32_t rating);
    const AbstractController* GetController() const { return controller_; }
    static const char* TypeText(std::int32_t type);
    QV_ERROR_MOVE_TO_HEAP(ControllerError)

private:
    const AbstractController* controller_;
};

// An error about an accessory (class 12), rating error. The accessory is kept,
// not owned; the errors need only its name.
class AccessoryError : public TypedQvError<ErrorClass_AccessoryError, 4> {
public:
    enum ErrorType : std::int32_t {
        ErrorType_Unknown = 0,
        ErrorType_InvalidBindTarget = 1,
        ErrorType_InvalidQvNetID = 2,
        ErrorType_InvalidDestinationBinding = 3,
    };

    AccessoryError(const AbstractAccessory* accessory, std::int32_t type,
                   std::int32_t locationCode);
    const AbstractAccessory* GetAccessory() const { return accessory_; }
    static const char* TypeText(std::int32_t type);
    QV_ERROR_MOVE_TO_HEAP(AccessoryError)

private:
    const AbstractAccessory* accessory_;
};

}  // namespace qv
