// The logic of the controller dialogs: single-bus mode, panel dimensions,
// panel password, monitor destination and add bindable node.

#include <gtest/gtest.h>

#include "app/HardwareCommandsTestSupport.h"
#include "app/VirtualMatrixCommands.h"
#include "foundation/TextHelpers.h"
#include "model/PowerSupply.h"
#include "model/StatusDisplayUnit.h"
#include "model/VirtualMatrix.h"
#include "model/ZoMonitor.h"
#include "test_support/ScriptedVMDialogs.h"
#include "ui/dialogs/logic/AddBoundNodeLogic.h"
#include "ui/dialogs/logic/ControllerDialogLogic.h"
#include "ui/dialogs/logic/SelectDestinationLogic.h"

namespace qv::ui {
namespace {

using SB = DefineSBModeLogic;

// A missing control is reported with its id, and an empty state is returned so that the test goes
// on instead of following a null pointer. Otherwise the reference points into the given state,
// which must outlive its use; a temporary logic object lasts just to the end of the full
// expression.
const ControlState& StateCtl(const DialogState& state, int id) {
    const ControlState* control = state.Find(id);
    EXPECT_NE(control, nullptr) << id;
    static const ControlState none;
    return control ? *control : none;
}

// The numbers start at 1, so row index n holds number n + 1: with "Output " and 256 the rows run
// from "Output 1" at index 0 to "Output 256" at index 255.
std::vector<std::string> Numbered(const std::string& prefix, int count) {
    std::vector<std::string> rows;
    for (int n = 1; n <= count; ++n) rows.push_back(prefix + std::to_string(n));
    return rows;
}

// --- Single-bus mode --------------------------------------------------------------------

TEST(DefineSBModeLogicTest, XYModeSetsNoRadioDisablesTheComboAndRefusesOk) {
    // Mode 5 matches neither radio. The channel 3 passed with it has no effect on the combo, which
    // stays empty with selection -1.
    SB logic(5, 3);
    logic.OnInitDialog();
    const DialogState& state = logic.State();
    EXPECT_FALSE(StateCtl(state, SB::kSourceSelector).checked);
    EXPECT_FALSE(StateCtl(state, SB::kDestinationSelector).checked);
    EXPECT_FALSE(StateCtl(state, SB::kChannel).enabled);
    EXPECT_TRUE(StateCtl(state, SB::kChannel).rows.empty());
    EXPECT_EQ(StateCtl(state, SB::kChannel).selection, -1);
    EXPECT_EQ(StateCtl(state, SB::kFirstHelp).text, "Choose a Single Bus Selector mode.");
    EXPECT_TRUE(StateCtl(state, SB::kFirstHelp).visible);
    EXPECT_FALSE(StateCtl(state, SB::kSecondHelp).visible);
    // OnOk answers with an optional refusal: a value means the dialog stays open and shows that
    // text, and an empty result means the choice was accepted and can be read from Mode() and
    // Channel().
    const auto refusal = logic.OnOk();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, "You must select a channel to completely define Single Bus Mode");
    EXPECT_EQ(refusal->caption, "");
}

TEST(DefineSBModeLogicTest, OpeningTable) {
    // The channel counts from 1 and the selection from 0. The radio column holds the index of the
    // checked button, 0 for the source selector and 1 for the destination selector.
    struct Case {
        std::int32_t mode;
        std::int32_t channel;
        int radio;
        std::vector<std::string> rows;
        int selection;
        const char* label;
        const char* firstHelp;
    };
    // Channel 7 selects row 6 and channel 3 selects row 2. Channel 0 is treated like channel 1 and
    // selects row 0. The lists are the opposite of the radio's name: a source selector works on
    // one fixed destination, so mode 0 lists outputs and mode 1 lists inputs.
    const Case cases[] = {
        {0, 0, 0, Numbered("Output ", 256), 0, "Destination:",
         "Choose the  Dedicated Destination to receive the Sources."},
        {0, 7, 0, Numbered("Output ", 256), 6, "Destination:",
         "Choose the  Dedicated Destination to receive the Sources."},
        {1, 3, 1, Numbered("Input ", 256), 2, "Source:       ",
         "Choose the  Dedicated Source to route to the Destinations."},
        // A channel beyond the list: nothing selected, OK asks for one.
        {0, 300, 0, Numbered("Output ", 256), -1, "Destination:",
         "Choose the  Dedicated Destination to receive the Sources."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.channel);
        SB logic(c.mode, c.channel);
        logic.OnInitDialog();
        const DialogState& state = logic.State();
        EXPECT_EQ(StateCtl(state, SB::kSourceSelector).checked, c.radio == 0);
        EXPECT_EQ(StateCtl(state, SB::kDestinationSelector).checked, c.radio == 1);
        EXPECT_EQ(StateCtl(state, SB::kChannel).rows, c.rows);
        EXPECT_TRUE(StateCtl(state, SB::kChannel).enabled);
        EXPECT_EQ(StateCtl(state, SB::kChannel).selection, c.selection);
        EXPECT_EQ(StateCtl(state, SB::kChannelLabel).text, c.label);
        EXPECT_EQ(StateCtl(state, SB::kFirstHelp).text, c.firstHelp);
        EXPECT_EQ(StateCtl(state, SB::kSecondHelp).text,
                  "Note: The Virtual Matrix currently selected will be applied.");
        EXPECT_TRUE(StateCtl(state, SB::kSecondHelp).visible);
        // A refusal is expected exactly when nothing is selected, as for channel 300 in a list of
        // 256. In the other cases the answer is the row plus one, so row 6 gives back channel 7,
        // and channel 0 comes back as 1.
        const auto refusal = logic.OnOk();
        EXPECT_EQ(refusal.has_value(), c.selection < 0);
        if (!refusal) {
            EXPECT_EQ(logic.Mode(), c.mode);
            EXPECT_EQ(logic.Channel(), c.selection + 1);
        }
    }
}

TEST(DefineSBModeLogicTest, ModeZeroChannelZeroAnswersTheFirstOutput) {
    SB logic(0, 0);
    logic.OnInitDialog();
    EXPECT_EQ(StateCtl(logic.State(), SB::kChannel).rows.front(), "Output 1");
    EXPECT_FALSE(logic.OnOk());
    EXPECT_EQ(logic.Mode(), 0);
    EXPECT_EQ(logic.Channel(), 1);
}

TEST(DefineSBModeLogicTest, NamesOfTheVMReplaceTheNumbersUnlessAListIsEmpty) {
    const std::vector<std::string> sources{"Cam 1", "Cam 2", "VTR"};
    const std::vector<std::string> destinations{"PGM", "PVW", "Mon 1", "Mon 2", "Rec"};
    SB destinationsListed(0, 2);
    // The names are handed over before OnInitDialog, which fills the combo. Channel 2 then selects
    // row 1, "PVW".
    destinationsListed.SetChannelNames(sources, destinations);
    destinationsListed.OnInitDialog();
    EXPECT_EQ(StateCtl(destinationsListed.State(), SB::kChannel).rows, destinations);
    EXPECT_EQ(StateCtl(destinationsListed.State(), SB::kChannel).selection, 1);

    SB sourcesListed(1, 0);
    sourcesListed.SetChannelNames(sources, destinations);
    sourcesListed.OnInitDialog();
    EXPECT_EQ(StateCtl(sourcesListed.State(), SB::kChannel).rows, sources);
    // Switching the radio lists the other names.
    sourcesListed.OnRadio(0);
    EXPECT_EQ(StateCtl(sourcesListed.State(), SB::kChannel).rows, destinations);

    // The destination names are not empty here, but mode 1 needs source names, and without them
    // the list falls back to "Input 1" to "Input 256".
    SB ignored(1, 0);
    ignored.SetChannelNames({}, destinations);
    ignored.OnInitDialog();
    EXPECT_EQ(StateCtl(ignored.State(), SB::kChannel).rows, Numbered("Input ", 256));
}

TEST(DefineSBModeLogicTest, RadioSwitchRebuildsTextsAndStartsAtTheFirstChannel) {
    // Channel 9 is row 8 of the outputs. Changing the radio must not carry that row over to the
    // inputs, so the selection starts again at row 0.
    SB logic(0, 9);
    logic.OnInitDialog();
    logic.OnRadio(1);
    const DialogState& state = logic.State();
    EXPECT_FALSE(StateCtl(state, SB::kSourceSelector).checked);
    EXPECT_TRUE(StateCtl(state, SB::kDestinationSelector).checked);
    EXPECT_EQ(StateCtl(state, SB::kChannelLabel).text, "Source:       ");
    EXPECT_EQ(StateCtl(state, SB::kFirstHelp).text,
              "Choose the  Dedicated Source to route to the Destinations.");
    EXPECT_EQ(StateCtl(state, SB::kSecondHelp).text,
              "Note: The Virtual Matrix currently selected will be applied.");
    EXPECT_EQ(StateCtl(state, SB::kChannel).selection, 0);
    EXPECT_EQ(StateCtl(state, SB::kChannel).rows.front(), "Input 1");

    // Clicking the radio that is set changes nothing.
    logic.OnSelectChannel(4);
    // Row 4 is channel 5. If a second click on the same radio rebuilt the list, the selection
    // would fall back to row 0 and OK would answer channel 1.
    logic.OnRadio(1);
    EXPECT_EQ(StateCtl(logic.State(), SB::kChannel).selection, 4);
    EXPECT_FALSE(logic.OnOk());
    EXPECT_EQ(logic.Mode(), 1);
    EXPECT_EQ(logic.Channel(), 5);
}

TEST(DefineSBModeLogicTest, FromXYARadioClickOffersTheChannels) {
    // With mode 5 no radio is set at first, so the click on radio 0 counts as a change and fills
    // the list, even though it is the first button.
    SB logic(5, 0);
    logic.OnInitDialog();
    logic.OnRadio(0);
    EXPECT_TRUE(StateCtl(logic.State(), SB::kChannel).enabled);
    EXPECT_EQ(StateCtl(logic.State(), SB::kChannel).selection, 0);
    EXPECT_EQ(StateCtl(logic.State(), SB::kChannelLabel).text, "Destination:");
    EXPECT_FALSE(logic.OnOk());
    EXPECT_EQ(logic.Mode(), 0);
    EXPECT_EQ(logic.Channel(), 1);
}

// --- Dimensions -------------------------------------------------------------------------

TEST(DimensionDialogLogicTest, StartsAtHalfAndReadsBackTable) {
    DimensionDialogLogic logic("LM-15 40-Key Dimensions", 40);
    EXPECT_EQ(logic.Caption(), "LM-15 40-Key Dimensions");
    EXPECT_EQ(StateCtl(logic.State(), DimensionDialogLogic::kPrompt).text,
              "Please specify the dimensions...\nmust add up to 40:");
    EXPECT_EQ(StateCtl(logic.State(), DimensionDialogLogic::kInputs).text, "20");
    EXPECT_EQ(StateCtl(logic.State(), DimensionDialogLogic::kOutputs).text, "20");

    const std::string mustEqual = "Inputs + Outputs MUST equal 40.\nPlease re-enter";
    const std::string notUnsigned = "Please enter an integer between 0 and 4294967295.";
    // An empty answer marks a case that must be refused; the refusal text and caption are compared
    // in those cases alone.
    struct Case {
        const char* inputs;
        const char* outputs;
        std::optional<std::pair<int, int>> answer;
        std::string refusal;
        const char* caption;
    };
    // Each field is checked before the sum. "-20" and "60" add up to 40 and are still refused,
    // with the message about the integer range, while "25" and "10" are readable numbers that fail
    // on the sum. Blanks around a number are accepted, so " 31 " counts as 31, but "2x" is not
    // read as 2.
    const Case cases[] = {
        {"20", "20", std::pair{20, 20}, "", ""},
        {"0", "40", std::pair{0, 40}, "", ""},
        {" 31 ", "9", std::pair{31, 9}, "", ""},
        {"25", "10", std::nullopt, mustEqual, "Invalid configuration"},
        {"41", "0", std::nullopt, mustEqual, "Invalid configuration"},
        // 2^32 + 20 must not wrap round to 20.
        {"4294967316", "20", std::nullopt, notUnsigned, ""},
        {"20", "4294967316", std::nullopt, notUnsigned, ""},
        {"-20", "60", std::nullopt, notUnsigned, ""},
        {"", "40", std::nullopt, notUnsigned, ""},
        {"2x", "20", std::nullopt, notUnsigned, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inputs << " + " << c.outputs);
        // Each case gets a fresh refusal, so a text left over from the case before cannot satisfy
        // the comparison.
        ControllerDialogRefusal refusal;
        const auto answer = logic.OnOk(c.inputs, c.outputs, refusal);
        // This has to be an assertion that stops the test, because the branch below reads both
        // optionals after testing one of them.
        ASSERT_EQ(answer.has_value(), c.answer.has_value());
        if (answer) {
            EXPECT_EQ(answer->inputs, c.answer->first);
            EXPECT_EQ(answer->outputs, c.answer->second);
        } else {
            EXPECT_EQ(refusal.text, c.refusal);
            EXPECT_EQ(refusal.caption, c.caption);
        }
    }
    // An odd key count starts both halves rounded down.
    EXPECT_EQ(StateCtl(DimensionDialogLogic("x", 33).State(), DimensionDialogLogic::kInputs).text, "16");
}

// --- Password ---------------------------------------------------------------------------

using PW = SetPasswordDialogLogic;

// The texts follow the order of kDigits, so element n belongs to digit field n. They are the
// contents of the fields whether or not these are masked.
std::vector<std::string> Shown(const PW& logic) {
    std::vector<std::string> texts;
    for (const int id : PW::kDigits) texts.push_back(StateCtl(logic.State(), id).text);
    return texts;
}

TEST(SetPasswordDialogLogicTest, PanelsCountingFromOneShowEachDigitOneHigher) {
    // Stored digits run from 0 to 7. The false says that the panel does not count from zero, so
    // each digit is shown one higher: 0 becomes "1" and 7 becomes "8".
    const PW logic(PW::StoredDigits{0, 7, 3, 0, 5}, false);
    EXPECT_EQ(Shown(logic), (std::vector<std::string>{"1", "8", "4", "1", "6"}));
    EXPECT_EQ(StateCtl(logic.State(), PW::kPrompt).text, "Enter digits between 1 and 8 inclusive");
    EXPECT_FALSE(StateCtl(logic.State(), PW::kConfigureNow).checked);
    EXPECT_EQ(StateCtl(logic.State(), PW::kConfigureNow).text, "Configure password immediately");

    ControllerDialogRefusal refusal;
    // OnOk reverses the shift by taking one off each entry. The fourth field was changed from "1"
    // to "2", so its stored digit changes from 0 to 1 and the others come back as they were.
    const auto answer = logic.OnOk({"1", "8", "4", "2", "6"}, true, refusal);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->digits, (std::array<std::int32_t, 5>{0, 7, 3, 1, 5}));
    EXPECT_TRUE(answer->configureNow);

