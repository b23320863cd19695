#pragma once
#include <set>

#include "modelaccess/AbstractMatrixFactory.h"

namespace qv {

// The matrix factory of the ordinary enclosures: one matrix per signal path
// present, named "Matrix " + number + "." + path, its inputs and outputs split
// at the first output board.
class StandardMatrixFactory : public AbstractMatrixFactory {
public:
    explicit StandardMatrixFactory(Enclosure& enclosure);

    // Replaces all matrices: one per signal path present (path 1 alone when
    // there is none); stops with false at a path that is not populated.
    bool CreateMatrices() override;
    // count matrices of the given sizes, each from input 1, on the paths
    // present (or paths 1 to count). Refused, nothing changed, when the count
    // or a size lies outside what the enclosure allows.
    bool CreateSplitMatrices(int count, int inputs, int outputs) override;
    // Inputs up to the first slot (after slot 1) that holds an output board,
    // outputs from there; the base rule when the first path has no outputs.
    void GetMatrixSizes(int& inputs, int& outputs) const override;
    // Resizes and renumbers the matrix of each path present, creates missing
    // ones, and destroys the matrices of paths that have gone.
    bool UpdateMatrices() override;
    // UpdateMatrices; a frame left without boards gets the one default
    // matrix on path 1 that a new frame has and that a file is read into,
    // not the matrices its last boards had.
    bool RefitMatrices() override;

private:
    bool CreateOnPaths(const std::set<int>& paths, int inputs, int outputs, bool defaultSizes);
};

}  // namespace qv
