/*
 * Carries single values, link tables and flag words between the enclosure models and their
 * devices. Each device operation builds its own query or configurator, addresses the device by the
 * enclosure's QvNet ID and hands the caller's error list through, so nothing is kept from one call
 * to the next. Signed model numbers are checked or clamped before they are narrowed for a request,
 * and answers are widened on the way back. Building the internal topology is the one longer run:
 * it computes the tables of the matrices first and downloads them in a single request at the end.
 */
#include "devices/enclosures/EnclosureModelOperations.h"

#include <array>
#include <limits>
#include <stdexcept>
#include <string>

#include "devices/enclosures/EnclosureOperationTexts.h"
#include "devices/requests/QvNetConfigurator.h"
#include "devices/requests/QvNetQuery.h"
#include "devices/requests/QvNetQueryTexts.h"
#include "devices/requests/RequestReporting.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/QvProgress.h"
#include "model/EnclosureModelTexts.h"
#include "model/Matrix.h"
#include "model/Torvane.h"
#include "modelaccess/BraidwayLinkTables.h"
#include "net/QvNetRavelleProtocol.h"
#include "net/SessionStatus.h"

namespace qv::enclosure_ops {
namespace {

namespace T = enclosure_texts;

// Both ends belong to the range: 0 and 65535 pass, -1 and 65536 do not. The casts in
// SetMatrixDimensions rely on this check, since 65536 would wrap to 0.
bool FitsU16(std::int32_t n) { return n >= 0 && n <= std::numeric_limits<std::uint16_t>::max(); }

// The comparison is made unsigned, before the cast: 2147483647 is kept, while 2147483648 gives 0
// instead of a negative count.
std::int32_t FromNamespace(std::uint32_t n) {
    return n > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())
               ? 0
               : static_cast<std::int32_t>(n);
}

// Clamps before the cast, because -1 would otherwise go out as 4294967295. Numbers from 0 to
// 2147483647 come back unchanged through FromNamespace.
std::uint32_t ToNamespace(std::int32_t n) { return n < 0 ? 0 : static_cast<std::uint32_t>(n); }

// The flag number of the matrix as a request byte (numbers count from 1);
// nothing when the matrix has no enclosure or the number does not fit.
std::optional<std::uint8_t> FlagByte(const Matrix& matrix) {
    const std::int32_t number = PhysicalMatrixFlagNumber(matrix);
    if (matrix.GetEnclosure() == nullptr || number < 1 ||
        number > std::numeric_limits<std::uint8_t>::max()) {
        return std::nullopt;
    }
    // Only 1 to 255 gets here, so the cast loses nothing; 256 would have wrapped to 0.
    return static_cast<std::uint8_t>(number);
}

}  // namespace

std::optional<std::int32_t> GetASPIConversionFactor(Enclosure& enclosure,
                                                    ExceptionAccumulator& errors) {
    QvNetQuery query;
    std::uint8_t factor = 0;
    if (!query.GetASPIConversionFactor(errors, enclosure.GetQvNetID(), factor)) return std::nullopt;
    // A factor of 0 that was read is returned as a value; only a failed read gives nothing.
    return factor;
}

bool SetMatrixDimensions(Enclosure& enclosure, ExceptionAccumulator& errors, std::int32_t inputs,
                         std::int32_t outputs) {
    // One bad count refuses the pair, so the device never gets one new dimension without the
    // other.
    if (!FitsU16(inputs) || !FitsU16(outputs)) {
        return requests::Check(errors, kStatusPacketOverflow, requests::Severity::Error,
                               QvNetConfiguratorTexts::kMatrixDimensions, enclosure.GetQvNetID());
    }
    QvNetConfigurator configurator;
    return configurator.SetMatrixDimensions(errors, enclosure.GetQvNetID(),
                                            static_cast<std::uint16_t>(inputs),
                                            static_cast<std::uint16_t>(outputs));
}

std::optional<NamespaceTopology> GetTopologyInNamespace(Enclosure& enclosure,
                                                        ExceptionAccumulator& errors) {
    QvNetQuery query;
    std::array<std::uint32_t, 3> numbers{};
    if (!query.GetTopologyInNamespace(errors, enclosure.GetQvNetID(), numbers)) return std::nullopt;
    // Each number is converted on its own: one that is too large becomes 0 while the other two
    // stay as read.
    return NamespaceTopology{FromNamespace(numbers[0]), FromNamespace(numbers[1]),
                             FromNamespace(numbers[2])};
}

