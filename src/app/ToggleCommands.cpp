/*
 * Drives the on/off menu switches from a table with one row per switch. Registering gives each row
 * an action and a state handler in the command registry. The action flips and stores the row's
 * flag, then hands the new value to the row's step, if it has one. The state handler reads the
 * flag back from the preferences, so the check mark follows the stored value.
 */
#include "app/ToggleCommands.h"

#include "app/AppPreferences.h"
#include "app/LinkCommands.h"
#include "app/WaitCursor.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/VirtualMatrix.h"
#include "net/CommunicationSettings.h"

namespace qv {
namespace {

// Used both to refuse the action and to grey the command, so the two agree. A new step that
// touches the model, the link or the views has to be listed here, or it would run beside a worker.
bool WaitsForWorker(ToggleStep step) {
    return step == ToggleStep::DuplicateConnectors || step == ToggleStep::SerialFraming ||
           step == ToggleStep::RebuildViews;
}

}  // namespace

const std::vector<ToggleSpec>& ToggleTable() {
    namespace Id = CommandId;
    // Built on the first call and shared afterwards. The fragmentation reporting row also names a
    // flag in enabledBy, which is looked up in the row's own section.
    static const std::vector<ToggleSpec> table{
        {Id::kStrictSignalTypeMatching, Pref::kStrictSignalMatchingPreference, Pref::kAdvanced},
        {Id::kEnableGenericBoards, Pref::kEnableGenericBoards, Pref::kAdvanced},
        {Id::kEnableDuplicateConnectors, Pref::kEnableDuplicateConnectors, Pref::kAdvanced,
         ToggleStep::DuplicateConnectors},
        {Id::kEnableVMMasterSelection, Pref::kEnableVMMasterSelection, Pref::kAdvanced},
        {Id::kUseOldSerialPortFraming, Pref::kUseOldSPFraming, Pref::kUserPreferences,
         ToggleStep::SerialFraming},
        {Id::kMatrixNormalizedNumbering, Pref::kMatrixNormalizedNumbering, Pref::kAdvanced},
        {Id::kEnableOutOfRangeKeyAssignments, Pref::kEnableOutOfRangeKeyAssignments,
         Pref::kAdvanced},
        {Id::kEnableControllerVMChecking, Pref::kEnableControllerVMChecking, Pref::kAdvanced},
        {Id::kEnableTLXLogging, Pref::kEnableTLXLogging, Pref::kAdvanced,
         ToggleStep::PacketLogging},
        {Id::kEnableSetPhysicalMatrixFlags, Pref::kEnablePhysicalMatrixFlags, Pref::kAdvanced},
        {Id::kNestMetaVMConstituents, Pref::kNestMetaVMConstituents, Pref::kAdvanced,
         ToggleStep::RebuildViews},
        {Id::kSendRequestDuringConfigureAll, Pref::kConfigureFragmentation, Pref::kAdvanced},
        {Id::kEnableFragmentationReporting, Pref::kFragmentationEnabled, Pref::kAdvanced,
         ToggleStep::None, Pref::kConfigureFragmentation},
        {Id::kSaveLastFilePaths, Pref::kUseRecentFilePaths, Pref::kUserPreferences},
        {Id::kShowToolTips, Pref::kShowToolTips, Pref::kHelp},
    };
    return table;
}

void ToggleCommands::OnToggle(const ToggleSpec& spec) {
    document_.RunGuarded([&] {
        // Refused before the flag is touched, so the stored flag cannot change while its step is
        // held back.
        if (WaitsForWorker(spec.step) && document_.RefuseWhenBusy()) return;
        ZoApp& app = document_.App();
        const bool value = !app.GetBoolPreference(spec.key, spec.section);
        app.SetBoolPreference(spec.key, value, spec.section);
        switch (spec.step) {
            case ToggleStep::None:
                break;
            case ToggleStep::DuplicateConnectors: {
                std::vector<ConfigNode*> matrices;
                document_.GetNodesOfType(ConfigNodeType_VirtualMatrix, matrices);
                // Duplicates allowed: no duplicate check.
                for (ConfigNode* node : matrices) {
                    if (auto* vm = dynamic_cast<VirtualMatrix*>(node)) {
                        // The sense is reversed: turning the switch on makes value true and the
                        // check false.
                        vm->SetCheckDuplicateConnectors(!value);
                    }
                }
                break;
            }
            case ToggleStep::SerialFraming:
                ApplySerialFraming(value);
                break;
            case ToggleStep::PacketLogging:
                app.EnablePacketLogging(value);
                break;
            case ToggleStep::RebuildViews: {
                WaitCursor wait(app.Frame());
                // No hint: every view rebuilds.
                document_.UpdateAllViews(nullptr, nullptr);
                break;
            }
        }
    });
}

void ToggleCommands::ApplySerialFraming(bool oldFraming) {
    ZoApp& app = document_.App();
    CommunicationSettings record;
    // Loaded first so that the save writes the other serial settings back and alters the framing
    // alone.
    app.LoadCommunicationSettings(record, Pref::kLinkKindSerial);
    record.SetUseOldFraming(oldFraming);
    // The stored serial settings only; the last link stays as it was.
    app.SaveCommunicationSettings(record, false);
    // The live link changes only when it is the serial port.
    if (document_.GetLink().GetKind() != Pref::kLinkKindSerial) return;
    // A switch leaves the errors already listed where they are; the link's
    // own error joins them.
    ExceptionAccumulator& errors = app.GetErrorAccumulator();
    (void)QvNetQuery::SetCommunicationSettings(errors, record);
    (void)document_.ReportErrors();
}

CommandState ToggleCommands::State(const ToggleSpec& spec) {
    CommandState state;
    const ZoApp& app = document_.App();
    try {
        if (spec.enabledBy != nullptr && !app.GetBoolPreference(spec.enabledBy, spec.section)) {
            state.enabled = false;
            // Returning here leaves shown_ as it was, which freezes the mark. A switch not shown
            // before gets false, because the lookup creates its entry.
            state.checked = shown_[spec.id];
            return state;
        }
        state.checked = app.GetBoolPreference(spec.key, spec.section);
    } catch (const QvException&) {
        // A flag that is not registered: the command itself says so.
        state.checked = false;
    }
    shown_[spec.id] = state.checked;
    state.enabled = !WaitsForWorker(spec.step) || !document_.IsBusy();
    return state;
}

void ToggleCommands::Register(CommandRegistry& registry, const std::vector<ToggleSpec>& specs,
                              std::shared_ptr<const void> owner) {
    for (const ToggleSpec& spec : specs) {
        // Both handlers keep their own copy of spec, so the list may go afterwards, and share
        // owner. Without an owner the caller must keep this object alive as long as the handlers.
        registry.Register(
            spec.id, [this, owner, spec] { OnToggle(spec); },
            [this, owner, spec] { return State(spec); });
    }
}

void RegisterToggleCommands(ZoDocument& document, CommandRegistry& registry) {
    // Passed as its own owner, the object lives on in the registered handlers after this returns.
    // The document is held by reference and must outlive them.
    auto commands = std::make_shared<ToggleCommands>(document);
    commands->Register(registry, ToggleTable(), commands);
}

}  // namespace qv
