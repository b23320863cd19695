#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/LocalPreset.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/LocalPresetDecorator.h"
#include "modelaccess/ModelTestSupport.h"

// The local-preset decorator: labels, the VM's presets, and the working copy
// that the preset dialogs edit before committing it.

namespace qv {
namespace {

using test::model::Add;
using Strings = std::vector<std::string>;
using D = LocalPresetDecorator;

class LocalPresetDecoratorTest : public test::model::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // VM 7 with channel pairs 1 to 4 and two presets: "Morning" (1: output
        // 1 from input 2, output 3 disconnected, input 4 disconnected) and
        // "Evening" (2: output 2 from input 1).
        vm = &Add(model, std::make_unique<VirtualMatrix>(7, "Show", "Show label"));
        vm->AddChannelPairs({1, 2, 3, 4});
        ASSERT_TRUE(vm->SetSourceChannelName(2, "Cam"));
        ASSERT_TRUE(vm->AddLocalPreset(1, "Morning", "m"));
        ASSERT_TRUE(vm->AddLocalPreset(2, "Evening", "e"));
        LocalPreset* morning = vm->GetLocalPreset(1);
        morning->AddSwitch(1, 2);
        morning->AddOutputDisconnect(3);
        morning->AddInputDisconnect(4);
        vm->GetLocalPreset(2)->AddSwitch(2, 1);
    }
    void TearDown() override {
        model.Clear();
        ModelTest::TearDown();
    }

    Strings PresetNames(const D& d) const {
        NameList names;
        d.GetPresetNames(names);
        return names;
    }
    static PresetSwitchMap Switches(const D& d) {
        PresetSwitchMap switches;
        d.GetSwitches(switches);
        return switches;
    }
    static Strings InputDisconnects(const D& d) {
        NameList labels;
        d.GetInputDisconnects(labels);
        return labels;
    }

    ZoModel model;
    VirtualMatrix* vm = nullptr;
};

TEST(LocalPresetLabels, ParseChannelNumber) {
    const struct {
        const char* label;
        std::uint16_t number;
    } cases[] = {
        {"O_Ch:0012", 12}, {"I_Ch:0001", 1},       {"I_Ch:12345", 12345}, {"X:7 and 8", 7},
        {"O_Ch:", 0},      {"O_Ch:abc", 0},        {"O_Ch12", 0xFFFF},    {"", 0xFFFF},
        {"a:b:3", 0},      {"I_Ch:99999", 0xFFFF},
    };
    for (const auto& c : cases) EXPECT_EQ(D::ParseChannelNumber(c.label), c.number) << c.label;
    EXPECT_EQ(D::MakeInputLabel(7), "I_Ch:0007");
    EXPECT_EQ(D::MakeOutputLabel(12), "O_Ch:0012");
    EXPECT_EQ(D::ParseChannelNumber(D::MakeOutputLabel(12)), 12);
}

