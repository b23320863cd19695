/*
 * Fills and empties the board positions of an enclosure. An IO slot looks up the board prototype,
 * builds one connector list per signal path and takes the lists over only when all are complete;
 * the counts and path lookups then answer from that state. Removing an IO board first frees its
 * connectors from the virtual matrices, then destroys them. Centre and CPU slots own no connectors
 * and merely point at a prototype or at nothing.
 */
#include "model/Slot.h"

#include <algorithm>
#include <utility>

#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "model/Board.h"
#include "model/Enclosure.h"
#include "model/EnclosureError.h"
#include "model/EnclosureServices.h"
#include "model/NodeRegistry.h"
#include "model/Reporter.h"
#include "model/VMReferences.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::Slot;

}  // namespace

// ---------------------------------------------------------------------------
// AbstractSlot

AbstractSlot::AbstractSlot(const std::string& name, std::int32_t slotNumber)
    : Composite(name, false), slotNumber_(slotNumber) {}

bool AbstractSlot::SetName(const std::string& /*name*/) { return false; }

std::uint16_t AbstractSlot::GetBoardId() const {
    return board_ ? static_cast<std::uint16_t>(board_->GetBoardID()) : 0;
}

void AbstractSlot::FillReport(SlotReport& report) const {
    report.name = GetName();
    report.boardId = GetBoardId();
    report.slotNumber = slotNumber_;
    report.board = board_;
    report.nodeId = GetId();
}

// ---------------------------------------------------------------------------
// IOSlot

IOSlot::IOSlot(std::int32_t number) : AbstractSlot("IOSlot " + DecimalString(number), number) {}

// Runs while the connector lists still exist, so the virtual matrices can let go of them before
// the members are destroyed. If connectors are left, their enclosure must still be alive here;
// after DropBoardWithoutDetaching there is nothing left to detach.
IOSlot::~IOSlot() { RemoveBoard(); }

void IOSlot::Accept(Reporter& reporter) {
    SlotReport report;
    FillReport(report);
    report.inputCount = inputs_;
    report.outputCount = outputs_;
    report.singleDirection = singleDirection_;
    report.direction = ConnectorDirection_Both;
    if (singleDirection_) {
        // The first connector speaks for the whole board, and path 0 selects the board's first
        // path. A board without connectors there reports no direction.
        const Connector* first = GetConnector(1, 0);
        report.direction = first ? first->GetDirection() : ConnectorDirection_None;
    }
    reporter.ReportIOSlot(report);
    for (std::size_t path = 0; path < connectorsByPath_.size(); ++path) {
        const ConnectorList* list = connectorsByPath_[path].get();
        if (!list) continue;
        // The list is as long as the layout, while the counts come from the board, and the smaller
        // wins. With 8 inputs and 8 outputs, a layout of 20 connectors reports 16.
        const auto count = std::min<std::size_t>(
            list->size(), static_cast<std::size_t>(GetConnectorCount(static_cast<int>(path))));
        for (std::size_t i = 0; i < count; ++i) (*list)[i].Accept(reporter);
    }
}

bool IOSlot::AssertValid() const {
    if (IsEmpty()) return inputs_ == 0 && outputs_ == 0;
    for (int path = 1; path <= pathCount_; ++path) {
        if (static_cast<std::size_t>(path) >= connectorsByPath_.size()) break;
        const ConnectorList* list = connectorsByPath_[static_cast<std::size_t>(path)].get();
        if (!list) continue;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Connector& connector = (*list)[i];
            const bool valid = singleDirection_ ? connector.IsValidInOwnDirection()
                                                : connector.IsValidCombined();
            if (!valid) return false;
        }
    }
    return true;
}

