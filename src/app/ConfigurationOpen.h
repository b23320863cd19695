#pragma once
#include <memory>
#include <string>

namespace qv {

class ZoApp;
class ZoModel;

// Reads the configuration file at the path into a new model, as the
// document's open does: generic boards as the preference
// "EnableGenericBoards" says, every build error in the application's
// accumulator. No model results when the file was not readable (an error of
// rating 2 together with a HostSystemError) or when the build ended early
// (its error is then in the accumulator as an error of rating 2). Otherwise
// the model results, with its build errors left in the accumulator.
std::unique_ptr<ZoModel> LoadConfigurationModel(ZoApp& app, const std::string& path);

// The model's signal nodes go into the signal catalogue.
void AddSignalsToCatalogue(ZoModel& model);

// What the document's open does with a model it adopts: its signals are
// handed to the signal catalogue, and every VM checks duplicate connectors
// unless "EnableDuplicateConnectors" is on.
void AdoptOpenedModel(ZoApp& app, ZoModel& model);

}  // namespace qv
