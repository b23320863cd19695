#pragma once
// "View Signal Names": the modeless window listing the signals the program
// knows, one tab each for the standard, the aggregate and (when the
// catalogue held any as the window was made) the temporary signals, and the
// way into "Convert Signal Names" for the temporary ones.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs/logic/DialogGeometryStore.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class SignalCatalogue;
class ZoDocument;
}  // namespace qv

namespace qv::ui {

class SignalNamesWindowLogic {
public:
    static constexpr int kClose = 2;
    static constexpr int kList = 1014;
    static constexpr int kRename = 1159;
    static constexpr int kTabs = 1204;

    static constexpr int kStandardTab = 0;
    static constexpr int kAggregateTab = 1;
    static constexpr int kTemporaryTab = 2;

    // The smallest client size, and the narrowest column.
    static constexpr DialogSize kMinimumSize{450, 300};
    static constexpr int kColumnWidth = 125;
    // The window's name in the geometry store.
    static constexpr const char* kGeometryName = "NamedSignalDialog";

    // One row of the list: the three columns "Name", "Type", "Description".
    struct Row {
        std::string name;
        std::string type;
        std::string description;
        friend bool operator==(const Row&, const Row&) = default;
    };

    // Runs "Convert Signal Names" over the given name: the answer of the
    // document's guarded modal run (ZoDocument::kModalOk when the conversion
    // changed the model).
    using ConversionRun = std::function<int(const std::string& givenName)>;

    // The tab set is fixed here; tab 0 is selected and filled.
    explicit SignalNamesWindowLogic(const SignalCatalogue& catalogue);

    // The tab captions (control kTabs' rows), "&Rename" shown and enabled.
    const DialogState& State() const { return state_; }
    int TabCount() const { return static_cast<int>(state_.Find(kTabs)->rows.size()); }
    int Tab() const { return tab_; }
    const std::vector<Row>& Rows() const { return rows_; }

    // Selects the tab and refills the list; a tab the window does not have
    // is ignored.
    void SelectTab(int tab);
    // The window was shown or hidden: tab 0, refilled.
    void OnShowChanged();
    // False while a worker holds the model: "&Rename" is disabled.
    void SetModelAvailable(bool available);
    // The name the conversion opens with: the marked row's name, empty
    // when no row is marked.
    std::string RenameTarget(std::optional<int> markedRow) const;
    // "&Rename": runs the conversion through the document's guarded modal
    // run; when it changed the model, the list is refilled under the wait
    // cursor and the views are told to rebuild. True in that case.
    bool OnRename(ZoDocument& document, std::optional<int> markedRow, const ConversionRun& run);

private:
    void Refill();
    void UpdateRename();

    const SignalCatalogue& catalogue_;
    int tab_ = kStandardTab;
    bool modelAvailable_ = true;
    std::vector<Row> rows_;
    DialogState state_;
};

}  // namespace qv::ui
