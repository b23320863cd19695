/*
 * Ties a real session to a real socket without a network. Bytes given to Feed enter the socket
 * from below, and what the session sends ends in the recorder, from which Sent decodes it.
 */
#include "net/ZoTestSupport.h"

#include <gtest/gtest.h>

namespace qv::test {

ZoSessionRig::ZoSessionRig(std::uint32_t peer)
    : socket(peer, kPc), session(peer, false, this, ShortTiming()) {
    socket.SetLower(&below);
}

ZoSessionRig::~ZoSessionRig() = default;

bool ZoSessionRig::ActivateSession(QvNetSession& s) {
    // The session gets its socket and transaction id before it is bound, so it can answer as soon
    // as packets reach it.
    s.SetTxProtocol(&socket);
    s.SetTransactionId(kTid);
    socket.BindSession(&s);
    return true;
}

bool ZoSessionRig::DeactivateSession(QvNetSession& s) { return socket.UnbindSession(&s); }

void ZoSessionRig::Feed(const Bytes& packet) {
    const PacketBuffer buffer(packet.data(), static_cast<std::uint32_t>(packet.size()));
    socket.Receive(&buffer);
}

std::vector<sim::SimPacket> ZoSessionRig::Sent(std::size_t from) const {
    std::vector<sim::SimPacket> out;
    const auto packets = below.Packets();
    for (std::size_t i = from; i < packets.size(); ++i) {
        auto decoded = sim::Decode(packets[i]);
        EXPECT_TRUE(decoded.has_value()) << "packet " << i << " does not decode";
        if (decoded) out.push_back(std::move(*decoded));
    }
    return out;
}

}  // namespace qv::test
