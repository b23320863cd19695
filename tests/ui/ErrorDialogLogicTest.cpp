/*
 * Drives the error dialog's model without a window: reports go into an ErrorDialogModel, and the
 * tests read back its rows, button states, title and visibility. What the model has to tell the
 * user lands in the message list of a ScriptedPrompt, where both failures and the success of a
 * file copy can be checked. An ExceptionAccumulator passed along with a report is shared, not
 * owned: rows refer to its errors by number, and selecting a row or finishing acts on the
 * accumulator itself. Separate tests cover the number format, the detail fields of one error and
 * the placing of the controls.
 */
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "test_support/FileAccess.h"
#include "test_support/PathKinds.h"
#include "test_support/ScriptedPorts.h"
#include "test_support/TempDir.h"
#include "ui/dialogs/logic/ErrorDialogModel.h"
#include "ui/dialogs/logic/UiTexts.h"

namespace qv {
namespace {

using test_support::ScriptedPrompt;
using test_support::TempDir;
namespace id = error_dialog_id;

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ErrorNumberText, EightLowerCaseHexDigitsAfter0x) {
    // 0xA000105 has seven digits and checks the padding; 0xFFFFFFFF checks the lower case and the
    // full 32 bits.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {5, "0x00000005"}, {0xA000105, "0x0a000105"}, {0xFFFFFFFF, "0xffffffff"}, {0, "0x00000000"}};
    for (const auto& [number, text] : cases) EXPECT_EQ(FormatErrorNumber(number), text);
}

TEST(ErrorDialogModelTest, ReportsEachNumberOnceAndShowsItself) {
    ScriptedPrompt prompt;
    ErrorDialogModel model(true, prompt);
    EXPECT_FALSE(model.IsVisible());
    // A null text is refused and adds no row, as the size of 1 further down confirms.
    EXPECT_FALSE(model.Report(nullptr, 1, nullptr));
    EXPECT_TRUE(model.Report("first", 0x0a000105, nullptr));
    // A number already listed still counts as reported, so the result is true, but the row keeps
    // its first text.
    EXPECT_TRUE(model.Report("again", 0x0a000105, nullptr));
    ASSERT_EQ(model.Rows().size(), 1u);
    EXPECT_EQ(model.Rows()[0].numberText, "0x0a000105");
    EXPECT_EQ(model.Rows()[0].synopsis, "first");
    EXPECT_TRUE(model.IsVisible());
    EXPECT_TRUE(model.TakeRaiseRequest());
    // Taking the request also clears it, so a caller raises the window once even after two
    // reports.
    EXPECT_FALSE(model.TakeRaiseRequest());
}

// The list opens on the most severe: a later report's error goes before the
// warnings listed already, each kind in the order it came.
TEST(ErrorDialogModelTest, ErrorsAreListedBeforeWarningsWhateverTheOrderOfTheReports) {
    ScriptedPrompt prompt;
    ErrorDialogModel model(true, prompt);
    // The numbers all differ because a repeated one would add no row. The error e1 comes third but
    // is listed ahead of w1 and the plain text, and e2 goes behind e1, which keeps the order of
    // arrival within a kind. Text without a known prefix goes last.
    const std::pair<const char*, std::uint32_t> reports[] = {
        {"warning: w1", 1}, {"plain text", 2}, {"error: e1", 3}, {"warning: w2", 4},
        {"panic: p", 5},    {"alarm: a", 6},   {"error: e2", 7},
    };
    for (const auto& [text, number] : reports) EXPECT_TRUE(model.Report(text, number, nullptr));
    std::vector<std::string> listed;
    for (const auto& row : model.Rows()) listed.push_back(row.synopsis);
    EXPECT_EQ(listed, (std::vector<std::string>{"panic: p", "alarm: a", "error: e1", "error: e2",
                                                "warning: w1", "warning: w2", "plain text"}));
}

TEST(ErrorDialogModelTest, TitlesChangeAroundTheCurrentOne) {
    ScriptedPrompt prompt;
    ErrorDialogModel model(true, prompt);
    model.SetTitle("Errors Reported");
    // Both calls join the texts as they are, with no separator added, so the caller supplies any
    // space. A null text leaves the title alone.
    model.PrependTitle("Discovery Results:");
    model.AppendTitle(" (2)");
    model.AppendTitle(nullptr);
    EXPECT_EQ(model.Title(), "Discovery Results:Errors Reported (2)");
}

TEST(ErrorDialogModelTest, ClearOnAnEmptyDialogSetsItsTitleAndHides) {
    ScriptedPrompt prompt;
    ErrorDialogModel model(true, prompt);
    model.SetTitle("Errors Reported");
    // Setting a title is enough to make the dialog visible, even with no rows. That gives Clear
    // something to hide.
    ASSERT_TRUE(model.IsVisible());
    model.Clear();
    EXPECT_EQ(model.Title(), "Error Dialog");
    EXPECT_FALSE(model.IsVisible());
}

TEST(ErrorDialogModelTest, FinishedDropsTheListedErrorsFromTheAccumulator) {
    ScriptedPrompt prompt;
    ExceptionAccumulator errors;
    errors.Add(QvError("listed", ErrorRating_Error));
    errors.Add(QvError("not listed", ErrorRating_Warning));
    // The number is kept in a variable because OnFinished removes this error, after which index 0
    // is the other one.
    const std::uint32_t listed = errors.Errors()[0]->GetErrorNumber();
    ErrorDialogModel model(true, prompt);
    model.Report("listed", listed, &errors);
    // The accumulator has no error of this number. Finishing passes over it without a message,
    // which the empty prompt at the end confirms.
    model.Report("gone already", 0x09000077, &errors);  // not held: ignored
    model.OnFinished();
    ASSERT_EQ(errors.Count(), 1);
    // The text carries its rating as a prefix, which is also what the ordering of the rows goes
    // by.
    EXPECT_STREQ(errors.Errors()[0]->GetText(), "warning: not listed");
    EXPECT_TRUE(model.Rows().empty());
    EXPECT_FALSE(model.IsVisible());
    EXPECT_TRUE(prompt.messages.empty());
}

TEST(ErrorDialogModelTest, SelectingARowEnablesTheButtonsOfItsStrategies) {
    ScriptedPrompt prompt;
    ExceptionAccumulator errors;
    errors.Add(QvError("one", ErrorRating_Error));
    ErrorDialogModel model(true, prompt);
    model.ShowButtonsByMask(ErrorDialogModel::kInitialButtonMask);
    model.Report("one", errors.Errors()[0]->GetErrorNumber(), &errors);
    model.OnShown();
    EXPECT_TRUE(model.ButtonState(id::kTellMeMore).visible);
    // The mask decides what is seen, while enabling waits for a selected row.
    EXPECT_FALSE(model.ButtonState(id::kTellMeMore).enabled);
    EXPECT_FALSE(model.ButtonState(id::kGuideMe).visible);
    EXPECT_FALSE(model.ButtonState(id::kAutoRepair).visible);
    EXPECT_FALSE(model.ButtonState(id::kDebugDetails).visible);
    model.OnRowSelected(0);
    EXPECT_TRUE(model.ButtonState(id::kTellMeMore).enabled);
    // Visibility and enabling are separate states: this button was hidden a few lines above and is
    // enabled here all the same.
    EXPECT_TRUE(model.ButtonState(id::kDebugDetails).enabled);
    // Selecting a row also selects the error inside the accumulator, so other users of that
    // accumulator see the choice.
    EXPECT_EQ(errors.GetSelected(), errors.Errors()[0].get());
}

TEST(ErrorDialogModelTest, WithoutErrorServicesNothingIsEnabledOrShown) {
    ScriptedPrompt prompt;
    ExceptionAccumulator errors;
    errors.Add(QvError("one", ErrorRating_Error));
    // The false argument outweighs both the mask and the selected row: the three buttons stay
    // hidden and disabled, and the accumulator keeps no selection.
    ErrorDialogModel model(false, prompt);
    model.ShowButtonsByMask(8 | 16 | 32);
    model.Report("one", errors.Errors()[0]->GetErrorNumber(), &errors);
    model.OnRowSelected(0);
    for (int button : {id::kTellMeMore, id::kGuideMe, id::kAutoRepair}) {
        EXPECT_FALSE(model.ButtonState(button).visible) << button;
        EXPECT_FALSE(model.ButtonState(button).enabled) << button;
    }
    EXPECT_EQ(errors.GetSelected(), nullptr);
}

TEST(ErrorDialogModelTest, AFailingSelectionIsShownAsAnErrorServicesError) {
    ScriptedPrompt prompt;
    ExceptionAccumulator errors;  // holds nothing: the number cannot be selected
    ErrorDialogModel model(true, prompt);
    // The report itself succeeds because the number is not looked up until the row is selected.
    // The failure then becomes one message instead of an exception reaching the caller.
    model.Report("stale", 0x09000042, &errors);
    model.OnRowSelected(0);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].icon, PromptIcon::Error);
}

