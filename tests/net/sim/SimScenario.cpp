/*
 * Reads a line-based text scenario and turns it into a SimScenario: simulated devices with their
 * stored data, faults to inject, and transport settings. Text is cut into lines, Split makes words
 * of a line, and a Line hands those words out in order to the statement branch or to ParseDevice,
 * ParseVM and ParseFault. Statements about boards, VMs, names and serial ports go to the device
 * declared last, so a device line has to come before them. Bad input ends the parse with a
 * SimScenarioError naming the line, and LoadScenario puts the file name in front. Populate then
 * hands the nodes and faults to a network.
 */
#include "net/sim/SimScenario.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "net/sim/SimFields.h"
#include "net/sim/SimProfiles.h"

namespace qv::sim {
namespace {

// VM attribute record: number, inputs, outputs, flags at 14, tag, name at 23.
constexpr std::size_t kScenarioAttributeLength = 47;
constexpr std::size_t kAttributeName = 23;
// The name may fill bytes 23 to 45 of the 47, so byte 46 stays zero and even a name cut to full
// length ends in a zero byte.
constexpr std::size_t kAttributeNameRoom = 23;
constexpr std::size_t kSerialRecordLength = 10;

struct Word {
    std::string text;
    bool quoted = false;
};

// A forward-only cursor over the words of one line. Reading past the end or reading a malformed
// word throws with the line number, so callers need no error checks of their own.
class Line {
public:
    Line(int number, std::vector<Word> words) : number_(number), words_(std::move(words)) {}

    // Being noreturn, this lets callers use a checked pointer or iterator straight after the test,
    // without an else branch.
    [[noreturn]] void Fail(const std::string& why) const {
        throw SimScenarioError("line " + std::to_string(number_) + ": " + why);
    }
    bool More() const { return at_ < words_.size(); }
    std::string Keyword() {
        if (!More()) Fail("a word is missing");
        return words_[at_++].text;
    }
    std::string Text() {
        if (!More()) Fail("a text is missing");
        return words_[at_++].text;
    }
    // Reads decimal, or hexadecimal after 0x, and demands that the whole word is used up: "0x1F"
    // gives 31, "12a" fails. A leading zero does not mean octal, so "010" is 10. A sign is
    // refused, because from_chars takes no minus for an unsigned type.
    std::uint32_t Number(std::uint32_t max = 0xFFFFFFFFu) {
        const std::string word = Keyword();
        // from_chars does not accept the 0x prefix itself, so it is skipped by hand. A bare "0x"
        // is too short to count as hex, is read as decimal, stops at the x and fails below.
        const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
        const char* begin = word.data() + (hex ? 2 : 0);
        const char* end = word.data() + word.size();
        std::uint32_t value = 0;
        const auto [rest, error] = std::from_chars(begin, end, value, hex ? 16 : 10);
        // A value beyond 32 bits also ends here, since from_chars reports it as an error; the
        // check against max only sees values that fitted.
        if (error != std::errc() || rest != end || begin == end) Fail("not a number: " + word);
        if (value > max) Fail("out of range: " + word);
        return value;
    }
    // The limit is checked before the cast, so narrowing cannot drop bits: 65536 fails instead of
    // becoming 0.
    std::uint16_t Number16() { return static_cast<std::uint16_t>(Number(0xFFFF)); }
    std::uint8_t Number8() { return static_cast<std::uint8_t>(Number(0xFF)); }

private:
    int number_;
    std::vector<Word> words_;
    std::size_t at_ = 0;
};

// Words are separated by blanks, and double quotes keep blanks inside one word. There is no escape
// for a quote within a text. A pair of quotes with nothing between them still yields a word, an
// empty one.
std::vector<Word> Split(const std::string& text, int number) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Reached only outside quotes, so a # within a quoted text is kept, while elsewhere it
        // drops the rest of the line.
        if (c == '#') break;
        // Counting the carriage return as a blank keeps it out of the last word when lines end in
        // CR LF.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string::npos) {
                throw SimScenarioError("line " + std::to_string(number) + ": unclosed text");
            }
            words.push_back({text.substr(i + 1, close - i - 1), true});
            i = close + 1;
            continue;
        }
        std::size_t end = i;
        // A quote does not end a bare word; it opens a text only where a word starts. For example,
        // ab"c d" becomes the two words ab"c and d".
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r' &&
               text[end] != '#') {
            ++end;
        }
        words.push_back({text.substr(i, end - i), false});
        i = end;
    }
    return words;
}