    // The entries lie just above and just below the range, far beyond 32 bits, or are not numbers
    // of that range at all. Each one sits in the third field among good digits, so that field
    // alone causes the refusal.
    for (const char* bad : {"9", "0", "4294967316", "", "x", "-1"}) {
        SCOPED_TRACE(bad);
        ControllerDialogRefusal refused;
        EXPECT_FALSE(logic.OnOk({"1", "2", bad, "4", "5"}, false, refused));
        EXPECT_EQ(refused.text, "Please enter an integer between 1 and 8.");
    }
}

TEST(SetPasswordDialogLogicTest, ZeroBasedPanelsShowTheStoredDigits) {
    // A zero-based panel shows and stores the same digits, with no shift in either direction.
    const PW logic(PW::StoredDigits{0, 7, 3, 0, 5}, true);
    EXPECT_EQ(Shown(logic), (std::vector<std::string>{"0", "7", "3", "0", "5"}));
    EXPECT_EQ(StateCtl(logic.State(), PW::kPrompt).text, "Enter digits between 0 and 7 inclusive");
    ControllerDialogRefusal refusal;
    const auto answer = logic.OnOk({"0", "7", "3", "0", "5"}, false, refusal);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->digits, (std::array<std::int32_t, 5>{0, 7, 3, 0, 5}));
    EXPECT_FALSE(answer->configureNow);
    // An "8" is the highest digit of a panel counting from one but is out of range here, so the
    // limits must follow the digit base.
    EXPECT_FALSE(logic.OnOk({"0", "8", "3", "0", "5"}, false, refusal));
    EXPECT_EQ(refusal.text, "Please enter an integer between 0 and 7.");

    // Absent digits show as the lowest digit.
    EXPECT_EQ(Shown(PW(std::nullopt, false)), std::vector<std::string>(5, "1"));
    EXPECT_EQ(Shown(PW(std::nullopt, true)), std::vector<std::string>(5, "0"));
}

