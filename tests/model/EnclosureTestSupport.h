/*
 * Supplies enclosure tests with board prototypes, connector layouts and matrix factories held in
 * memory. TestBoards files each prototype under enclosure type, node type and board id, and
 * answers the service calls from that map. EnclosureFixture installs a new TestBoards before a
 * test and restores the previous services afterwards, so boards have to be filed through Boards()
 * before an enclosure asks for them. HardwareReporter records what a model walk reports, and
 * ErrorOf turns a raised error into a pair that can be compared.
 */
#pragma once
// Board prototypes built in the test, filed the way the hardware database
// files them, and a fixture that installs them as the enclosure services.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/QvError.h"
#include "model/Board.h"
#include "model/Enclosure.h"
#include "model/EnclosureServices.h"
#include "model/INIError.h"
#include "model/NodeRegistry.h"
#include "model/Reporter.h"

namespace qv::test::hardware {

// An IO board of one enclosure type: inputs and outputs, and per signal path
// (1, 2, ...) the allowed signal types.
inline IOBoardParameters IOBoardOf(std::uint32_t id, ZoCoreRootNode type, std::int32_t inputs,
                                   std::int32_t outputs, const PathSignalTypes& paths) {
    IOBoardParameters p;
    // The id is written in decimal: 0x12 gives "B18" and "Board-18".
    p.abbreviation = "B" + std::to_string(id);
    p.boardNumber = "Board-" + std::to_string(id);
    p.boardId = id;
    p.enclosureType = type;
    // Inputs are tested first, so a board with neither inputs nor outputs counts as an output
    // board.
    p.direction = inputs == 0    ? ConnectorDirection_Output
                  : outputs == 0 ? ConnectorDirection_Input
                                 : ConnectorDirection_Both;
    p.pathSignalTypes = paths;
    p.signalPathCount = 0;
    // Only non-empty lists count as paths. OnePath leaves entry 0 empty and fills entry 1, which
    // gives a count of 1.
    for (const auto& list : paths) p.signalPathCount += list.empty() ? 0 : 1;
    p.inputs = inputs;
    p.outputs = outputs;
    p.connectorsPerInput = 1;
    p.connectorsPerOutput = 1;
    return p;
}

// One signal path of the type.
inline PathSignalTypes OnePath(ConnectorSignalType type) { return {{}, {type}}; }

// A generic board as the built-in ones are: not default, "Generic" in the
// board number, Unspecified on every path.
inline IOBoardParameters GenericBoardOf(std::uint32_t id, ZoCoreRootNode type,
                                        ConnectorDirection direction, std::int32_t count,
                                        std::int32_t paths) {
    // One entry more than the path count, because paths are numbered from 1 and entry 0 stays
    // empty: two paths need three lists, and IOBoardOf still counts two.
    PathSignalTypes lists(static_cast<std::size_t>(paths) + 1);
    for (std::int32_t p = 1; p <= paths; ++p) {
        lists[static_cast<std::size_t>(p)] = {ConnectorSignalType_Unspecified};
    }
    // Expects Input or Output. With Both, neither test matches, both counts become 0 and IOBoardOf
    // makes an output board.
    IOBoardParameters p = IOBoardOf(id, type, direction == ConnectorDirection_Input ? count : 0,
                                    direction == ConnectorDirection_Output ? count : 0, lists);
    // Replaces the "Board-" number set by IOBoardOf; GetGenericBoardId looks for the word
    // "Generic" in it.
    p.boardNumber = "Generic-" + std::to_string(id);
    return p;
}

// Enclosure services over boards made in the test. The connector layout and
// the generic-board choice follow the hardware database's rules; a layout of
// its own can be given for a board to test odd layouts.
class TestBoards : public EnclosureServices {
public:
    using FactoryMaker = std::function<std::unique_ptr<MatrixFactory>(Enclosure&)>;

