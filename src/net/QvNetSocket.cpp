#include "net/QvNetSocket.h"

#include <algorithm>
#include <mutex>

#include "net/PktInterceptor.h"
#include "net/QvNetPacketHeader.h"

namespace qv {
namespace {

// Sub-header lengths of requests.
constexpr std::uint32_t kRequestSubHeader = 2;
constexpr std::uint32_t kGroupRequestSubHeader = 1;

QvNetPayload Tail(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t from) {
    return from < length ? QvNetPayload(bytes + from, length - from) : QvNetPayload();
}

}  // namespace

QvNetSocket::QvNetSocket(std::uint32_t peerAddress, std::uint32_t localAddress)
    : peer_(peerAddress), local_(localAddress) {}

QvNetSocket::~QvNetSocket() {
    std::lock_guard guard(lock_);
    sessions_.clear();
}

PktResult QvNetSocket::Transmit(std::uint32_t destination, std::uint8_t domain,
                                    std::uint8_t type, std::uint8_t kind,
                                    std::uint32_t transactionId, const std::uint8_t* subHeader,
                                    std::uint32_t subHeaderLength, const PacketBuffer* payload) {
    const std::uint32_t payloadLength = payload != nullptr ? payload->TotalLength() : 0;
    if (kPacketHeaderLength + subHeaderLength + payloadLength > kMaxPacketLength) {
        return PktResult::SendOversized;  // a frame would cut it into another packet
    }
    QvNetPacketHeader header;
    header.source = local_.load();
    header.destination = destination != 0 ? destination : peer_;
    header.domain = domain;
    header.messageType = type;
    header.kind = kind;
    header.transactionId = transactionId;
    const auto headerBytes = header.Bytes();
    const PacketBuffer sub(subHeader, subHeaderLength, payload);
    const PacketBuffer first(headerBytes.data(), kPacketHeaderLength,
                             subHeaderLength != 0 ? &sub : payload);
    return Send(&first);
}

PktResult QvNetSocket::TxRequest(std::uint8_t domain, std::uint8_t type,
                                     std::uint8_t requestCode, std::uint8_t deviceClass,
                                     std::uint32_t transactionId, const PacketBuffer* payload) {
    const std::uint8_t sub[kRequestSubHeader] = {requestCode, deviceClass};
    return Transmit(0, domain, type, kPacketKindRequest, transactionId, sub, kRequestSubHeader,
                    payload);
}

PktResult QvNetSocket::TxGroupRequest(std::uint8_t domain, std::uint8_t type,
                                          std::uint8_t requestCode, std::uint32_t transactionId,
                                          const PacketBuffer* payload) {
    const std::uint8_t sub[kGroupRequestSubHeader] = {requestCode};
    return Transmit(0, domain, type, kPacketKindRequest, transactionId, sub, kGroupRequestSubHeader,
                    payload);
}

PktResult QvNetSocket::TxAcknowledge(std::uint32_t destination, std::uint8_t domain,
                                         std::uint8_t type, std::uint32_t transactionId,
                                         const PacketBuffer* payload) {
    return Transmit(destination, domain, type, kPacketKindAcknowledge, transactionId, nullptr, 0,
                    payload);
}

PktResult QvNetSocket::TxAnswer(std::uint32_t destination, std::uint8_t domain,
                                    std::uint8_t type, std::uint8_t statusClass,
                                    std::uint16_t statusNumber, std::uint32_t transactionId,
                                    const PacketBuffer* payload) {
    const std::uint32_t length = payload != nullptr ? payload->TotalLength() : 0;
    std::uint8_t sub[kStatusSubHeaderLength] = {statusClass, 0, 0,
                                                static_cast<std::uint8_t>(length)};
    WriteBigEndian16(sub + 1, statusNumber);
    return Transmit(destination, domain, type, kPacketKindAnswer, transactionId, sub,
                    kStatusSubHeaderLength, payload);
}

void QvNetSocket::BindSession(IQvNetRxProtocol* receiver) {
    if (receiver == nullptr) return;
    std::lock_guard guard(lock_);
    if (std::find(sessions_.begin(), sessions_.end(), receiver) == sessions_.end()) {
        sessions_.push_back(receiver);
    }
}

bool QvNetSocket::UnbindSession(IQvNetRxProtocol* receiver) {
    std::lock_guard guard(lock_);
    return std::erase(sessions_, receiver) != 0;
}

std::size_t QvNetSocket::SessionCount() const {
    std::lock_guard guard(lock_);
    return sessions_.size();
}

PktResult QvNetSocket::OnReceive(const PacketBuffer* packet) {
    std::uint8_t bytes[kMaxPacketLength] = {};
    const std::uint32_t total = packet != nullptr ? packet->TotalLength() : 0;
    const std::uint32_t n = packet != nullptr ? packet->Flatten(bytes, kMaxPacketLength) : 0;
    if (total > kMaxPacketLength || !HoldsWholePacket(bytes, n)) {
        ++dropped_;
        return PktResult::ReceiveTaken;
    }
    const auto header = QvNetPacketHeader::Read(bytes, n);
    const QvNetMessage message{header->source, header->destination, header->domain,
                               header->messageType, header->transactionId};
    const std::uint8_t statusClass = bytes[16];
    const std::uint16_t statusNumber = ReadBigEndian16(bytes + 17);
    // Whole packets with a status sub-header hold the length its last byte gives.
    const QvNetPayload statusPayload(bytes + 20, header->HasStatusSubHeader() ? bytes[19] : 0u);

    std::lock_guard guard(lock_);
    for (IQvNetRxProtocol* session : sessions_) {
        switch (header->kind) {
            case kPacketKindRequest:
                if (IsGroupAddress(header->destination)) {
                    session->RxGroupRequest(message, bytes[16], Tail(bytes, n, 17));
                } else {
                    session->RxRequest(message, bytes[16], bytes[17], Tail(bytes, n, 18));
                }
                break;
            case kPacketKindAcknowledge:
                if (header->HasStatusSubHeader()) {
                    session->RxAcknowledge(message, statusClass, statusNumber, statusPayload);
                } else {
                    session->RxAcknowledge(message, 0, 0, {});
                }
                break;
            case kPacketKindAnswer:
                session->RxAnswer(message, statusClass, statusNumber, statusPayload);
                break;
            default:
                break;
        }
    }
    return PktResult::ReceiveTaken;
}

}  // namespace qv
