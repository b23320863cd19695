// Rebooting a model's devices over scripted requests: which devices are
// pinged and rebooted in which order, what a silent device does to the run,
// and what the progress display is given.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devices/configure/ConfigureSteps.h"
#include "devices/reboot/ModelReboot.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/QvProgress.h"
#include "foundation/TextHelpers.h"
#include "model/AbstractController.h"
#include "modelaccess/BuildDecoratorTestSupport.h"
#include "modelaccess/ModelDeviceOperations.h"
#include "SimulatedNetworkLink.h"

namespace qv {
namespace {

using Lines = std::vector<std::string>;

// How one device behaves: the ping (counted from 1 over the whole run) from
// which it answers (0: never), and what its reboot request does.
struct ScriptedDevice {
    int answersFromPing = 1;
    // Silent is the good case: a device that is restarting sends no answer, so Reboot below
    // returns true for it. An answer counts as a refusal, and Throws stands for a link that breaks
    // during the request.
    enum class Reboot { Silent, Answers, Throws } reboot = Reboot::Silent;
    // Pings after the reboot before it answers again.
    int silentAfterReboot = 0;
};

// Kept apart from ScriptedRequests because each pass of a run creates a new requests object. The
// counters and the log must outlive these to cover the whole run.
struct RebootScript {
    std::map<std::uint32_t, ScriptedDevice> devices;
    std::map<std::uint32_t, int> pings;
    // An address has an entry only once its reboot was requested. The presence of the entry is
    // what switches Ping from answersFromPing to silentAfterReboot.
    std::map<std::uint32_t, int> pingsSinceReboot;
    Lines requests;  // "ping 0x..." once per run of pings, "reboot 0x..."
    int scopes = 0;
};

class ScriptedRequests : public RebootRequests {
public:
    // Keeps a reference, so the script must outlive this object; the tests hold it in the fixture.
    explicit ScriptedRequests(RebootScript& script) : script_(script) {}
    bool Ping(ExceptionAccumulator& errors, std::uint32_t address,
              std::chrono::milliseconds) override {
        Note("ping " + HexIdString(address));
        // An address without a script gets a default entry here: it answers the first ping and
        // stays silent to its reboot request.
        const ScriptedDevice& device = script_.devices[address];
        const int ping = ++script_.pings[address];
        if (auto after = script_.pingsSinceReboot.find(address);
            after != script_.pingsSinceReboot.end()) {
            // Counted before the comparison: with silentAfterReboot at 5, pings 1 to 5 fail and
            // the sixth answers.
            if (++after->second <= device.silentAfterReboot) return Silent(errors, address);
            return true;
        }
        // With answersFromPing at 24, pings 1 to 23 fail and ping 24 is the first one answered.
        if (device.answersFromPing == 0 || ping < device.answersFromPing) {
            return Silent(errors, address);
        }
        return true;
    }
    bool Reboot(ExceptionAccumulator& errors, std::uint32_t address) override {
        Note("reboot " + HexIdString(address));
        // Set before the outcome is decided, so the pings that follow count as after the reboot
        // even if the request fails or throws.
        script_.pingsSinceReboot[address] = 0;
        switch (script_.devices[address].reboot) {
            case ScriptedDevice::Reboot::Silent:
                return true;
            case ScriptedDevice::Reboot::Answers:
                errors.Add(QvError("answered", ErrorRating_Error));
                return false;
            case ScriptedDevice::Reboot::Throws:
                throw QvError("link lost", ErrorRating_Error);
        }
        return false;
    }

private:
    bool Silent(ExceptionAccumulator& errors, std::uint32_t address) {
        // Each failed ping leaves an error, so a test can see whether these reach the caller's
        // accumulator.
        errors.Add(QvError(("no answer from " + HexIdString(address)).c_str(), ErrorRating_Error));
        return false;
    }
    // Runs of the same line are kept once, so a line per device and pass.
    void Note(const std::string& line) {
        // Only neighbouring repeats are merged. Pings to one device before and after its reboot
        // stay two lines, which keeps the order of the passes visible.
        if (script_.requests.empty() || script_.requests.back() != line) {
            script_.requests.push_back(line);
        }
    }
    RebootScript& script_;
};

class RecordingProgress : public QvProgress {
public:
    void SetTitle(const std::string& title) override { titles.push_back(title); }
    void SetRange(std::int32_t units) override { ranges.push_back(units); }
    void SendTick() override { ++ticks; }
    Lines titles;
    std::vector<std::int32_t> ranges;
    int ticks = 0;
};

class ModelRebootTest : public test::BuildFixture {
protected:
    // Waits of 1 ms keep the tests quick, and 24 is the number of ping attempts. The factory is
    // called once for each link scope, so counting its calls counts the scopes.
    ModelReboot Reboot() {
        return ModelReboot(RebootTiming{std::chrono::milliseconds(1), 24}, [this] {
            ++script.scopes;
            return std::make_unique<ScriptedRequests>(script);
        });
    }
    Lines ErrorTexts() const {
        Lines texts;
        for (const auto& e : errors.Errors()) texts.emplace_back(e->GetText());
        return texts;
    }

