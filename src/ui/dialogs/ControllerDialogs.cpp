/*
 * Lays out the controller dialogs' widgets in code and leaves the decisions to the logic object
 * inside each dialog. A constructor binds widgets to control ids and then renders the logic's
 * state. The connected handlers first tell the logic what happened and then render again, so the
 * screen shows the logic's answer and not the raw click. Where a dialog overrides accept(), the
 * logic checks the input and a refusal keeps the dialog open. The functions that callers use run a
 * dialog modally on the stack and take its result before it is destroyed.
 */
#include "ui/dialogs/ControllerDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/ConfigNode.h"
#include "ui/QtPorts.h"
#include "ui/dialogs/logic/ControllerDialogTexts.h"
#include "ui/dialogs/logic/DialogTexts.h"
#include "ui/dialogs/logic/NodeDialogLogic.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {

namespace T = ui_text;

namespace {

// Decodes UTF-8, so text constants with characters outside ASCII come out right; the overload for
// std::string decodes the same way.
QString Q(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Blocks until the message is dismissed. The accept() methods call it and then return without
// closing, so the user lands back in the dialog with the input still there.
void ShowRefusal(QWidget* dialog, const ControllerDialogRefusal& refusal) {
    QtPrompt::MakeMessageBox(refusal.text, PromptIcon::Warning, refusal.caption, dialog)->exec();
}

QString EditText(const QLineEdit* edit) { return edit->text(); }

}  // namespace

// --- Define Single Bus Mode -------------------------------------------------------------

DefineSBModeDlg::DefineSBModeDlg(const SingleBusRequest& request, QWidget* parent)
    : QDialog(parent), logic_(request.mode, request.channel) {
    using L = DefineSBModeLogic;
    setWindowTitle(Q(T::kSingleBusTitle));
    // The logic receives its names and runs its opening step before any widget exists, so the
    // Render that ends this constructor has a complete state to show.
    logic_.SetChannelNames(request.sourceNames, request.destinationNames);
    logic_.OnInitDialog();

    auto* modeGroup = new QGroupBox(Q(T::kModeGroup), this);
    auto* source = binder_.Bind(L::kSourceSelector, new QRadioButton(modeGroup));
    auto* destination = binder_.Bind(L::kDestinationSelector, new QRadioButton(modeGroup));
    // The logic decides which radio is set, so neither may be none by itself.
    auto* radios = new QButtonGroup(this);
    // An exclusive group refuses to uncheck its checked button, so Render could not clear a radio.
    // Membership in a group also switches off the automatic exclusion between sibling radio
    // buttons. A click on a set radio can now clear it, and the Render after the click puts back
    // what the state says.
    radios->setExclusive(false);
    // The ids given here are the numbers idClicked passes to OnRadio: 0 for source and 1 for
    // destination.
    radios->addButton(source, 0);
    radios->addButton(destination, 1);
    auto* modeLayout = new QVBoxLayout(modeGroup);
    modeLayout->addWidget(source);
    modeLayout->addWidget(destination);

    auto* dedicated = new QLabel(Q(T::kDedicatedLabel), this);
    auto* label = binder_.Bind(L::kChannelLabel, new QLabel(this));
    auto* combo = binder_.Bind(L::kChannel, new QComboBox(this));
    combo->setMinimumWidth(200);
    auto* channelRow = new QHBoxLayout;
    channelRow->addWidget(dedicated);
    channelRow->addWidget(label);
    channelRow->addWidget(combo, 1);
    auto* firstHelp = binder_.Bind(L::kFirstHelp, new QLabel(this));
    auto* secondHelp = binder_.Bind(L::kSecondHelp, new QLabel(this));
    firstHelp->setWordWrap(true);
    secondHelp->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(modeGroup);
    layout->addLayout(channelRow);
    layout->addWidget(firstHelp);
    layout->addWidget(secondHelp);
    layout->addWidget(MakeOkCancel(*this, T::kOkButton, T::kCancelButton));

    // idClicked reports clicks only, not setChecked, so it does not fire when the program sets a
    // radio.
    connect(radios, &QButtonGroup::idClicked, this, [this](int radio) {
        logic_.OnRadio(radio);
        binder_.Render(logic_.State());
    });
    // This signal also fires for changes made by the program. Only the signal blocking inside
    // DialogBinder::Render keeps the Render call below from re-entering this handler.
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int entry) {
        logic_.OnSelectChannel(entry);
        binder_.Render(logic_.State());
    });
    // The radios, the bound labels and the combo box were created without text or rows; this first
    // Render fills them.
    binder_.Render(logic_.State());
    setMinimumWidth(420);
}

