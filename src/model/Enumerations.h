#pragma once
// The enumerations of the configuration model and their texts.
//
// Each enumeration has two conversions: TextToX (text -> value) compares the whole
// text exactly, with case, and throws std::invalid_argument when no text matches;
// XToText (value -> text) throws std::out_of_range for a value that has no text.
// Both carry the failure text in what(); callers turn it into their own error.

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// The model of a top-level node: 1-16 enclosure models, 17-20 accessories and
// front panels, 21-33 controller models, 34-38 model objects that are no devices.
enum ZoCoreRootNode : std::int32_t {
    ZoCoreRootNode_Matrix = 0,
    ZoCoreRootNode_Torvane = 1,
    ZoCoreRootNode_Torvane128 = 2,
    ZoCoreRootNode_Halvex = 3,
    ZoCoreRootNode_Halvex12x8 = 4,
    ZoCoreRootNode_Halvex8x8 = 5,
    ZoCoreRootNode_Halvex8x4 = 6,
    ZoCoreRootNode_Halvex8x4CPU32 = 7,
    ZoCoreRootNode_Halvex8x8CPU32 = 8,
    ZoCoreRootNode_Halvex12x8CPU32 = 9,
    ZoCoreRootNode_Halvex12x4CPU32 = 10,
    ZoCoreRootNode_8WMBa = 11,
    ZoCoreRootNode_4WR = 12,
    ZoCoreRootNode_4WTRa = 13,
    ZoCoreRootNode_Saberin = 14,
    ZoCoreRootNode_16W = 15,
    ZoCoreRootNode_TorvaneRTV = 16,
    ZoCoreRootNode_StatusPanel = 17,
    ZoCoreRootNode_PowerSupply = 18,
    ZoCoreRootNode_SDU16 = 19,
    ZoCoreRootNode_FrontPanel = 20,
    ZoCoreRootNode_LM10Controller = 21,
    ZoCoreRootNode_128Key_TqController = 22,
    ZoCoreRootNode_64Key_MarlowController = 23,
    ZoCoreRootNode_40Key_LM15Controller = 24,
    ZoCoreRootNode_32Key_LM15Controller = 25,
    ZoCoreRootNode_16Key_LM15Controller = 26,
    ZoCoreRootNode_LM20Controller = 27,
    ZoCoreRootNode_LM32Controller = 28,
    ZoCoreRootNode_8x4JWController = 29,
    ZoCoreRootNode_8x8JWController = 30,
    ZoCoreRootNode_12x8JWController = 31,
    ZoCoreRootNode_QRD3 = 32,
    ZoCoreRootNode_QRD12 = 33,
    ZoCoreRootNode_VirtualMatrix = 34,
    ZoCoreRootNode_Signal = 35,
    ZoCoreRootNode_AggregateSignal = 36,
    ZoCoreRootNode_MSRVM = 37,
    ZoCoreRootNode_LoopingVM = 38,
};
ZoCoreRootNode TextToZoCoreRootNode(std::string_view text);
std::string ZoCoreRootNodeToText(ZoCoreRootNode value);

// The kind of a node. Connectors answer ConfigNodeType_Connector, which has no
// text; boards without a kind, physical matrices and slot bases answer
// ConfigNodeType_Unclassified.
enum ConfigNodeType : std::int32_t {
    ConfigNodeType_Signal = 0,
    ConfigNodeType_Enclosure = 1,
    ConfigNodeType_VirtualMatrix = 2,
    ConfigNodeType_Bindable = 3,
    ConfigNodeType_Controller = 4,
    ConfigNodeType_Connector = 5,  // no text
    ConfigNodeType_SerialPort = 6,
    ConfigNodeType_VirtualChannel = 7,
    ConfigNodeType_Participant = 8,
    ConfigNodeType_IOSlot = 9,
    ConfigNodeType_CenterSlot = 10,
    ConfigNodeType_LocalPreset = 11,
    ConfigNodeType_Unclassified = 12,
    ConfigNodeType_IOBoard = 13,
    ConfigNodeType_CenterBoard = 14,
    ConfigNodeType_CPUBoard = 15,
    ConfigNodeType_CPUSlot = 16,
    ConfigNodeType_Matrix = 17,
    ConfigNodeType_MSRVM = 18,
    ConfigNodeType_LoopingVM = 19,
};
ConfigNodeType TextToConfigNodeType(std::string_view text);
std::string ConfigNodeTypeToText(ConfigNodeType value);

