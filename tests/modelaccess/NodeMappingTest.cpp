#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/TestNodes.h"
#include "modelaccess/ModelTestSupport.h"
#include "modelaccess/ZoModel.h"

// The one-to-one mapping of two node lists, the model's flag normalisation
// and the kind names of its messages.

namespace qv::test {
namespace {

// The scores of trial comparisons by (source name, target name), and how
// often each pair was compared. A missing pair scores 0; the score -1 throws.
struct ScoreTable {
    std::map<std::pair<std::string, std::string>, int> scores;
    std::map<std::pair<std::string, std::string>, int> calls;
};

class ScoredNode : public LeafNode {
public:
    ScoredNode(const std::string& name, ScoreTable& table) : LeafNode(name), table_(table) {}

    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override {
        const auto key = std::make_pair(GetName(), other.GetName());
        ++table_.calls[key];
        // A trial must not reach the caller's accumulator or flags.
        errors.Add(QvError("trial", ErrorRating_Error));
        flags.set(CompareGrade_Incompatible);
        const auto it = table_.scores.find(key);
        const int score = it == table_.scores.end() ? 0 : it->second;
        if (score == -1) throw std::runtime_error("comparison failed");
        return score;
    }

private:
    ScoreTable& table_;
};

class NodeMappingTest : public ::testing::Test {
protected:
    NodeList Nodes(std::initializer_list<const char*> names) {
        NodeList list;
        for (const char* name : names) {
            nodes_.push_back(std::make_unique<ScoredNode>(name, table));
            list.push_back(nodes_.back().get());
        }
        return list;
    }
    void Score(const char* source, const char* target, int score) {
        table.scores[{source, target}] = score;
    }
    // "source>target" per pair, "-" for no node.
    static std::vector<std::string> Pairs(const NodeMapping& mapping) {
        std::vector<std::string> out;
        for (const NodePair& p : mapping.Pairs()) {
            out.push_back((p.source ? p.source->GetName() : "-") + ">" +
                          (p.target ? p.target->GetName() : "-"));
        }
        return out;
    }

