#include "net/StreamAssembler.h"

#include <algorithm>

#include "net/QvNetPacketHeader.h"

namespace qv {

namespace {

// Whether a packet that ends at `end` of the bytes is followed by nothing
// yet or by the beginning of a plausible header.
bool EndsWell(const std::uint8_t* data, std::size_t available, std::size_t end) {
    return end == available || FitsPacketHeader(data + end, available - end);
}

// The first place inside [1, end) where a whole packet of declared length
// begins that ends well; 0 when there is none.
std::size_t WholePacketInside(const std::uint8_t* data, std::size_t available, std::size_t end) {
    for (std::size_t at = 1; at < end && available - at >= kPacketHeaderLength; ++at) {
        if (data[at] != kPacketVersionByte || !FitsPacketHeader(data + at, available - at)) {
            continue;
        }
        const DeclaredLength d = DeclaredPacketLength(data + at, available - at);
        if (d.state != DeclaredLength::State::Declared || d.length > available - at) continue;
        if (EndsWell(data, available, at + d.length)) return at;
    }
    return 0;
}

// The first place inside [1, end) where a packet header begins whose 16 bytes
// have come and fit, whatever length it declares; 0 when there is none.
std::size_t HeaderBegunInside(const std::uint8_t* data, std::size_t available, std::size_t end) {
    for (std::size_t at = 1; at < end && available - at >= kPacketHeaderLength; ++at) {
        if (BeginsPacketHeader(data + at, available - at)) return at;
    }
    return 0;
}

}  // namespace

StreamCut SizeQvNetPacket(const std::uint8_t* data, std::size_t available) {
    using Action = StreamCut::Action;
    if (available == 0) return {Action::NeedMore, 0};
    if (data[0] != kPacketVersionByte) return {Action::Skip, 1};
    if (!FitsPacketHeader(data, available)) return {Action::Cut, 1};
    const DeclaredLength d = DeclaredPacketLength(data, available);
    switch (d.state) {
        case DeclaredLength::State::NeedMoreBytes:
            if (const std::size_t at = WholePacketInside(data, available, available); at != 0) {
                return {Action::Cut, at};
            }
            return {Action::NeedMore, 0};
        case DeclaredLength::State::Declared: {
            // At most 89 bytes: the header's payload length was checked. A
            // whole packet inside shows it cut there, however it ends.
            const std::size_t at =
                WholePacketInside(data, available, std::min(available, d.length));
            if (at != 0) return {Action::Cut, at};
            if (available < d.length) return {Action::NeedMore, 0};
            if (EndsWell(data, available, d.length)) return {Action::Deliver, d.length};
            if (const std::size_t begun = HeaderBegunInside(data, available, d.length);
                begun != 0) {
                return {Action::Cut, begun};
            }
            return {Action::Deliver, d.length};
        }
        case DeclaredLength::State::NotDeclared: {
            const std::size_t most = std::min<std::size_t>(available, kMaxPacketLength);
            std::size_t at = WholePacketInside(data, available, most);
            if (at == 0 && available >= d.length) at = HeaderBegunInside(data, available, most);
            if (at != 0) {
                return at >= d.length ? StreamCut{Action::Deliver, at} : StreamCut{Action::Cut, at};
            }
            if (available < d.length) return {Action::NeedMore, 0};
            return {Action::Deliver, most};
        }
    }
    return {Action::NeedMore, 0};
}

void StreamAssembler::SetSizer(MessageSizer sizer) {
    sizer_ = std::move(sizer);
    buffer_.clear();
    skip_ = 0;
    cutting_ = false;
}

void StreamAssembler::DropOverdue(Clock::time_point now) {
    if ((buffer_.empty() && skip_ == 0) || now - begun_ <= restTimeout_) return;
    dropped_ += buffer_.size();
    buffer_.clear();
    skip_ = 0;
    ++cut_;
}

void StreamAssembler::Feed(const std::uint8_t* data, std::size_t length, const Receiver& receiver,
                           Clock::time_point now) {
    if (length == 0) return;
    DropOverdue(now);
    const bool hadPartial = !buffer_.empty();
    const bool wasSkipping = skip_ != 0;
    const std::size_t skipped = std::min(skip_, length);
    skip_ -= skipped;
    dropped_ += skipped;
    buffer_.insert(buffer_.end(), data + skipped, data + length);

    std::size_t at = 0;
    while (at < buffer_.size()) {
        const std::size_t available = buffer_.size() - at;
        const StreamCut cut = sizer_(buffer_.data() + at, available);
        if (cut.action == StreamCut::Action::NeedMore || cut.length == 0) break;
        if (cut.action == StreamCut::Action::Cut) {
            const std::size_t here = std::min(cut.length, available);
            dropped_ += here;
            if (!cutting_) ++cut_;  // once for the bytes dropped up to the next packet
            cutting_ = true;
            at += here;
            continue;
        }
        if (cut.action == StreamCut::Action::Skip) {
            const std::size_t here = std::min(cut.length, available);
            dropped_ += here;
            skip_ = cut.length - here;
            at += here;
            continue;
        }
        const std::size_t n = std::min(cut.length, available);
        cutting_ = false;
        receiver(buffer_.data() + at, n);
        at += n;
    }
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(at));
    // A message still begun started with these bytes, unless it is the one
    // begun before: a skip that took all of them, or a partial message that
    // is still at the front.
    const bool sameMessage = skip_ != 0 ? wasSkipping && skipped == length : hadPartial && at == 0;
    if ((skip_ != 0 || !buffer_.empty()) && !sameMessage) begun_ = now;
}

}  // namespace qv
