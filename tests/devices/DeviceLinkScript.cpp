/*
 * Stands in for the link and its sessions with answers held in memory. A test fills DeviceScript;
 * each request then logs one line with its arguments, takes the next status from the queue and, if
 * that is success, copies the scripted answer out. ScriptedDeviceLink hands out the sessions and
 * records how it is opened, configured and closed, and ScriptedLinkTest installs it in QvNetQuery
 * for one test. Tests compare the log lines literally, so their wording matters. Sessions refer to
 * the link's script and must not outlive it.
 */
#include "DeviceLinkScript.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "foundation/ExceptionAccumulator.h"
#include "net/QvNetQueryHandler.h"
#include "net/SessionStatus.h"

namespace qv::test {
namespace {

// The parameter type widens bytes to 32 bits, so a std::uint8_t of 65 is logged as 65 and not as
// the letter A.
std::string N(std::uint32_t n) { return std::to_string(n); }

// " a b c" of a list.
template <class T>
std::string Values(std::span<const T> values) {
    std::string out;
    // Each value brings its own leading blank: 3 and 5 give " 3 5" and an empty list gives
    // nothing. Callers therefore append the result without a separator.
    for (const T v : values) (out += ' ') += N(v);
    return out;
}
// The bytes are logged in decimal, so 0x1F appears as 31.
std::string HexBytes(std::span<const std::uint8_t> bytes) { return Values(bytes); }

// Reads with a plain result go through Answer. Reads into a caller's span call Sent and then deal
// with the room themselves, and they differ in what they do when it is too small.
class ScriptedSession final : public IDeviceLinkSession {
public:
    ScriptedSession(DeviceScript& script, std::uint32_t destination)
        : s_(script), destination_(destination) {
        // Counts the sessions that exist now; the destructor takes this one off again, so a test
        // can see whether a session was released.
        ++s_.alive;
    }
    ~ScriptedSession() override { --s_.alive; }

