#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "configfile/ModelSave.h"
#include "configfile/ZCFExporter.h"
#include "foundation/ExceptionAccumulator.h"
#include "model/LocalPreset.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/ZoModel.h"
#include "ModelDump.h"
#include "OpenModelFixture.h"

// One rule for a name wherever it enters the model: a file's open, a
// device's discovery, a preset made in code. "None" is a name like any other;
// a reference by name finds only the node named as it writes; a channel whose
// name another channel of its VM and direction bears takes a free name, and
// every such rename is said.

namespace qv::test::name_rule {
namespace {

// An enclosure, a VM of three source channels {I1} {I2} {I3} and a preset
// {P}, a second VM, and a meta VM naming both; {V} names the first VM, {R}
// the meta VM's reference to it, {E} the enclosure and {F} the signal set's
// reference to it.
constexpr const char* kTemplate =
    "signal 'Sig' = video\n"
    "\n"
    "declare torvane '{E}' 0x1001\n"
    "\tio slot  1 = 0x101\n"
    "\tio slot 17 = 0x102\n"
    "end declare\n"
    "\n"
    "define '{V}' 1\n"
    "\tsignal set = 'Sig':'{F}':1\n"
    "\tinput '{I1}' 1\n"
    "\t\t'{E}' direct (1)\n"
    "\tinput '{I2}' 2\n"
    "\t\t'{E}' direct (2)\n"
    "\tinput '{I3}' 3\n"
    "\t\t'{E}' direct (3)\n"
    "\toutput 'PGM' 1\n"
    "\t\t'{E}' direct (1)\n"
    "\tlocal preset {P} 1\n"
    "\t\tswitch 1 -> 1\n"
    "end define\n"
    "\n"
    "define 'Two' 2\n"
    "\tsignal set = 'Sig':'{E}':1\n"
    "\tinput 'x' 1\n"
    "\t\t'{E}' direct (4)\n"
    "\toutput 'y' 1\n"
    "\t\t'{E}' direct (2)\n"
    "end define\n"
    "\n"
    "declare MSRVM 'DSR' 0x1e\n"
    "\tsub_vm 0 = '{R}'\n"
    "\tsub_vm 1 = 'Two'\n"
    "end declare\n";

struct Fields {
    std::string enclosure = "RTR";
    std::string enclosureReference;  // the enclosure's name when empty
    std::string vm = "Program";
    std::string vmReference;  // the VM's name when empty
    std::vector<std::string> inputs = {"CAM 1", "CAM 2", "CAM 3"};
    std::string preset = "'Show'";  // as the line writes it: quoted, or nothing
};

std::string Replace(std::string text, std::string_view mark, std::string_view by) {
    for (std::size_t at = 0; (at = text.find(mark, at)) != std::string::npos; at += by.size()) {
        text.replace(at, mark.size(), by);
    }
    return text;
}

std::string FileOf(const Fields& f) {
    std::string file = kTemplate;
    file = Replace(file, "{F}", f.enclosureReference.empty() ? f.enclosure : f.enclosureReference);
    file = Replace(file, "{E}", f.enclosure);
    file = Replace(file, "{R}", f.vmReference.empty() ? f.vm : f.vmReference);
    file = Replace(file, "{V}", f.vm);
    file = Replace(file, "{P}", f.preset);
    for (std::size_t i = 0; i < f.inputs.size(); ++i) {
        file = Replace(file, "{I" + std::to_string(i + 1) + "}", f.inputs[i]);
    }
    return file;
}

std::vector<std::string> Texts(const ExceptionAccumulator& errors, std::string_view holding) {
    std::vector<std::string> found;
    for (const std::string& text : ErrorTexts(errors)) {
        if (text.find(holding) != std::string::npos) found.push_back(text);
    }
    return found;
}

std::vector<std::string> SourceNames(const VirtualMatrix& vm) {
    std::vector<std::string> names;
    for (const auto& channel : vm.GetChannels(ChannelDirection::Source)) {
        names.push_back(channel->GetChannelName());
    }
    return names;
}

class NameRule : public OpenModelFixture {
protected:
    static std::string Save(ZoModel& model) {
        std::ostringstream out;
        {
            ZCFExporter exporter(out);
            ExportModel(model, exporter);
        }
        return out.str();
    }

