// The Qt form of "Manage Board Slots", offscreen: the buttons, the filter
// combo, the header drag that changes the stored order, Cancel.

// The model headers first: Qt's keyword macros come after them.
#include "ui/BoardPopulationFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "model/Enclosure.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/SetPopulationsDialog.h"
#include "ui/dialogs/logic/SetPopulationsTexts.h"

namespace qv::ui {
namespace {

namespace Id = population_id;
namespace PopT = population_text;

// What the dialog could change in the model.
struct EnclosureSnapshot {
    std::string name;
    std::uint32_t qvNetId = 0;
    std::vector<std::uint16_t> boards;
    int matrices = 0;
    bool vis = false;
    // Compares all five fields, board list included, so a field added to the struct joins the
    // before and after check by itself.
    bool operator==(const EnclosureSnapshot&) const = default;

    // The braces fill the fields in declaration order, with the board list left empty; GetBoardIDs
    // then writes into it by reference. Reordering the fields means reordering these values too.
    static EnclosureSnapshot Of(const Enclosure& enclosure) {
        EnclosureSnapshot shot{enclosure.GetName(), enclosure.GetQvNetID(), {},
                               enclosure.GetMatrixCount(), enclosure.HasVertTimingBoard()};
        enclosure.GetBoardIDs(shot.boards);
        return shot;
    }
};

// A test holds its dialog in a local variable, so the dialog is gone before the fixture members it
// was given by reference or address are destroyed.
class SetPopulationsDialogTest : public test_support::QtTest,
                                 protected test_support::BoardPopulationFixture {
protected:
    // Whatever the dialog is to find in the layout store must be put there before this call: the
    // tests expect stored column orders and sizes to be in effect once it returns.
    std::unique_ptr<SetPopulationsDialog> Open(Enclosure& enclosure, bool generics = true) {
        auto dialog = std::make_unique<SetPopulationsDialog>(
            enclosure, Builder(),
            SetPopulationsLogic::Options{generics, test_support::BoardPopulationDatabase()},
            errors_, prompt, &store_, &asker);
        return dialog;
    }
    // Gives null, with a non-fatal failure, when the id is missing or the control is of another
    // class. The test goes on after that, so assert on the pointer before using it more than once.
    template <class W>
    static W* Ctl(QWidget& dialog, int id) {
        auto* widget = qobject_cast<W*>(findCtl(dialog, id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    // Reads the rows in the order the list holds them now, so a sort or a filter changes the
    // result. Indexes start at 0: in the slot list, slot 1 is element 0 and slot 12 is element 11.
    static std::vector<std::string> Column(QTreeWidget& list, int column) {
        std::vector<std::string> cells;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            cells.push_back(list.topLevelItem(i)->text(column).toStdString());
        }
        return cells;
    }
    // Selects the first row whose text in that column matches exactly, and makes it the only one
    // selected in this list. The other list keeps its selection. With no match the old selection
    // stays and the test is marked failed, but runs on.
    static void SelectRow(QTreeWidget& list, const std::string& text, int column) {
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            if (list.topLevelItem(i)->text(column).toStdString() == text) {
                list.clearSelection();
                list.topLevelItem(i)->setSelected(true);
                return;
            }
        }
        ADD_FAILURE() << text << " not listed";
    }

    ExceptionAccumulator errors_;
    test_support::MapLayoutStore store_;
};

// The steps build on each other: the board selected for the first insertion is still the one the
// later refusal is about, and the counts rest on the edits before them.
TEST_F(SetPopulationsDialogTest, ButtonsAndFilterEditTheTableAndCancelLeavesTheModel) {
    Enclosure& enclosure = AddEnclosure("Studio", ZoCoreRootNode_Torvane, 16, 0x200, {{0x0101, 1}});
    const EnclosureSnapshot before = EnclosureSnapshot::Of(enclosure);
    // One digit per column, in display order: "021" shows column 0, then 2, then 1. The board list
    // has five columns, so "0012" is too short and repeats 0; the default order 0 to 4 is expected
    // in its place.
    store_.Put(PopT::kColumnSection, PopT::kSlotInsertionsKey, "021");
    store_.Put(PopT::kColumnSection, PopT::kBoardTypesKey, "0012");  // not a permutation
    auto dialog = Open(enclosure);
    dialog->show();

    auto* slotList = Ctl<QTreeWidget>(*dialog, Id::kSlotList);
    auto* boards = Ctl<QTreeWidget>(*dialog, Id::kBoardList);
    ASSERT_TRUE(slotList && boards);
    EXPECT_EQ(dialog->SlotColumnOrder(), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(dialog->BoardColumnOrder(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Column(*slotList, 1)[0], "Torvane-AudioIn16");
    EXPECT_EQ(Column(*slotList, 1)[1], "unspecified");
    EXPECT_FALSE(Ctl<QLineEdit>(*dialog, Id::kName)->isEnabled());
    EXPECT_TRUE(Ctl<QPushButton>(*dialog, Id::kPopulateGeneric)->isVisible());
    EXPECT_TRUE(Ctl<QPushButton>(*dialog, Id::kChangeMatrixResource)->isVisible());

    // Insert a stereo input board with no slot selected: the first empty
    // input slot.
    SelectRow(*boards, "0x000103", board_column::kBoardId);
    test_support::Click(*dialog, Id::kInsertBoard);
    // Slot 1 already holds the board the enclosure was made with, so the first empty input slot is
    // slot 2, element 1 here.
    EXPECT_EQ(Column(*slotList, 2)[1], "0x000103");
    // Remove slot 1.
    SelectRow(*slotList, "1", 0);
    test_support::Click(*dialog, Id::kRemoveBoard);
    EXPECT_EQ(Column(*slotList, 1)[0], "none");
    EXPECT_EQ(Column(*slotList, 2)[0], "0x000000");
    // One board at the start, one inserted in slot 2, one removed from slot 1: one is left.
    EXPECT_EQ(dialog->Logic().PopulatedCount(), 1);
    // An output slot refuses the input board (the prompt gets the box).
    SelectRow(*slotList, "12", 0);
    // Only the slot selection has changed; 0x000103 is still selected in the board list.
    test_support::Click(*dialog, Id::kInsertBoard);
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"Slot 12 is not an input slot."}));
    EXPECT_EQ(Column(*slotList, 2)[11], "0x000000");

    // The filter combo narrows the list.
    auto* filter = Ctl<QComboBox>(*dialog, Id::kFilter);
    filter->setCurrentText(QStringLiteral("Video Only"));
    EXPECT_EQ(Column(*boards, board_column::kBoardId), (std::vector<std::string>{"0x000105"}));

    // Drag the "Board ID" heading to the front; Cancel stores the order.
    boards->header()->moveSection(4, 0);
    dialog->reject();
    // Moving column 4 to the front of 0 1 2 3 4 gives 4 0 1 2 3. This also replaces the unusable
    // "0012" stored before.
    EXPECT_EQ(store_.values.at("Dialogs\\SetPopulationsDialog\\Column_Ordering/BoardTypes"),
              "40123");
    EXPECT_EQ(store_.values.at("Dialogs\\SetPopulationsDialog\\Column_Ordering/SlotInsertions"),
              "021");
    // Only the presence of the width is checked, as its value depends on the screen and the fonts.
    EXPECT_EQ(store_.values.count("Dialogs\\SetPopulationsDialog\\Window_Size/Width"), 1u);
    // The insertion and the removal stayed in the dialog's own table.
    EXPECT_EQ(EnclosureSnapshot::Of(enclosure), before);
}

TEST_F(SetPopulationsDialogTest, ListsAndNameShowTheirTipsWhileTipsAreOn) {
    Enclosure& enclosure = AddEnclosure("Studio", ZoCoreRootNode_Torvane, 16, 0x200);
    struct Case {
        bool on;
        int id;
        const char* tip;
    };
    const Case cases[] = {
        {true, Id::kBoardList, "Select the I/O board and then click the Insert Board button"},
        {true, Id::kName,
         "Enter a name that is unique across root nodes, signals, and aggregate signals."},
        {true, Id::kSlotList,
         "You can multi-select specific slots using ctrl, or shift with a L mouse click."},
        {false, Id::kBoardList, ""},
    };
    for (const Case& c : cases) {
        // Declared before the dialog, so the switch is in force while the dialog is built and
        // until it has been destroyed.
        ScopedToolTipSwitch tips([&] { return c.on; });
        auto dialog = Open(enclosure);
        EXPECT_EQ(findCtl(*dialog, c.id)->toolTip().toStdString(), c.tip) << c.id;
    }
}

TEST_F(SetPopulationsDialogTest, OkRunsTheInstalledHandlerAndStaysOpenOnRefusal) {
    Enclosure& enclosure = AddEnclosure("Studio", ZoCoreRootNode_Torvane, 16, 0x200);
    auto dialog = Open(enclosure);
    int calls = 0;
    bool answer = false;
    // The handler captures by reference, so setting answer to true later changes what the second
    // click gets.
    dialog->SetOkHandler([&](SetPopulationsLogic&) {
        ++calls;
        return answer;
    });
    dialog->show();
    test_support::Click(*dialog, Id::kOk);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(dialog->isVisible());
    // QDialog::Rejected is 0 as well, so this shows only that OK was not accepted; that the dialog
    // did not close rests on the visibility check.
    EXPECT_EQ(dialog->result(), 0);
    answer = true;
    test_support::Click(*dialog, Id::kOk);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(SetPopulationsDialogTest, DoubleClickInsertsAndHeadingClickSortsWithoutIndicator) {
    Enclosure& enclosure = AddEnclosure("Studio", ZoCoreRootNode_Torvane, 16, 0x200);
    auto dialog = Open(enclosure, false);
    auto* boards = Ctl<QTreeWidget>(*dialog, Id::kBoardList);
    auto* slotList = Ctl<QTreeWidget>(*dialog, Id::kSlotList);
    ASSERT_TRUE(boards && slotList);
    // Emits the header's signal directly, which works without showing the dialog.
    boards->header()->sectionClicked(board_column::kBoardNumber);
    // The order is that of text, not of numbers: "1200Ax" and "2000Cz" come before "300Ax" because
    // the first characters are compared first.
    EXPECT_EQ(Column(*boards, board_column::kBoardNumber),
              (std::vector<std::string>{"1200Ax", "2000Cz", "300Ax", "450By", "980Cz"}));
    EXPECT_FALSE(boards->header()->isSortIndicatorShown());
    // "2000Cz" is the wideband output board: it goes to slot 9.
    Q_EMIT boards->itemDoubleClicked(boards->topLevelItem(1), 0);
    // Row 1 of the board list is "2000Cz" only because of the sort above. Element 8 is slot 9.
    EXPECT_EQ(Column(*slotList, 2)[8], "0x000104");
}

TEST_F(SetPopulationsDialogTest, KeepsItsSmallestSizeAndTheDescriptionTakesHalfOfAWiderWindow) {
    Enclosure& enclosure = AddEnclosure("Studio", ZoCoreRootNode_Torvane, 16, 0x200);
    // A stored size below the minimum, to show that the minimum wins over it.
    store_.Put(PopT::kSizeSection, PopT::kWidthKey, "100");
    store_.Put(PopT::kSizeSection, PopT::kHeightKey, "100");
    auto dialog = Open(enclosure);
    dialog->show();
    EXPECT_EQ(dialog->minimumSize(), QSize(656, 466));
    EXPECT_GE(dialog->width(), 656);
    EXPECT_GE(dialog->height(), 466);
    auto* boards = Ctl<QTreeWidget>(*dialog, Id::kBoardList);
    ASSERT_NE(boards, nullptr);
    // Measured after the dialog is shown and compared as a difference, so the starting width does
    // not matter: 100 pixels more for the window give 50 more to this column.
    const int before = boards->columnWidth(0);
    dialog->resize(dialog->width() + 100, dialog->height());
    EXPECT_EQ(boards->columnWidth(0), before + 50);
    dialog->reject();
}

// A window grown by dx, dy: which controls move right or down, and which
// grow wider or taller.
TEST_F(SetPopulationsDialogTest, AGrownWindowMovesAndGrowsEachControlByItsRule) {
    Enclosure& enclosure = AddEnclosure("Studio", ZoCoreRootNode_Torvane, 16, 0x200);
    auto dialog = Open(enclosure);
    dialog->show();
    const struct {
        int id;
        // Right and down are shifts of the top left corner; wider and taller are changes of size.
        // A control that keeps its left edge and stretches is wider but not right.
        bool right, down, wider, taller;
    } rules[] = {
        {Id::kInsertBoard, true, false, false, false},
        {Id::kRemoveBoard, true, false, false, false},
        {Id::kPopulateGeneric, true, false, false, false},
        {Id::kSlotList, true, false, false, true},
        {Id::kBoardList, false, false, true, true},
        {Id::kFilter, false, true, false, false},
        {Id::kFilterLabel, false, true, false, false},
        {Id::kOk, true, true, false, false},
        {Id::kCancel, true, true, false, false},
        {Id::kQvNetIdGroup, true, true, false, false},
        {Id::kQvNetIdHint, true, true, false, false},
        {Id::kVis, true, true, false, false},
        {Id::kQvNetId, true, true, false, false},
        {Id::kAdvancedGroup, false, true, true, false},
        {Id::kMatrixGroup, false, true, true, false},
        {Id::kChangeMatrixResource, false, true, true, false},
        {Id::kMatrixList, false, true, true, false},
    };
    // Positions are taken relative to the dialog, not to the parent, so a control inside a
    // container is measured like the others.
    const auto place = [&](int id) {
        QWidget* widget = findCtl(*dialog, id);
        EXPECT_NE(widget, nullptr) << id;
        return widget == nullptr ? QRect()
                                 : QRect(widget->mapTo(dialog.get(), QPoint(0, 0)), widget->size());
    };
    constexpr int dx = 120;
    constexpr int dy = 90;
    // From the smallest size its lists' columns leave and from the size it
    // opened with.
    const QSize smallest = dialog->minimumSize().expandedTo(dialog->minimumSizeHint());
    // Starting below the smallest size would not work: the resize would be held at the minimum,
    // and the growth measured from there would be less than dx or dy.
    for (const QSize start : {smallest, dialog->size()}) {
        SCOPED_TRACE(start.width());
        dialog->resize(start);
        std::vector<QRect> before;
        // All places are taken before the window grows, in the order of the rules, so that element
        // i belongs to rule i.
        for (const auto& rule : rules) before.push_back(place(rule.id));
        dialog->resize(start.width() + dx, start.height() + dy);
        for (std::size_t i = 0; i < std::size(rules); ++i) {
            const auto& rule = rules[i];
            SCOPED_TRACE(rule.id);
            const QRect after = place(rule.id);
            // A false flag demands a difference of exactly 0. The board list, for example, must
            // keep x and y and gain 120 in width and 90 in height.
            EXPECT_EQ(after.x() - before[i].x(), rule.right ? dx : 0);
            EXPECT_EQ(after.y() - before[i].y(), rule.down ? dy : 0);
            EXPECT_EQ(after.width() - before[i].width(), rule.wider ? dx : 0);
            EXPECT_EQ(after.height() - before[i].height(), rule.taller ? dy : 0);
        }
    }
    test_support::SaveScreenshot(*dialog, "SetPopulationsDialog-grown");
    dialog->reject();
}

TEST_F(SetPopulationsDialogTest, ScreenshotWithTheGenericButtonAndAFilteredList) {
    Enclosure& enclosure = AddEnclosure("????", ZoCoreRootNode_Torvane, 16, 0x2a, {{0x0101, 1}});
    store_.Put(PopT::kSizeSection, PopT::kWidthKey, "900");
    store_.Put(PopT::kSizeSection, PopT::kHeightKey, "560");
    auto dialog = Open(enclosure);
    dialog->show();
    test_support::Click(*dialog, Id::kPopulateGeneric);  // no question: answered No
    // The name carries the id the enclosure was made with, 0x2a, padded to six hex digits.
    EXPECT_EQ(Ctl<QLineEdit>(*dialog, Id::kName)->text().toStdString(), "enc0x00002a");
    // The answer must be queued first: choosing "Description" asks for the text at once, from
    // within setCurrentText.
    asker.answers = {std::string("input")};
    Ctl<QComboBox>(*dialog, Id::kFilter)->setCurrentText(QStringLiteral("Description"));
    EXPECT_EQ(asker.prompts.back(), PopT::kAskDescription);
    // The stored size, cut to the screen.
    const QRect screen = dialog->screen()->availableGeometry();
    // Each side is cut by itself: with 800 by 600 available, the stored 900 by 560 opens as 800 by
    // 560.
    EXPECT_EQ(dialog->size(), QSize(std::min(900, screen.width()), std::min(560, screen.height())));
    test_support::SaveScreenshot(*dialog, "SetPopulationsDialog");
    dialog->reject();
}

}  // namespace
}  // namespace qv::ui
