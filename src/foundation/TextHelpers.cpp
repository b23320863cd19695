/*
 * Turns short texts into numbers and back, checks and cuts names, compares texts without regard to
 * ASCII case, and finds files on disk. The text functions keep no state; most work in one pass
 * over the bytes and answer bad input with a fixed result, while a few raise an error. For a
 * hexadecimal ID, IsHexString comes first, since it strips the prefix that ParseHexId does not
 * expect. The only shared state is the list of search folders, which SetFileSearchFolders replaces
 * and FileSearchFolders copies under one mutex. LocateFile tries the name itself and leaves the
 * rest of the search to FindFileDirectory.
 */
#include "foundation/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TypedErrors.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kForbiddenNameChars = "='\\?<>\"";
// Six digits are 24 bits, so the sum in ParseHexId cannot overflow its 32-bit value.
constexpr std::size_t kHexIdDigits = 6;
constexpr std::size_t kLabelNumberDigits = 3;
constexpr int kChannelDirectionOutput = 1;
constexpr int kChannelDirectionBoth = 2;

// The value of a hexadecimal digit; 0 for any other character.
std::uint32_t HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    return 0;
}

bool IsHexDigit(char c) {
    const char lower = AsciiLower(c);
    return (c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'f');
}

bool IsReadableFile(const fs::path& path) {
    std::error_code ec;
    // The regular-file test is needed because opening a directory as a stream can succeed on
    // Linux. With the error code, a path that cannot be examined answers false instead of
    // throwing.
    if (!fs::is_regular_file(path, ec)) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

// A failure of the host computer, error type 0 ("Unknown system error "),
// carrying the system's error number.
[[noreturn]] void RaiseHostSystemError(std::int32_t locationCode, int systemError) {
    throw HostSystemError(HostSystemError::ErrorType_Unknown, locationCode, systemError);
}

// True for a relative name that stays inside the folder it is joined to.
bool StaysInside(const fs::path& name) {
    // One ".." part is enough to refuse the name, wherever it stands: "a/../b" is refused although
    // it would end inside the folder.
    return name.is_relative() && std::none_of(name.begin(), name.end(),
                                              [](const fs::path& part) { return part == ".."; });
}

std::mutex& SearchFoldersMutex() {
    static std::mutex mutex;
    return mutex;
}

// Touch the list only while holding SearchFoldersMutex.
std::vector<fs::path>& SearchFolders() {
    static std::vector<fs::path> folders;
    return folders;
}

}  // namespace

bool IsHexString(std::string& text, int maxDigits) {
    // A negative limit counts as 0, which also keeps the cast to an unsigned type from producing a
    // huge limit.
    const std::size_t max = static_cast<std::size_t>(std::max(maxDigits, 0));
    const bool prefixed = text.starts_with("0x") || text.starts_with("0X");
    // With maxDigits 6, "0x0012ab" passes with its 8 characters, while "0012abc" fails with 7.
    if (text.size() > max + (prefixed ? 2 : 0)) {
        return false;
    }
    const std::string_view digits = std::string_view(text).substr(prefixed ? 2 : 0);
    if (!std::all_of(digits.begin(), digits.end(), IsHexDigit)) {
        return false;
    }
    if (prefixed) {
        text.erase(0, 2);
    }
    return true;
}

std::string DecimalString(std::int32_t number) { return fmt::format("{}", number); }

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Through unsigned char, the bytes of UTF-8 characters are 0x80 and above and are copied
        // as they are; as a signed char they would be negative and be taken for control bytes. A
        // tab becomes \x09. A backslash is not escaped, so the result cannot be turned back
        // reliably.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::uint32_t ParseDecimal(std::string_view text) {
    constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t value = 0;
    bool saturated = false;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return 0;
        }
        const auto digit = static_cast<std::uint32_t>(c - '0');
        // Tests before multiplying whether value * 10 + digit would pass the limit. With value
        // 429496729, digit 5 gives exactly 4294967295, but for digit 6 the bound drops to
        // 429496728 and the result saturates. The loop still runs on, so that a later character
        // that is no digit makes the answer 0.
        if (value > (kMax - digit) / 10) {
            saturated = true;
        } else {
            value = value * 10 + digit;
        }
    }
    return saturated ? kMax : value;
}

