#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/ConfigNode.h"
#include "model/Enumerations.h"

namespace qv {

// The mode byte that devices exchange: the mode, 0x80 when echo is on and
// 0x40 when status reporting is off.
inline constexpr std::uint8_t kSerialEchoBit = 0x80;
inline constexpr std::uint8_t kSerialNoStatusBit = 0x40;
inline constexpr std::uint16_t kNoControlClass = 0xFFFF;

struct SerialPortReport;

// The rate a port is made with: 9600 baud, a USB port 57600.
constexpr ZoCoreSerialBaud DefaultSerialBaud(bool usb) {
    return usb ? ZoCoreSerialBaud_57600 : ZoCoreSerialBaud_9600;
}
// Whether the port holds the settings it is made with (and a file that
// leaves it out gives it): the default rate of its kind, no flow control,
// RS-232 character mode, no control class, echo on, status reporting off.
bool HoldsMadeSettings(const SerialPortReport& port);

// One serial port of an enclosure: its baud rate, flow control, character mode
// with the echo and status-reporting flags, and control class. Ports carry
// generated names ("Serial Port-1", "USB Serial Port-2") that cannot be
// changed, and are copied only together with their enclosure.
class SerialPort : public ConfigNode {
public:
    SerialPort(std::int32_t number, ZoCoreSerialBaud baud, ZoCoreSerialFlow flowControl,
               ZoCoreSerialMode mode, std::uint16_t controlClass, bool echo, bool status, bool usb);
    // All fields and the name; a new node id.
    SerialPort(const SerialPort& other);
    // A port as an enclosure makes it (HoldsMadeSettings).
    static std::unique_ptr<SerialPort> MakeDefault(std::int32_t number, bool usb);

    void Accept(Reporter& reporter) override;
    // Ports are copied only with their enclosure: null.
    std::unique_ptr<ConfigNode> Clone() const override { return nullptr; }
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_SerialPort; }
    // Weighted comparison of name, number, control class, baud, flow control
    // and mode; the grade of the last failing check is set in flags.
    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override;
    bool AssertValid() const override { return true; }
    // Refused: the name is generated.
    bool SetName(const std::string& name) override;

    std::int32_t GetNumber() const { return number_; }
    ZoCoreSerialBaud GetBaud() const { return baud_; }
    void SetBaud(ZoCoreSerialBaud baud) { baud_ = baud; }
    ZoCoreSerialMode GetMode() const { return mode_; }
    ZoCoreSerialFlow GetFlowControl() const { return flowControl_; }
    void SetFlowControl(ZoCoreSerialFlow flowControl) { flowControl_ = flowControl; }
    bool GetEcho() const { return echo_; }
    void SetEcho(bool echo) { echo_ = echo; }
    bool GetStatus() const { return status_; }
    void SetStatus(bool status) { status_ = status; }
    std::uint16_t GetControlClass() const { return controlClass_; }
    void SetControlClass(std::uint16_t controlClass) { controlClass_ = controlClass; }
    bool IsUSB() const { return usb_; }

    // The mode byte of the mode and the two flags.
    std::uint8_t GetModeFlags() const;
    // Mode, echo and status from a mode byte.
    void SetModeFlags(std::uint8_t modeFlags);

    // Equal names, baud rates, flow controls, modes, control classes, echo and
    // status flags.
    bool IsEqual(const SerialPort& other) const;

private:
    std::int32_t number_;
    ZoCoreSerialBaud baud_;
    ZoCoreSerialMode mode_;
    ZoCoreSerialFlow flowControl_;
    bool echo_;
    bool status_;
    std::uint16_t controlClass_;
    bool usb_;
};

}  // namespace qv
