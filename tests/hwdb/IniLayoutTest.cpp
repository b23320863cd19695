// The hardware database is read as its layout says: ';' begins a comment
// line, a line without '=' says nothing, and any other line is a key, one
// beginning with '#' among them. A file saved as UTF-16 is refused as text
// that cannot be read, not as a file of the wrong version.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/TextHelpers.h"
#include "hwdb/DatabasePath.h"
#include "hwdb/INIFilterFactory.h"
#include "hwdb/INIVersionCheck.h"
#include "hwdb/IniFile.h"
#include "hwdb/IniProfile.h"
#include "hwdb/SignalCatalogue.h"
#include "hwdb/SignalTestSupport.h"
#include "hwdb/TempIniFile.h"
#include "model/INIError.h"
#include "model/ZoSignal.h"
#include "test_support/Utf16.h"

namespace qv::ini_layout_test {
namespace {

using test::ErrorTexts;
using test_support::TempIniFile;
using test_support::ToUtf16;

const std::string kShipped = std::string(QV_SOURCE_DATA_DIR) + "/QvTessaly.ini";

std::string ReadShipped() {
    std::ifstream in(kShipped, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text with `from` replaced by `to` once; a missing `from` fails the test.
std::string Edited(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(IniLayout, LinesBeginningWithAHashAreKeysAndOnlySemicolonsComment) {
    const IniProfile p = IniProfile::Parse(
        "#Before=any section\n"
        "[Signals]\n"
        "#Aux=Auxiliary audio|ConnectorSignalType_Audio|\n"
        "  #Mono = mono  \n"
        "# a note without an equals sign\n"
        "#\n"
        "; #Hidden=commented out\n"
        ";Plain=commented out\n"
        "  ;Indented=commented out\n"
        "#=an empty-looking key\n"
        "Key#=value#\n"
        "[#Odd]\n"
        "k=v\n");
    const struct {
        const char* section;
        const char* key;
        const char* value;  // null: absent
    } cases[] = {
        {"Signals", "#Aux", "Auxiliary audio|ConnectorSignalType_Audio|"},
        {"signals", "#AUX", "Auxiliary audio|ConnectorSignalType_Audio|"},
        {"Signals", "#Mono", "mono"},
        {"Signals", "#", "an empty-looking key"},
        {"Signals", "Key#", "value#"},
        {"#Odd", "k", "v"},
        {"Signals", "# a note without an equals sign", nullptr},
        {"Signals", "#Hidden", nullptr},
        {"Signals", "; #Hidden", nullptr},
        {"Signals", "Plain", nullptr},
        {"Signals", ";Plain", nullptr},
        {"Signals", "Indented", nullptr},
        {"Signals", "#Before", nullptr},
        {"Signals", "Aux", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        const auto value = p.Find(c.section, c.key);
        if (c.value == nullptr) {
            EXPECT_FALSE(value.has_value()) << *value;
        } else {
            EXPECT_EQ(value.value_or("<absent>"), c.value);
        }
    }
}

// Any well-formed key line is read back exactly: key and value as written,
// whatever characters other than '=' and the blanks at their ends they hold.
TEST(IniLayout, EveryWellFormedKeyLineIsReadBack) {
    std::mt19937 random(112);
    const std::string alphabet =
        "ABCabcxyz0129_-.,|#;[]() \t!\"$%&'*+/:<>?@\\^`{}~\xC3\xA9\xE2\x82\xAC";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(1, 12);
    for (int round = 0; round < 200; ++round) {
        std::string text = "[S]\n";
        std::vector<std::pair<std::string, std::string>> lines;
        std::set<std::string> names;
        for (int n = 0; n < 20; ++n) {
            std::string key;
            std::string value;
            const int keyLength = length(random);
            for (int i = 0; i < keyLength; ++i) key += alphabet[pick(random)];
            for (int i = length(random); i > 0; --i) value += alphabet[pick(random)];
            // Blanks at the ends are not part of a name or value; a key that
            // starts as a comment or a section is no key.
            key.erase(0, key.find_first_not_of(" \t"));
            while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
            value.erase(0, value.find_first_not_of(" \t"));
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
            if (key.empty() || key.front() == ';' || key.front() == '[') continue;
            // The first key of a name counts: one name once.
            if (!names.insert(AsciiLowerText(key)).second) continue;
            text += key + "=" + value + "\n";
            lines.emplace_back(key, value);
        }
        const IniProfile p = IniProfile::Parse(text);
        for (const auto& [key, value] : lines) {
            EXPECT_EQ(p.Find("S", key).value_or("<absent>"), value) << key;
        }
    }
}

// A signal added by hand under a name that begins with '#', and listed, is
// read with the others; before, it was missing, and that dropped all signals.
TEST(IniLayout, AHandAddedSignalWhoseNameBeginsWithAHashIsRead) {
    std::string text = Edited(ReadShipped(), "Signals=A|L|Rt|", "Signals=A|#Aux|L|Rt|");
    text = Edited(text, "A=Mono audio|ConnectorSignalType_Audio|\n",
                  "A=Mono audio|ConnectorSignalType_Audio|\n"
                  "#Aux=Auxiliary audio|ConnectorSignalType_Audio|\n");
    const TempIniFile edited(text);
    SignalCatalogue::DestroyInstance();
    DatabasePath::Set(kShipped);
    ExceptionAccumulator shippedErrors;
    SignalCatalogue::Instance().LoadFromHardwareDatabase(shippedErrors, kShipped);
    ASSERT_TRUE(shippedErrors.IsEmpty()) << ErrorTexts(shippedErrors).front();
    const std::size_t signals = SignalCatalogue::Instance().StandardSignals().size();
    const std::size_t aggregates = SignalCatalogue::Instance().AggregateSignals().size();
    SignalCatalogue::DestroyInstance();

    DatabasePath::Set(edited.Path());
    ExceptionAccumulator errors;
    SignalCatalogue& catalogue = SignalCatalogue::Instance();
    catalogue.LoadFromHardwareDatabase(errors, edited.Path());
    EXPECT_TRUE(errors.IsEmpty()) << ErrorTexts(errors).front();
    EXPECT_EQ(catalogue.StandardSignals().size(), signals + 1);
    EXPECT_EQ(catalogue.AggregateSignals().size(), aggregates);
    ZoSignal* aux = catalogue.FindStandardSignal("#Aux");
    ASSERT_NE(aux, nullptr);
    EXPECT_EQ(aux->GetDescription(), "Auxiliary audio");
    SignalCatalogue::DestroyInstance();
    DatabasePath::Reset();
}

TEST(IniLayout, AFilterWhoseNameBeginsWithAHashIsRead) {
    const TempIniFile ini(
        "[FileInfo]\n"
        "version=8.1.24\n"
        "QvTFilters=Video|#Mono|\n"
        "[QvTFilters]\n"
        "Video=ConnectorSignalType|ConnectorSignalType_Video|\n"
        "#Mono=ConnectorSignalType|ConnectorSignalType_Audio|\n");
    IniFile file(ini.Path(), '|');
    std::vector<FilterDefinition> filters;
    ExceptionAccumulator errors;
    INIFilterFactory factory(filters, "QvTFilters");
    file.RunFactory(factory, errors);
    EXPECT_TRUE(errors.IsEmpty()) << ErrorTexts(errors).front();
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[1].name, "#Mono");
    EXPECT_EQ(filters[1].signalTypes, std::vector{ConnectorSignalType_Audio});
}

// --- Bytes that are no text ------------------------------------------------------------------

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

struct EncodingCase {
    const char* what;
    std::string bytes;
    IniProfile::Content content;
};

std::vector<EncodingCase> EncodingCases(const std::string& text) {
    return {
        {"UTF-16 LE with its mark", ToUtf16(text, false, true), IniProfile::Content::Utf16},
        {"UTF-16 BE with its mark", ToUtf16(text, true, true), IniProfile::Content::Utf16},
        {"UTF-16 LE without a mark", ToUtf16(text, false, false), IniProfile::Content::Utf16},
        {"UTF-16 BE without a mark", ToUtf16(text, true, false), IniProfile::Content::Utf16},
        {"zero bytes", text + std::string(3, '\0') + "tail\n", IniProfile::Content::ZeroBytes},
        {"plain", text, IniProfile::Content::Text},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text, IniProfile::Content::Text},
        {"UTF-8 beyond ASCII", text + "; R\xC3\xA9gie \xE2\x82\xAC\n", IniProfile::Content::Text},
        {"Windows code page", text + "; R\xE9gie \x80\n", IniProfile::Content::Text},
        {"CR LF", WithCrLf(text), IniProfile::Content::Text},
    };
}

TEST(IniLayout, BytesAreClassifiedAsTextUtf16OrOther) {
    const std::string text = "[FileInfo]\nversion=8.1.24\n";
    for (const EncodingCase& c : EncodingCases(text)) {
        EXPECT_EQ(IniProfile::Classify(c.bytes), c.content) << c.what;
    }
    // The first characters alone: a mark, or a short file.
    EXPECT_EQ(IniProfile::Classify("\xFF\xFE"), IniProfile::Content::Utf16);
    EXPECT_EQ(IniProfile::Classify("\xFE\xFF"), IniProfile::Content::Utf16);
    EXPECT_EQ(IniProfile::Classify(std::string("[\0", 2)), IniProfile::Content::Utf16);
    EXPECT_EQ(IniProfile::Classify(""), IniProfile::Content::Text);
    EXPECT_EQ(IniProfile::Classify("\xFF"), IniProfile::Content::Text);
    // Any bytes but zero are text, whatever they are.
    std::mt19937 random(16);
    std::uniform_int_distribution<int> byte(1, 255);
    for (int round = 0; round < 500; ++round) {
        std::string bytes = "[S]\n";
        for (int i = 0; i < 64; ++i) bytes += static_cast<char>(byte(random));
        EXPECT_EQ(IniProfile::Classify(bytes), IniProfile::Content::Text);
    }
}

// The shipped database saved as UTF-16 is refused as unreadable text, by
// the file and by every factory's version check; as text it reads.
TEST(IniLayout, ADatabaseSavedAsUtf16IsRefusedAsNoTextNotAsAnOldVersion) {
    const std::string shipped = ReadShipped();
    for (const EncodingCase& c : EncodingCases(shipped)) {
        SCOPED_TRACE(c.what);
        const TempIniFile ini(c.bytes);
        const IniFile file(ini.Path(), '|');
        std::string reason;
        if (c.content == IniProfile::Content::Utf16) reason = IniFile::kSavedAsUtf16;
        if (c.content == IniProfile::Content::ZeroBytes) reason = IniFile::kHoldsZeroBytes;
        EXPECT_EQ(file.NotTextReason(), reason);
        if (reason.empty()) {
            EXPECT_EQ(file.GetVersionText().rfind("INI version: ", 0), 0u);
            EXPECT_NO_THROW(INIVersionCheck(file, kIOBoardFactoryName));
            EXPECT_EQ(file.NotTextMessage(), "");
            continue;
        }
        EXPECT_EQ(file.GetVersionText(), "Corrupt...<unknown>");
        const std::string message =
            "The hardware database file " + ini.Path() + " could not be read as text: " + reason;
        EXPECT_EQ(file.NotTextMessage(), message);
        try {
            INIVersionCheck(file, kSignalFactoryName);
            ADD_FAILURE() << "accepted";
        } catch (const INIError& e) {
            EXPECT_NE(std::string(e.GetText()).find(message), std::string::npos) << e.GetText();
            EXPECT_EQ(std::string(e.GetText()).find("version"), std::string::npos)
                << e.GetText();
        }
    }
}

}  // namespace
}  // namespace qv::ini_layout_test
