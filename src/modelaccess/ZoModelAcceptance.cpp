// The acceptance checks of ZoModel: whether a name or an address that the
// user is about to give a device fits the model. Each runs a small private
// validation and answers its verdict; the findings are dropped with it.

#include <string>

#include "foundation/ExceptionAccumulator.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/NetworkValidator.h"
#include "modelaccess/ValidationTests.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

namespace vtexts = texts::validation;

// The broadcast address of the device network (24 bits).
constexpr std::uint32_t kBroadcastAddress = 0xFFFFFF;

}  // namespace

// The validation walks the model as a visitor and changes nothing, so the
// check stays a question to a const model.
bool ZoModel::ValidateAbbreviations(const std::string& abbreviation) const {
    // No node takes an empty name, and an empty candidate would make the
    // tests check the names of the model instead.
    if (abbreviation.empty()) return false;
    ExceptionAccumulator errors;
    NetworkValidator validator(errors, const_cast<ZoModel&>(*this));
    validator.Add<UniqueAbbreviation>(vtexts::kUniqueAbbreviationTest, abbreviation);
    validator.Add<ValidAbbreviation>(vtexts::kValidAbbreviationTest, abbreviation);
    return validator.Validate();
}

bool ZoModel::ValidateAddresses(std::uint32_t address) const {
    if (address == 0) return true;  // a device without an address
    if (address >= kFirstTemporaryAddress && address <= kLastTemporaryAddress) return false;
    if (address == kBroadcastAddress) return false;
    ExceptionAccumulator errors;
    NetworkValidator validator(errors, const_cast<ZoModel&>(*this));
    validator.Add<UniqueAddress>(vtexts::kUniqueAddressTest, address);
    return validator.Validate();
}

}  // namespace qv
