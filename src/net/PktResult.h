#pragma once
// The results of the packet chain (PktHandlerChain.h), typed so that a
// result of one kind is never read as another.

#include <cstdint>

namespace qv {

// Results of the chain's Send and Receive, of the layers' own work (OnSend,
// OnReceive) and of interceptors. Any other value a layer or an interceptor
// answers is passed back to the caller unchanged.
enum class PktResult : std::uint32_t {
    Dropped = 0,        // nothing went on: the router drops a packet of another protocol
    NoUpperLink = 1,    // a received packet found no upper link
    ReceivePass = 3,    // receive: go on up; a completed receive
    ReceiveTaken = 4,   // receive: taken here (caller sees ReceivePass)
    FrameSent = 5,      // send: the UDP and TCP frame wrote it; passed back as it is
    NoLowerLink = 6,    // a sent packet found no lower link
    SendOversized = 7,  // a packet above 89 bytes: not sent
    SendPass = 8,       // send: go on down
    SendTaken = 9,      // send: taken here (caller sees SendPass)
};

// What SetLower and SetUpper answer.
enum class LinkResult : std::uint32_t {
    Linked = 0,
    Refused = 4,  // a frame's SetLower: it is the bottom of the stack
};

}  // namespace qv
