// The application test support first: it names things Qt defines as macros.
#include "app/HardwareCommandsTestSupport.h"
#include "model/Enclosure.h"
#include "model/Looping_VM.h"
#include "model/MSR_VM.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"

#include <gtest/gtest.h>

#include "ui/InMemoryTree.h"
#include "ui/views/logic/TreeLabels.h"
#include "ui/views/logic/TreeReporter.h"

namespace qv::ui {
namespace {

using test_support::InMemoryTree;
using Mode = ZoTreeLabelMode;
using Kind = TreeRecordKind;

TEST(TreeLabelTest, EachRecordKindIsLabelledByTheTreesMode) {
    struct Row {
        Kind kind;
        TreeLabelFields fields;
        const char* number;
        const char* name;
        const char* description;
    };
    const Row rows[] = {
        {Kind::Enclosure, {0x1001, "RTR-A", "Studio A", {}}, "0x001001", "RTR-A", "Studio A"},
        {Kind::IOSlot, {0x101, "IOSlot3", "IOSlot3", {}}, "0x000101", "IOSlot3", "IOSlot3"},
        {Kind::Bindable, {0xabcdef, "PSU-A1", "Power", {}}, "0xabcdef", "PSU-A1", "Power"},
        {Kind::SerialPort, {0, "Port 2", "Port 2", {}}, "Port 2", "Port 2", "Port 2"},
        {Kind::VirtualMatrix, {12, "Program", "Program bus", {}}, "12", "Program", "Program bus"},
        {Kind::MetaVM, {40, "DSR", "Two stage", {}}, "40", "DSR", "Two stage"},
        {Kind::Channel, {3, "CAM 3", "Camera", "Program_S3"}, "Program_S3", "CAM 3", "Camera"},
        // A channel without a label shows its channel name.
        {Kind::Channel, {3, "CAM 3", "", "Program_S3"}, "Program_S3", "CAM 3", "CAM 3"},
        {Kind::LocalPreset, {7, "Review", "Client review", {}}, "Preset 7", "Review", "Client review"},
        {Kind::LocalPreset, {4, "Clear", "", {}}, "Preset 4", "Clear", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fields.name);
        EXPECT_EQ(TreeLabel(row.kind, Mode::Number, row.fields), row.number);
        EXPECT_EQ(TreeLabel(row.kind, Mode::Name, row.fields), row.name);
        EXPECT_EQ(TreeLabel(row.kind, Mode::Description, row.fields), row.description);
        EXPECT_EQ(TreeLabel(row.kind, static_cast<Mode>(7), row.fields), row.name);
    }
}

TEST(TreeImageTest, EnclosuresByModelAndProductType) {
    struct Row {
        int model;
        int productType;
        int image;
    };
    const Row rows[] = {
        {1, 0, 0},   {2, 0, 2},   {3, 0, 38},  {6, 0, 38},  {4, 0, 37},  {5, 0, 39},
        {7, 3, 19},  {7, 1, 38},  {8, 3, 19},  {8, 2, 39},  {9, 3, 19},  {9, 0, 37},
        {10, 0, 67}, {11, 0, 1},  {12, 0, 3},  {13, 0, 3},  {14, 0, 41}, {15, 0, 53},
        {16, 1, 68}, {16, 2, 68}, {16, 3, 69}, {16, 0, 69}, {0, 0, 0},   {17, 3, 0},
        {99, 1, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(EnclosureImage(static_cast<ZoCoreRootNode>(row.model), row.productType), row.image)
            << row.model << "/" << row.productType;
    }
    EXPECT_EQ(ChannelImage(0), 18);
    EXPECT_EQ(ChannelImage(1), 19);
    EXPECT_EQ(ChannelImage(2), 0);
    EXPECT_EQ(DSRImage(true), 40);
    EXPECT_EQ(DSRImage(false), 42);
}

// Pictures that do not need the hardware database: a board by its ID and
// direction, a device by its kind, a VM by its signal count.
class FixedIcons : public ITreeIcons {
public:
    int BoardIcon(std::uint16_t boardId, ZoCoreRootNode model, std::int32_t direction) const override {
        return 1000 + boardId % 100 + 10 * direction + 0 * static_cast<int>(model);
    }
    int RootNodeIcon(ZoCoreRootNode kind) const override { return 500 + static_cast<int>(kind); }
    int SignalSetIcon(const NodeList& signalNodes) const override {
        return 300 + static_cast<int>(signalNodes.size());
    }
};

// Records reported straight to the filler.
class TreeReporterRecordTest : public ::testing::Test {
protected:
    TreeReporter Reporter(bool nest = false) { return TreeReporter({hardware_, vms_, nest, icons_}); }
    static EnclosureReport Enclosure(std::uint32_t key, const std::string& name, int model = 1) {
        EnclosureReport report;
        report.nodeId = key;
        report.name = name;
        report.description = name + " description";
        report.enclosureType = static_cast<ZoCoreRootNode>(model);
        report.qvNetId = key;
        return report;
    }
    static SlotReport Slot(std::uint32_t key, const std::string& name, std::uint16_t board) {
        SlotReport report;
        report.nodeId = key;
        report.name = name;
        report.boardId = board;
        report.direction = ConnectorDirection_Input;
        return report;
    }
    static SerialPortReport Port(std::uint32_t key, const std::string& name) {
        SerialPortReport report;
        report.nodeId = key;
        report.name = name;
        return report;
    }
    static VirtualMatrixReport VM(std::uint32_t key, const std::string& name, std::uint16_t sources,
                                  std::uint16_t destinations, int presets = 0) {
        VirtualMatrixReport report;
        report.nodeId = key;
        report.name = name;
        report.number = static_cast<std::uint16_t>(key);
        report.sourceCount = sources;
        report.destinationCount = destinations;
        report.localPresetCount = presets;
        return report;
    }
    static VirtualChannelReport Channel(std::uint32_t key, int direction, const std::string& name,
                                        const std::string& label = {}) {
        VirtualChannelReport report;
        report.nodeId = key;
        report.direction = direction;
        report.channelName = name;
        report.label = label;
        report.nodeName = "node-" + name;
        return report;
    }

    InMemoryTree hardware_;
    InMemoryTree vms_;
    FixedIcons icons_;
};

TEST_F(TreeReporterRecordTest, AnEnclosureGetsItsGroupingItemsWithTheirPictures) {
    TreeReporter reporter = Reporter();
    EnclosureReport router = Enclosure(5000, "RTR-A", 1);
    reporter.ReportEnclosure(router);
    EXPECT_EQ(hardware_.Outline(), "RTR-A\n  Backplane\n    IO Slots\n    Center Slots\n  Serial Ports\n");
    const TreeItem item = hardware_.FindItemByKey(5000);
    EXPECT_EQ(hardware_.Image(item), 0);
    for (const char* label : {"Backplane", "Serial Ports", "IO Slots", "Center Slots"}) {
        const TreeItem group = hardware_.FindItem(label);
        EXPECT_EQ(hardware_.Key(group), kGroupItemKey) << label;
        EXPECT_EQ(hardware_.Image(group), std::string(label) == "Backplane" ? 6 : 8) << label;
    }
}

TEST_F(TreeReporterRecordTest, CenterSlotsOnlyForTheTwoTorvaneModels) {
    for (int model = 1; model <= 16; ++model) {
        InMemoryTree hardware;
        TreeReporter reporter({hardware, vms_, false, icons_});
        EnclosureReport report = Enclosure(6000, "E", model);
        reporter.ReportEnclosure(report);
        EXPECT_EQ(hardware.FindItem("Center Slots") != nullptr, model == 1 || model == 2) << model;
        EXPECT_NE(hardware.FindItem("IO Slots"), nullptr);
    }
}

TEST_F(TreeReporterRecordTest, AnEnclosureReportedAgainAddsOnlyWhatIsMissing) {
    {
        TreeReporter reporter = Reporter();
        EnclosureReport router = Enclosure(5000, "RTR-A");
        reporter.ReportEnclosure(router);
        SerialPortReport port = Port(5001, "Port 1");
        reporter.ReportSerialPort(port);
        SlotReport slot = Slot(5002, "IOSlot1", 0x101);
        reporter.ReportIOSlot(slot);
        // An empty slot has no item.
        SlotReport empty = Slot(5003, "IOSlot2", 0);
        reporter.ReportIOSlot(empty);
    }
    const std::string once = hardware_.Outline();
    EXPECT_EQ(once, "RTR-A\n  Backplane\n    IO Slots\n      IOSlot1\n    Center Slots\n  Serial Ports\n"
                    "    Port 1\n");
    EXPECT_EQ(hardware_.Image(hardware_.FindItemByKey(5002)), 1057);
    TreeReporter again = Reporter();
    EnclosureReport router = Enclosure(5000, "RTR-A renamed");
    again.ReportEnclosure(router);
    SerialPortReport port = Port(5001, "Port 1");
    again.ReportSerialPort(port);
    // The same port name under another key is not shown twice.
    SerialPortReport namesake = Port(5009, "Port 1");
    again.ReportSerialPort(namesake);
    SlotReport slot = Slot(5002, "IOSlot1", 0x101);
    again.ReportIOSlot(slot);
    EXPECT_EQ(hardware_.Outline(), once);
    // A part that was missing goes under the existing item.
    SlotReport added = Slot(5004, "IOSlot4", 0x102);
    again.ReportIOSlot(added);
    EXPECT_EQ(hardware_.ChildLabels(hardware_.FindItem("IO Slots")),
              (std::vector<std::string>{"IOSlot1", "IOSlot4"}));
}

TEST_F(TreeReporterRecordTest, APortIsLookedForUnderItsOwnEnclosureOnly) {
    TreeReporter reporter = Reporter();
    EnclosureReport first = Enclosure(5000, "A");
    reporter.ReportEnclosure(first);
    EnclosureReport second = Enclosure(5100, "B");
    reporter.ReportEnclosure(second);
    SerialPortReport port = Port(5101, "Port 3");
    reporter.ReportSerialPort(port);
    // "A" reported again, with a port of the name "B" shows.
    TreeReporter again = Reporter();
    again.ReportEnclosure(first);
    SerialPortReport own = Port(5001, "Port 3");
    again.ReportSerialPort(own);
    EXPECT_EQ(hardware_.ChildLabels(hardware_.FindItem("Serial Ports", hardware_.FindItemByKey(5000))),
              std::vector<std::string>{"Port 3"});
    EXPECT_NE(hardware_.FindItemByKey(5001), nullptr);
}

// Whatever a user names an enclosure, a VM, a channel, a slot or a preset,
// even a grouping item's own label, every part goes under its own group.
TEST_F(TreeReporterRecordTest, NodesNamedLikeAGroupStillGoUnderTheirOwnGroups) {
    const char* names[] = {"Sources",      "Destinations", "Local Presets", "Constituents", "Backplane",
                           "IO Slots",     "Center Slots", "Serial Ports",  "Port 1",       "Port 2",
                           "Program",      ""};
    for (const Mode mode : {Mode::Name, Mode::Description}) {
        for (const char* name : names) {
            SCOPED_TRACE(std::string(name) + (mode == Mode::Name ? " (names)" : " (descriptions)"));
            InMemoryTree hardware;
            InMemoryTree vms;
            hardware.mode = mode;
            vms.mode = mode;
            TreeReporter reporter({hardware, vms, false, icons_});
            // Its description is the name too: both modes show the name.
            EnclosureReport router = Enclosure(5000, name);
            router.description = name;
            reporter.ReportEnclosure(router);
            SlotReport slot = Slot(5001, name, 0x101);
            reporter.ReportIOSlot(slot);
            for (std::uint32_t port = 1; port <= 2; ++port) {
                SerialPortReport report = Port(5010 + port, "Port " + std::to_string(port));
                reporter.ReportSerialPort(report);
            }
            const std::string label = name;
            EXPECT_EQ(hardware.Outline(), label + "\n  Backplane\n    IO Slots\n      " + label +
                                              "\n    Center Slots\n  Serial Ports\n    Port 1\n    Port 2\n");

            VirtualMatrixReport vm = VM(7000, name, 2, 2, 1);
            vm.abbreviation = name;
            reporter.ReportVirtualMatrix(vm);
            const std::pair<int, std::string> channels[] = {{0, name}, {0, "CAM 2"}, {1, name}, {1, "MON 2"}};
            std::uint32_t key = 7001;
            for (const auto& [direction, channelName] : channels) {
                VirtualChannelReport channel = Channel(key++, direction, channelName, channelName);
                reporter.ReportVirtualChannel(channel);
            }
            LocalPresetReport preset;
            preset.nodeId = 7010;
            preset.number = 1;
            preset.name = name;
            preset.label = name;
            reporter.ReportLocalPreset(preset);
            EXPECT_EQ(vms.Outline(), label + "\n  Sources\n    " + label + "\n    CAM 2\n  Destinations\n    " + label +
                                         "\n    MON 2\n  Local Presets\n    " + label + "\n");
        }
    }
}

TEST_F(TreeReporterRecordTest, AVMWithoutSourcesHasNoSourcesItem) {
    TreeReporter reporter = Reporter();
    VirtualMatrixReport vm = VM(7000, "Monitors", 0, 2, 1);
    reporter.ReportVirtualMatrix(vm);
    for (std::uint32_t key : {7001u, 7002u}) {
        VirtualChannelReport channel = Channel(key, 1, "MON " + std::to_string(key - 7000));
        reporter.ReportVirtualChannel(channel);
    }
    // A source channel has no group to go to.
    VirtualChannelReport stray = Channel(7003, 0, "CAM");
    reporter.ReportVirtualChannel(stray);
    LocalPresetReport preset;
    preset.nodeId = 7004;
    preset.number = 2;
    preset.name = "Dark";
    reporter.ReportLocalPreset(preset);
    EXPECT_EQ(vms_.Outline(), "Monitors\n  Destinations\n    MON 1\n    MON 2\n  Local Presets\n    Dark\n");
    EXPECT_EQ(vms_.Image(vms_.FindItem("Destinations")), 21);
    EXPECT_EQ(vms_.Image(vms_.FindItem("Local Presets")), 25);
    EXPECT_EQ(vms_.Image(vms_.FindItemByKey(7001)), 19);
    EXPECT_EQ(vms_.Image(vms_.FindItemByKey(7004)), 26);
    EXPECT_EQ(vms_.Image(vms_.FindItemByKey(7000)), 300);
}

TEST_F(TreeReporterRecordTest, ModeTwoShowsTheChannelNameForAnEmptyLabel) {
    vms_.mode = Mode::Description;
    TreeReporter reporter = Reporter();
    VirtualMatrixReport vm = VM(7000, "Program", 2, 0);
    vm.abbreviation = "Program bus";
    reporter.ReportVirtualMatrix(vm);
    VirtualChannelReport labelled = Channel(7001, 0, "CAM 1", "Camera one");
    reporter.ReportVirtualChannel(labelled);
    VirtualChannelReport bare = Channel(7002, 0, "CAM 2");
    reporter.ReportVirtualChannel(bare);
    EXPECT_EQ(vms_.Outline(), "Program bus\n  Sources\n    Camera one\n    CAM 2\n");
}

TEST_F(TreeReporterRecordTest, ChannelsReportedWithoutTheirVMAreLeftOut) {
    TreeReporter first = Reporter();
    VirtualMatrixReport vm = VM(7000, "Program", 2, 0);
    first.ReportVirtualMatrix(vm);
    // A fill that starts at a channel has no VM item to put it under.
    TreeReporter second = Reporter();
    VirtualChannelReport channel = Channel(7101, 0, "Other VM's source");
    second.ReportVirtualChannel(channel);
    EXPECT_EQ(vms_.Outline(), "Program\n  Sources\n");
}

// A filled document: the shipped database and a sample.
class TreeReporterModelTest : public test_support::HardwareCommandsTest {
protected:
    void Fill(bool nest) {
        hardware_.RemoveAll();
        vms_.RemoveAll();
        TreeReporter reporter({hardware_, vms_, nest, icons_});
        Doc().AcceptReporter(ConfigNodeType_Unclassified, reporter);
    }
    VirtualMatrix& VMNamed(const std::string& name) {
        auto* vm = Find<VirtualMatrix>(name, ConfigNodeType_VirtualMatrix);
        EXPECT_NE(vm, nullptr) << name;
        return *vm;
    }
    // A DSR meta VM over the first two VMs it takes, an APR one over the
    // next VM it takes.
    void MakeMetaVMs() {
        BuildDecorator builder(Model());
        auto* dsr = dynamic_cast<MSR_VM*>(builder.AddNode(std::make_unique<MSR_VM>(40, "DSR-1", "Two stage")));
        auto* apr = dynamic_cast<Looping_VM*>(builder.AddNode(std::make_unique<Looping_VM>(41, "APR-1", "Loop")));
        ASSERT_NE(dsr, nullptr);
        ASSERT_NE(apr, nullptr);
        std::vector<ConfigNode*> vms;
        Doc().GetNodesOfType(ConfigNodeType_VirtualMatrix, vms);
        for (ConfigNode* node : vms) {
            auto* vm = dynamic_cast<VirtualMatrix*>(node);
            if (dsrNames_.size() < 2) {
                if (dsr->AddConstituent(static_cast<std::int32_t>(dsrNames_.size()), vm)) {
                    dsrNames_.push_back(vm->GetName());
                }
            } else if (aprNames_.empty() && apr->AddConstituent(0, vm)) {
                aprNames_.push_back(vm->GetName());
            } else {
                otherNames_.push_back(vm->GetName());
            }
        }
        ASSERT_EQ(dsrNames_.size(), 2u);
        ASSERT_EQ(aprNames_.size(), 1u);
    }

    std::vector<std::string> dsrNames_;
    std::vector<std::string> aprNames_;
    std::vector<std::string> otherNames_;
    InMemoryTree hardware_;
    InMemoryTree vms_;
    DatabaseTreeIcons icons_;
};

TEST_F(TreeReporterModelTest, TheWholeModelFillsBothTreesDevicesUnderTheirEnclosures) {
    OpenSample();
    Fill(false);
    const std::vector<std::string> top = hardware_.TopLabels();
    EXPECT_EQ(top.front(), "RTR-A");
    EXPECT_EQ(top[1], "RTR-B");
    // Bound devices only under their enclosure, unbound ones at the top.
    const TreeItem router = hardware_.FindItemByKey(Doc().FindNodeByName("RTR-A")->GetId());
    for (const char* bound : {"PSU-A1", "SDU-PGM", "FP-A", "PNL-CR1"}) {
        const TreeItem item = hardware_.FindItem(bound);
        ASSERT_NE(item, nullptr) << bound;
        EXPECT_EQ(hardware_.Parent(item), router) << bound;
    }
    EXPECT_EQ(top.back(), "STAT-A");
    for (const char* controller : {"PNL-CR1", "QRD-PGM"}) {
        EXPECT_EQ(hardware_.Parent(hardware_.FindItem(controller)), router) << controller;
    }
    EXPECT_EQ(vms_.TopLabels(), (std::vector<std::string>{"Program", "Preview", "Intercom"}));
    EXPECT_NE(vms_.FindItem("CAM 1", vms_.FindItem("Sources")), nullptr);
}

// The whole-model walk reports the devices after every other node, so an
// enclosure made after the devices is still in the tree before its device.
TEST_F(TreeReporterModelTest, TheWholeModelWalkReportsDevicesLast) {
    OpenSample();
    MakeEnclosure("LATE", ZoCoreRootNode_Halvex8x4, 4, {}, 0x4444);
    class Order : public Reporter {
    public:
        void ReportEnclosure(EnclosureReport& r) override { seen.push_back("E:" + r.name); }
        void ReportMatrixFrame(MatrixFrameReport& r) override { ReportEnclosure(r); }
        void ReportBindable(BindableReport& r) override { seen.push_back("D:" + r.name); }
        void ReportController(ControllerReport& r) override { ReportBindable(r); }
        void ReportPushbuttonController(PushbuttonReport& r) override { ReportBindable(r); }
        void ReportVirtualMatrix(VirtualMatrixReport& r) override { seen.push_back("V:" + r.name); }
        std::vector<std::string> seen;
    } order;
    Doc().AcceptReporter(ConfigNodeType_Unclassified, order);
    const auto late = std::find(order.seen.begin(), order.seen.end(), "E:LATE");
    ASSERT_NE(late, order.seen.end());
    const auto status = std::find(order.seen.begin(), order.seen.end(), "D:STAT-A");
    ASSERT_NE(status, order.seen.end());
    EXPECT_LT(late, status);
    // The bound ones come right after their enclosure, once each.
    EXPECT_EQ(std::count(order.seen.begin(), order.seen.end(), "D:PSU-A1"), 1);
}

TEST_F(TreeReporterModelTest, ABoundDeviceWhoseEnclosureHasNoItemGoesToTheTop) {
    OpenSample();
    TreeReporter reporter({hardware_, vms_, false, icons_});
    Doc().FindNodeByName("PSU-A1")->Accept(reporter);
    EXPECT_EQ(hardware_.Outline(), "PSU-A1\n");
}

TEST_F(TreeReporterModelTest, ConstituentsAtTheTopWhenNotNested) {
    OpenSample("facility-mixed.zcf");
    MakeMetaVMs();
    Fill(false);
    const std::vector<std::string> top = vms_.TopLabels();
    for (const std::string& name : dsrNames_) EXPECT_NE(std::find(top.begin(), top.end(), name), top.end());
    for (const std::string& name : aprNames_) EXPECT_NE(std::find(top.begin(), top.end(), name), top.end());
    EXPECT_EQ(top.back(), "APR-1");
    // The DSR meta VM has no "Constituents"; the APR one an empty one.
    EXPECT_EQ(FindWithin(vms_, "Constituents", vms_.FindItem("DSR-1")), nullptr);
    const TreeItem aprConstituents = FindWithin(vms_, "Constituents", vms_.FindItem("APR-1"));
    ASSERT_NE(aprConstituents, nullptr);
    EXPECT_EQ(vms_.Parent(aprConstituents), vms_.FindItem("APR-1"));
    EXPECT_EQ(vms_.ChildCount(aprConstituents), 0);
    EXPECT_EQ(vms_.Image(aprConstituents), 41);
    EXPECT_EQ(vms_.Image(vms_.FindItem("APR-1")), 43);
    const int dsrImage = vms_.Image(vms_.FindItem("DSR-1"));
    EXPECT_TRUE(dsrImage == 40 || dsrImage == 42);
}

TEST_F(TreeReporterModelTest, NestedConstituentsShowOnlyUnderTheirMetaVM) {
    OpenSample("facility-mixed.zcf");
    MakeMetaVMs();
    Fill(true);
    std::vector<std::string> top = otherNames_;
    top.push_back("DSR-1");
    top.push_back("APR-1");
    EXPECT_EQ(vms_.TopLabels(), top);
    const TreeItem dsr = vms_.FindItem("DSR-1");
    const TreeItem constituents = FindWithin(vms_, "Constituents", dsr);
    ASSERT_NE(constituents, nullptr);
    EXPECT_EQ(vms_.ChildLabels(constituents), dsrNames_);
    EXPECT_EQ(vms_.ChildLabels(FindWithin(vms_, "Constituents", vms_.FindItem("APR-1"))), aprNames_);
    // Each constituent once, with its own channels under it.
    VirtualMatrix& first = VMNamed(dsrNames_.front());
    const std::uint32_t program = first.GetId();
    const TreeItem item = vms_.FindItemByKey(program);
    EXPECT_EQ(vms_.Parent(item), constituents);
    std::istringstream lines(vms_.Outline());
    int shown = 0;
    for (std::string line; std::getline(lines, line);) shown += line.find_first_not_of(' ') != std::string::npos &&
                                                                 line.substr(line.find_first_not_of(' ')) == first.GetName();
    EXPECT_EQ(shown, 1);
    ASSERT_GT(first.GetSourceChannelCount(), 0);
    const TreeItem cam = vms_.FindItemByKey(first.GetSourceChannel(1)->GetId());
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(vms_.Parent(vms_.Parent(cam)), item);
}

// The relabel after a change and the fill label every kind alike, in every
// mode (presets, slots and channels with and without labels included).
TEST_F(TreeReporterModelTest, RelabelAndFillAgreeForEveryKindAndMode) {
    OpenSample("facility-mixed.zcf");
    VirtualChannel* channel = VMNamed("Conference").GetSourceChannel(1);
    ASSERT_NE(channel, nullptr);
    channel->SetLabel("");
    for (Mode mode : {Mode::Number, Mode::Name, Mode::Description}) {
        hardware_.mode = mode;
        vms_.mode = mode;
        Fill(false);
        std::set<ConfigNodeType> kinds;
        for (InMemoryTree* tree : {&hardware_, &vms_}) {
            std::vector<TreeItem> pending;
            for (int i = 0; i < tree->ChildCount(nullptr); ++i) pending.push_back(tree->Child(nullptr, i));
            while (!pending.empty()) {
                const TreeItem item = pending.back();
                pending.pop_back();
                for (int i = 0; i < tree->ChildCount(item); ++i) pending.push_back(tree->Child(item, i));
                if (tree->Key(item) == kGroupItemKey) continue;
                ConfigNode& node = ConfigNode::Lookup(tree->Key(item));
                kinds.insert(node.GetNodeType());
                EXPECT_EQ(NodeTreeLabel(node, mode), std::optional<std::string>(tree->Label(item)))
                    << node.GetName() << " mode " << static_cast<int>(mode);
            }
        }
        for (ConfigNodeType kind : {ConfigNodeType_Enclosure, ConfigNodeType_IOSlot, ConfigNodeType_SerialPort,
                                    ConfigNodeType_Bindable, ConfigNodeType_Controller,
                                    ConfigNodeType_VirtualMatrix, ConfigNodeType_VirtualChannel,
                                    ConfigNodeType_LocalPreset}) {
            EXPECT_EQ(kinds.count(kind), 1u) << kind;
        }
    }
}

}  // namespace
}  // namespace qv::ui

namespace qv::ui {
namespace {

// The visitor's own edge cases, over the sample.
TEST_F(TreeReporterModelTest, AVisitorThatOverridesNothingWalksWithoutEffect) {
    OpenSample();
    const std::size_t nodes = CountOfType(ConfigNodeType_Unclassified);
    Reporter nothing;
    Doc().AcceptReporter(ConfigNodeType_Unclassified, nothing);
    EXPECT_EQ(CountOfType(ConfigNodeType_Unclassified), nodes);
}

TEST_F(TreeReporterModelTest, AnEnclosureReportLeftEmptyStillReportsItsParts) {
    OpenSample();
    class Parts : public Reporter {
    public:
        void ReportSerialPort(SerialPortReport&) override { ++ports; }
        void ReportIOSlot(SlotReport&) override { ++slots; }
        void ReportBindable(BindableReport&) override { ++devices; }
        void ReportMatrix(MatrixReport&) override { ++matrices; }
        int ports = 0, slots = 0, devices = 0, matrices = 0;
    } parts;
    Doc().FindNodeByName("RTR-A")->Accept(parts);
    EXPECT_EQ(parts.ports, 2);
    EXPECT_GT(parts.slots, 0);
    EXPECT_GT(parts.devices, 0);
    EXPECT_GT(parts.matrices, 0);
}

// A visitor derived from the filler sees one call per step.
TEST_F(TreeReporterRecordTest, ControllerReportsEndInTheBindableReport) {
    class Counting : public TreeReporter {
    public:
        using TreeReporter::TreeReporter;
        void ReportBindable(BindableReport& r) override {
            ++bindable;
            TreeReporter::ReportBindable(r);
        }
        void ReportController(ControllerReport& r) override {
            ++controller;
            TreeReporter::ReportController(r);
        }
        int bindable = 0;
        int controller = 0;
    } counting({hardware_, vms_, false, icons_});
    PushbuttonReport panel;
    panel.nodeId = 8000;
    panel.name = "PNL";
    panel.kind = static_cast<ZoCoreRootNode>(28);
    counting.ReportPushbuttonController(panel);
    EXPECT_EQ(counting.controller, 1);
    EXPECT_EQ(counting.bindable, 1);
    EXPECT_EQ(hardware_.Outline(), "PNL\n");
    EXPECT_EQ(hardware_.Image(hardware_.FindItemByKey(8000)), 528);
}

}  // namespace
}  // namespace qv::ui
