// The command line is a contract with the scripts that call the program: the
// built program is run as a user would run it, and each row says what the
// arguments give (exit code, standard output, files written).

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../../bench/GeneratedConfig.h"
#include "app/AppTexts.h"
#include "foundation/AtomicFile.h"
#include "test_support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = QV_PROGRAM_PATH;
const fs::path kSamples = fs::path(QV_SOURCE_DATA_DIR) / "samples";
const fs::path kFixtures = fs::path(QV_TEST_DATA_DIR) / "cli";
const fs::path kDatabase = fs::path(QV_SOURCE_DATA_DIR) / "QvTessaly.ini";
const fs::path kStudio = kSamples / "studio-torvane.zcf";
const fs::path kHalvex = kSamples / "halvex-suite.zcf";
// Preferences whose device link cannot be used.
const fs::path kNoLink = kFixtures / "no-link.conf";

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Copy(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// Reads both pipes to their end, whichever fills first.
void Drain(int outFd, int errFd, RunResult& result) {
    std::array<pollfd, 2> fds{{{outFd, POLLIN, 0}, {errFd, POLLIN, 0}}};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

// Starts the program in the folder with its preferences and state kept in
// that folder, its standard output and error on the descriptors, with the
// further environment variables; asUser runs it under another user id (root
// only).
pid_t Spawn(const fs::path& folder, const std::vector<std::string>& args, int outFd, int errFd,
            std::optional<uid_t> asUser = std::nullopt,
            const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    const std::string preferences = (folder / "config" / "QvTessaly.conf").string();
    const std::string config = (folder / "config").string();
    const std::string state = (folder / "state").string();
    std::vector<std::string> argv{kProgram.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(outFd, STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::setenv("QVTESSALY_PREFERENCES", preferences.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
        if (asUser && (::setgid(*asUser) != 0 || ::setuid(*asUser) != 0)) ::_exit(126);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    return child;
}

// Runs the program as Spawn starts it, to its end.
RunResult RunProgram(const fs::path& folder, const std::vector<std::string>& args,
                     std::optional<uid_t> asUser = std::nullopt,
                     const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};

    const pid_t child = Spawn(folder, args, out[1], err[1], asUser, environment);
    ::close(out[1]);
    ::close(err[1]);
    RunResult result;
    Drain(out[0], err[0], result);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Whether the user can run the program and read the shipped data.
bool UserCanReach(uid_t user) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(1);
        const bool reach = ::access(kProgram.c_str(), X_OK) == 0 &&
                           ::access(kDatabase.c_str(), R_OK) == 0 &&
                           ::access(kStudio.c_str(), R_OK) == 0;
        ::_exit(reach ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What a row leaves behind: a file with content (or empty), or no file.
enum class Left { Nothing, Empty, Written };

struct Row {
    const char* name;
    // Files copied into the run's folder before it starts: {from, to}.
    std::vector<std::pair<fs::path, std::string>> files;
    std::vector<std::string> args;
    int exitCode;
    // Files after the run, relative to the folder.
    std::vector<std::pair<std::string, Left>> after;
    // What standard error must say; standard output stays empty.
    const char* errorText = "";
};

std::ostream& operator<<(std::ostream& os, const Row& row) { return os << row.name; }


const std::vector<Row>& Rows() {
    static const std::vector<Row> rows{
        {"ConvertWritesTheLsmBesideTheFile",
         {{kStudio, "system.zcf"}},
         {"-convert", "system.zcf"},
         0,
         {{"system.lsm", Left::Written}, {"system.zcf", Left::Written}}},
        {"ConvertInCapitals",
         {{kStudio, "system.zcf"}},
         {"-CONVERT", "system.zcf"},
         0,
         {{"system.lsm", Left::Written}}},
        {"DoubleDashAndSlashSwitches",
         {{kHalvex, "a.zcf"}, {kStudio, "b.zcf"}},
         {"--convert", "a.zcf", "/Convert", "b.zcf"},
         0,
         {{"b.lsm", Left::Written}, {"a.lsm", Left::Nothing}}},
        {"ADotInAFolderNameStaysInTheFolder",
         {{kStudio, "release.2/system"}},
         {"-convert", "release.2/system"},
         0,
         {{"release.2/system.lsm", Left::Written}, {"release.lsm", Left::Nothing}}},
        {"ANameWithoutExtensionGainsOne",
         {{kStudio, "system"}},
         {"-convert", "system"},
         0,
         {{"system.lsm", Left::Written}}},
        {"AMissingInputEndsWithThree",
         {},
         {"-convert", "missing.zcf"},
         3,
         {{"missing.lsm", Left::Nothing}},
         "missing.zcf"},
        {"AFolderAsInputIsNoValidFile",
         {{kStudio, "folder.zcf/inside.zcf"}},
         {"-convert", "folder.zcf"},
         3,
         {{"folder.lsm", Left::Nothing}}},
        {"AnOptionGivenLastWithoutAPathEndsWithFive", {}, {"-convert"}, 5, {}},
        {"AFileThatIsNoConfigurationEndsWithTwo",
         {{kFixtures / "not-a-configuration.zcf", "junk.zcf"}},
         {"-convert", "junk.zcf"},
         2,
         {{"junk.lsm", Left::Nothing}}},
        {"AFailedValidationEndsWithSixAndWritesNothing",
         {{kFixtures / "inconsistent-422.zcf", "studio.zcf"}},
         {"-convert", "studio.zcf"},
         6,
         {{"studio.lsm", Left::Nothing}},
         "All 422 signal types must be consistent across all VMs (physical matrices)"},
        {"AnOutputThatWouldReplaceTheInputIsRefused",
         {{kStudio, "system.lsm"}},
         {"-convert", "system.lsm"},
         5,
         {{"system.lsm", Left::Written}}},
        {"TheDatabaseNamedByIni",
         {{kDatabase, "db/hardware.ini"}, {kStudio, "system.zcf"}},
         {"-ini", "db/hardware.ini", "-convert", "system.zcf"},
         0,
         {{"system.lsm", Left::Written}}},
        {"ConfigRunsBeforeConvert",
         {{kStudio, "a.zcf"}, {kStudio, "b.zcf"}, {kNoLink, "config/QvTessaly.conf"}},
         {"-convert", "b.zcf", "-config", "a.zcf"},
         1,
         {{"b.lsm", Left::Nothing}},
         "The device link cannot be used: "},
        {"ConfigWithAMissingFileEndsWithThreeBeforeAnyLink", {}, {"-config", "missing.zcf"}, 3, {}},
        {"ConfigOfAFileThatIsNoConfiguration",
         {{kFixtures / "not-a-configuration.zcf", "junk.zcf"}},
         {"-config", "junk.zcf"},
         2,
         {}},
        {"DiscoKeepsItsOutputWhenTheLinkCannotBeUsed",
         {{kStudio, "out.zcf"}, {kNoLink, "config/QvTessaly.conf"}},
         {"-disco", "out.zcf"},
         1,
         {{"out.zcf", Left::Written}},
         "The device link cannot be used: "},
        {"DiscoCreatesNoOutputWhenTheLinkCannotBeUsed",
         {{kNoLink, "config/QvTessaly.conf"}},
         {"-disco", "new.zcf"},
         1,
         {{"new.zcf", Left::Nothing}},
         "The device link cannot be used: "},
        {"DiscoGivenLastWithoutAPath", {}, {"-disco"}, 5, {}},
        // Not an access denial: the system's own reason.
        {"DiscoIntoAPathThroughAFileEndsWithFive",
         {{kStudio, "file"}, {kNoLink, "config/QvTessaly.conf"}},
         {"-disco", "file/out.zcf"},
         5,
         {{"file", Left::Written}},
         "The output file cannot be written: file/out.zcf (Not a directory)"},
    };
    return rows;
}

class CommandLineContract : public ::testing::TestWithParam<Row> {};

TEST_P(CommandLineContract, ExitCodeOutputAndFiles) {
    const Row& row = GetParam();
    qv::test_support::TempDir folder("qvcli");
    for (const auto& [from, to] : row.files) Copy(from, folder / to);

    const RunResult run = RunProgram(folder.Path(), row.args);
    EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(row.errorText), std::string::npos) << run.err;
    for (const auto& [name, left] : row.after) {
        const fs::path file = folder / name;
        switch (left) {
            case Left::Nothing:
                EXPECT_FALSE(fs::exists(file)) << name;
                break;
            case Left::Empty:
                ASSERT_TRUE(fs::is_regular_file(file)) << name;
                EXPECT_EQ(fs::file_size(file), 0u) << name;
                break;
            case Left::Written:
                ASSERT_TRUE(fs::is_regular_file(file)) << name;
                EXPECT_GT(fs::file_size(file), 0u) << name;
                break;
        }
    }
    // Nothing half-written (a hidden temporary file) stays behind.
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
        const std::string relative = fs::relative(entry.path(), folder.Path()).string();
        if (relative.rfind("config", 0) == 0 || relative.rfind("state", 0) == 0) continue;
        EXPECT_NE(entry.path().filename().string()[0], '.') << relative;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandLineContract, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, ConvertWritesTheVirtualMatricesInTheLsmForm) {
    qv::test_support::TempDir folder("qvcli");
    Copy(kStudio, folder / "system.zcf");
    ASSERT_EQ(RunProgram(folder.Path(), {"-convert", "system.zcf"}).exitCode, 0);
    const std::string lsm = ReadAll(folder / "system.lsm");
    EXPECT_EQ(lsm.rfind("Version|", 0), 0u) << lsm.substr(0, 80);
    EXPECT_NE(lsm.find("\nVM|0x80000001|"), std::string::npos);
}

// The benchmarks' generated systems: the form made for the batch runs passes
// validation at the largest size the benchmarks use (300 systems), while a
// form whose VMs make the discovery string too long does not, nor the full
// form, whose frames are each in more VMs than their devices list.
TEST(CommandLine, ConvertAcceptsTheLargestGeneratedSystemMadeForTheBatchRuns) {
    namespace gen = qv::bench;
    struct Row {
        int systems;
        gen::GeneratedVMs vms;
        int exitCode;
        const char* reason = "";
    };
    for (const Row& row :
         {Row{300, gen::GeneratedVMs::WithinDiscoveryLimit, 0},
          Row{3, gen::GeneratedVMs::WithinDiscoveryLimit, 0},
          Row{3, gen::GeneratedVMs::OverDiscoveryLimit, 6, "Dynamic Discovery config string"},
          Row{3, gen::GeneratedVMs::Full, 6,
              "TV-0 takes part in 30 virtual matrices, more than the 17 its device can list"}}) {
        SCOPED_TRACE(row.systems);
        qv::test_support::TempDir folder("qvcli");
        std::ofstream(folder / "system.zcf", std::ios::binary) << gen::GenerateConfig(row.systems, row.vms);
        const RunResult run = RunProgram(folder.Path(), {"-convert", "system.zcf"});
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err.substr(0, 400);
        if (row.exitCode == 0) {
            // Every VM reached the summary.
            const std::string lsm = ReadAll(folder / "system.lsm");
            std::size_t vms = 0;
            for (std::size_t at = lsm.find("\nVM|"); at != std::string::npos; at = lsm.find("\nVM|", at + 1)) ++vms;
            EXPECT_EQ(vms, static_cast<std::size_t>(gen::kVMsWithinDiscoveryLimit));
        } else {
            EXPECT_NE(run.err.find(row.reason), std::string::npos) << run.err.substr(0, 400);
        }
    }
}

TEST(CommandLine, VersionPrintsTheBanner) {
    qv::test_support::TempDir folder("qvcli");
    const RunResult run = RunProgram(folder.Path(), {"-version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(std::regex_match(
        run.out, std::regex("\nQvTessaly v2\\.12\\.3  \\.  Built: [A-Z][a-z][a-z] [ 1-3][0-9] [0-9]{4}\n")))
        << run.out;
}

// The automation switches start the automation server, whatever batch option
// comes with them; a start that cannot serve says why and ends with 255. A
// build without the desktop has no server and says so.
TEST(CommandLine, AutomationSwitchesStartTheServerAndSayWhyWhenItCannotServe) {
#ifdef QV_WITH_DESKTOP
    const std::string why = "Automation needs a D-Bus session bus";
#else
    const std::string why = qv::AppText::kAutomationNeedsDesktop;
#endif
    const std::vector<std::vector<std::string>> cases{
        {"-embedding"},
        {"-automation"},
        {"-automation", "-convert", "system.zcf"},
        {"-embedding", "-convert", "system.zcf"},
        {"-convert", "system.zcf", "/Automation"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : std::string()));
        qv::test_support::TempDir folder("qvcli");
        Copy(kStudio, folder / "system.zcf");
        // No session bus to serve on, and no display.
        const RunResult run = RunProgram(
            folder.Path(), args, std::nullopt,
            {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder / "no-bus").string()},
             {"DISPLAY", ""},
             {"WAYLAND_DISPLAY", ""}});
        EXPECT_EQ(run.exitCode, 255) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(why), std::string::npos) << run.err;
        // The batch option was not run.
        EXPECT_FALSE(fs::exists(folder / "system.lsm"));
    }
}

TEST(CommandLine, AConvertIntoAFolderThatRefusesItEndsWithFour) {
    qv::test_support::TempDir folder("qvcli");
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    Copy(kStudio, folder / "locked" / "system.zcf");
    fs::permissions(folder / "locked" / "system.zcf", fs::perms::owner_read | fs::perms::owner_write |
                                                          fs::perms::group_read | fs::perms::others_read);
    // The folder refuses new files to everyone but root; root is refused
    // when the program runs under an ordinary user id.
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
    std::optional<uid_t> user;
    if (::geteuid() == 0) {
        // The program itself and the shipped data must be reachable by that user.
        user = 65534;  // nobody
        if (!UserCanReach(*user)) {
            GTEST_SKIP() << "the program or its data is not reachable by user " << *user
                         << " here, so root cannot be refused";
        }
        fs::create_directories(folder / "config");
        fs::create_directories(folder / "state");
        fs::permissions(folder / "config", fs::perms::all);
        fs::permissions(folder / "state", fs::perms::all);
    }
    const RunResult run = RunProgram(folder.Path(), {"-convert", "locked/system.zcf"}, user);
    if (run.exitCode == 126 || run.exitCode == 127) {
        GTEST_SKIP() << "the program cannot run under another user here: " << run.err;
    }
    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_NE(run.err.find("Access to the output file is denied"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder / "locked" / "system.lsm"));
}

// A convert killed at any moment leaves the ".lsm" and the preference files
// (saved as the program ends) each either absent or whole, never part of one,
// and the input as it was; what the killed runs left behind goes with the next
// run once it is stale.
TEST(CommandLine, AConvertKilledAtAnyMomentLeavesNothingHalfWritten) {
    qv::test_support::TempDir folder("qvkill");
    Copy(kStudio, folder / "system.zcf");
    const fs::path lsm = folder / "system.lsm";
    const fs::path preferences = folder / "config" / "QvTessaly.conf";
    // The shared file of the database's version, saved beside the preferences.
    const fs::path shared = folder / "config" / "Ravelle INI.conf";
    const std::string input = ReadAll(folder / "system.zcf");

    // The whole run gives the reference files; its time spans the kills.
    const auto start = std::chrono::steady_clock::now();
    const RunResult whole = RunProgram(folder.Path(), {"-convert", "system.zcf"});
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    const std::string lsmText = ReadAll(lsm);
    const std::string preferenceText = ReadAll(preferences);
    const std::string sharedText = fs::exists(shared) ? ReadAll(shared) : std::string();
    // Start-up saves the preferences more than once before the run ends with
    // the whole file, each save adding sections: a whole save is the final
    // text or that text up to the end of one of its sections.
    const auto wholeSave = [&](const std::string& text) {
        if (text == preferenceText) return true;
        if (text.empty() || text.back() != '\n' || preferenceText.compare(0, text.size(), text) != 0) {
            return false;
        }
        const char next = preferenceText[text.size()];
        return next == '\n' || next == '[';
    };
    ASSERT_FALSE(lsmText.empty());
    ASSERT_FALSE(preferenceText.empty());

    // Every file of the folder that is neither an input, an output nor a state file.
    const auto leftovers = [&] {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
            const std::string relative = fs::relative(entry.path(), folder.Path()).string();
            if (entry.is_directory() || entry.path() == lsm || entry.path() == preferences ||
                entry.path() == shared || relative == "system.zcf" ||
                relative.rfind("state", 0) == 0) {
                continue;
            }
            files.push_back(entry.path());
        }
        return files;
    };

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Most kills fall in the second half, where the files are written.
    std::uniform_int_distribution<long> anywhere(0, span.count() * 11 / 10);
    std::uniform_int_distribution<long> late(span.count() / 2, span.count() * 11 / 10);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(null, 0);
    int killed = 0;
    for (int run = 0; run < 24; ++run) {
        fs::remove(lsm);
        fs::remove(preferences);
        const std::chrono::microseconds delay(run % 4 == 0 ? anywhere(random) : late(random));
        const pid_t child = Spawn(folder.Path(), {"-convert", "system.zcf"}, null, null);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        killed += WIFSIGNALED(status) ? 1 : 0;
        if (fs::exists(lsm)) {
            EXPECT_EQ(ReadAll(lsm), lsmText) << "run " << run;
        }
        if (fs::exists(preferences)) {
            const std::string text = ReadAll(preferences);
            EXPECT_TRUE(wholeSave(text)) << "run " << run << "\n" << text;
        }
        if (fs::exists(shared)) {
            EXPECT_EQ(ReadAll(shared), sharedText) << "run " << run;
        }
        EXPECT_EQ(ReadAll(folder / "system.zcf"), input) << "run " << run;
        for (const fs::path& file : leftovers()) {
            EXPECT_TRUE(qv::IsTemporaryFileName(file.filename().string())) << file;
        }
    }
    ::close(null);
    EXPECT_GT(killed, 0);

    // Aged, what the killed runs left goes with the next run.
    for (const fs::path& file : leftovers()) {
        struct timespec times[2];
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 10 * 60;
        times[1] = times[0];
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
    }
    const RunResult next = RunProgram(folder.Path(), {"-convert", "system.zcf"});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(ReadAll(lsm), lsmText);
    EXPECT_EQ(ReadAll(preferences), preferenceText);
    EXPECT_EQ(leftovers(), std::vector<fs::path>{});
}

