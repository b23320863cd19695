// The logic of "Swap Virtual Channel Definitions" on a VM whose channel
// numbers have gaps and whose names sort in another order.

#include <gtest/gtest.h>

#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "ui/dialogs/logic/SwapChannelsDialogLogic.h"

namespace qv::ui {
namespace {
using Names = std::vector<std::string>;

// Each test builds the dialog logic over this one VM and works it as the person would: choose a
// row, switch the direction, take the answer from OnOk. Controls are looked up in the logic's
// state by their id, and a choice is made by its row, never by a channel number.
class SwapChannelsLogicTest : public ::testing::Test {
protected:
    // "Show" (4): sources 1 "In B", 2 "In A"; destinations 1 "Zulu", 3
    // "Alpha", 7 "Mike".
    SwapChannelsLogicTest() {
        SignalMatrixMap map;
        map.emplace(&signal_, nullptr);
        vm_ = std::make_unique<VirtualMatrix>(4, "Show", "S", map);
        Add(ChannelDirection::Source, {{1, "In B"}, {2, "In A"}});
        Add(ChannelDirection::Destination, {{1, "Zulu"}, {3, "Alpha"}, {7, "Mike"}});
    }
    void Add(ChannelDirection direction,
             const std::vector<std::pair<std::uint16_t, std::string>>& channels) {
        for (const auto& [number, name] : channels) {
            // A fatal assertion needs a function that returns void, so it could not stand in the
            // constructor itself. A refused number ends Add before GetChannel is used for a
            // channel that was not added.
            ASSERT_TRUE(vm_->AddChannel(direction, number));
            vm_->GetChannel(direction, number)->SetChannelName(name);
        }
    }
    static const ControlState& Ctl(const SwapChannelsDialogLogic& logic, int id) { return *logic.State().Find(id); }
    // A selection of -1, cast to std::size_t, becomes a huge index, so at() throws and the test
    // fails instead of reading outside the rows.
    static std::string Shown(const SwapChannelsDialogLogic& logic, int id) {
        const ControlState& list = Ctl(logic, id);
        return list.rows.at(static_cast<std::size_t>(list.selection));
    }
    // Looks in the second list only. A text that is not there gives the number of rows, one past
    // the last valid row.
    static int Row(const SwapChannelsDialogLogic& logic, const std::string& text) {
        const Names& rows = Ctl(logic, SwapChannelsDialogLogic::kSecond).rows;
        return static_cast<int>(std::find(rows.begin(), rows.end(), text) - rows.begin());
    }

