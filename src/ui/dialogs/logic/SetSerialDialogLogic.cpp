/*
 * Lets the serial port settings of several enclosures be edited on clones, then written to the
 * model and, on request, to the devices. The constructor clones the nodes, OnInitDialog fills the
 * lists for one port, and the change handlers put a choice into both the control state and the
 * current clone. A row number becomes a value through bauds_, modes_ and flows_, which belong to
 * the port shown, so FillPortSettings has to run before SelectPortSettings. OnOk and OnDownload
 * both start with UpdateModel, which pairs nodes_ and copies_ by index; OnDownload then has Walk
 * configure the devices from the updated model.
 */
#include "ui/dialogs/logic/SetSerialDialogLogic.h"

#include <algorithm>
#include <fmt/format.h>

#include "app/AppPorts.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/QvProgress.h"
#include "model/Enclosure.h"
#include "model/SerialPort.h"
#include "ui/dialogs/logic/SetSerialDialogTexts.h"

namespace qv::ui {

namespace T = ui_text;
using L = SetSerialDialogLogic;

namespace {

// Modes the dialog never offers: they show no selection on a port that has one.
bool IsOffered(ZoCoreSerialMode mode) {
    // FillPortSettings filters with this switch, so a mode not named here stays out of the list
    // even when the port supports it.
    switch (mode) {
        case ZoCoreSerialMode_Block232:
        case ZoCoreSerialMode_Block422:
        case ZoCoreSerialMode_Character422:
        case ZoCoreSerialMode_Character232:
        case ZoCoreSerialMode_Character232Stat:
            return true;
        default:
            return false;
    }
}

// Gives -1 for a value that is not listed. SelectPortSettings keeps that for the mode but raises
// it to 0 for baud and flow.
template <class T>
int PositionOf(const std::vector<T>& values, T value) {
    const auto at = std::find(values.begin(), values.end(), value);
    return at == values.end() ? -1 : static_cast<int>(at - values.begin());
}

// Refuses -1, the lists' mark for no selection, and refuses any entry while the vector is empty.
// The sign is tested before the cast to an unsigned type.
template <class T>
bool ValidEntry(const std::vector<T>& values, int entry) {
    return entry >= 0 && static_cast<std::size_t>(entry) < values.size();
}

// Shows a setting that cannot be changed: one row, selected and disabled.
void Fixed(ControlState& list, const char* entry) {
    list.rows = {entry};
    list.selection = 0;
    list.enabled = false;
}

}  // namespace

bool IsCharacterMode(ZoCoreSerialMode mode) {
    return mode == ZoCoreSerialMode_Character422 || mode == ZoCoreSerialMode_Character232 ||
           mode == ZoCoreSerialMode_Character232Stat;
}

SetSerialDialogLogic::SetSerialDialogLogic(std::vector<Enclosure*> nodes, std::int32_t initialPort,
                                           IPrompt& prompt)
    : nodes_(std::move(nodes)), initialPort_(initialPort), prompt_(prompt) {
    // Stopping at the first failure keeps copies_ a gapless prefix of nodes_, so equal indexes
    // belong together. If the second of three nodes fails, copies_ holds one entry and UpdateModel
    // handles just that pair.
    for (const Enclosure* node : nodes_) {
        try {
            std::unique_ptr<ConfigNode> made = node->Clone();
            // A null clone also fails this cast; either case ends the copying without a message,
            // unlike an exception.
            if (dynamic_cast<Enclosure*>(made.get()) == nullptr) break;
            // The cast above has proved the type, so ownership can pass to a pointer of the
            // derived type.
            copies_.push_back(std::unique_ptr<Enclosure>(static_cast<Enclosure*>(made.release())));
        } catch (const QvException& e) {
            prompt_.Message(std::string(e.GetText()) + T::kCopyFailedSuffix, PromptIcon::Warning);
            break;
        }
    }
}

// Defined here because the header only declares Enclosure, and destroying copies_ needs the
// complete type.
SetSerialDialogLogic::~SetSerialDialogLogic() = default;

// Null when nothing was copied, since current_ is then 0 and not below the size of 0. The handlers
// take null as a reason to do nothing.
Enclosure* SetSerialDialogLogic::Current() const {
    return current_ < copies_.size() ? copies_[current_].get() : nullptr;
}

void SetSerialDialogLogic::OnInitDialog() {
    ControlState& enclosures = state_[kEnclosure];
    enclosures.rows.clear();
    for (const auto& copy : copies_) enclosures.rows.push_back(copy->GetName());
    enclosures.selection = 0;
    Fixed(state_[kDataBits], T::kSetSerialDataBits);
    Fixed(state_[kParity], T::kSetSerialParity);
    Fixed(state_[kStopBits], T::kSetSerialStopBits);
    ControlState& classes = state_[kControlClass];
    classes.rows = {T::kSetSerialNoControlClass};
    // Row 0 is the entry for no class and row n is class n, so a row number doubles as the class
    // number from 1 to 24.
    for (int n = 1; n <= kMaxControlClass; ++n) classes.rows.push_back(std::to_string(n));
    classes.selection = 0;
    state_[kEcho].checked = true;
    state_[kStatus].checked = true;
    // The fixed lists and the control classes are filled by now; port, baud, mode and flow are
    // read from a copy, so they are left alone here.
    if (copies_.empty()) {
        enclosures.selection = -1;
        prompt_.Message(T::kNoEnclosuresSpecified, PromptIcon::Warning, T::kSetSerialDialogError);
        return;
    }
    current_ = 0;
    portIndex_ = 0;
    // initialPort_ counts from 1 and portIndex_ from 0: a 2 on an enclosure with two ports gives
    // index 1. Zero, a negative number or a port beyond the count falls back to the first port.
    if (initialPort_ > 0 && copies_.front()->GetSerialPortCount() >= initialPort_) {
        portIndex_ = initialPort_ - 1;
    }
    FillPortSettings();
    SelectPortSettings();
}

// Rebuilds the rows for the current port and selects the port itself. The baud, mode and flow
// selections still refer to the old rows until SelectPortSettings runs.
void SetSerialDialogLogic::FillPortSettings() {
    const Enclosure* copy = Current();
    if (copy == nullptr) return;
    const std::int32_t port = PortNumber();
    ControlState& ports = state_[kPort];
    ports.rows.clear();
    for (std::int32_t n = 1; n <= copy->GetSerialPortCount(); ++n) {
        const SerialPort* serial = copy->GetSerialPort(n);
        ports.rows.push_back(serial != nullptr ? serial->GetName() : std::to_string(n));
    }
    // An enclosure without ports leaves no row to select, hence -1.
    ports.selection = portIndex_ < static_cast<std::int32_t>(ports.rows.size()) ? portIndex_ : -1;

    copy->GetSupportedBaudRates(bauds_, port);
    ControlState& bauds = state_[kBaud];
    bauds.rows.clear();
    for (ZoCoreSerialBaud baud : bauds_) bauds.rows.push_back(ZoCoreSerialBaudToText(baud));

    std::vector<ZoCoreSerialMode> supported;
    copy->GetSupportedSerialModes(supported, port);
    modes_.clear();
    ControlState& modes = state_[kMode];
    modes.rows.clear();
    for (ZoCoreSerialMode mode : supported) {
        // A skipped mode enters neither modes_ nor the rows, which keeps their indexes equal. If
        // the second of three supported modes is skipped, row 1 stands for the third.
        if (!IsOffered(mode)) continue;
        modes_.push_back(mode);
        modes.rows.push_back(ZoCoreSerialModeToText(mode));
    }

    copy->GetSupportedFlowControls(flows_, port);
    ControlState& flows = state_[kFlow];
    flows.rows.clear();
    for (ZoCoreSerialFlow flow : flows_) flows.rows.push_back(ZoCoreSerialFlowToText(flow));
}

void SetSerialDialogLogic::SelectPortSettings() {
    const Enclosure* copy = Current();
    if (copy == nullptr) return;
    const std::int32_t port = PortNumber();
    const SerialPort* serial = copy->GetSerialPort(port);
    // The rate cannot be chosen on a USB port; a port without an object keeps the list enabled.
    state_[kBaud].enabled = serial == nullptr || !serial->IsUSB();
    // A rate or flow the port does not list shows the first entry; a mode
    // the dialog does not offer shows none.
    state_[kBaud].selection = std::max(PositionOf(bauds_, copy->GetSerialPortBaud(port)), 0);
    // The clamp yields 0 even for an empty list, which has no row 0, so the selection goes back to
    // -1. The same holds for the flow list below.
    if (bauds_.empty()) state_[kBaud].selection = -1;
    state_[kMode].selection = PositionOf(modes_, copy->GetSerialPortMode(port));
    state_[kFlow].selection = std::max(PositionOf(flows_, copy->GetSerialPortFlowControl(port)), 0);
    if (flows_.empty()) state_[kFlow].selection = -1;
    const std::uint16_t controlClass = copy->GetSerialPortControlClass(port);
    // 0xFFFF selects row 0, class 5 selects row 5, and a class above 24, such as 30, selects
    // nothing.
    state_[kControlClass].selection =
        controlClass == kNoControlClass ? 0 : (controlClass <= kMaxControlClass ? controlClass : -1);
    state_[kDataBits].selection = state_[kParity].selection = state_[kStopBits].selection = 0;
    state_[kEcho].checked = copy->GetSerialPortEcho(port);
    state_[kStatus].checked = copy->GetSerialPortStatus(port);
    // Must come after the mode selection is set, because the enabling of the two checks is derived
    // from it.
    UpdateModeOptions();
}

// Changes only whether the checks take input; their ticks are set by the callers.
void SetSerialDialogLogic::UpdateModeOptions() {
    const int entry = state_[kMode].selection;
    // Without a mode offered, the checks stay as they are but take no input.
    const bool character = ValidEntry(modes_, entry) && IsCharacterMode(modes_[entry]);
    state_[kEcho].enabled = character;
    state_[kStatus].enabled = character;
}

void SetSerialDialogLogic::OnEnclosureChanged(int entry) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= copies_.size()) return;
    state_[kEnclosure].selection = entry;
    current_ = static_cast<std::size_t>(entry);
    // The new enclosure may have fewer ports than the old one, so the port index starts again at
    // the first.
    portIndex_ = 0;
    FillPortSettings();
    SelectPortSettings();
}

