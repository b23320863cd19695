#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/HardwareCommandsTestSupport.h"
#include "app/ModelessWindows.h"
#include "foundation/ExceptionAccumulator.h"
#include "hwdb/SignalCatalogue.h"
#include "model/VirtualMatrix.h"
#include "test_support/ScriptedVMDialogs.h"

namespace qv::test_support {

// Counts the updates without a hint (the views rebuild everything).
class RebuildCounter : public IDocumentListener {
public:
    void OnDocumentUpdate(const ZoViewHint* hint) override {
        if (hint == nullptr) ++rebuilds;
    }
    int rebuilds = 0;
};

// The document commands with the virtual-matrix dialogs scripted; the
// studio sample holds the VMs "Program" (1, two enclosures), "Preview" (2)
// and "Intercom" (3), both on "RTR-A" alone.
class VMCommandsTest : public DocumentCommandsTest<ScriptedVMDialogs> {
protected:
    VirtualMatrix& VM(const std::string& name) {
        auto* vm = Find<VirtualMatrix>(name, ConfigNodeType_VirtualMatrix);
        EXPECT_NE(vm, nullptr) << name;
        return *vm;
    }
    void SelectVM(const std::string& name) {
        Doc().SetCurrentTab(ZoDocument::kVirtualMatrixTab);
        Doc().SelectNode(name, ConfigNodeType_VirtualMatrix, VM(name).GetId());
    }
    std::vector<std::string> SignalNames(const VirtualMatrix& vm) {
        std::vector<ZoSignal*> signals;
        vm.GetSignals(signals);
        std::vector<std::string> names;
        for (const ZoSignal* signal : signals) names.push_back(signal->GetName());
        return names;
    }
    ZoSignal* Signal(const std::string& name) {
        ZoSignal* signal = SignalCatalogue::Instance().FindStandardSignal(name);
        EXPECT_NE(signal, nullptr) << name;
        return signal;
    }
    // Adds the RS-422 pairs "422-A" (XA, YA) and "422-B" (XB, YB) to the
    // catalogue.
    void LoadExtra422Signals() {
        ExceptionAccumulator errors;
        SignalCatalogue::Instance().LoadFromHardwareDatabase(
            errors,
            (std::filesystem::path(QV_TEST_DATA_DIR) / "app" / "vm-422-signals.ini").string());
        ASSERT_EQ(errors.Count(), 0);
    }
    // A VM made directly in the model, signals without matrices.
    VirtualMatrix& MakeVM(const std::string& name, std::uint16_t number,
                          const std::vector<std::string>& signalNames) {
        std::vector<ZoSignal*> signals;
        for (const std::string& signal : signalNames) signals.push_back(Signal(signal));
        BuildDecorator builder(Model());
        EXPECT_TRUE(builder.CreateVirtualMatrix(number, name, "label", signals, false));
        return VM(name);
    }
    // A 12-key single-bus controller "Panel" put into the model directly.
    ConfigNode* MakePanel() {
        BuildDecorator builder(Model());
        BindableDefinition definition;
        definition.kind = ZoCoreRootNode_QRD12;
        definition.name = "Panel";
        definition.label = "None";
        return builder.CreateController(definition);
    }
    ModelessWindows& Windows() { return Doc().GetModelessWindows(); }
};

}  // namespace qv::test_support
