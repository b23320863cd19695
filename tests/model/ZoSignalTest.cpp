/*
 * Checks ZoSignal, a model node with a name, a description and a connector signal type, and
 * AggregateSignal, an ordered group of pointers to such signals. For a signal, name and type
 * decide comparing and matching, and the description does not count. For an aggregate two rules
 * stand apart: adding goes by name, while membership questions go by object identity. The signals
 * are locals declared ahead of the aggregate that points at them, so they outlive it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "model/AggregateSignal.h"
#include "model/INIError.h"
#include "model/RecordingReporter.h"
#include "model/TestNodes.h"
#include "model/ZoSignal.h"

namespace qv {
namespace {

using test::LeafNode;
using test::NodeTest;
using test::TargetNode;

using ZoSignalTest = NodeTest;
using AggregateSignalTest = NodeTest;

TEST_F(ZoSignalTest, CategoriesBySignalType) {
    // 'A' audio, 'V' video, 'S' sync, 'D' data, '-' none, by type value 0-27.
    const std::string expected = "AVSVV-SA-VAVVDVVVADVDDVVVVV-";
    // The loop indexes the string by type value, so its length must be right first; ASSERT_EQ
    // leaves the test on a mismatch. Four predicates are compared with one letter, so at most one
    // may be true: type 2 is 'S' and answers to IsSync alone, type 5 is '-' and answers to none.
    ASSERT_EQ(expected.size(), 28u);
    for (int t = 0; t < 28; ++t) {
        SCOPED_TRACE(t);
        const ZoSignal s("s", "d", static_cast<ConnectorSignalType>(t));
        EXPECT_EQ(s.IsAudio(), expected[t] == 'A');
        EXPECT_EQ(s.IsVideo(), expected[t] == 'V');
        EXPECT_EQ(s.IsSync(), expected[t] == 'S');
        EXPECT_EQ(s.IsData(), expected[t] == 'D');
    }
}

TEST_F(ZoSignalTest, IdentityAndTexts) {
    ZoSignal s("R", "Red", ConnectorSignalType_Video);
    EXPECT_EQ(s.GetName(), "R");
    // The second constructor argument answers as both abbreviation and description; the short text
    // R is the name.
    EXPECT_EQ(s.GetAbbreviation(), "Red");
    EXPECT_EQ(s.GetDescription(), "Red");
    EXPECT_EQ(s.GetVersionText(), "Unspecified");
    EXPECT_EQ(s.GetProductType(), 0);
    EXPECT_EQ(s.GetNodeType(), ConfigNodeType_Signal);
    EXPECT_EQ(s.GetRootNodeType(), ZoCoreRootNode_Signal);
    EXPECT_EQ(s.GetTypeName(), "Signal");
    EXPECT_EQ(s.CreateStencil(), nullptr);
    EXPECT_EQ(s.GetSignalType(), ConnectorSignalType_Video);
    EXPECT_TRUE(s.AssertValid());
    EXPECT_FALSE(ZoSignal("", "nameless", ConnectorSignalType_Video).AssertValid());

    // SetName is refused here and leaves the name as it was. Update is the call that changes it,
    // as a later test shows.
    EXPECT_FALSE(s.SetName("G"));
    EXPECT_EQ(s.GetName(), "R");
}

TEST_F(ZoSignalTest, CloneCopiesEverythingButTheId) {
    ZoSignal s("L", "Left", ConnectorSignalType_Stereo);
    const std::unique_ptr<ConfigNode> node = s.Clone();
    const auto* copy = dynamic_cast<const ZoSignal*>(node.get());
    ASSERT_NE(copy, nullptr);
    // The copy is a node of its own, so its id differs, yet Matches still holds because it looks
    // at name and type.
    EXPECT_NE(copy->GetId(), s.GetId());
    EXPECT_EQ(copy->GetName(), "L");
    EXPECT_EQ(copy->GetDescription(), "Left");
    EXPECT_EQ(copy->GetSignalType(), ConnectorSignalType_Stereo);
    EXPECT_EQ(copy->GetVersionText(), "Unspecified");
    EXPECT_EQ(copy->GetProductType(), 0);
    EXPECT_TRUE(copy->Matches(s));
}

TEST_F(ZoSignalTest, AcceptReportsItsRecord) {
    test::RecordingReporter recorder;
    ZoSignal s("H", "Horizontal sync", ConnectorSignalType_HVSync);
    s.Accept(recorder);
    ASSERT_EQ(recorder.signals.size(), 1u);
    EXPECT_EQ(recorder.signals[0].description, "Horizontal sync");
    EXPECT_EQ(recorder.signals[0].name, "H");
    EXPECT_EQ(recorder.signals[0].signalType, ConnectorSignalType_HVSync);
    EXPECT_EQ(recorder.signals[0].nodeId, s.GetId());
}

// Name and type are scored separately: the same type under another name gives 62, the same name
// with another type 37, both 100 and neither 0. A differing type adds the Incompatible bit and a
// differing name the Functional bit, while Identical is set for each pair of signals. A node that
// is no ZoSignal scores 0 with Incompatible alone, even when its name is V too.
TEST_F(ZoSignalTest, CompareScoresNameAndType) {
    ZoSignal mine("V", "Video", ConnectorSignalType_Video);
    ZoSignal same("V", "other text", ConnectorSignalType_Video);
    ZoSignal otherType("V", "Video", ConnectorSignalType_Audio);
    ZoSignal otherName("W", "Video", ConnectorSignalType_Video);
    ZoSignal neither("W", "Video", ConnectorSignalType_Audio);
    TargetNode vm("VM", 0x80000001u, ZoCoreRootNode_VirtualMatrix);
    LeafNode fakeSignal("V");  // node type 0, but no ZoSignal

    struct Case {
        const ConfigNode* other;
        int score;
        std::set<int> bits;
    };
    const Case cases[] = {
        {&same, 100, {CompareGrade_Identical}},
        {&otherType, 37, {CompareGrade_Incompatible, CompareGrade_Identical}},
        {&otherName, 62, {CompareGrade_Identical, CompareGrade_Functional}},
        {&neither, 0, {CompareGrade_Incompatible, CompareGrade_Identical, CompareGrade_Functional}},
        {&vm, 0, {CompareGrade_Incompatible}},
        {&fakeSignal, 0, {CompareGrade_Incompatible}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other->GetName() + " " + std::to_string(c.score));
        ExceptionAccumulator errors;
        CompareFlags flags;
        EXPECT_EQ(mine.Compare(*c.other, errors, flags), c.score);
        CompareFlags expected;
        for (int bit : c.bits) expected.set(bit);
        EXPECT_EQ(flags, expected);
        EXPECT_TRUE(errors.IsEmpty());
    }
}

TEST_F(ZoSignalTest, MatchesNeedsNameAndType) {
    const ZoSignal a("A", "x", ConnectorSignalType_Audio);
    EXPECT_TRUE(a.Matches(ZoSignal("A", "y", ConnectorSignalType_Audio)));
    EXPECT_FALSE(a.Matches(ZoSignal("a", "x", ConnectorSignalType_Audio)));
    EXPECT_FALSE(a.Matches(ZoSignal("A", "x", ConnectorSignalType_Stereo)));
}

TEST_F(ZoSignalTest, UpdateTakesNameDescriptionAndType) {
    ZoSignal s("old", "Old", ConnectorSignalType_Audio);
    ExceptionAccumulator errors;
    s.Update(ZoSignal("new", "New", ConnectorSignalType_Video), errors);
    EXPECT_EQ(s.GetName(), "new");
    EXPECT_EQ(s.GetDescription(), "New");
    EXPECT_EQ(s.GetSignalType(), ConnectorSignalType_Video);
    EXPECT_TRUE(errors.IsEmpty());

    // Another kind of node changes nothing.
    s.Update(TargetNode("T"), errors);
    EXPECT_EQ(s.GetName(), "new");
    EXPECT_EQ(s.GetDescription(), "New");
    EXPECT_TRUE(errors.IsEmpty());

    // A nameless source: the name stays, the rest is taken, one error.
    s.Update(ZoSignal("", "Newer", ConnectorSignalType_Sync), errors);
    EXPECT_EQ(s.GetName(), "new");
    EXPECT_EQ(s.GetDescription(), "Newer");
    EXPECT_EQ(s.GetSignalType(), ConnectorSignalType_Sync);
    // One error after three updates also proves that the first two added none. The test must stop
    // here on a wrong count, because element 0 is read next.
    ASSERT_EQ(errors.Errors().size(), 1u);
    const auto& e = *errors.Errors()[0];
    EXPECT_TRUE(errors.Contains<INIError>());
    EXPECT_EQ(ErrorTypeOf(e), INIError::ErrorType_InvalidSignalAbbreviation);
    EXPECT_EQ(e.GetLocationCode(), 0);
    EXPECT_EQ(std::string(e.GetText()), "error: Invalid abbreviation");
}

TEST_F(AggregateSignalTest, ConstructionSkipsNamesakesAndNonSignals) {
    ZoSignal a("A", "a", ConnectorSignalType_422_X);
    ZoSignal b("B", "b", ConnectorSignalType_422_Y);
    ZoSignal a2("A", "a again", ConnectorSignalType_Audio);
    LeafNode leaf("L");
    // Two of the five entries survive: the null and the leaf are passed over, and a2 is dropped
    // because a already holds the name A. Its Audio type is therefore missing from the type set
    // checked below.
    const AggregateSignal agg("Pair", {&a, nullptr, &leaf, &b, &a2}, "A pair");
    EXPECT_EQ(agg.GetName(), "Pair");
    EXPECT_EQ(agg.GetDescription(), "A pair");
    EXPECT_EQ(agg.Members(), (std::vector<ZoSignal*>{&a, &b}));
    std::vector<ConfigNode*> members{&leaf};
    // GetMembers appends to the caller's vector, so the leaf put there beforehand stays in front.
    agg.GetMembers(members);
    EXPECT_EQ(members, (std::vector<ConfigNode*>{&leaf, &a, &b}));
    EXPECT_EQ(agg.GetSignalTypes(), (std::set<ConnectorSignalType>{ConnectorSignalType_422_X,
                                                                   ConnectorSignalType_422_Y}));
}

TEST_F(AggregateSignalTest, MembershipByIdentity) {
    ZoSignal a("A", "a", ConnectorSignalType_Video);
    ZoSignal b("B", "b", ConnectorSignalType_Video);
    ZoSignal x("X", "x", ConnectorSignalType_Video);
    ZoSignal aTwin("A", "a", ConnectorSignalType_Video);
    AggregateSignal agg("AB", {&a, &b}, "ab");
    // AllMembersIn wants the members to be a subset of the list, so the extra x does no harm;
    // SameMembers allows nothing extra. Order plays no part in either.
    EXPECT_TRUE(agg.AllMembersIn({&b, &a, &x}));
    EXPECT_FALSE(agg.SameMembers({&b, &a, &x}));
    EXPECT_TRUE(agg.SameMembers({&b, &a}));
    EXPECT_FALSE(agg.AllMembersIn({&aTwin, &b}));  // a namesake is not the member
    EXPECT_TRUE(AggregateSignal("empty", {}, "").AllMembersIn({}));

    // Adding goes by name, so the twin is refused although it is a different object. The two
    // refused AddMember calls change nothing, hence 2 + 1 = 3 members at the end.
    EXPECT_FALSE(agg.CanAdd(aTwin));
    EXPECT_TRUE(agg.CanAdd(x));
    EXPECT_FALSE(agg.AddMember(nullptr));
    EXPECT_FALSE(agg.AddMember(&aTwin));
    EXPECT_TRUE(agg.AddMember(&x));
    EXPECT_EQ(agg.Members().size(), 3u);
}

TEST_F(AggregateSignalTest, ReplaceMemberKeepsTheTypeSet) {
    ZoSignal a("A", "a", ConnectorSignalType_Audio);
    ZoSignal b("B", "b", ConnectorSignalType_Audio);
    ZoSignal c("C", "c", ConnectorSignalType_Video);
    AggregateSignal agg("AB", {&a, &b}, "ab");
    // The new signal is the first argument, the old one the second. c takes the place of a at
    // index 0, and the type set is not rebuilt: it still holds Audio alone although c is a Video
    // signal.
    EXPECT_TRUE(agg.ReplaceMember(&c, &a));
    EXPECT_EQ(agg.Members(), (std::vector<ZoSignal*>{&c, &b}));
    EXPECT_EQ(agg.GetSignalTypes(), std::set<ConnectorSignalType>{ConnectorSignalType_Audio});
    EXPECT_FALSE(agg.ReplaceMember(&c, &a));  // no longer a member
    EXPECT_FALSE(agg.ReplaceMember(nullptr, &b));
    EXPECT_FALSE(agg.ReplaceMember(&a, nullptr));
}

}  // namespace
}  // namespace qv
