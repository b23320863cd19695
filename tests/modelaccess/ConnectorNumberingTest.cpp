// The device connector numbers of the enclosure models: every numbering a
// model has maps its connectors one to one, and the models' own examples.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/QvError.h"
#include "hwdb/HardwareDatabase.h"
#include "model/EightWMB.h"
#include "model/EnclosureError.h"
#include "model/Halvex.h"
#include "model/Quillet.h"
#include "model/Saberin.h"
#include "model/SixteenW.h"
#include "model/Torvane.h"
#include "model/TorvaneRTV.h"
#include "modelaccess/EnclosureModelsTestSupport.h"
#include "modelaccess/ShippedHardware.h"

namespace qv {
namespace {

using test::Populate;
using test::PopulateAll;

EnclosureRecord Record(std::int32_t slots, ZoCoreRootNode type = ZoCoreRootNode_Matrix) {
    return {"Frame", "", slots, type, 0x100};
}

std::uint32_t GenericBoard(ZoCoreRootNode type, ConnectorDirection direction, int paths) {
    return HardwareDatabase::Instance().GetGenericBoardId(type, ConfigNodeType_IOBoard, direction,
                                                          paths);
}

// Where a connector sits: slot, 1-based position on the board, signal path.
using Place = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

Place PlaceOf(const Connector* c) {
    return c ? Place{c->GetSlotNumber(), c->GetIndexOnBoard() + 1, c->GetSignalPath()}
             : Place{0, 0, 0};
}

// The connector that a device number names.
Place FromDevice(Enclosure& e, ConnectorDirection direction, std::int32_t number) {
    std::vector<std::int32_t> numbers{number};
    std::vector<std::int32_t> paths{99};
    e.QueryConnectors(numbers, paths, direction, false);
    EXPECT_EQ(paths.size(), 1u);
    const Connector* c = direction == ConnectorDirection_Input
                             ? e.GetInputConnector(numbers[0], paths[0])
                             : e.GetOutputConnector(numbers[0], paths[0]);
    return PlaceOf(c);
}

std::int32_t ToDevice(Enclosure& e, const Connector& c) {
    std::vector<std::int32_t> numbers{c.GetNormalizedNumber()};
    std::vector<std::int32_t> paths{c.GetSignalPath()};
    e.QueryConnectors(numbers, paths, c.GetDirection(), true);
    return numbers.at(0);
}

// The text of the error a device number raises; empty when none.
std::string FromDeviceError(Enclosure& e, ConnectorDirection direction, std::int32_t number) {
    try {
        FromDevice(e, direction, number);
    } catch (QvError& error) {
        return error.GetText();
    }
    return {};
}

// For every connector of both directions on every signal path: its device
// number, and the connector that device number names again. Device numbers
// of one direction never repeat. Answers the number of connectors checked.
int ExpectRoundTrips(Enclosure& e) {
    std::set<int> paths;
    e.GetSignalPaths(paths);
    int checked = 0;
    for (const ConnectorDirection direction :
         {ConnectorDirection_Input, ConnectorDirection_Output}) {
        std::set<std::int32_t> seen;
        for (const int path : paths) {
            const std::int32_t length = e.GetConnectorListLength(direction, path);
            for (std::int32_t n = 1; n < length; ++n) {
                const Connector* c = direction == ConnectorDirection_Input
                                         ? e.GetInputConnector(n, path)
                                         : e.GetOutputConnector(n, path);
                if (!c) continue;  // an empty place of a slot's block
                SCOPED_TRACE(c->GetName());
                const std::int32_t device = ToDevice(e, *c);
                EXPECT_EQ(e.GetConnectorNumber(*c, ConnectorNumbering_Device), device);
                EXPECT_TRUE(seen.insert(device).second) << "device number " << device << " twice";
                std::vector<std::int32_t> numbers{device};
                std::vector<std::int32_t> back;
                e.QueryConnectors(numbers, back, direction, false);
                EXPECT_EQ(numbers, std::vector<std::int32_t>{n});
                EXPECT_EQ(back, std::vector<std::int32_t>{path});
                ++checked;
            }
        }
    }
    return checked;
}

class ConnectorNumbering : public test::ShippedHardware {};

TEST_F(ConnectorNumbering, EveryNumberingOfAFullFrameRoundTrips) {
    struct Case {
        std::string name;
        std::function<std::unique_ptr<Enclosure>()> make;
        int connectors;  // inputs and outputs over all paths
    };
    const std::vector<Case> cases = {
        {"Torvane 256",
         [] {
             auto e = std::make_unique<Torvane>(Record(32, ZoCoreRootNode_Torvane), 18);
             Populate(*e, 0x0101, 0x0102);
             return e;
         },
         512},
        {"Torvane 128",
         [] {
             auto e = std::make_unique<Torvane>(Record(16, ZoCoreRootNode_Torvane128), 18);
             Populate(*e, 0x0103, 0x0104);
             return e;
         },
         256},
        {"8W-MB",
         [] {
             auto e = std::make_unique<EightWMB>(Record(16, ZoCoreRootNode_8WMBa));
             Populate(*e, 0xC401, 0x8402);
             return e;
         },
         128},
        {"Quillet, factor 8",
         [] {
             auto e = std::make_unique<Quillet>(Record(16, ZoCoreRootNode_4WR), 4);
             Populate(*e, 0x0603, 0x0604);  // five signal paths
             return e;
         },
         16 * 4 * 5},
        {"Quillet, factor 4",
         [] {
             auto e = std::make_unique<Quillet>(Record(16, ZoCoreRootNode_4WR), 4);
             Populate(*e, 0x0605, 0x0606);  // two signal paths
             EXPECT_TRUE(e->SetASPIConversionFactor(4));
             return e;
         },
         16 * 4 * 2},
        {"Halvex 8x4, separate sizes",
         [] {
             auto e = std::make_unique<Halvex>(Record(5), 8, 4, true);
             e->PopulateGenericBoards();
             return e;
         },
         5 * 12},
        {"Halvex 8x4, input size",
         [] {
             auto e = std::make_unique<Halvex>(Record(5), 8, 4, true);
             e->PopulateGenericBoards();
             e->SetASPIConversionFactor(8);
             return e;
         },
         5 * 12},
        {"Halvex SD 12x8, separate sizes",
         [] {
             auto e = std::make_unique<Halvex>(Record(5), 12, 8, false);
             PopulateAll(*e, 0x0904);
             return e;
         },
         5 * 20},
        {"Halvex SD 12x8, input size",
         [] {
             auto e = std::make_unique<Halvex>(Record(5), 12, 8, false);
             PopulateAll(*e, 0x0904);
             e->SetASPIConversionFactor(7);
             return e;
         },
         5 * 20},
        {"Torvane RTV 32",
         [] {
             auto e = std::make_unique<TorvaneRTV>(Record(16), 4);
             Populate(*e, 0x0d01, 0x0d02);  // two signal paths
             return e;
         },
         16 * 4 * 2},
        {"Brevant RTV 64",
         [] {
             auto e = std::make_unique<TorvaneRTV>(Record(8), 1);
             e->SetProductType(5);
             Populate(*e, 0x0d03, 0x0d04);
             return e;
         },
         32 * 4 * 2},
        {"Torvane QJ",
         [] {
             auto e = std::make_unique<SixteenW>(Record(18), 4);
             Populate(*e, 0x0b0b, 0x0b0c);  // four signal paths
             return e;
         },
         18 * 16 * 4},
        {"Saberin, mixed boards",
         [] {
             auto e = std::make_unique<Saberin>(Record(6));
             const std::uint32_t boards[] = {0x0a01, 0x0a03, 0x0a05, 0x0a04, 0x0a02, 0x0a01};
             for (int n = 1; n <= 6; ++n) e->InsertBoard(boards[n - 1], n, ConfigNodeType_IOBoard);
             e->CreateMatrixFactory()->CreateMatrices();
             return e;
         },
         32 + 40 + 40 + 16 + 40 + 32},
        {"Saberin, two signal paths",
         [] {
             auto e = std::make_unique<Saberin>(Record(4));
             PopulateAll(*e, GenericBoard(ZoCoreRootNode_Saberin, ConnectorDirection_Both, 2));
             e->CreateMatrixFactory()->CreateMatrices();
             return e;
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Enclosure> e = c.make();
        e->RebuildConnectorLists();
        ASSERT_TRUE(e->AssertValid());
        const int checked = ExpectRoundTrips(*e);
        if (c.connectors >= 0) {
            EXPECT_EQ(checked, c.connectors);
        } else {
            EXPECT_GT(checked, 0);
        }
    }
}

TEST_F(ConnectorNumbering, PackedPathFrames) {
    TorvaneRTV rtv(Record(16), 4);
    for (int n = 1; n <= 4; ++n) rtv.InsertBoard(0x0d01, n, ConfigNodeType_IOBoard);
    rtv.InsertBoard(0x0d02, 9, ConfigNodeType_IOBoard);
    rtv.RebuildConnectorLists();
    EXPECT_EQ(FromDevice(rtv, ConnectorDirection_Input, 0), Place(1, 1, 1));
    EXPECT_EQ(FromDevice(rtv, ConnectorDirection_Input, 17), Place(2, 1, 2));
    EXPECT_EQ(FromDevice(rtv, ConnectorDirection_Output, 0), Place(9, 1, 1));
    EXPECT_EQ(FromDeviceError(rtv, ConnectorDirection_Input, 70),
              "error: Network query returned invalid connector# 2, in slot# 5, sp# 3");
    // An input number past the input slots names no input, though slot 9
    // holds an output board.
    EXPECT_EQ(FromDeviceError(rtv, ConnectorDirection_Input, 8 * 16),
              "error: Network query returned invalid connector# 1, in slot# 9, sp# 1");
    // Numbers before the failing one stay converted.
    std::vector<std::int32_t> numbers{17, 70, 0};
    std::vector<std::int32_t> paths;
    EXPECT_THROW(rtv.QueryConnectors(numbers, paths, ConnectorDirection_Input, false), QvError);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{
                           rtv.GetInputConnector(5, 2)->GetNormalizedNumber(), 70, 0}));
    EXPECT_THROW(rtv.QueryConnectors(numbers, paths, ConnectorDirection_Both, false),
                 QvCodingError);
    // The first matrix of the connector's path.
    rtv.CreateMatrixFactory()->CreateMatrices();
    const Connector& second = *rtv.GetInputConnector(1, 2);
    ASSERT_NE(rtv.GetMatrixOfConnector(second), nullptr);
    EXPECT_EQ(rtv.GetMatrixOfConnector(second)->GetSignalPath(), 2);

    SixteenW qj(Record(18), 4);
    Populate(qj, 0x0b0b, 0x0b0c);
    qj.RebuildConnectorLists();
    EXPECT_EQ(FromDevice(qj, ConnectorDirection_Input, 130), Place(2, 1, 3));
    EXPECT_EQ(FromDevice(qj, ConnectorDirection_Output, 0), Place(10, 1, 1));
}

// The packed frames counted as their devices count: an input's slot from
// slot 1, an output's from the frame's first output slot, every slot in
// between counted whether it holds a board or not; each connector's number
// is ((slot index x slot size) + place on its board) x paths + path - 1, and
// that number names the same connector again. Every frame kind, with empty
// slots in every place of both halves.
TEST_F(ConnectorNumbering, PackedFramesCountEmptySlotsAsTheirDevicesDo) {
    struct Kind {
        const char* name;
        std::function<std::unique_ptr<Enclosure>()> make;
        std::int32_t slotSize;
        std::int32_t paths;
        // Boards of each direction the arrangements take in turn.
        std::vector<std::uint32_t> inputs;
        std::vector<std::uint32_t> outputs;
    };
    const std::vector<Kind> kinds = {
        {"Torvane RTV 16", [] { return std::make_unique<TorvaneRTV>(Record(8), 1); }, 4, 4,
         {0x0d01, 0x0d05}, {0x0d02, 0x0d06}},
        {"Torvane RTV 32", [] { return std::make_unique<TorvaneRTV>(Record(16), 4); }, 4, 4,
         {0x0d03, 0x0d01, 0x0d07}, {0x0d08, 0x0d02, 0x0d04}},
        {"Brevant RTV 64",
         [] {
             auto e = std::make_unique<TorvaneRTV>(Record(8), 1);
             e->SetProductType(5);
             return e;
         },
         4, 4, {0x0d09, 0x0d01}, {0x0d0a, 0x0d02}},
        {"Torvane QJ", [] { return std::make_unique<SixteenW>(Record(18), 4); }, 16, 8,
         {0x0b07, 0x0b0b, 0x0b03, 0x0b05}, {0x0b0c, 0x0b08, 0x0b04, 0x0b06}},
    };
    for (const Kind& kind : kinds) {
        const std::int32_t slots = kind.make()->GetSlotCount();
        const std::int32_t inputSlots = kind.make()->GetInputSlotCount();
        // Which slots hold a board: all; each slot empty alone; each slot
        // filled alone; and seeded random populations.
        std::vector<std::vector<bool>> arrangements(1, std::vector<bool>(slots, true));
        for (std::int32_t n = 0; n < slots; ++n) {
            arrangements.emplace_back(slots, true).at(n) = false;
            arrangements.emplace_back(slots, false).at(n) = true;
        }
        std::uint32_t seed = 12345;
        for (int r = 0; r < 12; ++r) {
            std::vector<bool> filled(slots);
            for (std::int32_t n = 0; n < slots; ++n) {
                seed = seed * 1103515245u + 12345u;
                filled[n] = (seed >> 16) % 3 != 0;
            }
            arrangements.push_back(filled);
        }
        for (std::size_t a = 0; a < arrangements.size(); ++a) {
            std::string layout;
            for (const bool f : arrangements[a]) layout += f ? 'B' : '.';
            SCOPED_TRACE(std::string(kind.name) + " " + layout);
            std::unique_ptr<Enclosure> e = kind.make();
            for (std::int32_t n = 1; n <= slots; ++n) {
                if (!arrangements[a][n - 1]) continue;
                const bool input = n <= inputSlots;
                const auto& boards = input ? kind.inputs : kind.outputs;
                e->InsertBoard(boards[(a + n) % boards.size()], n, ConfigNodeType_IOBoard);
            }
            e->RebuildConnectorLists();
            std::set<int> paths;
            e->GetSignalPaths(paths);
            for (const int path : paths) {
                for (const ConnectorDirection direction :
                     {ConnectorDirection_Input, ConnectorDirection_Output}) {
                    const std::int32_t length = e->GetConnectorListLength(direction, path);
                    for (std::int32_t n = 1; n < length; ++n) {
                        const Connector* c = direction == ConnectorDirection_Input
                                                 ? e->GetInputConnector(n, path)
                                                 : e->GetOutputConnector(n, path);
                        if (!c) continue;
                        const std::int32_t first =
                            direction == ConnectorDirection_Input ? 1 : inputSlots + 1;
                        const std::int32_t expected =
                            ((c->GetSlotNumber() - first) * kind.slotSize + c->GetIndexOnBoard()) *
                                kind.paths +
                            path - 1;
                        ASSERT_EQ(ToDevice(*e, *c), expected) << c->GetName();
                    }
                }
            }
            EXPECT_GT(ExpectRoundTrips(*e), 0);
        }
    }
}

// The devices' own examples: the first output of a frame whose first output
// slot is empty is numbered from that empty slot.
TEST_F(ConnectorNumbering, AnEmptyFirstOutputSlotStillCounts) {
    SixteenW qj(Record(18), 4);
    qj.InsertBoard(0x0b03, 1, ConfigNodeType_IOBoard);
    qj.InsertBoard(0x0b04, 11, ConfigNodeType_IOBoard);
    qj.RebuildConnectorLists();
    // Slot 11 is output slot index 1: 1 x 16 x 8.
    EXPECT_EQ(ToDevice(qj, *qj.GetConnector(11, 1, 1)), 128);
    EXPECT_EQ(FromDevice(qj, ConnectorDirection_Output, 128), Place(11, 1, 1));
    EXPECT_EQ(FromDeviceError(qj, ConnectorDirection_Output, 0),
              "error: Network query returned invalid connector# 1, in slot# 10, sp# 1");

    TorvaneRTV rtv(Record(16), 4);
    rtv.InsertBoard(0x0d01, 1, ConfigNodeType_IOBoard);
    rtv.InsertBoard(0x0d02, 10, ConfigNodeType_IOBoard);
    rtv.RebuildConnectorLists();
    EXPECT_EQ(ToDevice(rtv, *rtv.GetConnector(10, 2, 1)), (1 * 4 + 1) * 4);
    EXPECT_EQ(FromDevice(rtv, ConnectorDirection_Output, 20), Place(10, 2, 1));
}

TEST_F(ConnectorNumbering, QuilletInterleavesThePaths) {
    Quillet q(Record(16, ZoCoreRootNode_4WR), 4);
    const std::uint32_t eightPaths = GenericBoard(ZoCoreRootNode_4WR, ConnectorDirection_Input, 8);
    ASSERT_NE(eightPaths, 0u);
    q.InsertBoard(eightPaths, 1, ConfigNodeType_IOBoard);
    q.InsertBoard(eightPaths, 2, ConfigNodeType_IOBoard);
    q.RebuildConnectorLists();
    EXPECT_EQ(FromDevice(q, ConnectorDirection_Input, 37), Place(2, 1, 6));
    EXPECT_EQ(FromDeviceError(q, ConnectorDirection_Input, 32 * 3),
              "error: Network query returned invalid connector# 1, in slot# 4, sp# 1");
    EXPECT_THROW(
        {
            std::vector<std::int32_t> numbers{1};
            std::vector<std::int32_t> paths{1};
            q.QueryConnectors(numbers, paths, 2, true);
        },
        QvCodingError);
}

TEST_F(ConnectorNumbering, HalvexStrides) {
    Halvex h(Record(5), 8, 4, true);
    h.PopulateGenericBoards();
    const Connector& input = *h.GetConnector(2, 3, 1);
    const Connector& output = *h.GetConnector(2, 10, 1);  // the second output of slot 2
    ASSERT_TRUE(h.UsesSeparateSizes());
    EXPECT_EQ(ToDevice(h, input), 10);
    EXPECT_EQ(ToDevice(h, output), 5);
    EXPECT_EQ(FromDevice(h, ConnectorDirection_Output, 5), Place(2, 10, 1));
    h.SetASPIConversionFactor(8);
    EXPECT_EQ(ToDevice(h, output), 9);
    EXPECT_EQ(FromDevice(h, ConnectorDirection_Output, 9), Place(2, 10, 1));
    EXPECT_EQ(FromDeviceError(h, ConnectorDirection_Input, 40),
              "error: Network Query returned non existant connectors.");

    // Towards the device every pair keeps its place: no sort, no merging of
    // a connector named twice, so the count sent is the entries sent.
    std::vector<std::int32_t> numbers{input.GetNormalizedNumber(), 1, input.GetNormalizedNumber()};
    std::vector<std::int32_t> paths{1, 1, 1};
    h.QueryConnectors(numbers, paths, ConnectorDirection_Input, true);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{10, 0, 10}));
    EXPECT_EQ(paths, (std::vector<std::int32_t>{1, 1, 1}));

