#include "modelaccess/BraidWayMatrixFactory.h"

#include <cstdint>

#include "foundation/TextHelpers.h"
#include "model/Enclosure.h"

namespace qv {
namespace {

std::string PathMatrixName(int path) { return "Matrix " + DecimalString(path); }

}  // namespace

BraidWayMatrixFactory::BraidWayMatrixFactory(Enclosure& enclosure)
    : AbstractMatrixFactory(enclosure) {}

bool BraidWayMatrixFactory::CreateMatrices() {
    Enclosure& enclosure = GetEnclosure();
    enclosure.ClearMatrices();
    const int inputs = enclosure.GetMaxMatrixInputs();
    const int outputs = enclosure.GetMaxMatrixOutputs();
    for (int path = 1; path <= enclosure.GetSignalPathCount(); ++path) {
        if (!CheckPopulated(inputs, outputs, 1, 1, path)) return false;
        AddNewMatrix(path, path, inputs, 1, outputs, 1, PathMatrixName(path));
    }
    enclosure.RebuildConnectorLists();
    return true;
}

bool BraidWayMatrixFactory::CreateSplitMatrices(int count, int inputs, int outputs) {
    Enclosure& enclosure = GetEnclosure();
    const std::int32_t maxInputs = enclosure.GetMaxMatrixInputs();
    const std::int32_t maxOutputs = enclosure.GetMaxMatrixOutputs();
    const std::int32_t minInputs = enclosure.GetMinMatrixInputs();
    if (inputs < minInputs || inputs > maxInputs || outputs < enclosure.GetMinMatrixOutputs() ||
        outputs > maxOutputs) {
        return false;
    }
    // The count bounds the loop below; no layout of these frames has more
    // matrices than the largest size holds of the smallest.
    if (count < 1 || minInputs < 1 || count > maxInputs / minInputs) return false;
    enclosure.ClearMatrices();
    // The running number goes on across paths, so that all count matrices
    // lie on path 1.
    int number = 1;
    for (int path = 1; path <= enclosure.GetSignalPathCount(); ++path) {
        int firstInput = 1;
        int firstOutput = 1;
        while (number <= count) {
            if (!CheckPopulated(inputs, outputs, firstInput, firstOutput, 1)) return false;
            const std::string name = count == 1 ? PathMatrixName(path) : MatrixName(path, number);
            AddNewMatrix(path, number, inputs, firstInput, outputs, firstOutput, name);
            firstInput += inputs;
            firstOutput += outputs;
            if (firstInput > maxInputs) firstInput = 0;
            if (firstOutput > maxOutputs) firstOutput = 0;
            ++number;
        }
    }
    enclosure.RebuildConnectorLists();
    return true;
}

bool BraidWayMatrixFactory::CreateReplicatedMatrices(int inputs, int outputs,
                                                     int replicationLevel) {
    Enclosure& enclosure = GetEnclosure();
    // The level comes from files and from devices: the replicas together must
    // fit the frame, which also bounds the connector names they add.
    if (inputs < 1 || outputs < 1 || replicationLevel < 0) return false;
    const std::int64_t copies = std::int64_t{replicationLevel} + 1;
    if (copies * inputs > enclosure.GetMaxMatrixInputs() ||
        copies * outputs > enclosure.GetMaxMatrixOutputs()) {
        return false;
    }
    enclosure.ClearMatrices();
    for (int path = 1; path <= enclosure.GetSignalPathCount(); ++path) {
        if (!CheckPopulated(inputs, outputs, 1, 1, 1)) return false;
        AddNewMatrix(path, 1, inputs, 1, outputs, 1, PathMatrixName(path), replicationLevel);
    }
    enclosure.RebuildConnectorLists();
    return true;
}

}  // namespace qv
