#include "app/ModelessWindows.h"

#include "app/AppPorts.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/ZoModel.h"

namespace qv {

// --- ConnectorGroupingsAccess -----------------------------------------------------------------

namespace {

// The VM of the id while the document's model holds it.
VirtualMatrix* ModelVM(ZoDocument& document, std::uint32_t vmId) {
    auto* vm = dynamic_cast<VirtualMatrix*>(document.LookupNode(vmId));
    return vm != nullptr && document.GetModel().Contains(*vm) ? vm : nullptr;
}

}  // namespace

VirtualMatrix* ConnectorGroupingsAccess::GetVirtualMatrix() const {
    if (document_.IsBusy()) return nullptr;
    return ModelVM(document_, vmId_);
}

AbstractZoModel* ConnectorGroupingsAccess::GetModel() const {
    return GetVirtualMatrix() != nullptr ? &document_.GetModel() : nullptr;
}

void ConnectorGroupingsAccess::Changed() {
    if (GetVirtualMatrix() == nullptr) return;
    document_.UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::VirtualMatrixChanged, vmId_));
    document_.SetModifiedFlag(true);
}

// --- ModelessWindows --------------------------------------------------------------------------

ModelessWindows::ModelessWindows(ZoDocument& document) : document_(document) {}

ModelessWindows::~ModelessWindows() { CloseAll(); }

bool ModelessWindows::ModelAvailable() const { return !document_.IsBusy(); }

bool ModelessWindows::OpenConnectorGroupings(const VirtualMatrix& vm) {
    CloseConnectorGroupings();
    groupingsAccess_ = std::make_unique<ConnectorGroupingsAccess>(document_, vm.GetId());
    groupings_ = document_.App().Dialogs().OpenConnectorGroupings(*groupingsAccess_);
    if (!groupings_) {
        groupingsAccess_.reset();
        return false;
    }
    if (!ModelAvailable()) groupings_->SetModelAvailable(false);
    return true;
}

void ModelessWindows::CloseConnectorGroupings() {
    // The window goes before the access it uses.
    groupings_.reset();
    groupingsAccess_.reset();
}

std::uint32_t ModelessWindows::GetConnectorGroupingsVM() const {
    return groupingsAccess_ ? groupingsAccess_->GetVMId() : ZoViewHint::kNoNode;
}

void ModelessWindows::ShowNamedSignals(int tab) {
    if (namedSignals_) {
        namedSignals_->Raise();
    } else {
        namedSignals_ = document_.App().Dialogs().OpenNamedSignals(document_);
        if (!namedSignals_) return;
        if (!ModelAvailable()) namedSignals_->SetModelAvailable(false);
    }
    namedSignals_->SelectTab(tab);
}

void ModelessWindows::CloseNamedSignals() { namedSignals_.reset(); }

void ModelessWindows::CloseAll() {
    CloseConnectorGroupings();
    CloseNamedSignals();
}

void ModelessWindows::Refresh() {
    const bool available = ModelAvailable();
    if (available == available_) return;
    available_ = available;
    if (groupings_) groupings_->SetModelAvailable(available);
    if (namedSignals_) namedSignals_->SetModelAvailable(available);
    // What happened to the model while the worker held it is seen now.
    if (available) OnDocumentUpdate(nullptr);
}

void ModelessWindows::OnDocumentUpdate(const ZoViewHint* hint) {
    if (hint != nullptr && hint->kind == ZoViewHintKind::DocumentReplaced) {
        CloseAll();
        return;
    }
    // The model is not looked at while a worker holds it; Refresh checks
    // again when it is released. Any other hint: the groupings window goes
    // when its VM is being deleted or is no longer in the model.
    if (!groupingsAccess_ || !ModelAvailable()) return;
    const std::uint32_t vmId = groupingsAccess_->GetVMId();
    // The views hear of a deletion while the node still exists.
    const bool deleting =
        hint != nullptr && hint->kind == ZoViewHintKind::NodeDeleted && hint->nodeId == vmId;
    if (deleting || ModelVM(document_, vmId) == nullptr) CloseConnectorGroupings();
}

}  // namespace qv
