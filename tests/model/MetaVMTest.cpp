/*
 * Checks meta VMs, which join several virtual matrices, held under integer keys, into one matrix
 * with its own channel numbers. MSR_VM is the two-stage kind: key 0 is the final stage and the
 * higher keys are prestages that feed it. Looping_VM has its master at key 0 and support VMs at
 * the other keys. Tests build ordinary VMs with Stage, hand them to a meta VM through
 * AddConstituent, then ask the meta VM for counts, channels, names, roles, reports and comparison
 * scores. The link has two sides, the map in the meta VM and the back pointer in the VM, and both
 * must change together.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "model/ControllerTestNodes.h"
#include "model/Enclosure.h"
#include "model/FakeConnectors.h"
#include "model/Looping_VM.h"
#include "model/MSR_VM.h"
#include "model/Matrix.h"
#include "model/MetaVM.h"
#include "model/Reporter.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "model/ZoModelError.h"
#include "model/ZoSignal.h"

namespace qv {
namespace {

using test::Difference;
using test::DifferencesIn;
using test::FakeConnector;
using test::FakeEnclosure;
using test::FlagsOf;
using test::kIncompatible;
using test::kWarning;

using VMs = std::vector<std::unique_ptr<VirtualMatrix>>;

// A meta VM with nothing of a kind's own: the base behaviour.
class PlainMetaVM : public MetaVM {
public:
    using MetaVM::MetaVM;
    // BaseComparisonAndValidity relies on this type: a plain meta VM counts as the same kind as an
    // MSR_VM and as a different kind from a Looping_VM.
    ZoCoreRootNode GetRootNodeType() const override { return ZoCoreRootNode_MSRVM; }
};

// A VM whose comparison answers what the test says.
class ScoredVM : public VirtualMatrix {
public:
    ScoredVM(std::uint16_t number, const std::string& name, const SignalMatrixMap& signals,
             CompareFlags flags, int score)
        : VirtualMatrix(number, name, name, signals), flags_(flags), score_(score) {}
    // Adds its flags to those the caller already has instead of replacing them, so a meta VM can
    // collect the flags of several constituents in one set. It leaves errors alone, which means
    // that texts found there after a comparison come from the meta VM.
    int Compare(const ConfigNode& /*other*/, ExceptionAccumulator& /*errors*/,
                CompareFlags& flags) const override {
        flags |= flags_;
        return score_;
    }

private:
    CompareFlags flags_;
    int score_;
};

// Keeps a copy of each report, sorted by the callback that received it, so a test can see which
// kind a meta VM reported itself as. The copies can be read after Accept has returned.
struct MetaReporter : Reporter {
    void ReportMSRVM(MSRVMReport& r) override { dsrs.push_back(r); }
    void ReportLoopingVM(LoopingVMReport& r) override { aprs.push_back(r); }
    std::vector<MSRVMReport> dsrs;
    std::vector<LoopingVMReport> aprs;
};

// Owns what the VMs point to: enclosures, matrices, signals and connectors, and in vms the VMs
// themselves. Meta VMs are locals of the test bodies and do not own their constituents; they are
// gone before the fixture's members are destroyed.
class MetaVMTest : public ::testing::Test {
protected:
    // Gives the VM numbered channels, each holding a connector for every
    // signal, so that a VM with its signals on matrices is valid.
    void AddChannels(VirtualMatrix& vm, std::int32_t sources, std::int32_t destinations) {
        // Both maps are filled from the signals the VM has at this moment. A signal added after
        // this call has no connector in these channels, so signals belong in the VM first. All
        // channels share the same two connectors.
        SignalConnectorMap in;
        SignalConnectorMap out;
        for (const auto& [signal, matrix] : vm.GetSignalMatrixMap()) {
            in.emplace(signal, &input);
            out.emplace(signal, &output);
        }
        for (std::int32_t n = 1; n <= sources; ++n) {
            // In a helper a failed ASSERT only returns from the helper; the test body records the
            // failure but carries on. ASSERT also needs a void function, which is why this one
            // returns nothing.
            ASSERT_TRUE(vm.AddSourceChannel(static_cast<std::uint16_t>(n), in));
        }
        for (std::int32_t n = 1; n <= destinations; ++n) {
            ASSERT_TRUE(vm.AddDestinationChannel(static_cast<std::uint16_t>(n), out));
        }
    }

    // A valid VM with its one signal on the matrix (none: no signal at all).
    VirtualMatrix* Stage(const std::string& name, Matrix* matrix, std::int32_t sources,
                         std::int32_t destinations) {
        SignalMatrixMap signals;
        if (matrix != nullptr) signals.emplace(&video, matrix);
        // The VM number is the position in vms plus one: the first stage of a test gets 1, the
        // next 2. Erasing from vms and then calling Stage again could hand out a number twice.
        vms.push_back(std::make_unique<VirtualMatrix>(static_cast<std::uint16_t>(vms.size() + 1),
                                                      name, name, signals));
        AddChannels(*vms.back(), sources, destinations);
        // The pointer stays good while vms grows, as growth moves the unique_ptrs and not the VMs.
        // It ends when the element is erased.
        return vms.back().get();
    }

    // The DSR of the worked example: prestages of 10 sources in E1 and E2, a
    // final stage of 2 * 4 + 3 sources in E3, 4 destinations each.
    void BuildExample(MSR_VM& dsr) {
        pre1 = Stage("Pre1", &m1, 10, 4);
        pre2 = Stage("Pre2", &m2, 10, 4);
        finalVM = Stage("Final", &m3, 11, 4);
        // The key decides the role, not the order of creation: the final stage was made last but
        // goes in at key 0, and the prestages follow at 1 and 2.
        ASSERT_TRUE(dsr.AddConstituent(0, finalVM));
        ASSERT_TRUE(dsr.AddConstituent(1, pre1));
        ASSERT_TRUE(dsr.AddConstituent(2, pre2));
    }

