#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppPreferences.h"
#include "app/AppTestSupport.h"
#include "app/CommandRegistry.h"
#include "app/DocumentStartupHost.h"
#include "app/DocumentTexts.h"
#include "app/FoundSystemSupport.h"
#include "app/OperationTexts.h"
#include "app/Startup.h"
#include "app/WorkerTestSupport.h"
#include "app/WorkerThread.h"
#include "app/ZoCmdLineInfo.h"
#include "app/ZoDocument.h"
#include "foundation/AtomicFile.h"
#include "foundation/OperationCancelled.h"
#include "foundation/QvError.h"
#include "foundation/TypedErrors.h"
#include "hwdb/SignalCatalogue.h"
#include "model/AbstractController.h"
#include "model/BindableNode.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test_support::ReadText;
using test_support::WriteText;

const fs::path& kDocSamples = test_support::kSampleFolder;
const fs::path kTestData = fs::path(QV_TEST_DATA_DIR);
const std::string& kDatabase = test_support::kShippedDatabase;

// Every hint a listener was given, in order (none: a plain update).
class DocRecordingListener : public IDocumentListener {
public:
    // Keeps a copy of the hint, since the pointer belongs to the caller; a null pointer becomes an
    // empty entry, so plain updates are counted in order too.
    void OnDocumentUpdate(const ZoViewHint* hint) override {
        hints.push_back(hint ? std::optional<ZoViewHint>(*hint) : std::nullopt);
    }
    int Count(ZoViewHintKind kind) const {
        int count = 0;
        // Reads as (hint && hint->kind == kind) ? 1 : 0, so an empty entry, a plain update, counts
        // for no kind.
        for (const auto& hint : hints) count += hint && hint->kind == kind ? 1 : 0;
        return count;
    }
    std::vector<std::optional<ZoViewHint>> hints;
};

// File writing that fails at the rename, the last step before the new file
// would take the old one's place.
class FailingWriteSteps : public FileWriteSteps {
public:
    // Fails without touching either file and sets errno first, because the message of the failed
    // save is made from it ("Input/output error" for EIO).
    bool Rename(const std::string& from, const std::string& to) override {
        if (failRename) {
            errno = EIO;
            return false;
        }
        return FileWriteSteps::Rename(from, to);
    }
    // Off at first, so the fixture's document writes real files until a test switches it on.
    bool failRename = false;
};

using test_support::IdleThread;

// Gives each test a document on a started application, with two listeners and a write path that
// can be made to fail.
class ZoDocumentTest : public test_support::AppTest {
protected:
    void SetUp() override {
        // A start-up that failed ends the setup here, before a document is built on it.
        ASSERT_NO_FATAL_FAILURE(StartUp());
        document_ = std::make_unique<ZoDocument>(App(), steps_);
        document_->AddListener(first_);
        document_->AddListener(second_);
    }
    // The listeners are declared after the document and would be destroyed before it, while still
    // registered. Dropping the document first avoids that.
    void TearDown() override { document_.reset(); }

    ZoDocument& Doc() { return *document_; }

    // A copy of the sample in the test's folder.
    std::string Sample(const std::string& name = "studio-torvane.zcf",
                       const std::string& as = "studio.zcf") {
        // Works on a copy, so that a save cannot change the shipped sample. Overwriting lets a
        // test ask for the same name in several rounds and get the original contents back.
        const fs::path file = dir_ / as;
        fs::copy_file(kDocSamples / name, file, fs::copy_options::overwrite_existing);
        return file.string();
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& shown : ports_.prompt.messages) texts.push_back(shown.text);
        return texts;
    }
    bool Shown(const std::string& text) const {
        for (const auto& shown : ports_.prompt.messages) {
            if (shown.text == text) return true;
        }
        return false;
    }
    // Forgets what was recorded so far, such as the hints of an open used as setup. Queued answers
    // that were not taken yet stay queued.
    void ClearRecords() {
        first_.hints.clear();
        second_.hints.clear();
        ports_.prompt.messages.clear();
        ports_.prompt.questions.clear();
        ports_.dialogs.requests.clear();
    }
    // The filled slot alone makes the document busy; no thread is started, so nothing has to be
    // waited for.
    void MakeBusy() { Doc().WorkerSlot() = std::make_unique<IdleThread>(); }

    FailingWriteSteps steps_;
    std::unique_ptr<ZoDocument> document_;
    DocRecordingListener first_;
    DocRecordingListener second_;
};

// --- Selection -------------------------------------------------------------------------------

TEST_F(ZoDocumentTest, CurrentTabChangesOnlyToAnotherTabOfAtMostFour) {
    // A new document shows tab 0 and has 2 as its previous tab. The refused calls, for the tab
    // already shown and for tab 5, leave that 2 in place; only the change to tab 1 turns it into
    // 0.
    EXPECT_EQ(Doc().GetCurrentTab(), 0);
    EXPECT_EQ(Doc().GetPreviousTab(), 2);
    EXPECT_FALSE(Doc().SetCurrentTab(0));
    EXPECT_EQ(Doc().GetPreviousTab(), 2);
    EXPECT_FALSE(Doc().SetCurrentTab(5));
    EXPECT_TRUE(Doc().SetCurrentTab(1));
    EXPECT_EQ(Doc().GetPreviousTab(), 0);
    EXPECT_EQ(Doc().GetCurrentTab(), 1);
}

TEST_F(ZoDocumentTest, SelectionIsKeptPerTreeTabAndNotForTabTwo) {
    Doc().SelectNode("RTR-A", ConfigNodeType_Enclosure, 7);
    Doc().SetCurrentTab(1);
    Doc().SelectNode("Program", ConfigNodeType_VirtualMatrix, 9);
    Doc().SetCurrentTab(2);
    // Tab 2 has no tree, so this selection is dropped and the getters answer with the empty values
    // instead of those of another tab.
    Doc().SelectNode("ignored", ConfigNodeType_Signal, 11);
    EXPECT_EQ(Doc().GetSelectedNodeType(), ConfigNodeType_Unclassified);
    EXPECT_EQ(Doc().GetSelectedNodeName(), "");
    EXPECT_EQ(Doc().GetSelectedNodeKey(), ZoDocument::kNoNode);

    Doc().SetCurrentTab(0);
    EXPECT_EQ(Doc().GetSelectedNodeName(), "RTR-A");
    EXPECT_EQ(Doc().GetSelectedNodeKey(), 7u);
    // Clears the name and the type of tab 0 only. The key stays 7, so a key alone does not tell
    // that something is selected.
    Doc().ClearSelection(0);
    EXPECT_EQ(Doc().GetSelectedNodeName(), "");
    EXPECT_EQ(Doc().GetSelectedNodeType(), ConfigNodeType_Unclassified);
    EXPECT_EQ(Doc().GetSelectedNodeKey(), 7u);  // ids stay
    Doc().SetCurrentTab(1);
    EXPECT_EQ(Doc().GetSelectedNodeName(), "Program");
    // Called while tab 1 is shown, whose selection had survived the clearing of tab 0.
    Doc().ClearSelection(ZoDocument::kAllTabs);
    EXPECT_EQ(Doc().GetSelectedNodeName(), "");
}

// --- Hints -----------------------------------------------------------------------------------

