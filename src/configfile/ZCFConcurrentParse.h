#pragma once
#include <cstddef>

#include "configfile/ZCFParser.h"

namespace qv {

// Parses the whole input of the scanner into the builder as ZCFParse does,
// with the parser on a thread of its own: its statements are written into
// blocks of recorded calls that the builder replays on the calling thread,
// in order, while the parser reads on. The builder receives the same calls
// and the caller sees the same outcome:
// - a parse error after every statement before it has been built;
// - whatever the builder raises, from the statement that raised it, and the
//   parse goes no further;
// - a node that the builder's End() refuses raises the parser's
//   "invalid or incomplete node detected" at the line of its "end".
// The scanner belongs to the parser's thread until the call returns. When no
// thread can be started, the parse runs on the calling thread.
void ZCFParseConcurrently(ZCFScanner& scanner, ZCFBuilder& builder,
                          std::size_t maxListLength = ZCFParser::kMaxListLength);

// Inputs of at least this many bytes are worth a thread of their own.
inline constexpr std::size_t kConcurrentParseFrom = std::size_t{256} * 1024;

}  // namespace qv
