// The configuration-file scanner over any bytes: it must end, never read past
// its input, and give the same tokens whether it scans the bytes in place or
// reads them from a stream in blocks of any size. The first byte of the input
// picks the block size; the rest is the file.
//
// The two scanners run side by side, token by token, and each token is
// compared where it stands: nothing is copied but the stream's bytes.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "configfile/ZCFScanner.h"
#include "test_support/ZCFTokenDump.h"

namespace {

// The token the scanner answered last, copied for the message.
qv::test_support::ScannedToken Current(const qv::ZCFScanner& scanner, std::int32_t code) {
    qv::test_support::ScannedToken t;
    t.code = code;
    t.text = std::string(scanner.Text());
    if (code == qv::ZCFToken_Decimal) t.decimal = scanner.Decimal();
    if (code == qv::ZCFToken_Hex) t.hex = scanner.Hex();
    t.line = scanner.Line();
    return t;
}

[[noreturn]] void Fail(const char* what, std::size_t at, const qv::ZCFScanner& scanner,
                       std::int32_t code) {
    std::fprintf(stderr, "zcf scanner: %s at token %zu: %s\n", what, at,
                 qv::test_support::Describe(Current(scanner, code)).c_str());
    std::abort();
}

// The digits of a decimal token without their leading zeros, as its value
// prints.
bool DecimalMatches(std::string_view text, std::uint32_t value) {
    const std::size_t digit = text.find_first_not_of('0');
    const std::string_view digits = digit == std::string_view::npos ? "0" : text.substr(digit);
    char printed[16];
    const auto end = std::to_chars(printed, printed + sizeof printed, value).ptr;
    return digits == std::string_view(printed, static_cast<std::size_t>(end - printed));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t blockSize = 1 + data[0] % 64;
    // A copy of its own, so that reading one byte past it is caught.
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    qv::ZCFScanner mapped;
    mapped.Bind(std::string_view(text));
    std::istringstream in(text);
    qv::ZCFScanner streamed(blockSize);
    streamed.Bind(in);
    // Every token but the last takes at least one byte.
    for (std::size_t i = 0;; ++i) {
        if (i > text.size() + 1) Fail("no progress", i, mapped, -1);
        const std::int32_t code = mapped.Next();
        const std::int32_t other = streamed.Next();
        if (other != code || streamed.Text() != mapped.Text() || streamed.Line() != mapped.Line() ||
            (code == qv::ZCFToken_Decimal && streamed.Decimal() != mapped.Decimal()) ||
            (code == qv::ZCFToken_Hex && streamed.Hex() != mapped.Hex())) {
            if (code == qv::ZCFToken_EndOfInput) Fail("stream longer", i, streamed, other);
            if (other == qv::ZCFToken_EndOfInput) Fail("no end", i, mapped, code);
            Fail("stream differs", i, mapped, code);
        }
        if (code == qv::ZCFToken_EndOfInput) break;
        if (mapped.Text().empty()) Fail("empty text", i, mapped, code);
        if (code == qv::ZCFToken_Decimal && !DecimalMatches(mapped.Text(), mapped.Decimal())) {
            Fail("decimal value", i, mapped, code);
        }
        if (code == qv::ZCFToken_Hex &&
            (mapped.Text().substr(0, 2) != "0x" ||
             std::stoull(std::string(mapped.Text().substr(2)), nullptr, 16) != mapped.Hex())) {
            Fail("hexadecimal value", i, mapped, code);
        }
    }
    return 0;
}
