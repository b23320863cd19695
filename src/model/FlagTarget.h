#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class Matrix;
class VirtualMatrix;
class ZoSignal;

// One named bit of a flag word, as a check box of the flag editors shows it.
class BitFlag {
public:
    // "undefined", bit 0, clear.
    BitFlag() = default;
    BitFlag(std::string name, std::int32_t index, bool value)
        : name_(std::move(name)), index_(index), value_(value) {}
    // Named "unnamed".
    BitFlag(std::int32_t index, bool value) : BitFlag("unnamed", index, value) {}

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::int32_t GetIndex() const { return index_; }
    void SetIndex(std::int32_t index) { index_ = index; }
    bool GetValue() const { return value_; }
    void SetValue(bool value) { value_ = value; }
    // 2 to the power of the index; 0 for an index outside 0..31.
    std::uint32_t GetMask() const;

private:
    std::string name_ = "undefined";
    std::int32_t index_ = 0;
    bool value_ = false;
};

// A word of flags edited as a list of named bits: the editor shows GetFlags
// in list order, changes their values in place and calls Apply, which writes
// the word back to the node. Nothing reaches the node before Apply. A target
// refers to model nodes and owns its flags.
class FlagTarget {
public:
    FlagTarget() = default;
    virtual ~FlagTarget() = default;
    FlagTarget(const FlagTarget&) = delete;
    FlagTarget& operator=(const FlagTarget&) = delete;

    // Writes the word to the target node; the base has none and answers false.
    virtual bool Apply() { return false; }

    std::vector<BitFlag>& GetFlags() { return flags_; }
    const std::vector<BitFlag>& GetFlags() const { return flags_; }
    // The masks of the set flags, added up.
    std::uint32_t GetFlagWord() const;
    // Each flag with an index from 0 to 31 takes the value of its bit; where
    // two flags share an index only the first is set. Flags with another
    // index keep their values.
    void SetFlagWord(std::uint32_t word);

protected:
    void AddFlag(BitFlag flag) { flags_.push_back(std::move(flag)); }
    // SetFlagWord over the bit positions topBit down to 0.
    void SetFlagBits(std::uint32_t word, int topBit);

private:
    std::vector<BitFlag> flags_;
};

// The 16-bit flag word of a virtual matrix: "IMPLICIT" (bit 0), "SYMETRIC"
// (1), "SYNC" (2) and "ALIAS" (3).
class VMFlagTarget : public FlagTarget {
public:
    explicit VMFlagTarget(VirtualMatrix& virtualMatrix);

    // Replaces all sixteen flag bits of the VM; bits 4 to 15 have no flag
    // here and are cleared. Answers true.
    bool Apply() override;
    // The VM's name.
    std::string GetTargetName() const;
    // SetFlagWord over bit positions 15 down to 0.
    void SetFlagWord16(std::uint16_t word);

private:
    VirtualMatrix& virtualMatrix_;
};

// The physical-matrix flag word that a virtual matrix keeps for one of its
// signals. Its flags are the definitions of the hardware database file
// (section "PMFlags"), read once at start-up with the boards and installed
// with SetDefinitions; without definitions it offers "NO DM" (bit 0) and
// "TRANSPOSE" (bit 1).
class PhysicalMatrixFlagTarget : public FlagTarget {
public:
    // The signal must be one of the VM's (VMError InvalidSignal otherwise);
    // the target edits the VM's own signal object of that name and type.
    PhysicalMatrixFlagTarget(const ZoSignal& signal, VirtualMatrix& virtualMatrix);

    // Replaces the signal's word in the VM; bits without a flag are cleared.
    // Answers true.
    bool Apply() override;
    std::string GetSignalName() const;
    // "unknown matrix" when the signal has no matrix.
    std::string GetMatrixName() const;
    // The matrix's enclosure; "unknown enclosure" when there is no matrix.
    std::string GetEnclosureName() const;
    Matrix* GetMatrix() const { return matrix_; }
    ZoSignal* GetSignal() const { return signal_; }

    // The flag definitions of the process (a copy is taken by every target).
    static const std::vector<BitFlag>& GetDefinitions();
    static void SetDefinitions(std::vector<BitFlag> definitions);
    // Back to no definitions (tests only).
    static void ResetDefinitions();

private:
    Matrix* matrix_ = nullptr;
    VirtualMatrix& virtualMatrix_;
    ZoSignal* signal_ = nullptr;
};

}  // namespace qv
