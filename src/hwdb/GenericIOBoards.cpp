/*
 * Builds the record texts of the generic IO boards and the signal fields that centre board records
 * share with them. Rows gathers a fixed table and three computed groups (Saberin, 16W, TorvaneRTV)
 * into one vector; MakeRecord turns each row into '|'-closed fields, and GenericIOBoardRecords
 * keeps the result for the life of the process. The order of the rows is the order of the records,
 * and the position of a size in the Saberin table also decides its board id.
 */
#include "hwdb/GenericIOBoards.h"

#include <fmt/format.h>

#include <array>
#include <string_view>

namespace qv {
namespace {

// Signal type lists of the generic boards; B and C extend A.
constexpr std::array<std::string_view, 21> kListA = {
    "Unspecified",
    "Audio",
    "Video",
    "Sync",
    "WideBand",
    "UltraWide",
    "SerialDigital",
    "SerialDigitalAudio",
    "SD_SerialDigitalVideo",
    "HD_SerialDigitalVideo",
    "Firewire",
    "SVideo",
    "OpticalDigital",
    "OpticalVideo",
    "OpticalAudio",
    "USB",
    "DVI",
    "HVSync",
    "Stereo",
    "422_X",
    "422_Y",
};
// Appended after list A, so the types of A keep the same positions in every list.
constexpr std::array<std::string_view, 5> kMoreOfListB = {"QJ_1", "QJ_2", "QJ_3", "QJ_4", "HDMI"};
constexpr std::string_view kMoreOfListC = "DigitalAV";

using List = GenericSignalList;
// The values index the two text arrays in MakeRecord; a change of order here must be made there
// too.
enum class Dir { Input, Output, Both };

// An aggregate filled by position: the last two members have defaults, so most rows stop after the
// outputs, and a row that sets pld must name its list as well.
struct Row {
    const char* section;  // without the "ZoCoreRootNode_" prefix
    unsigned id;
    Dir dir;
    int paths;
    // An owned string, unlike the other texts, because the Saberin and 16W names are formatted at
    // run time and the other members point to literals.
    std::string boardNumber;
    const char* description;
    int inputs;
    int outputs;
    List list = List::A;
    const char* pld = "unspecified";
};

// The first Torvane row starts
// "f|GenericInput|IOBoard|1234|Torvane-GenericInput|unspecified|A0|Input|", goes on with the
// signal fields and ends "16|1|0|0|123|BNC|".
BuiltInBoardRecord MakeRecord(const Row& row) {
    static constexpr const char* kAbbreviation[] = {"GenericInput", "GenericOutput", "GenericBidi"};
    static constexpr const char* kDirection[] = {"Input", "Output", "Both"};
    const auto dir = static_cast<int>(row.dir);
    std::string r = fmt::format("f|{}|IOBoard|1234|{}|{}|A0|{}|", kAbbreviation[dir],
                                row.boardNumber, row.description, kDirection[dir]);
    r += GenericSignalFields(row.list, row.paths);
    // Each connector count is followed by 1 or 0 for whether it is above zero: 4 inputs and no
    // outputs give "4|1|0|0|".
    fmt::format_to(std::back_inserter(r), "{}|{}|{}|{}|{}|BNC|", row.inputs, row.inputs > 0 ? 1 : 0,
                   row.outputs, row.outputs > 0 ? 1 : 0, row.pld);
    return {fmt::format("ZoCoreRootNode_{}", row.section), fmt::format("0x{:04x}", row.id),
            std::move(r)};
}

// Board ids repeat between sections but not within one, so a new row needs an id that is free in
// its own section, including the ids computed further down.
std::vector<Row> Rows() {
    std::vector<Row> rows = {
        // Torvane and Torvane128: the input boards of both, then the output boards.
        {"Torvane", 0xf002, Dir::Input, 1, "Torvane-GenericInput", "unspecified", 16, 0, List::A,
         "123"},
        {"Torvane128", 0xf002, Dir::Input, 1, "Torvane-GenericInput", "unspecified", 16, 0, List::A,
         "123"},
        {"Torvane", 0xf001, Dir::Output, 1, "Torvane-GenericOutput", "xxxxxxxxx", 0, 16},
        {"Torvane128", 0xf001, Dir::Output, 1, "Torvane-GenericOutput", "xxxxxxxxx", 0, 16},

        // 4WR: output boards, then input boards, by signal path count.
        {"4WR", 0xf001, Dir::Output, 1, "Quillet-GenericOutput1", "12341234", 0, 4},
        {"4WR", 0xf003, Dir::Output, 2, "Quillet-GenericOutput2", "12341234", 0, 4},
        {"4WR", 0xf005, Dir::Output, 3, "Quillet-GenericOutput3", "12341234", 0, 4},
        {"4WR", 0xf007, Dir::Output, 4, "Quillet-GenericOutput4", "12341234", 0, 4},
        {"4WR", 0xf009, Dir::Output, 8, "Quillet-GenericOutput8", "12341234", 0, 4},
        {"4WR", 0xf002, Dir::Input, 1, "Quillet-GenericInput1", "1234567", 4, 0},
        {"4WR", 0xf004, Dir::Input, 2, "Quillet-GenericInput2", "1234567", 4, 0},
        {"4WR", 0xf006, Dir::Input, 3, "Quillet-GenericInput3", "1234567", 4, 0},
        {"4WR", 0xf008, Dir::Input, 4, "Quillet-GenericInput4", "1234567", 4, 0},
        {"4WR", 0xf00a, Dir::Input, 8, "Quillet-GenericInput8", "1234567", 4, 0},

        // 4WTRa: as 4WR for one to four signal paths.
        {"4WTRa", 0xf001, Dir::Output, 1, "4WTRa-GenericOutput1", "12341234", 0, 4},
        {"4WTRa", 0xf003, Dir::Output, 2, "4WTRa-GenericOutput2", "12341234", 0, 4},
        {"4WTRa", 0xf005, Dir::Output, 3, "4WTRa-GenericOutput3", "12341234", 0, 4},
        {"4WTRa", 0xf007, Dir::Output, 4, "4WTRa-GenericOutput4", "12341234", 0, 4},
        {"4WTRa", 0xf002, Dir::Input, 1, "4WTRa-GenericInput1", "1234567", 4, 0},
        {"4WTRa", 0xf004, Dir::Input, 2, "4WTRa-GenericInput2", "1234567", 4, 0},
        {"4WTRa", 0xf006, Dir::Input, 3, "4WTRa-GenericInput3", "1234567", 4, 0},
        {"4WTRa", 0xf008, Dir::Input, 4, "4WTRa-GenericInput4", "1234567", 4, 0},

        {"8WMBa", 0xf001, Dir::Output, 1, "8W-3000-GenericOutput", "12341234", 0, 8},
        {"8WMBa", 0xf002, Dir::Input, 1, "8W-3000-GenericInput", "1234567", 8, 0},

        // The Halvex models (not the plain Halvex): one bidirectional board each.
        {"Halvex12x8", 0xf001, Dir::Both, 1, "Halvex12x8-Generic", "1234567", 12, 8},
        {"Halvex12x8CPU32", 0xf001, Dir::Both, 1, "Halvex12x8-CPU32-Generic", "1234567", 12, 8},
        {"Halvex12x4CPU32", 0xf001, Dir::Both, 1, "Halvex12x4-CPU32-Generic", "1234567", 12, 4},
        {"Halvex8x8", 0xf001, Dir::Both, 1, "Halvex8x8-Generic", "1234567", 8, 8},
        {"Halvex8x8CPU32", 0xf001, Dir::Both, 1, "Halvex8x8-CPU32-Generic", "1234567", 8, 8},
        {"Halvex8x4", 0xf001, Dir::Both, 1, "Halvex8x4-Generic", "1234567", 8, 4},
        {"Halvex8x4CPU32", 0xf001, Dir::Both, 1, "Halvex8x4-CPU32-Generic", "1234567", 8, 4},
    };

    // Saberin: one bidirectional board per signal path count 1-4 and size. The
    // board id counts on through the sizes, except that the last three sizes of
    // four signal paths take 0xf030-0xf032. Within each path count the 20x20
    // board comes first.
    struct Size {
        int inputs, outputs;
    };
    // The index of a size is part of its board id. Inserting or reordering entries renumbers the
    // boards and moves the positions that kSize20x20 and the test for index 8 rely on.
    constexpr std::array<Size, 11> kSaberinSizes = {{
        {4, 2},
        {36, 4},
        {24, 4},
        {20, 4},
        {8, 4},
        {4, 4},
        {8, 8},
        {20, 20},
        {24, 16},
        {16, 16},
        {16, 24},
    }};
    // Index of the {20, 20} entry above.
    constexpr std::size_t kSize20x20 = 7;
    for (int paths = 1; paths <= 4; ++paths) {
        auto add = [&](std::size_t s) {
            // Each path count takes a block of 11 ids, the length of kSaberinSizes. One path
            // covers 0xf001-0xf00b, two 0xf00c-0xf016, three 0xf017-0xf021. The 20x20 board with
            // two paths gets 0xf001 + 11 + 7 = 0xf013.
            unsigned id = 0xf001 + 11 * static_cast<unsigned>(paths - 1) + static_cast<unsigned>(s);
            // With four paths, indexes 0-7 keep the formula and give 0xf022-0xf029; index 8 would
            // follow with 0xf02a but gets 0xf030.
            if (paths == 4 && s >= 8) id = 0xf030 + static_cast<unsigned>(s - 8);
            const Size size = kSaberinSizes[s];
            rows.push_back(
                {"Saberin", id, Dir::Both, paths,
                 fmt::format("Saberin-Generic{} {}x{}", paths, size.inputs, size.outputs),
                 "1234567", size.inputs, size.outputs});
        };
        // Only the position in the list changes, not the id: the one-path group starts with 0xf008
        // and then goes on from 0xf001.
        add(kSize20x20);
        for (std::size_t s = 0; s < kSaberinSizes.size(); ++s) {
            if (s != kSize20x20) add(s);
        }
    }

    // 16W: per signal path count the input then the output board; the boards
    // with 16 connectors before those with 15.
    struct QJ {
        // The input id is the higher of each pair, although the input board is added first.
        unsigned inputId, outputId;
        int paths, connectors;
    };
    constexpr std::array<QJ, 6> kSixteenW = {{
        {0xf002, 0xf001, 1, 16},
        {0xf004, 0xf003, 4, 16},
        {0xf006, 0xf005, 8, 16},
        {0xf008, 0xf007, 1, 15},
        {0xf00a, 0xf009, 4, 15},
        {0xf00c, 0xf00b, 8, 15},
    }};
    for (const QJ& q : kSixteenW) {
        // The name carries the path count but not the connector count, so 0xf002 and 0xf008 are
        // both "Torvane_QJ-GenericInput1" and differ in id and number of inputs.
        rows.push_back({"16W", q.inputId, Dir::Input, q.paths,
                        fmt::format("Torvane_QJ-GenericInput{}", q.paths), "1234567", q.connectors,
                        0, List::B});
        rows.push_back({"16W", q.outputId, Dir::Output, q.paths,
                        fmt::format("Torvane_QJ-GenericOutput{}", q.paths), "1234567", 0,
                        q.connectors, List::B});
    }

    rows.push_back(
        {"TorvaneRTV", 0xf002, Dir::Input, 1, "RTV-GenericInput", "1234567", 4, 0, List::C});
    rows.push_back(
        {"TorvaneRTV", 0xf001, Dir::Output, 1, "RTV-GenericOutput", "1234567", 0, 4, List::C});
    return rows;
}

}  // namespace

std::vector<std::string_view> GenericSignalTypes(GenericSignalList list) {
    std::vector<std::string_view> types(kListA.begin(), kListA.end());
    // The additions build on each other: A stays at 21 types, B reaches 26, and C takes both
    // additions for 27.
    if (list != List::A) types.insert(types.end(), kMoreOfListB.begin(), kMoreOfListB.end());
    if (list == List::C) types.push_back(kMoreOfListC);
    return types;
}

std::string GenericSignalFields(GenericSignalList list, int paths) {
    const auto types = GenericSignalTypes(list);
    // The count is taken from the list itself, so it agrees with the names that follow even when a
    // list grows.
    std::string fields = fmt::format("{}|", types.size());
    for (std::string_view t : types) fmt::format_to(std::back_inserter(fields), "{}|", t);
    fmt::format_to(std::back_inserter(fields), "{}|", paths);
    // One row of flags per path, each as long as the type list: list A with 2 paths gives 42
    // flags, list B with 8 paths gives 208. With no paths the text ends after "0|".
    for (int p = 0; p < paths; ++p) {
        for (std::size_t t = 0; t < types.size(); ++t) fields += "y|";
    }
    return fields;
}

const std::vector<BuiltInBoardRecord>& GenericIOBoardRecords() {
    // The initialiser runs once, on the first call. The rows are temporary, but each record owns
    // its texts, so nothing refers back to them.
    static const std::vector<BuiltInBoardRecord> records = [] {
        std::vector<BuiltInBoardRecord> out;
        for (const Row& row : Rows()) out.push_back(MakeRecord(row));
        return out;
    }();
    return records;
}

}  // namespace qv
