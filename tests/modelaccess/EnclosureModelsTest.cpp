// The enclosure models over the boards of the shipped hardware database: what
// each is made of, its names, serial ports, slot hooks and model rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "hwdb/HardwareDatabase.h"
#include "model/Board.h"
#include "model/EightWMB.h"
#include "model/EnclosureError.h"
#include "model/EnclosureModels.h"
#include "model/Halvex.h"
#include "model/Quillet.h"
#include "model/Reporter.h"
#include "model/Saberin.h"
#include "model/SixteenW.h"
#include "model/Torvane.h"
#include "model/TorvaneRTV.h"
#include "model/ZoModelError.h"
#include "modelaccess/EnclosureModelsTestSupport.h"
#include "modelaccess/ShippedHardware.h"

namespace qv {
namespace {

using test::Populate;
using test::PopulateAll;

// Checks the enclosure models on their own, with no device layer: which model and frame a kind,
// variant or product type selects, and what boards then do to its names, sizes, matrices and
// copies. Tests build a frame from a record, or through CreateEnclosureModel, put in boards from
// the shipped database and query the result. Boards come before matrices, because the factory
// works from the filled slots, and a frame must be valid before it can be cloned. Changing a board
// can make the connector lists stale, after which connector queries find nothing until the lists
// are rebuilt.
EnclosureRecord ModelsRecord(const std::string& name, std::int32_t slots,
                       ZoCoreRootNode type = ZoCoreRootNode_Matrix) {
    return {name, "", slots, type, 0x100};
}

// The first listed board of the kind and node type that is not generic and
// has the direction (IO boards); 0 when there is none.
std::uint32_t FirstBoard(ZoCoreRootNode kind, ConnectorDirection direction) {
    HardwareDatabase::Prototypes boards;
    HardwareDatabase::Instance().ListBoardPrototypes(boards, kind, ConfigNodeType_IOBoard, false);
    for (const Board* board : boards) {
        // The cast gives null for a board that is no IO board, and such a board is passed over.
        const auto* io = dynamic_cast<const IOBoard*>(board);
        if (io && io->GetDirection() == direction) return io->GetBoardID();
    }
    return 0;
}

// Counts what a walk over an enclosure reports.
struct FrameReporter : Reporter {
    void ReportEnclosure(EnclosureReport& r) override {
        ++enclosures;
        typeName = r.typeName;
    }
    // Passes the report on to ReportEnclosure, so a matrix frame counts once as a frame and once
    // as an enclosure. A plain enclosure raises just the second count.
    void ReportMatrixFrame(MatrixFrameReport& r) override {
        ++frames;
        centerSlots = r.centerSlotCount;
        valuesEmpty = r.values.empty();
        ReportEnclosure(r);
    }
    void ReportIOSlot(SlotReport& /*r*/) override { order.push_back('I'); }
    void ReportCenterSlot(SlotReport& /*r*/) override { order.push_back('C'); }
    void ReportCPUSlot(SlotReport& /*r*/) override { order.push_back('P'); }
    void ReportSerialPort(SerialPortReport& /*r*/) override { order.push_back('S'); }
    void ReportMatrix(MatrixReport& /*r*/) override { order.push_back('M'); }