TEST(SetPasswordDialogLogicTest, TheRequestsDigitBaseIsTheLowestDigit) {
    // This constructor takes the digit base as a number where the other takes a zero-based flag:
    // base 1 corresponds to false and base 0 to true. The stored digits 1 to 5 with base 1 are
    // therefore shown as "2" to "6".
    IDialogs::ControllerPasswordRequest request;
    request.digits = {1, 2, 3, 4, 5};
    request.digitBase = 1;
    EXPECT_EQ(PW(request).Lowest(), 1);
    EXPECT_EQ(Shown(PW(request)), (std::vector<std::string>{"2", "3", "4", "5", "6"}));
    request.digitBase = 0;
    EXPECT_EQ(PW(request).Highest(), 7);
}

TEST(SetPasswordDialogLogicTest, DigitsAreMaskedUntilTheBoxRevealsThem) {
    PW logic(PW::StoredDigits{1, 2, 3, 4, 5}, true);
    // The lambda holds the logic by reference, so each call reads the flags as they are after the
    // last OnShowDigits.
    const auto masked = [&] {
        std::vector<bool> flags;
        for (const int id : PW::kDigits) flags.push_back(StateCtl(logic.State(), id).masked);
        return flags;
    };
    EXPECT_EQ(masked(), std::vector<bool>(5, true));
    EXPECT_FALSE(StateCtl(logic.State(), PW::kShowDigits).checked);
    EXPECT_EQ(StateCtl(logic.State(), PW::kShowDigits).text, "Show digits");
    logic.OnShowDigits(true);
    EXPECT_EQ(masked(), std::vector<bool>(5, false));
    logic.OnShowDigits(false);
    EXPECT_EQ(masked(), std::vector<bool>(5, true));
    // Only the digit fields hold the digits: no other text of the dialog.
    for (const auto& [id, control] : logic.State().Controls()) {
        // The digit fields are skipped because they must hold the digits. The panel is zero-based,
        // so the stored digits would read "12345" unshifted if another control showed them in one
        // piece.
        if (std::find(PW::kDigits.begin(), PW::kDigits.end(), id) != PW::kDigits.end()) continue;
        EXPECT_EQ(control.text.find("12345"), std::string::npos) << id;
    }
}

