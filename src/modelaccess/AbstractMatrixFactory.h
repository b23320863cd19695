#pragma once
#include <cstdint>
#include <string>

#include "foundation/ExceptionAccumulator.h"
#include "model/MatrixFactory.h"

namespace qv {

class Enclosure;
class Matrix;

// Base of the matrix factories: it builds and maintains the physical matrices
// of one enclosure (not owned) and keeps its findings about the board
// population in an accumulator of its own. Input and output numbers of the
// matrices it makes are the enclosure's running connector numbers on the
// matrix's signal path, counting from 1.
class AbstractMatrixFactory : public MatrixFactory {
public:
    explicit AbstractMatrixFactory(Enclosure& enclosure);
    ~AbstractMatrixFactory() override;
    AbstractMatrixFactory(const AbstractMatrixFactory&) = delete;
    AbstractMatrixFactory& operator=(const AbstractMatrixFactory&) = delete;

    bool CreateMatrices() override = 0;
    // Not offered here: false.
    bool CreateSplitMatrices(int count, int inputs, int outputs) override;
    bool CreateReplicatedMatrices(int inputs, int outputs, int replicationLevel) override;
    // True without checks when the path has no connectors or fewer than the
    // first numbers; otherwise every number of the ranges must name a
    // connector the factory accepts. Each number beyond the connectors adds
    // "The matrix is not fully populated with connectors" to the findings.
    bool CheckPopulated(int inputs, int outputs, int firstInput, int firstOutput,
                        int signalPath) override;
    bool AcceptConnector(const Connector& connector) override;
    // Half the slots at the slot sizes; nothing for an odd slot count.
    void GetMatrixSizes(int& inputs, int& outputs) const override;
    // Nothing to do here: true.
    bool UpdateMatrices() override;
    void ReportMatrices(Reporter& reporter) const override;

    Enclosure& GetEnclosure() const { return enclosure_; }
    // What the factory found about the board population.
    const ExceptionAccumulator& GetFindings() const { return findings_; }

protected:
    // A new matrix handed to the enclosure; null when the enclosure refused it.
    Matrix* AddNewMatrix(int signalPath, int number, int inputs, int firstInput, int outputs,
                         int firstOutput, const std::string& name, int replicationLevel = 0);

private:
    Enclosure& enclosure_;
    ExceptionAccumulator findings_;
};

// "Matrix " + number + "." + signal path.
std::string MatrixName(int number, int signalPath);

}  // namespace qv
