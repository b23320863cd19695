/*
 * Lays out four link settings forms and carries entries between their widgets and the logic object
 * each form owns. The constructors create the widgets, bind them to the logic's ids and render its
 * state. The serial and adapter forms report choices to the logic as they are made, so their OK
 * passes no values. The UDP and TCP/IP forms hand their fields over at OK, and a non-empty text
 * coming back is a refusal that keeps the form open. While a device call runs, the serial form
 * ignores OK and notes Cancel until the call returns.
 */
#include "ui/dialogs/LinkDialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ZoApp.h"
#include "ui/dialogs/IpAddressEdit.h"
#include "ui/dialogs/logic/DialogTexts.h"

namespace qv::ui {

namespace T = ui_text;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

QDialogButtonBox* OkCancel(QDialog& dialog, const char* cancelText) {
    return MakeOkCancel(dialog, T::kOkButton, cancelText);
}

// Overwrites a text's characters before it goes.
void Wipe(std::string& text) {
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

void Wipe(QLineEdit& edit) {
    QString text = edit.text();
    text.fill(QChar(u'\0'));
    edit.setText(text);
    edit.clear();
}

}  // namespace

void ShowRefusal(QWidget* dialog, const std::string& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(ZoApp::kAppName),
                    QString::fromStdString(text), QMessageBox::Ok, dialog);
    box.exec();
}

// --- PC serial port -------------------------------------------------------------------

PCComPortDialog::PCComPortDialog(SerialLinkFields& fields, bool showStartupOption,
                                 ISerialLinkTrial& trial, IPrompt& prompt, QWidget* parent)
    : QDialog(parent), ownRunner_(this) {
    logic_ = std::make_unique<PCComPortDialogLogic>(fields, showStartupOption, trial, proxy_,
                                                    prompt);
    using L = PCComPortDialogLogic;
    setWindowTitle(Q(T::kSerialDialogTitle));
    auto* group = new QGroupBox(Q(T::kChangeSettingsGroup), this);
    auto* form = new QFormLayout;
    auto* port = binder_.Bind(L::kPortCombo, new QComboBox(group));
    port->setMaxVisibleItems(16);
    auto* baud = binder_.Bind(L::kBaudList, new QComboBox(group));
    form->addRow(Q(T::kSerialPortLabel), port);
    form->addRow(Q(T::kBaudRateLabel), baud);
    auto* status = binder_.Bind(L::kStatus, new QLabel(group));
    status->setWordWrap(true);
    status->setMinimumWidth(360);
    // Room for the longest status line, wrapped, without the dialog growing.
    status->setMinimumHeight(status->fontMetrics().lineSpacing() * 2 + 4);
    status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(form);
    groupLayout->addWidget(status);
    auto* useAtStartup = binder_.Bind(L::kUseAtStartup, new QCheckBox(this));
    auto* test = binder_.Bind(L::kTest, new QPushButton(this));
    auto* detect = binder_.Bind(L::kDetect, new QPushButton(this));
    auto* tries = new QHBoxLayout;
    tries->addWidget(test);
    tries->addWidget(detect);
    tries->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(tries);
    layout->addWidget(useAtStartup);
    QDialogButtonBox* okCancel = OkCancel(*this, T::kCancelButtonAmp);
    layout->addWidget(okCancel);
    // The first button is a fallback; the loop then takes the one with the accept role, so ok_
    // does not depend on the order in which buttons() lists them.
    ok_ = okCancel->buttons().front();
    for (QAbstractButton* button : okCancel->buttons()) {
        if (okCancel->buttonRole(button) == QDialogButtonBox::AcceptRole) ok_ = button;
    }
    inputs_ = {port, baud, useAtStartup, test, detect, ok_};
    ownRunner_.SetBusyListener([this](bool busy) { OnBusy(busy); });

    connect(baud, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int entry) {
        logic_->OnBaudChanged(entry);
        Render();
    });
    connect(port, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int entry) {
        logic_->OnPortChanged(entry);
        Render();
    });
    connect(useAtStartup, &QCheckBox::toggled, this, [this](bool checked) {
        logic_->OnUseAtStartup(checked);
        Render();
    });
    connect(test, &QPushButton::clicked, this, [this] { RunGuarded(&L::OnTest); });
    connect(detect, &QPushButton::clicked, this, [this] { RunGuarded(&L::OnDetectBaud); });
    // Lets the logic redraw the form in the middle of a handler, so a status text set during a try
    // shows before RunGuarded() reaches its own Render().
    logic_->SetChangeListener([this] { Render(); });
    Render();
}

