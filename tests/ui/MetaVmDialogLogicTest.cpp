// The logic of "Configure a Dual Stage Routing System" and "Configure an
// Advanced Parallel Routing System" over VMs given as plain entries (number,
// name, heights, enclosures, validity).

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "test_support/ScriptedPorts.h"
#include "ui/dialogs/logic/LoopingVmDialogLogic.h"
#include "ui/dialogs/logic/MetaVmDialogTexts.h"
#include "ui/dialogs/logic/MsrVmDialogLogic.h"

namespace qv::ui {
namespace {

using D = MsrVmDialogLogic;
using A = LoopingVmDialogLogic;
using Names = std::vector<std::string>;
using Ids = std::vector<std::uint32_t>;

// Compared character for character with the prompt, line breaks included.
constexpr const char* kUnequal =
    "The output height of the prestage VMs help\ndetermine the trunk capacity of the DSR "
    "system,\nand thus must be equal.  Please re-select VMs\nwith equal output heights.";
constexpr const char* kShared = "None of the Specified VMs may share the same Enclosure.";

// A VM on an enclosure of its own (id + 1000) unless told otherwise.
MetaVmEntry Vm(std::uint32_t id, std::uint16_t number, const std::string& name,
               std::uint16_t in, std::uint16_t out, std::vector<std::uint32_t> enclosures = {}) {
    MetaVmEntry vm;
    vm.nodeId = id;
    vm.number = number;
    vm.name = name;
    vm.inputHeight = in;
    vm.outputHeight = out;
    // Ids differ within a test, so the default enclosures differ too, and they stay clear of the
    // small enclosure numbers that tests pass explicitly.
    vm.enclosures = enclosures.empty() ? std::vector<std::uint32_t>{id + 1000} : enclosures;
    return vm;
}

// "P1".."Pn": pre-stages numbered 1..n, each in x out, ids 1..n.
std::vector<MetaVmEntry> Stages(int count, std::uint16_t in, std::uint16_t out,
                                const std::string& prefix = "P") {
    std::vector<MetaVmEntry> vms;
    for (int n = 1; n <= count; ++n) {
        // Id, number and name carry the same n, so a test can turn a node id in a request back
        // into a name: id 7 is "P7".
        vms.push_back(Vm(static_cast<std::uint32_t>(n), static_cast<std::uint16_t>(n),
                         prefix + std::to_string(n), in, out));
    }
    return vms;
}

template <class Logic>
Names Column(const Logic& logic, int list, std::size_t column) {
    Names texts;
    // at() throws when a row is shorter than the column asked for, so a wrong column fails the
    // test instead of reading past the row.
    for (const auto& row : logic.Rows(list)) texts.push_back(row.at(column));
    return texts;
}

template <class Logic>
std::string Text(const Logic& logic, int id) {
    // The id must belong to a control of the dialog, as the result of Find is used directly.
    return logic.State().Find(id)->text;
}

template <class Logic>
bool Enabled(const Logic& logic, int id) {
    return logic.State().Find(id)->enabled;
}

// Selects the rows whose name (column nameColumn) is one of the names.
template <class Logic>
void Select(Logic& logic, int list, std::size_t nameColumn, const Names& names) {
    // Row positions are looked up afresh at each call, because adding and removing shift the
    // lists. They are passed on in list order, whatever the order of the names.
    std::vector<int> rows;
    const auto all = logic.Rows(list);
    for (std::size_t row = 0; row < all.size(); ++row) {
        if (std::find(names.begin(), names.end(), all[row].at(nameColumn)) != names.end()) {
            rows.push_back(static_cast<int>(row));
        }
    }
    // Fails when a name is absent, and also when two rows share a name; tests with equal names
    // select by row index instead.
    ASSERT_EQ(rows.size(), names.size());
    logic.OnSelectionChanged(list, rows);
}

class MetaVmDialogLogicTest : public ::testing::Test {
protected:
    // Supplies the dialog logic with a scripted prompt, a name check that refuses two particular
    // names, a creator that records its request and answers with node id 500, and the numbers in
    // use. The validation check is left unset; the test that needs one fills it in.
    MetaVmDialogLogic::Services Services(std::set<std::uint16_t> used = {}) {
        return {prompt_,
                [this](const std::string& name) { return name != "Taken" && name != "Bad|Name"; },
                [this](const MetaVmRequest& request) {
                    requests_.push_back(request);
                    return 500u;
                },
                std::move(used)};
    }
    // With no used numbers given, the dialog proposes number 0.
    std::unique_ptr<D> Dsr(std::vector<MetaVmEntry> vms, std::set<std::uint16_t> used = {}) {
        return std::make_unique<D>(std::move(vms), Services(std::move(used)));
    }
    std::unique_ptr<A> Apr(std::vector<MetaVmEntry> vms, std::set<std::uint16_t> used = {}) {
        return std::make_unique<A>(std::move(vms), Services(std::move(used)));
    }
    // Pre-stages one selection at a time, then the final stage.
    static void Build(D& dsr, const std::vector<Names>& preStages, const std::string& last) {
        for (const Names& selection : preStages) {
            Select(dsr, D::kAvailable, 1, selection);
            dsr.OnAddPreStage();
        }
        if (last.empty()) return;
        Select(dsr, D::kAvailable, 1, {last});
        dsr.OnAddFinalStage();
    }
    // Just the texts; tests that care about the icon look at prompt_.messages themselves.
    Names Messages() const {
        Names texts;
        for (const auto& shown : prompt_.messages) texts.push_back(shown.text);
        return texts;
    }