// --- Monitor destination ----------------------------------------------------------------

using SD = SelectDestinationLogic;

// The tests build VMs and controllers straight in the model, open the logic on one device, and
// then read from the device itself whether OK wrote the target or left it alone.
class SelectDestinationLogicTest : public test_support::HardwareCommandsTest {
protected:
    // A VM with named destination channels "<name> out n".
    VirtualMatrix& MakeVM(const std::string& name, std::uint16_t number, int destinations) {
        BuildDecorator builder(Model());
        EXPECT_TRUE(builder.CreateVirtualMatrix(number, name, "label", {}, false));
        auto* vm = Find<VirtualMatrix>(name, ConfigNodeType_VirtualMatrix);
        EXPECT_NE(vm, nullptr);
        // Channel numbers start at 1, and a count of 0 skips the loop, which gives a VM without
        // destinations for the test that needs one.
        for (int n = 1; n <= destinations; ++n) {
            const auto channel = static_cast<std::uint16_t>(n);
            EXPECT_TRUE(vm->AddDestinationChannel(channel));
            EXPECT_TRUE(vm->SetDestinationChannelName(channel, name + " out " + std::to_string(n)));
        }
        return *vm;
    }
    // The device comes back as a plain node, because the tests need it in two roles: as the
    // argument of the logic, and through Monitor() as the holder of the target.
    ConfigNode& MakeController(ZoCoreRootNode kind, const std::string& name) {
        BuildDecorator builder(Model());
        BindableDefinition definition;
        definition.kind = kind;
        definition.name = name;
        definition.label = "None";
        ConfigNode* made = builder.CreateController(definition);
        EXPECT_NE(made, nullptr);
        return *made;
    }
    // The cast is to a reference, so a node that is not a monitor throws std::bad_cast and fails
    // the test instead of yielding a null pointer.
    static ZoMonitor& Monitor(ConfigNode& node) { return dynamic_cast<ZoMonitor&>(node); }
};

TEST_F(SelectDestinationLogicTest, VMsByNumberOnceEachWithNamesOrNumbers) {
    MakeVM("Seven", 7, 1);
    MakeVM("Two", 2, 2);
    // The twin is created under the free number 9 and moved to 7 afterwards, which leaves two VMs
    // with the same number.
    VirtualMatrix& twin = MakeVM("Twin", 9, 1);
    twin.SetNumber(7);
    ConfigNode& panel = MakeController(ZoCoreRootNode_QRD12, "Panel");
    ASSERT_TRUE(Monitor(panel).SetMonitorDestination(2, 2));

    SD named(&Model(), panel, true);
    ASSERT_TRUE(named.OnInitDialog().proceed);
    // "Seven" was made first but "Two" has the lower number and leads the list. Number 7 gets one
    // row, with the name of the VM created first and not of its twin.
    EXPECT_EQ(StateCtl(named.State(), SD::kVMs).rows, (std::vector<std::string>{"Two", "Seven"}));
    EXPECT_EQ(StateCtl(named.State(), SD::kVMs).selection, 0);
    EXPECT_EQ(StateCtl(named.State(), SD::kDestinations).rows,
              (std::vector<std::string>{"Two out 1", "Two out 2"}));
    // The device monitors destination 2, which is row 1.
    EXPECT_EQ(StateCtl(named.State(), SD::kDestinations).selection, 1);

    // The last argument chooses between names and numbers. The rows and their order stay the same
    // and just the texts differ.
    SD numbered(&Model(), panel, false);
    ASSERT_TRUE(numbered.OnInitDialog().proceed);
    EXPECT_EQ(StateCtl(numbered.State(), SD::kVMs).rows, (std::vector<std::string>{"VM 2", "VM 7"}));
    EXPECT_EQ(StateCtl(numbered.State(), SD::kDestinations).rows,
              (std::vector<std::string>{"Destination 1", "Destination 2"}));
}

