// The application test support first: it names things Qt defines as macros.
#include "app/HardwareCommandsTestSupport.h"
#include "model/Slot.h"
#include "hwdb/SignalCatalogue.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"

#include <QApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "model/TypedText.h"
#include "ui/NamesAroundTheLimit.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/framework/ControlIds.h"
#include "ui/views/PropertyPageView.h"
#include "ui/views/PropertyPages.h"
#include "ui/views/ZoTree.h"

namespace qv::ui {
namespace {

using test_support::EnsureApp;

using test_support::WithQtApp;

// The tree's owner as the tree view will be: it counts the item commands.
class FakeTreeOwner : public IZoTreeOwner {
public:
    explicit FakeTreeOwner(ZoDocument& document) : document_(document) {}
    ZoDocument& GetDocument() override { return document_; }
    // Only the mode is noted. The items stay as the fixture added them, so the pointers to them
    // remain valid.
    void RefillTree(ZoTree& /*tree*/, ZoTreeLabelMode mode) override { refills.push_back(mode); }
    void OnNextItem() override { ++next; }
    void OnPreviousItem() override { ++previous; }
    void DeleteSelectedNode() override { ++deletes; }
    ZoTree* GetCurrentTree() override { return tree; }
    void OnLabelEdited(ZoTree& /*tree*/) override { ++labelsEdited; }
    // The owner does nothing on an update, so a label that changes in a test was not changed from
    // here.
    void OnDocumentUpdate(const ZoViewHint* /*hint*/) override {}

    // Not owned. The tree needs its owner when it is constructed, so the fixture sets this pointer
    // afterwards.
    ZoTree* tree = nullptr;
    std::vector<ZoTreeLabelMode> refills;
    int next = 0;
    int previous = 0;
    int deletes = 0;
    int labelsEdited = 0;

private:
    ZoDocument& document_;
};

// WithQtApp comes first among the bases, so it is constructed before the document fixture and the
// view, and outlives them.
class PropertyPageViewTest : private WithQtApp, public test_support::HardwareCommandsTest {
protected:
    // The sample is opened before the view is built on the document. The view is really shown,
    // because the tests on keyboard focus need a visible window.
    void SetUp() override {
        test_support::HardwareCommandsTest::SetUp();
        OpenSample();
        view_ = std::make_unique<PropertyPageView>(Doc());
        view_->resize(760, 560);
        view_->OnInitialUpdate();
        view_->show();
    }
    // The view works on the fixture's document, so it goes before the base takes its own state
    // down.
    void TearDown() override {
        view_.reset();
        test_support::HardwareCommandsTest::TearDown();
    }

    // What the tree does when the person clicks a node.
    void Select(ConfigNode& node, int tab) {
        // Tab and node are stored in the document before the hint goes out, so a listener that
        // reads the selection when the hint arrives finds the new one. Each call leaves a
        // SelectionChanged hint in the records, which tests that count hints have to clear.
        Doc().SetCurrentTab(tab);
        Doc().SelectNode(node.GetName(), node.GetNodeType(), node.GetId());
        Doc().UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::SelectionChanged, node.GetId()));
        QCoreApplication::processEvents();
    }
    template <class W = QWidget>
    W* Control(int id) {
        W* widget = FindControl<W>(*view_, id);
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    // The sheets of the two tabs have consecutive ids, starting at kFirstSheet for tab 0.
    QTabWidget* Sheet(int tab) { return Control<QTabWidget>(page_id::kFirstSheet + tab); }
    QStringList TabTitles(int tab) {
        QStringList titles;
        QTabWidget* sheet = Sheet(tab);
        // A missing sheet has already been reported by Control(); the null check turns it into an
        // empty list instead of a crash.
        for (int i = 0; sheet != nullptr && i < sheet->count(); ++i) titles << sheet->tabText(i);
        return titles;
    }
    // Sends keys instead of calling setText(), because QLineEdit emits textEdited only for changes
    // made by the user. With everything selected, one Backspace empties the field. Each press
    // carries one QChar, which suits plain names; TypeByCharacter further down also handles
    // letters made of two.
    static void Type(QLineEdit& edit, const QString& text) {
        edit.setFocus();
        edit.selectAll();
        QKeyEvent clear(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(&edit, &clear);
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&edit, &press);
        }
    }
    void Shot(const std::string& name) {
        // Lets pending layout and paint events run, so the picture shows the current state.
        QCoreApplication::processEvents();
        test_support::SaveScreenshot(*view_, name);
    }
    Enclosure& Router() { return *Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure); }

    std::unique_ptr<PropertyPageView> view_;
};

