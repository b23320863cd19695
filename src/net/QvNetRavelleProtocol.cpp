/*
 * Turns the records of the product-family protocol into wire bytes and back, through ByteWriter
 * and ByteReader, field by field in wire order. Encoding fills a zeroed array of fixed length, so
 * the widths written must add up to kLength. Decoding reads into a local record and returns it
 * only when each read succeeded, so short input gives nullopt and no half-filled record.
 */
#include "net/QvNetRavelleProtocol.h"

#include <algorithm>

#include "net/ByteCursor.h"

namespace qv {
namespace {

constexpr std::size_t kVMNameField = 24;
constexpr std::size_t kVMInfoNameOffset = 21;

// The text up to its zero, or to the end of the bytes.
std::string TextUpToZero(std::span<const std::uint8_t> bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return std::string(bytes.begin(), end);
}

}  // namespace

std::array<std::uint8_t, QvNetVMAttributes::kLength> QvNetVMAttributes::Encode() const {
    std::array<std::uint8_t, kLength> out{};
    ByteWriter w(out);
    w.U16BE(vm);
    w.U16BE(sourceCount);
    w.U16BE(destinationCount);
    w.U16BE(signalCount);
    w.U16BE(participantCount);
    w.Zeros(4);
    w.U16BE(flags);
    w.U8(priority);
    w.U32BE(master);
    w.Zeros(2);
    // At most 23 characters are copied, so at least one zero follows: a 30-character name gives n
    // = 23 and one zero, a 5-character name 19 zeros.
    const std::size_t n = std::min(name.size(), kVMNameField - 1);
    w.Bytes({reinterpret_cast<const std::uint8_t*>(name.data()), n});
    w.Zeros(kVMNameField - n);
    return out;
}

std::optional<QvNetVMInfo> QvNetVMInfo::Decode(std::span<const std::uint8_t> answer) {
    ByteReader r(answer);
    QvNetVMInfo info;
    // The widths read must add up to the name's offset: 2 + 4 × 2 + 4 + 2 + 1 + 4 = 21.
    if (!r.Skip(2) || !r.U16BE(info.sourceCount) || !r.U16BE(info.destinationCount) ||
        !r.U16BE(info.signalCount) || !r.U16BE(info.participantCount) || !r.Skip(4) ||
        !r.U16BE(info.flags) || !r.U8(info.priority) || !r.U32BE(info.master) ||
        r.Offset() != kVMInfoNameOffset) {
        return std::nullopt;
    }
    // An answer of exactly 21 bytes passes and gives an empty name.
    info.name = TextUpToZero(r.Rest());
    return info;
}

std::array<std::uint8_t, QvNetSerialPortSettings::kLength> QvNetSerialPortSettings::Encode()
    const {
    std::array<std::uint8_t, kLength> out{};
    ByteWriter w(out);
    w.U8(port);
    w.U16BE(controlClass);
    w.U8(flowControl);
    w.U8(modeFlags);
    w.U16BE(baud);
    w.U32BE(address);
    return out;
}

std::optional<QvNetSerialPortSettings> QvNetSerialPortSettings::Decode(
    std::span<const std::uint8_t> bytes) {
    ByteReader r(bytes);
    QvNetSerialPortSettings s;
    // Bytes behind the eleventh are ignored, so a longer input still decodes.
    if (!r.U8(s.port) || !r.U16BE(s.controlClass) || !r.U8(s.flowControl) ||
        !r.U8(s.modeFlags) || !r.U16BE(s.baud) || !r.U32BE(s.address)) {
        return std::nullopt;
    }
    return s;
}

}  // namespace qv