TEST_F(ZoDocumentTest, AHintReachesEveryListenerButTheSenderOnce) {
    DocRecordingListener third;
    Doc().AddListener(third);
    // The second registration must be ignored, or the hint below would be counted twice for this
    // listener.
    Doc().AddListener(third);  // once only
    const ZoViewHint hint(ZoViewHintKind::NodeChanged, 42);
    // The sender is left out, since a view that made a change has already shown it.
    Doc().UpdateAllViews(&second_, hint);
    ASSERT_EQ(first_.hints.size(), 1u);
    EXPECT_EQ(*first_.hints[0], hint);
    EXPECT_TRUE(second_.hints.empty());
    EXPECT_EQ(third.hints.size(), 1u);

    // Also needed for the test itself: the listener is a local that is gone before the document.
    Doc().RemoveListener(third);
    // No sender and no hint: all registered listeners are told, with a null hint.
    Doc().UpdateAllViews(nullptr);
    EXPECT_EQ(third.hints.size(), 1u);
    ASSERT_EQ(first_.hints.size(), 2u);
    EXPECT_FALSE(first_.hints[1].has_value());
}

TEST_F(ZoDocumentTest, AListenerThatLeavesWhileTheOthersAreToldIsNotCalled) {
    struct Leaving : IDocumentListener {
        ZoDocument* document = nullptr;
        IDocumentListener* other = nullptr;
        // Takes another listener off the list in the middle of a round, so the document must cope
        // with a list that changes while it is being walked.
        void OnDocumentUpdate(const ZoViewHint*) override { document->RemoveListener(*other); }
    };
    DocRecordingListener later;
    Leaving leaving;
    leaving.document = &Doc();
    leaving.other = &later;
    // Added before the other one, so it is told first and removes it before its turn comes.
    Doc().AddListener(leaving);
    Doc().AddListener(later);
    Doc().RebuildViews();
    EXPECT_TRUE(later.hints.empty());
    EXPECT_EQ(first_.Count(ZoViewHintKind::Rebuild), 1);
    // This local ends before the document does; the other one was already removed by the callback.
    Doc().RemoveListener(leaving);
}

// --- The command guard -----------------------------------------------------------------------

TEST_F(ZoDocumentTest, TheGuardShowsWhatACommandThrewUnderApplicationError) {
    struct Case {
        std::function<void()> body;
        std::string text;
    };
    // One case for each kind the guard tells apart: a QvError with its rating's prefix, a standard
    // exception with its bare text, and anything else, here an int, with a fixed text.
    const std::vector<Case> cases{
        {[] { throw QvError("a model error", ErrorRating_Error); }, "error: a model error"},
        {[] { throw std::runtime_error("a standard error"); }, "a standard error"},
        {[] { throw 17; }, DocText::kAnomalousException},
    };
    for (const Case& c : cases) {
        ports_.prompt.messages.clear();
        // False tells the caller that the body threw; the exception itself goes no further than
        // the message.
        EXPECT_FALSE(Doc().RunGuarded(c.body));
        ASSERT_EQ(Messages(), std::vector<std::string>{c.text});
    }
    // An exception inside a dialog gets a result value of its own, so it cannot be mistaken for a
    // button. The second call shows that a normal result passes unchanged.
    EXPECT_EQ(Doc().DoModalGuarded([]() -> int { throw std::runtime_error("dialog"); }),
              ZoDocument::kModalCaught);
    EXPECT_EQ(Doc().DoModalGuarded([] { return ZoDocument::kModalOk; }), ZoDocument::kModalOk);
    // A cancel is no error: the guard lets it through without handling it, so that it can unwind
    // the whole operation.
    EXPECT_THROW(Doc().RunGuarded([] { throw OperationCancelled(); }), OperationCancelled);
}

// --- Opening ---------------------------------------------------------------------------------

TEST_F(ZoDocumentTest, OpeningReplacesTheModelAndTellsEveryViewOnce) {
    const std::string path = Sample();
    // Set beforehand so that the cleared flag further down proves that the open resets it.
    // OnOpenDocument itself asks nothing about the changes.
    Doc().SetModifiedFlag();
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    EXPECT_FALSE(Doc().IsModelEmpty());
    EXPECT_NE(Doc().FindNodeByName("RTR-A"), nullptr);
    EXPECT_EQ(Doc().GetPathName(), path);
    EXPECT_EQ(Doc().GetTitle(), "studio.zcf");
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(first_.Count(ZoViewHintKind::DocumentReplaced), 1);
    EXPECT_EQ(second_.Count(ZoViewHintKind::DocumentReplaced), 1);
    EXPECT_EQ(Doc().GetRecentFiles().Entries(), std::vector<std::string>{path});
}

TEST_F(ZoDocumentTest, AFailedOpenKeepsTheModelItsNameAndItsViews) {
    const std::string path = Sample();
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    Doc().SetModifiedFlag();
    // The same address later shows that the model object was kept, and the node count shows that a
    // partly read file added nothing to it.
    const ZoModel* before = &Doc().GetModel();
    const std::size_t nodes = Doc().GetModel().GetNodeCount();
    // Drops the hints of the open above, so that the empty lists at the end speak for the failed
    // opens alone.
    ClearRecords();

    // One file fails because it is not there, the other exists but cannot be read as a
    // configuration, so both the opening and the reading step are covered.
    const std::vector<std::string> failing{
        (dir_ / "missing.zcf").string(),
        (kTestData / "cli" / "not-a-configuration.zcf").string(),
    };
    for (const std::string& file : failing) {
        EXPECT_FALSE(Doc().OnOpenDocument(file)) << file;
        EXPECT_EQ(&Doc().GetModel(), before);
        EXPECT_EQ(Doc().GetModel().GetNodeCount(), nodes);
        EXPECT_EQ(Doc().GetPathName(), path);
        EXPECT_EQ(Doc().GetTitle(), "studio.zcf");
        // The flag was set before the failed open and has to survive it, or the user's changes
        // could be dropped later without a question.
        EXPECT_TRUE(Doc().IsModified());
        EXPECT_GT(App().GetErrorAccumulator().Count(ErrorRating_Error), 0) << file;
    }
    EXPECT_TRUE(first_.hints.empty());
    EXPECT_TRUE(second_.hints.empty());
    EXPECT_EQ(Doc().GetRecentFiles().Entries(), std::vector<std::string>{path});
}

TEST_F(ZoDocumentTest, OpeningWritesNoBackupFile) {
    const std::string path = Sample();
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    // A user's own file of the old backup's name is left alone.
    WriteText(dir_ / "onOpen.zcf", "mine\n");
    const fs::path previous = fs::current_path();
    // A backup written under a relative name would land in the working folder, so the test moves
    // there. The working folder belongs to the whole process and must be put back.
    fs::current_path(dir_.Path());
    // The results are kept and checked after the folder is restored, so no early return can leave
    // the process in a folder that is about to go.
    const bool opened = Doc().OnOpenDocument((dir_ / "missing.zcf").string());
    const bool reopened = Doc().OnOpenDocument(Sample("halvex-suite.zcf", "halvex.zcf"));
    fs::current_path(previous);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(reopened);
    EXPECT_EQ(ReadText(dir_ / "onOpen.zcf"), "mine\n");
}

