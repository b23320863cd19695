#pragma once
// Finds the messages in a byte stream (a TCP link): bytes are fed as they
// arrive, in chunks of any size, and every whole message is handed on in
// order. A message sizer says, for the bytes at the front of the stream,
// whether a whole message is there, how long it is, or how many bytes to drop,
// and what they are if no more bytes come in time. A message whose rest does
// not come in time is ended (kStreamRestTimeout): dropped as cut short, or,
// when the sizer says so, handed on as it stands.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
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
    // With NeedMore: what the bytes are when no more come before the rest
    // time-out of the message begun (NeedMore here: a message cut short,
    // dropped with all the bytes after it).
    Action ifPaused = Action::NeedMore;
    std::size_t pausedLength = 0;
    // With NeedMore: ifPaused (Deliver or Cut) already applies when no bytes
    // have come for the short hold, as the bytes end with a whole message
    // that waits only for the bytes after it.
    bool afterShortHold = false;
};

using MessageSizer = std::function<StreamCut(const std::uint8_t* data, std::size_t available)>;

// Device-network packets. The packets handed on do not depend on how the
// stream is split into reads: the same bytes give the same packets, read
// whole or a byte at a time; only a pause can end a packet sooner (the rest
// time-out, or kStreamTailHold for a whole packet held for the bytes after it).
//
// A sender may cut a packet short and go on with other bytes (the next
// packet, or garbage), so that those would be read as the cut one's rest;
// and a whole packet's payload may hold bytes that read as a header. A
// header inside a packet is taken for a cut only when the bytes after it
// confirm it:
//
// - The front must fit a header, field by field as the bytes come
//   (FitsPacketHeader); a byte other than 0x40 is skipped, a begun header
//   whose fields do not fit is dropped as cut (its first byte only; the
//   stream resynchronises on the next plausible header).
// - Answers, events and acknowledgements end at their declared length L.
//   Each place p inside (1 to L-1) that holds 0x40 is judged, in order, as
//   the header of the next packet (JudgeHeaderStart), and the first place
//   the bytes confirm as a cut decides:
//     a cut, when the packet begun at p fits and is whole, and ends exactly
//       at L, or is followed at once by a header that fits, or by the pause
//       before the packet at the front is whole; or when it runs past L (or
//       declares no end: a request) and the bytes at L begin no header;
//     a whole packet, when the bytes after the inner packet's end begin no
//       header, or when it runs past L (or declares no end) and a header or
//       the pause follows L; or when the header at p is ruled out, or never
//       comes whole because the bytes pause at L;
//     the bytes still to come tell otherwise, and the packet waits.
//   A packet with no such place is handed on as soon as its L bytes have
//   come. A header still open at the front packet's end when the bytes
//   pause (its last bytes could begin one: a transaction id ending in 0x40,
//   say) is ended after kStreamTailHold, and the packet handed on; but when
//   the bytes after L begin no header, or the open header begins in the
//   status number (which would then hold 0x40, no status a device sends),
//   the packet was cut there and the next one's rest is late: it waits for
//   the rest time-out, and is dropped unless that rest tells otherwise.
// - Requests declare no length: a request ends where a whole packet begins
//   inside it (an answer, event or acknowledgement followed at once by a
//   header or by the pause; a request with no such packet begun within its
//   least length; before its own least length it was cut short there), at
//   89 bytes, or where the bytes pause; while that is open, it waits.
//
// What the bytes cannot tell: a payload holding a whole packet that ends
// exactly at L or is followed at once by a header reads as cut there, as a
// cut packet followed by whole ones would (so a packet cut short is never
// completed with another packet's bytes); the same for a request holding a
// request header or a whole packet followed by a header. A packet cut short
// and completed up to its declared length by bytes that begin no packet
// (zero bytes, garbage) is handed on as it stands, as it would be had its
// sender sent them as its rest; and one completed exactly to L by the next
// packet's first bytes, whose rest then stalls for longer than
// kStreamTailHold, is handed on with them.
StreamCut SizeQvNetPacket(const std::uint8_t* data, std::size_t available);

