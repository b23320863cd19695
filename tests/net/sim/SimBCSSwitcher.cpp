/*
 * Plays a matrix switcher that speaks a text protocol over a pseudo-terminal. A worker thread
 * gathers bytes until a "t" closes a command, records the command and offers it to the script;
 * without a script's reply the model answers from its own routes and gains, kept per level. One
 * mutex guards the script, the line-end flag, the recorded commands, the unfinished bytes, the
 * routes and the gains. Send does not take that mutex, so the thread can call it with the lock
 * held.
 */
#include "net/sim/SimBCSSwitcher.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>

namespace qv::sim {
namespace {

constexpr int kOutputsOfAllRoutes = 16;

// One command taken apart: its letter, then each field letter with its
// numbers ("cl2i4o2,3t": c, l [2], i [4], o [2 3]), '*' and the volume part.
struct SimCommand {
    char op = 0;
    std::map<char, std::vector<int>> lists;
    bool star = false;
    bool volume = false;
    std::string volumeOp;  // "a-5", "r3", "s+", "s-", "m", "u", "" (a status)
};

// Reads digits and commas from at on and leaves at on the first other character: "2,3t" gives 2
// and 3 and stops on the "t". Commas only separate, so "2,,3" gives the same list, and a field
// without digits gives an empty one.
std::vector<int> Numbers(const std::string& text, std::size_t& at) {
    std::vector<int> numbers;
    while (at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) ||
                                text[at] == ',')) {
        if (text[at] == ',') {
            ++at;
            continue;
        }
        int n = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            n = n * 10 + (text[at++] - '0');
        }
        numbers.push_back(n);
    }
    return numbers;
}

SimCommand TakeApart(const std::string& command) {
    SimCommand c;
    std::string text;
    for (const char ch : command) text += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (text.empty()) return c;
    c.op = text[0];
    std::size_t at = 1;
    // The number after "r" has no field letter of its own, so it is filed under 'p'.
    if (c.op == 'r' && at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        c.lists['p'] = Numbers(text, at);
    }
    while (at < text.size() && text[at] != 't') {
        const char field = text[at++];
        if (field == '*') {
            c.star = true;
        } else if (field == 'v') {
            // The volume part takes everything up to the "t", so other fields must stand before
            // the "v": "ci3va-5t" gives i [3] and the volume part "a-5".
            c.volume = true;
            while (at < text.size() && text[at] != 't') c.volumeOp += text[at++];
        } else {
            // A field letter given twice keeps its last list. One without numbers is present but
            // empty, so readers check for both.
            c.lists[field] = Numbers(text, at);
        }
    }
    return c;
}

std::string Upper(const std::string& text) {
    std::string out;
    for (const char ch : text) out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

std::string List(const std::vector<int>& numbers) {
    std::string text = "( ";
    for (const int n : numbers) text += std::to_string(n) + " ";
    return text + ")";
}

}  // namespace

// The thread is the last member declared, so the mutex, the maps and the stop flag exist before
// Run starts to use them.
SimBCSSwitcher::SimBCSSwitcher(PtyPair& pty) : pty_(pty), thread_([this] { Run(); }) {}

SimBCSSwitcher::~SimBCSSwitcher() { Stop(); }

// Run looks at the flag between polls of at most 10 ms. A second call finds nothing to join, so
// the destructor may follow an explicit Stop.
void SimBCSSwitcher::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void SimBCSSwitcher::SetScript(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

void SimBCSSwitcher::SetLineEnds(bool lineEnds) {
    std::lock_guard lock(mutex_);
    lineEnds_ = lineEnds;
}

std::vector<std::string> SimBCSSwitcher::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

// Counts from construction, since recorded commands are not removed. Returns false if the limit
// passes first.
bool SimBCSSwitcher::WaitForCommands(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return commands_.size() >= count; });
}

std::string SimBCSSwitcher::Unfinished() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

std::map<int, int> SimBCSSwitcher::Routes(int level) const {
    std::lock_guard lock(mutex_);
    const auto it = routes_.find(level);
    return it != routes_.end() ? it->second : std::map<int, int>{};
}

void SimBCSSwitcher::SetRoute(int level, int output, int input) {
    std::lock_guard lock(mutex_);
    routes_[level][output] = input;
}

