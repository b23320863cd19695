#include "net/QvPktRouter.h"

#include "net/PlatformCommMediator.h"
#include "net/QvNetPacketHeader.h"
#include "net/QvNetSocket.h"

namespace qv {

QvPktRouter::QvPktRouter(PlatformCommMediator& mediator) : mediator_(mediator) {}

QvPktRouter::~QvPktRouter() {
    {
        // Also does a teardown asked for meanwhile: the frame never keeps a
        // router that is gone.
        const auto link = mediator_.LockLink();
        const PktHandlerChain* frame = mediator_.GetFrame();
        if (frame != nullptr && frame->GetUpper() == this) mediator_.CloseLink();
    }
    DetachLower();
}

void QvPktRouter::Attach(QvNetSocket& socket) {
    const auto link = mediator_.LockLink();
    if (!mediator_.IsLinkKeptOpen()) mediator_.RequestLink(this, true);
    std::lock_guard guard(routerLock_);
    sockets_.emplace(socket.GetPeerAddress(), &socket);
}

void QvPktRouter::Detach(QvNetSocket& socket) {
    const auto link = mediator_.LockLink();
    bool release = false;
    {
        std::lock_guard guard(routerLock_);
        sockets_.erase(socket.GetPeerAddress());
        release = sockets_.empty() && InterceptorCount() == 0;
    }
    if (release) mediator_.RequestLink(this, false);
}

void QvPktRouter::AddInterceptor(PktInterceptor* entry) {
    std::lock_guard guard(routerLock_);
    PktHandlerChain::AddInterceptor(entry);
}

void QvPktRouter::RemoveInterceptor(PktInterceptor* entry) {
    std::lock_guard guard(routerLock_);
    PktHandlerChain::RemoveInterceptor(entry);
}

bool QvPktRouter::IsAttached(std::uint32_t peerAddress) const {
    std::lock_guard guard(routerLock_);
    return sockets_.count(peerAddress) != 0;
}

std::size_t QvPktRouter::AttachedCount() const {
    std::lock_guard guard(routerLock_);
    return sockets_.size();
}

PktResult QvPktRouter::OnReceive(const PacketBuffer* packet) {
    std::uint8_t bytes[kPacketHeaderLength];
    const std::uint32_t n = packet != nullptr ? packet->Flatten(bytes, kPacketHeaderLength) : 0;
    if (n == 0 || !IsPacketVersionByte(bytes[0])) return PktResult::Dropped;
    const auto header = QvNetPacketHeader::Read(bytes, n);
    if (!header) return PktResult::Dropped;

    std::lock_guard guard(routerLock_);
    if (const auto to = sockets_.find(header->destination); to != sockets_.end()) {
        to->second->Receive(packet);
    }
    if (const auto from = sockets_.find(header->source);
        from != sockets_.end() && from->second->GetLocalAddress() == header->destination) {
        from->second->Receive(packet);
    }
    return PktResult::ReceiveTaken;
}

}  // namespace qv
