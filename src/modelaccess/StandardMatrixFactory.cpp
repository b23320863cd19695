/*
 * Builds matrices that span the whole enclosure, one for each signal path, each starting at input
 * 1 and output 1. CreateMatrices and CreateSplitMatrices clear the enclosure and share
 * CreateOnPaths, the first with computed sizes and the second with the caller's. UpdateMatrices
 * instead adjusts what exists, and RefitMatrices picks between creating and updating. A false
 * result means that the arguments or the connectors of a path were refused.
 */
#include "modelaccess/StandardMatrixFactory.h"

#include <set>

#include "model/Board.h"
#include "model/Enclosure.h"

namespace qv {

StandardMatrixFactory::StandardMatrixFactory(Enclosure& enclosure)
    : AbstractMatrixFactory(enclosure) {}

void StandardMatrixFactory::GetMatrixSizes(int& inputs, int& outputs) const {
    const Enclosure& enclosure = GetEnclosure();
    // Without outputs there is no boundary between input and output slots to look for, so the base
    // class decides the sizes.
    if (enclosure.GetOutputCount(0) == 0) {
        AbstractMatrixFactory::GetMatrixSizes(inputs, outputs);
        return;
    }
    const std::int32_t slots = enclosure.GetSlotCount();
    std::int32_t split = 0;
    // The index counts from zero while slots count from one, so split is the number of slots
    // before the output board found. With 8 slots and that board in slot 5, split is 4, which
    // gives four slots' worth of inputs and four of outputs. Empty slots and boards that are no
    // IOBoard are passed over.
    for (std::int32_t index = 1; index < slots; ++index) {
        const IOSlot* slot = enclosure.GetSlot(index + 1);
        const auto* board = slot ? dynamic_cast<const IOBoard*>(slot->GetBoard()) : nullptr;
        if (board && board->GetDirection() == ConnectorDirection_Output) {
            split = index;
            break;
        }
    }
    inputs = enclosure.GetInputSlotSize() * split;
    outputs = enclosure.GetOutputSlotSize() * (slots - split);
}

bool StandardMatrixFactory::CreateOnPaths(const std::set<int>& paths, int inputs, int outputs,
                                          bool defaultSizes) {
    int number = 1;
    for (const int path : paths) {
        // Overwrites the sizes passed in, which is why CreateMatrices can pass zeros.
        if (defaultSizes) GetMatrixSizes(inputs, outputs);
        // The first refused path ends the work; matrices already added for earlier paths stay.
        if (!CheckPopulated(inputs, outputs, 1, 1, path)) return false;
        AddNewMatrix(path, number, inputs, 1, outputs, 1, MatrixName(number, path));
        ++number;
    }
    return true;
}

bool StandardMatrixFactory::CreateMatrices() {
    Enclosure& enclosure = GetEnclosure();
    enclosure.ClearMatrices();
    std::set<int> paths;
    enclosure.GetSignalPaths(paths);
    // An enclosure that reports no paths still gets a matrix on path 1, if its connectors are
    // accepted.
    if (paths.empty()) paths.insert(1);
    return CreateOnPaths(paths, 0, 0, true);
}

bool StandardMatrixFactory::CreateSplitMatrices(int count, int inputs, int outputs) {
    Enclosure& enclosure = GetEnclosure();
    // Tested before anything is cleared, so a refused request leaves the existing matrices as they
    // were.
    if (count < 1 || count > enclosure.GetSignalPathCount() ||
        inputs < enclosure.GetMinMatrixInputs() || inputs > enclosure.GetMaxMatrixInputs() ||
        outputs < enclosure.GetMinMatrixOutputs() || outputs > enclosure.GetMaxMatrixOutputs()) {
        return false;
    }
    enclosure.ClearMatrices();
    std::set<int> paths;
    enclosure.GetSignalPaths(paths);
    // The count names the paths only if the enclosure reports none: a count of 3 then gives paths
    // 1, 2 and 3.
    if (paths.empty()) {
        for (int path = 1; path <= count; ++path) paths.insert(path);
    }
    return CreateOnPaths(paths, inputs, outputs, false);
}

bool StandardMatrixFactory::UpdateMatrices() {
    Enclosure& enclosure = GetEnclosure();
    std::set<int> present;
    enclosure.GetSignalPaths(present);
    // With no paths reported every matrix would count as surplus below, so they are left alone.
    if (present.empty()) return true;
    const int most = enclosure.GetSignalPathCount();
    auto matrixOnPath = [&](int path) -> Matrix* {
        for (int number = 1; number <= most; ++number) {
            Matrix* matrix = enclosure.GetMatrix(number);
            if (matrix && matrix->GetSignalPath() == path) return matrix;
        }
        return nullptr;
    };
    bool result = true;
    int number = 1;
    for (int path = 1; path <= most; ++path) {
        if (present.count(path) == 0) {
            std::vector<Matrix*> matrices;
            // The list is a copy, so matrices can be removed while it is walked. The ownership
            // that RemoveMatrix returns is dropped, which destroys the matrix at once.
            enclosure.GetMatrices(matrices);
            for (const Matrix* matrix : matrices) {
                if (matrix->GetSignalPath() == path) enclosure.RemoveMatrix(matrix);
            }
            continue;
        }
        int inputs = 0;
        int outputs = 0;
        GetMatrixSizes(inputs, outputs);
        if (Matrix* matrix = matrixOnPath(path)) {
            matrix->SetInputCount(inputs);
            matrix->SetOutputCount(outputs);
            // Numbers run without gaps over the present paths: with paths 1 and 3, the matrix on
            // path 3 gets number 2.
            matrix->SetName(MatrixName(number, path));
            matrix->SetNumber(number);
            ++number;
        } else if (CheckPopulated(inputs, outputs, 1, 1, path)) {
            AddNewMatrix(path, number, inputs, 1, outputs, 1, MatrixName(number, path));
            ++number;
        } else {
            // Unlike CreateOnPaths, a refused path does not stop the others; it only turns the
            // result false.
            result = false;
        }
    }
    return result;
}

bool StandardMatrixFactory::RefitMatrices() {
    std::set<int> present;
    GetEnclosure().GetSignalPaths(present);
    // UpdateMatrices does nothing without reported paths, whereas CreateMatrices falls back to
    // path 1.
    return present.empty() ? CreateMatrices() : UpdateMatrices();
}

}  // namespace qv
