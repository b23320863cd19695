#pragma once
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace qv {

class Connector;
class ConnectorRef;
class Enclosure;
class Matrix;
class VirtualMatrix;
class ZoSignal;

// Connectors looked up by identity only (never iterated).
using ConnectorSet = std::unordered_set<const ConnectorRef*>;

// A VM refers to physical matrices (one per signal) and to enclosure
// connectors (in its channels) that it does not own. Before such a node goes,
// every VM in existence lets go of it, so that no VM is left holding a
// destroyed node:
// - a matrix that is destroyed: every signal associated with it is
//   dissociated (it stays in the VM without matrix, and the channels lose
//   their connectors for it);
// - connectors that are destroyed (a board removed, a slot deleted): every
//   channel loses them;
// - an enclosure that is destroyed: both, for all its matrices and
//   connectors;
// - a signal that is destroyed: it leaves the VM and its channels.
// The matrix, slot, enclosure and signal destructors call these; the VMs that
// do not refer to the node are left as they are. Each is one walk over the
// live VMs.
void DetachMatrixFromVirtualMatrices(const Matrix& matrix);
// The connectors belong to the enclosure.
void DetachConnectorsFromVirtualMatrices(const Enclosure& enclosure,
                                         const std::vector<const Connector*>& connectors);
void DetachEnclosureFromVirtualMatrices(const Enclosure& enclosure);
// For enclosures that are all about to be destroyed (a model's or a
// build's, that goes as a whole once its own VMs have gone): every live VM
// lets go of them in one walk, whatever their number, and each is marked so
// that its destructor makes no walk of its own
// (Enclosure::MarkDetachedFromVirtualMatrices).
void DetachEnclosuresThatGo(const std::vector<Enclosure*>& enclosures);
void DetachSignalFromVirtualMatrices(const ZoSignal& signal);

// How many VMs the walks above have looked at since the process started: the
// work of taking nodes out of the VMs, which tests read as a difference.
std::uint64_t GetDetachVisitCount();

// One walk over every channel of the VM, whatever the number of connectors:
// whether some channel holds one of the connectors, and taking every one of
// them out of every channel that holds it (of either direction: the
// connectors are about to go, so no channel may keep one).
bool UsesAnyConnector(const VirtualMatrix& vm, const ConnectorSet& connectors);
void RemoveConnectorsFromVirtualMatrix(VirtualMatrix& vm, const ConnectorSet& connectors);

}  // namespace qv
