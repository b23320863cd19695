// The logic of the text input, QvNet ID, delete and bind dialogs.

#include <gtest/gtest.h>

#include "app/HardwareCommandsTestSupport.h"
#include "app/HardwareTexts.h"
#include "ui/dialogs/logic/NodeDialogLogic.h"

namespace qv::ui {
namespace {

// Covers both outcomes of Parse: a number for text it accepts and nullopt for text it refuses.
// Since 0 is itself an accepted result, a caller has to test the optional and not its value.
TEST(QvNetIdText, ParseTable) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> id;
    };
    // An optional 0x or 0X is followed by at most six hex digits of either case. The limit counts
    // the digits after the prefix, so "1234567" and "0x1234567" are both refused while "0xFFDFFA"
    // passes. Empty text and a bare "0x" read as 0. A stray letter, an x in the middle or a space
    // at either end refuses the whole text, so "12g4" does not become 0x12.
    const Case cases[] = {
        {"0x1A2b", 0x1a2b},   {"1a2b", 0x1a2b},       {"0X00FFFF", 0xffff}, {"", 0},
        {"0x", 0},            {"1234567", std::nullopt}, {"0x1234567", std::nullopt},
        {"12g4", std::nullopt}, {"120x3", std::nullopt}, {" 12", std::nullopt},
        {"12 ", std::nullopt}, {"ffffff", 0xffffff},   {"0xFFDFFA", 0xffdffa},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QvNetIdLogic::Parse(c.text), c.id) << '"' << c.text << '"';
    }
    // The dialog shows an id padded to six digits, a form that Parse reads back.
    EXPECT_EQ(QvNetIdLogic(0x12).State().Find(QvNetIdLogic::kText)->text, "0x000012");
}

TEST(InputBox, NinetyNineCharactersAndNoMore) {
    InputBoxLogic logic("Name?", "start");
    EXPECT_EQ(logic.State().Find(InputBoxLogic::kPrompt)->text, "Name?");
    EXPECT_EQ(logic.State().Find(InputBoxLogic::kText)->text, "start");
    // The limit is inclusive: 99 characters come back whole, and one more gives a refusal that
    // carries its message.
    EXPECT_EQ(*logic.OnOk(std::string(99, 'a')).value, std::string(99, 'a'));
    const auto refused = logic.OnOk(std::string(100, 'a'));
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.refusal, "Please enter no more than 99 characters.");
}

TEST(NodeDeletePages, TitlesByCategory) {
    const char* titles[] = {"", "Enclosures", "Virtual Matrices", "Bound Nodes", "Controllers", ""};
    // The index into titles is the category number itself. Categories 0 and 5 lie just outside the
    // titled range and give an empty title.
    for (int category = 0; category <= 5; ++category) {
        EXPECT_EQ(NodeDeleteLogic::CategoryTitle(category), titles[category]) << category;
    }
}

class NodeDeleteLogicTest : public test_support::HardwareCommandsTest {};

TEST_F(NodeDeleteLogicTest, PagesListOnlyRequestedKindsAndAPageWhenNoneIsRequested) {
    OpenSample();
    NodeList vms;
    Model().GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
    NodeList enclosures;
    Model().GetNodesByType(ConfigNodeType_Enclosure, enclosures);
    // The tests below index element 0 of both lists, so an empty list has to stop the test here.
    ASSERT_FALSE(vms.empty());
    ASSERT_FALSE(enclosures.empty());
    DeleteImpact impact;
    // Both kinds are impacted but only the virtual matrix category is requested, so the enclosure
    // must appear on no page at all.
    impact.nodes = {vms[0], enclosures[0]};
    impact.categories = {ConfigNodeType_VirtualMatrix};
    impact.explanations = {HardwareText::kConnectorsUnassigned};
    const NodeDeleteLogic requested(impact);
    ASSERT_EQ(requested.Pages().size(), 1u);
    EXPECT_EQ(requested.Pages()[0].title, "Virtual Matrices");
    EXPECT_EQ(requested.Pages()[0].names, std::vector<std::string>{vms[0]->GetName()});
    EXPECT_EQ(requested.Pages()[0].explanation,
              "Connectors will be unassigned from every Virtual Channel.");

    // With no category requested the nodes are not split by kind: both land on a single general
    // page, in the order of impact.nodes.
    impact.categories.clear();
    impact.explanations.clear();
    const NodeDeleteLogic none(impact);
    ASSERT_EQ(none.Pages().size(), 1u);
    EXPECT_EQ(none.Pages()[0].title, "Impacted Nodes");
    EXPECT_EQ(none.Pages()[0].explanation, "No explanation");
    EXPECT_EQ(none.Pages()[0].names,
              (std::vector<std::string>{vms[0]->GetName(), enclosures[0]->GetName()}));
}

TEST_F(NodeDeleteLogicTest, BindListSortedWithIdsAndNothingToChooseWithoutEnclosures) {
    // Built before any enclosure exists and with no device, so the list is empty, OK is disabled,
    // and OnOk still answers nothing if it is called anyway.
    const BindToEnclosureLogic empty(Model(), nullptr);
    EXPECT_EQ(empty.State().Find(BindToEnclosureLogic::kDevice)->text, "Invalid Device");
    EXPECT_FALSE(empty.State().Find(BindToEnclosureLogic::kOk)->enabled);
    EXPECT_FALSE(empty.State().Find(BindToEnclosureLogic::kEnclosures)->enabled);
    EXPECT_FALSE(empty.OnOk());

    // Made out of order, with two names that differ only in case, so the expected rows show that
    // the list is sorted and keeps both.
    Enclosure& b = MakeEnclosure("beta", ZoCoreRootNode_Torvane128, 16, {}, 0x100);
    Enclosure& a = MakeEnclosure("Alpha", ZoCoreRootNode_Torvane128, 16, {}, 0x101);
    Enclosure& c = MakeEnclosure("alpha", ZoCoreRootNode_Torvane128, 16, {}, 0x102);
    BindToEnclosureLogic logic(Model(), &b);
    EXPECT_EQ(logic.State().Find(BindToEnclosureLogic::kDevice)->text, "beta");
    EXPECT_EQ(logic.State().Find(BindToEnclosureLogic::kEnclosures)->rows,
              (std::vector<std::string>{"Alpha", "alpha", "beta"}));
    // No row has been selected yet, so the answer is the first sorted row, "Alpha", and not the
    // device "beta" passed in.
    EXPECT_EQ(logic.OnOk(), a.GetId());
    logic.OnSelect(1);
    EXPECT_EQ(logic.OnOk(), c.GetId());
    // Row 7 is past the three rows: the selection is left where it was, at row 1.
    logic.OnSelect(7);
    EXPECT_EQ(logic.OnOk(), c.GetId());
}

}  // namespace
}  // namespace qv::ui
