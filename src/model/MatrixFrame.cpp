/*
 * Gives an enclosure its centre and CPU slots and treats both kinds through shared templates, with
 * the public methods choosing the slot list and the error types. MakeSlots builds the lists in the
 * constructors and in RebuildCenterSlots, and their sizes then bound the valid slot numbers.
 * Lookups go through SlotAt, which answers null for a bad number, while insertion and removal go
 * through CheckedSlot, which throws instead. Reporting and validation walk the same lists in slot
 * order.
 */
#include "model/MatrixFrame.h"

#include <algorithm>

#include "foundation/SourceFileIds.h"
#include "model/Board.h"
#include "model/EnclosureError.h"
#include "model/EnclosureServices.h"
#include "model/NodeDeviceOperations.h"
#include "model/Reporter.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::MatrixFrame;

template <class Slot>
std::int32_t CountPopulated(const std::vector<std::unique_ptr<Slot>>& slots) {
    // Counts by board id, where 0 stands for an empty slot, so the board object itself is not
    // needed.
    return static_cast<std::int32_t>(std::count_if(
        slots.begin(), slots.end(), [](const auto& slot) { return slot->GetBoardId() != 0; }));
}

}  // namespace

template <class Slot>
std::vector<std::unique_ptr<Slot>> MatrixFrame::MakeSlots(std::int32_t count, std::uint32_t boardId,
                                                          Enclosure& enclosure) {
    std::vector<std::unique_ptr<Slot>> slots;
    // A negative count must become 0 before the cast, because as an unsigned size it would be huge
    // and reserve would throw. The loop below then makes no slots.
    slots.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t n = 1; n <= count; ++n) {
        auto slot = std::make_unique<Slot>(n);
        // The result of the insertion is not looked at: a slot is added to the list whether or not
        // it took the board, so the numbering stays complete.
        if (boardId != 0) slot->InsertBoard(boardId, enclosure);
        slots.push_back(std::move(slot));
    }
    return slots;
}

MatrixFrame::MatrixFrame(const EnclosureRecord& record, std::int32_t centerSlots,
                         std::int32_t cpuSlots)
    : Enclosure(record) {
    // The slots are made in the body, once the Enclosure base is complete, because each insertion
    // is handed this enclosure.
    centerSlots_ = MakeSlots<CenterSlot>(centerSlots, GenericCenterBoardId(), *this);
    cpuSlots_ = MakeSlots<CPUSlot>(cpuSlots, 0, *this);
}

MatrixFrame::MatrixFrame(const MatrixFrame& other, bool deep, StencilBoards stencil)
    : Enclosure(other, deep) {
    // The stencil choice counts only for a copy that is not deep. A deep copy starts with empty
    // slots here and gets the boards of the other frame below.
    const bool generic = !deep && stencil == StencilBoards::Generic;
    centerSlots_ = MakeSlots<CenterSlot>(other.GetCenterSlotCount(),
                                         generic ? GenericCenterBoardId() : 0, *this);
    cpuSlots_ =
        MakeSlots<CPUSlot>(other.GetCPUSlotCount(), generic ? GenericCPUBoardId() : 0, *this);
    if (!deep) return;
    for (std::size_t k = 0; k < centerSlots_.size(); ++k) {
        // Index k is used on both frames, which relies on this list having been made with the
        // other frame's slot count. The board is inserted anew by its id, so the two frames share
        // no board objects through their slots.
        const std::uint16_t id = other.centerSlots_[k]->GetBoardId();
        if (id != 0) centerSlots_[k]->InsertBoard(id, *this);
    }
    for (std::size_t k = 0; k < cpuSlots_.size(); ++k) {
        const std::uint16_t id = other.cpuSlots_[k]->GetBoardId();
        if (id != 0) cpuSlots_[k]->InsertBoard(id, *this);
    }
}

MatrixFrame::~MatrixFrame() = default;

void MatrixFrame::AddSecondSerialPort(bool usb) {
    AddSerialPort(SerialPort::MakeDefault(2, usb));
}

