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

enum class Boundary { Yes, No, NotYet };

// Whether a packet may end at `at` because the next one begins there: a whole
// header that fits, or the pause right there. Bytes that stop short of `at`
// never reach it.
Boundary BoundaryAt(const std::uint8_t* data, std::size_t available, std::size_t at, bool paused) {
    if (at >= available) {
        if (!paused) return Boundary::NotYet;
        return at == available ? Boundary::Yes : Boundary::No;
    }
    switch (JudgeAt(data + at, available - at, paused)) {
        case HeaderStart::RuledOut:
            return Boundary::No;
        case HeaderStart::Open:
            return Boundary::NotYet;
        case HeaderStart::Begun:
            return Boundary::Yes;
    }
    return Boundary::NotYet;
}

// Whether a whole packet of declared length begins at `at`: its header fits,
// and a header or the pause follows its end.
Boundary WholePacketAt(const std::uint8_t* data, std::size_t available, std::size_t at,
                       bool paused) {
    const HeaderStart h = JudgeAt(data + at, available - at, paused);
    if (h == HeaderStart::RuledOut) return Boundary::No;
    if (h == HeaderStart::Open) return Boundary::NotYet;
    const DeclaredLength d = DeclaredPacketLength(data + at, available - at);
    if (d.state == DeclaredLength::State::NeedMoreBytes) {
        return paused ? Boundary::No : Boundary::NotYet;
    }
    if (d.state == DeclaredLength::State::NotDeclared || d.length > kMaxPacketLength) {
        return Boundary::No;
    }
    return BoundaryAt(data, available, at + d.length, paused);
}

// What a 0x40 at `at` inside the packet at the front tells.
enum class Inner {
    None,  // no header begins there, or one that the bytes show a coincidence
    Cut,   // the packet was cut short there and the next one begins there
    // As Cut, told by the pause right after a whole packet that begins there
    CutAtPause,
    Wait,  // only the bytes still to come tell
};

Inner FromBoundary(Boundary b) {
    switch (b) {
        case Boundary::Yes:
            return Inner::None;
        case Boundary::No:
            return Inner::Cut;
        case Boundary::NotYet:
            return Inner::Wait;
    }
    return Inner::Wait;
}

// The header that begins at `at` inside the packet at the front, whose
// declared end is `end` (0: a request, which declares none), read as that
// of the packet that would follow had the front one been cut there. The
// cut is confirmed when that packet is whole and ends exactly at `end` (the
// bytes cannot tell it from a payload holding a whole packet: read as cut)
// or is followed by a header, or by the pause before the front packet is
// whole; it is ruled out when the bytes after it begin no header. One that
// runs past `end`, or declares no end of its own, leaves it to the bytes at
// `end`: a header or the pause there means the front packet is whole, other
// bytes mean it was cut.
Inner JudgeInner(const std::uint8_t* data, std::size_t available, std::size_t at, std::size_t end,
                 bool paused) {
    const HeaderStart first = JudgeHeaderStart(data + at, available - at);
    if (first == HeaderStart::RuledOut) return Inner::None;
    if (first == HeaderStart::Open) {
        if (!paused || end == 0) return paused ? Inner::None : Inner::Wait;
        // The bytes paused with the header here unfinished. That reads as the
        // front packet's own bytes, unless what came after its end begins no
        // header (the next packet's rest is late), or the header begins in
        // its status number, which would then hold 0x40: no status a device
        // sends, but the next header's first bytes after a cut there.
        const auto front = QvNetPacketHeader::Read(data, available);
        const bool inStatusNumber = front && front->HasStatusSubHeader() &&
                                    at > kPacketHeaderLength &&
                                    at < kPacketHeaderLength + kStatusSubHeaderLength - 1;
        if (inStatusNumber) return Inner::Cut;
        return BoundaryAt(data, available, end, paused) == Boundary::No ? Inner::Cut
                                                                        : Inner::None;
    }
    const DeclaredLength d = DeclaredPacketLength(data + at, available - at);
    if (d.state == DeclaredLength::State::NeedMoreBytes) return paused ? Inner::None : Inner::Wait;
    if (d.state == DeclaredLength::State::NotDeclared && end == 0) {
        // A request inside a request: it declares no end, but a whole packet
        // begun before its least length would have cut it short.
        for (std::size_t y = at + 1; y < at + d.length; ++y) {
            if (y >= available) return paused ? Inner::None : Inner::Wait;
            if (data[y] != kPacketVersionByte) continue;
            switch (WholePacketAt(data, available, y, paused)) {
                case Boundary::Yes:
                    return Inner::None;
                case Boundary::No:
                    continue;
                case Boundary::NotYet:
                    return Inner::Wait;
            }
        }
    }
    if (d.state == DeclaredLength::State::NotDeclared || d.length > kMaxPacketLength) {
        // Its end is not declared, or is no packet's: the bytes at the front
        // packet's end tell.
        return end == 0 ? Inner::Cut : FromBoundary(BoundaryAt(data, available, end, paused));
    }
    const std::size_t next = at + d.length;
    if (end != 0 && next == end) return Inner::Cut;
    if (end != 0 && next > end) return FromBoundary(BoundaryAt(data, available, end, paused));
    switch (BoundaryAt(data, available, next, paused)) {
        case Boundary::Yes:
            return next == available ? Inner::CutAtPause : Inner::Cut;
        case Boundary::No:
            return Inner::None;
        case Boundary::NotYet:
            return Inner::Wait;
    }
    return Inner::Wait;
}

