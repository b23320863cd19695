// The Halvex on the simulated network: the SD of every size configured and
// discovered back with its numbering chosen by the ASPI conversion factor,
// and the Neuron-based Halvex, which sends nothing but its name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/UnwrittenWarning.h"
#include "model/Halvex.h"
#include "net/sim/SimNetwork.h"
#include "sim/EnclosureModelSupport.h"

namespace qv::test {
namespace {

constexpr std::uint32_t kHalvexFrame = 0x001301;
constexpr std::uint8_t kAspiRead = 38;

std::unique_ptr<Halvex> NewHalvex(std::int32_t inputs, std::int32_t outputs, bool neuron) {
    return std::make_unique<Halvex>(
        EnclosureRecord{"HX", "suite", 5, ZoCoreRootNode_Halvex8x4CPU32, kHalvexFrame}, inputs, outputs,
        neuron);
}

class SimHalvex : public SimEnclosureModelTest {
protected:
    SimHalvex() : SimEnclosureModelTest("halvex-sd-8x4", kHalvexFrame, "HX") {}

    void SetFactor(std::uint8_t factor) {
        stack.network.Edit(kHalvexFrame, [&](sim::SimNode& node) { node.store.aspiFactor = factor; });
    }
};

TEST_F(SimHalvex, EverySDSizeIsDiscoveredBackEqual) {
    struct Size {
        std::int32_t inputs;
        std::int32_t outputs;
        ZoCoreRootNode type;
    };
    for (const Size size : {Size{8, 4, ZoCoreRootNode_Halvex8x4CPU32},
                            Size{8, 8, ZoCoreRootNode_Halvex8x8CPU32},
                            Size{12, 8, ZoCoreRootNode_Halvex12x8CPU32},
                            Size{12, 4, ZoCoreRootNode_Halvex12x4CPU32}}) {
        SCOPED_TRACE(std::to_string(size.inputs) + "x" + std::to_string(size.outputs));
        errors.Clear();
        auto built = NewHalvex(size.inputs, size.outputs, false);
        ASSERT_EQ(built->GetRootNodeType(), size.type);
        built->PopulateGenericBoards();
        built->RemoveBoard(4, ConfigNodeType_IOBoard);  // a gap
        built->CreateMatrixFactory()->CreateMatrices();
        built->SetSerialPortBaud(ZoCoreSerialBaud_19200, 1);
        built->SetSerialPortControlClass(0x0033, 1);
        LoadHardware(stack.network, *built);
        ASSERT_TRUE(ConfigureAll(*built)) << Texts(errors);

        auto found = NewHalvex(size.inputs, size.outputs, false);
        EXPECT_TRUE(found->Discover(errors, progress)) << Texts(errors);
        EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);
        EXPECT_EQ(found->GetRootNodeType(), size.type);
        EXPECT_EQ(DescribeFrame(*found), DescribeFrame(*built));
        EXPECT_EQ(found->GetMatrixCount(), 4);
        // Both numberings carry every connector to the device and back, one
        // entry per connector in its place.
        ExpectChannelsComeBack(*found, errors);
        found->SetASPIConversionFactor(8);
        ExpectChannelsComeBack(*found, errors);
    }
}

TEST_F(SimHalvex, TheASPIConversionFactorChoosesTheNumbering) {
    struct Case {
        const char* name;
        std::uint8_t factor;
        bool answered;
        bool separateSizes;
    };
    for (const Case c : {Case{"0", 0, true, true}, Case{"5", 5, true, true},
                         Case{"8", 8, true, false}, Case{"no answer", 8, false, true}}) {
        SCOPED_TRACE(c.name);
        errors.Clear();
        SetFactor(c.factor);
        if (!c.answered) {
            stack.network.Handle({1, false, 1, kAspiRead},
                                 [](sim::SimRequest& rq) { return rq.Error(2); });
        }
        auto frame = NewHalvex(8, 4, false);
        if (c.factor == 0) frame->SetASPIConversionFactor(8);  // from the other numbering
        EXPECT_TRUE(frame->Discover(errors, progress)) << Texts(errors);
        EXPECT_EQ(frame->UsesSeparateSizes(), c.separateSizes);
        // A failed read is one warning; the discovery still answers true.
        ASSERT_EQ(errors.Errors().size(), c.answered ? 0u : 1u) << Texts(errors);
        if (!c.answered) {
            EXPECT_EQ(errors.Errors()[0]->GetRating(), ErrorRating_Warning);
        }
    }
}

TEST_F(SimHalvex, ANeuronBasedHalvexSendsNothingButItsName) {
    auto frame = NewHalvex(8, 4, true);
    frame->PopulateGenericBoards();
    const std::string before = DescribeFrame(*frame);
    const std::size_t mark = stack.network.LogSize();
    EXPECT_TRUE(frame->Discover(errors, progress));
    EXPECT_TRUE(frame->DiscoverSerialPorts(errors, progress, 0));
    EXPECT_TRUE(frame->ConfigureSerialPorts(errors, progress, 0));
    EXPECT_TRUE(frame->ConfigureDeviceDescription(errors, progress));
    EXPECT_TRUE(frame->ConfigureTopology(errors, progress));
    EXPECT_TRUE(frame->ClearNamespace(errors));
    EXPECT_EQ(stack.network.LogSize(), mark);
    EXPECT_EQ(DescribeFrame(*frame), before);

    // Names: the device name alone, no namespace clear.
    EXPECT_TRUE(frame->ClearNames(errors, progress)) << Texts(errors);
    EXPECT_EQ(stack.network.LogSize(), mark + 1);
    EXPECT_TRUE(CodesSince(mark).empty());
    EXPECT_EQ(stack.network.Node(kHalvexFrame).setName, "HX");
    EXPECT_TRUE(errors.IsEmpty()) << Texts(errors);
}

// A serial port of a Neuron-based Halvex set otherwise than the device keeps
// it (the settings a port is made with) is said to stay unwritten, where the
// configure happens; a port as made, or another port asked for, is not.
TEST_F(SimHalvex, ANeuronBasedHalvexSaysWhichSerialPortSettingsItDoesNotTake) {
    const std::string unwritten =
        "warning: HX: the settings of SerialPort #1 were not written (a Neuron-based Halvex "
        "takes no serial-port settings)";
    struct Case {
        const char* name;
        bool changed;
        std::int32_t asked;
        bool said;
    };
    for (const Case c : {Case{"as made", false, 0, false}, Case{"changed, all", true, 0, true},
                         Case{"changed, port 1", true, 1, true},
                         Case{"changed, port 2", true, 2, false}}) {
        SCOPED_TRACE(c.name);
        errors.Clear();
        auto frame = NewHalvex(8, 4, true);
        if (c.changed) frame->SetSerialPortBaud(ZoCoreSerialBaud_115200, 1);
        const std::size_t mark = stack.network.LogSize();
        EXPECT_EQ(frame->ConfigureSerialPorts(errors, progress, c.asked), !c.said);
        EXPECT_EQ(stack.network.LogSize(), mark);
        ASSERT_EQ(errors.Errors().size(), c.said ? 1u : 0u) << Texts(errors);
        if (c.said) {
            EXPECT_EQ(std::string(errors.Errors()[0]->GetText()), unwritten);
            EXPECT_EQ(CountUnwritten(errors), 1u);
            EXPECT_TRUE(errors.Errors()[0]->IsAlwaysReported());
        }
    }
    // The SD takes the same settings.
    errors.Clear();
    auto sd = NewHalvex(8, 4, false);
    sd->SetSerialPortBaud(ZoCoreSerialBaud_115200, 1);
    EXPECT_TRUE(sd->ConfigureSerialPorts(errors, progress, 0)) << Texts(errors);
    EXPECT_EQ(CountUnwritten(errors), 0u);
}

// Only the discovery of a Neuron-based Halvex marks the frame as one that
// reports no hardware, and a copy keeps the mark.
TEST_F(SimHalvex, TheDiscoveryOfANeuronBasedHalvexMarksWhatItDoesNotReport) {
    auto neuron = NewHalvex(8, 4, true);
    auto sd = NewHalvex(8, 4, false);
    EXPECT_FALSE(neuron->IsHardwareUnreported());
    EXPECT_TRUE(neuron->Discover(errors, progress));
    EXPECT_TRUE(sd->Discover(errors, progress)) << Texts(errors);
    EXPECT_TRUE(neuron->IsHardwareUnreported());
    EXPECT_FALSE(sd->IsHardwareUnreported());
    EXPECT_TRUE(Halvex(*neuron, true).IsHardwareUnreported());
}

}  // namespace
}  // namespace qv::test
