/*
 * Turns the program's arguments into recorded options. Parse strips the switch prefix from each
 * item and hands it to ParseParam, which records one of the program's own options or passes the
 * item on to the standard handling. waiting_ carries state between calls: a path option sets it,
 * and the next plain item becomes that option's path and clears it, so items must arrive in
 * command-line order.
 */
#include "app/ZoCmdLineInfo.h"

#include <array>
#include <utility>

#include "foundation/TextHelpers.h"

namespace qv {
namespace {

constexpr const char* kVersion = "version";
constexpr std::array<std::pair<const char*, ZoCmdLineInfo::PathOption>, 4> kPathOptions{{
    {"ini", ZoCmdLineInfo::PathOption::Ini},
    {"config", ZoCmdLineInfo::PathOption::Config},
    {"disco", ZoCmdLineInfo::PathOption::Disco},
    {"convert", ZoCmdLineInfo::PathOption::Convert},
}};

}  // namespace

bool ZoCmdLineInfo::IsKnownOption(std::string_view name) {
    if (EqualsNoCase(name, kVersion) || IsStandardOption(name)) return true;
    for (const auto& [optionName, option] : kPathOptions) {
        if (EqualsNoCase(name, optionName)) return true;
    }
    return false;
}

// Null stands for None. ParseParam uses the result unchecked, because it passes either an entry of
// kPathOptions, none of which is None, or waiting_ after testing it.
ZoCmdLineInfo::Option* ZoCmdLineInfo::OptionOf(PathOption option) {
    switch (option) {
        case PathOption::Ini: return &ini_;
        case PathOption::Config: return &config_;
        case PathOption::Disco: return &disco_;
        case PathOption::Convert: return &convert_;
        case PathOption::None: break;
    }
    return nullptr;
}

void ZoCmdLineInfo::ParseParam(std::string_view item, bool isSwitch, bool isLast) {
    if (isSwitch && waiting_ == PathOption::None) {
        if (EqualsNoCase(item, kVersion)) {
            version_ = true;
            return;
        }
        for (const auto& [name, option] : kPathOptions) {
            if (EqualsNoCase(item, name)) {
                OptionOf(option)->given = true;
                waiting_ = option;
                return;
            }
        }
        ParseStandardParam(item, isSwitch, isLast);
        return;
    }
    if (!isSwitch && waiting_ != PathOption::None) {
        OptionOf(waiting_)->path = std::string(item);
        waiting_ = PathOption::None;
        return;
    }
    // A switch while a path is awaited, or a plain item while none is.
    ParseStandardParam(item, isSwitch, isLast);
}

void ZoCmdLineInfo::Parse(int argc, const char* const* argv) {
    for (int i = 0; i < argc; ++i) {
        std::string_view item = argv[i] ? argv[i] : "";
        const bool last = i + 1 == argc;
        // "--ini" arrives as the switch "ini". A lone "-" is a plain item, while a lone "--" fails
        // this size test and reaches the next branch, which passes it on as the switch "-".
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
