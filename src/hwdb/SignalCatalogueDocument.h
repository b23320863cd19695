#pragma once
#include <memory>
#include <vector>

#include "model/Enumerations.h"

namespace qv {

class ConfigNode;
class ZoSignal;

// Changes the signals of the document's model. Made for one batch of changes
// and dropped when done (a build decorator over the model).
class SignalModelEditor {
public:
    virtual ~SignalModelEditor() = default;
    // The model takes the new signal in place of the old one in every virtual
    // matrix; the old one leaves the model (it is not deleted).
    virtual void ReplaceSignal(ZoSignal& oldSignal, ZoSignal& newSignal) = 0;
};

// What the signal catalogue needs of the document whose model it serves.
// The document implements it and registers itself with the catalogue.
class SignalCatalogueDocument {
public:
    virtual ~SignalCatalogueDocument() = default;
    // Appends the model's nodes of that type, in the model's order.
    virtual void GetNodesOfType(ConfigNodeType type, std::vector<ConfigNode*>& nodes) = 0;
    // An editor over the model, taken under the model lock (waits while a
    // worker holds the model).
    virtual std::unique_ptr<SignalModelEditor> EditModelSignals() = 0;
};

}  // namespace qv
