// The device operations of the bindable devices (accessories and simple
// controllers) over the real link stack to simulated devices: which requests
// each sends, checked in the simulator's request log, what it makes of the
// answers, and a configure-then-discover round trip of every device kind.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DeviceLinkScript.h"
#include "SimulatedNetworkLink.h"
#include "devices/NetworkNodeOperations.h"
#include "devices/bindables/BindableOperations.h"
#include "devices/bindables/KeyPanelOperations.h"
#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/DeviceOperationsTestSupport.h"
#include "model/Enclosure.h"
#include "model/PowerSupply.h"
#include "model/PushbuttonController.h"
#include "model/QRD_Controller.h"
#include "model/SimpleController.h"
#include "model/StatusDisplayUnit.h"
#include "model/StatusPanel.h"
#include "modelaccess/ShippedHardware.h"
#include "net/sim/SimProfiles.h"

namespace qv {
namespace {

using Lines = std::vector<std::string>;

// SetUp puts one simulated node on the network for each of these addresses; a test picks its
// device by building the model object with the same address.
constexpr std::uint32_t kFrontPanel = 0x010015;
constexpr std::uint32_t kLM10 = 0x010016;
constexpr std::uint32_t kLM20 = 0x010017;
constexpr std::uint32_t kRTVController = 0x010019;
constexpr std::uint32_t kStatusPanel = 0x010023;
constexpr std::uint32_t kSDU = 0x010024;
constexpr std::uint32_t kPowerSupply = 0x010025;
constexpr std::uint32_t kJW8x4 = 0x01001A;
constexpr std::uint32_t kJW12x8 = 0x01001B;
constexpr std::uint32_t kLM32 = 0x01001C;
constexpr std::uint32_t kJW8x8 = 0x01001D;
constexpr std::uint32_t kLM15 = 0x01001E;
constexpr std::uint32_t kQRD12 = 0x010022;
// Enclosures the devices bind to; the network need not hold them.
constexpr std::uint32_t kFrameA = 0x001001;
constexpr std::uint32_t kFrameB = 0x001002;
constexpr std::uint32_t kFrameC = 0x001003;
// No test builds an enclosure with this ID, so a device that lists it names one the discovery
// can't find.
constexpr std::uint32_t kNowhere = 0x001099;

// The device class of the legacy key-map requests.
constexpr std::uint8_t kKeyMapDeviceClass = 72;

// The requests of the simulated devices, by (domain, code).
const std::map<std::pair<int, int>, std::string> kRequestNames{
    {{0, 6}, "bindings"},          {{0, 8}, "reboot"},           {{0, 10}, "password"},
    {{0, 14}, "name"},             {{1, 0}, "set-binding"},      {{1, 1}, "get-binding"},
    {{1, 2}, "display"},           {{1, 3}, "clear-cache"},      {{0, 0}, "device-info"},
};

std::string Hex(const sim::Bytes& bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) {
        // Room for two digits and the closing zero. The separator goes in front of each byte but
        // the first, so there is no trailing blank and an empty payload gives an empty string.
        char two[4];
        std::snprintf(two, sizeof two, "%02x", unsigned{b});
        if (!text.empty()) text += ' ';
        text += two;
    }
    return text;
}

// "name TEXT" for a name request, else the request's name and its payload in
// hex.
std::string Describe(const sim::SimPacket& request) {
    // A request that isn't in the table still gets a text, such as "d2/5" for domain 2 and code 5,
    // so an unexpected one breaks a comparison instead of slipping by.
    const auto known = kRequestNames.find({request.domain, request.requestCode});
    const std::string what =
        known != kRequestNames.end()
            ? known->second
            : fmt::format("d{}/{}", request.domain, request.requestCode);
    if (what == "name") {
        const sim::Bytes& p = request.payload;
        // The name ends at the first zero byte, or at the end of the payload when there is none,
        // so padding doesn't show in the expected text.
        return fmt::format("{} {}", what, std::string(p.begin(), std::find(p.begin(), p.end(), 0)));
    }
    return request.payload.empty() ? what : fmt::format("{} {}", what, Hex(request.payload));
}

// The tests tell enclosures apart by name and ID alone; the other fields are the same for each.
EnclosureRecord Frame(const std::string& name, std::uint32_t qvNetId) {
    return {name, "bay frame", 16, ZoCoreRootNode_4WTRa, qvNetId};
}

class BindableOps : public test::ShippedHardware {
protected:
    // The nodes must be on the network before Connect, and the operations are installed only once
    // the link is up. The enclosures come last, after the shipped hardware has been set up by the
    // base class.
    void SetUp() override {
        ShippedHardware::SetUp();
        for (const auto& [profile, address] :
             std::vector<std::pair<const char*, std::uint32_t>>{{"front-panel", kFrontPanel},
                                                                {"lm-10", kLM10},
                                                                {"lm-20", kLM20},
                                                                {"rtv-controller", kRTVController},
                                                                {"status-panel", kStatusPanel},
                                                                {"sdu", kSDU},
                                                                {"power-supply", kPowerSupply},
                                                                {"jw-8x4", kJW8x4},
                                                                {"jw-12x8", kJW12x8},
                                                                {"lm-32", kLM32},
                                                                {"jw-8x8", kJW8x8},
                                                                {"lm-15-40", kLM15},
                                                                {"qrd-12", kQRD12}}) {
            sim_.network.Add(sim::NodeOf(*sim::FindProfile(profile), address, profile));
        }
        const std::string failure = sim_.Connect();
        ASSERT_TRUE(failure.empty()) << failure;
        // Installing hands back the operations that were in place; the fixture owns them until
        // TearDown puts them back, so other tests in the same program aren't affected.
        previous_ = InstallNetworkNodeOperations();
        // What was learnt about the requests a device's keys take is kept outside the fixture.
        // Without this reset, the tests that count "device-info" requests would depend on which
        // test ran before them.
        key_ops::ResetRequestModesForTesting();
        frameA_ = std::make_unique<Enclosure>(Frame("A", kFrameA));
        frameB_ = std::make_unique<Enclosure>(Frame("B", kFrameB));
        frameC_ = std::make_unique<Enclosure>(Frame("C", kFrameC));
    }
    // Undoes SetUp backwards: the enclosures go while the operations and the shipped hardware are
    // still in place, then the former operations return, and the base class cleans up last.
    void TearDown() override {
        frameA_.reset();
        frameB_.reset();
        frameC_.reset();
        InstallNodeDeviceOperations(std::move(previous_));
        ShippedHardware::TearDown();
    }

