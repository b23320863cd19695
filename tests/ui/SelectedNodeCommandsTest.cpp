// Every command that acts on "the selected node", through every way a person
// reaches it (the main menu with its key sequences, the tree's right-click
// menu, the property pane), under every label the trees show, in a model
// where the selected node's label is another node's name: of the same kind
// (an enclosure named as another's QvNet address, a VM named as another's
// number, a panel named as another's description) and of another kind. The
// command opens on, or changes, the selected node only; the node that bears
// the label as its name is left as it was.

// The application test support first: it names things Qt defines as macros.
#include "app/HardwareCommandsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/ConfigureCommands.h"
#include "app/MetaVMCommands.h"
#include "app/VirtualMatrixCommands.h"
#include "configfile/ModelSave.h"
#include "configfile/ZCFExporter.h"
#include "model/AbstractController.h"
#include "model/Enclosure.h"
#include "model/Slot.h"
#include "model/VirtualMatrix.h"
#include "test_support/ScriptedVMDialogs.h"
#include "ui/MainMenuBar.h"
#include "ui/UiTestSupport.h"
#include "ui/dialogs/DialogBinder.h"
#include "ui/dialogs/logic/FrameCommands.h"
#include "ui/dialogs/logic/MainMenu.h"
#include "ui/views/HardwareTreeWiring.h"
#include "ui/views/PropertyPageView.h"
#include "ui/views/TabTreeView.h"
#include "ui/views/TreeContextMenu.h"
#include "ui/views/ZoTree.h"
#include "ui/views/logic/HardwareTreeCommands.h"
#include "ui/views/logic/TreeLabels.h"

