#include "net/StreamAssembler.h"

#include <algorithm>

#include "foundation/StatusWord.h"
#include "net/QvNetPacketHeader.h"

namespace qv {

namespace {

using Action = StreamCut::Action;

constexpr std::size_t kSourceAt = 1, kDestinationAt = 5, kDomainAt = 9, kTypeAt = 10,
                      kKindAt = 11, kTransactionAt = 12;
constexpr std::size_t kStatusClassAt = kPacketHeaderLength;
constexpr std::size_t kStatusNumberAt = kStatusClassAt + 1;
constexpr std::size_t kPayloadLengthAt = kPacketHeaderLength + kStatusSubHeaderLength - 1;
constexpr std::size_t kDeviceClassAt = kPacketHeaderLength + 1;
constexpr std::uint8_t kNodeTop = 0x00, kGroupTop = 0x80;
constexpr std::uint8_t kLastCoreDeviceClass = 4, kFirstProductType = 64, kLastProductType = 81;

// Byte i (0: the top one) of a big-endian 32-bit field.
constexpr std::uint8_t ByteOf(std::uint32_t value, std::size_t i) {
    return static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

bool IsEvent(std::uint8_t domain, std::uint8_t type, std::uint8_t kind) {
    return kind == kPacketKindAcknowledge && domain == kPacketDomainRavelle &&
           type == kRavelleMessageAnswer;
}

}  // namespace

HeaderStart JudgeCarriedHeader(const std::uint8_t* data, std::size_t available,
                               std::uint32_t nodeAddress) {
    using enum HeaderStart;
    if (data == nullptr || available == 0) return Open;
    if (data[0] != kPacketVersionByte) return RuledOut;
    if (available <= kSourceAt) return Open;
    const std::uint8_t sourceTop = data[kSourceAt];
    if (sourceTop != kNodeTop && sourceTop != kGroupTop) return RuledOut;
    if (available <= kDestinationAt) return Open;
    const bool toGroup = data[kDestinationAt] == kGroupTop;
    // Otherwise the program's node, byte for byte.
    for (std::size_t i = 0; !toGroup && i < 4; ++i) {
        if (available <= kDestinationAt + i) return Open;
        if (data[kDestinationAt + i] != ByteOf(nodeAddress, i)) return RuledOut;
    }
    if (available <= kDomainAt) return Open;
    const std::uint8_t domain = data[kDomainAt];
    if (domain != kPacketDomainCore && domain != kPacketDomainRavelle) return RuledOut;
    if (available <= kTypeAt) return Open;
    const std::uint8_t request =
        domain == kPacketDomainCore ? kCoreMessageRequest : kRavelleMessageRequest;
    const std::uint8_t answer =
        domain == kPacketDomainCore ? kCoreMessageAnswer : kRavelleMessageAnswer;
    const std::uint8_t type = data[kTypeAt];
    if (type != request && type != answer) return RuledOut;
    if (available <= kKindAt) return Open;
    const std::uint8_t kind = data[kKindAt];
    const bool event = IsEvent(domain, type, kind);
    switch (kind) {
        case kPacketKindRequest:
            // From a node, to the program's node or to a group.
            if (type != request || sourceTop != kNodeTop) return RuledOut;
            break;
        case kPacketKindAnswer:
            if (type != answer) return RuledOut;
            break;
        case kPacketKindAcknowledge:
            break;
        default:
            return RuledOut;
    }
    // The transaction id: a request carries its sender's (the source's node
    // address shifted left by 8); an answer or acknowledgement one of the
    // program's; an event one of the program's or 0.
    bool ours = kind != kPacketKindRequest, zero = event;
    for (std::size_t i = 0; i < 4; ++i) {
        if (available <= kTransactionAt + i) return Open;
        const std::uint8_t b = data[kTransactionAt + i];
        if (kind == kPacketKindRequest) {
            if (i < 3 && b != data[kSourceAt + 1 + i]) return RuledOut;
            continue;
        }
        ours = ours && (i == 3 || b == ByteOf(nodeAddress, i + 1));
        zero = zero && b == 0;
        if (!ours && !zero) return RuledOut;
    }
    if (kind == kPacketKindAcknowledge && !event) return Begun;
    if (kind == kPacketKindRequest) {
        // To a node: its request code, and the device class it is meant for
        // (0-4, or a product type 64-81).
        if (toGroup) return Begun;
        if (available <= kDeviceClassAt) return Open;
        const std::uint8_t deviceClass = data[kDeviceClassAt];
        const bool known = deviceClass <= kLastCoreDeviceClass ||
                           (deviceClass >= kFirstProductType && deviceClass <= kLastProductType);
        return known ? Begun : RuledOut;
    }
    // The status class; 0x40 in an event's place of it: an event without
    // payload, which has no status sub-header, and the next packet.
    if (available <= kStatusClassAt) return Open;
    const std::uint8_t statusClass = data[kStatusClassAt];
    if (statusClass <= StatusClass_Panic) return Begun;
    return event && statusClass == kPacketVersionByte ? Begun : RuledOut;
}

namespace {

// What the 0x40s inside the packet at the front tell, in order.
struct Inner {
    enum class Is {
        None,  // no carried header begins inside it
        Cut,   // the packet was cut short at `at`, where the next one begins
        Open,  // a carried header begun at `at` is not whole yet: the bytes to come tell
        // A whole carried header at `at` that another one not whole yet
        // overlaps: the bytes to come tell; when they pause, the one at `at`
        // stands
        Unsure,
    };
    Is is = Is::None;
    std::size_t at = 0;
};

// How many bytes a carried header begun at data takes: 16, and the status
// class of an answer or event (an event without payload has none: its 17th
// byte is the next packet's first), or a request's code and device class.
std::size_t BegunLength(const std::uint8_t* data) {
    const std::uint8_t kind = data[kKindAt];
    if (kind == kPacketKindRequest) {
        return data[kDestinationAt] == kGroupTop ? kPacketHeaderLength : kDeviceClassAt + 1;
    }
    const bool status = kind == kPacketKindAnswer ||
                        (IsEvent(data[kDomainAt], data[kTypeAt], kind) &&
                         data[kStatusClassAt] != kPacketVersionByte);
    return kPacketHeaderLength + (status ? 1 : 0);
}

// Judges the places 1 to end-1 (or to the bytes' end) of the packet at the
// front. A status number holding 0x40 is no status a device sends: the next
// packet's first byte after a cut there. A whole carried header overlapped
// by another that begins inside it at the front packet's declared end (in a
// request, which declares none: anywhere) is bytes of the packet that holds
// it: the later one is the next packet's start.
Inner ScanInner(const std::uint8_t* data, std::size_t available, std::size_t end, bool declared,
                bool status, std::uint32_t nodeAddress) {
    const auto judge = [&](std::size_t at) {
        return data[at] != kPacketVersionByte
                   ? HeaderStart::RuledOut
                   : JudgeCarriedHeader(data + at, available - at, nodeAddress);
    };
    const std::size_t last = std::min(end, available);
    for (std::size_t at = 1; at < last; ++at) {
        if (data[at] != kPacketVersionByte) continue;
        if (status && (at == kStatusNumberAt || at == kStatusNumberAt + 1)) {
            return {Inner::Is::Cut, at};
        }
        switch (judge(at)) {
            case HeaderStart::RuledOut:
                // One that the packet's own bytes leave open, ruled out only
                // by bytes past its declared end: when those begin no packet
                // at all, the packet was cut there and the next one too.
                if (declared && end < available &&
                    JudgeCarriedHeader(data + at, end - at, nodeAddress) == HeaderStart::Open) {
                    switch (std::max(JudgeHeaderStart(data + end, available - end),
                                     judge(end))) {
                        case HeaderStart::RuledOut:
                            return {Inner::Is::Cut, at};
                        case HeaderStart::Open:
                            return {Inner::Is::Open, at};
                        case HeaderStart::Begun:
                            break;
                    }
                }
                continue;
            case HeaderStart::Open:
                return {Inner::Is::Open, at};
            case HeaderStart::Begun:
                break;
        }
        // Overlapped at a packet's declared end (a request: anywhere) by a
        // whole one, it is the packet's own bytes.
        Inner::Is is = Inner::Is::Cut;
        for (std::size_t over = at + 1; over < at + BegunLength(data + at); ++over) {
            const HeaderStart h = judge(over);
            if (h == HeaderStart::RuledOut) continue;
            if (h == HeaderStart::Open) is = Inner::Is::Unsure;
            if (h == HeaderStart::Begun && (!declared || over == end)) is = Inner::Is::None;
            break;
        }
        if (is != Inner::Is::None) return {is, at};
    }
    return {};
}

// A packet of declared length at the front (its header is carried).
StreamCut SizeDeclared(const std::uint8_t* data, std::size_t available, std::size_t length,
                       bool status, std::uint32_t nodeAddress) {
    const Inner inner = ScanInner(data, available, length, true, status, nodeAddress);
    if (inner.is == Inner::Is::Cut) return {Action::Cut, inner.at};
    if (inner.is == Inner::Is::Unsure) return {Action::NeedMore, 0, Action::Cut, inner.at, true};
    if (available < length) return {};  // its rest has not come: dropped when it does not
    if (inner.is == Inner::Is::None) return {Action::Deliver, length};
    // Whole, and its last bytes could begin a carried header. Bytes after
    // its end that begin none tell that it was cut there and the next
    // packet's rest is late; otherwise the pause tells it whole.
    if (available > length &&
        JudgeCarriedHeader(data + length, available - length, nodeAddress) ==
            HeaderStart::RuledOut) {
        return {Action::NeedMore, 0, Action::Cut, inner.at, false};
    }
    return {Action::NeedMore, 0, Action::Deliver, length, true};
}

// A request at the front (its header is carried): it declares no length,
// and has at least `least` bytes.
StreamCut SizeRequest(const std::uint8_t* data, std::size_t available, std::size_t least,
                      std::uint32_t nodeAddress) {
    const std::size_t most = std::min<std::size_t>(available, kMaxPacketLength);
    const Inner inner = ScanInner(data, available, most, false, false, nodeAddress);
    const Action atInner = inner.at >= least ? Action::Deliver : Action::Cut;
    if (inner.is == Inner::Is::Cut) return {atInner, inner.at};
    if (inner.is == Inner::Is::Unsure) return {Action::NeedMore, 0, atInner, inner.at, true};
    if (inner.is == Inner::Is::None && available >= kMaxPacketLength) {
        return {Action::Deliver, kMaxPacketLength};
    }
    // An event's header that ends where the bytes end is, when they pause,
    // an event without payload, where the request ends.
    if (inner.is == Inner::Is::Open && available - inner.at == kPacketHeaderLength &&
        IsEvent(data[inner.at + kDomainAt], data[inner.at + kTypeAt], data[inner.at + kKindAt])) {
        return {Action::NeedMore, 0, atInner, inner.at, true};
    }
    // It ends where the bytes pause.
    if (available < least) return {};
    return {Action::NeedMore, 0, Action::Deliver, most, true};
}

}  // namespace

StreamCut SizeQvNetPacketTo(std::uint32_t nodeAddress, const std::uint8_t* data,
                            std::size_t available) {
    if (available == 0) return {};
    if (data[0] != kPacketVersionByte) return {Action::Skip, 1};
    switch (JudgeCarriedHeader(data, available, nodeAddress)) {
        case HeaderStart::RuledOut:
            return {Action::Cut, 1};
        case HeaderStart::Open:
            // An event whose bytes pause after its header carries no payload.
            if (available == kPacketHeaderLength &&
                IsEvent(data[kDomainAt], data[kTypeAt], data[kKindAt])) {
                return {Action::NeedMore, 0, Action::Deliver, kPacketHeaderLength, true};
            }
            return {};
        case HeaderStart::Begun:
            break;
    }
    const std::uint8_t domain = data[kDomainAt], type = data[kTypeAt], kind = data[kKindAt];
    if (kind == kPacketKindRequest) {
        const bool toGroup = data[kDestinationAt] == kGroupTop;
        return SizeRequest(data, available, kPacketHeaderLength + (toGroup ? 1u : 2u), nodeAddress);
    }
    if (kind == kPacketKindAcknowledge && !IsEvent(domain, type, kind)) {
        return SizeDeclared(data, available, kPacketHeaderLength, false, nodeAddress);
    }
    if (data[kStatusClassAt] == kPacketVersionByte) {  // an event without payload
        return SizeDeclared(data, available, kPacketHeaderLength, false, nodeAddress);
    }
    if (available <= kPayloadLengthAt) {
        // The length has not come; what has may already tell a cut.
        const Inner inner = ScanInner(data, available, available, false, true, nodeAddress);
        return inner.is == Inner::Is::Cut ? StreamCut{Action::Cut, inner.at} : StreamCut{};
    }
    const std::size_t length = kPacketHeaderLength + kStatusSubHeaderLength + data[kPayloadLengthAt];
    if (length > kMaxPacketLength) return {Action::Cut, 1};
    return SizeDeclared(data, available, length, true, nodeAddress);
}

StreamCut SizeQvNetPacket(const std::uint8_t* data, std::size_t available) {
    return SizeQvNetPacketTo(kPcNodeAddress, data, available);
}

MessageSizer QvNetPacketSizer(std::uint32_t nodeAddress) {
    return [nodeAddress](const std::uint8_t* data, std::size_t available) {
        return SizeQvNetPacketTo(nodeAddress, data, available);
    };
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
    return heldWhole_ ? std::min(rest, lastFed_ + PaceHold()) : rest;
}

std::chrono::milliseconds StreamAssembler::PaceHold() const {
    Clock::duration longest{0};
    for (std::size_t i = 0; i < std::min(spreadCount_, kStreamPaceSamples); ++i) {
        longest = std::max(longest, spreads_[i]);
    }
    const auto pace = std::chrono::ceil<std::chrono::milliseconds>(2 * longest);
    return std::min(std::max(pace, kStreamPaceFloor), tailHold_);
}

void StreamAssembler::NotePace(Clock::duration spread) {
    spreads_[spreadCount_ % kStreamPaceSamples] = spread;
    ++spreadCount_;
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
                // The first message of a read, begun in an earlier one: how
                // long its bytes took to come.
                if (frontSince_) NotePace(feeding_ - *frontSince_);
                receiver(buffer_.data() + at, here);
                break;
            case Action::NeedMore:
                break;
        }
        frontSince_.reset();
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
        while (heldWhole_ && skip_ == 0 && now - lastFed_ > PaceHold()) {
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
    // A whole packet held for the bytes after it came before these.
    if (hadPartial && !heldWhole_) frontSince_ = begun_;
    feeding_ = now;
    const bool wasSkipping = skip_ != 0;
    const std::size_t skipped = std::min(skip_, length);
    skip_ -= skipped;
    dropped_ += skipped;
    buffer_.insert(buffer_.end(), data + skipped, data + length);

    const std::size_t at = Consume(receiver, false);
    frontSince_.reset();
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(at));
    // A message still begun started with these bytes, unless it is the one
    // begun before: a skip that took all of them, or a partial message that
    // is still at the front.
    const bool sameMessage = skip_ != 0 ? wasSkipping && skipped == length : hadPartial && at == 0;
    if ((skip_ != 0 || !buffer_.empty()) && !sameMessage) begun_ = now;
}

}  // namespace qv
