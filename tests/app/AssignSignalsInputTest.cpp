#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/VMCommandsTestSupport.h"
#include "app/VirtualMatrixCommands.h"

// What the VM command gives "Assign Virtual Matrix Signals" besides the VM's
// own values: the numbers other VMs hold, and the strict-matching preference,
// which the dialog's check box never writes back.

namespace qv {
namespace {

using test_support::VMCommandsTest;
using AssignSignalsInputTest = VMCommandsTest;

using Numbers = std::set<std::uint16_t>;

TEST_F(AssignSignalsInputTest, ANewVMSeesEveryNumberAndEditingLeavesItsOwnOut) {
    OpenSample();
    dialogs_.assignAnswers.push_back([](AssignSignalsFields&) { return false; });
    ASSERT_TRUE(registry_.Invoke(CommandId::kAddVirtualMatrix));
    SelectVM("Program");
    dialogs_.assignAnswers.push_back([](AssignSignalsFields&) { return false; });
    ASSERT_TRUE(registry_.Invoke(CommandId::kAssignVirtualMatrixSignals));

    ASSERT_EQ(dialogs_.assignShown.size(), 2u);
    EXPECT_EQ(dialogs_.assignShown[0].usedNumbers, (Numbers{1, 2, 3}));
    EXPECT_EQ(dialogs_.assignShown[1].number, 1);
    EXPECT_EQ(dialogs_.assignShown[1].usedNumbers, (Numbers{2, 3}));
}

TEST_F(AssignSignalsInputTest, StrictMatchingComesFromThePreferenceAndIsNeverWrittenBack) {
    for (const bool preference : {false, true}) {
        App().SetBoolPreference(Pref::kStrictSignalMatchingPreference, preference);
        dialogs_.assignAnswers.push_back([](AssignSignalsFields& fields) {
            // The person toggles the box; the dialog keeps it to itself.
            fields.strictMatching = !fields.strictMatching;
            fields.name = "Feeds";
            return false;
        });
        ASSERT_TRUE(registry_.Invoke(CommandId::kAddVirtualMatrix));
        EXPECT_EQ(dialogs_.assignShown.back().strictMatching, preference);
        EXPECT_EQ(App().GetBoolPreference(Pref::kStrictSignalMatchingPreference), preference);
    }
}

}  // namespace
}  // namespace qv
