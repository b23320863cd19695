#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QvError.h"
#include "model/AbstractAccessory.h"
#include "model/AbstractController.h"
#include "model/Enclosure.h"
#include "model/MetaVM.h"
#include "model/PushbuttonController.h"
#include "model/QRD_Controller.h"
#include "model/RemapButton.h"
#include "model/Slot.h"
#include "model/StatusDisplayUnit.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/BuildDecoratorTestSupport.h"

// Deleting any node through the build decorator leaves no reference to it
// behind. Each test deletes one kind of node from a small system that refers
// to it in every way it can be referred to, then saves and validates the
// model: the walk reads every reference a saved file carries, so under the
// address sanitizer a reference to a deleted node fails the test, and a
// reference to a node outside the model shows up as a stray.
//
// The system: two Torvane frames "Studio" (0x200) and "Hall" (0x300);
// - VM 1 "Show" over Studio (V and L, four channel pairs), explicit sync
//   settings and priorities;
// - VM 2 "Link" over both (V on Studio, A on Hall), Hall its master by an
//   explicit priority, sync settings for both;
// - VM 3 "Far" over Hall (V), with a QRD bound to it;
// - VM 4 "Idle": V associated with Studio's matrix, no connector assigned;
// - MSR meta VM 10 "Meta" of Show (role 0) and Far (role 1);
// - a power supply bound to Studio alone, an LM-10 "Desk" bound to both
//   frames, an SDU bound to Hall watching output 2 of VM 1, a QRD watching
//   destination 1 of VM 10, and an LM-32 whose single-bus mode watches
//   source 3 of VM 1.

namespace qv {
namespace {

class Deletion : public test::BuildFixture {
protected:
    void SetUp() override {
        BuildFixture::SetUp();
        BuildSystem();
    }

    void BuildSystem() {
        studio = &PopulatedTorvane("Studio", 0x200);
        hall = &PopulatedTorvane("Hall", 0x300);
        video = Signal("V");
        left = Signal("L");
        audio = Signal("A");

        show = &VMOver(1, "Show", *studio, {video, left}, 4);
        ASSERT_TRUE(show->SetSyncParticipants({{studio, true}}));
        ASSERT_TRUE(show->SetParticipantPriorities({{studio, 0}}));

        ASSERT_TRUE(build.CreateVirtualMatrix(2, "Link", "LK", {video, audio}, false));
        link = FindVM("Link");
        ASSERT_TRUE(link->AssociateSignal(video, studio->GetMatrix(1)));
        ASSERT_TRUE(link->AssociateSignal(audio, hall->GetMatrix(1)));
        link->AddChannelPairs({1, 2});
        for (std::uint16_t n = 1; n <= 2; ++n) {
            for (ChannelDirection d : {ChannelDirection::Source, ChannelDirection::Destination}) {
                link->AssignConnector(d, n, studio, video, 4 + n, 0);
                link->AssignConnector(d, n, hall, audio, 16 + n, 0);
            }
        }
        ASSERT_TRUE(link->SetParticipantPriorities({{studio, 255}, {hall, 0}}));
        ASSERT_TRUE(link->SetSyncParticipants({{studio, true}, {hall, false}}));

        far = &VMOver(3, "Far", *hall, {video}, 2);
        ASSERT_TRUE(build.CreateVirtualMatrix(4, "Idle", "ID", {video}, false));
        idle = FindVM("Idle");
        ASSERT_TRUE(idle->AssociateSignal(video, studio->GetMatrix(1)));
        idle->AddChannelPairs({1});

        const std::uint32_t metaId =
            build.CreateMSRVM({10, "Meta", "M", ConstituentMap{{0, show}, {1, far}}});
        meta = dynamic_cast<MetaVM*>(build.GetNode(metaId));
        ASSERT_NE(meta, nullptr);
        ASSERT_EQ(meta->GetConstituentCount(), 2);

        psu = build.CreateAccessory(
            {ZoCoreRootNode_PowerSupply, 0x41, "PSU", "Power", "xxx-xxx", studio});
        desk = build.CreateController({ZoCoreRootNode_LM10Controller, 0x42, "Desk", "D", "", studio});
        ASSERT_EQ(desk->BindToEnclosure(*hall), 2u);
        sdu = dynamic_cast<StatusDisplayUnit*>(
            build.CreateAccessory({ZoCoreRootNode_SDU16, 0x43, "SDU", "S", "", hall}));
        ASSERT_TRUE(sdu->SetMonitorDestination(2, 1));
        qrd = dynamic_cast<QRD_Controller*>(
            build.CreateController({ZoCoreRootNode_QRD12, 0x44, "QRD", "Q", "", far}));
        ASSERT_TRUE(qrd->SetMonitorDestination(1, 10));
        lm32 = dynamic_cast<PushbuttonController*>(
            build.CreateController({ZoCoreRootNode_LM32Controller, 0x45, "LM32", "L", "", nullptr}));
        ASSERT_TRUE(lm32->SetSBMode(ZoCoreKeyClass_Source, 1, 3));

        const test::AfterEdit before = test::SaveAndValidate(model);
        ASSERT_TRUE(before.strays.empty());
    }

