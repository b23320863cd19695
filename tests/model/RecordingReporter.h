#pragma once
#include <vector>

#include "model/Reporter.h"

namespace qv::test {

// Keeps a copy of every signal, channel and preset record it is handed.
struct RecordingReporter : Reporter {
    void ReportSignal(SignalReport& r) override { signals.push_back(r); }
    void ReportVirtualChannel(VirtualChannelReport& r) override { channels.push_back(r); }
    void ReportLocalPreset(LocalPresetReport& r) override { presets.push_back(r); }

    std::vector<SignalReport> signals;
    std::vector<VirtualChannelReport> channels;
    std::vector<LocalPresetReport> presets;
};

}  // namespace qv::test