// --- Configure and discover against the simulated network over UDP -------------------------

// The device-network simulator serving a scenario on a free UDP port of the
// loopback address, answering to the program's local port, for the life of
// the object.
class Simulator {
public:
    explicit Simulator(const fs::path& scenario) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        const std::string program = QV_DEVSIM_PATH;
        const std::string file = scenario.string();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            // The program listens for answers on its fixed local UDP port.
            ::execl(program.c_str(), program.c_str(), file.c_str(), "--udp", "0", "--reply-port",
                    "5000", "--quiet", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = out[0];
        // "UDP 127.0.0.1:PORT", then "N devices; stop with Ctrl-C".
        std::string text;
        char c = 0;
        while (text.find("devices;") == std::string::npos && ::read(out_, &c, 1) == 1) text += c;
        const std::regex udp("UDP 127\\.0\\.0\\.1:([0-9]+)");
        std::smatch match;
        if (std::regex_search(text, match, udp)) port_ = std::stoi(match[1]);
    }
    ~Simulator() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    int Port() const { return port_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
};

// The program takes answers on its fixed local UDP port 5000, which other
// runs of these tests on the machine (and a program started by hand) want
// too. A run takes its turn through a lock file that every run of this
// suite uses, then waits (bounded) until the port is free, so that it never
// sees "UDP link is not available" for want of the port.
class ReplyPortTurn {
public:
    static constexpr std::uint16_t kPort = 5000;

