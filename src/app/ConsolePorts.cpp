/*
 * Stands in for message boxes, questions and the error list by writing text to a stream supplied
 * by the owner, and never reads input. A question is settled from the answer it carries itself,
 * adjusted to one its buttons offer, and the choice is written out so the log shows what was
 * decided. The error list keeps a running title, which the title calls change and print again in
 * full.
 */
#include "app/ConsolePorts.h"

#include <fmt/format.h>

#include "foundation/QvError.h"

namespace qv {
namespace {

const char* IconWord(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::Information: return "Information";
        case PromptIcon::Warning: return "Warning";
        case PromptIcon::Error: return "Error";
        case PromptIcon::Question: return "Question";
        case PromptIcon::None: break;
    }
    // Reached for PromptIcon::None and for a value outside the enumeration, so a message line
    // still starts with a word.
    return "Message";
}

const char* AnswerWord(PromptAnswer answer) {
    switch (answer) {
        case PromptAnswer::Ok: return "OK";
        case PromptAnswer::Yes: return "Yes";
        case PromptAnswer::No: return "No";
        case PromptAnswer::Cancel: return "Cancel";
    }
    return "";
}

}  // namespace

void ConsolePrompt::Message(const std::string& text, PromptIcon icon, const std::string& caption) {
    out_ << IconWord(icon) << (caption.empty() ? "" : " (" + caption + ")") << ": " << text
         << "\n";
    out_.flush();
}

PromptAnswer ConsolePrompt::Ask(const Question& question) {
    PromptAnswer answer = question.unattended;
    // Only an answer the question offers.
    if (answer == PromptAnswer::Ok ||
        (answer == PromptAnswer::Cancel && question.buttons == QuestionButtons::YesNo)) {
        // No replaces Ok whatever the buttons are, and replaces Cancel when the buttons are Yes
        // and No. Cancel on a question with other buttons stays Cancel.
        answer = PromptAnswer::No;
    }
    out_ << "Question: " << question.text << "\n"
         << "  (answered " << AnswerWord(answer) << ": nobody to ask)\n";
    out_.flush();
    return answer;
}

void ConsoleUpdaterOpener::OpenUpdaterPage(const std::string& address) {
    out_ << "The hardware database's updater page is at " << address << "\n";
    out_.flush();
}

bool ConsoleErrorList::Report(const char* text, std::uint32_t errorNumber, ErrorRecovery*) {
    // Null text writes nothing and returns false, whereas a written error returns true.
    if (!text) return false;
    // The number is padded to eight hexadecimal digits: 26 appears as 0x0000001a.
    out_ << fmt::format("0x{:08x} {}\n", errorNumber, text);
    out_.flush();
    return true;
}

void ConsoleErrorList::PrependTitle(const char* text) {
    if (!text) return;
    // With the title "Results:" and the text "Validation " the new title is "Validation Results:".
    title_ = text + title_;
    out_ << title_ << "\n";
}

void ConsoleErrorList::SetTitle(const char* text) {
    if (!text) return;
    title_ = text;
    out_ << title_ << "\n";
}

void ConsoleErrorList::AppendTitle(const char* text) {
    if (!text) return;
    title_ += text;
    out_ << title_ << "\n";
}

void ConsoleErrorList::ShowDetails(const QvException& error) {
    out_ << fmt::format("0x{:08x} {} (location {})\n", error.GetErrorNumber(), error.GetText(),
                        error.GetLocationCode());
}

}  // namespace qv
