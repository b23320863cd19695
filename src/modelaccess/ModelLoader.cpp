/*
 * Keeps the one installed ModelLoader, which callers borrow by reference and the installer swaps.
 */
#include "modelaccess/ModelLoader.h"

#include <utility>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"

namespace qv {
namespace {

std::unique_ptr<ModelLoader>& Installed() {
    // Created on first call, so static initialisation elsewhere can already install a loader.
    static std::unique_ptr<ModelLoader> loader;
    return loader;
}

}  // namespace

ModelLoader& GetModelLoader() {
    ModelLoader* loader = Installed().get();
    if (!loader) throw QvCodingError(QV_LOC(SourceFile::ModelLoader));
    return *loader;
}

std::unique_ptr<ModelLoader> InstallModelLoader(std::unique_ptr<ModelLoader> loader) {
    return std::exchange(Installed(), std::move(loader));
}

}  // namespace qv
