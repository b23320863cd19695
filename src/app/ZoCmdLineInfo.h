#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/StandardCmdLineInfo.h"

namespace qv {

// The program's command line: its own options "version", "ini", "config",
// "disco" and "convert" (the last four each take the next plain item as their
// path), matched without regard to letter case; every other item goes to the
// standard handling. Switches are written with "-" or "--"; an item that
// starts with "/" is a switch only when the rest names a known option, so
// absolute paths stay plain items.
class ZoCmdLineInfo : public StandardCmdLineInfo {
public:
    enum class PathOption { None, Ini, Config, Disco, Convert };

    // Called once per item, in order; a switch arrives without its leading
    // "/", "-" or "--".
    void ParseParam(std::string_view item, bool isSwitch, bool isLast);

    // Splits argv (without the program name) and feeds ParseParam.
    void Parse(int argc, const char* const* argv);

    // The program's own options and the standard switches.
    static bool IsKnownOption(std::string_view name);

    bool IsVersion() const { return version_; }
    // HasX: the option was given; GetXPath: its path, none when no plain item
    // followed it.
    bool HasIni() const { return ini_.given; }
    const std::optional<std::string>& GetIniPath() const { return ini_.path; }
    bool HasConfig() const { return config_.given; }
    const std::optional<std::string>& GetConfigPath() const { return config_.path; }
    bool HasDisco() const { return disco_.given; }
    const std::optional<std::string>& GetDiscoPath() const { return disco_.path; }
    bool HasConvert() const { return convert_.given; }
    const std::optional<std::string>& GetConvertPath() const { return convert_.path; }
    // "config", "disco" or "convert" was given.
    bool HasBatchRun() const { return HasConfig() || HasDisco() || HasConvert(); }

private:
    struct Option {
        bool given = false;
        std::optional<std::string> path;
    };
    Option* OptionOf(PathOption option);

    bool version_ = false;
    Option ini_, config_, disco_, convert_;
    PathOption waiting_ = PathOption::None;
};

}  // namespace qv
