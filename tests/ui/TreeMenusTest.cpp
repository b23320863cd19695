#include "ui/TreeTestSupport.h"

#include <map>
#include <set>
#include <stdexcept>

#include "model/MetaVM.h"
#include "model/AbstractAccessory.h"
#include "model/QRD_Controller.h"
#include "ui/CaptionedPrompt.h"
#include "ui/views/logic/TreeCommandTexts.h"
#include "ui/views/logic/TreeMenus.h"
#include "ui/views/logic/TreeTexts.h"

namespace qv::ui {
namespace {

namespace tc = tree_command;

// The document's form with preferences set by the test, failures recorded
// with their captions, and a model look-up that can be made to fail.
class TestMenuModel : public ITreeMenuModel {
public:
    explicit TestMenuModel(ZoDocument& document) : document_(document), real_(document) {}
    bool GetBoolPreference(const char* key) const override { return preferences.count(key) != 0; }
    bool HasNodesOfType(ConfigNodeType type) override {
        if (failure == 1) throw QvError("Model unreadable", 2);
        if (failure == 2) throw std::runtime_error("bad read");
        if (failure == 3) throw 7;
        return real_.HasNodesOfType(type);
    }
    ConfigNodeType GetSelectedNodeType() const override { return real_.GetSelectedNodeType(); }
    bool IsBusy() const override { return document_.IsBusy(); }
    IPrompt& Prompt() override { return prompt; }

    std::set<std::string> preferences;
    int failure = 0;
    test_support::CaptionedPrompt prompt;

private:
    ZoDocument& document_;
    ZoTreeMenuModel real_;
};

class TreeMenusTest : public test_support::TreeCommandsTest {
protected:
    // The prepared menu of the node's item in its tree (none: no menu).
    std::optional<TreeMenuItem> MenuOf(test_support::InMemoryTree& tree, TreeItem item) {
        ShowTab(&tree == &VMTree() ? 1 : 0);
        EXPECT_NE(item, nullptr);
        if (item == nullptr) return std::nullopt;
        return TreeContextMenuFor(MenuModel(), tree, item);
    }
    std::optional<TreeMenuItem> MenuOfVM(const ConfigNode& node) { return MenuOf(VMTree(), ItemOf(node)); }
    std::optional<TreeMenuItem> MenuOfHardware(const ConfigNode& node) {
        return MenuOf(HardwareTree(), HardwareTree().FindItemByKey(node.GetId()));
    }
    // Id -> enabled of every command of the menu.
    static std::map<std::uint32_t, bool> States(const TreeMenuItem& menu) {
        std::map<std::uint32_t, bool> states;
        for (const TreeMenuItem* item : CommandItems(menu)) states[item->id] = item->enabled;
        return states;
    }
    static std::vector<std::string> Texts(const TreeMenuItem& menu) {
        std::vector<std::string> texts;
        for (const TreeMenuItem& item : menu.items) texts.push_back(item.text);
        return texts;
    }
    static std::vector<std::uint32_t> Grayed(const TreeMenuItem& menu) {
        std::vector<std::uint32_t> ids;
        for (const TreeMenuItem* item : CommandItems(menu)) {
            if (!item->enabled) ids.push_back(item->id);
        }
        return ids;
    }
    void Refresh() { Doc().UpdateAllViews(nullptr, nullptr); }

