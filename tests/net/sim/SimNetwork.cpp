/*
 * Stands in for a network of devices: it takes a request packet and returns the packets the nodes
 * would send. Respond passes the request to Dispatch, which picks the nodes, and Run, which picks
 * the handler; ApplyFaults then alters the replies, and the result is logged before any delay is
 * waited out. One mutex guards the nodes, handlers, faults and log, and the private steps expect
 * it to be held. Handlers run under it too, so they must not call the public methods that lock.
 * One condition variable serves both waits for the log and delayed answers.
 */
#include "net/sim/SimNetwork.h"

#include <algorithm>
#include <cstdio>

namespace qv::sim {
namespace {

constexpr std::uint8_t kCoreRequestType = 64;
constexpr std::uint8_t kRavelleRequestType = 32;
// The unknown-request error of both domains.
constexpr std::uint16_t kUnknownRequest = 4;

// A condition left unset matches anything, so a fault without conditions hits each request.
bool Matches(const SimFault& fault, const SimPacket& request) {
    return (!fault.domain || *fault.domain == request.domain) &&
           (!fault.code || *fault.code == request.requestCode) &&
           (!fault.destination || *fault.destination == request.destination) &&
           (!fault.group || *fault.group == request.IsGroupRequest());
}

// A node is quiet either for good, by its flag, or until the end of a reboot.
bool Silent(const SimNode& node) {
    return node.silent || std::chrono::steady_clock::now() < node.silentUntil;
}

// The matrix request that lists the VMs a device holds, with their states.
constexpr std::uint8_t kVMListCode = 22;

std::string Hex(const Bytes& bytes) {
    std::string out;
    char digits[4];
    for (const std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", b);
        if (!out.empty()) out += ' ';
        out += digits;
    }
    return out;
}

}  // namespace

SimNetwork::SimNetwork() {
    AddCoreHandlers(*this);
    AddRavelleHandlers(*this);
}

void SimNetwork::Add(SimNode node) {
    std::lock_guard lock(mutex_);
    nodes_.push_back(std::move(node));
}

// Returns a copy, so later requests do not show in it. An unknown address gives a default node
// with address 0.
SimNode SimNetwork::Node(std::uint32_t address) const {
    std::lock_guard lock(mutex_);
    for (const SimNode& node : nodes_) {
        if (node.address == address) return node;
    }
    return {};
}

// The change runs under the lock, so it must not call back into the network. An unknown address
// changes nothing.
void SimNetwork::Edit(std::uint32_t address, const std::function<void(SimNode&)>& change) {
    std::lock_guard lock(mutex_);
    for (SimNode& node : nodes_) {
        if (node.address == address) change(node);
    }
}

// Replaces an earlier handler for the route, including those the constructor registered.
void SimNetwork::Handle(SimRoute route, SimHandler handler) {
    std::lock_guard lock(mutex_);
    handlers_[route] = std::move(handler);
}

void SimNetwork::Inject(SimFault fault) {
    std::lock_guard lock(mutex_);
    // The count of matching requests starts at 0 here, so a fault's nth is counted from its
    // injection.
    faults_.push_back({fault, 0});
}

void SimNetwork::ClearFaults() {
    {
        std::lock_guard lock(mutex_);
        faults_.clear();
        // The changed number tells a Respond that is waiting out a delay to return at once.
        ++clearings_;
    }
    logged_.notify_all();
}

void SimNetwork::SetBroadcastAnswer(SimBroadcastAnswer answer) {
    std::lock_guard lock(mutex_);
    broadcastAnswer_ = answer;
}

std::vector<SimLogEntry> SimNetwork::Log(std::size_t from) const {
    std::lock_guard lock(mutex_);
    if (from >= log_.size()) return {};
    return {log_.begin() + static_cast<std::ptrdiff_t>(from), log_.end()};
}

std::size_t SimNetwork::LogSize() const {
    std::lock_guard lock(mutex_);
    return log_.size();
}

// Counts the entries now in the log, so the count starts again after ClearLog. Returns false when
// the limit passes.
bool SimNetwork::WaitForLog(std::size_t count) const {
    std::unique_lock lock(mutex_);
    return logged_.wait_for(lock, kSimWaitLimit, [&] { return log_.size() >= count; });
}

void SimNetwork::ClearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

// Gives one line, such as "#3 00000001 -> 00000002 domain 0 code 4 class 0 -> ack from 00000002".
// A payload stands in brackets before the replies, and a delay comes last.
std::string DescribeLogEntry(const SimLogEntry& e) {
    const SimPacket& r = e.request;
    char head[160];
    std::snprintf(
        head, sizeof head, "#%zu %08X -> %08X domain %u code %u %s", e.index,
        static_cast<unsigned>(r.source), static_cast<unsigned>(r.destination), unsigned{r.domain},
        unsigned{r.requestCode},
        r.IsGroupRequest() ? "group" : ("class " + std::to_string(r.deviceClass)).c_str());
    std::string out = head;
    if (!r.payload.empty()) out += " [" + Hex(r.payload) + "]";
    if (e.replies.empty()) out += " -> silence";
    for (const SimPacket& reply : e.replies) {
        char status[64];
        if (reply.kind == 1) {
            std::snprintf(status, sizeof status, " -> ack from %08X",
                          static_cast<unsigned>(reply.source));
        } else {
            std::snprintf(status, sizeof status, " -> (%u, %u) from %08X",
                          unsigned{reply.statusClass}, unsigned{reply.statusNumber},
                          static_cast<unsigned>(reply.source));
        }
        out += status;
    }
    if (e.delay.count() > 0) out += " after " + std::to_string(e.delay.count()) + " ms";
    return out;
}

// The function keeps a pointer to this network, which must outlive it.
Responder SimNetwork::AsResponder() {
    return [this](const SimPacket& request) { return Respond(request); };
}

std::vector<SimPacket> SimNetwork::Respond(const SimPacket& request) {
    std::chrono::milliseconds delay{0};
    std::vector<SimPacket> replies;
    unsigned clearings = 0;
    {
        std::lock_guard lock(mutex_);
        replies = Dispatch(request, delay);
        // No device sends more than a packet holds.
        for (SimPacket& r : replies) {
            // Cut before the faults are applied, so they work on what a device could really send.
            if (r.payload.size() > kSimMaxAnswerPayload) r.payload.resize(kSimMaxAnswerPayload);
        }
        replies = ApplyFaults(request, std::move(replies), delay);
        // The entry holds the replies as the faults left them. It is logged before the delay, so
        // WaitForLog can return while a slow answer is still held back.
        log_.push_back({log_.size(), request, replies, delay});
        // Read under the same lock as the dispatch, so a ClearFaults that comes before the wait
        // below is still noticed.
        clearings = clearings_;
    }
    logged_.notify_all();
    // A slow device: the peer sends the replies late.
    if (delay.count() > 0) {
        std::unique_lock lock(mutex_);
        // The wait serves as a sleep that can be cut short. It releases the mutex, so other
        // requests are handled meanwhile.
        logged_.wait_for(lock, delay, [&] { return clearings_ != clearings; });
    }
    return replies;
}

std::vector<SimPacket> SimNetwork::Dispatch(const SimPacket& request,
                                            std::chrono::milliseconds& delay) {
    const bool core = request.domain == 0 && request.type == kCoreRequestType;
    const bool ravelle = request.domain == 1 && request.type == kRavelleRequestType;
    // Domain and packet type must belong together; any other pairing, or a kind other than 0,
    // meets silence.
    if (request.kind != 0 || (!core && !ravelle)) return {};
    std::vector<SimPacket> out;
    if (!request.IsGroupRequest()) {
        for (SimNode& node : nodes_) {
            // A silent node is passed over, so a request to it ends in no reply at all.
            if (node.address == request.destination && !Silent(node)) {
                delay = node.latency;
                return Run(node, request, 0);
            }
        }
        return {};
    }
    // A query reaches every node, whatever group it names; a product-family
    // group request the VM's host, or every node for the broadcast address.
    const std::uint32_t destination = request.destination;
    // The low 16 bits of a group address name the VM: 0x00010005 gives 5.
    const auto vm = static_cast<std::uint16_t>(destination);
    const bool everyNode = core || destination == kSimBroadcast || destination == kSimAllMatrices;
    for (SimNode& node : nodes_) {
        if (Silent(node) || (!everyNode && !node.store.vmAttributes.contains(vm))) continue;
        auto replies = Run(node, request, vm);
        if (core && request.requestCode == 0 && broadcastAnswer_ == SimBroadcastAnswer::ToPc) {
            // This setting changes just the answers to the core query; other group replies keep
            // the destination their handler gave them.
            for (SimPacket& r : replies) r.destination = request.source;
        }
        // The replies leave together, so the slowest answering node sets the delay: latencies of
        // 20 and 50 ms give 50. Nodes that return nothing do not count.
        if (!replies.empty()) delay = std::max(delay, node.latency);
        out.insert(out.end(), replies.begin(), replies.end());
        if (!everyNode) break;  // one host answers
    }
    return out;
}

std::vector<SimPacket> SimNetwork::Run(SimNode& node, const SimPacket& request, std::uint16_t vm) {
    // For a group request the class is set to 0 whatever the packet carries, because group
    // handlers are registered with class 0.
    const SimRoute route{request.domain, request.IsGroupRequest(),
                         request.IsGroupRequest() ? std::uint8_t{0} : request.deviceClass,
                         request.requestCode};
    const bool refused = request.domain == 1 && !request.IsGroupRequest() &&
                         request.deviceClass == 1 &&
                         (node.refusesMatrixRequests ||
                          (node.listsNoVMs && request.requestCode == kVMListCode));
    // Decided before the handler is looked up, so a refused request leaves the node's store
    // untouched.
    if (refused) return {AnswerFrom(node.address, request, 2, kUnknownRequest)};
    SimRequest rq{node, request, SimReader(request.payload), vm};
    const auto handler = handlers_.find(route);
    if (handler == handlers_.end()) {
        if (request.IsGroupRequest()) return {};  // nobody listens for it
        return {AnswerFrom(node.address, request, 2, kUnknownRequest)};
    }
    return handler->second(rq);
}

// Faults act in the order of injection, each on the result of the one before: a Drop followed by a
// Duplicate still sends nothing, while a Drop followed by an ErrorStatus sends the error.
std::vector<SimPacket> SimNetwork::ApplyFaults(const SimPacket& request,
                                               std::vector<SimPacket> replies,
                                               std::chrono::milliseconds& delay) {
    for (ArmedFault& armed : faults_) {
        const SimFault& f = armed.fault;
        if (!Matches(f, request)) continue;
        // Counts each matching request, also those the fault lets pass. With nth 2 it acts on the
        // second match alone, with nth 0 on each.
        ++armed.seen;
        if (f.nth != 0 && armed.seen != f.nth) continue;
        switch (f.kind) {
            case SimFault::Kind::Drop:
                replies.clear();
                break;
            case SimFault::Kind::Delay:
                delay += f.delay;
                break;
            case SimFault::Kind::ErrorStatus: {
                SimPacket answer = AnswerTo(request, f.statusClass, f.statusNumber);
                // The error takes the place of all replies but keeps the address of the first, so
                // that it still seems to come from the node.
                if (!replies.empty()) answer.source = replies.front().source;
                replies = {answer};
                break;
            }
            case SimFault::Kind::WrongTransaction:
                // Flips the lowest bit, so 8 becomes 9 and 9 becomes 8; the id differs from the
                // request's whatever its value.
                for (SimPacket& r : replies) r.transactionId ^= 0x00000001u;
                break;
            case SimFault::Kind::Short:
                for (SimPacket& r : replies) {
                    // Cuts status answers down to keep bytes; shorter ones and acknowledgements
                    // stay as they are.
                    if (r.HasStatus() && r.payload.size() > f.keep) r.payload.resize(f.keep);
                }
                break;
            case SimFault::Kind::Oversized:
                for (SimPacket& r : replies) {
                    // Fills each status answer up to the largest payload allowed, keeping its own
                    // bytes in front.
                    if (r.HasStatus()) r.payload.resize(kSimMaxAnswerPayload, 0xEE);
                }
                break;
            case SimFault::Kind::Reboot:
                // The handler has already run by now, so what the request changed in the node
                // remains. Here the fault's delay is the length of the silence and is not added to
                // the answer's delay.
                Reboot(request.IsGroupRequest() ? kSimBroadcast : request.destination, f.delay);
                replies.clear();
                break;
            case SimFault::Kind::Duplicate: {
                // The size is taken first because the loop makes the vector grow. The copies
                // follow the whole first set: a, b becomes a, b, a, b.
                const std::size_t n = replies.size();
                for (std::size_t i = 0; i < n; ++i) replies.push_back(replies[i]);
                break;
            }
        }
    }
    return replies;
}

// Called with the lock held. The broadcast address reboots all nodes, and a silence of 0 just
// counts the reboot.
void SimNetwork::Reboot(std::uint32_t destination, std::chrono::milliseconds silence) {
    for (SimNode& node : nodes_) {
        if (destination != kSimBroadcast && node.address != destination) continue;
        ++node.reboots;
        node.silentUntil = std::chrono::steady_clock::now() + silence;
    }
}

}  // namespace qv::sim
