#include "devices/requests/DeviceLinkPlatform.h"

#include "net/PlatformCommMediator.h"
#include "net/QvNetRavelleSession.h"
#include "net/QvNetSocketManager.h"

namespace qv {
namespace {

// A session of the device network behind the request layers' seam.
class RavelleLinkSession final : public IDeviceLinkSession {
public:
    RavelleLinkSession(std::uint32_t destination, QvNetSocketManager& manager,
                       const SessionTiming& timing)
        : session_(destination, false, &manager, timing) {}

    void SetResponseTimeout(std::chrono::milliseconds timeout) override {
        session_.SetResponseTimeout(timeout);
    }
    StatusWord TxPingRequest() override { return session_.TxPingRequest(); }
    StatusWord TxRebootRequest() override { return session_.TxRebootRequest(); }
    StatusWord TxQueryRequest(QvNetQueryHandler& handler, std::uint32_t seconds) override {
        return session_.TxQueryRequest(handler, seconds);
    }
    StatusWord TxDeviceInfoRequest(QvNetQueryHandler& handler) override {
        return session_.TxDeviceInfoRequest(handler);
    }
    StatusWord GetDeviceInfo(QvNetDeviceInfo& info) override {
        return session_.GetDeviceInfo(info);
    }
    StatusWord TxGetDateTimeRequest(QvNetTime& time) override {
        return session_.TxGetDateTimeRequest(time);
    }
    StatusWord TxHearbeatRequest(std::span<std::uint16_t> nodes, std::span<std::uint8_t> tags,
                                 std::uint32_t& count) override {
        return session_.TxHearbeatRequest(nodes, tags, count);
    }
    StatusWord TxBoardInfoRequest(std::uint8_t kind, std::uint8_t slot,
                                  std::vector<std::uint16_t>& values) override {
        return session_.TxBoardInfoRequest(kind, slot, values);
    }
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
    StatusWord TxGetLevelKeyMappingRequest(std::uint8_t kind, std::uint16_t key,
                                           std::uint16_t& target) override {
        return session_.TxGetLevelKeyMappingRequest(kind, key, target);
    }
    StatusWord TxGetVMInfoRequest(std::uint16_t vm, QvNetVMInfo& info) override {
        return session_.TxGetVMInfoRequest(vm, info);
    }
    StatusWord TxGetChannelDefinitionRequest(std::uint8_t side, std::uint16_t vm,
                                             std::uint16_t channel, std::span<std::uint16_t> values,
                                             std::uint32_t& count) override {
        return session_.TxGetChannelDefinitionRequest(side, vm, channel, values, count);
    }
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
    StatusWord GetVMPartition(std::uint16_t partition, std::uint8_t a, std::uint16_t c,
                              bool direction, QvNetPartitionRead& read,
                              std::span<std::uint8_t> bytes, std::uint32_t& length) override {
        return session_.GetVMPartition(partition, a, c, direction, read, bytes, length);
    }
    StatusWord GetPartitionList(std::uint16_t partition,
                                std::vector<std::uint8_t>& bytes) override {
        return session_.GetPartitionList(partition, bytes);
    }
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
    StatusWord TxGetVMBindingRequest(std::uint16_t& vm, std::uint8_t& value,
                                     std::uint16_t element) override {
        return session_.TxGetVMBindingRequest(vm, value, element);
    }
    StatusWord TxGetElementBindingRequest(std::uint16_t selector, std::uint16_t element,
                                          std::vector<std::uint8_t>& record,
                                          std::span<const std::uint8_t> requestRecord) override {
        return session_.TxGetElementBindingRequest(selector, element, record, requestRecord);
    }

private:
    QvNetRavelleSession session_;
};

}  // namespace

DeviceLinkPlatform::DeviceLinkPlatform() = default;

DeviceLinkPlatform::DeviceLinkPlatform(PlatformCommMediator& mediator, QvNetSocketManager& manager,
                                       const SessionTiming& timing)
    : mediator_(&mediator), manager_(&manager), timing_(timing) {}

PlatformCommMediator& DeviceLinkPlatform::Mediator() {
    return mediator_ != nullptr ? *mediator_ : PlatformCommMediator::Instance();
}

QvNetSocketManager& DeviceLinkPlatform::Manager() {
    return manager_ != nullptr ? *manager_ : QvNetSocketManager::Instance();
}

std::unique_ptr<IDeviceLinkSession> DeviceLinkPlatform::OpenSession(std::uint32_t destination) {
    return std::make_unique<RavelleLinkSession>(destination, Manager(), timing_);
}

bool DeviceLinkPlatform::IsLinkKeptOpen() { return Mediator().IsLinkKeptOpen(); }
CommunicationSettings DeviceLinkPlatform::GetLinkSettings() { return Mediator().GetLinkSettings(); }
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
bool DeviceLinkPlatform::CloseLink() { return Mediator().CloseLink(); }
bool DeviceLinkPlatform::GetPortNames(CommLinkType type, std::span<std::string> names) {
    return Mediator().GetPortNames(type, names);
}

}  // namespace qv
