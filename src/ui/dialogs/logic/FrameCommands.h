#pragma once

namespace qv {

class ZoApp;

// Commands the main window handles itself.
inline constexpr int kDisplayAccumulatedWarningsCommand = 34004;
// The reporting option that lets warnings through.
inline constexpr int kDisplayAllWarningsOption = 1;

// "Display Accumulated Warnings": flips the preference DisplayAllWarnings and
// the error-resolution option that follows it; answers the new value (the
// menu item's check mark).
bool ToggleDisplayAccumulatedWarnings(ZoApp& app);

}  // namespace qv
