/*
 * Checks how signals and aggregate signals are read from the hardware database, through the
 * catalogue's two section loaders and the two INI factories behind them. Most cases write a small
 * INI text to a temporary file, load it through Loaded and compare names, members and error texts
 * in order. A listing key under [FileInfo] names sections, each section's own Signals key names
 * entries, and each entry key holds one record of '|'-closed fields. Signals load before
 * aggregates, because an aggregate's members are looked up among the signals already read. The
 * chosen database path is process-wide state, which the fixture resets after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/INIAggregateSignalFactory.h"
#include "hwdb/INISignalFactory.h"
#include "hwdb/IniFile.h"
#include "hwdb/SignalCatalogue.h"
#include "hwdb/SignalTestSupport.h"
#include "hwdb/TempIniFile.h"
#include "model/INIError.h"

namespace qv {
namespace {

using test::DataFile;
using test::ErrorTexts;
using test::SignalTest;
using test_support::TempIniFile;

using SignalSectionsTest = SignalTest;
using SectionsTexts = std::vector<std::string>;

// The version has to be one the factories accept, otherwise the loads would report a version
// refusal instead of the record errors under test. Text appended straight after this lands in
// [FileInfo], which is where the listing keys are placed.
const std::string kSectionsHead = "[FileInfo]\nversion=8.1.24\n";

// Reads the file through the catalogue's section loaders; the file is also
// the process's hardware database (which the signal factory judges).
struct Loaded {
    // Holds the objects that the aggregates point to with plain pointers. Declared before the
    // aggregates, so it is destroyed after them.
    SignalCatalogue::SignalList signals;
    SignalCatalogue::AggregateList aggregates;
    ExceptionAccumulator errors;

    // The two keys name the listings to walk. Tests pass other keys to read a differently named
    // listing, or one that is absent.
    explicit Loaded(const TempIniFile& file, const std::string& signalKey = "Signals",
                    const std::string& aggregateKey = "AggregateSignals") {
        // Must come before the loading, since the version check on signals looks at this path and
        // not at the IniFile passed in. The path stays set after construction, until the fixture's
        // teardown.
        DatabasePath::Set(file.Path());
        IniFile ini(file.Path(), '|');
        SignalCatalogue::LoadSignalSection(ini, errors, signals, signalKey);
        // Needs the signal list filled by the call above; with an empty list no member name could
        // be found.
        SignalCatalogue::LoadAggregateSection(ini, errors, signals, aggregates, aggregateKey);
    }
    // Gives the names in load order, so comparisons also check the order of the walk.
    SectionsTexts SignalNames() const {
        SectionsTexts names;
        for (const auto& s : signals) names.push_back(s->GetName());
        return names;
    }
};

// A record reads "description|type|", and a field counts only when a delimiter closes it.
// "Video|ConnectorSignalType_Video" therefore has a description but no type, while "Video" alone
// lacks even the description. The description is judged first, so its absence gives the
// abbreviation error whatever follows. Type names must match exactly, including case, and fields
// after the type are ignored.
TEST_F(SignalSectionsTest, SignalRecords) {
    struct Case {
        const char* record;  // null: the key is absent
        const char* error;   // null: the signal is built
        // Compared only for refused records; the built ones carry 0 as a filler.
        std::int32_t errorType;
        ConnectorSignalType type;
    };
    const Case cases[] = {
        {"Video|ConnectorSignalType_Video|", nullptr, 0, ConnectorSignalType_Video},
        {"Video|ConnectorSignalType_Video", "Signal: N --> missing ConnectorSigType description",
         INIError::ErrorType_InvalidConnectorSigType, ConnectorSignalType_None},
        {"Video|connectorsignaltype_video|",
         "Signal: N --> invalid type: connectorsignaltype_video",
         INIError::ErrorType_InvalidConnectorSigType, ConnectorSignalType_None},
        {"Video|Video|", "Signal: N --> invalid type: Video",
         INIError::ErrorType_InvalidConnectorSigType, ConnectorSignalType_None},
        {"Video||ConnectorSignalType_Video|", "Signal: N --> missing ConnectorSigType description",
         INIError::ErrorType_InvalidConnectorSigType, ConnectorSignalType_None},
        {"|ConnectorSignalType_Video|",
         "Signal abbrev. found for which there is no definition --> N",
         INIError::ErrorType_InvalidSignalAbbreviation, ConnectorSignalType_None},
        {"Video", "Signal abbrev. found for which there is no definition --> N",
         INIError::ErrorType_InvalidSignalAbbreviation, ConnectorSignalType_None},
        {nullptr, "Signal abbrev. found for which there is no definition --> N",
         INIError::ErrorType_InvalidSignalAbbreviation, ConnectorSignalType_None},
        {"Sound|ConnectorSignalType_Audio|more|fields|", nullptr, 0, ConnectorSignalType_Audio},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record ? c.record : "(absent)");
        // The entry under test between two good ones: the walk goes on after
        // a refused record.
        std::string content = kSectionsHead + "Signals=S|\n[S]\nSignals=A|N|Z|\n" +
                              "A=a|ConnectorSignalType_Sync|\nZ=z|ConnectorSignalType_USB|\n";
        // The text so far ends inside [S], so the record joins that section. Leaving the line out
        // still keeps N in the listing, which is the absent-key case.
        if (c.record) content += std::string("N=") + c.record + "\n";
        const TempIniFile file(content);
        const Loaded loaded(file);
        if (c.error == nullptr) {
            EXPECT_TRUE(loaded.errors.IsEmpty());
            // Stops here on a mismatch, because the next line indexes the second signal.
            ASSERT_EQ(loaded.SignalNames(), (SectionsTexts{"A", "N", "Z"}));
            EXPECT_EQ(loaded.signals[1]->GetSignalType(), c.type);
            continue;
        }
        EXPECT_EQ(loaded.SignalNames(), (SectionsTexts{"A", "Z"}));
        // Exactly one error is expected, so the good neighbours A and Z must add none. It also
        // guards the access to the first error below.
        ASSERT_EQ(ErrorTexts(loaded.errors), SectionsTexts{std::string("error: ") + c.error});
        EXPECT_TRUE(loaded.errors.Contains<INIError>());
        EXPECT_EQ(ErrorTypeOf(*loaded.errors.Errors()[0]), c.errorType);
        EXPECT_EQ(loaded.errors.Errors()[0]->GetLocationCode(), 0);
    }
}

// The listed entry "cr" serves as the key for finding the record, but the built signal is called
// "c". Later lookups by name have to use the short form.
TEST_F(SignalSectionsTest, BuiltSignalsCarryTheirRecord) {
    const TempIniFile file(kSectionsHead + "Signals=S|\n[S]\nSignals=cr|Y|\n" +
                           "cr=Composite|ConnectorSignalType_Video|\n" +
                           "Y=RS-422 Y|ConnectorSignalType_422_Y|\n");
    const Loaded loaded(file);
    EXPECT_TRUE(loaded.errors.IsEmpty());
    ASSERT_EQ(loaded.SignalNames(), (SectionsTexts{"c", "Y"}));  // "cr" names the signal "c"
    EXPECT_EQ(loaded.signals[0]->GetDescription(), "Composite");
    EXPECT_EQ(loaded.signals[1]->GetSignalType(), ConnectorSignalType_422_Y);
    EXPECT_TRUE(loaded.signals[1]->IsData());
}

// Walks the listing field by field: "Empty", "NoKey" and "Lead" each give an error because their
// first signal name is missing, and "One" gives A. The empty field after "Lead" then ends the
// walk, so the valid "After" section adds neither a signal nor an error.
TEST_F(SignalSectionsTest, ListingWalk) {
    const TempIniFile file(kSectionsHead +
                           "Signals=Empty|One|NoKey|Lead||After|\n"
                           "Signals2.6=One\n"  // no delimiter: no section
                           "[Empty]\nSignals=\n"
                           "[One]\nSignals=A||B|\nA=a|ConnectorSignalType_Sync|\n"
                           "B=b|ConnectorSignalType_Sync|\n"
                           "[NoKey]\nA=a|ConnectorSignalType_Sync|\n"
                           "[Lead]\nSignals=|A|\n"
                           "[After]\nSignals=A|\nA=a|ConnectorSignalType_Sync|\n");
    const Loaded loaded(file);
    // "One" lists A only (the list ends at its empty field); the listing
    // ends before "After".
    EXPECT_EQ(loaded.SignalNames(), SectionsTexts{"A"});
    const std::string lead = "error: No signal listings found for this type of signal --> ";
    // Three errors in listing order also show that the absent AggregateSignals key reports
    // nothing.
    EXPECT_EQ(ErrorTexts(loaded.errors), (SectionsTexts{lead + "Empty", lead + "NoKey", lead + "Lead"}));
    EXPECT_EQ(ErrorTypeOf(*loaded.errors.Errors()[0]),
              INIError::ErrorType_InvalidSignalAbbreviation);

    // One key has a value without a closing delimiter, the other does not exist. Both count as an
    // empty listing and pass silently, unlike a listed section that turns out to hold no signals.
    for (const char* key : {"Signals2.6", "Signals2.10"}) {
        const Loaded none(file, key, "AggregateSignals2.3");
        EXPECT_TRUE(none.signals.empty());
        EXPECT_TRUE(none.errors.IsEmpty()) << key;
    }
}

// An aggregate record is a description followed by member names, each closed by a delimiter.
// Members are matched by signal name, not by record key, and one unknown member refuses the whole
// aggregate. At least one member is required, so "Group|" and "Group||A|" fail alike.
TEST_F(SignalSectionsTest, AggregateRecords) {
    const std::string signals =
        "Signals=S|\n[S]\nSignals=A|B|cr|\n"
        "A=a|ConnectorSignalType_Video|\nB=b|ConnectorSignalType_Audio|\n"
        "cr=c|ConnectorSignalType_Video|\n";
    struct Case {
        const char* record;
        const char* error;  // null: built
        // Expected members in record order; a repeated name keeps its first position, so "B|A|B"
        // gives B, A.
        std::vector<const char*> members;
    };
    // The cases keep pointers into this string, so it must outlive them and stay unchanged.
    const std::string bad = "INI Error: Error in the definition for aggregate signal Group";
    const Case cases[] = {
        {"Group|A|B|", nullptr, {"A", "B"}},
        {"Group|B|A|B|", nullptr, {"B", "A"}},  // a second B is dropped
        {"Group|A||B|", nullptr, {"A"}},        // members end at an empty field
        {"Group|c|", nullptr, {"c"}},           // the signal read under "cr"
        {"Group|cr|", bad.c_str(), {}},         // ... is not named "cr"
        {"Group|A|Unknown|", bad.c_str(), {}},
        {"Group|", bad.c_str(), {}},
        {"Group||A|", bad.c_str(), {}},
        {"|A|", "Signal abbrev. found for which there is no definition --> N", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // The aggregate listing goes in before the signal text, because that text opens [S] and a
        // key written after it would no longer belong to [FileInfo].
        const TempIniFile file(kSectionsHead + "AggregateSignals=G|\n" + signals +
                               "[G]\nSignals=N|\nN=" + c.record + "\n");
        const Loaded loaded(file);
        if (c.error != nullptr) {
            EXPECT_TRUE(loaded.aggregates.empty());
            EXPECT_EQ(ErrorTexts(loaded.errors), SectionsTexts{std::string("error: ") + c.error});
            continue;
        }
        EXPECT_TRUE(loaded.errors.IsEmpty());
        ASSERT_EQ(loaded.aggregates.size(), 1u);
        const AggregateSignal& group = *loaded.aggregates[0];
        EXPECT_EQ(group.GetName(), "N");
        EXPECT_EQ(group.GetDescription(), "Group");
        SectionsTexts names;
        for (const ZoSignal* m : group.Members()) names.push_back(m->GetName());
        EXPECT_EQ(names, SectionsTexts(c.members.begin(), c.members.end()));
    }
}

// Two sections may define the same name, and both signals stay in the list. A member lookup for
// "M" then settles on the later one.
TEST_F(SignalSectionsTest, AggregateMembersAreTheLastSignalOfTheirName) {
    const TempIniFile file(kSectionsHead + "Signals=S|T|\nAggregateSignals=G|\n" +
                           "[S]\nSignals=M|\nM=early|ConnectorSignalType_Audio|\n" +
                           "[T]\nSignals=M|\nM=late|ConnectorSignalType_Stereo|\n" +
                           "[G]\nSignals=Mono|\nMono=Mono|M|\n");
    const Loaded loaded(file);
    ASSERT_EQ(loaded.signals.size(), 2u);
    ASSERT_EQ(loaded.aggregates.size(), 1u);
    // Compares addresses, since both candidates have the same name and a name check could not tell
    // them apart.
    EXPECT_EQ(loaded.aggregates[0]->Members(), std::vector<ZoSignal*>{loaded.signals[1].get()});
    EXPECT_EQ(loaded.aggregates[0]->GetSignalTypes(),
              std::set<ConnectorSignalType>{ConnectorSignalType_Stereo});
}

// Both factories refuse by throwing from their constructors, so building a temporary is enough to
// run the check. Version 1.8.0 is refused, 1.9.0 and later ones are accepted.
TEST_F(SignalSectionsTest, VersionChecks) {
    const std::string old = DataFile("signals-old-version.ini");
    const std::string good = DataFile("signals-catalogue.ini");
    SignalCatalogue::SignalList signals;
    SignalCatalogue::AggregateList aggregates;
    // Runs a construction that must throw and checks the text, type and location code of the
    // error. Returning normally is recorded as a failure.
    const auto expectRefusal = [](auto make, const std::string& text) {
        try {
            make();
            ADD_FAILURE() << "no refusal";
        } catch (INIError& e) {
            EXPECT_EQ(std::string(e.GetText()), "error: " + text);
            EXPECT_EQ(ErrorTypeOf(e), INIError::ErrorType_IncompatibleINIVersion);
            EXPECT_EQ(e.GetLocationCode(), 0);
        }
    };

    // The signal factory judges the process's database file, whatever file
    // is read; the aggregate factory judges the file it is given.
    DatabasePath::Set(old);
    expectRefusal([&] { INISignalFactory(signals, "Signals"); },
                  "INI version: 1.8.0 --> incompatible version for this Signal factory");
    const IniFile oldFile(old, '|');
    const IniFile goodFile(good, '|');
    // The process path still names the old file here, so success shows that only the file passed
    // in counts.
    EXPECT_NO_THROW(INIAggregateSignalFactory(signals, aggregates, goodFile, "AggregateSignals"));
    expectRefusal([&] { INIAggregateSignalFactory(signals, aggregates, oldFile, "G"); },
                  "INI version: 1.8.0 --> incompatible version for this Aggregate Signal factory");

    DatabasePath::Set(good);
    EXPECT_NO_THROW(INISignalFactory(signals, "Signals"));
    // A file that does not exist gives no version, and that is refused just like an old one, with
    // "Missing...<unknown>" in place of the number.
    DatabasePath::Set(DataFile("no-such-file.ini"));
    expectRefusal([&] { INISignalFactory(signals, "Signals"); },
                  "Missing...<unknown> --> incompatible version for this Signal factory");

    // "1.10" shows that the parts are compared as numbers: as text it would sort before the
    // refused 1.8.0. It also has only two parts, which is accepted.
    for (const char* version : {"1.9.0", "1.10", "2.0.1", "8.1.24"}) {
        const TempIniFile file(std::string("[FileInfo]\nversion=") + version + "\n");
        DatabasePath::Set(file.Path());
        EXPECT_NO_THROW(INISignalFactory(signals, "Signals")) << version;
    }
}

}  // namespace
}  // namespace qv
