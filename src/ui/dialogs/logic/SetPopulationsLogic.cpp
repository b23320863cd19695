/*
 * Works out which I/O boards go into an enclosure's slots, together with the board list, filter
 * and matrix list shown beside them. The constructor reads the enclosure's present boards into
 * slot rows; inserting, removing and generic filling then change just those rows, and MarkApplied
 * makes the current boards the applied ones. Slots are addressed by index from 0, but
 * firstOutputSlot_ is a slot number from 1, with 0 for no boundary yet. populatedCount_ must stay
 * in step with the rows' states, and Refresh copies the members into the dialog state.
 */
#include "ui/dialogs/logic/SetPopulationsLogic.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "app/AppPorts.h"
#include "app/PreferenceFile.h"
#include "foundation/TextHelpers.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/HardwareDatabase.h"
#include "model/Board.h"
#include "model/Enclosure.h"
#include "model/Halvex.h"
#include "model/Matrix.h"
#include "model/ReportRecords.h"
#include "model/Saberin.h"
#include "model/Slot.h"
#include "ui/dialogs/logic/SetPopulationsTexts.h"

namespace qv::ui {

namespace T = population_text;
namespace Id = population_id;

// --- Slot positions -----------------------------------------------------------

int FirstOutputIndexOf(ZoCoreRootNode type, int inputSlotCount,
                       std::optional<std::int32_t> matrixOneInputs) {
    // The result is an index from 0. On a 4WR it follows matrix 1's inputs: 16 give 1, 32 give 8
    // and 48 give 12. Other counts, such as 24, and a 4WR without matrix 1 fall through to the
    // input slot count. With 8 input slots that is index 8, the ninth slot.
    if (type == ZoCoreRootNode_4WR && matrixOneInputs) {
        const std::int32_t inputs = *matrixOneInputs;
        if (inputs <= 16) return 1;
        if (inputs == 32) return 8;
        if (inputs >= 48) return 12;
    }
    return inputSlotCount;
}

int LastInputIndexOf(ZoCoreRootNode type, int inputSlotCount,
                     std::optional<std::int32_t> matrixOneInputs) {
    // On a 4WR the input range can overlap the output range of FirstOutputIndexOf. With 16 inputs,
    // inputs reach index 3 while outputs start at 1, and with 48 they reach 14 while outputs start
    // at 12. With 32 the ranges meet at 7 and 8 without overlap.
    if (type == ZoCoreRootNode_4WR && matrixOneInputs) {
        const std::int32_t inputs = *matrixOneInputs;
        if (inputs <= 16) return 3;
        if (inputs == 32) return 7;
        if (inputs >= 48) return 14;
        return 0;
    }
    return FirstOutputIndexOf(type, inputSlotCount, matrixOneInputs) - 1;
}

bool HasBidirectionalSlots(const Enclosure& enclosure) {
    // The test goes by class, so classes derived from these two count as well. For such enclosures
    // the slot checks ignore a board's direction.
    return dynamic_cast<const Halvex*>(&enclosure) != nullptr ||
           dynamic_cast<const Saberin*>(&enclosure) != nullptr;
}

bool IsMatrixResourceChangeable(ZoCoreRootNode type) {
    // Both tests are ranges over the enumeration's values, so a type added between the bounds
    // becomes fixed without a change here. Check this function when the enumeration is extended.
    const bool fixedHalvexTo8WMBa = type >= ZoCoreRootNode_Halvex && type <= ZoCoreRootNode_8WMBa;
    const bool fixedLater = type >= ZoCoreRootNode_Saberin && type <= ZoCoreRootNode_TorvaneRTV;
    return !fixedHalvexTo8WMBa && !fixedLater;
}

// --- Layout store -------------------------------------------------------------

std::optional<std::string> PreferenceLayoutStore::Find(std::string_view section,
                                                       std::string_view key) const {
    return file_.Find(section, key);
}

void PreferenceLayoutStore::Put(std::string_view section, std::string_view key,
                                std::string_view value) {
    file_.Put(section, key, value);
}

// One digit stands for one column, which limits the count to ten. The length check and the refusal
// of repeats together ensure a full permutation: for three columns "201" gives 2, 0, 1, while
// "221" and "013" are refused.
std::optional<std::vector<int>> ColumnOrderFromText(std::string_view text, int columnCount) {
    if (columnCount <= 0 || columnCount > 10 || text.size() != static_cast<std::size_t>(columnCount)) {
        return std::nullopt;
    }
    std::vector<int> order;
    std::vector<bool> seen(static_cast<std::size_t>(columnCount), false);
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int column = c - '0';
        if (column >= columnCount || seen[static_cast<std::size_t>(column)]) return std::nullopt;
        seen[static_cast<std::size_t>(column)] = true;
        order.push_back(column);
    }
    return order;
}

