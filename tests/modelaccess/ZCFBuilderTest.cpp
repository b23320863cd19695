/*
 * Checks the symbol tables that turn words of a ZCF file into codes, the text of parse errors, and
 * the recording builder used by other tests. A list of expected words drives the table tests in
 * both directions: looking up each word proves that it is present, and comparing table sizes
 * proves that there are no extra ones. A failed lookup raises an error without a position, and a
 * separate step adds the line and token. The last test drives the recorder through the builder
 * interface and compares its log.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "modelaccess/ZCFBuilder.h"
#include "modelaccess/ZCFParseError.h"
#include "test_support/RecordingZCFBuilder.h"

namespace qv {
namespace {

// The table number is part of the key, since a word can occur in several tables with different
// codes: "none" is 8 in table 1 and 0 in table 4.
struct Word {
    int table;
    const char* word;
    std::int32_t code;
};

// Every word of every table with its code, as the file format defines them.
const std::vector<Word>& AllWords() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Word> words = [] {
        // In table 0 several words may share a code, for example "matrix", "torvane" and
        // "torvane256" with 1, so a code there does not lead back to one word.
        std::vector<Word> w = {
            {0, "matrix", 1},
            {0, "torvane", 1},
            {0, "torvane256", 1},
            {0, "torvane128", 2},
            {0, "halvex", 3},
            {0, "halvex12x8", 4},
            {0, "halvex8x8", 5},
            {0, "halvex8x4", 6},
            {0, "halvex8x4cpu32", 7},
            {0, "halvex8x8cpu32", 8},
            {0, "halvex12x8cpu32", 9},
            {0, "halvex12x4cpu32", 10},
            {0, "eightWMBa", 11},
            {0, "quillet", 12},
            {0, "fourWTRa", 13},
            {0, "saberin", 14},
            {0, "torvaneQJ", 15},
            {0, "sixteenW", 15},
            {0, "torvaneRTV", 16},
            {0, "frontPanel", 20},
            {0, "statusPanel", 17},
            {0, "powerSupply", 18},
            {0, "sdu16", 19},
            {0, "lm10Controller", 21},
            {0, "torvaneRTVController", 23},
            {0, "lm15_40key", 24},
            {0, "lm15_32key", 25},
            {0, "lm15_16key", 26},
            {0, "lm20Controller", 27},
            {0, "lm32Controller", 28},
            {0, "rn32", 28},
            {0, "jw8x4Controller", 29},
            {0, "jw8x8Controller", 30},
            {0, "jw12x8Controller", 31},
            {0, "qrd3", 32},
            {0, "qrd12", 33},
            {0, "MSRVM", 37},
            {0, "LoopingVM", 38},

            {1, "audio", 0},
            {1, "video", 1},
            {1, "sync", 2},
            {1, "wideband", 3},
            {1, "ultrawide", 4},
            {1, "unspecified", 5},
            {1, "hvSync", 6},
            {1, "stereo", 7},
            {1, "none", 8},
            {1, "serialdigital", 9},
            {1, "serialdigitalaudio", 10},
            {1, "sd_serialdigitalvideo", 11},
            {1, "hd_serialdigitalvideo", 12},
            {1, "firewire", 13},
            {1, "svideo", 14},
            {1, "opticaldigital", 15},
            {1, "opticalvideo", 16},
            {1, "opticalaudio", 17},
            {1, "usb", 18},
            {1, "dvi", 19},
            {1, "sig_422x", 20},
            {1, "sig_422y", 21},
            {1, "qj_1", 22},
            {1, "qj_2", 23},
            {1, "qj_3", 24},
            {1, "qj_4", 25},
            {1, "hdmi", 26},
            {1, "digitalAV", 27},

            {2, "source", 0},
            {2, "destination", 1},
            {2, "level", 2},

            {3, "implicit", 0},
            {3, "symmetric", 1},
            {3, "sync", 2},
            {3, "alias", 3},
            {3, "msrvm", 4},
            {3, "looping_vm", 5},

            {4, "none", 0},
            {4, "hardware", 1},
            {4, "software", 2},
            {4, "both", 3},

            {5, "block232", 0},
            {5, "block422", 1},
            {5, "character422", 2},
            {5, "dynair", 3},
            {5, "dynair_no_parity", 4},
            {5, "dynair_odd_parity", 5},
            {5, "character232", 63},
            {5, "character232_noecho", 127},
            {5, "character232_stat", 191},

            {6, "echo", 128},
            {6, "nostatus", 64},

            {7, "nodm", 0},
            {7, "transpose", 1},
        };
        // Static because the entries keep bare pointers into these strings. The vector is also
        // filled completely before a pointer is taken, as growing it could move the strings.
        static const std::vector<std::string> numbered = [] {
            std::vector<std::string> n;
            // Bits 0 to 5 of the VM flags and bits 0 and 1 of the matrix flags have words of their
            // own above, so the numbered words start at 6 and 2.
            for (int bit = 6; bit <= 15; ++bit) n.push_back("vmf_bit" + std::to_string(bit));
            for (int bit = 2; bit <= 15; ++bit) n.push_back("mcs_bit" + std::to_string(bit));
            return n;
        }();
        // Iterates by reference; the pointer into a copy would dangle after each pass.
        for (const std::string& word : numbered) {
            const bool vm = word.starts_with("vmf_bit");
            // Both prefixes are seven characters long, so the number starts at index 7:
            // "vmf_bit12" becomes code 12 in table 3 and "mcs_bit2" code 2 in table 7.
            w.push_back({vm ? 3 : 7, word.c_str(), std::stoi(word.substr(7))});
        }
        return w;
    }();
    return words;
}

TEST(ZCFBuilderSymbolTables, EveryWordHasItsCodeAndNoOtherWordIsThere) {
    std::vector<std::size_t> counts(ZCFBuilder::kSymbolTableCount, 0);
    for (const Word& w : AllWords()) {
        // Adds the table and word to a failure message, which would otherwise show just the two
        // codes.
        SCOPED_TRACE(std::string("table ") + std::to_string(w.table) + " word " + w.word);
        EXPECT_EQ(ZCFBuilder::Lookup(w.word, w.table), w.code);
        ++counts[static_cast<std::size_t>(w.table)];
    }
    for (int t = 0; t < ZCFBuilder::kSymbolTableCount; ++t) {
        // The lookups above cannot notice a word missing from the expected list; a larger table
        // size can.
        EXPECT_EQ(ZCFBuilder::GetSymbolTable(t).size(), counts[static_cast<std::size_t>(t)])
            << "table " << t;
    }
}

TEST(ZCFBuilderSymbolTables, NumberedTablesMatchTheirNames) {
    // Compares addresses, so the named constant has to give the same table object and not an equal
    // copy.
    EXPECT_EQ(&ZCFBuilder::GetSymbolTable(ZCFBuilder::kNodeKindTable),
              &ZCFBuilder::GetSymbolTable(0));
    EXPECT_EQ(ZCFBuilder::Lookup("hdmi", ZCFBuilder::kSignalTypeTable), ConnectorSignalType_HDMI);
    EXPECT_EQ(ZCFBuilder::Lookup("level", ZCFBuilder::kKeyKindTable), 2);
    EXPECT_EQ(ZCFBuilder::Lookup("sync", ZCFBuilder::kVMFlagTable), 2);
    EXPECT_EQ(ZCFBuilder::Lookup("both", ZCFBuilder::kFlowControlTable), ZoCoreSerialFlow_Both);
    EXPECT_EQ(ZCFBuilder::Lookup("dynair", ZCFBuilder::kSerialModeTable), ZoCoreSerialMode_Dynair);
    EXPECT_EQ(ZCFBuilder::Lookup("echo", ZCFBuilder::kSerialFlagTable), 128);
    EXPECT_EQ(ZCFBuilder::Lookup("mcs_bit15", ZCFBuilder::kMatrixFlagTable), 15);
}

// The writer turns a VM flag bit or a matrix flag bit back into its word.
TEST(ZCFBuilderSymbolTables, FlagTablesHaveOneWordPerCode) {
    for (int t : {ZCFBuilder::kVMFlagTable, ZCFBuilder::kMatrixFlagTable}) {
        std::set<std::int32_t> codes;
        for (const auto& [word, code] : ZCFBuilder::GetSymbolTable(t)) {
            // The insertion fails on a repeated code, which would leave the writer with two words
            // for one bit.
            EXPECT_TRUE(codes.insert(code).second) << word;
        }
        // Sixteen distinct codes with lowest 0 and highest 15 can only be 0 to 15 without a gap.
        EXPECT_EQ(codes.size(), 16u);
        EXPECT_EQ(*codes.begin(), 0);
        EXPECT_EQ(*codes.rbegin(), 15);
    }
}

// Runs the call and returns the text of its parse error, or "no error" so that a call that
// succeeds fails the comparison visibly. Exceptions of other types pass through to the test
// framework.
std::string BuilderErrorOf(auto&& call) {
    try {
        call();
    } catch (const ZCFParseError& e) {
        // The tables know neither line nor token, so the error has no position yet and its full
        // text is the bare message.
        EXPECT_FALSE(e.IsPlaced());
        EXPECT_EQ(e.Message(), e.what());
        return e.what();
    }
    return "no error";
}

TEST(ZCFBuilderSymbolTables, MissesAndBadTableNumbersRaiseParseErrors) {
    struct Case {
        const char* word;
        int table;
        const char* error;
    };
    // Matching is exact, including case and blanks. Valid table numbers run from 0 to 7, so 8 and
    // -1 test both ends, with a word that does exist in table 1.
    const Case cases[] = {
        {"Torvane", 0, "undefined symbol"},   // upper case differs
        {"torvane ", 0, "undefined symbol"},  // so does a trailing blank
        {"", 1, "undefined symbol"},
        {"sync", 4, "undefined symbol"},       // a word of another table
        {"vmf_bit16", 3, "undefined symbol"},  // bits above 15 have no word
        {"mcs_bit16", 7, "undefined symbol"},
        {"mcs_bit1", 7, "undefined symbol"},  // bit 1 is "transpose"
        {"character232_nostatus", 5, "undefined symbol"},
        {"audio", 8, "invalid symbol table"},
        {"audio", -1, "invalid symbol table"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuilderErrorOf([&] { (void)ZCFBuilder::Lookup(c.word, c.table); }), c.error)
            << c.word << " in " << c.table;
    }
    // The accessor makes the same range check itself, without a lookup.
    EXPECT_EQ(BuilderErrorOf([] { (void)ZCFBuilder::GetSymbolTable(8); }), "invalid symbol table");
    EXPECT_EQ(BuilderErrorOf([] { (void)ZCFBuilder::GetSymbolTable(-1); }), "invalid symbol table");
}

TEST(ZCFParseError, PlacedTextIsLineTokenAndMessageCutTo79Characters) {
    const ZCFParseError e(12, "foo", ZCFParseError::kSyntaxError);
    EXPECT_STREQ(e.what(), "line 12: 'foo': syntax error");
    EXPECT_TRUE(e.IsPlaced());
    EXPECT_EQ(e.Line(), 12);
    // The message stays available without the position, so an error can be placed without taking
    // its text apart.
    EXPECT_EQ(e.Message(), "syntax error");

    // About a million characters show that the length of a token from the input does not affect
    // the size of the text.
    const std::string longName(1 << 20, 'n');
    const ZCFParseError cut(7, longName, ZCFParseError::kUndeclaredNode);
    EXPECT_EQ(std::string(cut.what()), "line 7: '" + std::string(70, 'n'));
    EXPECT_EQ(std::string(cut.what()).size(), ZCFParseError::kMaxTextLength);

    // Adds up to the limit: 9 characters before the token, 65 in it, 3 for "': " and 2 for the
    // message make 79. The tail therefore starts at index 74.
    const ZCFParseError exact(1, std::string(65, 'x'), "ab");
    EXPECT_EQ(std::string(exact.what()).size(), 79u);  // fits exactly: nothing cut
    EXPECT_EQ(std::string(exact.what()).substr(74), "': ab");
}

TEST(ZCFParseError, AnUnplacedErrorIsPlacedByTheParser) {
    try {
        (void)ZCFBuilder::Lookup("Torvane", ZCFBuilder::kNodeKindTable);
        // Fails the test if the lookup returns, since the checks in the handler would then be
        // skipped without notice.
        FAIL() << "no error";
    } catch (const ZCFParseError& e) {
        // Placing returns a new error that combines the given line and token with the message
        // already held.
        const ZCFParseError placed = e.At(3, "Torvane");
        EXPECT_STREQ(placed.what(), "line 3: 'Torvane': undefined symbol");
        EXPECT_EQ(placed.Line(), 3);
        EXPECT_EQ(placed.Message(), "undefined symbol");
    }
}

// The recording builder of the test tree implements every operation; a
// driver sees the widths of the interface.
TEST(RecordingZCFBuilder, WritesDownEveryCallWithItsArguments) {
    test_support::RecordingZCFBuilder recorder;
    // Scripts the answers of End: the first call takes the false, and once the list is used up the
    // answer is true.
    recorder.endAnswers = {false};
    // Calling through the base reference converts the arguments to the parameter types of the
    // interface, as for a real driver.
    ZCFBuilder& b = recorder;
    const std::vector<std::uint16_t> channels = {1, 2};
    const std::vector<std::uint32_t> nodes = {0x1a2b, 0xffdffa};
    b.Declare(ZoCoreRootNode_Torvane, 0x1a2b, "T1", std::nullopt);
    b.SetBaud(115200);
    b.BeginSerialPort(200);
    b.BeginChannel(ConnectorDirection_Both, channels, std::nullopt, "desc");
    // An empty list is recorded as [], distinct from the null written for an absent optional
    // value.
    b.MapConnectors(0x1a2b, channels, {}, ZCFMappingClass::OffsetSpanning);
    b.SetFlagOnNodes(2, nodes);
    // The pairs are given with 5 before 0, but the log shows them in ascending key order.
    b.BeginMatrix("m", {{5, 0}, {0, 1}});
    EXPECT_FALSE(b.End());
    EXPECT_TRUE(b.End());
    const std::vector<std::string> expected = {
        "Declare(1, 0x00001a2b, 'T1', null)",
        "SetBaud(115200)",
        "BeginSerialPort(200)",
        "BeginChannel(2, [1 2], null, 'desc')",
        "MapConnectors(0x00001a2b, [1 2], [], 4)",
        "SetFlagOnNodes(2, [0x00001a2b 0x00ffdffa])",
        "BeginMatrix('m', {0=1 5=0})",
        "End()",
        "End()",
    };
    // Compares the whole log at once, so a missing, extra or reordered call fails as well as a
    // wrong argument.
    EXPECT_EQ(recorder.calls, expected);
}

}  // namespace
}  // namespace qv
