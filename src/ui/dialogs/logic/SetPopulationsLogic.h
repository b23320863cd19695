#pragma once
// The logic of "Manage Board Slots": a private slot table of one enclosure
// that the person edits (insert, remove, populate with generic boards)
// under the slot rules of the enclosure's model, the board list with its
// filters, the matrix list, and the stored window size and column orders.
// The model is not changed here; OK applies the table (see Apply seam below).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Enumerations.h"
#include "model/Reporter.h"
#include "model/TypedText.h"
#include "ui/dialogs/logic/BoardListFilter.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class BuildDecorator;
class Enclosure;
class ExceptionAccumulator;
class IOBoard;
class IPrompt;
class PreferenceFile;
}  // namespace qv

namespace qv::ui {

// Control ids of the dialog.
namespace population_id {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kQvNetId = 1000;
inline constexpr int kTypeName = 1049;
inline constexpr int kInsertBoard = 1052;
inline constexpr int kRemoveBoard = 1055;
inline constexpr int kSlotCount = 1058;
inline constexpr int kBoardList = 1076;
inline constexpr int kName = 1103;
inline constexpr int kAdvancedGroup = 1190;
inline constexpr int kSlotList = 1196;
inline constexpr int kChangeMatrixResource = 1269;
inline constexpr int kMatrixList = 1270;
inline constexpr int kVis = 1392;
inline constexpr int kPopulateGeneric = 1400;
inline constexpr int kMatrixGroup = 1406;
inline constexpr int kQvNetIdGroup = 1407;
inline constexpr int kQvNetIdHint = 1408;
inline constexpr int kFilter = 1413;
inline constexpr int kFilterLabel = 1414;
}  // namespace population_id

// The slot positions of the slot rules (0-based). For the 4WR they follow
// the total input count of its matrix number 1 (none: no such matrix); for
// every other model the input slot count.
int FirstOutputIndexOf(ZoCoreRootNode type, int inputSlotCount,
                       std::optional<std::int32_t> matrixOneInputs);
int LastInputIndexOf(ZoCoreRootNode type, int inputSlotCount,
                     std::optional<std::int32_t> matrixOneInputs);
// True when every IO slot of the enclosure takes boards of either direction.
bool HasBidirectionalSlots(const Enclosure& enclosure);
// False for the models whose matrix resource is fixed.
bool IsMatrixResourceChangeable(ZoCoreRootNode type);

// Where the window size and column orders are kept: text values by section
// and key.
class ILayoutStore {
public:
    virtual ~ILayoutStore() = default;
    virtual std::optional<std::string> Find(std::string_view section,
                                            std::string_view key) const = 0;
    virtual void Put(std::string_view section, std::string_view key, std::string_view value) = 0;
};

// The store over the program's preference file.
class PreferenceLayoutStore : public ILayoutStore {
public:
    explicit PreferenceLayoutStore(PreferenceFile& file) : file_(file) {}
    std::optional<std::string> Find(std::string_view section, std::string_view key) const override;
    void Put(std::string_view section, std::string_view key, std::string_view value) override;

private:
    PreferenceFile& file_;
};

// A stored column order: one decimal digit per column in display order. It
// is used only when it is a permutation of the list's column indexes.
std::optional<std::vector<int>> ColumnOrderFromText(std::string_view text, int columnCount);
std::string ColumnOrderText(const std::vector<int>& order);

struct ClientSize {
    int width = 0;
    int height = 0;
    bool operator==(const ClientSize&) const = default;
};

// What the dialog takes from the store when it opens; unset parts keep the
// defaults.
struct PopulationLayout {
    std::optional<ClientSize> size;
    std::optional<std::vector<int>> boardColumns;
    std::optional<std::vector<int>> matrixColumns;
    std::optional<std::vector<int>> slotColumns;
};
// A stored size with a part of 0 or less is ignored; a part larger than the
// screen is cut to the screen.
PopulationLayout LoadPopulationLayout(const ILayoutStore& store, ClientSize screen);
// Writes the size and the column orders (display order of each list).
void SavePopulationLayout(ILayoutStore& store, ClientSize size,
                          const std::vector<int>& boardColumns,
                          const std::vector<int>& matrixColumns,
                          const std::vector<int>& slotColumns);

class SetPopulationsLogic {
public:
    static constexpr int kMinWidth = 656;
    static constexpr int kMinHeight = 466;
    // The longest name an enclosure takes, in bytes (kNameBytes).
    static constexpr std::size_t kMaxNameLength = kNameBytes;

    // Whether a slot holds a board. Kept apart from the texts, since a
    // board's description may read like a marker (a generic input board's
    // is "unspecified").
    enum class SlotState {
        Unspecified,  // empty since the dialog opened, not touched
        Emptied,      // emptied in the dialog
        Populated,
    };
    // One row of the slot table.
    struct SlotRow {
        std::string applied;
        std::string current;
        std::string currentId;
        SlotState state = SlotState::Unspecified;
    };
    using MatrixRow = std::vector<std::string>;

