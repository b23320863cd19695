/*
 * Numbers new power supplies from one process-wide running count and puts that number into default
 * names. The constructor, the count's accessors and the reset share the same function-local
 * counter.
 */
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
    // Next() is evaluated as an argument, so the count moves even when neither name needs a
    // default.
    ApplyDefaultNames(name, abbreviation, "Power ", "Power Supply ", Count().Next());
    SetProductType(kProductType);
}

std::int32_t PowerSupply::GetPowerSupplyCount() { return Count().Get(); }

void PowerSupply::ResetPowerSupplyCountForTesting() { Count().ResetForTesting(); }

std::unique_ptr<ConfigNode> PowerSupply::Clone() const {
    return CloneOf(*this, "New cloned power supply");
}

}  // namespace qv
