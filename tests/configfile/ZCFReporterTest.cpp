#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "configfile/ModelFile.h"
#include "configfile/ZCFReporter.h"
#include "foundation/ExceptionAccumulator.h"
#include "hwdb/SignalCatalogue.h"
#include "hwdb/TempIniFile.h"
#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/ShippedHardware.h"
#include "modelaccess/ZoModel.h"
#include "OpenModelFixture.h"
#include "test_support/RecordingZCFBuilder.h"

// The file reporter: which statements each kind of node makes, in which
// order, and how a channel's connectors become participants.

namespace qv::test {
namespace {

using Calls = std::vector<std::string>;

class ZCFReporterTest : public OpenModelFixture {
protected:
    void Open(const std::string& text) {
        ExceptionAccumulator errors;
        model = &OpenText(text, errors);
        ASSERT_EQ(errors.Count(ErrorRating_Error), 0) << errors.Summary();
    }

    // What the reporter says over the whole model, each node closed by End
    // as a save does.
    Calls Report() {
        test_support::RecordingZCFBuilder builder;
        ZCFReporter reporter(builder);
        for (const auto& [key, entry] : model->GetNodeSet().GetEntries()) {
            entry.node->Accept(reporter);
            static_cast<void>(builder.End());
        }
        return builder.calls;
    }

