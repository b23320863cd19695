#include "net/StreamAssembler.h"

#include <algorithm>

#include "net/QvNetPacketHeader.h"

namespace qv {

namespace {

using Action = StreamCut::Action;

// A header that may begin at data: once the bytes pause, one that is still
// open never will.
HeaderStart JudgeAt(const std::uint8_t* data, std::size_t available, bool paused) {
    const HeaderStart h = JudgeHeaderStart(data, available);
    return paused && h == HeaderStart::Open ? HeaderStart::RuledOut : h;
}

enum class Inside { Yes, No, NotYet };

// Whether the packet whose header (begun) is at data ends within room bytes,
// as far as its declared length has come. A request declares no length;
// the least length of a header that declares one (16, or 20 with a status
// sub-header) may already tell.
Inside EndsWithin(const std::uint8_t* data, std::size_t available, std::size_t room) {
    const auto header = QvNetPacketHeader::Read(data, available);
    if (!header || header->kind == kPacketKindRequest) return Inside::No;
    const std::size_t least =
        kPacketHeaderLength + (header->HasStatusSubHeader() ? kStatusSubHeaderLength : 0u);
    if (least > room) return Inside::No;
    const DeclaredLength d = DeclaredPacketLength(data, available);
    if (d.state != DeclaredLength::State::Declared) return Inside::NotYet;
    return d.length <= room ? Inside::Yes : Inside::No;
}

// A packet of declared length at the front (its header fits).
StreamCut SizeDeclared(const std::uint8_t* data, std::size_t available, std::size_t length,
                       bool paused) {
    for (std::size_t at = 1; at < length && at < available; ++at) {
        if (data[at] != kPacketVersionByte) continue;
        const HeaderStart inner = JudgeAt(data + at, available - at, paused);
        if (inner == HeaderStart::RuledOut) continue;
        if (inner == HeaderStart::Open) return {};
        const Inside ends = EndsWithin(data + at, available - at, length - at);
        if (ends == Inside::Yes) return {Action::Cut, at};
        const HeaderStart next = available > length
                                     ? JudgeAt(data + length, available - length, paused)
                                     : (paused ? HeaderStart::RuledOut : HeaderStart::Open);
        if (next == HeaderStart::RuledOut) return {Action::Cut, at};
        if (next == HeaderStart::Begun && ends == Inside::No) continue;
        return {};
    }
    if (available < length) return {};
    return {Action::Deliver, length};
}

// A request at the front (its header fits): it declares no length, and has
// at least `least` bytes.
StreamCut SizeRequest(const std::uint8_t* data, std::size_t available, std::size_t least,
                      bool paused) {
    const std::size_t most = std::min<std::size_t>(available, kMaxPacketLength);
    for (std::size_t at = 1; at < most; ++at) {
        if (data[at] != kPacketVersionByte) continue;
        const HeaderStart inner = JudgeAt(data + at, available - at, paused);
        if (inner == HeaderStart::RuledOut) continue;
        if (inner == HeaderStart::Open) return {};
        return {at >= least ? Action::Deliver : Action::Cut, at};
    }
    if (available >= kMaxPacketLength) return {Action::Deliver, kMaxPacketLength};
    if (paused && available >= least) return {Action::Deliver, available};
    return {};
}

// The sizer's answer now, or, with paused, once no more bytes come.
StreamCut SizeFront(const std::uint8_t* data, std::size_t available, bool paused) {
    if (available == 0) return {};
    if (data[0] != kPacketVersionByte) return {Action::Skip, 1};
    if (!FitsPacketHeader(data, available)) return {Action::Cut, 1};
    const DeclaredLength d = DeclaredPacketLength(data, available);
    switch (d.state) {
        case DeclaredLength::State::NeedMoreBytes:
            return {};
        case DeclaredLength::State::Declared:
            return SizeDeclared(data, available, d.length, paused);
        case DeclaredLength::State::NotDeclared:
            return SizeRequest(data, available, d.length, paused);
    }
    return {};
}

}  // namespace

StreamCut SizeQvNetPacket(const std::uint8_t* data, std::size_t available) {
    StreamCut cut = SizeFront(data, available, false);
    if (cut.action == Action::NeedMore) {
        const StreamCut paused = SizeFront(data, available, true);
        cut.ifPaused = paused.action;
        cut.pausedLength = paused.length;
    }
    return cut;
}

void StreamAssembler::SetSizer(MessageSizer sizer) {
    sizer_ = std::move(sizer);
    buffer_.clear();
    heldWhole_ = false;
    skip_ = 0;
    cutting_ = false;
}

std::optional<StreamAssembler::Clock::time_point> StreamAssembler::RestDeadline() const {
    if (buffer_.empty() && skip_ == 0) return std::nullopt;
    const Clock::time_point rest = begun_ + restTimeout_;
    return heldWhole_ ? std::min(rest, lastFed_ + tailHold_) : rest;
}

std::size_t StreamAssembler::Consume(const Receiver& receiver, bool paused) {
    std::size_t at = 0;
    heldWhole_ = false;
    while (at < buffer_.size()) {
        const std::size_t available = buffer_.size() - at;
        StreamCut cut = sizer_(buffer_.data() + at, available);
        if (cut.action == Action::NeedMore && paused) {
            cut = {cut.ifPaused, cut.pausedLength};
        }
        heldWhole_ = cut.action == Action::NeedMore && cut.ifPaused == Action::Deliver &&
                     cut.pausedLength > 0;
        if (cut.action == Action::NeedMore || cut.length == 0) break;
        const std::size_t here = std::min(cut.length, available);
        switch (cut.action) {
            case Action::Cut:
                dropped_ += here;
                if (!cutting_) ++cut_;  // once for the bytes dropped up to the next packet
                cutting_ = true;
                break;
            case Action::Skip:
                dropped_ += here;
                skip_ = cut.length - here;
                break;
            case Action::Deliver:
                cutting_ = false;
                receiver(buffer_.data() + at, here);
                break;
            case Action::NeedMore:
                break;
        }
        at += here;
    }
    return at;
}

void StreamAssembler::HandOnHeld(Clock::time_point now, const Receiver& receiver) {
    const StreamCut cut = sizer_(buffer_.data(), buffer_.size());
    if (cut.action != Action::NeedMore || cut.ifPaused != Action::Deliver) return;
    const std::size_t length = std::min(cut.pausedLength, buffer_.size());
    cutting_ = false;
    receiver(buffer_.data(), length);
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(length));
    const std::size_t at = Consume(receiver, false);
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(at));
    begun_ = now;
}

