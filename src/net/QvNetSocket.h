#pragma once
// The session-side end of the link stack for one peer address. Downward it
// writes the header and sub-header in front of a session's payload and sends
// the packet through the router; upward it checks each packet the router
// hands it against the lengths its header and sub-header declare, decodes it
// and delivers it to every bound session. Sockets are created and owned by
// the socket manager, one per peer address.

#include <atomic>
#include <cstdint>
#include <vector>

#include "foundation/CriticalSection.h"
#include "net/IQvNetRxProtocol.h"
#include "net/IQvNetTxProtocol.h"
#include "net/PktHandlerChain.h"

namespace qv {

class QvNetSocket final : public PktHandlerChain, public IQvNetTxProtocol {
public:
    QvNetSocket(std::uint32_t peerAddress, std::uint32_t localAddress);
    ~QvNetSocket() override;

    PktResult TxRequest(std::uint8_t domain, std::uint8_t type, std::uint8_t requestCode,
                        std::uint8_t deviceClass, std::uint32_t transactionId,
                        const PacketBuffer* payload) override;
    PktResult TxGroupRequest(std::uint8_t domain, std::uint8_t type, std::uint8_t requestCode,
                             std::uint32_t transactionId, const PacketBuffer* payload) override;
    PktResult TxAcknowledge(std::uint32_t destination, std::uint8_t domain, std::uint8_t type,
                            std::uint32_t transactionId, const PacketBuffer* payload) override;
    PktResult TxAnswer(std::uint32_t destination, std::uint8_t domain, std::uint8_t type,
                       std::uint8_t statusClass, std::uint16_t statusNumber,
                       std::uint32_t transactionId, const PacketBuffer* payload) override;

    // Waits for a delivery in progress. A receiver is bound once; Unbind
    // answers whether it was bound.
    void BindSession(IQvNetRxProtocol* receiver);
    bool UnbindSession(IQvNetRxProtocol* receiver);

    std::uint32_t GetPeerAddress() const { return peer_; }
    std::uint32_t GetLocalAddress() const { return local_.load(); }
    void SetLocalAddress(std::uint32_t address) { local_ = address; }
    std::size_t SessionCount() const;
    // Whether a bound session takes replies of this transaction.
    bool Awaits(std::uint32_t transactionId) const;
    // Received packets that were not whole (shorter than their header and
    // sub-header declare, or longer than a packet).
    std::uint64_t GetDroppedCount() const { return dropped_.load(); }

protected:
    PktResult OnReceive(const PacketBuffer* packet) override;

private:
    PktResult Transmit(std::uint32_t destination, std::uint8_t domain, std::uint8_t type,
                       std::uint8_t kind, std::uint32_t transactionId,
                       const std::uint8_t* subHeader, std::uint32_t subHeaderLength,
                       const PacketBuffer* payload);

    const std::uint32_t peer_;
    std::atomic<std::uint32_t> local_;
    mutable CriticalSection lock_;             // the bound sessions
    std::vector<IQvNetRxProtocol*> sessions_;  // in binding order, not owned
    std::atomic<std::uint64_t> dropped_ = 0;
};

}  // namespace qv
