#pragma once
// The payload of one request, written in place through a ByteWriter into room
// for the largest payload a packet carries (a group request's 72 bytes). A
// field that does not fit leaves the payload refused as a whole (Fits()
// false), so a request is never sent cut.

#include <array>
#include <cstdint>

#include "net/ByteCursor.h"
#include "net/PacketBuffer.h"
#include "net/QvNetCoreProtocol.h"

namespace qv {

class RequestPayload {
public:
    RequestPayload() = default;
    RequestPayload(const RequestPayload&) = delete;
    RequestPayload& operator=(const RequestPayload&) = delete;

    ByteWriter& Write() { return writer_; }
    // True while every field written fitted.
    bool Fits() const { return writer_.Ok(); }
    std::uint32_t Length() const { return static_cast<std::uint32_t>(writer_.Written()); }
    // The bytes written, as one fragment over this object's storage.
    PacketBuffer Packet() const { return PacketBuffer(bytes_.data(), Length()); }

private:
    std::array<std::uint8_t, kMaxGroupRequestPayload> bytes_{};
    ByteWriter writer_{bytes_};
};

}  // namespace qv
