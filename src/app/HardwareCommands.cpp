/*
 * Binds hardware and view commands to one document. The creating commands come from two tables,
 * the rest are registered singly. A handler that edits the model goes through RunModelCommand,
 * which guards it, refuses it while the document is busy and starts a fresh command. The view
 * commands use the guard without the busy test, so they still work during a worker's run. The
 * handlers hold a pointer to the document, which must outlive their use.
 */
#include "app/HardwareCommands.h"

#include <algorithm>
#include <functional>

#include "app/AppPorts.h"
#include "app/CommandRegistry.h"
#include "app/ModelessWindows.h"
#include "app/ZoApp.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "modelaccess/ZoModel.h"

namespace qv {

void RunModelCommand(ZoDocument& document, const std::function<void()>& body) {
    document.RunGuarded([&] {
        // Checked before BeginCommand, so a refused command leaves the error accumulator as it
        // was.
        if (document.RefuseWhenBusy()) return;
        document.BeginCommand();
        body();
    });
}

namespace {

// The hardware commands run in the model-command frame.
void RunCommand(ZoDocument& document, const std::function<void()>& body) {
    RunModelCommand(document, body);
}

// The enclosure the tree selects; none for any other selection.
Enclosure* SelectedEnclosure(const ZoDocument& document) {
    // The cast gives null both for no selection and for a node of another class.
    return dynamic_cast<Enclosure*>(document.FindSelectedNode());
}

void OnBindableNodes(ZoDocument& document) { AddBoundNode(document, SelectedEnclosure(document)); }

void OnModifySerialPortSettings(ZoDocument& document) {
    NodeList nodes;
    document.GetModel().GetNodesByType(ConfigNodeType_Enclosure, nodes);
    std::vector<Enclosure*> enclosures;
    for (ConfigNode* node : nodes) {
        if (auto* enclosure = dynamic_cast<Enclosure*>(node)) enclosures.push_back(enclosure);
    }
    // The selected enclosure comes first.
    if (Enclosure* selected = SelectedEnclosure(document)) {
        const auto at = std::find(enclosures.begin(), enclosures.end(), selected);
        // Moves the selected one to the front and keeps the order of the others: A, B, C with C
        // selected becomes C, A, B.
        if (at != enclosures.end()) std::rotate(enclosures.begin(), at, at + 1);
    }
    ModifySerialPortSettings(document, enclosures, nullptr);
}

void ShowTab(ZoDocument& document, int tab) {
    // Set before the update, so that views reading the current tab see the new one.
    document.SetCurrentTab(tab);
    document.UpdateAllViews(nullptr, ZoViewHint::Named(ZoViewHintKind::SelectionChanged));
}

}  // namespace

void RegisterHardwareCommands(ZoDocument& document, CommandRegistry& registry) {
    ZoDocument* doc = &document;
    const auto notBusy = [doc] { return CommandState{!doc->IsBusy(), false, {}}; };
    for (const EnclosureCommand& command : EnclosureCommands()) {
        // The handler keeps a reference to the table's own row, not a copy, so the tables must
        // stay in place while the command is registered.
        registry.Register(
            command.id, [doc, &command] { RunCommand(*doc, [&] { RunEnclosureCommand(*doc, command); }); },
            notBusy);
    }
    for (const ControllerCommand& command : ControllerCommands()) {
        registry.Register(
            command.id,
            [doc, &command] { RunCommand(*doc, [&] { RunControllerCommand(*doc, command); }); },
            notBusy);
    }
    registry.Register(
        CommandId::kBindableNodes, [doc] { RunCommand(*doc, [doc] { OnBindableNodes(*doc); }); },
        [doc] { return CommandState{!doc->IsBusy() && doc->GetEnclosureCount() > 0, false, {}}; });
    registry.Register(
        CommandId::kManageBoardSlots,
        [doc] { RunCommand(*doc, [doc] { ManageBoardSlots(*doc, doc->FindSelectedNode()); }); },
        [doc] {
            return CommandState{
                !doc->IsBusy() && doc->GetSelectedNodeType() == ConfigNodeType_Enclosure, false, {}};
        });
    registry.Register(
        CommandId::kModifySerialPortSettings,
        [doc] { RunCommand(*doc, [doc] { OnModifySerialPortSettings(*doc); }); },
        [doc] { return CommandState{!doc->IsBusy() && doc->GetEnclosureCount() > 0, false, {}}; });
    registry.Register(
        CommandId::kHardwareView,
        [doc] { doc->RunGuarded([doc] { ShowTab(*doc, ZoDocument::kHardwareTab); }); },
        [doc] {
            return CommandState{true, doc->GetCurrentTab() == ZoDocument::kHardwareTab, {}};
        });
    registry.Register(
        CommandId::kVirtualMatrixView,
        [doc] { doc->RunGuarded([doc] { ShowTab(*doc, ZoDocument::kVirtualMatrixTab); }); },
        [doc] {
            return CommandState{true, doc->GetCurrentTab() == ZoDocument::kVirtualMatrixTab, {}};
        });
    // Registered without an update rule; the handler does not test for a busy document.
    registry.Register(CommandId::kSignalNames, [doc] {
        doc->RunGuarded([doc] {
            doc->BeginCommand();
            doc->GetModelessWindows().ShowNamedSignals(0);
        });
    });
}

}  // namespace qv
