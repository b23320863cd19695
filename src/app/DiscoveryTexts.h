#pragma once

// The texts of the discovery commands, as the user sees them.
namespace qv::DiscoveryText {

inline constexpr const char* kNoLinkChosen =
    "Please setup a link layer via the 'Communication' menu first.";
inline constexpr const char* kLinkErrorAborted =
    "Error in establishing network communication.  Discovery aborted.";

}  // namespace qv::DiscoveryText
