#pragma once
// A model for the board population tests: the hardware database of
// tests/data/ui/board-population.ini (Torvane and 4WR boards, two named
// filters) and one enclosure of 16 IO slots, 8 of them input slots.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/HardwareDatabase.h"
#include "model/Enclosure.h"
#include "model/EnclosureServices.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/HardwareEnclosureServices.h"
#include "modelaccess/ZoModel.h"
#include "ui/dialogs/logic/BoardListFilter.h"
#include "ui/dialogs/logic/SetPopulationsLogic.h"
#include "ui/CaptionedPrompt.h"

namespace qv::test_support {

inline std::string BoardPopulationDatabase() {
    return (std::filesystem::path(QV_TEST_DATA_DIR) / "ui" / "board-population.ini").string();
}

// Answers the search texts in order; none left (or a none) is Cancel.
class ScriptedTextAsker : public ui::ITextAsker {
public:
    std::optional<std::string> AskText(const std::string& prompt,
                                       const std::string& /*initial*/) override {
        prompts.push_back(prompt);
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    std::vector<std::optional<std::string>> answers;
    std::vector<std::string> prompts;
};

// The stored layout in memory, keyed "section/key".
class MapLayoutStore : public ui::ILayoutStore {
public:
    std::optional<std::string> Find(std::string_view section, std::string_view key) const override {
        const auto it = values.find(std::string(section) + "/" + std::string(key));
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    void Put(std::string_view section, std::string_view key, std::string_view value) override {
        values[std::string(section) + "/" + std::string(key)] = std::string(value);
    }
    std::map<std::string, std::string> values;
};

class BoardPopulationFixture {
public:
    BoardPopulationFixture() {
        HardwareDatabase::DestroyInstance();
        previous_ = InstallHardwareEnclosureServices();
        DatabasePath::Set(BoardPopulationDatabase());
        ExceptionAccumulator errors;
        HardwareDatabase::Instance().LoadBoards(errors, BoardPopulationDatabase());
        // The file leaves out the listing keys it does not need.
        for (const auto& error : errors.Errors()) {
            if (std::string(error->GetText()).find("Wrong INI structure?") == std::string::npos) {
                ADD_FAILURE() << error->GetText();
            }
        }
    }
    ~BoardPopulationFixture() {
        builder_.reset();
        model.Clear();
        InstallEnclosureServices(std::move(previous_));
        HardwareDatabase::DestroyInstance();
        DatabasePath::Reset();
    }
    BoardPopulationFixture(const BoardPopulationFixture&) = delete;
    BoardPopulationFixture& operator=(const BoardPopulationFixture&) = delete;

    // A new enclosure of the model; boards by (id, slot number).
    Enclosure& AddEnclosure(const std::string& name, ZoCoreRootNode type, int slots,
                            std::uint32_t qvNetId,
                            const std::vector<std::pair<std::uint32_t, int>>& boards = {}) {
        auto enclosure =
            std::make_unique<Enclosure>(EnclosureRecord{name, "", slots, type, qvNetId});
        for (const auto& [board, slot] : boards) {
            enclosure->InsertBoard(board, slot, ConfigNodeType_IOBoard);
        }
        Enclosure& added = *enclosure;
        EXPECT_TRUE(model.InsertNode(std::move(enclosure)));
        return added;
    }
    BuildDecorator& Builder() {
        if (!builder_) builder_ = std::make_unique<BuildDecorator>(model);
        return *builder_;
    }

    ZoModel model;
    CaptionedPrompt prompt;
    ScriptedTextAsker asker;

private:
    std::unique_ptr<EnclosureServices> previous_;
    std::unique_ptr<BuildDecorator> builder_;
};

}  // namespace qv::test_support
