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
// packet, or garbage), so that those would be read as the cut one's rest. So
// the sizer hands a packet on only once the bytes can no longer show it cut:
//
// - The front must fit a header, field by field as the bytes come
//   (FitsPacketHeader); a byte other than 0x40 is skipped, a begun header
//   whose fields do not fit is dropped as cut (its first byte only; the
//   stream resynchronises on the next plausible header).
// - Answers, events and acknowledgements end at their declared length L.
//   Each place inside (1 to L-1) that holds 0x40 is judged as a header that
//   may begin there (JudgeHeaderStart): ruled out, open (its fields fit so
//   far, the rest of its 16 or 17 bytes has not come), or begun (whole and
//   fitting). The first place not ruled out decides:
//     open: the packet is held until the header there is begun or ruled
//       out; when the bytes pause first, the packet is handed on;
//     begun: the packet is dropped as cut there when the header there
//       declares a packet that ends inside it (at or before L), or when the
//       bytes at L begin no header (ruled out, or nothing before the pause);
//       when a whole header begins at L and the one inside runs beyond it,
//       the one inside is a coincidence and the next place is judged.
//   A packet with no such place is handed on as soon as its L bytes have
//   come. So a well-behaved sender's packet waits only when its last bytes
//   could begin a header (0x40 in its last 16 bytes, followed by bytes that
//   fit a header's first fields: a transaction id ending in 0x40, say), and
//   then until the next bytes come or, when none come, kStreamTailHold.
// - Requests declare no length: a request ends where a header inside it is
//   begun (before its least length: it was cut short there), at 89 bytes, or
//   where the bytes pause; while a header inside it is open, it waits.
//
// What only the bytes after a packet could tell is not told, as a packet
// never waits for them unless its own last bytes could begin a header: a
// packet cut short and completed up to its declared length by bytes that
// begin no packet (zero bytes, garbage) is handed on as it stands, as it
// would be had its sender sent them as its rest.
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
// header (a length, id or name ending in 0x40) is handed on once no bytes
// have come for this long. A sender that cut a packet short sends the next
// one's remaining header bytes at once, while a device that has answered
// sends nothing more until it is asked again; so the wait stays far below
// every reply time-out of a session, where the rest time-out would not.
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
