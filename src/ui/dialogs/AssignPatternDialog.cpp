/*
 * Puts a Qt form around logic_, which holds the state and makes the decisions. The constructor
 * creates the widgets, binds them to control ids, connects their signals and then draws the first
 * state. From there a user action goes to a logic_ handler and Render() writes the result back
 * into the widgets, so what the user sees is a copy of the logic's state. accept() and reject()
 * ask the logic first, and tell the hub through hubChanged_ only when it agrees to close.
 */
#include "ui/dialogs/AssignPatternDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/dialogs/HandlerThen.h"
#include "ui/dialogs/ListRows.h"
#include "ui/dialogs/VMJoinDialogs.h"
#include "ui/dialogs/logic/AssignPatternTexts.h"
#include "ui/dialogs/logic/DialogTexts.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {

namespace T = ui_text;
using L = AssignPatternLogic;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

// The logic keeps the radio buttons exclusive; a button the logic clears
// must clear on screen too.
QRadioButton* Radio(const char* text, QWidget* parent) {
    auto* radio = new QRadioButton(Q(text), parent);
    // Sibling radio buttons are exclusive by default, and Qt then refuses to uncheck the checked
    // one from code. Switching that off lets Render() show a group with no button set.
    radio->setAutoExclusive(false);
    return radio;
}

QLineEdit* ReadOnly(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

// Each accepted value goes to the logic and Render() then writes the box again, so a half-typed
// number must not get through: typing 12 would otherwise report 1 first and redraw the box around
// it.
QSpinBox* Spin(QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    // A typed number counts once it is complete, not at every digit.
    spin->setKeyboardTracking(false);
    return spin;
}

}  // namespace

