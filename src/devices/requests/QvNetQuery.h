#pragma once
// The query request layer. A QvNetQuery is a link scope: every device
// operation makes one as a local object for its whole run and asks one
// question per operation call. All instances share three process-wide
// values: the number of live scopes, the current communication settings (the
// ones last installed successfully) and the discovered-node list.
//
// A scope refuses to open (throws a QvError) when no link is configured or
// when the link that is up runs on other settings. While it lives it holds a
// session of the PC's own address, which keeps the link open: the requests of
// one scope share one link build.
//
// Request operations take the caller's accumulator first, then the device's
// QvNet ID. Each builds one session, sends one request and drops the session
// before it returns. A failure adds one error and answers false; only
// GetVMList throws (a QvError). GetSignalType reads a type text that names no
// type as Unspecified, with a warning. Channel, local preset and matrix numbers count from 1 and are sent
// less one; VM numbers, slots, ports, key numbers and signal indexes are sent
// as given.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devices/requests/DeviceLinkSession.h"
#include "foundation/StatusWord.h"
#include "model/Enumerations.h"
#include "model/RemapButton.h"
#include "net/AuthenticationSettings.h"
#include "net/CommunicationSettings.h"
#include "net/QvNetDeviceInfo.h"
#include "net/QvNetPacketHeader.h"
#include "net/QvNetRavelleProtocol.h"

namespace qv {

// The kind byte of the legacy key-mapping requests: which map of a legacy
// panel a key code indexes (level keys map to a VM, input and output keys to
// a channel counted from 0).
enum class LegacyKeyKind : std::uint8_t { Level = 0, Input = 1, Output = 2 };

class ConfigNode;
class ExceptionAccumulator;
class QvNetQueryHandler;

inline constexpr std::uint32_t kQueryListenSeconds = 7;
// Room of a bound-node list.
inline constexpr std::size_t kBoundNodeRoom = 17;
// Network adapters listed for the link dialog.
inline constexpr std::size_t kNICNameCount = 32;
inline constexpr std::size_t kNICNameLength = 1024;
// A device name holds at most this many characters.
inline constexpr std::size_t kDeviceNameCapacity = 24;
// A device cannot drive a walk over a meta VM's partition records (0, 1, 2
// ... until a read fails) past this index; the walk stops there with a
// warning.
inline constexpr std::uint16_t kMaxVMPartitionIndex = 256;
// Monitor-destination defaults kept when the read fails.
inline constexpr std::uint16_t kNoMonitorVM = 0xFFFF;

// The answer to a device-information question.
struct DeviceInfoAnswer {
    std::uint8_t deviceClass = 0;
    std::uint8_t answerFormat = 0;
    std::uint8_t typeLetter = 0;
    std::uint32_t productType = 0;
    std::array<std::uint8_t, 3> version{};
    std::string name;
};

// A VM definition as a device holds it.
using VMDefinition = QvNetVMInfo;

// One partition record of a meta VM.
struct VMPartitionRecord {
    std::uint8_t kind = 0;
    std::uint16_t start = 0;
    std::uint16_t end = 0;
    std::uint16_t third = 0;
    std::vector<std::uint8_t> members;
};

// The configuration stamp a device keeps.
struct ApplicationDetails {
    std::string application;
    std::string database;
    std::string configuredOn;
    std::string fileName;
    std::string time;
};

class QvNetQuery {
public:
    // Opens a link scope (see above); throws QvError "Please configure a valid
    // link layer." or "Communication link is currently unavailable.".
    QvNetQuery();
    QvNetQuery(const QvNetQuery&) = delete;
    QvNetQuery& operator=(const QvNetQuery&) = delete;
    virtual ~QvNetQuery();

    // --- The link and its settings ----------------------------------------
    // The link the layer uses: null puts back the program's own. Answers the
    // one installed before (null for the program's). For start-up and tests;
    // never while a scope lives.
    static IDeviceLink* InstallLink(IDeviceLink* link);
    static IDeviceLink& Link();
    // Back to the start: no scope, link type 0 with port 1, no discovered
    // nodes, the program's link. For tests only.
    static void ResetForTests();
    static std::int32_t GetLinkUserCount();

