#include "app/BatchRuns.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "app/AppTexts.h"
#include "app/ConfigureCommands.h"
#include "app/DeviceChecks.h"
#include "app/ValidationBeforeConfigure.h"
#include "app/ZoApp.h"
#include "app/ZoCmdLineInfo.h"
#include "app/ZoDocument.h"
#include "configfile/ModelSave.h"
#include "devices/requests/QvNetConfigurator.h"
#include "foundation/AtomicFile.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "modelaccess/ModelDeviceOperations.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Outcome = BatchFileCheck::Outcome;

BatchFileCheck Passed() { return {}; }

BatchFileCheck FromErrno(int error, Outcome outcome) {
    return {outcome, std::generic_category().message(error)};
}

bool IsDenied(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// A refusal to write a file, and its reason.
BatchFileCheck Refused(const FileWriteFailure& failure) {
    if (failure.step == FileWriteStep::None) return Passed();
    return {IsDenied(failure.error) ? Outcome::Denied : Outcome::Failed, failure.Reason()};
}

int ExitCode(BatchExitCode code) { return static_cast<int>(code); }

}  // namespace

// --- The file steps ---------------------------------------------------------------------------

BatchFileCheck BatchFiles::CheckInput(const std::string& path) {
    if (path.empty()) return {Outcome::Failed, "no path"};
    // Non-blocking, so that a pipe's name does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return FromErrno(error, error == ENOENT ? Outcome::Missing : Outcome::Failed);
    }
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    if (!regular) return {Outcome::Missing, "not a file"};
    return Passed();
}

BatchFileCheck BatchFiles::PrepareOutput(const std::string& path) {
    if (path.empty()) return {Outcome::Failed, "no path"};
    // Nothing is created here: the output appears only once it is whole.
    // Asked as every save asks it (CheckFileWrite): a file this user may not
    // write, one marked read-only, a socket, a new file in a folder that
    // takes none, ... are refused.
    return Refused(CheckFileWrite(path));
}

FileWriteSteps& BatchFiles::WriteSteps() { return SystemFileWriteSteps(); }

BatchFiles& SystemBatchFiles() {
    static BatchFiles files;
    return files;
}

std::string MakeLsmOutputPath(const std::string& input) {
    fs::path output(input);
    // A name that is all extension (".zcf") keeps it and gains ".lsm".
    output.replace_extension(".lsm");
    return output.string();
}

// --- The runs ---------------------------------------------------------------------------------

BatchRuns::BatchRuns(ZoApp& app, ZoDocument& document, BatchFiles& files)
    : app_(app), document_(document), files_(files) {}

std::optional<BatchExitCode> BatchRuns::Run(const ZoCmdLineInfo& commandLine) {
    if (commandLine.HasConfig()) return RunConfigure(commandLine.GetConfigPath());
    if (commandLine.HasDisco()) return RunDiscover(commandLine.GetDiscoPath());
    if (commandLine.HasConvert()) return RunConvert(commandLine.GetConvertPath());
    return std::nullopt;
}

BatchExitCode BatchRuns::Fail(BatchExitCode code, const std::string& line) {
    app_.Diagnostics() << line << "\n";
    app_.GetErrorAccumulator().Report();
    app_.Diagnostics().flush();
    return code;
}

BatchExitCode BatchRuns::FailOutput(const BatchFileCheck& check, const std::string& path) {
    if (check.outcome == Outcome::Denied) {
        return Fail(BatchExitCode::OutputDenied,
                    AppText::kBatchOutputDenied + path + " (" + check.reason + ")");
    }
    return Fail(BatchExitCode::FileError,
                AppText::kBatchOutputFailed + path + " (" + check.reason + ")");
}

BatchExitCode BatchRuns::FailWrite(const FileWriteFailure& failure, const std::string& path) {
    // Before the file (a text the file cannot hold): the error says why.
    if (failure.step == FileWriteStep::None) {
        return Fail(BatchExitCode::FileError, AppText::kBatchOutputFailed + path);
    }
    // Refused before a byte was written: the file, or its folder, says why.
    if (failure.BeforeWriting()) return FailOutput(Refused(failure), path);
    return Fail(BatchExitCode::FileError,
                AppText::kBatchOutputFailed + path + " (" + failure.text + ")");
}

std::optional<BatchExitCode> BatchRuns::CheckInput(const std::optional<std::string>& path) {
    if (!path || path->empty()) return Fail(BatchExitCode::FileError, AppText::kBatchNoPath);
    const BatchFileCheck input = files_.CheckInput(*path);
    switch (input.outcome) {
        case Outcome::Ok:
            return std::nullopt;
        case Outcome::Missing:
            return Fail(BatchExitCode::InputMissing,
                        AppText::kBatchInputMissing + *path + " (" + input.reason + ")");
        case Outcome::Denied:
        case Outcome::Failed:
            break;
    }
    return Fail(BatchExitCode::FileError,
                AppText::kBatchInputUnreadable + *path + " (" + input.reason + ")");
}

