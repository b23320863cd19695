#include "model/AbstractController.h"

#include <algorithm>

#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "model/ControllerComparison.h"
#include "model/Reporter.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::AbstractController;
constexpr const char* kDefaultName = "None";
constexpr const char* kNamePrefix = "FPC-";
constexpr const char* kAbbreviationPrefix = "Front Panel Controller -";
constexpr const char* kComparePrefix = "Controller Comparison: ";

std::int32_t& Count() {
    static std::int32_t count = 0;
    return count;
}

// Counts the new controller and answers the count it gives default names.
std::int32_t CountNew() { return ++Count(); }

std::string Defaulted(const std::string& given, const char* prefix, std::int32_t count) {
    return given == kDefaultName ? prefix + DecimalString(count) : given;
}

}  // namespace

AbstractController::AbstractController(std::uint32_t qvNetId, const std::string& name,
                                       const std::string& abbreviation, bool hasPassword,
                                       const std::string& serialNumber, ZoCoreRootNode model)
    : BindableNode(qvNetId, name, abbreviation, serialNumber, model), hasPassword_(hasPassword) {
    const std::int32_t count = CountNew();
    SetName(Defaulted(name, kNamePrefix, count));
    SetAbbreviation(Defaulted(abbreviation, kAbbreviationPrefix, count));
}

std::int32_t AbstractController::GetControllerCount() { return Count(); }

void AbstractController::ResetControllerCountForTesting() { Count() = 0; }

bool AbstractController::ConfigurePassword(ExceptionAccumulator& /*errors*/,
                                           QvProgress& /*progress*/) {
    return true;
}

bool AbstractController::SetPassword(const std::array<std::int32_t, kPasswordLength>& digits) {
    const bool valid = std::all_of(digits.begin(), digits.end(), [](std::int32_t digit) {
        return digit >= 0 && digit <= kHighestPasswordDigit;
    });
    if (!valid) return false;
    std::transform(digits.begin(), digits.end(), password_.begin(),
                   [](std::int32_t digit) { return static_cast<std::uint8_t>(digit); });
    return true;
}

bool AbstractController::GetPassword(std::span<std::uint8_t> buffer) const {
    if (buffer.size() != kPasswordLength) return false;
    std::copy(password_.begin(), password_.end(), buffer.begin());
    return true;
}

void AbstractController::SetProperties(const BindableReport& report) {
    SetName(report.name);
    SetAbbreviation(report.abbreviation);
    SetSerialNumber(report.serialNumber);
}

void AbstractController::FillControllerReport(ControllerReport& report) const {
    FillReport(report);
    if (CanSetMonitorDestination()) FillMonitorReport(report);
    AddBindingsToReport(report);
    report.hasPassword = hasPassword_;
    if (hasPassword_) report.password = password_;
}

void AbstractController::Accept(Reporter& reporter) {
    ControllerReport report;
    FillControllerReport(report);
    reporter.ReportController(report);
}

int AbstractController::Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                                CompareFlags& flags) const {
    ControllerComparison comparison(kComparePrefix, *this, other, errors, kFile);
    const auto* controller = dynamic_cast<const AbstractController*>(&other);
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
    comparison.Fail(GetRootNodeType() == controller->GetRootNodeType(), CompareGrade_Virtual,
                    " - Are Not The Same Type Of Controller");
    return comparison.Finish(flags);
}

}  // namespace qv