// The logic's OnOk returns a refusal or nothing. Choice() reads the mode and channel straight from
// the logic, so there is no result to store before closing.
void DefineSBModeDlg::accept() {
    if (const auto refusal = logic_.OnOk()) {
        ShowRefusal(this, *refusal);
        return;
    }
    QDialog::accept();
}

// parent_ is a QPointer: if the parent window has been destroyed it reads as null, and the dialog
// opens without a parent instead of using a dangling pointer.
std::optional<SingleBusChoice> QtSingleBusModeDialog::DefineSingleBusMode(
    const SingleBusRequest& request) {
    DefineSBModeDlg dialog(request, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

// --- Dimensions -------------------------------------------------------------------------

DimensionDlg::DimensionDlg(const std::string& caption, int keyCount, QWidget* parent)
    : QDialog(parent), logic_(caption, keyCount) {
    using L = DimensionDialogLogic;
    setWindowTitle(Q(logic_.Caption()));
    auto* prompt = binder_.Bind(L::kPrompt, new QLabel(this));
    inputs_ = binder_.Bind(L::kInputs, new QLineEdit(this));
    outputs_ = binder_.Bind(L::kOutputs, new QLineEdit(this));
    // The starting text is set by hand because DialogBinder::Render does not write the text of a
    // line edit. Find's result is used unchecked here, so the logic's state must hold both ids
    // from construction on.
    inputs_->setText(Q(logic_.State().Find(L::kInputs)->text));
    outputs_->setText(Q(logic_.State().Find(L::kOutputs)->text));
    auto* form = new QFormLayout;
    form->addRow(Q(T::kInputsLabel), inputs_);
    form->addRow(Q(T::kOutputsLabel), outputs_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(form);
    layout->addWidget(MakeOkCancel(*this, T::kOkButton, T::kCancelButton));
    binder_.Render(logic_.State());
    setMinimumWidth(300);
}

// The logic is not told of each keystroke; it sees the two fields for the first time here, as raw
// text, and does the parsing and checking itself.
void DimensionDlg::accept() {
    ControllerDialogRefusal refusal;
    const auto dimensions = logic_.OnOk(EditText(inputs_).toStdString(),
                                        EditText(outputs_).toStdString(), refusal);
    if (!dimensions) {
        ShowRefusal(this, refusal);
        return;
    }
    // Stored before the dialog closes, so Dimensions() is valid as soon as exec() returns
    // Accepted. After a refusal dimensions_ keeps its earlier value.
    dimensions_ = *dimensions;
    QDialog::accept();
}

// --- Set Control Panel Password ---------------------------------------------------------

SetPasswordDialog::SetPasswordDialog(const IDialogs::ControllerPasswordRequest& request,
                                     QWidget* parent)
    : QDialog(parent), logic_(request) {
    using L = SetPasswordDialogLogic;
    setWindowTitle(Q(T::kPasswordTitle));
    auto* prompt = binder_.Bind(L::kPrompt, new QLabel(this));
    auto* row = new QHBoxLayout;
    // Position i ties together the control id, the field on screen and the entry of digits_.
    // accept() depends on this order when it collects the password.
    for (std::size_t i = 0; i < digits_.size(); ++i) {
        QLineEdit* edit = binder_.Bind(L::kDigits[i], new QLineEdit(this));
        // Set once, at construction. Later calls of Render change only how a field is displayed,
        // so digits already typed survive a click on the check box that shows them.
        edit->setText(Q(logic_.State().Find(L::kDigits[i])->text));
        edit->setAlignment(Qt::AlignCenter);
        edit->setFixedWidth(40);
        row->addWidget(edit);
        digits_[i] = edit;
    }
    row->addStretch();
    auto* show = binder_.Bind(L::kShowDigits, new QCheckBox(this));
    auto* configureNow = binder_.Bind(L::kConfigureNow, new QCheckBox(this));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(row);
    layout->addWidget(show);
    layout->addWidget(configureNow);
    layout->addWidget(MakeOkCancel(*this, T::kOkButton, T::kCancelButton));
    // Render switches the echo mode of the digit fields according to the masked flag in the state
    // the logic has just updated.
    connect(show, &QCheckBox::toggled, this, [this](bool shown) {
        logic_.OnShowDigits(shown);
        binder_.Render(logic_.State());
    });
    binder_.Render(logic_.State());
    setMinimumWidth(320);
}

void SetPasswordDialog::accept() {
    std::array<std::string, 5> fields;
    // The array passed to OnOk has five entries to match digits_. An empty field arrives as an
    // empty string and is left for the logic to judge.
    for (std::size_t i = 0; i < digits_.size(); ++i) fields[i] = EditText(digits_[i]).toStdString();
    const auto* configureNow =
        FindControl<QCheckBox>(*this, SetPasswordDialogLogic::kConfigureNow);
    ControllerDialogRefusal refusal;
    const auto answer = logic_.OnOk(fields, configureNow->isChecked(), refusal);
    if (!answer) {
        ShowRefusal(this, refusal);
        return;
    }
    answer_ = *answer;
    QDialog::accept();
}

// --- SDU Destination Selector -----------------------------------------------------------

SelectDestinationDlg::SelectDestinationDlg(const AbstractZoModel* model, ConfigNode& device,
                                           bool names, QWidget* parent)
    : QDialog(parent), logic_(model, device, names) {
    using L = SelectDestinationLogic;
    setWindowTitle(Q(T::kMonitorTitle));
    // Only the outcome is kept here. A constructor cannot end the dialog with Cancel, so exec()
    // acts on it later, and the widgets are built either way.
    opening_ = logic_.OnInitDialog();
    auto* note = new QLabel(Q(T::kSelectVMAndDestination), this);
    auto* vms = binder_.Bind(L::kVMs, new QComboBox(this));
    auto* destinations = binder_.Bind(L::kDestinations, new QComboBox(this));
    vms->setMinimumWidth(220);
    auto* form = new QFormLayout;
    form->addRow(Q(T::kVMLabel), vms);
    form->addRow(Q(T::kMonitorDestinationLabel), destinations);
    auto* buttons = MakeOkCancel(*this, T::kFinishButton, T::kCancelButton);
    // MakeOkCancel has already named this button after its control id, so it is found by that id.
    // Binding it lets Render enable or disable it from the state.
    binder_.Bind(L::kFinish, FindControl<QPushButton>(*buttons, L::kFinish));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Choosing a VM can change what the destination box must offer, so the whole state is
    // rendered, not just the box that changed.
    connect(vms, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int entry) {
        logic_.OnSelectVM(entry);
        Render();
    });
    connect(destinations, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int entry) {
                logic_.OnSelectDestination(entry);
                Render();
            });
    Render();
}

// Adds one step to the binder's work: the binder gives a combo box its rows and selection but
// ignores the state's text for it.
void SelectDestinationDlg::Render() {
    binder_.Render(logic_.State());
    // A drop-down list shows its text ("unconfigured", "undefined VM 9")
    // only while nothing is selected.
    auto* vms = FindControl<QComboBox>(*this, SelectDestinationLogic::kVMs);
    // Unlike the lookups in the other constructors this one allows for a missing entry, which
    // gives an empty placeholder.
    const ControlState* state = logic_.State().Find(SelectDestinationLogic::kVMs);
    vms->setPlaceholderText(state != nullptr ? Q(state->text) : QString());
}

// The opening outcome is tested only here, so the dialog has to be run through exec(); show() or
// open() would display it even when proceed is false. An empty message means ending silently.
int SelectDestinationDlg::exec() {
    if (!opening_.proceed) {
        if (!opening_.message.empty()) {
            // The message belongs to the parent window because this dialog is not on screen at
            // this point.
            QtPrompt::MakeMessageBox(opening_.message, PromptIcon::None, {}, parentWidget())
                ->exec();
        }
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void SelectDestinationDlg::accept() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto refusal = logic_.OnOk();
    // Restored before the refusal is shown, so that the message box does not appear under a wait
    // cursor. Override cursors form a stack, so each set needs exactly one restore.
    QApplication::restoreOverrideCursor();
    if (refusal) {
        ShowRefusal(this, *refusal);
        return;
    }
    QDialog::accept();
}

// --- Add Bindable Node ------------------------------------------------------------------

AddBoundNodeDialog::AddBoundNodeDialog(const AbstractZoModel& model,
                                       const ConfigNode* presetTarget, QWidget* parent)
    : QDialog(parent), logic_(model, presetTarget) {
    using L = AddBoundNodeLogic;
    setWindowTitle(Q(T::kAddBindableTitle));
    auto* selection = new QGroupBox(Q(T::kNetworkNodeSelection), this);
    auto* target = binder_.Bind(L::kTarget, new QComboBox(selection));
    target->setMinimumWidth(220);
    auto* create = binder_.Bind(L::kCreate, new QPushButton(selection));
    // Push buttons in a QDialog are auto-default: with the focus on this one, Enter would press
    // it. Switching that off leaves Enter to the OK button.
    create->setAutoDefault(false);
    auto* types = binder_.Bind(L::kNodeTypes, new QComboBox(selection));
    auto* selectionForm = new QFormLayout(selection);
    selectionForm->addRow(Q(T::kTargetNodeLabel), target);
    selectionForm->addRow(Q(T::kBindableNodesLabel), types);
    selectionForm->addRow(QString(), create);

    auto* bound = new QGroupBox(Q(T::kCurrentlyBound), this);
    // Named but not bound: the binder has no case for this list with columns, so this class's own
    // Render fills it.
    list_ = Named(new ZoListControl(bound), L::kList);
    const char* headings[] = {T::kNameColumn, T::kTypeColumn, T::kQvNetIdColumn};
    for (int column = 0; column < 3; ++column) {
        list_->InsertColumn(column, Q(headings[column]), Qt::AlignCenter, 0);
    }
    auto* boundLayout = new QVBoxLayout(bound);
    boundLayout->addWidget(list_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(selection);
    layout->addWidget(bound, 1);
    // The dialog has no accept() of its own, so OK closes it without a further check, and
    // TakeRequests() then hands over what the logic holds.
    layout->addWidget(MakeOkCancel(*this, T::kOkButton, T::kCancelButton));
    connect(target, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int entry) {
        logic_.OnTargetChanged(entry);
        Render();
    });
    connect(types, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int entry) {
        logic_.OnSelectNodeType(entry);
        Render();
    });
    // The node is created in the logic, not directly in the list; Render then rebuilds the rows
    // from logic_.Rows().
    connect(create, &QPushButton::clicked, this, [this] {
        logic_.OnCreateBoundNode();
        Render();
    });
    Render();
    resize(520, 380);
}

void AddBoundNodeDialog::Render() {
    binder_.Render(logic_.State());
    // The list is emptied and refilled on each Render, whether or not the rows changed.
    list_->clear();
    for (const AddBoundNodeLogic::Row& row : logic_.Rows()) {
        // The other two columns are written to the row number InsertItem returns, not to an
        // assumed last row.
        const int at = list_->InsertItem(list_->RowCount(), Q(row.name));
        list_->SetItemText(at, 1, Q(row.type));
        list_->SetItemText(at, 2, Q(row.qvNetId));
    }
}

// --- The dialog port: controller dialogs ------------------------------------------------

std::optional<KeyPanelDimensions> QtDialogs::AskKeyPanelDimensions(const std::string& caption,
                                                                   int keyCount) {
    DimensionDlg dialog(caption, keyCount, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Dimensions();
}

std::optional<std::vector<BoundNodeRequest>> QtDialogs::AddBoundNodes(BuildDecorator& builder,
                                                                      ConfigNode* initialTarget) {
    // The document runs this dialog without a parent window.
    AddBoundNodeDialog dialog(ModelBehind(builder), initialTarget, nullptr);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Must be taken while the dialog lives, since the requests are held by its logic object.
    return dialog.TakeRequests();
}

std::optional<IDialogs::ControllerPasswordAnswer> QtDialogs::EditControllerPassword(
    const ControllerPasswordRequest& request) {
    SetPasswordDialog dialog(request, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Answer() returns a reference into the dialog; building the optional copies it before the
    // dialog goes out of scope.
    return dialog.Answer();
}

bool QtDialogs::SelectMonitorDestination(AbstractZoModel& model, ConfigNode& device) {
    // The document shows names.
    SelectDestinationDlg dialog(&model, device, true, parent_);
    // False covers both Cancel and an opening with nothing to choose. There is no other result,
    // because the logic was given the device itself to work on.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace qv::ui
