#pragma once
// A serial line on a termios device (a PC serial port, a USB serial adapter or,
// in tests, a pseudo-terminal). The port is held exclusively while open: an
// advisory lock keeps other programs that honour it away, and the terminal's
// exclusive mode refuses further opens by unprivileged programs. The line's
// previous attributes are put back when the port is closed.
//
// The line always carries 8 data bits and 1 stop bit in raw mode (no echo, no
// line editing, no character translation). Flow control is XON/XOFF or
// RTS/CTS; the DTR/DSR handshake has no termios form: DTR stays raised.

#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/UniqueFd.h"

namespace qv {

enum class SerialParity { None, Odd, Even, Mark, Space };
enum class SerialFlowControl { None, XonXoff, RtsCts };

struct SerialLineConfig {
    std::uint32_t baudRate = 9600;
    SerialParity parity = SerialParity::None;
    SerialFlowControl flow = SerialFlowControl::None;
};

// Where the serial devices are found; COM port n is the device ttyS{n-1}.
inline constexpr const char* kSerialDeviceDir = "/dev";
inline constexpr std::uint8_t kXonCharacter = 0x11;
inline constexpr std::uint8_t kXoffCharacter = 0x13;

// The termios speed of a baud rate; nothing for a rate termios cannot set.
std::optional<speed_t> BaudRateSpeed(std::uint32_t baudRate);
// Sets the attributes of a raw 8-bit line with the configuration's speed,
// parity and flow control; false (attributes unchanged) for a rate termios
// cannot set.
bool ApplyLineConfig(termios& attributes, const SerialLineConfig& config);

class SerialLine {
public:
    // Opens the device, takes it exclusively, saves its attributes and sets the
    // line. Throws QvSystemError naming the step and the system's reason.
    SerialLine(const std::string& path, const SerialLineConfig& config);
    // Puts the saved attributes back and closes the device.
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Non-blocking descriptor: reads and writes answer EAGAIN instead of waiting.
    int Fd() const { return fd_.Get(); }
    const std::string& Path() const { return path_; }
    // Drops bytes written but not yet sent.
    void DiscardOutput();

private:
    UniqueFd fd_;
    std::string path_;
    termios saved_{};
    bool restore_ = false;
};

// The device path of COM port n (1 and up): "<dir>/ttyS{n-1}"; empty for 0.
std::string ComPortDevicePath(std::uint32_t comNumber, const std::string& deviceDir);

// Whether the device can be opened now as a serial port (present and not held
// by another program).
bool ProbeSerialDevice(const std::string& path);

struct SerialDeviceEntry {
    std::string path;             // "<dir>/ttyUSB0"
    std::uint32_t comNumber = 0;  // n for ttyS{n-1}; 0 for devices without one
};

// The serial devices of the folder that can be opened now: ttyS by number (at
// most maxComNumber of them are looked at), then ttyUSB and ttyACM by number.
std::vector<SerialDeviceEntry> ListSerialDevices(const std::string& deviceDir,
                                                 std::uint32_t maxComNumber);

}  // namespace qv