    ReplyPortTurn() {
        using namespace std::chrono_literals;
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        const fs::path lock = fs::temp_directory_path() / "qvtessaly-udp-5000.lock";
        fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (std::chrono::steady_clock::now() > deadline) return;
            std::this_thread::sleep_for(20ms);
        }
        ready_ = WaitUntilPortFree(deadline);
    }
    ~ReplyPortTurn() {
        if (fd_ >= 0) ::close(fd_);  // ends the turn
    }
    ReplyPortTurn(const ReplyPortTurn&) = delete;
    ReplyPortTurn& operator=(const ReplyPortTurn&) = delete;

    bool Ready() const { return ready_; }

    // Waits (bounded) until no program holds the port.
    static bool WaitUntilPortFree(std::chrono::steady_clock::time_point deadline) {
        while (!PortFree()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

private:
    static bool PortFree() {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        local.sin_port = htons(kPort);
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
        ::close(fd);
        return bound;
    }

    int fd_ = -1;
    bool ready_ = false;
};

// The preferences of a program that opens a UDP link to the port.
void WriteUdpLink(const fs::path& folder, int port) {
    fs::create_directories(folder / "config");
    std::ofstream conf(folder / "config" / "QvTessaly.conf");
    conf << "[UserPreferences]\nUseLastCommunicationLink=1\nLastCommunicationLink=6\n\n"
         << "[CommunicationSettings\\UDP]\nPortNumber=" << port << "\nIPAddress=127.0.0.1\n";
}

// Runs the program in its turn on the reply port. A program that does not
// take turns (a test of another suite that opens the program's link in its
// own process) may take the port between the turn's check and the program's
// bind: that run ended before its link came up, touching nothing, and runs
// again once the port is free.
RunResult RunOnTheReplyPort(const fs::path& folder, const std::vector<std::string>& args) {
    RunResult run;
    for (int attempt = 0; attempt < 5; ++attempt) {
        run = RunProgram(folder, args);
        if (run.err.find("UDP link is not available") == std::string::npos) break;
        if (!ReplyPortTurn::WaitUntilPortFree(std::chrono::steady_clock::now() +
                                              std::chrono::seconds(120))) {
            break;
        }
    }
    return run;
}

const fs::path kSimScenarios = fs::path(QV_TEST_DATA_DIR) / "sim";
const fs::path kPlainStudio = kFixtures / "plain-studio.zcf";

struct DeviceRow {
    const char* name;
    const char* scenario;
    std::vector<std::pair<fs::path, std::string>> files;
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::pair<std::string, Left>> after;
    const char* errorText = "";
};

std::vector<DeviceRow> DeviceRows() {
    return {
        {"ConfigureReachesEveryDevice",
         "plain-studio.sim",
         {{kPlainStudio, "studio.zcf"}},
         {"-config", "studio.zcf"},
         0,
         {}},
        {"AnInvalidModelIsNeverConfigured",
         "plain-studio.sim",
         {{kFixtures / "inconsistent-422.zcf", "studio.zcf"}},
         {"-config", "studio.zcf"},
         6,
         {},
         "The configuration failed validation: "},
        {"ADeviceFailingTheChecksEndsWithEight",
         "plain-studio-unready.sim",
         {{kPlainStudio, "studio.zcf"}},
         {"-config", "studio.zcf"},
         8,
         {},
         "The devices did not pass the checks before configuring: "},
        {"ARouterRefusingItsSettingsEndsWithSeven",
         "plain-studio-refusing.sim",
         {{kPlainStudio, "studio.zcf"}},
         {"-config", "studio.zcf"},
         7,
         {},
         "Configuring the network failed: "},
        {"ADiscoveryThatFindsNoDeviceKeepsThePreviousFile",
         "no-devices.sim",
         {{kPlainStudio, "out.zcf"}},
         {"-disco", "out.zcf"},
         9,
         {{"out.zcf", Left::Written}}},
        // Reads the devices leave unanswered: each is told, then the
        // discovery says it is incomplete, and the file stays as it was.
        {"ADiscoveryWhoseReadsFailEndsWithNineAndKeepsThePreviousFile",
         "studio-reads-unanswered.sim",
         {{kPlainStudio, "out.zcf"}},
         {"-disco", "out.zcf"},
         9,
         {{"out.zcf", Left::Written}},
         "The network discovery is incomplete: 2 read(s) of the devices failed"},
        // A device that answers the broadcast with a type letter no model
        // knows is asked directly but never declared: the model stays empty.
        {"ADiscoveryThatDeclaresNothingEndsWithTenAndKeepsThePreviousFile",
         "unknown-device.sim",
         {{kPlainStudio, "out.zcf"}},
         {"-disco", "out.zcf"},
         10,
         {{"out.zcf", Left::Written}},
         "The discovery found no devices."},
    };
}

class DeviceRunContract : public ::testing::TestWithParam<DeviceRow> {};

TEST_P(DeviceRunContract, ExitCodeAgainstTheSimulator) {
    const DeviceRow& row = GetParam();
    const ReplyPortTurn turn;
    ASSERT_TRUE(turn.Ready()) << "UDP port 5000 stayed in use by another program";
    const Simulator simulator(kSimScenarios / row.scenario);
    ASSERT_NE(simulator.Port(), 0);
    qv::test_support::TempDir folder("qvcli");
    for (const auto& [from, to] : row.files) Copy(from, folder / to);
    WriteUdpLink(folder.Path(), simulator.Port());

    const RunResult run = RunOnTheReplyPort(folder.Path(), row.args);
    EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
    // The link's own diagnostics never reach standard output.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(row.errorText), std::string::npos) << run.err;
    for (const auto& [name, left] : row.after) {
        const fs::path file = folder / name;
        ASSERT_TRUE(fs::is_regular_file(file)) << name;
        if (left == Left::Written) {
            EXPECT_EQ(ReadAll(file), ReadAll(kPlainStudio)) << name;  // untouched
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DeviceRunContract, ::testing::ValuesIn(DeviceRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// The one run here that listens through the whole broadcast window.
TEST(DeviceRun, ADiscoveryWritesTheDevicesItFound) {
    const ReplyPortTurn turn;
    ASSERT_TRUE(turn.Ready()) << "UDP port 5000 stayed in use by another program";
    const Simulator simulator(kSimScenarios / "plain-studio.sim");
    ASSERT_NE(simulator.Port(), 0);
    qv::test_support::TempDir folder("qvcli");
    WriteUdpLink(folder.Path(), simulator.Port());

    const RunResult run = RunOnTheReplyPort(folder.Path(), {"-disco", "found.zcf"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string file = ReadAll(folder.Path() / "found.zcf");
    for (const char* device : {"0x1001", "0x1002", "0x1101", "0x1102"}) {
        EXPECT_NE(file.find(device), std::string::npos) << device << "\n" << file;
    }
}

// A facility of 600 devices answering the broadcast at once: the saved file
// holds every one of them.
TEST(DeviceRun, ADiscoveryOfSixHundredDevicesWritesEveryOne) {
    constexpr int kSystems = 100;
    constexpr const char* kKinds[] = {"torvane-256", "torvane-128", "halvex-sd-8x8",
                                      "halvex-sd-12x8", "lm-32",       "jw-8x8"};
    qv::test_support::TempDir folder("qvcli");
    std::vector<std::string> addresses;
    {
        std::ofstream scenario(folder / "facility.sim");
        for (int system = 0; system < kSystems; ++system) {
            for (int i = 0; i < 6; ++i) {
                char address[16];
                std::snprintf(address, sizeof address, "0x%x", 0x10000 + system * 16 + i);
                addresses.emplace_back(address);
                scenario << "device " << kKinds[i] << " " << address << " name \"S" << system
                         << "-" << i << "\"\n";
            }
        }
    }
    const ReplyPortTurn turn;
    ASSERT_TRUE(turn.Ready()) << "UDP port 5000 stayed in use by another program";
    const Simulator simulator(folder / "facility.sim");
    ASSERT_NE(simulator.Port(), 0);
    WriteUdpLink(folder.Path(), simulator.Port());

    const RunResult run = RunOnTheReplyPort(folder.Path(), {"-disco", "found.zcf"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string file = ReadAll(folder.Path() / "found.zcf");
    std::transform(file.begin(), file.end(), file.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::size_t missing = 0;
    for (const std::string& address : addresses) {
        if (file.find(address + "\n") == std::string::npos &&
            file.find(address + " ") == std::string::npos &&
            file.find(address + ";") == std::string::npos) {
            ++missing;
        }
    }
    EXPECT_EQ(missing, 0u) << file.substr(0, 600);
}

}  // namespace

