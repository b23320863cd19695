#pragma once
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The tokens of a configuration file, as ZCFScanner::Next answers them.
//
// 0 is the end of input. Every other single character is a token whose number
// is its byte value (1 to 255), except the NUL byte, which is
// ZCFToken_NulByte so that it cannot end the input early. The grammar uses the
// characters " ' ( ) , - . : = > [ ] { }; any other is a syntax error.
enum ZCFToken : std::int32_t {
    ZCFToken_EndOfInput = 0,

    // Keywords: case-sensitive, all lower case; several are two words with
    // blanks (line ends included) between them.
    ZCFToken_Set = 257,             // "set"
    ZCFToken_Input = 258,           // "input"
    ZCFToken_Output = 259,          // "output"
    ZCFToken_Channel = 260,         // "channel"
    ZCFToken_Define = 261,          // "define"
    ZCFToken_Declare = 262,         // "declare"
    ZCFToken_Direct = 263,          // "direct"
    ZCFToken_End = 264,             // "end"
    ZCFToken_SerialPort = 265,      // "serial port"
    ZCFToken_Baud = 266,            // "baud"
    ZCFToken_Binding = 267,         // "binding"
    ZCFToken_ControlClass = 268,    // "control class"
    ZCFToken_Join = 269,            // "join"
    ZCFToken_Namespace = 270,       // "namespace"
    ZCFToken_Export = 271,          // "export"
    ZCFToken_Local = 272,           // "local"
    ZCFToken_Topology = 273,        // "topology"
    ZCFToken_Internal = 274,        // "internal"
    ZCFToken_External = 275,        // "external"
    ZCFToken_FrontLink = 276,       // "front link"
    ZCFToken_BackLink = 277,        // "back link"
    ZCFToken_Base = 278,            // "base"
    ZCFToken_Replicate = 279,       // "replicate"
    ZCFToken_Expandable = 280,      // "expandable"
    ZCFToken_Preset = 281,          // "preset"
    ZCFToken_PowerSupply = 282,     // "power supply"
    ZCFToken_StatusPanel = 283,     // "status panel"
    ZCFToken_FrontPanel = 284,      // "front panel"
    ZCFToken_Switch = 285,          // "switch"
    ZCFToken_Mode = 286,            // "mode"
    ZCFToken_Sequential = 287,      // "sequential", also "sequenced"
    ZCFToken_Spanning = 288,        // "spanning"
    ZCFToken_Offset = 289,          // "offset"
    ZCFToken_EndPreset = 290,       // "end preset"
    ZCFToken_EndTopology = 291,     // "end topology"
    ZCFToken_Describe = 292,        // "describe" (no statement takes it)
    ZCFToken_Password = 293,        // "password"
    ZCFToken_Disconnect = 294,      // "disconnect"
    ZCFToken_Slot = 295,            // "slot"
    ZCFToken_Size = 296,            // "size"
    ZCFToken_Block232 = 297,        // "block 232"
    ZCFToken_Block422 = 298,        // "block 422"
    ZCFToken_Character232 = 299,    // "character 232"
    ZCFToken_Character422 = 300,    // "character 422"
    ZCFToken_Signal = 301,          // "signal"
    ZCFToken_Aggregate = 302,       // "aggregate"
    ZCFToken_IOSlot = 303,          // "io slot"
    ZCFToken_CenterSlot = 304,      // "center slot"
    ZCFToken_CPUSlot = 305,         // "cpu slot"
    ZCFToken_SerialNumber = 306,    // "serial number"
    ZCFToken_Button = 307,          // "button"
    ZCFToken_Flag = 308,            // "flag"
    ZCFToken_FlowControl = 309,     // "flow control"
    ZCFToken_Source = 310,          // "source"
    ZCFToken_Destination = 311,     // "destination"
    ZCFToken_MasterPriority = 312,  // "master priority"
    ZCFToken_Partition = 313,       // "partition"
    ZCFToken_Width = 314,           // "width" (no statement takes it)
    ZCFToken_Index = 315,           // "index"
    ZCFToken_Monitor = 316,         // "monitor"
    ZCFToken_Macro = 317,           // "macro"
    ZCFToken_Nop = 318,             // "nop"
    ZCFToken_VMBinding = 319,       // "vm binding"
    ZCFToken_ProductType = 320,     // "product type"
    ZCFToken_Display = 321,         // "display"
    ZCFToken_Clear = 322,           // "clear"
    ZCFToken_Matrix = 323,          // "matrix"
    ZCFToken_Off = 324,             // "off"
    ZCFToken_On = 325,              // "on"
    ZCFToken_SubVM = 326,           // "sub_vm"

