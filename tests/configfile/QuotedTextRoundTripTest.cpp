#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "configfile/ModelSave.h"
#include "configfile/ZCFExporter.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/TextHelpers.h"
#include "model/TypedText.h"
#include "ModelDump.h"
#include "OpenModelFixture.h"

// A file that opens can be saved: every quoted text of a configuration file,
// whatever characters it holds, either opens and is saved exactly as the model
// holds it, reading back to the same model, or is refused at the open with the
// line where it stands.

namespace qv::test {
namespace {

// One system with every quoted field the writer writes, each marked {X}: the
// signal definition, an enclosure and a panel (name, label, serial number), a
// VM with its references to the enclosure, a channel of each direction, a
// local preset and a matrix line, and a meta VM naming the VM.
constexpr const char* kTemplate =
    "signal '{S}' \"{SD}\" = video\n"                 // 1
    "\n"                                              // 2
    "declare torvane '{E}' \"{ED}\" 0x1001\n"         // 3
    "\tserial number = \"{ES}\"\n"                    // 4
    "\tio slot  1 = 0x101\n"                          // 5
    "\tio slot 17 = 0x102\n"                          // 6
    "end declare\n"                                   // 7
    "\n"                                              // 8
    "declare lm10Controller '{D}' \"{DD}\" 0x3104\n"  // 9
    "\tproduct type = 2\n"                            // 10
    "\tbinding = '{E}'\n"                             // 11
    "\tserial number = \"{DS}\"\n"                    // 12
    "end declare\n"                                   // 13
    "\n"                                              // 14
    "define '{V}' \"{VD}\" 1\n"                       // 15
    "\tset '{E}' master priority = 0\n"               // 16
    "\tset sync flag '{E}'\n"                         // 17
    "\tsignal set = '{S}':'{E}':1\n"                  // 18
    "\tmatrix '{S}'\n"                                // 19
    "\t\tnodm = on\n"                                 // 20
    "\tinput '{I}' \"{ID}\" 1\n"                      // 21
    "\t\t'{E}' direct (1)\n"                          // 22
    "\toutput '{O}' \"{OD}\" 1\n"                     // 23
    "\t\t'{E}' direct (1)\n"                          // 24
    "\tlocal preset '{P}' \"{PD}\" 1\n"               // 25
    "\t\tswitch 1 -> 1\n"                             // 26
    "end define\n"                                    // 27
    "\n"                                              // 28
    "define 'Two' 2\n"                                // 29
    "\tsignal set = '{S}':'{E}':1\n"                  // 30
    "\tinput 'x' 1\n"                                 // 31
    "\t\t'{E}' direct (2)\n"                          // 32
    "\toutput 'y' 1\n"                                // 33
    "\t\t'{E}' direct (2)\n"                          // 34
    "end define\n"                                    // 35
    "\n"                                              // 36
    "declare MSRVM '{M}' \"{MD}\" 0x1e\n"             // 37
    "\tsub_vm 0 = '{V}'\n"                            // 38
    "\tsub_vm 1 = 'Two'\n"                            // 39
    "end declare\n";                                  // 40

struct Field {
    const char* mark;
    const char* plain;  // what the other cases put there
    char quote;
    int line;           // where it first stands
};

const Field kFields[] = {
    {"{S}", "Sig", '\'', 1},          {"{SD}", "Signal", '"', 1},
    {"{E}", "RTR", '\'', 3},          {"{ED}", "Router", '"', 3},
    {"{ES}", "TV-1", '"', 4},         {"{D}", "Panel", '\'', 9},
    {"{DD}", "Desk panel", '"', 9},   {"{DS}", "LM-1", '"', 12},
    {"{V}", "Program", '\'', 15},     {"{VD}", "Program bus", '"', 15},
    {"{I}", "CAM 1", '\'', 21},       {"{ID}", "Camera", '"', 21},
    {"{O}", "PGM", '\'', 23},         {"{OD}", "Program out", '"', 23},
    {"{P}", "Show", '\'', 25},        {"{PD}", "Show layout", '"', 25},
    {"{M}", "DSR", '\'', 37},         {"{MD}", "Dual stage", '"', 37},
};

enum class Outcome {
    Held,     // opens; the model holds `held`, the save writes it as it stands
    Refused,  // the open fails at the field's line, naming `held`
    Either,   // holds the field's own quote: whatever it reads as, it holds
};

struct CharacterClass {
    const char* name;
    std::string text;  // as it stands in the file
    Outcome inName;
    Outcome inLabel;
    std::string held;  // as the model holds it (or the open names it)
};

const std::vector<CharacterClass>& Classes() {
    using namespace std::string_literals;
    static const std::vector<CharacterClass> classes = {
        {"tab", "A\tB", Outcome::Held, Outcome::Held, "A\tB"},
        {"tabs around", "\tA\t", Outcome::Held, Outcome::Held, "\tA\t"},
        {"line feed", "A\nB", Outcome::Refused, Outcome::Held, "A\nB"},
        {"two line feeds", "A\n\nB", Outcome::Refused, Outcome::Held, "A\n\nB"},
        {"carriage return", "A\rB", Outcome::Refused, Outcome::Held, "A\rB"},
        {"CR at the end", "A\r", Outcome::Refused, Outcome::Held, "A\r"},
        {"CR LF", "A\r\nB", Outcome::Refused, Outcome::Held, "A\nB"},
        {"CR CR LF", "A\r\r\nB", Outcome::Refused, Outcome::Held, "A\nB"},
        {"SOH", "A\x01" "B", Outcome::Held, Outcome::Held, "A\x01" "B"},
        {"vertical tab and form feed", "A\v\fB", Outcome::Held, Outcome::Held, "A\v\fB"},
        {"escape", "A\x1b[1mB", Outcome::Held, Outcome::Held, "A\x1b[1mB"},
        {"unit separator", "\x1f", Outcome::Held, Outcome::Held, "\x1f"},
        {"delete", "A\x7f", Outcome::Held, Outcome::Held, "A\x7f"},
        {"NUL", "A\0B"s, Outcome::Refused, Outcome::Held, "A\0B"s},
        {"single quote", "A'B", Outcome::Either, Outcome::Held, "A'B"},
        {"double quote", "A\"B", Outcome::Held, Outcome::Either, "A\"B"},
        {"UTF-8 of 2 bytes", "R\xC3\xA9gie-\xC3\x98st", Outcome::Held, Outcome::Held,
         "R\xC3\xA9gie-\xC3\x98st"},
        {"UTF-8 of 3 bytes", "\xE4\xB8\xAD\xE6\x96\x87", Outcome::Held, Outcome::Held,
         "\xE4\xB8\xAD\xE6\x96\x87"},
        {"UTF-8 of 4 bytes", "A\xF0\x9F\x98\x80" "B", Outcome::Held, Outcome::Held,
         "A\xF0\x9F\x98\x80" "B"},
    };
    return classes;
}

std::string Replace(std::string text, std::string_view mark, std::string_view by) {
    for (std::size_t at = 0; (at = text.find(mark, at)) != std::string::npos; at += by.size()) {
        text.replace(at, mark.size(), by);
    }
    return text;
}

// The template with the field's mark replaced by the text, the others plain.
std::string FileWith(const Field& field, const std::string& text) {
    std::string file = kTemplate;
    for (const Field& other : kFields) {
        file = Replace(file, other.mark, &other == &field ? std::string_view(text) : other.plain);
    }
    return file;
}

// The text of the error that ended the open (the reader's "line N: ...");
// none when it read to the end.
std::optional<std::string> OpenFailure(const ExceptionAccumulator& errors) {
    for (const std::string& text : ErrorTexts(errors)) {
        if (text.find("line ") != std::string::npos && text.find("': ") != std::string::npos) {
            return text;
        }
    }
    return std::nullopt;
}

class QuotedTextRoundTrip : public OpenModelFixture {
protected:
    static std::string Save(ZoModel& model) {
        std::ostringstream out;
        {
            ZCFExporter exporter(out);
            ExportModel(model, exporter);
        }
        return out.str();
    }