TEST_F(SelectDestinationLogicTest, NoMonitoredVMShowsUnconfiguredAndOkAsksForAVM) {
    MakeVM("Feeds", 5, 3);
    ConfigNode& panel = MakeController(ZoCoreRootNode_QRD12, "Panel");
    SD logic(&Model(), panel, true);
    ASSERT_TRUE(logic.OnInitDialog().proceed);
    EXPECT_EQ(StateCtl(logic.State(), SD::kVMs).text, "unconfigured");
    EXPECT_EQ(StateCtl(logic.State(), SD::kVMs).selection, -1);
    // The destinations control does not exist until a VM is chosen. Find is called directly
    // because StateCtl would report the missing control as a failure.
    EXPECT_EQ(logic.State().Find(SD::kDestinations), nullptr);
    const auto refusal = logic.OnOk();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, "Please either select a valid VM or press the cancel button.");
    EXPECT_EQ(refusal->caption, "Monitor Destination Help Tip");
    // 0xFFFF is what a device without a monitored VM reports, so the refused OK has written
    // nothing to it.
    EXPECT_EQ(Monitor(panel).GetTargetVM(), 0xFFFF);

    // A VM chosen, but no destination yet (the device has none): still refused.
    logic.OnSelectVM(0);
    EXPECT_EQ(StateCtl(logic.State(), SD::kDestinations).selection, -1);
    EXPECT_TRUE(logic.OnOk());
    // OK passes on the number of the VM and not its row, so row 0 becomes VM 5. The destination is
    // the row plus one, so row 2 becomes destination 3.
    logic.OnSelectDestination(2);
    EXPECT_FALSE(logic.OnOk());
    EXPECT_EQ(Monitor(panel).GetTargetVM(), 5);
    EXPECT_EQ(Monitor(panel).GetTargetDestination(), 3);
}

TEST_F(SelectDestinationLogicTest, AnUndefinedVMIsNamedAndChoosingAVMFillsItsDestinations) {
    MakeVM("Feeds", 5, 3);
    MakeVM("Wide", 6, 8);
    ConfigNode& panel = MakeController(ZoCoreRootNode_QRD12, "Panel");
    // The arguments are the destination first and the VM second: this device looks at destination
    // 5 of VM 9, and no VM has that number.
    ASSERT_TRUE(Monitor(panel).SetMonitorDestination(5, 9));
    SD logic(&Model(), panel, true);
    ASSERT_TRUE(logic.OnInitDialog().proceed);
    EXPECT_EQ(StateCtl(logic.State(), SD::kVMs).text, "undefined VM 9");
    EXPECT_EQ(StateCtl(logic.State(), SD::kVMs).selection, -1);

    // Destination 5 is beyond the three of "Feeds": nothing selected.
    logic.OnSelectVM(0);
    // Choosing a VM also removes the "undefined VM 9" text, which would otherwise remain beside a
    // valid selection.
    EXPECT_EQ(StateCtl(logic.State(), SD::kVMs).text, "");
    EXPECT_EQ(StateCtl(logic.State(), SD::kDestinations).rows.size(), 3u);
    EXPECT_EQ(StateCtl(logic.State(), SD::kDestinations).selection, -1);
    // "Wide" has it: the device's destination is selected.
    logic.OnSelectVM(1);
    // Destination 5 is row 4 of the eight. The device's own destination is tried again on each
    // change of VM, so OK succeeds here without a call to OnSelectDestination.
    EXPECT_EQ(StateCtl(logic.State(), SD::kDestinations).selection, 4);
    EXPECT_FALSE(logic.OnOk());
    EXPECT_EQ(Monitor(panel).GetTargetVM(), 6);
    EXPECT_EQ(Monitor(panel).GetTargetDestination(), 5);
}

TEST_F(SelectDestinationLogicTest, AVMWithoutDestinationsDisablesFinish) {
    MakeVM("Empty", 3, 0);
    MakeVM("Feeds", 5, 2);
    ConfigNode& panel = MakeController(ZoCoreRootNode_QRD12, "Panel");
    ASSERT_TRUE(Monitor(panel).SetMonitorDestination(1, 3));
    SD logic(&Model(), panel, true);
    ASSERT_TRUE(logic.OnInitDialog().proceed);
    const ControlState& destinations = StateCtl(logic.State(), SD::kDestinations);
    // The placeholder row is selected although it is no destination. The selection alone therefore
    // does not show that there is a valid choice, and OK has to refuse it as well.
    EXPECT_EQ(destinations.rows, std::vector<std::string>{"No destinations defined"});
    EXPECT_EQ(destinations.selection, 0);
    EXPECT_FALSE(destinations.enabled);
    EXPECT_FALSE(StateCtl(logic.State(), SD::kFinish).enabled);
    EXPECT_TRUE(logic.OnOk());
    // Another VM enables both again.
    logic.OnSelectVM(1);
    // The control is looked up again, so the check does not depend on the reference taken before
    // the VM was changed.
    EXPECT_TRUE(StateCtl(logic.State(), SD::kDestinations).enabled);
    EXPECT_TRUE(StateCtl(logic.State(), SD::kFinish).enabled);
    EXPECT_EQ(StateCtl(logic.State(), SD::kDestinations).selection, 0);
}

