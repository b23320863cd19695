#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/ConfigNode.h"
#include "model/Enumerations.h"
#include "model/ReportRecords.h"

namespace qv {

class Reporter;

// What GetPathSignalType answers for a path without a signal type.
inline constexpr auto kNoSignalType = static_cast<ConnectorSignalType>(28);

// What every board record gives its prototype.
struct BoardParameters {
    std::string abbreviation;
    std::int32_t mrpNumber = 0;
    std::string boardNumber;
    std::string description;
    std::string revision;
    std::uint32_t boardId = 0;
    bool defaultBoard = false;
    std::string pldCode;
    ZoCoreRootNode enclosureType = ZoCoreRootNode_Matrix;
};

struct IOBoardParameters : BoardParameters {
    ConnectorDirection direction = ConnectorDirection_Input;
    ConnectorType connectorType = ConnectorType_BNC;
    PathSignalTypes pathSignalTypes = PathSignalTypes(1);
    std::int32_t signalPathCount = 0;
    std::int32_t inputs = 0;
    std::int32_t connectorsPerInput = 0;
    std::int32_t outputs = 0;
    std::int32_t connectorsPerOutput = 0;
};

struct CenterBoardParameters : BoardParameters {
    PathSignalTypes pathSignalTypes = PathSignalTypes(1);
    std::int32_t signalPathCount = 0;
    std::int32_t matrixInputs = 0;
    std::int32_t matrixOutputs = 0;
};

struct CPUBoardParameters : BoardParameters {
    CPUBoardType cpuBoardType = CPUBoardType_CPU;
};

// The signal paths of a board and the signal types each allows. A path
// argument of 0 means the first path that allows a type; a path at or beyond
// the number of lists (or below 0) raises QvCodingError.
class SignalPathTable {
public:
    explicit SignalPathTable(PathSignalTypes paths) : paths_(std::move(paths)) {}

    // The first allowed type of the path; kNoSignalType when it allows none.
    ConnectorSignalType GetPathSignalType(int path) const;
    bool SupportsSignalType(ConnectorSignalType type, int path) const;
    // Inserts every path number whose list is not empty.
    void GetSignalPaths(std::set<int>& paths) const;
    // Whether the path's list allows a type (false for any other number).
    bool IsSignalPath(int path) const {
        return path >= 0 && static_cast<std::size_t>(path) < paths_.size() &&
               !paths_[static_cast<std::size_t>(path)].empty();
    }
    // The first path that allows a type; -1 when none does.
    int FirstSignalPath() const;
    const PathSignalTypes& Lists() const { return paths_; }

private:
    const std::vector<ConnectorSignalType>& List(int path) const;

    PathSignalTypes paths_;
};

// The definition of one kind of plug-in board of an enclosure family, as the
// hardware database describes it. Boards are prototypes owned by the hardware
// database; slots only point at them, and they are never cloned.
class Board : public ConfigNode {
public:
    ~Board() override = default;

    std::unique_ptr<ConfigNode> Clone() const override { return nullptr; }
    ConfigNodeType GetNodeType() const override { return nodeType_; }

    // Not a default board, the first path's type Unspecified and "Generic" in
    // the board number.
    virtual bool IsGeneric() const;
    // The base has no signal paths.
    virtual ConnectorSignalType GetPathSignalType(int path) const;

    std::string GetAbbreviation() const { return GetName(); }
    std::int32_t GetAssemblyNumber() const { return mrpNumber_; }
    const std::string& GetBoardNumber() const { return boardNumber_; }
    const std::string& GetDescription() const { return description_; }
    const std::string& GetAssemblyRevision() const { return revision_; }
    std::uint32_t GetBoardID() const { return boardId_; }
    bool GetRecordFlag() const { return defaultBoard_; }
    const std::string& GetPLDCode() const { return pldCode_; }
    ZoCoreRootNode GetEnclosureType() const { return enclosureType_; }

