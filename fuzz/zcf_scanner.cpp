// The configuration-file scanner over any bytes: it must end, never read past
// its input, and give the same tokens whether it scans the bytes in place or
// reads them from a stream in blocks of any size. The first byte of the input
// picks the block size; the rest is the file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "configfile/ZCFScanner.h"
#include "test_support/ZCFTokenDump.h"

namespace {

void Fail(const char* what, std::size_t at, const qv::test_support::ScannedToken& token) {
    std::fprintf(stderr, "zcf scanner: %s at token %zu: %s\n", what, at,
                 qv::test_support::Describe(token).c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t blockSize = 1 + data[0] % 64;
    // A copy of its own, so that reading one byte past it is caught.
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const auto mapped = qv::test_support::ScanMapped(text);
    const auto streamed = qv::test_support::ScanStream(text, blockSize);
    if (mapped.back().code != qv::ZCFToken_EndOfInput) Fail("no end", mapped.size(), mapped.back());
    for (std::size_t i = 0; i < mapped.size(); ++i) {
        if (i >= streamed.size() || !(mapped[i] == streamed[i])) {
            Fail("stream differs", i, mapped[i]);
        }
        const auto& t = mapped[i];
        if (t.code != qv::ZCFToken_EndOfInput && t.text.empty()) Fail("empty text", i, t);
        if (t.code == qv::ZCFToken_Decimal && std::to_string(t.decimal) != [&] {
                const std::size_t digit = t.text.find_first_not_of('0');
                return digit == std::string::npos ? std::string("0") : t.text.substr(digit);
            }()) {
            Fail("decimal value", i, t);
        }
        if (t.code == qv::ZCFToken_Hex &&
            (t.text.rfind("0x", 0) != 0 || std::stoull(t.text.substr(2), nullptr, 16) != t.hex)) {
            Fail("hexadecimal value", i, t);
        }
    }
    if (streamed.size() != mapped.size()) Fail("stream longer", mapped.size(), streamed.back());
    return 0;
}
