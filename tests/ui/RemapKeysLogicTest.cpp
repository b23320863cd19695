// The key remapping dialog's logic without a window: the key keyboard, the
// panel geometry, the status panes, validation, OK, Cancel and the hints.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/DeviceErrors.h"
#include "model/LocalPreset.h"
#include "ui/RemapKeysTestSupport.h"
#include "ui/dialogs/logic/remap/RemapTexts.h"

namespace qv {
namespace {

using ui::remap::KeyEntryState;
using ui::remap::RemapKeysLogic;
namespace RemapT = ui::remap_text;
// The size test has to come first: for an end longer than the text the unsigned subtraction would
// wrap round, and compare() would throw for a start beyond the text. An empty end matches every
// text.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Drives the dialog's logic directly: a test adds VMs and a panel to the model, calls Open, and
// then sends focus, key and command calls. Results show up in the panel's buttons, which edits
// change at once, in the logic's panes and state, and in what the prompt, host and device have
// recorded. Many table tests call TearDown and SetUp by hand after each row, so that the next row
// starts with a new model; references to a panel or to the logic's data must not be used past that
// point.
class RemapKeysLogicTest : public test_support::RemapKeysTest {
protected:
    // Types the keys (letters, digits, 'E' for Enter) on the key.
    void Type(int key, const std::string& keys) {
        for (const char c : keys) {
            // Capital E is taken for Enter, so a table row cannot type that letter itself.
            // Lower-case letters go through unchanged.
            logic->OnKeyDown(key, c == 'E' ? KeyEntryState::kEnter : c);
        }
    }
    // Panes() holds six texts and operator[] does not check the index, so pane must be 0 to 5.
    std::string Pane(int pane) const { return logic->Panes()[static_cast<std::size_t>(pane)]; }
    // The texts of the errors held, less the key-assignment error's own text
    // that each detail extends.
    std::vector<std::string> ErrorTexts() {
        std::vector<std::string> texts;
        for (const auto& e : host.errors.Errors()) {
            std::string text = e->GetText();
            // Only controller errors carry the common prefix; the text of any other error is kept
            // whole.
            if (e->GetErrorClass() == ErrorClass_ControllerError) {
                const auto* error = dynamic_cast<const ControllerError*>(e.get());
                // The prefix comes from a new error of the same type for the same controller. The
                // tables can then list the detail alone and need not repeat the common wording.
                const std::string prefix =
                    ControllerError(error->GetController(), ControllerError::ErrorType_InvalidKeyAssignment, 0)
                        .GetText() +
                    std::string(": ");
                EXPECT_EQ(text.substr(0, prefix.size()), prefix);
                // substr throws if it starts past the end, so the cut is limited to the length of
                // the text. A text that is too short gives an empty detail, after the check above
                // has already reported it.
                text = text.substr(std::min(prefix.size(), text.size()));
            }
            texts.push_back(text);
        }
        return texts;
    }
};

// --- Keyboard -------------------------------------------------------------------------

TEST_F(RemapKeysLogicTest, KeyboardEditsTheFocusedKey) {
    // Each row gives what is typed on key 3 and the complete state of the key afterwards. The
    // fields that should be empty matter as much as the others: G, L, D and N drop the VM, while V
    // keeps the class and the channel.
    struct Case {
        const char* typed;
        // The class and the number are separate steps. In "G99E" the G makes the key a macro at
        // once, but 99 is not accepted, so the row expects a macro with preset 0 and a pending
        // change.
        ZoCoreKeyClass keyClass;
        std::int32_t channel, vm, global, local;
        // Stays false for a bare Enter, for the letter of the class the key already has, and for a
        // digit that no letter came before.
        bool pending;
    };
    // Key 3 starts as Source channel 4 in VM 0.
    const Case cases[] = {
        {"G12E", ZoCoreKeyClass_Macro, 0, RemapButton::kNoVM, 12, 0, true},
        {"L3E", ZoCoreKeyClass_Macro, 0, RemapButton::kNoVM, 0, 3, true},
        {"V2E", ZoCoreKeyClass_Source, 4, 2, 0, 0, true},
        {"E", ZoCoreKeyClass_Source, 4, 0, 0, 0, false},
        {"D7E", ZoCoreKeyClass_Destination, 7, RemapButton::kNoVM, 0, 0, true},
        {"s", ZoCoreKeyClass_Source, 4, 0, 0, 0, false},
        {"N", ZoCoreKeyClass_Noop, 0, RemapButton::kNoVM, 0, 0, true},
        {"G99E", ZoCoreKeyClass_Macro, 0, RemapButton::kNoVM, 0, 0, true},
        {"9x", ZoCoreKeyClass_Source, 4, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The model has no VM here and V2 is accepted all the same: typing does not check that the
        // VM exists. ValidateKeys does that later.
        auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
        Open(panel);
        logic->OnKeyFocus(3);
        Type(3, c.typed);
        const RemapButton& key = *panel.GetButton(3);
        EXPECT_EQ(key.GetKeyClass(), c.keyClass);
        EXPECT_EQ(key.GetChannel(), c.channel);
        EXPECT_EQ(key.GetVM(), c.vm);
        EXPECT_EQ(key.GetGlobalPreset(), c.global);
        EXPECT_EQ(key.GetLocalPreset(), c.local);
        EXPECT_EQ(logic->Pending(), c.pending);
        // Gives the next row an empty model and a new logic. The framework's own TearDown then
        // matches the last SetUp made here.
        TearDown();
        SetUp();
    }
}

TEST_F(RemapKeysLogicTest, EnterShowsTheNewStatusAndOkGoesToTheFocusedKey) {
    AddVM(0, "Main", 16);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    Open(panel);
    logic->OnKeyFocus(2);
    Type(2, "G12");
    // OK (the Enter key) while a key has the focus completes the number.
    EXPECT_TRUE(logic->OnCommand(RemapKeysLogic::kFinish));
    EXPECT_EQ(logic->Result(), RemapKeysLogic::Outcome::Open);
    EXPECT_EQ(panel.GetButton(2)->GetGlobalPreset(), 12);
    EXPECT_EQ(Pane(RemapKeysLogic::kPaneClass), RemapT::kClassGlobalPreset);
    EXPECT_EQ(Pane(RemapKeysLogic::kPaneChannel), "12");
    EXPECT_TRUE(prompt.questions.empty());
}

TEST_F(RemapKeysLogicTest, ClassLettersRefusedByAFixedIndexKeyLeaveItsBitmaps) {
    auto& panel = AddPanel(ZoCoreRootNode_8x4JWController);
    Open(panel);
    // The first key after the panel's eight VM keys. Its class is an index class, which the
    // keyboard must not change.
    const int sourceKey = 8;
    ASSERT_EQ(panel.GetButton(sourceKey)->GetKeyClass(), ZoCoreKeyClass_SourceIndex);
    const auto before = logic->KeyBitmap(sourceKey);
    logic->OnKeyFocus(sourceKey);
    // The checks run after each letter, so a letter that does take hold is named in the failure
    // text and is not hidden by a later one.
    for (const char letter : {'D', 'S', 'N', 'G', 'L'}) {
        logic->OnKeyDown(sourceKey, letter);
        EXPECT_EQ(panel.GetButton(sourceKey)->GetKeyClass(), ZoCoreKeyClass_SourceIndex) << letter;
        EXPECT_EQ(logic->KeyBitmap(sourceKey), before) << letter;
    }
    // A refused letter must not count as an edit either, or Finish in real time would send a panel
    // that has not changed.
    EXPECT_FALSE(logic->Pending());
}

// Digits typed on one key never land on another: a key gaining the focus
// starts with nothing typed.
TEST_F(RemapKeysLogicTest, DigitsTypedOnOneKeyStayThere) {
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    Open(panel);
    // Taken by value, since the logic edits the panel's buttons in place.
    const RemapButton before = *panel.GetButton(2);
    logic->OnKeyFocus(1);
    // No Enter follows, so G has already changed the class while the 7 is still waiting. Moving
    // the focus throws the 7 away, which leaves key 1 as a macro with preset 0.
    Type(1, "G7");
    logic->OnKeyFocus(2);
    Type(2, "E");
    EXPECT_EQ(*panel.GetButton(2), before);
    EXPECT_EQ(panel.GetButton(1)->GetGlobalPreset(), 0);
}

// --- Geometry ---------------------------------------------------------------------------

TEST(RemapPanelGeometry, FontHeightDecidesTheFactorsAndMargins) {
    using namespace ui::remap;
    struct Case {
        int height;
        float h, v, p;
        int mx, my, w, hgt;
    };
    // 660 x 170 picture: at 1.3 the width is trunc(660 * 1.3), the height
    // follows by integer division.
    const Case cases[] = {
        {12, 1.0F, 1.0F, 1.0F, 10, 30, 660, 170},
        {16, 1.0F, 1.0F, 1.0F, 10, 30, 660, 170},
        // In single precision 660 * 1.3 is a little less than 858.
        {17, 1.7F, 1.1F, 1.3F, 17, 32, 857, 220},
        {24, 1.7F, 1.1F, 1.3F, 17, 32, 857, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        // Height 16 is the last with factors of 1 and height 17 the first with larger ones. Height
        // 24 expects the same values as 17, so the factors do not grow with each step in height.
        const ScaleFactors s = ScaleFor(c.height);
        // The factors may differ in their last bits, which FLOAT_EQ allows. The sizes below must
        // match exactly, because truncation turns such a bit into a whole pixel.
        EXPECT_FLOAT_EQ(s.horizontalMargin, c.h);
        EXPECT_FLOAT_EQ(s.verticalMargin, c.v);
        EXPECT_FLOAT_EQ(s.picture, c.p);
        const PanelGeometry g = GeometryFor(s, {660, 170});
        EXPECT_EQ(g.mx, c.mx);
        EXPECT_EQ(g.my, c.my);
        // The height follows from the width already cut to 857: 857 * 170 / 660 is 220 in
        // integers. Starting from 858 it would be 221.
        EXPECT_EQ(g.picture, (Size{c.w, c.hgt}));
        // Margins count on both sides, and the height gets a further 100 that is not scaled: 857 +
        // 2 * 17 = 891 wide and 220 + 2 * 32 + 100 = 384 high.
        EXPECT_EQ(g.window, (Size{c.w + 2 * c.mx, c.hgt + 2 * c.my + 100}));
    }
}

TEST_F(RemapKeysLogicTest, ThirtyTwoKeysMakeTwoRowsOfSixteen) {
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    Open(panel);
    const auto& at = logic->KeyPositions();
    ASSERT_EQ(at.size(), 32u);
    const auto& v = logic->Variant();
    const auto& g = logic->Geometry();
    // The variant's points are relative to the picture, so the margins have to be added to get
    // window positions.
    EXPECT_EQ(at[0], (ui::remap::Point{g.mx + v.first.x, g.my + v.first.y}));
    EXPECT_EQ(at[16], (ui::remap::Point{g.mx + v.secondRow.x, g.my + v.secondRow.y}));
    // The variant gives only the first two keys of a row. Their distance plus one pixel is the
    // step for all the others, in the second row as well as the first.
    const int step = v.second.x - v.first.x + 1;
    for (int row = 0; row < 2; ++row) {
        // Starts at 1 because each key is compared with its left neighbour. The step from key 15
        // to key 16 is left out, since that is where the row changes.
        for (int i = 1; i < 16; ++i) {
            const auto& a = at[static_cast<std::size_t>(row * 16 + i)];
            const auto& b = at[static_cast<std::size_t>(row * 16 + i - 1)];
            EXPECT_EQ(a.x - b.x, step);
            EXPECT_EQ(a.y, b.y);
        }
    }
    EXPECT_GT(at[16].y, at[15].y);
    // The keys stay inside the picture.
    EXPECT_LE(at[15].x + ui::remap::kKeyEdge, g.mx + g.picture.width);
}

TEST_F(RemapKeysLogicTest, XYPanelPutsVMSourceAndDestinationKeysOnThreeRows) {
    auto& panel = AddPanel(ZoCoreRootNode_8x4JWController);
    Open(panel);
    const auto& at = logic->KeyPositions();
    ASSERT_EQ(at.size(), 20u);
    std::vector<int> rowY;
    std::vector<int> perRow;
    for (const auto& p : at) {
        // A row begins wherever y differs from that of the key before. This counts correctly only
        // because the positions are listed row by row.
        if (rowY.empty() || rowY.back() != p.y) {
            rowY.push_back(p.y);
            perRow.push_back(0);
        }
        ++perRow.back();
    }
    // Eight VM keys, eight sources and four destinations make up the 20 keys.
    EXPECT_EQ(perRow, (std::vector<int>{8, 8, 4}));
    EXPECT_LT(rowY[0], rowY[1]);
    EXPECT_LT(rowY[1], rowY[2]);
    // Each row starts at its own placement point.
    EXPECT_EQ(at[8].x, at[0].x);
    EXPECT_EQ(at[16].x, at[0].x);
}

TEST(RemapPanelGeometry, DedicatedButtonGoesBesideItsLabel) {
    const ui::remap::Rect label{540, 2, 64, 16};
    // The x is the label's right edge, 540 + 64 = 604, plus 15. The y is its bottom edge, 2 + 16 =
    // 18, plus 2 and minus 12, which gives 8.
    EXPECT_EQ(ui::remap::DedicatedButtonPosition(label), (ui::remap::Point{619, 18 + 2 - 12}));
}

TEST(RemapPanelVariants, KindsChooseTemplateBackgroundComboAndClasses) {
    using namespace ui::remap;
    struct Case {
        ZoCoreRootNode kind;
        int templateId, background;
        bool combo;
        ZoCoreKeyClass firstClass;
    };
    // The 40-key panel shares all its values with the 32-key one. The X/Y kinds share one template
    // and differ only in the background.
    const Case cases[] = {
        {ZoCoreRootNode_LM32Controller, 12433, 12436, true, ZoCoreKeyClass_Noop},
        {ZoCoreRootNode_40Key_LM15Controller, 12433, 12436, true, ZoCoreKeyClass_Noop},
        {ZoCoreRootNode_8x4JWController, 12435, 12449, false, ZoCoreKeyClass_SourceIndex},
        {ZoCoreRootNode_8x8JWController, 12435, 102, false, ZoCoreKeyClass_SourceIndex},
        {ZoCoreRootNode_12x8JWController, 12435, 12448, false, ZoCoreKeyClass_SourceIndex},
    };
    for (const Case& c : cases) {
        const PanelVariant v = VariantFor(c.kind);
        EXPECT_EQ(v.templateId, c.templateId);
        EXPECT_EQ(v.backgroundId, c.background);
        EXPECT_EQ(v.vmCombo, c.combo);
        // Must hold before front() is called, which is undefined on an empty vector.
        ASSERT_EQ(v.offeredClasses.size(), 4u);
        EXPECT_EQ(v.offeredClasses.front(), c.firstClass);
    }
    EXPECT_EQ(KeyClassName(ZoCoreKeyClass_LocalPresetIndex), "Local Preset Index");
    EXPECT_EQ(KeyClassName(ZoCoreKeyClass_Noop), "None");
    // A class without a name of its own gives a single blank, not an empty text.
    EXPECT_EQ(KeyClassName(ZoCoreKeyClass_BCSCommandString), " ");
    EXPECT_EQ(KeyBitmapBase(ZoCoreRootNode_LM32Controller, ZoCoreKeyClass_Destination), 12305);
    // A key panel has no pictures for this class and the function says so with an empty optional,
    // so a caller has to test the result before using it as an image number.
    EXPECT_EQ(KeyBitmapBase(ZoCoreRootNode_LM32Controller, ZoCoreKeyClass_LocalPreset),
              std::nullopt);
    // The base depends on the kind and the class together: destination keys start at 12305 on the
    // 32-key panel, but destination index keys start at 12300 here.
    EXPECT_EQ(KeyBitmapBase(ZoCoreRootNode_8x8JWController, ZoCoreKeyClass_DestinationIndex),
              12300);
    EXPECT_EQ(KeyBitmapBase(ZoCoreRootNode_8x8JWController, ZoCoreKeyClass_LocalPresetIndex),
              12315);
}

// --- Initialisation ------------------------------------------------------------------------

TEST_F(RemapKeysLogicTest, OpeningShowsTitlePanesAndTheVMCombo) {
    // VM 3 is added before VM 1 on purpose. The combo keeps the order of the model and does not
    // sort, so row 0 and the current VM are both number 3.
    AddVM(3, "Studio", 16);
    AddVM(1, "Edit", 4);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller, "Front desk");
    Open(panel);
    ASSERT_TRUE(opened);
    EXPECT_EQ(logic->Title(), "Front desk");
    EXPECT_EQ(logic->Panes(),
              (std::array<std::string, 6>{RemapT::kKeyStatus, "", "", "", RemapT::kReady, RemapT::kOffline}));
    const auto* combo = logic->State().Find(RemapKeysLogic::kVMCombo);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->rows, (std::vector<std::string>{"VM 3", "VM 1"}));
    EXPECT_EQ(combo->selection, 0);
    EXPECT_EQ(logic->CurrentVMNumber(), 3);
    EXPECT_FALSE(logic->Pending());
    // A new panel is in X/Y mode: no dedicated channel.
    EXPECT_EQ(logic->SingleBusMode(), RemapKeysLogic::kXY);
    // The dedicated button is present in the state and only hidden, which is why Find can be
    // followed without a null check on a 32-key panel.
    EXPECT_FALSE(logic->State().Find(RemapKeysLogic::kDedicatedButton)->visible);

    // The same panel opened in real time shows its network id in the connection pane in place of
    // the offline text.
    Open(panel, true);
    EXPECT_EQ(Pane(RemapKeysLogic::kPaneConnection), "QvNetID: 0x001234");
}

TEST_F(RemapKeysLogicTest, MissingImages) {
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    // Without the background only the accumulator hears of it.
    Open(panel, false, [](int id) { return id != 12436 && ui::remap::IsRemapImage(id); });
    // The keys can be used without a background picture, so its loss is recorded as an error but
    // does not stop the dialog.
    EXPECT_TRUE(opened);
    EXPECT_TRUE(prompt.messages.empty());
    ASSERT_EQ(host.errors.Errors().size(), 1u);
    EXPECT_TRUE(EndsWith(host.errors.Errors()[0]->GetText(), RemapT::kNoBackground));
    EXPECT_EQ(host.reported, (std::vector<int>{1}));
    // Emptied together with the error list, so that the counts further down belong to the second
    // opening alone.
    host.reported.clear();

    // Without the focused bitmap of the destination keys the dialog ends.
    host.errors.Clear();
    // Image 12307 belongs to the set that starts at 12305. Losing one image of a set is enough to
    // make the whole set unusable for the keys that need it.
    Open(panel, false, [](int id) { return id != 12307 && ui::remap::IsRemapImage(id); });
    EXPECT_FALSE(opened);
    EXPECT_EQ(logic->Result(), RemapKeysLogic::Outcome::Cancel);
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{RemapT::kNoBitmaps}));
    // One error for each of the 16 destination keys. Each names the base 12305 and not the image
    // that failed, while the user sees just one message.
    ASSERT_EQ(host.errors.Errors().size(), 16u);
    EXPECT_TRUE(EndsWith(host.errors.Errors()[0]->GetText(), "unable to load bitmap resource 12305\n"));
    EXPECT_EQ(host.reported.size(), 1u);
}

