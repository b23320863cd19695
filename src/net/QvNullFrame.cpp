/*
 * Joins a UDP or TCP driver to the packet handler chain without adding bytes to a packet. Received
 * bytes enter at OnBytes: a datagram is checked and passed up at once, while stream bytes go
 * through the assembler, which may hand on no message or several. The stream also depends on time:
 * ReceiveDeadline says when a begun packet is overdue, and OnReceivePause then ends it. The
 * assembler and the node address share one lock.
 */
#include "net/QvNullFrame.h"

#include <memory>
#include <vector>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "net/QvNetPacketHeader.h"

namespace qv {

// The assembler is built before the body opens the driver, because bytes may arrive before the
// constructor returns. A link type other than UDP and TCP is a coding error and throws.
QvNullFrame::QvNullFrame(const CommunicationSettings& settings,
                         std::chrono::milliseconds connectTimeout,
                         std::chrono::milliseconds restTimeout,
                         std::uint32_t udpReceiveBuffer)
    : stream_(settings.GetType() == CommLinkType_TCP), assembler_(QvNetPacketSizer(kPcNodeAddress), restTimeout) {
    if (settings.GetType() == CommLinkType_UDP) {
        OpenDriver(std::make_unique<UDPDriver>(settings, this, udpReceiveBuffer));
    } else if (settings.GetType() == CommLinkType_TCP) {
        OpenDriver(std::make_unique<TCPDriver>(settings, this, connectTimeout));
    } else {
        throw QvCodingError(QV_LOC(SourceFile::QvNullFrame));
    }
}

// The driver is closed while the assembler and its lock still exist; left to the base classes, it
// could deliver into destroyed members.
QvNullFrame::~QvNullFrame() { CloseDriver(); }

LinkResult QvNullFrame::SetLower(IPktHandler*) { return LinkResult::Refused; }

PktResult QvNullFrame::OnSend(const PacketBuffer* packet) {
    WritePacket(packet);  // a failed write is not reported upward
    return PktResult::FrameSent;
}

void QvNullFrame::PassUp(const std::uint8_t* data, std::size_t length) {
    const PacketBuffer packet(data, static_cast<std::uint32_t>(length));
    Receive(&packet);
}

template <typename Step>
void QvNullFrame::Assemble(const Step& step) {
    // The messages are copied so that they can be delivered after the lock is left. A handler may
    // then call back into the frame, for example GetDroppedCount, without locking the same mutex
    // twice.
    std::vector<std::vector<std::uint8_t>> messages;
    {
        std::lock_guard lock(assemblerLock_);
        step([&](const std::uint8_t* p, std::size_t n) { messages.emplace_back(p, p + n); });
    }
    for (const auto& message : messages) PassUp(message.data(), message.size());
}

std::uint32_t QvNullFrame::OnBytes(const std::uint8_t* data, std::uint32_t length, std::uint32_t) {
    if (stream_) {
        Assemble(
            [&](const StreamAssembler::Receiver& take) { assembler_.Feed(data, length, take); });
    } else if (HoldsWholePacket(data, length)) {
        PassUp(data, length);
    } else {
        ++droppedDatagrams_;
    }
    return 0;
}

std::optional<std::chrono::steady_clock::time_point> QvNullFrame::ReceiveDeadline() const {
    if (!stream_) return std::nullopt;
    std::lock_guard lock(assemblerLock_);
    return assembler_.RestDeadline();
}

void QvNullFrame::OnReceivePause() {
    if (!stream_) return;
    Assemble([&](const StreamAssembler::Receiver& take) {
        assembler_.EndOverdue(StreamAssembler::Clock::now(), take);
    });
}

bool QvNullFrame::HoldsReceivedPacket() const {
    if (!stream_) return false;
    std::lock_guard lock(assemblerLock_);
    return assembler_.HoldsWholePacket();
}

std::uint64_t QvNullFrame::GetDroppedCount() const {
    std::lock_guard lock(assemblerLock_);
    // The sum never mixes units: on UDP only the datagram count grows, on TCP only the byte count.
    return droppedDatagrams_.load() + assembler_.DroppedByteCount();
}

std::uint64_t QvNullFrame::GetReceivedPacketLossCount() const {
    std::lock_guard lock(assemblerLock_);
    return droppedDatagrams_.load() + assembler_.CutMessageCount();
}

std::uint64_t QvNullFrame::GetCutPacketCount() const {
    std::lock_guard lock(assemblerLock_);
    return assembler_.CutMessageCount();
}

void QvNullFrame::SetMessageSizer(MessageSizer sizer) {
    std::lock_guard lock(assemblerLock_);
    assembler_.SetSizer(std::move(sizer));
}

void QvNullFrame::UsePacketSizer() {
    std::lock_guard lock(assemblerLock_);
    assembler_.SetSizer(QvNetPacketSizer(nodeAddress_));
}

void QvNullFrame::SetLocalNodeAddress(std::uint32_t nodeAddress) {
    std::lock_guard lock(assemblerLock_);
    nodeAddress_ = nodeAddress;
    // This replaces whatever sizer is set, including one from SetMessageSizer, so a call during a
    // negotiation would end its way of cutting the stream.
    assembler_.SetSizer(QvNetPacketSizer(nodeAddress_));
}

std::uint32_t QvNullFrame::GetLocalNodeAddress() const {
    std::lock_guard lock(assemblerLock_);
    return nodeAddress_;
}

std::chrono::milliseconds QvNullFrame::GetPaceHold() const {
    std::lock_guard lock(assemblerLock_);
    return assembler_.PaceHold();
}

}  // namespace qv
