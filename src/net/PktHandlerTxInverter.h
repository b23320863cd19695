#pragma once
// A turn in the link stack: a packet sent down into it goes up into its lower
// element. The BCS frame uses one to hand the answers of its internal session
// back up to the router as received packets.
//
// Send runs OnSend (no interceptors); when that passes, the lower element's
// Receive gets the packet while the inverter's delivery lock is held (a
// detach of the lower element waits for it); without a lower element the
// result is NoLowerLink.

#include "foundation/CriticalSection.h"
#include "net/PktHandlerChain.h"

namespace qv {

class PktHandlerTxInverter final : public PktHandlerChain {
public:
    PktResult Send(const PacketBuffer* packet) override;
    LinkResult SetLower(IPktHandler* handler) override;
    IPktHandler* DetachLower() override;

private:
    CriticalSection deliveryLock_;  // held while a packet goes up into the lower element
};

}  // namespace qv
