#pragma once
// The frame of the loop-back link (no link configured): every packet sent is
// answered at once with an empty acknowledgement from the node it was
// addressed to, carrying the packet's domain, message type and transaction id.

#include <cstdint>

#include "net/CommDriverClient.h"
#include "net/PktHandlerChain.h"

namespace qv {

// Final: the driver's threads start in the constructor.
class LoopBackFrame final : public PktHandlerChain, public CommDriverClient {
public:
    explicit LoopBackFrame(const CommunicationSettings& settings);
    ~LoopBackFrame() override;

    LinkResult SetLower(IPktHandler* handler) override;
    std::uint32_t OnBytes(const std::uint8_t* data, std::uint32_t length,
                          std::uint32_t kind) override;

protected:
    PktResult OnSend(const PacketBuffer* packet) override;
};

}  // namespace qv