void SetSerialDialogLogic::OnPortChanged(int entry) {
    const Enclosure* copy = Current();
    if (copy == nullptr || entry < 0 || entry >= copy->GetSerialPortCount()) return;
    portIndex_ = entry;
    // Supported rates, modes and flows are asked for by port number, so a new port needs new rows
    // before its settings can be selected.
    FillPortSettings();
    SelectPortSettings();
}

void SetSerialDialogLogic::OnBaudChanged(int entry) {
    Enclosure* copy = Current();
    // A refused entry leaves both the list and the copy as they were, so the two do not drift
    // apart.
    if (copy == nullptr || !ValidEntry(bauds_, entry)) return;
    state_[kBaud].selection = entry;
    copy->SetSerialPortBaud(bauds_[entry], PortNumber());
}

void SetSerialDialogLogic::OnFlowChanged(int entry) {
    Enclosure* copy = Current();
    if (copy == nullptr || !ValidEntry(flows_, entry)) return;
    state_[kFlow].selection = entry;
    copy->SetSerialPortFlowControl(flows_[entry], PortNumber());
}

void SetSerialDialogLogic::OnModeChanged(int entry) {
    Enclosure* copy = Current();
    if (copy == nullptr || !ValidEntry(modes_, entry)) return;
    state_[kMode].selection = entry;
    const ZoCoreSerialMode mode = modes_[entry];
    const std::int32_t port = PortNumber();
    copy->SetSerialPortModeFlags(static_cast<std::uint8_t>(mode), port);
    // Reads the mode selection, so it has to follow the assignment above.
    UpdateModeOptions();
    const bool character = IsCharacterMode(mode);
    // A mode choice overrides earlier ticks: going from Block232 to Character232 sets both flags,
    // and going back clears both, in the copy as well as on screen.
    copy->SetSerialPortEcho(character, port);
    copy->SetSerialPortStatus(character, port);
    state_[kEcho].checked = character;
    state_[kStatus].checked = character;
}