    // The last value differs for each enclosure, so a test can tell from GetMasterQvNetID which
    // enclosure the meta VM takes as its master: 0x11 is e1, 0x13 is e3.
    Enclosure e1{EnclosureRecord{"E1", "", 0, ZoCoreRootNode_Torvane, 0x11}};
    Enclosure e2{EnclosureRecord{"E2", "", 0, ZoCoreRootNode_Torvane, 0x12}};
    Enclosure e3{EnclosureRecord{"E3", "", 0, ZoCoreRootNode_Torvane, 0x13}};
    Matrix m1{1, 1, 16, 1, 16, 1, "M1", &e1};
    // A second matrix in e1, with channels 17 to 32 after m1's 1 to 16. It lets two VMs use
    // different matrices and still share an enclosure.
    Matrix m1b{1, 2, 16, 17, 16, 17, "M1b", &e1};
    Matrix m2{1, 1, 16, 1, 16, 1, "M2", &e2};
    Matrix m3{1, 1, 16, 1, 16, 1, "M3", &e3};
    ZoSignal video{"V", "Composite video", ConnectorSignalType_Video};
    ZoSignal audio{"A", "Mono audio", ConnectorSignalType_Audio};
    FakeEnclosure connectors{"Connectors"};
    FakeConnector input{&connectors, 1};
    FakeConnector output{&connectors, 1, ConnectorDirection_Output};
    // Must stay below the enclosures, matrices, signals and connectors: members are destroyed in
    // reverse order, so the VMs go before the objects they point to.
    VMs vms;
    // These three are null until BuildExample sets them.
    VirtualMatrix* pre1 = nullptr;
    VirtualMatrix* pre2 = nullptr;
    VirtualMatrix* finalVM = nullptr;
};

TEST_F(MetaVMTest, EmptyAndSingleMetaVMs) {
    MSR_VM dsr(100, "DSR", "D");
    Looping_VM apr(200, "APR", "A");
    // The ID is the VM number with the top bit set: 100 is 0x64, which gives 0x80000064.
    EXPECT_EQ(dsr.GetQvNetID(), 0x80000064u);
    EXPECT_EQ(dsr.GetNodeType(), ConfigNodeType_MSRVM);
    EXPECT_EQ(dsr.GetRootNodeType(), ZoCoreRootNode_MSRVM);
    EXPECT_EQ(dsr.GetTypeName(), "DSR Virtual Matrix");
    EXPECT_EQ(apr.GetNodeType(), ConfigNodeType_LoopingVM);
    EXPECT_EQ(apr.GetRootNodeType(), ZoCoreRootNode_LoopingVM);
    EXPECT_EQ(apr.GetTypeName(), "APR Virtual Matrix");
    // The qualified call skips the override in MSR_VM and reaches the text of the base class.
    EXPECT_EQ(dsr.MetaVM::GetTypeName(), "Meta Virtual Matrix");
    // A meta VM cannot be cloned. DualStageComparison therefore gets its twin by cloning the
    // stages and adding them to a second meta VM.
    EXPECT_EQ(dsr.Clone(), nullptr);
    EXPECT_EQ(dsr.CreateStencil(), nullptr);
    EXPECT_FALSE(dsr.IsConstituent());
    EXPECT_EQ(dsr.GetLocalPresetCount(), 0);

    // Both kinds go through the base pointer and must give the same answers while empty: zero
    // counts, null channels, empty names. Setters answer false, as no number leads to a channel.
    for (MetaVM* meta : std::vector<MetaVM*>{&dsr, &apr}) {
        SCOPED_TRACE(meta->GetName());
        EXPECT_FALSE(meta->AssertValid());
        EXPECT_EQ(meta->GetSourceChannelCount(), 0);
        EXPECT_EQ(meta->GetDestinationChannelCount(), 0);
        EXPECT_EQ(meta->GetSourceChannel(1), nullptr);
        EXPECT_EQ(meta->GetDestinationChannel(1), nullptr);
        EXPECT_EQ(meta->GetSourceChannelName(1), "");
        EXPECT_FALSE(meta->SetSourceChannelName(1, "X"));
        EXPECT_FALSE(meta->SetDestinationChannelLabel(1, "X"));
        EXPECT_EQ(meta->GetMasterQvNetID(), 0u);
        EXPECT_EQ(meta->GetParticipantCount(), 0);
        std::vector<std::uint16_t> numbers;
        meta->GetSourceChannelNumbers(numbers);
        EXPECT_TRUE(numbers.empty());
    }

    // One constituent: still not valid, and no sources yet.
    VirtualMatrix* only = Stage("Only", &m1, 8, 4);
    ASSERT_TRUE(dsr.AddConstituent(0, only));
    EXPECT_FALSE(dsr.AssertValid());
    EXPECT_EQ(dsr.GetSourceChannelCount(), 0);
    EXPECT_EQ(dsr.GetSourceChannel(1), nullptr);
    // With the final stage alone its 4 destinations already count, while its 8 sources do not.
    EXPECT_EQ(dsr.GetDestinationChannelCount(), 4);
    // A VM belongs to one meta VM at a time, so it has to leave the DSR before the APR will take
    // it.
    ASSERT_TRUE(dsr.RemoveConstituent(0));
    ASSERT_TRUE(apr.AddConstituent(0, only));
    EXPECT_FALSE(apr.AssertValid());
    EXPECT_EQ(apr.GetSourceChannelCount(), 0);
    EXPECT_EQ(apr.GetDestinationChannelCount(), 4);
}

