/*
 * Turns status words into readable text. A word is split into domain, class and number; for
 * classes 0 to 3 the domain picks a column and the class a row of the built-in tables, where the
 * number is searched. Words without a built-in name are looked up in a table filled from a names
 * file, and failing that are shown in hex behind a marker text. That table is one shared state
 * behind a reader-writer lock and, once it holds names, keeps them until a reset.
 */
#include "foundation/StatusWord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <string_view>

#include "foundation/StateFiles.h"

namespace qv {
namespace {

struct StatusName {
    std::uint16_t number;
    const char* name;
};

// One cell of kTables: a list of names and the marker used when the list lacks a number. The span
// does not own the list, which must therefore live as long as the cell.
struct NameTable {
    std::span<const StatusName> names;
    const char* fallback;
};

// Information (class 0).
constexpr StatusName kInfoCore[] = {
    {0, "_INFO_NONE"},
    {1, "_INFO_DEVICE_INFO"},
    {2, "_INFO_TIME"},
    {3, "_INFO_ANNOUNCE_BOOT"},
    {4, "_INFO_BINDING_STATUS"},
    {5, "_INFO_PROTOCOL_SUPPORT"},
    {6, "_INFO_SELF_TEST_COMPLETE"},
    {7, "_INFO_PUBLISH"},
    {8, "_INFO_PUBLISH_COMPLETE"},
    {9, "_INFO_PUBLISH"},
    {10, "_INFO_RESOURCE_ID_GRANTED"},
    {11, "_INFO_PUBLISH_DIAGNOSTIC"},
    {12, "_INFO_POWER_STATUS"},
};
// The names open with an underscore because the domain prefix goes in front: number 2 becomes ZO +
// _INFO_VM_HEARTBEAT = ZO_INFO_VM_HEARTBEAT.
constexpr StatusName kInfoFamily[] = {
    {0, "_INFO_NONE"},
    {1, "_INFO_BDATA"},
    {2, "_INFO_VM_HEARTBEAT"},
    {3, "_INFO_PUBLISH"},
    {4, "_INFO_MASTER_STATUS"},
    {5, "_INFO_SLAVE_STATUS"},
    {6, "_INFO_MATRIX_INFO"},
    {7, "_INFO_NAME_RESOLUTION"},
    {8, "_INFO_MASTER_INPUT_STATUS"},
    {9, "_INFO_SLAVE_INPUT_STATUS"},
    {10, "_INFO_IO_SLOTS"},
    {11, "_INFO_CPU_SLOTS"},
    {12, "_INFO_CENTER_SLOTS"},
    {13, "_INFO_KEY_MAPPING"},
    {14, "_INFO_LINK_TABLE"},
    {15, "_INFO_BRAIDWAY_NODE_STATE"},
    {16, "_INFO_BRAIDWAY_METRICS"},
    {17, "_INFO_NAMESPACE_ELEMENT"},
    {18, "_INFO_GAIN_STATUS"},
    {19, "_INFO_VM_INPUT"},
    {20, "_INFO_VM_OUTPUT"},
    {21, "_INFO_SP_SETTINGS"},
    {22, "_INFO_AVAILABLE_PRESETS"},
    {23, "_INFO_LOCAL_PRESET"},
    {24, "_INFO_REPLICATION"},
    {25, "_INFO_PARTITION_SEGMENT"},
    {26, "_INFO_ELEMENT_BINDING"},
    {27, "_INFO_DISCONNECT_ALL"},
    {28, "_INFO_CHANGE_TO_ALL"},
    {29, "_INFO_GAIN_STATUS_X"},
    {30, "_INFO_MATRIX_FLAGS"},
    {31, "_INFO_SLOT_EEPROM"},
    {32, "_INFO_SYSTEM_ATTRIBUTE"},
    {33, "_INFO_ASPI_CONVERSION_FACTOR"},
    {34, "_INFO_NAMESPACE_DUMP_COMPLETE"},
    {35, "_INFO_PARTITION_LIST"},
    {36, "_INFO_SIGNAL_PROC"},
    {37, "_INFO_EQ_STATUS"},
    {38, "_INFO_BALANCE_STATUS"},
    {39, "_INFO_STRING_DATA"},
    {40, "_INFO_OVERRIDE_VM_FLAGS"},
};
constexpr StatusName kInfoGeneric[] = {{0, "SUCCESS"}};

// Warning (class 1).
constexpr StatusName kWarningCore[] = {
    {0, "_WARNING_NONE"},
    {1, "_WARNING_BUFFER_OVERFLOW"},
    {2, "_WARNING_RPS_FAILURE"},
    {3, "_WARNING_RESOURCE_ID_EXPIRED"},
    {4, "_WARNING_RESOURCE_ID_MIN_INTERVAL"},
    {5, "_WARNING_POWER_STATUS"},
};
constexpr StatusName kWarningFamily[] = {
    {0, "_WARNING_NONE"},
    {1, "_WARNING_NO_SOCKET"},
    {2, "_WARNING_BAD_CABLE"},
    {3, "_WARNING_BAD_CABLE_COUNT"},
    {4, "_WARNING_OBSOLETE"},
    {5, "_WARNING_SYNC_TIMEOUT"},
    {6, "_WARNING_RESOURCE_SHORTAGE"},
    {7, "_WARNING_CTSIG_FAILURE"},
    {8, "_WARNING_CTSIG_FAILURE_COUNT"},
    {9, "_WARNING_OTSIG_FAILURE"},
    {10, "_WARNING_OTSIG_FAILURE_COUNT"},
    {11, "_WARNING_BAUDRATE_FIXED"},
};
constexpr StatusName kWarningGeneric[] = {{0, "WARNING_NONE"}};

// Error (class 2).
constexpr StatusName kErrorCore[] = {
    {0, "_ERROR_NONE"},
    {1, "_ERROR_BAD_PACKET"},
    {2, "_ERROR_REQUEST_FAILED"},
    {3, "_ERROR_HOST_UNAVAILABLE"},
    {4, "_ERROR_UNKNOWN_REQUEST"},
    {5, "_ERROR_UNSUPPORTED_REQUEST"},
    {6, "_ERROR_DEVICE_MISMATCH"},
    {7, "_ERROR_OBSOLETE_REQUEST"},
    {8, "_ERROR_MISSING_HW_SUPPORT"},
    {9, "_ERROR_MISMATCH_TID"},
    {10, "_ERROR_ABORT_FAILURE"},
    {11, "_ERROR_MIN_LEASE_INTERVAL"},
    {12, "_ERROR_NO_AVAILABLE_RESOURCE_ID"},
    {13, "_ERROR_NO_ALLOCATED_RESOURCE_ID"},
    {14, "_ERROR_CONFLICTING_VERBOSITY"},
    {15, "_ERROR_MIN_TIME_INTERVAL"},
    {16, "_ERROR_RID_TASK_OVERFLOW"},
    {17, "_ERROR_SYSTEM_TASK_OVERFLOW"},
    {18, "_ERROR_RID_TASK_REGISTERED"},
    {19, "_ERROR_NO_TASK_REGISTERED"},
};
// The numbers jump from 23 to 0xDFFF, so an entry is found by comparing numbers, not by index.
constexpr StatusName kErrorFamily[] = {
    {0, "_ERROR_NONE"},
    {1, "_ERROR_TIMEOUT"},
    {2, "_ERROR_REQUEST_FAILED"},
    {3, "_ERROR_DEVICE_MISMATCH"},
    {4, "_ERROR_UNKNOWN_REQUEST"},
    {5, "_ERROR_BAD_PACKET"},
    {6, "_ERROR_INVALID_NAMESPACE"},
    {7, "_ERROR_UNSUPPORTED_REQUEST"},
    {8, "_ERROR_RESOURCE_ALLOCATED"},
    {9, "_ERROR_SYNC_TIMEOUT"},
    {10, "_ERROR_SLAVE_TIMEOUT"},
    {11, "_ERROR_BUFFER_OVERFLOW"},
    {12, "_ERROR_CONFIGURATION_ERROR"},
    {13, "_ERROR_UNNAMED_ELEMENT"},
    {14, "_ERROR_NETWORK_TIMEOUT"},
    {15, "_ERROR_SEQUENCE_MISMATCH"},
    {16, "_ERROR_ATTRIBUTE_LOCKED"},
    {17, "_ERROR_INVALID_PARTITION"},
    {18, "_ERROR_HARDWARE_CONFIGURATION"},
    {19, "_ERROR_MISSING_POWER_SUPPORT"},
    {20, "_ERROR_DEVICE_BUSY"},
    {21, "_ERROR_PARTICIPANT_NOT_RESPONDING"},
    {22, "_ERROR_OBSOLETE_REQUEST"},
    {23, "_ERROR_LIMIT_REACHED"},
    {0xDFFF, "_ERROR_NO_HARDWARE_SUPPORT"},
    {0xE000, "_ERROR_EMPTY_PARTITION"},
};
// Two runs of numbers, 0-7 and 0x8000-0x8004. A number between them, such as 8, ends as ERROR_?:
// and the hex word unless the names file knows it.
constexpr StatusName kErrorGeneric[] = {
    {0, "ERROR_NONE"},
    {1, "ERROR_SOCKET_MISMATCH"},
    {2, "ERROR_BAD_VALUE"},
    {3, "ERROR_OS_ERROR"},
    {4, "ERROR_UNSUPPORTED_OPERATION"},
    {5, "ERROR_TRANSACTION_ALLOCATED"},
    {6, "ERROR_BUFFER_OVERFLOW"},
    {7, "ERROR_BUFFER_UNDERFLOW"},
    {0x8000, "ERROR_UNEXPECTED_EVENT"},
    {0x8001, "ERROR_UNEXPECTED_TID_MATCH"},
    {0x8002, "ERROR_TID_TIMEOUT"},
    {0x8003, "ERROR_PACKET_OVERFLOW"},
    {0x8004, "ERROR_UNEXPECTED_VALUE"},
};

// Alarm (class 3).
constexpr StatusName kAlarmCore[] = {
    {0, "_ALARM_NONE"},     {1, "_ALARM_POWER_LOST"},   {2, "_ALARM_POWER_OVER_LOAD"},
    {3, "_ALARM_NO_POWER"}, {4, "_ALARM_POWER_STATUS"},
};
constexpr StatusName kAlarmFamily[] = {{0, "_ALARM_NONE"}};
constexpr StatusName kAlarmGeneric[] = {{0, "_ALARM_NONE"}};

// Rows: class 0-3; columns: domain core, product family, generic.
const NameTable kTables[4][3] = {
    {{kInfoCore, "QV_INFO_?:"}, {kInfoFamily, "ZO_INFO_?:"}, {kInfoGeneric, "INFO_?:"}},
    {{kWarningCore, "QV_WARNING_?:"},
     {kWarningFamily, "ZO_WARNING_?:"},
     {kWarningGeneric, "WARNING_?:"}},
    {{kErrorCore, "QV_ERROR_?:"}, {kErrorFamily, "ZO_ERROR_?:"}, {kErrorGeneric, "ERROR_?:"}},
    {{kAlarmCore, "QV_ALARM_?:"}, {kAlarmFamily, "ZO_ALARM_?:"}, {kAlarmGeneric, "ALARM_?:"}},
};
constexpr const char* kPanicFallbacks[3] = {"QV_PANIC_?:", "ZO_PANIC_?:", "PANIC_?:"};
// Indexed by the same column as kTables; a new domain needs an entry here, in kPanicFallbacks and
// in each row of kTables.
constexpr const char* kPrefixes[3] = {"QV", "ZO", ""};

constexpr std::size_t kMaxNameLength = 79;
constexpr std::uintmax_t kMaxFileSize = 4u << 20;  // a names file is a few kilobytes
constexpr const char* kDefaultFileName = "qvnetpc.msg";

// ---------------------------------------------------------------------------
// The status-names table.

struct NamesState {
    // Guards both fields below: lookups share it, loading and resetting hold it alone.
    std::shared_mutex mutex;
    // Empty doubles as not loaded yet: a file's names go in only while the table holds nothing.
    std::map<StatusWord, std::string> names;
    std::optional<std::filesystem::path> currentFile;
};

NamesState& Names() {
    static NamesState state;
    return state;
}

// Reads a whole regular file of modest size; nothing for anything else (a
// missing file, a folder, a pipe that would block, an oversized file).
std::optional<std::string> ReadNamesFile(const std::filesystem::path& path) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a pipe; fstat on the
    // descriptor then examines the very file that was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uintmax_t>(info.st_size) > kMaxFileSize) {
        ::close(fd);
        return std::nullopt;
    }
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
        // The file may grow after the size check, so the limit is applied again to the bytes
        // received. Exactly 4 x 1,048,576 = 4,194,304 bytes still pass.
        if (content.size() > kMaxFileSize) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return content;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One line "word name"; false for a line of any other form.
bool ParseNamesLine(std::string_view line, StatusWord& word, std::string& name) {
    // Lines are split at LF alone, so a file with CR LF line ends leaves the CR here.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t pos = 0;
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (line.substr(pos, 2) == "0x" || line.substr(pos, 2) == "0X") pos += 2;
    StatusWord value = 0;
    std::size_t digits = 0;
    // Each digit shifts the value by four bits. For "0x1A Some name" the value is 1, then 1 x 16 +
    // 10 = 26, and the blank ends the loop. A ninth digit refuses the line instead of pushing the
    // first one out; leading zeros count as digits.
    for (; pos < line.size() && !IsBlank(line[pos]); ++pos, ++digits) {
        const int d = HexDigitValue(line[pos]);
        if (d < 0 || digits == 8) return false;
        value = (value << 4) | static_cast<StatusWord>(d);
    }
    // Refuses a blank line, a bare 0x and a word with nothing behind it.
    if (digits == 0 || pos == line.size()) return false;
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    std::string_view rest = line.substr(pos);
    while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
    if (rest.empty()) return false;
    word = value;
    name.assign(rest.substr(0, kMaxNameLength));
    return true;
}

void FillTable(std::map<StatusWord, std::string>& table, std::string_view content) {
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        const std::string_view line = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        StatusWord word = 0;
        std::string name;
        if (ParseNamesLine(line, word, name)) table.emplace(word, std::move(name));  // first wins
    }
}