TEST(ErrorDialogModelTest, TheReportFileHasOneLinePerErrorWithoutLineFeeds) {
    ScriptedPrompt prompt;
    TempDir dir("qvreport");
    ErrorDialogModel model(true, prompt);
    model.Report("two\nline\nfeeds", 5, nullptr);
    model.Report("plain", 0xA000105, nullptr);
    const auto file = dir.Path() / ui_text::kReportFileName;
    ASSERT_TRUE(model.OnCopyToFile(file));
    // Line feeds are removed, not replaced by spaces, so "two\nline\nfeeds" becomes "twolinefeeds"
    // and each error stays on its own line. There is no line feed after the last row.
    EXPECT_EQ(ReadFile(file),
              "Error Num:   \tDescription:\n\n0x00000005 \ttwolinefeeds\n0x0a000105 \tplain");
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "Data copied to " + file.string());
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The report used to end with "Copy Complete" even when nothing was written.
TEST(ErrorDialogModelTest, AReportFileThatCannotBeWrittenIsReportedAsAFailure) {
    ScriptedPrompt prompt;
    TempDir dir("qvreport");
    ErrorDialogModel model(true, prompt);
    model.Report("one", 1, nullptr);
    EXPECT_FALSE(model.OnCopyToFile(dir.Path() / "no-such-folder" / ui_text::kReportFileName));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].icon, PromptIcon::Error);
    // A result of 0 from rfind with start 0 means that the text begins with the constant; the path
    // follows it.
    EXPECT_EQ(prompt.messages[0].text.rfind(ui_text::kCopyFailedTo, 0), 0u);
    EXPECT_EQ(prompt.messages[0].text.find("Data copied"), std::string::npos);
}

