// Cancel of the long device operations at a facility's size, on the
// program's desktop (offscreen): 100 generated systems (GeneratedConfig.h,
// 600 devices) against the device simulator serving the same devices
// (FacilityNetwork.h) over the program's Ethernet link in process
// (FacilityLink.h), with the program's own time-outs. Configure All, Verify
// and Discover System each run once whole (their length), then twenty times
// cancelled by the progress window's Cancel button, try i at (i + 0.5) / 20
// of that length after the operation's worker started.
//
// Each try is timed from the click on Cancel (which asks the worker to stop)
// to the worker's end (its last message posted) and to the progress window's
// close with the system idle again. It also counts the requests the devices
// received after the click and says how late the click came after its point
// (the window's thread busy with something else).
//
// Prints each try and, per operation, the max and median of the twenty.
// Goal: every try ends and closes within 0.5 s.

// The program's model first: it names things Qt defines as macros.
#include "hwdb/SignalCatalogue.h"
#include "modelaccess/ZoModel.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FacilityLink.h"
#include "FacilityNetwork.h"
#include "GeneratedConfig.h"
#include "test_support/TempDir.h"
#include "app/CompareCommands.h"
#include "app/ConfigureCommands.h"
#include "app/DiscoveryCommands.h"
#include "app/LinkCommands.h"
#include "app/WorkerMessages.h"
#include "app/ZoCmdLineInfo.h"
#include "app/ZoApp.h"
#include "app/ZoDocument.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "net/sim/SimNetwork.h"
#include "net/sim/SimScenario.h"
#include "ui/DesktopSession.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSystems = 100;
constexpr int kTries = 20;
constexpr double kGoalSeconds = 0.5;
// A run that has not ended by then has gone wrong.
constexpr std::chrono::minutes kRunLimit{10};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Passes the worker's messages on to the window, noting when the operation
// started and when its worker ended (posted on the worker's thread).
class TimedMessageSink : public IWorkerMessageSink {
public:
    explicit TimedMessageSink(IWorkerMessageSink& window) : window_(window) {}

    void Post(WorkerMessage message) override {
        const auto now = Clock::now().time_since_epoch().count();
        if (IsStartMessage(message)) started_.store(now);
        if (message == WorkerMessage::Finished || message == WorkerMessage::Cancelled) {
            ended_.store(now);
        }
        window_.Post(message);
    }
    void Reset() {
        started_.store(0);
        ended_.store(0);
    }
    std::optional<Clock::time_point> Started() const { return At(started_.load()); }
    std::optional<Clock::time_point> Ended() const { return At(ended_.load()); }

private:
    static std::optional<Clock::time_point> At(Clock::rep ticks) {
        if (ticks == 0) return std::nullopt;
        return Clock::time_point(Clock::duration(ticks));
    }
    IWorkerMessageSink& window_;
    std::atomic<Clock::rep> started_{0};
    std::atomic<Clock::rep> ended_{0};
};

// Answers the boxes: Yes to a question before the operation runs (the VM
// tables' clearing), No to the offer to list the errors, OK otherwise.
class BoxAnswerer {
public:
    BoxAnswerer() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            QAbstractButton* answer = box->button(QMessageBox::No);
            const QString text = box->text();
            texts.push_back(text.left(200).toStdString());
            if (answer == nullptr || !text.contains(QStringLiteral("Display"))) {
                answer = box->button(QMessageBox::Yes);
            }
            if (answer == nullptr) answer = box->button(QMessageBox::Ok);
            if (answer != nullptr) {
                answer->click();
            } else {
                box->reject();
            }
        });
        timer_.start();
    }
    // The texts of the boxes answered, in order.
    std::vector<std::string> texts;

private:
    QTimer timer_;
};

struct Try {
    double at = 0;           // seconds after the worker started
    double clickLate = 0;    // the click came this long after its point
    double toWorkerEnd = 0;  // from the click
    double toClosed = 0;     // from the click: the window gone, the system idle
    std::size_t requestsAfter = 0;
    std::string titleAtClick;
};

struct Operation {
    const char* name;
    std::uint32_t command;
    bool fromEmptyDocument;
};

const Operation kOperations[] = {
    {"Configure All", CommandId::kConfigureAll, false},
    {"Verify", CommandId::kVerifyConfiguration, false},
    {"Discover System", CommandId::kDiscoverSystem, true},
};

