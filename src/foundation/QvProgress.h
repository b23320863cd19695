#pragma once
#include <cstdint>
#include <string>

namespace qv {

// The progress of one long operation (a discovery, a configuration): device
// operations show their steps through it. An implementation that the user can
// cancel ends the operation inside one of these calls.
class QvProgress {
public:
    virtual ~QvProgress() = default;

    // The caption of the step under way.
    virtual void SetTitle(const std::string& title) = 0;
    // The position goes back to 0.
    virtual void ClearProgress() = 0;
    // The number of units of the step; clears the position.
    virtual void SetRange(std::int32_t units) = 0;
    // One unit further.
    virtual void SendTick() = 0;
    // The position becomes value x 100 / range.
    virtual void UpdatePercent(std::int32_t value) = 0;
};

}  // namespace qv
