#pragma once
// Plain frames for the virtual-matrix device tests: a 4WTRa with input
// boards from slot 1 on and one output board in slot 9, and its matrix.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/MatrixFactory.h"

namespace qv::test {

inline std::unique_ptr<Enclosure> VMRack(const std::string& name, std::uint32_t id,
                                         std::uint16_t in, std::uint16_t out,
                                         std::int32_t inputBoards = 1) {
    auto rack =
        std::make_unique<Enclosure>(EnclosureRecord{name, "", 16, ZoCoreRootNode_4WTRa, id});
    for (std::int32_t slot = 1; slot <= inputBoards; ++slot) {
        rack->InsertBoard(in, slot, ConfigNodeType_IOBoard);
    }
    rack->InsertBoard(out, 9, ConfigNodeType_IOBoard);
    rack->RebuildConnectorLists();
    rack->CreateMatrixFactory()->CreateMatrices();
    return rack;
}

// The frame's first matrix; null without one.
inline Matrix* FirstMatrix(const Enclosure& e) {
    std::vector<Matrix*> matrices;
    e.GetMatrices(matrices);
    return matrices.empty() ? nullptr : matrices.front();
}

}  // namespace qv::test
