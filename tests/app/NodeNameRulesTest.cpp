/*
 * Checks which node names and QvNet ids are accepted, how the asking functions repeat until they
 * get a usable value or a cancel, and how an id is edited on a node. The tests are tables: typed
 * replies go into dialogs_.texts and box answers into ports_.prompt.answers, the function runs,
 * and the result is compared along with the prompts shown. All cases of one table share a fixture
 * and its document, so the loops that look at prompts reset the records for each case.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/HardwareCommandsTestSupport.h"
#include "app/HardwareTexts.h"
#include "hwdb/SignalCatalogue.h"
#include "model/ZoSignal.h"

namespace qv {
namespace {

using test_support::HardwareCommandsTest;
using NodeNameRulesTest = HardwareCommandsTest;

TEST_F(NodeNameRulesTest, LegalUniqueNames) {
    MakeEnclosure("Taken", ZoCoreRootNode_Torvane128, 16, {}, 0x100);
    // Puts a name into the signal catalogue that no node has, so its refusal can come only from
    // the catalogue.
    SignalCatalogue::Instance().AddTemporarySignal(
        std::make_unique<ZoSignal>("Temp", "A temporary signal", ConnectorSignalType_Video));
    // Seven characters, each followed by a space, the last one included.
    EXPECT_EQ(GetIllegalCharactersText(), "= ' \\ ? < > \" ");
    struct Case {
        const char* name;
        bool legal;
    };
    for (const Case& c : {Case{"Studio-B", true}, Case{"A=B", false}, Case{"A'B", false},
                          Case{"A\\B", false}, Case{"A?B", false}, Case{"A<B", false},
                          Case{"A>B", false}, Case{"A\"B", false}, Case{"????", false},
                          Case{"V", false},       // a standard signal
                          Case{"Temp", false},    // a temporary signal
                          Case{"Taken", false},   // a node's name
                          Case{"", false}}) {
        EXPECT_EQ(IsLegalUniqueName(Doc(), c.name), c.legal) << c.name;
        // Looks at characters alone, so it differs from the rule above: "V", "Temp", "Taken" and
        // the empty name hold no illegal character and are still refused.
        EXPECT_EQ(HasIllegalCharacters(c.name),
                  std::string(c.name).find_first_of("='\\?<>\"") != std::string::npos)
            << c.name;
    }
}

TEST_F(NodeNameRulesTest, AskingForANameInsistsUntilItIsLegalAndUnique) {
    MakeEnclosure("Taken", ZoCoreRootNode_Torvane128, 16, {}, 0x100);
    struct Case {
        const char* given;
        // Replies in the order they are typed; an empty optional is a cancel.
        std::vector<std::optional<std::string>> typed;
        std::string answer;
        // How often the input box opens. "Taken" followed by "A?B", an empty text and "Fresh"
        // needs three, one for each reply; a good first name needs none.
        std::size_t asked;
    };
    const std::vector<Case> cases{
        {"Fresh", {}, "Fresh", 0},
        {"????", {std::string("Fresh")}, "Fresh", 1},
        {"Taken", {std::string("A?B"), std::string(""), std::string("Fresh")}, "Fresh", 3},
        {"Taken", {std::nullopt}, "Error", 1},
        // A person who types Error gets what a cancel gives.
        {"", {std::string("Error")}, "Error", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        dialogs_.inputPrompts.clear();
        dialogs_.texts.assign(c.typed.begin(), c.typed.end());
        EXPECT_EQ(AskUniqueLegalName(Doc(), c.given), c.answer);
        // The same prompt is expected each time, whatever the reason for the refusal. With asked
        // at 0 the expected list is empty.
        EXPECT_EQ(dialogs_.inputPrompts,
                  std::vector<std::string>(c.asked, "Please enter a unique, legal name."));
    }
}

TEST_F(NodeNameRulesTest, QvNetAddressRules) {
    MakeEnclosure("Taken", ZoCoreRootNode_Torvane128, 16, {}, 0x100);
    struct Case {
        std::uint32_t id;
        bool accepted;
    };
    // The cases sit on both sides of each edge: 0xFFDFFA and 0xFFE3F9 are refused while their
    // outer neighbours 0xFFDFF9 and 0xFFE3FA pass, and 0xFFFFFE passes while 0xFFFFFF does not.
    // 0x100 is refused because the enclosure has it; 0 is accepted.
    for (const Case& c : {Case{0, true}, Case{0x100, false}, Case{0x101, true},
                          Case{0xFFDFF9, true}, Case{0xFFDFFA, false}, Case{0xFFE3F9, false},
                          Case{0xFFE3FA, true}, Case{0xFFFFFE, true}, Case{0xFFFFFF, false}}) {
        EXPECT_EQ(IsQvNetAddressUnique(Doc(), c.id), c.accepted) << std::hex << c.id;
    }
}

struct AskIdCase {
    const char* label;
    // The id whose refusal starts the asking, so the expected boxes all begin with R.
    std::uint32_t rejected;
    std::vector<std::optional<std::string>> typed;
    // Answers to the format question: Ok opens the input again, Cancel ends the asking.
    std::vector<PromptAnswer> formatAnswers;
    std::uint32_t answer;
    // The boxes shown: R for each "invalid or reserved", F for each format question.
    std::string boxes;
};

TEST_F(NodeNameRulesTest, AskingForAQvNetIdInsistsUntilOneIsFree) {
    MakeEnclosure("Taken", ZoCoreRootNode_Torvane128, 16, {}, 0x100);
    // In the last case 0x100 is refused (R), "12g4" is no hex number (F), Ok reopens the input,
    // "ffffff" reads well but is reserved (R), and "7" is taken. Seven digits, as in "1234567",
    // are a format error too, with or without the prefix.
    const std::vector<AskIdCase> cases{
        {"prefixed", 0x100, {std::string("0x1F")}, {}, 0x1F, "R"},
        {"bare", 0x100, {std::string("1f")}, {}, 0x1F, "R"},
        {"empty is unknown", 0x100, {std::string("")}, {}, 0, "R"},
        {"prefix alone", 0x100, {std::string("0x")}, {}, 0, "R"},
        {"cancelled", 0x100, {std::nullopt}, {}, 0x55, "R"},
        {"taken again", 0x100, {std::string("100"), std::string("101")}, {}, 0x101, "RR"},
        {"format error then OK", 0x100, {std::string("1234567"), std::string("2a")},
         {PromptAnswer::Ok}, 0x2A, "RF"},
        {"format error then cancel", 0x100, {std::string("0x1234567")}, {PromptAnswer::Cancel}, 0x55,
         "RF"},
        {"bad character, then refused id", 0x100,
         {std::string("12g4"), std::string("ffffff"), std::string("7")}, {PromptAnswer::Ok}, 7,
         "RFR"},
    };
    for (const AskIdCase& c : cases) {
        SCOPED_TRACE(c.label);
        ClearRecords();
        dialogs_.texts.assign(c.typed.begin(), c.typed.end());
        ports_.prompt.answers.assign(c.formatAnswers.begin(), c.formatAnswers.end());
        // 0x55 is the value to fall back on: it returns when the input or the format question is
        // cancelled. An empty text is no cancel and gives 0.
        EXPECT_EQ(AskQvNetID(Doc(), c.rejected, 0x55), c.answer);
        // After a format error the input opens again without the refusal box.
        const auto refusals = static_cast<std::size_t>(std::count(c.boxes.begin(), c.boxes.end(), 'R'));
        // Messages and questions are recorded in separate lists, so the letters are compared by
        // count and not by their order.
        const auto formats = static_cast<std::size_t>(std::count(c.boxes.begin(), c.boxes.end(), 'F'));
        ASSERT_EQ(ports_.prompt.messages.size(), refusals);
        for (const auto& shown : ports_.prompt.messages) {
            EXPECT_EQ(shown.text, HardwareText::kIdInvalidOrReserved);
        }
        ASSERT_EQ(ports_.prompt.questions.size(), formats);
        for (const Question& asked : ports_.prompt.questions) {
            EXPECT_EQ(asked.text, "Invalid hex string format");
            EXPECT_EQ(asked.caption, "QvNetID Validation Error");
            EXPECT_EQ(asked.buttons, QuestionButtons::OkCancel);
        }
        // No reply is left over, so the input was opened at least as often as the case has
        // replies.
        EXPECT_TRUE(dialogs_.texts.empty());
        dialogs_.inputPrompts.clear();
    }
}

TEST_F(NodeNameRulesTest, EditingTheQvNetIdOfEnclosuresAndDevices) {
    OpenSample();
    auto* router = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
    auto* panel = dynamic_cast<BindableNode*>(Doc().FindNodeByName("PNL-CR1"));
    auto* supply = dynamic_cast<BindableNode*>(Doc().FindNodeByName("PSU-A1"));
    // Each look-up gives null for a missing node or a wrong type, so this must hold before the
    // pointers are used.
    ASSERT_TRUE(router && panel && supply);
    ASSERT_EQ(router->GetQvNetID(), 0x1001u);

    struct Case {
        const char* label;
        ConfigNode* node;
        // What is entered in the id dialog, empty for a cancel. The typed replies are used only if
        // that id is refused.
        std::optional<std::uint32_t> entered;
        std::vector<std::optional<std::string>> typed;
        std::uint32_t after;
        bool changed;
    };
    // The order matters, as the router keeps its id from case to case: 0x1001 becomes 0x2001,
    // stays so for two cases, then becomes 0x2002 and keeps it.
    const std::vector<Case> cases{
        {"enclosure", router, 0x2001, {}, 0x2001, true},
        {"cancelled", router, std::nullopt, {}, 0x2001, false},
        {"unchanged", router, 0x2001, {}, 0x2001, false},
        {"used by another: asked again", router, 0x1201, {std::string("2002")}, 0x2002, true},
        {"used by another: asking cancelled", router, 0x1201, {std::nullopt}, 0x2002, false},
        {"controller", panel, 0x3001, {}, 0x3001, true},
        {"bindable device", supply, 0, {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ClearRecords();
        // Reset for each case, or a change made by an earlier one would still show as modified.
        Doc().SetModifiedFlag(false);
        dialogs_.qvNetIds.push_back(c.entered);
        dialogs_.texts.assign(c.typed.begin(), c.typed.end());
        EditQvNetID(Doc(), c.node);
        // The router is read as an Enclosure; the panel and the supply are read through
        // BindableNode.
        const std::uint32_t id = c.node == router ? router->GetQvNetID()
                                                  : dynamic_cast<BindableNode*>(c.node)->GetQvNetID();
        EXPECT_EQ(id, c.after);
        EXPECT_EQ(Doc().IsModified(), c.changed);
        if (c.changed) {
            // A change sends exactly one Rebuild hint. A cancel, or entering the id the node
            // already has, sends none.
            EXPECT_EQ(Hints().hints,
                      std::vector<ZoViewHint>{ZoViewHint::Named(ZoViewHintKind::Rebuild)});
        } else {
            EXPECT_TRUE(Hints().hints.empty());
        }
    }
    // A node of another kind opens nothing.
    const std::size_t shown = dialogs_.idsShown.size();
    // The count of dialogs is compared before and after, as the cases above have already left
    // entries in that list.
    EditQvNetID(Doc(), Doc().FindNode("Program", ConfigNodeType_VirtualMatrix));
    EXPECT_EQ(dialogs_.idsShown.size(), shown);
}

}  // namespace
}  // namespace qv