std::optional<BatchExitCode> BatchRuns::CheckLink() {
    try {
        // Entering and leaving the link scope tells whether the link can be
        // used at all.
        QvNetConfigurator scope;
    } catch (const QvError& e) {
        return Fail(BatchExitCode::LinkUnusable,
                    AppText::kBatchLinkUnusable + std::string(e.GetText()));
    }
    return std::nullopt;
}

BatchExitCode BatchRuns::RunConfigure(const std::optional<std::string>& path) {
    document_.GetProgress().Enable(false);
    if (auto failed = CheckInput(path)) return *failed;
    ExceptionAccumulator& errors = app_.GetErrorAccumulator();
    errors.Clear();
    if (!document_.OpenFile(*path)) {
        return Fail(BatchExitCode::CannotOpen, AppText::kBatchOpenFailed + *path);
    }
    if (auto failed = CheckLink()) return *failed;
    ZoModel& model = document_.GetModel();
    if (!BuildValidationSuite(errors, model, ConfigureKind::Full, app_)) {
        return Fail(BatchExitCode::ValidationFailed, AppText::kBatchValidationFailed + *path);
    }
    ConfigureServices& services = ConfigureServices::Instance();
    if (!DeviceChecks(services.GetDeviceProbe(), services.GetPingTimeout())
             .CheckSystemDevices(errors, model)) {
        return Fail(BatchExitCode::DeviceChecksFailed, AppText::kBatchDeviceChecksFailed + *path);
    }
    if (!ConfigureCommands(document_).ConfigureNetworkSync(errors, ConfigureKind::Full)) {
        return Fail(BatchExitCode::ConfigureFailed, AppText::kBatchConfigureFailed + *path);
    }
    // Warnings of the run are still worth a look.
    errors.Report();
    return BatchExitCode::Success;
}

BatchExitCode BatchRuns::RunDiscover(const std::optional<std::string>& path) {
    document_.GetProgress().Enable(false);
    if (!path || path->empty()) return Fail(BatchExitCode::FileError, AppText::kBatchNoPath);
    // The output is checked without touching a file that is there: a run
    // that fails leaves it as it was (and none where there was none).
    const BatchFileCheck output = files_.PrepareOutput(*path);
    if (!output.Ok()) return FailOutput(output, *path);
    if (auto unusable = CheckLink()) return *unusable;
    ExceptionAccumulator& errors = app_.GetErrorAccumulator();
    errors.Clear();
    ZoModel& model = document_.GetModel();
    if (!HasModelDeviceOperations()) {
        return Fail(BatchExitCode::DiscoveryFailed, AppText::kBatchDiscoveryUnavailable);
    }
    bool discovered = false;
    try {
        discovered = model.Discover(document_.GetProgress(), errors);
    } catch (QvException& e) {
        errors.Add(std::move(e));
    }
    if (!discovered) return Fail(BatchExitCode::DiscoveryFailed, AppText::kBatchDiscoveryFailed);
    if (model.IsEmpty()) {
        return Fail(BatchExitCode::NothingDiscovered, AppText::kBatchNothingDiscovered);
    }
    const std::vector<std::string> comments{app_.GetHardwareDatabaseVersion(),
                                            ZoApp::GetVersionBanner()};
    FileWriteFailure failure;
    if (!SaveModelToFile(model, *path, comments, errors, files_.WriteSteps(), &failure)) {
        return FailWrite(failure, *path);
    }
    errors.Report();
    return BatchExitCode::Success;
}

BatchExitCode BatchRuns::RunConvert(const std::optional<std::string>& path) {
    if (auto failed = CheckInput(path)) return *failed;
    ExceptionAccumulator& errors = app_.GetErrorAccumulator();
    errors.Clear();
    if (!document_.OpenFile(*path)) {
        return Fail(BatchExitCode::CannotOpen, AppText::kBatchOpenFailed + *path);
    }
    ZoModel* model = &document_.GetModel();

    // The build's errors count against the validation, as they do in the
    // document.
    if (!BuildValidationSuite(errors, *model, ConfigureKind::Full, app_)) {
        return Fail(BatchExitCode::ValidationFailed, AppText::kBatchValidationFailed + *path);
    }

    const std::string output = MakeLsmOutputPath(*path);
    std::error_code ignored;
    if (fs::path(output).lexically_normal() == fs::path(*path).lexically_normal() ||
        fs::equivalent(output, *path, ignored)) {
        return Fail(BatchExitCode::FileError, AppText::kBatchOutputIsInput + output);
    }
    const BatchFileCheck prepared = files_.PrepareOutput(output);
    if (!prepared.Ok()) return FailOutput(prepared, output);
    FileWriteFailure failure;
    if (!ExportModelLSM(*model, output, errors, files_.WriteSteps(), &failure)) {
        return FailWrite(failure, output);
    }
    // Warnings of the build and the validation are still worth a look.
    errors.Report();
    return BatchExitCode::Success;
}

BatchStartupHost::BatchStartupHost(ZoApp& app, BatchFiles& files)
    : DocumentStartupHost(app), files_(files) {}

std::optional<int> BatchStartupHost::RunBatch(const ZoCmdLineInfo& commandLine) {
    const std::optional<BatchExitCode> code = BatchRuns(App(), Document(), files_).Run(commandLine);
    if (!code) return std::nullopt;
    return ExitCode(*code);
}

}  // namespace qv
