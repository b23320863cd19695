/*
 * Drives one Ethernet adapter through a packet capture. The constructor settles the adapter's
 * name, opens the capture and reads the hardware address. RxThread then pulls frames from the
 * capture and passes them to Deliver, except those whose source is that address, while Transmit
 * sends through the same capture. Both directions use capture_, so the receive loop must end
 * before the members are destroyed.
 */
#include "net/EDriver.h"

#include <algorithm>

#include <fmt/format.h>

#include "foundation/QvSystemError.h"
#include "foundation/StateFiles.h"

namespace qv {
namespace {

// Bytes 6 to 11 of a frame: its source address.
constexpr std::size_t kSourceOffset = 6;

// Written to the program's log when the adapter opens.
constexpr const char* kCaptureBufferTrace = "EDriver: capture buffer of {} bytes asked";

}  // namespace

EDriver::EDriver(const CommunicationSettings& settings, CommDriverClient* client,
                 IPacketCaptureSystem& capture)
    : CommDriver(settings, client) {
    std::string name = settings.GetNICName() != nullptr ? settings.GetNICName() : "";
    if (name.empty()) {
        // The list has 32 entries whatever the number of adapters. With two adapters, port 1 gives
        // the second one's name and port 5 an empty name; port 40 fails the bounds test and also
        // leaves the name empty.
        const std::vector<std::string> names = GetAdapterNames(capture, kMaxAdapterLookup);
        if (settings.GetPort() < names.size()) name = names[settings.GetPort()];
        settings_.SetNICName(name);
    }
    std::uint32_t netmask = kUnknownAdapterNetmask;
    for (const CaptureAdapter& adapter : capture.Adapters()) {
        if (adapter.name == name) {
            netmask = adapter.netmask.value_or(kUnknownAdapterNetmask);
            break;
        }
    }
    const CaptureOpenOptions options{kEthernetSnapshotLength, true, kEthernetReadTimeoutMs,
                                     kQvNetCaptureFilter, netmask, kEthernetCaptureBuffer};
    capture_ = capture.Open(name, options);
    // The library does not say what the system granted.
    (void)LogDiagnostic(fmt::format(kCaptureBufferTrace, kEthernetCaptureBuffer));
    // If this step throws, ~EDriver does not run because construction is unfinished; the capture
    // opened above is still released, since capture_ is a member already built.
    const auto mac = capture.HardwareAddress(name);
    if (!mac) throw QvSystemError("Unable to acquire adaptor's MAC address.");
    mac_ = *mac;
}

// The stop belongs in this body: after it, mac_ and capture_ are destroyed and virtual calls no
// longer reach this class's WakeRx and RxThread.
EDriver::~EDriver() { Stop(StopTimeout()); }

void EDriver::GetMACAddress(std::uint8_t* destination) const {
    std::copy(mac_.begin(), mac_.end(), destination);
}

std::vector<std::string> EDriver::GetAdapterNames(IPacketCaptureSystem& capture,
                                                  std::size_t count) {
    // The result keeps count entries; those past the end of the adapter list stay empty strings.
    std::vector<std::string> names(count);
    const std::vector<CaptureAdapter> adapters = capture.Adapters();
    for (std::size_t i = 0; i < count && i < adapters.size(); ++i) names[i] = adapters[i].name;
    return names;
}

std::vector<std::string> EDriver::GetAdapterDescriptions(IPacketCaptureSystem& capture,
                                                         std::size_t count) {
    std::vector<std::string> names(count);
    const std::vector<CaptureAdapter> adapters = capture.Adapters();
    for (std::size_t i = 0; i < count && i < adapters.size(); ++i) {
        names[i] = adapters[i].description;
    }
    return names;
}

std::optional<CaptureAdapter> EDriver::GetAdapter(IPacketCaptureSystem& capture,
                                                  std::size_t index) {
    std::vector<CaptureAdapter> adapters = capture.Adapters();
    if (index >= adapters.size()) return std::nullopt;
    return std::move(adapters[index]);
}

std::uint32_t EDriver::RxThread() {
    while (!IsStopping()) {
        const std::uint8_t* data = nullptr;
        std::uint32_t length = 0;
        switch (capture_->Next(data, length)) {
            case CaptureRead::Frame:
                // The length test comes first so that the comparison reads no byte past the frame:
                // a 6-byte address needs 12 bytes, and a shorter frame goes to Deliver without
                // being compared.
                if (length >= kSourceOffset + mac_.size() &&
                    std::equal(mac_.begin(), mac_.end(), data + kSourceOffset)) {
                    ++ownFrames_;  // the adapter's own transmission
                    break;
                }
                Deliver(data, length, kBytesReceived);
                break;
            case CaptureRead::Woken:
                // A wake without a stop request just leads back to the next read.
                if (IsStopping()) return 0;
                break;
            case CaptureRead::Failed:
                return kEthernetRxLibraryError;
        }
    }
    return 0;
}

std::uint32_t EDriver::Transmit(const TransmitRequest& request) {
    try {
        return capture_->Send(request.data, request.length) ? kTransmitWritten : kTransmitFailed;
    } catch (...) {
        return kTransmitIncomplete;
    }
}

}  // namespace qv
