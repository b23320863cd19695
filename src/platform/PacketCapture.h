#pragma once
// Raw Ethernet frames through a packet-capture library, behind interfaces of
// our own so that the driver above can run against a fake capture in tests.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

using MacAddress = std::array<std::uint8_t, 6>;

// One adapter of the capture library's list.
struct CaptureAdapter {
    std::string name;
    std::string description;
    std::optional<std::uint32_t> netmask;  // of the adapter's first address, host byte order
};

struct CaptureOpenOptions {
    int snapshotLength = 0;  // bytes kept of each frame
    bool promiscuous = false;
    int readTimeoutMs = 0;
    std::string filter;         // capture filter expression; empty: every frame
    std::uint32_t netmask = 0;  // host byte order
    // The bytes of the buffer that holds frames until they are read; 0: the
    // library's default.
    std::uint32_t bufferSize = 0;
};

enum class CaptureRead {
    Frame,   // a frame was read
    Woken,   // Wake was called
    Failed,  // the library reported an error: the capture is unusable
};

// One opened adapter. Next runs on one thread, Send on another; Wake on any.
class IPacketCapture {
public:
    virtual ~IPacketCapture() = default;
    // Waits for the next frame that passes the filter. On Frame, data and
    // length (the captured length) stay valid until the next call.
    virtual CaptureRead Next(const std::uint8_t*& data, std::uint32_t& length) = 0;
    // True when the library accepted the frame.
    virtual bool Send(const std::uint8_t* data, std::size_t length) = 0;
    // Makes a waiting Next, and every later one, answer Woken.
    virtual void Wake() = 0;
    // Whether a frame that passed the filter has not been handed on yet: it
    // waits in the buffer, or the reader has it from Next and has not come
    // back to wait for the next one. Any thread.
    virtual bool HoldsFrames() = 0;
    // Frames that passed the filter but were dropped because the buffer was
    // full, since the adapter was opened. Any thread.
    virtual std::uint64_t DroppedCount() { return 0; }
};

class IPacketCaptureSystem {
public:
    virtual ~IPacketCaptureSystem() = default;
    // The adapters in the library's order.
    virtual std::vector<CaptureAdapter> Adapters() = 0;
    // Opens the adapter and installs the filter; throws QvSystemError with the
    // library's text (and, when the right to capture is missing, a text that
    // says so).
    virtual std::unique_ptr<IPacketCapture> Open(const std::string& adapter,
                                                 const CaptureOpenOptions& options) = 0;
    // The adapter's own hardware address; nothing when it cannot be read.
    virtual std::optional<MacAddress> HardwareAddress(const std::string& adapter) = 0;
};

}  // namespace qv
