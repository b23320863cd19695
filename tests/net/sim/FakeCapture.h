/*
 * Simulates packet capture in memory, so a test can play the network while the program reads and
 * sends through the ordinary interfaces. Opening a known adapter makes a fresh wire, which the
 * returned capture and the test share. Frames the test injects queue on that wire until the
 * capture's blocking read takes them, and frames the program sends are kept there for the test to
 * look at. One mutex guards the wire's state, and one condition variable serves both the waiting
 * reader and a test waiting for the queue to drain. The test can fetch the wire only after a
 * successful open, since the pointer is null before that.
 */
#pragma once
// A packet-capture system without adapters of the machine: the test says
// which adapters exist, puts frames on the wire and sees what was sent.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/QvSystemError.h"
#include "platform/PacketCapture.h"

namespace qv::sim {

// The wire of the adapter opened last.
class FakeWire {
public:
    void Inject(std::vector<std::uint8_t> frame) {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(frame));
        changed_.notify_all();
    }
    void FailReads() {
        std::lock_guard lock(mutex_);
        failed_ = true;
        changed_.notify_all();
    }
    // The next read throws, as a broken capture library might.
    void ThrowOnRead() {
        std::lock_guard lock(mutex_);
        throwing_ = true;
        changed_.notify_all();
    }
    std::vector<std::vector<std::uint8_t>> Sent() const {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    // Whether the reader has taken every injected frame (bounded wait).
    bool WaitDrained() const {
        // An empty queue is not enough: the last frame counts as handled only when the reader
        // calls Next again. With one frame injected, Next empties the queue but sets reading_, so
        // this keeps waiting until the following Next clears it. After five seconds without that,
        // the result is false.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5),
                                 [&] { return incoming_.empty() && !reading_; });
    }
    // Frames the capture's buffer had no room for, as the library counts them.
    void SetDropped(std::uint64_t count) {
        std::lock_guard lock(mutex_);
        dropped_ = count;
    }
    std::uint64_t Dropped() const {
        std::lock_guard lock(mutex_);
        return dropped_;
    }
    // A frame injected and not yet read, or read and not yet handed on.
    bool Holds() const {
        std::lock_guard lock(mutex_);
        return !incoming_.empty() || reading_;
    }
    // Refuse still records the frame in sent_ and only reports false, while Throw leaves before
    // anything is recorded.
    enum class SendMode { Accept, Refuse, Throw };
    void SetSendMode(SendMode mode) {
        std::lock_guard lock(mutex_);
        sendMode_ = mode;
    }

    CaptureRead Next(std::vector<std::uint8_t>& frame) {
        std::unique_lock lock(mutex_);
        // Coming back for more means the previous frame is done with. This must happen before the
        // wait, or WaitDrained would time out while the reader sleeps on an empty queue.
        reading_ = false;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !incoming_.empty() || woken_ || failed_ || throwing_; });
        // The order decides when several conditions hold: a wake beats a throw, a throw beats a
        // failure, and all three beat queued frames, which then stay in the queue.
        if (woken_) return CaptureRead::Woken;
        if (throwing_) throw std::runtime_error("capture library failure");
        if (failed_) return CaptureRead::Failed;
        frame = std::move(incoming_.front());
        incoming_.pop_front();
        reading_ = true;  // until the reader comes back for the next frame
        return CaptureRead::Frame;
    }
    bool Send(const std::uint8_t* data, std::size_t length) {
        std::lock_guard lock(mutex_);
        if (sendMode_ == SendMode::Throw) throw std::runtime_error("adapter failure");
        sent_.emplace_back(data, data + length);
        return sendMode_ == SendMode::Accept;
    }
    void Wake() {
        std::lock_guard lock(mutex_);
        woken_ = true;
        changed_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<std::vector<std::uint8_t>> incoming_;
    std::vector<std::vector<std::uint8_t>> sent_;
    // This flag and the next two are never cleared, so once one is set, later reads no longer
    // deliver frames.
    bool woken_ = false;
    bool failed_ = false;
    bool throwing_ = false;
    bool reading_ = false;
    std::uint64_t dropped_ = 0;
    SendMode sendMode_ = SendMode::Accept;
};

class FakeCapture final : public IPacketCapture {
public:
    explicit FakeCapture(std::shared_ptr<FakeWire> wire) : wire_(std::move(wire)) {}
    CaptureRead Next(const std::uint8_t*& data, std::uint32_t& length) override {
        const CaptureRead r = wire_->Next(current_);
        // The pointer refers to current_, so it holds only until the next call. When the result is
        // not Frame, current_ is untouched and still describes the previous frame, so callers must
        // check the result first.
        data = current_.data();
        length = static_cast<std::uint32_t>(current_.size());
        return r;
    }
    bool Send(const std::uint8_t* data, std::size_t length) override {
        return wire_->Send(data, length);
    }
    void Wake() override { wire_->Wake(); }
    std::uint64_t DroppedCount() override { return wire_->Dropped(); }
    bool HoldsFrames() override { return wire_->Holds(); }

private:
    std::shared_ptr<FakeWire> wire_;
    std::vector<std::uint8_t> current_;
};

class FakeCaptureSystem final : public IPacketCaptureSystem {
public:
    // Adapters "eth0" ... with addresses 02:00:00:00:00:0n.
    explicit FakeCaptureSystem(int adapterCount = 2) {
        for (int i = 0; i < adapterCount; ++i) {
            const std::string name = "eth" + std::to_string(i);
            adapters.push_back({name, "Fake adapter " + std::to_string(i),
                                i == 0 ? std::optional<std::uint32_t>(0xFFFFFF00) : std::nullopt});
            // The last byte is one more than the index: eth0 ends in 01, eth1 in 02.
            macs[name] = {0x02, 0, 0, 0, 0, static_cast<std::uint8_t>(i + 1)};
        }
    }

    std::vector<CaptureAdapter> Adapters() override { return adapters; }
    std::unique_ptr<IPacketCapture> Open(const std::string& adapter,
                                         const CaptureOpenOptions& options) override {
        // Both checks come before any member changes, so a refused open leaves opened, lastOptions
        // and wire as the last successful one set them.
        if (!openFailure.empty()) throw QvSystemError(openFailure);
        bool known = false;
        for (const auto& a : adapters) known = known || a.name == adapter;
        if (!known) throw QvSystemError(adapter + ": No such device exists");
        opened = adapter;
        lastOptions = options;
        // An earlier capture keeps its own wire alive through its shared pointer, but the test now
        // reaches only the new one here.
        wire = std::make_shared<FakeWire>();
        return std::make_unique<FakeCapture>(wire);
    }
    std::optional<MacAddress> HardwareAddress(const std::string& adapter) override {
        const auto it = macs.find(adapter);
        if (it == macs.end()) return std::nullopt;
        return it->second;
    }

    std::vector<CaptureAdapter> adapters;
    std::map<std::string, MacAddress> macs;
    std::string openFailure;
    std::string opened;
    CaptureOpenOptions lastOptions;
    std::shared_ptr<FakeWire> wire;
};

}  // namespace qv::sim
