// Received packet bytes, any of them: the socket decodes them for a
// product-family session with an event handler, a group-request handler and
// every request decoder registered (core included), which decode them and
// answer. Nothing may be read beyond the packet, and nothing sent may be
// longer than a packet.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "net/IQvNetSessionActivator.h"
#include "net/PktHandlerChain.h"
#include "net/QvNetRavelleSession.h"
#include "net/QvNetSocket.h"

namespace {

constexpr std::uint32_t kPeer = 0x00001234;
constexpr std::uint32_t kLocal = 0x00FFDFFA;

// The bottom of the stack: checks what the session sends.
class Bottom : public qv::PktHandlerChain {
protected:
    qv::PktResult OnSend(const qv::PacketBuffer* packet) override {
        if (packet != nullptr && packet->TotalLength() > 89) {
            std::fprintf(stderr, "zo receive: a packet of %u bytes went out\n",
                         packet->TotalLength());
            std::abort();
        }
        return qv::PktResult::SendTaken;
    }
};

class Rig : public qv::IQvNetSessionActivator {
public:
    Rig() : socket(kPeer, kLocal), session(kPeer, false, this) {
        socket.SetLower(&bottom);
        session.SetAcceptAny(true);
        session.SetZoEventHandler(&events);
        session.SetZoGroupRequestHandler(&requests);
        session.CreateZoDirectRequestDecoder(&requests, 0);
        session.CreateZoDirectRequestDecoder(&requests, 1);
        session.CreateZoDirectRequestDecoder(&requests, 72);
    }
    bool ActivateSession(qv::QvNetSession& s) override {
        s.SetTxProtocol(&socket);
        s.SetTransactionId(7);
        socket.BindSession(&s);
        return true;
    }
    bool MoveSession(qv::QvNetSession&, std::uint32_t) override { return true; }
    bool DeactivateSession(qv::QvNetSession& s) override { return socket.UnbindSession(&s); }

    Bottom bottom;
    qv::QvNetSocket socket;
    qv::QvNetZoEventHandler events;
    qv::QvNetZoRequestHandler requests;
    qv::LiveSession<qv::QvNetRavelleSession> session;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rig rig;
    // A copy of its own, so that reading one byte past it is caught.
    const std::vector<std::uint8_t> packet(data, data + size);
    const qv::PacketBuffer buffer(packet.data(), static_cast<std::uint32_t>(packet.size()));
    rig.socket.Receive(&buffer);
    return 0;
}
