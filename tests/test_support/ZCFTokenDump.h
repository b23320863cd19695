#pragma once
#include <fmt/format.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "configfile/ZCFScanner.h"

namespace qv::test_support {

// One token as a scanner answered it, with everything a parser could read.
struct ScannedToken {
    std::int32_t code = 0;
    std::string text;
    std::uint32_t decimal = 0;  // of ZCFToken_Decimal only
    std::uint32_t hex = 0;      // of ZCFToken_Hex only
    std::int32_t line = 0;      // the line counter after the token

    bool operator==(const ScannedToken&) const = default;
};

inline std::string Describe(const ScannedToken& t) {
    std::string text;
    for (unsigned char c : t.text.substr(0, 40)) {
        text += c >= 0x20 && c < 0x7f ? std::string(1, static_cast<char>(c))
                                      : fmt::format("\\x{:02x}", c);
    }
    if (t.text.size() > 40) text += fmt::format("...({} bytes)", t.text.size());
    return fmt::format("{{{} '{}' d={} h={} line {}}}", t.code, text, t.decimal, t.hex, t.line);
}

inline void PrintTo(const ScannedToken& t, std::ostream* os) { *os << Describe(t); }

// Every token up to and including the end of input. Every token but the last
// consumes at least one byte, so more than `size + 1` tokens means the
// scanner stopped making progress: the list then ends with a token of code -1.
inline std::vector<ScannedToken> ScanAll(ZCFScanner& scanner, std::size_t size) {
    std::vector<ScannedToken> tokens;
    for (;;) {
        if (tokens.size() > size + 1) {
            tokens.push_back({-1, "no progress", 0, 0, scanner.Line()});
            return tokens;
        }
        ScannedToken t;
        t.code = scanner.Next();
        t.text = std::string(scanner.Text());
        if (t.code == ZCFToken_Decimal) t.decimal = scanner.Decimal();
        if (t.code == ZCFToken_Hex) t.hex = scanner.Hex();
        t.line = scanner.Line();
        tokens.push_back(std::move(t));
        if (tokens.back().code == ZCFToken_EndOfInput) return tokens;
    }
}

// The text scanned in place.
inline std::vector<ScannedToken> ScanMapped(std::string_view text) {
    ZCFScanner scanner;
    scanner.Bind(text);
    return ScanAll(scanner, text.size());
}

// The text read from a stream in blocks of the given size.
inline std::vector<ScannedToken> ScanStream(std::string_view text, std::size_t blockSize) {
    std::istringstream in{std::string(text)};
    ZCFScanner scanner(blockSize);
    scanner.Bind(in);
    return ScanAll(scanner, text.size());
}

}  // namespace qv::test_support
