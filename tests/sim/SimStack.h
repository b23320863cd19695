#pragma once
// The program's link stack (mediator, socket manager, device link of the
// request layers) over one transport to a simulated network built from a
// scenario file. The stack installs its link for the query layer while it
// lives; sessions of the product-family layer run over the same manager.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "devices/requests/DeviceLinkPlatform.h"
#include "foundation/ExceptionAccumulator.h"
#include "net/PlatformCommMediator.h"
#include "net/QvNetRavelleSession.h"
#include "net/QvNetSocketManager.h"
#include "net/UDPDriver.h"
#include "net/sim/SimPeer.h"
#include "net/sim/SimScenario.h"
#include "net/sim/SimTransports.h"

namespace qv::test {

enum class Transport { Udp, TcpNoLogin, TcpPlainText, SerialNew, SerialOld, InProcess };
const char* Name(Transport transport);

// Answers that come are taken at once; waits for silence are short.
inline constexpr std::chrono::milliseconds kSimAnswerWait{3000};
inline constexpr std::chrono::milliseconds kSimSilenceWait{150};
// The query layer's wait in tests whose devices fall silent on purpose.
inline constexpr std::chrono::milliseconds kSimFaultWait{500};
// A query "second" of the broadcast window: the layer listens seven of them.
inline constexpr std::chrono::milliseconds kSimQuerySecond{60};

// A scenario file of tests/data/sim.
sim::SimScenario Scenario(const std::string& file);

std::string Texts(const ExceptionAccumulator& errors);

// A broadcast window's clock for a query whose answers are all known: it
// stands still until the session has read it once per expected answer (the
// session reads it once before it listens and once after each wait), and
// only then runs. The window so lasts its whole length after the last
// expected answer, however slowly a loaded machine hands the answers on,
// and a further answer is still caught. While it stands, it reads earlier
// than the window's start, so that each wait lasts the session's whole
// answer wait.
WaitClock PacedWindowClock(std::size_t answers);

// A facility of systems of the generated kind, each four enclosures and two
// key panels (100 systems: 600 devices), at 0x10000 + 16 x system + i.
inline constexpr std::size_t kFacilityDevicesPerSystem = 6;
sim::SimScenario FacilityScenario(int systems);

class SimStack {
public:
    // serialDeviceDir: where COM n is found as ttyS{n-1}; querySecond: the
    // "second" of the broadcast window; udpReceiveBuffer: the bytes a UDP
    // link asks for its receive socket.
    explicit SimStack(const sim::SimScenario& scenario,
                      std::chrono::milliseconds response = kSimAnswerWait,
                      const std::string& serialDeviceDir = kSerialDeviceDir,
                      std::chrono::milliseconds querySecond = kSimQuerySecond,
                      std::uint32_t udpReceiveBuffer = kUdpReceiveBufferRequest);
    ~SimStack();
    SimStack(const SimStack&) = delete;
    SimStack& operator=(const SimStack&) = delete;

    // Brings the link up over the transport through the query layer's
    // settings, with the scenario's login for TCP.
    ::testing::AssertionResult Connect(Transport transport);
    LiveSession<QvNetRavelleSession> Session(std::uint32_t destination,
                                             std::chrono::milliseconds timeout = kSimAnswerWait);
    // Makes the requester stall in each broadcast window (every one, or only
    // the first) until the link has lost answers and the burst is over, as a
    // busy machine may: the
    // receive thread then waits with an answer until the one before is
    // taken, and the rest of the burst is left to the socket's buffer. A
    // generous time-out ends a stall in which nothing was lost. Sets the
    // window clock; only broadcasts may reach the network while it is read.
    void StallBroadcastsUntilLoss(bool everyOne);

    sim::SimScenario scenario;
    sim::SimNetwork network;
    sim::SimCaptureSystem capture{network};
    PlatformCommMediator mediator;
    QvNetSocketManager manager;
    DeviceLinkPlatform link;

    std::unique_ptr<sim::SimUdpPeer> udp;
    std::unique_ptr<sim::SimTcpDevice> tcp;
    std::unique_ptr<sim::SimSerialDevice> serial;

    // The clock the link's broadcast windows are counted on (empty: the
    // steady clock); the test sets it before the broadcast.
    WaitClock windowClock;

private:
    SessionTiming Timing(std::chrono::milliseconds response, std::chrono::milliseconds querySecond);

    SessionTiming timing_;
};

}  // namespace qv::test
