#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Text and number helpers shared by the whole program: hexadecimal and decimal
// texts, QvNet IDs, forbidden name characters, list-label numbers, channel
// labels and file location.

namespace qv {

// True when the text is hexadecimal with at most maxDigits digits. A leading
// "0x" or "0X" is allowed (then the text may be two characters longer) and is
// removed from the caller's text when the answer is true, ready for
// ParseHexId. The empty text (or a lone prefix) is hexadecimal. A false answer
// leaves the text as it was.
bool IsHexString(std::string& text, int maxDigits);

// The number in decimal ("%d").
std::string DecimalString(std::int32_t number);

// The unsigned decimal value of a text of digits only; 0 when the text is
// empty or holds any other character (also a sign or a blank). A value beyond
// 32 bits reads as 4294967295.
std::uint32_t ParseDecimal(std::string_view text);

// A text as it can be shown in a message: control bytes as \xNN.
std::string Printable(std::string_view text);

// "0x" and the number in lower-case hexadecimal with at least six digits.
std::string HexIdString(std::uint32_t number);

// The value of a hexadecimal text of at most six characters (no prefix); a
// character that is no hexadecimal digit counts as 0. A longer text raises
// QvCodingError.
std::uint32_t ParseHexId(std::string_view text);

// The start of the text that fits into maxBytes bytes without ending inside
// a UTF-8 character: a character that would be split goes whole. Bytes that
// are not UTF-8 at the cut (a text in a single-byte code page, whose lead
// byte is not followed by the continuation bytes it asks for) are cut at
// maxBytes, losing no byte that fits. Every cut of a text to a byte count
// goes through here.
std::string_view CutToBytes(std::string_view text, std::size_t maxBytes);

// The text cut to at most n bytes, at a character boundary (CutToBytes).
std::string LeftString(std::string_view text, std::size_t n);

// The text with everything up to and including its first "_" removed
// ("ConfigNodeType_IOBoard" gives "IOBoard"); a text without "_" stays as it
// is.
std::string AfterFirstUnderscore(std::string_view text);

// Characters that names may not hold: = ' \ ? < > " (in this order).
void ForbiddenNameChars(std::vector<char>& list);
// The forbidden characters, each followed by one blank (for messages).
std::string ForbiddenNameCharsText();
bool HasForbiddenNameChar(std::string_view text);

// The number at the start of a text as the C library's atoi reads it (leading
// blanks, an optional sign, digits up to the first other character; 0 without
// digits), with values beyond 32 bits held at the nearest limit.
std::int32_t LeadingInteger(std::string_view text);

// The number of a list label such as "Input 012 (Left)" (12) or "Out 1234.5"
// (234): the last three characters of the number part, read as by atoi. A
// label whose number part keeps fewer than three characters raises
// std::out_of_range.
int LabelNumber(std::string_view label);

// The default name of a channel: "I_Ch:" (direction 0) or "O_Ch:" (1) and the
// number with at least four digits. Direction 2 (both) or a negative number
// raise QvCodingError.
std::string ChannelLabel(int direction, int number);
// The same label written into `out`, which holds kChannelLabelRoom bytes;
// answers its length.
inline constexpr std::size_t kChannelLabelRoom = 5 + 10;
std::size_t PutChannelLabel(char* out, int direction, int number);

// Letter case without the locale: only the ASCII letters change, every other
// byte (those of UTF-8 characters among them) stays. The C library's
// tolower goes through the locale (under tr_TR it keeps 'I' as it is), so
// nothing that compares names, keys, options or keywords uses it.
constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
// The blanks of isspace in the C locale: space, tab, LF, VT, FF and CR.
constexpr bool IsAsciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The text with its ASCII letters in lower case (AsciiLower).
std::string AsciiLowerText(std::string_view text);

// True when the texts are equal but for the letter case of ASCII letters.
bool EqualsNoCase(std::string_view a, std::string_view b);
// Negative, zero or positive as a comes before, ties with or comes after b,
// byte by byte (as unsigned bytes) with ASCII letters in lower case.
int CompareNoCase(std::string_view a, std::string_view b);

// File location. A file is looked for under its name as given (relative names
// against the current directory), then in each of the file-search folders in
// order; a name that climbs out of a folder ("..") is not looked for there.
// The current directory is never changed.

// The full path of the file; empty when it is nowhere readable.
std::string LocateFile(std::string_view name);
// The folder in which the file was found; empty when it is nowhere (or the
// name is empty). A current directory that cannot be read raises
// HostSystemError.
std::string FindFileDirectory(std::string_view name);

// The folders searched after the current directory (start-up sets the
// installed data folder); empty at first.
void SetFileSearchFolders(std::vector<std::filesystem::path> folders);
std::vector<std::filesystem::path> FileSearchFolders();

}  // namespace qv
