/*
 * Builds three modal Qt dialogs, for joining virtual matrices, defining breakaways from one and
 * swapping two channel definitions, and holds the QtDialogs functions that run them. Each dialog
 * owns a logic object that keeps the state, and its widgets only show that state. A user action
 * goes to a logic handler, and where the handler may change more than the user touched, Render
 * copies the state back to the widgets. Lists and fields are rewritten with their signals blocked,
 * so drawing does not call the logic again. The QtDialogs functions collect the result after exec
 * reports Accepted, while the dialog still exists.
 */
#include "ui/dialogs/VMJoinDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "app/MetaVMCommands.h"
#include "app/ZoApp.h"
#include "ui/QtPorts.h"
#include "ui/dialogs/logic/DialogTexts.h"
#include "ui/dialogs/logic/VMJoinTexts.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {

namespace T = ui_text;

namespace {

// Given to InsertColumn for every column MakeList adds. It can be small because the columns widen
// to fit the text put in them.
constexpr int kInitialColumnWidth = 40;

// Both overloads decode UTF-8, so fixed texts and strings from the logic compare and display
// alike.
QString Q(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Columns are numbered from 0 in the order of the headings, and Fill places its cells by the same
// numbers. Whole rows can be selected, several at a time; a caller that wants a single selection
// changes the mode afterwards.
ZoListControl* MakeList(QWidget* parent, const std::vector<const char*>& headings,
                        bool centred) {
    auto* list = new ZoListControl(parent);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    int column = 0;
    for (const char* heading : headings) {
        list->InsertColumn(column++, Q(heading), centred ? Qt::AlignCenter : Qt::AlignLeft,
                           kInitialColumnWidth);
    }
    return list;
}

// Shows the rows again (the columns widen to fit, never narrow).
void Fill(ZoListControl& list, const std::vector<std::vector<std::string>>& rows) {
    // Clearing drops the selection, and the blocker keeps handlers from seeing the list half
    // filled. Row indexes must therefore be taken with SelectedRows before a refill. On a tree
    // widget clear() removes the items but keeps the header columns.
    const QSignalBlocker block(&list);
    list.clear();
    for (const auto& row : rows) {
        // An empty row still gets a blank item, so row n of the list stays row n of the logic. For
        // {"7", "A", "16"} InsertItem puts "7" in column 0, and the loop then fills columns 1 and
        // 2.
        const int at = list.InsertItem(list.RowCount(), Q(row.empty() ? std::string() : row[0]));
        for (std::size_t column = 1; column < row.size(); ++column) {
            list.SetItemText(at, static_cast<int>(column), Q(row[column]));
        }
    }
}

// Fill takes a table, so each name becomes a row of one cell: {"A", "B"} turns into {{"A"},
// {"B"}}. No names give no rows.
std::vector<std::vector<std::string>> SingleColumn(const std::vector<std::string>& names) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& name : names) rows.push_back({name});
    return rows;
}

// Setting equal text would still move the cursor to the end, which would disturb someone typing in
// the middle of a field that is redrawn after each edit. The blocker keeps textChanged from
// handing the logic its own text back as if the user had typed it.
void SetText(QLineEdit& edit, const std::string& text) {
    if (edit.text() == Q(text)) return;
    const QSignalBlocker block(&edit);
    edit.setText(Q(text));
}

// Blocks until the box is closed and drops the answer, so it suits notices but not questions;
// Create builds its own box for those.
void Show(QWidget* parent, const DialogNotice& notice, PromptIcon icon) {
    QtPrompt::MakeMessageBox(notice.text, icon, notice.caption, parent)->exec();
}

QDialogButtonBox* Buttons(QDialog& dialog) {
    return MakeOkCancel(dialog, T::kOkButton, T::kCancelButton);
}

}  // namespace

// Walks the rows by index instead of using selectedItems(), whose order need not follow the list.
// With rows 1 and 3 selected the result is {1, 3}; with nothing selected it is empty. The logic
// takes these indexes as positions in the rows it last gave to Fill.
std::vector<int> SelectedRows(const ZoListControl& list) {
    std::vector<int> rows;
    for (int row = 0; row < list.RowCount(); ++row) {
        if (list.topLevelItem(row)->isSelected()) rows.push_back(row);
    }
    return rows;
}

