/*
 * Models a status panel, an accessory with a fixed kind and product type whose own state is just a
 * process-wide count. The constructor draws the next number for default names, and Compare passes
 * each check to a ControllerComparison, which gathers the score and the messages.
 */
#include "model/StatusPanel.h"

#include "foundation/SourceFileIds.h"
#include "model/ControllerComparison.h"
#include "model/DefaultNames.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::StatusPanel;
constexpr const char* kComparePrefix = "Status Panel Comparison: ";

RunningCount& Count() {
    static RunningCount count;
    return count;
}

}  // namespace

StatusPanel::StatusPanel(std::uint32_t qvNetId, const std::string& name,
                         const std::string& abbreviation, const std::string& serialNumber)
    : AbstractAccessory(ZoCoreRootNode_StatusPanel, qvNetId, name, abbreviation, serialNumber) {
    // The number is drawn even when both names are given, so default names can skip values: after
    // one named panel, the next "None" becomes "Status 2".
    ApplyDefaultNames(name, abbreviation, "Status ", "Status Panel ", Count().Next());
    SetProductType(kProductType);
}

std::int32_t StatusPanel::GetStatusPanelCount() { return Count().Get(); }

void StatusPanel::ResetStatusPanelCountForTesting() { Count().ResetForTesting(); }

std::unique_ptr<ConfigNode> StatusPanel::Clone() const {
    // The copy has QvNet ID 0 and no real serial number, so comparing it with a source that has
    // both loses 5 points twice: 15 of 25.
    return CloneOf(*this, "New cloned status panel");
}

int StatusPanel::Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                         CompareFlags& flags) const {
    ControllerComparison comparison(kComparePrefix, *this, other, errors, kFile);
    const auto* panel = comparison.Admit<StatusPanel>(flags);
    if (panel == nullptr) return 0;
    comparison.Warn(GetQvNetID() == panel->GetQvNetID(), CompareGrade_Fundamental,
                    " - QvNetIDs Differ");
    comparison.Warn(GetSerialNumber() == panel->GetSerialNumber(), CompareGrade_Functional,
                    " - SerialNumbers Differ");
    comparison.Fail(GetRootNodeType() == panel->GetRootNodeType(), CompareGrade_Virtual,
                    " - Incompatible Note Types", " and ");
    return comparison.Finish(flags);
}

}  // namespace qv
