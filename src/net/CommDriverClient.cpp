/*
 * Owns one byte driver: writes go down through its Send, while received bytes, pauses and link
 * loss come back up through hooks whose defaults here do nothing.
 */
#include "net/CommDriverClient.h"

#include "net/QvNetPacketHeader.h"
#include "net/SecureWipe.h"

namespace qv {

CommDriverClient::~CommDriverClient() { CloseDriver(); }

std::uint32_t CommDriverClient::OnBytes(const std::uint8_t*, std::uint32_t, std::uint32_t) {
    return 0;
}

void CommDriverClient::OnLinkLost() {}

std::optional<std::chrono::steady_clock::time_point> CommDriverClient::ReceiveDeadline() const {
    return std::nullopt;
}

void CommDriverClient::OnReceivePause() {}

void CommDriverClient::NoteLinkLoss() {
    {
        std::lock_guard lock(lossLock_);
        linkLost_ = true;
    }
    lossChanged_.notify_all();
    // Runs after lossLock_ is released, so an override can call IsLinkLost without blocking on it.
    OnLinkLost();
}

bool CommDriverClient::IsLinkLost() const {
    std::lock_guard lock(lossLock_);
    return linkLost_;
}

bool CommDriverClient::WaitForLinkLoss(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(lossLock_);
    // Returns at once if the loss was noted earlier; false means the time ran out.
    return lossChanged_.wait_for(lock, timeout, [&] { return linkLost_; });
}

bool CommDriverClient::Write(const std::uint8_t* data, std::uint32_t length,
                             std::uint32_t timeoutMs) {
    // kTransmitIncomplete (1) is non-zero but still counts as failure.
    return driver_ && driver_->Send(data, length, timeoutMs) == kTransmitWritten;
}

bool CommDriverClient::WritePacket(const PacketBuffer* packet) {
    std::uint8_t bytes[kMaxPacketLength];
    // A null packet becomes a write of length 0.
    const std::uint32_t n = packet != nullptr ? packet->Flatten(bytes, kMaxPacketLength) : 0;
    const bool written = Write(bytes, n, kFrameWriteTimeoutMs);
    SecureWipe(bytes, n);  // the packet may have carried login credentials
    return written;
}

void CommDriverClient::OpenDriver(std::unique_ptr<CommDriver> driver) {
    CloseDriver();
    driver_ = std::move(driver);
    // Started only once driver_ is set, because bytes may arrive immediately and their handler may
    // call Write.
    if (driver_) driver_->StartThreads();
}

void CommDriverClient::CloseDriver() {
    if (!driver_) return;
    // Joins the driver's threads, so never close from one of them.
    driver_->Stop(driver_->StopTimeout());
    driver_.reset();
}

}  // namespace qv
