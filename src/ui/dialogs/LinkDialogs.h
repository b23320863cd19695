#pragma once
// The Qt forms of the four link dialogs over their logic classes.

#include <QDialog>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialogs/DeviceCallRunner.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/logic/LinkDialogLogic.h"

class QCheckBox;
class QLineEdit;

namespace qv {
class IPrompt;
}

namespace qv::ui {

class IpAddressEdit;

// "Change PC Serial Port Settings". While a Test or Detect tries the link
// every control but Cancel is disabled; Cancel ends the try at its next
// check (the status line says so) and the dialog as soon as the try is over.
class PCComPortDialog : public QDialog {
    Q_OBJECT
public:
    PCComPortDialog(SerialLinkFields& fields, bool showStartupOption, ISerialLinkTrial& trial,
                    IPrompt& prompt, QWidget* parent = nullptr);
    // Tests run the device calls at once.
    void SetRunner(IDeviceCallRunner& runner);

    PCComPortDialogLogic& Logic() { return *logic_; }
    // What a Test or Detect threw: the dialog ended without OK; the caller
    // throws it again so that its guard shows it.
    std::exception_ptr Failure() const { return failure_; }

    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Render();
    void RunGuarded(void (PCComPortDialogLogic::*handler)());
    void OnBusy(bool busy);

    QtDeviceCallRunner ownRunner_;
    IDeviceCallRunner* runner_ = &ownRunner_;
    // Forwards to runner_, so a test's runner takes over after construction.
    class RunnerProxy : public IDeviceCallRunner {
    public:
        explicit RunnerProxy(PCComPortDialog& dialog) : dialog_(dialog) {}
        void Run(const std::function<void()>& call) override { dialog_.runner_->Run(call); }

    private:
        PCComPortDialog& dialog_;
    } proxy_{*this};
    std::unique_ptr<PCComPortDialogLogic> logic_;
    DialogBinder binder_;
    std::exception_ptr failure_;
    // Every control but Cancel: disabled while a try runs.
    std::vector<QWidget*> inputs_;
    QWidget* ok_ = nullptr;
    bool busy_ = false;
    bool cancelPending_ = false;
};

// "Ethernet Communication Settings".
class EthernetSettingsDialog : public QDialog {
    Q_OBJECT
public:
    EthernetSettingsDialog(EthernetLinkFields& fields, bool showStartupOption,
                           std::map<int, std::string> adapters, QWidget* parent = nullptr);
    EthernetSettingsLogic& Logic() { return logic_; }
    void accept() override;

private:
    EthernetSettingsLogic logic_;
    DialogBinder binder_;
};

// "UDP Settings".
class UDPSettingsDialog : public QDialog {
    Q_OBJECT
public:
    UDPSettingsDialog(UDPLinkFields& fields, QWidget* parent = nullptr);
    void accept() override;

private:
    UdpSettingsLogic logic_;
    DialogBinder binder_;
    QLineEdit* port_ = nullptr;
    QCheckBox* useAtStartup_ = nullptr;
    IpAddressEdit* address_ = nullptr;
};

// "IP Communication Settings". The password is masked unless "Show password"
// is ticked; the edits are emptied when the form closes.
class TCPSettingsDlg : public QDialog {
    Q_OBJECT
public:
    TCPSettingsDlg(TCPLinkFields& fields, QWidget* parent = nullptr);
    ~TCPSettingsDlg() override;
    void SetAddress(const std::string& address, std::uint32_t port);
    void accept() override;
    void done(int result) override;

private:
    void Render();

    TcpSettingsLogic logic_;
    DialogBinder binder_;
    QLineEdit* port_ = nullptr;
    QLineEdit* userName_ = nullptr;
    QLineEdit* password_ = nullptr;
    QCheckBox* useAtStartup_ = nullptr;
    IpAddressEdit* address_ = nullptr;
};

// Shows a refusal of a value read back from a dialog.
void ShowRefusal(QWidget* dialog, const std::string& text);

}  // namespace qv::ui
