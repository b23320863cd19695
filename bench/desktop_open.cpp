// The desktop at the size of a real facility: generated systems of 3, 10, 30
// and 100 (GeneratedConfig.h) opened through the program's own desktop
// session on the offscreen platform, timed from the open command until both
// trees and the property pane are filled; the batch open of the same file
// (the model read from the file and nothing else) timed in the same run is
// the baseline. The same open over a loaded system of the same size (a copy
// of the file opened over the file, the old model going as the new one comes),
// through the desktop, through the automation's OpenFile and in the batch
// (a model read while another is held, which then goes), and closing and
// File > New over each size. Then single-node actions on the 30-system file:
// selecting an enclosure, a VM and a channel (the property pages filled),
// switching the tree tabs, renaming a VM and deleting a channel.
//
// The summary prints each goal with its figure: the desktop open, the open
// over a loaded system on every path, closing and File > New within twice
// the batch open plus 300 ms, ten times the data within eleven times the
// time, every single-node action under 50 ms.
//
// A modal box that opens during the run (none should) is closed at once and
// named in the summary.

// The program's model first: it names things Qt defines as macros.
#include "hwdb/SignalCatalogue.h"
#include "modelaccess/ZoModel.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <QApplication>
#include <QDialog>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchTimes.h"
#include "GeneratedConfig.h"
#include "test_support/TempDir.h"
#include "app/Automation.h"
#include "app/CommandRegistry.h"
#include "app/ZoCmdLineInfo.h"
#include "app/ZoDocument.h"
#include "configfile/ModelFile.h"
#include "foundation/ExceptionAccumulator.h"
#include "ui/DesktopSession.h"
#include "ui/MainWindow.h"
#include "ui/views/PropertyPageView.h"
#include "ui/views/TabTreeView.h"
#include "ui/views/ZoTree.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSystems[] = {3, 10, 30, 100};
// The file of the single-node actions; QV_DESKTOP_ACTION_SYSTEMS may name
// a smaller one for a desktop that cannot open this one in useful time.
const int kActionSystems = [] {
    const char* systems = ::getenv("QV_DESKTOP_ACTION_SYSTEMS");
    return systems != nullptr && std::atoi(systems) > 0 ? std::atoi(systems) : 30;
}();
constexpr double kActionGoalSeconds = 0.050;
// Opens of each size; their median is the size's figure.
constexpr int kOpenRepetitions = 5;

// The file of the systems; copy 1 is a second file of the same systems, to
// open over the first.
std::string SystemsPath(int systems, int copy = 0) {
    static std::map<std::pair<int, int>, std::string> paths;
    auto& path = paths[{systems, copy}];
    if (path.empty()) {
        // The generator's files are named by a factor of its sample; these
        // are named by their systems.
        static const test_support::TempDir folder("qvdesk");
        const std::filesystem::path& dir = folder.Path();
        path = (dir / (copy == 0 ? fmt::format("systems-{}.zcf", systems)
                                 : fmt::format("systems-{}-copy-{}.zcf", systems, copy)))
                   .string();
        std::ofstream(path, std::ios::binary) << bench::GenerateConfig(systems);
    }
    return path;
}

// The program's desktop, started once on the smallest file.
class Desktop {
public:
    Desktop() : dir_("qvdesk-pref"), session_(dir_.Path() / "QvTessaly.conf") {
        const std::string database = std::string(QV_SOURCE_DATA_DIR) + "/QvTessaly.ini";
        const std::string first = SystemsPath(kSystems[0]);
        const char* argv[] = {"qvtessaly", "-ini", database.c_str(), first.c_str()};
        ZoCmdLineInfo commandLine;
        commandLine.Parse(4, argv);
        std::ostringstream out;
        (void)session_.Start(commandLine, out);
        session_.Window().resize(1280, 800);
        Settle();
    }

    // Made at the first use; gone before the Qt application (Close).
    static std::unique_ptr<Desktop>& Holder() {
        static std::unique_ptr<Desktop> desktop;
        return desktop;
    }
    static Desktop& Instance() {
        if (!Holder()) Holder() = std::make_unique<Desktop>();
        return *Holder();
    }