// The text can be read back by ColumnOrderFromText only while the columns are numbered 0 to 9,
// because no separator is written.
std::string ColumnOrderText(const std::vector<int>& order) {
    std::string text;
    for (int column : order) text += DecimalString(column);
    return text;
}

namespace {

// A stored size part; none when it is no decimal number.
std::optional<std::int64_t> StoredNumber(const ILayoutStore& store, std::string_view key) {
    const auto text = store.Find(T::kSizeSection, key);
    if (!text) return std::nullopt;
    // The full 64-bit range is accepted here, and LoadPopulationLayout limits the value to the
    // screen afterwards.
    return ReadInteger(*text, std::numeric_limits<std::int64_t>::min(),
                       std::numeric_limits<std::int64_t>::max())
        .value;
}

std::optional<std::vector<int>> StoredOrder(const ILayoutStore& store, std::string_view key,
                                            int columns) {
    const auto text = store.Find(T::kColumnSection, key);
    if (!text) return std::nullopt;
    return ColumnOrderFromText(*text, columns);
}

}  // namespace

PopulationLayout LoadPopulationLayout(const ILayoutStore& store, ClientSize screen) {
    PopulationLayout layout;
    const auto width = StoredNumber(store, T::kWidthKey);
    const auto height = StoredNumber(store, T::kHeightKey);
    // The size is taken as a pair: when either part is missing, unreadable or not positive,
    // layout.size is not set.
    if (width && height && *width > 0 && *height > 0) {
        const auto fit = [](std::int64_t stored, int limit) {
            // A stored width of 3000 on a screen 1920 wide becomes 1920. An unknown screen size, 0
            // or less, caps at the largest int, which keeps the cast below within range.
            const std::int64_t cap = limit > 0 ? limit : std::numeric_limits<int>::max();
            return static_cast<int>(std::min(stored, cap));
        };
        layout.size = ClientSize{fit(*width, screen.width), fit(*height, screen.height)};
    }
    layout.boardColumns =
        StoredOrder(store, T::kBoardTypesKey, static_cast<int>(std::size(T::kBoardColumns)));
    layout.matrixColumns =
        StoredOrder(store, T::kMatricesKey, static_cast<int>(std::size(T::kMatrixColumns)));
    layout.slotColumns =
        StoredOrder(store, T::kSlotInsertionsKey, static_cast<int>(std::size(T::kSlotColumns)));
    return layout;
}

// Sections and keys must stay the same as in LoadPopulationLayout, which reads these values back.
void SavePopulationLayout(ILayoutStore& store, ClientSize size,
                          const std::vector<int>& boardColumns,
                          const std::vector<int>& matrixColumns,
                          const std::vector<int>& slotColumns) {
    store.Put(T::kSizeSection, T::kWidthKey, DecimalString(size.width));
    store.Put(T::kSizeSection, T::kHeightKey, DecimalString(size.height));
    store.Put(T::kColumnSection, T::kBoardTypesKey, ColumnOrderText(boardColumns));
    store.Put(T::kColumnSection, T::kMatricesKey, ColumnOrderText(matrixColumns));
    store.Put(T::kColumnSection, T::kSlotInsertionsKey, ColumnOrderText(slotColumns));
}

