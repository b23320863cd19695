#pragma once
// The reader of BCS text, the line protocol of the older switchers: one
// character at a time, one command at a time, into a command record. After
// every character the parser reports whether a command is complete,
// cancelled or in error, or whether a parenthesised reply list opened or
// closed. The grammar is table driven: 42 character classes, 35 states, 72
// actions and a stack of states.
//
//   CL1I2O3T      route input 2 of level 1 to output 3
//   SL1O3T        status of output 3 (the switcher then sends "( 2 )")
//   DL1*T         clear all routes of level 1
//   R5T           recall preset 5
//   CL1O1:4VA10T  set outputs 1 to 4 to volume 10
//
// Everything is bounded: the stack holds 64 states (a push beyond it is an
// error that resets the parser), and every list has the capacity its record
// gave it: a further number overwrites the list's first entry, a range stops
// at the capacity.
//
// Two choices of this reader:
// - A result is reported once: a character that the command level ignores
//   (a blank after a complete command) reports "reading" (2), so a command is
//   never reported twice.
// - Line ends (CR, LF) at the command level are ignored: a switcher ends its
//   lines, and those ends are not cancels. Inside a command a line end
//   cancels it, as any unlisted character does.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace qv {

// What a character made of the text read so far.
enum class BCSResult : std::uint32_t {
    Complete = 0,        // a valid command completed by T
    CompleteDot = 1,     // a valid command completed by "."
    Reading = 2,         // a command is being read (or nothing): nothing to do
    Error = 3,           // a "?" or an invalid command
    Cancelled = 4,       // an X, or any unlisted character at the command level
    CompleteBang = 6,    // a valid extended or setting command completed by "!"
    AtComplete = 8,      // a valid @ command completed
    Begun = 9,           // an extended (~) or @ command has begun
    ListOpened = 10,     // a reply list opened with "("
    ListClosed = 11,     // a reply list closed with ")"
    SettingComplete = 12,  // a valid setting ($) command completed
};

// Command types of the record.
enum BCSCommandType : std::uint8_t {
    BCSType_Route = 0,          // C: inputs to outputs
    BCSType_Status = 1,         // S
    BCSType_Release = 2,        // D
    BCSType_RecallPreset = 3,   // R: the preset is the single output
    BCSType_RecallPresets = 4,  // RP: the presets are the outputs
    BCSType_ClearAll = 8,       // D with *
    BCSType_Query = 9,          // Q
    BCSType_QueryD = 11,        // QD
    BCSType_Volume = 12,        // C with V
    BCSType_VolumeStatus = 13,  // S with V
    BCSType_RouteToAll = 14,    // C with *
    BCSType_RecallRR = 18,      // RR
    BCSType_None = 0xFF,        // no command is being read
};

// Variants of the volume commands (after V).
enum BCSVolumeVariant : std::uint8_t {
    BCSVolume_Absolute = 0,  // A with a value
    BCSVolume_Relative = 1,  // R with a value
    BCSVolume_StepUp = 2,    // S+
    BCSVolume_StepDown = 3,  // S-
    BCSVolume_Mute = 4,      // M
    BCSVolume_Unmute = 5,    // U
};

inline constexpr std::size_t kBCSStackDepth = 64;
// The capacities the translators give their records.
inline constexpr std::size_t kBCSLevelCapacity = 200;
inline constexpr std::size_t kBCSChannelCapacity = 512;
inline constexpr std::size_t kBCSValueCapacity = 512;
// The command letter of the shorthand forms (a digit, I, O, L or M at the
// command level) reads a default type: 0 C, 2 D, anything else S. The
// default is status, so that an abbreviated or garbled text never becomes a
// route.
inline constexpr std::uint8_t kBCSDefaultCommandType = BCSType_Status;

// One list of 16-bit numbers with a fixed capacity.
class BCSNumberList {
public:
    explicit BCSNumberList(std::size_t capacity = 0) : values_(capacity) {}

    std::size_t Count() const { return count_; }
    std::size_t Capacity() const { return values_.size(); }
    bool Empty() const { return count_ == 0; }
    std::span<const std::uint16_t> Values() const { return {values_.data(), count_}; }
    // The entry, or 0 beyond the count.
    std::uint16_t At(std::size_t index) const { return index < count_ ? values_[index] : 0; }

    void Clear() { count_ = 0; }
    // Appends when there is room; false (nothing changed) when full.
    bool Append(std::uint16_t value);
    // Every entry one less (BCS numbers count from 1, the device network's
    // from 0).
    void MakeZeroBased();

private:
    friend class BCSParse;
    std::vector<std::uint16_t> values_;
    std::size_t count_ = 0;
};

// One command as the parser assembles it. The record owns its lists; their
// capacities are fixed at construction.
struct BCSCommand {
    explicit BCSCommand(std::size_t levelCapacity = kBCSLevelCapacity,
                        std::size_t channelCapacity = kBCSChannelCapacity,
                        std::size_t valueCapacity = kBCSValueCapacity)
        : levels(levelCapacity),
          inputs(channelCapacity),
          outputs(channelCapacity),
          values(valueCapacity) {}

    std::uint8_t type = BCSType_None;
    std::uint8_t variant = 0;
    BCSNumberList one{1};  // the number after B
    BCSNumberList levels;
    BCSNumberList inputs;
    BCSNumberList outputs;
    BCSNumberList values;
    // Read by the shorthand forms.
    std::uint8_t defaultType = kBCSDefaultCommandType;
    std::uint16_t defaultLevel = 0;
    std::int32_t setting = 0;

    // Inputs and outputs one less each.
    void MakeZeroBased();
};

class AbstractParser {
public:
    virtual ~AbstractParser() = default;
    // One step of the parser.
    virtual BCSResult Feed(char character) = 0;
};

class BCSParse final : public AbstractParser {
public:
    // The record must outlive the parser.
    explicit BCSParse(BCSCommand& record);

    BCSResult Feed(char character) override;
    // Feeds each character in turn, stopping after one whose result is an
    // error; the last result.
    BCSResult FeedText(std::string_view text);
    // Forgets the text read so far: an empty record, the command level.
    void Reset();

    BCSResult Result() const { return result_; }
    // States on the stack (1 at the command level).
    std::size_t Depth() const { return depth_; }
    const BCSCommand& Record() const { return record_; }

private:
    void Step(std::uint8_t character, std::uint8_t characterClass);
    void Run(std::uint8_t action, std::uint8_t character);
    void Push(std::uint8_t state);
    void Pop();
    void ResetRecord();
    void FeedNumber(std::uint16_t number);
    char DefaultLetter() const;
    void Validate();

    // Lists.
    void StartList(BCSNumberList& list);
    void TakeEntry();
    void SetCurrentValue();
    void AddDigit(std::uint8_t digit);
    void EndNumber();
    void StartInputList();
    void StartOutputList();

    BCSCommand& record_;
    BCSResult result_ = BCSResult::Reading;
    bool done_ = true;
    std::uint8_t stack_[kBCSStackDepth] = {};
    std::size_t depth_ = 1;
    std::uint8_t rule_ = 0;
    std::uint8_t radix_ = 10;

    BCSNumberList* list_ = nullptr;  // the current list
    bool hasCurrent_ = false;        // a number of the current list is being read
    std::size_t index_ = 0;          // its entry
    std::uint32_t magnitude_ = 0;    // its digits so far (16-bit)
    bool negative_ = false;          // its sign
    bool newNumber_ = false;         // the next digit starts a new number
    bool negativeNext_ = false;      // the next number is negative
    std::optional<std::uint16_t> rangeStart_;
};

}  // namespace qv
