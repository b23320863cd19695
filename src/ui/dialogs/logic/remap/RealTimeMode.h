#pragma once
// Real-time mode of the key remapping dialog: turned on only after the
// person agreed, the panel answered a ping and took the whole present state;
// turned off without sending anything.

#include <chrono>
#include <cstdint>
#include <string>

namespace qv {
class ExceptionAccumulator;
class PushbuttonController;
class QvProgress;
}  // namespace qv

namespace qv::ui::remap {

class RemapKeysLogic;

// What turning real-time mode on asks of the panel. Called on a worker
// thread; each adds its failures to errors. A missing communication link
// raises a QvError.
class IRealTimeDevice {
public:
    virtual ~IRealTimeDevice() = default;
    virtual bool Ping(ExceptionAccumulator& errors, std::uint32_t qvNetId,
                      std::chrono::milliseconds timeout) = 0;
    // The controller's whole configuration: monitor destination, keys and
    // its own settings.
    virtual bool Configure(PushbuttonController& panel, ExceptionAccumulator& errors,
                           QvProgress& progress) = 0;
};

inline constexpr std::chrono::milliseconds kRealTimePingTimeout{7000};

// The address as C's "%#x" writes it: "0x" and lower-case hex digits, "0" for 0.
std::string AlternateHex(std::uint32_t value);

// The Real Time command: off when on; otherwise the question, the ping, the
// download and (for the LM-32) the reboot, and then on.
void ToggleRealTime(RemapKeysLogic& logic, IRealTimeDevice& device);

}  // namespace qv::ui::remap
