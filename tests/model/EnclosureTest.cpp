/*
 * Exercises Enclosure against boards built in memory: limits per enclosure type, connector lists,
 * copies, equality, updates, reports and errors. The fixture files two Torvane boards, 0x12 with
 * 16 video inputs and 0x34 with 16 video outputs, and the tests insert them by id into small
 * four-slot frames. One order of calls recurs: inserting a board leaves the connector lists stale,
 * and the enclosure is not valid, nor can it be cloned, until they are rebuilt. Panel supplies a
 * minimal bound device and ShyEnclosure an update source whose name is refused.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/ExceptionAccumulator.h"
#include "model/BindableNode.h"
#include "model/EnclosureError.h"
#include "model/EnclosureTestSupport.h"
#include "model/INIError.h"
#include "model/ZoModelError.h"

namespace qv {
namespace {

using test::hardware::EnclosureFixture;
using test::hardware::ErrorOf;
using test::hardware::IOBoardOf;
using test::hardware::OnePath;

// A bound device that can be cloned, as the controllers can.
class Panel : public BindableNode {
public:
    // The kind can be chosen so that the equality test can bind two devices that differ in kind
    // and not just in name.
    explicit Panel(const std::string& name, ZoCoreRootNode kind = ZoCoreRootNode_LM10Controller)
        : BindableNode(0x300, name, name, "1", kind) {}
    // Goes through the ordinary constructor, so name and kind carry over but bindings do not;
    // whoever clones a panel for another enclosure has to bind it there.
    std::unique_ptr<ConfigNode> Clone() const override {
        return std::make_unique<Panel>(GetName(), GetRootNodeType());
    }
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_Controller; }
    bool AssertValid() const override { return true; }
    std::string GetTypeName() const override { return "Panel"; }
    std::unique_ptr<RootNode> CreateStencil() const override { return nullptr; }
    void Update(const RootNode&, ExceptionAccumulator&) override {}
    std::int32_t GetInstanceCount() const override { return 1; }
};

// An enclosure model that refuses to hand its name on.
class ShyEnclosure : public Enclosure {
public:
    using Enclosure::Enclosure;
    // Makes Update keep the target's old name and add an error to the accumulator, while the rest
    // of the update still goes ahead.
    bool IsNameAcceptable() const override { return false; }
};

class EnclosureTest : public EnclosureFixture {
protected:
    // The base SetUp has to run first: it creates the TestBoards that Boards() dereferences, and
    // that pointer is null until then.
    void SetUp() override {
        EnclosureFixture::SetUp();
        // A zero count decides the direction in IOBoardOf: 16 inputs and 0 outputs make 0x12 an
        // input board, and the reverse makes 0x34 an output board.
        Boards().AddIO(
            IOBoardOf(0x12, ZoCoreRootNode_Torvane, 16, 0, OnePath(ConnectorSignalType_Video)));
        Boards().AddIO(
            IOBoardOf(0x34, ZoCoreRootNode_Torvane, 0, 16, OnePath(ConnectorSignalType_Video)));
    }
    // Four slots keep the expected values short; by the halving rule checked below, two of them
    // are input slots.
    static EnclosureRecord Frame(const std::string& name = "Frame") {
        return {name, "Main frame", 4, ZoCoreRootNode_Torvane, 0x100};
    }
};

TEST_F(EnclosureTest, FieldsByEnclosureType) {
    struct Case {
        ZoCoreRootNode type;
        std::int32_t slots;
        std::int32_t slotSize;
        std::int32_t paths;
        std::int32_t maxIn, maxOut, minIn, minOut;
        std::int32_t ports;
    };
    // In each row the maximum is half the slots times the slot size: Torvane has 32 / 2 * 16 =
    // 256, and 4WR has 30 / 2 * 4 = 60. A slot size of 0 therefore gives a maximum of 0. The
    // minimum does not follow from the other columns and is listed per type.
    const Case cases[] = {
        {ZoCoreRootNode_Matrix, 32, 16, 1, 256, 256, 80, 80, 1},
        {ZoCoreRootNode_Torvane, 32, 16, 1, 256, 256, 80, 80, 1},
        {ZoCoreRootNode_Torvane128, 16, 16, 1, 128, 128, 64, 64, 1},
        {ZoCoreRootNode_8WMBa, 16, 8, 1, 64, 64, 64, 64, 1},
        {ZoCoreRootNode_4WR, 30, 4, 8, 60, 60, 4, 4, 1},
        {ZoCoreRootNode_4WTRa, 16, 4, 1, 32, 32, 32, 32, 2},
        {ZoCoreRootNode_Saberin, 2, 39, 1, 39, 39, 1, 1, 1},
        {ZoCoreRootNode_16W, 18, 16, 8, 144, 144, 1, 1, 1},
        {ZoCoreRootNode_TorvaneRTV, 10, 4, 4, 20, 20, 1, 1, 1},
        {ZoCoreRootNode_Halvex8x4, 12, 0, 0, 0, 0, 0, 0, 1},
        {ZoCoreRootNode_Halvex12x4CPU32, 16, 0, 0, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // All rows run through the same assertions, so the type value has to be added to a failure
        // message to tell which row failed.
        SCOPED_TRACE(c.type);
        const Enclosure e({"E", "", c.slots, c.type, 0x100});
        EXPECT_EQ(e.GetRootNodeType(), c.type);
        EXPECT_EQ(e.GetSlotCount(), c.slots);
        EXPECT_EQ(e.GetInputSlotCount(), c.slots / 2);
        EXPECT_EQ(e.GetInputSlotSize(), c.slotSize);
        EXPECT_EQ(e.GetOutputSlotSize(), c.slotSize);
        EXPECT_EQ(e.GetSignalPathCount(), c.paths);
        EXPECT_EQ(e.GetParticipantWidth(), c.paths);
        EXPECT_EQ(e.GetMaxMatrixInputs(), c.maxIn);
        EXPECT_EQ(e.GetMaxMatrixOutputs(), c.maxOut);
        EXPECT_EQ(e.GetMinMatrixInputs(), c.minIn);
        EXPECT_EQ(e.GetMinMatrixOutputs(), c.minOut);
        EXPECT_EQ(e.GetSerialPortCount(), c.ports);
        // Ports are numbered from 1, so asking for port number c.ports reaches the last one; for
        // 4WTRa that is "Serial Port-2".
        EXPECT_EQ(e.GetSerialPort(c.ports)->GetName(), "Serial Port-" + std::to_string(c.ports));
        EXPECT_EQ(e.GetSerialPort(c.ports)->GetModeFlags(), 255);
        EXPECT_EQ(e.GetSerialNumber(), "xxx-xxx");
        EXPECT_EQ(e.GetTypeName(), "Generic Enclosure");
        EXPECT_EQ(e.GetNodeType(), ConfigNodeType_Enclosure);
        EXPECT_EQ(e.GetMatrixCount(), 0);
        EXPECT_EQ(e.GetSlot(c.slots)->GetName(), "IOSlot " + std::to_string(c.slots));
        // Slot numbers run from 1 to the slot count. One past either end yields null, not an
        // exception, so callers can probe a number.
        EXPECT_EQ(e.GetSlot(c.slots + 1), nullptr);
        EXPECT_EQ(e.GetSlot(0), nullptr);
    }
}

TEST_F(EnclosureTest, ModelQuestionsOfTheBase) {
    Enclosure e(Frame());
    EXPECT_TRUE(e.MapsConnectorsSequentially());
    EXPECT_FALSE(e.GetModelFlagB());
    EXPECT_FALSE(e.GetModelFlagC());
    EXPECT_FALSE(e.HasVertTimingBoard());
    EXPECT_FALSE(e.UsesCombinedConnectorNumbering());
    EXPECT_FALSE(e.SetASPIConversionFactor(2));
    EXPECT_EQ(e.GetCenterSlotCount(), 0);
    EXPECT_EQ(e.GetCPUSlotCount(), 0);
    EXPECT_EQ(e.GetPopulatedCenterSlotCount(), 0);
    EXPECT_EQ(e.GetPopulatedCPUSlotCount(), 0);
    // With no centre or CPU slots, even the first number finds nothing.
    EXPECT_EQ(e.GetCenterSlot(1), nullptr);
    EXPECT_EQ(e.GetCPUSlot(1), nullptr);
    EXPECT_TRUE(e.HasSlot(e.GetSlot(2)));
    // Built with the same number as the slot accepted above, yet refused: HasSlot goes by the slot
    // object itself, not by its number.
    const IOSlot stranger(2);
    EXPECT_FALSE(e.HasSlot(&stranger));
    EXPECT_EQ(e.GetDescription(), "Main frame");
    EXPECT_EQ(e.GetQvNetID(), 0x100u);
    EXPECT_EQ(e.GetRootNodeType(), ZoCoreRootNode_Torvane);
}

TEST_F(EnclosureTest, ValidOnlyOnceTheConnectorListsAreRebuilt) {
    Enclosure e(Frame());
    // A new enclosure starts out stale even with all slots empty, so it is not valid straight
    // after construction.
    EXPECT_TRUE(e.AreConnectorListsStale());
    EXPECT_FALSE(e.AssertValid());
    // Asking for a factory rebuilds the lists on the way, even though the result is null. The
    // counter shows that the services really were asked.
    EXPECT_EQ(e.CreateMatrixFactory(), nullptr);  // the test services make none
    EXPECT_EQ(Boards().factoriesMade, 1);
    EXPECT_FALSE(e.AreConnectorListsStale());
    EXPECT_TRUE(e.AssertValid());

    // A deep copy of a valid enclosure is valid at once, with no rebuild by the caller.
    const Enclosure copy(e, true);
    EXPECT_TRUE(copy.AssertValid());
    e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    EXPECT_FALSE(e.AssertValid());
}

// The name is held to what a file and the device keep: 23 bytes of UTF-8.
TEST_F(EnclosureTest, AbbreviationsOfUpTo23Bytes) {
    Enclosure e(Frame());
    e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    e.SetAbbreviation(std::string(23, 'A'));
    EXPECT_EQ(e.GetName(), std::string(23, 'A'));
    // Connector names take only the first 8 characters of the enclosure name, so 23 letters shrink
    // to 8. The new name reaches the existing connector without a rebuild.
    EXPECT_EQ(e.GetSlot(1)->GetConnector(1, 0)->GetName(), "AAAAAAAA V_IN_001");
    std::string accented;
    for (int i = 0; i < 12; ++i) accented += "\xC3\x89";  // 12 letters, 24 bytes
    // The accented name has only 12 letters, so a check that counted characters would let it
    // through; both names are 24 bytes, one over the limit.
    for (const std::string& name : {std::string(24, 'B'), accented}) {
        try {
            e.SetAbbreviation(name);
            FAIL() << "accepted " << name;
        } catch (INIError& error) {
            EXPECT_EQ(ErrorTypeOf(error), INIError::ErrorType_InvalidAbbreviation);
            EXPECT_STREQ(error.GetText(), "error: Abbreviation is more than 23 bytes long");
        }
        // A refused name leaves the earlier one in place.
        EXPECT_EQ(e.GetName(), std::string(23, 'A'));
    }
}

TEST_F(EnclosureTest, StencilIsAnEmptyCopy) {
    Enclosure e(Frame());
    e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    // Set to a value of its own so that the stencil can be seen to keep the product type while it
    // drops boards, ports and devices.
    e.SetProductType(7);
    Panel panel("P1");
    ASSERT_EQ(panel.BindToEnclosure(e), 1u);
    const std::unique_ptr<RootNode> root = e.CreateStencil();
    // A cast to a reference throws std::bad_cast if the stencil is some other node type, so no
    // null check is needed.
    const auto& stencil = dynamic_cast<const Enclosure&>(*root);
    EXPECT_EQ(stencil.GetName(), "Frame copy");
    EXPECT_EQ(stencil.GetDescription(), "Main frame copy");
    EXPECT_EQ(stencil.GetSerialPortCount(), 0);
    EXPECT_TRUE(stencil.GetBoundNodes().empty());
    EXPECT_TRUE(stencil.GetSlot(1)->IsEmpty());
    EXPECT_EQ(stencil.GetProductType(), 7);
    EXPECT_EQ(stencil.GetQvNetID(), 0x100u);
    // The caller does not rebuild anything: a stencil comes back with its lists already in order,
    // although the source's were stale.
    EXPECT_TRUE(stencil.AssertValid());
}

TEST_F(EnclosureTest, DeepCopyTakesBoardsPortsAndClonedDevicesButNoMatrices) {
    Enclosure e(Frame());
    e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    e.InsertBoard(0x34, 3, ConfigNodeType_IOBoard);
    e.SetSerialPortBaud(ZoCoreSerialBaud_57600, 1);
    e.SetSerialNumber("123-456");
    Panel panel("P1");
    ASSERT_EQ(panel.BindToEnclosure(e), 1u);
    // Clears the staleness left by the two insertions before the copy is taken; the copy is
    // expected to be valid at the end.
    e.RebuildConnectorLists();
    ASSERT_EQ(e.AddMatrix(std::make_unique<Matrix>(1, 1, 16, 1, 16, 1, "Matrix 1.1", &e)), nullptr);

    Enclosure copy(e, true);
    EXPECT_EQ(copy.GetName(), "Frame");
    EXPECT_NE(copy.GetId(), e.GetId());
    EXPECT_EQ(copy.GetSerialNumber(), "123-456");
    EXPECT_EQ(copy.GetSlot(1)->GetBoardId(), 0x12);
    EXPECT_EQ(copy.GetSlot(3)->GetBoardId(), 0x34);
    EXPECT_NE(copy.GetSlot(1)->GetConnector(1, 0), e.GetSlot(1)->GetConnector(1, 0));
    // Copied connectors have to point at their new owner. One that still pointed at the source
    // would dangle once the source is gone.
    EXPECT_EQ(copy.GetSlot(1)->GetConnector(1, 0)->GetEnclosure(), &copy);
    // Board 0x12 in slot 1 brings 16 inputs, so number 16 is its last connector, found through the
    // copy's own list.
    EXPECT_EQ(copy.GetInputConnector(16, 0)->GetName(), "Frame V_IN_016");
    EXPECT_EQ(copy.GetSerialPortBaud(1), ZoCoreSerialBaud_57600);
    EXPECT_NE(copy.GetSerialPort(1), e.GetSerialPort(1));
    EXPECT_EQ(copy.GetMatrixCount(), 0);
    ASSERT_EQ(copy.GetBoundNodes().size(), 1u);
    // The copy binds a clone with the same name; the original panel is not shared between the two
    // enclosures.
    EXPECT_NE(copy.GetBoundNodes().front(), &panel);
    EXPECT_EQ(copy.GetBoundNodes().front()->GetName(), "P1");
    EXPECT_TRUE(copy.AssertValid());

    // Ownership of the clones passes to the caller while the copy still lists them as bound.
    // Locals are destroyed in reverse order, so the clones go before the enclosure that refers to
    // them.
    std::vector<std::unique_ptr<ConfigNode>> devices = copy.ReleaseClonedDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices.front().get(), copy.GetBoundNodes().front());

    // A shallow copy keeps plain settings such as the serial number but brings no boards, ports or
    // devices.
    const Enclosure shallow(e, false);
    EXPECT_TRUE(shallow.GetSlot(1)->IsEmpty());
    EXPECT_EQ(shallow.GetSerialPortCount(), 0);
    EXPECT_TRUE(shallow.GetBoundNodes().empty());
    EXPECT_EQ(shallow.GetSerialNumber(), "123-456");
}

TEST_F(EnclosureTest, CloneNeedsAValidSource) {
    Enclosure e(Frame());
    e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    // The insertion left the lists stale, and Clone raises an error instead of rebuilding them
    // itself.
    EXPECT_EQ(ErrorOf([&] { (void)e.Clone(); }),
              std::make_pair(std::int32_t{ErrorClass_ZoModelError},
                             std::uint16_t{ZoModelError::ErrorType_InvalidCloneSource}));
    e.RebuildConnectorLists();
    const std::unique_ptr<ConfigNode> clone = e.Clone();
    const auto& copy = dynamic_cast<const Enclosure&>(*clone);
    EXPECT_EQ(copy.GetSlot(1)->GetBoardId(), 0x12);
    EXPECT_TRUE(copy.IsEqual(e));
}

TEST_F(EnclosureTest, EqualityFieldByField) {
    // The rebuild is part of the baseline because stale lists alone make two enclosures unequal
    // and would hide the difference under test.
    auto build = [](Enclosure& e) {
        e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
        e.RebuildConnectorLists();
    };
    Enclosure a(Frame());
    Enclosure b(Frame());
    build(a);
    build(b);
    EXPECT_TRUE(a.IsEqual(b));

    struct Case {
        const char* what;
        std::function<void(Enclosure&)> change;
    };
    const Case cases[] = {
        {"name", [](Enclosure& e) { e.SetAbbreviation("Other"); }},
        {"description", [](Enclosure& e) { e.SetDescription("x"); }},
        {"serial number", [](Enclosure& e) { e.SetSerialNumber("1"); }},
        {"product type", [](Enclosure& e) { e.SetProductType(3); }},
        {"stale lists", [](Enclosure& e) { e.SetInputSlotSize(32); }},
        {"board",
         [](Enclosure& e) {
             // The slot must be emptied first, since inserting into an occupied one raises an
             // error. The rebuild afterwards leaves the board as the difference, not staleness.
             e.RemoveBoard(1, ConfigNodeType_IOBoard);
             e.InsertBoard(0x34, 1, ConfigNodeType_IOBoard);
             e.RebuildConnectorLists();
         }},
        {"serial port", [](Enclosure& e) { e.SetSerialPortEcho(false, 1); }},
        {"matrix count",
         [](Enclosure& e) {
             (void)e.AddMatrix(std::make_unique<Matrix>(1, 1, 16, 1, 16, 1, "M", &e));
         }},
    };
    for (const Case& c : cases) {
        // Each change is made to a new enclosure, so one difference cannot mask or cancel another.
        Enclosure changed(Frame());
        build(changed);
        c.change(changed);
        EXPECT_FALSE(a.IsEqual(changed)) << c.what;
    }
    // Matrices count only when the other side has some.
    Enclosure withMatrix(Frame());
    build(withMatrix);
    (void)withMatrix.AddMatrix(std::make_unique<Matrix>(1, 1, 16, 1, 16, 1, "M", &withMatrix));
    // The result depends on which side is asked: a.IsEqual gave false for an enclosure with an
    // extra matrix above, while the one holding the matrix accepts a, which has none.
    EXPECT_TRUE(withMatrix.IsEqual(a));
    Enclosure otherMatrix(Frame());
    build(otherMatrix);
    (void)otherMatrix.AddMatrix(std::make_unique<Matrix>(1, 1, 8, 1, 16, 1, "N", &otherMatrix));
    // Both sides now have a matrix, so contents are compared: 16 against 8 in the third argument,
    // and the names M and N.
    EXPECT_FALSE(withMatrix.IsEqual(otherMatrix));

    // Bound devices are matched by kind.
    Panel p1("P1");
    Panel p2("P2");
    Panel supply("S", ZoCoreRootNode_PowerSupply);
    p1.BindToEnclosure(a);
    EXPECT_FALSE(a.IsEqual(b));
    p2.BindToEnclosure(b);
    // One panel on each side is enough; the differing names P1 and P2 do not matter.
    EXPECT_TRUE(a.IsEqual(b));
    supply.BindToEnclosure(a);
    p1.UnbindFrom(a);
    // Each side again has one device, but a holds a power supply and b a controller, so equal
    // counts alone do not make them equal.
    EXPECT_FALSE(a.IsEqual(b));
}

TEST_F(EnclosureTest, BoardsDifferInOneSlot) {
    Enclosure a(Frame());
    Enclosure b(Frame());
    a.InsertBoard(0x12, 2, ConfigNodeType_IOBoard);
    b.InsertBoard(0x34, 2, ConfigNodeType_IOBoard);
    // Both sides are rebuilt so that the boards in slot 2, not stale lists, account for the
    // inequality.
    a.RebuildConnectorLists();
    b.RebuildConnectorLists();
    EXPECT_FALSE(a.IsEqual(b));
}

TEST_F(EnclosureTest, UpdateTakesTheOthersSettings) {
    Enclosure target(Frame());
    target.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    target.InsertBoard(0x34, 3, ConfigNodeType_IOBoard);
    target.RebuildConnectorLists();
    // Differs in name, description and net id, and has 0x34 in slot 4 where the target has it in
    // slot 3. Its lists are left stale, which Update, unlike Clone, accepts.
    Enclosure source({"Source", "Other frame", 4, ZoCoreRootNode_Torvane, 0x200});
    source.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    source.InsertBoard(0x34, 4, ConfigNodeType_IOBoard);
    source.SetSerialNumber("9");
    source.SetSerialPortModeFlags(64, 1);
    source.SetSerialPortBaud(ZoCoreSerialBaud_2400, 1);
    source.SetSerialPortControlClass(5, 1);
    // Taken before the update to show that a slot whose board id already matches is left alone;
    // emptying and refilling it would invalidate this pointer.
    const Connector* kept = target.GetSlot(1)->GetConnector(1, 0);

    ExceptionAccumulator errors;
    target.Update(source, errors);
    EXPECT_TRUE(errors.IsEmpty());
    EXPECT_EQ(target.GetName(), "Source");
    EXPECT_EQ(target.GetDescription(), "Other frame");
    EXPECT_EQ(target.GetSerialNumber(), "9");
    // The net id stays the target's own, although the source has 0x200.
    EXPECT_EQ(target.GetQvNetID(), 0x100u);
    EXPECT_EQ(target.GetSlot(1)->GetConnector(1, 0), kept);  // same board: untouched
    EXPECT_TRUE(target.GetSlot(3)->IsEmpty());
    EXPECT_EQ(target.GetSlot(4)->GetBoardId(), 0x34);
    // Update leaves the target valid even though it moved a board, so no rebuild is needed
    // afterwards.
    EXPECT_TRUE(target.AssertValid());
    EXPECT_EQ(kept->GetName(), "Source V_IN_001");
    // Mode and echo were never set directly; both follow from the mode flags of 64 given to the
    // source.
    EXPECT_EQ(target.GetSerialPortMode(1), ZoCoreSerialMode_Block232);
    EXPECT_FALSE(target.GetSerialPortEcho(1));
    EXPECT_EQ(target.GetSerialPortBaud(1), ZoCoreSerialBaud_2400);
    EXPECT_EQ(target.GetSerialPortControlClass(1), 5);

    ShyEnclosure shy({"Shy", "", 4, ZoCoreRootNode_Torvane, 0x300});
    // The accumulator is still empty from the first update, so the single error counted below
    // belongs to this one.
    target.Update(shy, errors);
    EXPECT_EQ(target.GetName(), "Source");
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_STREQ(errors.Errors().front()->GetText(),
                 "error: Abbreviation is more than 8 characters long");
    // The refused name does not stop the update: the source has no boards, so the target's slots
    // are emptied as well.
    EXPECT_TRUE(target.GetSlot(1)->IsEmpty());
}

TEST_F(EnclosureTest, WalkReportsEverythingInOrder) {
    Boards().AddIO(
        IOBoardOf(0x13, ZoCoreRootNode_Torvane, 2, 0, OnePath(ConnectorSignalType_Audio)));
    Enclosure e(Frame());
    e.SetVersionText("2.1");
    e.SetProductType(4);
    // Slot 1 stays empty on purpose: the first connector is still numbered 001, because numbering
    // follows the boards present and not the slot position.
    e.InsertBoard(0x13, 2, ConfigNodeType_IOBoard);
    e.RebuildConnectorLists();
    Panel panel("P1");
    panel.BindToEnclosure(e);
    (void)e.AddMatrix(std::make_unique<Matrix>(1, 2, 16, 1, 16, 1, "Two", &e));
    (void)e.AddMatrix(std::make_unique<Matrix>(1, 1, 16, 1, 16, 1, "One", &e));
    test::hardware::HardwareReporter reporter;
    e.Accept(reporter);
    // Each slot is followed at once by its connectors, and devices come before matrices. Matrix
    // "One", built with 1, 1, is reported ahead of "Two", built with 1, 2, although it was added
    // second.
    EXPECT_EQ(reporter.events,
              (std::vector<std::string>{"enclosure Frame", "port Serial Port-1", "slot IOSlot 1",
                                        "slot IOSlot 2", "connector Frame A_IN_001",
                                        "connector Frame A_IN_002", "slot IOSlot 3",
                                        "slot IOSlot 4", "device P1", "matrix One", "matrix Two"}));
    const EnclosureReport& r = reporter.enclosures.front();
    EXPECT_EQ(r.enclosureType, ZoCoreRootNode_Torvane);
    EXPECT_EQ(r.description, "Main frame");
    EXPECT_EQ(r.typeName, "Generic Enclosure");
    EXPECT_EQ(r.qvNetId, 0x100u);
    EXPECT_EQ(r.ioSlotCount, 4);
    EXPECT_EQ(r.serialNumber, "xxx-xxx");
    EXPECT_EQ(r.versionText, "2.1");
    EXPECT_EQ(r.nodeId, e.GetId());
    EXPECT_EQ(r.productType, 4);
}

TEST_F(EnclosureTest, PropertiesFromAnEditedReport) {
    Enclosure e(Frame());
    e.InsertBoard(0x12, 1, ConfigNodeType_IOBoard);
    e.RebuildConnectorLists();
    EnclosureReport report;
    // Starting from the enclosure's own values means that the fields not edited below go back in
    // unchanged.
    e.FillReport(report);
    report.name = "Renamed";
    report.description = "New description";
    report.serialNumber = "42";
    e.SetProperties(report);
    EXPECT_EQ(e.GetName(), "Renamed");
    EXPECT_EQ(e.GetDescription(), "New description");
    EXPECT_EQ(e.GetSerialNumber(), "42");
    // The rename reaches connectors that are already listed, without another rebuild.
    EXPECT_EQ(e.GetInputConnector(1, 0)->GetName(), "Renamed V_IN_001");
}

TEST_F(EnclosureTest, ErrorsNameTheEnclosure) {
    Enclosure e(Frame("Studio"));
    e.InsertBoard(0x12, 2, ConfigNodeType_IOBoard);
    try {
        // The board itself is fine; the error comes from slot 2 being taken by the insertion
        // above.
        e.InsertBoard(0x34, 2, ConfigNodeType_IOBoard);
        FAIL() << "inserted";
    } catch (EnclosureError& error) {
        // The error carries a pointer to the enclosure, so it has to be read while the enclosure
        // still exists.
        EXPECT_EQ(error.GetEnclosure(), &e);
        EXPECT_STREQ(error.GetText(),
                     "error: IO Slot number 2 on enclosure Studio is not available");
    }
}

}  // namespace
}  // namespace qv
