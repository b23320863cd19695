/*
 * Checks the loading of configuration files from end to end: each test writes a text to a
 * temporary file or takes a shipped sample, loads it through LoadModelFromFile and looks at the
 * returned model and at the errors collected beside it. The fixture holds both, and also resets
 * the signal catalogue, which is shared by the whole process. Several tests repeat a load behind
 * comment padding, so that the parser's separate thread is covered by the same expectations. The
 * samples are tested twice over: as whole files, and fact by fact through small functions that
 * render one part of a model as text.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ModelDump.h"
#include "configfile/ModelFile.h"
#include "configfile/ZCFConcurrentParse.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/TypedErrors.h"
#include "hwdb/HardwareDatabase.h"
#include "hwdb/SignalCatalogue.h"
#include "hwdb/TempIniFile.h"
#include "model/AbstractController.h"
#include "model/BindableNode.h"
#include "model/Enclosure.h"
#include "model/LocalPreset.h"
#include "model/Matrix.h"
#include "model/MetaVM.h"
#include "model/PushbuttonController.h"
#include "model/RemapButton.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/BuildErrors.h"
#include "modelaccess/EnclosureVMListValidation.h"
#include "modelaccess/ShippedHardware.h"
#include "modelaccess/ZCFBuilder.h"
#include "modelaccess/ZoModel.h"

// Opening a configuration file: the model it gives, and what a file that
// cannot be read, or stops part way, leaves.

namespace qv::test {
namespace {

// Keeps the order in which the errors were recorded and takes every rating, so warnings are in the
// list too. Tests that compare the whole list thereby also check that nothing else was reported.
std::vector<std::string> ModelFileTexts(const ExceptionAccumulator& errors) {
    std::vector<std::string> texts;
    for (const auto& e : errors.Errors()) texts.emplace_back(e->GetText());
    return texts;
}

// Common ground of the tests here. Load and the tests put their results in the two members, and
// the name lookups read from the current model, which must not be null when they are called.
class ModelFileTest : public ShippedHardware {
protected:
    // The catalogue is a process-wide instance; dropping it here keeps signals from an earlier
    // test out of this one. It comes after the base has set itself up.
    void SetUp() override {
        ShippedHardware::SetUp();
        SignalCatalogue::DestroyInstance();
    }
    void TearDown() override {
        // The model goes first, so no model is alive when the catalogue is destroyed, and the
        // base's own set-up is taken down last.
        model.reset();
        SignalCatalogue::DestroyInstance();
        ShippedHardware::TearDown();
    }

    // Replaces the fixture's model and adds to its errors without clearing them; a test that loads
    // more than once must clear them itself if it wants to see one load alone. The file object
    // lives just for this call, so the returned model has to stand without it. If the load throws,
    // the assignment does not happen and the former model stays.
    void Load(const std::string& text, bool genericBoards = false) {
        const test_support::TempIniFile file(text, "system.zcf");
        model = LoadModelFromFile(file.Path(), genericBoards, errors);
    }

    // Names in the order of the node set, which is what the tests on order and on partly built
    // models compare.
    std::vector<std::string> NodeNames() const {
        std::vector<std::string> names;
        for (const auto& [key, entry] : model->GetNodeSet().GetEntries()) {
            names.push_back(entry.node->GetName());
        }
        return names;
    }

    // Gives null both for an unknown name and for a name that belongs to a node of another type,
    // so tests can use it to check that an enclosure is absent.
    Enclosure* EnclosureNamed(const std::string& name) const {
        return dynamic_cast<Enclosure*>(
            model->FindNodeByNameOfType(name, ConfigNodeType_Enclosure));
    }

    // Shared by every load of a test; see Load on clearing.
    ExceptionAccumulator errors;
    std::unique_ptr<ZoModel> model;
};

// A file that cannot be opened does not throw and does not give null: the caller gets an empty
// model whose state flag is 1, and one error of the host system type with location code 0.
TEST_F(ModelFileTest, AMissingFileGivesOneHostSystemErrorAndAnEmptyModel) {
    const std::string path = "/nonexistent/folder/system.zcf";
    model = LoadModelFromFile(path, false, errors);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->IsEmpty());
    EXPECT_EQ(model->GetStateFlag(), 1);
    ASSERT_EQ(errors.Count(), 1);
    const auto* error = dynamic_cast<const HostSystemError*>(errors.Errors().front().get());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetText(), "error: unable to open" + path + ": missing or corrupt");
    EXPECT_EQ(error->GetLocationCode(), 0);
}

// The '@' stands on the sixth line: one signal line, two for T1, then the declare and binding of
// P1 before it. P1 is still open at that point and is dropped although its binding was read; V and
// T1 were finished and stay; T2 is past the stop and is not built.
TEST_F(ModelFileTest, AFileStoppedByAParseErrorKeepsWhatWasBuilt) {
    Load(
        "signal 'V' = video\n"
        "declare torvane 'T1' 0x101\n"
        "end declare\n"
        "declare lm10Controller 'P1' 0x102\n"
        "\tbinding = 'T1'\n"
        "\tdisplay = @\n"
        "end declare\n"
        "declare torvane 'T2' 0x103\n"
        "end declare\n");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetStateFlag(), 1);
    EXPECT_EQ(NodeNames(), (std::vector<std::string>{"V", "T1"}));
    EXPECT_EQ(ModelFileTexts(errors), std::vector<std::string>{"error: line 6: '@': syntax error"});
    EXPECT_NE(dynamic_cast<const HostSystemError*>(errors.Errors().front().get()), nullptr);
}

// The file gives P1, Show, T1, V, and the model lists them as V, T1, Show, P1: signal, enclosure,
// VM, controller. Code that walks the nodes cannot rely on the order of the statements.
TEST_F(ModelFileTest, NodesGoIntoTheModelInItsOrder) {
    Load(
        "declare lm10Controller 'P1' 0x102\nend declare\n"
        "define 'Show' 1\nend define\n"
        "declare torvane 'T1' 0x101\nend declare\n"
        "signal 'V' = video\n");
    EXPECT_EQ(NodeNames(), (std::vector<std::string>{"V", "T1", "Show", "P1"}));
}

// T1 and P1 carry addresses that the load turns back into 0. P2 is one above P1, 0xffe3fa against
// 0xffe3f9, and keeps its address, which pins the upper edge for controllers.
TEST_F(ModelFileTest, TemporaryAddressesAreNoneAgain) {
    Load(
        "declare torvane 'T1' 0xffdffa\nend declare\n"
        "declare lm10Controller 'P1' 0xffe3f9\nend declare\n"
        "declare lm10Controller 'P2' 0xffe3fa\nend declare\n");
    EXPECT_EQ(EnclosureNamed("T1")->GetQvNetID(), 0u);
    // The cast result is used without a test, so a name that was not loaded ends the test by a
    // crash and not by a failed expectation.
    const auto address = [&](const std::string& name) {
        return dynamic_cast<BindableNode*>(model->FindNodeByName(name))->GetQvNetID();
    };
    EXPECT_EQ(address("P1"), 0u);
    EXPECT_EQ(address("P2"), 0xffe3fau);
}

TEST_F(ModelFileTest, TheGenericBoardsFlagFillsEnclosuresWithoutBoards) {
    const std::string text = "declare saberin 'S1' 0x101\nend declare\n";
    // Counts the filled entries: the list can hold 0 for an empty slot, so its size alone would
    // say too much. With ids 0x101, 0 and 0x102 this gives 3 - 1 = 2.
    const auto populated = [&] {
        std::vector<std::uint16_t> ids;
        EnclosureNamed("S1")->GetBoardIDs(ids);
        return static_cast<int>(ids.size() - std::count(ids.begin(), ids.end(), 0));
    };
    Load(text, false);
    EXPECT_EQ(populated(), 0);
    // The same text again with the flag on; the new model replaces the first one, and the lambda
    // reads whichever is current. The errors were not cleared in between, so the last check covers
    // both loads.
    Load(text, true);
    EXPECT_EQ(populated(), 6);
    EXPECT_EQ(ModelFileTexts(errors), std::vector<std::string>{});
}

// Reaching the error limit is the one outcome here that leaves by an exception. The 120 bad
// bindings are more than the 100 errors that are recorded, so the build must stop before the file
// ends.
TEST_F(ModelFileTest, TheBuildsErrorLimitLeavesWithoutAModel) {
    std::string text = "declare lm10Controller 'P1' 0x102\n";
    for (int i = 0; i < 120; ++i) text += "\tbinding = 0x77\n";
    text += "end declare\n";
    const test_support::TempIniFile file(text, "system.zcf");
    try {
        // The result is assigned so that a load which wrongly returned would be followed by the
        // failure below. On the throw the assignment is skipped and the fixture's model stays
        // null.
        model = LoadModelFromFile(file.Path(), false, errors);
        ADD_FAILURE() << "the build went on";
    } catch (const BuildLimitError& e) {
        EXPECT_STREQ(e.GetText(), "error: Too many errors, aborting build process");
    }
    // The errors gathered up to the limit remain in the caller's accumulator after the exception.
    EXPECT_EQ(errors.Count(ErrorRating_Error), 100);
}

// Comment lines enough to make a file large enough for the parser to run on
// a thread of its own, and how many lines they are.
std::pair<std::string, int> LargeFilePadding() {
    // Each line adds 80 bytes: three for the slashes and the blank, 76 dashes and the newline. The
    // loop ends at the first size that reaches the threshold; were that 1000, it would give 13
    // lines and 1040 bytes. The line count is returned because errors after the padding name lines
    // of the whole file.
    std::string padding;
    int lines = 0;
    while (padding.size() < kConcurrentParseFrom) {
        padding += "// " + std::string(76, '-') + "\n";
        ++lines;
    }
    return {padding, lines};
}

// While it lives, the calling thread may run on one core only: the open of
// a large file then parses on the thread that builds.
class OnOneCore {
public:
    // Narrows the affinity of the calling thread and notes whether that worked. Any failure leaves
    // set_ false and the thread as it was.
    OnOneCore() {
        if (sched_getaffinity(0, sizeof before_, &before_) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        // Takes the first core the thread is already allowed to use. Core 0 cannot be assumed,
        // since a container or a job scheduler may have excluded it, and a mask without a
        // permitted core is refused by the system.
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &before_)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        set_ = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    // Restores the saved mask, and does so only when the constructor changed it; otherwise before_
    // may not hold a mask that was read. It must run on the thread that made the object, because
    // pid 0 means the calling thread.
    ~OnOneCore() {
        if (set_) sched_setaffinity(0, sizeof before_, &before_);
    }
    // A copy would put the old mask back a second time, possibly while the other object still
    // means to hold the thread on one core.
    OnOneCore(const OnOneCore&) = delete;
    OnOneCore& operator=(const OnOneCore&) = delete;
    // A constructor cannot report failure by itself, so tests ask here before they rely on the
    // single core.
    bool IsSet() const { return set_; }

private:
    // The mask as it was before, valid for restoring once set_ is true.
    cpu_set_t before_{};
    bool set_ = false;
};

// Runs a syntax error and the error limit once pinned and once free, with the same expectations
// for both. How the work is split between threads must not change which nodes remain, which line
// is named or how many errors are kept.
TEST_F(ModelFileTest, ALargeFileStoppedByAParseErrorOrTheErrorLimitEndsAlikeOnOneCoreOrMany) {
    const auto [padding, lines] = LargeFilePadding();
    for (const bool oneCore : {false, true}) {
        SCOPED_TRACE(oneCore ? "one core" : "every core");
        // Held by a pointer declared in the loop body so that the pinning lasts for the whole pass
        // and ends with it. The second pass then starts with the original mask.
        std::unique_ptr<OnOneCore> pinned;
        if (oneCore) {
            pinned = std::make_unique<OnOneCore>();
            ASSERT_TRUE(pinned->IsSet());
        }
        // Both results are emptied before each load, as the checks below compare complete lists
        // and counts.
        model.reset();
        errors.Clear();
        Load(padding +
             "signal 'V' = video\n"
             "declare torvane 'T1' 0x101\n"
             "end declare\n"
             "declare lm10Controller 'P1' 0x102\n"
             "\tdisplay = @\n"
             "end declare\n");
        EXPECT_EQ(NodeNames(), (std::vector<std::string>{"V", "T1"}));
        EXPECT_EQ(ModelFileTexts(errors), std::vector<std::string>{fmt::format(
                                     "error: line {}: '@': syntax error", lines + 5)});

        model.reset();
        errors.Clear();
        std::string text = padding + "declare lm10Controller 'P1' 0x102\n";
        for (int i = 0; i < 120; ++i) text += "\tbinding = 0x77\n";
        const test_support::TempIniFile file(text + "end declare\n", "large.zcf");
        // The exception has to reach this thread also when the parser has a thread of its own. The
        // model was reset above, so it is still null afterwards.
        EXPECT_THROW(model = LoadModelFromFile(file.Path(), false, errors), BuildLimitError);
        EXPECT_EQ(errors.Count(ErrorRating_Error), 100);
    }
}

// The declare gives an empty name in single quotes and an empty label in double quotes; both must
// parse as texts and not as missing ones, without an error or a warning.
TEST_F(ModelFileTest, EmptyQuotedTextsReadAsEmptyTexts) {
    Load(
        "declare lm10Controller '' \"\" 0x102\n"
        "\tserial number = \"\"\n"
        "end declare\n");
    EXPECT_EQ(ModelFileTexts(errors), std::vector<std::string>{});
    // The count is asserted first because the panel is then taken as the first entry instead of
    // being looked up by name; an empty set has no first entry to follow.
    ASSERT_EQ(model->GetNodeCount(), 1u);
    const auto* panel =
        dynamic_cast<const BindableNode*>(model->GetNodeSet().GetEntries().begin()->second.node);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetSerialNumber(), "");
}

// Enclosure RTR-A with boards in IO slots 1 and 3 and the statement between
// them, after the padding.
std::string SlotStatementFile(const std::string& padding, const std::string& statement) {
    // The statement lands on the third line after the padding, behind the declare and slot 1. The
    // tests use this 3 to work out the line an error must name, so a line added above it changes
    // their sums.
    return padding +
           "declare torvane 'RTR-A' 0x1001\n"
           "\tio slot  1 = 0x101\n"
           "\t" + statement + "\n"
           "\tio slot  3 = 0x101\n"
           "end declare\n";
}

// A slot statement naming a board the database does not hold for the
// enclosure ends the load with an error naming the line, the board id and the
// enclosure, also when the parser runs on a thread of its own; the warning of
// the refused board stays before it.
TEST_F(ModelFileTest, ABoardTheDatabaseLacksIsRefusedWithItsLineAndEnclosure) {
    // The statement to insert and the error it must give, with a place left for the line number,
    // which depends on the padding.
    struct Case {
        std::string statement;
        std::string error;
    };
    // The last case shows the order of the checks: the low 16 bits of 0x100000101 are 0x101, a
    // board the neighbouring slots accept, yet the number is refused as out of range before it is
    // cut down. 0xffffffff passes that check, is cut to 0xffff and fails as an unknown board,
    // while the message keeps the id as written.
    const std::vector<Case> cases{
        {"io slot  2 = 0x1ff", "error: line {}: '0x1ff': no such io board for enclosure 'RTR-A'"},
        {"io slot  2 = 0xffff", "error: line {}: '0xffff': no such io board for enclosure 'RTR-A'"},
        // A CPU board is no io board.
        {"io slot  2 = 0x301", "error: line {}: '0x301': no such io board for enclosure 'RTR-A'"},
        {"cpu slot 1 = 0x999", "error: line {}: '0x999': no such cpu board for enclosure 'RTR-A'"},
        // The low 16 bits of the id name the board.
        {"io slot  2 = 0xffffffff",
         "error: line {}: '0xffffffff': no such io board for enclosure 'RTR-A'"},
        {"io slot  2 = 0x100000101", "error: line {}: '0x100000101': number out of range"},
    };
    const auto [padding, paddingLines] = LargeFilePadding();
    // Every case runs without padding and then with it, so both ways of parsing have to give the
    // same error with just the line moved.
    for (const bool large : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.statement + (large ? " (large)" : ""));
            model.reset();
            errors.Clear();
            Load(SlotStatementFile(large ? padding : std::string(), c.statement));
            const std::vector<std::string> texts = ModelFileTexts(errors);
            // Stops the test here if nothing was reported, since taking the last element of an
            // empty vector is undefined.
            ASSERT_FALSE(texts.empty());
            // The error must be the last text, as warnings may stand before it. The pattern comes
            // from the table at run time, hence fmt::runtime; without padding the line is 0 + 3.
            EXPECT_EQ(texts.back(), fmt::format(fmt::runtime(c.error), (large ? paddingLines : 0) + 3));
            EXPECT_EQ(errors.Count(ErrorRating_Error), 1) << errors.Summary();
            // Nothing of the enclosure reached the model.
            EXPECT_EQ(model->FindNodeByNameOfType("RTR-A", ConfigNodeType_Enclosure), nullptr);
        }
    }
}

// Board 0 names no board: an io, cpu or center slot statement with it leaves
// the slot empty and the file reads on, also when the parser runs on a thread
// of its own; the other slots keep their boards. Only the frame's CPU slot
// warns of the id, as it does for any board it cannot take.
TEST_F(ModelFileTest, BoardZeroLeavesItsSlotEmptyAndTheFileReadsOn) {
    // The statement and the complete list of texts it may give, so an empty list demands a silent
    // load.
    struct Case {
        std::string statement;
        std::vector<std::string> texts;
    };
    // The second case is 0x10000, whose low 16 bits are 0, so it counts as board 0 although the
    // written number is not zero.
    const std::vector<Case> cases{
        {"io slot  2 = 0x0", {}},
        // The low 16 bits of the id name the board.
        {"io slot  2 = 0x10000", {}},
        // A board already in the slot stays.
        {"io slot  1 = 0x0", {}},
        {"cpu slot 1 = 0x0", {"warning: Invalid CPU Board ID of 0x000000 on enclosure RTR-A"}},
        {"center slot 1 = 0x0", {}},
    };
    const std::string padding = LargeFilePadding().first;
    for (const bool large : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.statement + (large ? " (large)" : ""));
            model.reset();
            errors.Clear();
            // RTR-B follows the frame as a witness: finding it at the end proves that reading went
            // on past the statement.
            Load(SlotStatementFile(large ? padding : std::string(), c.statement) +
                 "declare torvane 'RTR-B' 0x1002\n"
                 "end declare\n");
            EXPECT_EQ(ModelFileTexts(errors), c.texts);
            const Enclosure* frame = EnclosureNamed("RTR-A");
            ASSERT_NE(frame, nullptr);
            std::vector<std::uint16_t> boards;
            // The slots are compared as a whole for every case and give 0x101, 0, 0x101 each time.
            // For the statement on slot 1 this means that the board set one line earlier is still
            // there; for the others it means that slot 2 stays empty and slot 3 is still read.
            for (std::int32_t n = 1; n <= 3; ++n) {
                boards.push_back(static_cast<std::uint16_t>(frame->GetSlot(n)->GetBoardId()));
            }
            EXPECT_EQ(boards, (std::vector<std::uint16_t>{0x101, 0, 0x101}));
            ASSERT_NE(frame->GetCPUSlot(1), nullptr);
            // Whether the CPU slot is empty is checked just for the statement that names it.
            if (c.statement.starts_with("cpu")) {
                EXPECT_TRUE(frame->GetCPUSlot(1)->IsEmpty());
            }
            EXPECT_NE(EnclosureNamed("RTR-B"), nullptr);
        }
    }
}

// A second enclosure of a name is reported as it ends, before what the
// ambiguous name does to the VMs that name it.
TEST_F(ModelFileTest, ASecondEnclosureOfANameIsNamedFirst) {
    std::ifstream in(std::string(QV_SOURCE_DATA_DIR) + "/samples/studio-torvane.zcf");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Renames every quoted RTR-B, in the declaration and wherever else the sample names it. Old
    // and new text are both 7 characters long, and the search goes on from the same place, where
    // the replaced text no longer matches, so the loop ends.
    for (std::size_t at = text.find("'RTR-B'"); at != std::string::npos;
         at = text.find("'RTR-B'", at)) {
        text.replace(at, 7, "'RTR-A'");
    }
    // Adds a third enclosure of the same name and one with a name of its own, RTR-C, which must
    // cause no such error.
    Load(text +
         "declare torvane 'RTR-A' 0x1003\nend declare\n"
         "declare torvane 'RTR-C' 0x1004\nend declare\n");
    const std::vector<std::string> texts = ModelFileTexts(errors);
    ASSERT_GE(texts.size(), 2u);
    // The common start of both messages. The enclosure at 0x001001 is named as the first holder in
    // each, so the third one is reported against the first and not against the second.
    const std::string duplicate =
        "error: The enclosure name RTR-A is used twice: by the enclosure at 0x001001 and by "
        "the enclosure at ";
    // Being at index 0 is the point of the test: the clash is reported before any error that
    // follows from it.
    EXPECT_EQ(texts[0], duplicate + "0x001002.");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), duplicate + "0x001003."), 1);
    // Three enclosures of one name give two errors, one for each after the first, and a repeat at
    // a later stage would raise this count.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.find("is used twice") != t.npos; }),
              2);
}

// The file is made just for the folder around it. Opening that folder returns an empty model like
// a missing file does, but with a reason of its own in the text.
TEST_F(ModelFileTest, AFolderIsNamedAsAFolder) {
    const test_support::TempIniFile file("", "any.zcf");
    model = LoadModelFromFile(file.Dir().string(), false, errors);
    EXPECT_TRUE(model->IsEmpty());
    EXPECT_EQ(ModelFileTexts(errors), std::vector<std::string>{"error: unable to open" +
                                                      file.Dir().string() +
                                                      ": is a folder, not a file"});
}

// Single quotes give a preset's name and double quotes its label, and either may be left out. So
// 'Evening' 1 has a name and no label, "described" 2 has a label and takes the name LP-2, and
// plain 3 becomes LP-3 without a label.
TEST_F(ModelFileTest, APresetWithoutADescriptionHasNone) {
    Load(
        "declare torvane 'T1' 0x101\n"
        "\tio slot  1 = 0x101\n"
        "\tio slot 17 = 0x102\n"
        "end declare\n"
        "define 'Show' 1\n"
        "\tinput 'IN' 1 'T1' direct (1)\n"
        "\tlocal preset 'Evening' 1\n"
        "\tlocal preset \"described\" 2\n"
        "\tlocal preset 3\n"
        "end define\n");
    EXPECT_EQ(errors.Count(ErrorRating_Error), 0) << errors.Summary();
    const auto* vm = dynamic_cast<const VirtualMatrix*>(
        model->FindNodeByNameOfType("Show", ConfigNodeType_VirtualMatrix));
    ASSERT_NE(vm, nullptr);
    // Name and label are joined with a bar so that an empty label can be seen: "Evening|" ends
    // with the bar.
    std::vector<std::string> presets;
    for (const auto& preset : vm->GetLocalPresets()) {
        presets.push_back(preset->GetName() + "|" + preset->GetLabel());
    }
    // A preset without a name is named after its number.
    EXPECT_EQ(presets, (std::vector<std::string>{"Evening|", "LP-2|described", "LP-3|"}));
}

// One channel and a participant line for each of many signals it generates:
// every line makes its signal and serves it (the load's work per line does
// not grow with the lines before it; the channel test bounds the checks).
TEST_F(ModelFileTest, ManyParticipantLinesThatGenerateSignalsAllLoad) {
    // Large enough that work which grew with the square of the lines would make the test clearly
    // slow; there is no time limit in the test itself.
    constexpr int kLines = 20000;
    std::string text =
        "declare torvane 'G1' 0x1001\n"
        "\tio slot  1 = 0x101\n\tio slot  2 = 0x101\n\tio slot  3 = 0x101\n"
        "\tio slot  4 = 0x101\n\tio slot 17 = 0x102\n"
        "end declare\n"
        "define 'A' 1\n"
        "\tinput 'x' 1\n";
    // Connector numbers run from 1 to 64 and start again: i = 63 gives 64, and i = 64 gives 1. The
    // lines thus name the same connectors many times, and yet each must make a signal of its own.
    for (int i = 0; i < kLines; ++i) text += "\t\t'G1' direct (" + std::to_string(1 + i % 64) + ")\n";
    text += "end define\n";
    Load(text);
    EXPECT_EQ(errors.Count(ErrorRating_Error), 0) << errors.Summary();
    const auto* vm = dynamic_cast<const VirtualMatrix*>(
        model->FindNodeByNameOfType("A", ConfigNodeType_VirtualMatrix));
    ASSERT_NE(vm, nullptr);
    // One signal per line in the VM, and below one connector entry per line in channel 1. Lines
    // merged because of their equal connectors would make either number smaller.
    EXPECT_EQ(vm->GetSignalCount(), static_cast<std::size_t>(kLines));
    const VirtualChannel* channel = vm->GetSourceChannel(1);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->GetConnectorMap().size(), static_cast<std::size_t>(kLines));
}

// --- Enclosures in more VMs than their devices list ------------------------------------

// The open says each enclosure over the limit once, counted from the VMs as
// the build finished them; a walk over the model's VMs finds the same.
TEST_F(ModelFileTest, TheOpenWarnsOfEachEnclosureInMoreVMsThanItsDeviceLists) {
    // Builds a run of VMs with the same signal set, numbered from first up to first + count - 1,
    // so vms(1, 17, ...) gives VM1 to VM17. The names are what the meta VM case refers to.
    const auto vms = [](int first, int count, const std::string& signals) {
        std::string text;
        for (int n = first; n < first + count; ++n) {
            text += fmt::format("define 'VM{}' {}\n\tsignal set = {}\nend define\n", n, n, signals);
        }
        return text;
    };
    // Enclosure A is declared first but has the higher address, 0x20 against 0x10, and signal W is
    // declared before V. Sorting by address or by signal would put B first, so the case with both
    // enclosures tells these orders apart.
    const std::string head =
        "signal 'W' = video\nsignal 'V' = video\n"
        "declare torvane 'A' 0x20\n\tio slot 1 = 0x101\n\tio slot 17 = 0x102\nend declare\n"
        "declare torvane 'B' 0x10\n\tio slot 1 = 0x101\n\tio slot 17 = 0x102\nend declare\n";
    // The full warning for one enclosure. The name is used twice in it and the count once, hence
    // the numbered places in the pattern.
    const auto over = [](const std::string& name, int count) {
        return fmt::format(
            "warning: {0} takes part in {1} virtual matrices, more than the 17 its device can list.\n"
            "Test Configuration and Configure refuse the system until {0} is taken out of some of them "
            "(their signals on another enclosure's matrices, or the virtual matrices deleted).",
            name, count);
    };
    // The limit is 17, so 17 VMs are silent and 18 warn. In the meta VM case VM1 and VM2 fall
    // together into one record: 18 - 2 + 1 = 17, which is within the limit. In the last case VM18
    // is not finished when the syntax error comes, so again 17 are counted.
    const struct {
        const char* what;
        std::string body;
        std::vector<std::string> warnings;
    } cases[] = {
        {"17 on A", vms(1, 17, "'V':'A':1"), {}},
        {"18 on A", vms(1, 18, "'V':'A':1"), {over("A", 18)}},
        // Two of them the constituents of a meta VM that comes after them:
        // one record under the meta VM's number.
        {"18 on A, two of them one meta VM",
         vms(1, 18, "'V':'A':1") + "declare MSRVM 'DSR' 0x9\n\tsub_vm 0 = 'VM1'\n\tsub_vm 1 = 'VM2'\nend declare\n",
         {}},
        // Enclosures in the order first met: each VM lists A, declared
        // first, before B, though B's signal is older.
        {"19 on both",
         vms(1, 19, "'W':'B':1 'V':'A':1"),
         {over("A", 19), over("B", 19)}},
        {"18 on A, the last one cut short by a syntax error",
         vms(1, 17, "'V':'A':1") + "define 'VM18' 18\n\tsignal set = 'V':'A':1\n\tinput @\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.Clear();
        Load(head + c.body);
        std::vector<std::string> said;
        // Picks out the warnings about the limit, because a case may report other things as well:
        // the last one also has its syntax error. The order among the warnings is kept and
        // compared.
        for (const std::string& text : ModelFileTexts(errors)) {
            if (text.find("virtual matrices, more than") != std::string::npos) said.push_back(text);
        }
        EXPECT_EQ(said, c.warnings);
        // The same check run a second time on the finished model, into an accumulator of its own
        // so that its texts do not mix with those of the load. Both ways of counting must agree in
        // number, wording and order.
        ExceptionAccumulator walked;
        WarnEnclosureVMLists(*model, walked);
        std::vector<std::string> walkedTexts = ModelFileTexts(walked);
        EXPECT_EQ(walkedTexts, c.warnings);
        // The model is dropped before the catalogue, in the same order as in TearDown, so that the
        // next case starts without signals from this one.
        model.reset();
        SignalCatalogue::DestroyInstance();
    }
}

// --- The samples that ship --------------------------------------------------------------

const std::string kModelFileSamples = std::string(QV_SOURCE_DATA_DIR) + "/samples";

// The order in which a directory is listed is not specified, so the names are sorted to keep the
// test instances in a steady order. A new sample with this extension is picked up without a change
// here; a folder that does not exist makes the iterator throw.
std::vector<std::string> SampleFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(kModelFileSamples)) {
        if (entry.path().extension() == ".zcf") files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Runs the fixture once per sample, with the bare file name as the parameter.
class SampleFile : public ModelFileTest, public ::testing::WithParamInterface<std::string> {};

// Compares the whole list of texts with an empty one, so a mere warning also fails. The names are
// streamed out to tell which node failed its check.
TEST_P(SampleFile, LoadsWithoutAnErrorOrAWarning) {
    model = LoadModelFromFile(kModelFileSamples + "/" + GetParam(), false, errors);
    EXPECT_EQ(ModelFileTexts(errors), std::vector<std::string>{});
    EXPECT_FALSE(model->IsEmpty());
    // Every node passes its check, the meta VMs and their constituents included.
    for (const auto& [key, entry] : model->GetNodeSet().GetEntries()) {
        EXPECT_TRUE(entry.node->AssertValid()) << entry.node->GetName();
    }
}

// The same sample in a file large enough for the parser to run on a thread
// of its own opens into the same model.
TEST_P(SampleFile, OpensAlikeInAFileLargeEnoughForAParserThread) {
    // The plain file is loaded and dumped first, and then the padded copy is compared with that
    // dump. The dump consists of strings, so it outlives the model, which has to go before the
    // catalogue is reset for the second load.
    const std::string path = kModelFileSamples + "/" + GetParam();
    model = LoadModelFromFile(path, false, errors);
    const std::vector<std::string> small = DumpModel(*model);
    model.reset();
    SignalCatalogue::DestroyInstance();

    // Read in binary so that the copy behind the padding has the sample's bytes unchanged, line
    // ends included.
    std::ifstream in(path, std::ios::binary);
    const std::string sample((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    // Kept apart from the first load's errors so that the two lists can be compared. An error that
    // named a line would differ by the length of the padding; this holds because the samples load
    // without any, as the test above demands.
    ExceptionAccumulator largeErrors;
    const test_support::TempIniFile file(LargeFilePadding().first + sample, "large.zcf");
    model = LoadModelFromFile(file.Path(), false, largeErrors);
    EXPECT_EQ(ModelFileTexts(largeErrors), ModelFileTexts(errors));
    EXPECT_EQ(DumpModel(*model), small);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleFile, ::testing::ValuesIn(SampleFiles()),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores, so the part
                             // from the first dot on is cut and dashes are replaced:
                             // "studio-torvane.zcf" becomes "studio_torvane". Two samples that
                             // differ just in these characters would clash.
                             std::string name = info.param.substr(0, info.param.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The models that the samples declare, by the kind word of each "declare".
TEST(Samples, DeclareEveryEnclosureModelOfTheShippedDatabase) {
    // Collects the kinds by reading the text of the samples line by line, without loading a model.
    // When a kind in the database has boards but no sample declares it, the test fails, so adding
    // such a model calls for a sample with it.
    std::set<int> declared;
    for (const std::string& file : SampleFiles()) {
        std::ifstream in(kModelFileSamples + "/" + file);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string keyword;
            std::string kind;
            // The accessories' kinds are keywords of two words, not in the table.
            const ZCFSymbolTable& kinds = ZCFBuilder::GetSymbolTable(ZCFBuilder::kNodeKindTable);
            // The kind is looked up before it is taken from the table, because at() throws on a
            // word that is not there. Lines with fewer than two words fail at the extraction and
            // are passed over.
            if (words >> keyword >> kind && keyword == "declare" && kinds.count(kind) != 0) {
                declared.insert(kinds.at(kind));
            }
        }
    }
    // Starts from an empty database and loads the shipped boards, whatever instance an earlier
    // test left. This test has no fixture, so it also has to destroy the instance itself at the
    // end.
    HardwareDatabase::DestroyInstance();
    ExceptionAccumulator loading;
    HardwareDatabase::Instance().LoadBoards(loading, kShippedDatabase);
    // Steps through the kinds by number, so it relies on the enumeration running without gaps from
    // the first to the last named here; a kind added beyond the last would not be checked.
    for (int kind = ZoCoreRootNode_Torvane; kind <= ZoCoreRootNode_TorvaneRTV; ++kind) {
        HardwareDatabase::BoardIds ids;
        HardwareDatabase::Instance().ListBoardIds(ids, static_cast<ZoCoreRootNode>(kind),
                                                  ConfigNodeType_IOBoard, false);
        // A kind for which the database lists no IO boards needs no sample and is passed over.
        if (!ids.empty()) {
            EXPECT_EQ(declared.count(kind), 1u)
                << ZoCoreRootNodeToText(static_cast<ZoCoreRootNode>(kind));
        }
    }
    HardwareDatabase::DestroyInstance();
}

// What a sample's model holds, as a short text.
struct SampleFact {
    // Becomes the name of the test, so it must be unique in the table and made of letters, digits
    // and underscores.
    const char* name;
    const char* file;
    // Renders one part of the loaded model; it is called after the load, and its text must equal
    // the expected one exactly.
    std::function<std::string(const ZoModel&)> actual;
    std::string expected;
};

template <class Node>
const Node& Named(const ZoModel& model, const std::string& name) {
    // Looks up by name alone and then checks the type, so a node of another type under that name
    // is treated like a missing one. Throwing instead of returning null lets the functions below
    // use the result directly, and the test framework reports the exception as a failure of that
    // one row.
    const auto* node = dynamic_cast<const Node*>(model.FindNodeByName(name));
    if (node == nullptr) throw std::runtime_error("no node " + name);
    return *node;
}

// Root kind, IO boards by slot, CPU boards, matrices, serial port 1's baud.
std::function<std::string(const ZoModel&)> Frame(const std::string& name) {
    // The name is captured by value because the function is called long after this one has
    // returned; the other makers below copy their arguments for the same reason.
    return [name](const ZoModel& model) {
        const auto& enclosure = Named<Enclosure>(model, name);
        std::string text = std::to_string(enclosure.GetRootNodeType()) + " io";
        for (int slot = 1; slot <= enclosure.GetSlotCount(); ++slot) {
            const std::uint16_t id = enclosure.GetSlot(slot)->GetBoardId();
            // Empty slots are left out and boards are written as slot:id in hex without a prefix,
            // so board 0x101 in slot 1 reads "1:101". An enclosure without CPU boards leaves the
            // word cpu with nothing after it.
            if (id != 0) text += fmt::format(" {}:{:x}", slot, id);
        }
        text += " cpu";
        for (int slot = 1; slot <= enclosure.GetCPUSlotCount(); ++slot) {
            const std::uint16_t id = enclosure.GetCPUSlot(slot)->GetBoardId();
            if (id != 0) text += fmt::format(" {}:{:x}", slot, id);
        }
        return text + fmt::format(" matrices {} baud {}", enclosure.GetMatrixCount(),
                                  static_cast<int>(enclosure.GetSerialPortBaud(1)));
    };
}

// The connectors of a channel for the signals, as enclosure:number.
std::function<std::string(const ZoModel&)> Row(const std::string& vm, ChannelDirection direction,
                                               std::uint16_t channel,
                                               std::vector<std::string> signals) {
    // Gives the channel's name and then one entry per requested signal, in the order of the
    // request. CAM 3 of Program with V, L and Rt reads "CAM 3: RTR-A:3 RTR-B:37 RTR-B:38".
    return [=](const ZoModel& model) {
        const auto& matrix = Named<VirtualMatrix>(model, vm);
        std::string text = matrix.GetChannelName(direction, channel) + ":";
        for (const std::string& name : signals) {
            // The connector is looked up by the signal object, so the name is first matched
            // against the VM's own signals.
            ZoSignal* signal = nullptr;
            std::vector<ZoSignal*> all;
            matrix.GetSignals(all);
            for (ZoSignal* s : all) {
                if (s->GetName() == name) signal = s;
            }
            // No connector gives a dash, which keeps the later entries in their places. A
            // connector that is found must have an enclosure, since the reference is followed
            // without a test.
            const ConnectorRef* c = matrix.GetConnector(direction, channel, signal);
            text += c ? " " + c->GetEnclosureRef()->EnclosureNode().GetName() + ":" +
                            std::to_string(c->GetNormalizedNumber())
                      : std::string(" -");
        }
        return text;
    };
}

// A VM's channel counts and its signals with their matrices' enclosures.
std::function<std::string(const ZoModel&)> Shape(const std::string& vm) {
    return [vm](const ZoModel& model) {
        const auto& matrix = Named<VirtualMatrix>(model, vm);
        std::vector<std::string> signals;
        for (const auto& [signal, m] : matrix.GetSignalMatrixMap()) {
            signals.push_back(
                signal->GetName() + "@" +
                (m ? m->GetEnclosure()->GetName() + "." + std::to_string(m->GetNumber())
                   : std::string("-")));
        }
        std::sort(signals.begin(), signals.end());
        std::string text = fmt::format("{}x{}", matrix.GetSourceChannelCount(),
                                       matrix.GetDestinationChannelCount());
        for (const std::string& s : signals) text += " " + s;
        return text;
    };
}

// A local preset: output<-input switches, then disconnected inputs.
std::function<std::string(const ZoModel&)> Preset(const std::string& vm, int number) {
    // Reads output first: "Late 1<-8 2<-8 x3 x4" has input 8 on outputs 1 and 2, and inputs 3 and
    // 4 disconnected.
    return [=](const ZoModel& model) {
        const LocalPreset* preset = Named<VirtualMatrix>(model, vm).GetLocalPreset(number);
        // The early return builds a std::string explicitly, since the lambda's return type is
        // deduced and all its returns must agree.
        if (preset == nullptr) return std::string("none");
        std::string text = preset->GetName();
        for (const auto& [output, input] : preset->GetSwitchMap()) {
            text += fmt::format(" {}<-{}", output, input);
        }
        for (const std::uint16_t input : preset->GetInputDisconnectList()) {
            text += fmt::format(" x{}", input);
        }
        return text;
    };
}

// A key: class, VM, channel, global and local preset.
std::function<std::string(const ZoModel&)> Key(const std::string& panel, int index) {
    // The index counts keys from 0, and the five numbers follow in a fixed order. The button is
    // used without a test, so the index must lie below the panel's button count.
    return [=](const ZoModel& model) {
        auto& controller =
            const_cast<PushbuttonController&>(Named<PushbuttonController>(model, panel));
        const RemapButton* key = controller.GetButton(index);
        return fmt::format("{} vm {} ch {} gp {} lp {}", static_cast<int>(key->GetKeyClass()),
                           key->GetVM(), key->GetChannel(), key->GetGlobalPreset(),
                           key->GetLocalPreset());
    };
}

// A controller's password digits and bound targets.
std::function<std::string(const ZoModel&)> Controller(const std::string& name) {
    // Gives the product type, the password digits and the targets in binding order. Without a
    // password the word stays bare, as in "type 5 password -> RTR-A".
    return [name](const ZoModel& model) {
        const auto& controller = Named<AbstractController>(model, name);
        std::string text = fmt::format("type {} password", controller.GetProductType());
        if (controller.HasPassword()) {
            for (const std::uint8_t digit : controller.GetPasswordDigits()) {
                // The digits are bytes, which a stream or a string would take for characters;
                // to_string writes them as numbers.
                text += " " + std::to_string(digit);
            }
        }
        for (const BindTarget* target : controller.GetBoundTargets()) {
            text += " -> " + target->GetName();
        }
        return text;
    };
}

std::function<std::string(const ZoModel&)> Constituents(const std::string& meta) {
    // Each constituent is followed by a blank, the last one too, so the expected texts in the
    // table must end with one.
    return [meta](const ZoModel& model) {
        std::string text;
        for (const auto& [key, vm] : Named<MetaVM>(model, meta).GetConstituents()) {
            text += fmt::format("{}:{} ", key, vm->GetName());
        }
        return text;
    };
}

// Runs the fixture once per row of the table below, each with a fresh load of the row's sample.
class SampleModel : public ModelFileTest, public ::testing::WithParamInterface<SampleFact> {};

// Errors of the load are not looked at here; that is left to the tests over whole samples, so a
// row fails for its own fact alone.
TEST_P(SampleModel, HoldsWhatTheFileSays) {
    model = LoadModelFromFile(kModelFileSamples + "/" + GetParam().file, false, errors);
    EXPECT_EQ(GetParam().actual(*model), GetParam().expected);
}

// Short names for the files and directions, to keep the rows of the table readable.
constexpr const char* kStudioSample = "studio-torvane.zcf";
constexpr const char* kHalvexSample = "halvex-suite.zcf";
constexpr const char* kFacility = "facility-mixed.zcf";
constexpr ChannelDirection kSource = ChannelDirection::Source;
constexpr ChannelDirection kDestination = ChannelDirection::Destination;

// One row is one test. The expected texts follow the formats of the functions above to the letter,
// so a change in one of those formats means changing each row that uses it. Sums such as 8 + 6
// among the key indexes are plain indexes, here 14. When a sample file is edited, the rows that
// name it have to be brought into line with it.
INSTANTIATE_TEST_SUITE_P(
    Samples, SampleModel,
    ::testing::Values(
        // Enclosures: kind, boards, matrices from the saved topology, serial ports.
        SampleFact{"StudioRouterA", kStudioSample, Frame("RTR-A"),
                   "1 io 1:101 2:101 3:101 4:101 9:109 10:109 17:102 18:102 19:102 20:102 "
                   "25:10a 26:10a cpu 1:301 2:304 matrices 2 baud 115200"},
        SampleFact{"StudioRouterB", kStudioSample, Frame("RTR-B"),
                   "2 io 1:101 2:101 5:109 6:109 9:102 10:102 13:10a 14:10a cpu 1:301 "
                   "matrices 2 baud 115200"},
        SampleFact{"Lectern", kHalvexSample, Frame("HX-LECT"),
                   "6 io 1:901 2:901 3:901 4:902 5:903 cpu matrices 5 baud 115200"},
        SampleFact{"StageB", kHalvexSample, Frame("HX-STB"), "4 io 1:904 2:904 cpu matrices 2 baud 9600"},
        SampleFact{"Spare", kHalvexSample, Frame("HXC-SPARE"),
                   "7 io 1:904 5:903 cpu matrices 2 baud 115200"},
        SampleFact{"EightW", kFacility, Frame("MC-8W"),
                   "11 io 1:c401 2:c405 9:8402 10:8406 cpu 1:301 matrices 1 baud 115200"},
        SampleFact{"Quillet", kFacility, Frame("ED-QUIL"),
                   "12 io 1:601 2:607 9:602 10:608 cpu 1:301 matrices 1 baud 115200"},
        SampleFact{"FourWTRa", kFacility, Frame("ED-4W"),
                   "13 io 1:803 2:805 9:804 10:806 cpu matrices 1 baud 115200"},
        SampleFact{"Saberin", kFacility, Frame("MC-SAB"),
                   "14 io 1:a01 2:a03 cpu 1:301 matrices 2 baud 115200"},
        SampleFact{"SixteenW", kFacility, Frame("QC-QJ"),
                   "15 io 1:b03 2:b01 10:b04 11:b02 cpu 1:301 matrices 1 baud 115200"},
        SampleFact{"TorvaneRTV", kFacility, Frame("LINE-RTV"),
                   "16 io 1:d01 9:d02 cpu 1:301 matrices 2 baud 115200"},
        // VMs: channel counts, signals and their matrices, connectors by channel.
        SampleFact{"ProgramShape", kStudioSample, Shape("Program"), "8x8 L@RTR-B.2 Rt@RTR-B.2 V@RTR-A.1"},
        SampleFact{"ProgramSource", kStudioSample, Row("Program", kSource, 3, {"V", "L", "Rt"}),
                   "CAM 3: RTR-A:3 RTR-B:37 RTR-B:38"},
        SampleFact{"ProgramDestination", kStudioSample, Row("Program", kDestination, 8, {"V", "L", "Rt"}),
                   "PGM 8: RTR-A:8 RTR-B:47 RTR-B:48"},
        SampleFact{"IntercomDestination", kStudioSample, Row("Intercom", kDestination, 2, {"L", "Rt"}),
                   "IC 2: RTR-A:67 RTR-A:68"},
        SampleFact{"LecternSource", kHalvexSample,
                   Row("Lectern", kSource, 6, {"Rh", "Gh", "Bh", "H", "L"}),
                   "LAPTOP 2: HX-LECT:6 HX-LECT:14 HX-LECT:22 HX-LECT:30 HX-LECT:38"},
        SampleFact{"LecternDestination", kHalvexSample,
                   Row("Lectern", kDestination, 4, {"Rh", "Gh", "Bh", "H", "L"}),
                   "PROJ 4: HX-LECT:4 HX-LECT:8 HX-LECT:12 HX-LECT:16 HX-LECT:20"},
        SampleFact{"SaberinBlocks", kFacility, Row("Edit-HD", kSource, 2, {"HDSDI", "AES"}),
                   "EDI 2: MC-SAB:2 MC-SAB:26"},
        SampleFact{"RTVPaths", kFacility, Shape("RTV-Line"), "4x4 AES@LINE-RTV.2 HDSDI@LINE-RTV.1"},
        SampleFact{"RTVRow", kFacility, Row("RTV-Line", kDestination, 4, {"HDSDI", "AES"}),
                   "RTV-OUT 4: LINE-RTV:4 LINE-RTV:4"},
        SampleFact{"QCShape", kFacility, Shape("QC"), "16x16 DVI@QC-QJ.1 HDSDI@QC-QJ.1"},
        // Local presets.
        SampleFact{"Morning", kStudioSample, Preset("Program", 1), "Morning 1<-1 2<-2 3<-7 8<-0"},
        SampleFact{"Late", kStudioSample, Preset("Program", 2), "Late 1<-8 2<-8 x3 x4"},
        SampleFact{"Unnamed", kStudioSample, Preset("Program", 3), "LP-3 5<-5"},
        SampleFact{"Dark", kHalvexSample, Preset("Lectern", 2), "Dark 1<-0 2<-0 3<-0 4<-0"},
        SampleFact{"Clear", kFacility, Preset("QC", 4),
                   "Clear 1<-0 2<-0 3<-0 4<-0 5<-0 6<-0 "
                   "7<-0 8<-0 9<-0 10<-0 11<-0 12<-0 "
                   "13<-0 14<-0 15<-0 16<-0"},
        // Controllers: passwords, bindings, remapped keys.
        SampleFact{"PanelOne", kStudioSample, Controller("PNL-CR1"),
                   "type 3 password 3 1 4 1 5 -> RTR-A"},
        SampleFact{"PanelOneSource", kStudioSample, Key("PNL-CR1", 9), "0 vm 2 ch 2 gp 0 lp 0"},
        SampleFact{"PanelOneGlobalPreset", kStudioSample, Key("PNL-CR1", 13),
                   "6 vm 65535 ch 0 gp 2 lp 0"},
        SampleFact{"PanelOneLocalPreset", kStudioSample, Key("PNL-CR1", 14), "6 vm 1 ch 0 gp 0 lp 1"},
        SampleFact{"PanelOneNop", kStudioSample, Key("PNL-CR1", 15), "5 vm 65535 ch 0 gp 0 lp 0"},
        SampleFact{"PanelOneDestination", kStudioSample, Key("PNL-CR1", 31), "1 vm 3 ch 4 gp 0 lp 0"},
        SampleFact{"QRDPresetMode", kStudioSample, Controller("QRD-PGM"), "type 5 password -> RTR-A"},
        SampleFact{"XYLevel", kHalvexSample, Key("XY-LECT", 1), "2 vm 11 ch 0 gp 0 lp 0"},
        SampleFact{"XYSource", kHalvexSample, Key("XY-LECT", 8 + 6), "7 vm 65535 ch 8 gp 0 lp 7"},
        SampleFact{"XYDestination", kHalvexSample, Key("XY-LECT", 16 + 3), "8 vm 65535 ch 1 gp 0 lp 12"},
        SampleFact{"XY12x8Destination", kFacility, Key("XY-MC", 20 + 7),
                   "8 vm 65535 ch 1 gp 0 lp 20"},
        SampleFact{"LM15Output", kFacility, Key("LM15-QC", 30), "1 vm 4 ch 15 gp 0 lp 0"},
        SampleFact{"RTVController", kFacility, Controller("RTV-CTL"),
                   "type 13 password 2 4 6 0 1 -> LINE-RTV"},
        // Meta VMs.
        SampleFact{"DualStage", kHalvexSample, Constituents("DSR"), "0:Stage-Final 1:Stage-A 2:Stage-B "},
        SampleFact{"Looping", kHalvexSample, Constituents("Loop"),
                   "0:Loop-Master 1:Loop-Support1 2:Loop-Support2 "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
