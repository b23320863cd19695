/*
 * Builds five forms around logic objects: entering a text, entering a QvNet ID, confirming a
 * delete, binding a device to an enclosure and editing string data. A constructor creates the
 * logic, gives the widgets their ids and lays them out; the forms with a binder end by rendering
 * the logic's state. In the forms that take input, OK reaches accept, where the logic checks the
 * entry and the result is stored before QDialog::accept closes the form. A refused entry keeps the
 * form open, except that Cancel in the QvNet ID message closes it.
 */
#include "ui/dialogs/NodeDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/dialogs/LinkDialogs.h"
#include "ui/dialogs/logic/DialogTexts.h"
#include "ui/dialogs/logic/NodeDialogTexts.h"

namespace qv::ui {

namespace T = ui_text;

namespace {

// Both overloads decode UTF-8, as QString::fromStdString does too, so literals and texts from the
// logic can be mixed freely.
QString Q(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

QDialogButtonBox* Buttons(QDialog& dialog) {
    return MakeOkCancel(dialog, T::kOkButton, T::kCancelButton);
}

}  // namespace

// --- Input Text ----------------------------------------------------------------------

InputBoxDialog::InputBoxDialog(const std::string& prompt, const std::string& initial,
                               QWidget* parent)
    : QDialog(parent), logic_(prompt, initial) {
    setWindowTitle(Q(T::kInputTextTitle));
    auto* label = binder_.Bind(InputBoxLogic::kPrompt, new QLabel(this));
    label->setWordWrap(true);
    label->setMinimumWidth(320);
    edit_ = binder_.Bind(InputBoxLogic::kText, new QLineEdit(this));
    // The edit takes any length; OK holds the limit, so a longer initial
    // text or paste is refused with the standard text, never cut silently.
    edit_->setText(Q(initial));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addWidget(Buttons(*this));
    binder_.Render(logic_.State());
}

void InputBoxDialog::accept() {
    // The answer is either a value or a refusal text. text_ is written only for a value, so after
    // a refusal it keeps its old content and the person can correct the entry and press OK again.
    const auto text = logic_.OnOk(edit_->text().toStdString());
    if (!text) {
        ShowRefusal(this, text.refusal);
        return;
    }
    text_ = *text.value;
    QDialog::accept();
}

// --- Enter QvNet ID ------------------------------------------------------------------

EnterQvNetIDDialog::EnterQvNetIDDialog(std::uint32_t id, QWidget* parent)
    : QDialog(parent), logic_(id), id_(id) {
    setWindowTitle(Q(T::kEnterQvNetIdTitle));
    auto* hint = new QLabel(Q(T::kEnterQvNetIdHint), this);
    hint->setWordWrap(true);
    setMinimumWidth(360);
    edit_ = binder_.Bind(QvNetIdLogic::kText, new QLineEdit(this));
    // The result of Find is used without a check, so the logic's state must hold a kText entry
    // from construction on.
    edit_->setText(Q(logic_.State().Find(QvNetIdLogic::kText)->text));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(hint);
    layout->addWidget(Buttons(*this));
    binder_.Render(logic_.State());
}

void EnterQvNetIDDialog::accept() {
    // Only a successful parse replaces the ID given to the constructor. The test is for presence,
    // so an entry that parses to 0 is accepted as well.
    if (const auto id = QvNetIdLogic::Parse(edit_->text().toStdString())) {
        id_ = *id;
        QDialog::accept();
        return;
    }
    QMessageBox box(QMessageBox::Warning, Q(T::kQvNetIdValidationError), Q(T::kInvalidHexString),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    // OK in the message returns to the form with the typed text still there. Cancel, or Escape,
    // which QMessageBox treats as its Cancel button, gives up the whole form and leaves id_
    // unchanged.
    if (box.exec() == QMessageBox::Cancel) QDialog::reject();
}

// --- Delete Item ---------------------------------------------------------------------

NodeDeleteDialog::NodeDeleteDialog(const DeleteImpact& impact, QWidget* parent)
    : QDialog(parent), logic_(impact) {
    setWindowTitle(Q(T::kDeleteItemTitle));
    auto* group = new QGroupBox(Q(T::kOtherNodesImpacted), this);
    auto* tabs = Named(new QTabWidget(group), 1150);
    for (const NodeDeleteLogic::Page& page : logic_.Pages()) {
        auto* widget = new QWidget(tabs);
        auto* names = new QTreeWidget(widget);
        // Every page uses the same two object names, so a lookup by name has to start from the
        // page's widget, not from the dialog.
        names->setObjectName(QStringLiteral("names"));
        names->setHeaderLabels({Q(T::kNamesColumn)});
        names->setRootIsDecorated(false);
        for (const std::string& name : page.names) {
            names->addTopLevelItem(new QTreeWidgetItem(QStringList{Q(name)}));
        }
        auto* explanationGroup = new QGroupBox(Q(T::kImpactExplanation), widget);
        auto* explanation = new QLabel(Q(page.explanation), explanationGroup);
        explanation->setObjectName(QStringLiteral("explanation"));
        explanation->setWordWrap(true);
        auto* explanationLayout = new QVBoxLayout(explanationGroup);
        explanationLayout->addWidget(explanation);
        auto* pageLayout = new QVBoxLayout(widget);
        pageLayout->addWidget(names);
        pageLayout->addWidget(explanationGroup);
        tabs->addTab(widget, Q(page.title));
    }
    // With no pages this has no effect, and the group shows an empty tab control.
    tabs->setCurrentIndex(0);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(tabs);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(Buttons(*this));
    resize(420, 360);
}

// --- Bind to Enclosure ---------------------------------------------------------------

BindDeviceToEnclosureDialog::BindDeviceToEnclosureDialog(const AbstractZoModel& model,
                                                         const ConfigNode* device,
                                                         QWidget* parent)
    : QDialog(parent), logic_(model, device) {
    using L = BindToEnclosureLogic;
    setWindowTitle(Q(T::kBindTitle));
    auto* name = binder_.Bind(L::kDevice, new QLineEdit(this));
    name->setText(Q(logic_.State().Find(L::kDevice)->text));
    auto* list = binder_.Bind(L::kEnclosures, new QComboBox(this));
    list->setMinimumWidth(240);
    auto* form = new QFormLayout;
    form->addRow(Q(T::kCurrentDevice), name);
    form->addRow(Q(T::kTargetEnclosure), list);
    auto* buttons = new QDialogButtonBox(this);
    // OK is bound, so Render covers it together with the two fields; Cancel only receives its id
    // and stays outside the binder.
    auto* ok = binder_.Bind(L::kOk, buttons->addButton(Q(T::kBindDeviceButton),
                                                       QDialogButtonBox::AcceptRole));
    ok->setDefault(true);
    Named(buttons->addButton(Q(T::kCancelButton), QDialogButtonBox::RejectRole), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The entry is the row in the box, or -1 when no row is current, so OnSelect must accept that
    // value too.
    connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int entry) { logic_.OnSelect(entry); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    binder_.Render(logic_.State());
}

void BindDeviceToEnclosureDialog::accept() {
    // Each try overwrites chosen_, so a refused OK leaves it empty and the form open. The test
    // below is for presence, so a node id of 0 would still count as a choice.
    chosen_ = logic_.OnOk();
    if (!chosen_) return;
    QDialog::accept();
}

// --- String Data ----------------------------------------------------------------------

StringDataInputDialog::StringDataInputDialog(const std::string& current,
                                             const std::string& defaultText, QWidget* parent)
    : QDialog(parent), logic_(current, defaultText) {
    using L = DDStringLogic;
    setWindowTitle(Q(T::kDDStringTitle));
    auto* prompt = binder_.Bind(L::kPrompt, new QLabel(this));
    prompt->setWordWrap(true);
    edit_ = binder_.Bind(L::kEdit, new QPlainTextEdit(this));
    // Filled before textChanged is connected, so the initial text does not reach the logic as an
    // edit.
    edit_->setPlainText(Q(logic_.Text()));
    auto* reset = binder_.Bind(L::kReset, new QPushButton(this));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(edit_);
    layout->addWidget(reset, 0, Qt::AlignLeft);
    layout->addWidget(Buttons(*this));
    // Render runs here inside the edit's own signal: if it wrote to the edit, textChanged would
    // fire again and come straight back.
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
        logic_.OnTextChanged(edit_->toPlainText().toStdString());
        binder_.Render(logic_.State());
    });
    connect(reset, &QPushButton::clicked, this, [this] {
        // The logic goes first, because the next line reads the text from it. setPlainText then
        // emits textChanged, so the handler above runs before this one continues, passing the new
        // text to OnTextChanged and rendering once already.
        logic_.OnResetToDefault();
        edit_->setPlainText(Q(logic_.Text()));
        binder_.Render(logic_.State());
    });
    binder_.Render(logic_.State());
    resize(460, 300);
}

void StringDataInputDialog::accept() {
    // text_ is empty until an OK succeeds, since the constructor does not copy the current text
    // into it. After a refusal the form stays open with the edit untouched.
    const auto text = logic_.OnOk(edit_->toPlainText().toStdString());
    if (!text) {
        QMessageBox box(QMessageBox::NoIcon, Q(DDStringLogic::RefusalCaption()), Q(text.refusal),
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    text_ = *text.value;
    QDialog::accept();
}

}  // namespace qv::ui