void SimBCSSwitcher::Send(const std::string& text) {
    pty_.Send(std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string SimBCSSwitcher::ModelAnswer(const std::string& command) {
    const SimCommand c = TakeApart(command);
    const std::string echo = Upper(command);
    // A command without a level number works on level 0, so its routes are found with Routes(0).
    const int level = c.lists.count('l') != 0 && !c.lists.at('l').empty() ? c.lists.at('l')[0] : 0;
    const auto list = [&](char field) {
        const auto it = c.lists.find(field);
        return it != c.lists.end() ? it->second : std::vector<int>{};
    };
    auto& routes = routes_[level];
    switch (c.op) {
        case 'c':
            if (c.volume) {
                for (const char side : {'i', 'o'}) {
                    for (const int ch : list(side)) {
                        const std::string& op = c.volumeOp;
                        // "a" sets the value and "r" adds to it: "a-5" and then "r3" leave -2.
                        // Other volume parts, such as "m" or "s+", change nothing here but are
                        // still echoed.
                        if (!op.empty() && (op[0] == 'a' || op[0] == 'r')) {
                            const int v = std::stoi(op.substr(1));
                            gain_[level][{side, ch}] = op[0] == 'a' ? v : gain_[level][{side, ch}] + v;
                        }
                    }
                }
            } else if (c.star && !list('i').empty()) {
                for (int o = 1; o <= kOutputsOfAllRoutes; ++o) routes[o] = list('i')[0];
            } else if (!list('i').empty()) {
                // One input feeds all the listed outputs; further inputs in the list are ignored.
                for (const int o : list('o')) routes[o] = list('i')[0];
            }
            return echo;
        case 's': {
            if (c.volume) {
                // Without an input the output side is read, and just the first channel is
                // reported. A channel that was not set reads 0.
                const char side = list('i').empty() ? 'o' : 'i';
                const int ch = list(side).empty() ? 0 : list(side)[0];
                return echo + List({gain_[level][{side, ch}]});
            }
            if (!list('o').empty()) {
                std::vector<int> inputs;
                for (const int o : list('o')) {
                    // Outputs without a route are left out, so the list can be shorter than the
                    // question: with 1 on input 4 and 2 on input 5, asking for 1, 2 and 3 gives "(
                    // 4 5 )".
                    if (routes.count(o) != 0) inputs.push_back(routes[o]);
                }
                return echo + List(inputs);
            }
            std::vector<int> outputs;
            for (const auto& [o, i] : routes) {
                if (!list('i').empty() && i == list('i')[0]) outputs.push_back(o);
            }
            return echo + List(outputs);
        }
        case 'd':
            if (c.star) {
                routes.clear();
            } else {
                for (const int o : list('o')) routes.erase(o);
                for (const int i : list('i')) {
                    // Naming an input disconnects each output it feeds.
                    std::erase_if(routes, [&](const auto& r) { return r.second == i; });
                }
            }
            return echo;
        case 'r':
            return echo;
        default:
            return "X";
    }
}

void SimBCSSwitcher::Run() {
    while (!stop_) {
        // The short timeout is what lets the loop notice the stop flag while no bytes arrive.
        pollfd p{pty_.MasterFd(), POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0 || (p.revents & POLLIN) == 0) continue;
        char buffer[256];
        const ssize_t n = ::read(pty_.MasterFd(), buffer, sizeof buffer);
        for (ssize_t i = 0; i < n; ++i) {
            std::string command;
            Script script;
            {
                std::lock_guard lock(mutex_);
                pending_ += buffer[i];
                // The byte stays in pending_, so a command may be spread over several reads.
                if (buffer[i] != 't' && buffer[i] != 'T') continue;
                command = std::move(pending_);
                pending_.clear();
                commands_.push_back(command);
                // The script is copied so that it can run after the lock is released; it may then
                // call methods that take the lock.
                script = script_;
            }
            // Waiters wake before the reply is sent, so a successful WaitForCommands does not mean
            // that the answer is already out.
            changed_.notify_all();
            std::optional<std::string> reply = script ? script(command) : std::nullopt;
            std::lock_guard lock(mutex_);
            if (!reply) reply = ModelAnswer(command);
            // Tested before the line end is added, so that an empty reply sends no bare CR LF.
            if (reply->empty()) continue;
            if (lineEnds_) *reply += "\r\n";
            Send(*reply);
        }
    }
}

}  // namespace qv::sim
