#pragma once
#include "modelaccess/AbstractMatrixFactory.h"

namespace qv {

// The matrix factory of the multi-path (Braidway) frames, the Torvane models:
// the matrices follow a layout that the user, a configuration file or the
// device's namespace declares, within the enclosure's smallest and largest
// matrix sizes. Matrices are made for signal paths 1 to the enclosure's
// signal-path count (one path on every Torvane).
class BraidWayMatrixFactory : public AbstractMatrixFactory {
public:
    explicit BraidWayMatrixFactory(Enclosure& enclosure);

    // Replaces all matrices: one of the largest size on each path, named
    // "Matrix " + path; false at the first path whose connectors the factory
    // does not accept.
    bool CreateMatrices() override;
    // count matrices of the size side by side on path 1, numbered 1 to count
    // and named "Matrix 1" for one, "Matrix 1." + number for several; each
    // starts where the one before ends, and a first number beyond the largest
    // matrix size becomes 0. Refused (false, nothing changed) for a size
    // outside the enclosure's smallest and largest matrix sizes, and for a
    // count below 1 or above how many of the smallest matrices the largest
    // holds.
    bool CreateSplitMatrices(int count, int inputs, int outputs) override;
    // One matrix of the size on each path, named "Matrix " + path, numbered 1,
    // with the replication level. Refused (false, nothing changed) for sizes
    // below 1, a negative level, and a matrix whose replicas together exceed
    // the largest matrix size.
    bool CreateReplicatedMatrices(int inputs, int outputs, int replicationLevel) override;
};

}  // namespace qv
