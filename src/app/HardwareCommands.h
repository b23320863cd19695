#pragma once
// The document's commands and operations that create and edit hardware:
// enclosures of every model, controllers, bound devices and bindings, board
// slots, expansion, serial ports, deletion with confirmation, the rules for
// node names and QvNet IDs, and the small view commands. They edit the model
// only; nothing is sent to the devices. Every operation that touches the model
// is refused with the busy message while a worker holds it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/HardwareDialogs.h"
#include "app/ZoDocument.h"
#include "model/Enumerations.h"

namespace qv {

class AbstractController;
class BuildDecorator;
class CommandRegistry;
class ConfigNode;
class Enclosure;
class SerialPort;

namespace CommandId {
// Edit > Advanced Hardware > Create Hardware > Enclosure Node.
inline constexpr std::uint32_t kNewTorvane256 = 32785;
inline constexpr std::uint32_t kNewTorvane128 = 32786;
inline constexpr std::uint32_t kNewTorvaneQJ = 34069;
inline constexpr std::uint32_t kNewTorvaneRTV16 = 34074;
inline constexpr std::uint32_t kNewTorvaneRTV32 = 34072;
inline constexpr std::uint32_t kNewBrevantRTV8 = 34079;
inline constexpr std::uint32_t kNewBrevantRTV16 = 34077;
inline constexpr std::uint32_t kNewBrevantRTV32 = 34078;
inline constexpr std::uint32_t kNewBrevantRTV64 = 34082;
inline constexpr std::uint32_t kNewQuillet = 32928;
inline constexpr std::uint32_t kNewSaberin = 34039;
inline constexpr std::uint32_t kNewHalvex8x4 = 32844;
inline constexpr std::uint32_t kNewHalvex8x8 = 34019;
inline constexpr std::uint32_t kNewHalvex12x8 = 32845;
inline constexpr std::uint32_t kNewHalvexSD8x4 = 34036;
inline constexpr std::uint32_t kNewHalvexSD8x8 = 34037;
inline constexpr std::uint32_t kNewHalvexSD12x4 = 34070;
inline constexpr std::uint32_t kNewHalvexSD12x8 = 34038;
// No menu item, key or toolbar button.
inline constexpr std::uint32_t kNew4WTR = 32795;
// Edit > Advanced Hardware > Create Hardware > Controller Node.
inline constexpr std::uint32_t kNewJW12x8 = 32802;
inline constexpr std::uint32_t kNewJW8x8 = 34020;
inline constexpr std::uint32_t kNewJW8x4 = 32917;
inline constexpr std::uint32_t kNewLM20A = 34045;
inline constexpr std::uint32_t kNewLM15Key40 = 34060;
inline constexpr std::uint32_t kNewLM15Key32 = 34061;
inline constexpr std::uint32_t kNewLM15Key16 = 34062;
inline constexpr std::uint32_t kNewLM10 = 32958;
inline constexpr std::uint32_t kNewQRD3 = 33492;
inline constexpr std::uint32_t kNewQRD12 = 33493;
inline constexpr std::uint32_t kNewPresetQRD = 34042;
inline constexpr std::uint32_t kNewTorvaneRTVController = 32808;
// Edit > Advanced Hardware > Create Hardware > Bindable Node(s).
inline constexpr std::uint32_t kBindableNodes = 32847;
// Edit menu.
inline constexpr std::uint32_t kManageBoardSlots = 32862;
inline constexpr std::uint32_t kModifySerialPortSettings = 32861;
// View menu.
inline constexpr std::uint32_t kHardwareView = 32796;
inline constexpr std::uint32_t kVirtualMatrixView = 32797;
inline constexpr std::uint32_t kSignalNames = 32794;
}  // namespace CommandId

// One enclosure-creating command: what it hands to AddEnclosure.
struct EnclosureCommand {
    std::uint32_t id;
    const char* menuText;
    const char* key;  // empty: none
    ZoCoreRootNode kind;
    std::int32_t ioSlots;
    const char* description;
    std::int32_t productType;
};

// What a controller command does after AddController.
enum class ControllerFinish { Nothing, LM20A, PresetQRD, LM15 };

struct ControllerCommand {
    std::uint32_t id;
    const char* menuText;
    const char* key;
    ZoCoreRootNode kind;
    const char* description;
    ControllerFinish finish;
    // The LM-15 rows: the dimensions dialog's caption and key count.
    const char* dimensionsCaption;
    std::int32_t keyCount;
};

// In menu order. The Saberin row's slot count comes from its dialog.
const std::vector<EnclosureCommand>& EnclosureCommands();
const std::vector<ControllerCommand>& ControllerCommands();

// Registers every command here with its update rule.
void RegisterHardwareCommands(ZoDocument& document, CommandRegistry& registry);
// The frame of the menu commands that edit the model: the command guard, the
// busy rule, then a fresh error accumulator.
void RunModelCommand(ZoDocument& document, const std::function<void()>& body);
// The bodies of the table's commands, inside the command frame.
void RunEnclosureCommand(ZoDocument& document, const EnclosureCommand& command);
void RunControllerCommand(ZoDocument& document, const ControllerCommand& command);

// --- Names and QvNet IDs ------------------------------------------------------------------
std::string GetIllegalCharactersText();
// One of the seven forbidden characters (control characters are not among
// them: CheckTypedName checks both).
bool HasIllegalCharacters(const std::string& name);
// Nothing the typed-name check refuses (no forbidden or control character,
// CheckTypedName), a name that is stored as it stands (NameFits), no
// standard or temporary signal of the name, and a valid name no node of the
// model has.
bool IsLegalUniqueName(ZoDocument& document, const std::string& name);
// The same rule over a model alone (dialogs handed the model, not the document).
bool IsLegalUniqueName(const AbstractZoModel& model, const std::string& name);
// The name, held to a name's length (FittedName), when it is legal and
// unique; else asks until it is. "Error" when the person cancelled.
std::string AskUniqueLegalName(ZoDocument& document, std::string name);
// 0 always; the reserved range and 0xFFFFFF never; else no other node has it.
bool IsQvNetAddressUnique(ZoDocument& document, std::uint32_t id);
// After the rejected ID was refused: asks until an ID passes; the previous
// ID when the person cancelled.
std::uint32_t AskQvNetID(ZoDocument& document, std::uint32_t rejected, std::uint32_t previous);
// "Modify QvNetID" of an enclosure, bindable device or controller.
void EditQvNetID(ZoDocument& document, ConfigNode* node);

// --- Enclosures ---------------------------------------------------------------------------
// Creates the enclosure with the placeholder name, lets the person name and
// populate it, and keeps it on OK or deletes it otherwise. Throws QvError
// when the enclosure cannot be made.
void AddEnclosure(ZoDocument& document, ZoCoreRootNode kind, std::int32_t ioSlots,
                  const std::string& description, std::int32_t productType);
// The board population dialog over the decorator (a new one for none).
BoardPopulationResult EditBoardSlots(ZoDocument& document, Enclosure& enclosure,
                                     BuildDecorator* builder);
// False for a node that is no enclosure and on Cancel.
bool ManageBoardSlots(ZoDocument& document, ConfigNode* node);
// Fills every empty IO slot with the board of the nearest populated slot
// before it in its group.
void ExpandEnclosure(ZoDocument& document, Enclosure& enclosure);
void ModifySerialPortSettings(ZoDocument& document, const std::vector<Enclosure*>& enclosures,
                              SerialPort* port);

// --- Deleting -----------------------------------------------------------------------------
// Confirmation, then removal; false when nothing was removed.
bool DeleteNode(ZoDocument& document, ConfigNode* node);
bool ConfirmDelete(ZoDocument& document, ConfigNode* node);
// False when the deletion failed: the error is reported and the views are
// rebuilt.
bool RemoveNode(ZoDocument& document, ConfigNode& node);

// --- Controllers and bound devices --------------------------------------------------------
// Lays out the keys of a new LM-15 panel: the first half of the sources, the
// first half of the destinations, then the rest of each.
void FillLM15KeyLayout(ZoDocument& document, AbstractController* node, std::int32_t inputs,
                       std::int32_t outputs);
void AddBoundNode(ZoDocument& document, ConfigNode* initialTarget);
void BindDeviceToEnclosure(ZoDocument& document, ConfigNode* device);

// --- Selection and views ------------------------------------------------------------------
// 0 or 1: that tree tab's remembered selection; 3: all three; else nothing.
void ResetSelection(ZoDocument& document, int which);
// "Remap PushButton Keys": the selected node is an LM-32 or JW panel.
bool EnableRemapPushButtonKeys(const ZoDocument& document);

// Runs an asking dialog in the document's guard: its answer, or none for
// Cancel and for a dialog that failed.
template <typename Ask>
auto AskGuarded(ZoDocument& document, Ask ask) -> decltype(ask()) {
    decltype(ask()) answer;
    const int result = document.DoModalGuarded([&] {
        answer = ask();
        return answer ? ZoDocument::kModalOk : ZoDocument::kModalCancel;
    });
    if (result != ZoDocument::kModalOk) return {};
    return answer;
}

}  // namespace qv
