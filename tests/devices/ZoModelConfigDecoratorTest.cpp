// The configure dispatch: which device steps a kind runs, on which nodes and
// in which order, recorded over a small model built through the build
// decorator.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/configure/ConfigureTexts.h"
#include "devices/configure/ZoModelConfigDecorator.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/QvError.h"
#include "foundation/QvProgress.h"
#include "foundation/TextHelpers.h"
#include "model/AbstractController.h"
#include "model/PushbuttonController.h"
#include "modelaccess/BuildDecoratorTestSupport.h"

namespace qv {
namespace {

using Lines = std::vector<std::string>;

// Both the recorder and the expected lists rely on this form: 0x and six digits, so 0x45 is
// written as "0x000045".
std::string Hex(std::uint32_t address) { return HexIdString(address); }

// Records every step as one line: the step and the node's name (VM steps
// "vm@enclosure"), or the step and the address for single requests.
class RecordingSteps : public ConfigureSteps {
public:
    // Keeps a reference to the caller's vector, because the decorator takes ownership of the
    // recorder and the tests still have to read and clear the lines. The vector must outlive the
    // recorder.
    explicit RecordingSteps(Lines& lines) : lines_(lines) {}

    // The steps ignore the accumulator and the progress, so any error a test finds was added by
    // the decorator itself and not by a step.
    void Configure(ConfigNode& node, ExceptionAccumulator&, QvProgress&) override {
        Add("Configure " + node.GetName());
    }
    void ClearVMTables(Enclosure& e, ExceptionAccumulator&) override {
        Add("ClearVMTables " + e.GetName());
    }
    void ConfigureTopology(Enclosure& e, ExceptionAccumulator&, QvProgress&) override {
        Add("ConfigureTopology " + e.GetName());
    }
    void ConfigureSerialPorts(Enclosure& e, ExceptionAccumulator&, QvProgress&) override {
        Add("ConfigureSerialPorts " + e.GetName());
    }
    void ClearNames(Enclosure& e, ExceptionAccumulator&, QvProgress&) override {
        Add("ClearNames " + e.GetName());
    }
    void ClearLocalPresets(Enclosure& e, ExceptionAccumulator&) override {
        Add("ClearLocalPresets " + e.GetName());
    }
    void ClearNamespace(Enclosure& e, ExceptionAccumulator&) override {
        Add("ClearNamespace " + e.GetName());
    }
    void ConfigureDeviceName(Enclosure& e, ExceptionAccumulator&, QvProgress&) override {
        Add("ConfigureDeviceName " + e.GetName());
    }
    // This overload and the one for MetaVM share a name, so the prefixes "VM" and "Meta" show
    // which of the two the decorator chose.
    void ConfigureParticipant(VirtualMatrix& vm, ExceptionAccumulator&, QvProgress&,
                              Enclosure& e) override {
        Add("VMParticipant " + vm.GetName() + "@" + e.GetName());
    }
    void ConfigureLabels(VirtualMatrix& vm, ExceptionAccumulator&, QvProgress&,
                         Enclosure& e) override {
        Add("VMLabels " + vm.GetName() + "@" + e.GetName());
    }
    void ConfigureLocalPresets(VirtualMatrix& vm, ExceptionAccumulator&, QvProgress&,
                               Enclosure& e) override {
        Add("VMLocalPresets " + vm.GetName() + "@" + e.GetName());
    }
    void ConfigureParticipant(MetaVM& vm, ExceptionAccumulator&, QvProgress&,
                              Enclosure& e) override {
        Add("MetaParticipant " + vm.GetName() + "@" + e.GetName());
    }
    void ConfigureNamespace(MetaVM& vm, ExceptionAccumulator&, QvProgress&, Enclosure& e) override {
        Add("MetaNamespace " + vm.GetName() + "@" + e.GetName());
    }
    void ConfigureBindings(BindableNode& d, ExceptionAccumulator&, QvProgress&) override {
        Add("ConfigureBindings " + d.GetName());
    }
    void ConfigureName(BindableNode& d, ExceptionAccumulator&, QvProgress&) override {
        Add("ConfigureName " + d.GetName());
    }
    void ConfigurePassword(AbstractController& c, ExceptionAccumulator&, QvProgress&) override {
        Add("ConfigurePassword " + c.GetName());
    }
    // One step for the whole model, with no address in its line. That keeps it apart from Reboot,
    // which records a single address.
    void RebootModel(ZoModel&, ExceptionAccumulator&, QvProgress&) override { Add("RebootModel"); }
    // Only the file name of the stamp is recorded, so a change in its other fields would not show
    // up in these tests.
    void SetApplicationDetails(ExceptionAccumulator&, std::uint32_t address,
                               const ConfigurationStamp& stamp) override {
        Add("Stamp " + Hex(address) + " " + stamp.fileName);
    }
    void SetFragmentationReporting(ExceptionAccumulator&, std::uint32_t address,
                                   bool enabled) override {
        Add("Fragmentation " + Hex(address) + (enabled ? " on" : " off"));
    }
    void SetDDConfigString(ExceptionAccumulator&, std::uint32_t address,
                           const std::string& text) override {
        Add("DDString " + Hex(address) + " " + text);
    }
    void SetCurrentTime(ExceptionAccumulator&, std::uint32_t address) override {
        Add("Time " + Hex(address));
    }
    void Reboot(ExceptionAccumulator&, std::uint32_t address) override {
        Add("Reboot " + Hex(address));
    }

private:
    void Add(std::string line) { lines_.push_back(std::move(line)); }
    // Not owned: in the fixture this is its member of the same name.
    Lines& lines_;
};

// Two Torvanes; "Show" (Studio) and "Far" (Hall) are the constituents of
// the dual-stage meta VM "Meta"; "Lone" (Studio) stands alone; a power
// supply on Studio, a key panel, a JW panel and a controller without
// password support.
class ConfigDecoratorTest : public test::BuildFixture {
protected:
    // The base fixture comes first, since the nodes below are made through what it provides. A
    // failed ASSERT here makes GoogleTest skip the test body, but TearDown still runs.
    void SetUp() override {
        BuildFixture::SetUp();
        ZoSignal* video = Signal("V");
        // The two addresses identify the enclosures in the single-request lines: Studio shows up
        // as "0x000200", Hall as "0x000300".
        studio = &PopulatedTorvane("Studio", 0x200);
        hall = &PopulatedTorvane("Hall", 0x300);
        show = &VMOver(1, "Show", *studio, {video}, 2);
        far = &VMOver(3, "Far", *hall, {video}, 2);
        lone = &VMOver(5, "Lone", *studio, {video}, 2, 5);
        // The constituents sit on different enclosures, Show on Studio and Far on Hall, so the
        // meta VM spans both. The later tests expect steps for Meta and Lone on an enclosure, but
        // not for these two.
        ASSERT_NE(build.CreateMSRVM({10, "Meta", "M", ConstituentMap{{0, show}, {1, far}}}), 0u);
        meta = build.FindNodeByName("Meta", ConfigNodeType_MSRVM);
        ASSERT_NE(meta, nullptr);
        build.CreateAccessory(
            {ZoCoreRootNode_PowerSupply, 0x41, "PSU", "Power", "xxx-xxx", studio});
        // The controllers are created as LM32, JW, LM10, while the tests expect LM10, LM32, JW.
        // The expected order is therefore the model's order by type and not the order of creation.
        build.CreateController({ZoCoreRootNode_LM32Controller, 0x45, "LM32", "L", "", nullptr});
        build.CreateController({ZoCoreRootNode_8x4JWController, 0x46, "JW", "J", "", nullptr});
        build.CreateController({ZoCoreRootNode_LM10Controller, 0x47, "LM10", "T", "", nullptr});
        // Comes back as the "DDString 0x000200 dd" line, which only the full configuration of an
        // enclosure is expected to send.
        model.SetDDConfigString("dd");
        // Handing in the recorder replaces the network steps, so no link is needed. The last test
        // leaves this argument out and gets the link error instead.
        decorator = std::make_unique<ZoModelConfigDecorator>(
            model, ConfigurationStamp{"QvTessaly v2.12.3", "db", "Undefined", "site.zcf"},
            std::make_unique<RecordingSteps>(lines));
    }
    // The decorator works on the model of the base fixture, so it goes before the base is torn
    // down.
    void TearDown() override {
        decorator.reset();
        BuildFixture::TearDown();
    }

