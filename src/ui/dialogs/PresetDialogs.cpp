/*
 * Lets a person list, name, modify and delete local presets, all on the caller's
 * LocalPresetDecorator. ManageLocalPresets runs the manager form, which is itself the port through
 * which its logic opens the naming and modifying forms; ModifyLocalPreset opens the modifying form
 * directly. In the two forms with lists, a button press goes to the logic and then to Render,
 * which redraws the controls and lists from the logic's state. List signals are blocked meanwhile,
 * so that drawing is not taken for a selection. OK and Close ask the logic before the form closes.
 */
#include "ui/dialogs/PresetDialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/dialogs/logic/DialogTexts.h"
#include "ui/dialogs/logic/PresetTexts.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {

namespace T = ui_text::preset;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Where the dialogs keep their help topic.
constexpr const char* kHelpTopicProperty = "helpTopic";

// A report list of the preset dialogs: whole rows, in the logic's order.
ZoListControl* MakeList(int id, const std::vector<const char*>& headings, int width,
                        bool multiple, QWidget* parent) {
    auto* list = Named(new ZoListControl(parent), id);
    list->setRootIsDecorated(false);
    // Row numbers link the list to the logic: row 2 on the screen must be row 2 of the logic's
    // state. Sorting in the view would break that.
    list->setSortingEnabled(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                                    : QAbstractItemView::SingleSelection);
    for (std::size_t column = 0; column < headings.size(); ++column) {
        list->InsertColumn(static_cast<int>(column), Q(headings[column]), Qt::AlignLeft, width);
    }
    return list;
}

// The list shows these rows already.
bool Shows(const ZoListControl& list, const ReportListState& state) {
    // The counts must match first, which also keeps the index into state.rows within range. Then
    // the cells are compared up to the first difference: a row "1", "A" against "1", "B" ends the
    // search at column 1.
    if (list.RowCount() != static_cast<int>(state.rows.size())) return false;
    for (int row = 0; row < list.RowCount(); ++row) {
        const auto& cells = state.rows[static_cast<std::size_t>(row)];
        for (std::size_t column = 0; column < cells.size(); ++column) {
            if (list.ItemText(row, static_cast<int>(column)) != Q(cells[column])) return false;
        }
    }
    return true;
}

// Shows the rows, the selection and the row to scroll to.
void RenderList(ZoListControl& list, const ReportListState& state) {
    // Clearing and selecting below would emit itemSelectionChanged. The handlers would then report
    // half-drawn selections to the logic, and the manager's handler would call Render again from
    // within Render.
    const QSignalBlocker block(&list);
    // Refilling deletes every item, including one whose signal is just being handled, and loses
    // the scroll position. When only the selection has changed, the items are kept.
    if (!Shows(list, state)) {
        list.clear();
        for (std::size_t row = 0; row < state.rows.size(); ++row) {
            const auto& cells = state.rows[row];
            // at(0) throws for a row without cells, so each row needs at least its first column;
            // the others are optional.
            const int index = list.InsertItem(static_cast<int>(row), Q(cells.at(0)));
            for (std::size_t column = 1; column < cells.size(); ++column) {
                list.SetItemText(index, static_cast<int>(column), Q(cells[column]));
            }
        }
    }
    list.clearSelection();
    for (const int row : state.selected) {
        // topLevelItem gives null for a row outside the list, so such a number in the selection is
        // skipped.
        if (QTreeWidgetItem* item = list.topLevelItem(row)) item->setSelected(true);
    }
    if (!state.selected.empty()) {
        // NoUpdate moves the current row without touching the selection. With rows 2, 4 and 5
        // selected, row 2 becomes current and all three stay selected.
        list.setCurrentItem(list.topLevelItem(state.selected.front()), 0,
                            QItemSelectionModel::NoUpdate);
    }
    // A row outside the list, such as -1, gives null, and the list does not scroll.
    if (QTreeWidgetItem* item = list.topLevelItem(state.scrollTo)) list.scrollToItem(item);
}

std::vector<int> SelectedRows(const ZoListControl& list) {
    std::vector<int> rows;
    // The rows come in the order Qt returns the items, which need not be ascending. With nothing
    // selected the result is empty.
    for (QTreeWidgetItem* item : list.selectedItems()) {
        rows.push_back(list.indexOfTopLevelItem(item));
    }
    return rows;
}

QPushButton* Button(DialogBinder& binder, int id, const char* text, QWidget* parent) {
    return binder.Bind(id, new QPushButton(Q(text), parent));
}

}  // namespace

