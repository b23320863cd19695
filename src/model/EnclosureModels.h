#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/Enclosure.h"

namespace qv {

class ExceptionAccumulator;

// What a new enclosure is made from: its kind, name, description, QvNet ID
// and the model-variant code a device reported (0: none).
struct EnclosureDeclaration {
    ZoCoreRootNode kind = ZoCoreRootNode_Matrix;
    std::string name;
    std::string description;
    std::uint32_t qvNetId = 0;
    std::uint16_t variant = 0;
};

// A new enclosure of the model class of the kind, laid out as the builders
// lay it out: Matrix and Torvane 32 IO slots and Torvane128 16, each with 18
// centre slots (Torvane); the Halvex kinds 5 IO slots of their sizes and
// family (Halvex, the first kind, as the Neuron-based 8x4); 8WMBa 16 IO slots
// (EightWMB); 4WR 16 IO slots and 4 centre slots (Quillet); 4WTRa a plain
// enclosure of 16 IO slots; Saberin the slots of its variant (Saberin);
// 16W 18 IO slots and 4 centre slots (SixteenW); TorvaneRTV the slots of its
// variant (TorvaneRTV). Unknown variants add a warning to errors and give
// the default layout. Null for a kind that is no enclosure.
std::unique_ptr<Enclosure> CreateEnclosureModel(const EnclosureDeclaration& declaration,
                                                ExceptionAccumulator& errors);

}  // namespace qv
