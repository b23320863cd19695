/*
 * Fixes the enclosure type and CPU slot count of a packed-path frame and leaves slots and copying
 * to its base.
 */
#include "model/SixteenW.h"

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "model/EnclosureModelTexts.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::SixteenW;

}  // namespace

// The type is replaced before the base receives the record, so one carrying another type still
// makes a 16W.
SixteenW::SixteenW(const EnclosureRecord& record, std::int32_t centerSlots)
    : PackedPathFrame(WithEnclosureType(record, ZoCoreRootNode_16W), centerSlots, kCPUSlotCount) {}

SixteenW::SixteenW(const SixteenW& other, bool deep) : PackedPathFrame(other, deep) {}

std::unique_ptr<ConfigNode> SixteenW::Clone() const { return CloneModel(*this, QV_LOC(kFile)); }

std::string SixteenW::GetTypeName() const { return EnclosureTexts::kTorvaneQJ; }

std::unique_ptr<RootNode> SixteenW::CreateStencil() const {
    return std::make_unique<SixteenW>(*this, false);
}

}  // namespace qv
