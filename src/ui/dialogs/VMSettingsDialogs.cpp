// The model's headers first: they name things Qt defines as macros.
#include "hwdb/SignalCatalogue.h"
#include "model/VirtualMatrix.h"
#include "ui/dialogs/VMSettingsDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/dialogs/LinkDialogs.h"
#include "ui/dialogs/logic/VMSettingsTexts.h"
#include "ui/framework/ImageRegistry.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {

namespace T = ui_text::vm_settings;

namespace {

// Both overloads decode UTF-8, so strings from the logic and fixed texts are handled alike.
QString Q(const std::string& text) { return QString::fromStdString(text); }
QString Q(const char* text) { return QString::fromUtf8(text); }

// The list's columns (left-aligned, at least the given widths) and rows.
void FillList(ZoListControl& list, const std::vector<ListColumn>& columns,
              const std::vector<std::vector<std::string>>& rows) {
    // Columns come first so that the cells have somewhere to go. Nothing is cleared, so this is
    // meant to run once for each list. Every row needs at least one cell, because cells.front() is
    // read unchecked: {"A", "B"} puts "A" in column 0 and "B" in column 1.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        list.InsertColumn(static_cast<int>(c), Q(columns[c].heading), Qt::AlignLeft,
                          columns[c].width);
    }
    for (const auto& cells : rows) {
        const int row = list.InsertItem(list.RowCount(), Q(cells.front()));
        for (std::size_t c = 1; c < cells.size(); ++c) {
            list.SetItemText(row, static_cast<int>(c), Q(cells[c]));
        }
    }
}

void SelectRow(ZoListControl& list, int row) {
    // The selection handlers call Render, and Render calls this. Without the blocker, each
    // programmatic selection would start another round through the logic.
    const QSignalBlocker block(list);
    // A negative row means no selection, and topLevelItem gives null for a row past the end. Both
    // cases end in clearSelection, so no old highlight remains.
    QTreeWidgetItem* item = row >= 0 ? list.topLevelItem(row) : nullptr;
    list.setCurrentItem(item);
    if (item == nullptr) list.clearSelection();
}

// Returns -1 when nothing is selected, the same convention SelectRow accepts.
int SelectedRow(const ZoListControl& list) {
    const QList<QTreeWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.indexOfTopLevelItem(selected.front());
}

// A check list's entries and check marks.
void RenderChecks(QListWidget& list, const std::vector<std::string>& names,
                  const std::vector<bool>& checks, bool checkable) {
    // Setting a check mark emits itemChanged, which the dialogs treat as a user's click, so it
    // must stay silent while drawing.
    const QSignalBlocker block(list);
    // Items are rebuilt only when the count or a text differs, so an ordinary redraw keeps the
    // items and the scroll position. The count is checked first, which keeps the index into names
    // in range.
    bool same = list.count() == static_cast<int>(names.size());
    for (int i = 0; same && i < list.count(); ++i) {
        same = list.item(i)->text() == Q(names[static_cast<std::size_t>(i)]);
    }
    if (!same) {
        list.clear();
        for (const std::string& name : names) {
            // Passing the list to the constructor appends the item and makes the list its owner.
            auto* item = new QListWidgetItem(Q(name), &list);
            if (checkable) item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
    }
    // Stops at the shorter of the two: with 4 items and 3 checks the last item gets no state. When
    // the list is not checkable no state is set at all, so the items are drawn without boxes.
    for (int i = 0; checkable && i < list.count() && i < static_cast<int>(checks.size()); ++i) {
        list.item(i)->setCheckState(checks[static_cast<std::size_t>(i)] ? Qt::Checked
                                                                        : Qt::Unchecked);
    }
}

QLabel* WarningIcon(QWidget* parent) {
    auto* icon = new QLabel(parent);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32));
    return icon;
}

// The dialog's own OK and Cancel (controls 1 and 2), bound for their state.
QDialogButtonBox* Buttons(QDialog& dialog, DialogBinder& binder, const char* okText,
                          const char* cancelText) {
    // The buttons must exist before they can be looked up inside the box. Once bound, they follow
    // controls 1 and 2 of the logic's state whenever the binder renders.
    QDialogButtonBox* buttons = MakeOkCancel(dialog, okText, cancelText);
    binder.Bind(1, FindControl<QPushButton>(*buttons, 1));
    binder.Bind(2, FindControl<QPushButton>(*buttons, 2));
    return buttons;
}

}  // namespace

// --- Matrix flags ---------------------------------------------------------------------------

