/*
 * Counts how many distinct VM numbers each enclosure lists and turns counts above the limit into
 * text: an error from the validation, a refusal for a command or a warning for an opened model.
 * Numbers enter the shared list class from a walk over the model, from placements, from the
 * records of a build or from visit reports. Adding only appends; sorting and dropping repeats wait
 * until a count is asked for. The records of a build replace the model walk only when they match
 * the model's VMs one for one.
 */
#include "modelaccess/EnclosureVMListValidation.h"

#include <algorithm>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/MetaVM.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/AbstractZoModel.h"

namespace qv {
namespace T = texts::enclosure_vm_list;

namespace {

// A counted list holds distinct 16-bit numbers, so the count is at most 65,536 and the cast to 32
// bits loses nothing.
std::string CountText(std::size_t count) { return DecimalString(static_cast<std::int32_t>(count)); }

// "<count> virtual matrices, more than the <limit> its device can list".
std::string OverLimit(std::size_t count) {
    return CountText(count) + T::kMiddle + DecimalString(kMostVMsAnEnclosureLists) + T::kTail;
}

}  // namespace

// Serves both the participant set and the span, since either yields plain enclosure pointers.
template <class Enclosures>
void EnclosureVMLists::AddEach(std::uint16_t number, const Enclosures& enclosures) {
    for (const Enclosure* enclosure : enclosures) {
        // The index stores a position and not a pointer, because listed_ may move its elements
        // when it grows. The size taken here is the position a new entry gets in the next line;
        // for a known enclosure nothing is inserted and the old position comes back.
        const auto [at, added] = index_.try_emplace(enclosure, listed_.size());
        if (added) listed_.push_back(Listed{enclosure, {}, true});
        Listed& listed = listed_[at->second];
        // VMs mostly come in the order of their numbers.
        if (!listed.numbers.empty() && number <= listed.numbers.back()) listed.settled = false;
        // With 3 and 5 listed, a 7 keeps the list settled, while a 4 or another 5 clears the flag.
        // Only strictly rising numbers rule out repeats without a sort.
        listed.numbers.push_back(number);
    }
}

void EnclosureVMLists::Add(std::uint16_t number, const ParticipantSet& enclosures) { AddEach(number, enclosures); }

void EnclosureVMLists::Add(std::uint16_t number, std::span<const Enclosure* const> enclosures) {
    AddEach(number, enclosures);
}

void EnclosureVMLists::AddModel(const AbstractZoModel& model, const std::vector<const VirtualMatrix*>& leaving) {
    NodeList vms;
    model.GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
    for (const ConfigNode* node : vms) {
        const auto* vm = dynamic_cast<const VirtualMatrix*>(node);
        // VMs are left out by address, so the leaving list must hold the model's own nodes, not
        // copies of them.
        if (vm == nullptr || std::find(leaving.begin(), leaving.end(), vm) != leaving.end()) continue;
        // Starts empty for each VM, so the enclosures of an earlier VM cannot be counted for this
        // one.
        ParticipantSet enclosures;
        vm->GetParticipants(enclosures);
        Add(ListedNumber(*vm), enclosures);
    }
}

// The pointer leads into listed_ and holds only until an enclosure is next added.
const EnclosureVMLists::Listed* EnclosureVMLists::Find(const Enclosure* enclosure) const {
    const auto at = index_.find(enclosure);
    return at != index_.end() ? &listed_[at->second] : nullptr;
}

// Takes a const entry because numbers and settled are mutable: counting rewrites the list but not
// the set of numbers it stands for. For 5, 3, 5 it leaves 3, 5 and returns 2. Afterwards the last
// number is the greatest again, which the order check in AddEach relies on.
std::size_t EnclosureVMLists::Settle(const Listed& listed) {
    if (!listed.settled) {
        std::sort(listed.numbers.begin(), listed.numbers.end());
        listed.numbers.erase(std::unique(listed.numbers.begin(), listed.numbers.end()),
                             listed.numbers.end());
        listed.settled = true;
    }
    return listed.numbers.size();
}

std::size_t EnclosureVMLists::Count(const Enclosure* enclosure) const {
    const Listed* listed = Find(enclosure);
    return listed != nullptr ? Settle(*listed) : 0;
}

std::vector<std::pair<const Enclosure*, std::size_t>> EnclosureVMLists::Overfull() const {
    std::vector<std::pair<const Enclosure*, std::size_t>> over;
    for (const Listed& listed : listed_) {
        // Repeats only lower a count: a list within the limit as it stands needs no sorting.
        if (listed.numbers.size() <= static_cast<std::size_t>(kMostVMsAnEnclosureLists)) continue;
        // Twenty entries with four repeats settle to 16 and are not reported; 18 distinct ones
        // are.
        const std::size_t count = Settle(listed);
        if (count > static_cast<std::size_t>(kMostVMsAnEnclosureLists)) over.emplace_back(listed.enclosure, count);
    }
    return over;
}

// All constituents of a meta VM numbered 7 give 7, so on one enclosure they shrink to a single
// record when the list is settled.
std::uint16_t ListedNumber(const VirtualMatrix& vm) {
    const MetaVM* meta = vm.GetMetaVM();
    return meta != nullptr ? meta->GetNumber() : vm.GetNumber();
}

std::string EnclosureVMListText(const Enclosure& enclosure, std::size_t count) {
    return enclosure.GetName() + T::kLead + OverLimit(count);
}

VMPlacement PlacementOf(const VirtualMatrix& vm, const VirtualMatrix* replaced) {
    VMPlacement placement;
    placement.replaced = replaced;
    // With a replaced VM, only that VM is asked for the meta VM. Without a meta VM the number
    // comes from vm itself, so a working copy that was given a new number is placed under the new
    // one.
    const MetaVM* meta = replaced != nullptr ? replaced->GetMetaVM() : vm.GetMetaVM();
    placement.number = meta != nullptr ? meta->GetNumber() : vm.GetNumber();
    vm.GetParticipants(placement.enclosures);
    return placement;
}

std::string EnclosureVMListRefusal(const AbstractZoModel& model, const std::vector<VMPlacement>& placements) {
    EnclosureVMLists before;
    before.AddModel(model);
    // The replaced VMs are kept out of the second count, or each would be counted beside its own
    // replacement.
    std::vector<const VirtualMatrix*> leaving;
    for (const VMPlacement& placement : placements) {
        if (placement.replaced != nullptr) leaving.push_back(placement.replaced);
    }
    EnclosureVMLists after;
    after.AddModel(model, leaving);
    // Every placement goes in before anything is judged, so a command that changes several VMs is
    // measured by its combined result.
    for (const VMPlacement& placement : placements) after.Add(placement.number, placement.enclosures);
    for (const auto& [enclosure, count] : after.Overfull()) {
        // An enclosure going from 19 to 19 or 18 passes although it is over the limit; from 19 to
        // 20 or from 17 to 18 it is refused. One that took part in nothing before counts as 0.
        if (count <= before.Count(enclosure)) continue;
        return enclosure->GetName() + T::kWouldLead + OverLimit(count) + T::kRefusedTail + enclosure->GetName() +
               T::kRefusedEnd;
    }
    return {};
}

void BuiltVMParticipation::Add(const VirtualMatrix& vm) {
    // The VM's participants (GetParticipants) in their order, straight into
    // the shared list: a VM has a few.
    const std::size_t first = enclosures_.size();
    for (const auto& [signal, matrix] : vm.GetSignalMatrixMap()) {
        const Enclosure* enclosure = matrix != nullptr ? matrix->GetEnclosure() : nullptr;
        if (enclosure != nullptr &&
            std::find(enclosures_.begin() + static_cast<std::ptrdiff_t>(first), enclosures_.end(), enclosure) ==
                enclosures_.end()) {
            enclosures_.push_back(enclosure);
        }
    }
    std::sort(enclosures_.begin() + static_cast<std::ptrdiff_t>(first), enclosures_.end(), NodeIdLess{});
    // Keeps an offset and a length, since pointers into enclosures_ would not survive its growth.
    // An offset of 4 and a count of 2 mean the entries 4 and 5.
    records_.push_back(Record{&vm, static_cast<std::uint32_t>(first),
                              static_cast<std::uint32_t>(enclosures_.size() - first), vm.GetNumber()});
}

// The comparison is finished before the first number is added, so after false the caller can walk
// the model into the same lists without counting a VM twice.
bool BuiltVMParticipation::AddTo(EnclosureVMLists& lists, const AbstractZoModel& model) const {
    NodeList vms;
    vms.reserve(records_.size());
    model.GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
    // The same nodes by address, in the same order: none of them read.
    if (vms.size() != records_.size() ||
        !std::equal(vms.begin(), vms.end(), records_.begin(), [](const ConfigNode* node, const Record& record) {
            // The record's pointer is converted to the base type first, so both sides are
            // addresses of the same ConfigNode part.
            return node == static_cast<const ConfigNode*>(record.vm);
        })) {
        return false;
    }
    const std::span<const Enclosure* const> all(enclosures_);
    for (const Record& record : records_) {
        // Without a meta VM in the build the recorded number is enough and the VM is not read;
        // otherwise its present meta VM decides.
        lists.Add(metaVMs_ ? ListedNumber(*record.vm) : record.number, all.subspan(record.first, record.count));
    }
    return true;
}

void WarnEnclosureVMLists(const AbstractZoModel& model, ExceptionAccumulator& errors,
                          const BuiltVMParticipation* built) {
    EnclosureVMLists lists;
    if (built == nullptr || !built->AddTo(lists, model)) lists.AddModel(model);
    for (const auto& [enclosure, count] : lists.Overfull()) {
        const std::string text =
            EnclosureVMListText(*enclosure, count) + T::kOpenedTail + enclosure->GetName() + T::kOpenedEnd;
        errors.Add(AlwaysReportedWarning(text.c_str()));
    }
}

EnclosureVMListValidation::EnclosureVMListValidation(std::string name, NetworkValidator* validator)
    : ValidationTest(std::move(name), validator) {
    RegisterFor(VisitKey::VirtualMatrix);
}

// Applies the rule of ListedNumber to a report: the meta VM's number goes before the VM's own.
void EnclosureVMListValidation::VisitVirtualMatrix(const VirtualMatrixReport& report) {
    RequireRunning();
    lists_.Add(report.metaVM != nullptr ? report.metaVM->GetNumber() : report.number, report.participants);
}

// Reports only here, because no list is complete until the last VM has been visited. Emptying the
// lists at the end lets the next run count from zero.
void EnclosureVMListValidation::Undo() {
    for (const auto& [enclosure, count] : lists_.Overfull()) {
        Report(QvError(EnclosureVMListText(*enclosure, count).c_str(), ErrorRating_Error));
    }
    lists_ = EnclosureVMLists();
}

}  // namespace qv
