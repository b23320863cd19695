#pragma once
// A simulated network described in a small text file: one statement a line,
// words separated by blanks, texts in double quotes, '#' to the end of the
// line a comment, numbers in decimal or 0x-hex.
//
//   broadcast-answer pc|group        where nodes address broadcast answers
//   reboot-silence MS                default silence of a rebooting node
//   udp PORT [reply-port PORT]       the UDP transport (0: any free port)
//   tcp PORT [login none|plain USER PASSWORD]
//   serial new|old                   the framing of the serial line
//   device PROFILE ADDRESS [name TEXT] [firmware A.B.C] [product N]
//          [model TEXT] [inputs N] [outputs N] [variant N] [latency MS]
//          [reboot-silence MS] [silent]
//                        model: the type letter answered in place of the
//                        profile's, a one-character text
//   board io|center|cpu SLOT VALUE...            of the last device
//   vm NUMBER [name TEXT] [inputs N] [outputs N] [flags N] [tag N]
//                        hosted by the last device; tag: its heartbeat state
//                        (0, in service, when not given)
//   namespace SELECTOR INDEX SUBINDEX TEXT       of the last device
//   serial-port PORT BYTE...                     the 10 bytes after the port
//   fault KIND [domain N] [code N] [node ADDRESS] [group|unicast] [nth N]
//         [ms N] [status CLASS NUMBER] [keep N]
//     KIND: drop, delay, error, wrong-tid, short, oversized, reboot, duplicate
//
// A faulty line throws SimScenarioError naming the line.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/sim/SimNetwork.h"

namespace qv::sim {

class SimScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class SimLoginMode { None, PlainText };
enum class SimSerialFraming { New, Old };

struct SimScenario {
    SimBroadcastAnswer broadcastAnswer = SimBroadcastAnswer::ToGroup;
    std::vector<SimNode> nodes;
    std::vector<SimFault> faults;
    // Transports.
    std::uint16_t udpPort = 0;
    std::uint16_t udpReplyPort = 0;  // 0: the port each request came from
    std::uint16_t tcpPort = 0;
    SimLoginMode login = SimLoginMode::None;
    std::string user;
    std::string password;
    SimSerialFraming framing = SimSerialFraming::New;

    // A network with the scenario's nodes, faults and broadcast answers.
    void Populate(SimNetwork& network) const;
};

// A node rebooting stays silent this long unless the scenario says otherwise.
inline constexpr std::uint32_t kSimDefaultRebootSilenceMs = 300;

SimScenario ParseScenario(const std::string& text);
SimScenario LoadScenario(const std::filesystem::path& file);

}  // namespace qv::sim
