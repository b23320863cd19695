#pragma once

namespace qv {

class Connector;
class Reporter;

// What an enclosure's matrix factory offers: it creates and maintains the
// physical matrices of one enclosure from the boards installed in it. A
// factory lives for one operation: Enclosure::CreateMatrixFactory makes it,
// the caller uses it and destroys it. The factories themselves live with the
// model-access layer (AbstractMatrixFactory and its kinds).
class MatrixFactory {
public:
    virtual ~MatrixFactory() = default;

    // Replaces all matrices of the enclosure by its default set.
    virtual bool CreateMatrices() = 0;
    // count matrices of the given sizes; false (nothing changed) for sizes or
    // a count the enclosure does not allow.
    virtual bool CreateSplitMatrices(int count, int inputs, int outputs) = 0;
    virtual bool CreateReplicatedMatrices(int inputs, int outputs, int replicationLevel) = 0;
    // Whether the enclosure has the connectors for a matrix of these sizes
    // and first numbers on the signal path.
    virtual bool CheckPopulated(int inputs, int outputs, int firstInput, int firstOutput,
                                int signalPath) = 0;
    virtual bool AcceptConnector(const Connector& connector) = 0;
    // The default sizes of a matrix; leaves the arguments alone where there
    // is no default.
    virtual void GetMatrixSizes(int& inputs, int& outputs) const = 0;
    // Brings the matrices in line with a changed board population.
    virtual bool UpdateMatrices() = 0;
    // The same after a person changed the boards, where the enclosure must
    // end with the matrices a saved file gives it back: a factory whose
    // update leaves a frame without boards as it was makes its default set
    // instead.
    virtual bool RefitMatrices() { return UpdateMatrices(); }
    // Reports each of the enclosure's matrices, in matrix-number order.
    virtual void ReportMatrices(Reporter& reporter) const = 0;
};

}  // namespace qv
