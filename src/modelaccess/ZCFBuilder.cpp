/*
 * Turns the words of a configuration file into the numeric codes that the builders work with.
 * MakeTables fills one word-to-code map per table number, partly from literal lists and partly
 * from numbered runs of words. Tables keeps the result in a local static, so the maps are made at
 * the first request and shared from then on. GetSymbolTable checks the number before it indexes
 * the array, and Lookup goes through it, so a bad number and an unknown word both surface as a
 * ZCFParseError without a place. The mapping runs one way: several words may share a code.
 */
#include "modelaccess/ZCFBuilder.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace qv {

namespace {

using Entries = std::initializer_list<std::pair<const char*, std::int32_t>>;

ZCFSymbolTable MakeTable(Entries entries) {
    ZCFSymbolTable table;
    // emplace leaves an existing word alone: if a list held a word twice, the first code would
    // stand and the second would be dropped without notice.
    for (const auto& [word, code] : entries) table.emplace(word, code);
    return table;
}

// Words "prefix" + n for n in [first, last], each with code n.
ZCFSymbolTable& AddNumbered(ZCFSymbolTable& table, const char* prefix, int first, int last) {
    // The upper bound is included: ("vmf_bit", 6, 15) adds ten words, from vmf_bit6 with code 6 to
    // vmf_bit15 with code 15. Since to_string yields a std::string, the plus joins texts and does
    // not move the prefix pointer.
    for (int n = first; n <= last; ++n) table.emplace(prefix + std::to_string(n), n);
    return table;
}

// The array is indexed by the table constants, so the order of the blocks below does not matter. A
// table number without a block would keep an empty map, and each lookup in it would end as an
// undefined symbol.
std::array<ZCFSymbolTable, ZCFBuilder::kSymbolTableCount> MakeTables() {
    std::array<ZCFSymbolTable, ZCFBuilder::kSymbolTableCount> t;

    // Node kinds: several words share a kind; kind 0 (Matrix) has no word and
    // "matrix" stands for kind 1.
    t[ZCFBuilder::kNodeKindTable] = MakeTable({
        {"matrix", ZoCoreRootNode_Torvane},
        {"torvane", ZoCoreRootNode_Torvane},
        {"torvane256", ZoCoreRootNode_Torvane},
        {"torvane128", ZoCoreRootNode_Torvane128},
        {"halvex", ZoCoreRootNode_Halvex},
        {"halvex12x8", ZoCoreRootNode_Halvex12x8},
        {"halvex8x8", ZoCoreRootNode_Halvex8x8},
        {"halvex8x4", ZoCoreRootNode_Halvex8x4},
        {"halvex8x4cpu32", ZoCoreRootNode_Halvex8x4CPU32},
        {"halvex8x8cpu32", ZoCoreRootNode_Halvex8x8CPU32},
        {"halvex12x8cpu32", ZoCoreRootNode_Halvex12x8CPU32},
        {"halvex12x4cpu32", ZoCoreRootNode_Halvex12x4CPU32},
        {"eightWMBa", ZoCoreRootNode_8WMBa},
        {"quillet", ZoCoreRootNode_4WR},
        {"fourWTRa", ZoCoreRootNode_4WTRa},
        {"saberin", ZoCoreRootNode_Saberin},
        {"torvaneQJ", ZoCoreRootNode_16W},
        {"sixteenW", ZoCoreRootNode_16W},
        {"torvaneRTV", ZoCoreRootNode_TorvaneRTV},
        {"frontPanel", ZoCoreRootNode_FrontPanel},
        {"statusPanel", ZoCoreRootNode_StatusPanel},
        {"powerSupply", ZoCoreRootNode_PowerSupply},
        {"sdu16", ZoCoreRootNode_SDU16},
        {"lm10Controller", ZoCoreRootNode_LM10Controller},
        {"torvaneRTVController", ZoCoreRootNode_64Key_MarlowController},
        {"lm15_40key", ZoCoreRootNode_40Key_LM15Controller},
        {"lm15_32key", ZoCoreRootNode_32Key_LM15Controller},
        {"lm15_16key", ZoCoreRootNode_16Key_LM15Controller},
        {"lm20Controller", ZoCoreRootNode_LM20Controller},
        {"lm32Controller", ZoCoreRootNode_LM32Controller},
        {"rn32", ZoCoreRootNode_LM32Controller},
        {"jw8x4Controller", ZoCoreRootNode_8x4JWController},
        {"jw8x8Controller", ZoCoreRootNode_8x8JWController},
        {"jw12x8Controller", ZoCoreRootNode_12x8JWController},
        {"qrd3", ZoCoreRootNode_QRD3},
        {"qrd12", ZoCoreRootNode_QRD12},
        {"MSRVM", ZoCoreRootNode_MSRVM},
        {"LoopingVM", ZoCoreRootNode_LoopingVM},
    });

    // Case counts: "hvSync" is found, "hvsync" is an undefined symbol.
    t[ZCFBuilder::kSignalTypeTable] = MakeTable({
        {"audio", ConnectorSignalType_Audio},
        {"video", ConnectorSignalType_Video},
        {"sync", ConnectorSignalType_Sync},
        {"wideband", ConnectorSignalType_WideBand},
        {"ultrawide", ConnectorSignalType_UltraWide},
        {"unspecified", ConnectorSignalType_Unspecified},
        {"hvSync", ConnectorSignalType_HVSync},
        {"stereo", ConnectorSignalType_Stereo},
        {"none", ConnectorSignalType_None},
        {"serialdigital", ConnectorSignalType_SerialDigital},
        {"serialdigitalaudio", ConnectorSignalType_SerialDigitalAudio},
        {"sd_serialdigitalvideo", ConnectorSignalType_SD_SerialDigitalVideo},
        {"hd_serialdigitalvideo", ConnectorSignalType_HD_SerialDigitalVideo},
        {"firewire", ConnectorSignalType_Firewire},
        {"svideo", ConnectorSignalType_SVideo},
        {"opticaldigital", ConnectorSignalType_OpticalDigital},
        {"opticalvideo", ConnectorSignalType_OpticalVideo},
        {"opticalaudio", ConnectorSignalType_OpticalAudio},
        {"usb", ConnectorSignalType_USB},
        {"dvi", ConnectorSignalType_DVI},
        {"sig_422x", ConnectorSignalType_422_X},
        {"sig_422y", ConnectorSignalType_422_Y},
        {"qj_1", ConnectorSignalType_QJ_1},
        {"qj_2", ConnectorSignalType_QJ_2},
        {"qj_3", ConnectorSignalType_QJ_3},
        {"qj_4", ConnectorSignalType_QJ_4},
        {"hdmi", ConnectorSignalType_HDMI},
        {"digitalAV", ConnectorSignalType_DigitalAV},
    });

    // A level key selects the VM: key class 2.
    t[ZCFBuilder::kKeyKindTable] = MakeTable({
        {"source", ZoCoreKeyClass_Source},
        {"destination", ZoCoreKeyClass_Destination},
        {"level", ZoCoreKeyClass_VirtualMatrix},
    });

    // The codes are bit positions, not masks: "looping_vm" is 5, which as a mask would be 32.
    // ZoCoreBuilder::SetFlagOnNodes compares against position 2, so "sync" must keep that code.
    t[ZCFBuilder::kVMFlagTable] = MakeTable({
        {"implicit", 0},
        {"symmetric", 1},
        {"sync", 2},
        {"alias", 3},
        {"msrvm", 4},
        {"looping_vm", 5},
    });
    // Carries on after the six named positions, so that 0 to 15 each have exactly one word.
    AddNumbered(t[ZCFBuilder::kVMFlagTable], "vmf_bit", 6, 15);

    // "none" also stands in the signal type table with a code of its own. The two do not clash,
    // because a word is looked up in one table at a time.
    t[ZCFBuilder::kFlowControlTable] = MakeTable({
        {"none", ZoCoreSerialFlow_None},
        {"hardware", ZoCoreSerialFlow_Hardware},
        {"software", ZoCoreSerialFlow_Software},
        {"both", ZoCoreSerialFlow_Both},
    });

    // 127 and 191 are character232 (63) with one of the serial flags added.
    t[ZCFBuilder::kSerialModeTable] = MakeTable({
        {"block232", ZoCoreSerialMode_Block232},
        {"block422", ZoCoreSerialMode_Block422},
        {"character422", ZoCoreSerialMode_Character422},
        {"dynair", ZoCoreSerialMode_Dynair},
        {"dynair_no_parity", ZoCoreSerialMode_DynairNoParity},
        {"dynair_odd_parity", ZoCoreSerialMode_DynairOddParity},
        {"character232", ZoCoreSerialMode_Character232},
        {"character232_noecho", ZoCoreSerialMode_Character232NoStatus},
        {"character232_stat", ZoCoreSerialMode_Character232Stat},
    });

    // Unlike the two flag tables of bit positions, these codes are the masks themselves, and both
    // fit the 8-bit parameter of SetSerialFlag and ClearSerialFlag.
    t[ZCFBuilder::kSerialFlagTable] = MakeTable({
        {"echo", 128},
        {"nostatus", 64},
    });

    // Bits 16 to 31 of a matrix's flag word have no word.
    t[ZCFBuilder::kMatrixFlagTable] = MakeTable({
        {"nodm", 0},
        {"transpose", 1},
    });
    // Positions 0 and 1 have their own words above, so the run starts at 2 and adds fourteen.
    AddNumbered(t[ZCFBuilder::kMatrixFlagTable], "mcs_bit", 2, 15);

    return t;
}

// Built once, on first use, and never changed: every builder reads the same
// tables.
const std::array<ZCFSymbolTable, ZCFBuilder::kSymbolTableCount>& Tables() {
    // The language runs this initialization once, even when several threads arrive together.
    // References handed out by GetSymbolTable stay good until static objects are destroyed at
    // program exit.
    static const auto tables = MakeTables();
    return tables;
}

}  // namespace

ZCFBuilder::~ZCFBuilder() = default;

const ZCFSymbolTable& ZCFBuilder::GetSymbolTable(int table) {
    // Both ends are tested while the number is still signed: cast to size_t, -1 would become a
    // huge index, and the array's operator[] does not check its range.
    if (table < 0 || table >= kSymbolTableCount) {
        throw ZCFParseError(ZCFParseError::kInvalidSymbolTable);
    }
    return Tables()[static_cast<std::size_t>(table)];
}

std::int32_t ZCFBuilder::Lookup(std::string_view word, int table) {
    // The table number is judged first, so a bad number is reported even when the word is unknown
    // too.
    const ZCFSymbolTable& symbols = GetSymbolTable(table);
    // The map's transparent comparator lets find take the string_view as it is, without building a
    // std::string for each lookup.
    const auto found = symbols.find(word);
    if (found == symbols.end()) throw ZCFParseError(ZCFParseError::kUndefinedSymbol);
    return found->second;
}

}  // namespace qv
