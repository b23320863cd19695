/*
 * Shows the settings of a model comparison and passes each choice into a ModelCompareDialog, held
 * by reference, which must outlive the form. The constructor initialises the logic, builds and
 * connects the widgets, then calls Render, which copies the target name, type rows and selection
 * from the logic to the screen. The target button and the type box change the logic first and
 * render afterwards, so the widgets hold no state of their own.
 */
#include "ui/dialogs/ModelComparisonDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/CompareTexts.h"
#include "app/ModelCompareDialog.h"
#include "ui/framework/ControlIds.h"

namespace qv::ui {

namespace T = CompareText;

ModelComparisonDialog::ModelComparisonDialog(ModelCompareDialog& logic, ChooseFile chooseFile,
                                             QWidget* parent)
    : QDialog(parent), logic_(logic), chooseFile_(std::move(chooseFile)) {
    setObjectName(ControlName(ModelCompareDialog::kDialogId));
    setWindowTitle(QString::fromUtf8(ModelCompareDialog::Caption()));
    // Comes before the first Render, which reads the target, rows and selection from the logic.
    logic_.OnInitDialog();

    auto* targetButton = Named(new QPushButton(QString::fromUtf8(T::kTargetModelButton), this),
                               ModelCompareDialog::kTargetModelButton);
    target_ = Named(new QLineEdit(this), ModelCompareDialog::kTargetNameEdit);
    target_->setReadOnly(true);
    target_->setMinimumWidth(260);
    auto* typeLabel = new QLabel(QString::fromUtf8(T::kComparisonTypeLabel), this);
    types_ = Named(new QComboBox(this), ModelCompareDialog::kTypeList);
    typeLabel->setBuddy(types_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = Named(buttons->addButton(QString::fromUtf8(T::kCompareModelsButton),
                                               QDialogButtonBox::AcceptRole),
                            ModelCompareDialog::kOkButton);
    Named(buttons->addButton(QString::fromUtf8(T::kCancelButton), QDialogButtonBox::RejectRole),
          ModelCompareDialog::kCancelButton);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(targetButton, 0, 0);
    grid->addWidget(target_, 0, 1);
    grid->addWidget(typeLabel, 1, 0);
    grid->addWidget(types_, 1, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(buttons);

    connect(targetButton, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so without a chooser the button does
        // nothing. A cancelled choice skips OnTargetChosen.
        if (!chooseFile_) return;
        if (const auto path = chooseFile_(logic_.TargetRequest())) logic_.OnTargetChosen(*path);
        Render();
    });
    connect(types_, &QComboBox::currentIndexChanged, this, [this](int row) {
        logic_.SelectType(row);
        Render();
    });
    Render();
}

void ModelComparisonDialog::Render() {
    // Clearing and filling the box emit currentIndexChanged; unblocked, clear() would send row -1
    // to SelectType and start a nested Render.
    const QSignalBlocker block(types_);
    target_->setText(QString::fromStdString(logic_.TargetName()));
    // Rows are matched by count alone, so their texts must stay fixed while the count does.
    if (types_->count() != static_cast<int>(logic_.TypeRows().size())) {
        types_->clear();
        for (const std::string& row : logic_.TypeRows()) {
            types_->addItem(QString::fromStdString(row));
        }
    }
    types_->setCurrentIndex(logic_.SelectedType());
}

void ModelComparisonDialog::accept() {
    logic_.OnOk();
    QDialog::accept();
}

}  // namespace qv::ui
