#pragma once
// The fixed waits of sessions. A session takes them as a record at
// construction, so that tests run the same logic with short waits.

#include <chrono>
#include <functional>

namespace qv {

// How long a request waits for its acknowledgement or answer.
inline constexpr std::chrono::milliseconds kSessionResponseTimeout{7000};
// How long the receive thread holds a reply for the requester to take it.
inline constexpr std::chrono::milliseconds kSessionReplyHoldTime{100};
// One second of a broadcast query's listening window.
inline constexpr std::chrono::milliseconds kQueryWindowSecond{1000};
// How often a query whose handler may stop it asks the handler.
inline constexpr std::chrono::milliseconds kQueryStopCheck{50};
// After a query's window has closed, how long each look for an answer the
// link still holds waits at most before the link is asked again (an answer
// on its way up ends the wait at once).
inline constexpr std::chrono::milliseconds kQuerySettleLook{10};
// How long a closed window waits at most for a link that says it holds
// answers and hands none of them up (a link that is stuck, not one that is
// slow: a busy machine hands them up sooner).
inline constexpr std::chrono::milliseconds kQuerySettleLimit{7000};

// The response time-outs the request layers set before their requests.
inline constexpr std::chrono::milliseconds kShortConfigureTimeout{750};
inline constexpr std::chrono::milliseconds kConfigureTimeout{5000};
inline constexpr std::chrono::milliseconds kLongConfigureTimeout{20000};
inline constexpr std::chrono::milliseconds kBroadcastQueryTimeout{1000};
inline constexpr std::chrono::milliseconds kRebootTimeout{10};

// A clock that deadlines are counted on; empty means the steady clock. Tests
// put in their own to let a deadline pass without waiting for it.
using WaitClock = std::function<std::chrono::steady_clock::time_point()>;

struct SessionTiming {
    std::chrono::milliseconds response = kSessionResponseTimeout;
    std::chrono::milliseconds replyHold = kSessionReplyHoldTime;
    std::chrono::milliseconds querySecond = kQueryWindowSecond;
    // The clock a query's listening window is counted on (empty: the steady
    // clock). The waits inside the window stay on the steady clock.
    WaitClock windowClock;
};

}  // namespace qv
