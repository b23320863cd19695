/*
 * Holds the logic of the dialogs that set up a serial, network adapter, UDP or TCP link. Each one
 * works on a fields structure owned by the caller and reads the user's choices back into it on OK.
 * The serial dialog can also try a link: it installs trial settings, broadcasts a query with
 * itself as the handler and judges by answerReceived_ whether a device replied. These trials
 * change the live communication settings, so ending without OK has to go through OnEndedWithoutOk,
 * which puts the opening settings back. UDP and TCP share one reader for port and address.
 */
#include "ui/dialogs/logic/LinkDialogLogic.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/AppPorts.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/Enumerations.h"
#include "net/AuthenticationSettings.h"
#include "platform/SerialLine.h"
#include "ui/dialogs/logic/DialogTexts.h"

namespace qv::ui {

namespace T = ui_text;

// --- The trial over the query layer --------------------------------------------

CommunicationSettings QueryLinkTrial::Current() { return QvNetQuery::GetCommunicationSettings(); }

bool QueryLinkTrial::Install(ExceptionAccumulator& errors, const CommunicationSettings& settings) {
    return QvNetQuery::SetCommunicationSettings(errors, settings);
}

bool QueryLinkTrial::Reinstate(ExceptionAccumulator& errors,
                               const CommunicationSettings& settings) {
    return QvNetQuery::ReinstateCommunicationSettings(errors, settings);
}

void QueryLinkTrial::BroadcastQuery(ExceptionAccumulator& errors, QvNetQueryHandler& handler) {
    // The query object lives only for this call, so the broadcast has to be finished with the
    // handler when it returns.
    QvNetQuery scope;
    (void)scope.BroadcastQuery(errors, handler);
}

// --- PC serial port -------------------------------------------------------------

namespace {

// Tried in this order, slowest first. It is shorter than the offered list: 1200, 230400 and 460800
// can be chosen by hand but are not detected.
constexpr std::array<std::int32_t, 7> kDetectionRates{2400, 4800, 9600, 19200, 38400, 57600,
                                                       115200};

}  // namespace

// A position in this array is also the row number in the baud list. RateEntry, OnBaudChanged and
// OnTest convert between the two, so rows and rates must stay in the same order.
const std::array<std::int32_t, 10>& PCComPortDialogLogic::ListedRates() {
    static constexpr std::array<std::int32_t, 10> rates{1200,  2400,  4800,   9600,   19200,
                                                        38400, 57600, 115200, 230400, 460800};
    return rates;
}

void PCComPortDialogLogic::FillDetectionRates(std::vector<std::int32_t>& rates) {
    rates.assign(kDetectionRates.begin(), kDetectionRates.end());
}

int PCComPortDialogLogic::RateEntry(std::int32_t rate) {
    // A rate stored as the code for 115200 is turned into the plain value first, or it would match
    // no row.
    if (rate == ZoCoreSerialBaud_115200Code) rate = ZoCoreSerialBaud_115200;
    const auto& rates = ListedRates();
    const auto it = std::find(rates.begin(), rates.end(), rate);
    return it == rates.end() ? -1 : static_cast<int>(it - rates.begin());
}

// Takes the port number counted from 1, whereas rows and portIndex_ count from 0.
std::string PCComPortDialogLogic::PortRowText(int number) {
    // The device the port means on this system, after the name.
    const std::string device =
        std::filesystem::path(ComPortDevicePath(static_cast<std::uint32_t>(number), kSerialDeviceDir))
            .filename()
            .string();
    return T::kComPrefix + std::to_string(number) + " (" + device + ")";
}

// The fields, trial, runner and prompt are kept by reference and must outlive this object.
// opening_ is read here, before a trial can change the settings, and is what OnEndedWithoutOk
// compares with and restores.
PCComPortDialogLogic::PCComPortDialogLogic(SerialLinkFields& fields, bool showStartupOption,
                                           ISerialLinkTrial& trial, IDeviceCallRunner& runner,
                                           IPrompt& prompt)
    : fields_(fields),
      trial_(trial),
      runner_(runner),
      prompt_(prompt),
      opening_(trial.Current()),
      portIndex_(static_cast<std::int32_t>(fields.portIndex)),
      baudRate_(static_cast<std::int32_t>(fields.baudRate)) {
    ControlState& ports = state_[kPortCombo];
    ports.rows.reserve(kPortCount);
    for (int i = 0; i < kPortCount; ++i) ports.rows.push_back(PortRowText(i + 1));
    // A stored index outside the list becomes the first port, and OnOk then writes that one back.
    if (portIndex_ < 0 || portIndex_ >= kPortCount) portIndex_ = 0;
    ports.selection = portIndex_;

    ControlState& baud = state_[kBaudList];
    for (const std::int32_t rate : ListedRates()) baud.rows.push_back(std::to_string(rate));
    SelectBaudEntry();

    state_[kUseAtStartup].text = T::kUseAtNextStartUp;
    state_[kUseAtStartup].visible = showStartupOption;
    state_[kStatus].text.clear();
    state_[kTest].text = T::kTestButton;
    state_[kDetect].text = T::kDetectBaudButton;
}

// Called on opening and after a detection, so that the selected row and the test button follow
// baudRate_.
void PCComPortDialogLogic::SelectBaudEntry() {
    // A stored rate the list does not offer selects nothing (the rate is
    // kept); "Test " waits for a selection.
    ControlState& baud = state_[kBaudList];
    baud.selection = RateEntry(baudRate_);
    state_[kTest].enabled = baud.selection >= 0;
}

void PCComPortDialogLogic::SetStatus(std::string text) {
    state_[kStatus].text = std::move(text);
    // The callback is optional. It is called at once so that the window can show progress in the
    // middle of a test or detection, before the handler returns.
    if (changed_) changed_();
}

void PCComPortDialogLogic::OnBaudChanged(int entry) {
    const auto& rates = ListedRates();
    // A row outside the list changes nothing, so the earlier rate and selection remain.
    if (entry < 0 || entry >= static_cast<int>(rates.size())) return;
    baudRate_ = rates[static_cast<std::size_t>(entry)];
    state_[kBaudList].selection = entry;
    state_[kTest].enabled = true;
}

void PCComPortDialogLogic::OnPortChanged(int entry) {
    if (entry < 0 || entry >= kPortCount) return;
    portIndex_ = entry;
    state_[kPortCombo].selection = entry;
}

void PCComPortDialogLogic::OnUseAtStartup(bool checked) {
    useAtNextStartup_ = checked;
    state_[kUseAtStartup].checked = checked;
}

// Installs the settings for one trial and tells whether that added no error. The port counts from
// 1. The installed settings stay in force afterwards.
bool PCComPortDialogLogic::TryLinkSettings(std::uint32_t port, std::int32_t rate,
                                           ExceptionAccumulator& errors) {
    CommunicationSettings settings(CommLinkType_LoopBack, 1);
    settings.SetType(CommLinkType_Serial);
    // The trial always uses the new framing; 12 goes out as 115200.
    settings.SetBaudRate(static_cast<std::uint32_t>(
        std::stol(ZoCoreSerialBaudToText(static_cast<ZoCoreSerialBaud>(rate)))));
    settings.SetPort(port);
    settings.SetUseOldFraming(false);
    // Success is judged by the count before and after, because detection passes one accumulator
    // through all its rates: with two errors from earlier rates, a count that is still two means
    // this rate was installed.
    const int before = errors.Count(ErrorRating_Error);
    (void)trial_.Install(errors, settings);
    return errors.Count(ErrorRating_Error) <= before;
}

void PCComPortDialogLogic::TryAndQuery(std::uint32_t port, std::int32_t rate,
                                       ExceptionAccumulator& errors) {
    // The lambda captures by reference and the callers read answerReceived_ straight afterwards,
    // so Run must not return before the work is done. The query is sent only if the settings went
    // in.
    runner_.Run([&] {
        if (TryLinkSettings(port, rate, errors)) trial_.BroadcastQuery(errors, *this);
    });
}

void PCComPortDialogLogic::OnTest() {
    const int entry = state_[kBaudList].selection;
    if (entry < 0) return;
    // Both flags are cleared before the trial starts, so an earlier answer or cancel cannot decide
    // this one.
    cancelled_ = false;
    answerReceived_ = false;
    SetStatus(T::kTestingCommunication);
    // The tested rate becomes the dialog's rate whether or not a device answers.
    baudRate_ = ListedRates()[static_cast<std::size_t>(entry)];
    ExceptionAccumulator errors;
    const auto port = static_cast<std::uint32_t>(portIndex_ + 1);
    TryAndQuery(port, baudRate_, errors);
    // After a cancel the status keeps the cancelling text instead of reporting a failure.
    if (cancelled_) return;
    const std::string numbers =
        std::to_string(port) + T::kAtBaudRate + std::to_string(baudRate_) + ".";
    SetStatus((answerReceived_ ? T::kTestSuccessPrefix : T::kTestFailedPrefix) + numbers);
}

void PCComPortDialogLogic::OnDetectBaud() {
    cancelled_ = false;
    bool found = false;
    SetStatus(T::kTryingToDetect);
    ExceptionAccumulator errors;
    const auto port = static_cast<std::uint32_t>(portIndex_ + 1);
    std::vector<std::int32_t> rates;
    // The rates are tried until one gets an answer: if a device answers at 9600, then 2400 and
    // 4800 have been tried before it and 19200 is not.
    FillDetectionRates(rates);
    for (const std::int32_t rate : rates) {
        // A cancel takes effect here, before the next rate is installed.
        if (found || cancelled_) break;
        SetStatus(T::kTryingActivityPrefix + std::to_string(port) + T::kAtBaudRate +
                  std::to_string(rate) + ".");
        // Cleared for each rate, so that an answer counts only for the rate it came in on.
        answerReceived_ = false;
        TryAndQuery(port, rate, errors);
        // An answer that arrives together with a cancel is not taken over, and baudRate_ keeps its
        // earlier value.
        if (answerReceived_ && !cancelled_) {
            baudRate_ = rate;
            SelectBaudEntry();
            SetStatus(T::kDetectSuccessPrefix + std::to_string(port) + T::kDetectedAtBaudRate +
                      std::to_string(rate) + ".");
            found = true;
            // Errors from the rates that failed before do not matter once one has worked.
            errors.Clear();
        }
    }
    // Neither the failure text nor the warning appears after a cancel.
    if (!found && !cancelled_) {
        SetStatus(T::kDetectFailedPrefix + std::to_string(port) + ".");
        prompt_.Message(T::kNoSerialCommunication, PromptIcon::Warning);
    }
    answerReceived_ = false;
}

// For use while a test or detection is under way. It sets the flag and the status but does not
// itself interrupt the running query; OnTest and OnDetectBaud read the flag when their current try
// returns.
void PCComPortDialogLogic::OnCancelDuringTry() {
    cancelled_ = true;
    SetStatus(T::kCancellingTryPrefix + std::to_string(portIndex_ + 1) + "...");
}

// The caller's fields change only here; until then the choices live in members.
void PCComPortDialogLogic::OnOk() {
    fields_.portIndex = static_cast<std::uint32_t>(portIndex_);
    fields_.baudRate = static_cast<std::uint32_t>(baudRate_);
    fields_.useAtNextStartup = useAtNextStartup_;
}

void PCComPortDialogLogic::OnEndedWithoutOk() {
    const CommunicationSettings now = trial_.Current();
    // Without a trial, or with one that ended on the same settings, there is nothing to restore
    // and the link is left alone.
    if (now == opening_) return;
    ExceptionAccumulator errors;
    (void)trial_.Reinstate(errors, opening_);
}

// --- Network adapter --------------------------------------------------------------

EthernetSettingsLogic::EthernetSettingsLogic(EthernetLinkFields& fields, bool showStartupOption,
                                             std::map<int, std::string> adapters)
    : fields_(fields) {
    // The map was passed by value, so its names can be moved out. Adapters without a name get no
    // row.
    for (auto& [index, name] : adapters) {
        if (!name.empty()) adapters_.emplace(index, std::move(name));
    }
    ControlState& list = state_[kAdapterList];
    int remembered = -1;
    // Rows follow ascending adapter index, but a row number is not an index: with adapters 3 and 7
    // and a stored index of 7, the remembered row is 1.
    for (const auto& [index, name] : adapters_) {
        if (index == fields_.adapterIndex) {
            remembered = static_cast<int>(list.rows.size());
            adapterName_ = name;
        }
        list.rows.push_back(name);
    }
    if (!adapters_.empty()) {
        // A stored adapter that is not present is replaced by the first row. With no adapters at
        // all, nothing is selected and the name is not set here.
        if (remembered < 0) {
            remembered = 0;
            adapterName_ = list.rows.front();
        }
        list.selection = remembered;
    }
    state_[kLlc].text = T::kLlcEnabled;
    state_[kLlc].visible = false;
    state_[kLlc].checked = fields_.llcEnabled;
    state_[kUseAtStartup].text = T::kUseAtNextStartUp;
    state_[kUseAtStartup].visible = showStartupOption;
    state_[kUseAtStartup].checked = false;
}

void EthernetSettingsLogic::OnAdapterChanged(int entry) {
    ControlState& list = state_[kAdapterList];
    if (entry < 0 || entry >= static_cast<int>(list.rows.size())) return;
    list.selection = entry;
    adapterName_ = list.rows[static_cast<std::size_t>(entry)];
}

void EthernetSettingsLogic::OnUseAtStartup(bool checked) { state_[kUseAtStartup].checked = checked; }

// Finds the index from the chosen name, as the list state holds names only. The result is -1 if no
// name matches, which is the case when there are no adapters.
std::int32_t EthernetSettingsLogic::GetAdapterIndex() const {
    for (const auto& [index, name] : adapters_) {
        if (name == adapterName_) return index;
    }
    return -1;
}

void EthernetSettingsLogic::OnOk() {
    fields_.useAtNextStartup = state_[kUseAtStartup].checked;
    // The hidden LLC box started in the flag's state: the flag comes back as
    // it went in.
    fields_.llcEnabled = state_[kLlc].checked;
    fields_.adapterIndex = GetAdapterIndex();
    fields_.adapterName = adapterName_;
}

// --- UDP ----------------------------------------------------------------------------

namespace {

constexpr std::int64_t kMaxPort = 65535;

// The port and the address of an OK into the fields, or the refusal (and
// the fields unchanged).
template <class Fields>
std::string ReadAddressAndPort(const std::string& portText, const IPv4Fields& address,
                               Fields& fields) {
    // The port is checked first, so its refusal is the one shown when the address is wrong as
    // well. The range also makes the cast below exact.
    const auto port = ReadInteger(portText, 0, kMaxPort);
    if (!port) return port.refusal;
    const auto parts = PartsOf(address);
    if (!parts) return T::kIncompleteAddress;
    fields.port = static_cast<std::uint32_t>(*port.value);
    // The address is written anew from its parts, so a field typed as "010" is stored as "10".
    fields.address = FormatIPv4(*parts);
    return {};
}

}  // namespace

// A stored address that ParseIPv4 does not accept opens as four empty fields.
UdpSettingsLogic::UdpSettingsLogic(UDPLinkFields& fields)
    : fields_(fields), address_(FieldsOf(ParseIPv4(fields.address))) {
    state_[kPort].text = std::to_string(fields.port);
    state_[kUseAtStartup].text = T::kUseAtNextStartUp;
}

std::string UdpSettingsLogic::OnOk(const std::string& portText, const IPv4Fields& address,
                                   bool useAtStartup) {
    // An empty string means accepted; after a refusal the startup choice is not stored either.
    if (std::string refusal = ReadAddressAndPort(portText, address, fields_); !refusal.empty()) {
        return refusal;
    }
    fields_.useAtNextStartup = useAtStartup;
    return {};
}

// --- TCP/IP ----------------------------------------------------------------------------

TcpSettingsLogic::TcpSettingsLogic(TCPLinkFields& fields) : fields_(fields) {
    // No address until SetAddress: nothing is invented.
    fields_.port = kDefaultPort;
    state_[kAccessPoint].rows = {T::kAccessPointTap};
    state_[kAccessPoint].selection = 0;
    state_[kPort].text = std::to_string(kDefaultPort);
    state_[kUseAtStartup].text = T::kUseAtNextStartup;
    state_[kUserName].maxLength = kCredentialFieldLength;
    state_[kPassword].maxLength = kCredentialFieldLength;
    state_[kPassword].masked = true;
    state_[kShowPassword].text = T::kShowPassword;
    state_[kShowPassword].checked = false;
    state_[kLoginNote].text = T::kLoginSentInClear;
}

void TcpSettingsLogic::SetAddress(const std::string& address, std::uint32_t port) {
    // The text is stored as given even if it does not parse; in that case only the four fields on
    // show are empty.
    fields_.address = address;
    fields_.port = port;
    address_ = FieldsOf(ParseIPv4(address));
    state_[kPort].text = std::to_string(port);
}

// Changes only how the password is displayed, not its text.
void TcpSettingsLogic::OnShowPassword(bool shown) {
    state_[kShowPassword].checked = shown;
    state_[kPassword].masked = !shown;
}

std::string TcpSettingsLogic::OnOk(const std::string& portText, const IPv4Fields& address,
                                   bool useAtStartup, const std::string& userName,
                                   const std::string& password) {
    // Returns before the startup choice and the credentials are written, so a refused OK leaves
    // all the fields as they were.
    if (std::string refusal = ReadAddressAndPort(portText, address, fields_); !refusal.empty()) {
        return refusal;
    }
    fields_.useAtNextStartup = useAtStartup;
    // Held to the 24 characters of a credential field; empty texts still go
    // to the link as plain-text authentication.
    fields_.credentials = AuthenticationSettings(AuthenticationType_PlainText, userName, password);
    return {};
}

}  // namespace qv::ui
