#pragma once
#include <cstdint>

namespace qv {

// What a worker tells the main window, in this order: one start message, any
// number of Paused/Resumed pairs, then exactly one of Finished or Cancelled.
// The values are the window-message numbers the workers have always used.
enum class WorkerMessage : std::uint32_t {
    Finished = 0x500,
    Paused = 0x501,
    Resumed = 0x502,
    Cancelled = 0x503,
    DiscoverStarted = 0x504,
    ConfigureStarted = 0x505,
    ForgeStarted = 0x506,
    CompareStarted = 0x507,
};

// The main window's number of the running operation; also its timer id.
enum class OperationId : int {
    None = 0,
    Discover = 101,
    Configure = 102,
    Forge = 103,
    Compare = 104,
};

// True for the four start messages.
constexpr bool IsStartMessage(WorkerMessage message) {
    return message >= WorkerMessage::DiscoverStarted && message <= WorkerMessage::CompareStarted;
}

// The operation a start message names; None for the other messages.
constexpr OperationId OperationOfStart(WorkerMessage message) {
    switch (message) {
        case WorkerMessage::DiscoverStarted: return OperationId::Discover;
        case WorkerMessage::ConfigureStarted: return OperationId::Configure;
        case WorkerMessage::ForgeStarted: return OperationId::Forge;
        case WorkerMessage::CompareStarted: return OperationId::Compare;
        default: return OperationId::None;
    }
}

// Exit codes of a worker's thread.
inline constexpr std::uint32_t kWorkerExitDone = 0;        // the operation ran (discovery: and succeeded)
inline constexpr std::uint32_t kWorkerExitCancelled = 1;
inline constexpr std::uint32_t kWorkerExitNoProgress = 2;  // no progress display: nothing was done
inline constexpr std::uint32_t kWorkerExitFailed = 3;      // failed or raised an error
inline constexpr std::uint32_t kWorkerExitRunning = 0xFFFF;  // not started or still running

// Receives a worker's messages. Post is called from the worker's thread and
// must not wait for the receiving thread; the messages arrive in the order
// posted.
class IWorkerMessageSink {
public:
    virtual ~IWorkerMessageSink() = default;
    virtual void Post(WorkerMessage message) = 0;
};

}  // namespace qv
