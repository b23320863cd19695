#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "configfile/ModelFile.h"
#include "configfile/HexString.h"
#include "configfile/LSMExporter.h"
#include "configfile/ModelSave.h"
#include "configfile/ZCFExporter.h"
#include "foundation/AtomicFile.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/TypedErrors.h"
#include "hwdb/SignalCatalogue.h"
#include "hwdb/TempIniFile.h"
#include "model/BindableNode.h"
#include "model/Enclosure.h"
#include "model/MatrixFactory.h"
#include "model/Slot.h"
#include "model/TorvaneRTV.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/ShippedHardware.h"
#include "modelaccess/ZoModel.h"
#include "ModelDump.h"
#include "OpenModelFixture.h"
#include "test_support/TempDir.h"
#include "test_support/ZCFMutator.h"

// Saving a model: the round trip over the samples, the device-discovery
// configuration string, temporary addresses, the file on disk (all or
// nothing, its permissions) and what a save refuses.

namespace qv::test {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string FirstText(const ExceptionAccumulator& errors) {
    return errors.Errors().empty() ? std::string() : std::string(errors.Errors().front()->GetText());
}

class ModelSaveTest : public OpenModelFixture {
protected:
    ZoModel& Open(const std::string& text, ExceptionAccumulator& errors) {
        return OpenText(text, errors);
    }
    // Opens a text that must hold no error (warnings, such as a VM without
    // channels not passing its check, are fine).
    ZoModel& Open(const std::string& text) {
        ExceptionAccumulator errors;
        ZoModel& model = OpenText(text, errors);
        EXPECT_EQ(errors.Count(ErrorRating_Error), 0) << errors.Summary() << FirstText(errors);
        return model;
    }