    int enclosures = 0;
    int frames = 0;
    // Starts at -1 to tell a frame that reports 0 centre slots from one that was not reported as a
    // matrix frame.
    std::int32_t centerSlots = -1;
    bool valuesEmpty = false;
    std::string typeName;
    std::string order;  // one letter per child reported, connectors left out
};

class EnclosureModels : public test::ShippedHardware {};

// Every enclosure kind of the shipped database is made as its model, filled
// with the database's boards, given its matrices and cloned.
TEST_F(EnclosureModels, EveryKindOfTheShippedDatabase) {
    // The kind asked for and the type the model ends up with can differ: the plain Halvex kind
    // becomes Halvex8x4. Hence boardsOf, used for the catalogue, for the boards and for the
    // expected root node type.
    struct Case {
        ZoCoreRootNode kind;
        const char* typeName;
        std::int32_t ioSlots, centerSlots, cpuSlots, ports;
        bool frame;  // reported as a matrix frame
        ZoCoreRootNode boardsOf;
    };
    const Case cases[] = {
        {ZoCoreRootNode_Torvane, "Torvane 256", 32, 18, 5, 2, true, ZoCoreRootNode_Torvane},
        {ZoCoreRootNode_Torvane128, "Torvane 128", 16, 18, 5, 2, true, ZoCoreRootNode_Torvane128},
        {ZoCoreRootNode_Halvex, "Halvex", 5, 0, 0, 1, false, ZoCoreRootNode_Halvex8x4},
        {ZoCoreRootNode_Halvex12x8, "Halvex", 5, 0, 0, 1, false, ZoCoreRootNode_Halvex12x8},
        {ZoCoreRootNode_Halvex8x8, "Halvex", 5, 0, 0, 1, false, ZoCoreRootNode_Halvex8x8},
        {ZoCoreRootNode_Halvex8x4, "Halvex", 5, 0, 0, 1, false, ZoCoreRootNode_Halvex8x4},
        {ZoCoreRootNode_Halvex8x4CPU32, "Halvex SD", 5, 0, 0, 1, false,
         ZoCoreRootNode_Halvex8x4CPU32},
        {ZoCoreRootNode_Halvex8x8CPU32, "Halvex SD", 5, 0, 0, 1, false,
         ZoCoreRootNode_Halvex8x8CPU32},
        {ZoCoreRootNode_Halvex12x8CPU32, "Halvex SD", 5, 0, 0, 1, false,
         ZoCoreRootNode_Halvex12x8CPU32},
        {ZoCoreRootNode_Halvex12x4CPU32, "Halvex SD", 5, 0, 0, 1, false,
         ZoCoreRootNode_Halvex12x4CPU32},
        {ZoCoreRootNode_8WMBa, "8W-MB", 16, 1, 3, 2, true, ZoCoreRootNode_8WMBa},
        {ZoCoreRootNode_4WR, "Quillet", 16, 4, 4, 2, true, ZoCoreRootNode_4WR},
        {ZoCoreRootNode_4WTRa, "Generic Enclosure", 16, 0, 0, 2, false, ZoCoreRootNode_4WTRa},
        {ZoCoreRootNode_Saberin, "Saberin 3RU", 6, 0, 2, 1, true, ZoCoreRootNode_Saberin},
        {ZoCoreRootNode_16W, "Torvane QJ", 18, 4, 4, 2, true, ZoCoreRootNode_16W},
        {ZoCoreRootNode_TorvaneRTV, "Torvane RTV 32", 16, 4, 2, 2, true, ZoCoreRootNode_TorvaneRTV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ZoCoreRootNodeToText(c.kind));
        // Without a catalogue for the kind there would be no boards to fill the frame with, so the
        // test stops here.
        ASSERT_NE(HardwareDatabase::Instance().GetCatalogue(c.boardsOf), nullptr);
        ExceptionAccumulator errors;
        // Gives no variant, so each kind is made in its default frame size.
        std::unique_ptr<Enclosure> e = CreateEnclosureModel({c.kind, "Frame", "", 0x100}, errors);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(errors.IsEmpty());
        EXPECT_EQ(e->GetRootNodeType(), c.boardsOf);
        EXPECT_EQ(e->GetTypeName(), c.typeName);
        EXPECT_EQ(e->GetSlotCount(), c.ioSlots);
        EXPECT_EQ(e->GetCenterSlotCount(), c.centerSlots);
        EXPECT_EQ(e->GetPopulatedCenterSlotCount(), c.centerSlots);  // the generic boards
        EXPECT_EQ(e->GetCPUSlotCount(), c.cpuSlots);
        // New frames have their centre slots filled with generic boards, but their CPU slots count
        // as unpopulated.
        EXPECT_EQ(e->GetPopulatedCPUSlotCount(), 0);
        EXPECT_EQ(e->GetSerialPortCount(), c.ports);

        // With combined numbering a board carries both directions, so one board id fills the
        // frame. Otherwise inputs and outputs are separate boards, and the frame needs one id of
        // each.
        if (e->UsesCombinedConnectorNumbering()) {
            PopulateAll(*e, FirstBoard(c.boardsOf, ConnectorDirection_Both));
        } else {
            Populate(*e, FirstBoard(c.boardsOf, ConnectorDirection_Input),
                     FirstBoard(c.boardsOf, ConnectorDirection_Output));
        }
        // Matrices have to exist before the validity check and the clone below, since Clone
        // refuses an enclosure that is not valid.
        ASSERT_TRUE(e->CreateMatrixFactory()->CreateMatrices());
        EXPECT_GT(e->GetMatrixCount(), 0);
        EXPECT_TRUE(e->AssertValid());

        std::unique_ptr<ConfigNode> clone = e->Clone();
        auto* copy = dynamic_cast<Enclosure*>(clone.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetTypeName(), e->GetTypeName());
        // The plain enclosure's copy makes no matrices; the models make them again.
        EXPECT_EQ(copy->GetMatrixCount(), c.kind == ZoCoreRootNode_4WTRa ? 0 : e->GetMatrixCount());
        EXPECT_EQ(copy->GetPopulatedCenterSlotCount(), c.centerSlots);
        EXPECT_TRUE(copy->AssertValid());

        FrameReporter reporter;
        e->Accept(reporter);
        EXPECT_EQ(reporter.enclosures, 1);
        // The walk reports one enclosure whatever the kind; whether it is also a matrix frame
        // depends on the model.
        EXPECT_EQ(reporter.frames, c.frame ? 1 : 0);
        EXPECT_EQ(reporter.typeName, e->GetTypeName());
    }
}

TEST_F(EnclosureModels, KindsThatAreNoEnclosure) {
    ExceptionAccumulator errors;
    for (const ZoCoreRootNode kind : {ZoCoreRootNode_StatusPanel, ZoCoreRootNode_VirtualMatrix}) {
        // A kind that is no enclosure gives null rather than an exception, so callers have to test
        // the result.
        EXPECT_EQ(CreateEnclosureModel({kind, "X", "", 1}, errors), nullptr);
    }
}

// A variant code comes from files and devices: only the models' own variants
// are taken, anything else is the default frame with a warning.
TEST_F(EnclosureModels, VariantCodesAreBounded) {
    struct Case {
        ZoCoreRootNode kind;
        std::uint16_t variant;
        std::int32_t ioSlots, centerSlots;
        bool warned;
    };
    // Variant 0 stands for the default frame and gives no warning. A Saberin takes 4 and 6, so 8
    // falls back to 6 slots with a warning. An RTV of variant 16 has four centre slots, while 4, 8
    // and 32 have one.
    const Case cases[] = {
        {ZoCoreRootNode_Saberin, 0, 6, 0, false},
        {ZoCoreRootNode_Saberin, 4, 4, 0, false},
        {ZoCoreRootNode_Saberin, 6, 6, 0, false},
        {ZoCoreRootNode_Saberin, 8, 6, 0, true},
        {ZoCoreRootNode_Saberin, 0xFFFF, 6, 0, true},
        {ZoCoreRootNode_TorvaneRTV, 0, 16, 4, false},
        {ZoCoreRootNode_TorvaneRTV, 16, 16, 4, false},
        {ZoCoreRootNode_TorvaneRTV, 8, 8, 1, false},
        {ZoCoreRootNode_TorvaneRTV, 4, 4, 1, false},
        {ZoCoreRootNode_TorvaneRTV, 32, 32, 1, false},
        {ZoCoreRootNode_TorvaneRTV, 9999, 16, 4, true},
        {ZoCoreRootNode_TorvaneRTV, 0xFFFF, 16, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " variant " + std::to_string(c.variant));
        ExceptionAccumulator errors;
        std::unique_ptr<Enclosure> e =
            CreateEnclosureModel({c.kind, "Frame", "", 0x100, c.variant}, errors);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetSlotCount(), c.ioSlots);
        EXPECT_EQ(e->GetCenterSlotCount(), c.centerSlots);
        ASSERT_EQ(errors.Errors().size(), c.warned ? 1u : 0u);
        if (c.warned) {
            const QvException& warning = *errors.Errors().front();
            EXPECT_EQ(warning.GetRating(), ErrorRating_Warning);
            // The warning must quote the refused number, so that a bad code in a file or device
            // can be found.
            EXPECT_NE(std::string(warning.GetText()).find(std::to_string(c.variant)),
                      std::string::npos);
        }
    }
}

TEST_F(EnclosureModels, CentreAndCPUSlotHooks) {
    Torvane t(ModelsRecord("T", 32, ZoCoreRootNode_Torvane), 18);
    // Centre slot 1 holds a generic board from the start, which is why inserting without removing
    // it first is refused below.
    const std::uint16_t generic = t.GetCenterSlot(1)->GetBoardId();
    ASSERT_NE(generic, 0);
    // Occupied, id 0, unknown id, slot out of range.
    const auto raised = [](auto call) {
        try {
            call();
        } catch (EnclosureError& e) {
            return std::pair{ErrorTypeOf(e), std::string(e.GetText())};
        }
        return std::pair{std::uint16_t{0}, std::string()};
    };
    EXPECT_EQ(
        raised([&] { t.InsertCenterBoard(0x0201, 1); }),
        std::pair(std::uint16_t{EnclosureError::ErrorType_CenterSlotNotAvailable},
                  std::string("error: Center Slot number 1 on enclosure T is not available")));
    // Slot 1 is occupied as well, so this also shows that the board id is checked before the slot.
    EXPECT_EQ(raised([&] { t.InsertCenterBoard(0, 1); }).first,
              EnclosureError::ErrorType_InvalidCenterBoardID);
    EXPECT_EQ(raised([&] { t.InsertCPUBoard(0x0999, 1); }).first,
              EnclosureError::ErrorType_InvalidCPUBoardID);
    // The frame has five CPU slots and the id is a known one, so the slot number alone is at
    // fault.
    EXPECT_EQ(raised([&] { t.InsertCPUBoard(0x0301, 6); }).first,
              EnclosureError::ErrorType_InvalidCPUSlotNumber);
    // Slots count from 1. Of 18 centre slots, 19 lies past the end, and 0 lies before the first;
    // reading them gives null, where inserting raises an error.
    EXPECT_EQ(t.GetCenterSlot(19), nullptr);
    EXPECT_EQ(t.GetCPUSlot(0), nullptr);

    // Removal returns the id that was taken out, and insertion the id that was put in.
    EXPECT_EQ(t.RemoveCenterBoard(1), generic);
    EXPECT_EQ(t.GetPopulatedCenterSlotCount(), 17);
    EXPECT_EQ(t.InsertCenterBoard(0x0201, 1), 0x0201);
    // Through the population operations by node type.
    EXPECT_EQ(t.InsertBoard(0x0304, 2, ConfigNodeType_CPUBoard), 0x0304);
    EXPECT_TRUE(t.HasVertTimingBoard());
    EXPECT_EQ(t.RemoveBoard(2, ConfigNodeType_CPUBoard), 0x0304);
    EXPECT_FALSE(t.HasVertTimingBoard());
    // Takes the slot first and the board id second, the reverse of InsertBoard, and needs no
    // removal beforehand.
    EXPECT_TRUE(t.ReplaceBoard(1, 0x0202, ConfigNodeType_CenterBoard));
    EXPECT_EQ(t.GetCenterSlot(1)->GetBoardId(), 0x0202);

    // Saberin has no centre slots: the hooks do nothing.
    Saberin s(ModelsRecord("S", 6));
    // Returns 0, the sign that nothing was inserted, instead of raising an error. The CPU slots of
    // the same frame still work.
    EXPECT_EQ(s.InsertBoard(0x0201, 1, ConfigNodeType_CenterBoard), 0);
    EXPECT_EQ(s.InsertBoard(0x0302, 1, ConfigNodeType_CPUBoard), 0x0302);
    EXPECT_EQ(s.GetPopulatedCPUSlotCount(), 1);
}

TEST_F(EnclosureModels, TorvaneMetricsFollowTheCentreBoards) {
    struct Case {
        ZoCoreRootNode type;
        std::int32_t slots;
        std::uint16_t nodes, links;
    };
    // There are half as many input nodes as IO slots: 32 slots give 16. With 18 centre boards that
    // makes 16 x 18 = 288 links, and for the smaller frame 8 x 18 = 144.
    for (const Case& c :
         {Case{ZoCoreRootNode_Torvane, 32, 16, 288}, Case{ZoCoreRootNode_Torvane128, 16, 8, 144}}) {
        SCOPED_TRACE(c.slots);
        Torvane t(ModelsRecord("T", c.slots, c.type), 18);
        // The metrics are an interface of the Torvane itself, so this reference sees later board
        // changes.
        const BraidwayMetrics& m = t;
        EXPECT_EQ(m.GetInputNodeCount(), c.nodes);
        EXPECT_EQ(m.GetOutputNodeCount(), c.nodes);
        EXPECT_EQ(m.GetCenterNodeCount(), 18);
        EXPECT_EQ(m.GetFrontLinksPerInputNode(), 18);
        EXPECT_EQ(m.GetBackLinksPerOutputNode(), 18);
        EXPECT_EQ(m.GetFrontLinksPerCenterNode(), c.nodes);
        EXPECT_EQ(m.GetBackLinksPerCenterNode(), c.nodes);
        EXPECT_EQ(m.GetFrontLinkCount(), c.links);
        EXPECT_EQ(m.GetBackLinkCount(), c.links);
        EXPECT_EQ(m.GetInputNodeSize(), 16);
        EXPECT_EQ(m.GetOutputNodeSize(), 16);
        // Taking out one centre board leaves 17 centre nodes, so the front links drop from 288 to
        // 272, or from 144 to 136.
        t.RemoveCenterBoard(18);
        EXPECT_EQ(m.GetCenterNodeCount(), 17);
        EXPECT_EQ(m.GetFrontLinkCount(), c.nodes * 17);
    }
}

TEST_F(EnclosureModels, SerialPortsAndModes) {
    using Modes = std::vector<ZoCoreSerialMode>;
    // The lists are compared as vectors, so their order counts too: this one and the list named
    // both hold the same four modes, with the last two swapped.
    const Modes base = {ZoCoreSerialMode_Character232, ZoCoreSerialMode_Character422,
                        ZoCoreSerialMode_Block232, ZoCoreSerialMode_Block422};
    Modes dynair = base;
    // The Dynair modes are expected on port 2 of the Torvane alone; its port 1 offers just the
    // base list.
    dynair.insert(dynair.end(), {ZoCoreSerialMode_Dynair, ZoCoreSerialMode_DynairNoParity,
                                 ZoCoreSerialMode_DynairOddParity});
    const Modes rs232 = {ZoCoreSerialMode_Character232, ZoCoreSerialMode_Block232};
    const Modes both = {ZoCoreSerialMode_Character232, ZoCoreSerialMode_Block232,
                        ZoCoreSerialMode_Block422, ZoCoreSerialMode_Character422};

    Torvane torvane(ModelsRecord("T", 32, ZoCoreRootNode_Torvane), 18);
    EightWMB eight(ModelsRecord("E", 16, ZoCoreRootNode_8WMBa));
    Quillet quillet(ModelsRecord("Q", 16, ZoCoreRootNode_4WR), 4);
    TorvaneRTV rtv(ModelsRecord("R", 16), 4);
    SixteenW sixteen(ModelsRecord("W", 18), 4);
    Saberin saberin(ModelsRecord("S", 6));
    Halvex neuron(ModelsRecord("H", 5), 8, 4, true);
    Halvex sd(ModelsRecord("D", 5), 8, 4, false);

    struct Case {
        const Enclosure* e;
        std::int32_t port;
        Modes modes;
        ZoCoreSerialBaud baud;
        bool usb;
    };
    const Case cases[] = {
        {&torvane, 1, base, ZoCoreSerialBaud_9600, false},
        {&torvane, 2, dynair, ZoCoreSerialBaud_9600, false},
        {&eight, 2, base, ZoCoreSerialBaud_9600, false},
        {&quillet, 2, base, ZoCoreSerialBaud_9600, false},
        {&rtv, 1, both, ZoCoreSerialBaud_9600, false},
        {&rtv, 2, rs232, ZoCoreSerialBaud_57600, true},
        {&sixteen, 1, both, ZoCoreSerialBaud_9600, false},
        {&sixteen, 2, rs232, ZoCoreSerialBaud_57600, true},
        {&saberin, 1, rs232, ZoCoreSerialBaud_9600, false},
        {&neuron, 1, {ZoCoreSerialMode_Character232}, ZoCoreSerialBaud_9600, false},
        {&sd, 1, base, ZoCoreSerialBaud_9600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e->GetName() + " port " + std::to_string(c.port));
        // Starts with a mode that no case expects, so the comparison also shows that the call
        // replaces the list instead of adding to it.
        Modes modes{ZoCoreSerialMode_Character232NoStatus};
        c.e->GetSupportedSerialModes(modes, c.port);
        EXPECT_EQ(modes, c.modes);
        const SerialPort* port = c.e->GetSerialPort(c.port);
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(port->GetNumber(), c.port);
        // The USB ports start at 57600 and the others at 9600; the remaining settings are the same
        // for the ports listed.
        EXPECT_EQ(port->GetBaud(), c.baud);
        EXPECT_EQ(port->IsUSB(), c.usb);
        EXPECT_EQ(port->GetFlowControl(), ZoCoreSerialFlow_None);
        EXPECT_EQ(port->GetMode(), ZoCoreSerialMode_Character232);
        EXPECT_EQ(port->GetControlClass(), kNoControlClass);
        EXPECT_TRUE(port->GetEcho());
        EXPECT_FALSE(port->GetStatus());
    }
    // A port the RTV frame does not have offers the RS-232 modes.
    Modes modes;
    rtv.GetSupportedSerialModes(modes, 7);
    EXPECT_EQ(modes, rs232);

    std::vector<ZoCoreSerialBaud> rates;
    neuron.GetSupportedBaudRates(rates, 1);
    EXPECT_EQ(rates, std::vector<ZoCoreSerialBaud>{ZoCoreSerialBaud_9600});
    std::vector<ZoCoreSerialFlow> flows;
    neuron.GetSupportedFlowControls(flows, 1);
    EXPECT_EQ(flows,
              (std::vector<ZoCoreSerialFlow>{ZoCoreSerialFlow_None, ZoCoreSerialFlow_Hardware}));
    // A Neuron-based port offers a single rate and a single mode and cannot be configured, though
    // hardware flow control is still listed. The SD frame's port can be configured.
    EXPECT_FALSE(neuron.IsSerialPortConfigurable(1));
    EXPECT_TRUE(sd.IsSerialPortConfigurable(1));
}

TEST_F(EnclosureModels, ReportsAsMatrixFrames) {
    Torvane torvane(ModelsRecord("T", 4, ZoCoreRootNode_Torvane), 3);
    FrameReporter t;
    torvane.Accept(t);
    EXPECT_EQ(t.centerSlots, 3);  // only the Torvane fills it
    EXPECT_TRUE(t.valuesEmpty);
    // The walk goes through serial ports, IO slots, centre slots and CPU slots: 2, 4, 3 and 5
    // letters here. No M follows because no matrices were made.
    EXPECT_EQ(t.order, "SSIIIICCCPPPPP");

    Saberin saberin(ModelsRecord("S", 4));
    PopulateAll(saberin, 0x0a04);
    // The matrices have to be made before the walk; four one-per-slot matrices then end the order
    // as MMMM.
    saberin.CreateMatrixFactory()->CreateMatrices();
    FrameReporter s;
    saberin.Accept(s);
    EXPECT_EQ(s.centerSlots, 0);
    EXPECT_EQ(s.order, "SIIIIPPMMMM");
}

TEST_F(EnclosureModels, Names) {
    struct Case {
        std::unique_ptr<Enclosure> e;
        const char* name;
    };
    // The cases own their enclosures through unique_ptr and cannot be copied, so they are added
    // one by one instead of through an initializer list.
    std::vector<Case> cases;
    // The record has 32 slots but the plain matrix type, and the name stays without a size: a
    // Torvane's name follows its type, not its slot count.
    cases.push_back(
        {std::make_unique<Torvane>(ModelsRecord("T", 32, ZoCoreRootNode_Matrix), 18), "Torvane"});
    cases.push_back({std::make_unique<Saberin>(ModelsRecord("S", 4)), "Saberin 2RU"});
    cases.push_back({std::make_unique<Saberin>(ModelsRecord("S", 6)), "Saberin 3RU"});
    // Five slots fit neither of the two Saberin sizes, so the name has no height; the 12-slot RTV
    // below loses its size in the same way.
    cases.push_back({std::make_unique<Saberin>(ModelsRecord("S", 5)), "Saberin"});
    cases.push_back({std::make_unique<TorvaneRTV>(ModelsRecord("R", 8), 1), "Torvane RTV 16"});
    cases.push_back({std::make_unique<TorvaneRTV>(ModelsRecord("R", 12), 1), "Torvane RTV"});
    cases.push_back({std::make_unique<Halvex>(ModelsRecord("H", 5), 12, 8, false), "Halvex SD"});
    for (const Case& c : cases) EXPECT_EQ(c.e->GetTypeName(), c.name);

    // These indexes follow the order of the insertions above: 1 and 2 are the Saberins with 4 and
    // 6 slots, 5 is the 12-slot RTV.
    EXPECT_EQ(dynamic_cast<Saberin&>(*cases[1].e).GetProductType(), 1);
    EXPECT_EQ(dynamic_cast<Saberin&>(*cases[2].e).GetProductType(), 0);
    // A slot count that fits no RTV type gives product type 0, yet the frame keeps its 12 slots.
    EXPECT_EQ(cases[5].e->GetProductType(), 0);
    EXPECT_EQ(cases[5].e->GetSlotCount(), 12);

    // Quillet: by its first matrix's sizes.
    const struct {
        std::int32_t in, out;
        const char* name;
    } quillets[] = {{16, 48, "Quillet 16x48"}, {32, 32, "Quillet 32x32"}, {48, 16, "Quillet 48x16"},
                    {4, 60, "Quillet 16x48"},  {60, 4, "Quillet 48x16"},  {4, 4, "Quillet"}};
    for (const auto& q : quillets) {
        Quillet quillet(ModelsRecord("Q", 16, ZoCoreRootNode_4WR), 4);
        // Without a matrix there is no size to go by, so the name is the plain one.
        EXPECT_EQ(quillet.GetTypeName(), "Quillet");
        ASSERT_EQ(
            quillet.AddMatrix(std::make_unique<Matrix>(1, 1, q.in, 1, q.out, 1, "M", &quillet)),
            nullptr);
        EXPECT_EQ(quillet.GetTypeName(), q.name);
    }
}

TEST_F(EnclosureModels, StencilsAndClones) {
    Torvane torvane(ModelsRecord("T", 32, ZoCoreRootNode_Torvane), 18);
    Populate(torvane, 0x0101, 0x0102);
    // This CPU board and the centre slot emptied next set the frame apart from a new one: the
    // stencil must drop both changes and the clone must keep them.
    torvane.InsertCPUBoard(0x0301, 1);
    torvane.RemoveCenterBoard(2);
    torvane.CreateMatrixFactory()->CreateSplitMatrices(3, 80, 80);

    // A stencil is a frame of the same model and name without the IO boards and matrices, with
    // generic boards in the centre and CPU slots.
    std::unique_ptr<RootNode> stencil = torvane.CreateStencil();
    auto& copy = dynamic_cast<Torvane&>(*stencil);
    EXPECT_EQ(copy.GetName(), "T");
    EXPECT_EQ(copy.GetMatrixCount(), 0);
    EXPECT_EQ(copy.GetSlot(1)->GetBoardId(), 0);
    EXPECT_EQ(copy.GetPopulatedCenterSlotCount(), 18);    // generic boards again
    EXPECT_EQ(copy.GetCPUSlot(1)->GetBoardId(), 0x03ff);  // the generic CPU board

    std::unique_ptr<ConfigNode> clone = torvane.Clone();
    auto& deep = dynamic_cast<Torvane&>(*clone);
    // The clone makes its matrices again, so the shapes are compared and not just their number.
    EXPECT_EQ(test::MatrixShapes(deep), test::MatrixShapes(torvane));
    EXPECT_EQ(deep.GetPopulatedCenterSlotCount(), 17);
    EXPECT_EQ(deep.GetCPUSlot(1)->GetBoardId(), 0x0301);

    // The 8W-MB keeps the plain enclosure's stencil.
    EightWMB eight(ModelsRecord("E", 16, ZoCoreRootNode_8WMBa));
    std::unique_ptr<RootNode> plain = eight.CreateStencil();
    // The stencil is a plain enclosure, not an 8W-MB, and is named \"E copy\", where the Torvane's
    // stencil keeps its name.
    EXPECT_EQ(dynamic_cast<EightWMB*>(plain.get()), nullptr);
    EXPECT_EQ(dynamic_cast<Enclosure&>(*plain).GetName(), "E copy");

    // A Halvex keeps its family; its clone the matrices of its slots.
    Halvex neuron(ModelsRecord("H", 5), 8, 4, true);
    // Fills the slots and makes the matrices, so that the frame is valid and there are shapes to
    // compare after cloning.
    neuron.PopulateGenericBoards();
    std::unique_ptr<ConfigNode> halvexClone = neuron.Clone();
    auto& halvexCopy = dynamic_cast<Halvex&>(*halvexClone);
    EXPECT_TRUE(halvexCopy.IsNeuronBased());
    EXPECT_EQ(halvexCopy.GetTypeName(), "Halvex");
    EXPECT_EQ(test::MatrixShapes(halvexCopy), test::MatrixShapes(neuron));

    // An enclosure that is not valid is no clone source.
    Saberin stale(ModelsRecord("S", 6));
    try {
        stale.Clone();
        FAIL() << "cloned";
    } catch (ZoModelError& e) {
        EXPECT_EQ(ErrorTypeOf(e), ZoModelError::ErrorType_InvalidCloneSource);
    }
}

TEST_F(EnclosureModels, TorvaneUpdateTakesTheCentreBoards) {
    Torvane target(ModelsRecord("T", 32, ZoCoreRootNode_Torvane), 18);
    Torvane source(ModelsRecord("T2", 32, ZoCoreRootNode_Torvane), 18);
    // Gives the source two differences to carry over: another board in centre slot 3 and, below,
    // none in slot 4.
    source.RemoveCenterBoard(3);
    source.InsertCenterBoard(0x0205, 3);
    source.RemoveCenterBoard(4);
    source.InsertBoard(0x0101, 1, ConfigNodeType_IOBoard);
    ExceptionAccumulator errors;
    target.Update(source, errors);
    EXPECT_TRUE(errors.IsEmpty());
    EXPECT_EQ(target.GetName(), "T2");
    EXPECT_EQ(target.GetCenterSlot(3)->GetBoardId(), 0x0205);
    // The empty slot is taken over too: the target loses the generic board it had there.
    EXPECT_EQ(target.GetCenterSlot(4)->GetBoardId(), 0);
    EXPECT_EQ(target.GetSlot(1)->GetBoardId(), 0x0101);
    // The update brings in an IO board, and the connector lists must be usable again when it
    // returns.
    EXPECT_FALSE(target.AreConnectorListsStale());
}

TEST_F(EnclosureModels, EightWMB) {
    EightWMB e(ModelsRecord("E", 16, ZoCoreRootNode_8WMBa));
    EXPECT_NE(e.GetCenterSlot(1)->GetBoardId(), 0);
    EXPECT_FALSE(e.HasVertTimingBoard());
    // The device id depends on the slot: up to slot 8 it is the board id plus 0xC000, from slot 9
    // on plus 0x8000. So 0x0012 becomes 0xC012 in slot 3 and 0x8012 in slot 12; the cases for
    // slots 8 and 9 fix the boundary.
    EXPECT_EQ(e.DeviceBoardId(3, 0x0012), 0xC012);
    EXPECT_EQ(e.DeviceBoardId(12, 0x0012), 0x8012);
    EXPECT_EQ(e.DeviceBoardId(8, 0x0401), 0xC401);
    EXPECT_EQ(e.DeviceBoardId(9, 0x0402), 0x8402);
}

TEST_F(EnclosureModels, QuilletRules) {
    Quillet q(ModelsRecord("Q", 16, ZoCoreRootNode_4WR), 4);
    EXPECT_EQ(q.GetASPIConversionFactor(), 8);
    EXPECT_EQ(q.GetParticipantWidth(), 8);
    EXPECT_FALSE(q.MapsConnectorsSequentially());
    // 5 is refused and leaves the factor alone, while 4 is taken. 0 is taken as well and means the
    // default of 8, as the next check shows.
    EXPECT_FALSE(q.SetASPIConversionFactor(5));
    EXPECT_TRUE(q.SetASPIConversionFactor(4));
    EXPECT_TRUE(q.SetASPIConversionFactor(0));
    EXPECT_EQ(q.GetASPIConversionFactor(), 8);
    // A board of five signal paths does not go with factor 4, so the same request that succeeded
    // above now fails and the factor stays at 8.
    q.InsertBoard(0x0603, 1, ConfigNodeType_IOBoard);  // five signal paths
    EXPECT_FALSE(q.SetASPIConversionFactor(4));
    EXPECT_EQ(q.GetASPIConversionFactor(), 8);

    // The input slot count: before the first output board; else the centre
    // board's matrix inputs (32) over the slot size (4).
    EXPECT_EQ(q.GetInputSlotCount(), 8);
    // Fills slots 9 to 16 first and then slot 5, so the count must come from the lowest output
    // slot: four slots lie before slot 5.
    for (std::int32_t n = 9; n <= 16; ++n) q.InsertBoard(0x0602, n, ConfigNodeType_IOBoard);
    q.InsertBoard(0x0602, 5, ConfigNodeType_IOBoard);
    EXPECT_EQ(q.GetInputSlotCount(), 4);
    // Four input slots of 4 make 16 inputs, and the other twelve slots make 48 outputs.
    EXPECT_EQ(q.TopologyDimensions(), std::pair(16, 48));

    Quillet outputFirst(ModelsRecord("Q2", 16, ZoCoreRootNode_4WR), 4);
    // Without an output board the last slot counts as the output: 15 slots of 4 make 60 inputs,
    // and one slot makes 4 outputs.
    EXPECT_EQ(outputFirst.TopologyDimensions(), std::pair(60, 4));  // no output board
    outputFirst.InsertBoard(0x0602, 1, ConfigNodeType_IOBoard);
    EXPECT_EQ(outputFirst.TopologyDimensions(), std::pair(60, 4));  // slot 1 is passed over
    // The two answers differ on purpose of this check: slot 1 counts as the first output slot
    // here, while the dimensions pass it over.
    EXPECT_EQ(outputFirst.GetInputSlotCount(), 0);

    // Product type 2 replaces serial port 2 by a USB port, once.
    q.SetProductType(2);
    const SerialPort* usb = q.GetSerialPort(2);
    ASSERT_NE(usb, nullptr);
    EXPECT_TRUE(usb->IsUSB());
    EXPECT_EQ(usb->GetBaud(), ZoCoreSerialBaud_57600);
    // The id tells whether the second call keeps the port or makes a new one. It is copied out,
    // and the port is looked up afresh after each later change.
    const std::uint32_t id = usb->GetId();
    q.SetProductType(2);
    EXPECT_EQ(q.GetSerialPort(2)->GetId(), id);
    EXPECT_EQ(q.GetSerialPortCount(), 2);
    // Leaving type 2 brings back an ordinary port at 9600, so the change can be undone.
    q.SetProductType(1);
    EXPECT_FALSE(q.GetSerialPort(2)->IsUSB());
    EXPECT_EQ(q.GetSerialPort(2)->GetBaud(), ZoCoreSerialBaud_9600);
}

TEST_F(EnclosureModels, HalvexSizesAndTypes) {
    struct Case {
        std::int32_t in, out;
        bool neuron;
        ZoCoreRootNode type;
        std::int32_t sizeIn, sizeOut, productType;
    };
    // The type follows from both sizes and the family. 10x6 is no known pair and falls back to
    // 8x4. The 12x4 takes a CPU32 type and product type 2 even when asked for as Neuron-based,
    // though IsNeuronBased still answers true.
    const Case cases[] = {
        {8, 4, true, ZoCoreRootNode_Halvex8x4, 8, 4, 1},
        {12, 8, true, ZoCoreRootNode_Halvex12x8, 12, 8, 1},
        {8, 8, true, ZoCoreRootNode_Halvex8x8, 8, 8, 1},
        {12, 4, true, ZoCoreRootNode_Halvex12x4CPU32, 12, 4, 2},  // no Neuron-based 12x4
        {10, 6, true, ZoCoreRootNode_Halvex8x4, 8, 4, 1},
        {8, 4, false, ZoCoreRootNode_Halvex8x4CPU32, 8, 4, 2},
        {12, 8, false, ZoCoreRootNode_Halvex12x8CPU32, 12, 8, 2},
        {8, 8, false, ZoCoreRootNode_Halvex8x8CPU32, 8, 8, 2},
        {12, 4, false, ZoCoreRootNode_Halvex12x4CPU32, 12, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.in) + "x" + std::to_string(c.out));
        Halvex h(ModelsRecord("H", 5), c.in, c.out, c.neuron);
        EXPECT_EQ(h.GetRootNodeType(), c.type);
        EXPECT_EQ(h.GetInputSlotSize(), c.sizeIn);
        EXPECT_EQ(h.GetOutputSlotSize(), c.sizeOut);
        EXPECT_EQ(h.GetMaxMatrixInputs(), c.sizeIn);
        EXPECT_EQ(h.GetMinMatrixOutputs(), c.sizeOut);
        EXPECT_EQ(h.GetProductType(), c.productType);
        EXPECT_EQ(h.IsNeuronBased(), c.neuron);
        EXPECT_EQ(h.GetInputSlotCount(), 0);
    }
    // The declared first kind is the Neuron-based 8x4.
    EXPECT_EQ(Halvex::VariantOf(ZoCoreRootNode_Halvex).inputs, 8);
    EXPECT_TRUE(Halvex::VariantOf(ZoCoreRootNode_Halvex).neuronBased);