// Six is a minimum: 0x1000000 comes out with seven digits, which ParseHexId refuses even without
// the prefix.
std::string HexIdString(std::uint32_t number) { return fmt::format("0x{:06x}", number); }

std::uint32_t ParseHexId(std::string_view text) {
    if (text.size() > kHexIdDigits) {
        throw QvCodingError(QV_LOC(SourceFile::TextHelpers));
    }
    std::uint32_t value = 0;
    for (char c : text) {
        value = value * 16 + HexDigitValue(c);
    }
    return value;
}

namespace {

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

// The byte count of the UTF-8 character that the lead byte starts; 0 for a
// byte that starts none.
std::size_t Utf8SequenceLength(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xC2 && byte <= 0xDF) return 2;
    if (byte >= 0xE0 && byte <= 0xEF) return 3;
    if (byte >= 0xF0 && byte <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::string_view CutToBytes(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // The index is valid because the text is longer than maxBytes here. If the first byte left out
    // is no continuation byte, the cut splits no character.
    if (!IsUtf8Continuation(text[maxBytes])) return text.substr(0, maxBytes);
    // The cut falls after the lead byte of a character of up to four bytes:
    // find that lead byte and cut before it.
    std::size_t lead = maxBytes;
    while (lead > 0 && maxBytes - lead < 3 && IsUtf8Continuation(text[lead])) --lead;
    const std::size_t length = Utf8SequenceLength(text[lead]);
    // Either no lead byte was found, or its character is already complete before the cut and the
    // byte at the cut is a stray one. Nothing would be split, so all maxBytes bytes stay.
    if (length == 0 || lead + length <= maxBytes) return text.substr(0, maxBytes);
    // Only a whole character goes: bytes that merely look like its start (a
    // text in a single-byte code page) are kept up to maxBytes.
    const std::size_t end = lead + length;
    if (end > text.size()) return text.substr(0, maxBytes);
    // The walk back has already seen continuation bytes from behind the lead byte up to maxBytes,
    // so only the later ones are left to test.
    for (std::size_t i = maxBytes + 1; i < end; ++i) {
        if (!IsUtf8Continuation(text[i])) return text.substr(0, maxBytes);
    }
    // Example: "a" followed by C3 A9, cut to 2 bytes. The byte at index 2 is a continuation, the
    // lead is at 1 with length 2 and would end at 3, so only "a" remains.
    return text.substr(0, lead);
}

std::string LeftString(std::string_view text, std::size_t n) {
    return std::string(CutToBytes(text, n));
}

std::string AfterFirstUnderscore(std::string_view text) {
    const auto pos = text.find('_');
    return std::string(pos == std::string_view::npos ? text : text.substr(pos + 1));
}

// Appends to the list; what the caller already holds in it stays.
void ForbiddenNameChars(std::vector<char>& list) {
    list.insert(list.end(), kForbiddenNameChars.begin(), kForbiddenNameChars.end());
}

std::string ForbiddenNameCharsText() {
    std::string text;
    for (char c : kForbiddenNameChars) {
        text += c;
        text += ' ';
    }
    return text;
}

bool HasForbiddenNameChar(std::string_view text) {
    return text.find_first_of(kForbiddenNameChars) != std::string_view::npos;
}

std::int32_t LeadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsAsciiSpace(text[i])) ++i;
    bool negative = false;
    // Takes one sign at most: in "+-5" the second sign ends the number before it starts, and the
    // result is 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Held at 2147483648 after each digit, so a text of any length cannot overflow the 64-bit
        // value. That limit is one above the largest positive result because -2147483648 must stay
        // reachable; the return statement lowers the positive case to 2147483647.
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), kLimit);
    }
    if (negative) value = -value;
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

