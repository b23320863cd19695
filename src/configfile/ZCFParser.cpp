/*
 * Recursive-descent parser that reads configuration text from the scanner and turns each statement
 * into builder calls, building no tree in between. One token is held in token_ and tested by the
 * Parse methods; shortcuts that take a whole quoted text or list from the scanner sit beside a
 * token-by-token path for the same grammar. Names of devices and virtual matrices enter two tables
 * as their headers are read, so a reference by name works only after its declaration. The first
 * error leaves as a ZCFParseError with line and text, and builder calls already made are not
 * undone. List and text buffers are members reused between statements.
 */
#include "configfile/ZCFParser.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "configfile/ZCFScanner.h"
#include "foundation/TextHelpers.h"
#include "modelaccess/ZCFParseError.h"

namespace qv {

namespace {

// Upper bounds handed to TakeDecimal and PeekDecimal. They are what makes the narrowing casts
// after a decimal lossless: 65535 passes kMax16, while 65536 fails as out of range instead of
// wrapping to 0.
constexpr std::uint32_t kMax8 = std::numeric_limits<std::uint8_t>::max();
constexpr std::uint32_t kMax16 = std::numeric_limits<std::uint16_t>::max();
constexpr std::uint32_t kMax32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kMaxProductType = std::numeric_limits<std::int32_t>::max();

// Keeps an absent text (nullopt) apart from an empty one (""), which the builder receives as
// different values. The result points into the given string, so that optional must stay alive and
// unchanged until the builder call returns.
ZCFText View(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return std::string_view(*text);
}

// Compared in place: node names are a few characters, shorter than the call
// of a library comparison.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

}  // namespace

// maxListLength bounds each number, VM and address list the parser gathers, so that a short piece
// of text such as a wide range cannot grow a buffer without limit. Scanner and builder are held by
// reference and must outlive the parser.
ZCFParser::ZCFParser(ZCFScanner& scanner, ZCFBuilder& builder, std::size_t maxListLength)
    : scanner_(scanner), builder_(builder), maxListLength_(maxListLength) {}

// --- Tokens -----------------------------------------------------------------

void ZCFParser::Advance() { token_ = scanner_.Next(); }

// Moves on as Advance does, but first lets the scanner try one expected keyword. The keyword is
// only a guess: when it does not match, the ordinary Next reads whatever is there, so a wrong
// guess changes the cost and not the result.
void ZCFParser::AdvanceExpecting(std::int32_t keyword) {
    token_ = scanner_.TakeKeyword(keyword) ? keyword : scanner_.Next();
}

// Moves on only on a match, so a caller can try alternatives one after the other and the token
// stays at hand for the next try. Expect is the same test with a syntax error in place of false.
bool ZCFParser::Accept(std::int32_t token) {
    if (token_ != token) return false;
    Advance();
    return true;
}

void ZCFParser::Expect(std::int32_t token) {
    if (!Accept(token)) SyntaxError();
}

// Counts a decimal that is too large as a decimal too, so that the grammar takes the number's
// branch and PeekDecimal then reports a range error. Without that, the same digits would end in a
// plain syntax error. AtHex does likewise.
bool ZCFParser::AtDecimal() const {
    return token_ == ZCFToken_Decimal || token_ == ZCFToken_DecimalTooLarge;
}

bool ZCFParser::AtName() const { return token_ == ZCFToken_Text || token_ == '\''; }

bool ZCFParser::AtHex() const {
    return token_ == ZCFToken_Hex || token_ == ZCFToken_HexTooLarge;
}

bool ZCFParser::AtNodeRef() const { return AtHex() || AtName(); }

// Reports the line and text of the scanner's current position, so it has to be called before
// moving past the token at fault. Where a name is judged later, the callers keep its line and text
// and throw on their own.
void ZCFParser::Fail(const char* message) const {
    // A NUL byte would end the text of the error where it is printed.
    const std::string_view text = token_ == ZCFToken_NulByte ? "\\0" : scanner_.Text();
    throw ZCFParseError(scanner_.Line(), text, message);
}

void ZCFParser::SyntaxError() const { Fail(ZCFParseError::kSyntaxError); }

// --- Phrases ----------------------------------------------------------------

std::uint32_t ZCFParser::PeekDecimal(std::uint32_t max) const {
    // The range is judged while the number is still the current token, so the error carries the
    // number itself and its line. TakeDecimal moves on only after the check has passed.
    if (token_ == ZCFToken_DecimalTooLarge) Fail(ZCFParseError::kNumberOutOfRange);
    if (token_ != ZCFToken_Decimal) SyntaxError();
    const std::uint32_t value = scanner_.Decimal();
    if (value > max) Fail(ZCFParseError::kNumberOutOfRange);
    return value;
}

std::uint32_t ZCFParser::TakeDecimal(std::uint32_t max) {
    const std::uint32_t value = PeekDecimal(max);
    Advance();
    return value;
}

std::uint16_t ZCFParser::TakeDecimal16() { return static_cast<std::uint16_t>(TakeDecimal(kMax16)); }

std::uint8_t ZCFParser::TakeDecimal8() { return static_cast<std::uint8_t>(TakeDecimal(kMax8)); }

// Has no upper limit of its own: a value the scanner holds as hexadecimal is given back whole in
// 32 bits. Like PeekDecimal it leaves the token in place, which the board statements use to report
// a refused id at the id.
std::uint32_t ZCFParser::PeekHex() const {
    if (token_ == ZCFToken_HexTooLarge) Fail(ZCFParseError::kNumberOutOfRange);
    if (token_ != ZCFToken_Hex) SyntaxError();
    return scanner_.Hex();
}

std::uint32_t ZCFParser::TakeHex() {
    const std::uint32_t value = PeekHex();
    Advance();
    return value;
}

// A decimal of 16 bits or a hexadecimal number of 32.
std::uint32_t ZCFParser::TakeNumber() {
    if (AtHex()) return TakeHex();
    return TakeDecimal16();
}

// The text between the quote just taken and its closing quote: a quote
// right after the opening one is the empty text.
std::string ZCFParser::TakeQuotedText(std::int32_t quote) {
    std::string text;
    TakeQuotedTextInto(quote, text);
    return text;
}

// At an opening quote: the text up to the closing quote, which is taken too.
void ZCFParser::TakeQuotedInto(std::int32_t quote, std::string& text) {
    std::string_view run;
    // The shortcut takes the text together with its closing quote, so one Advance is enough
    // afterwards. The run is a view of the scanner's text and is checked and copied before that
    // Advance. If the shortcut fails, the token path starts again at the opening quote, which is
    // still the current token.
    if (scanner_.TakeQuotedRun(run)) {
        if (quote == '\'') CheckName(run, scanner_.Line());
        text.assign(run);
        Advance();
        return;
    }
    Expect(quote);
    TakeQuotedTextInto(quote, text);
}

void ZCFParser::TakeQuotedTextInto(std::int32_t quote, std::string& text) {
    if (Accept(quote)) {
        // The target is often a buffer that still holds the text of an earlier statement, so an
        // empty quoted text has to clear it explicitly.
        text.clear();
        return;
    }
    if (token_ != ZCFToken_Text) SyntaxError();
    // Single quotes hold names.
    if (quote == '\'') CheckName(scanner_.Text(), scanner_.Line());
    text.assign(scanner_.Text());
    Advance();
    Expect(quote);
}

void ZCFParser::CheckName(std::string_view text, std::int32_t endLine) const {
    // These three characters are refused in names in single quotes only; double-quoted
    // descriptions and serial numbers do not come through this check.
    const auto refused = [](char c) { return c == '\0' || c == '\n' || c == '\r'; };
    if (std::none_of(text.begin(), text.end(), refused)) return;
    // The line where the name starts.
    const auto lineFeeds = std::count(text.begin(), text.end(), '\n');
    throw ZCFParseError(endLine - static_cast<std::int32_t>(lineFeeds), Printable(text),
                        ZCFParseError::kLineBreakInName);
}

// Returns the name with its line, because most uses judge it only after later tokens have been
// read, when the scanner's own line may have moved on. A name comes either in single quotes or as
// one bare word; the bare word needs no closing quote and is not put through CheckName.
ZCFParser::Name ZCFParser::TakeName() {
    if (token_ == '\'') {
        std::string_view run;
        if (scanner_.TakeQuotedRun(run)) {
            CheckName(run, scanner_.Line());
            Name name{std::string(run), scanner_.Line()};
            Advance();
            return name;
        }
        Advance();
        // The line where the text ends.
        const std::int32_t line = scanner_.Line();
        std::string text = TakeQuotedText('\'');
        return Name{std::move(text), line};
    }
    if (token_ != ZCFToken_Text) SyntaxError();
    Name name{std::string(scanner_.Text()), scanner_.Line()};
    Advance();
    return name;
}

std::optional<std::string> ZCFParser::TakeDescription() {
    if (token_ != '"') return std::nullopt;
    std::string text;
    TakeQuotedInto('"', text);
    return text;
}

// On false the buffer is left as it was and may still hold the name of an earlier channel or
// preset. Callers therefore have to go by the returned flag and not by whether the buffer is
// empty.
bool ZCFParser::TakeOptionalNameInto(std::string& text) {
    if (token_ == '\'') {
        TakeQuotedInto('\'', text);
        return true;
    }
    if (token_ != ZCFToken_Text) return false;
    text.assign(scanner_.Text());
    Advance();
    return true;
}

bool ZCFParser::TakeDescriptionInto(std::string& text) {
    if (token_ != '"') return false;
    TakeQuotedInto('"', text);
    return true;
}

namespace {

// A builder's call whose refusal (an unplaced error) is placed at the name
// the statement gives.
template <class Call>
void PlacedAt(std::int32_t line, std::string_view text, Call&& call) {
    try {
        call();
    } catch (const ZCFParseError& e) {
        // An error that already has a place keeps it and passes on unchanged; only an unplaced one
        // is given this line and text. Exceptions of other types are not caught here at all.
        if (e.IsPlaced()) throw;
        throw e.At(line, text);
    }
}

}  // namespace

// Turns a word into its code through the builder's tables and gives an unknown word's error the
// line and text passed in. The word may thus have been read earlier, as the flag word in
// ParseVMSet is, and still be reported where it stood.
std::int32_t ZCFParser::LookUp(std::string_view word, std::int32_t line, int table) const {
    try {
        return ZCFBuilder::Lookup(word, table);
    } catch (const ZCFParseError& e) {
        if (e.IsPlaced()) throw;
        throw e.At(line, word);
    }
}

// A bare word of the table, looked up while it is the token at hand.
std::int32_t ZCFParser::TakeSymbol(int table) {
    if (token_ != ZCFToken_Text) SyntaxError();
    const std::int32_t code = LookUp(scanner_.Text(), scanner_.Line(), table);
    Advance();
    return code;
}

// Reads a reference without resolving it, so that ParseVMSet can check the rest of its syntax
// first. An address in hexadecimal needs no declaration, and Resolve hands it back as it is.
ZCFParser::NodeRef ZCFParser::ReadNodeRef() {
    if (AtHex()) return NodeRef{std::nullopt, TakeHex()};
    return NodeRef{TakeName(), 0};
}

std::uint32_t ZCFParser::Resolve(const NodeRef& ref) const {
    if (!ref.name) return ref.address;
    const std::uint32_t* const address = nodeNames_.Find(ref.name->text);
    if (address == nullptr) {
        // Uses the line stored with the name, since the scanner may have moved on by the time the
        // reference is resolved.
        throw ZCFParseError(ref.name->line, ref.name->text, ZCFParseError::kUndeclaredNode);
    }
    return *address;
}

// Combines ReadNodeRef and Resolve without copying the name in the usual case. It looks first
// among the few recently used names and then in the table of declared ones. likelyNext is passed
// on to AdvanceExpecting as the keyword tried first after the reference.
std::uint32_t ZCFParser::TakeNodeRef(std::int32_t likelyNext) {
    if (AtHex()) return TakeHex();
    // The name is looked up where the scanner holds it; it is copied only
    // for the error of a name not declared.
    const bool quoted = token_ == '\'';
    std::string_view text;
    // A quoted name is mostly taken whole, with its closing quote.
    const bool whole = quoted && scanner_.TakeQuotedRun(text);
    if (!whole) {
        if (quoted) {
            Advance();
            // A second quote directly after the first is the empty name. There is no text token to
            // look up in that case, so it goes through Resolve like any other name and fails there
            // unless an empty name was declared.
            if (token_ == '\'') {
                const std::int32_t line = scanner_.Line();
                Advance();
                return Resolve(NodeRef{Name{std::string(), line}, 0});
            }
        }
        if (token_ != ZCFToken_Text) SyntaxError();
        text = scanner_.Text();
    }
    std::uint32_t address = 0;
    // text is a view of what the scanner holds at this moment, so both look-ups have to be
    // finished before the scanner moves on.
    const auto recent = std::find_if(recentNodes_.begin(), recentNodes_.end(),
                                     [text](const RecentNode& r) { return r.set && SameText(r.name, text); });
    if (recent != recentNodes_.end()) {
        address = recent->address;
    } else {
        const std::uint32_t* const declared = nodeNames_.Find(text);
        if (declared == nullptr) {
            // The name is copied before Advance because the view does not outlast it. Expecting
            // the closing quote before Resolve means that a missing quote is reported as a syntax
            // error ahead of the undeclared name.
            NodeRef ref{Name{std::string(text), scanner_.Line()}, 0};
            Advance();
            if (quoted && !whole) Expect('\'');
            return Resolve(ref);
        }
        address = *declared;
        // The slots are filled in turn and the oldest is overwritten. With four slots, for
        // example, the fifth new name would replace the first. Names that were not found are not
        // stored, so a later declaration of them is seen.
        RecentNode& slot = recentNodes_[nextRecentNode_];
        nextRecentNode_ = (nextRecentNode_ + 1) % recentNodes_.size();
        slot.name.assign(text);
        slot.address = address;
        slot.set = true;
    }
    // Read token by token, the text is still current here and its closing quote is yet to come. A
    // name taken whole, or a bare word, has nothing left to close, so the next token can be tried
    // as the likely keyword at once.
    if (quoted && !whole) {
        Advance();
        Expect('\'');
    } else {
        AdvanceExpecting(likelyNext);
    }
    return address;
}

// Has to run whenever nodeNames_ changes. Otherwise a name that was used recently could go on
// giving the address it had before the change.
void ZCFParser::ForgetRecentNodes() {
    for (RecentNode& recent : recentNodes_) recent.set = false;
}

// VM names have a table of their own, apart from the device names, so the same name may stand for
// a device and a VM, and the place of the reference decides which is meant. A name has to be
// defined earlier in the file, or belong to the block being read.
std::uint16_t ZCFParser::TakeVMRef() {
    if (AtHex()) return static_cast<std::uint16_t>(TakeHex());
    if (AtDecimal()) return TakeDecimal16();
    const Name name = TakeName();
    const std::uint32_t* const number = vmNames_.Find(name.text);
    if (number == nullptr) throw ZCFParseError(name.line, name.text, ZCFParseError::kUndefinedVM);
    return static_cast<std::uint16_t>(*number);
}

// A decimal of 8 bits, a name (0) or nothing (0).
std::uint8_t ZCFParser::TakeModifier() {
    if (AtDecimal()) return TakeDecimal8();
    if (AtName()) TakeName();
    return 0;
}

ConnectorDirection ZCFParser::TakeDirection() {
    // DirectionOf comes first because it refuses any other word while that word is still the
    // current token; only then is the word taken.
    const ConnectorDirection direction = DirectionOf(token_);
    Advance();
    return direction;
}

// The direction word's direction, not taken.
ConnectorDirection ZCFParser::DirectionOf(std::int32_t token) const {
    switch (token) {
        case ZCFToken_Input:
            return ConnectorDirection_Input;
        case ZCFToken_Output:
            return ConnectorDirection_Output;
        case ZCFToken_Channel:
            return ConnectorDirection_Both;
        default:
            SyntaxError();
    }
}

template <typename T>
void ZCFParser::CheckRoom(const std::vector<T>& list, std::size_t count) const {
    // The subtraction form avoids overflow, and the first test keeps the subtraction from going
    // below zero. With a limit of 10 and 8 items in the list, 3 more fail because 8 > 10 - 3,
    // while 2 more pass.
    if (count > maxListLength_ || list.size() > maxListLength_ - count) {
        Fail(ZCFParseError::kListTooLong);
    }
}

// Items, at least one: a decimal, a range "a..b" (nothing when a > b), or ","
// and one decimal. "1, 3..5" stops the list before the range's dots.
void ZCFParser::TakeNumberList(std::vector<std::uint16_t>& list) {
    if (!AtDecimal() && token_ != ',') SyntaxError();
    do {
        const bool afterComma = Accept(',');
        const std::uint16_t first = TakeDecimal16();
        // A number after a comma is added without looking for dots, which is what ends "1, 3..5"
        // at 3 with the dots still unread. Numbers separated by blanks alone may each start a
        // range: "1..3 7..8" gives 1, 2, 3, 7, 8.
        if (afterComma || !Accept('.')) {
            CheckRoom(list, 1);
            list.push_back(first);
            continue;
        }
        Expect('.');
        // The end of the range is only peeked at, so a list that would grow too long is reported
        // at this number. The room for the whole range is checked before its first item is added:
        // "3..5" asks for (5 - 3) + 1 = 3 places.
        const auto last = static_cast<std::uint16_t>(PeekDecimal(kMax16));
        if (first <= last) {
            CheckRoom(list, static_cast<std::size_t>(last - first) + 1);
            // Counted in 32 bits, so that a range ending at 65535 ends.
            for (std::uint32_t n = first; n <= last; ++n) {
                list.push_back(static_cast<std::uint16_t>(n));
            }
        }
        Advance();
    } while (AtDecimal() || token_ == ',');
}

// "(" number list ")", mostly read in one go; then the next token, the
// keyword likelyNext tried first.
void ZCFParser::TakeParenthesizedList(std::vector<std::uint16_t>& list, std::int32_t likelyNext) {
    // The token path below reads the list again from the "(", so the shortcut may only be used as
    // long as a failed TakeDecimalList leaves both the list and the scanner's position as they
    // were. likelyNext serves the shortcut only; the other path ends with a plain Advance inside
    // Expect.
    if (token_ == '(' && scanner_.TakeDecimalList(list, Room(list))) {
        AdvanceExpecting(likelyNext);
        return;
    }
    Expect('(');
    TakeNumberList(list);
    Expect(')');
}

// The same after the keyword that is the current token.
void ZCFParser::TakeListAfterKeyword(std::vector<std::uint16_t>& list, std::int32_t likelyNext) {
    // The "(" has not been read yet at this point, unlike in TakeParenthesizedList, where it is
    // the current token. On failure the keyword is passed with Advance and the list gets its
    // second try there.
    if (scanner_.TakeDecimalList(list, Room(list), true)) {
        AdvanceExpecting(likelyNext);
        return;
    }
    Advance();
    TakeParenthesizedList(list, likelyNext);
}

std::size_t ZCFParser::Room(const std::vector<std::uint16_t>& list) const {
    // Gives 0 for a full list. A bare subtraction on an unsigned size would turn a list beyond the
    // limit into an enormous amount of room.
    return list.size() < maxListLength_ ? maxListLength_ - list.size() : std::size_t{0};
}

// "{" VM reference, "," VM reference, ... "}".
void ZCFParser::TakeVMList(std::vector<std::uint16_t>& list) {
    Expect('{');
    // The body runs before the first test, so the list holds at least one VM: "{}" is a syntax
    // error.
    do {
        CheckRoom(list, 1);
        list.push_back(TakeVMRef());
    } while (Accept(','));
    Expect('}');
}

// --- The file ---------------------------------------------------------------

int ZCFParser::Parse() {
    // Everything an earlier run left behind is dropped, including one that ended in an exception
    // halfway through a statement with its buffers filled. Names of one file are therefore not
    // visible to the next.
    nodeNames_.Clear();
    ForgetRecentNodes();
    vmNames_.Clear();
    numbers_.clear();
    connectors_.clear();
    addresses_.clear();
    matrixFlags_.clear();
    defaultMapping_ = ZCFMappingClass::Sequential;

    Advance();
    for (;;) {
        switch (token_) {
            case ZCFToken_EndOfInput:
                // The only way to return is the end of input between statements, so the result is
                // 0 whenever there is one; failures leave as exceptions. An end of input within a
                // block is met by that block's methods and is a syntax error there.
                return 0;
            case ZCFToken_Set:
                ParseNamespace();
                break;
            case ZCFToken_Signal:
                ParseSignal();
                break;
            case ZCFToken_Aggregate:
                ParseAggregateSignal();
                break;
            case ZCFToken_Declare:
                ParseDeclare();
                break;
            case ZCFToken_Define:
                ParseDefine();
                break;
            default:
                SyntaxError();
        }
    }
}

// "set namespace =" and "export", "local" or nothing.
void ZCFParser::ParseNamespace() {
    Advance();
    Expect(ZCFToken_Namespace);
    Expect('=');
    // Both words are optional and the choice is not passed to the builder; the statement is
    // checked for its form and then dropped.
    if (!Accept(ZCFToken_Export)) Accept(ZCFToken_Local);
}

// "signal" name description "=" word.
void ZCFParser::ParseSignal() {
    Advance();
    const Name name = TakeName();
    const auto description = TakeDescription();
    Expect('=');
    const auto type = static_cast<ConnectorSignalType>(TakeSymbol(ZCFBuilder::kSignalTypeTable));
    // name and description are locals that live until this call returns, which is as long as the
    // views given to the builder are good for. The type word has already been looked up, so an
    // unknown type stops the statement before the builder hears of it.
    builder_.DefineSignal(type, name.text, View(description));
}

// "aggregate signal" name description "=" and one or more component names.
void ZCFParser::ParseAggregateSignal() {
    Advance();
    Expect(ZCFToken_Signal);
    const Name name = TakeName();
    const auto description = TakeDescription();
    Expect('=');
    // The first component is read before the aggregate is opened, so a statement without any
    // component fails without a call to the builder. Further names belong to the aggregate until a
    // token comes that is not a name.
    const Name first = TakeName();
    builder_.BeginAggregateSignal(name.text, View(description));
    builder_.AddAggregateComponent(first.text);
    while (AtName()) builder_.AddAggregateComponent(TakeName().text);
}

// "end" and the word of the block, then the builder's verdict on the node.
void ZCFParser::EndBlock(std::int32_t block) {
    Expect(ZCFToken_End);
    // The block word is compared but not yet taken, so that a node the builder rejects in End is
    // reported at the closing line instead of at whatever follows it.
    if (token_ != block) SyntaxError();
    if (!builder_.End()) Fail(ZCFParseError::kInvalidNode);
    Advance();
}

// --- Devices ----------------------------------------------------------------

void ZCFParser::ParseDeclare() {
    Advance();
    ZoCoreRootNode kind = ZoCoreRootNode_Matrix;
    switch (token_) {
        case ZCFToken_FrontPanel:
            kind = ZoCoreRootNode_FrontPanel;
            Advance();
            break;
        case ZCFToken_PowerSupply:
            kind = ZoCoreRootNode_PowerSupply;
            Advance();
            break;
        case ZCFToken_StatusPanel:
            kind = ZoCoreRootNode_StatusPanel;
            Advance();
            break;
        case ZCFToken_Matrix:
            // The writer's word for a kind-0 enclosure is a keyword; it reads
            // as the table's "matrix", so that such a file opens again.
            kind = static_cast<ZoCoreRootNode>(
                LookUp(scanner_.Text(), scanner_.Line(), ZCFBuilder::kNodeKindTable));
            Advance();
            break;
        default:
            kind = static_cast<ZoCoreRootNode>(TakeSymbol(ZCFBuilder::kNodeKindTable));
            break;
    }
    Name name = TakeName();
    const auto description = TakeDescription();
    const std::uint32_t address = TakeHex();
    // The name is entered in the table only after the builder has accepted the node, and before
    // the body is read, so statements in the body can already refer to the device itself. The
    // recent names are forgotten because the table has changed.
    PlacedAt(name.line, name.text,
             [&] { builder_.Declare(kind, address, name.text, View(description)); });
    nodeNames_.Assign(name.text, address);
    ForgetRecentNodes();

    if (Accept(ZCFToken_ProductType)) {
        Expect('=');
        // Limited to the largest signed 32-bit value, so the cast cannot produce a negative
        // product type.
        builder_.SetProductType(static_cast<std::int32_t>(TakeDecimal(kMaxProductType)));
    }
    while (token_ != ZCFToken_End) ParseDeviceStatement();
    EndBlock(ZCFToken_Declare);
}

// Reads one statement of a device block and relies on the caller to stop at "end". A token that
// starts no statement, the end of input included, is a syntax error, which is also what keeps the
// caller's loop from running on forever.
void ZCFParser::ParseDeviceStatement() {
    switch (token_) {
        case ZCFToken_Input:
        case ZCFToken_Output: {
            const bool input = token_ == ZCFToken_Input;
            Advance();
            Expect(ZCFToken_Slot);
            Expect(ZCFToken_Size);
            Expect('=');
            const std::uint16_t size = TakeDecimal16();
            if (input) {
                builder_.SetInputSlotSize(size);
            } else {
                builder_.SetOutputSlotSize(size);
            }
            return;
        }
        case ZCFToken_SerialPort:
            ParseSerialPort();
            return;
        case ZCFToken_Internal:
        case ZCFToken_External:
            ParseTopology();
            return;
        case ZCFToken_Binding:
            Advance();
            Expect('=');
            builder_.AddBinding(TakeNodeRef());
            return;
        case ZCFToken_Monitor: {
            Advance();
            const std::uint16_t vm = TakeVMRef();
            const ConnectorDirection direction = TakeDirection();
            const std::uint16_t channel = TakeDecimal16();
            // Without an index the builder is given 0, the same value as for a written "index 0".
            const std::uint16_t index = Accept(ZCFToken_Index) ? TakeDecimal16() : 0;
            builder_.SetMonitor(direction, index, vm, channel);
            return;
        }
        case ZCFToken_VMBinding: {
            Advance();
            const std::uint8_t modifier = TakeModifier();
            Expect('=');
            builder_.SetVMBinding(TakeVMRef(), modifier);
            return;
        }
        case ZCFToken_Button:
            ParseButton();
            return;
        case ZCFToken_Password:
            ParsePassword();
            return;
        case ZCFToken_Source:
        case ZCFToken_Destination:
        case ZCFToken_Text: {
            ZoCoreKeyClass kind = ZoCoreKeyClass_Source;
            if (token_ == ZCFToken_Text) {
                // "source" and "destination" arrive as tokens of their own, while other kinds of
                // key come as bare words and are looked up in the table.
                kind = static_cast<ZoCoreKeyClass>(TakeSymbol(ZCFBuilder::kKeyKindTable));
            } else {
                if (token_ == ZCFToken_Destination) kind = ZoCoreKeyClass_Destination;
                Advance();
            }
            Expect(ZCFToken_Button);
            const std::uint16_t key = TakeDecimal16();
            Expect('=');
            builder_.MapKey(kind, key, TakeDecimal16());
            return;
        }
        case ZCFToken_IOSlot:
        case ZCFToken_CenterSlot:
        case ZCFToken_CPUSlot: {
            const std::int32_t which = token_;
            Advance();
            const std::uint16_t slot = TakeDecimal16();
            Expect('=');
            // The builder hears of the board while its id is the token at
            // hand, where a board it refuses is placed.
            const auto board = static_cast<std::uint16_t>(PeekHex());
            try {
                if (which == ZCFToken_IOSlot) {
                    builder_.SetIOSlot(slot, board);
                } else if (which == ZCFToken_CenterSlot) {
                    builder_.SetCenterSlot(slot, board);
                } else {
                    builder_.SetCPUSlot(slot, board);
                }
            } catch (const ZCFParseError& e) {
                // The same rule as in PlacedAt, written out because the place is the board id
                // still held by the scanner, which is read only when there is an error to place.
                if (e.IsPlaced()) throw;
                throw e.At(scanner_.Line(), scanner_.Text());
            }
            Advance();
            return;
        }
        case ZCFToken_Display:
            Advance();
            Expect('=');
            builder_.SetDisplay(TakeDecimal16());
            return;
        case ZCFToken_SerialNumber: {
            Advance();
            Expect('=');
            Expect('"');
            const std::string text = TakeQuotedText('"');
            builder_.SetSerialNumber(text);
            return;
        }
        case ZCFToken_SubVM: {
            Advance();
            const std::uint16_t position = TakeDecimal16();
            Expect('=');
            builder_.AddSubVM(position, TakeName().text);
            return;
        }
        default:
            SyntaxError();
    }
}

// "serial port" n, then its lines.
void ZCFParser::ParseSerialPort() {
    Advance();
    // The builder hears of the port first, and the settings that follow carry no port number, so
    // they belong to the port begun last.
    builder_.BeginSerialPort(TakeDecimal8());
    for (;;) {
        switch (token_) {
            case ZCFToken_Baud:
                Advance();
                Expect('=');
                builder_.SetBaud(TakeDecimal(kMax32));
                break;
            case ZCFToken_ControlClass:
                Advance();
                Expect('=');
                builder_.SetControlClass(TakeDecimal16());
                break;
            case ZCFToken_Mode: {
                Advance();
                Expect('=');
                ZoCoreSerialMode mode = ZoCoreSerialMode_Block232;
                // Four modes are keywords and come as their own tokens; any other mode has to be a
                // bare word of the builder's table.
                switch (token_) {
                    case ZCFToken_Block232:
                        mode = ZoCoreSerialMode_Block232;
                        Advance();
                        break;
                    case ZCFToken_Block422:
                        mode = ZoCoreSerialMode_Block422;
                        Advance();
                        break;
                    case ZCFToken_Character232:
                        mode = ZoCoreSerialMode_Character232;
                        Advance();
                        break;
                    case ZCFToken_Character422:
                        mode = ZoCoreSerialMode_Character422;
                        Advance();
                        break;
                    default:
                        mode = static_cast<ZoCoreSerialMode>(
                            TakeSymbol(ZCFBuilder::kSerialModeTable));
                        break;
                }
                builder_.SetSerialMode(mode);
                break;
            }
            case ZCFToken_FlowControl:
                Advance();
                Expect('=');
                builder_.SetFlowControl(
                    static_cast<ZoCoreSerialFlow>(TakeSymbol(ZCFBuilder::kFlowControlTable)));
                break;
            case ZCFToken_Set:
            case ZCFToken_Clear: {
                const bool set = token_ == ZCFToken_Set;
                Advance();
                const auto flag =
                    static_cast<std::uint8_t>(TakeSymbol(ZCFBuilder::kSerialFlagTable));
                Expect(ZCFToken_Mode);
                Expect(ZCFToken_Flag);
                if (set) {
                    builder_.SetSerialFlag(flag);
                } else {
                    builder_.ClearSerialFlag(flag);
                }
                break;
            }
            default:
                // The port has no closing word. The first token that is not one of its settings is
                // left in place, and ParseDeclare's loop goes on with it as the next device
                // statement.
                return;
        }
    }
}

// "internal" or "external" "topology", its sizes, its body, "end topology".
void ZCFParser::ParseTopology() {
    const ZCFTopologyKind kind =
        token_ == ZCFToken_Internal ? ZCFTopologyKind::Internal : ZCFTopologyKind::External;
    Advance();
    Expect(ZCFToken_Topology);
    if (Accept('(')) {
        const std::uint16_t a = TakeDecimal16();
        Expect(',');
        const std::uint16_t b = TakeDecimal16();
        Expect(',');
        const std::uint16_t c = TakeDecimal16();
        if (Accept(',')) {
            const std::uint16_t d = TakeDecimal16();
            Expect(',');
            const std::uint16_t e = TakeDecimal16();
            Expect(')');
            builder_.BeginSizedTopology(kind, a, b, c, d, e);
        } else {
            Expect(')');
            // The short form with three sizes doubles the first two: "(2, 3, 4)" is handed on as
            // 2, 2, 3, 3, 4. Five sizes are passed as written, and four are a syntax error because
            // a fourth number requires a comma and a fifth.
            builder_.BeginSizedTopology(kind, a, a, b, b, c);
        }
    } else {
        builder_.BeginTopology(kind);
    }

    if (Accept(ZCFToken_Base)) {
        builder_.SetTopologyBase();
    } else if (token_ == ZCFToken_Expandable || AtDecimal()) {
        // One or more split lines, or one replicated line.
        bool first = true;
        do {
            const std::uint8_t expandable = Accept(ZCFToken_Expandable) ? 1 : 0;
            const std::uint16_t a = TakeDecimal16();
            Expect(',');
            const std::uint16_t b = TakeDecimal16();
            // "replicate" is looked for on the first line only and ends the list, so a replicated
            // line stands alone. Split lines pass 0 in its place, and "expandable" is read anew
            // for each line.
            if (first && Accept(ZCFToken_Replicate)) {
                builder_.SetInternalTopology(a, b, TakeDecimal8(), expandable);
                break;
            }
            builder_.SetInternalTopology(a, b, 0, expandable);
            first = false;
        } while (token_ == ZCFToken_Expandable || AtDecimal());
    }

    while (token_ == ZCFToken_FrontLink || token_ == ZCFToken_BackLink) {
        const bool front = token_ == ZCFToken_FrontLink;
        Advance();
        Expect('(');
        const std::uint16_t a = TakeDecimal16();
        Expect(',');
        const std::uint16_t b = TakeDecimal16();
        Expect(')');
        if (front) {
            builder_.AddFrontLink(a, b);
        } else {
            builder_.AddBackLink(a, b);
        }
    }
    // The closing words are optional, because the token after the last link already shows that the
    // topology is over.
    Accept(ZCFToken_EndTopology);
}

// "button" n "binding" "=" and what the button does.
void ZCFParser::ParseButton() {
    Advance();
    const std::uint16_t button = TakeDecimal16();
    Expect(ZCFToken_Binding);
    Expect('=');
    switch (token_) {
        case ZCFToken_Macro:
            Advance();
            builder_.BindButtonMacro(button, TakeDecimal16());
            return;
        case ZCFToken_Preset:
            Advance();
            builder_.BindButtonPreset(button, TakeDecimal16());
            return;
        case ZCFToken_Nop:
            Advance();
            builder_.BindButtonNop(button);
            return;
        default:
            break;
    }
    // What is left is a button that acts on a VM. "button 3 binding = 2 1 input 5" gives button 3,
    // VM 2, modifier 1, direction input and channel 5. Without the 1 the modifier is 0, since the
    // direction word is neither a number nor a name.
    const std::uint16_t vm = TakeVMRef();
    const std::uint8_t modifier = TakeModifier();
    if (Accept(ZCFToken_Preset)) {
        builder_.BindButtonVMPreset(button, vm, modifier, TakeDecimal16());
        return;
    }
    const ConnectorDirection direction = TakeDirection();
    builder_.BindButtonSwitch(direction, button, vm, modifier, TakeDecimal16());
}

// "password" and an optional number n (index n - 1, 0 when absent), "=" and
// one or more digits.
void ZCFParser::ParsePassword() {
    Advance();
    std::uint16_t index = 0;
    if (AtDecimal()) {
        // The written number counts from 1 and the index from 0, so 65536 is still allowed here
        // and becomes 65535, the largest index. Zero has to be refused first, as 0 - 1 would wrap
        // around. "password 2 = 1 2 3" sets index 1 with the numbers 1, 2, 3.
        const std::uint32_t number = PeekDecimal(kMax16 + 1);
        if (number == 0) Fail(ZCFParseError::kNumberOutOfRange);
        index = static_cast<std::uint16_t>(number - 1);
        Advance();
    }
    Expect('=');
    numbers_.clear();
    do {
        // The numbers are separated by what the scanner reads as one decimal each: "1 2" gives two
        // entries, "12" a single one.
        CheckRoom(numbers_, 1);
        numbers_.push_back(TakeDecimal16());
    } while (AtDecimal());
    builder_.SetPassword(index, numbers_, 0);
    numbers_.clear();
}

// --- Virtual matrices -------------------------------------------------------

void ZCFParser::ParseDefine() {
    Advance();
    Name name = TakeName();
    const auto description = TakeDescription();
    const std::uint32_t number = TakeNumber();
    PlacedAt(name.line, name.text, [&] {
        builder_.Declare(ZoCoreRootNode_VirtualMatrix, number, name.text, View(description));
    });
    // Entered before the body is read, so the VM lists and other references inside the block can
    // already name this VM. As with devices, a refused declaration leaves no entry.
    vmNames_.Assign(name.text, number);

    while (token_ == ZCFToken_Set) ParseVMSet();
    Accept(':');
    if (token_ == ZCFToken_Signal) ParseSignalSet();
    matrixFlags_.clear();
    while (token_ == ZCFToken_Matrix) ParseMatrix();
    for (;;) {
        switch (token_) {
            case ZCFToken_Input:
            case ZCFToken_Output:
            case ZCFToken_Channel:
            case ZCFToken_Join:
                ParseChannel();
                // Goes on with the loop around the switch, whereas the default case leaves the
                // switch and reaches the break behind it. A token that starts none of these parts
                // therefore ends the body, and EndBlock has to find "end define" there.
                continue;
            case ZCFToken_Local:
                ParseLocalPreset();
                continue;
            case ZCFToken_Partition:
                ParsePartition();
                continue;
            default:
                break;
        }
        break;
    }
    EndBlock(ZCFToken_Define);
}

// "set" word "flag" and node references, or "set" node "master priority".
void ZCFParser::ParseVMSet() {
    Advance();
    NodeRef ref;
    if (token_ == ZCFToken_Text) {
        // A bare word: a flag when "flag" follows, else a node.
        Name word{std::string(scanner_.Text()), scanner_.Line()};
        Advance();
        if (Accept(ZCFToken_Flag)) {
            // The word is looked up only once "flag" has shown that it is no node name, which is
            // why its text and line were kept. The node list may be empty; the builder then
            // receives the flag with no addresses.
            const std::int32_t bit = LookUp(word.text, word.line, ZCFBuilder::kVMFlagTable);
            addresses_.clear();
            while (AtNodeRef()) {
                CheckRoom(addresses_, 1);
                addresses_.push_back(TakeNodeRef());
            }
            builder_.SetFlagOnNodes(bit, addresses_);
            addresses_.clear();
            return;
        }
        ref.name = std::move(word);
    } else {
        ref = ReadNodeRef();
    }
    // The syntax is checked before the name is resolved, so a word followed by something other
    // than "flag" or "master priority" is a syntax error even when no such node exists.
    if (token_ != ZCFToken_MasterPriority) SyntaxError();
    const std::uint32_t address = Resolve(ref);
    Advance();
    Expect('=');
    builder_.SetMasterPriority(address, TakeDecimal8());
}

// "signal set =" and entries: a signal, or signal ":" node ":" matrix.
void ZCFParser::ParseSignalSet() {
    Advance();
    Expect(ZCFToken_Set);
    Expect('=');
    do {
        const Name signal = TakeName();
        // The colon decides the form of the entry. "A : 'Enc' : 2" puts signal A on matrix 2 of
        // the node named Enc, which has to be declared already, while "A" alone adds just the
        // signal. Entries follow one another without a separator.
        if (Accept(':')) {
            const std::uint32_t enclosure = TakeNodeRef();
            Expect(':');
            builder_.AddSignalSetOnEnclosure(signal.text, enclosure, TakeDecimal16());
        } else {
            builder_.AddSignalSet(signal.text);
        }
    } while (AtName());
}

// "matrix" name and flag lines: word "=" a number, "off" or "on".
void ZCFParser::ParseMatrix() {
    Advance();
    const Name name = TakeName();
    while (token_ == ZCFToken_Text) {
        const std::int32_t bit = TakeSymbol(ZCFBuilder::kMatrixFlagTable);
        Expect('=');
        std::uint16_t value = 0;
        if (Accept(ZCFToken_Off)) {
            value = 0;
        } else if (Accept(ZCFToken_On)) {
            value = 1;
        } else {
            value = TakeDecimal16();
        }
        matrixFlags_.emplace(bit, value);  // the first value of a bit stays
    }
    // A matrix line without flags makes no call to the builder. The flags are cleared after each
    // matrix so that the next one starts from none.
    if (!matrixFlags_.empty()) builder_.BeginMatrix(name.text, matrixFlags_);
    matrixFlags_.clear();
}

// A channel statement: its direction (or "join" and a direction), name,
// description, numbers, then the VM list or the participants.
void ZCFParser::ParseChannel() {
    const bool join = Accept(ZCFToken_Join);
    const ConnectorDirection direction = DirectionOf(token_);
    // Kept for ParseParticipant, which tries the same word first after each connector list, since
    // the next channel often has the same direction.
    channelWord_ = token_;
    // The line is mostly read a phrase at a time after the direction word;
    // from the first phrase that does not match on, token by token.
    bool pending = true;
    // While pending is true, token_ still holds the direction word and the scanner stands behind
    // the last phrase taken. The first phrase that fails makes the one Advance needed to bring
    // token_ up to date; a second one would skip a token. For "input 'A' [1..3]" the name is taken
    // as a phrase, the description fails, and "[" becomes the current token.
    const auto phrase = [&](bool taken) {
        if (!taken) {
            Advance();
            pending = false;
        }
        return taken;
    };
    std::string_view run;
    bool named = false;
    if (phrase(scanner_.TakeQuotedRun(run, '\''))) {
        CheckName(run, scanner_.Line());
        channelName_.assign(run);
        named = true;
    } else {
        named = TakeOptionalNameInto(channelName_);
    }
    bool described = false;
    if (pending && phrase(scanner_.TakeQuotedRun(run, '"'))) {
        channelDescription_.assign(run);
        described = true;
    } else {
        described = TakeDescriptionInto(channelDescription_);
    }
    numbers_.clear();
    std::uint16_t number = 0;
    if (pending && phrase(scanner_.TakeDecimal16(number))) {
        Advance();
        numbers_.push_back(number);
        // The way the numbers are written sets the mapping for participants that name none: a
        // single number means direct, a bracketed list sequential, even when the list holds one
        // number. The value stays until the next channel sets it again.
        defaultMapping_ = ZCFMappingClass::Direct;
    } else if (Accept('[')) {
        TakeNumberList(numbers_);
        Expect(']');
        defaultMapping_ = ZCFMappingClass::Sequential;
    } else {
        numbers_.push_back(TakeDecimal16());
        defaultMapping_ = ZCFMappingClass::Direct;
    }
    // A refused channel is reported with its name, or with an empty text when it has none, since
    // the buffer may then hold the name of another channel.
    PlacedAt(scanner_.Line(), named ? std::string_view(channelName_) : std::string_view(), [&] {
        builder_.BeginChannel(direction, numbers_, named ? ZCFText(channelName_) : std::nullopt,
                              described ? ZCFText(channelDescription_) : std::nullopt);
    });
    numbers_.clear();

    while (token_ == ',') ParseObsoleteSuffix();

    if (join) {
        // The buffer carried the channel numbers up to BeginChannel and now takes the VMs.
        // TakeVMList appends, so it has to start from an empty list.
        numbers_.clear();
        TakeVMList(numbers_);
        builder_.EndChannel(numbers_);
        numbers_.clear();
    } else if (token_ == '{') {
        numbers_.clear();
        TakeVMList(numbers_);  // read, and of no further use
        numbers_.clear();
    } else {
        while (AtNodeRef()) ParseParticipant();
    }
}

// What older files wrote after a channel number: every form fails.
void ZCFParser::ParseObsoleteSuffix() {
    Advance();
    switch (token_) {
        case ZCFToken_Direct:
        case ZCFToken_Spanning:
        case ZCFToken_Sequential:
        case ZCFToken_Offset:
            // Fail does not return, so no case falls through from here.
            Fail(ZCFParseError::kRelocatedMappingClass);
        case ZCFToken_Export:
        case ZCFToken_Local:
            Advance();
            break;
        default:
            break;
    }
    if (token_ == ZCFToken_Text) Fail(ZCFParseError::kRelocatedNaming);
    SyntaxError();
}

// A node and its connector groups: an optional mapping class, "(" connectors
// ")" and optionally "slot" "(" slots ")".
void ZCFParser::ParseParticipant() {
    // Files mostly name the mapping class of each line.
    const std::uint32_t node = TakeNodeRef(ZCFToken_Direct);
    for (;;) {
        // Set again for each group, so a mapping word counts for its own connectors only and the
        // next group without one is back at the channel's default.
        ZCFMappingClass mapping = defaultMapping_;
        bool afterKeyword = true;
        switch (token_) {
            case ZCFToken_Direct:
                mapping = ZCFMappingClass::Direct;
                break;
            case ZCFToken_Spanning:
                mapping = ZCFMappingClass::Spanning;
                break;
            case ZCFToken_Sequential:
                mapping = ZCFMappingClass::Sequential;
                break;
            case ZCFToken_Offset:
                // "offset" may stand alone or before "spanning", which needs one token of
                // look-ahead. With "spanning" that keyword is current and the list comes after it;
                // without it the current token should already be the "(", hence afterKeyword is
                // false.
                Advance();
                if (token_ == ZCFToken_Spanning) {
                    mapping = ZCFMappingClass::OffsetSpanning;
                } else {
                    mapping = ZCFMappingClass::Offset;
                    afterKeyword = false;
                }
                break;
            case '(':
                afterKeyword = false;
                break;
            default:
                return;
        }
        // After a block's last line mostly comes a channel of its direction.
        connectors_.clear();
        if (afterKeyword) {
            TakeListAfterKeyword(connectors_, channelWord_);
        } else {
            TakeParenthesizedList(connectors_, channelWord_);
        }
        numbers_.clear();
        if (Accept(ZCFToken_Slot)) {
            TakeParenthesizedList(numbers_);
        } else {
            // Connectors without a slot list are placed in slot 1. "spanning (1..4) slot (2)" maps
            // connectors 1, 2, 3, 4 with the slot list 2; without the slot part the slot list
            // would be 1.
            numbers_.push_back(1);
        }
        builder_.MapConnectors(node, connectors_, numbers_, mapping);
        connectors_.clear();
        numbers_.clear();
    }
}

// "local preset" name description n, its lines, optionally "end preset".
void ZCFParser::ParseLocalPreset() {
    Advance();
    Expect(ZCFToken_Preset);
    // The name and description are read into buffers the parser keeps, as a
    // channel's are: a preset costs no copy of either.
    const std::int32_t nameLine = scanner_.Line();
    const bool named = TakeOptionalNameInto(presetName_);
    const bool described = TakeDescriptionInto(presetDescription_);
    const std::uint16_t preset = TakeDecimal16();
    PlacedAt(named ? nameLine : scanner_.Line(),
             named ? std::string_view(presetName_) : std::string_view(), [&] {
                 builder_.BeginLocalPreset(preset, named ? ZCFText(presetName_) : std::nullopt,
                                           described ? ZCFText(presetDescription_) : std::nullopt);
             });
    for (;;) {
        // Emptied on each round because the list readers append; outputs of the previous switch
        // line would otherwise be added to this one. from is set anew for the same reason.
        numbers_.clear();
        std::uint16_t from = 0;
        // "switch 3 -> 5..7" gives the builder input 3 and the outputs 5, 6, 7 on either path. The
        // branch below reads the line again from the keyword, so it counts on numbers_ still being
        // empty after a failed TakeArrowList.
        if (At(ZCFToken_Switch) && scanner_.TakeArrowList(from, numbers_, Room(numbers_))) {
            // The whole line in one go; switch lines mostly follow one another.
            AdvanceExpecting(ZCFToken_Switch);
            builder_.AddSwitch(from, numbers_);
        } else if (Accept(ZCFToken_Switch)) {
            const std::uint16_t input = TakeDecimal16();
            Expect('-');
            Expect('>');
            TakeNumberList(numbers_);
            builder_.AddSwitch(input, numbers_);
        } else if (Accept(ZCFToken_Disconnect)) {
            if (Accept(ZCFToken_Input)) {
                TakeNumberList(numbers_);
                builder_.AddDisconnectInput(numbers_);
            } else {
                Expect(ZCFToken_Output);
                TakeNumberList(numbers_);
                builder_.AddDisconnectOutput(numbers_);
            }
        } else {
            break;
        }
    }
    numbers_.clear();
    // Optional, like the end of a topology: the first token that is no preset line has already
    // ended the loop.
    Accept(ZCFToken_EndPreset);
}

// "partition" n, then lines: node, direction, "[" first ".." last "]",
// "index" "(" list ")", optionally "offset" n.
void ZCFParser::ParsePartition() {
    Advance();
    builder_.BeginPartition(TakeDecimal8());
    // The partition has no closing word either; its lines go on as long as a node reference starts
    // the next one, and ParseDefine continues with the token that does not.
    while (AtNodeRef()) {
        const std::uint32_t node = TakeNodeRef();
        bool input = true;
        if (!Accept(ZCFToken_Input)) {
            Expect(ZCFToken_Output);
            input = false;
        }
        Expect('[');
        const std::uint16_t first = TakeDecimal16();
        Expect('.');
        Expect('.');
        const std::uint16_t last = TakeDecimal16();
        Expect(']');
        Expect(ZCFToken_Index);
        Expect('(');
        numbers_.clear();
        TakeNumberList(numbers_);
        Expect(')');
        // A missing offset counts as 0. "'Enc' input [1..8] index (1..8) offset 16" gives the
        // builder first 1, last 8, offset 16 and the indices 1 to 8 for the node named Enc.
        const std::uint16_t offset = Accept(ZCFToken_Offset) ? TakeDecimal16() : 0;
        if (input) {
            builder_.AddPartitionInputs(node, first, last, offset, numbers_);
        } else {
            builder_.AddPartitionOutputs(node, first, last, offset, numbers_);
        }
        numbers_.clear();
    }
}

// Makes a new parser for each call, with its default limit on list lengths. The scanner has to be
// bound to its input beforehand, as the importer does, and errors of the parser and the builder
// pass through to the caller.
int ZCFParse(ZCFScanner& scanner, ZCFBuilder& builder) {
    ZCFParser parser(scanner, builder);
    return parser.Parse();
}

}  // namespace qv