TEST_F(SelectDestinationLogicTest, ARefusingDeviceKeepsTheDialogOpenAndItsDestination) {
    MakeVM("Feeds", 5, 4);
    // A panel without single bus, and a single-bus controller in preset mode.
    ConfigNode& jw = MakeController(ZoCoreRootNode_8x4JWController, "JW");
    ConfigNode& preset = MakeController(ZoCoreRootNode_QRD12, "Preset");
    // The destination is set before preset mode is switched on, because in that mode the device no
    // longer accepts one. It also gives the device a target of its own that the refused OK must
    // leave in place.
    ASSERT_TRUE(Monitor(preset).SetMonitorDestination(1, 5));
    dynamic_cast<QRD_Controller&>(preset).SetPresetMode(true, 0);
    for (ConfigNode* device : {&jw, &preset}) {
        SCOPED_TRACE(device->GetName());
        // The two devices start with different targets, so each is compared with what it held
        // before the dialog and not with a fixed value.
        const std::int32_t vm = Monitor(*device).GetTargetVM();
        const std::int32_t destination = Monitor(*device).GetTargetDestination();
        SD logic(&Model(), *device, true);
        ASSERT_TRUE(logic.OnInitDialog().proceed);
        logic.OnSelectVM(0);
        // Row 3 is destination 4, the last one of "Feeds". The choice is complete and in range, so
        // the refusal can come just from the device, and its text differs from the one that asks
        // for a valid VM.
        logic.OnSelectDestination(3);
        const auto refusal = logic.OnOk();
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->text, "The device does not accept this monitor destination.");
        EXPECT_EQ(refusal->caption, "Monitor Destination Help Tip");
        EXPECT_EQ(Monitor(*device).GetTargetVM(), vm);
        EXPECT_EQ(Monitor(*device).GetTargetDestination(), destination);
    }
}

TEST_F(SelectDestinationLogicTest, NothingToChooseEndsTheDialog) {
    ConfigNode& panel = MakeController(ZoCoreRootNode_QRD12, "Panel");
    SD empty(&Model(), panel, true);
    // A false proceed means the dialog must not be shown. The message is what to tell the user
    // instead, and it is empty when the model itself is absent.
    const SD::Opening opening = empty.OnInitDialog();
    EXPECT_FALSE(opening.proceed);
    EXPECT_EQ(opening.message, "There are no virtual matrices in the configuration model");

    SD noModel(nullptr, panel, true);
    EXPECT_FALSE(noModel.OnInitDialog().proceed);
    EXPECT_EQ(noModel.OnInitDialog().message, "");

    MakeVM("Feeds", 5, 1);
    // By now a VM exists, so it is the enclosure, which is no monitor, that ends the dialog and
    // not an empty list.
    Enclosure& frame = MakeEnclosure("Frame", ZoCoreRootNode_Torvane128, 16, {}, 0x100);
    SD notAMonitor(&Model(), frame, true);
    EXPECT_FALSE(notAMonitor.OnInitDialog().proceed);
}

// The command with the scripted dialog: a refused pair is no success.
class MonitorCommandTest
    : public test_support::DocumentCommandsTest<test_support::ScriptedVMDialogs> {};

// The logic tests above check the refusal inside the dialog. Here the dialog's answer is scripted,
// so the command itself has to notice that the device did not take the pair.
TEST_F(MonitorCommandTest, ARefusedPairIsNotReportedAsSet) {
    BuildDecorator builder(Model());
    ASSERT_TRUE(builder.CreateVirtualMatrix(5, "Feeds", "label", {}, false));
    BindableDefinition definition;
    definition.kind = ZoCoreRootNode_8x4JWController;
    definition.name = "JW";
    definition.label = "None";
    ConfigNode* jw = builder.CreateController(definition);
    ASSERT_NE(jw, nullptr);
    dialogs_.monitorChoices = {std::pair<std::int32_t, std::int32_t>{5, 1}};
    EXPECT_FALSE(SelectMonitorDestination(Doc(), jw));
    // The target still reads as unset, which shows that the false result goes with an unchanged
    // device.
    EXPECT_EQ(dynamic_cast<ZoMonitor*>(jw)->GetTargetVM(), 0xFFFF);
}

// --- Add bindable node ------------------------------------------------------------------

using BN = AddBoundNodeLogic;

// The names come in the order the list shows them, so the tests can check sorting and creation
// order with it.
std::vector<std::string> RowNames(const BN& logic) {
    std::vector<std::string> names;
    for (const BN::Row& row : logic.Rows()) names.push_back(row.name);
    return names;
}

class AddBoundNodeLogicTest : public test_support::HardwareCommandsTest {
protected:
    void SetUp() override {
        // The base class is set up first. The count of power supplies lasts beyond a single test,
        // so without the reset the expected name "Power 1" would depend on which tests ran before.
        test_support::HardwareCommandsTest::SetUp();
        PowerSupply::ResetPowerSupplyCountForTesting();
    }
    // OnSelectNodeType takes an index. Looking it up by the entry text keeps the tests independent
    // of the order of the types, and an unknown text gives -1.
    static int TypeEntry(const char* entry) {
        const auto& types = BN::NodeTypes();
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (std::string(types[i].entry) == entry) return static_cast<int>(i);
        }
        return -1;
    }
};