// --- The dialog's logic ---------------------------------------------------------

// Fills the matrix list: row number - 1 is replaced by each report.
class SetPopulationsLogic::MatrixReporter : public Reporter {
public:
    explicit MatrixReporter(std::vector<MatrixRow>& rows) : rows_(rows) {}
    void ReportMatrix(MatrixReport& r) override {
        // A number below 1 would turn into a huge index after the cast to an unsigned type.
        if (r.number < 1) return;
        const auto index = static_cast<std::size_t>(r.number - 1);
        // Growing to the reported number allows reports in any order. If matrix 3 comes first,
        // rows 0 and 1 stay blank until their own reports arrive.
        if (rows_.size() <= index) rows_.resize(index + 1);
        rows_[index] = {DecimalString(r.number),
                        r.name,
                        DecimalString(r.inputCount) + "x" + DecimalString(r.outputCount),
                        DecimalString(r.firstInput),
                        DecimalString(r.firstOutput),
                        DecimalString(r.replicationLevel)};
    }

private:
    std::vector<MatrixRow>& rows_;
};

// The steps depend on each other: the board prototypes must be listed before the filter can build
// the shown list, and that list must exist before its first row is selected. Refresh comes last
// because it copies what the earlier steps have set.
SetPopulationsLogic::SetPopulationsLogic(Enclosure& enclosure, BuildDecorator& builder,
                                         const Options& options, ExceptionAccumulator& errors,
                                         IPrompt& prompt, ITextAsker& asker)
    : enclosure_(enclosure),
      builder_(builder),
      prompt_(prompt),
      asker_(asker),
      type_(enclosure.GetRootNodeType()),
      bidirectional_(HasBidirectionalSlots(enclosure)),
      filter_(errors, enclosure.GetRootNodeType(),
              options.databaseFile.empty() ? DatabasePath::Current() : options.databaseFile),
      chosenDescription_(T::kInitialBoardDescription),
      chosenIdText_(T::kInitialBoardId),
      vis_(enclosure.HasVertTimingBoard()),
      genericsAllowed_(options.genericsAllowed) {
    filter_.SetGenericsAllowed(genericsAllowed_);
    const HardwareDatabase& database = HardwareDatabase::Instance();
    database.ListBoardPrototypes(boards_, type_, ConfigNodeType_IOBoard, false);

    const int slotCount = enclosure.GetSlotCount();
    for (int number = 1; number <= slotCount; ++number) {
        const IOSlot* slot = enclosure.GetSlot(number);
        // An empty slot starts with the row's default state and the "unspecified" text, which
        // keeps it apart from a slot that RemoveBoard has emptied.
        SlotRow row{T::kNone, T::kUnspecified, T::kEmptyId};
        if (slot != nullptr && !slot->IsEmpty()) {
            const std::uint16_t id = slot->GetBoardId();
            row.applied = database.GetBoardName(id, type_);
            row.current = row.applied;
            row.currentId = HexIdString(id);
            row.state = SlotState::Populated;
        }
        slots_.push_back(std::move(row));
    }
    for (int i = 0; i < slotCount; ++i) {
        if (IsPopulated(i)) ++populatedCount_;
    }
    // This is a slot number, so 16 slots give 9, with inputs in 1 to 8 and outputs in 9 to 16. The
    // value 0 marks the types that have no such boundary at the start.
    firstOutputSlot_ =
        (bidirectional_ || type_ == ZoCoreRootNode_4WR) ? 0 : slotCount / 2 + 1;

    nameText_ = enclosure.GetName();
    if (nameText_.empty()) nameText_ = T::kPlaceholderName;
    // A name the enclosure already has cannot be edited. An empty name becomes the placeholder and
    // stays editable.
    nameFixed_ = nameText_ != T::kPlaceholderName;

    RefreshMatrices();
    filter_.GetFilterNames(filterNames_);
    filter_.ApplyFilter(boards_, boardList_, T::kShowAllBoards, asker_, prompt_);
    // Having a row selected from the start gives InsertBoard a board to work with. With an empty
    // list the initial description and id remain.
    if (!boardList_.rows.empty()) SelectBoardRow(0);
    Refresh();
}

