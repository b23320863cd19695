/*
 * Routes packets between the link's frame and the sockets of the peers. Sending changes nothing;
 * it only notes which group a request went to. The receive path looks that up to bring a single
 * device's answer to the group's socket as well, then delivers by destination and source and
 * counts replies that no socket awaited. Attaching and detaching sockets also decides whether the
 * link is kept open.
 */
#include "net/QvPktRouter.h"

#include <map>
#include <optional>

#include "net/PlatformCommMediator.h"
#include "net/QvNetSession.h"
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
        // The link is closed only while its frame still points to this router; a link that serves
        // another one is left alone.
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

// Whether to release the link is decided under the router lock but carried out after it. The link
// lock, held throughout, keeps an Attach from slipping in between and losing the link it needs.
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
        // Without this, a late answer would still be looked up for a group whose socket has left,
        // and its entries would stay in the table.
        std::erase_if(groupTransactions_, [&](const auto& entry) {
            return entry.second == socket.GetPeerAddress();
        });
    }
    if (release) mediator_.RequestLink(this, false);
}

void QvPktRouter::AddInterceptor(PktInterceptor* entry) {
    // Detach reads the interceptor count under the same lock when it decides on releasing the
    // link.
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

// Copies no more than a header's length out of the packet. A null or empty packet, or one of
// another version, gives no header; a short one is left to Read, which is told how many bytes
// there are.
std::optional<QvNetPacketHeader> HeaderOf(const PacketBuffer* packet) {
    std::uint8_t bytes[kPacketHeaderLength];
    const std::uint32_t n = packet != nullptr ? packet->Flatten(bytes, kPacketHeaderLength) : 0;
    if (n == 0 || !IsPacketVersionByte(bytes[0])) return std::nullopt;
    return QvNetPacketHeader::Read(bytes, n);
}

}  // namespace

// The mask is needed because the shift by 8 pushes the top address byte out of a transaction id.
// Address 0x12345678 with index 5 gives id 0x34567805; shifted back it is 0x345678, which equals
// the masked address.
bool QvPktRouter::IsReplyToUs(const QvNetPacketHeader& header) const {
    const bool event = header.kind == kPacketKindAcknowledge &&
                       header.domain == kPacketDomainRavelle &&
                       header.messageType == kRavelleMessageAnswer;
    const bool reply =
        header.kind == kPacketKindAnswer || (header.kind == kPacketKindAcknowledge && !event);
    // To the program's node, or to the group a broadcast went to; with one of
    // the program's transaction ids: its node address shifted left by 8,
    // ORed with a session's index.
    return reply &&
           (header.destination == localAddress_ || IsGroupAddress(header.destination)) &&
           (header.transactionId >> 8) == (localAddress_ & 0x00FFFFFFu);
}

PktResult QvPktRouter::OnSend(const PacketBuffer* packet) {
    const auto header = HeaderOf(packet);
    if (header && header->kind == kPacketKindRequest && IsGroupAddress(header->destination)) {
        std::lock_guard guard(groupLock_);
        // A reused transaction id overwrites its older entry, so the latest group counts.
        groupTransactions_[header->transactionId] = header->destination;
    }
    return PktResult::SendPass;
}

PktResult QvPktRouter::OnReceive(const PacketBuffer* packet) {
    const auto header = HeaderOf(packet);
    if (!header) return PktResult::Dropped;

    // The group whose request this answer is for, unless the answer reaches
    // the group's socket anyway: addressed to the group, or sent in the
    // group's name (a VM's host answers from the VM's address).
    std::optional<std::uint32_t> group;
    // For example, a request to group G is answered by device D to the local address: G is neither
    // destination nor source, so it is remembered for a delivery of its own. If it were either,
    // its socket could get the same packet twice.
    if (header->kind == kPacketKindAnswer) {
        std::lock_guard guard(groupLock_);
        if (const auto sent = groupTransactions_.find(header->transactionId);
            sent != groupTransactions_.end() && sent->second != header->destination &&
            sent->second != header->source) {
            group = sent->second;
        }
    }

    const bool reply = IsReplyToUs(*header);
    bool awaited = false;
    const auto deliver = [&](QvNetSocket& socket) {
        socket.Receive(packet);
        // Once one socket awaits the id the others are not asked, but they still receive the
        // packet.
        if (reply && !awaited) awaited = socket.Awaits(header->transactionId);
    };
    std::lock_guard guard(routerLock_);
    if (const auto to = sockets_.find(header->destination); to != sockets_.end()) {
        deliver(*to->second);
    }
    // A packet from a known peer to some other node fails the address check and does not reach
    // that peer's socket this way.
    if (const auto from = sockets_.find(header->source);
        from != sockets_.end() && from->second->GetLocalAddress() == header->destination) {
        deliver(*from->second);
    }
    if (group) {
        if (const auto to = sockets_.find(*group);
            to != sockets_.end() && to->second->GetLocalAddress() == header->destination) {
            deliver(*to->second);
        }
    }
    // This can be judged only after all three lookups, since the last may find the socket that
    // waits.
    if (reply && !awaited) QvNetSession::CountUntakenReply();
    return PktResult::ReceiveTaken;
}

}  // namespace qv
