/*
 * Joins the request layers' link interfaces to the device network. DeviceLinkPlatform makes one
 * RavelleLinkSession per OpenSession call, bound to one destination, and passes link-wide matters
 * such as settings, error text, port names and closing to the mediator. Each session method hands
 * its arguments on in the same order and returns the session's status word untouched, so checking
 * arguments and judging a status belong to the layers on either side. Mediator and manager are
 * looked up at each use: the ones given to the constructor, else the program's instances.
 */
#include "devices/requests/DeviceLinkPlatform.h"

#include "net/PlatformCommMediator.h"
#include "net/QvNetRavelleSession.h"
#include "net/QvNetSocketManager.h"

namespace qv {
namespace {

// A session of the device network behind the request layers' seam.
class RavelleLinkSession final : public IDeviceLinkSession {
public:
    // The manager is handed on as a pointer, so it must stay alive as long as the session may use
    // it. The destination is fixed here and no later method takes a device address, so talking to
    // another device needs another session.
    RavelleLinkSession(std::uint32_t destination, QvNetSocketManager& manager,
                       const SessionTiming& timing)
        : session_(destination, false, &manager, timing) {}

    // Goes to this object's own session. A further session from OpenSession is built with the
    // link's timing again, so the caller has to set its time-out there too.
    void SetResponseTimeout(std::chrono::milliseconds timeout) override {
        session_.SetResponseTimeout(timeout);
    }
    StatusWord TxPingRequest() override { return session_.TxPingRequest(); }
    // Silence after a reboot is not turned into success here; the status word goes back as it is
    // and the caller has to judge it.
    StatusWord TxRebootRequest() override { return session_.TxRebootRequest(); }
    // The seconds are a bare number, unlike the milliseconds type of SetResponseTimeout: 5 is
    // passed on as 5, with no conversion. The handler is the caller's and must live at least
    // through the call.
    StatusWord TxQueryRequest(QvNetQueryHandler& handler, std::uint32_t seconds) override {
        return session_.TxQueryRequest(handler, seconds);
    }
    StatusWord TxDeviceInfoRequest(QvNetQueryHandler& handler) override {
        return session_.TxDeviceInfoRequest(handler);
    }
    // Writes to one record of the caller, where TxDeviceInfoRequest takes a handler. As in the
    // other reads, nothing here clears the output first, so check the status before using it.
    StatusWord GetDeviceInfo(QvNetDeviceInfo& info) override {
        return session_.GetDeviceInfo(info);
    }
    StatusWord TxGetDateTimeRequest(QvNetTime& time) override {
        return session_.TxGetDateTimeRequest(time);
    }
    // The name has to match the interface letter by letter: with override, changing it here alone
    // would not compile. The sizes of the two views are not compared here.
    StatusWord TxHearbeatRequest(std::span<std::uint16_t> nodes, std::span<std::uint8_t> tags,
                                 std::uint32_t& count) override {
        return session_.TxHearbeatRequest(nodes, tags, count);
    }
    // The vector can grow to fit the values. The reads that take a span cannot enlarge it and
    // therefore carry a count beside it.
    StatusWord TxBoardInfoRequest(std::uint8_t kind, std::uint8_t slot,
                                  std::vector<std::uint16_t>& values) override {
        return session_.TxBoardInfoRequest(kind, slot, values);
    }
    // The port is one byte, so a wider number has to be checked before the call: 256 would arrive
    // as 0.
    StatusWord TxGetSerialPortSettingsRequest(std::uint8_t port,
                                              QvNetSerialPortSettings& settings) override {
        return session_.TxGetSerialPortSettingsRequest(port, settings);
    }
    StatusWord TxGetAspiConversionFactorRequest(std::uint8_t& factor) override {
        return session_.TxGetAspiConversionFactorRequest(factor);
    }
    StatusWord TxGetReplicationLevelRequest(QvNetReplication& replication) override {
        return session_.TxGetReplicationLevelRequest(replication);
    }
    StatusWord TxGetMatrixFlagsRequest(std::uint8_t matrix, std::uint32_t& flags) override {
        return session_.TxGetMatrixFlagsRequest(matrix, flags);
    }
    // Here target is an output; in TxSetKeyMappingRequest the same position is an input.
    StatusWord TxGetLevelKeyMappingRequest(std::uint8_t kind, std::uint16_t key,
                                           std::uint16_t& target) override {
        return session_.TxGetLevelKeyMappingRequest(kind, key, target);
    }
    StatusWord TxGetVMInfoRequest(std::uint16_t vm, QvNetVMInfo& info) override {
        return session_.TxGetVMInfoRequest(vm, info);
    }
    // The caller's view sets the room for the values: a span of 64 entries can take no more than
    // 64 numbers. One read serves either side through its first argument, while defining a channel
    // has a separate method for each side.
    StatusWord TxGetChannelDefinitionRequest(std::uint8_t side, std::uint16_t vm,
                                             std::uint16_t channel, std::span<std::uint16_t> values,
                                             std::uint32_t& count) override {
        return session_.TxGetChannelDefinitionRequest(side, vm, channel, values, count);
    }
    // The selector, index and subindex come in the same order as in TxSetNamespaceRequest, so the
    // same three numbers can be used for reading and writing.
    StatusWord TxGetNamespaceRequest(std::uint8_t selector, std::uint16_t index,
                                     std::uint16_t subindex, std::string& text) override {
        return session_.TxGetNamespaceRequest(selector, index, subindex, text);
    }
    StatusWord TxAvailablePresetsRequest(std::uint8_t kind, std::span<std::uint16_t> presets,
                                         std::uint32_t& count) override {
        return session_.TxAvailablePresetsRequest(kind, presets, count);
    }
    StatusWord TxGetLocalPresetDefinitionRequest(std::uint16_t vm, std::uint16_t preset,
                                                 std::span<QvNetPresetPair> pairs,
                                                 std::uint32_t& count) override {
        return session_.TxGetLocalPresetDefinitionRequest(vm, preset, pairs, count);
    }
    // The bool stands among integers, which convert to it silently: any non-zero number becomes
    // true. The results are spread over read, bytes and length.
    StatusWord GetVMPartition(std::uint16_t partition, std::uint8_t a, std::uint16_t c,
                              bool direction, QvNetPartitionRead& read,
                              std::span<std::uint8_t> bytes, std::uint32_t& length) override {
        return session_.GetVMPartition(partition, a, c, direction, read, bytes, length);
    }
    StatusWord GetPartitionList(std::uint16_t partition,
                                std::vector<std::uint8_t>& bytes) override {
        return session_.GetPartitionList(partition, bytes);
    }
    // This request and the 0 form below take the same types, so the compiler cannot catch a mix-up
    // of the two.
    StatusWord TxGetMonitorDestination1Request(std::uint16_t element,
                                               QvNetMonitorDestination& destination) override {
        return session_.TxGetMonitorDestination1Request(element, destination);
    }
    StatusWord TxGetMonitorDestination0Request(std::uint16_t element,
                                               QvNetMonitorDestination& destination) override {
        return session_.TxGetMonitorDestination0Request(element, destination);
    }
    StatusWord TxGetBindingsRequest(std::span<std::uint32_t> ids, std::uint32_t& count,
                                    std::uint16_t element) override {
        return session_.TxGetBindingsRequest(ids, count, element);
    }
    // Both vm and value are outputs here; TxSetVMBindingRequest takes them as inputs in the same
    // order, again with the element last.
    StatusWord TxGetVMBindingRequest(std::uint16_t& vm, std::uint8_t& value,
                                     std::uint16_t element) override {
        return session_.TxGetVMBindingRequest(vm, value, element);
    }
    // The request bytes must not be a view of the same vector as record: if that vector grew
    // during the call, the view would point at freed memory.
    StatusWord TxGetElementBindingRequest(std::uint16_t selector, std::uint16_t element,
                                          std::vector<std::uint8_t>& record,
                                          std::span<const std::uint8_t> requestRecord) override {
        return session_.TxGetElementBindingRequest(selector, element, record, requestRecord);
    }

