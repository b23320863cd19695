/*
 * Keeps one VM number and one monitor parameter that serve both modes of a single-bus controller,
 * so the preset flag decides whether they describe a monitor destination or a VM binding. The
 * setters change this state in memory only; Configure sends it to the device and Discover
 * overwrites it with what the device answers. Reports, comparisons and clones read the same
 * fields. The product type is stored apart from mode and display, so the code that changes either
 * has to bring it up to date.
 */
#include "model/QRD_Controller.h"

#include "foundation/SourceFileIds.h"
#include "model/ControllerComparison.h"
#include "model/DefaultNames.h"
#include "model/DeviceErrors.h"
#include "model/Reporter.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::QRD_Controller;
constexpr const char* kComparePrefix = "QRD Controller Comparison: ";
constexpr const char* kOtherKindPrefix = "Simple Controller Comparison: ";
constexpr std::uint16_t kNoBindingParameter = 255;
constexpr std::uint8_t kMonitorEnabled = 1;

// Product types.
constexpr std::int32_t kQRD3Display2 = 1;
constexpr std::int32_t kQRD12Display2 = 2;
constexpr std::int32_t kQRD3Display3 = 3;
constexpr std::int32_t kQRD12Display3 = 4;
// The preset types depend on the display alone and not on the model, unlike the four above.
constexpr std::int32_t kPresetDisplay2 = 5;
constexpr std::int32_t kPresetDisplay3 = 6;
constexpr std::int32_t kGeneric = 0;

struct ModelNames {
    std::int32_t productType;
    const char* namePrefix;
    const char* abbreviationPrefix;
    const char* typeName;
    const char* presetTypeName;
};

// The reference stays valid after the return because the tables are static. Each productType here
// is the one for display 2, which matches the display a new controller starts with.
const ModelNames& NamesOf(ZoCoreRootNode model) {
    static constexpr ModelNames kQRD3{kQRD3Display2, "3 key QRD - ",
                                      "3 key Single Bus Controller - ", "3 Key QRD Controller",
                                      "3 Key Preset QRD Controller"};
    static constexpr ModelNames kQRD12{kQRD12Display2, "12 key QRD - ",
                                       "12 key Single Bus Controller - ", "12 Key QRD Controller",
                                       "12 Key Preset QRD Controller"};
    static constexpr ModelNames kOther{kGeneric, "QRD - ", "Single Bus Controller - ",
                                       "Generic QRD Controller", "Generic Preset QRD Controller"};
    switch (model) {
        case ZoCoreRootNode_QRD3:
            return kQRD3;
        case ZoCoreRootNode_QRD12:
            return kQRD12;
        default:
            return kOther;
    }
}

// The function-local static is created on first use, so a controller built during static
// initialization still finds a working counter.
RunningCount& Count() {
    static RunningCount count;
    return count;
}

}  // namespace

QRD_Controller::QRD_Controller(ZoCoreRootNode model, std::uint32_t qvNetId, const std::string& name,
                               const std::string& abbreviation)
    : AbstractController(qvNetId, name, abbreviation, false, kUnknownSerialNumber, model) {
    // The number is taken on every construction, even when both names are given and no default
    // text needs it.
    const std::int32_t count = Count().Next();
    const ModelNames& names = NamesOf(model);
    SetProductType(names.productType);
    // The arguments, not the controller defaults the base gave.
    ApplyDefaultNames(name, abbreviation, names.namePrefix, names.abbreviationPrefix, count);
}

std::int32_t QRD_Controller::GetQRDCount() { return Count().Get(); }

void QRD_Controller::ResetQRDCountForTesting() { Count().ResetForTesting(); }

std::string QRD_Controller::GetTypeName() const {
    const ModelNames& names = NamesOf(GetRootNodeType());
    return presetMode_ ? names.presetTypeName : names.typeName;
}

// All checks come before the first assignment, so a refusal leaves the old target whole. The upper
// VM limit is inclusive: 0xFFFF, meaning no VM, is accepted and is stored along with the
// destination.
bool QRD_Controller::SetMonitorDestination(std::int32_t destination, std::int32_t vm) {
    if (presetMode_ || vm < 0 || vm > kNoTargetVM || destination < 1) return false;
    destination_ = destination;
    vm_ = vm;
    return true;
}

// The stored destination survives preset mode and is only hidden: destination 4 reads as -1 while
// the mode is on and as 4 again once it is off.
std::int32_t QRD_Controller::GetTargetDestination() const {
    return presetMode_ ? -1 : destination_;
}

void QRD_Controller::SetPresetMode(bool on, std::int32_t vm) {
    // The model is checked before the flag is looked at, so a 3-key controller raises the error
    // even when asked to switch the mode off.
    if (GetRootNodeType() == ZoCoreRootNode_QRD3) {
        throw ControllerError(this, ControllerError::ErrorType_InvalidDeviceClassForPresetQRD,
                              QV_LOC(kFile));
    }
    presetMode_ = on;
    vm_ = vm;
    // A generic model also gets a preset type here. Its display stays at 2, since SetDisplay
    // ignores it, so it ends up with type 5.
    if (on) SetProductType(display_ == 3 ? kPresetDisplay3 : kPresetDisplay2);
}

