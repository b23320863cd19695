/*
 * Feeds CenterBoard records to INI_CenterBoardFactory and compares the prototype, or the type,
 * rating and text of the refusal. Most cases start from one valid record, replace single fields
 * with WithFields and go through the fixture's Accepted or Refused. The middle tests pin down how
 * the variable part of a record, its signal types and path rows, is consumed field by field, since
 * one wrong count shifts the meaning of all that follows. The last tests cover the built-in
 * generic boards and the version rule, which works on the path held by DatabasePath.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/GenericCenterBoards.h"
#include "hwdb/HwdbTestSupport.h"
#include "hwdb/INI_CenterBoardFactory.h"
#include "hwdb/IniFile.h"
#include "hwdb/TempIniFile.h"
#include "model/Board.h"
#include "model/INIError.h"

namespace qv {
namespace {

using test_support::RecordError;
using test_support::WithFields;

// A valid record; the cases below change single fields of it (1-based).
constexpr const char* kValid =
    "t|XPT|CenterBoard|4711|XP-16|Crosspoint|B2|2|Audio|Video|1|y|n|8|8|P1|";
// Without a comma the whole text is the enclosure name; the tests that need a longer section name
// pass their own.
constexpr const char* kCenterSection = "ZoCoreRootNode_Torvane";
constexpr const char* kCenterId = "0x12";

// The base class supplies factory_, Accepted and Refused. The section and ID given to its
// constructor apply whenever a test passes only a record.
class CenterBoardRecordTest : public test_support::RecordTest<INI_CenterBoardFactory, CenterBoard> {
protected:
    CenterBoardRecordTest() : RecordTest("CenterBoards", kCenterSection, kCenterId) {}
};

TEST_F(CenterBoardRecordTest, ValidRecordGivesThePrototype) {
    const CenterBoard& b = Accepted(kValid);
    EXPECT_EQ(b.GetName(), "XPT");
    EXPECT_TRUE(b.GetRecordFlag());
    EXPECT_EQ(b.GetNodeType(), ConfigNodeType_CenterBoard);
    EXPECT_EQ(b.GetAssemblyNumber(), 4711);
    EXPECT_EQ(b.GetBoardNumber(), "XP-16");
    EXPECT_EQ(b.GetDescription(), "Crosspoint");
    EXPECT_EQ(b.GetAssemblyRevision(), "B2");
    EXPECT_EQ(b.GetEnclosureType(), ZoCoreRootNode_Torvane);
    EXPECT_EQ(b.GetBoardID(), 0x12u);
    EXPECT_EQ(b.GetSignalPathCount(), 1);
    // Paths count from 1, so list 0 stays empty. The record lists two types, Audio and Video, and
    // one path whose row is "y|n": y takes Audio, n leaves out Video, and list 1 holds Audio
    // alone.
    EXPECT_EQ(b.GetPathSignalTypes(), (PathSignalTypes{{}, {ConnectorSignalType_Audio}}));
    EXPECT_EQ(b.GetMatrixInputCount(), 8);
    EXPECT_EQ(b.GetMatrixOutputCount(), 8);
    EXPECT_EQ(b.GetPLDCode(), "P1");
    // Fields after the PLD code do not matter.
    EXPECT_EQ(Accepted(std::string(kValid) + "extra|more|").GetPLDCode(), "P1");
}

// Each row spoils one thing in a valid record and expects the error of the check that notices it.
// The rating must be an error too, not a warning.
TEST_F(CenterBoardRecordTest, EachCheckRefusesTheRecord) {
    using E = INIError;
    struct Case {
        const char* what;
        std::string record;
        std::int32_t type;
        // Null leaves the text unchecked, so that the row tests only type and rating.
        const char* message;  // after "error: Torvane  CenterBoard  0x000012 "
    };
    // WithFields replaces fields, so the rows that need more or fewer fields, or no closing '|',
    // spell out the whole record. In the numbered row "1|y||" the first 1 is the path number, y
    // takes Audio and the empty flag is refused. In the record ending in "1|y|" the missing second
    // flag raises no error of its own; the first complaint is about the input count that should
    // follow.
    const Case cases[] = {
        {"default flag", WithFields(kValid, {{1, "T"}}), E::ErrorType_InvalidDefaultBoardCharacter,
         "Character representing board 'default' status is invalid --> T"},
        {"abbreviation", WithFields(kValid, {{2, ""}}), E::ErrorType_InvalidAbbreviation,
         "Invalid abbreviation --> <unknown>"},
        {"node type empty", WithFields(kValid, {{3, ""}}), E::ErrorType_InvalidConfNodeType,
         "Invalid ConfigNodeType --> ConfigNodeType_"},
        {"node type unknown", WithFields(kValid, {{3, "Centre"}}), E::ErrorType_InvalidConfNodeType,
         "Invalid ConfigNodeType --> ConfigNodeType_Centre"},
        {"MRP empty", WithFields(kValid, {{4, ""}}), E::ErrorType_InvalidMRP,
         "Invalid MRP number --> <unknown>"},
        {"MRP 0", WithFields(kValid, {{4, "0"}}), E::ErrorType_InvalidMRP,
         "MRP #: Expected int, encountered char --> 0"},
        {"board number", WithFields(kValid, {{5, ""}}), E::ErrorType_InvalidBoardDescription,
         "Invalid board description --> <unknown>"},
        {"description", WithFields(kValid, {{6, ""}}), E::ErrorType_InvalidAssembly,
         "Invalid assembly number --> <unknown>"},
        {"revision", WithFields(kValid, {{7, ""}}), E::ErrorType_InvalidRevNum,
         "Invalid revision number --> <unknown>"},
        {"signal type count", WithFields(kValid, {{8, ""}}), E::ErrorType_InvalidNumSigTypes,
         "Invalid number of signal types --> <unknown>"},
        {"signal type empty", WithFields(kValid, {{9, ""}}), E::ErrorType_InvalidConnectorSigType,
         "Invalid ConnectorSignalType --> ConnectorSignalType_"},
        // Unlike an IO board record, an unknown type is an error, not a warning.
        {"signal type unknown", WithFields(kValid, {{10, "video"}}),
         E::ErrorType_InvalidConnectorSigType,
         "Invalid ConnectorSignalType --> ConnectorSignalType_video"},
        {"signal path count empty", WithFields(kValid, {{11, ""}}), E::ErrorType_InvalidNumSigPaths,
         "Invalid number of signal paths --> <unknown>"},
        {"signal path count 0", WithFields(kValid, {{11, "0"}}), E::ErrorType_InvalidNumSigPaths,
         "# sig paths: Expected int, encountered char --> 0"},
        {"path row neither flag nor number", WithFields(kValid, {{12, "x"}}),
         E::ErrorType_InvalidSigPathMappingVariable, "Invalid signal-path mapping variable --> x"},
        {"numbered row with an empty flag",
         "t|XPT|CenterBoard|4711|XP-16|Crosspoint|B2|2|Audio|Video|1|1|y||8|8|P1|",
         E::ErrorType_InvalidSigPathMappingVariable,
         "Invalid signal-path mapping variable --> <unknown>"},
        {"inputs empty", WithFields(kValid, {{14, ""}}), E::ErrorType_InvalidNumInputs,
         "Invalid number of inputs --> <unknown>"},
        {"inputs 00", WithFields(kValid, {{14, "00"}}), E::ErrorType_InvalidNumInputs,
         "# inputs: Expected int, encountered char --> 00"},
        {"inputs x", WithFields(kValid, {{14, "x"}}), E::ErrorType_InvalidNumInputs,
         "# inputs: Expected int, encountered char --> x"},
        {"outputs empty", WithFields(kValid, {{15, ""}}), E::ErrorType_InvalidNumOutputs,
         "Invalid number of outputs --> <unknown>"},
        {"PLD code", WithFields(kValid, {{16, ""}}), E::ErrorType_InvalidPLDCode,
         "Invalid PLD code --> <unknown>"},
        {"PLD code without its closing '|'",
         "t|XPT|CenterBoard|4711|XP-16|Crosspoint|B2|2|Audio|Video|1|y|n|8|8|P1",
         E::ErrorType_InvalidPLDCode, "Invalid PLD code --> <unknown>"},
        {"flags past the end of the record",
         "t|XPT|CenterBoard|4711|XP-16|Crosspoint|B2|2|Audio|Video|1|y|",
         E::ErrorType_InvalidNumInputs, "Invalid number of inputs --> <unknown>"},
        {"too many inputs", WithFields(kValid, {{14, "5000"}}), E::ErrorType_InvalidNumInputs,
         nullptr},
    };
    for (const Case& c : cases) {
        // Names the row in failure messages, since all the checks below share the same source
        // lines.
        SCOPED_TRACE(c.what);
        const RecordError e = Refused(c.record);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.rating, ErrorRating_Error);
        if (c.message != nullptr) {
            EXPECT_EQ(e.text, std::string("error: Torvane  CenterBoard  0x000012 ") + c.message);
        }
    }
}

// These checks concern the section name, the ID text and the presence of a record, so they fail
// before any field is judged. Their texts begin with the board type instead of the usual
// enclosure, node type and ID. The enclosure is named only once the section name has been
// converted.
TEST_F(CenterBoardRecordTest, ChecksOfThePlaceOfTheRecord) {
    struct Case {
        const char* section;
        const char* id;
        const char* record;
        std::int32_t type;
        const char* text;
    };
    // The section must carry the full name with its ZoCoreRootNode_ prefix. The ID must begin with
    // "0x" at its first character, so a leading blank is refused, and the five digits of "0x12345"
    // are too many where the four of "0x0123" pass.
    const Case cases[] = {
        {"Torvane,CenterBoards", kCenterId, kValid, INIError::ErrorType_InvalidEnclosureDescription,
         "error: Board type: CenterBoard Cannot convert enclosure description --> Torvane"},
        {kCenterSection, "123", kValid, INIError::ErrorType_InvalidBoardID,
         "error: Board type: CenterBoard Enclosure: Torvane\nInvalid board ID format --> 123"},
        {"ZoCoreRootNode_Torvane,CenterBoards", "0x12345", kValid,
         INIError::ErrorType_InvalidBoardID,
         "error: Board type: CenterBoard Enclosure: Torvane\nInvalid board ID format --> 0x12345"},
        {kCenterSection, " 0x12", kValid, INIError::ErrorType_InvalidBoardID,
         "error: Board type: CenterBoard Enclosure: Torvane\nInvalid board ID format -->  0x12"},
        {kCenterSection, kCenterId, "", INIError::ErrorType_InvalidBoardID,
         "error: Board type: CenterBoard Enclosure: Torvane\n"
         "Board ID found for which there is no definition --> 0x12"},
        // A record without any '|' is an empty record.
        {kCenterSection, kCenterId, "t", INIError::ErrorType_InvalidBoardID,
         "error: Board type: CenterBoard Enclosure: Torvane\n"
         "Board ID found for which there is no definition --> 0x12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RecordError e = Refused(c.record, c.section, c.id);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.text, c.text);
    }
}

// Cutting at the last comma instead would leave "ZoCoreRootNode_Torvane128,CenterBoards", which
// names no enclosure. The test also shows that Torvane128 is not taken for the shorter name
// Torvane.
TEST_F(CenterBoardRecordTest, SectionNameIsCutAtItsFirstComma) {
    const CenterBoard& b = Accepted(kValid, "ZoCoreRootNode_Torvane128,CenterBoards,old", kCenterId);
    EXPECT_EQ(b.GetEnclosureType(), ZoCoreRootNode_Torvane128);
    EXPECT_EQ(
        Refused(WithFields(kValid, {{16, ""}}), "ZoCoreRootNode_Torvane128,CenterBoards", kCenterId).text,
        "error: Torvane128  CenterBoard  0x000012 Invalid PLD code --> <unknown>");
}

// Digits may be in either case. After the prefix the text is read leniently: "0x" alone gives 0,
// and in "0xG1" the G adds nothing, so the ID is 1.
TEST_F(CenterBoardRecordTest, BoardIdTexts) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"0x0123", 0x123}, {"0xABCD", 0xabcd}, {"0xabcd", 0xabcd}, {"0x", 0}, {"0xG1", 1},
    };
    for (const auto& [text, id] : cases) {
        EXPECT_EQ(Accepted(kValid, kCenterSection, text).GetBoardID(), id) << text;
    }
}

// A row has one flag for each listed type, here two, and may begin with a path number. In
// "2|2|y|y|1|n|y|" the first 2 is the path count; path 2 then takes both types and path 1 only
// Video, so rows may come in any order. In "2|2|y|y|y|n|" the second row has no number and goes
// behind the highest list so far, as path 3.
TEST_F(CenterBoardRecordTest, PathRows) {
    // Ends after the two signal types, so that each test text begins with the path count; the tail
    // then gives 8 inputs, 8 outputs and the PLD code.
    const std::string head = "f|X|CenterBoard|1|N|D|A0|2|Audio|Video|";
    const std::string tail = "8|8|P|";
    const auto A = ConnectorSignalType_Audio;
    const auto V = ConnectorSignalType_Video;
    // "r" puts None in the place of the listed type.
    EXPECT_EQ(Accepted(head + "1|r|y|" + tail).GetPathSignalTypes(),
              (PathSignalTypes{{}, {ConnectorSignalType_None, V}}));
    // An empty flag in a flag row adds nothing.
    EXPECT_EQ(Accepted(head + "1|y||" + tail).GetPathSignalTypes(), (PathSignalTypes{{}, {A}}));
    // Numbered rows name their paths.
    EXPECT_EQ(Accepted(head + "2|2|y|y|1|n|y|" + tail).GetPathSignalTypes(),
              (PathSignalTypes{{}, {V}, {A, V}}));
    // One row numbered 3 makes four lists, 0 to 3, of which only the last is filled.
    const CenterBoard& three = Accepted(head + "1|3|y|y|" + tail);
    EXPECT_EQ(three.GetPathSignalTypes(), (PathSignalTypes{{}, {}, {}, {A, V}}));
    // The count comes from the record's own field and is not derived from the number of lists,
    // which is four here.
    EXPECT_EQ(three.GetSignalPathCount(), 1);
    // A flag row after a numbered row appends the next list.
    EXPECT_EQ(Accepted(head + "2|2|y|y|y|n|" + tail).GetPathSignalTypes(),
              (PathSignalTypes{{}, {}, {A, V}, {A}}));
}

TEST_F(CenterBoardRecordTest, FieldsAreReadAsTheyComeWhenRowsAreMissing) {
    // Path count 2 with one flag row: the input count 16 is read as the
    // number of a second row, and the next two fields as its flags.
    const CenterBoard& b = Accepted("f|X|CenterBoard|1|N|D|A0|2|Audio|Video|2|y|n|16|y|y|8|8|P|");
    // Path number 16 is used as an index, so 17 lists are needed, counting the unused list 0.
    EXPECT_EQ(b.GetPathSignalTypes().size(), 17u);
    EXPECT_EQ(b.GetPathSignalTypes()[16],
              (std::vector{ConnectorSignalType_Audio, ConnectorSignalType_Video}));
    // The 8 after the second row's flags is taken as the input count, since the 16 meant for it
    // has already been used up.
    EXPECT_EQ(b.GetMatrixInputCount(), 8);

    // A non-numeric type count reads no types; a flag row then reads no
    // field, so its flag is read again as the input count.
    EXPECT_EQ(Refused("f|X|CenterBoard|1|N|D|A0|two|1|y|8|8|P|").type,
              INIError::ErrorType_InvalidNumInputs);
    // With no types a numbered row is just its number: x gives no types, 1 is the path count, 3
    // the path number, then 8 inputs, 0 outputs and the PLD code. Lists 0 to 3 exist and are all
    // empty.
    const CenterBoard& none = Accepted("f|X|CenterBoard|1|N|D|A0|x|1|3|8|0|P|");
    EXPECT_EQ(none.GetPathSignalTypes(), (PathSignalTypes{{}, {}, {}, {}}));
    EXPECT_EQ(none.GetMatrixInputCount(), 8);
    // An output count of 0 is accepted, whereas an input count of 00 is refused in the table of
    // checks.
    EXPECT_EQ(none.GetMatrixOutputCount(), 0);
}

// IOBoard is a known node type, so the record passes, but the prototype is still a CenterBoard.
// The record's own node type shows up only in the text of later errors.
TEST_F(CenterBoardRecordTest, RecordNodeTypeIsCheckedOnly) {
    EXPECT_EQ(Accepted(WithFields(kValid, {{3, "IOBoard"}})).GetNodeType(),
              ConfigNodeType_CenterBoard);
    EXPECT_EQ(Refused(WithFields(kValid, {{3, "IOBoard"}, {16, ""}})).text,
              "error: Torvane  IOBoard  0x000012 Invalid PLD code --> <unknown>");
}

TEST_F(CenterBoardRecordTest, RecordErrorsCarryTheFactorysSourceFile) {
    try {
        // Calls the factory directly to catch the INIError itself and read its location code.
        factory_.ConvertBoardRecord(
            std::make_unique<WinDelimiterParser>('|', WithFields(kValid, {{16, ""}})), kCenterSection,
            kCenterId);
        FAIL() << "accepted";
    } catch (INIError& e) {
        // Keeps the three digits above the last four: a code of 30890412 gives 3089 after the
        // division, then 89.
        EXPECT_EQ(e.GetLocationCode() / 10000 % 1000, 89);
    }
}

TEST(GenericCenterBoards, TheTenBuiltInBoards) {
    INIBoardFactory::BoardList boards;
    // The factory is a temporary that is gone after this line; the boards stay, because they were
    // added to the list passed in.
    INI_CenterBoardFactory(boards, "CenterBoards", true).AddGenericBoards();
    // Here types is the length of every path's type list, and size is both the input and the
    // output count, since the generic matrices are square.
    struct Row {
        ZoCoreRootNode enclosure;
        std::uint32_t id;
        const char* number;
        std::size_t types;
        int paths;
        int size;
    };
    // The rows stand in the order in which the factory adds the boards, because they are compared
    // by position. An ID is unique only within its enclosure: 0xf001 occurs once for each of the
    // seven.
    const Row rows[] = {
        {ZoCoreRootNode_Torvane, 0xf001, "Torvane256-GenericCenter", 21, 1, 16},
        {ZoCoreRootNode_Torvane128, 0xf001, "Torvane128-GenericCenter", 21, 1, 16},
        {ZoCoreRootNode_4WR, 0xf001, "Quillet-GenericCenter SP1", 21, 1, 32},
        {ZoCoreRootNode_4WR, 0xf002, "Quillet-GenericCenter SP2", 21, 2, 32},
        {ZoCoreRootNode_4WR, 0xf003, "Quillet-GenericCenter SP3", 21, 3, 32},
        {ZoCoreRootNode_4WR, 0xf004, "Quillet-GenericCenter SP4", 21, 4, 32},
        {ZoCoreRootNode_8WMBa, 0xf001, "8W-3000-GenericCenter", 21, 1, 64},
        {ZoCoreRootNode_16W, 0xf001, "Torvane_QJ-GenericCenter", 26, 1, 144},
        {ZoCoreRootNode_TorvaneRTV, 0xf001, "RTV_32-GenericCenter", 27, 1, 32},
        {ZoCoreRootNode_TorvaneRTV, 0xf002, "RTV_16-GenericCenter", 27, 1, 16},
    };
    // Stops the test on a different count, as the loop below indexes rows by the position in
    // boards.
    ASSERT_EQ(boards.size(), std::size(rows));
    for (std::size_t i = 0; i < boards.size(); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.number);
        const auto& b = dynamic_cast<const CenterBoard&>(*boards[i]);
        EXPECT_EQ(b.GetEnclosureType(), r.enclosure);
        EXPECT_EQ(b.GetBoardID(), r.id);
        EXPECT_EQ(b.GetBoardNumber(), r.number);
        // The name, flag, assembly number, description, revision and PLD code are the same for all
        // ten boards, so the table leaves them out.
        EXPECT_EQ(b.GetName(), "GenericCenter");
        EXPECT_FALSE(b.GetRecordFlag());
        EXPECT_TRUE(b.IsGeneric());
        EXPECT_EQ(b.GetAssemblyNumber(), 1234);
        EXPECT_EQ(b.GetDescription(), "12341234X");
        EXPECT_EQ(b.GetAssemblyRevision(), "A0");
        EXPECT_EQ(b.GetPLDCode(), "unspecified");
        EXPECT_EQ(b.GetSignalPathCount(), r.paths);
        EXPECT_EQ(b.GetMatrixInputCount(), r.size);
        EXPECT_EQ(b.GetMatrixOutputCount(), r.size);
        // One list per path plus the empty list 0: the SP4 board with four paths has five. The
        // check must stop the test, because the loop below indexes up to the path count.
        ASSERT_EQ(b.GetPathSignalTypes().size(), static_cast<std::size_t>(r.paths) + 1);
        EXPECT_TRUE(b.GetPathSignalTypes()[0].empty());
        for (int p = 1; p <= r.paths; ++p) {
            const auto& list = b.GetPathSignalTypes()[static_cast<std::size_t>(p)];
            // Comes before front(), which may not be called on an empty list; the smallest
            // expected length is 21.
            ASSERT_EQ(list.size(), r.types);
            EXPECT_EQ(list.front(), ConnectorSignalType_Unspecified);
        }
    }
}

// The version rule judges the chosen database file unless it is skipped, or
// the file given to the factory.
TEST(CenterBoardFactoryVersion, OldFileIsRefused) {
    test_support::TempIniFile old("[FileInfo]\nversion=1.8\n");
    DatabasePath::Set(old.Path());
    INIBoardFactory::BoardList boards;
    // The rule holds for each listing key the factory knows, and the message names the CenterBoard
    // factory whichever key was used.
    for (const char* key : INI_CenterBoardFactory::kListingKeys) {
        try {
            INI_CenterBoardFactory factory(boards, key, false);
            // Records the failure without leaving the test, so the remaining keys are still tried
            // and the path is still reset.
            ADD_FAILURE() << key;
        } catch (INIError& e) {
            EXPECT_EQ(ErrorTypeOf(e), INIError::ErrorType_IncompatibleINIVersion);
            EXPECT_STREQ(e.GetText(),
                         "error: INI version: 1.8 --> incompatible version for this CenterBoard "
                         "factory");
            // A version error has no location code, unlike an error in a record, which carries the
            // number of the factory's source file.
            EXPECT_EQ(e.GetLocationCode(), 0);
        }
    }
    EXPECT_NO_THROW(INI_CenterBoardFactory(boards, "CenterBoards", true));
    const IniFile file(old.Path(), '|');
    EXPECT_THROW(INI_CenterBoardFactory(boards, file, "CenterBoards"), INIError);
    // The chosen path outlives this test, and the file behind it belongs to a local object, so the
    // path must not stay set.
    DatabasePath::Reset();
}

}  // namespace
}  // namespace qv
