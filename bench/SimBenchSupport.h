#pragma once
// What the benchmarks against the device simulator share: the median round
// trip of a raw UDP device-information request to a simulated device (the
// plain baseline), and the program's query link to the simulator over UDP.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "devices/requests/DeviceLinkPlatform.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "net/PlatformCommMediator.h"
#include "net/QvNetPacketHeader.h"
#include "net/QvNetSocketManager.h"
#include "net/QvNullFrame.h"
#include "net/UDPDriver.h"
#include "net/sim/SimNetwork.h"
#include "net/sim/SimPeer.h"

namespace qv::bench {

// The median round trip, in microseconds, of a raw device-information
// request to the device at the address, over a plain UDP socket.
inline long RawRoundTripMicros(sim::SimNetwork& network, std::uint32_t address, int exchanges) {
    using Clock = std::chrono::steady_clock;
    sim::SimUdpPeer device;
    device.SetResponder(network.AsResponder());
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        throw std::runtime_error("bench: udp socket");
    }
    socklen_t n = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &n);
    device.SetReplyPort(ntohs(local.sin_port));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(device.Port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);

    QvNetPacketHeader header;
    header.source = kPcNodeAddress;
    header.destination = address;
    header.messageType = kCoreMessageRequest;
    header.transactionId = 0x1234;
    std::vector<std::uint8_t> request(kPacketHeaderLength);
    header.Write(request.data());
    request.push_back(0);  // device information
    request.push_back(0);  // device class
    std::vector<long> micros;
    for (int i = 0; i < exchanges; ++i) {
        std::uint8_t reply[128];
        pollfd readable{fd, POLLIN, 0};
        const auto start = Clock::now();
        ::send(fd, request.data(), request.size(), 0);
        if (::poll(&readable, 1, 1000) != 1 || ::recv(fd, reply, sizeof reply, 0) <= 0) {
            throw std::runtime_error("bench: the raw exchange got no answer");
        }
        micros.push_back(static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count()));
    }
    device.SetResponder(nullptr);
    ::close(fd);
    std::sort(micros.begin(), micros.end());
    return micros[micros.size() / 2];
}

// The query layer's link to the simulated network over loopback UDP, for
// the life of the object; the network's log starts empty.
class SimQueryLink {
public:
    SimQueryLink(sim::SimNetwork& network, const SessionTiming& timing)
        : network_(network), mediator_(Options()), manager_(kPcNodeAddress, mediator_),
          link_(mediator_, manager_, timing) {
        device_.SetResponder(network.AsResponder());
        QvNetQuery::ResetForTests();
        QvNetQuery::InstallLink(&link_);
        CommunicationSettings settings(CommLinkType_UDP, device_.Port());
        settings.SetIPAddress("127.0.0.1");
        settings.SetLocalPort(0);
        ExceptionAccumulator errors;
        if (!QvNetQuery::SetCommunicationSettings(errors, settings)) {
            throw std::runtime_error("bench: the UDP link did not come up");
        }
        const auto* frame = dynamic_cast<const QvNullFrame*>(mediator_.GetFrame());
        if (frame == nullptr) throw std::runtime_error("bench: no UDP frame");
        device_.SetReplyPort(static_cast<const UDPDriver*>(frame->GetDriver())->GetLocalPort());
        network.ClearLog();
    }
    ~SimQueryLink() {
        QvNetQuery::ResetForTests();
        device_.SetResponder(nullptr);
        mediator_.CloseLink();
    }
    SimQueryLink(const SimQueryLink&) = delete;
    SimQueryLink& operator=(const SimQueryLink&) = delete;

    PlatformCommMediator& Mediator() { return mediator_; }

private:
    static MediatorOptions Options() {
        MediatorOptions options;
        options.idleInterval = std::chrono::hours(1);
        return options;
    }

    sim::SimNetwork& network_;
    sim::SimUdpPeer device_;
    PlatformCommMediator mediator_;
    QvNetSocketManager manager_;
    DeviceLinkPlatform link_;
};

}  // namespace qv::bench
