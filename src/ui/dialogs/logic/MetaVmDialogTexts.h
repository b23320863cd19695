#pragma once
// The texts of "Configure a Dual Stage Routing System" and "Configure an
// Advanced Parallel Routing System", as they stand (typos and odd spacing
// included).

namespace qv::ui_text {

// Shared by both dialogs.
inline constexpr const char* kMetaAvailableLabel = "Available Virtual Matrices:";
inline constexpr const char* kMetaColumnName = "VM Name";
inline constexpr const char* kMetaColumnDims = "Dims";
inline constexpr const char* kMetaNumberLabel = "Number:";
inline constexpr const char* kMetaNameLabel = "Name:";
inline constexpr const char* kMetaRemove = "<< Remove VM";
inline constexpr const char* kMetaDimensionsGroup = "Global VM Dimensions";
inline constexpr const char* kMetaInputHeight = "Input Height:";
inline constexpr const char* kMetaOutputHeight = "Output Height:";
inline constexpr const char* kMetaDimsSeparator = " x ";
inline constexpr const char* kMetaEnterName = "Please enter a name";
inline constexpr const char* kMetaSharedEnclosure =
    "None of the Specified VMs may share the same Enclosure.";
// OK over constituents the validation refuses, followed by its findings,
// one a line.
inline constexpr const char* kMetaValidationRefuses =
    "The validation would refuse this system; choose other VMs:";
// After a refusal, per constituent: its role and name, then the available VMs
// that would pass in its place ("'A', 'B'").
inline constexpr const char* kMetaStandIns = "In place of {0} these would pass: {1}";
inline constexpr const char* kMetaNoStandIns =
    "No available VM would pass in place of one of these; change the VMs themselves.";
// Two support VMs in one enclosure, each by role and name.
inline constexpr const char* kMetaSharedPair = "{0} and {1} lie in one enclosure.";

// "Configure a Dual Stage Routing System".
inline constexpr const char* kDsrTitle = "Configure a Dual Stage Routing System";
inline constexpr const char* kDsrPreStageLabel = "Pre-Stage VMs:";
inline constexpr const char* kDsrFinalStageLabel = "Final-Stage VM:";
inline constexpr const char* kDsrColumnNumber = "VM#";
inline constexpr const char* kDsrColumnPreStage = "Prestage#";
inline constexpr const char* kDsrAddPreStage = "Add Pre-Stage VM >>";
inline constexpr const char* kDsrAddFinalStage = "Add Final-Stage VM >>";
inline constexpr const char* kDsrDefaultName = "New DSR VM";
inline constexpr const char* kDsrDescription = "Dual Stage Router VM";
inline constexpr const char* kDsrUnequalOutputHeights =
    "The output height of the prestage VMs help\ndetermine the trunk capacity "
    "of the DSR system,\nand thus must be equal.  Please re-select VMs\nwith "
    "equal output heights.";
// "Output height of VM '<name>' does not\nmatch the current trunk capacity of
// the system,\n which is <capacity>.  Unable to add ...".
inline constexpr const char* kDsrOutputHeightPrefix = "Output height of VM '";
inline constexpr const char* kDsrOutputHeightMiddle =
    "' does not\nmatch the current trunk capacity of the system,\n which is ";
inline constexpr const char* kDsrPreStageOutputSuffix = ".  Unable to add VM to prestage list.";
inline constexpr const char* kDsrFinalStageOutputSuffix = ".  Unable to add final stage VM.";
inline constexpr const char* kDsrSurpassPrefix = "The addition of VM '";
inline constexpr const char* kDsrSurpassSuffix =
    "' would surpass the capacity of the\ncurrently selected final stage VM. "
    "Unable to add this VM to the prestage list.";
inline constexpr const char* kDsrInputHeightPrefix = "Input height of VM '";
inline constexpr const char* kDsrInputHeightSuffix =
    "' is not sufficient enough to\naccomodate the current set of prestage VMs.\n"
    "Final stage input height must be at least ";

// "Configure an Advanced Parallel Routing System".
inline constexpr const char* kAprTitle = "Configure an Advanced Parallel Routing System";
inline constexpr const char* kAprSupportLabel = "Support VMs:";
inline constexpr const char* kAprColumnNumber = "VM Num";
inline constexpr const char* kAprColumnCageIndex = "Cage Index";
inline constexpr const char* kAprAddSupport = "Add Support VM >>";
inline constexpr const char* kAprDefaultName = "New APR VM";
inline constexpr const char* kAprDescription = "Advanced Parallel Router VM";

}  // namespace qv::ui_text
