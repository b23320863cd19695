/*
 * Moves flag words between a virtual matrix and lists of named bits. A target's constructor fills
 * its flag list first and then loads the current word into it, because loading only sets flags
 * that are already listed. Apply packs the list back into a word and hands it to the virtual
 * matrix. The physical-matrix definitions are one process-wide list that each new target copies,
 * so replacing them does not change targets that already exist.
 */
#include "model/FlagTarget.h"

#include <algorithm>

#include "foundation/SourceFileIds.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/VMError.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::FlagTarget;
constexpr int kTopBit = 31;
constexpr int kTopBit16 = 15;

// The static is built on first use, so it exists whenever it is asked for, even while other static
// objects are still being set up.
std::vector<BitFlag>& Definitions() {
    static std::vector<BitFlag> definitions;
    return definitions;
}

}  // namespace

std::uint32_t BitFlag::GetMask() const {
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so those indexes
    // must be turned away before the shift.
    if (index_ < 0 || index_ > kTopBit) return 0;
    return std::uint32_t{1} << index_;
}

std::uint32_t FlagTarget::GetFlagWord() const {
    std::uint32_t word = 0;
    for (const BitFlag& flag : flags_) {
        // The sum equals a bitwise OR only while the set flags have different indexes: indexes 0
        // and 2 give 1 + 4 = 5.
        if (flag.GetValue()) word += flag.GetMask();
    }
    return word;
}

void FlagTarget::SetFlagWord(std::uint32_t word) { SetFlagBits(word, kTopBit); }

void FlagTarget::SetFlagBits(std::uint32_t word, int topBit) {
    // The loop walks bit positions and not flags: with word 5 and topBit 3, the flags at 3, 2, 1
    // and 0 become 0, 1, 0, 1.
    for (int bit = topBit; bit >= 0; --bit) {
        const auto flag = std::find_if(flags_.begin(), flags_.end(),
                                       [bit](const BitFlag& f) { return f.GetIndex() == bit; });
        if (flag != flags_.end()) flag->SetValue(((word >> bit) & 1u) != 0);
    }
}

VMFlagTarget::VMFlagTarget(VirtualMatrix& virtualMatrix) : virtualMatrix_(virtualMatrix) {
    AddFlag(BitFlag("IMPLICIT", VirtualMatrix::kFlagImplicit, false));
    AddFlag(BitFlag("SYMETRIC", VirtualMatrix::kFlagSymmetric, false));
    AddFlag(BitFlag("SYNC", VirtualMatrix::kFlagSync, false));
    AddFlag(BitFlag("ALIAS", VirtualMatrix::kFlagAlias, false));
    SetFlagWord16(virtualMatrix_.GetFlags());
}

bool VMFlagTarget::Apply() {
    virtualMatrix_.SetFlags(static_cast<std::uint16_t>(GetFlagWord() & 0xFFFFu));
    return true;
}

std::string VMFlagTarget::GetTargetName() const { return virtualMatrix_.GetName(); }

void VMFlagTarget::SetFlagWord16(std::uint16_t word) { SetFlagBits(word, kTopBit16); }

PhysicalMatrixFlagTarget::PhysicalMatrixFlagTarget(const ZoSignal& signal,
                                                   VirtualMatrix& virtualMatrix)
    : virtualMatrix_(virtualMatrix) {
    SignalMatrixMap signals;
    virtualMatrix_.GetSignalMatrixMap(signals);
    const auto entry = std::find_if(signals.begin(), signals.end(),
                                    [&signal](const auto& e) { return e.first->Matches(signal); });
    // Throwing here keeps signal_ from ever being null in a finished target, which GetSignalName
    // relies on.
    if (entry == signals.end()) {
        throw VMError(&virtualMatrix_, VMError::ErrorType_InvalidSignal, QV_LOC(kFile),
                      ErrorDetail(static_cast<const ConfigNode*>(&signal)));
    }
    signal_ = entry->first;
    matrix_ = entry->second;
    for (const BitFlag& flag : GetDefinitions()) AddFlag(flag);
    // With no definitions the loop above has added nothing, so the two built-in flags never mix
    // with defined ones.
    if (GetDefinitions().empty()) {
        AddFlag(BitFlag("NO DM", 0, false));
        AddFlag(BitFlag("TRANSPOSE", 1, false));
    }
    SetFlagWord(virtualMatrix_.GetSignalPMFlags(signal_));
}

bool PhysicalMatrixFlagTarget::Apply() {
    virtualMatrix_.SetSignalPMFlagsWord(GetFlagWord(), signal_);
    return true;
}

std::string PhysicalMatrixFlagTarget::GetSignalName() const { return signal_->GetName(); }

std::string PhysicalMatrixFlagTarget::GetMatrixName() const {
    return matrix_ ? matrix_->GetName() : "unknown matrix";
}

std::string PhysicalMatrixFlagTarget::GetEnclosureName() const {
    if (matrix_ == nullptr) return "unknown enclosure";
    const Enclosure* enclosure = matrix_->GetEnclosure();
    return enclosure ? enclosure->GetName() : "unknown enclosure";
}

const std::vector<BitFlag>& PhysicalMatrixFlagTarget::GetDefinitions() { return Definitions(); }

void PhysicalMatrixFlagTarget::SetDefinitions(std::vector<BitFlag> definitions) {
    Definitions() = std::move(definitions);
}

void PhysicalMatrixFlagTarget::ResetDefinitions() { Definitions().clear(); }

}  // namespace qv
