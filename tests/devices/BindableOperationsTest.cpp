// The device operations of the bindable devices (accessories and simple
// controllers) over the real link stack to simulated devices: which requests
// each sends, checked in the simulator's request log, what it makes of the
// answers, and a configure-then-discover round trip of every device kind.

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
#include "devices/requests/QvNetQuery.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/DeviceOperationsTestSupport.h"
#include "model/Enclosure.h"
#include "model/PowerSupply.h"
#include "model/SimpleController.h"
#include "model/StatusDisplayUnit.h"
#include "model/StatusPanel.h"
#include "modelaccess/ShippedHardware.h"
#include "net/sim/SimProfiles.h"

namespace qv {
namespace {

using Lines = std::vector<std::string>;

constexpr std::uint32_t kFrontPanel = 0x010015;
constexpr std::uint32_t kLM10 = 0x010016;
constexpr std::uint32_t kLM20 = 0x010017;
constexpr std::uint32_t kRTVController = 0x010019;
constexpr std::uint32_t kStatusPanel = 0x010023;
constexpr std::uint32_t kSDU = 0x010024;
constexpr std::uint32_t kPowerSupply = 0x010025;
// Enclosures the devices bind to; the network need not hold them.
constexpr std::uint32_t kFrameA = 0x001001;
constexpr std::uint32_t kFrameB = 0x001002;
constexpr std::uint32_t kFrameC = 0x001003;
constexpr std::uint32_t kNowhere = 0x001099;

// The requests of the simulated devices, by (domain, code).
const std::map<std::pair<int, int>, std::string> kRequestNames{
    {{0, 6}, "bindings"},          {{0, 8}, "reboot"},           {{0, 10}, "password"},
    {{0, 14}, "name"},             {{1, 0}, "set-binding"},      {{1, 1}, "get-binding"},
    {{1, 2}, "display"},           {{1, 3}, "clear-cache"},
};

std::string Hex(const sim::Bytes& bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) {
        char two[4];
        std::snprintf(two, sizeof two, "%02x", unsigned{b});
        text += (text.empty() ? "" : " ") + std::string(two);
    }
    return text;
}

// "name TEXT" for a name request, else the request's name and its payload in
// hex.
std::string Describe(const sim::SimPacket& request) {
    const auto known = kRequestNames.find({request.domain, request.requestCode});
    const std::string what =
        known != kRequestNames.end()
            ? known->second
            : "d" + std::to_string(request.domain) + "/" + std::to_string(request.requestCode);
    if (what == "name") {
        const sim::Bytes& p = request.payload;
        return what + " " + std::string(p.begin(), std::find(p.begin(), p.end(), 0));
    }
    return request.payload.empty() ? what : what + " " + Hex(request.payload);
}

EnclosureRecord Frame(const std::string& name, std::uint32_t qvNetId) {
    return {name, "bay frame", 16, ZoCoreRootNode_4WTRa, qvNetId};
}

class BindableOps : public test::ShippedHardware {
protected:
    void SetUp() override {
        ShippedHardware::SetUp();
        for (const auto& [profile, address] :
             std::vector<std::pair<const char*, std::uint32_t>>{{"front-panel", kFrontPanel},
                                                                {"lm-10", kLM10},
                                                                {"lm-20", kLM20},
                                                                {"rtv-controller", kRTVController},
                                                                {"status-panel", kStatusPanel},
                                                                {"sdu", kSDU},
                                                                {"power-supply", kPowerSupply}}) {
            sim_.network.Add(sim::NodeOf(*sim::FindProfile(profile), address, profile));
        }
        const std::string failure = sim_.Connect();
        ASSERT_TRUE(failure.empty()) << failure;
        previous_ = InstallNetworkNodeOperations();
        frameA_ = std::make_unique<Enclosure>(Frame("A", kFrameA));
        frameB_ = std::make_unique<Enclosure>(Frame("B", kFrameB));
        frameC_ = std::make_unique<Enclosure>(Frame("C", kFrameC));
    }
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
        seen_ = sim_.network.LogSize();
        return lines;
    }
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
            sim::Bytes record{static_cast<std::uint8_t>(ids.size())};
            for (const std::uint32_t id : ids) sim::Put32(record, id);
            node.store.elementBindings[{1, 0, 0}] = record;
        });
    }
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (const std::string& e : progress.events) {
            if (e.rfind("title ", 0) == 0) titles.push_back(e.substr(6));
        }
        return titles;
    }
    static std::vector<std::string> Names(const std::vector<BindTarget*>& targets) {
        std::vector<std::string> names;
        for (const BindTarget* t : targets) names.push_back(t->GetName());
        return names;
    }

    Enclosure& A() { return *frameA_; }
    Enclosure& B() { return *frameB_; }
    Enclosure& C() { return *frameC_; }

    ExceptionAccumulator errors;
    test::device::RecordingProgress progress;