// Keeps the address alone, so the runner must outlive its use by the dialog. Busy() is asked of
// ownRunner_, so calls made through another runner do not hold back OK or Cancel.
void PCComPortDialog::SetRunner(IDeviceCallRunner& runner) { runner_ = &runner; }

// The order matters: first the logic's state, then OK, which is not bound to the logic and would
// otherwise stay disabled after a try, and last the busy lock, which has to override both.
void PCComPortDialog::Render() {
    binder_.Render(logic_->State());
    ok_->setEnabled(true);
    if (!busy_) return;
    for (QWidget* input : inputs_) input->setEnabled(false);
}

void PCComPortDialog::OnBusy(bool busy) {
    busy_ = busy;
    Render();
}

// Runs a Test or Detect handler and decides whether the dialog outlives it. A plain return redraws
// and stays open; a Cancel noted during the try, or an exception, falls through to the common
// ending below.
void PCComPortDialog::RunGuarded(void (PCComPortDialogLogic::*handler)()) {
    try {
        (logic_.get()->*handler)();
        if (!cancelPending_) {
            Render();
            return;
        }
    } catch (...) {
        // Exceptions do not cross the event loop: the dialog ends and the
        // caller throws this again.
        failure_ = std::current_exception();
    }
    // The base class's reject() is called directly, because the override would tell the logic
    // about the same ending a second time.
    cancelPending_ = false;
    logic_->OnEndedWithoutOk();
    QDialog::reject();
}

// A disabled OK button does not stop a direct accept(), so a running try is checked for here too;
// until it is over the logic is not told of an OK.
void PCComPortDialog::accept() {
    if (ownRunner_.Busy()) return;
    logic_->OnOk();
    QDialog::accept();
}

void PCComPortDialog::reject() {
    if (ownRunner_.Busy()) {
        // The try ends at its next check; the dialog ends after it.
        if (!cancelPending_) {
            // Set once per try, so a second Cancel does not tell the logic again. RunGuarded()
            // reads the flag after its handler returns and ends the dialog then.
            cancelPending_ = true;
            logic_->OnCancelDuringTry();
        }
        return;
    }
    logic_->OnEndedWithoutOk();
    QDialog::reject();
}

// When idle, QDialog's own handler calls reject() for a visible dialog, so closing the window ends
// like Cancel. During a try that handler is bypassed: the event is ignored and the window stays
// until the try has returned.
void PCComPortDialog::closeEvent(QCloseEvent* event) {
    if (ownRunner_.Busy()) {
        // Closing the window is Cancel.
        event->ignore();
        reject();
        return;
    }
    QDialog::closeEvent(event);
}

// --- Network adapter ----------------------------------------------------------------

EthernetSettingsDialog::EthernetSettingsDialog(EthernetLinkFields& fields,
                                               bool showStartupOption,
                                               std::map<int, std::string> adapters,
                                               QWidget* parent)
    : QDialog(parent), logic_(fields, showStartupOption, std::move(adapters)) {
    using L = EthernetSettingsLogic;
    setWindowTitle(Q(T::kEthernetDialogTitle));
    auto* group = new QGroupBox(Q(T::kSelectNicGroup), this);
    auto* list = binder_.Bind(L::kAdapterList, new QComboBox(group));
    list->setMinimumWidth(320);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(list);
    auto* llc = binder_.Bind(L::kLlc, new QCheckBox(this));
    auto* useAtStartup = binder_.Bind(L::kUseAtStartup, new QCheckBox(this));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(llc);
    layout->addWidget(useAtStartup);
    layout->addWidget(OkCancel(*this, T::kCancelButton));
    connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int entry) { logic_.OnAdapterChanged(entry); });
    connect(useAtStartup, &QCheckBox::toggled, this,
            [this](bool checked) { logic_.OnUseAtStartup(checked); });
    binder_.Render(logic_.State());
}

void EthernetSettingsDialog::accept() {
    logic_.OnOk();
    QDialog::accept();
}

// --- UDP ------------------------------------------------------------------------------

