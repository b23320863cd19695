/*
 * Restarts devices in two passes, enclosures first and the other devices after, and confirms each
 * one by ping. Reboot gathers the nodes, turns them into QvNet addresses and hands each group to
 * RebootDevices, which opens one request scope, pings and reboots address by address, then pings
 * them all again. A failed enclosure pass ends the run before the second pass starts. Single
 * failed pings stay in a private accumulator; the caller's errors get the final ping verdicts and
 * the failures of the reboot requests.
 */
#include "devices/reboot/ModelReboot.h"

#include <string>

#include "devices/reboot/RebootTexts.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/QvProgress.h"
#include "foundation/TextHelpers.h"
#include "model/BindTarget.h"
#include "model/BindableNode.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

namespace T = RebootText;

class QueryRebootRequests : public RebootRequests {
public:
    bool Ping(ExceptionAccumulator& errors, std::uint32_t address,
              std::chrono::milliseconds timeout) override {
        return query_.Ping(errors, address, timeout);
    }
    bool Reboot(ExceptionAccumulator& errors, std::uint32_t address) override {
        return query_.Reboot(errors, address);
    }

private:
    // The link scope lasts as long as this member, so the object has to live through the whole
    // pass.
    QvNetQuery query_;
};

void AddError(ExceptionAccumulator& errors, const std::string& text) {
    errors.Add(QvError(text.c_str(), ErrorClass_UnknownQvError, 0, 0, 0, ErrorRating_Error));
}

// Keeps the order of the nodes and any duplicates. A node of another type makes the cast null and
// is passed over, as is an enclosure whose QvNet ID is 0.
std::vector<std::uint32_t> EnclosureAddresses(const NodeList& nodes) {
    std::vector<std::uint32_t> addresses;
    for (ConfigNode* node : nodes) {
        const auto* enclosure = dynamic_cast<const Enclosure*>(node);
        if (enclosure && enclosure->GetQvNetID() != 0) addresses.push_back(enclosure->GetQvNetID());
    }
    return addresses;
}

std::vector<std::uint32_t> DeviceAddresses(const NodeList& nodes) {
    std::vector<std::uint32_t> addresses;
    for (ConfigNode* node : nodes) {
        const auto* device = dynamic_cast<const BindableNode*>(node);
        if (device && device->GetQvNetID() != 0) addresses.push_back(device->GetQvNetID());
    }
    return addresses;
}

}  // namespace

std::unique_ptr<RebootRequests> OpenQueryRebootRequests() {
    return std::make_unique<QueryRebootRequests>();
}

ModelReboot::ModelReboot(RebootTiming timing, RebootRequestsFactory requests)
    : timing_(timing), requests_(std::move(requests)) {}

bool ModelReboot::Reboot(const AbstractZoModel& model, ExceptionAccumulator& errors,
                         QvProgress& progress, const NodeList* nodes) {
    const bool titles = nodes == nullptr;
    NodeList all;
    if (titles) {
        for (ConfigNodeType type :
             {ConfigNodeType_Enclosure, ConfigNodeType_Controller, ConfigNodeType_Bindable}) {
            NodeList ofType;
            model.GetNodesByType(type, ofType);
            all.insert(all.end(), ofType.begin(), ofType.end());
        }
        // Points at the local list, which lives until this method returns; from here on both cases
        // take the same path.
        nodes = &all;
    }
    if (nodes->empty()) return false;

    progress.SetRange(static_cast<std::int32_t>(4 * nodes->size() + 5));
    progress.ClearProgress();

    const std::vector<std::uint32_t> enclosures = EnclosureAddresses(*nodes);
    if (!enclosures.empty()) {
        if (titles) progress.SetTitle(T::kRebootingEnclosures);
        if (!RebootDevices(errors, progress, enclosures)) return false;
    }
    const std::vector<std::uint32_t> devices = DeviceAddresses(*nodes);
    // With no device address left, the enclosure pass alone has decided the answer and the
    // completion title is not set.
    if (devices.empty()) return true;
    if (titles) progress.SetTitle(T::kRebootingPeripherals);
    if (!RebootDevices(errors, progress, devices)) return false;
    progress.SetTitle(T::kRebootComplete);
    return true;
}

// A full run over n addresses sends 4n + 4 ticks, so 12 for two addresses; the early returns send
// fewer.
bool ModelReboot::RebootDevices(ExceptionAccumulator& errors, QvProgress& progress,
                                const std::vector<std::uint32_t>& addresses) {
    // Single failed pings are expected while devices restart: they never
    // reach the caller.
    ExceptionAccumulator pingErrors;
    const std::unique_ptr<RebootRequests> requests = requests_();
    const std::string attempts = DecimalString(timing_.pingAttempts);
    progress.SendTick();
    bool verdict = true;

    for (std::uint32_t address : addresses) {
        progress.SendTick();
        if (address != 0) {
            // Addresses earlier in the list have already had their reboot request when this one
            // stays silent, and they are not pinged again. With the default timing a silent device
            // takes up to 24 × 3 s = 72 s.
            if (!PingWithRetries(pingErrors, *requests, address)) {
                AddError(errors, T::kPrePingFailed + HexIdString(address) + T::kPrePingFailedAfter +
                                     attempts + T::kPrePingFailedEnd);
                return false;
            }
            // A device that restarts does not answer its reboot request: the
            // request's time-out is its success. A request that failed
            // otherwise, or raised, leaves a device that was not rebooted.
            try {
                if (!requests->Reboot(errors, address)) verdict = false;
            } catch (QvError& e) {
                errors.Add(std::move(e));
                verdict = false;
            }
        }
        progress.SendTick();
    }

    progress.SendTick();
    // A failed request lets the loop above finish, so the remaining devices are still rebooted,
    // but it skips the second round of pings.
    if (!verdict) return false;

    progress.SendTick();
    for (std::uint32_t address : addresses) {
        progress.SendTick();
        // A silent device does not stop this round, so each one that stays away gets its own
        // error.
        if (address != 0 && !PingWithRetries(pingErrors, *requests, address)) {
            AddError(errors, T::kNotVerified + HexIdString(address) + T::kNotVerifiedAfter +
                                 attempts + T::kNotVerifiedEnd);
            verdict = false;
        }
        progress.SendTick();
    }
    progress.SendTick();
    return verdict;
}

// The first answer ends the loop. A QvError raised by a ping counts as one failed attempt, while
// other exceptions pass to the caller. With zero attempts a non-zero address fails without a ping.
bool ModelReboot::PingWithRetries(ExceptionAccumulator& pingErrors, RebootRequests& requests,
                                  std::uint32_t address) const {
    if (address == 0) return true;
    for (int attempt = 0; attempt < timing_.pingAttempts; ++attempt) {
        try {
            if (requests.Ping(pingErrors, address, timing_.pingTimeout)) return true;
        } catch (QvError& e) {
            pingErrors.Add(std::move(e));
        }
    }
    return false;
}

}  // namespace qv
