/*
 * Converts enumeration values to text and back by means of constant tables, one per enumeration,
 * that pair each listed value with its text. Each public pair of functions only picks a table and
 * a failure message; the two templates ValueOf and TextOf do the searching, front to back, and
 * raise when nothing matches. Both directions read the same table, so one new row serves parsing
 * and formatting alike. Nothing here changes after start-up, so calls need no order and share no
 * mutable state. Row order matters only where a text or a value occurs twice.
 */
#include "model/Enumerations.h"

#include <cstddef>
#include <stdexcept>

namespace qv {
namespace {

// One table row. The text is a view, not a copy, which holds up because the rows below point at
// string literals that last as long as the program. A row built from a temporary string would
// dangle.
template <typename E>
struct EnumText {
    E value;
    std::string_view text;
};

// The first entry whose text equals the whole text, exactly and with case.
template <typename E, std::size_t N>
E ValueOf(const EnumText<E> (&table)[N], std::string_view text, std::string_view failure) {
    // The array is taken by reference, so its length N is deduced and the loop follows the table
    // when rows are added or removed. The scan is linear, which suits tables of a few dozen rows
    // at most.
    for (const auto& entry : table) {
        // Lengths must agree too, so a text that is merely the start of another never matches it.
        // No blanks are trimmed, and empty text matches no row in the present tables and ends in
        // the exception below.
        if (entry.text == text) {
            return entry.value;
        }
    }
    // The prefix is copied into an owned string first, because a view cannot be appended to. The
    // exception then keeps its own copy of the message, so the caller's text may go away
    // afterwards.
    std::string message(failure);
    message += text;
    throw std::invalid_argument(message);
}

// The failure text names the enumeration only; the value is not appended.
template <typename E, std::size_t N>
std::string TextOf(const EnumText<E> (&table)[N], E value, const char* failure) {
    // Returns the first row with the value. Should two enumerators ever share a number, the
    // earlier row would supply the text for both.
    for (const auto& entry : table) {
        if (entry.value == value) {
            // The caller gets its own string, independent of the table.
            return std::string(entry.text);
        }
    }
    // A value without a row, such as an integer cast to the enumeration or an enumerator added
    // without extending its table, ends here. This is std::out_of_range while parsing raises
    // std::invalid_argument; a handler meant for both has to catch std::logic_error or a base of
    // it.
    throw std::out_of_range(failure);
}

// Shared by the parse functions except those for serial flow, serial mode and key class, which
// pass their own wording. The closing blank separates the rejected text: parsing "input" as a
// ConnectorDirection reports "Invalid Enumeration String: input".
constexpr std::string_view kInvalidEnumerationString = "Invalid Enumeration String: ";

// The texts are the full enumerator names, prefix included. Several extend one another, for
// example Halvex, Halvex8x4 and Halvex8x4CPU32, and only the comparison of whole texts keeps them
// apart. Changing a text makes its former spelling raise when parsed.
constexpr EnumText<ZoCoreRootNode> kZoCoreRootNodeTexts[] = {
    {ZoCoreRootNode_Matrix, "ZoCoreRootNode_Matrix"},
    {ZoCoreRootNode_Torvane, "ZoCoreRootNode_Torvane"},
    {ZoCoreRootNode_Torvane128, "ZoCoreRootNode_Torvane128"},
    {ZoCoreRootNode_Halvex, "ZoCoreRootNode_Halvex"},
    {ZoCoreRootNode_Halvex12x8, "ZoCoreRootNode_Halvex12x8"},
    {ZoCoreRootNode_Halvex8x8, "ZoCoreRootNode_Halvex8x8"},
    {ZoCoreRootNode_Halvex8x4, "ZoCoreRootNode_Halvex8x4"},
    {ZoCoreRootNode_Halvex8x4CPU32, "ZoCoreRootNode_Halvex8x4CPU32"},
    {ZoCoreRootNode_Halvex8x8CPU32, "ZoCoreRootNode_Halvex8x8CPU32"},
    {ZoCoreRootNode_Halvex12x8CPU32, "ZoCoreRootNode_Halvex12x8CPU32"},
    {ZoCoreRootNode_Halvex12x4CPU32, "ZoCoreRootNode_Halvex12x4CPU32"},
    {ZoCoreRootNode_8WMBa, "ZoCoreRootNode_8WMBa"},
    {ZoCoreRootNode_4WR, "ZoCoreRootNode_4WR"},
    {ZoCoreRootNode_4WTRa, "ZoCoreRootNode_4WTRa"},
    {ZoCoreRootNode_Saberin, "ZoCoreRootNode_Saberin"},
    {ZoCoreRootNode_16W, "ZoCoreRootNode_16W"},
    {ZoCoreRootNode_TorvaneRTV, "ZoCoreRootNode_TorvaneRTV"},
    {ZoCoreRootNode_StatusPanel, "ZoCoreRootNode_StatusPanel"},
    {ZoCoreRootNode_PowerSupply, "ZoCoreRootNode_PowerSupply"},
    {ZoCoreRootNode_SDU16, "ZoCoreRootNode_SDU16"},
    {ZoCoreRootNode_FrontPanel, "ZoCoreRootNode_FrontPanel"},
    {ZoCoreRootNode_LM10Controller, "ZoCoreRootNode_LM10Controller"},
    {ZoCoreRootNode_128Key_TqController, "ZoCoreRootNode_128Key_TqController"},
    {ZoCoreRootNode_64Key_MarlowController, "ZoCoreRootNode_64Key_MarlowController"},
    {ZoCoreRootNode_40Key_LM15Controller, "ZoCoreRootNode_40Key_LM15Controller"},
    {ZoCoreRootNode_32Key_LM15Controller, "ZoCoreRootNode_32Key_LM15Controller"},
    {ZoCoreRootNode_16Key_LM15Controller, "ZoCoreRootNode_16Key_LM15Controller"},
    {ZoCoreRootNode_LM20Controller, "ZoCoreRootNode_LM20Controller"},
    {ZoCoreRootNode_LM32Controller, "ZoCoreRootNode_LM32Controller"},
    {ZoCoreRootNode_8x4JWController, "ZoCoreRootNode_8x4JWController"},
    {ZoCoreRootNode_8x8JWController, "ZoCoreRootNode_8x8JWController"},
    {ZoCoreRootNode_12x8JWController, "ZoCoreRootNode_12x8JWController"},
    {ZoCoreRootNode_QRD3, "ZoCoreRootNode_QRD3"},
    {ZoCoreRootNode_QRD12, "ZoCoreRootNode_QRD12"},
    {ZoCoreRootNode_VirtualMatrix, "ZoCoreRootNode_VirtualMatrix"},
    {ZoCoreRootNode_Signal, "ZoCoreRootNode_Signal"},
    {ZoCoreRootNode_AggregateSignal, "ZoCoreRootNode_AggregateSignal"},
    {ZoCoreRootNode_MSRVM, "ZoCoreRootNode_MSRVM"},
    {ZoCoreRootNode_LoopingVM, "ZoCoreRootNode_LoopingVM"},
};

// No text occurs twice here, so the order of the rows has no effect on parsing and new ones can go
// anywhere.
constexpr EnumText<ConfigNodeType> kConfigNodeTypeTexts[] = {
    {ConfigNodeType_Signal, "ConfigNodeType_Signal"},
    {ConfigNodeType_Enclosure, "ConfigNodeType_Enclosure"},
    {ConfigNodeType_VirtualMatrix, "ConfigNodeType_VirtualMatrix"},
    {ConfigNodeType_Bindable, "ConfigNodeType_Bindable"},
    {ConfigNodeType_Controller, "ConfigNodeType_Controller"},
    {ConfigNodeType_SerialPort, "ConfigNodeType_SerialPort"},
    {ConfigNodeType_VirtualChannel, "ConfigNodeType_VirtualChannel"},
    {ConfigNodeType_Participant, "ConfigNodeType_Participant"},
    {ConfigNodeType_IOSlot, "ConfigNodeType_IOSlot"},
    {ConfigNodeType_CenterSlot, "ConfigNodeType_CenterSlot"},
    {ConfigNodeType_LocalPreset, "ConfigNodeType_LocalPreset"},
    {ConfigNodeType_Unclassified, "ConfigNodeType_Unclassified"},
    {ConfigNodeType_IOBoard, "ConfigNodeType_IOBoard"},
    {ConfigNodeType_CenterBoard, "ConfigNodeType_CenterBoard"},
    {ConfigNodeType_CPUBoard, "ConfigNodeType_CPUBoard"},
    {ConfigNodeType_CPUSlot, "ConfigNodeType_CPUSlot"},
    {ConfigNodeType_Matrix, "ConfigNodeType_Matrix"},
    {ConfigNodeType_MSRVM, "ConfigNodeType_MSRVM"},
    {ConfigNodeType_LoopingVM, "ConfigNodeType_LoopingVM"},
};

// None is an ordinary listed value with a text of its own. It is not a fallback: unknown text
// raises instead of turning into ConnectorDirection_None.
constexpr EnumText<ConnectorDirection> kConnectorDirectionTexts[] = {
    {ConnectorDirection_Input, "ConnectorDirection_Input"},
    {ConnectorDirection_Output, "ConnectorDirection_Output"},
    {ConnectorDirection_Both, "ConnectorDirection_Both"},
    {ConnectorDirection_None, "ConnectorDirection_None"},
};

// Unspecified and None are separate rows and each reads back as itself, so neither may stand in
// for the other. SerialDigital is also the beginning of SerialDigitalAudio, which whole-text
// matching tells apart.
constexpr EnumText<ConnectorSignalType> kConnectorSignalTypeTexts[] = {
    {ConnectorSignalType_Audio, "ConnectorSignalType_Audio"},
    {ConnectorSignalType_Video, "ConnectorSignalType_Video"},
    {ConnectorSignalType_Sync, "ConnectorSignalType_Sync"},
    {ConnectorSignalType_WideBand, "ConnectorSignalType_WideBand"},
    {ConnectorSignalType_UltraWide, "ConnectorSignalType_UltraWide"},
    {ConnectorSignalType_Unspecified, "ConnectorSignalType_Unspecified"},
    {ConnectorSignalType_HVSync, "ConnectorSignalType_HVSync"},
    {ConnectorSignalType_Stereo, "ConnectorSignalType_Stereo"},
    {ConnectorSignalType_None, "ConnectorSignalType_None"},
    {ConnectorSignalType_SerialDigital, "ConnectorSignalType_SerialDigital"},
    {ConnectorSignalType_SerialDigitalAudio, "ConnectorSignalType_SerialDigitalAudio"},
    {ConnectorSignalType_SD_SerialDigitalVideo, "ConnectorSignalType_SD_SerialDigitalVideo"},
    {ConnectorSignalType_HD_SerialDigitalVideo, "ConnectorSignalType_HD_SerialDigitalVideo"},
    {ConnectorSignalType_Firewire, "ConnectorSignalType_Firewire"},
    {ConnectorSignalType_SVideo, "ConnectorSignalType_SVideo"},
    {ConnectorSignalType_OpticalDigital, "ConnectorSignalType_OpticalDigital"},
    {ConnectorSignalType_OpticalVideo, "ConnectorSignalType_OpticalVideo"},
    {ConnectorSignalType_OpticalAudio, "ConnectorSignalType_OpticalAudio"},
    {ConnectorSignalType_USB, "ConnectorSignalType_USB"},
    {ConnectorSignalType_DVI, "ConnectorSignalType_DVI"},
    {ConnectorSignalType_422_X, "ConnectorSignalType_422_X"},
    {ConnectorSignalType_422_Y, "ConnectorSignalType_422_Y"},
    {ConnectorSignalType_QJ_1, "ConnectorSignalType_QJ_1"},
    {ConnectorSignalType_QJ_2, "ConnectorSignalType_QJ_2"},
    {ConnectorSignalType_QJ_3, "ConnectorSignalType_QJ_3"},
    {ConnectorSignalType_QJ_4, "ConnectorSignalType_QJ_4"},
    {ConnectorSignalType_HDMI, "ConnectorSignalType_HDMI"},
    {ConnectorSignalType_DigitalAV, "ConnectorSignalType_DigitalAV"},
};

// Some endings, such as SVideo, DVI and HDMI, also occur among the signal types. The prefix makes
// the texts differ, so a signal type's text raises when parsed as a connector type.
constexpr EnumText<ConnectorType> kConnectorTypeTexts[] = {
    {ConnectorType_BNC, "ConnectorType_BNC"},
    {ConnectorType_TerminalBlock, "ConnectorType_TerminalBlock"},
    {ConnectorType_Coaxial, "ConnectorType_Coaxial"},
    {ConnectorType_4PinMiniDIN, "ConnectorType_4PinMiniDIN"},
    {ConnectorType_SVideo, "ConnectorType_SVideo"},
    {ConnectorType_RJ45, "ConnectorType_RJ45"},
    {ConnectorType_DB15, "ConnectorType_DB15"},
    {ConnectorType_RCA, "ConnectorType_RCA"},
    {ConnectorType_DB9, "ConnectorType_DB9"},
    {ConnectorType_SerialDifferential, "ConnectorType_SerialDifferential"},
    {ConnectorType_BackPlane, "ConnectorType_BackPlane"},
    {ConnectorType_Unknown, "ConnectorType_Unknown"},
    {ConnectorType_Mixed, "ConnectorType_Mixed"},
    {ConnectorType_Optical, "ConnectorType_Optical"},
    {ConnectorType_DVI, "ConnectorType_DVI"},
    {ConnectorType_MTP_Optical_12, "ConnectorType_MTP_Optical_12"},
    {ConnectorType_HDMI, "ConnectorType_HDMI"},
    {ConnectorType_DMS_59, "ConnectorType_DMS_59"},
    {ConnectorType_SC_Optical_1, "ConnectorType_SC_Optical_1"},
};

// The texts are bare digits without the enumerator prefix. "115200" is the one text listed twice
// in a table of this file, which makes the order of those two rows significant: the first is what
// parsing returns.
constexpr EnumText<ZoCoreSerialBaud> kZoCoreSerialBaudTexts[] = {
    {ZoCoreSerialBaud_1200, "1200"},
    {ZoCoreSerialBaud_2400, "2400"},
    {ZoCoreSerialBaud_4800, "4800"},
    {ZoCoreSerialBaud_9600, "9600"},
    {ZoCoreSerialBaud_19200, "19200"},
    {ZoCoreSerialBaud_38400, "38400"},
    {ZoCoreSerialBaud_57600, "57600"},
    {ZoCoreSerialBaud_115200, "115200"},
    // The old code shows as the rate; listed after the rate so that the text
    // reads back as the rate itself.
    {ZoCoreSerialBaud_115200Code, "115200"},
    {ZoCoreSerialBaud_230400, "230400"},
    {ZoCoreSerialBaud_460800, "460800"},
};

// These texts are bare words as well, so the full name "ZoCoreSerialFlow_None" is rejected while
// "None" is accepted.
constexpr EnumText<ZoCoreSerialFlow> kZoCoreSerialFlowTexts[] = {
    {ZoCoreSerialFlow_None, "None"},
    {ZoCoreSerialFlow_Hardware, "Hardware"},
    {ZoCoreSerialFlow_Software, "Software"},
    {ZoCoreSerialFlow_Both, "Both"},
};

// The labels differ from the enumerator names and put the line standard first: Block422 is
// "RS-422-Block". Blanks and brackets count, so "RS-232-Character (Stat)" must be given exactly
// so, and "RS-232-Character" yields the plain Character232.
constexpr EnumText<ZoCoreSerialMode> kZoCoreSerialModeTexts[] = {
    {ZoCoreSerialMode_Block232, "RS-232-Block"},
    {ZoCoreSerialMode_Block422, "RS-422-Block"},
    {ZoCoreSerialMode_Character422, "RS-422-Character"},
    {ZoCoreSerialMode_Dynair, "RS-232-Dynair"},
    {ZoCoreSerialMode_DynairNoParity, "RS-232-Dynair-NoParity"},
    {ZoCoreSerialMode_DynairOddParity, "RS-232-Dynair-OddParity"},
    {ZoCoreSerialMode_Character232, "RS-232-Character"},
    {ZoCoreSerialMode_Character232Stat, "RS-232-Character (Stat)"},
};

// Other is matched only by its own text and does not collect unknown board types; those raise.
constexpr EnumText<CPUBoardType> kCPUBoardTypeTexts[] = {
    {CPUBoardType_CPU, "CPUBoardType_CPU"},
    {CPUBoardType_TAP, "CPUBoardType_TAP"},
    {CPUBoardType_Modem, "CPUBoardType_Modem"},
    {CPUBoardType_Bridge, "CPUBoardType_Bridge"},
    {CPUBoardType_Repeater, "CPUBoardType_Repeater"},
    {CPUBoardType_VertTiming, "CPUBoardType_VertTiming"},
    {CPUBoardType_Other, "CPUBoardType_Other"},
};

// 10Base2 and 10BaseT differ in the last character alone, so texts must reach the lookup uncut.
constexpr EnumText<PhysicalLayerType> kPhysicalLayerTypeTexts[] = {
    {PhysicalLayerType_RS232, "PhysicalLayerType_RS232"},
    {PhysicalLayerType_RS422, "PhysicalLayerType_RS422"},
    {PhysicalLayerType_RS485, "PhysicalLayerType_RS485"},
    {PhysicalLayerType_10Base2, "PhysicalLayerType_10Base2"},
    {PhysicalLayerType_10BaseT, "PhysicalLayerType_10BaseT"},
    {PhysicalLayerType_LonTalk, "PhysicalLayerType_LonTalk"},
};

// Source, Destination and LocalPreset each have an Index partner whose text merely adds that word.
// Cutting the ending off would silently select the other class instead of raising.
constexpr EnumText<ZoCoreKeyClass> kZoCoreKeyClassTexts[] = {
    {ZoCoreKeyClass_Source, "ZoCoreKeyClass_Source"},
    {ZoCoreKeyClass_Destination, "ZoCoreKeyClass_Destination"},
    {ZoCoreKeyClass_VirtualMatrix, "ZoCoreKeyClass_VirtualMatrix"},
    {ZoCoreKeyClass_LocalPreset, "ZoCoreKeyClass_LocalPreset"},
    {ZoCoreKeyClass_GlobalPreset, "ZoCoreKeyClass_GlobalPreset"},
    {ZoCoreKeyClass_Noop, "ZoCoreKeyClass_Noop"},
    {ZoCoreKeyClass_Macro, "ZoCoreKeyClass_Macro"},
    {ZoCoreKeyClass_SourceIndex, "ZoCoreKeyClass_SourceIndex"},
    {ZoCoreKeyClass_DestinationIndex, "ZoCoreKeyClass_DestinationIndex"},
    {ZoCoreKeyClass_LocalPresetIndex, "ZoCoreKeyClass_LocalPresetIndex"},
    {ZoCoreKeyClass_BCSCommandString, "ZoCoreKeyClass_BCSCommandString"},
};

}  // namespace

ZoCoreRootNode TextToZoCoreRootNode(std::string_view text) {
    return ValueOf(kZoCoreRootNodeTexts, text, kInvalidEnumerationString);
}

std::string ZoCoreRootNodeToText(ZoCoreRootNode value) {
    return TextOf(kZoCoreRootNodeTexts, value, "Invalid Enumeration Type: ");
}

ConfigNodeType TextToConfigNodeType(std::string_view text) {
    return ValueOf(kConfigNodeTypeTexts, text, kInvalidEnumerationString);
}

std::string ConfigNodeTypeToText(ConfigNodeType value) {
    return TextOf(kConfigNodeTypeTexts, value, "Invalid ConfigNodeType: ");
}

// Needs the prefixed name: "ConnectorDirection_Both" is accepted, while plain "Both" raises here
// although the serial flow parser takes it.
ConnectorDirection TextToConnectorDirection(std::string_view text) {
    return ValueOf(kConnectorDirectionTexts, text, kInvalidEnumerationString);
}

std::string ConnectorDirectionToText(ConnectorDirection value) {
    return TextOf(kConnectorDirectionTexts, value, "Invalid ConnectorDirection: ");
}

ConnectorSignalType TextToConnectorSignalType(std::string_view text) {
    return ValueOf(kConnectorSignalTypeTexts, text, kInvalidEnumerationString);
}

std::string ConnectorSignalTypeToText(ConnectorSignalType value) {
    return TextOf(kConnectorSignalTypeTexts, value, "Invalid ConnectorSignalType Enumeration");
}

ConnectorType TextToConnectorType(std::string_view text) {
    return ValueOf(kConnectorTypeTexts, text, kInvalidEnumerationString);
}

std::string ConnectorTypeToText(ConnectorType value) {
    return TextOf(kConnectorTypeTexts, value, "Invalid Connectortype: ");
}

// Compares characters, not numbers, so "9600" is found but "09600" or "9600 " raises. The result
// is an enumerator; a rate without a row is refused, not rounded to a neighbour.
ZoCoreSerialBaud TextToZoCoreSerialBaud(std::string_view text) {
    return ValueOf(kZoCoreSerialBaudTexts, text, kInvalidEnumerationString);
}

// Not reversible for one value: ZoCoreSerialBaud_115200Code gives "115200", and parsing that gives
// ZoCoreSerialBaud_115200. A trip through text therefore replaces the old code with the rate.
std::string ZoCoreSerialBaudToText(ZoCoreSerialBaud value) {
    return TextOf(kZoCoreSerialBaudTexts, value, "Invalid ZoCoreSerialBaud type");
}

ZoCoreSerialFlow TextToZoCoreSerialFlow(std::string_view text) {
    return ValueOf(kZoCoreSerialFlowTexts, text, "Invalid Serial Flow Type String: ");
}

std::string ZoCoreSerialFlowToText(ZoCoreSerialFlow value) {
    return TextOf(kZoCoreSerialFlowTexts, value, "Invalid ZoCoreSerialFlow type");
}

// For example, "RS-232-Dynair-OddParity" passes over the shorter "RS-232-Dynair" row and yields
// ZoCoreSerialMode_DynairOddParity.
ZoCoreSerialMode TextToZoCoreSerialMode(std::string_view text) {
    return ValueOf(kZoCoreSerialModeTexts, text, "Invalid Serial Mode Type String: ");
}

std::string ZoCoreSerialModeToText(ZoCoreSerialMode value) {
    return TextOf(kZoCoreSerialModeTexts, value, "Invalid ZoCoreSerialMode type");
}

CPUBoardType TextToCPUBoardType(std::string_view text) {
    return ValueOf(kCPUBoardTypeTexts, text, kInvalidEnumerationString);
}

std::string CPUBoardTypeToText(CPUBoardType value) {
    return TextOf(kCPUBoardTypeTexts, value, "Invalid CPUBoardType");
}

PhysicalLayerType TextToPhysicalLayerType(std::string_view text) {
    return ValueOf(kPhysicalLayerTypeTexts, text, kInvalidEnumerationString);
}

std::string PhysicalLayerTypeToText(PhysicalLayerType value) {
    return TextOf(kPhysicalLayerTypeTexts, value, "Invalid PhysicalLayerType");
}

ZoCoreKeyClass TextToZoCoreKeyClass(std::string_view text) {
    return ValueOf(kZoCoreKeyClassTexts, text, "Invalid ZoCoreKeyClass String: ");
}

// Yields the prefixed name, such as "ZoCoreKeyClass_Noop", which TextToZoCoreKeyClass accepts
// unchanged.
std::string ZoCoreKeyClassToText(ZoCoreKeyClass value) {
    return TextOf(kZoCoreKeyClassTexts, value, "Invalid ZoCoreKeyClass");
}

}  // namespace qv
