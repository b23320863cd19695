/*
 * Builds an enclosure object of the class that fits the declared kind. The declaration is first
 * copied into a record with no slots, then the case for the kind fills in the slot count and
 * passes the record to the constructor. Most counts are constants, while Saberin and TorvaneRTV
 * get theirs from the variant code, a lookup that also receives the error accumulator. The caller
 * owns the result and must test it for null.
 */
#include "model/EnclosureModels.h"

#include "model/EightWMB.h"
#include "model/Halvex.h"
#include "model/Quillet.h"
#include "model/Saberin.h"
#include "model/SixteenW.h"
#include "model/Torvane.h"
#include "model/TorvaneRTV.h"

namespace qv {
namespace {

constexpr std::int32_t kTorvaneSlots = 32;
constexpr std::int32_t kTorvane128Slots = 16;
// Used for Torvane and Torvane128 alike, so a change here affects both layouts.
constexpr std::int32_t kTorvaneCenterSlots = 18;
constexpr std::int32_t kHalvexSlots = 5;
// Shared by the 8WMBa, 4WR and 4WTRa kinds. If one of them needs another count, give it its own
// constant.
constexpr std::int32_t kSixteenSlots = 16;
constexpr std::int32_t kQuilletCenterSlots = 4;
constexpr std::int32_t kSixteenWSlots = 18;
constexpr std::int32_t kSixteenWCenterSlots = 4;

}  // namespace

std::unique_ptr<Enclosure> CreateEnclosureModel(const EnclosureDeclaration& declaration,
                                                ExceptionAccumulator& errors) {
    // The values are matched by position. The 0 is the slot count, which withSlots replaces before
    // a model sees the record.
    EnclosureRecord record{declaration.name, declaration.description, 0, declaration.kind,
                           declaration.qvNetId};
    // Changes the shared record through the reference and returns a copy of it, so the
    // constructors get a value of their own.
    const auto withSlots = [&record](std::int32_t slots) {
        record.slotCount = slots;
        return record;
    };
    switch (declaration.kind) {
        // A declared Matrix becomes a Torvane object, yet its record keeps the declared kind.
        case ZoCoreRootNode_Matrix:
        case ZoCoreRootNode_Torvane:
            return std::make_unique<Torvane>(withSlots(kTorvaneSlots), kTorvaneCenterSlots);
        case ZoCoreRootNode_Torvane128:
            return std::make_unique<Torvane>(withSlots(kTorvane128Slots), kTorvaneCenterSlots);
        case ZoCoreRootNode_Halvex:
        case ZoCoreRootNode_Halvex12x8:
        case ZoCoreRootNode_Halvex8x8:
        case ZoCoreRootNode_Halvex8x4:
        case ZoCoreRootNode_Halvex8x4CPU32:
        case ZoCoreRootNode_Halvex8x8CPU32:
        case ZoCoreRootNode_Halvex12x8CPU32:
        case ZoCoreRootNode_Halvex12x4CPU32: {
            // The input and output sizes and the family follow from the kind alone, so the variant
            // code of the declaration is not used here.
            const Halvex::Variant sizes = Halvex::VariantOf(declaration.kind);
            return std::make_unique<Halvex>(withSlots(kHalvexSlots), sizes.inputs, sizes.outputs,
                                            sizes.neuronBased);
        }
        case ZoCoreRootNode_8WMBa:
            return std::make_unique<EightWMB>(withSlots(kSixteenSlots));
        case ZoCoreRootNode_4WR:
            return std::make_unique<Quillet>(withSlots(kSixteenSlots), kQuilletCenterSlots);
        case ZoCoreRootNode_4WTRa:
            return std::make_unique<Enclosure>(withSlots(kSixteenSlots));
        case ZoCoreRootNode_Saberin:
            return std::make_unique<Saberin>(
                withSlots(Saberin::SlotCountOfVariant(declaration.variant, errors)));
        case ZoCoreRootNode_16W:
            return std::make_unique<SixteenW>(withSlots(kSixteenWSlots), kSixteenWCenterSlots);
        case ZoCoreRootNode_TorvaneRTV: {
            // Looked up once, because the one layout supplies both the IO slots and the centre
            // slots.
            const TorvaneRTV::Layout layout =
                TorvaneRTV::LayoutOfVariant(declaration.variant, errors);
            return std::make_unique<TorvaneRTV>(withSlots(layout.ioSlots), layout.centerSlots);
        }
        default:
            // Nothing is added to errors here, so the null is the only sign of an unsupported
            // kind.
            return nullptr;
    }
}

}  // namespace qv
