#pragma once
#include <cstddef>

namespace qv {

class ExceptionAccumulator;
class ZoModel;

namespace texts::device_findings {
// Where a finding names a device by its address.
inline constexpr const char* kDeviceAt = "device at ";
// Added after a finding about a device the model holds: the address as the
// model shows it, then the device's name.
inline constexpr const char* kDeviceIs = " The device at {} is '{}'.";
}  // namespace texts::device_findings

// Findings of a device run name a device by its address only ("... for device
// at 0x001101: ..."). To each finding from the index on, adds the name the
// model gives every device it names that way, with the address as the model
// shows it; an address no node of the model holds is left as it stands, and a
// finding is named once however often it is asked.
void NameDevicesInFindings(const ZoModel& model, ExceptionAccumulator& errors, std::size_t from);

}  // namespace qv
