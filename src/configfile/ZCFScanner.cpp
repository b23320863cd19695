#include "configfile/ZCFScanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <istream>
#include <limits>

#include "modelaccess/ZCFParseError.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv {

namespace {

constexpr std::array<ZCFKeyword, 71> kKeywords = {{
    {"set", ZCFToken_Set},
    {"input", ZCFToken_Input},
    {"output", ZCFToken_Output},
    {"channel", ZCFToken_Channel},
    {"define", ZCFToken_Define},
    {"declare", ZCFToken_Declare},
    {"direct", ZCFToken_Direct},
    {"end", ZCFToken_End},
    {"serial port", ZCFToken_SerialPort},
    {"baud", ZCFToken_Baud},
    {"binding", ZCFToken_Binding},
    {"control class", ZCFToken_ControlClass},
    {"join", ZCFToken_Join},
    {"namespace", ZCFToken_Namespace},
    {"export", ZCFToken_Export},
    {"local", ZCFToken_Local},
    {"topology", ZCFToken_Topology},
    {"internal", ZCFToken_Internal},
    {"external", ZCFToken_External},
    {"front link", ZCFToken_FrontLink},
    {"back link", ZCFToken_BackLink},
    {"base", ZCFToken_Base},
    {"replicate", ZCFToken_Replicate},
    {"expandable", ZCFToken_Expandable},
    {"preset", ZCFToken_Preset},
    {"power supply", ZCFToken_PowerSupply},
    {"status panel", ZCFToken_StatusPanel},
    {"front panel", ZCFToken_FrontPanel},
    {"switch", ZCFToken_Switch},
    {"mode", ZCFToken_Mode},
    {"sequential", ZCFToken_Sequential},
    {"sequenced", ZCFToken_Sequential},
    {"spanning", ZCFToken_Spanning},
    {"offset", ZCFToken_Offset},
    {"end preset", ZCFToken_EndPreset},
    {"end topology", ZCFToken_EndTopology},
    {"describe", ZCFToken_Describe},
    {"password", ZCFToken_Password},
    {"disconnect", ZCFToken_Disconnect},
    {"slot", ZCFToken_Slot},
    {"size", ZCFToken_Size},
    {"block 232", ZCFToken_Block232},
    {"block 422", ZCFToken_Block422},
    {"character 232", ZCFToken_Character232},
    {"character 422", ZCFToken_Character422},
    {"signal", ZCFToken_Signal},
    {"aggregate", ZCFToken_Aggregate},
    {"io slot", ZCFToken_IOSlot},
    {"center slot", ZCFToken_CenterSlot},
    {"cpu slot", ZCFToken_CPUSlot},
    {"serial number", ZCFToken_SerialNumber},
    {"button", ZCFToken_Button},
    {"flag", ZCFToken_Flag},
    {"flow control", ZCFToken_FlowControl},
    {"source", ZCFToken_Source},
    {"destination", ZCFToken_Destination},
    {"master priority", ZCFToken_MasterPriority},
    {"partition", ZCFToken_Partition},
    {"width", ZCFToken_Width},
    {"index", ZCFToken_Index},
    {"monitor", ZCFToken_Monitor},
    {"macro", ZCFToken_Macro},
    {"nop", ZCFToken_Nop},
    {"vm binding", ZCFToken_VMBinding},
    {"product type", ZCFToken_ProductType},
    {"display", ZCFToken_Display},
    {"clear", ZCFToken_Clear},
    {"matrix", ZCFToken_Matrix},
    {"off", ZCFToken_Off},
    {"on", ZCFToken_On},
    {"sub_vm", ZCFToken_SubVM},
}};

// --- Character classes ------------------------------------------------------

enum : std::uint8_t {
    kBlank = 1,
    kWordStart = 2,
    kWordChar = 4,
    kDigit = 8,
    kHexDigit = 16,
    kLineEnd = 32,
    kSingleQuote = 64,
    kDoubleQuote = 128,
};

constexpr std::array<std::uint8_t, 256> MakeClasses() {
    std::array<std::uint8_t, 256> c{};
    for (unsigned char b : {' ', '\t', '\v', '\f', '\r', '\n'}) c[b] |= kBlank;
    for (int b = 'a'; b <= 'z'; ++b) c[b] |= kWordStart | kWordChar;
    for (int b = 'A'; b <= 'Z'; ++b) c[b] |= kWordStart | kWordChar;
    c['_'] |= kWordStart | kWordChar;
    c['-'] |= kWordChar;
    for (int b = '0'; b <= '9'; ++b) c[b] |= kWordChar | kDigit | kHexDigit;
    for (int b = 'a'; b <= 'f'; ++b) c[b] |= kHexDigit;
    for (int b = 'A'; b <= 'F'; ++b) c[b] |= kHexDigit;
    c['\n'] |= kLineEnd;
    c['\r'] |= kLineEnd;
    c['\''] |= kSingleQuote;
    c['"'] |= kDoubleQuote;
    return c;
}
constexpr std::array<std::uint8_t, 256> kClasses = MakeClasses();

// What a token that starts with a byte can be.
enum class Start : std::uint8_t { Other, Word, Digit, DoubleQuote, SingleQuote, Slash, Nul };

constexpr std::array<Start, 256> MakeStarts() {
    std::array<Start, 256> s{};
    for (int b = 0; b < 256; ++b) {
        if (kClasses[static_cast<std::size_t>(b)] & kWordStart)
            s[static_cast<std::size_t>(b)] = Start::Word;
        if (kClasses[static_cast<std::size_t>(b)] & kDigit)
            s[static_cast<std::size_t>(b)] = Start::Digit;
    }
    s['"'] = Start::DoubleQuote;
    s['\''] = Start::SingleQuote;
    s['/'] = Start::Slash;
    s[0] = Start::Nul;
    return s;
}
constexpr std::array<Start, 256> kStarts = MakeStarts();

inline bool Is(char c, std::uint8_t cls) {
    return (kClasses[static_cast<unsigned char>(c)] & cls) != 0;
}

inline unsigned HexValue(char c) {
    if (c <= '9') return static_cast<unsigned>(c - '0');
    return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// --- Keyword lookup ---------------------------------------------------------
//
// Keyed by a keyword's first word: the single-word keyword of that text, if
// any, and the second words that may follow it.

struct SecondWord {
    std::string_view word;
    std::int32_t token = 0;
};

struct FirstWord {
    std::string_view word;   // empty: a free slot
    std::int32_t token = 0;  // 0: not a keyword on its own
    std::array<SecondWord, 2> seconds{};
    int secondCount = 0;
};

constexpr std::size_t kSlots = 256;  // a power of two, well above the word count

constexpr std::size_t HashWord(std::string_view w) {
    std::size_t h = w.size();
    h = h * 31 + static_cast<unsigned char>(w.front());
    h = h * 31 + static_cast<unsigned char>(w[w.size() / 2]);
    h = h * 31 + static_cast<unsigned char>(w.back());
    return h & (kSlots - 1);
}

struct KeywordIndex {
    std::array<FirstWord, kSlots> slots{};
    std::size_t longestFirstWord = 0;

    constexpr FirstWord& Slot(std::string_view word) {
        std::size_t i = HashWord(word);
        while (!slots[i].word.empty() && slots[i].word != word) i = (i + 1) & (kSlots - 1);
        return slots[i];
    }
};

constexpr KeywordIndex MakeKeywordIndex() {
    KeywordIndex index;
    for (const ZCFKeyword& k : kKeywords) {
        const std::size_t blank = k.text.find(' ');
        const std::string_view first = k.text.substr(0, blank);
        FirstWord& slot = index.Slot(first);
        slot.word = first;
        if (blank == std::string_view::npos) {
            slot.token = k.token;
        } else {
            slot.seconds[static_cast<std::size_t>(slot.secondCount++)] = {k.text.substr(blank + 1),
                                                                          k.token};
        }
        index.longestFirstWord = std::max(index.longestFirstWord, first.size());
    }
    return index;
}
constexpr KeywordIndex kKeywordIndex = MakeKeywordIndex();

// Short texts: a loop beats a call of memcmp.
inline bool SameBytes(const char* a, std::string_view b) {
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

const FirstWord* FindFirstWord(std::string_view word) {
    if (word.size() > kKeywordIndex.longestFirstWord) return nullptr;
    std::size_t i = HashWord(word);
    for (;;) {
        const FirstWord& slot = kKeywordIndex.slots[i];
        if (slot.word.empty()) return nullptr;
        if (slot.word.size() == word.size() && SameBytes(word.data(), slot.word)) return &slot;
        i = (i + 1) & (kSlots - 1);
    }
}

// The spelling of each keyword that a word alone makes (the first spelling);
// empty for two-word keywords and for those whose word can start one.
constexpr std::size_t kKeywordTokens = ZCFToken_SubVM - ZCFToken_Set + 1;

constexpr std::array<std::string_view, kKeywordTokens> MakePlainKeywords() {
    std::array<std::string_view, kKeywordTokens> plain{};
    for (const ZCFKeyword& k : kKeywords) {
        std::string_view& slot = plain[static_cast<std::size_t>(k.token - ZCFToken_Set)];
        if (!slot.empty() || k.text.find(' ') != std::string_view::npos) continue;
        bool startsAnother = false;
        for (const ZCFKeyword& other : kKeywords) {
            startsAnother |= other.text.size() > k.text.size() &&
                             other.text.substr(0, k.text.size()) == k.text &&
                             other.text[k.text.size()] == ' ';
        }
        if (!startsAnother) slot = k.text;
    }
    return plain;
}
constexpr std::array<std::string_view, kKeywordTokens> kPlainKeywords = MakePlainKeywords();
static_assert(kPlainKeywords[ZCFToken_Direct - ZCFToken_Set] == "direct");
static_assert(kPlainKeywords[ZCFToken_End - ZCFToken_Set].empty());

// A plain keyword of at most 8 bytes as one little-endian number, and the
// mask of its bytes: such a word is compared in one go.
struct PlainWordBytes {
    std::uint64_t bytes = 0;
    std::uint64_t mask = 0;
};
constexpr std::size_t kWordBytes = sizeof(std::uint64_t);

constexpr std::array<PlainWordBytes, kKeywordTokens> MakePlainWordBytes() {
    const std::array<std::string_view, kKeywordTokens> plain = MakePlainKeywords();
    std::array<PlainWordBytes, kKeywordTokens> words{};
    for (std::size_t t = 0; t < kKeywordTokens; ++t) {
        const std::string_view word = plain[t];
        if (word.size() > kWordBytes) continue;
        for (std::size_t i = 0; i < word.size(); ++i) {
            words[t].bytes |= std::uint64_t{static_cast<unsigned char>(word[i])} << (8 * i);
            words[t].mask |= std::uint64_t{0xFF} << (8 * i);
        }
    }
    return words;
}
constexpr std::array<PlainWordBytes, kKeywordTokens> kPlainWordBytes = MakePlainWordBytes();

// The plain keyword of the token at p, with at least 8 bytes in hand.
inline bool SamePlainWord(const char* p, std::size_t token, std::string_view word) {
    if constexpr (std::endian::native == std::endian::little) {
        if (word.size() <= kWordBytes) {
            std::uint64_t at = 0;
            std::memcpy(&at, p, kWordBytes);
            return (at & kPlainWordBytes[token].mask) == kPlainWordBytes[token].bytes;
        }
    }
    return SameBytes(p, word);
}

std::size_t CountLineFeeds(const char* begin, const char* end) {
    return static_cast<std::size_t>(std::count(begin, end, '\n'));
}

constexpr std::uint32_t kNumberMax = std::numeric_limits<std::uint32_t>::max();

}  // namespace

std::span<const ZCFKeyword> ZCFKeywords() { return kKeywords; }

ZCFScanner::ZCFScanner(std::size_t blockSize) : blockSize_(std::max<std::size_t>(blockSize, 1)) {}

ZCFScanner::~ZCFScanner() = default;

void ZCFScanner::Reset() {
    in_ = nullptr;
    buffer_.reset();
    capacity_ = 0;
    base_ = pos_ = end_ = nullptr;
    baseOffset_ = 0;
    noLineFeedFrom_ = UINT64_MAX;
    atEnd_ = true;
    state_ = State::Normal;
    text_ = {};
    cleanText_.clear();
    decimal_ = 0;
    hex_ = 0;
}

void ZCFScanner::Bind(std::istream& in) {
    Reset();
    in_ = &in;
    atEnd_ = false;
}

void ZCFScanner::Bind(std::string_view text) {
    Reset();
    base_ = pos_ = text.data();
    end_ = text.data() + text.size();
}

std::uint64_t ZCFScanner::Offset(const char* p) const {
    return baseOffset_ + static_cast<std::uint64_t>(p - base_);
}

void ZCFScanner::AddLines(std::size_t count) {
    const std::int64_t max = std::numeric_limits<std::int32_t>::max();
    const std::int64_t line = static_cast<std::int64_t>(line_) +
                              static_cast<std::int64_t>(std::min<std::size_t>(count, max));
    line_ = static_cast<std::int32_t>(std::min(line, max));
}

// Keeps [keep, end_) at the front of the buffer and reads more behind it: a
// block, or as much as is kept when that is more, so that a long token is
// scanned again only a logarithmic number of times. Answers false, changing
// nothing, once the input has ended. On true the bytes may have moved: keep
// points at them again and the caller scans anew from there (the read may
// have found the end, which the next call answers).
bool ZCFScanner::Refill(const char*& keep) {
    if (atEnd_) return false;
    const std::size_t kept = keep < end_ ? static_cast<std::size_t>(end_ - keep) : 0;
    const std::size_t want = std::max(blockSize_, kept);
    baseOffset_ += static_cast<std::uint64_t>(keep - base_);
    if (capacity_ < kept + want) {
        const std::size_t capacity = std::max(kept + want, 2 * capacity_);
        // Left unfilled: only the bytes up to end_ are ever read.
        auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
        if (kept > 0) std::memcpy(bigger.get(), keep, kept);
        buffer_ = std::move(bigger);
        capacity_ = capacity;
    } else if (kept > 0 && keep != buffer_.get()) {
        std::memmove(buffer_.get(), keep, kept);
    }
    char* const data = buffer_.get();
    base_ = keep = pos_ = data;
    end_ = data + kept;
    text_ = {};  // it may have pointed into the bytes just moved

    in_->read(data + kept, static_cast<std::streamsize>(want));
    const auto got = static_cast<std::size_t>(in_->gcount());
    if (in_->bad()) throw ZCFParseError(line_, "", ZCFParseError::kReadError);
    if (got < want) atEnd_ = true;
    end_ += got;
    return true;
}

void ZCFScanner::SetText(const char* begin, const char* end) {
    const std::size_t n = static_cast<std::size_t>(end - begin);
    if (std::memchr(begin, '\r', n) == nullptr) {
        text_ = std::string_view(begin, n);
        return;
    }
    // A CRLF line end reads as LF, and so does one whose CR was doubled (a
    // file converted twice): the text holds no CR before a line feed, which
    // a saved file could not give back.
    cleanText_.clear();
    cleanText_.reserve(n);
    for (const char* p = begin; p < end; ++p) {
        if (*p != '\r') {
            cleanText_.push_back(*p);
            continue;
        }
        const char* q = p;
        while (q < end && *q == '\r') ++q;
        if (q == end || *q != '\n') cleanText_.append(p, q);
        p = q - 1;
    }
    text_ = cleanText_;
}

std::int32_t ZCFScanner::Single(std::int32_t token) {
    text_ = std::string_view(pos_, 1);
    ++pos_;
    return token;
}

std::int32_t ZCFScanner::Next() {
    if (state_ != State::Normal) return ScanQuoted();
    for (;;) {
        // Blanks: consumed as they are read, so a refill keeps none of them.
        const char* p = pos_;
        std::size_t lines = 0;
        for (;;) {
            while (p < end_ && Is(*p, kBlank)) {
                lines += (*p == '\n');
                ++p;
            }
            if (p < end_ || !Refill(p)) break;
        }
        pos_ = p;
        if (lines != 0) AddLines(lines);
        if (p == end_) {
            text_ = {};
            return ZCFToken_EndOfInput;
        }

        switch (kStarts[static_cast<unsigned char>(*p)]) {
            case Start::Word:
                return ScanWord();
            case Start::Digit:
                return ScanNumber();
            case Start::DoubleQuote:
                state_ = State::DoubleQuoted;
                return Single('"');
            case Start::SingleQuote:
                state_ = State::SingleQuoted;
                return Single('\'');
            case Start::Slash:
                if (SkipComment()) continue;
                return Single('/');
            case Start::Nul:
                return Single(ZCFToken_NulByte);
            case Start::Other:
                break;
        }
        return Single(static_cast<unsigned char>(*p));
    }
}

// At "/": skips a comment through its line feed and answers true; answers
// false, reading nothing, when this is no comment.
bool ZCFScanner::SkipComment() {
    const char* start = pos_;
    for (;;) {
        if (end_ - start < 2) {
            if (Refill(start)) continue;
            return false;
        }
        if (start[1] != '/') return false;
        if (Offset(start) >= noLineFeedFrom_) return false;
        const auto* lf = static_cast<const char*>(
            std::memchr(start + 2, '\n', static_cast<std::size_t>(end_ - start - 2)));
        if (lf != nullptr) {
            AddLines(1);
            pos_ = lf + 1;
            return true;
        }
        if (Refill(start)) continue;
        // No line feed up to the end: neither this "//" nor any later one is
        // a comment. Remembering it keeps a run of slashes linear.
        noLineFeedFrom_ = Offset(start);
        pos_ = start;
        return false;
    }
}

std::int32_t ZCFScanner::ScanWord() {
    const char* start = pos_;
restart:
    const char* p = start + 1;
    while (p < end_ && Is(*p, kWordChar)) ++p;
    if (p == end_ && Refill(start)) goto restart;

    const std::string_view word(start, static_cast<std::size_t>(p - start));
    const FirstWord* first = FindFirstWord(word);
    if (first != nullptr && first->secondCount > 0) {
        // A two-word keyword: its first word, one or more blanks, its second
        // word. Always longer than the first word alone, so it wins.
        const char* q = p;
        while (q < end_ && Is(*q, kBlank)) ++q;
        if (q == end_ && Refill(start)) goto restart;
        if (q > p) {
            for (int i = 0; i < first->secondCount; ++i) {
                const std::string_view second = first->seconds[static_cast<std::size_t>(i)].word;
                if (static_cast<std::size_t>(end_ - q) < second.size() && Refill(start)) {
                    goto restart;
                }
                if (static_cast<std::size_t>(end_ - q) >= second.size() && SameBytes(q, second)) {
                    pos_ = q + second.size();
                    AddLines(CountLineFeeds(p, q));
                    SetText(start, pos_);
                    return first->seconds[static_cast<std::size_t>(i)].token;
                }
            }
        }
    }
    pos_ = p;
    text_ = word;
    if (first != nullptr && first->token != 0) return first->token;
    return ZCFToken_Text;
}

std::int32_t ZCFScanner::ScanNumber() {
    const char* start = pos_;
restart:
    // "0x" needs a hex digit after it to be a hexadecimal number.
    if (start[0] == '0' && end_ - start < 3 && Refill(start)) goto restart;
    if (start[0] == '0' && end_ - start >= 3 && start[1] == 'x' && Is(start[2], kHexDigit)) {
        const char* p = start + 2;
        std::uint64_t value = 0;
        for (; p < end_ && Is(*p, kHexDigit); ++p) {
            // Once past 32 bits the value only has to stay past them.
            if (value <= kNumberMax) value = value * 16 + HexValue(*p);
        }
        if (p == end_ && Refill(start)) goto restart;
        pos_ = p;
        text_ = std::string_view(start, static_cast<std::size_t>(p - start));
        if (value > kNumberMax) {
            hex_ = 0;
            return ZCFToken_HexTooLarge;
        }
        hex_ = static_cast<std::uint32_t>(value);
        return ZCFToken_Hex;
    }

    const char* p = start;
    std::uint64_t value = 0;
    for (; p < end_ && Is(*p, kDigit); ++p) {
        if (value <= kNumberMax) value = value * 10 + static_cast<unsigned>(*p - '0');
    }
    if (p == end_ && Refill(start)) goto restart;
    pos_ = p;
    text_ = std::string_view(start, static_cast<std::size_t>(p - start));
    if (value > kNumberMax) {
        decimal_ = 0;
        return ZCFToken_DecimalTooLarge;
    }
    decimal_ = static_cast<std::uint32_t>(value);
    return ZCFToken_Decimal;
}

std::int32_t ZCFScanner::ScanQuoted() {
    const char quote = state_ == State::DoubleQuoted ? '"' : '\'';
    const char* start = pos_;
    for (;;) {
        if (start == end_) {
            if (Refill(start)) continue;
            text_ = {};
            return ZCFToken_EndOfInput;
        }
        if (*start == quote) {
            state_ = State::Normal;
            return Single(static_cast<unsigned char>(quote));
        }
        // One pass: the closing quote, the line feeds and any carriage return.
        const char* p = start;
        std::size_t lines = 0;
        bool cr = false;
        for (; p < end_ && *p != quote; ++p) {
            lines += (*p == '\n');
            cr |= (*p == '\r');
        }
        if (p == end_ && Refill(start)) continue;
        pos_ = p;
        if (lines != 0) AddLines(lines);
        if (cr) {
            SetText(start, p);
        } else {
            text_ = std::string_view(start, static_cast<std::size_t>(p - start));
        }
        return ZCFToken_Text;
    }
}

namespace {

#if defined(__SSE2__)
// A quoted text is searched 16 bytes at a time where that many are in hand:
// its length then costs no branch per byte.
constexpr std::ptrdiff_t kChunk = 16;

inline __m128i LoadChunk(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// A bit per byte of the chunk that is the byte c.
inline unsigned BytesOf(__m128i chunk, char c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(c))));
}
#endif

// The first byte from p that is the quote or a line end; end when none is.
inline const char* FindQuoteOrLineEnd(const char* p, const char* end, char quote) {
#if defined(__SSE2__)
    for (; end - p >= kChunk; p += kChunk) {
        const __m128i chunk = LoadChunk(p);
        const unsigned stops = BytesOf(chunk, quote) | BytesOf(chunk, '\n') | BytesOf(chunk, '\r');
        if (stops != 0) return p + std::countr_zero(stops);
    }
#endif
    const std::uint8_t stop = kLineEnd | (quote == '"' ? kDoubleQuote : kSingleQuote);
    while (p < end && !Is(*p, stop)) ++p;
    return p;
}

// A reader of the bytes in hand for the phrases: only a phrase that matches
// in full moves the scanner to where the cursor stands.
struct PhraseCursor {
    const char* p;
    const char* end;
    std::size_t lines = 0;

