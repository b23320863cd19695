#pragma once
// Device peers of the simulator on the loopback interface. A peer answers the
// packets it receives through its responder (by default: an answer with
// success status that echoes the request's payload), records every packet it
// received, and can send raw bytes of its own.

#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/sim/SimWire.h"

namespace qv::sim {

using Responder = std::function<std::vector<SimPacket>(const SimPacket&)>;
// The default responder: class 0, number 0, the request's payload echoed.
std::vector<SimPacket> EchoAnswer(const SimPacket& request);

inline constexpr std::chrono::seconds kSimWaitLimit{5};

// What both peers share: the responder and the log of received packets.
class SimPeerBase {
public:
    SimPeerBase(const SimPeerBase&) = delete;
    SimPeerBase& operator=(const SimPeerBase&) = delete;

    // Returns once no earlier responder is running any more, so that what it
    // refers to may go (called from a responder, it does not wait for itself).
    void SetResponder(Responder responder);
    std::vector<SimPacket> Received() const;
    // Waits until at least count packets have arrived (bounded by kSimWaitLimit).
    bool WaitForReceived(std::size_t count) const;
    // Replies the peer has written to the program's link so far.
    std::size_t RepliesSent() const { return repliesSent_.load(); }

protected:
    SimPeerBase() = default;
    ~SimPeerBase() = default;
    std::vector<SimPacket> Handle(const SimPacket& packet);
    void NoteReplySent() { ++repliesSent_; }

private:
    std::recursive_mutex responding_;  // held while a responder runs
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Responder responder_ = EchoAnswer;
    std::vector<SimPacket> received_;
    std::atomic<std::size_t> repliesSent_ = 0;
};

// A device reached by UDP. Answers go to the sender's address and the reply
// port (the program's receive port), as a device answers the program; with
// no reply port set, to the port the request came from.
class SimUdpPeer : public SimPeerBase {
public:
    explicit SimUdpPeer(const std::string& bindAddress = "127.0.0.1", std::uint16_t port = 0);
    ~SimUdpPeer();

    std::uint16_t Port() const { return port_; }
    void SetReplyPort(std::uint16_t port) { replyPort_ = port; }
    // Sends raw bytes as one datagram from this peer's socket.
    void SendTo(std::uint16_t port, const Bytes& bytes, const std::string& address = "127.0.0.1");

private:
    void Run();

    int fd_ = -1;
    int wake_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    std::atomic<std::uint16_t> replyPort_ = 0;
    std::thread thread_;
};

// A device (or a network server) reached by TCP: accepts one connection.
class SimTcpPeer : public SimPeerBase {
public:
    enum class WriteMode {
        Whole,      // one write per packet
        Coalesced,  // all answers to one request in one write
        Split,      // every packet in two writes, cut after byte 7
    };

    SimTcpPeer();
    ~SimTcpPeer();

    std::uint16_t Port() const { return port_; }
    void SetWriteMode(WriteMode mode) { mode_ = mode; }
    bool WaitForConnection() const;
    void SendRaw(const Bytes& bytes);
    // Shuts the accepted connection down (the device goes away).
    void CloseConnection();

private:
    void Run();
    void WriteAll(const Bytes& bytes);

    int listenFd_ = -1;
    std::atomic<int> connFd_ = -1;
    int wake_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    std::atomic<WriteMode> mode_ = WriteMode::Whole;
    mutable std::mutex connMutex_;
    mutable std::condition_variable connected_;
    bool hasConnection_ = false;
    std::thread thread_;
};

// A TCP port on the loopback interface that nobody listens on.
std::uint16_t UnusedTcpPort();

}  // namespace qv::sim
