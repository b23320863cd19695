#include "net/QvNetDeviceInfo.h"

#include <algorithm>

#include "net/QvNetPacketHeader.h"

namespace qv {
namespace {

constexpr std::size_t kNameOffset = 12;

}  // namespace

std::optional<QvNetDeviceInfo> QvNetDeviceInfo::Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kDeviceInfoRecordLength) return std::nullopt;
    QvNetDeviceInfo info;
    info.category = bytes[0];
    info.family = bytes[1];
    info.modelCode = bytes[2];
    info.productType = ReadBigEndian32(bytes.data() + 3);
    info.reserved = ReadBigEndian16(bytes.data() + 7);
    info.major = bytes[9];
    info.minor = bytes[10];
    info.build = bytes[11];
    const auto field = bytes.subspan(kNameOffset, kDeviceNameFieldLength);
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    info.name.assign(field.begin(), end);
    info.tail.assign(bytes.begin() + kDeviceInfoRecordLength, bytes.end());
    return info;
}

std::array<std::uint8_t, kDeviceInfoRecordLength> QvNetDeviceInfo::Encode(
    std::size_t nameLength) const {
    std::array<std::uint8_t, kDeviceInfoRecordLength> record{};
    record[0] = category;
    record[1] = family;
    record[2] = modelCode;
    WriteBigEndian32(record.data() + 3, productType);
    WriteBigEndian16(record.data() + 7, reserved);
    record[9] = major;
    record[10] = minor;
    record[11] = build;
    const std::size_t n = std::min({name.size(), nameLength, kDeviceNameFieldLength - 1});
    std::copy_n(name.begin(), n, record.begin() + kNameOffset);
    return record;
}

std::optional<std::uint16_t> QvNetDeviceInfo::TailField(std::size_t offset) const {
    if (offset + 2 > tail.size()) return std::nullopt;
    return ReadBigEndian16(tail.data() + offset);
}

std::optional<QvNetTime> QvNetTime::Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kTimeRecordLength) return std::nullopt;
    return QvNetTime{
        ReadBigEndian16(bytes.data()), bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]};
}

std::array<std::uint8_t, kTimeRecordLength> QvNetTime::Encode() const {
    std::array<std::uint8_t, kTimeRecordLength> record{};
    WriteBigEndian16(record.data(), year);
    record[2] = month;
    record[3] = day;
    record[4] = weekday;
    record[5] = hour;
    record[6] = minute;
    record[7] = second;
    return record;
}

}  // namespace qv
