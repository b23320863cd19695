/*
 * Puts the link operations of the base mediator under one re-entrant lock and adds two threads: an
 * idle thread that counts released uses down until the link may close, and a closer for teardowns
 * asked for on a driver's thread, which must not take that lock. A request first finishes a
 * teardown still asked for, then builds or reuses the link, and a release also starts the
 * countdown. A generation number tells an idle thread whether it is still the recorded one. The
 * locks that guard the idle and closer state are held briefly and not while a thread is joined.
 */
#include "net/PlatformCommMediator.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "net/CommDriver.h"
#include "net/EDriver.h"
#include "net/QvNullFrame.h"
#include "platform/SerialLine.h"

namespace qv {
namespace {

// Joining an idle thread that has left its last tick takes no time.
constexpr std::chrono::milliseconds kIdleJoinBound{5000};

bool IsSerialLink(CommLinkType type) {
    return type == CommLinkType_Serial || type == CommLinkType_BCSSerial;
}

// The cut after the listing lets callers index their span by the result, however many entries the
// listing returned.
std::vector<SerialDeviceEntry> SerialPorts(const std::string& dir, std::size_t count) {
    const auto probed = static_cast<std::uint32_t>(std::min<std::size_t>(count, kMaxProbedComPort));
    std::vector<SerialDeviceEntry> ports = ListSerialDevices(dir, probed);
    if (ports.size() > count) ports.resize(count);
    return ports;
}

std::string PortName(const SerialDeviceEntry& port) {
    return port.comNumber != 0 ? fmt::format("COM {}", port.comNumber) : port.path;
}

// One lock covers both the instance and the options the next instance is made with.
struct MediatorSlotData {
    std::mutex lock;
    std::unique_ptr<PlatformCommMediator> instance;
    MediatorOptions options;
};

MediatorSlotData& MediatorSlot() {
    static MediatorSlotData slot;
    return slot;
}

}  // namespace

// Creation happens under the slot's lock, so two threads asking first at the same time get the
// same mediator.
PlatformCommMediator& PlatformCommMediator::Instance() {
    auto& slot = MediatorSlot();
    std::lock_guard guard(slot.lock);
    if (!slot.instance) slot.instance = std::make_unique<PlatformCommMediator>(slot.options);
    return *slot.instance;
}

void PlatformCommMediator::ResetInstanceForTests(MediatorOptions options) {
    auto& slot = MediatorSlot();
    // Declared before the guard so that it is destroyed after it: the old mediator joins its
    // threads with the slot's lock already free.
    std::unique_ptr<PlatformCommMediator> gone;
    std::lock_guard guard(slot.lock);
    gone = std::move(slot.instance);
    slot.options = std::move(options);
}

PlatformCommMediator::PlatformCommMediator(MediatorOptions options)
    : QvCommMediator(std::move(options)) {
    // The thread service must outlive the idle thread's handle.
    (void)ThreadServices::Instance();
}

// Both threads take the link lock in their loops, so each handle is moved out under its lock and
// joined with no lock held; a join under the link lock could wait for a thread that waits for that
// lock.
PlatformCommMediator::~PlatformCommMediator() {
    ThreadHandle closer;
    {
        std::lock_guard guard(closerMutex_);
        // Set under closerMutex_: from here StartCloser starts nothing, and a running closer
        // leaves at its next check even if another round was asked for.
        closerStopped_ = true;
        closer = std::move(closer_);
    }
    if (closer) ThreadServices::Instance().StopThread(closer, kIdleJoinBound);
    {
        std::lock_guard idle(idleMutex_);
        // Set under the mutex of the wait, or the change could fall between the idle thread's test
        // and its sleep, and the notification would be lost.
        stopIdle_ = true;
    }
    idleWake_.notify_all();
    ThreadHandle running;
    ThreadHandle ended;
    {
        std::lock_guard guard(lock_);
        running = std::move(idleThread_);
        ended = std::move(endedIdleThread_);
    }
    auto& services = ThreadServices::Instance();
    if (running) services.StopThread(running, kIdleJoinBound);
    if (ended) services.StopThread(ended, kIdleJoinBound);
    std::lock_guard guard(lock_);
    // The base destructor calls this too, but then finds nothing left to drop.
    DropLink();
}

bool PlatformCommMediator::BuildLink(PktHandlerChain* owner, bool keepOpen) {
    std::lock_guard guard(lock_);
    return QvCommMediator::BuildLink(owner, keepOpen);
}

void PlatformCommMediator::TearDownLink() {
    if (CommDriver::OnAnyDriverThread()) {
        // Level 2 and later are held here: never take the link lock.
        AskTearDown();
        // The request marked above is enough for the next link operation to do the teardown; the
        // closer does it even if no such operation comes.
        StartCloser();
        return;
    }
    std::lock_guard guard(lock_);
    QvCommMediator::TearDownLink();
}

// The pending teardown is done before the caller sees the link, so a link already closed on a
// driver's thread is not taken up again. The lock moves out with the return value.
std::unique_lock<CriticalSection> PlatformCommMediator::LockLink() {
    std::unique_lock link(lock_);
    TearDownAsked();
    return link;
}

void PlatformCommMediator::StartCloser() {
    std::lock_guard guard(closerMutex_);
    if (closerStopped_) return;  // the destructor drops the link itself
    if (closerRunning_) {
        // The running closer may already be past its teardown, so it is told to make one more
        // round.
        closeAgain_ = true;
        return;
    }
    closerRunning_ = true;
    closeAgain_ = false;
    // A closer that ran before has finished; dropping its handle never blocks.
    closer_ = ThreadServices::Instance().StartThread([this] { return RunCloser(); },
                                                     kThreadPriorityNormal);
    if (!closer_) closerRunning_ = false;  // the next link operation does it
}

// Testing closeAgain_ and clearing closerRunning_ under one lock loses no request: one that comes
// before the test causes another round, one that comes after it finds no closer running and starts
// a new one. The link lock is released before closerMutex_ is taken.
std::uint32_t PlatformCommMediator::RunCloser() {
    for (;;) {
        {
            std::lock_guard link(lock_);
            TearDownAsked();
        }
        std::lock_guard guard(closerMutex_);
        if (!closeAgain_ || closerStopped_) {
            closerRunning_ = false;
            return 0;
        }
        closeAgain_ = false;
    }
}

// GetFrame takes the re-entrant lock again and answers null once a teardown is asked for, so such
// a link no longer counts as kept open.
bool PlatformCommMediator::IsLinkKeptOpen() const {
    std::lock_guard guard(lock_);
    return GetFrame() != nullptr && keepOpen_;
}

std::uint64_t PlatformCommMediator::GetReceiveDropCount() const {
    std::lock_guard guard(lock_);
    // A cast across to the frame's other base; a null frame gives null, which covers the case
    // without a link.
    const auto* frame = dynamic_cast<const CommDriverClient*>(GetFrame());
    if (frame == nullptr) return 0;
    const CommDriver* driver = frame->GetDriver();
    // The system's drops below the driver, and the packets the frame dropped
    // above it.
    return (driver != nullptr ? driver->GetReceiveDropCount() : 0) +
           frame->GetReceivedPacketLossCount();
}

bool PlatformCommMediator::IsLinkSettled() const {
    std::lock_guard guard(lock_);
    const auto* frame = dynamic_cast<const CommDriverClient*>(GetFrame());
    const CommDriver* driver = frame != nullptr ? frame->GetDriver() : nullptr;
    // The driver first, then the frame above it: a packet that moves up
    // after the driver was looked at is seen at the frame, or was handed up.
    if (driver == nullptr) return true;
    return driver->IsSettled() && !frame->HoldsReceivedPacket();
}

// The lock spans the build and the count, so no idle tick can fall between them and close the link
// just asked for.
bool PlatformCommMediator::RequestLink(PktHandlerChain* owner, bool keepOpen) {
    const auto link = LockLink();
    const bool linked = BuildLink(owner, keepOpen);
    if (!keepOpen) {
        ++useCount_;
        StartIdleThread();
    }
    return linked;
}

bool PlatformCommMediator::CloseLink() {
    TearDownLink();
    return true;
}

bool PlatformCommMediator::HasIdleThread() const {
    std::lock_guard guard(lock_);
    return static_cast<bool>(idleThread_);
}

bool PlatformCommMediator::HasIdleThreadToJoin() const {
    std::lock_guard guard(lock_);
    return static_cast<bool>(endedIdleThread_);
}

void PlatformCommMediator::StartIdleThread() {
    std::lock_guard guard(lock_);
    if (idleThread_) return;
    if (endedIdleThread_) ThreadServices::Instance().StopThread(endedIdleThread_, kIdleJoinBound);
    std::uint64_t generation = 0;
    {
        std::lock_guard idle(idleMutex_);
        // Gives the new thread a number of its own. If this start gives 1, forgetting that thread
        // makes it 2 and the next start 3, so the first thread finds a mismatch and ends.
        generation = ++idleGeneration_;
    }
    idleThread_ = ThreadServices::Instance().StartThread(
        [this, generation] { return RunIdle(generation); }, kThreadPriorityLowest);
    // Without a thread nothing would count the uses down, so the link is closed at once.
    if (!idleThread_) TearDownLink();
}

// Called with the link lock held, as IdleTick does. When the tick runs on the idle thread itself,
// RunIdle then releases the handle moved here.
void PlatformCommMediator::ForgetIdleThread() {
    endedIdleThread_ = std::move(idleThread_);
    {
        std::lock_guard idle(idleMutex_);
        ++idleGeneration_;
    }
    idleWake_.notify_all();  // a forgotten thread that still waits ends now
}

std::uint64_t PlatformCommMediator::IdleGeneration() {
    std::lock_guard idle(idleMutex_);
    return idleGeneration_;
}

// Runs the countdown on the calling thread under the current generation, until the tick ends it or
// the generation changes.
std::uint32_t PlatformCommMediator::IdleLoop() { return RunIdle(IdleGeneration()); }

std::uint32_t PlatformCommMediator::RunIdle(std::uint64_t generation) {
    for (;;) {
        {
            std::unique_lock idle(idleMutex_);
            // True means stopped or replaced; false means a full interval has passed and a tick is
            // due.
            if (idleWake_.wait_for(idle, options_.idleInterval,
                                   [&] { return stopIdle_ || idleGeneration_ != generation; })) {
                // The handle is not released here: it is left to whoever stopped or forgot this
                // thread.
                return 0;
            }
        }
        // Taken after idleMutex_ is released, since ForgetIdleThread takes idleMutex_ while the
        // link lock is held; nesting them the other way here could deadlock.
        std::lock_guard guard(lock_);
        // An idle thread that ends lets itself go: nothing is left to join
        // (a process that forks meanwhile inherits no ended thread).
        auto& services = ThreadServices::Instance();
        // Looked at again because the thread may have been forgotten while it waited for the link
        // lock.
        if (IdleGeneration() != generation) {
            services.ReleaseCurrentThread(endedIdleThread_);
            return 0;
        }
        try {
            if (IdleTick()) {
                // A true tick has already called ForgetIdleThread, so this thread's own handle is
                // in endedIdleThread_.
                services.ReleaseCurrentThread(endedIdleThread_);
                return 0;
            }
        } catch (...) {
            ForgetIdleThread();  // a later release starts a new countdown
            services.ReleaseCurrentThread(endedIdleThread_);
            return 0;
        }
    }
}

bool PlatformCommMediator::AuthenticateLink(QvNullFrame& frame) {
    bool accepted = false;
    {
        // The inner scope removes the authenticator before the return, so the frame cuts packets
        // again by the time BuildLink links the owner above it.
        PlainTextAuthenticator authenticator(&frame, GetAuthenticationSettings(),
                                             options_.authenticationTimeout);
        accepted = authenticator.Authenticate();
        // Recorded after a success as well, which replaces the error of an earlier attempt.
        SetLastError(authenticator.GetResultCode(), authenticator.GetErrorText());
    }
    return accepted;
}

bool PlatformCommMediator::GetPortNumbers(CommLinkType type, std::span<std::int32_t> numbers) {
    if (numbers.size() >= kPortListLimit) return false;
    // Entries left at -1 have no port. With room for three, a ttyS0 and one ttyUSB device give 1,
    // 0, -1.
    std::fill(numbers.begin(), numbers.end(), -1);
    if (IsSerialLink(type)) {
        const auto ports = SerialPorts(options_.link.serialDeviceDir, numbers.size());
        for (std::size_t i = 0; i < ports.size(); ++i) {
            numbers[i] = static_cast<std::int32_t>(ports[i].comNumber);
        }
        return !ports.empty();
    }
    if (type == CommLinkType_Ethernet) {
        const std::size_t adapters = options_.link.CaptureSystem().Adapters().size();
        // Ethernet numbers are adapter indexes: two adapters and room for four give 0, 1, -1, -1.
        // The result is true even without an adapter, unlike the serial case.
        for (std::size_t i = 0; i < numbers.size() && i < adapters; ++i) {
            numbers[i] = static_cast<std::int32_t>(i);
        }
        return true;
    }
    return false;
}

// Serial links give the same names whether or not descriptions are asked for; the flag matters for
// Ethernet.
bool PlatformCommMediator::FillNames(CommLinkType type, std::span<std::string> names,
                                     bool descriptions) {
    if (names.size() >= kPortListLimit) return false;
    for (std::string& name : names) name.clear();
    if (IsSerialLink(type)) {
        const auto ports = SerialPorts(options_.link.serialDeviceDir, names.size());
        for (std::size_t i = 0; i < ports.size(); ++i) names[i] = PortName(ports[i]);
        return !ports.empty();
    }
    if (type == CommLinkType_Ethernet) {
        IPacketCaptureSystem& capture = options_.link.CaptureSystem();
        const auto list = descriptions ? EDriver::GetAdapterDescriptions(capture, names.size())
                                       : EDriver::GetAdapterNames(capture, names.size());
        // The copy checks no bound itself; it relies on the limit passed to the list call.
        std::copy(list.begin(), list.end(), names.begin());
        return true;
    }
    return false;
}

bool PlatformCommMediator::GetPortNames(CommLinkType type, std::span<std::string> names) {
    return FillNames(type, names, false);
}

bool PlatformCommMediator::GetDeviceNames(CommLinkType type, std::span<std::string> names) {
    return FillNames(type, names, true);
}

}  // namespace qv
