#pragma once
// The top of the link stack: the mediator links the frame of the current link
// below it; above it sit the sockets, by peer address. A received packet goes
// to the socket of its destination and to the socket of its source when that
// socket's local address is the packet's destination; packets of another
// protocol version, or shorter than a header, go nowhere.
//
// The first socket attached makes the mediator build the link and keep it
// open; when the last one leaves and no interceptor is registered, the link
// is released to the mediator's idle countdown.
//
// A reply (an answer, or an acknowledgement that is no event) carrying one of
// the program's transaction ids that no bound session awaits came for a
// request nobody waits for any more (a late answer to a closed broadcast, or
// to a request that timed out): it is counted with the sessions' untaken
// replies (QvNetSession::UntakenReplyCount).
//
// Locks (see the lock order in PlatformCommMediator.h): routing holds the
// router lock while the sockets deliver. Attach and Detach hold the
// mediator's link lock throughout, which orders them, and call the mediator
// outside the router lock, so a link being torn down can finish a delivery in
// progress. Never attach or detach on a driver's thread.

#include <cstdint>
#include <map>
#include <mutex>

#include "foundation/CriticalSection.h"
#include "net/PktHandlerChain.h"
#include "net/QvNetPacketHeader.h"

namespace qv {

class PlatformCommMediator;
class QvNetSocket;

class QvPktRouter final : public PktHandlerChain {
public:
    // localAddress: the program's node address, to which devices send
    // (the socket manager's).
    explicit QvPktRouter(PlatformCommMediator& mediator,
                         std::uint32_t localAddress = kPcNodeAddress);
    // Closes the link when it is this router's.
    ~QvPktRouter() override;

    // Registers the socket under its peer address (an existing entry for that
    // address stays) after making sure the link is built and kept open.
    void Attach(QvNetSocket& socket);
    void Detach(QvNetSocket& socket);
    void AddInterceptor(PktInterceptor* entry) override;
    void RemoveInterceptor(PktInterceptor* entry) override;

    bool IsAttached(std::uint32_t peerAddress) const;
    std::size_t AttachedCount() const;
    PlatformCommMediator& GetMediator() const { return mediator_; }
    std::uint32_t GetLocalAddress() const { return localAddress_; }

protected:
    PktResult OnSend(const PacketBuffer* packet) override;
    PktResult OnReceive(const PacketBuffer* packet) override;

private:
    // An answer or acknowledgement (no event) to the program's node or to a
    // group that carries one of its transaction ids.
    bool IsReplyToUs(const QvNetPacketHeader& header) const;

    PlatformCommMediator& mediator_;
    const std::uint32_t localAddress_;
    mutable CriticalSection routerLock_;             // the socket map
    std::map<std::uint32_t, QvNetSocket*> sockets_;  // not owned
    // Transaction id of a request sent to a group -> that group address, for
    // every request a group's socket sent: two sessions that ask the same
    // group at once each find their answers. Its own lock, never held with
    // another: a delivery may send (a bad-packet answer).
    mutable std::mutex groupLock_;
    std::map<std::uint32_t, std::uint32_t> groupTransactions_;
};

}  // namespace qv
