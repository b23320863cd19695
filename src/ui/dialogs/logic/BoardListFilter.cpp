/*
 * Fills, narrows and sorts the list of boards a person can pick from. Filters come from two
 * places: a fixed set, and named ones read from the database file at construction. ApplyFilter
 * takes a filter's name and either rebuilds the rows from boards, searches the rows already shown,
 * or only moves the selection. Rows hold text and no board pointers, so a column search goes back
 * to the hardware database through the board ID in the row. Filling and sorting both renumber
 * itemData to match the row positions.
 */
#include "ui/dialogs/logic/BoardListFilter.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string_view>
#include <utility>

#include "app/AppPorts.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "hwdb/BoardFilter.h"
#include "hwdb/HardwareDatabase.h"
#include "hwdb/IniFile.h"
#include "model/Board.h"
#include "ui/dialogs/logic/SetPopulationsTexts.h"

namespace qv::ui {

namespace T = population_text;

namespace {

// Six hexadecimal digits cover 24 bits, up to FFFFFF.
constexpr int kMaxIdDigits = 6;

// The board ID a text names, when it is a hexadecimal ID of at most six
// digits.
std::optional<std::uint32_t> IdOfText(std::string text) {
    // The check comes before the parse, so that free text yields no ID instead of some number.
    // "1A2B" gives 0x1A2B, while "board" gives nullopt.
    if (!IsHexString(text, kMaxIdDigits)) return std::nullopt;
    return ParseHexId(text);
}

}  // namespace

// Reads the named filters from the file, whose fields are separated by '|'. A QvException is
// handed to errors and does not leave the constructor, so the object exists and its fixed filters
// can be used even when the file cannot be read.
BoardListFilter::BoardListFilter(ExceptionAccumulator& errors, ZoCoreRootNode enclosureType,
                                 const std::string& databaseFile)
    : enclosureType_(enclosureType) {
    try {
        IniFile file(databaseFile, '|');
        INIFilterFactory factory(named_, INIFilterFactory::kListingKey);
        file.RunFactory(factory, errors);
    } catch (QvException& error) {
        // The caught exception ends with this handler, so it is moved to the heap to outlive it.
        errors.Add(std::move(error).MoveToHeap());
    }
}

// Appends to names without clearing it, fixed filters first and named ones after them. The result
// tells whether named filters exist, not whether names were added, so it can be false with a
// filled list.
bool BoardListFilter::GetFilterNames(std::vector<std::string>& names) const {
    names.push_back(T::kShowAllBoards);
    names.push_back(T::kShowSupportedBoards);
    if (genericsAllowed_) names.push_back(T::kShowGenericsOnly);
    for (const char* name :
         {T::kNumberSignalPaths, T::kBoardNumber, T::kAssembly, T::kBoardId, T::kDescription}) {
        names.push_back(name);
    }
    for (const FilterDefinition& filter : named_) names.push_back(filter.name);
    return !named_.empty();
}

BoardListFilter::Boards BoardListFilter::Generics() const {
    Boards generics;
    HardwareDatabase::Instance().ListGenericBoardPrototypes(generics, enclosureType_,
                                                            ConfigNodeType_IOBoard);
    return generics;
}

// Named filters are tried first, so one that shares its name with a fixed filter takes its place.
// An unknown name or a cancelled question leaves the list as it is.
void BoardListFilter::ApplyFilter(const Boards& boards, BoardRows& list, const std::string& name,
                                  ITextAsker& asker, IPrompt& prompt) const {
    const BoardFilter filter;
    for (const FilterDefinition& named : named_) {
        if (named.name != name) continue;
        Boards found;
        filter.FilterBySignalTypes(boards, named.signalTypes, found, ConfigNodeType_IOBoard, true);
        FillBoardList(found, list);
        return;
    }
    if (name == T::kShowAllBoards) {
        // The caller's boards are const, so the generic ones are appended to a copy.
        Boards shown = boards;
        if (genericsAllowed_) {
            const Boards generics = Generics();
            shown.insert(shown.end(), generics.begin(), generics.end());
        }
        FillBoardList(shown, list);
    } else if (name == T::kShowSupportedBoards) {
        Boards found;
        filter.FilterByDefaultFlag(boards, found, true);
        FillBoardList(found, list);
    } else if (name == T::kShowGenericsOnly) {
        // Tests the same flag that decides whether GetFilterNames offers this entry. Without
        // generics the list is not touched.
        if (genericsAllowed_) FillBoardList(Generics(), list);
    } else if (name == T::kNumberSignalPaths) {
        const auto text = asker.AskText(T::kAskSignalPaths, "");
        if (!text) return;
        // A count beyond any board's (a long digit string saturates) matches
        // no board rather than wrapping into a small one.
        const std::uint32_t count = ParseDecimal(*text);
        Boards found;
        // The filter takes a signed count, so 2147483647 is the largest value passed on. For
        // anything larger found stays empty, and the list is cleared.
        if (count <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
            filter.FilterBySignalPathCount(boards, found, ConfigNodeType_IOBoard,
                                           static_cast<std::int32_t>(count));
        }
        FillBoardList(found, list);
    } else if (name == T::kBoardNumber || name == T::kAssembly || name == T::kDescription) {
        // Three filters share one path and differ only in question and column. Another text column
        // needs an entry in the condition above and in both of these choices.
        const char* ask = name == T::kBoardNumber ? T::kAskBoardNumber
                          : name == T::kAssembly  ? T::kAskAssembly
                                                  : T::kAskDescription;
        const int column = name == T::kBoardNumber ? board_column::kBoardNumber
                           : name == T::kAssembly  ? board_column::kAssembly
                                                   : board_column::kDescription;
        const auto text = asker.AskText(ask, "");
        if (!text) return;
        // Searches the rows now shown, not boards, so one search after another narrows the list.
        // Choosing a filter that refills from boards widens it again.
        SearchColumn(list, *text, column, prompt);
    } else if (name == T::kBoardId) {
        const auto text = asker.AskText(T::kAskBoardId, "");
        if (!text) return;
        // Text that is not an ID is looked up as 0.
        const std::uint32_t id = IdOfText(*text).value_or(0);
        if (filter.FindById(boards, id) != nullptr) {
            SelectRowById(list, *text);
        } else {
            prompt.Message(T::kBoardIdNotFound + *text, PromptIcon::Information);
        }
    }
}

BoardRow BoardListFilter::RowOf(const Board& board) {
    BoardRow row;
    row.cells[board_column::kDescription] = board.GetDescription();
    if (const auto* io = dynamic_cast<const IOBoard*>(&board)) {
        // The set sorts the paths and drops repeats, so 4, 1 and 4 are shown as "1, 4". A board
        // that is not an IOBoard keeps an empty cell.
        std::set<int> paths;
        io->GetSignalPaths(paths);
        std::string text;
        for (int path : paths) {
            if (!text.empty()) text += ", ";
            text += DecimalString(path);
        }
        row.cells[board_column::kSignalPaths] = text;
    }
    row.cells[board_column::kBoardNumber] =
        DecimalString(board.GetAssemblyNumber()) + board.GetAssemblyRevision();
    row.cells[board_column::kAssembly] = board.GetBoardNumber();
    row.cells[board_column::kBoardId] = HexIdString(board.GetBoardID());
    return row;
}

// Replaces all rows and drops the selection. Each pointer is dereferenced, so boards must not
// contain null.
void BoardListFilter::FillBoardList(const Boards& boards, BoardRows& list) {
    list.rows.clear();
    list.selected = -1;
    for (const Board* board : boards) {
        BoardRow row = RowOf(*board);
        // Taken before the push, so the first row gets 0 and each itemData equals its row's index.
        row.itemData = list.rows.size();
        list.rows.push_back(std::move(row));
    }
}

void BoardListFilter::SearchColumn(BoardRows& list, const std::string& text, int column,
                                   IPrompt& prompt) const {
    // The hits are collected first because FillBoardList clears the very rows this loop reads.
    Boards found;
    for (const BoardRow& row : list.rows) {
        // A plain substring test that respects case: "12" finds "3124", and an empty text matches
        // every row. A column outside the row's cells makes at() throw.
        if (row.cells.at(static_cast<std::size_t>(column)).find(text) == std::string::npos) {
            continue;
        }
        const std::uint32_t id = IdOfText(row.cells[board_column::kBoardId]).value_or(0);
        Board* board = HardwareDatabase::Instance().GetBoardPrototype(id, enclosureType_,
                                                                      ConfigNodeType_IOBoard);
        // The cast also gives null for a null pointer, so a row whose ID has no prototype is left
        // out.
        if (dynamic_cast<IOBoard*>(board) != nullptr) found.push_back(board);
    }
    // Without a hit the person gets a message and keeps the rows and the selection.
    if (found.empty()) {
        prompt.Message(T::kNoBoardFound, PromptIcon::Information);
        return;
    }
    FillBoardList(found, list);
}

// Takes the first row whose ID cell equals the text. Without a match the earlier selection stays.
void BoardListFilter::SelectRowById(BoardRows& list, const std::string& text) {
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
        if (list.rows[i].cells[board_column::kBoardId] == text) {
            list.selected = static_cast<int>(i);
            return;
        }
    }
}