TEST(ErrorDialogModelTest, AReportFileIsNeverWrittenThroughALink) {
    ScriptedPrompt prompt;
    TempDir dir("qvreport");
    const auto target = dir.Path() / "target.txt";
    // The temporary stream closes at the end of this statement, so "keep" is in the file before
    // the model runs.
    std::ofstream(target) << "keep";
    const auto link = dir.Path() / ui_text::kReportFileName;
    std::filesystem::create_symlink(target, link);
    ErrorDialogModel model(true, prompt);
    model.Report("one", 1, nullptr);
    EXPECT_FALSE(model.OnCopyToFile(link));
    // Unchanged content shows that the target was neither truncated nor overwritten through the
    // link.
    EXPECT_EQ(ReadFile(target), "keep");
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, ui_text::kCopyFailedTo + link.string() +
                                           " (a link, which is not followed here)");
}

// The report file, whatever stands at its path, as root and as an ordinary
// user: a link is never followed, a FIFO or a device is written as it
// stands (a FIFO nobody reads is refused at once), anything else as every
// save; a refusal says why.
TEST(ErrorDialogModelTest, TheReportFileIsWrittenAsEveryFileOrRefusedWithItsReason) {
    namespace pk = test_support::path_kinds;
    // Fixes the umask so that the modes do not depend on the caller's. Under 022 a file created
    // with 0666 would get 0644, so a result of 0600 has to come from the writing code.
    const test_support::ScopedUmask mask(022);
    for (const pk::User& user : pk::Users()) {
        for (const pk::Kind& kind : pk::Kinds()) {
            SCOPED_TRACE(std::string(kind.name) + ", as " + user.name);
            TempDir dir("qvreport");
            // As root, the folder is handed to the user of this round, who must be able to create
            // files in it. Without root the first operand is true and no chown is tried.
            ASSERT_TRUE(::geteuid() != 0 || ::chown(dir.Path().c_str(), user.uid, user.gid) == 0);
            pk::Prepared p;
            const pk::WayTraits way{true, false, true};
            kind.make(dir.Path(), ui_text::kReportFileName, user, way, [](const auto&) {}, p);
            if (!p.skip.empty()) continue;
            // A link is refused wherever it points, so the expectation prepared for its kind is
            // replaced: nothing written, and this reason given.
            if (std::filesystem::is_symlink(p.named)) {
                p.refusal = "a link, which is not followed here";
                p.written.clear();
            }
            // Has to be taken after make and before the child runs, so that the comparison shows
            // the effect of the save alone.
            const pk::Snapshot before = pk::Take(dir.Path());
            // The model and prompt live inside the callback; what comes out for the checks is the
            // first message and the returned flag.
            const pk::Told told = pk::RunInChild(user, p.readOnlyMount, [&](std::string& text) {
                ScriptedPrompt prompt;
                ErrorDialogModel model(true, prompt);
                model.Report("one", 1, nullptr);
                const bool written = model.OnCopyToFile(p.named);
                text = prompt.messages.empty() ? "" : prompt.messages.front().text;
                return written;
            });
            if (!told.skip.empty()) continue;
            // The predicate looks for the one reported row rather than for the whole file, so the
            // header's wording does not matter here.
            pk::CheckWrite(before, pk::Take(dir.Path()), p, way, told, user, 0600,
                           [](const std::string& bytes) {
                               return bytes.find("0x00000001 \tone") != std::string::npos;
                           });
        }
    }
}

