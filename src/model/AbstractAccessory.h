#pragma once
#include <cstdint>
#include <string>

#include "model/BindableNode.h"

namespace qv {

class ExceptionAccumulator;

// Base of the accessories (power supplies, status panels, status display
// units): bindable nodes that report themselves as such. The concrete kinds
// give the type name, stencil, instance count, copy and validity.
class AbstractAccessory : public BindableNode {
public:
    // No default names are applied.
    AbstractAccessory(ZoCoreRootNode model, std::uint32_t qvNetId, const std::string& name,
                      const std::string& abbreviation, const std::string& serialNumber);

    ConfigNodeType GetNodeType() const override { return ConfigNodeType_Bindable; }

    // Takes over name, abbreviation, version text, serial number and QvNet ID
    // of another accessory of the same model, and its bindings when it has
    // any. Another model, or a node that is no accessory, raises QvCodingError
    // and changes nothing.
    void Update(const RootNode& other, ExceptionAccumulator& errors) override;
};

}  // namespace qv