    Halvex sd(ModelsRecord("H", 5), 8, 8, false);
    // The root node type follows the slot sizes: 8x8 becomes 12x8 here, and 12x4 once the output
    // size is 4. The size 10 is refused and leaves 12 in place.
    sd.SetInputSlotSize(12);
    EXPECT_EQ(sd.GetRootNodeType(), ZoCoreRootNode_Halvex12x8CPU32);
    sd.SetInputSlotSize(10);
    EXPECT_EQ(sd.GetInputSlotSize(), 12);
    sd.SetOutputSlotSize(4);
    EXPECT_EQ(sd.GetRootNodeType(), ZoCoreRootNode_Halvex12x4CPU32);
    EXPECT_EQ(sd.GetMaxMatrixInputs(), 8);  // the matrix sizes stay

    // The ASPI conversion factor chooses the numbering.
    EXPECT_TRUE(sd.UsesSeparateSizes());
    // With separate sizes the device counts five per slot; with factor 8 below the stride is 12,
    // the input slot size set above.
    EXPECT_EQ(sd.GetDeviceSlotStride(), 5);
    EXPECT_TRUE(sd.SetASPIConversionFactor(8));
    EXPECT_FALSE(sd.UsesSeparateSizes());
    EXPECT_EQ(sd.GetDeviceSlotStride(), 12);
    // Both 0 and 5 lead back to separate sizes, so 0 acts as the default here too, though the
    // Quillet's default is 8.
    sd.SetASPIConversionFactor(0);
    EXPECT_TRUE(sd.UsesSeparateSizes());
    sd.SetASPIConversionFactor(5);
    EXPECT_TRUE(sd.UsesSeparateSizes());
}