// --- Create Joined Virtual Matrix ---------------------------------------------------------

WinGUIDlgJoinVM::WinGUIDlgJoinVM(std::vector<JoinVmEntry> vms, std::uint32_t freeNumber,
                                 std::set<std::uint16_t> usedNumbers, QWidget* parent)
    : QDialog(parent), logic_(std::move(vms), freeNumber, std::move(usedNumbers)) {
    using L = JoinVmDialogLogic;
    // The widgets are created first, then connected, and Render draws them at the end, so no
    // handler can run while a member pointer is still null.
    setWindowTitle(Q(T::kJoinTitle));
    const std::vector<const char*> columns{T::kJoinColumnNumber, T::kJoinColumnName,
                                           T::kJoinColumnSignals};
    // Both lists get the same columns, so an entry looks the same on either side after a move.
    available_ = binder_.Bind(L::kAvailable, MakeList(this, columns, true));
    joined_ = binder_.Bind(L::kJoined, MakeList(this, columns, true));
    auto* add = binder_.Bind(L::kAdd, new QPushButton(Q(T::kJoinAdd), this));
    auto* remove = binder_.Bind(L::kRemove, new QPushButton(Q(T::kJoinRemove), this));

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(Q(T::kJoinAvailableLabel), this), 0, 0);
    lists->addWidget(new QLabel(Q(T::kJoinJoinedLabel), this), 0, 2);
    lists->addWidget(available_, 1, 0);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(add);
    moves->addWidget(remove);
    moves->addStretch();
    lists->addLayout(moves, 1, 1);
    lists->addWidget(joined_, 1, 2);

    auto* identifiers = new QGroupBox(Q(T::kJoinIdentifiersGroup), this);
    number_ = binder_.Bind(L::kNumber, new QLineEdit(identifiers));
    name_ = binder_.Bind(L::kName, new QLineEdit(identifiers));
    description_ = binder_.Bind(L::kDescription, new QLineEdit(identifiers));
    description_->setReadOnly(true);
    // Set before textChanged is connected below, so the starting number does not come back to the
    // logic as an edit.
    number_->setText(Q(logic_.State().Find(L::kNumber)->text));
    auto* fields = new QFormLayout(identifiers);
    fields->addRow(Q(T::kJoinNumberLabel), number_);
    fields->addRow(Q(T::kJoinNameLabel), name_);
    fields->addRow(Q(T::kJoinDescriptionLabel), description_);

    auto* directions = new QGroupBox(Q(T::kJoinDirectionsGroup), this);
    auto* sources = binder_.Bind(L::kSources, new QCheckBox(Q(T::kJoinSources), directions));
    auto* destinations =
        binder_.Bind(L::kDestinations, new QCheckBox(Q(T::kJoinDestinations), directions));
    auto* directionLayout = new QVBoxLayout(directions);
    directionLayout->addWidget(sources);
    directionLayout->addWidget(destinations);
    auto* sync = binder_.Bind(L::kSync, new QCheckBox(Q(T::kJoinSync), this));

    auto* channels = new QGroupBox(Q(T::kJoinChannelsGroup), this);
    auto* all = binder_.Bind(L::kAllChannels, new QRadioButton(Q(T::kJoinAllChannels), channels));
    auto* specific = binder_.Bind(L::kSpecificChannels,
                                  new QRadioButton(Q(T::kJoinSpecificChannels), channels));
    auto* channelEdit = binder_.Bind(L::kChannelEdit, new QLineEdit(channels));
    auto* channelCombo = binder_.Bind(L::kChannelCombo, new QComboBox(channels));
    auto* channelLayout = new QGridLayout(channels);
    channelLayout->addWidget(all, 0, 0);
    channelLayout->addWidget(specific, 1, 0);
    channelLayout->addWidget(channelEdit, 1, 1);
    channelLayout->addWidget(channelCombo, 1, 2);

    auto* options = new QVBoxLayout;
    options->addWidget(directions);
    options->addWidget(sync);
    options->addWidget(channels);
    auto* lower = new QHBoxLayout;
    lower->addWidget(identifiers, 1);
    lower->addLayout(options);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(lower);
    layout->addWidget(Buttons(*this));

    // The buttons and the double clicks share one handler for each direction. A double click moves
    // whatever is selected at that moment; the clicked item itself is not passed on.
    connect(add, &QPushButton::clicked, this, [this] { Add(); });
    connect(available_, &QTreeWidget::itemDoubleClicked, this, [this] { Add(); });
    connect(remove, &QPushButton::clicked, this, [this] { Remove(); });
    connect(joined_, &QTreeWidget::itemDoubleClicked, this, [this] { Remove(); });
    // The logic sees the new text before Render runs. If it keeps the text as typed, SetText finds
    // no difference and leaves the cursor alone; if it changed the text, the field takes over the
    // logic's version.
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
        logic_.OnNameChanged(text.toStdString());
        Render();
    });
    connect(number_, &QLineEdit::textChanged, this, [this](const QString& text) {
        logic_.OnNumberChanged(text.toStdString());
        Render();
    });
    // clicked is emitted for user clicks but not for setChecked, so drawing a box from the state
    // cannot run its handler again. Rendering after each click lets the logic adjust the other
    // controls too.
    connect(sources, &QCheckBox::clicked, this, [this](bool checked) {
        logic_.OnSourcesClicked(checked);
        Render();
    });
    connect(destinations, &QCheckBox::clicked, this, [this](bool checked) {
        logic_.OnDestinationsClicked(checked);
        Render();
    });
    connect(sync, &QCheckBox::clicked, this, [this](bool checked) {
        logic_.OnSyncClicked(checked);
        Render();
    });
    Render();
    resize(760, 460);
}

