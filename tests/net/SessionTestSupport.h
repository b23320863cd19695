#pragma once
// Helpers of the router, socket and session tests: a link stack over UDP to a
// simulated device network, a bottom element that records what is sent, a
// receiver that records what a socket delivers, and packet bytes.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "net/IQvNetRxProtocol.h"
#include "net/NetTestSupport.h"
#include "net/PlatformCommMediator.h"
#include "net/QvNetSocketManager.h"
#include "net/SessionTiming.h"
#include "net/sim/SimNetwork.h"
#include "net/sim/SimPeer.h"

namespace qv::test {

inline constexpr std::uint32_t kPc = kPcNodeAddress;

// A mediator whose idle countdown never ticks during a test.
MediatorOptions QuietMediator();
// Short waits: the response time-out given, a 1 s reply hold (it ends when
// the reply is taken) and a query second of 100 ms (each kSlowdown times as
// long under ThreadSanitizer).
SessionTiming ShortTiming(std::chrono::milliseconds response = std::chrono::milliseconds(2000));

// A query window's clock for a test that knows which answers must come: it
// reads the window's start until answered() holds (or kWaitLimit has
// passed), and only then runs. The window so lasts its whole length after
// the last expected answer, however slowly a loaded machine hands the
// answers on, and a further answer is still caught. answered() is asked on
// the querying thread, between the answers it handles.
WaitClock ClockUntil(std::function<bool()> answered);

// A UDP link (kept open) from a mediator and socket manager of its own to a
// simulated device network on the loopback interface.
class UdpStack {
public:
    UdpStack();
    ~UdpStack();
    std::uint16_t LocalPort() const;

    sim::SimNetwork network;
    sim::SimUdpPeer device;
    PlatformCommMediator mediator{QuietMediator()};
    QvNetSocketManager manager{kPc, mediator};
};

// The bottom of a test stack: records every packet sent down to it.
class SentPackets : public PktHandlerChain {
public:
    std::vector<Bytes> Packets() const;

protected:
    PktResult OnSend(const PacketBuffer* packet) override;

private:
    mutable std::mutex mutex_;
    std::vector<Bytes> packets_;
};

// One delivered message.
struct Delivered {
    char what = '?';  // 'A' acknowledge, 'N' answer, 'R' request, 'G' group request
    QvNetMessage message;
    std::uint8_t statusClass = 0;
    std::uint16_t statusNumber = 0;
    std::uint8_t requestCode = 0;
    std::uint8_t deviceClass = 0;
    Bytes payload;
};

class RecordingReceiver : public IQvNetRxProtocol {
public:
    void RxAcknowledge(const QvNetMessage& m, std::uint8_t c, std::uint16_t n,
                       QvNetPayload p) override;
    void RxAnswer(const QvNetMessage& m, std::uint8_t c, std::uint16_t n, QvNetPayload p) override;
    void RxRequest(const QvNetMessage& m, std::uint8_t code, std::uint8_t deviceClass,
                   QvNetPayload p) override;
    void RxGroupRequest(const QvNetMessage& m, std::uint8_t code, QvNetPayload p) override;
    std::vector<Delivered> Messages() const;

private:
    void Add(Delivered d);
    mutable std::mutex mutex_;
    std::vector<Delivered> messages_;
};

// A packet as one fragment over bytes.
inline PacketBuffer Packet(const Bytes& bytes) {
    return PacketBuffer(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// Bytes after the 16-byte header of a sent packet.
inline Bytes AfterHeader(const Bytes& packet) {
    return packet.size() > 16 ? Bytes(packet.begin() + 16, packet.end()) : Bytes{};
}

}  // namespace qv::test