    void SetResponseTimeout(std::chrono::milliseconds timeout) override {
        // Goes straight to the log: setting a time-out takes no status from the queue and carries
        // no destination.
        s_.Log("timeout " + N(static_cast<std::uint32_t>(timeout.count())));
    }
    StatusWord TxPingRequest() override { return Sent("Ping"); }
    StatusWord TxRebootRequest() override { return Sent("Reboot"); }
    // Plays one broadcast. A status other than success returns before a scripted broadcast is used
    // up, so that broadcast is still there for the next query.
    StatusWord TxQueryRequest(QvNetQueryHandler& handler, std::uint32_t seconds) override {
        const StatusWord st = Sent("Query " + N(seconds));
        if (st != kStatusSuccess) return st;
        // Without a scripted broadcast a single device, 0x123, answers. This also holds once the
        // list has run out, so a test that scripts too few broadcasts sees that device turn up.
        if (s_.broadcasts.empty()) {
            handler.Dispatch(0x123, DeviceInfoBytes());
            return st;
        }
        // Copied, because pop_front destroys the element that front refers to.
        const ScriptedBroadcast broadcast = s_.broadcasts.front();
        s_.broadcasts.pop_front();
        // Every answering device sends the same information record; only the id differs.
        for (const std::uint32_t id : broadcast.answering) handler.Dispatch(id, DeviceInfoBytes());
        // Losses add up over the broadcasts, while late answers are only noted here and counted at
        // the next direct request.
        s_.lostAnswers += broadcast.lost;
        s_.lateAnswers = broadcast.late;
        return st;
    }
    StatusWord TxDeviceInfoRequest(QvNetQueryHandler& handler) override {
        const StatusWord st = Sent("DeviceInfoRequest");
        // Late answers show up as lost during the first direct request after their broadcast. The
        // exchange sets the number to zero, so with 2 late answers the first request adds 2 and
        // the second adds 0. This happens whatever the status is.
        s_.lostAnswers += std::exchange(s_.lateAnswers, 0);
        // The answer carries id 0x123 whichever destination the session was opened for.
        if (st == kStatusSuccess) handler.Dispatch(0x123, DeviceInfoBytes());
        return st;
    }
    StatusWord GetDeviceInfo(QvNetDeviceInfo& info) override {
        return Answer("GetDeviceInfo", [&] { info = s_.info; });
    }
    StatusWord TxGetDateTimeRequest(QvNetTime& time) override {
        return Answer("GetDateTime", [&] { time = s_.time; });
    }
    // The room offered for nodes is part of the log line, so a test can check the size of the
    // caller's buffer.
    StatusWord TxHearbeatRequest(std::span<std::uint16_t> nodes, std::span<std::uint8_t> tags,
                                 std::uint32_t& count) override {
        StatusWord st = Sent("Heartbeat room " + N(static_cast<std::uint32_t>(nodes.size())));
        if (st != kStatusSuccess) return st;
        const std::size_t n = s_.heartbeatNodes.size();
        // All or nothing: five scripted nodes in a room of four give an overflow, with the buffers
        // and count left as they were.
        if (n > nodes.size()) return kStatusPacketOverflow;
        std::copy(s_.heartbeatNodes.begin(), s_.heartbeatNodes.end(), nodes.begin());
        // The check above looks at the room for nodes only; tags needs room for all scripted tags
        // as well.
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
        // Copies what fits and lets the status tell the rest. With a room of 4, six scripted
        // values give count 4 and an overflow, two give count 2 and an underflow, and only exactly
        // four give success.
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
        // An unknown name has its own scripted status and leaves text untouched. The queued status
        // has been used up by then.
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
        // Only too little room is reported here; fewer presets than room is a success, unlike in
        // the channel definition above.
        return s_.presets.size() > presets.size() ? kStatusBufferOverflow : st;
    }
    StatusWord TxGetLocalPresetDefinitionRequest(std::uint16_t vm, std::uint16_t preset,
                                                 std::span<QvNetPresetPair> pairs,
                                                 std::uint32_t& count) override {
        StatusWord st = Sent("PresetDefinition " + N(vm) + " " + N(preset));
        if (st != kStatusSuccess) return st;
        // Checked before anything is copied, so on overflow neither pairs nor count changes.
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
        // The header is handed over even if the bytes below do not fit, so a caller gets it
        // together with the overflow status.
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
        // Both monitor reads answer from the same scripted value; the digit in the log line tells
        // which of them was called.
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
        // A list longer than the room is cut without an error: three ids in a room of two give
        // count 2 and success. The logged room shows what the caller offered.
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
        // The unnamed last argument is not logged, so a test cannot see what was passed there.
        return Answer("ElementBinding " + N(selector) + " " + N(element),
                      [&] { record = s_.elementRecord; });
    }