void StreamAssembler::EndOverdue(Clock::time_point now, const Receiver& receiver) {
    if (buffer_.empty() && skip_ == 0) return;
    if (now - begun_ <= restTimeout_) {
        if (heldWhole_ && skip_ == 0 && now - lastFed_ > tailHold_) HandOnHeld(now, receiver);
        return;
    }
    const std::size_t used = Consume(receiver, true);
    // What is left is a message cut short: no more of it will come.
    const bool left = used < buffer_.size() || skip_ != 0;
    dropped_ += buffer_.size() - used;
    buffer_.clear();
    heldWhole_ = false;
    skip_ = 0;
    if (left) ++cut_;
    cutting_ = false;
}

void StreamAssembler::Feed(const std::uint8_t* data, std::size_t length, const Receiver& receiver,
                           Clock::time_point now) {
    if (length == 0) return;
    EndOverdue(now, receiver);
    lastFed_ = now;
    const bool hadPartial = !buffer_.empty();
    const bool wasSkipping = skip_ != 0;
    const std::size_t skipped = std::min(skip_, length);
    skip_ -= skipped;
    dropped_ += skipped;
    buffer_.insert(buffer_.end(), data + skipped, data + length);

    const std::size_t at = Consume(receiver, false);
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(at));
    // A message still begun started with these bytes, unless it is the one
    // begun before: a skip that took all of them, or a partial message that
    // is still at the front.
    const bool sameMessage = skip_ != 0 ? wasSkipping && skipped == length : hadPartial && at == 0;
    if ((skip_ != 0 || !buffer_.empty()) && !sameMessage) begun_ = now;
}

}  // namespace qv