private:
    test::SimulatedNetworkLink sim_;
    std::unique_ptr<NodeDeviceOperations> previous_;
    std::unique_ptr<Enclosure> frameA_;
    std::unique_ptr<Enclosure> frameB_;
    std::unique_ptr<Enclosure> frameC_;
    std::size_t seen_ = 0;
};

// --- Shared operations ----------------------------------------------------------------

TEST_F(BindableOps, TheNameGoesToTheDeviceWithItsProgress) {
    PowerSupply psu(kPowerSupply, "PSU-RACK", "PSU");
    EXPECT_TRUE(psu.ConfigureName(errors, progress)) << errors.Summary();
    EXPECT_EQ(Requests(), Lines{"name PSU-RACK"});
    EXPECT_EQ(Device(kPowerSupply).setName, "PSU-RACK");
    EXPECT_EQ(progress.events,
              (Lines{"title PSU-RACK : Configuring Name", "clear", "range 2", "tick", "tick"}));
}

TEST_F(BindableOps, AnEmptyNameSendsNothingAndAnswersFalse) {
    PowerSupply psu(kPowerSupply, "", "PSU");
    ASSERT_TRUE(psu.GetName().empty());
    EXPECT_FALSE(psu.ConfigureName(errors, progress));
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(errors.IsEmpty());
    EXPECT_TRUE(progress.events.empty());
}

TEST_F(BindableOps, AFailedNameIsTheRequestLayersWarning) {
    PowerSupply psu(kPowerSupply, "PSU", "PSU");
    Refuse(0, 14, kPowerSupply);
    EXPECT_FALSE(psu.ConfigureName(errors, progress));
    ASSERT_EQ(errors.Errors().size(), 1u);
    EXPECT_EQ(test::MessageOf(*errors.Errors()[0]).rfind("Failed to set Name for device at 0x010025: ", 0),
              0u)
        << errors.Summary();
}

TEST_F(BindableOps, OnlyTheFirstBoundTargetIsSent) {
    PowerSupply psu(kPowerSupply, "PSU", "PSU");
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
    DeviceBindings(kStatusPanel, {kFrameB, kFrameA});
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
    DeviceBindings(kPowerSupply, {kFrameA, kNowhere, kFrameB});
    DiscoveredNodesScope discovered({&A(), &B()});
    EXPECT_FALSE(psu.Discover(errors, progress));
    EXPECT_EQ(Names(psu.GetBoundTargets()), (Lines{"A", "B"}));
    EXPECT_EQ(progress.events.size(), 6u);
}

