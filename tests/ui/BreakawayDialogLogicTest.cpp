// The logic of "Define VM Breakaways" over a VM made of its own signals.

#include "app/HardwareCommandsTestSupport.h"

#include <gtest/gtest.h>

#include "hwdb/SignalCatalogue.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "ui/dialogs/logic/BreakawayDialogLogic.h"

namespace qv::ui {
namespace {
using Names = std::vector<std::string>;

// Drives the logic of the breakaway dialog without a window. A test picks signals by row, sets the
// number, name and description fields, asks for creation, and then reads the controls back from
// State() and the results from Created() or CreatedRows(). Questions go to a callback passed to
// OnCreate, while refusals come back as a notice. The first fixture uses signals of its own with
// no catalogue loaded; the second takes them from the hardware catalogue to check their order.
const std::string kDviWarning =
    "Individual routing (breakaway) of any digital generation DVI video signal will result in "
    "an unusable signal.\nWe strongly discourage this practice unless the user is fully aware "
    "of the implications.\n\nSelect OK to continue creating this breakaway, or Cancel to abort.";
// One text serves for an empty name, a name the model has and a name given to an earlier
// breakaway.
const std::string kDuplicateName =
    "Duplicate or invalid name found.\nPlease enter a unique, legal name.";
const std::string kRange = "Please enter an integer between 0 and 65535.";

class BreakawayLogicTest : public ::testing::Test {
protected:
    // "Show" (number 5) with the signals V, A, QJ_DVI_1 .. QJ_DVI_4.
    // Signals outside the catalogue keep the order they are put in.
    BreakawayLogicTest() {
        // Drops a catalogue left by an earlier test in the same process, which could otherwise
        // rank V and A and change the expected order.
        SignalCatalogue::DestroyInstance();
        SignalMatrixMap map;
        for (const char* name : {"V", "A", "QJ_DVI_1", "QJ_DVI_2", "QJ_DVI_3", "QJ_DVI_4"}) {
            signals_.push_back(std::make_unique<ZoSignal>(name, name, ConnectorSignalType_Video));
            map.emplace(signals_.back().get(), nullptr);
        }
        vm_ = std::make_unique<VirtualMatrix>(5, "Show", "Show VM", map);
    }
    ~BreakawayLogicTest() override { SignalCatalogue::DestroyInstance(); }

    // The used numbers leave a gap at 7, between the VM's own 5 and 6 on one side and 8 on the
    // other. The callback returns true for a free name, so "Show" and "Studio" count as taken.
    std::unique_ptr<BreakawayDialogLogic> Make(std::set<std::uint16_t> used = {5, 6, 8}) {
        return std::make_unique<BreakawayDialogLogic>(vm_.get(), std::move(used), [this](const std::string& name) {
            return name != "Show" && name != "Studio";
        });
    }
    // Like Rows and Enabled, this uses the result of Find unchecked, so the ID must be that of a
    // control the state holds.
    static std::string Text(const BreakawayDialogLogic& logic, int id) { return logic.State().Find(id)->text; }
    static const Names& Rows(const BreakawayDialogLogic& logic, int id) { return logic.State().Find(id)->rows; }
    static bool Enabled(const BreakawayDialogLogic& logic, int id) { return logic.State().Find(id)->enabled; }
    // A name that is not in the list yields the row count, one past the last row, so callers must
    // ask for a name that is shown.
    static int IndexOf(const BreakawayDialogLogic& logic, int id, const std::string& name) {
        const Names& rows = Rows(logic, id);
        return static_cast<int>(std::find(rows.begin(), rows.end(), name) - rows.begin());
    }
    // Chooses the signals by name.
    static void Choose(BreakawayDialogLogic& logic, const Names& names) {
        // All rows are looked up before the one call that adds them. Adding signals one at a time
        // would take rows out of the available list and shift the later indexes.
        std::vector<int> rows;
        for (const std::string& name : names) rows.push_back(IndexOf(logic, BreakawayDialogLogic::kAvailable, name));
        logic.OnAddSignals(rows);
    }
    // Creates without any question (none expected).
    static std::optional<DialogNotice> Create(BreakawayDialogLogic& logic) {
        // An empty result means no refusal, not that a breakaway was made: creating with nothing
        // chosen gives the same, so tests check Created() as well. An unexpected question fails
        // the test and is answered with Cancel.
        return logic.OnCreate([](const std::string& question) -> bool {
            ADD_FAILURE() << "unexpected question: " << question;
            return false;
        });
    }

