/*
 * Fills models with nodes from shared helpers and checks what the model's queries, visits and
 * changes answer. Behind most answers stands one rule: nodes are sorted by type, then root kind,
 * then insertion, and a lookup takes the first match in that order. The model deletes the nodes it
 * holds except signals, so signals are created outside it and have to outlive it. Two fake device
 * walks, installed for the whole process and taken out again at the end of their tests, cover the
 * calls that the model passes on.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/Connector.h"
#include "model/TestNodes.h"
#include "modelaccess/ModelDeviceOperations.h"
#include "modelaccess/ModelTestSupport.h"

// The model: its node order, the ownership of its nodes, and every query and
// visit with its special cases.

namespace qv {
namespace {

using test::model::Add;
using test::model::AllNames;
using test::model::FakeMetaVM;
using test::model::MakeAccessory;
using test::model::MakeEnclosure;
using test::model::MakePanel;
using test::model::MakeVM;
using test::model::NameRecorder;
using ZoModelTest = test::model::ModelTest;

using Strings = std::vector<std::string>;

// Every query has its own way of saying "nothing": null for nodes, 0 for numbers and sizes, an
// empty text for names, and 0xFFFF for an address.
TEST_F(ZoModelTest, AnEmptyModelAnswersNothing) {
    ZoModel model;
    EXPECT_TRUE(model.IsEmpty());
    EXPECT_TRUE(model.AssertValid());
    EXPECT_EQ(model.GetStateFlag(), 0);
    EXPECT_EQ(model.GetDDConfigString(), "");
    EXPECT_EQ(model.GetFreeVMNumber(), 0);
    EXPECT_EQ(model.FindNodeByName("X"), nullptr);
    EXPECT_EQ(model.FindNodeByNameAndType("X", ConfigNodeType_Unclassified), nullptr);
    EXPECT_EQ(model.FindNodeByNameAndRootKind("X", ZoCoreRootNode_Torvane), nullptr);
    EXPECT_EQ(model.FindNodeInEnclosure("X", ""), nullptr);
    EXPECT_EQ(model.FindNodeInEnclosure("X", "Y"), nullptr);
    EXPECT_EQ(model.FindNodeByAddress(0x100), nullptr);
    EXPECT_EQ(model.CloneByName("X", ZoCoreRootNode_Torvane), nullptr);
    EXPECT_EQ(model.GetLabelByName("X"), "");
    EXPECT_EQ(model.GetAddressByName("X"), 0xFFFFu);
    EXPECT_EQ(model.GetVMName(0), "");
    EXPECT_EQ(model.GetVMNumber("X"), 0);
    EXPECT_EQ(model.GetVMWidth(0), 0);
    EXPECT_EQ(model.GetSourceChannelName(0, 1), "");
    // Starts at 7 so that the zeros below prove that GetVMSize writes both results even when there
    // is no such VM.
    std::uint16_t sources = 7, destinations = 7;
    model.GetVMSize(0, sources, destinations);
    EXPECT_EQ(sources, 0);
    EXPECT_EQ(destinations, 0);
    EXPECT_EQ(model.GetEnclosureLabel("X"), "");
    EXPECT_EQ(model.GetInputSlotSize("X"), 0);
    EXPECT_EQ(model.GetOutputConnectorName("X", 1, 0), "");
    // Unlike GetVMSize, this query leaves its output alone when it finds nothing, so a caller has
    // to look at the return value.
    std::string name = "unchanged";
    EXPECT_FALSE(model.GetEnclosureNameByAddress(0, name));
    EXPECT_EQ(name, "unchanged");
    EXPECT_TRUE(AllNames(model).empty());
    // The lists are shared by the calls below, so a single check at the end shows that none of
    // them added an entry.
    NumberList numbers;
    NameList names;
    model.GetSourceChannels("X", numbers, names);
    model.GetSignalNames("X", names);
    model.GetVMNumbers(numbers);
    std::vector<std::uint16_t> boards;
    model.GetBoardIds("X", boards);
    EXPECT_TRUE(numbers.empty() && names.empty() && boards.empty());
    NameRecorder visitor;
    // Unclassified stands for every type here, not for nodes that lack one.
    model.AcceptByType(ConfigNodeType_Unclassified, visitor);
    EXPECT_TRUE(visitor.seen.empty());
}

// Node type first, then root-node kind, nodes equal in both in insertion
// order; two nodes of one name and one kind are both kept.
TEST_F(ZoModelTest, KeepsNodesInTypeKindAndInsertionOrder) {
    // Declared before the model, so it is destroyed after it. The model keeps a signal without
    // owning it.
    ZoSignal video("V", "Video", ConnectorSignalType_Video);
    ZoModel model;
    Add(model, std::make_unique<QRD_Controller>(ZoCoreRootNode_QRD3, 0x31, "QRD", "q"));
    // VM4 goes in before VM2 and stays in front: the VM number plays no part in the order.
    Add(model, MakeVM(4, "VM4"));
    // Rack is inserted before both Studios but is of a later root kind, so it ends up behind them.
    Add(model, MakeEnclosure("Rack", 0x101, ZoCoreRootNode_16W, 4));
    Add(model, MakeAccessory("PSU", 0x41, ZoCoreRootNode_PowerSupply));
    Add(model, MakeEnclosure("Studio", 0x102));
    EXPECT_TRUE(model.InsertSignal(video));
    Add(model, MakeVM(2, "VM2"));
    Add(model, MakeEnclosure("Studio", 0x103));
    Add(model, MakeAccessory("Panel", 0x42, ZoCoreRootNode_StatusPanel));
    Add(model, MakePanel("LM10", 0x32));

    EXPECT_EQ(AllNames(model), (Strings{"V", "Studio", "Studio", "Rack", "VM4", "VM2", "Panel",
                                        "PSU", "LM10", "QRD"}));
    EXPECT_EQ(model.GetNodeCount(), 10u);
    // The first of two namesakes is the one inserted first.
    EXPECT_EQ(model.GetAddressByName("Studio"), 0x102u);

    NodeList enclosures;
    model.GetNodesByType(ConfigNodeType_Enclosure, enclosures);
    ASSERT_EQ(enclosures.size(), 3u);
    EXPECT_EQ(enclosures[2]->GetName(), "Rack");
    NameList kinds;
    model.GetNamesByRootKind(ZoCoreRootNode_Torvane, kinds);
    EXPECT_EQ(kinds, (Strings{"Studio", "Studio"}));
}

// Each insertion goes after the node of its type and kind inserted last; when
// that node has gone (removed, or the model cleared) the order still holds.
TEST_F(ZoModelTest, InsertionsAfterRemovalsKeepTheOrder) {
    ZoModel model;
    Add(model, MakeEnclosure("Studio", 0x102));
    Add(model, MakeVM(4, "VM4"));
    ConfigNode& hall = Add(model, MakeEnclosure("Hall", 0x103));
    ConfigNode& vm2 = Add(model, MakeVM(2, "VM2"));
    Add(model, MakeEnclosure("Rack", 0x104, ZoCoreRootNode_16W, 4));

    // The last of its kind goes: the next goes after the one before it.
    EXPECT_NE(model.RemoveNode(hall), nullptr);
    // With Hall gone, Studio is the last Torvane, so Attic goes behind it and still in front of
    // Rack.
    Add(model, MakeEnclosure("Attic", 0x105));
    EXPECT_NE(model.RemoveNode(vm2), nullptr);
    Add(model, MakeVM(7, "VM7"));
    Add(model, MakeEnclosure("Cellar", 0x106));
    EXPECT_EQ(AllNames(model), (Strings{"Studio", "Attic", "Cellar", "Rack", "VM4", "VM7"}));
    EXPECT_EQ(model.GetAddressByName("Cellar"), 0x106u);

    // Every node of a kind gone, and then every node.
    for (const char* name : {"Studio", "Attic", "Cellar"}) {
        EXPECT_NE(model.RemoveNode(*model.FindNodeByName(name)), nullptr) << name;
    }
    // No Torvane is left to insert after. Loft has to find its place from the order alone, which
    // is in front of Rack.
    Add(model, MakeEnclosure("Loft", 0x107));
    EXPECT_EQ(AllNames(model), (Strings{"Loft", "Rack", "VM4", "VM7"}));
    // After Clear no earlier position may be used. Barn goes in second and still comes first,
    // while VM8 follows VM9 as it was inserted later.
    model.Clear();
    Add(model, MakeVM(9, "VM9"));
    Add(model, MakeEnclosure("Barn", 0x108));
    Add(model, MakeVM(8, "VM8"));
    EXPECT_EQ(AllNames(model), (Strings{"Barn", "VM9", "VM8"}));
}

TEST_F(ZoModelTest, HoldsEachNodeOnceAndOwnsAllButSignals) {
    // Created outside the inner block, so that it can be examined after the model is gone.
    auto video = std::make_unique<ZoSignal>("V", "Video", ConnectorSignalType_Video);
    {
        ZoModel model;
        EXPECT_TRUE(model.InsertSignal(*video));
        EXPECT_FALSE(model.InsertSignal(*video));
        VirtualMatrix& vm = Add(model, MakeVM(1, "VM1"));
        EXPECT_EQ(model.GetNodeCount(), 2u);

        // A node handed over a second time stays once and is not deleted twice.
        EXPECT_FALSE(model.InsertNode(std::unique_ptr<ConfigNode>(&vm)));
        EXPECT_EQ(model.GetNodeCount(), 2u);

        // Ownership passes to out, so vm remains a valid reference for the calls below although
        // the model no longer holds it.
        std::unique_ptr<ConfigNode> out = model.RemoveNode(vm);
        EXPECT_EQ(out.get(), &vm);
        EXPECT_FALSE(model.Contains(vm));
        EXPECT_EQ(model.RemoveNode(vm), nullptr);
        // A null result does not mean that the signal was absent: it is removed, but there is no
        // ownership to hand back. IsEmpty on the next line shows the removal.
        EXPECT_EQ(model.RemoveNode(*video), nullptr);  // taken out, but not the model's
        EXPECT_TRUE(model.IsEmpty());
        // Put back so that the model is destroyed while it holds a signal.
        EXPECT_TRUE(model.InsertSignal(*video));
    }
    // The model let go of the signal without deleting it.
    EXPECT_EQ(video->GetName(), "V");
}

TEST_F(ZoModelTest, RefusesNodesItCannotOwn) {
    ZoModel model;
    // Answers whether the insertion raised a coding error. Any other exception escapes and fails
    // the test.
    const auto raised = [&](std::unique_ptr<ConfigNode> node) {
        try {
            model.InsertNode(std::move(node));
        } catch (QvCodingError&) {
            return true;
        }
        return false;
    };
    EXPECT_TRUE(raised(nullptr));
    // A signal belongs to the catalogue, and only root nodes enter the set.
    EXPECT_TRUE(raised(std::make_unique<ZoSignal>("V", "Video", ConnectorSignalType_Video)));
    // The leaf carries the enclosure type and is refused all the same, so the type alone does not
    // qualify a node.
    EXPECT_TRUE(raised(std::make_unique<test::LeafNode>("Leaf", ConfigNodeType_Enclosure)));
    EXPECT_TRUE(model.IsEmpty());
}

TEST_F(ZoModelTest, LookupsByNameTakeTheFirstInOrder) {
    ZoModel model;
    Add(model, MakeVM(1, "Main"));
    Add(model, MakeEnclosure("Main", 0x100));  // inserted later, sorts first
    Add(model, MakeAccessory("PSU", 0x41));

    EXPECT_EQ(model.FindNodeByName("Main")->GetNodeType(), ConfigNodeType_Enclosure);
    EXPECT_EQ(model.GetLabelByName("Main"), "Main label");
    EXPECT_EQ(model.FindNodeByNameAndType("Main", ConfigNodeType_VirtualMatrix)->GetNodeType(),
              ConfigNodeType_VirtualMatrix);
    // With Unclassified the type does not narrow the search, and the answer is the same as that of
    // the plain name lookup.
    EXPECT_EQ(model.FindNodeByNameAndType("Main", ConfigNodeType_Unclassified)->GetNodeType(),
              ConfigNodeType_Enclosure);
    EXPECT_EQ(model.FindNodeByNameAndRootKind("Main", ZoCoreRootNode_VirtualMatrix)->GetNodeType(),
              ConfigNodeType_VirtualMatrix);
    EXPECT_EQ(model.FindNodeByName("main"), nullptr);  // names compare with case

    // Bind targets answer their address, other nodes 0xFFFF.
    EXPECT_EQ(model.GetAddressByName("Main"), 0x100u);
    EXPECT_EQ(model.GetAddressByName("PSU"), 0xFFFFu);

    // A clone of the first node of the kind, owned by the caller.
    std::unique_ptr<ConfigNode> clone = model.CloneByName("Main", ZoCoreRootNode_VirtualMatrix);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetNodeType(), ConfigNodeType_VirtualMatrix);
    EXPECT_FALSE(model.Contains(*clone));
}

// Four kinds the kind lookup never finds, and bindable devices the type
// lookup never finds; the plain name lookup finds them all.
TEST_F(ZoModelTest, KindAndTypeLookupsLeaveOutTheirSpecialCases) {
    struct Case {
        ZoCoreRootNode kind;
        bool found;
    };
    const Case cases[] = {
        {ZoCoreRootNode_StatusPanel, false}, {ZoCoreRootNode_PowerSupply, false},
        {ZoCoreRootNode_FrontPanel, false},  {ZoCoreRootNode_LM32Controller, false},
        {ZoCoreRootNode_SDU16, true},        {ZoCoreRootNode_LM20Controller, true},
    };
    ZoModel model;
    for (const Case& c : cases) {
        std::string name = std::to_string(c.kind);
        name.insert(name.begin(), 'X');
        // Relies on the order of the enumeration: in this table the kinds up to SDU16 are
        // accessories, and those after it are controllers.
        const bool accessory = c.kind <= ZoCoreRootNode_SDU16;
        if (accessory) {
            Add(model, MakeAccessory(name, 0x40, c.kind));
        } else {
            Add(model, MakePanel(name, 0x30, c.kind));
        }
        SCOPED_TRACE(name);
        EXPECT_EQ(model.FindNodeByNameAndRootKind(name, c.kind) != nullptr, c.found);
        // The lookups "OfKind" and "OfType" have no exclusions, unlike their "And" counterparts,
        // so they must find every case of the table.
        EXPECT_NE(model.FindNodeByNameOfKind(name, c.kind), nullptr);
        EXPECT_NE(model.FindNodeByName(name), nullptr);
        const ConfigNodeType type = accessory ? ConfigNodeType_Bindable : ConfigNodeType_Controller;
        EXPECT_EQ(model.FindNodeByNameAndType(name, type) != nullptr, !accessory);
        EXPECT_NE(model.FindNodeByNameOfType(name, type), nullptr);
    }
}

TEST_F(ZoModelTest, FindsDevicesBoundToAnEnclosure) {
    ZoModel model;
    Add(model, MakeEnclosure("Studio", 0x100));
    Enclosure& rack = Add(model, MakeEnclosure("Rack", 0x101));
    // Both devices are called PSU and are of one kind, so insertion order makes loose the answer
    // by name. Only the lookup through Rack can reach bound.
    auto& loose = Add(model, MakeAccessory("PSU", 0x41));
    auto& bound = Add(model, MakeAccessory("PSU", 0x42));
    auto& panel = Add(model, MakePanel("Panel", 0x30));
    ASSERT_EQ(bound.BindToEnclosure(rack), 1u);
    ASSERT_EQ(panel.BindToEnclosure(rack), 1u);

    EXPECT_EQ(model.FindNodeInEnclosure("PSU", "Rack"), &bound);
    EXPECT_EQ(model.FindNodeInEnclosure("PSU", "Studio"), nullptr);
    EXPECT_EQ(model.FindNodeInEnclosure("PSU", ""), &loose);  // the name lookup
    // An enclosure name that matches nothing gives null; the search does not fall back to the name
    // alone.
    EXPECT_EQ(model.FindNodeInEnclosure("PSU", "Nowhere"), nullptr);
    // Only bindable devices (type 3) are looked for, not controllers.
    EXPECT_EQ(model.FindNodeInEnclosure("Panel", "Rack"), nullptr);
}

// A visit of everything shows a bound device right after its enclosure and leaves the unbound ones
// for the end, behind the VMs. A visit by type or by root kind ignores bindings and simply follows
// the order of the set.
TEST_F(ZoModelTest, VisitsByTypeShowUnboundDevicesLast) {
    ZoSignal video("V", "Video", ConnectorSignalType_Video);
    ZoModel model;
    Add(model, MakePanel("FreePanel", 0x30));
    auto& tied = Add(model, MakePanel("TiedPanel", 0x31));
    Add(model, MakeAccessory("FreePSU", 0x41));
    Add(model, MakeVM(1, "VM1"));
    Enclosure& studio = Add(model, MakeEnclosure("Studio", 0x100));
    model.InsertSignal(video);
    ASSERT_EQ(tied.BindToEnclosure(studio), 1u);

    NameRecorder all;
    model.AcceptByType(ConfigNodeType_Unclassified, all);
    // The bound panel shows only through its enclosure.
    EXPECT_EQ(all.seen, (Strings{"signal V", "enclosure Studio", "controller TiedPanel", "vm VM1",
                                 "bindable FreePSU", "controller FreePanel"}));

    NameRecorder controllers;
    model.AcceptByType(ConfigNodeType_Controller, controllers);
    // FreePanel was inserted first, so it leads here, bound or not.
    EXPECT_EQ(controllers.seen, (Strings{"controller FreePanel", "controller TiedPanel"}));

    NameRecorder byKind;
    model.AcceptByRootKind(ZoCoreRootNode_LM10Controller, byKind);
    EXPECT_EQ(byKind.seen, (Strings{"controller FreePanel", "controller TiedPanel"}));

    NameRecorder byName;
    model.AcceptByName("VM1", byName);
    EXPECT_EQ(byName.seen, (Strings{"vm VM1"}));
}

// The whole-model visit takes the unbound devices in set order (type, then
// root kind, then insertion), whatever order they came in, as a save does.
TEST_F(ZoModelTest, TheWholeVisitTakesUnboundDevicesInSetOrder) {
    ZoModel model;
    Add(model, MakePanel("QRD", 0x30, ZoCoreRootNode_QRD12));
    Add(model, MakePanel("LM32", 0x31, ZoCoreRootNode_LM32Controller));
    Add(model, MakeAccessory("PSU", 0x41, ZoCoreRootNode_PowerSupply));
    // LM10-2 goes in before LM10-1 and is visited before it, so neither the name nor the address
    // sorts devices of one kind.
    Add(model, MakePanel("LM10-2", 0x32, ZoCoreRootNode_LM10Controller));
    Add(model, MakeAccessory("Panel", 0x42, ZoCoreRootNode_StatusPanel));
    Add(model, MakePanel("LM10-1", 0x33, ZoCoreRootNode_LM10Controller));
    auto& tied = Add(model, MakePanel("Tied", 0x34, ZoCoreRootNode_LM10Controller));
    Enclosure& studio = Add(model, MakeEnclosure("Studio", 0x100));
    ASSERT_EQ(tied.BindToEnclosure(studio), 1u);

    NameRecorder all;
    model.AcceptByType(ConfigNodeType_Unclassified, all);
    EXPECT_EQ(all.seen, (Strings{"enclosure Studio", "controller Tied", "bindable Panel",
                                 "bindable PSU", "controller LM10-2", "controller LM10-1",
                                 "controller LM32", "controller QRD"}));
    // In the plain order Tied stands between LM10-1 and LM32. The visit above moves it up to
    // Studio and closes the gap, without changing the order of the others.
    EXPECT_EQ(AllNames(model),
              (Strings{"Studio", "Panel", "PSU", "LM10-2", "LM10-1", "Tied", "LM32", "QRD"}));
}

// A device bound to a virtual matrix only has no enclosure to report it: the
// whole-model visit reports it with the devices bound to nothing.
TEST_F(ZoModelTest, VisitsReportDevicesBoundOnlyToAVirtualMatrix) {
    ZoModel model;
    auto& vmPanel = Add(model, MakePanel("VMPanel", 0x30));
    auto& both = Add(model, MakePanel("BothPanel", 0x31));
    VirtualMatrix& vm = Add(model, MakeVM(1, "VM1"));
    Enclosure& studio = Add(model, MakeEnclosure("Studio", 0x100));
    ASSERT_EQ(vmPanel.BindToEnclosure(vm), 1u);
    ASSERT_EQ(both.BindToEnclosure(vm), 1u);
    // The result rises to 2 with the second target, so the earlier binding to the VM stays in
    // place.
    ASSERT_EQ(both.BindToEnclosure(studio), 2u);

    NameRecorder all;
    model.AcceptByType(ConfigNodeType_Unclassified, all);
    // BothPanel is reported once, under Studio; its binding to the VM adds no second entry.
    // VMPanel follows as a leftover, not as a part of VM1.
    EXPECT_EQ(all.seen, (Strings{"enclosure Studio", "controller BothPanel", "vm VM1",
                                 "controller VMPanel"}));
}

TEST_F(ZoModelTest, GetNodeFindsAnyRegisteredNode) {
    ZoModel model;
    auto outside = MakeVM(1, "Outside");
    // The node was never inserted into this model and is found regardless, so a result from
    // GetNode says nothing about membership. Contains answers that.
    EXPECT_EQ(model.GetNode(outside->GetId()), outside.get());
    // Taken just before the failed lookup. The same count afterwards shows that the miss leaves no
    // error object alive.
    const int liveErrors = QvError::PlainCounter().LiveCount();
    EXPECT_EQ(model.GetNode(0xABCDEF), nullptr);
    EXPECT_EQ(QvError::PlainCounter().LiveCount(), liveErrors);
}

TEST_F(ZoModelTest, FreeVMNumberIsTheSmallestUnused) {
    struct Case {
        std::vector<std::uint16_t> numbers;
        std::int32_t free;
    };
    // The cases cover a gap ({0, 1, 3} gives 2), a free start ({1, 2} gives 0), a repeated number
    // ({0, 0, 1} gives 2) and numbers out of order ({2, 1, 0} gives 3).
    const Case cases[] = {{{}, 0}, {{0, 1, 3}, 2}, {{1, 2}, 0}, {{0, 0, 1}, 2}, {{2, 1, 0}, 3}};
    for (const Case& c : cases) {
        ZoModel model;
        for (std::uint16_t n : c.numbers) Add(model, MakeVM(n, "VM" + std::to_string(n)));
        EXPECT_EQ(model.GetFreeVMNumber(), c.free) << testing::PrintToString(c.numbers);
    }
    // A meta VM numbered 0 leaves 0 free.
    ZoModel model;
    Add(model, MakeVM(1, "VM1"));
    Add(model, std::make_unique<FakeMetaVM>(0, "Meta"));
    EXPECT_EQ(model.GetFreeVMNumber(), 0);
}

// The VM queries by name and number look at plain virtual matrices only.
TEST_F(ZoModelTest, AnswersForVirtualMatrices) {
    ZoSignal video("V", "Video", ConnectorSignalType_Video);
    ZoSignal audio("A", "Audio", ConnectorSignalType_Audio);
    ZoSignal spare("S", "Spare", ConnectorSignalType_Audio);
    ZoModel model;
    // Shares the number 5 with Show, so each query below that counted meta VMs would give a
    // different answer.
    Add(model, std::make_unique<FakeMetaVM>(5, "Meta"));
    VirtualMatrix& show = Add(model, MakeVM(5, "Show"));
    Add(model, MakeVM(5, "Show"));  // a namesake of the same number: never answers
    Add(model, MakeVM(7, "Spare"));
    show.AddSignal(&video, nullptr);
    show.AddSignal(&audio, nullptr);
    ASSERT_TRUE(show.AddSourceChannel(1));
    ASSERT_TRUE(show.AddSourceChannel(3));
    ASSERT_TRUE(show.AddDestinationChannel(2));
    // Only channel 3 gets a name. Channel 1 keeps its default, which the checks further down read
    // from the VM instead of assuming a text.
    ASSERT_TRUE(show.SetSourceChannelName(3, "Cam3"));
    ASSERT_TRUE(show.SetDestinationChannelName(2, "Mon"));

    EXPECT_EQ(model.GetVMName(5), "Show");
    EXPECT_EQ(model.GetVMNumber("Show"), 5);
    EXPECT_EQ(model.GetVMNumber("Meta"), 0);
    EXPECT_EQ(model.GetVMName(6), "");
    // The width is the number of signals, here V and A. It is not the number of channels, of which
    // there are two sources and one destination.
    EXPECT_EQ(model.GetVMWidth(5), 2);
    std::uint16_t sources = 0, destinations = 0;
    model.GetVMSize(5, sources, destinations);
    EXPECT_EQ(sources, 2);
    EXPECT_EQ(destinations, 1);

    NameList signals;
    model.GetSignalNames("Show", signals);
    EXPECT_EQ(signals, (Strings{"V", "A"}));
    NumberList vms;
    model.GetVMNumbers(vms);
    // Both plain VMs numbered 5 are listed, since this query does not merge duplicates. A third 5
    // would have to come from the meta VM.
    EXPECT_EQ(vms, (NumberList{5, 5, 7}));

    EXPECT_EQ(model.GetSourceChannelName(5, 3), "Cam3");
    EXPECT_EQ(model.GetSourceChannelName(5, 9), "");
    EXPECT_EQ(model.GetDestinationChannelName(5, 2), "Mon");
    EXPECT_EQ(model.GetDestinationChannelName(6, 2), "");

    // Channel names follow every entry of the number list from its beginning.
    NumberList numbers{9};
    NameList names;
    model.GetSourceChannels("Show", numbers, names);
    std::string firstName;
    show.LookupSourceChannelName(1, firstName);
    EXPECT_EQ(numbers, (NumberList{9, 1, 3}));
    EXPECT_EQ(names, (Strings{"", firstName, "Cam3"}));
    // Both lists have to be emptied first, because the query appends to what it is given.
    numbers.clear();
    names.clear();
    model.GetDestinationChannels("Show", numbers, names);
    EXPECT_EQ(numbers, (NumberList{2}));
    EXPECT_EQ(names, (Strings{"Mon"}));

    EXPECT_TRUE(model.IsInAnyVM(&video));
    EXPECT_FALSE(model.IsInAnyVM(&spare));
    // The query takes any node. A VM that is itself in the model is not inside one, so the answer
    // is false.
    EXPECT_FALSE(model.IsInAnyVM(&show));
    EXPECT_FALSE(model.IsInAnyVM(nullptr));
}

TEST_F(ZoModelTest, AnswersForEnclosures) {
    ZoModel model;
    Add(model, MakeVM(1, "Studio"));  // no enclosure, though it sorts after one
    Enclosure& studio = Add(model, MakeEnclosure("Studio", 0x100));
    // The second Studio sorts behind the first, so it has no say in the label, slot size or
    // connector queries, but its boards are counted.
    Enclosure& copy = Add(model, MakeEnclosure("Studio", 0x200, ZoCoreRootNode_Torvane, 4));
    studio.PopulateGenericBoards();

    EXPECT_EQ(model.GetEnclosureLabel("Studio"), "Studio label");
    EXPECT_EQ(model.GetEnclosureLabel("VM"), "");
    EXPECT_EQ(model.GetInputSlotSize("Studio"), studio.GetInputSlotSize());
    EXPECT_EQ(model.GetOutputSlotSize("Studio"), studio.GetOutputSlotSize());
    EXPECT_GT(model.GetInputSlotSize("Studio"), 0);

    // Every enclosure of the name adds its boards.
    std::vector<std::uint16_t> ids;
    model.GetBoardIds("Studio", ids);
    // One id for each slot of both enclosures, so two enclosures of one name cannot be told apart
    // in this list.
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(studio.GetSlotCount() + copy.GetSlotCount()));

    const std::int32_t inputs = studio.GetInputCount(0);
    // An assertion that ends the test, because the calls below use connector 1 through its pointer
    // without checking it.
    ASSERT_GT(inputs, 0);
    EXPECT_EQ(model.GetInputConnectorName("Studio", 1, 0),
              studio.GetInputConnector(1, 0)->GetName());
    EXPECT_EQ(model.GetInputConnectorName("Studio", inputs, 0),
              studio.GetInputConnector(inputs, 0)->GetName());
    // Connector numbers run from 1 to the count. Both neighbours of that range, 0 and inputs + 1,
    // give an empty name and no error.
    EXPECT_EQ(model.GetInputConnectorName("Studio", inputs + 1, 0), "");
    EXPECT_EQ(model.GetInputConnectorName("Studio", 0, 0), "");
    EXPECT_EQ(model.GetOutputConnectorName("Studio", 1, 0),
              studio.GetOutputConnector(1, 0)->GetName());
    EXPECT_EQ(model.GetOutputConnectorName("Nowhere", 1, 0), "");
}

TEST_F(ZoModelTest, NamesTheEnclosureOfAnAddressOnlyWhenItIsUnique) {
    ZoModel model;
    Add(model, MakeEnclosure("A", 0x100));
    Add(model, MakeEnclosure("B", 0x200));
    Add(model, MakeEnclosure("C", 0x200));
    Add(model, MakeAccessory("PSU", 0x300));

    std::string name;
    EXPECT_TRUE(model.GetEnclosureNameByAddress(0x100, name));
    EXPECT_EQ(name, "A");
    EXPECT_FALSE(model.GetEnclosureNameByAddress(0x200, name));
    // The name is overwritten although the result is false: with two enclosures at one address the
    // first is still written. Only an address without any enclosure leaves the text as it was.
    EXPECT_EQ(name, "B");
    name = "kept";
    EXPECT_FALSE(model.GetEnclosureNameByAddress(0x300, name));  // a device, no enclosure
    EXPECT_EQ(name, "kept");
}

TEST_F(ZoModelTest, FindsTheFirstNodeOfAnAddress) {
    ZoModel model;
    auto& psu = Add(model, MakeAccessory("PSU", 0x100));
    Enclosure& frame = Add(model, MakeEnclosure("Frame", 0x100));
    VirtualMatrix& vm = Add(model, MakeVM(3, "VM3"));
    EXPECT_EQ(model.FindNodeByAddress(0x100), &frame);  // enclosures sort first
    EXPECT_EQ(model.FindNodeByAddress(0x80000003u), &vm);
    // Moves the enclosure to another address while it is in the model. The device behind it
    // becomes the answer for 0x100 at once, without any new insertion.
    frame.SetQvNetID(0x101);
    EXPECT_EQ(model.FindNodeByAddress(0x100), &psu);
    EXPECT_EQ(model.FindNodeByAddress(0x101), &frame);
    EXPECT_EQ(model.FindNodeByAddress(0), nullptr);
}

// The lookups answer from indexes; renaming, readdressing, inserting and
// removing nodes must show at once.
TEST_F(ZoModelTest, LookupsFollowEveryChangeOfNamesAndAddresses) {
    ZoModel model;
    VirtualMatrix& vm = Add(model, MakeVM(1, "Main"));
    auto& psu = Add(model, MakeAccessory("PSU", 0x41));
    ASSERT_EQ(model.FindNodeByName("Main"), &vm);

    ASSERT_TRUE(vm.SetName("Show"));
    // The old name has to disappear as well as the new one appear; an index that only adds entries
    // would pass the second check and fail this one.
    EXPECT_EQ(model.FindNodeByName("Main"), nullptr);
    EXPECT_EQ(model.FindNodeByName("Show"), &vm);

    // A new number also moves the VM's address, to 0x80000000 + 9, so a lookup by address has to
    // follow although no address was set directly.
    vm.SetNumber(9);
    EXPECT_EQ(model.FindNodeByAddress(0x80000009u), &vm);
    EXPECT_EQ(model.GetVMName(9), "Show");
    psu.SetQvNetID(0x55);
    EXPECT_EQ(model.FindNodeByAddress(0x41), nullptr);
    EXPECT_EQ(model.FindNodeByAddress(0x55), &psu);

    // A namesake that sorts earlier takes over at once.
    Enclosure& frame = Add(model, MakeEnclosure("Show", 0x55));
    EXPECT_EQ(model.FindNodeByName("Show"), &frame);
    EXPECT_EQ(model.FindNodeByAddress(0x55), &frame);

    // Kept in a variable so that the node stays alive for the renaming below. Both former holders
    // have to answer again once it is out.
    std::unique_ptr<ConfigNode> removed = model.RemoveNode(frame);
    EXPECT_EQ(model.FindNodeByName("Show"), &vm);
    EXPECT_EQ(model.FindNodeByAddress(0x55), &psu);
    // A node renamed out of the model changes nothing in it.
    removed->SetName("Gone");
    EXPECT_EQ(model.FindNodeByName("Gone"), nullptr);
}

// Destroying the model deletes the VMs before the meta VMs that hold them:
// each meta VM drops its constituents first.
TEST_F(ZoModelTest, DestructionDetachesConstituentsFirst) {
    // Lives outside the block because the meta VMs still write to it while the model is being
    // destroyed.
    std::vector<std::string> log;
    ZoSignal video("V", "Video", ConnectorSignalType_Video);
    {
        ZoModel model;
        VirtualMatrix& a = Add(model, MakeVM(1, "A"));
        VirtualMatrix& b = Add(model, MakeVM(2, "B"));
        Add(model, MakeVM(3, "Plain"));
        a.AddSignal(&video, nullptr);
        model.InsertSignal(video);
        auto& dsr = Add(model, std::make_unique<FakeMetaVM>(10, "DSR", ConfigNodeType_MSRVM,
                                                            ZoCoreRootNode_MSRVM, &log));
        auto& apr = Add(model, std::make_unique<FakeMetaVM>(11, "APR", ConfigNodeType_LoopingVM,
                                                            ZoCoreRootNode_LoopingVM, &log));
        dsr.Hold(a);
        // In the order of the set the VMs come before the meta VMs. A deletion that simply
        // followed it would destroy A while DSR still holds it, so both "drops" entries have to
        // come before the first "destroyed" one.
        apr.Hold(b);
    }
    EXPECT_EQ(log, (Strings{"DSR drops A", "APR drops B", "DSR destroyed holding 0",
                            "APR destroyed holding 0"}));
    EXPECT_EQ(video.GetName(), "V");  // the catalogue's signal lives on
}

TEST_F(ZoModelTest, ClearEmptiesTheModelAsItsDestructionDoes) {
    std::vector<std::string> log;
    ZoModel model;
    VirtualMatrix& a = Add(model, MakeVM(1, "A"));
    Add(model,
        std::make_unique<FakeMetaVM>(10, "DSR", ConfigNodeType_MSRVM, ZoCoreRootNode_MSRVM, &log))
        .Hold(a);
    model.SetStateFlag(1);
    model.SetDDConfigString("dd");
    // From here on the reference a names a deleted node and must not be used.
    model.Clear();
    EXPECT_TRUE(model.IsEmpty());
    EXPECT_EQ(model.FindNodeByName("A"), nullptr);
    EXPECT_EQ(log, (Strings{"DSR drops A", "DSR destroyed holding 0"}));
    // Clear removes the nodes only; the state flag and the configuration string survive it.
    EXPECT_EQ(model.GetStateFlag(), 1);
    EXPECT_EQ(model.GetDDConfigString(), "dd");
    // The name is free again, and the lookup has to give the new node rather than a trace of the
    // old one.
    Add(model, MakeVM(1, "A"));
    EXPECT_NE(model.FindNodeByName("A"), nullptr);
}

TEST_F(ZoModelTest, AssertValidStopsAtTheFirstInvalidNode) {
    ZoModel model;
    Add(model, MakeAccessory("PSU"));
    EXPECT_TRUE(model.AssertValid());
    // One invalid node is enough to make the whole model invalid, even with a valid one beside it.
    Add(model, MakeVM(1, "Empty"));  // no channels: not valid
    EXPECT_FALSE(model.AssertValid());
}

// Two models are equal when their flags match and both are empty or both hold something. The
// result therefore cannot show whether the contents changed.
TEST_F(ZoModelTest, IsEqualComparesStateFlagAndEmptiness) {
    ZoModel empty0;
    ZoModel empty1;
    empty1.SetStateFlag(1);
    ZoModel full0;
    Add(full0, MakeVM(1, "A"));
    ZoModel other0;
    Add(other0, MakeEnclosure("B", 0x100));
    EXPECT_TRUE(empty0.IsEqual(ZoModel()));
    EXPECT_FALSE(empty0.IsEqual(empty1));
    EXPECT_FALSE(empty0.IsEqual(full0));
    EXPECT_TRUE(full0.IsEqual(other0));  // the nodes themselves do not count
}

// The device operations go to the installed implementation.
class RecordingDeviceOperations : public ModelDeviceOperations {
public:
    // Keeps a reference, so the vector has to exist for as long as this object is installed.
    explicit RecordingDeviceOperations(std::vector<std::string>& calls) : calls_(calls) {}
    bool Discover(ZoModel& model, QvProgress&, ExceptionAccumulator&) override {
        calls_.push_back("Discover " + std::to_string(model.GetNodeCount()));
        return true;
    }
    bool DiscoverNetwork(ZoModel&, QvProgress&, ExceptionAccumulator&) override {
        calls_.push_back("DiscoverNetwork");
        // Differs from Discover on purpose of contrast: the false has to arrive at the caller of
        // the model unchanged.
        return false;
    }
    void BindDiscoveredDevices(ZoModel&, const NodeList& nodes) override {
        calls_.push_back("Bind " + std::to_string(nodes.size()));
    }
    bool Reboot(ZoModel&, ExceptionAccumulator&, QvProgress&, const NodeList* nodes) override {
        // A null pointer stands for all devices, and a list, even one without entries, for a
        // selection. The two must stay distinct on their way through the model.
        calls_.push_back(nodes ? "Reboot list" : "Reboot all");
        return true;
    }

private:
    std::vector<std::string>& calls_;
};

TEST_F(ZoModelTest, DeviceOperationsGoToTheInstalledImplementation) {
    ZoModel model;
    ExceptionAccumulator errors;
    QvProgress& progress = test::model::PassedOnProgress();
    // Without an installed implementation a device call is a coding error, not a quiet failure.
    // This has to be checked before the fake goes in.
    EXPECT_THROW(model.Discover(progress, errors), QvCodingError);

    std::vector<std::string> calls;
    // The installation is shared by the whole process and returns what it replaces. The old one is
    // kept so that it can go back before calls goes out of scope.
    auto previous =
        InstallModelDeviceOperations(std::make_unique<RecordingDeviceOperations>(calls));
    Add(model, MakeVM(1, "A"));
    EXPECT_TRUE(model.Discover(progress, errors));
    EXPECT_FALSE(model.DiscoverNetwork(progress, errors));
    // Two null nodes suffice because the fake looks at the length of the list and never at its
    // entries.
    model.BindDiscoveredDevices(NodeList{nullptr, nullptr});
    EXPECT_TRUE(model.Reboot(errors, progress));
    NodeList some;
    EXPECT_TRUE(model.Reboot(errors, progress, &some));
    InstallModelDeviceOperations(std::move(previous));
    EXPECT_EQ(calls,
              (Strings{"Discover 1", "DiscoverNetwork", "Bind 2", "Reboot all", "Reboot list"}));
}


// A walk that enters one VM into an empty model, or nothing, and may end
// by an exception after it.
class FillingDeviceOperations : public ModelDeviceOperations {
public:
    bool Discover(ZoModel& model, QvProgress&, ExceptionAccumulator&) override {
        return Walk(model);
    }
    bool DiscoverNetwork(ZoModel& model, QvProgress&, ExceptionAccumulator&) override {
        return Walk(model);
    }
    void BindDiscoveredDevices(ZoModel&, const NodeList&) override {}
    bool Reboot(ZoModel&, ExceptionAccumulator&, QvProgress&, const NodeList*) override {
        return true;
    }

    // These two switches are changed between the cases of the test, while the object stays
    // installed.
    bool enters = true;
    bool throws = false;

private:
    // Refuses a model that holds anything. The node goes in before the exception is thrown, so a
    // walk that fails can still leave a filled model behind.
    bool Walk(ZoModel& model) {
        if (!model.IsEmpty()) return false;
        if (enters) Add(model, MakeVM(7, "Found"));
        if (throws) throw QvError("link lost", ErrorRating_Error);
        return enters;
    }
};

TEST_F(ZoModelTest, AModelThatADiscoveryFilledCameFromTheDevicesUntilItIsEmptied) {
    struct Case {
        const char* name;
        bool network;
        bool startsWithANode;
        bool enters;
        bool throws;
        bool fromDevices;
    };
    // The expected mark does not depend on how the walk ends: in the third case it throws after
    // adding a device and the model still counts as filled by devices. A walk that adds nothing,
    // or is refused, leaves the mark off.
    const Case cases[] = {
        {"discovered", false, false, true, false, true},
        {"devices only", true, false, true, false, true},
        {"the walk ended by an error after a device", false, false, true, true, true},
        {"nothing answered", false, false, false, false, false},
        {"a model that held nodes is refused", false, true, true, false, false},
        {"devices only, into a model that held nodes", true, true, true, false, false},
    };
    auto owned = std::make_unique<FillingDeviceOperations>();
    // Taken before the pointer is moved away. The object lives on as the installed implementation,
    // so the reference holds until the previous one is put back.
    FillingDeviceOperations& walk = *owned;
    auto previous = InstallModelDeviceOperations(std::move(owned));
    ExceptionAccumulator errors;
    QvProgress& progress = test::model::PassedOnProgress();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZoModel model;
        EXPECT_FALSE(model.CameFromDevices());
        if (c.startsWithANode) Add(model, MakeEnclosure("Built", 0x100));
        walk.enters = c.enters;
        walk.throws = c.throws;
        try {
            (void)(c.network ? model.DiscoverNetwork(progress, errors)
                             : model.Discover(progress, errors));
        } catch (const QvError&) {
            // An exception is right only in the cases that ask for one; in the others this check
            // fails the test.
            EXPECT_TRUE(c.throws);
        }
        EXPECT_EQ(model.CameFromDevices(), c.fromDevices);
    }

    // Emptied, by Clear or by taking out its last node, it holds nothing of
    // the devices'; what is built into it then is not theirs.
    ZoModel cleared;
    // The walk still has the switches of the last case, entering a node and not throwing, so this
    // discovery fills the model.
    ASSERT_TRUE(cleared.Discover(progress, errors));
    cleared.Clear();
    EXPECT_FALSE(cleared.CameFromDevices());
    ZoModel removed;
    ASSERT_TRUE(removed.Discover(progress, errors));
    // Found is the only node, so its removal empties the model and has to clear the mark just as
    // Clear does.
    std::unique_ptr<ConfigNode> last = removed.RemoveNode(*removed.FindNodeByName("Found"));
    EXPECT_FALSE(removed.CameFromDevices());
    Add(removed, MakeVM(1, "Built"));
    // The mark must not return when the model is filled by hand after it was emptied.
    EXPECT_FALSE(removed.CameFromDevices());
    // Ends the life of the walk as well: the object it returns is dropped here, and the reference
    // must not be used after it.
    InstallModelDeviceOperations(std::move(previous));
}

}  // namespace
}  // namespace qv
