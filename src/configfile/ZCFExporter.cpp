/*
 * Turns the builder calls of a configuration into configuration text, the reverse of parsing it.
 * Each call appends its statement to a buffer that Flush hands to the stream. Declare opens a
 * block and End closes it; the state kept between them decides which later calls are written, so
 * calls must come in file order. Devices are remembered by address as they are declared, because
 * later statements refer to them by name. Text that the format cannot hold is refused with a
 * ZCFWriteError before any part of its statement is appended.
 */
#include "configfile/ZCFExporter.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <iterator>

#include "configfile/ConfigFileTexts.h"
#include "foundation/HugePages.h"
#include "foundation/TextHelpers.h"
#include "hwdb/HardwareDatabase.h"

namespace qv {
namespace {

// These bounds are compared with the numeric value of a kind, so they depend on the order of the
// enumerators. A kind inserted or moved there changes what Declare takes for a device or an
// enclosure.
constexpr std::int32_t kLastDeviceKind = ZoCoreRootNode_QRD12;
constexpr std::int32_t kLastEnclosureKind = ZoCoreRootNode_TorvaneRTV;
constexpr std::uint8_t kFlagNoStatus = 64;
constexpr std::uint8_t kFlagEcho = 128;

// The kind is used directly as an index, so the word table must keep the order of the enumeration.
// Declare appends the word as it comes, so the table must cover each kind that Declare writes a
// header for.
const char* HeaderWord(ZoCoreRootNode kind) {
    constexpr std::size_t count = std::size(texts::kHeaderWords);
    if (kind < 0 || static_cast<std::size_t>(kind) >= count) return nullptr;
    return texts::kHeaderWords[kind];
}

// A mode without a word gives null, which the caller has to test before appending.
const char* ModeWord(ZoCoreSerialMode mode) {
    switch (mode) {
        case ZoCoreSerialMode_Block232:
            return texts::kModeBlock232;
        case ZoCoreSerialMode_Block422:
            return texts::kModeBlock422;
        case ZoCoreSerialMode_Character422:
            return texts::kModeCharacter422;
        case ZoCoreSerialMode_Dynair:
            return texts::kModeDynair;
        case ZoCoreSerialMode_DynairNoParity:
            return texts::kModeDynairNoParity;
        case ZoCoreSerialMode_DynairOddParity:
            return texts::kModeDynairOddParity;
        case ZoCoreSerialMode_Character232:
            return texts::kModeCharacter232;
        default:
            return nullptr;
    }
}

// The flag is matched as a whole value, not bit by bit: 64 and 128 each have a word, while 192,
// both bits together, gives null.
const char* SerialFlagWord(std::uint8_t flag) {
    if (flag == kFlagNoStatus) return texts::kSerialFlagNoStatus;
    if (flag == kFlagEcho) return texts::kSerialFlagEcho;
    return nullptr;
}

// The word of a code in a symbol table (the first word in word order when
// several share it); null when none.
const std::string* WordOf(std::int32_t code, int table) {
    // The result points at the word inside the table rather than at a copy. The word arrays below
    // keep such pointers for the life of the process, so the symbol tables must stay in place and
    // unchanged once they have been read.
    for (const auto& [word, value] : ZCFBuilder::GetSymbolTable(table)) {
        if (value == code) return &word;
    }
    return nullptr;
}

// The word of each code 0 to 31 of a table, looked up once.
std::array<const std::string*, 32> WordsByCode(int table) {
    // Value-initialised, so every entry starts as null, and a code without a word stays null.
    std::array<const std::string*, 32> words{};
    for (std::int32_t code = 0; code < 32; ++code) words[code] = WordOf(code, table);
    return words;
}

const std::array<const std::string*, 32>& VMFlagWords() {
    // Built on the first call and kept. Initialisation of a local static runs once even when
    // several threads arrive together.
    static const auto words = WordsByCode(ZCFBuilder::kVMFlagTable);
    return words;
}

const std::array<const std::string*, 32>& MatrixFlagWords() {
    static const auto words = WordsByCode(ZCFBuilder::kMatrixFlagTable);
    return words;
}

const std::array<const std::string*, 32>& SignalTypeWords() {
    static const auto words = WordsByCode(ZCFBuilder::kSignalTypeTable);
    return words;
}

// The code is taken as 64 bits wide, so that negative and large values reach the range test
// unchanged. With 32 entries, 31 is the last code looked up; -1 and 32 both give null.
const std::string* CodeWord(const std::array<const std::string*, 32>& words, std::int64_t code) {
    if (code < 0 || code >= static_cast<std::int64_t>(words.size())) return nullptr;
    return words[static_cast<std::size_t>(code)];
}

// Why the field of the quote (0: a comment line) cannot hold the text as it
// stands; null when it can. A quoted text runs up to its closing quote, line
// feeds and every other byte included, except that the reader takes a
// carriage return before a line feed for part of a line end, and that a
// single-quoted name holds no line break nor NUL byte (the reader refuses
// those). A comment runs up to its line end.
const char* Unholdable(std::string_view text, char quote) {
    if (quote == '"') {
        // npos is the largest value of its type, so the smaller of the two results is the first
        // obstacle present, and npos remains only when there is none. With a CR LF at 3 and a
        // double quote at 7, the result is 3 and the carriage return is reported. A lone carriage
        // return or a lone line feed is accepted.
        const std::size_t at = std::min(text.find('"'), text.find("\r\n"));
        if (at == std::string_view::npos) return nullptr;
        return text[at] == '"' ? texts::kWhyDoubleQuote : texts::kWhyCarriageReturn;
    }
    // A name's stops, of which a comment has the line breaks only.
    constexpr std::string_view kNameStops("\n\r'\0", 4);
    // The two line breaks come first in kNameStops so that substr(0, 2) picks out just those for a
    // comment. The explicit length of 4 is needed there because the NUL byte would otherwise end
    // the literal early.
    const std::size_t at =
        text.find_first_of(quote == '\'' ? kNameStops : kNameStops.substr(0, 2));
    if (at == std::string_view::npos) return nullptr;
    switch (text[at]) {
        case '\'':
            return texts::kWhySingleQuote;
        case '\0':
            return texts::kWhyNulByte;
        default:
            return texts::kWhyLineBreak;
    }
}

bool Plain(std::string_view text, char quote) { return Unholdable(text, quote) == nullptr; }

// An absent text is plain, since nothing of it will be written.
bool Plain(ZCFText text, char quote) { return !text || Plain(*text, quote); }

// For messages only. The name goes through Printable because it may be the very text being
// refused, with a line break or NUL byte in it. Statements append the raw name instead.
std::string Quoted(std::string_view name) {
    std::string quoted(1, '\'');
    quoted += Printable(name);
    quoted += '\'';
    return quoted;
}

}  // namespace

ZCFWriteError::ZCFWriteError(const std::string& text) : QvError(text.c_str(), ErrorRating_Error) {}

// The destructor still writes to the stream, so the stream must outlive the exporter.
ZCFExporter::ZCFExporter(std::ostream& out) : out_(out) {}

// Text still buffered is written here. An exception leaving a destructor would end the program, so
// a failure is swallowed; a caller who needs to know the outcome calls Flush first and looks at
// its result.
ZCFExporter::~ZCFExporter() {
    try {
        Flush();
    } catch (const std::exception&) {
        // A stream that throws on failure: its state says what went wrong.
    }
}

// Returns the state of the stream, which also reflects earlier failures. The buffer is cleared
// even if the stream has quietly failed, so after false that text cannot be written again. If the
// stream throws instead, the clear is skipped and the text stays for the next Flush.
bool ZCFExporter::Flush() {
    if (!buffer_.empty()) {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
    return static_cast<bool>(out_);
}

// Null means that no device with this address has been declared so far. Callers then leave the
// reference out, so a device has to be declared before the statements that name it.
const std::string* ZCFExporter::FindNodeName(std::uint32_t address) const {
    const auto it = nodeNames_.find(address);
    return it == nodeNames_.end() ? nullptr : &it->second;
}

// --- Refusals -------------------------------------------------------------------------

void ZCFExporter::CheckQuoted(std::string_view text, char quote, const char* what,
                              std::string_view node) const {
    // Callers run this before their first Append, so that a refused text leaves no half statement
    // in the buffer.
    if (const char* why = Unholdable(text, quote)) {
        throw ZCFWriteError(fmt::format(fmt::runtime(texts::kUnsavableText), what, node, why));
    }
}

void ZCFExporter::CheckName(std::string_view text, std::string_view node) const {
    CheckQuoted(text, '\'', texts::kWhatName, node);
}

void ZCFExporter::CheckLabel(ZCFText text, std::string_view node) const {
    if (text) CheckQuoted(*text, '"', texts::kWhatLabel, node);
}

// Names the block for messages. End does not clear blockName_, so this is the last block declared,
// even after it has closed.
std::string ZCFExporter::BlockNode() const { return Quoted(blockName_); }

// --- Number formats -------------------------------------------------------------------------

void ZCFExporter::Grow(std::size_t more) {
    // The text of a large system runs to tens of megabytes: in huge pages its
    // buffer costs a page fault per 2 MiB as it fills, not one per 4 KiB, and
    // a large buffer grows four times over, so that less of the text is
    // copied from buffer to buffer (memory not yet written costs nothing).
    constexpr std::size_t kHugeFrom = 2 * kHugePageSize;
    // With 2 MiB huge pages the threshold is 4 MiB: a capacity of 3 MiB doubles to 6 MiB, while
    // one of 4 MiB goes to 16 MiB.
    const std::size_t factor = buffer_.capacity() >= kHugeFrom ? 4 : 2;
    // The advice is given before the text is copied over, while none of
    // the new memory has been touched.
    std::string grown;
    // The larger of the two covers an append that exceeds the usual growth: with capacity 100,
    // size 90 and 500 more bytes, doubling gives 200 but 590 are reserved.
    grown.reserve(std::max(buffer_.size() + more, factor * buffer_.capacity()));
    if (grown.capacity() >= kHugeFrom) AdviseHugePages(grown.data(), grown.capacity());
    grown.append(buffer_);
    // The swap moves no text; the old memory is then freed with the local string on return.
    buffer_.swap(grown);
}

void ZCFExporter::AppendNumber(std::uint64_t value) {
    // The largest 64-bit value has 20 digits, so to_chars cannot run out of room and its error
    // code needs no test. The same holds for the signed form, sign included, and for the 32-bit
    // values in the smaller arrays below.
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    Append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void ZCFExporter::AppendSigned(std::int64_t value) {
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    Append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

// Writes lower-case digits without a prefix, 255 as "ff"; callers add the "0x" themselves.
void ZCFExporter::AppendHex(std::uint32_t value) {
    char digits[16];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value, 16);
    Append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

// Aligns to the right and never cuts: with width 2, 7 becomes " 7" and 123 stays "123".
void ZCFExporter::AppendPadded(std::uint32_t value, std::size_t width) {
    char digits[16];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    const auto length = static_cast<std::size_t>(result.ptr - digits);
    for (std::size_t pad = length; pad < width; ++pad) Append(' ');
    Append(std::string_view(digits, length));
}

// Separators go before every number but the first, giving "1, 2, 5"; an empty list writes nothing.
void ZCFExporter::AppendList(ZCFNumbers numbers) {
    bool first = true;
    for (const std::uint16_t n : numbers) {
        if (!first) Append(", ");
        first = false;
        AppendNumber(n);
    }
}

// An empty label is treated like a missing one. The closing space separates it from the address or
// number that follows. The text is not checked here, so the caller must have passed it through
// CheckLabel or Plain.
void ZCFExporter::AppendLabel(ZCFText description) {
    if (!description || description->empty()) return;
    Append('"');
    Append(*description);
    Append("\" ");
}

// --- Comments ---------------------------------------------------------------------------

void ZCFExporter::WriteComment(std::string_view text) {
    // The quote 0 selects the rule for comments, which refuses line breaks only: the rest of the
    // text after one would be read as statements.
    CheckQuoted(text, 0, texts::kWhatComment, "the file");
    Append("//  ");
    Append(text);
    Append('\n');
}

// --- Headers and ends -------------------------------------------------------------------

void ZCFExporter::Declare(ZoCoreRootNode kind, std::uint32_t address, std::string_view name,
                          ZCFText description) {
    // The test comes before any state is changed, so the kind and name of the enclosure stay in
    // force while its children are reported.
    if (insideBlock_) {
        // A child the enclosure reports: nothing of it is written, and its
        // serial number is not the enclosure's.
        serialPending_ = false;
        return;
    }
    const bool device =
        kind >= 0 && kind <= kLastDeviceKind && kind != ZoCoreRootNode_128Key_TqController;
    const bool meta = kind == ZoCoreRootNode_MSRVM || kind == ZoCoreRootNode_LoopingVM;
    // The node description is built only once a text is known to be unfit, so ordinary names cost
    // no extra string. Kinds that get no header are not checked, as their texts are not written.
    if ((device || meta || kind == ZoCoreRootNode_VirtualMatrix) &&
        !(Plain(name, '\'') && Plain(description, '"'))) {
        const std::string node = Quoted(name);
        CheckName(name, node);
        CheckLabel(description, node);
    }
    // Set for kinds without a header too, because End and SlotLine go by the kind of the current
    // block.
    currentKind_ = kind;
    blockName_.assign(name);
    if (device || meta) {
        Append("declare ");
        Append(HeaderWord(kind));
        Append(" '");
        Append(name);
        Append("' ");
        AppendLabel(description);
        Append("0x");
        AppendHex(address);
        Append('\n');
        // Only devices can be referred to by address later, so the two meta kinds are not
        // recorded. The first name given to an address is kept; a repeated address does not
        // replace it.
        if (device) nodeNames_.emplace(address, std::string(name));
        if (kind <= kLastEnclosureKind) {
            // From here to End, further declarations count as children, and the statements that
            // test insideBlock_ are dropped. serialPending_ lets one serial number through, that
            // of the enclosure itself.
            insideBlock_ = true;
            serialPending_ = true;
        }
    } else if (kind == ZoCoreRootNode_VirtualMatrix) {
        Append("define '");
        Append(name);
        Append("' ");
        AppendLabel(description);
        // A virtual matrix has its number written in decimal, unlike the hexadecimal address of a
        // device.
        AppendNumber(address);
        Append('\n');
        insideBlock_ = true;
        // Makes the first signal set entry open a "signal set =" statement rather than continue
        // one.
        signalSetPending_ = true;
    }
}

bool ZCFExporter::End() {
    if (currentKind_ == ZoCoreRootNode_VirtualMatrix) {
        // The leading line feed ends a line left open by flags, master priorities and signal sets,
        // which put their line break in front instead of behind.
        Append("\nend define\n\n");
    } else if (currentKind_ != ZoCoreRootNode_128Key_TqController &&
               currentKind_ != ZoCoreRootNode_Signal &&
               currentKind_ != ZoCoreRootNode_AggregateSignal && currentKind_ >= 0 &&
               currentKind_ <= ZoCoreRootNode_LoopingVM) {
        Append("end declare\n\n");
    }
    // Without this reset the next Declare would be taken for a child and vanish from the text, so
    // each block needs its End before the next one starts.
    insideBlock_ = false;
    topologyWritten_ = false;
    serialPending_ = false;
    signalSetPending_ = false;
    currentKind_ = kNoBlock;
    return true;
}

// --- Device statements -------------------------------------------------------------------

void ZCFExporter::SetPassword(std::uint16_t /*index*/, ZCFNumbers digits,
                              std::int32_t /*reserved*/) {
    if (insideBlock_) return;
    // Records that the text now contains a password. A call dropped inside a block leaves this
    // unset.
    wrotePassword_ = true;
    Append("\tpassword = ");
    // Writes at most five digits, each followed by a space, and fewer when fewer are given.
    for (std::size_t k = 0; k < 5 && k < digits.size(); ++k) {
        AppendNumber(digits[k]);
        Append(' ');
    }
    Append('\n');
}

// Slot sizes have no insideBlock_ test because they belong to the enclosure whose block is open.
void ZCFExporter::SetInputSlotSize(std::uint16_t size) {
    Append("\tinput slot size = ");
    AppendNumber(size);
    Append('\n');
}

void ZCFExporter::SetOutputSlotSize(std::uint16_t size) {
    Append("\toutput slot size = ");
    AppendNumber(size);
    Append('\n');
}

// The target comes as an address but is written as a name. It needs no check here, since Declare
// refused unfit names before recording them.
void ZCFExporter::AddBinding(std::uint32_t target) {
    if (insideBlock_) return;
    const std::string* name = FindNodeName(target);
    if (name == nullptr) return;
    Append("\tbinding = '");
    Append(*name);
    Append("'\n");
}

void ZCFExporter::SetSerialNumber(std::string_view text) {
    if (insideBlock_) {
        // Inside a block only the first serial number is written, and only if no child has been
        // declared before it. An enclosure without a number therefore does not take on that of its
        // first child. Outside a block every number is written.
        if (!serialPending_) return;
        serialPending_ = false;
    }
    if (!Plain(text, '"')) CheckQuoted(text, '"', texts::kWhatSerialNumber, BlockNode());
    Append("\tserial number = \"");
    Append(text);
    Append("\"\n");
}

// Slot 3 with board 18 gives "io slot  3 = 0x12" and then the board name as a comment. The name is
// looked up for the current kind, so Declare must have run for the enclosure first.
void ZCFExporter::SlotLine(const char* head, std::uint16_t slot, std::uint16_t boardId) {
    Append(head);
    AppendPadded(slot, 2);
    Append(" = 0x");
    AppendHex(boardId);
    Append("\t// ");
    Append(HardwareDatabase::Instance().GetBoardName(boardId, currentKind_));
    Append('\n');
}

void ZCFExporter::SetIOSlot(std::uint16_t slot, std::uint16_t boardId) {
    SlotLine("\tio slot ", slot, boardId);
}

void ZCFExporter::SetCPUSlot(std::uint16_t slot, std::uint16_t boardId) {
    SlotLine("\tcpu slot ", slot, boardId);
}

// Center slots have no statement in the text, so the call is accepted and ignored.
void ZCFExporter::SetCenterSlot(std::uint16_t /*slot*/, std::uint16_t /*boardId*/) {}

void ZCFExporter::MapKey(ZoCoreKeyClass kind, std::uint16_t key, std::uint16_t value) {
    if (insideBlock_) return;
    const char* head = nullptr;
    // The index variants share the statement of their plain class, so the text does not tell the
    // two apart.
    switch (kind) {
        case ZoCoreKeyClass_Source:
        case ZoCoreKeyClass_SourceIndex:
            head = "\tsource button ";
            break;
        case ZoCoreKeyClass_Destination:
        case ZoCoreKeyClass_DestinationIndex:
            head = "\tdestination button ";
            break;
        case ZoCoreKeyClass_VirtualMatrix:
            head = "\tlevel button ";
            break;
        default:
            break;
    }
    if (head != nullptr) {
        Append(head);
        AppendNumber(key);
        Append(" = ");
        AppendNumber(value);
    }
    Append('\n');
}

void ZCFExporter::SetMonitor(ConnectorDirection direction, std::uint16_t index, std::uint16_t vm,
                             std::uint16_t channel) {
    if (insideBlock_) return;
    Append("\tmonitor ");
    AppendNumber(vm);
    if (direction == ConnectorDirection_Input) {
        Append(" input ");
    } else if (direction == ConnectorDirection_Output) {
        Append(" output ");
    }
    AppendNumber(channel);
    // Index 0 is left out: "monitor 2 input 5" stands for index 0, and "monitor 2 input 5 index 1"
    // for index 1.
    if (index != 0) {
        Append(" index ");
        AppendNumber(index);
    }
    Append('\n');
}

void ZCFExporter::BindButtonMacro(std::uint16_t button, std::uint16_t macro) {
    if (insideBlock_) return;
    Append("\tbutton ");
    AppendNumber(button);
    Append(" binding = macro ");
    AppendNumber(macro);
    Append('\n');
}

void ZCFExporter::BindButtonPreset(std::uint16_t button, std::uint16_t preset) {
    if (insideBlock_) return;
    Append("\tbutton ");
    AppendNumber(button);
    Append(" binding = preset ");
    AppendNumber(preset);
    Append('\n');
}

// Modifiers are written as decimal numbers, which is how the parser reads
// them back.
void ZCFExporter::BindButtonVMPreset(std::uint16_t button, std::uint16_t vm, std::uint8_t modifier,
                                     std::uint16_t preset) {
    if (insideBlock_) return;
    Append("\tbutton ");
    AppendNumber(button);
    Append(" binding = ");
    AppendNumber(vm);
    Append(' ');
    // A modifier of 0 is left out rather than written as a number: matrix 2 with preset 7 gives "2
    // preset 7", and with modifier 3 "2 3 preset 7".
    if (modifier != 0) {
        AppendNumber(modifier);
        Append(' ');
    }
    Append("preset ");
    AppendNumber(preset);
    Append('\n');
}

void ZCFExporter::BindButtonNop(std::uint16_t button) {
    if (insideBlock_) return;
    Append("\tbutton ");
    AppendNumber(button);
    Append(" binding = nop\n");
}

void ZCFExporter::BindButtonSwitch(ConnectorDirection direction, std::uint16_t button,
                                   std::uint16_t vm, std::uint8_t modifier, std::uint16_t channel) {
    if (insideBlock_) return;
    Append("\tbutton ");
    AppendNumber(button);
    Append(" binding = ");
    AppendNumber(vm);
    if (modifier != 0) {
        Append(' ');
        AppendNumber(modifier);
        Append(' ');
    }
    // Any direction other than input is written as output, while SetMonitor writes no word for a
    // direction it does not know.
    Append(direction != ConnectorDirection_Input ? " output " : " input ");
    AppendNumber(channel);
    Append('\n');
}

void ZCFExporter::SetVMBinding(std::uint16_t vm, std::uint8_t modifier) {
    if (insideBlock_) return;
    Append("\tvm binding ");
    // The modifier stands before the equals sign and is left out when 0: "vm binding = 3", or "vm
    // binding 2 = 3" with modifier 2.
    if (modifier != 0) {
        AppendNumber(modifier);
        Append(' ');
    }
    Append("= ");
    AppendNumber(vm);
    Append('\n');
}

void ZCFExporter::SetProductType(std::int32_t productType) {
    if (insideBlock_) return;
    Append("\tproduct type = ");
    AppendSigned(productType);
    Append('\n');
}

// Unlike SetProductType, this is written while a block is open, because it describes the enclosure
// itself.
void ZCFExporter::SetEnclosureProductType(std::int32_t productType) {
    Append("\tproduct type = ");
    AppendSigned(productType);
    Append('\n');
}

void ZCFExporter::SetDisplay(std::uint16_t value) {
    if (insideBlock_) return;
    Append("\tdisplay = ");
    AppendNumber(value);
    Append('\n');
}

// --- Serial ports -----------------------------------------------------------------------

void ZCFExporter::BeginSerialPort(std::uint8_t port) {
    // The port settings that follow carry no port number of their own; they belong to this port by
    // position, so this call must come first.
    Append("\n\n\tserial port ");
    AppendNumber(port);
    Append('\n');
}

void ZCFExporter::SetBaud(std::uint32_t baud) {
    Append("\t\tbaud = ");
    AppendNumber(baud);
    Append('\n');
}

void ZCFExporter::SetControlClass(std::uint16_t controlClass) {
    Append("\t\tcontrol class = ");
    AppendNumber(controlClass);
    Append('\n');
}

void ZCFExporter::SetSerialMode(ZoCoreSerialMode mode) {
    Append("\t\tmode = ");
    if (const char* word = ModeWord(mode)) Append(word);
    Append('\n');
}

void ZCFExporter::SetFlowControl(ZoCoreSerialFlow flow) {
    Append("\t\tflow control = ");
    // The flow value indexes the word table, so the table must keep the order of the enumeration;
    // the test keeps other values from reading past it.
    if (flow >= 0 && static_cast<std::size_t>(flow) < std::size(texts::kFlowWords)) {
        Append(texts::kFlowWords[flow]);
    }
    Append('\n');
}

void ZCFExporter::SerialFlagLine(const char* head, std::uint8_t flag) {
    const char* word = SerialFlagWord(flag);
    // A flag without a word drops the whole line, so the test has to come before the first Append.
    if (word == nullptr) return;
    Append(head);
    Append(word);
    Append(" mode flag\n");
}

void ZCFExporter::SetSerialFlag(std::uint8_t flag) { SerialFlagLine("\t\tset ", flag); }

void ZCFExporter::ClearSerialFlag(std::uint8_t flag) { SerialFlagLine("\t\tclear ", flag); }

// --- Topology ---------------------------------------------------------------------------

void ZCFExporter::BeginSizedTopology(ZCFTopologyKind /*kind*/, std::uint16_t /*a*/,
                                     std::uint16_t /*b*/, std::uint16_t /*c*/, std::uint16_t /*d*/,
                                     std::uint16_t /*e*/) {}

// These topology calls leave no text; the topology of a block is written by SetInternalTopology.
void ZCFExporter::BeginTopology(ZCFTopologyKind /*kind*/) {}

void ZCFExporter::SetTopologyBase() {}

void ZCFExporter::AddFrontLink(std::uint16_t /*a*/, std::uint16_t /*b*/) {}

void ZCFExporter::AddBackLink(std::uint16_t /*a*/, std::uint16_t /*b*/) {}

void ZCFExporter::SetInternalTopology(std::uint16_t first, std::uint16_t second,
                                      std::uint8_t replicate, std::uint8_t /*expandable*/) {
    if (topologyWritten_) return;
    Append("\tinternal topology\n\t\t");
    AppendNumber(first);
    Append(", ");
    AppendNumber(second);
    if (replicate != 0) {
        Append(" replicate ");
        AppendNumber(replicate);
        Append("\n\n");
        return;
    }
    // Certain sizes repeat the pair on the same line. A Torvane with first 80 gets two more, so
    // the pair appears three times; with first 128 it appears twice, as it does for a Torvane128
    // with first 64.
    int more = 0;
    if (currentKind_ == ZoCoreRootNode_Torvane && first == 80) more = 2;
    if (currentKind_ == ZoCoreRootNode_Torvane && first == 128) more = 1;
    if (currentKind_ == ZoCoreRootNode_Torvane128 && first == 64) more = 1;
    for (int k = 0; k < more; ++k) {
        Append("  ");
        AppendNumber(first);
        Append(", ");
        AppendNumber(second);
    }
    Append("\n\n");
    // Once a pair without replicate is written, later calls in this block write nothing; End
    // clears the mark for the next block.
    topologyWritten_ = true;
}

// --- Virtual matrices -------------------------------------------------------------------

void ZCFExporter::BeginChannel(ConnectorDirection direction, ZCFNumbers channels,
                               const ZCFText& name, const ZCFText& description) {
    channelDirection_ = direction;
    channelNumbers_.assign(channels.begin(), channels.end());
    // Name and description are checked before the line break below, so a refusal leaves both the
    // buffer and signalSetPending_ as they were.
    if (!Plain(name, '\'') || !Plain(description, '"')) {
        const std::string node =
            fmt::format("{} {} of {}", direction != ConnectorDirection_Input ? "output" : "input",
                        channels.empty() ? 0 : channels.front(), BlockNode());
        if (name) CheckName(*name, node);
        CheckLabel(description, node);
    }
    // A cleared flag means that a signal set has been started since the last channel. The line
    // feed ends its last line, and setting the flag again gives this channel a "signal set ="
    // statement of its own.
    if (!signalSetPending_) {
        Append('\n');
        signalSetPending_ = true;
    }
    Append(direction != ConnectorDirection_Input ? "\n\toutput " : "\n\tinput ");
    if (name && !name->empty()) {
        Append(" '");
        Append(*name);
        Append("' ");
    }
    if (description && !description->empty()) {
        Append(" \"");
        Append(*description);
        Append("\" ");
    }
    // Only the first number of the channel is written, aligned to three places, so 7 becomes "
    // 7"; an empty list gives 0.
    AppendPadded(channels.empty() ? 0 : channels.front(), 3);
    Append('\n');
}

void ZCFExporter::EndChannel(ZCFNumbers /*vms*/) {}

// The switch and disconnect lines that follow belong to this preset by position alone.
void ZCFExporter::BeginLocalPreset(std::uint16_t preset, ZCFText name, ZCFText description) {
    if (!Plain(name, '\'') || !Plain(description, '"')) {
        const std::string node = fmt::format("local preset {} of {}", preset, BlockNode());
        if (name) CheckName(*name, node);
        CheckLabel(description, node);
    }
    Append("\n\tlocal preset ");
    if (name && !name->empty()) {
        Append(" '");
        Append(*name);
        Append("' ");
    }
    AppendLabel(description);
    AppendNumber(preset);
    Append('\n');
}

// One input may feed several outputs in a single line, as in "switch 3 -> 1, 2, 5".
void ZCFExporter::AddSwitch(std::uint16_t input, ZCFNumbers outputs) {
    Append("\t\tswitch ");
    AppendNumber(input);
    Append(" -> ");
    AppendList(outputs);
    Append('\n');
}

void ZCFExporter::AddDisconnectInput(ZCFNumbers inputs) {
    Append("\t\tdisconnect input ");
    AppendList(inputs);
    Append('\n');
}

void ZCFExporter::AddDisconnectOutput(ZCFNumbers outputs) {
    Append("\t\tdisconnect output ");
    AppendList(outputs);
    Append('\n');
}

void ZCFExporter::AddParticipant(std::uint16_t /*channel*/, std::uint32_t enclosure,
                                 ConnectorDirection /*direction*/, ZCFNumbers connectors) {
    if (connectors.empty()) return;
    Append("\t\t");
    const std::string* name = FindNodeName(enclosure);
    if (name == nullptr) return;
    Append(" '");
    Append(*name);
    Append("' direct (");
    AppendList(connectors);
    Append(")\n");
}

// The other matrix is given by name and not looked up, so it may be defined later than this
// reference.
void ZCFExporter::AddSubVM(std::uint16_t position, std::string_view vmName) {
    if (!Plain(vmName, '\'')) {
        CheckName(vmName, fmt::format("sub_vm {} of {}", position, BlockNode()));
    }
    Append("\tsub_vm ");
    AppendNumber(position);
    Append(" = '");
    Append(vmName);
    Append("'\n");
}

// Partitions have no text: this call and the two that add inputs and outputs are ignored.
void ZCFExporter::BeginPartition(std::uint8_t /*partition*/) {}

void ZCFExporter::AddPartitionInputs(std::uint32_t /*node*/, std::uint16_t /*first*/,
                                     std::uint16_t /*last*/, std::uint16_t /*offset*/,
                                     ZCFNumbers /*indices*/) {}

void ZCFExporter::AddPartitionOutputs(std::uint32_t /*node*/, std::uint16_t /*first*/,
                                      std::uint16_t /*last*/, std::uint16_t /*offset*/,
                                      ZCFNumbers /*indices*/) {}

// A bit without a word in the symbol table is skipped. The statement starts with a line break and
// leaves its own line open; when it is the last one, End closes the line.
void ZCFExporter::SetFlag(std::int32_t flagBit) {
    const std::string* word = CodeWord(VMFlagWords(), flagBit);
    if (word == nullptr) return;
    Append("\n\tset ");
    Append(*word);
    Append(" flag ");
}

void ZCFExporter::SetFlagOnNodes(std::int32_t flagBit, ZCFAddresses nodes) {
    // An empty list must write nothing: the head without names is exactly what SetFlag writes, and
    // would read as a flag of the whole matrix.
    if (nodes.empty()) return;
    const std::string* word = CodeWord(VMFlagWords(), flagBit);
    if (word == nullptr) return;
    Append("\n\tset ");
    Append(*word);
    Append(" flag ");
    for (const std::uint32_t address : nodes) {
        const std::string* name = FindNodeName(address);
        if (name == nullptr) continue;
        Append('\'');
        Append(*name);
        Append("' ");
    }
}

void ZCFExporter::SetMasterPriority(std::uint32_t enclosure, std::uint8_t priority) {
    const std::string* name = FindNodeName(enclosure);
    if (name == nullptr) return;
    Append("\n\tset '");
    Append(*name);
    Append("' master priority = ");
    AppendNumber(priority);
}

void ZCFExporter::BeginMatrix(std::string_view name, const ZCFMatrixFlags& flags) {
    if (!Plain(name, '\''))
        CheckName(name, fmt::format("matrix {} of {}", Quoted(name), BlockNode()));
    Append("\n\tmatrix '");
    Append(name);
    Append("'\n");
    // Flags without a word are skipped. Any value other than 0 counts as on.
    for (const auto& [bit, value] : flags) {
        const std::string* word = CodeWord(MatrixFlagWords(), bit);
        if (word == nullptr) continue;
        Append("\t\t");
        Append(*word);
        Append(value != 0 ? " = on\n" : " = off\n");
    }
}

void ZCFExporter::SignalSetEntry(std::string_view signal, std::string_view enclosure,
                                 std::uint16_t matrix) {
    if (!Plain(signal, '\'')) {
        CheckName(signal, fmt::format("signal {} of {}", Quoted(signal), BlockNode()));
    }
    if (!Plain(enclosure, '\'')) CheckName(enclosure, Quoted(enclosure));
    // The flag is shared with AddSignalSet. The first entry after a define or a channel opens the
    // statement, and the following ones are continuation lines holding only the entry, such as
    // 'a':'b':1.
    if (signalSetPending_) {
        Append("\n\n\tsignal set = '");
        signalSetPending_ = false;
    } else {
        Append("\t\t'");
    }
    Append(signal);
    Append("':'");
    Append(enclosure);
    Append("':");
    AppendNumber(matrix);
    Append('\n');
}

void ZCFExporter::AddSignalSetOnNamedEnclosure(std::string_view signal, std::string_view enclosure,
                                               std::uint16_t matrix) {
    SignalSetEntry(signal, enclosure, matrix);
}

void ZCFExporter::AddSignalSetOnEnclosure(std::string_view signal, std::uint32_t enclosure,
                                          std::uint16_t matrix) {
    // An undeclared enclosure drops its entry without touching signalSetPending_, so the next
    // entry written still opens the statement.
    if (const std::string* name = FindNodeName(enclosure)) SignalSetEntry(signal, *name, matrix);
}

// Entries here carry their line break in front, so the last one stays open until BeginChannel or
// End adds a line feed.
void ZCFExporter::AddSignalSet(std::string_view signal) {
    if (!Plain(signal, '\'')) {
        CheckName(signal, fmt::format("signal {} of {}", Quoted(signal), BlockNode()));
    }
    if (signalSetPending_) {
        Append("\n\n\tsignal set = '");
        signalSetPending_ = false;
    } else {
        Append("\n\t\t     '");
    }
    Append(signal);
    Append('\'');
}

// Aggregate signals and their components are not written, and End adds no closing line for their
// kind either.
void ZCFExporter::BeginAggregateSignal(std::string_view /*name*/, ZCFText /*description*/) {}

void ZCFExporter::AddAggregateComponent(std::string_view /*component*/) {}

void ZCFExporter::DefineSignal(ConnectorSignalType type, std::string_view name,
                               ZCFText description) {
    if (!Plain(name, '\'') || !Plain(description, '"')) {
        const std::string node = fmt::format("signal {}", Quoted(name));
        CheckName(name, node);
        CheckLabel(description, node);
    }
    // A signal is one complete statement without an end line, so no earlier kind may remain for
    // End to close.
    currentKind_ = kNoBlock;
    Append("signal '");
    Append(name);
    Append("' ");
    AppendLabel(description);
    Append("= ");
    if (const std::string* word = CodeWord(SignalTypeWords(), type)) Append(*word);
    Append("\n\n");
}

// --- Slot sizes -------------------------------------------------------------------------

std::uint16_t ZCFExporter::GetInputSlotSize(std::uint32_t /*enclosure*/) { return kSlotSize; }

// Every enclosure gets the same answer. Sizes passed to SetOutputSlotSize are written to the text
// but not kept for this query.
std::uint16_t ZCFExporter::GetOutputSlotSize(std::uint32_t /*enclosure*/) { return kSlotSize; }

}  // namespace qv
