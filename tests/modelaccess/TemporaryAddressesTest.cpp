/*
 * Checks that devices whose address is 0 get temporary addresses from a fixed range and return to
 * 0 afterwards. The tests fill a model, call the assigning and clearing methods directly or
 * through a scope object, and compare the addresses before, during and after. They also cover the
 * edges of the range, a model with too many devices, and an exception thrown while the addresses
 * are in place.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/QvError.h"
#include "modelaccess/ModelTestSupport.h"

// Devices without an address get temporary ones while a configuration file
// is written, and lose them again on every way out.

namespace qv {
namespace {

using test::model::Add;
using test::model::MakeAccessory;
using test::model::MakeEnclosure;
using test::model::MakePanel;
using test::model::MakeVM;
using TemporaryAddressesTest = test::model::ModelTest;

constexpr std::uint32_t kFirst = ZoModel::kFirstTemporaryAddress;

// A model of every kind of addressed node, inserted out of order.
struct MixedModel {
    // The order of insertion differs on purpose from the order in which addresses are given, so a
    // test can tell the two apart. The pointers refer to nodes held by the model and are good for
    // as long as it lives.
    MixedModel() {
        panel = &Add(model, MakePanel("Panel", 0));
        psu = &Add(model, MakeAccessory("PSU", 0));
        addressedPsu = &Add(model, MakeAccessory("Addressed", 0x41));
        vm = &Add(model, MakeVM(1, "VM1"));
        rack = &Add(model, MakeEnclosure("Rack", 0, ZoCoreRootNode_16W, 4));
        studio = &Add(model, MakeEnclosure("Studio", 0));
        addressedFrame = &Add(model, MakeEnclosure("Addressed", 0x100));
    }

    // Lists the nodes in the order in which addresses are given, so temporary ones appear as a
    // rising sequence. Expected lists such as kBefore must keep this order.
    std::vector<std::uint32_t> Addresses() const {
        return {studio->GetQvNetID(), addressedFrame->GetQvNetID(),
                rack->GetQvNetID(),   vm->GetQvNetID(),
                psu->GetQvNetID(),    addressedPsu->GetQvNetID(),
                panel->GetQvNetID()};
    }

    ZoModel model;
    BindableNode* panel;
    BindableNode* psu;
    BindableNode* addressedPsu;
    VirtualMatrix* vm;
    Enclosure* rack;
    Enclosure* studio;
    Enclosure* addressedFrame;
};

using Addresses = std::vector<std::uint32_t>;
// Four nodes start at 0. The virtual matrix has its own address from the start and, like the two
// addressed devices, must come through unchanged.
const Addresses kBefore = {0, 0x100, 0, 0x80000001u, 0, 0x41, 0};

TEST_F(TemporaryAddressesTest, AssignedInSetOrderAndClearedAgain) {
    MixedModel m;
    m.model.AssignTemporaryAddresses();
    // Studio and Rack are enclosures of kinds 1 and 15; then the accessory;
    // the controller last.
    EXPECT_EQ(m.Addresses(),
              (Addresses{kFirst, 0x100, kFirst + 1, 0x80000001u, kFirst + 2, 0x41, kFirst + 3}));
    // The lookup by address has to follow the change: it finds the panel while the address is set
    // and nothing once it is cleared.
    EXPECT_EQ(m.model.FindNodeByAddress(kFirst + 3), m.panel);

    m.model.ClearTemporaryAddresses();
    EXPECT_EQ(m.Addresses(), kBefore);
    EXPECT_EQ(m.model.FindNodeByAddress(kFirst + 3), nullptr);
}

TEST_F(TemporaryAddressesTest, ClearingResetsEveryAddressOfTheRange) {
    MixedModel m;
    // Clearing goes by the range and not by who set the address: values put in by hand are reset
    // too, and both ends of the range belong to it.
    m.studio->SetQvNetID(ZoModel::kLastTemporaryAddress);
    m.psu->SetQvNetID(kFirst);
    m.panel->SetQvNetID(ZoModel::kLastTemporaryAddress + 1);  // outside: kept
    m.model.ClearTemporaryAddresses();
    EXPECT_EQ(m.studio->GetQvNetID(), 0u);
    EXPECT_EQ(m.psu->GetQvNetID(), 0u);
    EXPECT_EQ(m.panel->GetQvNetID(), ZoModel::kLastTemporaryAddress + 1);
}

TEST_F(TemporaryAddressesTest, TheWholeRangeCanBeGiven) {
    ZoModel model;
    std::vector<BindableNode*> devices;
    // Exactly as many devices as addresses, so the last one must get the last address of the
    // range.
    for (std::uint32_t i = 0; i < ZoModel::kTemporaryAddressCount; ++i) {
        devices.push_back(&Add(model, MakeAccessory(fmt::format("D{}", i), 0)));
    }
    model.AssignTemporaryAddresses();
    EXPECT_EQ(devices.front()->GetQvNetID(), kFirst);
    EXPECT_EQ(devices.back()->GetQvNetID(), ZoModel::kLastTemporaryAddress);
    model.ClearTemporaryAddresses();
    EXPECT_EQ(devices.back()->GetQvNetID(), 0u);
}

// Past the range an address would stay for good after a reload: the model
// refuses and gives none.
TEST_F(TemporaryAddressesTest, MoreDevicesThanTheRangeHoldsAreRefused) {
    ZoModel model;
    std::vector<Enclosure*> frames;
    // The comparison with <= makes one device more than the range holds, 1025 for 1024 addresses.
    for (std::uint32_t i = 0; i <= ZoModel::kTemporaryAddressCount; ++i) {
        frames.push_back(&Add(model, MakeEnclosure(fmt::format("F{}", i), 0)));
    }
    try {
        // The check must come before the first address is given, since the loop at the end expects
        // each frame to be still at 0.
        model.AssignTemporaryAddresses();
        FAIL() << "no error";
    } catch (QvError& e) {
        EXPECT_EQ(e.GetErrorClass(), ErrorClass_UnknownQvError);
        EXPECT_EQ(e.GetRating(), ErrorRating_Error);
        EXPECT_NE(std::string(e.GetText()).find("1025 devices have no network address"),
                  std::string::npos)
            << e.GetText();
    }
    // ASSERT stops at the first mismatch, which avoids up to 1025 equal failure messages.
    for (const Enclosure* frame : frames) ASSERT_EQ(frame->GetQvNetID(), 0u);
}

TEST_F(TemporaryAddressesTest, TheScopeClearsOnEveryWayOut) {
    MixedModel m;
    {
        TemporaryAddressScope scope(m.model);
        EXPECT_EQ(m.studio->GetQvNetID(), kFirst);
    }
    EXPECT_EQ(m.Addresses(), kBefore);

    try {
        // Stack unwinding destroys the scope before the handler runs, so the addresses are back to
        // 0 although writing never finished.
        TemporaryAddressScope scope(m.model);
        EXPECT_EQ(m.panel->GetQvNetID(), kFirst + 3);
        throw std::runtime_error("writing failed");
    } catch (std::runtime_error&) {
    }
    EXPECT_EQ(m.Addresses(), kBefore);

    // A refused assignment leaves nothing to clear, and an address the user
    // gave stays.
    for (std::uint32_t i = 0; i < ZoModel::kTemporaryAddressCount; ++i) {
        Add(m.model, MakeAccessory(fmt::format("D{}", i), 0));
    }
    // With the four devices of the mixed model this makes 1028 without an address. The constructor
    // throws, so no destructor will run, and the model itself must have left the addresses alone.
    EXPECT_THROW(TemporaryAddressScope scope(m.model), QvError);
    EXPECT_EQ(m.Addresses(), kBefore);
}

}  // namespace
}  // namespace qv
