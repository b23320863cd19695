#pragma once
// The program's one point of attachment to the device network: it owns the
// router on top of the link stack and one socket per peer address, and hands
// each new session a socket and a transaction id.
//
// Transaction ids are the local node address shifted left by 8 bits ORed with
// 0-255, handed out in that order and reused first-in, first-out. With all 256
// in use a session is refused. Sessions may be activated from several
// threads: every change of sessions and sockets holds the mediator's link
// lock throughout, and the tables have a lock of their own under which
// nothing else is called (see the lock order in PlatformCommMediator.h).

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "foundation/CriticalSection.h"
#include "net/IQvNetSessionActivator.h"
#include "net/QvNetPacketHeader.h"
#include "net/QvNetSocket.h"
#include "net/QvPktRouter.h"

namespace qv {

class PlatformCommMediator;
class PktInterceptor;

inline constexpr std::size_t kTransactionIdCount = 256;

class QvNetSocketManager final : public IQvNetSessionActivator {
public:
    // The one the program uses, created on first use with the given local
    // node address over the program's mediator; later calls ignore the address.
    static QvNetSocketManager& Instance(std::uint32_t nodeAddress = kPcNodeAddress);
    // Destroys the instance (closing its link); for tests only, with no
    // session of it alive.
    static void ResetInstanceForTests();

    // Over the program's mediator.
    QvNetSocketManager();
    explicit QvNetSocketManager(std::uint32_t localAddress);
    QvNetSocketManager(std::uint32_t localAddress, PlatformCommMediator& mediator);
    QvNetSocketManager(const QvNetSocketManager&) = delete;
    QvNetSocketManager& operator=(const QvNetSocketManager&) = delete;
    // Closes the link; every session must be gone.
    ~QvNetSocketManager() override;

    bool ActivateSession(QvNetSession& session) override;
    bool MoveSession(QvNetSession& session, std::uint32_t previousDestination) override;
    bool DeactivateSession(QvNetSession& session) override;
    bool RenewTransactionId(QvNetSession& session) override;
    bool IsLinkSettled() override;

    // Interceptors of the router (the packet logger registers with mask 9).
    void AddInterceptor(PktInterceptor* entry);
    void RemoveInterceptor(PktInterceptor* entry);
    // Interceptors of one peer's socket; the socket is created and attached
    // when needed, and detached again when it has neither sessions nor
    // interceptors left. Nothing happens for an unknown peer on removal.
    void AddSocketInterceptor(PktInterceptor* entry, std::uint32_t peerAddress);
    void RemoveSocketInterceptor(PktInterceptor* entry, std::uint32_t peerAddress);

    std::uint32_t GetLocalAddress() const { return localAddress_; }
    // The socket of a peer, or null; sockets live as long as the manager.
    QvNetSocket* FindSocket(std::uint32_t peerAddress) const;
    std::size_t SocketCount() const;
    std::size_t FreeTransactionIdCount() const;
    QvPktRouter& GetRouter() { return router_; }

private:
    // The socket of a peer, made when there is none yet, attached to the router.
    QvNetSocket& AttachSocket(std::uint32_t peerAddress);
    void DetachIfUnused(QvNetSocket& socket);
    void BindTo(QvNetSession& session);

    const std::uint32_t localAddress_;
    PlatformCommMediator& mediator_;
    mutable CriticalSection lock_;  // the socket table and the free ids
    std::map<std::uint32_t, std::unique_ptr<QvNetSocket>> sockets_;
    std::deque<std::uint32_t> freeIds_;
    // Destroyed before the sockets: closing the link ends all deliveries.
    QvPktRouter router_;
};

}  // namespace qv
