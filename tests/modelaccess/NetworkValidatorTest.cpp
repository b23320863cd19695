// The network validator: its own checks with their texts and order, the
// dispatch of reports to the registered tests, the running rule and the
// verdict.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/EightWMB.h"
#include "model/Looping_VM.h"
#include "model/MSR_VM.h"
#include "model/PushbuttonController.h"
#include "model/VMError.h"
#include "model/ZoModelError.h"
#include "modelaccess/ValidationTestSupport.h"
#include "modelaccess/ValidationTests.h"

namespace qv {
namespace {

using test::model::Add;
using test::model::MakeAccessory;
using test::model::MakePanel;
using test::validation::FileOf;
using test::validation::MakeFrame;
using test::validation::Texts;
using Strings = std::vector<std::string>;

// Logs every visit it receives as "kind name", consecutive repeats once.
class RecordingTest : public ValidationTest {
public:
    // Registers itself under the given keys while it is being built, before the validator owns it.
    // With no keys it stays unregistered, which lets a test do the registration by hand. The log
    // is borrowed and may be shared by several tests, so it shows the order between them.
    RecordingTest(std::string name, NetworkValidator* validator, std::vector<VisitKey> keys,
                  Strings* log)
        : ValidationTest(std::move(name), validator), log_(log) {
        for (VisitKey key : keys) RegisterFor(key);
    }

    void VisitLoopingVM(const LoopingVMReport& r) override { Log("looping " + r.name); }
    void VisitMSRVM(const MSRVMReport& r) override { Log("msrvm " + r.name); }
    void VisitVirtualMatrix(const VirtualMatrixReport& r) override { Log("vm " + r.name); }
    // Reports logged without a name look alike, so a run of channels, slots, ports or connectors
    // shrinks to one entry however many there are. The expected logs thus do not depend on those
    // counts.
    void VisitVirtualChannel(const VirtualChannelReport& /*r*/) override { Log("channel"); }
    void VisitSlot(const SlotReport& /*r*/) override { Log("slot"); }
    void VisitSignal(const SignalReport& r) override { Log("signal " + r.name); }
    void VisitSerialPort(const SerialPortReport& /*r*/) override { Log("port"); }
    void VisitPushbuttonController(const PushbuttonReport& r) override {
        Log("pushbutton " + r.name);
    }
    void VisitEnclosure(const EnclosureReport& r) override { Log("enclosure " + r.name); }
    void VisitController(const ControllerReport& r) override { Log("controller " + r.name); }
    void VisitConnector(const ConnectorReport& /*r*/) override { Log("connector"); }
    void VisitBindable(const BindableReport& r) override { Log("bindable " + r.name); }

private:
    // The comparison looks at the last entry alone: slot, slot, connector, slot becomes slot,
    // connector, slot. The test's name is part of the entry, so visits to two tests that share a
    // log are not merged with each other.
    void Log(const std::string& what) {
        const std::string entry = GetName() + ": " + what;
        if (log_->empty() || log_->back() != entry) log_->push_back(entry);
    }