// A message begun in the stream whose rest has not come within this time is
// taken for one that its sender cut short: its bytes are dropped and the
// stream resynchronises on the bytes that come next, so that they are never
// read as the cut message's rest (a whole packet that waits only for the
// bytes after it is handed on then). Well above the delay between the
// segments of one message on a real link (a lost segment's first
// retransmission included).
inline constexpr std::chrono::milliseconds kStreamRestTimeout{1000};

// A whole packet that waits only because its last bytes could begin another
// header (a length, id or name ending in 0x40), or because the packet inside
// it that ends where the bytes stop may be followed by another, is ended as
// the bytes tell once none have come for this long. A sender that cut a
// packet short sends the next one's remaining header bytes at once, while a
// device that has answered sends nothing more until it is asked again. Each
// answer that waits is late by this much: it stays far below the shortest
// reply time-out of a session (kShortConfigureTimeout, 750 ms), where the
// rest time-out would not; a longer hold would only make the one splice left
// (a cut packet completed exactly to its end by the next one's first bytes)
// need a longer stall, which on a link that loses a segment is a
// retransmission of 200 ms or more anyway.
inline constexpr std::chrono::milliseconds kStreamTailHold{50};

class StreamAssembler {
public:
    using Clock = std::chrono::steady_clock;
    using Receiver = std::function<void(const std::uint8_t* data, std::size_t length)>;

    explicit StreamAssembler(MessageSizer sizer = SizeQvNetPacket,
                             std::chrono::milliseconds restTimeout = kStreamRestTimeout,
                             std::chrono::milliseconds tailHold = kStreamTailHold)
        : sizer_(std::move(sizer)), restTimeout_(restTimeout), tailHold_(tailHold) {}

    // Bytes that arrived at the given time.
    void Feed(const std::uint8_t* data, std::size_t length, const Receiver& receiver,
              Clock::time_point now = Clock::now());
    // No bytes came until now: a begun message whose rest is overdue is
    // ended as the sizer says (handed on, or dropped as cut short); a whole
    // packet held past kStreamTailHold is handed on.
    void EndOverdue(Clock::time_point now, const Receiver& receiver);
    // The time after which the begun message's rest is overdue; nothing when
    // no message is begun.
    std::optional<Clock::time_point> RestDeadline() const;
    // Forgets buffered bytes and uses another sizer from now on.
    void SetSizer(MessageSizer sizer);
    std::uint64_t DroppedByteCount() const { return dropped_; }
    std::size_t BufferedByteCount() const { return buffer_.size(); }
    // Messages dropped as cut short: their rest did not come within the
    // time-out, or the sizer found them cut (once for all the bytes it drops
    // as cut up to the next message).
    std::uint64_t CutMessageCount() const { return cut_; }

private:
    // Hands on and drops what the sizer decides for the buffered bytes, from
    // the front; with paused, what they are now that no more come in time.
    // Answers how many bytes were used.
    std::size_t Consume(const Receiver& receiver, bool paused);

    MessageSizer sizer_;
    // Hands on the whole packet at the front that waits only for the bytes
    // after it, then reads on.
    void HandOnHeld(Clock::time_point now, const Receiver& receiver);

    std::chrono::milliseconds restTimeout_;
    std::chrono::milliseconds tailHold_;
    bool heldWhole_ = false;     // the front is a whole packet that waits for the bytes after it
    Clock::time_point lastFed_;  // when the last bytes came
    std::vector<std::uint8_t> buffer_;
    std::size_t skip_ = 0;     // bytes still to drop of a skipped message
    Clock::time_point begun_;  // when the bytes of the begun message started to come
    std::uint64_t dropped_ = 0;
    std::uint64_t cut_ = 0;
    bool cutting_ = false;  // bytes were dropped as cut since the last message
};

}  // namespace qv
