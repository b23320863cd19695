#include "app/BatchRuns.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/AppTexts.h"
#include "app/ValidationBeforeConfigure.h"
#include "app/ZoApp.h"
#include "app/ZoCmdLineInfo.h"
#include "app/ZoDocument.h"
#include "configfile/ModelSave.h"
#include "foundation/AtomicFile.h"
#include "foundation/ExceptionAccumulator.h"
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

BatchFileCheck DeniedOrFailed(int error) {
    return FromErrno(error, IsDenied(error) ? Outcome::Denied : Outcome::Failed);
}

// The folder a file of the path goes into.
std::string FolderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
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

BatchFileCheck BatchFiles::PrepareOutput(const std::string& path, bool* created) {
    if (created) *created = false;
    if (path.empty()) return {Outcome::Failed, "no path"};
    // The file is replaced through a new file in its folder.
    if (::faccessat(AT_FDCWD, FolderOf(path).c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return DeniedOrFailed(errno);
    }
    struct stat status {};
    const bool existed = ::stat(path.c_str(), &status) == 0;
    if (existed && S_ISDIR(status.st_mode)) return FromErrno(EISDIR, Outcome::Failed);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return DeniedOrFailed(errno);
    ::close(fd);
    if (created) *created = !existed;
    return Passed();
}

BatchFileCheck BatchFiles::CreateOutput(const std::string& path) {
    if (path.empty()) return {Outcome::Failed, "no path"};
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return DeniedOrFailed(errno);
    ::close(fd);
    return Passed();
}

void BatchFiles::Remove(const std::string& path) { ::unlink(path.c_str()); }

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

BatchExitCode BatchRuns::RunConfigure(const std::optional<std::string>& path) {
    if (auto failed = CheckInput(path)) return *failed;
    app_.GetErrorAccumulator().Clear();
    if (!document_.OpenFile(*path)) {
        return Fail(BatchExitCode::CannotOpen, AppText::kBatchOpenFailed + *path);
    }
    return Fail(BatchExitCode::LinkUnusable, AppText::kBatchNoDeviceLink);
}

BatchExitCode BatchRuns::RunDiscover(const std::optional<std::string>& path) {
    if (!path || path->empty()) return Fail(BatchExitCode::FileError, AppText::kBatchNoPath);
    const BatchFileCheck output = files_.CreateOutput(*path);
    if (!output.Ok()) return FailOutput(output, *path);
    return Fail(BatchExitCode::LinkUnusable, AppText::kBatchNoDeviceLink);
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
    bool created = false;
    const BatchFileCheck prepared = files_.PrepareOutput(output, &created);
    if (!prepared.Ok()) return FailOutput(prepared, output);
    if (!ExportModelLSM(*model, output, errors, files_.WriteSteps())) {
        if (created) files_.Remove(output);
        return Fail(BatchExitCode::FileError, AppText::kBatchOutputFailed + output);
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