void QRD_Controller::SetDisplay(std::int32_t display) {
    const ZoCoreRootNode model = GetRootNodeType();
    // This return comes before the display is checked, so a generic model ignores even an invalid
    // display without an error.
    if (model != ZoCoreRootNode_QRD3 && model != ZoCoreRootNode_QRD12) return;
    std::int32_t productType = kGeneric;
    if (display == 2) {
        // The 3-key model is tested first because it has no preset mode. For a 12-key controller
        // with display 3, the branch below gives 6 in preset mode and 4 otherwise.
        productType = model == ZoCoreRootNode_QRD3 ? kQRD3Display2
                      : presetMode_                ? kPresetDisplay2
                                                   : kQRD12Display2;
    } else if (display == 3) {
        productType = model == ZoCoreRootNode_QRD3 ? kQRD3Display3
                      : presetMode_                ? kPresetDisplay3
                                                   : kQRD12Display3;
    } else {
        throw ControllerError(this, ControllerError::ErrorType_InvalidDisplayDigitProperty,
                              QV_LOC(kFile));
    }
    // Reached only with a valid display, so product type and display change together or not at
    // all.
    SetProductType(productType);
    display_ = display;
}

std::unique_ptr<ConfigNode> QRD_Controller::Clone() const {
    // This uses the public constructor, so a clone advances the QRD count like any new controller.
    auto copy = std::make_unique<QRD_Controller>(GetRootNodeType(), GetQvNetID(), GetName(),
                                                 GetAbbreviation());
    // The display goes with the product type, which encodes it.
    copy->display_ = display_;
    // Copied rather than derived through SetDisplay, because the type can differ from what mode
    // and display give: a 12-key controller switched into preset mode and back keeps 5, where
    // SetDisplay(2) would set 2.
    copy->SetProductType(GetProductType());
    if (presetMode_) {
        // SetPresetMode picks the product type from the copy's display, so the display must
        // already be set at this point.
        copy->SetPresetMode(true, vm_);
    } else {
        copy->SetMonitorDestination(destination_, vm_);
    }
    return copy;
}

// Reads the stored destination directly, so the -1 that GetTargetDestination gives in preset mode
// never reaches the 16-bit cast.
void QRD_Controller::FillMonitorReport(BindableReport& report) const {
    report.monitors.push_back(MonitorRecord{kMonitorEnabled, static_cast<std::uint16_t>(vm_),
                                            static_cast<std::uint16_t>(destination_), 0});
}

void QRD_Controller::Accept(Reporter& reporter) {
    ControllerReport report;
    FillControllerReport(report);
    report.display = static_cast<std::uint16_t>(display_);
    if (presetMode_) {
        report.vmBindingVM = static_cast<std::uint16_t>(vm_);
        report.vmBindingIndex = static_cast<std::uint16_t>(monitorParameter_);
        // In preset mode the VM travels in the binding fields, so this monitor entry is enabled
        // but carries zeros for VM and destination.
        report.monitors.push_back(MonitorRecord{kMonitorEnabled, 0, 0, 0});
    } else {
        report.vmBindingVM = kNoVM;
        report.vmBindingIndex = kNoBindingParameter;
    }
    reporter.ReportController(report);
}

bool QRD_Controller::Configure(ExceptionAccumulator& errors, QvProgress& progress) {
    const bool named = ConfigureName(errors, progress);
    // Both results are held in locals before they are combined; calling the second step inside the
    // && would skip it after a failed name. The mask affects preset mode only: a parameter of 300
    // is sent as 44 there and as 300 in monitor mode.
    const bool bound =
        presetMode_
            ? ConfigureVMBinding(errors, progress, vm_, monitorParameter_ & 0xFF)
            : ConfigureMonitorDestination(errors, progress, vm_, destination_, monitorParameter_);
    return named && bound;
}

bool QRD_Controller::Discover(ExceptionAccumulator& errors, QvProgress& progress) {
    if (presetMode_) {
        // The answer goes into a local first, so a failed read leaves the members as they were.
        // The destination is not part of a VM binding and keeps its value.
        VMBinding read;
        if (!DiscoverVMBinding(errors, progress, read)) return false;
        vm_ = read.vm;
        monitorParameter_ = read.bindingIndex;
        return true;
    }
    MonitorDestination read;
    if (!DiscoverMonitorDestination(errors, progress, read)) return false;
    vm_ = read.vm;
    destination_ = read.output;
    monitorParameter_ = read.bindingIndex;
    return true;
}

int QRD_Controller::Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                            CompareFlags& flags) const {
    ControllerComparison comparison(kComparePrefix, *this, other, errors, kFile);
    if (other.GetNodeType() != GetNodeType()) return comparison.Refuse(flags, kComparePrefix);
    comparison.Begin(flags);
    const auto* qrd = dynamic_cast<const QRD_Controller*>(&other);
    // An equal node type does not prove the class, so the cast decides; the checks below need the
    // QRD getters.
    if (!qrd) return comparison.Refuse(flags, kOtherKindPrefix);
    comparison.Warn(GetQvNetID() == qrd->GetQvNetID(), CompareGrade_Fundamental,
                    " - QvNetIDs Differ");
    comparison.Warn(GetSerialNumber() == qrd->GetSerialNumber(), CompareGrade_Functional,
                    " - SerialNumbers Differ");
    comparison.Warn(GetTargetVM() == qrd->GetTargetVM(), CompareGrade_Functional,
                    " - Target VMs Differ");
    // Two controllers in preset mode match here because both give -1, while one in each mode
    // always differs, even with the same VM.
    comparison.Warn(GetTargetDestination() == qrd->GetTargetDestination(), CompareGrade_Functional,
                    " - Specified Destinations Differ");
    comparison.Warn(HasPassword() == qrd->HasPassword(), CompareGrade_Functional,
                    " - Passwords Not Supported on Both Controllers");
    // The model is the one property checked with Fail instead of Warn. Display, mode and product
    // type have no check of their own.
    comparison.Fail(GetRootNodeType() == qrd->GetRootNodeType(), CompareGrade_Virtual,
                    " - Incompatible Note Types", " and ");
    return comparison.Finish(flags);
}

}  // namespace qv