    ui::DesktopSession& Session() { return session_; }
    ZoDocument& Document() { return *session_.Document(); }
    ui::TabTreeView& Trees() { return *session_.TreeView(); }

    // Both trees hold items (the pane has had the same hints: it shows the
    // selected node, or its splash while nothing is selected).
    bool Filled() {
        ui::TabTreeView* trees = session_.TreeView();
        return trees != nullptr && session_.PropertyView() != nullptr &&
               trees->HardwareTree()->topLevelItemCount() > 0 &&
               trees->VirtualMatrixTree()->topLevelItemCount() > 0;
    }
    // The events the last step posted.
    static void Settle() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

    // Opens the file (when another is open) and answers whether it filled.
    bool Open(const std::string& path) {
        if (Document().GetPathName() == path && Filled()) return true;
        session_.OpenFiles({path});
        Settle();
        return Filled();
    }
    void Close() { Invoke(CommandId::kFileClose); }
    void Invoke(std::uint32_t command) {
        (void)session_.Invoke(command);
        Settle();
    }

private:
    test_support::TempDir dir_;
    ui::DesktopSession session_;
};

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// --- Opening ---------------------------------------------------------------

void BatchOpen(benchmark::State& state) {
    const std::string path = SystemsPath(static_cast<int>(state.range(0)));
    Desktop::Instance();
    for (auto _ : state) {
        const auto start = Clock::now();
        ExceptionAccumulator errors;
        std::unique_ptr<ZoModel> model = LoadModelFromFile(path, false, errors);
        state.SetIterationTime(Since(start));
        if (const QvException* refusal = bench::OpenRefusal(errors)) {
            state.SkipWithError(refusal->GetText());
            break;
        }
        model.reset();
    }
}

void DesktopOpen(benchmark::State& state) {
    const std::string path = SystemsPath(static_cast<int>(state.range(0)));
    Desktop& desktop = Desktop::Instance();
    for (auto _ : state) {
        desktop.Close();
        const auto start = Clock::now();
        desktop.Session().OpenFiles({path});
        Desktop::Settle();
        const bool filled = desktop.Filled();
        state.SetIterationTime(Since(start));
        if (!filled) {
            state.SkipWithError("the trees or the pane stayed empty");
            break;
        }
    }
}

// The open file goes by the command (File > Close, File > New), leaving the
// document empty.
void DropFile(benchmark::State& state, std::uint32_t command) {
    const std::string path = SystemsPath(static_cast<int>(state.range(0)));
    Desktop& desktop = Desktop::Instance();
    for (auto _ : state) {
        if (!desktop.Open(path)) {
            state.SkipWithError("the file did not open");
            break;
        }
        const auto start = Clock::now();
        desktop.Invoke(command);
        state.SetIterationTime(Since(start));
        if (!desktop.Document().IsModelEmpty()) {
            state.SkipWithError("the model stayed");
            break;
        }
    }
}

void DesktopClose(benchmark::State& state) { DropFile(state, CommandId::kFileClose); }
void DesktopNew(benchmark::State& state) { DropFile(state, CommandId::kFileNew); }

// --- Opening over a loaded system ---------------------------------------------

// The file and its copy in turn, each opened over the other; the first is
// opened untimed. open opens the path and answers whether it is the
// document's now, with the views filled.
template <class Open>
void OpenOverLoaded(benchmark::State& state, Open open) {
    const int systems = static_cast<int>(state.range(0));
    const std::string paths[] = {SystemsPath(systems), SystemsPath(systems, 1)};
    Desktop& desktop = Desktop::Instance();
    if (!desktop.Open(paths[0])) {
        state.SkipWithError("the file did not open");
        return;
    }
    int turn = 1;
    for (auto _ : state) {
        const std::string& path = paths[turn++ % 2];
        const auto start = Clock::now();
        const bool opened = open(desktop, path);
        state.SetIterationTime(Since(start));
        if (!opened || desktop.Document().GetPathName() != path) {
            state.SkipWithError("the file did not open over the other");
            break;
        }
    }
}

