#pragma once
#include "modelaccess/AbstractMatrixFactory.h"

namespace qv {

// The matrix factory of the slot-organised enclosures (Halvex, Saberin): each
// populated slot gets a matrix of its board's inputs and outputs on each of
// the board's signal paths, named "Matrix " + slot + "." + path and bound to
// the slot (Matrix::GetSlot). The first input and output numbers run on from
// slot to slot, so an empty slot leaves no gap.
class SlotMatrixFactory : public AbstractMatrixFactory {
public:
    explicit SlotMatrixFactory(Enclosure& enclosure);

    // Replaces all matrices, slot by slot; a path whose connectors the factory
    // does not accept gets no matrix. Always true.
    bool CreateMatrices() override;
    // Renames, resizes and renumbers the matrices of each populated slot,
    // creates missing ones and destroys those of empty slots, of paths the
    // board no longer has and of slots the enclosure no longer has (each VM
    // that uses one lets go of it first). Always true.
    bool UpdateMatrices() override;

private:
    // A new matrix for the slot on the path, bound to the slot.
    void AddSlotMatrix(int slot, int path, int number, int inputs, int firstInput, int outputs,
                       int firstOutput);
};

}  // namespace qv
