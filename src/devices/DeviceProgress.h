#pragma once
// How a device operation starts its progress: the title (the node's name and
// the step's text), a cleared bar, the range of its steps and a first tick.

#include <cstdint>
#include <string>

#include "foundation/QvProgress.h"

namespace qv {

inline void StartDeviceSteps(QvProgress& progress, const std::string& title,
                             std::int32_t range) {
    progress.SetTitle(title);
    progress.ClearProgress();
    progress.SetRange(range);
    progress.SendTick();
}

}  // namespace qv
