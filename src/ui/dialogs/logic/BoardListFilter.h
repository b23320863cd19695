#pragma once
// The filters and searches of the board list in the board population
// dialog, over a plain list of rows (the form shows the rows).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hwdb/INIFilterFactory.h"
#include "model/Enumerations.h"

namespace qv {
class Board;
class ExceptionAccumulator;
class IPrompt;
}  // namespace qv

namespace qv::ui {

// The columns of the board list.
namespace board_column {
inline constexpr int kDescription = 0;
inline constexpr int kSignalPaths = 1;
inline constexpr int kBoardNumber = 2;
inline constexpr int kAssembly = 3;
inline constexpr int kBoardId = 4;
inline constexpr int kCount = 5;
}  // namespace board_column

// One row of the board list: its cells by column and its item data (the
// row's index when it was filled or last sorted).
struct BoardRow {
    std::array<std::string, board_column::kCount> cells;
    std::size_t itemData = 0;
};

// The rows shown and the selected row (-1: none).
struct BoardRows {
    std::vector<BoardRow> rows;
    int selected = -1;
};

// Asks the user for one line of text ("Input Text"); none for Cancel.
class ITextAsker {
public:
    virtual ~ITextAsker() = default;
    virtual std::optional<std::string> AskText(const std::string& prompt,
                                               const std::string& initial) = 0;
};

// Decides which IO boards of one enclosure type the board list shows: the
// built-in filters, the named filters of the hardware database and the
// searches. Messages go through the prompt, search texts through the asker.
class BoardListFilter {
public:
    using Boards = std::vector<Board*>;

    // Reads the named filters ("QvTFilters") of the hardware database file;
    // a fault goes to the accumulator and the built-in filters still work.
    BoardListFilter(ExceptionAccumulator& errors, ZoCoreRootNode enclosureType,
                    const std::string& databaseFile);

    void SetGenericsAllowed(bool allowed) { genericsAllowed_ = allowed; }
    bool GenericsAllowed() const { return genericsAllowed_; }

    // The filter names in the order the combo offers them; true when the
    // hardware database defined at least one named filter.
    bool GetFilterNames(std::vector<std::string>& names) const;

    // Fills or selects in the list by the filter's name (named filters first,
    // so that one may shadow a built-in name). Boards: the non-generic IO
    // boards of the enclosure type.
    void ApplyFilter(const Boards& boards, BoardRows& list, const std::string& name,
                     ITextAsker& asker, IPrompt& prompt) const;

    // The list emptied, then one row per board in order.
    static void FillBoardList(const Boards& boards, BoardRows& list);
    // The rows shown whose cell in the column holds the text (case-sensitive)
    // give the boards their board ID names; the list then shows those boards.
    // Without any: the refusal and the list stays.
    void SearchColumn(BoardRows& list, const std::string& text, int column,
                      IPrompt& prompt) const;
    // Selects the first row whose board ID cell equals the text exactly.
    static void SelectRowById(BoardRows& list, const std::string& text);

    // The sort order of a column (always ascending): the texts byte by byte;
    // the board IDs by value (rows with a text that is no ID count as equal).
    static bool RowLess(const BoardRow& a, const BoardRow& b, int column);
    // Sorts the rows by the column (stable; the selected row stays selected)
    // and sets every row's item data to its new index.
    static void Sort(BoardRows& list, int column);

    // The cells of a board's row.
    static BoardRow RowOf(const Board& board);

    const std::vector<FilterDefinition>& NamedFilters() const { return named_; }

private:
    Boards Generics() const;

    ZoCoreRootNode enclosureType_;
    std::vector<FilterDefinition> named_;
    bool genericsAllowed_ = true;
};

}  // namespace qv::ui
