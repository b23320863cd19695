// The device checks before a configuration over scripted device answers.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ConfigureTestSupport.h"
#include "app/DeviceChecks.h"
#include "hwdb/HardwareDatabase.h"
#include "model/Board.h"
#include "model/Quillet.h"

namespace qv {
namespace {

using test_support::ConfigureTest;
using test_support::ScriptedProbe;

// Runs the device checks against a probe whose answers are scripted by device address. A test puts
// enclosures into the fixture's model, scripts the probe and then calls one check. It compares up
// to three results: the verdict returned, the requests the probe logged and the texts gathered in
// the shared accumulator. The cases of a table run over one model, so the accumulator and the
// scripted answers are set afresh before each case.
constexpr std::uint32_t kChecksRack = 0x1010;

class DeviceChecksTest : public ConfigureTest {
protected:
    std::vector<std::string> Texts() const { return ErrorTexts(errors); }
    // The larger slot size of the enclosure: what its device must report.
    static std::int32_t ModelMRSPI(const Enclosure& e) {
        return std::max(e.GetInputSlotSize(), e.GetOutputSlotSize());
    }
    // Multiplies channels by connectors on each side of the board and takes the larger product: 4
    // inputs of 2 connectors and 4 outputs of 1 would give max(8, 4) = 8. An id without an IOBoard
    // prototype gives -1, which no real slot size equals.
    static std::int32_t Capacity(std::uint16_t id) {
        const auto* board = dynamic_cast<const IOBoard*>(HardwareDatabase::Instance().GetBoardPrototype(
            id, ZoCoreRootNode_Saberin, ConfigNodeType_IOBoard));
        return board == nullptr ? -1
                                : std::max(board->GetInputCount() * board->GetConnectorsPerInput(),
                                           board->GetOutputCount() * board->GetConnectorsPerOutput());
    }

    ScriptedProbe probe;
    // Must stay below probe: members are initialised in the order they are declared, and this one
    // is built from it.
    DeviceChecks checks{probe};
    ExceptionAccumulator errors;
};

TEST_F(DeviceChecksTest, EveryDeviceIsAskedEvenAfterOneFailed) {
    ASSERT_NE(AddEnclosure("RACK", ZoCoreRootNode_Torvane128, 16, kChecksRack), nullptr);
    ASSERT_NE(AddEnclosure("NOADDR", ZoCoreRootNode_Torvane128, 16, 0), nullptr);
    BuildDecorator build(Model());
    BindableDefinition panel;
    panel.kind = ZoCoreRootNode_LM32Controller;
    panel.name = "DESK";
    panel.label = "desk";
    panel.qvNetId = 0x2001;
    ASSERT_NE(build.CreateController(panel), nullptr);
    // Only the rack is silent. The controller at 0x2001 answers, so it appears in the log but adds
    // no text.
    probe.silent.insert(kChecksRack);

    EXPECT_FALSE(checks.AreAllDevicesResponding(errors, Model()));
    // Enclosures first, then controllers; no ping for address 0.
    EXPECT_EQ(probe.log, (std::vector<std::string>{"ping 1010", "ping 2001"}));
    // The rack yields two texts, the probe's own and then the check's. NOADDR yields only the
    // check's, because no request was made that could fail.
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "error: no answer from 1010",
                           "error: The device at address 0x001010, RACK is not responding.  ",
                           "error: The device at address 0x000000, NOADDR is not responding.  "}));
    EXPECT_EQ(probe.open, 0);
}

class MRSPITest : public DeviceChecksTest {
protected:
    void SetUp() override {
        DeviceChecksTest::SetUp();
        rack = AddEnclosure("RACK", ZoCoreRootNode_Saberin, 4, kChecksRack, {0x0a01, 0x0a05});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use rack
        // without checking it again.
        ASSERT_NE(rack, nullptr);
    }
    Enclosure* rack = nullptr;
};