// --- Name New Preset -------------------------------------------------------------------

AddPresetDialog::AddPresetDialog(LocalPresetDecorator& decorator, QWidget* parent)
    : QDialog(parent), prompt_(this), logic_(decorator, prompt_) {
    using L = AddPresetLogic;
    setWindowTitle(Q(T::kAddPresetTitle));
    number_ = binder_.Bind(L::kNumber, new QLineEdit(this));
    number_->setText(Q(logic_.State().Find(L::kNumber)->text));
    name_ = binder_.Bind(L::kName, new QLineEdit(this));
    name_->setMinimumWidth(200);
    auto* form = new QFormLayout;
    form->addRow(Q(T::kPresetNumberLabel), number_);
    form->addRow(Q(T::kNameLabel), name_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(MakeOkCancel(*this, T::kOkButtonAmp, ui_text::kCancelButtonAmp));
    binder_.Render(logic_.State());
    // The number is already filled in from the logic, so typing starts at the name.
    name_->setFocus();
}

void AddPresetDialog::accept() {
    // Pressing OK has three possible ends. Only Ok gives the Accepted result for which the
    // manager's AddPreset returns a name; Cancel closes the form as if it had been dismissed; Stay
    // leaves both fields as typed for another try.
    switch (logic_.OnOk(number_->text().toStdString(), name_->text().toStdString())) {
    case AddPresetLogic::Outcome::Ok:
        QDialog::accept();
        break;
    case AddPresetLogic::Outcome::Cancel:
        QDialog::reject();
        break;
    case AddPresetLogic::Outcome::Stay:
        break;
    }
}

// --- Modify Preset ---------------------------------------------------------------------

ModifyPresetDialog::ModifyPresetDialog(LocalPresetDecorator& decorator,
                                       const std::string& presetName, QWidget* parent)
    : QDialog(parent), prompt_(this), logic_(decorator, presetName, prompt_) {
    using L = ModifyPresetLogic;
    setWindowTitle(Q(T::kModifyPresetTitle));
    setProperty(kHelpTopicProperty, kPresetHelpTopic);
    constexpr int kColumnWidth = 20;

    // The lists are stored under their control ids, so that Render can ask logic_.List for the
    // matching state and the selection handler can say which list it speaks for.
    lists_[L::kAvailableSources] =
        MakeList(L::kAvailableSources, {T::kChannelColumn, T::kNameColumn}, kColumnWidth, false, this);
    lists_[L::kDisconnectedSources] =
        MakeList(L::kDisconnectedSources, {T::kChannelColumn}, kColumnWidth, false, this);
    // This is the one list here with extended selection, so Select can receive several rows for
    // it; the other three send at most one.
    lists_[L::kAvailableDestinations] =
        MakeList(L::kAvailableDestinations,
                 {T::kChannelColumn, T::kAssignmentColumn, T::kOutputNameColumn, T::kInputNameColumn},
                 kColumnWidth, true, this);
    lists_[L::kDisconnectedDestinations] =
        MakeList(L::kDisconnectedDestinations, {T::kChannelColumn}, kColumnWidth, false, this);
    for (const auto& [id, list] : lists_) {
        // The init captures copy id and list into the handler. The structured bindings end with
        // each pass of the loop, and C++17 does not allow them to be captured directly.
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this, id = id, list = list] {
            logic_.Select(id, SelectedRows(*list));
        });
    }

    // A group of two lists: available on the left, disconnected on the right.
    const auto group = [this](const char* title, int available, int disconnected) {
        auto* box = new QGroupBox(Q(title), this);
        auto* grid = new QGridLayout(box);
        grid->addWidget(new QLabel(Q(T::kAvailableChannels), box), 0, 0);
        grid->addWidget(new QLabel(Q(T::kDisconnectedChannels), box), 0, 1);
        // Looks the lists up by id, so all four must be in lists_ before the lambda is called.
        // Adding them to the grid also moves them from the dialog into the group box as children.
        grid->addWidget(lists_[available], 1, 0);
        grid->addWidget(lists_[disconnected], 1, 1);
        // Available and disconnected lists share the width about 3 to 1: of 400 pixels, some 300
        // go to the left.
        grid->setColumnStretch(0, 3);
        grid->setColumnStretch(1, 1);
        return box;
    };
    auto* channels = new QVBoxLayout;
    channels->addWidget(group(T::kSourceChannelsGroup, L::kAvailableSources, L::kDisconnectedSources));
    channels->addWidget(
        group(T::kDestinationChannelsGroup, L::kAvailableDestinations, L::kDisconnectedDestinations));

    auto* information = new QGroupBox(Q(T::kPresetInformationGroup), this);
    number_ = binder_.Bind(L::kNumber, new QLineEdit(information));
    number_->setText(Q(logic_.State().Find(L::kNumber)->text));
    name_ = binder_.Bind(L::kName, new QLineEdit(information));
    name_->setText(Q(logic_.State().Find(L::kName)->text));
    auto* form = new QFormLayout(information);
    form->addRow(Q(T::kNumberLabel), number_);
    form->addRow(Q(T::kNameLabel), name_);

    auto* side = new QVBoxLayout;
    side->addWidget(information);
    // Each row ties a button to a method of the logic, so one loop can create, bind and connect
    // them all. The rows also set the order from top to bottom.
    const struct {
        int id;
        const char* text;
        void (ModifyPresetLogic::*handler)();
    } buttons[] = {
        {L::kAssignSwitch, T::kAssignSwitchButton, &ModifyPresetLogic::OnAssignSwitch},
        {L::kClearSource, T::kClearSourceButton, &ModifyPresetLogic::OnClearSource},
        {L::kClearDestination, T::kClearDestinationButton, &ModifyPresetLogic::OnClearDestination},
        {L::kDisconnect, T::kDisconnectButton, &ModifyPresetLogic::OnDisconnect},
        {L::kReconnect, T::kReconnectButton, &ModifyPresetLogic::OnReconnect},
    };
    for (const auto& b : buttons) {
        QPushButton* button = Button(binder_, b.id, b.text, this);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field
        // could press one. Turned off, Enter in a field does not set off an action on the preset.
        button->setAutoDefault(false);
        // The method pointer is copied because the table is gone once the constructor returns.
        connect(button, &QPushButton::clicked, this, [this, handler = b.handler] {
            (logic_.*handler)();
            Render();
        });
        side->addWidget(button);
    }
    side->addStretch();
    auto* okCancel = MakeOkCancel(*this, ui_text::kOkButton, ui_text::kCancelButton);
    okCancel->setOrientation(Qt::Vertical);
    side->addWidget(okCancel);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(channels, 1);
    layout->addLayout(side);
    // The lists are still empty up to here. Render has to wait until every list is in lists_ and
    // every control is bound.
    Render();
    resize(840, 560);
}