class Desktop {
public:
    Desktop()
        : dir_("qvcancel"),
          session_(dir_.Path() / "QvTessaly.conf"),
          link_(network_, SessionTiming{}) {
        sim::ParseScenario(bench::FacilityScenario(kSystems)).Populate(network_);
        file_ = (dir_.Path() / "facility.zcf").string();
        std::ofstream(file_, std::ios::binary)
            << bench::GenerateConfig(kSystems, bench::GeneratedVMs::WithinDiscoveryLimit);
        const std::string database = std::string(QV_SOURCE_DATA_DIR) + "/QvTessaly.ini";
        const char* argv[] = {"qvtessaly", "-ini", database.c_str(), file_.c_str()};
        ZoCmdLineInfo commandLine;
        commandLine.Parse(4, argv);
        std::ostringstream out;
        (void)session_.Start(commandLine, out);
        session_.Window().resize(1280, 800);
        Settle();
        if (!Document().GetLink().EstablishLink(false, CommLinkType_Ethernet,
                                                bench::SimEthernetLink::Settings())) {
            throw std::runtime_error("bench: the desktop did not take the Ethernet link");
        }
        IWorkerMessageSink* window = ConfigureServices::Instance().GetWorkerSink();
        if (window == nullptr) throw std::runtime_error("bench: no worker sink");
        sink_ = std::make_unique<TimedMessageSink>(*window);
        ConfigureServices::Instance().SetWorkerSink(sink_.get());
    }
    ~Desktop() { ConfigureServices::Instance().SetWorkerSink(nullptr); }

    ZoDocument& Document() { return *session_.Document(); }
    static void Settle() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

    void Prepare(const Operation& operation) {
        Document().SetModifiedFlag(false);
        if (operation.fromEmptyDocument) {
            (void)session_.Invoke(CommandId::kFileNew);
        } else if (Document().GetPathName() != file_) {
            session_.OpenFiles({file_});
        }
        Settle();
        Document().SetModifiedFlag(false);
    }

    // Runs the operation; with a point, clicks Cancel that long after its
    // worker started. Answers the try's figures and the run's length.
    std::pair<Try, double> Run(const Operation& operation, std::optional<double> cancelAt) {
        Prepare(operation);
        sink_->Reset();
        const std::size_t boxesBefore = boxes_.texts.size();
        const bool whole = !cancelAt;
        Try t;
        std::optional<Clock::time_point> clicked;
        std::optional<Clock::time_point> closed;
        std::size_t requestsAtClick = 0;
        bool launched = false;
        bool done = false;
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = session_.Window().findChild<ui::ProgressDialog*>();
            const auto started = sink_->Started();
            if (!started || dialog == nullptr) return;
            if (cancelAt && !clicked) {
                const auto point =
                    *started + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(*cancelAt));
                const auto now = Clock::now();
                if (now < point) return;
                // An operation that ended before its point is not clicked.
                if (sink_->Ended()) cancelAt.reset();
                auto* cancel =
                    dialog->findChild<QPushButton*>(QStringLiteral("c%1").arg(
                        ui::progress_dialog_id::kCancel));
                auto* title = dialog->findChild<QLabel*>(
                    QStringLiteral("c%1").arg(ui::progress_dialog_id::kTitle));
                if (!cancelAt || cancel == nullptr || !cancel->isVisible() ||
                    !cancel->isEnabled()) {
                    return;
                }
                t.at = *cancelAt;
                t.clickLate = Seconds(now - point);
                t.titleAtClick = title != nullptr ? title->text().toStdString() : "";
                requestsAtClick = network_.LogSize();
                clicked = Clock::now();
                cancel->click();
                return;
            }
            if (!closed && sink_->Ended() && !dialog->isVisible() && !Document().IsBusy()) {
                closed = Clock::now();
                done = true;
            }
        });
        watch.start();
        const auto start = Clock::now();
        launched = session_.Invoke(operation.command);
        Settle();
        // Refused before its worker started: nothing to wait for.
        if (!sink_->Started() && !Document().IsBusy()) launched = false;
        while (launched && !done && Clock::now() - start < kRunLimit) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            20);
        }
        watch.stop();
        // The boxes of the end are answered.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        if (whole) {
            // The errors (not the warnings) the whole run listed, in short.
            const ExceptionAccumulator& errors = Document().App().GetErrorAccumulator();
            std::printf("  %s: %d errors listed\n", operation.name,
                        errors.Count(ErrorRating_Error));
            int shown = 0;
            for (const auto& error : errors.Errors()) {
                if (error->GetRating() != ErrorRating_Error || ++shown > 3) continue;
                std::printf("    %s\n", error->GetText());
            }
        }
        if (!sink_->Started() && !Document().IsBusy()) {
            // Refused before its worker started: the boxes say why.
            t.at = -2;
            for (std::size_t i = boxesBefore; i < boxes_.texts.size(); ++i) {
                std::printf("    box: %s\n", boxes_.texts[i].c_str());
            }
            return {t, 0.0};
        }
        if (!done || !sink_->Started() || !sink_->Ended()) {
            std::string boxes;
            for (const std::string& text : boxes_.texts) boxes += "\n  box: " + text;
            throw std::runtime_error(
                fmt::format("bench: {} did not run to its end{}", operation.name, boxes));
        }
        const double length = Seconds(*sink_->Ended() - *sink_->Started());
        if (clicked) {
            t.toWorkerEnd = Seconds(*sink_->Ended() - *clicked);
            t.toClosed = Seconds(*closed - *clicked);
            t.requestsAfter = network_.LogSize() - requestsAtClick;
        } else {
            // It ended before its point (or ran whole): the boxes say why.
            t.at = -1;
            for (std::size_t i = boxesBefore; i < boxes_.texts.size(); ++i) {
                std::printf("    box: %s\n", boxes_.texts[i].c_str());
            }
        }
        return {t, length};
    }

