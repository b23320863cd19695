#pragma once
// The program's link stack (mediator, socket manager, device link of the
// request layers) over one transport to a simulated network built from a
// scenario file. The stack installs its link for the query layer while it
// lives; sessions of the product-family layer run over the same manager.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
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
// The transport's name as a test's parameter is named (letters only).
const char* Name(Transport transport);

// Answers that come are taken at once; waits for silence are short.
inline constexpr std::chrono::milliseconds kSimAnswerWait{3000};
inline constexpr std::chrono::milliseconds kSimSilenceWait{150};
// The query layer's wait in tests whose devices fall silent on purpose.
inline constexpr std::chrono::milliseconds kSimFaultWait{500};
// A query "second" of the broadcast window: the layer listens seven of them.
inline constexpr std::chrono::milliseconds kSimQuerySecond{60};
// The longest a paced broadcast window waits for the network's answers
// before it runs (only a test that has already gone wrong waits so long).
inline constexpr std::chrono::milliseconds kSimPaceLimit{10000};

// A scenario file of tests/data/sim.
sim::SimScenario Scenario(const std::string& file);

std::string Texts(const ExceptionAccumulator& errors);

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
    // Holds the requester off in each broadcast window (every one, or only
    // the first) from its start until every answer the network gave has been
    // written to the program's link (bounded by kSimPaceLimit); then the
    // window stays open while the requester waits for the given number of
    // answers, and closes: the rest of them wait in the link, received and
    // not taken, when it closes. Sets the window clock.
    void HoldTheTakerUntilTheAnswersAreIn(bool everyOne, std::size_t takenInWindow = 0);
    // Replies the transport has written to the program's link so far.
    std::size_t RepliesSent() const;

    sim::SimScenario scenario;
    sim::SimNetwork network;
    sim::SimCaptureSystem capture{network};
    PlatformCommMediator mediator;
    QvNetSocketManager manager;
    DeviceLinkPlatform link;

    std::unique_ptr<sim::SimUdpPeer> udp;
    std::unique_ptr<sim::SimTcpDevice> tcp;
    std::unique_ptr<sim::SimSerialDevice> serial;

    // A clock of the test's own for the link's broadcast windows (empty: the
    // pacing below, or the steady clock); the test sets it before the
    // broadcast.
    WaitClock windowClock;

    // From now on every broadcast's window waits for the network's answers:
    // it stands still until the simulated network has taken the broadcast
    // and each answer it gave has reached the program's link (or until
    // kSimPaceLimit), and only then counts its whole length. However slowly
    // a loaded machine hands the answers on, none comes after the window
    // closes; on a quiet one the window lasts as long as without pacing.
    // heard, when given, says at the start of a window whether the network
    // can hear the broadcast at all (a serial line at a speed the device does
    // not listen to); a window it cannot hear is counted at once.
    void PaceBroadcasts(std::function<bool()> heard = {});

private:
    class BroadcastPacer;
    class BroadcastCounter;

    SessionTiming Timing(std::chrono::milliseconds response, std::chrono::milliseconds querySecond);

    SessionTiming timing_;
    std::unique_ptr<BroadcastPacer> pacer_;
    std::unique_ptr<BroadcastCounter> broadcasts_;
};

}  // namespace qv::test
