#pragma once
#include <cstdint>
#include <string>

namespace qv {

// What the typed errors read of the nodes they concern, beyond the name that
// every ErrorNode has. An error keeps the node it is given only when the node
// implements the interface of its kind (a dynamic cast from ErrorNode); any
// other node is treated as no node. The model's node classes implement these.
// The operations carry an "Error" prefix so that they never clash with the
// node classes' own accessors of the same facts.

// An enclosure (EnclosureError's node).
class EnclosureErrorSubject {
public:
    virtual ~EnclosureErrorSubject() = default;
    // The enclosure's bind-target QvNet ID.
    virtual std::uint32_t ErrorQvNetID() const = 0;
    // The enclosure's ZoCoreRootNode value.
    virtual std::int32_t ErrorRootNodeType() const = 0;
};

// A bindable device (controller, accessory ...): the detail node of the
// enclosure errors about bound and parent nodes.
class BindableErrorSubject {
public:
    virtual ~BindableErrorSubject() = default;
    // The device's QvNet ID.
    virtual std::uint32_t ErrorQvNetID() const = 0;
};

// A virtual matrix (VMError's node).
class VMErrorSubject {
public:
    virtual ~VMErrorSubject() = default;
    virtual std::int32_t ErrorSourceChannelCount() const = 0;
    virtual std::int32_t ErrorDestinationChannelCount() const = 0;
};

// A controller (ControllerError's node).
class ControllerErrorSubject {
public:
    virtual ~ControllerErrorSubject() = default;
    // The controller's ZoCoreRootNode value.
    virtual std::int32_t ErrorRootNodeType() const = 0;
};

// An accessory (AccessoryError's node); the errors need only its name.
class AccessoryErrorSubject {
public:
    virtual ~AccessoryErrorSubject() = default;
};

// A signal named in a VMError.
class SignalErrorSubject {
public:
    virtual ~SignalErrorSubject() = default;
    // The signal's ConnectorSignalType value.
    virtual std::int32_t ErrorSignalType() const = 0;
};

// A physical matrix named in a VMError.
class MatrixErrorSubject {
public:
    virtual ~MatrixErrorSubject() = default;
    // The name of the enclosure the matrix belongs to.
    virtual std::string ErrorEnclosureName() const = 0;
};

// A virtual channel named in a VMError.
class ChannelErrorSubject {
public:
    virtual ~ChannelErrorSubject() = default;
    virtual std::int32_t ErrorChannelNumber() const = 0;
};

// A connector named in a VMError; the error needs only its name.
class ConnectorErrorSubject {
public:
    virtual ~ConnectorErrorSubject() = default;
};

}  // namespace qv
