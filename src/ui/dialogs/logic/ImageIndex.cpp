/*
 * Chooses picture numbers for nodes, boards and sets of signals, and finds where a text belongs in
 * an ordered list. Nodes and boards go by fixed switches and a table; GetBoardImageIndex first
 * looks up the board's signal type and name in the hardware database and passes them to
 * BoardImageIndexFor. Signal sets go by the type of their one signal or, when there are several or
 * the signal is itself a composite, by the catalogue's aggregate family. The functions keep no
 * state of their own.
 */
#include "ui/dialogs/logic/ImageIndex.h"

#include "hwdb/HardwareDatabase.h"
#include "hwdb/SignalCatalogue.h"
#include "model/ZoSignal.h"

namespace qv {

std::int32_t GetNodeImageIndex(ZoCoreRootNode kind, std::int32_t productType) {
    // Changes the picture for kinds 7, 8 and 9 only: kind 8 gives 19 with product type 3 and 39
    // with any other.
    const bool cpu32 = productType == 3;
    switch (static_cast<std::int32_t>(kind)) {
        case 0: case 1: return 0;
        case 2: return 2;
        case 3: return 38;
        case 4: return 37;
        case 5: return 39;
        case 6: return 38;
        case 7: return cpu32 ? 19 : 38;
        case 8: return cpu32 ? 19 : 39;
        case 9: return cpu32 ? 19 : 37;
        case 10: return 67;
        case 11: return 1;
        case 12: case 13: return 3;
        case 14: return 41;
        case 15: return 53;
        // Product types 3 to 6 share one picture; the -1 of a caller without a type falls to 68.
        case 16: return productType >= 3 && productType <= 6 ? 69 : 68;
        case 17: return 5;
        case 18: return 7;
        case 19: return 36;
        case 20: return 4;
        case 21: return 32;
        case 23: return 43;
        case 24: return 42;
        case 25: return 43;
        case 26: return 44;
        case 27: return 31;
        case 28: return 33;
        case 29: return 30;
        case 30: return 40;
        case 31: return 29;
        case 32: return 34;
        case 33: return 35;
        case 37: case 38: return 40;
        default: return image_index::kUnknown;
    }
}

std::int32_t BoardImageIndexFor(ConnectorSignalType boardSignalType, bool lintro,
                                std::int32_t direction) {
    const std::int32_t type = static_cast<std::int32_t>(boardSignalType);
    // Type 8 is settled before the name is looked at, so a "Lintro" board of this type keeps 16 or
    // 15 instead of 51 or 52.
    if (type == 8) {
        switch (direction) {
            case 0: return 16;
            case 1: return 15;
            case 2: return 24;
            default: return image_index::kUnknown;
        }
    }
    if (direction < 0 || direction > 2) return image_index::kUnknown;
    // Only one-way slots have a picture of their own here; a "Lintro" board with direction 2 goes
    // on to the table.
    if (direction != 2 && lintro) return direction == 0 ? 51 : 52;
    struct Row {
        std::int32_t in, out, both;
    };
    // Indexed by the numeric signal type, so the order of the rows matters. Row 8 is not reached,
    // as type 8 has returned above, but it keeps the later rows in place. Type 11 with direction 1
    // gives 48.
    static constexpr Row kRows[] = {
        {9, 10, 22},  {11, 12, 21}, {26, 27, 23}, {13, 14, 20}, {13, 14, 20},  // 0-4
        {16, 15, 24}, {26, 27, 23}, {9, 10, 25},  {16, 15, 24}, {49, 50, 56},  // 5-9
        {49, 50, 56}, {47, 48, 55}, {45, 46, 54}, {16, 15, 24}, {16, 15, 24},  // 10-14
        {16, 15, 24}, {16, 15, 24}, {16, 15, 24}, {16, 15, 24}, {60, 61, 62},  // 15-19
        {63, 64, 24}, {63, 64, 24}, {65, 66, 24}, {65, 66, 24}, {65, 66, 24},  // 20-24
        {65, 66, 24}, {57, 58, 59}, {65, 66, 24},                              // 25-27
    };
    // Keeps the index inside the 28 rows; a new signal type needs both a row and a higher limit.
    if (type < 0 || type > 27) return image_index::kUnknown;
    const Row& row = kRows[type];
    return direction == 0 ? row.in : direction == 1 ? row.out : row.both;
}

std::int32_t GetBoardImageIndex(std::uint16_t boardId, ZoCoreRootNode enclosureType,
                                std::int32_t direction) {
    const HardwareDatabase& database = HardwareDatabase::Instance();
    // An index past the connectors: the type all the board's connectors share.
    const ConnectorSignalType type = database.GetConnectorSignalType(boardId, enclosureType, -1);
    // The search is case-sensitive and finds the word anywhere in the name.
    const bool lintro =
        database.GetBoardName(boardId, enclosureType).find("Lintro") != std::string::npos;
    return BoardImageIndexFor(type, lintro, direction);
}

std::int32_t GetAggregateImageIndex(const NodeList& signalNodes) {
    NameList names;
    // names.front() below relies on this test: with no aggregate there would be no first name, and
    // with several no single picture fits.
    if (SignalCatalogue::Instance().GroupIntoAggregates(signalNodes, names) != 1) return 0;
    // Picture numbers are the family codes less 900, so a code of 930 would give picture 30.
    return SignalCatalogue::SignalFamilyCode(names.front()) - 900;
}

std::int32_t GetSignalSetImageIndex(const NodeList& signalNodes) {
    if (signalNodes.size() > 1) return GetAggregateImageIndex(signalNodes);
    if (signalNodes.empty()) return image_index::kNoSignal;
    // A node that is not a ZoSignal gives null here and is shown like an empty set.
    const auto* signal = dynamic_cast<const ZoSignal*>(signalNodes.front());
    if (signal == nullptr) return image_index::kNoSignal;
    const std::string abbreviation = signal->GetAbbreviation();
    // A single signal whose abbreviation holds either word takes its family picture; its own
    // signal type is not consulted.
    if (abbreviation.find("Composite") != std::string::npos ||
        abbreviation.find("Mono") != std::string::npos) {
        return GetAggregateImageIndex(signalNodes);
    }
    switch (static_cast<std::int32_t>(signal->GetSignalType())) {
        case 0: return 28;
        case 1: return 30;
        case 2: case 6: return 29;
        case 3: case 4: return 31;
        case 7: return 32;
        case 9: case 10: return 51;
        case 11: return 50;
        case 12: return 49;
        case 19: return 48;
        case 20: case 21: return 47;
        case 22: case 23: case 24: case 25: case 27: return 44;
        case 26: return 46;
        default: return 0;
    }
}

std::size_t SignalOrderInsertIndex(const std::vector<std::string>& entries,
                                   const std::string& text, const SignalOrderCompare& compare) {
    // The first hit decides, so the entries must already be in order. Any answer but 1 moves on,
    // which puts a text after the entries it compares equal to, as long as compare does not answer
    // 1 for equals.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (compare(text, entries[i]) == 1) return i;
    }
    return entries.size();
}

std::size_t SignalOrderInsertIndex(const std::vector<std::string>& entries,
                                   const std::string& text) {
    const SignalCatalogue& catalogue = SignalCatalogue::Instance();
    return SignalOrderInsertIndex(entries, text, [&](const std::string& a, const std::string& b) {
        return catalogue.CompareSignalOrder(a, b);
    });
}

}  // namespace qv
