#pragma once
#include <optional>
#include <ostream>
#include <string>

#include "app/DocumentStartupHost.h"

namespace qv {

class FileWriteSteps;
struct FileWriteFailure;
class ZoApp;
class ZoCmdLineInfo;
class ZoDocument;

// The exit code of a batch run, as calling scripts read it.
enum class BatchExitCode : int {
    Success = 0,
    LinkUnusable = 1,         // configure, discover
    CannotOpen = 2,           // configure, convert: the file does not open as a configuration
    InputMissing = 3,         // configure, convert: no such file, or not a file
    OutputDenied = 4,         // discover, convert
    FileError = 5,            // any other error of the input or output file
    ValidationFailed = 6,     // configure, convert
    ConfigureFailed = 7,      // configure
    DeviceChecksFailed = 8,   // configure
    DiscoveryFailed = 9,      // discover
    NothingDiscovered = 10,   // discover
};

// The outcome of a file step of a batch run, with the system's reason when
// it failed.
struct BatchFileCheck {
    enum class Outcome { Ok, Missing, Denied, Failed };
    Outcome outcome = Outcome::Ok;
    std::string reason;
    bool Ok() const { return outcome == Outcome::Ok; }
};

// The file steps of the batch runs, as a seam: tests make one fail.
class BatchFiles {
public:
    virtual ~BatchFiles() = default;
    // Opens the file for reading and closes it again: Missing when there is
    // no such file or it is no regular file, Failed for an empty path and
    // any other error.
    virtual BatchFileCheck CheckInput(const std::string& path);
    // Whether the file may be written, creating and changing nothing
    // (CheckFileWrite): a file there must be one this user may write (not
    // marked read-only) and of a kind that is written (no socket, no block
    // device), a new file's folder must take it. Denied for refused access,
    // Failed for anything else (a path through a file that is no folder
    // among them), with the reason.
    virtual BatchFileCheck PrepareOutput(const std::string& path);
    // How the output is written in place.
    virtual FileWriteSteps& WriteSteps();
};

BatchFiles& SystemBatchFiles();

// The ".lsm" file a convert run writes for the input: the extension of the
// file name is replaced ("system.zcf" → "system.lsm"), or ".lsm" is
// appended to a name without one; the folders stay as they are.
std::string MakeLsmOutputPath(const std::string& input);

// The three unattended runs of the command line. Each answers its exit
// code and ends early at the first failing step, with one line on the
// diagnostics stream saying why; the errors the application's accumulator
// holds then are listed through its information UI. A configuration file is
// opened as the document, through the document's own open.
class BatchRuns {
public:
    BatchRuns(ZoApp& app, ZoDocument& document, BatchFiles& files = SystemBatchFiles());

    // The run the command line asks for: "config" before "disco" before
    // "convert"; none when it asks for none.
    std::optional<BatchExitCode> Run(const ZoCmdLineInfo& commandLine);

    // Checks and opens the configuration file, checks the device link,
    // validates the model, checks the devices and configures the whole
    // network on the calling thread, ending with a reboot of every device.
    BatchExitCode RunConfigure(const std::optional<std::string>& path);
    // Checks that the output file may be written (changing nothing in it),
    // checks the device link, discovers the whole system into the document's
    // model and writes it to the file, replacing it all or nothing. A failed
    // run leaves the file that was there, and none where there was none.
    BatchExitCode RunDiscover(const std::optional<std::string>& path);
    // Validates the configuration file and writes its ".lsm" form beside it
    // (MakeLsmOutputPath), all or nothing.
    BatchExitCode RunConvert(const std::optional<std::string>& path);

private:
    BatchExitCode Fail(BatchExitCode code, const std::string& line);
    // An output step that failed: OutputDenied or FileError.
    BatchExitCode FailOutput(const BatchFileCheck& check, const std::string& path);
    // A write of the output that failed: as FailOutput for a file that may
    // not be written, else the step that failed and the system's reason.
    BatchExitCode FailWrite(const FileWriteFailure& failure, const std::string& path);
    std::optional<BatchExitCode> CheckInput(const std::optional<std::string>& path);
    // Enters and leaves the device link scope: LinkUnusable when it refuses.
    std::optional<BatchExitCode> CheckLink();

    ZoApp& app_;
    ZoDocument& document_;
    BatchFiles& files_;
};

// Start-up's host for runs without a display: the document's shell command
// and the batch runs on that document; no window.
class BatchStartupHost : public DocumentStartupHost {
public:
    explicit BatchStartupHost(ZoApp& app, BatchFiles& files = SystemBatchFiles());
    std::optional<int> RunBatch(const ZoCmdLineInfo& commandLine) override;

private:
    BatchFiles& files_;
};

}  // namespace qv
