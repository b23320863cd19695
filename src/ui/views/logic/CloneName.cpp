#include "ui/views/logic/CloneName.h"

#include "model/TypedText.h"
#include "ui/views/logic/TreeTexts.h"

namespace qv::ui {
namespace {

namespace tt = tree_text;

// Beyond this many numbered names the last one is answered, taken or not.
constexpr int kMostCloneNumbers = 999;

}  // namespace

std::string CloneName(std::string_view name, const std::function<bool(const std::string&)>& taken) {
    const std::string suffix = tt::kCloneSuffix;
    std::string candidate = FittedName(name, suffix);
    for (int number = 2; taken(candidate) && number <= kMostCloneNumbers; ++number) {
        candidate = FittedName(name, suffix + std::to_string(number));
    }
    return candidate;
}

}  // namespace qv::ui
