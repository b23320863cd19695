#pragma once
// The mediator of the program: the link operations under one re-entrant lock,
// the idle thread that closes a released link, the login of TCP links and the
// lists of serial ports and Ethernet adapters for the link dialogs.
//
// Lock order of the link stack. A thread that holds a lock of one level takes
// locks of later levels only, never of an earlier one; taking again a lock it
// already holds (the link lock is re-entrant) takes nothing new.
//   1. mediator  the link lock (LockLink): builds, releases and teardowns of
//                the link and the idle countdown, and around them every attach
//                and detach of the router and every session and socket change
//                of the socket manager, so these never interleave.
//   2. delivery  a frame's upper link, held while a received packet goes up
//                from the frame (PktHandlerChain::Receive); a detach waits for
//                the packet in flight.
//   3. router    the socket map, held while a packet is handed to the sockets.
//   4. manager   the socket manager's tables (nothing is called under them).
//   5. socket    a socket's bound sessions, held while the sessions take a
//                message, then the sessions' own locks.
//   6. chain     the elements' lower links, held while a packet goes down
//                (from the top of the stack down), and interceptor lists,
//                held while the interceptors run (interceptor handlers take
//                none of these locks).
//   7. frame     a frame's stream assembler, the login's replies, the
//                recorded link loss.
//   8. driver    a driver's send order, hand-off, queue and thread-end locks.
// Leaves, under which nothing but the thread service is called: the
// mediator's settings, idle and closer locks, and the packet log's queue lock
// (taken under the router's interceptor list).
// A received packet goes up on a driver's thread holding level 2 and later,
// so nothing there may call into level 1: a link closed there (CloseLink from
// a receive handler) is torn down later, by a closer thread or by the next
// link operation, whichever comes first; until then GetFrame answers null.
// Nothing on a driver's thread makes or ends sessions, attaches or detaches
// sockets, or sends a request that waits for its reply (which could only come
// on that same thread).
//
// Serial lists hold the serial devices that can be opened now: ttyS ports as
// "COM n" (n = the ttyS number + 1), then ttyUSB and ttyACM devices by their
// path (port number 0: such a device is chosen by its path).
//
// Building a TCP link holds the lock while connecting (bounded by the connect
// time-out) and during the login (up to the reply time-out per reply).

#include <condition_variable>
#include <mutex>

#include "foundation/ThreadServices.h"
#include "net/QvCommMediator.h"

namespace qv {

class PlatformCommMediator final : public QvCommMediator {
public:
    // The one the program uses, created on first use.
    static PlatformCommMediator& Instance();
    // Destroys the instance (closing its link); the next Instance() makes a
    // new one with the given options. For tests only, with nothing left that
    // uses the old one (reset the socket manager first).
    static void ResetInstanceForTests(MediatorOptions options = {});

    explicit PlatformCommMediator(MediatorOptions options = {});
    // Ends the idle thread; a link still open is closed without touching its
    // owner.
    ~PlatformCommMediator() override;

    bool GetPortNumbers(CommLinkType type, std::span<std::int32_t> numbers) override;
    bool GetPortNames(CommLinkType type, std::span<std::string> names) override;
    bool GetDeviceNames(CommLinkType type, std::span<std::string> names) override;
    void StartIdleThread() override;
    std::uint32_t IdleLoop() override;
    bool BuildLink(PktHandlerChain* owner, bool keepOpen) override;
    void TearDownLink() override;

    // Holds the link lock (level 1 of the lock order) for the caller's scope,
    // after doing a teardown asked for on a driver's thread. Never on a
    // driver's thread.
    [[nodiscard]] std::unique_lock<CriticalSection> LockLink();

    bool IsLinkKeptOpen() const;
    // What the open link lost of what it received: the packets its driver
    // counts as dropped by the system before it could read them
    // (GetReceiveDropCount) and those its frame dropped
    // (GetReceivedPacketLossCount); 0 without a link.
    std::uint64_t GetReceiveDropCount() const;
    // Whether the open link holds nothing it received and has not handed up
    // to the sessions (CommDriver::IsSettled, and no packet held by its
    // frame); true without a link.
    bool IsLinkSettled() const;
    // Builds the link for the owner; a release (keepOpen false) also counts a
    // use and starts the idle countdown, whatever the build gave.
    bool RequestLink(PktHandlerChain* owner, bool keepOpen);
    // On a driver's thread the teardown is asked for and done later (see the
    // lock order above).
    bool CloseLink();
    // True while an idle thread runs.
    bool HasIdleThread() const;
    // True while the handle of an idle thread that was forgotten is kept to
    // be joined later.
    bool HasIdleThreadToJoin() const;

protected:
    bool AuthenticateLink(QvNullFrame& frame) override;
    void ForgetIdleThread() override;

private:
    bool FillNames(CommLinkType type, std::span<std::string> names, bool descriptions);
    // The idle thread's body; it ends once it is no longer the recorded one.
    std::uint32_t RunIdle(std::uint64_t generation);
    std::uint64_t IdleGeneration();
    // Starts the closer thread, or has the running one look again.
    void StartCloser();
    std::uint32_t RunCloser();

    ThreadHandle idleThread_;
    // Forgotten (by a tick not on the idle thread); joined later. An idle
    // thread that ends by itself lets itself go instead.
    ThreadHandle endedIdleThread_;
    std::mutex idleMutex_;
    std::condition_variable idleWake_;
    bool stopIdle_ = false;
    std::uint64_t idleGeneration_ = 0;  // which idle thread is the recorded one

    // The closer: does the teardowns asked for on driver threads.
    std::mutex closerMutex_;  // guards what follows
    ThreadHandle closer_;
    bool closerRunning_ = false;
    bool closeAgain_ = false;  // a teardown was asked for while it ran
    bool closerStopped_ = false;
};

}  // namespace qv