    ScoreTable table;
    NodeMapping mapping;

private:
    std::vector<std::unique_ptr<ConfigNode>> nodes_;
};

TEST_F(NodeMappingTest, TwoEmptyListsMapToNothing) {
    EXPECT_TRUE(ZoModel::MapOneToOne(mapping, {}, {}));
    EXPECT_TRUE(mapping.IsEmpty());
}

TEST_F(NodeMappingTest, UniqueBestScoresPairInTheFirstPass) {
    const NodeList source = Nodes({"a", "b"});
    const NodeList target = Nodes({"p", "q", "r"});
    Score("a", "q", 90);
    Score("a", "p", 40);
    Score("b", "p", 70);
    Score("b", "r", 20);
    EXPECT_TRUE(ZoModel::MapOneToOne(mapping, source, target));
    // The target without counterpart comes first.
    EXPECT_EQ(Pairs(mapping), (std::vector<std::string>{"->r", "a>q", "b>p"}));
}

// a ties between p and q; b's unique best takes p, and the second pass, from
// the target side, gives q to a.
TEST_F(NodeMappingTest, ATieIsLeftToTheSecondPass) {
    const NodeList source = Nodes({"a", "b"});
    const NodeList target = Nodes({"p", "q"});
    Score("a", "p", 50);
    Score("a", "q", 50);
    Score("b", "p", 60);
    Score("b", "q", 10);
    EXPECT_TRUE(ZoModel::MapOneToOne(mapping, source, target));
    EXPECT_EQ(Pairs(mapping), (std::vector<std::string>{"b>p", "a>q"}));
}

// Every score alike: both sides tie, and the third pass takes the first
// target of the highest score for each source in turn.
TEST_F(NodeMappingTest, TiesOnBothSidesAreLeftToTheThirdPass) {
    const NodeList source = Nodes({"a", "b", "c"});
    const NodeList target = Nodes({"p", "q", "r"});
    for (const char* s : {"a", "b", "c"}) {
        for (const char* t : {"p", "q", "r"}) Score(s, t, 50);
    }
    Score("c", "r", 30);
    EXPECT_TRUE(ZoModel::MapOneToOne(mapping, source, target));
    EXPECT_EQ(Pairs(mapping), (std::vector<std::string>{"a>p", "b>q", "c>r"}));
    // Each pair was compared once, however many passes looked at it.
    for (const auto& [pair, calls] : table.calls) {
        EXPECT_EQ(calls, 1) << pair.first << ">" << pair.second;
    }
    EXPECT_EQ(table.calls.size(), 9u);
}

// Equal scores of 0 are no tie, and 0 is no likeness.
TEST_F(NodeMappingTest, ANodeThatScoresZeroEverywhereFailsTheMapping) {
    const NodeList source = Nodes({"a", "b"});
    const NodeList target = Nodes({"p", "q"});
    Score("b", "p", 70);
    EXPECT_FALSE(ZoModel::MapOneToOne(mapping, source, target));
    EXPECT_EQ(Pairs(mapping), (std::vector<std::string>{"->q", "b>p", "a>-"}));
}

TEST_F(NodeMappingTest, NegativeScoresAreNoLikeness) {
    const NodeList source = Nodes({"a"});
    const NodeList target = Nodes({"p"});
    Score("a", "p", -5);
    EXPECT_FALSE(ZoModel::MapOneToOne(mapping, source, target));
}

// One empty list needs no pair at all: the other list's nodes stand alone.
TEST_F(NodeMappingTest, AnEmptySideMapsTrivially) {
    EXPECT_TRUE(ZoModel::MapOneToOne(mapping, {}, Nodes({"p", "q"})));
    EXPECT_EQ(Pairs(mapping), (std::vector<std::string>{"->p", "->q"}));
    NodeMapping other;
    EXPECT_TRUE(ZoModel::MapOneToOne(other, Nodes({"a"}), {}));
    EXPECT_EQ(Pairs(other), (std::vector<std::string>{"a>-"}));
}

TEST_F(NodeMappingTest, AnErrorOfATrialComparisonPassesToTheCaller) {
    const NodeList source = Nodes({"a"});
    const NodeList target = Nodes({"p"});
    Score("a", "p", -1);
    EXPECT_THROW(ZoModel::MapOneToOne(mapping, source, target), std::runtime_error);
}

TEST_F(NodeMappingTest, APairOfNoNodesIsACodingError) {
    EXPECT_THROW(mapping.Add(nullptr, nullptr), QvCodingError);
}

// --- NormalizeCompareFlags -----------------------------------------------------------

struct NormalizeCase {
    std::vector<int> in;
    std::vector<int> out;
};

CompareFlags Flags(const std::vector<int>& bits) {
    CompareFlags flags;
    for (int bit : bits) flags.set(static_cast<std::size_t>(bit));
    return flags;
}

TEST(ModelCompareFlags, NormalizeKeepsTheWorstGradeAndSettlesIdentical) {
    const std::vector<NormalizeCase> cases = {
        {{}, {}},
        {{1}, {1}},
        {{1, 2}, {2}},
        {{1, 2, 3}, {3}},
        {{1, 3, 10}, {10}},
        {{1, 2, 10, 11}, {11}},
        {{0, 1, 2, 3, 10, 11}, {0}},
        // Inclusion with Extension: a quantified difference.
        {{1, 2, 14, 15}, {11}},
        {{0, 14, 15}, {0}},
        // Superset with Subset: incompatible alone.
        {{1, 2, 12, 13}, {0}},
        {{3, 12, 13, 14}, {0}},
        // Superset or Subset alone stays, and Identical goes.
        {{1, 12}, {12}},
        {{1, 13}, {13}},
        {{1, 3, 13}, {3, 13}},
        {{0, 12}, {0, 12}},
        // Inclusion or Extension alone stays.
        {{1, 14}, {1, 14}},
    };
    for (const NormalizeCase& c : cases) {
        CompareFlags flags = Flags(c.in);
        ZoModel::NormalizeCompareFlags(flags);
        EXPECT_EQ(flags, Flags(c.out)) << testing::PrintToString(c.in);
    }
}

TEST(ModelCompareFlags, NodeKindNames) {
    const std::vector<std::pair<int, const char*>> names = {
        {0, "Signal"},       {1, "Enclosure"},  {2, "VM"},          {3, "Bindable"},
        {4, "Controller"},   {5, "Configuration"}, {6, "SerialPort"}, {7, "VirtualChannel"},
        {8, "Participant"},  {9, "IOSlot"},     {10, "CenterSlot"},  {11, "LocalPreset"},
        {12, "Configuration"}, {13, "IOBoard"},  {14, "CenterBoard"}, {15, "CPUBoard"},
        {16, "CPUSlot"},     {17, "Matrix"},    {18, "DSR VM"},      {19, "APR VM"},
        {20, "Configuration"}, {-1, "Configuration"},
    };
    for (const auto& [type, name] : names) {
        EXPECT_STREQ(ZoModel::NodeKindName(static_cast<ConfigNodeType>(type)), name) << type;
    }
}

// --- CompareNodes over any node type ------------------------------------------------

class CompareNodesTest : public model::ModelTest {};

TEST_F(CompareNodesTest, TheUnclassifiedTypeIsNamedConfigurationInTheMappingFailure) {
    ZoModel source;
    ZoModel target;
    model::Add(source, model::MakeEnclosure("RTR", 0x10));
    model::Add(target, model::MakeAccessory("PSU", 0x40));
    ExceptionAccumulator errors;
    const CompareFlags flags = source.CompareNodes(target, errors, ConfigNodeType_Unclassified);
    EXPECT_EQ(flags, Flags({0}));
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_STREQ(errors.Errors()[0]->GetText(),
                 "error: Unable to generate a 1:1 mapping of Configuration elements.");
}

// A pair whose comparison fails is reported, and the next pair is taken.
TEST_F(CompareNodesTest, AFailingPairIsReportedAndTheOthersCompared) {
    struct Throwing : AccessoryNode {
        using AccessoryNode::AccessoryNode;
        int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                    CompareFlags& flags) const override {
            // Trials run against an empty accumulator; the caller's holds an
            // entry, and there BAD fails.
            if (GetName() == "BAD" && errors.Count() > 0) throw std::runtime_error("broken");
            flags.set(CompareGrade_Identical);
            return other.GetName() == GetName() ? 100 : 0;
        }
    };
    ZoModel source;
    ZoModel target;
    for (const char* name : {"BAD", "OK"}) {
        model::Add(source, std::make_unique<Throwing>(name, 0x40, ZoCoreRootNode_PowerSupply));
        model::Add(target, std::make_unique<Throwing>(name, 0x40, ZoCoreRootNode_PowerSupply));
    }
    ExceptionAccumulator errors;
    errors.Add(QvError("before", ErrorRating_Warning));
    const CompareFlags flags = source.CompareNodes(target, errors, ConfigNodeType_Bindable);
    EXPECT_EQ(flags, Flags({1}));
    ASSERT_EQ(errors.Count(), 2);
    EXPECT_STREQ(errors.Errors()[1]->GetText(), "error: Unknown Error during Analysis");
    EXPECT_EQ(dynamic_cast<const QvError&>(*errors.Errors()[1]).GetLocationCode(), 227112741);
}

}  // namespace
}  // namespace qv::test
