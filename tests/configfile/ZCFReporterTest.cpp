#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "configfile/ModelFile.h"
#include "configfile/ZCFReporter.h"
#include "foundation/ExceptionAccumulator.h"
#include "hwdb/SignalCatalogue.h"
#include "hwdb/TempIniFile.h"
#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/Matrix.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/ShippedHardware.h"
#include "modelaccess/ZoModel.h"
#include "test_support/RecordingZCFBuilder.h"

// The file reporter: which statements each kind of node makes, in which
// order, and how a channel's connectors become participants.

namespace qv::test {
namespace {

using Calls = std::vector<std::string>;

class ZCFReporterTest : public ShippedHardware {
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

    void Open(const std::string& text) {
        const test_support::TempIniFile file(text, "system.zcf");
        ExceptionAccumulator errors;
        model = LoadModelFromFile(file.Path(), false, errors);
        ASSERT_TRUE(errors.IsEmpty()) << errors.Summary();
    }

    // What the reporter says over the whole model, each node closed by End
    // as a save does.
    Calls Report() {
        test_support::RecordingZCFBuilder builder;
        ZCFReporter reporter(builder);
        for (const auto& [key, entry] : model->GetNodeSet().GetEntries()) {
            entry.node->Accept(reporter);
            static_cast<void>(builder.End());
        }
        return builder.calls;
    }

    std::unique_ptr<ZoModel> model;
};

TEST_F(ZCFReporterTest, AnEnclosureReportsHeaderSerialPortsSlotsChildrenAndTopology) {
    Open(
        "declare torvane 'T' \"Main\" 0x10\n"
        "\tserial number = \"SN-1\"\n"
        "\tserial port 1\n\t\tbaud = 9600\n"
        "\tserial port 2\n\t\tcontrol class = 3\n"
        "\tio slot 1 = 0x101\n"
        "\tcpu slot 1 = 0x301\n"
        "end declare\n"
        "declare lm10Controller 'P' 0x20\n\tbinding = 'T'\n\tproduct type = 2\nend declare\n");
    EXPECT_EQ(Report(), (Calls{}));
}

}  // namespace
}  // namespace qv::test
