#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/AbstractAccessory.h"

namespace qv {

// The power supply of a Torvane frame (kind 18), the one accessory that binds
// to enclosures. It compares by node type only (ConfigNode::Compare).
class PowerSupply : public AbstractAccessory {
public:
    static constexpr std::int32_t kProductType = 1;

    // Counted as a new power supply. A name given as exactly "None" becomes
    // "Power " and the new count, an abbreviation "None" "Power Supply " and
    // the count.
    PowerSupply(std::uint32_t qvNetId, const std::string& name, const std::string& abbreviation,
                const std::string& serialNumber = kUnknownSerialNumber);

    // A new power supply with QvNet ID 0, this name, the abbreviation "New
    // cloned power supply", serial number "xxx-xxx" and this product type;
    // no bindings.
    std::unique_ptr<ConfigNode> Clone() const override;
    bool AssertValid() const override { return true; }

    std::string GetTypeName() const override { return "Torvane Power Supply"; }
    std::unique_ptr<RootNode> CreateStencil() const override { return nullptr; }
    std::int32_t GetInstanceCount() const override { return GetPowerSupplyCount(); }
    bool CanBindToEnclosure() const override { return true; }

    static std::int32_t GetPowerSupplyCount();
    // Tests only: the count starts again from 0.
    static void ResetPowerSupplyCountForTesting();
};

}  // namespace qv
