/*
 * Holds the settings of one serial port, reports them to a visitor, compares them with those of
 * another port and packs mode, echo and status into one byte. The name is built from the port
 * number and the USB flag at construction and cannot be changed afterwards, which lets comparisons
 * by name cover both.
 */
#include "model/SerialPort.h"

#include "foundation/TextHelpers.h"
#include "model/ReportRecords.h"
#include "model/Reporter.h"

namespace qv {
namespace {

std::string PortName(std::int32_t number, bool usb) {
    return (usb ? "USB Serial Port-" : "Serial Port-") + DecimalString(number);
}

}  // namespace

SerialPort::SerialPort(std::int32_t number, ZoCoreSerialBaud baud, ZoCoreSerialFlow flowControl,
                       ZoCoreSerialMode mode, std::uint16_t controlClass, bool echo, bool status,
                       bool usb)
    : ConfigNode(PortName(number, usb)),
      number_(number),
      baud_(baud),
      mode_(mode),
      flowControl_(flowControl),
      echo_(echo),
      status_(status),
      controlClass_(controlClass),
      usb_(usb) {}

SerialPort::SerialPort(const SerialPort& other) = default;

std::unique_ptr<SerialPort> SerialPort::MakeDefault(std::int32_t number, bool usb) {
    return std::make_unique<SerialPort>(number, DefaultSerialBaud(usb), ZoCoreSerialFlow_None,
                                        ZoCoreSerialMode_Character232, kNoControlClass, true,
                                        false, usb);
}

// The counterpart of MakeDefault: a default changed in one must be changed in the other, or
// freshly made ports are no longer recognised. The baud rate depends on the USB flag, so it is
// looked up per port.
bool HoldsMadeSettings(const SerialPortReport& port) {
    return port.baud == DefaultSerialBaud(port.usb) && port.flowControl == ZoCoreSerialFlow_None &&
           port.mode == ZoCoreSerialMode_Character232 && port.controlClass == kNoControlClass &&
           port.echo && !port.status;
}

void SerialPort::Accept(Reporter& reporter) {
    SerialPortReport report;
    report.name = GetName();
    report.number = number_;
    report.mode = mode_;
    report.flowControl = flowControl_;
    report.baud = baud_;
    report.nodeId = GetId();
    report.controlClass = controlClass_;
    report.echo = echo_;
    report.status = status_;
    report.usb = usb_;
    reporter.ReportSerialPort(report);
}

// Returns the matched share of a total weight of 80, rounded down. Ports 1 and 2 with otherwise
// equal settings lose 10 for the name and 20 for the number: 50 x 100 / 80 gives 62.
int SerialPort::Compare(const ConfigNode& other, ExceptionAccumulator& /*errors*/,
                        CompareFlags& flags) const {
    const auto* port = dynamic_cast<const SerialPort*>(&other);
    if (!port) {
        flags.set(CompareGrade_Incompatible);
        return 0;
    }
    struct Criterion {
        bool holds;
        int weight;
        CompareGrade failGrade;
    };
    const Criterion criteria[] = {
        {GetName() == port->GetName(), 10, CompareGrade_Functional},
        {number_ == port->number_, 20, CompareGrade_Virtual},
        {controlClass_ == port->controlClass_, 20, CompareGrade_Virtual},
        {baud_ == port->baud_, 10, CompareGrade_Virtual},
        {flowControl_ == port->flowControl_, 10, CompareGrade_Virtual},
        {mode_ == port->mode_, 10, CompareGrade_Virtual},
    };
    CompareGrade grade = CompareGrade_Identical;
    int possible = 0;
    int matched = 0;
    for (const Criterion& c : criteria) {
        possible += c.weight;
        if (c.holds) {
            matched += c.weight;
        } else {
            // The last failure in table order decides the grade. The name stands first, so
            // Functional remains only when everything after it matches.
            grade = c.failGrade;
        }
    }
    flags.set(grade);
    return matched * 100 / possible;
}

bool SerialPort::SetName(const std::string& /*name*/) { return false; }

// The status bit is inverted: it is set when status is off. SetModeFlags must mirror this.
std::uint8_t SerialPort::GetModeFlags() const {
    auto byte = static_cast<std::uint8_t>(mode_);
    if (echo_) byte |= kSerialEchoBit;
    if (!status_) byte |= kSerialNoStatusBit;
    return byte;
}

void SerialPort::SetModeFlags(std::uint8_t modeFlags) {
    echo_ = (modeFlags & kSerialEchoBit) != 0;
    status_ = (modeFlags & kSerialNoStatusBit) == 0;
    // Both flag bits are masked out first, since what remains is taken as the mode.
    mode_ = static_cast<ZoCoreSerialMode>(modeFlags & ~(kSerialEchoBit | kSerialNoStatusBit));
}

// Number and USB flag are not compared directly; they enter through the name.
bool SerialPort::IsEqual(const SerialPort& other) const {
    return GetName() == other.GetName() && baud_ == other.baud_ &&
           flowControl_ == other.flowControl_ && mode_ == other.mode_ &&
           controlClass_ == other.controlClass_ && echo_ == other.echo_ && status_ == other.status_;
}

}  // namespace qv