// The direction of a connector or board.
enum ConnectorDirection : std::int32_t {
    ConnectorDirection_Input = 0,
    ConnectorDirection_Output = 1,
    ConnectorDirection_Both = 2,
    ConnectorDirection_None = 3,
};
ConnectorDirection TextToConnectorDirection(std::string_view text);
std::string ConnectorDirectionToText(ConnectorDirection value);

// The signal type of a connector, a signal or a board signal path.
enum ConnectorSignalType : std::int32_t {
    ConnectorSignalType_Audio = 0,
    ConnectorSignalType_Video = 1,
    ConnectorSignalType_Sync = 2,
    ConnectorSignalType_WideBand = 3,
    ConnectorSignalType_UltraWide = 4,
    ConnectorSignalType_Unspecified = 5,
    ConnectorSignalType_HVSync = 6,
    ConnectorSignalType_Stereo = 7,
    ConnectorSignalType_None = 8,
    ConnectorSignalType_SerialDigital = 9,
    ConnectorSignalType_SerialDigitalAudio = 10,
    ConnectorSignalType_SD_SerialDigitalVideo = 11,
    ConnectorSignalType_HD_SerialDigitalVideo = 12,
    ConnectorSignalType_Firewire = 13,
    ConnectorSignalType_SVideo = 14,
    ConnectorSignalType_OpticalDigital = 15,
    ConnectorSignalType_OpticalVideo = 16,
    ConnectorSignalType_OpticalAudio = 17,
    ConnectorSignalType_USB = 18,
    ConnectorSignalType_DVI = 19,
    ConnectorSignalType_422_X = 20,
    ConnectorSignalType_422_Y = 21,
    ConnectorSignalType_QJ_1 = 22,
    ConnectorSignalType_QJ_2 = 23,
    ConnectorSignalType_QJ_3 = 24,
    ConnectorSignalType_QJ_4 = 25,
    ConnectorSignalType_HDMI = 26,
    ConnectorSignalType_DigitalAV = 27,
};
ConnectorSignalType TextToConnectorSignalType(std::string_view text);
std::string ConnectorSignalTypeToText(ConnectorSignalType value);

// The physical connector of a board's connectors.
enum ConnectorType : std::int32_t {
    ConnectorType_BNC = 0,
    ConnectorType_TerminalBlock = 1,
    ConnectorType_Coaxial = 2,
    ConnectorType_4PinMiniDIN = 3,
    ConnectorType_SVideo = 4,
    ConnectorType_RJ45 = 5,
    ConnectorType_DB15 = 6,
    ConnectorType_RCA = 7,
    ConnectorType_DB9 = 8,
    ConnectorType_SerialDifferential = 9,
    ConnectorType_BackPlane = 10,
    ConnectorType_Unknown = 11,
    ConnectorType_Mixed = 12,
    ConnectorType_Optical = 13,
    ConnectorType_DVI = 14,
    ConnectorType_MTP_Optical_12 = 15,
    ConnectorType_HDMI = 16,
    ConnectorType_DMS_59 = 17,
    ConnectorType_SC_Optical_1 = 18,
};
ConnectorType TextToConnectorType(std::string_view text);
std::string ConnectorTypeToText(ConnectorType value);

