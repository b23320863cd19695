/*
 * Pins down the scores, flag bits and error entries that comparisons of nodes and models give, and
 * the addresses that forging leaves behind. A typical test opens sample text through the fixture,
 * changes one side by a known amount, runs the comparison and checks the exact outcome. Small
 * helpers turn flags, accumulated errors and addresses into strings or structs, so that a mismatch
 * prints readably. The fixture owns the opened models until TearDown, so references to them and
 * their nodes hold for the whole test. The installed loader and device operations are shared
 * state: the fixture restores the former, and a test that installs the latter puts the previous
 * ones back itself.
 */
#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "configfile/ModelFile.h"
#include "configfile/ZCFParser.h"
#include "configfile/ZCFScanner.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "hwdb/SignalCatalogue.h"
#include "hwdb/TempIniFile.h"
#include "model/AbstractController.h"
#include "model/BindableNode.h"
#include "model/Enclosure.h"
#include "model/VirtualMatrix.h"
#include "model/ZoModelError.h"
#include "model/ZoSignal.h"
#include "modelaccess/BuiltNodeList.h"
#include "modelaccess/ModelDeviceOperations.h"
#include "modelaccess/ModelLoader.h"
#include "modelaccess/ModelTestSupport.h"
#include "modelaccess/ShippedHardware.h"
#include "modelaccess/ZoCoreBuilder.h"
#include "modelaccess/ZoModel.h"

// Comparing models opened from the sample files: the enclosure and VM
// comparisons, the comparison of whole models with its one-to-one mapping,
// and forging addresses from a reference file.