    // EXPECT is used because ASSERT needs a function that returns void. The name and type must
    // belong to a node that SetUp created.
    ConfigNode& Node(const std::string& name, ConfigNodeType type) {
        ConfigNode* node = build.FindNodeByName(name, type);
        EXPECT_NE(node, nullptr) << name;
        return *node;
    }
    Lines ErrorTexts() const {
        Lines texts;
        for (const auto& e : errors.Errors()) texts.emplace_back(e->GetText());
        return texts;
    }

    Enclosure* studio = nullptr;
    Enclosure* hall = nullptr;
    VirtualMatrix* show = nullptr;
    VirtualMatrix* far = nullptr;
    VirtualMatrix* lone = nullptr;
    ConfigNode* meta = nullptr;
    // Declared before the decorator: members are destroyed in reverse order, so the vector
    // outlives the recorder that refers to it.
    Lines lines;
    // Collects over successive calls, as lines does, so a test that checks several runs separately
    // has to clear both in between.
    ExceptionAccumulator errors;
    QvProgress progress;
    std::unique_ptr<ZoModelConfigDecorator> decorator;
};

TEST_F(ConfigDecoratorTest, TheTimeKindSendsNothingForTheModelButTheTimeForOneEnclosure) {
    decorator->Configure(errors, progress, ConfigKinds::kTime);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(errors.IsEmpty());

    // ConfigureItem adds the stamp after the enclosure's own step. The run over the whole model
    // above sends neither time nor stamp, and it reports no error for that.
    decorator->ConfigureItem(errors, progress, *studio, ConfigKinds::kTime);
    EXPECT_EQ(lines, (Lines{"Time 0x000200", "Stamp 0x000200 site.zcf"}));
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(ConfigDecoratorTest, AKindANodeTypeDoesNotServeAddsExactlyOneErrorAndSendsNothing) {
    struct Case {
        ConfigKind kind;
        std::string node;
        ConfigNodeType type;
        const char* text;
    };
    // Each row pairs a kind with a node type that refuses it. Studio refuses local presets here,
    // although a run over the whole model for that kind does clear the presets of each enclosure.
    const Case cases[] = {
        {ConfigKinds::kCommunication, "Lone", ConfigNodeType_VirtualMatrix,
         "Specified Item does not support an individual Communication Configuation."},
        {ConfigKinds::kReboot, "Lone", ConfigNodeType_VirtualMatrix,
         "Specified Item does not support a device Reboot."},
        {ConfigKinds::kPassword, "Studio", ConfigNodeType_Enclosure,
         "Specified Item does not support an individual Password Configuation."},
        {ConfigKinds::kTime, "PSU", ConfigNodeType_Bindable,
         "Specified Item does not support an individual Time Configuation."},
        {ConfigKinds::kLocalPreset, "Studio", ConfigNodeType_Enclosure,
         "Specified Item does not support an individual Local Preset Configuation."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        lines.clear();
        errors.Clear();
        decorator->ConfigureNode(errors, progress, Node(c.node, c.type), c.kind);
        EXPECT_TRUE(lines.empty());
        // Has to be an ASSERT: the lines below index the first error, which must exist.
        ASSERT_EQ(errors.Count(), 1);
        EXPECT_EQ(errors.Count(ErrorRating_Error), 1);
        // Searches instead of comparing, so the error may carry more text around the expected
        // sentence, which itself must match letter by letter.
        EXPECT_NE(std::string(errors.Errors()[0]->GetText()).find(c.text), std::string::npos)
            << errors.Errors()[0]->GetText();
    }
    // Through ConfigureItem a VM gets no stamp either.
    lines.clear();
    errors.Clear();
    decorator->ConfigureItem(errors, progress, *lone, ConfigKinds::kCommunication);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(errors.Count(), 1);
}

TEST_F(ConfigDecoratorTest, LocalPresetsOfAVMAndADualStageMetaVM) {
    decorator->Configure(errors, progress, ConfigKinds::kLocalPreset);
    // Three passes: both enclosures are cleared, then Lone's presets go to its own enclosure, then
    // each enclosure gets its names again and, last of all, its stamp. Labels go to every
    // enclosure, so Lone, built over Studio, appears at Hall too. Show and Far get no line.
    EXPECT_EQ(lines, (Lines{
                         "ClearLocalPresets Studio",
                         "ClearNamespace Studio",  //
                         "ClearLocalPresets Hall",
                         "ClearNamespace Hall",         //
                         "VMLocalPresets Lone@Studio",  //
                         "ClearNames Studio",
                         "VMLabels Lone@Studio",
                         "MetaNamespace Meta@Studio",
                         "Stamp 0x000200 site.zcf",  //
                         "ClearNames Hall",
                         "VMLabels Lone@Hall",
                         "MetaNamespace Meta@Hall",
                         "Stamp 0x000300 site.zcf",
                     }));
    // The single entry is the warning for Meta. The constituents Show and Far are passed over
    // without one.
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.Count(ErrorRating_Warning), 1);
    EXPECT_NE(std::string(errors.Errors()[0]->GetText())
                  .find("Meta VMs do not support an individual Local Preset Configuation."),
              std::string::npos);
}

TEST_F(ConfigDecoratorTest, VirtualMatricesSkipTheConstituentsInTheEnclosureSteps) {
    decorator->Configure(errors, progress, ConfigKinds::kVirtualMatrix);
    // Show and Far are configured as nodes of their own, ahead of Meta, which is built from them.
    // They are missing only from the label steps, where Meta's namespace step appears beside
    // Lone's labels.
    EXPECT_EQ(lines, (Lines{
                         "ClearVMTables Studio",
                         "ConfigureTopology Studio",  //
                         "ClearVMTables Hall",
                         "ConfigureTopology Hall",  //
                         "Configure Show",
                         "Configure Far",
                         "Configure Lone",
                         "Configure Meta",
                         "ClearNames Studio",
                         "VMLabels Lone@Studio",
                         "MetaNamespace Meta@Studio",
                         "Stamp 0x000200 site.zcf",  //
                         "ClearNames Hall",
                         "VMLabels Lone@Hall",
                         "MetaNamespace Meta@Hall",
                         "Stamp 0x000300 site.zcf",
                     }));
    EXPECT_TRUE(errors.IsEmpty());

    lines.clear();
    // For a single enclosure the same kind takes another path: the tables are cleared and the
    // participants written for this enclosure alone, with no topology and no names pass.
    decorator->ConfigureItem(errors, progress, *studio, ConfigKinds::kVirtualMatrix);
    EXPECT_EQ(lines, (Lines{"ClearVMTables Studio", "VMParticipant Lone@Studio",
                            "MetaParticipant Meta@Studio", "Stamp 0x000200 site.zcf"}));
}

TEST_F(ConfigDecoratorTest, AFullConfigurationOfAnEnclosureAndOfADevice) {
    // The first flag says whether the setting is sent at all, the second is the value: true, false
    // gives the line "Fragmentation 0x000200 off".
    decorator->SetFragmentationOptions(true, false);
    decorator->ConfigureItem(errors, progress, *studio, ConfigKinds::kFull);
    // The repeated "ClearVMTables Studio" is intended: the topology part and the virtual matrix
    // part each begin with it. The stamp is sent once, after all parts, and not after each of
    // them.
    EXPECT_EQ(lines, (Lines{
                         "Configure Studio",
                         "Fragmentation 0x000200 off",  //
                         "ClearVMTables Studio",
                         "ConfigureTopology Studio",  //
                         "ClearVMTables Studio",
                         "VMParticipant Lone@Studio",    //
                         "MetaParticipant Meta@Studio",  //
                         "ClearNames Studio",
                         "VMLabels Lone@Studio",  //
                         "MetaNamespace Meta@Studio",
                         "DDString 0x000200 dd",  //
                         "Stamp 0x000200 site.zcf",
                     }));
    lines.clear();
    decorator->ConfigureItem(errors, progress, Node("PSU", ConfigNodeType_Bindable),
                             ConfigKinds::kFull);
    // A device gets its own configuration and its bindings, but no stamp.
    EXPECT_EQ(lines, (Lines{"Configure PSU", "ConfigureBindings PSU"}));
    EXPECT_TRUE(errors.IsEmpty());

    // Without the send flag no fragmentation setting goes out.
    lines.clear();
    decorator->SetFragmentationOptions(false, false);
    // Called through ConfigureNode, which adds no stamp, so the one hardware step is all that
    // remains.
    decorator->ConfigureNode(errors, progress, *studio, ConfigKinds::kHardware);
    EXPECT_EQ(lines, (Lines{"Configure Studio"}));
}

// Three kinds show which groups a run reaches: names go to enclosures, controllers and devices,
// bindings to controllers and devices, serial ports to enclosures only. Each enclosure is stamped
// before the next one starts.
TEST_F(ConfigDecoratorTest, TheWholeModelFullRunTakesEnclosuresThenControllersThenDevices) {
    decorator->Configure(errors, progress, ConfigKinds::kName);
    EXPECT_EQ(lines,
              (Lines{"ConfigureDeviceName Studio", "Stamp 0x000200 site.zcf",
                     "ConfigureDeviceName Hall", "Stamp 0x000300 site.zcf", "ConfigureName LM10",
                     "ConfigureName LM32", "ConfigureName JW", "ConfigureName PSU"}));
    lines.clear();
    decorator->Configure(errors, progress, ConfigKinds::kBinding);
    // In the model's order of each type.
    EXPECT_EQ(lines, (Lines{"ConfigureBindings LM10", "ConfigureBindings LM32",
                            "ConfigureBindings JW", "ConfigureBindings PSU"}));
    lines.clear();
    decorator->Configure(errors, progress, ConfigKinds::kCommunication);
    EXPECT_EQ(lines, (Lines{"ConfigureSerialPorts Studio", "Stamp 0x000200 site.zcf",
                            "ConfigureSerialPorts Hall", "Stamp 0x000300 site.zcf"}));
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(ConfigDecoratorTest, TheRebootKindRebootsTheEnclosureWithoutAStamp) {
    decorator->ConfigureItem(errors, progress, *hall, ConfigKinds::kReboot);
    EXPECT_EQ(lines, (Lines{"Reboot 0x000300"}));
    lines.clear();
    // The whole model is rebooted through one RebootModel step, not through a Reboot for each
    // enclosure.
    decorator->Configure(errors, progress, ConfigKinds::kReboot);
    EXPECT_EQ(lines, (Lines{"RebootModel"}));
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(ConfigDecoratorTest, PasswordsRebootKeyPanelsButNotJWPanels) {
    decorator->Configure(errors, progress, ConfigKinds::kPassword);
    // The reboot follows directly after the panel's own password and before the next controller is
    // handled. Enclosures and the power supply get no line.
    EXPECT_EQ(lines, (Lines{"ConfigurePassword LM32", "Reboot 0x000045", "ConfigurePassword JW"}));
    EXPECT_TRUE(errors.IsEmpty());  // LM10: no password support, no error
}

TEST_F(ConfigDecoratorTest, KindsAboveTenDoNothing) {
    // 11 is the first value past the range, and 0xFFFFFFFF would turn into -1 in a signed
    // comparison and slip under an upper limit. Unlike a known kind that a node does not serve,
    // these add no error through any of the three entry points.
    for (ConfigKind kind : {11u, 12u, 0xFFFFFFFFu}) {
        decorator->Configure(errors, progress, kind);
        decorator->ConfigureItem(errors, progress, *studio, kind);
        decorator->ConfigureNode(errors, progress, *lone, kind);
    }
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(ConfigDecoratorTest, TheNetworkStepsRefuseWithoutALink) {
    // Drops any link state an earlier test may have left, so that the constructor finds no link.
    QvNetQuery::ResetForTests();
    try {
        ZoModelConfigDecorator network(model, ConfigurationStamp{});
        // Reached only if the constructor does not throw.
        FAIL() << "no link error";
    } catch (const QvError& e) {
        EXPECT_NE(std::string(e.GetText()).find("Please configure a valid link layer."),
                  std::string::npos)
            << e.GetText();
    }
    // The constructor threw, so no destructor of the decorator runs. The count shows that the
    // failed attempt left no link user behind.
    EXPECT_EQ(QvNetQuery::GetLinkUserCount(), 0);
}

}  // namespace
}  // namespace qv
