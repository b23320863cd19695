/*
 * Offers three start actions, a check box and Close, and hands the choice back to the caller. A
 * click goes to the model first; Close() then ends the dialog as accepted or rejected, as the
 * model says. Run ties it together: it reads the preferences, runs the dialog modally, and
 * afterwards asks the model what to store and which choice to return.
 */
#include "ui/GettingStartedDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "app/AppPreferences.h"
#include "app/ZoApp.h"
#include "ui/dialogs/logic/UiTexts.h"
#include "ui/framework/ControlIds.h"
#include "ui/framework/ImageRegistry.h"

namespace qv::ui {

namespace id = getting_started_id;

GettingStartedDialog::GettingStartedDialog(bool showAtStartup, bool showToolTips, QWidget* parent)
    : QDialog(parent), model_(showAtStartup) {
    setObjectName(QStringLiteral("c235"));
    setWindowTitle(QString::fromLatin1(ui_text::kGettingStartedCaption));
    auto* layout = new QGridLayout(this);
    struct Step {
        int controlId;
        int iconId;
        const char* label;
    };
    int row = 0;
    for (const Step& step : {Step{id::kOpen, id::kOpenIcon, ui_text::kOpenConfigurationLabel},
                             Step{id::kDiscover, id::kDiscoverIcon, ui_text::kDiscoverLabel},
                             Step{id::kCommonTasks, id::kCommonTasksIcon, ui_text::kCommonTasksLabel}}) {
        auto* button = Named(new QToolButton(this), step.controlId);
        button->setIcon(ImageRegistry::Icon(step.iconId));
        button->setIconSize(QSize(32, 32));
        // A null tip means none is to be shown, and the button stays without one.
        if (const char* tip = GettingStartedModel::ToolTip(step.controlId, showToolTips)) {
            button->setToolTip(QString::fromLatin1(tip));
        }
        // Copied because step refers to a temporary list that is gone by the time of the click.
        const int controlId = step.controlId;
        connect(button, &QToolButton::clicked, this, [this, controlId] {
            model_.OnButton(controlId);
            Close();
        });
        layout->addWidget(button, row, 0);
        layout->addWidget(new QLabel(QString::fromLatin1(step.label), this), row, 1);
        ++row;
    }
    auto* doNotShow = Named(new QCheckBox(QString::fromLatin1(ui_text::kDoNotShowAgain), this),
                            id::kDoNotShow);
    // Set before the signal is connected, so the initial state does not reach the model as a
    // click.
    doNotShow->setChecked(model_.DoNotShow());
    connect(doNotShow, &QCheckBox::toggled, this,
            [this](bool checked) { model_.OnDoNotShowClicked(checked); });
    // row is 3 after the three steps, so the check box takes row 3 and Close row 4, both across
    // the two columns.
    layout->addWidget(doNotShow, row, 0, 1, 2);
    auto* close = Named(new QPushButton(QString::fromLatin1(ui_text::kClose), this), id::kClose);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, [this] {
        model_.OnButton(id::kClose);
        Close();
    });
    layout->addWidget(close, row + 1, 0, 1, 2, Qt::AlignRight);
}

// Positions the dialog on each show, once its size is known. Without a parent it stays where the
// window system puts it.
void GettingStartedDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QWidget* owner = parentWidget();
    if (owner == nullptr) return;
    // The owner may itself be a child widget, so its corner is mapped to screen coordinates, which
    // move expects for a window.
    const QPoint topLeft = owner->mapToGlobal(owner->rect().topLeft());
    const ScreenRect place = GettingStartedModel::Place(
        ScreenRect{topLeft.x(), topLeft.y(), owner->width(), owner->height()}, width(), height());
    move(place.left, place.top);
}

void GettingStartedDialog::Close() {
    if (model_.IsAccepted()) {
        QDialog::accept();
    } else {
        // The qualified call bypasses the override below, which would report an Escape to the
        // model after a button was pressed.
        QDialog::reject();
    }
}

// Escape and the title bar's close arrive here without a button click, so the model has to be told
// before the dialog ends.
void GettingStartedDialog::reject() {
    model_.OnEscape();
    QDialog::reject();
}

GettingStartedChoice GettingStartedDialog::Run(ZoApp& app, QWidget* parent) {
    GettingStartedDialog dialog(app.GetBoolPreference(Pref::kShowGettingStartedDlg, Pref::kHelp),
                                app.GetBoolPreference(Pref::kShowToolTips, Pref::kHelp), parent);
    dialog.exec();
    // An empty optional leaves the preference untouched. The dialog is a local object, so its
    // model can still be read after exec returns.
    if (const auto store = dialog.Model().ShowAtStartupToStore()) {
        app.SetBoolPreference(Pref::kShowGettingStartedDlg, *store, Pref::kHelp);
    }
    return dialog.Model().IsAccepted() ? dialog.Model().Choice() : GettingStartedChoice::None;
}

}  // namespace qv::ui