TEST_F(BindableOps, AFailedBoundHardwareReadKeepsTheBindings) {
    PowerSupply psu(kPowerSupply, "PSU", "PSU");
    ASSERT_GT(psu.BindToEnclosure(C()), 0u);
    DiscoveredNodesScope discovered({&A(), &B(), &C()});
    Refuse(1, 1, kPowerSupply, 1);
    EXPECT_FALSE(psu.Discover(errors, progress));
    EXPECT_EQ(Names(psu.GetBoundTargets()), Lines{"C"});
    EXPECT_EQ(errors.Errors().size(), 1u);

    // A packet carries at most 16 IDs; an answer whose count names more
    // than it carries gives the ones it carries.
    EditDevice(kPowerSupply, [](sim::SimNode& node) {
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
    ASSERT_GT(panel.BindToEnclosure(A()), 0u);
    EXPECT_TRUE(panel.Configure(errors, progress)) << errors.Summary();
    EXPECT_EQ(Requests(), Lines{"name WALL"});
}

TEST_F(BindableOps, AnAccessoryGoesOnToItsBindingsAfterAFailedName) {
    PowerSupply psu(kPowerSupply, "PSU", "PSU");
    ASSERT_GT(psu.BindToEnclosure(A()), 0u);
    Refuse(0, 14, kPowerSupply);
    EXPECT_FALSE(psu.Configure(errors, progress));
    EXPECT_EQ(Requests(), (Lines{"name PSU", "bindings 01 00 00 10 01"}));
    EXPECT_EQ(errors.Errors().size(), 1u);
}

TEST_F(BindableOps, ANewSDUSendsItsNameAndTheDisplayStringButNoMonitorDestination) {
    StatusDisplayUnit sdu(ZoCoreRootNode_SDU16, kSDU, "SDU-DESK", "SDU");
    EXPECT_TRUE(sdu.Configure(errors, progress)) << errors.Summary();
    // The display string: bytes 0 and 0, then 0xFFFF, 0 and 1, and no text.
    EXPECT_EQ(Requests(), (Lines{"name SDU-DESK", "display 00 00 ff ff 00 00 00 01 00"}));
    EXPECT_EQ(Titles(), Lines{"SDU-DESK : Configuring Name"});
}

TEST_F(BindableOps, AnSDUGoesOnAfterEachFailedStep) {
    StatusDisplayUnit sdu(ZoCoreRootNode_SDU16, kSDU, "SDU", "SDU");
    ASSERT_TRUE(sdu.SetMonitorDestination(4, 2));
    Refuse(0, 14, kSDU);
    Refuse(1, 0, kSDU);
    EXPECT_FALSE(sdu.Configure(errors, progress));
    EXPECT_EQ(Requests(), (Lines{"name SDU", "set-binding 00 00 00 00 01 00 02 00 03 00",
                                 "display 00 00 ff ff 00 00 00 01 00"}));
    EXPECT_EQ(errors.Errors().size(), 2u);
}

TEST_F(BindableOps, AnSDUDiscoversItsMonitorDestinationOnly) {
    StatusDisplayUnit sdu(ZoCoreRootNode_SDU16, kSDU, "SDU", "SDU");
    ASSERT_GT(sdu.BindToEnclosure(A()), 0u);
    EditDevice(kSDU, [](sim::SimNode& node) {
        node.store.elementBindings[{0, 0, 1}] = {1, 0, 6, 0, 10, 0};
    });
    EXPECT_TRUE(sdu.Discover(errors, progress)) << errors.Summary();
    EXPECT_EQ(Requests(), Lines{"get-binding 00 00 00 00 01"});
    EXPECT_EQ(sdu.GetTargetVM(), 6);
    EXPECT_EQ(sdu.GetTargetDestination(), 11);
    EXPECT_EQ(Names(sdu.GetBoundTargets()), Lines{"A"});

    Refuse(1, 1, kSDU);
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
    EXPECT_EQ(Device(kLM20).store.commands, std::vector<std::uint8_t>{3});
    // The other way round: the name is written, the clear fails.
    Refuse(1, 3, kLM20);
    EXPECT_FALSE(lm20.Configure(errors, progress));
    EXPECT_EQ(Device(kLM20).setName, "LM");
}

TEST_F(BindableOps, ThePasswordIsDownloadedWithoutAReboot) {
    SimpleController rtv(ZoCoreRootNode_64Key_MarlowController, kRTVController, "RTV", "RTV");
    ASSERT_TRUE(rtv.SetPassword({7, 0, 6, 1, 5}));
    EXPECT_TRUE(rtv.ConfigurePassword(errors, progress)) << errors.Summary();
    // Selector 0, kind 0, five digits.
    EXPECT_EQ(Requests(), Lines{"password 00 00 05 07 00 06 01 05"});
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
    PowerSupply found(kPowerSupply, "None", "None");
    DiscoveredNodesScope discovered({&A(), &B(), &C()});
    ASSERT_TRUE(found.Discover(errors, progress)) << errors.Summary();
    EXPECT_EQ(Names(found.GetBoundTargets()), Lines{"B"});
    EXPECT_EQ(Device(kPowerSupply).name, "PSU-NEW");

    // A status panel's binding is not written by its configuration; what the
    // device holds is read back.
    StatusPanel panel(kStatusPanel, "WALL", "WALL");
    ASSERT_TRUE(panel.Configure(errors, progress)) << errors.Summary();
    DeviceBindings(kStatusPanel, {kFrameC});
    ASSERT_TRUE(panel.Discover(errors, progress)) << errors.Summary();
    EXPECT_EQ(Names(panel.GetBoundTargets()), Lines{"C"});
    EXPECT_EQ(Device(kStatusPanel).name, "WALL");
}

TEST_F(BindableOps, AnSDUComesBackWithTheMonitorDestinationItWasGiven) {
    StatusDisplayUnit sdu(ZoCoreRootNode_SDU16, kSDU, "SDU", "SDU");
    ASSERT_TRUE(sdu.SetMonitorDestination(17, 3));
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
        Requests();
        EXPECT_TRUE(controller.Discover(errors, progress));
        EXPECT_TRUE(Requests().empty());
    }
}

}  // namespace
}  // namespace qv