Bytes AttributeRecord(std::uint16_t vm, std::uint16_t inputs, std::uint16_t outputs,
                      std::uint16_t flags, const std::string& name) {
    Bytes record;
    Put16(record, vm);
    Put16(record, inputs);
    Put16(record, outputs);
    // Zeros fill the gap after the outputs, so that the flags, appended next, start at offset 14.
    record.resize(14, 0);
    Put16(record, flags);
    record.resize(kScenarioAttributeLength, 0);
    // Longer names are cut without an error: of 30 bytes the first 23 are kept. Shorter ones are
    // followed by the zeros from the resize.
    for (std::size_t i = 0; i < name.size() && i < kAttributeNameRoom; ++i) {
        record[kAttributeName + i] = static_cast<std::uint8_t>(name[i]);
    }
    return record;
}

// Starts from the profile of the given kind and lets the settings on the line override it, in any
// order. The node joins the scenario only after the whole line has been read. The silence passed
// in is the file's current default, which the device's own reboot-silence setting can replace.
void ParseDevice(Line& line, SimScenario& s, std::chrono::milliseconds rebootSilence) {
    const std::string kind = line.Keyword();
    const SimProfile* profile = FindProfile(kind);
    if (profile == nullptr) line.Fail("unknown device kind: " + kind);
    // Addresses are limited to 24 bits.
    const std::uint32_t address = line.Number(0x00FFFFFF);
    for (const SimNode& other : s.nodes) {
        if (other.address == address) line.Fail("address used twice");
    }
    SimProfile p = *profile;
    SimNode node = NodeOf(p, address, "");
    node.rebootSilence = rebootSilence;
    bool dataChanged = false;
    while (line.More()) {
        const std::string key = line.Keyword();
        if (key == "name") {
            node.name = line.Text();
        } else if (key == "firmware") {
            const std::string version = line.Text();
            unsigned a = 0, b = 0, c = 0;
            char tail = 0;
            // The trailing %c catches leftovers: "1.2.3" converts three fields and passes,
            // "1.2.3b" converts four and "1.2" two, and both fail. The limit of 255 lets each part
            // fit its byte.
            if (std::sscanf(version.c_str(), "%u.%u.%u%c", &a, &b, &c, &tail) != 3 || a > 255 ||
                b > 255 || c > 255) {
                line.Fail("not a firmware version: " + version);
            }
            node.firmware[0] = static_cast<std::uint8_t>(a);
            node.firmware[1] = static_cast<std::uint8_t>(b);
            node.firmware[2] = static_cast<std::uint8_t>(c);
        } else if (key == "product") {
            node.productType = line.Number();
        } else if (key == "model") {
            const std::string letter = line.Text();
            // The length is counted in bytes, so a character that takes several bytes in UTF-8 is
            // refused too.
            if (letter.size() != 1) line.Fail("not a type letter: " + letter);
            node.model = static_cast<std::uint8_t>(letter[0]);
        } else if (key == "inputs") {
            p.inputs = line.Number16();
            dataChanged = true;
        } else if (key == "outputs") {
            p.outputs = line.Number16();
            dataChanged = true;
        } else if (key == "variant") {
            p.variant = line.Number16();
            dataChanged = true;
        } else if (key == "latency") {
            node.latency = std::chrono::milliseconds(line.Number());
        } else if (key == "reboot-silence") {
            node.rebootSilence = std::chrono::milliseconds(line.Number());
        } else if (key == "silent") {
            node.silent = true;
        } else {
            line.Fail("unknown device setting: " + key);
        }
    }
    // The device data depends on the profile's inputs, outputs and variant, so it is built again
    // once all of them are known. Only this field is taken from the fresh node; replacing the
    // whole node would lose the name, firmware and other settings read above.
    if (dataChanged) node.deviceData = NodeOf(p, address, "").deviceData;
    s.nodes.push_back(std::move(node));
}