TEST_F(LocalPresetDecoratorTest, TheVMAndItsPresets) {
    D d(model, *vm);
    EXPECT_EQ(d.GetVMName(), "Show");
    EXPECT_EQ(d.GetVMName(7), "Show");  // the model's query
    EXPECT_EQ(d.GetVMNumberText(), "7");
    EXPECT_EQ(d.GetVMLabel(), "Show label");
    EXPECT_EQ(d.GetSourceChannelName("I_Ch:0002"), "Cam");
    EXPECT_EQ(d.GetDestinationChannelName("O_Ch:0004"), "O_Ch:0004");
    EXPECT_EQ(d.GetSourceChannelName("I_Ch:0009"), "");
    EXPECT_EQ(d.GetSourceChannelName("no label"), "");

    EXPECT_EQ(PresetNames(d), (Strings{"Morning", "Evening"}));
    EXPECT_EQ(d.FindPresetNumber("Evening"), 2);
    EXPECT_EQ(d.FindPresetNumber("Night"), 0);
    EXPECT_EQ(d.NextFreePresetNumber(), 3);

    EXPECT_FALSE(d.CreatePreset(2, "Night", "n"));  // number taken
    EXPECT_FALSE(d.CreatePreset(0, "Night", "n"));  // 0 is no preset
    EXPECT_TRUE(d.CreatePreset(5, "Night", "n"));
    EXPECT_TRUE(d.CreatePreset(3, "", "unnamed"));
    EXPECT_EQ(PresetNames(d), (Strings{"Morning", "Evening", "Night"}));
    // Seen at once, without refreshing any list.
    EXPECT_EQ(d.FindPresetNumber("Night"), 5);
    EXPECT_EQ(d.NextFreePresetNumber(), 4);

    d.DeletePreset("");
    d.DeletePreset("Nobody");
    EXPECT_EQ(vm->GetLocalPresetCount(), 4);
    d.DeletePreset("Evening");
    EXPECT_EQ(PresetNames(d), (Strings{"Morning", "Night"}));
    EXPECT_EQ(d.FindPresetNumber("Night"), 5);  // no stale entry of the deleted one
}

TEST_F(LocalPresetDecoratorTest, EditingAndCommittingTheWorkingCopy) {
    D d(model, *vm);
    EXPECT_TRUE(d.IsPresetEmpty());
    EXPECT_FALSE(d.CommitPreset());
    EXPECT_FALSE(d.RenamePreset("x"));
    EXPECT_FALSE(d.SetPresetNumber(9));
    EXPECT_FALSE(d.AddSwitch("O_Ch:0002", "I_Ch:0001"));

    ASSERT_TRUE(d.SelectPreset("Morning"));
    ASSERT_NE(d.GetWorkingCopy(), nullptr);
    EXPECT_EQ(d.GetWorkingCopy()->GetNumber(), 1);
    EXPECT_FALSE(d.IsPresetEmpty());
    EXPECT_EQ(Switches(d), (PresetSwitchMap{{1, 2}, {3, 0}}));

    EXPECT_TRUE(d.AddSwitch("O_Ch:0002", "I_Ch:0003"));
    // Nothing reaches the VM before the commit.
    EXPECT_EQ(vm->GetLocalPreset(1)->GetSwitchMap().size(), 2u);
    EXPECT_TRUE(d.CommitPreset());
    EXPECT_EQ(vm->GetLocalPreset(1)->GetSwitchMap(), (PresetSwitchMap{{1, 2}, {2, 3}, {3, 0}}));

    // Renaming commits, whether the name changed or not.
    EXPECT_TRUE(d.AddSwitch("O_Ch:0004", "I_Ch:0001"));
    EXPECT_FALSE(d.RenamePreset("Morning"));
    EXPECT_EQ(vm->GetLocalPreset(1)->GetSwitchMap().size(), 4u);
    EXPECT_TRUE(d.RenamePreset("Dawn"));
    EXPECT_EQ(vm->GetLocalPreset(1)->GetName(), "Dawn");
    EXPECT_EQ(d.FindPresetNumber("Dawn"), 1);

    // Renumbering onto another preset is refused; onto a free number it
    // moves the VM's preset.
    const auto before = vm->Clone();
    EXPECT_FALSE(d.SetPresetNumber(2));
    EXPECT_FALSE(d.SetPresetNumber(0));
    EXPECT_TRUE(vm->IsEqual(static_cast<VirtualMatrix&>(*before)));
    EXPECT_EQ(d.GetWorkingCopy()->GetNumber(), 1);
    EXPECT_TRUE(d.SetPresetNumber(6));
    EXPECT_EQ(vm->GetLocalPreset(1), nullptr);
    ASSERT_NE(vm->GetLocalPreset(6), nullptr);
    EXPECT_EQ(vm->GetLocalPreset(6)->GetName(), "Dawn");
    EXPECT_TRUE(d.CommitPreset());  // the copy follows its preset
    EXPECT_TRUE(d.SetPresetNumber(6));

    // Selecting another preset discards the uncommitted edits.
    d.RemoveSwitch("O_Ch:0001");
    ASSERT_TRUE(d.SelectPreset("Evening"));
    EXPECT_EQ(Switches(d), (PresetSwitchMap{{2, 1}}));
    EXPECT_EQ(vm->GetLocalPreset(6)->GetSwitchMap().count(1), 1u);
}

