/*
 * Reboots one device or all devices of the document's model, and runs two self-tests that rebuild
 * a model and compare it with the document's. Handlers run inside the document's guard and give up
 * first when it is busy. Device work goes through RunDeviceCall: its bodies write results into
 * locals of the handler, which the UI thread reads once the call has returned true. A reboot is
 * tried only after the devices concerned have answered a ping. Scope objects hide the progress
 * display, free the test models and delete the temporary folder on every way out of a handler.
 */
#include "app/DeviceCommands.h"

#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "app/AppPorts.h"
#include "app/CommandRegistry.h"
#include "app/ConfigureCommands.h"
#include "app/DeviceCall.h"
#include "app/DeviceChecks.h"
#include "app/DeviceCommandTexts.h"
#include "app/ToggleCommands.h"
#include "app/WaitCursor.h"
#include "app/WorkerThread.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "configfile/ModelFile.h"
#include "foundation/CriticalSection.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "hwdb/SignalCatalogue.h"
#include "model/ConfigNode.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

namespace T = DeviceCommandText;

// Built anew for each use, so the probe and the ping timeout are the ones the services hold at
// that moment. No step is set, so these walks send no progress of their own.
DeviceChecks Checks() {
    ConfigureServices& services = ConfigureServices::Instance();
    return DeviceChecks(services.GetDeviceProbe(), services.GetPingTimeout());
}

// The progress display of a command: hidden again when the command ends.
class ShownProgress {
public:
    explicit ShownProgress(ProgressDialogModel& progress) : progress_(progress) {
        progress_.Show(true);
    }
    // Runs after Hide as well, so Show(false) can come twice in a row and has to stay harmless
    // when repeated.
    ~ShownProgress() { progress_.Show(false); }
    // Before a box that ends the command: the box stands alone.
    void Hide() { progress_.Show(false); }
    ShownProgress(const ShownProgress&) = delete;
    ShownProgress& operator=(const ShownProgress&) = delete;

private:
    ProgressDialogModel& progress_;
};

// A model a self-test builds for itself: deleted at the end of the test,
// and with it the temporary signals only it used.
class SelfTestModel {
public:
    SelfTestModel() = default;
    ~SelfTestModel() { Reset(); }
    SelfTestModel(const SelfTestModel&) = delete;
    SelfTestModel& operator=(const SelfTestModel&) = delete;

    void Set(std::unique_ptr<ZoModel> model) { model_ = std::move(model); }
    ZoModel* Get() const { return model_.get(); }
    void Reset() {
        if (!model_) return;
        // The model has to go first: while it exists its temporary signals are still in use, and
        // the catalogue would keep them.
        model_.reset();
        SignalCatalogue::Instance().RemoveUnusedTemporarySignals();
    }

private:
    std::unique_ptr<ZoModel> model_;
};