TEST_F(EnclosureModels, HalvexStandardBoards) {
    Halvex h(ModelsRecord("H", 5), 8, 4, true);
    // A board that is not in the standard set: the next call must replace it, unlike the Saberin,
    // whose default boards leave an occupied frame alone.
    h.InsertBoard(0x0904, 2, ConfigNodeType_IOBoard);
    h.PopulateGenericBoards();
    std::vector<std::uint16_t> ids;
    h.GetBoardIDs(ids);
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{0x0901, 0x0901, 0x0901, 0x0902, 0x0903}));
    EXPECT_EQ(h.GetMatrixCount(), 5);
    EXPECT_TRUE(h.AssertValid());

    // Neuron-based connector checks: one connector per slot, at one position.
    const auto inputs = [&h](std::initializer_list<std::int32_t> numbers) {
        std::vector<const ConnectorRef*> list;
        for (const std::int32_t n : numbers) list.push_back(h.GetInputConnector(n, 1));
        return list;
    };
    EXPECT_TRUE(h.CheckConnectors(inputs({1, 9, 17})));
    // 1 and 2 share slot 1. In the next check 1 and 10 lie in different slots but at positions 1
    // and 2, so they are refused too.
    EXPECT_FALSE(h.CheckConnectors(inputs({1, 2})));
    EXPECT_FALSE(h.CheckConnectors(inputs({1, 10})));
    // The first five numbers are the first inputs of the five slots; the 2 then uses slot 1 a
    // second time.
    EXPECT_FALSE(h.CheckConnectors(inputs({1, 9, 17, 25, 33, 2})));
    std::vector<const ConnectorRef*> mixed = inputs({1});
    // The slot and position rules aside, inputs and outputs do not go into one list.
    mixed.push_back(h.GetOutputConnector(2, 1));
    EXPECT_FALSE(h.CheckConnectors(mixed));
}

