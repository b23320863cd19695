#pragma once
#include <memory>
#include <string>

namespace qv {

class ExceptionAccumulator;
class ZoModel;

// Opens a configuration file into a new model for the operations of model
// access that need a second model from a file (forging addresses from a
// reference file). The reader of configuration files lives above model
// access, so start-up installs the implementation (the configuration-file
// layer's InstallFileModelLoader); tests install their own.
class ModelLoader {
public:
    virtual ~ModelLoader() = default;

    // A new model read from the file: every read and build error goes to
    // errors, and the model holds what was built (empty when nothing was).
    // Errors that end a build leave the function.
    virtual std::unique_ptr<ZoModel> Load(const std::string& path, bool genericBoards,
                                          ExceptionAccumulator& errors) = 0;
};

// The loader in force. Raises QvCodingError when none is installed.
ModelLoader& GetModelLoader();
// Installs a loader (null uninstalls) and hands back the previous one.
std::unique_ptr<ModelLoader> InstallModelLoader(std::unique_ptr<ModelLoader> loader);

}  // namespace qv