    // Writes: each logs its values and answers the next status.
    StatusWord TxSetNameRequest(std::string_view name) override {
        return Sent("SetName " + std::string(name));
    }
    StatusWord TxSetPasswordRequest(std::uint8_t selector, std::uint8_t kind,
                                    std::span<const std::uint8_t> password) override {
        // No blank stands before the bytes because HexBytes brings it: bytes 1 and 2 end the line
        // with " 1 2".
        return Sent("SetPassword " + N(selector) + " " + N(kind) + HexBytes(password));
    }
    StatusWord TxSetDateTimeRequest(const QvNetTime& t) override {
        return Sent("SetDateTime " + N(t.year) + " " + N(t.month) + " " + N(t.day) + " " +
                    N(t.weekday) + " " + N(t.hour) + " " + N(t.minute) + " " + N(t.second));
    }
    StatusWord TxSetBindingsRequest(std::span<const std::uint32_t> ids) override {
        // The two overloads log different words, so a test can tell the request without an element
        // from the one with it.
        return Sent("SetCoreBindings" + Values(ids));
    }
    StatusWord TxSetBindingsRequest(std::span<const std::uint32_t> ids,
                                    std::uint16_t element) override {
        return Sent("SetBindings " + N(element) + Values(ids));
    }
    StatusWord TxSetMonitorDestination1Request(const QvNetMonitorDestination& d,
                                               std::uint16_t element) override {
        // The element is logged first, although it is the last argument; the other binding writes
        // log it first too.
        return Sent("SetMonitor1 " + N(element) + " " + N(d.first) + " " + N(d.second) + " " +
                    N(d.third));
    }
    StatusWord TxSetMonitorDestination0Request(const QvNetMonitorDestination& d,
                                               std::uint16_t element) override {
        return Sent("SetMonitor0 " + N(element) + " " + N(d.first) + " " + N(d.second) + " " +
                    N(d.third));
    }
    StatusWord TxSetVMBindingRequest(std::uint16_t vm, std::uint8_t value,
                                     std::uint16_t element) override {
        return Sent("SetVMBinding " + N(element) + " " + N(vm) + " " + N(value));
    }
    StatusWord TxSetNoopBindingRequest(std::uint16_t element) override {
        return Sent("SetNoopBinding " + N(element));
    }
    StatusWord TxSetVIBinding1Request(std::uint16_t element, std::uint16_t first,
                                      std::uint16_t second, std::uint8_t value) override {
        return Sent("SetVIBinding1 " + N(element) + " " + N(first) + " " + N(second) + " " +
                    N(value));
    }
    StatusWord TxSetVIBinding0Request(std::uint16_t element, std::uint16_t first,
                                      std::uint16_t second, std::uint8_t value) override {
        return Sent("SetVIBinding0 " + N(element) + " " + N(first) + " " + N(second) + " " +
                    N(value));
    }
    StatusWord TxSetLocalPresetBindingRequest(std::uint16_t element, std::uint16_t first,
                                              std::uint16_t second) override {
        return Sent("SetLocalPresetBinding " + N(element) + " " + N(first) + " " + N(second));
    }
    StatusWord TxSetGlobalPresetBindingRequest(std::uint16_t element,
                                               std::uint16_t preset) override {
        return Sent("SetGlobalPresetBinding " + N(element) + " " + N(preset));
    }
    StatusWord TxSetMonitorDisplayStringRequest(std::string_view text, std::uint8_t a,
                                                std::uint8_t b, std::uint16_t c, std::uint16_t d,
                                                std::uint16_t e) override {
        // The brackets show where the text begins and ends, so an empty text appears as [] and
        // blanks at its ends can be seen.
        return Sent("SetDisplayString " + N(a) + " " + N(b) + " " + N(c) + " " + N(d) + " " + N(e) +
                    " [" + std::string(text) + "]");
    }
    StatusWord TxClearCacheRequest(std::uint8_t kind, std::uint16_t item) override {
        return Sent("ClearCache " + N(kind) + " " + N(item));
    }
    StatusWord TxSetKeyMappingRequest(std::uint8_t kind, std::uint16_t key,
                                      std::uint16_t target) override {
        return Sent("SetKeyMapping " + N(kind) + " " + N(key) + " " + N(target));
    }
    StatusWord TxSetVMAttributesRequest(const QvNetVMAttributes& a) override {
        // The numbers come in a fixed order without labels, with the name in brackets at the end;
        // a field added in the middle would shift all expected lines.
        return Sent("SetVMAttributes " + N(a.vm) + " " + N(a.sourceCount) + " " +
                    N(a.destinationCount) + " " + N(a.signalCount) + " " + N(a.participantCount) +
                    " " + N(a.flags) + " " + N(a.priority) + " " + N(a.master) + " [" + a.name +
                    "]");
    }
    StatusWord TxDefineSourceChannelRequest(std::uint16_t vm, std::uint16_t channel,
                                            std::span<const std::uint16_t> values,
                                            std::string_view name) override {
        // Values follow the channel directly, so VM 1, channel 2 with values 10 and 11 and the
        // name Cam gives "DefineSource 1 2 10 11 [Cam]".
        return Sent("DefineSource " + N(vm) + " " + N(channel) + Values(values) + " [" +
                    std::string(name) + "]");
    }
    StatusWord TxDefineDestinationChannelRequest(std::uint16_t vm, std::uint16_t channel,
                                                 std::span<const std::uint16_t> values,
                                                 std::string_view name) override {
        return Sent("DefineDestination " + N(vm) + " " + N(channel) + Values(values) + " [" +
                    std::string(name) + "]");
    }
    StatusWord TxDefineLocalPresetRequest(std::uint16_t vm, std::uint16_t preset,
                                          std::span<const QvNetPresetPair> pairs,
                                          std::string_view name) override {
        std::string line = "DefinePreset " + N(vm) + " " + N(preset);
        // Pairs are joined by a colon to keep them apart from the plain numbers: the pair 2 and 3
        // is logged as " 2:3".
        for (const QvNetPresetPair& p : pairs) line += fmt::format(" {}:{}", p.first, p.second);
        return Sent(line + " [" + std::string(name) + "]");
    }
    StatusWord TxSetNamespaceRequest(std::uint8_t selector, std::uint16_t index,
                                     std::uint16_t subindex, std::string_view text) override {
        return Sent("SetNamespace " + N(selector) + " " + N(index) + " " + N(subindex) + " [" +
                    std::string(text) + "]");
    }
    StatusWord TxClearVMTablesRequest() override { return Sent("ClearVMTables"); }
    StatusWord TxClearLocalPresetsRequest() override { return Sent("ClearLocalPresets"); }
    StatusWord TxClearNamespaceRequest() override { return Sent("ClearNamespace"); }
    StatusWord TxConfigureSerialPortRequest(const QvNetSerialPortSettings& s) override {
        return Sent("ConfigureSerialPort " + N(s.port) + " " + N(s.baud) + " " + N(s.controlClass) +
                    " " + N(s.flowControl) + " " + N(s.modeFlags) + " " + N(s.address));
    }
    StatusWord TxSetMatrixDimensionsRequest(std::uint16_t a, std::uint16_t b,
                                            std::uint16_t c) override {
        return Sent("SetMatrixDimensions " + N(a) + " " + N(b) + " " + N(c));
    }
    StatusWord TxSetMatrixFlagsRequest(std::uint8_t matrix, std::uint32_t flags) override {
        return Sent("SetMatrixFlags " + N(matrix) + " " + N(flags));
    }
    StatusWord TxSetVMPartitionRequest(const QvNetPartitionSegment& s) override {
        // The length field is logged apart from the bytes, so a segment whose length does not
        // match its data shows in the line.
        return Sent("SetPartition " + N(s.partition) + " " + N(s.a) + " " + N(s.kind) + " " +
                    N(s.direction ? 1 : 0) + " " + N(s.length) + " " + N(s.c) + " " + N(s.d) + " " +
                    N(s.e) + HexBytes(s.bytes));
    }
    StatusWord TxSetDynamicDiscoveryRequest(std::uint8_t a, std::uint8_t b, std::uint16_t item,
                                            std::string_view text) override {
        return Sent("SetDynamicDiscovery " + N(a) + " " + N(b) + " " + N(item) + " [" +
                    std::string(text) + "]");
    }
    StatusWord TxSetFragmentationReportingRequest(bool on) override {
        return Sent("SetFragmentationReporting " + N(on ? 1 : 0));
    }
    StatusWord TxClearLinkTableRequest() override { return Sent("ClearLinkTable"); }
    StatusWord TxSetReplicationLevelRequest(const QvNetReplication& r) override {
        // For a level of 1 with starts 8 and 9 and a fourth value of 8 the line is "SetReplication
        // 1 8 9 8".
        return Sent("SetReplication " + N(r.level) + " " + N(r.startNode) + " " + N(r.startCenter) +
                    " " + N(r.fourth));
    }
    StatusWord TxSetFrontLinkTableRequest(std::span<const std::uint16_t> values) override {
        // Each request gives one line with the values of that request, so a test can see how a
        // table was split.
        return Sent("SetFrontLinkTable" + Values(values));
    }
    StatusWord TxSetBackLinkTableRequest(std::span<const std::uint16_t> values) override {
        return Sent("SetBackLinkTable" + Values(values));
    }

private:
    // The common path of the requests. The line is logged before the status is taken, so a request
    // that is refused appears in the log as well.
    StatusWord Sent(std::string line) {
        // The width of 8 includes the 0x, so 0x1001 is written as 0x001001. With this prefix on, a
        // search for an exact line such as "Query 7" finds nothing.
        if (s_.logDestination) line = fmt::format("{:#08x} ", destination_) + line;
        s_.Log(std::move(line));
        return s_.Next();
    }
    // The fill function runs only on success, so after a failed request the caller's variable
    // still has its old value. It captures references to the caller's arguments and is called
    // before this returns.
    template <class Fill>
    StatusWord Answer(std::string line, Fill fill) {
        const StatusWord st = Sent(std::move(line));
        if (st == kStatusSuccess) fill();
        return st;
    }
    // Encodes the same record that GetDeviceInfo hands out as a structure, so a change to the
    // script's info reaches both ways of asking.
    std::vector<std::uint8_t> DeviceInfoBytes() const {
        const auto rec = s_.info.Encode();
        return {rec.begin(), rec.end()};
    }