std::uint32_t MatrixFrame::GenericCenterBoardId() const {
    return GetEnclosureServices().GetGenericBoardId(GetRootNodeType(), ConfigNodeType_CenterBoard,
                                                    ConnectorDirection_Both, 1);
}

std::uint32_t MatrixFrame::GenericCPUBoardId() const {
    return GetEnclosureServices().GetGenericBoardId(GetRootNodeType(), ConfigNodeType_CPUBoard,
                                                    ConnectorDirection_Both, 1);
}

void MatrixFrame::RebuildCenterSlots(std::int32_t count) {
    // Clearing first destroys the old slots before the new ones are made. With the assignment
    // alone, the new slots would be built while the old ones still existed.
    centerSlots_.clear();
    centerSlots_ = MakeSlots<CenterSlot>(count, GenericCenterBoardId(), *this);
}

void MatrixFrame::FillMatrixFrameReport(MatrixFrameReport& report) const { FillReport(report); }

void MatrixFrame::Accept(Reporter& reporter) {
    MatrixFrameReport report;
    FillMatrixFrameReport(report);
    reporter.ReportMatrixFrame(report);
    // Asked once, so that the parts before and after the bound devices are either both reported or
    // both left out.
    const bool parts = reporter.WantsNodeParts();
    if (parts) {
        AcceptSerialPorts(reporter);
        AcceptSlots(reporter);
        AcceptCenterSlots(reporter);
        AcceptCPUSlots(reporter);
    }
    AcceptBoundDevices(reporter);
    if (parts) AcceptMatrices(reporter);
}

bool MatrixFrame::AssertValid() const {
    if (!Enclosure::AssertValid()) return false;
    // The generic lambda serves both slot types. all_of is true for an empty list, so a frame
    // without CPU slots can still be valid.
    const auto valid = [](const auto& slot) { return slot->AssertValid(); };
    return std::all_of(centerSlots_.begin(), centerSlots_.end(), valid) &&
           std::all_of(cpuSlots_.begin(), cpuSlots_.end(), valid);
}

bool MatrixFrame::DiscoverCPUBoards(ExceptionAccumulator& errors, QvProgress& progress) {
    if (cpuSlots_.empty()) return Enclosure::DiscoverCPUBoards(errors, progress);
    return GetNodeDeviceOperations().DiscoverCPUBoards(*this, errors, progress);
}

bool MatrixFrame::DiscoverCenterBoards(ExceptionAccumulator& errors, QvProgress& progress) {
    if (centerSlots_.empty()) return Enclosure::DiscoverCenterBoards(errors, progress);
    return GetNodeDeviceOperations().DiscoverCenterBoards(*this, errors, progress);
}

bool MatrixFrame::HasVertTimingBoard() const {
    return std::any_of(cpuSlots_.begin(), cpuSlots_.end(), [](const auto& slot) {
        // The cast gives null for a null board as well as for a board of another class, so such
        // slots are passed over.
        const auto* board = dynamic_cast<const CPUBoard*>(slot->GetBoard());
        return board && board->GetCPUBoardType() == CPUBoardType_VertTiming;
    });
}

std::int32_t MatrixFrame::GetCenterSlotCount() const {
    return static_cast<std::int32_t>(centerSlots_.size());
}

std::int32_t MatrixFrame::GetCPUSlotCount() const {
    return static_cast<std::int32_t>(cpuSlots_.size());
}

std::int32_t MatrixFrame::GetPopulatedCenterSlotCount() const {
    return CountPopulated(centerSlots_);
}

std::int32_t MatrixFrame::GetPopulatedCPUSlotCount() const { return CountPopulated(cpuSlots_); }

template <class Slot>
Slot* MatrixFrame::SlotAt(const Slots<Slot>& slots, std::int32_t slotNumber) {
    // Slot numbers start at 1 and indexes at 0. With three slots, number 3 reads index 2, while 0
    // and 4 give null.
    if (slotNumber < 1 || slotNumber > static_cast<std::int32_t>(slots.size())) return nullptr;
    return slots[static_cast<std::size_t>(slotNumber - 1)].get();
}

