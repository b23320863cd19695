/*
 * Checks the naming, numbering, validity and reporting of connectors on boards plugged into
 * enclosure slots. Tests describe a board by id in the fixture, insert it into a slot and, where
 * numbers or names matter, usually let RebuildConnectorLists assign them. A name consists of the
 * start of the enclosure's name, a signal type part, a direction part and a number of at least
 * three digits; on the 16W enclosures here a dot and the signal path follow. Connectors refer back
 * to their enclosure, so a change of its name reaches them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/Connector.h"
#include "model/EnclosureError.h"
#include "model/EnclosureTestSupport.h"

namespace qv {
namespace {

using test::hardware::EnclosureFixture;
using test::hardware::IOBoardOf;
using test::hardware::OnePath;

using ConnectorNames = EnclosureFixture;

TEST_F(ConnectorNames, AreBuiltFromEnclosureSignalTypeDirectionAndNumber) {
    // InsertBoard is given only an id, so the board behind that id has to be described first.
    Boards().AddIO(
        IOBoardOf(0x10, ZoCoreRootNode_Torvane, 16, 0, OnePath(ConnectorSignalType_Video)));
    Boards().AddIO(
        IOBoardOf(0x11, ZoCoreRootNode_Torvane, 8, 0, OnePath(ConnectorSignalType_HDMI)));
    // The list of signal types is indexed by signal path: entry 0 is empty, path 1 carries Video
    // and path 2 carries 422_X.
    Boards().AddIO(IOBoardOf(0x20, ZoCoreRootNode_16W, 0, 200,
                             {{}, {ConnectorSignalType_Video}, {ConnectorSignalType_422_X}}));
    Enclosure studio({"Studio", "", 4, ZoCoreRootNode_Torvane, 0x100});
    studio.InsertBoard(0x10, 1, ConfigNodeType_IOBoard);
    studio.InsertBoard(0x11, 2, ConfigNodeType_IOBoard);
    // Must come after the last InsertBoard: numbers run on from slot to slot, and until this pass
    // the connectors are called "None".
    studio.RebuildConnectorLists();
    Enclosure router({"MainRouter1", "", 2, ZoCoreRootNode_16W, 0x200});
    router.InsertBoard(0x20, 2, ConfigNodeType_IOBoard);
    router.RebuildConnectorLists();

    struct Case {
        const Enclosure& enclosure;
        std::int32_t slot;
        std::int32_t number;
        int path;
        const char* name;
    };
    // Numbers continue over the slots: slot 1 holds inputs 1 to 16, so connector 1 of slot 2
    // becomes 017. HDMI has no part of its own and shows as "*". "MainRouter1" is cut to its first
    // 8 bytes, "MainRout", and on the router the path is added, as in ".2".
    const Case cases[] = {
        {studio, 1, 7, 0, "Studio V_IN_007"},      {studio, 1, 16, 0, "Studio V_IN_016"},
        {studio, 2, 1, 0, "Studio *_IN_017"},      {router, 2, 123, 2, "MainRout 422_X_OUT_123.2"},
        {router, 2, 9, 1, "MainRout V_OUT_009.1"},
    };
    for (const Case& c : cases) {
        const Connector* connector = c.enclosure.GetSlot(c.slot)->GetConnector(c.number, c.path);
        ASSERT_NE(connector, nullptr) << c.name;
        EXPECT_EQ(connector->GetName(), c.name);
    }
}

TEST_F(ConnectorNames, EverySignalTypeAndDirectionHasItsPart) {
    Enclosure e({"Studio", "", 2, ZoCoreRootNode_Torvane, 0x100});
    struct Direction {
        ConnectorDirection direction;
        const char* text;
    };
    const Direction directions[] = {{ConnectorDirection_Input, "IN_"},
                                    {ConnectorDirection_Output, "OUT_"},
                                    {ConnectorDirection_Both, "None"},
                                    {static_cast<ConnectorDirection>(7), "None"}};
    // Past both ends of the types, and the widest parts with the longest lead.
    for (int type = -1; type <= ConnectorSignalType_DigitalAV + 2; ++type) {
        const auto signalType = static_cast<ConnectorSignalType>(type);
        for (const Direction& d : directions) {
            // The largest int as signal path gives the longest possible path part, ten digits
            // after the dot.
            Connector c(0, 1, &e, 2147483647, signalType, d.direction);
            // The smallest int is written as a difference because 2147483648 does not fit an int
            // before the minus is applied. Like any value below ten it gets "00" in front, which
            // makes "00-2147483648".
            c.BuildName("LongLeadName", -2147483647 - 1, true);
            EXPECT_EQ(c.GetName(), "LongLead" +
                                       std::string(Connector::SignalTypePrefixText(signalType)) +
                                       d.text + "00-2147483648.2147483647")
                << type << " " << d.text;
        }
    }
}

TEST_F(ConnectorNames, RenamingOnlyRegeneratesTheName) {
    Boards().AddIO(
        IOBoardOf(0x10, ZoCoreRootNode_Torvane, 16, 0, OnePath(ConnectorSignalType_Video)));
    Enclosure e({"Studio", "", 4, ZoCoreRootNode_Torvane, 0x100});
    e.InsertBoard(0x10, 1, ConfigNodeType_IOBoard);
    Connector* c = e.GetSlot(1)->GetConnector(3, 0);
    EXPECT_EQ(c->GetName(), "None");  // until the enclosure names its connectors
    // A connector does not take a name from outside: the call answers false, drops "Camera" and
    // builds the name from the enclosure instead. The number 3 is already known here, although the
    // lists were never rebuilt.
    EXPECT_FALSE(c->SetName("Camera"));
    EXPECT_EQ(c->GetName(), "Studio V_IN_003");
    // No further call is needed: changing the abbreviation renames the connectors already on the
    // boards.
    e.SetAbbreviation("Stage");
    EXPECT_EQ(c->GetName(), "Stage V_IN_003");
}

// The enclosure renames all its connectors in one pass; each name must be the
// one the connector builds on its own, also past an empty slot, on a board of
// both directions and on a second signal path.
TEST_F(ConnectorNames, RenamingAllAtOnceMatchesEachConnectorsOwnName) {
    Boards().AddIO(
        IOBoardOf(0x10, ZoCoreRootNode_Torvane, 16, 0, OnePath(ConnectorSignalType_Video)));
    Boards().AddIO(
        IOBoardOf(0x12, ZoCoreRootNode_Torvane, 0, 12, OnePath(ConnectorSignalType_Video)));
    Boards().AddIO(IOBoardOf(0x21, ZoCoreRootNode_16W, 8, 8,
                             {{}, {ConnectorSignalType_Video}, {ConnectorSignalType_422_X}}));
    Enclosure studio({"Studio12345", "", 4, ZoCoreRootNode_Torvane, 0x100});
    studio.InsertBoard(0x10, 1, ConfigNodeType_IOBoard);
    // Slot 2 stays empty. It adds nothing to the count, so the inputs of slot 3 follow straight on
    // those of slot 1.
    studio.InsertBoard(0x10, 3, ConfigNodeType_IOBoard);
    studio.InsertBoard(0x12, 4, ConfigNodeType_IOBoard);
    studio.RebuildConnectorLists();
    Enclosure router({"Router", "", 3, ZoCoreRootNode_16W, 0x200});
    router.InsertBoard(0x21, 1, ConfigNodeType_IOBoard);
    router.InsertBoard(0x21, 3, ConfigNodeType_IOBoard);
    router.RebuildConnectorLists();

    std::size_t checked = 0;
    for (Enclosure* e : {&studio, &router}) {
        for (std::int32_t slot = 1; slot <= e->GetSlotCount(); ++slot) {
            // The studio boards have one signal path, so path 2 counts 0 connectors there and the
            // inner loop is skipped.
            for (const int path : {1, 2}) {
                const std::int32_t count = e->GetSlot(slot)->GetConnectorCount(path);
                for (std::int32_t n = 1; n <= count; ++n) {
                    Connector* c = e->GetSlot(slot)->GetConnector(n, path);
                    ASSERT_NE(c, nullptr);
                    // Has to be a copy made before BuildName, which overwrites the name given by
                    // the enclosure's pass.
                    const std::string together = c->GetName();
                    c->BuildName();
                    EXPECT_EQ(together, c->GetName()) << "slot " << slot << " number " << n;
                    ++checked;
                }
            }
        }
    }
    // Proves that the loops did visit everything: 44 connectors in the studio, and in the router 2
    // boards with 2 paths of 16 each, 64, which makes 108.
    EXPECT_EQ(checked, 16u + 16u + 12u + 2u * 2u * 16u);
    // 16 inputs in slot 1 plus number 2 on this board give 18.
    EXPECT_EQ(studio.GetSlot(3)->GetConnector(2, 0)->GetName(), "Studio12 V_IN_018");
    // Inputs and outputs are counted apart: the 32 inputs in front do not move the first board
    // with outputs, so its number 12 stays 012.
    EXPECT_EQ(studio.GetSlot(4)->GetConnector(12, 0)->GetName(), "Studio12 V_OUT_012");
    // Number 10 on the board is its second output, after 8 inputs. With the 8 outputs of slot 1
    // before it, it becomes output 10.
    EXPECT_EQ(router.GetSlot(3)->GetConnector(10, 2)->GetName(), "Router 422_X_OUT_010.2");
}

// The lead is the start of the enclosure's name that fits in 8 bytes and ends
// at a character boundary: a UTF-8 character straddling byte 8 is left out
// whole, never cut into a byte that is no character.
struct LeadCase {
    const char* name;
    const char* lead;
};

// Each lead can be checked by counting bytes: "Régie-" takes 7, so a 2-byte character after it
// would end at byte 9 and is dropped, while "Regie-" takes 6 and leaves room for it. The literal
// split before "1" keeps that digit out of the hex escape, which would otherwise run on and
// swallow it.
const LeadCase kLeadCases[] = {
    // Plain ASCII: exactly 8 bytes, or the whole name when shorter.
    {"", ""},
    {"Studio", "Studio"},
    {"Studio12", "Studio12"},
    {"Studio123", "Studio12"},
    {"MainRouter1", "MainRout"},
    // 2-byte characters: "Ø" (C3 98) over bytes 8-9, then ending at byte 8.
    {"R\xC3\xA9gie-\xC3\x98st", "R\xC3\xA9gie-"},
    {"R\xC3\xA9gie-\xC3\x98", "R\xC3\xA9gie-"},
    {"Regie-\xC3\x98st", "Regie-\xC3\x98"},
    // 3-byte characters: "中" (E4 B8 AD) starting at byte 7 or byte 8, or ending
    // there.
    {"Studio\xE4\xB8\xAD", "Studio"},
    {"Studio1\xE4\xB8\xAD", "Studio1"},
    {"Studi\xE4\xB8\xAD" "1", "Studi\xE4\xB8\xAD"},
    {"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", "\xE4\xB8\xAD\xE6\x96\x87"},
    // 4-byte characters: "😀" (F0 9F 98 80) starting at byte 6, 7 or 8, or
    // ending there.
    {"Studi\xF0\x9F\x98\x80", "Studi"},
    {"Stud\xF0\x9F\x98\x80", "Stud\xF0\x9F\x98\x80"},
    {"Studio\xF0\x9F\x98\x80", "Studio"},
    {"Studio1\xF0\x9F\x98\x80", "Studio1"},
    {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
};

TEST(ConnectorNameLead, EndsAtACharacterBoundaryWithinEightBytes) {
    for (const LeadCase& c : kLeadCases) {
        const ConnectorNameLead lead(c.name);
        EXPECT_EQ(lead.Text(), c.lead) << c.name;
        // Size counts bytes, not characters: of three 3-byte characters two are kept, which is 6
        // bytes, as the third would end at byte 9.
        EXPECT_LE(lead.Size(), ConnectorNameLead::kMostLength);
        // The padding after the lead is zeros: equal leads compare equal.
        EXPECT_EQ(lead, ConnectorNameLead(c.lead)) << c.name;
    }
}

// Every way a connector gets its name, one at a time or all of an enclosure's
// at once, starts it with the lead; validation messages and the error report
// show it as it stands.
TEST_F(ConnectorNames, TakeTheLeadOfANameOfAnyCharacters) {
    Boards().AddIO(
        IOBoardOf(0x10, ZoCoreRootNode_Torvane, 16, 0, OnePath(ConnectorSignalType_Video)));
    for (const LeadCase& c : kLeadCases) {
        // A new enclosure for each case, gone again at the end of the turn, so the same id can be
        // used throughout.
        Enclosure e({c.name, "", 4, ZoCoreRootNode_Torvane, 0x100});
        e.InsertBoard(0x10, 1, ConfigNodeType_IOBoard);
        e.RebuildConnectorLists();
        Connector* connector = e.GetSlot(1)->GetConnector(9, 0);
        ASSERT_NE(connector, nullptr);
        // With an empty enclosure name the result starts with the space that belongs to the signal
        // type part.
        const std::string expected = std::string(c.lead) + " V_IN_009";
        EXPECT_EQ(connector->GetName(), expected) << c.name;
        connector->BuildName();
        EXPECT_EQ(connector->GetName(), expected) << c.name;
        // The whole name is passed, not the lead: BuildName does the cutting itself. The last
        // argument leaves out the signal path.
        connector->BuildName(c.name, 9, false);
        EXPECT_EQ(connector->GetName(), expected) << c.name;
    }
}

TEST(ConnectorPrefixes, EverySignalType) {
    // Indexed by the value of the signal type, so the order matters, and the table must have as
    // many entries as the loop below has turns. Types without a part of their own get " *_".
    const char* expected[] = {" A_",     " V_",  " S_",  " WB_", " UW_",  " *_",   " HV_",
                              " St_",    " *_",  " SD_", " DA_", " SDV_", " HDV_", " FW_",
                              " SV_",    " OD_", " OV_", " OA_", " USB_", " DVI_", " 422_X_",
                              " 422_Y_", " *_",  " *_",  " *_",  " *_",   " *_",   " *_"};
    for (int type = 0; type < 28; ++type) {
        EXPECT_STREQ(Connector::SignalTypePrefix(static_cast<ConnectorSignalType>(type)),
                     expected[type])
            << type;
    }
    EXPECT_EQ(ThreeDigitNumber(7), "007");
    EXPECT_EQ(ThreeDigitNumber(42), "042");
    EXPECT_EQ(ThreeDigitNumber(123), "123");
    // Three digits are the least width, not a limit: longer numbers are written in full.
    EXPECT_EQ(ThreeDigitNumber(1234), "1234");
}

using ConnectorNodes = EnclosureFixture;

TEST_F(ConnectorNodes, ABothDirectionConnectorIsNamedNoneAndListedNowhere) {
    Boards().AddIO(
        IOBoardOf(0x30, ZoCoreRootNode_Torvane, 2, 2, OnePath(ConnectorSignalType_Video)));
    // The layout gives the direction of each connector by its index on the board, so here outputs
    // need not start right after the declared number of inputs.
    Boards().SetLayout(0x30, {ConnectorDirection_Input, ConnectorDirection_Input,
                              ConnectorDirection_Both, ConnectorDirection_Output});
    Enclosure e({"Studio", "", 4, ZoCoreRootNode_Torvane, 0x100});
    e.InsertBoard(0x30, 1, ConfigNodeType_IOBoard);
    e.RebuildConnectorLists();
    const Connector* both = e.GetSlot(1)->GetConnector(3, 0);
    // "None" stands in place of the direction part and brings no underscore, so the digits follow
    // it directly. The name shows 001 even though the normalized number is 0.
    EXPECT_EQ(both->GetName(), "Studio V_None001");
    EXPECT_EQ(both->GetNormalizedNumber(), 0);
    // List lengths are one more than the connectors listed, since numbers start at 1: two inputs
    // give 3 and one output gives 2. The connector with both directions would raise one of them if
    // it were listed.
    EXPECT_EQ(e.GetConnectorListLength(ConnectorDirection_Input, 1), 3);
    EXPECT_EQ(e.GetConnectorListLength(ConnectorDirection_Output, 1), 2);
    // The first output is the last connector on the board, index 3 counted from 0.
    EXPECT_EQ(e.GetOutputConnector(1, 0)->GetIndexOnBoard(), 3);
}

TEST_F(ConnectorNodes, ValidityByOwnDirectionAndCombined) {
    Boards().AddIO(
        IOBoardOf(0x30, ZoCoreRootNode_Torvane, 8, 8, OnePath(ConnectorSignalType_Video)));
    Enclosure e({"Studio", "", 4, ZoCoreRootNode_Torvane, 0x100});
    e.InsertBoard(0x30, 1, ConfigNodeType_IOBoard);
    struct Case {
        std::int32_t index;
        std::int32_t slot;
        ConnectorDirection direction;
        bool combined;
        bool own;
    };
    // The two checks read the same index differently. Combined counts inputs and then outputs, so
    // 0 to 7 are inputs and 8 to 15 outputs; the own direction counts each from 0 to 7. Index 3 as
    // an output is therefore valid only in its own direction, and index 8 only when combined.
    const Case cases[] = {
        {3, 1, ConnectorDirection_Output, false, true},
        {3, 1, ConnectorDirection_Input, true, true},
        {8, 1, ConnectorDirection_Output, true, false},
        {15, 1, ConnectorDirection_Output, true, false},
        {16, 1, ConnectorDirection_Output, false, false},
        {8, 1, ConnectorDirection_Input, false, false},
        {-1, 1, ConnectorDirection_Input, false, false},
        {0, 1, ConnectorDirection_Both, false, false},
        {0, 9, ConnectorDirection_Input, false, false},  // no such slot
    };
    for (const Case& c : cases) {
        // Built directly instead of taken from the board, since the constructor accepts an index
        // or slot that does not exist and leaves the judgement to the two checks.
        const Connector connector(c.index, c.slot, &e, 1, ConnectorSignalType_Video, c.direction);
        EXPECT_EQ(connector.IsValidCombined(), c.combined) << c.index << " " << c.direction;
        EXPECT_EQ(connector.IsValidInOwnDirection(), c.own) << c.index << " " << c.direction;
    }
}

TEST_F(ConnectorNodes, WithoutEnclosureIsRefused) {
    try {
        // The constructor itself must throw; reaching FAIL means that a connector without an
        // enclosure came into being.
        Connector c(0, 1, nullptr, 1, ConnectorSignalType_Video, ConnectorDirection_Input);
        FAIL() << "constructed";
    } catch (EnclosureError& e) {
        EXPECT_EQ(ErrorTypeOf(e), EnclosureError::ErrorType_InvalidParentEnclosure);
        // Only this part of the text is required, with "None" standing in for the name of the
        // absent enclosure.
        EXPECT_NE(std::string(e.GetText()).find("Parent enclosure named None"), std::string::npos)
            << e.GetText();
    }
}

TEST_F(ConnectorNodes, ConnectorTypeComesFromTheBoard) {
    Boards().AddIO(
        IOBoardOf(0x10, ZoCoreRootNode_Torvane, 2, 0, OnePath(ConnectorSignalType_Video)));
    IOBoardParameters mixed =
        IOBoardOf(0x11, ZoCoreRootNode_Torvane, 2, 0, OnePath(ConnectorSignalType_Video));
    // Mixed makes the type a matter of the single connector: the list given to AddMixed is read in
    // connector order, RCA for number 1 and DVI for number 2.
    mixed.connectorType = ConnectorType_Mixed;
    Boards().AddMixed(mixed, {ConnectorType_RCA, ConnectorType_DVI});
    Enclosure e({"Studio", "", 6, ZoCoreRootNode_Torvane, 0x100});
    e.InsertBoard(0x10, 1, ConfigNodeType_IOBoard);
    e.InsertBoard(0x11, 2, ConfigNodeType_IOBoard);
    EXPECT_EQ(e.GetSlot(1)->GetConnector(2, 0)->GetConnectorType(), ConnectorType_BNC);
    EXPECT_EQ(e.GetSlot(2)->GetConnector(1, 0)->GetConnectorType(), ConnectorType_RCA);
    EXPECT_EQ(e.GetSlot(2)->GetConnector(2, 0)->GetConnectorType(), ConnectorType_DVI);
    // Slot 3 exists but holds no board, so there is nothing to ask for a type: the answer is
    // Unknown, and no support for Video.
    const Connector onEmptySlot(0, 3, &e, 1, ConnectorSignalType_Video, ConnectorDirection_Input);
    EXPECT_EQ(onEmptySlot.GetConnectorType(), ConnectorType_Unknown);
    EXPECT_FALSE(onEmptySlot.SupportsSignalType(ConnectorSignalType_Video));
}

TEST_F(ConnectorNodes, SignalSupportReportAndClone) {
    Boards().AddIO(IOBoardOf(0x10, ZoCoreRootNode_Torvane, 4, 0,
                             {{}, {ConnectorSignalType_Video, ConnectorSignalType_Audio}}));
    Enclosure e({"Studio", "", 4, ZoCoreRootNode_Torvane, 0x100});
    e.InsertBoard(0x10, 2, ConfigNodeType_IOBoard);
    e.RebuildConnectorLists();
    // Number 4 counts from 1, so the report below shows index 3. Slot 1 is empty, which leaves the
    // normalized number at 4 as well.
    Connector* c = e.GetSlot(2)->GetConnector(4, 0);
    EXPECT_TRUE(c->SupportsSignalType(ConnectorSignalType_Audio));
    EXPECT_FALSE(c->SupportsSignalType(ConnectorSignalType_HDMI));
    EXPECT_TRUE(c->AssertValid());
    EXPECT_EQ(c->GetNodeType(), ConfigNodeType_Connector);
    EXPECT_EQ(c->GetTypeName(), "Connector");

    test::hardware::HardwareReporter reporter;
    c->Accept(reporter);
    // Has to stop the test on failure, because front() on an empty list is undefined.
    ASSERT_EQ(reporter.connectors.size(), 1u);
    const ConnectorReport& r = reporter.connectors.front();
    EXPECT_EQ(r.indexOnBoard, 3);
    EXPECT_EQ(r.slotNumber, 2);
    EXPECT_EQ(r.normalizedNumber, 4);
    // The connector was fetched with path 0, yet it reports path 1, the board's only path with
    // signal types.
    EXPECT_EQ(r.signalPath, 1);
    EXPECT_EQ(r.connectorType, ConnectorType_BNC);
    EXPECT_EQ(r.direction, ConnectorDirection_Input);
    // The board supports Video and Audio on this path; the connector carries the first of them.
    EXPECT_EQ(r.signalType, ConnectorSignalType_Video);
    EXPECT_EQ(r.enclosureName, "Studio");
    EXPECT_EQ(r.nodeId, c->GetId());
    EXPECT_EQ(r.name, "Studio V_IN_004");

    const std::unique_ptr<ConfigNode> copy = c->Clone();
    // The cast to a reference throws std::bad_cast if Clone gives back some other kind of node.
    const auto& clone = dynamic_cast<const Connector&>(*copy);
    EXPECT_EQ(clone.GetName(), c->GetName());
    EXPECT_EQ(clone.GetIndexOnBoard(), 3);
    EXPECT_EQ(clone.GetSlotNumber(), 2);
    // The clone points to the same enclosure instead of copying it; only its node id is new.
    EXPECT_EQ(clone.GetEnclosure(), &e);
    EXPECT_EQ(clone.GetConnectorType(), ConnectorType_BNC);
    EXPECT_NE(clone.GetId(), c->GetId());
}

}  // namespace
}  // namespace qv
