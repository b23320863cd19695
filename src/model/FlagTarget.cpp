#include "model/FlagTarget.h"

#include <algorithm>

namespace qv {
namespace {

constexpr int kTopBit = 31;

std::vector<BitFlag>& Definitions() {
    static std::vector<BitFlag> definitions;
    return definitions;
}

}  // namespace

std::uint32_t BitFlag::GetMask() const {
    if (index_ < 0 || index_ > kTopBit) return 0;
    return std::uint32_t{1} << index_;
}

std::uint32_t FlagTarget::GetFlagWord() const {
    std::uint32_t word = 0;
    for (const BitFlag& flag : flags_) {
        if (flag.GetValue()) word += flag.GetMask();
    }
    return word;
}

void FlagTarget::SetFlagWord(std::uint32_t word) { SetFlagBits(word, kTopBit); }

void FlagTarget::SetFlagBits(std::uint32_t word, int topBit) {
    for (int bit = topBit; bit >= 0; --bit) {
        const auto flag = std::find_if(flags_.begin(), flags_.end(),
                                       [bit](const BitFlag& f) { return f.GetIndex() == bit; });
        if (flag != flags_.end()) flag->SetValue(((word >> bit) & 1u) != 0);
    }
}

const std::vector<BitFlag>& PhysicalMatrixFlagTarget::GetDefinitions() { return Definitions(); }

void PhysicalMatrixFlagTarget::SetDefinitions(std::vector<BitFlag> definitions) {
    Definitions() = std::move(definitions);
}

void PhysicalMatrixFlagTarget::ResetDefinitions() { Definitions().clear(); }

}  // namespace qv
