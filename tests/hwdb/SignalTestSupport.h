#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/SignalCatalogue.h"

namespace qv::test {

inline std::string DataFile(const char* name) { return std::string(QV_TEST_DATA_DIR) + "/" + name; }

// The texts of the held errors, in order.
inline std::vector<std::string> ErrorTexts(const ExceptionAccumulator& errors) {
    std::vector<std::string> texts;
    for (const auto& e : errors.Errors()) texts.emplace_back(e->GetText());
    return texts;
}

// Every signal test leaves no catalogue and no chosen database path behind.
class SignalTest : public ::testing::Test {
protected:
    void TearDown() override {
        SignalCatalogue::DestroyInstance();
        DatabasePath::Reset();
    }
};

}  // namespace qv::test