void DesktopReplace(benchmark::State& state) {
    OpenOverLoaded(state, [](Desktop& desktop, const std::string& path) {
        desktop.Session().OpenFiles({path});
        Desktop::Settle();
        return desktop.Filled();
    });
}

// The automation's OpenFile, as a script calls it over D-Bus.
void AutomationReplace(benchmark::State& state) {
    OpenOverLoaded(state, [](Desktop& desktop, const std::string& path) {
        AutoConfig config;
        config.SetDocument(&desktop.Document());
        const bool opened = config.OpenFile(path);
        Desktop::Settle();
        return opened && desktop.Filled();
    });
}

// The model read from the copy while the file's model is held, which then
// goes as a document's does when another takes its place.
void BatchReplace(benchmark::State& state) {
    const int systems = static_cast<int>(state.range(0));
    const std::string paths[] = {SystemsPath(systems), SystemsPath(systems, 1)};
    Desktop::Instance();
    ExceptionAccumulator errors;
    std::unique_ptr<ZoModel> held = LoadModelFromFile(paths[0], false, errors);
    int turn = 1;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::unique_ptr<ZoModel> model = LoadModelFromFile(paths[turn++ % 2], false, errors);
        held = std::move(model);
        state.SetIterationTime(Since(start));
        if (const QvException* refusal = bench::OpenRefusal(errors)) {
            state.SkipWithError(refusal->GetText());
            break;
        }
    }
}

// --- Single-node actions on the large file ----------------------------------

bool OpenLarge(benchmark::State& state) {
    if (Desktop::Instance().Open(SystemsPath(kActionSystems))) return true;
    state.SkipWithError("the file did not open");
    return false;
}

void ShowTab(int tab) {
    ui::TabTreeView& trees = Desktop::Instance().Trees();
    if (trees.Tabs().TabBar()->currentIndex() != tab) trees.Tabs().TabBar()->setCurrentIndex(tab);
    Desktop::Settle();
}

// Items found by walking down from a top-level item: child indexes in turn.
QTreeWidgetItem* ItemAt(QTreeWidget* tree, int top, std::initializer_list<int> path) {
    QTreeWidgetItem* item = tree->topLevelItem(top);
    for (int index : path) {
        if (item == nullptr) return nullptr;
        item = item->child(index);
    }
    return item;
}

// Selects, in turn, items far apart in the tree: the timed part is the
// selection with what the document and the pane do with it.
void SelectItems(benchmark::State& state, int tab, std::initializer_list<int> path) {
    if (!OpenLarge(state)) return;
    ShowTab(tab);
    ui::TabTreeView& trees = Desktop::Instance().Trees();
    QTreeWidget* tree = tab == 0 ? trees.HardwareTree() : trees.VirtualMatrixTree();
    const int count = tree->topLevelItemCount();
    const int picks[] = {count / 5, count / 2, count * 4 / 5};
    int turn = 0;
    for (auto _ : state) {
        QTreeWidgetItem* item = ItemAt(tree, picks[turn++ % 3], path);
        if (item == nullptr) {
            state.SkipWithError("no such item");
            break;
        }
        const auto start = Clock::now();
        tree->setCurrentItem(item);
        Desktop::Settle();
        state.SetIterationTime(Since(start));
        if (Desktop::Instance().Document().GetSelectedNodeKey() != ui::ZoTree::ItemKey(item)) {
            state.SkipWithError("the document did not follow the selection");
            break;
        }
    }
}

void SelectEnclosure(benchmark::State& state) { SelectItems(state, 0, {}); }
void SelectVM(benchmark::State& state) { SelectItems(state, 1, {}); }
// A VM's first source channel.
void SelectChannel(benchmark::State& state) { SelectItems(state, 1, {0, 0}); }

void SwitchTab(benchmark::State& state) {
    if (!OpenLarge(state)) return;
    QTabBar* bar = Desktop::Instance().Trees().Tabs().TabBar();
    for (auto _ : state) {
        const auto start = Clock::now();
        bar->setCurrentIndex(1 - bar->currentIndex());
        Desktop::Settle();
        state.SetIterationTime(Since(start));
    }
}

