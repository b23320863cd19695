// Every way a configuration file is opened and saved reads what the file
// format allows in its quoted texts and writes it back as it stands: the
// desktop's open and save, the automation's OpenFile and SaveModel and the
// batch convert. A text the format cannot hold is refused at the open, with
// its line.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/Automation.h"
#include "app/BatchRuns.h"
#include "app/ConfigureTestSupport.h"
#include "app/DocumentStartupHost.h"
#include "app/Startup.h"
#include "app/ZoDocument.h"
#include "foundation/TextHelpers.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test_support::ReadText;
using test_support::WriteText;

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The studio sample with texts only a file brings: a tab in the enclosure's
// name (and in every reference to it), a line feed in the VM's label, a
// control byte in a serial number and a tab in a channel's name.
std::string SampleWithControlCharacters() {
    std::string text = ReadText(test_support::kSampleFolder / "studio-torvane.zcf");
    text = Replace(text, "'RTR-A'", "'RTR\tA'");
    text = Replace(text, "\"Program bus\"", "\"Program\nbus\"");
    text = Replace(text, "\"TV256-04417\"", "\"TV256\x01" "04417\"");
    text = Replace(text, "'CAM 1'", "'CAM\t1'");
    return text;
}

const std::vector<std::string> kHeldTexts = {"'RTR\tA'", "\"Program\nbus\"",
                                             "\"TV256\x01" "04417\"", "'CAM\t1'"};

// The same with a line feed in a channel's name, which a file cannot hold:
// refused at the open with the line where the name starts.
struct Unholdable {
    std::string text;
    std::string message;
};

Unholdable SampleWithALineFeedInAName() {
    const std::string sample = ReadText(test_support::kSampleFolder / "studio-torvane.zcf");
    const auto at = sample.find("'CAM 2'");
    const auto line = 1 + std::count(sample.begin(), sample.begin() + static_cast<long>(at), '\n');
    return {Replace(sample, "'CAM 2'", "'CAM\n2'"),
            "line " + std::to_string(line) + ": 'CAM\\x0a2': line break or NUL byte in name"};
}

void ExpectHeld(const std::string& saved) {
    for (const std::string& text : kHeldTexts) {
        EXPECT_NE(saved.find(text), std::string::npos) << Printable(text);
    }
}

class QuotedTextsOfTheDocument : public test_support::ConfigureTest {
protected:
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& shown : ports_.prompt.messages) texts.push_back(shown.text);
        return texts;
    }
    bool SaidSomewhere(const std::string& text) {
        for (const std::string& shown : Messages()) {
            if (shown.find(text) != std::string::npos) return true;
        }
        for (const auto& error : Errors().Errors()) {
            if (std::string(error->GetText()).find(text) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(QuotedTextsOfTheDocument, TheDesktopOpensAndSavesThemAsTheyStand) {
    const fs::path file = dir_ / "studio.zcf";
    WriteText(file, SampleWithControlCharacters());
    ASSERT_TRUE(Doc().OnOpenDocument(file.string()));
    const fs::path first = dir_ / "first.zcf";
    ASSERT_TRUE(Doc().SaveTo(first.string())) << (Messages().empty() ? "" : Messages()[0]);
    ExpectHeld(ReadText(first));
    // Opened again and saved: the same bytes.
    ASSERT_TRUE(Doc().OnOpenDocument(first.string()));
    const fs::path second = dir_ / "second.zcf";
    ASSERT_TRUE(Doc().SaveTo(second.string()));
    EXPECT_EQ(ReadText(second), ReadText(first));
}

TEST_F(QuotedTextsOfTheDocument, TheDesktopRefusesAtTheOpenWhatAFileCannotHold) {
    const Unholdable sample = SampleWithALineFeedInAName();
    const fs::path file = dir_ / "studio.zcf";
    WriteText(file, sample.text);
    EXPECT_FALSE(Doc().OnOpenDocument(file.string()));
    EXPECT_TRUE(SaidSomewhere(sample.message)) << sample.message;
}

TEST_F(QuotedTextsOfTheDocument, AutomationOpensAndSavesThemAsTheyStand) {
    DocumentAutomation automation(Doc(), nullptr);
    AutoConfig& config = automation.GetAutoConfig();
    const fs::path file = dir_ / "studio.zcf";
    WriteText(file, SampleWithControlCharacters());
    ASSERT_TRUE(config.OpenFile(file.string()));
    const fs::path first = dir_ / "first.zcf";
    ASSERT_TRUE(config.SaveModel(first.string()));
    ExpectHeld(ReadText(first));
    ASSERT_TRUE(config.OpenFile(first.string()));
    const fs::path second = dir_ / "second.zcf";
    ASSERT_TRUE(config.SaveModel(second.string()));
    EXPECT_EQ(ReadText(second), ReadText(first));

    const Unholdable refused = SampleWithALineFeedInAName();
    WriteText(file, refused.text);
    EXPECT_FALSE(config.OpenFile(file.string()));
    EXPECT_TRUE(SaidSomewhere(refused.message)) << refused.message;
}

class QuotedTextsOfTheBatchConvert : public test_support::AppTest {
protected:
    // Converts the file; answers the exit code. The document the run opened
    // stays for a save.
    int Convert(const fs::path& input) {
        host_ = std::make_unique<BatchStartupHost>(App(), files_);
        const std::string in = input.string();
        const StartupResult result = Start({"-convert", in.c_str()}, *host_);
        EXPECT_EQ(result.outcome, StartupResult::Outcome::Quit);
        return result.exitCode;
    }
    std::string Diagnostics() const { return ports_.diagnostics.str(); }

    BatchFiles files_;
    std::unique_ptr<BatchStartupHost> host_;
};

TEST_F(QuotedTextsOfTheBatchConvert, OpensThemAndTheOpenedModelSavesThemAsTheyStand) {
    const fs::path file = dir_ / "studio.zcf";
    WriteText(file, SampleWithControlCharacters());
    ASSERT_EQ(Convert(file), 0) << Diagnostics();
    EXPECT_TRUE(fs::exists(dir_ / "studio.lsm"));
    const fs::path saved = dir_ / "saved.zcf";
    ASSERT_TRUE(host_->Document().SaveTo(saved.string()));
    ExpectHeld(ReadText(saved));
}

TEST_F(QuotedTextsOfTheBatchConvert, RefusesAtTheOpenWhatAFileCannotHold) {
    const Unholdable sample = SampleWithALineFeedInAName();
    const fs::path file = dir_ / "studio.zcf";
    WriteText(file, sample.text);
    EXPECT_EQ(Convert(file), static_cast<int>(BatchExitCode::CannotOpen));
    EXPECT_NE(Diagnostics().find(sample.message), std::string::npos) << Diagnostics();
    EXPECT_FALSE(fs::exists(dir_ / "studio.lsm"));
}

}  // namespace
}  // namespace qv
