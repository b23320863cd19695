/*
 * Builds two forms that compose a new VM from existing ones, and runs them modally for the dialog
 * port. User actions go to the form's logic object; Render() then writes its rows, selection and
 * texts back, with the lists' and edits' signals blocked so that a redraw is not taken for input.
 * A derived constructor makes its lists and buttons first and calls Finish() last, which joins the
 * base to the logic and draws the first state. RunForm() gathers the VMs and the model's services,
 * runs the form and returns the created node's id, or nothing when the form was not accepted.
 */
#include "ui/dialogs/MetaVMDialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <string>

#include "ui/dialogs/VMJoinDialogs.h"
#include "ui/dialogs/logic/DialogTexts.h"
#include "ui/dialogs/logic/MetaVmDialogTexts.h"
#include "ui/framework/ZoListControl.h"

namespace qv::ui {

namespace T = ui_text;

namespace {

using L = MetaVmDialogLogic;

QString Q(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

bool SameRows(const ZoListControl& list, const std::vector<std::vector<std::string>>& rows) {
    if (list.RowCount() != static_cast<int>(rows.size())) return false;
    for (int row = 0; row < list.RowCount(); ++row) {
        const auto& texts = rows[static_cast<std::size_t>(row)];
        for (std::size_t column = 0; column < texts.size(); ++column) {
            if (list.ItemText(row, static_cast<int>(column)) != Q(texts[column])) return false;
        }
    }
    return true;
}

// Shows the rows (refilled only when they changed, so the scroll position
// stays) and the logic's selection.
void Fill(ZoListControl& list, const std::vector<std::vector<std::string>>& rows,
          const std::vector<int>& selection) {
    // Clearing and selecting would otherwise emit itemSelectionChanged, whose handler reports to
    // the logic and calls Render(), which leads back here.
    const QSignalBlocker block(&list);
    if (!SameRows(list, rows)) {
        list.clear();
        for (const auto& row : rows) {
            // A row without cells still gets a line with an empty first text, so positions in the
            // list stay equal to the logic's row indexes.
            const int at = list.InsertItem(list.RowCount(), Q(row.empty() ? std::string() : row[0]));
            for (std::size_t column = 1; column < row.size(); ++column) {
                list.SetItemText(at, static_cast<int>(column), Q(row[column]));
            }
        }
    }
    // Runs whether or not the list was refilled, and deselects as well: with three rows and a
    // selection of {0, 2}, rows 0 and 2 end up selected and row 1 does not.
    for (int row = 0; row < list.RowCount(); ++row) {
        list.topLevelItem(row)->setSelected(
            std::find(selection.begin(), selection.end(), row) != selection.end());
    }
}

// An equal text is left alone because setText() would move the cursor and drop the selection. The
// blocked signal keeps a text that came from the logic from being reported back to it as typing.
void SetText(QLineEdit& edit, const std::string& text) {
    if (edit.text() == Q(text)) return;
    const QSignalBlocker block(&edit);
    edit.setText(Q(text));
}

QLabel* Label(QWidget* parent, int id, const char* text) {
    return Named(new QLabel(Q(text), parent), id);
}

}  // namespace

// --- What both forms share ------------------------------------------------------------------

MetaVmForm::MetaVmForm(QWidget* parent) : QDialog(parent), prompt_(this) {}

// Makes a list, ties its selection to the logic and registers it for Render(). Must come before
// Finish(), which sets the logic_ that the selection handler uses and draws the lists registered
// so far.
ZoListControl* MetaVmForm::MakeList(int id,
                                    const std::vector<std::pair<const char*, int>>& columns,
                                    bool severalRows) {
    auto* list = binder_.Bind(id, new ZoListControl(this));
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(severalRows ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
    int column = 0;
    // Starts with both frame edges and adds the widths as read back from the list: columns of 55,
    // 120 and 60 make 235 plus the frame, if the list keeps them as asked.
    int total = 2 * list->frameWidth();
    for (const auto& [heading, width] : columns) {
        list->InsertColumn(column, Q(heading), Qt::AlignLeft, width);
        total += list->ColumnWidth(column++);
    }
    // Every column in view at once.
    list->setMinimumWidth(total);
    // Mouse and keyboard alike.
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this, id, list] {
        logic_->OnSelectionChanged(id, SelectedRows(*list));
        Render();
    });
    lists_.emplace_back(id, list);
    return list;
}

// A click runs the handler, redraws, then moves the focus if the logic asks for it. The focus
// comes last because it selects the field's text, which Render() may just have replaced.
QWidget* MetaVmForm::MakeButton(int id, const char* text, std::function<void()> handler) {
    auto* button = binder_.Bind(id, new QPushButton(Q(text), this));
    // Push buttons in a QDialog are auto-default, so Enter pressed with the focus here would click
    // this button instead of OK.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, handler = std::move(handler)] {
        handler();
        Render();
        FocusAfterRefusal();
    });
    return button;
}

