/*
 * Gives controller tests concrete nodes to build, a known starting state and ways to read results
 * back. The fixture resets the static counts before a test and the default password after it.
 * Nodes can report to a recording reporter, which keeps the order of the calls beside the records.
 * The outcome of a comparison is flattened from the accumulator into plain values, so one equality
 * can check a whole list of expected differences.
 */
#pragma once
// Small controller and accessory classes, a fixture and a recording reporter
// for the tests of controllers, accessories and single-bus controllers.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/AbstractAccessory.h"
#include "model/AbstractController.h"
#include "model/PowerSupply.h"
#include "model/PushbuttonController.h"
#include "model/QRD_Controller.h"
#include "model/RemapButton.h"
#include "model/Reporter.h"
#include "model/SimpleController.h"
#include "model/StatusDisplayUnit.h"
#include "model/StatusPanel.h"
#include "model/TestNodes.h"
#include "model/ZoModelError.h"

namespace qv::test {

// A key-panel-like controller.
class PanelNode : public AbstractController {
public:
    PanelNode(const std::string& name, const std::string& abbreviation, bool hasPassword = true,
              std::uint32_t qvNetId = 0x30, ZoCoreRootNode model = ZoCoreRootNode_LM10Controller,
              const std::string& serialNumber = "123-456")
        : AbstractController(qvNetId, name, abbreviation, hasPassword, serialNumber, model) {}
    // Delegates with the remaining defaults, so PanelNode("P") has the abbreviation "P
    // abbreviation", a password, net id 0x30 and serial number 123-456. Two panels made this way
    // share id and serial number; pass them explicitly where a test needs them to differ.
    explicit PanelNode(const std::string& name) : PanelNode(name, name + " abbreviation") {}

    std::string GetTypeName() const override { return "Test Panel"; }
};

class AccessoryNode : public AbstractAccessory {
public:
    explicit AccessoryNode(const std::string& name, std::uint32_t qvNetId = 0x40,
                           ZoCoreRootNode model = ZoCoreRootNode_PowerSupply,
                           const std::string& serialNumber = "789")
        : AbstractAccessory(model, qvNetId, name, name + " abbreviation", serialNumber) {}

    // Clone and CreateStencil return null, so a test must not use the result of copying an
    // accessory of this type.
    std::unique_ptr<ConfigNode> Clone() const override { return nullptr; }
    bool AssertValid() const override { return true; }
    std::string GetTypeName() const override { return "Test Accessory"; }
    std::unique_ptr<RootNode> CreateStencil() const override { return nullptr; }
    std::int32_t GetInstanceCount() const override { return 0; }
};

// Starts every test with an empty registry, every controller and accessory
// count at 0 and the factory default controller password.
class ControllerTest : public NodeTest {
protected:
    void SetUp() override {
        NodeTest::SetUp();
        AbstractController::ResetControllerCountForTesting();
        QRD_Controller::ResetQRDCountForTesting();
        PushbuttonController::ResetPushbuttonCountForTesting();
        SimpleController::ResetSimpleControllerCountForTesting();
        PowerSupply::ResetPowerSupplyCountForTesting();
        StatusPanel::ResetStatusPanelCountForTesting();
        StatusDisplayUnit::ResetSDUCountForTesting();
    }
    // Undoes a test's change of the default password before the base fixture is torn down, the
    // reverse of the order in SetUp.
    void TearDown() override {
        AbstractController::ResetDefaultPasswordForTesting();
        NodeTest::TearDown();
    }
};

// Keeps a copy of each controller and bindable record it is handed.
class ReportCatcher : public Reporter {
public:
    void ReportBindable(BindableReport& r) override {
        calls.emplace_back("Bindable");
        bindables.push_back(r);
    }
    void ReportController(ControllerReport& r) override {
        calls.emplace_back("Controller");
        controllers.push_back(r);
    }
    void ReportPushbuttonController(PushbuttonReport& r) override {
        calls.emplace_back("Pushbutton");
        pushbuttons.push_back(r);
    }

    // One name per call across the three kinds, which keeps their relative order; the vectors
    // below only keep the order within a kind.
    std::vector<std::string> calls;
    std::vector<BindableReport> bindables;
    std::vector<ControllerReport> controllers;
    std::vector<PushbuttonReport> pushbuttons;
};

// The error types of the differences that comparisons report.
inline constexpr std::uint16_t kIncompatible = ZoModelError::ErrorType_Compatibility_Incompatible;
inline constexpr std::uint16_t kWarning = ZoModelError::ErrorType_Compatibility_Warning;

// What a comparison added to the accumulator.
struct Difference {
    std::uint16_t type;
    std::int32_t rating;
    std::string text;
    // Type, rating and text are compared member by member, so a change of wording alone makes two
    // differences unequal.
    bool operator==(const Difference&) const = default;
};

// GoogleTest prints a value through this operator when an expectation fails and finds it by
// argument-dependent lookup, so it has to stay in the namespace of Difference.
inline std::ostream& operator<<(std::ostream& out, const Difference& d) {
    return out << "{" << d.type << ", " << d.rating << ", \"" << d.text << "\"}";
}

// The flags of the grades given.
inline CompareFlags FlagsOf(std::initializer_list<CompareGrade> grades) {
    CompareFlags flags;
    for (CompareGrade grade : grades) flags.set(grade);
    return flags;
}

// Copies the values in the order of Errors(), so the result can be used after the accumulator is
// gone.
inline std::vector<Difference> DifferencesIn(const ExceptionAccumulator& errors) {
    std::vector<Difference> out;
    for (const auto& e : errors.Errors()) {
        out.push_back(Difference{ErrorTypeOf(*e), e->GetRating(), e->GetText()});
    }
    return out;
}

}  // namespace qv::test
