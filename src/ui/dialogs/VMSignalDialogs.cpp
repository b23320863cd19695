/*
 * Builds the widgets of two modal signal dialogs and joins them to logic objects that hold the
 * state and make the decisions. Button, tab, list and check box handlers pass the user's action to
 * logic_ and then call Render, which copies the logic's state back into the widgets; the handlers
 * of the name and number fields only pass their text on. Signals are blocked while Render refills
 * lists, so that its own changes do not come back as user actions. OK goes through accept, where
 * the logic decides whether the dialog may end. The QtDialogs functions run the dialogs, and the
 * matrix dialog needs Initialise before exec.
 */
#include "ui/dialogs/VMSignalDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <type_traits>

#include "ui/dialogs/logic/DialogTexts.h"
#include "ui/dialogs/logic/VMSignalDialogTexts.h"
#include "ui/framework/ByteLimitedEdit.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {

namespace T = ui_text;

namespace {

// Both overloads read the bytes as UTF-8, which is also what toStdString writes, so a text
// survives the way into a widget and back.
QString Q(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// The selected rows of a report list, top to bottom.
std::vector<int> SelectedRows(const ZoListControl& list) {
    // The result holds ascending row positions: with rows 0 and 2 of three selected it is {0, 2}.
    // ShowRows adds rows in the order of the logic's vector, and the logic is given these
    // positions.
    std::vector<int> rows;
    for (int row = 0; row < list.RowCount(); ++row) {
        if (list.topLevelItem(row)->isSelected()) rows.push_back(row);
    }
    return rows;
}

// A report list showing the rows' two texts.
template <class Row, class Texts>
void ShowRows(ZoListControl& list, const std::vector<Row>& rows, Texts texts) {
    // Holds back the list's own signals until the function returns, while its items are removed
    // and added again. The old items take their selection with them, so a handler has to read
    // SelectedRows before it calls Render.
    const QSignalBlocker block(&list);
    list.clear();
    for (const Row& row : rows) {
        // The texts function must give at least one cell, because front() needs one. The first
        // cell makes the row and the others go to columns 1, 2 and so on, in the order in which
        // the columns were inserted.
        const std::vector<std::string> cells = texts(row);
        const int at = list.InsertItem(list.RowCount(), Q(cells.front()));
        for (std::size_t column = 1; column < cells.size(); ++column) {
            list.SetItemText(at, static_cast<int>(column), Q(cells[column]));
        }
    }
}

// Entries of a list or combo box as the state holds them (all of them
// compared, since entries change while their count stays).
template <class W>
void ShowEntries(W& widget, const ControlState& state) {
    // clear, addItem and the setting of the current entry emit change signals. The handlers
    // connected to them call Render, so without the block Render would enter itself again and the
    // logic would take a refill for a choice by the user.
    const QSignalBlocker block(&widget);
    // The count is compared first, so the loop never reads past state.rows: with different counts
    // same starts false and the loop does not run. With entries {A, B} against rows {A, C} the
    // counts agree and same turns false at index 1.
    bool same = widget.count() == static_cast<int>(state.rows.size());
    for (int i = 0; same && i < widget.count(); ++i) {
        if constexpr (std::is_same_v<W, QComboBox>) {
            same = widget.itemText(i).toStdString() == state.rows[static_cast<std::size_t>(i)];
        } else {
            same = widget.item(i)->text().toStdString() == state.rows[static_cast<std::size_t>(i)];
        }
    }
    // Equal entries are left in place, so a mere change of selection does not rebuild the widget.
    if (!same) {
        widget.clear();
        for (const std::string& row : state.rows) widget.addItem(Q(row));
    }
    // The selection comes after the fill, because a combo box makes its first added entry current
    // by itself. An index of -1 leaves no entry current in either class.
    if constexpr (std::is_same_v<W, QComboBox>) {
        widget.setCurrentIndex(state.selection);
    } else {
        widget.setCurrentRow(state.selection);
    }
    widget.setEnabled(state.enabled);
}

QPushButton* Button(QWidget* parent) { return new QPushButton(parent); }

}  // namespace

// --- Assign Virtual Matrix Signals ------------------------------------------------------------

AssignSignalsDialog::AssignSignalsDialog(AssignSignalsFields& fields,
                                         AssignSignalsLogic::TypeSupport support,
                                         QWidget* parent)
    : QDialog(parent), prompt_(this), logic_(fields, std::move(support), prompt_) {
    using L = AssignSignalsLogic;
    setWindowTitle(Q(T::kAssignSignalsTitle));

    // The validator lets through digits only, and the star also allows an empty field, so
    // OnNumberChanged can be given an empty text.
    auto* number = binder_.Bind(L::kNumber, new QLineEdit(this));
    number->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), number));
    // Set before the signals are connected below, so the initial text does not reach
    // OnNumberChanged as an edit.
    number->setText(Q(logic_.State().Find(L::kNumber)->text));
    name_ = binder_.Bind(L::kName, new QLineEdit(this));
    LimitToBytes(*name_, L::kMaxNameLength);
    name_->setText(Q(logic_.Name()));
    auto* sync = binder_.Bind(L::kSync, new QCheckBox(Q(T::kVerticalIntervalSync), this));
    auto* strict = binder_.Bind(L::kStrict, new QCheckBox(Q(T::kStrictSignalTypeMatching), this));
    auto* fieldsRow = new QHBoxLayout;
    fieldsRow->addWidget(new QLabel(Q(T::kNumberLabel), this));
    fieldsRow->addWidget(number);
    fieldsRow->addWidget(new QLabel(Q(T::kNameLabel), this));
    fieldsRow->addWidget(name_, 1);
    fieldsRow->addWidget(sync);
    fieldsRow->addWidget(strict);

    auto* supported = new QGroupBox(Q(T::kSupportedSystemSignals), this);
    available_ = new ZoTabListControl({Q(T::kSignalNameColumn), Q(T::kSignalInfoColumn)}, supported);
    // The order of the addTab calls fixes the index that OnTabChanged receives and that Render
    // sets from Tab(), so it must agree with the logic's numbering.
    available_->Tabs().addTab(Q(T::kAggregatesTab));
    available_->Tabs().addTab(Q(T::kStandardBasicTab));
    available_->List().setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* supportedLayout = new QVBoxLayout(supported);
    supportedLayout->addWidget(available_);

    auto* assign = binder_.Bind(L::kAssign, Button(this));
    assign->setText(Q(T::kAssignSignalsButton));
    auto* remove = binder_.Bind(L::kRemove, Button(this));
    remove->setText(Q(T::kRemoveSignalButton));
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->addStretch();
    buttonColumn->addWidget(assign);
    buttonColumn->addWidget(remove);
    buttonColumn->addStretch();

    auto* assignedGroup = new QGroupBox(Q(T::kSignalsAssignedToVM), this);
    // This list gets only its object name here and is not bound: Render fills it from
    // logic_.Assigned(), not through the binder.
    assigned_ = Named(new ZoListControl(assignedGroup), L::kAssigned);
    assigned_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    assigned_->InsertColumn(0, Q(T::kSignalNameColumn), Qt::AlignCenter, L::kAssignedColumnWidth);
    assigned_->InsertColumn(1, Q(T::kSignalTypeColumn), Qt::AlignCenter, L::kAssignedColumnWidth);
    auto* assignedLayout = new QVBoxLayout(assignedGroup);
    assignedLayout->addWidget(assigned_);

    auto* lists = new QHBoxLayout;
    lists->addWidget(supported, 1);
    lists->addLayout(buttonColumn);
    lists->addWidget(assignedGroup, 1);

    auto* operations = new QGroupBox(Q(T::kAdditionalOperations), this);
    auto* specify =
        binder_.Bind(L::kSpecifyMatrices, new QCheckBox(Q(T::kSpecifyPhysicalMatrices), operations));
    auto* selectIcon = binder_.Bind(L::kSelectIcon, Button(operations));
    auto* operationsLayout = new QHBoxLayout(operations);
    operationsLayout->addWidget(specify);
    operationsLayout->addWidget(selectIcon);
    operationsLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fieldsRow);
    layout->addLayout(lists, 1);
    layout->addWidget(operations);
    layout->addWidget(MakeOkCancel(*this, T::kOkButton, T::kCancelButton));

    // Render sets the bar to the logic's tab afterwards, so if the logic keeps another tab than
    // the clicked one, the bar goes back to it.
    connect(&available_->Tabs(), &QTabBar::currentChanged, this, [this](int tab) {
        logic_.OnTabChanged(tab);
        Render();
    });
    // The selection is read as an argument, before Render refills both lists and drops it.
    connect(assign, &QPushButton::clicked, this, [this] {
        logic_.OnAssign(SelectedRows(available_->List()));
        Render();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        logic_.OnRemove(SelectedRows(*assigned_));
        Render();
    });
    // textEdited is emitted for typing but not for setText, so the name that Render writes is not
    // sent back to the logic. There is no Render here, which leaves the caret alone while the user
    // types.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        logic_.OnNameEdited(text.toStdString());
    });
    // Unlike textEdited, textChanged also reports a text set by the program. The handler does not
    // call Render, so such a change cannot start a loop.
    connect(number, &QLineEdit::textChanged, this, [this](const QString& text) {
        logic_.OnNumberChanged(text.toStdString());
    });
    // clicked comes from the user and not from setChecked, so setting the box from the state does
    // not run this handler. Render then shows what the logic made of the click. The two other
    // check boxes work the same way.
    connect(sync, &QCheckBox::clicked, this, [this](bool checked) {
        logic_.OnSyncClicked(checked);
        Render();
    });
    connect(strict, &QCheckBox::clicked, this, [this](bool checked) {
        logic_.OnStrictClicked(checked);
        Render();
    });
    connect(specify, &QCheckBox::clicked, this, [this](bool checked) {
        logic_.OnSpecifyMatricesClicked(checked);
        Render();
    });
    // The first Render fills both lists and picks the tab, which the code above leaves to it.
    Render();
    resize(760, 420);
}

