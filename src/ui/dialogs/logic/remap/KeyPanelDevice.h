#pragma once
// What the key remapping dialog sends to a live key panel, and a progress
// that a device call on a worker thread feeds while the UI thread shows it.

#include <atomic>
#include <cstdint>

#include "foundation/QvProgress.h"

namespace qv {
class AbstractController;
class ExceptionAccumulator;
class PushbuttonController;
class RemapButton;
}  // namespace qv

namespace qv::ui::remap {

// The panel's device requests. Each adds its failures to errors and answers
// whether everything went through. Called on a worker thread.
class IKeyPanelDevice {
public:
    virtual ~IKeyPanelDevice() = default;
    // One key.
    virtual bool SendKey(RemapButton& key, ExceptionAccumulator& errors, std::uint32_t qvNetId) = 0;
    virtual bool ConfigureAllButtons(PushbuttonController& panel, ExceptionAccumulator& errors,
                                     QvProgress& progress) = 0;
    virtual bool ConfigureMonitorDestination(PushbuttonController& panel,
                                             ExceptionAccumulator& errors,
                                             QvProgress& progress) = 0;
    virtual bool ConfigurePassword(AbstractController& panel, ExceptionAccumulator& errors,
                                   QvProgress& progress) = 0;
    virtual bool Reboot(ExceptionAccumulator& errors, std::uint32_t qvNetId) = 0;
};

// A progress written by a worker and read by the UI thread: the range and
// the position in units.
class RelayProgress : public QvProgress {
public:
    void ClearProgress() override { position_ = 0; }
    void SetRange(std::int32_t units) override {
        range_ = units;
        position_ = 0;
    }
    void SetTickValue(std::int32_t units) override { tick_ = units; }
    void SendTick() override { position_ += tick_; }
    void UpdatePercent(std::int32_t value) override { position_ = value; }

    // The position in percent of the range (0 without a range).
    std::int32_t Percent() const {
        const std::int32_t range = range_;
        if (range <= 0) return 0;
        const std::int64_t percent = static_cast<std::int64_t>(position_) * 100 / range;
        return static_cast<std::int32_t>(percent > 100 ? 100 : percent);
    }

private:
    std::atomic<std::int32_t> range_{0};
    std::atomic<std::int32_t> position_{0};
    std::atomic<std::int32_t> tick_{1};
};

}  // namespace qv::ui::remap
