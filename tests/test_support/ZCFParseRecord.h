#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "configfile/ZCFConcurrentParse.h"
#include "configfile/ZCFParser.h"
#include "configfile/ZCFScanner.h"
#include "modelaccess/ZCFParseError.h"
#include "test_support/RecordingZCFBuilder.h"

namespace qv::test_support {

// What a parse did: the builder calls (RecordingZCFBuilder lines, or only
// their count and digest) and the parse error that ended it, if any.
struct ParseRecord {
    std::vector<std::string> calls;
    std::size_t callCount = 0;
    std::uint64_t digest = 0;  // with ParseOptions::digestOnly
    bool failed = false;
    std::string error;  // what() of the ZCFParseError
    std::int32_t line = 0;
    bool placed = false;

    bool operator==(const ParseRecord&) const = default;
};

inline void PrintTo(const ParseRecord& r, std::ostream* os) {
    for (const std::string& call : r.calls) *os << "\n  " << call;
    if (r.failed) *os << "\n  error: " << r.error;
}

struct ParseOptions {
    std::deque<bool> endAnswers;  // what End() answers in turn, then true
    std::set<std::uint16_t> refusedBoards;  // slot statements the builder refuses
    std::size_t maxListLength = ZCFParser::kMaxListLength;
    // The parser on a thread of its own (ZCFParseConcurrently).
    bool concurrently = false;
    // The calls only as their count and digest (RecordingZCFBuilder::digestOnly):
    // two parses still compare call for call, without writing a line.
    bool digestOnly = false;
};

// Parses with the scanner as it is bound, from line 1.
inline ParseRecord ParseWith(ZCFScanner& scanner, const ParseOptions& options) {
    RecordingZCFBuilder builder;
    builder.endAnswers = options.endAnswers;
    builder.refusedBoards = options.refusedBoards;
    builder.digestOnly = options.digestOnly;
    ParseRecord record;
    scanner.SetLine(1);
    try {
        if (options.concurrently) {
            ZCFParseConcurrently(scanner, builder, options.maxListLength);
        } else {
            ZCFParser parser(scanner, builder, options.maxListLength);
            parser.Parse();
        }
    } catch (const ZCFParseError& e) {
        record.failed = true;
        record.error = e.what();
        record.line = e.Line();
        record.placed = e.IsPlaced();
    }
    record.calls = std::move(builder.calls);
    record.callCount = builder.callCount;
    if (options.digestOnly) record.digest = builder.digest;
    return record;
}

// The text scanned in place.
inline ParseRecord ParseText(std::string_view text, const ParseOptions& options = {}) {
    ZCFScanner scanner;
    scanner.Bind(text);
    return ParseWith(scanner, options);
}

// The text scanned in place by the parser on a thread of its own.
inline ParseRecord ParseConcurrently(std::string_view text, ParseOptions options = {}) {
    options.concurrently = true;
    return ParseText(text, options);
}

// The text read from a stream in blocks of the given size.
inline ParseRecord ParseStream(std::string_view text, std::size_t blockSize,
                               const ParseOptions& options = {}) {
    std::istringstream in{std::string(text)};
    ZCFScanner scanner(blockSize);
    scanner.Bind(in);
    return ParseWith(scanner, options);
}

}  // namespace qv::test_support
