// The kinds, names and versions the discovery walk declares from a device's
// answer.

#include <gtest/gtest.h>

#include <string>

#include "devices/discovery/NodeEnumerator.h"

namespace qv {
namespace {

// The expected kinds follow from whole boards: 40 inputs and 20 outputs at five connectors a board
// are 8 and 4, the same kind as the row that gives 8 and 4 outright. The row 44x24 leaves a
// remainder on both sides and still expects 8x4. A size that matches no smaller kind ends at 12x8,
// even 0x0.
TEST(NodeEnumeratorKinds, HalvexBySizeAndProductType) {
    struct Case {
        std::uint16_t inputs, outputs;
        std::uint32_t productType;
        ZoCoreRootNode kind;
    };
    // From product type 2 up the rows expect the CPU32 kinds, and there 12x4 is a kind of its own.
    // The last row has nine inputs where 8x4 needs eight, so it must fall through to the largest
    // kind and not round down.
    const Case cases[] = {
        // Sizes in connectors (five a board) or in boards.
        {40, 20, 1, ZoCoreRootNode_Halvex8x4},
        {44, 24, 0, ZoCoreRootNode_Halvex8x4},
        {8, 4, 1, ZoCoreRootNode_Halvex8x4},
        {40, 40, 0, ZoCoreRootNode_Halvex8x8},
        {8, 8, 1, ZoCoreRootNode_Halvex8x8},
        // Product types 0 and 1 have no 12x4: it is a 12x8, as is anything else.
        {12, 4, 0, ZoCoreRootNode_Halvex12x8},
        {60, 20, 1, ZoCoreRootNode_Halvex12x8},
        {60, 40, 0, ZoCoreRootNode_Halvex12x8},
        {0, 0, 1, ZoCoreRootNode_Halvex12x8},
        {40, 20, 2, ZoCoreRootNode_Halvex8x4CPU32},
        {8, 8, 7, ZoCoreRootNode_Halvex8x8CPU32},
        {12, 4, 2, ZoCoreRootNode_Halvex12x4CPU32},
        {60, 20, 2, ZoCoreRootNode_Halvex12x4CPU32},
        {60, 40, 2, ZoCoreRootNode_Halvex12x8CPU32},
        {9, 4, 2, ZoCoreRootNode_Halvex12x8CPU32},
    };
    for (const Case& c : cases) {
        // The loop runs on after a mismatch, so the streamed size and type tell which row failed.
        EXPECT_EQ(NodeEnumerator::HalvexKind(c.inputs, c.outputs, c.productType), c.kind)
            << c.inputs << "x" << c.outputs << " type " << c.productType;
    }
}

// Three mappings read the same number independently: type 2 is an LM10 as a front panel, a 12x8 JW
// as a keyed panel and a QRD12. Type 13 has a kind of its own just as a front panel; the other two
// mappings give it LM32 and QRD3.
TEST(NodeEnumeratorKinds, ControllersByProductType) {
    struct Case {
        std::uint32_t productType;
        ZoCoreRootNode front, keyed, qrd;
    };
    const Case cases[] = {
        {0, ZoCoreRootNode_FrontPanel, ZoCoreRootNode_LM32Controller, ZoCoreRootNode_QRD3},
        {1, ZoCoreRootNode_FrontPanel, ZoCoreRootNode_8x4JWController, ZoCoreRootNode_QRD3},
        {2, ZoCoreRootNode_LM10Controller, ZoCoreRootNode_12x8JWController, ZoCoreRootNode_QRD12},
        {3, ZoCoreRootNode_LM20Controller, ZoCoreRootNode_LM32Controller, ZoCoreRootNode_QRD3},
        {4, ZoCoreRootNode_LM20Controller, ZoCoreRootNode_8x8JWController, ZoCoreRootNode_QRD12},
        // A key panel of type 5 is not listed: an LM-32.
        {5, ZoCoreRootNode_FrontPanel, ZoCoreRootNode_LM32Controller, ZoCoreRootNode_QRD12},
        {6, ZoCoreRootNode_FrontPanel, ZoCoreRootNode_40Key_LM15Controller, ZoCoreRootNode_QRD12},
        {7, ZoCoreRootNode_FrontPanel, ZoCoreRootNode_32Key_LM15Controller, ZoCoreRootNode_QRD3},
        {8, ZoCoreRootNode_FrontPanel, ZoCoreRootNode_16Key_LM15Controller, ZoCoreRootNode_QRD3},
        {13, ZoCoreRootNode_64Key_MarlowController, ZoCoreRootNode_LM32Controller,
         ZoCoreRootNode_QRD3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NodeEnumerator::FrontPanelKind(c.productType), c.front) << c.productType;
        EXPECT_EQ(NodeEnumerator::KeyedFrontPanelKind(c.productType), c.keyed) << c.productType;
        EXPECT_EQ(NodeEnumerator::QRDKind(c.productType), c.qrd) << c.productType;
    }
}

TEST(NodeEnumeratorKinds, TorvaneAndRTV) {
    EXPECT_EQ(NodeEnumerator::TorvaneKind(128, 128), ZoCoreRootNode_Torvane128);
    // Both sides have to be 128 for the special kind; one matching side, or a larger square, gives
    // the general one.
    EXPECT_EQ(NodeEnumerator::TorvaneKind(128, 64), ZoCoreRootNode_Torvane);
    EXPECT_EQ(NodeEnumerator::TorvaneKind(256, 256), ZoCoreRootNode_Torvane);
    // The range crosses both edges of the band 3 to 6: types 2 and 7 must already give the other
    // word.
    for (std::uint32_t type = 0; type < 9; ++type) {
        EXPECT_STREQ(NodeEnumerator::RTVWord(type),
                     type >= 3 && type <= 6 ? "Brevant RTV" : "Torvane RTV")
            << type;
    }
}

TEST(NodeEnumeratorKinds, NameAndVersionTexts) {
    QvNetDeviceInfo info;
    info.major = 12;
    info.minor = 0;
    info.build = 255;
    EXPECT_EQ(NodeEnumerator::VersionText(info), "12.0.255");
    EXPECT_EQ(NodeEnumerator::NameText(info), "");
    // The explicit length of 9 keeps the zero and the four letters after it in the string; built
    // from the literal alone it would end at "RACK" and the cut would go untested.
    info.name = std::string("RACK\0TAIL", 9);
    EXPECT_EQ(NodeEnumerator::NameText(info), "RACK");
    // A field without its closing zero gives a name of 23 bytes, as stored;
    // a letter that the field's end would split goes whole.
    info.name = std::string(30, 'x');
    EXPECT_EQ(NodeEnumerator::NameText(info), std::string(23, 'x'));
    // The last letter takes two bytes in UTF-8, so the text is 24 bytes long and the limit of 23
    // falls inside the letter. Keeping its first byte would leave broken UTF-8.
    info.name = std::string(22, 'x') + "\xC3\x89";
    EXPECT_EQ(NodeEnumerator::NameText(info), std::string(22, 'x'));
}

}  // namespace
}  // namespace qv