TEST_F(LocalPresetDecoratorTest, AFailedSelectionKeepsTheWorkingCopy) {
    D d(model, *vm);
    ASSERT_TRUE(d.SelectPreset("Morning"));
    EXPECT_TRUE(d.AddSwitch("O_Ch:0002", "I_Ch:0003"));
    EXPECT_FALSE(d.SelectPreset("Nobody"));
    EXPECT_FALSE(d.SelectPreset(""));
    ASSERT_NE(d.GetWorkingCopy(), nullptr);
    EXPECT_EQ(d.GetWorkingCopy()->GetName(), "Morning");
    EXPECT_EQ(Switches(d), (PresetSwitchMap{{1, 2}, {2, 3}, {3, 0}}));
    // A later commit writes the copy as it was, not an emptied one.
    EXPECT_TRUE(d.CommitPreset());
    EXPECT_EQ(vm->GetLocalPreset(1)->GetSwitchMap(), (PresetSwitchMap{{1, 2}, {2, 3}, {3, 0}}));
    EXPECT_EQ(vm->GetLocalPreset(1)->GetInputDisconnectList(), (std::vector<std::uint16_t>{4}));
}

TEST_F(LocalPresetDecoratorTest, DeletingTheEditedPresetDropsTheWorkingCopy) {
    D d(model, *vm);
    ASSERT_TRUE(d.SelectPreset("Evening"));
    d.DeletePreset("Morning");
    EXPECT_NE(d.GetWorkingCopy(), nullptr);
    d.DeletePreset("Evening");
    EXPECT_EQ(d.GetWorkingCopy(), nullptr);
    // A preset that takes the number later keeps its own contents.
    ASSERT_TRUE(d.CreatePreset(2, "Late", "l"));
    EXPECT_FALSE(d.CommitPreset());
    EXPECT_EQ(vm->GetLocalPreset(2)->GetName(), "Late");
    EXPECT_TRUE(vm->GetLocalPreset(2)->GetSwitchMap().empty());

    // A preset that another editor deleted is not written back either.
    ASSERT_TRUE(d.SelectPreset("Late"));
    D other(model, *vm);
    other.DeletePreset("Late");
    EXPECT_FALSE(d.CommitPreset());
    EXPECT_FALSE(d.SetPresetNumber(3));
    EXPECT_EQ(vm->GetLocalPresetCount(), 0);
}

