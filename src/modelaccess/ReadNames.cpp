#include "modelaccess/ReadNames.h"

#include <fmt/format.h>

#include "foundation/TextHelpers.h"
#include "modelaccess/BuildErrors.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/ZCFParseError.h"

namespace qv {

std::string_view ReadNames::Name(std::initializer_list<Scope> scopes, NodeWhat what,
                                 std::string_view whole) {
    const std::string_view name = CutToBytes(whole, kNameBytes);
    if (name.size() != whole.size()) {
        errors_.AddAlwaysReportedWarning(
            fmt::format(fmt::runtime(texts::kNameFitted), whole, what(), kNameBytes, name));
    }
    // A shorter name is kept as it stands and no fitted name is as short:
    // it is apart from every other name that differs in the file.
    if (name.size() < kMergeableBytes) return name;
    for (const Scope scope : scopes) {
        const auto [it, first] = kept_.try_emplace(Key{scope, std::string(name)}, whole);
        // The same name twice in a file is the file's own (the validation
        // or the VM judges it); two names that only the fitting made one are
        // refused.
        if (first || it->second == whole) continue;
        errors_.AddError(fmt::format(fmt::runtime(texts::kNamesMerged), it->second, whole, what(),
                                     kNameBytes, name));
        throw ZCFParseError(texts::kNamesMergedShort);
    }
    return name;
}

std::optional<std::string_view> ReadNames::Reference(Scope scope,
                                                    std::string_view written) const {
    const std::string_view name = CutToBytes(written, kNameBytes);
    if (name.size() < kMergeableBytes) return name;
    const auto it = kept_.find(Key{scope, std::string(name)});
    if (it != kept_.end() && it->second != written) return std::nullopt;
    return name;
}

std::string_view ReadNames::Description(NodeWhat what, NodeWhat owner, std::string_view whole) {
    const std::string_view description = CutToBytes(whole, kDescriptionBytes);
    if (description.size() != whole.size()) {
        errors_.AddAlwaysReportedWarning(fmt::format(fmt::runtime(texts::kDescriptionFitted),
                                                     what(), owner(), kDescriptionBytes,
                                                     description));
    }
    return description;
}

std::string ChannelRenamedText(std::string_view given, std::string_view what,
                               std::string_view kept) {
    return fmt::format(fmt::runtime(texts::kChannelNameRepeated), given, what, kept);
}

}  // namespace qv
