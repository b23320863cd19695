#pragma once
// The byte driver of raw Ethernet links: an adapter opened through the packet
// capture system in promiscuous mode, with a capture filter on the device
// network's group address. Every frame the filter passes is delivered whole,
// except the adapter's own transmissions.
//
// Opening an adapter needs the capture right (CAP_NET_RAW).

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/CommDriver.h"
#include "platform/PacketCapture.h"
#include "platform/PcapCapture.h"

namespace qv {

inline constexpr std::chrono::milliseconds kEthernetStopTimeout{1000};
inline constexpr int kEthernetSnapshotLength = 178;
inline constexpr int kEthernetReadTimeoutMs = 10;
// The capture buffer asked for: room for the answers of 2,000 devices at once
// (a frame takes a slot of up to 2 KB of it).
inline constexpr std::uint32_t kEthernetCaptureBuffer = 4U * 1024U * 1024U;
inline constexpr const char* kQvNetCaptureFilter = "( ether dst 01:D0:47:00:00:00 )";
// Netmask of the filter when the adapter has no address.
inline constexpr std::uint32_t kUnknownAdapterNetmask = 0x00FFFFFF;
// An adapter index is looked up among this many adapters.
inline constexpr std::size_t kMaxAdapterLookup = 32;
// Exit code of the receive loop when the capture library failed.
inline constexpr std::uint32_t kEthernetRxLibraryError = 0xFFFFFFFF;

class EDriver : public CommDriver {
public:
    // Opens the adapter named by the settings or, when they name none, the
    // adapter at the settings' port index. Throws QvSystemError with the
    // library's text, or "Unable to acquire adaptor's MAC address.".
    EDriver(const CommunicationSettings& settings, CommDriverClient* client,
            IPacketCaptureSystem& capture = PcapCaptureSystem::Instance());
    ~EDriver() override;

    std::chrono::milliseconds StopTimeout() const override { return kEthernetStopTimeout; }
    const MacAddress& GetMACAddress() const { return mac_; }
    void GetMACAddress(std::uint8_t* destination) const;
    // The adapter's own frames seen again by the capture and dropped.
    std::uint64_t GetOwnFrameCount() const { return ownFrames_.load(); }
    // Frames the capture dropped for want of buffer room.
    std::uint64_t GetReceiveDropCount() const override { return capture_->DroppedCount(); }
    // The capture holds no frame: the receive thread hands each frame on
    // before it asks the capture for the next.
    bool IsSettled() const override {
        return IsStopping() || IsLinkLost() || !capture_->HoldsFrames();
    }

    // The adapter list: the first count names or descriptions in list order,
    // and the adapter at an index (nothing when the list is shorter).
    static std::vector<std::string> GetAdapterNames(IPacketCaptureSystem& capture,
                                                    std::size_t count);
    static std::vector<std::string> GetAdapterDescriptions(IPacketCaptureSystem& capture,
                                                           std::size_t count);
    static std::optional<CaptureAdapter> GetAdapter(IPacketCaptureSystem& capture,
                                                    std::size_t index);

protected:
    std::uint32_t RxThread() override;
    // kTransmitWritten when the library took the frame, kTransmitFailed when it
    // refused it, kTransmitIncomplete when it raised an exception.
    std::uint32_t Transmit(const TransmitRequest& request) override;
    void WakeRx() override { capture_->Wake(); }

private:
    std::unique_ptr<IPacketCapture> capture_;
    MacAddress mac_{};
    std::atomic<std::uint64_t> ownFrames_ = 0;
};

}  // namespace qv
