#pragma once
#include <cstdint>
#include <string>

namespace qv {

// The progress of one long operation (a discovery, a configuration): device
// operations show their steps through it. An implementation that the user can
// cancel ends the operation inside one of these calls by throwing
// OperationCancelled. Every operation does nothing unless overridden.
class QvProgress {
public:
    virtual ~QvProgress() = default;

    // False hides the display and makes it ignore later Show calls.
    virtual void Enable(bool /*enabled*/) {}
    // Shows or hides the display.
    virtual void Show(bool /*visible*/) {}
    // The caption of the step under way.
    virtual void SetTitle(const std::string& /*title*/) {}
    // The position goes back to 0.
    virtual void ClearProgress() {}
    // The number of units of the step; clears the position.
    virtual void SetRange(std::int32_t /*units*/) {}
    // The number of units one tick adds.
    virtual void SetTickValue(std::int32_t /*units*/) {}
    // One tick further.
    virtual void SendTick() {}
    // A tick of a clock that runs beside the operation, only to show that it
    // is alive; the operation's own calls say how far it got. A display that
    // does not tell the two apart counts it as one tick.
    virtual void SendTimerTick() { SendTick(); }
    // The position becomes value units of the range (value x 100 / range percent).
    virtual void UpdatePercent(std::int32_t /*value*/) {}
};

}  // namespace qv
