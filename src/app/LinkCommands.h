#pragma once
// The document's side of the device link: which link kind is current, the
// open of the stored last link when the document is made, the Communication
// menu (choose a kind, edit its settings in the kind's dialog and verify them
// at once), the link text of the status line and the "Error Dialog" command.
// The link itself belongs to the request layer (QvNetQuery); everything here
// runs on the UI thread.

#include <cstdint>
#include <optional>
#include <string>

#include "net/CommunicationSettings.h"

namespace qv {

class AuthenticationSettings;
class CommandRegistry;
class ExceptionAccumulator;
class ZoDocument;

namespace CommandId {
inline constexpr std::uint32_t kSerialPort = 33046;
inline constexpr std::uint32_t kEthernet = 33047;
inline constexpr std::uint32_t kTCPIP = 34044;
// No menu item; Ctrl+Shift+U.
inline constexpr std::uint32_t kUDP = 34013;
inline constexpr std::uint32_t kChangeCommSettings = 33486;
inline constexpr std::uint32_t kErrorDialog = 33488;
}  // namespace CommandId

// The link kinds share their numbers with CommLinkType: 1 serial port,
// 2 Ethernet, 4 modem, 6 UDP, 7 TCP; kLinkKindNone when no link is current.
using LinkKind = std::uint32_t;
inline constexpr LinkKind kLinkKindNone = 0xFFFF;

// "Current Communication Settings - " and the description of the settings
// the link layer holds now, with bytes that are not UTF-8 replaced.
std::string LinkStatusText();

class DocumentLink {
public:
    explicit DocumentLink(ZoDocument& document);
    // Wipes the TCP/IP credentials this document handed to the link layer.
    ~DocumentLink();
    DocumentLink(const DocumentLink&) = delete;
    DocumentLink& operator=(const DocumentLink&) = delete;

    // Whether a new document opens the stored last link as the last step of
    // its construction. Off until the program's start turns it on, so that
    // documents made by tests and tools leave the link alone.
    static void SetOpenLastLinkOnConstruction(bool on);
    static bool OpensLastLinkOnConstruction();

    LinkKind GetKind() const { return kind_; }
    const CommunicationSettings& GetSettings() const { return settings_; }
    // Set once by a successful start-up open.
    bool IsLinkOpened() const { return linkOpened_; }

    // With given settings: applies them as the link of their own type (a
    // type that is no link kind: false, nothing done). Without: the kind's
    // stored settings are edited in its dialog, stored and verified (a
    // dialog that does not end with OK: the kind stays as it was, false).
    // True when the link was accepted without a reported error.
    bool EstablishLink(bool interactive, LinkKind kind,
                       const std::optional<CommunicationSettings>& given);
    // The stored last link opened at start; a refusal is said in one box and
    // leaves the kind none. Never throws.
    void OpenLastLink();
    // The link text on the frame's status line; the idle handler calls it.
    void UpdateLinkStatusText();

    // --- Commands (each in the document's command guard) ---------------------------------
    void OnSerialPort();
    void OnEthernet();
    void OnTCPIP();
    void OnUDP();
    void OnChangeCommSettings();
    void OnErrorDialog();

    // The six commands with their update rules; the link commands are
    // disabled while a worker runs.
    void RegisterCommands(CommandRegistry& registry);

private:
    // Installs the settings in the link layer; once the link runs on other
    // settings than TCP/IP, the credentials handed over for TCP/IP are wiped.
    bool Apply(ExceptionAccumulator& errors, const CommunicationSettings& settings);
    void HandOverCredentials(ExceptionAccumulator& errors, const AuthenticationSettings& login);
    void ForgetCredentials();
    void WarnTcpLoginOnce();
    // The end of EstablishLink: reports new errors of rating error.
    bool Outcome(int errorsBefore, int errorsAfter);
    // Serial port and UDP: the stored settings applied without a dialog.
    void ApplyStoredKind(LinkKind kind, const char* question);
    // The end of a kind command: the error report with its question, the
    // kind made current, the link text.
    void FinishKindCommand(LinkKind kind, const char* question);
    bool LinkCommandEnabled() const;

    ZoDocument& document_;
    LinkKind kind_ = kLinkKindNone;
    CommunicationSettings settings_;
    bool linkOpened_ = false;
    bool credentialsHandedOver_ = false;
    bool tcpWarningShown_ = false;
};

// The link commands and the last-configuration commands of the document.
void RegisterLinkCommands(CommandRegistry& registry, ZoDocument& document);

}  // namespace qv
