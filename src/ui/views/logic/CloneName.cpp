#include "ui/views/logic/CloneName.h"

#include "foundation/TextHelpers.h"
#include "ui/dialogs/logic/NodeEdits.h"
#include "ui/views/logic/TreeTexts.h"

namespace qv::ui {
namespace {

namespace tt = tree_text;

// Beyond this many numbered names the last one is answered, taken or not.
constexpr int kMostCloneNumbers = 999;

// The name and the suffix, the name cut where both would not fit a name.
std::string WithSuffix(std::string_view name, const std::string& suffix) {
    if (name.size() + suffix.size() <= kNameLimit) return std::string(name) + suffix;
    std::string_view base = CutToBytes(name, kNameLimit - suffix.size());
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    return std::string(base) + suffix;
}

}  // namespace

std::string CloneName(std::string_view name, const std::function<bool(const std::string&)>& taken) {
    const std::string suffix = tt::kCloneSuffix;
    std::string candidate = WithSuffix(name, suffix);
    for (int number = 2; taken(candidate) && number <= kMostCloneNumbers; ++number) {
        candidate = WithSuffix(name, suffix + std::to_string(number));
    }
    return candidate;
}

}  // namespace qv::ui
