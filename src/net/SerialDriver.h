#pragma once
// The byte driver of the serial link types (framed device-network protocol and
// BCS text protocol) on a termios serial port. COM port n is the device
// ttyS{n-1} of the device folder unless the settings name a device path.
//
// The receive loop hands over what the line has delivered each time the line
// goes quiet, in chunks of at most 1024 bytes. A device that goes away (a read
// error or a hang-up) ends the loop and is reported as a lost link.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/CommDriver.h"
#include "platform/SerialLine.h"
#include "platform/WakeEvent.h"

namespace qv {

inline constexpr std::chrono::milliseconds kSerialStopTimeout{2000};
inline constexpr std::uint32_t kSerialReceiveBufferSize = 1024;

// The line of serial settings: the baud rate, the parity of the mode text
// ("parity=N", "parity=E", "parity=O", "parity=M", "parity=S", any case) and
// the flow control (1 XON/XOFF, 2 RTS/CTS, anything else none). Nothing when
// the mode text or the baud rate cannot be set.
std::optional<SerialLineConfig> SerialLineConfigOf(const CommunicationSettings& settings);
// The device the settings open: their device path, or the COM port's device.
std::string SerialDevicePathOf(const CommunicationSettings& settings, const std::string& deviceDir);

class SerialDriver : public CommDriver {
public:
    // Opens the port. Throws QvSystemError "Port:<port>, Baud:<baud rate>" when
    // the port cannot be opened or set, and "Non-Serial Driver Specified." for
    // link types other than serial and BCS serial.
    SerialDriver(const CommunicationSettings& settings, CommDriverClient* client,
                 const std::string& deviceDir = kSerialDeviceDir);
    ~SerialDriver() override;

    std::chrono::milliseconds StopTimeout() const override { return kSerialStopTimeout; }
    const std::string& DevicePath() const { return port_->Path(); }
    bool IsSettled() const override;

protected:
    std::uint32_t RxThread() override;
    // Writes within the request's time-out; on time-out the unsent bytes are
    // dropped and the result is kTransmitIncomplete.
    std::uint32_t Transmit(const TransmitRequest& request) override;
    void WakeRx() override { wake_.Signal(); }
    void WakeTx() override { wake_.Signal(); }

private:
    std::unique_ptr<SerialLine> port_;
    WakeEvent wake_;
    // The receive thread is not waiting for bytes: it reads, or hands up what
    // it read.
    std::atomic<bool> receiving_ = true;
};

}  // namespace qv
