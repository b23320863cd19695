/*
 * Checks how INI_IOBoardFactory turns one '|'-separated record into an IOBoard, and which error
 * type, rating and text it gives when it refuses one. Cases start from a valid record, or from a
 * fixed head and tail, and change just the fields under test, so the expected error belongs to
 * that change. The fixture sends the text through the factory: Accepted hands back the new board,
 * Refused the caught error. The number of path flags depends on the signal type count, so the
 * field numbers after them hold only for records shaped like the valid one.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "hwdb/HwdbTestSupport.h"
#include "hwdb/INI_IOBoardFactory.h"
#include "model/Board.h"
#include "model/INIError.h"

namespace qv {
namespace {

using test_support::RecordError;
using test_support::WithFields;

// A valid record; the cases below change single fields of it (1-based).
constexpr const char* kIOValid =
    "t|MyIn|IOBoard|4711|IN-16|Sixteen inputs|B2|Input|2|Audio|Video|1|y|n|16|1|0|0|PLD7|BNC|";
// Most messages print the enclosure without its prefix, so this section appears as Torvane; the
// error for a bad mixed connector list prints the full name.
constexpr const char* kIOSection = "ZoCoreRootNode_Torvane";
// Printed in two ways: the errors of the field checks pad it to six hex digits, 0x000012, while
// the count limit errors repeat it as written, 0x12.
constexpr const char* kIOId = "0x12";

class IOBoardRecordTest : public test_support::RecordTest<INI_IOBoardFactory, IOBoard> {
protected:
    // Accepted and Refused with one argument use the section and id passed here; tests about the
    // place of a record pass their own.
    IOBoardRecordTest() : RecordTest("IOBoards", kIOSection, kIOId) {}
};

TEST_F(IOBoardRecordTest, ValidRecordGivesThePrototype) {
    // The reference points into the fixture's board_, which the next Accepted call replaces, so
    // read all that is needed from one board before converting another. Refused leaves board_
    // alone.
    const IOBoard& b = Accepted(kIOValid);
    EXPECT_EQ(b.GetName(), "MyIn");
    EXPECT_TRUE(b.GetRecordFlag());
    EXPECT_EQ(b.GetNodeType(), ConfigNodeType_IOBoard);
    EXPECT_EQ(b.GetAssemblyNumber(), 4711);
    EXPECT_EQ(b.GetBoardNumber(), "IN-16");
    EXPECT_EQ(b.GetDescription(), "Sixteen inputs");
    EXPECT_EQ(b.GetAssemblyRevision(), "B2");
    EXPECT_EQ(b.GetEnclosureType(), ZoCoreRootNode_Torvane);
    EXPECT_EQ(b.GetBoardID(), 0x12u);
    EXPECT_EQ(b.GetDirection(), ConnectorDirection_Input);
    EXPECT_EQ(b.GetSignalPathCount(), 1);
    // List 0 stays empty because path numbers start at 1. The flags y and n stand for Audio and
    // Video in that order, so list 1 gets Audio alone.
    EXPECT_EQ(b.GetPathSignalTypes(), (PathSignalTypes{{}, {ConnectorSignalType_Audio}}));
    EXPECT_EQ(b.GetInputCount(), 16);
    EXPECT_EQ(b.GetConnectorsPerInput(), 1);
    EXPECT_EQ(b.GetOutputCount(), 0);
    EXPECT_EQ(b.GetConnectorsPerOutput(), 0);
    EXPECT_EQ(b.GetPLDCode(), "PLD7");
    EXPECT_EQ(b.GetConnectorType(), ConnectorType_BNC);
    // The per-connector list is filled for the type Mixed. With plain BNC it is unset, which is
    // not the same as an empty list.
    EXPECT_FALSE(b.GetConnectorTypes().has_value());
}

// Each case spoils the record so that the named check is the first to fail. The case of outputs on
// an input board edits two fields: 4 outputs also get 1 connector each, which leaves the direction
// as the only conflict.
TEST_F(IOBoardRecordTest, EachCheckRefusesTheRecord) {
    using E = INIError;
    struct Case {
        const char* what;
        std::string record;
        std::int32_t type;
        const char* message;  // after "error: Torvane  IOBoard  0x000012 "
    };
    // Zero is not treated alike everywhere. The assembly number and the path count refuse 0 as if
    // it were no number, while a plain 0 is a legal count of inputs or outputs, though inputs
    // refuse 00. An empty flag inside a numbered row is an error, but an empty first field of a
    // row is taken as the input count, hence <unknown> there and no complaint about y. Without a
    // closing '|' the text BNC is no field, so the connector type reads as empty.
    const Case cases[] = {
        {"default flag", WithFields(kIOValid, {{1, "x"}}), E::ErrorType_InvalidDefaultBoardCharacter,
         "Character representing board 'default' status is invalid --> x"},
        {"abbreviation", WithFields(kIOValid, {{2, ""}}), E::ErrorType_InvalidAbbreviation,
         "Invalid abbreviation --> <unknown>"},
        {"node type empty", WithFields(kIOValid, {{3, ""}}), E::ErrorType_InvalidConfNodeType,
         "Invalid ConfigNodeType --> ConfigNodeType_"},
        {"node type unknown", WithFields(kIOValid, {{3, "Bogus"}}), E::ErrorType_InvalidConfNodeType,
         "Invalid ConfigNodeType --> ConfigNodeType_Bogus"},
        {"MRP empty", WithFields(kIOValid, {{4, ""}}), E::ErrorType_InvalidMRP,
         "Invalid MRP number --> <unknown>"},
        {"MRP 0", WithFields(kIOValid, {{4, "0"}}), E::ErrorType_InvalidMRP,
         "MRP #: Expected int, encountered char --> 0"},
        {"MRP 12a", WithFields(kIOValid, {{4, "12a"}}), E::ErrorType_InvalidMRP,
         "MRP #: Expected int, encountered char --> 12a"},
        {"board number", WithFields(kIOValid, {{5, ""}}), E::ErrorType_InvalidBoardDescription,
         "Invalid board description --> <unknown>"},
        {"description", WithFields(kIOValid, {{6, ""}}), E::ErrorType_InvalidAssembly,
         "Invalid assembly number --> <unknown>"},
        {"revision", WithFields(kIOValid, {{7, ""}}), E::ErrorType_InvalidRevNum,
         "Invalid revision number --> <unknown>"},
        {"direction empty", WithFields(kIOValid, {{8, ""}}), E::ErrorType_InvalidConnectorDirection,
         "Invalid ConnectorDirection --> ConnectorDirection_"},
        {"direction unknown", WithFields(kIOValid, {{8, "Sideways"}}),
         E::ErrorType_InvalidConnectorDirection,
         "Invalid ConnectorDirection --> ConnectorDirection_Sideways"},
        {"signal type count", WithFields(kIOValid, {{9, ""}}), E::ErrorType_InvalidNumSigTypes,
         "Invalid number of signal types --> <unknown>"},
        {"signal type empty", WithFields(kIOValid, {{10, ""}}), E::ErrorType_InvalidConnectorSigType,
         "Invalid ConnectorSignalType --> ConnectorSignalType_"},
        {"signal path count empty", WithFields(kIOValid, {{12, ""}}), E::ErrorType_InvalidNumSigPaths,
         "Invalid number of signal paths --> <unknown>"},
        {"signal path count 0", WithFields(kIOValid, {{12, "0"}}), E::ErrorType_InvalidNumSigPaths,
         "# sig paths: Expected int, encountered char --> 0"},
        {"numbered row 0", WithFields(kIOValid, {{13, "0"}}),
         E::ErrorType_InvalidSigPathMappingVariable, "Invalid signal-path mapping variable --> 0"},
        {"numbered row empty flag",
         "t|MyIn|IOBoard|4711|IN-16|Sixteen "
         "inputs|B2|Input|2|Audio|Video|1|2|y||16|1|0|0|PLD7|BNC|",
         E::ErrorType_InvalidSigPathMappingVariable,
         "Invalid signal-path mapping variable --> <unknown>"},
        {"row with empty first field",
         "t|MyIn|IOBoard|4711|IN-16|Sixteen "
         "inputs|B2|Input|2|Audio|Video|1||y|n|16|1|0|0|PLD7|BNC|",
         E::ErrorType_InvalidNumInputs, "Invalid number of inputs --> <unknown>"},
        {"inputs empty", WithFields(kIOValid, {{15, ""}}), E::ErrorType_InvalidNumInputs,
         "Invalid number of inputs --> <unknown>"},
        {"inputs 00", WithFields(kIOValid, {{15, "00"}}), E::ErrorType_InvalidNumInputs,
         "# inputs: Expected int, encountered char --> 00"},
        {"connectors per input", WithFields(kIOValid, {{16, "x"}}),
         E::ErrorType_InvalidConnectorsPerInput,
         "# conectr/input: Expected int, encountered char --> x"},
        {"inputs without connectors", WithFields(kIOValid, {{16, "0"}}),
         E::ErrorType_InvalidConnectorsPerInput,
         "Connecter confusion -->0 Connectors/Input on 16 Inputs"},
        {"outputs empty", WithFields(kIOValid, {{17, ""}}), E::ErrorType_InvalidNumOutputs,
         "Invalid number of outputs --> <unknown>"},
        {"connectors without outputs", WithFields(kIOValid, {{18, "1"}}),
         E::ErrorType_InvalidConnectorsPerOutput,
         "Connecter confusion -->1 Connectors/Output on 0 Outputs"},
        {"outputs on an input board", WithFields(kIOValid, {{17, "4"}, {18, "1"}}),
         E::ErrorType_ConnectorDirectionMismatch,
         "Connector mismatch --> 4 outputs listed on an Input board?"},
        {"inputs on an output board", WithFields(kIOValid, {{8, "Output"}}),
         E::ErrorType_ConnectorDirectionMismatch,
         "Connector mismatch --> 16 inputs listed on an Output board?"},
        {"both board without outputs", WithFields(kIOValid, {{8, "Both"}}),
         E::ErrorType_ConnectorDirectionMismatch,
         "Connector mismatch --> 16 inputs & 0 outputs on an I/O (both) board?"},
        {"PLD code", WithFields(kIOValid, {{19, ""}}), E::ErrorType_InvalidPLDCode,
         "Invalid PLD code --> <unknown>"},
        {"connector type empty", WithFields(kIOValid, {{20, ""}}), E::ErrorType_InvalidConnectorType,
         "Invalid ConnectorType --> <unknown>"},
        {"connector type unknown", WithFields(kIOValid, {{20, "Plug"}}),
         E::ErrorType_InvalidConnectorType, "Invalid ConnectorType --> ConnectorType_Plug"},
        {"no '|' after the last field",
         "t|MyIn|IOBoard|4711|IN-16|Sixteen inputs|B2|Input|2|Audio|Video|1|y|n|16|1|0|0|PLD7|BNC",
         E::ErrorType_InvalidConnectorType, "Invalid ConnectorType --> <unknown>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An accepted record comes back as type -1 with a failure already recorded, and the loop
        // still goes on to the next case.
        const RecordError e = Refused(c.record);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.rating, ErrorRating_Error);
        // The prefix says IOBoard even in the two node type cases, because a refused node type is
        // not taken over into the message. A known type other than IOBoard in field 3 would appear
        // here instead.
        EXPECT_EQ(e.text, std::string("error: Torvane  IOBoard  0x000012 ") + c.message);
    }
}

// The id must start with a lower-case 0x, with no blank before it, and have at most four digits
// after it; 0x12345 has five.
TEST_F(IOBoardRecordTest, ChecksOfThePlaceOfTheRecord) {
    struct Case {
        const char* section;
        const char* id;
        const char* record;
        std::int32_t type;
        const char* text;
    };
    // A malformed id and an id whose record is empty share ErrorType_InvalidBoardID, so only the
    // text tells them apart.
    const Case cases[] = {
        {"Torvane", kIOId, kIOValid, INIError::ErrorType_InvalidEnclosureDescription,
         "error: Board type: IOBoard Cannot convert enclosure description --> Torvane"},
        {kIOSection, "0X12", kIOValid, INIError::ErrorType_InvalidBoardID,
         "error: Board type: IOBoard Enclosure: Torvane\nInvalid board ID format --> 0X12"},
        {kIOSection, "0x12345", kIOValid, INIError::ErrorType_InvalidBoardID,
         "error: Board type: IOBoard Enclosure: Torvane\nInvalid board ID format --> 0x12345"},
        {kIOSection, " 0x12", kIOValid, INIError::ErrorType_InvalidBoardID,
         "error: Board type: IOBoard Enclosure: Torvane\nInvalid board ID format -->  0x12"},
        {kIOSection, kIOId, "", INIError::ErrorType_InvalidBoardID,
         "error: Board type: IOBoard Enclosure: Torvane\n"
         "Board ID found for which there is no definition --> 0x12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RecordError e = Refused(c.record, c.section, c.id);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.text, c.text);
    }
}

// The warning is thrown like an error, so the rating does not mean that a board was made. An empty
// signal type is a separate case with its own error type and the rating Error.
TEST_F(IOBoardRecordTest, UnknownSignalTypeIsAWarningAndStillRefused) {
    const RecordError e = Refused(WithFields(kIOValid, {{10, "Smell"}}));
    EXPECT_EQ(e.type, INIError::ErrorType_UnrecognizedConnectorSigType);
    EXPECT_EQ(e.rating, ErrorRating_Warning);
    EXPECT_EQ(e.text,
              "warning: Torvane  IOBoard  0x000012 Unrecognized ConnectorSignalType "
              "--> ConnectorSignalType_Smell");
}

TEST_F(IOBoardRecordTest, LaterErrorsCarryTheRecordsNodeType) {
    // The PLD code comes long after field 3, so by the time it fails the node type has been read
    // and accepted, and CenterBoard replaces IOBoard in the prefix.
    EXPECT_EQ(Refused(WithFields(kIOValid, {{3, "CenterBoard"}, {19, ""}})).text,
              "error: Torvane  CenterBoard  0x000012 Invalid PLD code --> <unknown>");
    // The record's node type is only checked: the board is an IO board.
    EXPECT_EQ(Accepted(WithFields(kIOValid, {{3, "CenterBoard"}})).GetNodeType(),
              ConfigNodeType_IOBoard);
}

// A limit is applied before the count is used. With 65 signal types the record still holds two, so
// reading on would take the path count 1 for a type name and give another error. The 4 outputs of
// the last case also conflict with an Input board, yet the limit error must come first.
TEST_F(IOBoardRecordTest, AbsurdCountsAreRefused) {
    using E = INIError;
    struct Case {
        const char* what;
        std::string record;
        std::int32_t type;
        const char* text;
    };
    const std::string valid = kIOValid;
    // 4000000000 does not fit a signed 32-bit integer and 99999999999 fits no 32-bit type. Both
    // must show up in the text with their full value, so the limit has to be checked before any
    // narrowing.
    const Case cases[] = {
        {"signal types", WithFields(kIOValid, {{9, "65"}}), E::ErrorType_InvalidNumSigTypes,
         "error: Board type: IOBoard Torvane 0x12 --> signal types 65 is more than 64"},
        {"signal paths", WithFields(kIOValid, {{12, "65"}}), E::ErrorType_InvalidNumSigPaths,
         "error: Board type: IOBoard Torvane 0x12 --> signal paths 65 is more than 64"},
        {"path number", WithFields(kIOValid, {{13, "4000000000"}}),
         E::ErrorType_InvalidSigPathMappingVariable,
         "error: Board type: IOBoard Torvane 0x12 --> signal path number 4000000000 is more "
         "than 64"},
        {"inputs", WithFields(kIOValid, {{15, "5000"}}), E::ErrorType_InvalidNumInputs,
         "error: Board type: IOBoard Torvane 0x12 --> inputs 5000 is more than 4096"},
        {"connectors per input", WithFields(kIOValid, {{16, "65"}}),
         E::ErrorType_InvalidConnectorsPerInput,
         "error: Board type: IOBoard Torvane 0x12 --> connectors per input 65 is more than 64"},
        {"outputs", WithFields(kIOValid, {{17, "99999999999"}}), E::ErrorType_InvalidNumOutputs,
         "error: Board type: IOBoard Torvane 0x12 --> outputs 99999999999 is more than 4096"},
        {"connectors per output", WithFields(kIOValid, {{17, "4"}, {18, "65"}}),
         E::ErrorType_InvalidConnectorsPerOutput,
         "error: Board type: IOBoard Torvane 0x12 --> connectors per output 65 is more than 64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordError e = Refused(c.record);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.text, c.text);
    }
}

// Digits count in base 16 in either letter case, and a character that is no hex digit counts as 0
// in its place: 0x12G4 reads as 1, 2, 0, 4 and gives 0x1204. The bare prefix is accepted as id 0.
TEST_F(IOBoardRecordTest, BoardIdTexts) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"0x1", 1}, {"0x", 0}, {"0xF00A", 0xf00a}, {"0xf00a", 0xf00a}, {"0x12G4", 0x1204},
    };
    for (const auto& [text, id] : cases) {
        EXPECT_EQ(Accepted(kIOValid, kIOSection, text).GetBoardID(), id) << text;
    }
}

// The table of refusals above covers counts that contradict the direction; this test covers
// combinations that pass, and the pairing of a count with its connectors.
TEST_F(IOBoardRecordTest, DirectionAgainstCounts) {
    // A "None" board is exempt; an output board without inputs needs no connectors per input.
    EXPECT_EQ(
        Accepted(WithFields(kIOValid, {{8, "None"}, {15, "8"}, {17, "8"}, {18, "1"}})).GetDirection(),
        ConnectorDirection_None);
    const IOBoard& out =
        Accepted(WithFields(kIOValid, {{8, "Output"}, {15, "0"}, {16, "0"}, {17, "4"}, {18, "2"}}));
    EXPECT_EQ(out.GetOutputCount(), 4);
    EXPECT_EQ(out.GetConnectorsPerOutput(), 2);
    // The same board with one connector per input but no inputs is refused.
    EXPECT_EQ(Refused(WithFields(kIOValid, {{8, "Output"}, {15, "0"}, {17, "4"}, {18, "2"}})).type,
              INIError::ErrorType_InvalidConnectorsPerInput);
}

// A row has one of two shapes, told apart by its first field. A flag row holds one flag per signal
// type and fills the list of its own position; a numbered row begins with the list number and then
// holds the flags.
TEST_F(IOBoardRecordTest, PathRows) {
    // Three signal types, so each flag row built on this head takes three fields. The path count
    // is left to the case.
    const std::string head = "f|X|IOBoard|1|N|D|A0|Input|3|Audio|Video|Sync|";
    // Four inputs with one connector each and no outputs, which agrees with the direction Input in
    // the head.
    const std::string tail = "4|1|0|0|P|BNC|";
    const PathSignalTypes audioAndSync = {{},
                                          {ConnectorSignalType_Audio, ConnectorSignalType_Sync}};
    // The flag r selects its type just as y does, while the x in the two-row case below selects
    // nothing, so not every letter other than n means yes.
    EXPECT_EQ(Accepted(head + "1|y|n|r|" + tail).GetPathSignalTypes(), audioAndSync);
    // An empty flag in a flag row leaves its type out.
    EXPECT_EQ(Accepted(head + "1|y||y|" + tail).GetPathSignalTypes(), audioAndSync);
    // Two flag rows fill lists 1 and 2.
    EXPECT_EQ(Accepted(head + "2|y|n|n|n|y|x|" + tail).GetPathSignalTypes(),
              (PathSignalTypes{{}, {ConnectorSignalType_Audio}, {ConnectorSignalType_Video}}));

    // A numbered row fills the list of its number; the path count stays as given.
    const IOBoard& numbered = Accepted("f|X|IOBoard|1|N|D|A0|Input|2|Audio|Video|1|3|y|y|" + tail);
    // Path number 3 makes the outer vector four lists long: list 0 and the skipped lists 1 and 2
    // are present but empty.
    EXPECT_EQ(
        numbered.GetPathSignalTypes(),
        (PathSignalTypes{{}, {}, {}, {ConnectorSignalType_Audio, ConnectorSignalType_Video}}));
    EXPECT_EQ(numbered.GetSignalPathCount(), 1);
    // Index 0 does not pick list 0, which is empty here; the answer is Audio, the first type of
    // list 3.
    EXPECT_EQ(numbered.GetPathSignalType(0), ConnectorSignalType_Audio);
    // Two numbered rows of the same number add to one list.
    EXPECT_EQ(Accepted("f|X|IOBoard|1|N|D|A0|Input|2|Audio|Video|2|1|y|n|1|n|y|" + tail)
                  .GetPathSignalTypes(),
              (PathSignalTypes{{}, {ConnectorSignalType_Audio, ConnectorSignalType_Video}}));
}

TEST_F(IOBoardRecordTest, MixedConnectors) {
    // 4 inputs and 4 outputs with one connector each make 8 connectors. The type Mixed makes the
    // record go on with pairs of connector type and number.
    const std::string head = "f|X|IOBoard|1|N|D|A0|Both|1|Audio|1|y|4|1|4|1|P|Mixed|";
    // The numbers have to add up to those 8: 4 BNC, 0 RCA and 4 RCA. A pair with 0 is allowed and
    // adds nothing.
    const IOBoard& b = Accepted(head + "BNC|4|RCA|0|RCA|4|");
    EXPECT_EQ(b.GetConnectorType(), ConnectorType_Mixed);
    // Ends the test here if the list is unset, since the comparison below dereferences it.
    ASSERT_TRUE(b.GetConnectorTypes().has_value());
    const std::vector<ConnectorType> expected = {
        ConnectorType_BNC, ConnectorType_BNC, ConnectorType_BNC, ConnectorType_BNC,
        ConnectorType_RCA, ConnectorType_RCA, ConnectorType_RCA, ConnectorType_RCA};
    EXPECT_EQ(*b.GetConnectorTypes(), expected);

    // 4 and 5 make 9 instead of 8, and the second list gives no number for RCA. The third names an
    // unknown type, and the last stops at 4 of 8, so the next type reads as empty.
    for (const char* list : {"BNC|4|RCA|5|", "BNC|4|RCA||", "BNC|4|Plug|4|", "BNC|4|"}) {
        SCOPED_TRACE(list);
        const RecordError e = Refused(head + list);
        // In this set the lists with RCA are the ones with a bad number and the others have a bad
        // type. A new list must keep to that split, or it is held against the wrong error.
        if (std::string(list).find("RCA") != std::string::npos) {
            EXPECT_EQ(e.type, INIError::ErrorType_Unknown);
            EXPECT_EQ(e.text, "error: Board type: IOBoard ZoCoreRootNode_Torvane");
        } else {
            EXPECT_EQ(e.type, INIError::ErrorType_InvalidConnectorType);
        }
    }
}

}  // namespace
}  // namespace qv
