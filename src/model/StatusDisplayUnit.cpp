/*
 * Models an accessory that points at one output of one virtual matrix, and keeps a process-wide
 * count of the units made. SetMonitorDestination guards the pair output_ and vm_; cloning and
 * updating go through it too, so a pair it refuses never reaches the fields. Configure and
 * Discover hand the unit to the device operations object, while Compare and FillMonitorReport only
 * read the fields.
 */
#include "model/StatusDisplayUnit.h"

#include "foundation/SourceFileIds.h"
#include "model/ControllerComparison.h"
#include "model/DefaultNames.h"
#include "model/NodeDeviceOperations.h"
#include "model/ReportRecords.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::StatusDisplayUnit;
constexpr const char* kComparePrefix = "Status Display Unit Comparison: ";
constexpr std::uint8_t kMonitorOutput = 1;

// A function-local static is built on the first call, so a unit constructed during static
// initialisation elsewhere still finds a working counter.
RunningCount& Count() {
    static RunningCount count;
    return count;
}

}  // namespace

StatusDisplayUnit::StatusDisplayUnit(ZoCoreRootNode kind, std::uint32_t qvNetId,
                                     const std::string& name, const std::string& abbreviation)
    : AbstractAccessory(kind, qvNetId, name, abbreviation, kUnknownSerialNumber) {
    // Next() runs whatever the names are, so a unit with its own name uses up a number too, and so
    // does each clone.
    ApplyDefaultNames(name, abbreviation, "SDU ", "Status Display Unit ", Count().Next());
    SetProductType(kind == ZoCoreRootNode_SDU16 ? 1 : 0);
}

std::int32_t StatusDisplayUnit::GetSDUCount() { return Count().Get(); }

void StatusDisplayUnit::ResetSDUCountForTesting() { Count().ResetForTesting(); }

std::unique_ptr<ConfigNode> StatusDisplayUnit::Clone() const {
    auto copy = std::make_unique<StatusDisplayUnit>(ZoCoreRootNode_SDU16, GetQvNetID(), GetName(),
                                                    GetAbbreviation());
    // Names that read "None" stay so.
    copy->SetName(GetName());
    copy->SetAbbreviation(GetAbbreviation());
    // A source that was never pointed anywhere has output 0, which the setter refuses; the copy
    // then keeps its defaults, output 0 and kNoVM, which are the same values.
    copy->SetMonitorDestination(output_, vm_);
    copy->SetProductType(GetProductType());
    return copy;
}

bool StatusDisplayUnit::Configure(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().ConfigureStatusDisplayUnit(*this, errors, progress);
}

bool StatusDisplayUnit::Discover(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().DiscoverStatusDisplayUnit(*this, errors, progress);
}

void StatusDisplayUnit::Update(const RootNode& other, ExceptionAccumulator& errors) {
    AbstractAccessory::Update(other, errors);
    if (const auto* sdu = dynamic_cast<const StatusDisplayUnit*>(&other)) {
        // A source with output 0 is refused here, so this unit keeps the destination it had.
        SetMonitorDestination(sdu->output_, sdu->vm_);
    }
}

void StatusDisplayUnit::FillMonitorReport(BindableReport& report) const {
    report.monitors.push_back(MonitorRecord{kMonitorOutput, static_cast<std::uint16_t>(vm_),
                                            static_cast<std::uint16_t>(output_), 0});
    report.display = static_cast<std::uint16_t>(display_);
}

bool StatusDisplayUnit::SetMonitorDestination(std::int32_t output, std::int32_t vm) {
    // kNoVM itself passes, so an output can be stored with no VM. Both values are checked before
    // either is assigned, which keeps the pair consistent.
    if (vm < 0 || vm > kNoVM || output < 1) return false;
    output_ = output;
    vm_ = vm;
    return true;
}

int StatusDisplayUnit::Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                               CompareFlags& flags) const {
    // No check looks at display_, so two units that differ only there compare as equal.
    ControllerComparison comparison(kComparePrefix, *this, other, errors, kFile);
    const auto* sdu = comparison.Admit<StatusDisplayUnit>(flags);
    if (sdu == nullptr) return 0;
    comparison.Warn(GetQvNetID() == sdu->GetQvNetID(), CompareGrade_Fundamental,
                    " - QvNetIDs Differ");
    comparison.Warn(GetSerialNumber() == sdu->GetSerialNumber(), CompareGrade_Functional,
                    " - SerialNumbers Differ");
    comparison.Warn(vm_ == sdu->vm_, CompareGrade_Functional, " - Target VMs Differ");
    comparison.Warn(output_ == sdu->output_, CompareGrade_Functional,
                    " - Specified Destinations Differ");
    comparison.Fail(GetRootNodeType() == sdu->GetRootNodeType(), CompareGrade_Virtual,
                    " - Incompatible Note Types", " and ");
    return comparison.Finish(flags);
}

}  // namespace qv
