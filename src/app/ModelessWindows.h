#pragma once
#include <cstdint>
#include <memory>

#include "app/ViewHint.h"
#include "app/VirtualMatrixDialogs.h"

namespace qv {

class VirtualMatrix;
class ZoDocument;

// The modeless windows the document keeps: at most one connector-groupings
// window and one signal-names window. The windows reach the model only
// through the document, so the document closes them when the model they
// show goes away:
// - both close when the document's model is replaced (new, open, close,
//   discovery) and when the document goes;
// - the groupings window closes when its VM is no longer in the model (it
//   follows the document's hints, see OnDocumentUpdate);
// - while a worker holds the model both are told the model is not
//   available (Refresh), and the groupings access hands out no model.
class ModelessWindows : public IDocumentListener {
public:
    explicit ModelessWindows(ZoDocument& document);
    // Closes both windows.
    ~ModelessWindows() override;
    ModelessWindows(const ModelessWindows&) = delete;
    ModelessWindows& operator=(const ModelessWindows&) = delete;

    // --- Connector groupings -------------------------------------------------------------
    // Closes the window that is open, then opens one over the VM through the
    // dialogs port; false when the form opened none.
    bool OpenConnectorGroupings(const VirtualMatrix& vm);
    void CloseConnectorGroupings();
    bool HasConnectorGroupings() const { return groupings_ != nullptr; }
    // The node id of the groupings window's VM; none without a window.
    std::uint32_t GetConnectorGroupingsVM() const;

    // --- Signal names --------------------------------------------------------------------
    // Raises the window that is open, or opens one; then selects the tab.
    void ShowNamedSignals(int tab);
    void CloseNamedSignals();
    bool HasNamedSignals() const { return namedSignals_ != nullptr; }

    // --- Following the document ----------------------------------------------------------
    void CloseAll();
    // Tells the windows whether the model is available (no worker holds it),
    // when that changed since they were last told.
    void Refresh();
    // The document was replaced: every window closes. Any other hint (or
    // none): the groupings window closes when the hint tells that its VM is
    // being deleted, or when its VM is no longer in the model.
    void OnDocumentUpdate(const ZoViewHint* hint) override;

private:
    bool ModelAvailable() const;

    ZoDocument& document_;
    // The access outlives the window that uses it.
    std::unique_ptr<ConnectorGroupingsAccess> groupingsAccess_;
    std::unique_ptr<IModelessWindow> groupings_;
    std::unique_ptr<INamedSignalWindow> namedSignals_;
    bool available_ = true;
};

}  // namespace qv
