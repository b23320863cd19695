/*
 * Sorts command line items one at a time into start-up switches, the file to open and a list of
 * ignored items.
 */
#include "app/StandardCmdLineInfo.h"

#include "foundation/TextHelpers.h"

namespace qv {

bool StandardCmdLineInfo::IsStandardOption(std::string_view name) {
    return EqualsNoCase(name, kEmbeddingSwitch) || EqualsNoCase(name, kAutomationSwitch);
}

void StandardCmdLineInfo::ParseStandardParam(std::string_view item, bool isSwitch,
                                             bool /*isLast*/) {
    if (isSwitch) {
        if (EqualsNoCase(item, kEmbeddingSwitch)) {
            runEmbedded_ = true;
            showSplash_ = false;
        } else if (EqualsNoCase(item, kAutomationSwitch)) {
            runAutomated_ = true;
            showSplash_ = false;
        } else {
            ignored_.push_back(std::string(1, '-').append(item));
        }
        return;
    }
    // Of two plain items "a" and "b", "a" becomes the file and "b" is ignored. An empty item is
    // listed as ignored and leaves the place free.
    if (fileName_.empty() && !item.empty()) {
        fileName_ = item;
    } else {
        ignored_.emplace_back(item);
    }
}

}  // namespace qv
