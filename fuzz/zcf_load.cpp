// Opening a configuration file over any bytes: the parser into the core
// builder with the boards of the shipped hardware database, then the nodes
// into a model. It must end with no sanitizer report, either with a model or
// with an error of the build (the error limit, or a node that refused a
// statement for good); nothing else may leave it, the enclosures' VM lists
// counted from the build's records must be the model's, and once the model
// and the signals it made are gone, no node may be left.
//
// The whole input is the file. Lists are held to a smaller limit than a real
// load allows, so that one input costs milliseconds; the code that enforces
// the limit is the same.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/ExceptionAccumulator.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/HardwareDatabase.h"
#include "model/NodeRegistry.h"
#include "modelaccess/HardwareEnclosureServices.h"
#include "test_support/ZCFModelLoad.h"

namespace {

constexpr std::size_t kFuzzMaxListLength = 512;

// The database is read once; its board prototypes are the nodes every input
// must leave as it found them.
std::size_t BaselineNodes() {
    static const std::size_t nodes = [] {
        const std::string path = std::string(QV_SOURCE_DATA_DIR) + "/QvTessaly.ini";
        qv::DatabasePath::Set(path);
        qv::InstallHardwareEnclosureServices();
        qv::ExceptionAccumulator errors;
        qv::HardwareDatabase::Instance().LoadBoards(errors, path);
        if (!errors.IsEmpty()) {
            std::fprintf(stderr, "zcf load: the hardware database did not load\n");
            std::abort();
        }
        return qv::NodeRegistry::Instance().Size();
    }();
    return nodes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t nodes = BaselineNodes();
    // A copy of its own, so that reading one byte past it is caught.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const qv::test_support::LoadOutcome outcome =
        qv::test_support::LoadText(text, kFuzzMaxListLength);
    if (!outcome.modelMade && outcome.buildError.empty()) {
        std::fprintf(stderr, "zcf load: no model and no error\n");
        std::abort();
    }
    if (!outcome.vmListsAgree) {
        std::fprintf(stderr, "zcf load: the VM lists from the build differ from the model's\n");
        std::abort();
    }
    if (qv::NodeRegistry::Instance().Size() != nodes) {
        std::fprintf(stderr, "zcf load: %zu nodes left behind\n",
                     qv::NodeRegistry::Instance().Size() - nodes);
        std::abort();
    }
    return 0;
}