    static std::string Save(ZoModel& model) {
        std::ostringstream out;
        {
            ZCFExporter exporter(out);
            ExportModel(model, exporter);
        }
        return out.str();
    }
};

// --- The round trip ---------------------------------------------------------------------

std::vector<std::string> RoundTripFiles() {
    std::vector<std::string> files;
    for (const std::string& folder : {std::string(QV_SOURCE_DATA_DIR) + "/samples",
                                      std::string(QV_TEST_DATA_DIR) + "/zcf"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".zcf") files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class RoundTrip : public ModelSaveTest, public ::testing::WithParamInterface<std::string> {
protected:
    // Each VM's signals in the order the VM holds them.
    static std::vector<std::string> SignalOrder(ZoModel& model) {
        std::vector<std::string> lines;
        NodeList vms;
        model.GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
        for (ConfigNode* node : vms) {
            auto* vm = dynamic_cast<VirtualMatrix*>(node);
            if (vm == nullptr) continue;
            std::vector<ZoSignal*> signals;
            vm->GetSignals(signals);
            std::string line = vm->GetName() + ":";
            for (const ZoSignal* signal : signals) line += " '" + signal->GetName() + "'";
            lines.push_back(line);
        }
        return lines;
    }
    static std::string LSM(ZoModel& model) {
        const test_support::TempDir dir;
        const std::string path = (dir / "system.lsm").string();
        ExceptionAccumulator errors;
        EXPECT_TRUE(ExportModelLSM(model, path, errors)) << errors.Summary();
        return ReadFile(path);
    }
};

TEST_P(RoundTrip, OpenSaveOpenSaveGivesTheSameTextAndTheSameModel) {
    ExceptionAccumulator firstErrors;
    ZoModel& first = OpenPath(GetParam(), firstErrors);
    const std::string firstText = Save(first);
    ExceptionAccumulator secondErrors;
    ZoModel& second = Open(firstText, secondErrors);
    const std::string secondText = Save(second);
    EXPECT_EQ(firstText, secondText);
    EXPECT_EQ(DumpModel(first), DumpModel(second));
    // The reopened model is the first one again, not only a model that saves
    // alike: its VMs hold their signals in the same order and serve their
    // channels with the same connectors.
    EXPECT_EQ(SignalOrder(first), SignalOrder(second));
    EXPECT_EQ(LSM(first), LSM(second));
    // A saved file reads back without a new error.
    EXPECT_EQ(secondErrors.Count(ErrorRating_Error), 0) << secondErrors.Summary();
}

INSTANTIATE_TEST_SUITE_P(SamplesAndFixtures, RoundTrip, ::testing::ValuesIn(RoundTripFiles()),
                         [](const auto& info) {
                             std::string name =
                                 std::filesystem::path(info.param).stem().string();
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Mutants of the samples: whatever a file that opens holds (up to where the
// reader stopped), the model saves, and its saved text opens again into a
// model that saves to the same text.
TEST_F(ModelSaveTest, MutantsOfTheSamplesRoundTripOrAreRefused) {
    constexpr int kMutantsPerSample = 25;
    test_support::ZCFMutator mutator(24);
    int trips = 0;
    for (const std::string& path : RoundTripFiles()) {
        if (path.find("/samples/") == std::string::npos) continue;
        const std::string sample = ReadFile(path);
        for (int i = 0; i < kMutantsPerSample; ++i) {
            const std::string mutant = mutator.Mutate(sample);
            std::string first;
            try {
                ExceptionAccumulator errors;
                first = Save(Open(mutant, errors));
            } catch (const ZCFWriteError& e) {
                ADD_FAILURE() << "mutant " << i << " of " << path
                              << " opens but cannot be saved: " << e.GetText();
                continue;
            } catch (const QvError&) {
                continue;  // the build's error limit: no model
            }
            ExceptionAccumulator errors;
            ZoModel& again = Open(first, errors);
            EXPECT_EQ(Save(again), first) << "mutant " << i << " of " << path;
            ++trips;
        }
    }
    EXPECT_GT(trips, 0);
}

TEST_F(ModelSaveTest, EveryEnclosureKindTheWriterEmitsReadsBack) {
    // One enclosure of every model the shipped database has boards for,
    // without boards, so that each reads back as it was written.
    const char* words[] = {"torvane",          "torvane128",     "halvex",
                           "halvex12x8",       "halvex8x8",      "halvex8x4",
                           "halvex8x4cpu32",   "halvex8x8cpu32", "halvex12x8cpu32",
                           "halvex12x4cpu32",  "eightWMBa",      "quillet",
                           "fourWTRa",         "saberin",        "torvaneQJ",
                           "torvaneRTV"};
    std::string text;
    std::uint32_t address = 0x100;
    for (const char* word : words) {
        text += fmt::format("declare {} 'E{:x}' 0x{:x}\nend declare\n", word, address, address);
        ++address;
    }
    ExceptionAccumulator errors;
    ZoModel& model = Open(text, errors);
    const std::string saved = Save(model);
    ZoModel& again = Open(saved, errors);
    EXPECT_EQ(Save(again), saved);
    EXPECT_EQ(DumpModel(again), DumpModel(model));
    NodeList enclosures;
    again.GetNodesByType(ConfigNodeType_Enclosure, enclosures);
    EXPECT_EQ(enclosures.size(), std::size(words));
}

// --- What the mends keep ------------------------------------------------------------------

TEST_F(ModelSaveTest, BaudRatesAreWrittenInFull) {
    ZoModel& model = Open(
        "declare torvane 'T' 0x10\n"
        "\tserial port 1\n\t\tbaud = 115200\n"
        "\tserial port 2\n\t\tbaud = 460800\n"
        "end declare\n");
    const std::string saved = Save(model);
    EXPECT_NE(saved.find("\t\tbaud = 115200\n"), std::string::npos);
    EXPECT_NE(saved.find("\t\tbaud = 460800\n"), std::string::npos);
    const auto* torvane = dynamic_cast<Enclosure*>(Open(saved).FindNodeByName("T"));
    ASSERT_NE(torvane, nullptr);
    EXPECT_EQ(torvane->GetSerialPortBaud(1), ZoCoreSerialBaud_115200);
    EXPECT_EQ(torvane->GetSerialPortBaud(2), ZoCoreSerialBaud_460800);
}

TEST_F(ModelSaveTest, ABoundDevicesSerialNumberIsNotTakenForItsEnclosures) {
    ZoModel& model = Open(
        "declare torvane 'T' 0x10\nend declare\n"
        "declare lm10Controller 'P' 0x20\n\tbinding = 'T'\n\tserial number = \"PANEL-7\"\n"
        "end declare\n");
    const std::string saved = Save(model);
    EXPECT_EQ(saved.find("PANEL-7"), saved.rfind("PANEL-7")) << saved;
    ZoModel& again = Open(saved);
    const auto* torvane = dynamic_cast<Enclosure*>(again.FindNodeByName("T"));
    ASSERT_NE(torvane, nullptr);
    EXPECT_EQ(torvane->GetSerialNumber(),
              dynamic_cast<Enclosure*>(model.FindNodeByName("T"))->GetSerialNumber());
    EXPECT_NE(torvane->GetSerialNumber(), "PANEL-7");
}

TEST_F(ModelSaveTest, VMBindingModifiersReadBack) {
    ZoModel& model = Open(
        "define 'V' 2\nend define\n"
        "declare qrd12 'Q' 0x30\n\tproduct type = 5\n\tvm binding 3 = 2\nend declare\n");
    const std::string saved = Save(model);
    EXPECT_NE(saved.find("\tvm binding = 2\n"), std::string::npos) << saved;
    ExceptionAccumulator errors;
    ZoModel& again = Open(saved, errors);
    EXPECT_EQ(errors.Count(ErrorRating_Error), 0);
    EXPECT_EQ(Save(again), saved);
    EXPECT_EQ(DumpModel(again), DumpModel(model));
}

// Two video signals and two Torvanes with a video board of each direction.
constexpr const char* kTwoVideoSignalsAndTwoTorvanes =
    "signal 'S' = video\nsignal 'T' = video\n"
    "declare torvane 'A' 0x1001\n\tio slot  1 = 0x101\n\tio slot 17 = 0x102\nend declare\n"
    "declare torvane 'B' 0x1002\n\tio slot  1 = 0x101\n\tio slot 17 = 0x102\nend declare\n";

// Priorities nobody set are not saved: the read derives them from the
// enclosures' addresses. A change of an address after they were derived
// moves the master in the model as the read moves it.
TEST_F(ModelSaveTest, UndefinedPrioritiesFollowAChangedAddressAndReadBackAsSaved) {
    ZoModel& model = Open(
        std::string(kTwoVideoSignalsAndTwoTorvanes) +
        "define 'V' 1\n\tsignal set = 'S':'A':1 'T':'B':1\nend define\n");
    auto* a = dynamic_cast<Enclosure*>(model.FindNodeByName("A"));
    auto* b = dynamic_cast<Enclosure*>(model.FindNodeByName("B"));
    auto* vm = dynamic_cast<VirtualMatrix*>(model.FindNodeByName("V"));
    ASSERT_TRUE(a && b && vm);
    ASSERT_FALSE(vm->ArePrioritiesDefined());
    EXPECT_EQ(vm->GetParticipantPriority(a), 0);
    EXPECT_EQ(vm->GetParticipantPriority(b), 255);
    a->SetQvNetID(0x1003);
    EXPECT_EQ(vm->GetParticipantPriority(a), 255);
    EXPECT_EQ(vm->GetParticipantPriority(b), 0);
    EXPECT_EQ(vm->GetMasterQvNetID(), 0x1002u);
    const std::string saved = Save(model);
    ExceptionAccumulator errors;
    ZoModel& again = Open(saved, errors);
    EXPECT_EQ(errors.Count(ErrorRating_Error), 0);
    EXPECT_EQ(DumpModel(again), DumpModel(model));
}

// Priorities a person gave name participants; once the last of them has
// left the VM there is nothing a file could say about them, and the VM is
// back to the automatic ones, which a participant coming back takes.
TEST_F(ModelSaveTest, GivenPrioritiesGoWithTheLastParticipantAndTheSaveKeepsWhatIsLeft) {
    ZoModel& model = Open(
        std::string(kTwoVideoSignalsAndTwoTorvanes) +
        "define 'V' 1\n\tset 'A' master priority = 7\n\tset 'B' master priority = 0\n"
        "\tsignal set = 'S':'A':1 'T':'B':1\nend define\n");
    auto* vm = dynamic_cast<VirtualMatrix*>(model.FindNodeByName("V"));
    auto* s = dynamic_cast<ZoSignal*>(model.FindNodeByName("S"));
    auto* t = dynamic_cast<ZoSignal*>(model.FindNodeByName("T"));
    auto* a = dynamic_cast<Enclosure*>(model.FindNodeByName("A"));
    ASSERT_TRUE(vm && s && t && a);
    ASSERT_TRUE(vm->ArePrioritiesDefined());
    vm->RemoveSignal(t);
    EXPECT_TRUE(vm->ArePrioritiesDefined()) << "A still takes part";
    EXPECT_EQ(vm->GetParticipantPriority(a), 0);
    const std::string withOne = Save(model);
    EXPECT_NE(withOne.find("master priority"), std::string::npos) << withOne;
    EXPECT_EQ(DumpModel(Open(withOne)), DumpModel(model));

    vm->RemoveSignal(s);
    EXPECT_FALSE(vm->ArePrioritiesDefined());
    const std::string withNone = Save(model);
    ExceptionAccumulator errors;
    ZoModel& again = Open(withNone, errors);
    EXPECT_EQ(DumpModel(again), DumpModel(model));
    // The first comment line holds the discovery string as it was set.
    const auto body = [](const std::string& text) { return text.substr(text.find('\n')); };
    EXPECT_EQ(body(Save(again)), body(withNone));
}

// The VM is synchronous on named participants; the one with the timing
// board loses it, no participant can keep time and the VM stops being
// synchronous: no participant stays synchronous in the model either, as the
// file, which names participants only of a synchronous VM, reads it back.
TEST_F(ModelSaveTest, ParticipantsNamedSynchronousStopWithTheVMWhenTheLastTimingBoardGoes) {
    const std::string text = ReadFile(std::string(QV_SOURCE_DATA_DIR) + "/samples/studio-torvane.zcf");
    ZoModel& model = Open(text);
    auto* vm = dynamic_cast<VirtualMatrix*>(model.FindNodeByName("Program"));
    auto* a = dynamic_cast<Enclosure*>(model.FindNodeByName("RTR-A"));
    auto* b = dynamic_cast<Enclosure*>(model.FindNodeByName("RTR-B"));
    ASSERT_TRUE(vm && a && b);
    ASSERT_TRUE(vm->IsSync());
    ASSERT_TRUE(vm->IsSyncParticipant(a) && vm->IsSyncParticipant(b));
    ASSERT_TRUE(a->HasVertTimingBoard());
    ASSERT_FALSE(b->HasVertTimingBoard());
    BuildDecorator builder(model);
    builder.RemoveCPUBoard(*a, 2);
    ASSERT_FALSE(a->HasVertTimingBoard());
    EXPECT_FALSE(vm->IsSync());
    EXPECT_FALSE(vm->IsSyncParticipant(a));
    EXPECT_FALSE(vm->IsSyncParticipant(b));
    const std::string saved = Save(model);
    EXPECT_EQ(DumpModel(Open(saved)), DumpModel(model));

    // With a timing board left the VM stays synchronous on what it named.
    ZoModel& other = Open(text);
    auto* kept = dynamic_cast<VirtualMatrix*>(other.FindNodeByName("Program"));
    auto* otherB = dynamic_cast<Enclosure*>(other.FindNodeByName("RTR-B"));
    ASSERT_TRUE(kept && otherB);
    BuildDecorator(other).RemoveCPUBoard(*otherB, 1);
    EXPECT_TRUE(kept->IsSync());
    EXPECT_TRUE(kept->IsSyncParticipant(otherB));
    EXPECT_EQ(DumpModel(Open(Save(other))), DumpModel(other));
}

// Two participants without an address: the master is the one a file lists
// first, so the model and the file read back agree whichever was made first.
TEST_F(ModelSaveTest, UndefinedPrioritiesAmongEnclosuresWithoutAnAddressReadBackAsSaved) {
    ZoModel& model = Open(
        "signal 'S' = video\nsignal 'T' = video\n"
        "declare torvaneRTV 'R' 0x2001\n\tio slot  1 = 0xd01\n\tio slot  9 = 0xd02\nend declare\n"
        "declare torvane 'A' 0x2002\n\tio slot  1 = 0x101\n\tio slot 17 = 0x102\nend declare\n"
        "define 'V' 1\n\tsignal set = 'S':'A':1 'T':'R':1\nend define\n");
    auto* vm = dynamic_cast<VirtualMatrix*>(model.FindNodeByName("V"));
    auto* rtv = dynamic_cast<Enclosure*>(model.FindNodeByName("R"));
    auto* torvane = dynamic_cast<Enclosure*>(model.FindNodeByName("A"));
    ASSERT_TRUE(vm && rtv && torvane);
    ASSERT_FALSE(vm->ArePrioritiesDefined());
    ASSERT_EQ(vm->GetParticipantCount(), 2);
    rtv->SetQvNetID(0);
    torvane->SetQvNetID(0);
    const std::string saved = Save(model);
    ASSERT_LT(saved.find("declare torvane 'A'"), saved.find("declare torvaneRTV 'R'")) << saved;
    EXPECT_EQ(vm->GetParticipantPriority(torvane), 0);
    EXPECT_EQ(vm->GetParticipantPriority(rtv), 255);
    EXPECT_EQ(DumpModel(Open(saved)), DumpModel(model));
}

// A VM synchronous on a named participant takes a signal on another
// enclosure: the newcomer is a participant that is not synchronous, in the
// model as in the file read back, and can be made synchronous.
TEST_F(ModelSaveTest, AParticipantThatCameAfterTheSyncSettingsIsNotSynchronousAndCanBeMadeSo) {
    ZoModel& model = Open(
        std::string(kTwoVideoSignalsAndTwoTorvanes) +
        "define 'V' 1\n\tset sync flag 'A'\n\tsignal set = 'S':'A':1\nend define\n");
    auto* vm = dynamic_cast<VirtualMatrix*>(model.FindNodeByName("V"));
    auto* t = dynamic_cast<ZoSignal*>(model.FindNodeByName("T"));
    auto* a = dynamic_cast<Enclosure*>(model.FindNodeByName("A"));
    auto* b = dynamic_cast<Enclosure*>(model.FindNodeByName("B"));
    ASSERT_TRUE(vm && t && a && b);
    ASSERT_TRUE(vm->IsSyncParticipant(a));
    vm->AddSignal(t, b->GetMatrix(1));
    ASSERT_EQ(vm->GetParticipantCount(), 2);
    SyncParticipantMap sync;
    vm->GetSyncParticipants(sync);
    EXPECT_EQ(sync, (SyncParticipantMap{{a, true}, {b, false}}));
    EXPECT_EQ(DumpModel(Open(Save(model))), DumpModel(model));

    EXPECT_TRUE(vm->SetSyncParticipant(b, true));
    EXPECT_TRUE(vm->IsSyncParticipant(b));
    EXPECT_EQ(DumpModel(Open(Save(model))), DumpModel(model));
}

TEST_F(ModelSaveTest, ABindingTheKeyCannotTakeIsReportedAndTheKeySavedAsItWas) {
    const std::string declaration = "declare lm15_40key 'P' 0x30\n";
    ExceptionAccumulator errors;
    ZoModel& model = Open(declaration + "\tbutton 39 binding = preset 9\nend declare\n", errors);
    EXPECT_EQ(ErrorTexts(errors),
              std::vector<std::string>{
                  "error: Button 39 of P cannot take the binding preset; it was left as it was."});
    const std::string saved = Save(model);
    EXPECT_EQ(saved, Save(Open(declaration + "end declare\n"))) << saved;
}

// --- Temporary addresses ------------------------------------------------------------------

TEST_F(ModelSaveTest, DevicesWithoutAnAddressAreSavedWithTemporaryOnesAndKeepNone) {
    ZoModel& model = Open(
        "declare torvane 'T' 0x0\nend declare\n"
        "declare lm10Controller 'P' 0x0\nend declare\n");
    const std::string saved = Save(model);
    EXPECT_NE(saved.find("declare torvane 'T' 0xffdffa\n"), std::string::npos);
    EXPECT_NE(saved.find("declare lm10Controller 'P' 0xffdffb\n"), std::string::npos);
    EXPECT_EQ(dynamic_cast<BindableNode*>(model.FindNodeByName("P"))->GetQvNetID(), 0u);
    EXPECT_EQ(dynamic_cast<Enclosure*>(model.FindNodeByName("T"))->GetQvNetID(), 0u);
    ZoModel& again = Open(saved);
    EXPECT_EQ(dynamic_cast<BindableNode*>(again.FindNodeByName("P"))->GetQvNetID(), 0u);
}

TEST_F(ModelSaveTest, ARefusedSaveClearsTheTemporaryAddressesAndLeavesNothingInTheStream) {
    ZoModel& model = Open("declare lm10Controller 'P' 0x0\nend declare\n");
    auto* panel = dynamic_cast<BindableNode*>(model.FindNodeByName("P"));
    ASSERT_NE(panel, nullptr);
    panel->SetName("P'1");
    std::ostringstream out;
    {
        ZCFExporter exporter(out);
        exporter.WriteComment("header");
        EXPECT_THROW(ExportModel(model, exporter), ZCFWriteError);
    }
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(panel->GetQvNetID(), 0u);
}

// --- The device-discovery configuration string ---------------------------------------------

constexpr const char* kSignals =
    "signal 'V' = video\n"
    "signal 'A' = audio\n"
    "signal 'S' = sync\n";

TEST_F(ModelSaveTest, TheDefaultStringListsVMsByNumberAndGivesEachKindOnce) {
    ZoModel& model = Open(std::string(kSignals) +
                          "define 'Three' 3\n\tsignal set = 'V' 'A'\nend define\n"
                          "define 'One' 1\n\tsignal set = 'V' 'A'\nend define\n"
                          "define 'Two' 2\n\tsignal set = 'A'\nend define\n"
                          "define 'Four' 4\n\tsignal set = 'A'\nend define\n");
    EXPECT_EQ(model.MakeDefaultDDConfigString(),
              "<config=One:1:0:0:ALL?Two:2:0:0:AUDIO?Three:3:0:0:NONE?Four:4:0:0:NONE?=4>"
              "<features=gain:volume>");
}

TEST_F(ModelSaveTest, TheDefaultStringCases) {
    struct Case {
        const char* vms;
        const char* expected;
    } cases[] = {
        {"define 'Video' 1\n\tsignal set = 'V'\nend define\n", "<config=Video:1:0:0:VIDEO?=1>"},
        {"define 'Audio' 2\n\tsignal set = 'A' 'S'\nend define\n", "<config=Audio:2:0:0:NONE?=1>"},
        {"define 'Empty' 5\nend define\n", "<config=Empty:5:0:0:NONE?=1>"},
        {"", ""},
    };
    for (const Case& c : cases) {
        ZoModel& model = Open(std::string(kSignals) + c.vms);
        EXPECT_EQ(model.MakeDefaultDDConfigString(), c.expected) << c.vms;
    }
    EXPECT_EQ(ZoModel().MakeDefaultDDConfigString(), "");
}

TEST_F(ModelSaveTest, SavingWritesTheDefaultStringFirstAndKeepsIt) {
    ZoModel& model = Open(std::string(kSignals) +
                          "define 'Video' 1\n\tsignal set = 'V'\nend define\n");
    EXPECT_EQ(model.GetDDConfigString(), "");
    const std::string saved = Save(model);
    EXPECT_EQ(saved.substr(0, 42), "//  <config=Video:1:0:0:VIDEO?=1>\n//  \nsig");
    EXPECT_EQ(model.GetDDConfigString(), "<config=Video:1:0:0:VIDEO?=1>");
    model.SetDDConfigString("<config=own>");
    EXPECT_EQ(Save(model).substr(0, 25), "//  <config=own>\n//  \nsig");
    model.SetDDConfigString("");
    EXPECT_EQ(model.GetDDConfigString(), "<config=Video:1:0:0:VIDEO?=1>");
}

TEST_F(ModelSaveTest, AModelWithoutVMsWritesAnEmptyFirstComment) {
    ZoModel& model = Open(kSignals);
    EXPECT_EQ(Save(model).substr(0, 10), "//  \n//  \n");
}

// --- Saving to a path -----------------------------------------------------------------------

// Fails the chosen step once the temporary file has been written part way.
class FailingSteps : public FileWriteSteps {
public:
    enum Step { FailWrite, FailSync, FailRename };
    explicit FailingSteps(Step step) : step_(step) {}
    bool Write(int fd, const char* data, std::size_t length) override {
        if (step_ != FailWrite) return FileWriteSteps::Write(fd, data, length);
        FileWriteSteps::Write(fd, data, length / 2);
        errno = ENOSPC;
        return false;
    }
    bool Sync(int fd) override {
        if (step_ != FailSync) return FileWriteSteps::Sync(fd);
        errno = EIO;
        return false;
    }
    bool Rename(const std::string& from, const std::string& to) override {
        if (step_ != FailRename) return FileWriteSteps::Rename(from, to);
        errno = EXDEV;
        return false;
    }

private:
    Step step_;
};

// A panel without a password.
constexpr const char* kSmallSystem =
    "declare torvane 'T' 0x10\nend declare\n"
    "declare lm10Controller 'P' 0x20\n\tbinding = 'T'\nend declare\n";

TEST_F(ModelSaveTest, SavesToAPathAndReadsBack) {
    const test_support::TempDir dir;
    const std::string path = (dir / "system.zcf").string();
    ZoModel& model = Open(kSmallSystem);
    ExceptionAccumulator errors;
    ASSERT_TRUE(SaveModelToFile(model, path, {"QvTessaly configuration file"}, errors));
    EXPECT_TRUE(errors.IsEmpty());
    const std::string text = ReadFile(path);
    EXPECT_EQ(text, "//  QvTessaly configuration file\n" + Save(model));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ModelSaveTest, AFileWithControllerPasswordsIsForItsOwnerOnly) {
    const test_support::TempDir dir;
    const std::string path = (dir / "system.zcf").string();
    std::ofstream(path) << "old";
    ::chmod(path.c_str(), 0644);
    ZoModel& model = Open(
        "declare lm32Controller 'P' 0x20\n\tpassword = 1 2 3 4 5\nend declare\n");
    ExceptionAccumulator errors;
    ASSERT_TRUE(SaveModelToFile(model, path, {}, errors));
    EXPECT_NE(ReadFile(path).find("\tpassword = 1 2 3 4 5 \n"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ModelSaveTest, ASaveThatFailsHalfWayLeavesThePreviousFile) {
    for (const auto step : {FailingSteps::FailWrite, FailingSteps::FailSync, FailingSteps::FailRename}) {
        const test_support::TempDir dir;
        const std::string path = (dir / "system.zcf").string();
        std::ofstream(path) << "previous contents";
        ZoModel& model = Open(kSmallSystem);
        FailingSteps steps(step);
        ExceptionAccumulator errors;
        EXPECT_FALSE(SaveModelToFile(model, path, {}, errors, steps));
        EXPECT_EQ(ReadFile(path), "previous contents");
        ASSERT_EQ(errors.Count(), 1);
        EXPECT_NE(dynamic_cast<const HostSystemError*>(errors.Errors().front().get()), nullptr);
        EXPECT_NE(std::string(errors.Errors().front()->GetText()).find(path), std::string::npos);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "the temporary file stayed";
    }
}

TEST_F(ModelSaveTest, APathUnderARegularFileIsReported) {
    const test_support::TempDir dir;
    std::ofstream(dir / "file") << "x";
    ZoModel& model = Open(kSmallSystem);
    ExceptionAccumulator errors;
    const std::string path = (dir / "file" / "system.zcf").string();
    EXPECT_FALSE(SaveModelToFile(model, path, {}, errors));
    EXPECT_EQ(ErrorTexts(errors),
              std::vector<std::string>{
                  "error: The configuration could not be saved to " + path +
                  ": creating a temporary file: Not a directory."});
}

TEST_F(ModelSaveTest, ATextThatCannotBeSavedLeavesThePreviousFile) {
    const test_support::TempDir dir;
    const std::string path = (dir / "system.zcf").string();
    std::ofstream(path) << "previous contents";
    ZoModel& model = Open(kSmallSystem);
    model.FindNodeByName("T")->SetName("T\n");
    ExceptionAccumulator errors;
    EXPECT_FALSE(SaveModelToFile(model, path, {}, errors));
    EXPECT_EQ(ReadFile(path), "previous contents");
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_NE(dynamic_cast<const ZCFWriteError*>(errors.Errors().front().get()), nullptr);
}

// --- The ".lsm" export ----------------------------------------------------------------------

// Two enclosures, A at 0x20 and B at 0x10 (B comes first in the participant
// list); VM 1 over both, VMs 2 and 3 the constituents of a DSR meta VM.
constexpr const char* kLSMSystem =
    "signal 'V' = video\n"
    "signal 'W' = video\n"
    "declare torvane 'A' 0x20\n\tio slot 1 = 0x101\n\tio slot 17 = 0x102\nend declare\n"
    "declare torvane 'B' 0x10\n\tio slot 1 = 0x101\n\tio slot 17 = 0x102\nend declare\n"
    "define 'One' 1\n"
    "\tsignal set = 'V':'A':1 'W':'B':1\n"
    "\tinput 'I1' 1 'A' direct (5) 'B' direct (6)\n"
    "\tinput 'I2' 2 'A' direct (7) 'B' direct (0)\n"
    "\toutput 'O1' 1 'A' direct (2) 'B' direct (3)\n"
    "\tlocal preset 'P' 3\n\t\tswitch 2 -> 7\n\t\tdisconnect input 4\n"
    "end define\n"
    "define 'Two' 2\n\tsignal set = 'V':'A':1\n"
    "\tinput 'x' 1 'A' direct (1)\n\toutput 'y' 1 'A' direct (1)\nend define\n"
    "define 'Three' 3\n\tsignal set = 'W':'B':1\n"
    "\tinput 'x' 1 'B' direct (1)\n\toutput 'y' 1 'B' direct (1)\nend define\n"
    "declare MSRVM 'DSR' 0x9\n\tsub_vm 0 = 'Two'\n\tsub_vm 1 = 'Three'\nend declare\n";

TEST_F(ModelSaveTest, TheLSMExportLinesExactly) {
    ZoModel& model = Open(kLSMSystem);
    const test_support::TempDir dir;
    const std::string path = (dir / "system.lsm").string();
    ExceptionAccumulator errors;
    ASSERT_TRUE(ExportModelLSM(model, path, errors));
    EXPECT_TRUE(errors.IsEmpty());
    // Connector fields: the device's number of the connector (counted from
    // 0), the enclosure's place among the participants from bit 19, bit 29
    // for a destination. B (position 0) comes before A (position 1) in a
    // line; an unconnected signal has no field.
    EXPECT_EQ(ReadFile(path),
              "Version|0.0.1\n\n"
              "Participants|0x00000010|0x00000020|\n\n"
              "VM|0x80000001|0x0002|0x0001|0x0001|0x0002|\n"
              "\n\t\t0x00000005|0x00080004|\n\t\t0x00080006|\n"
              "\n\t\t0x20000002|0x20080001|\n"
              "\n\t\t0x0003|0x0002|\n\t\t0x0004|0xffff|\n\t\t0x0002|0x0007|\n"
              "\n"
              "VM|0x80000009|0x0001|0x0001|0x0000|0x0001|\n"
              "\n\t\t0x00000000|\n"
              "\n\t\t0x20080000|\n"
              "\n");
}

TEST_F(ModelSaveTest, AModelWithoutVMsExportsOnlyTheHeader) {
    ZoModel& model = Open(kSmallSystem);
    const test_support::TempDir dir;
    const std::string path = (dir / "system.lsm").string();
    ExceptionAccumulator errors;
    ASSERT_TRUE(ExportModelLSM(model, path, errors));
    EXPECT_EQ(ReadFile(path), "Version|0.0.1\n\n");
}

TEST_F(ModelSaveTest, AnLSMExportThatCannotBeWrittenIsReported) {
    const test_support::TempDir dir;
    std::ofstream(dir / "file") << "x";
    ZoModel& model = Open(kLSMSystem);
    ExceptionAccumulator errors;
    const std::string path = (dir / "file" / "system.lsm").string();
    EXPECT_FALSE(ExportModelLSM(model, path, errors));
    EXPECT_EQ(ErrorTexts(errors),
              std::vector<std::string>{"error: The VM summary could not be written to " + path +
                                       ": creating a temporary file: Not a directory."});
    const std::string old = (dir / "old.lsm").string();
    std::ofstream(old) << "previous";
    FailingSteps steps(FailingSteps::FailWrite);
    EXPECT_FALSE(ExportModelLSM(model, old, errors, steps));
    EXPECT_EQ(ReadFile(old), "previous");
}

TEST(HexStringTest, FormatsEightAndFourDigits) {
    EXPECT_EQ(HexString::Format32(0), "0x00000000");
    EXPECT_EQ(HexString::Format32(0x80000001u), "0x80000001");
    EXPECT_EQ(HexString::Format32(0xABCDEFu), "0x00abcdef");
    EXPECT_EQ(HexString::Format16(0), "0x0000");
    EXPECT_EQ(HexString::Format16(0xFFFF), "0xffff");
    EXPECT_EQ(HexString::Format16(0x12345), "0x2345");
}

TEST(LSMExporterTest, RefusesAFailedStream) {
    std::ostringstream out;
    out.setstate(std::ios::failbit);
    try {
        LSMExporter exporter(out);
        ADD_FAILURE() << "not refused";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed stream passed to LSMExporter constructor.");
    }
}

// --- What the editing commands make ----------------------------------------------------

// Models the editing commands make that a save once lost: each is saved,
// reopened and saved again, and must come back as it was with the same text.
class SaveKeepsTest : public ModelSaveTest {
protected:
    // The model reopened from its save, after checking that it is the same
    // model and saves to the same text.
    ZoModel& Reopened(ZoModel& model) {
        const std::string saved = Save(model);
        ZoModel& again = Open(saved);
        EXPECT_EQ(DumpModel(again), DumpModel(model)) << saved;
        EXPECT_EQ(Save(again), saved);
        return again;
    }
    static Enclosure& EnclosureNamed(ZoModel& model, const std::string& name) {
        auto* enclosure = dynamic_cast<Enclosure*>(model.FindNodeByName(name));
        if (enclosure == nullptr) throw std::runtime_error("no enclosure " + name);
        return *enclosure;
    }
    // As the population commands do after the boards changed.
    static void RebuildMatrices(Enclosure& enclosure) {
        std::unique_ptr<MatrixFactory> factory = enclosure.CreateMatrixFactory();
        ASSERT_NE(factory, nullptr);
        if (enclosure.GetMatrixCount() == 0) {
            factory->CreateMatrices();
        } else {
            factory->UpdateMatrices();
        }
    }
    static std::int32_t BoardCount(const Enclosure& enclosure) {
        std::int32_t count = 0;
        for (std::int32_t k = 1; k <= enclosure.GetSlotCount(); ++k) {
            if (!enclosure.GetSlot(k)->IsEmpty()) ++count;
        }
        return count;
    }
};

TEST_F(SaveKeepsTest, AVMWhoseSignalsLieOnNoMatrixKeepsItsChannels) {
    // Its signals were assigned and their associations not made (or
    // cancelled): no channel has a connector, and none may go.
    ZoModel& model = Open(
        "signal 'V' = video\nsignal 'W' = video\n"
        "declare torvane 'A' 0x20\n\tio slot 1 = 0x101\n\tio slot 17 = 0x102\nend declare\n"
        "define 'Program' 4\n\tsignal set = 'V' 'W'\n"
        "\tinput 'CAM 1' \"Camera\" 1\n\tinput 'CAM 2' 2\n\toutput 'PGM' 1\nend define\n");
    ZoModel& again = Reopened(model);
    auto* vm = dynamic_cast<VirtualMatrix*>(again.FindNodeByName("Program"));
    ASSERT_NE(vm, nullptr);
    EXPECT_EQ(vm->GetSourceChannelCount(), 2);
    EXPECT_EQ(vm->GetDestinationChannelCount(), 1);
    EXPECT_EQ(vm->GetChannelLabel(ChannelDirection::Source, 1), "Camera");
}

TEST_F(SaveKeepsTest, AFrameWhoseBoardsWereAllRemovedComesBackWithout) {
    // The reader gives a Halvex read without a slot statement its default
    // boards; one the person emptied must stay empty.
    ZoModel& model = Open("declare halvex8x4 'H' 0x30\nend declare\n"
                          "declare torvane 'T' 0x31\nend declare\n");
    Enclosure& halvex = EnclosureNamed(model, "H");
    ASSERT_GT(BoardCount(halvex), 0);
    for (std::int32_t k = 1; k <= halvex.GetSlotCount(); ++k) {
        static_cast<void>(halvex.RemoveBoard(k, ConfigNodeType_IOBoard));
    }
    ASSERT_EQ(BoardCount(halvex), 0);
    RebuildMatrices(halvex);
    ZoModel& again = Reopened(model);
    EXPECT_EQ(BoardCount(EnclosureNamed(again, "H")), 0);
    EXPECT_EQ(BoardCount(EnclosureNamed(again, "T")), 0);
}

TEST_F(SaveKeepsTest, AHalvexFileWithoutSlotStatementsStillGetsItsDefaultBoards) {
    // Files written before: no slot statement still means the default boards.
    ZoModel& model = Open("declare halvex8x4 'H' 0x30\nend declare\n");
    EXPECT_GT(BoardCount(EnclosureNamed(model, "H")), 0);
    const std::string saved = Save(model);
    EXPECT_EQ(saved.find("= 0x0\t"), std::string::npos) << saved;
}

// The sync flag of a VM that switches synchronously on none of its
// participants: a join or an assignment with "Sync" ticked, a breakaway, or
// every participant unticked. 'Over' lies on A, which has no vertical timing
// board, 'Alone' on no matrix.
constexpr const char* kSyncSystem =
    "signal 'V' = video\n"
    "declare torvane 'A' 0x20\n\tio slot 1 = 0x101\n\tio slot 17 = 0x102\nend declare\n"
    "define 'Over' 1\n\tsignal set = 'V':'A':1\nend define\n"
    "define 'Alone' 2\n\tsignal set = 'V'\nend define\n";

struct SyncCase {
    const char* vm;
    bool unticked;  // every participant unticked, else the bare flag set
};

// A VM synchronous on no participant is a VM that is not synchronous: the
// bare flag (a VM whose participants keep no time) comes back as the flag,
// an unticked participant as a VM without it.
TEST_F(SaveKeepsTest, ASyncFlagWithoutSyncParticipantsComesBack) {
    for (const SyncCase& c : {SyncCase{"Over", false}, SyncCase{"Over", true},
                              SyncCase{"Alone", false}}) {
        SCOPED_TRACE(std::string(c.vm) + (c.unticked ? " unticked" : " flag"));
        ZoModel& model = Open(kSyncSystem);
        auto* vm = dynamic_cast<VirtualMatrix*>(model.FindNodeByName(c.vm));
        ASSERT_NE(vm, nullptr);
        if (c.unticked) {
            ASSERT_TRUE(vm->SetSyncParticipant(&EnclosureNamed(model, "A"), false));
        } else {
            vm->SetSync(true);
        }
        EXPECT_EQ(vm->IsSync(), !c.unticked);
        auto* again = dynamic_cast<VirtualMatrix*>(Reopened(model).FindNodeByName(c.vm));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->IsSync(), !c.unticked);
    }
}

// Every way a VM comes to have no synchronous participant while one of its
// participants keeps time (a vertical-timing board, which the bare flag
// would make synchronous): the model holds it as a VM that is not
// synchronous, which the save writes and the open reads back. A VM with a
// participant ticked is saved naming it.
TEST_F(SaveKeepsTest, NoSyncParticipantBesideAVerticalTimingBoardIsSavedAndReadBack) {
    struct Way {
        const char* name;
        std::function<void(VirtualMatrix&, Enclosure& a, Enclosure& b)> make;
        bool sync;
        const char* saved;  // a line of the file
    };
    const std::vector<Way> ways{
        {"every participant unticked",
         [](VirtualMatrix& vm, Enclosure& a, Enclosure& b) {
             ASSERT_TRUE(vm.SetSyncParticipants({{&a, false}, {&b, false}}));
         },
         false, nullptr},
        {"the one ticked participant unticked",
         [](VirtualMatrix& vm, Enclosure& a, Enclosure& b) {
             ASSERT_TRUE(vm.SetSyncParticipants({{&a, false}, {&b, true}}));
             ASSERT_TRUE(vm.SetSyncParticipant(&b, false));
         },
         false, nullptr},
        {"the synchronous participant leaves the VM",
         [](VirtualMatrix& vm, Enclosure& a, Enclosure& b) {
             ASSERT_TRUE(vm.SetSyncParticipants({{&a, false}, {&b, true}}));
             ASSERT_EQ(vm.RemoveSignal(vm.FindSignalByName("T")), 1u);
             ASSERT_EQ(vm.GetParticipantCount(), 1);
         },
         false, nullptr},
        {"sync cleared, then set again",
         [](VirtualMatrix& vm, Enclosure& a, Enclosure& b) {
             ASSERT_TRUE(vm.SetSyncParticipants({{&a, false}, {&b, true}}));
             vm.SetSync(false);
             vm.SetSync(true);
         },
         true, "set sync flag 'A'"},
        {"a participant ticked",
         [](VirtualMatrix& vm, Enclosure& a, Enclosure& b) {
             ASSERT_TRUE(vm.SetSyncParticipants({{&a, true}, {&b, false}}));
         },
         true, "set sync flag 'A'"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ZoModel& model = Open(std::string(kTwoVideoSignalsAndTwoTorvanes) +
                              "define 'Over' 1\n\tsignal set = 'S':'A':1 'T':'B':1\nend define\n");
        Enclosure& a = EnclosureNamed(model, "A");
        Enclosure& b = EnclosureNamed(model, "B");
        ASSERT_EQ(a.InsertCPUBoard(0x0304, 2), 0x0304);  // vertical timing
        ASSERT_TRUE(a.HasVertTimingBoard());
        auto* vm = dynamic_cast<VirtualMatrix*>(model.FindNodeByName("Over"));
        ASSERT_NE(vm, nullptr);
        ASSERT_EQ(vm->GetParticipantCount(), 2);
        way.make(*vm, a, b);
        EXPECT_EQ(vm->IsSync(), way.sync);
        std::string saved;
        try {
            saved = Save(model);
        } catch (const ZCFWriteError& e) {
            ADD_FAILURE() << "refused: " << e.GetText();
            continue;
        }
        if (way.saved != nullptr) {
            EXPECT_NE(saved.find(way.saved), std::string::npos) << saved;
        }
        auto* again = dynamic_cast<VirtualMatrix*>(Reopened(model).FindNodeByName("Over"));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->IsSync(), way.sync);
    }
}

// A Torvane RTV made without a product type, as "Add new enclosure..." made
// one like a selected frame: each slot count comes back with its boards.
class NewRTVFrame : public SaveKeepsTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(NewRTVFrame, ReopensWithItsSlotCountAndItsLastBoard) {
    const std::int32_t slots = GetParam();
    ZoModel& model = Open("");
    Enclosure* made = nullptr;
    {
        BuildDecorator builder(model);
        EnclosureDefinition definition;
        definition.name = "RTV";
        definition.kind = ZoCoreRootNode_TorvaneRTV;
        definition.ioSlotCount = slots;
        definition.qvNetId = 0x40;
        made = builder.CreateEnclosureNode(definition);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->GetSlotCount(), slots);
        // An output board in the last slot, which only a frame of this size has.
        ASSERT_TRUE(builder.InsertIOBoard(*made, slots, 0x0d02));
        RebuildMatrices(*made);
    }
    EXPECT_EQ(made->GetProductType(), TorvaneRTV::ProductTypeOfSlotCount(slots));
    Enclosure& again = EnclosureNamed(Reopened(model), "RTV");
    ASSERT_EQ(again.GetSlotCount(), slots);
    EXPECT_FALSE(again.GetSlot(slots)->IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(SlotCounts, NewRTVFrame, ::testing::Values(4, 8, 16, 32));



// A USB serial port of each kind of frame that has one: whatever settings
// it holds come back, those of a plain port's defaults too; one left at its
// own defaults is not written and comes back at them.
TEST_F(SaveKeepsTest, AUSBSerialPortComesBackAsItWasSet) {
    struct Frame {
        const char* text;
        const char* name;
    };
    const Frame frames[] = {
        {"declare torvaneRTV 'R' 0x40\nend declare\n", "R"},
        {"declare quillet 'Q' 0x41\n\tproduct type = 2\nend declare\n", "Q"},
    };
    struct Settings {
        ZoCoreSerialBaud baud;
        bool echo;
        bool status;
        bool written;
    };
    const Settings table[] = {
        {ZoCoreSerialBaud_9600, true, false, true},    // a plain port's defaults
        {ZoCoreSerialBaud_57600, true, false, false},  // the USB port's own
        {ZoCoreSerialBaud_57600, false, true, true},
        {ZoCoreSerialBaud_115200, true, false, true},
    };
    for (const Frame& frame : frames) {
        for (const Settings& settings : table) {
            SCOPED_TRACE(std::string(frame.name) + " " + std::to_string(settings.baud) +
                         (settings.echo ? " echo" : "") + (settings.status ? " status" : ""));
            ZoModel& model = Open(frame.text);
            Enclosure& enclosure = EnclosureNamed(model, frame.name);
            ASSERT_NE(enclosure.GetSerialPort(2), nullptr);
            ASSERT_TRUE(enclosure.GetSerialPort(2)->IsUSB());
            ASSERT_EQ(enclosure.GetSerialPortBaud(2), ZoCoreSerialBaud_57600);
            ASSERT_TRUE(enclosure.SetSerialPortBaud(settings.baud, 2));
            ASSERT_TRUE(enclosure.SetSerialPortEcho(settings.echo, 2));
            ASSERT_TRUE(enclosure.SetSerialPortStatus(settings.status, 2));
            const std::string saved = Save(model);
            EXPECT_EQ(saved.find("serial port 2") != std::string::npos, settings.written) << saved;
            Enclosure& again = EnclosureNamed(Reopened(model), frame.name);
            EXPECT_EQ(again.GetSerialPortBaud(2), settings.baud);
            EXPECT_EQ(again.GetSerialPort(2)->GetEcho(), settings.echo);
            EXPECT_EQ(again.GetSerialPort(2)->GetStatus(), settings.status);
        }
    }
}

// "None" as the name a person gave a node or a local preset, or a device's
// description: the file keeps it and the open gives it back, not the
// default name the constructors make of it. A preset the file names not at
// all still takes its default name.
TEST_F(SaveKeepsTest, ANodeOrPresetNamedNoneKeepsItsName) {
    ZoModel& model = Open(
        "signal 'V' = video\n"
        "declare torvane 'A' 0x20\n\tio slot 1 = 0x101\n\tio slot 17 = 0x102\nend declare\n"
        "declare qrd12 'Panel' \"Desk\" 0x30\nend declare\n"
        "declare lm10Controller 'Front' \"Front\" 0x31\nend declare\n"
        "declare status panel 'Status' \"Rack\" 0x32\nend declare\n"
        "define 'Over' 1\n\tsignal set = 'V':'A':1\n\tinput 'I' 1\n\toutput 'O' 1\n"
        "\tlocal preset 'P' 2\n\t\tswitch 1 -> 1\n\tlocal preset 3\nend define\n");
    for (const char* name : {"Panel", "Front", "Status"}) {
        ConfigNode* node = model.FindNodeByName(name);
        ASSERT_NE(node, nullptr) << name;
        ASSERT_TRUE(node->SetName("None")) << name;
        ASSERT_EQ(node->GetName(), "None");
    }
    auto* vm = dynamic_cast<VirtualMatrix*>(model.FindNodeByName("Over"));
    ASSERT_NE(vm, nullptr);
    ASSERT_NE(vm->GetLocalPreset(2), nullptr);
    ASSERT_TRUE(vm->GetLocalPreset(2)->SetName("None"));
    ASSERT_NE(vm->GetLocalPreset(3), nullptr);
    EXPECT_EQ(vm->GetLocalPreset(3)->GetName(), "LP-3");
    ZoModel& again = Reopened(model);
    auto* vmAgain = dynamic_cast<VirtualMatrix*>(again.FindNodeByName("Over"));
    ASSERT_NE(vmAgain, nullptr);
    EXPECT_EQ(vmAgain->GetLocalPreset(2)->GetName(), "None");
    EXPECT_EQ(vmAgain->GetLocalPreset(3)->GetName(), "LP-3");
    NodeList nodes;
    again.GetNodesByType(ConfigNodeType_Unclassified, nodes);
    EXPECT_EQ(std::count_if(nodes.begin(), nodes.end(),
                            [](const ConfigNode* node) { return node->GetName() == "None"; }),
              3);
}

}  // namespace
}  // namespace qv::test
