#include "hwdb/INI_IOBoardFactory.h"

#include <fmt/format.h>

#include <exception>
#include <new>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "foundation/TypedErrors.h"
#include "hwdb/GenericIOBoards.h"
#include "hwdb/INIVersionCheck.h"
#include "model/Board.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::IOBoardFactory;

// Reads one IO board record field by field. Every check that fails throws its
// INIError at once, so later fields are not read.
class IORecordReader {
public:
    IORecordReader(QvParser& fields, ZoCoreRootNode enclosure, std::uint32_t boardId,
                   std::string place)
        : fields_(fields), enclosure_(enclosure), boardId_(boardId), place_(std::move(place)) {}

    void SetNodeType(ConfigNodeType nodeType) { nodeType_ = nodeType; }

    [[noreturn]] void Fail(INIError::ErrorType type, const std::string& text) const {
        throw INIError(type, nodeType_, enclosure_, boardId_, text, QV_LOC(kFile));
    }

    std::string Next() { return fields_.NextField(); }
    std::string Peek() { return fields_.PeekField(); }

    // A field that must not be empty.
    std::string Text(INIError::ErrorType type) {
        std::string field = Next();
        if (field.empty()) Fail(type, field);
        return field;
    }

    // A field that names an enumerator without its prefix.
    template <class E>
    E Enumerator(const char* prefix, E (*convert)(std::string_view), INIError::ErrorType emptyType,
                 const std::string& emptyText, INIError::ErrorType refusedType) {
        const std::string field = Next();
        if (field.empty()) Fail(emptyType, emptyText);
        const std::string name = prefix + field;
        try {
            return convert(name);
        } catch (const std::exception&) {
            Fail(refusedType, name);
        }
    }

    // An unsigned decimal count. "0" itself is accepted when zeroAllowed; any
    // other text that reads as 0 is refused, and so is a value above max.
    std::uint32_t Count(INIError::ErrorType type, bool zeroAllowed, std::uint32_t max,
                        const std::string& what) {
        const std::string field = Next();
        if (field.empty()) Fail(type, field);
        const std::uint32_t value = ParseDecimal(field);
        if (value == 0 && !(zeroAllowed && field == "0")) Fail(type, field);
        if (value > max) TooLarge(type, field, what, max);
        return value;
    }

    // A channel count and its connectors per channel: both 0 or neither. word
    // names the channel in the pairing text ("Input"), what in the bound text
    // ("input").
    std::pair<std::int32_t, std::int32_t> Channels(INIError::ErrorType countType,
                                                   INIError::ErrorType perType,
                                                   const std::string& word,
                                                   const std::string& what) {
        const auto count = static_cast<std::int32_t>(
            Count(countType, true, INI_IOBoardFactory::kMaxChannels, what + "s"));
        const std::string perField = Peek();
        const auto per = static_cast<std::int32_t>(Count(
            perType, true, INI_IOBoardFactory::kMaxConnectorsPerChannel, "connectors per " + what));
        if ((count == 0) != (per == 0)) {
            Fail(perType, fmt::format("{} Connectors/{} on {} {}s", perField, word, count, word));
        }
        return {count, per};
    }

    [[noreturn]] void TooLarge(INIError::ErrorType type, const std::string& field,
                               const std::string& what, std::uint32_t max) const {
        throw INIError(type, nodeType_,
                       fmt::format("{} --> {} {} is more than {}", place_, what, field, max),
                       QV_LOC(kFile));
    }

private:
    QvParser& fields_;
    ZoCoreRootNode enclosure_;
    std::uint32_t boardId_;
    std::string place_;  // enclosure and board id, for the texts of the count bounds
    ConfigNodeType nodeType_ = ConfigNodeType_IOBoard;
};

// The part of the enclosure section name after its first "_".
std::string ShortSection(const std::string& section) {
    const auto pos = section.find('_');
    return pos == std::string::npos ? section : section.substr(pos + 1);
}

}  // namespace

INI_IOBoardFactory::INI_IOBoardFactory(BoardList& target, std::string listingKey,
                                       bool skipVersionCheck)
    : INIBoardFactory(target, std::move(listingKey)) {
    if (!skipVersionCheck) INIVersionCheck(kIOBoardFactoryName);
}

