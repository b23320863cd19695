#pragma once
// Status words that sessions answer on their own (domain 255), beside the
// ones built from a device's reply.

#include "foundation/StatusWord.h"

namespace qv {

// Every wait of a session constructed disabled.
inline constexpr StatusWord kStatusSessionDisabled = 0xFF000001u;
// A node request on a group destination, or a group request on a node.
inline constexpr StatusWord kStatusSocketMismatch = 0xFF020001u;
// An argument that does not fit the request.
inline constexpr StatusWord kStatusBadValue = 0xFF020002u;
inline constexpr StatusWord kStatusUnsupportedOperation = 0xFF020004u;
// The session has no transaction id (the activator had none free): nothing
// is sent.
inline constexpr StatusWord kStatusNoTransaction = 0xFF020005u;
// A multi-packet answer longer, or shorter, than the caller's buffer.
inline constexpr StatusWord kStatusBufferOverflow = 0xFF020006u;
inline constexpr StatusWord kStatusBufferUnderflow = 0xFF020007u;
// No reply within the response time-out.
inline constexpr StatusWord kStatusTidTimeout = 0xFF028002u;
// The request does not fit one packet: nothing is sent.
inline constexpr StatusWord kStatusPacketOverflow = 0xFF028003u;
// The answer does not echo what was asked, or lacks fields it must carry.
inline constexpr StatusWord kStatusUnexpectedValue = 0xFF028004u;

}  // namespace qv