MatrixFlagsDlg::MatrixFlagsDlg(VirtualMatrix& vm, QWidget* parent)
    : QDialog(parent), logic_(vm) {
    // Both constructors differ only in how they set up logic_, which must be complete before Build
    // reads its title, columns and rows.
    Build();
}

MatrixFlagsDlg::MatrixFlagsDlg(const std::vector<VirtualMatrix*>& vms, QWidget* parent)
    : QDialog(parent), logic_(vms) {
    Build();
}

// Creates the widgets, fills the row list once, connects the handlers and draws the first state.
// Render later updates the row list's selection but not its cells.
void MatrixFlagsDlg::Build() {
    using L = MatrixFlagsLogic;
    setWindowTitle(Q(logic_.Title()));
    auto* icon = binder_.Bind(L::kWarningIcon, WarningIcon(this));
    auto* warning = binder_.Bind(L::kWarning, new QLabel(this));
    warning->setWordWrap(true);
    auto* warningRow = new QHBoxLayout;
    warningRow->addWidget(icon, 0, Qt::AlignTop);
    warningRow->addWidget(warning, 1);

    // Named and not bound, because Render sets its selection itself; the same goes for the check
    // list below.
    rows_ = Named(new ZoListControl(this), L::kRows);
    // Dragging a header changes only the visual order. Cells are addressed by logical column, so
    // they stay under their headings.
    rows_->header()->setSectionsMovable(true);
    FillList(*rows_, logic_.Columns(), logic_.Rows());
    rows_->setMinimumWidth(320);

    auto* standard = binder_.Bind(L::kStandard, new QRadioButton(this));
    auto* custom = binder_.Bind(L::kCustom, new QRadioButton(this));
    flags_ = Named(new QListWidget(this), L::kFlags);
    word_ = binder_.Bind(L::kWord, new QLineEdit(this));
    auto* modes = new QVBoxLayout;
    modes->addWidget(standard);
    modes->addWidget(flags_);
    modes->addWidget(custom);
    modes->addWidget(word_);

    auto* body = new QHBoxLayout;
    body->addWidget(rows_, 1);
    body->addLayout(modes);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(warningRow);
    layout->addLayout(body);
    layout->addWidget(MakeOkCancel(*this, T::kOk, T::kCancel));

    // The logic gets the newly selected row together with the text now in the word field, and may
    // answer with a refusal. Render then highlights the row the logic reports, which need not be
    // the one clicked.
    connect(rows_, &QTreeWidget::itemSelectionChanged, this, [this] {
        ShowRefusalIfAny(logic_.OnRowClicked(SelectedRow(*rows_), word_->text().toStdString()));
    });
    // Only user toggles arrive, as RenderChecks blocks this signal. The redraw shows what the new
    // flag does to the word.
    connect(flags_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        logic_.OnFlagClicked(flags_->row(item), item->checkState() == Qt::Checked);
        Render();
    });
    // textEdited reports typing but not setText. shownWord_ is updated before the logic runs, so
    // Render can tell an echo from a change: after typing "12", a state of "12" leaves the field
    // alone, while a different word from the logic is written into it.
    connect(word_, &QLineEdit::textEdited, this, [this](const QString& text) {
        shownWord_ = text.toStdString();
        ShowRefusalIfAny(logic_.OnWordChanged(shownWord_));
    });
    connect(standard, &QRadioButton::clicked, this, [this] {
        logic_.OnModeClicked(MatrixFlagsLogic::Mode::Standard);
        Render();
    });
    connect(custom, &QRadioButton::clicked, this, [this] {
        logic_.OnModeClicked(MatrixFlagsLogic::Mode::Custom);
        Render();
    });
    Render();
}

void MatrixFlagsDlg::ShowRefusalIfAny(const std::string& refusal) {
    // An empty string means the input was taken. The redraw follows in both cases, and after a
    // refusal it waits until the message is closed.
    if (!refusal.empty()) ShowRefusal(this, refusal);
    Render();
}

