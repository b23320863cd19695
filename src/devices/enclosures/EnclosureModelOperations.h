#pragma once
// The device operations of the enclosure models beyond the plain enclosure:
// the values a model reads or writes to lay out its matrices (ASPI
// conversion factor, matrix dimensions, the first matrix's layout in the
// namespace, the replication level), the Torvane's internal link tables, and
// the physical-matrix flags of a matrix.
//
// As the base operations: each opens its own link scope, leaves every
// failure, worded by the request layer, in errors and never throws for a
// failed request.

#include <cstdint>
#include <optional>

#include "model/NodeDeviceOperations.h"

namespace qv {

class Enclosure;
class ExceptionAccumulator;
class Matrix;
class QvProgress;
class Torvane;

namespace enclosure_ops {

// The device's ASPI conversion factor; nothing when it cannot be read.
std::optional<std::int32_t> GetASPIConversionFactor(Enclosure& enclosure,
                                                    ExceptionAccumulator& errors);
// A count outside 0..65535 is refused with the request layer's overflow
// status, nothing sent.
bool SetMatrixDimensions(Enclosure& enclosure, ExceptionAccumulator& errors, std::int32_t inputs,
                         std::int32_t outputs);
// The three numbers of the namespace's topology table. A number the int32
// range cannot hold stands for a layout the frame cannot have (0).
std::optional<NamespaceTopology> GetTopologyInNamespace(Enclosure& enclosure,
                                                        ExceptionAccumulator& errors);
// A negative number is written as 0.
bool SetTopologyInNamespace(Enclosure& enclosure, ExceptionAccumulator& errors,
                            const NamespaceTopology& topology);
// The first of the four values of the device's replication answer.
std::optional<std::int32_t> GetReplicationLevel(Enclosure& enclosure,
                                                ExceptionAccumulator& errors);

// Computes the front and back link tables of the internal network, one
// block per matrix in matrix order, and downloads them. Title " : Configuring
// Topology", range 2 x matrices + 3. When the tables of a matrix cannot be
// computed, one QvError "Invalid Topology Specified for enclosure: " + name +
// the reason is added, the later matrices are not computed and nothing is
// downloaded (false): a partial topology would be loaded into the hardware.
// A request the frame does not acknowledge is reported by the request layer
// (false) and the run goes on.
bool ConfigureInternalTopology(Torvane& enclosure, ExceptionAccumulator& errors,
                               QvProgress& progress);

// --- Physical-matrix flags --------------------------------------------------
// The number by which a device keys a matrix's flag word: the matrix's
// signal-path number, in configuration and discovery alike (a frame with
// several matrices on one path keeps one flag word per path).
std::int32_t PhysicalMatrixFlagNumber(const Matrix& matrix);
// Writes (reads) the flag word of the matrix into (from) its enclosure. A
// matrix outside any enclosure, or a path number a request byte cannot hold,
// sends nothing and answers false.
bool ConfigurePhysicalMatrixFlags(const Matrix& matrix, ExceptionAccumulator& errors,
                                  std::uint32_t flags);
std::optional<std::uint32_t> DiscoverPhysicalMatrixFlags(const Matrix& matrix,
                                                         ExceptionAccumulator& errors);

}  // namespace enclosure_ops
}  // namespace qv
