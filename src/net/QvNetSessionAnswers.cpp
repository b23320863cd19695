// The core answers a session sends when the program plays a device.

#include <algorithm>
#include <vector>

#include "net/ByteCursor.h"
#include "net/PktInterceptor.h"
#include "net/QvNetSession.h"

namespace qv {
namespace {

// A published text goes in pieces of at most this many bytes, each followed
// by a zero, so that every piece fits an answer.
constexpr std::size_t kPublishPieceLength = kMaxAnswerPayload - 1;
// A diagnostic block goes in pieces of at most this many bytes behind a
// 5-byte piece header and followed by a zero.
constexpr std::size_t kDiagnosticPieceLength = 63;

}  // namespace

// Sends a core answer that is only a class and a number, with no payload. The answers without a
// body go through here, while those with one call SendCoreAnswer themselves. The transaction id
// comes second here but fourth in SendCoreAnswer; all the arguments are integers, so a swapped
// order would still compile.
PktResult QvNetSession::SendCoreStatus(std::uint32_t destination, std::uint32_t tid,
                                       std::uint8_t statusClass, std::uint16_t statusNumber) {
    return SendCoreAnswer(destination, statusClass, statusNumber, tid, nullptr);
}

// An acknowledgement carries no status class or number, so this goes straight to the transmit
// interface instead of through SendCoreAnswer.
PktResult QvNetSession::TxAcknowledgeAnswer(std::uint32_t destination, std::uint32_t tid) {
    // The pointer is atomic and SetTxProtocol may replace it. Loading it once makes sure that the
    // pointer tested for null is the one used for the call.
    IQvNetTxProtocol* tx = tx_.load();
    if (tx == nullptr) return PktResult::NoLowerLink;
    return tx->TxAcknowledge(destination, kPacketDomainCore, kCoreMessageRequest, tid, nullptr);
}

// Builds the payload from up to two linked buffers: the encoded record and, if the caller gave
// them, the device-specific bytes behind it. Without deviceData the link is null and the record
// goes alone.
PktResult QvNetSession::TxDeviceInfoAnswer(
    std::uint32_t destination, std::uint32_t tid, const QvNetDeviceInfo& info,
    std::optional<std::span<const std::uint8_t, 6>> deviceData) {
    // The record stays in a local until the send returns, because the buffer below is built from a
    // pointer into it.
    const auto record = info.Encode(kAnsweredDeviceNameLength);
    const PacketBuffer extra(deviceData ? deviceData->data() : nullptr,
                             deviceData ? kDeviceSpecificDataLength : 0);
    const PacketBuffer payload(record.data(), kDeviceInfoRecordLength,
                               deviceData ? &extra : nullptr);
    return SendCoreAnswer(destination, StatusClass_Info, CoreInfo_DeviceInfo, tid, &payload);
}

PktResult QvNetSession::TxTimeAnswer(std::uint32_t destination, std::uint32_t tid,
                                     const QvNetTime& time) {
    const auto record = time.Encode();
    const PacketBuffer payload(record.data(), kTimeRecordLength);
    return SendCoreAnswer(destination, StatusClass_Info, CoreInfo_Time, tid, &payload);
}

PktResult QvNetSession::TxAnnounceBootEvent(std::uint32_t destination, std::uint32_t tid) {
    return SendCoreStatus(destination, tid, StatusClass_Info, CoreInfo_AnnounceBoot);
}

// The payload is a count byte and then the binding, high byte first: binding 0x01020304 goes as 01
// 01 02 03 04.
PktResult QvNetSession::TxBindingStatusAnswer(std::uint32_t destination, std::uint32_t tid,
                                              std::uint32_t binding) {
    std::uint8_t bytes[5];
    ByteWriter w(bytes);
    w.U8(1);  // one binding
    w.U32BE(binding);
    const PacketBuffer payload(bytes, sizeof bytes);
    return SendCoreAnswer(destination, StatusClass_Info, CoreInfo_BindingStatus, tid, &payload);
}

PktResult QvNetSession::TxProtocolSupportAnswer(std::uint32_t destination, std::uint32_t tid) {
    // The leading 2 counts the (domain, message type) pairs behind it, giving 1 + 2 * 2 = 5 bytes.
    // Adding a pair means changing both the count and the array size.
    const std::uint8_t bytes[5] = {2, kPacketDomainCore, kCoreMessageRequest, kPacketDomainRavelle,
                                   kRavelleMessageRequest};
    const PacketBuffer payload(bytes, sizeof bytes);
    return SendCoreAnswer(destination, StatusClass_Info, CoreInfo_ProtocolSupport, tid, &payload);
}

PktResult QvNetSession::TxSelfTestCompleteEvent(std::uint32_t destination, std::uint32_t tid,
                                                std::uint16_t value) {
    std::uint8_t bytes[2];
    // Big-endian, so 0x1234 goes as 12 34. The temporary writer fills the array in place.
    ByteWriter(bytes).U16BE(value);
    const PacketBuffer payload(bytes, sizeof bytes);
    return SendCoreAnswer(destination, StatusClass_Info, CoreInfo_SelfTestComplete, tid, &payload);
}

// Sends the text as a run of Publish answers under one transaction id and closes it with
// PublishComplete. An empty text still sends one piece, since its terminating zero is data too.
PktResult QvNetSession::TxPublishAnswer(std::uint32_t destination, std::uint32_t tid,
                                        std::string_view text) {
    // A string_view need not end in a zero, so the text is copied to have one appended.
    std::vector<std::uint8_t> rest(text.begin(), text.end());
    rest.push_back(0);  // the text goes with its terminating zero
    for (std::size_t at = 0; at < rest.size();) {
        const std::size_t n = std::min(kPublishPieceLength, rest.size() - at);
        std::vector<std::uint8_t> piece(rest.begin() + at, rest.begin() + at + n);
        // This zero is in addition to the text's own, so the last piece ends in two: "HELLO"
        // becomes 6 bytes with its terminator and goes as a 7-byte payload. A text of exactly
        // kPublishPieceLength bytes needs a second piece, holding just two zeros.
        piece.push_back(0);
        const PacketBuffer payload(piece.data(), static_cast<std::uint32_t>(piece.size()));
        SendCoreAnswer(destination, StatusClass_Info, CoreInfo_Publish, tid, &payload);
        at += n;
    }
    // Sent after the last piece to mark the end of the run. The caller gets the result of this
    // closing status, not those of the pieces.
    return SendCoreStatus(destination, tid, StatusClass_Info, CoreInfo_PublishComplete);
}

PktResult QvNetSession::TxPublishLeaseAnswer(std::uint32_t destination, std::uint32_t tid,
                                             std::uint32_t leaseId, std::uint16_t interval) {
    const auto bytes = LeaseRecord(leaseId, interval);
    const PacketBuffer payload(bytes.data(), bytes.size());
    return SendCoreAnswer(destination, StatusClass_Info, CoreInfo_PublishLease, tid, &payload);
}

PktResult QvNetSession::TxResourceIdGrantedAnswer(std::uint32_t destination, std::uint32_t tid,
                                                  std::uint32_t resource, std::uint16_t item,
                                                  std::uint8_t verbosity, std::uint32_t interval) {
    const auto bytes = ResourceIdRecord(resource, item, verbosity, interval);
    const PacketBuffer payload(bytes.data(), bytes.size());
    return SendCoreAnswer(destination, StatusClass_Info, CoreInfo_ResourceIdGranted, tid, &payload);
}

// Splits the block into numbered pieces that each repeat the item, the selector and the total. The
// result returned is that of the last piece sent.
PktResult QvNetSession::TxPublishDiagnosticAnswer(std::uint32_t destination, std::uint32_t tid,
                                                  std::uint16_t item, std::uint8_t selector,
                                                  std::span<const std::uint8_t> block) {
    // Rounds up, with a minimum of one piece so that an empty block is still answered. For 130
    // bytes, (130 + 62) / 63 gives 3 pieces, of 63, 63 and 4 bytes.
    const std::size_t count = std::max<std::size_t>(
        1, (block.size() + kDiagnosticPieceLength - 1) / kDiagnosticPieceLength);
    PktResult result = PktResult::Dropped;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = i * kDiagnosticPieceLength;
        // The inner min keeps the unsigned subtraction from wrapping below zero. For an empty
        // block both at and n are 0, and the piece is just the header and the final zero.
        const std::size_t n =
            std::min(kDiagnosticPieceLength, block.size() - std::min(at, block.size()));
        std::vector<std::uint8_t> piece(kDiagnosticPieceHeaderLength + n + 1);
        ByteWriter w(piece);
        w.U16BE(item);
        w.U8(selector);
        // Pieces are numbered from 1, so the last one's number equals the total. Both fields are
        // one byte, which covers blocks of up to 255 * 63 = 16065 bytes.
        w.U8(static_cast<std::uint8_t>(i + 1));
        w.U8(static_cast<std::uint8_t>(count));
        w.Bytes(block.subspan(at, n));
        w.U8(0);
        const PacketBuffer payload(piece.data(), static_cast<std::uint32_t>(piece.size()));
        result = SendCoreAnswer(destination, StatusClass_Info, CoreInfo_PublishDiagnostic, tid,
                                &payload);
    }
    return result;
}