TEST_F(EnclosureModels, DigitalFrames) {
    TorvaneRTV rtv(ModelsRecord("R", 16), 4);
    EXPECT_EQ(rtv.GetProductType(), 1);
    EXPECT_EQ(rtv.GetMaxMatrixInputs(), 32);
    EXPECT_EQ(rtv.GetInputSlotCount(), 8);
    EXPECT_FALSE(rtv.MapsConnectorsSequentially());
    TorvaneRTV small(ModelsRecord("R8", 8), 1);
    // A product type changes the frame itself: type 5 turns the 8 slots into 32 and one centre
    // slot into four, with generic boards in place. Type 6 then shrinks it to 4 slots and one
    // centre slot.
    small.SetProductType(5);
    EXPECT_EQ(small.GetTypeName(), "Brevant RTV 64");
    EXPECT_EQ(small.GetSlotCount(), 32);
    EXPECT_EQ(small.GetPopulatedCenterSlotCount(), 4);
    small.SetProductType(6);
    EXPECT_EQ(small.GetSlotCount(), 4);
    EXPECT_EQ(small.GetCenterSlotCount(), 1);
    EXPECT_EQ(small.GetMaxMatrixOutputs(), 8);

    // One direction per channel.
    Populate(rtv, 0x0d05, 0x0d06);
    // The lists have to be rebuilt after the boards changed, before connectors can be looked up by
    // number.
    rtv.RebuildConnectorLists();
    const std::vector<const ConnectorRef*> inputs = {rtv.GetInputConnector(1, 1),
                                                     rtv.GetInputConnector(5, 1)};
    EXPECT_TRUE(rtv.CheckConnectors(inputs));
    const std::vector<const ConnectorRef*> mixed = {rtv.GetInputConnector(1, 1),
                                                    rtv.GetOutputConnector(1, 1)};
    EXPECT_FALSE(rtv.CheckConnectors(mixed));

    // The generic board of an RTV has one signal path, the 16W's eight.
    ASSERT_NE(rtv.GetGenericIOBoard(ConnectorDirection_Output, 9), nullptr);
    EXPECT_EQ(rtv.GetGenericIOBoard(ConnectorDirection_Output, 9)->GetSignalPathCount(), 1);

    SixteenW qj(ModelsRecord("W", 18), 4);
    // Half of the 18 slots are input slots, as with the 8 of 16 on the RTV.
    EXPECT_EQ(qj.GetInputSlotCount(), 9);
    // Here the product type is just stored: slots and name stay, unlike on the RTV.
    qj.SetProductType(3);
    EXPECT_EQ(qj.GetProductType(), 3);
    EXPECT_EQ(qj.GetSlotCount(), 18);
    EXPECT_EQ(qj.GetTypeName(), "Torvane QJ");
    // The stencil: generic centre and CPU boards, no matrices.
    std::unique_ptr<RootNode> stencil = qj.CreateStencil();
    auto& copy = dynamic_cast<SixteenW&>(*stencil);
    EXPECT_EQ(copy.GetPopulatedCenterSlotCount(), 4);
    // The stencil has its four CPU slots filled with generic boards, whereas a new 16W counts none
    // as populated.
    EXPECT_EQ(copy.GetPopulatedCPUSlotCount(), 4);
}

