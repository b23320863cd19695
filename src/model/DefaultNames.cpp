/*
 * Makes names from a prefix and a count for nodes that ask for a default.
 */
#include "model/DefaultNames.h"

#include "foundation/TextHelpers.h"
#include "model/TypedText.h"

namespace qv {

std::string CountedName(const std::string& prefix, std::int32_t count) {
    return FittedName(prefix, DecimalString(count));
}

std::string DefaultedName(const std::string& given, const std::string& prefix, std::int32_t count) {
    return given == kDefaultNameRequest ? CountedName(prefix, count) : given;
}

std::string DefaultedAbbreviation(const std::string& given, const std::string& prefix,
                                  std::int32_t count) {
    // Nothing is cut here: "None" with prefix "KP" and count 7 gives "KP7", however long the
    // prefix.
    return given == kDefaultNameRequest ? prefix + DecimalString(count) : given;
}

}  // namespace qv