TEST_F(ZoDocumentTest, OpeningSwitchesDuplicateConnectorChecksOffWhenEnabled) {
    // The preference takes effect at the open, so the sample is opened again in each round: with
    // false the virtual matrices check for duplicates, with true they do not.
    for (const bool enabled : {false, true}) {
        App().SetBoolPreference(Pref::kEnableDuplicateConnectors, enabled);
        ASSERT_TRUE(Doc().OnOpenDocument(Sample()));
        NodeList vms;
        Doc().GetNodesOfType(ConfigNodeType_VirtualMatrix, vms);
        // Without a virtual matrix the loop below would pass without checking anything.
        ASSERT_FALSE(vms.empty());
        for (ConfigNode* node : vms) {
            EXPECT_EQ(static_cast<VirtualMatrix*>(node)->ChecksDuplicateConnectors(), !enabled);
        }
    }
}

TEST_F(ZoDocumentTest, TheOpenCommandRefusesTheFileAlreadyOpen) {
    const std::string path = Sample();
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    const ZoModel* before = &Doc().GetModel();
    ClearRecords();
    // The fake dialog hands out the queued answers; this one picks the file that is already open.
    ports_.dialogs.answers.push_back(path);
    CommandRegistry registry;
    Doc().RegisterCommands(registry);
    // True means that the command ran, not that a file was opened; the refusal shows in the
    // message, the kept model and the missing hints.
    EXPECT_TRUE(registry.Invoke(CommandId::kFileOpen));
    EXPECT_EQ(Messages(), std::vector<std::string>{path + DocText::kAlreadyOpen});
    EXPECT_EQ(&Doc().GetModel(), before);
    EXPECT_TRUE(first_.hints.empty());
}

TEST_F(ZoDocumentTest, TheOpenCommandSaysWhenTheFileDidNotOpen) {
    ports_.dialogs.answers.push_back((dir_ / "missing.zcf").string());
    // A failed open reports through the prompt and returns normally. The request it made shows
    // what the dialog was given: a pattern as the file name and two filters.
    Doc().OnFileOpen();
    EXPECT_TRUE(Shown(DocText::kOpenFailed));
    ASSERT_EQ(ports_.dialogs.requests.size(), 1u);
    const FileDialogRequest& request = ports_.dialogs.requests[0];
    EXPECT_EQ(request.fileName, "*.zcf");
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].label, "Ravelle Configuration Files (*.zcf)");
}

TEST_F(ZoDocumentTest, TheOpenCommandRemembersTheFolderWhenAsked) {
    const std::string path = Sample();
    for (const bool remember : {false, true}) {
        App().SetBoolPreference(Pref::kUseRecentFilePaths, remember, Pref::kUserPreferences);
        App().SetFilePath("/elsewhere/", true);
        // Drops the file opened in the round before; otherwise the second round would be refused
        // because the file is already open.
        Doc().OnNewDocument();
        ports_.dialogs.answers.push_back(path);
        Doc().OnFileOpen();
        EXPECT_EQ(Doc().GetPathName(), path);
        // With remembering on, the file's folder is stored with a slash at its end; with it off,
        // the older value stays.
        EXPECT_EQ(App().GetFilePath(true), remember ? dir_.Path().string() + "/" : "/elsewhere/");
    }
}

TEST_F(ZoDocumentTest, TheFileDialogsStartInTheHomeFolderWhenNoFolderIsRemembered) {
    // Fixes HOME for this test, so the expected folder does not depend on the account that runs
    // it.
    test_support::ScopedEnv home("HOME", "/home/tester");
    // The flag selects the folder: true is the one for opening, false the one for saving.
    // Different values show that each dialog takes its own.
    App().SetFilePath("/elsewhere/", true);
    App().SetFilePath("/saved/", false);
    for (const bool remember : {false, true}) {
        SCOPED_TRACE(remember);
        App().SetBoolPreference(Pref::kUseRecentFilePaths, remember, Pref::kUserPreferences);
        ports_.dialogs.requests.clear();
        // No answer is queued, so both dialogs count as cancelled: the requests are recorded, and
        // nothing is opened or saved.
        Doc().OnFileOpen();
        Doc().OnFileSaveAs();
        ASSERT_EQ(ports_.dialogs.requests.size(), 2u);
        EXPECT_EQ(ports_.dialogs.requests[0].folder, remember ? "/elsewhere/" : "/home/tester");
        EXPECT_EQ(ports_.dialogs.requests[1].folder, remember ? "/saved/" : "/home/tester");
        EXPECT_EQ(Doc().OpenFileRequest().folder, remember ? "/elsewhere/" : "/home/tester");
    }
}