std::int32_t IOSlot::InsertBoard(std::uint32_t boardId, Enclosure& enclosure) {
    // The old board goes before the new id is looked up, so an unknown id leaves the slot empty
    // and does not bring the old board back.
    RemoveBoard();
    const EnclosureServices& services = GetEnclosureServices();
    const ZoCoreRootNode type = enclosure.GetRootNodeType();
    // The cast yields null both for a missing prototype and for a board that is not an IO board,
    // so both end in the same error.
    const auto* board = dynamic_cast<const IOBoard*>(
        services.GetBoardPrototype(boardId, type, ConfigNodeType_IOBoard));
    if (!board) {
        throw EnclosureError(&enclosure, EnclosureError::ErrorType_InvalidBoardID, QV_LOC(kFile),
                             static_cast<std::int64_t>(boardId));
    }
    // The board's signal paths are the indexes of its non-empty type lists,
    // in rising order.
    const PathSignalTypes& pathTypes = board->GetPathSignalTypes();
    // Built aside and taken over only when complete, so that a failure leaves
    // the slot empty rather than half filled.
    std::vector<std::unique_ptr<ConnectorList>> lists;
    lists.reserve(pathTypes.size());
    // Set before the connectors are built because the prototype choice below reads GetBoardId. It
    // is the only member changed before the lists are complete, and the catch block takes it back.
    SetBoard(board);
    std::int32_t pathCount = 0;
    int firstPath = 0;
    try {
        // The type of each connector comes from the prototype of the slot's
        // board, the same for all of them: the board just installed, when
        // this is the enclosure's slot of the number and the id is its own.
        const IOBoard* prototype =
            enclosure.GetSlot(GetSlotNumber()) == this && GetBoardId() == boardId
                ? board
                : Connector::LookUpSlotBoardPrototype(enclosure, GetSlotNumber());
        // The layouts are read into buffers kept between boards.
        thread_local std::vector<ConnectorDirection> directions;
        thread_local std::vector<ConnectorSignalType> signalTypes;
        for (std::size_t p = 0; p < pathTypes.size(); ++p) {
            if (pathTypes[p].empty()) continue;
            const int path = static_cast<int>(p);
            if (pathCount++ == 0) firstPath = path;
            // Pads skipped paths with null so that the list added next lands at index p. For paths
            // 1 and 3, resize(1) puts path 1 at index 1, then resize(3) adds a null at index 2 and
            // path 3 lands at index 3; pathCount is 2 and firstPath 1.
            lists.resize(p);
            // The buffers outlive the loop and the call, so they may still hold the layout of the
            // path or board before.
            directions.clear();
            signalTypes.clear();
            services.GetConnectorLayout(static_cast<std::uint16_t>(boardId), type, path, directions,
                                        signalTypes);
            // Directions and signal types are read in step, so the shorter of the two sets the
            // number of connectors.
            const std::size_t count = std::min(directions.size(), signalTypes.size());
            auto& list = lists.emplace_back(std::make_unique<ConnectorList>(count));
            // The connectors are filed in the node registry in one run.
            const NodeRegistry::Run run;
            for (std::size_t i = 0; i < count; ++i) {
                list->Emplace(static_cast<std::int32_t>(i), GetSlotNumber(), &enclosure, path,
                              signalTypes[i], directions[i], prototype);
            }
        }
    } catch (...) {
        // RemoveBoard has already reset the counts and lists, so clearing the pointer is enough to
        // leave the slot empty. The partly built lists are destroyed as the exception leaves the
        // function.
        SetBoard(nullptr);
        throw;
    }
    connectorsByPath_ = std::move(lists);
    pathCount_ = pathCount;
    firstPath_ = firstPath;
    enclosure.SetInputSlotSize(board->GetInputCount());
    enclosure.SetOutputSlotSize(board->GetOutputCount());
    inputs_ = board->GetInputCount();
    outputs_ = board->GetOutputCount();
    // A board of 16 inputs and 0 outputs is single direction; one of 8 and 8 is not. Accept and
    // AssertValid choose their treatment by this flag.
    singleDirection_ = inputs_ == 0 || outputs_ == 0;
    return inputs_ + outputs_;
}

void IOSlot::GetAllConnectors(std::vector<const Connector*>& connectors) const {
    for (const auto& list : connectorsByPath_) {
        if (!list) continue;
        for (std::size_t i = 0; i < list->size(); ++i) connectors.push_back(&(*list)[i]);
    }
}

std::uint16_t IOSlot::RemoveBoard() {
    std::vector<const Connector*> going;
    GetAllConnectors(going);
    // InsertBoard gives all connectors of the slot the same enclosure, so the first one answers
    // for the rest.
    if (!going.empty() && going.front()->GetEnclosure() != nullptr) {
        // Must come before the drop below: the collected pointers lead into the lists that it
        // destroys.
        DetachConnectorsFromVirtualMatrices(*going.front()->GetEnclosure(), going);
    }
    return DropBoardWithoutDetaching();
}

// Destroys the connectors at once. The caller must already have taken them out of the virtual
// matrices, or those would keep pointers to destroyed objects.
std::uint16_t IOSlot::DropBoardWithoutDetaching() {
    connectorsByPath_.clear();
    const std::uint16_t id = ClearBoard();
    inputs_ = 0;
    outputs_ = 0;
    pathCount_ = 0;
    firstPath_ = 0;
    singleDirection_ = false;
    return id;
}