int LabelNumber(std::string_view label) {
    std::string_view rest = label;
    // Drops the word before the first blank; a label without a blank is used from its start.
    // "Input 012 (Left)" becomes "012 (Left)", then "012 " at the bracket, and "012" once the
    // blanks are gone.
    if (const auto blank = rest.find(' '); blank != std::string_view::npos) {
        rest = rest.substr(blank + 1);
    }
    rest = rest.substr(0, rest.find('('));
    rest = rest.substr(0, rest.find('.'));
    std::string number(rest);
    std::erase(number, ' ');
    if (number.size() < kLabelNumberDigits) {
        throw std::out_of_range("LabelNumber: label \"" + std::string(label) +
                                "\" holds fewer than three digits");
    }
    // Only the last three characters count, so "1234" gives 234. They need not be digits:
    // LeadingInteger reads as far as it can and gives 0 when the first one is a letter.
    return LeadingInteger(std::string_view(number).substr(number.size() - kLabelNumberDigits));
}

std::size_t PutChannelLabel(char* out, int direction, int number) {
    if (direction == kChannelDirectionBoth || number < 0) {
        throw QvCodingError(QV_LOC(SourceFile::TextHelpers));
    }
    // Composed by hand in place: a channel is labelled each time one is made.
    // The digits fill at least four places, zeros in front.
    std::memcpy(out, direction == kChannelDirectionOutput ? "O_Ch:" : "I_Ch:", 5);
    // Number 42 gives the digits 0, 0, 4, 2 and the length 9. No terminating zero is written, so
    // callers must use the returned length.
    if (number < 10000) {
        out[5] = static_cast<char>('0' + number / 1000);
        out[6] = static_cast<char>('0' + number / 100 % 10);
        out[7] = static_cast<char>('0' + number / 10 % 10);
        out[8] = static_cast<char>('0' + number % 10);
        return 9;
    }
    // The largest int has 10 digits, which with the 5 prefix bytes fills kChannelLabelRoom
    // exactly; to_chars therefore has room for every number that gets here.
    return static_cast<std::size_t>(std::to_chars(out + 5, out + kChannelLabelRoom, number).ptr -
                                    out);
}

std::string ChannelLabel(int direction, int number) {
    char label[kChannelLabelRoom];
    const std::size_t length = PutChannelLabel(label, direction, number);
    return std::string(label, length);
}

std::string LocateFile(std::string_view name) {
    if (name.empty()) {
        return {};
    }
    const fs::path path(name);
    if (IsReadableFile(path)) {
        if (path.is_absolute()) {
            return path.string();
        }
        // The relative name was found against the current directory, so that directory is put in
        // front. If it cannot be read, the answer is empty, whereas FindFileDirectory throws in
        // that case.
        std::error_code ec;
        const fs::path current = fs::current_path(ec);
        return ec ? std::string() : (current / path).string();
    }
    const std::string folder = FindFileDirectory(name);
    return folder.empty() ? std::string() : (fs::path(folder) / path).string();
}

std::string FindFileDirectory(std::string_view name) {
    if (name.empty()) {
        return {};
    }
    const fs::path path(name);
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    if (ec) {
        RaiseHostSystemError(QV_LOC(SourceFile::TextHelpers), ec.value());
    }
    // An absolute name is tested only where it points; the search folders play no part.
    if (path.is_absolute()) {
        return IsReadableFile(path) ? path.parent_path().string() : std::string();
    }
    if (IsReadableFile(current / path)) {
        return current.string();
    }
    // Loops over a copy, so the mutex is not held during the file tests and another thread may
    // replace the list meanwhile.
    for (const fs::path& folder : FileSearchFolders()) {
        if (StaysInside(path) && IsReadableFile(folder / path)) {
            return folder.string();
        }
    }
    return {};
}

void SetFileSearchFolders(std::vector<fs::path> folders) {
    std::lock_guard lock(SearchFoldersMutex());
    SearchFolders() = std::move(folders);
}

std::vector<fs::path> FileSearchFolders() {
    std::lock_guard lock(SearchFoldersMutex());
    return SearchFolders();
}

}  // namespace qv

namespace qv {

std::string AsciiLowerText(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = AsciiLower(c);
    return lower;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The sizes must be compared first: std::equal reads as many bytes from b as a holds.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

int CompareNoCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Lower case decides the order of the characters between "Z" and "a": "Z" sorts after "_",
        // since it is compared as "z".
        const auto x = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto y = static_cast<unsigned char>(AsciiLower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // All common bytes tie here, so the shorter text, a prefix of the other, comes first.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace qv
