#pragma once
// "Convert Signal Names": the user pairs temporary signals, VM by VM, with
// standard signals; OK applies every pair at once (each temporary signal is
// replaced by its standard signal in the model and leaves the catalogue),
// Cancel applies nothing. The logic only reads the catalogue until OK.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class SignalCatalogue;
class ZoDocument;
}  // namespace qv

namespace qv::ui {

class MergeSignalDialogLogic {
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kRename = 1198;
    static constexpr int kStandardList = 1199;
    static constexpr int kTemporaryList = 1200;
    static constexpr int kFinalList = 1201;
    static constexpr int kVMCombo = 1202;
    // The narrowest any column gets.
    static constexpr int kColumnWidth = 20;

    // A row of the standard list.
    struct StandardRow {
        std::string name;
        std::string type;
        std::string description;
        friend bool operator==(const StandardRow&, const StandardRow&) = default;
    };
    // A pair made: the standard name and the temporary name it replaces.
    struct Pair {
        std::string standard;
        std::string temporary;
        friend bool operator==(const Pair&, const Pair&) = default;
    };

    // Opens over the catalogue's names; givenName is the temporary name
    // marked in the signal names window (may be empty).
    MergeSignalDialogLogic(SignalCatalogue& catalogue, std::string givenName);

    // The combo's entries (VM names) and the selected one (-1: none), the
    // combo and "&Rename >>" enabled, the lists' rows.
    const DialogState& State() const { return state_; }
    const std::vector<std::string>& VMNames() const { return vmNames_; }
    int SelectedVM() const { return selected_; }
    const std::vector<std::string>& TemporaryRows() const { return temporary_; }
    const std::vector<StandardRow>& StandardRows() const { return standard_; }
    // The pairs in the order they were made ("Final Standard Signals").
    const std::vector<Pair>& Pairs() const { return pairs_; }
    std::vector<std::string> StandardNames() const;

    // Another combo entry: the lists show its signals.
    void OnVMSelected(int index);
    // "&Rename >>" with the rows selected in the standard and temporary
    // lists. Answers the message to show: the refusal when a side has no
    // selection, "All temp signals have been renamed" when the last VM went;
    // nothing otherwise.
    std::optional<std::string> OnRename(std::optional<int> standardRow,
                                        std::optional<int> temporaryRow);

    // OK: every pair is applied to the document's model and catalogue as
    // one operation under the model lock, and the document is marked
    // modified. Without pairs nothing is applied and the modified flag stays
    // as it is. False when nothing was applied (no pairs, or a worker holds
    // the model: then "System Busy" was shown).
    bool Apply(ZoDocument& document) const;

private:
    void Refill();
    void UpdateState();
    bool IsConverted(const std::string& temporary) const;
    // Whether a temporary signal beginning with the prefix was converted.
    bool HasConvertedSignals(const std::string& prefix) const;

    SignalCatalogue& catalogue_;
    std::vector<std::string> vmNames_;
    int selected_ = -1;
    std::vector<std::string> temporary_;
    std::vector<StandardRow> standard_;
    std::vector<Pair> pairs_;
    bool finished_ = false;
    DialogState state_;
};

}  // namespace qv::ui