CenterSlot* MatrixFrame::GetCenterSlot(std::int32_t slotNumber) const {
    return SlotAt(centerSlots_, slotNumber);
}

CPUSlot* MatrixFrame::GetCPUSlot(std::int32_t slotNumber) const {
    return SlotAt(cpuSlots_, slotNumber);
}

template <class Slot>
Slot& MatrixFrame::CheckedSlot(const Slots<Slot>& slots, std::int32_t slotNumber,
                               std::int32_t slotErrorType) const {
    // Turns the null of SlotAt into an exception that carries the requested slot number; the
    // caller supplies the error type, since centre and CPU slots report different ones.
    Slot* slot = SlotAt(slots, slotNumber);
    if (!slot) {
        throw EnclosureError(this, slotErrorType, QV_LOC(kFile),
                             static_cast<std::int64_t>(slotNumber));
    }
    return *slot;
}

template <class Slot>
std::int32_t MatrixFrame::InsertInto(const Slots<Slot>& slots, std::uint32_t boardId,
                                     std::int32_t slotNumber, std::int32_t boardErrorType,
                                     std::int32_t occupiedErrorType, std::int32_t slotErrorType) {
    const auto invalidBoard = [&] {
        return EnclosureError(this, boardErrorType, QV_LOC(kFile),
                              static_cast<std::int64_t>(boardId));
    };
    // The order of the checks decides which error is raised: board id 0 is reported even when the
    // slot number is bad too, and a bad slot number comes before an occupied slot. All three are
    // made before anything is changed.
    if (boardId == 0) throw invalidBoard();
    Slot& slot = CheckedSlot(slots, slotNumber, slotErrorType);
    if (!slot.IsEmpty()) {
        throw EnclosureError(this, occupiedErrorType, QV_LOC(kFile),
                             static_cast<std::int64_t>(slotNumber));
    }
    // The slot answers 0 when it did not install the board, which is raised as the same error as
    // board id 0.
    const std::int32_t installed = slot.InsertBoard(boardId, *this);
    if (installed == 0) throw invalidBoard();
    return installed;
}

std::int32_t MatrixFrame::InsertCenterBoard(std::uint32_t boardId, std::int32_t slotNumber) {
    return InsertInto(centerSlots_, boardId, slotNumber,
                      EnclosureError::ErrorType_InvalidCenterBoardID,
                      EnclosureError::ErrorType_CenterSlotNotAvailable,
                      EnclosureError::ErrorType_InvalidCenterSlotNumber);
}

std::int32_t MatrixFrame::InsertCPUBoard(std::uint32_t boardId, std::int32_t slotNumber) {
    return InsertInto(cpuSlots_, boardId, slotNumber, EnclosureError::ErrorType_InvalidCPUBoardID,
                      EnclosureError::ErrorType_CPUSlotNotAvailable,
                      EnclosureError::ErrorType_InvalidCPUSlotNumber);
}

std::uint16_t MatrixFrame::RemoveCenterBoard(std::int32_t slotNumber) {
    // Only the slot number is checked here; an empty slot raises no error from this code and the
    // answer is whatever its RemoveBoard returns.
    return CheckedSlot(centerSlots_, slotNumber, EnclosureError::ErrorType_InvalidCenterSlotNumber)
        .RemoveBoard();
}

std::uint16_t MatrixFrame::RemoveCPUBoard(std::int32_t slotNumber) {
    return CheckedSlot(cpuSlots_, slotNumber, EnclosureError::ErrorType_InvalidCPUSlotNumber)
        .RemoveBoard();
}

void MatrixFrame::AcceptCenterSlots(Reporter& reporter) {
    for (const auto& slot : centerSlots_) slot->Accept(reporter);
}

void MatrixFrame::AcceptCPUSlots(Reporter& reporter) {
    for (const auto& slot : cpuSlots_) slot->Accept(reporter);
}

}  // namespace qv
