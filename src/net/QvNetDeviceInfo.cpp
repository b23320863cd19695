/*
 * Converts device-information and time records between wire bytes and structs. Reads and writes go
 * field by field in wire order, so a field moved in a decoder must move in its encoder too. A
 * short record yields nothing rather than a partly filled struct, and field values are passed on
 * without range checks.
 */
#include "net/QvNetDeviceInfo.h"

#include <algorithm>

#include "net/ByteCursor.h"

namespace qv {

std::optional<QvNetDeviceInfo> QvNetDeviceInfo::Decode(std::span<const std::uint8_t> bytes) {
    ByteReader r(bytes);
    QvNetDeviceInfo info;
    std::span<const std::uint8_t> name;
    if (!r.U8(info.category) || !r.U8(info.family) || !r.U8(info.modelCode) ||
        !r.U32BE(info.productType) || !r.U16BE(info.reserved) || !r.U8(info.major) ||
        !r.U8(info.minor) || !r.U8(info.build) || !r.Bytes(kDeviceNameFieldLength, name)) {
        return std::nullopt;
    }
    // With no zero in the field, find returns its end and all 24 characters are kept; Encode
    // writes at most 23, so such a name loses its last one.
    info.name.assign(name.begin(), std::find(name.begin(), name.end(), std::uint8_t{0}));
    const auto tail = r.Rest();
    info.tail.assign(tail.begin(), tail.end());
    return info;
}

std::array<std::uint8_t, kDeviceInfoRecordLength> QvNetDeviceInfo::Encode(
    std::size_t nameLength) const {
    std::array<std::uint8_t, kDeviceInfoRecordLength> record{};
    ByteWriter w(record);
    w.U8(category);
    w.U8(family);
    w.U8(modelCode);
    w.U32BE(productType);
    w.U16BE(reserved);
    w.U8(major);
    w.U8(minor);
    w.U8(build);
    // The name is cut to leave room for its zero; the rest of the field is zero.
    const std::size_t n = std::min({name.size(), nameLength, kDeviceNameFieldLength - 1});
    const auto* text = reinterpret_cast<const std::uint8_t*>(name.data());
    w.Bytes({text, n});
    // Filling up to 24 bytes keeps the record at 36: a 30-character name with nameLength 22 gives
    // 22 characters and 2 zeros.
    w.Zeros(kDeviceNameFieldLength - n);
    return record;
}

std::optional<std::uint16_t> QvNetDeviceInfo::TailField(std::size_t offset) const {
    ByteReader r(tail);
    std::uint16_t value = 0;
    // Offsets count from the tail's start, record byte 36; in a 6-byte tail, 4 is the last offset
    // that holds a value.
    if (!r.Skip(offset) || !r.U16BE(value)) return std::nullopt;
    return value;
}

std::optional<QvNetTime> QvNetTime::Decode(std::span<const std::uint8_t> bytes) {
    ByteReader r(bytes);
    QvNetTime t;
    if (!r.U16BE(t.year) || !r.U8(t.month) || !r.U8(t.day) || !r.U8(t.weekday) || !r.U8(t.hour) ||
        !r.U8(t.minute) || !r.U8(t.second)) {
        return std::nullopt;
    }
    return t;
}

std::array<std::uint8_t, kTimeRecordLength> QvNetTime::Encode() const {
    std::array<std::uint8_t, kTimeRecordLength> record{};
    ByteWriter w(record);
    w.U16BE(year);
    w.U8(month);
    w.U8(day);
    w.U8(weekday);
    w.U8(hour);
    w.U8(minute);
    w.U8(second);
    return record;
}

}  // namespace qv