TEST_F(PropertyPageViewTest, TheSplashShowsUntilANodeIsSelected) {
    EXPECT_TRUE(view_->IsSplashShown());
    // isHidden() looks at the widget's own state. Unlike isVisible(), it does not depend on
    // whether the parents are on screen.
    EXPECT_TRUE(Control(view_id::kName)->isHidden());
    Shot("property-view-splash");
    Select(Router(), 0);
    EXPECT_FALSE(view_->IsSplashShown());
    EXPECT_EQ(Control<QLineEdit>(view_id::kName)->text(), QStringLiteral("RTR-A"));
    EXPECT_EQ(Control<QLabel>(view_id::kKindTitle)->text().isEmpty(), false);
    EXPECT_TRUE(Control(view_id::kSecond)->isHidden());
    EXPECT_FALSE(Control(view_id::kApply)->isEnabled());
    // Only the first five titles are fixed here, so further pages behind them do not disturb the
    // test.
    EXPECT_EQ(TabTitles(0).mid(0, 5), (QStringList{"Network", "I/O Slots", "Serial Port(s)", "Bindings",
                                                   "Matrices"}));
    EXPECT_FALSE(Sheet(0)->isHidden());
    Shot("property-view-enclosure");
}

TEST_F(PropertyPageViewTest, SelectEditApplyChangesTheModelAndTellsTheOtherViews) {
    Enclosure& router = Router();
    Select(router, 0);
    // Select() has just sent a hint of its own. Clearing the records and the modified flag here
    // means that whatever is found after Apply was caused by Apply.
    ClearRecords();
    Doc().SetModifiedFlag(false);
    auto* name = Control<QLineEdit>(view_id::kName);
    Type(*name, QStringLiteral("RTR-MAIN"));
    EXPECT_EQ(name->text(), QStringLiteral("RTR-MAIN"));
    ASSERT_TRUE(Control(view_id::kApply)->isEnabled());
    EXPECT_TRUE(Control(view_id::kCancel)->isEnabled());
    Control<QPushButton>(view_id::kApply)->click();
    EXPECT_EQ(router.GetName(), "RTR-MAIN");
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Hints().hints, (std::vector<ZoViewHint>{{ZoViewHintKind::NodeChanged, router.GetId()}}));
    EXPECT_FALSE(Control(view_id::kApply)->isEnabled());
    // After Apply the form holds the stored name as its new starting point, which is why the
    // button is grey again.
    EXPECT_EQ(view_->Form().name, "RTR-MAIN");
}

TEST_F(PropertyPageViewTest, CancelPutsTheLoadedTextsBack) {
    Select(Router(), 0);
    auto* name = Control<QLineEdit>(view_id::kName);
    Type(*name, QStringLiteral("typed"));
    Control<QPushButton>(view_id::kCancel)->click();
    EXPECT_EQ(name->text(), QStringLiteral("RTR-A"));
    EXPECT_FALSE(Control(view_id::kApply)->isEnabled());
    EXPECT_FALSE(Control(view_id::kCancel)->isEnabled());
    // The typed text stayed in the field: without Apply the enclosure is not touched.
    EXPECT_EQ(Router().GetName(), "RTR-A");
}