TEST_F(EnclosureModels, SaberinDefaultBoards) {
    Saberin occupied(ModelsRecord("S", 4));
    // One board is enough to make the frame count as occupied, so the default boards are not put
    // in and slot 1 stays empty.
    occupied.InsertBoard(0x0a04, 2, ConfigNodeType_IOBoard);
    occupied.PopulateGenericBoards();
    EXPECT_TRUE(occupied.GetSlot(1)->IsEmpty());

    Saberin empty(ModelsRecord("S", 4));
    // Sizes of a frame without boards; once the default boards are in, the checks below expect the
    // sizes of the board instead.
    EXPECT_EQ(empty.GetInputSlotSize(), 1);
    EXPECT_EQ(empty.GetSignalPathCount(), 4);
    empty.PopulateGenericBoards();
    const auto* board = dynamic_cast<const IOBoard*>(empty.GetSlot(1)->GetBoard());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetDirection(), ConnectorDirection_Both);
    EXPECT_EQ(board->GetSignalPathCount(), 1);
    for (std::int32_t n = 1; n <= 4; ++n) {
        EXPECT_EQ(empty.GetSlot(n)->GetBoardId(), board->GetBoardID());
    }
    EXPECT_EQ(empty.GetInputSlotSize(), board->GetInputCount());
    EXPECT_EQ(empty.GetOutputSlotSize(), board->GetOutputCount());
    // A participant must span the larger side of the board, whichever direction that is.
    EXPECT_EQ(empty.GetParticipantWidth(),
              std::max(board->GetInputCount(), board->GetOutputCount()));
    // One signal path in each of four slots makes four matrices.
    EXPECT_EQ(empty.GetMatrixCount(), 4);
    EXPECT_TRUE(empty.AssertValid());
    EXPECT_TRUE(empty.MapsConnectorsSequentially());
    EXPECT_TRUE(empty.UsesCombinedConnectorNumbering());
}

