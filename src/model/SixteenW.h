#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/PackedPathFrame.h"

namespace qv {

// The digital frame shown as "Torvane QJ" (enclosure type 16W): IO slots of 16
// connectors, slots 1 to 9 input slots and the slots from 10 on output
// slots, each connector carrying up to eight signal paths; centre slots, four
// CPU slots and a USB serial port 2. The product type is a plain value.
class SixteenW : public PackedPathFrame {
public:
    static constexpr std::int32_t kCPUSlotCount = 4;
    static constexpr std::int32_t kInputSlotCount = 9;

    // The record's type is not used.
    SixteenW(const EnclosureRecord& record, std::int32_t centerSlots);
    SixteenW(const SixteenW& other, bool deep);

    std::unique_ptr<ConfigNode> Clone() const override;
    std::string GetTypeName() const override;
    // A copy that is not deep.
    std::unique_ptr<RootNode> CreateStencil() const override;
    std::int32_t GetInputSlotCount() const override { return kInputSlotCount; }
};

}  // namespace qv