// Settings not given keep the defaults below, so "vm 5" alone yields a VM named "VM 5" with 8
// inputs and 8 outputs. Repeating a number for the same device replaces the earlier record and
// sets the tag anew.
void ParseVM(Line& line, SimNode& node) {
    const std::uint16_t vm = line.Number16();
    std::string name = "VM " + std::to_string(vm);
    std::uint16_t inputs = 8;
    std::uint16_t outputs = 8;
    std::uint16_t flags = 0;
    node.store.vmTags[vm] = 0;  // a VM in service
    while (line.More()) {
        const std::string key = line.Keyword();
        if (key == "name") {
            name = line.Text();
        } else if (key == "inputs") {
            inputs = line.Number16();
        } else if (key == "outputs") {
            outputs = line.Number16();
        } else if (key == "flags") {
            flags = line.Number16();
        } else if (key == "tag") {
            node.store.vmTags[vm] = line.Number8();
        } else {
            line.Fail("unknown vm setting: " + key);
        }
    }
    node.store.vmAttributes[vm] = AttributeRecord(vm, inputs, outputs, flags, name);
}

// Settings that are absent keep the defaults of SimFault. The node address is not looked up among
// the devices, so a fault may stand before the device it names.
void ParseFault(Line& line, SimScenario& s) {
    static const std::map<std::string, SimFault::Kind> kKinds = {
        {"drop", SimFault::Kind::Drop},         {"delay", SimFault::Kind::Delay},
        {"error", SimFault::Kind::ErrorStatus}, {"wrong-tid", SimFault::Kind::WrongTransaction},
        {"short", SimFault::Kind::Short},       {"oversized", SimFault::Kind::Oversized},
        {"reboot", SimFault::Kind::Reboot},     {"duplicate", SimFault::Kind::Duplicate},
    };
    const std::string kind = line.Keyword();
    const auto found = kKinds.find(kind);
    if (found == kKinds.end()) line.Fail("unknown fault: " + kind);
    SimFault f;
    f.kind = found->second;
    while (line.More()) {
        const std::string key = line.Keyword();
        if (key == "domain") {
            f.domain = line.Number8();
        } else if (key == "code") {
            f.code = line.Number8();
        } else if (key == "node") {
            f.destination = line.Number();
        } else if (key == "group") {
            f.group = true;
        } else if (key == "unicast") {
            f.group = false;
        } else if (key == "nth") {
            f.nth = line.Number();
        } else if (key == "ms") {
            f.delay = std::chrono::milliseconds(line.Number());
        } else if (key == "status") {
            // This key takes two numbers, the class first and then the number.
            f.statusClass = line.Number8();
            f.statusNumber = line.Number16();
        } else if (key == "keep") {
            f.keep = line.Number(kSimMaxAnswerPayload);
        } else {
            line.Fail("unknown fault setting: " + key);
        }
    }
    s.faults.push_back(f);
}

}  // namespace

// Faults are injected in file order, after the nodes are in place. Ports, login and serial framing
// are not applied here; they stay in the scenario for the caller to use.
void SimScenario::Populate(SimNetwork& network) const {
    network.SetBroadcastAnswer(broadcastAnswer);
    for (const SimNode& node : nodes) network.Add(node);
    for (const SimFault& fault : faults) network.Inject(fault);
}

