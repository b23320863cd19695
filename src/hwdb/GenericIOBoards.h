#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A board record held in the program: the enclosure section it belongs to, its
// board id text and the record text, read exactly as a record of the file.
struct BuiltInBoardRecord {
    std::string section;
    std::string boardId;
    std::string record;
};

// The signal type lists of the generic boards: A holds 21 types with
// "Unspecified" first, B adds the four QJ types and "HDMI", C adds "DigitalAV".
enum class GenericSignalList { A, B, C };
std::vector<std::string_view> GenericSignalTypes(GenericSignalList list);
// The signal fields of a generic board record: the type count, the types,
// the path count and as many flag rows that allow every type, each field
// closed by '|'.
std::string GenericSignalFields(GenericSignalList list, int paths);

// The built-in generic IO boards, in the order in which they are added.
const std::vector<BuiltInBoardRecord>& GenericIOBoardRecords();

}  // namespace qv