TEST_F(AddBoundNodeLogicTest, TheTenNodeTypesInOrderAndThePendingNodesTheyMake) {
    // A null typeName means that the type name is not checked for that case.
    struct Case {
        const char* entry;
        ZoCoreRootNode kind;
        const char* name;
        const char* abbreviation;
        const char* typeName;
    };
    // The order of these cases matters for the names. The numbers run on from one type to the
    // next, as with "LM-10 - 1" and "LM-20A - 2", or the three LM-15 panels with 1, 2 and 3,
    // although each node is destroyed at the end of its pass. Moving or inserting a case changes
    // the numbers of later ones.
    const Case cases[] = {
        {"New Torvane Series Power Supply", ZoCoreRootNode_PowerSupply, "Power 1",
         "Power Supply 1", "Torvane Power Supply"},
        {"New LM-10", ZoCoreRootNode_LM10Controller, "LM-10 - 1", "LM-10 Controller", nullptr},
        {"New LM-20A", ZoCoreRootNode_LM20Controller, "LM-20A - 2", "LM-20A Controller",
         "LM-20A Controller"},
        {"New 40 key LM-15", ZoCoreRootNode_40Key_LM15Controller, "40 Key LM-15 - 1",
         "40 Key LM-15 Controller", nullptr},
        {"New 32 key LM-15", ZoCoreRootNode_32Key_LM15Controller, "32 Key LM-15 - 2",
         "32 Key LM-15 Controller", nullptr},
        {"New 16 key LM-15", ZoCoreRootNode_16Key_LM15Controller, "16 Key LM-15 - 3",
         "16 Key LM-15 Controller", nullptr},
        {"New Torvane RTV Controller", ZoCoreRootNode_64Key_MarlowController,
         "Torvane RTV Controller3", "Torvane RTV Controller", nullptr},
        {"New 12x8 JW Controller", ZoCoreRootNode_12x8JWController, "12x8 JW - 4",
         "12x8 JW Controller w/ password", nullptr},
        {"New 8x8 JW Controller", ZoCoreRootNode_8x8JWController, "8x8 JW - 5",
         "8x8 JW Controller w/ password", nullptr},
        {"New 8x4 JW Controller", ZoCoreRootNode_8x4JWController, "8x4 JW - 6",
         "8x4 JW Controller w/ password", nullptr},
    };
    const auto& types = BN::NodeTypes();
    // The loop runs over the types and uses the same index for the cases, so unequal lengths must
    // stop the test here.
    ASSERT_EQ(types.size(), std::size(cases));
    BN logic(Model(), nullptr);
    EXPECT_EQ(StateCtl(logic.State(), BN::kNodeTypes).selection, 0);
    for (std::size_t i = 0; i < types.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(StateCtl(logic.State(), BN::kNodeTypes).rows[i], c.entry);
        EXPECT_EQ(types[i].kind, c.kind);
        const auto node = BN::MakePendingNode(c.entry);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetRootNodeType(), c.kind);
        // A pending node has ID 0 and a placeholder serial number, since it does not stand for a
        // device on the network yet.
        EXPECT_EQ(node->GetQvNetID(), 0u);
        EXPECT_EQ(node->GetName(), c.name);
        EXPECT_EQ(node->GetAbbreviation(), c.abbreviation);
        EXPECT_EQ(node->GetSerialNumber(), "xxx-xxx");
        if (c.typeName) {
            EXPECT_EQ(node->GetTypeName(), c.typeName);
        }
    }
    EXPECT_EQ(BN::MakePendingNode("New LM-20A")->GetProductType(), 4);
    // An entry text that is not in the list gives a null pointer, so callers must check the
    // result.
    EXPECT_EQ(BN::MakePendingNode("New Gadget"), nullptr);
}

TEST_F(AddBoundNodeLogicTest, TwoPanelsOfOneTypeTakeSuccessiveNamesAndCommandMakesBoth) {
    MakeEnclosure("Frame", ZoCoreRootNode_Torvane128, 16, {}, 0x100);
    // The count is taken before the command, so the check below measures the increase and does not
    // rely on an empty model.
    const std::size_t before = CountOfType(ConfigNodeType_Controller);
    // The callback takes the place of the dialog while AddBoundNode runs. It gets the command's
    // builder and target, plays the user's clicks on a real logic, and returns the requests from
    // which the command makes the nodes.
    dialogs_.boundNodes.push_back([&](BuildDecorator& builder, ConfigNode* target) {
        BN logic(builder, target);
        logic.OnSelectNodeType(TypeEntry("New 40 key LM-15"));
        logic.OnCreateBoundNode();
        // The first panel is still pending and not in the model, yet the second must get the next
        // number, 2.
        logic.OnCreateBoundNode();
        EXPECT_EQ(RowNames(logic),
                  (std::vector<std::string>{"40 Key LM-15 - 1", "40 Key LM-15 - 2"}));
        EXPECT_EQ(logic.Rows()[0].type, logic.Rows()[1].type);
        EXPECT_EQ(logic.Rows()[0].qvNetId, "0x000000");
        return logic.TakeRequests();
    });
    AddBoundNode(Doc(), nullptr);
    EXPECT_EQ(CountOfType(ConfigNodeType_Controller), before + 2);
    auto* first = dynamic_cast<PushbuttonController*>(Doc().FindNodeByName("40 Key LM-15 - 1"));
    auto* second = dynamic_cast<PushbuttonController*>(Doc().FindNodeByName("40 Key LM-15 - 2"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The command was given no target, so the new panel is in the model but bound to nothing.
    EXPECT_FALSE(first->IsBound());
    // Each created node sends a hint of its own; the two are not merged into one.
    EXPECT_EQ(Hints().Kinds(),
              (std::vector<ZoViewHintKind>{ZoViewHintKind::NodeAdded, ZoViewHintKind::NodeAdded}));
}

TEST_F(AddBoundNodeLogicTest, PendingNodesFollowTheirTargetAndGoInCreationOrder) {
    Enclosure& frame = MakeEnclosure("Frame", ZoCoreRootNode_Torvane128, 16, {}, 0x100);
    BN logic(Model(), nullptr);
    EXPECT_EQ(StateCtl(logic.State(), BN::kTarget).rows, (std::vector<std::string>{"(none)", "Frame"}));
    EXPECT_EQ(StateCtl(logic.State(), BN::kTarget).selection, 0);
    logic.OnSelectNodeType(TypeEntry("New LM-10"));
    logic.OnCreateBoundNode();
    EXPECT_EQ(RowNames(logic), std::vector<std::string>{"LM-10 - 1"});
    // The rows show the pending nodes of the current target. Those made for "(none)" disappear
    // from the list here but are kept, and they return when the target is changed back below.
    logic.OnTargetChanged(1);
    EXPECT_TRUE(logic.Rows().empty());
    logic.OnSelectNodeType(TypeEntry("New Torvane Series Power Supply"));
    logic.OnCreateBoundNode();
    EXPECT_EQ(RowNames(logic), std::vector<std::string>{"Power 1"});
    logic.OnTargetChanged(0);
    EXPECT_EQ(RowNames(logic), std::vector<std::string>{"LM-10 - 1"});

    // The requests cover all targets and not just the one shown, in the order the nodes were
    // created: the panel for "(none)" first, then the power supply for "Frame". An empty targetId
    // stands for "(none)".
    std::vector<BoundNodeRequest> requests = logic.TakeRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].prototype->GetName(), "LM-10 - 1");
    EXPECT_EQ(requests[0].targetId, std::nullopt);
    EXPECT_EQ(requests[1].prototype->GetName(), "Power 1");
    EXPECT_EQ(requests[1].targetId, frame.GetId());
    // Taking the requests hands the prototypes over, so the logic has no pending nodes left, and a
    // second call could not deliver them again.
    EXPECT_TRUE(logic.Rows().empty());
}

