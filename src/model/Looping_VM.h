#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/MetaVM.h"

namespace qv {

// The advanced parallel router (APR): a master VM (key 0) and support VMs
// (keys 1, 2, ...) that carry the same sources side by side, each in its own
// enclosure, and whose destinations follow one another.
//
// Meta numbering: the sources are the master's first S, S the smallest source
// count of all constituents; the destinations are the constituents'
// destinations one after another in key order.
class Looping_VM : public MetaVM {
public:
    Looping_VM(std::uint16_t number, const std::string& name, const std::string& abbreviation);

    // --- ConfigNode ----------------------------------------------------------
    // A LoopingVMReport to Reporter::ReportLoopingVM.
    void Accept(Reporter& reporter) override;
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_LoopingVM; }
    // As the DSR's comparison, against another APR; texts begin
    // "APR VM Comparison: ".
    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override;
    // Two constituents or more, among them key 0, each valid itself.
    bool AssertValid() const override;
    // ConfigureVirtualMatrix for every enclosure.
    bool Configure(ExceptionAccumulator& errors, QvProgress& progress) override;
    bool Discover(ExceptionAccumulator& errors, QvProgress& progress) override;

    // --- RootNode ------------------------------------------------------------
    ZoCoreRootNode GetRootNodeType() const override { return ZoCoreRootNode_LoopingVM; }
    std::string GetTypeName() const override { return "APR Virtual Matrix"; }

    // --- Meta VM -------------------------------------------------------------
    bool ConfigureVirtualMatrix(ExceptionAccumulator& errors, QvProgress& progress,
                                Enclosure* enclosure) override;
    bool ConfigureNamespace(ExceptionAccumulator& errors, QvProgress& progress,
                            Enclosure* enclosure) override;
    // Sources: S (0 with fewer than two constituents or without key 0).
    // Destinations: the sum over the constituents.
    std::uint16_t GetChannelCount(ChannelDirection direction) const override;
    VirtualChannel* GetChannel(ChannelDirection direction, std::uint16_t number) const override;
    // "Support VM", with " (master)" for key 0.
    std::string GetRole(const std::string& vmName) const override;
    // The master's sources that still have default names get "I_Ch:" names,
    // every support VM's sources "(support j)", and the meta destinations that
    // still have default names "O_Ch:" by meta number. keepCustomNames is not
    // consulted.
    void ApplyDefaultChannelNames(bool keepCustomNames) override;

    // The download steps; the device layer does the work.
    virtual bool ConfigureCage(ExceptionAccumulator& errors, QvProgress& progress, std::int32_t key,
                               std::int32_t destinationOffset, Enclosure* enclosure);
    virtual bool ConfigureSystemPartitions(ExceptionAccumulator& errors, QvProgress& progress,
                                           Enclosure* enclosure);
    virtual bool ConfigureConstituentDetails(ExceptionAccumulator& errors, QvProgress& progress,
                                             std::int32_t key, Enclosure* enclosure);

    // The constituent of key 0, or null.
    VirtualMatrix* GetMaster() const { return GetConstituent(0); }
};

}  // namespace qv
