#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ui/views/logic/CloneName.h"

// The name of a cloned node: the node's name and " Clone", cut to the
// length of a name on a character boundary, and numbered past names in use.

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
        // Names that leave room for the suffix keep the plain rule, even
        // when a copy of that name exists already.
        CloneNameCase{"STAT-A", {}, "STAT-A Clone"},
        CloneNameCase{"STAT-A", {"STAT-A Clone"}, "STAT-A Clone"},
        CloneNameCase{"ABCDEFGHIJKLMNOPQ", {}, "ABCDEFGHIJKLMNOPQ Clone"},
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
