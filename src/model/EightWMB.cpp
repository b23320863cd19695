/*
 * Builds and copies the 8W-MB frame on top of MatrixFrame, passes board discovery to the device
 * operations and converts the board ids a device reports into those of the hardware database.
 */
#include "model/EightWMB.h"

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "model/EnclosureModelTexts.h"
#include "model/NodeDeviceOperations.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::EightWMB;
constexpr std::uint16_t kInputBits = 0xC000;
constexpr std::uint16_t kOutputBits = 0x8000;

}  // namespace

EightWMB::EightWMB(const EnclosureRecord& record)
    : MatrixFrame(record, kCenterSlotCount, kCPUSlotCount) {
    AddSecondSerialPort(false);
}

EightWMB::EightWMB(const EightWMB& other, bool deep)
    : MatrixFrame(other, deep, StencilBoards::None) {
    // A shallow copy gets no matrices from here.
    if (deep) RebuildMatricesLike(other);
}

std::unique_ptr<ConfigNode> EightWMB::Clone() const { return CloneModel(*this, QV_LOC(kFile)); }

std::string EightWMB::GetTypeName() const { return EnclosureTexts::kEightWMB; }

bool EightWMB::DiscoverBoards(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().DiscoverEightWMBBoards(*this, errors, progress);
}

std::uint16_t EightWMB::DeviceBoardId(std::int32_t slotNumber, std::uint16_t reportedId) const {
    // Slot numbers start at 1. With 16 slots, slot 8 is the last input slot (7 < 8) and slot 9 the
    // first output slot, so a reported 0x0012 becomes 0xC012 or 0x8012.
    const bool inputHalf = slotNumber - 1 < GetSlotCount() / 2;
    return static_cast<std::uint16_t>(reportedId | (inputHalf ? kInputBits : kOutputBits));
}

}  // namespace qv
