#pragma once
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/ReportRecords.h"
#include "modelaccess/Validation.h"

namespace qv {

class AbstractZoModel;
class Enclosure;
class ExceptionAccumulator;
class VirtualMatrix;

namespace texts::enclosure_vm_list {
inline constexpr const char* kTestName = "Enclosure VM List Test";
// enclosure name + " takes part in " + count + " virtual matrices, more than
// the " + limit + " its device can list"
inline constexpr const char* kLead = " takes part in ";
inline constexpr const char* kMiddle = " virtual matrices, more than the ";
inline constexpr const char* kTail = " its device can list";
// A command's refusal: enclosure name + " would take part in " + count +
// kMiddle + limit + kTail + kRefusedTail with the name again between the two
// halves of what to do.
inline constexpr const char* kWouldLead = " would take part in ";
inline constexpr const char* kRefusedTail =
    ".\nLeave it out of this virtual matrix (choose signals or matrices of another enclosure), "
    "or first take ";
inline constexpr const char* kRefusedEnd = " out of one of its other virtual matrices.";
// The open's warning: the validation's text + kOpenedTail + name + kOpenedEnd.
inline constexpr const char* kOpenedTail =
    ".\nTest Configuration and Configure refuse the system until ";
inline constexpr const char* kOpenedEnd =
    " is taken out of some of them (their signals on another enclosure's matrices, or the "
    "virtual matrices deleted).";
}  // namespace texts::enclosure_vm_list

// The most VMs a device lists when asked which it holds: its answer is one
// packet of at most 89 bytes, 20 of them header and status, each VM an entry
// of 4 bytes. A discovery finds no VM beyond them.
inline constexpr std::int32_t kMostVMsAnEnclosureLists = 17;

// The VM lists of the enclosures: every enclosure holds a record of each VM
// it takes part in, a meta VM's constituents one record for them all, under
// the meta VM's number. The one count behind the validation, the commands'
// refusals and the open's warning. Enclosures keep the order they were first
// met in.
class EnclosureVMLists {
public:
    // A VM listed under the number by each of the enclosures.
    void Add(std::uint16_t number, const ParticipantSet& enclosures);
    void Add(std::uint16_t number, std::span<const Enclosure* const> enclosures);
    // Every VM of the model as its enclosures list it, but those leaving.
    void AddModel(const AbstractZoModel& model, const std::vector<const VirtualMatrix*>& leaving = {});
    // The records the enclosure holds.
    std::size_t Count(const Enclosure* enclosure) const;
    // The enclosures holding more records than their devices can list, in
    // the order met, with their counts.
    std::vector<std::pair<const Enclosure*, std::size_t>> Overfull() const;

private:
    template <class Enclosures>
    void AddEach(std::uint16_t number, const Enclosures& enclosures);

    // The numbers an enclosure lists: appended as they come, sorted and
    // rid of repeats only when counted.
    struct Listed {
        const Enclosure* enclosure = nullptr;
        mutable std::vector<std::uint16_t> numbers;
        mutable bool settled = true;
    };
    const Listed* Find(const Enclosure* enclosure) const;
    static std::size_t Settle(const Listed& listed);

    // In the order first met.
    std::vector<Listed> listed_;
    std::unordered_map<const Enclosure*, std::size_t> index_;
};

// The number a VM's enclosures list it under: its meta VM's, when it is a
// constituent.
std::uint16_t ListedNumber(const VirtualMatrix& vm);

// The validation's finding for an enclosure in count VMs.
std::string EnclosureVMListText(const Enclosure& enclosure, std::size_t count);

// A VM as a command would leave it: the VM it replaces (none for a new one),
// the number its enclosures would list it under and the enclosures.
struct VMPlacement {
    const VirtualMatrix* replaced = nullptr;
    std::uint16_t number = 0;
    ParticipantSet enclosures;
};
// The placement of a VM or of the working copy of one (its participants,
// listed under the number of the meta VM of the VM it replaces, if any).
VMPlacement PlacementOf(const VirtualMatrix& vm, const VirtualMatrix* replaced = nullptr);

// What a command asks before it puts VMs on enclosures: the refusal naming
// the first enclosure whose list the change makes longer than its device can
// hold, with the count, the limit and what to change; empty when every list
// the change lengthens stays within the limit. (An enclosure over the limit
// already, from a file, is refused only what lengthens its list.)
std::string EnclosureVMListRefusal(const AbstractZoModel& model, const std::vector<VMPlacement>& placements);

// The VMs of a build, each with the enclosures it took part in when it was
// finished, in the order they were finished. A VM's signals do not change
// once it is finished in a build, so the open counts its enclosures' lists
// from these records instead of walking every VM of a large model again,
// when nothing is in the cache any more. A VM's meta VM may come later in
// the file: once a build has begun a meta VM, each VM's is read when the
// lists are made.
class BuiltVMParticipation {
public:
    void Add(const VirtualMatrix& vm);
    void NoteMetaVM() { metaVMs_ = true; }
    // The model's VMs added to the lists from the records; false, adding
    // nothing, unless the records are of the model's VMs in the model's order.
    bool AddTo(EnclosureVMLists& lists, const AbstractZoModel& model) const;

private:
    struct Record {
        const VirtualMatrix* vm = nullptr;
        std::uint32_t first = 0;  // in enclosures_
        std::uint32_t count = 0;
        std::uint16_t number = 0;  // the VM's own
    };
    std::vector<Record> records_;
    std::vector<const Enclosure*> enclosures_;
    bool metaVMs_ = false;
};

// An opened model's enclosures over the limit, each as a warning told
// whatever the preference for warnings says (AlwaysReportedWarning). The
// build's records, when given and of the model's VMs, stand for the walk
// over the model.
void WarnEnclosureVMLists(const AbstractZoModel& model, ExceptionAccumulator& errors,
                          const BuiltVMParticipation* built = nullptr);

// The validation over the lists: an enclosure that would hold more records
// than its device can list is an error naming it, the count and the limit,
// reported after the walk in the order the enclosures were first met.
// Registers for VirtualMatrix.
class EnclosureVMListValidation : public ValidationTest {
public:
    EnclosureVMListValidation(std::string name, NetworkValidator* validator);

    void VisitVirtualMatrix(const VirtualMatrixReport& report) override;
    void Undo() override;

private:
    EnclosureVMLists lists_;
};

}  // namespace qv
