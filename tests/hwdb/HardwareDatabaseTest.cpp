/*
 * Tests HardwareDatabase, a single registry that starts with built-in generic boards and takes
 * further boards from an INI file. The base fixture destroys the registry around each test and
 * keeps the errors and version text of a load; the derived one also loads a small database and
 * offers it for const lookups. The lookup tests go through prototypes, names, default and generic
 * boards, connector layouts and board lists. The remaining tests cover the life of the registry,
 * the signal type texts, and files that are missing, too old, incomplete or partly faulty.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "hwdb/BoardCatalogue.h"
#include "hwdb/HardwareDatabase.h"
#include "hwdb/HwdbTestSupport.h"
#include "model/Board.h"
#include "model/INIError.h"

namespace qv {
namespace {

// The macro has to be defined as a string when the tests are built. Load() adds the slash before
// the file name.
const std::string kHwdbDataDir = QV_TEST_DATA_DIR;
using Ids = HardwareDatabase::BoardIds;
using test_support::Texts;

constexpr auto kIO = ConfigNodeType_IOBoard;
constexpr auto kCenter = ConfigNodeType_CenterBoard;
constexpr auto kCPU = ConfigNodeType_CPUBoard;
constexpr auto kTorvane = ZoCoreRootNode_Torvane;

// The built-in generic boards: 89 IO and 10 centre boards.
constexpr std::size_t kGenericBoards = 99;

// Sums the catalogue sizes over a range of enclosure types, as the registry is asked for one
// catalogue at a time.
std::size_t BoardCount(const HardwareDatabase& db) {
    std::size_t count = 0;
    // Walks the enum by value, both ends included. An enclosure type placed outside Matrix to
    // LoopingVM would not be counted.
    for (std::int32_t type = ZoCoreRootNode_Matrix; type <= ZoCoreRootNode_LoopingVM; ++type) {
        // The pointer is null for an enclosure type without boards, such as ZoCoreRootNode_Halvex,
        // which then adds nothing.
        if (const BoardCatalogue* c = db.GetCatalogue(static_cast<ZoCoreRootNode>(type))) {
            count += c->Size();
        }
    }
    return count;
}

// Gives each test a registry of its own. The instance is shared by the whole process, so boards
// loaded by one test would otherwise show up in the next.
class HardwareDatabaseTest : public ::testing::Test {
protected:
    // Destroys before as well as after the test, so the result does not depend on whether earlier
    // code left an instance behind.
    void SetUp() override { HardwareDatabase::DestroyInstance(); }
    void TearDown() override { HardwareDatabase::DestroyInstance(); }

    // Creates the registry if there is none, loads the file and returns the registry. The
    // reference is good until DestroyInstance. Problems in the file end up in errors_, which the
    // caller has to look at.
    HardwareDatabase& Load(const std::string& file) {
        HardwareDatabase& db = HardwareDatabase::Instance();
        version_ = db.LoadBoards(errors_, kHwdbDataDir + "/" + file);
        return db;
    }

    ExceptionAccumulator errors_;
    std::string version_;
};

// The registry of the small database, loaded once for the lookups.
class RegistryLookupTest : public HardwareDatabaseTest {
protected:
    // Runs before each test of this fixture, so each one sees a freshly loaded registry.
    void SetUp() override {
        // Has to come first: it destroys the old instance, and the address stored on the next line
        // must belong to the new one.
        HardwareDatabaseTest::SetUp();
        db_ = &Load("hwdb_registry.ini");
        // A fatal failure in SetUp keeps the test body from running, so lookups never work on a
        // half-loaded database. Comparing the texts, not a count, prints the messages when it
        // fails.
        ASSERT_EQ(Texts(errors_), std::vector<std::string>{});
    }

    // Const access on purpose: the lookups must not need a mutable registry.
    const HardwareDatabase& db() const { return *db_; }

    HardwareDatabase* db_ = nullptr;
};

TEST_F(HardwareDatabaseTest, NewRegistryHoldsTheGenericBoardsOnly) {
    HardwareDatabase& db = HardwareDatabase::Instance();
    EXPECT_EQ(BoardCount(db), kGenericBoards);
    EXPECT_EQ(&db, &HardwareDatabase::Instance());
    // Built-in boards are found before any file is loaded. An answer of 0 stands for no such
    // board, as for the CPU boards below.
    EXPECT_EQ(db.GetGenericBoardId(kTorvane, kIO, ConnectorDirection_Input, 1), 0xf002u);
    EXPECT_EQ(db.GetGenericBoardId(ZoCoreRootNode_TorvaneRTV, kCenter, ConnectorDirection_Both, 1),
              0xf001u);
    // No built-in generic CPU boards.
    EXPECT_EQ(db.GetGenericBoardId(kTorvane, kCPU, ConnectorDirection_Both, 1), 0u);
    EXPECT_EQ(db.GetCatalogue(ZoCoreRootNode_Halvex), nullptr);

    // Adds the file's boards to an instance that already holds the generic ones, which is why the
    // count must rise.
    db.LoadBoards(errors_, kHwdbDataDir + "/hwdb_registry.ini");
    EXPECT_GT(BoardCount(db), kGenericBoards);
    // Drops the boards of the file together with the instance; the next call of Instance() builds
    // a new registry with just the 99 built-in ones.
    HardwareDatabase::DestroyInstance();
    EXPECT_EQ(BoardCount(HardwareDatabase::Instance()), kGenericBoards);
}

// A registry still alive when the process ends is torn down safely. The
// child runs in a fresh process, so no node exists before the registry.
TEST(HardwareDatabaseExit, RegistryLeftAtExit) {
    // In this style the child process starts the test program again and runs this one test,
    // instead of carrying on from a copy of the parent's memory.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs the destructors of static objects, so a crash while the registry is torn down
    // would end the child by a signal or with another code than 0.
    EXPECT_EXIT(
        {
            HardwareDatabase::Instance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RegistryLookupTest, LoadAnswersTheVersionText) {
    EXPECT_EQ(version_, "INI version: 8.1.24");
}

// The id alone does not identify a board: 0x0101 is VID-IN16 among the Torvane IO boards and
// XPT-VID among the centre boards. Lookups that find nothing give null, whether the id, the node
// type or the whole catalogue is absent.
TEST_F(RegistryLookupTest, PrototypesByEnclosureTypeNodeTypeAndId) {
    const Board* io = db().GetBoardPrototype(0x0101, kTorvane, kIO);
    ASSERT_NE(io, nullptr);
    EXPECT_EQ(io->GetName(), "VID-IN16");
    EXPECT_EQ(io->GetNodeType(), kIO);
    const Board* center = db().GetBoardPrototype(0x0101, kTorvane, kCenter);
    ASSERT_NE(center, nullptr);
    EXPECT_EQ(center->GetName(), "XPT-VID");
    EXPECT_EQ(db().GetBoardPrototype(0x0101, kTorvane, kCPU), nullptr);
    EXPECT_EQ(db().GetBoardPrototype(0x0101, ZoCoreRootNode_Torvane128, kIO), nullptr);
    EXPECT_EQ(db().GetBoardPrototype(0x0101, ZoCoreRootNode_Halvex, kIO), nullptr);
    EXPECT_EQ(db().GetBoardPrototype(0x0901, ZoCoreRootNode_Halvex8x8, kIO)->GetName(), "UW8x8");

    // HasBoard wants the node type to match, while IsKnownBoardId and HasBoardId accept the id
    // under any node type: 0x0301 is a CPU board and 0x0203 a centre board.
    EXPECT_TRUE(db().HasBoard(0x0301, kTorvane, kCPU));
    EXPECT_FALSE(db().HasBoard(0x0301, kTorvane, kIO));
    EXPECT_TRUE(db().IsKnownBoardId(0x0301, kTorvane));
    EXPECT_TRUE(db().HasBoardId(0x0203, kTorvane));
    EXPECT_FALSE(db().IsKnownBoardId(0x0999, kTorvane));
    EXPECT_FALSE(db().IsKnownBoardId(0x0101, ZoCoreRootNode_Halvex));
    EXPECT_FALSE(db().HasBoard(0x0101, ZoCoreRootNode_Halvex, kIO));
}

TEST_F(RegistryLookupTest, FirstDefinitionOfAnIdStays) {
    // A centre board listed again under a later key keeps its first record.
    EXPECT_EQ(db().GetBoardPrototype(0x0201, kTorvane, kCenter)->GetName(), "XPT-AUD");
    // The repeated entry for 0x0201 does not keep this board from being loaded.
    EXPECT_NE(db().GetBoardPrototype(0x0203, kTorvane, kCenter), nullptr);
    // A file record does not replace the built-in generic board of its id.
    EXPECT_EQ(db().GetBoardPrototype(0xf002, kTorvane, kIO)->GetBoardNumber(),
              "Torvane-GenericInput");
}

// This text is not the one Board::GetName gives: IO board 0x0101 answers TV256-VideoIn16 here and
// VID-IN16 there. An id or enclosure that is not found yields Unknown instead of an error.
TEST_F(RegistryLookupTest, BoardNames) {
    EXPECT_EQ(db().GetBoardName(0x0101, kTorvane), "TV256-VideoIn16");  // IO before centre
    EXPECT_EQ(db().GetBoardName(0x0201, kTorvane), "TV256-BraidAudio");
    EXPECT_EQ(db().GetBoardName(0x03ff, kTorvane), "TV256-GenericCPU");
    EXPECT_EQ(db().GetBoardName(0x0999, kTorvane), "Unknown");
    EXPECT_EQ(db().GetBoardName(0x0101, ZoCoreRootNode_Halvex), "Unknown");
}

TEST_F(RegistryLookupTest, DefaultBoards) {
    struct Case {
        ZoCoreRootNode enclosure;
        ConfigNodeType nodeType;
        ConnectorSignalType type;
        ConnectorDirection direction;
        std::uint32_t id;  // 0: none
    };
    // Rows with id 0 are requests that must find nothing: no default board for the type and
    // direction, or no catalogue for the enclosure as with Halvex.
    const Case cases[] = {
        {kTorvane, kIO, ConnectorSignalType_Video, ConnectorDirection_Input, 0x0101},
        {kTorvane, kIO, ConnectorSignalType_Video, ConnectorDirection_Output, 0x0102},
        // 0x0103 carries audio first but is no default board.
        {kTorvane, kIO, ConnectorSignalType_Audio, ConnectorDirection_Input, 0x0104},
        {kTorvane, kIO, ConnectorSignalType_Audio, ConnectorDirection_Output, 0},
        {kTorvane, kIO, ConnectorSignalType_Unspecified, ConnectorDirection_Input, 0x0105},
        {kTorvane, kIO, ConnectorSignalType_Sync, ConnectorDirection_Both, 0},
        {kTorvane, kCenter, ConnectorSignalType_Video, ConnectorDirection_Input, 0x0101},
        {kTorvane, kCenter, ConnectorSignalType_Audio, ConnectorDirection_Output, 0x0201},
        {kTorvane, kCenter, ConnectorSignalType_Sync, ConnectorDirection_Both, 0},
        // Any default CPU board.
        {kTorvane, kCPU, ConnectorSignalType_Video, ConnectorDirection_None, 0x0301},
        {ZoCoreRootNode_16W, kCPU, ConnectorSignalType_None, ConnectorDirection_Both, 0x0300},
        {ZoCoreRootNode_Halvex8x8, kIO, ConnectorSignalType_UltraWide, ConnectorDirection_Both,
         0x0901},
        {ZoCoreRootNode_Halvex, kIO, ConnectorSignalType_Video, ConnectorDirection_Input, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enclosure << " " << c.nodeType << " " << c.type);
        const Board* b = db().FindDefaultBoard(c.enclosure, c.nodeType, c.type, c.direction);
        // Turns a null result into 0 so that rows with and without a board share one comparison.
        EXPECT_EQ(b ? b->GetBoardID() : 0u, c.id);
    }
}

TEST_F(RegistryLookupTest, GenericBoardIds) {
    // Enclosure, node type, direction, signal path count and expected id, with 0 for none. Torvane
    // has one generic input board, with a single path, so asking for 2 paths gives 0, while 4WR
    // has an 8-path input, 0xf00a. Eleven Saberin IO boards have one path and both directions; the
    // expected answer is the lowest id, 0xf001, though 0xf008 is added first.
    const std::tuple<ZoCoreRootNode, ConfigNodeType, ConnectorDirection, int, std::uint32_t>
        cases[] = {
            {kTorvane, kIO, ConnectorDirection_Input, 1, 0xf002},
            {kTorvane, kIO, ConnectorDirection_Output, 1, 0xf001},
            {kTorvane, kIO, ConnectorDirection_Input, 2, 0},
            {ZoCoreRootNode_4WR, kIO, ConnectorDirection_Output, 8, 0xf009},
            {ZoCoreRootNode_4WR, kIO, ConnectorDirection_Input, 8, 0xf00a},
            // Centre boards: the direction is not looked at.
            {ZoCoreRootNode_4WR, kCenter, ConnectorDirection_Input, 3, 0xf003},
            {kTorvane, kCenter, ConnectorDirection_Both, 1, 0xf001},
            {ZoCoreRootNode_Saberin, kIO, ConnectorDirection_Both, 1, 0xf001},
            // CPU boards: the first non-default board of type Other with "Generic".
            {kTorvane, kCPU, ConnectorDirection_Both, 1, 0x03ff},
            {ZoCoreRootNode_16W, kCPU, ConnectorDirection_Both, 1, 0x0310},
            {ZoCoreRootNode_TorvaneRTV, kCPU, ConnectorDirection_Both, 1, 0},
            {ZoCoreRootNode_Halvex, kIO, ConnectorDirection_Both, 1, 0},
        };
    for (const auto& [enclosure, nodeType, direction, count, id] : cases) {
        EXPECT_EQ(db().GetGenericBoardId(enclosure, nodeType, direction, count), id)
            << enclosure << " " << nodeType << " " << direction << " " << count;
    }
}

TEST_F(RegistryLookupTest, ConnectorLayouts) {
    using Dirs = std::vector<ConnectorDirection>;
    using Types = std::vector<ConnectorSignalType>;
    const auto In = ConnectorDirection_Input;
    const auto Out = ConnectorDirection_Output;
    const auto V = ConnectorSignalType_Video;
    const auto S = ConnectorSignalType_Sync;
    // Collects the two output vectors of one call in a pair, so that a layout can be compared in a
    // single expression. Entry i of both vectors describes connector i, inputs before outputs.
    auto layout = [this](std::uint16_t id, int path, ZoCoreRootNode e = kTorvane) {
        Dirs dirs;
        Types types;
        db().GetConnectorLayout(id, e, dirs, types, path);
        return std::make_pair(dirs, types);
    };
    // 0x0106: four inputs, four outputs; path 1 video, path 2 sync.
    EXPECT_EQ(layout(0x0106, 0), std::make_pair(Dirs{In, In, In, In, Out, Out, Out, Out},
                                                Types{V, V, V, V, V, V, V, V}));
    // The path number selects the types: 2 gives sync, while 0 above gave the video types of path
    // 1.
    EXPECT_EQ(layout(0x0106, 2).second, (Types{S, S, S, S, S, S, S, S}));
    // The board has two paths. Asking for a third leaves the directions empty too, not just the
    // types.
    EXPECT_EQ(layout(0x0106, 3), std::make_pair(Dirs{}, Types{}));
    // A centre board: the matrix's inputs and outputs.
    const auto centre = layout(0x0201, 0);
    // 16 inputs and 16 outputs: index 15 is the last input and 16 the first output.
    EXPECT_EQ(centre.first.size(), 32u);
    EXPECT_EQ(centre.first[15], In);
    EXPECT_EQ(centre.first[16], Out);
    EXPECT_EQ(centre.second, Types(32, ConnectorSignalType_Audio));
    // CPU boards have no connectors; an enclosure type without boards fills nothing.
    EXPECT_EQ(layout(0x0301, 0), std::make_pair(Dirs{}, Types{}));
    // An absent catalogue is no error, unlike an unknown id in an existing catalogue, which throws
    // below.
    EXPECT_EQ(layout(0x0101, 0, ZoCoreRootNode_Halvex), std::make_pair(Dirs{}, Types{}));

    // An id of no board of the enclosure type.
    Dirs dirs;
    // Both vectors live outside the try block so that the test can still look at them after the
    // exception.
    Types types;
    try {
        db().GetConnectorLayout(0x0999, kTorvane, dirs, types, 0);
        ADD_FAILURE() << "no error";
    } catch (INIError& e) {
        EXPECT_EQ(ErrorTypeOf(e), INIError::ErrorType_InvalidBoardID);
        // The id appears twice, in hexadecimal as 0x000999 and in decimal as 2457. Unclassified
        // takes the place of a node type, since the id belongs to no board.
        EXPECT_STREQ(e.GetText(),
                     "error: Torvane  Unclassified  0x000999 Invalid board ID --> Invalid board "
                     "id of 2457 for an Enclosure.");
        // Drops the last four decimal digits and keeps the three before them: a code of 9910042
        // would give 991. The other digits are left unchecked.
        EXPECT_EQ(e.GetLocationCode() / 10000 % 1000, 991);
    }
    // The exception must leave the caller's vector as it was.
    EXPECT_TRUE(dirs.empty());
}

TEST_F(RegistryLookupTest, ConnectorSignalTypes) {
    // Board 0x0106 has connectors 0 to 7. The values 8, -1 and 1000 lie outside that range and
    // must still answer video, without an error.
    for (int index : {0, 3, 4, 7, 8, -1, 1000}) {
        EXPECT_EQ(db().GetConnectorSignalType(0x0106, kTorvane, index), ConnectorSignalType_Video)
            << index;
    }
    EXPECT_EQ(db().GetConnectorSignalType(0x0201, kTorvane, 40), ConnectorSignalType_Audio);
    // No connectors: a CPU board, a board of no inputs or outputs, no catalogue.
    EXPECT_EQ(db().GetConnectorSignalType(0x0301, kTorvane, 0), ConnectorSignalType_Unspecified);
    EXPECT_EQ(db().GetConnectorSignalType(0x0107, kTorvane, 0), ConnectorSignalType_Unspecified);
    EXPECT_EQ(db().GetConnectorSignalType(0x0101, ZoCoreRootNode_Halvex, 0),
              ConnectorSignalType_Unspecified);
    // An enclosure without a catalogue answers Unspecified, but an unknown id in an existing
    // catalogue throws.
    EXPECT_THROW(db().GetConnectorSignalType(0x0999, kTorvane, 0), INIError);
}

TEST_F(RegistryLookupTest, SupportedSignalTypes) {
    EXPECT_TRUE(db().SupportsSignalType(0x0103, kTorvane, ConnectorSignalType_Audio, 0));
    // Support is judged by path: board 0x0103 carries stereo on path 2 but not on path 1.
    EXPECT_FALSE(db().SupportsSignalType(0x0103, kTorvane, ConnectorSignalType_Stereo, 1));
    EXPECT_TRUE(db().SupportsSignalType(0x0103, kTorvane, ConnectorSignalType_Stereo, 2));
    EXPECT_TRUE(db().SupportsSignalType(0x0201, kTorvane, ConnectorSignalType_Stereo, 1));
    // "r" on a centre board stands for None.
    EXPECT_TRUE(db().SupportsSignalType(0x0202, kTorvane, ConnectorSignalType_None, 1));
    EXPECT_FALSE(db().SupportsSignalType(0x0202, kTorvane, ConnectorSignalType_Audio, 1));
    EXPECT_FALSE(
        db().SupportsSignalType(0x0101, ZoCoreRootNode_Halvex, ConnectorSignalType_Video, 0));
    // A CPU board is known to the registry, yet asking it for signal types is an error. What
    // arrives is a plain QvError with type 0 and location 0, and its text gives the id in decimal,
    // 0x0301 being 769.
    try {
        db().SupportsSignalType(0x0301, kTorvane, ConnectorSignalType_Video, 0);
        ADD_FAILURE() << "no error for a CPU board";
    } catch (QvError& e) {
        EXPECT_EQ(e.GetErrorClass(), ErrorClass_UnknownQvError);
        EXPECT_EQ(ErrorTypeOf(e), 0);
        EXPECT_EQ(e.GetRating(), ErrorRating_Error);
        EXPECT_EQ(e.GetLocationCode(), 0);
        EXPECT_STREQ(e.GetText(), "error: Invalid board id of 769 for enclosure type.");
    }
}

TEST_F(RegistryLookupTest, BoardLists) {
    // Takes the list method as a member function pointer, so that the generic and the default
    // lists share one helper. The leading 1 in the results shows that existing entries survive.
    auto ids = [this](auto list, ZoCoreRootNode e, ConfigNodeType n) {
        Ids out = {0x1};  // lists are appended to
        (db().*list)(out, e, n);
        return out;
    };
    // Ids come out in ascending order, although the Torvane input 0xf002 is added before the
    // output 0xf001.
    EXPECT_EQ(ids(&HardwareDatabase::ListGenericBoardIds, kTorvane, kIO), (Ids{1, 0xf001, 0xf002}));
    EXPECT_EQ(ids(&HardwareDatabase::ListGenericBoardIds, kTorvane, kCPU), (Ids{1, 0x03ff}));
    EXPECT_EQ(ids(&HardwareDatabase::ListDefaultBoardIds, kTorvane, kIO),
              (Ids{1, 0x0101, 0x0102, 0x0104, 0x0105}));
    EXPECT_EQ(ids(&HardwareDatabase::ListDefaultBoardIds, kTorvane, kCenter),
              (Ids{1, 0x0101, 0x0201}));
    EXPECT_EQ(ids(&HardwareDatabase::ListGenericBoardIds, ZoCoreRootNode_Halvex, kIO), (Ids{1}));

    Ids all;
    // The last argument decides whether generic boards are included: true adds 0xf001 and 0xf002
    // to the seven boards that the call with false returns.
    db().ListBoardIds(all, kTorvane, kIO, true);
    EXPECT_EQ(all, (Ids{0x0101, 0x0102, 0x0103, 0x0104, 0x0105, 0x0106, 0x0107, 0xf001, 0xf002}));
    Ids filed;
    db().ListBoardIds(filed, kTorvane, kIO, false);
    EXPECT_EQ(filed, (Ids{0x0101, 0x0102, 0x0103, 0x0104, 0x0105, 0x0106, 0x0107}));

    HardwareDatabase::Prototypes prototypes;
    db().ListBoardPrototypes(prototypes, kTorvane, kCPU, false);
    // Leaving out generic boards also drops CPU board 0x03ff, so three remain. The assertion
    // protects the index on the next line.
    ASSERT_EQ(prototypes.size(), 3u);
    EXPECT_EQ(prototypes[2]->GetBoardID(), 0x0303u);
    // Needed because the list methods append; without it the sizes checked below would include the
    // earlier boards.
    prototypes.clear();
    db().ListGenericBoardPrototypes(prototypes, kTorvane, kIO);
    ASSERT_EQ(prototypes.size(), 2u);
    EXPECT_EQ(prototypes[0]->GetBoardNumber(), "Torvane-GenericOutput");
    prototypes.clear();
    db().ListDefaultBoardPrototypes(prototypes, ZoCoreRootNode_4WR, kCPU);
    ASSERT_EQ(prototypes.size(), 1u);
    EXPECT_EQ(prototypes[0]->GetName(), "CPU");
}

TEST_F(RegistryLookupTest, ConnectorDirections) {
    const BoardCatalogue* c = db().GetCatalogue(kTorvane);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetEnclosureType(), kTorvane);
    // Index -1 asks about the board as a whole and gives Both here, since 0x0106 has four inputs
    // and four outputs. Connectors 0 to 3 are inputs and 4 to 7 outputs; 8 and -2 belong to no
    // connector and give None.
    const std::pair<int, ConnectorDirection> cases[] = {
        {-1, ConnectorDirection_Both},  {0, ConnectorDirection_Input},
        {3, ConnectorDirection_Input},  {4, ConnectorDirection_Output},
        {7, ConnectorDirection_Output}, {8, ConnectorDirection_None},
        {-2, ConnectorDirection_None},
    };
    for (const auto& [index, direction] : cases) {
        EXPECT_EQ(c->GetConnectorDirection(0x0106, index), direction) << index;
    }
    // None even for index 0, although GetConnectorLayout does list directions for this board.
    EXPECT_EQ(c->GetConnectorDirection(0x0201, 0), ConnectorDirection_None);  // centre board
    EXPECT_EQ(c->GetConnectorDirection(0x0102, -1), ConnectorDirection_Output);
}

TEST(SignalTypeTexts, TextsAndTheirValues) {
    // The position of a text is its signal type value, so the order must follow the enum: Sync is
    // 2 and HDMI is 26.
    const std::vector<std::string> texts = {
        "Standard Audio",
        "Standard Video",
        "Sync",
        "Wide Band Video",
        "Ultra Wide Band Video",
        "Unspecified",
        "HVSync",
        "Stereo Audio",
        "Unrecognized Signal",
        "Serial Digital",
        "Serial Digital Audio",
        "SD Digital Video",
        "HD Digital Video",
        "Firewire",
        "S-Video",
        "Optical Digital",
        "Optical Video",
        "Optical Audio",
        "USB",
        "DVI",
        "422-X",
        "422-Y",
        "QJ 1",
        "QJ 2",
        "QJ 3",
        "QJ 4",
        "HDMI",
        "Digital A/V",
    };
    for (std::size_t v = 0; v < texts.size(); ++v) {
        const auto value = static_cast<std::int32_t>(v);
        EXPECT_EQ(HardwareDatabase::SignalTypeText(value), texts[v]) << v;
        // Reads the text back to check that both conversions agree on the value.
        const ConnectorSignalType back = HardwareDatabase::SignalTypeFromText(texts[v]);
        // "Unrecognized Signal" and "Digital A/V" read back as None.
        EXPECT_EQ(back, value == 8 || value == 27 ? ConnectorSignalType_None : value) << v;
    }
    // 28 is one past the last value. Values outside the table get the same text as value 8.
    EXPECT_EQ(HardwareDatabase::SignalTypeText(28), "Unrecognized Signal");
    EXPECT_EQ(HardwareDatabase::SignalTypeText(-1), "Unrecognized Signal");
    // The form without the space is accepted as well, but the match is sensitive to case, as the
    // next line shows.
    EXPECT_EQ(HardwareDatabase::SignalTypeFromText("StandardVideo"), ConnectorSignalType_Video);
    EXPECT_EQ(HardwareDatabase::SignalTypeFromText("standard audio"), ConnectorSignalType_None);
    EXPECT_EQ(HardwareDatabase::SignalTypeFromText(""), ConnectorSignalType_None);
}

TEST(SignalTypeTexts, DisplayOrder) {
    // Starts with one entry to show that the order is appended and that the returned 26 counts
    // just the added entries; the list then holds 27.
    std::vector<ConnectorSignalType> order = {ConnectorSignalType_None};
    EXPECT_EQ(HardwareDatabase::SignalTypesInDisplayOrder(order), 26);
    // Plain integers make the expected order readable. It follows the values except that 5
    // (Unspecified) comes after 7, and 8 and 27 are not added.
    std::vector<std::int32_t> values(order.begin(), order.end());
    EXPECT_EQ(values,
              (std::vector<std::int32_t>{8,  0,  1,  2,  3,  4,  6,  7,  5,  9,  10, 11, 12, 13,
                                         14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}));
}

TEST_F(HardwareDatabaseTest, TooOldFileLoadsNoBoards) {
    HardwareDatabase& db = Load("hwdb_too_old.ini");
    EXPECT_EQ(version_, "INI version: 1.8");
    // Fatal, as the indexes below rely on 13 entries. Errors come in the order IO, centre, CPU: 0
    // is from the IO factory, 6 from the centre factory and 12, the last, from the CPU factory.
    ASSERT_EQ(errors_.Count(), 13);
    for (const auto& e : errors_.Errors()) {
        EXPECT_EQ(ErrorTypeOf(*e), INIError::ErrorType_IncompatibleINIVersion);
    }
    EXPECT_STREQ(errors_.Errors()[0]->GetText(),
                 "error: INI version: 1.8 --> incompatible version for this IOBoard factory");
    EXPECT_STREQ(errors_.Errors()[6]->GetText(),
                 "error: INI version: 1.8 --> incompatible version for this CenterBoard factory");
    EXPECT_STREQ(errors_.Errors()[12]->GetText(),
                 "error: INI version: 1.8 --> incompatible version for this CPUBoard factory");
    // A refused file adds nothing and takes nothing away.
    EXPECT_EQ(BoardCount(db), kGenericBoards);
}

TEST_F(HardwareDatabaseTest, MissingFileLeavesTheGenericBoards) {
    HardwareDatabase& db = Load("no_such_database.ini");
    // A missing file is handled as one with an unusable version: this text takes the place of the
    // version, and the same 13 errors follow.
    EXPECT_EQ(version_, "Missing...<unknown>");
    ASSERT_EQ(errors_.Count(), 13);
    EXPECT_STREQ(errors_.Errors()[0]->GetText(),
                 "error: Missing...<unknown> --> incompatible version for this IOBoard factory");
    EXPECT_EQ(BoardCount(db), kGenericBoards);
    // The built-in boards keep answering: 0xf005 is the 16W output board with 8 paths.
    EXPECT_EQ(db.GetGenericBoardId(ZoCoreRootNode_16W, kIO, ConnectorDirection_Output, 8), 0xf005u);
}

TEST_F(HardwareDatabaseTest, EveryMissingListingKeyIsReportedAndTheOthersLoad) {
    HardwareDatabase& db = Load("hwdb_missing_listings.ini");
    const std::vector<std::string> texts = Texts(errors_);
    // One error fewer than for a refused file, so the first centre error moves from index 6 to 5
    // and the last CPU error from 12 to 11.
    ASSERT_EQ(texts.size(), 12u);
    const std::string file = kHwdbDataDir + "/hwdb_missing_listings.ini";
    EXPECT_EQ(
        texts[0],
        "error: Board type: IOBoard Wrong INI structure? --> No IOBoards2.2 defined in " + file);
    EXPECT_EQ(
        texts[5],
        "error: Board type: CenterBoard Wrong INI structure? --> No CenterBoards defined in " +
            file);
    EXPECT_EQ(
        texts[11],
        "error: Board type: CPUBoard Wrong INI structure? --> No CPUBoards2.10 defined in " + file);
    // Comes from the file and not from the built-in set, so it proves that loading went on after
    // the missing keys.
    EXPECT_NE(db.GetBoardPrototype(0x0101, kTorvane, kIO), nullptr);
}

TEST_F(HardwareDatabaseTest, FaultyCentreAndCPURecordsCostOnlyTheirBoards) {
    HardwareDatabase& db = Load("hwdb_bad_center_cpu.ini");
    // One error for each faulty record, the centre board before the CPU board, naming the
    // enclosure, node type and id.
    EXPECT_EQ(Texts(errors_),
              (std::vector<std::string>{
                  "error: Torvane  CenterBoard  0x000202 Invalid number of inputs --> <unknown>",
                  "error: Torvane  CPUBoard  0x000301 Invalid CPUBoardType --> <unknown>"}));
    EXPECT_NE(db.GetBoardPrototype(0x0201, kTorvane, kCenter), nullptr);
    EXPECT_EQ(db.GetBoardPrototype(0x0202, kTorvane, kCenter), nullptr);
    // 0x0203 and 0x0302 must load even though 0x0202 and 0x0301 were rejected.
    EXPECT_NE(db.GetBoardPrototype(0x0203, kTorvane, kCenter), nullptr);
    EXPECT_EQ(db.GetBoardPrototype(0x0301, kTorvane, kCPU), nullptr);
    EXPECT_NE(db.GetBoardPrototype(0x0302, kTorvane, kCPU), nullptr);
}

}  // namespace
}  // namespace qv
