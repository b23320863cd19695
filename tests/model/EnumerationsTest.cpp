// Every enumeration of the model against its full table of texts: both
// conversions, the values and texts without a match, and the failure texts.

#include "model/Enumerations.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qv {
namespace {

using Rows = std::vector<std::pair<std::int32_t, std::string>>;

// One enumeration seen through plain integers, so that one set of tests covers all.
struct EnumCase {
    // Shown by PrintTo and also used as the last part of the generated test names, so it must be
    // unique within AllCases() and use nothing but letters, digits and underscores, which
    // GoogleTest requires of parameter names.
    std::string name;
    // Order matters when two values share a text: the reading test expects the value of the
    // earlier row.
    Rows rows;  // value -> text; a text reads back as its first value
    // Takes a view and returns the enumerator as a plain number, so a test can compare it with a
    // row without knowing the enumeration.
    std::function<std::int32_t(std::string_view)> toValue;
    // Accepts any 32-bit number, also one that has no row, since the failure tests depend on
    // passing such numbers through to the converter.
    std::function<std::string(std::int32_t)> toText;
    std::string badText;   // message prefix, followed by the text
    // Compared as it stands: the number that failed is not part of the message, so "Invalid
    // ConfigNodeType: " ends after the colon and the space.
    std::string badValue;  // whole message
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EnumCase. Without it a failing test would describe its parameter as a dump of raw bytes.
void PrintTo(const EnumCase& c, std::ostream* os) { *os << c.name; }

// Erases the type E: the two converters come in as typed function pointers and go out as functions
// on std::int32_t. Because E appears in both pointer types, pairing the reader of one enumeration
// with the writer of another does not compile.
template <typename E>
EnumCase MakeCase(std::string name, Rows rows, E (*toValue)(std::string_view),
                  std::string (*toText)(E), std::string badText, std::string badValue) {
    // The values follow the order of the fields in EnumCase. The name and the two messages are all
    // strings, so swapping them would still compile and would show up just as failing tests. Each
    // lambda captures its function pointer by value and can therefore outlive this call.
    return {std::move(name),
            std::move(rows),
            [toValue](std::string_view text) { return static_cast<std::int32_t>(toValue(text)); },
            [toText](std::int32_t value) { return toText(static_cast<E>(value)); },
            std::move(badText),
            std::move(badValue)};
}

// Builds the parameter list, one entry per enumeration. A value that gains a text in the model
// needs a row here, because ValuesWithoutTextThrowTheExactMessage expects a throw for each probed
// number without one. A removed text needs its row removed, or EveryValueShowsItsText fails.
std::vector<EnumCase> AllCases() {
    // Numbers need not be contiguous: ConfigNodeType has no row for 5, and ZoCoreSerialMode jumps
    // from 5 to 63 and then to 191. In ZoCoreSerialBaud both 115200 and 12 show "115200", and
    // 115200 stands first because that is the value the text reads back as. The failure messages
    // differ in wording, capitals and ending from one enumeration to the next and are matched
    // character by character.
    return {
        MakeCase<ZoCoreRootNode>("ZoCoreRootNode",
                                 {
                                     {0, "ZoCoreRootNode_Matrix"},
                                     {1, "ZoCoreRootNode_Torvane"},
                                     {2, "ZoCoreRootNode_Torvane128"},
                                     {3, "ZoCoreRootNode_Halvex"},
                                     {4, "ZoCoreRootNode_Halvex12x8"},
                                     {5, "ZoCoreRootNode_Halvex8x8"},
                                     {6, "ZoCoreRootNode_Halvex8x4"},
                                     {7, "ZoCoreRootNode_Halvex8x4CPU32"},
                                     {8, "ZoCoreRootNode_Halvex8x8CPU32"},
                                     {9, "ZoCoreRootNode_Halvex12x8CPU32"},
                                     {10, "ZoCoreRootNode_Halvex12x4CPU32"},
                                     {11, "ZoCoreRootNode_8WMBa"},
                                     {12, "ZoCoreRootNode_4WR"},
                                     {13, "ZoCoreRootNode_4WTRa"},
                                     {14, "ZoCoreRootNode_Saberin"},
                                     {15, "ZoCoreRootNode_16W"},
                                     {16, "ZoCoreRootNode_TorvaneRTV"},
                                     {17, "ZoCoreRootNode_StatusPanel"},
                                     {18, "ZoCoreRootNode_PowerSupply"},
                                     {19, "ZoCoreRootNode_SDU16"},
                                     {20, "ZoCoreRootNode_FrontPanel"},
                                     {21, "ZoCoreRootNode_LM10Controller"},
                                     {22, "ZoCoreRootNode_128Key_TqController"},
                                     {23, "ZoCoreRootNode_64Key_MarlowController"},
                                     {24, "ZoCoreRootNode_40Key_LM15Controller"},
                                     {25, "ZoCoreRootNode_32Key_LM15Controller"},
                                     {26, "ZoCoreRootNode_16Key_LM15Controller"},
                                     {27, "ZoCoreRootNode_LM20Controller"},
                                     {28, "ZoCoreRootNode_LM32Controller"},
                                     {29, "ZoCoreRootNode_8x4JWController"},
                                     {30, "ZoCoreRootNode_8x8JWController"},
                                     {31, "ZoCoreRootNode_12x8JWController"},
                                     {32, "ZoCoreRootNode_QRD3"},
                                     {33, "ZoCoreRootNode_QRD12"},
                                     {34, "ZoCoreRootNode_VirtualMatrix"},
                                     {35, "ZoCoreRootNode_Signal"},
                                     {36, "ZoCoreRootNode_AggregateSignal"},
                                     {37, "ZoCoreRootNode_MSRVM"},
                                     {38, "ZoCoreRootNode_LoopingVM"},
                                 },
                                 TextToZoCoreRootNode, ZoCoreRootNodeToText,
                                 "Invalid Enumeration String: ", "Invalid Enumeration Type: "),
        MakeCase<ConfigNodeType>(
            "ConfigNodeType",
            {
                {0, "ConfigNodeType_Signal"},         {1, "ConfigNodeType_Enclosure"},
                {2, "ConfigNodeType_VirtualMatrix"},  {3, "ConfigNodeType_Bindable"},
                {4, "ConfigNodeType_Controller"},     {6, "ConfigNodeType_SerialPort"},
                {7, "ConfigNodeType_VirtualChannel"}, {8, "ConfigNodeType_Participant"},
                {9, "ConfigNodeType_IOSlot"},         {10, "ConfigNodeType_CenterSlot"},
                {11, "ConfigNodeType_LocalPreset"},   {12, "ConfigNodeType_Unclassified"},
                {13, "ConfigNodeType_IOBoard"},       {14, "ConfigNodeType_CenterBoard"},
                {15, "ConfigNodeType_CPUBoard"},      {16, "ConfigNodeType_CPUSlot"},
                {17, "ConfigNodeType_Matrix"},        {18, "ConfigNodeType_MSRVM"},
                {19, "ConfigNodeType_LoopingVM"},
            },
            TextToConfigNodeType, ConfigNodeTypeToText,
            "Invalid Enumeration String: ", "Invalid ConfigNodeType: "),
        MakeCase<ConnectorDirection>(
            "ConnectorDirection",
            {
                {0, "ConnectorDirection_Input"},
                {1, "ConnectorDirection_Output"},
                {2, "ConnectorDirection_Both"},
                {3, "ConnectorDirection_None"},
            },
            TextToConnectorDirection, ConnectorDirectionToText,
            "Invalid Enumeration String: ", "Invalid ConnectorDirection: "),
        MakeCase<ConnectorSignalType>(
            "ConnectorSignalType",
            {
                {0, "ConnectorSignalType_Audio"},
                {1, "ConnectorSignalType_Video"},
                {2, "ConnectorSignalType_Sync"},
                {3, "ConnectorSignalType_WideBand"},
                {4, "ConnectorSignalType_UltraWide"},
                {5, "ConnectorSignalType_Unspecified"},
                {6, "ConnectorSignalType_HVSync"},
                {7, "ConnectorSignalType_Stereo"},
                {8, "ConnectorSignalType_None"},
                {9, "ConnectorSignalType_SerialDigital"},
                {10, "ConnectorSignalType_SerialDigitalAudio"},
                {11, "ConnectorSignalType_SD_SerialDigitalVideo"},
                {12, "ConnectorSignalType_HD_SerialDigitalVideo"},
                {13, "ConnectorSignalType_Firewire"},
                {14, "ConnectorSignalType_SVideo"},
                {15, "ConnectorSignalType_OpticalDigital"},
                {16, "ConnectorSignalType_OpticalVideo"},
                {17, "ConnectorSignalType_OpticalAudio"},
                {18, "ConnectorSignalType_USB"},
                {19, "ConnectorSignalType_DVI"},
                {20, "ConnectorSignalType_422_X"},
                {21, "ConnectorSignalType_422_Y"},
                {22, "ConnectorSignalType_QJ_1"},
                {23, "ConnectorSignalType_QJ_2"},
                {24, "ConnectorSignalType_QJ_3"},
                {25, "ConnectorSignalType_QJ_4"},
                {26, "ConnectorSignalType_HDMI"},
                {27, "ConnectorSignalType_DigitalAV"},
            },
            TextToConnectorSignalType, ConnectorSignalTypeToText,
            "Invalid Enumeration String: ", "Invalid ConnectorSignalType Enumeration"),
        MakeCase<ConnectorType>(
            "ConnectorType",
            {
                {0, "ConnectorType_BNC"},           {1, "ConnectorType_TerminalBlock"},
                {2, "ConnectorType_Coaxial"},       {3, "ConnectorType_4PinMiniDIN"},
                {4, "ConnectorType_SVideo"},        {5, "ConnectorType_RJ45"},
                {6, "ConnectorType_DB15"},          {7, "ConnectorType_RCA"},
                {8, "ConnectorType_DB9"},           {9, "ConnectorType_SerialDifferential"},
                {10, "ConnectorType_BackPlane"},    {11, "ConnectorType_Unknown"},
                {12, "ConnectorType_Mixed"},        {13, "ConnectorType_Optical"},
                {14, "ConnectorType_DVI"},          {15, "ConnectorType_MTP_Optical_12"},
                {16, "ConnectorType_HDMI"},         {17, "ConnectorType_DMS_59"},
                {18, "ConnectorType_SC_Optical_1"},
            },
            TextToConnectorType, ConnectorTypeToText,
            "Invalid Enumeration String: ", "Invalid Connectortype: "),
        MakeCase<ZoCoreSerialBaud>("ZoCoreSerialBaud",
                                   {
                                       {1200, "1200"},
                                       {2400, "2400"},
                                       {4800, "4800"},
                                       {9600, "9600"},
                                       {19200, "19200"},
                                       {38400, "38400"},
                                       {57600, "57600"},
                                       {115200, "115200"},
                                       {12, "115200"},
                                       {230400, "230400"},
                                       {460800, "460800"},
                                   },
                                   TextToZoCoreSerialBaud, ZoCoreSerialBaudToText,
                                   "Invalid Enumeration String: ", "Invalid ZoCoreSerialBaud type"),
        MakeCase<ZoCoreSerialFlow>(
            "ZoCoreSerialFlow",
            {
                {0, "None"},
                {1, "Hardware"},
                {2, "Software"},
                {3, "Both"},
            },
            TextToZoCoreSerialFlow, ZoCoreSerialFlowToText,
            "Invalid Serial Flow Type String: ", "Invalid ZoCoreSerialFlow type"),
        MakeCase<ZoCoreSerialMode>(
            "ZoCoreSerialMode",
            {
                {0, "RS-232-Block"},
                {1, "RS-422-Block"},
                {2, "RS-422-Character"},
                {3, "RS-232-Dynair"},
                {4, "RS-232-Dynair-NoParity"},
                {5, "RS-232-Dynair-OddParity"},
                {63, "RS-232-Character"},
                {191, "RS-232-Character (Stat)"},
            },
            TextToZoCoreSerialMode, ZoCoreSerialModeToText,
            "Invalid Serial Mode Type String: ", "Invalid ZoCoreSerialMode type"),
        MakeCase<CPUBoardType>("CPUBoardType",
                               {
                                   {0, "CPUBoardType_CPU"},
                                   {1, "CPUBoardType_TAP"},
                                   {2, "CPUBoardType_Modem"},
                                   {3, "CPUBoardType_Bridge"},
                                   {4, "CPUBoardType_Repeater"},
                                   {5, "CPUBoardType_VertTiming"},
                                   {6, "CPUBoardType_Other"},
                               },
                               TextToCPUBoardType, CPUBoardTypeToText,
                               "Invalid Enumeration String: ", "Invalid CPUBoardType"),
        MakeCase<PhysicalLayerType>("PhysicalLayerType",
                                    {
                                        {0, "PhysicalLayerType_RS232"},
                                        {1, "PhysicalLayerType_RS422"},
                                        {2, "PhysicalLayerType_RS485"},
                                        {3, "PhysicalLayerType_10Base2"},
                                        {4, "PhysicalLayerType_10BaseT"},
                                        {5, "PhysicalLayerType_LonTalk"},
                                    },
                                    TextToPhysicalLayerType, PhysicalLayerTypeToText,
                                    "Invalid Enumeration String: ", "Invalid PhysicalLayerType"),
        MakeCase<ZoCoreKeyClass>("ZoCoreKeyClass",
                                 {
                                     {0, "ZoCoreKeyClass_Source"},
                                     {1, "ZoCoreKeyClass_Destination"},
                                     {2, "ZoCoreKeyClass_VirtualMatrix"},
                                     {3, "ZoCoreKeyClass_LocalPreset"},
                                     {4, "ZoCoreKeyClass_GlobalPreset"},
                                     {5, "ZoCoreKeyClass_Noop"},
                                     {6, "ZoCoreKeyClass_Macro"},
                                     {7, "ZoCoreKeyClass_SourceIndex"},
                                     {8, "ZoCoreKeyClass_DestinationIndex"},
                                     {9, "ZoCoreKeyClass_LocalPresetIndex"},
                                     {10, "ZoCoreKeyClass_BCSCommandString"},
                                 },
                                 TextToZoCoreKeyClass, ZoCoreKeyClassToText,
                                 "Invalid ZoCoreKeyClass String: ", "Invalid ZoCoreKeyClass"),
    };
}
// Holds no state of its own. Each TEST_P below runs once for each EnumCase and gets it from
// GetParam(), so a new enumeration needs an entry in AllCases() and no new test.
class EnumerationTexts : public ::testing::TestWithParam<EnumCase> {};

// The message of the exception of type X that f throws; fails when f throws
// nothing or something else.
template <typename X, typename F>
std::string MessageOf(F&& f) {
    // The handler for X also accepts types derived from X. That does not blur the two types used
    // here: std::out_of_range and std::invalid_argument are siblings under std::logic_error, so
    // throwing one where the other is expected lands in the catch-all below.
    try {
        f();
    } catch (const X& e) {
        return e.what();
    } catch (...) {
        // ADD_FAILURE records the failure and lets the function go on to return a string. FAIL()
        // would not compile here, because it returns without a value.
        ADD_FAILURE() << "threw another exception";
        return {};
    }
    // Reached when f() returns normally, since both handlers above leave the function.
    ADD_FAILURE() << "threw nothing";
    return {};
}

// Goes through all rows, including those that share a text: for ZoCoreSerialBaud both 115200 and
// 12 must show "115200".
TEST_P(EnumerationTexts, EveryValueShowsItsText) {
    const EnumCase& c = GetParam();
    for (const auto& [value, text] : c.rows) {
        EXPECT_EQ(c.toText(value), text) << value;
    }
}

TEST_P(EnumerationTexts, EveryTextReadsBackAsItsFirstValue) {
    const EnumCase& c = GetParam();
    // Texts already met in this table, so that a repeated text is checked against its first row
    // and skipped afterwards.
    std::set<std::string> seen;
    for (const auto& [value, text] : c.rows) {
        // insert() reports true in second just for a new text. In the baud table the row with
        // 115200 comes first and is checked; the later row with 12 finds "115200" already present
        // and is passed over, as reading can give back just one of the two.
        if (seen.insert(text).second) {
            EXPECT_EQ(c.toValue(text), value) << text;
        }
    }
}

// Collects numbers first and filters afterwards, because a neighbour of one row is often the value
// of another: in ConnectorDirection, 0 + 1 is the row of 1. The set of known values has to be
// complete before the first probe is judged.
TEST_P(EnumerationTexts, ValuesWithoutTextThrowTheExactMessage) {
    const EnumCase& c = GetParam();
    std::set<std::int32_t> known;
    // The ends of the range and -1 catch a converter that indexes a table without checking both
    // bounds.
    std::vector<std::int32_t> probes{-1, INT32_MIN, INT32_MAX};
    // Covers gaps between small values, such as 5 in ConfigNodeType or 6 to 62 and 64 to 190 in
    // ZoCoreSerialMode.
    for (std::int32_t v = 0; v < 256; ++v) {
        probes.push_back(v);
    }
    for (const auto& row : c.rows) {
        known.insert(row.first);
        // The neighbours matter for values above 255, which the loop before does not reach: the
        // row of 9600 adds 9599 and 9601. The rows lie between 0 and 460800, so neither step can
        // overflow.
        probes.push_back(row.first - 1);
        probes.push_back(row.first + 1);
    }
    for (std::int32_t v : probes) {
        if (known.count(v) == 0) {
            // Checks the type and the message together: MessageOf lets nothing but
            // std::out_of_range through. Repeated probes do no harm, they just repeat the check.
            EXPECT_EQ(MessageOf<std::out_of_range>([&] { c.toText(v); }), c.badValue) << v;
        }
    }
}

// Derives near misses from each valid text and expects them to be refused, which rules out
// trimming, ignoring case and matching by prefix.
TEST_P(EnumerationTexts, OnlyWholeExactTextsMatch) {
    const EnumCase& c = GetParam();
    // A set, so that a text shared by two values is varied once, and so that the filter below can
    // look a probe up.
    std::set<std::string> texts;
    for (const auto& row : c.rows) {
        texts.insert(row.second);
    }
    // "Unknown" is a probe although ConnectorType has "ConnectorType_Unknown": the part after the
    // underscore must not be enough.
    std::vector<std::string> probes{"", " ", "Unknown"};
    for (const std::string& text : texts) {
        std::string lower = text;
        std::string upper = text;
        for (char& ch : lower) {
            // The detour through unsigned char is needed because std::tolower is undefined for
            // negative values other than EOF, which a plain char may hold. The same goes for
            // std::toupper below.
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        for (char& ch : upper) {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        // For "None" this adds "none", "NONE", " None", "None ", "None" with a line feed, "Non"
        // and "None0". The loop walks texts and not probes, so growing probes here does not
        // disturb it.
        probes.insert(probes.end(), {lower, upper, " " + text, text + " ", text + "\n",
                                     text.substr(0, text.size() - 1), text + "0"});
    }
    for (const std::string& text : probes) {
        // Some variants are valid after all: "1200" has no letters, so its lower and upper forms
        // are the text itself and must be left out.
        if (texts.count(text) == 0) {
            // The message repeats the refused text unchanged after the prefix, so "none" for
            // ZoCoreSerialFlow gives "Invalid Serial Flow Type String: none".
            EXPECT_EQ(MessageOf<std::invalid_argument>([&] { c.toValue(text); }), c.badText + text)
                << text;
        }
    }
}

// The last argument names each instance after its case instead of by index, giving names such as
// All/EnumerationTexts.EveryValueShowsItsText/ConfigNodeType, which can be used in a test filter.
INSTANTIATE_TEST_SUITE_P(All, EnumerationTexts, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return info.param.name; });

// An enumerator may exist and still have no text. The second check ties it to 5, the number left
// out between 4 and 6 in the ConfigNodeType rows.
TEST(EnumerationEdges, ConnectorKindHasNoText) {
    EXPECT_EQ(MessageOf<std::out_of_range>([] { ConfigNodeTypeToText(ConfigNodeType_Connector); }),
              "Invalid ConfigNodeType: ");
    EXPECT_EQ(static_cast<int>(ConfigNodeType_Connector), 5);
}

// Converting to text and back is not the identity here: ZoCoreSerialBaud_115200Code shows as
// "115200", and that text reads back as ZoCoreSerialBaud_115200, whose number is the rate itself.
TEST(EnumerationEdges, OldBaudCodeShowsAsTheRate) {
    EXPECT_EQ(ZoCoreSerialBaudToText(ZoCoreSerialBaud_115200Code), "115200");
    EXPECT_EQ(TextToZoCoreSerialBaud("115200"), ZoCoreSerialBaud_115200);
    EXPECT_EQ(static_cast<int>(TextToZoCoreSerialBaud("115200")), 115200);
}

TEST(EnumerationEdges, SerialModeFlagValues) {
    // Another enumerator without a text: it must be refused and not shown as the similar
    // "RS-232-Character".
    EXPECT_EQ(MessageOf<std::out_of_range>(
                  [] { ZoCoreSerialModeToText(ZoCoreSerialMode_Character232NoStatus); }),
              "Invalid ZoCoreSerialMode type");
    // 191 is 63 + 128, the value of "RS-232-Character" with bit 7 added. The sum has a text of its
    // own, so the converter has to compare whole values and not mask bits off.
    EXPECT_EQ(ZoCoreSerialModeToText(static_cast<ZoCoreSerialMode>(191)),
              "RS-232-Character (Stat)");
}

// The expected message shows that the text is reported as it was passed in, with its case
// unchanged.
TEST(EnumerationEdges, TextsAreCaseSensitive) {
    EXPECT_EQ(MessageOf<std::invalid_argument>(
                  [] { TextToConnectorSignalType("connectorsignaltype_audio"); }),
              "Invalid Enumeration String: connectorsignaltype_audio");
}

// "ZoCoreRootNode_Torvane" is the beginning of "ZoCoreRootNode_Torvane128", so a lookup that
// compared just the shorter length could return the wrong one of the two.
TEST(EnumerationEdges, NoPrefixMatching) {
    EXPECT_EQ(TextToZoCoreRootNode("ZoCoreRootNode_Torvane"), ZoCoreRootNode_Torvane);
    EXPECT_EQ(TextToZoCoreRootNode("ZoCoreRootNode_Torvane128"), ZoCoreRootNode_Torvane128);
    // 39 is the first number after the last row, 38, the place where a bounds check that is off by
    // one would show.
    EXPECT_EQ(
        MessageOf<std::out_of_range>([] { ZoCoreRootNodeToText(static_cast<ZoCoreRootNode>(39)); }),
        "Invalid Enumeration Type: ");
}

TEST(EnumerationEdges, TextsWithEmbeddedNulDoNotMatch) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the full length of 26 characters, with the NUL and the x after the 24 of
    // the valid name; a view made from a plain C string would stop at the NUL and match. MessageOf
    // would not help here, since what() is read as a C string and ends at the NUL too.
    EXPECT_THROW(TextToConfigNodeType("ConfigNodeType_Enclosure\0x"sv), std::invalid_argument);
}

}  // namespace
}  // namespace qv
