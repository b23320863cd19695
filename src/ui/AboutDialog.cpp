/*
 * Builds a box of labels on a two-column grid, giving each control its number through Named. Run
 * collects the two version texts, shows the box and blocks until it is closed.
 */
#include "ui/AboutDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/ZoApp.h"
#include "ui/dialogs/logic/UiTexts.h"
#include "ui/framework/ControlIds.h"
#include "ui/framework/ImageRegistry.h"

namespace qv::ui {

AboutDialog::AboutDialog(const std::string& versionBanner, const std::string& databaseVersion,
                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("c11999"));
    setWindowTitle(QString::fromLatin1(ZoApp::kAppName));
    auto* icon = Named(new QLabel(this), about_id::kIcon);
    icon->setPixmap(ImageRegistry::Image(image_id::kApplicationIcon, QSize(32, 32)));
    auto text = [this](int id, const QString& value) {
        return Named(new QLabel(value, this), id);
    };
    auto* layout = new QGridLayout(this);
    // The icon spans rows 0 to 2 of column 0, beside the first three text lines; the contact lines
    // and the button below span both columns.
    layout->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(text(about_id::kVersion, QString::fromStdString(versionBanner)), 0, 1);
    layout->addWidget(text(about_id::kIniVersion, QString::fromStdString(databaseVersion)), 1, 1);
    layout->addWidget(text(about_id::kThirdLine, QStringLiteral(" ")), 2, 1);
    layout->addWidget(text(about_id::kMaker, QString::fromLatin1(ui_text::kAboutMakerLine)), 3, 1);
    auto* contact = text(about_id::kContact, QString::fromLatin1(ui_text::kAboutContactLines));
    contact->setAlignment(Qt::AlignCenter);
    layout->addWidget(contact, 4, 0, 1, 2);
    auto* ok = Named(new QPushButton(QString::fromLatin1(ui_text::kOk), this), about_id::kOk);
    // The default button is also pressed by Enter; its click ends the exec() in Run through
    // accept.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 5, 0, 1, 2, Qt::AlignCenter);
}

void AboutDialog::Run(ZoApp& app, QWidget* parent) {
    // The dialog lives on the stack although it has a parent: it leaves the parent's children when
    // Run returns, so it is not deleted twice.
    AboutDialog dialog(ZoApp::GetVersionBanner(), app.GetHardwareDatabaseVersion(), parent);
    dialog.exec();
}

}  // namespace qv::ui
