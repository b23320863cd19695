#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/VirtualMatrix.h"
#include "modelaccess/TwoEnclosures.h"
#include "modelaccess/VMConfigDecorator.h"

// Whether a new association of a signal has to drop its connectors first:
// the question the signal-to-matrix dialog asks before it applies its rows.

namespace qv {
namespace {

class VMAssociationQueryTest : public test::TwoEnclosures {
protected:
    void SetUp() override {
        test::TwoEnclosures::SetUp();
        if (HasFatalFailure()) return;
        stereoLeft = SignalCatalogue::Instance().FindStandardSignal("L");
        ASSERT_NE(stereoLeft, nullptr);
        auto made = std::make_unique<VirtualMatrix>(
            4, "Feed", "Feed label",
            SignalMatrixMap{{video, StudioMatrix()},
                            {audio, StudioMatrix()},
                            {stereoLeft, nullptr},
                            {lane1, RackMatrix(1)}});
        made->AddChannelPairs({1, 2});
        vm = made.get();
        ASSERT_TRUE(model.InsertNode(std::move(made)));
        // Video holds a source connector, lane 1 a destination connector;
        // audio holds none.
        vm->AssignConnector(ChannelDirection::Source, 1, studio, video, 1, 1);
        vm->AssignConnector(ChannelDirection::Destination, 2, rack, lane1, 2, 1);
    }

    VirtualMatrix* vm = nullptr;
    ZoSignal* stereoLeft = nullptr;
};

TEST_F(VMAssociationQueryTest, OnlyAnotherMatrixWithConnectorsNeedsTheDrop) {
    VMConfigDecorator d(model, *vm, true);
    EXPECT_FALSE(d.AssociationDropsConnectors());  // nothing selected

    struct Case {
        const char* signal;
        const char* enclosure;
        std::int32_t matrix;
        bool drops;
    };
    const Case cases[] = {
        {"V", "Rack", 1, true},     // another matrix, a source connector
        {"QJ1", "Studio", 1, true}, // another matrix, a destination connector
        {"V", "Studio", 1, false},  // the same matrix
        {"A", "Rack", 2, false},    // another matrix, no connector
        {"L", "Rack", 1, false},    // no matrix yet
        {"V", "Studio", 9, false},  // no such matrix: none selected
    };
    for (const Case& c : cases) {
        d.SelectEnclosure(c.enclosure);
        ASSERT_TRUE(d.SelectMatrixByNumber(c.matrix));
        d.SelectSignal(c.signal);
        EXPECT_EQ(d.AssociationDropsConnectors(), c.drops)
            << c.signal << " -> " << c.enclosure << " " << c.matrix;
        // The answer says what AssociateSignal does as the VM stands.
        if (c.drops) {
            VirtualMatrix copy(*vm, true);
            VMConfigDecorator probe(model, copy, true);
            probe.SelectEnclosure(c.enclosure);
            ASSERT_TRUE(probe.SelectMatrixByNumber(c.matrix));
            probe.SelectSignal(c.signal);
            EXPECT_FALSE(probe.AssociateSignal());
            probe.ResetSignal();
            EXPECT_TRUE(probe.AssociateSignal());
            EXPECT_FALSE(probe.AssociationDropsConnectors());
        }
    }
}

}  // namespace
}  // namespace qv
