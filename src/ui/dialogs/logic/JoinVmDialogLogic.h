#pragma once
// "Create Joined Virtual Matrix": the user moves VMs with disjoint signal
// sets into the joined list and gives the new VM its number, name,
// directions and sync flag; the dialog works out the channel numbers all
// joined VMs have in common. The joined VM itself is built by the command.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/VirtualMatrixDialogs.h"
#include "model/TypedText.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class ZoDocument;
}  // namespace qv

namespace qv::ui {

// What the dialog reads of one VM of the document.
struct JoinVmEntry {
    std::uint32_t nodeId = 0;
    std::string name;
    std::uint16_t number = 0;
    std::vector<std::string> signalNames;
    std::vector<std::uint16_t> sourceChannels;
    std::vector<std::uint16_t> destinationChannels;
    // The VM passes its own validity test.
    bool valid = true;
};

// The document's VMs (root-node kind VirtualMatrix) in the document's order.
std::vector<JoinVmEntry> ReadJoinVmEntries(ZoDocument& document);

// A message box to show: its text and caption (empty: the application's
// name).
struct DialogNotice {
    std::string text;
    std::string caption;
};

// "The virtual matrix number <number> is already in use.  ...".
std::string VMNumberInUseText(std::uint32_t number);

// The numbers of the channels both lists hold, in the order of the shorter
// list (of later when both are equally long).
std::vector<std::uint16_t> IntersectChannels(const std::vector<std::uint16_t>& earlier,
                                             const std::vector<std::uint16_t>& later);

class JoinVmDialogLogic {
public:
    static constexpr int kAvailable = 1006;
    static constexpr int kJoined = 1030;
    static constexpr int kAdd = 1016;
    static constexpr int kRemove = 1041;
    static constexpr int kNumber = 1378;
    static constexpr int kName = 1377;
    static constexpr int kDescription = 1379;
    static constexpr int kSources = 1079;
    static constexpr int kDestinations = 1080;
    static constexpr int kSync = 1315;
    static constexpr int kAllChannels = 1180;
    static constexpr int kSpecificChannels = 1181;
    static constexpr int kChannelEdit = 1376;
    static constexpr int kChannelCombo = 1007;
    static constexpr std::size_t kMaxName = kNameBytes;
    static constexpr std::size_t kMaxDescription = kDescriptionBytes;

    // What OK hands back.
    struct Result {
        std::uint16_t number = 0;
        std::string name;
        std::string description;
        // Node ids of the joined VMs, top to bottom.
        std::vector<std::uint32_t> vmIds;
        std::vector<std::uint16_t> sourceNumbers;
        std::vector<std::uint16_t> destinationNumbers;
        // 0 sources, 1 destinations, 2 both, 3 neither.
        std::int32_t directions = 2;
        bool sync = false;
    };

    // vms in the document's order; usedNumbers: of every VM and meta VM.
    JoinVmDialogLogic(std::vector<JoinVmEntry> vms, std::uint32_t freeNumber,
                      std::set<std::uint16_t> usedNumbers);

    const DialogState& State() const { return state_; }
    // The rows of a list (kAvailable or kJoined): number, name, signal names.
    std::vector<std::vector<std::string>> Rows(int list) const;
    // The information shown as the dialog opens: the VMs not offered.
    const std::optional<DialogNotice>& OpeningNotice() const { return opening_; }

    // Add: the selected available rows, top to bottom; one notice per row
    // refused for a signal conflict.
    std::vector<DialogNotice> OnAdd(std::vector<int> selected);
    // Remove: the selected joined rows go back to the available list.
    void OnRemove(std::vector<int> selected);
    void OnNameChanged(const std::string& text);
    // Any character other than a digit makes the number 0.
    void OnNumberChanged(const std::string& text);
    void OnSourcesClicked(bool checked);
    void OnDestinationsClicked(bool checked);
    void OnSyncClicked(bool checked);
    // The refusal to show, with the dialog staying open; or nothing, and the
    // result is ready.
    std::optional<DialogNotice> OnOk();
    const Result& GetResult() const { return result_; }

private:
    void ShowFields();
    std::string Description() const;

    std::vector<JoinVmEntry> vms_;
    std::set<std::uint16_t> usedNumbers_;
    // Entries of the two lists, as indexes into vms_.
    std::vector<std::size_t> available_;
    std::vector<std::size_t> joined_;
    std::uint32_t number_;
    std::string name_;
    bool sources_ = true;
    bool destinations_ = true;
    bool sync_ = false;
    std::optional<DialogNotice> opening_;
    Result result_;
    DialogState state_;
};

// What the command reads back: the joined VMs found again by their node ids.
JoinVMAnswer MakeJoinVMAnswer(const JoinVmDialogLogic::Result& result, ZoDocument& document);

}  // namespace qv::ui
