/*
 * Gives the model's enums a fixed 32-bit underlying type and spells out values for node types and
 * root nodes, which must keep their numbers wherever these are stored or exchanged.
 */
#pragma once
// Stand-in until model/Enumerations.h lands; removed then.
#include <cstdint>

namespace qv {

enum ConfigNodeType : std::int32_t {
    ConfigNodeType_Signal = 0,
    ConfigNodeType_Enclosure = 1,
    ConfigNodeType_VirtualMatrix = 2,
    ConfigNodeType_Bindable = 3,
    ConfigNodeType_Controller = 4,
    ConfigNodeType_Connector = 5,
    ConfigNodeType_Unclassified = 12,
};

enum ZoCoreRootNode : std::int32_t {
    ZoCoreRootNode_Matrix = 0,
    ZoCoreRootNode_Torvane = 1,
    ZoCoreRootNode_TorvaneRTV = 16,
    ZoCoreRootNode_PowerSupply = 18,
    ZoCoreRootNode_LM32Controller = 28,
    ZoCoreRootNode_VirtualMatrix = 34,
};

// Having a fixed underlying type, these hold any std::int32_t value through a cast, even without
// enumerators.
enum ConnectorDirection : std::int32_t {};
enum ConnectorSignalType : std::int32_t {};
enum ConnectorType : std::int32_t {};
enum CPUBoardType : std::int32_t {};
enum ZoCoreSerialBaud : std::int32_t {};
enum ZoCoreSerialMode : std::int32_t {};
enum ZoCoreSerialFlow : std::int32_t {};

}  // namespace qv
