// The tests of a virtual matrix's signals: Consistent422Signals and
// CombinedSignalValidation.

#include <fmt/format.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "model/Matrix.h"
#include "model/VirtualMatrix.h"
#include "model/ZoModelError.h"
#include "model/ZoSignal.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/ValidationTests.h"

namespace qv {
namespace {

namespace vtexts = texts::validation;

// The 422 mode of a flag word.
constexpr std::uint32_t k422ModeMask = 3;

// A family of signals that make one picture together: a VM holds all of them
// or none.
struct SignalFamily {
    const char* name;  // null: the RGB family, which has a text of its own
    std::vector<const char*> members;
};

// Built on the first call and shared afterwards. The order of the families is the order in which
// Check reports them, and the member names must match the signal names exactly.
const std::vector<SignalFamily>& Families() {
    static const std::vector<SignalFamily> families{
        {"DVI", {"QJ_DVI_1", "QJ_DVI_2", "QJ_DVI_3", "QJ_DVI_4"}},
        {"Fiber", {"QJ_Fiber_1", "QJ_Fiber_2", "QJ_Fiber_3", "QJ_Fiber_4"}},
        {"HD-15", {"QJ_HD-15_1", "QJ_HD-15_2", "QJ_HD-15_3", "QJ_HD-15_4"}},
        {"SDI", {"QJ_SDI_1", "QJ_SDI_2", "QJ_SDI_3", "QJ_SDI_4"}},
        {nullptr, {"R", "G", "B"}},
    };
    return families;
}

}  // namespace

// --- Consistent422Signals ----------------------------------------------------------------

Consistent422Signals::Consistent422Signals(std::string name, NetworkValidator* validator)
    : ValidationTest(std::move(name), validator, SourceFile::Test422) {
    RegisterFor(VisitKey::VirtualMatrix);
}

void Consistent422Signals::VisitVirtualMatrix(const VirtualMatrixReport& report) {
    RequireRunning();
    const SignalMatrixMap& matrices = report.signalMatrixMap;
    const SignalPMFlagsMap& flags = report.pmFlags;
    // A VM without signals, or with flags that do not fit them, is bad data and ends the visit
    // with an exception, whereas a mode clash further down is a model error that lets the loop go
    // on.
    if (matrices.empty()) {
        ThrowBadData(Location(__LINE__),
                     fmt::format(fmt::runtime(vtexts::kVMWithoutSignals), report.name));
    }
    // Equal sizes here and a successful lookup of each signal below together prove that both maps
    // hold the same signals; the lookup alone would miss surplus flags.
    if (flags.size() != matrices.size()) {
        ThrowBadData(Location(__LINE__),
                     fmt::format(fmt::runtime(vtexts::kVMSignalFlagsMissing), report.name));
    }
    for (const auto& [signal, matrix] : matrices) {
        const auto word = flags.find(signal);
        if (word == flags.end()) {
            ThrowBadData(Location(__LINE__),
                         fmt::format(fmt::runtime(vtexts::kVMSignalFlagsMissing), report.name));
        }
        // A signal without a matrix passes through no physical matrix.
        if (!matrix) continue;
        // Only the two lowest bits count: flag words 2 and 6 both give mode 2 and agree.
        const std::uint32_t mode = word->second & k422ModeMask;
        // The entries outlive the visit, so signals are compared across VMs as well as within one.
        // The first signal on a matrix fixes its mode, and later ones never replace it: if VMs A,
        // B and C use a matrix with modes 1, 2 and 2, both B and C are reported against A.
        const auto [known, added] = modes_.try_emplace(matrix, FirstMode{mode, report.name});
        if (added || known->second.mode == mode) continue;
        ReportModelError(
            ZoModelError::ErrorType_Validation_Inconsistent422Signals,
            fmt::format(fmt::runtime(vtexts::k422Clash), report.name, signal->GetName(),
                        matrix->GetName(), mode, known->second.vm, known->second.mode),
            ErrorRating_Error, __LINE__);
    }
}

// --- CombinedSignalValidation ------------------------------------------------------------

CombinedSignalValidation::CombinedSignalValidation(std::string name, NetworkValidator* validator)
    : ValidationTest(std::move(name), validator) {
    RegisterFor(VisitKey::VirtualMatrix);
}

void CombinedSignalValidation::VisitVirtualMatrix(const VirtualMatrixReport& report) {
    Check(report.signalMatrixMap);
}

// Runs the same check on a VM directly, without a report. The accumulator has to be set first
// because Check takes none itself and passes its findings to Report.
void CombinedSignalValidation::CheckVirtualMatrix(const VirtualMatrix& vm,
                                                  ExceptionAccumulator& accumulator) {
    SetAccumulator(&accumulator);
    Check(vm.GetSignalMatrixMap());
}

void CombinedSignalValidation::Check(const SignalMatrixMap& signals) {
    // Drops the text of an earlier VM, which would otherwise remain when this one has no
    // incomplete family.
    ClearMessage();
    std::set<std::string> names;
    for (const auto& [signal, matrix] : signals) {
        // Only the presence of the signal counts: one without a matrix is still held by the VM.
        if (signal) names.insert(signal->GetName());
    }
    for (const SignalFamily& family : Families()) {
        // Each member shifts one bit into both masks, set in full and set in mask only if the VM
        // has the signal. R and B without G give mask 5 (binary 101) against full 7, which is
        // reported; a complete family of four gives 15 in both.
        unsigned mask = 0;
        unsigned full = 0;
        for (const char* member : family.members) {
            mask = (mask << 1) | (names.count(member) != 0 ? 1u : 0u);
            full = (full << 1) | 1u;
        }
        if (mask == 0 || mask == full) continue;
        const std::string warning =
            family.name ? fmt::format(fmt::runtime(vtexts::kDigitalBreakaway), family.name)
                        : std::string(vtexts::kRGBBreakaway);
        // The message carries the advice as a second line, while the reported warning holds the
        // first line alone.
        SetMessage(warning + "\n" + vtexts::kBreakawayAdvice);
        Report(QvError(warning.c_str(), ErrorRating_Warning));
    }
}

}  // namespace qv