void MatrixFlagsDlg::Render() {
    using L = MatrixFlagsLogic;
    const DialogState& state = logic_.State();
    // The check list and the word field are drawn here: the binder knows
    // neither check marks nor when to leave a text being typed alone.
    binder_.Render(state);
    // Find is dereferenced without a check, so the logic's state must contain this id.
    const ControlState& flags = *state.Find(L::kFlags);
    RenderChecks(*flags_, flags.rows, logic_.FlagChecks(), true);
    {
        const QSignalBlocker block(flags_);
        flags_->setEnabled(flags.enabled);
        flags_->setCurrentRow(flags.selection);
    }
    // The field keeps what is typed; only a word the dialog sets is shown.
    const std::string& word = state.Find(L::kWord)->text;
    // Compares with the last word shown or typed, not with the field itself. Rewriting the text on
    // each keystroke would throw the cursor to the end.
    if (word != shownWord_) {
        const QSignalBlocker block(word_);
        word_->setText(Q(word));
        shownWord_ = word;
    }
    SelectRow(*rows_, logic_.SelectedRow());
}

void MatrixFlagsDlg::accept() {
    // The logic finishes its work before the dialog closes. The caller learns only whether OK was
    // chosen and reads no value back.
    logic_.OnOk();
    QDialog::accept();
}

// --- Participant priorities -----------------------------------------------------------------

CParticipantPrioritiesDlg::CParticipantPrioritiesDlg(VirtualMatrix* vm, QWidget* parent)
    : QDialog(parent), prompt_(this), logic_(vm, prompt_) {
    using L = ParticipantPrioritiesLogic;
    setWindowTitle(Q(T::kPrioritiesTitle));
    list_ = binder_.Bind(L::kList, new ZoListControl(this));
    std::vector<std::vector<std::string>> rows;
    // An editable list has one cell for each column, while a read-only one shows each line as a
    // single cell in column 0.
    if (logic_.IsEditable()) {
        for (const auto& row : logic_.Rows()) rows.emplace_back(row.begin(), row.end());
    } else {
        for (const std::string& line : logic_.Lines()) rows.push_back({line});
    }
    FillList(*list_, logic_.Columns(), rows);
    if (!logic_.IsEditable()) list_->setHeaderHidden(false);
    list_->setMinimumWidth(460);

    auto* group = new QGroupBox(Q(T::kPriorityLevelGroup), this);
    auto* radios = new QHBoxLayout(group);
    for (int id : {L::kMaster, L::kBackUp, L::kNoPriority}) {
        auto* radio = binder_.Bind(id, new QRadioButton(group));
        // The logic decides which one is checked, and may leave all clear.
        radio->setAutoExclusive(false);
        radios->addWidget(radio);
        // Without auto-exclusion a click toggles only its own button, and clicking a checked one
        // clears it. Render puts all three back to what the logic decided.
        connect(radio, &QRadioButton::clicked, this, [this, id] {
            if (id == L::kMaster) logic_.OnMaster();
            if (id == L::kBackUp) logic_.OnBackUp();
            if (id == L::kNoPriority) logic_.OnNoPriority();
            Render();
        });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(group);
    layout->addWidget(Buttons(*this, binder_, T::kSubmit, T::kCancel));
    // Connected after the list is filled, so filling it chooses nothing.
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        logic_.OnRowClicked(SelectedRow(*list_));
        Render();
    });
    Render();
    resize(520, 260);
}

void CParticipantPrioritiesDlg::Render() {
    binder_.Render(logic_.State());
    // Editable cells are rewritten in place, so the rows themselves survive. This relies on Rows()
    // keeping the count it had when the constructor filled the list; read-only lines are not
    // redrawn.
    if (logic_.IsEditable()) {
        for (std::size_t r = 0; r < logic_.Rows().size(); ++r) {
            const auto& row = logic_.Rows()[r];
            for (int c = 0; c < static_cast<int>(row.size()); ++c) {
                list_->SetItemText(static_cast<int>(r), c, Q(row[static_cast<std::size_t>(c)]));
            }
        }
    }
    SelectRow(*list_, logic_.State().Find(ParticipantPrioritiesLogic::kList)->selection);
}

void CParticipantPrioritiesDlg::accept() {
    // False from OnSubmit keeps the dialog open, so the user can correct the choice or cancel.
    if (!logic_.OnSubmit()) return;
    QDialog::accept();
}

void CParticipantPrioritiesDlg::reject() {
    // QDialog sends Cancel, Escape and the window's close button through reject, so the logic
    // hears of each of them before the dialog closes.
    logic_.OnCancel();
    QDialog::reject();
}

// --- Sync participants ----------------------------------------------------------------------