TEST_F(MetaVMTest, RefusedConstituentsLeaveEverythingAsItWas) {
    MSR_VM dsr(100, "DSR", "D");
    MSR_VM other(101, "Other", "O");
    VirtualMatrix* finalStage = Stage("Final", &m3, 8, 4);
    VirtualMatrix* first = Stage("First", &m1, 4, 4);
    VirtualMatrix* taken = Stage("Taken", &m2, 4, 4);
    ASSERT_TRUE(dsr.AddConstituent(0, finalStage));
    ASSERT_TRUE(dsr.AddConstituent(1, first));
    ASSERT_TRUE(other.AddConstituent(1, taken));

    VirtualMatrix* wide = Stage("Wide", &m1, 4, 4);
    wide->AddSignal(&audio, &m2);                               // now in E1 and E2
    VirtualMatrix* neighbour = Stage("Neighbour", &m1b, 4, 4);  // E1, as First
    VirtualMatrix* fresh = Stage("Fresh", &m2, 4, 4);
    struct Case {
        const char* what;
        std::int32_t key;
        VirtualMatrix* vm;
        MetaVM* owner;  // the VM's meta VM before and after
    };
    // The two key cases use fresh, a VM that nothing else speaks against, so the key alone causes
    // the refusal. Key 2 stays free through the whole table, since no case is accepted.
    const std::vector<Case> cases = {
        {"the same VM again", 2, first, &dsr},
        {"a VM in two enclosures", 2, wide, nullptr},
        {"a key in use", 1, fresh, nullptr},
        {"a constituent of another meta VM", 2, taken, &other},
        {"a negative key", -1, fresh, nullptr},
        {"no VM", 2, nullptr, nullptr},
    };
    // A copy, not a reference, so that a change made by a refused call would show up against it.
    const ConstituentMap before = dsr.GetConstituents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reason;
        EXPECT_FALSE(dsr.AddConstituent(c.key, c.vm, reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(dsr.GetConstituents(), before);
        // The case without a VM has no back pointer to look at.
        if (c.vm != nullptr) {
            EXPECT_EQ(c.vm->GetMetaVM(), c.owner);
        }
    }
    std::string reason;
    EXPECT_FALSE(dsr.AddConstituent(2, wide, reason));
    EXPECT_EQ(reason, "Wide spans more than one enclosure");

    // A VM in the enclosure of another constituent is taken.
    EXPECT_TRUE(dsr.AddConstituent(2, neighbour, reason));
    // reason still held the text about Wide before this call, so an empty string shows that a
    // successful add clears it.
    EXPECT_TRUE(reason.empty());
    EXPECT_EQ(neighbour->GetMetaVM(), &dsr);
    // A VM without any matrix lies nowhere and is taken.
    VirtualMatrix* bare = Stage("Bare", nullptr, 4, 4);
    EXPECT_TRUE(dsr.AddConstituent(3, bare, reason));
    EXPECT_TRUE(reason.empty());
    EXPECT_EQ(bare->GetMetaVM(), &dsr);
    EXPECT_TRUE(bare->IsConstituent());
    EXPECT_EQ(dsr.GetConstituentCount(), 4);
    EXPECT_EQ(dsr.GetConstituent(2), neighbour);
    EXPECT_EQ(dsr.GetConstituent(3), bare);
    // A key that is not in use gives null, not an error.
    EXPECT_EQ(dsr.GetConstituent(5), nullptr);
}

TEST_F(MetaVMTest, RemovingAndDestroyingUnlinkBothSides) {
    VirtualMatrix* a = Stage("A", &m1, 4, 4);
    VirtualMatrix* b = Stage("B", &m2, 4, 4);
    VirtualMatrix* c = Stage("C", &m3, 4, 4);
    auto dsr = std::make_unique<MSR_VM>(100, "DSR", "D");
    ASSERT_TRUE(dsr->AddConstituent(0, a));
    ASSERT_TRUE(dsr->AddConstituent(1, b));
    ASSERT_TRUE(dsr->AddConstituent(2, c));

    // Removal has to clear both sides: the entry in the map and the VM's pointer back to the meta
    // VM. Doing it a second time finds nothing and answers false.
    EXPECT_TRUE(dsr->RemoveConstituentVM(b));
    EXPECT_FALSE(b->IsConstituent());
    EXPECT_EQ(b->GetMetaVM(), nullptr);
    EXPECT_FALSE(dsr->HasConstituent(b));
    EXPECT_FALSE(dsr->RemoveConstituentVM(b));
    // Free again, it may join another meta VM.
    Looping_VM apr(200, "APR", "A");
    EXPECT_TRUE(apr.AddConstituent(0, b));

    EXPECT_TRUE(dsr->RemoveConstituent(2));
    EXPECT_FALSE(c->IsConstituent());
    EXPECT_FALSE(dsr->RemoveConstituent(2));

    // A constituent VM that is destroyed leaves its meta VM.
    ASSERT_TRUE(dsr->AddConstituent(2, c));
    // Index 2 is C, the third stage made. Erasing it destroys the VM, and the DSR drops from A and
    // C to A alone; without that unlinking, key 2 would lead to a deleted object. The pointer c
    // must not be used from here on.
    vms.erase(vms.begin() + 2);
    EXPECT_EQ(dsr->GetConstituentCount(), 1);
    EXPECT_EQ(dsr->GetConstituent(2), nullptr);

    // A meta VM that is destroyed leaves its VMs ordinary ones.
    dsr.reset();
    EXPECT_FALSE(a->IsConstituent());
    EXPECT_EQ(a->GetMetaVM(), nullptr);
    // B left the DSR earlier and belongs to the APR, so the end of the DSR must not touch its back
    // pointer.
    EXPECT_EQ(b->GetMetaVM(), &apr);
}

TEST_F(MetaVMTest, RenumberingMovesTheQvNetID) {
    MSR_VM dsr(5, "DSR", "D");
    Looping_VM apr(6, "APR", "A");
    dsr.SetNumber(7);
    EXPECT_EQ(dsr.GetNumber(), 7);
    EXPECT_EQ(dsr.GetQvNetID(), 0x80000007u);
    // Only the low 16 bits are kept: 0x10009 becomes number 9, and the ID is built from that 9 and
    // not from the value passed in.
    apr.SetNumber(0x10009);
    EXPECT_EQ(apr.GetNumber(), 9);
    EXPECT_EQ(apr.GetQvNetID(), 0x80000009u);

    VMReportHead record;
    record.name = "Renamed";
    record.abbreviation = "R";
    record.number = 12;
    // The record carries a new number as well, and the ID must follow it just as with SetNumber:
    // 12 is 0xC, hence 0x8000000C.
    dsr.ApplyProperties(record);
    EXPECT_EQ(dsr.GetName(), "Renamed");
    EXPECT_EQ(dsr.GetAbbreviation(), "R");
    EXPECT_EQ(dsr.GetQvNetID(), 0x8000000Cu);
}

TEST_F(MetaVMTest, ParticipantCountCountsASharedEnclosureTwice) {
    Looping_VM apr(200, "APR", "A");
    VirtualMatrix* master = Stage("Master", nullptr, 4, 4);
    VirtualMatrix* support = Stage("Support", &m1, 4, 4);
    ASSERT_TRUE(apr.AddConstituent(0, master));
    ASSERT_TRUE(apr.AddConstituent(1, support));
    // The master gains a matrix of the support VM's enclosure afterwards.
    master->AddSignal(&audio, &m1b);
    // The count adds up the enclosures of each constituent: one for the master through m1b and one
    // for the support VM through m1, both of them e1. GetParticipants fills a set, where e1
    // appears once, so the two results may differ in size.
    EXPECT_EQ(apr.GetParticipantCount(), 2);
    ParticipantSet participants;
    apr.GetParticipants(participants);
    EXPECT_EQ(participants, ParticipantSet{&e1});
    EXPECT_EQ(apr.GetMasterQvNetID(), 0x11u);
    // The signals of all constituents count together: audio comes from the master here, video from
    // the support VM.
    EXPECT_TRUE(apr.HasAudioSignal());
    EXPECT_TRUE(apr.HasVideoSignal());
    EXPECT_FALSE(apr.HasSyncSignal());
    EXPECT_FALSE(apr.HasDataSignal());
}

TEST_F(MetaVMTest, DualStageNumbering) {
    MSR_VM dsr(100, "DSR", "D");
    BuildExample(dsr);
    EXPECT_TRUE(dsr.AssertValid());
    EXPECT_EQ(dsr.GetPrestageCount(), 2);
    // Each prestage sends its destinations to the final stage as tie lines: 2 prestages * 4
    // destinations = 8. They take up sources 1 to 8 of the final stage.
    EXPECT_EQ(dsr.GetTieLineCount(), 8);
    EXPECT_EQ(dsr.GetFinalStage(), finalVM);
    // The final stage has 11 sources and 8 of them are tie lines, so 3 are left as direct sources.
    EXPECT_FALSE(dsr.IsFinalStageFullyTied());
    // Tied sources are not counted: 10 + 10 from the prestages and 3 direct ones make 23.
    EXPECT_EQ(dsr.GetSourceChannelCount(), 23);
    EXPECT_EQ(dsr.GetDestinationChannelCount(), 4);

    struct Mapping {
        std::uint16_t meta;
        VirtualMatrix* vm;
        std::uint16_t channel;
    };
    // Numbers run through the prestages in key order and then into the direct sources. Meta source
    // 11 is 11 - 10 = 1 of Pre2; meta source 21 is the first direct one, which lies behind the 8
    // tie lines at channel 9 of the final stage.
    for (const Mapping& m :
         {Mapping{1, pre1, 1}, Mapping{10, pre1, 10}, Mapping{11, pre2, 1}, Mapping{20, pre2, 10},
          Mapping{21, finalVM, 9}, Mapping{23, finalVM, 11}}) {
        EXPECT_EQ(dsr.GetSourceChannel(m.meta), m.vm->GetSourceChannel(m.channel)) << m.meta;
    }
    // Numbers start at 1, so 0 is outside the range just as 24 is.
    EXPECT_EQ(dsr.GetSourceChannel(0), nullptr);
    EXPECT_EQ(dsr.GetSourceChannel(24), nullptr);
    // Destinations are those of the final stage, with unchanged numbers.
    EXPECT_EQ(dsr.GetDestinationChannel(4), finalVM->GetDestinationChannel(4));
    EXPECT_EQ(dsr.GetDestinationChannel(5), nullptr);
    std::vector<std::uint16_t> numbers;
    dsr.GetDestinationChannelNumbers(numbers);
    EXPECT_EQ(numbers, (std::vector<std::uint16_t>{1, 2, 3, 4}));

    // The final stage lies in e3, so e3 supplies the master ID and alone gets priority 0. The
    // other enclosure, and null, get 255.
    EXPECT_EQ(dsr.GetMasterQvNetID(), 0x13u);
    EXPECT_EQ(dsr.GetParticipantPriority(&e3), 0);
    EXPECT_EQ(dsr.GetParticipantPriority(&e1), 255);
    EXPECT_EQ(dsr.GetParticipantPriority(nullptr), 255);
    EXPECT_EQ(dsr.GetParticipantCount(), 3);
    ParticipantSet participants;
    dsr.GetParticipants(participants);
    EXPECT_EQ(participants, (ParticipantSet{&e1, &e2, &e3}));

    EXPECT_EQ(dsr.GetRole("Final"), "Final Stage VM");
    EXPECT_EQ(dsr.GetRole("Pre2"), "Prestage 2 VM");
    EXPECT_EQ(dsr.GetRoleOf(pre1), "Prestage 1 VM");
    EXPECT_EQ(dsr.GetRole("Nobody"), "unknown role");
    EXPECT_EQ(dsr.GetRoleOf(nullptr), "unknown role");

    // The meta VM writes names as they come; an ordinary VM refuses an
    // empty one.
    EXPECT_TRUE(dsr.SetSourceChannelName(21, ""));
    EXPECT_EQ(finalVM->GetSourceChannel(9)->GetChannelName(), "");
    EXPECT_EQ(dsr.GetSourceChannelName(21), "");
    EXPECT_FALSE(finalVM->SetSourceChannelName(10, ""));
    EXPECT_TRUE(dsr.SetDestinationChannelName(2, "Monitor"));
    EXPECT_EQ(finalVM->GetDestinationChannelName(2), "Monitor");
    // Meta source 11 is source 1 of Pre2, and the label is stored there. It is cut to 63
    // characters, and the call still answers true.
    EXPECT_TRUE(dsr.SetSourceChannelLabel(11, std::string(70, 'x')));
    EXPECT_EQ(pre2->GetSourceChannelLabel(1), std::string(63, 'x'));
    EXPECT_EQ(dsr.GetSourceChannelLabel(11), std::string(63, 'x'));
    // 23 is the last source; a number beyond it changes nothing and answers false.
    EXPECT_FALSE(dsr.SetSourceChannelName(24, "X"));

    MetaReporter reporter;
    dsr.Accept(reporter);
    ASSERT_EQ(reporter.dsrs.size(), 1u);
    const MSRVMReport& r = reporter.dsrs[0];
    EXPECT_EQ(r.name, "DSR");
    EXPECT_EQ(r.abbreviation, "D");
    EXPECT_EQ(r.typeName, "DSR Virtual Matrix");
    EXPECT_EQ(r.number, 100);
    EXPECT_EQ(r.sourceCount, 23);
    EXPECT_EQ(r.destinationCount, 4);
    EXPECT_EQ(r.nodeId, dsr.GetId());
    EXPECT_FALSE(r.finalStageFullyTied);
    // The report carries the keys with the constituents, so the role of each VM can still be read
    // from it.
    EXPECT_EQ(r.constituents, (ConstituentMap{{0, finalVM}, {1, pre1}, {2, pre2}}));
}

TEST_F(MetaVMTest, FullyTiedFinalStage) {
    MSR_VM dsr(100, "DSR", "D");
    VirtualMatrix* finalStage = Stage("Final", &m3, 8, 4);
    ASSERT_TRUE(dsr.AddConstituent(0, finalStage));
    ASSERT_TRUE(dsr.AddConstituent(1, Stage("Pre1", &m1, 6, 4)));
    ASSERT_TRUE(dsr.AddConstituent(2, Stage("Pre2", &m2, 5, 4)));
    // 2 prestages * 4 destinations use up all 8 sources of the final stage, which leaves no direct
    // source.
    EXPECT_TRUE(dsr.IsFinalStageFullyTied());
    EXPECT_EQ(dsr.GetSourceChannelCount(), 11);
    // The prestages need not have the same number of sources: 11 - 6 = 5, the last source of Pre2,
    // and number 12 leads nowhere.
    EXPECT_EQ(dsr.GetSourceChannel(11)->GetNumber(), 5);
    EXPECT_EQ(dsr.GetSourceChannel(12), nullptr);
}

TEST_F(MetaVMTest, DualStageValidity) {
    struct Case {
        const char* what;
        // Builds the DSR when the loop reaches the case, so every case starts from an empty one.
        std::function<void(MSR_VM&)> build;
        bool valid;
        std::uint16_t sources;
    };
    // The source count is checked for invalid DSRs too: it must give a sensible number whether or
    // not AssertValid holds.
    const std::vector<Case> cases = {
        {"the example", [this](MSR_VM& d) { BuildExample(d); }, true, 23},
        {"no finalVM stage",
         [this](MSR_VM& d) {
             // The prestages have 4 + 4 sources, yet the count is 0 without a final stage at key
             // 0.
             d.AddConstituent(1, Stage("P1", &m1, 4, 4));
             d.AddConstituent(2, Stage("P2", &m2, 4, 4));
         },
         false, 0},
        {"a prestage with other destinations",
         [this](MSR_VM& d) {
             d.AddConstituent(0, Stage("F", &m3, 8, 4));
             d.AddConstituent(1, Stage("P1", &m1, 4, 4));
             d.AddConstituent(2, Stage("P2", &m2, 4, 3));
         },
         false, 8},
        {"a finalVM stage short of its tie lines",
         [this](MSR_VM& d) {
             // The tie lines need 2 * 4 = 8 sources and the stage has 7; the count stays at 4 + 4
             // from the prestages.
             d.AddConstituent(0, Stage("F", &m3, 7, 4));
             d.AddConstituent(1, Stage("P1", &m1, 4, 4));
             d.AddConstituent(2, Stage("P2", &m2, 4, 4));
         },
         false, 8},  // no direct sources, rather than a wrapped count
        {"a gap in the keys",
         [this](MSR_VM& d) {
             d.AddConstituent(0, Stage("F", &m3, 8, 4));
             d.AddConstituent(1, Stage("P1", &m1, 4, 4));
             // Key 2 is missing, which makes the DSR invalid, but the stage at key 3 still counts
             // as a prestage: 4 + 4 = 8.
             d.AddConstituent(3, Stage("P3", &m2, 4, 4));
         },
         false, 8},
        {"a constituent that is not valid",
         [this](MSR_VM& d) {
             VirtualMatrix* broken = Stage("P2", &m2, 4, 4);
             // The added channel is counted although its number 9 leaves a gap after 4: P2 now has
             // 5 sources, so the DSR has 4 + 5 = 9.
             broken->AddSourceChannel(9);  // a channel without its connector
             d.AddConstituent(0, Stage("F", &m3, 8, 4));
             d.AddConstituent(1, Stage("P1", &m1, 4, 4));
             d.AddConstituent(2, broken);
         },
         false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Destroyed at the end of each pass, which releases its constituents. The stages
        // themselves stay in vms until the test ends.
        MSR_VM dsr(100, "DSR", "D");
        c.build(dsr);
        EXPECT_EQ(dsr.AssertValid(), c.valid);
        EXPECT_EQ(dsr.GetSourceChannelCount(), c.sources);
    }
}

TEST_F(MetaVMTest, LoopingNumbering) {
    Looping_VM apr(200, "APR", "A");
    VirtualMatrix* master = Stage("Master", &m1, 16, 8);
    VirtualMatrix* support = Stage("Support", &m2, 12, 4);
    ASSERT_TRUE(apr.AddConstituent(0, master));
    ASSERT_TRUE(apr.AddConstituent(1, support));
    EXPECT_TRUE(apr.AssertValid());
    EXPECT_EQ(apr.GetMaster(), master);
    // Sources are shared by all constituents, so the smallest count sets the limit, here 12 out of
    // 16 and 12.
    EXPECT_EQ(apr.GetSourceChannelCount(), 12);  // the smallest source count
    // Destinations are joined end to end in key order: 8 of the master and 4 of the support VM
    // make 12. Meta destination 9 is therefore 9 - 8 = 1 of the support VM.
    EXPECT_EQ(apr.GetDestinationChannelCount(), 12);
    EXPECT_EQ(apr.GetSourceChannel(12), master->GetSourceChannel(12));
    EXPECT_EQ(apr.GetSourceChannel(13), nullptr);  // the master's 13-16 are not the APR's
    EXPECT_EQ(apr.GetDestinationChannel(8), master->GetDestinationChannel(8));
    EXPECT_EQ(apr.GetDestinationChannel(9), support->GetDestinationChannel(1));
    EXPECT_EQ(apr.GetDestinationChannel(12), support->GetDestinationChannel(4));
    EXPECT_EQ(apr.GetDestinationChannel(13), nullptr);
    EXPECT_EQ(apr.GetMasterQvNetID(), 0x11u);
    EXPECT_EQ(apr.GetParticipantPriority(&e1), 0);
    EXPECT_EQ(apr.GetParticipantPriority(&e2), 255);
    EXPECT_EQ(apr.GetRole("Master"), "Support VM (master)");
    EXPECT_EQ(apr.GetRoleOf(support), "Support VM");
    EXPECT_EQ(apr.GetRole("Other"), "unknown role");

    MetaReporter reporter;
    apr.Accept(reporter);
    ASSERT_EQ(reporter.aprs.size(), 1u);
    EXPECT_EQ(reporter.aprs[0].typeName, "APR Virtual Matrix");
    EXPECT_EQ(reporter.aprs[0].sourceCount, 12);
    EXPECT_EQ(reporter.aprs[0].destinationCount, 12);
    EXPECT_EQ(reporter.aprs[0].constituents, (ConstituentMap{{0, master}, {1, support}}));

    // No rule on channel counts, nor on gaps; key 0 is needed.
    VirtualMatrix* third = Stage("Third", &m3, 2, 1);
    // Key 2 is left out on purpose. The third VM lowers the source count to its own 2 and adds one
    // destination: 8 + 4 + 1 = 13.
    ASSERT_TRUE(apr.AddConstituent(3, third));
    EXPECT_TRUE(apr.AssertValid());
    EXPECT_EQ(apr.GetSourceChannelCount(), 2);
    EXPECT_EQ(apr.GetDestinationChannelCount(), 13);
    // Without a master the APR has no sources and no master ID, but the destinations of the others
    // still count: 4 + 1 = 5.
    ASSERT_TRUE(apr.RemoveConstituent(0));
    EXPECT_FALSE(apr.AssertValid());
    EXPECT_EQ(apr.GetSourceChannelCount(), 0);
    EXPECT_EQ(apr.GetDestinationChannelCount(), 5);
    EXPECT_EQ(apr.GetMasterQvNetID(), 0u);
}

TEST_F(MetaVMTest, DualStageDefaultChannelNames) {
    MSR_VM dsr(100, "DSR", "D");
    VirtualMatrix* p1 = Stage("P1", &m1, 2, 2);
    VirtualMatrix* p2 = Stage("P2", &m2, 2, 2);
    VirtualMatrix* f = Stage("F", &m3, 5, 2);
    ASSERT_TRUE(dsr.AddConstituent(0, f));
    ASSERT_TRUE(dsr.AddConstituent(1, p1));
    ASSERT_TRUE(dsr.AddConstituent(2, p2));
    // One custom name on a source of the meta VM, one on a tie line and one on a destination; the
    // three are treated differently below.
    p1->RenameSourceChannel(2, "Camera");
    f->RenameSourceChannel(1, "Tie");
    f->RenameDestinationChannel(1, "Monitor");
    // Reads the names for numbers 1 up to the channel count, so it expects a VM whose channels are
    // numbered without gaps.
    const auto names = [](const VirtualMatrix& vm, ChannelDirection direction) {
        std::vector<std::string> out;
        for (std::uint16_t n = 1; n <= vm.GetChannelCount(direction); ++n) {
            out.push_back(vm.GetChannelName(direction, n));
        }
        return out;
    };
    using Names = std::vector<std::string>;
    constexpr ChannelDirection kIn = ChannelDirection::Source;
    constexpr ChannelDirection kOut = ChannelDirection::Destination;

    // true keeps custom names on channels that the meta VM shows. "Tie" is lost all the same:
    // source 1 of the final stage is a tie line, and those get a "(Support n)" name in any case.
    dsr.ApplyDefaultChannelNames(true);
    // "Camera" keeps its name but still uses up number 2, which is why P2 starts at 3. The direct
    // source of the final stage goes on with 5.
    EXPECT_EQ(names(*p1, kIn), (Names{"I_Ch:0001", "Camera"}));
    EXPECT_EQ(names(*p2, kIn), (Names{"I_Ch:0003", "I_Ch:0004"}));  // the number ran on
    EXPECT_EQ(names(*p1, kOut), (Names{"(Support 1)", "(Support 2)"}));
    EXPECT_EQ(names(*f, kIn),
              (Names{"(Support 1)", "(Support 2)", "(Support 3)", "(Support 4)", "I_Ch:0005"}));
    EXPECT_EQ(names(*f, kOut), (Names{"Monitor", "O_Ch:0002"}));

    // With false the custom names on the meta VM's own channels go as well, so "Camera" and
    // "Monitor" turn back into numbered defaults.
    dsr.ApplyDefaultChannelNames(false);
    EXPECT_EQ(names(*p1, kIn), (Names{"I_Ch:0001", "I_Ch:0002"}));
    EXPECT_EQ(names(*f, kOut), (Names{"O_Ch:0001", "O_Ch:0002"}));
}

TEST_F(MetaVMTest, LoopingDefaultChannelNames) {
    Looping_VM apr(200, "APR", "A");
    VirtualMatrix* master = Stage("Master", &m1, 3, 2);
    VirtualMatrix* support = Stage("Support", &m2, 2, 2);
    ASSERT_TRUE(apr.AddConstituent(0, master));
    ASSERT_TRUE(apr.AddConstituent(1, support));
    master->RenameSourceChannel(1, "Camera");
    master->RenameDestinationChannel(2, "Monitor");
    apr.ApplyDefaultChannelNames(false);  // custom names stay all the same
    EXPECT_EQ(master->GetSourceChannelName(1), "Camera");
    EXPECT_EQ(master->GetSourceChannelName(2), "I_Ch:0002");
    // Sources of a support VM are not reached through the APR's numbers, so they get a placeholder
    // with their own number. It is spelled with a small s, unlike the one in a DSR.
    EXPECT_EQ(support->GetSourceChannelName(1), "(support 1)");
    EXPECT_EQ(support->GetSourceChannelName(2), "(support 2)");
    EXPECT_EQ(master->GetDestinationChannelName(1), "O_Ch:0001");
    EXPECT_EQ(master->GetDestinationChannelName(2), "Monitor");
    // The master has 2 destinations, so the support VM's first one is 2 + 1 = 3 in the APR.
    EXPECT_EQ(support->GetDestinationChannelName(1), "O_Ch:0003");  // by meta number
    EXPECT_EQ(support->GetDestinationChannelName(2), "O_Ch:0004");
}

TEST_F(MetaVMTest, BaseComparisonAndValidity) {
    PlainMetaVM plain(1, "Plain", "P");
    MSR_VM dsr(2, "DSR", "D");
    Looping_VM apr(3, "APR", "A");
    ExceptionAccumulator errors;
    CompareFlags flags;
    // plain is still empty here, and its own validity is checked before the kinds are compared.
    EXPECT_EQ(plain.Compare(dsr, errors, flags), 0);  // not valid
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Incompatible}));
    EXPECT_EQ(plain.GetRole("x"), "unknown role");
    EXPECT_EQ(plain.GetSourceChannel(1), nullptr);
    EXPECT_EQ(plain.GetDestinationChannelCount(), 0);
    ASSERT_TRUE(plain.AddConstituent(0, Stage("A", &m1, 1, 1)));
    ASSERT_TRUE(plain.AddConstituent(7, Stage("B", &m2, 1, 1)));
    EXPECT_TRUE(plain.AssertValid());  // more than one constituent is all

    flags.reset();
    // The DSR has no constituents and is not valid itself, yet the score is 100: the base
    // comparison looks at the validity of the calling side and at the kind.
    EXPECT_EQ(plain.Compare(dsr, errors, flags), 100);  // the same kind
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Identical}));
    flags.reset();
    EXPECT_EQ(plain.Compare(apr, errors, flags), 0);
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Incompatible}));
    flags.reset();
    // An ordinary VM is another kind, even when it is a constituent of the meta VM.
    EXPECT_EQ(plain.Compare(*vms[0], errors, flags), 0);
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Incompatible}));
    // The base comparison answers through score and flags alone and writes no text.
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(MetaVMTest, DualStageComparison) {
    MSR_VM a(100, "A", "A");
    BuildExample(a);
    // A twin built from copies of the same stages.
    const auto copyOf = [this](const VirtualMatrix* vm) {
        // release hands the clone over to vms, which owns it from then on. Stage could not make
        // such a copy, as it numbers each VM anew.
        std::unique_ptr<ConfigNode> copy = vm->Clone();
        vms.emplace_back(static_cast<VirtualMatrix*>(copy.release()));
        return vms.back().get();
    };
    MSR_VM b(100, "B", "B");
    ASSERT_TRUE(b.AddConstituent(0, copyOf(finalVM)));
    ASSERT_TRUE(b.AddConstituent(1, copyOf(pre1)));
    ASSERT_TRUE(b.AddConstituent(2, copyOf(pre2)));
    const std::string prefix = "error: DSR VM Comparison: A and B";

    ExceptionAccumulator errors;
    CompareFlags flags;
    // The names A and B differ and do not lower the score; they appear only in the texts.
    EXPECT_EQ(a.Compare(b, errors, flags), 100);
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Identical}));
    EXPECT_TRUE(errors.IsEmpty());

    flags.reset();
    b.SetNumber(101);
    EXPECT_EQ(a.Compare(b, errors, flags), 1);
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Identical, CompareGrade_TypeQuantified}));
    EXPECT_EQ(DifferencesIn(errors), (std::vector<Difference>{{kIncompatible, ErrorRating_Error,
                                                               prefix + " - VM Numbers Differ"}}));

    // A fourth constituent without matrices: the same participants, one
    // constituent more.
    errors.Clear();
    flags.reset();
    b.SetNumber(100);
    ASSERT_TRUE(b.AddConstituent(3, Stage("Extra", nullptr, 10, 4)));
    // Extra has no matrix, so it adds no enclosure. That keeps the participant check quiet and
    // lets the check of the constituent count speak.
    EXPECT_EQ(a.Compare(b, errors, flags), 4);
    EXPECT_EQ(DifferencesIn(errors),
              (std::vector<Difference>{{kIncompatible, ErrorRating_Error,
                                        prefix + " - Number of Constituent VMs Differ"}}));

    errors.Clear();
    flags.reset();
    ASSERT_TRUE(b.RemoveConstituent(3));
    ASSERT_TRUE(b.RemoveConstituent(2));
    // Both the enclosures and the constituents are now 3 against 2, but one text comes out: the
    // participants are checked first, and that difference ends the comparison.
    EXPECT_EQ(a.Compare(b, errors, flags), 4);
    EXPECT_EQ(DifferencesIn(errors),
              (std::vector<Difference>{{kIncompatible, ErrorRating_Error,
                                        prefix + " - Number of Participant Enclosures Differ"}}));

    // A DSR against an APR of the same name, and a DSR that is not valid.
    errors.Clear();
    flags.reset();
    Looping_VM apr(100, "B", "B");
    // The APR is empty and so not valid either, but the text is about the kinds: the validity that
    // counts is that of a, the calling side.
    EXPECT_EQ(a.Compare(apr, errors, flags), 0);
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Incompatible}));
    EXPECT_EQ(DifferencesIn(errors),
              (std::vector<Difference>{
                  {kIncompatible, ErrorRating_Error, prefix + " - Incompatible Note Types"}}));
    errors.Clear();
    flags.reset();
    ASSERT_TRUE(b.RemoveConstituent(1));
    // The sides are swapped so that the invalid DSR makes the call. The text then names b alone,
    // as the comparison stops before it looks at a.
    EXPECT_EQ(b.Compare(a, errors, flags), 0);  // b has one constituent left
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Incompatible}));
    EXPECT_EQ(DifferencesIn(errors),
              (std::vector<Difference>{
                  {kIncompatible, ErrorRating_Error,
                   "error: DSR VM Comparison: B - Is Not Valid... Unable to Make Comparison"}}));
}

