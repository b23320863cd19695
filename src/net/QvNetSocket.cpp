/*
 * Turns session calls into packets and received packets into session calls. Each Tx method builds
 * the sub-header of its kind and goes through Transmit, which puts the header in front and sends
 * the chain down the stack. In the other direction OnReceive copies a packet into one flat array,
 * has Decode check and split it, and calls the method for its kind on each bound session. The list
 * of sessions is guarded by lock_, which is held for the whole delivery, so binding and unbinding
 * wait until it is over.
 */
#include "net/QvNetSocket.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "net/ByteCursor.h"
#include "net/PktInterceptor.h"
#include "net/QvNetPacketHeader.h"

namespace qv {
namespace {

// Sub-header lengths of requests.
constexpr std::uint32_t kRequestSubHeader = 2;
// One byte less than to a node: a group request carries no device class. Decode relies on the same
// difference when it reads requests.
constexpr std::uint32_t kGroupRequestSubHeader = 1;

// A whole received packet, decoded for the sessions. The payload points into
// the packet's bytes.
struct Received {
    QvNetMessage message;
    std::uint8_t kind = 0;
    std::uint8_t requestCode = 0;
    std::uint8_t deviceClass = 0;
    // The class and number stay 0 when the packet has no status sub-header, so a plain
    // acknowledgement reaches the sessions as status (0, 0) with an empty payload.
    std::uint8_t statusClass = 0;
    std::uint16_t statusNumber = 0;
    QvNetPayload payload;
};

// Header, then by kind: a request's code (and, to a node, device class) with
// the rest as payload; the status sub-header of answers and events with the
// payload length its last byte gives. Acknowledgements without a status
// sub-header carry nothing that is read. Nothing when the bytes do not hold
// what the header announces.
std::optional<Received> Decode(QvNetPayload bytes) {
    const auto header = QvNetPacketHeader::Read(bytes.data(), bytes.size());
    if (!header) return std::nullopt;
    Received in;
    in.message = {header->source, header->destination, header->domain, header->messageType,
                  header->transactionId};
    in.kind = header->kind;
    ByteReader r(bytes);
    if (!r.Skip(kPacketHeaderLength)) return std::nullopt;
    if (header->kind == kPacketKindRequest) {
        if (!r.U8(in.requestCode)) return std::nullopt;
        // The destination decides whether a device class byte follows. Reading it from a group
        // request would swallow the first byte of the payload.
        if (!IsGroupAddress(header->destination) && !r.U8(in.deviceClass)) return std::nullopt;
        in.payload = r.Rest();
    } else if (header->HasStatusSubHeader()) {
        std::uint8_t length = 0;
        // The reads run in wire order and stop at the first that fails. A length byte of 6 makes
        // the payload exactly the next 6 bytes: with fewer the packet is refused, and bytes after
        // them are not passed on.
        if (!r.U8(in.statusClass) || !r.U16BE(in.statusNumber) || !r.U8(length) ||
            !r.Bytes(length, in.payload)) {
            return std::nullopt;
        }
    }
    return in;
}

}  // namespace

QvNetSocket::QvNetSocket(std::uint32_t peerAddress, std::uint32_t localAddress)
    : peer_(peerAddress), local_(localAddress) {}

QvNetSocket::~QvNetSocket() {
    // The lock makes destruction wait for a delivery that is going through the list. The sessions
    // themselves are not owned and live on.
    std::lock_guard guard(lock_);
    sessions_.clear();
}

// Chains header, sub-header and payload without joining them into one array. The links and the
// header bytes are locals, so they exist only until Send returns.
PktResult QvNetSocket::Transmit(std::uint32_t destination, std::uint8_t domain, std::uint8_t type,
                                std::uint8_t kind, std::uint32_t transactionId,
                                const std::uint8_t* subHeader, std::uint32_t subHeaderLength,
                                const PacketBuffer* payload) {
    const std::uint32_t payloadLength = payload != nullptr ? payload->TotalLength() : 0;
    if (kPacketHeaderLength + subHeaderLength + payloadLength > kMaxPacketLength) {
        return PktResult::SendOversized;  // a frame would cut it into another packet
    }
    QvNetPacketHeader header;
    header.source = local_.load();
    // A destination of 0 stands for the socket's peer. Requests pass 0; acknowledgements and
    // answers name the node they reply to.
    header.destination = destination != 0 ? destination : peer_;
    header.domain = domain;
    header.messageType = type;
    header.kind = kind;
    header.transactionId = transactionId;
    const auto headerBytes = header.Bytes();
    const PacketBuffer sub(subHeader, subHeaderLength, payload);
    // With no sub-header the header links straight to the payload, so that no empty buffer stands
    // in the chain.
    const PacketBuffer first(headerBytes.data(), kPacketHeaderLength,
                             subHeaderLength != 0 ? &sub : payload);
    return Send(&first);
}

PktResult QvNetSocket::TxRequest(std::uint8_t domain, std::uint8_t type, std::uint8_t requestCode,
                                 std::uint8_t deviceClass, std::uint32_t transactionId,
                                 const PacketBuffer* payload) {
    // The order is that of the wire: Decode reads the request code first, then the device class.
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

// The sub-header holds the status class, the number in big-endian order and the payload length, in
// the order in which Decode reads them.
PktResult QvNetSocket::TxAnswer(std::uint32_t destination, std::uint8_t domain, std::uint8_t type,
                                std::uint8_t statusClass, std::uint16_t statusNumber,
                                std::uint32_t transactionId, const PacketBuffer* payload) {
    const std::uint32_t length = payload != nullptr ? payload->TotalLength() : 0;
    std::uint8_t sub[kStatusSubHeaderLength];
    ByteWriter w(sub);
    w.U8(statusClass);
    w.U16BE(statusNumber);
    w.U8(static_cast<std::uint8_t>(length));
    return Transmit(destination, domain, type, kPacketKindAnswer, transactionId, sub,
                    kStatusSubHeaderLength, payload);
}

void QvNetSocket::BindSession(IQvNetRxProtocol* receiver) {
    if (receiver == nullptr) return;
    std::lock_guard guard(lock_);
    // A second entry for the same receiver would hand it each packet twice, so a repeated bind
    // changes nothing.
    if (std::find(sessions_.begin(), sessions_.end(), receiver) == sessions_.end()) {
        sessions_.push_back(receiver);
    }
}

// Once this returns, no delivery from this socket is still running in the receiver on another
// thread, and none will start unless it is bound again.
bool QvNetSocket::UnbindSession(IQvNetRxProtocol* receiver) {
    std::lock_guard guard(lock_);
    return std::erase(sessions_, receiver) != 0;
}

std::size_t QvNetSocket::SessionCount() const {
    std::lock_guard guard(lock_);
    return sessions_.size();
}

// Asks the sessions under the lock, so none can be unbound while it is being asked. With no
// session bound the answer is false.
bool QvNetSocket::Awaits(std::uint32_t transactionId) const {
    std::lock_guard guard(lock_);
    return std::any_of(sessions_.begin(), sessions_.end(), [&](const IQvNetRxProtocol* session) {
        return session->AwaitsTransaction(transactionId);
    });
}

PktResult QvNetSocket::OnReceive(const PacketBuffer* packet) {
    // The decoded payload points into this array, which ends with the call. A session that needs
    // the bytes later must copy them.
    std::uint8_t bytes[kMaxPacketLength] = {};
    const std::uint32_t total = packet != nullptr ? packet->TotalLength() : 0;
    const std::uint32_t n = packet != nullptr ? packet->Flatten(bytes, kMaxPacketLength) : 0;
    // Flatten is given room for kMaxPacketLength bytes, so n alone cannot show that a packet was
    // longer. The total is tested first, to keep an oversized packet from being taken for a whole
    // one.
    const auto decoded = total <= kMaxPacketLength && HoldsWholePacket(bytes, n)
                             ? Decode(QvNetPayload(bytes, n))
                             : std::nullopt;
    if (!decoded) {
        // A packet that is dropped is still reported as taken; the counter is the only trace it
        // leaves here.
        ++dropped_;
        return PktResult::ReceiveTaken;
    }
    const Received& in = *decoded;

    // Held through all the calls below. A session must not bind to or unbind from this socket
    // inside its Rx methods, since that would change the list being walked.
    std::lock_guard guard(lock_);
    // The packet goes to every session, whatever its transaction id; picking out its own replies
    // is left to each session.
    for (IQvNetRxProtocol* session : sessions_) {
        switch (in.kind) {
            case kPacketKindRequest:
                if (IsGroupAddress(in.message.destination)) {
                    session->RxGroupRequest(in.message, in.requestCode, in.payload);
                } else {
                    session->RxRequest(in.message, in.requestCode, in.deviceClass, in.payload);
                }
                break;
            case kPacketKindAcknowledge:
                session->RxAcknowledge(in.message, in.statusClass, in.statusNumber, in.payload);
                break;
            case kPacketKindAnswer:
                session->RxAnswer(in.message, in.statusClass, in.statusNumber, in.payload);
                break;
            // A kind that is none of the three reaches no session and is not counted as dropped
            // either.
            default:
                break;
        }
    }
    return PktResult::ReceiveTaken;
}

}  // namespace qv
