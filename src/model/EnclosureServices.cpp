/*
 * Holds the program's single EnclosureServices in a function-local static that starts empty, so
 * reads raise until an install fills it.
 */
#include "model/EnclosureServices.h"

#include <utility>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"

namespace qv {
namespace {

std::unique_ptr<EnclosureServices>& Installed() {
    static std::unique_ptr<EnclosureServices> services;
    return services;
}

}  // namespace

EnclosureServices& GetEnclosureServices() {
    EnclosureServices* services = Installed().get();
    if (!services) throw QvCodingError(QV_LOC(SourceFile::EnclosureServices));
    return *services;
}

std::unique_ptr<EnclosureServices> InstallEnclosureServices(
    std::unique_ptr<EnclosureServices> services) {
    // The old services live only as long as the caller keeps the result, and references fetched
    // earlier end with them.
    return std::exchange(Installed(), std::move(services));
}

}  // namespace qv
