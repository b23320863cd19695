#pragma once
#include <optional>
#include <ostream>
#include <string>

namespace qv {

class ZoApp;
class ZoCmdLineInfo;

// The steps of start-up that need the document, the main window or the
// automation server. The desktop and the batch runs give their own; every
// step has a form that does nothing.
class IStartupHost {
public:
    virtual ~IStartupHost() = default;
    // Whether the splash window may show; start-up turns it off for batch runs.
    virtual void EnableSplash(bool /*enabled*/) {}
    // An automation start: registers the automation objects, makes a new empty
    // document with a hidden main window and runs the command line's shell
    // command. False ends start-up.
    virtual bool StartAutomationServer(const ZoCmdLineInfo& /*commandLine*/) { return false; }
    // A new document, or the file named on the command line opened as the
    // document. False ends start-up.
    virtual bool RunShellCommand(const ZoCmdLineInfo& /*commandLine*/) { return true; }
    // The batch run the command line asks for ("config" before "disco" before
    // "convert") with its exit code; none when it asks for none.
    virtual std::optional<int> RunBatch(const ZoCmdLineInfo& /*commandLine*/) {
        return std::nullopt;
    }
    // Shows the main window maximised and lets the views fill; the Getting
    // Started dialog is to open at the first idle moment when asked.
    virtual void ShowMainWindow(bool /*showGettingStarted*/) {}
};

struct StartupResult {
    enum class Outcome {
        Ended,    // start-up ended early: the program ends without a window
        Quit,     // a run is over ("version", a batch run): exit with exitCode
        Running,  // the main window or the automation server runs
    };
    Outcome outcome = Outcome::Ended;
    int exitCode = 0;
};

// The exit code of a start-up that ended early.
inline constexpr int kStartupEndedExitCode = 255;

// The oldest hardware database file start-up accepts without asking.
inline constexpr int kMinimumIniMajor = 8;
inline constexpr int kMinimumIniMinor = 1;
inline constexpr int kMinimumIniRevision = 24;
constexpr bool IsIniVersionTooOld(int major, int minor, int revision) {
    return major < kMinimumIniMajor || (major == kMinimumIniMajor && minor < kMinimumIniMinor) ||
           (major == kMinimumIniMajor && minor == kMinimumIniMinor && revision < kMinimumIniRevision);
}

// The hardware database file start-up uses: the command line's "ini" path
// (an "ini" without a path names no file), else the preference
// HardwareDatabasePath, else the installed one.
std::string ChooseHardwareDatabasePath(const ZoCmdLineInfo& commandLine,
                                       const std::string& preferencePath);

// The whole start-up of the program over the application's ports: the
// preferences, the "version" option (written to out), the hardware database
// with its version check and questions, the signal catalogue and matrix
// flags, packet logging, the information UI, and then the host's steps.
// Batch and automation starts never ask a person: their questions and boxes
// go to the diagnostics stream with the answer that changes nothing.
StartupResult RunStartup(ZoApp& app, const ZoCmdLineInfo& commandLine, IStartupHost& host,
                         std::ostream& out);

}  // namespace qv
