#include "model/PowerSupply.h"

#include "model/DefaultNames.h"

namespace qv {
namespace {

RunningCount& Count() {
    static RunningCount count;
    return count;
}

}  // namespace

PowerSupply::PowerSupply(std::uint32_t qvNetId, const std::string& name,
                         const std::string& abbreviation, const std::string& serialNumber)
    : AbstractAccessory(ZoCoreRootNode_PowerSupply, qvNetId, name, abbreviation, serialNumber) {
    ApplyDefaultNames(name, abbreviation, "Power ", "Power Supply ", Count().Next());
    SetProductType(kProductType);
}

std::int32_t PowerSupply::GetPowerSupplyCount() { return Count().Get(); }

void PowerSupply::ResetPowerSupplyCountForTesting() { Count().ResetForTesting(); }

std::unique_ptr<ConfigNode> PowerSupply::Clone() const {
    auto copy = std::make_unique<PowerSupply>(0, GetName(), "New cloned power supply");
    copy->SetName(GetName());  // a name that reads "None" stays so
    copy->SetProductType(GetProductType());
    return copy;
}

}  // namespace qv