TEST_F(ZoDocumentTest, SaveAsRemembersTheFolderOfASaveThatWorkedOnly) {
    ASSERT_TRUE(Doc().OnOpenDocument(Sample()));
    const std::string folder = dir_.Path().string() + "/";
    // The first case fails because its folder does not exist, so the remembered folder must stay
    // although remembering is on. The third saves, but with remembering off.
    const struct {
        bool remember;
        std::string target;
        bool saved;
        std::string remembered;
    } cases[] = {
        {true, (dir_ / "no-such-folder" / "x.zcf").string(), false, "/saved/"},
        {true, (dir_ / "x.zcf").string(), true, folder},
        {false, (dir_ / "y.zcf").string(), true, "/saved/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        App().SetBoolPreference(Pref::kUseRecentFilePaths, c.remember, Pref::kUserPreferences);
        App().SetFilePath("/saved/", false);
        ports_.dialogs.answers.push_back(c.target);
        Doc().OnFileSaveAs();
        EXPECT_EQ(fs::exists(c.target), c.saved);
        EXPECT_EQ(App().GetFilePath(false), c.remembered);
        // A save that asks for its path (no path name yet) likewise.
        Doc().SetPathName("", false);
        // The save above may already have stored the folder, so it is set back to make the second
        // save prove the point by itself.
        App().SetFilePath("/saved/", false);
        ports_.dialogs.answers.push_back(c.target);
        EXPECT_EQ(Doc().DoSave(std::nullopt), c.saved);
        EXPECT_EQ(App().GetFilePath(false), c.remembered);
    }
}

// Save As proposes the document's own name in the folder of its file, and
// "Untitled.zcf" in the last save folder for a document without a file; a
// save that asks for its path on closing proposes the same.
TEST_F(ZoDocumentTest, SaveAsProposesTheDocumentsOwnNameBesideItsFile) {
    App().SetBoolPreference(Pref::kUseRecentFilePaths, true, Pref::kUserPreferences);
    App().SetFilePath("/saved/", false);
    // The contents of one sample under the name of the other: the proposed name has to come from
    // the file's path and not from what the file holds.
    const std::string path = Sample("studio-torvane.zcf", "halvex-suite.zcf");
    const struct {
        std::string opened;
        std::string folder;
        std::string name;
    } cases[] = {
        {"", "/saved/", "Untitled.zcf"},
        {path, dir_.Path().string(), "halvex-suite.zcf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.opened.empty()) {
            Doc().OnNewDocument();
        } else {
            ASSERT_TRUE(Doc().OnOpenDocument(c.opened));
        }
        // Runs both ways to a save dialog, Save As and a save without a path. No answer is queued,
        // so each is cancelled and the document is the same for the second.
        for (const bool closing : {false, true}) {
            ports_.dialogs.requests.clear();
            if (closing) {
                (void)Doc().DoSave(std::nullopt);
            } else {
                Doc().OnFileSaveAs();
            }
            ASSERT_EQ(ports_.dialogs.requests.size(), 1u);
            const FileDialogRequest& request = ports_.dialogs.requests[0];
            EXPECT_EQ(request.folder, c.folder);
            EXPECT_EQ(request.fileName, c.name);
            EXPECT_EQ(request.extension, ".zcf");
        }
    }
    // The open dialog keeps its pattern: it lists the files it matches.
    EXPECT_EQ(Doc().OpenFileRequest().fileName, "*.zcf");
}

// A name holding '*' or '?' that a save dialog hands back is refused with a
// message naming it; nothing is written and the document keeps its name.
// Any other name is saved as it stands.
TEST_F(ZoDocumentTest, ASaveDialogsPatternIsNeverTheFileWritten) {
    const std::string path = Sample();
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    // Only '*' and '?' make a name a pattern. Square brackets and spaces are ordinary characters
    // here, so those names are written as given.
    const struct {
        std::string name;
        bool saved;
    } cases[] = {
        {"*.zcf", false}, {"halvex-suite.*", false}, {"studio?.zcf", false}, {"*", false},
        {"plain.zcf", true}, {"with space.zcf", true}, {"[brackets].zcf", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecords();
        // A case that saved has renamed the document, so the name is set back for each case; a
        // refused save must leave exactly this path.
        Doc().SetPathName(path, false);
        const std::string target = (dir_ / c.name).string();
        ports_.dialogs.answers.push_back(target);
        Doc().OnFileSaveAs();
        EXPECT_EQ(fs::exists(target), c.saved);
        EXPECT_EQ(Doc().GetPathName(), c.saved ? target : path);
        if (c.saved) {
            EXPECT_TRUE(Messages().empty());
        } else {
            // The message names the file without its folder, for example "studio?.zcf" followed by
            // the fixed text.
            EXPECT_EQ(Messages(), std::vector<std::string>{c.name + DocText::kNameIsAPattern});
        }
    }
}

TEST_F(ZoDocumentTest, TemporarySignalsLeaveWithTheModelThatUsedThem) {
    // The catalogue is one object for the whole process, not part of a document, so names left
    // there by an old model would be seen by the next one.
    const auto temporaries = [] {
        NameList names;
        SignalCatalogue::Instance().GetTemporarySignalNames(names);
        return names;
    };
    // The sample with a signal the hardware database does not know.
    const auto withSignal = [&](const std::string& as, const std::string& tail) {
        std::string text = ReadText(kDocSamples / "studio-torvane.zcf");
        // Puts the declaration in front of the first one for signal 'L'. If the sample no longer
        // held that mark, insert would throw out_of_range, and the test would fail instead of
        // testing an unchanged file.
        text.insert(text.find("signal 'L'"), "signal 'Studio-Only' \"Local feed\" = video\n\n");
        const std::string file = (dir_ / as).string();
        WriteText(file, text + tail);
        return file;
    };
    ASSERT_TRUE(Doc().OnOpenDocument(withSignal("first.zcf", "")));
    // Taken after a successful open and compared again after a reopening and a failed open, so
    // that both a lost and a left-over name would show.
    const NameList held = temporaries();
    ASSERT_EQ(held, NameList{"Studio-Only"});
    // The file's signals while it is read, then only the new model's.
    ASSERT_TRUE(Doc().OnOpenDocument(withSignal("again.zcf", "")));
    EXPECT_EQ(temporaries(), held);
    // A file that fails to open leaves none of its own.
    EXPECT_FALSE(Doc().OnOpenDocument(withSignal("broken.zcf", "\ndeclare nonsense\n")));
    // The bad line stands at the end of the file, after its signal was declared, so the failed
    // open had something to take back. The open model still needs the same name, which therefore
    // must remain.
    EXPECT_EQ(temporaries(), held);
    // The empty model uses no signals, so the last temporary name goes with the old model.
    Doc().OnNewDocument();
    EXPECT_TRUE(temporaries().empty());
}

// --- The questions about unsaved changes -----------------------------------------------------

TEST_F(ZoDocumentTest, SaveModifiedAsksOnlyAboutAModifiedDocument) {
    // An unmodified document may be dropped at once: the answer is true and nobody is asked.
    EXPECT_TRUE(Doc().SaveModified());
    EXPECT_TRUE(ports_.prompt.questions.empty());

    // The result says whether the caller may go on. No goes on without writing, Cancel stops, Yes
    // goes on after a save.
    struct Case {
        PromptAnswer answer;
        bool result;
        bool saved;
    };
    const std::string path = Sample();
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    for (const Case& c : {Case{PromptAnswer::No, true, false}, Case{PromptAnswer::Cancel, false, false},
                          Case{PromptAnswer::Yes, true, true}}) {
        // Replaces the file's contents behind the document's back, so that a save shows as any
        // other text. After No and Cancel the file must still hold this line.
        WriteText(path, "old\n");
        Doc().SetModifiedFlag();
        ClearRecords();
        ports_.prompt.answers.push_back(c.answer);
        EXPECT_EQ(Doc().SaveModified(), c.result);
        ASSERT_EQ(ports_.prompt.questions.size(), 1u);
        EXPECT_EQ(ports_.prompt.questions[0].text, DocText::kSaveBeforeClosing);
        EXPECT_EQ(ports_.prompt.questions[0].buttons, QuestionButtons::YesNoCancel);
        EXPECT_EQ(ReadText(path) != "old\n", c.saved);
        // No leaves the flag set although the answer is true: dropping the changes is the caller's
        // part, and only a save clears the flag here.
        EXPECT_EQ(Doc().IsModified(), !c.saved);
    }
}

TEST_F(ZoDocumentTest, SaveModifiedOfAnUnnamedDocumentAsksForAName) {
    Doc().SetModifiedFlag();
    ports_.prompt.answers.push_back(PromptAnswer::Yes);
    // Yes leads to a save dialog because there is no path, and an empty answer queue cancels it.
    // The result must then be false, or the caller would drop changes that were not written.
    EXPECT_FALSE(Doc().SaveModified());  // the save dialog was cancelled
    EXPECT_EQ(ports_.dialogs.requests.size(), 1u);
    EXPECT_EQ(Messages(), std::vector<std::string>{DocText::kNotSaved});
}

TEST_F(ZoDocumentTest, CloseNewAndOpenAskBeforeDroppingChanges) {
    const std::string path = Sample();
    for (const std::uint32_t command :
         {CommandId::kFileClose, CommandId::kFileNew, CommandId::kFileOpen}) {
        ASSERT_TRUE(Doc().OnOpenDocument(path));
        Doc().SetModifiedFlag();
        ClearRecords();
        // Each round needs its own registry, since registering the same commands twice in one
        // throws.
        CommandRegistry registry;
        Doc().RegisterCommands(registry);

        // With Cancel the commands stop before doing anything: even Open does not get as far as
        // its file dialog.
        ports_.prompt.answers.push_back(PromptAnswer::Cancel);
        EXPECT_TRUE(registry.Invoke(command));
        EXPECT_EQ(ports_.prompt.questions.size(), 1u) << command;
        EXPECT_TRUE(ports_.dialogs.requests.empty()) << command;
        EXPECT_EQ(Doc().GetPathName(), path) << command;
        EXPECT_TRUE(Doc().IsModified());

        // Going on with Open would need a file to be picked, which other tests cover.
        if (command == CommandId::kFileOpen) continue;
        ports_.prompt.answers.push_back(PromptAnswer::No);
        EXPECT_TRUE(registry.Invoke(command));
        EXPECT_TRUE(Doc().IsModelEmpty()) << command;
        EXPECT_EQ(Doc().GetPathName(), "");
        EXPECT_EQ(Doc().GetTitle(), DocText::kUntitled);
        EXPECT_FALSE(Doc().IsModified());
        // The open was cleared from the records and the cancelled command sent nothing, so this
        // one hint comes from the command that went through.
        EXPECT_EQ(first_.Count(ZoViewHintKind::DocumentReplaced), 1) << command;
    }
}

// --- Saving ----------------------------------------------------------------------------------

TEST_F(ZoDocumentTest, ASavedFileMatchesItsGoldenForm) {
    ASSERT_TRUE(Doc().OnOpenDocument(Sample()));
    const fs::path saved = dir_ / "saved.zcf";
    ASSERT_TRUE(Doc().SaveTo(saved.string()));
    // The golden file has marks where the text depends on the build: the version of the hardware
    // database and the program's banner. They are filled in before the comparison.
    std::string expected = ReadText(kTestData / "app" / "document-saved.zcf");
    const auto replace = [&](const std::string& mark, const std::string& text) {
        const auto at = expected.find(mark);
        // Fails if the golden file has lost a mark. Inside the lambda the ASSERT leaves only the
        // lambda, so the comparison below still runs.
        ASSERT_NE(at, std::string::npos) << mark;
        expected.replace(at, mark.size(), text);
    };
    replace("@DATABASE@", App().GetHardwareDatabaseVersion());
    replace("@BANNER@", ZoApp::GetVersionBanner());
    EXPECT_EQ(ReadText(saved), expected);
    // The sample's panels have passwords: only the owner reads the file.
    EXPECT_EQ(fs::status(saved).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);

    // What was saved opens again to an equal model.
    ZoModel& first = Doc().GetModel();
    // A second document reads the file into a model of its own, so the comparison is between what
    // was saved and what comes back.
    ZoDocument other(App());
    ASSERT_TRUE(other.OpenFile(saved.string()));
    EXPECT_TRUE(other.GetModel().IsEqual(first));
}

TEST_F(ZoDocumentTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
    const std::string path = Sample();
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    const std::string old = ReadText(path);
    Doc().SetModifiedFlag();
    ClearRecords();
    // All the writing succeeds and only the last step fails, the point at which the old file could
    // be lost if it were not replaced in one step.
    steps_.failRename = true;
    Doc().OnFileSave();
    EXPECT_EQ(ReadText(path), old);
    // The file opened; the step that failed is named.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  std::string(DocText::kUnableToFinishWriting) + "renaming: Input/output error",
                  DocText::kNotSaved}));
    // The changes are still not on disk, so the document must go on asking about them.
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(App().GetErrorAccumulator().Contains<HostSystemError>());
    // A save's temporary file has a name that starts with a dot; none may be left after the
    // failure.
    for (const auto& entry : fs::directory_iterator(dir_.Path())) {
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
}

