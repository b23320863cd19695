#pragma once
#include <cstdint>
#include <ostream>
#include <string>

#include "app/AppPorts.h"

namespace qv {

// The ports of batch runs and automation: boxes and questions are written to
// a text stream (standard error), each question is answered with its
// unattended answer, dialogs answer Cancel, and the main window is nowhere.
class ConsolePrompt : public IPrompt {
public:
    explicit ConsolePrompt(std::ostream& out) : out_(out) {}
    void Message(const std::string& text, PromptIcon icon, const std::string& caption) override;
    PromptAnswer Ask(const Question& question) override;

private:
    std::ostream& out_;
};

class ConsoleDialogs : public IDialogs {
public:
    std::optional<std::string> ChooseFileToOpen(const FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseFileToSave(const FileDialogRequest&) override {
        return std::nullopt;
    }
    bool EditDDConfigString(std::string&) override { return false; }
};

class ConsoleFrame : public IFrame {
public:
    void SetStatusText(const std::string&) override {}
    void StartTimer(int, int) override {}
    void StopTimer(int) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void ShowErrorDialog(bool) override {}
};

// Without a display the updater's address is printed for the person to open.
class ConsoleUpdaterOpener : public IUpdaterOpener {
public:
    explicit ConsoleUpdaterOpener(std::ostream& out) : out_(out) {}
    void OpenUpdaterPage(const std::string& address) override;

private:
    std::ostream& out_;
};

// The error list of batch runs: every reported error and title change is
// written to the stream, one a line; it never waits.
class ConsoleErrorList : public IErrorDialog {
public:
    explicit ConsoleErrorList(std::ostream& out) : out_(out) {}
    bool Report(const char* text, std::uint32_t errorNumber, ErrorRecovery* recovery) override;
    void PrependTitle(const char* text) override;
    void SetTitle(const char* text) override;
    void AppendTitle(const char* text) override;
    void Clear() override { title_.clear(); }
    void ShowDetails(const QvException& error) override;
    void SetHideButtonEnabled(bool) override {}

private:
    std::ostream& out_;
    std::string title_;
};

}  // namespace qv