    void SkipBlanks() {
        for (; p < end && Is(*p, kBlank); ++p) lines += (*p == '\n');
    }
    // Blanks and the character.
    bool Char(char c) {
        SkipBlanks();
        if (p == end || *p != c) return false;
        ++p;
        return true;
    }
    // Blanks and a decimal of at most 65535 that ends in hand, before
    // anything but a digit or a word ("0x" starts a hexadecimal number).
    bool Decimal16(std::uint16_t& value) {
        SkipBlanks();
        if (p == end || !Is(*p, kDigit)) return false;
        std::uint32_t v = 0;
        for (; p < end && Is(*p, kDigit) && v <= 0xFFFF; ++p) {
            v = v * 10 + static_cast<unsigned>(*p - '0');
        }
        if (p == end || v > 0xFFFF || Is(*p, kDigit | kWordStart)) return false;
        value = static_cast<std::uint16_t>(v);
        return true;
    }
    // One decimal or more, each after blanks and at most one ",", appended to
    // the list while it has room; it ends before the next byte in hand (after
    // blanks) that is neither "," nor a digit.
    bool Decimals(std::vector<std::uint16_t>& list, std::size_t room) {
        const std::size_t before = list.size();
        for (;;) {
            SkipBlanks();
            if (p == end) return false;
            const bool comma = *p == ',';
            if (!comma && !Is(*p, kDigit)) return list.size() > before;
            if (comma) ++p;
            std::uint16_t value = 0;
            if (!Decimal16(value) || list.size() - before == room) return false;
            list.push_back(value);
        }
    }
    // A word starts at the next byte in hand (after blanks).
    bool AtWord() {
        SkipBlanks();
        return p < end && Is(*p, kWordStart);
    }
};

}  // namespace

