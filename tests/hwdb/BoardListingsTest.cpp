/*
 * Checks how an IniFile walks its board listings and hands each record to a factory, and how the
 * factories judge the version of the database file. A recording factory stands in for the real
 * converters in the walk tests, so sections, ids and record texts can be compared directly. Faults
 * met during the walk are collected in an ExceptionAccumulator, whereas an unsuitable version
 * throws from the factory's constructor. The chosen database path is shared by the whole process,
 * so it must be set before a factory is built and is reset after each fixture test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/HwdbTestSupport.h"
#include "hwdb/INIVersionCheck.h"
#include "hwdb/INI_IOBoardFactory.h"
#include "hwdb/IniFile.h"
#include "hwdb/TempIniFile.h"
#include "model/Board.h"
#include "model/INIError.h"

namespace qv {
namespace {

// The folder comes from a macro that the build has to define.
const std::string kDataDir = QV_TEST_DATA_DIR;

// Records what the walk hands to a converter; a record "bad|" is refused.
class RecordingFactory : public INIBoardFactory {
public:
    using INIBoardFactory::INIBoardFactory;

    void ConvertBoardRecord(std::unique_ptr<WinDelimiterParser> record, const std::string& section,
                            const std::string& boardIdText) override {
        // Recorded before the check below, so a refused record still appears among the calls.
        // Reading the remainder must not consume the record, as the first field is looked at
        // afterwards.
        calls.emplace_back(section, boardIdText, record->GetRemainder());
        if (record->PeekField() == "bad") {
            // RunFactory is expected to catch this, store it in the accumulator and go on with the
            // next record.
            throw INIError(INIError::ErrorType_InvalidBoardID, "bad record");
        }
    }

    std::vector<std::tuple<std::string, std::string, std::string>> calls;
};

using test_support::Texts;

class BoardListingsTest : public ::testing::Test {
protected:
    // Without this, a path set by one test would still be in force for the next.
    void TearDown() override { DatabasePath::Reset(); }

    // Walks one listing key of the listings fixture.
    RecordingFactory& Walk(const std::string& key) {
        // Replaces the factory of the previous walk, so a reference returned earlier is no longer
        // valid. Errors are not cleared here and add up over several walks unless the test clears
        // them.
        factory_ = std::make_unique<RecordingFactory>(boards_, key);
        file_.RunFactory(*factory_, errors_);
        return *factory_;
    }

    IniFile file_{kDataDir + "/hwdb_listings.ini", '|'};
    INIBoardFactory::BoardList boards_;
    ExceptionAccumulator errors_;
    // Declared last and so destroyed first, while the board list it was built with still exists.
    std::unique_ptr<RecordingFactory> factory_;
};

using Call = std::tuple<std::string, std::string, std::string>;

TEST_F(BoardListingsTest, WalkOverSectionsAndBoards) {
    // "third|" follows "bad|" in the calls, so a refused record does not end its section. IO
    // sections without a listing then add one error each, after the error of the record.
    const RecordingFactory& f = Walk("IOBoards");
    EXPECT_EQ(f.calls, (std::vector<Call>{{"ZoCoreRootNode_Torvane", "0x10", "first|"},
                                          {"ZoCoreRootNode_Torvane", "0x11", "bad|"},
                                          {"ZoCoreRootNode_Torvane", "0x12", "third|"}}));
    // The refused record, then the two IO sections without a board listing.
    EXPECT_EQ(Texts(errors_),
              (std::vector<std::string>{
                  "error: bad record",
                  "error: Board type: IOBoard No board listings found for this enclosure --> "
                  "ZoCoreRootNode_16W",
                  "error: Board type: IOBoard No board listings found for this enclosure --> "
                  "ZoCoreRootNode_4WR"}));
    EXPECT_EQ(ErrorTypeOf(*errors_.Errors()[1]), INIError::ErrorType_InvalidEnclosureDescription);
}

// Both keys give the same single error, which names the key and the file, and no record reaches
// the factory.
TEST_F(BoardListingsTest, MissingOrEmptyListingKey) {
    for (const char* key : {"IOBoards2.7", "IOBoards2.2"}) {
        SCOPED_TRACE(key);
        // The fixture is shared by both passes, so the first error has to go before the count is
        // checked again.
        errors_.Clear();
        EXPECT_TRUE(Walk(key).calls.empty());
        ASSERT_EQ(errors_.Count(), 1);
        EXPECT_EQ(errors_.Errors()[0]->GetText(),
                  "error: Board type: IOBoard Wrong INI structure? --> No " + std::string(key) +
                      " defined in " + file_.GetFileName());
        EXPECT_EQ(errors_.Errors()[0]->GetLocationCode(), 0);
    }
}

TEST_F(BoardListingsTest, EmptyFieldInTheMiddleEndsTheListing) {
    // The two sections without a listing, reported under "IOBoards", bring no error here, because
    // the walk stops at the empty field before it gets to them.
    EXPECT_EQ(Walk("IOBoards2.3").calls.size(), 3u);  // Torvane only
    EXPECT_EQ(Texts(errors_), (std::vector<std::string>{"error: bad record"}));
}

// For IO boards a section without a listing is an error, but for centre boards it is skipped in
// silence. A listing key that is not defined at all is still reported for both kinds.
TEST_F(BoardListingsTest, CenterKindPassesOverSectionsWithoutListing) {
    EXPECT_EQ(Walk("CenterBoards2.6").calls.size(), 3u);
    EXPECT_EQ(Texts(errors_), (std::vector<std::string>{"error: bad record"}));
    errors_.Clear();
    Walk("CenterBoards");
    EXPECT_EQ(Texts(errors_),
              (std::vector<std::string>{"error: Board type: CenterBoard Wrong INI structure? --> "
                                        "No CenterBoards defined in " +
                                        file_.GetFileName()}));
}

// The file keeps no memory of sections already walked, so the second key yields all three records
// again. Each count is read before the next walk replaces the factory.
TEST_F(BoardListingsTest, SameSectionUnderTwoKeysIsWalkedForEach) {
    EXPECT_EQ(Walk("IOBoards").calls.size(), 3u);
    EXPECT_EQ(Walk("IOBoards2.6").calls.size(), 3u);
}

// The kind follows from the start of the key, and a version suffix such as "2.10" makes no
// difference. A key of no known kind counts as an IO board listing.
TEST(BoardListingKinds, KindAndNodeTypeOfListingKeys) {
    const std::tuple<const char*, const char*, ConfigNodeType> cases[] = {
        {"IOBoards2.10", "IOBoard", ConfigNodeType_IOBoard},
        {"CenterBoards2.6", "CenterBoard", ConfigNodeType_CenterBoard},
        {"CPUBoards", "CPUBoard", ConfigNodeType_CPUBoard},
        {"Anything", "IOBoard", ConfigNodeType_IOBoard},
    };
    for (const auto& [key, kind, type] : cases) {
        EXPECT_EQ(INIBoardFactory::KindOfListingKey(key), kind) << key;
        EXPECT_EQ(INIBoardFactory::NodeTypeOfListingKey(key), type) << key;
    }
}

TEST_F(BoardListingsTest, AFaultyIORecordCostsOnlyItsBoard) {
    // Has to come before the factory is built, because the constructor already checks the version
    // of the chosen file.
    DatabasePath::Set(kDataDir + "/hwdb_io_boards.ini");
    IniFile file(DatabasePath::Current(), '|');
    INI_IOBoardFactory factory(boards_, "IOBoards", false);
    file.RunFactory(factory, errors_);
    ASSERT_EQ(boards_.size(), 2u);
    EXPECT_EQ(boards_[0]->GetName(), "AIN8");
    // Board 0x103 comes after the faulty 0x102, which shows that the walk went on. The failed
    // board leaves one error and no half-built entry in the list.
    EXPECT_EQ(boards_[1]->GetName(), "VOUT8");
    EXPECT_EQ(boards_[1]->GetBoardID(), 0x103u);
    ASSERT_EQ(errors_.Count(), 1);
    EXPECT_STREQ(errors_.Errors()[0]->GetText(),
                 "error: Halvex8x8  IOBoard  0x000102 Invalid ConnectorType --> <unknown>");
}

// The factories judge the one database file the process chose.
TEST_F(BoardListingsTest, VersionRuleJudgesTheChosenFile) {
    test_support::TempIniFile good("[FileInfo]\nversion=8.1.24\n");
    test_support::TempIniFile old("[FileInfo]\nversion=1.8\n", "old.ini");

    DatabasePath::Set(good.Path());
    EXPECT_NO_THROW(INI_IOBoardFactory(boards_, "IOBoards", false));

    // A good default-named file in the current folder does not save an old chosen file.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::copy_file(good.Path(), old.Dir() / "QvTessaly.ini");
    // "old.ini" is a relative path, so the current folder has to be the one holding it. That
    // folder now also has the good copy, which would hide the fault if a factory fell back to the
    // default name.
    std::filesystem::current_path(old.Dir());
    DatabasePath::Set("old.ini");
    try {
        INI_IOBoardFactory factory(boards_, "IOBoards", false);
        ADD_FAILURE() << "version 1.8 accepted";
    } catch (INIError& e) {
        EXPECT_EQ(ErrorTypeOf(e), INIError::ErrorType_IncompatibleINIVersion);
        EXPECT_STREQ(e.GetText(),
                     "error: INI version: 1.8 --> incompatible version for this IOBoard factory");
        EXPECT_EQ(e.GetLocationCode(), 0);
    }
    // With true as the last argument, the same old file is accepted.
    EXPECT_NO_THROW(INI_IOBoardFactory(boards_, "IOBoards", true));
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    std::filesystem::current_path(cwd);

    // A missing file is not reported as such. Its version reads as "Missing...<unknown>" and is
    // refused like one that is too old.
    DatabasePath::Set((old.Dir() / "absent.ini").string());
    try {
        INI_IOBoardFactory factory(boards_, "IOBoards", false);
        ADD_FAILURE() << "missing file accepted";
    } catch (INIError& e) {
        EXPECT_STREQ(e.GetText(),
                     "error: Missing...<unknown> --> incompatible version for this "
                     "IOBoard factory");
    }
}

// The same check serves all five factories, and only the name in the message changes. Version
// 1.8.3 is refused for each of them, while 1.9 passes for signals, so the limit there lies above
// 1.8.3 and no higher than 1.9.
TEST(INIVersionCheck, RefusalNamesTheFactory) {
    test_support::TempIniFile old("[FileInfo]\nversion=1.8.3\n");
    const IniFile file(old.Path(), '|');
    const std::pair<const char*, const char*> cases[] = {
        {kIOBoardFactoryName, "IOBoard"},
        {kCenterBoardFactoryName, "CenterBoard"},
        {kCPUBoardFactoryName, "CPUBoard"},
        {kSignalFactoryName, "Signal"},
        {kAggregateSignalFactoryName, "Aggregate Signal"},
    };
    for (const auto& [name, shown] : cases) {
        try {
            INIVersionCheck(file, name);
            ADD_FAILURE() << name;
        } catch (INIError& e) {
            EXPECT_EQ(e.GetText(), "error: INI version: 1.8.3 --> incompatible version for this " +
                                       std::string(shown) + " factory");
        }
    }
    test_support::TempIniFile good("[FileInfo]\nversion=1.9\n");
    EXPECT_NO_THROW(INIVersionCheck(IniFile(good.Path(), '|'), kSignalFactoryName));
}

}  // namespace
}  // namespace qv
