#pragma once
// The mediator of the program: the link operations under one re-entrant lock,
// the idle thread that closes a released link, the login of TCP links and the
// lists of serial ports and Ethernet adapters for the link dialogs.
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

    bool IsLinkKeptOpen() const;
    // Builds the link for the owner; a release (keepOpen false) also counts a
    // use and starts the idle countdown, whatever the build gave.
    bool RequestLink(PktHandlerChain* owner, bool keepOpen);
    bool CloseLink();
    // True while an idle thread runs.
    bool HasIdleThread() const;

protected:
    bool AuthenticateLink(QvNullFrame& frame) override;
    void ForgetIdleThread() override;

private:
    bool FillNames(CommLinkType type, std::span<std::string> names, bool descriptions);
    // The idle thread's body; it ends once it is no longer the recorded one.
    std::uint32_t RunIdle(std::uint64_t generation);
    std::uint64_t IdleGeneration();

    ThreadHandle idleThread_;
    ThreadHandle endedIdleThread_;  // forgotten by its last tick; joined later
    std::mutex idleMutex_;
    std::condition_variable idleWake_;
    bool stopIdle_ = false;
    std::uint64_t idleGeneration_ = 0;  // which idle thread is the recorded one
};

}  // namespace qv
