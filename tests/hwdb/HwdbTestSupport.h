#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "foundation/TypedErrors.h"
#include "hwdb/DelimiterParser.h"
#include "hwdb/INIBoardFactory.h"
#include "model/Board.h"
#include "model/Enumerations.h"

namespace qv::test_support {

// What converting one record gave: the error's type, rating and text.
struct RecordError {
    std::int32_t type;
    std::int32_t rating;
    std::string text;
};

// Converts one record as the walk does and answers the new board or the error.
inline std::variant<std::unique_ptr<Board>, RecordError> ConvertRecord(
    INIBoardFactory& factory, INIBoardFactory::BoardList& target, const std::string& section,
    const std::string& boardId, const std::string& record) {
    const std::size_t before = target.size();
    try {
        factory.ConvertBoardRecord(std::make_unique<WinDelimiterParser>('|', record), section,
                                   boardId);
    } catch (INIError& e) {
        EXPECT_EQ(target.size(), before) << "a refused record left a board behind";
        return RecordError{ErrorTypeOf(e), e.GetRating(), e.GetText()};
    }
    EXPECT_EQ(target.size(), before + 1);
    std::unique_ptr<Board> board = std::move(target.back());
    target.pop_back();
    return board;
}

}  // namespace qv::test_support
