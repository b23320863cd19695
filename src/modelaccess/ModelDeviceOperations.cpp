/*
 * Holds the installed device operations in one owning slot that the getter, the check and the
 * installer share.
 */
#include "modelaccess/ModelDeviceOperations.h"

#include <utility>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"

namespace qv {
namespace {

std::unique_ptr<ModelDeviceOperations>& Installed() {
    static std::unique_ptr<ModelDeviceOperations> operations;
    return operations;
}

}  // namespace

ModelDeviceOperations& GetModelDeviceOperations() {
    ModelDeviceOperations* operations = Installed().get();
    if (!operations) throw QvCodingError(QV_LOC(SourceFile::ModelDeviceOperations));
    return *operations;
}

bool HasModelDeviceOperations() { return Installed() != nullptr; }

std::unique_ptr<ModelDeviceOperations> InstallModelDeviceOperations(
    std::unique_ptr<ModelDeviceOperations> operations) {
    // The old operations now belong to the caller; references handed out earlier are valid only
    // while it keeps them.
    return std::exchange(Installed(), std::move(operations));
}

}  // namespace qv