TEST_F(LocalPresetDecoratorTest, SwitchesAndDisconnects) {
    D d(model, *vm);
    ASSERT_TRUE(d.SelectPreset("Evening"));  // output 2 from input 1

    // A switch that exists for the output stays.
    EXPECT_FALSE(d.AddSwitch("O_Ch:0002", "I_Ch:0003"));
    EXPECT_EQ(d.GetSwitchInputLabel("O_Ch:0002"), "I_Ch:0001");
    EXPECT_TRUE(d.HasSwitch("O_Ch:0002"));
    EXPECT_FALSE(d.HasSwitch("O_Ch:0001"));
    EXPECT_EQ(d.GetSwitchInputLabel("O_Ch:0001"), "");
    // Labels that name no channel change nothing.
    EXPECT_FALSE(d.AddSwitch("O_Ch:0000", "I_Ch:0001"));
    EXPECT_FALSE(d.AddSwitch("O_Ch:0001", "Input one"));
    EXPECT_FALSE(d.DisconnectInput("I_Ch:"));

    // Disconnecting an input that feeds two outputs.
    EXPECT_TRUE(d.AddSwitch("O_Ch:0004", "I_Ch:0001"));
    EXPECT_TRUE(d.AddSwitch("O_Ch:0003", "I_Ch:0002"));
    EXPECT_TRUE(d.DisconnectInput("I_Ch:0001"));
    EXPECT_EQ(Switches(d), (PresetSwitchMap{{3, 2}}));
    EXPECT_EQ(InputDisconnects(d), (Strings{"I_Ch:0001"}));
    EXPECT_TRUE(d.DisconnectInput("I_Ch:0001"));
    EXPECT_EQ(InputDisconnects(d), (Strings{"I_Ch:0001"}));  // listed once
    EXPECT_FALSE(d.AddSwitch("O_Ch:0001", "I_Ch:0001"));     // a disconnected input
    d.ReconnectInput("I_Ch:0001");
    EXPECT_TRUE(InputDisconnects(d).empty());
    EXPECT_TRUE(d.AddSwitch("O_Ch:0001", "I_Ch:0001"));

    // Disconnecting an output replaces its switch by input 0.
    EXPECT_TRUE(d.DisconnectOutput("O_Ch:0003"));
    EXPECT_TRUE(d.DisconnectOutput("O_Ch:0002"));
    EXPECT_EQ(d.GetSwitchInputLabel("O_Ch:0003"), "I_Ch:0000");
    NameList labels;
    d.GetOutputDisconnects(labels);
    EXPECT_EQ(labels, (Strings{"O_Ch:0002", "O_Ch:0003"}));

    d.DisconnectInput("I_Ch:0003");
    labels.clear();
    d.GetConnectedInputLabels(labels);
    EXPECT_EQ(labels, (Strings{"I_Ch:0001", "I_Ch:0002", "I_Ch:0004"}));
    labels.clear();
    d.GetConnectedOutputLabels(labels);
    EXPECT_EQ(labels, (Strings{"O_Ch:0001", "O_Ch:0004"}));

    EXPECT_TRUE(d.AddSwitch("O_Ch:0004", "I_Ch:0001"));
    EXPECT_TRUE(d.RemoveSwitchesFromInput("I_Ch:0001"));
    EXPECT_EQ(Switches(d), (PresetSwitchMap{{2, 0}, {3, 0}}));
    EXPECT_EQ(InputDisconnects(d), (Strings{"I_Ch:0003"}));
    d.RemoveSwitch("O_Ch:0002");
    EXPECT_EQ(Switches(d), (PresetSwitchMap{{3, 0}}));

    // Clearing the working state drops the switches, not the input
    // disconnects.
    d.ClearWorkingState();
    EXPECT_TRUE(Switches(d).empty());
    EXPECT_FALSE(d.IsPresetEmpty());
    d.ReconnectInput("I_Ch:0003");
    EXPECT_TRUE(d.IsPresetEmpty());
    // None of it reached the VM.
    EXPECT_EQ(vm->GetLocalPreset(2)->GetSwitchMap(), (PresetSwitchMap{{2, 1}}));
}

TEST_F(LocalPresetDecoratorTest, WithoutAWorkingCopy) {
    D d(model, *vm);
    EXPECT_FALSE(d.DisconnectOutput("O_Ch:0001"));
    EXPECT_FALSE(d.DisconnectInput("I_Ch:0001"));
    EXPECT_FALSE(d.RemoveSwitchesFromInput("I_Ch:0001"));
    EXPECT_FALSE(d.HasSwitch("O_Ch:0001"));
    d.RemoveSwitch("O_Ch:0001");
    d.ReconnectInput("I_Ch:0004");
    d.ClearWorkingState();
    EXPECT_TRUE(Switches(d).empty());
    EXPECT_TRUE(InputDisconnects(d).empty());
    // Nothing is disconnected.
    NameList labels;
    d.GetConnectedInputLabels(labels);
    EXPECT_EQ(labels.size(), 4u);
}

}  // namespace
}  // namespace qv