TEST_F(MetaVMTest, AGapOnOneSideIsAnIncompatibleConstituent) {
    // Valid APRs may leave keys out; the walk over the keys meets the gap.
    Looping_VM a(7, "A", "A");
    ASSERT_TRUE(a.AddConstituent(0, Stage("M", &m1, 4, 2)));
    ASSERT_TRUE(a.AddConstituent(2, Stage("S", &m2, 4, 2)));
    Looping_VM b(7, "B", "B");
    // The same VM as A's first constituent, number included.
    VirtualMatrix* master = Stage("M", &m1, 4, 2);
    // Stage gave this VM number 3, while the one in A has 1. With equal numbers the pair at key 0
    // scores the full 100.
    master->SetNumber(a.GetConstituent(0)->GetNumber());
    ASSERT_TRUE(b.AddConstituent(0, master));
    ASSERT_TRUE(b.AddConstituent(1, Stage("S", &m2, 4, 2)));
    // If A were not valid, the comparison would stop with score 0 and never reach the keys.
    ASSERT_TRUE(a.AssertValid());

    ExceptionAccumulator errors;
    CompareFlags flags;
    EXPECT_EQ(a.Compare(b, errors, flags), 60);  // (50 + 100 + 0) of (50 + 200)
    // Both sides have two constituents, so the earlier checks pass. At key 1 A has nothing and B
    // has S, which scores 0 and adds Incompatible; the Identical flag from key 0 stays beside it.
    // A's VM at key 2 brings no text of its own.
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Identical, CompareGrade_Incompatible}));
    EXPECT_EQ(DifferencesIn(errors),
              (std::vector<Difference>{
                  {kIncompatible, ErrorRating_Error,
                   "error: APR VM Comparison: A and B - Constituents#1 are Incompatible"}}));
}

