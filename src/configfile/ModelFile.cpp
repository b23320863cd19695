#include "configfile/ModelFile.h"

#include <exception>

#include "configfile/ZCFImporter.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/TypedErrors.h"
#include "modelaccess/BuiltNodeList.h"
#include "modelaccess/EnclosureVMListValidation.h"
#include "modelaccess/ModelLoader.h"
#include "modelaccess/ZoCoreBuilder.h"
#include "modelaccess/ZoModel.h"

namespace qv {

std::unique_ptr<ZoModel> LoadModelFromFile(const std::string& path, bool genericBoards,
                                           ExceptionAccumulator& errors) {
    auto model = std::make_unique<ZoModel>();
    BuiltNodeList nodes;
    BuiltVMParticipation vms;
    {
        ZoCoreBuilder builder(nodes, errors, genericBoards);
        builder.RecordVMParticipation(&vms);
        ZCFImporter importer(builder);
        try {
            importer.Import(path);
        } catch (const std::exception& e) {
            // What was built before the failure stays; the text says where
            // the file went wrong.
            errors.Add(HostSystemError(e.what(), 0));
        }
    }
    nodes.MoveInto(*model);
    // A file may hold what no command makes: an enclosure in more VMs than
    // its device can list is said now, not first at the validation.
    WarnEnclosureVMLists(*model, errors, &vms);
    model->SetStateFlag(1);
    model->ClearTemporaryAddresses();
    return model;
}

namespace {

class FileModelLoader final : public ModelLoader {
public:
    std::unique_ptr<ZoModel> Load(const std::string& path, bool genericBoards,
                                  ExceptionAccumulator& errors) override {
        return LoadModelFromFile(path, genericBoards, errors);
    }
};

}  // namespace

std::unique_ptr<ModelLoader> InstallFileModelLoader() {
    return InstallModelLoader(std::make_unique<FileModelLoader>());
}

}  // namespace qv
