#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/PackedPathFrame.h"

namespace qv {

class ExceptionAccumulator;

// The digital frames sold as "Torvane RTV 16/32" and "Brevant RTV 8/16/32/64"
// (enclosure type TorvaneRTV): IO slots of 4 connectors, the first half input
// slots, each connector carrying up to four signal paths; centre slots, two
// CPU slots and a USB serial port 2. The product type fixes the number of IO
// and centre slots.
class TorvaneRTV : public PackedPathFrame {
public:
    static constexpr std::int32_t kCPUSlotCount = 2;

    // IO and centre slots of a frame.
    struct Layout {
        std::int32_t ioSlots;
        std::int32_t centerSlots;
    };

    // The record's type is not used. 16 IO slots apply product type 1, 8
    // apply product type 2; any other count keeps product type 0.
    TorvaneRTV(const EnclosureRecord& record, std::int32_t centerSlots);
    TorvaneRTV(const TorvaneRTV& other, bool deep);

    // The layout of the model variant a device or a file names: 4, 8, 16 or
    // 32 IO slots (4 centre slots with 16, else 1); 0 stands for 16. Any other
    // code adds a warning to errors and gives the 16-slot frame.
    static Layout LayoutOfVariant(std::uint16_t variant, ExceptionAccumulator& errors);
    // The layout of a product type: 1 and 3 have 16 IO slots and 4 centre
    // slots, 2 and 4 have 8 and 1, 5 has 32 and 4, 6 has 4 and 1, any other 8
    // and 1.
    static Layout LayoutOfProductType(std::int32_t productType);
    // The first product type whose frame has that many IO slots (16: 1, 8:
    // 2, 32: 5, 4: 6); 0 for any other count.
    static std::int32_t ProductTypeOfSlotCount(std::int32_t ioSlots);

    std::unique_ptr<ConfigNode> Clone() const override;
    // By the product type alone.
    std::string GetTypeName() const override;
    // A copy that is not deep.
    std::unique_ptr<RootNode> CreateStencil() const override;
    // A new value makes the IO slots (empty) and the centre slots (generic
    // boards) of the product type anew and sets the largest matrix sizes to
    // half the IO slots at 4 connectors. The connectors that go leave every
    // VM that uses them, and a frame that had matrices gets them anew from
    // its (now empty) slots.
    void SetProductType(std::int32_t productType) override;

    // The generic board of the direction with one signal path.
    const IOBoard* GetGenericIOBoard(ConnectorDirection direction,
                                     std::int32_t slotNumber) const override;
};

}  // namespace qv
