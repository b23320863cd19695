/*
 * Converts centre board records into CenterBoard objects, whether they come from the file or from
 * the built-in table. Both routes meet in ConvertBoardRecord, so a built-in record has to satisfy
 * the same rules as one from the file. The fields are consumed in sequence, and the board is
 * appended only after all of them have been read.
 */
#include "hwdb/INI_CenterBoardFactory.h"

#include <new>
#include <utility>
#include <vector>

#include "foundation/SourceFileIds.h"
#include "hwdb/BoardRecordReader.h"
#include "hwdb/GenericCenterBoards.h"
#include "hwdb/INIVersionCheck.h"
#include "model/Board.h"
#include "model/INIError.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::CenterBoardFactory;

}  // namespace

// Without skipVersionCheck this opens the process's database file, so a caller that wants only the
// generic boards and has no file must pass true.
INI_CenterBoardFactory::INI_CenterBoardFactory(BoardList& target, std::string listingKey,
                                               bool skipVersionCheck)
    : INIBoardFactory(target, std::move(listingKey)) {
    if (!skipVersionCheck) INIVersionCheck(kCenterBoardFactoryName);
}

INI_CenterBoardFactory::INI_CenterBoardFactory(BoardList& target, const IniFile& file,
                                               std::string listingKey)
    : INIBoardFactory(target, std::move(listingKey)) {
    INIVersionCheck(file, kCenterBoardFactoryName);
}

void INI_CenterBoardFactory::AddGenericBoards() {
    // Nothing is caught here, unlike in Load: an INIError from one record ends the loop, and the
    // boards appended before it stay in the list.
    for (const BuiltInBoardRecord& r : GenericCenterBoardRecords()) {
        ConvertBoardRecord(WinDelimiterParser::FromText('|', r.record), r.section, r.boardId);
    }
}

void INI_CenterBoardFactory::ConvertBoardRecord(std::unique_ptr<WinDelimiterParser> record,
                                                const std::string& section,
                                                const std::string& boardIdText) {
    BoardRecordReader in(*record, kFile, ConfigNodeType_CenterBoard, section, boardIdText,
                         BoardRecordReader::SectionName::UpToComma);
    CenterBoardParameters p;
    in.ReadIdentity(p);

    // The signal type list gives the path rows their meaning; it is not kept.
    const std::vector<ConnectorSignalType> types =
        in.ReadSignalTypes(INIError::ErrorType_InvalidConnectorSigType);
    // Needs the types just read, so the two calls can't be swapped. The reserved flag is passed as
    // MeansNone here, whereas the I/O board factory passes AllowsType.
    in.ReadSignalPaths(types, BoardRecordReader::ReservedFlag::MeansNone, p.pathSignalTypes,
                       p.signalPathCount);

    // Inputs come before outputs in the record, each limited by kMaxChannels and each with its own
    // error type.
    p.matrixInputs = static_cast<std::int32_t>(in.Count(INIError::ErrorType_InvalidNumInputs, true,
                                                        BoardRecordReader::kMaxChannels, "inputs"));
    p.matrixOutputs = static_cast<std::int32_t>(in.Count(
        INIError::ErrorType_InvalidNumOutputs, true, BoardRecordReader::kMaxChannels, "outputs"));
    p.pldCode = in.Text(INIError::ErrorType_InvalidPLDCode);

    try {
        // The parameters are complete at this point, so a field error thrown earlier can't leave a
        // partial board in the list.
        Target().push_back(std::make_unique<CenterBoard>(p));
    } catch (const std::bad_alloc&) {
        in.Fail(INIError::ErrorType_CenterBoardCreationError, "'new' operation failed");
    }
}

}  // namespace qv
