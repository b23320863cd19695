/*
 * Holds the process-wide device operations in one replaceable slot, with an offline fallback while
 * it is empty.
 */
#include "model/NodeDeviceOperations.h"

#include <utility>

namespace qv {
namespace {

std::unique_ptr<NodeDeviceOperations>& Installed() {
    // Built on the first call, so start-up order does not matter.
    static std::unique_ptr<NodeDeviceOperations> operations;
    return operations;
}

}  // namespace

NodeDeviceOperations& GetNodeDeviceOperations() {
    static NodeDeviceOperations offline;
    NodeDeviceOperations* operations = Installed().get();
    return operations ? *operations : offline;
}

std::unique_ptr<NodeDeviceOperations> InstallNodeDeviceOperations(
    std::unique_ptr<NodeDeviceOperations> operations) {
    // References handed out earlier stay valid only while the caller keeps the returned pointer.
    return std::exchange(Installed(), std::move(operations));
}

}  // namespace qv
