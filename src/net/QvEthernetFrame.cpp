#include "net/QvEthernetFrame.h"

#include <algorithm>
#include <memory>

#include "net/EDriver.h"
#include "net/QvNetPacketHeader.h"

namespace qv {
namespace {

// Bytes 17 to 21 of a frame with LLC/SNAP: organisation code and type.
constexpr std::uint32_t kSnapCheckOffset = kEthernetHeaderLength + 3;
constexpr std::uint32_t kSnapCheckLength = 5;

}  // namespace

std::vector<std::uint8_t> EncodeEthernetFrame(const std::uint8_t* packet, std::uint32_t length,
                                              const MacAddress& source, bool llc) {
    const std::uint32_t n = std::min(length, kMaxPacketLength);
    const std::uint32_t after = n + (llc ? kLlcSnapLength : 0);
    std::vector<std::uint8_t> frame(kQvNetGroupMac.begin(), kQvNetGroupMac.end());
    frame.insert(frame.end(), source.begin(), source.end());
    frame.push_back(static_cast<std::uint8_t>(after >> 8));
    frame.push_back(static_cast<std::uint8_t>(after));
    if (llc) frame.insert(frame.end(), kLlcSnapHeader.begin(), kLlcSnapHeader.end());
    frame.insert(frame.end(), packet, packet + n);
    return frame;
}

std::optional<FramedPacket> DecodeEthernetFrame(const std::uint8_t* frame, std::uint32_t length,
                                                bool llc) {
    const std::uint32_t headers = kEthernetHeaderLength + (llc ? kLlcSnapLength : 0);
    if (length <= headers) return std::nullopt;
    if (llc && !std::equal(frame + kSnapCheckOffset, frame + kSnapCheckOffset + kSnapCheckLength,
                           kLlcSnapHeader.begin() + 3)) {
        return std::nullopt;
    }
    return FramedPacket{frame + headers, length - headers};
}

QvEthernetFrame::QvEthernetFrame(const CommunicationSettings& settings,
                                 IPacketCaptureSystem& capture)
    : llc_(settings.GetLLCEnabled()) {
    auto driver = std::make_unique<EDriver>(settings, this, capture);
    source_ = driver->GetMACAddress();
    OpenDriver(std::move(driver));
}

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