void SetSerialDialogLogic::OnControlClassChanged(int entry) {
    Enclosure* copy = Current();
    if (copy == nullptr) return;
    // Unlike the other lists, an entry out of range is not ignored: -1, 0 and 25 all select row 0
    // and store kNoControlClass, while 24 stores 24.
    const bool chosen = entry > 0 && entry <= kMaxControlClass;
    state_[kControlClass].selection = chosen ? entry : 0;
    copy->SetSerialPortControlClass(chosen ? static_cast<std::uint16_t>(entry) : kNoControlClass,
                                    PortNumber());
}

void SetSerialDialogLogic::OnEchoClicked(bool ticked) {
    Enclosure* copy = Current();
    if (copy == nullptr) return;
    state_[kEcho].checked = ticked;
    copy->SetSerialPortEcho(ticked, PortNumber());
}

void SetSerialDialogLogic::OnStatusClicked(bool ticked) {
    Enclosure* copy = Current();
    if (copy == nullptr) return;
    state_[kStatus].checked = ticked;
    copy->SetSerialPortStatus(ticked, PortNumber());
}

void SetSerialDialogLogic::UpdateModel(ExceptionAccumulator& errors, QvProgress* progress) {
    if (progress != nullptr) {
        progress->SetTitle(T::kUpdatingModel);
        progress->SetRange(static_cast<std::int32_t>(nodes_.size()));
        progress->Show(true);
    }
    // There can be fewer copies than nodes when cloning ended early; the nodes beyond them are not
    // written.
    const std::size_t pairs = std::min(nodes_.size(), copies_.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        Enclosure& node = *nodes_[i];
        const Enclosure& copy = *copies_[i];
        // A node whose ID or name has changed since it was cloned no longer matches its copy and
        // is passed over without an error.
        if (node.GetQvNetID() == copy.GetQvNetID() && node.GetName() == copy.GetName()) {
            // Set before the update, so CancelResult reports a change even when the update adds
            // errors.
            modelWritten_ = true;
            node.Update(copy, errors);
        }
        if (progress != nullptr) progress->SendTick();
    }
    if (progress != nullptr) progress->Show(false);
}

