/*
 * Checks the commands that add controllers to a document and those that create or bind devices. A
 * test queues the dialog answers in dialogs_, runs a command through registry_ or calls its
 * function directly, and then reads the outcome from the model, the view hints, the prompts and
 * the modified flag. Controller names come from static counters that outlive a document, so tests
 * that loop over cases reset the counters as well as the document. ClearRecords separates the
 * steps of a test, so that hints and messages are compared for one step alone.
 */
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "app/HardwareCommandsTestSupport.h"
#include "app/HardwareTexts.h"
#include "foundation/TextHelpers.h"
#include "model/PowerSupply.h"
#include "model/RemapButton.h"
#include "model/TypedText.h"

namespace qv {
namespace {

using test_support::HardwareCommandsTest;
using ControllerCommandsTest = HardwareCommandsTest;

// Answers null both when the model holds no controller or several and when the single one is of
// another class, so a caller's null check also proves that exactly one was made.
AbstractController* OnlyController(ZoDocument& document) {
    NodeList nodes;
    document.GetModel().GetNodesByType(ConfigNodeType_Controller, nodes);
    return nodes.size() == 1 ? dynamic_cast<AbstractController*>(nodes[0]) : nullptr;
}

// One row of the table below. The reference to the type_info may be kept, since such objects live
// until the program ends.
struct NewControllerCase {
    std::uint32_t id;
    ZoCoreRootNode kind;
    const char* description;
    const std::type_info& model;
    const char* name;  // the first of its class
};

TEST_F(ControllerCommandsTest, EachPlainCommandAddsAnUnboundControllerWithItsClassName) {
    const std::vector<NewControllerCase> cases{
        {32802, ZoCoreRootNode_12x8JWController, "12x8 JW Controller w/ password",
         typeid(PushbuttonController), "12x8 JW - 1"},
        {34020, ZoCoreRootNode_8x8JWController, "8x8 JW Controller w/ password",
         typeid(PushbuttonController), "8x8 JW - 1"},
        {32917, ZoCoreRootNode_8x4JWController, "8x4 JW Controller w/ password",
         typeid(PushbuttonController), "8x4 JW - 1"},
        {32958, ZoCoreRootNode_LM10Controller, "LM-10 Controller", typeid(SimpleController),
         "LM-10 - 1"},
        {33492, ZoCoreRootNode_QRD3, "3 key QRD Controller", typeid(QRD_Controller),
         "3 key QRD - 1"},
        {33493, ZoCoreRootNode_QRD12, "12 key QRD Controller", typeid(QRD_Controller),
         "12 key QRD - 1"},
        {32808, ZoCoreRootNode_64Key_MarlowController, "Torvane RTV Controller",
         typeid(SimpleController), "Torvane RTV Controller1"},
    };
    for (const NewControllerCase& c : cases) {
        SCOPED_TRACE(c.id);
        Doc().OnNewDocument();
        ClearRecords();
        // The counters are static and would carry on from the previous row; with all four at zero,
        // each expected name can end in 1.
        AbstractController::ResetControllerCountForTesting();
        SimpleController::ResetSimpleControllerCountForTesting();
        PushbuttonController::ResetPushbuttonCountForTesting();
        QRD_Controller::ResetQRDCountForTesting();
        ASSERT_TRUE(registry_.Invoke(c.id));
        AbstractController* made = OnlyController(Doc());
        ASSERT_NE(made, nullptr);
        // typeid on the dereferenced pointer gives the object's real class, so a class derived
        // from the expected one would fail here, where a dynamic_cast would let it pass.
        EXPECT_EQ(typeid(*made), c.model);
        EXPECT_EQ(made->GetRootNodeType(), c.kind);
        EXPECT_EQ(made->GetAbbreviation(), c.description);
        EXPECT_EQ(made->GetName(), c.name);
        EXPECT_EQ(made->GetQvNetID(), 0u);
        EXPECT_FALSE(made->IsBound());
        // Comparing the whole list also proves that no second hint came: a plain command announces
        // the addition and, unlike the finished kinds further down, no change after it.
        EXPECT_EQ(Hints().hints, std::vector<ZoViewHint>{ZoViewHint(ZoViewHintKind::NodeAdded,
                                                                    made->GetId())});
        EXPECT_TRUE(Doc().IsModified());
    }
}

TEST_F(ControllerCommandsTest, TwoLM10sCountOnAndAnLM20ATakesTheCountOfAllControllers) {
    ASSERT_TRUE(registry_.Invoke(CommandId::kNewLM10));
    ASSERT_TRUE(registry_.Invoke(CommandId::kNewQRD3));
    // The QRD made in between must not move the LM-10 count, so this one is number 2 although it
    // is the third controller.
    ASSERT_TRUE(registry_.Invoke(CommandId::kNewLM10));
    EXPECT_NE(Doc().FindNodeByName("LM-10 - 1"), nullptr);
    EXPECT_NE(Doc().FindNodeByName("LM-10 - 2"), nullptr);
    ClearRecords();
    ASSERT_TRUE(registry_.Invoke(CommandId::kNewLM20A));
    // The count is read after the command and so includes the new controller: two LM-10s, one QRD
    // and the LM-20A itself make 4. The next line pins that number, so that the name is not just
    // compared with the counter it came from.
    const std::string name = "LM-20A - " + DecimalString(AbstractController::GetControllerCount());
    EXPECT_EQ(name, "LM-20A - 4");
    auto* lm20 = dynamic_cast<SimpleController*>(Doc().FindNodeByName(name));
    ASSERT_NE(lm20, nullptr);
    EXPECT_EQ(lm20->GetRootNodeType(), ZoCoreRootNode_LM20Controller);
    EXPECT_EQ(lm20->GetProductType(), 4);
    EXPECT_EQ(lm20->GetAbbreviation(), "LM-20A Controller");
    // The order matters: the node is announced as added before the finishing steps report it as
    // changed.
    EXPECT_EQ(Hints().hints, (std::vector<ZoViewHint>{{ZoViewHintKind::NodeAdded, lm20->GetId()},
                                                      {ZoViewHintKind::NodeChanged, lm20->GetId()}}));
}

TEST_F(ControllerCommandsTest, PresetQRDIsATwelveKeyQRDInPresetModeZero) {
    // Raises the overall count to 1, so the preset QRD must be named with 2. Its own class count
    // would have given 1.
    ASSERT_TRUE(registry_.Invoke(CommandId::kNewLM10));
    ASSERT_TRUE(registry_.Invoke(CommandId::kNewPresetQRD));
    auto* qrd = dynamic_cast<QRD_Controller*>(Doc().FindNodeByName("12 key Preset QRD - 2"));
    ASSERT_NE(qrd, nullptr);
    EXPECT_EQ(qrd->GetRootNodeType(), ZoCoreRootNode_QRD12);
    EXPECT_EQ(qrd->GetAbbreviation(), "12 key Preset QRD Controller");
    EXPECT_TRUE(qrd->IsPresetMode());
    EXPECT_EQ(qrd->GetTargetVM(), 0);
    // The first hint belongs to the LM-10; the other two are the addition and the finishing change
    // of the preset QRD.
    EXPECT_EQ(Hints().Kinds(), (std::vector<ZoViewHintKind>{
                                   ZoViewHintKind::NodeAdded, ZoViewHintKind::NodeAdded,
                                   ZoViewHintKind::NodeChanged}));
}

// The names the finishing steps give count all controllers; a count of four
// digits keeps its number whole and cuts the text before it, so that the
// name is read back from a file as it was saved.
TEST_F(ControllerCommandsTest, AFinishedControllerNameKeepsItsCountWholeAndFitsANameField) {
    struct Case {
        std::uint32_t command;
        std::int32_t madeBefore;
        const char* name;
    };
    // With 999 made before, the new one is number 1000. "12 key Preset QRD - 1000" would be 24
    // characters long; the expected name gives up the blank before the number and has 23. "LM-20A
    // - 9999" is short enough to keep its blank even with four digits.
    const std::vector<Case> cases{
        {CommandId::kNewPresetQRD, 1, "12 key Preset QRD - 2"},
        {CommandId::kNewPresetQRD, 999, "12 key Preset QRD -1000"},
        {CommandId::kNewPresetQRD, 1283, "12 key Preset QRD -1284"},
        {CommandId::kNewLM20A, 9998, "LM-20A - 9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().OnNewDocument();
        // Resetting the overall count is enough here, because the names in this table do not use
        // the counts of the single classes.
        AbstractController::ResetControllerCountForTesting();
        for (std::int32_t i = 0; i < c.madeBefore; ++i) {
            // Constructing the object is what counts. It is destroyed at the end of the pass and
            // the count stays up, so 1283 passes make the next controller number 1284 without
            // filling the model.
            SimpleController counted(ZoCoreRootNode_LM10Controller, 0, HardwareText::kNone,
                                     HardwareText::kNone);
        }
        ASSERT_TRUE(registry_.Invoke(c.command));
        AbstractController* made = OnlyController(Doc());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetName(), c.name);
        EXPECT_TRUE(NameFits(made->GetName()));
    }
}

TEST_F(ControllerCommandsTest, AControllerThatCannotBeMadeStopsTheFinishingSteps) {
    // Kind 22 is refused by the build decorator: AddController shows why and
    // answers none; the finishing steps must not run on nothing.
    for (ControllerFinish finish :
         {ControllerFinish::LM20A, ControllerFinish::PresetQRD, ControllerFinish::LM15}) {
        ClearRecords();
        // For the LM15 finish, which asks for dimensions: 8 and 8 add up to the command's 16, so
        // the answer itself is acceptable and the refused kind is what stops the command.
        dialogs_.dimensions.push_back(KeyPanelDimensions{8, 8});
        const ControllerCommand broken{1, "", "", ZoCoreRootNode_128Key_TqController, "Broken",
                                       finish, "Broken Dimensions", 16};
        // True although nothing was made: the refusal has already been shown by AddController and
        // does not come out of the command as an exception. The single message below confirms that
        // it is not shown twice.
        EXPECT_TRUE(Doc().RunGuarded([&] { RunControllerCommand(Doc(), broken); }));
        EXPECT_EQ(ports_.prompt.messages.size(), 1u);
        EXPECT_TRUE(Hints().hints.empty());
        EXPECT_TRUE(Model().IsEmpty());
    }
}

// In each row inputs and outputs add up to keys, and so do the counts of the runs. The runs are
// listed in key order, starting at key 0.
struct LM15Case {
    std::uint32_t id;
    std::int32_t keys;
    std::int32_t inputs;
    std::int32_t outputs;
    // Runs of keys: class and first channel, for as many keys as the run holds.
    struct Run {
        std::int32_t count;
        ZoCoreKeyClass keyClass;
        std::int32_t firstChannel;
    };
    std::vector<Run> runs;
};

TEST_F(ControllerCommandsTest, LM15KeysHoldHalfTheSourcesAndDestinationsInEachHalf) {
    const ZoCoreKeyClass S = ZoCoreKeyClass_Source;
    const ZoCoreKeyClass D = ZoCoreKeyClass_Destination;
    // Each kind is halved rounding down, and the second half takes the rest. With 7 sources and 33
    // destinations the first part has 3 and 16, that is 19 keys, and the second 4 and 17, that is
    // 21. Channels go on from the first part, so the second starts at source 4 and destination 17.
    // A kind with no keys has no runs.
    const std::vector<LM15Case> cases{
        {CommandId::kNewLM15Key40, 40, 20, 20, {{10, S, 1}, {10, D, 1}, {10, S, 11}, {10, D, 11}}},
        {CommandId::kNewLM15Key40, 40, 0, 40, {{20, D, 1}, {20, D, 21}}},
        {CommandId::kNewLM15Key40, 40, 7, 33, {{3, S, 1}, {16, D, 1}, {4, S, 4}, {17, D, 17}}},
        {CommandId::kNewLM15Key32, 32, 16, 16, {{8, S, 1}, {8, D, 1}, {8, S, 9}, {8, D, 9}}},
        {CommandId::kNewLM15Key16, 16, 16, 0, {{8, S, 1}, {8, S, 9}}},
    };
    for (const LM15Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.inputs) + "/" + std::to_string(c.outputs));
        Doc().OnNewDocument();
        ClearRecords();
        dialogs_.dimensions.push_back(KeyPanelDimensions{c.inputs, c.outputs});
        ASSERT_TRUE(registry_.Invoke(c.id));
        EXPECT_EQ(dialogs_.dimensionRequests.back().second, c.keys);
        EXPECT_EQ(dialogs_.dimensionRequests.back().first,
                  "LM-15 " + std::to_string(c.keys) + "-Key Dimensions");
        auto* panel = dynamic_cast<PushbuttonController*>(OnlyController(Doc()));
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->IsLM15());
        // Fatal on purpose: the loop below asks for buttons by index up to this count.
        ASSERT_EQ(panel->GetButtonCount(), c.keys);
        std::int32_t key = 0;
        for (const LM15Case::Run& run : c.runs) {
            // i starts again with each run while key goes on through the panel. In the 7/33 row
            // the third run covers keys 19 to 22 with channels 4 to 7, and the fourth starts at
            // key 23 with channel 17.
            for (std::int32_t i = 0; i < run.count; ++i, ++key) {
                const RemapButton* button = panel->GetButton(key);
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->GetKeyClass(), run.keyClass) << "key " << key;
                EXPECT_EQ(button->GetChannel(), run.firstChannel + i) << "key " << key;
                EXPECT_EQ(button->GetVM(), panel->GetTargetVM()) << "key " << key;
            }
        }
        // Guards the table itself: runs that add up to less than the panel would leave keys
        // unchecked.
        EXPECT_EQ(key, c.keys);
        EXPECT_EQ(Hints().Kinds(), (std::vector<ZoViewHintKind>{ZoViewHintKind::NodeAdded,
                                                                 ZoViewHintKind::NodeChanged}));
    }
}

