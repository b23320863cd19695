#include "net/StreamAssembler.h"

#include <algorithm>

#include "net/QvNetPacketHeader.h"

namespace qv {

StreamCut SizeQvNetPacket(const std::uint8_t* data, std::size_t available) {
    using Action = StreamCut::Action;
    if (available == 0) return {Action::NeedMore, 0};
    if (!IsPacketVersionByte(data[0])) return {Action::Skip, 1};
    const DeclaredLength d = DeclaredPacketLength(data, available);
    switch (d.state) {
        case DeclaredLength::State::NeedMoreBytes:
            return {Action::NeedMore, 0};
        case DeclaredLength::State::Declared:
            if (d.length > kMaxPacketLength) return {Action::Skip, d.length};
            return available >= d.length ? StreamCut{Action::Deliver, d.length}
                                         : StreamCut{Action::NeedMore, 0};
        case DeclaredLength::State::NotDeclared:
            if (available < d.length) return {Action::NeedMore, 0};
            return {Action::Deliver, std::min<std::size_t>(available, kMaxPacketLength)};
    }
    return {Action::NeedMore, 0};
}

void StreamAssembler::SetSizer(MessageSizer sizer) {
    sizer_ = std::move(sizer);
    buffer_.clear();
    skip_ = 0;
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
        if (cut.action == StreamCut::Action::Skip) {
            const std::size_t here = std::min(cut.length, available);
            dropped_ += here;
            skip_ = cut.length - here;
            at += here;
            continue;
        }
        const std::size_t n = std::min(cut.length, available);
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
