/*
 * Wraps packets for a serial line and finds them again in the received bytes. A frame is one or
 * two start bytes, a length, a byte sum and the packet. Received bytes go one at a time through a
 * state machine that keeps its place between reads; a complete packet goes up the chain, and a
 * wrong sum is answered with a NAK byte. Sender and receiver take the same framing choice from the
 * settings.
 */
#include "net/QvSerialFrame.h"

#include <algorithm>
#include <memory>

#include "net/ByteCursor.h"
#include "net/SerialDriver.h"

namespace qv {
namespace {

// The sum wraps at 256: bytes 200 and 100 give 44. No bytes give 0.
std::uint8_t ByteSum(const std::uint8_t* data, std::uint32_t length) {
    std::uint8_t sum = 0;
    for (std::uint32_t i = 0; i < length; ++i) sum = static_cast<std::uint8_t>(sum + data[i]);
    return sum;
}

}  // namespace

// Packet 01 02 03 becomes the two start bytes, 03, 06 and the data, seven bytes in all, or six
// with old framing. Anything beyond the maximum packet length is cut off. A null packet is allowed
// with length 0.
std::vector<std::uint8_t> EncodeSerialFrame(const std::uint8_t* packet, std::uint32_t length,
                                            bool oldFraming) {
    const std::uint32_t n = std::min(length, kMaxPacketLength);
    std::vector<std::uint8_t> frame((oldFraming ? 1 : 2) + 2 + n);
    ByteWriter w(frame);
    if (oldFraming) {
        w.U8(kSerialOldStartByte);
    } else {
        w.U8(kSerialStartByte);
        w.U8(kSerialSyncByte);
    }
    w.U8(static_cast<std::uint8_t>(n));
    w.U8(ByteSum(packet, n));
    w.Bytes({packet, n});
    return frame;
}

SerialFrameReceiver::Result SerialFrameReceiver::Feed(std::uint8_t byte) {
    switch (state_) {
        case State::Hunt:
            if (oldFraming_ && byte == kSerialOldStartByte) state_ = State::Length;
            if (!oldFraming_ && byte == kSerialStartByte) state_ = State::SecondSync;
            return Result::None;
        case State::SecondSync:
            state_ = byte == kSerialSyncByte ? State::Length : State::Hunt;
            return Result::None;
        case State::Length:
            expected_ = byte;
            received_ = 0;
            if (byte > kMaxPacketLength) {
                state_ = State::Hunt;  // no sender frames more: not a frame
            } else {
                // An empty frame carries a checksum byte too. It must be swallowed, or it would be
                // taken for the start of the next search; no packet is reported.
                state_ = byte > 0 ? State::Checksum : State::SkipChecksum;
            }
            return Result::None;
        case State::Checksum:
            checksum_ = byte;
            state_ = State::Data;
            return Result::None;
        case State::Data:
            data_[received_++] = byte;
            if (received_ < expected_) return Result::None;
            // The search starts afresh whether or not the sum is right, so a damaged frame does
            // not hold up the next one.
            state_ = State::Hunt;
            return ByteSum(data_, expected_) == checksum_ ? Result::Packet : Result::BadChecksum;
        case State::SkipChecksum:
            state_ = State::Hunt;
            return Result::None;
    }
    return Result::None;
}

// The framing and the receiver are set before the driver is opened, since bytes can arrive from
// then on.
QvSerialFrame::QvSerialFrame(const CommunicationSettings& settings, const std::string& deviceDir)
    : oldFraming_(settings.GetUseOldFraming()), receiver_(settings.GetUseOldFraming()) {
    OpenDriver(std::make_unique<SerialDriver>(settings, this, deviceDir));
    // The announcement is a frame without data: start bytes, length 0 and sum 0.
    const std::vector<std::uint8_t> empty = EncodeSerialFrame(nullptr, 0, oldFraming_);
    Write(empty.data(), static_cast<std::uint32_t>(empty.size()), kSerialAnnounceTimeoutMs);
}

QvSerialFrame::~QvSerialFrame() {
    const std::uint8_t closing = kSerialNak;
    // This has to go out before the driver is closed.
    Write(&closing, 1, kSerialAnnounceTimeoutMs);
    CloseDriver();
}

LinkResult QvSerialFrame::SetLower(IPktHandler*) { return LinkResult::Refused; }

PktResult QvSerialFrame::OnSend(const PacketBuffer* packet) {
    std::uint8_t bytes[kMaxPacketLength];
    // A null packet gives length 0 and so goes out as an empty frame.
    const std::uint32_t n = packet != nullptr ? packet->Flatten(bytes, kMaxPacketLength) : 0;
    const std::vector<std::uint8_t> frame = EncodeSerialFrame(bytes, n, oldFraming_);
    Write(frame.data(), static_cast<std::uint32_t>(frame.size()), kFrameWriteTimeoutMs);
    return PktResult::SendTaken;  // a failed write is not reported upward
}

std::uint32_t QvSerialFrame::OnBytes(const std::uint8_t* data, std::uint32_t length,
                                     std::uint32_t kind) {
    if (kind != kBytesReceived) return 0;
    // One read may hold several frames or part of one. After a packet or a bad sum the loop goes
    // on with the next byte, so good frames behind a damaged one still arrive.
    for (std::uint32_t i = 0; i < length; ++i) {
        switch (receiver_.Feed(data[i])) {
            case SerialFrameReceiver::Result::Packet: {
                const PacketBuffer packet(receiver_.Packet(), receiver_.PacketLength());
                Receive(&packet);
                break;
            }
            case SerialFrameReceiver::Result::BadChecksum: {
                const std::uint8_t nak = kSerialNak;
                Write(&nak, 1, kFrameWriteTimeoutMs);
                break;
            }
            case SerialFrameReceiver::Result::None:
                break;
        }
    }
    return 0;
}

}  // namespace qv
