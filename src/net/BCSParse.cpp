/*
 * Turns BCS text into a filled command record, one character per call, using a pushdown automaton
 * whose table is built at compile time. Each character is mapped to a class, and the class and the
 * state on top of the stack select a transition: return to the state below, stay, or push another
 * state, with an optional numbered action. Actions fill the record's lists, set its type and
 * choose the rule by which the closing character later judges it. One character can pass through
 * several states, because done_ tells the loop whether it has been consumed. Shorthand forms are
 * handled by feeding the missing characters back into the same parser, so Run and Feed call each
 * other. The record is the caller's and keeps its contents after a completed command until later
 * input or a reset clears them.
 */
#include "net/BCSParse.h"

#include <array>
#include <initializer_list>

namespace qv {
namespace {

// Character classes. Letters are read in either case; every character not
// listed (control characters included) is of the class of X.
enum CharClass : std::uint8_t {
    // K_X must stay first: the class array starts zero-filled, so value 0 is the class of every
    // character that is not listed.
    K_X, K_Query, K_Caret, K_Close, K_Open, K_T, K_Dot, K_Bang, K_Digit, K_L,
    K_M, K_I, K_O, K_C, K_D, K_S, K_Q, K_R, K_Tilde, K_At,
    K_Dollar, K_Blank, K_B, K_V, K_P, K_Minus, K_Star, K_Colon, K_Plus, K_Equals,
    K_A, K_E, K_F, K_G, K_H, K_J, K_K, K_N, K_U, K_W,
    K_Y, K_Z,
    kClassCount
};

constexpr std::array<std::uint8_t, 256> MakeClasses() {
    std::array<std::uint8_t, 256> c{};  // all K_X
    c['?'] = K_Query;
    c['^'] = K_Caret;
    c[')'] = K_Close;
    c['('] = K_Open;
    c['.'] = K_Dot;
    c['!'] = K_Bang;
    for (int d = '0'; d <= '9'; ++d) c[d] = K_Digit;
    c['~'] = K_Tilde;
    c['@'] = K_At;
    c['$'] = K_Dollar;
    c[' '] = K_Blank;
    // A comma has the class of a blank, so "1,2" and "1 2" read alike. A tab is not listed and
    // therefore counts as X.
    c[','] = K_Blank;
    c['-'] = K_Minus;
    c['*'] = K_Star;
    c[':'] = K_Colon;
    c['+'] = K_Plus;
    c['='] = K_Equals;
    const std::pair<char, CharClass> letters[] = {
        {'T', K_T}, {'L', K_L}, {'M', K_M}, {'I', K_I}, {'O', K_O}, {'C', K_C}, {'D', K_D},
        {'S', K_S}, {'Q', K_Q}, {'R', K_R}, {'B', K_B}, {'V', K_V}, {'P', K_P}, {'A', K_A},
        {'E', K_E}, {'F', K_F}, {'G', K_G}, {'H', K_H}, {'J', K_J}, {'K', K_K}, {'N', K_N},
        {'U', K_U}, {'W', K_W}, {'Y', K_Y}, {'Z', K_Z},
    };
    for (const auto& [letter, cls] : letters) {
        c[static_cast<unsigned char>(letter)] = cls;
        c[static_cast<unsigned char>(letter - 'A' + 'a')] = cls;
    }
    return c;
}

constexpr std::array<std::uint8_t, 256> kClasses = MakeClasses();

// States.
enum State : std::uint8_t {
    // S0_Command is the bottom of the stack and is never popped. The order matches the rows of the
    // table, so kStateCount has to stay last.
    S0_Command, S1_ReplyList, S2_Body, S3_Recall, S4_Extended, S5_At, S6_Setting,
    S7_NumberList, S8_ListStart, S9_Volume, S10_Number, S11_Assignment, S12_VolumeStep,
    S13_TildeI, S14_TildeA, S15_TildeD, S16_WordEnd, S17_TildeS, S18_TildeQ, S19_TildeIO,
    S20_TildeAP, S21_TildeDE, S22_TildeSC, S23_TildeQR, S24_DollarB, S25_DollarC,
    S26_DollarV, S27_SettingValue, S28_DollarBI, S29_DollarBIN, S30_DollarBIND, S31_DollarCL,
    S32_DollarCLA, S33_DollarCLAS, S34_DollarVM,
    kStateCount
};

// Both markers lie above the highest state number, so they cannot be taken for a state to push.
// Action 0 is a real action, which is why "no action" needs a value of its own.
constexpr std::uint8_t kStay = 0xFE;
constexpr std::uint8_t kReturn = 0xFF;
constexpr std::uint8_t kNoAction = 0xFF;

struct Transition {
    std::uint8_t next = kReturn;
    std::uint8_t action = kNoAction;
};

using Table = std::array<std::array<Transition, kClassCount>, kStateCount>;

// Fills one entry for each listed class. A later call for the same state and class replaces the
// earlier one.
constexpr void On(Table& t, State s, std::initializer_list<CharClass> classes, std::uint8_t next,
                  std::uint8_t action = kNoAction) {
    for (const CharClass c : classes) t[s][c] = {next, action};
}

// The letters that end a number (and an assignment) like a separator does.
constexpr std::initializer_list<CharClass> kNumberEnders = {
    K_X, K_T, K_Bang, K_L, K_M, K_I, K_O, K_C, K_D, K_S, K_Q, K_R, K_Tilde, K_At,
    K_B, K_V, K_P, K_Star, K_Plus, K_A, K_E, K_F, K_G, K_H, K_J, K_K, K_N, K_U,
    K_W, K_Y, K_Z};

// Every entry not set below is a return (in state 0: the character is
// ignored).
constexpr Table MakeTable() {
    Table t{};
    // Filled explicitly: g++ 12 does not apply the member initializers to
    // every element of a nested array built in a constant expression.
    for (auto& row : t) {
        // With every entry a return, a character that a state does not know pops that state and is
        // offered to the one below. This is how T after "CL1I2O3" gets from the number state down
        // to the command level, where it completes the command.
        for (auto& entry : row) entry = Transition{kReturn, kNoAction};
    }
    On(t, S0_Command, {K_X}, kStay, 1);
    On(t, S0_Command, {K_Query}, kStay, 2);
    On(t, S0_Command, {K_Caret}, kStay, 0);
    On(t, S0_Command, {K_Close}, kStay, 4);
    On(t, S0_Command, {K_Open}, S1_ReplyList, 3);
    On(t, S0_Command, {K_T}, kStay, 10);
    On(t, S0_Command, {K_Dot}, kStay, 11);
    On(t, S0_Command, {K_Bang}, kStay, 49);
    // Actions 12 to 15 feed further characters from inside Run, and those calls change the stack
    // themselves. Their entries must be kStay, otherwise Step would push one more state on top of
    // the result.
    On(t, S0_Command, {K_Digit}, kStay, 13);
    On(t, S0_Command, {K_L, K_M}, kStay, 14);
    On(t, S0_Command, {K_I, K_O}, kStay, 15);
    On(t, S0_Command, {K_C}, S2_Body, 16);
    On(t, S0_Command, {K_D}, S2_Body, 17);
    On(t, S0_Command, {K_S}, S2_Body, 18);
    On(t, S0_Command, {K_Q}, S2_Body, 19);
    On(t, S0_Command, {K_R}, S3_Recall, 20);
    On(t, S0_Command, {K_Tilde}, S4_Extended, 21);
    On(t, S0_Command, {K_At}, S5_At, 21);
    On(t, S0_Command, {K_Dollar}, S6_Setting, 60);

    // The digit that opens a list passes three states in one call: S8 (or S1) pushes S7, S7 pushes
    // S10, and S10 finally stores it. Actions 32 and 33 leave it unconsumed on the way.
    On(t, S1_ReplyList, {K_Digit}, S7_NumberList, 32);
    On(t, S1_ReplyList, {K_Blank}, kStay);

    On(t, S2_Body, {K_L, K_M}, S8_ListStart, 22);
    On(t, S2_Body, {K_I}, S8_ListStart, 23);
    On(t, S2_Body, {K_O}, S8_ListStart, 26);
    On(t, S2_Body, {K_D}, kStay, 29);
    On(t, S2_Body, {K_Blank}, kStay);
    On(t, S2_Body, {K_B}, S8_ListStart, 27);
    On(t, S2_Body, {K_V}, S9_Volume, 28);

    On(t, S3_Recall, {K_Digit}, S7_NumberList, 25);
    On(t, S3_Recall, {K_L}, S8_ListStart, 22);
    On(t, S3_Recall, {K_I, K_O}, kStay, 12);
    On(t, S3_Recall, {K_R}, kStay, 31);
    On(t, S3_Recall, {K_Blank}, kStay);
    On(t, S3_Recall, {K_P}, S8_ListStart, 24);

    On(t, S4_Extended, {K_X}, S16_WordEnd, 44);
    On(t, S4_Extended, {K_I}, S13_TildeI);
    On(t, S4_Extended, {K_D}, S15_TildeD);
    On(t, S4_Extended, {K_S}, S17_TildeS);
    On(t, S4_Extended, {K_Q}, S18_TildeQ);
    On(t, S4_Extended, {K_A}, S14_TildeA);
    On(t, S4_Extended, {K_N}, S16_WordEnd, 45);

    On(t, S5_At, {K_D}, S2_Body, 51);
    On(t, S5_At, {K_R}, kStay, 52);
    On(t, S5_At, {K_E}, kStay, 50);

    On(t, S6_Setting, {K_C}, S25_DollarC);
    On(t, S6_Setting, {K_B}, S24_DollarB, 67);
    On(t, S6_Setting, {K_V}, S26_DollarV);

    On(t, S7_NumberList, {K_Digit}, S10_Number, 33);
    On(t, S7_NumberList, {K_Blank}, kStay, 36);
    // The colon is handled here and not in S10. S10 returns on it without running EndNumber, so
    // the number before it is still current and can become the start of a range.
    On(t, S7_NumberList, {K_Colon}, kStay, 37);

    On(t, S8_ListStart, {K_Digit}, S7_NumberList, 32);
    On(t, S8_ListStart, {K_Blank}, kStay);
    On(t, S8_ListStart, {K_Minus}, kStay, 38);
    On(t, S8_ListStart, {K_Star}, kStay, 39);

    // Digit and minus are passed on unconsumed to S8, so that a volume value is read by the same
    // states as any other list, sign included.
    On(t, S9_Volume, {K_Digit, K_Minus}, S8_ListStart, 33);
    On(t, S9_Volume, {K_M}, kStay, 55);
    On(t, S9_Volume, {K_S}, S12_VolumeStep, 57);
    On(t, S9_Volume, {K_R}, kStay, 54);
    On(t, S9_Volume, {K_A}, kStay, 53);
    On(t, S9_Volume, {K_U}, kStay, 56);

    On(t, S10_Number, {K_Digit}, kStay, 34);
    On(t, S10_Number, {K_Equals}, S11_Assignment, 6);
    // These entries stay instead of returning because a return runs no action. Action 35 expands a
    // pending range, pops the state itself and hands the character on to the state below.
    On(t, S10_Number, kNumberEnders, kStay, 35);
    On(t, S10_Number, {K_Blank, K_Minus}, kStay, 35);

    // The assignment state reads digits itself, without S7 and S10. A blank switches back to the
    // outputs and "=" to the values, so pairs such as 1=5,2=7 are read without leaving it.
    On(t, S11_Assignment, {K_Digit}, kStay, 34);
    On(t, S11_Assignment, {K_Blank}, kStay, 7);
    On(t, S11_Assignment, {K_Minus}, kStay, 38);
    On(t, S11_Assignment, {K_Equals}, kStay, 8);
    On(t, S11_Assignment, kNumberEnders, kStay, 35);

    On(t, S12_VolumeStep, {K_Minus}, kStay, 59);
    On(t, S12_VolumeStep, {K_Plus}, kStay, 58);

    On(t, S13_TildeI, {K_O}, S19_TildeIO);
    On(t, S14_TildeA, {K_P}, S20_TildeAP);
    On(t, S15_TildeD, {K_I}, S8_ListStart, 42);
    On(t, S15_TildeD, {K_B}, S8_ListStart, 43);
    On(t, S15_TildeD, {K_E}, S21_TildeDE);
    // S16: every character returns.
    On(t, S17_TildeS, {K_C}, S22_TildeSC);
    On(t, S18_TildeQ, {K_R}, S23_TildeQR);
    On(t, S19_TildeIO, {K_S}, S16_WordEnd, 40);
    On(t, S20_TildeAP, {K_P}, S16_WordEnd, 41);
    On(t, S21_TildeDE, {K_F}, kStay, 46);
    On(t, S22_TildeSC, {K_R}, kStay, 47);
    On(t, S23_TildeQR, {K_Y}, kStay, 48);

    On(t, S24_DollarB, {K_I}, S28_DollarBI);
    On(t, S24_DollarB, {K_Equals}, S27_SettingValue, 68);
    On(t, S25_DollarC, {K_L}, S31_DollarCL);
    On(t, S26_DollarV, {K_M}, S34_DollarVM, 65);
    // Here A to F are digits, so C or D after "=" does not start a command. T is not among them
    // and ends the setting by returning to the command level.
    On(t, S27_SettingValue, {K_Digit, K_A, K_B, K_C, K_D, K_E, K_F}, kStay, 69);
    On(t, S28_DollarBI, {K_N}, S29_DollarBIN);
    On(t, S29_DollarBIN, {K_D}, S30_DollarBIND, 61);
    On(t, S30_DollarBIND, {K_Equals}, S27_SettingValue, 62);
    On(t, S31_DollarCL, {K_A}, S32_DollarCLA);
    On(t, S32_DollarCLA, {K_S}, S33_DollarCLAS, 63);
    On(t, S33_DollarCLAS, {K_Equals}, S27_SettingValue, 64);
    On(t, S34_DollarVM, {K_Equals}, S27_SettingValue, 66);
    return t;
}

constexpr Table kTable = MakeTable();

// Steps of one character: enough for the deepest unwinding the table makes,
// a bound that a fault in the table could not turn into an endless loop.
constexpr int kMaxSteps = 4 * static_cast<int>(kBCSStackDepth);

// Validation rules.
constexpr std::uint8_t kRuleNever = 12;
// The low six bits of a rule select the check on the list counts in Validate, the higher bits tell
// the kind of command: 64 extended, 128 for @. kRuleExtendedOneOutput is 64 + 8, an extended
// command checked by rule 8. The word-only rule has no case there, so a bare "~" or "@" is
// invalid.
constexpr std::uint8_t kRuleWordOnly = 13;
constexpr std::uint8_t kRuleSetting = 10;
constexpr std::uint8_t kRuleExtended = 64;
constexpr std::uint8_t kRuleExtendedOneOutput = 72;
constexpr std::uint8_t kRuleAt = 128;

// Gives 0 for anything that is not a hexadecimal digit. The table passes only digits and A to F in
// either case.
std::uint8_t HexDigitValue(std::uint8_t c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    return 0;
}

}  // namespace

bool BCSNumberList::Append(std::uint16_t value) {
    if (count_ >= values_.size()) return false;
    values_[count_++] = value;
    return true;
}

// An entry of 0 wraps to 65535.
void BCSNumberList::MakeZeroBased() {
    for (std::size_t i = 0; i < count_; ++i) values_[i] = static_cast<std::uint16_t>(values_[i] - 1);
}

// The levels are left as they were read.
void BCSCommand::MakeZeroBased() {
    inputs.MakeZeroBased();
    outputs.MakeZeroBased();
}

BCSParse::BCSParse(BCSCommand& record) : record_(record) { Reset(); }

// ResetRecord sets the result to Reading, so a caller that wants to report an error must set it
// after this call.
void BCSParse::Reset() {
    ResetRecord();
    depth_ = 1;
    stack_[0] = S0_Command;
}

// Only the last result is returned: "CL1I2O3T" followed by a blank gives Reading, although the T
// reported Complete. Text with several commands has to be fed character by character for each to
// be seen. An empty text returns the earlier result.
BCSResult BCSParse::FeedText(std::string_view text) {
    for (const char c : text) {
        if (Feed(c) == BCSResult::Error) break;
    }
    return result_;
}

BCSResult BCSParse::Feed(char character) {
    // The cast keeps characters above 127 from becoming negative indexes. They land in 128 to 255,
    // all of the class of X.
    const auto c = static_cast<std::uint8_t>(character);
    // As class X, a line end would run action 1 and clear the record, wiping a command that was
    // just completed and not yet read.
    if ((c == '\r' || c == '\n') && depth_ == 1) {
        result_ = BCSResult::Reading;  // a line end between commands
        return result_;
    }
    Step(c, kClasses[c]);
    return result_;
}

void BCSParse::Step(std::uint8_t character, std::uint8_t characterClass) {
    for (int steps = 0;; ++steps) {
        if (steps == kMaxSteps) {
            Reset();
            result_ = BCSResult::Error;
            return;
        }
        // Set anew on each round, so an action that wants the character offered again has to clear
        // done_ every time.
        done_ = true;
        // Taken before the action runs, since Run may pop or feed. The comparison with next below
        // still refers to the state that chose the transition, so kStay never pushes.
        const std::uint8_t state = stack_[depth_ - 1];
        const Transition t = kTable[state][characterClass];
        if (t.next == kReturn) {
            if (depth_ == 1) {
                result_ = BCSResult::Reading;  // ignored: nothing new to report
                return;
            }
            Pop();
            done_ = false;
        } else {
            if (t.action != kNoAction) Run(t.action, character);
            const std::uint8_t next = t.next == kStay ? state : t.next;
            if (next != state) Push(next);
        }
        if (done_) return;
    }
}

void BCSParse::Push(std::uint8_t state) {
    // done_ is set because the action before the push may have cleared it. The loop would
    // otherwise offer the character again at the command level and overwrite the error.
    if (depth_ == kBCSStackDepth) {
        Reset();
        result_ = BCSResult::Error;
        done_ = true;
        return;
    }
    stack_[depth_++] = state;
}

void BCSParse::Pop() {
    if (depth_ > 1) --depth_;
}

// Leaves setting, defaultType and defaultLevel alone, and also the state stack. The actions that
// begin a setting value clear setting themselves.
void BCSParse::ResetRecord() {
    record_.type = BCSType_None;
    record_.variant = 0;
    record_.one.Clear();
    record_.levels.Clear();
    record_.inputs.Clear();
    record_.outputs.Clear();
    record_.values.Clear();
    list_ = nullptr;
    hasCurrent_ = false;
    newNumber_ = false;
    negative_ = false;
    negativeNext_ = false;
    magnitude_ = 0;
    result_ = BCSResult::Reading;
    // Until a command letter chooses a rule, completing is an error.
    rule_ = kRuleNever;
    rangeStart_.reset();
}

char BCSParse::DefaultLetter() const {
    switch (record_.defaultType) {
        case BCSType_Route:
            return 'C';
        case BCSType_Release:
            return 'D';
        default:
            return 'S';
    }
}

// The digits come out lowest first and are fed in reverse: 120 is stored as 0, 2, 1 and fed as 1,
// 2, 0. The do loop makes 0 feed one digit, and a 16-bit number needs at most five of the eight
// places.
void BCSParse::FeedNumber(std::uint16_t number) {
    char digits[8];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + number % 10);
        number = static_cast<std::uint16_t>(number / 10);
    } while (number != 0);
    while (n > 0) Feed(digits[--n]);
}

