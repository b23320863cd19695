/*
 * Feeds '|' separated CPUBoard records to INI_CPUBoardFactory and checks what comes out: a
 * CPUBoard prototype or an INIError with its type and text. Most tests append the last fields to a
 * common record head and pass it to the fixture's Convert, which returns a variant holding either
 * the board or the error. Two tests catch the INIError directly, to see its location code or the
 * refusal of an old file. The version test also changes the database path held by DatabasePath, so
 * it has to put it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "foundation/QvError.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/HwdbTestSupport.h"
#include "hwdb/INI_CPUBoardFactory.h"
#include "hwdb/IniFile.h"
#include "hwdb/TempIniFile.h"
#include "model/Board.h"
#include "model/INIError.h"

namespace qv {
namespace {

using test_support::ConvertRecord;
using test_support::RecordError;

// The text before the comma gives the enclosure, here ZoCoreRootNode_16W, which the error texts
// shorten to "16W".
constexpr const char* kSection = "ZoCoreRootNode_16W,CPUBoards";
// Hex text: it becomes the number 0x301 and is printed as 0x000301 in errors about single fields.
constexpr const char* kId = "0x301";
// Holds the flag, name, node type, assembly number 7, board number, description and revision. A
// test has to append the PLD code and the CPU board type, each closed by its own '|'.
constexpr const char* kHead = "f|VTIM|CPUBoard|7|QJ-VertTiming|Timing reference|B1|";

class CPUBoardRecordTest : public ::testing::Test {
protected:
    std::variant<std::unique_ptr<Board>, RecordError> Convert(const std::string& record) {
        return ConvertRecord(factory_, target_, kSection, kId, record);
    }

    INIBoardFactory::BoardList target_;
    // Stays below target_, because members are built in the order of declaration and the factory
    // is given that list. The argument true skips the version rule, so no database file has to be
    // chosen first.
    INI_CPUBoardFactory factory_{target_, "CPUBoards", true};
};

TEST_F(CPUBoardRecordTest, ValidRecordGivesThePrototype) {
    auto result = Convert(std::string(kHead) + "PLD3|VertTiming|");
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Board>>(result));
    // The reference points into the board owned by result, so result must live as long as b is
    // used. A board of another class makes the cast throw and fails the test.
    const auto& b = dynamic_cast<const CPUBoard&>(*std::get<std::unique_ptr<Board>>(result));
    EXPECT_EQ(b.GetName(), "VTIM");
    EXPECT_FALSE(b.GetRecordFlag());
    EXPECT_EQ(b.GetNodeType(), ConfigNodeType_CPUBoard);
    EXPECT_EQ(b.GetAssemblyNumber(), 7);
    EXPECT_EQ(b.GetBoardNumber(), "QJ-VertTiming");
    EXPECT_EQ(b.GetDescription(), "Timing reference");
    EXPECT_EQ(b.GetAssemblyRevision(), "B1");
    EXPECT_EQ(b.GetEnclosureType(), ZoCoreRootNode_16W);
    EXPECT_EQ(b.GetBoardID(), 0x301u);
    EXPECT_EQ(b.GetPLDCode(), "PLD3");
    EXPECT_EQ(b.GetCPUBoardType(), CPUBoardType_VertTiming);
    EXPECT_FALSE(b.IsGeneric());
}

// The row "VertTiming|extra|fields" gives "P|VertTiming|extra|fields|": the type is read from the
// second of these fields and the surplus ones are ignored.
TEST_F(CPUBoardRecordTest, EveryCPUBoardTypeAndExtraFields) {
    const std::pair<const char*, CPUBoardType> cases[] = {
        {"CPU", CPUBoardType_CPU},           {"TAP", CPUBoardType_TAP},
        {"Modem", CPUBoardType_Modem},       {"Bridge", CPUBoardType_Bridge},
        {"Repeater", CPUBoardType_Repeater}, {"VertTiming|extra|fields", CPUBoardType_VertTiming},
        {"Other", CPUBoardType_Other},
    };
    for (const auto& [field, type] : cases) {
        auto result = Convert(std::string(kHead) + "P|" + field + "|");
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Board>>(result)) << field;
        EXPECT_EQ(dynamic_cast<const CPUBoard&>(*std::get<std::unique_ptr<Board>>(result))
                      .GetCPUBoardType(),
                  type)
            << field;
    }
}

// The type name is matched with its case, so "vertTiming" is refused. A last field without its
// closing '|' counts as missing: "P|VertTiming" reports <unknown> just as "P|" does.
TEST_F(CPUBoardRecordTest, EachCheckRefusesTheRecord) {
    struct Case {
        std::string record;
        std::int32_t type;
        const char* text;
    };
    const std::string head = kHead;
    const Case cases[] = {
        {head + "|VertTiming|", INIError::ErrorType_InvalidPLDCode,
         "error: 16W  CPUBoard  0x000301 Invalid PLD code --> <unknown>"},
        {head + "P|vertTiming|", INIError::ErrorType_InvalidCPUBoardType,
         "error: 16W  CPUBoard  0x000301 Invalid CPUBoardType --> vertTiming"},
        {head + "P|Timing|", INIError::ErrorType_InvalidCPUBoardType,
         "error: 16W  CPUBoard  0x000301 Invalid CPUBoardType --> Timing"},
        {head + "P|", INIError::ErrorType_InvalidCPUBoardType,
         "error: 16W  CPUBoard  0x000301 Invalid CPUBoardType --> <unknown>"},
        {head + "P|VertTiming", INIError::ErrorType_InvalidCPUBoardType,
         "error: 16W  CPUBoard  0x000301 Invalid CPUBoardType --> <unknown>"},
        // Errors after the node type name the record's node type.
        {"f|VTIM|CenterBoard|7|N|D|B1|P|x|", INIError::ErrorType_InvalidCPUBoardType,
         "error: 16W  CenterBoard  0x000301 Invalid CPUBoardType --> x"},
        {"f|VTIM|CPUBoard|7|N||B1|P|CPU|", INIError::ErrorType_InvalidAssembly,
         "error: 16W  CPUBoard  0x000301 Invalid assembly number --> <unknown>"},
        {"", INIError::ErrorType_InvalidBoardID,
         "error: Board type: CPUBoard Enclosure: 16W\n"
         "Board ID found for which there is no definition --> 0x301"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        auto result = Convert(c.record);
        // Has to stop the test on a mismatch, since std::get on the next line would throw if the
        // record had been accepted.
        ASSERT_TRUE(std::holds_alternative<RecordError>(result));
        const RecordError& e = std::get<RecordError>(result);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.text, c.text);
    }
}

// The node type in the record has to be a known one, yet it does not set the type of the board: a
// record saying CenterBoard still yields a CPUBoard.
TEST_F(CPUBoardRecordTest, RecordNodeTypeIsCheckedOnly) {
    auto result = Convert("f|X|CenterBoard|7|N|D|B1|P|CPU|");
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Board>>(result));
    EXPECT_EQ(std::get<std::unique_ptr<Board>>(result)->GetNodeType(), ConfigNodeType_CPUBoard);
}

TEST_F(CPUBoardRecordTest, ThereAreNoBuiltInGenericCPUBoards) {
    factory_.AddGenericBoards();
    EXPECT_TRUE(target_.empty());
}

TEST_F(CPUBoardRecordTest, RecordErrorsCarryTheFactorysSourceFile) {
    try {
        factory_.ConvertBoardRecord(
            std::make_unique<WinDelimiterParser>('|', std::string(kHead) + "P|x|"), kSection, kId);
        FAIL() << "accepted";
    } catch (INIError& e) {
        // Picks the three digits above the last four: a code of 50260345 gives 5026 after the
        // division and 26 after the remainder.
        EXPECT_EQ(e.GetLocationCode() / 10000 % 1000, 26);
    }
}

TEST(CPUBoardFactoryVersion, OldFileIsRefused) {
    test_support::TempIniFile old("[FileInfo]\nversion=1.8\n");
    // The path has to be set before the first factory is built, because its constructor judges the
    // version of the chosen file.
    DatabasePath::Set(old.Path());
    INIBoardFactory::BoardList boards;
    try {
        INI_CPUBoardFactory factory(boards, "CPUBoards2.3", false);
        // ADD_FAILURE lets the test run on to the Reset at its end; FAIL would return here and
        // leave the old path set for later tests.
        ADD_FAILURE() << "accepted";
    } catch (INIError& e) {
        EXPECT_STREQ(e.GetText(),
                     "error: INI version: 1.8 --> incompatible version for this CPUBoard factory");
    }
    EXPECT_NO_THROW(INI_CPUBoardFactory(boards, "CPUBoards2.3", true));
    // A factory given an IniFile judges that file's version itself and has no argument to skip the
    // rule in this call.
    EXPECT_THROW(INI_CPUBoardFactory(boards, IniFile(old.Path(), '|'), "CPUBoards"), INIError);
    DatabasePath::Reset();
}

}  // namespace
}  // namespace qv
