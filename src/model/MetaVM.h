#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/BindTarget.h"
#include "model/ChannelDirection.h"
#include "model/IVirtualMatrix.h"
#include "model/ReportRecords.h"

namespace qv {

class Enclosure;
class VirtualChannel;
class VirtualMatrix;

// A meta VM: one routing view over several ordinary virtual matrices, its
// constituents, each of which has a role given by its key (0 the final stage
// or master, 1, 2, ... the others). It is a bind target with a VM number and
// the QvNet ID 0x80000000 | number, and answers IVirtualMatrix over its
// constituents with one channel numbering of its own (the meta numbering,
// 1 to the channel count without gaps); the two kinds, MSR_VM and Looping_VM,
// say how.
//
// The meta VM refers to its constituents and owns none of them; each
// constituent refers back to it (VirtualMatrix::GetMetaVM). Both sides are
// kept together: removing a constituent, destroying the meta VM and
// destroying a constituent VM unlink it from the other side. A VM is a
// constituent of at most one meta VM.
//
// Constituents are walked in ascending key order.
class MetaVM : public BindTarget, public IVirtualMatrix {
public:
    // An empty meta VM.
    MetaVM(std::uint16_t number, const std::string& name, const std::string& abbreviation);
    // Unlinks every constituent; the VMs live on.
    ~MetaVM() override;
    MetaVM(const MetaVM&) = delete;
    MetaVM& operator=(const MetaVM&) = delete;

    // --- ConfigNode ----------------------------------------------------------
    // The kinds report their records; the base reports nothing.
    void Accept(Reporter& reporter) override;
    std::unique_ptr<ConfigNode> Clone() const override { return nullptr; }
    ConfigNodeType GetNodeType() const override { return ConfigNodeType_Unclassified; }
    // The node name; answers IVirtualMatrix::GetName too.
    std::string GetName() const override { return ConfigNode::GetName(); }
    // When this meta VM is not valid or the other node is no meta VM: sets
    // Incompatible and answers 0. Otherwise the same kind sets Identical and
    // answers 100, another kind sets Incompatible and answers 0. Reports
    // nothing. The kinds replace it.
    int Compare(const ConfigNode& other, ExceptionAccumulator& errors,
                CompareFlags& flags) const override;
    // More than one constituent; the kinds add their rules.
    bool AssertValid() const override;
    // The kinds download and discover through the device layer; the base
    // answers false.
    bool Configure(ExceptionAccumulator& errors, QvProgress& progress) override;
    bool Discover(ExceptionAccumulator& errors, QvProgress& progress) override;

    // --- RootNode ------------------------------------------------------------
    std::string GetTypeName() const override { return "Meta Virtual Matrix"; }
    std::unique_ptr<RootNode> CreateStencil() const override { return nullptr; }
    void Update(const RootNode& /*other*/, ExceptionAccumulator& /*errors*/) override {}

    // --- Meta VM -------------------------------------------------------------
    // The virtual-matrix tables and the namespace of the meta VM in one
    // enclosure, or in every participant for null; the base answers false.
    virtual bool ConfigureVirtualMatrix(ExceptionAccumulator& errors, QvProgress& progress,
                                        Enclosure* enclosure);
    virtual bool ConfigureNamespace(ExceptionAccumulator& errors, QvProgress& progress,
                                    Enclosure* enclosure);

    // Adds the VM under the key and records this meta VM in it. Refused
    // (false, nothing changed) for: no VM; a negative key; a VM that is a
    // constituent of this or another meta VM already; a VM whose matrices lie
    // in more than one enclosure; a key in use. A VM in an enclosure where
    // another constituent lies is taken (whether such a meta VM can be
    // downloaded is the validation's question), and so is a VM without any
    // matrix. The second form gives the reason of a refusal.
    bool AddConstituent(std::int32_t key, VirtualMatrix* vm);
    bool AddConstituent(std::int32_t key, VirtualMatrix* vm, std::string& reason);
    // Why AddConstituent would refuse the VM under the key; empty when it
    // would take it.
    std::string RefusalOf(std::int32_t key, const VirtualMatrix* vm) const;
    std::int32_t GetConstituentCount() const {
        return static_cast<std::int32_t>(constituents_.size());
    }
    // Null when the key holds none.
    VirtualMatrix* GetConstituent(std::int32_t key) const;
    const ConstituentMap& GetConstituents() const { return constituents_; }
    // Takes the key's VM out and unlinks it; false when the key holds none.
    bool RemoveConstituent(std::int32_t key);
    // Takes the VM out (wherever it is held) and unlinks it; false when it is
    // no constituent.
    bool RemoveConstituentVM(VirtualMatrix* vm) override;
    bool HasConstituent(const VirtualMatrix* vm) const;