    // The VM's map holds raw pointers to these signals. Members are destroyed in reverse order, so
    // declaring signals_ before vm_ keeps the signals alive until the VM is gone.
    std::vector<std::unique_ptr<ZoSignal>> signals_;
    std::unique_ptr<VirtualMatrix> vm_;
};

TEST_F(BreakawayLogicTest, ProposalSkipsUsedAndCreatedNumbers) {
    auto logic = Make();
    EXPECT_EQ(Text(*logic, BreakawayDialogLogic::kCurrentNumber), "5");
    EXPECT_EQ(Text(*logic, BreakawayDialogLogic::kCurrentName), "Show");
    EXPECT_EQ(Text(*logic, BreakawayDialogLogic::kCurrentDescription), "Show VM");
    EXPECT_FALSE(Enabled(*logic, BreakawayDialogLogic::kCurrentName));
    // Numbers below 5 are free but not proposed; from the VM's own number on, 5 and 6 are used,
    // which gives 7. The proposed name is built from that number.
    EXPECT_EQ(Text(*logic, BreakawayDialogLogic::kNumber), "7");
    EXPECT_EQ(Text(*logic, BreakawayDialogLogic::kName), "VM7");
    EXPECT_EQ(Text(*logic, BreakawayDialogLogic::kDescription), "Breakaway VM");
    EXPECT_EQ(Rows(*logic, BreakawayDialogLogic::kAvailable).size(), 6u);
    EXPECT_FALSE(Enabled(*logic, BreakawayDialogLogic::kCreate));

    Choose(*logic, {"V", "A"});
    EXPECT_EQ(Rows(*logic, BreakawayDialogLogic::kChosen), (Names{"V", "A"}));
    EXPECT_TRUE(Enabled(*logic, BreakawayDialogLogic::kCreate));
    // The proposed fields are accepted as they stand, without a call to OnFieldsChanged.
    ASSERT_FALSE(Create(*logic));
    ASSERT_EQ(logic->Created().size(), 1u);
    EXPECT_EQ(logic->CreatedRows()[0], (Names{"7", "VM7", "Breakaway VM", "V, A"}));
    // After the refresh: nothing chosen, every signal available, 8 is used.
    EXPECT_TRUE(Rows(*logic, BreakawayDialogLogic::kChosen).empty());
    EXPECT_EQ(Rows(*logic, BreakawayDialogLogic::kAvailable).size(), 6u);
    // 7 now belongs to the new breakaway and 8 was in use from the start, so the search ends at 9.
    EXPECT_EQ(Text(*logic, BreakawayDialogLogic::kNumber), "9");
    EXPECT_EQ(Text(*logic, BreakawayDialogLogic::kName), "VM9");
    EXPECT_FALSE(Enabled(*logic, BreakawayDialogLogic::kCreate));
    // The VM itself keeps its signals.
    EXPECT_EQ(vm_->GetSignalCount(), 6u);
}

TEST_F(BreakawayLogicTest, CreateNeedsAChosenSignal) {
    auto logic = Make();
    logic->OnAddSignals({});
    EXPECT_FALSE(Enabled(*logic, BreakawayDialogLogic::kCreate));
    // Calls the logic although the button is disabled: it must do nothing and give no notice.
    EXPECT_FALSE(Create(*logic));
    EXPECT_TRUE(logic->Created().empty());
    Choose(*logic, {"A"});
    EXPECT_TRUE(Enabled(*logic, BreakawayDialogLogic::kCreate));
    // The row counts in the chosen list, not in the available one; the signal goes back, which
    // makes six again.
    logic->OnRemoveSignals({0});
    EXPECT_FALSE(Enabled(*logic, BreakawayDialogLogic::kCreate));
    EXPECT_EQ(Rows(*logic, BreakawayDialogLogic::kAvailable).size(), 6u);
}

TEST_F(BreakawayLogicTest, WithoutAVMNothingIsOffered) {
    BreakawayDialogLogic logic(nullptr, {1}, [](const std::string&) { return true; });
    EXPECT_TRUE(Rows(logic, BreakawayDialogLogic::kAvailable).empty());
    EXPECT_FALSE(Enabled(logic, BreakawayDialogLogic::kCreate));
    EXPECT_FALSE(Enabled(logic, BreakawayDialogLogic::kAddSignal));
    // Row 0 does not exist in the empty list, and the call must tolerate that.
    logic.OnAddSignals({0});
    EXPECT_FALSE(logic.OnCreate([](const std::string&) { return true; }));
    EXPECT_TRUE(logic.Created().empty());
}

TEST_F(BreakawayLogicTest, OneMemberOfACombinedSetAsksFirst) {
    auto logic = Make();
    std::vector<std::string> asked;
    // Builds a callback that records the question and gives a fixed answer, so one test can play
    // both Cancel and OK.
    const auto answer = [&](bool ok) {
        return [&asked, ok](const std::string& question) {
            asked.push_back(question);
            return ok;
        };
    };
    // One of the four QJ_DVI signals without the other three is what raises the question; V has no
    // part in it.
    Choose(*logic, {"QJ_DVI_1", "V"});
    logic->OnFieldsChanged("30", "Lane", "one lane");
    // Cancel: nothing kept, and the dialog refreshes.
    EXPECT_FALSE(logic->OnCreate(answer(false)));
    // Exactly one question, with the full warning text.
    EXPECT_EQ(asked, Names{kDviWarning});
    EXPECT_TRUE(logic->Created().empty());
    EXPECT_TRUE(Rows(*logic, BreakawayDialogLogic::kChosen).empty());
    // Cancel discards the entered 30 along with the chosen signals, and the proposal is 7 again
    // because nothing was created.
    EXPECT_EQ(Text(*logic, BreakawayDialogLogic::kNumber), "7");
    // OK: created with the fields.
    Choose(*logic, {"QJ_DVI_1", "V"});
    // The fields have to be entered again, since the refresh after Cancel replaced them.
    logic->OnFieldsChanged("30", "Lane", "one lane");
    EXPECT_FALSE(logic->OnCreate(answer(true)));
    ASSERT_EQ(logic->Created().size(), 1u);
    // The signals are listed in the order of the VM, not in the order they were chosen, so V comes
    // first.
    EXPECT_EQ(logic->CreatedRows()[0], (Names{"30", "Lane", "one lane", "V, QJ_DVI_1"}));
    // The whole set asks nothing.
    Choose(*logic, {"QJ_DVI_1", "QJ_DVI_2", "QJ_DVI_3", "QJ_DVI_4"});
    // Goes through Create, which fails the test if any question is asked.
    EXPECT_FALSE(Create(*logic));
    EXPECT_EQ(logic->Created().size(), 2u);
}

TEST_F(BreakawayLogicTest, RefusedFieldsKeepTheChoiceAndTheInput) {
    struct Case {
        const char* what;
        const char* number;
        std::string name;
        const char* description;
        std::string refusal;
    };
    // Each case spoils one field and keeps the others valid, so the refusal can have one cause.
    // Cut to 16 bits, 70000 would be 4464 and -1 would be 65535, both free numbers; they must be
    // refused instead.
    const Case cases[] = {
        {"forbidden character in the name", "7", "Cam=1", "Breakaway VM",
         "The entry contains one or more of the\nfollowing illegal character(s):  = ' \\ ? < > \" "},
        {"forbidden character in the description", "7", "Cams", "a<b",
         "The entry contains one or more of the\nfollowing illegal character(s):  = ' \\ ? < > \" "},
        {"empty name", "7", "", "Breakaway VM", kDuplicateName},
        {"a name of the model", "7", "Studio", "Breakaway VM", kDuplicateName},
        {"the VM's own name", "7", "Show", "Breakaway VM", kDuplicateName},
        {"the name of an earlier breakaway", "7", "First", "Breakaway VM", kDuplicateName},
        {"-1", "-1", "Cams", "Breakaway VM", kRange},
        {"70000", "70000", "Cams", "Breakaway VM", kRange},
        {"a used number", "6", "Cams", "Breakaway VM",
         "The virtual matrix number 6 is already in use.  Please enter a different number."},
        {"a number created earlier in the run", "40", "Cams", "Breakaway VM",
         "The virtual matrix number 40 is already in use.  Please enter a different number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto logic = Make();
        Choose(*logic, {"V"});
        // Every case first makes a breakaway with number 40 and name "First", which the cases
        // about earlier breakaways then collide with.
        logic->OnFieldsChanged("40", "First", "Breakaway VM");
        ASSERT_FALSE(Create(*logic));
        ASSERT_EQ(logic->Created().size(), 1u);

        Choose(*logic, {"A", "V"});
        logic->OnFieldsChanged(c.number, c.name, c.description);
        const std::optional<DialogNotice> refusal = Create(*logic);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->text, c.refusal);
        EXPECT_EQ(logic->Created().size(), 1u);
        // Unlike Cancel on a question, a refusal does not refresh the dialog: the choice and the
        // raw text of the fields stay, so the user can correct one entry and try again.
        EXPECT_EQ(Rows(*logic, BreakawayDialogLogic::kChosen), (Names{"V", "A"}));
        EXPECT_EQ(Text(*logic, BreakawayDialogLogic::kNumber), c.number);
        EXPECT_EQ(Text(*logic, BreakawayDialogLogic::kName), c.name);
        EXPECT_EQ(Text(*logic, BreakawayDialogLogic::kDescription), c.description);
        EXPECT_TRUE(Enabled(*logic, BreakawayDialogLogic::kCreate));
    }
}

TEST_F(BreakawayLogicTest, TheNumberIsReadUpToItsFirstNonDigit) {
    auto logic = Make();
    Choose(*logic, {"V"});
    logic->OnFieldsChanged(" 12ab", "Cams", "d");
    ASSERT_FALSE(Create(*logic));
    // The leading blank is skipped and reading stops at 'a', so " 12ab" gives 12 rather than a
    // refusal.
    EXPECT_EQ(logic->Created().front()->GetNumber(), 12);
    std::vector<std::unique_ptr<VirtualMatrix>> taken;
    // Hands the breakaways over to the caller's vector and leaves the logic with none.
    logic->TakeCreated(taken);
    EXPECT_EQ(taken.size(), 1u);
    EXPECT_TRUE(logic->Created().empty());
}

// The shipped hardware database's catalogue.
class BreakawayCatalogueOrderTest : public test_support::HardwareCommandsTest {};

TEST_F(BreakawayCatalogueOrderTest, SignalsStandInTheCatalogueOrder) {
    const SignalCatalogue& catalogue = SignalCatalogue::Instance();
    // Put in as B, A, V, R.
    SignalMatrixMap map;
    for (const char* name : {"B", "A", "V", "R"}) {
        ZoSignal* signal = catalogue.FindStandardSignal(name);
        // A name the catalogue lacks stops the test here, before a null pointer gets into the map.
        ASSERT_NE(signal, nullptr) << name;
        map.emplace(signal, nullptr);
    }
    VirtualMatrix vm(1, "Mixed", "M", map);
    BreakawayDialogLogic logic(&vm, {1}, [](const std::string&) { return true; });
    // Returns a copy of the rows, so a result does not change with later calls.
    const auto rows = [&](int id) { return logic.State().Find(id)->rows; };
    // The map was filled as B, A, V, R, so this order can come just from the catalogue.
    EXPECT_EQ(rows(BreakawayDialogLogic::kAvailable), (Names{"V", "R", "B", "A"}));
    // Rows 3 and 0 are A and V. They are passed out of order, and the chosen list still shows V
    // first.
    logic.OnAddSignals({3, 0});
    EXPECT_EQ(rows(BreakawayDialogLogic::kChosen), (Names{"V", "A"}));
    EXPECT_EQ(rows(BreakawayDialogLogic::kAvailable), (Names{"R", "B"}));
    // Row 1 now means B, since the available list has shrunk to R and B. B is placed between V and
    // A rather than at the end.
    logic.OnAddSignals({1});
    EXPECT_EQ(rows(BreakawayDialogLogic::kChosen), (Names{"V", "B", "A"}));
    EXPECT_EQ(rows(BreakawayDialogLogic::kAvailable), Names{"R"});
    // Both rows refer to the list as it was before the call: V and A out of V, B, A. Once V was
    // gone, index 2 would no longer exist. The returned signals take their catalogue places around
    // R.
    logic.OnRemoveSignals({0, 2});
    EXPECT_EQ(rows(BreakawayDialogLogic::kAvailable), (Names{"V", "R", "A"}));
}

}  // namespace
}  // namespace qv::ui
