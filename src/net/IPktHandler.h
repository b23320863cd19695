#pragma once
// One layer of the device-link stack: packets travel down through Send and up
// through Receive. Both answer a result code (see PktHandlerChain.h).

#include <cstdint>

#include "net/PacketBuffer.h"

namespace qv {

class IPktHandler {
public:
    virtual ~IPktHandler() = default;
    virtual std::uint32_t Receive(const PacketBuffer* packet) = 0;
    virtual std::uint32_t Send(const PacketBuffer* packet) = 0;
};

}  // namespace qv