void ZCFScanner::Take(const char* to, std::size_t lines) {
    pos_ = to;
    if (lines != 0) AddLines(lines);
}

bool ZCFScanner::TakeQuotedRun(std::string_view& text, char opening) {
    PhraseCursor cursor{pos_, end_};
    char quote = opening;
    if (opening == 0) {
        if (state_ == State::Normal) return false;
        quote = state_ == State::DoubleQuoted ? '"' : '\'';
    } else if (state_ != State::Normal || !cursor.Char(opening)) {
        return false;
    }
    const char* const begin = cursor.p;
    const char* const p = FindQuoteOrLineEnd(begin, end_, quote);
    // The end of the bytes in hand, an empty text or a line end: token by
    // token.
    if (p == end_ || p == begin || Is(*p, kLineEnd)) return false;
    Take(p + 1, cursor.lines);
    // Both set from one value: reading text_ back right after writing it
    // waits for the write.
    const std::string_view taken(begin, static_cast<std::size_t>(p - begin));
    text_ = taken;
    text = taken;
    state_ = State::Normal;
    return true;
}

bool ZCFScanner::TakeKeyword(std::int32_t token) {
    if (state_ != State::Normal || token < ZCFToken_Set || token > ZCFToken_SubVM) return false;
    const auto plain = static_cast<std::size_t>(token - ZCFToken_Set);
    const std::string_view word = kPlainKeywords[plain];
    if (word.empty()) return false;
    PhraseCursor cursor{pos_, end_};
    cursor.SkipBlanks();
    const char* const p = cursor.p;
    // The blanks are passed over whatever follows them, as Next would.
    Take(p, cursor.lines);
    // The byte after the word must be in hand: a word character there makes
    // a longer bare word.
    const auto inHand = static_cast<std::size_t>(end_ - p);
    if (inHand <= word.size() ||
        !(inHand >= kWordBytes ? SamePlainWord(p, plain, word) : SameBytes(p, word)) ||
        Is(p[word.size()], kWordChar)) {
        return false;
    }
    Take(p + word.size(), 0);
    text_ = std::string_view(p, word.size());
    return true;
}

