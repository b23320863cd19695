#include "DeviceLinkScript.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/ExceptionAccumulator.h"
#include "net/QvNetQueryHandler.h"
#include "net/SessionStatus.h"

namespace qv::test {
namespace {

std::string N(std::uint32_t n) { return std::to_string(n); }

class ScriptedSession final : public IDeviceLinkSession {
public:
    explicit ScriptedSession(DeviceScript& script) : s_(script) { ++s_.alive; }
    ~ScriptedSession() override { --s_.alive; }

    void SetResponseTimeout(std::chrono::milliseconds timeout) override {
        s_.Log("timeout " + N(static_cast<std::uint32_t>(timeout.count())));
    }
    StatusWord TxPingRequest() override { return Sent("Ping"); }
    StatusWord TxRebootRequest() override { return Sent("Reboot"); }
    StatusWord TxQueryRequest(QvNetQueryHandler& handler, std::uint32_t seconds) override {
        const StatusWord st = Sent("Query " + N(seconds));
        if (st == kStatusSuccess) handler.Dispatch(0x123, DeviceInfoBytes());
        return st;
    }
    StatusWord TxDeviceInfoRequest(QvNetQueryHandler& handler) override {
        const StatusWord st = Sent("DeviceInfoRequest");
        if (st == kStatusSuccess) handler.Dispatch(0x123, DeviceInfoBytes());
        return st;
    }
    StatusWord GetDeviceInfo(QvNetDeviceInfo& info) override {
        return Answer("GetDeviceInfo", [&] { info = s_.info; });
    }
    StatusWord TxGetDateTimeRequest(QvNetTime& time) override {
        return Answer("GetDateTime", [&] { time = s_.time; });
    }
    StatusWord TxHearbeatRequest(std::span<std::uint16_t> nodes, std::span<std::uint8_t> tags,
                                 std::uint32_t& count) override {
        StatusWord st = Sent("Heartbeat room " + N(static_cast<std::uint32_t>(nodes.size())));
        if (st != kStatusSuccess) return st;
        const std::size_t n = s_.heartbeatNodes.size();
        if (n > nodes.size()) return kStatusPacketOverflow;
        std::copy(s_.heartbeatNodes.begin(), s_.heartbeatNodes.end(), nodes.begin());
        std::copy(s_.heartbeatTags.begin(), s_.heartbeatTags.end(), tags.begin());
        count = static_cast<std::uint32_t>(n);
        return st;
    }
    StatusWord TxBoardInfoRequest(std::uint8_t kind, std::uint8_t slot,
                                  std::vector<std::uint16_t>& values) override {
        return Answer("BoardInfo " + N(kind) + " " + N(slot), [&] { values = s_.board; });
    }
    StatusWord TxGetSerialPortSettingsRequest(std::uint8_t port,
                                              QvNetSerialPortSettings& settings) override {
        return Answer("SerialPort " + N(port), [&] { settings = s_.serial; });
    }
    StatusWord TxGetAspiConversionFactorRequest(std::uint8_t& factor) override {
        return Answer("Aspi", [&] { factor = s_.aspi; });
    }
    StatusWord TxGetReplicationLevelRequest(QvNetReplication& replication) override {
        return Answer("Replication", [&] { replication = s_.replication; });
    }
    StatusWord TxGetMatrixFlagsRequest(std::uint8_t matrix, std::uint32_t& flags) override {
        return Answer("MatrixFlags " + N(matrix), [&] { flags = s_.matrixFlags; });
    }
    StatusWord TxGetLevelKeyMappingRequest(std::uint8_t kind, std::uint16_t key,
                                           std::uint16_t& target) override {
        return Answer("KeyMapping " + N(kind) + " " + N(key), [&] { target = s_.keyValue; });
    }
    StatusWord TxGetVMInfoRequest(std::uint16_t vm, QvNetVMInfo& info) override {
        return Answer("VMInfo " + N(vm), [&] { info = s_.vmInfo; });
    }
    StatusWord TxGetChannelDefinitionRequest(std::uint8_t side, std::uint16_t vm,
                                             std::uint16_t channel, std::span<std::uint16_t> values,
                                             std::uint32_t& count) override {
        StatusWord st = Sent("ChannelDefinition " + N(side) + " " + N(vm) + " " + N(channel) + " " +
                             N(static_cast<std::uint32_t>(values.size())));
        if (st != kStatusSuccess) return st;
        const std::size_t n = std::min(values.size(), s_.channel.size());
        std::copy_n(s_.channel.begin(), n, values.begin());
        count = static_cast<std::uint32_t>(n);
        if (s_.channel.size() > values.size()) return kStatusBufferOverflow;
        if (s_.channel.size() < values.size()) return kStatusBufferUnderflow;
        return st;
    }
    StatusWord TxGetNamespaceRequest(std::uint8_t selector, std::uint16_t index,
                                     std::uint16_t subindex, std::string& text) override {
        StatusWord st = Sent("Namespace " + N(selector) + " " + N(index) + " " + N(subindex));
        if (st != kStatusSuccess) return st;
        const auto it = s_.names.find({selector, index, subindex});
        if (it == s_.names.end()) return s_.namespaceMissing;
        text = it->second;
        return st;
    }
    StatusWord TxAvailablePresetsRequest(std::uint8_t kind, std::span<std::uint16_t> presets,
                                         std::uint32_t& count) override {
        StatusWord st = Sent("AvailablePresets " + N(kind));
        if (st != kStatusSuccess) return st;
        const std::size_t n = std::min(presets.size(), s_.presets.size());
        std::copy_n(s_.presets.begin(), n, presets.begin());
        count = static_cast<std::uint32_t>(n);
        return s_.presets.size() > presets.size() ? kStatusBufferOverflow : st;
    }
    StatusWord TxGetLocalPresetDefinitionRequest(std::uint16_t vm, std::uint16_t preset,
                                                 std::span<QvNetPresetPair> pairs,
                                                 std::uint32_t& count) override {
        StatusWord st = Sent("PresetDefinition " + N(vm) + " " + N(preset));
        if (st != kStatusSuccess) return st;
        if (s_.pairs.size() > pairs.size()) return kStatusPacketOverflow;
        std::copy(s_.pairs.begin(), s_.pairs.end(), pairs.begin());
        count = static_cast<std::uint32_t>(s_.pairs.size());
        return st;
    }
    StatusWord GetVMPartition(std::uint16_t partition, std::uint8_t a, std::uint16_t c,
                              bool direction, QvNetPartitionRead& read,
                              std::span<std::uint8_t> bytes, std::uint32_t& length) override {
        StatusWord st = Sent("Partition " + N(partition) + " " + N(a) + " " + N(c) + " " +
                             N(direction ? 1 : 0));
        if (st != kStatusSuccess) return st;
        read = s_.partition;
        const std::size_t n = std::min(bytes.size(), s_.partitionBytes.size());
        std::copy_n(s_.partitionBytes.begin(), n, bytes.begin());
        length = static_cast<std::uint32_t>(n);
        return s_.partitionBytes.size() > bytes.size() ? kStatusBufferOverflow : st;
    }
    StatusWord GetPartitionList(std::uint16_t partition,
                                std::vector<std::uint8_t>& bytes) override {
        return Answer("ByteList " + N(partition), [&] { bytes = s_.byteList; });
    }
    StatusWord TxGetMonitorDestination1Request(std::uint16_t element,
                                               QvNetMonitorDestination& destination) override {
        return Answer("Monitor1 " + N(element), [&] { destination = s_.monitor; });
    }
    StatusWord TxGetMonitorDestination0Request(std::uint16_t element,
                                               QvNetMonitorDestination& destination) override {
        return Answer("Monitor0 " + N(element), [&] { destination = s_.monitor; });
    }
    StatusWord TxGetBindingsRequest(std::span<std::uint32_t> ids, std::uint32_t& count,
                                    std::uint16_t element) override {
        StatusWord st =
            Sent("Bindings " + N(element) + " room " + N(static_cast<std::uint32_t>(ids.size())));
        if (st != kStatusSuccess) return st;
        const std::size_t n = std::min(ids.size(), s_.bindings.size());
        std::copy_n(s_.bindings.begin(), n, ids.begin());
        count = static_cast<std::uint32_t>(n);
        return st;
    }
    StatusWord TxGetVMBindingRequest(std::uint16_t& vm, std::uint8_t& value,
                                     std::uint16_t element) override {
        return Answer("VMBinding " + N(element), [&] {
            vm = s_.vmBinding;
            value = s_.vmBindingValue;
        });
    }
    StatusWord TxGetElementBindingRequest(std::uint16_t selector, std::uint16_t element,
                                          std::vector<std::uint8_t>& record,
                                          std::span<const std::uint8_t>) override {
        return Answer("ElementBinding " + N(selector) + " " + N(element),
                      [&] { record = s_.elementRecord; });
    }

private:
    StatusWord Sent(std::string line) {
        s_.Log(std::move(line));
        return s_.Next();
    }
    template <class Fill>
    StatusWord Answer(std::string line, Fill fill) {
        const StatusWord st = Sent(std::move(line));
        if (st == kStatusSuccess) fill();
        return st;
    }
    std::vector<std::uint8_t> DeviceInfoBytes() const {
        const auto rec = s_.info.Encode();
        return {rec.begin(), rec.end()};
    }

