#pragma once
// The packet sender below the sessions (a socket): each operation puts the
// 16-byte header and the sub-header of its kind in front of the payload and
// sends the packet. Results are the chain's results (PktResult.h);
// a packet longer than 89 bytes is refused with PktResult::SendOversized.

#include <cstdint>

#include "net/PacketBuffer.h"
#include "net/PktResult.h"

namespace qv {

class IQvNetTxProtocol {
public:
    virtual ~IQvNetTxProtocol() = default;
    // A request to the peer node: request code and device class in front.
    virtual PktResult TxRequest(std::uint8_t domain, std::uint8_t type, std::uint8_t requestCode,
                                std::uint8_t deviceClass, std::uint32_t transactionId,
                                const PacketBuffer* payload) = 0;
    // A request to the peer group address: the request code in front.
    virtual PktResult TxGroupRequest(std::uint8_t domain, std::uint8_t type,
                                     std::uint8_t requestCode, std::uint32_t transactionId,
                                     const PacketBuffer* payload) = 0;
    // An acknowledgement; destination 0 means the peer.
    virtual PktResult TxAcknowledge(std::uint32_t destination, std::uint8_t domain,
                                    std::uint8_t type, std::uint32_t transactionId,
                                    const PacketBuffer* payload) = 0;
    // An answer with its status sub-header; destination 0 means the peer.
    virtual PktResult TxAnswer(std::uint32_t destination, std::uint8_t domain, std::uint8_t type,
                               std::uint8_t statusClass, std::uint16_t statusNumber,
                               std::uint32_t transactionId, const PacketBuffer* payload) = 0;
};

}  // namespace qv