TEST_F(AddBoundNodeLogicTest, APresetTargetShowsItsBoundNodesSorted) {
    OpenSample();
    auto* router = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
    ASSERT_NE(router, nullptr);
    BN logic(Model(), router);
    const ControlState& targets = StateCtl(logic.State(), BN::kTarget);
    // This rules out both -1, no selection, and 0, which is "(none)". The casts to an unsigned
    // index below depend on it.
    ASSERT_GT(targets.selection, 0);
    EXPECT_EQ(targets.rows[static_cast<std::size_t>(targets.selection)], "RTR-A");
    // The target ids run parallel to the rows, so one index serves both lists.
    EXPECT_EQ(logic.TargetIds()[static_cast<std::size_t>(targets.selection)], router->GetId());
    EXPECT_EQ(targets.rows.front(), "(none)");
    // Sorting starts at the second row, because "(none)" keeps the first place whatever the
    // enclosures are called.
    EXPECT_TRUE(std::is_sorted(targets.rows.begin() + 1, targets.rows.end(),
                               [](const std::string& a, const std::string& b) {
                                   return LabelLess(a, b);
                               }));
    // Every row is a device bound to RTR-A, PSU-A1 among them.
    const auto names = RowNames(logic);
    ASSERT_NE(std::find(names.begin(), names.end(), "PSU-A1"), names.end());
    for (const BN::Row& row : logic.Rows()) {
        // Each row is traced back to its node by name, so the type and the ID in the row are
        // compared with the device itself. The ID goes through HexIdString because the row holds
        // it as text.
        auto* device = dynamic_cast<BindableNode*>(Doc().FindNodeByName(row.name));
        ASSERT_NE(device, nullptr) << row.name;
        EXPECT_TRUE(device->IsBoundTo(*router)) << row.name;
        EXPECT_EQ(row.type, device->GetTypeName());
        EXPECT_EQ(row.qvNetId, HexIdString(device->GetQvNetID()));
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                               [](const std::string& a, const std::string& b) {
                                   return LabelLess(a, b);
                               }));
    // "(none)" lists the devices bound to nothing.
    logic.OnTargetChanged(0);
    // Every device listed here must be unbound, the opposite of the check on the rows of RTR-A.
    for (const BN::Row& row : logic.Rows()) {
        EXPECT_FALSE(dynamic_cast<BindableNode*>(Doc().FindNodeByName(row.name))->IsBound())
            << row.name;
    }
}

TEST_F(AddBoundNodeLogicTest, WithoutEnclosuresOnlyNoneAndCancelLeavesTheModel) {
    BN logic(Model(), nullptr);
    EXPECT_EQ(StateCtl(logic.State(), BN::kTarget).rows, std::vector<std::string>{"(none)"});
    // No type was chosen, so the first entry applies, which is the power supply.
    logic.OnCreateBoundNode();
    EXPECT_EQ(RowNames(logic), std::vector<std::string>{"Power 1"});
    // Pending nodes belong to the logic until a command takes the requests. Dropping the logic
    // without TakeRequests, as Cancel does, therefore leaves the model without a trace of them.
    EXPECT_EQ(CountOfType(ConfigNodeType_Bindable), 0u);
    EXPECT_EQ(CountOfType(ConfigNodeType_Controller), 0u);
    EXPECT_EQ(Doc().FindNodeByName("Power 1"), nullptr);
}

TEST_F(AddBoundNodeLogicTest, ABoundLM20AKeepsItsNameAndProductType) {
    Enclosure& frame = MakeEnclosure("Frame", ZoCoreRootNode_Torvane128, 16, {}, 0x100);
    // Here the target comes from the command, which was given the frame, so the node is bound
    // without a call to OnTargetChanged.
    dialogs_.boundNodes.push_back([&](BuildDecorator& builder, ConfigNode* target) {
        BN logic(builder, target);
        logic.OnSelectNodeType(TypeEntry("New LM-20A"));
        logic.OnCreateBoundNode();
        return logic.TakeRequests();
    });
    AddBoundNode(Doc(), &frame);
    // The node is found under the name its pending form was given. The product type and the type
    // name must also survive the step from prototype to model node, as the kind is not all that
    // the prototype carries.
    auto* made = dynamic_cast<SimpleController*>(Doc().FindNodeByName("LM-20A - 1"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsBoundTo(frame));
    EXPECT_EQ(made->GetProductType(), 4);
    EXPECT_EQ(made->GetTypeName(), "LM-20A Controller");
}

}  // namespace
}  // namespace qv::ui
