#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "hwdb/DelimiterParser.h"
#include "hwdb/INIBoardFactory.h"
#include "model/Board.h"
#include "model/Enumerations.h"
#include "model/INIError.h"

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

// The record with single fields (1-based) replaced.
inline std::string WithFields(const std::string& record,
                              const std::vector<std::pair<int, std::string>>& edits) {
    std::vector<std::string> fields;
    for (std::size_t pos = 0, bar; (bar = record.find('|', pos)) != std::string::npos;
         pos = bar + 1) {
        fields.push_back(record.substr(pos, bar - pos));
    }
    for (const auto& [index, value] : edits) fields.at(static_cast<std::size_t>(index - 1)) = value;
    std::string out;
    for (const auto& f : fields) out += f + "|";
    return out;
}

// The texts of the accumulated errors, in order.
inline std::vector<std::string> Texts(const ExceptionAccumulator& errors) {
    std::vector<std::string> texts;
    for (const auto& e : errors.Errors()) texts.emplace_back(e->GetText());
    return texts;
}

// A fixture over one board factory (version check skipped) that converts
// single records of an enclosure section and board id.
template <class Factory, class B>
class RecordTest : public ::testing::Test {
protected:
    RecordTest(const char* listingKey, std::string section, std::string id)
        : factory_(target_, listingKey, true), section_(std::move(section)), id_(std::move(id)) {}

    // The error of a refused record; type -1 when the record was accepted.
    RecordError Refused(const std::string& record) { return Refused(record, section_, id_); }
    RecordError Refused(const std::string& record, const std::string& section,
                        const std::string& id) {
        auto result = ConvertRecord(factory_, target_, section, id, record);
        if (auto* error = std::get_if<RecordError>(&result)) return *error;
        ADD_FAILURE() << "accepted";
        return {-1, 0, {}};
    }

    // The board of an accepted record; a refused record fails the test.
    B& Accepted(const std::string& record) { return Accepted(record, section_, id_); }
    B& Accepted(const std::string& record, const std::string& section, const std::string& id) {
        auto result = ConvertRecord(factory_, target_, section, id, record);
        if (auto* error = std::get_if<RecordError>(&result)) {
            ADD_FAILURE() << "refused: " << error->text;
            throw std::runtime_error("refused");
        }
        board_ = std::move(std::get<std::unique_ptr<Board>>(result));
        auto* board = dynamic_cast<B*>(board_.get());
        if (board == nullptr) throw std::runtime_error("another kind of board");
        return *board;
    }

    INIBoardFactory::BoardList target_;
    Factory factory_;
    std::string section_;
    std::string id_;
    std::unique_ptr<Board> board_;
};

}  // namespace qv::test_support