bool BoardListFilter::RowLess(const BoardRow& a, const BoardRow& b, int column) {
    // IDs are compared as numbers: FF comes before 100, whereas a text comparison would put "100"
    // first. The other columns compare as text, so there "10" comes before "9".
    if (column == board_column::kBoardId) {
        const auto left = IdOfText(a.cells[board_column::kBoardId]);
        const auto right = IdOfText(b.cells[board_column::kBoardId]);
        if (!left || !right) return false;
        return *left < *right;
    }
    // A column number outside the table falls back to column 0, which keeps the index within the
    // cells.
    const std::size_t index =
        column >= 0 && column < board_column::kCount ? static_cast<std::size_t>(column) : 0;
    // Byte by byte, as unsigned bytes.
    return std::string_view(a.cells[index]).compare(b.cells[index]) < 0;
}

void BoardListFilter::Sort(BoardRows& list, int column) {
    // Serves only to tell that a valid row is selected. It is not dereferenced, as the rows are
    // moved away below.
    const BoardRow* selected =
        list.selected >= 0 && static_cast<std::size_t>(list.selected) < list.rows.size()
            ? &list.rows[static_cast<std::size_t>(list.selected)]
            : nullptr;
    // Sort positions, so that the selected row is found again by its index.
    std::vector<std::size_t> order(list.rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // A stable sort keeps equal rows in their present order, so sorting by one column and then by
    // another leaves the first as the order within ties.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return RowLess(list.rows[a], list.rows[b], column);
    });
    std::vector<BoardRow> sorted;
    sorted.reserve(order.size());
    int newSelected = -1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // With row 2 selected and a sorted order of 2, 0, 1, the match comes at i = 0 and the
        // selection follows its row to the top.
        if (selected && static_cast<int>(order[i]) == list.selected) {
            newSelected = static_cast<int>(i);
        }
        // Moving is possible here because the comparisons are done and each position occurs in
        // order exactly once.
        sorted.push_back(std::move(list.rows[order[i]]));
        sorted.back().itemData = i;
    }
    list.rows = std::move(sorted);
    list.selected = newSelected;
}

}  // namespace qv::ui
