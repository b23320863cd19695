/*
 * Composes the texts of controller and accessory errors from tables indexed by the error type.
 * Each constructor first hands type, location and rating to the base class, then appends the
 * message, which NodeTypeMessage puts together from the fixed text and, when there is a node, its
 * name. The name is read while the error is being built, so the node must be alive at that moment.
 * TypeText looks in separate tables that hold the enumerators' names.
 */
#include "model/DeviceErrors.h"

#include <iterator>
#include <span>
#include <string>

#include "model/AbstractAccessory.h"
#include "model/AbstractController.h"
#include "model/ErrorDetail.h"

namespace qv {
namespace {

// A fixed text, and the node's part when there is a node.
struct NodeMessage {
    const char* text;
    // Carries its own spaces on both sides, since the name is appended directly after it.
    const char* beforeName;
};

// The type's text, then (with a node) middle, what stands between it and the
// name, and the name.
std::string NodeTypeMessage(std::span<const NodeMessage> messages, std::int32_t type,
                            const ConfigNode* node, const std::string& middle = {}) {
    // A type outside the table gives an empty text instead of reading past its end. Within it,
    // type 2 for a controller named "Desk" gives "Invalid QvNetID on controller Desk".
    if (type < 0 || static_cast<std::size_t>(type) >= messages.size()) return {};
    const NodeMessage& m = messages[static_cast<std::size_t>(type)];
    std::string text = m.text;
    if (node) text += middle + m.beforeName + node->GetName();
    return text;
}

// ---------------------------------------------------------------------------
// ControllerError

constexpr const char* kControllerTypeNames[] = {
    "ErrorType_Unknown",
    "ErrorType_InvalidBindTarget",
    "ErrorType_InvalidQvNetID",
    "ErrorType_InvalidHalvexPassword",
    "ErrorType_InvalidKeyAssignment",
    "ErrorType_InvalidDisplayDigitProperty",
    "ErrorType_InvalidDeviceClassForPresetQRD",
};
// Stops the build when a type is added without its name. The order is not checked: each entry must
// stand at the index equal to its enumerator's value.
static_assert(std::size(kControllerTypeNames) == ControllerError::kTypeCount);

// Indexed by the same values as the names above, so a new type needs its entry here at the same
// position.
constexpr NodeMessage kControllerMessages[] = {
    {"Unknown controller error", " for "},
    {"Invalid bind target", " for controller "},
    {"Invalid QvNetID", " on controller "},
    {"Invalid Halvex password", " on controller "},
    {"Invalid key assignment", " on controller "},
    {"Invalid display digit property", " for controller "},
    {"Cannot make into presetQRD: Invalid device class", " for controller "},
};

std::string ControllerMessage(const AbstractController* controller, std::int32_t type) {
    std::string middle;
    // Only this type also tells the controller's model, placed before the name: "Invalid device
    // class of", the model, "for controller" and the name. The null test comes first because the
    // model is read from the controller.
    if (type == ControllerError::ErrorType_InvalidDeviceClassForPresetQRD && controller) {
        middle = " of " + EnumTextOrNumber(controller->GetRootNodeType(), ZoCoreRootNodeToText);
    }
    return NodeTypeMessage(kControllerMessages, type, controller, middle);
}

// ---------------------------------------------------------------------------
// AccessoryError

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

}  // namespace

ControllerError::ControllerError(const AbstractController* controller, std::int32_t type,
                                 std::int32_t locationCode)
    : TypedQvError(type, locationCode, ErrorRating_Error), controller_(controller) {
    AppendText(ControllerMessage(controller_, type));
}

ControllerError::ControllerError(std::int32_t type, std::int32_t locationCode, std::int32_t rating)
    : TypedQvError(type, locationCode, rating), controller_(nullptr) {
    // Without a controller only the fixed text is added: type 1 gives "Invalid bind target".
    AppendText(ControllerMessage(nullptr, type));
}

const char* ControllerError::TypeText(std::int32_t type) {
    return TypeNameOf(kControllerTypeNames, type);
}

AccessoryError::AccessoryError(const AbstractAccessory* accessory, std::int32_t type,
                               std::int32_t locationCode)
    : TypedQvError(type, locationCode, ErrorRating_Error), accessory_(accessory) {
    AppendText(NodeTypeMessage(kAccessoryMessages, type, accessory_));
}

const char* AccessoryError::TypeText(std::int32_t type) {
    return TypeNameOf(kAccessoryTypeNames, type);
}

}  // namespace qv