UDPSettingsDialog::UDPSettingsDialog(UDPLinkFields& fields, QWidget* parent)
    : QDialog(parent), logic_(fields) {
    using L = UdpSettingsLogic;
    setWindowTitle(Q(T::kUdpDialogTitle));
    auto* group = new QGroupBox(Q(T::kIpAddressGroup), this);
    address_ = binder_.Bind(L::kAddress, new IpAddressEdit(group));
    address_->SetFields(logic_.AddressFields());
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(address_);
    port_ = binder_.Bind(L::kPort, new QLineEdit(this));
    // Find() is dereferenced unchecked, so the logic's state must hold an entry for kPort from the
    // start.
    port_->setText(QString::fromStdString(logic_.State().Find(L::kPort)->text));
    useAtStartup_ = binder_.Bind(L::kUseAtStartup, new QCheckBox(this));
    auto* form = new QFormLayout;
    form->addRow(Q(T::kPortNumberLabel), port_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(form);
    layout->addWidget(useAtStartup_);
    layout->addWidget(OkCancel(*this, T::kCancelButton));
    binder_.Render(logic_.State());
}

// The typed values leave the widgets here. An empty answer from the logic means they were taken;
// any other is the message to show, and the dialog stays open with the entries as typed.
void UDPSettingsDialog::accept() {
    const std::string refusal = logic_.OnOk(port_->text().toStdString(), address_->Fields(),
                                            useAtStartup_->isChecked());
    if (!refusal.empty()) {
        ShowRefusal(this, refusal);
        return;
    }
    QDialog::accept();
}

// --- TCP/IP -----------------------------------------------------------------------------

TCPSettingsDlg::TCPSettingsDlg(TCPLinkFields& fields, QWidget* parent)
    : QDialog(parent), logic_(fields) {
    using L = TcpSettingsLogic;
    setWindowTitle(Q(T::kTcpDialogTitle));
    auto* accessPoint = binder_.Bind(L::kAccessPoint, new QComboBox(this));
    auto* top = new QFormLayout;
    top->addRow(Q(T::kAccessPointLabel), accessPoint);

    auto* user = new QGroupBox(Q(T::kUserGroup), this);
    userName_ = binder_.Bind(L::kUserName, new QLineEdit(user));
    password_ = binder_.Bind(L::kPassword, new QLineEdit(user));
    auto* show = binder_.Bind(L::kShowPassword, new QCheckBox(user));
    auto* note = binder_.Bind(L::kLoginNote, new QLabel(user));
    note->setWordWrap(true);
    auto* userForm = new QFormLayout(user);
    userForm->addRow(Q(T::kUserNameLabel), userName_);
    userForm->addRow(Q(T::kPasswordLabel), password_);
    userForm->addRow(QString(), show);
    userForm->addRow(note);

    auto* connection = new QGroupBox(Q(T::kConnectionGroup), this);
    address_ = binder_.Bind(L::kAddress, new IpAddressEdit(connection));
    port_ = binder_.Bind(L::kPort, new QLineEdit(connection));
    auto* connectionForm = new QFormLayout(connection);
    connectionForm->addRow(Q(T::kIpAddressLabel), address_);
    connectionForm->addRow(Q(T::kPortNumberLabel), port_);

    useAtStartup_ = binder_.Bind(L::kUseAtStartup, new QCheckBox(this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(user);
    layout->addWidget(connection);
    layout->addWidget(useAtStartup_);
    layout->addWidget(OkCancel(*this, T::kCancelButton));

    connect(show, &QCheckBox::toggled, this, [this](bool shown) {
        logic_.OnShowPassword(shown);
        Render();
    });
    port_->setText(QString::fromStdString(logic_.State().Find(L::kPort)->text));
    Render();
}

// Covers a form destroyed without passing through done(). The edits still exist at this point,
// since QWidget deletes its children after this body has run.
TCPSettingsDlg::~TCPSettingsDlg() {
    Wipe(*userName_);
    Wipe(*password_);
}

void TCPSettingsDlg::Render() { binder_.Render(logic_.State()); }

// The logic takes the address first, because the four parts shown are read back from it; the port
// is shown straight from the argument.
void TCPSettingsDlg::SetAddress(const std::string& address, std::uint32_t port) {
    logic_.SetAddress(address, port);
    address_->SetFields(logic_.AddressFields());
    port_->setText(QString::number(port));
}

void TCPSettingsDlg::accept() {
    std::string userName = userName_->text().toStdString();
    std::string password = password_->text().toStdString();
    const std::string refusal = logic_.OnOk(port_->text().toStdString(), address_->Fields(),
                                            useAtStartup_->isChecked(), userName, password);
    // Comes before the refusal is looked at, so both ways out clear the local copies. After a
    // refusal the form keeps its typed fields, which are emptied in done().
    Wipe(userName);
    Wipe(password);
    if (!refusal.empty()) {
        ShowRefusal(this, refusal);
        return;
    }
    QDialog::accept();
}

// QDialog's accept() and reject() both end here, so the fields are emptied for OK, Cancel and a
// closed window alike. accept() has read the texts before this runs, so an accepted login is not
// lost.
void TCPSettingsDlg::done(int result) {
    Wipe(*userName_);
    Wipe(*password_);
    QDialog::done(result);
}

}  // namespace qv::ui
