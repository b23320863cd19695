/*
 * Builds, shares and tears down the one link between an owner and a frame chosen by the configured
 * link type. The first owner claims the link, later requests by the same owner reuse it, and idle
 * ticks use up the releases until it may close. A teardown can also be asked for without a lock
 * and is carried out by the next operation that looks for it. A link torn down on its own driver's
 * thread is set aside and destroyed later from another thread.
 */
#include "net/QvCommMediator.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "net/LoopBackFrame.h"
#include "net/QvBCSFrame.h"
#include "net/QvEthernetFrame.h"
#include "net/QvNullFrame.h"
#include "net/QvPktRouter.h"
#include "net/QvSerialFrame.h"

namespace qv {
namespace {

// A built frame: the object that owns it and the element to link.
struct BuiltLink {
    // Both members point to the same object through different bases; the element is valid as long
    // as the owner holds it.
    std::unique_ptr<CommDriverClient> owner;
    PktHandlerChain* element = nullptr;
};

template <typename Frame>
BuiltLink Take(std::unique_ptr<Frame> frame) {
    // Read before the move, which leaves the frame pointer null.
    PktHandlerChain* element = frame.get();
    return {std::move(frame), element};
}

}  // namespace

QvCommMediator::QvCommMediator(MediatorOptions options) : options_(std::move(options)) {}

QvCommMediator::~QvCommMediator() { DropLink(); }

// Changes the next build; an open link keeps the settings it was built with, which GetLinkSettings
// returns.
void QvCommMediator::SetCommunicationSettings(const CommunicationSettings& settings) {
    std::lock_guard data(dataLock_);
    configured_ = settings;
}

void QvCommMediator::SetAuthenticationSettings(const AuthenticationSettings& settings) {
    std::lock_guard data(dataLock_);
    authentication_ = settings;
}

bool QvCommMediator::GetDeviceNames(CommLinkType, std::span<std::string>) { return false; }

CommunicationSettings QvCommMediator::GetLinkSettings() const {
    std::lock_guard data(dataLock_);
    return linkSettings_;
}

CommunicationSettings QvCommMediator::GetCommunicationSettings() const {
    std::lock_guard data(dataLock_);
    return configured_;
}

AuthenticationSettings QvCommMediator::GetAuthenticationSettings() const {
    std::lock_guard data(dataLock_);
    return authentication_;
}

std::uint32_t QvCommMediator::GetLastErrorCode() const {
    std::lock_guard data(dataLock_);
    return lastErrorCode_;
}

std::string QvCommMediator::GetLastErrorText() const {
    std::lock_guard data(dataLock_);
    return lastErrorText_;
}

void QvCommMediator::SetLastError(std::uint32_t code, const std::string& text) {
    std::lock_guard data(dataLock_);
    lastErrorCode_ = code;
    lastErrorText_ = text.substr(0, kMaxLastErrorTextLength);
}

// Leaves the error code of an earlier SetLastError in place.
void QvCommMediator::SetLastErrorText(const std::string& text) {
    std::lock_guard data(dataLock_);
    lastErrorText_ = text.substr(0, kMaxLastErrorTextLength);
}

PktHandlerChain* QvCommMediator::GetFrame() const {
    std::lock_guard guard(lock_);
    return IsTearDownAsked() ? nullptr : frame_;
}

std::uint32_t QvCommMediator::GetUseCount() const {
    std::lock_guard guard(lock_);
    return IsTearDownAsked() ? 0 : useCount_;
}

// The request carries the number of the link it means. If link 3 is replaced by link 4 before a
// late request for 3 is stored, the numbers differ and link 4 stays open.
void QvCommMediator::AskTearDown() { tearDownAsked_ = generation_.load(); }

bool QvCommMediator::IsTearDownAsked() const {
    const std::uint64_t asked = tearDownAsked_.load();
    return asked != 0 && asked == generation_.load();
}

void QvCommMediator::TearDownAsked() {
    // The qualified call skips an override's locking and thread check; callers hold whatever lock
    // the derived class needs.
    if (IsTearDownAsked()) QvCommMediator::TearDownLink();
    tearDownAsked_ = 0;
}

bool QvCommMediator::IdleTick() {
    std::lock_guard guard(lock_);
    TearDownAsked();
    if (useCount_ != 0) {
        // The cap keeps many releases from delaying the close by as many ticks. A count of 1
        // becomes 0 at this tick, and the next tick finds 0 and ends the countdown.
        useCount_ = std::min(useCount_, kMaxUseCountAtIdleTick) - 1;
        return false;
    }
    // The countdown ends for a link kept open too; a later release starts a new one.
    ForgetIdleThread();
    if (!keepOpen_) TearDownLink();
    return true;
}

void QvCommMediator::StartIdleThread() {}

std::uint32_t QvCommMediator::IdleLoop() { return 0; }

bool QvCommMediator::AuthenticateLink(QvNullFrame&) { return true; }

// A retired link stays while the caller is on its driver's thread, because destroying it there
// would make that thread wait for itself.
void QvCommMediator::DestroyRetired() {
    if (!retired_) return;
    const CommDriver* driver = retired_->GetDriver();
    if (driver == nullptr || !driver->IsDriverThread()) retired_.reset();
}

bool QvCommMediator::BuildLink(PktHandlerChain* owner, bool keepOpen) {
    TearDownAsked();
    if (owner == nullptr) return false;
    keepOpen_ = keepOpen;
    if (owner_ == nullptr) owner_ = owner;
    if (owner != owner_) return false;
    // The open link is reused without comparing settings, so changed settings need a teardown
    // first.
    if (frame_ != nullptr) return true;

    DestroyRetired();  // a port is opened once at a time
    const CommunicationSettings settings = GetCommunicationSettings();
    const LinkEnvironment& env = options_.link;
    BuiltLink built;
    try {
        switch (settings.GetType()) {
            case CommLinkType_LoopBack:
                built = Take(std::make_unique<LoopBackFrame>(settings));
                break;
            case CommLinkType_Serial:
                built = Take(std::make_unique<QvSerialFrame>(settings, env.serialDeviceDir));
                break;
            case CommLinkType_Ethernet:
                built = Take(std::make_unique<QvEthernetFrame>(settings, env.CaptureSystem()));
                break;
            case CommLinkType_BCSSerial:
                built = Take(std::make_unique<QvBCSFrame>(settings, env.serialDeviceDir,
                                                          env.bcsReplyTimeout, env.bcsClock));
                break;
            case CommLinkType_UDP:
                built = Take(std::make_unique<QvNullFrame>(settings, env.tcpConnectTimeout,
                                                           env.tcpRestTimeout,
                                                           env.udpReceiveBuffer));
                break;
            case CommLinkType_TCP: {
                if (GetAuthenticationSettings().GetType() == AuthenticationType_Invalid) {
                    SetLastError(AUTH_ERRCODE_INVALID_SETTINGS, kInvalidAuthenticationText);
                    return false;
                }
                auto frame = std::make_unique<QvNullFrame>(settings, env.tcpConnectTimeout,
                                                           env.tcpRestTimeout);
                // The stream is cut by what devices send to this program.
                if (const auto* router = dynamic_cast<const QvPktRouter*>(owner)) {
                    frame->SetLocalNodeAddress(router->GetLocalAddress());
                }
                // After a refused login the frame is destroyed at the end of this block, and the
                // empty result is handled below as a failed build.
                if (AuthenticateLink(*frame)) built = Take(std::move(frame));
                break;
            }
            default:
                // Modems are refused.
                break;
        }
    } catch (const std::runtime_error& e) {
        // A frame's constructor reports a failed open by throwing; its text is kept for the
        // dialogs, and the build ends without a link.
        SetLastErrorText(e.what());
        built = {};
    } catch (...) {
        built = {};
    }

    if (!built.owner) {
        // Gives up the claim, so a different owner can try next.
        owner_ = nullptr;
        return false;
    }
    {
        std::lock_guard data(dataLock_);
        linkSettings_ = settings;
    }
    link_ = std::move(built.owner);
    frame_ = built.element;
    // A new number makes a teardown request for an earlier link void.
    ++generation_;
    // The way down is linked before the way up, so an owner that answers the first received packet
    // already has a lower link.
    owner->SetLower(frame_);
    frame_->SetUpper(owner);
    return true;
}

void QvCommMediator::TearDownLink() {
    tearDownAsked_ = 0;
    DestroyRetired();
    // Both directions are detached before the frame is destroyed, so neither side keeps a pointer
    // to it.
    if (owner_ != nullptr) owner_->DetachLower();
    if (frame_ != nullptr) frame_->DetachUpper();
    frame_ = nullptr;
    owner_ = nullptr;
    keepOpen_ = false;
    useCount_ = 0;
    if (link_ && link_->GetDriver() != nullptr && link_->GetDriver()->IsDriverThread()) {
        // Stopping a driver on its own thread would wait for itself.
        retired_ = std::move(link_);
    }
    link_.reset();
}

// Unlike TearDownLink it does not call the owner, which may already be gone when the mediator is
// destroyed.
void QvCommMediator::DropLink() {
    if (frame_ != nullptr) frame_->DetachUpper();
    frame_ = nullptr;
    owner_ = nullptr;
    link_.reset();
    retired_.reset();
}

}  // namespace qv
