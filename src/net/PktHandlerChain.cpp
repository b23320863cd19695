/*
 * Carries a packet through one layer, upward in Receive and downward in Send, two mirrored paths.
 * The interceptors and the layer's own hook decide by their results whether the packet goes on, is
 * taken here or is turned back, and only a packet that still passes reaches the neighbour. The two
 * links and the interceptor list have a lock each, so that they can change while packets run.
 */
#include "net/PktHandlerChain.h"

#include <algorithm>

namespace qv {

PktHandlerChain::~PktHandlerChain() {
    std::lock_guard guard(interceptorLock_);
    interceptors_.clear();
}

PktResult PktHandlerChain::RunInterceptors(std::uint32_t direction, const PacketBuffer* packet) {
    const PktResult pass = InterceptPassValue(direction);
    std::lock_guard guard(interceptorLock_);
    for (const PktInterceptor* entry : interceptors_) {
        const PktResult r = entry->Intercept(direction, packet);
        // The first result other than a pass wins: entries added later do not see the packet.
        if (r != pass) return r;
    }
    return pass;
}

PktResult PktHandlerChain::Receive(const PacketBuffer* packet) {
    PktResult r = RunInterceptors(kInterceptReceiveBefore, packet);
    // An interceptor that answers ReceiveTaken skips OnReceive, yet the second round of
    // interceptors still runs.
    if (r == PktResult::ReceivePass) r = OnReceive(packet);
    if (r != PktResult::ReceivePass && r != PktResult::ReceiveTaken) return r;
    const PktResult after = RunInterceptors(kInterceptReceiveAfter, packet);
    // A taken packet stays taken whatever the second round answers; otherwise that round can still
    // stop it.
    if (r != PktResult::ReceiveTaken) r = after;
    if (r == PktResult::ReceivePass) {
        std::lock_guard guard(upperLock_);
        IPktHandler* upper = upper_;
        r = upper != nullptr ? upper->Receive(packet) : PktResult::NoUpperLink;
    }
    // Covers a packet taken here as well as one the upper neighbour reports as taken.
    return r == PktResult::ReceiveTaken ? PktResult::ReceivePass : r;
}

PktResult PktHandlerChain::Send(const PacketBuffer* packet) {
    PktResult r = RunInterceptors(kInterceptSendBefore, packet);
    if (r == PktResult::SendPass) r = OnSend(packet);
    // A result such as SendOversized returns here, without the second round.
    if (r != PktResult::SendPass && r != PktResult::SendTaken) return r;
    const PktResult after = RunInterceptors(kInterceptSendAfter, packet);
    if (r != PktResult::SendTaken) r = after;
    if (r == PktResult::SendPass) {
        std::lock_guard guard(lowerLock_);
        IPktHandler* lower = lower_;
        r = lower != nullptr ? lower->Send(packet) : PktResult::NoLowerLink;
    }
    return r == PktResult::SendTaken ? PktResult::SendPass : r;
}

LinkResult PktHandlerChain::SetLower(IPktHandler* handler) {
    std::lock_guard guard(lowerLock_);
    lower_ = handler;
    return LinkResult::Linked;
}

LinkResult PktHandlerChain::SetUpper(IPktHandler* handler) {
    std::lock_guard guard(upperLock_);
    upper_ = handler;
    return LinkResult::Linked;
}

IPktHandler* PktHandlerChain::DetachLower() {
    std::lock_guard guard(lowerLock_);
    // Gives back the old neighbour, or null if there was none.
    return lower_.exchange(nullptr);
}

IPktHandler* PktHandlerChain::DetachUpper() {
    std::lock_guard guard(upperLock_);
    return upper_.exchange(nullptr);
}

IPktHandler* PktHandlerChain::GetLower() const { return lower_; }

IPktHandler* PktHandlerChain::GetUpper() const { return upper_; }

void PktHandlerChain::AddInterceptor(PktInterceptor* entry) {
    std::lock_guard guard(interceptorLock_);
    interceptors_.push_back(entry);
}

void PktHandlerChain::RemoveInterceptor(PktInterceptor* entry) {
    std::lock_guard guard(interceptorLock_);
    std::erase(interceptors_, entry);
}

std::size_t PktHandlerChain::InterceptorCount() const {
    std::lock_guard guard(interceptorLock_);
    return interceptors_.size();
}

PktResult PktHandlerChain::OnSend(const PacketBuffer*) { return PktResult::SendPass; }

PktResult PktHandlerChain::OnReceive(const PacketBuffer*) { return PktResult::ReceivePass; }

}  // namespace qv
