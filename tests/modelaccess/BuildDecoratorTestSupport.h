#pragma once
// A model edited through a build decorator, over the shipped hardware
// database and its signal catalogue, and a walk over the model that reads
// every reference a saved file would carry.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "hwdb/SignalCatalogue.h"
#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/FlagTarget.h"
#include "model/Matrix.h"
#include "model/MetaVM.h"
#include "model/Reporter.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/ShippedHardware.h"
#include "modelaccess/ZoModel.h"

namespace qv::test {

// Reads every node a record points at, as a writer of the configuration file
// does, and notes each reference to a node the model does not hold (a saved
// file would name something it never declares). Under the address sanitizer
// a reference to a deleted node fails the walk itself.
class SavingWalk : public Reporter {
public:
    explicit SavingWalk(const ZoModel& model) : model_(model) {}

    // The lines "written" and the references to nodes outside the model.
    std::vector<std::string> lines;
    std::vector<std::string> strays;

    void ReportEnclosure(EnclosureReport& r) override { lines.push_back("enclosure " + r.name); }
    void ReportMatrixFrame(MatrixFrameReport& r) override { ReportEnclosure(r); }
    void ReportMatrix(MatrixReport& r) override {
        lines.push_back("  matrix " + r.name + " of " + r.enclosureName);
    }
    void ReportSignal(SignalReport& r) override { lines.push_back("signal " + r.name); }
    void ReportBindable(BindableReport& r) override { Device("device ", r); }
    void ReportController(ControllerReport& r) override { Device("controller ", r); }
    void ReportPushbuttonController(PushbuttonReport& r) override { Device("panel ", r); }

    void ReportVirtualMatrix(VirtualMatrixReport& r) override {
        std::string line = "vm " + r.name + ":";
        for (const auto& [signal, matrix] : r.signalMatrixMap) {
            (line += ' ') += Named(signal);
            if (matrix) line += "@" + matrix->GetName() + "/" + Named(matrix->GetEnclosure());
        }
        for (Enclosure* e : r.participants) line += " p:" + Named(e);
        for (const auto& [e, priority] : r.participantPriorities) {
            line += " prio:" + Named(e) + "=" + std::to_string(priority);
        }
        for (const auto& [e, sync] : r.syncParticipants) {
            line += " sync:" + Named(e) + "=" + std::to_string(sync);
        }
        for (const auto& [signal, flags] : r.pmFlags) line += " flags:" + Named(signal);
        if (r.metaVM) line += " in " + Named(r.metaVM);
        lines.push_back(line);
    }
    void ReportVirtualChannel(VirtualChannelReport& r) override {
        std::string line = std::string(r.direction == 0 ? "  source " : "  destination ") +
                           std::to_string(r.number) + ":";
        for (const auto& [signal, connector] : r.signalMap) {
            (line += ' ') += Named(signal);
            if (!connector) continue;
            const auto* c = dynamic_cast<const Connector*>(connector);
            (line += '=') += c ? c->GetName() : std::string("?");
            Named(&connector->GetEnclosureRef()->EnclosureNode());
        }
        lines.push_back(line);
    }
    void ReportMSRVM(MSRVMReport& r) override { Meta("msrvm ", r); }
    void ReportLoopingVM(LoopingVMReport& r) override { Meta("loopingvm ", r); }

private:
    std::string Named(const ConfigNode* node) {
        if (!node) return "-";
        const std::string name = node->GetName();
        // Signals, enclosures, VMs, meta VMs and devices must be declared.
        if (!model_.Contains(*node)) Stray(node);
        return name;
    }
    void Stray(const ConfigNode* node) { strays.push_back(node->GetName()); }

    void Device(const char* what, BindableReport& r) {
        std::string line = what + r.name;
        for (BindTarget* target : r.boundTargets) line += " bound:" + Named(target);
        for (const MonitorRecord& m : r.monitors) {
            line += " monitors:" + std::to_string(m.vm) + "/" + std::to_string(m.channel);
            if (m.vm != kNoVM && !VMNumberCarried(m.vm)) strays.push_back(line);
        }
        lines.push_back(line);
    }
    void Meta(const char* what, MetaVMReport& r) {
        std::string line = what + r.name;
        for (const auto& [role, vm] : r.constituents) {
            line += fmt::format(" {}:{}", role, Named(vm));
        }
        lines.push_back(line);
    }
    bool VMNumberCarried(std::uint16_t number) const {
        for (ConfigNodeType type :
             {ConfigNodeType_VirtualMatrix, ConfigNodeType_MSRVM, ConfigNodeType_LoopingVM}) {
            NodeList nodes;
            model_.GetNodesByType(type, nodes);
            for (const ConfigNode* node : nodes) {
                const auto* vm = dynamic_cast<const IVirtualMatrix*>(node);
                if (vm && vm->GetNumber() == number) return true;
            }
        }
        return false;
    }

