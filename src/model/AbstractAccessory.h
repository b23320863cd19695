#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/BindableNode.h"

namespace qv {

class ExceptionAccumulator;
class QvProgress;

// Base of the accessories (power supplies, status panels, status display
// units): bindable nodes that report themselves as such. The concrete kinds
// give the type name, stencil, instance count, copy and validity. Every kind
// keeps its serial number "xxx-xxx" until the device tells it.
class AbstractAccessory : public BindableNode {
public:
    // No default names are applied.
    AbstractAccessory(ZoCoreRootNode model, std::uint32_t qvNetId, const std::string& name,
                      const std::string& abbreviation, const std::string& serialNumber);

    static constexpr const char* kUnknownSerialNumber = "xxx-xxx";

    ConfigNodeType GetNodeType() const override { return ConfigNodeType_Bindable; }
    // Name and bindings; discovery reads the bound hardware. The device layer
    // does the work.
    bool Configure(ExceptionAccumulator& errors, QvProgress& progress) override;
    bool Discover(ExceptionAccumulator& errors, QvProgress& progress) override;

    // Takes over name, abbreviation, version text, serial number and QvNet ID
    // of another accessory of the same model, and its bindings when it has
    // any. Another model, or a node that is no accessory, raises QvCodingError
    // and changes nothing.
    void Update(const RootNode& other, ExceptionAccumulator& errors) override;

protected:
    // The clone of a power supply or status panel: a new node of the class
    // (counted) with QvNet ID 0, the source's name and product type, the given
    // abbreviation and serial number "xxx-xxx"; no bindings.
    template <class T>
    static std::unique_ptr<ConfigNode> CloneOf(const T& source, const char* abbreviation) {
        auto copy = std::make_unique<T>(0, source.GetName(), abbreviation);
        copy->SetName(source.GetName());  // a name that reads "None" stays so
        copy->SetProductType(source.GetProductType());
        return copy;
    }
};

}  // namespace qv
