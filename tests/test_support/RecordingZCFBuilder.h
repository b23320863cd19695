/*
 * Turns a sequence of builder statements into something a test can compare: readable lines in
 * calls, or a running hash in digest. Each statement override hands its name and its arguments, in
 * parameter order, to Add, which chooses between the two forms by digestOnly. Small wrapper
 * structs around addresses, texts, lists and flag maps select the matching Printable or Mix
 * overload, because a bare integer would not tell an address from a number. End also takes its
 * answer from a queue, and the slot statements may throw once they are recorded. Set digestOnly,
 * endAnswers and refusedBoards before the driver runs.
 */
#pragma once
#include <fmt/format.h>

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "modelaccess/ZCFBuilder.h"
#include "modelaccess/ZCFParseError.h"

namespace qv::test_support {

// A builder that writes down every call it receives, one line per call, so
// that a test compares what a driver (the parser, the reporter, a discovery
// walk) said with a list of expected lines:
//
//   Declare(1, 0x00001234, 'A', 'label')     texts in quotes, absent ones as null
//   BeginChannel(0, [1 2], null, 'x')        lists in brackets
//   BeginMatrix('m', {0=1 5=0})              flag maps in braces
//
// Numbers are decimal except addresses, which are "0x" and eight hex digits.
// End() answers the queued answers in turn, then true. A slot statement of a
// board in refusedBoards is recorded and then refused, as the core builder
// refuses a board it does not know: an unplaced ZCFParseError "no such board".
//
// RecordingBuilderBase records every statement but MapConnectors, over any
// builder base (ZCFBuilder, or AbstractZoCoreBuilder whose MapConnectors is
// under test); RecordingZCFBuilder records MapConnectors as well.
template <class Base>
class RecordingBuilderBase : public Base {
public:
    // Grows by one line per call while digestOnly is false, and is left alone while it is true.
    std::vector<std::string> calls;
    // With digestOnly, no lines are written: each call only goes into the
    // digest, a hash of the calls and their arguments in order.
    bool digestOnly = false;
    // Starting value of the hash. It moves only for calls made while digestOnly is true, so two
    // digests are comparable only if both builders had the switch on over the same stretch of
    // calls.
    std::uint64_t digest = 0xCBF29CE484222325u;
    // Counted in both modes, so a digest test can also tell how many statements arrived.
    std::size_t callCount = 0;
    // Consumed from the front: with {false} queued, the first End() answers false and the second,
    // finding the queue empty, answers true.
    std::deque<bool> endAnswers;
    // Board ids, not slot numbers. While the set is empty, no slot statement is refused.
    std::set<std::uint16_t> refusedBoards;

