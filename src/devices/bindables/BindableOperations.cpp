/*
 * Carries the settings of controllers and accessories between the model and the devices, one
 * request or short series at a time. A shared operation first tests whether there is anything to
 * send, then opens its link scope, starts the progress, sends and ticks. The model's numbers are
 * wider than the request fields, so range checks come before the narrowing casts. Discoveries
 * touch the model or the caller's result only once the read has succeeded. The device-level
 * operations chain the shared ones and keep each answer in its own bool, so that a failed step
 * does not skip the next.
 */
#include "devices/bindables/BindableOperations.h"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "devices/DeviceProgress.h"
#include "devices/bindables/BindableOperationTexts.h"
#include "devices/requests/QvNetConfigurator.h"
#include "devices/requests/QvNetQuery.h"
#include "devices/requests/QvNetQueryTexts.h"
#include "devices/requests/RequestReporting.h"
#include "foundation/QvProgress.h"
#include "foundation/TextHelpers.h"
#include "model/AbstractAccessory.h"
#include "model/AbstractController.h"
#include "model/BindTarget.h"
#include "model/BindableNode.h"
#include "model/SimpleController.h"
#include "model/StatusDisplayUnit.h"
#include "net/SessionStatus.h"

namespace qv::bindable_ops {
namespace {

namespace T = bindable_texts;

// Two ticks fill this range: the one given at the start of the step and the one after the request.
constexpr std::int32_t kConfigureRange = 2;
// DiscoverBoundHardware ticks twice after its start, once when the list is read and once when the
// nodes are bound, which makes three. The two single-value discoveries tick once after the read.
constexpr std::int32_t kDiscoverRange = 3;
// Start, digits fetched, request done: three ticks.
constexpr std::int32_t kPasswordRange = 3;
// The largest VM number and binding index the requests carry, and the
// largest output (sent less one in 16 bits).
constexpr std::int32_t kLargestVM = 0xFFFF;
// One more than 16 bits hold. The cast turns 0x10000 into 0, and taking one off wraps that to
// 0xFFFF, so the largest output still arrives intact.
constexpr std::int32_t kLargestOutput = 0x10000;
constexpr std::int32_t kLargestElement = 0xFFFF;
// The monitor kind the shared operations write and read.
constexpr std::uint8_t kMonitorKind = 0;
// The fixed display-string request of a status display unit: no text, the
// bytes 0 and 0, then the values 0xFFFF, 0 and 1.
constexpr std::uint8_t kDisplayFirstByte = 0;
constexpr std::uint8_t kDisplaySecondByte = 0;
constexpr std::uint16_t kDisplayFirstValue = 0xFFFF;
constexpr std::uint16_t kDisplaySecondValue = 0;
constexpr std::uint16_t kDisplayThirdValue = 1;
// A cache clear of every entry.
constexpr std::uint16_t kClearWholeCache = 0xFFFF;
// The password request's kind for controllers.
constexpr std::uint8_t kControllerPasswordKind = 0;

void Start(QvProgress& progress, const BindableNode& node, const char* step,
           std::int32_t range) {
    StartDeviceSteps(progress, node.GetName() + step, range);
}

// Both ends are included. Callers test the wide value here before casting, since a cast would
// quietly fold 0x10001 into 1.
bool InRange(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

}  // namespace

// --- Shared by every bindable device ----------------------------------------------

bool ConfigureName(BindableNode& node, ExceptionAccumulator& errors, QvProgress& progress) {
    const std::string name = node.GetName();
    // Leaving before the configurator exists means that an unnamed device opens no link. The false
    // also reaches the combined answer of the operations that start with the name.
    if (name.empty()) return false;
    QvNetConfigurator configurator;
    Start(progress, node, T::kConfiguringName, kConfigureRange);
    const bool sent = configurator.SetName(errors, node.GetQvNetID(), name);
    progress.SendTick();
    return sent;
}

bool ConfigureBindings(BindableNode& node, ExceptionAccumulator& errors, QvProgress& progress) {
    const std::vector<BindTarget*>& targets = node.GetBoundTargets();
    // This test also protects front() below, which needs at least one target.
    if (targets.empty() || !node.CanBindToEnclosure()) return true;
    QvNetConfigurator configurator;
    Start(progress, node, T::kConfiguringBindings, kConfigureRange);
    // Devices take one binding: the first target's.
    const std::array<std::uint32_t, 1> first{targets.front()->GetQvNetID()};
    const bool sent = configurator.SetBindings(errors, node.GetQvNetID(), first);
    progress.SendTick();
    return sent;
}

bool ConfigureMonitorDestination(BindableNode& node, ExceptionAccumulator& errors,
                                 QvProgress& progress, const MonitorDestination& destination) {
    // A negative output counts as none here, just like 0. A negative binding index passes this
    // test, being below 64, and is caught by the range check further down.
    if (destination.output < 1 || destination.bindingIndex >= kBindingIndexLimit) return true;
    QvNetConfigurator configurator;
    Start(progress, node, T::kConfiguringMonitorDestination, kConfigureRange);
    bool sent = false;
    // With output 1 and index 0, a VM of 0xFFFF is sent, while 0x10000 or -1 goes to the refusal
    // branch and leaves sent false.
    if (InRange(destination.vm, 0, kLargestVM) &&
        InRange(destination.output, 1, kLargestOutput) && destination.bindingIndex >= 0) {
        sent = configurator.SetMonitorDestination(
            errors, node.GetQvNetID(), static_cast<std::uint16_t>(destination.vm),
            // The request sends the output less one: 0x10000 goes as 0xFFFF.
            static_cast<std::uint16_t>(destination.output), kMonitorKind,
            static_cast<std::uint8_t>(destination.bindingIndex));
    } else {
        // The refusal is recorded under the same request text and device ID as a failed send, so
        // the caller finds both in errors in the same way.
        requests::CheckNetwork(errors, kStatusBadValue,
                               std::string(QvNetConfiguratorTexts::kMonitorDestination) +
                                   HexIdString(node.GetQvNetID()));
    }
    // Reached after a refusal too, so the step's progress is completed whether or not a request
    // went out.
    progress.SendTick();
    return sent;
}

bool ConfigureVMBinding(BindableNode& node, ExceptionAccumulator& errors, QvProgress& progress,
                        const VMBinding& binding) {
    // Index 64 is skipped as a success, 63 is sent, and -1 passes on to the range check, where it
    // is refused with an error.
    if (binding.bindingIndex >= kBindingIndexLimit) return true;
    QvNetConfigurator configurator;
    Start(progress, node, T::kConfiguringVMBinding, kConfigureRange);
    bool sent = false;
    if (InRange(binding.vm, 0, kLargestVM) && binding.bindingIndex >= 0) {
        sent = configurator.SetVMFunctionalBinding(errors, node.GetQvNetID(),
                                                   static_cast<std::uint16_t>(binding.vm),
                                                   static_cast<std::uint8_t>(binding.bindingIndex));
    } else {
        requests::Check(errors, kStatusBadValue, requests::Severity::Error,
                        QvNetConfiguratorTexts::kVMBinding, node.GetQvNetID());
    }
    progress.SendTick();
    return sent;
}

bool DiscoverMonitorDestination(BindableNode& node, ExceptionAccumulator& errors,
                                QvProgress& progress, MonitorDestination& read) {
    QvNetQuery query;
    Start(progress, node, T::kDiscoveringMonitorOutput, kDiscoverRange);
    // The answer lands in locals first, so a read that fails part way cannot leave half a
    // destination in the caller's struct.
    std::uint16_t vm = 0;
    std::uint16_t output = 0;
    std::uint8_t index = 0;
    if (!query.GetMonitorDestination(errors, node.GetQvNetID(), vm, output, index, kMonitorKind,
                                     0)) {
        return false;
    }
    progress.SendTick();
    read = MonitorDestination{vm, output, index};
    return true;
}

bool DiscoverVMBinding(BindableNode& node, ExceptionAccumulator& errors, QvProgress& progress,
                       VMBinding& read) {
    QvNetQuery query;
    Start(progress, node, T::kDiscoveringVMBinding, kDiscoverRange);
    std::uint16_t vm = 0;
    std::uint8_t index = 0;
    // A failure returns before the tick and before read is assigned.
    if (!query.GetVMBinding(errors, node.GetQvNetID(), vm, index, 0)) return false;
    progress.SendTick();
    read = VMBinding{vm, index};
    return true;
}

bool DiscoverBoundHardware(BindableNode& node, ExceptionAccumulator& errors,
                           QvProgress& progress, std::int32_t bindingIndex) {
    QvNetQuery query;
    Start(progress, node, T::kDiscoveringBoundHardware, kDiscoverRange);
    // Without this check the cast below would turn index 0x10000 into 0 and read the wrong list.
    if (!InRange(bindingIndex, 0, kLargestElement)) {
        return requests::CheckNetwork(errors, kStatusBadValue);
    }
    std::vector<std::uint32_t> ids;
    if (!query.GetBindings(errors, node.GetQvNetID(), ids,
                           static_cast<std::uint16_t>(bindingIndex))) {
        return false;
    }
    // The old bindings go only now that the new list is in hand; unbinding before the read would
    // lose them when it fails. An empty list is a valid answer and leaves the node unbound.
    node.UnbindAll();
    progress.SendTick();
    bool allFound = true;
    for (const std::uint32_t id : ids) {
        ConfigNode* found = nullptr;
        // An unknown ID spoils the answer but not the loop. Of three IDs with the second unknown,
        // the first and third are still looked up and the result is false.
        if (!QvNetQuery::FindDiscoveredNode(errors, id, found) || found == nullptr) {
            allFound = false;
            continue;
        }
        if (auto* target = dynamic_cast<BindTarget*>(found)) node.BindToEnclosure(*target);
    }
    progress.SendTick();
    return allFound;
}

// --- Accessories ----------------------------------------------------------------------

bool ConfigureAccessory(AbstractAccessory& accessory, ExceptionAccumulator& errors,
                        QvProgress& progress) {
    // Two separate bools instead of one && expression: the bindings are sent even when the name
    // was empty or refused.
    const bool named = ConfigureName(accessory, errors, progress);
    const bool bound = ConfigureBindings(accessory, errors, progress);
    return named && bound;
}

bool DiscoverAccessory(AbstractAccessory& accessory, ExceptionAccumulator& errors,
                       QvProgress& progress) {
    return DiscoverBoundHardware(accessory, errors, progress, 0);
}

bool ConfigureStatusDisplayUnit(StatusDisplayUnit& sdu, ExceptionAccumulator& errors,
                                QvProgress& progress) {
    const bool named = ConfigureName(sdu, errors, progress);
    const bool monitored = ConfigureMonitorDestination(
        sdu, errors, progress,
        MonitorDestination{sdu.GetTargetVM(), sdu.GetTargetDestination(), 0});
    // Opened after the two shared operations have closed their own link scopes. This last request
    // goes out even when the monitor output is 0, and it shows no progress step.
    QvNetConfigurator configurator;
    const bool shown = configurator.SetMonitorDisplayString(
        errors, sdu.GetQvNetID(), {}, kDisplayFirstValue, kDisplaySecondValue, kDisplayThirdValue,
        kDisplayFirstByte, kDisplaySecondByte);
    // An empty name alone makes this false, although the other two requests may have reached the
    // device.
    return named && monitored && shown;
}

bool DiscoverStatusDisplayUnit(StatusDisplayUnit& sdu, ExceptionAccumulator& errors,
                               QvProgress& progress) {
    // The struct holds the VM first and the output second, while the unit's setter below takes the
    // output first. Swapping them would compile without complaint.
    MonitorDestination read;
    if (!DiscoverMonitorDestination(sdu, errors, progress, read)) return false;
    // The binding index read is not kept.
    sdu.SetMonitorDestination(read.output, read.vm);
    return true;
}

// --- Controllers ----------------------------------------------------------------------

bool ConfigureSimpleController(SimpleController& controller, ExceptionAccumulator& errors,
                               QvProgress& progress) {
    const bool named = ConfigureName(controller, errors, progress);
    // Starts true so that a panel without the need for a clear is judged by its name alone.
    bool cleared = true;
    if (controller.NeedsCacheClear()) {
        // Wipes what the name step left in the progress; the clear itself starts no step and gives
        // no tick.
        progress.ClearProgress();
        QvNetConfigurator configurator;
        cleared = configurator.ClearCache(errors, controller.GetQvNetID(), kClearWholeCache);
    }
    return named && cleared;
}

bool ConfigureControllerPassword(AbstractController& controller, ExceptionAccumulator& errors,
                                 QvProgress& progress) {
    QvNetConfigurator configurator;
    StartDeviceSteps(progress, controller.GetName() + T::kConfiguringPassword, kPasswordRange);
    // Zeroed before GetPassword fills it, so no indeterminate digit can be sent.
    AbstractController::PasswordDigits digits{};
    controller.GetPassword(digits);
    progress.SendTick();
    const bool sent = configurator.SetPassword(errors, controller.GetQvNetID(), digits,
                                               kControllerPasswordKind);
    progress.SendTick();
    return sent;
}

}  // namespace qv::bindable_ops