    // Refused while a scope lives. A link that does not come up with the new
    // settings is reported; the mediator then gets its previous settings back
    // and the link is closed, so the current settings stay in force.
    static bool SetCommunicationSettings(ExceptionAccumulator& errors,
                                         const CommunicationSettings& settings);
    // Range checks only; every failing check adds its error, in order.
    static bool ValidateCommunicationSettings(ExceptionAccumulator& errors,
                                              const CommunicationSettings& settings);
    // Before SetCommunicationSettings for a TCP link.
    static bool SetAuthenticationSettings(ExceptionAccumulator& errors,
                                          const AuthenticationSettings& settings);
    static AuthenticationSettings GetAuthenticationSettings();
    static CommunicationSettings GetCommunicationSettings();
    // Adapter index → name, for every adapter that has one.
    static void GetNICNames(std::map<int, std::string>& names);
    static bool CloseLink();
    // Puts back settings read earlier with GetCommunicationSettings, after a
    // trial: the no-link settings close the link and leave none in force;
    // other settings are installed as by SetCommunicationSettings.
    static bool ReinstateCommunicationSettings(ExceptionAccumulator& errors,
                                               const CommunicationSettings& settings);

    // --- Discovered nodes ---------------------------------------------------
    // The list holds references to model nodes, not owned: keep it filled only
    // while they live (DiscoveredNodesScope does that).
    static void SaveDiscoveredNodes(const std::vector<ConfigNode*>& nodes);
    static void GetDiscoveredNodes(std::vector<ConfigNode*>& nodes);
    static void ClearDiscoveredNodes();
    // The first node of the list that is a bind target with that QvNet ID.
    static bool FindDiscoveredNode(ExceptionAccumulator& errors, std::uint32_t qvNetId,
                                   ConfigNode*& node);

    // --- Device and network -------------------------------------------------
    bool Ping(ExceptionAccumulator& errors, std::uint32_t address,
              std::chrono::milliseconds timeout);
    // True only when the device stays silent (it is rebooting).
    bool Reboot(ExceptionAccumulator& errors, std::uint32_t address);
    // Listens for 7 seconds; every answer goes to the handler.
    bool BroadcastQuery(ExceptionAccumulator& errors, QvNetQueryHandler& handler);
    // Messages for the program lost before they could be taken (see
    // IDeviceLink::GetReceiveLossCount); the scope keeps the link up between
    // two readings.
    std::uint64_t GetReceiveLossCount() const;
    bool QueryNode(ExceptionAccumulator& errors, std::uint32_t address, QvNetQueryHandler& handler);
    // The name is cut to the capacity (at most 24 characters).
    bool GetDeviceInfo(ExceptionAccumulator& errors, std::uint32_t address, DeviceInfoAnswer& info,
                       std::size_t nameCapacity = kDeviceNameCapacity);
    bool GetDateTime(ExceptionAccumulator& errors, std::uint32_t address, QvNetTime& time);
    // The VMs an enclosure holds (at most capacity): throws a QvError on every
    // failure and adds nothing.
    bool GetVMList(ExceptionAccumulator& errors, std::uint32_t address, std::uint8_t capacity,
                   std::vector<std::uint16_t>& vms, std::vector<std::uint8_t>& states);

    // --- Boards, ports and enclosure values ---------------------------------
    bool GetIOBoardInfo(ExceptionAccumulator& errors, std::uint32_t address, std::uint8_t slot,
                        std::vector<std::uint16_t>& words);
    bool GetCenterBoardInfo(ExceptionAccumulator& errors, std::uint32_t address, std::uint8_t slot,
                            std::vector<std::uint16_t>& words);
    bool GetCPUBoardInfo(ExceptionAccumulator& errors, std::uint32_t address, std::uint8_t slot,
                         std::vector<std::uint16_t>& words);
    bool GetSerialPortSettings(ExceptionAccumulator& errors, std::uint32_t address,
                               std::uint8_t port, QvNetSerialPortSettings& settings);
    bool GetASPIConversionFactor(ExceptionAccumulator& errors, std::uint32_t address,
                                 std::uint8_t& factor);
    bool GetReplicationLevel(ExceptionAccumulator& errors, std::uint32_t address,
                             QvNetReplication& replication);
    bool GetPhysicalMatrixFlags(ExceptionAccumulator& errors, std::uint32_t address,
                                std::uint8_t matrix, std::uint32_t& flags);
    // The value a legacy panel maps the key code to, in the map of the kind.
    bool GetKeyMapping(ExceptionAccumulator& errors, std::uint32_t address, LegacyKeyKind kind,
                       std::uint16_t key, std::uint16_t& value);

