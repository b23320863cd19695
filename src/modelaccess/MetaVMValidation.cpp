#include "modelaccess/MetaVMValidation.h"

#include <cstdint>
#include <map>

#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "model/Enclosure.h"
#include "model/VirtualMatrix.h"

namespace qv {
namespace T = texts::meta_vm_validation;

MetaVMConstituentValidation::MetaVMConstituentValidation(std::string name,
                                                         NetworkValidator* validator)
    : ValidationTest(std::move(name), validator) {
    RegisterFor(VisitKey::MSRVM);
    RegisterFor(VisitKey::LoopingVM);
}

void MetaVMConstituentValidation::VisitMSRVM(const MSRVMReport& report) {
    Check(report);
    CheckStages(report);
}

void MetaVMConstituentValidation::VisitLoopingVM(const LoopingVMReport& report) { Check(report); }

void MetaVMConstituentValidation::Check(const MetaVMReport& report) const {
    RequireRunning();
    std::int32_t expected = 0;
    bool gaps = false;
    // Enclosure → the first key found in it; looked up only.
    std::map<const Enclosure*, std::int32_t> holders;
    for (const auto& [key, vm] : report.constituents) {
        if (key != expected++ || vm == nullptr) gaps = true;
        if (vm == nullptr) continue;
        ParticipantSet participants;
        vm->GetParticipants(participants);
        for (Enclosure* enclosure : participants) {
            const auto [held, added] = holders.emplace(enclosure, key);
            if (added) continue;
            const std::string text = report.name + T::kSharedEnclosureLead +
                                     DecimalString(held->second) + T::kSharedEnclosureMiddle +
                                     DecimalString(key) + T::kSharedEnclosureTail +
                                     enclosure->GetName();
            Report(QvError(text.c_str(), ErrorRating_Error));
        }
    }
    if (gaps) {
        const std::string text = report.name + T::kKeysWithGaps;
        Report(QvError(text.c_str(), ErrorRating_Error));
    }
}

void MetaVMConstituentValidation::CheckStages(const MSRVMReport& report) const {
    const auto finalStage = report.constituents.find(0);
    if (finalStage == report.constituents.end() || finalStage->second == nullptr) return;
    const std::int32_t d = finalStage->second->GetDestinationChannelCount();
    std::int32_t tieLines = 0;
    std::int32_t prestageSources = 0;
    for (const auto& [key, vm] : report.constituents) {
        if (key == 0 || vm == nullptr) continue;
        tieLines += d;
        prestageSources += vm->GetSourceChannelCount();
        const std::int32_t own = vm->GetDestinationChannelCount();
        if (own == d) continue;
        const std::string text = report.name + T::kPrestageDestinationsLead + DecimalString(key) +
                                 T::kPrestageDestinationsMiddle + DecimalString(own) +
                                 T::kPrestageDestinationsTail + DecimalString(d);
        Report(QvError(text.c_str(), ErrorRating_Error));
    }
    const std::int32_t sources = finalStage->second->GetSourceChannelCount();
    if (sources < tieLines) {
        const std::string text = report.name + T::kTieLinesLead + DecimalString(sources) +
                                 T::kTieLinesMiddle + DecimalString(tieLines) + T::kTieLinesTail;
        Report(QvError(text.c_str(), ErrorRating_Error));
    } else if (sources > tieLines && prestageSources < tieLines) {
        const std::string text = report.name + T::kDirectSourcesLead +
                                 DecimalString(prestageSources) + T::kDirectSourcesMiddle +
                                 DecimalString(tieLines) + T::kDirectSourcesTail;
        Report(QvError(text.c_str(), ErrorRating_Error));
    }
}

}  // namespace qv
