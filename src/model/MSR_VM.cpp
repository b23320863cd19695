/*
 * Presents a two-stage router as one matrix: prestages feed a final stage over tie lines, and the
 * final stage supplies the destinations. Meta sources are the prestages' sources in turn, followed
 * by the final stage's sources beyond the tie lines. The count helpers define this layout, and
 * GetChannelCount, GetChannel and ApplyDefaultChannelNames must keep to the same order, or numbers
 * and labels drift apart. AssertValid checks the shape that the tie line arithmetic assumes.
 * Device operations are passed on to the shared device layer.
 */
#include "model/MSR_VM.h"

#include <algorithm>

#include "foundation/TextHelpers.h"
#include "model/NodeDeviceOperations.h"
#include "model/Reporter.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"

namespace qv {
namespace {

constexpr const char* kComparePrefix = "DSR VM Comparison: ";
constexpr int kInput = 0;
constexpr int kOutput = 1;

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::string SupportName(std::int32_t number) { return "(Support " + DecimalString(number) + ")"; }

}  // namespace

MSR_VM::MSR_VM(std::uint16_t number, const std::string& name, const std::string& abbreviation)
    : MetaVM(number, name, abbreviation) {}

// --- Stages ----------------------------------------------------------------------

std::int32_t MSR_VM::GetPrestageCount() const {
    // Subtracts the final stage only when there is one, so a router still lacking it counts its
    // constituents as prestages.
    return GetConstituentCount() - (GetFinalStage() != nullptr ? 1 : 0);
}

std::int32_t MSR_VM::StageDestinationCount() const {
    const VirtualMatrix* finalStage = GetFinalStage();
    return finalStage ? finalStage->GetDestinationChannelCount() : 0;
}

std::int32_t MSR_VM::GetTieLineCount() const {
    // Each prestage takes as many tie lines as the final stage has destinations: 2 prestages and
    // 16 destinations make 32. The result is 0 without a final stage.
    return GetPrestageCount() * StageDestinationCount();
}

std::int32_t MSR_VM::PrestageSourceCount() const {
    std::int32_t sum = 0;
    for (const VirtualMatrix* stage : OtherConstituents()) sum += stage->GetSourceChannelCount();
    return sum;
}

bool MSR_VM::IsFinalStageFullyTied() const {
    const VirtualMatrix* finalStage = GetFinalStage();
    // Equality means that no final stage source is left over as a direct one: with 32 tie lines,
    // 32 sources are fully tied and 40 are not.
    return finalStage != nullptr && finalStage->GetSourceChannelCount() == GetTieLineCount();
}

// --- Channels --------------------------------------------------------------------

std::uint16_t MSR_VM::GetChannelCount(ChannelDirection direction) const {
    const VirtualMatrix* finalStage = GetFinalStage();
    // Covers both directions, and lets GetChannel use the final stage without a null check of its
    // own, since a count of 0 rejects each number.
    if (finalStage == nullptr) return 0;
    if (direction == ChannelDirection::Destination) return ClampedCount(StageDestinationCount());
    if (GetConstituentCount() < 2) return 0;
    // A final stage short of its tie lines (not valid) has no direct sources.
    const std::int32_t direct =
        std::max(0, finalStage->GetSourceChannelCount() - GetTieLineCount());
    // Added in 64 bits before narrowing. Example: two prestages with 24 sources each, 32 tie lines
    // and a final stage with 40 sources give 48 + 8 = 56.
    return ClampedCount(std::int64_t{PrestageSourceCount()} + direct);
}

VirtualChannel* MSR_VM::GetChannel(ChannelDirection direction, std::uint16_t number) const {
    if (number == 0 || number > GetChannelCount(direction)) return nullptr;
    const VirtualMatrix* finalStage = GetFinalStage();
    if (direction == ChannelDirection::Destination) {
        return finalStage->GetDestinationChannel(number);
    }
    std::int32_t before = 0;
    for (const VirtualMatrix* stage : OtherConstituents()) {
        const std::int32_t count = stage->GetSourceChannelCount();
        // before counts the sources of the prestages already passed. With 24 sources in each of
        // two prestages, number 30 exceeds 24, then fits within 48 and becomes source 6 of the
        // second.
        if (number <= before + count) {
            return stage->GetSourceChannel(static_cast<std::uint16_t>(number - before));
        }
        before += count;
    }
    // What remains is a direct source, which lies behind the tie lines on the final stage.
    // Continuing the example with 32 tie lines, number 50 leaves 50 - 48 = 2 and becomes final
    // stage source 34.
    return finalStage->GetSourceChannel(
        static_cast<std::uint16_t>(GetTieLineCount() + (number - before)));
}

// --- Roles, validity, names ------------------------------------------------------

std::string MSR_VM::GetRole(const std::string& vmName) const {
    for (const auto& [key, vm] : GetConstituents()) {
        if (vm->GetName() != vmName) continue;
        return key == 0 ? "Final Stage VM" : "Prestage " + DecimalString(key) + " VM";
    }
    return MetaVM::GetRole(vmName);
}

bool MSR_VM::AssertValid() const {
    const VirtualMatrix* finalStage = GetFinalStage();
    if (GetConstituentCount() < 2 || finalStage == nullptr) return false;
    const std::int32_t d = StageDestinationCount();
    // Probing exactly as many keys as there are constituents also rules out gaps: with keys 0, 1
    // and 3 the count is 3, key 2 is missing and the answer is false. Equal destination counts are
    // required because GetTieLineCount multiplies one count by the number of prestages.
    for (std::int32_t key = 0; key < GetConstituentCount(); ++key) {
        const VirtualMatrix* stage = GetConstituent(key);
        if (stage == nullptr || stage->GetDestinationChannelCount() != d) return false;
    }
    // More sources than tie lines are allowed, as the surplus are direct sources; fewer would
    // leave tie lines without an input on the final stage.
    if (finalStage->GetSourceChannelCount() < GetTieLineCount()) return false;
    const ConstituentMap& constituents = GetConstituents();
    return std::all_of(constituents.begin(), constituents.end(),
                       [](const auto& entry) { return entry.second->AssertValid(); });
}

void MSR_VM::ApplyDefaultChannelNames(bool keepCustomNames) {
    // Only names that are still defaults change when custom names are kept.
    const auto rename = [keepCustomNames](VirtualMatrix& vm, ChannelDirection direction,
                                          std::int32_t channel, const char* defaultMark,
                                          const std::string& name) {
        const auto number = static_cast<std::uint16_t>(channel);
        // With keepCustomNames false the old name is not consulted and the channel is renamed in
        // any case.
        if (keepCustomNames && !Contains(vm.GetChannelName(direction, number), defaultMark)) {
            return;
        }
        vm.RenameChannel(direction, number, name);
    };
    // Tie line ends take their support name whatever keepCustomNames says, so custom names there
    // are replaced.
    const auto support = [](VirtualMatrix& vm, ChannelDirection direction, std::int32_t channel) {
        vm.RenameChannel(direction, static_cast<std::uint16_t>(channel), SupportName(channel));
    };
    // source is the running meta source number and tieLines the sum of prestage destinations. Both
    // are filled by the prestage loop and used for the final stage, so that loop has to run first.
    std::int32_t source = 1;
    std::int32_t tieLines = 0;
    for (VirtualMatrix* stage : OtherConstituents()) {
        for (std::int32_t c = 1; c <= stage->GetSourceChannelCount(); ++c) {
            // source advances even when rename keeps a custom name, because the argument is
            // evaluated before the call. If meta source 3 keeps its own name, the next channel is
            // still labelled as 4, in step with GetChannel.
            rename(*stage, ChannelDirection::Source, c, "I_Ch", ChannelLabel(kInput, source++));
        }
        for (std::int32_t j = 1; j <= stage->GetDestinationChannelCount(); ++j) {
            support(*stage, ChannelDirection::Destination, j);
        }
        tieLines += stage->GetDestinationChannelCount();
    }
    VirtualMatrix* finalStage = GetFinalStage();
    // The prestages have already been renamed when this exit is taken.
    if (finalStage == nullptr) return;
    for (std::int32_t c = 1; c <= finalStage->GetSourceChannelCount(); ++c) {
        // The first tieLines sources are tie line ends, the rest direct sources that go on with
        // the meta number. Support numbers run through here but restart in each prestage: with two
        // prestages of 16 destinations, this side reaches "(Support 32)" and each prestage ends at
        // "(Support 16)".
        if (c <= tieLines) {
            support(*finalStage, ChannelDirection::Source, c);
        } else {
            rename(*finalStage, ChannelDirection::Source, c, "I_Ch",
                   ChannelLabel(kInput, source++));
        }
    }
    for (std::int32_t m = 1; m <= finalStage->GetDestinationChannelCount(); ++m) {
        rename(*finalStage, ChannelDirection::Destination, m, "O_Ch", ChannelLabel(kOutput, m));
    }
}

// --- Report and comparison -------------------------------------------------------

void MSR_VM::Accept(Reporter& reporter) {
    MSRVMReport report;
    FillReport(report);
    // Specific to this router type, so it is set here beside the fields that FillReport provides.
    report.finalStageFullyTied = IsFinalStageFullyTied();
    reporter.ReportMSRVM(report);
}

int MSR_VM::Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                    CompareFlags& flags) const {
    return CompareMetaVMs(other, errors, flags, kComparePrefix, ConfigNodeType_MSRVM);
}

