#pragma once
// The 16-byte header of a device-network packet and the facts about the
// sub-headers that follow it. All multi-byte fields are big-endian.
//
//   0      version (protocol version 2 in bits 7-5; sent as 0x40)
//   1-4    source address
//   5-8    destination address (top bit set: group address)
//   9      domain (0 core, 1 product family)
//   10     message type
//   11     kind (0 request, 1 acknowledgement or event, 2 answer)
//   12-15  transaction id

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace qv {

inline constexpr std::uint32_t kMaxPacketLength = 89;
inline constexpr std::uint32_t kPacketHeaderLength = 16;
// Status sub-header of answers and events: class, number (2 bytes), payload length.
inline constexpr std::uint32_t kStatusSubHeaderLength = 4;
inline constexpr std::uint8_t kPacketVersionByte = 0x40;
inline constexpr std::uint8_t kPacketProtocolVersion = 2;

inline constexpr std::uint32_t kPcNodeAddress = 0x00FFDFFA;
inline constexpr std::uint32_t kGroupAddressBit = 0x80000000;
inline constexpr std::uint32_t kBroadcastAddress = 0x80FFFFFF;

inline constexpr std::uint8_t kPacketDomainCore = 0;
inline constexpr std::uint8_t kPacketDomainRavelle = 1;
inline constexpr std::uint8_t kCoreMessageRequest = 64;
inline constexpr std::uint8_t kCoreMessageAnswer = 65;
inline constexpr std::uint8_t kRavelleMessageRequest = 32;
inline constexpr std::uint8_t kRavelleMessageAnswer = 33;

inline constexpr std::uint8_t kPacketKindRequest = 0;
inline constexpr std::uint8_t kPacketKindAcknowledge = 1;
inline constexpr std::uint8_t kPacketKindAnswer = 2;

// True when the top three bits of a packet's first byte give protocol version 2.
constexpr bool IsPacketVersionByte(std::uint8_t first) {
    return (first >> 5) == kPacketProtocolVersion;
}
constexpr bool IsGroupAddress(std::uint32_t address) { return (address & kGroupAddressBit) != 0; }

struct QvNetPacketHeader {
    std::uint8_t version = kPacketVersionByte;
    std::uint32_t source = 0;
    std::uint32_t destination = 0;
    std::uint8_t domain = 0;
    std::uint8_t messageType = 0;
    std::uint8_t kind = 0;
    std::uint32_t transactionId = 0;

    std::array<std::uint8_t, kPacketHeaderLength> Bytes() const;
    void Write(std::uint8_t* destination16) const;
    // The header of received bytes, or nothing when fewer than 16 bytes came.
    static std::optional<QvNetPacketHeader> Read(const std::uint8_t* data, std::size_t length);

    // Answers, and events (kind 1 of the product family, type 33 or more),
    // carry the 4-byte status sub-header whose last byte is the payload length.
    bool HasStatusSubHeader() const;

    friend bool operator==(const QvNetPacketHeader&, const QvNetPacketHeader&) = default;
};

// What the header of a packet says about the packet's length.
struct DeclaredLength {
    enum class State {
        NeedMoreBytes,  // too few bytes to read the length
        Declared,       // length holds the whole packet's length
        NotDeclared,    // requests and other kinds carry no length; length holds
                        // the least a whole packet of this kind has
    };
    State state = State::NeedMoreBytes;
    std::size_t length = 0;
};

// Length of the packet that starts with the given bytes, as far as its header
// tells it: 20 + payload length for answers and events, 16 for other
// acknowledgements (their payload, if any, is never read). Requests carry no
// length: their receivers know the layout from the request code; their least
// length is header and sub-header (18 bytes to a node, 17 to a group).
DeclaredLength DeclaredPacketLength(const std::uint8_t* data, std::size_t length);

// Whether bytes can begin a packet, judged on the header fields of fixed or
// bounded value among those that have come: the version byte 0x40, the top
// byte of the source and of the destination address (0x00 for a node's
// 24-bit QvNet ID, 0x80 for a group), domain 0 or 1 with one of its two
// message types, kind 0-2 (a request of the domain's request type, an answer
// of its answer type), and a status sub-header's class (0-4) and payload
// length that keeps the packet within 89 bytes.
bool FitsPacketHeader(const std::uint8_t* data, std::size_t available);

// What the bytes that have come tell of a packet header that may begin with
// them, as FitsPacketHeader judges the fields but for the payload length.
enum class HeaderStart {
    RuledOut,  // a field does not fit: no header begins here
    Open,      // the fields that have come fit; the header is not whole yet
    Begun,     // the whole header has come and fits: 16 bytes, and the status
               // class of an answer or event (17 bytes)
};
HeaderStart JudgeHeaderStart(const std::uint8_t* data, std::size_t available);

// Whether received bytes are one whole packet: at most 89 bytes, and at least
// the length its header declares, or at least header and sub-header.
bool HoldsWholePacket(const std::uint8_t* data, std::size_t length);

// The big-endian 32-bit value at p, for a caller that has checked the length
// itself (the stack reads and writes its fields through ByteCursor.h).
std::uint32_t ReadBigEndian32(const std::uint8_t* p);

}  // namespace qv