    // Values.
    ZCFToken_Decimal = 327,  // digits 0-9; value Decimal(), 0 to 4294967295
    ZCFToken_Text = 328,     // a bare word or the contents of a quoted text; Text()
    ZCFToken_Hex = 329,      // "0x" and hex digits; value Hex(), 0 to 0xFFFFFFFF

    // Bad input that the parser reports with its line.
    ZCFToken_DecimalTooLarge = 330,  // digits worth more than 4294967295; Text() holds them
    ZCFToken_NulByte = 331,          // a NUL byte outside a quoted text
    ZCFToken_HexTooLarge = 332,      // "0x" and hex digits worth more than 0xFFFFFFFF; Text()
};

// One spelling of a keyword: its text (two-word keywords with one blank
// between the words) and its token.
struct ZCFKeyword {
    std::string_view text;
    std::int32_t token;
};

// Every keyword spelling, in token order ("sequenced" after "sequential").
std::span<const ZCFKeyword> ZCFKeywords();

// Turns the text of a configuration file into tokens.
//
// Blanks (space, tab, vertical tab, form feed, carriage return, line feed) and
// "//" comments up to and including their line feed are skipped; a "//" that
// no line feed follows is two '/' tokens. At each place the longest text that
// a rule matches wins, and among equally long matches the keyword wins over a
// bare word: "sets" is a word, "end presets" is "end preset" and the word "s".
//
//   keyword        see ZCFToken; a two-word keyword takes any run of blanks
//                  between its words ("serial\r\n\n port"), no comment
//   hexadecimal    "0x" (lower-case x) and one or more hex digits of either case
//   decimal        one or more digits: "12ab" is 12 and the word "ab"
//
// Numbers keep their exact value, hexadecimal and decimal alike, up to
// 4294967295; digits worth more give a ...TooLarge token, which the parser
// refuses with its line. Leading zeros add nothing.
//   bare word      a letter or "_", then letters, digits, "_" and "-"
//   " or '         the quote's token; then, up to the matching quote, the
//                  text between as one ZCFToken_Text (no escapes; line feeds
//                  and the other quote included; none for an empty text)
//   any other      its byte value (the NUL byte: ZCFToken_NulByte)
//
// The end of input is ZCFToken_EndOfInput in every state, so an unterminated quoted
// text ends after its text token. A file with CRLF line ends reads like the
// same file with LF line ends: carriage returns right before a line feed (one
// or a run of them) are left out of a token's text; any other carriage return
// stays. Every line feed inside a matched text (blanks,
// comments, two-word keywords, quoted texts) adds one to the line counter,
// which only SetLine sets back (it stops at 2147483647).
//
// No token has a size limit: the input buffer grows to hold a token of any
// length. Scanning takes time linear in the size of the input, whatever its
// bytes.
class ZCFScanner {
public:
    // Reads from a stream in blocks of this many bytes.
    static constexpr std::size_t kDefaultBlockSize = 64 * 1024;

    enum class State { Normal, DoubleQuoted, SingleQuoted };

    explicit ZCFScanner(std::size_t blockSize = kDefaultBlockSize);
    ~ZCFScanner();

