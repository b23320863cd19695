#include "modelaccess/ReadNames.h"

#include <fmt/format.h>

#include "model/TypedText.h"
#include "modelaccess/BuildErrors.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/ZCFParseError.h"

namespace qv {

std::string ReadNames::Name(std::initializer_list<std::string_view> scopes, std::string_view what,
                            std::string_view whole, const char* repeated) {
    std::string name = FittedName(whole);
    if (name.size() != whole.size()) {
        errors_.AddAlwaysReportedWarning(
            fmt::format(fmt::runtime(texts::kNameFitted), whole, what, kNameBytes, name));
    }
    for (const std::string_view scope : scopes) {
        std::string key;
        key.reserve(scope.size() + 1 + name.size());
        key.append(scope).push_back('\n');
        key.append(name);
        const auto [it, first] = kept_.try_emplace(std::move(key), whole);
        // The same name twice in a file is the file's own (the validation
        // judges it); two names that only the fitting made one are refused.
        if (first) continue;
        if (it->second != whole) {
            errors_.AddError(fmt::format(fmt::runtime(texts::kNamesMerged), it->second, whole, what,
                                         kNameBytes, name));
            throw ZCFParseError(texts::kNamesMergedShort);
        }
        if (repeated != nullptr) {
            errors_.AddAlwaysReportedWarning(fmt::format(fmt::runtime(repeated), whole, what));
            repeated = nullptr;
        }
    }
    return name;
}

std::string ReadNames::Description(std::string_view what, std::string_view owner,
                                   std::string_view whole) {
    std::string description = FittedText(whole, kDescriptionBytes);
    if (description.size() != whole.size()) {
        errors_.AddAlwaysReportedWarning(fmt::format(fmt::runtime(texts::kDescriptionFitted), what,
                                                     owner, kDescriptionBytes, description));
    }
    return description;
}

}  // namespace qv
