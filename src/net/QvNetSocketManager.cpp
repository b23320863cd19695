/*
 * Joins sessions to the sockets of their peers and hands out transaction ids from a fixed stock.
 * Activating a session takes an id, finds or makes the socket for its destination, attaches that
 * to the router and binds the session; deactivating undoes this and returns the id. Calls that
 * change these bindings hold the mediator's link lock throughout and take lock_ inside it for
 * short spells, so the link lock always comes first. Sockets that fall out of use are detached
 * from the router but stay in the map for the next user.
 */
#include "net/QvNetSocketManager.h"

#include <mutex>

#include "net/PlatformCommMediator.h"
#include "net/QvNetSession.h"

namespace qv {
namespace {

std::mutex& InstanceLock() {
    static std::mutex lock;
    return lock;
}

// Made on first use, so it does not depend on the order in which static objects of other files are
// set up. Access it only under InstanceLock.
std::unique_ptr<QvNetSocketManager>& InstanceSlot() {
    static std::unique_ptr<QvNetSocketManager> instance;
    return instance;
}

}  // namespace

// The address counts only for the call that makes the manager; later calls get the existing one,
// whatever address they pass.
QvNetSocketManager& QvNetSocketManager::Instance(std::uint32_t nodeAddress) {
    // The mediator is made first so that it is destroyed after the manager.
    PlatformCommMediator& mediator = PlatformCommMediator::Instance();
    std::lock_guard guard(InstanceLock());
    auto& slot = InstanceSlot();
    if (!slot) slot = std::make_unique<QvNetSocketManager>(nodeAddress, mediator);
    return *slot;
}

void QvNetSocketManager::ResetInstanceForTests() {
    // Declared before the guard, so it is destroyed after the lock is released and the manager's
    // destructor runs outside InstanceLock. References obtained from Instance are invalid from
    // then on.
    std::unique_ptr<QvNetSocketManager> gone;
    std::lock_guard guard(InstanceLock());
    gone = std::move(InstanceSlot());
}

QvNetSocketManager::QvNetSocketManager() : QvNetSocketManager(kPcNodeAddress) {}

QvNetSocketManager::QvNetSocketManager(std::uint32_t localAddress)
    : QvNetSocketManager(localAddress, PlatformCommMediator::Instance()) {}

QvNetSocketManager::QvNetSocketManager(std::uint32_t localAddress, PlatformCommMediator& mediator)
    : localAddress_(localAddress), mediator_(mediator), router_(mediator, localAddress) {
    for (std::uint32_t i = 0; i < kTransactionIdCount; ++i) {
        // The local address fills the bits above the low eight: address 0x10 gives 0x1000, 0x1001
        // and so on, which keeps the ids of nodes with different low addresses apart.
        freeIds_.push_back((localAddress << 8) | i);
    }
}

QvNetSocketManager::~QvNetSocketManager() = default;

// Finds or makes the socket under lock_ but calls the router after releasing it. The map owns
// sockets through pointers, so the reference stays good when other entries are added.
QvNetSocket& QvNetSocketManager::AttachSocket(std::uint32_t peerAddress) {
    QvNetSocket* socket = nullptr;
    bool made = false;
    {
        std::lock_guard guard(lock_);
        auto& slot = sockets_[peerAddress];
        if (!slot) {
            slot = std::make_unique<QvNetSocket>(peerAddress, localAddress_);
            made = true;
        }
        socket = slot.get();
    }
    // Again for a known socket: re-registers it and renews the link request.
    router_.Attach(*socket);
    // Needed once per socket: a detached socket stays in the map and is found again with made
    // false.
    if (made) socket->SetLower(&router_);
    return *socket;
}

// A session or an interceptor is enough to keep the socket attached. Callers hold the link lock,
// so that neither count changes through this manager between the test and the detach.
void QvNetSocketManager::DetachIfUnused(QvNetSocket& socket) {
    if (socket.SessionCount() == 0 && socket.InterceptorCount() == 0) router_.Detach(socket);
}

void QvNetSocketManager::BindTo(QvNetSession& session) {
    QvNetSocket& socket = AttachSocket(session.GetDestination());
    // The way out is set before the session is bound, so a session that is reached by a packet can
    // already reply.
    session.SetTxProtocol(&socket);
    socket.BindSession(&session);
}

bool QvNetSocketManager::ActivateSession(QvNetSession& session) {
    const auto link = mediator_.LockLink();
    {
        std::lock_guard guard(lock_);
        if (freeIds_.empty()) return false;  // every id is in use: refused
        // Ids are taken from the front and returned to the back, so a released id rests as long as
        // possible before a new session could meet late replies to it.
        session.SetTransactionId(freeIds_.front());
        freeIds_.pop_front();
    }
    // Bound last: the receive thread finds the session with its id.
    try {
        BindTo(session);
    } catch (...) {
        std::lock_guard guard(lock_);
        // The id was never put to use, so it goes back to the front, where it was taken.
        freeIds_.push_front(session.GetTransactionId());
        throw;
    }
    return true;
}

bool QvNetSocketManager::DeactivateSession(QvNetSession& session) {
    const auto link = mediator_.LockLink();
    QvNetSocket* socket = FindSocket(session.GetDestination());
    if (socket == nullptr) return false;
    // Only a session bound here holds one of this manager's ids.
    if (!socket->UnbindSession(&session)) return false;
    DetachIfUnused(*socket);
    std::lock_guard guard(lock_);
    freeIds_.push_back(session.GetTransactionId());
    return true;
}

// The session must already hold its new destination, since BindTo reads it from there; the old one
// is passed in to find the socket to leave. The transaction id is kept.
bool QvNetSocketManager::MoveSession(QvNetSession& session, std::uint32_t previousDestination) {
    const auto link = mediator_.LockLink();
    QvNetSocket* socket = FindSocket(previousDestination);
    if (socket == nullptr) return false;
    socket->UnbindSession(&session);
    DetachIfUnused(*socket);
    BindTo(session);
    return true;
}

bool QvNetSocketManager::RenewTransactionId(QvNetSession& session) {
    std::lock_guard guard(lock_);
    // Tested before the session's own id is returned, as it would otherwise get the same one back.
    // With 5 and 6 free and 4 in use, the session gets 5 and the list becomes 6, 4.
    if (freeIds_.empty()) return false;
    freeIds_.push_back(session.GetTransactionId());
    session.SetTransactionId(freeIds_.front());
    freeIds_.pop_front();
    return true;
}

bool QvNetSocketManager::IsLinkSettled() { return mediator_.IsLinkSettled(); }

void QvNetSocketManager::AddInterceptor(PktInterceptor* entry) { router_.AddInterceptor(entry); }

void QvNetSocketManager::RemoveInterceptor(PktInterceptor* entry) {
    router_.RemoveInterceptor(entry);
}

void QvNetSocketManager::AddSocketInterceptor(PktInterceptor* entry, std::uint32_t peerAddress) {
    const auto link = mediator_.LockLink();
    // Makes and attaches the socket when the peer has none yet, so an interceptor can be in place
    // before the first session.
    AttachSocket(peerAddress).AddInterceptor(entry);
}

void QvNetSocketManager::RemoveSocketInterceptor(PktInterceptor* entry, std::uint32_t peerAddress) {
    const auto link = mediator_.LockLink();
    QvNetSocket* socket = FindSocket(peerAddress);
    if (socket == nullptr) return;
    socket->RemoveInterceptor(entry);
    DetachIfUnused(*socket);
}

// A missing entry and an entry without a socket both give null. The lock covers the search alone,
// not the use of the result.
QvNetSocket* QvNetSocketManager::FindSocket(std::uint32_t peerAddress) const {
    std::lock_guard guard(lock_);
    const auto found = sockets_.find(peerAddress);
    return found != sockets_.end() ? found->second.get() : nullptr;
}

// Counts detached sockets too, since detaching does not remove them from the map.
std::size_t QvNetSocketManager::SocketCount() const {
    std::lock_guard guard(lock_);
    return sockets_.size();
}

std::size_t QvNetSocketManager::FreeTransactionIdCount() const {
    std::lock_guard guard(lock_);
    return freeIds_.size();
}

}  // namespace qv
