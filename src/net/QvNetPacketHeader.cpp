/*
 * Encodes and decodes the 16-byte packet header and judges bytes that may have come only in part.
 * Read turns bytes into fields without judging their values; DeclaredPacketLength builds on it to
 * work out a packet's length, and HoldsWholePacket builds on that in turn. FitsHeaderFields
 * instead checks the raw bytes field by field and serves both FitsPacketHeader and
 * JudgeHeaderStart. No state is kept between calls, so a caller passes the packet from its first
 * byte each time.
 */
#include "net/QvNetPacketHeader.h"

#include "foundation/StatusWord.h"
#include "net/ByteCursor.h"

namespace qv {

std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
    // Each byte is widened to unsigned 32 bits before the shift; a plain uint8_t would become a
    // signed int, and a top byte such as 0x80 would be shifted into its sign bit.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

void QvNetPacketHeader::Write(std::uint8_t* out) const {
    // The caller provides 16 bytes at out. The writes below follow the wire order and fill them
    // exactly: 1 + 4 + 4 + 1 + 1 + 1 + 4.
    ByteWriter w(out, kPacketHeaderLength);
    w.U8(version);
    w.U32BE(source);
    w.U32BE(destination);
    w.U8(domain);
    w.U8(messageType);
    w.U8(kind);
    w.U32BE(transactionId);
}

std::array<std::uint8_t, kPacketHeaderLength> QvNetPacketHeader::Bytes() const {
    std::array<std::uint8_t, kPacketHeaderLength> bytes{};
    Write(bytes.data());
    return bytes;
}

std::optional<QvNetPacketHeader> QvNetPacketHeader::Read(const std::uint8_t* data,
                                                         std::size_t length) {
    if (data == nullptr) return std::nullopt;
    ByteReader r(data, length);
    QvNetPacketHeader h;
    // The chain reads in wire order and stops at the first field that is cut short, so a partly
    // filled h is never returned.
    if (!r.U8(h.version) || !r.U32BE(h.source) || !r.U32BE(h.destination) || !r.U8(h.domain) ||
        !r.U8(h.messageType) || !r.U8(h.kind) || !r.U32BE(h.transactionId)) {
        return std::nullopt;
    }
    return h;
}

bool QvNetPacketHeader::HasStatusSubHeader() const {
    if (kind == kPacketKindAnswer) return true;
    // Kind 1 alone does not tell an event from an acknowledgement: type 32 is a plain
    // acknowledgement, type 33 an event.
    return kind == kPacketKindAcknowledge && domain == kPacketDomainRavelle &&
           messageType >= kRavelleMessageAnswer;
}

DeclaredLength DeclaredPacketLength(const std::uint8_t* data, std::size_t length) {
    using State = DeclaredLength::State;
    const auto header = QvNetPacketHeader::Read(data, length);
    if (!header) return {State::NeedMoreBytes, 0};
    if (header->HasStatusSubHeader()) {
        // The status sub-header's last byte is the payload length.
        ByteReader r(data, length);
        std::uint8_t payload = 0;
        // Skips 19 bytes to read the one at offset 19. A value of 10 there declares a packet of 16
        // + 4 + 10 = 30 bytes.
        if (!r.Skip(kPacketHeaderLength + kStatusSubHeaderLength - 1) || !r.U8(payload)) {
            return {State::NeedMoreBytes, 0};
        }
        return {State::Declared, kPacketHeaderLength + kStatusSubHeaderLength + payload};
    }
    // Events have been dealt with above, so kind 1 here means an acknowledgement without
    // sub-header.
    if (header->kind == kPacketKindAcknowledge) return {State::Declared, kPacketHeaderLength};
    if (header->kind == kPacketKindRequest) {
        return {State::NotDeclared,
                kPacketHeaderLength + (IsGroupAddress(header->destination) ? 1u : 2u)};
    }
    return {State::NotDeclared, kPacketHeaderLength};
}

namespace {

enum class PayloadLength { Checked, Ignored };

// The top byte of an address: 0 for a node's 24-bit QvNet ID, 0x80 for a
// virtual matrix or the broadcast address.
constexpr bool FitsAddressTop(std::uint8_t top) { return top == 0x00 || top == 0x80; }

// Checks fields in wire order and returns true as soon as the bytes run out, so a short prefix is
// turned down only for a field that has come.
bool FitsHeaderFields(const std::uint8_t* data, std::size_t available, PayloadLength length) {
    constexpr std::size_t kSourceAt = 1, kDestinationAt = 5;
    constexpr std::size_t kDomainAt = 9, kTypeAt = 10, kKindAt = 11;
    constexpr std::size_t kStatusClassAt = kPacketHeaderLength;
    constexpr std::size_t kPayloadLengthAt = kPacketHeaderLength + kStatusSubHeaderLength - 1;
    if (data == nullptr || available == 0) return true;
    // Stricter than IsPacketVersionByte, which takes 0x40 to 0x5F.
    if (data[0] != kPacketVersionByte) return false;
    if (available <= kSourceAt) return true;
    if (!FitsAddressTop(data[kSourceAt])) return false;
    if (available <= kDestinationAt) return true;
    if (!FitsAddressTop(data[kDestinationAt])) return false;
    if (available <= kDomainAt) return true;
    const std::uint8_t domain = data[kDomainAt];
    if (domain != kPacketDomainCore && domain != kPacketDomainRavelle) return false;
    if (available <= kTypeAt) return true;
    const std::uint8_t request =
        domain == kPacketDomainCore ? kCoreMessageRequest : kRavelleMessageRequest;
    const std::uint8_t answer =
        domain == kPacketDomainCore ? kCoreMessageAnswer : kRavelleMessageAnswer;
    const std::uint8_t type = data[kTypeAt];
    if (type != request && type != answer) return false;
    if (available <= kKindAt) return true;
    const std::uint8_t kind = data[kKindAt];
    if (kind == kPacketKindRequest) return type == request;
    if (kind == kPacketKindAnswer && type != answer) return false;
    if (kind != kPacketKindAnswer && kind != kPacketKindAcknowledge) return false;
    // Agrees with HasStatusSubHeader, because the type has already been narrowed to the domain's
    // two values.
    const bool status =
        kind == kPacketKindAnswer || (domain == kPacketDomainRavelle && type == answer);
    if (!status || available <= kStatusClassAt) return true;
    if (data[kStatusClassAt] > StatusClass_Panic) return false;
    if (length == PayloadLength::Ignored || available <= kPayloadLengthAt) return true;
    // Allows a payload of up to 69 bytes: 16 + 4 + 69 = 89.
    return kPacketHeaderLength + kStatusSubHeaderLength + data[kPayloadLengthAt] <=
           kMaxPacketLength;
}

}  // namespace

bool FitsPacketHeader(const std::uint8_t* data, std::size_t available) {
    return FitsHeaderFields(data, available, PayloadLength::Checked);
}

HeaderStart JudgeHeaderStart(const std::uint8_t* data, std::size_t available) {
    if (data == nullptr || available == 0) return HeaderStart::Open;
    if (!FitsHeaderFields(data, available, PayloadLength::Ignored)) return HeaderStart::RuledOut;
    const auto header = QvNetPacketHeader::Read(data, available);
    if (!header) return HeaderStart::Open;
    // Sixteen bytes are not enough here: the status class at offset 16 has to come, and be judged,
    // first.
    if (header->HasStatusSubHeader() && available <= kPacketHeaderLength) return HeaderStart::Open;
    return HeaderStart::Begun;
}

bool HoldsWholePacket(const std::uint8_t* data, std::size_t length) {
    if (length > kMaxPacketLength) return false;
    const DeclaredLength d = DeclaredPacketLength(data, length);
    // More bytes than declared are accepted. A request to a node passes from 18 bytes on.
    return d.state != DeclaredLength::State::NeedMoreBytes && length >= d.length;
}

}  // namespace qv
