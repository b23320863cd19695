// The tree's Ping Device, Configure Serial Ports, Configure (one port) and
// Configure Bound Nodes against the simulated device network over UDP,
// through the program's query layer and the device-call helper.

// The application test support first: it names things Qt defines as macros.
#include "app/ConfigureTestSupport.h"
#include "app/DeviceCallTestSupport.h"
#include "app/OperationTexts.h"
#include "model/AbstractAccessory.h"
#include "model/AbstractController.h"
#include "model/BindableNode.h"
#include "model/Enclosure.h"
#include "model/SerialPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/SimStack.h"
#include "ui/InMemoryTree.h"
#include "ui/views/logic/HardwareTreeCommands.h"
#include "ui/views/logic/HardwareTreeTexts.h"

namespace qv::ui {
namespace {

namespace TreeT = hardware_tree_text;
namespace tc = tree_command;
using test_support::InMemoryTree;

// These must equal the addresses written in the scenario text of `stack`, and the power supplies
// and panels of the model get the same values. If one side changes alone, a node in the model has
// no device to answer it.
constexpr std::uint32_t kRack = 0x001001;
constexpr std::uint32_t kHalvex = 0x001002;
constexpr std::uint32_t kDesk = 0x002001;
constexpr std::uint32_t kSupply = 0x004001;
constexpr std::uint32_t kSilentSupply = 0x004002;

// Keeps the hardware tree current for good: the index is always 0 and a switch is ignored.
class NoTabs : public ITreeTabs {
public:
    int CurrentIndex() const override { return 0; }
    void SetCurrentIndex(int /*index*/) override {}
};

// The tree view's logic over in-memory trees, as the commands see it.
class SimTreeView : public IDocumentListener, public IHardwareTreeView {
public:
    // Unlike a view over borrowed trees, this one owns them. The trees, tabs and icons are
    // declared ahead of `logic`, which receives them in its constructor and must be destroyed
    // before them.
    explicit SimTreeView(ZoTreeDocument& document) : logic(document, hardware, vms, tabs, this, icons) {}
    void OnDocumentUpdate(const ZoViewHint* hint) override { logic.OnUpdate(hint); }
    TabTreeLogic* Logic() override { return &logic; }
    const IDocumentListener* Listener() const override { return this; }
    ITreeTabs& Tabs() override { return tabs; }
    // The tests here do not change the text mode, so no refill is needed.
    void SetTextMode(int /*tab*/, ZoTreeLabelMode /*mode*/) override {}

    InMemoryTree hardware;
    InMemoryTree vms;
    NoTabs tabs;
    DatabaseTreeIcons icons;
    TabTreeLogic logic;
};

// A test puts enclosures and devices into the model, calls Select to fill the tree and pick an
// item, and invokes a command. The command talks over UDP to the simulated devices, and the test
// then compares what the user was shown with what the devices counted and stored.
class HardwareTreeSimTest : public test_support::ConfigureTest {
protected:
    void SetUp() override {
        ConfigureTest::SetUp();
        // If the link cannot be made, the fatal failure ends SetUp and the test body is not run.
        // TearDown still is.
        ASSERT_TRUE(stack.Connect(test::Transport::Udp));
        // The device questions go over the link; silent devices fail fast.
        ConfigureServices::Instance().SetDeviceProbe(nullptr);
        ConfigureServices::Instance().SetPingTimeout(test::kSimFaultWait);
        // The waiter is installed for the whole program, so the former one is kept and put back
        // later.
        previousWaiter_ = SetDeviceCallWaiter(&waiter_);
        waiter_.document = &Doc();
        treeDocument_.emplace(Doc(), &registry_);
        view_.emplace(*treeDocument_);
        Doc().AddListener(*view_);
        commands_ = std::make_shared<HardwareTreeCommands>(Doc(), *view_);
        HardwareTreeCommands::Register(commands_, registry_);
    }
    void TearDown() override {
        // `view_` is empty if SetUp stopped at the connection. Otherwise the view has to leave the
        // document before it is destroyed.
        if (view_) Doc().RemoveListener(*view_);
        commands_.reset();
        view_.reset();
        treeDocument_.reset();
        // `waiter_` is a member of this fixture and dies with it, so the program must not be left
        // pointing at it.
        SetDeviceCallWaiter(previousWaiter_);
        ConfigureTest::TearDown();
    }