    // A string view carries its length and need not end in a zero character. This class keeps no
    // copy, so the text must stay valid until the call returns.
    StatusWord TxSetNameRequest(std::string_view name) override {
        return session_.TxSetNameRequest(name);
    }
    StatusWord TxSetPasswordRequest(std::uint8_t selector, std::uint8_t kind,
                                    std::span<const std::uint8_t> password) override {
        return session_.TxSetPasswordRequest(selector, kind, password);
    }
    StatusWord TxSetDateTimeRequest(const QvNetTime& time) override {
        return session_.TxSetDateTimeRequest(time);
    }
    // Without an element the call goes to the session's own one-argument form; no element number
    // is filled in here.
    StatusWord TxSetBindingsRequest(std::span<const std::uint32_t> ids) override {
        return session_.TxSetBindingsRequest(ids);
    }
    StatusWord TxSetBindingsRequest(std::span<const std::uint32_t> ids,
                                    std::uint16_t element) override {
        return session_.TxSetBindingsRequest(ids, element);
    }
    // The record comes first and the element last, the reverse of the matching reads.
    StatusWord TxSetMonitorDestination1Request(const QvNetMonitorDestination& destination,
                                               std::uint16_t element) override {
        return session_.TxSetMonitorDestination1Request(destination, element);
    }
    StatusWord TxSetMonitorDestination0Request(const QvNetMonitorDestination& destination,
                                               std::uint16_t element) override {
        return session_.TxSetMonitorDestination0Request(destination, element);
    }
    StatusWord TxSetVMBindingRequest(std::uint16_t vm, std::uint8_t value,
                                     std::uint16_t element) override {
        return session_.TxSetVMBindingRequest(vm, value, element);
    }
    StatusWord TxSetNoopBindingRequest(std::uint16_t element) override {
        return session_.TxSetNoopBindingRequest(element);
    }
    // The element leads here, whereas TxSetVMBindingRequest has it last. Since these are all plain
    // integers, arguments in the wrong order would still compile.
    StatusWord TxSetVIBinding1Request(std::uint16_t element, std::uint16_t first,
                                      std::uint16_t second, std::uint8_t value) override {
        return session_.TxSetVIBinding1Request(element, first, second, value);
    }
    StatusWord TxSetVIBinding0Request(std::uint16_t element, std::uint16_t first,
                                      std::uint16_t second, std::uint8_t value) override {
        return session_.TxSetVIBinding0Request(element, first, second, value);
    }
    StatusWord TxSetLocalPresetBindingRequest(std::uint16_t element, std::uint16_t first,
                                              std::uint16_t second) override {
        return session_.TxSetLocalPresetBindingRequest(element, first, second);
    }
    StatusWord TxSetGlobalPresetBindingRequest(std::uint16_t element,
                                               std::uint16_t preset) override {
        return session_.TxSetGlobalPresetBindingRequest(element, preset);
    }
    // The first two numbers are one byte each and the other three are 16 bits wide, so a 300 given
    // for a would arrive as 44.
    StatusWord TxSetMonitorDisplayStringRequest(std::string_view text, std::uint8_t a,
                                                std::uint8_t b, std::uint16_t c, std::uint16_t d,
                                                std::uint16_t e) override {
        return session_.TxSetMonitorDisplayStringRequest(text, a, b, c, d, e);
    }
    StatusWord TxClearCacheRequest(std::uint8_t kind, std::uint16_t item) override {
        return session_.TxClearCacheRequest(kind, item);
    }
    StatusWord TxSetKeyMappingRequest(std::uint8_t kind, std::uint16_t key,
                                      std::uint16_t target) override {
        return session_.TxSetKeyMappingRequest(kind, key, target);
    }
    StatusWord TxSetVMAttributesRequest(const QvNetVMAttributes& attributes) override {
        return session_.TxSetVMAttributesRequest(attributes);
    }
    // Values and name are views of the caller's storage, read through the session and not copied
    // by this class.
    StatusWord TxDefineSourceChannelRequest(std::uint16_t vm, std::uint16_t channel,
                                            std::span<const std::uint16_t> values,
                                            std::string_view name) override {
        return session_.TxDefineSourceChannelRequest(vm, channel, values, name);
    }
    StatusWord TxDefineDestinationChannelRequest(std::uint16_t vm, std::uint16_t channel,
                                                 std::span<const std::uint16_t> values,
                                                 std::string_view name) override {
        return session_.TxDefineDestinationChannelRequest(vm, channel, values, name);
    }
    // The pairs are read-only here; the matching read, TxGetLocalPresetDefinitionRequest, takes a
    // writable span and a count.
    StatusWord TxDefineLocalPresetRequest(std::uint16_t vm, std::uint16_t preset,
                                          std::span<const QvNetPresetPair> pairs,
                                          std::string_view name) override {
        return session_.TxDefineLocalPresetRequest(vm, preset, pairs, name);
    }
    StatusWord TxSetNamespaceRequest(std::uint8_t selector, std::uint16_t index,
                                     std::uint16_t subindex, std::string_view text) override {
        return session_.TxSetNamespaceRequest(selector, index, subindex, text);
    }
    // The three clear requests for VM tables, local presets and the namespace take no VM or index,
    // so a caller cannot narrow them to one entry.
    StatusWord TxClearVMTablesRequest() override { return session_.TxClearVMTablesRequest(); }
    StatusWord TxClearLocalPresetsRequest() override {
        return session_.TxClearLocalPresetsRequest();
    }
    StatusWord TxClearNamespaceRequest() override { return session_.TxClearNamespaceRequest(); }
    StatusWord TxConfigureSerialPortRequest(const QvNetSerialPortSettings& settings) override {
        return session_.TxConfigureSerialPortRequest(settings);
    }
    // Three numbers of one type: only their order tells them apart, so keep it the same as in the
    // interface and the session.
    StatusWord TxSetMatrixDimensionsRequest(std::uint16_t a, std::uint16_t b,
                                            std::uint16_t c) override {
        return session_.TxSetMatrixDimensionsRequest(a, b, c);
    }
    StatusWord TxSetMatrixFlagsRequest(std::uint8_t matrix, std::uint32_t flags) override {
        return session_.TxSetMatrixFlagsRequest(matrix, flags);
    }
    StatusWord TxSetVMPartitionRequest(const QvNetPartitionSegment& segment) override {
        return session_.TxSetVMPartitionRequest(segment);
    }
    StatusWord TxSetDynamicDiscoveryRequest(std::uint8_t a, std::uint8_t b, std::uint16_t item,
                                            std::string_view text) override {
        return session_.TxSetDynamicDiscoveryRequest(a, b, item, text);
    }
    StatusWord TxSetFragmentationReportingRequest(bool on) override {
        return session_.TxSetFragmentationReportingRequest(on);
    }
    StatusWord TxClearLinkTableRequest() override { return session_.TxClearLinkTableRequest(); }
    StatusWord TxSetReplicationLevelRequest(const QvNetReplication& replication) override {
        return session_.TxSetReplicationLevelRequest(replication);
    }
    // The front and the back table take the same type of view; only the method name decides which
    // request is sent.
    StatusWord TxSetFrontLinkTableRequest(std::span<const std::uint16_t> values) override {
        return session_.TxSetFrontLinkTableRequest(values);
    }
    StatusWord TxSetBackLinkTableRequest(std::span<const std::uint16_t> values) override {
        return session_.TxSetBackLinkTableRequest(values);
    }

private:
    // The only state of the class, held by value: it ends together with the object that
    // OpenSession returned, so the caller has to keep that object for as long as it makes
    // requests.
    LiveSession<QvNetRavelleSession> session_;
};

}  // namespace

// Leaves both pointers null, so the program's instances are asked for when a method first needs
// them and not when the link is built.
DeviceLinkPlatform::DeviceLinkPlatform() = default;

// Mediator and manager are kept as pointers and not owned. The timing is copied, so the caller's
// object may go away.
DeviceLinkPlatform::DeviceLinkPlatform(PlatformCommMediator& mediator, QvNetSocketManager& manager,
                                       const SessionTiming& timing)
    : mediator_(&mediator), manager_(&manager), timing_(timing) {}

// The constructors set both pointers or neither, so a link works with the given pair or with the
// program's pair, never with a mix.
PlatformCommMediator& DeviceLinkPlatform::Mediator() {
    return mediator_ != nullptr ? *mediator_ : PlatformCommMediator::Instance();
}

QvNetSocketManager& DeviceLinkPlatform::Manager() {
    return manager_ != nullptr ? *manager_ : QvNetSocketManager::Instance();
}

// The caller owns the result. Each call builds a new session, even for a destination that already
// has one, and neither the address nor the state of the link is checked here.
std::unique_ptr<IDeviceLinkSession> DeviceLinkPlatform::OpenSession(std::uint32_t destination) {
    return std::make_unique<RavelleLinkSession>(destination, Manager(), timing_);
}

bool DeviceLinkPlatform::IsLinkKeptOpen() { return Mediator().IsLinkKeptOpen(); }
CommunicationSettings DeviceLinkPlatform::GetLinkSettings() { return Mediator().GetLinkSettings(); }
// Asks the mediator for its communication settings, a different call from the one behind
// GetLinkSettings, so the two answers need not agree.
CommunicationSettings DeviceLinkPlatform::GetConfiguredSettings() {
    return Mediator().GetCommunicationSettings();
}
void DeviceLinkPlatform::SetCommunicationSettings(const CommunicationSettings& settings) {
    Mediator().SetCommunicationSettings(settings);
}
AuthenticationSettings DeviceLinkPlatform::GetAuthenticationSettings() {
    return Mediator().GetAuthenticationSettings();
}
void DeviceLinkPlatform::SetAuthenticationSettings(const AuthenticationSettings& settings) {
    Mediator().SetAuthenticationSettings(settings);
}
std::string DeviceLinkPlatform::GetLastErrorText() { return Mediator().GetLastErrorText(); }
// Nothing here tells the sessions already handed out; they belong to their callers and outlive
// this call.
bool DeviceLinkPlatform::CloseLink() { return Mediator().CloseLink(); }
// Adds two separate counts: 3 drops reported by the mediator and 2 untaken replies give 5. The
// second count is asked of QvNetSession directly, so it does not depend on the mediator or manager
// given to this link.
std::uint64_t DeviceLinkPlatform::GetReceiveLossCount() {
    return Mediator().GetReceiveDropCount() + QvNetSession::UntakenReplyCount();
}
// The names go into the caller's strings, and the size of the span limits them: a span of 8 has
// room for eight names.
bool DeviceLinkPlatform::GetPortNames(CommLinkType type, std::span<std::string> names) {
    return Mediator().GetPortNames(type, names);
}

}  // namespace qv