void ModifyPresetDialog::Render() {
    binder_.Render(logic_.State());
    // The lists are not bound to the binder, so each is drawn separately from the state the logic
    // gives for its id.
    for (const auto& [id, list] : lists_) RenderList(*list, logic_.List(id));
}

void ModifyPresetDialog::accept() {
    // When the logic returns false the form stays open, with the number and name still as typed.
    if (logic_.OnOk(number_->text().toStdString(), name_->text().toStdString())) QDialog::accept();
}

void ModifyPresetDialog::reject() {
    // Cancel, Escape and the window's close button all arrive here, since QDialog turns each into
    // reject. The logic is told before the form closes, and unlike OnOk it cannot prevent the
    // closing.
    logic_.OnCancel();
    QDialog::reject();
}

// --- Manage Local Presets --------------------------------------------------------------

PresetManagerDialog::PresetManagerDialog(LocalPresetDecorator& decorator, QWidget* parent)
    : QDialog(parent), prompt_(this), logic_(decorator, *this, prompt_) {
    using L = PresetManagerLogic;
    setWindowTitle(Q(T::kPresetManagerTitle));
    setProperty(kHelpTopicProperty, kPresetHelpTopic);
    constexpr int kPresetNameWidth = 100;
    constexpr int kNumberWidth = 70;
    constexpr int kSwitchWidth = 100;

    auto* vmGroup = new QGroupBox(Q(T::kVirtualMatixGroup), this);
    auto* vmForm = new QFormLayout(vmGroup);
    for (const auto& [id, label] : {std::pair{L::kVMName, T::kVMNameLabel},
                                    std::pair{L::kVMNumber, T::kVMNumberLabel}}) {
        auto* edit = binder_.Bind(id, new QLineEdit(vmGroup));
        edit->setText(Q(logic_.State().Find(id)->text));
        vmForm->addRow(Q(label), edit);
    }

    auto* presets = MakeList(L::kPresets, {T::kPresetNameColumn}, kPresetNameWidth, false, this);
    // MakeList gives all its columns one width, so the number column, 70 pixels against 100 for
    // the name, is added separately as column 1.
    presets->InsertColumn(1, Q(T::kNumberColumn), Qt::AlignLeft, kNumberWidth);
    lists_[L::kPresets] = presets;
    lists_[L::kSwitches] = MakeList(L::kSwitches, {T::kSourceColumn, T::kDestinationColumn},
                                    kSwitchWidth, false, this);
    connect(presets, &QTreeWidget::itemSelectionChanged, this, [this, presets] {
        const auto rows = SelectedRows(*presets);
        // The list allows a single selection, so the first row is the only one; -1 stands for no
        // selection. Render follows because the logic's answer may affect the switch list and the
        // buttons.
        logic_.OnSelectPreset(rows.empty() ? -1 : rows.front());
        Render();
    });
    connect(presets, &QTreeWidget::itemDoubleClicked, this,
            [this, presets](QTreeWidgetItem* item, int) {
                // The index is taken before the logic runs. Render may refill the list and delete
                // the item, so the pointer must not be used after this call.
                logic_.OnDoubleClickPreset(presets->indexOfTopLevelItem(item));
                Render();
            });
    const auto framed = [this](const char* title, QWidget* list) {
        auto* box = new QGroupBox(Q(title), this);
        (new QVBoxLayout(box))->addWidget(list);
        return box;
    };

    auto* buttons = new QVBoxLayout;
    const struct {
        int id;
        const char* text;
        void (PresetManagerLogic::*handler)();
    } actions[] = {
        {L::kNameNew, T::kNameNewButton, &PresetManagerLogic::OnNameNew},
        {L::kModifyPreset, T::kModifyPresetButton, &PresetManagerLogic::OnModifyPreset},
        {L::kDeletePreset, T::kDeletePresetButton, &PresetManagerLogic::OnDeletePreset},
    };
    for (const auto& action : actions) {
        QPushButton* button = Button(binder_, action.id, action.text, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, handler = action.handler] {
            (logic_.*handler)();
            Render();
        });
        buttons->addWidget(button);
    }
    buttons->addStretch();
    QPushButton* close = Button(binder_, L::kClose, T::kCloseButton, this);
    close->setDefault(true);
    // accept is virtual, so this connection reaches the override below, and Close still asks
    // OnClose first.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);

    auto* left = new QVBoxLayout;
    left->addWidget(vmGroup);
    left->addWidget(framed(T::kExistingPresetsGroup, presets), 1);
    left->addWidget(framed(T::kAssignedSwitchesGroup, lists_[L::kSwitches]), 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    Render();
    resize(460, 480);
}