// Has to be the last step of a derived constructor. The logic is a member of the derived class and
// does not exist yet while this base is constructed, so it is handed over here; the lists must be
// registered by then, as the closing Render() fills them.
void MetaVmForm::Finish(MetaVmDialogLogic& logic, QGridLayout* lists) {
    logic_ = &logic;
    auto* fields = new QFormLayout;
    number_ = binder_.Bind(L::kNumber, new QLineEdit(this));
    name_ = binder_.Bind(L::kName, new QLineEdit(this));
    fields->addRow(Label(this, 1444, T::kMetaNumberLabel), number_);
    fields->addRow(Label(this, 1445, T::kMetaNameLabel), name_);
    connect(number_, &QLineEdit::textChanged, this, [this](const QString& text) {
        logic_->OnNumberChanged(text.toStdString());
    });
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
        logic_->OnNameChanged(text.toStdString());
    });

    auto* dimensions = Named(new QGroupBox(Q(T::kMetaDimensionsGroup), this), 1438);
    auto* heights = new QFormLayout(dimensions);
    input_ = binder_.Bind(L::kInputHeight, new QLineEdit(dimensions));
    output_ = binder_.Bind(L::kOutputHeight, new QLineEdit(dimensions));
    for (QLineEdit* edit : {input_, output_}) {
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignCenter);
        edit->setFocusPolicy(Qt::NoFocus);
    }
    heights->addRow(Label(dimensions, 1439, T::kMetaInputHeight), input_);
    heights->addRow(Label(dimensions, 1440, T::kMetaOutputHeight), output_);

    auto* lower = new QHBoxLayout;
    lower->addLayout(fields, 1);
    lower->addWidget(dimensions);

    QDialogButtonBox* buttons = MakeOkCancel(*this, T::kOkButton, T::kCancelButton);
    // MakeOkCancel() creates the button, so it is looked up by its id and bound afterwards, which
    // puts it under the logic's state like the other controls.
    binder_.Bind(L::kOk, FindControl(*this, L::kOk));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(lower);
    layout->addWidget(buttons);
    Render();
}

// Can be repeated at will, since unchanged rows and texts are left as they are. Find() is
// dereferenced unchecked, so the state must hold entries for the four text fields.
void MetaVmForm::Render() {
    const DialogState& state = logic_->State();
    binder_.Render(state);
    for (const auto& [id, list] : lists_) Fill(*list, logic_->Rows(id), logic_->Selection(id));
    SetText(*number_, state.Find(L::kNumber)->text);
    SetText(*name_, state.Find(L::kName)->text);
    SetText(*input_, state.Find(L::kInputHeight)->text);
    SetText(*output_, state.Find(L::kOutputHeight)->text);
}

