/*
 * Hands the requests of the tree view's logic on to the document, to the application's
 * preferences, prompt and frame, or to the command layer. It keeps no selection or model state of
 * its own, so what one call changes in the document is what the next one reads. Only IsBusy,
 * RunCommand and RemoveBoard decide something here: whether the model may be walked, and what
 * happens when no registry or removal function was given.
 */
#include "ui/views/logic/TreeViewPorts.h"

#include "app/AppPreferences.h"
#include "app/CommandRegistry.h"
#include "app/ConfigureCommands.h"
#include "app/HardwareCommands.h"
#include "app/WorkerThread.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "foundation/ExceptionAccumulator.h"

namespace qv::ui {

int ZoTreeDocument::GetCurrentTab() const { return document_.GetCurrentTab(); }
bool ZoTreeDocument::SetCurrentTab(int tab) { return document_.SetCurrentTab(tab); }

void ZoTreeDocument::SelectNode(const std::string& name, ConfigNodeType type, std::uint32_t key) {
    document_.SelectNode(name, type, key);
}

void ZoTreeDocument::SetSelectedNode(const std::string& name, ConfigNodeType type) {
    document_.SetSelectedNode(name, type);
}

std::string ZoTreeDocument::GetSelectedNodeName() const { return document_.GetSelectedNodeName(); }

std::uint32_t ZoTreeDocument::GetSelectedNodeKey() const { return document_.GetSelectedNodeKey(); }

void ZoTreeDocument::AcceptReporter(ConfigNodeType type, Reporter& reporter) {
    document_.AcceptReporter(type, reporter);
}

void ZoTreeDocument::AcceptReporterByName(const std::string& name, Reporter& reporter) {
    document_.SetNodeStateByName(name, reporter);
}

ConfigNode* ZoTreeDocument::FindNodeByName(const std::string& name) {
    return document_.FindNodeByName(name);
}

void ZoTreeDocument::GetNodesOfType(ConfigNodeType type, std::vector<ConfigNode*>& nodes) {
    document_.GetNodesOfType(type, nodes);
}

bool ZoTreeDocument::NestConstituents() const {
    return document_.App().GetBoolPreference(Pref::kNestMetaVMConstituents);
}

bool ZoTreeDocument::IsBusy() const {
    if (!document_.IsBusy()) return false;
    // The end steps of a worker (its rebuild of the views among them) run
    // while the document still holds it: once its body has returned, the
    // model is free to walk.
    ZoThread* worker = document_.WorkerSlot().get();
    // A busy document with no worker in its slot stays busy, since there is no exit code to tell
    // that the work is over.
    return worker == nullptr || worker->GetExitCode() == kWorkerExitRunning;
}

void ZoTreeDocument::UpdateAllViews(const IDocumentListener* sender, const ZoViewHint& hint) {
    document_.UpdateAllViews(sender, hint);
}

void ZoTreeDocument::Message(const std::string& text, PromptIcon icon, const std::string& caption) {
    document_.App().Prompt().Message(text, icon, caption);
}

void ZoTreeDocument::ClearErrors() { document_.GetErrorAccumulator().Clear(); }
void ZoTreeDocument::BeginCommand() { document_.BeginCommand(); }
void ZoTreeDocument::BeginWaitCursor() { document_.App().Frame().BeginWaitCursor(); }
void ZoTreeDocument::EndWaitCursor() { document_.App().Frame().EndWaitCursor(); }
void ZoTreeDocument::ShowBusyProgress(int percent) { document_.App().Frame().ShowBusyProgress(percent); }

// False means either that no registry was given or that Invoke itself answered false.
bool ZoTreeDocument::RunCommand(std::uint32_t id) {
    return commands_ != nullptr && commands_->Invoke(id);
}

// The qv:: is needed: inside this class the plain name finds this member, which hides the free
// function. The result is dropped.
void ZoTreeDocument::DeleteNode(ConfigNode& node) { (void)qv::DeleteNode(document_, &node); }

// Calling an empty std::function would throw std::bad_function_call, so with no removal set the
// request does nothing.
void ZoTreeDocument::RemoveBoard(ConfigNode& slot) {
    if (removeBoard) removeBoard(slot);
}

void ZoTreeDocument::ConfigureItem(ConfigNode& node) {
    ConfigureCommands(document_).ConfigureItem(&node, document_.GetErrorAccumulator(),
                                               ConfigureKind::Full);
}

void ZoTreeDocument::CloneNode(ConfigNode& node) { document_.CloneNode(&node); }

}  // namespace qv::ui