namespace {

void WriteBack(SetSerialDialogLogic& logic, const SetSerialServices& services) {
    // Emptied first so that the callers' error checks speak of this write-back alone.
    services.errors->Clear();
    const auto update = [&] { logic.UpdateModel(*services.errors, services.progress); };
    if (services.modelOperation) {
        // The callers look at the errors as soon as this returns, so the operation has to have run
        // the update by then.
        services.modelOperation(update);
    } else {
        update();
    }
}

void Report(const SetSerialServices& services) {
    if (services.reportErrors) services.reportErrors();
}

bool HasErrors(const SetSerialServices& services) {
    return services.errors->Count(ErrorRating_Error) > 0;
}

}  // namespace

L::Ending SetSerialDialogLogic::OnOk(const SetSerialServices& services) {
    WriteBack(*this, services);
    if (!HasErrors(services)) {
        services.prompt->Message(T::kModelUpdated, PromptIcon::Information, T::kSerialHelpTip);
    } else {
        // The details come first, then the summary; without a reportErrors callback only the
        // summary appears.
        Report(services);
        services.prompt->Message(T::kErrorsUpdatingModel, PromptIcon::Warning);
    }
    return Ending::Ok;
}

L::Ending SetSerialDialogLogic::OnDownload(const SetSerialServices& services) {
    WriteBack(*this, services);
    // No device is touched after a failed write-back. The dialog stays open, with the part of the
    // model that was written left changed.
    if (HasErrors(services)) {
        Report(services);
        services.prompt->Message(std::string(T::kErrorsOccuredUpdating) + T::kUnableToDownload,
                                 PromptIcon::Warning, T::kSerialConfigurationError);
        return Ending::StaysOpen;
    }
    const bool stopped = Walk(services);
    // Done before the stop is handled, so errors still held by the accumulator are shown for a
    // halted download too.
    if (HasErrors(services)) Report(services);
    // Walk has already told the user why it stopped, so no summary follows.
    if (stopped) return Ending::DownloadStopped;
    services.prompt->Message(std::string(T::kModelUpdated) + (HasErrors(services)
                                                                  ? T::kUnableToDownload
                                                                  : T::kDownloadedSuccessfully),
                             PromptIcon::Information, T::kSerialHelpTip);
    return Ending::Ok;
}

