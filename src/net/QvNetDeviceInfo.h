#pragma once
// The records of core answers: device information (answer 1) and date and
// time (answer 2). Multi-byte fields are big-endian on the wire.
//
// Device information, 36 bytes and optional device-specific data:
//   0 category (1 matrix enclosure, 2 controller, 3 status panel or display,
//     4 power supply), 1 family (1: the product family), 2 model code,
//   3-6 product type, 7-8 reserved, 9-11 firmware major, minor, build,
//   12-35 name, zero-terminated.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qv {

inline constexpr std::size_t kDeviceInfoRecordLength = 36;
inline constexpr std::size_t kDeviceNameFieldLength = 24;
// The program's own answer cuts the name to this many characters.
inline constexpr std::size_t kAnsweredDeviceNameLength = 22;
inline constexpr std::size_t kDeviceSpecificDataLength = 6;
inline constexpr std::size_t kTimeRecordLength = 8;

enum DeviceCategory : std::uint8_t {
    DeviceCategory_None = 0,
    DeviceCategory_Enclosure = 1,
    DeviceCategory_Controller = 2,
    DeviceCategory_StatusDisplay = 3,
    DeviceCategory_PowerSupply = 4,
};

inline constexpr std::uint8_t kProductFamily = 1;

struct QvNetDeviceInfo {
    std::uint8_t category = 0;
    std::uint8_t family = 0;
    std::uint8_t modelCode = 0;
    std::uint32_t productType = 0;
    std::uint16_t reserved = 0;
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint8_t build = 0;
    std::string name;                // up to its zero, at most 24 characters
    std::vector<std::uint8_t> tail;  // device-specific data as received

    // Nothing when fewer than 36 bytes came.
    static std::optional<QvNetDeviceInfo> Decode(std::span<const std::uint8_t> bytes);
    // The 36-byte record with the name cut to nameLength characters and
    // zero-filled; the tail is not part of it.
    std::array<std::uint8_t, kDeviceInfoRecordLength> Encode(
        std::size_t nameLength = kDeviceNameFieldLength - 1) const;
    // The 16-bit field at an offset of the device-specific data, when the data
    // hold it.
    std::optional<std::uint16_t> TailField(std::size_t offset) const;

    friend bool operator==(const QvNetDeviceInfo&, const QvNetDeviceInfo&) = default;
};

// Year, month, day, weekday, hour, minute, second as the request layer gives
// them (it checks them before sending).
struct QvNetTime {
    std::uint16_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t weekday = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;

    static std::optional<QvNetTime> Decode(std::span<const std::uint8_t> bytes);
    std::array<std::uint8_t, kTimeRecordLength> Encode() const;

    friend bool operator==(const QvNetTime&, const QvNetTime&) = default;
};

}  // namespace qv
