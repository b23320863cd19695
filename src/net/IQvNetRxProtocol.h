#pragma once
// The receiver of decoded messages above a socket (sessions, request
// decoders). Payloads point into the received packet, are valid only during
// the call, and hold exactly the bytes the packet carries behind its
// sub-header (for answers and events: the length its sub-header gives).

#include <cstdint>
#include <span>

namespace qv {

// The header fields every message carries.
struct QvNetMessage {
    std::uint32_t source = 0;
    std::uint32_t destination = 0;
    std::uint8_t domain = 0;
    std::uint8_t type = 0;
    std::uint32_t transactionId = 0;
};

using QvNetPayload = std::span<const std::uint8_t>;

class IQvNetRxProtocol {
public:
    virtual ~IQvNetRxProtocol() = default;
    // Kind 1. Only events (domain 1, type 33 or more) carry status and payload.
    virtual void RxAcknowledge(const QvNetMessage& message, std::uint8_t statusClass,
                               std::uint16_t statusNumber, QvNetPayload payload) = 0;
    // Kind 2.
    virtual void RxAnswer(const QvNetMessage& message, std::uint8_t statusClass,
                          std::uint16_t statusNumber, QvNetPayload payload) = 0;
    // Kind 0 to a node address.
    virtual void RxRequest(const QvNetMessage& message, std::uint8_t requestCode,
                           std::uint8_t deviceClass, QvNetPayload payload) = 0;
    // Kind 0 to a group address.
    virtual void RxGroupRequest(const QvNetMessage& message, std::uint8_t requestCode,
                                QvNetPayload payload) = 0;
    // Whether a reply of this transaction is the receiver's (a session that
    // waits for it or sees every message). None (the default).
    virtual bool AwaitsTransaction(std::uint32_t /*transactionId*/) const { return false; }
};

}  // namespace qv