void AssignSignalsDialog::Render() {
    binder_.Render(logic_.State());
    // Written only when it differs, because setText moves the cursor to the end and clears the
    // field's undo history.
    if (name_->text().toStdString() != logic_.Name()) name_->setText(Q(logic_.Name()));
    {
        // The block ends with these braces. Without it setCurrentIndex could emit currentChanged,
        // whose handler calls Render again.
        const QSignalBlocker block(&available_->Tabs());
        available_->Tabs().setCurrentIndex(logic_.Tab());
    }
    using Row = AssignSignalsLogic::Row;
    // Both lists have two columns, and info fills the second one in each: the signal info on the
    // left, the signal type on the right.
    const auto cells = [](const Row& row) { return std::vector<std::string>{row.name, row.info}; };
    ShowRows(available_->List(), logic_.Available(), cells);
    ShowRows(*assigned_, logic_.Assigned(), cells);
}

void AssignSignalsDialog::accept() {
    // When OnOk returns false the base accept is not called, so the dialog stays open with its
    // entries.
    if (logic_.OnOk()) QDialog::accept();
}

// --- Assign Signals to Matrices ---------------------------------------------------------------

SpecifyVMSignalMatrixDialog::SpecifyVMSignalMatrixDialog(VMConfigDecorator& decorator,
                                                         QWidget* parent)
    : QDialog(parent), prompt_(this), logic_(decorator, prompt_) {
    using L = SpecifyVMSignalMatrixLogic;
    setWindowTitle(Q(T::kSignalMatricesTitle));

    auto* vmLabel = Named(new QLabel(Q(T::kVirtualMatrixLabel), this), L::kVMLabel);
    auto* vmName = binder_.Bind(L::kVMName, new QLineEdit(this));
    vmName->setText(Q(logic_.State().Find(L::kVMName)->text));
    auto* vmRow = new QHBoxLayout;
    vmRow->addWidget(vmLabel);
    vmRow->addWidget(vmName, 1);

    // The list and the two combo boxes are named but not bound. Render fills them with
    // ShowEntries, since their entries change with the choices made.
    signals_ = Named(new QListWidget(this), L::kSignals);
    enclosures_ = Named(new QComboBox(this), L::kEnclosures);
    matrices_ = Named(new QComboBox(this), L::kMatrices);
    auto* signalColumn = new QVBoxLayout;
    signalColumn->addWidget(new QLabel(Q(T::kAvailableSignals), this));
    signalColumn->addWidget(signals_, 1);

    auto* assign = binder_.Bind(L::kAssign, Button(this));
    assign->setText(Q(T::kAssignMatrixButton));
    auto* remove = binder_.Bind(L::kRemove, Button(this));
    remove->setText(Q(T::kRemoveMatrixButton));
    auto* choiceColumn = new QVBoxLayout;
    choiceColumn->addWidget(new QLabel(Q(T::kEnclosureLabel), this));
    choiceColumn->addWidget(enclosures_);
    choiceColumn->addWidget(new QLabel(Q(T::kPhysicalMatrixLabel), this));
    choiceColumn->addWidget(matrices_);
    choiceColumn->addSpacing(16);
    choiceColumn->addWidget(assign);
    choiceColumn->addWidget(remove);
    choiceColumn->addStretch();

    auto* rowsGroup = new QGroupBox(Q(T::kSignalsWithMatrices), this);
    rows_ = Named(new ZoListControl(rowsGroup), L::kRows);
    rows_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Gives the headings columns 0, 1 and 2 as signal, enclosure and matrix. The cells built in
    // Render must keep this order.
    int column = 0;
    for (const char* heading : {T::kSignalColumn, T::kEnclosureColumn, T::kMatrixColumn}) {
        rows_->InsertColumn(column++, Q(heading), Qt::AlignCenter, L::kInitialColumnWidth);
    }
    auto* rowsLayout = new QVBoxLayout(rowsGroup);
    rowsLayout->addWidget(rows_);

    auto* middle = new QHBoxLayout;
    middle->addLayout(signalColumn, 1);
    middle->addLayout(choiceColumn);
    middle->addWidget(rowsGroup, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(vmRow);
    layout->addLayout(middle, 1);
    layout->addWidget(MakeOkCancel(*this, T::kOkButton, T::kCancelButton));

    // qOverload picks the index version of the signal, which Qt 5 also offers with a text. The
    // entry is -1 when nothing is current, so the logic must accept that value.
    connect(enclosures_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int entry) {
        logic_.OnEnclosureChosen(entry);
        Render();
    });
    connect(matrices_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int entry) {
        logic_.OnMatrixChosen(entry);
        Render();
    });
    connect(signals_, &QListWidget::currentRowChanged, this, [this](int entry) {
        logic_.OnSignalChosen(entry);
        Render();
    });
    // No choice is passed along: the three handlers above have already told the logic the
    // enclosure, matrix and signal.
    connect(assign, &QPushButton::clicked, this, [this] {
        logic_.OnAssignMatrix();
        Render();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        logic_.OnRemoveMatrix(SelectedRows(*rows_));
        Render();
    });
    resize(720, 360);
}