    const IOBoard& AddIO(const IOBoardParameters& p) {
        auto board = std::make_unique<IOBoard>(p);
        // Taken before the pointer is moved away. The board stays at its heap address, so the
        // reference holds until the same key is filed again, which destroys this board.
        const IOBoard& added = *board;
        boards_[{p.enclosureType, ConfigNodeType_IOBoard, p.boardId}] = std::move(board);
        return added;
    }
    // Uses the same key as AddIO, so a mixed board replaces a plain one that has the same
    // enclosure type and id.
    const IOBoard& AddMixed(const IOBoardParameters& p, std::vector<ConnectorType> types) {
        auto board = std::make_unique<IOBoard>(p, std::move(types));
        const IOBoard& added = *board;
        boards_[{p.enclosureType, ConfigNodeType_IOBoard, p.boardId}] = std::move(board);
        return added;
    }
    void AddCenter(const CenterBoardParameters& p) {
        boards_[{p.enclosureType, ConfigNodeType_CenterBoard, p.boardId}] =
            std::make_unique<CenterBoard>(p);
    }
    // Keyed by board id alone, so the layout applies to that id in every enclosure type. The board
    // itself must still be filed, because its lookup comes first.
    void SetLayout(std::uint32_t id, std::vector<ConnectorDirection> directions) {
        layouts_[id] = std::move(directions);
    }
    void AddCPU(const CPUBoardParameters& p) {
        boards_[{p.enclosureType, ConfigNodeType_CPUBoard, p.boardId}] =
            std::make_unique<CPUBoard>(p);
    }
    // The factories the services make: standard, slot and Braidway.
    void SetFactoryMaker(FactoryMaker maker) { maker_ = std::move(maker); }
    void SetSlotFactoryMaker(FactoryMaker maker) { slotMaker_ = std::move(maker); }
    void SetBraidWayFactoryMaker(FactoryMaker maker) { braidWayMaker_ = std::move(maker); }
    // The connector layout raises an INIError of this type (0: none).
    void SetLayoutError(std::int32_t type) { layoutError_ = type; }

    const Board* GetBoardPrototype(std::uint32_t boardId, ZoCoreRootNode enclosureType,
                                   ConfigNodeType nodeType) const override {
        // The node type is part of the key, so an IO board and a centre board may share an id. An
        // id that is not filed gives null.
        auto it = boards_.find({enclosureType, nodeType, boardId});
        return it == boards_.end() ? nullptr : it->second.get();
    }

    void GetConnectorLayout(std::uint16_t boardId, ZoCoreRootNode enclosureType, int signalPath,
                            std::vector<ConnectorDirection>& directions,
                            std::vector<ConnectorSignalType>& signalTypes) const override {
        // Comes before the board lookup, so a test can force this error even for an id that is not
        // filed.
        if (layoutError_ != 0) throw INIError(layoutError_, "layout");
        const auto* board = dynamic_cast<const IOBoard*>(
            GetBoardPrototype(boardId, enclosureType, ConfigNodeType_IOBoard));
        if (!board) {
            throw INIError(INIError::ErrorType_InvalidBoardID, ConfigNodeType_Unclassified,
                           enclosureType, boardId, "", 0);
        }
        std::set<int> paths;
        board->GetSignalPaths(paths);
        // For a path the board does not carry, both output vectors keep whatever the caller passed
        // in. Path 0 skips this check and always gets a layout.
        if (signalPath != 0 && paths.count(signalPath) == 0) return;
        const ConnectorSignalType type = board->GetPathSignalType(signalPath);
        auto custom = layouts_.find(boardId);
        if (custom != layouts_.end()) {
            // The given list wins over the board's own input and output counts, and the signal
            // types are sized to match it.
            directions = custom->second;
            signalTypes.assign(directions.size(), type);
            return;
        }
        // Inputs come first, then outputs: 2 inputs and 1 output give Input, Input, Output. Both
        // vectors must end up the same length, since they are read by position.
        directions.assign(static_cast<std::size_t>(board->GetInputCount()),
                          ConnectorDirection_Input);
        directions.insert(directions.end(), static_cast<std::size_t>(board->GetOutputCount()),
                          ConnectorDirection_Output);
        signalTypes.assign(directions.size(), type);
    }

