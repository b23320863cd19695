/*
 * Feeds short configuration texts to the parser and compares the builder calls, or the error, that
 * come out with literal expectations. Tables of cases drive three parameterised tests, for
 * statement forms, error messages and number limits; plain tests after them cover list limits,
 * phrase reading, digests and the importer. The parser tests go through ParseText, whose record
 * holds the calls and any error, and many repeat the text on a parser thread or in small stream
 * blocks, where the record must compare equal. The importer tests read real files with a recording
 * builder, since opening a file and starting afresh are part of what they check.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "configfile/ZCFImporter.h"
#include "hwdb/TempIniFile.h"
#include "configfile/ZCFParser.h"
#include "configfile/ZCFScanner.h"
#include "modelaccess/ZCFParseError.h"
#include "test_support/RecordingZCFBuilder.h"
#include "test_support/ZCFParseRecord.h"

namespace qv {
namespace {

using test_support::ParseConcurrently;
using test_support::ParseOptions;
using test_support::ParseRecord;
using test_support::ParseText;
using Calls = std::vector<std::string>;

using namespace std::string_literals;

// --- Statement forms ---------------------------------------------------------

struct StatementCase {
    const char* name;
    // A std::string rather than a literal, because Device() and VM() join the text at run time
    // from a preamble, a body and a block end.
    std::string text;
    // The expected calls as the recording builder writes them: addresses as eight hex digits, an
    // absent text as null and an empty one as ''. The comparison is on exact text, so a change to
    // that notation touches every table here.
    Calls calls;
};

// GoogleTest finds this overload through the namespace of StatementCase, so it must stay beside
// the struct. Without it a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const StatementCase& c, std::ostream* os) { *os << c.name; }

// Adds nothing to its base; it fixes the parameter type and gives the suite its name. Three
// instantiations below share it, so their prefixes (Items, DeviceStatements, VMStatements) must
// stay different from one another.
class ParserStatement : public testing::TestWithParam<StatementCase> {};

// The whole list is compared, so a missing, extra or reordered call fails as well as a wrong
// argument. The failure check comes first because its message shows the parse error, which
// explains a call list that was cut short.
TEST_P(ParserStatement, MakesTheBuilderCallsInFileOrder) {
    const ParseRecord record = ParseText(GetParam().text);
    EXPECT_FALSE(record.failed) << record.error;
    EXPECT_EQ(record.calls, GetParam().calls);
    // The same calls reach the builder from a parser on a thread of its own.
    EXPECT_EQ(ParseConcurrently(GetParam().text), record);
}

// Device statements stand in a block of the device 'T1' at 0x10, after a VM
// 'V' numbered 5, so that they can name both.
constexpr const char* kDevicePreamble =
    "define 'V' 5\nend define\n"
    "declare torvane 'T1' 0x10\n";

// Wraps the body in the preamble and a block end, and wraps the expected calls to match: the
// declaration and End of V, the declaration of T1, the caller's calls, then the last End. A case
// therefore lists just the calls of its own body. The line feed before "end declare" keeps the
// body's last word apart from it: a body ending in "W" would otherwise run on as "Wend".
StatementCase Device(const char* name, const std::string& body, Calls calls) {
    // The 34 is the kind that a "define" block passes to Declare, and the 1 is the kind of the
    // word "torvane". These three entries mirror kDevicePreamble, so the two must be changed
    // together.
    Calls all = {"Declare(34, 0x00000005, 'V', null)", "End()",
                 "Declare(1, 0x00000010, 'T1', null)"};
    all.insert(all.end(), calls.begin(), calls.end());
    all.push_back("End()");
    return {name, kDevicePreamble + body + "\nend declare\n", all};
}

// VM statements stand in the block of VM 'V' numbered 5, after the devices
// 'T1' at 0x10 and 'T2' at 0x20.
StatementCase VM(const char* name, const std::string& body, Calls calls) {
    // Mirrors the text returned below: both devices are opened and closed before V is declared. A
    // participant or node reference resolves only to a name declared earlier in the text, so the
    // devices have to come first.
    Calls all = {"Declare(1, 0x00000010, 'T1', null)", "End()",
                 "Declare(1, 0x00000020, 'T2', null)", "End()",
                 "Declare(34, 0x00000005, 'V', null)"};
    all.insert(all.end(), calls.begin(), calls.end());
    all.push_back("End()");
    // T1 is declared in quotes and T2 as a bare word, so a body can refer to names of either
    // origin. Cases also mix the two spellings when they refer to T1, which shows that the quotes
    // are no part of the name.
    return {name,
            "declare torvane 'T1' 0x10 end declare\ndeclare torvane T2 0x20 end declare\n"
            "define 'V' 5\n" +
                body + "\nend define\n",
            all};
}

// Several words can stand for one kind: "rn32" gives 28 here, as "lm32Controller" does. Leading
// zeros don't count against the width of an address, so 0x000000000000080001001 arrives as
// 0x80001001. An empty quoted name is a real name that can be looked up: after "define '' 2" the
// line "monitor '' input 1" resolves to VM 2. An absent text is null, which the calls keep apart
// from ''.
INSTANTIATE_TEST_SUITE_P(
    Items, ParserStatement,
    testing::Values(
        StatementCase{"EmptyFile", "", {}},
        StatementCase{"OnlyComments", "// nothing\n\n   // at all\n", {}},
        StatementCase{"Namespaces",
                      "set namespace = export set namespace = local set namespace =",
                      {}},
        StatementCase{"Signal",
                      "signal 'Cam 1' \"Camera one\" = video\nsignal Mics = audio",
                      {"DefineSignal(1, 'Cam 1', 'Camera one')", "DefineSignal(0, 'Mics', null)"}},
        StatementCase{"AggregateSignal",
                      "aggregate signal 'AV' \"both\" = 'Cam 1' Mics aggregate signal X = Y",
                      {"BeginAggregateSignal('AV', 'both')", "AddAggregateComponent('Cam 1')",
                       "AddAggregateComponent('Mics')", "BeginAggregateSignal('X', null)",
                       "AddAggregateComponent('Y')"}},
        StatementCase{"DeclareWithKeywordKinds",
                      "declare front panel 'FP' \"Front\" 0x20 end declare\n"
                      "declare power supply PS 0x21 end declare\n"
                      "declare status panel SP 0x22 end declare",
                      {"Declare(20, 0x00000020, 'FP', 'Front')", "End()",
                       "Declare(18, 0x00000021, 'PS', null)", "End()",
                       "Declare(17, 0x00000022, 'SP', null)", "End()"}},
        StatementCase{"DeclareWithTableKinds",
                      "declare rn32 'R' 0x1 end declare declare sixteenW S 0x7fffffff end declare",
                      {"Declare(28, 0x00000001, 'R', null)", "End()",
                       "Declare(15, 0x7fffffff, 'S', null)", "End()"}},
        // Addresses keep all 32 bits, above the signed range too.
        StatementCase{"DeclareAddressesExactly",
                      "declare torvane A 0x80001001 end declare\n"
                      "declare torvane B 0xFFFFFFFF end declare\n"
                      "declare torvane C 0x000000000000080001001 end declare",
                      {"Declare(1, 0x80001001, 'A', null)", "End()",
                       "Declare(1, 0xffffffff, 'B', null)", "End()",
                       "Declare(1, 0x80001001, 'C', null)", "End()"}},
        // What the writer gives an empty name, description or serial number
        // reads back as the empty text; an absent description stays absent.
        StatementCase{"EmptyQuotedTexts",
                      "declare torvane '' \"\" 0x1\nserial number = \"\"\nend declare\n"
                      "signal '' = video\ndefine '' 2\nsignal set = ''\n"
                      "input '' \"\" 1\nlocal preset '' \"\" 1\nend define\n"
                      "declare lm32Controller P 0x3\nbinding = ''\nmonitor '' input 1\n"
                      "end declare",
                      {"Declare(1, 0x00000001, '', '')", "SetSerialNumber('')", "End()",
                       "DefineSignal(1, '', null)", "Declare(34, 0x00000002, '', null)",
                       "AddSignalSet('')", "BeginChannel(0, [1], '', '')",
                       "BeginLocalPreset(1, '', '')", "End()",
                       "Declare(28, 0x00000003, 'P', null)", "AddBinding(0x00000001)",
                       "SetMonitor(0, 0, 2, 1)", "End()"}},
        // Participants name enclosures in any order, and a name declared
        // again refers to its latest declaration from there on.
        StatementCase{"ParticipantNamesFollowTheirLatestDeclaration",
                      "declare torvane A 0x1 end declare declare torvane B 0x2 end declare\n"
                      "declare torvane C 0x3 end declare\n"
                      "define 'V' 5\ninput 1 A (1) B (1) C (1) A (2) C (2) B (2)\nend define\n"
                      "declare torvane A 0x4 end declare\n"
                      "define 'W' 6\ninput 1 A (1) 'A' (2)\nend define",
                      {"Declare(1, 0x00000001, 'A', null)", "End()",
                       "Declare(1, 0x00000002, 'B', null)", "End()",
                       "Declare(1, 0x00000003, 'C', null)", "End()",
                       "Declare(34, 0x00000005, 'V', null)", "BeginChannel(0, [1], null, null)",
                       "MapConnectors(0x00000001, [1], [1], 0)",
                       "MapConnectors(0x00000002, [1], [1], 0)",
                       "MapConnectors(0x00000003, [1], [1], 0)",
                       "MapConnectors(0x00000001, [2], [1], 0)",
                       "MapConnectors(0x00000003, [2], [1], 0)",
                       "MapConnectors(0x00000002, [2], [1], 0)", "End()",
                       "Declare(1, 0x00000004, 'A', null)", "End()",
                       "Declare(34, 0x00000006, 'W', null)", "BeginChannel(0, [1], null, null)",
                       "MapConnectors(0x00000004, [1], [1], 0)",
                       "MapConnectors(0x00000004, [2], [1], 0)", "End()"}},
        StatementCase{"DeclareMatrixReadsBackAsTheTableWord",
                      "declare matrix 'M' 0x2c\nend declare",
                      {"Declare(1, 0x0000002c, 'M', null)", "End()"}},
        StatementCase{"DefineWithDecimalOrHexNumber",
                      "define 'A' \"first\" 65535 end define define B 0x12345 end define",
                      {"Declare(34, 0x0000ffff, 'A', 'first')", "End()",
                       "Declare(34, 0x00012345, 'B', null)", "End()"}},
        StatementCase{"ALaterDeclarationOfANameReplacesTheEarlier",
                      "declare torvane A 0x1 end declare declare torvane A 0x2 end declare\n"
                      "define V 1 set A master priority = 1 end define",
                      {"Declare(1, 0x00000001, 'A', null)", "End()",
                       "Declare(1, 0x00000002, 'A', null)", "End()",
                       "Declare(34, 0x00000001, 'V', null)", "SetMasterPriority(0x00000002, 1)",
                       "End()"}},
        StatementCase{"ProductTypeDirectlyAfterTheHeader",
                      "declare torvane T 0x1 product type = 2147483647 end declare",
                      {"Declare(1, 0x00000001, 'T', null)", "SetProductType(2147483647)",
                       "End()"}}));

// Some arguments are derived. Three topology sizes a, b, c are passed on as a, a, b, b, c, so (1,
// 2, 3) becomes 1, 1, 2, 2, 3 after the leading 1 for external. A password number counts from one
// in the file and from zero in the call, so 65536 becomes 65535, and a missing number gives 0. Hex
// values may be wider than their field and keep the low 16 bits: io slot 0x12345 becomes 0x2345,
// which is 9029, and VM 0x10006 becomes 6.
INSTANTIATE_TEST_SUITE_P(
    DeviceStatements, ParserStatement,
    testing::Values(
        Device("SlotSizes", "input slot size = 16 output slot size = 65535",
               {"SetInputSlotSize(16)", "SetOutputSlotSize(65535)"}),
        Device("SerialPortAndItsLines",
               "serial port 1\n baud = 115200\n control class = 2\n mode = character 232\n"
               " flow control = hardware\n set echo mode flag\n clear nostatus mode flag",
               {"BeginSerialPort(1)", "SetBaud(115200)", "SetControlClass(2)",
                "SetSerialMode(63)", "SetFlowControl(1)", "SetSerialFlag(128)",
                "ClearSerialFlag(64)"}),
        Device("SerialModes",
               "serial port 255 mode = block 232 mode = block 422 mode = character 422\n"
               "mode = dynair_odd_parity mode = character232_stat",
               {"BeginSerialPort(255)", "SetSerialMode(0)", "SetSerialMode(1)",
                "SetSerialMode(2)", "SetSerialMode(5)", "SetSerialMode(191)"}),
        Device("BaudTakes32Bits", "serial port 2 baud = 4294967295",
               {"BeginSerialPort(2)", "SetBaud(4294967295)"}),
        Device("TopologyWithoutSizes", "internal topology",
               {"BeginTopology(0)"}),
        Device("TopologyWithThreeSizes", "external topology (1, 2, 3) end topology",
               {"BeginSizedTopology(1, 1, 1, 2, 2, 3)"}),
        Device("TopologyWithFiveSizesBaseAndLinks",
               "internal topology (1, 2, 3, 4, 5) base front link (1, 2) back link (3, 4)"
               " end topology",
               {"BeginSizedTopology(0, 1, 2, 3, 4, 5)", "SetTopologyBase()", "AddFrontLink(1, 2)",
                "AddBackLink(3, 4)"}),
        Device("SplitLines", "internal topology\n80, 24  80, 24\nexpandable 16, 16\nfront link (1, 2)",
               {"BeginTopology(0)", "SetInternalTopology(80, 24, 0, 0)",
                "SetInternalTopology(80, 24, 0, 0)", "SetInternalTopology(16, 16, 0, 1)",
                "AddFrontLink(1, 2)"}),
        Device("ReplicatedLine", "internal topology expandable 16, 16 replicate 255 back link (1, 2)",
               {"BeginTopology(0)", "SetInternalTopology(16, 16, 255, 1)", "AddBackLink(1, 2)"}),
        Device("LinksOnly", "external topology front link (1, 2)",
               {"BeginTopology(1)", "AddFrontLink(1, 2)"}),
        Device("Bindings", "binding = 'T1' binding = T1 binding = 0x20",
               {"AddBinding(0x00000010)", "AddBinding(0x00000010)", "AddBinding(0x00000020)"}),
        Device("Monitors", "monitor 5 output 3 index 2 monitor 'V' input 7 monitor V channel 1",
               {"SetMonitor(1, 2, 5, 3)", "SetMonitor(0, 0, 5, 7)", "SetMonitor(2, 0, 5, 1)"}),
        Device("VMBindings",
               "vm binding a = 'V' vm binding 7 = 3 vm binding = 0x10006 vm binding 'x' = 3",
               {"SetVMBinding(5, 0)", "SetVMBinding(3, 7)", "SetVMBinding(6, 0)",
                "SetVMBinding(3, 0)"}),
        Device("Buttons",
               "button 4 binding = macro 7\nbutton 5 binding = preset 2\n"
               "button 6 binding = 'V' b preset 3\nbutton 7 binding = nop\n"
               "button 8 binding = 1 output 12\nbutton 9 binding = V 66 input 13\n"
               "button 10 binding = 0x2 channel 14\nbutton 11 binding = 3 9 preset 1",
               {"BindButtonMacro(4, 7)", "BindButtonPreset(5, 2)", "BindButtonVMPreset(6, 5, 0, 3)",
                "BindButtonNop(7)", "BindButtonSwitch(1, 8, 1, 0, 12)",
                "BindButtonSwitch(0, 9, 5, 66, 13)", "BindButtonSwitch(2, 10, 2, 0, 14)",
                "BindButtonVMPreset(11, 3, 9, 1)"}),
        Device("Passwords", "password = 1 2 3 4 5\npassword 2 = 9 9\npassword 65536 = 0",
               {"SetPassword(0, [1 2 3 4 5], 0)", "SetPassword(1, [9 9], 0)",
                "SetPassword(65535, [0], 0)"}),
        Device("Keys", "source button 1 = 4 destination button 2 = 5 level button 3 = 6",
               {"MapKey(0, 1, 4)", "MapKey(1, 2, 5)", "MapKey(2, 3, 6)"}),
        Device("Slots", "io slot 3 = 0x2a io slot 4 = 0x12345 center slot 2 = 0x3F cpu slot 1 = 0x100",
               {"SetIOSlot(3, 42)", "SetIOSlot(4, 9029)", "SetCenterSlot(2, 63)",
                "SetCPUSlot(1, 256)"}),
        Device("DisplaySerialNumberSubVM",
               "display = 2 serial number = \"SN 'quoted'\" sub_vm 1 = 'V' sub_vm 2 = W",
               {"SetDisplay(2)", "SetSerialNumber('SN 'quoted'')", "AddSubVM(1, 'V')",
                "AddSubVM(2, 'W')"}),
        Device("StatementsInAnyOrder",
               "display = 1 serial port 1 baud = 9600 input slot size = 8 serial port 2",
               {"SetDisplay(1)", "BeginSerialPort(1)", "SetBaud(9600)", "SetInputSlotSize(8)",
                "BeginSerialPort(2)"})));

// The mapping class depends on how the channel was numbered: a bracket list defaults to 2, a
// single number to 0, and a word such as "offset" overrides it for its own group. A descending
// range adds nothing, so "5..3" gives an empty list and "6..4" vanishes between its neighbours. A
// repeated matrix flag keeps its first value, and a matrix without flag lines makes no call at
// all. Connectors without a "slot" list get slot 1.
INSTANTIATE_TEST_SUITE_P(
    VMStatements, ParserStatement,
    testing::Values(
        VM("FlagOnNodes", "set sync flag 'T1' 0x30 T2", {"SetFlagOnNodes(2, [0x00000010 0x00000030 0x00000020])"}),
        VM("FlagWithoutNodes", "set symmetric flag", {"SetFlagOnNodes(1, [])"}),
        VM("MasterPriorities",
           "set 'T1' master priority = 3 set T2 master priority = 255 set 0x30 master priority = 0",
           {"SetMasterPriority(0x00000010, 3)", "SetMasterPriority(0x00000020, 255)",
            "SetMasterPriority(0x00000030, 0)"}),
        VM("ColonAlone", ":", {}),
        VM("SignalSet", "set implicit flag : signal set = 'Cam':'T1':1 'Mics' Other : 0x30 : 2 Last",
           {"SetFlagOnNodes(0, [])", "AddSignalSetOnEnclosure('Cam', 0x00000010, 1)",
            "AddSignalSet('Mics')", "AddSignalSetOnEnclosure('Other', 0x00000030, 2)",
            "AddSignalSet('Last')"}),
        VM("MatrixKeepsTheFirstValueOfAFlag",
           "matrix 'pm' nodm = on transpose = off mcs_bit5 = 65535 nodm = off",
           {"BeginMatrix('pm', {0=1 1=0 5=65535})"}),
        VM("MatrixWithoutFlagLinesCallsNothing", "matrix 'a' matrix b transpose = 1",
           {"BeginMatrix('b', {1=1})"}),
        VM("ChannelWithNameDescriptionAndGroups",
           "input 'In 1' \"First\" 1\n 'T1' direct (1, 2) slot (2 3)",
           {"BeginChannel(0, [1], 'In 1', 'First')", "MapConnectors(0x00000010, [1 2], [2 3], 0)"}),
        VM("ChannelWithoutNameOrDescriptionAfterOneWithBoth",
           "input 'In 1' \"First\" 1 T1 (1)\noutput 2 T1 (2)\nchannel Both \"\" 3 'T1' (3)",
           {"BeginChannel(0, [1], 'In 1', 'First')", "MapConnectors(0x00000010, [1], [1], 0)",
            "BeginChannel(1, [2], null, null)", "MapConnectors(0x00000010, [2], [1], 0)",
            "BeginChannel(2, [3], 'Both', '')", "MapConnectors(0x00000010, [3], [1], 0)"}),
        VM("MappingClassesAndTheirDefaultAfterABracketList",
           "output [1..4, 10] T1 (1) (2..3) offset (4) offset spanning (5) spanning (6)"
           " sequenced (7) sequential (8)",
           {"BeginChannel(1, [1 2 3 4 10], null, null)",
            "MapConnectors(0x00000010, [1], [1], 2)", "MapConnectors(0x00000010, [2 3], [1], 2)",
            "MapConnectors(0x00000010, [4], [1], 3)", "MapConnectors(0x00000010, [5], [1], 4)",
            "MapConnectors(0x00000010, [6], [1], 1)", "MapConnectors(0x00000010, [7], [1], 2)",
            "MapConnectors(0x00000010, [8], [1], 2)"}),
        VM("DefaultMappingAfterOneNumberIsDirect", "channel \"both\" 3 T1 (1) 0x30 T2 (2)",
           {"BeginChannel(2, [3], null, 'both')", "MapConnectors(0x00000010, [1], [1], 0)",
            "MapConnectors(0x00000020, [2], [1], 0)"}),
        VM("JoinForm", "join channel 'J' 3 { 1, 'V', 0x7 } join output 4 { V }",
           {"BeginChannel(2, [3], 'J', null)", "EndChannel([1 5 7])",
            "BeginChannel(1, [4], null, null)", "EndChannel([5])"}),
        VM("PlainFormDiscardsABraceList", "input 4 { 1, V } output 5",
           {"BeginChannel(0, [4], null, null)", "BeginChannel(1, [5], null, null)"}),
        VM("NumberLists", "input [1 3..5 , 7 9 6..4 65534..65535 ,0]",
           {"BeginChannel(0, [1 3 4 5 7 9 65534 65535 0], null, null)"}),
        VM("LocalPresets",
           "local preset 'P1' \"Morning\" 1\n switch 1 -> 3..5\n switch 2 - > 5..3\n"
           " disconnect input 1, 2\n disconnect output 7\nend preset\nlocal preset 2",
           {"BeginLocalPreset(1, 'P1', 'Morning')", "AddSwitch(1, [3 4 5])", "AddSwitch(2, [])",
            "AddDisconnectInput([1 2])", "AddDisconnectOutput([7])",
            "BeginLocalPreset(2, null, null)"}),
        VM("Partitions",
           "partition 1\n 'T1' input [1..4] index (1 2) offset 2\n 0x30 output [5 . . 6] index (3)",
           {"BeginPartition(1)", "AddPartitionInputs(0x00000010, 1, 4, 2, [1 2])",
            "AddPartitionOutputs(0x00000030, 5, 6, 0, [3])"}),
        VM("ChannelsPresetsAndPartitionsInAnyOrder",
           "input 1 local preset 1 partition 2 output 2 T1 (1) local preset 3",
           {"BeginChannel(0, [1], null, null)", "BeginLocalPreset(1, null, null)",
            "BeginPartition(2)", "BeginChannel(1, [2], null, null)",
            "MapConnectors(0x00000010, [1], [1], 0)", "BeginLocalPreset(3, null, null)"})));

// --- Errors -------------------------------------------------------------------

struct ErrorCase {
    const char* name;
    // Must be a std::string built with the s suffix wherever the text holds a NUL byte. Converted
    // from a plain literal it would end at that byte, and the case would test a shorter text than
    // it shows.
    std::string text;
    // The complete message, from the line number and the token in quotes to the reason. Control
    // characters in a refused name appear as escapes such as \x0a, whereas a token in a syntax or
    // undeclared-name error keeps its line feeds as they are.
    std::string error;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// Has its own type rather than sharing the statement suite, since its parameter carries an
// expected error in place of expected calls.
class ParserError : public testing::TestWithParam<ErrorCase> {};

// The failure is asserted first because a parse that ends well has no place or message worth
// comparing. The calls made before the error aren't listed in the cases, but the last check still
// covers them: the parser thread must give an equal record, calls included.
TEST_P(ParserError, EndsTheParseNamingLineAndToken) {
    const ParseRecord record = ParseText(GetParam().text);
    ASSERT_TRUE(record.failed);
    EXPECT_TRUE(record.placed);
    EXPECT_EQ(record.error, GetParam().error);
    EXPECT_EQ(ParseConcurrently(GetParam().text), record);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ParserError,
    testing::Values(
        ErrorCase{"StrayKeyword", "\n\ninput 1", "line 3: 'input': syntax error"},
        ErrorCase{"StrayCharacter", "signal S = video @", "line 1: '@': syntax error"},
        ErrorCase{"KeywordsNoStatementTakes", "declare torvane T 0x1\ndescribe",
                  "line 2: 'describe': syntax error"},
        ErrorCase{"Width", "declare torvane T 0x1 width", "line 1: 'width': syntax error"},
        ErrorCase{"TwoWordKeywordOverLines", "declare torvane T 0x1 end declare\nserial\n\nport 1",
                  "line 4: 'serial\n\nport': syntax error"},
        ErrorCase{"EndOfInputInsideABlock", "declare torvane T 0x1\n  display = 1\n",
                  "line 3: '': syntax error"},
        ErrorCase{"UnterminatedName", "declare torvane 'T1", "line 1: '': syntax error"},
        ErrorCase{"EmptyBareName", "declare torvane 0x1", "line 1: '0x1': syntax error"},
        ErrorCase{"QuoteOfTheOtherKindDoesNotClose", "declare torvane 'T\" 0x1",
                  "line 1: '': syntax error"},
        ErrorCase{"WrongBlockEnd", "declare torvane T 0x1 end define",
                  "line 1: 'define': syntax error"},
        ErrorCase{"NulByte", "signal S\0 = video"s, "line 1: '\\0': syntax error"},
        ErrorCase{"SerialNumberNeedsQuotes", "declare torvane T 0x1\nserial number = abc",
                  "line 2: 'abc': syntax error"},
        ErrorCase{"QuotedFlagWord", "declare torvane A 0x1 end declare define V 1\nset 'sync' flag 'A'",
                  "line 2: 'flag': syntax error"},
        ErrorCase{"QuotedFlagWordOfAnUndeclaredName", "define V 1\nset 'sync' flag",
                  "line 2: 'flag': syntax error"},
        ErrorCase{"CommaBeforeARange", "define V 1 local preset 1\nswitch 1 -> 1, 3..5",
                  "line 2: '.': syntax error"},
        ErrorCase{"ProductTypeLaterInTheBlock",
                  "declare torvane T 0x1\ndisplay = 1\nproduct type = 3",
                  "line 3: 'product type': syntax error"},
        ErrorCase{"ReplicateAfterASplitLine",
                  "declare torvane T 0x1 internal topology\n80, 24\n80, 24 replicate 2",
                  "line 3: 'replicate': syntax error"},
        ErrorCase{"SerialLineAfterAnotherStatement",
                  "declare torvane T 0x1 serial port 1\ndisplay = 1\nbaud = 9600",
                  "line 3: 'baud': syntax error"},
        ErrorCase{"SetBeforeMatrixOnly", "define V 1 matrix m nodm = on\nset sync flag",
                  "line 2: 'set': syntax error"},
        ErrorCase{"EmptyConnectorList", "declare torvane T 0x1 end declare define V 1\ninput 1 T ()",
                  "line 2: ')': syntax error"},
        ErrorCase{"UndeclaredNode", "declare torvane T1 0x1\nbinding = 'T2'",
                  "line 2: 'T2': undeclared reference to node"},
        ErrorCase{"UndeclaredBareParticipant",
                  "declare torvane T 0x1 end declare define V 1\ninput 1 U (1)",
                  "line 2: 'U': undeclared reference to node"},
        ErrorCase{"UndeclaredNameOnTheLineAfterItsQuote",
                  "declare torvane T 0x1 end declare define V 1\ninput 1 '\nU' (1)",
                  "line 3: '\nU': undeclared reference to node"},
        ErrorCase{"EmptyQuotedNodeName", "declare torvane T 0x1\nbinding = ''",
                  "line 2: '': undeclared reference to node"},
        ErrorCase{"UnterminatedNodeName",
                  "declare torvane T 0x1 end declare define V 1\ninput 1 'T (1)",
                  "line 2: '': syntax error"},
        ErrorCase{"UnterminatedUndeclaredNodeName",
                  "declare torvane T 0x1 end declare define V 1\ninput 1 'U (1)",
                  "line 2: '': syntax error"},
        ErrorCase{"NodeDeclaredFurtherDown",
                  "declare lm32Controller P 0x1\n  binding = 'T1'\nend declare\n"
                  "declare torvane 'T1' 0x2\nend declare",
                  "line 2: 'T1': undeclared reference to node"},
        ErrorCase{"NodeNamesCompareCase", "declare torvane A 0x1 end declare define V 1\nset a master priority = 1",
                  "line 2: 'a': undeclared reference to node"},
        ErrorCase{"UndefinedVM", "declare lm32Controller P 0x1\nmonitor 'NoVM' input 1",
                  "line 2: 'NoVM': undefined reference to virtual matrix"},
        ErrorCase{"UndefinedVMInADiscardedList", "define V 1 input 1 { 1, W }",
                  "line 1: 'W': undefined reference to virtual matrix"},
        ErrorCase{"UndefinedNodeKind", "declare Torvane 'T' 0x1", "line 1: 'Torvane': undefined symbol"},
        ErrorCase{"UndefinedSignalType", "\nsignal S = loud", "line 2: 'loud': undefined symbol"},
        ErrorCase{"UndefinedVMFlagNamesTheWord", "define V 1\n set bogus\n flag",
                  "line 2: 'bogus': undefined symbol"},
        ErrorCase{"UndefinedMatrixFlag", "define V 1 matrix m\n bit16 = on",
                  "line 2: 'bit16': undefined symbol"},
        ErrorCase{"UndefinedKeyKind", "declare torvane T 0x1\nlevels button 1 = 2",
                  "line 2: 'levels': undefined symbol"},
        ErrorCase{"UndefinedSerialFlag", "declare torvane T 0x1 serial port 1\nset loud mode flag",
                  "line 2: 'loud': undefined symbol"},
        ErrorCase{"UndefinedFlowControl", "declare torvane T 0x1 serial port 1\nflow control = Both",
                  "line 2: 'Both': undefined symbol"},
        ErrorCase{"UndefinedSerialMode", "declare torvane T 0x1 serial port 1\nmode = block232x",
                  "line 2: 'block232x': undefined symbol"},
        ErrorCase{"RelocatedMappingClass", "define V 1\ninput 'A' 5, direct",
                  "line 2: 'direct': ZCF 2.0 syntax relocates mapping class definitions"},
        ErrorCase{"RelocatedOffsetSpanning", "define V 1\noutput [1] , offset spanning",
                  "line 2: 'offset': ZCF 2.0 syntax relocates mapping class definitions"},
        ErrorCase{"RelocatedNaming", "define V 1\ninput 5, name",
                  "line 2: 'name': ZCF 2.0 syntax relocates I/O naming"},
        ErrorCase{"RelocatedExportNaming", "define V 1\ninput 5, export name",
                  "line 2: 'name': ZCF 2.0 syntax relocates I/O naming"},
        ErrorCase{"RelocatedLocalNaming", "define V 1\ninput 5, local\nname",
                  "line 3: 'name': ZCF 2.0 syntax relocates I/O naming"},
        ErrorCase{"ObsoleteSuffixOfAnotherShape", "define V 1\ninput 5, 'name'",
                  "line 2: ''': syntax error"},
        ErrorCase{"CutTo79Characters", "declare torvane T 0x1 binding = " + std::string(100, 'n'),
                  ("line 1: '" + std::string(100, 'n')).substr(0, 79)},
        // A name that a saved file could not hold, placed where it starts.
        ErrorCase{"NameHoldingALineFeed", "\n\ndeclare torvane 'T\n1' 0x1",
                  "line 3: 'T\\x0a1': line break or NUL byte in name"},
        ErrorCase{"NameHoldingANulByte", "declare torvane 'T\0' 0x1"s,
                  "line 1: 'T\\x00': line break or NUL byte in name"},
        ErrorCase{"SignalNameOverThreeLines", "signal 'S\n\nT' = video",
                  "line 1: 'S\\x0a\\x0aT': line break or NUL byte in name"},
        ErrorCase{"ChannelNameHoldingACarriageReturn", "define V 1\ninput 'A\rB' 1",
                  "line 2: 'A\\x0dB': line break or NUL byte in name"},
        ErrorCase{"PresetNameHoldingANulByte", "define V 1\nlocal preset 'a\0b' 1"s,
                  "line 2: 'a\\x00b': line break or NUL byte in name"},
        ErrorCase{"VMNameHoldingACRLF", "define 'V\r\n1' 1",
                  "line 1: 'V\\x0a1': line break or NUL byte in name"},
        ErrorCase{"LineCountedInsideQuotedTexts",
                  "signal S \"two\nlines\" = video\nsignal T \"x\" = video $",
                  "line 3: '$': syntax error"}));

// A block whose node the builder refuses.
TEST(ZCFParser, EndRefusedByTheBuilderIsAnInvalidNode) {
    ParseOptions options;
    // One answer for each End() in order: the VM block is accepted and the device block refused.
    // The refusal has to come second to show that blocks completed earlier keep their calls.
    options.endAnswers = {true, false};
    const ParseRecord record = ParseText(
        "define V 1 end define\ndeclare torvane T 0x1\nend\ndeclare\nsignal S = video", options);
    ASSERT_TRUE(record.failed);
    EXPECT_EQ(record.error, "line 4: 'declare': invalid or incomplete node detected");
    // What came before stays done; nothing after.
    EXPECT_EQ(record.calls, (Calls{"Declare(34, 0x00000001, 'V', null)", "End()",
                                   "Declare(1, 0x00000001, 'T', null)", "End()"}));

    // A parser on a thread of its own reads on past the "end"; the builder's
    // verdict stops the build at the same place with the same error.
    EXPECT_EQ(ParseConcurrently(
                  "define V 1 end define\ndeclare torvane T 0x1\nend\ndeclare\nsignal S = video",
                  options),
              record);

    // The refusal now falls on the very first block, one opened by "define", so the same error
    // must name "define" instead. Only the message is compared here, because the calls were
    // covered above.
    options.endAnswers = {false};
    EXPECT_EQ(ParseText("define V 1\nend define", options).error,
              "line 2: 'define': invalid or incomplete node detected");
    EXPECT_EQ(ParseConcurrently("define V 1\nend define", options).error,
              "line 2: 'define': invalid or incomplete node detected");
}

// A board the builder refuses is placed at its id, on the parser's thread or
// not, read in place or from a stream.
TEST(ZCFParser, ABoardTheBuilderRefusesIsPlacedAtItsId) {
    ParseOptions options;
    // The builder answers no for these two ids. Zero is among them to show that a zero id is put
    // to the builder like any other, and isn't taken for an empty slot.
    options.refusedBoards = {0x1ff, 0};
    const std::vector<std::pair<std::string, std::string>> cases{
        {"declare torvane T 0x1\n io slot 1 = 0x101\n io slot 2 = 0x1ff\n io slot 3 = 0x101",
         "line 3: '0x1ff': no such board"},
        {"declare torvane T 0x1\n\n cpu slot 1 =\n\n 0x0\nend declare",
         "line 5: '0x0': no such board"},
        {"declare torvane T 0x1 center slot 1 = 0x1FF end declare",
         "line 1: '0x1FF': no such board"},
    };
    for (const auto& [text, error] : cases) {
        // Adds the text to any failure message inside the loop, since the checks themselves don't
        // say which case they belong to.
        SCOPED_TRACE(text);
        // The refused call is itself recorded. In the second and third texts it is the one slot
        // statement there is, so the check below, that the last call is a slot call, holds only if
        // the builder noted it before refusing.
        const ParseRecord record = ParseText(text, options);
        ASSERT_TRUE(record.failed);
        EXPECT_TRUE(record.placed);
        EXPECT_EQ(record.error, error);
        // Nothing after the refused statement reached the builder.
        EXPECT_NE(record.calls.back().find("Slot("), std::string::npos);
        EXPECT_EQ(ParseConcurrently(text, options), record);
        // With blocks of three bytes an id such as 0x1ff is spread over at least two reads, so its
        // text and place have to survive a refill of the buffer.
        EXPECT_EQ(test_support::ParseStream(text, 3, options), record);
    }
}

// --- Numbers that do not fit their field ------------------------------------

struct RangeCase {
    const char* name;
    std::string fits;     // a statement with the largest value the field takes
    std::string tooLarge; // the same field one above
    // The message for tooLarge. It names the number as written, not a truncated value, so a reader
    // can find it in the file.
    std::string error;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

// Each parameter leads to two parses, one on either side of the limit, so a limit that is off by
// one fails in whichever direction it moved.
class ParserNumberRange : public testing::TestWithParam<RangeCase> {};

constexpr const char* kRangePreamble =
    "define V 1 end define\ndeclare torvane T 0x1\n";

// The statements stand in a device block; those that begin with "end declare"
// close it and go on in the block of VM 'W'.
std::string InBlock(const std::string& statement) {
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the statement begins with "end declare". One that merely contains those words further on
    // doesn't count.
    const bool vm = statement.rfind("end declare", 0) == 0;
    // The block end must fit whatever the statement leaves open. "end declare define W 2 partition
    // 255" leaves W open and gets "end define". That is also why some fitting statements end in a
    // bare "define W 2": they closed their device themselves and need an open VM block for the
    // added end to close.
    return kRangePreamble + statement + (vm ? "\nend define" : "\nend declare");
}

// The fitting value must carry the parse through to the end of the text, block end included. For
// the other value the parse stops at the number, so what InBlock adds behind it is never reached.
TEST_P(ParserNumberRange, AcceptsTheLargestValueAndRefusesOneMore) {
    const ParseRecord good = ParseText(InBlock(GetParam().fits));
    EXPECT_FALSE(good.failed) << good.error;
    const ParseRecord bad = ParseText(InBlock(GetParam().tooLarge));
    ASSERT_TRUE(bad.failed);
    EXPECT_EQ(bad.error, GetParam().error);
}

// Limits follow the field and not the way the number is written: a byte ends at 255, a 16-bit
// field at 65535, the signed product type at 2147483647. Hex numbers may use 32 bits even where a
// decimal one may not, so "define W 0xffffffff" passes and "define W 65536" doesn't. The password
// number is tested at its lower end, because it counts from one and 0 would have no place. Very
// long numbers must be refused as out of range too, without wrapping round to a small value.
INSTANTIATE_TEST_SUITE_P(
    Fields, ParserNumberRange,
    testing::Values(
        RangeCase{"SlotSize", "input slot size = 65535", "input slot size = 65536",
                  "line 3: '65536': number out of range"},
        RangeCase{"SerialPortIsAByte", "serial port 255", "serial port 256",
                  "line 3: '256': number out of range"},
        RangeCase{"ControlClass", "serial port 1 control class = 65535",
                  "serial port 1 control class = 65536", "line 3: '65536': number out of range"},
        RangeCase{"Baud", "serial port 1 baud = 4294967295", "serial port 1 baud = 4294967296",
                  "line 3: '4294967296': number out of range"},
        RangeCase{"ReplicateIsAByte", "internal topology 1, 2 replicate 255",
                  "internal topology 1, 2 replicate 256", "line 3: '256': number out of range"},
        RangeCase{"TopologySize", "internal topology (65535, 1, 1)",
                  "internal topology (1, 65536, 1)", "line 3: '65536': number out of range"},
        RangeCase{"ModifierIsAByte", "vm binding 255 = 1", "vm binding 256 = 1",
                  "line 3: '256': number out of range"},
        RangeCase{"VMNumber", "monitor 65535 input 1", "monitor 65536 input 1",
                  "line 3: '65536': number out of range"},
        RangeCase{"Button", "button 65535 binding = nop", "button 65536 binding = nop",
                  "line 3: '65536': number out of range"},
        RangeCase{"PasswordNumber", "password 65536 = 1", "password 0 = 1",
                  "line 3: '0': number out of range"},
        RangeCase{"PasswordDigit", "password = 65535", "password = 1 65536",
                  "line 3: '65536': number out of range"},
        RangeCase{"BoardSlot", "io slot 65535 = 0x1", "cpu slot 65536 = 0x1",
                  "line 3: '65536': number out of range"},
        RangeCase{"ProductTypeIsSigned",
                  "end declare declare torvane U 0x2 product type = 2147483647 end declare define W 2",
                  "end declare declare torvane U 0x2 product type = 2147483648",
                  "line 3: '2147483648': number out of range"},
        RangeCase{"FortyDigits", "display = 65535",
                  "display = 1234567890123456789012345678901234567890",
                  "line 3: '1234567890123456789012345678901234567890': number out of range"},
        RangeCase{"PartitionIsAByte", "end declare define W 2 partition 255",
                  "end declare define W 2 partition 256", "line 3: '256': number out of range"},
        RangeCase{"MasterPriorityIsAByte", "end declare define W 2 set T master priority = 255",
                  "end declare define W 2 set T master priority = 256",
                  "line 3: '256': number out of range"},
        RangeCase{"MatrixFlagValue", "end declare define W 2 matrix m nodm = 65535",
                  "end declare define W 2 matrix m nodm = 65536",
                  "line 3: '65536': number out of range"},
        RangeCase{"DefineNumber", "end declare define W 65535",
                  "end declare define W 65536", "line 3: '65536': number out of range"},
        RangeCase{"RangeEnd", "end declare define W 2 input [65535..65535]",
                  "end declare define W 2 input [1..65536]",
                  "line 3: '65536': number out of range"},
        RangeCase{"SignalSetMatrix", "end declare define W 2 signal set = S:T:65535",
                  "end declare define W 2 signal set = S:T:65536",
                  "line 3: '65536': number out of range"},
        // Hexadecimal numbers: exactly, into the width of their field.
        RangeCase{"HexAddress",
                  "end declare declare torvane U 0xffffffff end declare define W 2",
                  "end declare declare torvane U 0x100001001",
                  "line 3: '0x100001001': number out of range"},
        RangeCase{"HexOfTenThousandDigits", "end declare declare torvane U 0x1 end declare define W 2",
                  "end declare declare torvane U 0x" + std::string(10000, 'f'),
                  ("line 3: '0x" + std::string(10000, 'f')).substr(0, 79)},
        RangeCase{"HexNodeReference", "binding = 0xffffffff", "binding = 0x100000000",
                  "line 3: '0x100000000': number out of range"},
        RangeCase{"HexBoardId", "io slot 1 = 0xffffffff", "io slot 1 = 0x100000000",
                  "line 3: '0x100000000': number out of range"},
        RangeCase{"HexVMReference", "monitor 0xffffffff input 1", "monitor 0x100000000 input 1",
                  "line 3: '0x100000000': number out of range"},
        RangeCase{"HexDefineNumber", "end declare define W 0xffffffff",
                  "end declare define W 0x100000000",
                  "line 3: '0x100000000': number out of range"}));

// --- Bounds -------------------------------------------------------------------

// The parse ended at the end of the text (error empty) or with the error.
void ExpectOutcome(const ParseRecord& record, const std::string& error, const std::string& text) {
    // An empty expected error means that the text must parse. Both branches use EXPECT, so a loop
    // over many cases goes on after a failure and reports the others as well; the text in the
    // message tells which case it was.
    if (error.empty()) {
        EXPECT_FALSE(record.failed) << text << ": " << record.error;
    } else {
        EXPECT_EQ(record.error, error) << text;
    }
}

// The upper end is the largest 16-bit number. A loop that counted in 16 bits up to and including
// it would wrap from 65535 to 0 and never finish, so reaching the end of this test is part of what
// it checks.
TEST(ZCFParser, ARangeUpToTheLargestNumberEnds) {
    const ParseRecord record = ParseText("define V 1 input [65530..65535]\nend define");
    EXPECT_FALSE(record.failed) << record.error;
    // Index 0 is the declaration of V, so the channel is call 1. Using at() makes a missing call
    // an exception that fails the test, where operator[] would read past the end.
    EXPECT_EQ(record.calls.at(1), "BeginChannel(0, [65530 65531 65532 65533 65534 65535], null, null)");

    // All 65536 values fill a list exactly to the default limit and are still accepted. One number
    // more is refused, as the end of the next test shows.
    const ParseRecord all = ParseText("define V 1 input [0..65535]\nend define");
    EXPECT_FALSE(all.failed) << all.error;
}

TEST(ZCFParser, NoListGrowsPastItsLimit) {
    ParseOptions options;
    // A small limit lets each kind of list be tried at exactly four entries and at five without
    // long texts.
    options.maxListLength = 4;
    const std::string vm = "declare torvane T 0x1 end declare define V 1\n";
    struct Case {
        std::string text;
        std::string error;  // empty: parses
    };
    // The place shows when the excess is noticed. A range is checked with its end number in hand,
    // so [1..5] fails at '5'. A single number in brackets is added once the token after it has
    // been read, so [1..3 4 5] fails at ']'. A descending range adds nothing: [5..1 1..4] holds
    // four numbers and passes. Connector and slot lists are counted apart, so four of each fit.
    const std::vector<Case> cases = {
        {vm + "input [1..4] T (1 2 3 4) slot (1..4)", ""},
        {vm + "input [1..5]", "line 2: '5': list too long"},
        {vm + "input [1..3 4 5]", "line 2: ']': list too long"},
        {vm + "input [1 2 3 4 , 5]", "line 2: ']': list too long"},
        {vm + "input [0..65535]", "line 2: '65535': list too long"},
        {vm + "input [5..1 1..4]", ""},
        {vm + "join input 1 { 1, 1, 1, 1 }", ""},
        {vm + "join input 1 { 1, 1, 1, 1, 1 }", "line 2: '1': list too long"},
        {vm + "set sync flag T T T T", ""},
        {vm + "set sync flag T T T T 0x1", "line 2: '0x1': list too long"},
        {"declare torvane T 0x1 password = 1 2 3 4 5", "line 1: '5': list too long"},
    };
    // The added block end serves the cases that must parse, all of which leave V open. The
    // password case stands in a device block, but it fails before the end is read.
    for (const Case& c : cases) {
        ExpectOutcome(ParseText(c.text + "\nend define", options), c.error, c.text);
    }

    // The limit of every parse unless told otherwise: each 16-bit number once.
    const ParseRecord once = ParseText(vm + "input [0..65535 1]\nend define");
    // The range alone fills the default limit of 65536, and the extra 1 makes 65537 entries,
    // although that value is already in the list. The limit counts entries and not distinct
    // numbers.
    EXPECT_EQ(once.error, "line 2: ']': list too long");
}

// Channel lines, participant lines and switch lines are mostly read a phrase
// at a time from the bytes in hand; every form reads as it does token by
// token (a stream in blocks of one byte), calls, lines and errors alike.
TEST(ZCFParser, PhrasesReadInOneGoReadAsTokenByToken) {
    ParseOptions options;
    // Three entries are enough for lists such as (1 2 3) to pass and for four to fail, so the
    // limit is met inside a phrase as well as between tokens.
    options.maxListLength = 3;
    const std::string head = "declare torvane 'T' 0x1 end declare\ndefine 'V' 1\n";
    const std::string channel = "input 'IN 1' \"In\" 1\n";
    const std::string preset = "local preset 'P' \"Preset\" 1\n";
    struct Case {
        std::string body;
        std::string error;  // empty: parses
    };
    const std::vector<Case> cases = {
        // Participant lines.
        {channel + "'T' direct (1, 2)", ""},
        {channel + "'T' (1 2 3)", ""},
        {channel + "'T' direct ( , 1 ,2 )", ""},
        {channel + "'T' direct (\n1,\r\n2\n)\n'T' (3) slot (1, 2)", ""},
        {channel + "'T' direct (007, 65535)", ""},
        {channel + "'T' direct (1..3)", ""},
        {channel + "'T' direct (1 // one\n)", ""},
        {channel + "'T' directly (1)", "line 4: 'directly': undeclared reference to node"},
        {channel + "'T' direct-x (1)", "line 4: 'direct-x': undeclared reference to node"},
        {channel + "'T' spanning (1) offset spanning (2) offset (3)", ""},
        {channel + "'T' direct (65536)", "line 4: '65536': number out of range"},
        {channel + "'T' direct (99999999999)", "line 4: '99999999999': number out of range"},
        {channel + "'T' direct (1, 2, 3, 4)", "line 4: ')': list too long"},
        {channel + "'T' direct (1,,2)", "line 4: ',': syntax error"},
        {channel + "'T' direct (1,)", "line 4: ')': syntax error"},
        {channel + "'T' direct ()", "line 4: ')': syntax error"},
        {channel + "'T' direct (1a)", "line 4: 'a': syntax error"},
        {channel + "'T' direct (0x1)", "line 4: '0x1': syntax error"},
        {channel + "'T' direct (1.2)", "line 4: '2': syntax error"},
        {channel + "'T' direct (1", "line 5: 'end': syntax error"},
        {channel + "'U' direct (1)", "line 4: 'U': undeclared reference to node"},
        {channel + "'T\nU' direct (1)", "line 5: 'T\nU': undeclared reference to node"},
        {channel + "'' direct (1)", "line 4: '': undeclared reference to node"},
        {channel + "'T", "line 6: '': syntax error"},
        {channel + "'T' (1)\ninput 'IN 2' \"In\" 2\n'T' (2)\n\noutput 'O' \"O\" 1", ""},
        {channel + "'T' (1) // next\n  input 'IN 2' \"In\" 2", ""},
        {channel + "'T' (1)\ninputs 'IN 2' \"In\" 2", "line 5: 'inputs': undeclared reference to node"},
        {channel + "'T' (1)\ninput_2 'IN 2' \"In\" 2", "line 5: 'input_2': undeclared reference to node"},
        // Channel lines.
        {"output 'OUT 1' \"Out\" 2", ""},
        {"input\n'IN 1'\n\"In\"\n3\n'T' (1)", ""},
        {"input \"In\" 4", ""},
        {"input IN \"In\" 5", ""},
        {"input 'IN' '' 5", "line 3: ''': syntax error"},
        {"input 'IN' \"\" 6", ""},
        {"input 'IN' \"In\nput\" 7", ""},
        {"input 'IN' \"In\" [1..3]", ""},
        {"input 'IN' \"In\" 65536", "line 3: '65536': number out of range"},
        {"input 'IN' \"In\" 1x", "line 3: 'x': undeclared reference to node"},
        {"input 'IN' \"In\" 0x1", "line 3: '0x1': syntax error"},
        {"join input 'IN' \"In\" 1 { 'V' }", ""},
        // Quoted texts around 16 bytes, which a quoted run is searched by.
        {"input 'Input channel 001' \"Fifteen bytes..\" 1", ""},
        {"input 'Input channel 0001' \"Sixteen bytes...\" 1", ""},
        {"input 'Input channel 00001' \"Seventeen bytes..\" 1", ""},
        {"input 'IN' \"" + std::string(31, 'x') + "\" 1\n'" + std::string(33, 'T') + "' (1)",
         "line 4: '" + std::string(33, 'T') + "': undeclared reference to node"},
        {"input 'IN' \"" + std::string(20, 'x') + "\nput\" 8", ""},
        {"input 'IN' \"" + std::string(20, 'x') + "\r\nput\" 9", ""},
        {"input '" + std::string(17, 'x') + std::string(1, '\0') + "IN' \"In\" 11",
         "line 3: '" + std::string(17, 'x') + "\\x00IN': line break or NUL byte in name"},
        {"input 'I" + std::string(1, '\0') + "N' \"In\" 12",
         "line 3: 'I\\x00N': line break or NUL byte in name"},
        {"input 'IN' \"" + std::string(20, 'x') + std::string(1, '\0') + "put\" 13", ""},
        {"input '" + std::string(17, 'x') + "\nIN' \"In\" 10",
         "line 3: '" + std::string(17, 'x') + "\\x0aIN': line break or NUL byte in name"},
        {"inputs 'IN' \"In\" 1", "line 3: 'inputs': syntax error"},
        // Switch lines of a local preset.
        {preset + "switch 1 -> 2, 3\nswitch 2 -> 1 end preset", ""},
        {preset + "switch 1 - > ,2 3\n\nswitch 2->1\nend preset", ""},
        {preset + "switch 1 -> 2..3 end preset", ""},
        {preset + "switch 1 -> 2 switches", "line 4: 'switches': syntax error"},
        {preset + "switch 1 -> 2 // two\nend preset", ""},
        {preset + "switch 1 -> 1 2 3 4 end preset", "line 4: 'end preset': list too long"},
        {preset + "switch 65536 -> 1 end preset", "line 4: '65536': number out of range"},
        {preset + "switch 1 -> 2x end preset", "line 4: 'x': syntax error"},
        {preset + "switch 1 -> 0x2 end preset", "line 4: '0x2': syntax error"},
        {preset + "switch 1 > 2 end preset", "line 4: '>': syntax error"},
        {preset + "switch 1 -> , end preset", "line 4: 'end preset': syntax error"},
    };
    for (const Case& c : cases) {
        const std::string text = head + c.body + "\nend define\n";
        // The parse of the text in memory is the reference, and the two other ways are compared
        // with it. The literal expectation is checked last, so a case shows both whether the ways
        // agree and whether they are right.
        const ParseRecord inPlace = ParseText(text, options);
        // With one byte in hand at a time no phrase can be complete, so this run is the one that
        // reads token by token.
        EXPECT_EQ(ParseStream(text, 1, options), inPlace) << c.body;
        EXPECT_EQ(ParseConcurrently(text, options), inPlace) << c.body;
        ExpectOutcome(inPlace, c.error, c.body);
    }
    const ParseRecord record =
        ParseText(head + channel + "'T' direct (\n1,\r\n2\n) slot (2)\nend define\n");
    // The calls before this one are the declaration and End of T, the declaration of V and the
    // channel, which makes the mapping call 4. The list is spread over lines with both kinds of
    // line end and must still give [1 2], and "slot (2)" has to be read after it.
    EXPECT_EQ(record.calls.at(4), "MapConnectors(0x00000001, [1 2], [2], 0)");
    const ParseRecord longTexts = ParseText(
        head + "input 'Input channel 00001' \"" + std::string(40, 'd') + "\" 4\nend define\n");
    // Checks the texts themselves and not just that they parse: a name of 19 bytes and a
    // description of 40 must arrive whole, with no byte lost or doubled where a search step of 16
    // ends.
    EXPECT_EQ(longTexts.calls.at(3),
              "BeginChannel(0, [4], 'Input channel 00001', '" + std::string(40, 'd') + "')");
    const ParseRecord lines = ParseText(head + "input\n'IN 1'\n\"In\"\n3 'U' (1)\nend define\n");
    EXPECT_EQ(lines.error, "line 6: 'U': undeclared reference to node");
}

TEST(ZCFParser, AVeryLongFileNeedsNoDeeperStack) {
    // Statements and blocks follow one another; none nests in another, so the
    // parser's stack stays flat however many there are.
    std::string text;
    // The counter's decimal digits are put after 0x as they are, so i = 9 gives 0x10 and i = 19999
    // gives 0x20000. The addresses are thus not consecutive, but they all differ. Each block binds
    // to T0, which the first block declares itself, so the lookup has to work from inside T0's own
    // block and with up to 20000 names known.
    for (int i = 0; i < 20000; ++i) {
        text += "declare torvane T" + std::to_string(i) + " 0x" + std::to_string(i + 1) +
                " binding = T0 end declare\n";
    }
    const ParseRecord record = ParseText(text);
    EXPECT_FALSE(record.failed) << record.error;
    // Three calls for each block: the declaration, the binding and the End.
    EXPECT_EQ(record.calls.size(), 3u * 20000u);
}

// --- Every kind the writer emits reads back -----------------------------------

TEST(ZCFParser, EveryKindWordOfTheWriterReadsBack) {
    // The writer's word for each kind of a device block.
    const std::vector<std::pair<int, std::string>> words = {
        {0, "matrix"},          {1, "torvane"},          {2, "torvane128"},
        {3, "halvex"},          {4, "halvex12x8"},       {5, "halvex8x8"},
        {6, "halvex8x4"},       {7, "halvex8x4cpu32"},   {8, "halvex8x8cpu32"},
        {9, "halvex12x8cpu32"}, {10, "halvex12x4cpu32"}, {11, "eightWMBa"},
        {12, "quillet"},        {13, "fourWTRa"},        {14, "saberin"},
        {15, "torvaneQJ"},      {16, "torvaneRTV"},      {17, "status panel"},
        {18, "power supply"},   {19, "sdu16"},           {20, "front panel"},
        {21, "lm10Controller"}, {23, "torvaneRTVController"}, {24, "lm15_40key"},
        {25, "lm15_32key"},     {26, "lm15_16key"},      {27, "lm20Controller"},
        {28, "lm32Controller"}, {29, "jw8x4Controller"}, {30, "jw8x8Controller"},
        {31, "jw12x8Controller"}, {32, "qrd3"},          {33, "qrd12"},
        {37, "MSRVM"},          {38, "LoopingVM"},
    };
    for (const auto& [kind, word] : words) {
        // The name is quoted so that the kind word ends clearly before it, which matters for kinds
        // of two words such as "status panel".
        const ParseRecord record = ParseText("declare " + word + " 'N' 0x1\nend declare\n");
        EXPECT_FALSE(record.failed) << word << ": " << record.error;
        // Kind 0 has no word of its own: it reads as "matrix" of the table.
        const int expected = kind == 0 ? 1 : kind;
        // The exact comparison also catches a word that parses but maps to a neighbouring kind,
        // which a check for errors alone would let through.
        EXPECT_EQ(record.calls, (Calls{"Declare(" + std::to_string(expected) + ", 0x00000001, 'N', null)",
                                       "End()"}))
            << word;
    }
}

// --- The importer ---------------------------------------------------------------

std::string ReadGolden(const std::string& path) {
    // Opened in binary so that line ends reach the comparison as they are stored. A file that
    // can't be opened is reported by the check below and read as empty text. That check is an
    // EXPECT because GoogleTest's ASSERT macros return without a value and can't stand in a
    // function that returns a string.
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every call is followed by a line feed, the last one too, so a golden file ends with a line end
// unless there were no calls.
std::string Joined(const Calls& calls) {
    std::string text;
    for (const std::string& call : calls) text += call + "\n";
    return text;
}

// Ends in a slash, so file names are appended directly. The directory comes from a macro, which
// lets the tests run from any working directory.
const std::string kZCFDir = std::string(QV_TEST_DATA_DIR) + "/zcf/";

TEST(ZCFImporter, ReadsTheSampleIntoTheCallsOfItsGoldenFile) {
    test_support::RecordingZCFBuilder builder;
    ZCFImporter importer(builder);
    // An error leaves Import as an exception and fails the test here, before the golden file could
    // be overwritten with a partial list.
    importer.Import(kZCFDir + "parser-sample.zcf");
    const std::string golden = kZCFDir + "golden/parser-sample.calls";
    // QV_WRITE_GOLDEN=1 writes the file anew, for review before a commit.
    if (const char* write = std::getenv("QV_WRITE_GOLDEN"); write && std::string(write) == "1") {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is read back below. With the variable set the comparison is therefore
        // against what was just written, and it says nothing about the earlier contents.
        std::ofstream(golden, std::ios::binary) << Joined(builder.calls);
    }
    EXPECT_EQ(Joined(builder.calls), ReadGolden(golden));
}

// Expects text with plain line feeds. Text that already has CRLF ends would get a second carriage
// return on each line.
std::string WithCRLFEnds(const std::string& text) {
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

TEST(ZCFParser, ADigestOnlyParseTellsCallsApartWithoutWritingThem) {
    const std::string sample = ReadGolden(kZCFDir + "parser-sample.zcf");
    // The same parse is made twice, once with the calls written out and once with the digest
    // alone, so the count from the second can be checked against the list from the first.
    ParseOptions digestOnly;
    digestOnly.digestOnly = true;
    const ParseRecord lines = ParseText(sample);
    const ParseRecord digest = ParseText(sample, digestOnly);
    EXPECT_TRUE(digest.calls.empty());
    EXPECT_EQ(digest.callCount, lines.calls.size());
    EXPECT_EQ(lines.callCount, lines.calls.size());
    // Line ends and block size both differ from the reference, yet the records must be equal,
    // digest included. Blocks of five bytes let a carriage return and its line feed fall into
    // different reads.
    EXPECT_EQ(test_support::ParseStream(WithCRLFEnds(sample), 5, digestOnly), digest);
    // One argument or one call apart, each of these differs from the first.
    const std::vector<std::string> texts = {
        "signal 'Cam 1' \"Camera one\" = video",
        "signal 'Cam 1' \"Camera one\" = audio",
        "signal 'Cam 1' = video",
        "signal 'Cam 2' \"Camera one\" = video",
        "signal 'Cam 1' \"Camera one\" = video signal 'Cam 1' \"Camera one\" = video",
        "aggregate signal 'AV' = 'Cam 1' Mics",
        "aggregate signal 'AV' = 'Cam 1Mics'",
        "declare rn32 'R' 0x1 end declare",
        "declare rn32 'R' 0x2 end declare",
        "declare sixteenW 'R' 0x1 end declare",
    };
    // Holds the digests seen so far. The two aggregate signals are the subtle pair: 'Cam 1' and
    // Mics as two components spell the same characters as the single 'Cam 1Mics', so the digest
    // has to take in where one argument or call ends.
    std::set<std::uint64_t> digests;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const ParseRecord record = ParseText(text, digestOnly);
        EXPECT_FALSE(record.failed) << record.error;
        // A digest could differ merely because a statement was lost, so the number of calls is
        // compared with a parse that writes them out.
        EXPECT_EQ(record.callCount, ParseText(text).calls.size());
        // The second member of insert's result is false when the value was already in the set, so
        // this one check compares the new digest with all earlier ones.
        EXPECT_TRUE(digests.insert(record.digest).second);
    }
}

TEST(ZCFImporter, AFileWithCRLFLineEndsReadsAlike) {
    const std::string sample = ReadGolden(kZCFDir + "parser-sample.zcf");
    // Comparing whole records covers the error fields as well as the calls, so a stray carriage
    // return can't pass unnoticed as a syntax error.
    EXPECT_EQ(ParseText(WithCRLFEnds(sample)), ParseText(sample));
}

TEST(ZCFImporter, AFileThatCannotBeOpenedNamesItsPath) {
    test_support::RecordingZCFBuilder builder;
    ZCFImporter importer(builder);
    const std::string path = kZCFDir + "no-such-file.zcf";
    // Handlers are tried in order, and the one for ZCFParseError stands first so that a parse
    // error fails the test whatever its base class is. An open failure has no line to name and
    // must arrive as the plain runtime error.
    try {
        importer.Import(path);
        FAIL() << "no error";
    } catch (const ZCFParseError&) {
        FAIL() << "a parse error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "unable to open" + path + ": missing or corrupt");
    }
    // Nothing may reach the builder when there was no file to read, so a caller isn't left with a
    // half-built model.
    EXPECT_TRUE(builder.calls.empty());
}

TEST(ZCFImporter, AFolderIsNamedAsAFolder) {
    // The file is made only for its directory, which surely exists and is a folder while this
    // object is alive.
    const test_support::TempIniFile file("", "any.zcf");
    test_support::RecordingZCFBuilder builder;
    ZCFImporter importer(builder);
    const std::string folder = file.Dir().string();
    // Both spellings must give the same reason, and each message has to quote the path as it was
    // passed in, with or without the trailing slash.
    for (const std::string& path : {folder, folder + "/"}) {
        try {
            importer.Import(path);
            FAIL() << "no error";
        } catch (const ZCFParseError& e) {
            FAIL() << e.what();
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "unable to open" + path + ": is a folder, not a file");
        }
    }
    EXPECT_TRUE(builder.calls.empty());
}

TEST(ZCFImporter, ALeadingByteOrderMarkIsSkipped) {
    const std::string body = "signal 'V' = video\ndeclare torvane 'T' 0x1\nend declare\n";
    const std::string mark = "\xEF\xBB\xBF";
    // Makes a new file, builder and importer for each text, so no case can depend on the one
    // before it. The calls are copied out before these objects go, and an exception from Import
    // passes through to the caller, which the refused cases below rely on.
    const auto calls = [](const std::string& text) {
        const test_support::TempIniFile file(text, "marked.zcf");
        test_support::RecordingZCFBuilder builder;
        ZCFImporter importer(builder);
        importer.Import(file.Path());
        return builder.calls;
    };
    const Calls plain = calls(body);
    // Stops here if the unmarked text doesn't give its three calls (the signal, the declaration
    // and the End). Otherwise the comparisons below could hold between two equally wrong lists.
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(calls(mark + body), plain);
    EXPECT_EQ(calls(WithCRLFEnds(mark + body)), plain);
    // Only a whole mark at the very start is one; the errors name line 1.
    const std::vector<std::pair<std::string, std::string>> refused{
        {mark.substr(0, 2) + body, "line 1: '\xEF': syntax error"},
        {" " + mark + body, "line 1: '\xEF': syntax error"},
        {mark + mark + body, "line 1: '\xEF': syntax error"},
    };
    // The error quotes the single byte \xEF because the first byte of a mark in the wrong place is
    // a stray character like any other. With two marks the first is skipped and the second is
    // refused.
    for (const auto& [text, error] : refused) {
        try {
            calls(text);
            FAIL() << "no error";
        } catch (const ZCFParseError& e) {
            EXPECT_EQ(std::string(e.what()), error);
        }
    }
    // A file of the mark alone, or shorter than one, is an empty file.
    EXPECT_TRUE(calls(mark).empty());
    EXPECT_TRUE(calls("").empty());
    EXPECT_TRUE(calls("\n").empty());
}

TEST(ZCFImporter, EachImportStartsAtLineOneWithEmptyNameTables) {
    // Leaves as much behind as it can: a declared name T, a line count of 6 (two statement lines,
    // three empty ones, then the lone quote) and a parse that ended in an error.
    const test_support::TempIniFile first("declare torvane T 0x1\nend declare\n\n\n\n'",
                                          "first.zcf");
    const test_support::TempIniFile second("define V 1\nset T master priority = 1\n",
                                           "second.zcf");
    test_support::RecordingZCFBuilder builder;
    // One importer serves both files, which is the point of the test: a new one for the second
    // file would have no old state to show.
    ZCFImporter importer(builder);
    try {
        importer.Import(first.Path());
        FAIL() << "no error";
    } catch (const ZCFParseError& e) {
        EXPECT_EQ(std::string(e.what()), "line 6: ''': syntax error");
    }
    // The name T of the first file is no name of the second.
    try {
        importer.Import(second.Path());
        FAIL() << "no error";
    } catch (const ZCFParseError& e) {
        EXPECT_EQ(std::string(e.what()), "line 2: 'T': undeclared reference to node");
    }
}

// A builder whose statements raise errors of their own.
class ThrowingBuilder : public test_support::RecordingZCFBuilder {
public:
    // Throws a type that the parser's own errors aren't caught as in these tests, so the check can
    // tell a passed-on exception from one that was wrapped or replaced by a parse error.
    void SetDisplay(std::uint16_t) override { throw std::logic_error("builder says no"); }
};

TEST(ZCFImporter, ErrorsOfTheBuilderPassOnUnchanged) {
    const test_support::TempIniFile file("declare torvane T 0x1\ndisplay = 1\nend declare\n",
                                         "display.zcf");
    const std::string path = file.Path();
    ThrowingBuilder builder;
    ZCFImporter importer(builder);
    // The inner handler checks the message and then throws the same exception again, so that
    // EXPECT_THROW still sees it and can check its type. Without the rethrow the statement would
    // count as throwing nothing.
    EXPECT_THROW(
        try { importer.Import(path); } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "builder says no");
            throw;
        },
        std::logic_error);
    // The importer is ready for the next file.
    std::ofstream(path) << "signal S = video\n";
    // The first import recorded calls before display threw, such as the declaration of T. They
    // must go, or the comparison below would see both files.
    builder.calls.clear();
    // Uses the same path with new contents, so the importer has to read the file again and carry
    // over neither the old text nor the block left open by the exception.
    importer.Import(path);
    EXPECT_EQ(builder.calls, (Calls{"DefineSignal(1, 'S', null)"}));
}

}  // namespace
}  // namespace qv
