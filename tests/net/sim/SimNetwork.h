#pragma once
// A simulated device network behind one peer (as behind the gateway a UDP or
// TCP link reaches): nodes with their identity and store, answering requests
// through handlers chosen by (domain, group or unicast, device class, code),
// with faults injected on demand.
//
// A unicast request reaches the node of its destination. A group request to
// a virtual matrix reaches the node that hosts the VM (holds its attributes);
// one to the broadcast address, or to 0x00FFFFFF, reaches every node. Handlers
// of a later kind of device are added with Handle(); nothing here is specific
// to one kind.

#include <atomic>
#include <chrono>
#include <compare>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/sim/SimCoreDevice.h"
#include "net/sim/SimFields.h"
#include "net/sim/SimPeer.h"

namespace qv::sim {

inline constexpr std::uint32_t kSimBroadcast = 0x80FFFFFF;
inline constexpr std::uint32_t kSimAllMatrices = 0x00FFFFFF;

// Which handler a request reaches.
struct SimRoute {
    std::uint8_t domain = 0;
    bool group = false;
    std::uint8_t deviceClass = 0;  // unicast only
    std::uint8_t code = 0;
    friend auto operator<=>(const SimRoute&, const SimRoute&) = default;
};

// One request as a handler sees it: the node that answers, the packet and a
// reader over its payload.
struct SimRequest {
    SimNode& node;
    const SimPacket& packet;
    SimReader in;
    std::uint16_t vm = 0;  // the VM of a group request's destination

    std::vector<SimPacket> Ack() const { return {AcknowledgeTo(packet)}; }
    SimPacket Answer(std::uint8_t statusClass, std::uint16_t number, Bytes payload = {}) const {
        return AnswerTo(packet, statusClass, number, std::move(payload));
    }
    std::vector<SimPacket> Info(std::uint16_t number, Bytes payload = {}) const {
        return {Answer(0, number, std::move(payload))};
    }
    std::vector<SimPacket> Error(std::uint16_t number) const { return {Answer(2, number)}; }
};

using SimHandler = std::function<std::vector<SimPacket>(SimRequest&)>;

// A fault of the network: applies to the requests that match it (by domain,
// code, destination and group or unicast form when given), to the nth of them
// (counting from 1) or to every one (nth 0).
struct SimFault {
    enum class Kind {
        Drop,              // no reply at all
        Delay,             // the replies come after the delay (or once the faults
                           // are cleared, if that is sooner)
        ErrorStatus,       // one answer of the status given instead
        WrongTransaction,  // replies carry another transaction id
        Short,             // answers keep only the first `keep` payload bytes
        Oversized,         // answers are padded to the longest an answer can be
        Reboot,            // the destination (every node for a group request)
                           // reboots: silent from this request on for the delay
        Duplicate,         // every reply goes out twice
    };
    Kind kind = Kind::Drop;
    std::optional<std::uint8_t> domain = std::nullopt;
    std::optional<std::uint8_t> code = std::nullopt;
    unsigned nth = 0;
    std::chrono::milliseconds delay{0};
    std::uint8_t statusClass = 2;
    std::uint16_t statusNumber = 2;
    std::size_t keep = 0;
    std::optional<std::uint32_t> destination = std::nullopt;
    std::optional<bool> group = std::nullopt;
};

// The longest payload an answer carries.
inline constexpr std::size_t kSimMaxAnswerPayload = kSimMaxPacket - 20;

// Where the nodes address their answers to a broadcast query: to the group the
// query went to, or to the PC that sent it. Either way the source is the
// node's own address.
enum class SimBroadcastAnswer { ToGroup, ToPc };

// One request the network received, in arrival order: the request (its bytes
// are Encode(request)), the replies that went back after the faults, and how
// late they went.
struct SimLogEntry {
    std::size_t index = 0;
    SimPacket request;
    std::vector<SimPacket> replies;
    std::chrono::milliseconds delay{0};

    Bytes RequestBytes() const { return Encode(request); }
};

// One line of a log entry for people: index, addresses, domain, code, form,
// payload bytes in hex and the replies' statuses.
std::string DescribeLogEntry(const SimLogEntry& entry);

class SimNetwork {
public:
    // With the handlers of the core and the product-family requests.
    SimNetwork();

    void Add(SimNode node);
    // A copy of the node (empty when there is none).
    SimNode Node(std::uint32_t address) const;
    // Changes a node in place (its store, its identity).
    void Edit(std::uint32_t address, const std::function<void(SimNode&)>& change);

    // Adds or replaces the handler of a route.
    void Handle(SimRoute route, SimHandler handler);
    void Inject(SimFault fault);
    // Also sends at once the replies that a delay still holds back.
    void ClearFaults();
    void SetBroadcastAnswer(SimBroadcastAnswer answer);

    // The request log, from the given index on.
    std::vector<SimLogEntry> Log(std::size_t from = 0) const;
    std::size_t LogSize() const;
    // Waits until the log holds at least count entries (bounded by kSimWaitLimit).
    bool WaitForLog(std::size_t count) const;
    void ClearLog();

    // The replies to one received packet.
    std::vector<SimPacket> Respond(const SimPacket& request);
    // The transports that carry the network's replies (TCP, serial line,
    // Ethernet) count each one they have written to the program's link.
    void NoteReplySent() { ++repliesSent_; }
    std::size_t RepliesSent() const { return repliesSent_.load(); }
    // A responder for a peer; the network must outlive the peer's use of it.
    Responder AsResponder();

private:
    struct ArmedFault {
        SimFault fault;
        unsigned seen = 0;
    };
    std::vector<SimPacket> Dispatch(const SimPacket& request, std::chrono::milliseconds& delay);
    std::vector<SimPacket> Run(SimNode& node, const SimPacket& request, std::uint16_t vm);
    std::vector<SimPacket> ApplyFaults(const SimPacket& request, std::vector<SimPacket> replies,
                                       std::chrono::milliseconds& delay);
    void Reboot(std::uint32_t destination, std::chrono::milliseconds silence);

    mutable std::mutex mutex_;
    mutable std::condition_variable logged_;
    std::vector<SimNode> nodes_;
    std::map<SimRoute, SimHandler> handlers_;
    std::vector<ArmedFault> faults_;
    unsigned clearings_ = 0;  // ClearFaults calls: a delay held before ends
    SimBroadcastAnswer broadcastAnswer_ = SimBroadcastAnswer::ToGroup;
    std::vector<SimLogEntry> log_;
    std::atomic<std::size_t> repliesSent_ = 0;
};

// The handlers of each protocol, registered by the network's constructor.
void AddCoreHandlers(SimNetwork& network);
void AddRavelleHandlers(SimNetwork& network);

}  // namespace qv::sim