SetPopulationsLogic::~SetPopulationsLogic() = default;

void SetPopulationsLogic::RefreshMatrices() {
    matrixRows_.clear();
    MatrixReporter reporter(matrixRows_);
    const int count = enclosure_.GetMatrixCount();
    for (int number = 1; number <= count; ++number) {
        // Accept leads back to the reporter's ReportMatrix, which writes the row. A number without
        // a matrix is passed over.
        if (Matrix* matrix = enclosure_.GetMatrix(number)) matrix->Accept(reporter);
    }
    if (matrixRows_.empty()) matrixRows_.push_back({T::kNoMatrices});
}

// Members are the source and state_ is the copy, so a method that changes a member used here has
// to call this before the dialog can show the change.
void SetPopulationsLogic::Refresh() {
    using namespace population_id;
    state_[kTypeName].text = enclosure_.GetTypeName();
    state_[kSlotCount].text = DecimalString(enclosure_.GetSlotCount());
    state_[kSlotCount].enabled = false;
    state_[kName].text = nameText_;
    state_[kName].enabled = !nameFixed_;
    state_[kName].maxLength = kMaxNameLength;
    state_[kQvNetId].text = qvNetIdText_;
    state_[kVis].checked = vis_;
    // The box is hidden by searching the type's name, with case respected, so it depends on that
    // text and not on type_.
    state_[kVis].visible = enclosure_.GetTypeName().find("Halvex") == std::string::npos;
    state_[kPopulateGeneric].visible = genericsAllowed_;
    state_[kChangeMatrixResource].visible = IsMatrixResourceChangeable(type_);
    state_[kFilter].rows = filterNames_;
    state_[kFilter].selection = filterIndex_;
}

// Read from the enclosure on every call, so a changed matrix 1 moves a 4WR's slot ranges at the
// next question.
std::optional<std::int32_t> SetPopulationsLogic::MatrixOneInputs() const {
    const Matrix* matrix = enclosure_.GetMatrix(1);
    if (matrix == nullptr) return std::nullopt;
    return matrix->GetTotalInputCount();
}

int SetPopulationsLogic::FirstOutputIndex() const {
    return FirstOutputIndexOf(type_, enclosure_.GetInputSlotCount(), MatrixOneInputs());
}

int SetPopulationsLogic::LastInputIndex() const {
    return LastInputIndexOf(type_, enclosure_.GetInputSlotCount(), MatrixOneInputs());
}

bool SetPopulationsLogic::IsPopulated(int index) const {
    return slots_.at(static_cast<std::size_t>(index)).state == SlotState::Populated;
}

// The first argument is a slot number from 1 and the second an index past the end, which equals
// the last slot number to search. FindEmptySlot(1, 8) thus covers slots 1 to 8, and the result is
// an index from 0.
std::optional<int> SetPopulationsLogic::FindEmptySlot(int first, int end) const {
    const int from = std::max(first - 1, 0);
    const int to = std::min(end, static_cast<int>(slots_.size()));
    // Slots that were never filled go first, and emptied ones are reused after that. If slot 2 was
    // emptied and slot 5 is unspecified, the result is index 4.
    for (const SlotState wanted : {SlotState::Unspecified, SlotState::Emptied}) {
        for (int i = from; i < to; ++i) {
            if (slots_[static_cast<std::size_t>(i)].state == wanted) return i;
        }
    }
    return std::nullopt;
}

// On an enclosure with one-way slots a direction other than input or output fits no slot.
bool SetPopulationsLogic::IsSlotUsable(int index, ConnectorDirection direction) const {
    if (index < 0 || index >= static_cast<int>(slots_.size())) return false;
    if (bidirectional_) return true;
    if (direction == ConnectorDirection_Input) return index <= LastInputIndex();
    if (direction == ConnectorDirection_Output) return index >= FirstOutputIndex();
    return false;
}

