/*
 * Reads small INI texts with the filter and flag factories and checks both the definitions and the
 * errors gathered on the way. ReadFilters and ReadFlags write the text to a temporary file, let
 * IniFile::RunFactory drive a factory that fills the vector it was given, and return that vector
 * with the error texts. Problems do not end a run: they pile up in an ExceptionAccumulator while
 * the next listed name is read. The last tests load flag definitions into
 * PhysicalMatrixFlagTarget, which holds them for the whole process and is therefore reset around
 * each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "hwdb/INIFilterFactory.h"
#include "hwdb/INIPMFlagsFactory.h"
#include "hwdb/IniFile.h"
#include "hwdb/TempIniFile.h"
#include "model/FlagTarget.h"

namespace qv {
namespace {

using test_support::TempIniFile;

// The texts of the accumulated errors, each checked to be a plain error of
// class 9 without location code.
std::vector<std::string> CheckedErrorTexts(const ExceptionAccumulator& errors) {
    std::vector<std::string> texts;
    for (const auto& e : errors.Errors()) {
        EXPECT_EQ(e->GetErrorClass(), ErrorClass_UnknownQvError);
        EXPECT_EQ(e->GetRating(), ErrorRating_Error);
        EXPECT_EQ(e->GetLocationCode(), 0);
        EXPECT_EQ(ErrorTypeOf(*e), 0);
        // Copies the text, because the errors belong to an accumulator that ends with the calling
        // function.
        texts.emplace_back(e->GetText());
    }
    return texts;
}

struct FilterRead {
    std::vector<FilterDefinition> filters;
    std::vector<std::string> errors;
};

FilterRead ReadFilters(const std::string& content, const std::string& key = "QvTFilters") {
    // Declared before the IniFile that reads it, so it is destroyed after it.
    const TempIniFile ini(content);
    IniFile file(ini.Path(), '|');
    FilterRead read;
    ExceptionAccumulator errors;
    INIFilterFactory factory(read.filters, key);
    file.RunFactory(factory, errors);
    read.errors = CheckedErrorTexts(errors);
    return read;
}

// Six names are listed and three filters result. An unknown type such as
// ConnectorSignalType_Sterio is reported and left out while the rest of its record is kept. A
// record whose first field is not ConnectorSignalType is dropped without an error. An empty record
// counts as a missing one, but the tag alone gives a filter without types.
TEST(INIFilterFactory, Records) {
    const FilterRead read = ReadFilters(
        "[FileInfo]\n"
        "version=8.1.24\n"
        "QvTFilters=Video|Misspelt|Other Tag|Missing|Empty|Tag Only|\n"
        "[QvTFilters]\n"
        "Video=ConnectorSignalType|ConnectorSignalType_Video|ConnectorSignalType_SVideo|\n"
        "Misspelt=ConnectorSignalType|ConnectorSignalType_Audio|ConnectorSignalType_Sterio|"
        "ConnectorSignalType_Stereo|\n"
        "Other Tag=SignalType|ConnectorSignalType_Video|\n"
        "Empty=\n"
        "Tag Only=ConnectorSignalType|\n");
    ASSERT_EQ(read.filters.size(), 3u);
    EXPECT_EQ(read.filters[0].name, "Video");
    EXPECT_EQ(read.filters[0].signalTypes,
              (std::vector{ConnectorSignalType_Video, ConnectorSignalType_SVideo}));
    EXPECT_EQ(read.filters[1].name, "Misspelt");
    EXPECT_EQ(read.filters[1].signalTypes,
              (std::vector{ConnectorSignalType_Audio, ConnectorSignalType_Stereo}));
    EXPECT_EQ(read.filters[2].name, "Tag Only");
    EXPECT_TRUE(read.filters[2].signalTypes.empty());
    EXPECT_EQ(read.errors, (std::vector<std::string>{
                               "error: Invalid Connector Signal Type: ConnectorSignalType_Sterio",
                               "error: Unable to locate QvTFilter type: Missing",
                               "error: Unable to locate QvTFilter type: Empty",
                           }));
}

TEST(INIFilterFactory, MissingListing) {
    const FilterRead read = ReadFilters("[FileInfo]\nversion=8.1.24\n");
    EXPECT_TRUE(read.filters.empty());
    EXPECT_EQ(read.errors, (std::vector<std::string>{
                               "error: Unable to find INI key with following name: QvTFilters"}));
}

// The key chooses only the list of names. Both sections define Sync with different types, so
// finding ConnectorSignalType_Sync shows that the record came from [QvTFilters].
TEST(INIFilterFactory, RecordsComeFromTheFilterSectionWhateverTheListingKey) {
    const FilterRead read = ReadFilters(
        "[FileInfo]\nMyFilters=Sync|\n"
        "[MyFilters]\nSync=ConnectorSignalType|ConnectorSignalType_Audio|\n"
        "[QvTFilters]\nSync=ConnectorSignalType|ConnectorSignalType_Sync|\n",
        "MyFilters");
    ASSERT_EQ(read.filters.size(), 1u);
    EXPECT_EQ(read.filters[0].signalTypes, std::vector{ConnectorSignalType_Sync});
    EXPECT_TRUE(read.errors.empty());
}

struct FlagRead {
    std::vector<BitFlag> flags;
    std::vector<std::string> errors;
};

FlagRead ReadFlags(const std::string& content) {
    const TempIniFile ini(content);
    IniFile file(ini.Path(), '|');
    FlagRead read;
    ExceptionAccumulator errors;
    INIPMFlagsFactory factory(read.flags, INIPMFlagsFactory::kListingKey);
    file.RunFactory(factory, errors);
    read.errors = CheckedErrorTexts(errors);
    return read;
}

// A listed name yields a flag even when its record is empty or absent; the parts that cannot be
// read become index 0 and an empty name.
TEST(INIPMFlagsFactory, Definitions) {
    struct Case {
        const char* what;
        const char* value;  // null: no key
        std::int32_t index;
        const char* name;
        std::vector<std::string> errors;
    };
    // The index is read leniently and without an error: blanks are skipped, "-12abc" stops at the
    // letter and gives -12, "x7" gives 0, and 99999999999 is held at the 32-bit maximum
    // 2147483647. A name without its closing '|' counts as missing.
    const Case cases[] = {
        {"index and name", "3|NO DM|", 3, "NO DM", {}},
        {"index only", "5|", 5, "", {"error: Unable to locate BitFlag name for F"}},
        {"index with a letter first", "x7|LOCK|", 0, "LOCK", {}},
        {"index with blanks, sign and tail", "  -12abc|NEG|", -12, "NEG", {}},
        {"index beyond 32 bits", "99999999999|BIG|", 2147483647, "BIG", {}},
        {"name without a closing delimiter",
         "4|NAME",
         4,
         "",
         {"error: Unable to locate BitFlag name for F"}},
        {"empty record",
         "",
         0,
         "",
         {"error: Unable to locate PMFlag type: F", "error: Unable to locate BitFlag index for F",
          "error: Unable to locate BitFlag name for F"}},
        {"no record",
         nullptr,
         0,
         "",
         {"error: Unable to locate PMFlag type: F", "error: Unable to locate BitFlag index for F",
          "error: Unable to locate BitFlag name for F"}},
    };
    for (const Case& c : cases) {
        std::string content = "[FileInfo]\nPMFlags=F|\n[PMFlags]\n";
        // A null value writes no line for F, while an empty one writes "F="; both must lead to the
        // same three errors.
        if (c.value != nullptr) content += std::string("F=") + c.value + "\n";
        const FlagRead read = ReadFlags(content);
        ASSERT_EQ(read.flags.size(), 1u) << c.what;
        EXPECT_EQ(read.flags[0].GetIndex(), c.index) << c.what;
        EXPECT_EQ(read.flags[0].GetName(), c.name) << c.what;
        EXPECT_FALSE(read.flags[0].GetValue()) << c.what;
        EXPECT_EQ(read.errors, c.errors) << c.what;
    }
}

// Flags follow the listing B, A, C and not the order of the section. Index 1 is used twice and
// both flags are kept, without an error.
TEST(INIPMFlagsFactory, ListingOrderAndDuplicateIndexes) {
    const FlagRead read = ReadFlags(
        "[FileInfo]\nPMFlags=B|A|C|\n"
        "[PMFlags]\nA=1|FIRST|\nB=31|TOP|\nC=1|AGAIN|\n");
    ASSERT_EQ(read.flags.size(), 3u);
    EXPECT_EQ(read.flags[0].GetName(), "TOP");
    EXPECT_EQ(read.flags[1].GetName(), "FIRST");
    EXPECT_EQ(read.flags[2].GetName(), "AGAIN");
    EXPECT_EQ(read.flags[2].GetIndex(), 1);
    EXPECT_TRUE(read.errors.empty());
}

// The record A in [PMFlags] is not picked up, because only listed names are read.
TEST(INIPMFlagsFactory, MissingListing) {
    const FlagRead read = ReadFlags("[FileInfo]\nversion=8.1.24\n[PMFlags]\nA=1|X|\n");
    EXPECT_TRUE(read.flags.empty());
    EXPECT_EQ(
        read.errors,
        (std::vector<std::string>{"error: Unable to find INI key with following name: PMFlags"}));
}

class PMFlagDefinitionsTest : public ::testing::Test {
protected:
    // Resets before as well as after each test, so that definitions left by other code cannot
    // affect the result.
    void SetUp() override { PhysicalMatrixFlagTarget::ResetDefinitions(); }
    void TearDown() override { PhysicalMatrixFlagTarget::ResetDefinitions(); }
};

TEST_F(PMFlagDefinitionsTest, LoadedOnceIntoTheFlagTarget) {
    const TempIniFile ini("[FileInfo]\nPMFlags=A|B|\n[PMFlags]\nA=0|NO DM|\nB=31|TOP|\n");
    ExceptionAccumulator errors;
    EXPECT_EQ(LoadPMFlagDefinitions(errors, ini.Path()), 2u);
    EXPECT_TRUE(errors.IsEmpty());
    const auto& definitions = PhysicalMatrixFlagTarget::GetDefinitions();
    ASSERT_EQ(definitions.size(), 2u);
    EXPECT_EQ(definitions[1].GetName(), "TOP");
    // Index 31 is the top bit of a 32-bit mask, 1 shifted left by 31, hence the unsigned literal.
    EXPECT_EQ(definitions[1].GetMask(), 0x80000000u);
}

TEST_F(PMFlagDefinitionsTest, AFileWithoutDefinitionsLeavesNone) {
    ExceptionAccumulator errors;
    // Puts in an old definition first, so that the empty list below proves that a failed load
    // clears what was there.
    PhysicalMatrixFlagTarget::SetDefinitions({BitFlag("OLD", 0, false)});
    EXPECT_EQ(LoadPMFlagDefinitions(errors, "/nonexistent/QvTessaly.ini"), 0u);
    EXPECT_TRUE(PhysicalMatrixFlagTarget::GetDefinitions().empty());
    EXPECT_EQ(errors.Count(), 1);
}

TEST_F(PMFlagDefinitionsTest, TheShippedDatabase) {
    const std::string file = std::string(QV_SOURCE_DATA_DIR) + "/QvTessaly.ini";
    // Skips the test where the data file is absent, since loading would then only report an error.
    if (!IniFile::FileExists(file)) GTEST_SKIP() << "no " << file;
    ExceptionAccumulator errors;
    // A lower bound, so that definitions can be added to the database without changing this test.
    EXPECT_GE(LoadPMFlagDefinitions(errors, file), 2u);
    EXPECT_TRUE(errors.IsEmpty());
    std::vector<FilterDefinition> filters;
    IniFile ini(file, '|');
    INIFilterFactory factory(filters, INIFilterFactory::kListingKey);
    ini.RunFactory(factory, errors);
    EXPECT_FALSE(filters.empty());
    EXPECT_TRUE(errors.IsEmpty());
}

}  // namespace
}  // namespace qv