VMParticipantSyncSelectDialog::VMParticipantSyncSelectDialog(VirtualMatrix* vm, QWidget* parent)
    : QDialog(parent), logic_(vm) {
    using L = ParticipantSyncLogic;
    setWindowTitle(Q(logic_.Title()));
    auto* label = new QLabel(Q(T::kSyncFlagSettings), this);
    list_ = Named(new QListWidget(this), L::kList);
    // Filled once, before itemChanged is connected. Later clicks only tell the logic, since the
    // list already shows the new mark.
    RenderChecks(*list_, logic_.State().Find(L::kList)->rows, logic_.Checks(),
                 logic_.IsEditable());
    list_->setEnabled(logic_.State().Find(L::kList)->enabled);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addWidget(Buttons(*this, binder_, T::kOk, T::kCancel));
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        logic_.OnCheck(list_->row(item), item->checkState() == Qt::Checked);
    });
    // Draws the bound OK and Cancel; the list has been drawn by hand above.
    binder_.Render(logic_.State());
    resize(300, 240);
}

void VMParticipantSyncSelectDialog::accept() {
    // For a list that cannot be edited OK does nothing and the dialog stays open; it is left
    // through Cancel.
    if (!logic_.IsEditable()) return;
    logic_.OnOk();
    QDialog::accept();
}

// --- 422 configuration ----------------------------------------------------------------------

Pick422SystemDlg::Pick422SystemDlg(const std::string& current, Pick422Logic::Catalogue catalogue,
                                   QWidget* parent)
    : QDialog(parent), prompt_(this), logic_(current, std::move(catalogue), prompt_) {
    using L = Pick422Logic;
    setWindowTitle(Q(T::kPick422Title));
    auto* prompt = new QLabel(Q(T::kPick422Prompt), this);
    prompt->setWordWrap(true);
    // Wide enough for the text's first line as it is broken.
    const QString firstLine = prompt->text().section(QLatin1Char('\n'), 0, 0);
    prompt->setMinimumWidth(prompt->fontMetrics().horizontalAdvance(firstLine) + 8);
    auto* list = binder_.Bind(L::kList, new QListWidget(this));
    list->setMinimumWidth(170);
    // Not bound, as Render loads its image separately. The fixed size matches the size requested
    // there, so the layout does not shift when the picture changes.
    picture_ = Named(new QLabel(this), L::kPicture);
    picture_->setFixedSize(k422PictureSize);
    auto* description = binder_.Bind(L::kDescription, new QLabel(this));
    description->setWordWrap(true);
    auto* middle = new QHBoxLayout;
    middle->addWidget(list);
    middle->addWidget(picture_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(middle);
    layout->addWidget(new QLabel(Q(T::kAggregateDescription), this));
    layout->addWidget(description);
    layout->addWidget(Buttons(*this, binder_, T::kOk, T::kCancel));
    // Selections only: the list makes its first entry current (unselected)
    // when it takes the focus, which chooses nothing.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list] {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        // An empty selection is passed on as -1, so the logic also learns when nothing is chosen
        // any more.
        logic_.OnSelectionChanged(selected.isEmpty() ? -1 : list->row(selected.front()));
        Render();
    });
    Render();
}

void Pick422SystemDlg::Render() {
    binder_.Render(logic_.State());
    // The logic only says which picture belongs to the selection; the image is fetched on each
    // redraw.
    picture_->setPixmap(ImageRegistry::Image(logic_.Picture(), k422PictureSize));
}

// --- The dialog port ------------------------------------------------------------------------

bool QtDialogs::SetVirtualMatrixFlags(const std::vector<VirtualMatrix*>& vms) {
    // Picks the constructor that takes several matrices; SetPhysicalMatrixFlags passes a single
    // one. Both then run the same dialog, and false means it was cancelled.
    MatrixFlagsDlg dialog(vms, parent_);
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::SetPhysicalMatrixFlags(VirtualMatrix& vm) {
    MatrixFlagsDlg dialog(vm, parent_);
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::EditParticipantPriorities(VirtualMatrix& vm) {
    CParticipantPrioritiesDlg dialog(&vm, parent_);
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::SelectSyncParticipants(VirtualMatrix& vm) {
    VMParticipantSyncSelectDialog dialog(&vm, parent_);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<std::string> QtDialogs::Pick422System(const std::string& current) {
    // The dialog works on a catalogue built from the shared instance and handed over when it is
    // constructed.
    Pick422SystemDlg dialog(current, Pick422Logic::FromSignalCatalogue(SignalCatalogue::Instance()),
                            parent_);
    // nullopt stands for a cancel, which keeps it apart from whatever string an accepted dialog
    // returns.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.GetSelectedSignal();
}

}  // namespace qv::ui
