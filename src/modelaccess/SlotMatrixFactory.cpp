/*
 * Lays out matrices slot by slot, carrying the matrix number and the first input and output along
 * from one slot to the next. CreateMatrices starts from an emptied enclosure, while UpdateMatrices
 * finds existing matrices by slot and path, adjusts them in place and destroys the surplus. The
 * enclosure owns the matrices, and the pointers used here are borrowed. Both ways rebuild the
 * connector lists last, when the set of matrices is final.
 */
#include "modelaccess/SlotMatrixFactory.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "model/Enclosure.h"

namespace qv {
namespace {

// The matrices bound to the slot, in list order.
std::vector<Matrix*> MatricesOfSlot(const Enclosure& enclosure, int slot) {
    std::vector<Matrix*> all;
    enclosure.GetMatrices(all);
    std::vector<Matrix*> mine;
    std::copy_if(all.begin(), all.end(), std::back_inserter(mine),
                 [slot](const Matrix* m) { return m->GetSlot() == slot; });
    return mine;
}

// Takes the matrix out of the enclosure and destroys it.
void DestroyMatrix(Enclosure& enclosure, const Matrix* matrix) {
    // RemoveMatrix hands over the ownership, so the matrix dies at the end of this function and
    // pointers to it in lists taken earlier must not be used again.
    std::unique_ptr<Matrix> gone = enclosure.RemoveMatrix(matrix);
}

}  // namespace

SlotMatrixFactory::SlotMatrixFactory(Enclosure& enclosure) : AbstractMatrixFactory(enclosure) {}

void SlotMatrixFactory::AddSlotMatrix(int slot, int path, int number, int inputs, int firstInput,
                                      int outputs, int firstOutput) {
    // The hardware database describes every board as one matrix, so the
    // matrices of a slot carry no replicas.
    if (Matrix* matrix = AddNewMatrix(path, number, inputs, firstInput, outputs, firstOutput,
                                      MatrixName(slot, path))) {
        // AddNewMatrix may return null, and then there is nothing to bind. Without the slot,
        // UpdateMatrices could not find the matrix again.
        matrix->SetSlot(slot);
    }
}

bool SlotMatrixFactory::CreateMatrices() {
    Enclosure& enclosure = GetEnclosure();
    enclosure.ClearMatrices();
    int firstInput = 1;
    int firstOutput = 1;
    int number = 1;
    for (int k = 1; k <= enclosure.GetSlotCount(); ++k) {
        const IOSlot* slot = enclosure.GetSlot(k);
        if (!slot || slot->IsEmpty()) continue;
        const int inputs = slot->GetInputCount(0);
        const int outputs = slot->GetOutputCount(0);
        std::set<int> paths;
        slot->GetSignalPaths(paths);
        for (const int path : paths) {
            // A refused path uses up no matrix number, but the slot's connectors are still counted
            // below.
            if (!CheckPopulated(inputs, outputs, firstInput, firstOutput, path)) continue;
            AddSlotMatrix(k, path, number, inputs, firstInput, outputs, firstOutput);
            ++number;
        }
        // Advanced once per slot, not per path, since all paths of a board share its connectors. A
        // first board with 8 inputs, 4 outputs and two accepted paths gives matrices 1 and 2, both
        // from input 1 and output 1; the next board starts at input 9, output 5 and number 3.
        firstInput += inputs;
        firstOutput += outputs;
    }
    enclosure.RebuildConnectorLists();
    return true;
}

bool SlotMatrixFactory::UpdateMatrices() {
    Enclosure& enclosure = GetEnclosure();
    int firstInput = 1;
    int firstOutput = 1;
    int number = 1;
    const int slots = enclosure.GetSlotCount();
    for (int k = 1; k <= slots; ++k) {
        const IOSlot* slot = enclosure.GetSlot(k);
        // A separate list taken before any change to the slot, so destroying or adding matrices
        // does not disturb the loops over it.
        const std::vector<Matrix*> mine = MatricesOfSlot(enclosure, k);
        if (!slot || slot->IsEmpty()) {
            for (const Matrix* matrix : mine) DestroyMatrix(enclosure, matrix);
            continue;
        }
        const int inputs = slot->GetInputCount(0);
        const int outputs = slot->GetOutputCount(0);
        std::set<int> paths;
        slot->GetSignalPaths(paths);
        for (const int path : paths) {
            const auto existing = std::find_if(mine.begin(), mine.end(), [path](const Matrix* m) {
                return m->GetSignalPath() == path;
            });
            // The matrix object is kept and only its values change, so pointers to it stay valid.
            // CheckPopulated is asked only for paths that have no matrix yet.
            if (existing != mine.end()) {
                Matrix& matrix = **existing;
                matrix.SetName(MatrixName(k, path));
                matrix.SetInputCount(inputs);
                matrix.SetOutputCount(outputs);
                matrix.SetFirstInput(firstInput);
                matrix.SetFirstOutput(firstOutput);
                matrix.SetNumber(number);
                ++number;
            } else if (CheckPopulated(inputs, outputs, firstInput, firstOutput, path)) {
                AddSlotMatrix(k, path, number, inputs, firstInput, outputs, firstOutput);
                ++number;
            }
        }
        // Nothing in this list has been destroyed yet for a populated slot, so its pointers are
        // still good.
        for (const Matrix* matrix : mine) {
            if (paths.count(matrix->GetSignalPath()) == 0) DestroyMatrix(enclosure, matrix);
        }
        firstInput += inputs;
        firstOutput += outputs;
    }
    // Matrices of slots that the enclosure no longer has.
    std::vector<Matrix*> all;
    // Read afresh, because the loop above has destroyed and added matrices; that loop ends at the
    // last present slot and never reaches these.
    enclosure.GetMatrices(all);
    for (const Matrix* matrix : all) {
        if (matrix->GetSlot() > slots) DestroyMatrix(enclosure, matrix);
    }
    enclosure.RebuildConnectorLists();
    return true;
}

}  // namespace qv
