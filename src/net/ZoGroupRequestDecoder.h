#pragma once
// The product-family group requests (requests to a virtual matrix), decoded
// into calls of a product-family request handler. Lists travel as two
// 16-bit counts followed by the first and the second list; no list of more
// than 36 entries is taken, every count limit is checked before anything is
// converted, and nothing is read beyond the received payload: a request that
// does not hold what it announces calls nothing.

#include <cstddef>
#include <cstdint>

#include "net/IQvNetRxProtocol.h"
#include "net/IQvNetZoRequestHandler.h"

namespace qv {

inline constexpr std::size_t kZoGroupListCapacity = 36;
// Channels one switch, release or recall request carries at most.
inline constexpr std::size_t kZoGroupChannelLimit = 32;

// One group request for the handler; true when a handler operation was
// called.
bool DecodeZoGroupRequest(IQvNetZoRequestHandler& handler, const QvNetMessage& message,
                          std::uint8_t requestCode, QvNetPayload payload);

}  // namespace qv
