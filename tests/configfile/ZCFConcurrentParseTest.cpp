// The parser on a thread of its own: the builder receives the same calls in
// the same order, and every way a parse ends reaches the caller as it does
// when the parser runs on the caller's thread.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "configfile/ZCFConcurrentParse.h"
#include "configfile/ZCFImporter.h"
#include "configfile/ZCFScanner.h"
#include "hwdb/TempIniFile.h"
#include "test_support/RecordingZCFBuilder.h"
#include "test_support/ZCFParseRecord.h"

namespace qv {
namespace {

using test_support::ParseConcurrently;
using test_support::ParseRecord;
using test_support::ParseText;

// Many blocks of recorded calls: signals, then VMs with channels and
// participants, then the tail.
std::string ManyStatements(int vms, const std::string& tail) {
    std::string text = "declare torvane 'T' 0x1 end declare\n";
    for (int i = 0; i < 200; ++i) text += fmt::format("signal 'S{}' = video\n", i);
    for (int vm = 1; vm <= vms; ++vm) {
        text += fmt::format("define 'V{0}' \"VM\" {0}\n\tsignal set = 'S1' 'S2'\n", vm);
        for (int c = 1; c <= 16; ++c) {
            text += fmt::format("\tinput 'IN {0}' \"Input {0}\" {0}\n\t\t'T' direct ({0}, {1})\n",
                                c, c + 16);
        }
        text += "end define\n";
    }
    return text + tail;
}

TEST(ZCFConcurrentParse, ManyBlocksOfCallsArriveInOrder) {
    const std::string text = ManyStatements(700, "");
    ASSERT_GT(text.size(), 2 * kConcurrentParseFrom);
    const ParseRecord record = ParseText(text);
    ASSERT_FALSE(record.failed) << record.error;
    EXPECT_EQ(ParseConcurrently(text), record);
}

TEST(ZCFConcurrentParse, AParseErrorComesAfterEveryCallBeforeIt) {
    const std::string text = ManyStatements(700, "signal 'X' = video @\n");
    const ParseRecord record = ParseText(text);
    ASSERT_TRUE(record.failed);
    EXPECT_GT(record.calls.size(), 10000u);
    EXPECT_EQ(ParseConcurrently(text), record);
}

// Lists and texts of every length, some larger than a block of calls, texts
// with any byte, absent and empty texts, and a matrix's flag map.
TEST(ZCFConcurrentParse, ListsTextsAndFlagsOfAnySizeReplayAsWritten) {
    std::string list = "0";
    for (int i = 1; i < 65536; ++i) {
        list += ',';
        list += std::to_string(i);
    }
    const std::string longName(100000, 'n');
    const std::string text =
        "declare torvane 'T' 0x1\n"
        "password = 1 2 3 4 5\n"
        "serial number = \"\"\n"
        "end declare\n"
        "signal '" +
        longName +
        "' \"a\ttab\" = video\n"
        "signal 'with\x01"
        "byte'\n = video\n"
        "define 'V' 1\n"
        "matrix 'pm' nodm = on transpose = off mcs_bit5 = 65535 matrix 'q'\n"
        "input [1..3]\n"
        "\t'T' direct (" +
        list +
        ")\n"
        "input '' \"\" 4\n"
        "local preset 7\nswitch 1 -> " +
        list +
        "\nend preset\n"
        "end define\n";
    const ParseRecord record = ParseText(text);
    EXPECT_GE(record.calls.size(), 9u) << record.error;
    EXPECT_EQ(ParseConcurrently(text), record);
}

// A builder that refuses the n-th signal.
class RefusingBuilder : public test_support::RecordingZCFBuilder {
public:
    explicit RefusingBuilder(int refused) : refused_(refused) {}
    void DefineSignal(ConnectorSignalType type, std::string_view name,
                      ZCFText description) override {
        if (++signals_ == refused_) throw std::logic_error("builder says no");
        RecordingZCFBuilder::DefineSignal(type, name, description);
    }

private:
    int refused_;
    int signals_ = 0;
};

// The builder's exception stops the parse wherever the parser's thread has
// got to (here it waits for room far ahead), and nothing after it is built.
TEST(ZCFConcurrentParse, AnExceptionOfTheBuilderStopsTheParserThread) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += fmt::format("signal 'S{}' = video\n", i);
    for (const int refused : {1, 150, 99999}) {
        RefusingBuilder builder(refused);
        ZCFScanner scanner;
        scanner.Bind(text);
        scanner.SetLine(1);
        EXPECT_THROW(ZCFParseConcurrently(scanner, builder), std::logic_error);
        EXPECT_EQ(builder.calls.size(), static_cast<std::size_t>(refused - 1));
    }
}

// A file large enough is parsed on a thread of its own when it is imported:
// the same calls as the parser gives on the caller's thread.
TEST(ZCFConcurrentParse, ImportingALargeFileGivesTheSameCalls) {
    const std::string text = ManyStatements(700, "");
    const test_support::TempIniFile file(text, "large.zcf");
    test_support::RecordingZCFBuilder builder;
    ZCFImporter importer(builder);
    importer.Import(file.Path());
    EXPECT_EQ(builder.calls, ParseText(text).calls);
}

}  // namespace
}  // namespace qv