TEST_F(ZoDocumentTest, ASaveThatCannotOpenTheFileSaysSo) {
    ASSERT_TRUE(Doc().OnOpenDocument(Sample()));
    ClearRecords();
    // The folder does not exist, so the save fails before it writes anything. The message then
    // differs from that of a failed rename and ends with the system's reason.
    EXPECT_FALSE(Doc().SaveTo((dir_ / "no-such-folder" / "saved.zcf").string()));
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(DocText::kUnableToOpenForWriting) +
                                                   ": No such file or directory"});
}

TEST_F(ZoDocumentTest, ASaveThatRefusesANameSaysWhichAndWhy) {
    ASSERT_TRUE(Doc().OnOpenDocument(Sample()));
    ConfigNode* router = Doc().GetModel().FindNodeByName("RTR-A");
    ASSERT_NE(router, nullptr);
    // The model accepts a line break in a name; it is the save that refuses it, because the name
    // could not be read back from a file of lines.
    ASSERT_TRUE(router->SetName("RTR\nA"));
    ClearRecords();
    const fs::path target = dir_ / "saved.zcf";
    EXPECT_FALSE(Doc().SaveTo(target.string()));
    // Not even an empty or partial file may appear under the target's name. In the message the
    // break is written as \x0a, so the text stays on one line.
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "error: The configuration cannot be saved: the name of 'RTR\\x0aA' "
                              "holds a line break, which a configuration file cannot hold."});
}

// The names of VMs and meta VMs also stand in the device-discovery string
// written first: a name a file cannot hold is still named as the name of its
// node, whatever its kind, and once it is mended the next save goes through
// (the refused save kept nothing of it).
TEST_F(ZoDocumentTest, ASaveRefusedOverANameNamesTheNodeOfEveryKind) {
    // The last field tells whether the device-discovery string holds the node's name: false for
    // the enclosure, true for the three kinds of virtual matrix.
    const struct {
        const char* name;
        const char* kind;
        bool inString;  // the device-discovery string names it
    } nodes[] = {{"HX-LECT", "an enclosure", false},
                 {"Lectern", "a VM", true},
                 {"DSR", "a dual-stage meta VM", true},
                 {"Loop", "a looping meta VM", true}};
    const fs::path target = dir_ / "saved.zcf";
    for (const auto& node : nodes) {
        SCOPED_TRACE(node.kind);
        // A fresh copy is opened for each node, so the name changed in the round before does not
        // disturb this one.
        ASSERT_TRUE(Doc().OnOpenDocument(Sample("halvex-suite.zcf", "halvex.zcf")));
        ConfigNode* found = Doc().GetModel().FindNodeByName(node.name);
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(found->SetName(std::string(node.name) + "\n2"));
        ClearRecords();
        EXPECT_FALSE(Doc().SaveTo(target.string()));
        EXPECT_EQ(Messages(), std::vector<std::string>{
                                  "error: The configuration cannot be saved: the name of '" +
                                  std::string(node.name) +
                                  "\\x0a2' holds a line break, which a configuration file "
                                  "cannot hold."});
        // Only the name is mended, on the same document, so the next save shows whether the
        // refused one left anything stale behind.
        ASSERT_TRUE(found->SetName(std::string(node.name) + "-2"));
        ClearRecords();
        EXPECT_TRUE(Doc().SaveTo(target.string())) << (Messages().empty() ? "" : Messages()[0]);
        // Looks for the new name followed by a colon: "Lectern-2:" must be there, "HX-LECT-2:"
        // must not. The string thus follows the mended name and still lists virtual matrices only.
        EXPECT_EQ(Doc().GetModel().GetDDConfigString().find(std::string(node.name) + "-2:") !=
                      std::string::npos,
                  node.inString)
            << Doc().GetModel().GetDDConfigString();
    }
}

