#pragma once
// Rebooting the devices a model describes: every enclosure, then every
// controller and other bindable device. Each device is pinged before its
// reboot request and again afterwards until it answers, so a reboot only
// succeeds when every device came back.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "modelaccess/AbstractZoModel.h"

namespace qv {

class ZoModel;

// How long the pings wait: a device that never answers keeps the caller
// waiting about attempts × timeout, unless the person cancels (which ends
// the ping under way at once).
struct RebootTiming {
    std::chrono::milliseconds pingTimeout{3000};
    int pingAttempts = 24;
};

// The requests of one reboot pass over one link scope.
class RebootRequests {
public:
    virtual ~RebootRequests() = default;
    virtual bool Ping(ExceptionAccumulator& errors, std::uint32_t address,
                      std::chrono::milliseconds timeout) = 0;
    // True only when the device stays silent (it is restarting).
    virtual bool Reboot(ExceptionAccumulator& errors, std::uint32_t address) = 0;
};

// Opens the link scope of a pass; raises the link layer's QvError when the
// link cannot be used.
using RebootRequestsFactory = std::function<std::unique_ptr<RebootRequests>()>;

// The query layer's requests (a QvNetQuery link scope).
std::unique_ptr<RebootRequests> OpenQueryRebootRequests();

class ModelReboot {
public:
    explicit ModelReboot(RebootTiming timing = {},
                         RebootRequestsFactory requests = OpenQueryRebootRequests);

    // The listed nodes (no phase titles), or the model's enclosures,
    // controllers and bindable devices (with titles) when nodes is null.
    // False for an empty list.
    bool Reboot(const AbstractZoModel& model, ExceptionAccumulator& errors, QvProgress& progress,
                const NodeList* nodes);
    // Pings, reboots and pings again the devices of the list; address 0 is
    // passed over. A device silent before its reboot ends the run at once.
    bool RebootDevices(ExceptionAccumulator& errors, QvProgress& progress,
                       const std::vector<std::uint32_t>& addresses);
    // Up to the attempts of the timing; address 0 answers true unasked. Ping
    // failures go to pingErrors.
    bool PingWithRetries(ExceptionAccumulator& pingErrors, RebootRequests& requests,
                         std::uint32_t address) const;

private:
    RebootTiming timing_;
    RebootRequestsFactory requests_;
};

}  // namespace qv