std::optional<int> SetPopulationsLogic::FindFreeSlot(ConnectorDirection direction) const {
    const int n = static_cast<int>(slots_.size());
    if (bidirectional_) return FindEmptySlot(1, n);
    if (type_ == ZoCoreRootNode_4WR) {
        if (direction == ConnectorDirection_Input) {
            // Adding 1 turns the last usable index into the end of the search: with 16 inputs the
            // index is 3 and slots 1 to 4 are searched.
            std::optional<int> r = FindEmptySlot(1, LastInputIndex() + 1);
            while (!r || !IsSlotUsable(*r, ConnectorDirection_Input)) {
                if (!r || *r >= n - 2) return std::nullopt;
                r = FindEmptySlot(*r + 2, n - 1);
            }
            return r;
        }
        if (direction == ConnectorDirection_Output) {
            // Here the 1 turns an index into a slot number: with 16 inputs index 1 becomes 2, so
            // the search starts at the second slot.
            std::optional<int> r = FindEmptySlot(FirstOutputIndex() + 1, n);
            while (!r || !IsSlotUsable(*r, ConnectorDirection_Output)) {
                if (!r || *r >= n - 1) return std::nullopt;
                r = FindEmptySlot(*r + 2, n);
            }
            return r;
        }
        return std::nullopt;
    }
    // With the boundary at 9 in a 16-slot enclosure, inputs search slots 1 to 8 and outputs 9 to
    // 16.
    if (direction == ConnectorDirection_Input) return FindEmptySlot(1, firstOutputSlot_ - 1);
    if (direction == ConnectorDirection_Output) return FindEmptySlot(firstOutputSlot_, n);
    return std::nullopt;
}

const IOBoard* SetPopulationsLogic::LookupIOBoard(const std::string& idText) const {
    if (idText == T::kNone || idText == T::kUnspecified) return nullptr;
    if (idText.size() < 2) return nullptr;
    // The first two characters are dropped unread as the prefix of the hexadecimal digits; the
    // length test above makes this valid for short texts.
    const std::string digits = idText.substr(2);
    // A longer text names no board of the database.
    if (digits.size() > 6) return nullptr;
    // The cast also turns a missing prototype into null, so callers have one value to test for "no
    // such board".
    return dynamic_cast<const IOBoard*>(HardwareDatabase::Instance().GetBoardPrototype(
        ParseHexId(digits), type_, ConfigNodeType_IOBoard));
}

void SetPopulationsLogic::SetNameText(std::string text) {
    text = FittedName(text);
    // A fixed name ignores the typed text, and the Refresh below puts the kept name back into the
    // state.
    if (!nameFixed_) nameText_ = std::move(text);
    Refresh();
}

void SetPopulationsLogic::SetQvNetIdText(std::string text) {
    qvNetIdText_ = std::move(text);
    Refresh();
}

void SetPopulationsLogic::SetVis(bool on) {
    vis_ = on;
    Refresh();
}

void SetPopulationsLogic::SelectSlots(std::vector<int> indexes) {
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    // After this the selection is sorted, free of repeats and within the slot list. RemoveBoard
    // relies on that when it indexes the slots without a check of its own.
    std::erase_if(indexes, [&](int i) { return i < 0 || i >= static_cast<int>(slots_.size()); });
    slotSelection_ = std::move(indexes);
}

void SetPopulationsLogic::SelectBoardRow(int row) {
    if (row < 0 || row >= static_cast<int>(boardList_.rows.size())) return;
    boardList_.selected = row;
    ReadChosenBoard();
}

// With no valid row selected, the board chosen before stays in force; GenericPass makes use of
// this.
void SetPopulationsLogic::ReadChosenBoard() {
    if (boardList_.selected < 0 ||
        boardList_.selected >= static_cast<int>(boardList_.rows.size())) {
        return;  // the previous choice stays
    }
    const BoardRow& row = boardList_.rows[static_cast<std::size_t>(boardList_.selected)];
    chosenDescription_ = row.cells[board_column::kDescription];
    chosenIdText_ = row.cells[board_column::kBoardId];
    // The lookup may give null, in which case the description and id are still shown but
    // InsertBoard does nothing.
    chosenBoard_ = LookupIOBoard(chosenIdText_);
}