// A folder of our own in the system's temporary folder (mode 0700), removed
// with its contents at the end.
class PrivateFolder {
public:
    PrivateFolder() {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error) return;
        std::string pattern = (base / T::kSelfTestFolderPattern).string();
        // mkdtemp writes the name it chose over the X's in pattern, so pattern holds the real path
        // afterwards. On failure path_ stays empty, which Made and the destructor take to mean
        // that there is no folder.
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~PrivateFolder() {
        if (path_.empty()) return;
        // The error_code form reports a failed removal without a filesystem exception, which would
        // end the program if it left a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool Made() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

bool DeviceCommands::IsIdentical(const CompareFlags& flags) {
    // Compares the whole set instead of testing one flag: Identical together with any other flag
    // fails, and so does an empty set.
    return flags == CompareFlags().set(CompareGrade_Identical);
}

const ConfigNode* DeviceCommands::SelectedDevice() const {
    const ConfigNode* node = document_.FindSelectedNode();
    if (node == nullptr) return nullptr;
    switch (node->GetNodeType()) {
        case ConfigNodeType_Enclosure:
        case ConfigNodeType_Bindable:
        case ConfigNodeType_Controller:
            return node;
        default:
            return nullptr;
    }
}

void DeviceCommands::OnRequestDeviceReboot() {
    document_.RunGuarded([&] {
        if (document_.RefuseWhenBusy() || !document_.HasSelectedNode()) return;
        ZoApp& app = document_.App();
        WaitCursor wait(app.Frame());
        document_.BeginCommand();
        // The node's type is not tested again here. A node without an address ends as not
        // responding, because CheckDeviceResponding fails address 0.
        ConfigNode* selected = document_.LookupSelectedNode();
        if (selected == nullptr) return;
        ConfigNode& node = *selected;
        ExceptionAccumulator& errors = app.GetErrorAccumulator();
        CriticalSection& lock = document_.GetModelLock();

        bool responding = false;
        // The body takes the lock on the call's own thread. If the UI thread held it while waiting
        // here, the body could never get it and the wait would not end.
        if (!RunDeviceCall(document_, [&](QvProgress&) {
                std::lock_guard guard(lock);
                responding = Checks().CheckDeviceResponding(errors, node);
            })) {
            return;
        }
        if (!responding) {
            if (document_.ReportErrors()) document_.AnnounceErrors(true);
            app.Prompt().Message(T::kItemNotResponding, PromptIcon::Information);
            return;
        }

        ProgressDialogModel& progress = document_.GetProgress();
        ShownProgress shown(progress);
        progress.SetTitle(T::kRequestingPrefix + node.GetName() + T::kRequestingSuffix);
        progress.SetRange(6);
        progress.SendTick();
        // Drops what the ping phase left in the accumulator, so that the errors shown after a
        // failed reboot come from the reboot.
        errors.Clear();
        bool rebooted = false;
        if (!RunDeviceCall(document_, [&](QvProgress& callProgress) {
                std::lock_guard guard(lock);
                const NodeList nodes{&node};
                rebooted = document_.GetModel().Reboot(errors, callProgress, &nodes);
            })) {
            return;
        }
        // Needed before the boxes below: left to the destructor, the display would go away only
        // after the user had closed the box.
        shown.Hide();
        if (rebooted) {
            app.Prompt().Message(T::kDeviceRebooted, PromptIcon::None);
            return;
        }
        if (document_.ReportErrors()) document_.AnnounceErrors(true);
        app.Prompt().Message(T::kRebootErrors, PromptIcon::None);
    });
}

void DeviceCommands::OnRebootAllDevices() {
    document_.RunGuarded([&] {
        if (document_.RefuseWhenBusy()) return;
        ZoApp& app = document_.App();
        WaitCursor wait(app.Frame());
        document_.BeginCommand();
        ExceptionAccumulator& errors = app.GetErrorAccumulator();
        CriticalSection& lock = document_.GetModelLock();

        ProgressDialogModel& progress = document_.GetProgress();
        progress.Enable(true);
        ShownProgress shown(progress);
        progress.SetTitle(T::kVerifyingAddresses);
        // One step for each phase: the first tick marks the start of the address check, the second
        // the start of the reboot.
        progress.SetRange(2);
        progress.SendTick();
        bool responding = false;
        if (!RunDeviceCall(document_, [&](QvProgress&) {
                std::lock_guard guard(lock);
                responding = Checks().AreAllDevicesResponding(errors, document_.GetModel());
            })) {
            return;
        }
        // One silent device is enough to stop here, before any device has been rebooted.
        if (!responding) {
            shown.Hide();
            // The errors stay in the accumulator for "Error Dialog".
            app.Prompt().Message(T::kDevicesNotResponding, PromptIcon::None);
            return;
        }

        progress.SendTick();
        bool rebooted = false;
        if (!RunDeviceCall(document_, [&](QvProgress& callProgress) {
                std::lock_guard guard(lock);
                // The null list stands for the whole model, where OnRequestDeviceReboot passes a
                // list holding its one node.
                rebooted = document_.GetModel().Reboot(errors, callProgress, nullptr);
            })) {
            return;
        }
        shown.Hide();
        if (rebooted) {
            app.Prompt().Message(T::kAllDevicesRebooted, PromptIcon::None);
            return;
        }
        // The question is asked only when ReportErrors answers true and at least one entry has the
        // Error rating; entries of other ratings alone do not raise it.
        if (!document_.ReportErrors() || errors.Count(ErrorRating_Error) == 0) return;
        Question question;
        question.text = T::kDisplayRebootErrors;
        question.buttons = QuestionButtons::YesNo;
        question.icon = PromptIcon::Warning;
        // ShowErrorDialog is called for either answer; Yes or No only decides the flag it is
        // given.
        app.ShowErrorDialog(app.Prompt().Ask(question) == PromptAnswer::Yes);
    });
}

void DeviceCommands::OnSelfTestDiscoverCompare() {
    document_.RunGuarded([&] {
        // The configuration and the discovery would work the same devices.
        if (document_.RefuseWhenBusy()) return;
        ZoApp& app = document_.App();
        ConfigureCommands(document_).OnConfigure(ConfigureKind::Full);
        std::unique_ptr<ZoThread>& slot = document_.WorkerSlot();
        // A plain pointer, kept to recognise the worker. The slot owns the thread and may delete
        // it during the wait below.
        ZoThread* configure = slot.get();
        if (configure == nullptr) {
            // Configure All was refused and has said why: nothing was
            // configured to compare with.
            app.Prompt().Message(T::kFail, PromptIcon::None);
            return;
        }
        // Once the worker has left the slot it has ended (and may be gone).
        WaitModally([&] {
            // The order of the two tests matters. Once the slot holds something else, configure
            // may point to a deleted thread, and the short circuit keeps GetExitCode from being
            // called on it.
            return slot.get() != configure || configure->GetExitCode() != kWorkerExitRunning;
        });

        ExceptionAccumulator& errors = app.GetErrorAccumulator();
        SelfTestModel discovered;
        discovered.Set(std::make_unique<ZoModel>());
        ZoModel& model = *discovered.Get();
        // No model lock is taken, because the discovery fills a model that belongs to this test
        // alone. Its return value is dropped: the comparison below decides the result.
        if (!RunDeviceCall(document_,
                           [&](QvProgress& progress) { (void)model.Discover(progress, errors); })) {
            return;
        }
        const bool identical = IsIdentical(model.Compare(document_.GetModel(), errors));
        // Has to follow Compare, which reads the model. Done before the box, so the model and its
        // temporary signals are not kept while the box is open.
        discovered.Reset();
        app.Prompt().Message(identical ? T::kPass : T::kFail, PromptIcon::None);
    });
}

void DeviceCommands::OnSelfTestSaveReload() {
    document_.RunGuarded([&] {
        if (document_.RefuseWhenBusy()) return;
        ZoApp& app = document_.App();
        // Declared before readBack and so destroyed after it: the folder and its file are still
        // there for as long as the model read from them exists.
        PrivateFolder folder;
        // Without a folder Path() is empty and this is just the bare file name. The Made() test
        // that comes first in the next statement then keeps the save from writing to the current
        // directory.
        const std::string path = (folder.Path() / T::kSelfTestFileName).string();
        // The document's own save, without its file name and modified flag.
        const bool saved = folder.Made() && document_.OnSaveDocument(path);
        document_.BeginCommand();
        ExceptionAccumulator& errors = app.GetErrorAccumulator();
        SelfTestModel readBack;
        if (saved) {
            // Only a QvException counts as a failed read; other exceptions go on to the guard. Set
            // runs only after the load has returned, so a failed load leaves readBack empty.
            try {
                readBack.Set(LoadModelFromFile(path, false, errors));
            } catch (const QvException&) {
                // A read that ended early leaves no model to compare.
            }
        }
        // A folder that was not made, a failed save and a failed read all arrive here as a null
        // model, which gives "Fail" without calling Compare.
        const bool identical = readBack.Get() != nullptr &&
                               IsIdentical(readBack.Get()->Compare(document_.GetModel(), errors));
        readBack.Reset();
        if (document_.ReportErrors()) document_.AnnounceErrors(true);
        app.Prompt().Message(identical ? T::kPass : T::kFail, PromptIcon::None);
    });
}

// The handlers capture this, and each also keeps a copy of owner so that the object lives as long
// as they do. With a null owner nothing is kept alive, and the caller must make this object
// outlast its registrations.
void DeviceCommands::Register(CommandRegistry& registry, std::shared_ptr<const void> owner) {
    using namespace CommandId;
    // Grey for a selection that names no node; run anyway, the handler's
    // lookup fails and the guard shows why.
    registry.Register(
        kRequestDeviceReboot, [this, owner] { OnRequestDeviceReboot(); },
        [this, owner] {
            return CommandState{!document_.IsBusy() && SelectedDevice() != nullptr, false, ""};
        },
        [this, owner] {
            // Stale means that a key is selected but LookupNode finds no node for it. The command
            // may then run although its state is grey; when the document is busy it may not run in
            // either case.
            const std::uint32_t key = document_.GetSelectedNodeKey();
            const bool stale = key != ZoDocument::kNoNode && document_.HasSelectedNode() &&
                               document_.LookupNode(key) == nullptr;
            return !document_.IsBusy() && (stale || SelectedDevice() != nullptr);
        });
    registry.Register(
        kRebootAllDevices, [this, owner] { OnRebootAllDevices(); },
        [this, owner] {
            return CommandState{document_.EnableWhenModelNotEmpty(), false, ""};
        });
    // The self-tests are registered with a handler alone, so refusing to start while the document
    // is busy rests on the check at the top of each handler.
    registry.Register(kSelfTestDiscoverCompare, [this, owner] { OnSelfTestDiscoverCompare(); });
    registry.Register(kSelfTestSaveReload, [this, owner] { OnSelfTestSaveReload(); });
}

void RegisterDeviceCommands(ZoDocument& document, CommandRegistry& registry) {
    auto commands = std::make_shared<DeviceCommands>(document);
    // The object is handed over as its own owner. When this function returns, the copies held by
    // the handlers are what keeps it alive.
    commands->Register(registry, commands);
    RegisterToggleCommands(document, registry);
}

}  // namespace qv