    VirtualMatrix* FindVM(const std::string& name) const {
        return dynamic_cast<VirtualMatrix*>(build.FindNodeByName(name, ConfigNodeType_VirtualMatrix));
    }

    // Saves and validates: no stray reference. (Whether the model is valid
    // depends on the edit: a VM without matrices is not.)
    void SavedCleanly() {
        const test::AfterEdit after = test::SaveAndValidate(model);
        std::string strays;
        for (const std::string& s : after.strays) strays += s + "; ";
        EXPECT_TRUE(after.strays.empty()) << strays;
    }

    static std::vector<std::string> NamesOf(const std::vector<BindableNode*>& nodes) {
        std::vector<std::string> names;
        for (const BindableNode* node : nodes) names.push_back(dynamic_cast<const ConfigNode*>(node)->GetName());
        return names;
    }

    Enclosure* studio = nullptr;
    Enclosure* hall = nullptr;
    ZoSignal* video = nullptr;
    ZoSignal* left = nullptr;
    ZoSignal* audio = nullptr;
    VirtualMatrix* show = nullptr;
    VirtualMatrix* link = nullptr;
    VirtualMatrix* far = nullptr;
    VirtualMatrix* idle = nullptr;
    MetaVM* meta = nullptr;
    AbstractAccessory* psu = nullptr;
    AbstractController* desk = nullptr;
    StatusDisplayUnit* sdu = nullptr;
    QRD_Controller* qrd = nullptr;
    PushbuttonController* lm32 = nullptr;
};

TEST_F(Deletion, AnEnclosure) {
    NodeList dependants;
    build.GetDependentNodeList(*studio, dependants);
    // Idle uses no connector of Studio, only its matrix.
    EXPECT_EQ(dependants, (NodeList{show, link, idle}));

    build.DeleteNode(*studio);
    EXPECT_EQ(model.FindNodeByName("Studio"), nullptr);
    // The VMs keep their signals, without Studio's matrix and connectors.
    EXPECT_EQ(show->GetSignalCount(), 2u);
    EXPECT_EQ(show->GetSignalMatrixMap().at(video), nullptr);
    EXPECT_TRUE(show->IsSourceChannelUnassigned(1));
    EXPECT_EQ(show->GetParticipantCount(), 0);
    EXPECT_EQ(idle->GetSignalMatrixMap().at(video), nullptr);
    EXPECT_EQ(link->GetSignalMatrixMap().at(audio), hall->GetMatrix(1));
    EXPECT_EQ(link->GetSignalMatrixMap().at(video), nullptr);
    EXPECT_NE(link->GetSourceConnector(1, audio), nullptr);
    SyncParticipantMap sync;
    link->GetSyncParticipants(sync);
    EXPECT_EQ(sync, (SyncParticipantMap{{hall, false}}));
    EXPECT_EQ(link->GetParticipantPriorities(), (ParticipantPriorityMap{{hall, 0}}));
    EXPECT_EQ(link->GetMasterQvNetID(), 0x300u);
    // The power supply went with its only enclosure; Desk stays with Hall.
    EXPECT_EQ(model.FindNodeByName("PSU"), nullptr);
    EXPECT_EQ(NamesOf(hall->GetBoundNodes()), (std::vector<std::string>{"Desk", "SDU"}));
    EXPECT_EQ(desk->GetBoundTargets().size(), 1u);
    SavedCleanly();
}

TEST_F(Deletion, AMatrix) {
    // New matrices for Hall: the old one goes, and every VM lets go of it.
    ASSERT_TRUE(build.SetSplitBraidwayMatrices({128, 128, 0}, "Hall"));
    EXPECT_EQ(far->GetSignalMatrixMap().at(video), nullptr);
    EXPECT_EQ(link->GetSignalMatrixMap().at(audio), nullptr);
    EXPECT_EQ(link->GetSourceConnector(1, audio), nullptr);
    EXPECT_EQ(link->GetParticipantPriorities(), (ParticipantPriorityMap{{studio, 0}}));
    SyncParticipantMap sync;
    link->GetSyncParticipants(sync);
    EXPECT_EQ(sync, (SyncParticipantMap{{studio, true}}));
    SavedCleanly();
}

TEST_F(Deletion, AVirtualMatrix) {
    build.DeleteNode(*show);
    EXPECT_EQ(FindVM("Show"), nullptr);
    EXPECT_EQ(meta->GetConstituentCount(), 1);
    EXPECT_EQ(meta->GetConstituent(0), nullptr);
    // Nothing carries number 1 any more: the devices watching it watch none.
    EXPECT_EQ(sdu->GetTargetVM(), StatusDisplayUnit::kNoVM);
    EXPECT_EQ(lm32->GetTargetVM(), RemapButton::kNoVM);
    EXPECT_EQ(qrd->GetTargetVM(), 10);
    // L went with the only VM that held it; V stays for the others.
    EXPECT_FALSE(model.Contains(*left));
    EXPECT_TRUE(model.Contains(*video));
    SavedCleanly();
}

TEST_F(Deletion, AVirtualMatrixWhoseNumberAnotherCarries) {
    ASSERT_TRUE(build.CreateVirtualMatrix(1, "Twin", "TW", {audio}, false));
    build.DeleteNode(*show);
    EXPECT_EQ(sdu->GetTargetVM(), 1);
    EXPECT_EQ(lm32->GetTargetVM(), 1);
    SavedCleanly();
}

TEST_F(Deletion, AVirtualMatrixWithABoundDevice) {
    build.DeleteNode(*far);
    EXPECT_FALSE(qrd->IsBound());
    EXPECT_TRUE(model.Contains(*qrd));
    EXPECT_EQ(meta->GetConstituent(1), nullptr);
    SavedCleanly();
}

TEST_F(Deletion, AMetaVM) {
    build.DeleteNode(*meta);
    EXPECT_FALSE(show->IsConstituent());
    EXPECT_FALSE(far->IsConstituent());
    EXPECT_EQ(show->GetMetaVM(), nullptr);
    EXPECT_EQ(qrd->GetTargetVM(), QRD_Controller::kNoTargetVM);
    EXPECT_EQ(sdu->GetTargetVM(), 1);
    SavedCleanly();
}

TEST_F(Deletion, AControllerBoundToTwoFrames) {
    build.DeleteNode(*desk);
    EXPECT_EQ(NamesOf(studio->GetBoundNodes()), (std::vector<std::string>{"PSU"}));
    EXPECT_EQ(NamesOf(hall->GetBoundNodes()), (std::vector<std::string>{"SDU"}));
    SavedCleanly();
}

TEST_F(Deletion, ABoundAccessory) {
    build.DeleteNode(*psu);
    EXPECT_EQ(NamesOf(studio->GetBoundNodes()), (std::vector<std::string>{"Desk"}));
    SavedCleanly();
}

TEST_F(Deletion, ASignal) {
    NodeList dependants;
    build.GetDependentNodeList(*video, dependants);
    EXPECT_EQ(dependants, (NodeList{show, link, far, idle}));
    build.DeleteNode(*video);
    for (const VirtualMatrix* vm : {show, link, far, idle}) {
        EXPECT_EQ(vm->GetSignalMatrixMap().count(video), 0u) << vm->GetName();
        EXPECT_EQ(vm->GetPMFlags().count(video), 0u);
    }
    EXPECT_FALSE(model.Contains(*video));
    // The catalogue still owns it: nothing deleted it.
    EXPECT_EQ(SignalCatalogue::Instance().FindStandardSignal("V"), video);
    EXPECT_EQ(video->GetName(), "V");
    SavedCleanly();
}

TEST_F(Deletion, ABoard) {
    build.DeleteNode(*hall->GetSlot(2));  // the audio inputs
    EXPECT_EQ(link->GetSourceConnector(1, audio), nullptr);
    EXPECT_NE(link->GetDestinationConnector(1, audio), nullptr);
    SavedCleanly();
}

TEST_F(Deletion, ANodeOutsideTheModel) {
    VirtualMatrix stray(7, "Stray", "S");
    try {
        build.DeleteNode(stray);
        ADD_FAILURE() << "no error";
    } catch (QvError& e) {
        EXPECT_STREQ(e.GetText(), "error: target node for delete not found on node list");
        EXPECT_EQ(e.GetErrorClass(), ErrorClass_UnknownQvError);
        EXPECT_EQ(e.GetRating(), ErrorRating_Error);
    }
    EXPECT_THROW(build.DeleteAnyNode(*studio->GetSlot(1)), QvError);
    SavedCleanly();
}

// Every node of the system deleted one after the other, in the model's order
// and in the reverse order, with a save after each deletion.
TEST_F(Deletion, EverythingInEitherOrder) {
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        if (!forward) BuildSystem();
        int deletions = 0;
        while (!model.IsEmpty()) {
            const auto& entries = model.GetNodeSet().GetEntries();
            ConfigNode* next = forward ? entries.begin()->second.node : entries.rbegin()->second.node;
            const std::string name = next->GetName();
            build.DeleteNode(*next);
            SCOPED_TRACE(name);
            SavedCleanly();
            ASSERT_LT(++deletions, 100);
        }
        if (forward) {
            model.Clear();
            // The catalogue's signals outlive every deletion.
            EXPECT_EQ(Signal("V")->GetName(), "V");
        }
    }
}

}  // namespace
}  // namespace qv