// A packet of declared length at the front (its header fits).
StreamCut SizeDeclared(const std::uint8_t* data, std::size_t available, std::size_t length,
                       bool paused) {
    for (std::size_t at = 1; at < length && at < available; ++at) {
        if (data[at] != kPacketVersionByte) continue;
        switch (JudgeInner(data, available, at, length, paused)) {
            case Inner::None:
                continue;
            case Inner::Cut:
                return {Action::Cut, at};
            case Inner::CutAtPause:
                return {Action::Cut, at, Action::NeedMore, 0, true};
            case Inner::Wait:
                return {};
        }
    }
    if (available < length) return {};
    return {Action::Deliver, length, Action::NeedMore, 0, true};
}

// A request at the front (its header fits): it declares no length, and has
// at least `least` bytes.
StreamCut SizeRequest(const std::uint8_t* data, std::size_t available, std::size_t least,
                      bool paused) {
    const std::size_t most = std::min<std::size_t>(available, kMaxPacketLength);
    for (std::size_t at = 1; at < most; ++at) {
        if (data[at] != kPacketVersionByte) continue;
        switch (JudgeInner(data, available, at, 0, paused)) {
            case Inner::None:
                continue;
            case Inner::Cut:
            case Inner::CutAtPause:
                return {at >= least ? Action::Deliver : Action::Cut, at, Action::NeedMore, 0, true};
            case Inner::Wait:
                return {};
        }
    }
    if (available >= kMaxPacketLength || (paused && available >= least)) {
        const std::size_t length = std::min<std::size_t>(available, kMaxPacketLength);
        return {Action::Deliver, length, Action::NeedMore, 0, true};
    }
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
        cut.afterShortHold = paused.afterShortHold;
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
        heldWhole_ = cut.action == Action::NeedMore && cut.afterShortHold &&
                     (cut.ifPaused == Action::Deliver || cut.ifPaused == Action::Cut) &&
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
    if (cut.action != Action::NeedMore || !cut.afterShortHold || cut.pausedLength == 0) return;
    const std::size_t length = std::min(cut.pausedLength, buffer_.size());
    if (cut.ifPaused == Action::Deliver) {
        cutting_ = false;
        receiver(buffer_.data(), length);
    } else if (cut.ifPaused == Action::Cut) {
        dropped_ += length;
        if (!cutting_) ++cut_;
        cutting_ = true;
    } else {
        return;
    }
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(length));
    const std::size_t at = Consume(receiver, false);
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(at));
    begun_ = now;
}

void StreamAssembler::EndOverdue(Clock::time_point now, const Receiver& receiver) {
    if (buffer_.empty() && skip_ == 0) return;
    if (now - begun_ <= restTimeout_) {
        // Each whole packet that waits only for the bytes after it, in turn.
        while (heldWhole_ && skip_ == 0 && now - lastFed_ > tailHold_) {
            const std::size_t before = buffer_.size();
            HandOnHeld(now, receiver);
            if (buffer_.size() == before) break;
        }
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
