#pragma once
// An older matrix switcher on the device end of a pseudo-terminal, speaking
// BCS text: it reads command strings up to their closing "t", keeps the routes
// and volumes they set, and answers each with its echo in upper case,
// followed for a status command by the list "( n n )", each reply ended with
// CR LF. A script may answer a command otherwise ("X", nothing, any text).
// Its reading of the commands is its own, written from the command forms,
// never the program's parser.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/sim/PtyPair.h"

namespace qv::sim {

class SimBCSSwitcher {
public:
    // The text to send for a command, or nothing to let the model answer;
    // an empty text sends nothing. Called on the switcher's thread, without
    // its lock.
    using Script = std::function<std::optional<std::string>(const std::string& command)>;

    explicit SimBCSSwitcher(PtyPair& pty);
    ~SimBCSSwitcher();
    SimBCSSwitcher(const SimBCSSwitcher&) = delete;
    SimBCSSwitcher& operator=(const SimBCSSwitcher&) = delete;

    void SetScript(Script script);
    void SetLineEnds(bool lineEnds);
    // Every command read so far, as written.
    std::vector<std::string> Commands() const;
    bool WaitForCommands(std::size_t count,
                         std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    // Bytes read that belong to no command yet.
    std::string Unfinished() const;
    // The model's routes of a level, 1-based: output → input.
    std::map<int, int> Routes(int level) const;
    void SetRoute(int level, int output, int input);
    // Text the switcher sends by itself.
    void Send(const std::string& text);
    // Stops reading (before the test closes the device end).
    void Stop();

private:
    void Run();
    // What the model answers to a command (under the lock).
    std::string ModelAnswer(const std::string& command);

    PtyPair& pty_;
    std::atomic<bool> stop_ = false;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Script script_;
    bool lineEnds_ = true;
    std::vector<std::string> commands_;
    std::string pending_;
    std::map<int, std::map<int, int>> routes_;                // level → output → input
    std::map<int, std::map<std::pair<char, int>, int>> gain_;  // level → (side, channel) → value
    std::thread thread_;
};

}  // namespace qv::sim
