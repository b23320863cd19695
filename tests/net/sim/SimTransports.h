#pragma once
// The links a simulated network is reached over, beside the UDP peer of
// SimPeer.h: a TCP gateway with either login mode, a serial line (a
// pseudo-terminal) in either framing, and an Ethernet adapter inside the
// process (a packet-capture system the link environment takes), under the
// program's own Ethernet frame and router. Each cuts and frames packets with
// its own code and answers through the network.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/sim/PtyPair.h"
#include "net/sim/SimNetwork.h"
#include "net/sim/SimScenario.h"
#include "platform/PacketCapture.h"

namespace qv::sim {

// Login replies of the gateway.
inline constexpr std::uint32_t kSimUnknownUser = 0xFD0F0000;
inline constexpr std::uint32_t kSimWrongPassword = 0xFD0F0001;

struct SimLogin {
    SimLoginMode mode = SimLoginMode::None;
    std::string user;
    std::string password;
};

// Accepts connections one after the other on the loopback interface (or the
// address given). With the plain-text login it offers plain text, checks the
// user and the password and refuses a wrong one with its error; then, as
// without a login, it carries packets.
class SimTcpDevice {
public:
    SimTcpDevice(SimNetwork& network, SimLogin login, std::uint16_t port = 0,
                 const std::string& bindAddress = "127.0.0.1");
    ~SimTcpDevice();
    SimTcpDevice(const SimTcpDevice&) = delete;
    SimTcpDevice& operator=(const SimTcpDevice&) = delete;

    std::uint16_t Port() const { return port_; }
    // Every login message received, as sent.
    std::vector<Bytes> LoginMessages() const;
    int Connections() const { return connections_; }

private:
    void Run();
    void Serve(int fd);
    bool Login(int fd, Bytes& pending);
    bool ReadSome(int fd, Bytes& into);

    SimNetwork& network_;
    SimLogin login_;
    int listenFd_ = -1;
    int wake_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    std::atomic<int> connections_ = 0;
    mutable std::mutex mutex_;
    std::vector<Bytes> loginMessages_;
    std::thread thread_;
};

// The device end of a serial line: the program opens SlavePath().
class SimSerialDevice {
public:
    SimSerialDevice(SimNetwork& network, SimSerialFraming framing);
    ~SimSerialDevice();
    SimSerialDevice(const SimSerialDevice&) = delete;
    SimSerialDevice& operator=(const SimSerialDevice&) = delete;

    std::string SlavePath() const { return pty_.SlavePath(); }
    // Frames whose sum was wrong.
    int BadFrames() const { return badFrames_; }
    // From now on the device hears only frames sent while the program's end
    // of the line is set to this speed (a termios speed such as B38400; 0:
    // any speed). A pseudo-terminal passes the bytes at any speed: the device
    // reads the speed the program set, as a real line would garble the rest.
    void AnswerOnlyAt(speed_t speed) { onlyAt_ = speed; }
    // Frames it did not hear for their speed.
    int FramesAtOtherSpeeds() const { return otherSpeeds_; }

private:
    void Run();

    SimNetwork& network_;
    SimSerialFraming framing_;
    PtyPair pty_;
    int wake_[2] = {-1, -1};
    std::atomic<int> badFrames_ = 0;
    std::atomic<speed_t> onlyAt_ = 0;
    std::atomic<int> otherSpeeds_ = 0;
    std::thread thread_;
};

// A packet on the line in the framing given (the simulator's own framing).
Bytes SimSerialFrame(const Bytes& packet, SimSerialFraming framing);

// A capture system with one adapter, "sim0", whose wire leads to the network:
// every frame the program sends is answered by frames to the program's
// address, with or without the LLC/SNAP header as the request came.
class SimCaptureSystem final : public IPacketCaptureSystem {
public:
    explicit SimCaptureSystem(SimNetwork& network) : network_(network) {}

    std::vector<CaptureAdapter> Adapters() override;
    std::unique_ptr<IPacketCapture> Open(const std::string& adapter,
                                         const CaptureOpenOptions& options) override;
    std::optional<MacAddress> HardwareAddress(const std::string& adapter) override;

private:
    SimNetwork& network_;
};

}  // namespace qv::sim
