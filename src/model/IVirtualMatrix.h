#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/ReportRecords.h"

namespace qv {

class Enclosure;
class RootNode;

// What every kind of virtual matrix answers: the plain virtual matrix and
// the meta VMs built from several of them. Channel numbers are 16-bit; the
// name operations answer the empty text for a channel that does not exist,
// and the setters answer false for one.
class IVirtualMatrix {
public:
    virtual ~IVirtualMatrix() = default;

    virtual std::string GetName() const = 0;
    virtual std::uint16_t GetNumber() const = 0;
    // Takes the low 16 bits; the QvNet ID follows (0x80000000 | number).
    virtual void SetNumber(std::uint32_t number) = 0;
    virtual std::uint16_t GetSourceChannelCount() const = 0;
    virtual std::uint16_t GetDestinationChannelCount() const = 0;
    // Append the channel numbers in list order.
    virtual void GetSourceChannelNumbers(std::vector<std::uint16_t>& numbers) const = 0;
    virtual void GetDestinationChannelNumbers(std::vector<std::uint16_t>& numbers) const = 0;
    virtual std::string GetSourceChannelName(std::uint16_t channel) const = 0;
    virtual std::string GetDestinationChannelName(std::uint16_t channel) const = 0;
    virtual bool SetSourceChannelName(std::uint16_t channel, const std::string& name) = 0;
    virtual bool SetDestinationChannelName(std::uint16_t channel, const std::string& name) = 0;
    virtual std::string GetSourceChannelLabel(std::uint16_t channel) const = 0;
    virtual std::string GetDestinationChannelLabel(std::uint16_t channel) const = 0;
    virtual bool SetSourceChannelLabel(std::uint16_t channel, const std::string& label) = 0;
    virtual bool SetDestinationChannelLabel(std::uint16_t channel, const std::string& label) = 0;
    // The QvNet ID of the VM master; throws QvError "No VM Master Defined"
    // when there is none.
    virtual std::uint32_t GetMasterQvNetID() const = 0;
    virtual std::uint16_t GetParticipantCount() const = 0;
    virtual std::int32_t GetLocalPresetCount() const = 0;
    // 0 for the VM master, 255 for the other participants and for an
    // enclosure without priority.
    virtual std::uint8_t GetParticipantPriority(Enclosure* enclosure) const = 0;
    // True when a meta VM uses this VM as a constituent.
    virtual bool IsConstituent() const = 0;
    // Inserts the participating enclosures (ordered by node id).
    virtual void GetParticipants(ParticipantSet& participants) const = 0;
    virtual bool HasAudioSignal() const = 0;
    virtual bool HasVideoSignal() const = 0;
    virtual bool HasSyncSignal() const = 0;
    virtual bool HasDataSignal() const = 0;
};

// The head of a VM record: the node's abbreviation and type name, then the
// VM's name, number and channel counts.
void FillVMReportHead(const RootNode& node, const IVirtualMatrix& vm, VMReportHead& head);

}  // namespace qv