TEST_F(PropertyPageViewTest, TheBoardDetailsPageOfASlot) {
    IOSlot* slot = Router().GetSlot(1);
    ASSERT_NE(slot, nullptr);
    Select(*slot, 0);
    EXPECT_EQ(TabTitles(0), (QStringList{"Board Details", "Inputs"}));
    EXPECT_TRUE(Control(view_id::kKindTitle)->isHidden());
    EXPECT_FALSE(Control(view_id::kName)->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(view_id::kSecond)->text(), QStringLiteral("0x000101"));
    auto* paths = FindControl<QListWidget>(*view_, page_id::kBoardPaths);
    auto* allowed = FindControl<QListWidget>(*view_, page_id::kBoardAllowed);
    ASSERT_NE(paths, nullptr);
    ASSERT_NE(allowed, nullptr);
    EXPECT_GT(paths->count(), 0);
    EXPECT_GT(allowed->count(), 0);
    Shot("property-view-board-details");
    Sheet(0)->setCurrentIndex(1);
    Shot("property-view-slot-inputs");
    // The page stays on the same number for the next slot.
    Select(*Router().GetSlot(2), 0);
    // Index 1 was set for slot 1 above. Selecting another slot loads new contents but does not
    // jump back to the first page.
    EXPECT_EQ(Sheet(0)->currentIndex(), 1);
}

TEST_F(PropertyPageViewTest, TheSerialPage) {
    SerialPort* port = Router().GetSerialPort(1);
    ASSERT_NE(port, nullptr);
    Select(*port, 0);
    EXPECT_EQ(TabTitles(0), (QStringList{"Settings"}));
    auto* controlClass = FindControl<QLabel>(*view_, page_id::kSerialControlClass);
    ASSERT_NE(controlClass, nullptr);
    EXPECT_EQ(controlClass->text(), QStringLiteral("unspecified"));
    EXPECT_EQ(FindControl<QLabel>(*view_, page_id::kSerialBaud)->text(), QStringLiteral("115200"));
    Shot("property-view-serial");
}

TEST_F(PropertyPageViewTest, TheVirtualMatrixPagesAndItsChannel) {
    auto* program = Find<VirtualMatrix>("Program", ConfigNodeType_VirtualMatrix);
    ASSERT_NE(program, nullptr);
    Select(*program, 1);
    EXPECT_EQ(TabTitles(1), (QStringList{"Assigned Signals", "Local Presets", "Sync Flags", "Priorities"}));
    EXPECT_FALSE(Control(view_id::kNumber)->isHidden());
    EXPECT_EQ(Control<QLineEdit>(view_id::kNumber)->text(), QStringLiteral("1"));
    EXPECT_FALSE(Control(view_id::kAction)->isHidden());
    EXPECT_EQ(Control<QPushButton>(view_id::kAction)->text(), QStringLiteral("Manage Groupings"));
    // Only the sheet of the current tab is shown; choosing tab 1 puts the sheet of tab 0 away.
    EXPECT_TRUE(Sheet(0)->isHidden());
    Shot("property-view-vm");
    // Pages count from 0, so 3 is "Priorities", the last of the four.
    Sheet(1)->setCurrentIndex(3);
    Shot("property-view-vm-priorities");
    Select(*program->GetDestinationChannel(1), 1);
    EXPECT_EQ(TabTitles(1), (QStringList{"Output Connectors"}));
    // For a channel the number is shown but cannot be edited.
    EXPECT_FALSE(Control(view_id::kNumber)->isEnabled());
    Shot("property-view-channel");
}

TEST_F(PropertyPageViewTest, DocumentReplacedEmptiesBothTabs) {
    Select(Router(), 0);
    // Only tab 0 had a node selected, yet the hint has to empty both, since nodes of the old
    // document mean nothing in the new one. The fields object itself remains and holds blank
    // texts.
    Doc().UpdateAllViews(nullptr, ZoViewHint::Named(ZoViewHintKind::DocumentReplaced));
    EXPECT_TRUE(view_->GetPropertySheet(0)->IsEmpty());
    EXPECT_TRUE(view_->GetPropertySheet(1)->IsEmpty());
    EXPECT_EQ(view_->GetPropertyFields(0)->name, "");
}

