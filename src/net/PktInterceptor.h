#pragma once
// Interceptors see packets as they pass a layer of the link stack, before and
// after the layer's own work. The packet logger is one.

#include <cstdint>

#include "net/PacketBuffer.h"
#include "net/PktResult.h"

namespace qv {

// Directions; also the bits of an interceptor's mask.
inline constexpr std::uint32_t kInterceptReceiveBefore = 1;  // before the layer's OnReceive
inline constexpr std::uint32_t kInterceptReceiveAfter = 2;   // after OnReceive, before going up
inline constexpr std::uint32_t kInterceptSendBefore = 4;     // before the layer's OnSend
inline constexpr std::uint32_t kInterceptSendAfter = 8;      // after OnSend, before going down

// The value that lets a packet go on in the given direction: ReceivePass for
// the receive directions, SendPass for the send directions.
constexpr PktResult InterceptPassValue(std::uint32_t direction) {
    return direction == kInterceptReceiveBefore || direction == kInterceptReceiveAfter
               ? PktResult::ReceivePass
               : PktResult::SendPass;
}

class IPktInterceptorHandler {
public:
    virtual ~IPktInterceptorHandler() = default;
    // A handler that only observes answers InterceptPassValue(direction).
    virtual PktResult Intercept(std::uint32_t direction, const PacketBuffer* packet) = 0;
};

// One registration of an interceptor handler with the directions it wants.
// Whoever registers an entry removes it again; the chain never owns it.
class PktInterceptor {
public:
    PktInterceptor(IPktInterceptorHandler* handler, std::uint32_t mask)
        : handler_(handler), mask_(mask) {}

    PktResult Intercept(std::uint32_t direction, const PacketBuffer* packet) const {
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