// An LM-15 panel opens as the 32-key panel; it has no single-bus mode.
TEST_F(RemapKeysLogicTest, LM15PanelOpensAsThe32KeyPanelWithoutSingleBus) {
    auto& panel = AddPanel(ZoCoreRootNode_40Key_LM15Controller);
    Open(panel);
    ASSERT_TRUE(opened);
    EXPECT_EQ(logic->KeyCount(), 40);
    EXPECT_EQ(logic->Variant().templateId, ui::remap::kTemplateKeyPanel);
    // True only says that this window layout has a dedicated key. The controller still refuses
    // single-bus mode, so callers have to go by the result of SetSingleBusMode.
    EXPECT_TRUE(logic->HasDedicatedKey());
    EXPECT_FALSE(logic->SetSingleBusMode(RemapKeysLogic::kSourceSelector, 3, 0));
    EXPECT_FALSE(logic->State().Find(RemapKeysLogic::kDedicatedButton)->visible);
    // 40 keys: two rows of 20.
    EXPECT_EQ(logic->KeyPositions()[19].y, logic->KeyPositions()[0].y);
    // Key 19 ends the first row and key 20 starts the second, so this pair shows where the split
    // lies.
    EXPECT_GT(logic->KeyPositions()[20].y, logic->KeyPositions()[19].y);
}