TEST_F(PropertyPageViewTest, NextItemMovesOverTheEnabledEditsAndNextTabOverThePages) {
    Select(Router(), 0);
    view_->OnNextItem();
    EXPECT_EQ(QApplication::focusWidget(), Control(view_id::kName));
    // Only the name field is there: it keeps the focus.
    view_->OnNextItem();
    EXPECT_EQ(QApplication::focusWidget(), Control(view_id::kName));
    const int pages = Sheet(0)->count();
    // Starts on page 0 and goes once round. With five pages the indexes are 1, 2, 3, 4 and then 0
    // again.
    for (int i = 1; i <= pages; ++i) {
        view_->OnNextTab();
        EXPECT_EQ(Sheet(0)->currentIndex(), i % pages);
    }
}

TEST_F(PropertyPageViewTest, ManageGroupingsRunsWhenEverySignalHasAMatrix) {
    auto* program = Find<VirtualMatrix>("Program", ConfigNodeType_VirtualMatrix);
    ASSERT_NE(program, nullptr);
    Select(*program, 1);
    std::vector<std::uint32_t> managed;
    // The view does not open the groupings dialog itself; it calls this hook with the id of the
    // matrix, and the test records the id.
    view_->onManageGroupings = [&](std::uint32_t id) { managed.push_back(id); };
    view_->OnActionButton();
    EXPECT_EQ(managed, (std::vector<std::uint32_t>{program->GetId()}));
}

TEST_F(PropertyPageViewTest, ASignalWithoutMatrixBlocksManageGroupingsWithAWarning) {
    auto* program = Find<VirtualMatrix>("Program", ConfigNodeType_VirtualMatrix);
    ASSERT_NE(program, nullptr);
    ZoSignal* signal = SignalCatalogue::Instance().FindStandardSignal("G");
    ASSERT_NE(signal, nullptr);
    // The null second argument adds the signal without a matrix, which is the one condition that
    // blocks the groupings.
    program->AddSignal(signal, nullptr);
    Select(*program, 1);
    std::vector<std::uint32_t> managed;
    std::vector<std::uint32_t> assigned;
    view_->onManageGroupings = [&](std::uint32_t id) { managed.push_back(id); };
    view_->onAssignSignalsToMatrices = [&](std::uint32_t id) { assigned.push_back(id); };
    // The answer is queued before the click, because the question is asked and answered inside it.
    // Both rounds ask; Cancel launches nothing and OK launches the assignment, so two questions
    // lead to a single entry in assigned.
    for (PromptAnswer answer : {PromptAnswer::Cancel, PromptAnswer::Ok}) {
        ports_.prompt.answers.push_back(answer);
        Control<QPushButton>(view_id::kAction)->click();
    }
    ASSERT_EQ(ports_.prompt.questions.size(), 2u);
    EXPECT_EQ(ports_.prompt.questions[0].caption, "Cannot Manage Groupings");
    EXPECT_EQ(ports_.prompt.questions[0].text,
              "All signals assigned to VM Program must first be associated to a matrix.\n"
              "Press OK to launch the 'Assign Signals to Matrices'\ndialog, or CANCEL to quit");
    EXPECT_TRUE(managed.empty());
    EXPECT_EQ(assigned, (std::vector<std::uint32_t>{program->GetId()}));
}

TEST_F(PropertyPageViewTest, DeletedRebuiltAndVanishedNodes) {
    Enclosure& router = Router();
    Select(router, 0);
    // A rebuild reports the selected node again.
    view_->GetPropertyFields(0)->name = "stale";
    // The name was overwritten by hand just before, so "RTR-A" can only come back if the rebuild
    // really loads the fields again.
    Doc().UpdateAllViews(nullptr, ZoViewHint::Named(ZoViewHintKind::Rebuild));
    EXPECT_EQ(view_->Form().name, "RTR-A");
    // The shown node's deletion blanks the pane.
    Doc().UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeDeleted, router.GetId()));
    // Only the hint was sent; the enclosure itself is still in the model. The view blanks itself
    // because the hint's id is that of the node it shows.
    EXPECT_EQ(view_->Form().name, "");
    EXPECT_TRUE(view_->GetPropertySheet(0)->IsEmpty());
    // A change of a node that no longer exists says so.
    ClearRecords();
    // No node of the sample has this id, so the view's lookup fails and it reports an error.
    Doc().UpdateAllViews(nullptr, ZoViewHint(ZoViewHintKind::NodeChanged, 0xFFFFFFF0u));
    ASSERT_EQ(ports_.prompt.messages.size(), 1u);
    EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::Error);
}

