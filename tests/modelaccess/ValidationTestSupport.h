#pragma once
// Models, a recording test and helpers for the tests of the network validator,
// the validation tests and the acceptance checks.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/Enclosure.h"
#include "model/VirtualMatrix.h"
#include "model/ZoSignal.h"
#include "modelaccess/ModelTestSupport.h"
#include "modelaccess/NetworkValidator.h"
#include "modelaccess/Validation.h"
#include "modelaccess/ZoModel.h"

namespace qv::test::validation {

// A frame of two slots, one input and one output slot, each holding the
// generic 16-connector board, with its matrix: valid as it stands.
inline std::unique_ptr<Enclosure> MakeFrame(const std::string& name, std::uint32_t qvNetId) {
    auto frame = std::make_unique<Enclosure>(
        EnclosureRecord{name, name + " label", 2, ZoCoreRootNode_Torvane, qvNetId});
    frame->PopulateGenericBoards();
    frame->RebuildConnectorLists();
    EXPECT_TRUE(frame->CreateMatrixFactory()->CreateMatrices());
    EXPECT_TRUE(frame->AssertValid());
    return frame;
}

// The whole text of every error held, in order.
inline std::vector<std::string> Texts(const ExceptionAccumulator& errors) {
    std::vector<std::string> texts;
    for (const auto& error : errors.Errors()) texts.emplace_back(error->GetText());
    return texts;
}

// The source-file number of a location code ("22" file line).
inline std::int32_t FileOf(std::int32_t locationCode) { return locationCode / 10000 % 1000; }

// A model, an accumulator and a video signal, made and destroyed around each
// test.
class ValidationModelTest : public test::model::ModelTest {
protected:
    // The signal is a node: made after the fixture's check of the registry.
    void SetUp() override {
        test::model::ModelTest::SetUp();
        video = std::make_unique<ZoSignal>("V", "Video", ConnectorSignalType_Video);
    }
    void TearDown() override {
        model.Clear();
        video.reset();
        test::model::ModelTest::TearDown();
    }

    // A VM over the frame's matrix: video on the given source and
    // destination channel numbers, each channel with a connector of its
    // number.
    VirtualMatrix& AddVM(std::uint16_t number, const std::string& name, Enclosure& frame,
                         const std::vector<std::uint16_t>& sources,
                         const std::vector<std::uint16_t>& destinations) {
        auto vm = std::make_unique<VirtualMatrix>(
            number, name, name + " label", SignalMatrixMap{{video.get(), frame.GetMatrix(1)}});
        for (std::uint16_t n : sources) {
            vm->AddSourceChannel(n);
            vm->AssignConnector(ChannelDirection::Source, n, &frame, video.get(), n, 0);
        }
        for (std::uint16_t n : destinations) {
            vm->AddDestinationChannel(n);
            vm->AssignConnector(ChannelDirection::Destination, n, &frame, video.get(), n, 0);
        }
        return test::model::Add(model, std::move(vm));
    }

    std::unique_ptr<ZoSignal> video;
    ZoModel model;
    ExceptionAccumulator errors;
};

}  // namespace qv::test::validation
