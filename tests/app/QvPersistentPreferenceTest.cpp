/*
 * Checks how single preference values and a group of them answer right and wrong use, with nothing
 * loaded or saved. Entries go into an in-memory group in order and are then looked up by name,
 * through typed getters or by copying with Get and Set. Misuse is recognised by the location code
 * of the coding error it raises.
 */
#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/QvPersistentPreference.h"
#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"

#include <functional>

namespace qv {
namespace {

using test_support::LocationOfCodingError;

// The group's operations without a store.
class MemoryGroup : public QvPersistentPreference {
public:
    using QvPersistentPreference::QvPersistentPreference;
    bool Load() override { return true; }
    bool Save() override { return true; }
};

// The numbers passed here must equal those the preference class reports, so renumbering its error
// locations means updating the expectations below.
std::int32_t Loc(std::int32_t line) {
    return MakeLocationCode(line, SourceFile::QvPersistentPreference);
}

TEST(PreferenceValue, ReadingAnotherKindIsACodingError) {
    const PreferenceValue text("abc", "T");
    const PreferenceValue number(7, "N");
    const PreferenceValue flag(true, "F");
    EXPECT_EQ(text.GetKind(), PreferenceKind_String);
    EXPECT_EQ(number.GetKind(), PreferenceKind_Number);
    EXPECT_EQ(flag.GetKind(), PreferenceKind_Flag);
    EXPECT_EQ(LocationOfCodingError([&] { (void)number.GetString(); }), Loc(86));
    EXPECT_EQ(LocationOfCodingError([&] { (void)text.GetNumber(); }), Loc(95));
    EXPECT_EQ(LocationOfCodingError([&] { (void)text.GetFlag(); }), Loc(103));
}

TEST(QvPersistentPreference, LookupsFindTheFirstEntryOfTheExactName) {
    MemoryGroup group("Section");
    group.AddNumber(-3, "Count");
    group.AddNumber(5, "Count");
    group.AddString("x", "Text");
    EXPECT_EQ(group.GetNumber("Count"), -3);
    EXPECT_EQ(group.Find("count"), nullptr);  // letter case counts

    // Starts as a flag, so the comparison after Get shows that the kind was replaced along with
    // the value.
    PreferenceValue out(false, "");
    ASSERT_TRUE(group.Get("Text", out));
    EXPECT_EQ(out, PreferenceValue("x", "Text"));
    EXPECT_FALSE(group.Get("Missing", out));

    // Set copies name, kind and value into the first entry of the name.
    ASSERT_TRUE(group.Set("Count", PreferenceValue(9, "Count")));
    EXPECT_EQ(group.Entries()[0].GetNumber(), 9);
    EXPECT_EQ(group.Entries()[1].GetNumber(), 5);
    EXPECT_FALSE(group.Set("Missing", PreferenceValue(1, "Missing")));

    EXPECT_EQ(LocationOfCodingError([&] { (void)group.GetNumber("Missing"); }), Loc(284));
    // The name exists but holds a number: the error is the value's own 86, as in the test above,
    // not the lookup's 284.
    EXPECT_EQ(LocationOfCodingError([&] { (void)group.GetString("Count"); }), Loc(86));
}

TEST(QvPersistentPreference, AnUnsignedNumberRefusesANegativeDefault) {
    MemoryGroup group("Section");
    group.AddUnsignedNumber(0, "Zero");
    group.AddNumber(-1, "Signed");
    EXPECT_EQ(LocationOfCodingError([&] { group.AddUnsignedNumber(-1, "Bad"); }), Loc(229));
    // The refused entry was not added: only Zero and Signed count.
    EXPECT_EQ(group.Entries().size(), 2u);
}

}  // namespace
}  // namespace qv
