#include "net/LoopBackFrame.h"

#include <memory>
#include <utility>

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
    if (kind != kBytesReceived) return 0;
    auto header = QvNetPacketHeader::Read(data, length);
    if (!header) return 0;
    std::swap(header->source, header->destination);  // from the node sent to
    header->kind = kPacketKindAcknowledge;
    const auto ack = header->Bytes();
    const PacketBuffer packet(ack.data(), kPacketHeaderLength);
    Receive(&packet);
    return 0;
}

}  // namespace qv