    // The matrix of a connector: the slot's, by running number.
    EXPECT_EQ(h.GetMatrixOfConnector(input)->GetSlot(), 2);
    EXPECT_EQ(h.GetMatrixOfConnector(output)->GetSlot(), 2);
    std::vector<Connector*> connectors;
    h.GetMatrixConnectors(*h.GetMatrixOfConnector(output), ConnectorDirection_Output, connectors);
    ASSERT_EQ(connectors.size(), 4u);
    EXPECT_EQ(PlaceOf(connectors.front()), Place(2, 9, 1));
}

TEST_F(ConnectorNumbering, SaberinCountsPerMatrix) {
    Saberin s(Record(6));
    s.InsertBoard(0x0a04, 1, ConfigNodeType_IOBoard);  // 8 inputs, 8 outputs
    s.InsertBoard(0x0a04, 3, ConfigNodeType_IOBoard);
    s.CreateMatrixFactory()->CreateMatrices();
    EXPECT_EQ(s.GetInputSlotSize(), 8);
    EXPECT_EQ(s.GetParticipantWidth(), 8);
    const Connector& first3 = *s.GetConnector(3, 1, 1);
    EXPECT_EQ(first3.GetNormalizedNumber(), 9);
    EXPECT_EQ(FromDevice(s, ConnectorDirection_Input, 8), Place(3, 1, 1));
    EXPECT_EQ(FromDevice(s, ConnectorDirection_Output, 9), Place(3, 10, 1));
    EXPECT_EQ(s.GetMatrixOfConnector(first3)->GetSlot(), 3);

    // A number beyond the inputs of the matrix's board (which would land on
    // its outputs), one beyond the board, and one beyond the matrices.
    s.InsertBoard(0x0a01, 5, ConfigNodeType_IOBoard);  // 16 x 16: the width becomes 16
    s.CreateMatrixFactory()->CreateMatrices();
    EXPECT_EQ(FromDeviceError(s, ConnectorDirection_Input, 16 + 10),
              "error: Connector number of 10 on enclosure Frame is invalid in Matrix 1");
    EXPECT_EQ(FromDeviceError(s, ConnectorDirection_Output, 16 + 9),
              "error: Connector number of 9 on enclosure Frame is invalid in Matrix 1");
    EXPECT_EQ(FromDeviceError(s, ConnectorDirection_Input, 16 * 3),
              "error: Connector number of 0 on enclosure Frame is invalid in Matrix 3");

    // Towards the device the lists must pair up; nothing is converted.
    std::vector<std::int32_t> numbers{1, 2};
    std::vector<std::int32_t> paths{1};
    EXPECT_THROW(s.QueryConnectors(numbers, paths, ConnectorDirection_Input, true), QvCodingError);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2}));
}