    ZoModel* model = nullptr;
};

// Two Torvanes, A (0x20, first in the file) and B (0x10); VM 1 over both,
// VM 2 with both signals on A; key panels of the three key families and a
// single-bus controller.
constexpr const char* kSystem =
    "signal 'V' = video\n"
    "signal 'W' = video\n"
    "declare torvane 'A' \"Main\" 0x20\n"
    "\tserial number = \"SN-1\"\n"
    "\tserial port 1\n\t\tbaud = 9600\n"
    "\tserial port 2\n\t\tcontrol class = 3\n"
    "\tio slot 1 = 0x101\n\tio slot 17 = 0x102\n\tcpu slot 1 = 0x301\n"
    "end declare\n"
    "declare torvane 'B' 0x10\n\tio slot 1 = 0x101\n\tio slot 17 = 0x102\nend declare\n"
    "define 'One' \"First\" 1\n"
    "\tset 'B' master priority = 0\n\tset 'A' master priority = 1\n"
    "\tset sync flag 'A'\n\tset symmetric flag\n"
    "\tsignal set = 'V':'A':1 'W':'B':1\n"
    "\tinput 'I1' 1 'A' direct (5) 'B' direct (6)\n"
    "\toutput 'O1' \"Out\" 1 'A' direct (2) 'B' direct (3)\n"
    "\tlocal preset 'P' \"Pre\" 3\n\t\tswitch 2 -> 1\n\t\tdisconnect output 2\n"
    "\t\tdisconnect input 4\n"
    "end define\n"
    "define 'Two' 2\n\tsignal set = 'V':'A':1 'W':'A':1\n"
    "\tinput 'x' 1 'A' direct (1, 2)\nend define\n"
    "declare lm10Controller 'P1' 0x30\n\tbinding = 'A'\n\tserial number = \"P-1\"\nend declare\n"
    "declare qrd12 'Q' 0x31\n\tmonitor 1 output 1\nend declare\n"
    "declare jw8x4Controller 'J' 0x32\n"
    "\tlevel button 0 = 1\n\tsource button 0 = 3\n\tsource button 1 = 4\n"
    "\tdestination button 0 = 5\nend declare\n"
    "declare lm15_16key 'L' 0x33\n"
    "\tbutton 0 binding = 1 input 2\n\tbutton 1 binding = 1 output 3\n"
    "\tbutton 2 binding = nop\nend declare\n"
    "declare lm32Controller 'K' 0x34\n\tpassword = 1 2 3 4 5\n"
    "\tbutton 0 binding = 1 preset 2\n\tbutton 1 binding = preset 4\n"
    "\tbutton 2 binding = nop\n\tbutton 3 binding = macro 7\nend declare\n";

// The calls from the one that starts with first, count of them.
Calls Slice(const Calls& calls, const std::string& first, std::size_t count) {
    const auto it = std::find(calls.begin(), calls.end(), first);
    if (it == calls.end()) return {"<" + first + " not found>"};
    const auto left = static_cast<std::size_t>(calls.end() - it);
    return Calls(it, it + static_cast<std::ptrdiff_t>(std::min(count, left)));
}

TEST_F(ZCFReporterTest, AnEnclosureReportsHeaderSerialPortsSlotsChildrenThenTopology) {
    Open(kSystem);
    // Port 1 has the default settings; the bound panel's statements come as
    // the enclosure's children (the writer leaves them out of the block).
    EXPECT_EQ(Slice(Report(), "Declare(1, 0x00000020, 'A', 'Main')", 22),
              (Calls{"Declare(1, 0x00000020, 'A', 'Main')", "SetSerialNumber('SN-1')",
                     "BeginSerialPort(2)", "SetBaud(9600)", "SetFlowControl(0)",
                     "SetSerialMode(63)", "SetControlClass(3)", "SetSerialFlag(128)",
                     "SetSerialFlag(64)", "SetIOSlot(1, 257)", "SetIOSlot(17, 258)",
                     "SetCPUSlot(1, 769)", "Declare(21, 0x00000030, 'P1', '')",
                     "SetProductType(2)", "AddBinding(0x00000020)", "SetSerialNumber('P-1')",
                     "SetInternalTopology(256, 256, 0, 0)", "End()",
                     // An unknown serial number is not reported.
                     "Declare(1, 0x00000010, 'B', '')", "SetIOSlot(1, 257)",
                     "SetIOSlot(17, 258)", "SetInternalTopology(256, 256, 0, 0)"}));
}

TEST_F(ZCFReporterTest, AVMReportsPrioritiesFlagsSignalsMatricesChannelsAndPresets) {
    Open(kSystem);
    Calls calls = Slice(Report(), "Declare(34, 0x00000001, 'One', 'First')", 19);
    // Enclosure-keyed entries come in the order the enclosures were saved (A
    // before B), whatever their addresses.
    EXPECT_EQ(calls, (Calls{"Declare(34, 0x00000001, 'One', 'First')",
                            "SetMasterPriority(0x00000020, 1)",
                            "SetMasterPriority(0x00000010, 0)", "SetFlag(1)",
                            "SetFlagOnNodes(2, [0x00000020])",
                            "AddSignalSetOnNamedEnclosure('V', 'A', 1)",
                            "AddSignalSetOnNamedEnclosure('W', 'B', 1)",
                            "BeginMatrix('V', {0=0 1=0 2=0 3=0 4=0 5=0 6=0 7=0 8=0 9=0 10=0 11=0 "
                            "12=0 13=0 14=0 15=0 16=0 17=0 18=0 19=0 20=0 21=0 22=0 23=0 24=0 "
                            "25=0 26=0 27=0 28=0 29=0 30=0 31=0})",
                            "BeginMatrix('W', {0=0 1=0 2=0 3=0 4=0 5=0 6=0 7=0 8=0 9=0 10=0 11=0 "
                            "12=0 13=0 14=0 15=0 16=0 17=0 18=0 19=0 20=0 21=0 22=0 23=0 24=0 "
                            "25=0 26=0 27=0 28=0 29=0 30=0 31=0})",
                            "BeginChannel(0, [1], 'I1', null)",
                            "AddParticipant(1, 0x00000020, 0, [5])",
                            "AddParticipant(1, 0x00000010, 0, [6])",
                            "BeginChannel(1, [1], 'O1', 'Out')",
                            "AddParticipant(1, 0x00000020, 1, [2])",
                            "AddParticipant(1, 0x00000010, 1, [3])",
                            "BeginLocalPreset(3, 'P', 'Pre')", "AddSwitch(2, [1])",
                            "AddDisconnectOutput([2])", "AddDisconnectInput([4])"}));
}

TEST_F(ZCFReporterTest, PrioritiesAreReportedOnlyWhenTheyWereGiven) {
    Open(kSystem);
    const Calls calls = Slice(Report(), "Declare(34, 0x00000002, 'Two', '')", 2);
    EXPECT_EQ(calls[1], "AddSignalSetOnNamedEnclosure('V', 'A', 1)");
}

TEST_F(ZCFReporterTest, KeyStatementsByPanelFamily) {
    Open(kSystem);
    const Calls calls = Report();
    // LM15: switches by key, everything else a nop, numbered by key.
    EXPECT_EQ(Slice(calls, "Declare(26, 0x00000033, 'L', '')", 6),
              (Calls{"Declare(26, 0x00000033, 'L', '')", "SetProductType(8)",
                     "SetPassword(0, [0 0 0 0 0], 0)", "BindButtonSwitch(0, 0, 1, 0, 2)",
                     "BindButtonSwitch(1, 1, 1, 0, 3)", "BindButtonSwitch(0, 2, 0, 0, 3)"}));
    // Others: a macro key with a local preset is a VM preset, with a global
    // one a preset, with neither a nop.
    EXPECT_EQ(Slice(calls, "Declare(28, 0x00000034, 'K', '')", 7),
              (Calls{"Declare(28, 0x00000034, 'K', '')", "SetProductType(3)",
                     "SetPassword(0, [1 2 3 4 5], 0)", "BindButtonVMPreset(0, 1, 0, 2)",
                     "BindButtonPreset(1, 4)", "BindButtonNop(2)", "BindButtonNop(3)"}));
    // X/Y panels: every run of one class counts from 0.
    const Calls xy = Slice(calls, "Declare(29, 0x00000032, 'J', '')", 24);
    EXPECT_EQ(Calls(xy.begin() + 3, xy.begin() + 5), (Calls{"MapKey(2, 0, 1)", "MapKey(2, 1, 1)"}));
    EXPECT_EQ(Calls(xy.begin() + 11, xy.begin() + 13), (Calls{"MapKey(7, 0, 3)", "MapKey(7, 1, 4)"}));
    EXPECT_EQ(Calls(xy.begin() + 19, xy.begin() + 21), (Calls{"MapKey(8, 0, 5)", "MapKey(8, 1, 2)"}));
    EXPECT_EQ(Slice(calls, "Declare(33, 0x00000031, 'Q', '')", 5),
              (Calls{"Declare(33, 0x00000031, 'Q', '')", "SetProductType(2)", "SetDisplay(2)",
                     "SetMonitor(1, 0, 1, 1)", "End()"}));
}

// --- The channel runs ----------------------------------------------------------------------

class ChannelRuns : public ZCFReporterTest {
protected:
    void SetUp() override {
        ZCFReporterTest::SetUp();
        Open(kSystem);
        vm = dynamic_cast<VirtualMatrix*>(model->FindNodeByName("Two"));
        ASSERT_NE(vm, nullptr);
        for (const auto& [signal, matrix] : vm->GetSignalMatrixMap()) {
            signals.push_back(signal);
            path = matrix->GetSignalPath();
        }
        ASSERT_EQ(signals.size(), 2u);
        a = dynamic_cast<Enclosure*>(model->FindNodeByName("A"));
    }

