/*
 * Puts two small choice dialogs on screen, each a thin layer over a logic object that knows which
 * option is marked. A click goes to the logic, and its state is then drawn back into the bound
 * widgets, so Qt's own radio button grouping is switched off. The topology dialog works on logic
 * passed in by reference, so its runner only has to report whether the dialog was accepted.
 */
#include "ui/dialogs/TopologyDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/dialogs/logic/PopulationApplyTexts.h"

namespace qv::ui {

namespace T = population_apply_text;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// --- Identify Torvane Matrix Structure ---------------------------------------------------

TopologyDialog::TopologyDialog(TopologyDialogLogic& logic, QWidget* parent)
    : QDialog(parent), logic_(logic) {
    namespace Id = topology_id;
    setWindowTitle(Q(logic_.Caption()));
    auto* label = binder_.Bind(Id::kLabel, new QLabel(this));
    auto* name = binder_.Bind(Id::kName, new QLineEdit(this));
    // The name field is filled here from the logic's state, if that state has an entry for it.
    if (const ControlState* shown = logic_.State().Find(Id::kName)) {
        name->setText(QString::fromStdString(shown->text));
    }
    name->setMinimumWidth(160);
    // The logic decides which choice is marked.
    auto* choices = new QButtonGroup(this);
    choices->setExclusive(false);
    auto* grid = new QGridLayout;
    grid->addWidget(label, 0, 0);
    grid->addWidget(name, 0, 1);
    for (int i = 0; i < static_cast<int>(Id::kChoices.size()); ++i) {
        auto* radio = binder_.Bind(Id::kChoices[static_cast<std::size_t>(i)], new QRadioButton(this));
        // Radio buttons with the same parent exclude each other by default, which would stop the
        // logic from showing them all unmarked; the group alone being non-exclusive is not enough.
        radio->setAutoExclusive(false);
        choices->addButton(radio, i);
        // Choice i sits on row i + 1, below the name: choice 0 on row 1, choice 2 on row 3. The
        // check box has the fixed row 4, so a fourth choice would share its cell.
        grid->addWidget(radio, i + 1, 1);
    }
    auto* replicated = binder_.Bind(Id::kReplicated, new QCheckBox(this));
    grid->addWidget(replicated, 4, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(MakeOkCancel(*this, T::kOk, T::kCancel));

    connect(choices, &QButtonGroup::idClicked, this, [this](int choice) {
        logic_.Choose(choice);
        binder_.Render(logic_.State());
    });
    connect(replicated, &QCheckBox::toggled, this, [this](bool on) {
        logic_.SetReplicated(on);
        binder_.Render(logic_.State());
    });
    binder_.Render(logic_.State());
}

void TopologyDialog::accept() {
    // The logic finishes first, so its outcome is complete by the time exec() returns to the
    // runner.
    logic_.Ok();
    QDialog::accept();
}

// The dialog is gone when this returns; what was chosen remains in the caller's logic object.
bool QtTopologyDialogRunner::RunTopologyDialog(TopologyDialogLogic& logic) {
    TopologyDialog dialog(logic, parent_);
    return dialog.exec() == QDialog::Accepted;
}

// --- Saberin Type ---------------------------------------------------------------------------

SaberinDialog::SaberinDialog(QWidget* parent) : QDialog(parent) {
    namespace Id = saberin_id;
    setWindowTitle(Q(T::kSaberinCaption));
    auto* prompt = new QLabel(Q(T::kSaberinPrompt), this);
    auto* twoRU = binder_.Bind(Id::k2RU, new QRadioButton(this));
    auto* threeRU = binder_.Bind(Id::k3RU, new QRadioButton(this));
    for (QRadioButton* radio : {twoRU, threeRU}) radio->setAutoExclusive(false);
    // This box is built by hand because it holds an OK button and no Cancel.
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = Named(buttons->addButton(Q(T::kOk), QDialogButtonBox::AcceptRole), Id::kOk);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(twoRU);
    layout->addWidget(threeRU);
    layout->addWidget(buttons);

    // Reacts to clicked, which Qt does not emit when code sets the mark, so drawing the state does
    // not count as a choice.
    connect(twoRU, &QRadioButton::clicked, this, [this] {
        logic_.Choose(SaberinDialogLogic::k2RU);
        binder_.Render(logic_.State());
    });
    connect(threeRU, &QRadioButton::clicked, this, [this] {
        logic_.Choose(SaberinDialogLogic::k3RU);
        binder_.Render(logic_.State());
    });
    binder_.Render(logic_.State());
}

}  // namespace qv::ui
