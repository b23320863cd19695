/*
 * Builds the serial port settings form and keeps it in step with a logic object that holds all
 * decisions. A pick in a list or a tick goes to the logic's handler, and Render then draws the
 * logic's state back into the bound widgets. OK and Download return an Ending, which End turns
 * into either a redraw or a closed dialog with a stored result. EditSerialPorts runs the form
 * modally and hands that result to the caller.
 */
#include "ui/dialogs/SetSerialDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ZoDocument.h"
#include "model/SerialPort.h"
#include "ui/QtPorts.h"
#include "ui/dialogs/logic/SerialDownloadSteps.h"
#include "ui/dialogs/logic/SetSerialDialogTexts.h"

namespace qv::ui {

namespace T = ui_text;
using L = SetSerialDialogLogic;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// The logic's constructor already uses the prompt taken from services_, so services_ must be
// declared before logic_ in the class, and services.prompt must not be null.
SetSerialDialog::SetSerialDialog(std::vector<Enclosure*> nodes, std::int32_t initialPort,
                                 SetSerialServices services, QWidget* parent)
    : QDialog(parent),
      services_(std::move(services)),
      logic_(std::make_unique<L>(std::move(nodes), initialPort, *services_.prompt)) {
    setWindowTitle(Q(T::kSetSerialTitle));
    const auto combo = [this](int id) {
        auto* box = binder_.Bind(id, new QComboBox(this));
        box->setMinimumWidth(160);
        return box;
    };
    auto* enclosure = combo(L::kEnclosure);
    enclosure->setMinimumWidth(240);
    auto* port = combo(L::kPort);
    auto* baud = combo(L::kBaud);
    auto* mode = combo(L::kMode);
    auto* flow = combo(L::kFlow);
    auto* dataBits = combo(L::kDataBits);
    auto* parity = combo(L::kParity);
    auto* stopBits = combo(L::kStopBits);
    auto* controlClass = combo(L::kControlClass);
    auto* echo = binder_.Bind(L::kEcho, new QCheckBox(Q(T::kSetSerialEcho), this));
    auto* status = binder_.Bind(L::kStatus, new QCheckBox(Q(T::kSetSerialStatus), this));

    auto* grid = new QGridLayout;
    int row = 0;
    // Labelled rows and the two check boxes share the row counter: the first four calls take rows
    // 0 to 3, echo and status take 4 and 5, and the flow list lands on 6.
    const auto add = [&](const char* label, QWidget* widget) {
        grid->addWidget(new QLabel(Q(label), this), row, 0);
        grid->addWidget(widget, row, 1);
        ++row;
    };
    add(T::kSetSerialEnclosureLabel, enclosure);
    add(T::kSetSerialPortLabel, port);
    add(T::kSetSerialBaudLabel, baud);
    add(T::kSetSerialModeLabel, mode);
    grid->addWidget(echo, row++, 1);
    grid->addWidget(status, row++, 1);
    add(T::kSetSerialFlowLabel, flow);
    add(T::kSetSerialDataBitsLabel, dataBits);
    add(T::kSetSerialParityLabel, parity);
    add(T::kSetSerialStopBitsLabel, stopBits);
    add(T::kSetSerialControlClassLabel, controlClass);

    auto* ok = binder_.Bind(L::kOk, new QPushButton(Q(T::kSetSerialOk), this));
    auto* download = binder_.Bind(L::kDownload, new QPushButton(Q(T::kSetSerialDownload), this));
    auto* cancel = binder_.Bind(L::kCancel, new QPushButton(Q(T::kSetSerialCancel), this));
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(download);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Uses activated, which Qt emits for a person's pick but not for an index set by code, so
    // drawing the state cannot call the handler again. The handler is captured by value because
    // the connection outlives this constructor.
    const auto onList = [this](QComboBox* box, void (L::*handler)(int)) {
        connect(box, qOverload<int>(&QComboBox::activated), this, [this, handler](int entry) {
            ((*logic_).*handler)(entry);
            Render();
        });
    };
    onList(enclosure, &L::OnEnclosureChanged);
    onList(port, &L::OnPortChanged);
    onList(baud, &L::OnBaudChanged);
    onList(mode, &L::OnModeChanged);
    onList(flow, &L::OnFlowChanged);
    onList(controlClass, &L::OnControlClassChanged);
    connect(echo, &QCheckBox::clicked, this, [this](bool ticked) {
        logic_->OnEchoClicked(ticked);
        Render();
    });
    connect(status, &QCheckBox::clicked, this, [this](bool ticked) {
        logic_->OnStatusClicked(ticked);
        Render();
    });
    connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(download, &QPushButton::clicked, this, [this] { OnDownload(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The logic fills its state first, and by now the controls are bound, so the first drawing
    // already shows the starting values.
    logic_->OnInitDialog();
    Render();
}

SetSerialDialog::~SetSerialDialog() = default;

void SetSerialDialog::Render() { binder_.Render(logic_->State()); }

void SetSerialDialog::OnOk() { End(logic_->OnOk(services_)); }

void SetSerialDialog::OnDownload() {
    // Nothing of the dialog takes input while the walk runs.
    setEnabled(false);
    const L::Ending ending = logic_->OnDownload(services_);
    // Enabled again before the ending is handled, since StaysOpen hands the form back to the
    // person.
    setEnabled(true);
    End(ending);
}

// Stores the outcome for Result(), which the caller reads after the dialog has closed. StaysOpen
// leaves result_ untouched, so a later Cancel still gets its answer from the logic's CancelResult.
void SetSerialDialog::End(L::Ending ending) {
    switch (ending) {
        case L::Ending::StaysOpen:
            Render();
            return;
        case L::Ending::Ok:
            result_ = SerialPortDialogResult::Changed;
            accept();
            return;
        case L::Ending::DownloadStopped:
            result_ = SerialPortDialogResult::DownloadStopped;
            // Closes with the same code as a rejection; only result_ tells a stopped download from
            // a Cancel.
            done(0);
            return;
    }
}

SerialPortDialogResult QtDialogs::EditSerialPorts(const std::vector<Enclosure*>& enclosures,
                                                  ZoDocument& document, SerialPort* port) {
    // Declared before the dialog so that it is destroyed after it, because the dialog's services
    // are built on these steps.
    DocumentSerialDownload steps(document);
    // A null port starts the form with port number 0.
    SetSerialDialog dialog(enclosures, port != nullptr ? port->GetNumber() : 0,
                           DocumentSerialServices(document, steps), parent_);
    dialog.exec();
    return dialog.Result();
}

}  // namespace qv::ui