void PresetManagerDialog::Render() {
    binder_.Render(logic_.State());
    for (const auto& [id, list] : lists_) RenderList(*list, logic_.List(id));
}

void PresetManagerDialog::accept() {
    // Leaving by accept or by reject asks the same question, and false keeps the manager open. The
    // two differ only in the result code, which ManageLocalPresets returns as its ok value.
    if (logic_.OnClose()) QDialog::accept();
}

void PresetManagerDialog::reject() {
    // This covers closing the window as well: QDialog calls reject for it and ignores the close
    // event if the form is still visible afterwards.
    if (logic_.OnClose()) QDialog::reject();
}

std::optional<std::string> PresetManagerDialog::AddPreset(LocalPresetDecorator& decorator) {
    // The manager is the parent, so the naming form opens on top of it. Any end other than Ok
    // returns no name to the logic.
    AddPresetDialog dialog(decorator, this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.PresetName();
}

bool PresetManagerDialog::ModifyPreset(LocalPresetDecorator& decorator,
                                       const std::string& presetName) {
    ModifyPresetDialog dialog(decorator, presetName, this);
    return dialog.exec() == QDialog::Accepted;
}

// --- The dialog port -------------------------------------------------------------------

PresetManagerResult QtDialogs::ManageLocalPresets(LocalPresetDecorator& decorator) {
    PresetManagerDialog dialog(decorator, parent_);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Changed is read whatever the result code is, because presets can be added, modified or
    // deleted before the manager is left with Escape.
    return PresetManagerResult{ok, dialog.Changed()};
}

bool QtDialogs::ModifyLocalPreset(LocalPresetDecorator& decorator, const std::string& presetName) {
    ModifyPresetDialog dialog(decorator, presetName, parent_);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace qv::ui
