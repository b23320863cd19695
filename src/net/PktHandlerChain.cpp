#include "net/PktHandlerChain.h"

#include <algorithm>

namespace qv {

PktHandlerChain::~PktHandlerChain() {
    std::lock_guard guard(interceptorLock_);
    interceptors_.clear();
}

std::uint32_t PktHandlerChain::RunInterceptors(std::uint32_t direction,
                                               const PacketBuffer* packet) {
    const std::uint32_t pass = InterceptPassValue(direction);
    std::lock_guard guard(interceptorLock_);
    for (const PktInterceptor* entry : interceptors_) {
        const std::uint32_t r = entry->Intercept(direction, packet);
        if (r != pass) return r;
    }
    return pass;
}

std::uint32_t PktHandlerChain::Receive(const PacketBuffer* packet) {
    std::uint32_t r = RunInterceptors(kInterceptReceiveBefore, packet);
    if (r == kPktReceivePass) r = OnReceive(packet);
    if (r != kPktReceivePass && r != kPktReceiveTaken) return r;
    const std::uint32_t after = RunInterceptors(kInterceptReceiveAfter, packet);
    if (r != kPktReceiveTaken) r = after;
    if (r == kPktReceivePass) {
        std::lock_guard guard(upperLock_);
        IPktHandler* upper = upper_;
        r = upper != nullptr ? upper->Receive(packet) : kPktNoUpperLink;
    }
    return r == kPktReceiveTaken ? kPktReceivePass : r;
}

std::uint32_t PktHandlerChain::Send(const PacketBuffer* packet) {
    std::uint32_t r = RunInterceptors(kInterceptSendBefore, packet);
    if (r == kPktSendPass) r = OnSend(packet);
    if (r != kPktSendPass && r != kPktSendTaken) return r;
    const std::uint32_t after = RunInterceptors(kInterceptSendAfter, packet);
    if (r != kPktSendTaken) r = after;
    if (r == kPktSendPass) {
        std::lock_guard guard(lowerLock_);
        IPktHandler* lower = lower_;
        r = lower != nullptr ? lower->Send(packet) : kPktNoLowerLink;
    }
    return r == kPktSendTaken ? kPktSendPass : r;
}

std::uint32_t PktHandlerChain::SetLower(IPktHandler* handler) {
    std::lock_guard guard(lowerLock_);
    lower_ = handler;
    return 0;
}

std::uint32_t PktHandlerChain::SetUpper(IPktHandler* handler) {
    std::lock_guard guard(upperLock_);
    upper_ = handler;
    return 0;
}

IPktHandler* PktHandlerChain::DetachLower() {
    std::lock_guard guard(lowerLock_);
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

std::uint32_t PktHandlerChain::OnSend(const PacketBuffer*) { return kPktSendPass; }

std::uint32_t PktHandlerChain::OnReceive(const PacketBuffer*) { return kPktReceivePass; }

}  // namespace qv
