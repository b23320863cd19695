/*
 * Expands a constant table of centre boards into record texts, one per row and in row order. Each
 * row supplies the fields that differ; the signal fields come from GenericSignalFields, which the
 * IO boards use too. The finished records are built once and shared by reference.
 */
#include "hwdb/GenericCenterBoards.h"

#include <fmt/format.h>

#include <iterator>

namespace qv {
namespace {

struct Row {
    const char* section;  // without the "ZoCoreRootNode_" prefix
    // Unique only within a section: 0xf001 occurs in every section of the table.
    unsigned id;
    const char* boardNumber;
    GenericSignalList list;
    int paths;
    int inputs;
    int outputs;
};

// Every path of a generic centre board carries every type of its list.
constexpr Row kRows[] = {
    {"Torvane", 0xf001, "Torvane256-GenericCenter", GenericSignalList::A, 1, 16, 16},
    {"Torvane128", 0xf001, "Torvane128-GenericCenter", GenericSignalList::A, 1, 16, 16},
    {"4WR", 0xf001, "Quillet-GenericCenter SP1", GenericSignalList::A, 1, 32, 32},
    {"4WR", 0xf002, "Quillet-GenericCenter SP2", GenericSignalList::A, 2, 32, 32},
    {"4WR", 0xf003, "Quillet-GenericCenter SP3", GenericSignalList::A, 3, 32, 32},
    {"4WR", 0xf004, "Quillet-GenericCenter SP4", GenericSignalList::A, 4, 32, 32},
    {"8WMBa", 0xf001, "8W-3000-GenericCenter", GenericSignalList::A, 1, 64, 64},
    {"16W", 0xf001, "Torvane_QJ-GenericCenter", GenericSignalList::B, 1, 144, 144},
    {"TorvaneRTV", 0xf001, "RTV_32-GenericCenter", GenericSignalList::C, 1, 32, 32},
    {"TorvaneRTV", 0xf002, "RTV_16-GenericCenter", GenericSignalList::C, 1, 16, 16},
};

// The order of the fields is the record format, so nothing may be swapped or left out. The first
// row ends in "16|16|unspecified|", after 21 type names and 21 flags.
BuiltInBoardRecord MakeRecord(const Row& row) {
    std::string r =
        fmt::format("f|GenericCenter|CenterBoard|1234|{}|12341234X|A0|", row.boardNumber);
    r += GenericSignalFields(row.list, row.paths);
    fmt::format_to(std::back_inserter(r), "{}|{}|unspecified|", row.inputs, row.outputs);
    return {fmt::format("ZoCoreRootNode_{}", row.section), fmt::format("0x{:04x}", row.id),
            std::move(r)};
}

}  // namespace

const std::vector<BuiltInBoardRecord>& GenericCenterBoardRecords() {
    // Built on the first call and kept until exit, so callers may hold the reference.
    static const std::vector<BuiltInBoardRecord> records = [] {
        std::vector<BuiltInBoardRecord> out;
        for (const Row& row : kRows) out.push_back(MakeRecord(row));
        return out;
    }();
    return records;
}

}  // namespace qv
