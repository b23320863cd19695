#pragma once
#include <string>
#include <vector>

namespace qv {

// A board record held in the program: the enclosure section it belongs to, its
// board id text and the record text, read exactly as a record of the file.
struct BuiltInBoardRecord {
    std::string section;
    std::string boardId;
    std::string record;
};

// The built-in generic IO boards, in the order in which they are added.
const std::vector<BuiltInBoardRecord>& GenericIOBoardRecords();

}  // namespace qv
