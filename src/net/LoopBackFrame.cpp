#include "net/LoopBackFrame.h"

#include <algorithm>
#include <memory>

#include "net/LoopBackDriver.h"
#include "net/QvNetPacketHeader.h"

namespace qv {

LoopBackFrame::LoopBackFrame(const CommunicationSettings& settings) {
    OpenDriver(std::make_unique<LoopBackDriver>(settings, this));
}

LoopBackFrame::~LoopBackFrame() { CloseDriver(); }

LinkResult LoopBackFrame::SetLower(IPktHandler*) { return LinkResult::Refused; }

PktResult LoopBackFrame::OnSend(const PacketBuffer* packet) {
    WritePacket(packet);  // a failed write is not reported upward
    return PktResult::SendTaken;
}

std::uint32_t LoopBackFrame::OnBytes(const std::uint8_t* data, std::uint32_t length,
                                     std::uint32_t kind) {
    // The header of the packet just sent; anything shorter is no packet.
    if (kind != kBytesReceived || length < kPacketHeaderLength) return 0;
    std::uint8_t ack[kPacketHeaderLength];
    ack[0] = data[0];
    std::copy_n(data + 5, 4, ack + 1);  // source := the destination sent to
    std::copy_n(data + 1, 4, ack + 5);  // destination := the sender
    ack[9] = data[9];
    ack[10] = data[10];
    ack[11] = kPacketKindAcknowledge;
    std::copy_n(data + 12, 4, ack + 12);
    const PacketBuffer packet(ack, kPacketHeaderLength);
    Receive(&packet);
    return 0;
}

}  // namespace qv