    DeviceScript& s_;
};

}  // namespace

StatusWord DeviceScript::Next() {
    if (statuses.empty()) return kStatusSuccess;
    const StatusWord st = statuses.front();
    statuses.pop_front();
    return st;
}

void DeviceScript::Log(std::string line) { log.push_back(std::move(line)); }

std::unique_ptr<IDeviceLinkSession> ScriptedDeviceLink::OpenSession(std::uint32_t destination) {
    script.destinations.push_back(destination);
    if (!up && !buildFails) {
        up = true;
        ++builds;
        linkSettings = configured;
    }
    return std::make_unique<ScriptedSession>(script);
}

void ScriptedDeviceLink::SetCommunicationSettings(const CommunicationSettings& settings) {
    configured = settings;
    configuredHistory.push_back(settings);
}

bool ScriptedDeviceLink::CloseLink() {
    up = false;
    ++closes;
    return true;
}

bool ScriptedDeviceLink::GetPortNames(CommLinkType type, std::span<std::string> names) {
    if (type != CommLinkType_Ethernet) return false;
    for (std::size_t i = 0; i < names.size() && i < adapters.size(); ++i) names[i] = adapters[i];
    return true;
}

ScriptedLinkTest::ScriptedLinkTest() {
    QvNetQuery::ResetForTests();
    QvNetQuery::InstallLink(&link);
}

ScriptedLinkTest::~ScriptedLinkTest() { QvNetQuery::ResetForTests(); }

void ScriptedLinkTest::UseSettings(const CommunicationSettings& settings) {
    ExceptionAccumulator errors;
    if (!QvNetQuery::SetCommunicationSettings(errors, settings)) {
        throw std::runtime_error("settings refused");
    }
    link.script.destinations.clear();
    link.script.log.clear();
}

CommunicationSettings UdpTo(const std::string& address, std::uint32_t port) {
    CommunicationSettings s(CommLinkType_UDP, port);
    s.SetIPAddress(address);
    return s;
}

}  // namespace qv::test