// Status numbers count within their class: warning 1 here and error 1 in TxBadPacketAnswer are
// told apart by the class alone.
PktResult QvNetSession::TxBufferOverflowWarning(std::uint32_t destination, std::uint32_t tid) {
    return SendCoreStatus(destination, tid, StatusClass_Warning, 1);
}

PktResult QvNetSession::TxRpsFailureWarning(std::uint32_t destination, std::uint32_t tid) {
    return SendCoreStatus(destination, tid, StatusClass_Warning, 2);
}

PktResult QvNetSession::TxResourceIdMinIntervalWarning(std::uint32_t destination,
                                                       std::uint32_t tid) {
    return SendCoreStatus(destination, tid, StatusClass_Warning, 4);
}

PktResult QvNetSession::TxBufferOverflowWarning2(std::uint32_t destination, std::uint32_t tid) {
    return SendCoreStatus(destination, tid, StatusClass_Warning, 1);
}

// Defines one member function per use, each sending an error status without payload. The names
// must match the overrides declared in the class.
#define QV_CORE_ERROR_ANSWER(Name, number)                                       \
    PktResult QvNetSession::Name(std::uint32_t destination, std::uint32_t tid) { \
        return SendCoreStatus(destination, tid, StatusClass_Error, number);      \
    }

// The numbers go out on the wire and have a gap between 7 and 11, so each is written out rather
// than derived from its place in the list.
QV_CORE_ERROR_ANSWER(TxBadPacketAnswer, 1)
QV_CORE_ERROR_ANSWER(TxRequestFailedAnswer, 2)
QV_CORE_ERROR_ANSWER(TxHostUnavailableAnswer, 3)
QV_CORE_ERROR_ANSWER(TxUnknownRequestAnswer, 4)
QV_CORE_ERROR_ANSWER(TxUnsupportedRequestAnswer, 5)
QV_CORE_ERROR_ANSWER(TxDeviceMismatchAnswer, 6)
QV_CORE_ERROR_ANSWER(TxObsoleteRequestAnswer, 7)
QV_CORE_ERROR_ANSWER(TxMinLeaseIntervalAnswer, 11)
QV_CORE_ERROR_ANSWER(TxNoAvailableResourceIdAnswer, 12)
QV_CORE_ERROR_ANSWER(TxNoAllocatedResourceIdAnswer, 13)
QV_CORE_ERROR_ANSWER(TxConflictingVerbosityAnswer, 14)
QV_CORE_ERROR_ANSWER(TxMinTimeIntervalAnswer, 15)
QV_CORE_ERROR_ANSWER(TxRidTaskOverflowAnswer, 16)
QV_CORE_ERROR_ANSWER(TxSystemTaskOverflowAnswer, 17)
QV_CORE_ERROR_ANSWER(TxRidTaskRegisteredAnswer, 18)
QV_CORE_ERROR_ANSWER(TxNoTaskRegisteredAnswer, 19)

#undef QV_CORE_ERROR_ANSWER

PktResult QvNetSession::TxLastAnswer(std::uint32_t, std::uint32_t) { return PktResult::Dropped; }

}  // namespace qv