    // The requests the network answered since the last call.
    Lines Requests() {
        Lines lines;
        for (const sim::SimLogEntry& entry : sim_.network.Log(seen_)) {
            lines.push_back(Describe(entry.request));
        }
        // Moving the mark makes each call cover only what came after the one before. Tests also
        // call this just to discard the requests of a preparing step.
        seen_ = sim_.network.LogSize();
        return lines;
    }
    // The legacy key-map requests (device class 72) since the last call:
    // "set" or "get" and the payload in hex.
    Lines KeyMapRequests() {
        Lines lines;
        for (const sim::SimLogEntry& entry : sim_.network.Log(seen_)) {
            const sim::SimPacket& r = entry.request;
            // Requests of other classes are skipped but the mark below still passes them, so a
            // later Requests() won't show them either. A test that needs both kinds has to call
            // Requests() and filter that.
            if (r.deviceClass != kKeyMapDeviceClass) continue;
            lines.push_back((r.requestCode == 0 ? "set " : "get ") + Hex(r.payload));
        }
        seen_ = sim_.network.LogSize();
        return lines;
    }
    // Returns a copy, so it shows the node at the time of the call; a test asks again after each
    // operation.
    sim::SimNode Device(std::uint32_t address) const { return sim_.network.Node(address); }
    void EditDevice(std::uint32_t address, const std::function<void(sim::SimNode&)>& change) {
        sim_.network.Edit(address, change);
    }
    // The device answers the nth matching request of the domain and code with
    // an error status.
    void Refuse(std::uint8_t domain, std::uint8_t code, std::uint32_t address, unsigned nth = 0) {
        sim::SimFault fault;
        fault.kind = sim::SimFault::Kind::ErrorStatus;
        fault.domain = domain;
        fault.code = code;
        fault.destination = address;
        fault.nth = nth;
        sim_.network.Inject(fault);
    }
    // The device's bound-node list (binding index 0) as its read answers it.
    void DeviceBindings(std::uint32_t address, const std::vector<std::uint32_t>& ids) {
        EditDevice(address, [&](sim::SimNode& node) {
            // The record is one count byte followed by each ID in 32 bits, so two IDs make nine
            // bytes. The count is written from the list, and a test that wants a wrong count
            // builds its record by hand.
            sim::Bytes record{static_cast<std::uint8_t>(ids.size())};
            for (const std::uint32_t id : ids) sim::Put32(record, id);
            node.store.elementBindings[{1, 0, 0}] = record;
        });
    }
    void ClearFaults() { sim_.network.ClearFaults(); }
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (const std::string& e : progress.events) {
            // Keeps the events that begin with "title " and cuts off those six characters. The
            // events of a whole test add up, so the list names its operations in the order they
            // ran.
            if (e.rfind("title ", 0) == 0) titles.push_back(e.substr(6));
        }
        return titles;
    }
    // Keeps the order of the targets, so comparing names also checks the order in which they were
    // bound.
    static std::vector<std::string> Names(const std::vector<BindTarget*>& targets) {
        std::vector<std::string> names;
        for (const BindTarget* t : targets) names.push_back(t->GetName());
        return names;
    }

    Enclosure& A() { return *frameA_; }
    Enclosure& B() { return *frameB_; }
    Enclosure& C() { return *frameC_; }

    // One accumulator and one progress record serve a whole test and aren't emptied between
    // operations. The counts and event lists expected late in a test therefore include what
    // earlier steps left.
    ExceptionAccumulator errors;
    test::device::RecordingProgress progress;

private:
    test::SimulatedNetworkLink sim_;
    std::unique_ptr<NodeDeviceOperations> previous_;
    std::unique_ptr<Enclosure> frameA_;
    std::unique_ptr<Enclosure> frameB_;
    std::unique_ptr<Enclosure> frameC_;
    // Index of the first log entry not yet handed out, shared by Requests() and KeyMapRequests().
    std::size_t seen_ = 0;
};

// --- Shared operations ----------------------------------------------------------------

TEST_F(BindableOps, TheNameGoesToTheDeviceWithItsProgress) {
    PowerSupply psu(kPowerSupply, "PSU-RACK", "PSU");
    EXPECT_TRUE(psu.ConfigureName(errors, progress)) << errors.Summary();
    EXPECT_EQ(Requests(), Lines{"name PSU-RACK"});
    EXPECT_EQ(Device(kPowerSupply).setName, "PSU-RACK");
    // The range of 2 is matched by two ticks, so the progress is complete when the call returns.
    EXPECT_EQ(progress.events,
              (Lines{"title PSU-RACK : Configuring Name", "clear", "range 2", "tick", "tick"}));
}

TEST_F(BindableOps, AnEmptyNameSendsNothingAndAnswersFalse) {
    PowerSupply psu(kPowerSupply, "", "PSU");
    // Makes sure the premise holds: if the constructor put something in place of an empty name,
    // the checks below would test another case.
    ASSERT_TRUE(psu.GetName().empty());
    EXPECT_FALSE(psu.ConfigureName(errors, progress));
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(errors.IsEmpty());
    EXPECT_TRUE(progress.events.empty());
}

TEST_F(BindableOps, AFailedNameIsTheRequestLayersWarning) {
    PowerSupply psu(kPowerSupply, "PSU", "PSU");
    // Domain 0 and code 14 are the name request, as listed in kRequestNames; each refusal below is
    // aimed through the same pairs.
    Refuse(0, 14, kPowerSupply);
    EXPECT_FALSE(psu.ConfigureName(errors, progress));
    ASSERT_EQ(errors.Errors().size(), 1u);
    // Searching backwards from position 0 matches only at the start, so this checks the beginning
    // of the message, with the address in six hex digits, and leaves the rest open.
    EXPECT_EQ(test::MessageOf(*errors.Errors()[0]).rfind("Failed to set Name for device at 0x010025: ", 0),
              0u)
        << errors.Summary();
}

TEST_F(BindableOps, OnlyTheFirstBoundTargetIsSent) {
    PowerSupply psu(kPowerSupply, "PSU", "PSU");
    // B is bound first although A comes first by name and by ID, so the request below shows that
    // the order of binding decides and not a sorted one.
    for (Enclosure* frame : {&B(), &A(), &C()}) ASSERT_GT(psu.BindToEnclosure(*frame), 0u);
    EXPECT_TRUE(psu.ConfigureBindings(errors, progress)) << errors.Summary();
    // Count 1, then frame B's QvNet ID.
    EXPECT_EQ(Requests(), Lines{"bindings 01 00 00 10 02"});
    EXPECT_EQ(Device(kPowerSupply).bindings, std::vector<std::uint32_t>{kFrameB});
    EXPECT_EQ(Titles(), Lines{"PSU : Configuring Bindings"});
}

TEST_F(BindableOps, BindingsAreSentOnlyByBoundDevicesThatBindToEnclosures) {
    PowerSupply unbound(kPowerSupply, "PSU", "PSU");
    StatusPanel panel(kStatusPanel, "WALL", "WALL");
    for (Enclosure* frame : {&A(), &B(), &C()}) ASSERT_GT(panel.BindToEnclosure(*frame), 0u);
    SimpleController front(ZoCoreRootNode_FrontPanel, kFrontPanel, "FP", "FP");
    ASSERT_GT(front.BindToEnclosure(A()), 0u);
    // Three reasons to send nothing: the power supply has no target, while the status panel and
    // the front panel are bound but their kinds don't send bindings. Each answers true, since
    // having nothing to send is no failure.
    for (BindableNode* node : std::vector<BindableNode*>{&unbound, &panel, &front}) {
        SCOPED_TRACE(node->GetName());
        EXPECT_TRUE(node->ConfigureBindings(errors, progress));
    }
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(progress.events.empty());
}