    // IO boards by direction and signal-path count, centre boards by
    // signal-path count, CPU boards of type Other; each generic (not default,
    // "Generic" in the board number).
    std::uint32_t GetGenericBoardId(ZoCoreRootNode enclosureType, ConfigNodeType nodeType,
                                    ConnectorDirection direction,
                                    int signalPathCount) const override {
        // The map is ordered by enclosure type, node type and then id, so the lowest matching id
        // is returned, whatever order the boards were added in.
        for (const auto& [key, board] : boards_) {
            if (std::get<0>(key) != enclosureType || std::get<1>(key) != nodeType) continue;
            if (board->GetRecordFlag() ||
                board->GetBoardNumber().find("Generic") == std::string::npos) {
                continue;
            }
            const auto* io = dynamic_cast<const IOBoard*>(board.get());
            const auto* center = dynamic_cast<const CenterBoard*>(board.get());
            const auto* cpu = dynamic_cast<const CPUBoard*>(board.get());
            // A board matches one of the three casts, and each kind has its own test: direction
            // matters only for IO boards, and the path count is ignored for CPU boards.
            if ((io && io->GetPathSignalType(0) == ConnectorSignalType_Unspecified &&
                 io->GetDirection() == direction && io->GetSignalPathCount() == signalPathCount) ||
                (center && center->GetSignalPathCount() == signalPathCount) ||
                (cpu && cpu->GetCPUBoardType() == CPUBoardType_Other)) {
                return board->GetBoardID();
            }
        }
        // Zero means that no generic board matched, so a test should not file a generic board
        // under id 0.
        return 0;
    }

    const Board* FindStandardBoard(ZoCoreRootNode enclosureType, ConfigNodeType nodeType,
                                   ConnectorSignalType signalType,
                                   ConnectorDirection direction) const override {
        for (const auto& [key, board] : boards_) {
            if (std::get<0>(key) != enclosureType || std::get<1>(key) != nodeType) continue;
            // The reverse of the generic search: here the record flag must be set, and the type of
            // path 0 must match the one asked for.
            if (!board->GetRecordFlag() || board->GetPathSignalType(0) != signalType) continue;
            const auto* io = dynamic_cast<const IOBoard*>(board.get());
            // Only IO boards are held to the direction; for other kinds the argument has no
            // effect.
            if (io && io->GetDirection() != direction) continue;
            return board.get();
        }
        return nullptr;
    }

    std::unique_ptr<MatrixFactory> CreateStandardMatrixFactory(
        Enclosure& enclosure) const override {
        // Counted before the maker is consulted, so a request is recorded even when no maker is
        // set and the result is null.
        ++factoriesMade;
        return maker_ ? maker_(enclosure) : nullptr;
    }
    std::unique_ptr<MatrixFactory> CreateSlotMatrixFactory(Enclosure& enclosure) const override {
        ++factoriesMade;
        return slotMaker_ ? slotMaker_(enclosure) : nullptr;
    }
    std::unique_ptr<MatrixFactory> CreateBraidWayMatrixFactory(
        Enclosure& enclosure) const override {
        ++factoriesMade;
        return braidWayMaker_ ? braidWayMaker_(enclosure) : nullptr;
    }

