// The logic of "Create Joined Virtual Matrix" over VMs given as plain
// entries (signal sets, channel numbers, validity).

#include <gtest/gtest.h>

#include "ui/dialogs/logic/JoinVmDialogLogic.h"

namespace qv::ui {
namespace {
using JoinNumbers = std::vector<std::uint16_t>;
using Names = std::vector<std::string>;

// Both ends are included. The last number must be below 65535, because the 16-bit counter would
// wrap to 0 and the loop would not end.
JoinNumbers Range(std::uint16_t first, std::uint16_t last) {
    JoinNumbers numbers;
    for (std::uint16_t n = first; n <= last; ++n) numbers.push_back(n);
    return numbers;
}

// The defaults make a usable VM with sources 1 to 4 and destinations 1 to 2, so a test names only
// what it is about.
JoinVmEntry Entry(std::uint32_t id, const std::string& name, std::uint16_t number,
                  Names signalNames, JoinNumbers sources = Range(1, 4),
                  JoinNumbers destinations = Range(1, 2), bool valid = true) {
    return {id, name, number, std::move(signalNames), std::move(sources),
            std::move(destinations), valid};
}

// Rows hold number, name and signals as text, so column 1 gives the names in list order.
Names Column(const JoinVmDialogLogic& logic, int list, std::size_t column) {
    Names names;
    for (const auto& row : logic.Rows(list)) names.push_back(row[column]);
    return names;
}

// The result of Find is used unchecked, so the id must be one of the dialog's controls.
std::string Text(const JoinVmDialogLogic& logic, int id) { return logic.State().Find(id)->text; }

// There are two ways to be unusable: Broken is marked invalid, while Empty is marked valid but has
// no channels. Both are left out of the list and named in the notice.
TEST(JoinVmDialogLogic, UnusableVMsAreNotOfferedAndNamedWhenTheDialogOpens) {
    const JoinVmDialogLogic logic({Entry(11, "Program", 1, {"V"}), Entry(12, "Broken", 2, {"A"}, {}, {}, false),
                   Entry(13, "Empty", 3, {"L"}, {}, {}), Entry(14, "Preview", 4, {"R"})},
                  5, {1, 2, 3, 4});
    EXPECT_EQ(Column(logic, JoinVmDialogLogic::kAvailable, 1), (Names{"Program", "Preview"}));
    EXPECT_EQ(logic.Rows(JoinVmDialogLogic::kAvailable)[0], (Names{"1", "Program", "V"}));
    ASSERT_TRUE(logic.OpeningNotice());
    EXPECT_EQ(logic.OpeningNotice()->text,
              "The following Virtual Matricies are not valid and can not be used in the join "
              "process: \n\nBroken\nEmpty\n");
    EXPECT_EQ(logic.OpeningNotice()->caption, "Join VM Information");
    // The opening fields.
    EXPECT_EQ(Text(logic, JoinVmDialogLogic::kNumber), "5");
    EXPECT_EQ(Text(logic, JoinVmDialogLogic::kName), "VM 5");
    EXPECT_EQ(logic.State().Find(JoinVmDialogLogic::kName)->maxLength, 23u);
    EXPECT_EQ(Text(logic, JoinVmDialogLogic::kDescription), "Joined VM Created From: ");
    EXPECT_TRUE(logic.State().Find(JoinVmDialogLogic::kAllChannels)->checked);
    // Sources and destinations have channels in common here, yet the choice of specific channels
    // starts disabled while the box for all channels is ticked.
    for (const int id : {JoinVmDialogLogic::kSpecificChannels, JoinVmDialogLogic::kChannelEdit, JoinVmDialogLogic::kChannelCombo}) {
        EXPECT_FALSE(logic.State().Find(id)->enabled) << id;
    }
    EXPECT_TRUE(logic.State().Find(JoinVmDialogLogic::kSources)->checked);
    EXPECT_TRUE(logic.State().Find(JoinVmDialogLogic::kDestinations)->checked);
    EXPECT_FALSE(logic.State().Find(JoinVmDialogLogic::kSync)->checked);

    // With nothing left out there is no notice at all, rather than one with an empty list.
    const JoinVmDialogLogic allUsable({Entry(11, "Program", 1, {"V"})}, 2, {1});
    EXPECT_FALSE(allUsable.OpeningNotice());
}

TEST(JoinVmDialogLogic, SignalConflictsOnAddIncludingRowsOfTheSameAction) {
    JoinVmDialogLogic logic({Entry(1, "Video", 1, {"R", "G", "B"}), Entry(2, "Red", 2, {"R"}),
             Entry(3, "Audio", 3, {"L", "Rt"})},
            4, {1, 2, 3});
    // All three in one action: Video goes, Red meets Video's R, Audio goes.
    const std::vector<DialogNotice> refused = logic.OnAdd({0, 1, 2});
    // A conflict refuses just its own row: one notice for Red, while Video before it and Audio
    // after it are joined.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].text,
              "The selected Virtual Martix: Red could not be added. \n This is due to signal set "
              "conflicts.");
    EXPECT_EQ(refused[0].caption, "Join VM Help Tip");
    EXPECT_EQ(Column(logic, JoinVmDialogLogic::kJoined, 1), (Names{"Video", "Audio"}));
    EXPECT_EQ(Column(logic, JoinVmDialogLogic::kAvailable, 1), Names{"Red"});
    EXPECT_EQ(Text(logic, JoinVmDialogLogic::kDescription), "Joined VM Created From: Video, Audio");