namespace qv::ui::selected_node_test {

namespace tc = tree_command;

// The VM dialogs, and the key editor recording the panel it was given.
class ClashDialogs : public ::qv::test_support::ScriptedVMDialogs {
public:
    bool RemapControllerKeys(AbstractZoModel& /*model*/, AbstractController& controller,
                             bool /*vmView*/) override {
        // The id is kept rather than the pointer, so it can be compared after the command is over.
        // Answering false goes with the remap commands being listed as changing nothing.
        remapped.push_back(controller.GetId());
        return false;
    }
    std::vector<std::uint32_t> remapped;
};

// RunCase picks the function that plays the route from this value: FromTheMainMenu,
// FromTheRightClickMenu or FromThePropertyPane.
enum class WayIn { MainMenu, RightClick, PropertyPane };

// A node a command is tried on, and the nodes named as the labels the tree
// shows for it: its QvNet address or VM number, its description.
struct ClashTarget {
    // The two clash strings serve twice: ShowAndSelect expects them as the target's label, and
    // RunCase looks them up as the names of other nodes. RTR-A, for example, shows as "0x001001"
    // in number mode while another node is named "0x001001". Tab 0 is the hardware tree and tab 1
    // the virtual matrix tree.
    const char* name;
    int tab;
    const char* numberClash;
    const char* descriptionClash;
};

// Beside each: two of its own kind, or two of another kind.
constexpr ClashTarget kEnclosureSameKind{"RTR-A", 0, "0x001001", "Studio A router"};
constexpr ClashTarget kEnclosureOtherKind{"RTR-B", 0, "0x001002", "Studio B router"};
constexpr ClashTarget kPanelSameKind{"PNL-CR2", 0, "0x001202", "Control room panel 2"};
constexpr ClashTarget kPanelOtherKind{"PNL-CR1", 0, "0x001201", "Control room panel 1"};
constexpr ClashTarget kVMSameKind{"Program", 1, "1", "Program bus"};
constexpr ClashTarget kVMOtherKind{"Preview", 1, "2", "Preview monitors"};

// Name mode is the plain case, where the label is not checked against a clash; the other two modes
// each put one of the target's clash strings on the selected item.
constexpr ZoTreeLabelMode kLabelModes[] = {ZoTreeLabelMode::Name, ZoTreeLabelMode::Number,
                                           ZoTreeLabelMode::Description};

// A node's own lines in a configuration file's text: from its "declare" or
// "define" line to its "end" line.
std::string LinesOf(const std::string& file, const std::string& name) {
    std::istringstream in(file);
    // The quotes make the match exact: '1' is not found inside '12' or in a bare number.
    const std::string quoted = "'" + name + "'";
    std::string line;
    std::string block;
    bool inside = false;
    while (std::getline(in, line)) {
        // rfind with position 0 tests for a prefix. The first declare or define line that quotes
        // the name opens the block, and later lines are taken without looking at the name again.
        if (!inside && (line.rfind("declare ", 0) == 0 || line.rfind("define ", 0) == 0) &&
            line.find(quoted) != std::string::npos) {
            inside = true;
        }
        if (!inside) continue;
        block += line + "\n";
        // The end line is tested after it is appended, so it belongs to the block, and the loop
        // stops there. If no line opens a block, the result is empty, which RunCase treats as a
        // failure for the clash nodes.
        if (line.rfind("end ", 0) == 0) break;
    }
    return block;
}

// The first action of the command in the menu or its submenus.
QAction* ActionOf(const QMenu& menu, std::uint32_t id) {
    // The search goes depth first. An action that opens a submenu is searched through and not
    // compared itself, and null means that neither this menu nor its submenus hold the id.
    for (QAction* action : menu.actions()) {
        if (action->menu() != nullptr) {
            if (QAction* inner = ActionOf(*action->menu(), id)) return inner;
        } else if (action->data().toUInt() == id) {
            return action;
        }
    }
    return nullptr;
}

// Runs each command against each target in each label mode. A case reopens the file, selects the
// target, queues the dialog's answers, plays the route, and then compares the dialog records and
// the exported model text. WithQtApp is the first base, so it is constructed before the document
// fixture and destroyed after it.
class SelectedNodeCommandsTest : private ::qv::test_support::WithQtApp,
                                 public ::qv::test_support::DocumentCommandsTest<ClashDialogs> {
protected:
    // A command, how a person reaches it, the script of its dialog and the
    // node its dialog was given (none: no dialog showed).
    struct ClashCommand {
        const char* name;
        WayIn way;
        std::uint32_t id;
        // Runs after the target is selected and before the command, because the dialog takes its
        // queued answer while the command runs. It may also note values the command is about to
        // overwrite.
        std::function<void(ConfigNode& target)> script;
        // Runs after the command and works out the node from what the dialogs recorded or from
        // what changed in the model.
        std::function<std::optional<std::uint32_t>()> openedOn;
        // Whether the script's answer changes the node.
        bool changes;
    };

    void SetUp() override {
        ::qv::test_support::DocumentCommandsTest<ClashDialogs>::SetUp();
        // The cases work on a copy in the test's own directory, and ShowAndSelect opens that copy
        // again for each case.
        file_ = (dir_ / "selection-clash.zcf").string();
        std::filesystem::copy_file(std::filesystem::path(QV_TEST_DATA_DIR) / "ui" / "selection-clash.zcf", file_,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(Doc().OpenFile(file_));
        window_ = std::make_unique<QMainWindow>();
        // The menu asks the registry when it is updated or triggered, not while it is being built,
        // so the commands registered further down are still reached.
        MainMenuBar::Build(*window_->menuBar(), MainMenuTable(),
                           [this](std::uint32_t id) { return registry_.Query(id); },
                           [this](std::uint32_t id) { (void)registry_.Invoke(id); });
        RegisterFrameCommands(Doc(), registry_,
                              FrameCommandOperations{[this] { DefineVMBreakaways(Doc(), nullptr); },
                                                     [this] { JoinVirtualMatrices(Doc()); },
                                                     [this] { AddDSRVM(Doc()); }, [this] { AddAPRVM(Doc()); }});
        // The window owns the splitter, and the splitter owns the view and the pane, so view_ and
        // properties_ are plain pointers that end with window_.
        auto* splitter = new QSplitter(window_.get());
        view_ = new TabTreeView(Doc(), &registry_, splitter);
        properties_ = new PropertyPageView(Doc(), splitter);
        // The pane's groupings button reports through this callback, so its cases read
        // paneGroupings_ and not the dialogs' list of grouping windows.
        properties_->onManageGroupings = [this](std::uint32_t id) { paneGroupings_.push_back(id); };
        RegisterTreeCommands(Doc(), *view_, registry_);
        InstallHardwareTreeCommands(Doc(), *view_, registry_, window_->menuBar(),
                                    [this] { return properties_; });
        splitter->addWidget(view_);
        splitter->addWidget(properties_);
        window_->setCentralWidget(splitter);
        window_->resize(900, 640);
        view_->OnInitialUpdate();
        properties_->OnInitialUpdate();
        // The window has to be shown and its events processed, since the property pane route
        // asserts that its buttons are visible and the right-click route needs laid-out item
        // rectangles.
        window_->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // The popup hook is static and would otherwise outlast this fixture.
        TreeContextMenu::SetPopupForTesting({});
        // The widgets were built over the document, so they go before the base class takes it
        // down.
        window_.reset();
        ::qv::test_support::DocumentCommandsTest<ClashDialogs>::TearDown();
    }

    ConfigNode& Node(const std::string& name) {
        ConfigNode* node = Doc().FindNodeByName(name);
        EXPECT_NE(node, nullptr) << name;
        return *node;
    }
    std::optional<std::uint32_t> IdOf(const std::string& name) {
        ConfigNode* node = Doc().FindNodeByName(name);
        // A name that is not found gives an empty optional, which makes the comparison in RunCase
        // fail with a message instead of stopping the test program.
        if (node == nullptr) return std::nullopt;
        return node->GetId();
    }
    template <class T>
    static std::optional<T> Last(const std::vector<T>& shown) {
        // An empty list means that the dialog was not shown; the caller passes that on as an empty
        // optional, which cannot equal the target's id.
        if (shown.empty()) return std::nullopt;
        return shown.back();
    }
    std::string ModelText() {
        std::ostringstream out;
        {
            // The inner scope ends the exporter before the text is read, so nothing it still holds
            // on to can be left out of the result.
            ZCFExporter exporter(out);
            ExportModel(Model(), exporter);
            EXPECT_TRUE(exporter.Flush());
        }
        return out.str();
    }
    ZoTree& TreeOf(int tab) { return tab == 0 ? *view_->HardwareTree() : *view_->VirtualMatrixTree(); }

    // The file as it was, its tree on the tab and in the label mode, and
    // the target's item selected as a person clicks it.
    void ShowAndSelect(const ClashTarget& target, ZoTreeLabelMode mode) {
        // Opening the file again discards what the previous case changed, such as a node renamed
        // to "Renamed".
        ASSERT_TRUE(Doc().OpenFile(file_));
        view_->OnInitialUpdate();
        ClearRecords();
        // Replaces both the queued answers and the records. An answer left over from a case whose
        // dialog did not open would otherwise be taken by the next one.
        static_cast<ClashDialogs&>(dialogs_) = ClashDialogs();
        paneGroupings_.clear();
        // The tab is set in the document and on the tab bar, so both agree before an item is
        // selected.
        Doc().SetCurrentTab(target.tab);
        view_->Tabs().TabBar()->setCurrentIndex(target.tab);
        ZoTree& tree = TreeOf(target.tab);
        tree.SetLabelMode(mode);
        QCoreApplication::processEvents();
        ConfigNode& node = Node(target.name);
        const std::optional<std::string> label = NodeTreeLabel(node, mode);
        ASSERT_TRUE(label.has_value());
        // The model holds the clash this mode shows.
        if (mode == ZoTreeLabelMode::Number) {
            // Guards the test data: if the label no longer equalled the other node's name, the
            // case would pass without testing a clash.
            ASSERT_EQ(*label, target.numberClash);
        } else if (mode == ZoTreeLabelMode::Description) {
            ASSERT_EQ(*label, target.descriptionClash);
        }
        // The item is found by id, because its text is the very thing that is ambiguous here.
        QTreeWidgetItem* item = tree.FindItemByData(node.GetId());
        ASSERT_NE(item, nullptr) << target.name;
        ASSERT_EQ(item->text(0).toStdString(), *label);
        tree.scrollToItem(item);
        tree.setCurrentItem(item);
        QCoreApplication::processEvents();
        // These two lines are the heart of the setup. With RTR-A in number mode, the selected key
        // is RTR-A's id while the selected name is "0x001001", so a command that looked its node
        // up by the selected name would land on the other node.
        ASSERT_EQ(Doc().GetSelectedNodeKey(), node.GetId());
        ASSERT_EQ(Doc().GetSelectedNodeName(), *label);
    }

    void FromTheMainMenu(std::uint32_t id) {
        QAction* action = MainMenuBar::FindAction(*window_->menuBar(), id);
        ASSERT_NE(action, nullptr) << id;
        // The popup updates as it opens: the command is offered.
        for (QObject* object : action->associatedObjects()) {
            // The enabled state is refreshed as a popup opens, and no popup is really opened here,
            // so each menu that holds the action is updated by hand before the state is checked.
            if (auto* menu = qobject_cast<QMenu*>(object)) MainMenuBar::UpdatePopup(*menu);
        }
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        // Triggering a disabled action does nothing, which is why the enabled state is asserted
        // first.
        action->trigger();
        QCoreApplication::processEvents();
    }

    void FromTheRightClickMenu(const ClashTarget& target, std::uint32_t id) {
        ZoTree& tree = TreeOf(target.tab);
        QTreeWidgetItem* item = tree.currentItem();
        ASSERT_NE(item, nullptr);
        bool offered = false;
        // Stands in for the popup, which would wait for a person. Returning the action plays a
        // click on it, and returning null plays a dismissed menu. If no menu comes up at all,
        // offered stays false and the check at the end reports it.
        TreeContextMenu::SetPopupForTesting([&](QMenu& menu, const QPoint&) -> QAction* {
            QAction* action = ActionOf(menu, id);
            offered = action != nullptr && action->isEnabled();
            return offered ? action : nullptr;
        });
        // An item scrolled out of view has a rectangle outside the viewport, so it is brought into
        // view before its centre is taken.
        tree.scrollToItem(item);
        const QPoint at = tree.visualItemRect(item).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
        // Sent to the viewport and not to the tree, because a scrolling Qt view receives its mouse
        // and context menu events there, and the position is in viewport coordinates.
        QApplication::sendEvent(tree.viewport(), &event);
        QCoreApplication::processEvents();
        EXPECT_TRUE(offered) << id;
    }

    void FromThePropertyPane(std::uint32_t id) {
        if (id == view_id::kApply) {
            auto* name = qobject_cast<QLineEdit*>(findCtl(*properties_, view_id::kName));
            ASSERT_NE(name, nullptr);
            name->setText(QStringLiteral("Renamed"));
            // setText does not emit textEdited, which Qt reserves for typing, so the signal is
            // sent by hand to make the pane see an edit by a person.
            Q_EMIT name->textEdited(name->text());
        }
        auto* button = qobject_cast<QPushButton*>(findCtl(*properties_, static_cast<int>(id)));
        ASSERT_NE(button, nullptr) << id;
        // click() also works on a hidden button, so without the visibility check a case could pass
        // through a button that nobody can reach.
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << id;
        button->click();
        QCoreApplication::processEvents();
    }

    void RunCase(const ClashCommand& command, const ClashTarget& target, ZoTreeLabelMode mode) {
        SCOPED_TRACE(std::string(command.name) + " on " + target.name + " under the label mode " +
                     GetLabelModeName(static_cast<std::int32_t>(mode)));
        // A fatal failure in a helper only returns from that helper; the wrapper makes this case
        // stop too, so no command runs on a wrong selection.
        ASSERT_NO_FATAL_FAILURE(ShowAndSelect(target, mode));
        // Looked up after ShowAndSelect, since that reopens the file and a node found earlier
        // would belong to the earlier contents.
        ConfigNode& node = Node(target.name);
        // Taken before the script and the command, as the state that the later comparisons start
        // from.
        const std::string before = ModelText();
        command.script(node);
        switch (command.way) {
            case WayIn::MainMenu: ASSERT_NO_FATAL_FAILURE(FromTheMainMenu(command.id)); break;
            case WayIn::RightClick: ASSERT_NO_FATAL_FAILURE(FromTheRightClickMenu(target, command.id)); break;
            case WayIn::PropertyPane: ASSERT_NO_FATAL_FAILURE(FromThePropertyPane(command.id)); break;
        }
        // Holds the selected node's id against the one the command reached; an empty optional, for
        // a dialog that did not show, fails here as well.
        EXPECT_EQ(command.openedOn(), std::optional<std::uint32_t>(node.GetId()));
        const std::string after = ModelText();
        for (const char* other : {target.numberClash, target.descriptionClash}) {
            EXPECT_EQ(LinesOf(after, other), LinesOf(before, other)) << other;
            // Two empty blocks would compare equal, so this makes sure the clash node really is in
            // the text.
            EXPECT_NE(LinesOf(after, other), "") << other;
        }
        if (command.changes) {
            // The new text is searched by the node's current name and the old text by its first
            // name, because Apply renames the node: for RTR-A the blocks of 'Renamed' and 'RTR-A'
            // are compared.
            EXPECT_NE(LinesOf(after, node.GetName()), LinesOf(before, target.name));
        }
    }

    void RunAll(const std::vector<ClashCommand>& commands, const std::vector<ClashTarget>& targets) {
        for (const ClashCommand& command : commands) {
            for (const ClashTarget& target : targets) {
                // A fatal failure ends its own case only, and the loop carries on with the next,
                // which starts from a freshly opened file.
                for (const ZoTreeLabelMode mode : kLabelModes) RunCase(command, target, mode);
            }
        }
    }

    // --- The commands -------------------------------------------------------------------------

    std::vector<ClashCommand> EnclosureCommands() {
        // Builds the same command for both routes, which differ in way, id and name. The inner
        // functions capture this and not the locals, as the commands are used after this method
        // has returned.
        const auto boards = [this](WayIn way, std::uint32_t id, const char* name) {
            return ClashCommand{
                name, way, id,
                [this](ConfigNode& target) {
                    auto& enclosure = dynamic_cast<Enclosure&>(target);
                    // Finds the first empty slot, counting from 1, so that the answer changes the
                    // enclosure. With slots 1 and 2 filled and 3 free, the board goes to slot 3.
                    std::int32_t empty = 1;
                    while (empty < enclosure.GetSlotCount() && !enclosure.GetSlot(empty)->IsEmpty()) ++empty;
                    dialogs_.populations.push_back({true, "", {{empty, 0x101}}, false, false});
                },
                [this] { return Last(dialogs_.populationsShown); }, true};
        };
        const auto boundNodes = [this](WayIn way, std::uint32_t id, const char* name) {
            return ClashCommand{name, way, id, [](ConfigNode&) {},
                                [this]() -> std::optional<std::uint32_t> {
                                    const auto target = Last(dialogs_.boundNodeTargets);
                                    // Two ways to have no node: the dialog was not shown, or it
                                    // was shown with a null target. Both give an empty optional.
                                    if (!target || *target == nullptr) return std::nullopt;
                                    return (*target)->GetId();
                                },
                                false};
        };
        return {
            boards(WayIn::MainMenu, CommandId::kManageBoardSlots,
                   "Edit > Advanced Hardware > Manage Board Slots"),
            boards(WayIn::RightClick, tc::kManageBoardSlots, "right-click Manage Board Slots"),
            boundNodes(WayIn::MainMenu, CommandId::kBindableNodes,
                       "Edit > Advanced Hardware > Create Hardware > Bindable Node(s) (Ctrl+Alt+B)"),
            boundNodes(WayIn::RightClick, tc::kAddBoundNode, "right-click Add Bound Node"),
            {"Edit > Modify Enclosure Serial Port Settings...", WayIn::MainMenu,
             CommandId::kModifySerialPortSettings,
             [this](ConfigNode&) { dialogs_.serialEdits.push_back({}); },
             [this]() -> std::optional<std::uint32_t> {
                 // The dialog records a list of enclosure names, and the first entry of the last
                 // list shown is taken as the node it opened on. An enclosure listed further down
                 // does not count.
                 const auto shown = Last(dialogs_.serialListsShown);
                 if (!shown || shown->empty()) return std::nullopt;
                 return IdOf(shown->front());
             },
             true},
            {"right-click Modify QvNet ID", WayIn::RightClick, tc::kModifyEnclosureQvNetID,
             [this](ConfigNode& target) {
                 dialogs_.qvNetIds.push_back(kNewAddress);
                 // Read before the command runs, because afterwards the enclosure holds the new
                 // address and the old one could not be compared.
                 shownAddress_ = dynamic_cast<Enclosure&>(target).GetQvNetID();
             },
             [this]() -> std::optional<std::uint32_t> {
                 // The dialog showed the enclosure's own address, and the
                 // enclosure took the new one.
                 if (Last(dialogs_.idsShown) != shownAddress_) return std::nullopt;
                 // Both enclosures are searched, so a change that went to the wrong one yields
                 // that one's id and fails the comparison in RunCase.
                 for (const char* name : {"RTR-A", "RTR-B"}) {
                     if (dynamic_cast<Enclosure&>(Node(name)).GetQvNetID() == kNewAddress) return Node(name).GetId();
                 }
                 return std::nullopt;
             },
             true},
            {"the property pane's Apply", WayIn::PropertyPane, view_id::kApply, [](ConfigNode&) {},
             [this] { return IdOf("Renamed"); }, true},
        };
    }

    std::vector<ClashCommand> PanelCommands() {
        const auto password = [this](WayIn way, std::uint32_t id, const char* name) {
            return ClashCommand{
                name, way, id,
                [this](ConfigNode& target) {
                    IDialogs::ControllerPasswordAnswer answer;
                    answer.digits = {1, 2, 3, 4, 5};
                    dialogs_.passwordAnswers.push_back(answer);
                    // The old digits are kept before the command replaces them, for the check that
                    // the dialog opened with this panel's own password.
                    expectedDigits_ = dynamic_cast<AbstractController&>(target).GetPasswordDigits();
                },
                [this]() -> std::optional<std::uint32_t> {
                    // The dialog showed the panel's own password, and the
                    // panel took the new one.
                    const auto shown = Last(dialogs_.passwordRequests);
                    if (!shown) return std::nullopt;
                    for (const char* name : {"PNL-CR1", "PNL-CR2"}) {
                        auto& panel = dynamic_cast<AbstractController&>(Node(name));
                        const AbstractController::PasswordDigits entered{1, 2, 3, 4, 5};
                        // Both halves must hold: the panel now has the entered digits, and the
                        // dialog had shown the digits saved by the script. Either one alone could
                        // come from a command that read one panel and wrote another.
                        if (panel.GetPasswordDigits() == entered && shown->digits == expectedDigits_) {
                            return panel.GetId();
                        }
                    }
                    return std::nullopt;
                },
                true};
        };
        const auto remap = [this](WayIn way, std::uint32_t id, const char* name) {
            // No answer is queued, since ClashDialogs only records the panel's id, and that id is
            // the whole check.
            return ClashCommand{name, way, id, [](ConfigNode&) {}, [this] { return Last(dialogs_.remapped); },
                                false};
        };
        return {
            password(WayIn::MainMenu, CommandId::kSetPasswordCombo, "Edit > Set Password Combo"),
            password(WayIn::RightClick, tc::kSetPassword, "right-click Set Password"),
            remap(WayIn::MainMenu, tc::kRemapKeys, "Edit > Remap PushButton Keys"),
            remap(WayIn::RightClick, tc::kRemapPushButtonKeys, "right-click Remap PushButton Keys"),
            {"the property pane's Apply", WayIn::PropertyPane, view_id::kApply, [](ConfigNode&) {},
             [this] { return IdOf("Renamed"); }, true},
        };
    }

    std::vector<ClashCommand> VMCommands() {
        // These dialogs record a VM's name, which is turned back into an id here. If one had
        // opened on the node named "1" instead of Program, the id found would be the other node's.
        const auto byName = [this](const std::vector<std::string>& shown) -> std::optional<std::uint32_t> {
            const auto name = Last(shown);
            return name ? IdOf(*name) : std::nullopt;
        };
        // byName is captured by copy in the commands below, because it is a local of this method
        // and they are run after it returns.
        const auto assign = [this, byName](WayIn way, std::uint32_t id, const char* name) {
            return ClashCommand{name, way, id,
                                [this](ConfigNode&) {
                                    dialogs_.assignAnswers.push_back([](AssignSignalsFields& fields) {
                                        // Flipping the flag, where setting it might repeat the
                                        // stored value, makes the answer differ from what the VM
                                        // had.
                                        fields.sync = !fields.sync;
                                        return true;
                                    });
                                },
                                [this, byName]() -> std::optional<std::uint32_t> {
                                    std::vector<std::string> names;
                                    for (const AssignSignalsFields& fields : dialogs_.assignShown) {
                                        // The fields hold more than a name, so the names are
                                        // gathered in the order shown, and byName then takes the
                                        // last one.
                                        names.push_back(fields.name);
                                    }
                                    return byName(names);
                                },
                                true};
        };
        const auto groupings = [this](WayIn way, std::uint32_t id, const char* name) {
            return ClashCommand{name, way, id, [](ConfigNode&) {},
                                [this]() -> std::optional<std::uint32_t> {
                                    if (dialogs_.groupingsWindows.empty()) return std::nullopt;
                                    // The window records the VM's id directly, so no lookup by
                                    // name is needed here.
                                    return dialogs_.groupingsWindows.back()->vmId;
                                },
                                false};
        };
        const auto associations = [this, byName](WayIn way, std::uint32_t id, const char* name) {
            return ClashCommand{name, way, id, [](ConfigNode&) {},
                                [this, byName] { return byName(dialogs_.associationsShown); }, false};
        };
        const auto presets = [this, byName](WayIn way, std::uint32_t id, const char* name) {
            // Nothing is queued for this dialog; the case rests on the name it recorded, and the
            // model is not expected to change.
            return ClashCommand{name, way, id, [](ConfigNode&) {},
                                [this, byName] { return byName(dialogs_.presetManagersShown); }, false};
        };
        const auto breakaways = [this](WayIn way, std::uint32_t id, const char* name) {
            return ClashCommand{name, way, id, [](ConfigNode&) {},
                                [this]() -> std::optional<std::uint32_t> {
                                    const auto vm = Last(dialogs_.breakawayVMs);
                                    // As with the bound nodes, a dialog that was not shown and one
                                    // given a null VM both count as no node.
                                    if (!vm || *vm == nullptr) return std::nullopt;
                                    return (*vm)->GetId();
                                },
                                false};
        };
        return {
            assign(WayIn::MainMenu, CommandId::kAssignVirtualMatrixSignals,
                   "Virtual Matrix > Assign Virtual Matrix Signals..."),
            assign(WayIn::RightClick, tc::kAssignSignals, "right-click Assign Signals"),
            groupings(WayIn::MainMenu, CommandId::kManageConnectorGroupings,
                      "Virtual Matrix > Manage Connector Groupings..."),
            groupings(WayIn::RightClick, tc::kManageConnectorGroupings, "right-click Manage Connector Groupings"),
            associations(WayIn::MainMenu, CommandId::kSpecifyVMSignalMatrixAssociations,
                         "Edit / Virtual Matrix > Specify VM Signal/Matrix Associations"),
            associations(WayIn::RightClick, tc::kSpecifySignalMatrices, "right-click Specify Signal Matrices"),
            presets(WayIn::MainMenu, CommandId::kManageLocalPresets, "Edit / Virtual Matrix > Manage Local Presets..."),
            presets(WayIn::RightClick, tc::kManageLocalPresets, "right-click Manage Local Presets"),
            breakaways(WayIn::MainMenu, frame_command::kDefineVMBreakaways,
                       "Virtual Matrix > Define Virtual Matrix Breakaways"),
            breakaways(WayIn::RightClick, tc::kDefineBreakaways, "right-click Define VM Breakaways"),
            {"the property pane's Manage Connector Groupings", WayIn::PropertyPane, view_id::kAction,
             [](ConfigNode&) {}, [this] { return Last(paneGroupings_); }, false},
            {"the property pane's Apply", WayIn::PropertyPane, view_id::kApply, [](ConfigNode&) {},
             [this] { return IdOf("Renamed"); }, true},
        };
    }

    std::string file_;
    std::unique_ptr<QMainWindow> window_;
    TabTreeView* view_ = nullptr;
    PropertyPageView* properties_ = nullptr;
    // Filled by the callback set in SetUp and emptied by ShowAndSelect, so an id from an earlier
    // case cannot satisfy a later one.
    std::vector<std::uint32_t> paneGroupings_;
    // Written by the password script and read by the matching openedOn, so it is meaningful only
    // between those two calls.
    AbstractController::PasswordDigits expectedDigits_{};
    // Has to differ from the addresses in the file, which the number labels give as 0x001001 for
    // RTR-A and 0x001002 for RTR-B; otherwise the search for the changed enclosure could find one
    // that was not changed.
    static constexpr std::uint32_t kNewAddress = 0x1099;
    std::uint32_t shownAddress_ = 0;
};

TEST_F(SelectedNodeCommandsTest, EnclosureCommandsActOnTheSelectedEnclosureUnderEveryLabel) {
    // Seven commands on two enclosures in three label modes make 42 cases.
    RunAll(EnclosureCommands(), {kEnclosureSameKind, kEnclosureOtherKind});
}

TEST_F(SelectedNodeCommandsTest, PanelCommandsActOnTheSelectedPanelUnderEveryLabel) {
    // Five commands on two panels in three label modes make 30 cases.
    RunAll(PanelCommands(), {kPanelSameKind, kPanelOtherKind});
}

TEST_F(SelectedNodeCommandsTest, VirtualMatrixCommandsActOnTheSelectedVMUnderEveryLabel) {
    // Twelve commands on two VMs in three label modes make 72 cases, run on the second tab.
    RunAll(VMCommands(), {kVMSameKind, kVMOtherKind});
}

}  // namespace qv::ui::selected_node_test
