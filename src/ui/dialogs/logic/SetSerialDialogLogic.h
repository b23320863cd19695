#pragma once
// "Modify Serial Port Settings": the serial ports of one or more enclosures
// are edited on copies of them; "&OK" writes the copies into the model, and
// "&Download" does that and then configures every port of every enclosure
// on the devices, one step at a time, asking when the link to the PC was
// lost on the way.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/HardwareDialogs.h"
#include "model/Enumerations.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv {
class Enclosure;
class ExceptionAccumulator;
class IPrompt;
class QvProgress;
}  // namespace qv

namespace qv::ui {

// What the download walk reads of an enclosure of the model before it
// works on it.
struct SerialDownloadFacts {
    std::string name;
    std::uint32_t qvNetId = 0;
    std::int32_t portCount = 0;
    // The baud rate of every port, by port number - 1.
    std::vector<std::uint32_t> bauds;
};

// The device steps of the download; each is one device call.
class ISerialDownloadDevices {
public:
    virtual ~ISerialDownloadDevices() = default;
    virtual SerialDownloadFacts ReadFacts(const Enclosure& enclosure) = 0;
    // A device that does not answer has added its error.
    virtual bool CheckResponding(ExceptionAccumulator& errors, const Enclosure& enclosure) = 0;
    // Configures port n of the named enclosure; on failure it has shown its
    // own box.
    virtual bool ConfigurePort(ExceptionAccumulator& errors, const std::string& enclosureName,
                               std::int32_t port) = 0;
};

// The PC's side of the link.
class ISerialDownloadLink {
public:
    virtual ~ISerialDownloadLink() = default;
    // The link in use runs over a serial port of the PC.
    virtual bool IsSerial() = 0;
    // The stored serial settings with the rate, stored as the start-up link
    // and installed.
    virtual void Retune(std::uint32_t baudRate) = 0;
};

// Everything the dialog's buttons reach beyond the copies.
struct SetSerialServices {
    IPrompt* prompt = nullptr;
    ExceptionAccumulator* errors = nullptr;
    // Shows the accumulated errors in the error dialog.
    std::function<void()> reportErrors;
    // The write-back's progress display.
    QvProgress* progress = nullptr;
    // Runs the write-back as one operation on the model (under its lock).
    std::function<void(const std::function<void()>&)> modelOperation;
    ISerialDownloadDevices* devices = nullptr;
    ISerialDownloadLink* link = nullptr;
};

class SetSerialDialogLogic {
public:
    static constexpr int kEnclosure = 1091;
    static constexpr int kPort = 1173;
    static constexpr int kBaud = 1133;
    static constexpr int kMode = 1174;
    static constexpr int kEcho = 1395;
    static constexpr int kStatus = 1396;
    static constexpr int kFlow = 1175;
    static constexpr int kDataBits = 1184;
    static constexpr int kParity = 1179;
    static constexpr int kStopBits = 1183;
    static constexpr int kControlClass = 1186;
    static constexpr int kOk = 1176;
    static constexpr int kDownload = 1182;
    static constexpr int kCancel = 2;

    static constexpr std::uint16_t kNoControlClass = 0xFFFF;
    static constexpr int kMaxControlClass = 24;

    enum class Ending {
        // The dialog stays open.
        StaysOpen,
        // The dialog ends with OK.
        Ok,
        // The model was updated, the download halted.
        DownloadStopped,
    };

    // Copies every enclosure in order; a copy that cannot be made is
    // warned about and no further copies are made.
    SetSerialDialogLogic(std::vector<Enclosure*> nodes, std::int32_t initialPort, IPrompt& prompt);
    ~SetSerialDialogLogic();
    SetSerialDialogLogic(const SetSerialDialogLogic&) = delete;
    SetSerialDialogLogic& operator=(const SetSerialDialogLogic&) = delete;

    // Fills the lists; without any copy, warns and leaves the dialog empty.
    void OnInitDialog();

    void OnEnclosureChanged(int entry);
    void OnPortChanged(int entry);
    void OnBaudChanged(int entry);
    void OnModeChanged(int entry);
    void OnFlowChanged(int entry);
    void OnControlClassChanged(int entry);
    void OnEchoClicked(bool ticked);
    void OnStatusClicked(bool ticked);

    // Writes the copies into the model and says how it went; the dialog
    // always ends with OK.
    Ending OnOk(const SetSerialServices& services);
    // Writes the copies into the model and downloads every port.
    Ending OnDownload(const SetSerialServices& services);
    // Writes every copy back into the model enclosure it was made from, when
    // that enclosure still has the copy's QvNet ID and name.
    void UpdateModel(ExceptionAccumulator& errors, QvProgress* progress);

    // How the dialog ends on Cancel: Changed once UpdateModel has written a
    // copy into the model (a download refused after the write-back keeps the
    // dialog open with the model changed), else Cancel.
    SerialPortDialogResult CancelResult() const {
        return modelWritten_ ? SerialPortDialogResult::Changed : SerialPortDialogResult::Cancel;
    }

    const DialogState& State() const { return state_; }
    std::size_t CopyCount() const { return copies_.size(); }
    Enclosure& Copy(std::size_t index) const { return *copies_.at(index); }
    // 1-based number of the port shown.
    std::int32_t PortNumber() const { return portIndex_ + 1; }

private:
    Enclosure* Current() const;
    void FillPortSettings();
    void SelectPortSettings();
    void UpdateModeOptions();
    // The checks follow the port (and are enabled for a character mode).
    void ShowFlags(bool echo, bool status);
    bool Walk(const SetSerialServices& services);

    std::vector<Enclosure*> nodes_;
    std::int32_t initialPort_;
    IPrompt& prompt_;
    std::vector<std::unique_ptr<Enclosure>> copies_;
    std::size_t current_ = 0;
    std::int32_t portIndex_ = 0;
    std::vector<ZoCoreSerialBaud> bauds_;
    std::vector<ZoCoreSerialMode> modes_;
    std::vector<ZoCoreSerialFlow> flows_;
    DialogState state_;
    bool modelWritten_ = false;
};

// Modes 2, 63 and 191 take the echo and status flags; the others clear them.
bool IsCharacterMode(ZoCoreSerialMode mode);

}  // namespace qv::ui