TEST_F(MetaVMTest, ConstituentDifferencesGiveOneTextEach) {
    // The stages of A answer their comparisons as the test says.
    const auto scored = [this](const std::string& name, Matrix* matrix, std::int32_t sources,
                               CompareFlags found, int score) {
        // The scored VMs must be on the calling side: A asks its own constituents to compare
        // themselves, and the ordinary VMs of B are merely passed in.
        vms.push_back(std::make_unique<ScoredVM>(static_cast<std::uint16_t>(vms.size() + 1), name,
                                                 SignalMatrixMap{{&video, matrix}}, found, score));
        AddChannels(*vms.back(), sources, 2);
        return vms.back().get();
    };
    Looping_VM a(7, "A", "A");
    ASSERT_TRUE(a.AddConstituent(0, scored("M", &m1, 4, FlagsOf({CompareGrade_Identical}), 100)));
    ASSERT_TRUE(a.AddConstituent(
        1,
        scored("S1", &m2, 4, FlagsOf({CompareGrade_Incompatible, CompareGrade_Fundamental}), 40)));
    ASSERT_TRUE(a.AddConstituent(
        2, scored("S2", &m3, 4, FlagsOf({CompareGrade_Fundamental, CompareGrade_TypeQuantified}),
                  70)));
    Looping_VM b(7, "B", "B");
    ASSERT_TRUE(b.AddConstituent(0, Stage("M", &m1, 4, 2)));
    ASSERT_TRUE(b.AddConstituent(1, Stage("S1", &m2, 4, 2)));
    ASSERT_TRUE(b.AddConstituent(2, Stage("S2", &m3, 4, 2)));

    ExceptionAccumulator errors;
    CompareFlags flags;
    // (50 + 100 + 40 + 70) of (50 + 300).
    EXPECT_EQ(a.Compare(b, errors, flags), 74);
    // The flags of all three constituents end up in one set. The score is 260 of 350, or 74.28,
    // with the fraction dropped.
    EXPECT_EQ(flags, FlagsOf({CompareGrade_Identical, CompareGrade_Incompatible,
                              CompareGrade_Fundamental, CompareGrade_TypeQuantified}));
    const std::string prefix = "APR VM Comparison: A and B - Constituents#";
    // Identical alone gives no text. S1 carries Incompatible and Fundamental but yields one error,
    // as Incompatible takes precedence; S2 has lesser differences and yields one warning.
    EXPECT_EQ(DifferencesIn(errors),
              (std::vector<Difference>{
                  {kIncompatible, ErrorRating_Error, "error: " + prefix + "1 are Incompatible"},
                  {kWarning, ErrorRating_Warning, "warning: " + prefix + "2 Are not Identical"}}));
}

}  // namespace
}  // namespace qv
