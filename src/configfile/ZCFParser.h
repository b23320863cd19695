#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/TextIndex.h"
#include "modelaccess/ZCFBuilder.h"

namespace qv {

class ZCFScanner;

// Reads the tokens of a configuration file in one pass and calls the builder
// for every statement the moment it is recognised, in file order. Besides the
// builder calls it only resolves names: a device name to the network address
// of its "declare", a VM name to the number of its "define"; a name must stand
// in the file before any reference to it.
//
// The first error ends the parse with a ZCFParseError placed at the scanner's
// line and the text of the token at hand (for an unresolved name, the name;
// for a word missing from its symbol table, the word; for a slot statement
// whose board the builder refuses with an unplaced ZCFParseError, the board
// id). Statements executed before it stay executed in the builder.
//
// Every number is checked against the field it is read into: a decimal that a
// 16-bit or 8-bit field cannot hold (or a product type above 2147483647) is
// ZCFParseError::kNumberOutOfRange, never cut to its low bits. Hexadecimal
// numbers keep their place in the grammar: 32 bits exactly (more is
// kNumberOutOfRange), and the low 16 bits where a 16-bit field takes one
// (board ids, VM numbers).
//
// Bounded work: the parser does not recurse, and no list it gathers (number
// lists with their ranges, connectors, node addresses, VM numbers, password
// digits) grows past maxListLength entries (ZCFParseError::kListTooLong), so a
// hostile file cannot make it allocate more than that per list whatever its
// size. A range "a..b" with b at 65535 ends.
class ZCFParser {
public:
    // Enough for every 16-bit number once.
    static constexpr std::size_t kMaxListLength = 65536;

    ZCFParser(ZCFScanner& scanner, ZCFBuilder& builder,
              std::size_t maxListLength = kMaxListLength);

    ZCFParser(const ZCFParser&) = delete;
    ZCFParser& operator=(const ZCFParser&) = delete;

    // Parses the whole input of the scanner, as it is bound; answers 0 after
    // the end of input. Raises a ZCFParseError on the first error; whatever
    // the builder raises passes on unchanged.
    int Parse();

private:
    // A name as read: its text and the line it ended on.
    struct Name {
        std::string text;
        std::int32_t line = 0;
    };
    // A node reference before it is resolved: an address, or a name.
    struct NodeRef {
        std::optional<Name> name;
        std::uint32_t address = 0;
    };

    // Tokens.
    void Advance();
    // Advance, the keyword's token tried first.
    void AdvanceExpecting(std::int32_t keyword);
    bool At(std::int32_t token) const { return token_ == token; }
    bool Accept(std::int32_t token);
    void Expect(std::int32_t token);
    bool AtDecimal() const;
    bool AtHex() const;
    bool AtName() const;
    bool AtNodeRef() const;
    [[noreturn]] void Fail(const char* message) const;
    [[noreturn]] void SyntaxError() const;

    // Phrases.
    std::uint32_t PeekDecimal(std::uint32_t max) const;
    std::uint32_t TakeDecimal(std::uint32_t max);
    std::uint16_t TakeDecimal16();
    std::uint8_t TakeDecimal8();
    // A hexadecimal number (32 bits), left as the token at hand.
    std::uint32_t PeekHex() const;
    std::uint32_t TakeHex();
    std::uint32_t TakeNumber();
    std::string TakeQuotedText(std::int32_t quote);
    Name TakeName();
    std::optional<std::string> TakeDescription();
    // An optional name (a quoted one or a bare word), and TakeDescription,
    // into buffers kept between statements; false when there is none.
    bool TakeOptionalNameInto(std::string& text);
    bool TakeDescriptionInto(std::string& text);
    // TakeQuotedText into the buffer.
    void TakeQuotedTextInto(std::int32_t quote, std::string& text);
    // The same from the opening quote on.
    void TakeQuotedInto(std::int32_t quote, std::string& text);
    // Refuses a name that holds a line break or a NUL byte (a saved file
    // could not hold it), placed at the line where the name starts; endLine
    // is the line where it ends.
    void CheckName(std::string_view text, std::int32_t endLine) const;
    std::int32_t LookUp(std::string_view word, std::int32_t line, int table) const;
    std::int32_t TakeSymbol(int table);
    NodeRef ReadNodeRef();
    std::uint32_t Resolve(const NodeRef& ref) const;
    // likelyNext: the keyword that mostly follows, tried first (0: none).
    std::uint32_t TakeNodeRef(std::int32_t likelyNext = 0);
    std::uint16_t TakeVMRef();
    std::uint8_t TakeModifier();
    ConnectorDirection TakeDirection();
    ConnectorDirection DirectionOf(std::int32_t token) const;
    void TakeNumberList(std::vector<std::uint16_t>& list);
    void TakeParenthesizedList(std::vector<std::uint16_t>& list, std::int32_t likelyNext = 0);
    void TakeListAfterKeyword(std::vector<std::uint16_t>& list, std::int32_t likelyNext = 0);
    std::size_t Room(const std::vector<std::uint16_t>& list) const;
    void TakeVMList(std::vector<std::uint16_t>& list);
    template <typename T>
    void CheckRoom(const std::vector<T>& list, std::size_t count) const;

    // Statements.
    void ParseNamespace();
    void ParseSignal();
    void ParseAggregateSignal();
    void ParseDeclare();
    void ParseDeviceStatement();
    void ParseSerialPort();
    void ParseTopology();
    void ParseButton();
    void ParsePassword();
    void ParseDefine();
    void ParseVMSet();
    void ParseSignalSet();
    void ParseMatrix();
    void ParseChannel();
    void ParseObsoleteSuffix();
    void ParseParticipant();
    void ParseLocalPreset();
    void ParsePartition();
    void EndBlock(std::int32_t block);

    ZCFScanner& scanner_;
    ZCFBuilder& builder_;
    const std::size_t maxListLength_;
    std::int32_t token_ = 0;

    // Names by exact bytes; a later declaration of a name replaces the earlier.
    TextIndex<std::uint32_t> nodeNames_;
    TextIndex<std::uint32_t> vmNames_;
    // The node names last looked up, with their addresses: the participant
    // lines of a VM name the same few enclosures over and over. Forgotten
    // whenever a name is declared.
    struct RecentNode {
        std::string name;
        std::uint32_t address = 0;
        bool set = false;
    };
    std::array<RecentNode, 2> recentNodes_;
    std::size_t nextRecentNode_ = 0;
    void ForgetRecentNodes();

    // The direction word of the channel line being read.
    std::int32_t channelWord_ = 0;
    std::string channelName_;
    std::string channelDescription_;
    std::string presetName_;
    std::string presetDescription_;
    std::vector<std::uint16_t> numbers_;
    std::vector<std::uint16_t> connectors_;
    std::vector<std::uint32_t> addresses_;
    ZCFMatrixFlags matrixFlags_;
    ZCFMappingClass defaultMapping_ = ZCFMappingClass::Sequential;
};

// Parses the whole input of the scanner into the builder; answers 0 after the
// end of input and raises on the first error (see ZCFParser).
int ZCFParse(ZCFScanner& scanner, ZCFBuilder& builder);

}  // namespace qv