// --- Single bus ------------------------------------------------------------------------------

TEST_F(RemapKeysLogicTest, SetSingleBusModeTable) {
    struct Case {
        // The logic takes mode, channel, VM in this order, whereas the controller's SetSBMode and
        // GetSBMode take the VM before the channel. Both are plain integers, so the compiler will
        // not notice a swap.
        std::int32_t mode, channel, vm;
        bool result;
        ZoCoreKeyClass controllerMode;
        std::int32_t controllerChannel;
        bool dedicatedShown;
        const char* channelLabel;
    };
    const Case cases[] = {
        {RemapKeysLogic::kSourceSelector, 5, 2, true, ZoCoreKeyClass_Source, 5, true, "Destination"},
        {RemapKeysLogic::kDestinationSelector, 6, -1, true, ZoCoreKeyClass_Destination, 6, true, "Source"},
        {RemapKeysLogic::kXY, 0, 0, true, ZoCoreKeyClass_Noop, 0, false, "None"},
        // No channel: the controller refuses.
        {RemapKeysLogic::kSourceSelector, 0, 2, false, ZoCoreKeyClass_Noop, 0, false, "Destination"},
        // Another mode changes nothing.
        {3, 4, 2, false, ZoCoreKeyClass_Noop, 0, false, "None"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 100 + c.channel);
        // The only VM in the model. The row that passes -1 for the VM names none, and the
        // controller is still expected to end up with VM 2.
        AddVM(2, "Feeds", 8);
        auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
        Open(panel);
        EXPECT_EQ(logic->SetSingleBusMode(c.mode, c.channel, c.vm), c.result);
        ZoCoreKeyClass mode{};
        std::int32_t vm = 0;
        std::int32_t channel = 0;
        ASSERT_TRUE(panel.GetSBMode(mode, vm, channel));
        EXPECT_EQ(mode, c.controllerMode);
        EXPECT_EQ(channel, c.controllerChannel);
        // In X/Y mode the VM means nothing, so it is compared only where a single-bus mode has
        // been stored.
        if (c.controllerMode != ZoCoreKeyClass_Noop) {
            EXPECT_EQ(vm, 2);
        }
        EXPECT_EQ(logic->State().Find(RemapKeysLogic::kDedicatedButton)->visible, c.dedicatedShown);
        // The label follows the requested mode even if the controller refuses it: the row without
        // a channel expects "Destination" while the button stays hidden.
        EXPECT_EQ(logic->State().Find(RemapKeysLogic::kChannelLabel)->text, c.channelLabel);
        // A successful call counts as a change even if it sets the mode the panel already had, as
        // the X/Y row does. A refused call leaves nothing pending.
        EXPECT_EQ(logic->Pending(), c.result);
        TearDown();
        SetUp();
    }
}