// The baud rate of a serial port; the value is the rate itself. The old code 12
// also stands for 115200 (it shows as "115200", which reads back as 115200).
enum ZoCoreSerialBaud : std::int32_t {
    ZoCoreSerialBaud_1200 = 1200,
    ZoCoreSerialBaud_2400 = 2400,
    ZoCoreSerialBaud_4800 = 4800,
    ZoCoreSerialBaud_9600 = 9600,
    ZoCoreSerialBaud_19200 = 19200,
    ZoCoreSerialBaud_38400 = 38400,
    ZoCoreSerialBaud_57600 = 57600,
    ZoCoreSerialBaud_115200 = 115200,
    ZoCoreSerialBaud_115200Code = 12,
    ZoCoreSerialBaud_230400 = 230400,
    ZoCoreSerialBaud_460800 = 460800,
};
ZoCoreSerialBaud TextToZoCoreSerialBaud(std::string_view text);
std::string ZoCoreSerialBaudToText(ZoCoreSerialBaud value);

// Flow control of a serial port.
enum ZoCoreSerialFlow : std::int32_t {
    ZoCoreSerialFlow_None = 0,
    ZoCoreSerialFlow_Hardware = 1,
    ZoCoreSerialFlow_Software = 2,
    ZoCoreSerialFlow_Both = 3,
};
ZoCoreSerialFlow TextToZoCoreSerialFlow(std::string_view text);
std::string ZoCoreSerialFlowToText(ZoCoreSerialFlow value);

// The mode of a serial port, without the echo (0x80) and no-status (0x40) bits.
// 127 (character mode with the no-status bit) is a valid code without a text.
enum ZoCoreSerialMode : std::int32_t {
    ZoCoreSerialMode_Block232 = 0,
    ZoCoreSerialMode_Block422 = 1,
    ZoCoreSerialMode_Character422 = 2,
    ZoCoreSerialMode_Dynair = 3,
    ZoCoreSerialMode_DynairNoParity = 4,
    ZoCoreSerialMode_DynairOddParity = 5,
    ZoCoreSerialMode_Character232 = 63,
    ZoCoreSerialMode_Character232NoStatus = 127,  // no text
    ZoCoreSerialMode_Character232Stat = 191,
};
ZoCoreSerialMode TextToZoCoreSerialMode(std::string_view text);
std::string ZoCoreSerialModeToText(ZoCoreSerialMode value);

// The kind of a CPU board.
enum CPUBoardType : std::int32_t {
    CPUBoardType_CPU = 0,
    CPUBoardType_TAP = 1,
    CPUBoardType_Modem = 2,
    CPUBoardType_Bridge = 3,
    CPUBoardType_Repeater = 4,
    CPUBoardType_VertTiming = 5,
    CPUBoardType_Other = 6,
};
CPUBoardType TextToCPUBoardType(std::string_view text);
std::string CPUBoardTypeToText(CPUBoardType value);

// The physical layer of a link.
enum PhysicalLayerType : std::int32_t {
    PhysicalLayerType_RS232 = 0,
    PhysicalLayerType_RS422 = 1,
    PhysicalLayerType_RS485 = 2,
    PhysicalLayerType_10Base2 = 3,
    PhysicalLayerType_10BaseT = 4,
    PhysicalLayerType_LonTalk = 5,
};
PhysicalLayerType TextToPhysicalLayerType(std::string_view text);
std::string PhysicalLayerTypeToText(PhysicalLayerType value);

// What a controller key does.
enum ZoCoreKeyClass : std::int32_t {
    ZoCoreKeyClass_Source = 0,
    ZoCoreKeyClass_Destination = 1,
    ZoCoreKeyClass_VirtualMatrix = 2,
    ZoCoreKeyClass_LocalPreset = 3,
    ZoCoreKeyClass_GlobalPreset = 4,
    ZoCoreKeyClass_Noop = 5,
    ZoCoreKeyClass_Macro = 6,
    ZoCoreKeyClass_SourceIndex = 7,
    ZoCoreKeyClass_DestinationIndex = 8,
    ZoCoreKeyClass_LocalPresetIndex = 9,
    ZoCoreKeyClass_BCSCommandString = 10,
};
ZoCoreKeyClass TextToZoCoreKeyClass(std::string_view text);
std::string ZoCoreKeyClassToText(ZoCoreKeyClass value);

}  // namespace qv
