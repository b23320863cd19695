#include "net/NetTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>

namespace qv::test {

std::set<int> ThreadIds() {
    // Helper threads of the runtime (a sanitizer's) start with the first
    // thread of the process: let them come up before anything is counted.
    static const bool warmedUp = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)warmedUp;
    std::set<int> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.insert(std::stoi(entry.path().filename().string()));
    }
    return ids;
}

std::size_t NewThreadCount(const std::set<int>& before) {
    const std::set<int> now = ThreadIds();
    return static_cast<std::size_t>(
        std::count_if(now.begin(), now.end(), [&](int id) { return before.count(id) == 0; }));
}

bool NoThreadBeyond(const std::set<int>& before) {
    const auto end = std::chrono::steady_clock::now() + kWaitLimit;
    while (NewThreadCount(before) != 0) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace qv::test