void INI_IOBoardFactory::AddGenericBoards() {
    for (const BuiltInBoardRecord& r : GenericIOBoardRecords()) {
        ConvertBoardRecord(WinDelimiterParser::FromText('|', r.record), r.section, r.boardId);
    }
}

void INI_IOBoardFactory::ConvertBoardRecord(std::unique_ptr<WinDelimiterParser> record,
                                            const std::string& section,
                                            const std::string& boardIdText) {
    // The record's place: enclosure section and board id.
    ZoCoreRootNode enclosure{};
    try {
        enclosure = TextToZoCoreRootNode(section);
    } catch (const std::exception&) {
        throw INIError(INIError::ErrorType_InvalidEnclosureDescription, ConfigNodeType_IOBoard,
                       "Cannot convert enclosure description --> " + section, QV_LOC(kFile));
    }
    const std::string enclosureName = ShortSection(section);
    if (boardIdText.rfind("0x", 0) != 0 || boardIdText.size() > 6) {
        throw INIError(
            INIError::ErrorType_InvalidBoardID, ConfigNodeType_IOBoard,
            "Enclosure: " + enclosureName + "\nInvalid board ID format --> " + boardIdText,
            QV_LOC(kFile));
    }
    // The digits are read from the "x" on, which counts as the digit 0.
    std::uint32_t boardId = 0;
    try {
        boardId = ParseHexId(std::string_view(boardIdText).substr(1));
    } catch (QvCodingError&) {
        throw INIError(
            INIError::ErrorType_InvalidBoardID, ConfigNodeType_IOBoard,
            "Enclosure: " + enclosureName + "\nCannot convert board ID number --> " + boardIdText,
            QV_LOC(kFile));
    }
    if (record->PeekField().empty()) {
        throw INIError(INIError::ErrorType_InvalidBoardID, ConfigNodeType_IOBoard,
                       "Enclosure: " + enclosureName +
                           "\nBoard ID found for which there is no definition --> " + boardIdText,
                       QV_LOC(kFile));
    }

    IORecordReader in(*record, enclosure, boardId, enclosureName + " " + boardIdText);
    IOBoardParameters p;
    p.enclosureType = enclosure;
    p.boardId = boardId;

    const std::string flag = in.Next();
    if (flag != "t" && flag != "f") in.Fail(INIError::ErrorType_InvalidDefaultBoardCharacter, flag);
    p.defaultBoard = flag == "t";
    p.abbreviation = in.Text(INIError::ErrorType_InvalidAbbreviation);
    in.SetNodeType(in.Enumerator("ConfigNodeType_", TextToConfigNodeType,
                                 INIError::ErrorType_InvalidConfNodeType, "ConfigNodeType_",
                                 INIError::ErrorType_InvalidConfNodeType));

    const std::string mrp = in.Text(INIError::ErrorType_InvalidMRP);
    const std::uint32_t mrpValue = ParseDecimal(mrp);
    if (mrpValue == 0 || mrpValue > INT32_MAX) in.Fail(INIError::ErrorType_InvalidMRP, mrp);
    p.mrpNumber = static_cast<std::int32_t>(mrpValue);
    p.boardNumber = in.Text(INIError::ErrorType_InvalidBoardDescription);
    p.description = in.Text(INIError::ErrorType_InvalidAssembly);
    p.revision = in.Text(INIError::ErrorType_InvalidRevNum);
    p.direction =
        in.Enumerator("ConnectorDirection_", TextToConnectorDirection,
                      INIError::ErrorType_InvalidConnectorDirection, "ConnectorDirection_",
                      INIError::ErrorType_InvalidConnectorDirection);

    // The signal type list that gives the path rows their meaning.
    const std::string typeCount = in.Text(INIError::ErrorType_InvalidNumSigTypes);
    const std::uint32_t n = ParseDecimal(typeCount);
    if (n > kMaxSignalTypes) {
        in.TooLarge(INIError::ErrorType_InvalidNumSigTypes, typeCount, "signal types",
                    kMaxSignalTypes);
    }
    std::vector<ConnectorSignalType> types;
    for (std::uint32_t i = 0; i < n; ++i) {
        types.push_back(in.Enumerator("ConnectorSignalType_", TextToConnectorSignalType,
                                      INIError::ErrorType_InvalidConnectorSigType,
                                      "ConnectorSignalType_",
                                      INIError::ErrorType_UnrecognizedConnectorSigType));
    }

    const std::uint32_t pathCount =
        in.Count(INIError::ErrorType_InvalidNumSigPaths, false, kMaxSignalPaths, "signal paths");
    p.signalPathCount = static_cast<std::int32_t>(pathCount);
    p.pathSignalTypes.assign(1, {});  // list 0 exists and stays empty
    for (std::uint32_t row = 0; row < pathCount; ++row) {
        const std::string first = in.Peek();
        if (first.empty()) continue;  // nothing consumed: every later row ends here too
        const bool flagRow = first == "y" || first == "n" || first == "r";
        std::size_t path = p.pathSignalTypes.size();
        if (!flagRow) {
            in.Next();
            const std::uint32_t k = ParseDecimal(first);
            if (k == 0) in.Fail(INIError::ErrorType_InvalidSigPathMappingVariable, first);
            if (k > kMaxSignalPaths) {
                in.TooLarge(INIError::ErrorType_InvalidSigPathMappingVariable, first,
                            "signal path number", kMaxSignalPaths);
            }
            path = k;
        }
        if (p.pathSignalTypes.size() <= path) p.pathSignalTypes.resize(path + 1);
        for (ConnectorSignalType type : types) {
            const std::string allowed = in.Next();
            if (allowed.empty()) {
                if (!flagRow) in.Fail(INIError::ErrorType_InvalidSigPathMappingVariable, allowed);
                continue;
            }
            if (allowed == "y" || allowed == "r") p.pathSignalTypes[path].push_back(type);
        }
    }

    std::tie(p.inputs, p.connectorsPerInput) =
        in.Channels(INIError::ErrorType_InvalidNumInputs,
                    INIError::ErrorType_InvalidConnectorsPerInput, "Input", "input");
    std::tie(p.outputs, p.connectorsPerOutput) =
        in.Channels(INIError::ErrorType_InvalidNumOutputs,
                    INIError::ErrorType_InvalidConnectorsPerOutput, "Output", "output");

    if (p.direction == ConnectorDirection_Input && p.outputs != 0) {
        in.Fail(INIError::ErrorType_ConnectorDirectionMismatch,
                fmt::format("{} outputs listed on an Input board?", p.outputs));
    }
    if (p.direction == ConnectorDirection_Output && p.inputs != 0) {
        in.Fail(INIError::ErrorType_ConnectorDirectionMismatch,
                fmt::format("{} inputs listed on an Output board?", p.inputs));
    }
    if (p.direction == ConnectorDirection_Both && (p.inputs == 0 || p.outputs == 0)) {
        in.Fail(INIError::ErrorType_ConnectorDirectionMismatch,
                fmt::format("{} inputs & {} outputs on an I/O (both) board?", p.inputs, p.outputs));
    }

    p.pldCode = in.Text(INIError::ErrorType_InvalidPLDCode);
    auto connectorType = [&in] {
        return in.Enumerator("ConnectorType_", TextToConnectorType,
                             INIError::ErrorType_InvalidConnectorType, "",
                             INIError::ErrorType_InvalidConnectorType);
    };
    p.connectorType = connectorType();

    std::optional<std::vector<ConnectorType>> mixed;
    if (p.connectorType == ConnectorType_Mixed) {
        mixed.emplace();
        const std::uint32_t connectors =
            static_cast<std::uint32_t>(p.inputs) + static_cast<std::uint32_t>(p.outputs);
        std::uint32_t total = 0;
        while (total < connectors) {
            const ConnectorType type = connectorType();
            const std::string count = in.Next();
            const std::uint32_t value = ParseDecimal(count);
            if (count.empty() || value > connectors - total) {
                throw INIError(INIError::ErrorType_Unknown, ConfigNodeType_IOBoard, section,
                               QV_LOC(kFile));
            }
            total += value;
            mixed->insert(mixed->end(), value, type);
        }
    }

    try {
        Target().push_back(mixed ? std::make_unique<IOBoard>(p, *std::move(mixed))
                                 : std::make_unique<IOBoard>(p));
    } catch (const std::bad_alloc&) {
        in.Fail(INIError::ErrorType_IOBoardCreationError, "'new' operation failed");
    }
}

}  // namespace qv