void SetPopulationsLogic::Message(const std::string& text) {
    prompt_.Message(text, PromptIcon::Information, T::kHelpTipCaption);
}

void SetPopulationsLogic::Assign(int index) {
    SlotRow& row = slots_.at(static_cast<std::size_t>(index));
    // The count must be adjusted before the state is set below. Replacing the board of a populated
    // slot leaves the count unchanged.
    if (!IsPopulated(index)) ++populatedCount_;
    row.current = chosenDescription_;
    row.currentId = chosenIdText_;
    row.state = SlotState::Populated;
    lastAssigned_ = index;
}

// The board's direction selects the branch. Selected slots are tried one by one, with a message
// for each unsuitable one while the others are still filled; without a selection a single free
// slot is looked for.
void SetPopulationsLogic::InsertBoard() {
    ReadChosenBoard();
    if (chosenBoard_ == nullptr) return;
    const auto slotText = [](int index) { return T::kSlotPrefix + DecimalString(index + 1); };
    switch (chosenBoard_->GetDirection()) {
        case ConnectorDirection_Output:
            if (!slotSelection_.empty()) {
                for (int i : slotSelection_) {
                    if (IsSlotUsable(i, ConnectorDirection_Output)) {
                        Assign(i);
                    } else {
                        Message(slotText(i) + T::kNotOutputSlot);
                    }
                }
            } else if (const auto i = FindFreeSlot(ConnectorDirection_Output)) {
                // Where no boundary was set, the slot just found becomes the first output slot:
                // index 4 gives slot 5. Otherwise the boundary is taken afresh from the type and
                // matrix 1.
                firstOutputSlot_ = firstOutputSlot_ == 0 ? *i + 1 : FirstOutputIndex() + 1;
                Assign(*i);
            } else {
                Message(T::kNoOutputSlots);
            }
            break;
        case ConnectorDirection_Input:
            if (!slotSelection_.empty()) {
                for (int i : slotSelection_) {
                    if (IsSlotUsable(i, ConnectorDirection_Input)) {
                        Assign(i);
                    } else {
                        Message(slotText(i) + T::kNotInputSlot);
                    }
                }
            } else if (const auto i = FindFreeSlot(ConnectorDirection_Input)) {
                // With the boundary at 9, index 7 is slot 8 and is accepted. For enclosures split
                // at a fixed slot the search already ends below the boundary, so this test matters
                // for bidirectional and 4WR types.
                if (firstOutputSlot_ == 0 || *i + 1 < firstOutputSlot_) {
                    Assign(*i);
                } else {
                    Message(slotText(*i) + T::kNotInputSlot);
                }
            } else {
                Message(T::kNoInputSlots);
            }
            break;
        default:
            if (!slotSelection_.empty()) {
                // Boards that are neither input nor output go into the selected slots without a
                // direction check.
                for (int i : slotSelection_) Assign(i);
            } else if (const auto i = FindFreeSlot(ConnectorDirection_Both)) {
                Assign(*i);
            } else {
                Message(T::kNoSlots);
            }
            break;
    }
    Refresh();
}

void SetPopulationsLogic::RemoveBoard() {
    for (int i : slotSelection_) {
        // Skipping these keeps the count from falling twice for one board, and an unspecified slot
        // keeps its state.
        if (!IsPopulated(i)) continue;
        --populatedCount_;
        SlotRow& row = slots_[static_cast<std::size_t>(i)];
        row.current = T::kNone;
        row.currentId = T::kEmptyId;
        // The applied text is left alone, so the row still tells what was there until MarkApplied
        // runs.
        row.state = SlotState::Emptied;
    }
    firstOutputSlot_ = FirstOutputIndex() + 1;
    Refresh();
}

