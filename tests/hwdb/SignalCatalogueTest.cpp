/*
 * Exercises the SignalCatalogue singleton: loading signals and aggregates from sample files,
 * looking them up, filing signals of a model, grouping signals into aggregates and changing a
 * document's model. The main fixture loads the sample before each test, and its static helpers
 * reach the shared instance. Model signals enter as temporary signals owned by the catalogue;
 * filing then moves those with a standard name into the standard list and repoints the aggregates.
 * Small document classes record or supply what the catalogue asks of a model. The load tests start
 * without the sample and choose their own files, setting the database path before each load.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/IniFile.h"
#include "hwdb/SignalCatalogue.h"
#include "hwdb/SignalCatalogueDocument.h"
#include "hwdb/SignalTestSupport.h"
#include "model/TestNodes.h"

namespace qv {
namespace {

using test::DataFile;
using test::ErrorTexts;
using test::SignalTest;

using CatalogueTexts = std::vector<std::string>;
using Nodes = std::vector<ConfigNode*>;

// The catalogue loaded from the sample of signal sections.
class SignalCatalogueTest : public SignalTest {
protected:
    void SetUp() override {
        const std::string file = DataFile("signals-catalogue.ini");
        // The path has to be set before the load and to the same file, because the signal
        // factories judge the version of the process's database, not of the file passed in.
        DatabasePath::Set(file);
        EXPECT_EQ(catalogue().LoadFromHardwareDatabase(errors_, file), "INI version: 8.1.24");
        // GoogleTest evaluates the streamed part just when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(errors_.IsEmpty()) << ErrorTexts(errors_).front();
    }

    static SignalCatalogue& catalogue() { return SignalCatalogue::Instance(); }
    // Null when no standard signal has the name; of several with one name it gives the first.
    static ZoSignal* Standard(const std::string& name) {
        return catalogue().FindStandardSignal(name);
    }
    static CatalogueTexts StandardNames() {
        // The catalogue appends to the list it is given, so each of these helpers starts with an
        // empty one.
        CatalogueTexts names;
        catalogue().GetStandardSignalNames(names);
        return names;
    }
    static CatalogueTexts TemporaryNames() {
        CatalogueTexts names;
        catalogue().GetTemporarySignalNames(names);
        return names;
    }
    static CatalogueTexts MemberNames(const std::string& aggregate) {
        CatalogueTexts names;
        catalogue().GetAggregateConstituentNames(aggregate, names);
        return names;
    }
    // A new signal of the model, held by the catalogue as a temporary signal.
    static ZoSignal* ModelSignal(const std::string& name, const std::string& description,
                                 ConnectorSignalType type = ConnectorSignalType_Video) {
        // The catalogue owns the signal from here on; the returned pointer is for comparing and
        // must not be deleted.
        return catalogue().AddTemporarySignal(std::make_unique<ZoSignal>(name, description, type));
    }
    // Tells whether a node still exists by its id, since a pointer to a destroyed node could not
    // be used to ask. Lookup throws QvError for an id that is gone.
    static bool IsLive(std::uint32_t id) {
        try {
            ConfigNode::Lookup(id);
            return true;
        } catch (QvError&) {
            return false;
        }
    }

    ExceptionAccumulator errors_;
};

TEST_F(SignalCatalogueTest, LoadsSignalsAndAggregatesInFileOrder) {
    // "M" stands twice, at index 8 and at index 11: the load keeps both definitions instead of
    // merging them.
    EXPECT_EQ(StandardNames(),
              (CatalogueTexts{"R", "G", "B", "H", "V", "c", "L", "Rt", "M", "TX", "RX", "M", "HD"}));
    CatalogueTexts aggregates;
    catalogue().GetAggregateNames(aggregates);
    EXPECT_EQ(aggregates, (CatalogueTexts{"RGBHV", "RGB", "Composite", "Stereo-1", "Mono", "RS422"}));
    EXPECT_EQ(MemberNames("RGBHV"), (CatalogueTexts{"R", "G", "B", "H", "V"}));
    EXPECT_EQ(MemberNames("Composite"), CatalogueTexts{"c"});
    EXPECT_TRUE(MemberNames("Unknown").empty());
    EXPECT_TRUE(TemporaryNames().empty());

    // The aggregates' member "M" is the later definition.
    ZoSignal* lateMono = catalogue().StandardSignals()[11].get();
    // Compares pointers, as both signals named "M" would satisfy a comparison by name.
    EXPECT_EQ(catalogue().FindAggregate("Mono")->Members(), std::vector<ZoSignal*>{lateMono});
    EXPECT_EQ(catalogue().Get422AggregateNames(), CatalogueTexts{"RS422"});

    // A second load appends a second copy.
    catalogue().LoadFromHardwareDatabase(errors_, DataFile("signals-catalogue.ini"));
    // Loading does not clear what is there: 13 signals become 26, and 6 aggregates become 12.
    EXPECT_EQ(StandardNames().size(), 26u);
    EXPECT_EQ(catalogue().AggregateSignals().size(), 12u);
}

TEST_F(SignalCatalogueTest, Lookups) {
    SignalCatalogue& c = catalogue();
    // The two lookups differ for a repeated name, so they must not be exchanged for one another:
    // here they describe different signals.
    EXPECT_EQ(Standard("M")->GetDescription(), "Mono");  // the first of the name
    EXPECT_EQ(c.GetSignalInfo("M"), "Mono (late)");      // the last of the name
    EXPECT_EQ(c.GetSignalInfo("Nothing"), "");
    EXPECT_EQ(c.GetAggregateInfo("Stereo-1"), "Stereo Pair");
    EXPECT_EQ(c.GetAggregateInfo("Nothing"), "");
    EXPECT_EQ(c.FindAggregate("Nothing"), nullptr);
    EXPECT_EQ(Standard("r"), nullptr);  // names compare exactly
    EXPECT_TRUE(c.IsStandardSignal("HD"));
    EXPECT_FALSE(c.IsTemporarySignal("HD"));

    EXPECT_EQ(c.GetSignalType("HD"), ConnectorSignalType_HD_SerialDigitalVideo);
    // An unknown name gives an empty text, the type None or a fixed phrase, depending on the
    // method, and not an exception.
    EXPECT_EQ(c.GetSignalType("Nothing"), ConnectorSignalType_None);
    EXPECT_EQ(c.GetSignalTypeText("TX"), "422-X");
    EXPECT_EQ(c.GetSignalTypeText("L"), "Stereo Audio");
    EXPECT_EQ(c.GetSignalTypeText("Nothing"), "Unrecognized Signal");
    EXPECT_EQ(SignalCatalogue::SignalTypeText(ConnectorSignalType_DigitalAV), "Digital A/V");
    EXPECT_EQ(SignalCatalogue::SignalTypeText(ConnectorSignalType_Unspecified), "Unspecified");
    // Takes a plain number, so values outside the known types, below or above, must come out as
    // the fallback text.
    EXPECT_EQ(SignalCatalogue::SignalTypeText(-1), "Unrecognized Signal");
    EXPECT_EQ(SignalCatalogue::SignalTypeText(28), "Unrecognized Signal");

    // Stops the test before the null pointer that an unknown aggregate would give is dereferenced.
    ASSERT_NE(c.GetAggregateSignalTypes("RGBHV"), nullptr);
    // Five members share two signal types, and the set holds each type once.
    EXPECT_EQ(
        *c.GetAggregateSignalTypes("RGBHV"),
        (std::set<ConnectorSignalType>{ConnectorSignalType_Video, ConnectorSignalType_HVSync}));
    EXPECT_EQ(c.GetAggregateSignalTypes("Nothing"), nullptr);
}

TEST_F(SignalCatalogueTest, FilingModelSignals) {
    ZoSignal* oldGreen = Standard("G");
    // Taken before the filing, which destroys the old signal and leaves oldGreen dangling.
    const std::uint32_t oldGreenId = oldGreen->GetId();
    ZoSignal* green = ModelSignal("G", "model green");
    ZoSignal* key = ModelSignal("Key", "key signal");

    // "G" is a standard name, so the model's signal takes over the place at index 1 and the old
    // one is destroyed. "Key" is not, so it stays temporary.
    catalogue().AddSignals({green, key});
    EXPECT_EQ(StandardNames()[1], "G");
    EXPECT_EQ(catalogue().StandardSignals()[1].get(), green);
    EXPECT_FALSE(IsLive(oldGreenId));
    EXPECT_EQ(catalogue().GetSignalInfo("G"), "model green");
    for (const char* name : {"RGBHV", "RGB"}) {
        // "G" is the second member of both aggregates. Members are plain pointers, so each
        // aggregate must be pointed at the new signal or it would keep the address of the
        // destroyed one.
        EXPECT_EQ(catalogue().FindAggregate(name)->Members()[1], green) << name;
    }
    EXPECT_EQ(TemporaryNames(), CatalogueTexts{"Key"});
    EXPECT_TRUE(catalogue().IsTemporarySignal("Key"));
    EXPECT_EQ(catalogue().FindTemporarySignal("Key"), key);
    // The signal was made with the type Video, yet the answer is None: this lookup does not see
    // temporary signals.
    EXPECT_EQ(catalogue().GetSignalType("Key"), ConnectorSignalType_None);

    // Filing the same signals again changes nothing.
    catalogue().AddSignals({green, key});
    EXPECT_EQ(TemporaryNames(), CatalogueTexts{"Key"});
    EXPECT_EQ(StandardNames().size(), 13u);
    EXPECT_EQ(catalogue().StandardSignals()[1].get(), green);

    // Temporary signals filed before stay when other signals are filed.
    ZoSignal* red = ModelSignal("R", "model red");
    catalogue().AddSignals({red});
    EXPECT_EQ(TemporaryNames(), CatalogueTexts{"Key"});
    EXPECT_EQ(Standard("R"), red);

    // A name that no temporary signal has is passed over, and the names after it are still
    // handled.
    catalogue().RemoveTemporarySignals({"Nothing", "Key"});
    EXPECT_TRUE(TemporaryNames().empty());
}

TEST_F(SignalCatalogueTest, FilingSignalsNotHeldYetTakesThemOver) {
    // Here the test owns the signals at first, unlike those made by ModelSignal.
    auto blue = std::make_unique<ZoSignal>("B", "model blue", ConnectorSignalType_Video);
    auto extra = std::make_unique<ZoSignal>("Extra", "extra", ConnectorSignalType_Sync);
    test::LeafNode notASignal("N", ConfigNodeType_Enclosure);
    // Nodes that are no signals and null entries are skipped, and the signal after them is still
    // filed. The skipped node lives on the stack, so the catalogue must not take it over.
    catalogue().AddSignals({blue.get(), &notASignal, nullptr, extra.get()});
    // release() gives up the test's ownership while yielding the pointer to compare. Without it
    // the signal would be deleted twice, by the test and by the catalogue.
    EXPECT_EQ(Standard("B"), blue.release());
    EXPECT_EQ(catalogue().FindTemporarySignal("Extra"), extra.release());
    EXPECT_EQ(TemporaryNames(), CatalogueTexts{"Extra"});
}

TEST_F(SignalCatalogueTest, ASecondModelSignalOfOneNameStaysTemporary) {
    ZoSignal* first = ModelSignal("V", "one");
    ZoSignal* second = ModelSignal("V", "two");
    // The first "V" replaces the standard signal from the file. The second finds the place taken
    // by a model signal and stays temporary, so neither of the two is destroyed.
    catalogue().ReconcileWithStandard();
    EXPECT_EQ(Standard("V"), first);
    EXPECT_EQ(catalogue().FindTemporarySignal("V"), second);
    EXPECT_EQ(catalogue().AddTemporarySignal(nullptr), nullptr);
    // One of them is now standard and the other temporary; both count as held, so the temporary
    // list does not grow.
    catalogue().AddTemporarySignals({first, second});  // held already: not again
    EXPECT_EQ(TemporaryNames(), CatalogueTexts{"V"});
}

// The result is no ordinary three-way comparison. It is -1 when the first name is not a standard
// signal, 0 when both are and the second stands earlier in the file, and 1 otherwise. So ("G",
// "R") gives 0, while ("R", "R") and ("R", "Nope") give 1; a sort that expects equal names to
// compare as equal cannot use it directly.
TEST_F(SignalCatalogueTest, CompareSignalOrder) {
    ModelSignal("Key", "key");
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"R", "G", 1},    {"G", "R", 0},    {"R", "R", 1},      {"R", "Key", 1},
        {"R", "Nope", 1}, {"Key", "R", -1}, {"Key", "Key", -1}, {"Nope", "Key", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(catalogue().CompareSignalOrder(c.a, c.b), c.order) << c.a << " " << c.b;
    }
}

TEST_F(SignalCatalogueTest, GroupIntoAggregates) {
    // Picks signals by their place in the sample file, the one way to tell the two named "M"
    // apart. The index names below must follow the file's order.
    const auto S = [](std::size_t index) -> ConfigNode* {
        return catalogue().StandardSignals()[index].get();
    };
    // R G B H V c L Rt M TX RX M' HD
    enum { R, G, B, H, V, c, L, Rt, M, TX, RX, M2, HD };
    struct Case {
        const char* what;
        Nodes signals;
        CatalogueTexts names;
    };
    // The larger aggregate has to win: R, G, B, H and V give RGBHV, not RGB with H and V left
    // over. Signals are matched by identity, so the earlier "M" finds nothing and the later one
    // finds Mono.
    const Case cases[] = {
        {"none", {}, {}},
        {"one aggregate", {S(B), S(G), S(R)}, {"RGB"}},
        {"the larger first", {S(R), S(G), S(B), S(H), S(V)}, {"RGBHV"}},
        {"two apart", {S(L), S(TX), S(Rt), S(RX)}, {"Stereo-1", "RS422"}},
        {"a rest without aggregate", {S(R), S(G), S(B), S(L)}, {"RGB"}},
        {"by identity", {S(M)}, {}},
        {"the member itself", {S(M2)}, {"Mono"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        // The entry put in beforehand shows that names are appended and that the returned count is
        // the length of the whole list: one aggregate found gives 2.
        CatalogueTexts names{"before"};
        EXPECT_EQ(catalogue().GroupIntoAggregates(tc.signals, names), tc.names.size() + 1);
        names.erase(names.begin());
        EXPECT_EQ(names, tc.names);
    }

    CatalogueTexts exact;
    // The order of the signals does not matter: RX before TX still finds RS422.
    EXPECT_EQ(catalogue().FindExactAggregates({S(RX), S(TX)}, exact), 1u);
    EXPECT_EQ(exact, CatalogueTexts{"RS422"});
    EXPECT_EQ(catalogue().FindExactAggregates({S(R), S(G), S(B), S(H)}, exact), 1u);
    // No signals give 0, although the same list was filled by an earlier call.
    EXPECT_EQ(catalogue().FindExactAggregates({}, exact), 0u);

    // Both entries for R go, not just the first, and the missing B does not prevent the removal. L
    // is no member and stays.
    Nodes work{S(R), S(L), S(R), S(G)};
    catalogue().RemoveAggregateMembers("RGB", work);
    EXPECT_EQ(work, Nodes{S(L)});
    catalogue().RemoveAggregateMembers("Nothing", work);
    EXPECT_EQ(work, Nodes{S(L)});
}

TEST_F(SignalCatalogueTest, Find422Aggregate) {
    ConfigNode* tx = Standard("TX");
    ConfigNode* rx = Standard("RX");
    // These have the two 422 types but belong to no aggregate and are not held by the catalogue,
    // so a match by type alone would show up as an error.
    ZoSignal looseX("X", "x", ConnectorSignalType_422_X);
    ZoSignal looseY("Y", "y", ConnectorSignalType_422_Y);
    struct Case {
        Nodes signals;
        const char* name;
    };
    // Exactly the two members are wanted, in either order. The same signal twice, one alone, or
    // the pair with a third signal gives an empty name.
    const Case cases[] = {
        {{tx, rx}, "RS422"},
        {{rx, tx}, "RS422"},
        {{tx, tx}, ""},
        {{tx}, ""},
        {{tx, rx, Standard("R")}, ""},
        {{&looseX, &looseY}, ""},
        {{tx, Standard("R")}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(catalogue().Find422Aggregate(c.signals), c.name) << c.signals.size();
    }
}

TEST_F(SignalCatalogueTest, SignalFamilyCodes) {
    // Case counts, so "rgbhv" falls to 900, the answer for names that match nothing. "x422y" shows
    // that 422 may stand anywhere in the name, and "QJ_RGBHV_HD-15" that the QJ_ beginning
    // outranks the RGBHV after it.
    const std::pair<const char*, int> cases[] = {
        {"RGsB", 902},         {"RGBS", 903},           {"RGBHV", 914},
        {"RGB(HV)", 914},      {"RGB(HV)(A2)", 937},    {"Stereo-2", 901},
        {"Stereo-1", 901},     {"Composite", 915},      {"A4", 917},
        {"A7.1", 938},         {"A5.1", 939},           {"Mono", 927},
        {"RS422", 947},        {"x422y", 947},          {"QJ_DVI", 944},
        {"QJ_MTP_Fiber", 944}, {"QJ_RGBHV_HD-15", 944}, {"QJ_HD-SD_SDI", 944},
        {"rgbhv", 900},        {"Stereo", 900},         {"", 900},
    };
    for (const auto& [name, code] : cases) {
        EXPECT_EQ(SignalCatalogue::SignalFamilyCode(name), code) << name;
    }
}

// The document's side, as the catalogue uses it.
class FakeDocument : public SignalCatalogueDocument {
public:
    using Replacement = std::pair<std::string, std::string>;  // old, new description

    // Counts itself in and out of editorsOpen through its constructor and destructor, so a test
    // can see that the catalogue lets the editor go when it is done. It refers to the document,
    // which must outlive it.
    class Editor : public SignalModelEditor {
    public:
        explicit Editor(FakeDocument& doc) : doc_(doc) { ++doc_.editorsOpen; }
        ~Editor() override { --doc_.editorsOpen; }
        void ReplaceSignal(ZoSignal& oldSignal, ZoSignal& newSignal) override {
            EXPECT_EQ(doc_.editorsOpen, 1);
            // The descriptions are copied, so the record can be compared later whatever becomes of
            // the signals.
            doc_.replaced.emplace_back(oldSignal.GetDescription(), newSignal.GetDescription());
        }

    private:
        FakeDocument& doc_;
    };

    void GetNodesOfType(ConfigNodeType type, std::vector<ConfigNode*>& nodes) override {
        // This document answers for virtual matrices alone; a catalogue call that asks for signals
        // needs another one, such as Holding below.
        EXPECT_EQ(type, ConfigNodeType_VirtualMatrix);
        for (auto& vm : matrices) nodes.push_back(vm.get());
    }
    std::unique_ptr<SignalModelEditor> EditModelSignals() override {
        ++editorsMade;
        // The caller owns the editor, and its destruction ends the edit.
        return std::make_unique<Editor>(*this);
    }

    // Owned here; GetNodesOfType hands out plain pointers that are valid as long as the document
    // lives.
    std::vector<std::unique_ptr<test::LeafNode>> matrices;
    std::vector<Replacement> replaced;
    int editorsOpen = 0;
    int editorsMade = 0;
};

TEST_F(SignalCatalogueTest, WorksOnTheDocumentsModel) {
    ModelSignal("red", "temporary red");
    ModelSignal("grn", "temporary green");
    // The keys name standard signals and the values the temporary ones they replace. "Nope" is not
    // standard and "nope" is not temporary, so two of the four pairs have no effect.
    const std::map<std::string, std::string> merge{
        {"R", "red"}, {"G", "grn"}, {"Nope", "red"}, {"B", "nope"}};
    catalogue().SubstituteSignals(merge);  // no document yet: nothing

    FakeDocument doc;
    for (const char* name : {"VM-1", "VM-2"}) {
        doc.matrices.push_back(
            std::make_unique<test::LeafNode>(name, ConfigNodeType_VirtualMatrix));
    }
    // The catalogue keeps a pointer to a local object, so it has to be reset to null before the
    // test ends.
    catalogue().SetDocument(&doc);
    CatalogueTexts names{"x"};
    // The matrix names follow the entry already in the list.
    catalogue().GetModelVirtualMatrixNames(names);
    EXPECT_EQ(names, (CatalogueTexts{"x", "VM-1", "VM-2"}));

    catalogue().SubstituteSignals(merge);
    // One editor serves all the pairs, and it is closed by the time the call returns.
    EXPECT_EQ(doc.editorsMade, 1);
    EXPECT_EQ(doc.editorsOpen, 0);
    // In key order: G before R.
    EXPECT_EQ(doc.replaced, (std::vector<FakeDocument::Replacement>{{"temporary green", "Green"},
                                                                    {"temporary red", "Red"}}));
    // Substituting changes the model through the editor but leaves the temporary signals in the
    // catalogue.
    EXPECT_EQ(TemporaryNames(), (CatalogueTexts{"red", "grn"}));
    catalogue().SetDocument(nullptr);
}

TEST_F(SignalCatalogueTest, UnusedTemporarySignalsGoWhateverTheirName) {
    struct Holding : SignalCatalogueDocument {
        std::vector<ConfigNode*> signals;
        void GetNodesOfType(ConfigNodeType type, std::vector<ConfigNode*>& nodes) override {
            // Reports the signals that the model uses; a temporary signal missing from this list
            // counts as unused.
            if (type == ConfigNodeType_Signal) nodes.insert(nodes.end(), signals.begin(), signals.end());
        }
        // Removing unused signals needs no editor, so none is offered.
        std::unique_ptr<SignalModelEditor> EditModelSignals() override { return nullptr; }
    };
    const auto add = [](const char* name, const char* description) {
        return catalogue().AddTemporarySignal(
            std::make_unique<ZoSignal>(name, description, ConnectorSignalType_Video));
    };
    // Two signals share the name "Key" and one is in use. Deciding by name would keep both, so the
    // removal has to go by identity.
    add("Key", "left behind");
    ZoSignal* used = add("Key", "used");
    add("Other", "unused");
    Holding doc;
    doc.signals = {used};
    catalogue().SetDocument(&doc);
    catalogue().RemoveUnusedTemporarySignals();
    catalogue().SetDocument(nullptr);
    EXPECT_EQ(TemporaryNames(), CatalogueTexts{"Key"});
    EXPECT_EQ(catalogue().FindTemporarySignal("Key"), used);
}

using SignalCatalogueLoadTest = SignalTest;

TEST_F(SignalCatalogueLoadTest, AnErrorAmongTheStandardSignalsDropsThemAll) {
    const std::string oldFactory =
        "error: INI version: 1.8.0 --> incompatible version for this Signal factory";
    struct Case {
        const char* file;
        const char* version;
        CatalogueTexts errors;  // before the closing one
    };
    // One bad record is enough to lose every signal of the file. The type is refused for its
    // lower-case spelling, as type names must match exactly.
    const Case cases[] = {
        {"signals-bad-record.ini",
         "INI version: 8.1.24",
         {"error: Signal: G --> invalid type: connectorsignaltype_video"}},
        {"signals-old-version.ini",
         "INI version: 1.8.0",
         {oldFactory, oldFactory, oldFactory, oldFactory}},  // one per signal key
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.file);
        const std::string file = DataFile(tc.file);
        DatabasePath::Set(file);
        ExceptionAccumulator errors;
        SignalCatalogue& c = SignalCatalogue::Instance();
        EXPECT_EQ(c.LoadFromHardwareDatabase(errors, file), tc.version);
        // Signals read correctly before the error are dropped too, and the aggregates, which need
        // them as members, are not attempted: the closing error is the last one reported.
        EXPECT_TRUE(c.StandardSignals().empty());
        EXPECT_TRUE(c.AggregateSignals().empty());
        CatalogueTexts expected = tc.errors;
        expected.push_back(
            "error: INI Error: Error establishing the standard signals - Aborting "
            "AggregateSignal initalization");
        EXPECT_EQ(ErrorTexts(errors), expected);
        // The closing error must come after the causes, since the checks that follow look at the
        // last entry.
        const QvException& closing = *errors.Errors().back();
        EXPECT_EQ(closing.GetErrorClass(), ErrorClass_UnknownQvError);
        EXPECT_EQ(ErrorTypeOf(closing), 0);
        EXPECT_EQ(closing.GetLocationCode(), 0);
        EXPECT_EQ(closing.GetRating(), ErrorRating_Error);
    }
}

TEST_F(SignalCatalogueLoadTest, ErrorsAmongTheAggregatesKeepTheSignals) {
    // The signal factories judge the database of the process, the aggregate
    // factories the file read.
    DatabasePath::Set(DataFile("signals-catalogue.ini"));
    ExceptionAccumulator errors;
    SignalCatalogue& c = SignalCatalogue::Instance();
    // The path names a database of the current version while the file read is an old one, so the
    // signals pass and the aggregates are refused. Unlike an error among the signals, this leaves
    // the one signal that was read in place.
    c.LoadFromHardwareDatabase(errors, DataFile("signals-old-version.ini"));
    ASSERT_EQ(c.StandardSignals().size(), 1u);
    EXPECT_TRUE(c.AggregateSignals().empty());
    const std::string refused =
        "error: INI version: 1.8.0 --> incompatible version for this Aggregate Signal factory";
    EXPECT_EQ(ErrorTexts(errors), (CatalogueTexts{refused, refused, refused}));
}

TEST_F(SignalCatalogueLoadTest, DestroyInstanceLeavesANewEmptyCatalogue) {
    SignalCatalogue::Instance().AddTemporarySignal(
        std::make_unique<ZoSignal>("T", "t", ConnectorSignalType_Video));
    // The id is taken first because the signal goes with the catalogue, and its id must then no
    // longer be found.
    const std::uint32_t id = SignalCatalogue::Instance().TemporarySignals()[0]->GetId();
    SignalCatalogue::DestroyInstance();
    EXPECT_THROW(ConfigNode::Lookup(id), QvError);
    // Asking for the instance after its destruction makes a new one, with nothing carried over.
    EXPECT_TRUE(SignalCatalogue::Instance().TemporarySignals().empty());
    SignalCatalogue::DestroyInstance();
    SignalCatalogue::DestroyInstance();  // none: nothing
}

// The sample database that ships with the program: every signal and
// aggregate loads, and every aggregate consists of standard signals.
TEST_F(SignalCatalogueLoadTest, LoadsTheShippedDatabase) {
    const std::string file = std::string(QV_SOURCE_DATA_DIR) + "/QvTessaly.ini";
    // Without the file the test is skipped rather than failed.
    if (!IniFile::FileExists(file)) GTEST_SKIP() << "no " << file;
    DatabasePath::Set(file);
    ExceptionAccumulator errors;
    SignalCatalogue& c = SignalCatalogue::Instance();
    // With start position 0, rfind can match just at the beginning, so this checks the prefix and
    // leaves the version number open.
    EXPECT_EQ(c.LoadFromHardwareDatabase(errors, file).rfind("INI version: ", 0), 0u);
    EXPECT_TRUE(errors.IsEmpty()) << ErrorTexts(errors).front();
    EXPECT_FALSE(c.StandardSignals().empty());
    EXPECT_FALSE(c.AggregateSignals().empty());
    for (const auto& aggregate : c.AggregateSignals()) {
        EXPECT_FALSE(aggregate->Members().empty()) << aggregate->GetName();
        for (const ZoSignal* member : aggregate->Members()) {
            EXPECT_TRUE(c.IsStandardSignal(member->GetName())) << aggregate->GetName();
        }
    }
}

}  // namespace
}  // namespace qv
