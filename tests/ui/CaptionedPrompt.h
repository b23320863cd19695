#pragma once
// Boxes and questions of a dialog's logic, recorded with their captions;
// questions take the scripted answers in order (none left: No).

#include <deque>
#include <string>
#include <vector>

#include "app/AppPorts.h"

namespace qv::test_support {

class CaptionedPrompt : public IPrompt {
public:
    struct Shown {
        std::string text;
        PromptIcon icon;
        std::string caption;
        bool operator==(const Shown&) const = default;
    };

    void Message(const std::string& text, PromptIcon icon, const std::string& caption) override {
        messages.push_back({text, icon, caption});
    }
    PromptAnswer Ask(const Question& question) override {
        questions.push_back(question);
        if (answers.empty()) return PromptAnswer::No;
        const PromptAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Shown& shown : messages) texts.push_back(shown.text);
        return texts;
    }

    std::deque<PromptAnswer> answers;
    std::vector<Shown> messages;
    std::vector<Question> questions;
};

}  // namespace qv::test_support