// --- The tree control ---------------------------------------------------------------------

class ZoTreeTest : public PropertyPageViewTest {
protected:
    // The base comes first, as it opens the document and creates the view that the tree tests
    // watch. Owner and tree need each other: the owner is built first and passed in, then gets its
    // pointer back to the tree.
    void SetUp() override {
        PropertyPageViewTest::SetUp();
        owner_ = std::make_unique<FakeTreeOwner>(Doc());
        tree_ = std::make_unique<ZoTree>(owner_.get());
        owner_->tree = tree_.get();
        tree_->Create(QRect(0, 0, 240, 300), ImageListKind::Hardware);
        Doc().AddListener(*owner_);
        Enclosure& router = Router();
        routerItem_ = tree_->AddItem(nullptr, QStringLiteral("RTR-A"), router.GetId(), 0);
        // Each item carries the id of its node. Selecting an item reaches the model through that
        // id, and FindItemByData() searches by it.
        slotItem_ = tree_->AddItem(routerItem_, QStringLiteral("Slot 1"), router.GetSlot(1)->GetId(), 9);
        tree_->AddItem(nullptr, QStringLiteral("RTR-B"),
                       Find<Enclosure>("RTR-B", ConfigNodeType_Enclosure)->GetId(), 2);
        // Expanded so that the slot below its enclosure is on screen like the top-level items.
        tree_->expandAll();
        tree_->show();
    }
    // Runs against the order of SetUp(): the owner stops listening while the document still
    // exists, the tree goes while its owner still exists, and the view and the document go last.
    void TearDown() override {
        Doc().RemoveListener(*owner_);
        tree_.reset();
        PropertyPageViewTest::TearDown();
    }
    // The person edits the item's label in place and presses Enter.
    void EditLabel(QTreeWidgetItem* item, const QString& text) {
        tree_->editItem(item);
        QCoreApplication::processEvents();
        // The in-place editor exists only while a label is being edited. It is a child somewhere
        // below the tree, and findChild() searches all levels.
        auto* editor = tree_->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        // Qt's standard item delegate commits on Return through a queued call, so the events have
        // to run before the new label or the model can be checked.
        QCoreApplication::processEvents();
    }

    std::unique_ptr<FakeTreeOwner> owner_;
    std::unique_ptr<ZoTree> tree_;
    // Both items belong to the tree and die with it.
    QTreeWidgetItem* routerItem_ = nullptr;
    QTreeWidgetItem* slotItem_ = nullptr;
};

TEST_F(ZoTreeTest, SelectingAnItemSelectsItsNodeAndTheViewFollows) {
    ClearRecords();
    // Nothing but the tree is touched. The tree writes the selection into the document and sends
    // one hint, and the property view, listening to the same document, switches to the slot's
    // pages.
    tree_->setCurrentItem(slotItem_);
    EXPECT_EQ(Doc().GetSelectedNodeKey(), Router().GetSlot(1)->GetId());
    EXPECT_EQ(Doc().GetSelectedNodeName(), "Slot 1");
    EXPECT_EQ(Doc().GetSelectedNodeType(), ConfigNodeType_IOSlot);
    EXPECT_EQ(Hints().Kinds(), (std::vector<ZoViewHintKind>{ZoViewHintKind::SelectionChanged}));
    EXPECT_EQ(TabTitles(0).front(), QStringLiteral("Board Details"));
}

