#pragma once
// The program's real link stack over loopback UDP to a simulated device
// network, installed as the request layers' link for the lifetime of the
// object: device tests build the network's nodes, connect, then run device
// operations against it and read the network's request log.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/requests/DeviceLinkPlatform.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "net/PlatformCommMediator.h"
#include "net/QvNetSocketManager.h"
#include "net/QvNullFrame.h"
#include "net/SessionTestSupport.h"
#include "net/UDPDriver.h"
#include "net/sim/SimNetwork.h"
#include "net/sim/SimPeer.h"

namespace qv::test {

class SimulatedNetworkLink {
public:
    // Generous on a loaded machine: answered requests never wait it out.
    static constexpr std::chrono::milliseconds kAnswered{5000};

    SimulatedNetworkLink() {
        QvNetQuery::ResetForTests();
        QvNetQuery::InstallLink(&link);
        device.SetResponder(network.AsResponder());
    }
    ~SimulatedNetworkLink() {
        scope_.reset();
        QvNetQuery::ResetForTests();
        device.SetResponder(nullptr);
        mediator.CloseLink();
    }
    SimulatedNetworkLink(const SimulatedNetworkLink&) = delete;
    SimulatedNetworkLink& operator=(const SimulatedNetworkLink&) = delete;

    // Sets the link to the simulated network and keeps it open through a
    // scope of its own; answers the errors of a link that did not come up.
    std::string Connect() {
        CommunicationSettings settings(CommLinkType_UDP, device.Port());
        settings.SetIPAddress("127.0.0.1");
        settings.SetLocalPort(0);
        ExceptionAccumulator errors;
        if (!QvNetQuery::SetCommunicationSettings(errors, settings)) return errors.Summary();
        scope_ = std::make_unique<QvNetQuery>();
        const auto* frame = dynamic_cast<const QvNullFrame*>(mediator.GetFrame());
        if (frame == nullptr) return "the UDP link has no frame";
        // The simulated devices answer to the port the link receives on.
        device.SetReplyPort(static_cast<const UDPDriver*>(frame->GetDriver())->GetLocalPort());
        return {};
    }

    sim::SimNetwork network;
    sim::SimUdpPeer device;
    PlatformCommMediator mediator{QuietMediator()};
    QvNetSocketManager manager{kPcNodeAddress, mediator};
    DeviceLinkPlatform link{mediator, manager, ShortTiming(kAnswered)};

private:
    std::unique_ptr<QvNetQuery> scope_;
};

}  // namespace qv::test
