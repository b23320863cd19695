#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ui/views/logic/CloneName.h"

// The name of a cloned node: the node's name and " Clone", numbered past
// names in use, cut to the length of a name on a character boundary.

namespace qv::ui {
namespace {

struct CloneNameCase {
    std::string name;
    std::set<std::string> taken;
    std::string clone;
};

class CloneNameTable : public ::testing::TestWithParam<CloneNameCase> {};

TEST_P(CloneNameTable, FitsANameAndIsFree) {
    const CloneNameCase& c = GetParam();
    std::set<std::string> taken = c.taken;
    taken.insert(c.name);
    const std::string clone =
        CloneName(c.name, [&taken](const std::string& name) { return taken.count(name) != 0; });
    EXPECT_EQ(clone, c.clone);
    EXPECT_LE(clone.size(), 23u);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CloneNameTable,
    ::testing::Values(
        // A name that leaves room for the suffix takes it whole; a copy of
        // that name existing already, the suffix is numbered past it.
        CloneNameCase{"STAT-A", {}, "STAT-A Clone"},
        CloneNameCase{"STAT-A", {"STAT-A Clone"}, "STAT-A Clone2"},
        CloneNameCase{"STAT-A", {"STAT-A Clone", "STAT-A Clone2"}, "STAT-A Clone3"},
        CloneNameCase{"STAT-A", {"STAT-A Clone", "STAT-A Clone3"}, "STAT-A Clone2"},
        CloneNameCase{"ABCDEFGHIJKLMNOPQ", {}, "ABCDEFGHIJKLMNOPQ Clone"},
        // The numbered suffix no longer fits beside the whole name: cut.
        CloneNameCase{"ABCDEFGHIJKLMNOPQ", {"ABCDEFGHIJKLMNOPQ Clone"}, "ABCDEFGHIJKLMNOP Clone2"},
        // A name at the limit is cut to make room.
        CloneNameCase{"ABCDEFGHIJKLMNOPQRSTUVW", {}, "ABCDEFGHIJKLMNOPQ Clone"},
        CloneNameCase{"ABCDEFGHIJKLMNOPQR", {}, "ABCDEFGHIJKLMNOPQ Clone"},
        // The copy of a cut copy would bear its name: it is numbered.
        CloneNameCase{"ABCDEFGHIJKLMNOPQ Clone", {}, "ABCDEFGHIJKLMNOP Clone2"},
        CloneNameCase{"ABCDEFGHIJKLMNOPQRSTUVW",
                      {"ABCDEFGHIJKLMNOPQ Clone", "ABCDEFGHIJKLMNOP Clone2"},
                      "ABCDEFGHIJKLMNOP Clone3"},
        // A character of two bytes across the cut goes whole.
        CloneNameCase{"ABCDEFGHIJKLMNOP\xc3\xa9XYZ", {}, "ABCDEFGHIJKLMNOP Clone"},
        CloneNameCase{"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9xx",
                      {},
                      "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 Clone"},
        // The blank a cut leaves at the end goes too.
        CloneNameCase{"ABCDEFGHIJKLMNOP QRSTUV", {}, "ABCDEFGHIJKLMNOP Clone"}));

}  // namespace
}  // namespace qv::ui
