/*
 * Connects the configure commands to the device layer's decorator and builds the stamp that goes
 * with a run. The installed factory takes a document, fills a stamp from its application and path
 * name, and wraps the decorator in an adapter. The adapter forwards the configure calls and then
 * has device names put into the findings a call added. The factory has to be installed before a
 * configure command asks for a configurator. The adapter refers to the document's model without
 * owning it, so the document must outlive it.
 */
#include "app/ConfigureRuns.h"

#include <string>

#include "app/ConfigureCommands.h"
#include "app/Workers.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "devices/configure/ZoModelConfigDecorator.h"
#include "devices/requests/QvNetConfigurator.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/TextHelpers.h"
#include "modelaccess/DeviceFindings.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

inline constexpr const char* kConfiguredOn = "Undefined";

// The findings of a run name each device as the model does, beside its
// address.
class DecoratorConfigurator : public IModelConfigurator {
public:
    DecoratorConfigurator(ZoModel& model, const ConfigurationStamp& stamp)
        : model_(model), decorator_(model, stamp) {}
    void SetFragmentationOptions(bool configure, bool enabled) override {
        decorator_.SetFragmentationOptions(configure, enabled);
    }
    void Configure(ExceptionAccumulator& errors, QvProgress& progress,
                   ConfigureKind kind) override {
        // The cast carries the number over unchanged, so ConfigureKind and ConfigKind must give
        // the same number to the same kind of run.
        NamingDevices(
            errors, [&] { decorator_.Configure(errors, progress, static_cast<ConfigKind>(kind)); });
    }
    void ConfigureItem(ExceptionAccumulator& errors, QvProgress& progress, ConfigNode* node,
                       ConfigureKind kind) override {
        // A null node ends the call with nothing sent and no finding added, so the caller sees no
        // sign of it.
        if (!node) return;
        NamingDevices(errors, [&] {
            decorator_.ConfigureItem(errors, progress, *node, static_cast<ConfigKind>(kind));
        });
    }

private:
    // Runs the step, then names the devices of the findings it added, also
    // when it ends by an exception.
    template <typename Step>
    void NamingDevices(ExceptionAccumulator& errors, const Step& step) {
        // Marks where this step's findings begin. With 3 findings already present and 2 added,
        // before is 3 and naming starts at index 3, which leaves the earlier ones alone.
        const std::size_t before = errors.Errors().size();
        try {
            step();
        } catch (...) {
            NameDevicesInFindings(model_, errors, before);
            throw;
        }
        NameDevicesInFindings(model_, errors, before);
    }

    ZoModel& model_;
    ZoModelConfigDecorator decorator_;
};

}  // namespace

ConfigurationStamp MakeConfigurationStamp(const std::string& databaseVersion,
                                          const std::string& pathName) {
    ConfigurationStamp stamp;
    stamp.configuredWith =
        std::string(ZoApp::kAppName) + " v" + std::to_string(ZoApp::kVersionMajor) + "." +
        std::to_string(ZoApp::kVersionMinor) + "." + std::to_string(ZoApp::kVersionPatch);
    stamp.databaseVersion = databaseVersion;
    stamp.configuredOn = kConfiguredOn;
    // Only the file's own name goes into the devices, never its folders.
    const std::size_t slash = pathName.find_last_of("/\\");
    // A path such as sets/hall.cfg gives hall.cfg. A path that ends in a slash gives an empty
    // name, since substr accepts a start equal to the length.
    const std::string name = slash == std::string::npos ? pathName : pathName.substr(slash + 1);
    stamp.fileName = std::string(CutToBytes(name, kStampFileNameLength));
    return stamp;
}

void FillConfigurationStamp(ZoDocument& document, ConfigurationStamp& stamp) {
    stamp =
        MakeConfigurationStamp(document.App().GetHardwareDatabaseVersion(), document.GetPathName());
}

std::unique_ptr<IModelConfigurator> MakeDecoratorConfigurator(ZoDocument& document) {
    ConfigurationStamp stamp;
    FillConfigurationStamp(document, stamp);
    return std::make_unique<DecoratorConfigurator>(document.GetModel(), stamp);
}

void InstallConfigureDecorator() {
    ConfigureServices::Instance().SetConfiguratorFactory(MakeDecoratorConfigurator);
}

}  // namespace qv
