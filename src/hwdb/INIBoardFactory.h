#pragma once
#include <memory>
#include <string>
#include <vector>

#include "hwdb/AbstractINIFactory.h"
#include "hwdb/DelimiterParser.h"
#include "model/Enumerations.h"

namespace qv {

class Board;

// Common base of the board factories. Walks the board listings of the file:
// from the listing key of section "FileInfo" to the enclosure sections it
// names, from each section's "boards" listing to the board records, and hands
// every record to the concrete factory's converter. A faulty record costs
// only its own board.
class INIBoardFactory : public AbstractINIFactory {
public:
    using BoardList = std::vector<std::unique_ptr<Board>>;

    static constexpr const char* kFileInfoSection = "FileInfo";
    static constexpr const char* kBoardsKey = "boards";

    // The target list is the caller's; the factory appends to it.
    INIBoardFactory(BoardList& target, std::string listingKey);

    void Load(IniFile& file, ExceptionAccumulator& errors) override;

    // Appends the built-in generic boards of the kind; works without a file.
    // The base has none.
    virtual void AddGenericBoards() {}

    // Converts one record into one prototype appended to the target list, or
    // throws an INIError that names the fault and appends nothing.
    virtual void ConvertBoardRecord(std::unique_ptr<WinDelimiterParser> record,
                                    const std::string& section, const std::string& boardIdText) = 0;

    const std::string& GetListingKey() const { return listingKey_; }
    // "CenterBoard", "CPUBoard" or "IOBoard", by the listing key.
    static std::string KindOfListingKey(const std::string& listingKey);
    // ConfigNodeType_ followed by the kind.
    static ConfigNodeType NodeTypeOfListingKey(const std::string& listingKey);

protected:
    BoardList& Target() { return target_; }

private:
    BoardList& target_;
    std::string listingKey_;
};

}  // namespace qv