    Strings* log_;
};

// Includes the three reserved keys, so registering under them is exercised too, although the
// recorder has no visit that belongs to them.
const std::vector<VisitKey> kEveryKey{VisitKey::Bindable,      VisitKey::Connector,
                                      VisitKey::Controller,    VisitKey::Enclosure,
                                      VisitKey::Reserved4,     VisitKey::Reserved5,
                                      VisitKey::Reserved6,     VisitKey::PushbuttonController,
                                      VisitKey::SerialPort,    VisitKey::Signal,
                                      VisitKey::Slot,          VisitKey::VirtualChannel,
                                      VisitKey::VirtualMatrix, VisitKey::MSRVM,
                                      VisitKey::LoopingVM};

// Adds nothing to its base, which supplies the model, the accumulator and the video signal; it
// gives the tests below their suite name.
class Validator : public test::validation::ValidationModelTest {};

// A warning does not spoil the verdict. The enclosure has a usable address, so the missing virtual
// matrices are the one thing left to report.
TEST_F(Validator, AModelWithoutVirtualMatricesPassesWithAWarning) {
    Add(model, MakeFrame("Studio", 0x10));
    NetworkValidator validator(errors, model);
    EXPECT_TRUE(validator.ValidateNetwork());
    EXPECT_EQ(Texts(errors),
              Strings{"warning: There are no Virtual Matricies in the current Model."});
    EXPECT_EQ(errors.Count(ErrorRating_Warning), 1);
}

TEST_F(Validator, AddressesZeroAndTheReservedRange) {
    struct Case {
        std::uint32_t address;
        const char* error;  // null: none
    };
    // The cases sit on both sides of each edge. Both ends of the range belong to it: 0xFFDFFA to
    // 0xFFE3F9 is 0x400 addresses, and the neighbours 0xFFDFF9 and 0xFFE3FA pass.
    const Case cases[] = {
        {0, "error: PSU has the invalid QvNetID of 0x0000"},
        {0xFFDFF9, nullptr},
        {0xFFDFFA,
         "error: PSU has an invalid QvNetID in a reserved range from 0xffdffa to 0xffe3f9"},
        {0xFFE1FF,
         "error: PSU has an invalid QvNetID in a reserved range from 0xffdffa to 0xffe3f9"},
        {0xFFE3F9,
         "error: PSU has an invalid QvNetID in a reserved range from 0xffdffa to 0xffe3f9"},
        {0xFFE3FA, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // The device is not inserted into the model; the check works on the node it is given. A
        // fresh accumulator for each case keeps the count at 0 or 1.
        auto device = MakeAccessory("PSU", c.address);
        ExceptionAccumulator found;
        NetworkValidator validator(found, model);
        EXPECT_EQ(validator.CheckAddress(*device), c.error == nullptr);
        if (!c.error) {
            EXPECT_TRUE(found.IsEmpty());
            continue;
        }
        ASSERT_EQ(found.Count(), 1);
        // Refers to an error that the accumulator still holds, so it is valid for as long as found
        // is unchanged.
        const QvException& error = *found.Errors().front();
        EXPECT_EQ(error.GetText(), std::string(c.error));
        EXPECT_EQ(error.GetErrorClass(), ErrorClass_UnknownQvError);
        EXPECT_EQ(error.GetRating(), ErrorRating_Error);
        EXPECT_EQ(FileOf(error.GetLocationCode()), 65);
    }
    // Nodes without an address of their own count as 0.
    NetworkValidator validator(errors, model);
    EXPECT_FALSE(validator.CheckAddress(*video));
}

TEST_F(Validator, AnUnboundDeviceWarnsAndAnUnboundControllerPassesSilently) {
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    // The VM keeps the warning about a model without virtual matrices out of the expected texts.
    // Several tests below add one for the same reason.
    AddVM(1, "Show", studio, {1}, {1});
    Add(model, MakeAccessory("PSU", 0x41));
    Add(model, MakePanel("Desk", 0x30));
    NetworkValidator validator(errors, model);
    EXPECT_TRUE(validator.ValidateNetwork());
    EXPECT_EQ(Texts(errors), Strings{"warning: PSU is not bound to any other node."});
}

// The device's check reports the enclosure's address and the binding; the
// enclosure's own check then reports its address again.
TEST_F(Validator, AnEnclosureWithoutAddressAndItsBoundDevice) {
    Enclosure& studio = Add(model, MakeFrame("Studio", 0));
    AddVM(1, "Show", studio, {1}, {1});
    auto& psu = Add(model, MakeAccessory("PSU", 0x41));
    // The device's own address is fine, so the errors below all stem from the studio. The binding
    // is what makes the device's check look at the studio at all.
    ASSERT_EQ(psu.BindToEnclosure(studio), 1u);
    NetworkValidator validator(errors, model);
    EXPECT_FALSE(validator.ValidateNetwork());
    EXPECT_EQ(Texts(errors),
              (Strings{"error: Studio has the invalid QvNetID of 0x0000",
                       "error: Studio is a Bind Target for PSU and does not have a valid QvNetID",
                       "error: Studio has the invalid QvNetID of 0x0000"}));
}

TEST_F(Validator, DevicesWithoutAddressUnderTheirEnclosure) {
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    auto& psu = Add(model, MakeAccessory("PSU", 0));
    // 0xFFE000 lies inside the reserved range, so the two devices fail for different reasons: one
    // has no address, the other a forbidden one.
    auto& desk = Add(model, MakePanel("Desk", 0xFFE000));
    ASSERT_EQ(psu.BindToEnclosure(studio), 1u);
    ASSERT_EQ(desk.BindToEnclosure(studio), 1u);
    NetworkValidator validator(errors, model);
    // The studio's own address is good, yet its check fails because it also covers the devices
    // bound to it. Each of them gives two errors, first for the address and then for the binding.
    EXPECT_FALSE(validator.CheckEnclosure(studio));
    EXPECT_EQ(
        Texts(errors),
        (Strings{"error: PSU has the invalid QvNetID of 0x0000",
                 "error: PSU is a BindableNode for Studio and does not have a valid QvNetID",
                 "error: Desk has an invalid QvNetID in a reserved range from 0xffdffa to 0xffe3f9",
                 "error: Desk is a BindableNode for Studio and does not have a valid QvNetID"}));

    // The controller's own check also names the enclosure it is bound to.
    Enclosure& rack = Add(model, MakeFrame("Rack", 0));
    // The result is 2 because the desk stays bound to the studio. The studio has a valid address,
    // so the controller's check below names the rack alone as a bad target.
    ASSERT_EQ(desk.BindToEnclosure(rack), 2u);
    // The accumulator still holds the four errors of the enclosure's check; without clearing it
    // they would stand before the new ones.
    errors.Clear();
    validator.CheckController(desk);
    EXPECT_EQ(
        Texts(errors),
        (Strings{"error: Desk has an invalid QvNetID in a reserved range from 0xffdffa to 0xffe3f9",
                 "error: Rack has the invalid QvNetID of 0x0000",
                 "error: Rack is a Bind Target for Desk and does not have a valid QvNetID"}));
}

// A device names the enclosures it is bound to in the model's order of
// enclosures, whatever the order it was bound in, each once, and only those
// the model holds.
TEST_F(Validator, BindTargetsInTheModelsOrderOfEnclosures) {
    Enclosure& first = Add(model, MakeFrame("First", 0));
    Enclosure& second = Add(model, MakeFrame("Second", 0x11));
    Enclosure& third = Add(model, MakeFrame("Third", 0));
    // Has address 0 like First and Third, but is not in the model, so the desk's check must not
    // mention it. Second is in the model and stays silent because its address is good.
    std::unique_ptr<Enclosure> outside = MakeFrame("Outside", 0);
    AddVM(1, "Show", second, {1}, {1});
    auto& desk = Add(model, MakePanel("Desk", 0x30));
    // Bound in the order Third, Outside, Second, First, while the expected texts run First, Third:
    // the model's order decides.
    ASSERT_EQ(desk.BindToEnclosure(third), 1u);
    ASSERT_EQ(desk.BindToEnclosure(*outside), 2u);
    ASSERT_EQ(desk.BindToEnclosure(second), 3u);
    ASSERT_EQ(desk.BindToEnclosure(first), 4u);
    const Strings targets{
        "error: First has the invalid QvNetID of 0x0000",
        "error: First is a Bind Target for Desk and does not have a valid QvNetID",
        "error: Third has the invalid QvNetID of 0x0000",
        "error: Third is a Bind Target for Desk and does not have a valid QvNetID"};

    NetworkValidator validator(errors, model);
    validator.CheckController(desk);  // alone
    EXPECT_EQ(Texts(errors), targets);

    errors.Clear();
    EXPECT_FALSE(validator.ValidateNetwork());  // among the checks of every node
    Strings all = Texts(errors);
    // Without this guard a shorter list would put the iterator four before the end outside the
    // vector.
    ASSERT_GE(all.size(), 4u);
    // The enclosures' own checks, then the controller's.
    EXPECT_EQ(Strings(all.end() - 4, all.end()), targets);
    // The enclosure outside is a local and dies at the end of this test, while the desk lives on
    // in the model until tear-down. The bindings therefore end here, with both still alive.
    desk.UnbindAll();
}

TEST_F(Validator, ChannelsOfAVirtualMatrix) {
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    // The sources 1, 2 and 4 leave a gap at 3. The destinations become 1, 2 and 5 with the next
    // line, which leaves out 3 and 4, but the expected texts name 3 alone.
    VirtualMatrix& vm = AddVM(4, "Show", studio, {1, 2, 4}, {1, 2});
    vm.AddDestinationChannel(5);  // without connector: not valid
    NetworkValidator validator(errors, model);
    validator.CheckVirtualMatrix(vm);
    // The order is fixed: the node's own validation, then the invalid channels, then the gaps,
    // with sources before destinations.
    EXPECT_EQ(Texts(errors),
              (Strings{"error: 'Show' node did not pass its own validation test (AssertValid)",
                       "error: Destination Channel 'O_Ch:0005' on VM 'Show' is invalid.",
                       "error: Missing Source Channel 3 on VM 'Show'",
                       "error: Missing Destination Channel 3 on VM 'Show'"}));
}

TEST_F(Validator, AConnectorHeldByTwoChannelsIsReportedOnce) {
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    VirtualMatrix& vm = AddVM(4, "Show", studio, {1, 2, 3}, {1, 2});
    // With this setting off the validator accepts shared connectors without a word, which the
    // first half of the test relies on.
    vm.SetCheckDuplicateConnectors(false);
    // Moves the sources 2 and 3 from their own connectors to connector 1, where source 1 already
    // sits. Three channels then share it, and still a single error is expected.
    for (std::uint16_t channel : {2, 3}) {
        vm.UnassignConnector(ChannelDirection::Source, channel, &studio, channel, 0);
        vm.AssignConnector(ChannelDirection::Source, channel, &studio, video.get(), 1, 0);
    }
    vm.UnassignConnector(ChannelDirection::Destination, 2, &studio, 2, 0);
    vm.AssignConnector(ChannelDirection::Destination, 2, &studio, video.get(), 1, 0);

    NetworkValidator validator(errors, model);
    validator.CheckVirtualMatrix(vm);
    EXPECT_TRUE(errors.IsEmpty()) << "the VM does not check duplicates";

    // The assignments stay as they are; the setting alone makes the difference between no error
    // and two, one for the inputs and one for the outputs.
    vm.SetCheckDuplicateConnectors(true);
    validator.CheckVirtualMatrix(vm);
    ASSERT_EQ(Texts(errors), (Strings{"error: Connector: Studio *_IN_001 referenced multiple "
                                      "times in virtual matrix: Show",
                                      "error: Connector: Studio *_OUT_001 referenced multiple "
                                      "times in virtual matrix: Show"}));
    // The accumulator keeps the error; the cast proves that it has the VM-specific type, which
    // carries the virtual matrix and the kind of error.
    const auto* error = dynamic_cast<const VMError*>(errors.Errors().front().get());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(ErrorTypeOf(*error), VMError::ErrorType_MultipleConnectorReference);
    EXPECT_EQ(error->GetVirtualMatrix(), &vm);
    EXPECT_EQ(FileOf(error->GetLocationCode()), 65);
}

TEST_F(Validator, SerialPortNumbers) {
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    const std::int32_t ports = studio.GetSerialPortCount();
    NetworkValidator validator(errors, model);
    // Port 0 passes whatever the number of ports. Above it the range ends at the count itself, so
    // ports passes and ports + 1 does not.
    EXPECT_TRUE(validator.CheckSerialPort(studio, 0));
    // Written against the count, so the line also holds for a frame without serial ports.
    EXPECT_EQ(validator.CheckSerialPort(studio, 1), ports >= 1);
    EXPECT_TRUE(validator.CheckSerialPort(studio, ports));
    EXPECT_FALSE(validator.CheckSerialPort(studio, ports + 1));
    EXPECT_FALSE(validator.CheckSerialPort(studio, -1));
    // A wrong port number shows in the result alone; the check adds no error for it.
    EXPECT_TRUE(errors.IsEmpty());
    Enclosure& rack = Add(model, MakeFrame("Rack", 0));
    // Port 0 passed for the studio, so here it is the enclosure's address of 0 that makes the
    // check fail.
    EXPECT_FALSE(validator.CheckSerialPort(rack, 0));
}

// Every report reaches the tests of its key, in the order they registered;
// a matrix frame reaches them as an enclosure.
TEST_F(Validator, DispatchByKeyInRegistrationOrder) {
    model.InsertSignal(*video);
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    auto& desk = Add(model, MakePanel("Desk", 0x30));
    // Because it is bound, the desk is reported within the walk of its enclosure: the log has it
    // after the studio's connectors and before the next frame.
    ASSERT_EQ(desk.BindToEnclosure(studio), 1u);
    Add(model,
        std::make_unique<EightWMB>(EnclosureRecord{"Frame", "", 0, ZoCoreRootNode_8WMBa, 0x11}));
    AddVM(3, "Show", studio, {1}, {1});
    Add(model, std::make_unique<MSR_VM>(7, "Meta", "M"));
    Add(model, std::make_unique<Looping_VM>(8, "Loop", "L"));
    Add(model, MakeAccessory("PSU", 0x41));
    Add(model, std::make_unique<PushbuttonController>(ZoCoreRootNode_8x4JWController, 0x32, "JW",
                                                      "JW label"));

    Strings log;
    NetworkValidator validator(errors, model);
    // Both tests write to one log. For the VM "all" comes before "vms" because it registered
    // first, and both come before the channel, which is a later report.
    validator.Add<RecordingTest>("all", kEveryKey, &log);
    validator.Add<RecordingTest>("vms", std::vector<VisitKey>{VisitKey::VirtualMatrix}, &log);
    EXPECT_TRUE(validator.Validate());
    // The frame of two IO slots has serial ports; the EightWMB has no IO
    // slots and reports its centre slots.
    EXPECT_EQ(log, (Strings{"all: signal V", "all: enclosure Studio", "all: port", "all: slot",
                            "all: connector", "all: slot", "all: connector", "all: controller Desk",
                            "all: enclosure Frame", "all: port", "all: slot", "all: vm Show",
                            "vms: vm Show", "all: channel", "all: msrvm Meta", "all: looping Loop",
                            "all: bindable PSU", "all: pushbutton JW"}));
}

TEST_F(Validator, NodePartsAreWalkedOnlyWhenATestWantsThem) {
    model.InsertSignal(*video);
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    auto& desk = Add(model, MakePanel("Desk", 0x30));
    ASSERT_EQ(desk.BindToEnclosure(studio), 1u);
    AddVM(3, "Show", studio, {1}, {1});

    Strings log;
    NetworkValidator validator(errors, model);
    // None of these keys concerns a part of a node, so the validator tells the nodes to leave out
    // slots, connectors, ports and channels. The bound controller is still reported.
    validator.Add<RecordingTest>(
        "tops",
        std::vector<VisitKey>{VisitKey::Enclosure, VisitKey::Controller, VisitKey::VirtualMatrix},
        &log);
    EXPECT_FALSE(validator.WantsNodeParts());
    EXPECT_TRUE(validator.Validate());
    EXPECT_EQ(log, (Strings{"tops: enclosure Studio", "tops: controller Desk", "tops: vm Show"}));

    for (VisitKey part :
         {VisitKey::Connector, VisitKey::SerialPort, VisitKey::Slot, VisitKey::VirtualChannel}) {
        // A new validator for each key, so a key registered in an earlier round cannot answer for
        // this one. The answer is there as soon as the test is added, before a run.
        NetworkValidator wanting(errors, model);
        wanting.Add<RecordingTest>("part", std::vector<VisitKey>{part}, &log);
        EXPECT_TRUE(wanting.WantsNodeParts()) << static_cast<int>(part);
    }
}

// Records what a walk hands over, wanting the parts of nodes or not.
struct PartsRecorder : Reporter {
    explicit PartsRecorder(bool parts) : parts(parts) {}
    // The nodes ask this during Accept, and it is the one difference between the two recorders
    // used below.
    bool WantsNodeParts() const override { return parts; }
    void ReportEnclosure(EnclosureReport& r) override { Log("enclosure " + r.name); }
    // Unlike a validation test, a plain visitor can tell a matrix frame from an enclosure, and IO,
    // centre and CPU slots from one another.
    void ReportMatrixFrame(MatrixFrameReport& r) override { Log("frame " + r.name); }
    void ReportController(ControllerReport& r) override { Log("controller " + r.name); }
    void ReportSerialPort(SerialPortReport& /*r*/) override { Log("port"); }
    void ReportIOSlot(SlotReport& /*r*/) override { Log("slot"); }
    void ReportCenterSlot(SlotReport& /*r*/) override { Log("centre slot"); }
    void ReportCPUSlot(SlotReport& /*r*/) override { Log("cpu slot"); }
    void ReportConnector(ConnectorReport& /*r*/) override { Log("connector"); }
    void ReportMatrix(MatrixReport& /*r*/) override { Log("matrix"); }
    void ReportVirtualMatrix(VirtualMatrixReport& r) override { Log("vm " + r.name); }
    void ReportVirtualChannel(VirtualChannelReport& /*r*/) override { Log("channel"); }
    void ReportLocalPreset(LocalPresetReport& /*r*/) override { Log("preset"); }
    void Log(const std::string& what) {
        // Shortens runs as the recording test does, so the expected list does not depend on how
        // many slots or connectors a node has.
        if (seen.empty() || seen.back() != what) seen.push_back(what);
    }
    bool parts;
    Strings seen;
};

TEST_F(Validator, NodesReportTheirPartsToVisitorsThatWantThem) {
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    auto& desk = Add(model, MakePanel("Desk", 0x30));
    ASSERT_EQ(desk.BindToEnclosure(studio), 1u);
    auto& frame = Add(model, std::make_unique<EightWMB>(
                                 EnclosureRecord{"Frame", "", 0, ZoCoreRootNode_8WMBa, 0x11}));
    VirtualMatrix& show = AddVM(3, "Show", studio, {1}, {1});
    // Without a preset the VM would have nothing to report for that part, and the list for the
    // full walk could not show it.
    ASSERT_TRUE(show.AddLocalPreset(1, "Open", "o"));

    PartsRecorder all(true);
    PartsRecorder tops(false);
    // The nodes are visited directly, without model or validator, so the choice to leave out parts
    // is shown to lie with the nodes themselves.
    for (PartsRecorder* recorder : {&all, &tops}) {
        studio.Accept(*recorder);
        frame.Accept(*recorder);
        show.Accept(*recorder);
    }
    EXPECT_EQ(all.seen, (Strings{"enclosure Studio", "port", "slot", "connector", "slot",
                                 "connector", "controller Desk", "matrix", "frame Frame", "port",
                                 "centre slot", "cpu slot", "vm Show", "channel", "preset"}));
    EXPECT_EQ(tops.seen,
              (Strings{"enclosure Studio", "controller Desk", "frame Frame", "vm Show"}));
}

// A test that was registered but never added is not running: its first visit
// refuses and ends the walk, which still passes (the refusal is a warning).
TEST_F(Validator, ATestThatIsNotRunningEndsTheWalk) {
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    // Shares the address 0x10 with the studio on purpose. Had the walk gone on to this enclosure,
    // the test for unique addresses would have had something to report.
    Add(model, MakeFrame("Rack", 0x10));
    AddVM(3, "Show", studio, {1}, {1});
    NetworkValidator validator(errors, model);
    // Its constructor registers it with the validator, but it never enters the suite, so the run
    // does not start it. It registers before "added" and is therefore asked first at the studio.
    UniqueAddress loose("loose", &validator);
    validator.Add<UniqueAddress>("added");
    EXPECT_TRUE(validator.Validate());
    ASSERT_EQ(Texts(errors),
              Strings{"warning: Bad state while processing data: validation test 'loose' was "
                      "asked about a node outside a validation run"});
    EXPECT_EQ(ErrorTypeOf(*errors.Errors().front()), ZoModelError::ErrorType_Validation_BadState);
    EXPECT_EQ(FileOf(errors.Errors().front()->GetLocationCode()), 999);
    // The walk ended at the first enclosure: the duplicate address of the
    // second was never seen, and every test is done.
    EXPECT_FALSE(validator.GetSuite().GetTest(0).IsRunning());
}

TEST_F(Validator, ErrorsHeldBeforeTheRunCount) {
    Enclosure& studio = Add(model, MakeFrame("Studio", 0x10));
    AddVM(3, "Show", studio, {1}, {1});
    // The verdict looks at the whole accumulator, not just at what the run adds. The same model
    // passes once the error is cleared, so this error alone made the first run fail.
    errors.Add(QvError("earlier", ErrorRating_Error));
    NetworkValidator validator(errors, model);
    EXPECT_FALSE(validator.Validate());
    errors.Clear();
    NetworkValidator again(errors, model);
    EXPECT_TRUE(again.Validate());
}

TEST_F(Validator, RegistrationsAndTheSuite) {
    NetworkValidator validator(errors, model);
    // A null test is ignored in both calls. The run further down visits an enclosure, the very key
    // used here, and would meet the null if it had been kept.
    validator.RegisterTest(nullptr, VisitKey::Enclosure);
    EXPECT_EQ(validator.AddTest(nullptr), nullptr);
    EXPECT_EQ(validator.GetSuite().GetName(), "Validate Network suite");

    Strings log;
    // Built without keys, so the two registrations below are the only ones it gets.
    auto test = std::make_unique<RecordingTest>("late", &validator, std::vector<VisitKey>{}, &log);
    validator.RegisterTest(test.get(), static_cast<VisitKey>(15));  // no such key
    validator.RegisterTest(test.get(), VisitKey::Enclosure);
    // The null result does not mean that the test was refused, since the log shows that it ran.
    // The raw pointer had to be registered before this line, because the move empties test.
    EXPECT_EQ(validator.AddTest(std::move(test)), nullptr);
    // The enclosure comes after the validator and its registrations; the walk goes over what the
    // model holds when Validate is called.
    Add(model, MakeFrame("Studio", 0x10));
    EXPECT_TRUE(validator.Validate());
    EXPECT_EQ(log, Strings{"late: enclosure Studio"});
}

}  // namespace
}  // namespace qv