// Judges the record by the rule in force and sets the result; it neither clears nor changes the
// record, which the caller may read afterwards.
void BCSParse::Validate() {
    if (record_.type == BCSType_None) {
        result_ = BCSResult::Error;
        rule_ = kRuleNever;
        return;
    }
    const std::size_t levels = record_.levels.Count();
    const std::size_t inputs = record_.inputs.Count();
    const std::size_t outputs = record_.outputs.Count();
    const std::size_t values = record_.values.Count();
    bool valid = false;
    // Only the low bits pick the check: 72 becomes 8 (no inputs, one output), while 64 and 128
    // become 0 and need no lists.
    switch (rule_ & 0x3F) {
        case 0:
        case kRuleSetting:
            valid = true;
            break;
        case 1:
            valid = levels > 0 && inputs > 0 && outputs > 0;
            break;
        case 2:
            valid = inputs > 0 && outputs > 0;
            break;
        // Exactly one of the two lists may hold entries.
        case 3:
            valid = (inputs > 0) != (outputs > 0);
            break;
        case 4:
            valid = levels == 1 && inputs == 0 && outputs == 0;
            break;
        case 5:
            valid = levels == 1 && inputs > 0 && outputs == 0;
            break;
        case 7:
            valid = inputs == 0 && outputs > 0;
            break;
        case 8:
            valid = inputs == 0 && outputs == 1;
            break;
        case 9:
            valid = values > 0 && levels > 0 && (inputs > 0) != (outputs > 0);
            break;
        default:
            valid = false;
            break;
    }
    if (!valid) {
        // The @ test has to look at the whole rule, because its low bits are 0 like those of the
        // plain extended rule.
        result_ = BCSResult::Error;
    } else if (rule_ >= kRuleAt) {
        result_ = BCSResult::AtComplete;
    } else if ((rule_ & 0x3F) == kRuleSetting) {
        result_ = BCSResult::SettingComplete;
    } else {
        result_ = BCSResult::Complete;
    }
    // A command completes once: a second T finds kRuleNever and reports an error, even though the
    // record still holds the command.
    rule_ = kRuleNever;
}

