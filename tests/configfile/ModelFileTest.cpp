#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "configfile/ModelFile.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/TypedErrors.h"
#include "hwdb/SignalCatalogue.h"
#include "hwdb/TempIniFile.h"
#include "model/AbstractController.h"
#include "model/BindableNode.h"
#include "model/Enclosure.h"
#include "modelaccess/BuildErrors.h"
#include "modelaccess/ShippedHardware.h"
#include "modelaccess/ZoModel.h"

// Opening a configuration file: the model it gives, and what a file that
// cannot be read, or stops part way, leaves.

namespace qv::test {
namespace {

std::vector<std::string> Texts(const ExceptionAccumulator& errors) {
    std::vector<std::string> texts;
    for (const auto& e : errors.Errors()) texts.emplace_back(e->GetText());
    return texts;
}

class ModelFileTest : public ShippedHardware {
protected:
    void SetUp() override {
        ShippedHardware::SetUp();
        SignalCatalogue::DestroyInstance();
    }
    void TearDown() override {
        model.reset();
        SignalCatalogue::DestroyInstance();
        ShippedHardware::TearDown();
    }

    void Load(const std::string& text, bool genericBoards = false) {
        const test_support::TempIniFile file(text, "system.zcf");
        model = LoadModelFromFile(file.Path(), genericBoards, errors);
    }

    std::vector<std::string> NodeNames() const {
        std::vector<std::string> names;
        for (const auto& [key, entry] : model->GetNodeSet().GetEntries()) {
            names.push_back(entry.node->GetName());
        }
        return names;
    }

    Enclosure* EnclosureNamed(const std::string& name) const {
        return dynamic_cast<Enclosure*>(model->FindNodeByNameOfType(name, ConfigNodeType_Enclosure));
    }

    ExceptionAccumulator errors;
    std::unique_ptr<ZoModel> model;
};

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

TEST_F(ModelFileTest, AFileStoppedByAParseErrorKeepsWhatWasBuilt) {
    Load("signal 'V' = video\n"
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
    EXPECT_EQ(Texts(errors), std::vector<std::string>{"error: line 6: '@': syntax error"});
    EXPECT_NE(dynamic_cast<const HostSystemError*>(errors.Errors().front().get()), nullptr);
}

TEST_F(ModelFileTest, NodesGoIntoTheModelInItsOrder) {
    Load("declare lm10Controller 'P1' 0x102\nend declare\n"
         "define 'Show' 1\nend define\n"
         "declare torvane 'T1' 0x101\nend declare\n"
         "signal 'V' = video\n");
    EXPECT_EQ(NodeNames(), (std::vector<std::string>{"V", "T1", "Show", "P1"}));
}

TEST_F(ModelFileTest, TemporaryAddressesAreNoneAgain) {
    Load("declare torvane 'T1' 0xffdffa\nend declare\n"
         "declare lm10Controller 'P1' 0xffe3f9\nend declare\n"
         "declare lm10Controller 'P2' 0xffe3fa\nend declare\n");
    EXPECT_EQ(EnclosureNamed("T1")->GetQvNetID(), 0u);
    const auto address = [&](const std::string& name) {
        return dynamic_cast<BindableNode*>(model->FindNodeByName(name))->GetQvNetID();
    };
    EXPECT_EQ(address("P1"), 0u);
    EXPECT_EQ(address("P2"), 0xffe3fau);
}

TEST_F(ModelFileTest, TheGenericBoardsFlagFillsEnclosuresWithoutBoards) {
    const std::string text = "declare saberin 'S1' 0x101\nend declare\n";
    const auto populated = [&] {
        std::vector<std::uint16_t> ids;
        EnclosureNamed("S1")->GetBoardIDs(ids);
        return static_cast<int>(ids.size() - std::count(ids.begin(), ids.end(), 0));
    };
    Load(text, false);
    EXPECT_EQ(populated(), 0);
    Load(text, true);
    EXPECT_EQ(populated(), 6);
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
}

TEST_F(ModelFileTest, TheBuildsErrorLimitLeavesWithoutAModel) {
    std::string text = "declare lm10Controller 'P1' 0x102\n";
    for (int i = 0; i < 120; ++i) text += "\tbinding = 0x77\n";
    text += "end declare\n";
    const test_support::TempIniFile file(text, "system.zcf");
    try {
        model = LoadModelFromFile(file.Path(), false, errors);
        ADD_FAILURE() << "the build went on";
    } catch (const BuildLimitError& e) {
        EXPECT_STREQ(e.GetText(), "error: Too many errors, aborting build process");
    }
    EXPECT_EQ(errors.Count(ErrorRating_Error), 100);
}

TEST_F(ModelFileTest, EmptyQuotedTextsReadAsEmptyTexts) {
    Load("declare lm10Controller '' \"\" 0x102\n"
         "\tserial number = \"\"\n"
         "end declare\n");
    EXPECT_EQ(Texts(errors), std::vector<std::string>{});
    ASSERT_EQ(model->GetNodeCount(), 1u);
    const auto* panel =
        dynamic_cast<const BindableNode*>(model->GetNodeSet().GetEntries().begin()->second.node);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetSerialNumber(), "");
}

}  // namespace
}  // namespace qv::test