    // Enum arguments are cast to int here and in the statements below, so a line shows the
    // enumerator's number. The digest needs the cast as well: the integer overload of Mix accepts
    // integral types, and an enum is not one. The name is wrapped in TextArg to get its quotes.
    void Declare(ZoCoreRootNode kind, std::uint32_t address, std::string_view name,
                 ZCFText description) override {
        Add("Declare", static_cast<int>(kind), AddressArg{address}, TextArg{name}, TextArg{description});
    }
    void SetPassword(std::uint16_t index, ZCFNumbers digits, std::int32_t reserved) override {
        Add("SetPassword", index, NumbersArg{digits}, reserved);
    }
    void SetInputSlotSize(std::uint16_t size) override { Add("SetInputSlotSize", size); }
    void SetOutputSlotSize(std::uint16_t size) override { Add("SetOutputSlotSize", size); }
    void AddBinding(std::uint32_t target) override { Add("AddBinding", AddressArg{target}); }
    void BeginSerialPort(std::uint8_t port) override { Add("BeginSerialPort", port); }
    void SetBaud(std::uint32_t baud) override { Add("SetBaud", baud); }
    void SetControlClass(std::uint16_t controlClass) override {
        Add("SetControlClass", controlClass);
    }
    void SetSerialMode(ZoCoreSerialMode mode) override {
        Add("SetSerialMode", static_cast<int>(mode));
    }
    void SetFlowControl(ZoCoreSerialFlow flow) override {
        Add("SetFlowControl", static_cast<int>(flow));
    }
    void SetSerialFlag(std::uint8_t flag) override { Add("SetSerialFlag", flag); }
    void ClearSerialFlag(std::uint8_t flag) override { Add("ClearSerialFlag", flag); }
    void BeginSizedTopology(ZCFTopologyKind kind, std::uint16_t a, std::uint16_t b, std::uint16_t c,
                            std::uint16_t d, std::uint16_t e) override {
        Add("BeginSizedTopology", static_cast<int>(kind), a, b, c, d, e);
    }
    void BeginTopology(ZCFTopologyKind kind) override {
        Add("BeginTopology", static_cast<int>(kind));
    }
    void SetTopologyBase() override { Add("SetTopologyBase"); }
    void SetInternalTopology(std::uint16_t first, std::uint16_t second, std::uint8_t replicate,
                             std::uint8_t expandable) override {
        Add("SetInternalTopology", first, second, replicate, expandable);
    }
    void AddFrontLink(std::uint16_t a, std::uint16_t b) override { Add("AddFrontLink", a, b); }
    void AddBackLink(std::uint16_t a, std::uint16_t b) override { Add("AddBackLink", a, b); }
    void SetSerialNumber(std::string_view text) override { Add("SetSerialNumber", TextArg{text}); }
    // Recording comes before the refusal in the slot statements. In the other order the throw
    // would skip Add, and the refused statement would be absent from calls, callCount and digest.
    void SetIOSlot(std::uint16_t slot, std::uint16_t boardId) override {
        Add("SetIOSlot", slot, boardId);
        RefuseBoard(boardId);
    }
    void SetCPUSlot(std::uint16_t slot, std::uint16_t boardId) override {
        Add("SetCPUSlot", slot, boardId);
        RefuseBoard(boardId);
    }
    void SetCenterSlot(std::uint16_t slot, std::uint16_t boardId) override {
        Add("SetCenterSlot", slot, boardId);
        RefuseBoard(boardId);
    }
    // Shared by the I/O, CPU and center slot statements. It leaves by exception, so the driver
    // under test has to deal with the error as it would with a real builder.
    void RefuseBoard(std::uint16_t boardId) const {
        if (refusedBoards.count(boardId) != 0) throw ZCFParseError("no such board");
    }
    void MapKey(ZoCoreKeyClass kind, std::uint16_t key, std::uint16_t value) override {
        Add("MapKey", static_cast<int>(kind), key, value);
    }
    void SetMonitor(ConnectorDirection direction, std::uint16_t index, std::uint16_t vm,
                    std::uint16_t channel) override {
        Add("SetMonitor", static_cast<int>(direction), index, vm, channel);
    }
    void BindButtonMacro(std::uint16_t button, std::uint16_t macro) override {
        Add("BindButtonMacro", button, macro);
    }
    void BindButtonPreset(std::uint16_t button, std::uint16_t preset) override {
        Add("BindButtonPreset", button, preset);
    }
    // The modifier is a uint8_t and is printed through the overload that returns int: button 4, vm
    // 2, modifier 1 and preset 7 give BindButtonVMPreset(4, 2, 1, 7).
    void BindButtonVMPreset(std::uint16_t button, std::uint16_t vm, std::uint8_t modifier,
                            std::uint16_t preset) override {
        Add("BindButtonVMPreset", button, vm, modifier, preset);
    }
    void BindButtonNop(std::uint16_t button) override { Add("BindButtonNop", button); }
    void BindButtonSwitch(ConnectorDirection direction, std::uint16_t button, std::uint16_t vm,
                          std::uint8_t modifier, std::uint16_t channel) override {
        Add("BindButtonSwitch", static_cast<int>(direction), button, vm, modifier, channel);
    }
    void SetVMBinding(std::uint16_t vm, std::uint8_t modifier) override {
        Add("SetVMBinding", vm, modifier);
    }
    void SetProductType(std::int32_t productType) override { Add("SetProductType", productType); }
    void SetEnclosureProductType(std::int32_t productType) override {
        Add("SetEnclosureProductType", productType);
    }
    void SetDisplay(std::uint16_t value) override { Add("SetDisplay", value); }
    void BeginChannel(ConnectorDirection direction, ZCFNumbers channels,
                      const ZCFText& name, const ZCFText& description) override {
        Add("BeginChannel", static_cast<int>(direction), NumbersArg{channels}, TextArg{name},
            TextArg{description});
    }
    void EndChannel(ZCFNumbers vms) override { Add("EndChannel", NumbersArg{vms}); }
    void BeginLocalPreset(std::uint16_t preset, ZCFText name, ZCFText description) override {
        Add("BeginLocalPreset", preset, TextArg{name}, TextArg{description});
    }
    void AddSwitch(std::uint16_t input, ZCFNumbers outputs) override {
        Add("AddSwitch", input, NumbersArg{outputs});
    }
    void AddDisconnectInput(ZCFNumbers inputs) override { Add("AddDisconnectInput", NumbersArg{inputs}); }
    void AddDisconnectOutput(ZCFNumbers outputs) override {
        Add("AddDisconnectOutput", NumbersArg{outputs});
    }
    void AddParticipant(std::uint16_t channel, std::uint32_t enclosure,
                        ConnectorDirection direction, ZCFNumbers connectors) override {
        Add("AddParticipant", channel, AddressArg{enclosure}, static_cast<int>(direction),
            NumbersArg{connectors});
    }
    void AddSubVM(std::uint16_t position, std::string_view vmName) override {
        Add("AddSubVM", position, TextArg{vmName});
    }
    void BeginPartition(std::uint8_t partition) override { Add("BeginPartition", partition); }
    // Only the node is an address here; the range and offset stay decimal. Node 16 with 1, 8, 0
    // and no indices gives AddPartitionInputs(0x00000010, 1, 8, 0, []).
    void AddPartitionInputs(std::uint32_t node, std::uint16_t first, std::uint16_t last,
                            std::uint16_t offset, ZCFNumbers indices) override {
        Add("AddPartitionInputs", AddressArg{node}, first, last, offset, NumbersArg{indices});
    }
    void AddPartitionOutputs(std::uint32_t node, std::uint16_t first, std::uint16_t last,
                             std::uint16_t offset, ZCFNumbers indices) override {
        Add("AddPartitionOutputs", AddressArg{node}, first, last, offset, NumbersArg{indices});
    }
    void SetFlag(std::int32_t flagBit) override { Add("SetFlag", flagBit); }
    void SetFlagOnNodes(std::int32_t flagBit, ZCFAddresses nodes) override {
        Add("SetFlagOnNodes", flagBit, AddressesArg{nodes});
    }
    void SetMasterPriority(std::uint32_t enclosure, std::uint8_t priority) override {
        Add("SetMasterPriority", AddressArg{enclosure}, priority);
    }
    void BeginMatrix(std::string_view name, const ZCFMatrixFlags& flags) override {
        Add("BeginMatrix", TextArg{name}, FlagsArg{flags});
    }
    // The call is recorded before the queue is looked at, so an End() that answers false still
    // leaves its line.
    bool End() override {
        Add("End");
        if (endAnswers.empty()) return true;
        const bool answer = endAnswers.front();
        endAnswers.pop_front();
        return answer;
    }
    void AddSignalSetOnNamedEnclosure(std::string_view signal, std::string_view enclosure,
                                      std::uint16_t matrix) override {
        Add("AddSignalSetOnNamedEnclosure", TextArg{signal}, TextArg{enclosure}, matrix);
    }
    void AddSignalSetOnEnclosure(std::string_view signal, std::uint32_t enclosure,
                                 std::uint16_t matrix) override {
        Add("AddSignalSetOnEnclosure", TextArg{signal}, AddressArg{enclosure}, matrix);
    }
    void AddSignalSet(std::string_view signal) override { Add("AddSignalSet", TextArg{signal}); }
    void BeginAggregateSignal(std::string_view name, ZCFText description) override {
        Add("BeginAggregateSignal", TextArg{name}, TextArg{description});
    }
    void AddAggregateComponent(std::string_view component) override {
        Add("AddAggregateComponent", TextArg{component});
    }
    void DefineSignal(ConnectorSignalType type, std::string_view name,
                      ZCFText description) override {
        Add("DefineSignal", static_cast<int>(type), TextArg{name}, TextArg{description});
    }