// Must run before exec, because the constructor does not call Render and the lists stay empty
// until then. Render runs on failure too, and the result only tells the caller whether to go on.
bool SpecifyVMSignalMatrixDialog::Initialise() {
    const bool ok = logic_.OnInitDialog();
    Render();
    return ok;
}

void SpecifyVMSignalMatrixDialog::Render() {
    using L = SpecifyVMSignalMatrixLogic;
    binder_.Render(logic_.State());
    const DialogState& state = logic_.State();
    // Stands in for a control that the state has no entry for, so that ShowEntries gets a
    // ControlState in any case.
    ControlState none;
    ShowEntries(*signals_, state.Find(L::kSignals) ? *state.Find(L::kSignals) : none);
    ShowEntries(*enclosures_, state.Find(L::kEnclosures) ? *state.Find(L::kEnclosures) : none);
    ShowEntries(*matrices_, state.Find(L::kMatrices) ? *state.Find(L::kMatrices) : none);
    ShowRows(*rows_, logic_.Rows(), [](const L::Association& row) {
        return std::vector<std::string>{row.signal, row.enclosure, row.matrix};
    });
}

// OK can end in three ways. Accept closes with Accepted, StayOpen leaves the dialog as it is, and
// Cancel closes with Rejected, so SpecifySignalMatrices returns false even though the user pressed
// OK.
void SpecifyVMSignalMatrixDialog::accept() {
    switch (logic_.OnOk()) {
        case SpecifyVMSignalMatrixLogic::OkAnswer::Accept: QDialog::accept(); break;
        case SpecifyVMSignalMatrixLogic::OkAnswer::Cancel: QDialog::reject(); break;
        case SpecifyVMSignalMatrixLogic::OkAnswer::StayOpen: break;
    }
}

// --- The dialog port --------------------------------------------------------------------------

bool QtDialogs::AssignSignals(BuildDecorator& /*builder*/, const std::vector<Matrix*>& matrices,
                              AssignSignalsFields& fields) {
    // The builder is not used; the supported types come from the matrices alone. The dialog works
    // on the caller's fields by reference, and exec returns only when it has closed.
    AssignSignalsDialog dialog(fields, AssignSignalsLogic::MatricesSupport(matrices), parent_);
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::SpecifySignalMatrices(VMConfigDecorator& decorator) {
    // The document runs this dialog without a parent window.
    SpecifyVMSignalMatrixDialog dialog(decorator, nullptr);
    // On failure the dialog is never shown, and the caller sees the same false as for Cancel.
    if (!dialog.Initialise()) return false;
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace qv::ui