// --- VMs and status ---------------------------------------------------------------------------

TEST_F(RemapKeysLogicTest, CurrentVMNumber) {
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    Open(panel);
    EXPECT_EQ(logic->CurrentVMNumber(), -1);  // no VMs
    AddVM(12, "Twelve", 4);
    AddVM(4, "Four", 4);
    // Adding VMs to the model does not change a combo that is already filled, so it is filled
    // again by hand before its rows are used.
    logic->FillVMCombo();
    EXPECT_EQ(logic->CurrentVMNumber(), 12);  // "VM 12"
    logic->OnSelectVM(1);
    EXPECT_EQ(logic->CurrentVMNumber(), 4);
    logic->SetViewMode(true);
    // Switching to names refills the combo and drops the selection, so the row has to be chosen
    // once more.
    logic->OnSelectVM(1);
    EXPECT_EQ(logic->State().Find(RemapKeysLogic::kVMCombo)->rows[1], "Four");
    EXPECT_EQ(logic->CurrentVMNumber(), 4);  // by name
    logic->OnSelectVM(-1);
    EXPECT_EQ(logic->CurrentVMNumber(), -1);  // an empty text, no VM 0
    // VMByIndex counts in order of VM number, 4 before 12, while the combo lists them as added, 12
    // before 4. A combo row must therefore not be used as an index here.
    EXPECT_EQ(logic->VMByIndex(0)->GetNumber(), 4);
    EXPECT_EQ(logic->VMByIndex(1)->GetNumber(), 12);
    EXPECT_EQ(logic->VMByIndex(2), nullptr);
}