    // Hex digits come out in lower case and padded with zeros to eight, so 0xABC is 0x00000abc;
    // expected lines must be spelled the same way.
    static std::string Address(std::uint32_t address) { return fmt::format("0x{:08x}", address); }
    // The text is not escaped: a quote or a comma inside it appears in the line as it is.
    static std::string Quote(std::string_view text) { return fmt::format("'{}'", text); }
    // An absent text has no quotes, which keeps it apart from the text "null", printed as 'null',
    // and from an empty one, printed as ''.
    static std::string Quote(ZCFText text) { return text ? Quote(*text) : "null"; }
    static std::string List(ZCFNumbers numbers) {
        return fmt::format("[{}]", fmt::join(numbers, " "));
    }

protected:
    // Arguments as a call takes them: written out in its line, or mixed into
    // the digest as they are.
    struct AddressArg {
        std::uint32_t value;
    };
    struct TextArg {
        ZCFText text;
    };
    struct NumbersArg {
        ZCFNumbers numbers;
    };
    struct AddressesArg {
        ZCFAddresses addresses;
    };
    // Holds a reference to the caller's map, so it must not be kept beyond the statement that made
    // it.
    struct FlagsArg {
        const ZCFMatrixFlags& flags;
    };

    // Protected so that a subclass can record further statements, as RecordingZCFBuilder does. The
    // folds handle the arguments from left to right, which fixes their order in the line and in
    // the digest. In digest mode the end marker follows the last argument and the function returns
    // before any string is built.
    template <typename... Args>
    void Add(std::string_view op, const Args&... args) {
        ++callCount;
        if (digestOnly) {
            Mix(op);
            (Mix(args), ...);
            MixWord(kCallEnd);
            return;
        }
        std::string line(op);
        line += '(';
        // Empty for the first argument and ", " from then on; a statement without arguments gives
        // just its name and "()".
        std::string_view sep;
        ((line += sep, line += fmt::format("{}", Printable(args)), sep = ", "), ...);
        line += ')';
        calls.push_back(std::move(line));
    }
    // Small numbers as numbers, not characters.
    static int Printable(std::uint8_t n) { return n; }
    static std::string Printable(const AddressArg& a) { return Address(a.value); }
    static std::string Printable(const TextArg& t) { return Quote(t.text); }
    static std::string Printable(const NumbersArg& n) { return List(n.numbers); }
    static std::string Printable(const AddressesArg& a) {
        std::string list = "[";
        for (std::size_t i = 0; i < a.addresses.size(); ++i) {
            if (i != 0) list += ' ';
            list += Address(a.addresses[i]);
        }
        return list + "]";
    }
    // The map text starts as "{" with size 1, so a size above 1 means an entry is already there
    // and a space is due. Entries follow the iteration order of the flag map.
    static std::string Printable(const FlagsArg& f) {
        std::string map = "{";
        for (const auto& [bit, value] : f.flags) {
            map += fmt::format("{}{}={}", map.size() > 1 ? " " : "", bit, value);
        }
        return map + "}";
    }
    // Takes the types that have no overload above, such as the 16-bit and 32-bit integers. For an
    // exact match the plain overloads win over this template, so the wrappers and uint8_t do not
    // end up here.
    template <typename T>
    static const T& Printable(const T& v) {
        return v;
    }

private:
    // FNV-1a over 64-bit words; each text and list is led by its length, so
    // that no two different calls mix the same words.
    static constexpr std::uint64_t kCallEnd = 0xE0D0C0B0A0908070u;
    // Stands where a text's length would be, so an absent text and an empty one, whose length word
    // is 0, give different digests.
    static constexpr std::uint64_t kAbsent = 0xA0B0C0D0E0F00010u;
    // Unsigned arithmetic wraps at 64 bits. The xor comes before the multiplication, and each
    // result feeds the next step, so the order of the words counts as well as their values.
    void MixWord(std::uint64_t word) {
        digest = (digest ^ word) * 0x100000001B3u;
    }
    void Mix(std::string_view text) {
        MixWord(text.size());
        for (const char c : text) MixWord(static_cast<unsigned char>(c));
    }
    void Mix(const std::string& text) { Mix(std::string_view(text)); }
    // Without this overload a char pointer would convert equally well to std::string and
    // std::string_view, and the call would be ambiguous.
    void Mix(const char* text) { Mix(std::string_view(text)); }
    // Widening through int64_t extends the sign, so the same value gives the same word whatever
    // its type's width: -1 becomes all ones from an int32_t or an int64_t, and 5 stays 5.
    template <typename T>
        requires std::is_integral_v<T>
    void Mix(T n) {
        MixWord(static_cast<std::uint64_t>(static_cast<std::int64_t>(n)));
    }
    void Mix(const AddressArg& a) { MixWord(a.value); }
    void Mix(const TextArg& t) {
        if (t.text) {
            Mix(*t.text);
        } else {
            MixWord(kAbsent);
        }
    }
    // The leading size separates neighbouring lists: [1] [2] mixes 1, 1, 1, 2, while [1 2] []
    // mixes 2, 1, 2, 0. The elements alone would be 1, 2 in both cases.
    void Mix(const NumbersArg& n) {
        MixWord(n.numbers.size());
        for (const std::uint16_t v : n.numbers) MixWord(v);
    }
    void Mix(const AddressesArg& a) {
        MixWord(a.addresses.size());
        for (const std::uint32_t v : a.addresses) MixWord(v);
    }
    void Mix(const FlagsArg& f) {
        MixWord(f.flags.size());
        for (const auto& [bit, value] : f.flags) {
            Mix(bit);
            MixWord(value);
        }
    }
};

// Use this one where the driver's own MapConnectors statements are to be compared; the enclosure
// is printed as an address and the mapping class as its number.
class RecordingZCFBuilder : public RecordingBuilderBase<ZCFBuilder> {
public:
    void MapConnectors(std::uint32_t enclosure, ZCFNumbers connectors, ZCFNumbers slots,
                       ZCFMappingClass mapping) override {
        Add("MapConnectors", AddressArg{enclosure}, NumbersArg{connectors}, NumbersArg{slots},
            static_cast<int>(mapping));
    }
};

}  // namespace qv::test_support