AssignPatternDialog::AssignPatternDialog(AssignConnectorsLogic& hub,
                                         std::function<void()> hubChanged, QWidget* parent)
    : QDialog(parent), hubChanged_(std::move(hubChanged)), logic_(hub) {
    setWindowTitle(Q(T::kPatternTitle));
    setModal(false);

    auto* vmGroup = new QGroupBox(Q(T::kPatternVMGroup), this);
    // The read-only fields are kept as members because Render() sets their text itself after the
    // binder has run.
    vmName_ = binder_.Bind(L::kVMName, ReadOnly(vmGroup));
    vmNumber_ = binder_.Bind(L::kVMNumber, ReadOnly(vmGroup));
    auto* vmLayout = new QHBoxLayout(vmGroup);
    vmLayout->addWidget(new QLabel(Q(T::kPatternVMNameLabel), vmGroup));
    vmLayout->addWidget(vmName_, 1);
    vmLayout->addWidget(new QLabel(Q(T::kPatternVMNumberLabel), vmGroup));
    vmLayout->addWidget(vmNumber_);

    auto* typeGroup = new QGroupBox(Q(T::kPatternTypeGroup), this);
    auto* spanning = binder_.Bind(L::kSpanning, Radio(T::kPatternSpanning, typeGroup));
    auto* sequential = binder_.Bind(L::kSequential, Radio(T::kPatternSequential, typeGroup));
    auto* typeLayout = new QVBoxLayout(typeGroup);
    typeLayout->addWidget(spanning);
    typeLayout->addWidget(sequential);

    auto* kindGroup = new QGroupBox(Q(T::kPatternChannelTypeGroup), this);
    auto* sources = binder_.Bind(L::kSources, Radio(T::kPatternSourcesOnly, kindGroup));
    auto* destinations =
        binder_.Bind(L::kDestinations, Radio(T::kPatternDestinationsOnly, kindGroup));
    auto* mirror = binder_.Bind(L::kMirror, new QCheckBox(Q(T::kPatternMirror), kindGroup));
    auto* kindLayout = new QVBoxLayout(kindGroup);
    kindLayout->addWidget(sources);
    kindLayout->addWidget(destinations);
    kindLayout->addWidget(mirror);

    startingChannel_ = binder_.Bind(L::kStartingChannel, Spin(this));
    channelCount_ = binder_.Bind(L::kChannelCount, Spin(this));
    auto* numbers = new QGridLayout;
    numbers->addWidget(new QLabel(Q(T::kPatternStartingChannel), this), 0, 0);
    numbers->addWidget(startingChannel_, 0, 1);
    numbers->addWidget(new QLabel(Q(T::kPatternChannelCount), this), 1, 0);
    numbers->addWidget(channelCount_, 1, 1);

    auto* settings = new QHBoxLayout;
    settings->addWidget(typeGroup);
    settings->addWidget(kindGroup);
    settings->addLayout(numbers);
    settings->addStretch();

    auto* signalList = binder_.Bind(L::kSignals, new ZoListBox(this));
    auto* signalColumn = new QVBoxLayout;
    signalColumn->addWidget(new QLabel(Q(T::kPatternAvailableSignals), this));
    signalColumn->addWidget(signalList, 1);

    auto* enclosures = binder_.Bind(L::kEnclosures, new QComboBox(this));
    enclosureText_ = binder_.Bind(L::kEnclosureText, ReadOnly(this));
    auto* matrices = binder_.Bind(L::kMatrices, new QComboBox(this));
    matrixText_ = binder_.Bind(L::kMatrixText, ReadOnly(this));
    auto* connectors = binder_.Bind(L::kConnectors, new QComboBox(this));
    auto* assign = binder_.Bind(L::kAssign, new QPushButton(Q(T::kPatternAssignButton), this));
    auto* remove = binder_.Bind(L::kRemove, new QPushButton(Q(T::kPatternRemoveButton), this));
    auto* choiceColumn = new QVBoxLayout;
    choiceColumn->addWidget(new QLabel(Q(T::kPatternEnclosureLabel), this));
    choiceColumn->addWidget(enclosures);
    choiceColumn->addWidget(enclosureText_);
    choiceColumn->addWidget(new QLabel(Q(T::kPatternMatrixLabel), this));
    choiceColumn->addWidget(matrices);
    choiceColumn->addWidget(matrixText_);
    choiceColumn->addWidget(new QLabel(Q(T::kPatternConnectorLabel), this));
    choiceColumn->addWidget(connectors);
    choiceColumn->addSpacing(12);
    choiceColumn->addWidget(assign);
    choiceColumn->addWidget(remove);
    choiceColumn->addStretch();

    // Not bound like the other controls: its rows come from logic_.Rows() and are filled in by
    // Render().
    groupings_ = Named(new ZoListControl(this), L::kGroupings);
    // Several rows can be selected together, and the Remove button hands all of them to the logic
    // in one call.
    groupings_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    groupings_->setSelectionBehavior(QAbstractItemView::SelectRows);
    int column = 0;
    // The order of the headings is a contract with Render(), which builds each row's cells in the
    // same order: signal in column 0, number in column 5.
    for (const char* heading : {T::kPatternSignalColumn, T::kPatternConnectorColumn,
                                T::kPatternEnclosureColumn, T::kPatternMatrixColumn,
                                T::kPatternSignalPathColumn, T::kPatternNumberColumn}) {
        groupings_->InsertColumn(column++, Q(heading), Qt::AlignLeft, L::kColumnWidth);
    }
    auto* rowColumn = new QVBoxLayout;
    rowColumn->addWidget(new QLabel(Q(T::kPatternRowsLabel), this));
    rowColumn->addWidget(groupings_, 1);

    auto* lists = new QHBoxLayout;
    lists->addLayout(signalColumn, 1);
    lists->addLayout(choiceColumn);
    lists->addLayout(rowColumn, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vmGroup);
    layout->addLayout(settings);
    layout->addLayout(lists, 1);
    layout->addWidget(MakeOkCancel(*this, T::kOkButton, T::kCancelButton));

    // Pairs a handler with a redraw, so no connection below has to call Render() itself.
    const auto on = [this](auto handler) { return HandlerThen(handler, [this] { Render(); }); };
    // clicked comes only from the user, not from setChecked(), so redrawing a button cannot call
    // its handler again.
    connect(spanning, &QRadioButton::clicked, this,
            on([this] { logic_.OnPatternTypeChosen(L::kSpanningType); }));
    connect(sequential, &QRadioButton::clicked, this,
            on([this] { logic_.OnPatternTypeChosen(L::kSequentialType); }));
    connect(sources, &QRadioButton::clicked, this,
            on([this] { logic_.OnDirectionChosen(L::kSourcesDirection); }));
    connect(destinations, &QRadioButton::clicked, this,
            on([this] { logic_.OnDirectionChosen(L::kDestinationsDirection); }));
    connect(mirror, &QCheckBox::clicked, this,
            on([this](bool checked) { logic_.OnMirrorToggled(checked); }));
    // Unlike clicked, valueChanged is also emitted when code sets the value, which is why Render()
    // blocks the signals of both spin boxes.
    connect(startingChannel_, qOverload<int>(&QSpinBox::valueChanged), this,
            on([this](int value) { logic_.OnStartingChannelChanged(value); }));
    connect(channelCount_, qOverload<int>(&QSpinBox::valueChanged), this,
            on([this](int value) { logic_.OnChannelCountChanged(value); }));
    // Qt reports row -1 when the list has no current row, so the logic has to accept a negative
    // entry.
    connect(signalList, &QListWidget::currentRowChanged, this,
            on([this](int entry) { logic_.OnSignalChosen(entry); }));
    // A shortcut for the Assign button. The item itself is not needed, because pressing on it has
    // already made its row current and so passed it to OnSignalChosen().
    connect(signalList, &QListWidget::itemDoubleClicked, this,
            on([this](QListWidgetItem*) { logic_.OnAssign(); }));
    // As with the list, the index is -1 when a combo box is emptied or has nothing chosen.
    connect(enclosures, qOverload<int>(&QComboBox::currentIndexChanged), this,
            on([this](int entry) { logic_.OnEnclosureChosen(entry); }));
    connect(matrices, qOverload<int>(&QComboBox::currentIndexChanged), this,
            on([this](int entry) { logic_.OnMatrixChosen(entry); }));
    connect(connectors, qOverload<int>(&QComboBox::currentIndexChanged), this,
            on([this](int entry) { logic_.OnConnectorChosen(entry); }));
    connect(assign, &QPushButton::clicked, this, on([this] { logic_.OnAssign(); }));
    // The selection is read before the logic runs; the redraw that follows refills the list the
    // row numbers refer to.
    connect(remove, &QPushButton::clicked, this,
            on([this] { logic_.OnRemove(SelectedRows(*groupings_)); }));
    resize(900, 480);
    logic_.OnInitDialog();
    Render();
}

