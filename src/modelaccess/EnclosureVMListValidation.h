#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "modelaccess/Validation.h"

namespace qv {

class Enclosure;

namespace texts::enclosure_vm_list {
inline constexpr const char* kTestName = "Enclosure VM List Test";
// enclosure name + " takes part in " + count + " virtual matrices, more than
// the " + limit + " its device can list"
inline constexpr const char* kLead = " takes part in ";
inline constexpr const char* kMiddle = " virtual matrices, more than the ";
inline constexpr const char* kTail = " its device can list";
}  // namespace texts::enclosure_vm_list

// The most VMs a device lists when asked which it holds: its answer is one
// packet of at most 89 bytes, 20 of them header and status, each VM an entry
// of 4 bytes. A discovery finds no VM beyond them.
inline constexpr std::int32_t kMostVMsAnEnclosureLists = 17;

// Every enclosure holds a record of each VM it takes part in (a meta VM's
// constituents hold it under the meta VM's number, one record for them all);
// an enclosure that would hold more records than its device can list is an
// error naming it, the count and the limit, reported after the walk in the
// order the enclosures were first met. Registers for VirtualMatrix.
class EnclosureVMListValidation : public ValidationTest {
public:
    EnclosureVMListValidation(std::string name, NetworkValidator* validator);

    void VisitVirtualMatrix(const VirtualMatrixReport& report) override;
    void Undo() override;

private:
    std::vector<const Enclosure*> order_;
    std::map<const Enclosure*, std::set<std::uint16_t>> numbers_;
};

}  // namespace qv
