#pragma once
// The four link dialogs' logic: the PC serial port (with its link test and
// baud detection), the network adapter, UDP and TCP/IP. Each edits the
// fields the link command hands in (app/LinkDialogs.h) and exposes its
// controls' state; the Qt forms render it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/LinkDialogs.h"
#include "net/CommunicationSettings.h"
#include "net/QvNetQueryHandler.h"
#include "ui/dialogs/logic/DialogState.h"
#include "ui/dialogs/logic/IPv4Text.h"

namespace qv {
class ExceptionAccumulator;
class IPrompt;
}  // namespace qv

namespace qv::ui {

// The device side of the serial dialog's Test and Detect.
class ISerialLinkTrial {
public:
    virtual ~ISerialLinkTrial() = default;
    // The link settings in force.
    virtual CommunicationSettings Current() = 0;
    // Installs settings as the current link (refusals go into errors).
    virtual bool Install(ExceptionAccumulator& errors, const CommunicationSettings& settings) = 0;
    // Puts back settings read with Current().
    virtual bool Reinstate(ExceptionAccumulator& errors, const CommunicationSettings& settings) = 0;
    // One broadcast query in a link scope; the answers reach the handler. A
    // scope that cannot open throws its QvError.
    virtual void BroadcastQuery(ExceptionAccumulator& errors, QvNetQueryHandler& handler) = 0;
};

// The trial over the query layer (QvNetQuery).
class QueryLinkTrial : public ISerialLinkTrial {
public:
    CommunicationSettings Current() override;
    bool Install(ExceptionAccumulator& errors, const CommunicationSettings& settings) override;
    bool Reinstate(ExceptionAccumulator& errors, const CommunicationSettings& settings) override;
    void BroadcastQuery(ExceptionAccumulator& errors, QvNetQueryHandler& handler) override;
};

// Runs one device call. The desktop's form runs it on a worker while the
// dialog waits, busy, and cannot be closed; tests run it at once.
class IDeviceCallRunner {
public:
    virtual ~IDeviceCallRunner() = default;
    virtual void Run(const std::function<void()>& call) = 0;
};

class ImmediateDeviceCallRunner : public IDeviceCallRunner {
public:
    void Run(const std::function<void()>& call) override { call(); }
};

// "Change PC Serial Port Settings". The logic is also the broadcast query's
// answer handler: an answer of a supported device kind proves the link.
class PCComPortDialogLogic : public QvNetQueryHandler {
public:
    static constexpr int kPortCombo = 11305;
    static constexpr int kBaudList = 1133;
    static constexpr int kUseAtStartup = 1316;
    static constexpr int kStatus = 1306;
    static constexpr int kTest = 11304;
    static constexpr int kDetect = 1303;
    static constexpr int kPortCount = 512;

    PCComPortDialogLogic(SerialLinkFields& fields, bool showStartupOption,
                         ISerialLinkTrial& trial, IDeviceCallRunner& runner, IPrompt& prompt);

    // The port list's entry for COM port number (1 and up): the name and
    // the device it opens, "COM1 (ttyS0)".
    static std::string PortRowText(int number);
    // The ten rates of the list, in order.
    static const std::array<std::int32_t, 10>& ListedRates();
    // The seven rates detection tries, in order.
    static void FillDetectionRates(std::vector<std::int32_t>& rates);
    // The list entry of a rate, or -1 when the list has none (12 is 115200).
    static int RateEntry(std::int32_t rate);

    const DialogState& State() const { return state_; }
    // Called after every change of the state while a handler runs, so that
    // the form shows each status line before the next device call.
    void SetChangeListener(std::function<void()> listener) { changed_ = std::move(listener); }

    void OnBaudChanged(int entry);
    void OnPortChanged(int entry);
    void OnUseAtStartup(bool checked);
    // Both may throw the QvError of a link scope that cannot open; the
    // dialog then ends without OK (call OnEndedWithoutOk).
    void OnTest();
    void OnDetectBaud();
    // Writes the choice into the fields.
    void OnOk();
    // Cancel, or an end through an error: the link of the opening goes back.
    void OnEndedWithoutOk();
    // Cancel while Test or Detect runs (from the UI thread, while the try
    // waits on the runner): the try ends at its next check, the detection
    // tries no further rate and warns of nothing; the status line says so.
    // The dialog then ends without OK.
    void OnCancelDuringTry();
    bool CancelRequested() const { return cancelled_; }

    std::int32_t PortIndex() const { return portIndex_; }
    std::int32_t BaudRate() const { return baudRate_; }

