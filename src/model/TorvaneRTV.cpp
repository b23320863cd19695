/*
 * Models a family of frames whose slot layout follows from the product type. One table ties each
 * product type to its name and layout, and lookups by type or by slot count read it.
 * SetProductType is where a type takes effect: it rebuilds the slots, sets new matrix limits and
 * then makes the matrices again. The constructor uses the same route for frames of 16 and 8 slots.
 */
#include "model/TorvaneRTV.h"

#include <string>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "model/EnclosureModelTexts.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::TorvaneRTV;
constexpr std::int32_t kConnectorsPerSlot = 4;
constexpr std::int32_t kFullFrameSlots = 16;

struct ProductType {
    std::int32_t value;
    const char* typeName;
    TorvaneRTV::Layout layout;
};

// The order matters to ProductTypeOfSlotCount, which takes the first match: 16 slots give type 1
// and not 3, 8 slots give 2 and not 4.
constexpr ProductType kProductTypes[] = {
    {1, EnclosureTexts::kTorvaneRTV32, {16, 4}}, {2, EnclosureTexts::kTorvaneRTV16, {8, 1}},
    {3, EnclosureTexts::kBrevantRTV32, {16, 4}}, {4, EnclosureTexts::kBrevantRTV16, {8, 1}},
    {5, EnclosureTexts::kBrevantRTV64, {32, 4}}, {6, EnclosureTexts::kBrevantRTV8, {4, 1}},
};
constexpr ProductType kOtherProductType = {0, EnclosureTexts::kTorvaneRTV, {8, 1}};

const ProductType& ProductTypeOf(std::int32_t value) {
    for (const ProductType& type : kProductTypes) {
        if (type.value == value) return type;
    }
    return kOtherProductType;
}

}  // namespace

TorvaneRTV::TorvaneRTV(const EnclosureRecord& record, std::int32_t centerSlots)
    : PackedPathFrame(WithEnclosureType(record, ZoCoreRootNode_TorvaneRTV), centerSlots,
                      kCPUSlotCount) {
    // Applying a type also replaces the centre slots, so 16 IO slots end with 4 centre slots
    // whatever centerSlots said. Type 1 keeps 16 IO slots, so the second test cannot fire as well.
    if (GetSlotCount() == 16) SetProductType(1);
    if (GetSlotCount() == 8) SetProductType(2);
}

TorvaneRTV::TorvaneRTV(const TorvaneRTV& other, bool deep) : PackedPathFrame(other, deep) {}

TorvaneRTV::Layout TorvaneRTV::LayoutOfVariant(std::uint16_t variant,
                                               ExceptionAccumulator& errors) {
    switch (variant) {
        case 0:
        case 16:
            return {kFullFrameSlots, 4};
        case 4:
        case 8:
        case 32:
            // These codes are the IO slot counts themselves.
            return {variant, 1};
        default:
            // The caller still gets a usable layout, so an unknown code does not stop it.
            errors.Add(
                QvError((std::string(EnclosureTexts::kUnknownVariant) + "Torvane RTV" +
                         EnclosureTexts::kUnknownVariantCode + DecimalString(variant) +
                         EnclosureTexts::kUnknownVariantSlots + DecimalString(kFullFrameSlots))
                            .c_str(),
                        ErrorRating_Warning));
            return {kFullFrameSlots, 4};
    }
}

TorvaneRTV::Layout TorvaneRTV::LayoutOfProductType(std::int32_t productType) {
    return ProductTypeOf(productType).layout;
}

std::int32_t TorvaneRTV::ProductTypeOfSlotCount(std::int32_t ioSlots) {
    for (const ProductType& type : kProductTypes) {
        if (type.layout.ioSlots == ioSlots) return type.value;
    }
    return 0;
}

std::unique_ptr<ConfigNode> TorvaneRTV::Clone() const { return CloneModel(*this, QV_LOC(kFile)); }

std::string TorvaneRTV::GetTypeName() const { return ProductTypeOf(GetProductType()).typeName; }

std::unique_ptr<RootNode> TorvaneRTV::CreateStencil() const {
    return std::make_unique<TorvaneRTV>(*this, false);
}

void TorvaneRTV::SetProductType(std::int32_t productType) {
    // Setting the present type again must not empty the IO slots, so it returns before the
    // rebuild.
    if (productType == GetProductType()) return;
    // Noted before the slots change, because the rebuild can affect the matrices.
    const bool hadMatrices = GetMatrixCount() > 0;
    // The base call stores the value; an unqualified call would come back to this method.
    RootNode::SetProductType(productType);
    const Layout layout = LayoutOfProductType(productType);
    RebuildCenterSlots(layout.centerSlots);
    SetIOSlotCount(layout.ioSlots, false);
    // Half the IO slots are inputs: 16 slots give 16 / 2 * 4 = 32, and 32 slots give 64.
    const std::int32_t largest = layout.ioSlots / 2 * kConnectorsPerSlot;
    SetMatrixLimits(largest, largest, GetMinMatrixInputs(), GetMinMatrixOutputs());
    // The old matrices span slots that are gone: they follow the new frame.
    if (hadMatrices) {
        if (std::unique_ptr<MatrixFactory> factory = CreateMatrixFactory()) {
            factory->CreateMatrices();
        }
    }
}

const IOBoard* TorvaneRTV::GetGenericIOBoard(ConnectorDirection direction,
                                             std::int32_t /*slotNumber*/) const {
    return GenericIOBoardOf(direction, 1);
}

}  // namespace qv
