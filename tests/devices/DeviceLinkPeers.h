#pragma once
// Simulated devices behind the link kinds that the simulator's own peers do not
// play: a TCP gateway that asks for a login before it carries packets, and a
// device on a serial line (a pseudo-terminal). Both answer through a
// simulated device network.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/sim/PtyPair.h"
#include "net/sim/SimNetwork.h"

namespace qv::test {

// Accepts one connection; answers the login messages with the plain-text
// offer, then user and password accepted; then carries packets.
class LoginTcpDevice {
public:
    explicit LoginTcpDevice(sim::SimNetwork& network);
    ~LoginTcpDevice();
    LoginTcpDevice(const LoginTcpDevice&) = delete;
    LoginTcpDevice& operator=(const LoginTcpDevice&) = delete;

    std::uint16_t Port() const { return port_; }
    // The login messages received, as sent.
    std::vector<sim::Bytes> LoginMessages() const;

private:
    void Run();
    bool ReadSome(int fd, sim::Bytes& into);

    sim::SimNetwork& network_;
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_ = false;
    mutable std::mutex mutex_;
    std::vector<sim::Bytes> login_;
    std::thread thread_;
};

// Plays the device end of a serial line in the new framing (AA 55 n sum
// packet).
class PtySerialDevice {
public:
    explicit PtySerialDevice(sim::SimNetwork& network);
    ~PtySerialDevice();
    PtySerialDevice(const PtySerialDevice&) = delete;
    PtySerialDevice& operator=(const PtySerialDevice&) = delete;

    std::string Path() const { return pty_.SlavePath(); }

private:
    void Run();

    sim::SimNetwork& network_;
    sim::PtyPair pty_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

}  // namespace qv::test