// Number 0 becomes index -1, which the index lookup answers with null.
Connector* IOSlot::GetConnector(int number, int path) const {
    return GetConnectorByIndex(number - 1, path);
}

Connector* IOSlot::GetConnectorByIndex(int index, int path) const {
    const ConnectorList* list = PathList(path);
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size()) return nullptr;
    return &(*list)[static_cast<std::size_t>(index)];
}

// An empty slot adds nothing, and paths already in the set stay.
void IOSlot::GetSignalPaths(std::set<int>& paths) const {
    if (const auto* board = dynamic_cast<const IOBoard*>(GetBoard())) board->GetSignalPaths(paths);
}

void IOSlot::GetInputConnectors(std::vector<Connector*>& connectors, int path) const {
    const ConnectorList* list = PathList(path);
    if (!list) return;
    const auto count = std::min<std::size_t>(list->size(), static_cast<std::size_t>(inputs_));
    for (std::size_t i = 0; i < count; ++i) {
        if ((*list)[i].GetDirection() == ConnectorDirection_Input) {
            connectors.push_back(&(*list)[i]);
        }
    }
}

void IOSlot::GetOutputConnectors(std::vector<Connector*>& connectors, int path) const {
    const ConnectorList* list = PathList(path);
    if (!list) return;
    // The scan starts at the first connector, not after the inputs, and goes by direction. With 8
    // inputs and 8 outputs it looks at the first 16, so an output among the first 8 is found too.
    const auto count =
        std::min<std::size_t>(list->size(), static_cast<std::size_t>(inputs_ + outputs_));
    for (std::size_t i = 0; i < count; ++i) {
        if ((*list)[i].GetDirection() == ConnectorDirection_Output) {
            connectors.push_back(&(*list)[i]);
        }
    }
}

// ---------------------------------------------------------------------------
// CenterSlot and CPUSlot

std::int32_t AbstractSlot::InstallPrototype(std::uint32_t boardId, const Enclosure& enclosure,
                                            ConfigNodeType nodeType) {
    // Overwrites the former board directly, since these slots have no connectors to detach. An id
    // without a prototype therefore also empties the slot.
    board_ =
        GetEnclosureServices().GetBoardPrototype(boardId, enclosure.GetRootNodeType(), nodeType);
    return board_ ? static_cast<std::int32_t>(boardId) : 0;
}

std::uint16_t AbstractSlot::ClearBoard() {
    // Read first, because GetBoardId answers 0 once the pointer is null.
    const std::uint16_t id = GetBoardId();
    board_ = nullptr;
    return id;
}

// The member pointer selects the reporter call, so centre and CPU slots share one way of filling
// the record.
void AbstractSlot::ReportWithoutConnectors(Reporter& reporter, std::int32_t count,
                                           void (Reporter::*report)(SlotReport&)) const {
    SlotReport record;
    FillReport(record);
    record.inputCount = count;
    record.outputCount = count;
    record.singleDirection = true;
    record.direction = ConnectorDirection_None;
    (reporter.*report)(record);
}

CenterSlot::CenterSlot(std::int32_t number)
    : AbstractSlot("CenterSlot" + DecimalString(number), number) {}

void CenterSlot::Accept(Reporter& reporter) {
    ReportWithoutConnectors(reporter, 18, &Reporter::ReportCenterSlot);
}

// Unlike an IO slot, this leaves the enclosure's slot sizes alone, and an unknown id shows only as
// the answer 0, so callers must look at the result.
std::int32_t CenterSlot::InsertBoard(std::uint32_t boardId, Enclosure& enclosure) {
    return InstallPrototype(boardId, enclosure, ConfigNodeType_CenterBoard);
}

std::uint16_t CenterSlot::RemoveBoard() { return ClearBoard(); }

CPUSlot::CPUSlot(std::int32_t number) : AbstractSlot("CPUSlot" + DecimalString(number), number) {}

void CPUSlot::Accept(Reporter& reporter) {
    ReportWithoutConnectors(reporter, 0, &Reporter::ReportCPUSlot);
}

// Differs from the centre slot only in the node type passed to the prototype lookup.
std::int32_t CPUSlot::InsertBoard(std::uint32_t boardId, Enclosure& enclosure) {
    return InstallPrototype(boardId, enclosure, ConfigNodeType_CPUBoard);
}

std::uint16_t CPUSlot::RemoveBoard() { return ClearBoard(); }

}  // namespace qv
