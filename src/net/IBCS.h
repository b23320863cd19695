#pragma once
// The text side of a BCS link: command strings go out, switcher text comes
// in. Implemented by the BCS frame (the serial line), the BCS session (which
// forwards) and the BCS-to-device-network translator (which executes command
// text as requests).

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

class IBCS {
public:
    virtual ~IBCS() = default;
    // Sends a command string; the reply text comes back in reply (at most
    // capacity characters, the capacity of a C text buffer with its
    // terminator: a reply must be shorter than it). False when the reply
    // does not fit or the capacity is below 1.
    virtual bool SendBCS(std::string_view text, std::string& reply, std::size_t capacity) = 0;
    // Sends one character; its reply as for SendBCS.
    virtual bool SendBCSChar(char character, std::string& reply, std::size_t capacity) = 0;
    // Text that arrived.
    virtual bool ReceiveBCS(std::string_view text) = 0;
    virtual bool ReceiveBCSChar(char character) = 0;
};

}  // namespace qv
