#pragma once
#include <cstdint>
#include <string>

namespace qv {

// The display text of a ConnectorSignalType value as the hardware database
// shows it ("Standard Audio", "Standard Video" ... "Digital A/V");
// "Unrecognized Signal" for None and for every value without a text.
std::string SignalTypeDisplayText(std::int32_t type);

}  // namespace qv