TEST_F(MRSPITest, TheBoardTableDecides) {
    const std::int32_t model = ModelMRSPI(*rack);
    // Either board of the rack may be the one that sets its slot size, so the fitting one is found
    // by comparing capacities; the next line stops the test if neither matches.
    const std::uint16_t fitting = Capacity(0x0a05) == model ? 0x0a05 : 0x0a01;
    ASSERT_EQ(Capacity(fitting), model) << "no board of the rack gives its slot size";
    const std::uint16_t smaller = 0x0a04;
    ASSERT_LT(Capacity(smaller), model);
    const std::string mismatch = "error:  max MRSPI on enclosure RACK in the current model is " +
                                 std::to_string(model) +
                                 ", which differs from the max MRSPI as reported by this enclosure "
                                 "on the network.";
    std::vector<std::uint16_t> forty(40, 0);
    // The fitting board is within reach, so the failure expected for this table comes from its
    // count alone.
    forty[0] = fitting;
    forty[35] = 0x7777;  // beyond the table's room: never looked at
    std::vector<std::uint16_t> thirtyThree(33, 0);
    // Index 32 is the 33rd entry, the last one the check reads. All others are 0 and skipped, so
    // the case passes only if this one is looked at.
    thirtyThree[32] = fitting;

    struct Case {
        const char* name;
        // No value scripts a refused request, which differs from an empty table: that is an
        // answer, and it fails as a mismatch.
        std::optional<std::vector<std::uint16_t>> table;
        bool passes;
        std::vector<std::string> texts;
    };
    // Slots are counted from 1 in the texts, so the unknown board at index 2 is reported in slot
    // #3. Each failing case expects exactly one text: a table that could not be judged does not
    // add the mismatch as well.
    const std::vector<Case> cases{
        {"the same boards", std::vector<std::uint16_t>{0x0a01, 0x0a05}, true, {}},
        {"empty slots skipped", std::vector<std::uint16_t>{0, 0xFFFE, fitting, 0xFFFE}, true, {}},
        {"the 33rd entry counts", thirtyThree, true, {}},
        {"a smaller device", std::vector<std::uint16_t>{smaller}, false, {mismatch}},
        {"no boards", std::vector<std::uint16_t>{}, false, {mismatch}},
        {"unknown board", std::vector<std::uint16_t>{0x0a01, 0, 0x0999}, false,
         {"error: Enclosure 'RACK' on the network reported BoardID of 0x000999 in slot #3, which "
          "cannot be found in the INI... unable to verify Max MRSPI"}},
        {"a count of 40", forty, false,
         {"error: Enclosure 'RACK' on the network reported a board table of 40 entries; only the "
          "first 33 could be checked... unable to verify Max MRSPI"}},
        {"request refused", std::nullopt, false, {"error: board table refused"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.Clear();
        probe.boards[kChecksRack] = c.table;
        EXPECT_EQ(checks.CheckMRSPI(errors, *rack), c.passes);
        EXPECT_EQ(Texts(), c.texts);
    }
}

TEST_F(MRSPITest, OnlySaberinEnclosuresWithAnAddressAreAsked) {
    Enclosure* torvane = AddEnclosure("TV", ZoCoreRootNode_Torvane128, 16, 0x1020);
    ASSERT_NE(torvane, nullptr);
    EXPECT_TRUE(checks.CheckMRSPI(errors, *torvane));
    EXPECT_TRUE(probe.log.empty());

    Enclosure* unaddressed = AddEnclosure("NOADDR", ZoCoreRootNode_Saberin, 4, 0, {0x0a01});
    ASSERT_NE(unaddressed, nullptr);
    // The rack gets a table that passes, so the false result below can come only from NOADDR.
    probe.boards[kChecksRack] = std::vector<std::uint16_t>{0x0a01, 0x0a05};
    EXPECT_FALSE(checks.CheckAllMRSPI(errors, Model()));
    EXPECT_EQ(probe.log, std::vector<std::string>{"boards 1010"});
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_NE(Texts()[0].find("NOADDR"), std::string::npos) << Texts()[0];
}

TEST_F(DeviceChecksTest, TheModelJudgesTheASPIFactor) {
    auto* quillet = dynamic_cast<Quillet*>(AddEnclosure("QUILL", ZoCoreRootNode_4WR, 16, 0x1030));
    Enclosure* halvex = AddEnclosure("HALV", ZoCoreRootNode_Halvex12x8, 5, 0x1040);
    ASSERT_NE(quillet, nullptr);
    ASSERT_NE(halvex, nullptr);
    struct Case {
        const char* name;
        std::optional<std::uint8_t> quilletAnswer;  // none: the request fails
        std::optional<std::uint8_t> halvexAnswer;
        bool passes;
        std::int32_t quilletFactor;
        std::vector<std::string> texts;
    };
    // The order matters for the factor: the second case expects 4 after the first has set 8, so a
    // missing answer must overwrite the old value. Warnings leave the verdict true, and the Halvex
    // answers 5 and 7 without adding a text.
    const std::vector<Case> cases{
        {"8 taken", 8, 5, true, 8, {}},
        {"no answer: 4 assumed", std::nullopt, std::nullopt, true, 4,
         {"warning: no ASPI", "warning: no ASPI"}},
        {"3 refused", 3, 7, false, 4,
         {"error: Quillet 'QUILL' on the network reported an ASPI of 0x000003, which is not "
          "compatible with the configuration file."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.Clear();
        // Without this the 8 of the first case would still answer in the second, which needs both
        // requests to fail.
        probe.aspi.clear();
        if (c.quilletAnswer) probe.aspi[0x1030] = *c.quilletAnswer;
        if (c.halvexAnswer) probe.aspi[0x1040] = *c.halvexAnswer;
        EXPECT_EQ(checks.CheckAllASPI(errors, Model()), c.passes);
        EXPECT_EQ(quillet->GetASPIConversionFactor(), c.quilletFactor);
        EXPECT_EQ(Texts(), c.texts);
    }
}

// The rack is a Saberin with an address, so the board check would log "boards 1010" if it ran. The
// single ping shows that it did not.
TEST_F(DeviceChecksTest, TheSystemCheckStopsAtTheFirstFailingHalf) {
    ASSERT_NE(AddEnclosure("RACK", ZoCoreRootNode_Saberin, 4, kChecksRack, {0x0a01}), nullptr);
    probe.silent.insert(kChecksRack);
    EXPECT_FALSE(checks.CheckSystemDevices(errors, Model()));
    EXPECT_EQ(probe.log, std::vector<std::string>{"ping 1010"});
}

}  // namespace
}  // namespace qv
