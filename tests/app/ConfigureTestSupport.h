/*
 * Lets tests run configure commands against an in-memory device layer and look afterwards at what
 * was asked of it. SetUp plugs a progress queue and a configurator factory into the shared
 * ConfigureServices instance, and Restart adds a fresh probe, message sink, document, commands and
 * controller. Work on another thread reports to the sink; FinishWorker waits for its end and
 * replays the messages to the controller on the test's own thread. TearDown drops the document's
 * users, then the document, and then resets the services, which were given pointers into the
 * fixture.
 */
#pragma once
// A document started as the program starts it, with the configure commands
// over scripted device answers and a configurator that records what it was
// asked to do.

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/AppTestSupport.h"
#include "app/ConfigureCommands.h"
#include "app/OperationController.h"
#include "app/Startup.h"
#include "app/WorkerTestSupport.h"
#include "app/Workers.h"
#include "app/ZoCmdLineInfo.h"
#include "app/ZoDocument.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/ZoModel.h"

namespace qv::test_support {

// Device answers by address. A device not listed answers pings and has an
// empty board table and no ASPI factor. Every question is logged.
class ScriptedProbe : public IDeviceProbe {
public:
    // Holds a reference into its probe and must die before it. Construction and destruction move
    // the same counter, so open is back at 0 once the last scope has gone.
    class CountedScope : public Scope {
    public:
        explicit CountedScope(int& open) : open_(open) { ++open_; }
        ~CountedScope() override { --open_; }

    private:
        int& open_;
    };

    std::unique_ptr<Scope> OpenScope() override {
        // Counted before the throws, so a refused attempt shows in scopesOpened but leaves open as
        // it was. With linkError and linkBroken both set, linkError wins.
        ++scopesOpened;
        if (linkError) throw QvError(linkError->c_str(), ErrorRating_Error);
        if (linkBroken) throw std::runtime_error("broken link");
        return std::make_unique<CountedScope>(open);
    }
    bool Ping(ExceptionAccumulator& errors, std::uint32_t id,
              std::chrono::milliseconds /*timeout*/) override {
        log.push_back("ping " + Hex(id));
        if (silent.count(id) == 0) return true;
        errors.Add(QvError(("no answer from " + Hex(id)).c_str(), ErrorRating_Error));
        return false;
    }
    bool GetIOBoardTable(ExceptionAccumulator& errors, std::uint32_t id,
                         std::vector<std::uint16_t>& boardIds) override {
        log.push_back("boards " + Hex(id));
        const auto found = boards.find(id);
        // An address not listed succeeds and leaves boardIds as the caller passed it; one listed
        // without a value fails with an error; one listed with a table, even an empty one,
        // replaces boardIds.
        if (found == boards.end()) return true;
        if (!found->second) {
            errors.Add(QvError("board table refused", ErrorRating_Error));
            return false;
        }
        boardIds = *found->second;
        return true;
    }
    bool GetASPIConversionFactor(ExceptionAccumulator& errors, std::uint32_t id,
                                 std::uint8_t& factor) override {
        log.push_back("aspi " + Hex(id));
        const auto found = aspi.find(id);
        // Unlike the board table, a missing entry fails here, with a warning rather than an error,
        // and factor stays untouched.
        if (found == aspi.end()) {
            errors.Add(QvError("no ASPI", ErrorRating_Warning));
            return false;
        }
        factor = found->second;
        return true;
    }

    // Gives lower-case digits without a 0x prefix, so a ping of address 0x1A0 is logged as "ping
    // 1a0".
    static std::string Hex(std::uint32_t id) {
        std::ostringstream out;
        out << std::hex << id;
        return out.str();
    }

