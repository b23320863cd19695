#pragma once
// The packet-capture system of libpcap. Adapters are opened in immediate mode
// (every frame is handed over as it arrives, not when a buffer fills) and
// read without blocking, with the library's selectable descriptor waited on
// together with a wake event, so that a blocked read can be woken.
//
// Opening an adapter needs the capture right (CAP_NET_RAW); without it the
// open fails with a text that says so.

#include <mutex>
#include <optional>
#include <vector>

#include "platform/PacketCapture.h"

namespace qv {

class PcapCaptureSystem final : public IPacketCaptureSystem {
public:
    PcapCaptureSystem() = default;
    // The one the program uses.
    static PcapCaptureSystem& Instance();

    // Read once, on first use, and kept for the life of this object.
    std::vector<CaptureAdapter> Adapters() override;
    std::unique_ptr<IPacketCapture> Open(const std::string& adapter,
                                         const CaptureOpenOptions& options) override;
    std::optional<MacAddress> HardwareAddress(const std::string& adapter) override;

private:
    std::mutex mutex_;
    std::optional<std::vector<CaptureAdapter>> adapters_;
};

}  // namespace qv