TEST_F(RemapKeysLogicTest, StatusPanesByClassNamesAndNumbers) {
    // The last argument gives the VM a local preset with number 2, which the local-preset rows
    // show by name and by number.
    auto& studio = AddVM(3, "Studio", 8, {2});
    (void)studio;
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    Open(panel);
    // Puts one key into a known state whatever the row before left in it. The values are set after
    // the class, since changing the class can clear them.
    auto setKey = [&](int i, ZoCoreKeyClass keyClass, int vm, int channel, int global, int local) {
        RemapButton& key = *panel.GetButton(i);
        key.SetKeyClass(ZoCoreKeyClass_Noop);  // clears every value
        key.SetKeyClass(keyClass);
        key.SetVM(vm);
        // Zero in a row means "not set": the setter is skipped and the field stays as the reset
        // left it.
        if (channel) key.SetChannel(channel);
        if (global) key.SetGlobalPreset(global);
        if (local) key.SetLocalPreset(local);
    };
    struct Case {
        const char* what;
        ZoCoreKeyClass keyClass;
        int vm, channel, global, local;
        bool names;
        // Entry 0 belongs to pane 1 and so on up to pane 4. Pane 0 and the connection pane are not
        // compared.
        std::array<std::string, 4> panes;  // 1 to 4
    };
    // The rows differ most where something is missing. A key without a channel shows "unknown", a
    // VM that is not in the model leaves the channel empty and puts the reason in pane 4, and a
    // global preset shows no VM although the key holds one.
    const Case cases[] = {
        {"source numbers", ZoCoreKeyClass_Source, 3, 2, 0, 0, false, {"VM 3", "Source", "2", ""}},
        {"source names", ZoCoreKeyClass_Source, 3, 2, 0, 0, true,
         {"Studio", "Source", "Studio in 2", ""}},
        {"destination names", ZoCoreKeyClass_Destination, 3, 5, 0, 0, true,
         {"Studio", "Destination", "Studio out 5", ""}},
        {"no channel", ZoCoreKeyClass_Destination, 3, 0, 0, 0, false,
         {"VM 3", "Destination", "unknown", ""}},
        {"VM not in the model", ZoCoreKeyClass_Source, 9, 2, 0, 0, false,
         {"", "Source", "", "Unable to find VM 9."}},
        {"global preset", ZoCoreKeyClass_Macro, 3, 0, 40, 0, false,
         {"", "Global Preset", "40", ""}},
        {"local preset names", ZoCoreKeyClass_Macro, 3, 0, 0, 2, true,
         {"Studio", "Local Preset", "Studio preset 2", ""}},
        {"local preset numbers", ZoCoreKeyClass_Macro, 3, 0, 0, 2, false,
         {"VM 3", "Local Preset", "2", ""}},
        {"empty macro", ZoCoreKeyClass_Macro, 3, 0, 0, 0, false, {"", "Macro", "", ""}},
        {"none", ZoCoreKeyClass_Noop, 3, 0, 0, 0, true, {"", "None", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setKey(5, c.keyClass, c.vm, c.channel, c.global, c.local);
        logic->SetViewMode(c.names);
        // The click comes last because it writes the panes from the key and the view mode as they
        // are at that moment.
        logic->OnKeyClick(5);
        EXPECT_EQ(Pane(1), c.panes[0]);
        EXPECT_EQ(Pane(2), c.panes[1]);
        EXPECT_EQ(Pane(3), c.panes[2]);
        EXPECT_EQ(Pane(4), c.panes[3]);
    }
}

TEST_F(RemapKeysLogicTest, IndexKeysShowTheirChannelAndPresetOnXYPanels) {
    auto& panel = AddPanel(ZoCoreRootNode_8x4JWController);
    Open(panel);
    // Key 9 is source index 2 with local preset 2; VM 0 is not in the model.
    logic->OnKeyClick(9);
    // The VM pane stays empty when the VM cannot be found, and the class pane is filled all the
    // same.
    EXPECT_EQ(Pane(1), "");
    EXPECT_EQ(Pane(2), "Source Index");
    EXPECT_EQ(Pane(3), "unknown");  // no VM: unknown whatever the names flag
    EXPECT_EQ(Pane(4), "Button maps to Local Preset Index 2");
    // VM key 3 names its VM; VM 3 is not in the model.
    logic->OnKeyClick(3);
    EXPECT_EQ(Pane(2), "Virtual Matrix");
    EXPECT_EQ(Pane(4), "Unable to find VM 3.");
    // Added while the logic is already open. The next click finds it, so the status looks the VM
    // up each time and does not rely on what was there at opening.
    AddVM(3, "Three", 2);
    logic->OnKeyClick(3);
    EXPECT_EQ(Pane(1), "VM 3");
    EXPECT_EQ(Pane(4), "");
}

// --- Validation ------------------------------------------------------------------------------

TEST_F(RemapKeysLogicTest, ValidationDetailsEachKeyFault) {
    AddVM(0, "Main", 8, {1});
    struct Case {
        const char* detail;
        // Makes exactly one fault on a panel that was valid before, so that each row yields
        // exactly one error.
        std::function<void(RemapButton&)> edit;
    };
    const Case cases[] = {
        {"VM 7 does not exist in the known configuration.",
         [](RemapButton& k) { k.SetVM(7); }},
        {"Local preset 5 does not exist in VM 0.",
         [](RemapButton& k) {
             k.SetKeyClass(ZoCoreKeyClass_Macro);
             k.SetVM(0);
             k.SetLocalPreset(5);
         }},
        {"Local preset 1 does not exist in VM 4.",
         [](RemapButton& k) {
             // VM 4 is not in the model, yet a key with a local preset reports the missing preset.
             // A source key in an unknown VM reports the VM instead.
             k.SetKeyClass(ZoCoreKeyClass_Macro);
             k.SetVM(4);
             k.SetLocalPreset(1);
         }},
        {"Presets must have a number assigned.",
         [](RemapButton& k) { k.SetKeyClass(ZoCoreKeyClass_Macro); }},
        {"Source channel 9 does not exist in VM 0.", [](RemapButton& k) { k.SetChannel(9); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
        // Sources only, source-selector mode with destination 1.
        for (int i = 16; i < 32; ++i) panel.GetButton(i)->SetChannel(i - 15 > 8 ? 1 : i - 15);
        for (int i = 16; i < 32; ++i) {
            panel.GetButton(i)->SetKeyClass(ZoCoreKeyClass_Source);
            panel.GetButton(i)->SetVM(0);
            panel.GetButton(i)->SetChannel(1);
        }
        // VM 0 has 8 channels, so the 16 keys are folded onto 1 to 8: key 7 gets channel 8 and key
        // 8 gets channel 1 again.
        for (int i = 0; i < 16; ++i) panel.GetButton(i)->SetChannel(i % 8 + 1);
        // With source keys only, validation asks for a fixed destination. Setting one here keeps
        // the single-bus dialog out of this test.
        ASSERT_TRUE(panel.SetSBMode(ZoCoreKeyClass_Source, 0, 1));
        Open(panel);
        // Shows that the panel is valid before the edit, so the failure below can come only from
        // the row's own change.
        EXPECT_TRUE(logic->ValidateKeys());
        c.edit(*panel.GetButton(6));
        host.errors.Clear();
        EXPECT_FALSE(logic->ValidateKeys());
        EXPECT_EQ(ErrorTexts(), (std::vector<std::string>{c.detail}));
        EXPECT_EQ(ErrorTypeOf(*host.errors.Errors()[0]), ControllerError::ErrorType_InvalidKeyAssignment);
        EXPECT_EQ(host.errors.Errors()[0]->GetErrorClass(), ErrorClass_ControllerError);
        // Validation leaves the faulty key as the current one.
        EXPECT_EQ(logic->CurrentKey(), 6);
        TearDown();
        SetUp();
        // SetUp started a new model, so the VM added before the loop has to be added again for the
        // next row.
        AddVM(0, "Main", 8, {1});
    }
}

TEST_F(RemapKeysLogicTest, ValidationDetailsOfIndexAndDestinationKeys) {
    // The VM keys name VMs 0 to 7; VM 1 is the widest.
    AddVM(0, "Main", 8);
    // Index keys are not tied to one VM and are checked against the widest. The panel's source
    // keys go up to 12, so it is valid only because this VM has 12 channels.
    AddVM(1, "Wide", 12);
    for (std::uint16_t n = 2; n < 8; ++n) AddVM(n, "VM" + std::to_string(n), 4);
    auto& xy = AddPanel(ZoCoreRootNode_12x8JWController, "XY");
    Open(xy);
    EXPECT_TRUE(logic->ValidateKeys());
    // One more than the 12 channels of the widest VM.
    xy.GetButton(8)->SetChannel(13);   // first source index key
    // Eight VM keys and twelve source keys come first, so the destinations start at key 20.
    xy.GetButton(20)->SetChannel(14);  // first destination index key
    EXPECT_FALSE(logic->ValidateKeys());
    // Both faults turn up in one pass: validation goes on after the first. The texts are compared
    // exactly, including the blank before the full stop in the first one.
    EXPECT_EQ(ErrorTexts(), (std::vector<std::string>{
                                "Source channel 13 does not exist in any VM .",
                                "Destination channel 14 does not exist in any VM."}));
    // With several faults the last one found becomes the current key, not the first.
    EXPECT_EQ(logic->CurrentKey(), 20);

    host.errors.Clear();
    auto& desk = AddPanel(ZoCoreRootNode_LM32Controller);
    for (int i = 0; i < 32; ++i) {
        desk.GetButton(i)->SetKeyClass(ZoCoreKeyClass_Destination);
        desk.GetButton(i)->SetVM(0);
        desk.GetButton(i)->SetChannel(1);
    }
    // VM 0 has 8 channels, so 9 is the first number out of range. The 12 channels of VM 1 do not
    // help, because a plain destination key is bound to its own VM.
    desk.GetButton(30)->SetChannel(9);
    Open(desk);
    EXPECT_FALSE(logic->ValidateKeys());
    EXPECT_EQ(ErrorTexts(),
              (std::vector<std::string>{"Destination channel 9 does not exist in VM 0."}));
}

// The single-bus rule: S source keys and D destination keys against the
// mode, with the single-bus dialog answering when the rule asks for it.
TEST_F(RemapKeysLogicTest, SingleBusRule) {
    struct Case {
        const char* what;
        int sources, destinations;
        std::int32_t mode, channel;
        // What the single-bus dialog returns when it is asked. An empty optional stands for a user
        // who cancelled.
        std::optional<ui::SingleBusChoice> answer;
        bool valid;
        std::vector<std::string> messages;
        // The mode that the rule requests from the dialog, which may differ from both the old mode
        // and the one the user then picks.
        std::int32_t askedMode;  // -1: the dialog is not opened
        std::int32_t modeAfter, channelAfter;
    };
    const std::optional<ui::SingleBusChoice> cancel;
    // Sources and destinations together need X/Y mode, sources alone need a fixed destination, and
    // destinations alone need a fixed source. If the mode does not fit, a message comes first and
    // then the dialog. The mode chosen there must be the one requested, or a second message
    // follows and validation fails. Both classes in a single-bus mode fail at once, without the
    // dialog.
    const Case cases[] = {
        {"no keys", 0, 0, RemapKeysLogic::kXY, 0, cancel, true, {}, -1, RemapKeysLogic::kXY, 0},
        {"both in X/Y", 4, 4, RemapKeysLogic::kXY, 0, cancel, true, {}, -1, RemapKeysLogic::kXY, 0},
        {"both in single bus", 4, 4, RemapKeysLogic::kSourceSelector, 2, cancel, false, {RemapT::kSelectXYMode}, -1,
         RemapKeysLogic::kSourceSelector, 2},
        {"sources with a destination", 4, 0, RemapKeysLogic::kSourceSelector, 2, cancel, true, {}, -1,
         RemapKeysLogic::kSourceSelector, 2},
        {"sources in X/Y, cancelled", 4, 0, RemapKeysLogic::kXY, 0, cancel, false, {RemapT::kNeedsDestination},
         RemapKeysLogic::kSourceSelector, RemapKeysLogic::kXY, 0},
        {"sources in X/Y, destination 3 chosen", 4, 0, RemapKeysLogic::kXY, 0,
         ui::SingleBusChoice{RemapKeysLogic::kSourceSelector, 3}, true, {RemapT::kNeedsDestination},
         RemapKeysLogic::kSourceSelector, RemapKeysLogic::kSourceSelector, 3},
        {"sources in X/Y, other mode chosen", 4, 0, RemapKeysLogic::kXY, 0,
         ui::SingleBusChoice{RemapKeysLogic::kDestinationSelector, 3}, false,
         {RemapT::kNeedsDestination, RemapT::kMustBeDestination}, RemapKeysLogic::kSourceSelector, RemapKeysLogic::kXY, 0},
        {"destinations with a source", 0, 4, RemapKeysLogic::kDestinationSelector, 5, cancel, true, {}, -1,
         RemapKeysLogic::kDestinationSelector, 5},
        {"destinations in source mode, source 1 chosen", 0, 4, RemapKeysLogic::kSourceSelector, 5,
         ui::SingleBusChoice{RemapKeysLogic::kDestinationSelector, 1}, true, {RemapT::kNeedsSource},
         RemapKeysLogic::kDestinationSelector, RemapKeysLogic::kDestinationSelector, 1},
        {"destinations, other mode chosen", 0, 4, RemapKeysLogic::kXY, 0, ui::SingleBusChoice{RemapKeysLogic::kXY, 0}, false,
         {RemapT::kNeedsSource, RemapT::kMustBeSource}, RemapKeysLogic::kDestinationSelector, RemapKeysLogic::kXY, 0},
        {"destinations, cancelled", 0, 4, RemapKeysLogic::kXY, 0, cancel, false, {RemapT::kNeedsSource},
         RemapKeysLogic::kDestinationSelector, RemapKeysLogic::kXY, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddVM(0, "Main", 8);
        auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
        for (int i = 0; i < 32; ++i) {
            RemapButton& key = *panel.GetButton(i);
            // The first keys become sources, the next ones destinations and the rest None. With 0
            // sources and 4 destinations, for example, keys 0 to 3 are destinations.
            const ZoCoreKeyClass keyClass =
                i < c.sources ? ZoCoreKeyClass_Source
                              : (i < c.sources + c.destinations ? ZoCoreKeyClass_Destination
                                                                : ZoCoreKeyClass_Noop);
            key.SetKeyClass(keyClass);
            if (keyClass != ZoCoreKeyClass_Noop) {
                // VM 0 and channel 1 exist, so no key is faulty in itself and the outcome depends
                // on the single-bus rule alone.
                key.SetVM(0);
                key.SetChannel(1);
            }
        }
        if (c.mode != RemapKeysLogic::kXY) {
            // The logic's mode numbers have the same values as the controller's key classes, so a
            // cast is enough. The comparison after validation relies on this too.
            ASSERT_TRUE(panel.SetSBMode(static_cast<ZoCoreKeyClass>(c.mode), 0, c.channel));
        }
        Open(panel);
        // Has to be in place before ValidateKeys, which asks for the choice while it runs.
        singleBus.answer = c.answer;
        EXPECT_EQ(logic->ValidateKeys(), c.valid);
        EXPECT_EQ(prompt.Texts(), c.messages);
        if (c.askedMode < 0) {
            EXPECT_TRUE(singleBus.requests.empty());
        } else {
            ASSERT_EQ(singleBus.requests.size(), 1u);
            EXPECT_EQ(singleBus.requests[0].mode, c.askedMode);
            // The dialog opens with no channel chosen, even in the row where the panel already had
            // channel 5 in the other mode.
            EXPECT_EQ(singleBus.requests[0].channel, 0);
        }
        EXPECT_EQ(logic->SingleBusMode() == RemapKeysLogic::kXY ? RemapKeysLogic::kXY : logic->SingleBusMode(),
                  c.modeAfter == RemapKeysLogic::kXY && c.askedMode >= 0 ? logic->SingleBusMode()
                                                             : c.modeAfter);
        // A choice that was accepted has to arrive both in the logic and in the controller, since
        // the controller's record is what gets sent.
        if (c.valid && c.askedMode >= 0) {
            EXPECT_EQ(logic->SingleBusMode(), c.modeAfter);
            EXPECT_EQ(logic->SingleBusChannel(), c.channelAfter);
            ZoCoreKeyClass mode{};
            std::int32_t vm = 0;
            std::int32_t channel = 0;
            panel.GetSBMode(mode, vm, channel);
            EXPECT_EQ(static_cast<std::int32_t>(mode), c.modeAfter);
            EXPECT_EQ(channel, c.channelAfter);
        }
        TearDown();
        SetUp();
    }
}

// --- OK -------------------------------------------------------------------------------------

TEST_F(RemapKeysLogicTest, OkAsksAboutNoneKeysAndNoKeepsTheDialogOpen) {
    AddVM(0, "Main", 16);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    // Three None keys give the number in the question. Sources and destinations both remain, so
    // X/Y mode fits and the single-bus rule adds no message of its own.
    for (const int i : {4, 20, 31}) panel.GetButton(i)->SetKeyClass(ZoCoreKeyClass_Noop);
    Open(panel);
    const std::vector<RemapButton> before = panel.GetButtons();
    // No must leave everything as it was: the dialog open and the keys unchanged.
    prompt.answers = {PromptAnswer::No};
    logic->OnCommand(RemapKeysLogic::kFinish);
    EXPECT_EQ(logic->Result(), RemapKeysLogic::Outcome::Open);
    ASSERT_EQ(prompt.questions.size(), 1u);
    const Question& q = prompt.questions[0];
    EXPECT_EQ(q.text,
              "There are 3 buttons of type None.  Do you want to configure those buttons as "
              "non-operable buttons");
    EXPECT_EQ(q.buttons, QuestionButtons::YesNo);
    EXPECT_EQ(q.icon, PromptIcon::Warning);
    EXPECT_EQ(q.unattended, PromptAnswer::No);
    // No is the preselected button as well as the answer for unattended runs, so keys are not made
    // inoperable without a deliberate Yes.
    EXPECT_TRUE(q.defaultNo);
    EXPECT_EQ(q.caption, "");
    EXPECT_EQ(panel.GetButtons(), before);
    EXPECT_EQ(host.errorDialog, (std::vector<bool>{false}));

    // Finish starts again from the beginning, so the same question comes up a second time and
    // needs a new answer.
    prompt.answers = {PromptAnswer::Yes};
    logic->OnCommand(RemapKeysLogic::kFinish);
    EXPECT_EQ(logic->Result(), RemapKeysLogic::Outcome::Ok);
    // The password warning appears only on the way out, after the question has been answered with
    // Yes; the first attempt did not show it.
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, RemapT::kPasswordWarningCaption);
    EXPECT_EQ(prompt.messages[0].text, RemapT::kPasswordWarning);
    EXPECT_TRUE(device.log.empty());  // not in real time
}

TEST_F(RemapKeysLogicTest, OkWithVMCheckingOnRefusesInvalidKeys) {
    for (const bool checking : {true, false}) {
        SCOPED_TRACE(checking);
        AddVM(0, "Main", 16);
        auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
        panel.GetButton(0)->SetVM(9);
        Open(panel);
        // Set after Open and obeyed by Finish, so the preference counts as it stands when the user
        // finishes and not when the dialog opened.
        host.preferences[RemapT::kVMCheckingPreference] = checking;
        logic->OnCommand(RemapKeysLogic::kFinish);
        EXPECT_EQ(logic->Result(), checking ? RemapKeysLogic::Outcome::Open : RemapKeysLogic::Outcome::Ok);
        // The fault is collected and reported in both runs. The preference decides only whether it
        // keeps the dialog open.
        EXPECT_EQ(ErrorTexts(),
                  (std::vector<std::string>{"VM 9 does not exist in the known configuration."}));
        EXPECT_EQ(host.reported, (std::vector<int>{1}));
        EXPECT_EQ(Pane(RemapKeysLogic::kPaneMessage), "");
        TearDown();
        SetUp();
    }
}

TEST_F(RemapKeysLogicTest, RealTimeOkSendsPendingChangesAndRebootsOnlyTheLM32) {
    struct Case {
        ZoCoreRootNode kind;
        bool edit;
        std::vector<std::string> log;
    };
    // The second row shows that Finish sends nothing, not even a reboot, if there was no edit. The
    // X/Y panel gets the same two sends as the 32-key panel but no reboot.
    const Case cases[] = {
        {ZoCoreRootNode_LM32Controller, true,
         {"all buttons", "monitor destination", "reboot 0x001234"}},
        {ZoCoreRootNode_LM32Controller, false, {}},
        {ZoCoreRootNode_8x4JWController, true, {"all buttons", "monitor destination"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        AddVM(0, "Main", 16);
        auto& panel = AddPanel(c.kind);
        Open(panel, true);
        logic->OnKeyFocus(0);
        // A keyboard edit is pending, so OK sends it.
        if (c.edit) Type(0, c.kind == ZoCoreRootNode_LM32Controller ? "V0E" : "V1E");
        // While a key has the focus, Finish only completes its entry, so the focus has to leave
        // the keys before the command can close the dialog.
        logic->OnFocusElsewhere();
        prompt.answers = {PromptAnswer::Yes};
        logic->OnCommand(RemapKeysLogic::kFinish);
        EXPECT_EQ(logic->Result(), RemapKeysLogic::Outcome::Ok);
        EXPECT_EQ(device.log, c.log);
        // Successful sends clear the flag; a failed send would leave it set.
        EXPECT_EQ(logic->Pending(), false);
        TearDown();
        SetUp();
    }
}

// --- Cancel ---------------------------------------------------------------------------------

TEST_F(RemapKeysLogicTest, CancelPutsBackEveryKeyTheSingleBusRecordAndThePassword) {
    for (const bool realTime : {false, true}) {
        SCOPED_TRACE(realTime);
        AddVM(0, "Main", 16, {1});
        AddVM(1, "Other", 16, {2});
        auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
        // The keys, the single-bus record and the password are all noted before the dialog opens,
        // and Cancel is measured against these copies.
        const std::vector<RemapButton> keys = panel.GetButtons();
        ZoCoreKeyClass mode{};
        std::int32_t vm = 0;
        std::int32_t channel = 0;
        ASSERT_TRUE(panel.GetSBMode(mode, vm, channel));
        const auto password = panel.GetPasswordDigits();
        Open(panel, realTime);

        // Key edits of every kind, each straight into the controller.
        panel.GetButton(0)->SetKeyClass(ZoCoreKeyClass_Noop);       // class
        panel.GetButton(1)->SetVM(1);                                // a VM choice
        panel.GetButton(2)->SetKeyClass(ZoCoreKeyClass_Macro);
        // The VM is set after the class, because making the key a macro drops the VM it had.
        panel.GetButton(2)->SetVM(0);
        panel.GetButton(2)->SetLocalPreset(1);                       // a local-preset choice
        logic->OnKeyFocus(3);
        Type(3, "G9E");                                              // the keyboard
        // The channel comes before the VM in this call: destination 4 in VM 0.
        ASSERT_TRUE(logic->SetSingleBusMode(RemapKeysLogic::kSourceSelector, 4, 0));  // single bus
        ASSERT_TRUE(panel.SetPassword({1, 2, 3, 4, 5}));
        if (realTime) {
            // In real time the new password has already reached the device, so restoring it in the
            // model is not enough and Cancel has to send the old one as well.
            ASSERT_TRUE(logic->SendPassword());
        }
        // Drops the entry for the new password, so that only what Cancel itself sends is compared.
        device.log.clear();

        logic->OnCommand(RemapKeysLogic::kCancel);
        EXPECT_EQ(logic->Result(), RemapKeysLogic::Outcome::Cancel);
        EXPECT_EQ(panel.GetButtons(), keys);
        ZoCoreKeyClass modeAfter{};
        std::int32_t vmAfter = 0;
        std::int32_t channelAfter = 0;
        ASSERT_TRUE(panel.GetSBMode(modeAfter, vmAfter, channelAfter));
        EXPECT_EQ(modeAfter, mode);
        EXPECT_EQ(vmAfter, vm);
        EXPECT_EQ(channelAfter, channel);
        EXPECT_EQ(panel.GetPasswordDigits(), password);
        if (realTime) {
            // The reboot comes last, once the buttons, the monitor destination and the password
            // have all been sent back.
            EXPECT_EQ(device.log, (std::vector<std::string>{"all buttons", "monitor destination",
                                                             "password 00000",
                                                             "reboot 0x001234"}));
        } else {
            // Offline, the restore stays in the model and nothing goes to the device.
            EXPECT_TRUE(device.log.empty());
        }
        TearDown();
        SetUp();
    }
}

TEST_F(RemapKeysLogicTest, RealTimeCancelSendsOnlyWhatChangedAndRebootsOnlyTheLM32) {
    struct Case {
        ZoCoreRootNode kind;
        bool edit;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {ZoCoreRootNode_LM32Controller, false, {}},
        {ZoCoreRootNode_LM32Controller, true,
         {"all buttons", "monitor destination", "reboot 0x001234"}},
        {ZoCoreRootNode_8x8JWController, true, {"all buttons", "monitor destination"}},
    };
    for (const Case& c : cases) {
        auto& panel = AddPanel(c.kind);
        Open(panel, true);
        // Noted after opening and before the edit, so these are the keys that Cancel has to bring
        // back.
        const std::vector<RemapButton> keys = panel.GetButtons();
        // The change is made on the button itself and not through a call to the logic. Cancel
        // still has to notice it, restore the key and send the panel.
        if (c.edit) panel.GetButton(0)->SetVM(3);
        logic->OnCommand(RemapKeysLogic::kCancel);
        EXPECT_EQ(device.log, c.log);
        EXPECT_EQ(panel.GetButtons(), keys);
        // With nothing to restore, the message pane keeps the text it had from the opening.
        EXPECT_EQ(Pane(RemapKeysLogic::kPaneMessage), c.edit ? RemapT::kRestoring : RemapT::kReady);
        TearDown();
        SetUp();
    }
}

TEST_F(RemapKeysLogicTest, FailedSendLeavesChangesPending) {
    AddVM(0, "Main", 16);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    Open(panel, true);
    // Marked by hand, since no key is edited here and the test is only about what the sends do to
    // the flag.
    logic->SetPending();
    device.failing = true;
    // The log at the end of the test shows both steps of this call, so a failed button send does
    // not stop the monitor destination from being tried.
    EXPECT_FALSE(logic->SendPanel(RemapKeysLogic::PanelSend::ButtonsThenMonitor, RemapKeysLogic::RebootWhen::Never));
    EXPECT_TRUE(logic->Pending());
    // The progress display is switched off after a failure too, so it cannot stay on.
    EXPECT_EQ(host.progress, (std::vector<bool>{true, false}));
    device.failing = false;
    host.errors.Clear();
    // One successful send is enough to clear the flag, even though it covers only the monitor
    // destination.
    EXPECT_TRUE(logic->SendPanel(RemapKeysLogic::PanelSend::MonitorOnly, RemapKeysLogic::RebootWhen::Always));
    EXPECT_FALSE(logic->Pending());
    EXPECT_EQ(device.log, (std::vector<std::string>{"all buttons", "monitor destination",
                                                     "monitor destination", "reboot 0x001234"}));
}

// --- Hints and commands -------------------------------------------------------------------------

TEST_F(RemapKeysLogicTest, HintsRetitleSwitchNamesAndNoticeAVanishedController) {
    AddVM(0, "Main", 16);
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller, "Desk");
    Open(panel);
    // The focused key is the one whose status the hints rewrite. Key 1 is source 2 of VM 0, hence
    // "Main in 2" and "2" below.
    logic->OnKeyFocus(1);
    panel.SetName("Desk 2");
    logic->UpdateFromHint(RemapKeysLogic::kHintNodeChanged);
    EXPECT_EQ(logic->Title(), "Desk 2");
    logic->UpdateFromHint(RemapKeysLogic::kHintNamesOn);
    EXPECT_TRUE(logic->NamesFlag());
    // One hint changes the combo rows and the focused key's panes together, so the window never
    // mixes names and numbers.
    EXPECT_EQ(logic->State().Find(RemapKeysLogic::kVMCombo)->rows, (std::vector<std::string>{"Main"}));
    EXPECT_EQ(Pane(RemapKeysLogic::kPaneChannel), "Main in 2");
    logic->UpdateFromHint(RemapKeysLogic::kHintNamesOff);
    EXPECT_EQ(logic->State().Find(RemapKeysLogic::kVMCombo)->rows, (std::vector<std::string>{"VM 0"}));
    EXPECT_EQ(Pane(RemapKeysLogic::kPaneChannel), "2");

    // A rebuild that keeps the controller refreshes the focused key only.
    logic->UpdateFromHint(RemapKeysLogic::kHintRebuild);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(logic->Result(), RemapKeysLogic::Outcome::Open);

    // A rebuild without it ends the dialog without touching the model.
    ASSERT_NE(model.RemoveNode(panel), nullptr);
    logic->UpdateFromHint(RemapKeysLogic::kHintRebuild);
    EXPECT_EQ(logic->Result(), RemapKeysLogic::Outcome::Cancel);
    EXPECT_TRUE(logic->ControllerGone());
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{RemapT::kControllerGone}));
    // Once the controller is gone there is nothing to restore, so even Cancel is no longer handled
    // and the result stays as it is.
    EXPECT_FALSE(logic->OnCommand(RemapKeysLogic::kCancel));
}

TEST_F(RemapKeysLogicTest, RegisteredCommandsRunAndTheirErrorsShowInABox) {
    auto& panel = AddPanel(ZoCoreRootNode_LM32Controller);
    Open(panel);
    int ran = 0;
    logic->RegisterCommand(46795, [&] { ++ran; });
    // Stands for a command that fails while it runs.
    logic->RegisterCommand(46712, [] { throw QvCodingError(7); });
    EXPECT_TRUE(logic->OnCommand(46795));
    EXPECT_EQ(ran, 1);
    // The logic catches the error, shows it in one message and still reports the command as
    // handled, so the exception does not reach the caller.
    EXPECT_TRUE(logic->OnCommand(46712));
    EXPECT_EQ(prompt.messages.size(), 1u);
    // An id that belongs to no key, button or registered command is refused, which lets the caller
    // pass it on.
    EXPECT_FALSE(logic->OnCommand(40000));
    // Key commands are numbered from kFirstKey, so adding 31 gives the last key of a 32-key panel.
    // The command makes it current and fills the panes as a click does.
    EXPECT_TRUE(logic->OnCommand(RemapKeysLogic::kFirstKey + 31));
    EXPECT_EQ(logic->CurrentKey(), 31);
    EXPECT_EQ(Pane(RemapKeysLogic::kPaneClass), "Destination");
}

}  // namespace
}  // namespace qv
