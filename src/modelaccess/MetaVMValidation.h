#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/ReportRecords.h"
#include "modelaccess/Validation.h"

namespace qv {

namespace texts::meta_vm_validation {
inline constexpr const char* kTestName = "Meta VM Constituent Test";
// name + " - Constituents are not numbered from 0 without gaps"
inline constexpr const char* kKeysWithGaps = " - Constituents are not numbered from 0 without gaps";
// name + " - Constituents " + key + " and " + key + " lie in one enclosure: " +
// enclosure name
inline constexpr const char* kSharedEnclosureLead = " - Constituents ";
inline constexpr const char* kSharedEnclosureMiddle = " and ";
inline constexpr const char* kSharedEnclosureTail = " lie in one enclosure: ";
}  // namespace texts::meta_vm_validation

// What a meta VM needs to be downloaded: its constituents are keyed 0 to
// n - 1 without gaps (the downloads walk the keys in that range), and no two
// of them lie in the same enclosure (each enclosure keeps one set of
// attributes, channel tables and partition records per meta VM). Each broken
// rule is an error naming the meta VM. Registers for MSRVM and LoopingVM.
class MetaVMConstituentValidation : public ValidationTest {
public:
    MetaVMConstituentValidation(std::string name, NetworkValidator* validator);

    void VisitMSRVM(const MSRVMReport& report) override;
    void VisitLoopingVM(const LoopingVMReport& report) override;

private:
    void Check(const MetaVMReport& report) const;
};

// What a full validation would refuse of a meta VM before it is made: the
// texts of the errors its tests find in the meta VM's own reports (the
// constituent checks above among them), in their order; none when it would
// pass. The meta VM is of the looping kind or the dual-stage kind, with that
// number, name and description and these constituents (role → VM, none of
// them a constituent yet); it is made aside and gone again, the VMs as
// they were.
std::vector<std::string> MetaVMFindings(AbstractZoModel& model, bool looping, std::uint16_t number,
                                        const std::string& name, const std::string& description,
                                        const ConstituentMap& constituents);

}  // namespace qv
