#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "model/Enclosure.h"

namespace qv {

// What the enclosure models with a matrix frame share (Torvane, EightWMB,
// Quillet, TorvaneRTV, SixteenW, Saberin): centre slots, whose boards carry
// the frame's switching, and CPU slots, both numbered from 1 and owned here;
// the report as a matrix frame; the board hooks of both kinds of slot.
class MatrixFrame : public Enclosure {
public:
    ~MatrixFrame() override;

    // A MatrixFrameReport, then serial ports, IO slots, centre slots, CPU
    // slots, bound devices and matrices (only the bound devices when the
    // reporter wants no node parts).
    void Accept(Reporter& reporter) override;
    // The enclosure's test, then every centre slot, then every CPU slot.
    bool AssertValid() const override;
    // Forwarded to the device operations when the frame has such slots;
    // false without them.
    bool DiscoverCPUBoards(ExceptionAccumulator& errors, QvProgress& progress) override;
    bool DiscoverCenterBoards(ExceptionAccumulator& errors, QvProgress& progress) override;
    // True when a CPU slot holds a vertical-timing board.
    bool HasVertTimingBoard() const override;

    std::int32_t GetCenterSlotCount() const override;
    std::int32_t GetCPUSlotCount() const override;
    // Slots whose board id is not 0.
    std::int32_t GetPopulatedCenterSlotCount() const override;
    std::int32_t GetPopulatedCPUSlotCount() const override;
    // Null outside 1..count.
    CenterSlot* GetCenterSlot(std::int32_t slotNumber) const override;
    CPUSlot* GetCPUSlot(std::int32_t slotNumber) const override;
    // Installs the board in the empty slot and answers its id. Board id 0,
    // and an id the slot cannot resolve, raise EnclosureError
    // InvalidCenterBoardID (InvalidCPUBoardID) with the id; an occupied slot
    // CenterSlotNotAvailable (CPUSlotNotAvailable) with the slot number; a
    // slot number outside 1..count InvalidCenterSlotNumber
    // (InvalidCPUSlotNumber).
    std::int32_t InsertCenterBoard(std::uint32_t boardId, std::int32_t slotNumber) override;
    std::int32_t InsertCPUBoard(std::uint32_t boardId, std::int32_t slotNumber) override;
    // Empties the slot and answers the removed id; slot numbers as above.
    std::uint16_t RemoveCenterBoard(std::int32_t slotNumber) override;
    std::uint16_t RemoveCPUBoard(std::int32_t slotNumber) override;
    void AcceptCenterSlots(Reporter& reporter) override;
    void AcceptCPUSlots(Reporter& reporter) override;

protected:
    // What a copy that is no deep copy puts into its centre and CPU slots.
    enum class StencilBoards { Generic, None };

    // The enclosure, then the centre slots, each with the generic centre
    // board of the enclosure type (a board the hardware database lacks leaves
    // the slot empty), and empty CPU slots.
    MatrixFrame(const EnclosureRecord& record, std::int32_t centerSlots, std::int32_t cpuSlots);
    // The enclosure's copy and as many slots as other has: a deep copy takes
    // other's boards, any other copy the generic boards or none.
    MatrixFrame(const MatrixFrame& other, bool deep, StencilBoards stencil);

    // Serial port 2: 9600 baud, or a USB port at 57600 baud; no flow
    // control, RS-232 character mode, no control class, echo on, status
    // reporting off.
    void AddSecondSerialPort(bool usb);
    // The enclosure part of the report; Torvane adds its centre slot count.
    virtual void FillMatrixFrameReport(MatrixFrameReport& report) const;
    // Makes the centre slots anew, each with the generic centre board.
    void RebuildCenterSlots(std::int32_t count);
    std::uint32_t GenericCenterBoardId() const;
    std::uint32_t GenericCPUBoardId() const;

private:
    template <class Slot>
    using Slots = std::vector<std::unique_ptr<Slot>>;

    template <class Slot>
    static Slot* SlotAt(const Slots<Slot>& slots, std::int32_t slotNumber);
    template <class Slot>
    Slot& CheckedSlot(const Slots<Slot>& slots, std::int32_t slotNumber,
                      std::int32_t slotErrorType) const;
    template <class Slot>
    std::int32_t InsertInto(const Slots<Slot>& slots, std::uint32_t boardId,
                            std::int32_t slotNumber, std::int32_t boardErrorType,
                            std::int32_t occupiedErrorType, std::int32_t slotErrorType);
    template <class Slot>
    static std::vector<std::unique_ptr<Slot>> MakeSlots(std::int32_t count, std::uint32_t boardId,
                                                        Enclosure& enclosure);

    Slots<CenterSlot> centerSlots_;
    Slots<CPUSlot> cpuSlots_;
};

}  // namespace qv
