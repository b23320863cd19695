// The configuration-file parser over any bytes, into a recording builder: it
// must end, with no sanitizer report, either at the end of input or with a
// placed ZCFParseError whose text fits its 79 characters (nothing else may
// leave it), and it must make the same builder calls and end the same way
// whether the scanner reads the bytes in place or from a stream in blocks of
// any size, and, for every third input, whether the parser runs on the
// caller's thread or on one of its own.
//
// The whole input is the file, so that the seeds are the fixtures as they
// stand; its size picks the block size and what the builder's End() answers.
// Lists are held to a smaller limit than
// a real parse allows, so that one input costs milliseconds; the code that
// enforces the limit is the same.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "configfile/ZCFParser.h"
#include "modelaccess/ZCFParseError.h"
#include "test_support/ZCFParseRecord.h"

namespace {

constexpr std::size_t kFuzzMaxListLength = 512;

[[noreturn]] void Fail(const char* what, const qv::test_support::ParseRecord& record) {
    std::fprintf(stderr, "zcf parser: %s after %zu calls: %s\n", what, record.callCount,
                 record.failed ? record.error.c_str() : "(no error)");
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t blockSize = 1 + size % 31;
    qv::test_support::ParseOptions options;
    options.maxListLength = kFuzzMaxListLength;
    // The calls are compared by their count and digest: no line is written.
    options.digestOnly = true;
    // Now and then End() refuses the first node or the second.
    if (size % 5 == 1) options.endAnswers = {false};
    if (size % 7 == 1) options.endAnswers = {true, false};
    // A copy of its own, so that reading one byte past it is caught.
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto mapped = qv::test_support::ParseText(text, options);
    if (mapped.failed) {
        if (!mapped.placed || mapped.line < 1) Fail("error without a place", mapped);
        if (mapped.error.size() > qv::ZCFParseError::kMaxTextLength) Fail("error too long", mapped);
    }
    if (!(qv::test_support::ParseStream(text, blockSize, options) == mapped)) {
        Fail("stream differs", mapped);
    }
    if (size % 3 == 0) {
        options.concurrently = true;
        if (!(qv::test_support::ParseText(text, options) == mapped)) {
            Fail("parser thread differs", mapped);
        }
    }
    return 0;
}
