/*
 * Reads a configuration file into a model and prepares a model that the document adopts. Reading
 * comes first and answers null when no usable model results, with the reasons in the application's
 * accumulator. Adoption then passes the signals to the shared catalogue and sets each VM's
 * connector check from the preferences.
 */
#include "app/ConfigurationOpen.h"

#include <string>
#include <string_view>

#include "app/AppPreferences.h"
#include "app/ZoApp.h"
#include "configfile/ModelFile.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/OperationCancelled.h"
#include "foundation/QvError.h"
#include "foundation/TypedErrors.h"
#include "hwdb/SignalCatalogue.h"
#include "model/ConfigNode.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/ZoModel.h"

namespace qv {

std::unique_ptr<ZoModel> LoadConfigurationModel(ZoApp& app, const std::string& path) {
    ExceptionAccumulator& errors = app.GetErrorAccumulator();
    const bool genericBoards = app.GetBoolPreference(Pref::kEnableGenericBoards);
    try {
        std::unique_ptr<ZoModel> model = LoadModelFromFile(path, genericBoards, errors);
        // Both conditions must hold: an error without a HostSystemError still lets the model
        // through, so that a file with build errors can be opened.
        if (errors.Count(ErrorRating_Error) > 0 && errors.Contains<HostSystemError>()) {
            return nullptr;
        }
        return model;
    } catch (const QvException& e) {
        // The error's text already starts with its rating's prefix, which
        // the new error adds again.
        std::string_view text = e.GetText();
        const std::string_view prefix = RatingPrefix(e.GetRating());
        // With prefix P, the text "P bad line" becomes "bad line"; a text without the prefix, or
        // an empty prefix, leaves it unchanged.
        if (!prefix.empty() && text.substr(0, prefix.size()) == prefix) text.remove_prefix(prefix.size());
        // The view is copied into a string first, since c_str() guarantees the terminating null
        // that a string_view does not.
        errors.Add(QvError(std::string(text).c_str(), ErrorClass_UnknownQvError, 0, 0, 0,
                           ErrorRating_Error));
        return nullptr;
    }
}

void AddSignalsToCatalogue(ZoModel& model) {
    NodeList signals;
    model.GetNodesByType(ConfigNodeType_Signal, signals);
    if (!signals.empty()) SignalCatalogue::Instance().AddSignals(signals);
}

void AdoptOpenedModel(ZoApp& app, ZoModel& model) {
    AddSignalsToCatalogue(model);

    // The preference permits duplicates while the VM's setting forbids them, hence the negation.
    const bool checkDuplicates = !app.GetBoolPreference(Pref::kEnableDuplicateConnectors);
    NodeList vms;
    model.GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
    for (ConfigNode* node : vms) {
        if (auto* vm = dynamic_cast<VirtualMatrix*>(node)) vm->SetCheckDuplicateConnectors(checkDuplicates);
    }
}

}  // namespace qv