    // Power supplies are made as accessories and every other kind as a controller, both returned
    // through their common base. A null `boundTo` gives a device that is bound to nothing.
    BindableNode* AddDevice(ZoCoreRootNode kind, const std::string& name, std::uint32_t address,
                            BindTarget* boundTo) {
        BuildDecorator build(Model());
        BindableDefinition device;
        device.kind = kind;
        device.name = name;
        device.label = "label";
        device.qvNetId = address;
        device.bindTarget = boundTo;
        if (kind == ZoCoreRootNode_PowerSupply) return build.CreateAccessory(device);
        return build.CreateController(device);
    }
    // The trees filled from the model; the node's item selected.
    void Select(const ConfigNode& node) {
        view_->logic.OnInitialUpdate();
        const TreeItem item = view_->hardware.FindItemByKey(node.GetId());
        ASSERT_NE(item, nullptr) << node.GetName() << "\n" << view_->hardware.Outline();
        view_->hardware.Select(item);
        ports_.prompt.messages.clear();
    }
    // Counted by the simulated device itself, so it shows what arrived over the link and not what
    // the program meant to send.
    int Pings(std::uint32_t address) const { return stack.network.Node(address).pings; }
    std::string ErrorTexts() { return test::Texts(App().GetErrorAccumulator()); }

    // GoogleTest makes a new fixture object for each test, so ping counts and stored records start
    // afresh. The last supply is marked silent and serves the cases without an answer.
    test::SimStack stack{sim::ParseScenario("udp 0\n"
                                            "device torvane-256 0x001001 name \"RACK\"\n"
                                            "device halvex-neuron-8x4 0x001002 name \"HALV\"\n"
                                            "device lm-32 0x002001 name \"DESK\"\n"
                                            "device power-supply 0x004001 name \"PSU\"\n"
                                            "device power-supply 0x004002 name \"PSU2\" silent\n")};
    test_support::RecordingDeviceCallWaiter waiter_;
    CommandRegistry registry_;
    std::optional<ZoTreeDocument> treeDocument_;
    std::optional<SimTreeView> view_;
    std::shared_ptr<HardwareTreeCommands> commands_;

private:
    IDeviceCallWaiter* previousWaiter_ = nullptr;
};

// --- Ping Device -------------------------------------------------------------------------------

TEST_F(HardwareTreeSimTest, APingThatIsAnsweredSaysTheDeviceIsAlive) {
    Enclosure* rack = AddEnclosure("RACK", ZoCoreRootNode_Torvane, 32, kRack);
    ASSERT_NE(rack, nullptr);
    Select(*rack);
    ASSERT_TRUE(registry_.Invoke(tc::kPingDevice));
    EXPECT_EQ(Messages(), std::vector<std::string>{TreeT::kPingSuccess}) << ErrorTexts();
    EXPECT_EQ(Pings(kRack), 1);
    EXPECT_GE(waiter_.waits, 1) << "the ping ran on a call of its own";
    EXPECT_TRUE(waiter_.busyDuringWait);
    // The document is busy while the call is out and free again afterwards; a flag left set would
    // keep the tree's commands disabled.
    EXPECT_FALSE(Doc().IsBusy());
}

TEST_F(HardwareTreeSimTest, APingThatIsNotAnsweredListsTheNotRespondingText) {
    BindableNode* supply = AddDevice(ZoCoreRootNode_PowerSupply, "PSU2", kSilentSupply, nullptr);
    ASSERT_NE(supply, nullptr);
    Select(*supply);
    ASSERT_TRUE(registry_.Invoke(tc::kPingDevice));
    EXPECT_TRUE(Messages().empty()) << "no success box";
    // The address stands between the two fixed parts of the text, so they are searched for
    // separately.
    EXPECT_NE(ErrorTexts().find("The device at address "), std::string::npos) << ErrorTexts();
    EXPECT_NE(ErrorTexts().find(" is not responding."), std::string::npos) << ErrorTexts();
}

// --- Serial ports ------------------------------------------------------------------------------

TEST_F(HardwareTreeSimTest, AnEnclosureWithoutConfigurablePortsGetsOneNoticePerPortThenComplete) {
    Enclosure* halvex = AddEnclosure("HALV", ZoCoreRootNode_Halvex8x4, 4, kHalvex);
    ASSERT_NE(halvex, nullptr);
    const std::int32_t ports = halvex->GetSerialPortCount();
    ASSERT_GE(ports, 1);
    Select(*halvex);
    ASSERT_TRUE(registry_.Invoke(tc::kConfigureSerialPorts));
    std::vector<std::string> expected;
    // One notice per port in rising order, then the completion text: an enclosure with two ports
    // would give three messages. Comparing whole lists also checks the order.
    for (std::int32_t port = 1; port <= ports; ++port) {
        expected.push_back("Unable To Configure SerialPort#" + std::to_string(port) +
                           ".\nConfiguration of its properties is not supported.");
    }
    expected.push_back(OperationText::kConfigurationComplete);
    EXPECT_EQ(Messages(), expected);
    EXPECT_EQ(ports_.prompt.messages.front().icon, PromptIcon::Information);
    // Nothing reached the device, although the completion text was shown.
    EXPECT_TRUE(stack.network.Node(kHalvex).store.serialPorts.empty());
}

TEST_F(HardwareTreeSimTest, OneFailingPortLeavesOutCompleteAndTheOthersAreStillConfigured) {
    Enclosure* rack = AddEnclosure("RACK", ZoCoreRootNode_Torvane, 32, kRack);
    ASSERT_NE(rack, nullptr);
    // With a single port there would be no other port left to check after the refused one.
    ASSERT_GE(rack->GetSerialPortCount(), 2);
    // The device refuses the first serial-port record it is sent.
    sim::SimFault refuse;
    refuse.kind = sim::SimFault::Kind::ErrorStatus;
    refuse.domain = 1;
    refuse.code = 4;
    refuse.nth = 1;
    refuse.destination = kRack;
    // The fault is limited to the first matching record for the rack, so the records after it can
    // go through.
    stack.network.Inject(refuse);
    Select(*rack);
    ASSERT_TRUE(registry_.Invoke(tc::kConfigureSerialPorts));
    const std::vector<std::string> shown = Messages();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), OperationText::kConfigurationComplete), 0)
        << ::testing::PrintToString(shown);
    const auto& written = stack.network.Node(kRack).store.serialPorts;
    // Starts at 2, because port 1 is the one whose record was refused.
    for (std::int32_t port = 2; port <= rack->GetSerialPortCount(); ++port) {
        EXPECT_EQ(written.count(static_cast<std::uint8_t>(port)), 1u) << "port " << port;
    }
}