bool SetTopologyInNamespace(Enclosure& enclosure, ExceptionAccumulator& errors,
                            const NamespaceTopology& topology) {
    QvNetConfigurator configurator;
    return configurator.SetTopologyInNamespace(
        errors, enclosure.GetQvNetID(),
        {ToNamespace(topology.inputs), ToNamespace(topology.outputs),
         ToNamespace(topology.replicationLevel)});
}

std::optional<std::int32_t> GetReplicationLevel(Enclosure& enclosure,
                                                ExceptionAccumulator& errors) {
    QvNetQuery query;
    QvNetReplication replication;
    if (!query.GetReplicationLevel(errors, enclosure.GetQvNetID(), replication)) {
        return std::nullopt;
    }
    return replication.level;
}

bool ConfigureInternalTopology(Torvane& enclosure, ExceptionAccumulator& errors,
                               QvProgress& progress) {
    const std::int32_t count = enclosure.GetMatrixCount();
    progress.SetTitle(enclosure.GetName() + EnclosureTexts::kConfiguringTopology);
    progress.ClearProgress();
    // One tick goes out here, two for each matrix and two after the loop: 4 matrices give 1 + 8 +
    // 2 = 11.
    progress.SetRange(2 * count + 3);
    progress.SendTick();
    QvNetConfigurator configurator;
    BraidwayLinkTables tables(enclosure, enclosure.GetRootNodeType());
    std::optional<std::string> failure;
    // The loop runs to the end even after a failure, so that the ticks still fill the range.
    // Matrix numbers count from 1.
    for (std::int32_t i = 1; i <= count; ++i) {
        progress.SendTick();
        const Matrix* matrix = enclosure.GetMatrix(i);
        // A missing matrix adds no block to the tables but still takes its two ticks.
        if (!failure && matrix != nullptr) {
            try {
                tables.Build(static_cast<std::uint16_t>(matrix->GetInputCount()),
                             static_cast<std::uint16_t>(matrix->GetOutputCount()),
                             static_cast<std::uint16_t>(matrix->GetReplicationLevel()), false);
            } catch (const std::runtime_error& error) {
                // The tables' own text says why the block does not fit.
                failure = error.what();
            }
        }
        progress.SendTick();
    }
    progress.SendTick();
    bool result = false;
    if (!failure) {
        result = configurator.SetInternalTopology(errors, enclosure.GetQvNetID(), tables);
    } else {
        const std::string text = T::kInvalidTopology + enclosure.GetName() + *failure;
        errors.Add(QvError(text.c_str(), ErrorRating_Error));
    }
    progress.SendTick();
    return result;
}

// --- Physical-matrix flags ----------------------------------------------------

std::int32_t PhysicalMatrixFlagNumber(const Matrix& matrix) { return matrix.GetSignalPath(); }

bool ConfigurePhysicalMatrixFlags(const Matrix& matrix, ExceptionAccumulator& errors,
                                  std::uint32_t flags) {
    const std::optional<std::uint8_t> number = FlagByte(matrix);
    // No error is added in this case, so the caller learns of it from the answer alone.
    if (!number) return false;
    QvNetConfigurator configurator;
    return configurator.SetPhysicalMatrixFlags(errors, matrix.GetEnclosure()->GetQvNetID(),
                                               *number, flags);
}

std::optional<std::uint32_t> DiscoverPhysicalMatrixFlags(const Matrix& matrix,
                                                         ExceptionAccumulator& errors) {
    const std::optional<std::uint8_t> number = FlagByte(matrix);
    if (!number) return std::nullopt;
    QvNetQuery query;
    std::uint32_t flags = 0;
    // FlagByte has already refused a matrix without an enclosure, so the pointer is not null here.
    if (!query.GetPhysicalMatrixFlags(errors, matrix.GetEnclosure()->GetQvNetID(), *number,
                                      flags)) {
        return std::nullopt;
    }
    // A flag word of 0 is a valid answer and differs from nothing, which means that the word was
    // not read.
    return flags;
}

}  // namespace qv::enclosure_ops
