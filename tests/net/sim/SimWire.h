#pragma once
// The device simulator's own view of the wire: packets encoded and decoded from
// the wire layouts, written independently of the program's classes so that the
// tests check the program against the layouts, not against itself.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace qv::sim {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kSimMaxPacket = 89;
inline constexpr std::uint32_t kSimPcAddress = 0x00FFDFFA;

struct SimPacket {
    std::uint8_t version = 0x40;
    std::uint32_t source = 0;
    std::uint32_t destination = 0;
    std::uint8_t domain = 0;
    std::uint8_t type = 0;
    std::uint8_t kind = 0;
    std::uint32_t transactionId = 0;
    // Requests: code, and the device class of a request to a single node.
    std::uint8_t requestCode = 0;
    std::uint8_t deviceClass = 0;
    // Answers and events: the status sub-header.
    std::uint8_t statusClass = 0;
    std::uint16_t statusNumber = 0;
    Bytes payload;

    // Group addresses have the top bit set; preset recalls to all matrices go
    // to 0x00FFFFFF in the group form too.
    bool IsGroupRequest() const {
        return kind == 0 && ((destination & 0x80000000u) != 0 || destination == 0x00FFFFFFu);
    }
    bool HasStatus() const { return kind == 2 || (kind == 1 && domain == 1 && type >= 33); }
};

Bytes Encode(const SimPacket& packet);
// One whole packet (a datagram): nothing when it is shorter than its layout.
std::optional<SimPacket> Decode(const std::uint8_t* data, std::size_t length);
inline std::optional<SimPacket> Decode(const Bytes& bytes) {
    return Decode(bytes.data(), bytes.size());
}

// A request of the program: from the PC to the destination, with a request
// code, device class 1 (matrix) for a single node, and a payload.
SimPacket RequestFromPc(std::uint32_t destination, std::uint8_t domain, std::uint8_t type,
                        std::uint32_t transactionId, Bytes payload = {});

// The acknowledgement or answer a device gives to a request: addresses
// swapped, message type one up, same transaction id.
SimPacket AnswerTo(const SimPacket& request, std::uint8_t statusClass, std::uint16_t number,
                   Bytes payload = {});
SimPacket AcknowledgeTo(const SimPacket& request);
// A packet a device sends to the PC of its own accord or as a reply (status
// class 0 and number 0 unless set afterwards).
SimPacket FromDevice(std::uint32_t source, std::uint8_t domain, std::uint8_t type,
                     std::uint8_t kind, std::uint32_t transactionId, Bytes payload = {});

// Splits a byte stream into packets: answers and events by their length byte,
// acknowledgements as 16 bytes, requests (which carry no length) as the rest
// of what has arrived. Bytes that cannot start a packet are skipped.
class SimStreamDecoder {
public:
    void Feed(const std::uint8_t* data, std::size_t length);
    std::optional<SimPacket> Next();

private:
    Bytes buffer_;
};

}  // namespace qv::sim