// A save killed at any moment leaves the file as it was or the whole new one,
// never a part; the next save removes what the killed ones left behind once
// it is stale.
TEST_F(ZoDocumentTest, ASaveKilledAtAnyMomentLeavesTheOldFileOrTheWholeNewOne) {
    ASSERT_TRUE(Doc().OnOpenDocument(Sample()));
    const fs::path input = dir_ / "studio.zcf";
    const std::string inputText = ReadText(input);
    const fs::path target = dir_ / "saved.zcf";
    // A first save in this process gives the whole text that later files are compared with.
    ASSERT_TRUE(Doc().SaveTo(target.string()));
    const std::string whole = ReadText(target);
    // Different from any saved configuration, so the old file and the new one cannot be confused.
    const std::string previous = "; the file before the save\n";

    // Saves in a child process, killed after the delay (none: let it end).
    const auto saveInChild = [&](std::optional<std::chrono::microseconds> killAfter) {
        const pid_t child = ::fork();
        // The child ends with _exit, which runs no destructors and no exit handlers: the test's
        // folder and the state copied from the parent must not be cleaned up or reported a second
        // time.
        if (child == 0) ::_exit(Doc().SaveTo(target.string()) ? 0 : 1);
        if (killAfter) {
            // A delay longer than the save does no harm: the ended child keeps its process id
            // until waitpid below collects it, so the signal cannot hit another process.
            std::this_thread::sleep_for(*killAfter);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    };
    // Lists the files that should not be there: everything in the folder except the input, the
    // target and directories.
    const auto others = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.Path())) {
            const std::string name = entry.path().filename().string();
            if (entry.path() != input && entry.path() != target && !entry.is_directory()) {
                names.push_back(name);
            }
        }
        return names;
    };

    // An unkilled child saves as this process does; its time spans the kills.
    fs::remove(target);
    const auto start = std::chrono::steady_clock::now();
    const int status = saveInChild(std::nullopt);
    // Includes the fork and the wait, so it is somewhat longer than the save alone.
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(ReadText(target), whole);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Reaches a quarter past the measured time, so that kills fall before, during and after the
    // save: a span of 8000 microseconds gives delays from 0 to 10000.
    std::uniform_int_distribution<long> delay(0, span.count() * 5 / 4);
    for (int run = 0; run < 40; ++run) {
        // Odd runs start with an older file and even runs with none, because the allowed results
        // differ: without an older file the target may be missing, with one it may not.
        const bool hadFile = run % 2 == 1;
        if (hadFile) {
            WriteText(target, previous);
        } else {
            fs::remove(target);
        }
        saveInChild(std::chrono::microseconds(delay(random)));
        if (fs::exists(target)) {
            const std::string text = ReadText(target);
            // The older text counts only if this run had put it there; a part of the new text fits
            // neither case.
            EXPECT_TRUE(text == whole || (hadFile && text == previous))
                << "run " << run << ": " << text.size() << " of " << whole.size() << " bytes";
        } else {
            EXPECT_FALSE(hadFile) << "run " << run << ": the previous file is gone";
        }
        EXPECT_EQ(ReadText(input), inputText);
        // The leftovers of killed saves pile up over the runs, since fresh ones are not removed.
        // Each must have a temporary file's name, or the later cleanup could not recognise it.
        for (const std::string& name : others()) EXPECT_TRUE(IsTemporaryFileName(name)) << name;
    }

    // What the killed saves left goes with the next save once it is stale.
    for (const std::string& name : others()) {
        // Sets the access and the modification time ten minutes back, so the test need not wait.
        // That age has to lie beyond the limit after which a save takes a temporary file for
        // abandoned; younger ones could belong to a save still running.
        struct timespec times[2];
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 10 * 60;
        times[1] = times[0];
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ / name).c_str(), times, 0), 0) << name;
    }
    ASSERT_TRUE(Doc().SaveTo(target.string()));
    EXPECT_EQ(ReadText(target), whole);
    EXPECT_EQ(others(), std::vector<std::string>{});
}

TEST_F(ZoDocumentTest, SaveWithoutANameSaysNotSavedAtOnce) {
    Doc().SetModifiedFlag();
    // Save does not turn into Save As when there is no path: no dialog is opened and the message
    // comes at once.
    Doc().OnFileSave();
    EXPECT_TRUE(ports_.dialogs.requests.empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{DocText::kNotSaved});
}

TEST_F(ZoDocumentTest, SaveAsNamesTheDocumentAndRemembersTheFile) {
    ASSERT_TRUE(Doc().OnOpenDocument(Sample()));
    const std::string target = (dir_ / "copy.zcf").string();
    ports_.dialogs.answers.push_back(target);
    // Set so that the cleared flag below is known to come from the save.
    Doc().SetModifiedFlag();
    Doc().OnFileSaveAs();
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(Doc().GetPathName(), target);
    EXPECT_EQ(Doc().GetTitle(), "copy.zcf");
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Doc().GetRecentFiles().Entries().front(), target);

    // A failed write under a new name names nothing.
    steps_.failRename = true;
    // A name that has no file yet, so the failed save must leave neither a file nor a changed
    // path: the document still belongs to the first copy.
    const std::string second = (dir_ / "second.zcf").string();
    ports_.dialogs.answers.push_back(second);
    Doc().OnFileSaveAs();
    EXPECT_FALSE(fs::exists(second));
    EXPECT_EQ(Doc().GetPathName(), target);
    EXPECT_TRUE(Shown(DocText::kNotSaved));
}

// --- Commands by id --------------------------------------------------------------------------

TEST_F(ZoDocumentTest, TheRegistryAnswersTheFileCommandsRules) {
    CommandRegistry registry;
    Doc().RegisterCommands(registry);
    EXPECT_EQ(registry.Query(CommandId::kFileOpen), (CommandState{true, false, "&Open...\tCtrl+O"}));
    EXPECT_EQ(registry.Query(CommandId::kFileSave)->text, "&Save\tCtrl+S");
    // Save depends on a path name and becomes available after the open below.
    EXPECT_FALSE(registry.Query(CommandId::kFileSave)->enabled);  // no path name yet
    EXPECT_EQ(registry.Query(CommandId::kFileSaveAs)->text, "Save &As...\tCtrl+A");
    EXPECT_EQ(registry.Query(CommandId::kFileClose)->text, "&Close\tCtrl+W");
    // An id that nobody registered has no state at all and cannot be run, which differs from a
    // disabled command, whose state can be asked for.
    EXPECT_FALSE(registry.Query(12345).has_value());
    EXPECT_FALSE(registry.Invoke(12345));
    EXPECT_FALSE(registry.Invoke(CommandId::kFileSave));  // disabled: not run

    ASSERT_TRUE(Doc().OnOpenDocument(Sample()));
    EXPECT_TRUE(registry.Query(CommandId::kFileSave)->enabled);

    // The open document has a path, so from here on a disabled Save can only come from the filled
    // worker slot.
    MakeBusy();
    for (const std::uint32_t id : {CommandId::kFileNew, CommandId::kFileOpen, CommandId::kFileClose,
                                   CommandId::kFileSave, CommandId::kFileSaveAs,
                                   CommandId::kDiscoverNow}) {
        EXPECT_FALSE(registry.Query(id)->enabled) << id;
        EXPECT_FALSE(registry.Invoke(id)) << id;
    }
    // The commands are in the registry already; registering them again is a coding error and does
    // not replace them silently.
    EXPECT_THROW(Doc().RegisterCommands(registry), QvCodingError);
}

