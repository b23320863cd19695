/*
 * Drives a ZCFExporter with short sequences of calls and compares the text it produces, character
 * by character, with literals. Table cases run each sequence on a fresh writer and check either
 * the complete output or the ZCFWriteError that a bad text raises. A sweep then puts single bytes
 * and awkward strings into the quoted fields and the comment line, and checks the writer against a
 * rule stated separately here. The last tests cover the buffer behind the statements: text stays
 * pending until a flush or the writer's destruction moves it to the stream. Since no writer is
 * shared between cases, names registered in one cannot affect another.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "configfile/ZCFExporter.h"
#include "foundation/TextHelpers.h"
#include "modelaccess/ShippedHardware.h"

// The file writer: the exact text of every statement, the block rules
// (suppressed children, one serial number per enclosure block, references by
// registered name only) and the texts it refuses.

namespace qv::test {
namespace {

using Numbers = std::vector<std::uint16_t>;
using Drive = std::function<void(ZCFExporter&)>;

// One row of the statement table. The name becomes part of the test name, so it must be unique and
// made of characters GoogleTest accepts there. The text is the entire expected output, with its
// leading blank lines, tabs and trailing spaces; being a C string, it cannot expect a NUL byte.
struct WriterCase {
    const char* name;
    Drive drive;
    const char* text;
};

// Opens a Torvane block (address 0x10) and a VM block, the states most
// statements are written in.
void OpenTorvane(ZCFExporter& w) { w.Declare(ZoCoreRootNode_Torvane, 0x10, "T", std::nullopt); }
// The VM header starts with `define` and prints its number in decimal, so this writes `define 'V'
// 7`, while a Torvane header prints its address in hexadecimal.
void OpenVM(ZCFExporter& w) { w.Declare(ZoCoreRootNode_VirtualMatrix, 7, "V", std::nullopt); }

// Write is static and builds its own stream and writer, so each case starts with no open block and
// no registered names.
class ZCFExporterTest : public ShippedHardware, public ::testing::WithParamInterface<WriterCase> {
protected:
    static std::string Write(const Drive& drive) {
        std::ostringstream out;
        {
            // The inner scope matters: the drives do not call Flush, so the text reaches the
            // stream only when the writer is destroyed at the closing brace. Reading the stream
            // inside the scope would give an empty string.
            ZCFExporter writer(out);
            drive(writer);
        }
        return out.str();
    }
};

// Compares contents, not pointers, because the left side is a std::string. A missing tab or an
// extra blank line fails the case.
TEST_P(ZCFExporterTest, WritesExactlyThisText) {
    EXPECT_EQ(Write(GetParam().drive), GetParam().text);
}

const Numbers kTwo{3, 4};
// OpenTorvane registers 0x10 as 'T', and no case declares 0x99. Passing both shows that a list of
// nodes keeps the known name and drops the unknown address.
const std::array<std::uint32_t, 2> kNodes{0x10, 0x99};

// Many cases call a statement with no block open, and it is then written with its usual
// indentation. Expected texts are split over several literals only for layout; adjacent literals
// join into one string.
const WriterCase kCases[] = {
    {"Comment", [](ZCFExporter& w) { w.WriteComment("<config=x>"); }, "//  <config=x>\n"},
    {"EmptyComment", [](ZCFExporter& w) { w.WriteComment(""); }, "//  \n"},
    {"DeviceHeaderWithLabel",
     [](ZCFExporter& w) { w.Declare(ZoCoreRootNode_LM10Controller, 0x2a0b, "P1", "Desk"); },
     "declare lm10Controller 'P1' \"Desk\" 0x2a0b\n"},
    {"HeaderWithEmptyLabelHasNoQuotes",
     [](ZCFExporter& w) { w.Declare(ZoCoreRootNode_QRD12, 0xABC, "Q", ""); },
     "declare qrd12 'Q' 0xabc\n"},
    {"TwoWordHeaders",
     [](ZCFExporter& w) {
         // Each End closes its block before the next Declare. Without it the following header
         // would be issued inside an open block, which is a different situation, tested further
         // down with a child of a Torvane.
         w.Declare(ZoCoreRootNode_StatusPanel, 1, "S", std::nullopt);
         static_cast<void>(w.End());
         w.Declare(ZoCoreRootNode_PowerSupply, 2, "P", std::nullopt);
         static_cast<void>(w.End());
         w.Declare(ZoCoreRootNode_FrontPanel, 3, "F", std::nullopt);
         static_cast<void>(w.End());
     },
     "declare status panel 'S' 0x1\nend declare\n\n"
     "declare power supply 'P' 0x2\nend declare\n\n"
     "declare front panel 'F' 0x3\nend declare\n\n"},
    {"KindZeroIsMatrix",
     [](ZCFExporter& w) { w.Declare(ZoCoreRootNode_Matrix, 0x5, "M", std::nullopt); },
     "declare matrix 'M' 0x5\n"},
    {"VMHeader",
     [](ZCFExporter& w) { w.Declare(ZoCoreRootNode_VirtualMatrix, 12, "Show", "Main"); },
     "define 'Show' \"Main\" 12\n"},
    {"MetaVMBlock",
     [](ZCFExporter& w) {
         // A meta VM opens with `declare` and a hexadecimal address, 9 giving 0x9, unlike the
         // plain VM with its `define` and decimal number. It also closes with `end declare`.
         w.Declare(ZoCoreRootNode_MSRVM, 9, "DSR", std::nullopt);
         w.AddSubVM(0, "Final");
         w.AddSubVM(1, "Stage");
         static_cast<void>(w.End());
     },
     "declare MSRVM 'DSR' 0x9\n\tsub_vm 0 = 'Final'\n\tsub_vm 1 = 'Stage'\nend declare\n\n"},
    {"LoopingHeader", [](ZCFExporter& w) { w.Declare(ZoCoreRootNode_LoopingVM, 3, "L", "x"); },
     "declare LoopingVM 'L' \"x\" 0x3\n"},
    {"KindsWithoutHeader",
     [](ZCFExporter& w) {
         // These kinds have no header text, so the writer stays silent for the whole block:
         // Declare writes nothing, and the matching End must not leave a stray `end declare`
         // either.
         w.Declare(ZoCoreRootNode_128Key_TqController, 1, "A", std::nullopt);
         static_cast<void>(w.End());
         w.Declare(ZoCoreRootNode_AggregateSignal, 1, "B", std::nullopt);
         static_cast<void>(w.End());
         w.Declare(static_cast<ZoCoreRootNode>(39), 1, "C", std::nullopt);
         static_cast<void>(w.End());
     },
     ""},
    {"EndWithoutBlock", [](ZCFExporter& w) { EXPECT_TRUE(w.End()); }, ""},
    {"Password",
     [](ZCFExporter& w) {
         w.Declare(ZoCoreRootNode_LM32Controller, 0x20, "P", std::nullopt);
         // Six numbers go in but only the first five are written. Each is followed by a space, so
         // the line ends with a space before its line break.
         const Numbers digits{1, 2, 3, 4, 5, 6};
         w.SetPassword(3, digits, 0);
     },
     "declare lm32Controller 'P' 0x20\n\tpassword = 1 2 3 4 5 \n"},
    {"SlotSizes",
     [](ZCFExporter& w) {
         w.SetInputSlotSize(16);
         w.SetOutputSlotSize(32);
     },
     "\tinput slot size = 16\n\toutput slot size = 32\n"},
    {"BindingByRegisteredNameOnly",
     [](ZCFExporter& w) {
         // Declare registers the name under its address, and the name outlives End. The later
         // binding to 0x10 can therefore be written as 'T', while 0x77 was never declared and its
         // binding leaves no line at all.
         OpenTorvane(w);
         static_cast<void>(w.End());
         w.Declare(ZoCoreRootNode_LM10Controller, 0x20, "P", std::nullopt);
         w.AddBinding(0x10);
         w.AddBinding(0x77);
     },
     "declare torvane 'T' 0x10\nend declare\n\n"
     "declare lm10Controller 'P' 0x20\n\tbinding = 'T'\n"},
    {"SecondHeaderOfAnAddressKeepsTheFirstName",
     [](ZCFExporter& w) {
         // The first name registered for an address wins. The second header still prints the name
         // it was given, but a reference to 0x20 afterwards resolves to 'First'.
         w.Declare(ZoCoreRootNode_LM10Controller, 0x20, "First", std::nullopt);
         static_cast<void>(w.End());
         w.Declare(ZoCoreRootNode_LM10Controller, 0x20, "Second", std::nullopt);
         w.AddBinding(0x20);
     },
     "declare lm10Controller 'First' 0x20\nend declare\n\n"
     "declare lm10Controller 'Second' 0x20\n\tbinding = 'First'\n"},
    {"SerialPort",
     [](ZCFExporter& w) {
         w.BeginSerialPort(2);
         w.SetBaud(115200);
         w.SetFlowControl(ZoCoreSerialFlow_Both);
         w.SetSerialMode(ZoCoreSerialMode_Block422);
         w.SetControlClass(65535);
         // Flags are looked up by bit value: 128 gives `echo` and 64 gives `nostatus`. The value 1
         // in the last call has no word, so that call writes nothing.
         w.SetSerialFlag(128);
         w.ClearSerialFlag(64);
         w.SetSerialFlag(1);
     },
     "\n\n\tserial port 2\n\t\tbaud = 115200\n\t\tflow control = both\n\t\tmode = block 422\n"
     "\t\tcontrol class = 65535\n\t\tset echo mode flag\n\t\tclear nostatus mode flag\n"},
    {"ModeWords",
     [](ZCFExporter& w) {
         // The values 0 to 5 and 63 each have a word, with 63 giving `character 232`. For 127 the
         // line is still written, but nothing follows the equals sign; the flow control value 9
         // below behaves in the same way.
         for (const int mode : {0, 1, 2, 3, 4, 5, 63, 127}) {
             w.SetSerialMode(static_cast<ZoCoreSerialMode>(mode));
         }
         w.SetFlowControl(ZoCoreSerialFlow_None);
         w.SetFlowControl(ZoCoreSerialFlow_Hardware);
         w.SetFlowControl(ZoCoreSerialFlow_Software);
         w.SetFlowControl(static_cast<ZoCoreSerialFlow>(9));
     },
     "\t\tmode = block 232\n\t\tmode = block 422\n\t\tmode = character 422\n"
     "\t\tmode = dynair\n\t\tmode = dynair_no_parity\n\t\tmode = dynair_odd_parity\n"
     "\t\tmode = character 232\n\t\tmode = \n\t\tflow control = none\n"
     "\t\tflow control = hardware\n\t\tflow control = software\n\t\tflow control = \n"},
    {"SplitTopologyOfATorvane",
     [](ZCFExporter& w) {
         OpenTorvane(w);
         // A last argument of 1 keeps the statement open, so the next call continues the same line
         // without a second heading. The call with 0 ends the line and adds the blank line after
         // it.
         w.SetInternalTopology(80, 24, 0, 1);
         w.SetInternalTopology(80, 24, 0, 0);
     },
     "declare torvane 'T' 0x10\n\tinternal topology\n\t\t80, 24  80, 24  80, 24\n\n"},
    {"SplitTopologiesByKind",
     [](ZCFExporter& w) {
         // How many pairs one call writes depends on the enclosure kind and the size. A Torvane
         // with 128, 128 writes the pair twice, a Torvane128 with 64, 64 also writes it twice, and
         // a Torvane128 with 128, 128 writes it once.
         OpenTorvane(w);
         w.SetInternalTopology(128, 128, 0, 0);
         static_cast<void>(w.End());
         w.Declare(ZoCoreRootNode_Torvane128, 0x11, "U", std::nullopt);
         w.SetInternalTopology(64, 64, 0, 0);
         static_cast<void>(w.End());
         w.Declare(ZoCoreRootNode_Torvane128, 0x12, "W", std::nullopt);
         w.SetInternalTopology(128, 128, 0, 0);
     },
     "declare torvane 'T' 0x10\n\tinternal topology\n\t\t128, 128  128, 128\n\n"
     "end declare\n\n"
     "declare torvane128 'U' 0x11\n\tinternal topology\n\t\t64, 64  64, 64\n\nend declare\n\n"
     "declare torvane128 'W' 0x12\n\tinternal topology\n\t\t128, 128\n\n"},
    {"ReplicatedTopologyDoesNotStopTheNext",
     [](ZCFExporter& w) {
         // A nonzero third argument adds `replicate 3` and completes the statement, so the
         // following call begins with its own heading. With no enclosure open, 16, 8 is written as
         // a single pair.
         w.SetInternalTopology(32, 32, 3, 0);
         w.SetInternalTopology(16, 8, 0, 0);
     },
     "\tinternal topology\n\t\t32, 32 replicate 3\n\n\tinternal topology\n\t\t16, 8\n\n"},
    {"SerialNumberOutsideABlock",
     [](ZCFExporter& w) {
         // The limit of one serial number belongs to enclosure blocks. In a controller's block
         // both calls are written, in call order.
         w.Declare(ZoCoreRootNode_LM10Controller, 0x20, "P", std::nullopt);
         w.SetSerialNumber("A-1");
         w.SetSerialNumber("A-2");
     },
     "declare lm10Controller 'P' 0x20\n\tserial number = \"A-1\"\n\tserial number = \"A-2\"\n"},
    {"OneSerialNumberPerEnclosureBlock",
     [](ZCFExporter& w) {
         // Only the first serial number of the block is kept; the second is dropped silently
         // rather than replacing it or raising an error.
         OpenTorvane(w);
         w.SetSerialNumber("TV-1");
         w.SetSerialNumber("TV-2");
     },
     "declare torvane 'T' 0x10\n\tserial number = \"TV-1\"\n"},
    {"ABoundChildWritesNothingInsideTheBlock",
     [](ZCFExporter& w) {
         OpenTorvane(w);
         // Declaring a controller while the Torvane block is open writes no header and silences
         // the child's statements from here on, even before AddBinding runs. SetProductType(3) is
         // therefore lost, while SetEnclosureProductType(4) still writes its line, as it speaks
         // for the enclosure. The single End below closes the Torvane block, with one `end
         // declare`.
         w.Declare(ZoCoreRootNode_LM32Controller, 0x20, "Child", std::nullopt);
         w.SetProductType(3);
         w.AddBinding(0x10);
         w.SetSerialNumber("CHILD-SERIAL");
         const Numbers digits{1, 2, 3, 4, 5};
         w.SetPassword(0, digits, 0);
         w.MapKey(ZoCoreKeyClass_Source, 0, 1);
         w.SetMonitor(ConnectorDirection_Output, 0, 1, 2);
         w.BindButtonNop(1);
         w.BindButtonMacro(1, 2);
         w.BindButtonPreset(1, 2);
         w.BindButtonVMPreset(1, 2, 0, 3);
         w.BindButtonSwitch(ConnectorDirection_Input, 1, 2, 0, 3);
         w.SetVMBinding(1, 0);
         w.SetDisplay(1);
         w.SetEnclosureProductType(4);
         static_cast<void>(w.End());
     },
     // The child's serial number is not the enclosure's.
     "declare torvane 'T' 0x10\n\tproduct type = 4\nend declare\n\n"},
    {"IOAndCPUSlotsNameTheirBoards",
     [](ZCFExporter& w) {
         OpenTorvane(w);
         // Slot numbers are padded to two columns, so 3 becomes ` 3` and 17 stays as it is. The
         // board code is written in hexadecimal, and the board's name follows as a trailing
         // comment. SetCenterSlot, called last, adds no text for this enclosure.
         w.SetIOSlot(3, 0x101);
         w.SetIOSlot(17, 0x102);
         w.SetCPUSlot(1, 0x301);
         w.SetCenterSlot(1, 0x301);
     },
     "declare torvane 'T' 0x10\n\tio slot  3 = 0x101\t// TV256-VideoIn16\n"
     "\tio slot 17 = 0x102\t// TV256-VideoOut16\n\tcpu slot  1 = 0x301\t// TV256-CPU\n"},
    {"KeyMaps",
     [](ZCFExporter& w) {
         // The plain and the index class of a key share one word, so Source and SourceIndex both
         // write `source button`. VirtualMatrix writes `level button`, and Noop leaves only an
         // empty line.
         w.MapKey(ZoCoreKeyClass_Source, 0, 5);
         w.MapKey(ZoCoreKeyClass_SourceIndex, 1, 6);
         w.MapKey(ZoCoreKeyClass_Destination, 0, 7);
         w.MapKey(ZoCoreKeyClass_DestinationIndex, 1, 8);
         w.MapKey(ZoCoreKeyClass_VirtualMatrix, 2, 9);
         w.MapKey(ZoCoreKeyClass_Noop, 3, 1);
     },
     "\tsource button 0 = 5\n\tsource button 1 = 6\n\tdestination button 0 = 7\n"
     "\tdestination button 1 = 8\n\tlevel button 2 = 9\n\n"},
    {"Monitors",
     [](ZCFExporter& w) {
         // The first number argument is an index that is written only when it is not zero: 0 gives
         // `monitor 3 input 12`, while 1 gives `monitor 3 output 4 index 1`.
         w.SetMonitor(ConnectorDirection_Input, 0, 3, 12);
         w.SetMonitor(ConnectorDirection_Output, 1, 3, 4);
         w.SetMonitor(ConnectorDirection_Both, 0, 3, 4);
     },
     "\tmonitor 3 input 12\n\tmonitor 3 output 4 index 1\n\tmonitor 34\n"},
    {"ButtonBindings",
     [](ZCFExporter& w) {
         w.BindButtonMacro(1, 4);
         w.BindButtonPreset(2, 5);
         // The third argument is a modifier, and 0 leaves it out of the line entirely. The next
         // case passes nonzero modifiers to the same calls.
         w.BindButtonVMPreset(3, 7, 0, 2);
         w.BindButtonNop(4);
         w.BindButtonSwitch(ConnectorDirection_Input, 5, 7, 0, 9);
         w.BindButtonSwitch(ConnectorDirection_Output, 6, 7, 0, 10);
     },
     "\tbutton 1 binding = macro 4\n\tbutton 2 binding = preset 5\n"
     "\tbutton 3 binding = 7 preset 2\n\tbutton 4 binding = nop\n"
     "\tbutton 5 binding = 7 input 9\n\tbutton 6 binding = 7 output 10\n"},
    {"ModifiersAreDecimal",
     [](ZCFExporter& w) {
         // Modifiers come out in decimal, so 65 is written as `65` and not as 0x41. In a VM
         // binding the modifier stands before the equals sign, and 0 again removes it: 13 gives
         // `vm binding 13 = 4`, 0 gives `vm binding = 4`.
         w.BindButtonVMPreset(3, 7, 65, 2);
         w.BindButtonSwitch(ConnectorDirection_Output, 6, 7, 2, 10);
         w.SetVMBinding(4, 13);
         w.SetVMBinding(4, 0);
     },
     "\tbutton 3 binding = 7 65 preset 2\n\tbutton 6 binding = 7 2  output 10\n"
     "\tvm binding 13 = 4\n\tvm binding = 4\n"},
    {"ProductTypesAndDisplay",
     [](ZCFExporter& w) {
         // The product type is signed, so -2 keeps its minus sign. With no enclosure open, both
         // product type calls write the same statement.
         w.SetProductType(-2);
         w.SetEnclosureProductType(7);
         w.SetDisplay(3);
     },
     "\tproduct type = -2\n\tproduct type = 7\n\tdisplay = 3\n"},
    {"ChannelWithNameAndLabel",
     [](ZCFExporter& w) {
         const Numbers one{1};
         w.BeginChannel(ConnectorDirection_Input, one, "CAM 1", "Camera");
     },
     "\n\n\tinput  'CAM 1'  \"Camera\"   1\n"},
    {"ChannelsAfterSignalSetEntries",
     [](ZCFExporter& w) {
         OpenVM(w);
         w.AddSignalSet("A");
         w.AddSignalSet("B");
         // Only the first number of the list reaches the header, so {12, 13} writes 12. Numbers
         // are right-aligned to three columns, which gives ` 12` here and `140` below.
         const Numbers first{12, 13};
         w.BeginChannel(ConnectorDirection_Output, first, std::nullopt, std::nullopt);
         const Numbers second{140};
         // Direction Both is written as `output`, and an empty name or label counts as absent.
         // EndChannel adds no text.
         w.BeginChannel(ConnectorDirection_Both, second, "", "");
         w.EndChannel(second);
     },
     "define 'V' 7\n\n\n\tsignal set = 'A'\n\t\t     'B'\n\n\toutput  12\n\n\toutput 140\n"},
    {"ChannelWithoutSignalSetEntries",
     [](ZCFExporter& w) {
         // The blank lines before a channel depend on what came before. Directly after a VM header
         // there is one line break; after signal-set entries, or outside a block, there are two,
         // the first of which ends the unfinished entry line in the signal-set case.
         OpenVM(w);
         const Numbers one{1};
         w.BeginChannel(ConnectorDirection_Input, one, "x", std::nullopt);
     },
     "define 'V' 7\n\n\tinput  'x'   1\n"},
    {"LocalPreset",
     [](ZCFExporter& w) {
         // Every preset starts with a blank line. The name and label are optional, so the preset
         // below with an empty name and no label shrinks to `local preset 3`.
         w.BeginLocalPreset(2, "Night", "Late");
         w.AddSwitch(3, kTwo);
         w.AddDisconnectInput(kTwo);
         w.AddDisconnectOutput(Numbers{9});
         w.BeginLocalPreset(3, "", std::nullopt);
     },
     "\n\tlocal preset  'Night' \"Late\" 2\n\t\tswitch 3 -> 3, 4\n"
     "\t\tdisconnect input 3, 4\n\t\tdisconnect output 9\n\n\tlocal preset 3\n"},
    {"ParticipantsByRegisteredName",
     [](ZCFExporter& w) {
         OpenTorvane(w);
         static_cast<void>(w.End());
         w.AddParticipant(1, 0x10, ConnectorDirection_Input, kTwo);
         // An empty channel list and the unregistered address 0x99 produce no participant.
         // Together these two calls add only an indent, without a name or a line end.
         w.AddParticipant(1, 0x10, ConnectorDirection_Input, Numbers{});
         w.AddParticipant(1, 0x99, ConnectorDirection_Input, kTwo);
     },
     "declare torvane 'T' 0x10\nend declare\n\n\t\t 'T' direct (3, 4)\n\t\t"},
    {"ParticipantLinesExpandThroughTheSharedMapping",
     [](ZCFExporter& w) {
         OpenTorvane(w);
         static_cast<void>(w.End());
         // Two channels are open, so one mapping call expands to two participant lines, one per
         // channel, with consecutive numbers 17 and 18.
         const Numbers channels{1, 2};
         w.BeginChannel(ConnectorDirection_Input, channels, std::nullopt, std::nullopt);
         w.MapConnectors(0x10, Numbers{1}, Numbers{2}, ZCFMappingClass::Spanning);
     },
     "declare torvane 'T' 0x10\nend declare\n\n\n\n\tinput   1\n"
     "\t\t 'T' direct (17)\n\t\t 'T' direct (18)\n"},
    {"VMFlagsAndPriorities",
     [](ZCFExporter& w) {
         OpenTorvane(w);
         static_cast<void>(w.End());
         OpenVM(w);
         // These statements begin with a line break instead of ending with one, so the output
         // stops right after the last flag. Unregistered 0x99, flag 40 and an empty node list each
         // write nothing, and flag 9, which has no word of its own, is written as `vmf_bit9`.
         w.SetMasterPriority(0x10, 0);
         w.SetMasterPriority(0x99, 1);
         w.SetFlag(1);
         w.SetFlag(40);
         w.SetFlagOnNodes(2, kNodes);
         w.SetFlagOnNodes(2, {});
         w.SetFlag(9);
     },
     "declare torvane 'T' 0x10\nend declare\n\ndefine 'V' 7\n"
     "\n\tset 'T' master priority = 0\n\tset symmetric flag \n\tset sync flag 'T' "
     "\n\tset vmf_bit9 flag "},
    {"Matrix",
     [](ZCFExporter& w) {
         ZCFMatrixFlags flags;
         // All 32 bits are supplied but only bits 0 to 15 are written. Bits 1 and 15 are set, so
         // `transpose` and `mcs_bit15` read `on` and the other fourteen lines read `off`.
         for (int bit = 0; bit < 32; ++bit) flags.emplace(bit, bit == 1 || bit == 15 ? 1 : 0);
         w.BeginMatrix("V", flags);
     },
     "\n\tmatrix 'V'\n\t\tnodm = off\n\t\ttranspose = on\n\t\tmcs_bit2 = off\n"
     "\t\tmcs_bit3 = off\n\t\tmcs_bit4 = off\n\t\tmcs_bit5 = off\n\t\tmcs_bit6 = off\n"
     "\t\tmcs_bit7 = off\n\t\tmcs_bit8 = off\n\t\tmcs_bit9 = off\n\t\tmcs_bit10 = off\n"
     "\t\tmcs_bit11 = off\n\t\tmcs_bit12 = off\n\t\tmcs_bit13 = off\n\t\tmcs_bit14 = off\n"
     "\t\tmcs_bit15 = on\n"},
    {"SignalSetOnEnclosures",
     [](ZCFExporter& w) {
         OpenTorvane(w);
         static_cast<void>(w.End());
         OpenVM(w);
         // This form takes the enclosure's name as given, while the next one looks it up by
         // address, so 0x10 becomes 'T' and the entry for 0x99 is dropped. All forms share one
         // `signal set =` heading, written with the first entry.
         w.AddSignalSetOnNamedEnclosure("V", "T", 1);
         w.AddSignalSetOnEnclosure("L", 0x10, 2);
         w.AddSignalSetOnEnclosure("X", 0x99, 2);
         w.AddSignalSet("Rt");
     },
     "declare torvane 'T' 0x10\nend declare\n\ndefine 'V' 7\n"
     "\n\n\tsignal set = 'V':'T':1\n\t\t'L':'T':2\n\n\t\t     'Rt'"},
    {"EndsByBlock",
     [](ZCFExporter& w) {
         // End picks its closing words by the open block: a VM gets a blank line and `end define`,
         // a Torvane gets `end declare` with no blank line before it.
         OpenVM(w);
         EXPECT_TRUE(w.End());
         OpenTorvane(w);
         EXPECT_TRUE(w.End());
     },
     "define 'V' 7\n\nend define\n\ndeclare torvane 'T' 0x10\nend declare\n\n"},
    {"SignalDefinitions",
     [](ZCFExporter& w) {
         w.DefineSignal(ConnectorSignalType_Stereo, "L", "Left");
         w.DefineSignal(ConnectorSignalType_DigitalAV, "D", "");
         // A signal type without a word, here 28, still gets its definition, with nothing after
         // the equals sign. The aggregate signal calls below write no text.
         w.DefineSignal(static_cast<ConnectorSignalType>(28), "Z", std::nullopt);
         static_cast<void>(w.End());
         w.BeginAggregateSignal("A", std::nullopt);
         w.AddAggregateComponent("L");
     },
     "signal 'L' \"Left\" = stereo\n\nsignal 'D' = digitalAV\n\nsignal 'Z' = \n\n"},
};

// The generator turns the row's name into the test's suffix. Without it GoogleTest would number
// the cases, and a failure would not tell which row it came from.
INSTANTIATE_TEST_SUITE_P(Statements, ZCFExporterTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Texts that would change what the file means -------------------------------------------

struct RefusalCase {
    const char* name;
    Drive drive;
    // The complete text of the error, including the leading `error: `, compared by content.
    const char* message;
    const char* before = "";  // what the case wrote before the refused statement
};

class ZCFExporterRefusal : public ShippedHardware,
                           public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ZCFExporterRefusal, RefusesBeforeWritingAnythingOfTheStatement) {
    std::ostringstream out;
    ZCFExporter writer(out);
    // Written before the refused statement, so that the final check can tell a writer that keeps
    // its earlier text from one that drops everything on an error.
    writer.WriteComment("kept");
    try {
        GetParam().drive(writer);
        // Reached only if the drive returned without throwing. The failure is recorded without
        // leaving the test, so the pending text is still checked below.
        ADD_FAILURE() << "not refused";
    } catch (const ZCFWriteError& e) {
        EXPECT_STREQ(e.GetText(), GetParam().message);
    }
    // A refused statement must leave no trace, so a writer has to check every text of a statement
    // before appending any part of it. In QuoteInAChannelName, for example, the VM header `define
    // 'V' 1` stays, but not even the blank line that precedes a channel may appear.
    EXPECT_EQ(writer.Pending(), std::string("//  kept\n") + GetParam().before);
}

// Each message names the field, its owner and the character it cannot hold. The owner comes from
// the last Declare, and is '' when a case declares nothing first.
const RefusalCase kRefusals[] = {
    {"QuoteInAName",
     [](ZCFExporter& w) { w.Declare(ZoCoreRootNode_Torvane, 1, "A'B", std::nullopt); },
     "error: The configuration cannot be saved: the name of 'A'B' holds a single quote, which a "
     "configuration file cannot hold."},
    {"LineBreakInAName",
     [](ZCFExporter& w) { w.Declare(ZoCoreRootNode_LM10Controller, 1, "A\nB", "x"); },
     "error: The configuration cannot be saved: the name of 'A\\x0aB' holds a line break, which "
     "a configuration file cannot hold."},
    {"DoubleQuoteInALabel",
     [](ZCFExporter& w) { w.Declare(ZoCoreRootNode_VirtualMatrix, 1, "V", "say \"hi\""); },
     "error: The configuration cannot be saved: the label of 'V' holds a double quote, which a "
     "configuration file cannot hold."},
    {"CarriageReturnBeforeALineFeedInASerialNumber",
     [](ZCFExporter& w) {
         w.Declare(ZoCoreRootNode_Torvane, 1, "T", std::nullopt);
         // In double-quoted text a carriage return is refused only when a line feed follows it
         // directly. The header written just before stays pending, which is why this row fills in
         // its last field.
         w.SetSerialNumber("1\r\n2");
     },
     "error: The configuration cannot be saved: the serial number of 'T' holds a carriage return "
     "before a line feed, which a configuration file cannot hold.",
     "declare torvane 'T' 0x1\n"},
    {"QuoteInASerialNumber", [](ZCFExporter& w) { w.SetSerialNumber("12\"3"); },
     "error: The configuration cannot be saved: the serial number of '' holds a double quote, "
     "which a configuration file cannot hold."},
    {"QuoteInAChannelName",
     [](ZCFExporter& w) {
         w.Declare(ZoCoreRootNode_VirtualMatrix, 1, "V", std::nullopt);
         const Numbers one{4};
         w.BeginChannel(ConnectorDirection_Output, one, "it's", std::nullopt);
     },
     "error: The configuration cannot be saved: the name of output 4 of 'V' holds a single quote, "
     "which a configuration file cannot hold.",
     "define 'V' 1\n"},
    {"CarriageReturnBeforeALineFeedInAPresetLabel",
     [](ZCFExporter& w) { w.BeginLocalPreset(2, "P", "a\r\nb"); },
     "error: The configuration cannot be saved: the label of local preset 2 of '' holds a "
     "carriage return before a line feed, which a configuration file cannot hold."},
    {"CarriageReturnInAChannelName",
     [](ZCFExporter& w) {
         const Numbers one{4};
         // In a single-quoted name a lone carriage return is enough to be refused, and it is
         // reported as a line break. The valid label beside it does not matter.
         w.BeginChannel(ConnectorDirection_Input, one, "a\rb", "label");
     },
     "error: The configuration cannot be saved: the name of input 4 of '' holds a line break, "
     "which a configuration file cannot hold."},
    {"NulByteInASubVMName", [](ZCFExporter& w) { w.AddSubVM(1, std::string_view("S\0", 2)); },
     "error: The configuration cannot be saved: the name of sub_vm 1 of '' holds a NUL byte, "
     "which a configuration file cannot hold."},
    {"QuoteInASignalName",
     [](ZCFExporter& w) { w.DefineSignal(ConnectorSignalType_Video, "V'", std::nullopt); },
     "error: The configuration cannot be saved: the name of signal 'V'' holds a single quote, "
     "which a configuration file cannot hold."},
    {"LineBreakInAComment", [](ZCFExporter& w) { w.WriteComment("a\nb"); },
     "error: The configuration cannot be saved: the comment of the file holds a line break, which "
     "a configuration file cannot hold."},
    {"CarriageReturnInAComment", [](ZCFExporter& w) { w.WriteComment("a\rb"); },
     "error: The configuration cannot be saved: the comment of the file holds a line break, which "
     "a configuration file cannot hold."},
};

// Every text the writer writes, in the field it stands in: the writer either
// writes it exactly as given or refuses what that field cannot hold, and
// nothing else. A single-quoted name cannot hold its quote, a line feed, a
// carriage return or a NUL byte (the reader refuses those); a double-quoted
// text cannot hold its quote or a carriage return before a line feed (which
// reads as the line end alone); a comment line cannot hold a line break.
struct QuotedField {
    // Used only in failure messages, so unlike the names of the parameterised cases it may contain
    // spaces.
    const char* name;
    char quote;  // 0: a comment line
    // Puts the given text into one field and keeps every other text of the statement valid, so a
    // refusal can only come from the field under test.
    std::function<void(ZCFExporter&, std::string_view)> write;
};

// Devices, enclosures, VMs and meta VMs have separate rows although all go through Declare, so the
// name and label checks are exercised for each kind of header. A new text field in the writer
// needs its own row here to be covered.
const QuotedField kQuotedFields[] = {
    {"device name", '\'',
     [](ZCFExporter& w, std::string_view t) {
         w.Declare(ZoCoreRootNode_LM10Controller, 1, t, "label");
     }},
    {"device label", '"',
     [](ZCFExporter& w, std::string_view t) {
         w.Declare(ZoCoreRootNode_LM10Controller, 1, "D", t);
     }},
    {"enclosure name", '\'',
     [](ZCFExporter& w, std::string_view t) { w.Declare(ZoCoreRootNode_Torvane, 1, t, "l"); }},
    {"enclosure label", '"',
     [](ZCFExporter& w, std::string_view t) { w.Declare(ZoCoreRootNode_Torvane, 1, "E", t); }},
    {"VM name", '\'',
     [](ZCFExporter& w, std::string_view t) {
         w.Declare(ZoCoreRootNode_VirtualMatrix, 1, t, "l");
     }},
    {"VM label", '"',
     [](ZCFExporter& w, std::string_view t) {
         w.Declare(ZoCoreRootNode_VirtualMatrix, 1, "V", t);
     }},
    {"meta VM name", '\'',
     [](ZCFExporter& w, std::string_view t) { w.Declare(ZoCoreRootNode_MSRVM, 1, t, "l"); }},
    {"meta VM label", '"',
     [](ZCFExporter& w, std::string_view t) { w.Declare(ZoCoreRootNode_MSRVM, 1, "M", t); }},
    {"serial number", '"',
     [](ZCFExporter& w, std::string_view t) {
         OpenTorvane(w);
         w.SetSerialNumber(t);
     }},
    {"channel name", '\'',
     [](ZCFExporter& w, std::string_view t) {
         const Numbers one{1};
         w.BeginChannel(ConnectorDirection_Input, one, t, "l");
     }},
    {"channel label", '"',
     [](ZCFExporter& w, std::string_view t) {
         const Numbers one{1};
         w.BeginChannel(ConnectorDirection_Output, one, "c", t);
     }},
    {"preset name", '\'',
     [](ZCFExporter& w, std::string_view t) { w.BeginLocalPreset(1, t, "l"); }},
    {"preset label", '"',
     [](ZCFExporter& w, std::string_view t) { w.BeginLocalPreset(1, "p", t); }},
    {"signal name", '\'',
     [](ZCFExporter& w, std::string_view t) {
         w.DefineSignal(ConnectorSignalType_Video, t, "l");
     }},
    {"signal label", '"',
     [](ZCFExporter& w, std::string_view t) {
         w.DefineSignal(ConnectorSignalType_Video, "S", t);
     }},
    {"signal-set signal", '\'',
     [](ZCFExporter& w, std::string_view t) { w.AddSignalSet(t); }},
    {"signal-set signal on an enclosure", '\'',
     [](ZCFExporter& w, std::string_view t) { w.AddSignalSetOnNamedEnclosure(t, "E", 1); }},
    {"signal-set enclosure", '\'',
     [](ZCFExporter& w, std::string_view t) { w.AddSignalSetOnNamedEnclosure("S", t, 1); }},
    {"matrix", '\'', [](ZCFExporter& w, std::string_view t) { w.BeginMatrix(t, {}); }},
    {"sub_vm", '\'', [](ZCFExporter& w, std::string_view t) { w.AddSubVM(0, t); }},
    {"comment", 0, [](ZCFExporter& w, std::string_view t) { w.WriteComment(t); }},
};

// States the rule independently of the writer, so that the two can be compared. A NUL byte is
// ruled out only for single-quoted names; double-quoted text and comment lines may hold one.
bool FieldHolds(char quote, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0 && c == quote) return false;
        if (quote == '"') {
            // The size check lets a carriage return at the very end pass. For `a\r\r\nb` the first
            // carriage return is accepted, as another one follows it, and the second returns false
            // because of the line feed; `\n\r` is accepted whole.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') return false;
        } else if (c == '\n' || c == '\r' || (quote == '\'' && c == '\0')) {
            return false;
        }
    }
    return true;
}

TEST(ZCFExporterFields, WriteEveryTextTheirFieldCanHoldAsItStands) {
    std::vector<std::string> texts;
    for (int byte = 0; byte < 256; ++byte) {
        // Built from single characters, not from a C string, so that the NUL byte at the start of
        // the loop stays inside the text. Each byte is tried both between two letters and alone,
        // which covers a character at the end of a field.
        texts.push_back(std::string{'A', static_cast<char>(byte), 'B'});
        texts.push_back(std::string(1, static_cast<char>(byte)));
    }
    // Adds sequences that single bytes cannot form, such as a carriage return followed by a line
    // feed, multi-byte UTF-8, both quotes in one text, and the empty string. With the 512 texts
    // above this makes 520.
    for (const char* more : {"\r\n", "a\r\r\nb", "\n\r", "\t\t", "R\xC3\xA9gie-\xC3\x98st",
                             "\xE4\xB8\xAD\xF0\x9F\x98\x80", "it's \"so\"", ""}) {
        texts.emplace_back(more);
    }
    int written = 0;
    int refused = 0;
    for (const QuotedField& field : kQuotedFields) {
        for (const std::string& text : texts) {
            std::ostringstream out;
            // A new writer for every text: an open Torvane block or an address registered by an
            // earlier text would otherwise change what the next call writes.
            ZCFExporter writer(out);
            const bool holds = FieldHolds(field.quote, text);
            try {
                field.write(writer, text);
            } catch (const ZCFWriteError& e) {
                EXPECT_FALSE(holds) << field.name << " refused " << Printable(text) << ": "
                                    << e.GetText();
                ++refused;
                // A refused text has nothing to look up, so the checks below apply only to
                // accepted ones.
                continue;
            }
            EXPECT_TRUE(holds) << field.name << " wrote " << Printable(text);
            const std::string quote(field.quote == 0 ? "" : std::string(1, field.quote));
            const std::string expected = field.quote == 0
                                             ? "//  " + text + "\n"
                                             : quote + text + quote;
            // An empty name or label is left out, as an absent one.
            if (!text.empty()) {
                // Searches for the text with its quotes around it, which proves that no byte was
                // escaped, changed or dropped while ignoring the rest of the statement.
                EXPECT_NE(writer.Pending().find(expected), std::string::npos)
                    << field.name << " " << Printable(text) << " in " << Printable(writer.Pending());
            }
            ++written;
        }
    }
    // Guards against a sweep that passes because it tried almost nothing. The 21 fields and 520
    // texts make 10920 runs, of which the rule refuses 191, so the bound of 5000 leaves ample
    // room.
    EXPECT_GT(written, 20 * 250);
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, ZCFExporterRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZCFExporterStream, TextReachesTheStreamOnFlushAndNotAfterDiscard) {
    std::ostringstream out;
    ZCFExporter writer(out);
    writer.WriteComment("one");
    // The writer only collects text in its own buffer; the stream sees nothing before Flush.
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(out.str(), "//  one\n");
    writer.WriteComment("two");
    // Discard drops what is pending, but not what was already flushed. The Flush after it has
    // nothing to write and still succeeds.
    writer.Discard();
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(out.str(), "//  one\n");
}

// The text of a large system runs to tens of megabytes: the buffer grows many
// times over (into huge pages once it is large) and keeps every byte in order.
TEST(ZCFExporterStream, ATextOfManyMegabytesIsKeptWhole) {
    std::ostringstream out;
    ZCFExporter writer(out);
    std::string expected;
    // Past 8 MB the buffer has grown both ways: twice over while small, four
    // times over once large.
    for (int i = 0; expected.size() < 9'000'000; ++i) {
        // The leading number makes each line different, so a lost, repeated or swapped piece shows
        // up. The changing length, 0 to 96 extra characters, moves the line ends around so that
        // growth meets them at varying positions.
        const std::string text =
            std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x');
        writer.WriteComment(text);
        expected.append("//  ").append(text).append(1, '\n');
    }
    // The cheap size check comes first and ends the test on a mismatch. The contents are then
    // compared inside EXPECT_TRUE, so a failure does not print megabytes of text.
    ASSERT_EQ(writer.Pending().size(), expected.size());
    EXPECT_TRUE(writer.Pending() == expected);
    EXPECT_TRUE(writer.Flush());
    EXPECT_TRUE(out.str() == expected);
    writer.WriteComment("after");
    // TakeText returns only what was written since the flush, which also shows that the grown
    // buffer remains usable.
    EXPECT_EQ(writer.TakeText(), "//  after\n");
}

TEST(ZCFExporterStream, AnswersTheDirectionAndChannelsOfTheLastChannelAndSlotSize16) {
    std::ostringstream out;
    ZCFExporter writer(out);
    const Numbers channels{4, 5};
    writer.BeginChannel(ConnectorDirection_Output, channels, std::nullopt, std::nullopt);
    EXPECT_EQ(writer.GetCurrentDirection(), ConnectorDirection_Output);
    // The writer remembers the full list, although the channel header writes only its first
    // number.
    EXPECT_EQ(writer.GetCurrentChannelNumbers(), channels);
    // Address 0x10 is never declared here, so 16 is the answer without any knowledge of the
    // enclosure.
    EXPECT_EQ(writer.GetInputSlotSize(0x10), 16);
    EXPECT_EQ(writer.GetOutputSlotSize(0x10), 16);
}

}  // namespace
}  // namespace qv::test
