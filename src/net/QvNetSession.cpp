/*
 * Carries requests and their replies between a requester's thread and the driver's receive thread.
 * A send checks the link and payload size, empties the single reply slot, notes the transaction ID
 * it expects and transmits; a Wait method then takes the reply from that slot. Incoming
 * acknowledgements and answers go to the event handler first and then, if they match, into the
 * slot, which replyLock_ guards. Incoming requests go to a decoder chosen by device class;
 * sessionLock_ guards the decoders and handlers. A request is refused until the session is active
 * and has a transmitter.
 */
#include "net/QvNetSession.h"

#include <algorithm>

#include "foundation/CancelRequest.h"
#include "net/DirectRequestDecoders.h"
#include "net/PktInterceptor.h"
#include "net/QvNetSocket.h"
#include "net/QvNetSocketManager.h"

namespace qv {
namespace {

// What the reply record holds before a reply came: an acknowledgement taken
// where an answer was awaited thus gives domain | 0xFFFFFF.
constexpr std::uint8_t kNoStatusClass = 0xFF;
constexpr std::uint16_t kNoStatusNumber = 0xFFFF;
constexpr std::uint8_t kNoKind = 0xFF;
constexpr std::uint8_t kNoDomain = 240;
constexpr std::uint8_t kNoType = 0xFF;

// Replies dropped untaken, by every session.
std::atomic<std::uint64_t> untakenReplies{0};

// Gives a reference in either case, so the session can use activator_ without a null check.
IQvNetSessionActivator& ActivatorOrManager(IQvNetSessionActivator* activator) {
    return activator != nullptr ? *activator : QvNetSocketManager::Instance(kPcNodeAddress);
}

}  // namespace

QvNetSession::QvNetSession(std::uint32_t destination, bool disabled,
                           IQvNetSessionActivator* activator, const SessionTiming& timing)
    : destination_(destination),
      disabled_(disabled),
      timing_(timing),
      activator_(&ActivatorOrManager(activator)),
      responseTimeout_(timing.response.count()) {}

QvNetSession::~QvNetSession() { Deactivate(); }

// The count is shared by all sessions, so a rise does not tell which of them dropped a reply.
std::uint64_t QvNetSession::UntakenReplyCount() { return untakenReplies.load(); }
void QvNetSession::CountUntakenReply() { ++untakenReplies; }

bool QvNetSession::Activate() {
    // A repeated call on an active session does nothing; after a failure active_ stays false, so
    // the next call tries again.
    if (!active_) active_ = activator_->ActivateSession(*this);
    return active_;
}

// The order matters: mark the session as closing, wake a waiting receive thread, then unbind.
// Unbinding first would have to sit out the hold time of a reply that nobody takes.
void QvNetSession::Deactivate() {
    {
        // A receive thread waiting to store a reply gives up: unbinding
        // waits for the delivery in progress.
        std::lock_guard guard(replyLock_);
        // Set under replyLock_, so that a receive thread cannot test it, miss the change and then
        // go to sleep past the notification below.
        closing_ = true;
        // A reply that came for the request and was never taken.
        if (stored_) ++untakenReplies;
        stored_ = false;
    }
    replyTakenCv_.notify_all();
    if (!active_) return;
    activator_->DeactivateSession(*this);
    active_ = false;
    // From here on the answer and acknowledge senders return NoLowerLink.
    tx_ = nullptr;
}

void QvNetSession::SetResponseTimeout(std::chrono::milliseconds timeout) {
    // A wait already running keeps its old limit, since TakeReply works out its deadline once at
    // the start.
    responseTimeout_ = timeout.count();
}

std::chrono::milliseconds QvNetSession::GetResponseTimeout() const {
    return std::chrono::milliseconds(responseTimeout_.load());
}

// The new address is in place before the activator is asked to move the session, and the old one
// is handed along. If the session is inactive or the move is refused, the old address comes back
// and the result is false.
bool QvNetSession::SetDestination(std::uint32_t address) {
    const std::uint32_t previous = destination_.exchange(address);
    if (active_ && activator_->MoveSession(*this, previous)) return true;
    destination_ = previous;
    return false;
}

// Returns whether a handler was set before; null removes it. Events are dispatched under the same
// lock, so once this returns no other thread is still inside the old handler on this session's
// behalf.
bool QvNetSession::SetEventHandler(IQvNetEventHandler* handler) {
    std::lock_guard guard(sessionLock_);
    const bool had = eventHandler_ != nullptr;
    eventHandler_ = handler;
    return had;
}

bool QvNetSession::SetGroupRequestHandler(IQvNetRequestHandler* handler) {
    std::lock_guard guard(sessionLock_);
    const bool had = groupRequestHandler_ != nullptr;
    groupRequestHandler_ = handler;
    return had;
}

// The caller keeps ownership, so the decoder must outlive its registration here. Null removes the
// decoder, and requests of that class are then dropped.
bool QvNetSession::SetDirectRequestDecoder(IQvNetRxProtocol* decoder, std::uint8_t deviceClass) {
    if (deviceClass >= kCoreDeviceClassCount) return false;
    std::lock_guard guard(sessionLock_);
    // Destroys an owned predecessor. RxRequest takes the same lock, so it cannot see the old
    // pointer between this line and the next.
    ownedDecoders_[deviceClass].reset();
    decoders_[deviceClass] = decoder;
    return true;
}

bool QvNetSession::SetOwnedDirectRequestDecoder(std::unique_ptr<IQvNetRxProtocol> decoder,
                                                std::uint8_t deviceClass) {
    if (deviceClass >= kCoreDeviceClassCount) return false;
    std::lock_guard guard(sessionLock_);
    // The raw pointer must be read before the move below, which leaves the parameter empty.
    decoders_[deviceClass] = decoder.get();
    ownedDecoders_[deviceClass] = std::move(decoder);
    return true;
}

// Accepts only kDeviceClassAny and does not replace a decoder that is already set; both cases
// return false.
bool QvNetSession::CreateAnyClassDecoder(IQvNetRequestHandler* handler, std::uint8_t deviceClass) {
    if (deviceClass != kDeviceClassAny) return false;
    {
        // Held only for the test, because SetOwnedDirectRequestDecoder takes this lock itself.
        std::lock_guard guard(sessionLock_);
        if (decoders_[deviceClass] != nullptr) return false;
    }
    return SetOwnedDirectRequestDecoder(
        std::make_unique<DeviceClassAnyRequestDecoder>(this, handler, nullptr, nullptr),
        deviceClass);
}

// ---------------------------------------------------------------------------
// Receiving (driver's receive thread).

bool QvNetSession::Concerns(const QvNetMessage& message) const {
    return message.transactionId == GetTransactionId() || acceptAny_;
}

// The handler runs on the receive thread with sessionLock_ held, so a slow handler also holds up
// the setters and incoming requests.
void QvNetSession::HandOnCoreEvent(const QvNetMessage& message, std::uint8_t kind,
                                   std::uint8_t statusClass, std::uint16_t statusNumber,
                                   QvNetPayload payload) {
    std::lock_guard guard(sessionLock_);
    if (eventHandler_ != nullptr) {
        DispatchCoreEvent(*eventHandler_, message, kind, statusClass, statusNumber, payload);
    }
}

void QvNetSession::RxAcknowledge(const QvNetMessage& message, std::uint8_t statusClass,
                                 std::uint16_t statusNumber, QvNetPayload payload) {
    if (!Concerns(message) || message.domain != kPacketDomainCore) return;
    HandOnCoreEvent(message, kPacketKindAcknowledge, statusClass, statusNumber, payload);
    // With acceptAny_ set, messages reach only the event handler and no waiting request is woken.
    // The payload of an acknowledgement is likewise passed to the handler but not stored.
    if (!acceptAny_) StoreReply(message, kPacketKindAcknowledge, statusClass, statusNumber, {});
}

void QvNetSession::RxAnswer(const QvNetMessage& message, std::uint8_t statusClass,
                            std::uint16_t statusNumber, QvNetPayload payload) {
    if (!Concerns(message) || message.domain != kPacketDomainCore) return;
    HandOnCoreEvent(message, kPacketKindAnswer, statusClass, statusNumber, payload);
    if (!acceptAny_) StoreReply(message, kPacketKindAnswer, statusClass, statusNumber, payload);
}

void QvNetSession::RxRequest(const QvNetMessage& message, std::uint8_t requestCode,
                             std::uint8_t deviceClass, QvNetPayload payload) {
    // This also guards the array index below. A class out of range is answered as a bad packet,
    // while a valid class without a decoder is dropped silently.
    if (deviceClass >= kCoreDeviceClassCount) {
        TxBadPacketAnswer(message.source, message.transactionId);
        return;
    }
    std::lock_guard guard(sessionLock_);
    if (IQvNetRxProtocol* decoder = decoders_[deviceClass]; decoder != nullptr) {
        decoder->RxRequest(message, requestCode, deviceClass, payload);
    }
}

void QvNetSession::RxGroupRequest(const QvNetMessage& message, std::uint8_t requestCode,
                                  QvNetPayload) {
    if (message.domain != kPacketDomainCore || requestCode != CoreRequest_DeviceInfo) return;
    std::lock_guard guard(sessionLock_);
    if (groupRequestHandler_ != nullptr) {
        // Source, destination and transaction ID are passed on so that the handler can address its
        // answer to the asker.
        groupRequestHandler_->OnQuery(message.source, message.destination, message.transactionId);
    }
}

// Fills the one reply slot on the receive thread. A reply whose transaction ID is not the expected
// one is ignored without being counted.
void QvNetSession::StoreReply(const QvNetMessage& message, std::uint8_t kind,
                              std::uint8_t statusClass, std::uint16_t statusNumber,
                              QvNetPayload payload) {
    {
        std::unique_lock guard(replyLock_);
        if (message.transactionId != record_.expectedTransactionId) return;
        if (closing_) {
            ++untakenReplies;  // it came as the session left: nobody takes it
            return;
        }
        // The reply before is held for the requester until it takes it or its
        // hold time ends; only then does this one take its place. The receive
        // thread waits only then, not after every reply.
        if (stored_) {
            // The limit runs from when the earlier reply was stored. With a hold time of 100 ms,
            // say, a second reply coming 30 ms after the first waits at most 70 ms. The wait
            // releases replyLock_, so a new request or a shutdown may slip in; hence both tests
            // are made again afterwards.
            replyTakenCv_.wait_until(guard, storedAt_ + timing_.replyHold,
                                     [&] { return !stored_ || closing_; });
            if (message.transactionId != record_.expectedTransactionId) return;
            if (closing_) {
                ++untakenReplies;
                return;
            }
            if (stored_) ++untakenReplies;  // this one takes its place
        }
        QvNetReply& reply = record_.reply;
        reply.domain = message.domain;
        reply.kind = kind;
        reply.type = message.type;
        reply.source = message.source;
        reply.destination = message.destination;
        reply.length = 0;
        // An acknowledgement carries no status, whatever an earlier reply had.
        reply.statusClass = kNoStatusClass;
        reply.statusNumber = kNoStatusNumber;
        if (kind == kPacketKindAnswer) {
            reply.statusClass = statusClass;
            reply.statusNumber = statusNumber;
            // A payload longer than the reply buffer is cut to the buffer's size.
            const std::size_t n = std::min<std::size_t>(payload.size(), reply.bytes.size());
            std::copy_n(payload.begin(), n, reply.bytes.begin());
            reply.length = static_cast<std::uint8_t>(n);
        }
        stored_ = true;
        // The hold time starts here, so time spent waiting for the slot does not count against
        // this reply.
        storedAt_ = std::chrono::steady_clock::now();
    }
    // Signalled outside the reply lock, so that the requester it wakes finds
    // the lock free.
    replyReady_.signal();
}

// ---------------------------------------------------------------------------
// The request engine (requester's thread).

void QvNetSession::PrepareRequest() {
    // A cancelled operation sends nothing more.
    ThrowIfCancelled();
    // The flag is set after a time-out or a cancel. A fresh ID makes a late reply to the abandoned
    // request fail the match in StoreReply. If renewal fails, the flag stays set and the next
    // request tries again.
    if (renewTransactionId_ && activator_->RenewTransactionId(*this)) renewTransactionId_ = false;
    std::lock_guard guard(replyLock_);
    record_ = ReplyRecord{};
    QvNetReply& reply = record_.reply;
    reply.domain = kNoDomain;
    reply.kind = kNoKind;
    reply.type = kNoType;
    reply.statusClass = kNoStatusClass;
    reply.statusNumber = kNoStatusNumber;
    const auto* socket = dynamic_cast<const QvNetSocket*>(tx_.load());
    // The source is 0 when there is no transmitter or it is not a QvNetSocket.
    reply.source = socket != nullptr ? socket->GetLocalAddress() : 0;
    reply.destination = GetDestination();
    // Must follow the renewal above, or replies to the new ID would be ignored.
    record_.expectedTransactionId = GetTransactionId();
    // Clears what an earlier request left behind: the stored flag, and with the next line a signal
    // still set, which would wake TakeReply with nothing to take.
    stored_ = false;
    (void)replyReady_.timedwait(std::chrono::milliseconds::zero());
    // A receive thread still waiting with an older reply wakes, compares the transaction ID again
    // and can give up early.
    replyTakenCv_.notify_all();
}

// Runs before PrepareRequest, so a refused send leaves the reply slot and transaction ID as they
// were. A null payload counts as length 0, and a payload of exactly the given room still passes.
StatusWord QvNetSession::CheckSend(const PacketBuffer* payload, std::uint32_t room) const {
    if (!active_ || tx_.load() == nullptr) {
        // A link whose opening a cancel ended: the operation ends here.
        ThrowIfCancelled();
        return kStatusNoTransaction;
    }
    const std::uint32_t length = payload != nullptr ? payload->TotalLength() : 0;
    return length > room ? kStatusPacketOverflow : kStatusSuccess;
}

StatusWord QvNetSession::SendRequest(std::uint8_t domain, std::uint8_t type,
                                     std::uint8_t requestCode, std::uint8_t deviceClass,
                                     const PacketBuffer* payload) {
    const StatusWord checked = CheckSend(payload, kMaxRequestPayload);
    if (checked != kStatusSuccess) return checked;
    // Must come before transmitting: the reply may arrive on the receive thread before TxRequest
    // returns, and the slot has to expect it by then. Success means the request was handed on; the
    // Wait methods tell how it was received.
    PrepareRequest();
    tx_.load()->TxRequest(domain, type, requestCode, deviceClass, GetTransactionId(), payload);
    return kStatusSuccess;
}

StatusWord QvNetSession::SendGroupRequest(std::uint8_t domain, std::uint8_t type,
                                          std::uint8_t requestCode, const PacketBuffer* payload) {
    // Same sequence as SendRequest, but with the payload limit for group requests.
    const StatusWord checked = CheckSend(payload, kMaxGroupRequestPayload);
    if (checked != kStatusSuccess) return checked;
    PrepareRequest();
    tx_.load()->TxGroupRequest(domain, type, requestCode, GetTransactionId(), payload);
    return kStatusSuccess;
}

bool QvNetSession::TakeReply() {
    // One fixed deadline for the whole call, so that going round the loop does not lengthen the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + GetResponseTimeout();
    // A cancel of the operation this thread runs ends the wait at once; the
    // reply, should it still come, belongs to no request.
    const CancelRequest::Wake cancelWake([this] { replyReady_.signal(); });
    const auto cancelled = [] {
        const CancelRequest* request = CancelRequest::OfThisThread();
        return request != nullptr && request->IsSet();
    };
    for (;;) {
        // Tested before the wait, for a cancel that came earlier, and again after it, since the
        // signal may come from a cancel rather than a reply.
        if (cancelled()) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Whole milliseconds are used, so 1.9 ms left becomes a wait of 1 ms. Past the deadline
        // the wait is 0, a last look that still finds a reply already stored.
        const bool timedOut = replyReady_.timedwait(std::max(left, std::chrono::milliseconds(0)));
        if (cancelled()) break;
        {
            std::lock_guard guard(replyLock_);
            // A reply held past its hold time is nobody's any more.
            if (stored_ && std::chrono::steady_clock::now() - storedAt_ > timing_.replyHold) {
                stored_ = false;
                ++untakenReplies;
            }
            if (stored_) {
                // Copied under the lock, so the Wait methods can read taken_ while the receive
                // thread fills the slot with the next reply.
                taken_ = record_.reply;
                stored_ = false;
                // A reply stored just as the time ran out: its signal is still set.
                if (timedOut) (void)replyReady_.timedwait(std::chrono::milliseconds::zero());
            } else if (timedOut) {
                return false;
            } else {
                continue;  // it was held too long; wait on
            }
        }
        replyTakenCv_.notify_all();  // a receive thread may wait to store the next one
        return true;
    }
    // Cancelled: thrown, unless the wait is part of an unwinding already;
    // then it ends as a time-out.
    renewTransactionId_ = true;
    // The flag above is set first because a throw here skips the callers' own setting of it.
    ThrowIfCancelled();
    return false;
}

StatusWord QvNetSession::WaitForAcknowledge() {
    if (disabled_) return kStatusSessionDisabled;
    if (!TakeReply()) {
        renewTransactionId_ = true;
        return kStatusTidTimeout;
    }
    // An answer arriving in place of the acknowledgement is not success: its domain and status are
    // returned as the status word.
    if (taken_.kind == kPacketKindAnswer) {
        return MakeStatusWord(taken_.domain, taken_.statusClass, taken_.statusNumber);
    }
    return kStatusSuccess;
}

StatusWord QvNetSession::WaitForAnswer(std::uint8_t statusClass, std::uint16_t statusNumber) {
    if (disabled_) return kStatusSessionDisabled;
    if (!TakeReply()) {
        renewTransactionId_ = true;
        return kStatusTidTimeout;
    }
    // The kind is not tested. An acknowledgement holds the placeholder status, so it fails this
    // comparison against a real expected status and falls through to the status word below.
    if (taken_.statusClass == statusClass && taken_.statusNumber == statusNumber) {
        return kStatusSuccess;
    }
    return MakeStatusWord(taken_.domain, taken_.statusClass, taken_.statusNumber);
}

StatusWord QvNetSession::WaitForAnswerData(std::uint8_t statusClass, std::uint16_t statusNumber,
                                           std::vector<std::uint8_t>& data) {
    const StatusWord status = WaitForAnswer(statusClass, statusNumber);
    // On failure or an empty answer, data keeps its earlier contents, so callers should not take a
    // non-empty vector as proof of new data.
    if (status == kStatusSuccess && taken_.length != 0) {
        const QvNetPayload payload = taken_.Payload();
        data.assign(payload.begin(), payload.end());
    }
    return status;
}

PktResult QvNetSession::SendAnswer(std::uint32_t destination, std::uint8_t domain,
                                   std::uint8_t type, std::uint8_t statusClass,
                                   std::uint16_t statusNumber, std::uint32_t tid,
                                   const PacketBuffer* payload) {
    // Loaded once, so the null test and the call use the same pointer even if Deactivate clears
    // tx_ in between.
    IQvNetTxProtocol* tx = tx_.load();
    if (tx == nullptr) return PktResult::NoLowerLink;
    return tx->TxAnswer(destination, domain, type, statusClass, statusNumber, tid, payload);
}

PktResult QvNetSession::SendAcknowledge(std::uint32_t destination, std::uint8_t domain,
                                       std::uint8_t type, std::uint32_t tid,
                                       const PacketBuffer* payload) {
    IQvNetTxProtocol* tx = tx_.load();
    if (tx == nullptr) return PktResult::NoLowerLink;
    return tx->TxAcknowledge(destination, domain, type, tid, payload);
}

// Sends with the caller's own transaction ID and skips CheckSend and PrepareRequest. The expected
// ID stays unchanged, so a reply is stored for the Wait methods only if its ID happens to match
// that one.
PktResult QvNetSession::SendRequestWithId(std::uint8_t domain, std::uint8_t type,
                                          std::uint8_t requestCode, std::uint8_t deviceClass,
                                          std::uint32_t tid, const PacketBuffer* payload) {
    IQvNetTxProtocol* tx = tx_.load();
    if (tx == nullptr) return PktResult::NoLowerLink;
    return tx->TxRequest(domain, type, requestCode, deviceClass, tid, payload);
}

PktResult QvNetSession::SendCoreAnswer(std::uint32_t destination, std::uint8_t statusClass,
                                       std::uint16_t statusNumber, std::uint32_t tid,
                                       const PacketBuffer* payload) {
    return SendAnswer(destination, kPacketDomainCore, kCoreMessageAnswer, statusClass,
                      statusNumber, tid, payload);
}

}  // namespace qv