struct MonitorCase {
    const char* what;
    MonitorDestination destination;
    bool result;
    Lines requests;
    std::size_t errorCount;
};

TEST_F(BindableOps, MonitorDestinationsOutsideTheDeviceRangeSendNothing) {
    // The request carries the VM in 16 bits, the output less one in 16 bits, and then the binding
    // index: VM 7, output 3 and index 63 end in 00 07 00 02 3f. Output 0x10000 still fits as ff
    // ff, and 0x10001 doesn't. Output 0 and index 64 are passed over quietly with true, whereas
    // values too large for their field give false and an error.
    const MonitorCase cases[] = {
        {"no output", {7, 0, 0}, true, {}, 0},
        {"binding index 64", {7, 3, 64}, true, {}, 0},
        {"binding index 63", {7, 3, 63}, true, {"set-binding 00 00 00 00 01 00 07 00 02 3f"}, 0},
        {"the last output", {7, 0x10000, 0}, true, {"set-binding 00 00 00 00 01 00 07 ff ff 00"},
         0},
        {"a VM the request cannot carry", {0x10000, 3, 0}, false, {}, 1},
        {"an output the request cannot carry", {7, 0x10001, 0}, false, {}, 1},
    };
    StatusDisplayUnit sdu(ZoCoreRootNode_SDU16, kSDU, "SDU", "SDU");
    for (const MonitorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh accumulator for each row, so the count checked is that of the row alone.
        ExceptionAccumulator caseErrors;
        EXPECT_EQ(sdu.ConfigureMonitorDestination(caseErrors, progress, c.destination.vm,
                                                  c.destination.output,
                                                  c.destination.bindingIndex),
                  c.result);
        EXPECT_EQ(Requests(), c.requests);
        EXPECT_EQ(caseErrors.Errors().size(), c.errorCount) << caseErrors.Summary();
    }
}

TEST_F(BindableOps, VMBindingsOfIndex64AndAboveSendNothing) {
    SimpleController front(ZoCoreRootNode_FrontPanel, kFrontPanel, "FP", "FP");
    // As with monitor destinations, an index from 64 up is passed over with true and no error. The
    // VM 0x10000 further down doesn't fit its 16 bits and gives false with an error; neither sends
    // anything.
    EXPECT_TRUE(front.ConfigureVMBinding(errors, progress, 9, 64));
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(front.ConfigureVMBinding(errors, progress, 9, 5)) << errors.Summary();
    EXPECT_EQ(Requests(), Lines{"set-binding 00 02 00 00 00 09 05"});
    EXPECT_EQ(Titles(), Lines{"FP : Configuring Virtual Matrix Binding"});
    EXPECT_FALSE(front.ConfigureVMBinding(errors, progress, 0x10000, 5));
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(errors.Errors().size(), 1u);
}

TEST_F(BindableOps, MonitorDestinationAndVMBindingReadBackAsWritten) {
    SimpleController front(ZoCoreRootNode_FrontPanel, kFrontPanel, "FP", "FP");
    // The arguments are VM, output and binding index. Output 40 travels as 39, so the read has to
    // add the one back for the check below to find 40.
    ASSERT_TRUE(front.ConfigureMonitorDestination(errors, progress, 12, 40, 2));
    ASSERT_TRUE(front.ConfigureVMBinding(errors, progress, 9, 5));
    MonitorDestination monitor;
    ASSERT_TRUE(front.DiscoverMonitorDestination(errors, progress, monitor)) << errors.Summary();
    EXPECT_EQ(monitor.vm, 12);
    EXPECT_EQ(monitor.output, 40);
    EXPECT_EQ(monitor.bindingIndex, 2);
    VMBinding vm;
    ASSERT_TRUE(front.DiscoverVMBinding(errors, progress, vm)) << errors.Summary();
    EXPECT_EQ(vm.vm, 9);
    EXPECT_EQ(vm.bindingIndex, 5);
    // Both reads ask for binding index 0 (monitor kind 0 asks with data byte 1).
    const Lines sent = Requests();
    // Two writes, then two reads; the writes have their own tests above, so only the reads are
    // compared here.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2], "get-binding 00 00 00 00 01");
    EXPECT_EQ(sent[3], "get-binding 00 02 00 00");
    EXPECT_EQ(Titles(), (Lines{"FP : Configuring Monitor Destination",
                               "FP : Configuring Virtual Matrix Binding",
                               "FP : Discovering monitor output", "FP : Discovering VM binding"}));
}

TEST_F(BindableOps, AFailedReadHandsNothingBack) {
    SimpleController front(ZoCoreRootNode_FrontPanel, kFrontPanel, "FP", "FP");
    Refuse(1, 1, kFrontPanel);
    // The values are set beforehand and differ from each other, so an output overwritten by the
    // failed read would show.
    MonitorDestination monitor{3, 4, 5};
    EXPECT_FALSE(front.DiscoverMonitorDestination(errors, progress, monitor));
    EXPECT_EQ(monitor.vm, 3);
    EXPECT_EQ(monitor.output, 4);
    VMBinding vm{6, 7};
    EXPECT_FALSE(front.DiscoverVMBinding(errors, progress, vm));
    EXPECT_EQ(vm.vm, 6);
    EXPECT_EQ(errors.Errors().size(), 2u);
    // No tick after a failed read.
    EXPECT_EQ(progress.events, (Lines{"title FP : Discovering monitor output", "clear", "range 3",
                                      "tick", "title FP : Discovering VM binding", "clear",
                                      "range 3", "tick"}));
}

// --- Bound hardware -------------------------------------------------------------------

TEST_F(BindableOps, BoundHardwareRebindsToTheDiscoveredEnclosuresInTheDevicesOrder) {
    StatusPanel panel(kStatusPanel, "WALL", "WALL");
    ASSERT_GT(panel.BindToEnclosure(C()), 0u);
    // The device lists B before A, and the scope below lists A before B, so the result shows whose
    // order counts. C isn't in the device's list, and its earlier binding has to go.
    DeviceBindings(kStatusPanel, {kFrameB, kFrameA});
    // Holds the enclosures that Discover may bind to. It must be alive while Discover runs; an ID
    // it doesn't hold counts as undiscovered.
    DiscoveredNodesScope discovered({&A(), &B(), &C()});
    EXPECT_TRUE(panel.Discover(errors, progress)) << errors.Summary();
    EXPECT_EQ(Names(panel.GetBoundTargets()), (Lines{"B", "A"}));
    // Both sides of each binding.
    EXPECT_TRUE(C().GetBoundNodes().empty());
    EXPECT_EQ(A().GetBoundNodes().size(), 1u);
    EXPECT_EQ(Requests(), Lines{"get-binding 00 01 00 00"});
    EXPECT_EQ(progress.events, (Lines{"title WALL : Discovering bound hardware", "clear",
                                      "range 3", "tick", "tick", "tick"}));
}