TEST_F(HardwareTreeSimTest, ConfigureOnOnePortUsesThePortsOwnNumberWhateverItsLabel) {
    Enclosure* rack = AddEnclosure("RACK", ZoCoreRootNode_Torvane, 32, kRack);
    ASSERT_NE(rack, nullptr);
    SerialPort* port = rack->GetSerialPort(2);
    ASSERT_NE(port, nullptr);
    Select(*port);
    // A label without "-" would read as port 0, which is every port.
    view_->hardware.SetLabel(view_->hardware.Selected(), "Serial Port");
    ASSERT_TRUE(registry_.Invoke(tc::kConfigureSerialPort));
    EXPECT_EQ(Messages(), std::vector<std::string>{OperationText::kConfigurationComplete}) << ErrorTexts();
    const auto& written = stack.network.Node(kRack).store.serialPorts;
    // Exactly one record, with port number 2 as its key. Had the number been read from the label,
    // the other ports would have been written as well.
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.begin()->first, 2);
    EXPECT_GE(waiter_.waits, 1) << "the ping and the download ran as a device call";
}

// --- Configure Bound Nodes ---------------------------------------------------------------------

TEST_F(HardwareTreeSimTest, AModelWithoutDevicesHasNoBoundNodesToConfigure) {
    Enclosure* rack = AddEnclosure("RACK", ZoCoreRootNode_Torvane, 32, kRack);
    Select(*rack);
    ASSERT_TRUE(registry_.Invoke(tc::kConfigureBoundNodes));
    // This text is for a model with no devices at all. A device that exists but is bound to
    // nothing leads to the success text, as a later test shows.
    EXPECT_EQ(Messages(), std::vector<std::string>{TreeT::kNoBoundNodes});
    EXPECT_EQ(Pings(kRack), 0);
}