void WinGUIDlgJoinVM::Render() {
    using L = JoinVmDialogLogic;
    // The binder draws the bound controls from the general state first. The table rows come from
    // Rows() and go through Fill, and the two texts go through SetText to spare the cursor.
    binder_.Render(logic_.State());
    Fill(*available_, logic_.Rows(L::kAvailable));
    Fill(*joined_, logic_.Rows(L::kJoined));
    SetText(*name_, logic_.State().Find(L::kName)->text);
    SetText(*description_, logic_.State().Find(L::kDescription)->text);
    // setText leaves the cursor at the end, which scrolls a long description to its tail. Moving
    // it back shows the beginning of this read-only field.
    description_->setCursorPosition(0);
}

void WinGUIDlgJoinVM::Add() {
    // One call can move several rows and refuse others, with a notice for each refusal. The lists
    // are redrawn before the notices appear, so the user sees what was moved while reading why the
    // rest was not.
    const std::vector<DialogNotice> refused = logic_.OnAdd(SelectedRows(*available_));
    Render();
    for (const DialogNotice& notice : refused) Show(this, notice, PromptIcon::Information);
}

void WinGUIDlgJoinVM::Remove() {
    // Removal has no refusals to report. The selection is read before Render, which rebuilds the
    // list and clears it.
    logic_.OnRemove(SelectedRows(*joined_));
    Render();
}

void WinGUIDlgJoinVM::accept() {
    // A refusal returns without calling QDialog::accept, so the dialog stays open with its input
    // intact. Only an empty optional lets exec return Accepted, after which the caller fetches
    // GetResult() from the logic.
    if (const std::optional<DialogNotice> refusal = logic_.OnOk()) {
        Show(this, *refusal, PromptIcon::Information);
        return;
    }
    QDialog::accept();
}

// --- Define VM Breakaways -----------------------------------------------------------------