TEST_F(BindableOps, AnUndiscoveredEnclosureMakesTheAnswerFalseButTheOthersAreBound) {
    PowerSupply psu(kPowerSupply, "PSU", "PSU");
    // The unknown ID stands in the middle, so finding B bound afterwards proves that the loop went
    // on past the miss.
    DeviceBindings(kPowerSupply, {kFrameA, kNowhere, kFrameB});
    DiscoveredNodesScope discovered({&A(), &B()});
    EXPECT_FALSE(psu.Discover(errors, progress));
    EXPECT_EQ(Names(psu.GetBoundTargets()), (Lines{"A", "B"}));
    // Title, clear, range and three ticks: the same as for the list of two in the test above, so
    // neither the length of the list nor an unknown ID changes the progress.
    EXPECT_EQ(progress.events.size(), 6u);
}

TEST_F(BindableOps, AFailedBoundHardwareReadKeepsTheBindings) {
    PowerSupply psu(kPowerSupply, "PSU", "PSU");
    ASSERT_GT(psu.BindToEnclosure(C()), 0u);
    DiscoveredNodesScope discovered({&A(), &B(), &C()});
    // This refusal is used up by one read: the later calls of Discover in this test succeed
    // without the faults being cleared.
    Refuse(1, 1, kPowerSupply, 1);
    EXPECT_FALSE(psu.Discover(errors, progress));
    EXPECT_EQ(Names(psu.GetBoundTargets()), Lines{"C"});
    EXPECT_EQ(errors.Errors().size(), 1u);

    // A packet carries at most 16 IDs; an answer whose count names more
    // than it carries gives the ones it carries.
    EditDevice(kPowerSupply, [](sim::SimNode& node) {
        // The count says one more than fits while only two IDs follow. The reader must stop at the
        // bytes that are there and not trust the count.
        sim::Bytes record{static_cast<std::uint8_t>(kBoundNodeRoom + 1)};
        sim::Put32(record, kFrameB);
        sim::Put32(record, kFrameA);
        node.store.elementBindings[{1, 0, 0}] = record;
    });
    EXPECT_TRUE(psu.Discover(errors, progress)) << errors.Summary();
    EXPECT_EQ(Names(psu.GetBoundTargets()), (Lines{"B", "A"}));
    // A repeated enclosure is bound once.
    DeviceBindings(kPowerSupply, std::vector<std::uint32_t>(16, kFrameA));
    EXPECT_TRUE(psu.Discover(errors, progress)) << errors.Summary();
    EXPECT_EQ(Names(psu.GetBoundTargets()), Lines{"A"});
    // Still the one error of the refused read: neither the count that was too high nor the
    // repeated enclosure reports anything.
    EXPECT_EQ(errors.Errors().size(), 1u);
}

// --- Accessories ----------------------------------------------------------------------

TEST_F(BindableOps, APowerSupplySendsNameAndFirstBindingAStatusPanelItsNameOnly) {
    PowerSupply psu(kPowerSupply, "PSU", "PSU");
    ASSERT_GT(psu.BindToEnclosure(A()), 0u);
    ASSERT_GT(psu.BindToEnclosure(B()), 0u);
    EXPECT_TRUE(psu.Configure(errors, progress)) << errors.Summary();
    EXPECT_EQ(Requests(), (Lines{"name PSU", "bindings 01 00 00 10 01"}));
    StatusPanel panel(kStatusPanel, "WALL", "WALL");
    // The panel is bound so that the missing "bindings" request below comes from its kind and not
    // from having no target.
    ASSERT_GT(panel.BindToEnclosure(A()), 0u);
    EXPECT_TRUE(panel.Configure(errors, progress)) << errors.Summary();
    EXPECT_EQ(Requests(), Lines{"name WALL"});
}

TEST_F(BindableOps, AnAccessoryGoesOnToItsBindingsAfterAFailedName) {
    PowerSupply psu(kPowerSupply, "PSU", "PSU");
    ASSERT_GT(psu.BindToEnclosure(A()), 0u);
    Refuse(0, 14, kPowerSupply);
    // The answer covers both steps: the bindings are written, as the log below shows, but the
    // refused name alone makes it false.
    EXPECT_FALSE(psu.Configure(errors, progress));
    EXPECT_EQ(Requests(), (Lines{"name PSU", "bindings 01 00 00 10 01"}));
    EXPECT_EQ(errors.Errors().size(), 1u);
}

TEST_F(BindableOps, ANewSDUSendsItsNameAndTheDisplayStringButNoMonitorDestination) {
    StatusDisplayUnit sdu(ZoCoreRootNode_SDU16, kSDU, "SDU-DESK", "SDU");
    EXPECT_TRUE(sdu.Configure(errors, progress)) << errors.Summary();
    // The display string: bytes 0 and 0, then 0xFFFF, 0 and 1, and no text.
    EXPECT_EQ(Requests(), (Lines{"name SDU-DESK", "display 00 00 ff ff 00 00 00 01 00"}));
    // One title only, so the display string goes out without a progress title of its own; the
    // missing monitor destination shows neither here nor among the requests.
    EXPECT_EQ(Titles(), Lines{"SDU-DESK : Configuring Name"});
}

TEST_F(BindableOps, AnSDUGoesOnAfterEachFailedStep) {
    StatusDisplayUnit sdu(ZoCoreRootNode_SDU16, kSDU, "SDU", "SDU");
    // Takes the destination first and the VM second, unlike ConfigureMonitorDestination.
    // Destination 4 on VM 2 is sent as 00 02 00 03, the channel less one.
    ASSERT_TRUE(sdu.SetMonitorDestination(4, 2));
    Refuse(0, 14, kSDU);
    Refuse(1, 0, kSDU);
    EXPECT_FALSE(sdu.Configure(errors, progress));
    EXPECT_EQ(Requests(), (Lines{"name SDU", "set-binding 00 00 00 00 01 00 02 00 03 00",
                                 "display 00 00 ff ff 00 00 00 01 00"}));
    // One for each refused request; the display string after them was accepted.
    EXPECT_EQ(errors.Errors().size(), 2u);
}

TEST_F(BindableOps, AnSDUDiscoversItsMonitorDestinationOnly) {
    StatusDisplayUnit sdu(ZoCoreRootNode_SDU16, kSDU, "SDU", "SDU");
    ASSERT_GT(sdu.BindToEnclosure(A()), 0u);
    EditDevice(kSDU, [](sim::SimNode& node) {
        // In this record 0, 6 is the VM and 0, 10 the output less one, which is why the
        // destination read below is 11.
        node.store.elementBindings[{0, 0, 1}] = {1, 0, 6, 0, 10, 0};
    });
    EXPECT_TRUE(sdu.Discover(errors, progress)) << errors.Summary();
    EXPECT_EQ(Requests(), Lines{"get-binding 00 00 00 00 01"});
    EXPECT_EQ(sdu.GetTargetVM(), 6);
    EXPECT_EQ(sdu.GetTargetDestination(), 11);
    // The binding made at the start is still there, because this discovery reads only the monitor
    // destination and no list of bound nodes.
    EXPECT_EQ(Names(sdu.GetBoundTargets()), Lines{"A"});

    Refuse(1, 1, kSDU);
    // A refused read leaves the VM and destination of the last good one in place instead of
    // clearing them.
    EXPECT_FALSE(sdu.Discover(errors, progress));
    EXPECT_EQ(sdu.GetTargetVM(), 6);
    EXPECT_EQ(sdu.GetTargetDestination(), 11);
}