// Chooses the generic board, selects the slots it may fill and hands over to InsertBoard. The
// selection made before is replaced by the slots of this pass.
void SetPopulationsLogic::GenericPass(ConnectorDirection direction, bool overwrite) {
    const IOBoard* generic = enclosure_.GetGenericIOBoard(direction, 0);
    // Without a generic board of the direction nothing is inserted: the
    // board chosen before is never put in its place.
    if (generic == nullptr) return;
    chosenDescription_ = generic->GetDescription();
    chosenIdText_ = HexIdString(generic->GetBoardID());
    chosenBoard_ = generic;
    // The matching row is found by description. When the current filter hides the board, no row is
    // selected afterwards.
    boardList_.selected = -1;
    for (std::size_t r = 0; r < boardList_.rows.size(); ++r) {
        if (boardList_.rows[r].cells[board_column::kDescription] == chosenDescription_) {
            boardList_.selected = static_cast<int>(r);
            break;
        }
    }
    std::vector<int> selection;
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
        // Without overwrite, slots that already hold a board are left out.
        if (IsSlotUsable(i, direction) && (overwrite || !IsPopulated(i))) selection.push_back(i);
    }
    slotSelection_ = std::move(selection);
    // InsertBoard takes an empty selection as a request to find a free slot itself, so the pass
    // has to stop here.
    if (slotSelection_.empty()) return;
    // InsertBoard reads the chosen board from the selected row, which names
    // the same board.
    const int keep = boardList_.selected;
    // With -1 ReadChosenBoard returns at once, and the generic board set above stays chosen even
    // if the row with the same description has a different id.
    boardList_.selected = -1;
    InsertBoard();
    boardList_.selected = keep;
}

void SetPopulationsLogic::PopulateWithGeneric() {
    // The name is made up before the question below, so it remains even when the answer is Cancel.
    if (!nameFixed_ && (nameText_ == T::kPlaceholderName || nameText_.empty())) {
        nameText_ = T::kGenericNamePrefix + HexIdString(enclosure_.GetQvNetID());
    }
    // With no populated slot there is nothing to lose, so the question is skipped.
    bool overwrite = true;
    if (populatedCount_ > 0) {
        Question question;
        question.text = T::kOverwriteQuestion;
        question.buttons = QuestionButtons::YesNoCancel;
        // Without a person to answer, the slots stay as they are.
        question.unattended = PromptAnswer::Cancel;
        const PromptAnswer answer = prompt_.Ask(question);
        if (answer == PromptAnswer::Cancel) {
            Refresh();
            return;
        }
        overwrite = answer == PromptAnswer::Yes;
    }
    // The order matters where ranges overlap. On a 4WR with 16 inputs, and generic boards of the
    // directions asked for, the first pass covers indexes 0 to 3. The output pass starts at 1, so
    // it replaces 1 to 3 when overwriting and otherwise leaves them to the inputs.
    GenericPass(ConnectorDirection_Input, overwrite);
    // In a bidirectional enclosure the first pass has already considered every slot.
    if (!bidirectional_) GenericPass(ConnectorDirection_Output, overwrite);
    Refresh();
}

void SetPopulationsLogic::OnFilterChanged(int index) {
    if (index < 0 || index >= static_cast<int>(filterNames_.size())) return;
    filterIndex_ = index;
    // The filter is given the full prototype list and not the rows now shown, so one filter does
    // not narrow the result of the one before.
    filter_.ApplyFilter(boards_, boardList_, filterNames_[static_cast<std::size_t>(index)], asker_,
                        prompt_);
    Refresh();
}

void SetPopulationsLogic::SortBoards(int column) {
    BoardListFilter::Sort(boardList_, column);
}

// Meant to follow a completed apply. Unspecified and emptied slots both get the "none" text, but
// their states stay, so FindEmptySlot still prefers the unspecified ones.
void SetPopulationsLogic::MarkApplied() {
    for (SlotRow& row : slots_) {
        row.applied = row.state == SlotState::Populated ? row.current : std::string(T::kNone);
    }
}

}  // namespace qv::ui