TEST_F(ControllerCommandsTest, CancelledOrImpossibleDimensionsCreateNoPanel) {
    // The empty answer is a cancelled dialog. 20 and 21 make 41, one too many for 40 keys. -1 and
    // 41 do add up to 40, so that row shows that the sum alone is not enough.
    for (std::optional<KeyPanelDimensions> answer :
         {std::optional<KeyPanelDimensions>{}, std::optional<KeyPanelDimensions>({20, 21}),
          std::optional<KeyPanelDimensions>({-1, 41})}) {
        dialogs_.dimensions.push_back(answer);
        // Invoke still answers true, since the command did run; that it had no effect shows in the
        // model, the modified flag and the hints.
        ASSERT_TRUE(registry_.Invoke(CommandId::kNewLM15Key40));
        EXPECT_TRUE(Model().IsEmpty());
        EXPECT_FALSE(Doc().IsModified());
        EXPECT_TRUE(Hints().hints.empty());
    }
}

TEST_F(ControllerCommandsTest, RemapKeysIsEnabledForLM32AndJWPanelsOnly) {
    ASSERT_TRUE(registry_.Invoke(CommandId::kNewJW8x4));
    ASSERT_TRUE(registry_.Invoke(CommandId::kNewLM10));
    // Queued ahead because the LM-15 command asks for its dimensions; without an answer it would
    // make no panel.
    dialogs_.dimensions.push_back(KeyPanelDimensions{8, 8});
    ASSERT_TRUE(registry_.Invoke(CommandId::kNewLM15Key16));
    OpenSample();
    struct Case {
        const char* name;
        ConfigNodeType type;
        bool enabled;
    };
    // The sample replaced the model: add the panels again next to its LM-32s.
    ASSERT_NE(Doc().AddController(ZoCoreRootNode_8x8JWController, "JW", "JW", 0), nullptr);
    ASSERT_NE(Doc().AddController(ZoCoreRootNode_16Key_LM15Controller, "L15", "L15", 0), nullptr);
    // L15 is a controller and still disabled, so neither the node type nor being a panel is
    // enough. RTR-A covers a selected enclosure, and the last row a selection without a node.
    for (const Case& c : {Case{"PNL-CR1", ConfigNodeType_Controller, true},
                          Case{"JW", ConfigNodeType_Controller, true},
                          Case{"L15", ConfigNodeType_Controller, false},
                          Case{"FP-A", ConfigNodeType_Controller, false},
                          Case{"RTR-A", ConfigNodeType_Enclosure, false},
                          Case{"", ConfigNodeType_Unclassified, false}}) {
        const ConfigNode* node = Doc().FindNodeByName(c.name);
        // When the name finds nothing, kNoNode is passed in place of an id, so node is not
        // dereferenced.
        Doc().SelectNode(c.name, c.type, node != nullptr ? node->GetId() : ZoDocument::kNoNode);
        EXPECT_EQ(EnableRemapPushButtonKeys(Doc()), c.enabled) << c.name;
    }
}

