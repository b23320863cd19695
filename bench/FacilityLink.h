#pragma once
// The program's Ethernet link to a simulated network inside the process (no
// kernel buffer between them, so a broadcast's answers all arrive): the
// capture system of the simulator under the program's own mediator, socket
// manager and device link, installed for the query layer while the object
// lives. Connect brings the link up through the query layer's settings; a
// desktop instead chooses the link with Settings() as a user would.

#include <memory>
#include <stdexcept>

#include "devices/requests/DeviceLinkPlatform.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "net/PlatformCommMediator.h"
#include "net/QvNetPacketHeader.h"
#include "net/QvNetSocketManager.h"
#include "net/SessionTiming.h"
#include "net/sim/SimNetwork.h"
#include "net/sim/SimTransports.h"

namespace qv::bench {

class SimEthernetLink {
public:
    SimEthernetLink(sim::SimNetwork& network, const SessionTiming& timing)
        : capture_(network), mediator_(Options(capture_)), manager_(kPcNodeAddress, mediator_),
          link_(mediator_, manager_, timing) {
        QvNetQuery::ResetForTests();
        QvNetQuery::InstallLink(&link_);
    }
    ~SimEthernetLink() {
        QvNetQuery::ResetForTests();
        mediator_.CloseLink();
    }
    SimEthernetLink(const SimEthernetLink&) = delete;
    SimEthernetLink& operator=(const SimEthernetLink&) = delete;

    // The settings of the simulator's adapter.
    static CommunicationSettings Settings() {
        CommunicationSettings settings(CommLinkType_Ethernet, 0);
        settings.SetNICName("sim0");
        return settings;
    }
    // Brings the link up through the query layer.
    void Connect() {
        ExceptionAccumulator errors;
        if (!QvNetQuery::SetCommunicationSettings(errors, Settings())) {
            throw std::runtime_error("bench: the Ethernet link did not come up");
        }
    }

private:
    static MediatorOptions Options(IPacketCaptureSystem& capture) {
        MediatorOptions options;
        options.idleInterval = std::chrono::hours(1);
        options.link.capture = &capture;
        return options;
    }

    sim::SimCaptureSystem capture_;
    PlatformCommMediator mediator_;
    QvNetSocketManager manager_;
    DeviceLinkPlatform link_;
};

}  // namespace qv::bench
