#include "net/QvNetPacketHeader.h"

namespace qv {

std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

std::uint16_t ReadBigEndian16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

void WriteBigEndian32(std::uint8_t* p, std::uint32_t value) {
    p[0] = static_cast<std::uint8_t>(value >> 24);
    p[1] = static_cast<std::uint8_t>(value >> 16);
    p[2] = static_cast<std::uint8_t>(value >> 8);
    p[3] = static_cast<std::uint8_t>(value);
}

void WriteBigEndian16(std::uint8_t* p, std::uint16_t value) {
    p[0] = static_cast<std::uint8_t>(value >> 8);
    p[1] = static_cast<std::uint8_t>(value);
}

void QvNetPacketHeader::Write(std::uint8_t* out) const {
    out[0] = version;
    WriteBigEndian32(out + 1, source);
    WriteBigEndian32(out + 5, destination);
    out[9] = domain;
    out[10] = messageType;
    out[11] = kind;
    WriteBigEndian32(out + 12, transactionId);
}

std::array<std::uint8_t, kPacketHeaderLength> QvNetPacketHeader::Bytes() const {
    std::array<std::uint8_t, kPacketHeaderLength> bytes{};
    Write(bytes.data());
    return bytes;
}

std::optional<QvNetPacketHeader> QvNetPacketHeader::Read(const std::uint8_t* data,
                                                         std::size_t length) {
    if (data == nullptr || length < kPacketHeaderLength) return std::nullopt;
    QvNetPacketHeader h;
    h.version = data[0];
    h.source = ReadBigEndian32(data + 1);
    h.destination = ReadBigEndian32(data + 5);
    h.domain = data[9];
    h.messageType = data[10];
    h.kind = data[11];
    h.transactionId = ReadBigEndian32(data + 12);
    return h;
}

bool QvNetPacketHeader::HasStatusSubHeader() const {
    if (kind == kPacketKindAnswer) return true;
    return kind == kPacketKindAcknowledge && domain == kPacketDomainRavelle &&
           messageType >= kRavelleMessageAnswer;
}

DeclaredLength DeclaredPacketLength(const std::uint8_t* data, std::size_t length) {
    using State = DeclaredLength::State;
    const auto header = QvNetPacketHeader::Read(data, length);
    if (!header) return {State::NeedMoreBytes, 0};
    if (header->HasStatusSubHeader()) {
        constexpr std::size_t fixed = kPacketHeaderLength + kStatusSubHeaderLength;
        if (length < fixed) return {State::NeedMoreBytes, 0};
        return {State::Declared, fixed + data[fixed - 1]};
    }
    if (header->kind == kPacketKindAcknowledge) return {State::Declared, kPacketHeaderLength};
    if (header->kind == kPacketKindRequest) {
        return {State::NotDeclared,
                kPacketHeaderLength + (IsGroupAddress(header->destination) ? 1u : 2u)};
    }
    return {State::NotDeclared, kPacketHeaderLength};
}

bool HoldsWholePacket(const std::uint8_t* data, std::size_t length) {
    if (length > kMaxPacketLength) return false;
    const DeclaredLength d = DeclaredPacketLength(data, length);
    return d.state != DeclaredLength::State::NeedMoreBytes && length >= d.length;
}

}  // namespace qv
