#pragma once
// The owner of the device link: it builds the frame (with its driver) for the
// configured link type when its owner (the router) first needs a link, links
// it under the owner, counts uses and tears the link down again. It keeps the
// code and text of the last link failure.
//
// This base holds the data and the link logic without locking, idle thread or
// login; PlatformCommMediator is the one the program uses.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "foundation/CriticalSection.h"
#include "net/AuthenticationSettings.h"
#include "net/CommDriverClient.h"
#include "net/CommunicationSettings.h"
#include "net/LinkEnvironment.h"
#include "net/PktHandlerChain.h"
#include "net/PlainTextAuthenticator.h"

namespace qv {

class QvNullFrame;

// A released link is looked at this often; it closes after two or three looks
// without a new request.
inline constexpr std::chrono::milliseconds kMediatorIdleInterval{500};
inline constexpr std::uint32_t kMaxUseCountAtIdleTick = 2;
inline constexpr std::size_t kMaxLastErrorTextLength = 4096;
// Port and adapter lists take fewer entries than this.
inline constexpr std::size_t kPortListLimit = 256;
inline constexpr std::uint32_t kMaxProbedComPort = 255;
inline constexpr const char* kInvalidAuthenticationText = "Invalid AuthenticationSettings type.";

struct MediatorOptions {
    LinkEnvironment link;
    std::chrono::milliseconds idleInterval = kMediatorIdleInterval;
    std::chrono::milliseconds authenticationTimeout = kAuthenticationReplyTimeout;
};

class QvCommMediator {
public:
    QvCommMediator(const QvCommMediator&) = delete;
    QvCommMediator& operator=(const QvCommMediator&) = delete;
    virtual ~QvCommMediator();

    // Take effect at the next build.
    virtual void SetCommunicationSettings(const CommunicationSettings& settings);
    virtual void SetAuthenticationSettings(const AuthenticationSettings& settings);
    // Lists for the link dialogs; each takes fewer than 256 entries.
    virtual bool GetPortNumbers(CommLinkType type, std::span<std::int32_t> numbers) = 0;
    virtual bool GetPortNames(CommLinkType type, std::span<std::string> names) = 0;
    virtual bool GetDeviceNames(CommLinkType type, std::span<std::string> names);
    // The settings the open link was built with; the settings of the next build.
    virtual CommunicationSettings GetLinkSettings() const;
    virtual CommunicationSettings GetCommunicationSettings() const;
    virtual AuthenticationSettings GetAuthenticationSettings() const;
    virtual std::uint32_t GetLastErrorCode() const;
    virtual std::string GetLastErrorText() const;
    // One look of the idle countdown; true when the countdown has ended (and
    // the link, unless kept open, is torn down).
    virtual bool IdleTick();
    virtual void StartIdleThread();
    virtual std::uint32_t IdleLoop();
    // Builds and links the link for the owner; true when the owner has a link.
    virtual bool BuildLink(PktHandlerChain* owner, bool keepOpen);
    virtual void TearDownLink();

    // The element linked under the owner, or null; the uses still counted.
    // A link whose teardown was asked for on a driver's thread counts as
    // gone.
    PktHandlerChain* GetFrame() const;
    std::uint32_t GetUseCount() const;

protected:
    explicit QvCommMediator(MediatorOptions options);

    // The login of a new TCP link; the base runs none.
    virtual bool AuthenticateLink(QvNullFrame& frame);
    // The idle thread is about to end (called under the lock).
    virtual void ForgetIdleThread() {}
    void SetLastError(std::uint32_t code, const std::string& text);
    void SetLastErrorText(const std::string& text);
    // Destroys the link without touching the owner (which may be gone).
    void DropLink();
    // A teardown asked for where the link lock must not be taken (on a
    // driver's thread): the link open now is torn down by the next link
    // operation that holds the lock, unless another link is open by then.
    void AskTearDown();
    // Under the lock: does the teardown asked for, if any.
    void TearDownAsked();
    // Whether the link open now has a teardown asked for.
    bool IsTearDownAsked() const;

    const MediatorOptions options_;
    mutable CriticalSection lock_;  // all link operations
    std::uint32_t useCount_ = 0;
    bool keepOpen_ = false;

private:
    void DestroyRetired();

    std::unique_ptr<CommDriverClient> link_;  // owns the frame and its driver
    // Counts the links built (0: none yet); written under the lock.
    std::atomic<std::uint64_t> generation_ = 0;
    // The generation whose teardown was asked for, or 0.
    std::atomic<std::uint64_t> tearDownAsked_ = 0;
    PktHandlerChain* frame_ = nullptr;  // the element linked under the owner
    PktHandlerChain* owner_ = nullptr;
    // A link torn down on its own driver's thread, destroyed later elsewhere.
    std::unique_ptr<CommDriverClient> retired_;

    mutable std::mutex dataLock_;  // the settings and the last error
    CommunicationSettings linkSettings_{CommLinkType_LoopBack, 1};
    CommunicationSettings configured_{CommLinkType_LoopBack, 1};
    AuthenticationSettings authentication_;
    std::uint32_t lastErrorCode_ = 0;
    std::string lastErrorText_;
};

}  // namespace qv
