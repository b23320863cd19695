#pragma once
// A fixture over the boards of the shipped hardware database
// (data/QvTessaly.ini): the database is read once per test suite, and each
// test runs with the program's enclosure services installed.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/ExceptionAccumulator.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/HardwareDatabase.h"
#include "model/EnclosureServices.h"
#include "model/NodeRegistry.h"
#include "modelaccess/HardwareEnclosureServices.h"

namespace qv::test {

inline const std::string kShippedDatabase = std::string(QV_SOURCE_DATA_DIR) + "/QvTessaly.ini";

class ShippedHardware : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        HardwareDatabase::DestroyInstance();
        DatabasePath::Set(kShippedDatabase);
        ExceptionAccumulator errors;
        HardwareDatabase::Instance().LoadBoards(errors, kShippedDatabase);
        ASSERT_TRUE(errors.IsEmpty()) << errors.Summary();
    }
    static void TearDownTestSuite() {
        HardwareDatabase::DestroyInstance();
        DatabasePath::Reset();
    }

    // The board prototypes of the database are nodes too: a test must leave
    // as many as it found.
    void SetUp() override {
        nodes_ = NodeRegistry::Instance().Size();
        previous_ = InstallHardwareEnclosureServices();
    }
    void TearDown() override {
        InstallEnclosureServices(std::move(previous_));
        EXPECT_EQ(NodeRegistry::Instance().Size(), nodes_) << "the test leaked nodes";
    }

private:
    std::unique_ptr<EnclosureServices> previous_;
    std::size_t nodes_ = 0;
};

}  // namespace qv::test
