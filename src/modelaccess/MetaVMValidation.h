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
// name + " - " + role + " and " + role + " lie in one enclosure: " +
// enclosure name, each role as ConstituentRole words it
inline constexpr const char* kSharedEnclosureLead = " - ";
inline constexpr const char* kSharedEnclosureMiddle = " and ";
inline constexpr const char* kSharedEnclosureTail = " lie in one enclosure: ";
// A constituent by the role it was picked for and its name: a DSR's key 0 is
// its final stage, key N its prestage N; a looping VM's key N is its support
// VM N + 1, as the dialogs number them.
inline constexpr const char* kFinalStageRole = "the final stage '{}'";
inline constexpr const char* kPrestageRole = "prestage {} '{}'";
inline constexpr const char* kSupportRole = "support VM {} '{}'";
// A constituent's name after its role: " '" + name + "'".
inline constexpr const char* kNameLead = " '";
inline constexpr const char* kNameTail = "'";
// name + " - Prestage " + key + " '" + its name + "' has " + count + "
// destination channels, the final stage " + count
inline constexpr const char* kPrestageDestinationsLead = " - Prestage ";
inline constexpr const char* kPrestageDestinationsMiddle = " has ";
inline constexpr const char* kPrestageDestinationsTail = " destination channels, the final stage ";
// name + " - The final stage '" + its name + "' has " + count + " source
// channels, fewer than the " + count + " tie lines of its prestages"
inline constexpr const char* kTieLinesLead = " - The final stage";
inline constexpr const char* kTieLinesHas = " has ";
inline constexpr const char* kTieLinesMiddle = " source channels, fewer than the ";
inline constexpr const char* kTieLinesTail = " tie lines of its prestages";
// name + " - The prestages have " + count + " source channels in all, fewer
// than the " + count + " tie lines, which leaves the final stage's direct
// sources no place"
inline constexpr const char* kDirectSourcesLead = " - The prestages have ";
inline constexpr const char* kDirectSourcesMiddle = " source channels in all, fewer than the ";
inline constexpr const char* kDirectSourcesTail =
    " tie lines, which leaves the final stage's direct sources no place";
}  // namespace texts::meta_vm_validation

// The role of the constituent of the key (kFinalStageRole ...) with its name.
std::string ConstituentRole(bool looping, std::int32_t key, const std::string& name);

// What a meta VM needs to be downloaded: its constituents are keyed 0 to
// n - 1 without gaps (the downloads walk the keys in that range), and no two
// of them lie in the same enclosure (each enclosure keeps one set of
// attributes, channel tables and partition records per meta VM). A DSR's
// prestages each have as many destination channels as its final stage (the
// devices hold one destination count per DSR, and the tie lines follow it),
// and the final stage has a source channel for each tie line; a final stage
// with sources of its own beyond the tie lines (direct sources) needs
// prestages of at least as many sources in all as tie lines (the devices
// number the direct sources after the prestages' sources, in the table that
// holds the tie lines first). Each broken
// rule is an error naming the meta VM (and the constituents by role, and the
// counts). Registers for MSRVM
// and LoopingVM.
class MetaVMConstituentValidation : public ValidationTest {
public:
    MetaVMConstituentValidation(std::string name, NetworkValidator* validator);

    void VisitMSRVM(const MSRVMReport& report) override;
    void VisitLoopingVM(const LoopingVMReport& report) override;

private:
    void Check(const MetaVMReport& report, bool looping) const;
    // The DSR's stage counts.
    void CheckStages(const MSRVMReport& report) const;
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