    RebootScript script;
    ExceptionAccumulator errors;
    RecordingProgress progress;
};

TEST_F(ModelRebootTest, AModelWithoutDevicesAnswersFalseAndSendsNothing) {
    EXPECT_FALSE(Reboot().Reboot(model, errors, progress, nullptr));
    const NodeList none;
    // A null list means the whole model, while an empty list means no devices. Here both leave
    // nothing to do, so no link scope is opened and no range is set.
    EXPECT_FALSE(Reboot().Reboot(model, errors, progress, &none));
    EXPECT_TRUE(script.requests.empty());
    EXPECT_EQ(script.scopes, 0);
    EXPECT_TRUE(progress.ranges.empty());
}

TEST_F(ModelRebootTest, EnclosuresThenDevicesEachPingedRebootedAndPingedAgain) {
    PopulatedTorvane("Studio", 0x200);
    PopulatedTorvane("Spare", 0);  // no address: passed over
    PopulatedTorvane("Hall", 0x300);
    build.CreateController({ZoCoreRootNode_LM32Controller, 0x45, "LM32", "L", "", nullptr});
    script.devices[0x200].answersFromPing = 24;  // the last chance
    // Five failed pings after the reboot stay well within the 24 attempts, so the run still
    // succeeds.
    script.devices[0x300].silentAfterReboot = 5;

    EXPECT_TRUE(Reboot().Reboot(model, errors, progress, nullptr)) << errors.Summary();
    // All enclosures are rebooted before the first of them is checked again, and the peripherals
    // follow in a pass of their own. The enclosure without an address causes no request at all.
    EXPECT_EQ(script.requests, (Lines{"ping 0x000200", "reboot 0x000200", "ping 0x000300",
                                      "reboot 0x000300", "ping 0x000200", "ping 0x000300",  //
                                      "ping 0x000045", "reboot 0x000045", "ping 0x000045"}));
    // One ping before the reboot, then five unanswered ones and the sixth that is answered.
    EXPECT_EQ(script.pings[0x300], 1 + 6);
    EXPECT_TRUE(errors.IsEmpty());  // failed pings never reach the caller
    EXPECT_EQ(script.scopes, 2);    // one link scope per pass
    // Four units per node and five more, here 21. The enclosure without an address is counted
    // although it is passed over.
    EXPECT_EQ(progress.ranges, (std::vector<std::int32_t>{4 * 4 + 5}));
    EXPECT_EQ(progress.titles, (Lines{"Rebooting all enclosures...", "Rebooting all peripherals...",
                                      "Reboot Complete."}));
}

TEST_F(ModelRebootTest, ProgressRangeForThreeNodes) {
    PopulatedTorvane("A", 0x201);
    PopulatedTorvane("B", 0x202);
    PopulatedTorvane("C", 0x203);
    EXPECT_TRUE(Reboot().Reboot(model, errors, progress, nullptr));
    EXPECT_EQ(progress.ranges, (std::vector<std::int32_t>{17}));
    // Enclosures only: no peripherals title and no completion title.
    EXPECT_EQ(progress.titles, (Lines{"Rebooting all enclosures..."}));
    // Per pass: one before, two per device in each loop, one between and
    // one after each loop.
    EXPECT_EQ(progress.ticks, 1 + 3 * 2 + 1 + 1 + 3 * 2 + 1);
}

TEST_F(ModelRebootTest, ADeviceSilentBeforeItsRebootEndsTheRun) {
    PopulatedTorvane("Studio", 0x200);
    PopulatedTorvane("Hall", 0x300);
    PopulatedTorvane("Annex", 0x400);
    // 0 means it does not answer at all, so all 24 attempts are used up.
    script.devices[0x300].answersFromPing = 0;

    EXPECT_FALSE(Reboot().Reboot(model, errors, progress, nullptr));
    // The run stops at the second device: 0x000400 is not contacted, and 0x000200, already
    // rebooted, is not checked again.
    EXPECT_EQ(script.requests, (Lines{"ping 0x000200", "reboot 0x000200", "ping 0x000300"}));
    EXPECT_EQ(script.pings[0x300], 24);
    // The caller gets one summary error in place of the 24 from the single pings.
    EXPECT_EQ(ErrorTexts(), (Lines{"error: PRE-Reboot ping to device at address 0x000300 failed "
                                   "after 24 attempts.  Aborting reboot process."}));
}

TEST_F(ModelRebootTest, AFailedOrThrowingRebootRequestMakesTheRunFailWithoutCheckPass) {
    for (auto failure : {ScriptedDevice::Reboot::Answers, ScriptedDevice::Reboot::Throws}) {
        SCOPED_TRACE(static_cast<int>(failure));
        // The ping counts and the log of the first round would otherwise carry over into the
        // second.
        script = {};
        errors.Clear();
        PopulatedTorvane("Studio", 0x200);
        PopulatedTorvane("Hall", 0x300);
        script.devices[0x200].reboot = failure;

        EXPECT_FALSE(Reboot().Reboot(model, errors, progress, nullptr));
        // The other devices are still rebooted; nobody is pinged again.
        EXPECT_EQ(script.requests,
                  (Lines{"ping 0x000200", "reboot 0x000200", "ping 0x000300", "reboot 0x000300"}));
        // One error in either case: an exception from the request is caught and recorded like an
        // ordinary failure, and does not leave Reboot.
        EXPECT_EQ(errors.Count(ErrorRating_Error), 1);
        // The next round adds the same two enclosures again; without this the model would hold
        // four, with each address twice.
        model.Clear();
    }
}

TEST_F(ModelRebootTest, ADeviceThatDoesNotComeBackIsReportedAndTheOthersStillChecked) {
    PopulatedTorvane("Studio", 0x200);
    PopulatedTorvane("Hall", 0x300);
    // Far more than the 24 attempts, so the check after the reboot runs out.
    script.devices[0x200].silentAfterReboot = 1000;

    EXPECT_FALSE(Reboot().Reboot(model, errors, progress, nullptr));
    // The check pass goes on to the second device after the first has failed, in contrast to a
    // failure before the reboot, which ends the run.
    EXPECT_EQ(script.requests.back(), "ping 0x000300");
    EXPECT_EQ(ErrorTexts(), (Lines{"error: Unable to verify successful reboot of device at address "
                                   "0x000200.  Does not respond to ping requests after 24 "
                                   "attempts."}));
}

TEST_F(ModelRebootTest, AGivenNodeListShowsOnlyTheCompletion) {
    PopulatedTorvane("Studio", 0x200);
    AbstractController* panel =
        build.CreateController({ZoCoreRootNode_LM32Controller, 0x45, "LM32", "L", "", nullptr});
    const NodeList nodes{static_cast<ConfigNode*>(panel)};
    EXPECT_TRUE(Reboot().Reboot(model, errors, progress, &nodes));
    // Only the listed node is contacted; the enclosure at 0x000200 is in the model but is left
    // alone.
    EXPECT_EQ(script.requests, (Lines{"ping 0x000045", "reboot 0x000045", "ping 0x000045"}));
    EXPECT_EQ(progress.titles, (Lines{"Reboot Complete."}));
    // One node: 4 + 5. The range follows the given list, not the two devices in the model.
    EXPECT_EQ(progress.ranges, (std::vector<std::int32_t>{9}));
}

TEST_F(ModelRebootTest, PingWithRetriesTakesAddressZeroAsAnswered) {
    ScriptedRequests requests(script);
    ExceptionAccumulator pings;
    // Address 0 means that there is no device to ask, so the answer is true without a single
    // request.
    EXPECT_TRUE(Reboot().PingWithRetries(pings, requests, 0));
    EXPECT_TRUE(script.requests.empty());
    // One ping later than the 24 attempts allow, where 24 in the test above was just enough.
    script.devices[0x10].answersFromPing = 25;
    EXPECT_FALSE(Reboot().PingWithRetries(pings, requests, 0x10));
    // One error for each failed ping and none from PingWithRetries itself; the summary texts are
    // added by its caller.
    EXPECT_EQ(pings.Count(), 24);
}

// The whole-model configure reboots through the operations start-up
// installed, so it waits as they were set up to (not with fixed timing).
class CountingOperations : public ModelDeviceOperations {
public:
    // Counts into the test's own variable, because the object itself is handed over to
    // InstallModelDeviceOperations and cannot be asked afterwards.
    explicit CountingOperations(int& reboots) : reboots_(reboots) {}
    bool Discover(ZoModel&, QvProgress&, ExceptionAccumulator&) override { return false; }
    bool DiscoverNetwork(ZoModel&, QvProgress&, ExceptionAccumulator&) override { return false; }
    void BindDiscoveredDevices(ZoModel&, const NodeList&) override {}
    bool Reboot(ZoModel&, ExceptionAccumulator&, QvProgress&, const NodeList* nodes) override {
        // Counts only reboots of the whole model, so a call with a node list would leave the count
        // at 0 and fail the test.
        if (nodes == nullptr) ++reboots_;
        return true;
    }

private:
    int& reboots_;
};

TEST_F(ModelRebootTest, TheConfigureStepsRebootThroughTheInstalledOperations) {
    PopulatedTorvane("Studio", 0x200);
    test::SimulatedNetworkLink link;
    ASSERT_EQ(link.Connect(), "");
    int reboots = 0;
    auto previous = InstallModelDeviceOperations(std::make_unique<CountingOperations>(reboots));
    OpenNetworkConfigureSteps()->RebootModel(model, errors, progress);
    // The earlier operations must go back in before the test ends: the counting ones refer to the
    // local reboots and would stay installed for later tests.
    InstallModelDeviceOperations(std::move(previous));
    EXPECT_EQ(reboots, 1);
    // The request went to the installed operations alone; none of the fixture's scripted requests
    // were used.
    EXPECT_TRUE(script.requests.empty());
}

}  // namespace
}  // namespace qv
