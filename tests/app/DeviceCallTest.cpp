// The device-call helper: the call runs off the UI thread in the document's
// worker slot, its progress reaches the display it was given, the display's
// Cancel and a close of the window end it, and its errors come back.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/ConfigureTestSupport.h"
#include "app/DeviceCallTestSupport.h"
#include "app/OperationController.h"
#include "app/ProgressDialogModel.h"
#include "foundation/QvError.h"

namespace qv {
namespace {

// Ends only through a cancel (its progress calls then throw).
void UntilCancelled(QvProgress& progress) {
    for (;;) {
        progress.SendTick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class DeviceCallTest : public test_support::ConfigureTest {
protected:
    void SetUp() override {
        ConfigureTest::SetUp();
        waiter_.document = &Doc();
    }

    test_support::RecordingDeviceCallWaiter waiter_;
    ScopedDeviceCallWaiter installed_{waiter_};
};

TEST_F(DeviceCallTest, RunsOffThisThreadInTheWorkerSlotAndFeedsItsOwnDisplay) {
    ProgressDialogModel display;
    std::thread::id ranOn;
    EXPECT_TRUE(RunDeviceCall(Doc(), display, [&](QvProgress& progress) {
        ranOn = std::this_thread::get_id();
        progress.SetRange(4);
        progress.SetTitle("walking");
        progress.SendTick();
    }));
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(waiter_.waits, 1);
    EXPECT_TRUE(waiter_.busyDuringWait) << "the call holds the worker slot while it runs";
    EXPECT_FALSE(Doc().IsBusy());
    EXPECT_EQ(display.Title(), "walking");
    EXPECT_EQ(display.Range(), 4);
    EXPECT_TRUE(Doc().GetProgress().Title().empty()) << "only the given display hears of it";
    EXPECT_TRUE(progressQueue_.Size() == 0) << "nor the workers' progress sink";
    EXPECT_FALSE(display.OnCancelClicked()) << "the display has let go of the ended call";
}

TEST_F(DeviceCallTest, AnErrorOfTheCallIsRaisedAgainOnThisThreadWithTheSlotFree) {
    try {
        RunDeviceCall(Doc(), [](QvProgress&) { throw QvError("no answer", ErrorRating_Error); });
        FAIL() << "nothing raised";
    } catch (const QvError& e) {
        EXPECT_STREQ(e.GetText(), "error: no answer");
    }
    EXPECT_FALSE(Doc().IsBusy());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DeviceCallTest, CancelInTheDisplayEndsTheCall) {
    ProgressDialogModel display;
    waiter_.during = [&] { EXPECT_TRUE(display.OnCancelClicked()); };
    EXPECT_FALSE(RunDeviceCall(Doc(), display, UntilCancelled));
    EXPECT_FALSE(Doc().IsBusy());
    EXPECT_FALSE(display.OnCancelClicked());
}

TEST_F(DeviceCallTest, AWindowClosedDuringTheCallEndsIt) {
    ports_.prompt.answers.push_back(PromptAnswer::Yes);  // cancel the running operation
    waiter_.during = [&] { EXPECT_TRUE(controller_->PrepareToClose()); };
    EXPECT_FALSE(RunDeviceCall(Doc(), UntilCancelled));
    EXPECT_FALSE(Doc().IsBusy());
    EXPECT_FALSE(Doc().GetProgress().OnCancelClicked());
}

TEST_F(DeviceCallTest, WithTheSlotTakenTheCallRunsBesideTheWorkerThere) {
    // An ended worker the main window has not released yet, for instance.
    Doc().WorkerSlot() = std::make_unique<test_support::IdleThread>();
    ZoThread* worker = Doc().WorkerSlot().get();
    bool ran = false;
    EXPECT_TRUE(RunDeviceCall(Doc(), [&](QvProgress&) { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(Doc().WorkerSlot().get(), worker);
    Doc().WorkerSlot().reset();
}

TEST_F(DeviceCallTest, WithoutAWaiterTheCallerBlocksUntilTheEnd) {
    SetDeviceCallWaiter(nullptr);  // the fixture puts its own back
    ProgressDialogModel display;
    EXPECT_TRUE(RunDeviceCall(Doc(), display, [](QvProgress& progress) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        progress.SetTitle("done");
    }));
    EXPECT_EQ(waiter_.waits, 0);
    EXPECT_EQ(display.Title(), "done");
    EXPECT_FALSE(Doc().IsBusy());
}

}  // namespace
}  // namespace qv
