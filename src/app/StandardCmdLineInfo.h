#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// What every desktop program takes from its command line: the file to open,
// the switches with which a desktop session or an automation client starts
// the program ("embedding", "automation"), and whether the splash window may
// show. Switches are matched without regard to letter case and arrive without
// their leading "-", "--" or "/".
class StandardCmdLineInfo {
public:
    enum class ShellCommand { FileNew, FileOpen };

    static constexpr const char* kEmbeddingSwitch = "embedding";
    static constexpr const char* kAutomationSwitch = "automation";

    virtual ~StandardCmdLineInfo() = default;

    // One item, in order: a known switch sets its result; the first plain item
    // is the file to open; everything else is listed as ignored.
    void ParseStandardParam(std::string_view item, bool isSwitch, bool isLast);

    static bool IsStandardOption(std::string_view name);

    // FileOpen when a file was named, else FileNew.
    ShellCommand GetShellCommand() const { return fileName_.empty() ? ShellCommand::FileNew : ShellCommand::FileOpen; }
    const std::string& GetFileName() const { return fileName_; }
    bool IsRunEmbedded() const { return runEmbedded_; }
    bool IsRunAutomated() const { return runAutomated_; }
    // Off after the embedding or automation switch.
    bool GetShowSplash() const { return showSplash_; }
    // Switches nobody knows and plain items after the file name, in order; a
    // switch listed with one "-".
    const std::vector<std::string>& Ignored() const { return ignored_; }

private:
    std::string fileName_;
    bool runEmbedded_ = false;
    bool runAutomated_ = false;
    bool showSplash_ = true;
    std::vector<std::string> ignored_;
};

}  // namespace qv