// An id of 0 means that no focus change is wanted. In a text field the whole content is selected
// too, so the next keystroke replaces it.
void MetaVmForm::FocusAfterRefusal() {
    const int id = logic_->TakeFocusRequest();
    if (id == 0) return;
    if (QWidget* control = FindControl(*this, id)) {
        control->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
    }
}

// The logic decides whether OK closes the form. Render() runs either way, so a refusal shows what
// the logic changed before the focus moves.
void MetaVmForm::accept() {
    const bool closes = logic_->OnOk();
    Render();
    if (closes) {
        QDialog::accept();
    } else {
        FocusAfterRefusal();
    }
}

// Cancel can be turned down as well: when OnCancel() gives false the form stays open. Escape comes
// through here too.
void MetaVmForm::reject() {
    const bool closes = logic_->OnCancel();
    Render();
    if (closes) {
        QDialog::reject();
    } else {
        FocusAfterRefusal();
    }
}

// --- Configure a Dual Stage Routing System ------------------------------------------------------

MSR_VMDialog::MSR_VMDialog(std::vector<MetaVmEntry> vms,
                           MetaVmDialogLogic::NameRule isLegalUniqueName, MetaVmCreator create,
                           std::set<std::uint16_t> usedNumbers, QWidget* parent,
                           MetaVmChecker check)
    : MetaVmForm(parent),
      logic_(std::move(vms), {Prompt(), std::move(isLegalUniqueName), std::move(create),
                              std::move(usedNumbers), std::move(check)}) {
    using D = MsrVmDialogLogic;
    setWindowTitle(Q(T::kDsrTitle));
    auto* available = MakeList(D::kAvailable,
                               {{T::kDsrColumnNumber, 55}, {T::kMetaColumnName, 120},
                                {T::kMetaColumnDims, 60}},
                               true);
    auto* preStages = MakeList(D::kPreStages,
                               {{T::kDsrColumnPreStage, 70}, {T::kDsrColumnNumber, 55},
                                {T::kMetaColumnName, 180}},
                               true);
    auto* finalStage =
        MakeList(D::kFinalStage, {{T::kDsrColumnNumber, 55}, {T::kMetaColumnName, 190}}, false);
    // The list has room for its heading and one row, without scroll bars to cover it. With a
    // heading of 24 pixels, a font height of 16 and a frame of 1, the height is 24 + 16 + 10 + 2 =
    // 52.
    finalStage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    finalStage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    finalStage->setFixedHeight(finalStage->header()->sizeHint().height() +
                               finalStage->fontMetrics().height() + 10 +
                               2 * finalStage->frameWidth());

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(MakeButton(D::kAddPreStage, T::kDsrAddPreStage,
                                [this] { logic_.OnAddPreStage(); }));
    moves->addWidget(MakeButton(D::kAddFinalStage, T::kDsrAddFinalStage,
                                [this] { logic_.OnAddFinalStage(); }));
    moves->addWidget(MakeButton(D::kRemove, T::kMetaRemove, [this] { logic_.OnRemove(); }));
    moves->addStretch();

    auto* lists = new QGridLayout;
    lists->addWidget(Label(this, 1430, T::kMetaAvailableLabel), 0, 0);
    // The left list and the buttons span rows 1 to 3, beside the pre-stage list, the final stage's
    // label and its list.
    lists->addWidget(available, 1, 0, 3, 1);
    lists->addLayout(moves, 1, 1, 3, 1);
    lists->addWidget(Label(this, 1431, T::kDsrPreStageLabel), 0, 2);
    lists->addWidget(preStages, 1, 2);
    lists->addWidget(Label(this, 1432, T::kDsrFinalStageLabel), 2, 2);
    lists->addWidget(finalStage, 3, 2);
    Finish(logic_, lists);
    resize(760, 420);
}

// --- Configure an Advanced Parallel Routing System ----------------------------------------------

