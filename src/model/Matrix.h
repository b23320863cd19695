#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ConfigNode.h"
#include "model/Enumerations.h"

namespace qv {

class Connector;
class Enclosure;

// One physical switching matrix of an enclosure: the crosspoint array of one
// signal path, owning a range of the enclosure's input and output connectors
// by running number. A replication level of r means r further copies of the
// same size follow the first. The enclosure owns its matrices; the matrix
// factories make them. VMs refer to matrices without owning them.
class Matrix : public ConfigNode {
public:
    Matrix(std::int32_t signalPath, std::int32_t number, std::int32_t inputCount,
           std::int32_t firstInput, std::int32_t outputCount, std::int32_t firstOutput,
           const std::string& name, Enclosure* enclosure, std::int32_t replicationLevel = 0);
    // Every VM that uses the matrix lets go of it first.
    ~Matrix() override;

    void Accept(Reporter& reporter) override;
    // The same name and every field, the slot included.
    std::unique_ptr<ConfigNode> Clone() const override;
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_Unclassified; }
    // Number and signal path both at least 1.
    bool AssertValid() const override;

    std::int32_t GetSignalPath() const { return signalPath_; }
    std::int32_t GetNumber() const { return number_; }
    void SetNumber(std::int32_t number) { number_ = number; }
    // Of one replica.
    std::int32_t GetInputCount() const { return inputCount_; }
    std::int32_t GetOutputCount() const { return outputCount_; }
    // Refuse counts below 1 (false, unchanged).
    bool SetInputCount(std::int32_t count);
    bool SetOutputCount(std::int32_t count);
    // Running connector numbers of the first input and output.
    std::int32_t GetFirstInput() const { return firstInput_; }
    std::int32_t GetFirstOutput() const { return firstOutput_; }
    bool SetFirstInput(std::int32_t number);
    bool SetFirstOutput(std::int32_t number);
    std::int32_t GetReplicationLevel() const { return replicationLevel_; }
    // Count x (replication level + 1).
    std::int32_t GetTotalInputCount() const { return inputCount_ * (replicationLevel_ + 1); }
    std::int32_t GetTotalOutputCount() const { return outputCount_ * (replicationLevel_ + 1); }
    // The IO slot the matrix is bound to; 0 when none.
    std::int32_t GetSlot() const { return slot_; }
    void SetSlot(std::int32_t slot) { slot_ = slot; }
    Enclosure* GetEnclosure() const { return enclosure_; }
    // The name of the enclosure; empty without one.
    std::string GetEnclosureName() const;

    // Equal signal paths, numbers, first inputs, input counts, first outputs,
    // output counts and replication levels; names, slots and enclosures are
    // not compared.
    bool IsEqual(const Matrix& other) const;
    // Whether the input range (input true) or the output range, first to
    // first + count - 1, holds the running number.
    bool RangeHolds(bool input, std::int32_t runningNumber) const {
        const std::int32_t first = input ? firstInput_ : firstOutput_;
        const std::int32_t count = input ? inputCount_ : outputCount_;
        return runningNumber >= first && runningNumber <= first + count - 1;
    }
    // The input (direction 0) or output (direction 1) connectors of the
    // matrix's range, appended to the list.
    void GetConnectors(ConnectorDirection direction, std::vector<Connector*>& connectors) const;
    // Whether any connector of the matrix has the signal type (exact), or sits
    // on a board that allows it on the connector's path (not exact).
    bool SupportsSignalType(ConnectorSignalType type, bool exact) const;
    // A VM that takes the matrix for a signal marks it: only a marked matrix
    // looks through the live VMs when it goes, so that an enclosure under
    // construction replaces its matrices without a walk over every VM.
    void MarkUsedByVM() { usedByVM_ = true; }
    // Its enclosure, as it goes, has taken it out of every VM already: it
    // goes without a walk.
    void ForgetUseByVMs() { usedByVM_ = false; }

private:
    Matrix(const Matrix& other) = default;

    std::int32_t signalPath_;
    std::int32_t number_;
    std::int32_t inputCount_;
    std::int32_t outputCount_;
    std::int32_t firstInput_;
    std::int32_t firstOutput_;
    std::int32_t replicationLevel_;
    std::int32_t slot_ = 0;
    Enclosure* enclosure_;
    bool usedByVM_ = false;
};

}  // namespace qv
