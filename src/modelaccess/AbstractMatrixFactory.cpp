/*
 * Supplies the shared behaviour of matrix factories working on one enclosure, which is held by
 * reference and must outlive the factory. Derived classes provide CreateMatrices and may narrow
 * AcceptConnector, which CheckPopulated consults for the connectors it finds. AddNewMatrix builds
 * a matrix and passes its ownership to the enclosure.
 */
#include "modelaccess/AbstractMatrixFactory.h"

#include <memory>

#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "model/Enclosure.h"

namespace qv {

std::string MatrixName(int number, int signalPath) {
    return "Matrix " + DecimalString(number) + "." + DecimalString(signalPath);
}

AbstractMatrixFactory::AbstractMatrixFactory(Enclosure& enclosure) : enclosure_(enclosure) {}

AbstractMatrixFactory::~AbstractMatrixFactory() = default;

bool AbstractMatrixFactory::CreateSplitMatrices(int /*count*/, int /*inputs*/, int /*outputs*/) {
    return false;
}

bool AbstractMatrixFactory::CreateReplicatedMatrices(int /*inputs*/, int /*outputs*/,
                                                     int /*replicationLevel*/) {
    return false;
}

bool AbstractMatrixFactory::CheckPopulated(int inputs, int outputs, int firstInput, int firstOutput,
                                           int signalPath) {
    const std::int32_t inputCount = enclosure_.GetInputCount(signalPath);
    const std::int32_t outputCount = enclosure_.GetOutputCount(signalPath);
    // A count equal to the first number is still checked: with firstInput 9, 8 inputs return here
    // but 9 do not.
    if (inputCount + outputCount == 0 || inputCount < firstInput || outputCount < firstOutput) {
        return true;
    }
    auto checkRange = [&](int first, int count, std::int32_t available, bool input) {
        for (int x = first; x < first + count; ++x) {
            if (x > available) {
                // A shortage is recorded without making the result false. Range 9 to 16 with 12
                // connectors adds four findings, for 13 to 16.
                findings_.Add(QvError("The matrix is not fully populated with connectors",
                                      ErrorRating_Error));
                continue;
            }
            const Connector* c = input ? enclosure_.GetInputConnector(x, signalPath)
                                       : enclosure_.GetOutputConnector(x, signalPath);
            // A null connector is passed over; only a refused one ends the check.
            if (c && !AcceptConnector(*c)) return false;
        }
        return true;
    };
    // A refused input skips the output range, so its shortages are not recorded then.
    return checkRange(firstInput, inputs, inputCount, true) &&
           checkRange(firstOutput, outputs, outputCount, false);
}

bool AbstractMatrixFactory::AcceptConnector(const Connector& /*connector*/) { return true; }

void AbstractMatrixFactory::GetMatrixSizes(int& inputs, int& outputs) const {
    const std::int32_t slots = enclosure_.GetSlotCount();
    // Both arguments keep their old values here, so callers should initialise them. For an even
    // count the halving is exact: 6 slots of 8 inputs give 24.
    if (slots % 2 != 0) return;
    inputs = enclosure_.GetInputSlotSize() * slots / 2;
    outputs = enclosure_.GetOutputSlotSize() * slots / 2;
}

bool AbstractMatrixFactory::UpdateMatrices() { return true; }

void AbstractMatrixFactory::ReportMatrices(Reporter& reporter) const {
    enclosure_.AcceptMatrices(reporter);
}

Matrix* AbstractMatrixFactory::AddNewMatrix(int signalPath, int number, int inputs, int firstInput,
                                            int outputs, int firstOutput, const std::string& name,
                                            int replicationLevel) {
    auto matrix = std::make_unique<Matrix>(signalPath, number, inputs, firstInput, outputs,
                                           firstOutput, name, &enclosure_, replicationLevel);
    // Taken before the move empties the unique_ptr; the caller gets a pointer it does not own. A
    // true result from AddMatrix means refusal, hence null in that branch.
    Matrix* added = matrix.get();
    return enclosure_.AddMatrix(std::move(matrix)) ? nullptr : added;
}

}  // namespace qv