// ---------------------------------------------------------------------------
// Lists.

void BCSParse::StartList(BCSNumberList& list) {
    // The parser keeps a pointer into the caller's record, so the lists must stay where they are
    // while it reads.
    list_ = &list;
    list.Clear();
    hasCurrent_ = false;
    newNumber_ = false;
    negativeNext_ = false;
    rangeStart_.reset();
}

// Makes a new entry of the current list the one being read and starts it at 0, so an assignment
// without a value still keeps its place: (1=,2=7) gives the values 0 and 7.
void BCSParse::TakeEntry() {
    hasCurrent_ = false;
    // Without capacity there is no first entry to overwrite either. hasCurrent_ stays false, and
    // the digits are dropped by SetCurrentValue.
    if (list_ == nullptr || list_->Capacity() == 0) return;
    // A full list takes a further number in its first entry.
    index_ = list_->count_ < list_->Capacity() ? list_->count_++ : 0;
    hasCurrent_ = true;
    magnitude_ = 0;
    negative_ = false;
    list_->values_[index_] = 0;
}

void BCSParse::SetCurrentValue() {
    if (!hasCurrent_) return;
    const auto m = static_cast<std::uint16_t>(magnitude_);
    // A negative number is stored in 16-bit two's complement: -10 becomes 65526.
    list_->values_[index_] = negative_ ? static_cast<std::uint16_t>(0u - m) : m;
}

