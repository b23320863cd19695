#pragma once
// Names typed around the limit of a name's length (23 bytes of UTF-8): of
// ASCII letters and of 2-, 3- and 4-byte UTF-8 letters, from one that fits
// to ones that run past it, with a 4-byte letter straddling byte 23. Each
// ends in the given letter, or holds it where the cut keeps it.

#include <string>
#include <vector>

namespace qv::test_support {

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

}  // namespace qv::test_support
