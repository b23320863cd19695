#pragma once
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hwdb/DelimiterParser.h"
#include "model/Board.h"
#include "model/Enumerations.h"
#include "model/INIError.h"

namespace qv {

// Reads one board record of the hardware database field by field; shared by
// the IO, centre and CPU board factories. Every check that fails throws its
// INIError at once, so later fields are not read. The errors carry the
// location code of the factory whose source-file number the reader is given.
class BoardRecordReader {
public:
    // Bounds on the counts of a record; a record beyond them is refused.
    static constexpr std::uint32_t kMaxSignalTypes = 64;
    static constexpr std::uint32_t kMaxSignalPaths = 64;
    static constexpr std::uint32_t kMaxChannels = 4096;  // inputs, and outputs
    static constexpr std::uint32_t kMaxConnectorsPerChannel = 64;

    // How the enclosure section name gives the enclosure: the whole name, or
    // the part before its first ",".
    enum class SectionName { Whole, UpToComma };
    // What the flag "r" of a path row means: the listed type is allowed, or
    // ConnectorSignalType_None takes its place.
    enum class ReservedFlag { AllowsType, MeansNone };

    // Checks the place of the record: the enclosure section name, the board
    // id text ("0x" and at most four digits) and that the record is not
    // empty. These errors name the kind (the factory's node type) only.
    BoardRecordReader(QvParser& fields, int fileId, ConfigNodeType kind, const std::string& section,
                      const std::string& boardIdText, SectionName sectionName);

    ZoCoreRootNode GetEnclosure() const { return enclosure_; }
    std::uint32_t GetBoardId() const { return boardId_; }
    // The enclosure section name as used (cut at its first "," when asked).
    const std::string& GetSection() const { return section_; }

    // Fields 1 to 7, shared by every board record: default flag, abbreviation,
    // node type (checked only; later errors carry it), assembly number, board
    // number, description and assembly revision. Also fills the enclosure type
    // and board id.
    void ReadIdentity(BoardParameters& p);

    // The signal type count N and the N signal types; a name that names no
    // type is refused with refusedType.
    std::vector<ConnectorSignalType> ReadSignalTypes(INIError::ErrorType refusedType);
    // The signal path count P and the P path rows over the signal types.
    void ReadSignalPaths(const std::vector<ConnectorSignalType>& types, ReservedFlag reserved,
                         PathSignalTypes& paths, std::int32_t& pathCount);

    [[noreturn]] void Fail(INIError::ErrorType type, const std::string& text) const;
    // A failure that names the kind and the text alone.
    [[noreturn]] void FailKind(INIError::ErrorType type, const std::string& text) const;

    std::string Next() { return fields_.NextField(); }
    std::string Peek() { return fields_.PeekField(); }

    // A field that must not be empty.
    std::string Text(INIError::ErrorType type);

    // A field that names an enumerator without its prefix. An empty field is
    // refused with emptyType and emptyText, a name the conversion refuses
    // with refusedType and the prefixed name (or the field alone when
    // quoteField is set).
    template <class E>
    E Enumerator(const char* prefix, E (*convert)(std::string_view), INIError::ErrorType emptyType,
                 const std::string& emptyText, INIError::ErrorType refusedType,
                 bool quoteField = false) {
        const std::string field = Next();
        if (field.empty()) Fail(emptyType, emptyText);
        const std::string name = prefix + field;
        try {
            return convert(name);
        } catch (const std::exception&) {
            Fail(refusedType, quoteField ? field : name);
        }
    }

    // An unsigned decimal count. "0" itself is accepted when zeroAllowed; any
    // other text that reads as 0 is refused, and so is a value above max.
    std::uint32_t Count(INIError::ErrorType type, bool zeroAllowed, std::uint32_t max,
                        const std::string& what);

    // A failure of a count above its bound: "<enclosure> <id> --> <what>
    // <field> is more than <max>".
    [[noreturn]] void TooLarge(INIError::ErrorType type, const std::string& field,
                               const std::string& what, std::uint32_t max) const;

private:
    QvParser& fields_;
    int fileId_;
    ConfigNodeType kind_;
    std::string section_;
    std::string boardIdText_;
    std::string enclosureName_;  // the part of the section name after its first "_"
    ZoCoreRootNode enclosure_{};
    std::uint32_t boardId_ = 0;
    ConfigNodeType nodeType_;  // the kind until the record names its own
};

}  // namespace qv
