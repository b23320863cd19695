#pragma once
#include <cstdint>
#include <functional>


namespace qv {

class CommandRegistry;
class ZoApp;
class ZoDocument;

// Commands the main window handles itself.
inline constexpr int kDisplayAccumulatedWarningsCommand = 34004;
// The reporting option that lets warnings through.
inline constexpr int kDisplayAllWarningsOption = 1;

namespace frame_command {
inline constexpr std::uint32_t kJoinVirtualMatrices = 33501;
inline constexpr std::uint32_t kDefineVMBreakaways = 33502;
inline constexpr std::uint32_t kDisplayAccumulatedWarnings = 34004;
inline constexpr std::uint32_t kAddDSRVM = 34053;
inline constexpr std::uint32_t kAddAPRVM = 34063;
}  // namespace frame_command

// "Display Accumulated Warnings": flips the preference DisplayAllWarnings and
// the error-resolution option that follows it; answers the new value (the
// menu item's check mark).
bool ToggleDisplayAccumulatedWarnings(ZoApp& app);

// The document operations behind the window's own commands. A command whose
// operation is not given is not registered (its menu item stays disabled).
// The window's configure runs (34025, 33504, 34005, 34006) are registered
// with the configure commands.
struct FrameCommandOperations {
    std::function<void()> defineVMBreakaways;
    std::function<void()> joinVirtualMatrices;
    std::function<void()> addDSRVM;
    std::function<void()> addAPRVM;
};

// Registers the window's own commands with their update rules. Each starts
// a new command on the document and runs in its guard; after the meta-VM
// additions the status line tells when errors were accumulated.
void RegisterFrameCommands(ZoDocument& document, CommandRegistry& registry,
                           const FrameCommandOperations& operations);

}  // namespace qv
