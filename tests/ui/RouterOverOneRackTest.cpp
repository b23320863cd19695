// A meta VM whose constituents lie in one enclosure is built whole through
// the build decorator and a stored file, passes its validity test, and is
// saved and read back whole. The dialogs make none: the validation refuses
// such a meta VM for the devices, so the dual-stage dialog refuses it at OK
// with the validation's findings, and the looping dialog with its own
// words.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "app/ConfigurationOpen.h"
#include "app/MetaVMCommands.h"
#include "app/VMCommandsTestSupport.h"
#include "model/Looping_VM.h"
#include "model/MSR_VM.h"
#include "ui/dialogs/logic/LoopingVmDialogLogic.h"
#include "ui/dialogs/logic/MetaVmDialogTexts.h"
#include "ui/dialogs/logic/MsrVmDialogLogic.h"

namespace qv::ui {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The rack's VMs: pre-stages P1 and P2 (4 x 2) and final stage F1 (5 x 2).
const fs::path kRack = fs::path(QV_TEST_DATA_DIR) / "ui" / "one-rack-stages.zcf";

// The constituents by role, by name.
Names Constituents(const MetaVM& meta) {
    Names names;
    for (const auto& [key, vm] : meta.GetConstituents()) {
        names.push_back(std::to_string(key) + "=" + (vm != nullptr ? vm->GetName() : "-"));
    }
    return names;
}

// Selects the available rows (the name in column 1) of the names.
void SelectAvailable(MetaVmDialogLogic& logic, int list, const Names& names) {
    std::vector<int> rows;
    const auto all = logic.Rows(list);
    for (std::size_t row = 0; row < all.size(); ++row) {
        for (const std::string& name : names) {
            if (all[row].at(1) == name) rows.push_back(static_cast<int>(row));
        }
    }
    ASSERT_EQ(rows.size(), names.size());
    logic.OnSelectionChanged(list, rows);
}

std::vector<std::string> TextsOf(const ExceptionAccumulator& errors) {
    std::vector<std::string> texts;
    for (const auto& e : errors.Errors()) texts.emplace_back(e->GetText());
    return texts;
}

class RouterOverOneRackTest : public test_support::VMCommandsTest {
protected:
    void SetUp() override {
        VMCommandsTest::SetUp();
        ASSERT_TRUE(Doc().OpenFile(kRack.string()));
        ASSERT_EQ(TextsOf(Errors()), std::vector<std::string>{});
        ClearRecords();
    }
    ExceptionAccumulator& Errors() { return App().GetErrorAccumulator(); }
    VirtualMatrix* Stage(const std::string& name) {
        return dynamic_cast<VirtualMatrix*>(Doc().FindNode(name, ConfigNodeType_VirtualMatrix));
    }
    // The dialog's command, answered by its logic over the command's VMs
    // with the services the dialog port gives its form: named, the moves
    // made, then OK, which makes the meta VM or leaves the dialog open (then
    // cancelled).
    template <class Logic>
    void RunDialog(const std::string& name, std::function<void(Logic&)> moves) {
        constexpr bool looping = std::is_same_v<Logic, LoopingVmDialogLogic>;
        auto answer = [this, name, moves](const std::vector<ConfigNode*>& vms,
                                          BuildDecorator& builder) -> std::optional<std::uint32_t> {
            MetaVmModelServices model = ModelServicesOf(builder, vms, looping);
            Logic logic(ReadMetaVmEntries(vms),
                        {ports_.prompt, model.isLegalUniqueName, model.create, model.usedNumbers, model.check});
            logic.OnNameChanged(name);
            moves(logic);
            if (!logic.OnOk()) return std::nullopt;
            return logic.CreatedNodeId();
        };
        (looping ? dialogs_.aprAnswers : dialogs_.dsrAnswers).push_back(answer);
        if (looping) {
            AddAPRVM(Doc());
        } else {
            AddDSRVM(Doc());
        }
    }
    // The stored file: the rack and the meta VM's declaration.
    void OpenWithDeclaration(const std::string& declaration) {
        const fs::path file = dir_ / "declared.zcf";
        std::filesystem::copy_file(kRack, file, fs::copy_options::overwrite_existing);
        std::ofstream(file, std::ios::app) << declaration;
        Errors().Clear();
        ASSERT_TRUE(Doc().OpenFile(file.string()));
    }
};

TEST_F(RouterOverOneRackTest, EveryWayInBuildsTheMetaVMWhole) {
    struct WayIn {
        const char* name;
        std::function<void()> make;
        ConfigNodeType type;
        const char* meta;
        // Role = VM; empty: nothing is made.
        Names constituents;
        Names messages;
    };
    const Names router{"0=F1", "1=P1", "2=P2"};
    const std::vector<WayIn> ways{
        {"dual-stage dialog",
         [&] {
             RunDialog<MsrVmDialogLogic>("Router", [](MsrVmDialogLogic& dsr) {
                 SelectAvailable(dsr, MsrVmDialogLogic::kAvailable, {"P1", "P2"});
                 dsr.OnAddPreStage();
                 SelectAvailable(dsr, MsrVmDialogLogic::kAvailable, {"F1"});
                 dsr.OnAddFinalStage();
             });
         },
         ConfigNodeType_MSRVM,
         "Router",
         {},
         {std::string(ui_text::kMetaValidationRefuses) +
          "\nRouter - the final stage 'F1' and prestage 1 'P1' lie in one enclosure: RACK"
          "\nRouter - the final stage 'F1' and prestage 2 'P2' lie in one enclosure: RACK\n" +
          ui_text::kMetaNoStandIns}},
        {"build decorator",
         [&] {
             BuildDecorator builder(Model());
             EXPECT_NE(builder.CreateMSRVM({30, "Router", "Dual Stage Router VM",
                                            ConstituentMap{{0, Stage("F1")},
                                                           {1, Stage("P1")},
                                                           {2, Stage("P2")}}}),
                       0u);
         },
         ConfigNodeType_MSRVM,
         "Router",
         router,
         {}},
        {"stored dual-stage router",
         [&] {
             OpenWithDeclaration(
                 "declare MSRVM 'Router' \"Dual Stage Router VM\" 0x1e\n"
                 "\tsub_vm 0 = 'F1'\n\tsub_vm 1 = 'P1'\n\tsub_vm 2 = 'P2'\nend declare\n");
         },
         ConfigNodeType_MSRVM,
         "Router",
         router,
         {}},
        {"stored looping router",
         [&] {
             OpenWithDeclaration(
                 "declare LoopingVM 'Loop' \"Advanced Parallel Router VM\" 0x1f\n"
                 "\tsub_vm 0 = 'P1'\n\tsub_vm 1 = 'P2'\nend declare\n");
         },
         ConfigNodeType_LoopingVM,
         "Loop",
         {"0=P1", "1=P2"},
         {}},
        {"looping dialog",
         [&] {
             RunDialog<LoopingVmDialogLogic>("Loop", [](LoopingVmDialogLogic& apr) {
                 SelectAvailable(apr, LoopingVmDialogLogic::kAvailable, {"P1", "P2"});
                 apr.OnAddSupport();
             });
         },
         ConfigNodeType_LoopingVM,
         "Loop",
         {},
         {std::string(ui_text::kMetaSharedEnclosure) +
          "\nsupport VM 1 'P1' and support VM 2 'P2' lie in one enclosure.\n" +
          ui_text::kMetaNoStandIns}},
    };
    for (const WayIn& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(Doc().OpenFile(kRack.string()));
        ClearRecords();
        Errors().Clear();
        way.make();
        EXPECT_EQ(Messages(), way.messages);
        EXPECT_EQ(TextsOf(Errors()), std::vector<std::string>{});
        auto* meta = dynamic_cast<MetaVM*>(Doc().FindNode(way.meta, way.type));
        if (way.constituents.empty()) {
            EXPECT_EQ(meta, nullptr);
            continue;
        }
        ASSERT_NE(meta, nullptr);
        EXPECT_EQ(Constituents(*meta), way.constituents);
        EXPECT_TRUE(meta->AssertValid());
        // The rack counts once for each constituent in it.
        EXPECT_EQ(meta->GetParticipantCount(), static_cast<std::uint16_t>(way.constituents.size()));

        // Saved and read back, whole and valid, without a word.
        const fs::path saved = dir_ / "saved.zcf";
        ASSERT_TRUE(Doc().OnSaveDocument(saved.string())) << ::testing::PrintToString(TextsOf(Errors()));
        Errors().Clear();
        const std::unique_ptr<ZoModel> back = LoadConfigurationModel(App(), saved.string());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(TextsOf(Errors()), std::vector<std::string>{});
        auto* read = dynamic_cast<MetaVM*>(back->FindNodeByNameOfType(way.meta, way.type));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(Constituents(*read), way.constituents);
        EXPECT_TRUE(read->AssertValid());
        back->Clear();
    }
}

}  // namespace
}  // namespace qv::ui
