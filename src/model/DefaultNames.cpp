#include "model/DefaultNames.h"

#include "foundation/TextHelpers.h"
#include "model/TypedText.h"

namespace qv {

std::string DefaultedName(const std::string& given, const std::string& prefix, std::int32_t count) {
    return given == kDefaultNameRequest ? FittedName(prefix, DecimalString(count)) : given;
}

std::string DefaultedAbbreviation(const std::string& given, const std::string& prefix,
                                  std::int32_t count) {
    return given == kDefaultNameRequest ? prefix + DecimalString(count) : given;
}

}  // namespace qv