    // The participants of input 1 of VM 2 when its signals V and W have
    // these connectors of A (0: none; -1: no entry).
    Calls Runs(int v, int w) {
        test_support::RecordingZCFBuilder builder;
        ZCFReporter reporter(builder);
        vm->Accept(reporter);  // the reporter learns the VM's signals
        builder.calls.clear();
        VirtualChannelReport channel;
        channel.number = 1;
        channel.channelName = "x";
        const int numbers[] = {v, w};
        for (int k = 0; k < 2; ++k) {
            if (numbers[k] < 0) continue;
            channel.signalMap[signals[k]] =
                numbers[k] == 0 ? nullptr : a->GetInputConnector(numbers[k], path);
        }
        reporter.ReportVirtualChannel(channel);
        return Calls(builder.calls.begin() + 1, builder.calls.end());
    }

    VirtualMatrix* vm = nullptr;
    Enclosure* a = nullptr;
    std::vector<ZoSignal*> signals;
    int path = 1;
};

TEST_F(ChannelRuns, RisingConnectorsOfOneEnclosureMakeOneParticipant) {
    EXPECT_EQ(Runs(3, 4), (Calls{"AddParticipant(1, 0x00000020, 0, [3 4])"}));
}

TEST_F(ChannelRuns, AFallingConnectorStartsANewParticipant) {
    EXPECT_EQ(Runs(4, 3), (Calls{"AddParticipant(1, 0x00000020, 0, [4])",
                                 "AddParticipant(1, 0x00000020, 0, [3])"}));
}

TEST_F(ChannelRuns, AnUnconnectedSignalAfterARunIsAZeroOfTheSameEnclosure) {
    EXPECT_EQ(Runs(3, 0), (Calls{"AddParticipant(1, 0x00000020, 0, [3])",
                                 "AddParticipant(1, 0x00000020, 0, [0])"}));
}

TEST_F(ChannelRuns, AnUnconnectedFirstSignalIsAZeroOfTheFirstParticipatingEnclosure) {
    EXPECT_EQ(Runs(0, 3), (Calls{"AddParticipant(1, 0x00000020, 0, [0])",
                                 "AddParticipant(1, 0x00000020, 0, [3])"}));
}

TEST_F(ChannelRuns, ASignalWithoutAnEntryKeepsItsPlaceAsAZero) {
    // Skipping it would move W's connector onto V when the file is read.
    EXPECT_EQ(Runs(-1, 3), (Calls{"AddParticipant(1, 0x00000020, 0, [0])",
                                  "AddParticipant(1, 0x00000020, 0, [3])"}));
}

TEST_F(ZCFReporterTest, AVMWithoutEnclosuresKeepsItsChannelsWithoutParticipantLines) {
    // Its signals lie on no matrix yet: the channels are written all the
    // same, with nothing for a participant to name.
    Open("signal 'V' = video\ndefine 'X' 4\n\tsignal set = 'V'\n\tinput 'i' \"In\" 1\n"
         "\toutput 'o' 2\nend define\n");
    EXPECT_EQ(Slice(Report(), "Declare(34, 0x00000004, 'X', '')", 6),
              (Calls{"Declare(34, 0x00000004, 'X', '')", "AddSignalSet('V')",
                     "BeginMatrix('V', {0=0 1=0 2=0 3=0 4=0 5=0 6=0 7=0 8=0 9=0 10=0 11=0 12=0 "
                     "13=0 14=0 15=0 16=0 17=0 18=0 19=0 20=0 21=0 22=0 23=0 24=0 25=0 26=0 27=0 "
                     "28=0 29=0 30=0 31=0})",
                     "BeginChannel(0, [1], 'i', 'In')", "BeginChannel(1, [2], 'o', null)",
                     "End()"}));
}

TEST_F(ZCFReporterTest, AMetaVMReportsItsConstituentsByPosition) {
    Open(
        "signal 'V' = video\n"
        "declare torvane 'A' 0x20\n\tio slot 1 = 0x101\n\tio slot 17 = 0x102\nend declare\n"
        "declare torvane 'B' 0x10\n\tio slot 1 = 0x101\n\tio slot 17 = 0x102\nend declare\n"
        "define 'Two' 2\n\tsignal set = 'V':'A':1\n\tinput 'x' 1 'A' direct (1)\n"
        "\toutput 'y' 1 'A' direct (1)\nend define\n"
        "define 'Three' 3\n\tsignal set = 'V':'B':1\n\tinput 'x' 1 'B' direct (1)\n"
        "\toutput 'y' 1 'B' direct (1)\nend define\n"
        "declare LoopingVM 'Loop' \"Ring\" 0x9\n\tsub_vm 0 = 'Three'\n\tsub_vm 1 = 'Two'\n"
        "end declare\n");
    EXPECT_EQ(Slice(Report(), "Declare(38, 0x00000009, 'Loop', 'Ring')", 4),
              (Calls{"Declare(38, 0x00000009, 'Loop', 'Ring')", "AddSubVM(0, 'Three')",
                     "AddSubVM(1, 'Two')", "End()"}));
}

}  // namespace
}  // namespace qv::test
