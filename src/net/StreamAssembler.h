#pragma once
// Finds the messages in a byte stream (a TCP link): bytes are fed as they
// arrive, in chunks of any size, and every whole message is handed on in
// order. A message sizer says, for the bytes at the front of the stream,
// whether a whole message is there, how long it is, or how many bytes to drop.
// A message whose rest does not come in time is dropped (kStreamRestTimeout).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace qv {

struct StreamCut {
    enum class Action {
        NeedMore,  // wait for more bytes
        Deliver,   // the first length bytes are one message
        Skip,      // drop the next length bytes (they may not all be here yet)
        Cut,       // the first length bytes are a message cut short: dropped
                   // and counted as a cut message
    };
    Action action = Action::NeedMore;
    std::size_t length = 0;
};

using MessageSizer = std::function<StreamCut(const std::uint8_t* data, std::size_t available)>;

// Device-network packets: answers and events are cut at their declared
// length, acknowledgements after the header; requests, which declare no
// length, take what has arrived, at most 89 bytes, up to the next packet
// that follows whole in the same bytes.
//
// A sender may cut a packet short and go on with whole ones, so that the
// next packet's bytes would be read as the cut one's rest. The header's
// fixed and bounded fields are checked as they come (FitsPacketHeader): a
// byte other than 0x40 is dropped; a packet begun whose fields do not fit is
// dropped as cut (its first byte only; the stream resynchronises on the next
// plausible header). A whole packet of declared length that begins inside
// a packet, and is itself followed by nothing or by a plausible header,
// shows that packet cut there, while its rest is awaited and when it is
// whole alike: the bytes before that packet are dropped as cut. Otherwise a
// packet is handed on when the bytes after it are absent or begin a
// plausible header; when they begin none, a whole plausible header begun
// inside it (of a packet too long, say) also shows it cut there, and a
// request, which declares no length, ends there.
StreamCut SizeQvNetPacket(const std::uint8_t* data, std::size_t available);

// A message begun in the stream whose rest has not come within this time is
// taken for one that its sender cut short: its bytes are dropped and the
// stream resynchronises on the bytes that come next, so that they are never
// read as the cut message's rest. Well above the delay between the segments
// of one message on a real link (a lost segment's first retransmission
// included).
inline constexpr std::chrono::milliseconds kStreamRestTimeout{1000};

class StreamAssembler {
public:
    using Clock = std::chrono::steady_clock;
    using Receiver = std::function<void(const std::uint8_t* data, std::size_t length)>;

    explicit StreamAssembler(MessageSizer sizer = SizeQvNetPacket,
                             std::chrono::milliseconds restTimeout = kStreamRestTimeout)
        : sizer_(std::move(sizer)), restTimeout_(restTimeout) {}

    // Bytes that arrived at the given time.
    void Feed(const std::uint8_t* data, std::size_t length, const Receiver& receiver,
              Clock::time_point now = Clock::now());
    // Forgets buffered bytes and uses another sizer from now on.
    void SetSizer(MessageSizer sizer);
    std::uint64_t DroppedByteCount() const { return dropped_; }
    std::size_t BufferedByteCount() const { return buffer_.size(); }
    // Messages dropped as cut short: their rest did not come within the
    // time-out, or the sizer found them cut (once for all the bytes it drops
    // as cut up to the next message).
    std::uint64_t CutMessageCount() const { return cut_; }

private:
    // Drops a begun message whose rest is overdue.
    void DropOverdue(Clock::time_point now);

    MessageSizer sizer_;
    std::chrono::milliseconds restTimeout_;
    std::vector<std::uint8_t> buffer_;
    std::size_t skip_ = 0;     // bytes still to drop of a skipped message
    Clock::time_point begun_;  // when the bytes of the begun message started to come
    std::uint64_t dropped_ = 0;
    std::uint64_t cut_ = 0;
    bool cutting_ = false;  // bytes were dropped as cut since the last message
};

}  // namespace qv
