#pragma once
// A network server that asks for a login before it forwards packets, played
// from a script: the n-th login message it receives is answered with the n-th
// reply of the script, or with silence. It records every message as sent.
// Messages are cut from the stream by their header: 6 bytes, the last two the
// payload length.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "net/sim/SimPeer.h"
#include "net/sim/SimWire.h"

namespace qv::sim {

using LoginScript = std::vector<std::optional<Bytes>>;

class SimLoginServer {
public:
    explicit SimLoginServer(LoginScript replies);
    ~SimLoginServer();
    SimLoginServer(const SimLoginServer&) = delete;
    SimLoginServer& operator=(const SimLoginServer&) = delete;

    std::uint16_t Port() const { return port_; }
    std::vector<Bytes> Received() const;
    // Waits until at least count messages came (bounded by kSimWaitLimit).
    bool WaitForReceived(std::size_t count) const;
    void SendRaw(const Bytes& bytes);

private:
    void Run();

    LoginScript replies_;
    int listenFd_ = -1;
    int connFd_ = -1;
    int wake_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Bytes> received_;
    std::thread thread_;
};

// Login messages of a server: header and payload.
Bytes LoginMessage(std::uint8_t protocol, std::uint16_t command, const Bytes& payload = {});
// An error reply: command 0, a result code and a text.
Bytes LoginError(std::uint8_t protocol, std::uint32_t code, const std::string& text);

}  // namespace qv::sim