// --- Simple controllers -----------------------------------------------------------------

TEST_F(BindableOps, OnlyTheLM20ClearsItsCacheAfterTheName) {
    struct Case {
        ZoCoreRootNode kind;
        std::uint32_t address;
        Lines requests;
    };
    const Case cases[] = {
        {ZoCoreRootNode_LM20Controller, kLM20, {"name PANEL", "clear-cache 00 ff ff"}},
        {ZoCoreRootNode_FrontPanel, kFrontPanel, {"name PANEL"}},
        {ZoCoreRootNode_LM10Controller, kLM10, {"name PANEL"}},
        {ZoCoreRootNode_64Key_MarlowController, kRTVController, {"name PANEL"}},
    };
    // The four kinds run the same steps under the same name, so the one extra request can come
    // only from the kind of controller.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SimpleController controller(c.kind, c.address, "PANEL", "PANEL");
        EXPECT_TRUE(controller.Configure(errors, progress)) << errors.Summary();
        EXPECT_EQ(Requests(), c.requests);
    }
}

TEST_F(BindableOps, AFailedNameFailsTheLM20EvenWhenTheCacheClears) {
    SimpleController lm20(ZoCoreRootNode_LM20Controller, kLM20, "LM", "LM");
    Refuse(0, 14, kLM20);
    EXPECT_FALSE(lm20.Configure(errors, progress));
    EXPECT_EQ(Requests(), (Lines{"name LM", "clear-cache 00 ff ff"}));
    EXPECT_EQ(errors.Errors().size(), 1u);
    // 3 is the code of the clear-cache request, so the device did carry it out after refusing the
    // name; the false answer comes from the name alone.
    EXPECT_EQ(Device(kLM20).store.commands, std::vector<std::uint8_t>{3});
    // The other way round: the name is written, the clear fails.
    Refuse(1, 3, kLM20);
    EXPECT_FALSE(lm20.Configure(errors, progress));
    EXPECT_EQ(Device(kLM20).setName, "LM");
}

TEST_F(BindableOps, ThePasswordIsDownloadedWithoutAReboot) {
    SimpleController rtv(ZoCoreRootNode_64Key_MarlowController, kRTVController, "RTV", "RTV");
    // The second digit is 0 on purpose: it must travel as a byte of its own and not end the list.
    // The five digits go out as 07 00 06 01 05 after their count.
    ASSERT_TRUE(rtv.SetPassword({7, 0, 6, 1, 5}));
    EXPECT_TRUE(rtv.ConfigurePassword(errors, progress)) << errors.Summary();
    // Selector 0, kind 0, five digits.
    EXPECT_EQ(Requests(), Lines{"password 00 00 05 07 00 06 01 05"});
    // Checked on the device as well, since writing the password and restarting are separate
    // requests.
    EXPECT_EQ(Device(kRTVController).reboots, 0);
    EXPECT_EQ(progress.events, (Lines{"title RTV : Configuring password...", "clear", "range 3",
                                      "tick", "tick", "tick"}));
    // The digits never appear in the error of a failed download.
    Refuse(0, 10, kRTVController);
    EXPECT_FALSE(rtv.ConfigurePassword(errors, progress));
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(std::string(errors.Errors()[0]->GetText()).find("70615"), std::string::npos);
}

// --- Round trips ------------------------------------------------------------------------

TEST_F(BindableOps, APowerSupplyAndAStatusPanelComeBackBoundAsConfigured) {
    PowerSupply psu(kPowerSupply, "PSU-NEW", "PSU");
    ASSERT_GT(psu.BindToEnclosure(B()), 0u);
    ASSERT_TRUE(psu.Configure(errors, progress)) << errors.Summary();
    // Built under other names and without bindings, so what it holds after Discover can come only
    // from the device. The round trips below do the same.
    PowerSupply found(kPowerSupply, "None", "None");
    DiscoveredNodesScope discovered({&A(), &B(), &C()});
    ASSERT_TRUE(found.Discover(errors, progress)) << errors.Summary();
    EXPECT_EQ(Names(found.GetBoundTargets()), Lines{"B"});
    EXPECT_EQ(Device(kPowerSupply).name, "PSU-NEW");

    // A status panel's binding is not written by its configuration; what the
    // device holds is read back.
    StatusPanel panel(kStatusPanel, "WALL", "WALL");
    ASSERT_TRUE(panel.Configure(errors, progress)) << errors.Summary();
    // Put on the device only now, after Configure, so C found below can't be something that the
    // panel wrote.
    DeviceBindings(kStatusPanel, {kFrameC});
    ASSERT_TRUE(panel.Discover(errors, progress)) << errors.Summary();
    EXPECT_EQ(Names(panel.GetBoundTargets()), Lines{"C"});
    EXPECT_EQ(Device(kStatusPanel).name, "WALL");
}

TEST_F(BindableOps, AnSDUComesBackWithTheMonitorDestinationItWasGiven) {
    StatusDisplayUnit sdu(ZoCoreRootNode_SDU16, kSDU, "SDU", "SDU");
    ASSERT_TRUE(sdu.SetMonitorDestination(17, 3));
    // The destination 17 on VM 3 goes out as 16 and must come back as 17; a shift in only one
    // direction would show here.
    ASSERT_TRUE(sdu.Configure(errors, progress)) << errors.Summary();
    StatusDisplayUnit found(ZoCoreRootNode_SDU16, kSDU, "None", "None");
    ASSERT_TRUE(found.Discover(errors, progress)) << errors.Summary();
    EXPECT_EQ(found.GetTargetVM(), 3);
    EXPECT_EQ(found.GetTargetDestination(), 17);
}

TEST_F(BindableOps, ASimpleControllerComesBackUnderTheNameItWasGiven) {
    for (const auto& [kind, address] : std::vector<std::pair<ZoCoreRootNode, std::uint32_t>>{
             {ZoCoreRootNode_FrontPanel, kFrontPanel},
             {ZoCoreRootNode_LM10Controller, kLM10},
             {ZoCoreRootNode_LM20Controller, kLM20},
             {ZoCoreRootNode_64Key_MarlowController, kRTVController}}) {
        SCOPED_TRACE(kind);
        SimpleController controller(kind, address, "RENAMED", "R");
        ASSERT_TRUE(controller.Configure(errors, progress)) << errors.Summary();
        // What the discovery walk names the node by; a simple controller's own
        // discovery reads nothing.
        QvNetQuery query;
        DeviceInfoAnswer info;
        ASSERT_TRUE(query.GetDeviceInfo(errors, address, info)) << errors.Summary();
        EXPECT_EQ(info.name, "RENAMED");
        // Discards what Configure and the query sent, so the check below sees the requests of
        // Discover alone.
        Requests();
        EXPECT_TRUE(controller.Discover(errors, progress));
        EXPECT_TRUE(Requests().empty());
    }
}

