/*
 * Compares what each channel number named before a renumbering with what it names now, for the
 * references held by local presets, controller keys and monitors. The caller takes the snapshot
 * before the channels change and passes it with the same VM afterwards. Every reference found goes
 * through one check, which either passes it silently or adds a warning and counts it. The list and
 * the status text come once, after all references have been looked at.
 */
#include "ui/views/logic/ChannelReferences.h"

#include <string>
#include <vector>

#include "app/AppPorts.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/LocalPreset.h"
#include "model/PushbuttonController.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "model/ZoMonitor.h"
#include "ui/views/logic/TreeCommandTexts.h"

namespace qv::ui {

namespace {

namespace tt = tree_command_text;

// The id tells a channel apart once its number has changed. Should two channels bear one number,
// emplace keeps the first.
std::map<std::uint16_t, std::uint32_t> NumbersOf(const VirtualMatrix::Channels& channels) {
    std::map<std::uint16_t, std::uint32_t> numbers;
    for (const auto& channel : channels) numbers.emplace(channel->GetNumber(), channel->GetId());
    return numbers;
}

class StaleCheck {
public:
    StaleCheck(ZoDocument& document, const VirtualMatrix& vm, const ChannelNumbersBefore& before)
        : document_(document), vm_(vm), before_(before) {}

    // A reference by the holder to the channel number of the direction.
    void Check(const std::string& holder, bool source, std::int32_t number) {
        // The maps and the VM take 16-bit numbers. Without this test 65537 would be cast to 1 and
        // checked as channel 1.
        if (number < 1 || number > 0xFFFF) return;
        const auto& numbers = source ? before_.sources : before_.destinations;
        const auto was = numbers.find(static_cast<std::uint16_t>(number));
        // A number that named no channel before names what it named.
        if (was == numbers.end()) return;
        const VirtualChannel* now = source ? vm_.GetSourceChannel(static_cast<std::uint16_t>(number))
                                           : vm_.GetDestinationChannel(static_cast<std::uint16_t>(number));
        // If channels 1, 3 and 4 become 1, 2 and 3, a reference to 1 passes, one to 3 names
        // another channel (the former 4) and one to 4 names a missing one.
        if (now != nullptr && now->GetId() == was->second) return;
        std::string text = holder + tt::kStaleNames + (source ? tt::kStaleSource : tt::kStaleDestination) +
                           std::to_string(number) + tt::kStaleOf + vm_.GetName() + tt::kStaleNow +
                           (now == nullptr ? tt::kNowMissing : tt::kNowAnother) + tt::kStaleEnd;
        document_.GetErrorAccumulator().Add(
            QvError(text.c_str(), ErrorClass_UnknownQvError, 0, 0, 0, ErrorRating_Warning));
        ++count_;
    }
    int Count() const { return count_; }

private:
    ZoDocument& document_;
    const VirtualMatrix& vm_;
    const ChannelNumbersBefore& before_;
    int count_ = 0;
};

}  // namespace

ChannelNumbersBefore::ChannelNumbersBefore(const VirtualMatrix& vm)
    : sources(NumbersOf(vm.GetSourceChannels())), destinations(NumbersOf(vm.GetDestinationChannels())) {}

int WarnStaleChannelReferences(ZoDocument& document, const VirtualMatrix& vm,
                               const ChannelNumbersBefore& before) {
    StaleCheck check(document, vm, before);
    // The VM's own local presets: destination -> source.
    for (const auto& preset : vm.GetLocalPresets()) {
        // A new map for each preset, so that a warning names the preset that holds the switch.
        PresetSwitchMap switches;
        vm.GetLocalPresetSwitches(preset->GetNumber(), switches);
        const std::string holder = tt::kStaleLocalPreset + preset->GetName() + "'";
        for (const auto& [destination, source] : switches) {
            // Both ends are checked on their own, so one switch can give two warnings.
            check.Check(holder, false, destination);
            check.Check(holder, true, source);
        }
    }
    const std::int32_t vmNumber = vm.GetNumber();
    std::vector<ConfigNode*> devices;
    document.GetNodesOfType(ConfigNodeType_Controller, devices);
    std::vector<ConfigNode*> bindables;
    document.GetNodesOfType(ConfigNodeType_Bindable, bindables);
    // One list serves both node types, because the casts below decide by class what a device
    // refers to.
    devices.insert(devices.end(), bindables.begin(), bindables.end());
    for (ConfigNode* device : devices) {
        if (const auto* panel = dynamic_cast<const PushbuttonController*>(device)) {
            for (const RemapButton& key : panel->GetButtons()) {
                const ZoCoreKeyClass keyClass = key.GetKeyClass();
                if (key.GetVM() != vmNumber) continue;
                if (keyClass != ZoCoreKeyClass_Source && keyClass != ZoCoreKeyClass_Destination) continue;
                // Key numbers are shown one higher than stored: key 0 is named as 1.
                const std::string holder = tt::kStaleKey + std::to_string(key.GetKeyNumber() + 1) +
                                           tt::kStaleKeyOf + device->GetName() + "'";
                check.Check(holder, keyClass == ZoCoreKeyClass_Source, key.GetChannel());
            }
        }
        if (const auto* monitor = dynamic_cast<const ZoMonitor*>(device)) {
            if (monitor->GetTargetVM() != vmNumber) continue;
            check.Check(tt::kStaleMonitor + device->GetName() + "'", false, monitor->GetTargetDestination());
        }
    }
    // Without a stale reference neither the error list nor the status line is touched.
    if (check.Count() > 0) {
        (void)document.ReportErrors();
        document.App().Frame().SetStatusText(tt::kErrorsAccumulated);
    }
    return check.Count();
}

}  // namespace qv::ui
