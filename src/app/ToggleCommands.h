#pragma once
// The on/off switches of the Edit menu's "Advanced Parameters" and "Set
// Preferences" submenus: each flips one flag preference, shows it as its
// check mark, and a few act at once.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "app/CommandRegistry.h"

namespace qv {

class ZoDocument;

namespace CommandId {
inline constexpr std::uint32_t kStrictSignalTypeMatching = 32940;
inline constexpr std::uint32_t kEnableGenericBoards = 33497;
inline constexpr std::uint32_t kEnableDuplicateConnectors = 33498;
inline constexpr std::uint32_t kEnableVMMasterSelection = 33499;
inline constexpr std::uint32_t kUseOldSerialPortFraming = 33500;
inline constexpr std::uint32_t kMatrixNormalizedNumbering = 33508;
inline constexpr std::uint32_t kEnableOutOfRangeKeyAssignments = 33509;
inline constexpr std::uint32_t kEnableControllerVMChecking = 34043;
inline constexpr std::uint32_t kEnableTLXLogging = 34046;
inline constexpr std::uint32_t kEnableSetPhysicalMatrixFlags = 34052;
inline constexpr std::uint32_t kNestMetaVMConstituents = 34054;
inline constexpr std::uint32_t kSendRequestDuringConfigureAll = 34067;
inline constexpr std::uint32_t kEnableFragmentationReporting = 34068;
inline constexpr std::uint32_t kSaveLastFilePaths = 33467;
inline constexpr std::uint32_t kShowToolTips = 32892;
}  // namespace CommandId

// What a switch does besides flipping its flag.
enum class ToggleStep {
    None,
    // Every virtual matrix checks duplicate connectors unless they are allowed.
    DuplicateConnectors,
    // The stored serial settings get the framing flag; applied when the
    // serial link is current.
    SerialFraming,
    // Packet logging follows the flag.
    PacketLogging,
    // Every view rebuilds.
    RebuildViews,
};

struct ToggleSpec {
    std::uint32_t id = 0;
    const char* key = nullptr;
    const char* section = nullptr;
    ToggleStep step = ToggleStep::None;
    // When set, the switch is enabled only while this flag (same section) is
    // on, and while disabled its check mark stays as it was last shown.
    const char* enabledBy = nullptr;
};

// The fifteen switches, in menu order.
const std::vector<ToggleSpec>& ToggleTable();

class ToggleCommands {
public:
    explicit ToggleCommands(ZoDocument& document) : document_(document) {}

    // In the command guard: the flag flipped, then the switch's step. No
    // BeginCommand: the error list keeps what it holds. The switches whose
    // step touches the model, the link or the views are refused while a
    // worker runs.
    void OnToggle(const ToggleSpec& spec);
    // The check mark is the flag as it is now.
    CommandState State(const ToggleSpec& spec);

    void Register(CommandRegistry& registry, const std::vector<ToggleSpec>& specs,
                  std::shared_ptr<const void> owner = nullptr);

private:
    void ApplySerialFraming(bool oldFraming);

    ZoDocument& document_;
    // The check mark each switch showed last, by command id.
    std::map<std::uint32_t, bool> shown_;
};

void RegisterToggleCommands(ZoDocument& document, CommandRegistry& registry);

}  // namespace qv
