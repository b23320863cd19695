/*
 * Carries out the core's requests for prompts, dialogs and web pages with Qt windows. Most methods
 * build a dialog on the stack, block in its exec and translate the outcome: an accepted dialog
 * gives true or a value, a cancelled one false or an empty optional. The parent set on the object
 * is passed to most dialogs, and a few run without one. OpenNamedSignals differs in handing a
 * window back to the caller.
 */
#include "ui/QtPorts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include "app/LinkDialogs.h"
#include "app/ZoApp.h"
#include "devices/requests/QvNetQuery.h"
#include "ui/ErrorDialog.h"
#include "ui/dialogs/LinkDialogs.h"
#include "ui/dialogs/ModelComparisonDialog.h"
#include "ui/dialogs/NodeDialogs.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/logic/DialogTexts.h"

namespace qv::ui {

namespace {

// PromptIcon::None leaves the switch and ends at NoIcon, as would a value outside the enumeration.
QMessageBox::Icon BoxIcon(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::Information: return QMessageBox::Information;
        case PromptIcon::Warning: return QMessageBox::Warning;
        case PromptIcon::Error: return QMessageBox::Critical;
        case PromptIcon::Question: return QMessageBox::Question;
        case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString Caption(const std::string& caption) {
    return QString::fromStdString(caption.empty() ? std::string(ZoApp::kAppName) : caption);
}

}  // namespace

std::unique_ptr<QMessageBox> QtPrompt::MakeMessageBox(const std::string& text, PromptIcon icon,
                                                      const std::string& caption,
                                                      QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(BoxIcon(icon), Caption(caption),
                                             QString::fromStdString(text), QMessageBox::Ok,
                                             parent);
    return box;
}

// Builds the box without running it. For YesNoCancel the buttons are Yes, No and Cancel, Enter
// picks Yes unless defaultNo is set, and Escape means Cancel.
std::unique_ptr<QMessageBox> QtPrompt::MakeQuestionBox(const Question& question,
                                                       QWidget* parent) {
    const bool okCancel = question.buttons == QuestionButtons::OkCancel;
    QMessageBox::StandardButtons buttons =
        okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Yes | QMessageBox::No;
    if (question.buttons == QuestionButtons::YesNoCancel) buttons |= QMessageBox::Cancel;
    auto box = std::make_unique<QMessageBox>(BoxIcon(question.icon), Caption(question.caption),
                                             QString::fromStdString(question.text), buttons,
                                             parent);
    // defaultNo has no effect on an OkCancel question, which always starts on Ok.
    box->setDefaultButton(okCancel ? QMessageBox::Ok
                                   : (question.defaultNo ? QMessageBox::No : QMessageBox::Yes));
    // The escape button has to be one the box contains; YesNo has no Cancel, so there Escape
    // counts as No.
    box->setEscapeButton(question.buttons == QuestionButtons::YesNo ? QMessageBox::No
                                                                    : QMessageBox::Cancel);
    return box;
}

void QtPrompt::Message(const std::string& text, PromptIcon icon, const std::string& caption) {
    // The box is a temporary and is destroyed at the end of this statement, before the search for
    // the error list begins.
    MakeMessageBox(text, icon, caption, parent_)->exec();
    // The message may point to the error list ("See Error dialog for
    // details"): once it is closed, the list stands in front (unless a
    // dialog that blocks it is still open).
    if (QApplication::activeModalWidget() != nullptr) return;
    // The prompt holds no pointer to the error list, so it looks through the application's windows
    // by type and passes over hidden ones.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* errors = dynamic_cast<ErrorDialog*>(window);
        if (errors == nullptr || !errors->isVisible()) continue;
        errors->raise();
        errors->activateWindow();
    }
}

PromptAnswer QtPrompt::Ask(const Question& question) {
    switch (MakeQuestionBox(question, parent_)->exec()) {
        case QMessageBox::Yes: return PromptAnswer::Yes;
        case QMessageBox::No: return PromptAnswer::No;
        case QMessageBox::Ok: return PromptAnswer::Ok;
        default: break;
    }
    // Any other result becomes the same answer that Escape gives: No for YesNo, otherwise Cancel.
    return question.buttons == QuestionButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
}

namespace {

std::optional<std::string> ChooseFile(FileDialog::Purpose purpose, const FileDialogRequest& request,
                                      QWidget* parent) {
    FileDialog dialog(purpose, request, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const std::string file = dialog.ChosenPath();
    // An accepted dialog with an empty path counts as cancelled, so callers never receive an empty
    // file name.
    if (file.empty()) return std::nullopt;
    return file;
}

}  // namespace

std::optional<std::string> QtDialogs::ChooseFileToOpen(const FileDialogRequest& request) {
    return ChooseFile(FileDialog::Purpose::Open, request, parent_);
}

std::optional<std::string> QtDialogs::ChooseFileToSave(const FileDialogRequest& request) {
    return ChooseFile(FileDialog::Purpose::Save, request, parent_);
}

bool QtDialogs::EditDDConfigString(std::string& text) {
    return EditDDConfigString(text, std::string());
}

bool QtDialogs::EditDDConfigString(std::string& text, const std::string& defaultText) {
    // The document runs this dialog without a parent window.
    StringDataInputDialog dialog(text, defaultText, nullptr);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Reached only after OK; a cancelled dialog returns before this assignment.
    text = dialog.Text();
    return true;
}

bool QtDialogs::EditSerialLink(SerialLinkFields& fields) {
    // The fallback trial and the prompt are declared before the dialog, so they are destroyed
    // after it and stay valid for as long as it refers to them.
    QueryLinkTrial queryTrial;
    ISerialLinkTrial& trial = linkServices_.trial ? *linkServices_.trial : queryTrial;
    QtPrompt prompt(parent_);
    PCComPortDialog dialog(fields, true, trial, prompt, parent_);
    if (linkServices_.runner) dialog.SetRunner(*linkServices_.runner);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // An exception kept by the dialog is rethrown once exec has returned, so it does not have to
    // unwind through Qt's event loop. It takes precedence over the result: the caller gets the
    // exception even if the dialog was accepted.
    if (dialog.Failure()) std::rethrow_exception(dialog.Failure());
    return ok;
}

bool QtDialogs::EditEthernetLink(EthernetLinkFields& fields) {
    std::map<int, std::string> adapters;
    // A supplied lister replaces the network query entirely; the two results are not merged.
    if (linkServices_.listAdapters) {
        adapters = linkServices_.listAdapters();
    } else {
        QvNetQuery::GetNICNames(adapters);
    }
    EthernetSettingsDialog dialog(fields, true, std::move(adapters), parent_);
    if (dialog.Logic().NoAdapters()) {
        // The message, then the dialog ends with OK at once: no adapter is
        // chosen, and the command keeps the stored settings.
        QtPrompt(parent_).Message(ui_text::kNoNicCards, PromptIcon::None, {});
        dialog.Logic().OnOk();
        return true;
    }
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::EditUDPLink(UDPLinkFields& fields) {
    UDPSettingsDialog dialog(fields, parent_);
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::EditTCPLink(TCPLinkFields& fields) {
    // The dialog starts on its own defaults; the stored address and port
    // come in through SetAddress.
    const std::string address = fields.address;
    const std::uint32_t port = fields.port;
    // The address and port were copied before the dialog receives fields, so SetAddress gets the
    // caller's values whatever the constructor does to fields.
    TCPSettingsDlg dialog(fields, parent_);
    dialog.SetAddress(address, port);
    return dialog.exec() == QDialog::Accepted;
}

// Unlike the file choosers, this passes on an accepted text even when it is empty; only cancelling
// gives no value.
std::optional<std::string> QtDialogs::InputText(const std::string& prompt,
                                                const std::string& initial) {
    InputBoxDialog dialog(prompt, initial, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Text();
}

std::optional<std::uint32_t> QtDialogs::EnterQvNetID(std::uint32_t current) {
    EnterQvNetIDDialog dialog(current, parent_);
    // Cancelling gives an empty optional rather than 0, so callers can tell it from an entered
    // number.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Id();
}

bool QtDialogs::ConfirmNodeDeletion(const DeleteImpact& impact) {
    NodeDeleteDialog dialog(impact, parent_);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<std::uint32_t> QtDialogs::ChooseBindTarget(BuildDecorator& builder,
                                                         const ConfigNode& device) {
    // The document runs this dialog without a parent window.
    BindDeviceToEnclosureDialog dialog(ModelBehind(builder), &device, nullptr);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.GetEnclosure();
}

std::unique_ptr<INamedSignalWindow> QtDialogs::OpenNamedSignals() {
    // Until SetDocument has supplied a document the result is null, which callers must check for.
    if (document_ == nullptr) return nullptr;
    return OpenNamedSignals(*document_);
}

bool QtDialogs::RunModelCompare(ModelCompareDialog& dialog) {
    // The form asks for files through this object, so the chooser gets the same parent. The
    // captured pointer is needed only while the form runs, as the form is destroyed on return.
    ModelComparisonDialog form(
        dialog, [this](const FileDialogRequest& request) { return ChooseFileToOpen(request); },
        parent_);
    return form.exec() == QDialog::Accepted;
}

// Strict parsing rejects malformed text instead of repairing it. Another scheme such as http or
// file gives false, and so does https without a host; QUrl keeps schemes in lower case, so a
// capitalised HTTPS passes.
bool QtUpdaterOpener::IsOpenable(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

void QtUpdaterOpener::OpenUpdaterPage(const std::string& address) {
    // The check is made here as well, so callers need not ask first; a refused address is dropped
    // without a message.
    if (!IsOpenable(address)) return;
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

}  // namespace qv::ui
