#pragma once
// The grouping hub over a VM of the studio sample, with method windows that
// record what the hub did with them. The individual window is a real logic
// when asked for; the pattern window is a stand-in.

// The application test support first: it names things Qt defines as macros.
#include "app/VMCommandsTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/VirtualMatrixDialogs.h"
#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "ui/dialogs/logic/AssignConnectorsLogic.h"
#include "ui/dialogs/logic/AssignIndividuallyLogic.h"
#include "ui/dialogs/logic/DialogState.h"

namespace qv::test_support {

// The names of the enclosure's matrices that carry the signal type, in the
// order the grouping windows list them.
inline std::vector<std::string> MatricesCarrying(const Enclosure& enclosure,
                                                 ConnectorSignalType type) {
    std::vector<std::string> names;
    for (std::int32_t number = 1; number <= enclosure.GetMatrixCount(); ++number) {
        const Matrix* matrix = enclosure.GetMatrix(number);
        if (matrix != nullptr && matrix->SupportsSignalType(type, false))
            names.push_back(matrix->GetName());
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return ui::LabelLess(a, b); });
    return names;
}

// What the hub did with one method window.
struct MethodLog {
    ui::AssignConnectorsLogic::Method kind = ui::AssignConnectorsLogic::Method::None;
    bool alive = true;
    int shown = 0;
    int initialised = 0;
    std::vector<bool> availability;
};

class RecordedMethod : public ui::IGroupingMethod {
public:
    RecordedMethod(std::shared_ptr<MethodLog> log, ui::AssignConnectorsLogic* hub)
        : log_(std::move(log)) {
        if (hub != nullptr) {
            individual = std::make_unique<ui::AssignIndividuallyLogic>(*hub);
            individual->OnInitDialog();
        }
    }
    ~RecordedMethod() override { log_->alive = false; }
    void Initialise() override {
        ++log_->initialised;
        if (individual) individual->OnInitDialog();
    }
    void Show() override { ++log_->shown; }
    void SetModelAvailable(bool available) override { log_->availability.push_back(available); }

    // The real logic behind an individual window.
    std::unique_ptr<ui::AssignIndividuallyLogic> individual;

private:
    std::shared_ptr<MethodLog> log_;
};

class RecordingMaker : public ui::IGroupingMethodMaker {
public:
    std::unique_ptr<ui::IGroupingMethod> MakePattern(ui::AssignConnectorsLogic& /*hub*/) override {
        return Make(ui::AssignConnectorsLogic::Method::Pattern, nullptr);
    }
    std::unique_ptr<ui::IGroupingMethod> MakeIndividual(ui::AssignConnectorsLogic& hub) override {
        return Make(ui::AssignConnectorsLogic::Method::Individual, &hub);
    }
    std::vector<std::shared_ptr<MethodLog>> made;

private:
    std::unique_ptr<ui::IGroupingMethod> Make(ui::AssignConnectorsLogic::Method kind,
                                              ui::AssignConnectorsLogic* hub) {
        auto log = std::make_shared<MethodLog>();
        log->kind = kind;
        made.push_back(log);
        return std::make_unique<RecordedMethod>(log, hub);
    }
};

class ConnectorGroupingTest : public VMCommandsTest {
protected:
    void TearDown() override {
        hub_.reset();
        access_.reset();
        VMCommandsTest::TearDown();
    }
    ui::AssignConnectorsLogic& OpenHub(const std::string& vmName) {
        hub_.reset();
        access_ = std::make_unique<ConnectorGroupingsAccess>(Doc(), VM(vmName).GetId());
        hub_ = std::make_unique<ui::AssignConnectorsLogic>(*access_, maker_);
        hub_->OnInitDialog();
        return *hub_;
    }
    // The hub's individual window, opened when it is not.
    ui::AssignIndividuallyLogic& Individual() {
        if (hub_->CurrentMethod() != ui::AssignConnectorsLogic::Method::Individual)
            hub_->OnAssignIndividually();
        auto* method = dynamic_cast<RecordedMethod*>(hub_->MethodWindow());
        EXPECT_NE(method, nullptr);
        return *method->individual;
    }
    // The name of the connector that channel holds for the signal, read from
    // the VM itself; empty for none.
    std::string HeldConnector(const std::string& vmName, ChannelDirection direction,
                              std::uint16_t channel, const std::string& signal) {
        VirtualMatrix& vm = VM(vmName);
        const VirtualChannel* held = vm.GetChannel(direction, channel);
        if (held == nullptr) return {};
        for (const auto& [heldSignal, connector] : held->GetConnectorMap()) {
            if (heldSignal == nullptr || heldSignal->GetName() != signal) continue;
            const auto* named = dynamic_cast<const Connector*>(connector);
            return named != nullptr ? named->GetName() : std::string();
        }
        return {};
    }
    void SetPreference(const char* key, bool value) { App().SetBoolPreference(key, value); }
    // RTR-A's first stereo matrix whose first input is not the enclosure's
    // first: its name and that input's number.
    bool StereoMatrixNotFromOne(std::string& name, std::int32_t& first) {
        const auto* enclosure = Find<Enclosure>("RTR-A", ConfigNodeType_Enclosure);
        if (enclosure == nullptr) return false;
        for (std::int32_t number = 1; number <= enclosure->GetMatrixCount(); ++number) {
            const Matrix* matrix = enclosure->GetMatrix(number);
            std::vector<Connector*> inputs;
            if (matrix == nullptr || !matrix->SupportsSignalType(ConnectorSignalType_Stereo, false))
                continue;
            matrix->GetConnectors(ConnectorDirection_Input, inputs);
            if (inputs.empty() || inputs.front()->GetNormalizedNumber() <= 1) continue;
            name = matrix->GetName();
            first = inputs.front()->GetNormalizedNumber();
            return true;
        }
        return false;
    }

    RecordingMaker maker_;
    std::unique_ptr<ConnectorGroupingsAccess> access_;
    std::unique_ptr<ui::AssignConnectorsLogic> hub_;
};

}  // namespace qv::test_support
