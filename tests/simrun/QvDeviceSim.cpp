// qv_devsim: serves a simulated device network from a scenario file, for
// trying the program by hand. It listens on the transports asked for and
// prints every request it answers until it is interrupted (or for the time
// given).
//
//   qv_devsim SCENARIO [--udp PORT] [--reply-port PORT] [--tcp PORT]
//             [--login none|plain USER PASSWORD] [--serial new|old]
//             [--bind ADDRESS] [--for SECONDS] [--quiet]
//
// Without a transport option the scenario's own udp, tcp and serial lines are
// served; a scenario without any serves UDP on any free port.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "net/sim/SimNetwork.h"
#include "net/sim/SimPeer.h"
#include "net/sim/SimScenario.h"
#include "net/sim/SimTransports.h"

namespace {

// Loads a scenario, lets the command line overwrite its ports, login and framing, fills one
// simulated network from it and starts the chosen transports, which all answer from that network.
// The main thread then only polls the network's log and prints it, until the signal handler sets
// the flag below or the time is up. The exit code is 2 for wrong usage, 1 when the scenario or a
// transport fails, and 0 after a normal stop.
volatile std::sig_atomic_t g_stop = 0;

// Only sets the flag, as little else is allowed in a signal handler. The main loop sees it after
// its current sleep, within about 50 ms.
void OnSignal(int) { g_stop = 1; }

// Answers the exit code, so that callers can write return Usage() or std::exit(Usage()).
int Usage() {
    std::fprintf(stderr,
                 "usage: qv_devsim SCENARIO [--udp PORT] [--reply-port PORT] [--tcp PORT]\n"
                 "                 [--login none|plain USER PASSWORD] [--serial new|old]\n"
                 "                 [--bind ADDRESS] [--for SECONDS] [--quiet]\n");
    return 2;
}

// Takes the whole text as a decimal number from 0 to 65535 or ends the program with 2. "80x" fails
// as text is left over, "" as nothing was read, "70000" by its size, and "-1" because strtoul
// wraps it to a huge value.
std::uint16_t Port(const char* text) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != 0 || value > 65535) {
        std::fprintf(stderr, "qv_devsim: not a port: %s\n", text);
        std::exit(2);
    }
    return static_cast<std::uint16_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace qv::sim;
    if (argc < 2) return Usage();
    std::optional<SimScenario> scenario;
    try {
        scenario = LoadScenario(argv[1]);
    } catch (const SimScenarioError& e) {
        std::fprintf(stderr, "qv_devsim: %s\n", e.what());
        return 1;
    }
    // The flag given records that a transport option was seen; --reply-port, --login and --bind do
    // not set it.
    bool udp = false, tcp = false, serial = false, quiet = false, given = false;
    std::string bind = "127.0.0.1";
    // Negative means no time limit; with 0 the main loop ends before its first pass.
    long seconds = -1;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        // Takes the option's value and moves the loop's own i past it: for "--udp 7000" at i = 2
        // it answers argv[3] and leaves i at 3. Calls must follow the order of the values, user
        // before password. A missing value ends the program with the usage text.
        const auto next = [&]() -> const char* {
            if (i + 1 >= argc) std::exit(Usage());
            return argv[++i];
        };
        if (option == "--udp") {
            udp = given = true;
            scenario->udpPort = Port(next());
        } else if (option == "--reply-port") {
            scenario->udpReplyPort = Port(next());
        } else if (option == "--tcp") {
            tcp = given = true;
            scenario->tcpPort = Port(next());
        } else if (option == "--login") {
            const std::string mode = next();
            if (mode == "plain") {
                scenario->login = SimLoginMode::PlainText;
                scenario->user = next();
                scenario->password = next();
            } else if (mode == "none") {
                scenario->login = SimLoginMode::None;
            } else {
                return Usage();
            }
        } else if (option == "--serial") {
            serial = given = true;
            const std::string framing = next();
            if (framing != "new" && framing != "old") return Usage();
            scenario->framing = framing == "old" ? SimSerialFraming::Old : SimSerialFraming::New;
        } else if (option == "--bind") {
            bind = next();
        } else if (option == "--for") {
            seconds = std::strtol(next(), nullptr, 10);
        } else if (option == "--quiet") {
            quiet = true;
        } else {
            return Usage();
        }
    }
    // Without a transport option the scenario's ports decide. UDP 0 and TCP 5000 serve TCP alone;
    // both 0 serve UDP, so that something is listening.
    if (!given) {
        udp = scenario->udpPort != 0 || (scenario->tcpPort == 0);
        tcp = scenario->tcpPort != 0;
    }

    // Declared before the transports and so destroyed after them, since they answer from it.
    SimNetwork network;
    scenario->Populate(network);
    std::unique_ptr<SimUdpPeer> udpPeer;
    std::unique_ptr<SimTcpDevice> tcpDevice;
    std::unique_ptr<SimSerialDevice> serialDevice;
    try {
        if (udp) {
            udpPeer = std::make_unique<SimUdpPeer>(bind, scenario->udpPort);
            udpPeer->SetReplyPort(scenario->udpReplyPort);
            udpPeer->SetResponder(network.AsResponder());
            // Prints the port the peer really has, because a scenario port of 0 leaves the choice
            // to the system.
            std::printf("UDP %s:%u", bind.c_str(), unsigned{udpPeer->Port()});
            if (scenario->udpReplyPort != 0) {
                std::printf(" (answers to port %u)", unsigned{scenario->udpReplyPort});
            }
            std::printf("\n");
        }
        if (tcp) {
            tcpDevice = std::make_unique<SimTcpDevice>(
                network, SimLogin{scenario->login, scenario->user, scenario->password},
                scenario->tcpPort, bind);
            std::printf("TCP %s:%u login %s\n", bind.c_str(), unsigned{tcpDevice->Port()},
                        scenario->login == SimLoginMode::PlainText ? "plain" : "none");
        }
        if (serial) {
            serialDevice = std::make_unique<SimSerialDevice>(network, scenario->framing);
            // The path is known only once the device exists, so the user needs this line to
            // connect.
            std::printf("serial %s (%s framing)\n", serialDevice->SlavePath().c_str(),
                        scenario->framing == SimSerialFraming::Old ? "old" : "new");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qv_devsim: %s\n", e.what());
        return 1;
    }
    std::printf("%zu devices; stop with Ctrl-C\n", scenario->nodes.size());
    // Output to a pipe or file is buffered in blocks; the flush lets a script read the ports
    // before the first request.
    std::fflush(stdout);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // With negative seconds this time is already past, but the loop tests seconds < 0 first and
    // never looks at it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::size_t printed = 0;
    while (g_stop == 0 && (seconds < 0 || std::chrono::steady_clock::now() < end)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Asks only for entries from index printed on: after three entries the next call starts at
        // the fourth. The count also grows under --quiet, or the same entries would be fetched
        // again on each pass.
        for (const SimLogEntry& entry : network.Log(printed)) {
            if (!quiet) std::printf("%s\n", DescribeLogEntry(entry).c_str());
            ++printed;
        }
        std::fflush(stdout);
    }
    // UDP answers stop before the total is read. The total comes from the log, so it can exceed
    // the lines printed, by requests since the last pass or those --quiet kept back.
    if (udpPeer) udpPeer->SetResponder(nullptr);
    std::printf("%zu requests answered\n", network.LogSize());
    return 0;
}
