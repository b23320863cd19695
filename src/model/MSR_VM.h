#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/MetaVM.h"

namespace qv {

// The dual-stage router (DSR): prestage VMs (keys 1 to P) whose destination
// channels feed, through fixed tie lines, the first source channels of the
// final-stage VM (key 0). With D the final stage's destination count, every
// prestage has D destinations, and prestage k's destination j feeds the final
// stage's source (k - 1) * D + j; the final stage's sources above P * D are
// its direct sources.
//
// Meta numbering: the sources are the prestages' sources in key order, then
// the final stage's direct sources; the destinations are the final stage's.
class MSR_VM : public MetaVM {
public:
    MSR_VM(std::uint16_t number, const std::string& name, const std::string& abbreviation);

    // --- ConfigNode ----------------------------------------------------------
    // An MSRVMReport to Reporter::ReportMSRVM.
    void Accept(Reporter& reporter) override;
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_MSRVM; }
    // Against another DSR: VM number, participant and constituent counts,
    // then each constituent with its counterpart of the same key. Texts begin
    // "DSR VM Comparison: ".
    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override;
    // Two constituents or more, among them key 0; every key from 0 to the
    // constituent count less one holds a VM with D destinations; the final
    // stage has at least P * D sources; every constituent is valid itself.
    bool AssertValid() const override;
    // ConfigureVirtualMatrix for every enclosure.
    bool Configure(ExceptionAccumulator& errors, QvProgress& progress) override;
    bool Discover(ExceptionAccumulator& errors, QvProgress& progress) override;

    // --- RootNode ------------------------------------------------------------
    ZoCoreRootNode GetRootNodeType() const override { return ZoCoreRootNode_MSRVM; }
    std::string GetTypeName() const override { return "DSR Virtual Matrix"; }

    // --- Meta VM -------------------------------------------------------------
    bool ConfigureVirtualMatrix(ExceptionAccumulator& errors, QvProgress& progress,
                                Enclosure* enclosure) override;
    bool ConfigureNamespace(ExceptionAccumulator& errors, QvProgress& progress,
                            Enclosure* enclosure) override;
    // Sources: 0 with fewer than two constituents or without key 0, else the
    // prestages' sources and the final stage's direct sources. Destinations:
    // D (0 without key 0).
    std::uint16_t GetChannelCount(ChannelDirection direction) const override;
    VirtualChannel* GetChannel(ChannelDirection direction, std::uint16_t number) const override;
    // "Final Stage VM" for key 0, "Prestage " + k + " VM" for key k.
    std::string GetRole(const std::string& vmName) const override;
    // Prestage sources "I_Ch:" by meta number and destinations "(Support j)";
    // the final stage's tie lines "(Support n)", direct sources "I_Ch:" by
    // meta number, destinations "O_Ch:". With keepCustomNames only names that
    // are still defaults ("I_Ch", "O_Ch") change; the "(Support" names always.
    void ApplyDefaultChannelNames(bool keepCustomNames) override;

    // The download steps; the device layer does the work.
    virtual bool ConfigurePrestage(ExceptionAccumulator& errors, QvProgress& progress,
                                   std::int32_t key, std::int32_t sourceOffset,
                                   Enclosure* enclosure);
    virtual bool ConfigureFinalStage(ExceptionAccumulator& errors, QvProgress& progress,
                                     Enclosure* enclosure);
    virtual bool ConfigurePartitions(ExceptionAccumulator& errors, QvProgress& progress,
                                     Enclosure* enclosure);
    virtual bool ConfigureConstituentDetails(ExceptionAccumulator& errors, QvProgress& progress,
                                             std::int32_t key, Enclosure* enclosure);

    // The constituent of key 0, or null.
    VirtualMatrix* GetFinalStage() const { return GetConstituent(0); }
    // P: the constituents other than key 0.
    std::int32_t GetPrestageCount() const;
    // P * D.
    std::int32_t GetTieLineCount() const;
    // The final stage exists and has no direct sources.
    bool IsFinalStageFullyTied() const;

private:
    // D: the final stage's destination count, 0 without one.
    std::int32_t StageDestinationCount() const;
    std::int32_t PrestageSourceCount() const;
};

}  // namespace qv
