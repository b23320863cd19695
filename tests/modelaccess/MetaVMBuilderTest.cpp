/*
 * Checks how a meta VM is put together from finished VMs and what is reported when a part does not
 * fit. Most tests drive the sub-builder directly in the order Declare, AddConstituent, Finish,
 * where Finish hands the meta VM to the caller. The last test takes the path through the core
 * builder, which names the constituents instead of passing them. Both builders report into one
 * error list, so a test that compares its texts needs the list empty before its own statements.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/Looping_VM.h"
#include "model/MSR_VM.h"
#include "model/MetaVM.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/CoreBuilderTestSupport.h"
#include "modelaccess/MetaVMBuilder.h"

// The meta-VM sub-builder, with constituents built through the core builder.

namespace qv::test::corebuild {
namespace {

class MetaVMBuilderTest : public CoreBuilderTest {
protected:
    void SetUp() override {
        CoreBuilderTest::SetUp();
        AddTorvane("T1", 0x101);
        AddTorvane("T2", 0x102);
        AddTorvane("T3", 0x103);
        // The signal has to be complete before DefineVM runs, because each stage refers to it by
        // the name V.
        builder->DefineSignal(ConnectorSignalType_Video, "V", std::nullopt);
        EXPECT_TRUE(builder->End());
        stage1 = DefineVM(1, "Stage1", 0x101);
        stage2 = DefineVM(2, "Stage2", 0x102);
        // Stage3 lies in T2 (0x102) like Stage2, which gives the refusal test a pair of VMs in one
        // enclosure.
        stage3 = DefineVM(3, "Stage3", 0x102);
        // Later tests compare the whole list of texts, so a message left over from building the
        // stages would make them fail.
        ASSERT_EQ(Texts(errors), std::vector<std::string>{});
    }
    void TearDown() override {
        // The sub-builder may still hold an unfinished meta VM that refers to the stages, so it
        // goes before the base fixture cleans up.
        meta.reset();
        CoreBuilderTest::TearDown();
    }

    // A valid VM on the enclosure: source and destination channel 1 on its
    // first video connectors.
    VirtualMatrix* DefineVM(std::uint16_t number, const std::string& name, std::uint32_t address) {
        builder->Declare(ZoCoreRootNode_VirtualMatrix, number, name, std::nullopt);
        builder->AddSignalSetOnEnclosure("V", address, 1);
        const std::vector<std::uint16_t> one{1};
        // Both opens channel 1 as source and as destination, so the one mapping below serves the
        // two directions.
        builder->BeginChannel(ConnectorDirection_Both, one, std::nullopt, std::nullopt);
        const std::vector<std::uint16_t> slot{1};
        builder->MapConnectors(address, one, slot, ZCFMappingClass::Direct);
        EXPECT_TRUE(builder->End());
        return nodes->FindVirtualMatrix(name);
    }

    // The error list is a member of the base class and thus already constructed when this
    // initializer uses it.
    std::unique_ptr<MetaVMBuilder> meta = std::make_unique<MetaVMBuilder>(errors);
    VirtualMatrix* stage1 = nullptr;
    VirtualMatrix* stage2 = nullptr;
    VirtualMatrix* stage3 = nullptr;
};

TEST_F(MetaVMBuilderTest, AMetaVMOfTwoConstituentsIsHandedOverValid) {
    meta->Declare(ZoCoreRootNode_LoopingVM, 7, "Loop", "Looping router");
    meta->AddConstituent(0, *stage1);
    meta->AddConstituent(1, *stage2);
    std::unique_ptr<MetaVM> loop = meta->Finish();
    ASSERT_NE(loop, nullptr);
    EXPECT_NE(dynamic_cast<Looping_VM*>(loop.get()), nullptr);
    // The declared number 7 comes back with the top bit set: 0x80000000 + 7.
    EXPECT_EQ(loop->GetQvNetID(), 0x80000007u);
    EXPECT_EQ(loop->GetAbbreviation(), "Looping router");
    EXPECT_EQ(loop->GetConstituent(0), stage1);
    EXPECT_EQ(loop->GetConstituent(1), stage2);
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
    // The first Finish gave the meta VM away, so a second one without a new Declare has nothing to
    // return.
    EXPECT_EQ(meta->Finish(), nullptr);
}

// With no constituent or just one, the meta VM is still handed over; the failed check only adds a
// warning. Each is finished before the next Declare, which would otherwise discard it.
TEST_F(MetaVMBuilderTest, TooFewConstituentsGiveTheValidityWarning) {
    meta->Declare(ZoCoreRootNode_MSRVM, 8, "Empty", std::nullopt);
    std::unique_ptr<MetaVM> empty = meta->Finish();
    meta->Declare(ZoCoreRootNode_MSRVM, 9, "Single", std::nullopt);
    meta->AddConstituent(0, *stage1);
    std::unique_ptr<MetaVM> single = meta->Finish();
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(single, nullptr);
    EXPECT_NE(dynamic_cast<MSR_VM*>(single.get()), nullptr);
    EXPECT_EQ(Texts(errors),
              (std::vector<std::string>{"warning: Empty did not pass the Validity test.",
                                        "warning: Single did not pass the Validity test."}));
}

TEST_F(MetaVMBuilderTest, RefusedConstituentsAreReportedAndLeftOut) {
    // A VM over two enclosures, which no meta VM takes.
    builder->DefineSignal(ConnectorSignalType_Video, "W", std::nullopt);
    EXPECT_TRUE(builder->End());
    builder->Declare(ZoCoreRootNode_VirtualMatrix, 4, "Wide", std::nullopt);
    builder->AddSignalSetOnEnclosure("V", 0x101, 1);
    // A signal on T1 and another on T3 make this VM span two enclosures.
    builder->AddSignalSetOnEnclosure("W", 0x103, 1);
    EXPECT_TRUE(builder->End());
    VirtualMatrix* wide = nodes->FindVirtualMatrix("Wide");
    ASSERT_NE(wide, nullptr);
    errors.Clear();  // a VM without channels does not pass its check

    meta->Declare(ZoCoreRootNode_LoopingVM, 7, "Loop", std::nullopt);
    meta->AddConstituent(0, *stage1);
    // A refusal changes nothing: Stage2 fails at key 0 but is accepted at key 1 two statements
    // later.
    meta->AddConstituent(0, *stage2);  // the position is taken
    meta->AddConstituent(1, *stage1);  // a constituent already
    meta->AddConstituent(1, *stage2);
    meta->AddConstituent(2, *stage3);  // in T2, as Stage2 is: taken
    meta->AddConstituent(3, *stage3);  // a constituent already
    meta->AddConstituent(4, *wide);    // in T1 and T3
    std::unique_ptr<MetaVM> loop = meta->Finish();
    // Of the seven calls, those with Stage1 at 0, Stage2 at 1 and Stage3 at 2 succeed. The other
    // four each leave one error, in call order, and sharing T2 brings no message at this stage.
    EXPECT_EQ(loop->GetConstituentCount(), 3);
    EXPECT_EQ(loop->GetConstituent(0), stage1);
    EXPECT_EQ(loop->GetConstituent(1), stage2);
    EXPECT_EQ(loop->GetConstituent(2), stage3);
    EXPECT_EQ(Texts(errors),
              (std::vector<std::string>{
                  "error: Could not add constituent VM Stage2 to MetaVM Loop: Key 0 holds Stage1 already.",
                  "error: Could not add constituent VM Stage1 to MetaVM Loop: Stage1 is a constituent of "
                  "this meta VM already.",
                  "error: Could not add constituent VM Stage3 to MetaVM Loop: Stage3 is a constituent of "
                  "this meta VM already.",
                  "error: Could not add constituent VM Wide to MetaVM Loop: Wide spans more than one "
                  "enclosure."}));
}

TEST_F(MetaVMBuilderTest, LongNamesAreCutAndOtherKindsMakeNothing) {
    meta->Declare(ZoCoreRootNode_MSRVM, 8, std::string(40, 'm'), std::nullopt);
    // The name is cut from 40 to 23 characters at the declaration already, as the unfinished meta
    // VM shows.
    EXPECT_EQ(meta->GetMetaVM()->GetName(), std::string(23, 'm'));
    // A declaration of another kind discards the unfinished one and makes
    // none; a statement for it does nothing.
    meta->Declare(ZoCoreRootNode_VirtualMatrix, 9, "Plain", std::nullopt);
    meta->AddConstituent(0, *stage1);
    EXPECT_EQ(meta->Finish(), nullptr);
    // The ignored statement must not mark the VM as taken, or a later meta VM could not use it.
    EXPECT_FALSE(stage1->IsConstituent());
}

TEST_F(MetaVMBuilderTest, ThroughTheCoreBuilderAMetaVMFollowsItsConstituents) {
    builder->Declare(ZoCoreRootNode_MSRVM, 10, "DSR", std::nullopt);
    builder->AddSubVM(0, "Stage1");
    builder->AddSubVM(1, "Stage2");
    EXPECT_TRUE(builder->End());
    // The meta VM is expected as the last node in the list, after the stages it refers to.
    const auto* dsr = Listed<MSR_VM>(nodes->Size() - 1);
    ASSERT_NE(dsr, nullptr);
    EXPECT_EQ(dsr->GetConstituent(0), stage1);
    EXPECT_EQ(dsr->GetConstituent(1), stage2);
}

}  // namespace
}  // namespace qv::test::corebuild