VMBreakawayDialog::VMBreakawayDialog(VirtualMatrix* vm, std::set<std::uint16_t> usedNumbers,
                                     BreakawayDialogLogic::NameRule isLegalUniqueName,
                                     QWidget* parent)
    : QDialog(parent), logic_(vm, std::move(usedNumbers), std::move(isLegalUniqueName)) {
    using L = BreakawayDialogLogic;
    setWindowTitle(Q(T::kBreakawayTitle));
    // Builds one group of number, name and description fields, used for both the current matrix
    // and the new one. The ids decide which part of the state each field shows. The edits are
    // returned in the order of the rows, and the code below depends on that order when it picks
    // them by index.
    const auto fieldGroup = [this](const char* title, int numberId, int nameId,
                                   int descriptionId) {
        auto* group = new QGroupBox(Q(title), this);
        auto* form = new QFormLayout(group);
        std::array<QLineEdit*, 3> edits{};
        const std::array<std::pair<int, const char*>, 3> rows{
            std::pair{numberId, T::kBreakawayNumberLabel},
            std::pair{nameId, T::kBreakawayNameLabel},
            std::pair{descriptionId, T::kBreakawayDescriptionLabel}};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            edits[i] = binder_.Bind(rows[i].first, new QLineEdit(group));
            // The texts go in before any textChanged connection exists, so filling the form does
            // not report edits.
            edits[i]->setText(Q(logic_.State().Find(rows[i].first)->text));
            form->addRow(Q(rows[i].second), edits[i]);
        }
        return std::pair{group, edits};
    };
    auto [current, currentEdits] =
        fieldGroup(T::kBreakawayCurrentGroup, L::kCurrentNumber, L::kCurrentName,
                   L::kCurrentDescription);
    auto [fresh, freshEdits] =
        fieldGroup(T::kBreakawayNewGroup, L::kNumber, L::kName, L::kDescription);
    // Index 0 is the number, 1 the name and 2 the description, as laid out in the rows of
    // fieldGroup. Only the new matrix's fields are kept as members, since they are the ones read
    // back.
    number_ = freshEdits[0];
    name_ = freshEdits[1];
    description_ = freshEdits[2];
    // The structured binding has to name both parts; the cast marks this one as deliberately
    // unused.
    static_cast<void>(currentEdits);

    auto* defined = new QGroupBox(Q(T::kBreakawayDefinedGroup), this);
    created_ = binder_.Bind(
        L::kCreated,
        MakeList(defined,
                 {T::kBreakawayColumnVM, T::kBreakawayColumnName, T::kBreakawayColumnDescription,
                  T::kBreakawayColumnSignals},
                 false));
    // MakeList allows several selected rows, which the signal lists need but this one does not.
    created_->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* definedLayout = new QVBoxLayout(defined);
    definedLayout->addWidget(created_);

    available_ = binder_.Bind(L::kAvailable, MakeList(this, {T::kBreakawaySignalColumn}, false));
    chosen_ = binder_.Bind(L::kChosen, MakeList(this, {T::kBreakawaySignalColumn}, false));
    auto* add = binder_.Bind(L::kAddSignal, new QPushButton(Q(T::kBreakawayAddSignal), this));
    auto* remove =
        binder_.Bind(L::kRemoveSignal, new QPushButton(Q(T::kBreakawayRemoveSignal), this));
    auto* create = binder_.Bind(L::kCreate, new QPushButton(Q(T::kBreakawayCreate), this));
    // Push buttons in a QDialog are auto-default. Without this, Create would become the default
    // button on taking the focus, and Enter would trigger it.
    create->setAutoDefault(false);

    auto* signalGrid = new QGridLayout;
    signalGrid->addWidget(new QLabel(Q(T::kBreakawayAvailableLabel), this), 0, 0);
    signalGrid->addWidget(new QLabel(Q(T::kBreakawayChosenLabel), this), 0, 2);
    signalGrid->addWidget(available_, 1, 0);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(add);
    moves->addWidget(remove);
    moves->addStretch();
    signalGrid->addLayout(moves, 1, 1);
    signalGrid->addWidget(chosen_, 1, 2);
    signalGrid->addWidget(create, 2, 2, Qt::AlignRight);

    auto* upper = new QHBoxLayout;
    upper->addWidget(current);
    upper->addWidget(fresh);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper);
    layout->addWidget(defined, 1);
    layout->addLayout(signalGrid, 1);
    layout->addWidget(Buttons(*this));

    // Indexes from the available list go to OnAddSignals and those from the chosen list to
    // OnRemoveSignals. Each list must be paired with its own handler, because an index means
    // nothing in the other one.
    connect(add, &QPushButton::clicked, this, [this] {
        logic_.OnAddSignals(SelectedRows(*available_));
        Render();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        logic_.OnRemoveSignals(SelectedRows(*chosen_));
        Render();
    });
    connect(create, &QPushButton::clicked, this, [this] { Create(); });
    // One handler serves all three fields, as it sends them together whichever was edited.
    for (QLineEdit* edit : {number_, name_, description_}) {
        connect(edit, &QLineEdit::textChanged, this, [this] { FieldsEdited(); });
    }
    Render();
    resize(700, 560);
}

