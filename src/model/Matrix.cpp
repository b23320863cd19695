/*
 * Holds the sizes, numbers and connector ranges of one matrix and answers questions about it,
 * mostly from its own fields. Connectors are not stored here: GetConnectors asks the enclosure for
 * them, and SupportsSignalType builds on that answer. The enclosure pointer may be null, which
 * gives an empty name and no connectors. On destruction a matrix marked as used is first detached
 * from the virtual matrices.
 */
#include "model/Matrix.h"

#include <algorithm>

#include "model/Connector.h"
#include "model/Enclosure.h"
#include "model/Reporter.h"
#include "model/VMReferences.h"

namespace qv {

Matrix::Matrix(std::int32_t signalPath, std::int32_t number, std::int32_t inputCount,
               std::int32_t firstInput, std::int32_t outputCount, std::int32_t firstOutput,
               const std::string& name, Enclosure* enclosure, std::int32_t replicationLevel)
    : ConfigNode(name),
      signalPath_(signalPath),
      number_(number),
      inputCount_(inputCount),
      outputCount_(outputCount),
      firstInput_(firstInput),
      firstOutput_(firstOutput),
      replicationLevel_(replicationLevel),
      enclosure_(enclosure) {}

Matrix::~Matrix() {
    if (usedByVM_) DetachMatrixFromVirtualMatrices(*this);
}

void Matrix::Accept(Reporter& reporter) {
    MatrixReport report;
    report.name = GetName();
    report.number = number_;
    report.inputCount = inputCount_;
    report.outputCount = outputCount_;
    report.replicationLevel = replicationLevel_;
    report.firstInput = firstInput_;
    report.firstOutput = firstOutput_;
    report.enclosureName = GetEnclosureName();
    report.nodeId = GetId();
    report.signalPath = signalPath_;
    reporter.ReportMatrix(report);
}

std::unique_ptr<ConfigNode> Matrix::Clone() const {
    // The copy constructor is private, so std::make_unique could not reach it. It copies each
    // member, so the clone points at the same enclosure and carries the used-by-VM mark too.
    return std::unique_ptr<ConfigNode>(new Matrix(*this));
}

bool Matrix::AssertValid() const { return number_ >= 1 && signalPath_ >= 1; }

std::string Matrix::GetEnclosureName() const {
    return enclosure_ ? enclosure_->GetName() : std::string();
}

bool Matrix::SetInputCount(std::int32_t count) {
    // A refused count leaves the old one in place; the first-number setters below take any value
    // and return true.
    if (count < 1) return false;
    inputCount_ = count;
    return true;
}

bool Matrix::SetOutputCount(std::int32_t count) {
    if (count < 1) return false;
    outputCount_ = count;
    return true;
}

bool Matrix::SetFirstInput(std::int32_t number) {
    firstInput_ = number;
    return true;
}

bool Matrix::SetFirstOutput(std::int32_t number) {
    firstOutput_ = number;
    return true;
}

bool Matrix::IsEqual(const Matrix& other) const {
    return signalPath_ == other.signalPath_ && number_ == other.number_ &&
           firstInput_ == other.firstInput_ && inputCount_ == other.inputCount_ &&
           firstOutput_ == other.firstOutput_ && outputCount_ == other.outputCount_ &&
           replicationLevel_ == other.replicationLevel_;
}

void Matrix::GetConnectors(ConnectorDirection direction,
                           std::vector<Connector*>& connectors) const {
    if (enclosure_) enclosure_->GetMatrixConnectors(*this, direction, connectors);
}

bool Matrix::SupportsSignalType(ConnectorSignalType type, bool exact) const {
    std::vector<Connector*> connectors;
    GetConnectors(ConnectorDirection_Input, connectors);
    GetConnectors(ConnectorDirection_Output, connectors);
    // For an empty list any_of gives false, so a matrix without an enclosure supports no signal
    // type.
    return std::any_of(connectors.begin(), connectors.end(), [&](const Connector* c) {
        return exact ? c->GetSignalType() == type : c->SupportsSignalType(type);
    });
}

}  // namespace qv