    // Opens the file, saves it, opens the saved text and saves again: the
    // same model and the same text. Answers the first saved text.
    std::string RoundTrip(const std::string& file, const std::string& trace) {
        ExceptionAccumulator errors;
        ZoModel& first = OpenText(file, errors);
        std::string firstText;
        try {
            firstText = Save(first);
        } catch (const ZCFWriteError& e) {
            ADD_FAILURE() << trace << ": opened but cannot be saved: " << e.GetText();
            return {};
        }
        ExceptionAccumulator againErrors;
        ZoModel& again = OpenText(firstText, againErrors);
        EXPECT_EQ(OpenFailure(againErrors), std::nullopt) << trace;
        EXPECT_EQ(DumpModel(again), DumpModel(first)) << trace;
        EXPECT_EQ(Save(again), firstText) << trace;
        return firstText;
    }
};

TEST_F(QuotedTextRoundTrip, EveryFieldWithEveryCharacterSavesAsItStandsOrIsRefusedAtTheOpen) {
    {
        // The plain system itself opens without an error of the reader.
        ExceptionAccumulator errors;
        OpenText(FileWith(kFields[0], kFields[0].plain), errors);
        ASSERT_EQ(OpenFailure(errors), std::nullopt);
    }
    int held = 0;
    int refused = 0;
    for (const Field& field : kFields) {
        for (const CharacterClass& c : Classes()) {
            const std::string trace =
                std::string(field.mark) + " with " + c.name + " (" + Printable(c.text) + ")";
            const Outcome outcome = field.quote == '\'' ? c.inName : c.inLabel;
            const std::string file = FileWith(field, c.text);
            ExceptionAccumulator errors;
            OpenText(file, errors);
            const std::optional<std::string> failure = OpenFailure(errors);
            const std::string atLine = "line " + std::to_string(field.line) + ": '";
            switch (outcome) {
                case Outcome::Refused: {
                    const std::string message =
                        atLine + Printable(c.held) + "': line break or NUL byte in name";
                    EXPECT_NE(failure.value_or("").find(message), std::string::npos)
                        << trace << ": " << failure.value_or("opened");
                    ++refused;
                    break;
                }
                case Outcome::Held: {
                    EXPECT_EQ(failure, std::nullopt) << trace;
                    if (failure) break;
                    const std::string quote(1, field.quote);
                    const std::string saved = RoundTrip(file, trace);
                    // Written as the model holds it, in its own quotes.
                    EXPECT_NE(saved.find(quote + c.held + quote), std::string::npos)
                        << trace << "\n" << Printable(saved);
                    ++held;
                    break;
                }
                case Outcome::Either:
                    if (failure) {
                        EXPECT_NE(failure->find(atLine), std::string::npos) << trace;
                    } else {
                        RoundTrip(file, trace);
                    }
                    break;
            }
        }
    }
    EXPECT_GT(held, 200);
    EXPECT_GT(refused, 40);
}

// Every byte a name can hold and every byte a label can hold (a NUL byte and
// a lone CR included) are saved byte for byte and read back as they were:
// taken a name's length (23 bytes) and a description's (63 bytes) at a time,
// which the devices keep and a file reads whole.
TEST_F(QuotedTextRoundTrip, NamesAndLabelsOfEveryByteTheyCanHoldComeBackByteForByte) {
    std::string names;
    std::string labels;
    for (int byte = 1; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        if (c != '\'' && c != '\n' && c != '\r') names += c;
        if (c != '"') labels += c;
    }
    labels += std::string(1, '\0') + "\r";
    for (std::size_t at = 0; at * kNameBytes < names.size() || at * kDescriptionBytes < labels.size();
         ++at) {
        const std::string name = at * kNameBytes < names.size()
                                     ? names.substr(at * kNameBytes, kNameBytes)
                                     : std::string("Program");
        const std::string label = at * kDescriptionBytes < labels.size()
                                      ? labels.substr(at * kDescriptionBytes, kDescriptionBytes)
                                      : std::string("Program bus");
        const std::string trace = "bytes from " + std::to_string(at * kNameBytes);
        const std::string file = Replace(Replace(FileWith(kFields[0], "Sig"), "'Program'",
                                                 "'" + name + "'"),
                                         "\"Program bus\"", "\"" + label + "\"");
        ExceptionAccumulator errors;
        ZoModel& model = OpenText(file, errors);
        ASSERT_EQ(OpenFailure(errors), std::nullopt) << trace;
        EXPECT_EQ(errors.Count(ErrorRating_Warning), 0) << trace;
        ConfigNode* vm = model.FindNodeByName(name);
        ASSERT_NE(vm, nullptr) << trace;
        const std::string saved = RoundTrip(file, trace);
        EXPECT_NE(saved.find("define '" + name + "' \"" + label + "\" 1\n"), std::string::npos)
            << trace << "\n" << Printable(saved);
    }
}

}  // namespace
}  // namespace qv::test
