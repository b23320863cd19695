#include "net/sim/SimNetwork.h"

#include <thread>

namespace qv::sim {
namespace {

constexpr std::uint8_t kCoreRequestType = 64;
constexpr std::uint8_t kRavelleRequestType = 32;
// The unknown-request error of both domains.
constexpr std::uint16_t kUnknownRequest = 4;

bool Matches(const SimFault& fault, const SimPacket& request) {
    return (!fault.domain || *fault.domain == request.domain) &&
           (!fault.code || *fault.code == request.requestCode);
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

SimNode SimNetwork::Node(std::uint32_t address) const {
    std::lock_guard lock(mutex_);
    for (const SimNode& node : nodes_) {
        if (node.address == address) return node;
    }
    return {};
}

void SimNetwork::Edit(std::uint32_t address, const std::function<void(SimNode&)>& change) {
    std::lock_guard lock(mutex_);
    for (SimNode& node : nodes_) {
        if (node.address == address) change(node);
    }
}

void SimNetwork::Handle(SimRoute route, SimHandler handler) {
    std::lock_guard lock(mutex_);
    handlers_[route] = std::move(handler);
}

void SimNetwork::Inject(SimFault fault) {
    std::lock_guard lock(mutex_);
    faults_.push_back({fault, 0});
}

void SimNetwork::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

Responder SimNetwork::AsResponder() {
    return [this](const SimPacket& request) { return Respond(request); };
}

std::vector<SimPacket> SimNetwork::Respond(const SimPacket& request) {
    std::chrono::milliseconds delay{0};
    std::vector<SimPacket> replies;
    {
        std::lock_guard lock(mutex_);
        replies = Dispatch(request);
        // No device sends more than a packet holds.
        for (SimPacket& r : replies) {
            if (r.payload.size() > kSimMaxAnswerPayload) r.payload.resize(kSimMaxAnswerPayload);
        }
        replies = ApplyFaults(request, std::move(replies), delay);
    }
    // A slow device: the peer sends the replies late.
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    return replies;
}

std::vector<SimPacket> SimNetwork::Dispatch(const SimPacket& request) {
    const bool core = request.domain == 0 && request.type == kCoreRequestType;
    const bool ravelle = request.domain == 1 && request.type == kRavelleRequestType;
    if (request.kind != 0 || (!core && !ravelle)) return {};
    std::vector<SimPacket> out;
    if (!request.IsGroupRequest()) {
        for (SimNode& node : nodes_) {
            if (node.address == request.destination && !node.silent) return Run(node, request, 0);
        }
        return {};
    }
    // A query reaches every node, whatever group it names; a product-family
    // group request the VM's host, or every node for the broadcast address.
    const std::uint32_t destination = request.destination;
    const auto vm = static_cast<std::uint16_t>(destination);
    const bool everyNode = core || destination == kSimBroadcast || destination == kSimAllMatrices;
    for (SimNode& node : nodes_) {
        if (node.silent || (!everyNode && !node.store.vmAttributes.contains(vm))) continue;
        auto replies = Run(node, request, vm);
        out.insert(out.end(), replies.begin(), replies.end());
        if (!everyNode) break;  // one host answers
    }
    return out;
}

std::vector<SimPacket> SimNetwork::Run(SimNode& node, const SimPacket& request, std::uint16_t vm) {
    const SimRoute route{request.domain, request.IsGroupRequest(),
                         request.IsGroupRequest() ? std::uint8_t{0} : request.deviceClass,
                         request.requestCode};
    SimRequest rq{node, request, SimReader(request.payload), vm};
    const auto handler = handlers_.find(route);
    if (handler == handlers_.end()) {
        if (request.IsGroupRequest()) return {};  // nobody listens for it
        return {AnswerFrom(node.address, request, 2, kUnknownRequest)};
    }
    return handler->second(rq);
}

std::vector<SimPacket> SimNetwork::ApplyFaults(const SimPacket& request,
                                               std::vector<SimPacket> replies,
                                               std::chrono::milliseconds& delay) {
    for (ArmedFault& armed : faults_) {
        const SimFault& f = armed.fault;
        if (!Matches(f, request)) continue;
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
                if (!replies.empty()) answer.source = replies.front().source;
                replies = {answer};
                break;
            }
            case SimFault::Kind::WrongTransaction:
                for (SimPacket& r : replies) r.transactionId ^= 0x00000001u;
                break;
            case SimFault::Kind::Short:
                for (SimPacket& r : replies) {
                    if (r.HasStatus() && r.payload.size() > f.keep) r.payload.resize(f.keep);
                }
                break;
            case SimFault::Kind::Oversized:
                for (SimPacket& r : replies) {
                    if (r.HasStatus()) r.payload.resize(kSimMaxAnswerPayload, 0xEE);
                }
                break;
        }
    }
    return replies;
}

}  // namespace qv::sim