// Stores the value after each digit, so the list is up to date at any moment and ending a plain
// number needs no further step.
void BCSParse::AddDigit(std::uint8_t digit) {
    if (newNumber_ || !hasCurrent_) {
        // The sign is set aside because TakeEntry clears negative_ for the new entry.
        const bool negative = negativeNext_;
        TakeEntry();
        negative_ = negative;
        negativeNext_ = false;
        newNumber_ = false;
    }
    // Kept to 16 bits, so a long number wraps: 70000 is stored as 4464.
    magnitude_ = (magnitude_ * 10 + digit) & 0xFFFF;
    SetCurrentValue();
}

// Expands a range when its last number ends. For "1:4" the entry holds 4 and rangeStart_ holds 1:
// the entry is set back to 1, then 2, 3 and 4 are appended. "4:1" counts down to 4, 3, 2, 1, and
// equal ends give one entry. At the capacity the rest of the range is dropped without an error.
void BCSParse::EndNumber() {
    if (rangeStart_ && hasCurrent_) {
        const std::uint16_t last = list_->values_[index_];
        std::uint16_t v = *rangeStart_;
        list_->values_[index_] = v;
        while (v != last && list_->count_ < list_->Capacity()) {
            v = static_cast<std::uint16_t>(last > v ? v + 1 : v - 1);
            index_ = list_->count_++;
            list_->values_[index_] = v;
        }
    }
    rangeStart_.reset();
}