    // Every answer of a supported device kind counts.
    void HandleUnknownEnclosure(std::uint32_t, const QvNetDeviceInfo&) override { Answered(); }
    void HandleTorvane(std::uint32_t, const QvNetDeviceInfo&) override { Answered(); }
    void HandleFourWTR(std::uint32_t, const QvNetDeviceInfo&) override { Answered(); }
    void HandleQuillet(std::uint32_t, const QvNetDeviceInfo&) override { Answered(); }
    void HandleHalvex(std::uint32_t, const QvNetDeviceInfo&) override { Answered(); }
    void Handle8W3000(std::uint32_t, const QvNetDeviceInfo&) override { Answered(); }
    void HandleSaberin(std::uint32_t, const QvNetDeviceInfo&) override { Answered(); }
    void HandleTorvaneQJ(std::uint32_t, const QvNetDeviceInfo&) override { Answered(); }
    void HandleRTV(std::uint32_t, const QvNetDeviceInfo&) override { Answered(); }
    void HandleUnknownController(std::uint32_t, const QvNetDeviceInfo&) override { Answered(); }
    void HandleFrontPanel(std::uint32_t, const QvNetDeviceInfo&) override { Answered(); }
    void HandleKeyedFrontPanel(std::uint32_t, const QvNetDeviceInfo&) override { Answered(); }
    void HandleQRD(std::uint32_t, const QvNetDeviceInfo&) override { Answered(); }
    void HandleStatusPanel(std::uint32_t, const QvNetDeviceInfo&) override { Answered(); }
    void HandleStatusDisplayUnit(std::uint32_t, const QvNetDeviceInfo&) override { Answered(); }
    void HandlePowerSupply(std::uint32_t, const QvNetDeviceInfo&) override { Answered(); }
    // A try listens until Cancel.
    bool CanStopListening() const override { return true; }
    bool StopListening() const override { return cancelled_; }

private:
    void Answered() { answerReceived_ = true; }
    void SetStatus(std::string text);
    void SelectBaudEntry();
    bool TryLinkSettings(std::uint32_t port, std::int32_t rate, ExceptionAccumulator& errors);
    // Trial settings, then one broadcast, as one device call.
    void TryAndQuery(std::uint32_t port, std::int32_t rate, ExceptionAccumulator& errors);

    SerialLinkFields& fields_;
    ISerialLinkTrial& trial_;
    IDeviceCallRunner& runner_;
    IPrompt& prompt_;
    CommunicationSettings opening_;
    std::int32_t portIndex_ = -1;
    std::int32_t baudRate_ = 0;
    bool useAtNextStartup_ = false;
    bool answerReceived_ = false;
    std::atomic<bool> cancelled_{false};  // read by the try's thread
    DialogState state_;
    std::function<void()> changed_;
};

// "Ethernet Communication Settings".
class EthernetSettingsLogic {
public:
    static constexpr int kAdapterList = 1368;
    static constexpr int kLlc = 1380;
    static constexpr int kUseAtStartup = 11012;

    // adapters: index -> name as the query layer lists them.
    EthernetSettingsLogic(EthernetLinkFields& fields, bool showStartupOption,
                          std::map<int, std::string> adapters);

    const DialogState& State() const { return state_; }
    // True when there is no adapter: the form shows "No valid NIC cards
    // detected..." and ends with OK at once (the index is then -1).
    bool NoAdapters() const { return adapters_.empty(); }
    void OnAdapterChanged(int entry);
    void OnUseAtStartup(bool checked);
    // The index whose name is the chosen one (the lower of equal names), or -1.
    std::int32_t GetAdapterIndex() const;
    void OnOk();

private:
    EthernetLinkFields& fields_;
    std::map<int, std::string> adapters_;
    std::string adapterName_;
    DialogState state_;
};

// "UDP Settings".
class UdpSettingsLogic {
public:
    static constexpr int kAddress = 11013;
    static constexpr int kPort = 11014;
    static constexpr int kUseAtStartup = 11015;

    explicit UdpSettingsLogic(UDPLinkFields& fields);
    const DialogState& State() const { return state_; }
    // The four fields the address control shows.
    const IPv4Fields& AddressFields() const { return address_; }
    // OK with what the controls hold: the refusal text, or empty when the
    // fields took the values.
    std::string OnOk(const std::string& portText, const IPv4Fields& address, bool useAtStartup);

private:
    UDPLinkFields& fields_;
    IPv4Fields address_;
    DialogState state_;
};

// "IP Communication Settings".
class TcpSettingsLogic {
public:
    static constexpr int kAccessPoint = 13001;
    static constexpr int kPort = 13002;
    static constexpr int kUseAtStartup = 13003;
    static constexpr int kUserName = 13004;
    static constexpr int kPassword = 13005;
    static constexpr int kAddress = 13006;
    // Our own: the reveal box and the note under the "User" group.
    static constexpr int kShowPassword = 13007;
    static constexpr int kLoginNote = 13008;
    static constexpr std::uint32_t kDefaultPort = 3500;

    explicit TcpSettingsLogic(TCPLinkFields& fields);
    // The address and port the dialog starts with (no address: empty fields).
    void SetAddress(const std::string& address, std::uint32_t port);
    const DialogState& State() const { return state_; }
    const IPv4Fields& AddressFields() const { return address_; }
    void OnShowPassword(bool shown);
    // OK with what the controls hold: the refusal text, or empty when the
    // fields took the values (the credentials go into fields.credentials).
    std::string OnOk(const std::string& portText, const IPv4Fields& address, bool useAtStartup,
                     const std::string& userName, const std::string& password);

private:
    TCPLinkFields& fields_;
    IPv4Fields address_;
    DialogState state_;
};

}  // namespace qv::ui
