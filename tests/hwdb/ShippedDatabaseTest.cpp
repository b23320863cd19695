/*
 * Loads the shipped QvTessaly.ini once for the whole suite into the HardwareDatabase singleton and
 * holds the result against a hand-written table of enclosure models. The board tests ask the
 * loaded database for the file's prototypes by model and node type and compare sizes, signal paths
 * and defaults with the table. The consistency test also reads the raw sections of the same file
 * through IniFile, so that signals, aggregates, filters and flags can be checked against each
 * other and against the loaded boards. The tests share the load's errors and version text and just
 * read them, so they may run in any order.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/TextHelpers.h"
#include "hwdb/HardwareDatabase.h"
#include "hwdb/IniFile.h"
#include "model/Board.h"
#include "model/Enumerations.h"

// The hardware database that ships with the program: it loads without an
// error, every enclosure model finds its boards, and the sections that other
// readers use are consistent with the boards.

namespace qv {
namespace {

// The build must define QV_SOURCE_DATA_DIR as a string; the path is absolute or relative just as
// that macro is.
const std::string kShipped = std::string(QV_SOURCE_DATA_DIR) + "/QvTessaly.ini";

constexpr auto kShippedIO = ConfigNodeType_IOBoard;
constexpr auto kShippedCenter = ConfigNodeType_CenterBoard;
constexpr auto kShippedCPU = ConfigNodeType_CPUBoard;

// What an enclosure model offers boards: connectors per IO slot (0: one board
// per slot with its own size), signal paths, the largest matrix, and whether
// it has centre and CPU slots.
struct Model {
    // Passed to each database query as the enclosure type, and to IsHalvex to choose which size
    // check applies.
    ZoCoreRootNode type;
    // An upper bound on the larger of a board's inputs and outputs; with 0 that check is skipped.
    int slotSize;
    // An upper bound, not an exact count: a board with fewer paths fits too.
    int signalPaths;
    // Limits matrix inputs and outputs separately. It is compared just for centre boards found, so
    // in a row without centre slots it matters only if such boards turn up by mistake.
    int maxMatrix;
    bool centerSlots;
    bool cpuSlots;
};

// The Halvex rows and Saberin have slot size 0, but for Saberin no size is checked at all, while
// the Halvex boards must match HalvexSize exactly. A new enclosure type is not tested until it has
// a row here.
const Model kModels[] = {
    {ZoCoreRootNode_Torvane, 16, 1, 256, true, true},
    {ZoCoreRootNode_Torvane128, 16, 1, 128, true, true},
    {ZoCoreRootNode_Halvex, 0, 1, 0, false, false},
    {ZoCoreRootNode_Halvex12x8, 0, 1, 0, false, false},
    {ZoCoreRootNode_Halvex8x8, 0, 1, 0, false, false},
    {ZoCoreRootNode_Halvex8x4, 0, 1, 0, false, false},
    {ZoCoreRootNode_Halvex8x4CPU32, 0, 1, 0, false, false},
    {ZoCoreRootNode_Halvex8x8CPU32, 0, 1, 0, false, false},
    {ZoCoreRootNode_Halvex12x8CPU32, 0, 1, 0, false, false},
    {ZoCoreRootNode_Halvex12x4CPU32, 0, 1, 0, false, false},
    {ZoCoreRootNode_8WMBa, 8, 1, 64, true, true},
    {ZoCoreRootNode_4WR, 4, 8, 60, true, true},
    {ZoCoreRootNode_4WTRa, 4, 1, 32, false, false},
    {ZoCoreRootNode_Saberin, 0, 4, 0, false, true},
    {ZoCoreRootNode_16W, 16, 8, 144, true, true},
    {ZoCoreRootNode_TorvaneRTV, 4, 4, 64, true, true},
};

// The inputs and outputs of a Halvex board by enclosure type.
std::pair<int, int> HalvexSize(ZoCoreRootNode type) {
    // The default of 8 by 4 also answers for types that are no Halvex, so ask IsHalvex first.
    switch (type) {
        case ZoCoreRootNode_Halvex12x8:
        case ZoCoreRootNode_Halvex12x8CPU32:
            return {12, 8};
        case ZoCoreRootNode_Halvex8x8:
        case ZoCoreRootNode_Halvex8x8CPU32:
            return {8, 8};
        case ZoCoreRootNode_Halvex12x4CPU32:
            return {12, 4};
        default:
            return {8, 4};
    }
}

bool IsHalvex(ZoCoreRootNode type) {
    // Relies on the Halvex enumerators standing together in ZoCoreRootNode, from Halvex to
    // Halvex12x4CPU32. A Halvex type added outside that range would miss the exact size check, and
    // a foreign type inside it would be measured as a Halvex.
    return type >= ZoCoreRootNode_Halvex && type <= ZoCoreRootNode_Halvex12x4CPU32;
}

// The names of a listing key of section FileInfo, or of a section's "Signals" key.
std::vector<std::string> Listing(const IniFile& file, const std::string& section,
                                 const std::string& key) {
    std::vector<std::string> names;
    auto fields = file.GetSectionParser(section, key);
    // The first empty string from the parser ends the list, so "Video|#Mono|" gives Video and
    // #Mono.
    for (std::string f = fields->NextField(); !f.empty(); f = fields->NextField()) {
        names.push_back(f);
    }
    return names;
}

std::vector<std::string> Fields(const IniFile& file, const std::string& section,
                                const std::string& key) {
    std::vector<std::string> fields;
    // Peeking leaves the field in the parser, so the loop stops before an empty one instead of
    // taking it. The callers check the number of fields before they index into the result.
    auto parser = file.GetSectionParser(section, key);
    while (!parser->PeekField().empty()) fields.push_back(parser->NextField());
    return fields;
}

class ShippedDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Another suite in the same program may have left an instance with its own boards;
        // dropping it makes the load start from nothing.
        HardwareDatabase::DestroyInstance();
        errors_ = std::make_unique<ExceptionAccumulator>();
        version_ = HardwareDatabase::Instance().LoadBoards(*errors_, kShipped);
    }
    static void TearDownTestSuite() {
        // Later suites must not meet the shipped boards, so the instance goes as soon as this
        // suite ends.
        HardwareDatabase::DestroyInstance();
        errors_.reset();
    }

    static const HardwareDatabase& Db() { return HardwareDatabase::Instance(); }

    // The file's boards (not the generic ones) of the node type.
    static HardwareDatabase::Prototypes FileBoards(ZoCoreRootNode type, ConfigNodeType nodeType) {
        HardwareDatabase::Prototypes boards;
        Db().ListBoardPrototypes(boards, type, nodeType, false);
        return boards;
    }

    // Made anew in SetUpTestSuite and released after the last test; static because GoogleTest
    // creates a fresh fixture object for each test.
    static inline std::unique_ptr<ExceptionAccumulator> errors_;
    static inline std::string version_;
};

TEST_F(ShippedDatabaseTest, LoadsWithoutAnError) {
    std::vector<std::string> texts;
    // Comparing the texts with an empty list, rather than testing for emptiness, prints every
    // message when the load fails.
    for (const auto& e : errors_->Errors()) texts.emplace_back(e->GetText());
    EXPECT_EQ(texts, std::vector<std::string>{});

    const IniFile file(kShipped, '|');
    EXPECT_EQ(version_, file.GetVersionText());
    const auto version =
        std::make_tuple(file.GetMajorVersion(), file.GetMinorVersion(), file.GetRevision());
    // Tuples compare from the left: 8.2.0 passes because 2 exceeds 1, whatever the revision, while
    // 8.1.23 fails on the last number.
    EXPECT_GE(version, std::make_tuple(8, 1, 24)) << version_;
}

TEST_F(ShippedDatabaseTest, EveryEnclosureModelFindsItsBoards) {
    for (const Model& m : kModels) {
        SCOPED_TRACE(ZoCoreRootNodeToText(m.type));
        const auto io = FileBoards(m.type, kShippedIO);
        EXPECT_FALSE(io.empty());
        // Checked both ways: a model with slots must find boards, and one without must find none.
        // For Saberin, centerSlots is false, so the list has to be empty.
        EXPECT_EQ(FileBoards(m.type, kShippedCenter).empty(), !m.centerSlots);
        EXPECT_EQ(FileBoards(m.type, kShippedCPU).empty(), !m.cpuSlots);
        if (m.centerSlots) {
            EXPECT_NE(Db().GetGenericBoardId(m.type, kShippedCenter, ConnectorDirection_Both, 1), 0u);
        }
        if (m.cpuSlots) {
            // CPU boards are looked up without a signal type and with both directions.
            EXPECT_NE(Db().FindDefaultBoard(m.type, kShippedCPU, ConnectorSignalType_None,
                                            ConnectorDirection_Both),
                      nullptr);
            EXPECT_NE(Db().GetGenericBoardId(m.type, kShippedCPU, ConnectorDirection_Both, 1), 0u);
        }

        // The boards fit the model's slots, signal paths and matrices.
        for (const Board* b : io) {
            SCOPED_TRACE(b->GetBoardNumber());
            // A cast to a reference throws std::bad_cast when the prototype is of another class,
            // so a wrongly classed board fails the test instead of giving a null pointer.
            const auto& board = dynamic_cast<const IOBoard&>(*b);
            EXPECT_LE(board.GetSignalPathCount(), m.signalPaths);
            if (IsHalvex(m.type)) {
                EXPECT_EQ(board.GetDirection(), ConnectorDirection_Both);
                EXPECT_EQ(std::make_pair(board.GetInputCount(), board.GetOutputCount()),
                          HalvexSize(m.type));
            } else if (m.slotSize > 0) {
                // The larger side decides: with 4 connectors per slot, 4 by 4 fits and 8 by 4 does
                // not.
                EXPECT_LE(std::max(board.GetInputCount(), board.GetOutputCount()), m.slotSize);
            }
        }
        for (const Board* b : FileBoards(m.type, kShippedCenter)) {
            SCOPED_TRACE(b->GetBoardNumber());
            const auto& board = dynamic_cast<const CenterBoard&>(*b);
            EXPECT_LE(board.GetSignalPathCount(), m.signalPaths);
            EXPECT_LE(board.GetMatrixInputCount(), m.maxMatrix);
            EXPECT_LE(board.GetMatrixOutputCount(), m.maxMatrix);
        }
    }
}

// Every signal type that a board carries first has a default board of that
// type (and direction) for the enclosure model.
TEST_F(ShippedDatabaseTest, DefaultBoardsForEverySignalTypeInUse) {
    for (const Model& m : kModels) {
        SCOPED_TRACE(ZoCoreRootNodeToText(m.type));
        for (ConfigNodeType nodeType : {kShippedIO, kShippedCenter}) {
            for (const Board* b : FileBoards(m.type, nodeType)) {
                // Path 0 is the one that needs a default board; types on further paths are looked
                // at in the consistency test below.
                const ConnectorSignalType type = b->GetPathSignalType(0);
                // Null for a centre board, which has no direction to ask for here and is looked up
                // with both.
                const auto* io = dynamic_cast<const IOBoard*>(b);
                const ConnectorDirection direction =
                    io ? io->GetDirection() : ConnectorDirection_Both;
                EXPECT_NE(Db().FindDefaultBoard(m.type, nodeType, type, direction), nullptr)
                    << b->GetBoardNumber() << " carries " << HardwareDatabase::SignalTypeText(type);
            }
        }
    }
}

TEST_F(ShippedDatabaseTest, SignalsAggregatesFiltersAndFlagsAreConsistent) {
    const IniFile file(kShipped, '|');

    // Standard signals: a description and a signal type each.
    std::map<std::string, ConnectorSignalType> signals;
    // The names are found in two steps: each key in FileInfo lists sections, and the "Signals" key
    // of each section lists names that are themselves keys of that section.
    for (const char* key : {"Signals", "Signals2.3", "Signals2.6", "Signals2.10"}) {
        const auto sections = Listing(file, "FileInfo", key);
        EXPECT_FALSE(sections.empty()) << key;
        for (const std::string& section : sections) {
            const auto names = Listing(file, section, "Signals");
            EXPECT_FALSE(names.empty()) << section;
            for (const std::string& name : names) {
                SCOPED_TRACE(name);
                const auto fields = Fields(file, section, name);
                // Guards the access to fields[1]; a failure here ends the whole test, not just
                // this signal.
                ASSERT_GE(fields.size(), 2u);
                // A signal "cr" is recorded as "c", the name under which aggregates must list it.
                // The right side is evaluated first, so an unknown type throws before an entry is
                // made, and a name defined twice keeps its later type.
                EXPECT_NO_THROW(signals[name == "cr" ? "c" : name] =
                                    TextToConnectorSignalType(fields[1]));
            }
        }
    }

    // Aggregates: a description and members that are standard signals.
    std::set<std::string> aggregates;
    for (const char* key : {"AggregateSignals", "AggregateSignals2.3", "AggregateSignals2.6"}) {
        for (const std::string& section : Listing(file, "FileInfo", key)) {
            for (const std::string& name : Listing(file, section, "Signals")) {
                SCOPED_TRACE(name);
                aggregates.insert(name);
                const auto fields = Fields(file, section, name);
                ASSERT_GE(fields.size(), 2u);
                // Field 0 is the description, so members start at 1. The signals must have been
                // collected completely by now, since a member may come from any section.
                for (std::size_t i = 1; i < fields.size(); ++i) {
                    EXPECT_EQ(signals.count(fields[i]), 1u) << fields[i];
                }
            }
        }
    }
    // The loops above pass without a word when a listing is empty; this floor on distinct names
    // catches that.
    EXPECT_GE(aggregates.size(), 10u);

    // Every signal type that a board of the file carries has a signal.
    std::set<ConnectorSignalType> offered;
    for (const auto& [name, type] : signals) offered.insert(type);
    for (const Model& m : kModels) {
        for (ConfigNodeType nodeType : {kShippedIO, kShippedCenter}) {
            for (const Board* b : FileBoards(m.type, nodeType)) {
                const auto* io = dynamic_cast<const IOBoard*>(b);
                const auto* center = dynamic_cast<const CenterBoard*>(b);
                // The node types asked for are IO and centre, so one of the two casts has to
                // succeed. A third node type in the loop would need its own branch, because center
                // is dereferenced whenever io is null.
                const PathSignalTypes& paths =
                    io ? io->GetPathSignalTypes() : center->GetPathSignalTypes();
                for (const auto& list : paths) {
                    for (ConnectorSignalType type : list) {
                        EXPECT_EQ(offered.count(type), 1u)
                            << b->GetBoardNumber() << ": "
                            << HardwareDatabase::SignalTypeText(type);
                    }
                }
            }
        }
    }

    // Filters: "ConnectorSignalType" and then signal types.
    const auto filters = Listing(file, "FileInfo", "QvTFilters");
    EXPECT_FALSE(filters.empty());
    for (const std::string& name : filters) {
        SCOPED_TRACE(name);
        const auto fields = Fields(file, "QvTFilters", name);
        ASSERT_GE(fields.size(), 2u);
        EXPECT_EQ(fields[0], "ConnectorSignalType");
        for (std::size_t i = 1; i < fields.size(); ++i) {
            EXPECT_NO_THROW(TextToConnectorSignalType(fields[i]));
        }
    }

    // Physical-matrix flags: a bit index of the 32-bit word and a name, each bit once.
    const auto flags = Listing(file, "FileInfo", "PMFlags");
    EXPECT_FALSE(flags.empty());
    std::set<std::uint32_t> bits;
    for (const std::string& key : flags) {
        SCOPED_TRACE(key);
        const auto fields = Fields(file, "PMFlags", key);
        ASSERT_EQ(fields.size(), 2u);
        // A parsed 0 counts only when the text is exactly "0", so text that merely comes out as 0
        // fails.
        EXPECT_TRUE(fields[0] == "0" || ParseDecimal(fields[0]) != 0);
        EXPECT_LT(ParseDecimal(fields[0]), 32u);
        // The insert reports false when an earlier flag already took the bit.
        EXPECT_TRUE(bits.insert(ParseDecimal(fields[0])).second);
        EXPECT_FALSE(fields[1].empty());
    }
}

}  // namespace
}  // namespace qv
