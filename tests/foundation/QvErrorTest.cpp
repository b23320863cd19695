/*
 * Checks the numbers, texts, strategies and lifetimes of QvError and its relatives, and then the
 * enumeration texts and location codes they use. An error number packs the class into the top
 * byte, the type into the middle 16 bits and a sequence into the low byte. The sequence is drawn
 * from a counter, lowest free value first, and goes back when the error is destroyed, so the
 * expected numbers depend on which errors are alive at that moment. For this reason many tests
 * control lifetimes with scopes, optionals and moves. The tests of texts and location codes
 * compare no sequences and do without the fixture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <typeinfo>

#include "foundation/InformationUI.h"
#include "foundation/QvError.h"
#include "test_support/TempStateDir.h"

namespace qv {
namespace {

// The counter of plain errors is shared by the whole process, so a leftover error would shift the
// numbers expected below. A failed assertion in SetUp keeps the test body from running.
class QvErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QvError::PlainCounter().LiveCount(), 0) << "an earlier test leaked errors";
    }
};

TEST_F(QvErrorTest, FirstPlainErrorNumberAndText) {
    {
        // The fourth argument is the sequence, and 0 asks for one from the counter. Class 9, type
        // 0 and sequence 1 give 0x09000001.
        QvError e("boom", 9, 0, 0, 0, 2);
        EXPECT_EQ(e.GetErrorNumber(), 0x09000001u);
        EXPECT_STREQ(e.GetText(), "error: boom");
        EXPECT_EQ(e.GetRating(), 2);
        EXPECT_EQ(e.GetLocationCode(), 0);
    }
    // The first error died with its scope and gave back sequence 1, so this one gets the same
    // number.
    QvError again("boom", 9, 0, 0, 0, 2);
    EXPECT_EQ(again.GetErrorNumber(), 0x09000001u);
}

TEST_F(QvErrorTest, ShortConstructorIsClassNineTypeZero) {
    QvError w("careful", ErrorRating_Warning);
    EXPECT_EQ(w.GetErrorNumber(), 0x09000001u);
    EXPECT_STREQ(w.GetText(), "warning: careful");
    EXPECT_EQ(w.GetErrorClass(), ErrorClass_UnknownQvError);
}

TEST_F(QvErrorTest, NumberLayoutAndPlainClass) {
    // The class passed in goes into the number's top byte and the type into the two bytes below
    // it: 0x06, then 0x1234.
    QvError e("x", 6, 0x1234, 0, 0, 2);
    EXPECT_EQ(e.GetErrorNumber() >> 24, 6u);
    EXPECT_EQ(ErrorTypeOf(e), 0x1234);
    EXPECT_EQ(e.GetErrorClass(), 9);  // a plain error answers 9 whatever its number says
    // A nonzero sequence is taken as given instead of being drawn.
    QvError explicitSeq("y", 9, 0, 77, 0, 1);
    EXPECT_EQ(explicitSeq.GetErrorNumber() & 0xFF, 77u);
    // 300 does not fit into the low byte. It becomes 0xFF, the overflow mark, and is not cut to
    // its low bits, which would give 44.
    QvError tooBig("z", 9, 0, 300, 0, 2);
    EXPECT_EQ(tooBig.GetErrorNumber() & 0xFF, 0xFFu);
    EXPECT_STREQ(tooBig.GetText(), "error: z");
}

// Ratings 1 to 4 have a prefix, while 0 and 5 leave the text bare. A null text counts as empty, so
// with rating 3 the prefix stands alone.
TEST_F(QvErrorTest, RatingPrefixes) {
    struct Case {
        const char* text;
        int rating;
        const char* expected;
    };
    const Case cases[] = {
        {"t", 0, "t"},           {nullptr, 3, "alarm: "}, {"t", 1, "warning: t"},
        {"t", 2, "error: t"},    {"t", 3, "alarm: t"},    {"t", 4, "panic: t"},
        {"t", 5, "t"},           {nullptr, 0, ""},
    };
    for (const auto& c : cases) {
        QvError e(c.text, 9, 0, 0, 0, c.rating);
        EXPECT_STREQ(e.GetText(), c.expected) << c.rating;
    }
}

// AppendText returns the error itself, so calls can be chained. Null adds nothing, and the prefix
// is not repeated.
TEST_F(QvErrorTest, AppendText) {
    QvError e("a", 2);
    e.AppendText("b").AppendText(nullptr).AppendText(std::string("c"));
    EXPECT_STREQ(e.GetText(), "error: abc");
}

TEST_F(QvErrorTest, LowestFreeSequenceIsReused) {
    // Optionals let b be destroyed in the middle of the test while a and c live on with sequences
    // 1 and 3.
    std::optional<QvError> a(std::in_place, "a", 2), b(std::in_place, "b", 2),
        c(std::in_place, "c", 2);
    EXPECT_EQ(c->GetErrorNumber() & 0xFF, 3u);
    b.reset();
    QvError d("d", 2);
    EXPECT_EQ(d.GetErrorNumber() & 0xFF, 2u);  // never shares a number with c
    // 1, 2 and 3 are all taken again, so the next free sequence is 4.
    QvError e("e", 2);
    EXPECT_EQ(e.GetErrorNumber() & 0xFF, 4u);
}

// Sequences 1 to 254 can be drawn, and 0xFF marks an error for which none was left. Such an error
// is still usable, with its rating and text, but holds no place in the counter.
TEST_F(QvErrorTest, OverflowKeepsRatingAndText) {
    std::vector<QvError> live;
    live.reserve(255);
    for (int i = 0; i < 254; ++i) live.emplace_back("x", 2);
    EXPECT_EQ(live.back().GetErrorNumber() & 0xFF, 254u);
    QvError over("one too many", 2);
    EXPECT_EQ(over.GetErrorNumber(), 0x090000FFu);
    EXPECT_TRUE(over.IsSequenceOverflow());
    EXPECT_EQ(over.GetRating(), 2);
    EXPECT_STREQ(over.GetText(), "error: one too many");
    // Destroying the last element frees 254, and the next error gets it although the overflowed
    // one is still alive.
    live.pop_back();
    QvError next("y", 2);
    EXPECT_EQ(next.GetErrorNumber() & 0xFF, 254u);
    live.clear();
    EXPECT_EQ(QvError::PlainCounter().LiveCount(), 1);  // `next` only; overflow holds none
}

// A move hands over the sequence without drawing a second one, so the count stays at 1 through
// both moves. It drops to 0 with the heap object while the two moved-from errors are still in
// scope, which shows that they hold nothing to give back.
TEST_F(QvErrorTest, MoveTransfersTheSequence) {
    QvError a("a", 2);
    QvError moved(std::move(a));
    EXPECT_EQ(QvError::PlainCounter().LiveCount(), 1);
    EXPECT_EQ(moved.GetErrorNumber(), 0x09000001u);
    std::unique_ptr<QvException> heap = std::move(moved).MoveToHeap();
    EXPECT_EQ(QvError::PlainCounter().LiveCount(), 1);
    heap.reset();
    EXPECT_EQ(QvError::PlainCounter().LiveCount(), 0);
}

// MoveToHeap returns a pointer to the base class, so typeid of the object it points to shows
// whether the derived type survived. The second check is an ASSERT because the cast after it
// depends on that type.
TEST_F(QvErrorTest, MoveToHeapKeepsDynamicType) {
    QvCodingError coding(123);
    auto p1 = std::move(coding).MoveToHeap();
    EXPECT_EQ(typeid(*p1), typeid(QvCodingError));
    ERException er(ErrorType_ErrorNotFound, 7);
    auto p2 = std::move(er).MoveToHeap();
    ASSERT_EQ(typeid(*p2), typeid(ERException));
    EXPECT_EQ(static_cast<ERException&>(*p2).GetValue(), 7);
    EXPECT_EQ(p2->GetErrorClass(), 2);
}

// Catching by reference to the base keeps the derived object, so the class is 3 and not the 9 of a
// plain error.
TEST_F(QvErrorTest, ThrownByValueCaughtByReference) {
    try {
        throw QvCodingError(220030001);
    } catch (QvError& e) {
        EXPECT_EQ(e.GetErrorClass(), 3);
        EXPECT_EQ(e.GetErrorNumber(), 0x03000001u);
        EXPECT_STREQ(e.GetText(), "error: Coding error");
        EXPECT_EQ(e.GetLocationCode(), 220030001);
    }
    // The exception object is destroyed when the handler ends, which gives its sequence back.
    EXPECT_EQ(QvCodingError::Counter().LiveCount(), 0);
}

// All four errors are alive at once and still get sequence 1, so plain errors, coding errors and
// the two types of ERException each count for themselves. The full numbers differ in class or
// type.
TEST_F(QvErrorTest, CountersAreIndependent) {
    QvError plain("p", 2);
    QvCodingError coding(0);
    ERException e5(ErrorType_ErrorNotFound, 0);
    ERException e6(ErrorType_ResolutionNotFound, 0);
    EXPECT_EQ(plain.GetErrorNumber() & 0xFF, 1u);
    EXPECT_EQ(coding.GetErrorNumber() & 0xFF, 1u);
    EXPECT_EQ(e5.GetErrorNumber() & 0xFF, 1u);
    EXPECT_EQ(e6.GetErrorNumber() & 0xFF, 1u);
}

TEST_F(QvErrorTest, ERExceptionText) {
    ERException e(ErrorType_ErrorNotFound, 0);
    // Class 2, type 5, sequence 1.
    EXPECT_EQ(e.GetErrorNumber(), 0x02000501u);
    EXPECT_EQ(e.GetRating(), 2);
    EXPECT_EQ(e.GetLocationCode(), 0);
    EXPECT_STREQ(e.GetText(), "error: Error Recovery exception. ErrorType_ErrorNotFound");
    // A type without a text, such as 40, adds nothing after the fixed part and raises no error.
    ERException odd(40, 0);
    EXPECT_STREQ(odd.GetText(), "error: Error Recovery exception. ");
}

// SetStrategy returns the strategy held before the call. A plain error keeps none for flag 16, so
// setting one there has no effect, while the display-help strategy can be replaced.
TEST_F(QvErrorTest, Strategies) {
    QvError e("s", 2);
    EXPECT_EQ(e.GetStrategy(16), ERStrategy_None);
    EXPECT_EQ(e.GetStrategy(ERFlag_DisplayHelp), ERStrategy_DisplayHelpFile);
    EXPECT_EQ(e.SetStrategy(16, ERStrategy_ReplaceWord), ERStrategy_None);
    EXPECT_EQ(e.GetStrategy(16), ERStrategy_None);
    EXPECT_EQ(e.SetStrategy(8, ERStrategy_None), ERStrategy_DisplayHelpFile);
    EXPECT_EQ(e.GetStrategy(8), ERStrategy_None);
}

// A class must fit into one byte and a type into two. Otherwise the constructor throws an
// ERException of type 15 for the class or 16 for the type, with the refused value attached.
TEST_F(QvErrorTest, OutOfRangeClassOrType) {
    struct Case {
        int errorClass, errorType, expectedType, expectedValue;
    };
    const Case cases[] = {
        {256, 0, 15, 256},
        {-1, 0, 15, -1},
        {9, 65536, 16, 65536},
        {300, 70000, 15, 300},  // the class is checked first
    };
    for (const auto& c : cases) {
        try {
            QvError e("x", c.errorClass, c.errorType, 0, 0, 2);
            ADD_FAILURE() << "no error for class " << c.errorClass;
        } catch (ERException& e) {
            EXPECT_EQ(ErrorTypeOf(e), c.expectedType);
            EXPECT_EQ(e.GetValue(), c.expectedValue);
        }
    }
    // The range check must come before a sequence is drawn, or each refused error would use one
    // up.
    EXPECT_EQ(QvError::PlainCounter().LiveCount(), 0);  // nothing drawn for a refused error
    // The largest class and type still accepted fill the upper three bytes with ones, leaving
    // sequence 1 in the low byte.
    QvError edge("x", 255, 65535, 0, 0, 2);
    EXPECT_EQ(edge.GetErrorNumber(), 0xFFFFFF01u);
}

TEST_F(QvErrorTest, DisplayHelpWithoutResolution) {
    QvError e("h", 2);
    try {
        e.DisplayHelp();
        ADD_FAILURE();
    } catch (ERException& er) {
        EXPECT_EQ(ErrorTypeOf(er), ErrorType_InvalidDisplayHelpObject);
        EXPECT_EQ(er.GetValue(), 220030144);
        EXPECT_STREQ(er.GetText(),
                     "error: Error Recovery exception. ErrorType_InvalidDisplayHelpObject"
                     "Invalid Display Help Object");
    }
}

TEST_F(QvErrorTest, ShowDetailsGoesToTheInformationUI) {
    // Keeps the address it is given, so the check below proves that the error passes itself on and
    // not a copy.
    struct Ui : InformationUI {
        const QvException* shown = nullptr;
        bool Report(const char*, std::uint32_t, ErrorRecovery*) override { return true; }
        void PrependTitle(const char*) override {}
        void SetTitle(const char*) override {}
        void AppendTitle(const char*) override {}
        void Clear() override {}
        void ShowDetails(const QvException& e) override { shown = &e; }
    } ui;
    QvError e("d", 2);
    e.ShowDetails(ui);
    EXPECT_EQ(ui.shown, &e);
}

// At most 8 * 2 = 16 errors are alive at once, far below the 254 sequences, so no number here can
// be the shared overflow mark.
TEST_F(QvErrorTest, ConcurrentErrorsNeverShareANumber) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    std::atomic<bool> duplicate{false};
    std::mutex m;
    std::set<std::uint32_t> live;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                QvError a("a", 2), b("b", 2);
                {
                    std::lock_guard lock(m);
                    for (auto n : {a.GetErrorNumber(), b.GetErrorNumber()}) {
                        // The set holds numbers of errors that are still alive, so a failed insert
                        // means two live errors share one.
                        if (!live.insert(n).second) duplicate = true;
                    }
                }
                // The numbers must leave the set before a and b are destroyed. Otherwise another
                // thread could draw a freed sequence and find it still listed, a false duplicate.
                // The lock is declared after the errors and is therefore released before they die.
                std::lock_guard lock(m);
                live.erase(a.GetErrorNumber());
                live.erase(b.GetErrorNumber());
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_FALSE(duplicate);
    EXPECT_EQ(QvError::PlainCounter().LiveCount(), 0);
}

TEST(EnumerationTexts, Tables) {
    EXPECT_STREQ(ErrorClassText(1), "ErrorClass_SystemError");
    EXPECT_STREQ(ErrorClassText(2), "ErrorClass_ErrorRecoveryException");
    EXPECT_STREQ(ErrorClassText(9), "ErrorClass_UnknownQvError");
    EXPECT_STREQ(ErrorClassText(12), "ErrorClass_AccessoryError");
    EXPECT_STREQ(ErrorClassText(14), "ErrorClass_HostSystemError");
    EXPECT_STREQ(ErrorClassText(15), "ErrorClass_BadWordError");
    EXPECT_STREQ(ErrorRatingText(1), "ErrorRating_Warning");
    EXPECT_STREQ(ErrorRatingText(4), "ErrorRating_Panic");
    EXPECT_STREQ(ERContextText(0), "ERContext_Unknown");
    EXPECT_STREQ(ERContextText(6), "ERContext_ConstructModel");
    EXPECT_STREQ(ERStrategyText(1), "ERStrategy_None");
    EXPECT_STREQ(ERStrategyText(3), "ERStrategy_ReplaceWord");
    EXPECT_STREQ(ERExceptionTypeText(0), "ErrorType_Unknown");
    EXPECT_STREQ(ERExceptionTypeText(16), "ErrorType_OutOfRangeErrorTypeParameter");
    // Unlike the other tables, this one answers an unknown value with an empty text instead of
    // raising an error.
    EXPECT_STREQ(ERExceptionTypeText(17), "");
    EXPECT_STREQ(ERExceptionTypeText(-1), "");
}

TEST(EnumerationTexts, ValuesWithoutTextRaiseCodingError) {
    using Fn = const char* (*)(std::int32_t);
    // Besides values just outside the tables, this covers 13, a gap inside the error classes
    // between 12 and 14.
    const std::pair<Fn, int> cases[] = {
        {ErrorClassText, 0},  {ErrorClassText, 13}, {ErrorClassText, 16},
        {ErrorRatingText, 0}, {ErrorRatingText, 5}, {ERContextText, 7},
        {ERContextText, -1},  {ERStrategyText, 0},  {ERStrategyText, 4},
    };
    for (const auto& [fn, value] : cases) {
        try {
            fn(value);
            ADD_FAILURE() << value;
        } catch (QvCodingError& e) {
            // Dividing by 10000 drops the four line digits, so the check does not depend on where
            // in the file the error is raised.
            EXPECT_EQ(e.GetLocationCode() / 10000, 22001) << value;  // file 1
        }
    }
}

TEST(LocationCode, Digits) {
    EXPECT_EQ(MakeLocationCode(5, 7), 220070005);
    EXPECT_EQ(MakeLocationCode(123, 18), 220180123);
    EXPECT_EQ(MakeLocationCode(9999, 999), 229999999);
    EXPECT_EQ(MakeLocationCode(0, 0), 220000000);
    EXPECT_EQ(MakeLocationCode(2600, 711), 227112600);
}

TEST(LocationCode, OutOfRangeWritesTheAssertionLog) {
    test_support::TempStateDir state;
    struct Case {
        int line, file;
    };
    for (Case c : {Case{10000, 7}, Case{5, 1000}}) {
        try {
            MakeLocationCode(c.line, c.file);
            ADD_FAILURE();
        } catch (QvCodingError& e) {
            EXPECT_EQ(e.GetLocationCode(), -c.file);
        }
    }
    std::ifstream log(state.Path() / "qvtessaly" / "qvassert.txt");
    std::string line1, line2;
    ASSERT_TRUE(std::getline(log, line1));
    ASSERT_TRUE(std::getline(log, line2));
    EXPECT_TRUE(line1.starts_with("ASSERT Logged: version 22, file 7, line 10000  ")) << line1;
    EXPECT_TRUE(line2.starts_with("ASSERT Logged: version 22, file 1000, line 5  ")) << line2;
    // "  MM/DD/YY  HH:MM:SS"
    const std::string tail = line1.substr(line1.size() - 20);
    EXPECT_EQ(tail.substr(0, 2), "  ");
    EXPECT_EQ(tail[4], '/');
    EXPECT_EQ(tail[7], '/');
    EXPECT_EQ(tail.substr(10, 2), "  ");
    EXPECT_EQ(tail[14], ':');
    EXPECT_EQ(tail[17], ':');
    // The log must be readable and writable by its owner and closed to group and others.
    const auto perms = std::filesystem::status(state.Path() / "qvtessaly" / "qvassert.txt").permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(LocationCode, AssertionLogNeverFollowsALink) {
    test_support::TempStateDir state;
    const auto dir = state.Path() / "qvtessaly";
    std::filesystem::create_directories(dir);
    const auto target = state.Path() / "elsewhere.txt";
    // The link points to a file that does not exist. Opening the log through it would create that
    // file, so its absence afterwards shows that the link was not followed.
    std::filesystem::create_symlink(target, dir / "qvassert.txt");
    EXPECT_THROW(LogAssertion(7, 1), QvCodingError);  // raised even when the log is lost
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace qv