void RenameVM(benchmark::State& state) {
    if (!OpenLarge(state)) return;
    ShowTab(1);
    QTreeWidget* tree = Desktop::Instance().Trees().VirtualMatrixTree();
    QTreeWidgetItem* item = tree->topLevelItem(tree->topLevelItemCount() / 2);
    tree->setCurrentItem(item);
    Desktop::Settle();
    const std::uint32_t key = ui::ZoTree::ItemKey(item);
    const QString original = item->text(0);
    int turn = 0;
    for (auto _ : state) {
        // The item may have moved in the sorted tree: found by its key, untimed.
        item = nullptr;
        for (int i = 0; i < tree->topLevelItemCount() && item == nullptr; ++i) {
            if (ui::ZoTree::ItemKey(tree->topLevelItem(i)) == key) item = tree->topLevelItem(i);
        }
        if (item == nullptr) {
            state.SkipWithError("the VM's item went");
            break;
        }
        const QString name = ++turn % 2 == 1 ? QStringLiteral("RENAMED") : original;
        const auto start = Clock::now();
        static_cast<ui::ZoTree*>(tree)->OnEndLabelEdit(item, name);
        Desktop::Settle();
        state.SetIterationTime(Since(start));
    }
}

void DeleteChannel(benchmark::State& state) {
    if (!OpenLarge(state)) return;
    ShowTab(1);
    Desktop& desktop = Desktop::Instance();
    QTreeWidget* tree = desktop.Trees().VirtualMatrixTree();
    int turn = 0;
    for (auto _ : state) {
        // A source channel of VMs far apart, selected untimed.
        const int count = tree->topLevelItemCount();
        QTreeWidgetItem* channel = ItemAt(tree, (turn++ * 7 + count / 3) % count, {0, 0});
        if (channel == nullptr) {
            state.SkipWithError("no channel");
            break;
        }
        tree->setCurrentItem(channel);
        Desktop::Settle();
        const std::uint32_t key = ui::ZoTree::ItemKey(channel);
        const auto start = Clock::now();
        desktop.Document().RunGuarded([&] { desktop.Trees().DeleteSelectedNode(); });
        Desktop::Settle();
        state.SetIterationTime(Since(start));
        if (desktop.Document().LookupNode(key) != nullptr) {
            state.SkipWithError("the channel stayed");
            break;
        }
    }
}