namespace qv::test {
namespace {

// Must stay above the two paths built from it, because the strings of one source file are
// initialised in the order of their definitions.
const std::string kSamples = std::string(QV_SOURCE_DATA_DIR) + "/samples";
const std::string kStudio = kSamples + "/studio-torvane.zcf";
const std::string kHalvex = kSamples + "/halvex-suite.zcf";

// Opened in binary mode so that line ends arrive unconverted; the expressions further down match
// on a plain \n. A file that cannot be opened gives an empty string, not an exception.
std::string ReadComparedFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The studio sample with every network address 0x1nnn moved to 0x5nnn.
std::string MovedStudio() {
    // Needs exactly three lowercase hex digits after 0x1 and then a word boundary. So 0x1002
    // becomes 0x5002, while a board id such as 0x101, with two digits after the 1, stays as it is.
    return std::regex_replace(ReadComparedFile(kStudio), std::regex("0x1([0-9a-f]{3})\\b"), "0x5$1");
}

// The moved studio with a third router like RTR-B.
std::string MovedStudioWithThirdRouter() {
    // The declaration is appended after the move, so its address is written in the 0x5nnn range
    // directly.
    return MovedStudio() +
           "\ndeclare torvane128 'RTR-C' \"Studio C router\" 0x5003\n"
           "\tio slot  1 = 0x101\n\tio slot  5 = 0x109\n\tio slot  9 = 0x102\n"
           "\tio slot 13 = 0x10a\n\tcpu slot  1 = 0x301\n"
           "\tinternal topology\n\t\t64, 64  64, 64\n\nend declare\n";
}

// Lists the positions of the set bits in ascending order as decimal strings; bits 2 and 13 give
// {"2", "13"}. Comparing the whole list also catches a bit that should not be set.
std::vector<std::string> Bits(const CompareFlags& flags) {
    std::vector<std::string> bits;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (flags.test(i)) bits.push_back(std::to_string(i));
    }
    return bits;
}

// One accumulated error in comparable form. Equality covers all three fields, so a test that does
// not care about the location has to level it first.
struct Entry {
    std::string text;
    std::int32_t rating;
    std::int32_t location;
    bool operator==(const Entry&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Entry;
// otherwise a failed comparison would print raw bytes.
void PrintTo(const Entry& e, std::ostream* os) {
    *os << "{\"" << e.text << "\", " << e.rating << ", " << e.location << "}";
}

// Keeps the accumulator's order, which several tests rely on. An exception that is not a QvError
// has neither rating nor location and shows -1 for both.
std::vector<Entry> Entries(const ExceptionAccumulator& errors) {
    std::vector<Entry> entries;
    for (const auto& e : errors.Errors()) {
        const auto* error = dynamic_cast<const QvError*>(e.get());
        entries.push_back({e->GetText(), error ? error->GetRating() : -1,
                           error ? error->GetLocationCode() : -1});
    }
    return entries;
}

// For checks where the wording and order matter but the rating and location do not.
std::vector<std::string> Texts(const ExceptionAccumulator& errors) {
    std::vector<std::string> texts;
    for (const auto& e : errors.Errors()) texts.emplace_back(e->GetText());
    return texts;
}

// Replaces the model loader for the length of a test and keeps every model the test opens alive
// until its end.
class ModelComparisonTest : public ShippedHardware {
protected:
    // The base class goes first here and last in TearDown, so that what it sets up is there for as
    // long as this fixture works.
    void SetUp() override {
        ShippedHardware::SetUp();
        // Drops an instance that an earlier test may have left, so that no state carries over into
        // this one.
        SignalCatalogue::DestroyInstance();
        previousLoader_ = InstallFileModelLoader();
    }
    void TearDown() override {
        // The models go first, while the loader, the catalogue and the base fixture's set-up are
        // still in place.
        models_.clear();
        InstallModelLoader(std::move(previousLoader_));
        SignalCatalogue::DestroyInstance();
        ShippedHardware::TearDown();
    }

    // Loads a model, expects the load to report nothing at all, and hands out a reference to the
    // model the fixture keeps. The check is an EXPECT because a fatal assertion cannot be used in
    // a function that returns a value.
    ZoModel& Open(const std::string& path) {
        ExceptionAccumulator loading;
        models_.push_back(LoadModelFromFile(path, false, loading));
        EXPECT_EQ(Texts(loading), std::vector<std::string>{}) << path;
        return *models_.back();
    }
    // The temporary file object lives just long enough for the load; the returned model belongs to
    // the fixture like those from Open.
    ZoModel& OpenText(const std::string& text) {
        const test_support::TempIniFile file(text, "reference.zcf");
        return Open(file.Path());
    }
    // Bypasses the loader, so the model holds what its default constructor gives it.
    ZoModel& Empty() {
        models_.push_back(std::make_unique<ZoModel>());
        return *models_.back();
    }

    template <class Node>
    static Node& Named(const ZoModel& model, const std::string& name) {
        // A missing name and a node of another type both end up as null here.
        auto* node = dynamic_cast<Node*>(model.FindNodeByName(name));
        EXPECT_NE(node, nullptr) << name;
        // With no node there is no reference to return, so the throw ends the test at once. The
        // expectation before it has already recorded the name looked for.
        if (node == nullptr) throw std::runtime_error("no node " + name);
        return *node;
    }

    // Address of every enclosure, controller and bindable device, by name.
    static std::vector<std::string> Addresses(const ZoModel& model) {
        // The lines follow the order of the node set, so two models compare equal only if names,
        // addresses and order agree. A typical line is "RTR-A 0x5001".
        std::vector<std::string> out;
        for (const auto& [key, entry] : model.GetNodeSet().GetEntries()) {
            const ConfigNodeType type = entry.node->GetNodeType();
            std::uint32_t address = 0;
            if (type == ConfigNodeType_Enclosure) {
                // Enclosures are reached through the entry's target, controllers and bindable
                // devices through its bindable; other node types are skipped and never appear in
                // the list.
                address = entry.target->GetQvNetID();
            } else if (type == ConfigNodeType_Controller || type == ConfigNodeType_Bindable) {
                address = entry.bindable->GetQvNetID();
            } else {
                continue;
            }
            std::ostringstream line;
            line << entry.node->GetName() << " 0x" << std::hex << address;
            out.push_back(line.str());
        }
        return out;
    }

    // Collects over the whole test. A test that checks a second comparison clears it first or uses
    // an accumulator of its own.
    ExceptionAccumulator errors;

private:
    std::unique_ptr<ModelLoader> previousLoader_;
    // Held by pointer so that the models stay where they are when the vector grows; tests keep
    // references to earlier models while opening more.
    std::vector<std::unique_ptr<ZoModel>> models_;
};

// --- Enclosures ---------------------------------------------------------------------

TEST_F(ModelComparisonTest, AnEnclosureLikeItselfScores100WithIdenticalAlone) {
    const ZoModel& a = Open(kStudio);
    // A second load of the same file, so that two separate objects are compared and not one with
    // itself.
    const ZoModel& b = Open(kStudio);
    CompareFlags flags;
    EXPECT_EQ(Named<Enclosure>(a, "RTR-A").Compare(Named<Enclosure>(b, "RTR-A"), errors, flags),
              100);
    EXPECT_EQ(Bits(flags), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(errors.IsEmpty()) << errors.Summary();
}

// One row: a change to the second model's RTR-A, then what comparing the
// first model's RTR-A with it gives.
struct EnclosureCase {
    const char* name;
    std::function<void(ZoModel&)> change;
    std::function<int(const Enclosure&)> score;  // from the enclosure's weights
    std::vector<std::string> bits;
    // Expected entries with the location written as 0, since the loop below levels it before
    // comparing.
    std::vector<Entry> errors;
};

// The weights of RTR-A: address 100, name 10, 10 per IO slot, bound devices
// 10, serial-port count 25, 5 per port.
int Total(const Enclosure& e) {
    // The full marks that a case takes its lost points from. With 16 slots and 2 ports, say, they
    // are 100 + 10 + 160 + 10 + 25 + 10 = 315, and losing the address gives 215 * 100 / 315 = 68,
    // rounded down.
    return 100 + 10 + 10 * e.GetSlotCount() + 10 + 25 + 5 * e.GetSerialPortCount();
}

constexpr std::int32_t kWarning = ErrorRating_Warning;
constexpr std::int32_t kError = ErrorRating_Error;

// Table of single changes to the second model. A differing address costs its 100 points, a board
// missing there 5 of the slot's 10, a board found only there 8, the bound devices 10 and a serial
// port 5. Bit 1 stays set beside the bits for the difference, unlike in the results of
// CompareNodes further down.
TEST_F(ModelComparisonTest, EnclosureDifferences) {
    const std::string a = "Enclosure Comparison: RTR-A > RTR-A";
    const std::vector<EnclosureCase> cases = {
        {"only the address differs",
         [](ZoModel& m) { Named<Enclosure>(m, "RTR-A").SetQvNetID(0x5001); },
         [](const Enclosure& e) { return (Total(e) - 100) * 100 / Total(e); },
         {"1", "2"},
         {{"warning: " + a + " - QvNetIDs Differ", kWarning, 0}}},
        {"a board here, none there",
         [](ZoModel& m) { Named<Enclosure>(m, "RTR-A").RemoveBoard(1, ConfigNodeType_IOBoard); },
         [](const Enclosure& e) { return (Total(e) - 5) * 100 / Total(e); },
         {"1", "3", "15"},
         {{"warning: " + a + " - IOSlot[1] Differ (Target Board Present)", kWarning, 0}}},
        {"a board there, none here",
         [](ZoModel& m) {
             // Checked so that a refused insertion shows up as such and not as a puzzling score.
             EXPECT_GT(Named<Enclosure>(m, "RTR-A").InsertBoard(0x101, 5, ConfigNodeType_IOBoard),
                       0);
         },
         [](const Enclosure& e) { return (Total(e) - 8) * 100 / Total(e); },
         {"1", "3", "14"},
         {{"warning: " + a + " - IOSlot[5] Differ (Target Board Not Present)", kWarning, 0}}},
        {"as many bound devices of other kinds",
         [](ZoModel& m) {
             // Trades PSU-A1 for a panel taken from the other router. The number of bound devices
             // stays the same, so the difference found is one of types and not of count.
             auto& router = Named<Enclosure>(m, "RTR-A");
             auto& panel = Named<BindableNode>(m, "PNL-CR2");
             panel.UnbindFrom(Named<Enclosure>(m, "RTR-B"));
             Named<BindableNode>(m, "PSU-A1").UnbindFrom(router);
             EXPECT_GT(panel.BindToEnclosure(router), 0u);
         },
         [](const Enclosure& e) { return (Total(e) - 10) * 100 / Total(e); },
         {"1", "10"},
         {{"error: " + a + " - Bound Device Types Differ", kError, 0}}},
        {"fewer bound devices there",
         [](ZoModel& m) {
             // One device fewer costs the same points and sets the same bit as a change of types;
             // the text of the error is what tells the two apart.
             Named<BindableNode>(m, "PSU-A1").UnbindFrom(Named<Enclosure>(m, "RTR-A"));
         },
         [](const Enclosure& e) { return (Total(e) - 10) * 100 / Total(e); },
         {"1", "10"},
         {{"error: " + a + " - The Number Of Bound Devices Differ", kError, 0}}},
        {"a serial port's baud rate",
         [](ZoModel& m) {
             // A single differing port costs the 5 points of that port and leaves the 25 for the
             // port count untouched.
             EXPECT_TRUE(Named<Enclosure>(m, "RTR-A").SetSerialPortBaud(ZoCoreSerialBaud_9600, 2));
         },
         [](const Enclosure& e) { return (Total(e) - 5) * 100 / Total(e); },
         {"1", "10"},
         {{"error: " + a + " - SerialPort Settings Differ", kError, 0}}},
    };
    for (const EnclosureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both models are opened afresh for each row, because the changes are made in place and
        // would otherwise add up.
        const ZoModel& mine = Open(kStudio);
        ZoModel& theirs = Open(kStudio);
        c.change(theirs);
        const Enclosure& router = Named<Enclosure>(mine, "RTR-A");
        ExceptionAccumulator found;
        CompareFlags flags;
        EXPECT_EQ(router.Compare(Named<Enclosure>(theirs, "RTR-A"), found, flags),
                  c.score(router));
        EXPECT_EQ(Bits(flags), c.bits);
        std::vector<Entry> entries = Entries(found);
        // The location codes all name the comparison's source file.
        for (Entry& e : entries) {
            // Integer division drops the last four digits, so 220250123 would pass as 22025. The
            // rest is then zeroed to fit the table, which leaves the codes free to vary within
            // that range.
            EXPECT_EQ(e.location / 10000, 22025) << e.text;
            e.location = 0;
        }
        EXPECT_EQ(entries, c.errors);
    }
}

// A frame that reports no hardware (marked by its discovery) on either side:
// its boards, bound devices and serial ports are set aside, scoring in full,
// and named by UnreportedDifferences; the address and name still count.
TEST_F(ModelComparisonTest, WhatAFrameDoesNotReportIsSetAsideAndNamed) {
    using Parts = std::array<bool, 3>;  // serial ports, boards, bound devices
    // One change to the second model and the parts that must be named as set aside because of it.
    struct Case {
        const char* name;
        std::function<void(ZoModel&)> change;
        Parts parts;
    };
    const std::vector<Case> cases = {
        {"nothing", [](ZoModel&) {}, {false, false, false}},
        {"a board",
         [](ZoModel& m) { Named<Enclosure>(m, "RTR-A").RemoveBoard(1, ConfigNodeType_IOBoard); },
         {false, true, false}},
        {"a bound device",
         [](ZoModel& m) {
             Named<BindableNode>(m, "PSU-A1").UnbindFrom(Named<Enclosure>(m, "RTR-A"));
         },
         {false, false, true}},
        {"a serial port and a board",
         [](ZoModel& m) {
             auto& router = Named<Enclosure>(m, "RTR-A");
             EXPECT_TRUE(router.SetSerialPortBaud(ZoCoreSerialBaud_9600, 2));
             router.RemoveBoard(1, ConfigNodeType_IOBoard);
         },
         {true, true, false}},
    };
    for (const Case& c : cases) {
        // The mark on either side must have the same effect, so each change runs once with the
        // mark on the unchanged router and once with it on the changed one.
        for (const bool markedHere : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (markedHere ? ", marked here" : ", marked there"));
            ZoModel& mine = Open(kStudio);
            ZoModel& theirs = Open(kStudio);
            c.change(theirs);
            auto& here = Named<Enclosure>(mine, "RTR-A");
            auto& there = Named<Enclosure>(theirs, "RTR-A");
            (markedHere ? here : there).SetHardwareUnreported(true);
            ExceptionAccumulator found;
            CompareFlags flags;
            // Full marks, bit 1 alone and no entry, although three of the four rows do change
            // something. The same board removal costs 5 points when neither side is marked.
            EXPECT_EQ(here.Compare(there, found, flags), 100);
            EXPECT_EQ(Bits(flags), (std::vector<std::string>{"1"}));
            EXPECT_TRUE(found.IsEmpty()) << found.Summary();
            const Enclosure::UnreportedParts parts = here.UnreportedDifferences(there);
            // Packed into an array so that one expectation checks all three answers, in the order
            // given at Parts.
            EXPECT_EQ((Parts{parts.serialPorts, parts.boards, parts.boundDevices}), c.parts);
        }
    }
    // The address is compared as ever.
    ZoModel& mine = Open(kStudio);
    ZoModel& theirs = Open(kStudio);
    auto& there = Named<Enclosure>(theirs, "RTR-A");
    there.SetHardwareUnreported(true);
    // The mark stays on while the address changes, which shows that it excuses the hardware parts
    // and not the address.
    there.SetQvNetID(0x5001);
    CompareFlags flags;
    ExceptionAccumulator found;
    EXPECT_LT(Named<Enclosure>(mine, "RTR-A").Compare(there, found, flags), 100);
    EXPECT_EQ(Entries(found).size(), 1u);
}

// Nodes that cannot be compared at all score 0 and set bit 0 alone, in place of bit 1.
TEST_F(ModelComparisonTest, AnEnclosureAgainstAnotherKindOfNodeScoresZero) {
    const ZoModel& a = Open(kStudio);
    CompareFlags flags;
    EXPECT_EQ(Named<Enclosure>(a, "RTR-A").Compare(Named<VirtualMatrix>(a, "Program"), errors,
                                                   flags),
              0);
    EXPECT_EQ(Bits(flags), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Texts(errors), (std::vector<std::string>{
                                 "error: Enclosure Comparison: RTR-A and Program - Incompatible Note Types"}));
    // Another enclosure type alike.
    flags.reset();
    // The entry of the first comparison is still in the fixture's accumulator and would spoil the
    // check of the texts below.
    errors.Clear();
    // Both nodes are enclosures this time, so being of the same node class is not enough; the
    // enclosure type has to match as well.
    EXPECT_EQ(Named<Enclosure>(a, "RTR-A").Compare(Named<Enclosure>(a, "RTR-B"), errors, flags), 0);
    EXPECT_EQ(Texts(errors), (std::vector<std::string>{
                                 "error: Enclosure Comparison: RTR-A and RTR-B - Incompatible Note Types"}));
}

// --- Virtual matrices ---------------------------------------------------------------

struct VMResult {
    // Everything a VM test checks about one comparison, gathered so that two results can be looked
    // at side by side.
    int score;
    std::vector<std::string> bits;
    std::vector<std::string> texts;
};

// Uses a fresh accumulator and fresh flags for each call, so that results of successive
// comparisons in one test do not mix.
VMResult CompareVMs(const VirtualMatrix& mine, const VirtualMatrix& theirs) {
    ExceptionAccumulator found;
    CompareFlags flags;
    const int score = mine.Compare(theirs, found, flags);
    return {score, Bits(flags), Texts(found)};
}

// A copy of the VM without channels and presets, as a file could not hold it.
std::unique_ptr<VirtualMatrix> Bare(const VirtualMatrix& vm) {
    // Gives the caller a copy of its own, which can be renamed without touching the model it came
    // from.
    return std::make_unique<VirtualMatrix>(vm, false);
}

TEST_F(ModelComparisonTest, IdenticalVMsScore100) {
    const ZoModel& a = Open(kStudio);
    const ZoModel& b = Open(kStudio);
    // Program: 8 source and 8 destination channels, 3 presets.
    const VMResult full = CompareVMs(Named<VirtualMatrix>(a, "Program"),
                                     Named<VirtualMatrix>(b, "Program"));
    EXPECT_EQ(full.score, 100);
    EXPECT_EQ(full.bits, (std::vector<std::string>{"1"}));
    EXPECT_EQ(full.texts, std::vector<std::string>{});
    // Without channels and presets only the head counts (60 of 60).
    const auto bareA = Bare(Named<VirtualMatrix>(a, "Program"));
    const auto bareB = Bare(Named<VirtualMatrix>(b, "Program"));
    EXPECT_EQ(CompareVMs(*bareA, *bareB).score, 100);
}

TEST_F(ModelComparisonTest, VMsWhoseNamesAloneDifferScore83) {
    const ZoModel& a = Open(kStudio);
    const auto mine = Bare(Named<VirtualMatrix>(a, "Program"));
    const auto theirs = Bare(Named<VirtualMatrix>(a, "Program"));
    // Fatal on purpose: if the name were refused, the two copies would still be equal and the
    // score below would mean nothing.
    ASSERT_TRUE(theirs->SetName("Programme"));
    const VMResult result = CompareVMs(*mine, *theirs);
    // The name is worth 10 of the head's 60 points, and 50 * 100 / 60 rounds down to 83.
    EXPECT_EQ(result.score, 83);
    EXPECT_EQ(result.bits, (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(result.texts, (std::vector<std::string>{
                                "warning: VirtualMatrix Comparison: Program > Programme - Names Differ"}));
}

TEST_F(ModelComparisonTest, VMsOfOtherNumbersOrWidthsEndTheComparisonEarly) {
    const ZoModel& a = Open(kStudio);
    ZoModel& b = Open(kStudio);
    const auto& mine = Named<VirtualMatrix>(a, "Program");
    auto& theirs = Named<VirtualMatrix>(b, "Program");

    theirs.SetNumber(6);
    VMResult result = CompareVMs(mine, theirs);
    // An early end gives a small fixed score, not a share of the weights: 1 for the number, and 3
    // or 2 for the width depending on which side is wider.
    EXPECT_EQ(result.score, 1);
    EXPECT_EQ(result.bits, (std::vector<std::string>{"1", "11"}));
    EXPECT_EQ(result.texts, (std::vector<std::string>{
                                "error: VirtualMatrix Comparison: Program and Program - VM Numbers Differ"}));

    // Program holds 3 signals; the other one 2 of them.
    theirs.SetNumber(1);
    // The number was set back to 1 just before, since a differing number ends the comparison ahead
    // of the width check.
    std::vector<ZoSignal*> signals;
    theirs.GetSignals(signals);
    theirs.RemoveSignal(signals.back());
    result = CompareVMs(mine, theirs);
    // This VM is the wider one with 3 signals against 2, which gives score 3 and bit 15. The
    // reversed call below gives 2 and bit 14.
    EXPECT_EQ(result.score, 3);
    EXPECT_EQ(result.bits, (std::vector<std::string>{"1", "11", "15"}));
    EXPECT_EQ(result.texts, (std::vector<std::string>{
                                "error: VirtualMatrix Comparison: Program and Program - VM Widths Differ"}));
    result = CompareVMs(theirs, mine);
    EXPECT_EQ(result.score, 2);
    EXPECT_EQ(result.bits, (std::vector<std::string>{"1", "11", "14"}));
}

TEST_F(ModelComparisonTest, FewerPresetsHereWarnsAndComparesOnlyTheirs) {
    const ZoModel& a = Open(kStudio);
    const ZoModel& b = Open(kStudio);
    // Works on a clone so that the model keeps all its presets. The release passes ownership from
    // the pointer Clone returns to the one of the derived type.
    auto mine = std::unique_ptr<VirtualMatrix>(
        dynamic_cast<VirtualMatrix*>(Named<VirtualMatrix>(a, "Program").Clone().release()));
    mine->RemoveLocalPreset(3);
    const VMResult result = CompareVMs(*mine, Named<VirtualMatrix>(b, "Program"));
    // Presets 1 and 2 compared: 60 + 160 + 10 of as much.
    EXPECT_EQ(result.score, 100);
    // The warning costs nothing: the preset missing here counts neither among the points won nor
    // among those possible, so 230 of 230 is still 100. Bit 14 marks the other side as the longer
    // one.
    EXPECT_EQ(result.bits, (std::vector<std::string>{"1", "14"}));
    EXPECT_EQ(result.texts,
              (std::vector<std::string>{
                  "warning: VirtualMatrix Comparison: Program > Program - Number Of Local "
                  "Presets Differ"}));
    // The other way round the longer list is this VM's, and every preset of
    // the shorter one finds its namesake.
    const VMResult reverse = CompareVMs(Named<VirtualMatrix>(b, "Program"), *mine);
    EXPECT_EQ(reverse.bits, (std::vector<std::string>{"1", "15"}));
}

TEST_F(ModelComparisonTest, ChannelGapsAfterTheSharedRunAreNotCompared) {
    const ZoModel& a = Open(kStudio);
    const ZoModel& b = Open(kStudio);
    // Preview: 4 source channels. Mine keeps 1 and 2, theirs 1, 2 and 4.
    auto mine = std::unique_ptr<VirtualMatrix>(
        dynamic_cast<VirtualMatrix*>(Named<VirtualMatrix>(a, "Preview").Clone().release()));
    // Leaves channels 1 and 2, so the first free number is 3.
    mine->RemoveSourceChannel(4);
    mine->RemoveSourceChannel(3);
    auto theirs = std::unique_ptr<VirtualMatrix>(
        dynamic_cast<VirtualMatrix*>(Named<VirtualMatrix>(b, "Preview").Clone().release()));
    // Leaves 1, 2 and 4 with a gap at 3, so the first free number is 3 here as well.
    theirs->RemoveSourceChannel(3);
    const VMResult result = CompareVMs(*mine, *theirs);
    // With the same first free number the two lists count as equally long, the comparison stops
    // after channel 2, and the additional channel 4 goes unreported.
    EXPECT_EQ(result.score, 100);
    EXPECT_EQ(result.bits, (std::vector<std::string>{"1"}));
    EXPECT_EQ(result.texts, std::vector<std::string>{});
    // Against all four the counts differ: this VM's next free number is the
    // smaller one.
    const VMResult fewer = CompareVMs(*mine, Named<VirtualMatrix>(b, "Preview"));
    // Next free numbers 3 and 5. For channels the smaller number on this side sets bit 15, whereas
    // fewer presets on this side set bit 14.
    EXPECT_EQ(fewer.bits, (std::vector<std::string>{"1", "15"}));
    EXPECT_EQ(fewer.texts,
              (std::vector<std::string>{"warning: VirtualMatrix Comparison: Preview > Preview - "
                                        "Number Of Source Channels Differ"}));
}

TEST_F(ModelComparisonTest, ChannelsThatDifferInNamesScoreLess) {
    const ZoModel& a = Open(kStudio);
    ZoModel& b = Open(kStudio);
    auto& theirs = Named<VirtualMatrix>(b, "Preview");
    // Changes one destination channel of the second model; the first stays as loaded.
    theirs.RenameChannel(ChannelDirection::Destination, 2, "Monitor 2");
    const VMResult result = CompareVMs(Named<VirtualMatrix>(a, "Preview"), theirs);
    // 60 + 8 channels of 10, one of them 8.
    EXPECT_EQ(result.score, (60 + 80 - 2) * 100 / 140);
    // The renamed channel keeps 8 of its 10 points, so the score is 138 * 100 / 140 = 98, and the
    // message names the channel by direction and number.
    EXPECT_EQ(result.texts,
              (std::vector<std::string>{"warning: VirtualMatrix Comparison: Preview > Preview - "
                                        "Destination Channel#2 Differ"}));
}

// --- Whole models -------------------------------------------------------------------

TEST_F(ModelComparisonTest, TwoEmptyModelsAreIdentical) {
    EXPECT_EQ(Bits(Empty().Compare(Empty(), errors)), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(ModelComparisonTest, AnEmptySideIsReported) {
    ZoModel& studio = Open(kStudio);
    // Bit 13 goes with elements found only in the model passed in, bit 12 with those found only in
    // the model the call is made on. The tests of mapping below follow the same rule.
    EXPECT_EQ(Bits(Empty().Compare(studio, errors)), (std::vector<std::string>{"13"}));
    EXPECT_EQ(Bits(studio.Compare(Empty(), errors)), (std::vector<std::string>{"12"}));
    // Both calls wrote to the same accumulator, so the entries stand in the order of the calls.
    // The location codes are checked in full here, unlike in the enclosure table.
    EXPECT_EQ(Entries(errors), (std::vector<Entry>{{"error: Source model is empty! ", kError, 227112600},
                                                   {"error: Target model is empty! ", kError, 227112609}}));
}

TEST_F(ModelComparisonTest, AModelLikeItselfIsIdentical) {
    EXPECT_EQ(Bits(Open(kStudio).Compare(Open(kStudio), errors)), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(errors.IsEmpty()) << errors.Summary();
}

TEST_F(ModelComparisonTest, AnExtraTargetEnclosureIsReported) {
    ZoModel& studio = Open(kStudio);
    ZoModel& larger = OpenText(MovedStudioWithThirdRouter());
    // Limited to enclosures, so the moved addresses of controllers and devices do not add entries
    // of their own.
    const CompareFlags flags = studio.CompareNodes(larger, errors, ConfigNodeType_Enclosure);
    // The pairs differ in their addresses (bit 2), which clears bit 1.
    EXPECT_EQ(Bits(flags), (std::vector<std::string>{"2", "13"}));
    // The extra node first, then the two pairs' own differences.
    const std::vector<Entry> entries = Entries(errors);
    // Fatal because the three entries are read by index straight after.
    ASSERT_EQ(entries.size(), 3u) << errors.Summary();
    EXPECT_EQ(entries[0],
              (Entry{"warning: 1:1 Mapping RTR-C - extra element in source model", kWarning, 227112718}));
    EXPECT_EQ(entries[1].text, "warning: Enclosure Comparison: RTR-A > RTR-A - QvNetIDs Differ");
    EXPECT_EQ(entries[2].text, "warning: Enclosure Comparison: RTR-B > RTR-B - QvNetIDs Differ");
    // The other way round the source holds the extra element.
    ExceptionAccumulator reverse;
    EXPECT_EQ(Bits(larger.CompareNodes(studio, reverse, ConfigNodeType_Enclosure)),
              (std::vector<std::string>{"2", "12"}));
    // In this direction the entry for the extra element comes last, after those of the pairs.
    EXPECT_EQ(Entries(reverse).back(),
              (Entry{"warning: 1:1 Mapping RTR-C - extra element in target model", kWarning, 227112729}));
}

TEST_F(ModelComparisonTest, EnclosuresThatMatchNothingFailTheMapping) {
    ZoModel& studio = Open(kStudio);
    ZoModel& halvex = Open(kHalvex);
    const CompareFlags flags = studio.CompareNodes(halvex, errors, ConfigNodeType_Enclosure);
    // 2 against 8 enclosures, none of the same type: no pair at all.
    EXPECT_EQ(Bits(flags), (std::vector<std::string>{"0", "13"}));
    EXPECT_EQ(Entries(errors),
              (std::vector<Entry>{{"error: Unable to generate a 1:1 mapping of Enclosure elements.",
                                   kError, 227112697}}));
    // The model's comparison goes on with the VMs and controllers, and the
    // union normalises to incompatible.
    ExceptionAccumulator whole;
    // Run with its own accumulator, since the failed mapping above already left an entry in the
    // shared one.
    EXPECT_EQ(Bits(studio.Compare(halvex, whole)), (std::vector<std::string>{"0"}));
}

TEST_F(ModelComparisonTest, ByRootKindAndByAddress) {
    ZoModel& studio = Open(kStudio);
    ZoModel& moved = OpenText(MovedStudio());
    // Picks out RTR-B alone. The address of RTR-A differs in the moved model too, but it is of
    // another kind and is not mentioned.
    EXPECT_EQ(Bits(studio.CompareByRootKind(moved, errors, ZoCoreRootNode_Torvane128)),
              (std::vector<std::string>{"2"}));
    EXPECT_EQ(Texts(errors),
              (std::vector<std::string>{
                  "warning: Enclosure Comparison: RTR-B > RTR-B - QvNetIDs Differ"}));
    // Against a model without such a node nothing is said, and no mapping is
    // needed.
    errors.Clear();
    // The studio has a node of this kind and the other model has none, hence bit 12 and no entry.
    EXPECT_EQ(Bits(studio.CompareByRootKind(Open(kHalvex), errors, ZoCoreRootNode_Torvane)),
              (std::vector<std::string>{"12"}));
    EXPECT_TRUE(errors.IsEmpty());
    // By address: the same router in both models; none in the moved one.
    ZoModel& again = Open(kStudio);
    // 0x1002 belongs to RTR-B. The move turned it into 0x5002, so the second lookup finds no
    // partner and yields bit 0.
    EXPECT_EQ(Bits(studio.CompareByAddress(again, errors, 0x1002)), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Bits(studio.CompareByAddress(moved, errors, 0x1002)), (std::vector<std::string>{"0"}));
}

// --- Forging addresses ------------------------------------------------------------------

TEST_F(ModelComparisonTest, ForgingTakesTheAddressesOfTheBestMatches) {
    ZoModel& document = Open(kStudio);
    // The file object has to outlive the call below, which is given just the path and reads the
    // reference itself.
    const test_support::TempIniFile reference(MovedStudioWithThirdRouter(), "reference.zcf");
    EXPECT_TRUE(document.ForgeIDs(model::PassedOnProgress(), errors, reference.Path(), true))
        << errors.Summary();
    // The expected list comes from the moved studio without RTR-C: the spare router of the
    // reference must neither be added to the document nor lend its address to anything. With true
    // as the last argument the controllers and devices move along.
    EXPECT_EQ(Addresses(document), Addresses(OpenText(MovedStudio())));
    // Warnings are expected here, for instance for the spare router, so errors alone are counted.
    EXPECT_EQ(errors.Count(ErrorRating_Error), 0) << errors.Summary();
}

TEST_F(ModelComparisonTest, ForgingFromAReferenceWithFewerEnclosuresChangesNothing) {
    ZoModel& document = OpenText(MovedStudioWithThirdRouter());
    // Taken before the call, to show that a refused forging leaves no address half changed.
    const std::vector<std::string> before = Addresses(document);
    EXPECT_FALSE(document.ForgeIDs(model::PassedOnProgress(), errors, kStudio, true));
    EXPECT_EQ(Addresses(document), before);
    const std::vector<std::string> texts = Texts(errors);
    // Looked up among all texts, because other entries may stand around it. The words "target
    // model" go with the document's own extra node here.
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "warning: 1:1 Mapping RTR-C - extra element in target model"),
              texts.end());
}

TEST_F(ModelComparisonTest, ForgingWithoutDevicesDeletesThemAndWarns) {
    ZoModel& document = Open(kStudio);
    const test_support::TempIniFile reference(MovedStudio(), "reference.zcf");
    ASSERT_TRUE(document.ForgeIDs(model::PassedOnProgress(), errors, reference.Path(), false))
        << errors.Summary();
    // With false as the last argument the two enclosures alone remain; controllers and bindable
    // devices are gone from the document.
    EXPECT_EQ(Addresses(document), (std::vector<std::string>{"RTR-A 0x5001", "RTR-B 0x5002"}));
    EXPECT_EQ(document.GetStateFlag(), 0);
    const std::string last = errors.Errors().back()->GetText();
    const std::string ending =
        "Nodes deleted from model during special forgeIDs process.  Saving file will cause "
        "permanent loss of original configuration.";
    // Guards the subtraction on the next line, which is unsigned and would wrap around if the
    // message were shorter than the ending.
    ASSERT_GE(last.size(), ending.size());
    EXPECT_EQ(last.substr(last.size() - ending.size()), ending);
    // The text is the warning's own, with nothing of the unknown type's in front.
    EXPECT_EQ(last, "warning: " + ending);
    // The cast to a reference throws if the entry is not a QvError, which ends the test as failed.
    const auto& warning = dynamic_cast<const QvError&>(*errors.Errors().back());
    EXPECT_EQ(warning.GetRating(), kWarning);
    EXPECT_EQ(warning.GetErrorClass(), ErrorClass_ZoModelError);
    EXPECT_EQ(ErrorTypeOf(warning), ZoModelError::ErrorType_Unknown);
}

// The controller declarations of the studio sample.
const std::regex kControllers("declare (lm32Controller|qrd3|qrd12) [\\s\\S]*?end declare\n");

// The text with every match of the expression changed.
std::string ChangeEach(const std::string& text, const std::regex& expression,
                       const std::function<std::string(const std::string&)>& change) {
    // Copies the text between matches as it is and puts the result of the callback in place of
    // each match. With "X" changed to "Y", "aXbXc" becomes "aYbYc". Text without a match comes
    // back unchanged.
    std::string out;
    auto begin = text.cbegin();
    std::smatch match;
    // The expression has to match at least one character, because the search goes on from the end
    // of the match and an empty one would never move it forward.
    while (std::regex_search(begin, text.cend(), match, expression)) {
        out.append(begin, match[0].first);
        out += change(match[0].str());
        begin = match[0].second;
    }
    out.append(begin, text.cend());
    return out;
}

// A document without controllers forged against a reference that has some
// (bound to no enclosure, so that the enclosures still agree): no pair is
// needed on the empty side, so the forging goes on.
TEST_F(ModelComparisonTest, ADocumentWithoutControllersForgesAgainstOneWithControllers) {
    // The expression stops at the nearest "end declare", so each controller is cut out on its own
    // and the declarations between them survive.
    ZoModel& document = OpenText(std::regex_replace(ReadComparedFile(kStudio), kControllers, ""));
    // Makes sure the cut took exactly the four controllers before anything is concluded from the
    // forging.
    ASSERT_EQ(document.GetNodeCount(), Open(kStudio).GetNodeCount() - 4);
    const test_support::TempIniFile reference(
        ChangeEach(MovedStudio(), kControllers,
                   [](const std::string& declaration) {
                       // Removes the binding line inside the controller declarations alone. A
                       // replacement over the whole text would strip such lines from other
                       // declarations too.
                       return std::regex_replace(declaration,
                                                 std::regex("\tbinding = '[^']*'\n"), "");
                   }),
        "reference.zcf");
    ASSERT_TRUE(document.ForgeIDs(model::PassedOnProgress(), errors, reference.Path(), true))
        << errors.Summary();
    EXPECT_EQ(Addresses(document),
              (std::vector<std::string>{"RTR-A 0x5001", "RTR-B 0x5002", "STAT-A 0x5101",
                                        "PSU-A1 0x5102", "SDU-PGM 0x5103", "FP-A 0x5104"}));
    // Each controller of the reference is reported as lacking here.
    const std::vector<std::string> texts = Texts(errors);
    // One entry for each of the four controllers cut from the document. They are no errors, as the
    // count below confirms.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& text) {
                                return text.find("extra element in source model") !=
                                       std::string::npos;
                            }),
              4);
    EXPECT_EQ(errors.Count(ErrorRating_Error), 0);
}

TEST_F(ModelComparisonTest, CompareAndMapForgesDevicesAndDeletesNothing) {
    ZoModel& document = Open(kStudio);
    ZoModel& reference = OpenText(MovedStudio());
    // Kept to show that mapping against a model already in memory leaves the number of nodes
    // alone, unlike forging without devices.
    const std::size_t nodes = document.GetNodeCount();
    EXPECT_TRUE(document.CompareAndMap(errors, reference)) << errors.Summary();
    EXPECT_EQ(document.GetNodeCount(), nodes);
    EXPECT_EQ(Addresses(document), Addresses(reference));
}

TEST_F(ModelComparisonTest, AnUnreadableReferenceStopsTheForging) {
    ZoModel& document = Open(kStudio);
    const std::vector<std::string> before = Addresses(document);
    // The path names no existing sample, so the call must return false and report a single error
    // rather than throw.
    EXPECT_FALSE(document.ForgeIDs(model::PassedOnProgress(), errors, kSamples + "/none.zcf", true));
    EXPECT_EQ(errors.Count(ErrorRating_Error), 1);
    EXPECT_EQ(Addresses(document), before);
}

// A live system that answers with the configuration text, or not at all.
class TextNetwork : public ModelDeviceOperations {
public:
    // Without a text every discovery fails, which stands for a system that does not answer.
    explicit TextNetwork(std::optional<std::string> text) : text_(std::move(text)) {}
    // Passes straight on to DiscoverNetwork, so that either way in is counted and gives the same
    // nodes.
    bool Discover(ZoModel& model, QvProgress& progress, ExceptionAccumulator& errors) override {
        return DiscoverNetwork(model, progress, errors);
    }
    bool DiscoverNetwork(ZoModel& model, QvProgress&, ExceptionAccumulator& errors) override {
        // Counted before the check for a text, so failed attempts count as well.
        ++discoveries;
        if (!text_) return false;
        // The nodes gather here and reach the model only once the whole text has been parsed.
        BuiltNodeList nodes;
        {
            // The inner block ends the builder, which was given this list, as well as the scanner
            // and parser, before the list is emptied into the model.
            ZoCoreBuilder builder(nodes, errors, false);
            ZCFScanner scanner;
            scanner.Bind(*text_);
            scanner.SetLine(1);
            ZCFParser parser(scanner, builder);
            parser.Parse();
        }
        nodes.MoveInto(model);
        model.ClearTemporaryAddresses();
        return true;
    }
    void BindDiscoveredDevices(ZoModel&, const NodeList&) override {}
    bool Reboot(ZoModel&, ExceptionAccumulator&, QvProgress&, const NodeList*) override {
        return false;
    }
    // Public so that a test can read it through a pointer after the object has been handed over.
    int discoveries = 0;

private:
    std::optional<std::string> text_;
};

TEST_F(ModelComparisonTest, TheLiveSystemIsDiscoveredAndGivesItsAddresses) {
    ZoModel& document = Open(kStudio);
    const std::vector<std::string> expected = Addresses(OpenText(MovedStudio()));
    auto network = std::make_unique<TextNetwork>(MovedStudio());
    // Taken before ownership moves on. It is good only while the network stays installed, so it
    // must be read before the previous operations are put back.
    TextNetwork* live = network.get();
    auto previous = InstallModelDeviceOperations(std::move(network));
    // "None" in place of a path asks for the live system instead of a file. The checks up to the
    // restoring line are non-fatal, because an early return would leave this network installed for
    // later tests.
    EXPECT_TRUE(document.ForgeIDs(model::PassedOnProgress(), errors, "None", true))
        << errors.Summary();
    EXPECT_EQ(live->discoveries, 1);
    EXPECT_EQ(Addresses(document), expected);
    InstallModelDeviceOperations(std::move(previous));
}

TEST_F(ModelComparisonTest, AFailedDiscoveryOfTheLiveSystemForgesNothing) {
    ZoModel& document = Open(kStudio);
    const std::vector<std::string> before = Addresses(document);
    // With no text to answer with, the discovery returns false and the forging has nothing to take
    // addresses from.
    auto previous = InstallModelDeviceOperations(std::make_unique<TextNetwork>(std::nullopt));
    EXPECT_FALSE(document.ForgeIDs(model::PassedOnProgress(), errors, "None", true));
    EXPECT_EQ(Addresses(document), before);
    InstallModelDeviceOperations(std::move(previous));
}

TEST_F(ModelComparisonTest, TheLiveSystemWithoutADeviceLinkGivesTheLinkError) {
    // Relies on the tests above having put back what they replaced; with operations still
    // installed, the call below would not reach the error meant here.
    ASSERT_FALSE(HasModelDeviceOperations());
    ZoModel& document = Open(kStudio);
    try {
        // This case is reported by an exception, not by a false result or an entry in the
        // accumulator, so a normal return is the failure.
        document.ForgeIDs(model::PassedOnProgress(), errors, "None", true);
        FAIL() << "no error";
    } catch (const QvError& e) {
        EXPECT_EQ(std::string(e.GetText()), "error: Please configure a valid link layer.");
    }
}

}  // namespace
}  // namespace qv::test
