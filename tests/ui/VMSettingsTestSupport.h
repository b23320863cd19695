#pragma once
// Models for the matrix flags, participant and 422 dialogs: the started
// application with the shipped hardware database and a document, opened on
// the studio sample (VMs "Program", "Preview", "Intercom") or on the
// three-router fixture (VM "Trio" over "RTR-A" (master), "RTR-B" and
// "RTR-C", each at 255).

// The application test support first: it names things Qt defines as macros.
#include "app/HardwareCommandsTestSupport.h"

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppPorts.h"
#include "model/Enclosure.h"
#include "model/FlagTarget.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/BuildDecorator.h"
#include "test_support/ScriptedVMDialogs.h"

namespace qv::test_support {

// Boxes and questions with their captions; questions take scripted answers.
class CaptionPrompt : public IPrompt {
public:
    struct Shown {
        std::string text;
        std::string caption;
    };
    void Message(const std::string& text, PromptIcon /*icon*/,
                 const std::string& caption) override {
        messages.push_back({text, caption});
    }
    PromptAnswer Ask(const Question& question) override {
        questions.push_back({question.text, question.caption});
        if (answers.empty()) return question.unattended;
        const PromptAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<PromptAnswer> answers;
    std::vector<Shown> messages;
    std::vector<Shown> questions;
};

class VMSettingsTest : public DocumentCommandsTest<ScriptedVMDialogs> {
protected:
    void TearDown() override {
        DocumentCommandsTest<ScriptedVMDialogs>::TearDown();
        PhysicalMatrixFlagTarget::ResetDefinitions();
    }
    void OpenTrio() {
        const std::filesystem::path file = dir_ / "vm-three-participants.zcf";
        std::filesystem::copy_file(
            std::filesystem::path(QV_TEST_DATA_DIR) / "ui" / "vm-three-participants.zcf", file,
            std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(Doc().OpenFile(file.string()));
        ClearRecords();
    }
    VirtualMatrix& VM(const std::string& name) {
        auto* vm = Find<VirtualMatrix>(name, ConfigNodeType_VirtualMatrix);
        EXPECT_NE(vm, nullptr) << name;
        return *vm;
    }
    Enclosure& Router(const std::string& name) {
        auto* enclosure = Find<Enclosure>(name, ConfigNodeType_Enclosure);
        EXPECT_NE(enclosure, nullptr) << name;
        return *enclosure;
    }
    // A VM made in the model with the signals and no matrices: it fails its
    // own validity test.
    VirtualMatrix& MakeUnassociatedVM(const std::string& name, std::uint16_t number,
                                      const std::vector<std::string>& signalNames) {
        std::vector<ZoSignal*> signals;
        for (const std::string& signal : signalNames) {
            signals.push_back(SignalCatalogue::Instance().FindStandardSignal(signal));
            EXPECT_NE(signals.back(), nullptr) << signal;
        }
        BuildDecorator builder(Model());
        EXPECT_TRUE(builder.CreateVirtualMatrix(number, name, "label", signals, false));
        return VM(name);
    }
    // The priorities by enclosure name.
    std::map<std::string, int> PriorityValues(const VirtualMatrix& vm) {
        std::map<std::string, int> byName;
        for (const auto& [enclosure, value] : vm.GetParticipantPriorities()) {
            byName[enclosure->GetName()] = value;
        }
        return byName;
    }
};

}  // namespace qv::test_support