// A matrix's range ends at first + count - 1: the first connector of the next
// matrix on the same slot and path is not its own.
TEST_F(ConnectorNumbering, SaberinMatrixRangesDoNotOverlap) {
    Saberin s(Record(4));
    s.InsertBoard(0x0a01, 1, ConfigNodeType_IOBoard);  // 16 inputs
    s.RebuildConnectorLists();
    for (const auto& [number, first] : {std::pair{1, 1}, {2, 9}}) {
        auto matrix = std::make_unique<Matrix>(1, number, 8, first, 8, first, "M", &s);
        matrix->SetSlot(1);
        ASSERT_EQ(s.AddMatrix(std::move(matrix)), nullptr);
    }
    EXPECT_EQ(s.GetMatrixOfConnector(*s.GetConnector(1, 8, 1))->GetNumber(), 1);
    EXPECT_EQ(s.GetMatrixOfConnector(*s.GetConnector(1, 9, 1))->GetNumber(), 2);
    EXPECT_EQ(s.GetMatrixOfConnector(*s.GetConnector(1, 25, 1))->GetNumber(), 2);  // output 9
}

TEST_F(ConnectorNumbering, SaberinConnectorListsComeInBlocks) {
    Saberin s(Record(6));
    s.InsertBoard(0x0a04, 1, ConfigNodeType_IOBoard);  // 8 x 8
    s.InsertBoard(0x0a03, 4, ConfigNodeType_IOBoard);  // 24 x 16
    s.RebuildConnectorLists();
    // Blocks of the slot sizes, 24 inputs and 16 outputs a slot; empty slots
    // take none.
    EXPECT_EQ(s.GetConnectorListLength(ConnectorDirection_Input, 1), 1 + 2 * 24);
    EXPECT_EQ(s.GetConnectorListLength(ConnectorDirection_Output, 1), 1 + 2 * 16);
    EXPECT_EQ(s.GetInputConnector(9, 1), nullptr);  // after slot 1's eight inputs
    EXPECT_EQ(PlaceOf(s.GetInputConnector(25, 1)), Place(4, 1, 1));
    EXPECT_EQ(PlaceOf(s.GetOutputConnector(17, 1)), Place(4, 25, 1));
}

TEST_F(ConnectorNumbering, BaseNumberingRefusesNumbersBeyondTheFrame) {
    EightWMB e(Record(16, ZoCoreRootNode_8WMBa));
    Populate(e, 0xC401, 0x8402);
    e.RebuildConnectorLists();
    EXPECT_EQ(FromDeviceError(e, ConnectorDirection_Input, 16 * 8),
              "error: Network query returned invalid connector# 1, in slot# 17, sp# 1");
}

}  // namespace
}  // namespace qv