// Returns a copy, because a reference into the map could dangle once the lock is released and a
// reset clears the table. The caller must not hold the lock: one thread may not lock a
// std::shared_mutex twice.
std::optional<std::string> FindName(StatusWord word) {
    NamesState& state = Names();
    std::shared_lock lock(state.mutex);
    const auto it = state.names.find(word);
    if (it == state.names.end()) return std::nullopt;
    return it->second;
}

// The table's name for the word replaces the text; otherwise the word in hex
// is appended.
void AppendUnknown(std::string& text, StatusWord word) {
    // A loaded name is a complete text, so the marker already in text is dropped.
    if (auto name = FindName(word)) {
        text = std::move(*name);
    } else {
        text += fmt::format("0x{:x}", word);
    }
}

const char* BuiltInName(const NameTable& table, std::uint16_t number) {
    for (const StatusName& entry : table.names) {
        if (entry.number == number) return entry.name;
    }
    return nullptr;
}

}  // namespace

// In classes 0 to 3 a built-in name wins over the names file, which can add texts there but not
// change one. Core error 9 gives QV + _ERROR_MISMATCH_TID = QV_ERROR_MISMATCH_TID; core error 20
// is past the list, so its loaded name is returned, or else QV_ERROR_?: and the hex word.
std::string StatusWordToString(StatusWord word) {
    const std::uint8_t domain = StatusDomainOf(word);
    const std::uint8_t statusClass = StatusClassOf(word);
    const std::uint16_t number = StatusNumberOf(word);
    std::string text;
    int column;
    switch (domain) {
        case StatusDomain_Core:
            column = 0;
            break;
        case StatusDomain_ProductFamily:
            column = 1;
            break;
        case StatusDomain_Generic:
            column = 2;
            break;
        default:
            // Without a known domain there is no column to index with, so the word goes straight
            // to the loaded names.
            text = "Unrecognized:";
            AppendUnknown(text, word);
            return text;
    }
    text = kPrefixes[column];
    if (statusClass <= StatusClass_Alarm) {
        const NameTable& table = kTables[statusClass][column];
        if (const char* name = BuiltInName(table, number)) {
            text += name;
        } else {
            text = table.fallback;
            AppendUnknown(text, word);
        }
    } else if (statusClass == StatusClass_Panic) {
        // Number 0 is the one panic text built in; the generic form has no underscore because its
        // prefix is empty.
        if (number == 0) {
            text += domain == StatusDomain_Generic ? "PANIC_NONE" : "_PANIC_NONE";
        } else if (auto name = FindName(word)) {
            text = std::move(*name);
        } else {
            text = kPanicFallbacks[column];
            AppendUnknown(text, word);
        }
    } else if (auto name = FindName(word)) {
        text = std::move(*name);
    } else {
        text = "_Unrecognized Class:";
        AppendUnknown(text, word);
    }
    return text;
}

