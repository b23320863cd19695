// The tests of names, addresses and numbers: UniqueVMNumbers, UniqueAddress,
// UniqueAbbreviation and ValidAbbreviation.

#include <fmt/format.h>

#include <string>
#include <utility>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "model/ZoModelError.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/ValidationTests.h"

namespace qv {
namespace {

namespace vtexts = texts::validation;

}  // namespace

// --- UniqueVMNumbers -------------------------------------------------------------------

UniqueVMNumbers::UniqueVMNumbers(std::string name, NetworkValidator* validator,
                                 std::uint16_t candidate)
    : ValidationTest(std::move(name), validator, SourceFile::VMNumberTest) {
    if (candidate != 0) owners_.emplace(candidate, vtexts::kCandidateVMOwner);
    RegisterFor(VisitKey::VirtualMatrix);
    RegisterFor(VisitKey::MSRVM);
    RegisterFor(VisitKey::LoopingVM);
}

void UniqueVMNumbers::VisitVirtualMatrix(const VirtualMatrixReport& report) {
    Check(report.number, report.name);
}

void UniqueVMNumbers::VisitMSRVM(const MSRVMReport& report) { Check(report.number, report.name); }

void UniqueVMNumbers::VisitLoopingVM(const LoopingVMReport& report) {
    Check(report.number, report.name);
}

void UniqueVMNumbers::Check(std::uint16_t number, const std::string& name) {
    RequireRunning();
    if (number >= 0xFFFE) {
        ReportModelError(ZoModelError::ErrorType_Validation_InvalidVMNumber,
                         fmt::format(fmt::runtime(vtexts::kInvalidVMNumber), number, name),
                         ErrorRating_Error, __LINE__);
        return;
    }
    if (name.empty()) ThrowBadData(Location(__LINE__));
    if (owners_.emplace(number, name).second) return;
    ReportModelError(ZoModelError::ErrorType_Validation_DuplicateVMNumbers,
                     fmt::format(fmt::runtime(vtexts::kDuplicateVMNumber), number, name),
                     ErrorRating_Error, __LINE__);
}

// --- UniqueAddress ---------------------------------------------------------------------

UniqueAddress::UniqueAddress(std::string name, NetworkValidator* validator, std::uint32_t candidate)
    : ValidationTest(std::move(name), validator, SourceFile::AddressUniquenessTest),
      candidate_(candidate) {
    for (VisitKey key :
         {VisitKey::VirtualMatrix, VisitKey::MSRVM, VisitKey::LoopingVM, VisitKey::Enclosure,
          VisitKey::Controller, VisitKey::Bindable, VisitKey::PushbuttonController}) {
        RegisterFor(key);
    }
}

void UniqueAddress::VisitVirtualMatrix(const VirtualMatrixReport& report) {
    Check(kVMAddressBase | report.number, report.name);
}

void UniqueAddress::VisitMSRVM(const MSRVMReport& report) {
    Check(kVMAddressBase | report.number, report.name);
}

void UniqueAddress::VisitLoopingVM(const LoopingVMReport& report) {
    Check(kVMAddressBase | report.number, report.name);
}

void UniqueAddress::VisitEnclosure(const EnclosureReport& report) {
    Check(report.qvNetId, report.name);
}

void UniqueAddress::VisitController(const ControllerReport& report) {
    Check(report.qvNetId, report.name);
}

void UniqueAddress::VisitBindable(const BindableReport& report) {
    Check(report.qvNetId, report.name);
}

void UniqueAddress::VisitPushbuttonController(const PushbuttonReport& report) {
    Check(report.qvNetId, report.name);
}

void UniqueAddress::Check(std::uint32_t address, const std::string& name) {
    RequireRunning();
    if (address == 0) return;
    if (name.empty()) ThrowBadData(Location(__LINE__));
    const bool duplicate =
        candidate_ == 0 ? !seen_.emplace(address, name).second : address == candidate_;
    if (!duplicate) return;
    ReportModelError(ZoModelError::ErrorType_DuplicateQvNetID,
                     ErrorDetail{static_cast<std::int64_t>(address)}, ErrorRating_Error, __LINE__);
}

// --- UniqueAbbreviation ----------------------------------------------------------------

UniqueAbbreviation::UniqueAbbreviation(std::string name, NetworkValidator* validator,
                                       std::string candidate)
    : ValidationTest(std::move(name), validator, SourceFile::AbbreviationUniquenessTest),
      candidate_(std::move(candidate)) {
    for (VisitKey key :
         {VisitKey::VirtualMatrix, VisitKey::MSRVM, VisitKey::LoopingVM, VisitKey::Enclosure,
          VisitKey::Controller, VisitKey::Bindable, VisitKey::Signal}) {
        RegisterFor(key);
    }
}

void UniqueAbbreviation::VisitVirtualMatrix(const VirtualMatrixReport& report) {
    Check(report.name);
}

void UniqueAbbreviation::VisitMSRVM(const MSRVMReport& report) { Check(report.name); }

void UniqueAbbreviation::VisitLoopingVM(const LoopingVMReport& report) { Check(report.name); }

void UniqueAbbreviation::VisitEnclosure(const EnclosureReport& report) { Check(report.name); }

void UniqueAbbreviation::VisitController(const ControllerReport& report) { CheckDevice(report); }

void UniqueAbbreviation::VisitBindable(const BindableReport& report) { CheckDevice(report); }

void UniqueAbbreviation::VisitSignal(const SignalReport& report) { Check(report.name); }

void UniqueAbbreviation::CheckDevice(const BindableReport& report) {
    RequireRunning();
    if (report.boundTargets.empty()) Check(report.name);
}

void UniqueAbbreviation::Check(const std::string& name) {
    RequireRunning();
    if (name.empty()) ThrowBadData(Location(__LINE__));
    const bool duplicate = candidate_.empty() ? !seen_.insert(name).second : name == candidate_;
    if (!duplicate) return;
    ReportModelError(ZoModelError::ErrorType_Validation_DuplicateAbbreviation, name,
                     ErrorRating_Error, __LINE__);
}

// --- ValidAbbreviation -----------------------------------------------------------------

ValidAbbreviation::ValidAbbreviation(std::string name, NetworkValidator* validator,
                                     std::string candidate)
    : ValidationTest(std::move(name), validator, SourceFile::AbbreviationCharacterTest),
      candidate_(std::move(candidate)) {
    for (VisitKey key : {VisitKey::VirtualMatrix, VisitKey::MSRVM, VisitKey::LoopingVM,
                         VisitKey::Enclosure, VisitKey::Controller, VisitKey::Bindable,
                         VisitKey::Signal, VisitKey::PushbuttonController}) {
        RegisterFor(key);
    }
}

// The candidate is checked once, whatever the model holds: a walk over an
// empty model would otherwise accept any text.
void ValidAbbreviation::Run(AbstractZoModel& /*model*/) {
    if (!candidate_.empty()) CheckText(candidate_);
}

void ValidAbbreviation::VisitVirtualMatrix(const VirtualMatrixReport& report) {
    Check(report.name, report.abbreviation);
}

void ValidAbbreviation::VisitMSRVM(const MSRVMReport& report) {
    Check(report.name, report.abbreviation);
}

void ValidAbbreviation::VisitLoopingVM(const LoopingVMReport& report) {
    Check(report.name, report.abbreviation);
}

void ValidAbbreviation::VisitEnclosure(const EnclosureReport& report) {
    Check(report.name, report.description);
}

void ValidAbbreviation::VisitController(const ControllerReport& report) {
    Check(report.name, report.abbreviation);
}

void ValidAbbreviation::VisitBindable(const BindableReport& report) {
    Check(report.name, report.abbreviation);
}

void ValidAbbreviation::VisitSignal(const SignalReport& report) {
    Check(report.name, report.description);
}

void ValidAbbreviation::VisitPushbuttonController(const PushbuttonReport& report) {
    Check(report.name, report.abbreviation);
}

void ValidAbbreviation::Check(const std::string& name, const std::string& label) const {
    RequireRunning();
    if (!candidate_.empty()) return;  // checked when the run started
    CheckText(name);
    CheckText(label);
}

void ValidAbbreviation::CheckText(const std::string& text) const {
    if (!HasForbiddenNameChar(text)) return;
    ReportModelError(ZoModelError::ErrorType_Validation_InvalidAbbreviation, text,
                     ErrorRating_Error, __LINE__);
}

}  // namespace qv
