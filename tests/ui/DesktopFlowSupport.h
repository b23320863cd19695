#pragma once
// The real desktop (session, main window, Qt ports) started on a copy of a
// shipped sample, and a responder that answers the boxes the program shows
// while a test drives it, recording their texts.

// The application test support first: it names things Qt defines as macros.
#include "app/AppTestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ZoCmdLineInfo.h"
#include "app/ZoDocument.h"
#include "ui/DesktopApp.h"
#include "ui/DesktopSession.h"
#include "ui/DesktopTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/framework/MessageBar.h"
#include "ui/UiTestSupport.h"

namespace qv::ui::test_support {

using namespace qv::test_support;

// Answers every message box that shows while it lives, from inside the box's
// loop: a question ending in "Display Errors?" or "Display Warnings?" with
// No, any other question with Yes, a message with OK. Other modal windows go
// to the handler (none: left alone). The texts are kept in order.
// A file chosen in the program's file dialog as a person chooses it: its
// path typed in the name field, then the dialog's choice.
inline void ChooseInFileDialog(QFileDialog& files, const std::string& path) {
    auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(path));
    static_cast<QDialog&>(files).accept();
}

class BoxResponder {
public:
    explicit BoxResponder(std::function<void(QWidget&)> otherModal = nullptr)
        : otherModal_(std::move(otherModal)) {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }

    // Texts of the boxes answered so far.
    const std::vector<std::string>& Texts() const { return texts_; }
    bool Saw(const std::string& prefix) const {
        for (const std::string& text : texts_) {
            if (text.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
    void SetOtherModal(std::function<void(QWidget&)> handler) { otherModal_ = std::move(handler); }
    // The answer to a question by its text, in place of the rule above
    // (NoButton: the rule's answer).
    void SetAnswers(std::function<QMessageBox::StandardButton(const std::string&)> answer) {
        answer_ = std::move(answer);
    }

private:
    // Each window is answered from a call of its own, so that the poll goes
    // on inside a window that an answer opens.
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == handled_) return;
        handled_ = modal;
        QTimer::singleShot(0, modal, [this, modal] { Answer(modal); });
    }

    void Answer(QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            if (otherModal_) otherModal_(*modal);
            return;
        }
        const std::string text = box->text().toStdString();
        texts_.push_back(text);
        const bool errorsQuestion = text.ends_with("Display Errors?") ||
                                    text.ends_with("Display Warnings?");
        QAbstractButton* answer = nullptr;
        if (answer_) answer = box->button(answer_(text));
        if (answer == nullptr && errorsQuestion) answer = box->button(QMessageBox::No);
        if (answer == nullptr) answer = box->button(QMessageBox::Yes);
        if (answer == nullptr) answer = box->button(QMessageBox::Ok);
        if (answer != nullptr) answer->click();
    }

    QTimer timer_;
    QPointer<QWidget> handled_;
    std::function<void(QWidget&)> otherModal_;
    std::function<QMessageBox::StandardButton(const std::string&)> answer_;
    std::vector<std::string> texts_;
};

// The desktop session over a preference file of the test's own.
class DesktopFlowTest : private WithQtApp, public AppTest {
protected:
    // Start-up with the shipped database and the further arguments.
    StartupResult Start(std::vector<std::string> more = {}) {
        return ::qv::test_support::StartDesktop(*session_, std::move(more));
    }
    // A copy of the shipped sample in the test's folder.
    std::string Sample(const std::string& name, const std::string& as) {
        const std::filesystem::path file = dir_ / as;
        std::filesystem::copy_file(kSampleFolder / name, file,
                                   std::filesystem::copy_options::overwrite_existing);
        return file.string();
    }
    DesktopSession& Session() { return *session_; }
    // The status line's text.
    std::string Status() { return session_->Window().StatusBar()->PaneText(0).toStdString(); }
    // Runs the event loop until no operation holds the document (bounded).
    bool WaitUntilIdle() {
        return ProcessEventsUntil([this] {
            ZoDocument* document = session_->Document();
            return document != nullptr && !document->IsBusy();
        });
    }

    std::unique_ptr<DesktopSession> session_ = std::make_unique<DesktopSession>(PreferencePath());
};

}  // namespace qv::ui::test_support