    DeviceScript& s_;
    std::uint32_t destination_;
};

}  // namespace

// Statuses are used in order, one a request, and an empty queue means success. To fail the third
// request a test queues two successes and then the error; requests after that succeed again.
StatusWord DeviceScript::Next() {
    if (statuses.empty()) return kStatusSuccess;
    const StatusWord st = statuses.front();
    statuses.pop_front();
    return st;
}

void DeviceScript::Log(std::string line) { log.push_back(std::move(line)); }

// The first session after a close brings the link up, and later ones share it without raising
// builds. If the build is set to fail, up stays false, but a session is still returned and answers
// from the script.
std::unique_ptr<IDeviceLinkSession> ScriptedDeviceLink::OpenSession(std::uint32_t destination) {
    script.destinations.push_back(destination);
    if (!up && !buildFails) {
        up = true;
        ++builds;
        // Takes the settings at the moment of the build. Settings given later appear here only
        // after the link was closed and opened again.
        linkSettings = configured;
    }
    return std::make_unique<ScriptedSession>(script, destination);
}

// Only notes the settings; a link that is up stays up with the ones it was built with.
void ScriptedDeviceLink::SetCommunicationSettings(const CommunicationSettings& settings) {
    configured = settings;
    configuredHistory.push_back(settings);
}

bool ScriptedDeviceLink::CloseLink() {
    up = false;
    // Counts each call, also when the link was already down.
    ++closes;
    return true;
}

bool ScriptedDeviceLink::GetPortNames(CommLinkType type, std::span<std::string> names) {
    if (type != CommLinkType_Ethernet) return false;
    // Stops at the shorter of the two lists; names beyond the adapters keep what the caller had in
    // them.
    for (std::size_t i = 0; i < names.size() && i < adapters.size(); ++i) names[i] = adapters[i];
    return true;
}

ScriptedLinkTest::ScriptedLinkTest() {
    // The request layer's state is static, so the traces of an earlier test are removed before
    // this link goes in.
    QvNetQuery::ResetForTests();
    QvNetQuery::InstallLink(&link);
}

// The reset comes before the member link is destroyed, as QvNetQuery was given its address.
ScriptedLinkTest::~ScriptedLinkTest() { QvNetQuery::ResetForTests(); }

void ScriptedLinkTest::UseSettings(const CommunicationSettings& settings) {
    ExceptionAccumulator errors;
    // A refusal throws, so a test cannot go on with settings that were never put in force.
    if (!QvNetQuery::SetCommunicationSettings(errors, settings)) {
        throw std::runtime_error("settings refused");
    }
    // Installing the settings may itself open sessions and log requests. Clearing both lists lets
    // a test count from its own first request; queued statuses and the build and close counters
    // are kept.
    link.script.destinations.clear();
    link.script.log.clear();
}

CommunicationSettings UdpTo(const std::string& address, std::uint32_t port) {
    CommunicationSettings s(CommLinkType_UDP, port);
    s.SetIPAddress(address);
    return s;
}

std::string MessageOf(const QvException& error) {
    std::string text = error.GetText();
    const std::string prefix = RatingPrefix(error.GetRating());
    // Removes the rating prefix only at the very beginning; a text without it is returned whole.
    if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
    return text;
}

void ExpectRequestError(const QvException& error, const std::string& message,
                        std::int32_t errorClass, std::int32_t rating) {
    EXPECT_EQ(MessageOf(error), message);
    EXPECT_EQ(error.GetErrorClass(), errorClass);
    // The top eight bits of the error number repeat the error class: 0x05000012 shifted right by
    // 24 gives 5.
    EXPECT_EQ(static_cast<std::int32_t>(error.GetErrorNumber() >> 24), errorClass);
    EXPECT_EQ(error.GetRating(), rating);
    EXPECT_EQ(error.GetLocationCode(), 0);
}

}  // namespace qv::test
