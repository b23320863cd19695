/*
 * Writes and reads what the keys of a pushbutton panel do, along with the panel's single-bus mode.
 * Panels take one of two request families, so a key operation first asks RequestMode which one
 * applies and then hands the key to the matching sender or reader. The family of the last panel is
 * remembered under a mutex, separately for configuring and discovering, which saves asking again
 * for each key of the same panel. The key senders report whether a key's class has a request, not
 * whether the request succeeded. The panel operations therefore also compare the error count
 * before and after their work.
 */
#include "devices/bindables/KeyPanelOperations.h"

#include <mutex>
#include <optional>
#include <string>

#include "devices/bindables/BindableOperationTexts.h"
#include "devices/DeviceProgress.h"
#include "devices/requests/QvNetConfigurator.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/QvProgress.h"
#include "foundation/SourceFileIds.h"
#include "model/PushbuttonController.h"
#include "model/RemapButton.h"

namespace qv::key_ops {
namespace {

namespace T = bindable_texts;

constexpr int kKeyFile = SourceFile::RemapButton;

// The device information of a key panel.
constexpr std::uint8_t kKeyPanelClass = 2;
// Both this letter and the class above must match before the product type is looked at.
constexpr std::uint8_t kKeyPanelTypeLetter = 'H';
// The maps of the legacy key-code requests, by the kind of key they map.
constexpr LegacyKeyKind kLevelKey = LegacyKeyKind::Level;
constexpr LegacyKeyKind kInputKey = LegacyKeyKind::Input;
constexpr LegacyKeyKind kOutputKey = LegacyKeyKind::Output;
// The VM binding a VirtualMatrix key sends with the key-class requests.
constexpr std::uint8_t kVMKeyValue = 0;
// A VI binding's extra value.
constexpr std::uint8_t kNoExtra = 0;
// The single-bus mode's monitor kinds and the values that clear a monitor.
constexpr std::uint8_t kOutputMonitor = 0;
constexpr std::uint8_t kInputMonitor = 1;
// Used in two ways: sent to clear a monitor, and as the starting value of a VM about to be read.
constexpr std::uint16_t kNoVM = 0xFFFF;
constexpr std::uint16_t kNoChannel = 0;
// Differs from kNoChannel on purpose: 0 read back means no channel, so a starting value of 0 would
// look like an answer.
constexpr std::uint16_t kNoChannelRead = 0xFFFF;
// A cache clear of every entry.
constexpr std::uint16_t kClearWholeCache = 0xFFFF;
// Key-class answers above this class carry nothing a key can take.
constexpr ZoCoreKeyClass kLastAnsweredClass = ZoCoreKeyClass_Noop;

enum class KeyRequests { Legacy, KeyClass };

// The family of the last panel served: one cache for configuring, one for
// discovering.
struct RequestModeCache {
    // 0 marks an empty cache. It cannot match a real lookup, because CheckAddress turns address 0
    // away before RequestMode is called.
    std::uint32_t address = 0;
    KeyRequests mode = KeyRequests::Legacy;
};

// One lock guards both caches. It is held only to read or write an entry, not while a panel is
// being asked.
struct RequestModes {
    std::mutex lock;
    RequestModeCache configure;
    RequestModeCache discover;
};

// The local static is built on first use, and the language makes that safe when several threads
// arrive at once.
RequestModes& Modes() {
    static RequestModes modes;
    return modes;
}

// The family the panel at the address takes, asking it when it is not the
// one served last; nothing when it is no key panel or cannot tell.
std::optional<KeyRequests> RequestMode(ExceptionAccumulator& errors, QvNetQuery& query,
                                       RequestModeCache& cache, std::uint32_t address) {
    {
        // The inner block releases the lock before the link request below, so a slow panel does
        // not hold up other threads.
        RequestModes& modes = Modes();
        const std::lock_guard guard(modes.lock);
        // Only the last panel is remembered. Keys served in the order panel A, A, B, A ask the
        // device three times: for the first A, for B and for the last A.
        if (address == cache.address) return cache.mode;
    }
    DeviceInfoAnswer info;
    // A failed or unsuitable answer is not stored. The cache keeps its earlier panel, and the next
    // key of this one asks again.
    if (!query.GetDeviceInfo(errors, address, info)) return std::nullopt;
    if (info.deviceClass != kKeyPanelClass || info.typeLetter != kKeyPanelTypeLetter) {
        return std::nullopt;
    }
    // Types 1, 2 and 4 take the legacy requests; type 3 and any other number take the key-class
    // ones.
    const bool legacy = info.productType == 1 || info.productType == 2 || info.productType == 4;
    const KeyRequests mode = legacy ? KeyRequests::Legacy : KeyRequests::KeyClass;
    // Another thread may have stored its own panel meanwhile, and the later write wins. Address
    // and mode change under one lock, so a reader cannot pair one panel's address with another's
    // family.
    RequestModes& modes = Modes();
    const std::lock_guard guard(modes.lock);
    cache.address = address;
    cache.mode = mode;
    return mode;
}

// A key needs its panel's address: without one nothing can be sent.
bool CheckAddress(ExceptionAccumulator& errors, std::uint32_t address, const char* appended) {
    // The failure is added to errors, not thrown, so a caller working through several keys can
    // carry on.
    if (address != 0) return true;
    QvCodingError error(QV_LOC(kKeyFile));
    if (appended != nullptr) error.AppendText(appended);
    errors.Add(std::move(error));
    return false;
}

std::uint16_t Word(std::int32_t value) { return static_cast<std::uint16_t>(value); }
// Key numbers count from 1 in the key-class requests.
std::uint16_t KeyIndex(const RemapButton& key) {
    // Key number 0 goes out as 1.
    return static_cast<std::uint16_t>(key.GetKeyNumber() + 1);
}

// True means that the class is one this family knows. The results of the requests are dropped
// here, so a caller that needs to know about a failed send must look at errors.
bool SendKeyClass(QvNetConfigurator& c, ExceptionAccumulator& errors, std::uint32_t address,
                  const RemapButton& key) {
    const std::uint16_t vm = Word(key.GetVM());
    switch (key.GetKeyClass()) {
        case ZoCoreKeyClass_Source:
        case ZoCoreKeyClass_Destination:
            // Sources and destinations share this request; the bool tells them apart and is true
            // for a destination.
            c.SetVIFunctionalBinding(errors, address,
                                     key.GetKeyClass() == ZoCoreKeyClass_Destination,
                                     KeyIndex(key), vm, Word(key.GetChannel()), kNoExtra);
            return true;
        case ZoCoreKeyClass_VirtualMatrix:
            // The one binding in this switch that carries no key number: the VM is sent under the
            // fixed value 0.
            c.SetVMFunctionalBinding(errors, address, vm, kVMKeyValue);
            return true;
        case ZoCoreKeyClass_LocalPreset:
            c.SetLocalPresetFunctionalBinding(errors, address, KeyIndex(key), vm,
                                              Word(key.GetLocalPreset()));
            return true;
        case ZoCoreKeyClass_GlobalPreset:
            c.SetGlobalPresetFunctionalBinding(errors, address, KeyIndex(key),
                                               Word(key.GetGlobalPreset()));
            return true;
        case ZoCoreKeyClass_Noop:
            c.SetNoopFunctionalBinding(errors, address, KeyIndex(key));
            return true;
        case ZoCoreKeyClass_Macro:
            // A macro carrying one preset goes as that preset's binding; one
            // without keeps the panel's own macro.
            if (key.GetGlobalPreset() == 0 && key.GetLocalPreset() != 0) {
                c.SetLocalPresetFunctionalBinding(errors, address, KeyIndex(key), vm,
                                                  Word(key.GetLocalPreset()));
            } else if (key.GetGlobalPreset() != 0 && key.GetLocalPreset() == 0) {
                c.SetGlobalPresetFunctionalBinding(errors, address, KeyIndex(key),
                                                   Word(key.GetGlobalPreset()));
            }
            // With both presets set, as with neither, nothing is sent, and the key still counts as
            // handled.
            return true;
        default:
            return false;
    }
}

// This family has requests for sources, destinations and VMs only. A preset, macro or Noop key
// gives false and adds no error.
bool SendLegacy(QvNetConfigurator& c, ExceptionAccumulator& errors, std::uint32_t address,
                const RemapButton& key) {
    const std::uint16_t code = key.GetLegacyKeyCode();
    switch (key.GetKeyClass()) {
        case ZoCoreKeyClass_Source:
        case ZoCoreKeyClass_SourceIndex:
            // Channels count from 1 in the model and from 0 in this request, so channel 1 goes as
            // 0. ReadLegacy adds the one back.
            c.SetKeyMapping(errors, address, kInputKey, code, Word(key.GetChannel() - 1));
            return true;
        case ZoCoreKeyClass_Destination:
        case ZoCoreKeyClass_DestinationIndex:
            c.SetKeyMapping(errors, address, kOutputKey, code, Word(key.GetChannel() - 1));
            return true;
        case ZoCoreKeyClass_VirtualMatrix:
            // VM numbers go unshifted, unlike channels.
            c.SetKeyMapping(errors, address, kLevelKey, code, Word(key.GetVM()));
            return true;
        default:
            return false;
    }
}

bool ReadKeyClass(QvNetQuery& query, ExceptionAccumulator& errors, std::uint32_t address,
                  RemapButton& key) {
    // The record starts from the key's present mapping and is then handed to the query to take the
    // answer.
    KeyMapping record = key.ToKeyMapping();
    if (!query.GetButtonBinding(errors, address, key.GetKeyNumber(), record)) return false;
    // From here on the key is changed, even when one of the later checks makes the answer false.
    key.SetRemappable(true, ZoCoreKeyClass_Noop);
    if (!key.SetKeyClass(record.keyClass)) return false;
    // Tested after the key has taken the class, so a class beyond Noop stays on the key while its
    // values are ignored.
    if (record.keyClass > kLastAnsweredClass) return false;
    switch (record.keyClass) {
        case ZoCoreKeyClass_Source:
        case ZoCoreKeyClass_Destination:
            key.SetChannel(record.channel);
            key.SetVM(record.vm);
            break;
        case ZoCoreKeyClass_VirtualMatrix:
            key.SetVM(record.vm);
            break;
        case ZoCoreKeyClass_LocalPreset:
            key.SetLocalPreset(record.preset);
            key.SetVM(record.vm);
            break;
        case ZoCoreKeyClass_GlobalPreset:
            key.SetGlobalPreset(record.preset);
            break;
        // The remaining classes, Noop among them, have no values to copy.
        default:
            break;
    }
    // The class and its values were set one after another, so the key is judged only once they are
    // all in place.
    return key.IsValid();
}

// The legacy answer is a bare number that does not say what kind of key it belongs to. The key
// must already have its class, which picks the map to read; a class without a map gives false and
// no request.
bool ReadLegacy(QvNetQuery& query, ExceptionAccumulator& errors, std::uint32_t address,
                RemapButton& key) {
    const std::uint16_t code = key.GetLegacyKeyCode();
    std::uint16_t value = 0;
    switch (key.GetKeyClass()) {
        case ZoCoreKeyClass_Source:
        case ZoCoreKeyClass_SourceIndex:
            if (!query.GetKeyMapping(errors, address, kInputKey, code, value)) return false;
            // Undoes the shift made by SendLegacy: a value of 0 read back is channel 1.
            key.SetChannel(value + 1);
            key.SetRemappable(false, ZoCoreKeyClass_SourceIndex);
            return true;
        case ZoCoreKeyClass_Destination:
        case ZoCoreKeyClass_DestinationIndex:
            if (!query.GetKeyMapping(errors, address, kOutputKey, code, value)) return false;
            key.SetChannel(value + 1);
            key.SetRemappable(false, ZoCoreKeyClass_DestinationIndex);
            return true;
        case ZoCoreKeyClass_VirtualMatrix:
            if (!query.GetKeyMapping(errors, address, kLevelKey, code, value)) return false;
            key.SetVM(value);
            key.SetRemappable(true, ZoCoreKeyClass_Noop);
            return true;
        default:
            return false;
    }
}

// Counts the errors of rating 2 that an operation adds.
class ErrorWatch {
public:
    // Must be created before the first request it is to cover. It keeps a reference, so the
    // accumulator has to outlive it.
    explicit ErrorWatch(const ExceptionAccumulator& errors)
        : errors_(errors), before_(errors.Count(kErrorRating)) {}
    // Errors that were there beforehand do not count against the operation: with three at the
    // start, three at the end is a success and four is a failure.
    bool NoneAdded() const { return errors_.Count(kErrorRating) == before_; }

private:
    static constexpr std::int32_t kErrorRating = 2;
    const ExceptionAccumulator& errors_;
    int before_;
};

}  // namespace

// --- Keys -----------------------------------------------------------------------------

bool ConfigureKey(RemapButton& key, ExceptionAccumulator& errors, std::uint32_t address) {
    if (!CheckAddress(errors, address, nullptr)) return false;
    // An invalid key is turned away before the link is opened, and without an error of its own.
    if (!key.IsValid()) return false;
    // One link scope serves both the question about the family and the key request that follows,
    // since the configurator is a query as well.
    QvNetConfigurator configurator;
    const auto mode = RequestMode(errors, configurator, Modes().configure, address);
    if (!mode) return false;
    return *mode == KeyRequests::Legacy ? SendLegacy(configurator, errors, address, key)
                                        : SendKeyClass(configurator, errors, address, key);
}

bool DiscoverKey(RemapButton& key, ExceptionAccumulator& errors, std::uint32_t address) {
    // No validity check here, unlike ConfigureKey: the read is what gives the key its values.
    if (!CheckAddress(errors, address, T::kKeyAddressMissing)) return false;
    QvNetConfigurator configurator;
    const auto mode = RequestMode(errors, configurator, Modes().discover, address);
    if (!mode) return false;
    return *mode == KeyRequests::Legacy ? ReadLegacy(configurator, errors, address, key)
                                        : ReadKeyClass(configurator, errors, address, key);
}

// Puts both addresses back to 0, so the next key has to ask its panel again.
void ResetRequestModesForTesting() {
    RequestModes& modes = Modes();
    const std::lock_guard guard(modes.lock);
    modes.configure = {};
    modes.discover = {};
}

// --- Panels -----------------------------------------------------------------------------

bool ConfigureSingleBusMode(PushbuttonController& panel, ExceptionAccumulator& errors,
                            QvProgress& /*progress*/) {
    ZoCoreKeyClass mode = ZoCoreKeyClass_Noop;
    std::int32_t vm = 0;
    std::int32_t channel = 0;
    // When the panel reports no mode to send, that is a success, and no link is opened.
    if (!panel.GetSBMode(mode, vm, channel)) return true;
    const ErrorWatch watch(errors);
    QvNetConfigurator configurator;
    const std::uint32_t address = panel.GetQvNetID();
    bool sent = false;
    switch (mode) {
        case ZoCoreKeyClass_Source:
            // Source mode is written to the output monitor and Destination mode to the input
            // monitor. DiscoverSingleBusMode relies on the same pairing, so the two must change
            // together.
            sent = configurator.SetMonitorDestination(errors, address, Word(vm), Word(channel),
                                                      kOutputMonitor, 0);
            break;
        case ZoCoreKeyClass_Destination:
            sent = configurator.SetMonitorDestination(errors, address, Word(vm), Word(channel),
                                                      kInputMonitor, 0);
            break;
        default:
            // Neither monitor is set: the input monitor, then (when that was
            // taken) the output monitor.
            sent = configurator.SetMonitorDestination(errors, address, kNoVM, kNoChannel,
                                                      kInputMonitor, 0) &&
                   configurator.SetMonitorDestination(errors, address, kNoVM, kNoChannel,
                                                      kOutputMonitor, 0);
            break;
    }
    return sent && watch.NoneAdded();
}

bool DiscoverSingleBusMode(PushbuttonController& panel, ExceptionAccumulator& errors,
                           QvProgress& /*progress*/) {
    if (!panel.SupportsSBMode()) return true;
    const ErrorWatch watch(errors);
    QvNetQuery query;
    const std::uint32_t address = panel.GetQvNetID();
    std::uint16_t outputVM = kNoVM;
    std::uint16_t inputVM = kNoVM;
    std::uint16_t output = kNoChannelRead;
    std::uint16_t input = kNoChannelRead;
    std::uint8_t index = 0;
    // Both results are ignored on purpose: the second monitor is read even when the first read
    // fails, and the watch below reports either failure. The binding index read is not used.
    query.GetMonitorDestination(errors, address, outputVM, output, index, kOutputMonitor, 0);
    query.GetMonitorDestination(errors, address, inputVM, input, index, kInputMonitor, 0);
    if (!watch.NoneAdded()) return false;
    // A channel 0 is none. Each mode takes the VM of the monitor that shows
    // it: a monitor left unset must not take the VM of the one that is set.
    if (output == input) {
        // Neither monitor set is the Noop the panel was configured to; Noop
        // keeps no VM and no channel, so any values in range select it.
        if (output == kNoChannel) return panel.SetSBMode(ZoCoreKeyClass_Noop, 0, 1);
        return panel.SetSBMode(ZoCoreKeyClass_Noop, inputVM, input);
    }
    // The channels differ here, so at least one is set, and the output is looked at first. Output
    // 5 with input 0 or 3 gives Source on 5; output 0 with input 3 gives Destination on 3.
    if (output != kNoChannel) return panel.SetSBMode(ZoCoreKeyClass_Source, outputVM, output);
    return panel.SetSBMode(ZoCoreKeyClass_Destination, inputVM, input);
}

bool ConfigureAllButtons(PushbuttonController& panel, ExceptionAccumulator& errors,
                         QvProgress& progress) {
    // Fixed keys leave nothing to send, which counts as success and shows no progress step.
    if (!panel.SupportsReprogrammableKeys()) return true;
    const ErrorWatch watch(errors);
    const std::int32_t count = panel.GetButtonCount();
    StartDeviceSteps(progress, panel.GetName() + T::kConfiguringAllButtons, count);
    bool allSent = true;
    for (std::int32_t i = 0; i < count; ++i) {
        // A failed key is noted and the loop goes on, so one bad key does not keep the rest from
        // being sent. The tick below comes either way.
        if (!panel.GetButton(i)->Configure(errors, panel.GetQvNetID())) allSent = false;
        progress.SendTick();
    }
    // Both tests are needed. A class without a request gives false but adds no error, while a
    // failed key request can answer true and show only in errors.
    return allSent && watch.NoneAdded();
}

bool DiscoverAllButtons(PushbuttonController& panel, ExceptionAccumulator& errors,
                        QvProgress& progress) {
    // Unlike ConfigureAllButtons, this reads the keys whether or not they can be reprogrammed, and
    // it ticks without starting a step of its own.
    const ErrorWatch watch(errors);
    bool allRead = true;
    for (std::int32_t i = 0; i < panel.GetButtonCount(); ++i) {
        if (!panel.GetButton(i)->Discover(errors, panel.GetQvNetID())) allRead = false;
        progress.SendTick();
    }
    return allRead && watch.NoneAdded();
}

bool ConfigurePushbuttonController(PushbuttonController& panel, ExceptionAccumulator& errors,
                                   QvProgress& progress) {
    // Spans all the steps below, so an error added by any of them fails the whole, even where that
    // step answered true.
    const ErrorWatch watch(errors);
    const bool monitored = panel.ConfigureMonitorDestination(errors, progress);
    const bool keys = panel.ConfigureAllButtons(errors, progress);
    const bool named = panel.ConfigureName(errors, progress);
    bool cleared = true;
    // The clear comes last, after the monitor, key and name writes, and runs even when one of them
    // failed.
    if (panel.NeedsCacheClear()) {
        QvNetConfigurator configurator;
        cleared = configurator.ClearCache(errors, panel.GetQvNetID(), kClearWholeCache);
    }
    return monitored && keys && named && cleared && watch.NoneAdded();
}

bool DiscoverPushbuttonController(PushbuttonController& panel, ExceptionAccumulator& errors,
                                  QvProgress& progress) {
    const ErrorWatch watch(errors);
    const bool monitored = panel.DiscoverMonitorDestination(errors, progress);
    const bool keys = panel.DiscoverAllButtons(errors, progress);
    // The monitor and the keys are read one after the other whatever the first gave. The panel's
    // name is not read back.
    return monitored && keys && watch.NoneAdded();
}

}  // namespace qv::key_ops