// Lines are handled one at a time from top to bottom, so order matters. Empty text gives a
// scenario with default values and no devices.
SimScenario ParseScenario(const std::string& text) {
    SimScenario s;
    // The default for devices declared further down. A reboot-silence statement changes it from
    // there on and leaves earlier devices as they are.
    std::chrono::milliseconds rebootSilence{kSimDefaultRebootSilenceMs};
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        Line line(number, Split(raw, number));
        // Blank and comment-only lines are skipped after being counted, so the numbers in errors
        // match the file.
        if (!line.More()) continue;
        const std::string keyword = line.Keyword();
        // The reference is good only until the next device is added, as growing the vector can
        // move the nodes; it is therefore fetched afresh for each statement.
        const auto last = [&]() -> SimNode& {
            if (s.nodes.empty()) line.Fail(keyword + " before any device");
            return s.nodes.back();
        };
        if (keyword == "broadcast-answer") {
            const std::string to = line.Keyword();
            if (to != "pc" && to != "group") line.Fail("broadcast answers go to pc or group");
            s.broadcastAnswer = to == "pc" ? SimBroadcastAnswer::ToPc : SimBroadcastAnswer::ToGroup;
        } else if (keyword == "reboot-silence") {
            rebootSilence = std::chrono::milliseconds(line.Number());
        } else if (keyword == "udp") {
            s.udpPort = line.Number16();
            if (line.More()) {
                if (line.Keyword() != "reply-port") line.Fail("expected reply-port");
                s.udpReplyPort = line.Number16();
            }
        } else if (keyword == "tcp") {
            s.tcpPort = line.Number16();
            if (line.More()) {
                if (line.Keyword() != "login") line.Fail("expected login");
                const std::string mode = line.Keyword();
                if (mode == "plain") {
                    s.login = SimLoginMode::PlainText;
                    s.user = line.Text();
                    s.password = line.Text();
                } else if (mode != "none") {
                    line.Fail("login is none or plain");
                }
            }
        } else if (keyword == "serial") {
            const std::string framing = line.Keyword();
            if (framing != "new" && framing != "old") line.Fail("framing is new or old");
            s.framing = framing == "old" ? SimSerialFraming::Old : SimSerialFraming::New;
        } else if (keyword == "device") {
            ParseDevice(line, s, rebootSilence);
        } else if (keyword == "board") {
            static const std::map<std::string, std::uint8_t> kBoards = {
                {"io", 0}, {"cpu", 1}, {"center", 2}};
            SimNode& node = last();
            const auto kind = kBoards.find(line.Keyword());
            if (kind == kBoards.end()) line.Fail("board is io, center or cpu");
            const std::uint8_t slot = line.Number8();
            Values values;
            while (line.More()) values.push_back(line.Number16());
            // The key is board kind and slot: "board cpu 2 7 9" stores the values 7 and 9 under
            // {1, 2}. A later line with the same kind and slot replaces the values.
            node.store.boards[{kind->second, slot}] = values;
        } else if (keyword == "vm") {
            ParseVM(line, last());
        } else if (keyword == "namespace") {
            SimNode& node = last();
            const std::uint8_t selector = line.Number8();
            const std::uint16_t index = line.Number16();
            const std::uint16_t subindex = line.Number16();
            node.store.names[{selector, index, subindex}] = line.Text();
        } else if (keyword == "serial-port") {
            SimNode& node = last();
            const std::uint8_t port = line.Number8();
            Bytes record;
            while (line.More()) record.push_back(line.Number8());
            // The loop takes whatever number of bytes the line holds, so this one check refuses
            // both too few and too many.
            if (record.size() != kSerialRecordLength) line.Fail("a serial port has 10 bytes");
            node.store.serialPorts[port] = record;
        } else if (keyword == "fault") {
            ParseFault(line, s);
        } else {
            line.Fail("unknown statement: " + keyword);
        }
        // Catches surplus words after statements of fixed length, such as "serial new 5".
        // Statements that read to the end of the line have nothing left here.
        if (line.More()) line.Fail("more than the statement takes");
    }
    return s;
}

SimScenario LoadScenario(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw SimScenarioError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return ParseScenario(text.str());
    } catch (const SimScenarioError& e) {
        throw SimScenarioError(file.string() + ": " + e.what());
    }
}

}  // namespace qv::sim