    static VirtualMatrix& Vm(ZoModel& model, std::uint16_t number) {
        auto* vm = dynamic_cast<VirtualMatrix*>(
            model.FindNodeByAddress(VirtualMatrix::kQvNetIdBase + number));
        if (vm == nullptr) throw std::runtime_error("no VM " + std::to_string(number));
        return *vm;
    }

    // Saved and reopened: the same model, the same text, nothing said.
    void ExpectSameOverSaveAndReopen(ZoModel& model) {
        const std::string saved = Save(model);
        ExceptionAccumulator again;
        ZoModel& reopened = OpenText(saved, again);
        EXPECT_EQ(ErrorTexts(again), std::vector<std::string>{});
        EXPECT_EQ(DumpModel(reopened), DumpModel(model));
        EXPECT_EQ(Save(reopened), saved);
    }
};

// A channel whose name another channel of the VM and direction bears takes
// its default name, or when another bears that too, the default with "-2",
// "-3", ...: never a name taken, every rename said. A device that names its
// channels so is settled the same way, channel by channel in order, and the
// discovered names are those the open of its file reads.
TEST_F(NameRule, AChannelNameTakenGivesAFreeNameAndSaysSoFromAFileAndFromADevice) {
    const std::string longName = "Studio-Camera-Input-Long";  // 24 bytes: fitted
    struct Case {
        const char* what;
        std::vector<std::string> given;
        std::vector<std::string> kept;
        std::vector<std::string> renames;  // the said renames: given -> kept
    };
    const Case cases[] = {
        {"all apart", {"A", "B", "C"}, {"A", "B", "C"}, {}},
        {"A, A, I_Ch:0002",
         {"A", "A", "I_Ch:0002"},
         {"A", "I_Ch:0002", "I_Ch:0003"},
         {"'A' of the input channel 2 of the VM 'Program' is another channel's of the VM and "
          "direction: the channel is read as 'I_Ch:0002'.",
          "'I_Ch:0002' of the input channel 3 of the VM 'Program' is another channel's of the VM "
          "and direction: the channel is read as 'I_Ch:0003'."}},
        {"the default name taken",
         {"I_Ch:0002", "I_Ch:0002", "I_Ch:0002-2"},
         {"I_Ch:0002", "I_Ch:0002-2", "I_Ch:0003"},
         {"'I_Ch:0002' of the input channel 2 of the VM 'Program' is another channel's of the VM "
          "and direction: the channel is read as 'I_Ch:0002-2'.",
          "'I_Ch:0002-2' of the input channel 3 of the VM 'Program' is another channel's of the "
          "VM and direction: the channel is read as 'I_Ch:0003'."}},
        {"a default and its -2 taken",
         {"I_Ch:0003", "I_Ch:0003-2", "I_Ch:0003"},
         {"I_Ch:0003", "I_Ch:0003-2", "I_Ch:0003-3"},
         {"'I_Ch:0003' of the input channel 3 of the VM 'Program' is another channel's of the VM "
          "and direction: the channel is read as 'I_Ch:0003-3'."}},
        {"a long name twice",
         {longName, longName, "C"},
         {"Studio-Camera-Input-Lon", "I_Ch:0002", "C"},
         {"'Studio-Camera-Input-Lon' of the input channel 2 of the VM 'Program' is another "
          "channel's of the VM and direction: the channel is read as 'I_Ch:0002'."}},
        {"None", {"None", "None", "C"}, {"None", "I_Ch:0002", "C"},
         {"'None' of the input channel 2 of the VM 'Program' is another channel's of the VM and "
          "direction: the channel is read as 'I_Ch:0002'."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fields fields;
        fields.inputs = c.given;
        ExceptionAccumulator errors;
        ZoModel& model = OpenText(FileOf(fields), errors);
        ASSERT_EQ(errors.Count(ErrorRating_Error), 0) << errors.Summary();
        EXPECT_EQ(SourceNames(Vm(model, 1)), c.kept);
        std::vector<std::string> said;
        for (const std::string& text : Texts(errors, "is another channel's")) {
            said.push_back(text.substr(text.find('\'')));
        }
        EXPECT_EQ(said, c.renames);
        ExpectSameOverSaveAndReopen(model);

        // A device that reports the names: the same names, the same words.
        VirtualMatrix device(1, "Program", "");
        for (std::uint16_t n = 1; n <= 3; ++n) device.AddSourceChannel(n);
        std::vector<std::string> fitted;
        for (const std::string& name : c.given) fitted.push_back(FittedName(name));
        const auto renamed = device.NameChannelsInOrder(ChannelDirection::Source, fitted);
        EXPECT_EQ(SourceNames(device), c.kept);
        ASSERT_EQ(renamed.size(), c.renames.size());
        for (std::size_t i = 0; i < renamed.size(); ++i) {
            EXPECT_NE(c.renames[i].find("'" + renamed[i].given + "' of the input channel " +
                                        std::to_string(renamed[i].number)),
                      std::string::npos)
                << c.renames[i];
        }
    }
}

// A preset named "None" keeps that name from every source: the file, a
// device's answer (the discovery makes the preset with the name given), a
// preset made in code; only a preset without a name takes its default.
TEST_F(NameRule, APresetNamedNoneKeepsItsNameFromEverySource) {
    EXPECT_EQ(LocalPreset(4, "None", "").GetName(), "None");
    EXPECT_EQ(LocalPreset::DefaultName(4), "LP-4");
    VirtualMatrix vm(1, "Program", "");
    ASSERT_TRUE(vm.AddLocalPreset(2, "None", ""));
    EXPECT_EQ(vm.GetLocalPreset(2)->GetName(), "None");

    for (const auto& [written, kept] :
         {std::pair{"'None'", "None"}, {"", "LP-1"}, {"'LP-1'", "LP-1"}}) {
        SCOPED_TRACE(written);
        Fields fields;
        fields.preset = written;
        ExceptionAccumulator errors;
        ZoModel& model = OpenText(FileOf(fields), errors);
        ASSERT_EQ(errors.Count(ErrorRating_Error), 0) << errors.Summary();
        ASSERT_NE(Vm(model, 1).GetLocalPreset(1), nullptr);
        EXPECT_EQ(Vm(model, 1).GetLocalPreset(1)->GetName(), kept);
        ExpectSameOverSaveAndReopen(model);
    }
}

// A reference by name (a meta VM's constituent, a signal set's enclosure)
// finds only the node the file named as the reference writes it: a long
// name, its fitted form or another long name of that form is refused as a
// short wrong name is, and only the name as written is accepted.
TEST_F(NameRule, AReferenceFindsOnlyTheNodeNamedAsItWrites) {
    const std::string vm = "Studio-Router-Long-NameA";         // 24 bytes
    const std::string enclosure = "Studio-Frame-Long-Name-A";  // 24 bytes
    struct Case {
        const char* what;
        std::string vmReference;
        std::string enclosureReference;
        const char* refusal;  // nullptr: opens
    };
    const Case cases[] = {
        {"as written", vm, enclosure, nullptr},
        {"a short wrong VM", "Program", enclosure,
         "Could not add constituent VM Program to MetaVM... constituent VM does not exist."},
        {"a long wrong VM", "Studio-Router-Long-NameQ", enclosure,
         "Could not add constituent VM Studio-Router-Long-NameQ to MetaVM... constituent VM does "
         "not exist."},
        {"the VM's fitted form", "Studio-Router-Long-Name", enclosure,
         "Could not add constituent VM Studio-Router-Long-Name to MetaVM... constituent VM does "
         "not exist."},
        {"a long wrong enclosure", vm, "Studio-Frame-Long-Name-B", "Studio-Frame-Long-Name-B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fields fields;
        fields.vm = vm;
        fields.vmReference = c.vmReference;
        fields.enclosure = enclosure;
        fields.enclosureReference = c.enclosureReference;
        ExceptionAccumulator errors;
        ZoModel& model = OpenText(FileOf(fields), errors);
        if (c.refusal == nullptr) {
            EXPECT_EQ(errors.Count(ErrorRating_Error), 0) << errors.Summary();
            ExpectSameOverSaveAndReopen(model);
            continue;
        }
        EXPECT_EQ(Texts(errors, c.refusal).size(), 1u) << errors.Summary();
        EXPECT_GE(errors.Count(ErrorRating_Error), 1);
    }
}

}  // namespace
}  // namespace qv::test::name_rule
