// The "config" batch run as a user runs it: `qvtessaly -config FILE` of the
// generated systems (GeneratedConfig.h, the file the batch run accepts) at
// 10 and 100 systems, against the simulator's runner (qv_devsim) serving the
// same devices (FacilityNetwork.h) over UDP on 127.0.0.1. The run opens the
// file, validates it (its warnings stay in the run's accumulator), checks the
// devices, configures them and reboots them (the simulated devices answer
// again at once).
//
// Prints for each size the program's processor time (user and system, from
// the finished process), the requests the simulator answered and the
// distinct requests among them (the same bytes to the same device counted
// once), and the growth of each from 10 to 100 systems (x10 devices).
// Medians of three runs.
//
// Goal: processor time grows at most x11 for x10 systems.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "FacilityNetwork.h"
#include "GeneratedConfig.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kSizes[] = {10, 100};
constexpr int kRuns = 3;

pid_t Spawn(const std::vector<std::string>& args, const fs::path& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("bench: cannot start " + args[0]);
    return pid;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Requests {
    std::size_t sent = 0;
    std::size_t distinct = 0;
};

// The simulator prints each answered request as "#N SOURCE -> DEST ... ->
// (answer)"; the request is the text between the number and the answer.
Requests CountRequests(const std::string& printed) {
    Requests r;
    std::set<std::string> seen;
    std::istringstream lines(printed);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] != '#') continue;
        ++r.sent;
        const std::size_t start = line.find(' ');
        const std::size_t arrow = line.find(" -> ", line.find(" -> ", start) + 4);
        seen.insert(line.substr(start, arrow == std::string::npos ? std::string::npos : arrow - start));
    }
    r.distinct = seen.size();
    return r;
}

struct Run {
    double seconds = 0;
    Requests requests;
};

Run ConfigureOnce(const fs::path& dir, int systems) {
    const fs::path scenario = dir / "facility.sim";
    const fs::path zcf = dir / "facility.zcf";
    const fs::path simOut = dir / "devsim.out";
    const fs::path programOut = dir / "program.out";
    // The program receives on its own UDP port, 5000, as the walk-through
    // of the simulator (scripts/try-simulator.sh) runs it.
    const pid_t sim =
        Spawn({QV_DEVSIM, scenario.string(), "--udp", "0", "--reply-port", "5000"}, simOut);
    std::string port;
    const std::regex udp(R"(UDP 127\.0\.0\.1:([0-9]+))");
    for (int i = 0; i < 200 && port.empty(); ++i) {
        std::smatch m;
        const std::string text = ReadAll(simOut);
        if (text.find("devices;") != std::string::npos && std::regex_search(text, m, udp)) {
            port = m[1];
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (port.empty()) {
        ::kill(sim, SIGTERM);
        ::waitpid(sim, nullptr, 0);
        throw std::runtime_error("bench: the simulator did not start: " + ReadAll(simOut));
    }
    const fs::path preferences = dir / "QvTessaly.conf";
    std::ofstream(preferences) << "[UserPreferences]\nUseLastCommunicationLink=1\n"
                                  "LastCommunicationLink=6\n\n[CommunicationSettings\\UDP]\n"
                               << "PortNumber=" << port << "\nIPAddress=127.0.0.1\n";
    ::setenv("QVTESSALY_PREFERENCES", preferences.c_str(), 1);
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);

    const std::size_t before = CountRequests(ReadAll(simOut)).sent;
    const pid_t program = Spawn({QV_PROGRAM, "-config", zcf.string()}, programOut);
    int status = 0;
    rusage usage{};
    ::wait4(program, &status, 0, &usage);
    // The simulator prints each request as it answers it: the last line is
    // written by the time the program has its answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(sim, SIGINT);
    ::waitpid(sim, nullptr, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("bench: the configure failed (" + std::to_string(systems) +
                                 " systems): " + ReadAll(programOut).substr(0, 2000));
    }
    Run run;
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    run.seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.requests = CountRequests(ReadAll(simOut));
    run.requests.sent -= before;
    return run;
}

Run Median(const fs::path& dir, int systems) {
    std::ofstream(dir / "facility.zcf", std::ios::binary)
        << qv::bench::GenerateConfig(systems, qv::bench::GeneratedVMs::WithinDiscoveryLimit);
    std::ofstream(dir / "facility.sim") << qv::bench::FacilityScenario(systems);
    std::vector<Run> runs;
    for (int i = 0; i < kRuns; ++i) runs.push_back(ConfigureOnce(dir, systems));
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    return runs[runs.size() / 2];
}

}  // namespace

int main() {
    std::string tmpl = (fs::temp_directory_path() / "qvbench-batch-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("no temporary folder");
    const fs::path dir = tmpl;
    std::vector<Run> runs;
    for (int systems : kSizes) {
        runs.push_back(Median(dir, systems));
        std::printf("%d systems (%d devices): processor %.3f s, requests %zu, distinct %zu\n",
                    systems, systems * 6, runs.back().seconds, runs.back().requests.sent,
                    runs.back().requests.distinct);
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    const Run& small = runs.front();
    const Run& big = runs.back();
    std::printf("x10 systems: requests x%.2f, processor x%.2f (goal at most x11)\n",
                static_cast<double>(big.requests.sent) / static_cast<double>(small.requests.sent),
                big.seconds / small.seconds);
    return 0;
}
