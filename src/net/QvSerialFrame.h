#pragma once
// The frame of serial links: every packet goes on the line as
//   new framing:  AA 55 n sum packet
//   old framing:  FF n sum packet
// where n is the packet's length (at most 89) and sum the 8-bit sum of its
// bytes. The frame announces itself with an empty frame when it opens and
// with the byte 0x78 when it closes; a received frame whose sum is wrong is
// answered with 0x78 and dropped.

#include <cstdint>
#include <string>
#include <vector>

#include "net/CommDriverClient.h"
#include "net/PktHandlerChain.h"
#include "net/QvNetPacketHeader.h"
#include "platform/SerialLine.h"

namespace qv {

inline constexpr std::uint8_t kSerialStartByte = 0xAA;
inline constexpr std::uint8_t kSerialSyncByte = 0x55;
inline constexpr std::uint8_t kSerialOldStartByte = 0xFF;
// Sent for a corrupted frame, and when the frame closes.
inline constexpr std::uint8_t kSerialNak = 0x78;
// The opening and closing announcements wait at most this long for the line
// (a line held off by flow control must not hold the link's opening or
// closing for the packets' long write time-out).
inline constexpr std::uint32_t kSerialAnnounceTimeoutMs = 2000;

// The bytes of a packet on the line (at most 89 bytes of it are framed).
std::vector<std::uint8_t> EncodeSerialFrame(const std::uint8_t* packet, std::uint32_t length,
                                            bool oldFraming);

// The receive state machine: bytes are fed one at a time, in any number of
// deliveries. A length above 89 is no frame: the hunt for a start byte
// begins again.
class SerialFrameReceiver {
public:
    enum class Result {
        None,         // nothing complete yet
        Packet,       // Packet() holds a whole packet
        BadChecksum,  // a frame was complete but its sum was wrong
    };

    explicit SerialFrameReceiver(bool oldFraming) : oldFraming_(oldFraming) {}
    Result Feed(std::uint8_t byte);
    const std::uint8_t* Packet() const { return data_; }
    std::uint32_t PacketLength() const { return expected_; }

private:
    enum class State { Hunt, SecondSync, Length, Checksum, Data, SkipChecksum };

    bool oldFraming_;
    State state_ = State::Hunt;
    std::uint8_t expected_ = 0;
    std::uint8_t received_ = 0;
    std::uint8_t checksum_ = 0;
    std::uint8_t data_[kMaxPacketLength] = {};
};

// Final: the driver's threads start in the constructor.
class QvSerialFrame final : public PktHandlerChain, public CommDriverClient {
public:
    // Opens a SerialDriver (its failures pass out as QvSystemError) and sends
    // the empty frame.
    explicit QvSerialFrame(const CommunicationSettings& settings,
                           const std::string& deviceDir = kSerialDeviceDir);
    // Sends 0x78, then stops the driver.
    ~QvSerialFrame() override;

    LinkResult SetLower(IPktHandler* handler) override;
    std::uint32_t OnBytes(const std::uint8_t* data, std::uint32_t length,
                          std::uint32_t kind) override;

protected:
    PktResult OnSend(const PacketBuffer* packet) override;

private:
    bool oldFraming_;
    SerialFrameReceiver receiver_;  // used on the driver's receive thread only
};

}  // namespace qv
