/*
 * Checks how status words become text, first from built-in names and then from a names file loaded
 * at run time. A word splits into domain, class and number; StatusWordToString prefers a built-in
 * name, then a name from the loaded file, then a fallback text ending in the word in hex.
 * LookupStatusName asks the loaded names and answers "-1" when it finds nothing. The loaded table
 * and the current file path outlive a single call, so the fixture resets both around each test and
 * works in a temporary state folder.
 */
#include "foundation/StatusWord.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "test_support/TempStateDir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Writes the word in lower case without leading zeros, as the fallback texts do: 0x00010009
// becomes "0x10009".
std::string Hex(StatusWord word) { return fmt::format("0x{:x}", word); }

// Gives each test an empty names table and a folder of its own. Without the reset, names loaded by
// one test would stay for the next, because a filled table is not replaced by a later load.
class StatusWordTest : public ::testing::Test {
protected:
    // The member state_ is built before this body runs and destroyed after the destructor body, so
    // both resets happen while the temporary folder exists.
    StatusWordTest() { ResetStatusNamesForTests(); }
    ~StatusWordTest() override { ResetStatusNamesForTests(); }

    // Binary mode keeps the line ends and odd bytes exactly as given. The unnamed stream closes at
    // the end of its statement, so the file is complete when its path is returned.
    fs::path WriteFile(const std::string& name, const std::string& content) {
        const fs::path path = state_.Path() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // The default names file lies below this folder, which keeps the tests away from a real one.
    test_support::TempStateDir state_;
};

// The built-in names of one class and domain, numbered from 0.
struct NameList {
    // The top byte of the word; the class is the byte below it, and the position in names is the
    // low 16 bits.
    std::uint8_t domain;
    std::uint8_t statusClass;
    // Joined in front of each entry of names, which is why most entries begin with an underscore;
    // generic names use an empty prefix.
    const char* prefix;
    std::vector<const char*> names;
    // The text for a number without a name; the word in hex follows it directly.
    const char* fallback;
};

// Pins each listed name to its number, so inserting or reordering a name in the built-in tables
// fails here. The position in a list is the number: "_INFO_PUBLISH" stands twice in the first list
// because numbers 7 and 9 share that text.
TEST_F(StatusWordTest, EveryBuiltInName) {
    const std::vector<NameList> lists = {
        {0,
         0,
         "QV",
         {"_INFO_NONE", "_INFO_DEVICE_INFO", "_INFO_TIME", "_INFO_ANNOUNCE_BOOT",
          "_INFO_BINDING_STATUS", "_INFO_PROTOCOL_SUPPORT", "_INFO_SELF_TEST_COMPLETE",
          "_INFO_PUBLISH", "_INFO_PUBLISH_COMPLETE", "_INFO_PUBLISH", "_INFO_RESOURCE_ID_GRANTED",
          "_INFO_PUBLISH_DIAGNOSTIC", "_INFO_POWER_STATUS"},
         "QV_INFO_?:"},
        {1,
         0,
         "ZO",
         {"_INFO_NONE",
          "_INFO_BDATA",
          "_INFO_VM_HEARTBEAT",
          "_INFO_PUBLISH",
          "_INFO_MASTER_STATUS",
          "_INFO_SLAVE_STATUS",
          "_INFO_MATRIX_INFO",
          "_INFO_NAME_RESOLUTION",
          "_INFO_MASTER_INPUT_STATUS",
          "_INFO_SLAVE_INPUT_STATUS",
          "_INFO_IO_SLOTS",
          "_INFO_CPU_SLOTS",
          "_INFO_CENTER_SLOTS",
          "_INFO_KEY_MAPPING",
          "_INFO_LINK_TABLE",
          "_INFO_BRAIDWAY_NODE_STATE",
          "_INFO_BRAIDWAY_METRICS",
          "_INFO_NAMESPACE_ELEMENT",
          "_INFO_GAIN_STATUS",
          "_INFO_VM_INPUT",
          "_INFO_VM_OUTPUT",
          "_INFO_SP_SETTINGS",
          "_INFO_AVAILABLE_PRESETS",
          "_INFO_LOCAL_PRESET",
          "_INFO_REPLICATION",
          "_INFO_PARTITION_SEGMENT",
          "_INFO_ELEMENT_BINDING",
          "_INFO_DISCONNECT_ALL",
          "_INFO_CHANGE_TO_ALL",
          "_INFO_GAIN_STATUS_X",
          "_INFO_MATRIX_FLAGS",
          "_INFO_SLOT_EEPROM",
          "_INFO_SYSTEM_ATTRIBUTE",
          "_INFO_ASPI_CONVERSION_FACTOR",
          "_INFO_NAMESPACE_DUMP_COMPLETE",
          "_INFO_PARTITION_LIST",
          "_INFO_SIGNAL_PROC",
          "_INFO_EQ_STATUS",
          "_INFO_BALANCE_STATUS",
          "_INFO_STRING_DATA",
          "_INFO_OVERRIDE_VM_FLAGS"},
         "ZO_INFO_?:"},
        {255, 0, "", {"SUCCESS"}, "INFO_?:"},
        {0,
         1,
         "QV",
         {"_WARNING_NONE", "_WARNING_BUFFER_OVERFLOW", "_WARNING_RPS_FAILURE",
          "_WARNING_RESOURCE_ID_EXPIRED", "_WARNING_RESOURCE_ID_MIN_INTERVAL",
          "_WARNING_POWER_STATUS"},
         "QV_WARNING_?:"},
        {1,
         1,
         "ZO",
         {"_WARNING_NONE", "_WARNING_NO_SOCKET", "_WARNING_BAD_CABLE", "_WARNING_BAD_CABLE_COUNT",
          "_WARNING_OBSOLETE", "_WARNING_SYNC_TIMEOUT", "_WARNING_RESOURCE_SHORTAGE",
          "_WARNING_CTSIG_FAILURE", "_WARNING_CTSIG_FAILURE_COUNT", "_WARNING_OTSIG_FAILURE",
          "_WARNING_OTSIG_FAILURE_COUNT", "_WARNING_BAUDRATE_FIXED"},
         "ZO_WARNING_?:"},
        {255, 1, "", {"WARNING_NONE"}, "WARNING_?:"},
        {0,
         2,
         "QV",
         {"_ERROR_NONE",
          "_ERROR_BAD_PACKET",
          "_ERROR_REQUEST_FAILED",
          "_ERROR_HOST_UNAVAILABLE",
          "_ERROR_UNKNOWN_REQUEST",
          "_ERROR_UNSUPPORTED_REQUEST",
          "_ERROR_DEVICE_MISMATCH",
          "_ERROR_OBSOLETE_REQUEST",
          "_ERROR_MISSING_HW_SUPPORT",
          "_ERROR_MISMATCH_TID",
          "_ERROR_ABORT_FAILURE",
          "_ERROR_MIN_LEASE_INTERVAL",
          "_ERROR_NO_AVAILABLE_RESOURCE_ID",
          "_ERROR_NO_ALLOCATED_RESOURCE_ID",
          "_ERROR_CONFLICTING_VERBOSITY",
          "_ERROR_MIN_TIME_INTERVAL",
          "_ERROR_RID_TASK_OVERFLOW",
          "_ERROR_SYSTEM_TASK_OVERFLOW",
          "_ERROR_RID_TASK_REGISTERED",
          "_ERROR_NO_TASK_REGISTERED"},
         "QV_ERROR_?:"},
        {1,
         2,
         "ZO",
         {"_ERROR_NONE",
          "_ERROR_TIMEOUT",
          "_ERROR_REQUEST_FAILED",
          "_ERROR_DEVICE_MISMATCH",
          "_ERROR_UNKNOWN_REQUEST",
          "_ERROR_BAD_PACKET",
          "_ERROR_INVALID_NAMESPACE",
          "_ERROR_UNSUPPORTED_REQUEST",
          "_ERROR_RESOURCE_ALLOCATED",
          "_ERROR_SYNC_TIMEOUT",
          "_ERROR_SLAVE_TIMEOUT",
          "_ERROR_BUFFER_OVERFLOW",
          "_ERROR_CONFIGURATION_ERROR",
          "_ERROR_UNNAMED_ELEMENT",
          "_ERROR_NETWORK_TIMEOUT",
          "_ERROR_SEQUENCE_MISMATCH",
          "_ERROR_ATTRIBUTE_LOCKED",
          "_ERROR_INVALID_PARTITION",
          "_ERROR_HARDWARE_CONFIGURATION",
          "_ERROR_MISSING_POWER_SUPPORT",
          "_ERROR_DEVICE_BUSY",
          "_ERROR_PARTICIPANT_NOT_RESPONDING",
          "_ERROR_OBSOLETE_REQUEST",
          "_ERROR_LIMIT_REACHED"},
         "ZO_ERROR_?:"},
        {255,
         2,
         "",
         {"ERROR_NONE", "ERROR_SOCKET_MISMATCH", "ERROR_BAD_VALUE", "ERROR_OS_ERROR",
          "ERROR_UNSUPPORTED_OPERATION", "ERROR_TRANSACTION_ALLOCATED", "ERROR_BUFFER_OVERFLOW",
          "ERROR_BUFFER_UNDERFLOW"},
         "ERROR_?:"},
        {0,
         3,
         "QV",
         {"_ALARM_NONE", "_ALARM_POWER_LOST", "_ALARM_POWER_OVER_LOAD", "_ALARM_NO_POWER",
          "_ALARM_POWER_STATUS"},
         "QV_ALARM_?:"},
        {1, 3, "ZO", {"_ALARM_NONE"}, "ZO_ALARM_?:"},
        {255, 3, "", {"_ALARM_NONE"}, "ALARM_?:"},
        {0, 4, "QV", {"_PANIC_NONE"}, "QV_PANIC_?:"},
        {1, 4, "ZO", {"_PANIC_NONE"}, "ZO_PANIC_?:"},
        {255, 4, "", {"PANIC_NONE"}, "PANIC_?:"},
    };
    for (const NameList& list : lists) {
        for (std::size_t n = 0; n < list.names.size(); ++n) {
            const StatusWord word =
                MakeStatusWord(list.domain, list.statusClass, static_cast<std::uint16_t>(n));
            EXPECT_EQ(StatusWordToString(word), std::string(list.prefix) + list.names[n]) << word;
        }
        // The first number after the list must already take the fallback. The QV warnings have six
        // names, 0 to 5, so 0x00010006 gives "QV_WARNING_?:0x10006".
        const StatusWord past = MakeStatusWord(list.domain, list.statusClass,
                                               static_cast<std::uint16_t>(list.names.size()));
        EXPECT_EQ(StatusWordToString(past), list.fallback + Hex(past));
    }
}

// Covers names far beyond the consecutive ones, and words whose domain or class is unknown.
// 0xFF028002 splits into domain 255, class 2 and number 0x8002 and still has a name, while 0x8005
// falls back. An unknown domain such as 7 gives "Unrecognized:", an unknown class in a known
// domain "_Unrecognized Class:".
TEST_F(StatusWordTest, SparseNamesAndOddWords) {
    const std::pair<StatusWord, const char*> cases[] = {
        {0xFF000000, "SUCCESS"},
        {0xFF028002, "ERROR_TID_TIMEOUT"},
        {0xFF028000, "ERROR_UNEXPECTED_EVENT"},
        {0xFF028001, "ERROR_UNEXPECTED_TID_MATCH"},
        {0xFF028003, "ERROR_PACKET_OVERFLOW"},
        {0xFF028004, "ERROR_UNEXPECTED_VALUE"},
        {0xFF028005, "ERROR_?:0xff028005"},
        {0x00020006, "QV_ERROR_DEVICE_MISMATCH"},
        {0x01020011, "ZO_ERROR_INVALID_PARTITION"},
        {0x0102DFFF, "ZO_ERROR_NO_HARDWARE_SUPPORT"},
        {0x0102E000, "ZO_ERROR_EMPTY_PARTITION"},
        {0xFF000001, "INFO_?:0xff000001"},
        {0x00010009, "QV_WARNING_?:0x10009"},
        {0x00040000, "QV_PANIC_NONE"},
        {0x01040002, "ZO_PANIC_?:0x1040002"},
        {0xFF040001, "PANIC_?:0xff040001"},
        {0x07000000, "Unrecognized:0x7000000"},
        {0x02020001, "Unrecognized:0x2020001"},
        {0x00050001, "_Unrecognized Class:0x50001"},
        {0xFFFF0000, "_Unrecognized Class:0xffff0000"},
    };
    for (const auto& [word, text] : cases) EXPECT_EQ(StatusWordToString(word), text) << Hex(word);
    // No file is loaded here, so the lookup finds nothing, although StatusWordToString has a
    // fallback text for the same word.
    EXPECT_EQ(LookupStatusName(0x01040002), "-1");
}

// Loads a file that mixes good and bad lines; a bad line is passed over and does not fail the
// load. Names from the file fill gaps and replace fallback texts, even for an unknown class or
// domain, but leave built-in names alone.
TEST_F(StatusWordTest, NamesFileNamesWhatTheTablesDoNot) {
    const std::string longName(100, 'n');
    // The word is hex with or without 0x or 0X and leading zeros, then blanks or a tab, then the
    // name. Trailing blanks and the carriage return are dropped, as "Class five" shows. Nine
    // digits are too many: the line is ignored, not cut to 0x12345678.
    const fs::path file = WriteFile("names.msg",
                                    "1040002 Fan failure\n"
                                    "0x00010009\tCustom warning\r\n"
                                    "1040002 Second line of a word\n"
                                    "00020006 Not used: built-in names stay\n"
                                    "50001   Class five  \n"
                                    "7000000 Foreign domain\n"
                                    "0XFF040001 " +
                                        longName +
                                        "\n"
                                        "ZZZ not hex\n"
                                        "123456789 nine digits\n"
                                        "ff000001\n"
                                        "ff000002   \n"
                                        "\n"
                                        "   \r\n");
    ASSERT_TRUE(LoadStatusNames(file));
    EXPECT_EQ(GetStatusNamesFile(), file);
    // A name is kept to at most 79 characters, so the line of 100 letters comes back shortened.
    const std::pair<StatusWord, std::string> cases[] = {
        {0x01040002, "Fan failure"},  // the first line of a word counts; no prefix
        {0x00010009, "Custom warning"},
        {0x00020006, "QV_ERROR_DEVICE_MISMATCH"},
        {0x00050001, "Class five"},
        {0x07000000, "Foreign domain"},
        {0xFF040001, std::string(79, 'n')},
        {0x01040003, "ZO_PANIC_?:0x1040003"},  // not listed: built-in text
        {0xFF000001, "INFO_?:0xff000001"},     // a line without name is passed over
        {0x12345678, "Unrecognized:0x12345678"},
    };
    for (const auto& [word, text] : cases) EXPECT_EQ(StatusWordToString(word), text) << Hex(word);
    EXPECT_EQ(LookupStatusName(0x01040002), "Fan failure");
    // A word followed by nothing but blanks leaves no entry, not an empty name.
    EXPECT_EQ(LookupStatusName(0xFF000002), "-1");
}

// A path that cannot be used makes the load answer false and the lookup return a message with the
// path. The failure must leave the current file and the empty table as they were.
TEST_F(StatusWordTest, UnreadableNamesFiles) {
    const fs::path missing = state_.Path() / "missing.msg";
    const fs::path folder = state_.Path() / "folder.msg";
    fs::create_directory(folder);
    const fs::path fifo = state_.Path() / "pipe.msg";
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // opening it must not block
    const fs::path huge = WriteFile("huge.msg", "1040002 Fan failure\n");
    // The file starts with a valid line and is then stretched to 5 MiB, so it is the size that
    // makes the load refuse it.
    fs::resize_file(huge, 5u << 20);
    for (const fs::path& path : {missing, folder, fifo, huge}) {
        EXPECT_FALSE(LoadStatusNames(path)) << path;
        EXPECT_EQ(LookupStatusName(0x01040002, path), "Unable to open file: " + path.string());
    }
    EXPECT_EQ(GetStatusNamesFile(), state_.Path() / "qvtessaly" / "qvnetpc.msg");  // unchanged
    EXPECT_EQ(StatusWordToString(0x01040002), "ZO_PANIC_?:0x1040002");

    // The length of 11 must be given, because the text starts with a zero byte and would otherwise
    // end up empty. Unusable content still counts as a file that was read: the load succeeds and
    // adds no name for the word.
    const fs::path garbage = WriteFile("garbage.msg", std::string("\0\xff\x01 \0name\n\xfe", 11));
    EXPECT_TRUE(LoadStatusNames(garbage));
    EXPECT_EQ(StatusWordToString(0x01040002), "ZO_PANIC_?:0x1040002");
}

// Follows the current file and the table through a series of calls whose order matters: the table
// must be empty when the lookup with a path comes, and filled when the second file is loaded.
TEST_F(StatusWordTest, DefaultAndCurrentNamesFile) {
    const fs::path defaultFile = state_.Path() / "qvtessaly" / "qvnetpc.msg";
    EXPECT_EQ(DefaultStatusNamesFile(), defaultFile);
    EXPECT_EQ(GetStatusNamesFile(), defaultFile);
    // A stream creates no folders, so the qvtessaly folder must exist by this point.
    std::ofstream(defaultFile) << "1040002 From the default file\n";
    EXPECT_EQ(StatusWordToString(0x01040002), "ZO_PANIC_?:0x1040002");  // never loaded by itself
    EXPECT_FALSE(LoadStatusNames(std::nullopt));  // names the default, loads nothing
    EXPECT_EQ(GetStatusNamesFile(), defaultFile);
    EXPECT_EQ(LookupStatusName(0x01040002), "-1");

    // A lookup with a path loads an empty table.
    EXPECT_EQ(LookupStatusName(0x01040002, defaultFile), "From the default file");
    // A later file becomes current but does not reload a filled table.
    const fs::path other = WriteFile("other.msg", "1040002 Other\n1040003 Third\n");
    // True says that the file could be read and is now current, not that its names are in use: the
    // table still holds those of the default file, and 0x01040003 stays unknown.
    EXPECT_TRUE(LoadStatusNames(other));
    EXPECT_EQ(GetStatusNamesFile(), other);
    EXPECT_EQ(LookupStatusName(0x01040002), "From the default file");
    EXPECT_EQ(LookupStatusName(0x01040003), "-1");
}

// Splits 0x0102DFFF into domain 1, class 2 and number 0xDFFF and joins it again. The checks run at
// compile time, so these functions must stay constexpr, and a wrong shift breaks the build instead
// of a test run.
TEST(StatusWordParts, SplitAndJoin) {
    constexpr StatusWord word = 0x0102DFFF;
    static_assert(StatusDomainOf(word) == 1 && StatusClassOf(word) == 2);
    static_assert(StatusNumberOf(word) == 0xDFFF);
    static_assert(MakeStatusWord(1, 2, 0xDFFF) == word);
    static_assert(kStatusSuccess == MakeStatusWord(StatusDomain_Generic, StatusClass_Info, 0));
}

}  // namespace
}  // namespace qv
