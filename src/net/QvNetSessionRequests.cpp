// The core requests of a session.

#include <algorithm>
#include <utility>
#include <vector>

#include "net/ByteCursor.h"
#include "net/QvNetQueryHandler.h"
#include "net/QvNetSession.h"

namespace qv {
namespace {

// The status words of core errors that some answers come with.
constexpr StatusWord kCoreMinLeaseInterval = 0x0002000Bu;
// The refusal that carries the verbosity already granted; TxResourceIdRequest hands that value
// back to its caller.
constexpr StatusWord kCoreConflictingVerbosity = 0x0002000Eu;
// The refusal that carries a least interval of four bytes, unlike the two bytes that come with
// kCoreMinLeaseInterval.
constexpr StatusWord kCoreMinTimeInterval = 0x0002000Fu;
// What waiting for piece (0, 7) gives when the completion (0, 8) comes.
constexpr StatusWord kCorePublishComplete = 0x00000008u;
// A multi-packet answer stops after this many pieces.
constexpr std::size_t kMaxAnswerPieces = 1024;

// The least interval that a (2, 11) answer names, when it names one.
void TakeLeastInterval(QvNetPayload answer, std::uint16_t& interval) {
    // When the answer is too short for the value, the read fails and interval keeps what the
    // caller put there.
    ByteReader r(answer);
    std::uint16_t least = 0;
    if (r.U16BE(least)) interval = least;
}

// Appends bytes to data without letting it grow beyond limit.
void AppendBounded(std::vector<std::uint8_t>& data, QvNetPayload bytes, std::size_t limit) {
    // The comparison comes before the subtraction because the sizes are unsigned and would wrap.
    // With limit 8 and 6 bytes held, a piece of 5 adds only its first 2; once 8 are held, room is
    // 0 and nothing more is added.
    const std::size_t room = limit > data.size() ? limit - data.size() : 0;
    data.insert(data.end(), bytes.begin(), bytes.begin() + std::min(room, bytes.size()));
}

}  // namespace

// Every request in this file goes through here except the group query, which uses
// SendGroupRequest. A group destination is refused before anything is sent, since these requests
// expect the reply of one node.
StatusWord QvNetSession::SendCoreRequest(std::uint8_t requestCode, const PacketBuffer* payload) {
    if (IsGroupAddress(GetDestination())) return kStatusSocketMismatch;
    return SendRequest(kPacketDomainCore, kCoreMessageRequest, requestCode, kDeviceClassAny,
                       payload);
}

// For requests whose only reply is an acknowledgement. When sending fails, its status is returned
// at once, because no reply can be expected.
StatusWord QvNetSession::CoreAcknowledged(std::uint8_t requestCode, const PacketBuffer* payload) {
    const StatusWord sent = SendCoreRequest(requestCode, payload);
    return sent != kStatusSuccess ? sent : WaitForAcknowledge();
}

// For requests answered by one informational status, given by info. The answer stays in Reply(),
// where the callers decode it after a success; some also read it after a refusal that carries a
// value.
StatusWord QvNetSession::CoreAnswered(std::uint8_t requestCode, std::uint16_t info,
                                      const PacketBuffer* payload) {
    const StatusWord sent = SendCoreRequest(requestCode, payload);
    return sent != kStatusSuccess ? sent : WaitForAnswer(StatusClass_Info, info);
}

// Writes to info only after the answer has decoded, so on any failure the caller's record is
// unchanged.
StatusWord QvNetSession::GetDeviceInfo(QvNetDeviceInfo& info) {
    const StatusWord status = CoreAnswered(CoreRequest_DeviceInfo, CoreInfo_DeviceInfo);
    if (status != kStatusSuccess) return status;
    const auto decoded = QvNetDeviceInfo::Decode(Reply().Payload());
    if (!decoded) return kStatusUnexpectedValue;
    info = *decoded;
    return status;
}

// The same exchange as GetDeviceInfo, but the payload goes undecoded to the handler together with
// the address that answered.
StatusWord QvNetSession::TxDeviceInfoRequest(QvNetQueryHandler& handler) {
    const StatusWord status = CoreAnswered(CoreRequest_DeviceInfo, CoreInfo_DeviceInfo);
    if (status == kStatusSuccess) handler.Dispatch(Reply().source, Reply().Payload());
    return status;
}

// Sends one request to a group and gathers answers until the window of the given seconds closes or
// the handler stops it. No answer at all is still a success; the handler is the one that learns
// what came.
StatusWord QvNetSession::TxQueryRequest(QvNetQueryHandler& handler, std::uint32_t seconds) {
    if (!IsGroupAddress(GetDestination())) {
        // A destination that is not a group is reported through the handler, not through the
        // status: nothing is sent, and the caller sees success.
        handler.HandleUnexpectedAnswer({QueryError_NotAGroup, GetDestination(), 0});
        return kStatusSuccess;
    }
    const StatusWord sent =
        SendGroupRequest(kPacketDomainCore, kCoreMessageRequest, CoreRequest_DeviceInfo, nullptr);
    if (sent != kStatusSuccess) return sent;
    // A disabled session's waits end at once: listening would only spin.
    if (IsDisabled()) return kStatusSessionDisabled;
    // The window is measured on windowClock when one is set, otherwise on the steady clock. All
    // readings for the deadline must come from this one source to be comparable.
    const auto clock = [this] {
        return timing_.windowClock ? timing_.windowClock() : std::chrono::steady_clock::now();
    };
    const auto deadline = clock() + seconds * timing_.querySecond;
    // No wait for an answer outlasts the window, nor the interval at which
    // a handler that may end the window is asked.
    const std::chrono::milliseconds response = GetResponseTimeout();
    const std::chrono::milliseconds wait =
        handler.CanStopListening() ? std::min(response, kQueryStopCheck) : response;
    bool stopped = false;
    // A single reading of the clock serves both the test and the remaining time, so left cannot be
    // negative inside the loop.
    for (auto now = clock(); now <= deadline; now = clock()) {
        if (handler.StopListening()) {
            stopped = true;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // With 400 ms left and a wait of 250 ms, this waits 250; with 100 ms left it waits 100.
        // The cast to milliseconds can round the remainder down to 0, which is raised to 1.
        SetResponseTimeout(std::min(std::max(left, std::chrono::milliseconds(1)), wait));
        // A timeout or another status does not end the window; the loop simply looks at the clock
        // and the handler again.
        if (WaitForAnswer(StatusClass_Info, CoreInfo_DeviceInfo) == kStatusSuccess) {
            handler.Dispatch(Reply().source, Reply().Payload());
        }
    }
    // The requester's clock closed the window; answers that came within it
    // may still wait in the link, untaken by a requester that was held off
    // the processor. They are the window's answers: none is left unseen
    // before the caller reads the loss count.
    if (!stopped) TakeWhatTheLinkHolds(handler, std::max(response, kQuerySettleLimit));
    SetResponseTimeout(response);
    return kStatusSuccess;
}

// Goes on taking answers until the link is settled and no reply is held, the handler stops, or
// nothing has been taken for longer than bound. It leaves the response timeout changed, so the
// caller must restore it.
void QvNetSession::TakeWhatTheLinkHolds(QvNetQueryHandler& handler,
                                        std::chrono::milliseconds bound) {
    // Short waits let the loop ask the link again soon instead of sitting out a full response
    // timeout.
    SetResponseTimeout(kQuerySettleLook);
    // The bound runs from the last reply taken, not from the start, so a long run of answers is
    // not cut off. The steady clock is used here even when the window has a clock of its own.
    auto lastTaken = std::chrono::steady_clock::now();
    for (;;) {
        // The link first, then the reply held here: an answer that goes up
        // after the link was asked is found held, or is on its way still.
        const bool linkSettled = activator_->IsLinkSettled();
        bool held = false;
        {
            // The lock covers just this reading of stored_. It must be released before
            // WaitForAnswer, which has to take the reply.
            std::lock_guard guard(replyLock_);
            held = stored_;
        }
        // Both conditions are needed: a settled link may already have handed up a reply that
        // nobody has taken, and an empty slot says nothing about what the link still holds.
        if (linkSettled && !held) return;
        if (std::chrono::steady_clock::now() - lastTaken > bound) {
            // The link holds what it does not hand up: the answer is lost.
            CountUntakenReply();
            return;
        }
        const StatusWord status = WaitForAnswer(StatusClass_Info, CoreInfo_DeviceInfo);
        // A timeout took nothing, so lastTaken stays as it is and the bound keeps running.
        if (status == kStatusTidTimeout) continue;
        // A reply with some other status also counts as progress, though only a success is
        // dispatched.
        lastTaken = std::chrono::steady_clock::now();
        if (status == kStatusSuccess) {
            handler.Dispatch(Reply().source, Reply().Payload());
            if (handler.StopListening()) return;
        }
    }
}

// The caller's time is replaced only by an answer that decodes; one that does not gives
// kStatusUnexpectedValue.
StatusWord QvNetSession::TxGetDateTimeRequest(QvNetTime& time) {
    const StatusWord status = CoreAnswered(CoreRequest_GetDateTime, CoreInfo_Time);
    if (status != kStatusSuccess) return status;
    const auto decoded = QvNetTime::Decode(Reply().Payload());
    if (!decoded) return kStatusUnexpectedValue;
    time = *decoded;
    return status;
}

StatusWord QvNetSession::TxSetDateTimeRequest(const QvNetTime& time) {
    const auto record = time.Encode();
    const PacketBuffer payload(record.data(), kTimeRecordLength);
    return CoreAcknowledged(CoreRequest_SetDateTime, &payload);
}

StatusWord QvNetSession::TxCode3Request() { return CoreAcknowledged(CoreRequest_Code3); }

StatusWord QvNetSession::TxPingRequest() { return CoreAcknowledged(CoreRequest_Ping); }

// The payload is a count byte followed by the ids in big-endian order: 3 ids make 1 + 4 * 3 = 13
// bytes, the first of them 3. An empty list is refused without sending.
StatusWord QvNetSession::TxSetBindingsRequest(std::span<const std::uint32_t> ids) {
    if (ids.empty()) return kStatusBadValue;
    std::vector<std::uint8_t> bytes(1 + 4 * ids.size());
    ByteWriter w(bytes);
    w.U8(static_cast<std::uint8_t>(ids.size()));
    for (const std::uint32_t id : ids) w.U32BE(id);
    const PacketBuffer payload(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return CoreAcknowledged(CoreRequest_SetBindings, &payload);
}

// Decodes into a value of its own and moves it out last, so pairs keeps its old content on any
// failure and is replaced, not extended, on success.
StatusWord QvNetSession::TxProtocolSupportRequest(std::vector<ProtocolPair>& pairs) {
    const StatusWord status = CoreAnswered(CoreRequest_ProtocolSupport, CoreInfo_ProtocolSupport);
    if (status != kStatusSuccess) return status;
    auto decoded = DecodeProtocolPairs(Reply().Payload());
    if (!decoded) return kStatusUnexpectedValue;
    pairs = std::move(*decoded);
    return status;
}

StatusWord QvNetSession::TxRebootRequest() { return CoreAcknowledged(CoreRequest_Reboot); }

// The three-byte head and the password are chained as two buffers and go out as one payload, with
// the head first. The password has no terminator; its length stands in the head.
StatusWord QvNetSession::TxSetPasswordRequest(std::uint8_t selector, std::uint8_t kind,
                                              std::span<const std::uint8_t> password) {
    const std::uint8_t head[3] = {selector, kind, static_cast<std::uint8_t>(password.size())};
    const PacketBuffer bytes(password.data(), static_cast<std::uint32_t>(password.size()));
    const PacketBuffer payload(head, sizeof head, &bytes);
    return CoreAcknowledged(CoreRequest_SetPassword, &payload);
}

StatusWord QvNetSession::TxSetNameRequest(std::string_view name) {
    // The terminating zero is part of the field, so the longest name accepted is one byte shorter
    // than the field. A longer one is refused, not cut.
    if (name.size() + 1 > kDeviceNameFieldLength) return kStatusBadValue;
    std::vector<std::uint8_t> bytes(name.begin(), name.end());
    bytes.push_back(0);
    const PacketBuffer payload(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return CoreAcknowledged(CoreRequest_SetName, &payload);
}

// Waits for the completion alone and hands no data back. TxPublishDataRequest sends the same
// request but collects the pieces.
StatusWord QvNetSession::TxPublishRequest(std::uint16_t item) {
    std::uint8_t bytes[2];
    ByteWriter(bytes).U16BE(item);
    const PacketBuffer payload(bytes, sizeof bytes);
    return CoreAnswered(CoreRequest_Publish, CoreInfo_PublishComplete, &payload);
}

// One request brings a run of pieces and then a completion. The pieces are gathered in data first,
// so buffer and length stay untouched unless the completion arrives.
StatusWord QvNetSession::TxPublishDataRequest(std::uint16_t item, std::span<std::uint8_t> buffer,
                                              std::uint32_t& length) {
    std::uint8_t bytes[2];
    ByteWriter(bytes).U16BE(item);
    const PacketBuffer payload(bytes, sizeof bytes);
    StatusWord status = SendCoreRequest(CoreRequest_Publish, &payload);
    if (status != kStatusSuccess) return status;
    std::vector<std::uint8_t> data;
    for (std::size_t pieces = 0;; ++pieces) {
        // Tested before the wait: 1024 pieces are accepted, and if the completion has not come by
        // then the call fails. Without this, a peer that never completes would hold the caller
        // here.
        if (pieces == kMaxAnswerPieces) return kStatusBufferOverflow;
        std::vector<std::uint8_t> piece;
        status = WaitForAnswerData(StatusClass_Info, CoreInfo_Publish, piece);
        // The completion also leaves the loop here, since it is not the status waited for; the
        // test after the loop tells it from a timeout or an error.
        if (status != kStatusSuccess) break;
        if (!piece.empty()) piece.pop_back();  // the piece's terminating zero
        // Pieces beyond the buffer's size are still received but not stored, so that the exchange
        // runs on to its completion.
        AppendBounded(data, piece, buffer.size());
    }
    if (status != kCorePublishComplete) return status;
    const std::size_t copied = std::min(data.size(), buffer.size());
    std::copy_n(data.begin(), copied, buffer.begin());
    if (copied > 0) buffer[copied - 1] = 0;
    length = static_cast<std::uint32_t>(copied);
    // An answer shorter than the buffer is reported as kStatusBufferUnderflow although its data
    // and length are filled in; success means that the buffer was filled.
    return copied < buffer.size() ? kStatusBufferUnderflow : kStatusSuccess;
}

StatusWord QvNetSession::TxCode16Request() { return CoreAcknowledged(CoreRequest_Code16); }

// The interval goes both ways: the caller's wish on entry, the lease's interval on success. The id
// is written only on success.
StatusWord QvNetSession::TxPublishLeaseRequest(std::uint32_t& leaseId, std::uint16_t& interval,
                                               std::uint8_t verbosity) {
    std::uint8_t bytes[3];
    ByteWriter w(bytes);
    w.U16BE(interval);
    w.U8(verbosity);
    const PacketBuffer payload(bytes, sizeof bytes);
    const StatusWord status =
        CoreAnswered(CoreRequest_PublishLease, CoreInfo_PublishLease, &payload);
    if (status == kStatusSuccess) {
        const auto lease = DecodeLease(Reply().Payload());
        if (!lease) return kStatusUnexpectedValue;
        leaseId = lease->leaseId;
        interval = lease->interval;
    } else if (status == kCoreMinLeaseInterval) {
        // The call still fails with this status, but interval now holds the least value the peer
        // named, when the answer held one.
        TakeLeastInterval(Reply().Payload(), interval);
    }
    return status;
}

StatusWord QvNetSession::TxRenewPublishLeaseRequest(std::uint32_t leaseId,
                                                    std::uint16_t& interval) {
    const auto bytes = LeaseRecord(leaseId, interval);
    const PacketBuffer payload(bytes.data(), bytes.size());
    const StatusWord status =
        CoreAnswered(CoreRequest_RenewPublishLease, CoreInfo_PublishLease, &payload);
    if (status == kStatusSuccess) {
        const auto lease = DecodeLease(Reply().Payload());
        // A renewal must answer for the lease that was asked about; another id is refused and the
        // caller's interval stays.
        if (!lease || lease->leaseId != leaseId) return kStatusUnexpectedValue;
        interval = lease->interval;
    } else if (status == kCoreMinLeaseInterval) {
        TakeLeastInterval(Reply().Payload(), interval);
    }
    return status;
}

StatusWord QvNetSession::TxReleasePublishLeaseRequest(std::uint32_t leaseId) {
    std::uint8_t bytes[4];
    ByteWriter(bytes).U32BE(leaseId);
    const PacketBuffer payload(bytes, sizeof bytes);
    return CoreAcknowledged(CoreRequest_ReleasePublishLease, &payload);
}

// Both verbosity and interval are wishes on entry and are overwritten by the grant. A refusal that
// names the limiting value changes just that one of the two, and its status is still returned.
StatusWord QvNetSession::TxResourceIdRequest(std::uint32_t resource, std::uint16_t item,
                                             std::uint8_t& verbosity, std::uint32_t& interval) {
    const auto bytes = ResourceIdRecord(resource, item, verbosity, interval);
    const PacketBuffer payload(bytes.data(), bytes.size());
    const StatusWord status =
        CoreAnswered(CoreRequest_ResourceId, CoreInfo_ResourceIdGranted, &payload);
    ByteReader answer(Reply().Payload());
    if (status == kStatusSuccess) {
        const auto grant = DecodeResourceIdGrant(answer.Rest());
        // The grant must repeat both the resource and the item, so that an answer about another
        // pair does not overwrite the caller's values.
        if (!grant || grant->resource != resource || grant->item != item) {
            return kStatusUnexpectedValue;
        }
        verbosity = grant->verbosity;
        interval = grant->interval;
    } else if (status == kCoreMinTimeInterval) {
        std::uint32_t least = 0;
        if (answer.U32BE(least)) interval = least;  // the least interval allowed
    } else if (status == kCoreConflictingVerbosity) {
        std::uint8_t held = 0;
        if (answer.U8(held)) verbosity = held;  // the verbosity already granted
    }
    return status;
}

StatusWord QvNetSession::TxReleaseResourceIdRequest(std::uint32_t resource, std::uint16_t item) {
    std::uint8_t bytes[6];
    ByteWriter w(bytes);
    w.U32BE(resource);
    w.U16BE(item);
    const PacketBuffer payload(bytes, sizeof bytes);
    return CoreAcknowledged(CoreRequest_ReleaseResourceId, &payload);
}

// Like TxPublishDataRequest, but each piece carries its number and the count of pieces, so the end
// is read from the pieces and not from a completion. An item of 0 accepts pieces of any item; the
// selector must match in each case.
StatusWord QvNetSession::TxPublishDiagnosticRequest(std::uint16_t item, std::uint8_t selector,
                                                    std::span<std::uint8_t> buffer,
                                                    std::uint32_t& length) {
    std::uint8_t bytes[5];
    ByteWriter w(bytes);
    w.U16BE(item);
    w.U8(selector);
    w.Zeros(2);
    const PacketBuffer payload(bytes, sizeof bytes);
    const StatusWord sent = SendCoreRequest(CoreRequest_PublishDiagnostic, &payload);
    if (sent != kStatusSuccess) return sent;
    std::vector<std::uint8_t> data;
    for (std::size_t pieces = 0;; ++pieces) {
        if (pieces == kMaxAnswerPieces) return kStatusBufferOverflow;
        std::vector<std::uint8_t> piece;
        const StatusWord status =
            WaitForAnswerData(StatusClass_Info, CoreInfo_PublishDiagnostic, piece);
        // Any status other than the expected one ends the call with buffer and length untouched,
        // even when earlier pieces have arrived.
        if (status != kStatusSuccess) return status;
        const auto decoded = DecodeDiagnosticPiece(piece);
        if (!decoded || (item != 0 && decoded->item != item) || decoded->selector != selector) {
            return kStatusUnexpectedValue;
        }
        const QvNetPayload body = decoded->data;
        // The last byte of each body is left out so that the pieces join without a gap. An empty
        // body is passed as it is, because size() - 1 would wrap.
        AppendBounded(data, body.empty() ? body : body.first(body.size() - 1), buffer.size());
        // With a count of 3 the loop ends after number 3. A count of 0 ends it after the first
        // piece.
        if (decoded->number >= decoded->count) break;  // the last piece
    }
    const std::size_t copied = std::min(data.size(), buffer.size());
    std::copy_n(data.begin(), copied, buffer.begin());
    // In a buffer of 8, an answer of 5 bytes gets its zero at index 5 and length 5. An answer of 8
    // or more fills the buffer, its last byte gives way to the zero, and length is 8. An empty
    // buffer is not written at all.
    if (copied < buffer.size()) {
        buffer[copied] = 0;
    } else if (!buffer.empty()) {
        buffer[buffer.size() - 1] = 0;
    }
    length = static_cast<std::uint32_t>(copied);
    return copied < buffer.size() ? kStatusBufferUnderflow : kStatusSuccess;
}

}  // namespace qv