    void SetUp() override {
        test_support::TreeCommandsTest::SetUp();
        menuModel_.emplace(Doc());
    }
    std::optional<TestMenuModel> menuModel_;
    TestMenuModel& MenuModel() { return *menuModel_; }
};

TEST_F(TreeMenusTest, TheTableHasASubmenuExactlyWhereANodeTypeHasAMenu) {
    const std::vector<TreeMenuItem>& table = TreeMenuTable();
    ASSERT_EQ(table.size(), 20u);
    const std::set<int> withMenu{1, 2, 3, 4, 6, 7, 9, 11, 18, 19};
    for (int position = 0; position < 20; ++position) {
        SCOPED_TRACE(position);
        const TreeMenuItem& entry = table[static_cast<std::size_t>(position)];
        EXPECT_EQ(entry.submenu, withMenu.count(position) != 0);
        if (!entry.submenu) { EXPECT_EQ(entry.id, tc::kPlainItem); }
        EXPECT_EQ(LoadTreeMenu(position).has_value(), entry.submenu);
    }
    const std::optional<TreeMenuItem> vm = LoadTreeMenu(2);
    ASSERT_TRUE(vm);
    ASSERT_EQ(ItemCount(*vm), 11);
    EXPECT_EQ(vm->items[6].text, "Delete Special");
    EXPECT_EQ(vm->items[7].text, "Participants");
    EXPECT_EQ(Texts(vm->items[6]), (std::vector<std::string>{"Collapse Channel Gaps", "Delete All Source Channels",
                                                            "Delete All Destination Channels",
                                                            "Delete All Local Presets", "Swap Channels"}));
    EXPECT_EQ(LoadTreeMenu(11)->text, "Local Preset");
    EXPECT_EQ(LoadTreeMenu(6)->items[0].text, "Change Settings..");
}

struct VMCase {
    const char* name;
    std::vector<const char*> signals;
    std::vector<std::uint16_t> sources;
    std::vector<std::uint16_t> destinations;
    int presets;
    std::set<std::string> preferences;
    // The grayed ids of the "VirtualMatrix" menu with its submenus.
    std::vector<std::uint32_t> grayed;
    bool priorities;
};

TEST_F(TreeMenusTest, TheVMMenuGraysWhatTheVMCannotDoNow) {
    LoadExtra422Signals();
    const VMCase cases[] = {
        {"new, no signals", {}, {}, {}, 0, {},
         {tc::kSpecifySignalMatrices, tc::kManageConnectorGroupings, tc::kManageLocalPresets,
          tc::kCollapseChannelGaps, tc::kDeleteAllSourceChannels, tc::kDeleteAllDestinationChannels,
          tc::kDeleteAllLocalPresets, tc::kSetParticipantSyncFlags, tc::kSetPhysicalMatrixFlags,
          tc::kSelect422Configuration},
         false},
        {"one signal, gaps in both directions", {"A"}, {2}, {1, 3}, 0, {},
         {tc::kDeleteAllLocalPresets, tc::kSetParticipantSyncFlags, tc::kSetPhysicalMatrixFlags,
          tc::kSelect422Configuration},
         false},
        {"a 422 signal, sources only", {"XA"}, {1}, {}, 0, {kPrefEnablePhysicalMatrixFlags},
         {tc::kDeleteAllDestinationChannels, tc::kDeleteAllLocalPresets, tc::kSetParticipantSyncFlags},
         false},
        {"presets, priorities preferred", {"A"}, {1}, {1}, 2, {kPrefEnableVMMasterSelection},
         {tc::kSetParticipantSyncFlags, tc::kSetPhysicalMatrixFlags, tc::kSetParticipantPriorities,
          tc::kSelect422Configuration},
         true},
    };
    Open();
    std::uint16_t number = 20;
    for (const VMCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> signals(c.signals.begin(), c.signals.end());
        VirtualMatrix& vm = MakeVM(c.name, ++number, signals);
        for (const std::uint16_t n : c.sources) ASSERT_TRUE(vm.AddSourceChannel(n));
        for (const std::uint16_t n : c.destinations) ASSERT_TRUE(vm.AddDestinationChannel(n));
        for (int n = 1; n <= c.presets; ++n) ASSERT_TRUE(vm.AddLocalPreset(n, "P" + std::to_string(n), "l"));
        Refresh();
        MenuModel().preferences = c.preferences;
        const std::optional<TreeMenuItem> menu = MenuOfVM(vm);
        ASSERT_TRUE(menu);
        std::vector<std::uint32_t> expected = c.grayed;
        std::vector<std::uint32_t> grayed = Grayed(*menu);
        std::sort(expected.begin(), expected.end());
        std::sort(grayed.begin(), grayed.end());
        EXPECT_EQ(grayed, expected);
        const std::vector<std::string> participants = Texts(menu->items[7]);
        EXPECT_EQ(participants.size(), c.priorities ? 3u : 2u);
        if (c.priorities) { EXPECT_EQ(participants.back(), "Set Participant Priorities"); }
    }
}

TEST_F(TreeMenusTest, AValidVMWithParticipantsGraysOnlyCollapseAndWhatItLacks) {
    Open();
    VirtualMatrix& program = VM("Program");
    ASSERT_TRUE(program.AssertValid());
    ASSERT_GT(program.GetParticipantCount(), 0);
    MenuModel().preferences = {kPrefEnableVMMasterSelection, kPrefEnablePhysicalMatrixFlags};
    const std::optional<TreeMenuItem> menu = MenuOfVM(program);
    ASSERT_TRUE(menu);
    const std::map<std::uint32_t, bool> states = States(*menu);
    EXPECT_FALSE(states.at(tc::kCollapseChannelGaps));
    EXPECT_TRUE(states.at(tc::kSetParticipantSyncFlags));
    EXPECT_TRUE(states.at(tc::kSetParticipantPriorities));
    EXPECT_TRUE(states.at(tc::kSetPhysicalMatrixFlags));
    EXPECT_EQ(states.at(tc::kDeleteAllLocalPresets), program.GetLocalPresetCount() > 0);
    EXPECT_TRUE(states.at(tc::kDeleteVirtualMatrix));
}

TEST_F(TreeMenusTest, ControllersGetTheirItemsInTableOrderWithBindToEnclosureLast) {
    struct Case {
        ZoCoreRootNode kind;
        bool presetMode;
        std::vector<std::string> appended;
    };
    const Case cases[] = {
        {ZoCoreRootNode_LM32Controller, false, {"Set Password", "Remap PushButton Keys", "Bind to Enclosure"}},
        {ZoCoreRootNode_40Key_LM15Controller, false, {"Set Password", "Bind to Enclosure"}},
        {ZoCoreRootNode_QRD3, false, {"Set Monitor Destination", "Bind to Enclosure"}},
        {ZoCoreRootNode_QRD12, true, {"Set VM Binding", "Bind to Enclosure"}},
        {ZoCoreRootNode_LM10Controller, false, {"Bind to Enclosure"}},
    };
    Open();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        BuildDecorator builder(Model());
        BindableDefinition definition;
        definition.kind = c.kind;
        definition.name = "C" + std::to_string(++n);
        definition.label = "None";
        AbstractController* controller = builder.CreateController(definition);
        ASSERT_NE(controller, nullptr);
        if (c.presetMode) dynamic_cast<QRD_Controller&>(*controller).SetPresetMode(true, 1);
        Refresh();
        const std::optional<TreeMenuItem> menu = MenuOfHardware(*controller);
        ASSERT_TRUE(menu);
        const std::vector<std::string> texts = Texts(*menu);
        ASSERT_GE(texts.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(texts.begin() + 4, texts.end()), c.appended);
        EXPECT_TRUE(Grayed(*menu).empty());
    }
}

TEST_F(TreeMenusTest, ControllerVMCheckingWithoutVMsGraysTheVMItemsButNotBindToEnclosure) {
    // A model of one controller and no VM or enclosure.
    BuildDecorator builder(Model());
    BindableDefinition definition;
    definition.kind = ZoCoreRootNode_LM32Controller;
    definition.name = "Desk";
    definition.label = "None";
    AbstractController* desk = builder.CreateController(definition);
    definition.kind = ZoCoreRootNode_QRD12;
    definition.name = "Recall";
    auto* recall = dynamic_cast<QRD_Controller*>(builder.CreateController(definition));
    ASSERT_NE(recall, nullptr);
    recall->SetPresetMode(true, 1);
    definition.kind = ZoCoreRootNode_QRD3;
    definition.name = "Wall";
    AbstractController* wall = builder.CreateController(definition);
    view_->logic.OnInitialUpdate();
    for (const bool checking : {false, true}) {
        SCOPED_TRACE(checking);
        MenuModel().preferences.clear();
        if (checking) MenuModel().preferences.insert(kPrefEnableControllerVMChecking);
        const std::optional<TreeMenuItem> deskMenu = MenuOfHardware(*desk);
        const std::optional<TreeMenuItem> recallMenu = MenuOfHardware(*recall);
        const std::optional<TreeMenuItem> wallMenu = MenuOfHardware(*wall);
        ASSERT_TRUE(deskMenu && recallMenu && wallMenu);
        EXPECT_EQ(deskMenu->items.back().id, tc::kBindToEnclosure);
        EXPECT_TRUE(States(*deskMenu).at(tc::kBindToEnclosure));
        const std::vector<std::uint32_t> none;
        EXPECT_EQ(Grayed(*deskMenu), checking ? std::vector<std::uint32_t>{tc::kRemapPushButtonKeys} : none);
        EXPECT_EQ(Grayed(*wallMenu),
                  checking ? std::vector<std::uint32_t>{tc::kSetControllerMonitorDestination} : none);
        EXPECT_EQ(Grayed(*recallMenu), checking ? std::vector<std::uint32_t>{tc::kSetVMBinding} : none);
    }
}

TEST_F(TreeMenusTest, BindableDevicesGrayBindWithoutEnclosuresAndMonitorWithoutVMs) {
    struct Case {
        const char* name;
        ZoCoreRootNode kind;
        bool enclosure;
        bool vm;
        std::vector<std::uint32_t> appended;
        std::vector<std::uint32_t> grayed;
    };
    const Case cases[] = {
        {"supply alone", ZoCoreRootNode_PowerSupply, false, false, {tc::kBindToEnclosure}, {tc::kBindToEnclosure}},
        {"supply, enclosure", ZoCoreRootNode_PowerSupply, true, false, {tc::kBindToEnclosure}, {}},
        {"display alone", ZoCoreRootNode_SDU16, false, false, {tc::kSetBindableMonitorDestination},
         {tc::kSetBindableMonitorDestination}},
        {"display, VM", ZoCoreRootNode_SDU16, false, true, {tc::kSetBindableMonitorDestination}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().OnNewDocument();
        BuildDecorator builder(Model());
        if (c.enclosure) MakeEnclosure("Frame", ZoCoreRootNode_Torvane, 4, {});
        if (c.vm) MakeVM("Room", 5, {"A"});
        BindableDefinition definition;
        definition.kind = c.kind;
        definition.name = "Device";
        definition.label = "None";
        ConfigNode* device = builder.CreateAccessory(definition);
        ASSERT_NE(device, nullptr);
        view_->logic.OnInitialUpdate();
        const std::optional<TreeMenuItem> menu = MenuOfHardware(*device);
        ASSERT_TRUE(menu);
        std::vector<std::uint32_t> appended;
        for (std::size_t i = 4; i < menu->items.size(); ++i) appended.push_back(menu->items[i].id);
        EXPECT_EQ(appended, c.appended);
        EXPECT_EQ(Grayed(*menu), c.grayed);
    }
}

TEST_F(TreeMenusTest, EnclosureItemsFollowItsSlotsItsKindTheVMsAndItsBoundDevices) {
    struct Case {
        const char* name;
        ZoCoreRootNode kind;
        std::int32_t slots;
        std::vector<std::uint16_t> boards;
        bool vm;
        bool bound;
        std::vector<std::uint32_t> grayed;
    };
    const Case cases[] = {
        {"empty slot, VM, bound device", ZoCoreRootNode_Torvane, 4, {0x0101}, true, true, {}},
        {"full", ZoCoreRootNode_4WTRa, 2, {0x0801, 0x0801}, true, true, {tc::kExpandEnclosure}},
        {"no VM, nothing bound", ZoCoreRootNode_Torvane, 4, {}, false, false,
         {tc::kConfigureBoundNodes, tc::kConfigureVirtualMatrices}},
        {"Halvex", ZoCoreRootNode_Halvex8x4, 4, {}, true, true, {tc::kExpandEnclosure}},
        {"Halvex SD", ZoCoreRootNode_Halvex12x8CPU32, 4, {}, true, true, {tc::kExpandEnclosure}},
        {"Saberin", ZoCoreRootNode_Saberin, 4, {}, true, true, {tc::kExpandEnclosure}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().OnNewDocument();
        Enclosure& frame = MakeEnclosure("Frame", c.kind, c.slots, c.boards);
        if (c.vm) MakeVM("Room", 5, {"A"});
        if (c.bound) {
            BuildDecorator builder(Model());
            BindableDefinition definition;
            definition.name = "Supply";
            definition.label = "None";
            definition.bindTarget = &frame;
            ASSERT_NE(builder.CreateAccessory(definition), nullptr);
        }
        view_->logic.OnInitialUpdate();
        const std::optional<TreeMenuItem> menu = MenuOfHardware(frame);
        ASSERT_TRUE(menu);
        EXPECT_EQ(Grayed(*menu), c.grayed);
    }
}

TEST_F(TreeMenusTest, TheModifyItemsOfMetaVMsAreAlwaysGrayed) {
    Open("halvex-suite.zcf");
    const std::pair<const char*, ConfigNodeType> metas[] = {{"DSR", ConfigNodeType_MSRVM},
                                                            {"Loop", ConfigNodeType_LoopingVM}};
    for (const auto& [name, type] : metas) {
        SCOPED_TRACE(name);
        const std::optional<TreeMenuItem> menu = MenuOfVM(*Doc().FindNode(name, type));
        ASSERT_TRUE(menu);
        const std::uint32_t modify = type == ConfigNodeType_MSRVM ? tc::kModifyDSRVM : tc::kModifyAPRVM;
        EXPECT_EQ(Grayed(*menu), std::vector<std::uint32_t>{modify});
    }
}

TEST_F(TreeMenusTest, NoMenuForGroupingItemsPlainTypesConstituentsAndTheirChannels) {
    Open("halvex-suite.zcf");
    // A grouping item: no menu, but it is selected.
    ShowTab(0);
    const TreeItem backplane = HardwareTree().FindItem(tree_text::kBackplane);
    ASSERT_NE(backplane, nullptr);
    EXPECT_FALSE(TreeContextMenuFor(MenuModel(), HardwareTree(), backplane));
    EXPECT_EQ(HardwareTree().Selected(), backplane);
    // Constituent VMs and their channels.
    VirtualMatrix& stage = VM("Stage-A");
    ASSERT_TRUE(stage.IsConstituent());
    const TreeItem stageItem = ItemOf(stage);
    ASSERT_NE(stageItem, nullptr);
    EXPECT_FALSE(MenuOf(VMTree(), stageItem));
    ASSERT_FALSE(stage.GetSourceChannels().empty());
    EXPECT_FALSE(MenuOf(VMTree(), VMTree().FindItemByKey(stage.GetSourceChannels().front()->GetId())));
    // A channel of a plain VM has its menu.
    VirtualMatrix& lectern = VM("Lectern");
    ASSERT_FALSE(lectern.GetSourceChannels().empty());
    const std::optional<TreeMenuItem> channel =
        MenuOf(VMTree(), VMTree().FindItemByKey(lectern.GetSourceChannels().front()->GetId()));
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->text, "VirtualChannel");
    // A node type with a plain entry: an IO board's item, when the tree shows one.
    ShowTab(0);
    std::vector<ConfigNode*> boards;
    Doc().GetNodesOfType(ConfigNodeType_IOBoard, boards);
    for (ConfigNode* board : boards) {
        if (const TreeItem item = HardwareTree().FindItemByKey(board->GetId())) {
            EXPECT_FALSE(TreeContextMenuFor(MenuModel(), HardwareTree(), item));
            break;
        }
    }
    EXPECT_TRUE(MenuModel().prompt.messages.empty());
}

TEST_F(TreeMenusTest, AFailingPreparationIsShownAndTheMenuComesAsPreparedSoFar) {
    struct Case {
        int failure;
        const char* text;
    };
    const Case cases[] = {
        {1, "error: Model unreadable"}, {2, "bad read"}, {3, "Error... anomylous exception caught."}};
    Open();
    ConfigNode* supply = Doc().FindNodeByName("PSU-A1");
    ASSERT_NE(supply, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        MenuModel().prompt.messages.clear();
        MenuModel().failure = c.failure;
        const std::optional<TreeMenuItem> menu = MenuOfHardware(*supply);
        ASSERT_TRUE(menu);
        ASSERT_EQ(MenuModel().prompt.messages.size(), 1u);
        EXPECT_EQ(MenuModel().prompt.messages[0].text, c.text);
        EXPECT_EQ(MenuModel().prompt.messages[0].caption, "Application Error");
        // Appended before the failure, never grayed.
        EXPECT_EQ(menu->items.back().id, tc::kBindToEnclosure);
        EXPECT_TRUE(Grayed(*menu).empty());
    }
}

TEST_F(TreeMenusTest, WhileAWorkerHoldsTheModelTheMenuShowsGrayed) {
    Open();
    ShowTab(1);
    const TreeItem item = ItemOf(VM("Program"));
    MakeBusy();
    const std::optional<TreeMenuItem> menu = TreeContextMenuFor(MenuModel(), VMTree(), item);
    ASSERT_TRUE(menu);
    for (const TreeMenuItem* command : CommandItems(*menu)) EXPECT_FALSE(command->enabled) << command->text;
}

TEST_F(TreeMenusTest, TheRegistryGraysWhatItWouldNotRun) {
    std::optional<TreeMenuItem> menu = LoadTreeMenu(11);
    ASSERT_TRUE(menu);
    CommandRegistry registry;
    registry.Register(tc::kDeleteLocalPreset, [] {});
    ApplyCommandStates(*menu, [&](std::uint32_t id) { return registry.Query(id); });
    EXPECT_EQ(Grayed(*menu), std::vector<std::uint32_t>{tc::kModifyLocalPreset});
}

}  // namespace
}  // namespace qv::ui
