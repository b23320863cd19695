/*
 * Checks the tokens the configuration-file scanner gives for a text: their code, text, value and
 * line. Most cases go through ScanMapped, which collects the tokens up to and including the end
 * token; the tables leave that end token out and the loops append it before comparing. ScanStream
 * is then held to the same list for many block sizes, so the scan in place is the reference for
 * the buffered one. A few cases drive a scanner directly, where its state, its line counter and
 * rebinding matter. The last group feeds it junk, very long tokens, an unfinished quote and a
 * stream that throws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "configfile/ZCFScanner.h"
#include "modelaccess/ZCFParseError.h"
#include "test_support/ZCFTokenDump.h"

namespace qv {
namespace {

using test_support::ScanMapped;
using test_support::ScannedToken;
using test_support::ScanStream;

using namespace std::string_literals;

// Code and text of each token, the end included.
using Pairs = std::vector<std::pair<std::int32_t, std::string>>;

Pairs CodesAndTexts(std::string_view input) {
    Pairs out;
    for (const ScannedToken& t : ScanMapped(input)) out.emplace_back(t.code, t.text);
    return out;
}

// Binary mode keeps the line ends as they are on disk, which the CRLF comparison relies on. A file
// that can't be opened records a failure but doesn't stop the test; the caller then goes on with
// an empty string.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/zcf/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Expects text without CRLF: an existing pair would come out as CR CR LF. A last line without a
// line feed gets no CR either.
std::string WithCRLF(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

constexpr std::int32_t kText = ZCFToken_Text;
constexpr std::int32_t kDec = ZCFToken_Decimal;
constexpr std::int32_t kHex = ZCFToken_Hex;
constexpr std::int32_t kEnd = ZCFToken_EndOfInput;

TEST(ZCFScanner, EveryKeywordAndEveryWayToSeparateTwoWords) {
    std::set<std::int32_t> tokens;
    for (const ZCFKeyword& k : ZCFKeywords()) {
        tokens.insert(k.token);
        const std::string text(k.text);
        EXPECT_EQ(CodesAndTexts(text), (Pairs{{k.token, text}, {kEnd, ""}})) << text;

        const std::size_t blank = text.find(' ');
        if (blank == std::string::npos) continue;
        // The blank of a two-word keyword may be any run of white space, line ends included; the
        // keyword must still come back as one token plus the end.
        for (const std::string sep : {"\t", "\n\n", "\r\n", " \t\v\f\r\n \r\n"}) {
            const std::string spaced = text.substr(0, blank) + sep + text.substr(blank + 1);
            const std::vector<ScannedToken> got = ScanMapped(spaced);
            ASSERT_EQ(got.size(), 2u) << spaced;
            EXPECT_EQ(got[0].code, k.token) << spaced;
            std::string lf = spaced;  // the text as an LF file has it
            // Searching from the start after each erase also collapses several CRs before one line
            // feed. The other blanks stay, so the last separator is expected as blank, tab, VT,
            // FF, LF, blank, LF.
            for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
            EXPECT_EQ(got[0].text, lf);
            EXPECT_EQ(got[0].line, 1 + std::count(sep.begin(), sep.end(), '\n')) << spaced;
        }
    }
    // 257 to 326, each at least once.
    EXPECT_EQ(tokens.size(), 70u);
    // The set is ordered, so these are its smallest and largest codes. As 326 - 257 + 1 = 70
    // equals the size checked above, no code between them is missing.
    EXPECT_EQ(*tokens.begin(), 257);
    EXPECT_EQ(*tokens.rbegin(), 326);
}

// The longest match wins and a tie goes to the keyword: "sets" is a word of four characters
// against three for "set", while "set" itself ties. A two-word keyword that fails halfway, as in
// "end pre", must fall back to "end" and give the blank and "pre" back.
TEST(ZCFScanner, LongestMatchThenRuleOrder) {
    const std::vector<std::pair<std::string, Pairs>> cases = {
        {"sets", {{kText, "sets"}}},
        {"set", {{ZCFToken_Set, "set"}}},
        {"END End eNd", {{kText, "END"}, {kText, "End"}, {kText, "eNd"}}},
        {"end presets", {{ZCFToken_EndPreset, "end preset"}, {kText, "s"}}},
        {"endpreset", {{kText, "endpreset"}}},
        {"end declare", {{ZCFToken_End, "end"}, {ZCFToken_Declare, "declare"}}},
        {"end\n// no comment between\npreset",
         {{ZCFToken_End, "end"}, {ZCFToken_Preset, "preset"}}},
        {"end", {{ZCFToken_End, "end"}}},
        {"end \n", {{ZCFToken_End, "end"}}},
        {"end pre", {{ZCFToken_End, "end"}, {kText, "pre"}}},
        {"serial", {{kText, "serial"}}},
        {"serialport", {{kText, "serialport"}}},
        {"serial portx", {{ZCFToken_SerialPort, "serial port"}, {kText, "x"}}},
        {"serial number", {{ZCFToken_SerialNumber, "serial number"}}},
        {"serial 'port'", {{kText, "serial"}, {'\'', "'"}, {kText, "port"}, {'\'', "'"}}},
        {"block 2320", {{ZCFToken_Block232, "block 232"}, {kDec, "0"}}},
        {"block232", {{kText, "block232"}}},
        {"vm bindings", {{ZCFToken_VMBinding, "vm binding"}, {kText, "s"}}},
        {"io", {{kText, "io"}}},
        {"front panel frontPanel", {{ZCFToken_FrontPanel, "front panel"}, {kText, "frontPanel"}}},
        {"sequenced sequential",
         {{ZCFToken_Sequential, "sequenced"}, {ZCFToken_Sequential, "sequential"}}},
        {"sub_vm sub_vmx", {{ZCFToken_SubVM, "sub_vm"}, {kText, "sub_vmx"}}},
        {"a-b Z_-9 _", {{kText, "a-b"}, {kText, "Z_-9"}, {kText, "_"}}},
        {"-a", {{'-', "-"}, {kText, "a"}}},
        {"on off", {{ZCFToken_On, "on"}, {ZCFToken_Off, "off"}}},
        {"describe width", {{ZCFToken_Describe, "describe"}, {ZCFToken_Width, "width"}}},
    };
    for (const auto& [input, expected] : cases) {
        Pairs withEnd = expected;
        withEnd.emplace_back(kEnd, "");
        EXPECT_EQ(CodesAndTexts(input), withEnd) << input;
    }
}

TEST(ZCFScanner, NumbersKeepTheirFullValue) {
    struct Case {
        std::string input;
        std::int32_t code;
        std::int64_t value;
    };
    // The limit is on the value, not on the number of digits: 4294967295 is the last that fits in
    // 32 bits, yet forty zeros before a 1 still read as 1. A number past the limit stays one token
    // with its whole text, but its code changes and its value is 0.
    const std::vector<Case> cases = {
        {"0", kDec, 0},
        {"007", kDec, 7},
        {"65535", kDec, 65535},
        {"65536", kDec, 65536},    // not cut to 16 bits: the parser decides per field
        {"115200", kDec, 115200},  // a baud rate
        {"4294967295", kDec, 4294967295},
        {"4294967296", ZCFToken_DecimalTooLarge, 0},
        {std::string(40, '9'), ZCFToken_DecimalTooLarge, 0},
        {std::string(40, '0') + "1", kDec, 1},
        {"0x1F", kHex, 31},
        {"0x1f", kHex, 31},
        {"0x7FFFFFFF", kHex, 0x7FFFFFFF},
        // Above the signed range the value is kept, not clamped.
        {"0x80000000", kHex, 0x80000000},
        {"0x80001001", kHex, 0x80001001},
        {"0xFFFFFFFF", kHex, 0xFFFFFFFF},
        {"0x100000000", ZCFToken_HexTooLarge, 0},
        {"0x100001001", ZCFToken_HexTooLarge, 0},
        {"0x" + std::string(40, 'F'), ZCFToken_HexTooLarge, 0},
        {"0x" + std::string(10000, 'f'), ZCFToken_HexTooLarge, 0},
        {"0x" + std::string(40, '0') + "1", kHex, 1},
        {"0x" + std::string(40, '0') + "FFFFFFFF", kHex, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        const std::vector<ScannedToken> got = ScanMapped(c.input);
        ASSERT_EQ(got.size(), 2u) << c.input;
        EXPECT_EQ(got[0].code, c.code) << c.input;
        EXPECT_EQ(got[0].text, c.input);
        // The hex field is compared for rows that expect kHex, the decimal field for all others,
        // which include both too-large codes with their 0. Widening to 64 bits keeps 0xFFFFFFFF
        // positive.
        EXPECT_EQ(c.code == kHex ? got[0].hex : static_cast<std::int64_t>(got[0].decimal), c.value)
            << c.input;
    }
}

// Only a lower-case x straight after a single 0, and followed by a hex digit, makes a hexadecimal
// number. Otherwise the decimal digits end there and the rest is scanned afresh, so "5set" even
// gives the keyword.
TEST(ZCFScanner, NumbersEndWhereTheirDigitsEnd) {
    const std::vector<std::pair<std::string, Pairs>> cases = {
        {"0X1F", {{kDec, "0"}, {kText, "X1F"}}},
        {"0x", {{kDec, "0"}, {kText, "x"}}},
        {"0xg", {{kDec, "0"}, {kText, "xg"}}},
        {"0x1g", {{kHex, "0x1"}, {kText, "g"}}},
        {"00x1", {{kDec, "00"}, {kText, "x1"}}},
        {"12ab", {{kDec, "12"}, {kText, "ab"}}},
        {"5set", {{kDec, "5"}, {ZCFToken_Set, "set"}}},
        {"1..3", {{kDec, "1"}, {'.', "."}, {'.', "."}, {kDec, "3"}}},
        {"-5", {{'-', "-"}, {kDec, "5"}}},
    };
    for (const auto& [input, expected] : cases) {
        Pairs withEnd = expected;
        withEnd.emplace_back(kEnd, "");
        EXPECT_EQ(CodesAndTexts(input), withEnd) << input;
    }
}

TEST(ZCFScanner, OtherCharactersAreTheirOwnTokens) {
    Pairs expected;
    for (char c : std::string("(),-.:=>[]{}#;*")) expected.emplace_back(c, std::string(1, c));
    expected.emplace_back(kEnd, "");
    EXPECT_EQ(CodesAndTexts("(),-.:=>[]{}#;*"), expected);

    // Bytes from 0x80 up must give codes 128 to 255; taken from a signed char, 0x80 would come out
    // as -128.
    EXPECT_EQ(CodesAndTexts("\x80\xff"), (Pairs{{0x80, "\x80"}, {0xff, "\xff"}, {kEnd, ""}}));
    // A NUL byte is a token of its own, never the end of the input.
    EXPECT_EQ(CodesAndTexts("a\0b"s),
              (Pairs{{kText, "a"}, {ZCFToken_NulByte, "\0"s}, {kText, "b"}, {kEnd, ""}}));
}

TEST(ZCFScanner, CommentsNeedTheirLineFeed) {
    // The line feed decides whether two slashes open a comment. In "x // c" there is none, so both
    // slashes are tokens of their own and "c" is scanned as an ordinary word.
    const std::vector<std::pair<std::string, Pairs>> cases = {
        {"// c\nx", {{kText, "x"}}},
        {"x//\ny", {{kText, "x"}, {kText, "y"}}},
        {"// a\r\n// b\r\nz", {{kText, "z"}}},
        // The last line without a line end: no comment.
        {"x // c", {{kText, "x"}, {'/', "/"}, {'/', "/"}, {kText, "c"}}},
        {"///", {{'/', "/"}, {'/', "/"}, {'/', "/"}}},
        {"/x", {{'/', "/"}, {kText, "x"}}},
        {"/", {{'/', "/"}}},
    };
    for (const auto& [input, expected] : cases) {
        Pairs withEnd = expected;
        withEnd.emplace_back(kEnd, "");
        EXPECT_EQ(CodesAndTexts(input), withEnd) << input;
    }
}

TEST(ZCFScanner, QuotedTexts) {
    // Each quote is a token and what stands between them is one text token, left out when empty.
    // Inside, the other kind of quote, keywords, numbers and slashes have no meaning; only the
    // quote that opened the text closes it.
    const std::vector<std::pair<std::string, Pairs>> cases = {
        {"'Cam 1'", {{'\'', "'"}, {kText, "Cam 1"}, {'\'', "'"}}},
        {"''", {{'\'', "'"}, {'\'', "'"}}},
        {"\"\"", {{'"', "\""}, {'"', "\""}}},
        {"\"it's\nok\"", {{'"', "\""}, {kText, "it's\nok"}, {'"', "\""}}},
        {"'say \"hi\"'", {{'\'', "'"}, {kText, "say \"hi\""}, {'\'', "'"}}},
        {"'end preset // 0x1'", {{'\'', "'"}, {kText, "end preset // 0x1"}, {'\'', "'"}}},
        {"\"a\r\nb\"", {{'"', "\""}, {kText, "a\nb"}, {'"', "\""}}},    // CRLF reads as LF
        {"\"a\rb\r\"", {{'"', "\""}, {kText, "a\rb\r"}, {'"', "\""}}},  // a lone CR stays
        // A CR doubled before a line feed (a file converted twice) reads as
        // the line end too: no text holds a CR before a line feed.
        {"\"a\r\r\nb\r\r\r\n\"", {{'"', "\""}, {kText, "a\nb\n"}, {'"', "\""}}},
        {"\"\r\r\ra\r\"", {{'"', "\""}, {kText, "\r\r\ra\r"}, {'"', "\""}}},
        {"'a\r\r\nb'", {{'\'', "'"}, {kText, "a\nb"}, {'\'', "'"}}},
        {"\"a\0b\""s, {{'"', "\""}, {kText, "a\0b"s}, {'"', "\""}}},
        {"\"\\\"", {{'"', "\""}, {kText, "\\"}, {'"', "\""}}},  // no escapes
        // Unterminated: the text, then the end.
        {"'abc", {{'\'', "'"}, {kText, "abc"}}},
        {"x \"", {{kText, "x"}, {'"', "\""}}},
    };
    for (const auto& [input, expected] : cases) {
        Pairs withEnd = expected;
        withEnd.emplace_back(kEnd, "");
        EXPECT_EQ(CodesAndTexts(input), withEnd) << input;
    }
}

TEST(ZCFScanner, EveryLineFeedCountsOnce) {
    const std::string input =
        "declare\n  'A'\n\n\"x\ny\"  end\r\n\r\npreset\n// c\n0x1 serial\n\nx\n";
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {
        {ZCFToken_Declare, 1},
        {'\'', 2},
        {kText, 2},
        {'\'', 2},
        {'"', 4},
        {kText, 5},
        {'"', 5},
        {ZCFToken_EndPreset, 7},
        {kHex, 9},
        {kText, 9},
        {kText, 11},
        {kEnd, 12},
    };
    std::vector<std::pair<std::int32_t, std::int32_t>> got;
    for (const ScannedToken& t : ScanMapped(input)) got.emplace_back(t.code, t.line);
    EXPECT_EQ(got, expected);
}

TEST(ZCFScanner, TheLineCounterIsSetOnlyFromOutside) {
    ZCFScanner scanner;
    // Neither Bind nor Reset touches the counter, so whoever scans a second text must set the line
    // to start from, or it goes on from the last one.
    scanner.SetLine(100);
    scanner.Bind("a\nb");
    EXPECT_EQ(scanner.Next(), kText);
    EXPECT_EQ(scanner.Next(), kText);
    EXPECT_EQ(scanner.Line(), 101);
    scanner.Reset();
    EXPECT_EQ(scanner.Line(), 101);
    scanner.Bind("\n");
    EXPECT_EQ(scanner.Next(), kEnd);
    EXPECT_EQ(scanner.Line(), 102);

    // Far past the counter's range it stays at its largest value.
    scanner.SetLine(2147483646);
    // The first line feed reaches the largest value and the other four must not overflow it. Three
    // stand outside quotes and two inside, so counting is tried in both states.
    scanner.Bind("\n\n\n'\n\n'");
    while (scanner.Next() != kEnd) {
    }
    EXPECT_EQ(scanner.Line(), 2147483647);
}

TEST(ZCFScanner, ResetLeavesAQuotedTextAndStartsAfresh) {
    ZCFScanner scanner;
    scanner.Bind("'abc");
    EXPECT_EQ(scanner.Next(), '\'');
    EXPECT_EQ(scanner.GetState(), ZCFScanner::State::SingleQuoted);
    // Reset drops the quoted state together with the input. If the state stayed, the next text
    // bound would be read as the rest of the quote.
    scanner.Reset();
    EXPECT_EQ(scanner.GetState(), ZCFScanner::State::Normal);
    EXPECT_EQ(scanner.Next(), kEnd);  // nothing bound
    std::istringstream in("set x");
    scanner.Bind(in);
    EXPECT_EQ(scanner.Next(), ZCFToken_Set);
    // The stream still holds " x" unread here. Binding a new text drops it, so the next token is
    // "end" and not the word "x".
    scanner.Bind("end");
    EXPECT_EQ(scanner.Next(), ZCFToken_End);
    EXPECT_EQ(scanner.Next(), kEnd);
}

// Inputs whose tokens cross buffer boundaries in every possible place when
// read in small blocks.
std::vector<std::string> BoundaryInputs() {
    // Many of these make the scanner look ahead and then give characters back, such as "end"
    // before "declare", the comment without a line feed and "0xg". With small blocks the
    // characters given back may lie in an earlier block, and a CR may be parted from its line
    // feed.
    return {
        "serial\r\n\r\n  port 1",
        "end  \n\t presets",
        "end\n\n\ndeclare",
        "x // comment at the end",
        "// comment\r\nmaster\npriority",
        "0x1234abcd 0X1 4294967296 65536 0xg",
        "'quoted\r\ntext' \"and 'more'\" 'open",
        "block\n232 character 4220 io  slot",
        "a\0b\x80\xff"s,
        "////",
    };
}

TEST(ZCFScanner, StreamReadsInAnyBlockSizeLikeTheMappedText) {
    std::vector<std::string> inputs = BoundaryInputs();
    inputs.push_back(ReadFixture("scanner-sample.zcf"));
    for (const std::string& input : inputs) {
        const std::vector<ScannedToken> mapped = ScanMapped(input);
        ASSERT_EQ(mapped.back().code, kEnd);
        std::vector<std::size_t> sizes;
        // Going one past the input's length includes a block that holds the whole input with room
        // to spare. The cap of 80 keeps the run over the longer fixture short.
        for (std::size_t b = 1; b <= std::min<std::size_t>(input.size() + 1, 80); ++b) {
            sizes.push_back(b);
        }
        sizes.insert(sizes.end(), {127, 500, 4096, ZCFScanner::kDefaultBlockSize});
        for (std::size_t b : sizes) {
            ASSERT_EQ(ScanStream(input, b), mapped) << "block size " << b << ": " << input;
        }
    }
}

TEST(ZCFScanner, ACRLFFileReadsLikeTheLFFile) {
    const std::string lf = ReadFixture("scanner-sample.zcf");
    // WithCRLF needs a text without CRs; otherwise the two files compared below would differ in
    // more than their line ends.
    ASSERT_EQ(lf.find('\r'), std::string::npos);
    const std::vector<ScannedToken> expected = ScanMapped(lf);
    EXPECT_EQ(ScanMapped(WithCRLF(lf)), expected);
    EXPECT_EQ(ScanStream(WithCRLF(lf), 7), expected);
    // Keeps the comparison from passing on a missing or shrunken fixture, since two empty token
    // lists would be equal too.
    EXPECT_GT(expected.size(), 300u);
    EXPECT_GT(expected.back().line, 90);
}

// --- Bad input -------------------------------------------------------------

void ExpectSameAndTerminated(const std::string& input, std::size_t blockSize) {
    const std::vector<ScannedToken> mapped = ScanMapped(input);
    // A failed ASSERT leaves only this helper, so the caller still runs its next block size.
    ASSERT_EQ(mapped.back().code, kEnd);
    ASSERT_EQ(ScanStream(input, blockSize), mapped);
}

TEST(ZCFScannerBadInput, BinaryJunkEndsInTokens) {
    // The fixed seed gives the same junk on each run. Its 65536 bytes are sixteen full blocks of
    // 4096 but leave 3 bytes over with blocks of 13, so both an exact and a partial last block
    // occur.
    std::mt19937 random(20);
    std::string junk(64 * 1024, '\0');
    for (char& c : junk) c = static_cast<char>(random() & 0xff);
    ExpectSameAndTerminated(junk, 4096);
    ExpectSameAndTerminated(junk, 13);
}

TEST(ZCFScannerBadInput, AMegabyteTokenIsOneToken) {
    const std::size_t mb = 1 << 20;
    const std::string name(mb, 'n');
    struct Case {
        std::string input;
        std::int32_t code;   // of the long token
        std::size_t size;    // of its text
        std::size_t tokens;  // in all, the end included
    };
    // The counts follow from the text: two words, the name, the number and the end make 5, and a
    // pair of quotes adds 2. In the third row "n" is no hex digit, so "0" stands alone and "x"
    // joins the name, giving mb + 1 characters.
    const std::vector<Case> cases = {
        {"declare torvane " + name + " 0x1", kText, mb, 5},
        {"declare torvane '" + name + "' 0x1", kText, mb, 7},
        {"0x" + name, kText, mb + 1, 3},  // not hexadecimal: 0 and one long word
        {std::string(mb, '7'), ZCFToken_DecimalTooLarge, mb, 2},
        {"// " + name + "\nx", kText, 1, 2},  // a long comment is skipped
    };
    for (const Case& c : cases) {
        for (std::size_t block : {std::size_t{1000}, ZCFScanner::kDefaultBlockSize}) {
            const std::vector<ScannedToken> got = ScanStream(c.input, block);
            ASSERT_EQ(got.size(), c.tokens) << c.input.substr(0, 20);
            const auto longest = std::max_element(
                got.begin(), got.end(),
                [](const auto& a, const auto& b) { return a.text.size() < b.text.size(); });
            EXPECT_EQ(longest->code, c.code) << c.input.substr(0, 20);
            EXPECT_EQ(longest->text.size(), c.size) << c.input.substr(0, 20);
        }
    }
}

TEST(ZCFScannerBadInput, AnUnterminatedQuoteAtTheEndGivesItsTextThenTheEnd) {
    const std::string input = "define 'VM1' \"Studio\n" + std::string(100000, 'x');
    const std::vector<ScannedToken> got = ScanStream(input, 512);
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[5].code, kText);
    EXPECT_EQ(got[5].text.size(), 100007u);
    EXPECT_EQ(got[5].line, 2);
    EXPECT_EQ(got[6].code, kEnd);
    EXPECT_EQ(got, ScanMapped(input));
}

TEST(ZCFScannerBadInput, ARunOfSlashesWithoutLineEndStaysLinear) {
    // Each pair of slashes could open a comment, and the line feed that would settle it never
    // comes. Searching to the end anew for each slash would take about 200000 * 200000 / 2 steps;
    // no time is measured, the test would just not finish soon.
    const std::string slashes(200000, '/');
    for (std::size_t block : {std::size_t{4096}, ZCFScanner::kDefaultBlockSize}) {
        std::istringstream in(slashes);
        ZCFScanner scanner(block);
        scanner.Bind(in);
        std::size_t count = 0;
        while (scanner.Next() == '/') ++count;
        EXPECT_EQ(count, slashes.size());
    }
}

// A stream that breaks after some bytes.
class BreakingBuffer : public std::streambuf {
public:
    explicit BreakingBuffer(std::string head) : head_(std::move(head)) {
        // The read area points into head_, so it can be set only after the string has been moved
        // in, and the object must then stay where it is.
        setg(head_.data(), head_.data(), head_.data() + head_.size());
    }

protected:
    // Called only once the read area is used up, so the reader gets every byte of the head before
    // the error.
    int_type underflow() override { throw std::runtime_error("disk gone"); }

private:
    std::string head_;
};

TEST(ZCFScannerBadInput, AReadErrorEndsTheScanWithAParseError) {
    BreakingBuffer buffer("set\nx\nname");
    std::istream in(&buffer);
    // With blocks of 4 the first one is exactly "set" and its line feed, so one good token comes
    // out before the stream breaks.
    ZCFScanner scanner(4);
    scanner.Bind(in);
    EXPECT_EQ(scanner.Next(), ZCFToken_Set);
    try {
        while (scanner.Next() != kEnd) {
        }
        FAIL() << "no error";
    } catch (const ZCFParseError& e) {
        EXPECT_STREQ(e.what(), "line 3: '': read error");
    }
}

}  // namespace
}  // namespace qv
