// The dialogs' orders and look-ups without regard to case are the same in
// every language: under tr_TR.UTF-8, where the C library keeps 'I' as it is
// in lower case, as under C.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support/ScopedLocale.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv::dialog_lookup_locale_test {
namespace {

using ui::InsertByLabel;
using ui::LabelLess;
using ui::TreeLabelLess;

const std::vector<std::string> kLabels{
    "item 2", "Item 10", "apple", "Input 3", "input 3", "IN", "jack", "I_Ch:0001", "iota",
    "Zulu",   "_under",  "Ikon",  "ikon",    "R\xC3\xA9gie", "Regie",
};

// The labels in each order, one list after the other.
std::vector<std::string> Orders() {
    std::vector<std::string> all;
    std::vector<std::string> sorted = kLabels;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::string& a, const std::string& b) { return LabelLess(a, b); });
    all.insert(all.end(), sorted.begin(), sorted.end());
    sorted = kLabels;
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return TreeLabelLess(a, b);
    });
    all.insert(all.end(), sorted.begin(), sorted.end());
    std::vector<std::string> inserted;
    for (const std::string& label : kLabels) InsertByLabel(inserted, label);
    all.insert(all.end(), inserted.begin(), inserted.end());
    return all;
}

TEST(DialogLookupLocale, LabelOrdersFoldAsciiLettersOnly) {
    std::vector<std::string> sorted = kLabels;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::string& a, const std::string& b) { return LabelLess(a, b); });
    // As the labels compare with A-Z in lower case, byte by byte; a tie
    // goes to the labels as they stand (upper case first).
    std::vector<std::string> byFold = kLabels;
    std::stable_sort(byFold.begin(), byFold.end(), [](const std::string& a, const std::string& b) {
        std::string x = a;
        std::string y = b;
        for (char& c : x) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        for (char& c : y) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        return x < y || (x == y && a < b);
    });
    EXPECT_EQ(sorted, byFold);
}

TEST(DialogLookupLocale, TurkishGivesTheOrdersOfC) {
    std::vector<std::string> inC;
    {
        const test_support::ScopedLocale c("C", "", "");
        inC = Orders();
    }
    const test_support::ScopedLocale turkish("tr_TR.UTF-8", "tr_TR", "UTF-8");
    if (!turkish.Made()) GTEST_SKIP() << "no Turkish locale: " << turkish.Why();
    EXPECT_EQ(Orders(), inC);
}

}  // namespace
}  // namespace qv::dialog_lookup_locale_test
