/*
 * Shows the state of a progress model in a modeless window. Calls from the progress interface and
 * button clicks change only the model; Render, registered as the model's change listener, copies
 * the state into the widgets. The model is either the dialog's own or one that is passed in, and
 * everything after construction treats the two alike.
 */
#include "ui/ProgressDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/logic/UiTexts.h"
#include "ui/framework/ControlIds.h"
#include "ui/framework/ImageRegistry.h"

namespace qv::ui {

namespace id = progress_dialog_id;

// own_ is declared before model_ and so is initialised first, which lets model_ take its pointer.
ProgressDialog::ProgressDialog(QWidget* parent)
    : QDialog(parent), own_(std::make_unique<ProgressDialogModel>()), model_(own_.get()) {
    Build();
}

ProgressDialog::ProgressDialog(ProgressDialogModel& model, QWidget* parent)
    : QDialog(parent), model_(&model) {
    Build();
}

void ProgressDialog::Build() {
    setObjectName(QStringLiteral("c11998"));
    setModal(false);
    // The close button is left out of the flags, and reject() does nothing, so Escape does not
    // dismiss the dialog either. Visibility follows the model.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    setWindowIcon(ImageRegistry::Icon(image_id::kApplicationIcon));
    setWindowTitle(QString::fromStdString(ProgressDialogModel::Caption()));

    title_ = Named(new QLabel(this), id::kTitle);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    bar_ = Named(new QProgressBar(this), id::kBar);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    pause_ = Named(new QPushButton(this), id::kPause);
    cancel_ = Named(new QPushButton(QString::fromLatin1(ui_text::kCancel), this), id::kCancel);
    connect(pause_, &QPushButton::clicked, this, [this] { model_->OnPauseClicked(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { model_->OnCancelClicked(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(bar_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pause_);
    buttons->addWidget(cancel_);
    buttons->addStretch();
    layout->addLayout(buttons);
    resize(420, 130);
    // Registered only now because Render uses all the widgets made above. The direct call
    // afterwards picks up a passed-in model that already has a title, a percentage or a visible
    // state.
    model_->SetChangeListener([this] { Render(); });
    Render();
}

// A passed-in model outlives the dialog, and the listener holds this dialog's pointer, so it must
// be removed here.
ProgressDialog::~ProgressDialog() { model_->SetChangeListener(nullptr); }

// These forwarders touch no widget themselves; the window changes when the model notifies its
// listener.
void ProgressDialog::Enable(bool enabled) { model_->Enable(enabled); }
void ProgressDialog::Show(bool visible) { model_->Show(visible); }
void ProgressDialog::SetTitle(const std::string& title) { model_->SetTitle(title); }
void ProgressDialog::ClearProgress() { model_->ClearProgress(); }
void ProgressDialog::SetRange(std::int32_t units) { model_->SetRange(units); }
void ProgressDialog::SetTickValue(std::int32_t units) { model_->SetTickValue(units); }
void ProgressDialog::SendTick() { model_->SendTick(); }
void ProgressDialog::SendTimerTick() { model_->SendTimerTick(); }
void ProgressDialog::UpdatePercent(std::int32_t value) { model_->UpdatePercent(value); }
void ProgressDialog::AttachThread(ZoThread* worker) { model_->AttachThread(worker); }
void ProgressDialog::DetachThread() { model_->DetachThread(); }

void ProgressDialog::Render() {
    title_->setText(QString::fromStdString(model_->Title()));
    bar_->setValue(model_->Percent());
    pause_->setText(QString::fromLatin1(model_->PauseCaption()));
    pause_->setVisible(model_->AreButtonsVisible());
    cancel_->setVisible(model_->AreButtonsVisible());
    pause_->setEnabled(model_->AreButtonsEnabled());
    cancel_->setEnabled(model_->AreButtonsEnabled());
    // Set only on a difference, so that progress updates do not show or hide the window again.
    // With a model that is already visible, the window appears during construction.
    if (model_->IsVisible() != isVisible()) setVisible(model_->IsVisible());
}

}  // namespace qv::ui
