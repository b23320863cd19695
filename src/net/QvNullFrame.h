#pragma once
// The frame of UDP and TCP links: packets go on the wire as they are. On UDP
// each datagram is one packet; on TCP the frame finds the packets in the byte
// stream, the same packets however the bytes are split into reads (a packet
// split over several reads, or several packets in one read, arrive whole;
// one cut short is dropped, never spliced with the next; see
// SizeQvNetPacket). Received bytes that cannot be a whole packet are dropped
// and counted, never read past their end.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

#include "net/CommDriverClient.h"
#include "net/PktHandlerChain.h"
#include "net/StreamAssembler.h"
#include "net/TCPDriver.h"
#include "net/UDPDriver.h"

namespace qv {

// Final: the driver's threads start in the constructor, so no class may add
// to the frame after them.
class QvNullFrame final : public PktHandlerChain, public CommDriverClient {
public:
    // Opens a UDPDriver (type 6, asking the receive buffer given) or a
    // TCPDriver (type 7, connecting within the time-out); their failures pass
    // out as QvSystemError. On TCP a packet whose rest does not come within
    // the rest time-out is dropped.
    explicit QvNullFrame(const CommunicationSettings& settings,
                         std::chrono::milliseconds connectTimeout = kTcpConnectTimeout,
                         std::chrono::milliseconds restTimeout = kStreamRestTimeout,
                         std::uint32_t udpReceiveBuffer = kUdpReceiveBufferRequest);
    ~QvNullFrame() override;

    LinkResult SetLower(IPktHandler* handler) override;
    std::uint32_t OnBytes(const std::uint8_t* data, std::uint32_t length,
                          std::uint32_t kind) override;
    // TCP: a packet begun in the stream waits for its rest, or for the bytes
    // that tell it whole, up to the rest time-out; then it is ended.
    std::optional<std::chrono::steady_clock::time_point> ReceiveDeadline() const override;
    void OnReceivePause() override;
    bool HoldsReceivedPacket() const override;
    // Datagrams that held no whole packet, and stream packets cut short.
    std::uint64_t GetReceivedPacketLossCount() const override;

    bool IsStream() const { return stream_; }
    // Received datagrams that were not one whole packet, and stream bytes
    // dropped while resynchronising.
    std::uint64_t GetDroppedCount() const;
    // TCP: packets dropped because their rest did not come in time.
    std::uint64_t GetCutPacketCount() const;
    // TCP: how the stream is cut into messages (packets unless set otherwise;
    // a negotiation before the link carries packets may cut it otherwise).
    void SetMessageSizer(MessageSizer sizer);
    // TCP: the stream carries packets again, sent to the local node address.
    void UsePacketSizer();
    // TCP: the program's node address, to which the packets this link
    // carries are sent (the socket manager's; the PC's by default). Set
    // before bytes come.
    void SetLocalNodeAddress(std::uint32_t nodeAddress);
    std::uint32_t GetLocalNodeAddress() const;
    // TCP: how long a whole packet that waits for the bytes after it is
    // held now (the link's pace).
    std::chrono::milliseconds GetPaceHold() const;

protected:
    PktResult OnSend(const PacketBuffer* packet) override;

private:
    void PassUp(const std::uint8_t* data, std::size_t length);
    // Runs a step of the assembler under its lock and passes up the messages
    // it hands on after the lock is left (lock order: a frame's own locks
    // come after everything above it).
    template <typename Step>
    void Assemble(const Step& step);

    bool stream_ = false;
    std::atomic<std::uint64_t> droppedDatagrams_ = 0;
    mutable std::mutex assemblerLock_;
    std::uint32_t nodeAddress_ = kPcNodeAddress;  // under the assembler's lock
    StreamAssembler assembler_;
};

}  // namespace qv
