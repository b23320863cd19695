#pragma once
// Finds the messages in a byte stream (a TCP link): bytes are fed as they
// arrive, in chunks of any size, and every whole message is handed on in
// order. A message sizer says, for the bytes at the front of the stream,
// whether a whole message is there, how long it is, or how many bytes to drop.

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
    };
    Action action = Action::NeedMore;
    std::size_t length = 0;
};

using MessageSizer = std::function<StreamCut(const std::uint8_t* data, std::size_t available)>;

// Device-network packets: a first byte without protocol version 2 is dropped
// (the stream resynchronises on the next one); answers and events are cut at
// their declared length, acknowledgements after the header; a declared length
// above 89 drops the whole oversized packet; requests, which declare no
// length, take what has arrived, at most 89 bytes.
StreamCut SizeQvNetPacket(const std::uint8_t* data, std::size_t available);

class StreamAssembler {
public:
    using Receiver = std::function<void(const std::uint8_t* data, std::size_t length)>;

    explicit StreamAssembler(MessageSizer sizer = SizeQvNetPacket) : sizer_(std::move(sizer)) {}

    void Feed(const std::uint8_t* data, std::size_t length, const Receiver& receiver);
    // Forgets buffered bytes and uses another sizer from now on.
    void SetSizer(MessageSizer sizer);
    std::uint64_t DroppedByteCount() const { return dropped_; }
    std::size_t BufferedByteCount() const { return buffer_.size(); }

private:
    MessageSizer sizer_;
    std::vector<std::uint8_t> buffer_;
    std::size_t skip_ = 0;  // bytes still to drop of a skipped message
    std::uint64_t dropped_ = 0;
};

}  // namespace qv