void VMBreakawayDialog::FieldsEdited() {
    // Does not render, because the fields already show what was typed. SetText blocks signals, so
    // a redraw never arrives here.
    logic_.OnFieldsChanged(number_->text().toStdString(), name_->text().toStdString(),
                           description_->text().toStdString());
}

void VMBreakawayDialog::Render() {
    using L = BreakawayDialogLogic;
    // The signal lists take their names from the state's rows, one cell each, while the created
    // matrices come as full table rows. The new matrix's fields are rewritten as well, so values
    // the logic sets after a creation appear in them.
    binder_.Render(logic_.State());
    Fill(*created_, logic_.CreatedRows());
    Fill(*available_, SingleColumn(logic_.State().Find(L::kAvailable)->rows));
    Fill(*chosen_, SingleColumn(logic_.State().Find(L::kChosen)->rows));
    SetText(*number_, logic_.State().Find(L::kNumber)->text);
    SetText(*name_, logic_.State().Find(L::kName)->text);
    SetText(*description_, logic_.State().Find(L::kDescription)->text);
}

void VMBreakawayDialog::Create() {
    // Sends the fields once more, so that the logic works from exactly what is on screen,
    // including text that was set with signals blocked.
    FieldsEdited();
    // The logic asks its question through this callback and so needs no widgets of its own. True
    // means the user chose OK; any other way of closing the box counts as no.
    const std::optional<DialogNotice> refusal = logic_.OnCreate([this](const std::string& text) {
        QMessageBox ask(QMessageBox::Information, Q(ZoApp::kAppName), Q(text),
                        QMessageBox::Ok | QMessageBox::Cancel, this);
        // Enter and Escape both land on Cancel, so going ahead takes a deliberate choice.
        ask.setDefaultButton(QMessageBox::Cancel);
        ask.setEscapeButton(QMessageBox::Cancel);
        return ask.exec() == QMessageBox::Ok;
    });
    // Drawn whether or not the creation went through, and before the notice, so the lists behind
    // the box are up to date.
    Render();
    if (refusal) Show(this, *refusal, PromptIcon::None);
}

// --- Swap Virtual Channel Definitions --------------------------------------------------------

namespace {

// Shows the entries again when they changed, each carrying its channel
// number, and the selection.
void FillChannels(QComboBox& list, const std::vector<SwapChannelsDialogLogic::Entry>& entries,
                  const ControlState& state) {
    // Adding to an empty combo box makes entry 0 current. Unblocked, that would reach
    // OnSelectFirst or OnSelectSecond and replace the selection that is about to be restored.
    const QSignalBlocker block(&list);
    // The count is compared first, which keeps the index into entries in range, and the loop stops
    // at the first difference. Both number and text must match: two channels with equal text but
    // numbers 3 and 4 still cause a rebuild.
    bool same = list.count() == static_cast<int>(entries.size());
    for (int i = 0; same && i < list.count(); ++i) {
        same = list.itemData(i).toInt() == entries[static_cast<std::size_t>(i)].number &&
               list.itemText(i) == Q(entries[static_cast<std::size_t>(i)].text);
    }
    if (!same) {
        list.clear();
        for (const auto& entry : entries) list.addItem(Q(entry.text), int{entry.number});
    }
    // The selection is an entry index, not a channel number; -1 leaves the box without a current
    // entry.
    list.setCurrentIndex(state.selection);
    list.setEnabled(state.enabled);
}

}  // namespace

