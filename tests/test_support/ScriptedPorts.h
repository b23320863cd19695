#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AppPorts.h"
#include "app/LinkDialogs.h"
#include "app/ModelCompareDialog.h"
#include "app/ZoApp.h"

namespace qv::test_support {

// Boxes and questions: records each one and answers questions from a script,
// in order. A question beyond the script fails the test's expectations by
// throwing.
class ScriptedPrompt : public IPrompt {
public:
    struct Shown {
        std::string text;
        PromptIcon icon;
        std::string caption;
    };

    void Message(const std::string& text, PromptIcon icon, const std::string& caption) override {
        messages.push_back({text, icon, caption});
        if (onShown) onShown();
    }
    PromptAnswer Ask(const Question& question) override {
        questions.push_back(question);
        if (onShown) onShown();
        if (answers.empty()) throw std::logic_error("unscripted question: " + question.text);
        const PromptAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<PromptAnswer> answers;
    std::vector<Shown> messages;
    std::vector<Question> questions;
    // Called as each box or question shows (what else is on the screen then).
    std::function<void()> onShown;
};

// One dialog of the communication-link commands: each call records the
// fields it was given and takes the next scripted answer (nothing left:
// Cancel); an answer edits the fields and says whether the dialog ended with
// OK, or throws as a failing dialog would.
template <class Fields>
struct LinkDialogScript {
    std::vector<Fields> shown;
    std::deque<std::function<bool(Fields&)>> answers;

    bool Run(Fields& fields) {
        shown.push_back(fields);
        if (answers.empty()) return false;
        auto answer = std::move(answers.front());
        answers.pop_front();
        return answer(fields);
    }
};

// File dialogs answering from a script (nothing: Cancel).
class ScriptedDialogs : public IDialogs {
public:
    std::optional<std::string> ChooseFileToOpen(const FileDialogRequest& request) override {
        requests.push_back(request);
        return Next();
    }
    std::optional<std::string> ChooseFileToSave(const FileDialogRequest& request) override {
        requests.push_back(request);
        return Next();
    }

    // The discovery-string dialog: each call takes the next edit (nothing
    // left: Cancel); an edit replaces the text and ends with OK.
    bool EditDDConfigString(std::string& text) override {
        ddStringsShown.push_back(text);
        if (ddStringEdits.empty()) return false;
        text = ddStringEdits.front();
        ddStringEdits.pop_front();
        return true;
    }

    // --- Configure commands: the controller password dialog ---------------
    // Each call takes the next answer (nothing left: Cancel).
    std::optional<ControllerPasswordAnswer> EditControllerPassword(
        const ControllerPasswordRequest& request) override {
        passwordRequests.push_back(request);
        if (passwordAnswers.empty()) return std::nullopt;
        auto answer = passwordAnswers.front();
        passwordAnswers.pop_front();
        return answer;
    }
    std::deque<std::optional<ControllerPasswordAnswer>> passwordAnswers;
    std::vector<ControllerPasswordRequest> passwordRequests;

    std::deque<std::optional<std::string>> answers;
    std::vector<FileDialogRequest> requests;
    std::deque<std::string> ddStringEdits;
    std::vector<std::string> ddStringsShown;

    // --- Communication-link commands ---------------------------------------------------
    bool EditSerialLink(SerialLinkFields& fields) override { return serialLink.Run(fields); }
    bool EditEthernetLink(EthernetLinkFields& fields) override { return ethernetLink.Run(fields); }
    bool EditUDPLink(UDPLinkFields& fields) override { return udpLink.Run(fields); }
    bool EditTCPLink(TCPLinkFields& fields) override { return tcpLink.Run(fields); }
    LinkDialogScript<SerialLinkFields> serialLink;
    LinkDialogScript<EthernetLinkFields> ethernetLink;
    LinkDialogScript<UDPLinkFields> udpLink;
    LinkDialogScript<TCPLinkFields> tcpLink;

    // --- Comparison commands: "Model Comparison" ----------------------------------------
    // Each call opens the dialog's logic and runs the next script over it
    // (nothing left: Cancel); a script acts as the person would and answers
    // whether the dialog ended with "Compare Models" (the form then calls OnOk).
    bool RunModelCompare(ModelCompareDialog& dialog) override {
        dialog.OnInitDialog();
        ++modelComparesShown;
        if (modelCompareScripts.empty()) return false;
        auto script = std::move(modelCompareScripts.front());
        modelCompareScripts.pop_front();
        if (!script(dialog)) return false;
        dialog.OnOk();
        return true;
    }
    std::deque<std::function<bool(ModelCompareDialog&)>> modelCompareScripts;
    int modelComparesShown = 0;

private:
    std::optional<std::string> Next() {
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The main window's calls, in order ("status:...", "start:<id>:<ms>", ...).
class RecordingFrame : public IFrame {
public:
    void SetStatusText(const std::string& text) override { calls.push_back("status:" + text); }
    void StartTimer(int id, int ms) override {
        calls.push_back("start:" + std::to_string(id) + ":" + std::to_string(ms));
    }
    void StopTimer(int id) override { calls.push_back("stop:" + std::to_string(id)); }
    void BeginWaitCursor() override { calls.push_back("wait"); }
    void EndWaitCursor() override { calls.push_back("endwait"); }
    void ShowErrorDialog(bool show) override { calls.push_back(show ? "errors:show" : "errors:hide"); }
    std::vector<std::string> calls;
};

class RecordingUpdater : public IUpdaterOpener {
public:
    void OpenUpdaterPage(const std::string& address) override { opened.push_back(address); }
    std::vector<std::string> opened;
};

// One set of scripted ports with a captured diagnostics stream.
struct ScriptedPorts {
    ScriptedPrompt prompt;
    ScriptedDialogs dialogs;
    RecordingFrame frame;
    RecordingUpdater updater;
    std::ostringstream diagnostics;

    AppPorts Ports() { return {&prompt, &dialogs, &frame, &updater, nullptr, &diagnostics}; }
};

}  // namespace qv::test_support