TEST(ErrorDetails, LocationCodeDigitsAndNumberBits) {
    QvError error("summary text", ErrorClass_VMError, 0x0102, 5, 220147, ErrorRating_Warning);
    std::map<int, std::string> fields;
    // A field that is missing reads as an empty string from this map and so fails its comparison
    // below.
    for (const auto& field : ErrorDetailFields(error)) fields[field.controlId] = field.value;
    // The code packs the class into the top byte, 0x0102 into the middle two and 5 into the
    // lowest: 07, 0102, 05.
    EXPECT_EQ(fields[11390], "0x07010205");
    EXPECT_EQ(fields[11006], error.GetText());
    EXPECT_EQ(fields[11389], "220147");
    // The location code 220147 is split by decimal digits into 2, 2, 014 and 7. The middle group
    // keeps its leading zero, and the 7 is the code's last digit, not the error class.
    EXPECT_EQ(fields[11010], "2");
    EXPECT_EQ(fields[11011], "2");
    EXPECT_EQ(fields[11008], "014");
    EXPECT_EQ(fields[11009], "7");
    EXPECT_EQ(fields[11387], std::to_string(0x0102));
    EXPECT_EQ(fields[11388], "5");
    EXPECT_EQ(fields[11384], "Warning");
    EXPECT_EQ(fields[11386], "UnknownQvError");
    EXPECT_EQ(fields[11385], "DisplayHelpFile");
    EXPECT_EQ(fields[11391], "unknown");
}

TEST(ErrorDetails, LocationCodeZeroIsUnknownFourTimes) {
    QvError error("text", ErrorRating_Error);
    int unknown = 0;
    for (const auto& field : ErrorDetailFields(error)) {
        if (field.controlId == 11010 || field.controlId == 11011 || field.controlId == 11008 ||
            field.controlId == 11009) {
            EXPECT_EQ(field.value, "unknown");
            ++unknown;
        }
    }
    // Counting the fields makes the test fail if one of the four is absent, which the loop alone
    // would pass over.
    EXPECT_EQ(unknown, 4);
}

TEST(ErrorDialogLayoutTest, ListAboveTheButtonRowFourLeftThreeRight) {
    const int width = 600;
    const int height = 300;
    std::map<int, ControlRect> rects;
    for (const auto& rect : ErrorDialogLayout(width, height, 80, 24)) rects[rect.id] = rect;
    // The list keeps a margin of 5 at the left, top and right, so its width is 600 - 10 = 590. Its
    // height is 300 - 50 - 5 = 245, leaving a strip of 50 for the buttons below.
    EXPECT_EQ(rects[id::kList], (ControlRect{id::kList, 5, 5, 590, 245}));
    const int top = 5 + 245 + 5;
    // Centres a button of height 24 in the strip of 50, which gives 13. The same 13 serves as the
    // left margin, and each further button is 85 along, its width of 80 plus a gap of 5, so the
    // fourth starts at 268.
    const int m = (50 - 24) / 2;
    EXPECT_EQ(rects[id::kTellMeMore], (ControlRect{id::kTellMeMore, m, top, 80, 24}));
    EXPECT_EQ(rects[id::kGuideMe].x, m + 85);
    EXPECT_EQ(rects[id::kDebugDetails].x, m + 3 * 85);
    // The right group is laid out from the right edge inwards. Hide ends at 600 - 18 = 582 and
    // starts at 502, Finished starts at 417 and the copy button at 332.
    EXPECT_EQ(rects[id::kHide].x + 80, width - (m + 5));
    EXPECT_EQ(rects[id::kFinished].x, rects[id::kHide].x - 85);
    EXPECT_EQ(rects[id::kCopyToFile].x, rects[id::kFinished].x - 85);
}

}  // namespace
}  // namespace qv