// Works for a hidden window and for one already open behind others, which show() alone would leave
// where it is. The logic is not initialised again here, so earlier choices are still there.
void AssignPatternDialog::Show() {
    show();
    raise();
    activateWindow();
}

// Copies the whole state to the screen and can be called at any time. Anything set here that emits
// a change signal connected to the logic must be blocked, or the redraw would be taken for user
// input and start another one.
void AssignPatternDialog::Render() {
    const DialogState& state = logic_.State();
    binder_.Render(state);
    for (auto [id, edit] : {std::pair{L::kVMName, vmName_}, std::pair{L::kVMNumber, vmNumber_},
                            std::pair{L::kEnclosureText, enclosureText_},
                            std::pair{L::kMatrixText, matrixText_}}) {
        // A control missing from the state leaves its field with the text it had.
        if (const ControlState* control = state.Find(id))
            edit->setText(QString::fromStdString(control->text));
    }
    {
        const QSignalBlocker block(startingChannel_);
        // The range goes first because setValue() clamps to the range in force: with a floor of 5
        // left from before, a new value of 1 would end up as 5. Changing the range can move the
        // value too, so both calls are under the blocker.
        startingChannel_->setRange(logic_.StartingFloor(), L::kMaxChannel);
        startingChannel_->setValue(logic_.StartingChannel());
    }
    {
        const QSignalBlocker block(channelCount_);
        // The count may be 0, while the starting channel has a floor that the logic supplies.
        channelCount_->setRange(0, L::kMaxChannel);
        channelCount_->setValue(logic_.ChannelCount());
    }
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : logic_.Rows()) {
        rows.push_back({row.signal, row.connector, row.enclosure, row.matrix,
                        std::to_string(row.signalPath), std::to_string(row.number)});
    }
    ShowRows(*groupings_, rows);
}

// Redraws even when the logic refuses, so the form shows the state the attempt left. Only a
// success updates the hub and hides the window; QDialog::accept() does not delete it.
void AssignPatternDialog::accept() {
    const bool applied = logic_.OnOk();
    Render();
    if (!applied) return;
    if (hubChanged_) hubChanged_();
    QDialog::accept();
}

// Escape and the window's close button arrive here as well. If the logic refuses, the window stays
// open and nothing is redrawn; otherwise the hub is refreshed too, since cancelling can change
// what it shows.
void AssignPatternDialog::reject() {
    if (!logic_.OnCancel()) return;
    Render();
    if (hubChanged_) hubChanged_();
    QDialog::reject();
}

}  // namespace qv::ui
