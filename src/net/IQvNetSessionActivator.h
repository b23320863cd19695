#pragma once
// What gives sessions their transmit interface and transaction id (the socket
// manager; a legacy link's frame can be one too).

#include <cstdint>

namespace qv {

class QvNetSession;

class IQvNetSessionActivator {
public:
    virtual ~IQvNetSessionActivator() = default;
    // Gives the session its transmit interface and a transaction id and binds
    // it for received messages; false when it cannot (the session then sends
    // nothing).
    virtual bool ActivateSession(QvNetSession& session) = 0;
    // The session's destination changed from the previous one; it keeps its
    // transaction id.
    virtual bool MoveSession(QvNetSession& session, std::uint32_t previousDestination) = 0;
    // Unbinds the session and takes its transaction id back.
    virtual bool DeactivateSession(QvNetSession& session) = 0;
    // Gives the session another transaction id and takes the old one back, so
    // that a late reply to an earlier request cannot be taken for the reply to
    // the next; false (the session keeps its id) when there is none to give.
    virtual bool RenewTransactionId(QvNetSession&) { return false; }
    // Whether the link under the sessions holds nothing it received and has
    // not yet handed up to them; true where there is nothing to ask.
    virtual bool IsLinkSettled() { return true; }
};

}  // namespace qv