    // --- Virtual matrices, channels, presets and signals --------------------
    // A product-family bad-packet or request-failed answer is a silent false.
    bool GetVMDefinition(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t vm,
                         VMDefinition& definition);
    bool GetChannelDefinition(ExceptionAccumulator& errors, std::uint32_t address, bool destination,
                              std::uint16_t vm, std::uint16_t channel, std::size_t expected,
                              std::vector<std::uint16_t>& connectors);
    bool GetChannelName(ExceptionAccumulator& errors, std::uint32_t address, bool destination,
                        std::uint16_t vm, std::uint16_t channel, std::string& name,
                        std::size_t capacity);
    // The address is the VM's.
    bool GetAvailableLocalPresets(ExceptionAccumulator& errors, std::uint32_t vmAddress,
                                  std::size_t capacity, std::vector<std::uint16_t>& presets);
    bool GetLocalPresetDefinition(ExceptionAccumulator& errors, std::uint32_t address,
                                  std::uint16_t vm, std::uint16_t preset, std::size_t capacity,
                                  std::vector<QvNetPresetPair>& pairs);
    bool GetLocalPresetName(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t vm,
                            std::uint16_t preset, std::string& name, std::size_t capacity);
    bool GetSignalName(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t vm,
                       std::uint16_t signal, std::string& name, std::size_t capacity);
    bool GetSignalType(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t vm,
                       std::uint16_t signal, ConnectorSignalType& type, std::size_t capacity);
    bool GetVMPartition(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t vm,
                        std::uint8_t spare, std::uint16_t partition, bool direction,
                        std::size_t memberCapacity, VMPartitionRecord& record);

    // --- Operations that send nothing ---------------------------------------
    bool GetChannelLabel(ExceptionAccumulator& errors, std::uint32_t address, bool destination,
                         std::uint16_t vm, std::uint16_t channel, std::string& text,
                         std::size_t capacity);
    bool GetLocalPresetLabel(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t vm,
                             std::uint16_t preset, std::string& text, std::size_t capacity);
    bool GetSignalDescription(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t vm,
                              std::uint16_t signal, std::string& text, std::size_t capacity);
    bool GetVMName(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t vm,
                   std::string& text, std::size_t capacity);
    bool GetDescription(ExceptionAccumulator& errors, std::uint32_t address, std::string& text,
                        std::size_t capacity);
    // Builds and drops a session; the text is left as it is.
    bool GetName(ExceptionAccumulator& errors, std::uint32_t address, std::string& text);

    // --- Bindings -----------------------------------------------------------
    // vm ← 0xFFFF and channel ← 0 before asking; kept on failure.
    bool GetMonitorDestination(ExceptionAccumulator& errors, std::uint32_t address,
                               std::uint16_t& vm, std::uint16_t& channel, std::uint8_t& index,
                               std::uint8_t monitorKind, std::uint16_t bindingIndex);
    // At most 17 IDs.
    bool GetBindings(ExceptionAccumulator& errors, std::uint32_t address,
                     std::vector<std::uint32_t>& ids, std::uint16_t bindingIndex);
    bool GetVMBinding(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t& vm,
                      std::uint8_t& value, std::uint16_t bindingIndex);
    // Key number from 0.
    bool GetButtonBinding(ExceptionAccumulator& errors, std::uint32_t address, std::uint16_t key,
                          KeyMapping& binding);
    bool GetBindingRelationships(ExceptionAccumulator& errors, std::uint32_t address,
                                 std::vector<std::string>& relationships);

    // --- Namespace records --------------------------------------------------
    bool GetApplicationDetails(ExceptionAccumulator& errors, std::uint32_t address,
                               ApplicationDetails& details);
    bool GetConstituentVMDetails(ExceptionAccumulator& errors, std::uint32_t address,
                                 std::uint16_t metaVM, std::uint32_t& number, std::string& name,
                                 std::string& abbreviation);
    bool GetTopologyInNamespace(ExceptionAccumulator& errors, std::uint32_t address,
                                std::array<std::uint32_t, 3>& numbers);

    // --- Other --------------------------------------------------------------
    bool GetNumberedByteList(ExceptionAccumulator& errors, std::uint32_t address,
                             std::uint16_t number, std::vector<std::uint8_t>& bytes);

protected:
    // A session for one request to the address.
    static std::unique_ptr<IDeviceLinkSession> OpenSession(std::uint32_t address);

private:
    std::unique_ptr<IDeviceLinkSession> anchor_;  // keeps the link open
};

// Fills the discovered-node list for its lifetime and empties it on every way
// out, so the list never outlives the nodes it refers to.
class DiscoveredNodesScope {
public:
    explicit DiscoveredNodesScope(const std::vector<ConfigNode*>& nodes);
    DiscoveredNodesScope(const DiscoveredNodesScope&) = delete;
    DiscoveredNodesScope& operator=(const DiscoveredNodesScope&) = delete;
    ~DiscoveredNodesScope();
};

// The one-line text of the current communication settings.
std::string DescribeCommunicationSettings();

}  // namespace qv
