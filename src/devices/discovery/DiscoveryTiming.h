#pragma once
// The waits of a discovery walk that are the walk's own (the broadcast window
// and the response time-outs belong to the link's session timing).

#include <chrono>

namespace qv {

// After a node stayed silent, the walk waits this long before asking again.
inline constexpr std::chrono::milliseconds kSilentNodePause{5000};
// The pause is waited in slices of this length; between two slices the walk
// passes a progress checkpoint, where a pause of the operation waits. A
// cancel ends the pause at once.
inline constexpr std::chrono::milliseconds kSilentNodePauseSlice{250};

// A broadcast whose answers the link lost is sent again, up to this many
// broadcasts in all.
inline constexpr int kMaxDiscoveryBroadcasts = 4;

struct DiscoveryTiming {
    std::chrono::milliseconds silentNodePause = kSilentNodePause;
    std::chrono::milliseconds pauseSlice = kSilentNodePauseSlice;
};

}  // namespace qv
