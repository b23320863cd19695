#pragma once
// What the two meta-VM dialogs share: the VMs they are offered, the list of
// available VMs, the number and name fields with their read-back, and OK with
// its checks and the creation of the meta VM. The dual-stage dialog
// (MsrVmDialogLogic.h) and the looping dialog (LoopingVmDialogLogic.h) add
// their own lists and rules.
//
// Every row is tied to its VM by the VM's node id, never by the text shown.
// A VM is offered when it passes its own validity test, lies in exactly one
// enclosure and is no constituent of another meta VM yet: the meta VM would
// refuse any other VM as a constituent.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/TypedText.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class BuildDecorator;
class ConfigNode;
class IPrompt;
}  // namespace qv

namespace qv::ui {

// What the dialogs read of one VM.
struct MetaVmEntry {
    std::uint32_t nodeId = 0;
    std::uint16_t number = 0;
    std::string name;
    // Source and destination channel counts.
    std::uint16_t inputHeight = 0;
    std::uint16_t outputHeight = 0;
    // Node ids of the enclosures the VM's matrices lie in.
    std::vector<std::uint32_t> enclosures;
    // The VM passes its own validity test.
    bool valid = true;
    // The VM is a constituent of a meta VM already.
    bool inMetaVM = false;
};

// The VMs among the nodes, in the nodes' order (other nodes are skipped).
std::vector<MetaVmEntry> ReadMetaVmEntries(const std::vector<ConfigNode*>& vms);

// What OK asks to be made.
struct MetaVmRequest {
    std::uint16_t number = 0;
    std::string name;
    std::string description;
    // Node ids of the constituents; the index is the constituent's role.
    std::vector<std::uint32_t> constituents;
};

// Makes the meta VM; answers its node id, 0 when none was made.
using MetaVmCreator = std::function<std::uint32_t(const MetaVmRequest&)>;
// What the validation would refuse of the meta VM asked for, each finding a
// text that names what to change; none when it would pass.
using MetaVmChecker = std::function<std::vector<std::string>(const MetaVmRequest&)>;

// Makes a dual-stage (looping: false) or looping meta VM through the
// decorator from the VMs among the nodes.
MetaVmCreator MakeMetaVmCreator(BuildDecorator& builder, const std::vector<ConfigNode*>& vms,
                                bool looping);

class MetaVmDialogLogic {
public:
    static constexpr int kOk = 1;
    static constexpr int kInputHeight = 1441;
    static constexpr int kOutputHeight = 1442;
    static constexpr int kNumber = 1446;
    static constexpr int kName = 1447;
    static constexpr std::int64_t kLargestNumber = 0xFFFF;
    static constexpr std::size_t kMaxName = kNameBytes;

    // Whether a name is legal and no node of the model bears it.
    using NameRule = std::function<bool(const std::string&)>;

    // What the dialog reaches beyond itself.
    struct Services {
        // Shows the warnings and refusals.
        IPrompt& prompt;
        NameRule isLegalUniqueName;
        MetaVmCreator create;
        // Of every VM and meta VM: the new meta VM takes none of them.
        std::set<std::uint16_t> usedNumbers;
        // Asked at OK before the meta VM is made; without one nothing is
        // refused there.
        MetaVmChecker check = {};
    };

    virtual ~MetaVmDialogLogic() = default;
    MetaVmDialogLogic(const MetaVmDialogLogic&) = delete;
    MetaVmDialogLogic& operator=(const MetaVmDialogLogic&) = delete;

    const DialogState& State() const { return state_; }
    // The rows of a list, top to bottom, one text per column.
    virtual std::vector<std::vector<std::string>> Rows(int list) const;

    // The fields as the user typed them.
    void OnNumberChanged(const std::string& text);
    void OnNameChanged(const std::string& text);
    // The rows now selected in a list (by mouse or keyboard).
    void OnSelectionChanged(int list, const std::vector<int>& rows);
    // The rows of a list the logic holds selected, ascending.
    std::vector<int> Selection(int list) const;

    // OK: true when the dialog closes; a refusal has been shown otherwise.
    bool OnOk();
    // Cancel: true when the dialog closes (the fields read back).
    bool OnCancel();
    // The node id of the meta VM made on OK; 0 when none was made.
    std::uint32_t CreatedNodeId() const { return created_; }
    // The control to give the focus after a refusal, once; 0 for none.
    int TakeFocusRequest();

protected:
    MetaVmDialogLogic(std::vector<MetaVmEntry> vms, Services services, int availableList,
                      const char* defaultName, const char* description);

    const MetaVmEntry& Vm(std::size_t index) const { return vms_[index]; }
    // Reads the fields back; false after the refusal was shown.
    bool ReadFields();
    void Warn(const std::string& text);
    // The VMs of the list's selected rows, top to bottom, taken out of it.
    std::vector<std::size_t> TakeSelected(int list, std::vector<std::size_t>& rows);
    // Puts the VMs back into the available list, in its order.
    void ReturnToAvailable(const std::vector<std::size_t>& taken);
    std::size_t SelectedCount(int list) const;
    // The rows of a constituent list: running index from 1, number, name.
    std::vector<std::vector<std::string>> IndexedRows(const std::vector<std::size_t>& list) const;
    // Forgets every selection (the lists are shown again) and refreshes.
    void AfterAction();

    // The constituents in role order (role 0 first).
    virtual std::vector<std::size_t> Constituents() const = 0;
    // Button states and dimensions from the lists.
    virtual void Refresh() = 0;
    // Whether OK refuses the constituents (the refusal shown); none by default.
    virtual bool RefusesConstituents(const std::vector<std::size_t>& /*constituents*/) {
        return false;
    }
    // The positions in the constituents of the first two that lie in one
    // enclosure; none when no two do.
    std::optional<std::pair<std::size_t, std::size_t>> SharedEnclosure(
        const std::vector<std::size_t>& constituents) const;
    // Whether the meta VM is of the looping kind (its constituents are
    // support VMs) rather than a dual-stage one.
    virtual bool Looping() const = 0;
    // The constituent at the position by the role it was picked for and its
    // name.
    std::string RoleOf(const std::vector<std::size_t>& constituents, std::size_t position) const;
    // Lines that name, for each constituent, the available VMs that would
    // pass in its place (at most kMaxStandIns each), or one line saying none
    // would.
    std::string StandInsText(const std::vector<std::size_t>& constituents) const;
    static constexpr std::size_t kMaxStandIns = 5;

    DialogState state_;
    std::vector<std::size_t> available_;

private:

    std::vector<MetaVmEntry> vms_;
    Services services_;
    int availableList_;
    std::string description_;
    std::map<int, std::vector<int>> selections_;
    std::uint16_t number_ = 0;
    std::string name_;
    std::uint32_t created_ = 0;
    int focus_ = 0;
};

// What the dialogs reach in the decorator's model: its name rule, the maker
// of the meta VM's kind from the nodes, and the numbers of its VMs and meta VMs.
struct MetaVmModelServices {
    MetaVmDialogLogic::NameRule isLegalUniqueName;
    MetaVmCreator create;
    std::set<std::uint16_t> usedNumbers;
    // The validation's findings on the meta VM of the kind (MetaVMFindings).
    MetaVmChecker check;
};
MetaVmModelServices ModelServicesOf(BuildDecorator& builder, const std::vector<ConfigNode*>& vms,
                                    bool looping);

// "W x H": the dimension text of a VM.
std::string DimensionText(const MetaVmEntry& vm);

}  // namespace qv::ui