    // Same board id, enclosure type and node type.
    bool IsSameDefinition(const Board& other) const;

protected:
    Board(const BoardParameters& p, ConfigNodeType nodeType);
    // The part of a report that every board fills.
    void FillReport(BoardReport& report) const;

private:
    std::int32_t mrpNumber_;
    std::string boardNumber_;
    std::string description_;
    std::string revision_;
    std::uint32_t boardId_;
    bool defaultBoard_;
    std::string pldCode_;
    ZoCoreRootNode enclosureType_;
    ConfigNodeType nodeType_;
};

class IOBoard : public Board {
public:
    explicit IOBoard(const IOBoardParameters& p);
    // A board of mixed connectors: one connector type per connector index.
    IOBoard(const IOBoardParameters& p, std::vector<ConnectorType> connectorTypes);

    void Accept(Reporter& reporter) override;
    // Weighted comparison with a board read from a live system.
    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override;
    bool AssertValid() const override { return true; }
    ConnectorSignalType GetPathSignalType(int path) const override;

    ConnectorDirection GetDirection() const { return direction_; }
    ConnectorType GetConnectorType() const { return connectorType_; }
    // The per-connector types of a mixed board; none for other boards.
    const std::optional<std::vector<ConnectorType>>& GetConnectorTypes() const {
        return connectorTypes_;
    }
    std::int32_t GetSignalPathCount() const { return signalPathCount_; }
    std::int32_t GetInputCount() const { return inputs_; }
    std::int32_t GetConnectorsPerInput() const { return connectorsPerInput_; }
    std::int32_t GetOutputCount() const { return outputs_; }
    std::int32_t GetConnectorsPerOutput() const { return connectorsPerOutput_; }
    void GetSignalPaths(std::set<int>& paths) const { paths_.GetSignalPaths(paths); }
    bool SupportsSignalType(ConnectorSignalType type, int path) const {
        return paths_.SupportsSignalType(type, path);
    }
    const PathSignalTypes& GetPathSignalTypes() const { return paths_.Lists(); }
    const SignalPathTable& GetSignalPathTable() const { return paths_; }

private:
    ConnectorDirection direction_;
    ConnectorType connectorType_;
    std::optional<std::vector<ConnectorType>> connectorTypes_;
    std::int32_t signalPathCount_;
    SignalPathTable paths_;
    std::int32_t inputs_;
    std::int32_t connectorsPerInput_;
    std::int32_t outputs_;
    std::int32_t connectorsPerOutput_;
};

class CenterBoard : public Board {
public:
    explicit CenterBoard(const CenterBoardParameters& p);

    void Accept(Reporter& reporter) override;
    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override;
    bool AssertValid() const override { return true; }
    ConnectorSignalType GetPathSignalType(int path) const override;

    std::int32_t GetSignalPathCount() const { return signalPathCount_; }
    std::int32_t GetMatrixInputCount() const { return matrixInputs_; }
    std::int32_t GetMatrixOutputCount() const { return matrixOutputs_; }
    void GetSignalPaths(std::set<int>& paths) const { paths_.GetSignalPaths(paths); }
    bool SupportsSignalType(ConnectorSignalType type, int path) const {
        return paths_.SupportsSignalType(type, path);
    }
    const PathSignalTypes& GetPathSignalTypes() const { return paths_.Lists(); }
    const SignalPathTable& GetSignalPathTable() const { return paths_; }

private:
    std::int32_t signalPathCount_;
    SignalPathTable paths_;
    std::int32_t matrixInputs_;
    std::int32_t matrixOutputs_;
};

class CPUBoard : public Board {
public:
    explicit CPUBoard(const CPUBoardParameters& p);

    void Accept(Reporter& reporter) override;
    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override;
    bool AssertValid() const override { return true; }
    // Not a default board, CPU board type Other and "Generic" in the board
    // number.
    bool IsGeneric() const override;

    CPUBoardType GetCPUBoardType() const { return cpuBoardType_; }

private:
    CPUBoardType cpuBoardType_;
};

}  // namespace qv
