/*
 * Turns the text fields of one board record into checked values, taking them strictly in order
 * from a parser that the caller owns. The constructor settles the enclosure and board id and makes
 * sure that a first field exists. ReadIdentity has to come next, because it reads the leading
 * fields and sets the node type that later errors carry. The list from ReadSignalTypes is then
 * needed by ReadSignalPaths to give each flag of a path row its meaning.
 */
#include "hwdb/BoardRecordReader.h"

#include <fmt/format.h>

#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "model/INIError.h"

namespace qv {

// Members are initialised in declaration order, and enclosureName_ is cut from section_, so
// section_ must stay declared before it. Without a comma, find gives npos and substr keeps the
// whole name. The parser is held by reference and must outlive the reader.
BoardRecordReader::BoardRecordReader(QvParser& fields, int fileId, ConfigNodeType kind,
                                     const std::string& section, const std::string& boardIdText,
                                     SectionName sectionName)
    : fields_(fields),
      fileId_(fileId),
      kind_(kind),
      section_(sectionName == SectionName::UpToComma ? section.substr(0, section.find(','))
                                                     : section),
      boardIdText_(boardIdText),
      enclosureName_(AfterFirstUnderscore(section_)),
      nodeType_(kind) {
    try {
        enclosure_ = TextToZoCoreRootNode(section_);
    } catch (const std::exception&) {
        // FailKind is used throughout the constructor because Fail would report an enclosure and
        // board id that may not have been read yet.
        FailKind(INIError::ErrorType_InvalidEnclosureDescription,
                 "Cannot convert enclosure description --> " + section_);
    }
    const std::string where = "Enclosure: " + enclosureName_ + "\n";
    // rfind from position 0 tests for the prefix only. Six characters are "0x" and four digits:
    // 0x1A2B passes, 0x1A2B3 is refused.
    if (boardIdText.rfind("0x", 0) != 0 || boardIdText.size() > 6) {
        FailKind(INIError::ErrorType_InvalidBoardID,
                 where + "Invalid board ID format --> " + boardIdText);
    }
    // Characters that are no hexadecimal digits count as 0.
    try {
        boardId_ = ParseHexId(std::string_view(boardIdText).substr(2));
    } catch (QvCodingError&) {
        FailKind(INIError::ErrorType_InvalidBoardID,
                 where + "Cannot convert board ID number --> " + boardIdText);
    }
    // Peeking leaves the field in place, since ReadIdentity still has to read it as the default
    // flag.
    if (Peek().empty()) {
        FailKind(INIError::ErrorType_InvalidBoardID,
                 where + "Board ID found for which there is no definition --> " + boardIdText);
    }
}

void BoardRecordReader::Fail(INIError::ErrorType type, const std::string& text) const {
    throw INIError(type, nodeType_, enclosure_, boardId_, text,
                   MakeLocationCode(__LINE__, fileId_));
}

void BoardRecordReader::FailKind(INIError::ErrorType type, const std::string& text) const {
    throw INIError(type, kind_, text, MakeLocationCode(__LINE__, fileId_));
}

std::string BoardRecordReader::Text(INIError::ErrorType type) {
    std::string field = Next();
    if (field.empty()) Fail(type, field);
    return field;
}

std::uint32_t BoardRecordReader::Count(INIError::ErrorType type, bool zeroAllowed,
                                       std::uint32_t max, const std::string& what) {
    const std::string field = Next();
    if (field.empty()) Fail(type, field);
    const std::uint32_t value = ParseDecimal(field);
    // ParseDecimal gives 0 for text that is no number, so the text itself decides: with
    // zeroAllowed "0" is accepted, while "00" and "abc" are refused.
    if (value == 0 && !(zeroAllowed && field == "0")) Fail(type, field);
    if (value > max) TooLarge(type, field, what, max);
    return value;
}

void BoardRecordReader::TooLarge(INIError::ErrorType type, const std::string& field,
                                 const std::string& what, std::uint32_t max) const {
    throw INIError(type, nodeType_,
                   fmt::format("{} {} --> {} {} is more than {}", enclosureName_, boardIdText_,
                               what, field, max),
                   MakeLocationCode(__LINE__, fileId_));
}

void BoardRecordReader::ReadIdentity(BoardParameters& p) {
    p.enclosureType = enclosure_;
    p.boardId = boardId_;

    const std::string flag = Next();
    if (flag != "t" && flag != "f") Fail(INIError::ErrorType_InvalidDefaultBoardCharacter, flag);
    p.defaultBoard = flag == "t";
    p.abbreviation = Text(INIError::ErrorType_InvalidAbbreviation);
    // Errors in the fields up to this one carry the factory's kind, later ones the node type read
    // here. It is not stored in p.
    nodeType_ =
        Enumerator("ConfigNodeType_", TextToConfigNodeType, INIError::ErrorType_InvalidConfNodeType,
                   "ConfigNodeType_", INIError::ErrorType_InvalidConfNodeType);

    const std::string mrp = Text(INIError::ErrorType_InvalidMRP);
    const std::uint32_t mrpValue = ParseDecimal(mrp);
    // The range is checked while the value is still unsigned, so the cast below cannot turn
    // negative: 2147483647 passes, 2147483648 is refused.
    if (mrpValue == 0 || mrpValue > INT32_MAX) Fail(INIError::ErrorType_InvalidMRP, mrp);
    p.mrpNumber = static_cast<std::int32_t>(mrpValue);
    p.boardNumber = Text(INIError::ErrorType_InvalidBoardDescription);
    p.description = Text(INIError::ErrorType_InvalidAssembly);
    p.revision = Text(INIError::ErrorType_InvalidRevNum);
}

std::vector<ConnectorSignalType> BoardRecordReader::ReadSignalTypes(
    INIError::ErrorType refusedType) {
    // Read with Text instead of Count, because a count of zero is allowed here in any spelling;
    // only an empty field is refused.
    const std::string typeCount = Text(INIError::ErrorType_InvalidNumSigTypes);
    const std::uint32_t n = ParseDecimal(typeCount);  // not a number: no types
    // Checked before the loop, so a count of 65 is refused without reading a single type.
    if (n > kMaxSignalTypes) {
        TooLarge(INIError::ErrorType_InvalidNumSigTypes, typeCount, "signal types",
                 kMaxSignalTypes);
    }
    std::vector<ConnectorSignalType> types;
    for (std::uint32_t i = 0; i < n; ++i) {
        types.push_back(Enumerator("ConnectorSignalType_", TextToConnectorSignalType,
                                   INIError::ErrorType_InvalidConnectorSigType,
                                   "ConnectorSignalType_", refusedType));
    }
    return types;
}

void BoardRecordReader::ReadSignalPaths(const std::vector<ConnectorSignalType>& types,
                                        ReservedFlag reserved, PathSignalTypes& paths,
                                        std::int32_t& pathCount) {
    const std::uint32_t rows =
        Count(INIError::ErrorType_InvalidNumSigPaths, false, kMaxSignalPaths, "signal paths");
    // This is the declared number of rows, not the number of lists: one row numbered 5 grows paths
    // to six lists while pathCount is 1.
    pathCount = static_cast<std::int32_t>(rows);
    paths.assign(1, {});  // list 0 exists and stays empty
    for (std::uint32_t row = 0; row < rows; ++row) {
        const std::string first = Peek();
        if (first.empty()) continue;  // nothing consumed: every later row ends here too
        // A row either starts with its flags or with a path number. Given types A and B, the row
        // y, n fills list 1 with A; a following row 3, n, y grows paths to four lists, leaves list
        // 2 empty and puts B in list 3.
        const bool flagRow = first == "y" || first == "n" || first == "r";
        std::size_t path = paths.size();  // a flag row appends a new list
        if (!flagRow) {
            // Only the path number is consumed here. In a flag row the peeked field is already the
            // flag of the first type, and the loop below must read it.
            Next();
            const std::uint32_t k = ParseDecimal(first);
            if (k == 0) Fail(INIError::ErrorType_InvalidSigPathMappingVariable, first);
            if (k > kMaxSignalPaths) {
                TooLarge(INIError::ErrorType_InvalidSigPathMappingVariable, first,
                         "signal path number", kMaxSignalPaths);
            }
            path = k;
        }
        // Growing keeps the lists filled so far, and a path number that occurs twice adds to the
        // same list.
        if (paths.size() <= path) paths.resize(path + 1);
        for (ConnectorSignalType type : types) {
            const std::string flag = Next();
            if (flag.empty()) {
                if (!flagRow) Fail(INIError::ErrorType_InvalidSigPathMappingVariable, flag);
                continue;
            }
            if (flag == "y") {
                paths[path].push_back(type);
            } else if (flag == "r") {
                // With MeansNone each "r" adds its own ConnectorSignalType_None, so a list can
                // hold several. Flags other than "y" and "r" add nothing.
                paths[path].push_back(
                    reserved == ReservedFlag::AllowsType ? type : ConnectorSignalType_None);
            }
        }
    }
}

}  // namespace qv
