/*
 * Turns a Send into the lower element's Receive, under a lock that setting and detaching that
 * element take too.
 */
#include "net/PktHandlerTxInverter.h"

#include <mutex>

namespace qv {

PktResult PktHandlerTxInverter::Send(const PacketBuffer* packet) {
    const PktResult r = OnSend(packet);
    if (r != PktResult::SendPass) return r;
    std::lock_guard guard(deliveryLock_);
    // GetLower takes no lock; deliveryLock_ keeps the element attached until its Receive returns.
    IPktHandler* lower = GetLower();
    if (lower == nullptr) return PktResult::NoLowerLink;
    const PktResult up = lower->Receive(packet);
    return up == PktResult::ReceiveTaken ? PktResult::SendPass : up;
}

LinkResult PktHandlerTxInverter::SetLower(IPktHandler* handler) {
    std::lock_guard guard(deliveryLock_);
    return PktHandlerChain::SetLower(handler);
}

IPktHandler* PktHandlerTxInverter::DetachLower() {
    std::lock_guard guard(deliveryLock_);
    return PktHandlerChain::DetachLower();
}

}  // namespace qv