    const ZoModel& model_;
};

// What a save and a validation of the model find: the validity answer, the
// lines and the stray references.
struct AfterEdit {
    bool valid = false;
    std::vector<std::string> lines;
    std::vector<std::string> strays;
};

inline AfterEdit SaveAndValidate(ZoModel& model) {
    AfterEdit after;
    after.valid = model.AssertValid();
    SavingWalk walk(model);
    model.AcceptByType(ConfigNodeType_Unclassified, walk);
    after.lines = walk.lines;
    after.strays = walk.strays;
    return after;
}

// The shipped boards and signals, read once per suite; every test gets an
// empty model with a build decorator over it. The signals are nodes of the
// catalogue and stay from one test to the next.
class BuildFixture : public ShippedHardware {
protected:
    static void SetUpTestSuite() {
        ShippedHardware::SetUpTestSuite();
        SignalCatalogue::DestroyInstance();
        ExceptionAccumulator errors;
        SignalCatalogue::Instance().LoadFromHardwareDatabase(errors, kShippedDatabase);
        ASSERT_TRUE(errors.IsEmpty()) << errors.Summary();
    }
    static void TearDownTestSuite() {
        SignalCatalogue::DestroyInstance();
        PhysicalMatrixFlagTarget::ResetDefinitions();
        ShippedHardware::TearDownTestSuite();
    }
    void TearDown() override {
        model.Clear();
        ShippedHardware::TearDown();
    }

    static ZoSignal* Signal(const std::string& name) {
        ZoSignal* signal = SignalCatalogue::Instance().FindStandardSignal(name);
        EXPECT_NE(signal, nullptr) << name;
        return signal;
    }

    // A Torvane with video and audio boards: inputs 1-16 video and 17-32
    // audio, outputs likewise, all on signal path 1, one full-size matrix.
    Enclosure& PopulatedTorvane(const std::string& name, std::uint32_t qvNetId) {
        EnclosureDefinition d{name, name + " frame", 32, ZoCoreRootNode_Torvane, {}, qvNetId, 0};
        d.boardIds.assign(32, 0);
        d.boardIds[0] = 0x0101;
        d.boardIds[1] = 0x0109;
        d.boardIds[16] = 0x0102;
        d.boardIds[17] = 0x010a;
        Enclosure* e = build.CreateEnclosureNode(d);
        EXPECT_NE(e, nullptr);
        return *e;
    }

    // A VM over the signals, each associated with the enclosure's first
    // matrix, with channel pairs 1..channels; source n takes input n and
    // destination n output n of the first signal, the next signals the
    // connectors 16 further on.
    VirtualMatrix& VMOver(std::uint16_t number, const std::string& name, Enclosure& e,
                          const std::vector<ZoSignal*>& signals, int channels,
                          int firstConnector = 1) {
        EXPECT_TRUE(build.CreateVirtualMatrix(number, name, name + " label", signals, false));
        auto* vm = dynamic_cast<VirtualMatrix*>(
            build.FindNodeByName(name, ConfigNodeType_VirtualMatrix));
        EXPECT_NE(vm, nullptr);
        for (ZoSignal* s : signals) EXPECT_TRUE(vm->AssociateSignal(s, e.GetMatrix(1)));
        for (int n = 1; n <= channels; ++n) {
            vm->AddChannelPairs({static_cast<std::uint16_t>(n)});
            int connector = firstConnector + n - 1;
            for (ZoSignal* s : signals) {
                vm->AssignConnector(ChannelDirection::Source, static_cast<std::uint16_t>(n), &e, s,
                                    connector, 0);
                vm->AssignConnector(ChannelDirection::Destination, static_cast<std::uint16_t>(n),
                                    &e, s, connector, 0);
                connector += 16;
            }
        }
        return *vm;
    }

    ZoModel model;
    BuildDecorator build{model};
};

}  // namespace qv::test