TEST_F(ZoTreeTest, ARefusedLabelEditSendsNothingAndShowsTheNameAgain) {
    tree_->setCurrentItem(routerItem_);
    // Cleared after the item was made current, since that sends a selection hint and the test
    // expects none from the edit.
    ClearRecords();
    EditLabel(routerItem_, QStringLiteral("bad?"));
    // The editor had accepted "bad?" as text; the refusal comes on Return, with one message, and
    // the item goes back to the stored name.
    EXPECT_EQ(routerItem_->text(0), QStringLiteral("RTR-A"));
    EXPECT_EQ(Router().GetName(), "RTR-A");
    EXPECT_TRUE(Hints().hints.empty());
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(ZoTreeTest, AnAcceptedLabelEditRenamesMarksAndTheViewShowsIt) {
    Enclosure& router = Router();
    tree_->setCurrentItem(routerItem_);
    ClearRecords();
    Doc().SetModifiedFlag(false);
    EditLabel(routerItem_, QStringLiteral("RTR-ONE"));
    EXPECT_EQ(routerItem_->text(0), QStringLiteral("RTR-ONE"));
    EXPECT_EQ(router.GetName(), "RTR-ONE");
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Hints().Kinds(), (std::vector<ZoViewHintKind>{ZoViewHintKind::NodeChanged}));
    // The tree never calls the property view: the new name gets there through the NodeChanged
    // hint.
    EXPECT_EQ(Control<QLineEdit>(view_id::kName)->text(), QStringLiteral("RTR-ONE"));
}

TEST_F(ZoTreeTest, SearchesAndKeys) {
    EXPECT_EQ(tree_->FindItemByText(QStringLiteral("Slot 1")), slotItem_);
    EXPECT_EQ(tree_->FindItemByText(QStringLiteral("RTR-B"))->text(0), QStringLiteral("RTR-B"));
    // An empty text matches nothing, not even the first item.
    EXPECT_EQ(tree_->FindItemByText(QString()), nullptr);
    EXPECT_EQ(tree_->FindItemByData(Router().GetSlot(1)->GetId()), slotItem_);
    EXPECT_EQ(ZoTree::GetTopLevelAncestor(slotItem_), routerItem_);
    // A top-level item has no ancestor, so the answer is null and not the item itself.
    EXPECT_EQ(ZoTree::GetTopLevelAncestor(routerItem_), nullptr);
    // The keys go to the owner, which counts them: two Down give next 2, one Up gives previous 1,
    // and one Delete gives deletes 1.
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Delete}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(tree_.get(), &press);
    }
    EXPECT_EQ(owner_->next, 2);
    EXPECT_EQ(owner_->previous, 1);
    EXPECT_EQ(owner_->deletes, 1);
    tree_->SetLabelMode(ZoTreeLabelMode::Number);
    // The change of mode reaches the owner as exactly one request to refill, carrying the new
    // mode.
    EXPECT_EQ(owner_->refills, (std::vector<ZoTreeLabelMode>{ZoTreeLabelMode::Number}));
    test_support::SaveScreenshot(*tree_, "zo-tree");
}

}  // namespace
}  // namespace qv::ui

// --- A name's length in the editors -------------------------------------------------------------