    ZCFScanner(const ZCFScanner&) = delete;
    ZCFScanner& operator=(const ZCFScanner&) = delete;

    // Back to the start: normal state, no input, the buffer released. The line
    // counter stays as it is.
    void Reset();

    // Reads the stream from its current position on. The stream must live
    // until the scanner is reset, bound anew or destroyed.
    void Bind(std::istream& in);

    // Scans bytes in place, without a copy (a file mapped or read into
    // memory). They must stay unchanged and alive while the scanner uses them.
    void Bind(std::string_view text);

    void SetLine(std::int32_t line) { line_ = line; }
    std::int32_t Line() const { return line_; }
    State GetState() const { return state_; }

    // The next token: a ZCFToken or a character code. Raises a ZCFParseError
    // (ZCFParseError::kReadError, at the current line) when the stream fails.
    std::int32_t Next();

    // The text of the token that Next answered last: the word, digits, quoted
    // contents or character; the matched text of a keyword; empty at the end.
    // Valid until the next call of Next, Bind or Reset.
    std::string_view Text() const { return text_; }
    // The value of the last ZCFToken_Decimal.
    std::uint32_t Decimal() const { return decimal_; }
    // The value of the last ZCFToken_Hex.
    std::uint32_t Hex() const { return hex_; }

    // Whole phrases at once, for the parser's most frequent lines. Each is all
    // or nothing: when the bytes in hand hold the phrase in its plainest form
    // it is taken and true answered, as if Next had answered its tokens one
    // by one; otherwise nothing is read or changed and false answered, and
    // the caller goes on token by token.
    //
    // Right after an opening quote (or, with opening, blanks and that
    // quote): a text of one or more characters, no line end among them, and
    // the closing quote. text (and Text()) views it until the next call of
    // Next, Bind or Reset.
    bool TakeQuotedRun(std::string_view& text, char opening = 0);
    // Blanks and the keyword of the token spelled out, when a word alone
    // makes it (never a two-word keyword or its first word) and no word
    // character follows it. Otherwise only the blanks are passed over (and
    // their line feeds counted), which changes no token that Next answers.
    bool TakeKeyword(std::int32_t token);
    // Blanks and a decimal of at most 65535 (Decimal() answers it too).
    bool TakeDecimal16(std::uint16_t& value);
    // Right after "(" (or, withOpening, blanks and "("): decimals of at most
    // 65535, each after blanks and at most one ",", then blanks and ")". At
    // most room of them, appended to list.
    bool TakeDecimalList(std::vector<std::uint16_t>& list, std::size_t room,
                         bool withOpening = false);
    // A decimal, "-", ">" and decimals as in TakeDecimalList up to the word
    // that follows them (not taken).
    bool TakeArrowList(std::uint16_t& from, std::vector<std::uint16_t>& list, std::size_t room);

private:
    std::int32_t ScanQuoted();
    std::int32_t ScanWord();
    std::int32_t ScanNumber();
    bool SkipComment();
    std::int32_t Single(std::int32_t token);
    void SetText(const char* begin, const char* end);
    void AddLines(std::size_t count);
    bool Refill(const char*& keep);
    std::uint64_t Offset(const char* p) const;
    // Moves on to a place in hand, counting the line feeds passed.
    void Take(const char* to, std::size_t lines);

    const std::size_t blockSize_;
    std::istream* in_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    // The bytes in hand: [base_, end_) of which [pos_, end_) are unread.
    const char* base_ = nullptr;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    // Offset in the input of base_.
    std::uint64_t baseOffset_ = 0;
    // From this offset of the input on no line feed follows, once known.
    std::uint64_t noLineFeedFrom_ = UINT64_MAX;
    bool atEnd_ = true;

    State state_ = State::Normal;
    std::int32_t line_ = 1;
    std::string_view text_;
    std::string cleanText_;  // a token's text without the CR of its CRLF
    std::uint32_t decimal_ = 0;
    std::uint32_t hex_ = 0;
};

}  // namespace qv