// --- Device operations -----------------------------------------------------------

bool MSR_VM::Configure(ExceptionAccumulator& errors, QvProgress& progress) {
    return ConfigureVirtualMatrix(errors, progress, nullptr);
}

bool MSR_VM::Discover(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().DiscoverDSR(*this, errors, progress);
}

bool MSR_VM::ConfigureVirtualMatrix(ExceptionAccumulator& errors, QvProgress& progress,
                                    Enclosure* enclosure) {
    return GetNodeDeviceOperations().ConfigureDSRVirtualMatrix(*this, errors, progress, enclosure);
}

bool MSR_VM::ConfigureNamespace(ExceptionAccumulator& errors, QvProgress& progress,
                                Enclosure* enclosure) {
    return GetNodeDeviceOperations().ConfigureDSRNamespace(*this, errors, progress, enclosure);
}

// The key and the source offset are handed on unchecked; the caller has to keep the offset in line
// with the prestage order that GetChannel uses.
bool MSR_VM::ConfigurePrestage(ExceptionAccumulator& errors, QvProgress& progress, std::int32_t key,
                               std::int32_t sourceOffset, Enclosure* enclosure) {
    return GetNodeDeviceOperations().ConfigureDSRPrestage(*this, errors, progress, key,
                                                          sourceOffset, enclosure);
}

bool MSR_VM::ConfigureFinalStage(ExceptionAccumulator& errors, QvProgress& progress,
                                 Enclosure* enclosure) {
    return GetNodeDeviceOperations().ConfigureDSRFinalStage(*this, errors, progress, enclosure);
}

bool MSR_VM::ConfigurePartitions(ExceptionAccumulator& errors, QvProgress& progress,
                                 Enclosure* enclosure) {
    return GetNodeDeviceOperations().ConfigureDSRPartitions(*this, errors, progress, enclosure);
}

bool MSR_VM::ConfigureConstituentDetails(ExceptionAccumulator& errors, QvProgress& progress,
                                         std::int32_t key, Enclosure* enclosure) {
    return GetNodeDeviceOperations().ConfigureDSRConstituentDetails(*this, errors, progress, key,
                                                                    enclosure);
}

}  // namespace qv