void Register() {
    for (const int systems : kSystems) {
        const int iterations = systems >= 30 ? 1 : 3;
        // Every size is opened the same way: one open a repetition, the
        // median standing. The first open of a size also grows the heap to
        // it; the summary names it apart.
        const std::pair<const char*, void (*)(benchmark::State&)> opens[] = {{"BatchOpen", BatchOpen},
                                                                             {"DesktopOpen", DesktopOpen}};
        for (const auto& [name, function] : opens) {
            benchmark::RegisterBenchmark(name, function)
                ->Arg(systems)
                ->Iterations(1)
                ->Repetitions(kOpenRepetitions)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
        const std::pair<const char*, void (*)(benchmark::State&)> overLoaded[] = {
            {"DesktopReplace", DesktopReplace},
            {"AutomationReplace", AutomationReplace},
            {"BatchReplace", BatchReplace}};
        for (const auto& [name, function] : overLoaded) {
            benchmark::RegisterBenchmark(name, function)
                ->Arg(systems)
                ->Iterations(iterations)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
        const std::pair<const char*, void (*)(benchmark::State&)> goings[] = {
            {"DesktopClose", DesktopClose}, {"DesktopNew", DesktopNew}};
        for (const auto& [name, function] : goings) {
            benchmark::RegisterBenchmark(name, function)
                ->Arg(systems)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    const std::pair<const char*, void (*)(benchmark::State&)> actions[] = {
        {"SelectEnclosure", SelectEnclosure}, {"SelectVM", SelectVM},   {"SelectChannel", SelectChannel},
        {"SwitchTab", SwitchTab},             {"RenameVM", RenameVM}, {"DeleteChannel", DeleteChannel}};
    for (const auto& [name, function] : actions) {
        benchmark::RegisterBenchmark(name, function)
            ->Iterations(6)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

// Closes a modal box that opens during the run; names it for the summary.
class ModalCloser {
public:
    ModalCloser() {
        timer_.setInterval(100);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                closed.push_back(dialog->windowTitle().toStdString());
                dialog->reject();
            }
        });
        timer_.start();
    }
    std::vector<std::string> closed;

private:
    QTimer timer_;
};

const char* Verdict(bool met) { return met ? "met" : "NOT met"; }

void PrintSummary(const bench::TimeReporter& times, const ModalCloser& closer) {
    std::printf("\nGoals\n");
    std::map<int, double> opens;
    for (const int systems : kSystems) {
        const double desktop = times.Seconds(fmt::format("DesktopOpen/{}", systems));
        const double batch = times.Seconds(fmt::format("BatchOpen/{}", systems));
        if (desktop <= 0 || batch <= 0) continue;
        opens[systems] = desktop;
        const double goal = 2 * batch + 0.3;
        std::printf("%3d systems: desktop open %.0f ms, batch open %.0f ms; goal <= 2 x batch + 300 ms = "
                    "%.0f ms: %s\n",
                    systems, desktop * 1e3, batch * 1e3, goal * 1e3, Verdict(desktop <= goal));
    }
    for (const int systems : kSystems) {
        const double batch = times.Seconds(fmt::format("BatchOpen/{}", systems));
        if (batch <= 0) continue;
        const double goal = 2 * batch + 0.3;
        for (const char* name : {"DesktopReplace", "AutomationReplace", "BatchReplace",
                                 "DesktopClose", "DesktopNew"}) {
            const double seconds = times.Seconds(fmt::format("{}/{}", name, systems));
            if (seconds <= 0) continue;
            std::printf(
                "%3d systems: %-17s %.0f ms; goal <= 2 x batch open + 300 ms = %.0f ms: %s\n",
                systems, name, seconds * 1e3, goal * 1e3, Verdict(seconds <= goal));
        }
    }
    for (const auto& [small, large] : {std::pair{3, 30}, std::pair{10, 100}}) {
        if (opens.count(small) == 0 || opens.count(large) == 0) continue;
        const double growth = opens[large] / opens[small];
        std::printf("%d -> %d systems (x10 data): desktop open time x%.2f (medians of %d opens); goal <= x11: "
                    "%s\n",
                    small, large, growth, kOpenRepetitions, Verdict(growth <= 11));
        const double firstSmall = times.FirstSeconds(fmt::format("DesktopOpen/{}", small));
        const double firstLarge = times.FirstSeconds(fmt::format("DesktopOpen/{}", large));
        if (firstSmall > 0 && firstLarge > 0) {
            std::printf("%d -> %d systems: first desktop open of each size (the heap grows to it) %.0f -> %.0f ms, "
                        "x%.2f\n",
                        small, large, firstSmall * 1e3, firstLarge * 1e3, firstLarge / firstSmall);
        }
    }
    for (const char* name : {"SelectEnclosure", "SelectVM", "SelectChannel", "SwitchTab", "RenameVM",
                             "DeleteChannel"}) {
        const double seconds = times.Seconds(name);
        if (seconds <= 0) continue;
        std::printf("%-16s on %d systems: %.1f ms; goal < 50 ms: %s\n", name, kActionSystems,
                    seconds * 1e3, Verdict(seconds < kActionGoalSeconds));
    }
    for (const std::string& title : closer.closed) {
        std::printf("a modal box opened and was closed: \"%s\"\n", title.c_str());
    }
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    char name[] = "bench_desktop_open";
    char* qtArgv[] = {name, nullptr};
    QApplication application(qtArgc, qtArgv);
    qv::ModalCloser closer;
    qv::Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qv::bench::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    qv::PrintSummary(reporter, closer);
    std::fflush(stdout);
    qv::Desktop::Holder().reset();
    return 0;
}