// --- Bound nodes ----------------------------------------------------------------------------

std::unique_ptr<BindableNode> Prototype(ZoCoreRootNode kind, const std::string& name,
                                        std::uint32_t id = 0) {
    // Makes a free-standing node outside the model, for use in a request. A kind without a case of
    // its own becomes a SimpleController with the LM-10 text, so a test that needs another class
    // must add a case.
    switch (kind) {
        case ZoCoreRootNode_PowerSupply:
            return std::make_unique<PowerSupply>(id, name, "None", "xxx-xxx");
        case ZoCoreRootNode_QRD3:
            return std::make_unique<QRD_Controller>(kind, id, name, "3 key QRD Controller");
        default:
            return std::make_unique<SimpleController>(kind, id, name, "LM-10 Controller");
    }
}

TEST_F(ControllerCommandsTest, BindableNodesNeedsAnEnclosureAndPreselectsTheSelectedOne) {
    EXPECT_FALSE(registry_.Query(CommandId::kBindableNodes)->enabled);
    Enclosure& frame = MakeEnclosure("Frame", ZoCoreRootNode_Torvane128, 16, {}, 0x100);
    EXPECT_TRUE(registry_.Query(CommandId::kBindableNodes)->enabled);

    // Invoked once with nothing selected and once with the enclosure selected; the dialog must be
    // handed null first and then the frame. No answer is queued, so neither run adds a node.
    ASSERT_TRUE(registry_.Invoke(CommandId::kBindableNodes));
    Doc().SelectNode("Frame", ConfigNodeType_Enclosure, frame.GetId());
    ASSERT_TRUE(registry_.Invoke(CommandId::kBindableNodes));
    EXPECT_EQ(dialogs_.boundNodeTargets, (std::vector<ConfigNode*>{nullptr, &frame}));
    EXPECT_TRUE(Hints().hints.empty());
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(ControllerCommandsTest, EachRequestedBoundNodeIsCopiedIntoTheModelAndAnnounced) {
    Enclosure& frame = MakeEnclosure("Frame", ZoCoreRootNode_Torvane128, 16, {}, 0x100);
    // Stands in for the dialog and returns three requests: one with a target, one without, which
    // must stay unbound, and one of a kind the command does not take. The last has a valid target,
    // so its kind is what keeps it out.
    dialogs_.boundNodes.push_back([&](BuildDecorator&, ConfigNode*) {
        std::vector<BoundNodeRequest> requests;
        requests.push_back({Prototype(ZoCoreRootNode_PowerSupply, "PS-1", 0x200), frame.GetId()});
        requests.push_back({Prototype(ZoCoreRootNode_LM10Controller, "Desk"), std::nullopt});
        requests.push_back({Prototype(ZoCoreRootNode_QRD3, "Not offered"), frame.GetId()});
        return requests;
    });
    AddBoundNode(Doc(), &frame);
    auto* supply = dynamic_cast<PowerSupply*>(Doc().FindNodeByName("PS-1"));
    auto* desk = dynamic_cast<SimpleController*>(Doc().FindNodeByName("Desk"));
    ASSERT_NE(supply, nullptr);
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(Doc().FindNodeByName("Not offered"), nullptr);
    EXPECT_TRUE(supply->IsBoundTo(frame));
    EXPECT_EQ(supply->GetQvNetID(), 0x200u);
    EXPECT_EQ(supply->GetSerialNumber(), "xxx-xxx");
    EXPECT_FALSE(desk->IsBound());
    EXPECT_EQ(desk->GetAbbreviation(), "LM-10 Controller");
    // One hint for each accepted request, in the order of the requests, and none for the entry
    // left out.
    EXPECT_EQ(Hints().hints, (std::vector<ZoViewHint>{{ZoViewHintKind::NodeAdded, supply->GetId()},
                                                      {ZoViewHintKind::NodeAdded, desk->GetId()}}));
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(ControllerCommandsTest, ARefusedBindingIsShownAndTheOtherEntriesGoOn) {
    OpenSample();
    auto* router = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
    ASSERT_NE(router, nullptr);
    // The entry that will be refused comes first, so the second can arrive only if the command
    // carries on after a failure.
    dialogs_.boundNodes.push_back([&](BuildDecorator&, ConfigNode*) {
        std::vector<BoundNodeRequest> requests;
        // RTR-A already holds a device of this name.
        requests.push_back({Prototype(ZoCoreRootNode_PowerSupply, "PSU-A1"), router->GetId()});
        requests.push_back({Prototype(ZoCoreRootNode_PowerSupply, "PSU-A2"), router->GetId()});
        return requests;
    });
    AddBoundNode(Doc(), router);
    // Fatal, because the next line reads the first message.
    ASSERT_EQ(ports_.prompt.messages.size(), 1u);
    EXPECT_EQ(ports_.prompt.messages[0].icon, PromptIcon::Warning);
    auto* second = dynamic_cast<BindableNode*>(Doc().FindNodeByName("PSU-A2"));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsBoundTo(*router));
    // Only the entry that went through is announced.
    EXPECT_EQ(Hints().hints, std::vector<ZoViewHint>{ZoViewHint(ZoViewHintKind::NodeAdded,
                                                                second->GetId())});
}

TEST_F(ControllerCommandsTest, BindingADeviceToAnEnclosure) {
    OpenSample();
    auto* router = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
    auto* other = Find<Enclosure>("RTR-B", ConfigNodeType_Enclosure);
    // Looked up now, while the name is unique: a second STAT-A is added further down, and a later
    // search by name could find that one.
    auto* status = dynamic_cast<BindableNode*>(Doc().FindNodeByName("STAT-A"));
    auto* bound = dynamic_cast<BindableNode*>(Doc().FindNodeByName("PSU-A1"));
    ASSERT_TRUE(router && other && status && bound);

    // Already bound: refused before any dialog.
    BindDeviceToEnclosure(Doc(), bound);
    // PSU-A1 is bound in the sample. The dialog's record must stay empty, which shows that the
    // check comes before the question.
    EXPECT_EQ(Messages(), std::vector<std::string>{HardwareText::kAlreadyBound});
    EXPECT_TRUE(dialogs_.bindDevices.empty());

    // Cancelled: nothing.
    ClearRecords();
    BindDeviceToEnclosure(Doc(), status);
    // The dialog was opened this time, but no target is queued for it, which counts as a cancel.
    EXPECT_EQ(dialogs_.bindDevices, std::vector<std::string>{"STAT-A"});
    EXPECT_FALSE(status->IsBound());
    EXPECT_TRUE(Hints().hints.empty());

    // A namesake on the target: refused, nothing bound.
    PowerSupply* namesake = nullptr;
    {
        // The builder lives in this block, so it is gone before the next command works on the
        // model. It binds a power supply with the device's name to RTR-B, so that binding STAT-A
        // there has to clash.
        BuildDecorator builder(Model());
        BindableDefinition definition;
        definition.kind = ZoCoreRootNode_PowerSupply;
        definition.name = "STAT-A";
        definition.label = "None";
        definition.serialNumber = "xxx-xxx";
        namesake = dynamic_cast<PowerSupply*>(builder.CreateAccessory(definition));
        ASSERT_NE(namesake, nullptr);
        ASSERT_TRUE(builder.BindToTarget(*other, *namesake));
    }
    dialogs_.bindTargets.push_back(other->GetId());
    BindDeviceToEnclosure(Doc(), status);
    EXPECT_EQ(Messages(), std::vector<std::string>{HardwareText::kBindingRefused});
    EXPECT_FALSE(status->IsBound());
    EXPECT_TRUE(Hints().hints.empty());
    // The namesake was built straight in the model, which does not mark the document, so the flag
    // here speaks for the refused command alone.
    EXPECT_FALSE(Doc().IsModified());

    // Bound: the device's hint before the enclosure's.
    ClearRecords();
    // RTR-A has no device called STAT-A, so the same device that was refused on RTR-B can be bound
    // here.
    dialogs_.bindTargets.push_back(router->GetId());
    BindDeviceToEnclosure(Doc(), status);
    EXPECT_TRUE(status->IsBoundTo(*router));
    EXPECT_EQ(Hints().hints, (std::vector<ZoViewHint>{{ZoViewHintKind::NodeBound, status->GetId()},
                                                      {ZoViewHintKind::NodeChanged, router->GetId()}}));
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace qv
