#pragma once
// Nodes, a recording visitor and a fixture for the tests of the model and its
// decorators.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hwdb/HardwareDatabase.h"
#include "model/AbstractController.h"
#include "model/BindTarget.h"
#include "model/ControllerTestNodes.h"
#include "model/Enclosure.h"
#include "model/NodeRegistry.h"
#include "model/QRD_Controller.h"
#include "model/Reporter.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/HardwareEnclosureServices.h"
#include "modelaccess/ZoModel.h"

namespace qv::test::model {

inline std::unique_ptr<Enclosure> MakeEnclosure(const std::string& name, std::uint32_t qvNetId,
                                                ZoCoreRootNode kind = ZoCoreRootNode_Torvane,
                                                std::int32_t slots = 32) {
    return std::make_unique<Enclosure>(
        EnclosureRecord{name, name + " label", slots, kind, qvNetId});
}

inline std::unique_ptr<VirtualMatrix> MakeVM(std::uint16_t number, const std::string& name) {
    return std::make_unique<VirtualMatrix>(number, name, name + " label");
}

inline std::unique_ptr<AccessoryNode> MakeAccessory(
    const std::string& name, std::uint32_t qvNetId = 0x40,
    ZoCoreRootNode kind = ZoCoreRootNode_PowerSupply) {
    return std::make_unique<AccessoryNode>(name, qvNetId, kind);
}

inline std::unique_ptr<PanelNode> MakePanel(const std::string& name, std::uint32_t qvNetId = 0x30,
                                            ZoCoreRootNode kind = ZoCoreRootNode_LM10Controller) {
    return std::make_unique<PanelNode>(name, name + " label", false, qvNetId, kind);
}

// Inserts the node and answers it, still reachable by the test.
template <class Node>
Node& Add(ZoModel& model, std::unique_ptr<Node> node) {
    Node& added = *node;
    EXPECT_TRUE(model.InsertNode(std::move(node)));
    return added;
}

// A meta VM as far as the model sees one: a bind target of a meta-VM type
// that holds virtual matrices. Like a real one it lets go of every VM it
// still holds when it is destroyed, so a VM deleted while held shows up as a
// use after free.
class FakeMetaVM : public BindTarget {
public:
    FakeMetaVM(std::uint16_t number, const std::string& name,
               ConfigNodeType type = ConfigNodeType_MSRVM,
               ZoCoreRootNode kind = ZoCoreRootNode_MSRVM, std::vector<std::string>* log = nullptr)
        : BindTarget(VirtualMatrix::kQvNetIdBase | number, name, name + " label"),
          type_(type),
          kind_(kind),
          log_(log) {}
    ~FakeMetaVM() override {
        for (VirtualMatrix* vm : held_) vm->SetMetaVM(nullptr);
        if (log_) log_->push_back(GetName() + " destroyed holding " + std::to_string(held_.size()));
    }

    void Hold(VirtualMatrix& vm) { held_.push_back(&vm); }
    const std::vector<VirtualMatrix*>& Held() const { return held_; }

    bool RemoveConstituentVM(VirtualMatrix* vm) override {
        const auto it = std::find(held_.begin(), held_.end(), vm);
        if (it == held_.end()) return false;
        if (log_) log_->push_back(GetName() + " drops " + vm->GetName());
        held_.erase(it);
        return true;
    }

    std::unique_ptr<ConfigNode> Clone() const override { return nullptr; }
    ConfigNodeType GetNodeType() const override { return type_; }
    bool AssertValid() const override { return true; }
    ZoCoreRootNode GetRootNodeType() const override { return kind_; }
    std::string GetTypeName() const override { return "Test Meta VM"; }
    std::unique_ptr<RootNode> CreateStencil() const override { return nullptr; }
    void Update(const RootNode& /*other*/, ExceptionAccumulator& /*errors*/) override {}

private:
    ConfigNodeType type_;
    ZoCoreRootNode kind_;
    std::vector<std::string>* log_;
    std::vector<VirtualMatrix*> held_;
};

// "kind name" for every top-level record a visit hands over, in order.
struct NameRecorder : Reporter {
    void ReportEnclosure(EnclosureReport& r) override { seen.push_back("enclosure " + r.name); }
    void ReportVirtualMatrix(VirtualMatrixReport& r) override { seen.push_back("vm " + r.name); }
    void ReportSignal(SignalReport& r) override { seen.push_back("signal " + r.name); }
    void ReportBindable(BindableReport& r) override { seen.push_back("bindable " + r.name); }
    void ReportController(ControllerReport& r) override { seen.push_back("controller " + r.name); }

    std::vector<std::string> seen;
};

// A progress sink for operations that only pass it on; nothing may call it.
inline QvProgress& PassedOnProgress() {
    alignas(std::max_align_t) static unsigned char storage[64];
    return *reinterpret_cast<QvProgress*>(storage);
}

inline std::vector<std::string> AllNames(const AbstractZoModel& model) {
    NameList names;
    model.GetNamesByType(ConfigNodeType_Unclassified, names);
    return names;
}

// Every test starts with an empty node registry, fresh controller counts
// and the hardware database's enclosure services (built-in generic boards).
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(NodeRegistry::Instance().Size(), 0u) << "an earlier test leaked nodes";
        HardwareDatabase::DestroyInstance();
        previous_ = InstallHardwareEnclosureServices();
        AbstractController::ResetControllerCountForTesting();
        QRD_Controller::ResetQRDCountForTesting();
    }
    void TearDown() override {
        InstallEnclosureServices(std::move(previous_));
        HardwareDatabase::DestroyInstance();
        EXPECT_EQ(NodeRegistry::Instance().Size(), 0u);
    }

private:
    std::unique_ptr<EnclosureServices> previous_;
};

}  // namespace qv::test::model