TEST_F(ZoDocumentTest, WhileAWorkerRunsTheModelIsNeitherReplacedNorWritten) {
    const std::string path = Sample();
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    const ZoModel* before = &Doc().GetModel();
    MakeBusy();
    ClearRecords();
    // These calls go around the command registry, so the document itself has to refuse them and
    // not rely on disabled menu entries.
    EXPECT_FALSE(Doc().OnOpenDocument(Sample("halvex-suite.zcf", "halvex.zcf")));
    EXPECT_FALSE(Doc().OnNewDocument());
    Doc().DeleteContents();
    EXPECT_FALSE(Doc().OnSaveDocument((dir_ / "other.zcf").string()));
    EXPECT_EQ(&Doc().GetModel(), before);
    EXPECT_FALSE(fs::exists(dir_ / "other.zcf"));
    // Four refused calls, open, new, delete and save, each with exactly one message.
    EXPECT_EQ(Messages().size(), 4u);
    for (const std::string& text : Messages()) EXPECT_EQ(text, OperationText::kSystemBusy);
    Doc().WorkerSlot().reset();
}

// --- Discover now ----------------------------------------------------------------------------

class DiscoverNowTest : public ZoDocumentTest {
protected:
    enum class Outcome { Finds, Fails, Throws };

    void SetUp() override {
        ZoDocumentTest::SetUp();
        // Puts a function in the place of the real discovery. It counts its calls and then throws,
        // reports an error with a false answer, or fills the model it was given with a found front
        // panel.
        Doc().SetModelDiscoverer([this](ZoModel& model, QvProgress&, ExceptionAccumulator& errors) {
            ++calls_;
            if (outcome_ == Outcome::Throws) throw QvError("the link went away", ErrorRating_Error);
            if (outcome_ == Outcome::Fails) {
                errors.Add(QvError("no answer", ErrorRating_Error));
                return false;
            }
            test_support::AddFoundFrontPanel(model);
            return true;
        });
    }

    // Read when the discovery runs, so a test can change it between two calls.
    Outcome outcome_ = Outcome::Finds;
    int calls_ = 0;
};

TEST_F(DiscoverNowTest, AFailedDiscoveryKeepsTheModel) {
    ASSERT_TRUE(Doc().OnOpenDocument(Sample()));
    const ZoModel* before = &Doc().GetModel();
    ClearRecords();
    for (const Outcome outcome : {Outcome::Fails, Outcome::Throws}) {
        outcome_ = outcome;
        Doc().OnDiscoverNow();
        // Both failures keep the very same model object, so the discovery must have worked on
        // another one.
        EXPECT_EQ(&Doc().GetModel(), before);
        EXPECT_NE(Doc().FindNodeByName("RTR-A"), nullptr);
        EXPECT_TRUE(first_.hints.empty());
    }
    EXPECT_EQ(calls_, 2);
    // One message for two rounds: the thrown error is shown, while the false answer leaves its
    // error in the accumulator and is not shown as a message.
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Unexpected error while discovering the system configurationerror: the link went away"});
    EXPECT_NE(std::find(ports_.frame.calls.begin(), ports_.frame.calls.end(),
                        std::string("status:") + DocText::kDiscoveryErrors),
              ports_.frame.calls.end());
}