    // Still refused on its own; once Video is back, Red can join.
    EXPECT_EQ(logic.OnAdd({0}).size(), 1u);
    // Positions count the rows as they stand now, so 0 in the joined list is Video.
    logic.OnRemove({0});
    // Video comes back behind Red although its number 1 is lower than Red's 2: the list is not in
    // number order.
    EXPECT_EQ(Column(logic, JoinVmDialogLogic::kAvailable, 1), (Names{"Red", "Video"}));
    // Row 0 is Red. Audio, still joined, has L and Rt, so with Video gone nothing else holds R.
    EXPECT_TRUE(logic.OnAdd({0}).empty());
    EXPECT_EQ(Column(logic, JoinVmDialogLogic::kJoined, 1), (Names{"Audio", "Red"}));
    EXPECT_EQ(logic.Rows(JoinVmDialogLogic::kJoined)[0], (Names{"3", "Audio", "L, Rt"}));
}

TEST(JoinVmDialogLogic, ChannelIntersectionTable) {
    // Each entry of lists is the source channels of one VM; expected is compared with its order,
    // not as a set.
    struct Case {
        const char* what;
        std::vector<JoinNumbers> lists;
        JoinNumbers expected;
    };
    // The shorter list sets the order, and the later one at equal length: 1, 2, 3 against 3, 2, 9
    // gives 3, 2, not 2, 3.
    const Case cases[] = {
        {"1-8, 1-4, 2-6", {Range(1, 8), Range(1, 4), Range(2, 6)}, {2, 3, 4}},
        {"shorter list's order", {{4, 2, 3}, {3, 4}}, {3, 4}},
        {"shorter first", {{3, 4}, {4, 2, 3}}, {3, 4}},
        {"equal length: the later list's order", {{1, 2, 3}, {3, 2, 9}}, {3, 2}},
        {"nothing in common", {{1, 2}, {3, 4}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<JoinVmEntry> vms;
        std::vector<int> all;
        for (std::size_t i = 0; i < c.lists.size(); ++i) {
            // The name doubles as the VM's single signal, so no two VMs conflict and OnAdd accepts
            // them together.
            const std::string name = "VM" + std::to_string(i);
            vms.push_back(Entry(static_cast<std::uint32_t>(i + 1), name,
                                static_cast<std::uint16_t>(i + 1), {name}, c.lists[i], {1}));
            // OnAdd takes row positions; each VM here is usable, so row i is VM i.
            all.push_back(static_cast<int>(i));
        }
        JoinVmDialogLogic logic(std::move(vms), 9, {});
        ASSERT_TRUE(logic.OnAdd(all).empty());
        // No notice means the dialog accepted, and the result is read after that. Sources with
        // nothing in common are accepted as well and give an empty list.
        ASSERT_FALSE(logic.OnOk());
        EXPECT_EQ(logic.GetResult().sourceNumbers, c.expected);
        EXPECT_EQ(logic.GetResult().destinationNumbers, JoinNumbers{1});
    }
}

// The dialog takes the raw text of the number field on each change, and the name is rewritten as
// long as nobody has typed another one.
TEST(JoinVmDialogLogic, TheNameFollowsTheNumberOnlyWhileItIsTheDefault) {
    JoinVmDialogLogic logic({}, 5, {});
    logic.OnNumberChanged("7");
    EXPECT_EQ(Text(logic, JoinVmDialogLogic::kName), "VM 7");
    // A letter makes the number 0 (and the name follows that too).
    logic.OnNumberChanged("7a");
    EXPECT_EQ(Text(logic, JoinVmDialogLogic::kName), "VM 0");
    // "VM 0" still counts as a default name, so a passing slip in the number does not stop the
    // name from following.
    logic.OnNumberChanged("12");
    EXPECT_EQ(Text(logic, JoinVmDialogLogic::kName), "VM 12");
    logic.OnNameChanged("Stage");
    // The typed name stays, while the number itself goes on changing.
    logic.OnNumberChanged("13");
    EXPECT_EQ(Text(logic, JoinVmDialogLogic::kName), "Stage");
    EXPECT_EQ(Text(logic, JoinVmDialogLogic::kNumber), "13");
}

TEST(JoinVmDialogLogic, OkRulesAndWhatItHandsBack) {
    // Builds a new dialog for each case, because adding VMs and typing a number change its state.
    // The last argument lists the numbers already taken; 0 and 9 belong to none of the three VMs.
    const auto make = [] {
        return JoinVmDialogLogic({Entry(21, "Program", 1, {"V"}, Range(1, 8), Range(1, 4)),
                  Entry(22, "Audio", 2, {"L", "Rt"}, Range(1, 4), Range(1, 8)),
                  Entry(23, "Data", 3, {"SDATA"})},
                 4, {0, 1, 2, 3, 9});
    };
    // The number is given as typed text; no refusal text means that OK accepts.
    struct Case {
        const char* what;
        std::vector<int> added;
        const char* number;
        std::optional<std::string> refusal;
    };
    // 4294967297 is 2 to the 32nd plus 1: cut to 32 bits it would be 1 and get the message for a
    // number in use, so the expected range message shows that the digits are not cut. 65535 is the
    // upper limit and still allowed.
    const Case cases[] = {
        {"one VM", {0}, "4",
         "You must select at least 2 Virtual Matrice to perform a join.\n Select additional "
         "Virtual Matrice or click on Cancel."},
        {"number beyond 16 bits", {0, 1}, "70000", "Please enter an integer between 0 and 65535."},
        {"digits beyond 32 bits", {0, 1}, "4294967297",
         "Please enter an integer between 0 and 65535."},
        {"number of a VM or meta VM", {0, 1}, "9",
         "The virtual matrix number 9 is already in use.  Please enter a different number."},
        {"a letter gives 0, which VM 0 has", {0, 1}, "1x",
         "The virtual matrix number 0 is already in use.  Please enter a different number."},
        {"free number", {0, 1}, "65535", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JoinVmDialogLogic logic = make();
        logic.OnAdd(c.added);
        logic.OnNumberChanged(c.number);
        const std::optional<DialogNotice> refusal = logic.OnOk();
        // Compares as optionals, so a missing refusal and an unexpected one both fail the case.
        EXPECT_EQ(refusal ? std::optional<std::string>(refusal->text) : std::nullopt, c.refusal);
        if (refusal) {
            EXPECT_EQ(refusal->caption, "Join VM Help Tip");
        }
    }

    JoinVmDialogLogic logic = make();
    // Joins Audio from row 1 first; Program stays at row 0 for the next call. The joined order is
    // thus the reverse of the VM numbers.
    logic.OnAdd({1});
    logic.OnAdd({0});
    logic.OnNameChanged("Joined");
    logic.OnSyncClicked(true);
    ASSERT_FALSE(logic.OnOk());
    const JoinVmDialogLogic::Result& result = logic.GetResult();
    // The number was never edited, so the 4 offered at the start comes back.
    EXPECT_EQ(result.number, 4);
    EXPECT_EQ(result.name, "Joined");
    EXPECT_EQ(result.description, "Joined VM Created From: Audio, Program");
    // Ids follow the order of joining, as the names in the description do: Audio's 22 before
    // Program's 21.
    EXPECT_EQ(result.vmIds, (std::vector<std::uint32_t>{22, 21}));
    // Program's sources 1 to 8 against Audio's 1 to 4 leave 1 to 4; for the destinations the
    // longer list is Audio's, with the same outcome.
    EXPECT_EQ(result.sourceNumbers, Range(1, 4));
    EXPECT_EQ(result.destinationNumbers, Range(1, 4));
    EXPECT_EQ(result.directions, 2);
    EXPECT_TRUE(result.sync);
}

TEST(JoinVmDialogLogic, DirectionsFromTheTwoBoxes) {
    struct Case {
        bool sources;
        bool destinations;
        std::int32_t directions;
    };
    // Both boxes give 2, destinations alone 1, sources alone 0 and neither 3. OK accepts the last
    // case too.
    const Case cases[] = {{true, true, 2}, {false, true, 1}, {true, false, 0}, {false, false, 3}};
    for (const Case& c : cases) {
        // The two signals differ, so both VMs join and OK has the two it needs.
        JoinVmDialogLogic logic({Entry(1, "A", 1, {"V"}), Entry(2, "B", 2, {"A"})}, 3, {1, 2});
        logic.OnAdd({0, 1});
        logic.OnSourcesClicked(c.sources);
        logic.OnDestinationsClicked(c.destinations);
        ASSERT_FALSE(logic.OnOk());
        EXPECT_EQ(logic.GetResult().directions, c.directions) << c.sources << c.destinations;
    }
}

TEST(JoinVmDialogLogic, TheDescriptionIsCutTo63Characters) {
    // 24 characters of prefix, then 70 characters of names and separators.
    JoinVmDialogLogic logic({Entry(1, std::string(30, 'a'), 1, {"V"}), Entry(2, std::string(38, 'b'), 2, {"A"})},
            3, {});
    logic.OnAdd({0, 1});
    const std::string full = "Joined VM Created From: " + std::string(30, 'a') + ", " +
                             std::string(38, 'b');
    // The full text has 24 + 70 = 94 characters. The cut falls inside the second name: 24 + 30 + 2
    // leaves room for 7 of its 38 letters.
    EXPECT_EQ(Text(logic, JoinVmDialogLogic::kDescription), full.substr(0, 63));
    ASSERT_FALSE(logic.OnOk());
    // The cut text is also what OK hands back, not the full one.
    EXPECT_EQ(logic.GetResult().description.size(), 63u);
}

}  // namespace
}  // namespace qv::ui
