#pragma once
#include <cstdint>
#include <ostream>

#include "foundation/InformationUI.h"

namespace qv {

// Writes reported errors to a text stream, one a line, and the title as
// "Title: " and the text. The other operations do nothing.
class OstreamInfoUI : public InformationUI {
public:
    explicit OstreamInfoUI(std::ostream& out) : out_(out) {}

    bool Report(const char* text, std::uint32_t errorNumber, ErrorRecovery* recovery) override;
    void PrependTitle(const char* /*text*/) override {}
    void SetTitle(const char* text) override;
    void AppendTitle(const char* /*text*/) override {}
    void Clear() override {}
    void ShowDetails(const QvException& /*error*/) override {}

private:
    std::ostream& out_;
};

// The information UI of batch runs: takes every report and shows nothing.
class BBInfoUI : public InformationUI {
public:
    bool Report(const char* /*text*/, std::uint32_t /*errorNumber*/,
                ErrorRecovery* /*recovery*/) override {
        return true;
    }
    void PrependTitle(const char* /*text*/) override {}
    void SetTitle(const char* /*text*/) override {}
    void AppendTitle(const char* /*text*/) override {}
    void Clear() override {}
    void ShowDetails(const QvException& /*error*/) override {}
};

}  // namespace qv
