#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace qv {

// The 32-bit status of a device reply or a session: domain in bits 31-24,
// class in bits 23-16, number in bits 15-0.
using StatusWord = std::uint32_t;

enum StatusDomain : std::uint8_t {
    StatusDomain_Core = 0,           // core device-network protocol, prefix "QV"
    StatusDomain_ProductFamily = 1,  // product-family protocol, prefix "ZO"
    StatusDomain_Generic = 255,      // the program's own session statuses, no prefix
};

enum StatusClass : std::uint8_t {
    StatusClass_Info = 0,
    StatusClass_Warning = 1,
    StatusClass_Error = 2,
    StatusClass_Alarm = 3,
    StatusClass_Panic = 4,
};

inline constexpr StatusWord kStatusSuccess = 0xFF000000u;

constexpr std::uint8_t StatusDomainOf(StatusWord word) {
    return static_cast<std::uint8_t>(word >> 24);
}
constexpr std::uint8_t StatusClassOf(StatusWord word) {
    return static_cast<std::uint8_t>(word >> 16);
}
constexpr std::uint16_t StatusNumberOf(StatusWord word) { return static_cast<std::uint16_t>(word); }
constexpr StatusWord MakeStatusWord(std::uint8_t domain, std::uint8_t statusClass,
                                    std::uint16_t number) {
    return (StatusWord{domain} << 24) | (StatusWord{statusClass} << 16) | number;
}

// The symbolic text of a status word ("SUCCESS", "QV_ERROR_DEVICE_MISMATCH",
// "ZO_PANIC_?:0x1040002" ...). Never fails.
std::string StatusWordToString(StatusWord word);

// The name that the status-names table gives the word, or "-1". With a path,
// an empty table is first loaded from that file; when the file cannot be read
// the answer is "Unable to open file: " followed by the path.
std::string LookupStatusName(StatusWord word);
std::string LookupStatusName(StatusWord word, const std::filesystem::path& path);

// Without a path: makes the default file the current names file and answers
// false. A file that cannot be read (missing, not a regular file, too large)
// answers false and changes nothing. Otherwise the file becomes the current
// names file, an empty table is loaded from it, and the answer is true.
// Each line of the file holds a status word in hexadecimal ("0x" optional),
// white space and the name (up to 79 characters) to the end of the line; the
// first line of a word counts, and lines of any other form are passed over.
// Nothing loads the file unless asked to.
bool LoadStatusNames(const std::optional<std::filesystem::path>& path);

// The current names file, or the default one when none was set.
std::filesystem::path GetStatusNamesFile();

// The default names file: "qvnetpc.msg" in the state folder (empty when there
// is no state folder).
std::filesystem::path DefaultStatusNamesFile();

// Empties the table and forgets the current names file. For tests only.
void ResetStatusNamesForTests();

}  // namespace qv
