#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/MatrixFrame.h"

namespace qv {

// The "8W-MB" frame (enclosure type 8WMBa): IO slots split into an input half
// and an output half of 8 connectors each (16 slots from the builders), one
// centre slot, three CPU slots, two serial ports and a single 64 x 64 matrix
// made by the standard matrix factory. Its stencil is the plain enclosure's.
class EightWMB : public MatrixFrame {
public:
    static constexpr std::int32_t kCenterSlotCount = 1;
    static constexpr std::int32_t kCPUSlotCount = 3;

    // The centre slot with the generic centre board, empty CPU slots, and
    // serial port 2.
    explicit EightWMB(const EnclosureRecord& record);
    // A deep copy: the boards of every slot, the matrices made again in the
    // source's layout.
    EightWMB(const EightWMB& other, bool deep);

    std::unique_ptr<ConfigNode> Clone() const override;
    std::string GetTypeName() const override;

    // The device reports board ids without the two direction bits by which
    // the hardware database files the boards.
    bool DiscoverBoards(ExceptionAccumulator& errors, QvProgress& progress) override;
    // The id the hardware database files a board under, from the id the
    // device reports for the slot: 0xC000 added in the input half, 0x8000 in
    // the output half.
    std::uint16_t DeviceBoardId(std::int32_t slotNumber, std::uint16_t reportedId) const;
};

}  // namespace qv
