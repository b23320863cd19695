#pragma once
// Names typed around the limit of a name's length (23 bytes of UTF-8): of
// ASCII letters and of 2-, 3- and 4-byte UTF-8 letters, from one that fits
// to ones that run past it, with a 4-byte letter straddling byte 23. Each
// ends in the given letter, or holds it where the cut keeps it.

#include <cstddef>
#include <string>
#include <vector>

namespace qv::test_support {

// The text with every occurrence of from replaced by to (a file names its
// nodes by name in many places).
inline std::string ReplacedEverywhere(std::string text, const std::string& from,
                                      const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

inline std::string Repeated(const std::string& letter, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += letter;
    return text;
}

inline const std::string kTwoByteLetter = "\xC3\x89";              // É
inline const std::string kThreeByteLetter = "\xE2\x82\xAC";        // €
inline const std::string kFourByteLetter = "\xF0\x9D\x84\x9E";     // a musical symbol

struct TypedName {
    const char* what;
    std::string typed;
};

// What an editor held to n bytes shows once the text is typed into it key by
// key: a letter that would not fit is refused, a later one that fits is
// taken (a paste is cut before the first letter that would not fit:
// FittedName).
inline std::string TypedKeyByKey(const std::string& typed, std::size_t n = 23) {
    std::string shown;
    for (std::size_t at = 0; at < typed.size();) {
        const auto lead = static_cast<unsigned char>(typed[at]);
        const std::size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (shown.size() + width <= n) shown += typed.substr(at, width);
        at += width;
    }
    return shown;
}

// The names, each ending or turning on `mark` (a letter that tells two
// nodes apart as typed).
inline std::vector<TypedName> NamesAroundTheLimit(char mark) {
    const std::string m(1, mark);
    const std::string two = kTwoByteLetter;
    const std::string three = kThreeByteLetter;
    const std::string four = kFourByteLetter;
    return {
        {"22 ASCII bytes", std::string(21, 'N') + m},
        {"23 ASCII bytes", std::string(22, 'N') + m},
        {"24 ASCII bytes", std::string(23, 'N') + m},
        {"25 ASCII bytes", std::string(24, 'N') + m},
        {"11 two-byte letters", Repeated(two, 10) + m},
        {"12 two-byte letters", Repeated(two, 11) + m},
        {"13 two-byte letters", Repeated(two, 12) + m},
        {"13 two-byte letters, told apart first", m + Repeated(two, 12)},
        {"three-byte letters to 22 bytes", Repeated(three, 7) + m},
        {"three-byte letters to 25 bytes", Repeated(three, 8) + m},
        {"a 4-byte letter that fits", std::string(18, 'N') + m + four},
        {"a 4-byte letter straddling byte 23", std::string(19, 'N') + m + four},
        {"a 4-byte letter from byte 22", std::string(20, 'N') + m + four},
    };
}

// 23 letters of a file in a one-byte code page (Windows-1252), whose names
// are counted by their bytes too.
inline const std::string kWindows1252Letters =
    "Z\xC9\xE9\xE4\xA9\xFC\xF6\xC4\xD6\xDC\xDF\xE8\xE0\xF1\xE7\xEA\xEE\xF4\xFB\xE2\xEB\xEF\xFF";

// The names a file may hold: those above, Windows-1252 names at and past the
// limit, and one far past it (66 bytes, a description's length and more).
inline std::vector<TypedName> FileNamesAroundTheLimit(char mark) {
    std::vector<TypedName> names = NamesAroundTheLimit(mark);
    const std::string m(1, mark);
    names.push_back({"23 Windows-1252 letters", kWindows1252Letters.substr(0, 22) + m});
    names.push_back({"24 Windows-1252 letters", kWindows1252Letters + m});
    names.push_back({"66 ASCII bytes", std::string(65, 'N') + m});
    return names;
}

}  // namespace qv::test_support
