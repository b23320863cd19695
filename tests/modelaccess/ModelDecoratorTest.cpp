/*
 * Wraps a filled ZoModel in decorators and compares what they answer with what the model answers.
 * The fixture builds the nodes, and Answers turns a long row of query results into a list of
 * strings, so model, decorator and a decorator around a decorator can be compared in one step. The
 * tests then look at state shared between decorators, at the lookups that differ from the
 * interface, at destruction and at thrown errors. Nodes belong to the model, while the signal
 * belongs to the fixture and has to outlive them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "modelaccess/AbstractZoModelDecorator.h"
#include "modelaccess/ModelTestSupport.h"

// The decorator base: it forwards every model operation, adds its own name
// lookups without the interface's special cases, and never owns the model.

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
using ModelDecoratorTest = test::model::ModelTest;

using Strings = std::vector<std::string>;

// The smallest decorator: the base alone, plus a way to record an error of
// its own and to reach the concrete model.
class PlainDecorator : public AbstractZoModelDecorator {
public:
    explicit PlainDecorator(AbstractZoModel& model) : AbstractZoModelDecorator(model) {}
    // Gives the decorator an error of its own to hold, so that a test can destroy it in that
    // state.
    void RecordOwnError(const char* text) { GetOwnErrors().Add(QvError(text, ErrorRating_Error)); }
    ZoModel* Concrete() const { return GetZoModel(); }
};

// A model with one node of each kind the queries tell apart.
class PopulatedModel : public ModelDecoratorTest {
protected:
    // The base set-up comes first: it asserts that the node registry is empty and installs the
    // enclosure services, so no node may be made before it.
    void SetUp() override {
        ModelDecoratorTest::SetUp();
        video = std::make_unique<ZoSignal>("V", "Video", ConnectorSignalType_Video);
        studio = &Add(model, MakeEnclosure("Studio", 0x100));
        studio->PopulateGenericBoards();
        vm = &Add(model, MakeVM(2, "Show"));
        // The VM gets a raw pointer; the fixture keeps the ownership of the signal.
        vm->AddSignal(video.get(), nullptr);
        ASSERT_TRUE(vm->AddSourceChannel(1));
        ASSERT_TRUE(vm->AddDestinationChannel(1));
        ASSERT_TRUE(vm->SetSourceChannelName(1, "Cam"));
        Add(model, std::make_unique<FakeMetaVM>(0, "Meta"));
        psu = &Add(model, MakeAccessory("PSU", 0x41));
        panel = &Add(model, MakeAccessory("Panel", 0x42, ZoCoreRootNode_StatusPanel));
        bound = &Add(model, MakePanel("Bound", 0x30));
        // The result is the number of bindings the node itself now has. Both calls therefore give
        // 1, although the two nodes share one enclosure.
        ASSERT_EQ(bound->BindToEnclosure(*studio), 1u);
        ASSERT_EQ(psu->BindToEnclosure(*studio), 1u);
        model.InsertSignal(*video);
    }
    void TearDown() override {
        // The order matters: the nodes that refer to the signal go first, then the signal, and
        // last the base tear-down, which expects the registry to be empty again.
        model.Clear();
        video.reset();
        ModelDecoratorTest::TearDown();
    }

    // Every query of the interface, answered by the model given.
    static Strings Answers(const AbstractZoModel& m) {
        Strings out;
        // A lookup that finds nothing becomes "-", so a miss can be compared like a hit and no
        // null is dereferenced.
        const auto name = [](const ConfigNode* node) { return node ? node->GetName() : "-"; };
        out.push_back(std::to_string(m.IsEmpty()) + std::to_string(m.AssertValid()) +
                      std::to_string(m.GetStateFlag()));
        for (const std::string& n : AllNames(m)) out.push_back(n);
        NodeList nodes;
        m.GetNodesByRootKind(ZoCoreRootNode_PowerSupply, nodes);
        m.GetNodesByType(ConfigNodeType_Controller, nodes);
        for (const ConfigNode* node : nodes) out.push_back(name(node));
        // The calls below share one list of names and one of numbers, so their order is part of
        // the result. A new query belongs in the same place for every model, which holds as long
        // as it is added here.
        NameList names;
        m.GetNamesByRootKind(ZoCoreRootNode_VirtualMatrix, names);
        m.GetSignalNames("Show", names);
        NumberList numbers;
        m.GetSourceChannels("Show", numbers, names);
        m.GetDestinationChannels("Show", numbers, names);
        m.GetVMNumbers(numbers);
        for (const std::string& n : names) out.push_back(n);
        for (std::uint16_t n : numbers) out.push_back(std::to_string(n));
        out.push_back(m.GetLabelByName("Studio") + "|" +
                      std::to_string(m.GetAddressByName("Show")));
        out.push_back(name(m.FindNodeByName("PSU")) +
                      name(m.FindNodeByNameAndRootKind("Panel", ZoCoreRootNode_StatusPanel)) +
                      name(m.FindNodeByNameAndType("PSU", ConfigNodeType_Bindable)) +
                      name(m.FindNodeInEnclosure("PSU", "Studio")));
        out.push_back(std::to_string(m.IsInAnyVM(m.FindNodeByName("V"))));
        out.push_back(m.GetSourceChannelName(2, 1) + m.GetDestinationChannelName(2, 1) +
                      m.GetVMName(2) + std::to_string(m.GetVMNumber("Show")) +
                      std::to_string(m.GetFreeVMNumber()) + std::to_string(m.GetVMWidth(2)));
        // Both start at 0, so the text below is defined even for a query that leaves them as they
        // are.
        std::uint16_t sources = 0, destinations = 0;
        m.GetVMSize(2, sources, destinations);
        out.push_back(std::to_string(sources) + "x" + std::to_string(destinations));
        std::vector<std::uint16_t> boards;
        m.GetBoardIds("Studio", boards);
        out.push_back(std::to_string(boards.size()) + m.GetEnclosureLabel("Studio") +
                      std::to_string(m.GetInputSlotSize("Studio")) +
                      std::to_string(m.GetOutputSlotSize("Studio")) +
                      m.GetInputConnectorName("Studio", 2, 0) +
                      m.GetOutputConnectorName("Studio", 3, 0));
        std::string enclosure;
        // The right operand is bound by reference and read when the strings are joined, after the
        // call on the left has run, so the text holds the name that the call filled in.
        out.push_back(std::to_string(m.GetEnclosureNameByAddress(0x100, enclosure)) + enclosure);
        std::unique_ptr<ConfigNode> clone = m.CloneByName("Show", ZoCoreRootNode_VirtualMatrix);
        out.push_back(name(clone.get()));
        return out;
    }

    // Stands for the signal catalogue, which outlives every model.
    std::unique_ptr<ZoSignal> video;
    ZoModel model;
    Enclosure* studio = nullptr;
    VirtualMatrix* vm = nullptr;
    BindableNode* psu = nullptr;
    BindableNode* panel = nullptr;
    BindableNode* bound = nullptr;
};

TEST_F(PopulatedModel, ADecoratorAnswersEveryQueryAsTheModelDoes) {
    PlainDecorator decorator(model);
    // The cast selects the constructor that wraps a model. With a plain PlainDecorator argument
    // the copy constructor would be the better match, and there would be no second layer to test.
    PlainDecorator outer(static_cast<AbstractZoModel&>(decorator));
    const Strings expected = Answers(model);
    EXPECT_EQ(Answers(decorator), expected);
    EXPECT_EQ(Answers(outer), expected);
    // GetModel is checked on the inner decorator, Concrete on the outer one, which has to reach
    // through both layers to arrive at the ZoModel.
    EXPECT_EQ(&decorator.GetModel(), &model);
    EXPECT_EQ(outer.Concrete(), &model);

    // Visits go through unchanged.
    NameRecorder direct;
    NameRecorder forwarded;
    model.AcceptByType(ConfigNodeType_Unclassified, direct);
    decorator.AcceptByType(ConfigNodeType_Unclassified, forwarded);
    model.AcceptByName("Show", direct);
    decorator.AcceptByName("Show", forwarded);
    model.AcceptByRootKind(ZoCoreRootNode_StatusPanel, direct);
    decorator.AcceptByRootKind(ZoCoreRootNode_StatusPanel, forwarded);
    EXPECT_EQ(forwarded.seen, direct.seen);
    EXPECT_EQ(decorator.GetNode(vm->GetId()), vm);
}

TEST_F(PopulatedModel, EditsThroughOneDecoratorShowThroughAnother) {
    PlainDecorator first(model);
    PlainDecorator second(model);
    first.SetStateFlag(1);
    EXPECT_EQ(second.GetStateFlag(), 1);
    EXPECT_EQ(model.GetStateFlag(), 1);

    // The fixture's VM has number 2, so 0 and 1 are free. Once 0 is taken, the next free number is
    // 1.
    Add(model, MakeVM(0, "Added"));
    // The rename goes straight to the node, past both decorators. A decorator that kept names of
    // its own would still find "Show" below.
    vm->SetName("Renamed");
    EXPECT_EQ(second.GetVMName(0), "Added");
    EXPECT_EQ(second.GetFreeVMNumber(), 1);
    EXPECT_EQ(second.GetVMNumber("Renamed"), 2);
    EXPECT_EQ(second.FindNodeByName("Show"), nullptr);
    // No node is called "Show" any more, so the queries by that name now also compare how model
    // and decorator answer a miss.
    EXPECT_EQ(Answers(second), Answers(model));
}

TEST_F(PopulatedModel, ItsOwnLookupsTreatNoTypeOrKindSpecially) {
    PlainDecorator decorator(model);
    // The interface lookup by type finds nothing for Bindable, while the decorator's own overload
    // on the next line finds the same node by the same name and type. The pair with the root kind
    // below shows the same difference.
    EXPECT_EQ(decorator.FindNodeByNameAndType("PSU", ConfigNodeType_Bindable), nullptr);
    EXPECT_EQ(decorator.FindNodeByName("PSU", ConfigNodeType_Bindable), psu);
    EXPECT_EQ(decorator.FindNodeByNameAndRootKind("Panel", ZoCoreRootNode_StatusPanel), nullptr);
    EXPECT_EQ(decorator.FindNodeByName("Panel", ZoCoreRootNode_StatusPanel), panel);
    // Unclassified is a node type like any other here, not "any type".
    EXPECT_EQ(decorator.FindNodeByName("Show", ConfigNodeType_Unclassified), nullptr);
    EXPECT_EQ(decorator.FindNodeByName("Show", ConfigNodeType_VirtualMatrix), vm);
    // The fixture keeps no pointer to the meta VM, so its name is compared. The next line shows
    // that the kind must match too: "Show" exists, but not as this kind.
    EXPECT_EQ(decorator.FindNodeByName("Meta", ZoCoreRootNode_MSRVM)->GetName(), "Meta");
    EXPECT_EQ(decorator.FindNodeByName("Show", ZoCoreRootNode_MSRVM), nullptr);
    // Through a decorator in between as well.
    PlainDecorator outer(static_cast<AbstractZoModel&>(decorator));
    EXPECT_EQ(outer.FindNodeByName("PSU", ConfigNodeType_Bindable), psu);
}

TEST_F(PopulatedModel, DestroyingADecoratorLeavesTheModelWhole) {
    const Strings before = Answers(model);
    const std::size_t nodes = model.GetNodeCount();
    {
        PlainDecorator decorator(model);
        decorator.RecordOwnError("a step failed");
        decorator.SetStateFlag(1);
    }
    // The flag set through the decorator lives in the model and outlasts the decorator. It is part
    // of Answers, so it must go back to 0 before the comparison with the earlier list.
    model.SetStateFlag(0);
    EXPECT_EQ(model.GetNodeCount(), nodes);
    EXPECT_EQ(Answers(model), before);
    EXPECT_TRUE(bound->IsBoundTo(*studio));
}

TEST_F(PopulatedModel, WhatTheModelRaisesPassesThrough) {
    PlainDecorator decorator(model);
    ExceptionAccumulator errors;
    // The comparisons answer what the model answers.
    ExceptionAccumulator compared;
    // Model and decorator each fill an accumulator of their own, so the number of errors can be
    // compared as well as the results.
    ExceptionAccumulator direct;
    EXPECT_EQ(decorator.Compare(model, compared), model.Compare(model, direct));
    EXPECT_EQ(decorator.CompareNodes(model, compared, ConfigNodeType_Enclosure),
              model.CompareNodes(model, direct, ConfigNodeType_Enclosure));
    EXPECT_EQ(compared.Count(), direct.Count());
    // The acceptance checks answer as the model does.
    for (const char* name : {"ABC", "A=B", "Studio"}) {
        EXPECT_EQ(decorator.ValidateAbbreviations(name), model.ValidateAbbreviations(name)) << name;
    }
    // 0x100 is the studio's address, while 0x999 is not among the addresses the fixture hands out,
    // so both a taken and a new address are asked about.
    for (std::uint32_t address : {0x100u, 0x999u, 0xFFFFFFu}) {
        EXPECT_EQ(decorator.ValidateAddresses(address), model.ValidateAddresses(address));
    }
    // The failure has to arrive as an exception and leave the accumulator empty. It must also come
    // before the progress object is used, since that is bare storage.
    EXPECT_THROW(decorator.Discover(test::model::PassedOnProgress(), errors), QvCodingError);
    EXPECT_TRUE(errors.IsEmpty());
}

}  // namespace
}  // namespace qv
