/*
 * Checks that the constituents of a meta VM fit together, both for meta VMs in a validation run
 * and for one that is only proposed. The test receives a report per meta VM: both kinds go through
 * the numbering and enclosure checks, and the dual-stage kind also through the channel counts of
 * its stages. MetaVMFindings builds a temporary meta VM, runs the full set of tests on it with its
 * own error accumulator and returns the error texts. Broken rules are reported one by one, so a
 * single meta VM can yield several errors.
 */
#include "modelaccess/MetaVMValidation.h"

#include <fmt/format.h>

#include <cstdint>
#include <map>
#include <utility>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "model/Enclosure.h"
#include "model/Looping_VM.h"
#include "model/MSR_VM.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/NetworkValidator.h"
#include "modelaccess/ValidationSuite.h"

namespace qv {
namespace T = texts::meta_vm_validation;

// Key 0 with the name A gives "support VM 1 'A'" for a looping VM but "the final stage 'A'"
// otherwise; key 2 gives "support VM 3" or "prestage 2".
std::string ConstituentRole(bool looping, std::int32_t key, const std::string& name) {
    if (looping) return fmt::format(fmt::runtime(T::kSupportRole), key + 1, name);
    if (key == 0) return fmt::format(fmt::runtime(T::kFinalStageRole), name);
    return fmt::format(fmt::runtime(T::kPrestageRole), key, name);
}

MetaVMConstituentValidation::MetaVMConstituentValidation(std::string name,
                                                         NetworkValidator* validator)
    : ValidationTest(std::move(name), validator) {
    RegisterFor(VisitKey::MSRVM);
    RegisterFor(VisitKey::LoopingVM);
}

void MetaVMConstituentValidation::VisitMSRVM(const MSRVMReport& report) {
    Check(report, false);
    CheckStages(report);
}

void MetaVMConstituentValidation::VisitLoopingVM(const LoopingVMReport& report) {
    Check(report, true);
}

// Walks the constituents once for both rules. Enclosure clashes are reported as they are met,
// while a numbering fault is only remembered and reported once at the end.
void MetaVMConstituentValidation::Check(const MetaVMReport& report, bool looping) const {
    RequireRunning();
    std::int32_t expected = 0;
    bool gaps = false;
    // Enclosure → the first constituent found in it; looked up only.
    std::map<const Enclosure*, std::pair<std::int32_t, const VirtualMatrix*>> holders;
    for (const auto& [key, vm] : report.constituents) {
        // The entries must come in ascending key order for this comparison. The counter advances
        // on every entry, null ones included: keys 0, 2, 3 are compared with 0, 1, 2, so the fault
        // shows from key 2 on. A null constituent counts as a gap even if its key is right.
        if (key != expected++ || vm == nullptr) gaps = true;
        if (vm == nullptr) continue;
        ParticipantSet participants;
        vm->GetParticipants(participants);
        for (Enclosure* enclosure : participants) {
            // emplace keeps the first holder, so later VMs are compared with that one and not with
            // each other: keys 0, 1 and 2 in one enclosure give two errors, 0 with 1 and 0 with 2.
            const auto [held, added] = holders.emplace(enclosure, std::pair{key, vm});
            if (added) continue;
            const auto& [heldKey, heldVM] = held->second;
            const std::string text = report.name + T::kSharedEnclosureLead +
                                     ConstituentRole(looping, heldKey, heldVM->GetName()) +
                                     T::kSharedEnclosureMiddle +
                                     ConstituentRole(looping, key, vm->GetName()) +
                                     T::kSharedEnclosureTail + enclosure->GetName();
            Report(QvError(text.c_str(), ErrorRating_Error));
        }
    }
    if (gaps) {
        const std::string text = report.name + T::kKeysWithGaps;
        Report(QvError(text.c_str(), ErrorRating_Error));
    }
}

std::vector<std::string> MetaVMFindings(AbstractZoModel& model, bool looping, std::uint16_t number,
                                        const std::string& name, const std::string& description,
                                        const ConstituentMap& constituents) {
    std::unique_ptr<MetaVM> meta;
    if (looping) {
        meta = std::make_unique<Looping_VM>(number, name, description);
    } else {
        meta = std::make_unique<MSR_VM>(number, name, description);
    }
    std::vector<std::string> findings;
    for (const auto& [role, vm] : constituents) {
        std::string reason;
        // A refusal does not stop the run: its reason goes ahead of the test findings, and the
        // remaining constituents are still added and checked.
        if (!meta->AddConstituent(role, vm, reason)) findings.push_back(reason);
    }
    ExceptionAccumulator errors;
    {
        // The inner block ends the validator before the meta VM it examined is deleted, while the
        // accumulator outlives both so that the errors can be read afterwards.
        NetworkValidator validator(errors, model);
        for (const ValidationTestKind kind : TestsOfMode(ValidationMode::Full)) {
            AddValidationTest(validator, kind, {});
        }
        static_cast<void>(validator.ValidateNode(*meta));
    }
    // The meta VM goes before the answer: its constituents are free again.
    meta.reset();
    // Each finding as the test worded it, without the rating before it.
    for (const auto& error : errors.Errors()) {
        if (error->GetRating() < ErrorRating_Error) continue;
        std::string text = error->GetText();
        const std::string rating = RatingPrefix(error->GetRating());
        // rfind from position 0 matches only at the start of the text, so a text without the
        // rating prefix is kept whole.
        if (text.rfind(rating, 0) == 0) text.erase(0, rating.size());
        findings.push_back(std::move(text));
    }
    return findings;
}

// Each prestage needs as many tie lines as the final stage has destinations. With 16 destinations
// and three prestages that makes 48: a final stage of 40 sources is an error, one of 48 passes,
// and one of 64 passes only if the prestages have at least 48 sources in all.
void MetaVMConstituentValidation::CheckStages(const MSRVMReport& report) const {
    const auto finalStage = report.constituents.find(0);
    // Every count below is measured against the final stage, so nothing can be compared without
    // it.
    if (finalStage == report.constituents.end() || finalStage->second == nullptr) return;
    const std::int32_t d = finalStage->second->GetDestinationChannelCount();
    std::int32_t tieLines = 0;
    std::int32_t prestageSources = 0;
    for (const auto& [key, vm] : report.constituents) {
        if (key == 0 || vm == nullptr) continue;
        // Adds the final stage's count, not the prestage's own, so a prestage with a wrong count
        // does not distort the total.
        tieLines += d;
        prestageSources += vm->GetSourceChannelCount();
        const std::int32_t own = vm->GetDestinationChannelCount();
        if (own == d) continue;
        const std::string text = report.name + T::kPrestageDestinationsLead + DecimalString(key) +
                                 T::kNameLead + vm->GetName() + T::kNameTail +
                                 T::kPrestageDestinationsMiddle + DecimalString(own) +
                                 T::kPrestageDestinationsTail + DecimalString(d);
        Report(QvError(text.c_str(), ErrorRating_Error));
    }
    const std::int32_t sources = finalStage->second->GetSourceChannelCount();
    if (sources < tieLines) {
        const std::string text = report.name + T::kTieLinesLead + T::kNameLead +
                                 finalStage->second->GetName() + T::kNameTail + T::kTieLinesHas +
                                 DecimalString(sources) + T::kTieLinesMiddle +
                                 DecimalString(tieLines) + T::kTieLinesTail;
        Report(QvError(text.c_str(), ErrorRating_Error));
    } else if (sources > tieLines && prestageSources < tieLines) {
        const std::string text = report.name + T::kDirectSourcesLead +
                                 DecimalString(prestageSources) + T::kDirectSourcesMiddle +
                                 DecimalString(tieLines) + T::kDirectSourcesTail;
        Report(QvError(text.c_str(), ErrorRating_Error));
    }
}

}  // namespace qv
