/*
 * A test records what the remapping logic does instead of touching hardware or a screen. Open
 * builds the logic over the fixture's model and a panel, passing the fakes in as its services; the
 * test then drives the logic and reads back the requests, the device log and the host's lists.
 * Answers, preferences and the failing flag have to be set before the call that uses them. SetUp
 * empties the fakes and TearDown drops the logic before the model.
 */
#pragma once
// Fakes and a fixture for the key remapping dialog's tests: a model with a
// key panel and VMs, a recording device, host and prompt, and a scripted
// single-bus dialog.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/TextHelpers.h"
#include "foundation/TypedErrors.h"
#include "model/PushbuttonController.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/ModelTestSupport.h"
#include "modelaccess/ZoModel.h"
#include "ui/CaptionedPrompt.h"
#include "ui/dialogs/logic/remap/RemapKeysLogic.h"

namespace qv::test_support {

// The same answer is returned for each request. While it is unset the caller gets an empty
// optional, and the request is still recorded.
struct ScriptedSingleBus : ui::ISingleBusModeDialog {
    std::optional<ui::SingleBusChoice> DefineSingleBusMode(
        const ui::SingleBusRequest& request) override {
        requests.push_back(request);
        return answer;
    }
    std::optional<ui::SingleBusChoice> answer;
    std::vector<ui::SingleBusRequest> requests;
};

// Logs every request; failing makes each request add an error.
struct RecordingKeyDevice : ui::remap::IKeyPanelDevice {
    bool SendKey(RemapButton& key, ExceptionAccumulator& errors, std::uint32_t id) override {
        return Log("key " + std::to_string(key.GetKeyNumber()) + " to " + HexIdString(id), errors);
    }
    bool ConfigureAllButtons(PushbuttonController&, ExceptionAccumulator& errors,
                             QvProgress&) override {
        return Log("all buttons", errors);
    }
    bool ConfigureMonitorDestination(PushbuttonController&, ExceptionAccumulator& errors,
                                     QvProgress&) override {
        return Log("monitor destination", errors);
    }
    bool ConfigurePassword(AbstractController& panel, ExceptionAccumulator& errors,
                           QvProgress&) override {
        std::string digits;
        // The digits are joined without a separator, so 1, 2, 3, 4, 5 is logged as "password
        // 12345".
        for (auto d : panel.GetPasswordDigits()) digits += std::to_string(d);
        return Log("password " + digits, errors);
    }
    bool Reboot(ExceptionAccumulator& errors, std::uint32_t id) override {
        return Log("reboot " + HexIdString(id), errors);
    }
    bool Log(const std::string& entry, ExceptionAccumulator& errors) {
        log.push_back(entry);
        // The callback runs after the entry is stored and before failing is read, so it can
        // inspect the request just made and still decide whether that same request fails.
        if (onLog) onLog();
        // A failed request does both things at once: it adds an error to the caller's accumulator
        // and returns false.
        if (failing) errors.Add(HostSystemError("no answer", 0));
        return !failing;
    }
    std::vector<std::string> log;
    bool failing = false;
    // Called with each request (on the thread that makes it).
    std::function<void()> onLog;
};

struct RecordingRemapHost : ui::remap::IRemapKeysHost {
    ExceptionAccumulator& Errors() override { return errors; }
    // Only the count at this moment is stored. The errors stay in the accumulator, so a later
    // report counts them again unless something clears them in between.
    void ReportErrors() override { reported.push_back(errors.Count()); }
    void ShowErrorDialog(bool show) override { errorDialog.push_back(show); }
    // A name that was not set reads as false, and the lookup adds it to the map.
    bool GetBoolPreference(const std::string& name) override { return preferences[name]; }
    void ShowProgressBar(bool shown) override { progress.push_back(shown); }
    ExceptionAccumulator errors;
    std::vector<int> reported;
    std::vector<bool> errorDialog;
    std::vector<bool> progress;
    std::map<std::string, bool> preferences;
};

class RemapKeysTest : public test::model::ModelTest {
protected:
    static constexpr std::uint32_t kPanelId = 0x1234;

    void SetUp() override {
        ModelTest::SetUp();
        prompt = {};
        singleBus = {};
        // Assigning a fresh device also drops the failing flag and the onLog callback, not just
        // the log.
        device = {};
        host.errors.Clear();
        host.reported.clear();
        host.errorDialog.clear();
        host.progress.clear();
        host.preferences.clear();
    }
    void TearDown() override {
        // The logic was built over the model and one of its panels, so it is destroyed before the
        // model is emptied.
        logic.reset();
        model.Clear();
        ModelTest::TearDown();
    }
    PushbuttonController& AddPanel(ZoCoreRootNode kind, const std::string& name = "Desk") {
        // The panel always gets kPanelId, so two panels added in one test share an id.
        return test::model::Add(model,
                                std::make_unique<PushbuttonController>(kind, kPanelId, name, "D"));
    }
    // A VM with channel pairs 1..channels, named "<name> in n" / "<name> out n",
    // and local presets.
    VirtualMatrix& AddVM(std::uint16_t number, const std::string& name, int channels,
                         std::vector<std::int32_t> presets = {}) {
        auto& vm = test::model::Add(model, test::model::MakeVM(number, name));
        std::vector<std::uint16_t> pairs;
        for (int n = 1; n <= channels; ++n) pairs.push_back(static_cast<std::uint16_t>(n));
        vm.AddChannelPairs(pairs);
        // The pairs exist before their channels are named. With name "A" and 2 channels, the
        // sources become "A in 1" and "A in 2" and the destinations "A out 1" and "A out 2".
        for (int n = 1; n <= channels; ++n) {
            const auto c = static_cast<std::uint16_t>(n);
            vm.SetSourceChannelName(c, name + " in " + std::to_string(n));
            vm.SetDestinationChannelName(c, name + " out " + std::to_string(n));
        }
        for (const std::int32_t p : presets) {
            vm.AddLocalPreset(p, name + " preset " + std::to_string(p), "p");
        }
        return vm;
    }
    ui::remap::RemapKeysLogic& Open(PushbuttonController& panel, bool realTime = false,
                                    const std::function<bool(int)>& images = ui::remap::IsRemapImage,
                                    int fontHeight = 12) {
        // A second Open replaces the earlier logic, so a reference returned before is then
        // invalid.
        logic = std::make_unique<ui::remap::RemapKeysLogic>(
            model, panel, ui::remap::RemapKeysServices{prompt, singleBus, device, runner, host},
            realTime);
        // The result is kept in opened rather than asserted, and the logic is returned either way,
        // so a test can examine a dialog that declined to open.
        opened = logic->OnInitDialog(images, fontHeight);
        return *logic;
    }

    ZoModel model;
    CaptionedPrompt prompt;
    ScriptedSingleBus singleBus;
    RecordingKeyDevice device;
    ui::ImmediateDeviceCallRunner runner;
    RecordingRemapHost host;
    // Declared after the model and the fakes, so it is destroyed before them even if TearDown did
    // not reset it.
    std::unique_ptr<ui::remap::RemapKeysLogic> logic;
    bool opened = false;
};

}  // namespace qv::test_support