namespace qv::ui {
namespace {

// Types the text as the keyboard does: one key a character (a letter beyond
// the first plane in one press).
void TypeByCharacter(QLineEdit& edit, const std::string& text) {
    const QString all = QString::fromStdString(text);
    for (qsizetype i = 0; i < all.size();) {
        // A letter beyond the first plane takes two QChars, and sending the halves separately
        // would not be one key press. "A" followed by such a letter is three QChars but two
        // presses, of width 1 and 2. The size check keeps a lone first half at the end of the text
        // from reaching past it.
        const qsizetype width = all.at(i).isHighSurrogate() && i + 1 < all.size() ? 2 : 1;
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, all.mid(i, width));
        QApplication::sendEvent(&edit, &press);
        i += width;
    }
}

// Gives the text as UTF-8, the form in which the names are compared and their bytes counted.
std::string Shown(const QLineEdit& edit) { return edit.text().toStdString(); }

// The tree's label editor stops the typing where the stored name ends, and
// the name stored is the one it showed.
TEST_F(ZoTreeTest, TheLabelEditorStopsTheTypingWhereTheStoredNameEnds) {
    // In this mode the label is the node's name, so the item's text can be compared with the
    // stored one.
    tree_->SetLabelMode(ZoTreeLabelMode::Name);
    for (const test_support::TypedName& name : test_support::NamesAroundTheLimit('A')) {
        SCOPED_TRACE(name.what);
        tree_->editItem(routerItem_);
        QCoreApplication::processEvents();
        auto* editor = tree_->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // Emptied first, because the old name would use up part of the room the typed one may
        // fill.
        editor->selectAll();
        editor->del();
        TypeByCharacter(*editor, name.typed);
        EXPECT_EQ(Shown(*editor), FittedName(name.typed));
        // Copied before Return is sent, as the editor closes on it and must not be read
        // afterwards.
        const std::string shown = Shown(*editor);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QCoreApplication::processEvents();
        EXPECT_EQ(Router().GetName(), shown);
        EXPECT_EQ(routerItem_->text(0).toStdString(), shown);
    }
}

TEST_F(PropertyPageViewTest, TheNameFieldStopsTheTypingWhereTheStoredNameEnds) {
    Enclosure& router = Router();
    for (const test_support::TypedName& name : test_support::NamesAroundTheLimit('A')) {
        SCOPED_TRACE(name.what);
        // Selected anew in each round, so every case starts from the name stored by the one before
        // it.
        Select(router, 0);
        auto* edit = Control<QLineEdit>(view_id::kName);
        edit->setFocus();
        edit->selectAll();
        edit->del();
        TypeByCharacter(*edit, name.typed);
        EXPECT_EQ(Shown(*edit), FittedName(name.typed));
        const std::string shown = Shown(*edit);
        // A click on a greyed button would do nothing, so the comparison below also shows that the
        // typing had enabled Apply.
        Control<QPushButton>(view_id::kApply)->click();
        EXPECT_EQ(router.GetName(), shown);
    }
}

// Every dialog's name field is held through its binder: a paste is cut to
// what fits, a field with a validator of its own keeps it, and the limit
// holds however often the form renders.
TEST(ByteLimitedEditTest, TheDialogsFieldsStopWhereTheStoredNameEnds) {
    test_support::EnsureApp();
    QWidget form;
    DialogBinder binder;
    auto* name = binder.Bind(1, new QLineEdit(&form));
    auto* digits = binder.Bind(2, new QLineEdit(&form));
    auto* own = new QIntValidator(0, 99999, digits);
    digits->setValidator(own);
    DialogState state;
    // The two limits work side by side: the name field is held to kNameBytes, the number field to
    // 5 beside its own validator.
    state[1].maxLength = kNameBytes;
    state[2].maxLength = 5;
    // Rendered twice on purpose: the second pass must neither replace the validator nor alter the
    // limit set by the first.
    binder.Render(state);
    binder.Render(state);
    for (const test_support::TypedName& typed : test_support::NamesAroundTheLimit('Z')) {
        SCOPED_TRACE(typed.what);
        // Each case is tried twice from an empty field, once typed letter by letter and once
        // inserted whole, and both must end at the same place.
        name->clear();
        TypeByCharacter(*name, typed.typed);
        EXPECT_EQ(Shown(*name), FittedName(typed.typed));
        // A paste lands where the cursor stands and keeps what fits.
        name->clear();
        name->insert(QString::fromStdString(typed.typed));
        EXPECT_EQ(Shown(*name), FittedName(typed.typed));
    }
    // Typed in the middle of a full name, the letter is refused and the
    // name's end stays.
    const std::string full = test_support::Repeated(test_support::kTwoByteLetter, 11) + "A";
    // Eleven letters of two bytes and the "A" come to 23 bytes but only 12 characters, so a limit
    // counting characters would not find this name full.
    name->setText(QString::fromStdString(full));
    // In the middle, a field that cut after inserting would take the x and drop the final "A"; the
    // text must come out unchanged.
    name->setCursorPosition(3);
    TypeByCharacter(*name, "x");
    EXPECT_EQ(Shown(*name), full);
    // The same validator object is still in place, not just one that behaves alike.
    EXPECT_EQ(digits->validator(), own);
    // The validator refuses the "a", the digits 1 to 5 fill the field, and 6, 7 and 8 find no
    // room, which leaves "12345".
    TypeByCharacter(*digits, "12a345678");
    EXPECT_EQ(Shown(*digits), "12345");
}

}  // namespace
}  // namespace qv::ui