Looping_VMDialog::Looping_VMDialog(std::vector<MetaVmEntry> vms,
                                   MetaVmDialogLogic::NameRule isLegalUniqueName,
                                   MetaVmCreator create, std::set<std::uint16_t> usedNumbers,
                                   QWidget* parent, MetaVmChecker check)
    : MetaVmForm(parent),
      logic_(std::move(vms), {Prompt(), std::move(isLegalUniqueName), std::move(create),
                              std::move(usedNumbers), std::move(check)}) {
    using A = LoopingVmDialogLogic;
    setWindowTitle(Q(T::kAprTitle));
    auto* available = MakeList(A::kAvailable,
                               {{T::kAprColumnNumber, 55}, {T::kMetaColumnName, 120},
                                {T::kMetaColumnDims, 60}},
                               true);
    auto* support = MakeList(A::kSupport,
                             {{T::kAprColumnCageIndex, 70}, {T::kAprColumnNumber, 55},
                              {T::kMetaColumnName, 180}},
                             true);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(MakeButton(A::kAddSupport, T::kAprAddSupport,
                                [this] { logic_.OnAddSupport(); }));
    moves->addWidget(MakeButton(A::kRemove, T::kMetaRemove, [this] { logic_.OnRemove(); }));
    moves->addStretch();

    auto* lists = new QGridLayout;
    lists->addWidget(Label(this, 1452, T::kMetaAvailableLabel), 0, 0);
    lists->addWidget(available, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(Label(this, 1453, T::kAprSupportLabel), 0, 2);
    lists->addWidget(support, 1, 2);
    // Both lists are registered and logic_ is fully built by now, as Finish() needs for its first
    // drawing.
    Finish(logic_, lists);
    resize(760, 380);
}

// --- The dialog port ----------------------------------------------------------------------------

namespace {

// Runs the form over the VMs; the numbers in use are the model's when none
// are given. The command runs these dialogs without a parent window.
template <class Form>
std::optional<std::uint32_t> RunForm(const std::vector<ConfigNode*>& vms, BuildDecorator& builder,
                                     bool looping, const std::set<std::uint16_t>* usedNumbers) {
    // A given usedNumbers replaces the model's set and is not merged with it: {5} against a
    // model's {1, 2} gives {5}. Parts of services are moved into the form, so it must not be read
    // afterwards.
    MetaVmModelServices services = ModelServicesOf(builder, vms, looping);
    Form dialog(ReadMetaVmEntries(vms), std::move(services.isLegalUniqueName),
                std::move(services.create),
                usedNumbers != nullptr ? *usedNumbers : std::move(services.usedNumbers), nullptr,
                std::move(services.check));
    // An ending other than OK gives no id. After OK the id is read while the form, which owns the
    // logic, still exists.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Logic().CreatedNodeId();
}

}  // namespace

std::optional<std::uint32_t> QtDialogs::CreateDSRVM(const std::vector<ConfigNode*>& vms,
                                                    BuildDecorator& builder) {
    return RunForm<MSR_VMDialog>(vms, builder, false, nullptr);
}

std::optional<std::uint32_t> QtDialogs::CreateDSRVM(const std::vector<ConfigNode*>& vms,
                                                    BuildDecorator& builder,
                                                    const std::set<std::uint16_t>& usedNumbers) {
    return RunForm<MSR_VMDialog>(vms, builder, false, &usedNumbers);
}

// Takes the same path as CreateDSRVM(), with the other form and with the looping flag set for
// ModelServicesOf().
std::optional<std::uint32_t> QtDialogs::CreateAPRVM(const std::vector<ConfigNode*>& vms,
                                                    BuildDecorator& builder) {
    return RunForm<Looping_VMDialog>(vms, builder, true, nullptr);
}

std::optional<std::uint32_t> QtDialogs::CreateAPRVM(const std::vector<ConfigNode*>& vms,
                                                    BuildDecorator& builder,
                                                    const std::set<std::uint16_t>& usedNumbers) {
    return RunForm<Looping_VMDialog>(vms, builder, true, &usedNumbers);
}

}  // namespace qv::ui
