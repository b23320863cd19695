/*
 * Checks an ExceptionAccumulator as the owner of a list of errors, as the recovery target that
 * acts on one selected error, and as the source of reports and a title for an information UI. The
 * fixture gives each test a new accumulator and a UI that records its calls, while options and
 * display contexts are set on a process-wide registry. Two of the later tests run listed
 * operations on a pair of accumulators and, after each step, compare counts and titles with ones
 * recounted from the held errors.
 */
#include "foundation/ExceptionAccumulator.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ErrorExpectations.h"
#include "RecordingInformationUI.h"
#include "foundation/ERError.h"
#include "foundation/OstreamInfoUI.h"
#include "foundation/TypedErrors.h"

namespace qv {
namespace {

using test::ExpectERException;

class ExceptionAccumulatorTest : public ::testing::Test {
protected:
    // Adds a plain error of the rating and answers its number.
    std::uint32_t AddRated(std::int32_t rating, const char* text = "x") {
        // Add puts the new error at the end, so back() is the one just added.
        acc_.Add(QvError(text, rating));
        return acc_.Errors().back()->GetErrorNumber();
    }

    // Declared first, so it is built before acc_ and ui_ and destroyed after them. Tests that set
    // options or register ui_ in the registry do not undo that themselves.
    test::RegistryReset registry_;
    ExceptionAccumulator acc_;
    test::RecordingInformationUI ui_;
};

TEST_F(ExceptionAccumulatorTest, CountsByRatingOnlyQvErrors) {
    AddRated(ErrorRating_Error);
    AddRated(ErrorRating_Error);
    AddRated(ErrorRating_Warning);
    acc_.Add(ERError(QvError("wrapped", ErrorRating_Error), ERContext_Discover, ERStrategy_None,
                     ERStrategy_None));
    acc_.Add(QvNetworkError(0x00000009));      // rating 0
    acc_.Add(std::unique_ptr<QvException>());  // ignored
    // Rating 0 asks for everything held, whatever its kind: three plain errors, the ERError and
    // the network error make 5. Errors whose own rating is 0 therefore cannot be counted alone.
    EXPECT_EQ(acc_.Count(0), 5);
    EXPECT_EQ(acc_.Count(ErrorRating_Error), 2);  // not the ERError
    EXPECT_EQ(acc_.Count(ErrorRating_Warning), 1);
    EXPECT_EQ(acc_.Count(ErrorRating_Panic), 0);
    std::vector<const QvError*> panics, alarms, errors, warnings;
    acc_.SplitByRating(panics, alarms, errors, warnings);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(panics.empty() && alarms.empty());
    // The vectors receive pointers to the errors the accumulator owns, not copies, so they must
    // not be used after the Clear() below.
    EXPECT_EQ(errors[0], acc_.Errors()[0].get());
    acc_.Clear();
    EXPECT_TRUE(acc_.IsEmpty());
    EXPECT_EQ(QvError::PlainCounter().LiveCount(), 0);
}

TEST_F(ExceptionAccumulatorTest, SummaryTitles) {
    struct Case {
        std::vector<std::int32_t> ratings;
        std::string summary;
    };
    // The title has a fixed order of errors, warnings, panics, alarms, neither by severity nor by
    // arrival: {3, 3, 1, 2, 4} starts with the one error and ends with the two alarms. Kinds with
    // no error are left out, the plural starts at 2, and the leading space stays even when nothing
    // is listed, as for ratings 0 and 5.
    const Case cases[] = {
        {{2, 2, 1}, " 2 Errors / 1 Warning"},
        {{4}, " 1 Panic"},
        {{2, 2, 4}, " 2 Errors / 1 Panic"},
        {{}, " "},
        {{0, 5}, " "},
        {{3, 3, 1, 2, 4}, " 1 Error / 1 Warning / 1 Panic / 2 Alarms"},
        {{1, 1, 1}, " 3 Warnings"},
    };
    for (const Case& c : cases) {
        ExceptionAccumulator acc;
        for (std::int32_t r : c.ratings) acc.Add(QvError("x", r));
        EXPECT_EQ(acc.Summary(), c.summary);
    }
}

TEST_F(ExceptionAccumulatorTest, ContainsTellsKindsByDynamicType) {
    acc_.Add(QvNetworkError(0x01020005));
    EXPECT_TRUE(acc_.Contains<QvNetworkError>());
    EXPECT_FALSE(acc_.Contains<QvError>());  // the exact class only
    EXPECT_FALSE(acc_.Contains<HostSystemError>());
    try {
        throw HostSystemError("x", 0);
    } catch (QvError& e) {
        // The static type here is QvError while the object is a HostSystemError. Add must keep the
        // dynamic type; a plain move construction from this reference would slice the object to a
        // QvError.
        acc_.Add(std::move(e));
    }
    EXPECT_TRUE(acc_.Contains<HostSystemError>());
}

TEST_F(ExceptionAccumulatorTest, SelectAndRemoveByNumber) {
    // Two errors given the same number, one other.
    acc_.Add(QvError("first", 9, 0, 5, 0, 2));
    acc_.Add(QvError("other", 2));
    acc_.Add(QvError("second", 9, 0, 5, 0, 2));
    const std::uint32_t twice = 0x09000005;
    const std::uint32_t other = acc_.Errors()[1]->GetErrorNumber();

    // Select answers the strategies of the error it picks. Where several errors share the number,
    // the first one added is picked.
    EXPECT_EQ(acc_.Select(twice), ERFlag_DisplayHelp);
    EXPECT_STREQ(acc_.GetSelected()->GetText(), "error: first");
    // A failed Select raises without touching the selection made before.
    ExpectERException([&] { acc_.Select(0x09000077); }, ErrorType_ErrorNotFound);
    EXPECT_STREQ(acc_.GetSelected()->GetText(), "error: first");  // unchanged

    acc_.ShowDetails(ui_);
    ASSERT_EQ(ui_.detailsShown.size(), 1u);
    EXPECT_EQ(ui_.detailsShown[0], acc_.GetSelected());

    EXPECT_TRUE(acc_.Remove(twice));  // both go
    EXPECT_EQ(acc_.Count(), 1);
    // The selected error was one of the two removed, so the selection is dropped rather than
    // passed on to the error that remains.
    EXPECT_EQ(acc_.GetSelected(), nullptr);
    ExpectERException([&] { acc_.Remove(twice); }, ErrorType_ErrorNotFound);
    ExpectERException([&] { acc_.GetStrategies(twice); }, ErrorType_ErrorNotFound);
    ExpectERException([&] { acc_.DisplayHelp(); }, ErrorType_ErrorNotFound);
    EXPECT_TRUE(acc_.Remove(other));
    EXPECT_TRUE(acc_.IsEmpty());
}

TEST_F(ExceptionAccumulatorTest, SelectionStaysOnItsErrorWhenOthersGo) {
    const std::uint32_t a = AddRated(2, "a");
    AddRated(2, "b");
    const std::uint32_t c = AddRated(2, "c");
    // c is at index 2 here and moves to index 1 when a is removed. A selection kept as a bare
    // index would then point past the two remaining errors.
    acc_.Select(c);
    acc_.Remove(a);
    ASSERT_NE(acc_.GetSelected(), nullptr);
    EXPECT_STREQ(acc_.GetSelected()->GetText(), "error: c");
}

TEST_F(ExceptionAccumulatorTest, RecoveryWithoutSelectionRaises) {
    AddRated(2);
    ExpectERException([&] { acc_.DisplayHelp(); }, ErrorType_ErrorNotFound);
    ExpectERException([&] { acc_.AutoRepair(); }, ErrorType_ErrorNotFound);
    ExpectERException([&] { acc_.GuideRepair(); }, ErrorType_ErrorNotFound);
    ExpectERException([&] { acc_.ShowDetails(ui_); }, ErrorType_ErrorNotFound);
    acc_.Select(acc_.Errors()[0]->GetErrorNumber());
    // Clear() drops the selection along with the errors, so recovery raises again as it did before
    // any Select().
    acc_.Clear();
    ExpectERException([&] { acc_.DisplayHelp(); }, ErrorType_ErrorNotFound);
}

TEST_F(ExceptionAccumulatorTest, StrategiesOfErrors) {
    const std::uint32_t plain = AddRated(2);
    acc_.Add(ERError(QvError("g", 9, 0, 40, 0, 2), ERContext_Control, ERStrategy_None,
                     ERStrategy_ReplaceWord));
    acc_.Add(ERError(QvError("a", 9, 0, 41, 0, 2), ERContext_Control, ERStrategy_ReplaceWord,
                     ERStrategy_None));
    acc_.Add(ERError(QvError("b", 9, 0, 42, 0, 2), ERContext_Control, ERStrategy_DisplayHelpFile,
                     ERStrategy_ReplaceWord));
    // The flags add up: each error here has 8 for help, a strategy in the last argument of ERError
    // adds 16, and one in the argument before it adds 32. That gives 8 + 16 = 24 for "g", 8 + 32 =
    // 40 for "a" and 8 + 16 + 32 = 56 for "b".
    EXPECT_EQ(acc_.GetStrategies(plain), 8);
    EXPECT_EQ(acc_.GetStrategies(0x09000028), 24);
    EXPECT_EQ(acc_.GetStrategies(0x09000029), 40);
    EXPECT_EQ(acc_.Select(0x0900002A), 56);
}

// The most severe first: panics, alarms, errors, warnings, each kind in the
// order it came, whatever order the kinds came in.
TEST_F(ExceptionAccumulatorTest, ReportToSetsTheTitleThenReportsTheMostSevereFirst) {
    AddRated(1, "w1");
    AddRated(2, "a");
    AddRated(1, "w2");
    acc_.Add(QvNetworkError(0x00000009));  // rating 0: never reported
    AddRated(4, "p");
    AddRated(3, "alarm");
    AddRated(2, "b");
    EXPECT_TRUE(acc_.ReportTo(ui_));
    // Seven errors are held but six are reported, since the one of rating 0 is left out of both
    // title and reports. The title keeps its own order, with panics after warnings, while the
    // reports go by severity.
    EXPECT_EQ(ui_.calls, (std::vector<std::string>{
                             "title: 2 Errors / 2 Warnings / 1 Panic / 1 Alarm", "report:panic: p",
                             "report:alarm: alarm", "report:error: a", "report:error: b",
                             "report:warning: w1", "report:warning: w2"}));
    ASSERT_EQ(ui_.reports.size(), 6u);
    EXPECT_EQ(ui_.reports[0].number, acc_.Errors()[4]->GetErrorNumber());
    EXPECT_EQ(ui_.reports[0].recovery, &acc_);  // the UI recovers through the accumulator
    // The held order stays as the errors came; the severity order is a view.
    std::vector<std::string> held;
    for (const auto& error : acc_.Errors()) held.push_back(error->GetText());
    EXPECT_EQ(held.front(), "warning: w1");
    std::vector<std::string> bySeverity;
    for (const QvException* error : acc_.BySeverity()) bySeverity.push_back(error->GetText());
    // BySeverity() lists all held errors, so the network error at index 3 comes last here although
    // ReportTo() skipped it.
    EXPECT_EQ(bySeverity, (std::vector<std::string>{"panic: p", "alarm: alarm", "error: a",
                                                    "error: b", "warning: w1", "warning: w2",
                                                    acc_.Errors()[3]->GetText()}));
}

// The error that refuses a run is reported before the warnings of a whole
// facility, also when the UI stops taking reports after the first.
TEST_F(ExceptionAccumulatorTest, TheOneErrorAfterManyWarningsIsReportedFirst) {
    for (int i = 0; i < 219; ++i) AddRated(1, "many");
    AddRated(2, "the refusal");
    // Answering false to the first report ends the reporting. In order of arrival the UI would
    // have seen one "many" warning and never the error.
    ui_.answerFalseAt = 1;
    EXPECT_TRUE(acc_.ReportErrors(ui_));
    ASSERT_EQ(ui_.reports.size(), 1u);
    EXPECT_EQ(ui_.reports[0].text, "error: the refusal");
}

TEST_F(ExceptionAccumulatorTest, OptionsFilterRatings) {
    AddRated(1, "w");
    // The option is keyed by rating, 1 for warnings, and takes effect when reporting: w was added
    // before the change and is filtered all the same.
    ErrorResolutionRegistry::Instance().SetOption(1, false);
    EXPECT_FALSE(acc_.ReportErrors(ui_));
    EXPECT_TRUE(ui_.reports.empty());
    AddRated(2, "e");
    EXPECT_TRUE(acc_.ReportErrors(ui_));
    ASSERT_EQ(ui_.reports.size(), 1u);
    EXPECT_EQ(ui_.reports[0].text, "error: e");
    EXPECT_EQ(acc_.Summary(), " 1 Error / 1 Warning");  // warnings still counted
}

// A warning that is always reported passes with the option for warnings off
// (and on); the other warnings stay as the option says.
TEST_F(ExceptionAccumulatorTest, AnAlwaysReportedWarningPassesWhateverTheOptionForWarnings) {
    AddRated(1, "w");
    acc_.Add(AlwaysReportedWarning("fitted"));
    AddRated(1, "v");
    for (const bool warnings : {false, true}) {
        SCOPED_TRACE(warnings);
        ErrorResolutionRegistry::Instance().SetOption(1, warnings);
        // ui_ keeps recording across both passes, so the reports of the first have to go before
        // the second.
        ui_.reports.clear();
        EXPECT_TRUE(acc_.ReportErrors(ui_));
        std::vector<std::string> texts;
        for (const auto& report : ui_.reports) texts.push_back(report.text);
        const std::vector<std::string> expected =
            warnings ? std::vector<std::string>{"warning: w", "warning: fitted", "warning: v"}
                     : std::vector<std::string>{"warning: fitted"};
        EXPECT_EQ(texts, expected);
    }
    EXPECT_EQ(acc_.Count(ErrorRating_Warning), 3);
    EXPECT_EQ(acc_.Summary(), " 3 Warnings");
}

TEST_F(ExceptionAccumulatorTest, ReportGoesToTheCurrentDisplayContext) {
    auto& registry = ErrorResolutionRegistry::Instance();
    EXPECT_FALSE(acc_.Report());  // empty: no UI needed
    AddRated(2, "a");
    // A UI is needed only once there is something to report: the empty Report() above answered
    // false, while this one raises because no display context is set.
    ExpectERException([&] { acc_.Report(); }, ErrorType_InformationUINotFound);
    registry.RegisterDisplayContext(&ui_, kApplicationDisplayContext);
    registry.SetDisplayContext(kApplicationDisplayContext);
    AddRated(2, "b");
    ui_.answerFalseAt = 1;  // stop after the first
    EXPECT_TRUE(acc_.Report());
    // Report() sets the title after the reports, the other way round from ReportTo(). It does so
    // even when the UI stopped the reporting, and the title counts both errors though one was
    // reported.
    EXPECT_EQ(ui_.calls, (std::vector<std::string>{"report:error: a", "title: 2 Errors"}));
}

TEST_F(ExceptionAccumulatorTest, ReportOfOnlyFilteredErrorsSetsNoTitle) {
    auto& registry = ErrorResolutionRegistry::Instance();
    registry.RegisterDisplayContext(&ui_, kApplicationDisplayContext);
    registry.SetDisplayContext(kApplicationDisplayContext);
    registry.SetOption(1, false);
    AddRated(1, "w");
    // The title follows only if something was reported; with the single warning filtered out, the
    // UI is not called at all.
    EXPECT_FALSE(acc_.Report());
    EXPECT_TRUE(ui_.calls.empty());
}

TEST_F(ExceptionAccumulatorTest, UiMayRemoveErrorsWhileBeingReportedTo) {
    struct RemovingUI : test::RecordingInformationUI {
        bool Report(const char* text, std::uint32_t number, ErrorRecovery* recovery) override {
            RecordingInformationUI::Report(text, number, recovery);
            // The cast holds because the accumulator passes itself as the recovery. Removing here
            // changes the list while ReportErrors() is still at work on it, so iterators kept into
            // the list across this call would become invalid.
            static_cast<ExceptionAccumulator*>(recovery)->Remove(number);
            return true;
        }
    } ui;
    AddRated(2, "a");
    AddRated(2, "b");
    AddRated(2, "c");
    EXPECT_TRUE(acc_.ReportErrors(ui));
    // How many of the three get reported is left open; the test asks that the call ends normally
    // after at least one.
    EXPECT_FALSE(ui.reports.empty());
}

TEST_F(ExceptionAccumulatorTest, StreamAndBatchInformationUIs) {
    AddRated(2, "first");
    AddRated(1, "second");
    std::ostringstream out;
    OstreamInfoUI stream(out);
    EXPECT_TRUE(acc_.ReportTo(stream));
    // Of the two spaces after the colon, one comes from the stream UI and the other is the leading
    // space of the summary.
    EXPECT_EQ(out.str(), "Title:  1 Error / 1 Warning\nerror: first\nwarning: second\n");
    stream.PrependTitle("x");
    stream.AppendTitle("y");
    stream.Clear();
    stream.ShowDetails(*acc_.Errors()[0]);
    // The five calls since the last check add a single newline between them, and a null text is
    // accepted with true.
    EXPECT_TRUE(stream.Report(nullptr, 0, nullptr));
    EXPECT_EQ(out.str(), "Title:  1 Error / 1 Warning\nerror: first\nwarning: second\n\n");
    BBInfoUI batch;
    EXPECT_TRUE(acc_.ReportTo(batch));
}

// --- Counts kept as errors come and go ----------------------------------------------------

// The ratings the count checks ask about: all, each rated kind, ratings no
// error here bears, and the ratings of status classes above the four.
constexpr std::int32_t kAskedRatings[] = {0, 1, 2, 3, 4, 5, 9, 255, -1};

// What Count must answer, counted afresh from the held errors.
int Recount(const ExceptionAccumulator& acc, std::int32_t rating) {
    // Rating 0 matches everything, errors that are not QvErrors included; other ratings need a
    // QvError of exactly that rating. With a plain error of rating 2, one of rating 0 and an
    // ERError held, 0 gives 3 and 2 gives 1.
    int count = 0;
    for (const auto& e : acc.Errors()) {
        const auto* error = dynamic_cast<const QvError*>(e.get());
        if (rating == 0 || (error != nullptr && error->GetRating() == rating)) ++count;
    }
    return count;
}

// The summary built from a recount, as the title must read.
std::string RecountedSummary(const ExceptionAccumulator& acc) {
    std::string summary = " ";
    bool first = true;
    // Each word brings its own leading space, so two errors and one warning build up as " ", "2
    // Errors", " / ", "1 Warning".
    for (const auto& [rating, word] : {std::pair{2, " Error"}, std::pair{1, " Warning"},
                                       std::pair{4, " Panic"}, std::pair{3, " Alarm"}}) {
        const int count = Recount(acc, rating);
        if (count == 0) continue;
        if (!first) summary += " / ";
        first = false;
        summary += std::to_string(count) + word + (count > 1 ? "s" : "");
    }
    return summary;
}

// Checks each rating besides the total, since an operation could keep the total right while a
// count lands under the wrong rating. The text in after names the last operation in the failure
// message.
void ExpectCountsAsRecounted(const ExceptionAccumulator& acc, const std::string& after) {
    for (std::int32_t rating : kAskedRatings) {
        EXPECT_EQ(acc.Count(rating), Recount(acc, rating)) << "rating " << rating << " after " << after;
    }
    EXPECT_EQ(acc.Summary(), RecountedSummary(acc)) << "after " << after;
    EXPECT_EQ(acc.IsEmpty(), acc.Count() == 0) << "after " << after;
}

// Two accumulators and the operations on them, each a way errors come or go.
struct Pair {
    ExceptionAccumulator a, b;
};
using Operation = std::function<void(Pair&)>;

// The number of some held error of a, or none.
std::uint32_t SomeNumber(const ExceptionAccumulator& acc, std::size_t pick) {
    // 0 stands for no error, and the removing operations do nothing on it. The check has to come
    // before the modulo, which would divide by zero on an empty list.
    if (acc.IsEmpty()) return 0;
    return acc.Errors()[pick % acc.Errors().size()]->GetErrorNumber();
}

// Built once, on the first call, and shared by both operation tests. The name is more than a
// label, as names that begin with "add" also choose the operations that fill the accumulators.
// Random runs can meet any state, so each operation has to cope with empty accumulators.
const std::vector<std::pair<std::string, Operation>>& Operations() {
    static const std::vector<std::pair<std::string, Operation>> operations = {
        {"add warning", [](Pair& p) { p.a.Add(QvError("w", ErrorRating_Warning)); }},
        {"add error", [](Pair& p) { p.a.Add(QvError("e", ErrorRating_Error)); }},
        {"add alarm", [](Pair& p) { p.a.Add(QvError("a", ErrorRating_Alarm)); }},
        {"add panic", [](Pair& p) { p.a.Add(QvError("p", ErrorRating_Panic)); }},
        {"add rating 0", [](Pair& p) { p.a.Add(QvError("z", 0)); }},
        {"add rating 9", [](Pair& p) { p.a.Add(QvError("n", 9)); }},
        {"add numbered twice",
         [](Pair& p) {
             // Same number, different ratings: one Remove() of that number takes both away and has
             // to lower two counts.
             p.a.Add(QvError("t1", 9, 0, 7, 0, ErrorRating_Error));
             p.a.Add(QvError("t2", 9, 0, 7, 0, ErrorRating_Warning));
         }},
        {"add status error", [](Pair& p) { p.a.Add(QvNetworkError(0x01020005)); }},
        {"add status of class 0", [](Pair& p) { p.a.Add(QvNetworkError(0x00000009)); }},
        {"add wrapped error",
         [](Pair& p) {
             p.a.Add(ERError(QvError("r", ErrorRating_Error), ERContext_Discover, ERStrategy_None,
                             ERStrategy_None));
         }},
        {"add owned pointer",
         [](Pair& p) { p.a.Add(std::make_unique<QvError>("o", ErrorRating_Warning)); }},
        {"add null", [](Pair& p) { p.a.Add(std::unique_ptr<QvException>()); }},
        {"add to b", [](Pair& p) { p.b.Add(QvError("bw", ErrorRating_Warning)); }},
        {"add error to b", [](Pair& p) { p.b.Add(QvError("be", ErrorRating_Error)); }},
        {"remove first",
         [](Pair& p) {
             if (const std::uint32_t n = SomeNumber(p.a, 0)) p.a.Remove(n);
         }},
        {"remove last",
         [](Pair& p) {
             // On an empty a, size() - 1 wraps to the largest std::size_t, but SomeNumber()
             // answers 0 before it uses the value.
             if (const std::uint32_t n = SomeNumber(p.a, p.a.Errors().size() - 1)) p.a.Remove(n);
         }},
        {"remove selected",
         [](Pair& p) {
             // Picks the second error; with a single one held, 1 % 1 is 0 and picks that one.
             if (const std::uint32_t n = SomeNumber(p.a, 1)) {
                 p.a.Select(n);
                 p.a.Remove(n);
             }
         }},
        {"remove unknown",
         [](Pair& p) {
             try {
                 // Remove() raises for a number it does not hold. The exception is swallowed so
                 // that the caller goes on to check the counts after the failed call.
                 p.a.Remove(0x09FFFF77);
             } catch (const ERException&) {
             }
         }},
        {"remove while reported",
         [](Pair& p) {
             struct RemovingUI : test::RecordingInformationUI {
                 bool Report(const char* text, std::uint32_t number,
                             ErrorRecovery* recovery) override {
                     RecordingInformationUI::Report(text, number, recovery);
                     // One report can shrink the list by more than one error: removing the number
                     // of t1 takes t2 as well, before t2 has been reported.
                     static_cast<ExceptionAccumulator*>(recovery)->Remove(number);
                     return true;
                 }
             } ui;
             p.a.ReportErrors(ui);
         }},
        {"clear", [](Pair& p) { p.a.Clear(); }},
        {"clear b", [](Pair& p) { p.b.Clear(); }},
        {"append b", [](Pair& p) { p.a.Append(std::move(p.b)); }},
        {"append a to b", [](Pair& p) { p.b.Append(std::move(p.a)); }},
        {"append itself", [](Pair& p) { p.a.Append(std::move(p.a)); }},
        {"move construct",
         [](Pair& p) {
             ExceptionAccumulator moved(std::move(p.a));
             p.a = std::move(moved);
         }},
        {"move assign over b", [](Pair& p) { p.b = std::move(p.a); }},
        {"swap through a third",
         [](Pair& p) {
             // Each side is moved from before it is assigned to, so no errors are lost: a goes to
             // third, b to a, and third to b.
             ExceptionAccumulator third(std::move(p.a));
             p.a = std::move(p.b);
             p.b = std::move(third);
         }},
    };
    return operations;
}

TEST_F(ExceptionAccumulatorTest, CountsStayAsRecountedThroughEveryOperation) {
    // Each operation once, in turn, over accumulators that hold errors of
    // every kind, then each operation again from empty.
    for (const bool seeded : {true, false}) {
        Pair p;
        if (seeded) {
            for (const auto& [name, op] : Operations()) {
                // rfind with position 0 tests only the start of the name. A new adding operation
                // joins the filling only if its name starts with "add"; the append operations do
                // not match.
                if (name.rfind("add", 0) == 0) op(p);
            }
        }
        for (const auto& [name, op] : Operations()) {
            // The pair is carried over from one operation to the next, so the order in
            // Operations() decides what state each one meets.
            op(p);
            ExpectCountsAsRecounted(p.a, name + " (a)");
            ExpectCountsAsRecounted(p.b, name + " (b)");
        }
    }
}

TEST_F(ExceptionAccumulatorTest, CountsStayAsRecountedThroughSeededOperationRuns) {
    const auto& operations = Operations();
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        // A fixed seed repeats the same run with the same standard library, so a step named in a
        // failure can be reached again. Another library may map the numbers to other operations.
        // The distribution includes both ends, hence size() - 1.
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::size_t> pick(0, operations.size() - 1);
        Pair p;
        std::string done;
        for (int step = 0; step < 300; ++step) {
            const auto& [name, op] = operations[pick(random)];
            op(p);
            done = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " " + name;
            ExpectCountsAsRecounted(p.a, done + " (a)");
            ExpectCountsAsRecounted(p.b, done + " (b)");
            // A count that has gone wrong may stay wrong, so going on could repeat the failure for
            // the rest of the 300 steps and hide the one that caused it.
            if (HasFailure()) return;
        }
    }
}

TEST_F(ExceptionAccumulatorTest, MovesAndAppendsKeepOrderAndSelection) {
    const std::uint32_t first = AddRated(ErrorRating_Error, "first");
    AddRated(ErrorRating_Warning, "second");
    acc_.Select(first);

    ExceptionAccumulator moved(std::move(acc_));
    EXPECT_TRUE(acc_.IsEmpty());
    // The selection leaves with the errors; one left behind would refer to an error that acc_ no
    // longer owns.
    EXPECT_EQ(acc_.GetSelected(), nullptr);
    ASSERT_NE(moved.GetSelected(), nullptr);
    EXPECT_STREQ(moved.GetSelected()->GetText(), "error: first");

    ExceptionAccumulator other;
    other.Add(QvError("third", ErrorRating_Panic));
    // Gives other a selection too, so that Append() meets two and has to keep the one of the
    // receiving side.
    other.Select(other.Errors()[0]->GetErrorNumber());
    moved.Append(std::move(other));
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_EQ(other.GetSelected(), nullptr);
    std::vector<std::string> texts;
    for (const auto& e : moved.Errors()) texts.emplace_back(e->GetText());
    EXPECT_EQ(texts, (std::vector<std::string>{"error: first", "warning: second", "panic: third"}));
    EXPECT_STREQ(moved.GetSelected()->GetText(), "error: first");  // its own selection stays
    EXPECT_EQ(moved.Summary(), " 1 Error / 1 Warning / 1 Panic");

    acc_ = std::move(moved);
    EXPECT_EQ(acc_.Count(), 3);
    EXPECT_EQ(moved.Count(), 0);
    // The counts per rating have to return to 0 along with the total, as these errors now count in
    // acc_.
    EXPECT_EQ(moved.Count(ErrorRating_Error), 0);
    acc_.Clear();
    EXPECT_EQ(QvError::PlainCounter().LiveCount(), 0);  // every sequence given back
}

}  // namespace
}  // namespace qv
