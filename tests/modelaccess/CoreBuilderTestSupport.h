#pragma once
// A fixture for the core builder and its device and meta-VM sub-builders:
// the boards of the shipped hardware database, an accumulator, a node list
// and a core builder over both, and helpers that build small enclosures and
// virtual matrices through the builder's statements.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "hwdb/SignalCatalogue.h"
#include "model/AbstractController.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "model/PushbuttonController.h"
#include "model/QRD_Controller.h"
#include "model/SimpleController.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/BuildErrors.h"
#include "modelaccess/BuiltNodeList.h"
#include "modelaccess/ShippedHardware.h"
#include "modelaccess/ZoCoreBuilder.h"

namespace qv::test::corebuild {

// Board ids of the shipped database (Torvane sections).
inline constexpr std::uint16_t kVideoIn16 = 0x0101;
inline constexpr std::uint16_t kVideoOut16 = 0x0102;
inline constexpr std::uint16_t kAudioIn16 = 0x0109;
inline constexpr std::uint16_t kAudioOut16 = 0x010a;

// The texts of the accumulated errors, rating prefix included, in order.
inline std::vector<std::string> Texts(const ExceptionAccumulator& errors) {
    std::vector<std::string> texts;
    for (const auto& e : errors.Errors()) texts.emplace_back(e->GetText());
    return texts;
}

// The names of the listed nodes, in list order.
inline std::vector<std::string> Names(const BuiltNodeList& nodes) {
    std::vector<std::string> names;
    for (const ConfigNode* node : nodes.Nodes()) names.push_back(node->GetName());
    return names;
}

class CoreBuilderTest : public ShippedHardware {
protected:
    void SetUp() override {
        ShippedHardware::SetUp();
        SignalCatalogue::DestroyInstance();
        AbstractController::ResetDefaultPasswordForTesting();
        builder = std::make_unique<ZoCoreBuilder>(*nodes, errors, false);
    }

    void TearDown() override {
        // The builder's unfinished nodes refer to listed ones, listed VMs to
        // the catalogue's signals.
        builder.reset();
        nodes.reset();
        SignalCatalogue::DestroyInstance();
        ShippedHardware::TearDown();
    }

    // A Torvane with 16 video and 16 audio inputs (inputs 1-16 and 17-32)
    // and as many outputs, finished and listed.
    void AddTorvane(const std::string& name, std::uint32_t address) {
        builder->Declare(ZoCoreRootNode_Torvane, address, name, std::nullopt);
        builder->SetIOSlot(1, kVideoIn16);
        builder->SetIOSlot(2, kAudioIn16);
        builder->SetIOSlot(17, kVideoOut16);
        builder->SetIOSlot(18, kAudioOut16);
        EXPECT_TRUE(builder->End());
    }

    void AddEarlierErrors(int count) {
        for (int i = 0; i < count; ++i) errors.Add(QvError("earlier", ErrorRating_Error));
    }

    // The text of the BuildLimitError the statement throws, or a note that
    // it threw none.
    template <class Statement>
    static std::string LimitTextOf(Statement statement) {
        try {
            statement();
        } catch (const BuildLimitError& e) {
            return e.GetText();
        }
        return "the build went on";
    }

    template <class Node>
    Node* Listed(std::size_t position) const {
        const std::vector<ConfigNode*> all = nodes->Nodes();
        return position < all.size() ? dynamic_cast<Node*>(all[position]) : nullptr;
    }

    ExceptionAccumulator errors;
    std::unique_ptr<BuiltNodeList> nodes = std::make_unique<BuiltNodeList>();
    std::unique_ptr<ZoCoreBuilder> builder;
};

}  // namespace qv::test::corebuild