TEST_F(HardwareTreeSimTest, OnlyControllersBoundPingTheEnclosureOnceAndAskOnce) {
    Enclosure* rack = AddEnclosure("RACK", ZoCoreRootNode_Torvane, 32, kRack);
    ASSERT_NE(AddDevice(ZoCoreRootNode_LM32Controller, "DESK", kDesk, rack), nullptr);
    Select(*rack);
    ports_.prompt.answers = {PromptAnswer::Yes};
    std::vector<std::string> titles;
    // The listener is called for changes other than the title too, so empty titles and repeats of
    // the last one are dropped.
    Doc().GetProgress().SetChangeListener([&] {
        const std::string& title = Doc().GetProgress().Title();
        if (!title.empty() && (titles.empty() || titles.back() != title)) titles.push_back(title);
    });
    ASSERT_TRUE(registry_.Invoke(tc::kConfigureBoundNodes));
    // The listener refers to the local `titles`, so it has to be removed before the test returns.
    Doc().GetProgress().SetChangeListener(nullptr);
    // The controller itself is not contacted; its enclosure is, once, and the single question
    // concerns that enclosure.
    EXPECT_EQ(Pings(kDesk), 0);
    EXPECT_EQ(Pings(kRack), 1);
    ASSERT_EQ(ports_.prompt.questions.size(), 1u);
    EXPECT_EQ(ports_.prompt.questions[0].text, TreeT::kFullNameConfiguration);
    EXPECT_EQ(ports_.prompt.questions[0].icon, PromptIcon::Warning);
    // Yes: every name of the enclosure went again.
    EXPECT_EQ(stack.network.Node(kRack).setName, "RACK");
    EXPECT_EQ(Messages(), std::vector<std::string>{TreeT::kBindingsConfigured}) << ErrorTexts();
    EXPECT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), TreeT::kConfiguringBindings);
    EXPECT_FALSE(Doc().GetProgress().IsVisible());
}

TEST_F(HardwareTreeSimTest, ABoundPowerSupplyThatAnswersConfiguresItsOwnBinding) {
    Enclosure* rack = AddEnclosure("RACK", ZoCoreRootNode_Torvane, 32, kRack);
    ASSERT_NE(AddDevice(ZoCoreRootNode_PowerSupply, "PSU", kSupply, rack), nullptr);
    ASSERT_NE(AddDevice(ZoCoreRootNode_PowerSupply, "PSU2", kSilentSupply, rack), nullptr);
    Select(*rack);
    ASSERT_TRUE(registry_.Invoke(tc::kConfigureBoundNodes));
    EXPECT_EQ(Pings(kSupply), 1);
    // The binding is stored in the supply, with the rack's address as its value. That is why the
    // enclosure needs neither a ping nor a question here.
    EXPECT_EQ(stack.network.Node(kSupply).bindings, std::vector<std::uint32_t>{kRack});
    EXPECT_TRUE(ports_.prompt.questions.empty()) << "the enclosure is not due";
    EXPECT_EQ(Pings(kRack), 0);
    // The silent one is told, and the errors go to the error dialog.
    EXPECT_EQ(Messages(), std::vector<std::string>{TreeT::kNotResponding});
    EXPECT_NE(std::find(ports_.frame.calls.begin(), ports_.frame.calls.end(), "errors:show"),
              ports_.frame.calls.end());
}

TEST_F(HardwareTreeSimTest, NothingBoundAndNoErrorsIsASuccess) {
    Enclosure* rack = AddEnclosure("RACK", ZoCoreRootNode_Torvane, 32, kRack);
    // The null target leaves the panel unbound, so there is a device in the model but no work to
    // do, and neither side is pinged.
    ASSERT_NE(AddDevice(ZoCoreRootNode_LM32Controller, "DESK", kDesk, nullptr), nullptr);
    Select(*rack);
    ASSERT_TRUE(registry_.Invoke(tc::kConfigureBoundNodes));
    EXPECT_EQ(Messages(), std::vector<std::string>{TreeT::kBindingsConfigured}) << ErrorTexts();
    EXPECT_EQ(Pings(kRack) + Pings(kDesk), 0);
    EXPECT_TRUE(ports_.prompt.questions.empty());
}

TEST_F(HardwareTreeSimTest, AValidationFailureShowsItsTextAndPingsNothing) {
    Enclosure* rack = AddEnclosure("RACK", ZoCoreRootNode_Torvane, 32, kRack);
    ASSERT_NE(AddDevice(ZoCoreRootNode_LM32Controller, "DESK", kDesk, rack), nullptr);
    // Two devices at one address.
    ASSERT_NE(AddDevice(ZoCoreRootNode_LM32Controller, "DESK2", kDesk, rack), nullptr);
    Select(*rack);
    ASSERT_TRUE(registry_.Invoke(tc::kConfigureBoundNodes));
    EXPECT_EQ(Messages(), std::vector<std::string>{TreeT::kConfigurationMustBeValid});
    EXPECT_EQ(Pings(kRack) + Pings(kDesk), 0);
    // No wait means that the command stopped at the validation, before any device call was
    // started.
    EXPECT_EQ(waiter_.waits, 0);
}

}  // namespace
}  // namespace qv::ui