    // Gives the constituents' channels their default names; nothing in the
    // base.
    virtual void ApplyDefaultChannelNames(bool keepCustomNames);
    // The role of the constituent of that name ("unknown role" in the base
    // and for a name that is no constituent's).
    virtual std::string GetRole(const std::string& vmName) const;
    std::string GetRoleOf(const VirtualMatrix* vm) const;

    // The constituent channel that carries a meta channel (from 1); null when
    // there is none. The kinds give the mapping; the base has no channels.
    virtual std::uint16_t GetChannelCount(ChannelDirection direction) const;
    virtual VirtualChannel* GetChannel(ChannelDirection direction, std::uint16_t number) const;
    VirtualChannel* GetSourceChannel(std::uint16_t number) const {
        return GetChannel(ChannelDirection::Source, number);
    }
    VirtualChannel* GetDestinationChannel(std::uint16_t number) const {
        return GetChannel(ChannelDirection::Destination, number);
    }

    // Name, then number, then abbreviation of a record edited on a property
    // page.
    void ApplyProperties(const VMReportHead& record);

    // --- IVirtualMatrix ------------------------------------------------------
    std::uint16_t GetNumber() const override { return number_; }
    // Takes the low 16 bits; the QvNet ID follows (0x80000000 | number), so
    // that bindings aim at the meta VM's new address.
    void SetNumber(std::uint32_t number) override;
    std::uint16_t GetSourceChannelCount() const override {
        return GetChannelCount(ChannelDirection::Source);
    }
    std::uint16_t GetDestinationChannelCount() const override {
        return GetChannelCount(ChannelDirection::Destination);
    }
    // 1 to the channel count.
    void GetSourceChannelNumbers(std::vector<std::uint16_t>& numbers) const override;
    void GetDestinationChannelNumbers(std::vector<std::uint16_t>& numbers) const override;
    std::string GetSourceChannelName(std::uint16_t channel) const override;
    std::string GetDestinationChannelName(std::uint16_t channel) const override;
    // Sets the constituent channel's name as it is (an empty name too).
    bool SetSourceChannelName(std::uint16_t channel, const std::string& name) override;
    bool SetDestinationChannelName(std::uint16_t channel, const std::string& name) override;
    std::string GetSourceChannelLabel(std::uint16_t channel) const override;
    std::string GetDestinationChannelLabel(std::uint16_t channel) const override;
    // VirtualChannel::SetLabel (cut to its length).
    bool SetSourceChannelLabel(std::uint16_t channel, const std::string& label) override;
    bool SetDestinationChannelLabel(std::uint16_t channel, const std::string& label) override;
    // The master of the constituent of key 0 (its QvError when it has none);
    // 0 without key 0.
    std::uint32_t GetMasterQvNetID() const override;
    // The sum over the constituents: an enclosure in two constituents counts
    // twice.
    std::uint16_t GetParticipantCount() const override;
    std::int32_t GetLocalPresetCount() const override { return 0; }
    // 0 for the enclosure at the master QvNet ID, 255 for any other.
    std::uint8_t GetParticipantPriority(Enclosure* enclosure) const override;
    bool IsConstituent() const override { return false; }
    // The participants of the constituents of keys 0 to the constituent count
    // less one.
    void GetParticipants(ParticipantSet& participants) const override;
    bool HasAudioSignal() const override;
    bool HasVideoSignal() const override;
    bool HasSyncSignal() const override;
    bool HasDataSignal() const override;

protected:
    // A channel count as IVirtualMatrix answers it: 0 to 0xFFFF.
    static std::uint16_t ClampedCount(std::int64_t count);
    // The comparison of the two kinds: prefix starts every text, required is
    // the node type of the kind.
    int CompareMetaVMs(const ConfigNode& other, ExceptionAccumulator& errors, CompareFlags& flags,
                       const char* prefix, ConfigNodeType required) const;
    // Names, number, channel counts, node id and constituents.
    void FillReport(MetaVMReport& report) const;
    // The constituents of keys other than 0, in key order.
    std::vector<VirtualMatrix*> OtherConstituents() const;

private:
    // The cores of the Source/Destination twins of IVirtualMatrix.
    std::string NameOf(ChannelDirection direction, std::uint16_t number) const;
    bool SetNameOf(ChannelDirection direction, std::uint16_t number, const std::string& name);
    std::string LabelOf(ChannelDirection direction, std::uint16_t number) const;
    bool SetLabelOf(ChannelDirection direction, std::uint16_t number, const std::string& label);
    void NumbersOf(ChannelDirection direction, std::vector<std::uint16_t>& numbers) const;

    std::uint16_t number_;
    ConstituentMap constituents_;
};

}  // namespace qv
