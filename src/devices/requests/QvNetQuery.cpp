/*
 * Holds the state that queries share across the process: the settings in force, the link, the
 * discovered nodes and the count of live query scopes. A scope opens a session to the PC's own
 * address, checks that the link runs on the settings in force and only then counts itself; while
 * the count is above zero, new settings are refused. New settings pass range checks, are tried
 * with a short session and come into force only if the link came up with them. Settings, nodes and
 * link each have a mutex; a settings install takes the link mutex inside the settings mutex.
 */
#include "devices/requests/QvNetQuery.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <unordered_map>

#include "devices/requests/DeviceLinkPlatform.h"
#include "devices/requests/QvNetQueryTexts.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "foundation/TypedErrors.h"
#include "model/BindTarget.h"
#include "model/ConfigNode.h"
#include "net/QvNetPacketHeader.h"

namespace qv {
namespace {

namespace T = QvNetQueryTexts;

// The process-wide values of the request layers.
struct LinkScopeState {
    // Counts the QvNetQuery objects whose constructor ran to its end. At 1 or more, a settings
    // change is refused.
    std::atomic<std::int32_t> users = 0;
    std::mutex settingsMutex;  // current, and a settings install as a whole
    CommunicationSettings current{CommLinkType_LoopBack, 1};
    std::mutex nodesMutex;
    std::vector<ConfigNode*> discovered;
    // The first discovered bind target of each QvNet ID: every bound device
    // of a discovery looks its enclosures up here.
    std::unordered_map<std::uint32_t, ConfigNode*> discoveredById;
    std::mutex linkMutex;
    // Not owned. While it is null, Link() uses the platform link below, which is built on first
    // need and then kept.
    IDeviceLink* installed = nullptr;
    std::unique_ptr<DeviceLinkPlatform> platform;
};

LinkScopeState& State() {
    // Built on the first call, so code that runs during static initialisation can already use it.
    static LinkScopeState state;
    return state;
}

CommunicationSettings CurrentSettings() {
    auto& s = State();
    std::lock_guard lock(s.settingsMutex);
    // A copy leaves the lock, so the caller can read it in peace while another thread installs new
    // settings.
    return s.current;
}

void AddClass9(ExceptionAccumulator& errors, const std::string& text) {
    errors.Add(QvError(text.c_str(), ErrorRating_Error));
}

bool IsSupportedBaud(std::uint32_t baud, bool serialCode) {
    static constexpr std::array<std::uint32_t, 10> kBauds{1200,  2400,  4800,   9600,   19200,
                                                          38400, 57600, 115200, 230400, 460800};
    // Serial settings may also carry the value kSerialBaudCode115200; modem settings must name a
    // rate from the table. 9600 passes for both, while 14400 is not in the table.
    if (serialCode && baud == kSerialBaudCode115200) return true;
    return std::find(kBauds.begin(), kBauds.end(), baud) != kBauds.end();
}

// The error of a link that did not come up with the settings.
HostSystemError LinkUnavailableError(const CommunicationSettings& settings, IDeviceLink& link) {
    const std::int32_t here = QV_LOC(SourceFile::QvNetQuery);
    // Only the serial and Ethernet errors carry the port as their number. TCP puts address and
    // port into the text instead.
    const auto port = static_cast<std::int32_t>(settings.GetPort());
    switch (settings.GetType()) {
        case CommLinkType_LoopBack: {
            HostSystemError e(HostSystemError::ErrorType_LoopbackNotSupported, 0,
                              HostSystemError::kNoNumber);
            e.AppendText(T::kPseudoSession);
            return e;
        }
        case CommLinkType_Serial:
            return HostSystemError(HostSystemError::ErrorType_SerialPortUnavailable, here, port);
        case CommLinkType_Ethernet:
            return HostSystemError(HostSystemError::ErrorType_NICUnavailable, here, port);
        case CommLinkType_BCSSerial:
            return HostSystemError(HostSystemError::ErrorType_BCS_Serial_Unavailable, here,
                                   HostSystemError::kNoNumber);
        case CommLinkType_Modem:
            return HostSystemError(HostSystemError::ErrorType_ModemUnavailable, here,
                                   HostSystemError::kNoNumber);
        case CommLinkType_BCSModem:
            return HostSystemError(HostSystemError::ErrorType_BCS_Modem_Unavailable, here,
                                   HostSystemError::kNoNumber);
        case CommLinkType_UDP: {
            // Why the port did not open (another program holding it).
            HostSystemError e(HostSystemError::ErrorType_UDP_Unavailable, here,
                              HostSystemError::kNoNumber);
            // With no cause known the lead is left out too, so the message does not end in a lead
            // without a reason.
            const std::string cause = link.GetLastErrorText();
            if (!cause.empty()) e.AppendText(T::kLinkCauseLead + cause);
            return e;
        }
        case CommLinkType_TCP:
            return HostSystemError(HostSystemError::ErrorType_TCP_Unavailable,
                                   "at " + settings.GetIPAddress() + "/" +
                                       std::to_string(settings.GetPort()) + ": " +
                                       link.GetLastErrorText(),
                                   here);
    }
    return HostSystemError(HostSystemError::ErrorType_Unknown, here, HostSystemError::kNoNumber);
}

}  // namespace

// --- Link scope ---------------------------------------------------------------

QvNetQuery::QvNetQuery() {
    IDeviceLink& link = Link();
    // The session brings the link up with the mediator's settings.
    auto anchor = link.OpenSession(kPcNodeAddress);
    const CommunicationSettings current = CurrentSettings();
    // Tested first, so that a missing configuration is told as such and not as a link that failed.
    if (current.GetType() == CommLinkType_LoopBack)
        throw QvError(T::kNoLinkLayer, ErrorRating_Error);
    // A link that is up on other settings is refused rather than used, because the requests would
    // go out over a link other than the configured one.
    if (link.IsLinkKeptOpen() && !(link.GetLinkSettings() == current)) {
        throw QvError(T::kLinkUnavailable, ErrorRating_Error);
    }
    // A link that did not come up (a port another program holds) is told
    // as such, never as devices that did not answer.
    if (!link.IsLinkKeptOpen()) throw LinkUnavailableError(current, link);
    // These steps come last on purpose. The destructor does not run for a constructor that threw,
    // so a count raised earlier would never come down again and would block settings changes; the
    // session in the local is dropped by itself.
    anchor_ = std::move(anchor);
    ++State().users;
}

QvNetQuery::~QvNetQuery() {
    --State().users;
    anchor_.reset();
}

// The pointer is not owned: the caller must keep the link alive until another link or null is
// installed. A platform link already built stays as it is and is used again after null.
IDeviceLink* QvNetQuery::InstallLink(IDeviceLink* link) {
    auto& s = State();
    std::lock_guard lock(s.linkMutex);
    return std::exchange(s.installed, link);
}

IDeviceLink& QvNetQuery::Link() {
    auto& s = State();
    // The lock covers only the choice of the link. The reference is used after the lock is gone,
    // so the link must not be swapped while somebody still works with it.
    std::lock_guard lock(s.linkMutex);
    if (s.installed != nullptr) return *s.installed;
    if (!s.platform) s.platform = std::make_unique<DeviceLinkPlatform>();
    return *s.platform;
}

void QvNetQuery::ResetForTests() {
    auto& s = State();
    s.users = 0;
    {
        // The inner block frees the settings mutex before the link mutex is taken, so the locks
        // here are held one after the other.
        std::lock_guard lock(s.settingsMutex);
        s.current = CommunicationSettings(CommLinkType_LoopBack, 1);
    }
    ClearDiscoveredNodes();
    std::lock_guard lock(s.linkMutex);
    s.installed = nullptr;
    // Destroys the program's own link; the next Link() call builds a new one.
    s.platform.reset();
}

std::int32_t QvNetQuery::GetLinkUserCount() { return State().users.load(); }

std::unique_ptr<IDeviceLinkSession> QvNetQuery::OpenSession(std::uint32_t address) {
    return Link().OpenSession(address);
}

// --- Settings -----------------------------------------------------------------

bool QvNetQuery::SetCommunicationSettings(ExceptionAccumulator& errors,
                                          const CommunicationSettings& settings) {
    auto& s = State();
    // Comes before the range checks, so a busy link gives this one error whatever the settings
    // hold.
    if (s.users.load() >= 1) {
        AddClass9(errors, T::kSettingsBusy);
        return false;
    }
    if (!ValidateCommunicationSettings(errors, settings)) return false;

    // Held to the end, so that trial, roll-back and the change of current are one step for every
    // reader. CurrentSettings() must not be called below: it takes the same mutex, which is not
    // recursive.
    std::lock_guard lock(s.settingsMutex);
    IDeviceLink& link = Link();
    // Taken from the link and not from current, because the roll-back has to restore what the link
    // itself was configured with.
    const CommunicationSettings previous = link.GetConfiguredSettings();
    // The old link goes down before the new settings go in, so that the trial session does not run
    // over it.
    link.CloseLink();
    link.SetCommunicationSettings(settings);
    bool up = false;
    {
        auto session = link.OpenSession(kPcNodeAddress);
        // Read while the trial session is still open, since a session is what keeps the link open.
        // Being open is not enough: the link must also report the new settings.
        up = link.IsLinkKeptOpen() && link.GetLinkSettings() == settings;
    }
    if (up) {
        s.current = settings;
        return true;
    }
    // The link did not come up: the mediator goes back to the settings in
    // force, so that the next scope neither is refused nor brings the failed
    // link up.
    HostSystemError error = LinkUnavailableError(settings, link);
    // The error is complete before the roll-back starts, because for UDP and TCP it reads the
    // link's last error text, which belongs to the failed attempt.
    link.SetCommunicationSettings(previous);
    link.CloseLink();
    errors.Add(std::move(error));
    return false;
}

bool QvNetQuery::ValidateCommunicationSettings(ExceptionAccumulator& errors,
                                               const CommunicationSettings& settings) {
    bool valid = true;
    // Notes the failure and lets the checks go on: serial settings with port 0 and an unsupported
    // baud rate give two errors.
    const auto fail = [&](const std::string& text) {
        AddClass9(errors, text);
        valid = false;
    };
    const std::string port = std::to_string(settings.GetPort());
    switch (settings.GetType()) {
        case CommLinkType_Serial:
            // Ports 1 to 512 pass; 0 and 513 fail.
            if (settings.GetPort() < 1 || settings.GetPort() > 512) {
                fail(T::kSerialPortRangeBefore + port + T::kSerialPortRangeAfter);
            }
            if (!IsSupportedBaud(settings.GetBaudRate(), true)) fail(T::kBaudUnsupported);
            break;
        case CommLinkType_Ethernet:
            if (settings.GetPort() > 15) fail(T::kNicRangeBefore + port + T::kNicRangeAfter);
            break;
        case CommLinkType_Modem:
            if (settings.GetPort() > 15) {
                fail(T::kSerialPortRangeBefore + port + T::kModemPortRangeAfter);
            }
            if (!IsSupportedBaud(settings.GetBaudRate(), false)) fail(T::kBaudUnsupported);
            if (settings.GetPhoneNumber().empty()) fail(T::kNoPhoneNumber);
            break;
        case CommLinkType_UDP:
            if (settings.GetIPAddress().empty()) fail(T::kNoIpAddress);
            break;
        case CommLinkType_TCP:
            if (settings.GetIPAddress().empty()) fail(T::kNoIpAddress);
            // The authentication is read from the link and not from the settings under test, so it
            // has to be installed beforehand.
            if (Link().GetAuthenticationSettings().GetType() == AuthenticationType_Invalid) {
                fail(T::kNoTcpAuthentication);
            }
            break;
        // LoopBack and the two BCS types have no checks and pass.
        default:
            break;
    }
    return valid;
}

bool QvNetQuery::SetAuthenticationSettings(ExceptionAccumulator& /*errors*/,
                                           const AuthenticationSettings& settings) {
    Link().SetAuthenticationSettings(settings);
    return true;
}

AuthenticationSettings QvNetQuery::GetAuthenticationSettings() {
    return Link().GetAuthenticationSettings();
}

CommunicationSettings QvNetQuery::GetCommunicationSettings() { return CurrentSettings(); }

bool QvNetQuery::ReinstateCommunicationSettings(ExceptionAccumulator& errors,
                                                const CommunicationSettings& settings) {
    // The no-link settings cannot go through SetCommunicationSettings, which accepts only settings
    // that a link came up with. They are put in force below without a trial.
    if (settings.GetType() != CommLinkType_LoopBack) {
        return SetCommunicationSettings(errors, settings);
    }
    auto& s = State();
    if (s.users.load() >= 1) {
        AddClass9(errors, T::kSettingsBusy);
        return false;
    }
    std::lock_guard lock(s.settingsMutex);
    IDeviceLink& link = Link();
    link.CloseLink();
    link.SetCommunicationSettings(settings);
    s.current = settings;
    return true;
}

void QvNetQuery::GetNICNames(std::map<int, std::string>& names) {
    std::array<std::string, kNICNameCount> found;
    Link().GetPortNames(CommLinkType_Ethernet, found);
    for (std::size_t i = 0; i < found.size(); ++i) {
        // Adapters keep their position as key, so gaps remain: names at 0 and 2 give the keys 0
        // and 2 and no key 1. Entries the map already has under other keys stay.
        if (found[i].empty()) continue;
        names[static_cast<int>(i)] = found[i].substr(0, kNICNameLength);
    }
}

bool QvNetQuery::CloseLink() {
    Link().CloseLink();
    return true;
}

std::string DescribeCommunicationSettings() {
    // One copy serves the whole text, so its parts cannot come from two different installs.
    const CommunicationSettings s = CurrentSettings();
    const std::string port = std::to_string(s.GetPort());
    const std::string baud = std::to_string(s.GetBaudRate());
    switch (s.GetType()) {
        case CommLinkType_LoopBack:
            return T::kDescribeNone;
        case CommLinkType_Serial:
            return "Serial Port: Comm#" + port + " @ " + baud + " baud";
        case CommLinkType_Ethernet:
            return "Ethernet: NIC[" + port + "]";
        case CommLinkType_BCSSerial:
            return "BCS Serial Port: Comm#" + port + " @ " + baud + " baud";
        case CommLinkType_Modem:
            return "Modem: Comm#" + port + " @ " + baud + " baud -- " +
                   " Phone: " + s.GetPhoneNumber();
        case CommLinkType_BCSModem:
            return "BCS Modem: Comm#" + port + " @ " + baud + " baud -- " +
                   " Phone: " + s.GetPhoneNumber();
        case CommLinkType_UDP:
            return "UDP - Address: " + s.GetIPAddress() + ", Port: " + port;
        case CommLinkType_TCP:
            return "TCP/IP - Address: " + s.GetIPAddress() + ", Port: " + port;
    }
    return T::kDescribeUnknown;
}

// --- Discovered nodes -----------------------------------------------------------

void QvNetQuery::SaveDiscoveredNodes(const std::vector<ConfigNode*>& nodes) {
    auto& s = State();
    std::lock_guard lock(s.nodesMutex);
    s.discovered = nodes;
    s.discoveredById.clear();
    for (ConfigNode* node : nodes) {
        // A node that is no BindTarget stays in the list but cannot be found by ID. try_emplace
        // leaves an existing entry alone: of two nodes with ID 5, the earlier one in the list is
        // found.
        if (const auto* target = dynamic_cast<const BindTarget*>(node)) {
            s.discoveredById.try_emplace(target->GetQvNetID(), node);
        }
    }
}

void QvNetQuery::GetDiscoveredNodes(std::vector<ConfigNode*>& nodes) {
    auto& s = State();
    std::lock_guard lock(s.nodesMutex);
    // Appends; what the caller's vector already holds stays in front.
    nodes.insert(nodes.end(), s.discovered.begin(), s.discovered.end());
}

void QvNetQuery::ClearDiscoveredNodes() {
    auto& s = State();
    std::lock_guard lock(s.nodesMutex);
    s.discovered.clear();
    s.discoveredById.clear();
}

bool QvNetQuery::FindDiscoveredNode(ExceptionAccumulator& /*errors*/, std::uint32_t qvNetId,
                                    ConfigNode*& node) {
    auto& s = State();
    std::lock_guard lock(s.nodesMutex);
    const auto found = s.discoveredById.find(qvNetId);
    // A miss is not an error: nothing is added and node keeps its value.
    if (found == s.discoveredById.end()) return false;
    node = found->second;
    return true;
}

DiscoveredNodesScope::DiscoveredNodesScope(const std::vector<ConfigNode*>& nodes) {
    // Scopes do not nest: an inner one replaces the list of the outer one, and its end leaves the
    // list empty for both.
    QvNetQuery::SaveDiscoveredNodes(nodes);
}

DiscoveredNodesScope::~DiscoveredNodesScope() { QvNetQuery::ClearDiscoveredNodes(); }

}  // namespace qv
