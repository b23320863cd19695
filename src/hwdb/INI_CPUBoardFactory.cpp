/*
 * Converts CPU board records into CPUBoard objects at the end of the target list. The inherited
 * Load finds the records and calls ConvertBoardRecord for each one, collecting the INIErrors it
 * throws. The constructors differ in which file has its version checked, and a refused version
 * means no factory is created.
 */
#include "hwdb/INI_CPUBoardFactory.h"

#include <new>
#include <utility>

#include "foundation/SourceFileIds.h"
#include "hwdb/BoardRecordReader.h"
#include "hwdb/INIVersionCheck.h"
#include "model/Board.h"
#include "model/INIError.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::CPUBoardFactory;

}  // namespace

INI_CPUBoardFactory::INI_CPUBoardFactory(BoardList& target, std::string listingKey,
                                         bool skipVersionCheck)
    : INIBoardFactory(target, std::move(listingKey)) {
    if (!skipVersionCheck) INIVersionCheck(kCPUBoardFactoryName);
}

INI_CPUBoardFactory::INI_CPUBoardFactory(BoardList& target, const IniFile& file,
                                         std::string listingKey)
    : INIBoardFactory(target, std::move(listingKey)) {
    INIVersionCheck(file, kCPUBoardFactoryName);
}

void INI_CPUBoardFactory::ConvertBoardRecord(std::unique_ptr<WinDelimiterParser> record,
                                             const std::string& section,
                                             const std::string& boardIdText) {
    // The reader works through the record field by field, so the reads below must keep the
    // record's order: identity, PLD code, board type.
    BoardRecordReader in(*record, kFile, ConfigNodeType_CPUBoard, section, boardIdText,
                         BoardRecordReader::SectionName::UpToComma);
    CPUBoardParameters p;
    in.ReadIdentity(p);
    p.pldCode = in.Text(INIError::ErrorType_InvalidPLDCode);
    // A refused name is quoted as written, without the prefix.
    p.cpuBoardType =
        in.Enumerator("CPUBoardType_", TextToCPUBoardType, INIError::ErrorType_InvalidCPUBoardType,
                      "", INIError::ErrorType_InvalidCPUBoardType, true);

    // Covers both the board's allocation and the growth of the list. If either runs out of memory,
    // the list is left as it was.
    try {
        Target().push_back(std::make_unique<CPUBoard>(p));
    } catch (const std::bad_alloc&) {
        in.Fail(INIError::ErrorType_CPUBoardCreationError, "'new' operation failed");
    }
}

}  // namespace qv
