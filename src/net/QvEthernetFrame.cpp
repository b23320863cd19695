/*
 * Turns packets of the frame's chain into 802.3 frames for the capture driver, and received frames
 * back into packets. Going down, OnSend flattens a packet, EncodeEthernetFrame puts the headers
 * before it and the driver writes the result; coming up, OnBytes has DecodeEthernetFrame strip the
 * headers and hands the rest to Receive. Both ways follow the one LLC setting read at
 * construction.
 */
#include "net/QvEthernetFrame.h"

#include <algorithm>
#include <memory>

#include "net/ByteCursor.h"
#include "net/EDriver.h"
#include "net/QvNetPacketHeader.h"

namespace qv {
namespace {

// Bytes 3 to 7 of the LLC/SNAP header: organisation code and type.
constexpr std::size_t kSnapCheckFrom = 3;

}  // namespace

std::vector<std::uint8_t> EncodeEthernetFrame(const std::uint8_t* packet, std::uint32_t length,
                                              const MacAddress& source, bool llc) {
    const std::uint32_t n = std::min(length, kMaxPacketLength);
    // The length field counts the LLC/SNAP header too: a packet of 20 bytes gives 28 with LLC and
    // 20 without.
    const std::uint32_t after = n + (llc ? kLlcSnapLength : 0);
    std::vector<std::uint8_t> frame(kEthernetHeaderLength + after);
    ByteWriter w(frame);
    w.Bytes(kQvNetGroupMac);
    w.Bytes(source);
    w.U16BE(static_cast<std::uint16_t>(after));
    if (llc) w.Bytes(kLlcSnapHeader);
    w.Bytes({packet, n});
    return frame;
}

std::optional<FramedPacket> DecodeEthernetFrame(const std::uint8_t* frame, std::uint32_t length,
                                                bool llc) {
    ByteReader r(frame, length);
    if (!r.Skip(kEthernetHeaderLength)) return std::nullopt;
    if (llc) {
        // Only the organisation code and type are checked.
        std::span<const std::uint8_t> snap;
        if (!r.Bytes(kLlcSnapLength, snap) ||
            !std::equal(snap.begin() + kSnapCheckFrom, snap.end(),
                        kLlcSnapHeader.begin() + kSnapCheckFrom)) {
            return std::nullopt;
        }
    }
    // The length field is not compared, so trailing bytes belong to the packet. The result points
    // into the caller's frame and must not outlive it.
    const auto packet = r.Rest();
    if (packet.empty()) return std::nullopt;
    return FramedPacket{packet.data(), static_cast<std::uint32_t>(packet.size())};
}

QvEthernetFrame::QvEthernetFrame(const CommunicationSettings& settings,
                                 IPacketCaptureSystem& capture)
    : llc_(settings.GetLLCEnabled()) {
    auto driver = std::make_unique<EDriver>(settings, this, capture);
    // The address is read before OpenDriver takes the driver over, so source_ is set before any
    // packet is framed.
    source_ = driver->GetMACAddress();
    OpenDriver(std::move(driver));
}

// Closed here, while dropped_ and llc_, which OnBytes uses, still exist.
QvEthernetFrame::~QvEthernetFrame() { CloseDriver(); }

LinkResult QvEthernetFrame::SetLower(IPktHandler*) { return LinkResult::Refused; }

PktResult QvEthernetFrame::OnSend(const PacketBuffer* packet) {
    std::uint8_t bytes[kMaxPacketLength];
    const std::uint32_t n = packet != nullptr ? packet->Flatten(bytes, kMaxPacketLength) : 0;
    const std::vector<std::uint8_t> frame = EncodeEthernetFrame(bytes, n, source_, llc_);
    Write(frame.data(), static_cast<std::uint32_t>(frame.size()), kFrameWriteTimeoutMs);
    return PktResult::SendTaken;  // a failed write is not reported upward
}

std::uint32_t QvEthernetFrame::OnBytes(const std::uint8_t* data, std::uint32_t length,
                                       std::uint32_t kind) {
    if (kind != kBytesReceived) return 0;
    const auto framed = DecodeEthernetFrame(data, length, llc_);
    if (!framed) {
        ++dropped_;
        return 0;
    }
    const PacketBuffer packet(framed->data, framed->length);
    Receive(&packet);
    return 0;
}

}  // namespace qv