TEST_F(EnclosureModels, QuilletMatrixConnectors) {
    Quillet q(ModelsRecord("Q", 16, ZoCoreRootNode_4WR), 4);
    // Boards with two signal paths give two matrices, one per path, so matrix 2 holds the
    // connectors of path 2.
    Populate(q, 0x0605, 0x0606);
    ASSERT_TRUE(q.CreateMatrixFactory()->CreateMatrices());
    const Matrix& second = *q.GetMatrix(2);
    EXPECT_EQ(second.GetSignalPath(), 2);
    std::vector<Connector*> connectors;
    q.GetMatrixConnectors(second, ConnectorDirection_Input, connectors);
    ASSERT_EQ(connectors.size(), 32u);
    for (std::size_t k = 0; k < connectors.size(); ++k) {
        // The connectors come in order, numbered from 1, and not mixed with those of path 1.
        EXPECT_EQ(connectors[k]->GetNormalizedNumber(), static_cast<std::int32_t>(k) + 1);
        EXPECT_EQ(connectors[k]->GetSignalPath(), 2);
    }
    // The lookup from a connector back to its matrix must agree with the list just taken.
    EXPECT_EQ(q.GetMatrixOfConnector(*connectors.front()), &second);
    // Nothing while the lists are stale.
    q.RemoveBoard(16, ConfigNodeType_IOBoard);
    // Without this the 32 inputs from above would still be in the vector and hide that nothing was
    // added.
    connectors.clear();
    q.GetMatrixConnectors(second, ConnectorDirection_Output, connectors);
    EXPECT_TRUE(connectors.empty());
}

}  // namespace
}  // namespace qv