bool ZCFScanner::TakeDecimal16(std::uint16_t& value) {
    if (state_ != State::Normal) return false;
    PhraseCursor cursor{pos_, end_};
    cursor.SkipBlanks();
    const char* const begin = cursor.p;
    if (!cursor.Decimal16(value)) return false;
    Take(cursor.p, cursor.lines);
    text_ = std::string_view(begin, static_cast<std::size_t>(cursor.p - begin));
    decimal_ = value;
    return true;
}

bool ZCFScanner::TakeDecimalList(std::vector<std::uint16_t>& list, std::size_t room,
                                 bool withOpening) {
    if (state_ != State::Normal) return false;
    const std::size_t before = list.size();
    PhraseCursor cursor{pos_, end_};
    if ((!withOpening || cursor.Char('(')) && cursor.Decimals(list, room) && cursor.Char(')')) {
        Take(cursor.p, cursor.lines);
        text_ = std::string_view(cursor.p - 1, 1);
        return true;
    }
    list.resize(before);
    return false;
}

bool ZCFScanner::TakeArrowList(std::uint16_t& from, std::vector<std::uint16_t>& list,
                               std::size_t room) {
    if (state_ != State::Normal) return false;
    const std::size_t before = list.size();
    PhraseCursor cursor{pos_, end_};
    if (cursor.Decimal16(from) && cursor.Char('-') && cursor.Char('>') &&
        cursor.Decimals(list, room) && cursor.AtWord()) {
        Take(cursor.p, cursor.lines);
        text_ = {};
        return true;
    }
    list.resize(before);
    return false;
}

}  // namespace qv