    test_support::ScriptedPrompt prompt_;
    std::vector<MetaVmRequest> requests_;
};

// --- Opening ----------------------------------------------------------------------------------

TEST_F(MetaVmDialogLogicTest, OnlyVMsAMetaVMCanTakeAreOfferedInNumberOrder) {
    // Three of the eight VMs must be left out: one that is invalid, one already in a meta VM, and
    // "Spans", which lies on two enclosures.
    MetaVmEntry invalid = Vm(3, 3, "Broken", 8, 8);
    invalid.valid = false;
    MetaVmEntry owned = Vm(4, 4, "Owned", 8, 8);
    owned.inMetaVM = true;
    const std::vector<MetaVmEntry> vms{
        Vm(1, 12, "Twelve", 32, 8),        Vm(2, 2, "Two", 16, 8),
        invalid,                           owned,
        Vm(5, 5, "Spans", 8, 8, {21, 22}), Vm(6, 2, "Also two", 8, 4),
        Vm(7, 10, "Ten", 8, 8),            Vm(8, 2, "Also two", 8, 4),
    };
    // Ties: by name, then by node id.
    const Names offered{"Also two", "Also two", "Two", "Ten", "Twelve"};
    // With 0, 1, 2 and 4 taken, the lowest free number is 3.
    const std::unique_ptr<D> dsr = Dsr(vms, {0, 1, 2, 4});
    EXPECT_EQ(Column(*dsr, D::kAvailable, 1), offered);
    EXPECT_EQ(dsr->Rows(D::kAvailable).at(2), (Names{"2", "Two", "16 x 8"}));
    const std::unique_ptr<A> apr = Apr(vms, {0, 1, 2, 4});
    EXPECT_EQ(Column(*apr, A::kAvailable, 1), offered);
    // The lowest free number and the default names.
    EXPECT_EQ(Text(*dsr, D::kNumber), "3");
    EXPECT_EQ(Text(*dsr, D::kName), "New DSR VM");
    EXPECT_EQ(Text(*apr, A::kName), "New APR VM");
    EXPECT_EQ(dsr->State().Find(D::kName)->maxLength, 23u);
    for (const int id : {D::kAddPreStage, D::kAddFinalStage, D::kRemove, D::kOk}) {
        EXPECT_FALSE(Enabled(*dsr, id)) << id;
    }
    EXPECT_EQ(Text(*dsr, D::kInputHeight), "0");
    EXPECT_EQ(Text(*dsr, D::kOutputHeight), "0");
    // The two equal rows stay apart: the node id decides.
    dsr->OnSelectionChanged(D::kAvailable, {0});
    // Row 0 is the "Also two" with id 6. Once it moves, row 0 is the one with id 8, which becomes
    // the final stage, so the request reads 8, 6 with the final stage first.
    dsr->OnAddPreStage();
    EXPECT_EQ(Column(*dsr, D::kPreStages, 2), (Names{"Also two"}));
    EXPECT_EQ(Column(*dsr, D::kAvailable, 1), (Names{"Also two", "Two", "Ten", "Twelve"}));
    dsr->OnSelectionChanged(D::kAvailable, {0});
    dsr->OnAddFinalStage();
    ASSERT_TRUE(dsr->OnOk());
    EXPECT_EQ(requests_.back().constituents, (Ids{8, 6}));
}

// --- Dual stage: button states ----------------------------------------------------------------

TEST_F(MetaVmDialogLogicTest, DsrButtonsFollowTheSelections) {
    const std::unique_ptr<D> dsr = Dsr(Stages(4, 32, 8));
    struct Case {
        const char* what;
        int list;
        std::vector<int> rows;
        bool preStage, finalStage, remove;
    };
    // P1 is moved first so that the pre-stage list has a row to select. P2, P3 and P4 remain as
    // available rows 0 to 2.
    Build(*dsr, {{"P1"}}, "");
    const std::vector<Case> cases{
        {"one available", D::kAvailable, {0}, true, true, false},
        {"two available", D::kAvailable, {0, 2}, true, false, false},
        {"rows outside the list are ignored", D::kAvailable, {7, -1}, false, false, false},
        {"none", D::kAvailable, {}, false, false, false},
        {"a pre-stage", D::kPreStages, {0}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dsr->OnSelectionChanged(c.list, c.rows);
        EXPECT_EQ(Enabled(*dsr, D::kAddPreStage), c.preStage);
        EXPECT_EQ(Enabled(*dsr, D::kAddFinalStage), c.finalStage);
        EXPECT_EQ(Enabled(*dsr, D::kRemove), c.remove);
        // Each case clears its own list, so the next one starts with nothing selected in either.
        dsr->OnSelectionChanged(c.list, {});
    }
    EXPECT_FALSE(Enabled(*dsr, D::kOk));
    // One pre-stage and a final stage are already enough for OK.
    Build(*dsr, {}, "P4");
    EXPECT_TRUE(Enabled(*dsr, D::kOk));
    // With a final stage, one available row no longer enables a second.
    dsr->OnSelectionChanged(D::kAvailable, {0});
    EXPECT_TRUE(Enabled(*dsr, D::kAddPreStage));
    EXPECT_FALSE(Enabled(*dsr, D::kAddFinalStage));
    dsr->OnSelectionChanged(D::kFinalStage, {0});
    EXPECT_TRUE(Enabled(*dsr, D::kRemove));
    // An action clears every selection.
    dsr->OnRemove();
    EXPECT_FALSE(Enabled(*dsr, D::kAddPreStage));
    EXPECT_FALSE(Enabled(*dsr, D::kRemove));
    EXPECT_FALSE(Enabled(*dsr, D::kOk));
}

// --- Dual stage: the pre-stage and final-stage checks -------------------------------------------

TEST_F(MetaVmDialogLogicTest, UnequalOutputHeightsTogetherAreRefusedAndFreeTheCapacity) {
    const std::unique_ptr<D> dsr = Dsr({Vm(1, 1, "A", 16, 8), Vm(2, 2, "B", 16, 16)});
    // Heights 8 and 16 in one selection: neither VM is added, and the capacity returns to 0
    // instead of keeping the value of one of them.
    Build(*dsr, {{"A", "B"}}, "");
    ASSERT_EQ(prompt_.messages.size(), 1u);
    EXPECT_EQ(prompt_.messages[0].text, kUnequal);
    EXPECT_EQ(prompt_.messages[0].icon, PromptIcon::Warning);
    EXPECT_EQ(Column(*dsr, D::kAvailable, 1), (Names{"A", "B"}));
    EXPECT_TRUE(dsr->Rows(D::kPreStages).empty());
    EXPECT_EQ(dsr->TrunkCapacity(), 0);
    // Free again: B alone fixes it to 16, and A is then measured against it.
    Build(*dsr, {{"B"}, {"A"}}, "");
    EXPECT_EQ(dsr->TrunkCapacity(), 16);
    EXPECT_EQ(Messages().back(),
              "Output height of VM 'A' does not\nmatch the current trunk capacity of the "
              "system,\n which is 16.  Unable to add VM to prestage list.");
    EXPECT_EQ(Column(*dsr, D::kPreStages, 2), (Names{"B"}));
}

TEST_F(MetaVmDialogLogicTest, AFinalStageOf64x8TakesEightPreStagesAndRefusesTheNinthSelection) {
    std::vector<MetaVmEntry> vms = Stages(9, 16, 8);
    // 64 inputs at 8 trunks per pre-stage leave room for exactly 8; a ninth would need 72.
    vms.push_back(Vm(20, 20, "Final", 64, 8));
    const std::string surpass =
        "The addition of VM 'P9' would surpass the capacity of the\ncurrently selected final "
        "stage VM. Unable to add this VM to the prestage list.";
    struct Case {
        const char* what;
        std::vector<Names> selections;
        std::size_t preStages;
    };
    const std::vector<Case> cases{
        {"one at a time",
         {{"P1"}, {"P2"}, {"P3"}, {"P4"}, {"P5"}, {"P6"}, {"P7"}, {"P8"}, {"P9"}},
         8},
        {"nine together", {{"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"}}, 0},
        {"two, then seven", {{"P1", "P2"}, {"P3", "P4", "P5", "P6", "P7", "P8", "P9"}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompt_.messages.clear();
        const std::unique_ptr<D> dsr = Dsr(vms);
        Build(*dsr, {}, "Final");
        // The final stage goes in first here, so the trunk capacity of 8 comes from its output
        // height, before there is a pre-stage.
        EXPECT_EQ(dsr->TrunkCapacity(), 8);
        EXPECT_EQ(dsr->FinalStageCapacity(), 64);
        Build(*dsr, c.selections, "");
        EXPECT_EQ(Messages(), Names{surpass});
        EXPECT_EQ(dsr->Rows(D::kPreStages).size(), c.preStages);
        // Everything refused is back; the capacity stays.
        EXPECT_EQ(dsr->Rows(D::kAvailable).size(), 9 - c.preStages);
        EXPECT_EQ(dsr->TrunkCapacity(), 8);
    }
}

TEST_F(MetaVmDialogLogicTest, AFinalStageIsMeasuredAgainstTheTrunksInUse) {
    std::vector<MetaVmEntry> vms = Stages(3, 16, 8);
    vms.push_back(Vm(10, 10, "Small", 16, 8));
    vms.push_back(Vm(11, 11, "Wide", 64, 4));
    vms.push_back(Vm(12, 12, "Exact", 24, 8));
    const std::unique_ptr<D> dsr = Dsr(vms);
    // Three pre-stages with 8 outputs use 24 trunks. "Small" has 16 inputs and is refused.
    Build(*dsr, {{"P1", "P2", "P3"}}, "Small");
    // "Wide" has inputs to spare, but its 4 outputs do not match the capacity of 8, so the second
    // check catches it.
    Build(*dsr, {}, "Wide");
    EXPECT_EQ(Messages(),
              (Names{"Input height of VM 'Small' is not sufficient enough to\naccomodate the "
                     "current set of prestage VMs.\nFinal stage input height must be at least 24",
                     "Output height of VM 'Wide' does not\nmatch the current trunk capacity of "
                     "the system,\n which is 8.  Unable to add final stage VM."}));
    EXPECT_TRUE(dsr->Rows(D::kFinalStage).empty());
    EXPECT_EQ(dsr->FinalStageCapacity(), 0);
    // Both refused VMs are back in their places by number, ready to be picked again.
    EXPECT_EQ(Column(*dsr, D::kAvailable, 1), (Names{"Small", "Wide", "Exact"}));
    // Exactly as many inputs as trunks will do.
    Build(*dsr, {}, "Exact");
    EXPECT_EQ(dsr->Rows(D::kFinalStage), (std::vector<Names>{{"12", "Exact"}}));
    EXPECT_EQ(dsr->FinalStageCapacity(), 24);
}

TEST_F(MetaVmDialogLogicTest, DsrDimensionsFollowTheStages) {
    const std::unique_ptr<D> dsr =
        Dsr({Vm(1, 1, "A", 32, 8), Vm(2, 2, "B", 16, 8), Vm(3, 3, "F", 32, 8)});
    struct Step {
        const char* what;
        std::vector<Names> preStages;
        const char* last;
        const char* input;
        const char* output;
    };
    const std::vector<Step> steps{
        {"pre-stages alone", {{"A"}, {"B"}}, "", "48", "0"},
        {"with the final stage", {}, "F", "64", "8"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Build(*dsr, step.preStages, step.last);
        EXPECT_EQ(Text(*dsr, D::kInputHeight), step.input);
        EXPECT_EQ(Text(*dsr, D::kOutputHeight), step.output);
    }
}

TEST_F(MetaVmDialogLogicTest, RemovingTheFinalStageKeepsTheTrunkCapacityUntilAllAreGone) {
    std::vector<MetaVmEntry> vms = Stages(2, 16, 8);
    vms.push_back(Vm(9, 9, "F", 32, 8));
    const std::unique_ptr<D> dsr = Dsr(vms);
    Build(*dsr, {{"P1", "P2"}}, "F");
    dsr->OnSelectionChanged(D::kFinalStage, {0});
    dsr->OnRemove();
    EXPECT_EQ(dsr->FinalStageCapacity(), 0);
    // The two pre-stages still hold the capacity at 8, and the input height falls back to their
    // own 16 + 16 = 32.
    EXPECT_EQ(dsr->TrunkCapacity(), 8);
    EXPECT_EQ(Text(*dsr, D::kInputHeight), "32");
    EXPECT_EQ(Text(*dsr, D::kOutputHeight), "0");
    EXPECT_FALSE(Enabled(*dsr, D::kOk));
    dsr->OnSelectionChanged(D::kPreStages, {0, 1});
    dsr->OnRemove();
    // With the last stage gone the capacity is 0 again, so the next VM picked may have another
    // output height.
    EXPECT_EQ(dsr->TrunkCapacity(), 0);
    EXPECT_EQ(Column(*dsr, D::kAvailable, 1), (Names{"P1", "P2", "F"}));
}

TEST_F(MetaVmDialogLogicTest, TwelvePreStagesKeepTheirNumbersAsRolesAndRenumberOnRemoval) {
    // Added in two selections, the second of lower VM numbers.
    std::vector<MetaVmEntry> vms = Stages(12, 16, 2);
    // Twelve pre-stages with 2 outputs need 24 trunks, well within the 64 inputs of F.
    vms.push_back(Vm(40, 40, "F", 64, 2));
    const std::unique_ptr<D> dsr = Dsr(vms);
    // The order is numeric: as text, "10" would come before "2".
    EXPECT_EQ(Column(*dsr, D::kAvailable, 0),
              (Names{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "40"}));
    // Within one selection the VMs keep their list order, and the second selection goes below the
    // first, so P1 to P6 become pre-stages 7 to 12.
    Build(*dsr, {{"P7", "P8", "P9", "P10", "P11", "P12"}, {"P1", "P2", "P3", "P4", "P5", "P6"}},
          "F");
    const Names shown{"P7", "P8", "P9", "P10", "P11", "P12", "P1", "P2", "P3", "P4", "P5", "P6"};
    EXPECT_EQ(Column(*dsr, D::kPreStages, 0),
              (Names{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    EXPECT_EQ(Column(*dsr, D::kPreStages, 2), shown);
    dsr->OnNameChanged("Big DSR");
    ASSERT_TRUE(dsr->OnOk());
    ASSERT_EQ(requests_.size(), 1u);
    // Role 0 the final stage, role n the row whose "Prestage#" reads n.
    const MetaVmRequest& request = requests_[0];
    EXPECT_EQ(request.description, "Dual Stage Router VM");
    EXPECT_EQ(request.name, "Big DSR");
    // The final stage and twelve pre-stages.
    ASSERT_EQ(request.constituents.size(), 13u);
    EXPECT_EQ(request.constituents[0], 40u);
    const auto rows = dsr->Rows(D::kPreStages);
    for (std::size_t n = 1; n <= 12; ++n) {
        EXPECT_EQ(rows[n - 1][0], std::to_string(n));
        EXPECT_EQ("P" + std::to_string(request.constituents[n]), rows[n - 1][2]) << n;
    }
    EXPECT_EQ(dsr->CreatedNodeId(), 500u);

    // Rows 2 and 10 go: the rest renumber 1..10 in their order.
    dsr->OnSelectionChanged(D::kPreStages, {9, 1});
    dsr->OnRemove();
    EXPECT_EQ(Column(*dsr, D::kPreStages, 0),
              (Names{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(Column(*dsr, D::kPreStages, 2),
              (Names{"P7", "P9", "P10", "P11", "P12", "P1", "P2", "P3", "P5", "P6"}));
}

// Only the looping dialog keeps its VMs on enclosures of their own.
TEST_F(MetaVmDialogLogicTest, DsrStagesSharingAnEnclosureAreBuilt) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> enclosures;  // of P1, P2, F
    };
    const std::vector<Case> cases{
        {"two pre-stages", {7, 7, 9}},
        {"a pre-stage and the final stage", {7, 8, 8}},
        {"all three", {7, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The prompt and the recorded requests belong to the fixture, so they are emptied for each
        // case.
        prompt_.messages.clear();
        requests_.clear();
        const std::unique_ptr<D> dsr =
            Dsr({Vm(1, 1, "P1", 16, 8, {c.enclosures[0]}), Vm(2, 2, "P2", 16, 8, {c.enclosures[1]}),
                 Vm(3, 3, "F", 32, 8, {c.enclosures[2]})});
        Build(*dsr, {{"P1", "P2"}}, "F");
        EXPECT_TRUE(dsr->OnOk());
        EXPECT_TRUE(Messages().empty());
        ASSERT_EQ(requests_.size(), 1u);
        // The final stage F has id 3 and leads; the shared enclosures change neither the order nor
        // the outcome.
        EXPECT_EQ(requests_[0].constituents, (Ids{3, 1, 2}));
        EXPECT_EQ(dsr->CreatedNodeId(), 500u);
    }
}

// A refusal of the validation names the VMs as they were picked (the final
// stage, the prestage by its number) and, for each, the available VMs that
// would pass in its place, as the validation answers for them; a VM in the
// enclosure of another constituent is never offered.
TEST_F(MetaVmDialogLogicTest, ARefusalNamesTheStagesAsPickedAndTheVMsThatWouldPass) {
    // VMs 1, 3 and 4 lie in enclosure 7, while 2 and 5 have one each. This must agree with the
    // enclosures of the entries below, as the checker sees ids only.
    const std::map<std::uint32_t, std::uint32_t> enclosureOf{
        {1, 7}, {2, 8}, {3, 7}, {4, 7}, {5, 9}};
    std::vector<std::vector<std::uint32_t>> asked;
    // Stands in for the validation: it notes each set of ids it is asked about and returns a
    // reason as soon as an enclosure repeats. An empty list means the set would pass.
    const MetaVmChecker check = [&](const MetaVmRequest& request) {
        asked.push_back(request.constituents);
        std::set<std::uint32_t> seen;
        for (const std::uint32_t id : request.constituents) {
            if (!seen.insert(enclosureOf.at(id)).second) return Names{"DSR - one enclosure"};
        }
        return Names{};
    };
    struct Case {
        const char* what;
        std::vector<MetaVmEntry> vms;
        std::string standIns;
        std::vector<std::vector<std::uint32_t>> asked;
    };
    const std::vector<Case> cases{
        {"stand-ins in other enclosures",
         {Vm(1, 1, "P1", 16, 8, {7}), Vm(2, 2, "P2", 16, 8, {8}), Vm(3, 3, "F", 32, 8, {7}),
          Vm(4, 4, "P4", 16, 8, {7}), Vm(5, 5, "Q", 32, 8, {9})},
         "\nIn place of the final stage 'F' these would pass: 'P2', 'Q'"
         "\nIn place of prestage 1 'P1' these would pass: 'P2', 'Q'",
         {{3, 1}, {2, 1}, {5, 1}, {3, 2}, {3, 5}}},
        {"none",
         {Vm(1, 1, "P1", 16, 8, {7}), Vm(3, 3, "F", 32, 8, {7}), Vm(4, 4, "P4", 16, 8, {7})},
         "\nNo available VM would pass in place of one of these; change the VMs themselves.",
         {{3, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompt_.messages.clear();
        requests_.clear();
        MetaVmDialogLogic::Services services = Services();
        // Must be set before the services are moved into the dialog.
        services.check = check;
        D dsr(c.vms, std::move(services));
        Build(dsr, {{"P1"}}, "F");
        EXPECT_FALSE(dsr.OnOk());
        EXPECT_EQ(Messages(), Names{std::string(ui_text::kMetaValidationRefuses) +
                                    "\nDSR - one enclosure" + c.standIns});
        // A refused validation stops before the creator is called.
        EXPECT_TRUE(requests_.empty());
        // The picked VMs, then each stand-in in the place it would take;
        // a VM sharing an enclosure with the other constituent is not asked.
        EXPECT_EQ(asked, c.asked);
        // The checker captures this vector by reference for the whole loop, so it is emptied
        // before the next case.
        asked.clear();
    }
}

// --- Looping ------------------------------------------------------------------------------------

TEST_F(MetaVmDialogLogicTest, AprNeedsTwoSupportRowsAndAddsThemWithoutChecks) {
    // The output heights 8, 4 and 16 all differ, which would be refused among the pre-stages of a
    // dual stage system.
    const std::unique_ptr<A> apr =
        Apr({Vm(1, 1, "S1", 16, 8), Vm(2, 2, "S2", 32, 4), Vm(3, 3, "S3", 8, 16)});
    EXPECT_FALSE(Enabled(*apr, A::kAddSupport));
    Select(*apr, A::kAvailable, 1, {"S2"});
    EXPECT_TRUE(Enabled(*apr, A::kAddSupport));
    apr->OnAddSupport();
    // One support VM is not enough for OK; the second enables it.
    EXPECT_FALSE(Enabled(*apr, A::kOk));
    Select(*apr, A::kAvailable, 1, {"S1"});
    apr->OnAddSupport();
    EXPECT_TRUE(Enabled(*apr, A::kOk));
    EXPECT_TRUE(prompt_.messages.empty());
    // The first column is the place in this list and the second the VM's number, so S2, picked
    // first, reads 1 and 2.
    EXPECT_EQ(apr->Rows(A::kSupport), (std::vector<Names>{{"1", "2", "S2"}, {"2", "1", "S1"}}));
    // The smaller of 32 and 16.
    EXPECT_EQ(Text(*apr, A::kInputHeight), "16");
    // Outputs add up: 4 + 8.
    EXPECT_EQ(Text(*apr, A::kOutputHeight), "12");
    EXPECT_FALSE(Enabled(*apr, A::kRemove));
    apr->OnSelectionChanged(A::kSupport, {0});
    EXPECT_TRUE(Enabled(*apr, A::kRemove));
    apr->OnRemove();
    // S1 moves up and takes index 1, and S2 returns to the available list in front of S3.
    EXPECT_EQ(apr->Rows(A::kSupport), (std::vector<Names>{{"1", "1", "S1"}}));
    EXPECT_EQ(Column(*apr, A::kAvailable, 1), (Names{"S2", "S3"}));
    EXPECT_FALSE(Enabled(*apr, A::kOk));
}

TEST_F(MetaVmDialogLogicTest, AprInputHeightIsTheSmallestNonZeroOneInAnyOrder) {
    // A height of 0 must not win as the smallest, wherever it stands: 16, 0, 8 and 8, 0, 16 both
    // give 8. If there is nothing but zeros the result is 0.
    const std::vector<std::vector<std::uint16_t>> orders{{16, 0, 8}, {8, 0, 16}, {0, 0}};
    const std::vector<std::string> expected{"8", "8", "0"};
    for (std::size_t k = 0; k < orders.size(); ++k) {
        std::vector<MetaVmEntry> vms;
        Names names;
        for (std::size_t i = 0; i < orders[k].size(); ++i) {
            const auto n = static_cast<std::uint16_t>(i + 1);
            names.push_back(fmt::format("S{}", n));
            vms.push_back(Vm(n, n, names.back(), orders[k][i], 4));
        }
        const std::unique_ptr<A> apr = Apr(vms);
        Select(*apr, A::kAvailable, 1, names);
        apr->OnAddSupport();
        EXPECT_EQ(Text(*apr, A::kInputHeight), expected[k]) << k;
        // VMs with no inputs still count towards the output: three rows of 4 make 12, two make 8.
        EXPECT_EQ(Text(*apr, A::kOutputHeight), std::to_string(4 * names.size())) << k;
    }
}

TEST_F(MetaVmDialogLogicTest, AprMapsTheTopRowToRoleZeroAndRefusesASharedEnclosure) {
    const std::unique_ptr<A> apr =
        Apr({Vm(1, 1, "S1", 16, 8, {7}), Vm(2, 2, "S2", 16, 8, {7}), Vm(3, 3, "S3", 16, 8)});
    Select(*apr, A::kAvailable, 1, {"S1", "S2"});
    apr->OnAddSupport();
    // Adding the two raised no objection; the shared enclosure is checked on OK.
    EXPECT_FALSE(apr->OnOk());
    // The two by the rows they were picked for, then who would pass instead.
    EXPECT_EQ(Messages(), Names{std::string(kShared) +
                                "\nsupport VM 1 'S1' and support VM 2 'S2' lie in one enclosure."
                                "\nIn place of support VM 1 'S1' these would pass: 'S3'"
                                "\nIn place of support VM 2 'S2' these would pass: 'S3'"});
    EXPECT_EQ(prompt_.messages[0].icon, PromptIcon::Warning);
    EXPECT_TRUE(requests_.empty());
    // S1 out, S3 added: S2 on top becomes role 0.
    apr->OnSelectionChanged(A::kSupport, {0});
    apr->OnRemove();
    Select(*apr, A::kAvailable, 1, {"S3"});
    apr->OnAddSupport();
    ASSERT_TRUE(apr->OnOk());
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].constituents, (Ids{2, 3}));
    EXPECT_EQ(requests_[0].description, "Advanced Parallel Router VM");
    EXPECT_EQ(requests_[0].name, "New APR VM");
    // No number is in use here, so the proposed 0 goes into the request unchanged.
    EXPECT_EQ(requests_[0].number, 0);
    EXPECT_EQ(apr->CreatedNodeId(), 500u);
}

// --- Both: the fields ---------------------------------------------------------------------------

TEST_F(MetaVmDialogLogicTest, OkRefusesBadFieldsAndStaysOpen) {
    struct Case {
        const char* what;
        const char* number;
        const char* name;
        std::string message;
        // Expected along with the text because refusals differ: a duplicate or illegal name has no
        // icon, the others are warnings.
        PromptIcon icon;
        // The control to receive the focus: 1447 is the name field and 1446 the number field.
        int focus;
    };
    const std::vector<Case> cases{
        {"empty name", "7", "", "Please enter a name", PromptIcon::Warning, 1447},
        {"duplicate name", "7", "Taken",
         "Duplicate or invalid name found.\nPlease enter a unique, legal name.", PromptIcon::None,
         1447},
        {"illegal name", "7", "Bad|Name",
         "Duplicate or invalid name found.\nPlease enter a unique, legal name.", PromptIcon::None,
         1447},
        {"name too long", "7", "abcdefghijklmnopqrstuvwx",
         "Please enter no more than 23 characters.", PromptIcon::Warning, 1447},
        {"number in use", "5", "Fine",
         "The virtual matrix number 5 is already in use.  Please enter a different number.",
         PromptIcon::Warning, 1446},
        {"number too large", "70000", "Fine", "Please enter an integer between 0 and 65535.",
         PromptIcon::Warning, 1446},
        {"empty number", "", "Fine", "Please enter an integer between 0 and 65535.",
         PromptIcon::Warning, 1446},
    };
    // The field checks must behave alike in both dialogs, so every case runs against each through
    // the common base.
    for (const bool looping : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(looping ? "APR: " : "DSR: ") + c.what);
            prompt_.messages.clear();
            std::unique_ptr<MetaVmDialogLogic> logic;
            if (looping) {
                // Number 5 is in use, which the "number in use" case relies on. The stages are
                // complete, so the field is the one thing left to refuse. The pointer is moved to
                // the base type last, because adding VMs needs the concrete dialog.
                auto apr = Apr(Stages(2, 16, 8), {5});
                Select(*apr, A::kAvailable, 1, {"P1", "P2"});
                apr->OnAddSupport();
                logic = std::move(apr);
            } else {
                auto dsr = Dsr(Stages(2, 16, 8), {5});
                Build(*dsr, {{"P1"}}, "P2");
                logic = std::move(dsr);
            }
            logic->OnNumberChanged(c.number);
            logic->OnNameChanged(c.name);
            EXPECT_FALSE(logic->OnOk());
            ASSERT_EQ(prompt_.messages.size(), 1u);
            EXPECT_EQ(prompt_.messages[0].text, c.message);
            EXPECT_EQ(prompt_.messages[0].icon, c.icon);
            EXPECT_EQ(logic->TakeFocusRequest(), c.focus);
            // Taking the focus request clears it, so a second call returns 0 and the focus is not
            // moved twice.
            EXPECT_EQ(logic->TakeFocusRequest(), 0);
            EXPECT_TRUE(requests_.empty());
            // Stays 0 until a VM has been created.
            EXPECT_EQ(logic->CreatedNodeId(), 0u);
        }
    }
}

TEST_F(MetaVmDialogLogicTest, AFieldThatDoesNotReadBackStopsEveryHandlerAndCancel) {
    const std::unique_ptr<D> dsr = Dsr(Stages(3, 16, 8));
    const std::unique_ptr<A> apr = Apr(Stages(3, 16, 8));
    Build(*dsr, {{"P1"}}, "");
    Select(*apr, A::kAvailable, 1, {"P1"});
    apr->OnAddSupport();
    // The unreadable numbers go in after P1 has been added to each dialog, since with them in
    // place the add buttons would refuse.
    dsr->OnNumberChanged("");
    apr->OnNumberChanged("12x");
    // Each handler returns true when it behaved as expected. The buttons have no result of their
    // own, and a cancel must return false, hence the negation.
    const std::vector<std::pair<const char*, std::function<bool()>>> handlers{
        {"DSR pre-stage", [&] { Select(*dsr, D::kAvailable, 1, {"P2"}); dsr->OnAddPreStage(); return true; }},
        {"DSR final stage", [&] { Select(*dsr, D::kAvailable, 1, {"P2"}); dsr->OnAddFinalStage(); return true; }},
        {"DSR remove", [&] { dsr->OnSelectionChanged(D::kPreStages, {0}); dsr->OnRemove(); return true; }},
        {"DSR cancel", [&] { return !dsr->OnCancel(); }},
        {"APR support", [&] { Select(*apr, A::kAvailable, 1, {"P2"}); apr->OnAddSupport(); return true; }},
        {"APR remove", [&] { apr->OnSelectionChanged(A::kSupport, {0}); apr->OnRemove(); return true; }},
        {"APR cancel", [&] { return !apr->OnCancel(); }},
    };
    for (const auto& [what, handler] : handlers) {
        SCOPED_TRACE(what);
        prompt_.messages.clear();
        EXPECT_TRUE(handler());
        EXPECT_EQ(Messages(), Names{"Please enter an integer between 0 and 65535."});
        // Nothing may have moved, and that also lets the later handlers find P2 among the
        // available rows again.
        EXPECT_EQ(Column(*dsr, D::kPreStages, 2), Names{"P1"});
        EXPECT_TRUE(dsr->Rows(D::kFinalStage).empty());
        EXPECT_EQ(Column(*apr, A::kSupport, 2), Names{"P1"});
    }
    // Surrounding blanks are accepted and 65535 itself is still in range. After the cancel the
    // field reads back without the blanks.
    dsr->OnNumberChanged(" 65535 ");
    EXPECT_TRUE(dsr->OnCancel());
    EXPECT_EQ(Text(*dsr, D::kNumber), "65535");
}

}  // namespace
}  // namespace qv::ui
