/*
 * Converts I/O board records, from the file or the built-in table, into IOBoard objects.
 * ConvertBoardRecord reads the fields in record order and checks that channel counts agree with
 * their connectors and with the board's direction. A board of mixed connector type has further
 * fields, which are expanded into one type per connector. The board is appended last, so a record
 * that fails a check adds nothing.
 */
#include "hwdb/INI_IOBoardFactory.h"

#include <fmt/format.h>

#include <new>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "foundation/TextHelpers.h"
#include "hwdb/BoardRecordReader.h"
#include "hwdb/GenericIOBoards.h"
#include "hwdb/INIVersionCheck.h"
#include "model/Board.h"
#include "model/INIError.h"

namespace qv {
namespace {

// Given to the record reader and also to QV_LOC in the one error that is thrown directly.
constexpr int kFile = SourceFile::IOBoardFactory;

// A channel count and its connectors per channel: both 0 or neither. word
// names the channel in the pairing text ("Input"), what in the bound text
// ("input").
std::pair<std::int32_t, std::int32_t> ReadChannels(BoardRecordReader& in,
                                                   INIError::ErrorType countType,
                                                   INIError::ErrorType perType,
                                                   const std::string& word,
                                                   const std::string& what) {
    const auto count = static_cast<std::int32_t>(
        in.Count(countType, true, BoardRecordReader::kMaxChannels, what + "s"));
    // Peeked before Count consumes the field, so that the message can quote the text as the record
    // has it.
    const std::string perField = in.Peek();
    const auto per = static_cast<std::int32_t>(in.Count(
        perType, true, BoardRecordReader::kMaxConnectorsPerChannel, "connectors per " + what));
    // A count of 4 with 0 connectors fails as "0 Connectors/Input on 4 Inputs"; a count of 0 with
    // 2 connectors fails as well. Two zeros pass and mean that the board has no channels of this
    // sort.
    if ((count == 0) != (per == 0)) {
        in.Fail(perType, fmt::format("{} Connectors/{} on {} {}s", perField, word, count, word));
    }
    return {count, per};
}

}  // namespace

// The check reads the process's database file, so skipVersionCheck must be true where generic
// boards are wanted without one.
INI_IOBoardFactory::INI_IOBoardFactory(BoardList& target, std::string listingKey,
                                       bool skipVersionCheck)
    : INIBoardFactory(target, std::move(listingKey)) {
    if (!skipVersionCheck) INIVersionCheck(kIOBoardFactoryName);
}

INI_IOBoardFactory::INI_IOBoardFactory(BoardList& target, const IniFile& file,
                                       std::string listingKey)
    : INIBoardFactory(target, std::move(listingKey)) {
    INIVersionCheck(file, kIOBoardFactoryName);
}

void INI_IOBoardFactory::AddGenericBoards() {
    // An INIError from a built-in record isn't caught here and ends the loop, keeping the boards
    // already appended.
    for (const BuiltInBoardRecord& r : GenericIOBoardRecords()) {
        ConvertBoardRecord(WinDelimiterParser::FromText('|', r.record), r.section, r.boardId);
    }
}

void INI_IOBoardFactory::ConvertBoardRecord(std::unique_ptr<WinDelimiterParser> record,
                                            const std::string& section,
                                            const std::string& boardIdText) {
    BoardRecordReader in(*record, kFile, ConfigNodeType_IOBoard, section, boardIdText,
                         BoardRecordReader::SectionName::Whole);
    IOBoardParameters p;
    in.ReadIdentity(p);
    p.direction =
        in.Enumerator("ConnectorDirection_", TextToConnectorDirection,
                      INIError::ErrorType_InvalidConnectorDirection, "ConnectorDirection_",
                      INIError::ErrorType_InvalidConnectorDirection);

    // The signal type list gives the path rows their meaning; it is not kept.
    const std::vector<ConnectorSignalType> types =
        in.ReadSignalTypes(INIError::ErrorType_UnrecognizedConnectorSigType);
    // Depends on the types read just before. I/O boards pass AllowsType for the reserved flag, so
    // this call is not interchangeable with the one for centre boards.
    in.ReadSignalPaths(types, BoardRecordReader::ReservedFlag::AllowsType, p.pathSignalTypes,
                       p.signalPathCount);

    // The input pair precedes the output pair in the record, so these two statements must stay in
    // this order.
    std::tie(p.inputs, p.connectorsPerInput) =
        ReadChannels(in, INIError::ErrorType_InvalidNumInputs,
                     INIError::ErrorType_InvalidConnectorsPerInput, "Input", "input");
    std::tie(p.outputs, p.connectorsPerOutput) =
        ReadChannels(in, INIError::ErrorType_InvalidNumOutputs,
                     INIError::ErrorType_InvalidConnectorsPerOutput, "Output", "output");

    // The direction can be checked only now, since it stands before the counts in the record.
    // One-way boards must have 0 channels on the opposite side, and a board for both needs some on
    // each: 8 inputs and 0 outputs is refused there.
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
    // Shared by the board's own type and by each type in a mixed list, so both accept the same
    // names and fail with the same error.
    auto connectorType = [&in] {
        return in.Enumerator("ConnectorType_", TextToConnectorType,
                             INIError::ErrorType_InvalidConnectorType, "",
                             INIError::ErrorType_InvalidConnectorType);
    };
    p.connectorType = connectorType();

    // Whether this is engaged, not whether it holds elements, selects the IOBoard constructor
    // below. A mixed board without channels thus still passes an empty list.
    std::optional<std::vector<ConnectorType>> mixed;
    if (p.connectorType == ConnectorType_Mixed) {
        mixed.emplace();
        const std::uint32_t connectors =
            static_cast<std::uint32_t>(p.inputs) + static_cast<std::uint32_t>(p.outputs);
        std::uint32_t total = 0;
        // Reads pairs of type and count until every connector has a type. With 4 inputs and 2
        // outputs there are 6 to fill: counts of 4 and 2 take total from 0 to 4 to 6 and end the
        // loop.
        while (total < connectors) {
            const ConnectorType type = connectorType();
            const std::string count = in.Next();
            const std::uint32_t value = ParseDecimal(count);
            // A missing count is refused, and so is one that exceeds what remains: after 4 of 6, a
            // count of 3 is more than 2. Since total is below connectors inside the loop, the
            // unsigned subtraction can't wrap, whereas adding value to total first could.
            if (count.empty() || value > connectors - total) {
                throw INIError(INIError::ErrorType_Unknown, ConfigNodeType_IOBoard, section,
                               QV_LOC(kFile));
            }
            total += value;
            // Appends the type value times, so the list is in record order and its size equals
            // total.
            mixed->insert(mixed->end(), value, type);
        }
    }

    try {
        // The list is moved into the constructor call and must not be used afterwards.
        Target().push_back(mixed ? std::make_unique<IOBoard>(p, *std::move(mixed))
                                 : std::make_unique<IOBoard>(p));
    } catch (const std::bad_alloc&) {
        in.Fail(INIError::ErrorType_IOBoardCreationError, "'new' operation failed");
    }
}

}  // namespace qv
