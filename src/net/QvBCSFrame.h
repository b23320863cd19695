#pragma once
// The frame of BCS links (link type 3): an older matrix switcher on a serial
// line that speaks BCS text instead of the device-network protocol. The frame
// does not frame packets: it plays a device-network node. Under the router it
// takes the packets sent to it into an internal socket, whose BCS session
// turns the virtual-matrix requests into BCS command strings on the line
// (QvNetBCSSession); the switcher's replies come back as answers through the
// internal socket, an inverter and the frame's own receive path up to the
// router, as if they had come from the network. Nothing of the device-network
// format is ever written to the line.
//
//   router ── frame ── OnSend ──> internal socket ──> BCS session ──> line
//   router <── frame.Receive <── inverter <── internal socket <── session <── line
//
// Locks. The frame's inner elements turn a packet's direction, so their locks
// sit apart in the lock order of the link stack (PlatformCommMediator.h): a
// request going down (holding the chain's lower-link locks) takes the
// internal socket's locks and then the session's and the driver's; an answer
// made on the line's receive thread takes the internal socket's lower link
// and the inverter's delivery lock and then goes up from the frame as any
// received packet does (delivery, router, sockets). The two paths share no
// lock but the interceptor lists, which nothing waits under.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "net/CommDriverClient.h"
#include "net/IBCS.h"
#include "net/IQvNetSessionActivator.h"
#include "net/PktHandlerChain.h"
#include "net/PktHandlerTxInverter.h"
#include "net/QvNetBCSSession.h"
#include "net/QvNetSocket.h"
#include "platform/SerialLine.h"

namespace qv {

// Final: the driver's threads start in the constructor.
class QvBCSFrame final : public IBCS,
                         public IQvNetSessionActivator,
                         public PktHandlerChain,
                         public CommDriverClient {
public:
    // Opens a SerialDriver (its failures pass out as QvSystemError), builds
    // the internal socket, session and inverter, then starts the driver.
    explicit QvBCSFrame(const CommunicationSettings& settings,
                        const std::string& deviceDir = kSerialDeviceDir,
                        std::chrono::milliseconds replyTimeout = kBCSReplyTimeout,
                        WaitClock clock = {});
    // Stops the driver first, then takes the inner elements apart.
    ~QvBCSFrame() override;

    LinkResult SetLower(IPktHandler* handler) override;
    // Every chunk, whatever its kind, is the switcher's text.
    std::uint32_t OnBytes(const std::uint8_t* data, std::uint32_t length,
                          std::uint32_t kind) override;

    // The line: the reply is the text written, or "X" when the write failed
    // or timed out (result true). False, and nothing written, for a text that
    // does not fit the capacity with a terminator.
    bool SendBCS(std::string_view text, std::string& reply, std::size_t capacity) override;
    bool SendBCSChar(char character, std::string& reply, std::size_t capacity) override;
    // Text does not come in this way: false.
    bool ReceiveBCS(std::string_view text) override;
    bool ReceiveBCSChar(char character) override;

    // The internal session's activation: its transmit protocol is the
    // internal socket, to which it is bound.
    bool ActivateSession(QvNetSession& session) override;
    bool MoveSession(QvNetSession& session, std::uint32_t previousDestination) override;
    bool DeactivateSession(QvNetSession& session) override;

    QvNetBCSSession& Session() { return *session_; }
    QvNetSocket& InternalSocket() { return *socket_; }

protected:
    // Hands the packet to the internal socket as if it had come from the
    // network: SendTaken once the socket took it, FrameSent otherwise.
    PktResult OnSend(const PacketBuffer* packet) override;

private:
    std::unique_ptr<QvNetSocket> socket_;
    std::unique_ptr<QvNetBCSSession> session_;
    std::unique_ptr<PktHandlerTxInverter> inverter_;
};

}  // namespace qv
