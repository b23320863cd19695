#pragma once
// The device operations of the meta VMs: what MSR_VM (the dual-stage router)
// and Looping_VM (the looping router) do on the device network
// (NetworkNodeOperations forwards them here).
//
// Both download each constituent under the meta VM's number into the
// enclosure that holds it: the basic attributes with the meta VM's counts and
// a flag word that marks the constituent's kind, the channel tables placed in
// the meta numbering, and partition records that tell each enclosure which
// meta channels its constituent carries. Discovery reads the partition
// records back to find the constituents, rebuilds each from its slice of the
// tables and adds it to the meta VM.
//
// Failures go to errors, worded by the request layer; a failed request makes
// the answer false but never stops the operation (the partition writes of a
// DSR do not count). Progress titles are the meta VM's name followed by the
// step's text.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace qv {

class Enclosure;
class ExceptionAccumulator;
class Looping_VM;
class MetaVM;
class MSR_VM;
class QvProgress;
class VirtualMatrix;

namespace meta_ops {

// The VM flag word of a constituent's basic attributes.
inline constexpr std::uint16_t kDualStageConstituentFlag = 0x10;
inline constexpr std::uint16_t kLoopingConstituentFlag = 0x20;
// The partition kinds.
inline constexpr std::uint8_t kPartitionDirect = 1;     // final stage: own channels
inline constexpr std::uint8_t kPartitionElsewhere = 2;  // prestage: another stage's sources
inline constexpr std::uint8_t kPartitionTied = 3;       // tie lines
inline constexpr std::uint8_t kPartitionPrestage = 4;   // prestage: its own sources
inline constexpr std::uint8_t kPartitionCage = 5;       // looping router
// Room for the member bytes of one partition record read back.
inline constexpr std::size_t kPartitionMemberRoom = 64;

// --- Dual-stage router -------------------------------------------------------
// The prestages, then the final stage, then (when every prestage succeeded)
// the partitions; every enclosure for null. The final stage's result counts.
bool ConfigureDSR(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress,
                  Enclosure* enclosure);
bool ConfigureDSRPrestage(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress,
                          std::int32_t key, std::int32_t sourceOffset, Enclosure* enclosure);
bool ConfigureDSRFinalStage(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress,
                            Enclosure* enclosure);
// Always true: the partition writes do not count.
bool ConfigureDSRPartitions(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress,
                            Enclosure* enclosure);
bool ConfigureDSRNamespace(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress,
                           Enclosure* enclosure);
bool ConfigureDSRConstituentDetails(MSR_VM& dsr, ExceptionAccumulator& errors,
                                    QvProgress& progress, std::int32_t key, Enclosure* enclosure);
// Adds the prestages and the final stage read from the discovered enclosures
// (the stage VMs go to the open DiscoveredStagesScope) and names their
// channels. False when the enclosures holding the DSR are not as many as its
// definition says, or a stage could not be read.
bool DiscoverDSR(MSR_VM& dsr, ExceptionAccumulator& errors, QvProgress& progress);

// --- Looping router ----------------------------------------------------------
// Every cage, then (when every cage succeeded) the system partitions.
bool ConfigureAPR(Looping_VM& apr, ExceptionAccumulator& errors, QvProgress& progress,
                  Enclosure* enclosure);
bool ConfigureAPRCage(Looping_VM& apr, ExceptionAccumulator& errors, QvProgress& progress,
                      std::int32_t key, std::int32_t destinationOffset, Enclosure* enclosure);
bool ConfigureAPRSystemPartitions(Looping_VM& apr, ExceptionAccumulator& errors,
                                  QvProgress& progress, Enclosure* enclosure);
bool ConfigureAPRNamespace(Looping_VM& apr, ExceptionAccumulator& errors, QvProgress& progress,
                           Enclosure* enclosure);
bool ConfigureAPRConstituentDetails(Looping_VM& apr, ExceptionAccumulator& errors,
                                    QvProgress& progress, std::int32_t key, Enclosure* enclosure);
bool DiscoverAPR(Looping_VM& apr, ExceptionAccumulator& errors, QvProgress& progress);

// --- The stage VMs a discovery makes -------------------------------------------
// Owns, while it lives, the constituent VMs that meta-VM discoveries create,
// until the caller takes those of a meta VM into its model; what is not taken
// is deleted with the scope (and so leaves its meta VM). One scope at a time,
// on the thread that discovers. Without an open scope a meta-VM discovery
// finds nothing and answers false.
class DiscoveredStagesScope {
public:
    DiscoveredStagesScope();
    ~DiscoveredStagesScope();
    DiscoveredStagesScope(const DiscoveredStagesScope&) = delete;
    DiscoveredStagesScope& operator=(const DiscoveredStagesScope&) = delete;

    // Whether a scope is open; Keep hands the VM to it.
    static bool IsOpen();
    static void Keep(const MetaVM& meta, std::unique_ptr<VirtualMatrix> vm);
    // The VMs kept for the meta VM, in the order they were found.
    std::vector<std::unique_ptr<VirtualMatrix>> Take(const MetaVM& meta);

private:
    DiscoveredStagesScope* previous_;
    // Meta VM → its stages, looked up only, never walked for output.
    std::map<const MetaVM*, std::vector<std::unique_ptr<VirtualMatrix>>> stages_;
};

}  // namespace meta_ops
}  // namespace qv
