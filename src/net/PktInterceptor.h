#pragma once
// Interceptors see packets as they pass a layer of the link stack, before and
// after the layer's own work. The packet logger is one.

#include <cstdint>

#include "net/PacketBuffer.h"

namespace qv {

// Directions; also the bits of an interceptor's mask.
inline constexpr std::uint32_t kInterceptReceiveBefore = 1;  // before the layer's OnReceive
inline constexpr std::uint32_t kInterceptReceiveAfter = 2;   // after OnReceive, before going up
inline constexpr std::uint32_t kInterceptSendBefore = 4;     // before the layer's OnSend
inline constexpr std::uint32_t kInterceptSendAfter = 8;      // after OnSend, before going down

// Result codes of the chain.
inline constexpr std::uint32_t kPktNoUpperLink = 1;    // a received packet found no upper link
inline constexpr std::uint32_t kPktReceivePass = 3;    // receive: go on up; a completed receive
inline constexpr std::uint32_t kPktReceiveTaken = 4;   // receive: taken here (caller sees 3)
inline constexpr std::uint32_t kPktNoLowerLink = 6;    // a sent packet found no lower link
inline constexpr std::uint32_t kPktSendPass = 8;       // send: go on down
inline constexpr std::uint32_t kPktSendTaken = 9;      // send: taken here (caller sees 8)
inline constexpr std::uint32_t kPktSendOversized = 7;  // a packet above 89 bytes: not sent
inline constexpr std::uint32_t kPktRefuseLower = 4;    // a frame's SetLower: it is the bottom

// The value that lets a packet go on in the given direction: 3 for the
// receive directions, 8 for the send directions.
constexpr std::uint32_t InterceptPassValue(std::uint32_t direction) {
    return direction == kInterceptReceiveBefore || direction == kInterceptReceiveAfter
               ? kPktReceivePass
               : kPktSendPass;
}

class IPktInterceptorHandler {
public:
    virtual ~IPktInterceptorHandler() = default;
    // A handler that only observes answers InterceptPassValue(direction).
    virtual std::uint32_t Intercept(std::uint32_t direction, const PacketBuffer* packet) = 0;
};

// One registration of an interceptor handler with the directions it wants.
// Whoever registers an entry removes it again; the chain never owns it.
class PktInterceptor {
public:
    PktInterceptor(IPktInterceptorHandler* handler, std::uint32_t mask)
        : handler_(handler), mask_(mask) {}

    std::uint32_t Intercept(std::uint32_t direction, const PacketBuffer* packet) const {
        if ((direction & mask_) == 0 || handler_ == nullptr) return InterceptPassValue(direction);
        return handler_->Intercept(direction, packet);
    }

    std::uint32_t GetMask() const { return mask_; }
    IPktInterceptorHandler* GetHandler() const { return handler_; }

private:
    IPktInterceptorHandler* handler_;
    std::uint32_t mask_;
};

}  // namespace qv
