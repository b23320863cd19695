/*
 * Opens a serial port from the communication settings, then moves bytes both ways: a receive loop
 * hands what it reads to the client through Deliver, and a transmit routine writes each request
 * against a deadline. The settings are turned into a line configuration and a device path first,
 * and construction fails with an exception if either cannot be had. Both directions share the port
 * and one wake event, so a signal raised for stopping or for a lost line ends waits on either
 * side. A flag set around the receive wait lets other threads ask whether input is still on its
 * way up.
 */
#include "net/SerialDriver.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <fmt/format.h>

#include "foundation/QvSystemError.h"
#include "foundation/TextHelpers.h"

namespace qv {
namespace {

// Spaces are dropped and case folded before the match, so "Parity = E" becomes "parity=e" and
// gives Even. The text must then be exactly 8 characters: "parity=even" gives nothing.
std::optional<SerialParity> ParityOf(const std::string& modeText) {
    std::string text;
    for (const char c : modeText) {
        if (!IsAsciiSpace(c)) text += AsciiLower(c);
    }
    if (text.size() != 8 || text.compare(0, 7, "parity=") != 0) return std::nullopt;
    switch (text[7]) {
        case 'n':
            return SerialParity::None;
        case 'o':
            return SerialParity::Odd;
        case 'e':
            return SerialParity::Even;
        case 'm':
            return SerialParity::Mark;
        case 's':
            return SerialParity::Space;
        default:
            return std::nullopt;
    }
}

SerialFlowControl FlowOf(std::uint32_t flowControl) {
    switch (flowControl) {
        case 1:
            return SerialFlowControl::XonXoff;
        case 2:
            return SerialFlowControl::RtsCts;
        default:
            return SerialFlowControl::None;
    }
}

}  // namespace

std::optional<SerialLineConfig> SerialLineConfigOf(const CommunicationSettings& settings) {
    const auto parity = ParityOf(settings.GetParity());
    // Only parity and baud rate can refuse the settings; an unknown flow control value falls back
    // to None.
    if (!parity || !BaudRateSpeed(settings.GetBaudRate())) return std::nullopt;
    return SerialLineConfig{settings.GetBaudRate(), *parity, FlowOf(settings.GetFlowControl())};
}

std::string SerialDevicePathOf(const CommunicationSettings& settings,
                               const std::string& deviceDir) {
    if (!settings.GetDevicePath().empty()) return settings.GetDevicePath();
    return ComPortDevicePath(settings.GetPort(), deviceDir);
}

SerialDriver::SerialDriver(const CommunicationSettings& settings, CommDriverClient* client,
                           const std::string& deviceDir)
    : CommDriver(settings, client) {
    const std::string failure =
        fmt::format("Port:{}, Baud:{}", settings.GetPort(), settings.GetBaudRate());
    const auto line = SerialLineConfigOf(settings);
    if (!line) throw QvSystemError(failure);
    if (settings.GetType() != CommLinkType_Serial && settings.GetType() != CommLinkType_BCSSerial) {
        throw QvSystemError("Non-Serial Driver Specified.");
    }
    const std::string path = SerialDevicePathOf(settings, deviceDir);
    if (path.empty()) throw QvSystemError(failure);
    try {
        port_ = std::make_unique<SerialLine>(path, *line);
    } catch (const QvSystemError&) {
        throw QvSystemError(failure);
    }
}

// Stops here, while port_, wake_ and this class's overrides still exist, because the loops use
// them until they end.
SerialDriver::~SerialDriver() { Stop(StopTimeout()); }

std::uint32_t SerialDriver::RxThread() {
    std::uint8_t buffer[kSerialReceiveBufferSize];
    std::uint32_t filled = 0;
    bool lost = false;
    while (!IsStopping() && !lost) {
        receiving_ = false;
        const WaitResult wait = WaitReadable(port_->Fd(), wake_);
        // Set before the first read, so bytes taken off the line are already covered by the flag
        // that IsSettled checks.
        receiving_ = true;
        if (wait == WaitResult::Woken) break;
        // Drain what the line holds now.
        while (!IsStopping()) {
            const ssize_t n = ::read(port_->Fd(), buffer + filled, sizeof buffer - filled);
            if (n > 0) {
                filled += static_cast<std::uint32_t>(n);
                // A full buffer must be emptied at once: the next read would ask for 0 bytes,
                // return 0 and be taken for a hang-up. A burst of 1500 bytes goes up as 1024 and
                // then 476.
                if (filled == sizeof buffer) {
                    Deliver(buffer, filled, kBytesReceived);
                    filled = 0;
                }
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            // A failed read, or the end of the line (hang-up): the device is gone.
            if (n < 0 && filled > 0) {
                // Only a read error marks the bytes this way; after a hang-up they go up below as
                // ordinary received bytes.
                Deliver(buffer, filled, kBytesOfFailedRead);
                filled = 0;
            }
            lost = true;
            break;
        }
        if (filled > 0) {
            Deliver(buffer, filled, kBytesReceived);
            filled = 0;
        }
        // Checked after the drain, so bytes still readable when the wait failed are delivered
        // first.
        if (wait == WaitResult::Failed) lost = true;
    }
    if (lost && !IsStopping()) {
        wake_.Signal();  // a write waiting for the line gives up too
        LinkLost();
    }
    return 0;
}

bool SerialDriver::IsSettled() const {
    if (IsStopping() || IsLinkLost()) return true;
    // From the line up: bytes that leave the line after it was looked at are
    // seen at the thread.
    if (HasInputNow(port_->Fd())) return false;
    return !receiving_.load();
}

std::uint32_t SerialDriver::Transmit(const TransmitRequest& request) {
    // One deadline covers the whole request; partial writes do not extend it.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(request.timeoutMs);
    std::uint32_t written = 0;
    while (written < request.length) {
        const ssize_t n = ::write(port_->Fd(), request.data + written, request.length - written);
        if (n > 0) {
            written += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return kTransmitFailed;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // With a time-out of 500 ms and 480 ms gone, this waits 20 ms; past the deadline the
        // negative remainder is raised to 0.
        switch (WaitWritable(port_->Fd(), wake_, std::max(left, std::chrono::milliseconds(0)))) {
            case WaitResult::Writable:
                continue;
            case WaitResult::TimedOut:
                port_->DiscardOutput();
                return kTransmitIncomplete;
            default:  // stopping, or the wait failed
                return kTransmitFailed;
        }
    }
    return kTransmitWritten;
}

}  // namespace qv
