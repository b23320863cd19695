/*
 * Checks Matrix on its own and inside an Enclosure that owns it: the limits on its counts, what
 * makes it valid, how it is cloned and compared, and how it is added, found, removed and reported.
 * The first tests build matrices without an enclosure; the EnclosureMatrices tests move them as
 * unique_ptr into an Enclosure and read them back by number or name. AddMatrix answers null once
 * it has taken a matrix and returns the matrix when it refuses it, so null means success there.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/EnclosureTestSupport.h"
#include "model/Matrix.h"

namespace qv {
namespace {

using test::hardware::EnclosureFixture;

// Gives 16 inputs and 16 outputs, both starting at 1. Passing e just sets the matrix's pointer; it
// takes AddMatrix to put the matrix into the enclosure.
std::unique_ptr<Matrix> MatrixOf(std::int32_t path, std::int32_t number,
                                 const std::string& name = "Matrix", Enclosure* e = nullptr) {
    return std::make_unique<Matrix>(path, number, 16, 1, 16, 1, name, e);
}

TEST(Matrix, CountsRefuseValuesBelowOne) {
    Matrix m(1, 1, 16, 1, 8, 1, "Matrix 1.1", nullptr, 2);
    EXPECT_FALSE(m.SetInputCount(0));
    EXPECT_FALSE(m.SetOutputCount(-1));
    EXPECT_EQ(m.GetInputCount(), 16);
    EXPECT_EQ(m.GetOutputCount(), 8);
    // The replication level counts copies beside the original: 16 inputs at level 2 give 16 * (1 +
    // 2) = 48.
    EXPECT_EQ(m.GetTotalInputCount(), 48);
    EXPECT_EQ(m.GetTotalOutputCount(), 24);
    EXPECT_TRUE(m.SetInputCount(4));
    EXPECT_TRUE(m.SetFirstInput(17));
    EXPECT_TRUE(m.SetFirstOutput(33));
    EXPECT_EQ(m.GetTotalInputCount(), 12);
    EXPECT_EQ(m.GetFirstInput(), 17);
    EXPECT_EQ(m.GetFirstOutput(), 33);
    EXPECT_EQ(m.GetNodeType(), ConfigNodeType_Unclassified);
}

TEST(Matrix, ValidWithNumberAndPathFromOne) {
    struct Case {
        std::int32_t path;
        std::int32_t number;
        bool valid;
    };
    for (const Case& c : {Case{1, 1, true}, Case{0, 1, false}, Case{1, 0, false}, Case{3, 2, true},
                          Case{-1, 1, false}}) {
        EXPECT_EQ(MatrixOf(c.path, c.number)->AssertValid(), c.valid) << c.path << "/" << c.number;
    }
}

TEST(Matrix, CloneKeepsEveryFieldAndTheSlot) {
    Matrix m(2, 3, 16, 17, 8, 9, "Matrix 3.2", nullptr, 1);
    m.SetSlot(5);
    const std::unique_ptr<ConfigNode> copy = m.Clone();
    const auto& clone = dynamic_cast<const Matrix&>(*copy);
    EXPECT_EQ(clone.GetName(), "Matrix 3.2");
    EXPECT_NE(clone.GetId(), m.GetId());
    // IsEqual leaves the slot out, so the slot needs a check of its own.
    EXPECT_EQ(clone.GetSlot(), 5);
    EXPECT_TRUE(clone.IsEqual(m));
    EXPECT_EQ(clone.GetReplicationLevel(), 1);
}

TEST(Matrix, EqualityIgnoresNameSlotAndEnclosure) {
    Matrix a(1, 1, 16, 1, 16, 1, "A", nullptr);
    Matrix b(1, 1, 16, 1, 16, 1, "B", nullptr);
    b.SetSlot(3);
    EXPECT_TRUE(a.IsEqual(b));
    // Each of these three differs from a in one value: the replication level, the first input or
    // the path.
    Matrix replicated(1, 1, 16, 1, 16, 1, "A", nullptr, 1);
    Matrix shifted(1, 1, 16, 2, 16, 1, "A", nullptr);
    Matrix otherPath(2, 1, 16, 1, 16, 1, "A", nullptr);
    EXPECT_FALSE(a.IsEqual(replicated));
    EXPECT_FALSE(a.IsEqual(shifted));
    EXPECT_FALSE(a.IsEqual(otherPath));
}

using EnclosureMatrices = EnclosureFixture;

TEST_F(EnclosureMatrices, AddRefusesInvalidMatricesAndHandsThemBack) {
    Enclosure e({"Frame", "", 4, ZoCoreRootNode_Torvane, 0x100});
    std::unique_ptr<Matrix> refused = e.AddMatrix(MatrixOf(0, 1));
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(e.GetMatrixCount(), 0);
    EXPECT_EQ(e.AddMatrix(MatrixOf(1, 1, "Matrix 1.1", &e)), nullptr);
    EXPECT_EQ(e.AddMatrix(MatrixOf(1, 1, "Again", &e)), nullptr);  // numbers are not checked
    EXPECT_EQ(e.GetMatrixCount(), 2);
    // Two matrices now carry number 1. The lookup by number gives the one added first; the second
    // is reached by its name.
    EXPECT_EQ(e.GetMatrix(1)->GetName(), "Matrix 1.1");
    EXPECT_EQ(e.FindMatrixByName("Again")->GetNumber(), 1);
    EXPECT_EQ(e.FindMatrixByName("None"), nullptr);
    EXPECT_EQ(e.GetMatrix(2), nullptr);
    EXPECT_EQ(e.GetMatrix(1)->GetEnclosureName(), "Frame");
}

TEST_F(EnclosureMatrices, RemoveHandsTheMatrixOverAndClearDeletes) {
    Enclosure e({"Frame", "", 4, ZoCoreRootNode_Torvane, 0x100});
    ASSERT_EQ(e.AddMatrix(MatrixOf(1, 1, "One", &e)), nullptr);
    ASSERT_EQ(e.AddMatrix(MatrixOf(1, 2, "Two", &e)), nullptr);
    Matrix* one = e.GetMatrix(1);
    std::unique_ptr<Matrix> removed = e.RemoveMatrix(one);
    EXPECT_EQ(removed.get(), one);
    // removed still owns the matrix, so one is a live pointer here; the enclosure no longer holds
    // it and answers null.
    EXPECT_EQ(e.RemoveMatrix(one), nullptr);
    std::vector<Matrix*> left;
    e.GetMatrices(left);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front()->GetName(), "Two");
    e.ClearMatrices();
    EXPECT_EQ(e.GetMatrixCount(), 0);
}

TEST_F(EnclosureMatrices, ReportedInNumberOrderUpToTheMatrixCount) {
    Enclosure e({"Frame", "", 4, ZoCoreRootNode_Torvane, 0x100});
    ASSERT_EQ(e.AddMatrix(MatrixOf(1, 2, "Two", &e)), nullptr);
    ASSERT_EQ(e.AddMatrix(MatrixOf(1, 1, "One", &e)), nullptr);
    test::hardware::HardwareReporter reporter;
    e.AcceptMatrices(reporter);
    EXPECT_EQ(reporter.events, (std::vector<std::string>{"matrix One", "matrix Two"}));

    ASSERT_EQ(e.AddMatrix(std::make_unique<Matrix>(1, 7, 16, 1, 16, 1, "Seven", &e, 2)), nullptr);
    reporter.events.clear();
    e.AcceptMatrices(reporter);
    // Number 7 lies beyond the matrix count of 3, so Seven is not reported, though it is held and
    // counted as replicated.
    EXPECT_EQ(reporter.events, (std::vector<std::string>{"matrix One", "matrix Two"}));
    EXPECT_EQ(e.GetReplicatedMatrixCount(), 1);
    const MatrixReport& r = reporter.matrices.front();
    EXPECT_EQ(r.name, "One");
    EXPECT_EQ(r.enclosureName, "Frame");
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(r.signalPath, 1);
    EXPECT_EQ(r.inputCount, 16);
    EXPECT_EQ(r.firstInput, 1);
}

}  // namespace
}  // namespace qv