    // One counter for all three kinds of factory. It is mutable because the Create functions that
    // raise it are const.
    mutable int factoriesMade = 0;

private:
    std::map<std::tuple<ZoCoreRootNode, ConfigNodeType, std::uint32_t>, std::unique_ptr<Board>>
        boards_;
    std::map<std::uint32_t, std::vector<ConnectorDirection>> layouts_;
    FactoryMaker maker_;
    FactoryMaker slotMaker_;
    FactoryMaker braidWayMaker_;
    std::int32_t layoutError_ = 0;
};

// A matrix factory that only counts what it is asked to do.
class CountingFactory : public MatrixFactory {
public:
    // Keeps a reference to the caller's counter, so the count can still be read after the factory
    // is destroyed; the counter must outlive the factory.
    explicit CountingFactory(int& updates) : updates_(updates) {}
    bool CreateMatrices() override { return true; }
    bool CreateSplitMatrices(int, int, int) override { return false; }
    bool CreateReplicatedMatrices(int, int, int) override { return false; }
    bool CheckPopulated(int, int, int, int, int) override { return true; }
    bool AcceptConnector(const Connector&) override { return true; }
    // Leaves both sizes as the caller set them.
    void GetMatrixSizes(int&, int&) const override {}
    bool UpdateMatrices() override {
        ++updates_;
        return true;
    }
    void ReportMatrices(Reporter&) const override {}

private:
    int& updates_;
};

// Installs a fresh TestBoards for each test; checks that no node outlives it.
class EnclosureFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Checked before anything is set up, so that nodes left by an earlier test are not blamed
        // on this one in TearDown.
        ASSERT_EQ(NodeRegistry::Instance().Size(), 0u) << "an earlier test leaked nodes";
        auto boards = std::make_unique<TestBoards>();
        // The plain pointer is kept because the next line hands ownership to the installed
        // services; tests go on adding boards through it.
        boards_ = boards.get();
        previous_ = InstallEnclosureServices(std::move(boards));
    }
    void TearDown() override {
        // Puts back the services that were active before SetUp and lets go of the TestBoards, so
        // Boards() must not be used after this point.
        InstallEnclosureServices(std::move(previous_));
        // The test body has returned by now and its locals are gone, so a node still registered
        // has leaked.
        EXPECT_EQ(NodeRegistry::Instance().Size(), 0u);
    }

    TestBoards& Boards() { return *boards_; }

private:
    TestBoards* boards_ = nullptr;
    std::unique_ptr<EnclosureServices> previous_;
};

// Collects what a walk over the model reports, in order.
class HardwareReporter : public Reporter {
public:
    std::vector<std::string> events;
    std::vector<SlotReport> slots;
    std::vector<ConnectorReport> connectors;
    std::vector<MatrixReport> matrices;
    std::vector<SerialPortReport> ports;
    std::vector<EnclosureReport> enclosures;

    void ReportEnclosure(EnclosureReport& r) override {
        // Stored as a copy, so the values can be examined after the walk has finished.
        enclosures.push_back(r);
        events.push_back("enclosure " + r.name);
    }
    void ReportIOSlot(SlotReport& r) override {
        slots.push_back(r);
        events.push_back("slot " + r.name);
    }
    // Centre and CPU slots are kept in the slots list but add no event, so the "slot" entries in
    // events stand for IO slots only.
    void ReportCenterSlot(SlotReport& r) override { slots.push_back(r); }
    void ReportCPUSlot(SlotReport& r) override { slots.push_back(r); }
    void ReportConnector(ConnectorReport& r) override {
        connectors.push_back(r);
        events.push_back("connector " + r.name);
    }
    void ReportMatrix(MatrixReport& r) override {
        matrices.push_back(r);
        events.push_back("matrix " + r.name);
    }
    void ReportSerialPort(SerialPortReport& r) override {
        ports.push_back(r);
        events.push_back("port " + r.name);
    }
    // Devices leave just an event; no copy of the report is kept.
    void ReportBindable(BindableReport& r) override { events.push_back("device " + r.name); }
};

// The error a call raises, as (class, type); (0, 0) when it raises none.
template <class Call>
std::pair<std::int32_t, std::uint16_t> ErrorOf(Call call) {
    try {
        call();
    } catch (QvError& e) {
        return {e.GetErrorClass(), ErrorTypeOf(e)};
    }
    return {0, 0};
}

}  // namespace qv::test::hardware
