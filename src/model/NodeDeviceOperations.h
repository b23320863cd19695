#pragma once
#include <memory>

namespace qv {

// The device side of the model's nodes: what a node does on the device
// network (configure, discover, compare with the live device, topology and
// namespace downloads). The request layers live above the model, so the nodes
// forward their device operations to the implementation that start-up
// installs (the device layer's); tests install recording forms.
//
// Every operation has a default here that does what a node does without a
// device layer, so a model works offline and in the model's own tests. Each
// node family adds the operations it forwards, with its default, next to the
// others of its family.
class NodeDeviceOperations {
public:
    virtual ~NodeDeviceOperations() = default;
};

// The operations in force: the installed ones, else the offline defaults.
NodeDeviceOperations& GetNodeDeviceOperations();
// Installs operations (null goes back to the offline defaults) and hands back
// the previous ones.
std::unique_ptr<NodeDeviceOperations> InstallNodeDeviceOperations(
    std::unique_ptr<NodeDeviceOperations> operations);

}  // namespace qv
