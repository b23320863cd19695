#pragma once
#include <memory>
#include <string>

namespace qv {

class ExceptionAccumulator;
class ModelLoader;
class ZoModel;

// A new model read from the configuration file at the path: the parser runs
// the file into a core builder (enclosures without an IO-slot statement get
// the generic boards of their type when genericBoards is true; the document's
// open passes its "EnableGenericBoards" preference, every other caller
// false), and the nodes built go into the model in the order they were
// built.
//
// Every build error and warning goes to errors. When the file cannot be read
// or the parse stops at an error of the file, one HostSystemError with the
// reader's text goes to errors, and the model holds what was built before
// it: the caller decides whether to adopt it. An enclosure the model puts in
// more VMs than its device can list is a warning told whatever the
// preference for warnings (WarnEnclosureVMLists). Either way the model has state
// flag 1, and the temporary addresses a save gave devices without an address
// are none (0) again.
//
// The build's error limit (BuildLimitError) and the other errors that end a
// build leave the function: then no model results.
std::unique_ptr<ZoModel> LoadModelFromFile(const std::string& path, bool genericBoards,
                                           ExceptionAccumulator& errors);

// Installs the model loader of model access (ModelLoader.h) that opens files
// with LoadModelFromFile; start-up calls it. Hands back the previous loader.
std::unique_ptr<ModelLoader> InstallFileModelLoader();

}  // namespace qv
