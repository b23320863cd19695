/*
 * Builds and compares the controllers that differ only in a few table values. The constructor
 * looks its kind up in kKinds for default names and product type, and GetTypeName looks it up
 * again each time, so the type name follows later changes of product type. Every construction,
 * clones included, draws from one shared count. Configuring the device is handed to the node
 * device operations.
 */
#include "model/SimpleController.h"

#include <algorithm>
#include <array>

#include "foundation/SourceFileIds.h"
#include "model/ControllerComparison.h"
#include "model/DefaultNames.h"
#include "model/NodeDeviceOperations.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::SimpleController;
constexpr const char* kComparePrefix = "Simple Controller Comparison: ";
constexpr const char* kGenericTypeName = "Generic simple controller";
constexpr const char* kLM20ATypeName = "LM-20A Controller";

struct KindData {
    ZoCoreRootNode kind;
    std::int32_t productType;
    const char* typeName;
    const char* namePrefix;
    const char* abbreviationPrefix;
};

// One row per known kind. A kind without a row is still a usable controller, but keeps the base
// defaults and the generic type name.
constexpr std::array kKinds{
    KindData{ZoCoreRootNode_FrontPanel, 1, "Torvane Front Panel", "Torvane Front Panel - ",
             "Torvane Front Panel Controller - "},
    KindData{ZoCoreRootNode_LM10Controller, 2, "LM-10 Controller", "LM-10 - ",
             "LM-10 Controller - "},
    KindData{ZoCoreRootNode_64Key_MarlowController, 13, "Torvane RTV Controller",
             "Torvane RTV Controller - ", "Torvane RTV Controller -"},
    KindData{ZoCoreRootNode_LM20Controller, 3, "LM-20 Controller", "LM-20 - ",
             "LM-20 Controller - "},
};

// Null for a kind without a row, which callers must check. The pointer leads into the constant
// table and stays valid for the whole run.
const KindData* FindKind(ZoCoreRootNode kind) {
    const auto it = std::find_if(kKinds.begin(), kKinds.end(),
                                 [kind](const KindData& data) { return data.kind == kind; });
    return it == kKinds.end() ? nullptr : &*it;
}

bool HasPasswordOfKind(ZoCoreRootNode kind) {
    return kind == ZoCoreRootNode_64Key_MarlowController;
}

// A function-local static is made on first use, so a controller built during static initialization
// still finds it ready. All kinds share the one count.
RunningCount& Count() {
    static RunningCount count;
    return count;
}

}  // namespace

SimpleController::SimpleController(ZoCoreRootNode kind, std::uint32_t qvNetId,
                                   const std::string& name, const std::string& abbreviation)
    : AbstractController(qvNetId, name, abbreviation, HasPasswordOfKind(kind), kUnknownSerialNumber,
                         kind) {
    // Taken before the kind is looked up, so a kind without a row uses up a number as well.
    const std::int32_t count = Count().Next();
    const KindData* data = FindKind(kind);
    if (data == nullptr) return;  // the controller defaults and product type 0
    // The arguments, not the controller defaults the base gave.
    ApplyDefaultNames(name, abbreviation, data->namePrefix, data->abbreviationPrefix, count);
    // HasPassword answers what the base was given from HasPasswordOfKind, so both places follow
    // the same rule.
    if (HasPassword()) TakeDefaultPassword();
    SetProductType(data->productType);
}

std::int32_t SimpleController::GetSimpleControllerCount() { return Count().Get(); }

void SimpleController::ResetSimpleControllerCountForTesting() { Count().ResetForTesting(); }

std::string SimpleController::GetTypeName() const {
    const KindData* data = FindKind(GetRootNodeType());
    if (data == nullptr) return kGenericTypeName;
    // LM-20 and LM-20A share one root node type and one row. The row's product type 3 gives "LM-20
    // Controller"; once it is set to 4, this branch answers instead.
    if (data->kind == ZoCoreRootNode_LM20Controller && GetProductType() == kLM20AProductType) {
        return kLM20ATypeName;
    }
    return data->typeName;
}

std::unique_ptr<ConfigNode> SimpleController::Clone() const {
    auto copy = std::make_unique<SimpleController>(GetRootNodeType(), GetQvNetID(), GetName(),
                                                   GetAbbreviation());
    // A name that reads "None" stays so rather than taking a default.
    copy->SetName(GetName());
    copy->SetAbbreviation(GetAbbreviation());
    // The constructor has just set the product type of the row. Without this line the clone of an
    // LM-20A (4) would turn into an LM-20 (3).
    copy->SetProductType(GetProductType());
    return copy;
}

bool SimpleController::Configure(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().ConfigureSimpleController(*this, errors, progress);
}

bool SimpleController::ConfigurePassword(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().ConfigureControllerPassword(*this, errors, progress);
}

int SimpleController::Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                              CompareFlags& flags) const {
    ControllerComparison comparison(kComparePrefix, *this, other, errors, kFile);
    const auto* controller = comparison.Admit<SimpleController>(flags);
    if (controller == nullptr) return 0;
    comparison.Warn(GetQvNetID() == controller->GetQvNetID(), CompareGrade_Fundamental,
                    " - QvNetIDs Differ");
    comparison.Warn(GetSerialNumber() == controller->GetSerialNumber(), CompareGrade_Functional,
                    " - SerialNumbers Differ");
    comparison.Warn(HasPassword() == controller->HasPassword(), CompareGrade_Functional,
                    " - Passwords Not Supported on Both Controllers");
    // This class serves several kinds, so two simple controllers can still be of different kinds,
    // such as an LM-10 and a front panel. An LM-20 and an LM-20A pass this check, having the same
    // root node type.
    comparison.Fail(GetRootNodeType() == controller->GetRootNodeType(), CompareGrade_Virtual,
                    " - Incompatible Note Types", " and ");
    return comparison.Finish(flags);
}

}  // namespace qv
