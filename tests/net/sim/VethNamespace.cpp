/*
 * Gives a test body its own network by moving a worker thread into a fresh namespace before any
 * adapter is made. Prepare finds ip, leaves the old namespace, creates and raises the veth pair,
 * and waits until both ends run. Its result is a reason text, and the body runs only when that is
 * empty. The calling thread waits throughout and stays in its own namespace.
 */
#include "net/sim/VethNamespace.h"

#include <net/if.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace qv::sim {
namespace {

std::string FindIp() {
    for (const char* path : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"}) {
        if (::access(path, X_OK) == 0) return path;
    }
    return {};
}

// Runs ip with the arguments (no shell); true when it succeeded.
bool RunIp(const std::string& ip, std::vector<std::string> args) {
    args.insert(args.begin(), ip);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change between here and the
    // spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, ip.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // A signal can interrupt the wait; without the retry, status would be read before the child
    // had ended.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool IsRunning(const char* name) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    // IFF_RUNNING tells that the link is operational, which can come later than the "up" set by
    // ip.
    const bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0 &&
                    (request.ifr_flags & IFF_RUNNING) != 0;
    if (fd >= 0) ::close(fd);
    return up;
}

std::string Prepare() {
    const std::string ip = FindIp();
    if (ip.empty()) return "iproute2 (ip) is not installed";
    // From here on this thread, and what it starts, live in the new namespace.
    if (::unshare(CLONE_NEWNET) != 0) {
        return std::string("no network namespace can be created here: ") + std::strerror(errno);
    }
    if (!RunIp(ip, {"link", "add", kVethA, "type", "veth", "peer", "name", kVethB}) ||
        !RunIp(ip, {"link", "set", kVethA, "up"}) || !RunIp(ip, {"link", "set", kVethB, "up"})) {
        return "the veth pair could not be set up";
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!IsRunning(kVethA) || !IsRunning(kVethB)) {
        if (std::chrono::steady_clock::now() > end) return "the veth pair did not come up";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
}

}  // namespace

std::string RunInVethNamespace(
    const std::function<void(const std::string&, const std::string&)>& body) {
    std::string reason;
    // An exception must not leave the body, as one escaping a std::thread ends the process.
    std::thread worker([&] {
        reason = Prepare();
        if (reason.empty()) body(kVethA, kVethB);
    });
    // The worker uses reason and body by reference, so it has to end before this function returns.
    worker.join();
    return reason;
}

}  // namespace qv::sim
