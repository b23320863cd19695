/*
 * Numbers controllers, gives them default names, and handles their password digits, reports and
 * comparison. Two things are shared by the whole process: the running count, which the constructor
 * advances, and the default password, which sits behind a mutex and reaches a controller through
 * TakeDefaultPassword. Both password setters run the same digit test before they store, so a
 * refused password leaves the earlier one in force.
 */
#include "model/AbstractController.h"

#include <algorithm>
#include <mutex>

#include "foundation/SourceFileIds.h"
#include "model/ControllerComparison.h"
#include "model/DefaultNames.h"
#include "model/Reporter.h"
#include "model/TypedText.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::AbstractController;
constexpr const char* kNamePrefix = "FPC-";
constexpr const char* kAbbreviationPrefix = "Front Panel Controller -";
constexpr const char* kComparePrefix = "Controller Comparison: ";

// A function-local static is made on the first call, so the count is ready even for a controller
// constructed during static initialization.
RunningCount& Count() {
    static RunningCount count;
    return count;
}

// Tests the digits while they are still 32 bits wide. After narrowing to a byte, 256 would read as
// 0 and pass.
bool ValidDigits(const std::array<std::int32_t, AbstractController::kPasswordLength>& digits) {
    return std::all_of(digits.begin(), digits.end(), [](std::int32_t digit) {
        return digit >= 0 && digit <= AbstractController::kHighestPasswordDigit;
    });
}

// The default controller password in force, behind its lock: start-up sets it
// from the preferences while a worker may be creating controllers.
struct DefaultPassword {
    std::mutex lock;
    AbstractController::PasswordDigits digits = AbstractController::kFactoryDefaultPassword;
};

DefaultPassword& TheDefaultPassword() {
    static DefaultPassword setting;
    return setting;
}

}  // namespace

AbstractController::AbstractController(std::uint32_t qvNetId, const std::string& name,
                                       const std::string& abbreviation, bool hasPassword,
                                       const std::string& serialNumber, ZoCoreRootNode model)
    : BindableNode(qvNetId, name, abbreviation, serialNumber, model), hasPassword_(hasPassword) {
    // The number is taken even when the caller gives both names, so default names can skip
    // numbers: after two named controllers, a third given as "None" becomes "FPC-3".
    const std::int32_t count = Count().Next();
    ApplyDefaultNames(name, abbreviation, kNamePrefix, kAbbreviationPrefix, count);
}

std::int32_t AbstractController::GetControllerCount() { return Count().Get(); }

void AbstractController::ResetControllerCountForTesting() { Count().ResetForTesting(); }

AbstractController::PasswordDigits AbstractController::GetDefaultPassword() {
    DefaultPassword& setting = TheDefaultPassword();
    const std::lock_guard<std::mutex> guard(setting.lock);
    // Returns a copy made while the lock is held; a reference would be read after the lock is
    // released.
    return setting.digits;
}

bool AbstractController::SetDefaultPassword(
    const std::array<std::int32_t, kPasswordLength>& digits) {
    // The check needs no lock, as it looks only at the caller's digits.
    if (!ValidDigits(digits)) return false;
    DefaultPassword& setting = TheDefaultPassword();
    const std::lock_guard<std::mutex> guard(setting.lock);
    std::transform(digits.begin(), digits.end(), setting.digits.begin(),
                   [](std::int32_t digit) { return static_cast<std::uint8_t>(digit); });
    return true;
}

void AbstractController::ResetDefaultPasswordForTesting() {
    DefaultPassword& setting = TheDefaultPassword();
    const std::lock_guard<std::mutex> guard(setting.lock);
    setting.digits = kFactoryDefaultPassword;
}

// Copies the setting as it stands now; a later SetDefaultPassword does not reach this controller.
void AbstractController::TakeDefaultPassword() { password_ = GetDefaultPassword(); }

bool AbstractController::PasswordDigitsValid() const {
    // The stored digits are unsigned, so the upper bound alone is enough.
    return std::all_of(password_.begin(), password_.end(),
                       [](std::uint8_t digit) { return digit <= kHighestPasswordDigit; });
}

bool AbstractController::Configure(ExceptionAccumulator& errors, QvProgress& progress) {
    // The password is not sent from here; ConfigurePassword is a separate step that the caller
    // must run.
    return ConfigureName(errors, progress);
}

bool AbstractController::ConfigurePassword(ExceptionAccumulator& /*errors*/,
                                           QvProgress& /*progress*/) {
    // Answers success, so a caller can run this step on a controller that has no password to
    // download.
    return true;
}

bool AbstractController::SetPassword(const std::array<std::int32_t, kPasswordLength>& digits) {
    if (!ValidDigits(digits)) return false;
    std::transform(digits.begin(), digits.end(), password_.begin(),
                   [](std::int32_t digit) { return static_cast<std::uint8_t>(digit); });
    return true;
}

bool AbstractController::GetPassword(std::span<std::uint8_t> buffer) const {
    // The size must match exactly: a buffer of 8 is refused just like one of 4, and is left
    // untouched.
    if (buffer.size() != kPasswordLength) return false;
    std::copy(password_.begin(), password_.end(), buffer.begin());
    return true;
}

void AbstractController::SetProperties(const BindableReport& report) {
    // The name passes through EditedName together with the current name, while the abbreviation
    // and serial number are stored as the report gives them.
    SetName(EditedName(report.name, GetName()));
    SetAbbreviation(report.abbreviation);
    SetSerialNumber(report.serialNumber);
}

void AbstractController::FillControllerReport(ControllerReport& report) const {
    FillReport(report);
    if (CanSetMonitorDestination()) FillMonitorReport(report);
    AddBindingsToReport(report);
    report.hasPassword = hasPassword_;
    // Without password support the digits are left out, so a reader of the report must look at
    // hasPassword first.
    if (hasPassword_) report.password = password_;
}

void AbstractController::Accept(Reporter& reporter) {
    // The report lives only for this call, so a reporter must copy what it wants to keep.
    ControllerReport report;
    FillControllerReport(report);
    reporter.ReportController(report);
}

int AbstractController::Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                                CompareFlags& flags) const {
    ControllerComparison comparison(kComparePrefix, *this, other, errors, kFile);
    const auto* controller = dynamic_cast<const AbstractController*>(&other);
    // Both tests are needed: the node type is virtual and proves nothing about the class, and the
    // cast must succeed before the pointer is used below.
    if (other.GetNodeType() != GetNodeType() || !controller) {
        return comparison.Refuse(flags, kComparePrefix);
    }
    comparison.Begin(flags);
    comparison.Warn(GetQvNetID() == controller->GetQvNetID(), CompareGrade_Fundamental,
                    " - QvNetIDs Do Not Match");
    comparison.Warn(GetSerialNumber() == controller->GetSerialNumber(), CompareGrade_Functional,
                    " - Serial Numbers Do Not Match");
    comparison.Warn(HasPassword() == controller->HasPassword(), CompareGrade_Functional,
                    " - Do Not Both Support Passwords");
    // A different model goes through Fail, whereas the three differences above go through Warn.
    comparison.Fail(GetRootNodeType() == controller->GetRootNodeType(), CompareGrade_Virtual,
                    " - Are Not The Same Type Of Controller");
    return comparison.Finish(flags);
}

}  // namespace qv