// The text -1 means that the loaded table lacks the word; the built-in names are not consulted.
std::string LookupStatusName(StatusWord word) { return FindName(word).value_or("-1"); }

std::string LookupStatusName(StatusWord word, const std::filesystem::path& path) {
    NamesState& state = Names();
    {
        // The exclusive lock covers both the emptiness test and the reading, so threads arriving
        // together do not fill the table twice. The block must end before the lookup below, which
        // takes the same lock in shared mode.
        std::unique_lock lock(state.mutex);
        // Once the table holds names, path is no longer looked at.
        if (state.names.empty()) {
            const auto content = ReadNamesFile(path);
            if (!content) return "Unable to open file: " + path.string();
            FillTable(state.names, *content);
        }
    }
    return LookupStatusName(word);
}

bool LoadStatusNames(const std::optional<std::filesystem::path>& path) {
    NamesState& state = Names();
    // No path selects the default file by name alone: nothing is read, hence the answer false.
    if (!path) {
        std::unique_lock lock(state.mutex);
        state.currentFile = DefaultStatusNamesFile();
        return false;
    }
    // Read before the lock is taken, so lookups go on during the disk access; a failed read leaves
    // the state as it was.
    const auto content = ReadNamesFile(*path);
    if (!content) return false;
    std::unique_lock lock(state.mutex);
    state.currentFile = *path;
    // Names already present stay, even when they came from another file; currentFile moves to the
    // new path and the answer is true either way.
    if (state.names.empty()) FillTable(state.names, *content);
    return true;
}

std::filesystem::path GetStatusNamesFile() {
    {
        NamesState& state = Names();
        std::shared_lock lock(state.mutex);
        if (state.currentFile) return *state.currentFile;
    }
    return DefaultStatusNamesFile();
}

// StateDirectory creates a missing folder, so merely asking for this path can touch the disk. The
// path is empty when there is no folder.
std::filesystem::path DefaultStatusNamesFile() {
    const std::filesystem::path dir = StateDirectory();
    return dir.empty() ? std::filesystem::path() : dir / kDefaultFileName;
}

void ResetStatusNamesForTests() {
    NamesState& state = Names();
    std::unique_lock lock(state.mutex);
    // Emptying the table lets the next load fill it again; the path goes under the same lock, so
    // no reader sees one reset without the other.
    state.names.clear();
    state.currentFile.reset();
}

}  // namespace qv
