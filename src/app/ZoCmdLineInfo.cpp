#include "app/ZoCmdLineInfo.h"

#include <algorithm>
#include <cctype>

namespace qv {
namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool ZoCmdLineInfo::IsKnownOption(std::string_view name) { return EqualsNoCase(name, "version"); }

void ZoCmdLineInfo::ParseParam(std::string_view item, bool isSwitch, bool /*isLast*/) {
    if (isSwitch && EqualsNoCase(item, "version")) {
        version_ = true;
        return;
    }
    unhandled_.emplace_back(isSwitch ? "-" + std::string(item) : std::string(item));
}

void ZoCmdLineInfo::Parse(int argc, const char* const* argv) {
    for (int i = 0; i < argc; ++i) {
        std::string_view item = argv[i] ? argv[i] : "";
        const bool last = i + 1 == argc;
        if (item.size() > 2 && item.starts_with("--")) {
            ParseParam(item.substr(2), true, last);
        } else if (item.size() > 1 && item[0] == '-') {
            ParseParam(item.substr(1), true, last);
        } else if (item.size() > 1 && item[0] == '/' && IsKnownOption(item.substr(1))) {
            ParseParam(item.substr(1), true, last);
        } else {
            ParseParam(item, false, last);
        }
    }
}

}  // namespace qv
