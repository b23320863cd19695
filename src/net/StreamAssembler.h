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

#include "net/QvNetPacketHeader.h"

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

// Device-network packets as a device sends them to this program, whose node
// address is given: the packets handed on do not depend on how the stream is
// split into reads (the same bytes give the same packets, read whole or a
// byte at a time); only a pause can end a packet sooner (the rest time-out,
// or the pace hold for a whole packet held for the bytes after it).
//
// What this link carries (JudgeCarriedHeader): answers and acknowledgements
// addressed to the program's node, or to the group its request went to,
// carrying one of its transaction ids (the node address shifted left by 8,
// ORed with a session's index); events
// (product-family type 33, kind 1) to the program's node or to a group
// address, carrying one of the program's transaction ids or 0 (a report
// nobody asked for), with the status sub-header, or without it when they
// carry no payload (16 bytes); requests from a node (source top byte 0) to
// the program's node (for a device class 0-4 or a product type 64-81) or to
// a group address, whose transaction id is the sender's own node address
// shifted left by 8, ORed with its session's index. Bytes that cannot begin
// such a packet are payload, never a cut.
//
// A sender may cut a packet short and go on with other bytes (the next
// packet, or garbage), so that those would be read as the cut one's rest:
// - The front must begin a carried header, field by field as the bytes
//   come; a byte other than 0x40 is skipped, a 0x40 whose header is ruled
//   out is dropped as cut (the stream resynchronises on the next carried
//   header). An answer or event whose payload length would pass 89 bytes is
//   dropped the same way.
// - Answers, events and acknowledgements end at their declared length L.
//   Inside, a whole carried header (16 bytes; 17 with an answer's or event's
//   status class, 18 with a request's code and device class) that begins at
//   a place p marks a cut at p: the packet is dropped, and the stream goes
//   on at p; unless another whole one overlaps it, beginning at L (in a
//   request, anywhere): then it is the packet's own bytes. One that the
//   packet's own bytes leave open, ruled out only by bytes past L that begin
//   no packet at all, marks a cut at p too (the next packet was cut as well). A 0x40 in the status number of an
//   answer or event (no status a device sends holds one) is the next
//   packet's first byte after a cut there. A carried header still open at
//   the end of the bytes (the packet's last bytes could begin one) waits for
//   the bytes that tell; when the bytes pause (the pace hold) it never
//   completes, and the packet is handed on, unless the bytes after L begin
//   no carried header: then the packet was cut at p and the next one's rest
//   is late; it waits for the rest time-out and is dropped unless that rest
//   tells otherwise.
// - An event whose status class would be 0x40 is one without payload (16
//   bytes), followed by the next packet; one that ends where the bytes pause
//   after 16 bytes is handed on as that.
// - Requests declare no length: a request ends where a whole carried header
//   begins inside it (before its own least length, 18 bytes to a node and
//   17 to a group, it was cut short there and is dropped), at 89 bytes, or
//   where the bytes pause.
//
// What the bytes cannot tell: a payload holding, byte for byte, a whole
// header this link carries (with one of this program's transaction ids, or
// a request's own) reads as cut there. A packet cut short and completed up
// to its declared length by bytes that begin no carried packet (zero bytes,
// garbage, or the first bytes of a packet itself cut before its header was
// whole) is handed on as it stands, as it would be had its sender sent them
// as its rest; and one completed exactly to L by the next packet's first
// bytes, whose rest then stalls for longer than the pace hold, is handed on
// with them.
HeaderStart JudgeCarriedHeader(const std::uint8_t* data, std::size_t available,
                               std::uint32_t nodeAddress);
StreamCut SizeQvNetPacketTo(std::uint32_t nodeAddress, const std::uint8_t* data,
                            std::size_t available);
// The packets sent to the program's default node address.
StreamCut SizeQvNetPacket(const std::uint8_t* data, std::size_t available);
// The sizer of the packets sent to the program whose node address is given.
MessageSizer QvNetPacketSizer(std::uint32_t nodeAddress);

// A message begun in the stream whose rest has not come within this time is
// taken for one that its sender cut short: its bytes are dropped and the
// stream resynchronises on the bytes that come next, so that they are never
// read as the cut message's rest (a whole packet that waits only for the
// bytes after it is handed on then). Well above the delay between the
// segments of one message on a real link (a lost segment's first
// retransmission included).
inline constexpr std::chrono::milliseconds kStreamRestTimeout{1000};

// A whole packet that waits only because its last bytes could begin a
// carried header is ended as the bytes tell once none have come for the
// link's pace: twice the longest time the bytes of one packet took to come
// over the last kStreamPaceSamples packets that came in more than one read,
// at least kStreamPaceFloor and at most kStreamTailHold. A sender that cut a
// packet short sends the next one's remaining header bytes at once, as fast
// as its packets' own bytes come; a device that has answered sends nothing
// more until it is asked again. So on a link whose packets come whole (a
// loopback or a local network, where each packet is one segment) such an
// answer is late by about the floor, and on one whose packets come in
// pieces by as long as those pieces take, up to the ceiling, which stays far
// below the shortest reply time-out of a session (kShortConfigureTimeout,
// 750 ms). A longer hold would only make the one splice left (a cut packet
// completed exactly to its end by the next one's first bytes) need a longer
// stall, which on a link that loses a segment is a retransmission of 200 ms
// or more anyway.
inline constexpr std::chrono::milliseconds kStreamTailHold{50};
inline constexpr std::chrono::milliseconds kStreamPaceFloor{2};
inline constexpr std::size_t kStreamPaceSamples = 16;

class StreamAssembler {
public:
    using Clock = std::chrono::steady_clock;
    using Receiver = std::function<void(const std::uint8_t* data, std::size_t length)>;

    explicit StreamAssembler(MessageSizer sizer = SizeQvNetPacket,
                             std::chrono::milliseconds restTimeout = kStreamRestTimeout,
                             std::chrono::milliseconds tailHold = kStreamTailHold)
        : sizer_(std::move(sizer)), restTimeout_(restTimeout), tailHold_(tailHold) {}

    // tailHold: the longest a whole packet is held for the bytes after it
    // (its pace hold is at most this).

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
    // How long a whole packet that waits only for the bytes after it is held
    // now: the link's pace (see kStreamTailHold).
    std::chrono::milliseconds PaceHold() const;
    // Whether a whole packet is held for the bytes after it (handed on at
    // the latest when its hold has passed).
    bool HoldsWholePacket() const { return heldWhole_; }

private:
    // Hands on and drops what the sizer decides for the buffered bytes, from
    // the front; with paused, what they are now that no more come in time.
    // Answers how many bytes were used.
    std::size_t Consume(const Receiver& receiver, bool paused);

    MessageSizer sizer_;
    // Hands on the whole packet at the front that waits only for the bytes
    // after it, then reads on.
    void HandOnHeld(Clock::time_point now, const Receiver& receiver);

    // A message handed on whose bytes began to come before the read that
    // ended it: how long they took.
    void NotePace(Clock::duration spread);

    std::chrono::milliseconds restTimeout_;
    std::chrono::milliseconds tailHold_;
    // How long the bytes of the last packets that came in more than one read
    // took, oldest first overwritten.
    Clock::duration spreads_[kStreamPaceSamples] = {};
    std::size_t spreadCount_ = 0;
    // While bytes are fed: when the first bytes of the message at the front
    // came, if they came before this read.
    std::optional<Clock::time_point> frontSince_;
    Clock::time_point feeding_;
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
