#pragma once
// The frame of raw Ethernet links: every packet goes out as one 802.3 frame to
// the device network's group address 01:D0:47:00:00:00:
//   destination (6), source: the adapter's address (6), length (2, the bytes
//   after it), [LLC/SNAP AA AA 03 00 D0 47 00 00], packet
// Frames are not padded. A received frame passes up what follows its headers;
// frames shorter than their headers, and (with LLC) frames without the
// organisation code and type 00 D0 47 00 00, are dropped.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "net/CommDriverClient.h"
#include "net/PktHandlerChain.h"
#include "platform/PacketCapture.h"
#include "platform/PcapCapture.h"

namespace qv {

inline constexpr MacAddress kQvNetGroupMac = {0x01, 0xD0, 0x47, 0x00, 0x00, 0x00};
inline constexpr std::uint32_t kEthernetHeaderLength = 14;
inline constexpr std::uint32_t kLlcSnapLength = 8;
inline constexpr std::array<std::uint8_t, kLlcSnapLength> kLlcSnapHeader = {0xAA, 0xAA, 0x03, 0x00,
                                                                            0xD0, 0x47, 0x00, 0x00};

// The frame of a packet (at most 89 bytes of it are framed).
std::vector<std::uint8_t> EncodeEthernetFrame(const std::uint8_t* packet, std::uint32_t length,
                                              const MacAddress& source, bool llc);

struct FramedPacket {
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
};
// The packet in a received frame, or nothing when the frame is to be dropped.
std::optional<FramedPacket> DecodeEthernetFrame(const std::uint8_t* frame, std::uint32_t length,
                                                bool llc);

// Final: the driver's threads start in the constructor.
class QvEthernetFrame final : public PktHandlerChain, public CommDriverClient {
public:
    // Opens an EDriver on the capture system; its failures pass out as
    // QvSystemError.
    explicit QvEthernetFrame(const CommunicationSettings& settings,
                             IPacketCaptureSystem& capture = PcapCaptureSystem::Instance());
    ~QvEthernetFrame() override;

    LinkResult SetLower(IPktHandler* handler) override;
    std::uint32_t OnBytes(const std::uint8_t* data, std::uint32_t length,
                          std::uint32_t kind) override;
    // Received frames dropped as no packet of the device network.
    std::uint64_t GetDroppedCount() const { return dropped_.load(); }

protected:
    PktResult OnSend(const PacketBuffer* packet) override;

private:
    bool llc_;
    MacAddress source_{};
    std::atomic<std::uint64_t> dropped_ = 0;
};

}  // namespace qv
