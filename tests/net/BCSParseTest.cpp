/*
 * Feeds BCS text to the parser one character at a time and checks both the result given for each
 * character and the command record it fills. A parser writes into the record it was built on, so
 * the table tests make a new pair for each case and compare the record's lists as plain vectors.
 * Later tests narrow the lists' capacity, reset the parser in mid-command and run long random text
 * through a single parser to check its bounds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "net/BCSParse.h"

namespace qv {
namespace {

using Numbers = std::vector<std::uint16_t>;

// Iterators do not convert to 16-bit numbers, so the braces select the vector's range constructor
// and not a list of two elements.
Numbers Of(const BCSNumberList& list) { return {list.Values().begin(), list.Values().end()}; }

// The result of every character, as numbers.
std::vector<int> ResultsOf(BCSParse& parser, const std::string& text) {
    // One result for each character, in order. The text must not be empty where a caller takes
    // back().
    std::vector<int> results;
    for (const char c : text) results.push_back(static_cast<int>(parser.Feed(c)));
    return results;
}

// Repeat(2, 7, {0}) is seven 2s and a 0, the results of the eight characters of "CL1I2O3T".
std::vector<int> Repeat(int value, std::size_t count, std::vector<int> tail) {
    std::vector<int> all(count, value);
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
}

TEST(BCSParse, CommandsOfTheLanguage) {
    // The field last is the number of the result for the final character only: 0 for a completed
    // command, 3 for a rejected one.
    struct Case {
        std::string text;
        int last;
        int type;
        Numbers levels, inputs, outputs, values;
        // Rows that leave this out still check it: the parser must then report 0.
        int variant = 0;
    };
    // Some rows need working out. "R5T" names no level, so the default 0 is stored, and the preset
    // number lands in the outputs. In "VR-5" the value is kept in 16 bits: 65536 - 5 = 65531 =
    // 0xFFFB. 70000 wraps to 70000 - 65536 = 4464. A range may run downwards, so "4:1" stores 4,
    // 3, 2, 1 in that order.
    const Case cases[] = {
        {"CL1I2O3T", 0, BCSType_Route, {1}, {2}, {3}, {}},
        {"cl1i2o3t", 0, BCSType_Route, {1}, {2}, {3}, {}},
        {"CL1I2T", 3, BCSType_Route, {1}, {2}, {}, {}},
        // D and S: starting one channel list empties the other.
        {"DL1I2O3T", 0, BCSType_Release, {1}, {}, {3}, {}},
        {"SL1O3I4T", 0, BCSType_Status, {1}, {4}, {}, {}},
        {"R5T", 0, BCSType_RecallPreset, {0}, {}, {5}, {}},
        {"RR", 2, BCSType_RecallRR, {}, {}, {}, {}},
        {"RRR", 2, BCSType_RecallPreset, {}, {}, {}, {}},
        {"RL1P2,3T", 0, BCSType_RecallPresets, {1}, {}, {2, 3}, {}},
        {"RI", 3, BCSType_None, {}, {}, {}, {}},
        {"CL1O1:4VA10T", 0, BCSType_Volume, {1}, {}, {1, 2, 3, 4}, {10}, BCSVolume_Absolute},
        {"CL1O4:1VA10T", 0, BCSType_Volume, {1}, {}, {4, 3, 2, 1}, {10}, BCSVolume_Absolute},
        {"CL1O1,2VR-5T", 0, BCSType_Volume, {1}, {}, {1, 2}, {0xFFFB}, BCSVolume_Relative},
        {"CL1I2VMT", 0, BCSType_Volume, {1}, {2}, {}, {}, BCSVolume_Mute},
        {"CL1I2VUT", 0, BCSType_Volume, {1}, {2}, {}, {}, BCSVolume_Unmute},
        {"CL1I2VS+T", 0, BCSType_Volume, {1}, {2}, {}, {}, BCSVolume_StepUp},
        {"CL1I2VS-T", 0, BCSType_Volume, {1}, {2}, {}, {}, BCSVolume_StepDown},
        {"CL1I2VT", 3, BCSType_Volume, {1}, {2}, {}, {}},  // a volume change needs its operation
        {"SL1I2VT", 0, BCSType_VolumeStatus, {1}, {2}, {}, {}},
        {"CL1I2*T", 0, BCSType_RouteToAll, {1}, {2}, {}, {}},
        {"DL1*T", 0, BCSType_ClearAll, {1}, {}, {}, {}},
        {"DL1I2*T", 3, BCSType_ClearAll, {1}, {2}, {}, {}},
        {"CL1I2O3.", 1, BCSType_Route, {1}, {2}, {3}, {}},
        {"CL1I2O3!", 3, BCSType_Route, {1}, {2}, {3}, {}},
        // The assignment form: a number, "=", values.
        {"CL1I2O3=5 4=6T", 0, BCSType_Route, {1}, {2}, {3, 4}, {5, 6}},
        {"X", 4, BCSType_None, {}, {}, {}, {}},
        {"?", 3, BCSType_None, {}, {}, {}, {}},
        {"^", 2, BCSType_None, {}, {}, {}, {}},
        {"T", 3, BCSType_None, {}, {}, {}, {}},
        {"~X!", 6, 12, {}, {}, {}, {}},
        {"~DI3T", 0, BCSType_Query, {}, {}, {3}, {}},
        {"~DI3,4T", 3, BCSType_Query, {}, {}, {3, 4}, {}},
        {"@RT", 8, 10, {}, {}, {}, {}},
        {"@E!", 8, 11, {}, {}, {}, {}},
        {"QDL1I2T", 0, BCSType_QueryD, {1}, {2}, {}, {}},
        // Numbers are 16-bit.
        {"CL1I70000O1T", 0, BCSType_Route, {1}, {70000 % 65536}, {1}, {}},
    };
    for (const Case& c : cases) {
        BCSCommand record;
        BCSParse parser(record);
        const auto results = ResultsOf(parser, c.text);
        EXPECT_EQ(results.back(), c.last) << c.text;
        // The record is compared for rejected commands too. "CL1I2T" ends in 3 because it has no
        // output, yet type, level 1 and input 2 stay in the record, so only the result tells
        // whether a command may be carried out.
        EXPECT_EQ(record.type, c.type) << c.text;
        EXPECT_EQ(Of(record.levels), c.levels) << c.text;
        EXPECT_EQ(Of(record.inputs), c.inputs) << c.text;
        EXPECT_EQ(Of(record.outputs), c.outputs) << c.text;
        EXPECT_EQ(Of(record.values), c.values) << c.text;
        EXPECT_EQ(record.variant, c.variant) << c.text;
    }
}

TEST(BCSParse, ReportsEveryCharacter) {
    struct Case {
        std::string text;
        std::vector<int> results;
    };
    // In the row with two commands, the first gives seven 2s and a 0. Carriage return, line feed
    // and the next seven characters then give nine 2s, and the last T gives the second 0. A
    // repeated 0 in between would look like another finished command.
    const Case cases[] = {
        {"CL1I2O3T", Repeat(2, 7, {0})},
        // The list's result stands for each character inside it.
        {"( 2 3 )", Repeat(10, 6, {11})},
        {"~X", {9, 9}},
        // A result is reported once: an ignored character reports nothing new.
        {"CL1I2O3T  ", Repeat(2, 7, {0, 2, 2})},
        {"( 2 ) ", Repeat(10, 4, {11, 2})},
        // Line ends between commands are not cancels.
        {"CL1I2O3T\r\nCL1I2O3T", Repeat(2, 7, {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0})},
        // Inside a command a line end cancels it.
        {"CL1I2\r", Repeat(2, 5, {4})},
        {"CL1I2\x01", Repeat(2, 5, {4})},
    };
    for (const Case& c : cases) {
        BCSCommand record;
        BCSParse parser(record);
        EXPECT_EQ(ResultsOf(parser, c.text), c.results) << c.text;
    }
    // A bracketed list outside a command stores its numbers as outputs.
    BCSCommand record;
    BCSParse parser(record);
    parser.FeedText("( 2 3 )");
    EXPECT_EQ(Of(record.outputs), (Numbers{2, 3}));
}

TEST(BCSParse, SettingCommands) {
    struct Case {
        std::string text;
        int type;
        std::int32_t setting;
    };
    // The BIND values are read as hexadecimal in either case: 1F is 1 * 16 + 15 = 31 and ff is
    // 255. CLAS is read as decimal, so its 12 stays 12. Both T and ! end a setting.
    const Case cases[] = {
        {"$BIND=1FT", 1, 31}, {"$BIND=1F!", 1, 31}, {"$bind=ff!", 1, 255},
        {"$CLAS=12T", 3, 12}, {"$VM=7!", 5, 7},     {"$B=9T", 7, 9},
    };
    for (const Case& c : cases) {
        BCSCommand record;
        BCSParse parser(record);
        EXPECT_EQ(parser.FeedText(c.text), BCSResult::SettingComplete) << c.text;
        EXPECT_EQ(record.type, c.type) << c.text;
        EXPECT_EQ(record.setting, c.setting) << c.text;
    }
    // A long value wraps instead of overflowing.
    BCSCommand record;
    BCSParse parser(record);
    // The digits exceed the 32-bit setting, so only the result is checked, not the number left
    // over.
    EXPECT_EQ(parser.FeedText("$BIND=FFFFFFFFFFFFT"), BCSResult::SettingComplete);
}

TEST(BCSParse, ShorthandFormsReadTheDefaultType) {
    struct Case {
        std::uint8_t defaultType;
        std::string text;
        int type;
        Numbers levels, inputs, outputs;
    };
    // With a status type the leading 3 of "3O4T" is lost, because starting the outputs empties the
    // inputs. With the route type both lists are kept, so the same text connects input 3 to output
    // 4.
    const Case cases[] = {
        // The default is a status command: a shorthand never routes unless told.
        {kBCSDefaultCommandType, "3O4T", BCSType_Status, {0}, {}, {4}},
        {kBCSDefaultCommandType, "O4T", BCSType_Status, {0}, {}, {4}},
        {kBCSDefaultCommandType, "I4T", BCSType_Status, {0}, {4}, {}},
        {kBCSDefaultCommandType, "L2O4T", BCSType_Status, {2}, {}, {4}},
        {BCSType_Route, "3O4T", BCSType_Route, {0}, {3}, {4}},
        {BCSType_Release, "O4T", BCSType_Release, {0}, {}, {4}},
    };
    // Pins the constant itself, because the rows above would otherwise follow any change of it.
    EXPECT_EQ(kBCSDefaultCommandType, BCSType_Status);
    for (const Case& c : cases) {
        BCSCommand record;
        // The default belongs to the record and has to be set before text is fed.
        record.defaultType = c.defaultType;
        BCSParse parser(record);
        EXPECT_EQ(parser.FeedText(c.text), BCSResult::Complete) << c.text;
        EXPECT_EQ(record.type, c.type) << c.text;
        EXPECT_EQ(Of(record.levels), c.levels) << c.text;
        EXPECT_EQ(Of(record.inputs), c.inputs) << c.text;
        EXPECT_EQ(Of(record.outputs), c.outputs) << c.text;
    }
    BCSCommand record;
    // A command without a level takes this value; the rows above got 0 because they left it alone.
    record.defaultLevel = 7;
    BCSParse parser(record);
    parser.FeedText("O4T");
    EXPECT_EQ(Of(record.levels), (Numbers{7}));
}

TEST(BCSParse, ListsStayWithinTheirCapacity) {
    struct Case {
        std::string text;
        Numbers outputs;
    };
    // With room for three, "1,2,3,4" fills the list and then puts 4 over the 1; a 5 goes over that
    // 4 in turn. In the last row -3 becomes 65533, which is above 2, so the range runs downwards
    // and stops after three entries.
    const Case cases[] = {
        // A full list takes a further number in its first entry.
        {"CL1I1O1,2,3,4T", {4, 2, 3}},
        {"CL1I1O1,2,3,4,5T", {5, 2, 3}},
        // A range stops at the capacity.
        {"CL1I1O1:9T", {1, 2, 3}},
        {"CL1I1O9:1T", {9, 8, 7}},
        {"CL1I1O1,2:9T", {1, 2, 3}},
        {"CL1I1O5:5T", {5}},
        // A negative number wraps to 16 bits; a range from it stops at the
        // capacity too.
        {"CL1I1O-3:2T", {0xFFFD, 0xFFFC, 0xFFFB}},
    };
    for (const Case& c : cases) {
        BCSCommand record(2, 3, 2);
        BCSParse parser(record);
        parser.FeedText(c.text);
        EXPECT_EQ(Of(record.outputs), c.outputs) << c.text;
        // The single input must survive an overfull output list.
        EXPECT_EQ(record.inputs.Count(), 1u) << c.text;
    }
    BCSCommand empty(0, 0, 0);
    BCSParse parser(empty);
    // With room in its lists this same text completes, so the error comes from the capacity alone.
    EXPECT_EQ(parser.FeedText("CL1I2O3T"), BCSResult::Error);  // nothing could be stored
    EXPECT_EQ(empty.outputs.Count(), 0u);
}

TEST(BCSParse, ResetForgetsAHalfReadCommand) {
    BCSCommand record;
    BCSParse parser(record);
    parser.FeedText("CL1I2O");
    // Depth 1 is the resting state; an open command lies above it.
    EXPECT_GT(parser.Depth(), 1u);
    parser.Reset();
    EXPECT_EQ(parser.Depth(), 1u);
    EXPECT_EQ(record.type, BCSType_None);
    // Without the reset these characters would continue the open output list and not begin a new
    // command.
    EXPECT_EQ(parser.FeedText("SL1O3T"), BCSResult::Complete);
    EXPECT_EQ(Of(record.outputs), (Numbers{3}));
}

// Random text, mostly of the language's own characters, with small and with
// the translators' capacities: every step ends, the stack and the lists stay
// within their bounds (the sanitizers watch every access), and every result
// is one the parser reports.
TEST(BCSParse, RandomTextNeverOverrunsAnything) {
    const std::string alphabet = "CDSQRLMIOVPTB*.!?^()~@$XAEFNUY=:-+, 0123456789\r\n";
    const std::set<int> known = {0, 1, 2, 3, 4, 6, 8, 9, 10, 11, 12};
    // The fixed seed makes a failure repeatable. The generator runs on across the capacities, so
    // each of them gets different text.
    std::mt19937 random(6111);
    // Capacity 1 makes lists overflow almost at once, and the largest is the one the default
    // constant gives.
    for (const std::size_t capacity : {std::size_t{1}, std::size_t{4}, kBCSChannelCapacity}) {
        BCSCommand record(capacity, capacity, capacity);
        BCSParse parser(record);
        std::size_t deepest = 0;
        for (int i = 0; i < 200000; ++i) {
            // One draw serves two purposes: its low three bits choose the kind, so about one
            // character in eight is a raw byte, and the bits from 8 up choose the byte or the
            // position in the alphabet.
            const std::uint32_t r = random();
            const char c = (r & 0x7) == 0 ? static_cast<char>(r >> 8)
                                          : alphabet[(r >> 8) % alphabet.size()];
            const int result = static_cast<int>(parser.Feed(c));
            ASSERT_TRUE(known.count(result) != 0) << result;
            ASSERT_GE(parser.Depth(), 1u);
            ASSERT_LE(parser.Depth(), kBCSStackDepth);
            deepest = std::max(deepest, parser.Depth());
            ASSERT_LE(record.levels.Count(), capacity);
            ASSERT_LE(record.inputs.Count(), capacity);
            ASSERT_LE(record.outputs.Count(), capacity);
            ASSERT_LE(record.values.Count(), capacity);
            // This list holds at most one entry whatever capacity was asked for.
            ASSERT_LE(record.one.Count(), 1u);
        }
        // Tighter than the stack limit checked in the loop: a grammar change that nests deeper
        // fails here before it reaches that limit.
        EXPECT_LT(deepest, 10u) << "nesting stays shallow";
    }
}

}  // namespace
}  // namespace qv