TEST_F(DiscoverNowTest, ASuccessfulDiscoveryReplacesTheModelAndTellsTheViews) {
    ASSERT_TRUE(Doc().OnOpenDocument(Sample()));
    ClearRecords();
    Doc().OnDiscoverNow();
    // The found model takes the place of the old one and is not merged into it, so the sample's
    // router is gone.
    EXPECT_EQ(Doc().FindNodeByName("RTR-A"), nullptr);
    EXPECT_NE(Doc().FindNodeByName("Found"), nullptr);
    EXPECT_EQ(first_.Count(ZoViewHintKind::DocumentReplaced), 1);
    EXPECT_EQ(second_.Count(ZoViewHintKind::DocumentReplaced), 1);
    // What was found is in no file yet, so closing has to ask about it.
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(DiscoverNowTest, AModifiedModelIsAskedAboutFirst) {
    ASSERT_TRUE(Doc().OnOpenDocument(Sample()));
    Doc().SetModifiedFlag();
    ClearRecords();
    // Cancel must stop before the discovery starts, which the call count of 0 shows; the question
    // comes first and not after the work.
    ports_.prompt.answers.push_back(PromptAnswer::Cancel);
    Doc().OnDiscoverNow();
    EXPECT_EQ(calls_, 0);
    EXPECT_NE(Doc().FindNodeByName("RTR-A"), nullptr);
    EXPECT_EQ(ports_.prompt.questions.size(), 1u);

    // No drops the changes, and the discovery runs once and replaces the model.
    ports_.prompt.answers.push_back(PromptAnswer::No);
    Doc().OnDiscoverNow();
    EXPECT_EQ(calls_, 1);
    EXPECT_NE(Doc().FindNodeByName("Found"), nullptr);
}

// --- Node operations -------------------------------------------------------------------------

TEST_F(ZoDocumentTest, AddingAControllerAnnouncesItAndMarksTheDocument) {
    AbstractController* added =
        Doc().AddController(ZoCoreRootNode_FrontPanel, "Desk", "Desk panel", 0x3001);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Doc().FindNodeByName("Desk"), added);
    ASSERT_EQ(first_.hints.size(), 1u);
    // The hint carries the id of the new node, so a view can look up just that one.
    EXPECT_EQ(*first_.hints[0], ZoViewHint(ZoViewHintKind::NodeAdded, added->GetId()));
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(ZoDocumentTest, ACloneIsUnboundAndAnnounced) {
    AbstractController* original =
        Doc().AddController(ZoCoreRootNode_FrontPanel, "Desk", "Desk panel", 0x3001);
    ASSERT_NE(original, nullptr);
    // Drops the hint of the original, so that the first hint below belongs to the copy.
    ClearRecords();
    Doc().CloneNode(original);
    ASSERT_EQ(first_.hints.size(), 1u) << (Messages().empty() ? "" : Messages()[0]);
    // The copy is found as a view would find it, by the id in the hint.
    ConfigNode* copy = Doc().LookupNode(first_.hints[0]->nodeId);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    // A net id of 0 means that the copy is bound to no device; with the original's id two nodes
    // would claim the same one.
    EXPECT_EQ(dynamic_cast<BindableNode*>(copy)->GetQvNetID(), 0u);

    ClearRecords();
    // A null node is answered with a message, and nothing is announced because nothing was added.
    Doc().CloneNode(nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{DocText::kCloneInvalid});
    EXPECT_TRUE(first_.hints.empty());
}

// Every kind of frame's copy has the matrices of the original, which came
// from a file: the matrices a file of the copy gives back.
TEST_F(ZoDocumentTest, AnEnclosuresCloneHasTheMatricesOfItsOriginal) {
    // Read straight from the sample folder, since this test saves nothing.
    ASSERT_TRUE(Doc().OpenFile((kDocSamples / "facility-mixed.zcf").string()));
    // Turns each matrix into one line of text with its name, path, number, size, first connectors
    // and replicas. Comparing the lists also compares the order, and a failure prints the lines
    // that differ.
    const auto shapes = [](const Enclosure& enclosure) {
        std::vector<std::string> lines;
        std::vector<Matrix*> matrices;
        enclosure.GetMatrices(matrices);
        for (const Matrix* m : matrices) {
            lines.push_back(m->GetName() + " path " + std::to_string(m->GetSignalPath()) + " number " +
                            std::to_string(m->GetNumber()) + " " + std::to_string(m->GetInputCount()) + "x" +
                            std::to_string(m->GetOutputCount()) + " from " + std::to_string(m->GetFirstInput()) +
                            "/" + std::to_string(m->GetFirstOutput()) + " replicas " +
                            std::to_string(m->GetReplicationLevel()));
        }
        return lines;
    };
    // Collected before the first clone, so the copies added to the model do not become originals
    // in their turn.
    NodeList enclosures;
    Doc().GetModel().GetNodesByType(ConfigNodeType_Enclosure, enclosures);
    ASSERT_GE(enclosures.size(), 5u);
    for (ConfigNode* node : enclosures) {
        const auto& original = dynamic_cast<const Enclosure&>(*node);
        ClearRecords();
        Doc().CloneNode(node);
        ASSERT_EQ(first_.hints.size(), 1u) << original.GetName();
        const auto* copy = dynamic_cast<const Enclosure*>(Doc().LookupNode(first_.hints[0]->nodeId));
        ASSERT_NE(copy, nullptr) << original.GetName();
        // Two empty lists would be equal, so the original must have matrices for the next check to
        // mean anything.
        EXPECT_FALSE(shapes(original).empty()) << original.GetName();
        EXPECT_EQ(shapes(*copy), shapes(original)) << original.GetName();
    }
}

// --- Start-up with the document --------------------------------------------------------------

class DocumentStartupTest : public test_support::AppTest {
protected:
    // Runs the whole start-up as a command line would. The arguments are plain pointers, so the
    // caller's strings must live until it returns.
    StartupResult Start(std::vector<const char*> args, DocumentStartupHost& host) {
        // The shipped database goes in front of the test's own arguments, so that all cases start
        // with the same hardware data. No program name precedes it.
        args.insert(args.begin(), {"-ini", kDatabase.c_str()});
        ZoCmdLineInfo commandLine;
        commandLine.Parse(static_cast<int>(args.size()), args.data());
        std::ostringstream out;
        return RunStartup(App(), commandLine, host, out);
    }
};

TEST_F(DocumentStartupTest, GettingStartedIsMarkedOnlyWithoutAFile) {
    const fs::path file = dir_ / "studio.zcf";
    fs::copy_file(kDocSamples / "studio-torvane.zcf", file);
    const std::string path = file.string();
    {
        // Without a document given, the host uses one of its own, reached through Document().
        DocumentStartupHost host(App());
        DocRecordingListener views;
        ASSERT_EQ(Start({}, host).outcome, StartupResult::Outcome::Running);
        EXPECT_TRUE(host.IsGettingStartedPending());
        EXPECT_TRUE(host.Document().IsModelEmpty());
    }
    {
        ZoDocument document(App());
        DocRecordingListener views;
        // Registered before the start-up, so the listener hears both the open and the first update
        // of the views.
        document.AddListener(views);
        DocumentStartupHost host(App(), document);
        ASSERT_EQ(Start({path.c_str()}, host).outcome, StartupResult::Outcome::Running);
        EXPECT_FALSE(host.IsGettingStartedPending());
        EXPECT_EQ(document.GetPathName(), path);
        // The open's hint, then the views' first update.
        ASSERT_FALSE(views.hints.empty());
        // The last entry is a plain update with no hint, so the views are refreshed after the open
        // and not before it.
        EXPECT_FALSE(views.hints.back().has_value());
        EXPECT_EQ(views.Count(ZoViewHintKind::DocumentReplaced), 1);
    }
    {
        DocumentStartupHost host(App());
        const std::string missing = (dir_ / "missing.zcf").string();
        // A file that was named but cannot be opened ends the start-up, instead of going on with
        // an empty document.
        EXPECT_EQ(Start({missing.c_str()}, host).outcome, StartupResult::Outcome::Ended);
    }
}

// --- The recent files ------------------------------------------------------------------------

TEST_F(ZoDocumentTest, TheRecentFilesKeepTenNewestFirstWithoutRepeats) {
    RecentFileList& recent = Doc().GetRecentFiles();
    // Twelve paths go in and the list keeps 12 down to 3. Adding 5 again moves it to the front,
    // which gives 5, 12, 11, 10, 9, 8, 7, 6, 4, 3. An empty path is ignored.
    for (int i = 1; i <= 12; ++i) recent.Add("/f/" + std::to_string(i) + ".zcf");
    recent.Add("/f/5.zcf");
    recent.Add("");
    const std::vector<std::string> entries = recent.Entries();
    ASSERT_EQ(entries.size(), RecentFileList::kSize);
    EXPECT_EQ(entries[0], "/f/5.zcf");
    EXPECT_EQ(entries[1], "/f/12.zcf");
    EXPECT_EQ(entries[9], "/f/3.zcf");

    // Saved with the other preferences and read again by the next document.
    ASSERT_TRUE(App().SavePreferences());
    // File1 is the newest entry, so the order in the file is the order of the list.
    EXPECT_NE(ReadText(PreferencePath()).find("File1=/f/5.zcf"), std::string::npos);
}

TEST_F(ZoDocumentTest, TheRecentFilesKeepAbsolutePathsThatOpenFromAnyFolder) {
    const fs::path folder = dir_.Path();
    fs::create_directories(folder / "sub");
    const fs::path before = fs::current_path();
    // The relative names below are resolved against the working folder at the time of the call, so
    // it has to be the test's folder while they are added.
    fs::current_path(folder);
    const struct {
        std::string given;
        std::string stored;
    } cases[] = {
        {"zok.zcf", (folder / "zok.zcf").string()},
        {"./sub/../zok.zcf", (folder / "zok.zcf").string()},
        {"sub/a.zcf", (folder / "sub" / "a.zcf").string()},
        {"/data/b.zcf", "/data/b.zcf"},
    };
    RecentFileList& recent = Doc().GetRecentFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // The files need not exist to be added: the path is made absolute and its "." and ".."
        // parts are resolved by name. The four calls give three entries, since the first two mean
        // the same file.
        recent.Add(c.given);
        EXPECT_EQ(recent.Entries().front(), c.stored);
    }
    // The same file given another way is one entry.
    EXPECT_EQ(recent.Entries().size(), 3u);
    // Remove resolves the name in the same way as Add; a plain comparison with the stored absolute
    // path would find nothing.
    recent.Remove("zok.zcf");
    EXPECT_EQ(recent.Entries().size(), 2u);

    // A file opened by a relative name is remembered by its whole path.
    Sample("studio-torvane.zcf", "zok.zcf");
    const bool opened = Doc().OnOpenDocument("zok.zcf");
    // Put back before the ASSERT, so that a failed open cannot leave later tests in this folder.
    fs::current_path(before);
    ASSERT_TRUE(opened);
    // The entry was stored while the relative name still had a meaning, and it stays valid after
    // the change of folder.
    EXPECT_EQ(Doc().GetRecentFiles().Entries().front(), (folder / "zok.zcf").string());
}

}  // namespace
}  // namespace qv
