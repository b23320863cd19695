/*
 * Pins down how a push-button panel derives its product data, name and default key map from its
 * node kind, and how it behaves when edited, reported, cloned and compared. Most tests build
 * panels through one helper, change them through the public setters and read the result back from
 * the panel, from a caught report or from an error accumulator. The panel counts and the default
 * password are static and shared by all panels, so the expected numbers hold only if each test
 * starts with zero counts and the factory password.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/ControllerTestNodes.h"
#include "model/PushbuttonController.h"
#include "model/SimpleController.h"
#include "model/ZoModelError.h"

namespace qv {
namespace {

using test::ControllerTest;
using test::Difference;
using test::DifferencesIn;
using test::FlagsOf;
using test::kIncompatible;
using test::kWarning;
using test::ReportCatcher;
using test::TargetNode;

using PushbuttonControllerTest = ControllerTest;
using Digits = std::array<std::int32_t, 5>;
using Stored = AbstractController::PasswordDigits;

constexpr ZoCoreKeyClass kSource = ZoCoreKeyClass_Source;
constexpr ZoCoreKeyClass kDestination = ZoCoreKeyClass_Destination;
constexpr ZoCoreKeyClass kNoop = ZoCoreKeyClass_Noop;

// The name "None" asks the constructor for a generated name, such as "LM-32 - 4", while another
// name is kept as given. The panel is constructed straight in the caller's variable, so no copy is
// made that could disturb the instance counts.
PushbuttonController Panel(ZoCoreRootNode kind, std::uint32_t qvNetId = 0x30,
                           const std::string& name = "None") {
    return PushbuttonController(kind, qvNetId, name, "None");
}

TEST_F(PushbuttonControllerTest, KindsDecideKeysProductAndNames) {
    struct Case {
        ZoCoreRootNode kind;
        std::int32_t keys;
        std::int32_t productType;
        const char* typeName;
        const char* name;
        const char* abbreviation;
        bool lm15, lm32, jw;
    };
    // The row order is part of the expectation. The number that ends each name and abbreviation is
    // one running count across all kinds, so the LM-32 in the fourth row becomes "LM-32 - 4"
    // although it is the first of its kind. Moving or inserting a row shifts the numbers after it.
    const std::vector<Case> cases = {
        {ZoCoreRootNode_40Key_LM15Controller, 40, 6, "40-Key LM-15 Controller", "40 Key LM-15 - 1",
         "40 Key LM-15 Controller -1", true, false, false},
        {ZoCoreRootNode_32Key_LM15Controller, 32, 7, "32-Key LM-15 Controller", "32 Key LM-15 - 2",
         "32 Key LM-15 Controller -2", true, false, false},
        {ZoCoreRootNode_16Key_LM15Controller, 16, 8, "16-Key LM-15 Controller", "16 Key LM-15 - 3",
         "16 Key LM-15 Controller -3", true, false, false},
        {ZoCoreRootNode_LM32Controller, 32, 3, "LM-32 Controller", "LM-32 - 4",
         "LM-32 Controller - 4", false, true, false},
        {ZoCoreRootNode_8x4JWController, 20, 1, "8x4 JW Controller", "8x4 JW - 5",
         "8x4 JW Controller - 5", false, false, true},
        {ZoCoreRootNode_8x8JWController, 24, 4, "8x8 JW Controller", "8x8 JW - 6",
         "8x8 JW Controller - 6", false, false, true},
        {ZoCoreRootNode_12x8JWController, 28, 2, "12x8 JW Controller", "12x8 JW - 7",
         "12x8 JW Controller - 7", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeName);
        // The panel lives for one pass of the loop, yet the next one gets the next number, so
        // destroying a panel does not give its number back.
        const PushbuttonController panel = Panel(c.kind);
        EXPECT_EQ(panel.GetButtonCount(), c.keys);
        EXPECT_EQ(panel.GetProductType(), c.productType);
        EXPECT_EQ(panel.GetTypeName(), c.typeName);
        EXPECT_EQ(panel.GetName(), c.name);
        EXPECT_EQ(panel.GetAbbreviation(), c.abbreviation);
        EXPECT_EQ(panel.IsLM15(), c.lm15);
        EXPECT_EQ(panel.IsLM32(), c.lm32);
        EXPECT_EQ(panel.IsJWController(), c.jw);
        // Three abilities follow from the family alone: single-bus mode belongs to the LM-32,
        // while the LM-15 kinds are the ones that need a cache clear and lack reprogrammable keys.
        EXPECT_EQ(panel.SupportsSBMode(), c.lm32);
        EXPECT_EQ(panel.SupportsReprogrammableKeys(), !c.lm15);
        EXPECT_EQ(panel.NeedsCacheClear(), c.lm15);
        EXPECT_TRUE(panel.HasPassword());
        EXPECT_TRUE(panel.HasValidPassword());
        EXPECT_EQ(panel.GetPasswordDigits(), AbstractController::kFactoryDefaultPassword);
        EXPECT_EQ(panel.GetSerialNumber(), "xxx-xxx");
        EXPECT_EQ(panel.GetNodeType(), ConfigNodeType_Controller);
        EXPECT_FALSE(panel.CanBindToEnclosure());
        EXPECT_FALSE(panel.IsPresetMode());
        EXPECT_TRUE(panel.AssertValid());
        // Every key of a default map is usable as it stands.
        for (const RemapButton& key : panel.GetButtons()) {
            EXPECT_TRUE(key.IsValid()) << "key " << key.GetKeyNumber();
        }
    }
    // Seven panels were built and all are gone by now, so these counts tell how many were created,
    // not how many exist.
    EXPECT_EQ(PushbuttonController::GetPushbuttonCount(), 7);
    EXPECT_EQ(AbstractController::GetControllerCount(), 7);
}

TEST_F(PushbuttonControllerTest, ThirdPanelOfKind25) {
    // The two named panels use up numbers 1 and 2 although their names show no number, which is
    // why the unnamed one below becomes number 3.
    const PushbuttonController first = Panel(ZoCoreRootNode_LM32Controller, 1, "Desk");
    const PushbuttonController second = Panel(ZoCoreRootNode_8x4JWController, 2, "Rack");
    const PushbuttonController panel = Panel(ZoCoreRootNode_32Key_LM15Controller);
    EXPECT_EQ(panel.GetName(), "32 Key LM-15 - 3");
    EXPECT_EQ(panel.GetAbbreviation(), "32 Key LM-15 Controller -3");
    EXPECT_EQ(panel.GetInstanceCount(), 3);
    ASSERT_EQ(panel.GetButtonCount(), 32);
    for (std::int32_t i = 0; i < 32; ++i) {
        const RemapButton& key = *panel.GetButton(i);
        // Classes alternate in groups of eight: keys 0-7 are sources, 8-15 destinations, 16-23
        // sources and 24-31 destinations.
        const bool destination = (i >= 8 && i <= 15) || i >= 24;
        EXPECT_EQ(key.GetKeyClass(), destination ? kDestination : kSource) << i;
        // The channel runs on across the groups and does not restart with the class: key 8, the
        // first destination, has channel 9, and key 24 has channel 25.
        EXPECT_EQ(key.GetChannel(), i + 1);
        EXPECT_EQ(key.GetVM(), 0);
        EXPECT_EQ(key.GetKeyNumber(), i);
        EXPECT_TRUE(key.IsRemappable());
        EXPECT_EQ(key.GetAllowedKeyClasses(), (std::vector<ZoCoreKeyClass>{kSource, kDestination}));
    }
    EXPECT_EQ(panel.CountButtonsOfClass(kDestination), 16);

    // The other LM-15 panels alternate in groups of 10 and 4.
    const PushbuttonController big = Panel(ZoCoreRootNode_40Key_LM15Controller);
    const PushbuttonController small = Panel(ZoCoreRootNode_16Key_LM15Controller);
    // The checks sit on the group borders. With groups of ten, key 9 ends the first source group
    // and key 10 starts the destinations, and key 39 closes the fourth group. With groups of four,
    // the same borders fall at keys 3, 4 and 8.
    EXPECT_EQ(big.GetButton(9)->GetKeyClass(), kSource);
    EXPECT_EQ(big.GetButton(10)->GetKeyClass(), kDestination);
    EXPECT_EQ(big.GetButton(20)->GetKeyClass(), kSource);
    EXPECT_EQ(big.GetButton(39)->GetKeyClass(), kDestination);
    EXPECT_EQ(small.GetButton(3)->GetKeyClass(), kSource);
    EXPECT_EQ(small.GetButton(4)->GetKeyClass(), kDestination);
    EXPECT_EQ(small.GetButton(8)->GetKeyClass(), kSource);

    // The LM-32: sources on channels 1-16, then destinations on 1-16.
    EXPECT_EQ(first.GetButton(15)->GetKeyClass(), kSource);
    EXPECT_EQ(first.GetButton(15)->GetChannel(), 16);
    EXPECT_EQ(first.GetButton(16)->GetKeyClass(), kDestination);
    EXPECT_EQ(first.GetButton(16)->GetChannel(), 1);
    // This list also decides what happens to a class the key does not allow, as the key-setting
    // test shows with a global preset.
    EXPECT_EQ(first.GetButton(0)->GetAllowedKeyClasses(),
              (std::vector<ZoCoreKeyClass>{kNoop, kSource, kDestination, ZoCoreKeyClass_Macro}));
    EXPECT_EQ(second.GetName(), "Rack");
}

TEST_F(PushbuttonControllerTest, JWKeyLayoutWithRunningPresetIndex) {
    PushbuttonController panel = Panel(ZoCoreRootNode_12x8JWController);
    ASSERT_EQ(panel.GetButtonCount(), 28);
    // The first eight keys select virtual matrices 0-7, and here key number, legacy code and VM
    // are all the same zero-based number. One allowed class means these keys cannot be turned into
    // anything else.
    for (std::int32_t i = 0; i < 8; ++i) {
        const RemapButton& key = *panel.GetButton(i);
        EXPECT_EQ(key.GetKeyClass(), ZoCoreKeyClass_VirtualMatrix);
        EXPECT_EQ(key.GetVM(), i);
        EXPECT_EQ(key.GetKeyNumber(), i);
        EXPECT_EQ(key.GetLegacyKeyCode(), i);
        EXPECT_EQ(key.GetAllowedKeyClasses().size(), 1u);
    }
    struct Range {
        std::int32_t first, count;
        ZoCoreKeyClass keyClass;
        std::int32_t firstPreset;
    };
    // The 28 keys split into 8 for matrices, 12 for sources and 8 for destinations. Presets are
    // numbered through both index groups, so the destinations start at 13, right after the 12
    // sources.
    for (const Range& r : {Range{8, 12, ZoCoreKeyClass_SourceIndex, 1},
                           Range{20, 8, ZoCoreKeyClass_DestinationIndex, 13}}) {
        for (std::int32_t j = 0; j < r.count; ++j) {
            const RemapButton& key = *panel.GetButton(r.first + j);
            // Starts as a class that neither range uses, so the check below proves that
            // IsRemappable wrote the fixed class on returning false.
            ZoCoreKeyClass fixed = kNoop;
            EXPECT_FALSE(key.IsRemappable(fixed));
            EXPECT_EQ(fixed, r.keyClass);
            EXPECT_EQ(key.GetKeyClass(), r.keyClass);
            // The key number counts over the whole panel, while legacy code and channel restart in
            // each group. Key 20 is thus legacy code 0 and channel 1, but carries preset 13.
            EXPECT_EQ(key.GetKeyNumber(), r.first + j);
            EXPECT_EQ(key.GetLegacyKeyCode(), j);
            EXPECT_EQ(key.GetChannel(), j + 1);
            EXPECT_EQ(key.GetLocalPreset(), r.firstPreset + j);
            // 0xFFFF stands for no VM; zero would not do, since it is a real matrix number on the
            // first key.
            EXPECT_EQ(key.GetVM(), 0xFFFF);
        }
    }
    // Index keys keep their class.
    EXPECT_FALSE(panel.SetButtonClass(8, kSource));
    EXPECT_FALSE(panel.SetButtonClass(27, kNoop));
    EXPECT_EQ(panel.GetButton(27)->GetKeyClass(), ZoCoreKeyClass_DestinationIndex);

    // The 8x4 controller: presets 1-8 then 9-12.
    const PushbuttonController small = Panel(ZoCoreRootNode_8x4JWController);
    // This kind has 8 matrix keys, then 8 sources from key 8 and 4 destinations from key 16. Key
    // 15 is the eighth source and gets preset 8, key 16 follows with 9, and key 19 ends at 12.
    EXPECT_EQ(small.GetButton(15)->GetLocalPreset(), 8);
    EXPECT_EQ(small.GetButton(16)->GetLocalPreset(), 9);
    EXPECT_EQ(small.GetButton(19)->GetKeyNumber(), 19);
    EXPECT_EQ(small.GetButton(19)->GetLocalPreset(), 12);
}

TEST_F(PushbuttonControllerTest, OtherKindsAreRefused) {
    for (ZoCoreRootNode kind : {ZoCoreRootNode_LM20Controller, ZoCoreRootNode_FrontPanel,
                                ZoCoreRootNode_QRD12, ZoCoreRootNode_Torvane}) {
        EXPECT_THROW(PushbuttonController(kind, 1, "None", "None"), QvCodingError) << kind;
    }
    // A refused kind must not use up a number, or the next panel's generated name would skip one.
    EXPECT_EQ(PushbuttonController::GetPushbuttonCount(), 0);
    EXPECT_EQ(AbstractController::GetControllerCount(), 0);
}

TEST_F(PushbuttonControllerTest, SingleBusMode) {
    PushbuttonController lm32 = Panel(ZoCoreRootNode_LM32Controller);
    // The variables start with values that differ from a new panel's answer, so reading Noop back
    // shows that the call filled them.
    ZoCoreKeyClass mode = kSource;
    std::int32_t vm = -1;
    std::int32_t channel = -1;
    ASSERT_TRUE(lm32.GetSBMode(mode, vm, channel));
    EXPECT_EQ(mode, kNoop);
    EXPECT_EQ(lm32.GetTargetVM(), 0xFFFF);
    EXPECT_FALSE(lm32.CanSetMonitorDestination());

    struct Refusal {
        const char* what;
        ZoCoreKeyClass mode;
        std::int32_t vm, channel;
    };
    // Each row is refused. Noop is not exempt from the channel check, so channel 0 fails there
    // too, and 0x10000 is one above the largest 16-bit value.
    for (const Refusal& r :
         {Refusal{"no VM", kSource, 0xFFFF, 1}, Refusal{"Noop without channel", kNoop, 0, 0},
          Refusal{"negative VM", kDestination, -1, 1},
          Refusal{"channel beyond 16 bits", kSource, 1, 0x10000},
          Refusal{"a macro", ZoCoreKeyClass_Macro, 1, 1}}) {
        EXPECT_FALSE(lm32.SetSBMode(r.mode, r.vm, r.channel)) << r.what;
    }
    // None of the refused calls may have changed the mode on its way to returning false.
    ASSERT_TRUE(lm32.GetSBMode(mode, vm, channel));
    EXPECT_EQ(mode, kNoop);

    EXPECT_TRUE(lm32.SetSBMode(kSource, 2, 5));
    ASSERT_TRUE(lm32.GetSBMode(mode, vm, channel));
    EXPECT_EQ(mode, kSource);
    EXPECT_EQ(vm, 2);
    EXPECT_EQ(channel, 5);
    EXPECT_EQ(lm32.GetTargetVM(), 2);
    // In Source mode the stored channel is the destination being monitored, so it is returned
    // here. In Destination mode the same channel is an input, and the target destination reads as
    // 0.
    EXPECT_EQ(lm32.GetTargetDestination(), 5);
    EXPECT_TRUE(lm32.CanSetMonitorDestination());

    // The monitor setters take the channel first and the VM second, the reverse of SetSBMode: 7 is
    // the input and 3 the VM.
    EXPECT_TRUE(lm32.SetMonitorInput(7, 3));  // a monitored input: Destination
    EXPECT_EQ(lm32.GetTargetVM(), 3);
    EXPECT_EQ(lm32.GetTargetDestination(), 0);
    EXPECT_FALSE(lm32.CanSetMonitorDestination());
    EXPECT_TRUE(lm32.SetMonitorDestination(9, 4));  // a monitored output: Source
    EXPECT_EQ(lm32.GetTargetDestination(), 9);

    // Channel 9 is needed for the call to succeed, but the VM passed along with it is dropped.
    EXPECT_TRUE(lm32.SetSBMode(kNoop, 4, 9));
    ASSERT_TRUE(lm32.GetSBMode(mode, vm, channel));
    EXPECT_EQ(mode, kNoop);
    EXPECT_EQ(vm, 0xFFFF);  // Noop keeps no VM
    EXPECT_EQ(lm32.GetTargetVM(), 0xFFFF);

    PushbuttonController lm15 = Panel(ZoCoreRootNode_32Key_LM15Controller);
    EXPECT_FALSE(lm15.SetSBMode(kSource, 1, 1));
    EXPECT_FALSE(lm15.SetMonitorDestination(1, 1));
    // Set to a value that a new panel does not report, so a write by the failing call would show.
    mode = kDestination;
    EXPECT_FALSE(lm15.GetSBMode(mode, vm, channel));
    EXPECT_EQ(mode, kDestination);  // untouched
}

TEST_F(PushbuttonControllerTest, SettingKeys) {
    PushbuttonController lm32 = Panel(ZoCoreRootNode_LM32Controller);
    // The arguments after the index are class, value and VM; for a destination the value 12
    // becomes the channel.
    EXPECT_TRUE(lm32.SetButton(3, kDestination, 12, 2));
    const RemapButton& key = *lm32.GetButton(3);
    EXPECT_EQ(key.GetKeyClass(), kDestination);
    EXPECT_EQ(key.GetChannel(), 12);
    EXPECT_EQ(key.GetVM(), 2);

    // A macro takes no value: false once the class is set.
    EXPECT_FALSE(lm32.SetButton(4, ZoCoreKeyClass_Macro, 1, 1));
    EXPECT_EQ(lm32.GetButton(4)->GetKeyClass(), ZoCoreKeyClass_Macro);
    EXPECT_TRUE(lm32.GetButton(4)->IsValid());  // the panel's own macro
    EXPECT_FALSE(lm32.SetButtonValue(4, 2));

    // A value the key refuses is reported, and the key keeps its value.
    EXPECT_FALSE(lm32.SetButtonValue(3, 0));
    EXPECT_EQ(lm32.GetButton(3)->GetChannel(), 12);
    EXPECT_TRUE(lm32.SetButtonValue(3, 13));
    EXPECT_EQ(lm32.GetButton(3)->GetChannel(), 13);

    EXPECT_TRUE(lm32.SetButton(5, kNoop, 0, 0));
    EXPECT_TRUE(lm32.GetButton(5)->IsValid());
    // The LM-32 keys allow Noop, source, destination and macro, so a global preset falls back to a
    // macro. The call returns false but has still changed the key, so a caller must not read false
    // as "nothing happened".
    EXPECT_FALSE(lm32.SetButton(6, ZoCoreKeyClass_GlobalPreset, 3, 0));  // not allowed: a macro
    EXPECT_EQ(lm32.GetButton(6)->GetKeyClass(), ZoCoreKeyClass_Macro);

    // With 32 keys, 32 is the first index past the end. GetButton answers a bad index with a null
    // pointer, which callers have to check before dereferencing, and the setters answer with
    // false.
    for (std::int32_t index : {-1, 32, 1000}) {
        EXPECT_FALSE(lm32.IsValidButtonIndex(index));
        EXPECT_EQ(lm32.GetButton(index), nullptr);
        EXPECT_FALSE(lm32.SetButton(index, kSource, 1, 0));
        EXPECT_FALSE(lm32.SetButtonClass(index, kSource));
        EXPECT_FALSE(lm32.SetButtonValue(index, 1));
    }
    // Keys 4 and 6 are the macros: one was set on purpose, the other came from the refused global
    // preset. They are returned in key order.
    EXPECT_EQ(lm32.CountButtonsOfClass(ZoCoreKeyClass_Macro), 2);
    const std::vector<RemapButton> macros = lm32.GetButtonsOfClass(ZoCoreKeyClass_Macro);
    ASSERT_EQ(macros.size(), 2u);
    EXPECT_EQ(macros[0].GetKeyNumber(), 4);
    EXPECT_EQ(macros[1].GetKeyNumber(), 6);
}

TEST_F(PushbuttonControllerTest, KeyValuesByClass) {
    struct Case {
        ZoCoreKeyClass keyClass;
        bool valueTaken;
        bool vmTaken;
        std::int32_t channel, vm, localPreset, globalPreset;  // after value 7, VM 3
    };
    // The class decides which field takes the value 7: the channel, the VM, or a local or global
    // preset. Accepting is not the same as storing: Noop returns true for both calls and keeps
    // neither, and a global preset accepts VM 3 but still reads 0xFFFF.
    const std::vector<Case> cases = {
        {kSource, true, true, 7, 3, 0, 0},
        {kDestination, true, true, 7, 3, 0, 0},
        {ZoCoreKeyClass_VirtualMatrix, true, true, 0, 7, 0, 0},
        {ZoCoreKeyClass_LocalPreset, true, true, 0, 3, 7, 0},
        {ZoCoreKeyClass_GlobalPreset, true, true, 0, 0xFFFF, 0, 7},
        {kNoop, true, true, 0, 0xFFFF, 0, 0},
        {ZoCoreKeyClass_Macro, false, false, 0, 0xFFFF, 0, 0},
        {ZoCoreKeyClass_SourceIndex, true, true, 7, 0xFFFF, 0, 0},
        {ZoCoreKeyClass_DestinationIndex, true, true, 7, 0xFFFF, 0, 0},
        {ZoCoreKeyClass_LocalPresetIndex, true, true, 0, 0xFFFF, 7, 0},
        {ZoCoreKeyClass_BCSCommandString, false, false, 0, 0xFFFF, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyClass);
        RemapButton key(c.keyClass, 0);
        // The value is set before the VM on purpose. For a virtual-matrix key the value is the VM,
        // and the row expects it to stay 7, so the SetKeyVM call that follows must return true
        // without overwriting it.
        EXPECT_EQ(PushbuttonController::SetKeyValue(key, 7), c.valueTaken);
        EXPECT_EQ(PushbuttonController::SetKeyVM(key, 3), c.vmTaken);
        EXPECT_EQ(key.GetChannel(), c.channel);
        EXPECT_EQ(key.GetVM(), c.vm);
        EXPECT_EQ(key.GetLocalPreset(), c.localPreset);
        EXPECT_EQ(key.GetGlobalPreset(), c.globalPreset);
    }
}

TEST_F(PushbuttonControllerTest, ReportCarriesModePasswordAndKeys) {
    TargetNode frame("Frame");
    PushbuttonController lm32 = Panel(ZoCoreRootNode_LM32Controller, 0x31, "Desk");
    ASSERT_TRUE(lm32.SetPassword(Digits{1, 2, 3, 4, 5}));
    ReportCatcher catcher;
    // The panel hands its data to the catcher as one "Pushbutton" record, which the checks below
    // compare with the panel's own state.
    lm32.Accept(catcher);
    ASSERT_EQ(catcher.calls, std::vector<std::string>{"Pushbutton"});
    EXPECT_TRUE(catcher.pushbuttons[0].monitors.empty());  // Noop
    EXPECT_TRUE(catcher.pushbuttons[0].hasPassword);
    EXPECT_EQ(catcher.pushbuttons[0].password, (Stored{1, 2, 3, 4, 5}));
    EXPECT_EQ(catcher.pushbuttons[0].keys, lm32.GetButtons());
    EXPECT_EQ(catcher.pushbuttons[0].typeName, "LM-32 Controller");
    EXPECT_EQ(catcher.pushbuttons[0].qvNetId, 0x31u);

    // Source mode monitors an output and is reported as kind 1, Destination mode monitors an input
    // and is reported as kind 0. Either way there is a single monitor record, whose index is 0.
    for (const auto& [mode, kind] : {std::pair{kSource, 1}, std::pair{kDestination, 0}}) {
        ASSERT_TRUE(lm32.SetSBMode(mode, 2, 6));
        // A new catcher for each mode makes record 0 the report of this pass.
        ReportCatcher modes;
        lm32.Accept(modes);
        ASSERT_EQ(modes.pushbuttons[0].monitors.size(), 1u);
        const MonitorRecord& monitor = modes.pushbuttons[0].monitors[0];
        EXPECT_EQ(monitor.kind, kind);
        EXPECT_EQ(monitor.vm, 2);
        EXPECT_EQ(monitor.channel, 6);
        EXPECT_EQ(monitor.index, 0);
    }
}

TEST_F(PushbuttonControllerTest, CloneCopiesEverythingButAddressAndBindings) {
    PushbuttonController lm32 = Panel(ZoCoreRootNode_LM32Controller, 0x31, "Desk");
    // The values set here differ from what a new LM-32 panel would have, such as product type 5
    // instead of 3, so the checks can tell a copied value from a default.
    lm32.SetSerialNumber("77-1");
    lm32.SetProductType(5);
    ASSERT_TRUE(lm32.SetPassword(Digits{7, 6, 5, 4, 3}));
    ASSERT_TRUE(lm32.SetSBMode(kDestination, 1, 2));
    ASSERT_TRUE(lm32.SetButton(0, kNoop, 0, 0));
    // Read before cloning, so the last check can show that a clone leaves the count alone and does
    // not shift later generated names.
    const std::int32_t panels = PushbuttonController::GetPushbuttonCount();

    const auto copy = lm32.Clone();
    // The reference points into the object owned by copy, so copy has to stay alive. A clone of
    // another type would make the cast throw and fail the test.
    const auto& clone = dynamic_cast<const PushbuttonController&>(*copy);
    EXPECT_EQ(clone.GetQvNetID(), 0u);
    EXPECT_EQ(clone.GetName(), "Desk");
    EXPECT_EQ(clone.GetAbbreviation(), lm32.GetAbbreviation());
    EXPECT_EQ(clone.GetSerialNumber(), "77-1");
    EXPECT_EQ(clone.GetProductType(), 5);
    EXPECT_EQ(clone.GetPasswordDigits(), (Stored{7, 6, 5, 4, 3}));
    EXPECT_EQ(clone.GetButtons(), lm32.GetButtons());
    EXPECT_EQ(clone.GetTargetVM(), 1);
    EXPECT_FALSE(clone.IsBound());
    EXPECT_NE(clone.GetId(), lm32.GetId());
    EXPECT_EQ(PushbuttonController::GetPushbuttonCount(), panels);  // not a new panel
}

TEST_F(PushbuttonControllerTest, Comparisons) {
    struct Case {
        const char* what;
        std::function<void(PushbuttonController&)> change;
        int score;
        CompareFlags flags;
        std::vector<Difference> differences;
    };
    const std::string warn = "warning: Push Button Controller Comparison: A > B";
    const std::string fail = "error: Push Button Controller Comparison: A and B";
    // CompareGrade_Identical is in each expected set, even at score 0, so its presence does not
    // prove that two panels match. The other flags and the score tell them apart: an address or
    // password difference leaves 85 of 100, a single-bus difference leaves 0.
    const std::vector<Case> cases = {
        {"identical", [](PushbuttonController&) {}, 100, FlagsOf({CompareGrade_Identical}), {}},
        {"QvNet ID",
         [](PushbuttonController& b) { b.SetQvNetID(0x99); },
         85,
         FlagsOf({CompareGrade_Identical, CompareGrade_Fundamental}),
         {{kWarning, ErrorRating_Warning, warn + " - QvNetIDs Differ"}}},
        {"password digits",
         [](PushbuttonController& b) {
             b.SetPassword(Digits{0, 0, 0, 0, 1});
         },
         85,
         FlagsOf({CompareGrade_Identical, CompareGrade_Functional}),
         {{kWarning, ErrorRating_Warning, warn + " - Passwords Differ"}}},
        {"single-bus setting",
         [](PushbuttonController& b) { b.SetSBMode(kSource, 1, 1); },
         0,
         FlagsOf({CompareGrade_Identical, CompareGrade_Incompatible}),
         {{kIncompatible, ErrorRating_Error, fail + " - SBMode Settings Differ"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh pair for each case keeps one change from leaking into the next. The names differ
        // on purpose: they appear in the messages, yet the unchanged pair still scores 100, so a
        // name is not counted as a difference.
        PushbuttonController a = Panel(ZoCoreRootNode_LM32Controller, 0x31, "A");
        PushbuttonController b = Panel(ZoCoreRootNode_LM32Controller, 0x31, "B");
        c.change(b);
        ExceptionAccumulator errors;
        CompareFlags flags;
        EXPECT_EQ(a.Compare(b, errors, flags), c.score);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(DifferencesIn(errors), c.differences);
    }

    PushbuttonController a = Panel(ZoCoreRootNode_LM32Controller, 0x31, "A");
    PushbuttonController lm15 = Panel(ZoCoreRootNode_32Key_LM15Controller, 0x31, "B");
    SimpleController simple(ZoCoreRootNode_FrontPanel, 0x31, "B", "B");
    ExceptionAccumulator errors;
    CompareFlags flags;
    EXPECT_EQ(a.Compare(lm15, errors, flags), 0);  // the other panel has no single-bus mode
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Identical, CompareGrade_Incompatible}));
    // The flags are reset so that the next expectation covers one comparison, while the errors are
    // kept: the list below holds both differences in the order of the calls.
    flags.reset();
    EXPECT_EQ(a.Compare(simple, errors, flags), 0);
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Identical, CompareGrade_Incompatible}));
    EXPECT_EQ(DifferencesIn(errors),
              (std::vector<Difference>{
                  {kIncompatible, ErrorRating_Error, fail + " - SBModes Differ"},
                  {kIncompatible, ErrorRating_Error, fail + " - Incompatible Note Types"}}));

    // Without a single-bus mode of its own, another kind is one more
    // difference among the weighted ones.
    errors.Clear();
    flags.reset();
    PushbuttonController c = Panel(ZoCoreRootNode_16Key_LM15Controller, 0x31, "C");
    // Both panels are LM-15 kinds, with 32 and 16 keys. The recorded entry is still rated an error
    // and incompatible, but the score drops just to 85 and the flag is Virtual, so the outcome has
    // to be read from score and flags, not from the entry.
    EXPECT_EQ(lm15.Compare(c, errors, flags), 85);
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Identical, CompareGrade_Virtual}));
    EXPECT_EQ(
        DifferencesIn(errors),
        (std::vector<Difference>{
            {kIncompatible, ErrorRating_Error,
             "error: Push Button Controller Comparison: B and C - Incompatible Note Types"}}));
}

TEST_F(PushbuttonControllerTest, DefaultPasswordIsASetting) {
    EXPECT_EQ(AbstractController::GetDefaultPassword(),
              AbstractController::kFactoryDefaultPassword);
    // The digit 8 gets the whole password refused and leaves the setting as it was, while 7 is
    // accepted below.
    EXPECT_FALSE(AbstractController::SetDefaultPassword(Digits{1, 2, 8, 3, 4}));
    EXPECT_EQ(AbstractController::GetDefaultPassword(),
              AbstractController::kFactoryDefaultPassword);
    ASSERT_TRUE(AbstractController::SetDefaultPassword(Digits{1, 2, 3, 4, 5}));
    // The panel takes the default at construction, so the setting has to be changed before this
    // line to show up in it.
    const PushbuttonController panel = Panel(ZoCoreRootNode_LM32Controller);
    EXPECT_EQ(panel.GetPasswordDigits(), (Stored{1, 2, 3, 4, 5}));
    // Changing the setting later leaves existing panels alone.
    ASSERT_TRUE(AbstractController::SetDefaultPassword(Digits{7, 7, 7, 7, 7}));
    EXPECT_EQ(panel.GetPasswordDigits(), (Stored{1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace qv