// Answers true when the download stopped.
bool SetSerialDialogLogic::Walk(const SetSerialServices& services) {
    ExceptionAccumulator& errors = *services.errors;
    ISerialDownloadDevices& devices = *services.devices;
    IPrompt& prompt = *services.prompt;
    for (const Enclosure* node : nodes_) {
        // Read after the write-back and before any port is configured, so the rates used for
        // retuning are those of the updated model.
        const SerialDownloadFacts facts = devices.ReadFacts(*node);
        for (std::int32_t port = 1; port <= facts.portCount; ++port) {
            // A silent device has added its error; its other ports are skipped.
            if (!devices.CheckResponding(errors, *node)) break;
            if (!devices.ConfigurePort(errors, facts.name, port)) {
                // One failed port does not end the walk. Port 2 of an enclosure "Amp" with ID
                // 0x1A2B reads "Unable to configure serial port 2 on", then on the next line
                // "enclosure Amp at address 0x001a2b".
                errors.Add(QvError(fmt::format("{}{}{}{}{}0x{:06x}", T::kUnableToConfigurePort,
                                               port, T::kOnEnclosure, facts.name, T::kAtAddress,
                                               facts.qvNetId)
                                       .c_str(),
                                   ErrorClass_UnknownQvError, 0, 0, 0, ErrorRating_Error));
                continue;
            }
            // Taken before the next check, because a silent device adds its own error and could no
            // longer be told from earlier trouble.
            const bool earlierErrors = HasErrors(services);
            if (devices.CheckResponding(errors, *node)) continue;
            // Only a serial link can have been cut by the port just
            // configured; on any other the device stays silent, with its
            // error, and the walk goes on with the next enclosure.
            if (services.link == nullptr || !services.link->IsSerial()) break;
            Question question;
            question.text = T::kReconfigurePcPort;
            question.buttons = QuestionButtons::YesNo;
            question.icon = PromptIcon::Question;
            question.caption = T::kSerialHelpTip;
            const bool retune = prompt.Ask(question) == PromptAnswer::Yes;
            // What went wrong before the link was lost is shown before the
            // accumulator is emptied.
            if (earlierErrors) Report(services);
            // This also drops the error from the check that has just failed, as silence is
            // expected until the PC side matches.
            errors.Clear();
            if (!retune) {
                prompt.Message(T::kFurtherDownloadsFail, PromptIcon::None, T::kWarningCaption);
                return true;
            }
            // Rates are stored by port number less one, so port 2 takes bauds[1]; a port beyond
            // the list passes 0.
            const std::size_t at = static_cast<std::size_t>(port - 1);
            services.link->Retune(at < facts.bauds.size() ? facts.bauds[at] : 0);
            // An answer at the new rate resumes with the next port. Otherwise the walk ends for
            // the remaining enclosures too, and the error stays for OnDownload to report.
            if (devices.CheckResponding(errors, *node)) continue;
            prompt.Message(T::kCannotEstablish, PromptIcon::None, T::kSerialHelpTip);
            return true;
        }
    }
    // Ports may still have failed; false says only that the walk was not halted, and OnDownload
    // looks at the errors for the rest.
    return false;
}

}  // namespace qv::ui
