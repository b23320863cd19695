#pragma once
// The texts of the meta-VM device operations: progress steps (each follows
// the meta VM's name) and the names a discovered stage starts with. The
// discovery's warning and error texts are those of the VM operations
// (VMOperationTexts.h).

namespace qv::meta_vm_texts {

// Dual-stage router; the stage title is followed by the key.
inline constexpr const char* kConfiguringDSRStage = " : Configuring DSR stage: ";
inline constexpr const char* kConfiguringDSRFinalStage = " : Configuring DSR Final Stage";
inline constexpr const char* kConfiguringDSRPartition = " : Configuring DSR Pre-Stage Partition";
inline constexpr const char* kConfiguringNamespace = " : Configuring Namespace";

// Looping router: " : Configuring APR Cage " + key + "VM ".
inline constexpr const char* kConfiguringAPRCageLead = " : Configuring APR Cage ";
inline constexpr const char* kConfiguringAPRCageTail = "VM ";
inline constexpr const char* kConfiguringAPRPartitions = " : Configuring APR System Partitions";

// A stage VM while it is read (it keeps these names when its details cannot
// be read), and the details the read of its master's record starts from.
inline constexpr const char* kPrestageName = "PreStage";
inline constexpr const char* kFinalStageName = "FinalStage";
inline constexpr const char* kStageAbbreviation = "Stage";
inline constexpr const char* kDefaultStageName = "Prestage";
inline constexpr const char* kDefaultStageAbbreviation = "A Prestage VM";

// A device that keeps answering partition reads is not followed further:
// "Partition records of VM#" + number + " on " + enclosure name +
// " read up to the limit; the rest is ignored."
inline constexpr const char* kPartitionLimitLead = "Partition records of VM#";
inline constexpr const char* kPartitionLimitMiddle = " on ";
inline constexpr const char* kPartitionLimitTail = " read up to the limit; the rest is ignored.";

}  // namespace qv::meta_vm_texts
