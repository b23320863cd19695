// The model's acceptance checks of a new name or address.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "model/PushbuttonController.h"
#include "modelaccess/ValidationTestSupport.h"

namespace qv {
namespace {

using test::model::Add;
using test::model::MakeAccessory;
using test::model::MakePanel;
using test::validation::MakeFrame;

class AcceptanceChecks : public test::validation::ValidationModelTest {
protected:
    // Studio (0x10) with the bound panel Desk (0x30), VM 3 "Show", the unbound
    // accessory PSU (0x41) and the unbound key panel JW (0x32).
    void Populate() {
        model.InsertSignal(*video);
        Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
        auto& desk = Add(model, MakePanel("Desk", 0x30));
        ASSERT_EQ(desk.BindToEnclosure(studio), 1u);
        AddVM(3, "Show", studio, {1}, {1});
        Add(model, MakeAccessory("PSU", 0x41));
        Add(model, std::make_unique<PushbuttonController>(ZoCoreRootNode_8x4JWController, 0x32,
                                                          "JW", "JW label"));
    }
};

TEST_F(AcceptanceChecks, AddressBoundaries) {
    struct Case {
        std::uint32_t address;
        bool accepted;
    };
    const Case cases[] = {
        {0, true},  // a device without an address
        {0xFFDFF9, true}, {0xFFDFFA, false}, {0xFFE000, false}, {0xFFE3F9, false},
        {0xFFE3FA, true}, {0xFFFFFE, true},  {0xFFFFFF, false},
    };
    for (const bool populated : {false, true}) {
        if (populated) Populate();
        for (const Case& c : cases) {
            EXPECT_EQ(model.ValidateAddresses(c.address), c.accepted)
                << std::hex << c.address << (populated ? " in the populated model" : "");
        }
    }
}

TEST_F(AcceptanceChecks, AddressesTheModelHolds) {
    Populate();
    for (std::uint32_t taken : {0x10u, 0x30u, 0x32u, 0x41u, 0x80000003u}) {
        EXPECT_FALSE(model.ValidateAddresses(taken)) << std::hex << taken;
    }
    for (std::uint32_t free : {0x11u, 0x31u, 0x80000004u, 0x03u}) {
        EXPECT_TRUE(model.ValidateAddresses(free)) << std::hex << free;
    }
    // Once taken, the reserved-range boundary goes to the uniqueness test.
    Add(model, MakeAccessory("Spare", 0xFFE3FA));
    EXPECT_FALSE(model.ValidateAddresses(0xFFE3FA));
}

TEST_F(AcceptanceChecks, Abbreviations) {
    Populate();
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"Studio", false}, {"Show", false},  {"V", false},
        // A name about to be given finds no bound device and no key panel
        // either: a file that names its nodes would find them.
        {"PSU", false},    {"Desk", false}, {"JW", false},
        {"studio", true},                   // names compare with case
        {"Rack", true},    {"Ra=ck", false}, {"'", false},
        {"Why?", false},   {"<", false},     {">", false},
        {"a\\b", false},   {"\"", false},    {"", false},  // no node takes an empty name
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.ValidateAbbreviations(c.text), c.accepted) << c.text;
}

// With nothing in the model to visit, the forbidden characters still count.
TEST_F(AcceptanceChecks, AnEmptyModelStillRefusesForbiddenCharacters) {
    EXPECT_FALSE(model.ValidateAbbreviations("A=B"));
    EXPECT_TRUE(model.ValidateAbbreviations("AB"));
    EXPECT_FALSE(model.ValidateAbbreviations(""));
}

// The checks answer through the model interface and leave the model as it
// was.
TEST_F(AcceptanceChecks, ThroughTheInterface) {
    Populate();
    const AbstractZoModel& checks = model;
    const std::size_t nodes = model.GetNodeCount();
    EXPECT_FALSE(checks.ValidateAbbreviations("Show"));
    EXPECT_TRUE(checks.ValidateAddresses(0x12));
    EXPECT_EQ(model.GetNodeCount(), nodes);
}

}  // namespace
}  // namespace qv
