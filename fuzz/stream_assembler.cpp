// Bytes of a TCP link's stream, read in sizes of the fuzzer's choosing: the
// packets that the stream assembler hands on, the bytes it drops and the
// messages it counts as cut must be the same as when the whole stream comes
// in one read (the bytes then pause, and the rest time-out ends what is
// left). Every packet handed on is a stretch of the stream, in order and
// never overlapping another, of at most 89 bytes, whose header fits; nothing
// is left buffered at the end.
//
// Input: the first byte tells how many read sizes follow (its value modulo
// 8), then those sizes (0 reads 1 byte), taken in turn again and again; none:
// a byte a read. The rest, up to 4096 bytes, is the stream.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "net/QvNetPacketHeader.h"
#include "net/StreamFeeding.h"

namespace {

constexpr std::size_t kMostStream = 4096;

[[noreturn]] void Fail(const char* what, std::size_t streamSize) {
    std::fprintf(stderr, "stream assembler: %s (stream of %zu bytes)\n", what, streamSize);
    std::abort();
}

void CheckPackets(const qv::test::StreamOutcome& out, const qv::test::StreamBytes& stream) {
    std::size_t next = 0, handedOn = 0;
    for (const qv::test::StreamPacket& p : out.packets) {
        const std::size_t n = p.bytes.size();
        if (n == 0 || n > qv::kMaxPacketLength) Fail("a packet of a wrong length", stream.size());
        if (p.offset < next || p.offset + n > stream.size()) {
            Fail("a packet out of order or beyond the stream", stream.size());
        }
        if (!std::equal(p.bytes.begin(), p.bytes.end(), stream.begin() + p.offset)) {
            Fail("a packet that is not the stream's bytes", stream.size());
        }
        if (!qv::FitsPacketHeader(p.bytes.data(), p.bytes.size())) {
            Fail("a packet whose header does not fit", stream.size());
        }
        next = p.offset + n;
        handedOn += n;
    }
    if (out.buffered != 0 || handedOn + out.dropped != stream.size()) {
        Fail("bytes neither handed on nor dropped", stream.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t count = std::min<std::size_t>(data[0] % 8, size - 1);
    const std::vector<std::size_t> reads(data + 1, data + 1 + count);
    const std::uint8_t* begin = data + 1 + count;
    const qv::test::StreamBytes stream(
        begin, begin + std::min<std::size_t>(static_cast<std::size_t>(data + size - begin),
                                             kMostStream));

    const qv::test::StreamOutcome whole = qv::test::FeedStream(stream, {});
    CheckPackets(whole, stream);
    if (qv::test::FeedStream(stream, reads.empty() ? std::vector<std::size_t>{1} : reads) !=
        whole) {
        Fail("other packets when split into reads", stream.size());
    }
    return 0;
}
