#pragma once
// Helpers for tests of the enclosure models over the shipped boards.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/Enclosure.h"
#include "model/Matrix.h"

namespace qv::test {

// Fills every IO slot: the slots up to the input slot count with the input
// board, the others with the output board.
inline void Populate(Enclosure& e, std::uint32_t inputBoard, std::uint32_t outputBoard) {
    for (std::int32_t n = 1; n <= e.GetSlotCount(); ++n) {
        e.InsertBoard(n <= e.GetInputSlotCount() ? inputBoard : outputBoard, n,
                      ConfigNodeType_IOBoard);
    }
}

// Fills every IO slot with the board.
inline void PopulateAll(Enclosure& e, std::uint32_t board) {
    for (std::int32_t n = 1; n <= e.GetSlotCount(); ++n) {
        e.InsertBoard(board, n, ConfigNodeType_IOBoard);
    }
}

// What a matrix looks like, for comparing lists of them.
struct MatrixShape {
    std::string name;
    std::int32_t path;
    std::int32_t number;
    std::int32_t inputs;
    std::int32_t firstInput;
    std::int32_t outputs;
    std::int32_t firstOutput;
    std::int32_t replicationLevel = 0;
    std::int32_t slot = 0;
    bool operator==(const MatrixShape&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const MatrixShape& s) {
    return os << s.name << " path " << s.path << " #" << s.number << " " << s.inputs << "@"
              << s.firstInput << " x " << s.outputs << "@" << s.firstOutput << " r"
              << s.replicationLevel << " slot " << s.slot;
}

inline std::vector<MatrixShape> MatrixShapes(const Enclosure& e) {
    std::vector<Matrix*> matrices;
    e.GetMatrices(matrices);
    std::vector<MatrixShape> shapes;
    for (const Matrix* m : matrices) {
        shapes.push_back({m->GetName(), m->GetSignalPath(), m->GetNumber(), m->GetInputCount(),
                          m->GetFirstInput(), m->GetOutputCount(), m->GetFirstOutput(),
                          m->GetReplicationLevel(), m->GetSlot()});
    }
    return shapes;
}

}  // namespace qv::test
