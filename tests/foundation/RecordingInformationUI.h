#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ErrorResolution.h"
#include "foundation/IHelpViewer.h"
#include "foundation/InformationUI.h"

namespace qv::test {

// An information UI that records every call in order.
class RecordingInformationUI : public InformationUI {
public:
    struct Reported {
        std::string text;
        std::uint32_t number;
        ErrorRecovery* recovery;
    };

    bool Report(const char* text, std::uint32_t errorNumber, ErrorRecovery* recovery) override {
        reports.push_back({text ? text : "<null>", errorNumber, recovery});
        calls.push_back("report:" + reports.back().text);
        return static_cast<int>(reports.size()) != answerFalseAt;
    }
    void PrependTitle(const char* text) override {
        calls.push_back(std::string("prepend:") + text);
    }
    void SetTitle(const char* text) override { calls.push_back(std::string("title:") + text); }
    void AppendTitle(const char* text) override { calls.push_back(std::string("append:") + text); }
    void Clear() override { calls.push_back("clear"); }
    void ShowDetails(const QvException& error) override {
        detailsShown.push_back(&error);
        calls.push_back("details");
    }

    std::vector<Reported> reports;
    std::vector<std::string> calls;
    std::vector<const QvException*> detailsShown;
    int answerFalseAt = -1;  // the report (counted from 1) that answers false
};

// A help viewer that records the topics it is asked to show.
class RecordingHelpViewer : public IHelpViewer {
public:
    void ShowTopic(const std::string& helpFile, const std::string& topic) override {
        shown.emplace_back(helpFile, topic);
    }
    std::vector<std::pair<std::string, std::string>> shown;
};

// Puts the error-resolution registry back to its first state around a test.
class RegistryReset {
public:
    RegistryReset() { ErrorResolutionRegistry::Instance().ResetForTests(); }
    ~RegistryReset() { ErrorResolutionRegistry::Instance().ResetForTests(); }
    RegistryReset(const RegistryReset&) = delete;
    RegistryReset& operator=(const RegistryReset&) = delete;
};

}  // namespace qv::test