void BCSParse::StartInputList() {
    // Rule 3 allows only one side, so the side named last wins: "SL1I2O3T" asks for output 3.
    // Without the clearing both lists would be filled and the command refused.
    if (rule_ == 3) record_.outputs.Clear();
    // A command without L gets the default level, which the rules that demand a level need:
    // "CI2O3T" is read on defaultLevel.
    if (record_.levels.Empty()) (void)record_.levels.Append(record_.defaultLevel);
    StartList(record_.inputs);
}

void BCSParse::StartOutputList() {
    // Reads the rule of the command so far, so callers that change the rule do it after this call.
    if (rule_ == 3 || rule_ == 7 || rule_ == 8) record_.inputs.Clear();
    if (record_.levels.Empty() && rule_ != 7) (void)record_.levels.Append(record_.defaultLevel);
    StartList(record_.outputs);
}

// ---------------------------------------------------------------------------
// Actions.

void BCSParse::Run(std::uint8_t action, std::uint8_t character) {
    switch (action) {
        case 0:
            ResetRecord();
            break;
        case 1:
            ResetRecord();
            result_ = BCSResult::Cancelled;
            break;
        case 2:
            ResetRecord();
            result_ = BCSResult::Error;
            break;
        case 3: {
            // Type and variant outlive the reset, so the record still tells which command the
            // reply list follows. The list itself goes into the outputs.
            const std::uint8_t type = record_.type;
            const std::uint8_t variant = record_.variant;
            ResetRecord();
            record_.type = type;
            record_.variant = variant;
            StartList(record_.outputs);
            result_ = BCSResult::ListOpened;
            break;
        }
        case 4:
            result_ = BCSResult::ListClosed;
            break;
        case 5:
            StartList(record_.outputs);
            break;
        case 6:
            // The number before "=" remains in its list, and the first value gets its entry at
            // once. Reading (1=5,2=7) leaves outputs 1, 2 and values 5, 7.
            StartList(record_.values);
            TakeEntry();
            break;
        case 7:
            // Goes back to the outputs without clearing them. newNumber_ makes the next digit take
            // a new entry instead of extending the last one.
            list_ = &record_.outputs;
            hasCurrent_ = !record_.outputs.Empty();
            index_ = hasCurrent_ ? record_.outputs.Count() - 1 : 0;
            newNumber_ = true;
            break;
        case 8:
            list_ = &record_.values;
            TakeEntry();
            newNumber_ = false;
            break;
        case 9:
            result_ = BCSResult::Begun;
            break;
        case 10:
            Validate();
            break;
        case 11:
            Validate();
            // Only a plain Complete is renamed; an @ or setting command closed by "." keeps its
            // own result.
            if (result_ == BCSResult::Complete) result_ = BCSResult::CompleteDot;
            break;
        case 12:
            // The X unwinds the stack and clears the record, so "RI" leaves the parser at the
            // command level. The error replaces the Cancelled that the X reported.
            Feed('X');
            result_ = BCSResult::Error;
            done_ = true;
            break;
        case 13:
            // With the default type and level, "5T" is read as "SL0I5T". The command letter goes
            // first, because its action resets the record. done_ is cleared last, since the nested
            // calls set it.
            Feed(DefaultLetter());
            Feed('L');
            FeedNumber(record_.defaultLevel);
            Feed('I');
            done_ = false;  // the digit again, now in the input list
            break;
        case 14:
            Feed(DefaultLetter());
            // M at the command level also becomes L, as both open the level list.
            Feed('L');
            done_ = true;
            break;
        case 15:
            Feed(DefaultLetter());
            Feed('L');
            FeedNumber(record_.defaultLevel);
            done_ = false;  // the I or O again, now after the level
            break;
        case 16:
        case 17:
        case 18:
        case 19:
        case 20: {
            static constexpr std::uint8_t kTypes[] = {BCSType_Route, BCSType_Release,
                                                      BCSType_Status, BCSType_Query,
                                                      BCSType_RecallPreset};
            static constexpr std::uint8_t kRules[] = {1, 3, 3, 1, 8};
            // The reset sets the rule to kRuleNever, so type and rule must be assigned after it.
            // Both arrays share one index, action 16 being C and action 20 being R.
            ResetRecord();
            record_.type = kTypes[action - 16];
            rule_ = kRules[action - 16];
            break;
        }
        case 21:
            ResetRecord();
            result_ = BCSResult::Begun;
            rule_ = kRuleWordOnly;
            break;
        case 22:
            StartList(record_.levels);
            break;
        case 23:
            StartInputList();
            break;
        case 24:
            // Still runs under the rule of R, then the rule is widened from one preset to one or
            // more: "RP1:3T" recalls presets 1, 2 and 3.
            StartOutputList();
            record_.type = BCSType_RecallPresets;
            rule_ = 3;
            break;
        case 25:
            StartOutputList();
            // Needed because this path skips S8: the digit goes straight to S7 and must open a new
            // entry.
            newNumber_ = true;
            rangeStart_.reset();
            done_ = false;
            break;
        case 26:
            StartOutputList();
            break;
        case 27:
            StartList(record_.one);
            break;
        case 28:
            if (record_.type == BCSType_Route) {
                record_.type = BCSType_Volume;
                // V after a route withdraws the rule of C. The command stays invalid until the
                // letter after V sets a new one: 9 when a value is needed, 3 for the others.
                rule_ = kRuleNever;
            } else if (record_.type == BCSType_Status) {
                record_.type = BCSType_VolumeStatus;
                rule_ = 3;
            } else {
                result_ = BCSResult::Error;
            }
            StartList(record_.values);
            break;
        case 29:
            if (record_.type == BCSType_Query) {
                record_.type = BCSType_QueryD;
                rule_ = 3;
            }
            break;
        case 30:
            record_.type = BCSType_RecallPresets;
            rule_ = 3;
            break;
        case 31:
            record_.type =
                record_.type == BCSType_RecallPreset ? BCSType_RecallRR : BCSType_RecallPreset;
            break;
        case 32:
            newNumber_ = true;
            rangeStart_.reset();
            done_ = false;
            break;
        case 33:
            done_ = false;
            break;
        case 34:
            AddDigit(static_cast<std::uint8_t>(character - '0'));
            break;
        case 35:
            EndNumber();
            // Pops S10 (or S11) here because the table entry stays. From S11 the same character
            // then runs this action again in S10, where EndNumber finds no range left and changes
            // nothing.
            Pop();
            done_ = false;
            break;
        case 36:
            // Without this the "2" of "1 2" would extend the current number to 12, since
            // hasCurrent_ stays true after a number ends so that a colon can still follow.
            newNumber_ = true;
            break;
        case 37:
            if (hasCurrent_) {
                // The entry of the first number is used again for the last one. It starts from 0,
                // and EndNumber puts the first number back.
                rangeStart_ = list_->values_[index_];
                magnitude_ = 0;
                negative_ = false;
                SetCurrentValue();
            }
            newNumber_ = false;
            break;
        case 38:
            // Between numbers the sign is held for the next one; if a number is current it applies
            // to that one.
            if (newNumber_ || !hasCurrent_) {
                negativeNext_ = true;
            } else {
                negative_ = true;
                SetCurrentValue();
            }
            break;
        case 39:
            if (record_.type == BCSType_Route) {
                record_.type = BCSType_RouteToAll;
                // "CL1I2*T" needs one level, at least one input and no outputs; "DL1*T" needs one
                // level and neither inputs nor outputs. After other commands the star changes
                // nothing.
                rule_ = 5;
            } else if (record_.type == BCSType_Release) {
                record_.type = BCSType_ClearAll;
                rule_ = 4;
            }
            break;
        case 40:
        case 41:
        case 44:
        case 45:
        case 46:
        case 47:
        case 48: {
            // Indexed by action - 40. The places of 42 and 43 are fillers, as those actions have a
            // case of their own.
            static constexpr std::uint8_t kWordTypes[] = {3, 8, 0, 0, 12, 13, 16, 15, 0};
            record_.type = kWordTypes[action - 40];
            if (action == 47) record_.variant = 0;
            rule_ = kRuleExtended;
            break;
        }
        case 42:
        case 43:
            record_.type = action == 42 ? BCSType_Query : BCSType_QueryD;
            // "~DI5!" is a Query with the single output 5 and completes with "!". A second number
            // makes it invalid.
            rule_ = kRuleExtendedOneOutput;
            StartList(record_.outputs);
            break;
        case 49:
            // Lets "!" close only extended, @ and setting commands. kRuleWordOnly is below 64, so
            // "~!" is an error.
            if ((rule_ >= kRuleExtended && rule_ <= kRuleAt) || rule_ == kRuleSetting) {
                Validate();
                if (result_ == BCSResult::Complete) result_ = BCSResult::CompleteBang;
            } else {
                result_ = BCSResult::Error;
            }
            break;
        case 50:
            record_.type = 11;
            rule_ = kRuleAt;
            break;
        case 51:
            record_.type = 18;
            // Only the storage is cleared and the count stays 0, so both lists still read as
            // empty. The capacity test guards lists that have no storage.
            if (record_.inputs.Capacity() > 0) record_.inputs.values_[0] = 0;
            if (record_.outputs.Capacity() > 0) record_.outputs.values_[0] = 0;
            rule_ = kRuleAt;
            break;
        case 52:
            record_.type = 10;
            rule_ = kRuleAt;
            break;
        case 53:
        case 54:
            record_.variant = action == 53 ? BCSVolume_Absolute : BCSVolume_Relative;
            rule_ = 9;
            break;
        case 55:
        case 56:
            record_.variant = action == 55 ? BCSVolume_Mute : BCSVolume_Unmute;
            rule_ = 3;
            break;
        case 57:
            // Sets no rule: "CL1O1VST" is refused under the kRuleNever left by V, until "+" or "-"
            // brings rule 3.
            record_.variant = BCSVolume_StepUp;
            break;
        case 58:
        case 59:
            record_.variant = action == 58 ? BCSVolume_StepUp : BCSVolume_StepDown;
            rule_ = 3;
            break;
        case 60:
            ResetRecord();
            rule_ = kRuleSetting;
            break;
        case 61:
        case 63:
        case 65:
        case 67:
            // The setting name alone gives an even type: 2 for $BIND, 4 for $CLAS, 6 for $VM, 8
            // for $B. The "=" that follows replaces it with the odd number just below, so the type
            // tells whether a value was given.
            record_.type = static_cast<std::uint8_t>(2 + (action - 61));
            break;
        case 62:
        case 70:
            if (action == 62) record_.type = 1;
            record_.setting = 0;
            // Only $BIND= is read in base 16; the other settings use base 10.
            radix_ = 16;
            break;
        case 64:
        case 66:
        case 68:
        case 71:
            if (action != 71) record_.type = static_cast<std::uint8_t>(3 + (action - 64));
            record_.setting = 0;
            radix_ = 10;
            break;
        case 69: {
            // Unsigned arithmetic: a long value wraps instead of overflowing.
            const auto value = static_cast<std::uint32_t>(record_.setting);
            const std::uint32_t digit = HexDigitValue(character);
            // "$BIND=1F" gives 1, then 1 * 16 + 15 = 31. No sign is read here, so the value is
            // negative only after wrapping; from then on digits are subtracted.
            const std::uint32_t next =
                record_.setting < 0 ? value * radix_ - digit : value * radix_ + digit;
            record_.setting = static_cast<std::int32_t>(next);
            break;
        }
        default:
            break;
    }
}

}  // namespace qv