// --- Key panels ----------------------------------------------------------------------------

// What a key does, without its list of allowed classes (a preset taken by a
// key that does not allow it appends a Macro entry each time).
std::string KeyText(const RemapButton& key) {
    ZoCoreKeyClass fixed = ZoCoreKeyClass_Noop;
    // The class handed back through "fixed" isn't used; only the answer matters, and it adds "
    // fixed" to the text. Two keys give equal texts only if they agree in number, class, channel,
    // VM, both presets and this flag.
    const bool remappable = key.IsRemappable(fixed);
    return "#" + std::to_string(key.GetKeyNumber()) + " class " +
           std::to_string(key.GetKeyClass()) + " ch " + std::to_string(key.GetChannel()) +
           " vm " + std::to_string(key.GetVM()) + " lp " + std::to_string(key.GetLocalPreset()) +
           " gp " + std::to_string(key.GetGlobalPreset()) + (remappable ? "" : " fixed");
}

// One text for each key in the panel's order, so comparing two lists finds a changed key as well
// as one that moved to another place.
Lines KeyTexts(const PushbuttonController& panel) {
    Lines texts;
    for (const RemapButton& key : panel.GetButtons()) texts.push_back(KeyText(key));
    return texts;
}

// The requests of one kind, by the start of their description.
Lines Starting(const Lines& lines, const std::string& start) {
    Lines kept;
    for (const std::string& line : lines) {
        if (line.rfind(start, 0) == 0) kept.push_back(line);
    }
    return kept;
}

TEST_F(BindableOps, AnLM15SendsItsNameThenOneCacheClearOnly) {
    PushbuttonController lm15(ZoCoreRootNode_40Key_LM15Controller, kLM15, "DESK", "DESK");
    EXPECT_TRUE(lm15.Configure(errors, progress)) << errors.Summary();
    EXPECT_EQ(Requests(), (Lines{"name DESK", "clear-cache 00 ff ff"}));
}

TEST_F(BindableOps, AFailedNameFailsAKeyPanelThoughItIsOnlyAWarning) {
    PushbuttonController lm15(ZoCoreRootNode_40Key_LM15Controller, kLM15, "DESK", "DESK");
    Refuse(0, 14, kLM15);
    EXPECT_FALSE(lm15.Configure(errors, progress));
    EXPECT_EQ(Requests(), (Lines{"name DESK", "clear-cache 00 ff ff"}));
    ASSERT_EQ(errors.Errors().size(), 1u);
    // The list holds one entry, yet Count(2) is 0 and Configure still answers false, so a caller
    // can't work out the result from that count.
    EXPECT_EQ(errors.Count(2), 0);
}

TEST_F(BindableOps, AFailedKeyReadLeavesTheKey) {
    PushbuttonController jw(ZoCoreRootNode_8x4JWController, kJW8x4, "JW", "JW");
    PushbuttonController lm32(ZoCoreRootNode_LM32Controller, kLM32, "LM", "LM");
    // The two panels read their keys by different requests, the JW panel through the legacy key
    // maps and the LM-32 by key class, and both must keep their keys when a read fails.
    for (PushbuttonController* panel : {&jw, &lm32}) {
        SCOPED_TRACE(panel->GetName());
        const Lines before = KeyTexts(*panel);
        // Key-class and legacy key-code reads alike.
        Refuse(1, 1, panel->GetQvNetID());
        EXPECT_FALSE(panel->DiscoverAllButtons(errors, progress));
        EXPECT_EQ(KeyTexts(*panel), before);
    }
    EXPECT_FALSE(errors.IsEmpty());
}

TEST_F(BindableOps, ANoopLM32ClearsTheInputMonitorThenTheOutputMonitor) {
    PushbuttonController lm32(ZoCoreRootNode_LM32Controller, kLM32, "LM", "LM");
    EXPECT_TRUE(lm32.ConfigureMonitorDestination(errors, progress)) << errors.Summary();
    // Monitor kind 1 writes the record of data byte 0, kind 0 that of byte 1;
    // VM 0xFFFF and channel 0 (sent less one).
    EXPECT_EQ(Requests(), (Lines{"set-binding 00 00 00 00 00 ff ff ff ff 00",
                                 "set-binding 00 00 00 00 01 ff ff ff ff 00"}));
    Refuse(1, 0, kLM32);
    EXPECT_FALSE(lm32.ConfigureMonitorDestination(errors, progress));
    // After the first refused write the second monitor isn't tried, unlike the SDU, which goes on
    // after each failed step.
    EXPECT_EQ(Requests(), Lines{"set-binding 00 00 00 00 00 ff ff ff ff 00"});

    // Takes the class, the VM and the channel. With a mode set, one request is enough: VM 4 and
    // channel 9 less one go out as 00 04 00 08 to the input monitor's record.
    ASSERT_TRUE(lm32.SetSBMode(ZoCoreKeyClass_Destination, 4, 9));
    ClearFaults();
    EXPECT_TRUE(lm32.ConfigureMonitorDestination(errors, progress)) << errors.Summary();
    EXPECT_EQ(Requests(), Lines{"set-binding 00 00 00 00 00 00 04 00 08 00"});
}