    std::set<std::uint32_t> silent;  // addresses that do not answer pings
    std::map<std::uint32_t, std::optional<std::vector<std::uint16_t>>> boards;  // none: fails
    std::map<std::uint32_t, std::uint8_t> aspi;
    std::optional<std::string> linkError;
    bool linkBroken = false;
    std::vector<std::string> log;
    int scopesOpened = 0;
    int open = 0;
};

// What the configurators of a test were asked, in order, from any thread.
struct ConfiguratorLog {
    void Add(std::string line) {
        std::lock_guard guard(mutex);
        lines.push_back(std::move(line));
    }
    std::vector<std::string> Lines() {
        // Returns a copy made under the lock, so the caller can walk it while a worker still adds
        // lines.
        std::lock_guard guard(mutex);
        return lines;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

class RecordingConfigurator : public IModelConfigurator {
public:
    explicit RecordingConfigurator(std::shared_ptr<ConfiguratorLog> log) : log_(std::move(log)) {}
    void SetFragmentationOptions(bool configure, bool enabled) override {
        // The flags become digits: configure true with enabled false is logged as "fragmentation
        // 10".
        log_->Add("fragmentation " + std::to_string(configure) + std::to_string(enabled));
    }
    void Configure(ExceptionAccumulator& errors, QvProgress& /*progress*/,
                   ConfigureKind kind) override {
        log_->Add("all " + std::to_string(static_cast<int>(kind)));
        // The call is logged first, so a refused one shows in the log too. The failure goes into
        // errors and is not thrown.
        if (failKind && *failKind == kind) {
            errors.Add(QvError("device refused", ErrorRating_Error));
        }
    }
    void ConfigureItem(ExceptionAccumulator& /*errors*/, QvProgress& /*progress*/,
                       ConfigNode* node, ConfigureKind kind) override {
        log_->Add("item " + node->GetName() + " " + std::to_string(static_cast<int>(kind)));
    }
    std::optional<ConfigureKind> failKind;

private:
    // Shared with the fixture, so the lines outlive the configurator that wrote them.
    std::shared_ptr<ConfiguratorLog> log_;
};

class ConfigureTest : public AppTest {
protected:
    void SetUp() override {
        // A fatal failure in StartUp ends SetUp here, before anything is plugged into the
        // services.
        ASSERT_NO_FATAL_FAILURE(StartUp());
        ConfigureServices& services = ConfigureServices::Instance();
        services.ResetForTests();
        services.SetProgressSink(&progressQueue_);
        // The lambda reads log_ and failKind_ when a configurator is made, not now. A test can
        // thus set failKind_ after SetUp, and Restart need not install the factory again.
        services.SetConfiguratorFactory([this](ZoDocument&) {
            auto configurator = std::make_unique<RecordingConfigurator>(log_);
            configurator->failKind = failKind_;
            return configurator;
        });
        Restart();
    }
    // A new document, empty, with new device answers, a new message sink and
    // nothing recorded.
    void Restart() {
        // The controller points at the document and the commands were built on it, so both go
        // first. The document in turn goes before the probe and the sink are replaced.
        controller_.reset();
        commands_.reset();
        document_.reset();
        ConfigureServices& services = ConfigureServices::Instance();
        auto probe = std::make_unique<ScriptedProbe>();
        // Taken before the move, because ownership passes to the services with the next call.
        probe_ = probe.get();
        services.SetDeviceProbe(std::move(probe));
        sink_ = std::make_unique<RecordingSink>();
        services.SetWorkerSink(sink_.get());
        log_->lines.clear();
        failKind_.reset();
        // Answers left over from an earlier part of a test would otherwise be there for the next
        // part's questions.
        ports_.prompt.answers.clear();
        ports_.prompt.messages.clear();
        ports_.prompt.questions.clear();
        ports_.frame.calls.clear();
        document_ = std::make_unique<ZoDocument>(App());
        commands_ = std::make_unique<ConfigureCommands>(*document_);
        controller_ = std::make_unique<OperationController>(App());
        controller_->SetDocument(document_.get());
    }
    void TearDown() override {
        controller_.reset();
        commands_.reset();
        document_.reset();
        ConfigureServices::Instance().ResetForTests();
    }

    ZoDocument& Doc() { return *document_; }
    ZoModel& Model() { return document_->GetModel(); }
    ExceptionAccumulator& Errors() { return App().GetErrorAccumulator(); }

    Enclosure* AddEnclosure(const std::string& name, ZoCoreRootNode kind, std::int32_t slots,
                            std::uint32_t address, std::vector<std::uint16_t> boards = {}) {
        BuildDecorator build(Model());
        return build.CreateEnclosureNode({name, "label", slots, kind, std::move(boards), address, 0});
    }
    // The sample studio: two Torvanes hosting VMs, panels and accessories.
    void OpenSample() {
        // Works on a copy in dir_, so that saving the document leaves the shared sample alone;
        // overwrite_existing lets a test open it more than once.
        const auto file = dir_ / "studio.zcf";
        std::filesystem::copy_file(kSampleFolder / "studio-torvane.zcf", file,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(Doc().OpenFile(file.string()));
        Errors().Clear();
    }
    // The index of the frame call; -1 when it was not made.
    int FrameCall(const std::string& call) const {
        // Gives the first match, so two results can be compared to check that one call came before
        // another.
        for (std::size_t i = 0; i < ports_.frame.calls.size(); ++i) {
            if (ports_.frame.calls[i] == call) return static_cast<int>(i);
        }
        return -1;
    }
    // Waits for the worker's end and hands its messages to the operation
    // controller, as the main window does.
    void FinishWorker() {
        // When the wait fails, the assertion leaves this method with nothing handed over, but the
        // calling test runs on unless it checks for that.
        ASSERT_TRUE(sink_->WaitForEnd());
        for (WorkerMessage message : sink_->Messages()) controller_->OnWorkerMessage(message);
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& shown : ports_.prompt.messages) texts.push_back(shown.text);
        return texts;
    }
    std::vector<std::string> Questions() const {
        std::vector<std::string> texts;
        for (const auto& asked : ports_.prompt.questions) texts.push_back(asked.text);
        return texts;
    }
    std::vector<std::string> ErrorTexts(const ExceptionAccumulator& errors) const {
        std::vector<std::string> texts;
        // The text carries the rating: "no answer" raised with ErrorRating_Error reads "error: no
        // answer".
        for (const auto& e : errors.Errors()) texts.push_back(e->GetText());
        return texts;
    }
    bool Logged(const std::string& line) {
        for (const std::string& l : log_->Lines()) {
            if (l == line) return true;
        }
        return false;
    }

    // Not owned. Restart puts a new probe here, so answers must be scripted after it and older
    // copies of the pointer dropped.
    ScriptedProbe* probe_ = nullptr;
    std::unique_ptr<RecordingSink> sink_;
    ProgressEventQueue progressQueue_;
    std::shared_ptr<ConfiguratorLog> log_ = std::make_shared<ConfiguratorLog>();
    // Copied into a configurator at its creation, so it must be set before the command that makes
    // one.
    std::optional<ConfigureKind> failKind_;
    std::unique_ptr<ZoDocument> document_;
    std::unique_ptr<ConfigureCommands> commands_;
    std::unique_ptr<OperationController> controller_;
};

}  // namespace qv::test_support
