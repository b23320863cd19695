#pragma once
// A fixture over the shipped hardware that opens configuration texts into
// models and drops them, with the signals they gave the catalogue, after
// each test.

#include <memory>
#include <string>
#include <vector>

#include "configfile/ModelFile.h"
#include "foundation/ExceptionAccumulator.h"
#include "hwdb/SignalCatalogue.h"
#include "hwdb/TempIniFile.h"
#include "modelaccess/ShippedHardware.h"
#include "modelaccess/ZoModel.h"

namespace qv::test {

inline std::vector<std::string> ErrorTexts(const ExceptionAccumulator& errors) {
    std::vector<std::string> texts;
    for (const auto& e : errors.Errors()) texts.emplace_back(e->GetText());
    return texts;
}

class OpenModelFixture : public ShippedHardware {
protected:
    void SetUp() override {
        ShippedHardware::SetUp();
        SignalCatalogue::DestroyInstance();
    }
    void TearDown() override {
        models_.clear();
        SignalCatalogue::DestroyInstance();
        ShippedHardware::TearDown();
    }

    // The text as a file, opened; the model lives until the test ends.
    ZoModel& OpenText(const std::string& text, ExceptionAccumulator& errors) {
        const test_support::TempIniFile file(text, "system.zcf");
        return OpenPath(file.Path(), errors);
    }
    ZoModel& OpenPath(const std::string& path, ExceptionAccumulator& errors) {
        models_.push_back(LoadModelFromFile(path, false, errors));
        return *models_.back();
    }

private:
    std::vector<std::unique_ptr<ZoModel>> models_;
};

}  // namespace qv::test
