#pragma once
// The virtual-matrix requests (product-family group requests) that a BCS
// switcher takes, decoded into calls of a request handler. Lists travel as
// two 16-bit counts followed by the first and the second list; no list of
// more than 36 entries is taken, limits are checked before anything is
// converted, and nothing is read beyond the received payload: a request that
// does not hold what it announces calls nothing.

#include <cstdint>

#include "net/BCSZoInterfaces.h"
#include "net/IQvNetRxProtocol.h"
#include "net/ZoGroupRequestDecoder.h"

namespace qv {

// Request codes of the product-family group requests.
enum BCSZoGroupCode : std::uint8_t {
    BCSZoGroup_Switch = 0,
    BCSZoGroup_OutputStatus = 1,
    BCSZoGroup_Release = 2,
    BCSZoGroup_RecallPreset = 3,
    BCSZoGroup_RecallLocalPresets = 4,
    BCSZoGroup_ClearAllRoutes = 8,
    BCSZoGroup_InputStatus = 10,
    BCSZoGroup_SetVolume = 12,
    BCSZoGroup_GetVolume = 13,
    BCSZoGroup_RouteToAll = 14,
    BCSZoGroup_SystemAttribute = 21,
};


// One group request of the product family for the handler; true when a
// handler operation was called.
bool DecodeBCSGroupRequest(IBCSZoRequestHandler& handler, const QvNetMessage& message,
                           std::uint8_t requestCode, QvNetPayload payload);

}  // namespace qv
