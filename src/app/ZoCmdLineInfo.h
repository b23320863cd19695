#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The program's command line. Options are switches written with "-", "--" or
// "/"; an item that starts with "/" is a switch only when the rest names a
// known option, so absolute paths stay plain items.
class ZoCmdLineInfo {
public:
    // Called once per item, in order; a switch arrives without its leading
    // "/", "-" or "--".
    void ParseParam(std::string_view item, bool isSwitch, bool isLast);

    // Splits argv (without the program name) and feeds ParseParam.
    void Parse(int argc, const char* const* argv);

    bool IsVersion() const { return version_; }
    // Plain items and switches this parser does not know, in order; the
    // first plain item is the file to open.
    const std::vector<std::string>& Unhandled() const { return unhandled_; }

    static bool IsKnownOption(std::string_view name);

private:
    bool version_ = false;
    std::vector<std::string> unhandled_;
};

}  // namespace qv