TEST_F(BindableOps, TheSingleBusModeFollowsTheTwoMonitorsTheDeviceReports) {
    struct Case {
        const char* what;
        sim::Bytes output;  // monitor kind 0: VM, channel less one
        sim::Bytes input;   // monitor kind 1
        bool result;
        ZoCoreKeyClass mode;
        std::int32_t vm;
        std::int32_t channel;
    };
    // A record holds a data byte, the VM, the channel less one and the binding index. In the first
    // row the output gives VM 2 and channel 4 + 1 = 5, while the input's 0xFFFF means no channel,
    // so the mode is Source. Equal channels on both sides give no mode, and neither do two unset
    // ones.
    const Case cases[] = {
        {"an output channel", {1, 0, 2, 0, 4, 0}, {0, 0, 2, 0xff, 0xff, 0}, true,
         ZoCoreKeyClass_Source, 2, 5},
        {"an input channel", {1, 0, 2, 0xff, 0xff, 0}, {0, 0, 6, 0, 6, 0}, true,
         ZoCoreKeyClass_Destination, 6, 7},
        {"the same channel on both", {1, 0, 2, 0, 2, 0}, {0, 0, 2, 0, 2, 0}, true,
         ZoCoreKeyClass_Noop, 0, 0},
        // Each mode takes the VM of its own monitor.
        {"an unset input monitor", {1, 0, 2, 0, 4, 0}, {0, 0xff, 0xff, 0xff, 0xff, 0}, true,
         ZoCoreKeyClass_Source, 2, 5},
        {"neither monitor set", {1, 0xff, 0xff, 0xff, 0xff, 0}, {0, 0xff, 0xff, 0xff, 0xff, 0},
         true, ZoCoreKeyClass_Noop, 0, 0},
        // A channel without a VM leaves the mode as it was.
        {"no VM", {1, 0xff, 0xff, 0, 4, 0}, {0, 0xff, 0xff, 0xff, 0xff, 0}, false,
         ZoCoreKeyClass_Noop, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditDevice(kLM32, [&](sim::SimNode& node) {
            node.store.elementBindings[{0, 0, 1}] = c.output;
            node.store.elementBindings[{0, 0, 0}] = c.input;
        });
        // A new panel for each row starts without a mode, so a mode left by the row before can't
        // hide a missing change; the "no VM" row relies on this.
        PushbuttonController lm32(ZoCoreRootNode_LM32Controller, kLM32, "LM", "LM");
        EXPECT_EQ(lm32.DiscoverMonitorDestination(errors, progress), c.result);
        // Starts from values other than the expected ones where it matters: a mode left untouched
        // would fail the Noop rows, and -1 is never an expected VM or channel.
        ZoCoreKeyClass mode = ZoCoreKeyClass_Source;
        std::int32_t vm = -1;
        std::int32_t channel = -1;
        ASSERT_TRUE(lm32.GetSBMode(mode, vm, channel));
        EXPECT_EQ(mode, c.mode);
        if (c.mode != ZoCoreKeyClass_Noop) {
            EXPECT_EQ(vm, c.vm);
            EXPECT_EQ(channel, c.channel);
        }
        // Both monitors are read in every row, output first, even when the first answer alone
        // would settle the mode. Other requests are filtered out.
        EXPECT_EQ(Starting(Requests(), "get-binding"),
                  (Lines{"get-binding 00 00 00 00 01", "get-binding 00 00 00 00 00"}));
    }
    // This covers the row that answers false too: a channel without a VM is a failed discovery but
    // reports no error.
    EXPECT_TRUE(errors.IsEmpty()) << errors.Summary();
}

// Gives every key of the panel its own values, so that a key read back under
// another key's number shows.
void RemapEveryKey(PushbuttonController& panel) {
    // The switch looks at the class each key has at the start, as not every class takes the same
    // setter. The values grow with the index, so no two keys handled by the same case share one:
    // matrix keys get 40 + i, channel keys 100 + i and the rest 60 + i. Channel keys also change
    // between Source and Destination by even and odd index.
    for (std::int32_t i = 0; i < panel.GetButtonCount(); ++i) {
        RemapButton& key = *panel.GetButton(i);
        switch (key.GetKeyClass()) {
            case ZoCoreKeyClass_VirtualMatrix:
                ASSERT_TRUE(panel.SetButtonValue(i, 40 + i));
                break;
            case ZoCoreKeyClass_Source:
            case ZoCoreKeyClass_Destination:
                ASSERT_TRUE(panel.SetButton(i, i % 2 == 0 ? ZoCoreKeyClass_Destination
                                                         : ZoCoreKeyClass_Source,
                                            100 + i, i % 5));
                break;
            default:  // the index keys of the JW panels
                ASSERT_TRUE(panel.SetButtonValue(i, 60 + i));
                break;
        }
    }
}

TEST_F(BindableOps, EveryKeyOfEachPanelKindComesBackUnderItsOwnNumber) {
    const std::pair<ZoCoreRootNode, std::uint32_t> panels[] = {
        {ZoCoreRootNode_LM32Controller, kLM32},
        {ZoCoreRootNode_8x4JWController, kJW8x4},
        {ZoCoreRootNode_8x8JWController, kJW8x8},
        {ZoCoreRootNode_12x8JWController, kJW12x8},
    };
    for (const auto& [kind, address] : panels) {
        SCOPED_TRACE(kind);
        PushbuttonController panel(kind, address, "KEYS", "KEYS");
        RemapEveryKey(panel);
        ASSERT_TRUE(panel.Configure(errors, progress)) << errors.Summary();
        PushbuttonController found(kind, address, "None", "None");
        // Discovery sets every key anew from the device. Had two keys been written under one
        // number, the later write would replace the earlier and the lists below would differ.
        ASSERT_TRUE(found.Discover(errors, progress)) << errors.Summary();
        EXPECT_EQ(KeyTexts(found), KeyTexts(panel));
    }
}

// A legacy panel keeps one map per kind of key: kind 0 level keys (to a VM),
// kind 1 input keys and kind 2 output keys (to a channel counted from 0),
// each indexed by the key's legacy code. Payload: kind byte, 16-bit code,
// 16-bit value (the read: kind and code).
TEST_F(BindableOps, ALegacyPanelMapsEachKeyUnderItsOwnKind) {
    PushbuttonController jw(ZoCoreRootNode_8x4JWController, kJW8x4, "JW", "JW");
    // Eight level keys (codes 0-7), eight input keys (codes 0-7), four output
    // keys (codes 0-3).
    ASSERT_EQ(jw.GetButtonCount(), 20);
    // The place in the panel gives kind and code: keys 0 to 7 are level keys, 8 to 15 input keys,
    // 16 to 19 output keys. Key 10 is thus input code 10 - 8 = 2, and key 17 is output code 17 -
    // 16 = 1.
    ASSERT_TRUE(jw.SetButtonValue(3, 0x25));   // level key, code 3
    ASSERT_TRUE(jw.SetButtonValue(10, 0x17));  // input key, code 2
    ASSERT_TRUE(jw.SetButtonValue(17, 0x14));  // output key, code 1
    ASSERT_TRUE(jw.ConfigureAllButtons(errors, progress)) << errors.Summary();
    const Lines sent = KeyMapRequests();
    ASSERT_EQ(sent.size(), 20u);
    struct Row {
        std::size_t at;
        const char* payload;
    };
    // A VM is sent as it is, 0x25 staying 25, but a channel less one: 0x17 becomes 16 and 0x14
    // becomes 13. The rows for keys nobody changed show the defaults: level key 7 leads to VM 7,
    // and the input key with code 7 to channel 8, sent as 07.
    const Row rows[] = {
        {0, "set 00 00 00 00 00"},  {3, "set 00 00 03 00 25"},  {7, "set 00 00 07 00 07"},
        {8, "set 01 00 00 00 00"},  {10, "set 01 00 02 00 16"}, {15, "set 01 00 07 00 07"},
        {16, "set 02 00 00 00 00"}, {17, "set 02 00 01 00 13"}, {19, "set 02 00 03 00 03"},
    };
    for (const Row& row : rows) EXPECT_EQ(sent[row.at], row.payload) << row.at;

    PushbuttonController found(ZoCoreRootNode_8x4JWController, kJW8x4, "None", "None");
    ASSERT_TRUE(found.DiscoverAllButtons(errors, progress)) << errors.Summary();
    const Lines read = KeyMapRequests();
    ASSERT_EQ(read.size(), 20u);
    EXPECT_EQ(read[3], "get 00 00 03");
    EXPECT_EQ(read[10], "get 01 00 02");
    EXPECT_EQ(read[17], "get 02 00 01");
    EXPECT_EQ(found.GetButton(3)->GetVM(), 0x25);
    EXPECT_EQ(found.GetButton(10)->GetChannel(), 0x17);
    EXPECT_EQ(found.GetButton(17)->GetChannel(), 0x14);
    // The kinds share codes, with only eight different ones among the twenty keys. Twenty entries
    // prove that the device stores them by kind as well, so an input key doesn't overwrite the
    // level key with the same code.
    EXPECT_EQ(Device(kJW8x4).store.keyMappings.size(), 20u);
}

TEST_F(BindableOps, ARemappedLM32KeyMapComesBackTheSame) {
    PushbuttonController lm32(ZoCoreRootNode_LM32Controller, kLM32, "LM", "LM");
    ASSERT_TRUE(lm32.SetButton(0, ZoCoreKeyClass_Destination, 9, 3));
    ASSERT_TRUE(lm32.SetButtonClass(1, ZoCoreKeyClass_Noop));
    // A local-preset key of the LM-32 is a Macro key carrying the preset.
    ASSERT_TRUE(lm32.SetButtonClass(2, ZoCoreKeyClass_LocalPreset));
    ASSERT_TRUE(lm32.GetButton(2)->SetLocalPreset(5));
    ASSERT_TRUE(lm32.GetButton(2)->SetVM(3));
    ASSERT_TRUE(lm32.SetButtonClass(3, ZoCoreKeyClass_GlobalPreset));
    ASSERT_TRUE(lm32.GetButton(3)->SetGlobalPreset(7));
    ASSERT_TRUE(lm32.SetSBMode(ZoCoreKeyClass_Source, 2, 11));
    ASSERT_EQ(lm32.GetButton(2)->GetKeyClass(), ZoCoreKeyClass_Macro);
    ASSERT_TRUE(lm32.Configure(errors, progress)) << errors.Summary();
    const Lines sent = Requests();
    // The device is asked once which requests its keys take.
    EXPECT_EQ(Starting(sent, "device-info").size(), 1u);
    // The name goes last on this panel, after its keys and monitor, whereas the LM-15 above sends
    // it first.
    EXPECT_EQ(sent.back(), "name LM");

    PushbuttonController found(ZoCoreRootNode_LM32Controller, kLM32, "None", "None");
    ASSERT_TRUE(found.Discover(errors, progress)) << errors.Summary();
    EXPECT_EQ(KeyTexts(found), KeyTexts(lm32));
    ZoCoreKeyClass mode = ZoCoreKeyClass_Noop;
    std::int32_t vm = 0;
    std::int32_t channel = 0;
    ASSERT_TRUE(found.GetSBMode(mode, vm, channel));
    EXPECT_EQ(mode, ZoCoreKeyClass_Source);
    EXPECT_EQ(vm, 2);
    EXPECT_EQ(channel, 11);
    for (std::int32_t i = 0; i < found.GetButtonCount(); ++i) {
        // Holds for the Noop key 1 too: a key that does nothing is valid, unlike one whose class
        // needs a channel that is missing.
        EXPECT_TRUE(found.GetButton(i)->IsValid()) << i;
    }
}

TEST_F(BindableOps, AKeyThatIsNotValidIsNotSent) {
    PushbuttonController lm32(ZoCoreRootNode_LM32Controller, kLM32, "LM", "LM");
    // A class change clears the channel: a Source key without one.
    ASSERT_TRUE(lm32.SetButtonClass(4, ZoCoreKeyClass_Destination));
    ASSERT_FALSE(lm32.GetButton(4)->IsValid());
    // The skipped key makes the answer false but doesn't stop the loop; the other keys are still
    // sent.
    EXPECT_FALSE(lm32.ConfigureAllButtons(errors, progress));
    // One device-information question, then 31 keys.
    const Lines keys = Starting(Requests(), "set-binding 00 03");
    // The panel has 32 keys, so 31 requests mean that just one was left out, and the loop below
    // shows that it was key 4, whose code is the fourth byte.
    EXPECT_EQ(keys.size(), 31u);
    for (const std::string& line : keys) {
        EXPECT_EQ(line.rfind("set-binding 00 03 00 04", 0), std::string::npos) << line;
    }
}

TEST_F(BindableOps, KeysAreSentOnlyToAKeyPanelWithAnAddress) {
    RemapButton key(ZoCoreKeyClass_Noop, 0);
    // The front panel is no key panel: only its device information is asked.
    EXPECT_FALSE(key.Configure(errors, kFrontPanel));
    EXPECT_FALSE(key.Discover(errors, kFrontPanel));
    // One question for each of the two calls: the answer for a device that isn't a key panel isn't
    // remembered. The calls fail without an error, as the next check shows.
    EXPECT_EQ(Requests(), (Lines{"device-info", "device-info"}));
    EXPECT_TRUE(errors.IsEmpty());
    // Without an address there is nobody to ask, so this fails before any request and, unlike the
    // wrong kind of device above, with an error.
    EXPECT_FALSE(key.Discover(errors, 0));
    EXPECT_TRUE(Requests().empty());
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_NE(std::string(errors.Errors()[0]->GetText())
                  .find("QvNetAddress must be supplied to RemapButton::Discover"),
              std::string::npos);
}

TEST_F(BindableOps, ASingleBusControllerComesBackWithItsMonitorOrVMBinding) {
    QRD_Controller monitor(ZoCoreRootNode_QRD12, kQRD12, "QRD", "QRD");
    // The destination comes first and the VM second, so this is output 14 on VM 6. The monitor
    // parameter is set separately and has to return with them.
    ASSERT_TRUE(monitor.SetMonitorDestination(14, 6));
    monitor.SetMonitorParameter(3);
    ASSERT_TRUE(monitor.Configure(errors, progress)) << errors.Summary();
    QRD_Controller found(ZoCoreRootNode_QRD12, kQRD12, "None", "None");
    ASSERT_TRUE(found.Discover(errors, progress)) << errors.Summary();
    EXPECT_EQ(found.GetTargetVM(), 6);
    EXPECT_EQ(found.GetTargetDestination(), 14);
    EXPECT_EQ(found.GetMonitorParameter(), 3);

    QRD_Controller presets(ZoCoreRootNode_QRD12, kQRD12, "QRD", "QRD");
    presets.SetPresetMode(true, 8);
    presets.SetMonitorParameter(0x102);  // cut to 8 bits
    ASSERT_TRUE(presets.Configure(errors, progress)) << errors.Summary();
    // Drops the requests of Configure, so the comparison after the discovery holds only what the
    // second object reads.
    Requests();
    QRD_Controller foundPresets(ZoCoreRootNode_QRD12, kQRD12, "None", "None");
    // The object's own mode chooses which binding Discover reads, so it must be switched to preset
    // mode first. VM 0 is a start value that the 8 from the device has to replace.
    foundPresets.SetPresetMode(true, 0);
    ASSERT_TRUE(foundPresets.Discover(errors, progress)) << errors.Summary();
    EXPECT_EQ(Requests(), Lines{"get-binding 00 02 00 00"});
    EXPECT_EQ(foundPresets.GetTargetVM(), 8);
    // 0x102 keeps only its low byte, so 2 comes back from the device.
    EXPECT_EQ(foundPresets.GetMonitorParameter(), 2);
}

}  // namespace
}  // namespace qv