    struct Options {
        // The preference "EnableGenericBoards".
        bool genericsAllowed = false;
        // The hardware database file of the named filters; empty: the one
        // start-up chose.
        std::string databaseFile;
    };

    // Opens the dialog's state over the enclosure (borrowed with the
    // decorator). Errors reading the named filters go to the accumulator.
    SetPopulationsLogic(Enclosure& enclosure, BuildDecorator& builder, const Options& options,
                        ExceptionAccumulator& errors, IPrompt& prompt, ITextAsker& asker);
    ~SetPopulationsLogic();
    SetPopulationsLogic(const SetPopulationsLogic&) = delete;
    SetPopulationsLogic& operator=(const SetPopulationsLogic&) = delete;

    // --- The controls' state --------------------------------------------------
    const DialogState& State() const { return state_; }
    const std::vector<SlotRow>& Slots() const { return slots_; }
    const BoardRows& BoardList() const { return boardList_; }
    const std::vector<MatrixRow>& MatrixRows() const { return matrixRows_; }
    const std::vector<std::string>& FilterNames() const { return filterNames_; }
    // Slot indexes (0-based) selected in the slot list, ascending.
    const std::vector<int>& SlotSelection() const { return slotSelection_; }

    int PopulatedCount() const { return populatedCount_; }
    // 1-based; 0 means not fixed.
    int FirstOutputSlot() const { return firstOutputSlot_; }
    bool IsNameFixed() const { return nameFixed_; }
    const std::string& NameText() const { return nameText_; }
    const std::string& QvNetIdText() const { return qvNetIdText_; }
    bool VisFlag() const { return vis_; }
    const std::string& ChosenDescription() const { return chosenDescription_; }
    const std::string& ChosenIdText() const { return chosenIdText_; }
    const IOBoard* ChosenBoard() const { return chosenBoard_; }
    // The slot last given a board (the list scrolls it into view).
    std::optional<int> LastAssignedSlot() const { return lastAssigned_; }

    // --- The slot rules -----------------------------------------------------------
    int FirstOutputIndex() const;
    int LastInputIndex() const;
    // first: 1-based slot number; end: exclusive 0-based index. Slots empty
    // since the dialog opened come before slots emptied in it.
    std::optional<int> FindEmptySlot(int first, int end) const;
    bool IsSlotUsable(int index, ConnectorDirection direction) const;
    std::optional<int> FindFreeSlot(ConnectorDirection direction) const;
    bool IsPopulated(int index) const;
    // The IO board an ID text ("0x" and hex digits) names for the
    // enclosure's type; none for "none" and "unspecified".
    const IOBoard* LookupIOBoard(const std::string& idText) const;

    // --- What the person does ------------------------------------------------
    // Names longer than an enclosure takes are cut to kMaxNameLength.
    void SetNameText(std::string text);
    void SetQvNetIdText(std::string text);
    void SetVis(bool on);
    void SelectSlots(std::vector<int> indexes);
    // Selects a row of the board list; it becomes the chosen board type.
    void SelectBoardRow(int row);
    void InsertBoard();
    void RemoveBoard();
    void PopulateWithGeneric();
    // The filter combo's choice (an index into FilterNames).
    void OnFilterChanged(int index);
    // A click on a heading of the board list.
    void SortBoards(int column);
    // Refills the matrix list from the enclosure's matrices (after a matrix
    // resource change).
    void RefreshMatrices();

    // --- For the OK that applies the table -----------------------------------
    Enclosure& GetEnclosure() const { return enclosure_; }
    BuildDecorator& GetBuilder() const { return builder_; }
    // After a successful apply: every applied board becomes the current one.
    void MarkApplied();
    // 1-based; 0 unsets it.
    void SetFirstOutputSlot(int slot) { firstOutputSlot_ = slot; }

private:
    class MatrixReporter;

    void Assign(int index);
    void Refresh();
    void Message(const std::string& text);
    void ReadChosenBoard();
    std::optional<std::int32_t> MatrixOneInputs() const;
    void GenericPass(ConnectorDirection direction, bool overwrite);

    Enclosure& enclosure_;
    BuildDecorator& builder_;
    IPrompt& prompt_;
    ITextAsker& asker_;
    ZoCoreRootNode type_;
    bool bidirectional_;
    BoardListFilter filter_;
    BoardListFilter::Boards boards_;

    std::vector<SlotRow> slots_;
    std::vector<int> slotSelection_;
    int populatedCount_ = 0;
    int firstOutputSlot_ = 0;
    std::string chosenDescription_;
    std::string chosenIdText_;
    const IOBoard* chosenBoard_ = nullptr;
    std::optional<int> lastAssigned_;
    std::string nameText_;
    bool nameFixed_ = false;
    std::string qvNetIdText_;
    bool vis_ = false;
    bool genericsAllowed_ = false;
    BoardRows boardList_;
    std::vector<std::string> filterNames_;
    int filterIndex_ = 0;
    std::vector<MatrixRow> matrixRows_;
    DialogState state_;
};

}  // namespace qv::ui
