#pragma once
// A scripted device link for the request layers' unit tests: sessions answer
// from a shared script (a queue of statuses, then canned answers), every
// request is logged as one line, and the link comes up or fails as told.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "devices/requests/DeviceLinkSession.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/QvError.h"
#include "foundation/StatusWord.h"

namespace qv::test {

// One broadcast as the script answers it: the devices whose answers arrive,
// and how many answers the link lost.
struct ScriptedBroadcast {
    std::vector<std::uint32_t> answering;
    std::uint64_t lost = 0;
    // Answers that come after the window, while the first node is asked
    // directly: the link counts them then.
    std::uint64_t late = 0;
};

struct DeviceScript {
    // One line per request, "Name arg arg ...", numbers in decimal; a
    // response time-out set before it appears as "timeout N".
    std::vector<std::string> log;
    // Statuses of the next requests, in order; success once empty.
    std::deque<StatusWord> statuses;

    QvNetDeviceInfo info;
    QvNetTime time;
    std::vector<std::uint16_t> heartbeatNodes;
    std::vector<std::uint8_t> heartbeatTags;
    std::vector<std::uint16_t> board;
    QvNetSerialPortSettings serial;
    std::uint8_t aspi = 0;
    QvNetReplication replication;
    std::uint32_t matrixFlags = 0;
    std::uint16_t keyValue = 0;
    QvNetVMInfo vmInfo;
    std::vector<std::uint16_t> channel;  // answered whatever the count asked
    // Namespace entries by (table, first, second); a missing one answers
    // namespaceMissing.
    std::map<std::tuple<std::uint8_t, std::uint16_t, std::uint16_t>, std::string> names;
    StatusWord namespaceMissing = MakeStatusWord(1, 2, 13);
    std::vector<std::uint16_t> presets;
    std::vector<QvNetPresetPair> pairs;
    QvNetPartitionRead partition;
    std::vector<std::uint8_t> partitionBytes;
    QvNetMonitorDestination monitor;
    std::vector<std::uint32_t> bindings;
    std::uint16_t vmBinding = 0;
    std::uint8_t vmBindingValue = 0;
    std::vector<std::uint8_t> elementRecord;
    std::vector<std::uint8_t> byteList;
    // The next broadcasts, in order; once used up a broadcast is answered by
    // 0x123 alone. The link's count of lost answers grows by each one's lost.
    std::deque<ScriptedBroadcast> broadcasts;
    std::uint64_t lostAnswers = 0;
    std::uint64_t lateAnswers = 0;  // counted at the next direct query

    // Sessions.
    std::vector<std::uint32_t> destinations;  // of every session opened
    int alive = 0;
    // Each request line starts with its session's destination in hex
    // ("0x001005 SetName BAY"), for requests to several devices.
    bool logDestination = false;

    StatusWord Next();
    void Log(std::string line);
};

class ScriptedDeviceLink : public IDeviceLink {
public:
    std::unique_ptr<IDeviceLinkSession> OpenSession(std::uint32_t destination) override;
    bool IsLinkKeptOpen() override { return up && script.alive > 0; }
    CommunicationSettings GetLinkSettings() override { return linkSettings; }
    CommunicationSettings GetConfiguredSettings() override { return configured; }
    void SetCommunicationSettings(const CommunicationSettings& settings) override;
    AuthenticationSettings GetAuthenticationSettings() override { return authentication; }
    void SetAuthenticationSettings(const AuthenticationSettings& settings) override {
        authentication = settings;
    }
    std::string GetLastErrorText() override { return lastError; }
    bool CloseLink() override;
    bool GetPortNames(CommLinkType type, std::span<std::string> names) override;
    std::uint64_t GetReceiveLossCount() override { return script.lostAnswers; }

    DeviceScript script;
    bool up = false;
    // A build with these settings fails (the link stays down).
    bool buildFails = false;
    int builds = 0;
    int closes = 0;
    CommunicationSettings linkSettings;
    CommunicationSettings configured{CommLinkType_LoopBack, 1};
    std::vector<CommunicationSettings> configuredHistory;
    AuthenticationSettings authentication;
    std::string lastError;
    std::vector<std::string> adapters;
};

// Installs a scripted link for a test and puts the layer back afterwards.
class ScriptedLinkTest {
public:
    ScriptedLinkTest();
    ~ScriptedLinkTest();
    // Installs settings as the current ones (through a successful install).
    void UseSettings(const CommunicationSettings& settings);

    ScriptedDeviceLink link;
};

CommunicationSettings UdpTo(const std::string& address, std::uint32_t port);

// An error's text without its rating prefix.
std::string MessageOf(const QvException& error);
// A request layer's own error: the text (without the rating prefix), the
// class in the error and in its number, the rating and no location code.
void ExpectRequestError(const QvException& error, const std::string& message,
                        std::int32_t errorClass, std::int32_t rating);

}  // namespace qv::test