private:
    test_support::TempDir dir_;
    ui::DesktopSession session_;
    sim::SimNetwork network_;
    bench::SimEthernetLink link_;
    std::string file_;
    std::unique_ptr<TimedMessageSink> sink_;
    BoxAnswerer boxes_;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

}  // namespace
}  // namespace qv

int main() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    char name[] = "bench_desktop_cancel";
    char* qtArgv[] = {name, nullptr};
    QApplication application(qtArgc, qtArgv);
    struct Summary {
        const char* name;
        double length;
        std::vector<double> toEnd, toClosed;
        std::size_t maxRequests = 0;
        double maxLate = 0;
    };
    std::vector<Summary> summaries;
    {
        auto desktop = std::make_unique<qv::Desktop>();
        for (const qv::Operation& operation : qv::kOperations) {
            const double length = desktop->Run(operation, std::nullopt).second;
            std::printf("%s: %.2f s whole\n", operation.name, length);
            Summary summary{operation.name, length, {}, {}};
            for (int i = 0; i < qv::kTries; ++i) {
                const double at = length * (i + 0.5) / qv::kTries;
                const qv::Try t = desktop->Run(operation, at).first;
                if (t.at < 0) {
                    std::printf("  try %2d at %6.2f s: %s\n", i + 1, at,
                                t.at < -1 ? "refused before it started" : "ended before the click");
                    continue;
                }
                summary.toEnd.push_back(t.toWorkerEnd);
                summary.toClosed.push_back(t.toClosed);
                summary.maxRequests = std::max(summary.maxRequests, t.requestsAfter);
                summary.maxLate = std::max(summary.maxLate, t.clickLate);
                std::printf(
                    "  try %2d at %6.2f s: worker ended %4.0f ms, window closed %4.0f ms after the "
                    "click; %3zu requests after it; click %3.0f ms late; at \"%s\"\n",
                    i + 1, at, t.toWorkerEnd * 1e3, t.toClosed * 1e3, t.requestsAfter,
                    t.clickLate * 1e3, t.titleAtClick.c_str());
                std::fflush(stdout);
            }
            summaries.push_back(std::move(summary));
        }
    }
    std::printf("\nCancel at %d devices, %d tries each (from the click):\n", qv::kSystems * 6,
                qv::kTries);
    bool met = true;
    for (const Summary& s : summaries) {
        const double maxEnd = s.toEnd.empty() ? 0 : *std::max_element(s.toEnd.begin(), s.toEnd.end());
        const double maxClosed =
            s.toClosed.empty() ? 0 : *std::max_element(s.toClosed.begin(), s.toClosed.end());
        met = met && maxEnd <= qv::kGoalSeconds && maxClosed <= qv::kGoalSeconds;
        std::printf(
            "%-15s worker end max %4.0f ms, median %4.0f ms; window closed max %4.0f ms, median "
            "%4.0f ms; requests after the click max %zu; click late max %.0f ms (%zu tries)\n",
            s.name, maxEnd * 1e3, qv::Median(s.toEnd) * 1e3, maxClosed * 1e3,
            qv::Median(s.toClosed) * 1e3, s.maxRequests, s.maxLate * 1e3, s.toEnd.size());
    }
    std::printf("goal: every try within %.0f ms: %s\n", qv::kGoalSeconds * 1e3,
                met ? "met" : "NOT met");
    qv::SignalCatalogue::DestroyInstance();
    return 0;
}