    // Declared before vm_ and therefore destroyed after it: the VM is built from a map that holds
    // this signal's address.
    ZoSignal signal_{"V", "V", ConnectorSignalType_Video};
    std::unique_ptr<VirtualMatrix> vm_;
};

TEST_F(SwapChannelsLogicTest, OpenedFromDestinationThreeFixesChannelThree) {
    SwapChannelsDialogLogic logic(*vm_, 1, 3);
    EXPECT_EQ(Ctl(logic, SwapChannelsDialogLogic::kNumber).text, "4");
    EXPECT_EQ(Ctl(logic, SwapChannelsDialogLogic::kName).text, "Show");
    EXPECT_FALSE(Ctl(logic, SwapChannelsDialogLogic::kName).enabled);
    // The rows are sorted by name, so a row is not a channel number: row 0 is channel 3, row 1 is
    // channel 7 and row 2 is channel 1.
    EXPECT_EQ(Ctl(logic, SwapChannelsDialogLogic::kFirst).rows, (Names{"Alpha", "Mike", "Zulu"}));
    EXPECT_EQ(Shown(logic, SwapChannelsDialogLogic::kFirst), "Alpha");
    EXPECT_FALSE(Ctl(logic, SwapChannelsDialogLogic::kFirst).enabled);
    EXPECT_TRUE(Ctl(logic, SwapChannelsDialogLogic::kDestinations).checked);
    EXPECT_FALSE(Ctl(logic, SwapChannelsDialogLogic::kSources).checked);
    EXPECT_FALSE(Ctl(logic, SwapChannelsDialogLogic::kSources).enabled);
    EXPECT_FALSE(Ctl(logic, SwapChannelsDialogLogic::kDestinations).enabled);
    EXPECT_EQ(Ctl(logic, SwapChannelsDialogLogic::kSecond).selection, 0);
    // "Zulu" is row 2 and has to come back as channel 1, not as 2 or 3.
    logic.OnSelectSecond(Row(logic, "Zulu"));
    const SwapChannelsAnswer answer = logic.OnOk();
    EXPECT_EQ(answer.direction, 1);
    EXPECT_EQ(answer.first, 3);
    EXPECT_EQ(answer.second, 1);
}

TEST_F(SwapChannelsLogicTest, OpenedFromTheVMTheDirectionSwitchRefillsBothLists) {
    SwapChannelsDialogLogic logic(*vm_, 2, 0);
    EXPECT_TRUE(Ctl(logic, SwapChannelsDialogLogic::kSources).checked);
    EXPECT_TRUE(Ctl(logic, SwapChannelsDialogLogic::kSources).enabled);
    EXPECT_TRUE(Ctl(logic, SwapChannelsDialogLogic::kFirst).enabled);
    EXPECT_EQ(Ctl(logic, SwapChannelsDialogLogic::kFirst).rows, (Names{"In A", "In B"}));
    EXPECT_EQ(Ctl(logic, SwapChannelsDialogLogic::kFirst).selection, 0);
    // Moves the first list off row 0, so that the selection of 0 after the switch shows a reset
    // and not a value left over.
    logic.OnSelectFirst(1);
    logic.OnDestinationChannels();
    EXPECT_TRUE(Ctl(logic, SwapChannelsDialogLogic::kDestinations).checked);
    EXPECT_FALSE(Ctl(logic, SwapChannelsDialogLogic::kSources).checked);
    for (const int id : {SwapChannelsDialogLogic::kFirst, SwapChannelsDialogLogic::kSecond}) {
        EXPECT_EQ(Ctl(logic, id).rows, (Names{"Alpha", "Mike", "Zulu"})) << id;
        EXPECT_EQ(Ctl(logic, id).selection, 0) << id;
    }
    // Row 1 is "Mike", channel 7; the first list still stands on row 0, "Alpha", channel 3. OnOk
    // is asked three times in a row and has to give the same answer each time.
    logic.OnSelectSecond(1);
    EXPECT_EQ(logic.OnOk().direction, 1);
    EXPECT_EQ(logic.OnOk().first, 3);
    EXPECT_EQ(logic.OnOk().second, 7);
    logic.OnSourceChannels();
    EXPECT_EQ(Ctl(logic, SwapChannelsDialogLogic::kFirst).rows, (Names{"In A", "In B"}));
    EXPECT_EQ(logic.OnOk().direction, 0);
}

TEST_F(SwapChannelsLogicTest, TheSameChannelTwiceGivesNoSecondChannel) {
    SwapChannelsDialogLogic logic(*vm_, 1, 7);
    logic.OnSelectSecond(Row(logic, "Mike"));
    const SwapChannelsAnswer answer = logic.OnOk();
    EXPECT_EQ(answer.first, 7);
    // 0 stands for "no second channel"; the channels of this VM are numbered from 1.
    EXPECT_EQ(answer.second, 0);
}

TEST_F(SwapChannelsLogicTest, NamesAlikeAndEmptyNamesShowTheirNumbers) {
    vm_->GetChannel(ChannelDirection::Destination, 7)->SetChannelName("Zulu");
    vm_->GetChannel(ChannelDirection::Destination, 3)->SetChannelName("");
    SwapChannelsDialogLogic logic(*vm_, 2, 0);
    logic.OnDestinationChannels();
    // Channels 1 and 7 now share a name, so both rows carry their number. The channel without a
    // name shows the number alone, and "(" sorts before the letters.
    EXPECT_EQ(Ctl(logic, SwapChannelsDialogLogic::kFirst).rows, (Names{"(3)", "Zulu (1)", "Zulu (7)"}));
    logic.OnSelectFirst(2);
    logic.OnSelectSecond(Row(logic, "Zulu (1)"));
    EXPECT_EQ(logic.OnOk().first, 7);
    EXPECT_EQ(logic.OnOk().second, 1);
    // A first channel that is not there: the first entry.
    SwapChannelsDialogLogic missing(*vm_, 1, 5);
    EXPECT_EQ(Shown(missing, SwapChannelsDialogLogic::kFirst), "(3)");
}

}  // namespace
}  // namespace qv::ui
