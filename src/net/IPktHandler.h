#pragma once
// One layer of the device-link stack: packets travel down through Send and up
// through Receive. Both answer a chain result (PktResult.h).

#include <cstdint>

#include "net/PacketBuffer.h"
#include "net/PktResult.h"

namespace qv {

class IPktHandler {
public:
    virtual ~IPktHandler() = default;
    virtual PktResult Receive(const PacketBuffer* packet) = 0;
    virtual PktResult Send(const PacketBuffer* packet) = 0;
};

}  // namespace qv
