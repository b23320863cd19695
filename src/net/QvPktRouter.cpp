#include "net/QvPktRouter.h"

#include <optional>

#include "net/PlatformCommMediator.h"
#include "net/QvNetPacketHeader.h"
#include "net/QvNetSocket.h"

namespace qv {

QvPktRouter::QvPktRouter(PlatformCommMediator& mediator, std::uint32_t localAddress)
    : mediator_(mediator), localAddress_(localAddress) {}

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
    {
        std::lock_guard guard(groupLock_);
        groupTransactions_.erase(socket.GetPeerAddress());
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

namespace {

std::optional<QvNetPacketHeader> HeaderOf(const PacketBuffer* packet) {
    std::uint8_t bytes[kPacketHeaderLength];
    const std::uint32_t n = packet != nullptr ? packet->Flatten(bytes, kPacketHeaderLength) : 0;
    if (n == 0 || !IsPacketVersionByte(bytes[0])) return std::nullopt;
    return QvNetPacketHeader::Read(bytes, n);
}

}  // namespace

PktResult QvPktRouter::OnSend(const PacketBuffer* packet) {
    const auto header = HeaderOf(packet);
    if (header && header->kind == kPacketKindRequest && IsGroupAddress(header->destination)) {
        std::lock_guard guard(groupLock_);
        groupTransactions_[header->destination] = header->transactionId;
    }
    return PktResult::SendPass;
}

PktResult QvPktRouter::OnReceive(const PacketBuffer* packet) {
    const auto header = HeaderOf(packet);
    if (!header) return PktResult::Dropped;

    // The group whose last request this answer is for, unless the answer
    // reaches the group's socket anyway: addressed to the group, or sent in
    // the group's name (a VM's host answers from the VM's address).
    std::optional<std::uint32_t> group;
    if (header->kind == kPacketKindAnswer) {
        std::lock_guard guard(groupLock_);
        for (const auto& [address, transaction] : groupTransactions_) {
            if (transaction == header->transactionId && address != header->destination &&
                address != header->source) {
                group = address;
                break;
            }
        }
    }

    std::lock_guard guard(routerLock_);
    if (const auto to = sockets_.find(header->destination); to != sockets_.end()) {
        to->second->Receive(packet);
    }
    if (const auto from = sockets_.find(header->source);
        from != sockets_.end() && from->second->GetLocalAddress() == header->destination) {
        from->second->Receive(packet);
    }
    if (group) {
        if (const auto to = sockets_.find(*group);
            to != sockets_.end() && to->second->GetLocalAddress() == header->destination) {
            to->second->Receive(packet);
        }
    }
    return PktResult::ReceiveTaken;
}

}  // namespace qv