SwapVCDefinition::SwapVCDefinition(const VirtualMatrix& vm, std::int32_t direction,
                                   std::int32_t firstChannel, QWidget* parent)
    : QDialog(parent), logic_(vm, direction, firstChannel) {
    using L = SwapChannelsDialogLogic;
    setWindowTitle(Q(T::kSwapTitle));
    auto* number = binder_.Bind(L::kNumber, new QLineEdit(this));
    auto* name = binder_.Bind(L::kName, new QLineEdit(this));
    // Number and name are shown for information and have no handlers here.
    number->setText(Q(logic_.State().Find(L::kNumber)->text));
    name->setText(Q(logic_.State().Find(L::kName)->text));
    auto* sources = binder_.Bind(L::kSources, new QRadioButton(Q(T::kSwapSources), this));
    auto* destinations =
        binder_.Bind(L::kDestinations, new QRadioButton(Q(T::kSwapDestinations), this));
    // The lists render themselves: their entries carry channel numbers.
    first_ = Named(new QComboBox(this), L::kFirst);
    second_ = Named(new QComboBox(this), L::kSecond);
    auto* form = new QFormLayout;
    form->addRow(Q(T::kJoinNumberLabel), number);
    form->addRow(Q(T::kJoinNameLabel), name);
    auto* radios = new QHBoxLayout;
    radios->addWidget(sources);
    radios->addWidget(destinations);
    form->addRow(radios);
    form->addRow(Q(T::kSwapFirst), first_);
    form->addRow(Q(T::kSwapSecond), second_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(MakeOkCancel(*this, T::kSwapButton, T::kCancelButton));

    // Changing the direction changes the channels on offer, so both boxes must be drawn again from
    // the logic's new entries.
    connect(sources, &QRadioButton::clicked, this, [this] {
        logic_.OnSourceChannels();
        Render();
    });
    connect(destinations, &QRadioButton::clicked, this, [this] {
        logic_.OnDestinationChannels();
        Render();
    });
    // No Render is needed, since the box already shows the pick and the other box lists the same
    // entries. FillChannels blocks this signal, so only a user's choice arrives.
    connect(first_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int entry) { logic_.OnSelectFirst(entry); });
    connect(second_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int entry) { logic_.OnSelectSecond(entry); });
    Render();
    setMinimumWidth(360);
}

void SwapVCDefinition::Render() {
    using L = SwapChannelsDialogLogic;
    binder_.Render(logic_.State());
    FillChannels(*first_, logic_.Entries(), *logic_.State().Find(L::kFirst));
    FillChannels(*second_, logic_.Entries(), *logic_.State().Find(L::kSecond));
}

void SwapVCDefinition::accept() {
    // Stored before the dialog closes, because the caller reads Answer() once exec returns. After
    // a cancel answer_ keeps its default value, which the caller does not read.
    answer_ = logic_.OnOk();
    QDialog::accept();
}

// --- The dialog port ----------------------------------------------------------------------

std::optional<JoinVMAnswer> QtDialogs::JoinVirtualMatrices(std::uint16_t freeNumber,
                                                           ZoDocument& document) {
    // Takes the used numbers from the document itself; the other overload lets the caller supply
    // them.
    return JoinVirtualMatrices(freeNumber, document, UsedVMNumbers(document));
}

std::optional<JoinVMAnswer> QtDialogs::JoinVirtualMatrices(
    std::uint16_t freeNumber, ZoDocument& document, const std::set<std::uint16_t>& usedNumbers) {
    // The command runs this dialog over the property-page view; none here.
    WinGUIDlgJoinVM dialog(ReadJoinVmEntries(document), freeNumber, usedNumbers, nullptr);
    // The notice is shown before the dialog opens and does not stop it from opening.
    if (const auto& notice = dialog.Logic().OpeningNotice()) {
        Show(nullptr, *notice, PromptIcon::Information);
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The result still lives in the dialog's logic, so it is turned into an answer before the
    // dialog goes out of scope.
    return MakeJoinVMAnswer(dialog.Logic().GetResult(), document);
}

bool QtDialogs::DefineBreakaways(AbstractZoModel& model, VirtualMatrix* vm,
                                 const std::set<std::uint16_t>& usedNumbers,
                                 std::vector<std::unique_ptr<VirtualMatrix>>& made) {
    VMBreakawayDialog dialog(vm, usedNumbers, ModelNameRule(model), nullptr);
    // On cancel made is left untouched, and matrices created in the dialog are not handed over.
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.Logic().TakeCreated(made);
    return true;
}

std::optional<SwapChannelsAnswer> QtDialogs::SwapChannelDefinitions(VirtualMatrix& vm,
                                                                   std::int32_t direction,
                                                                   std::int32_t first) {
    SwapVCDefinition dialog(vm, direction, first, nullptr);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Answer() refers to a member of the local dialog; the returned optional holds its own copy.
    return dialog.Answer();
}

}  // namespace qv::ui
