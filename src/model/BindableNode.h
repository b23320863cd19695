#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/ConfigNode.h"
#include "model/DeviceBindings.h"
#include "model/Enumerations.h"
#include "model/RootNode.h"

namespace qv {

class BindTarget;
class ExceptionAccumulator;
class QvProgress;
struct BindableReport;

// Base of every device that binds to enclosures or virtual matrices rather
// than being one: controllers and accessories. It keeps the device's QvNet ID,
// serial number, model and the ordered list of targets it is bound to, and
// keeps both sides of each binding consistent.
class BindableNode : public RootNode, public ConfigNode {
public:
    BindableNode(std::uint32_t qvNetId, const std::string& name, const std::string& abbreviation,
                 const std::string& serialNumber, ZoCoreRootNode kind);
    // Unbinds from every target.
    ~BindableNode() override;
    BindableNode(const BindableNode&) = delete;
    BindableNode& operator=(const BindableNode&) = delete;

    ZoCoreRootNode GetRootNodeType() const override { return kind_; }
    // True when names, abbreviations, QvNet IDs and serial numbers are equal
    // and both lists hold the same targets in the same order.
    virtual bool IsSameDevice(const BindableNode& other) const;
    virtual std::string GetSerialNumber() const { return serialNumber_; }
    // The number of nodes of the class constructed in the process.
    virtual std::int32_t GetInstanceCount() const = 0;
    // Capabilities; all false here.
    virtual bool CanBindToEnclosure() const { return false; }
    virtual bool CanSetMonitorDestination() const { return false; }
    virtual bool IsPresetMode() const { return false; }
    virtual bool SupportsReprogrammableKeys() const { return false; }
    virtual bool NeedsCacheClear() const { return false; }
    // Appends every bound target, in list order, to the report's list.
    virtual void AddBindingsToReport(BindableReport& report) const;
    // Adds the monitor entries; nothing here.
    virtual void FillMonitorReport(BindableReport& report) const;

    // Fills a BindableReport (monitor entries when the node can set a monitor
    // destination, then the bindings) and hands it to Reporter::ReportBindable.
    void Accept(Reporter& reporter) override;

    std::uint32_t GetQvNetID() const { return qvNetId_; }
    // A new address counts as a node key edit (NodeKeyEdits.h).
    void SetQvNetID(std::uint32_t qvNetId);
    void SetSerialNumber(const std::string& serialNumber) { serialNumber_ = serialNumber; }

    // Binds to the target unless the target refuses or one of its children has
    // this node's name (so a second binding to one enclosure is refused).
    // Answers the new number of targets, 0 when refused.
    std::size_t BindToEnclosure(BindTarget& target);
    // Removes the binding from both sides; answers the number of targets left.
    std::size_t UnbindFrom(BindTarget& target);
    // Unbinds from every target; answers how many there were.
    std::size_t UnbindAll();
    bool IsBound() const { return !targets_.empty(); }
    bool IsBoundTo(const ConfigNode& node) const;
    const std::vector<BindTarget*>& GetBoundTargets() const { return targets_; }

    // Copies abbreviation, name, kind, product type, type name, QvNet ID,
    // serial number, version text and node id; sets the three 16-bit numbers
    // to 0. Bound targets and monitor entries are left as they are.
    void FillReport(BindableReport& report) const;
    // Takes an edited record back. The record must be this node's (same kind
    // and node id), else QvCodingError and nothing changes. An empty name
    // leaves the name; an empty target list leaves the bindings, any other
    // replaces them.
    void ApplyReport(const BindableReport& report);

    // --- Device operations ---------------------------------------------------
    // Shared by the devices' own configure and discover operations; the
    // device layer does the work. Each sends at most one request to the QvNet
    // ID, leaves its failure in errors and answers whether it succeeded.
    //
    // The name; an empty name sends nothing and answers false.
    bool ConfigureName(ExceptionAccumulator& errors, QvProgress& progress);
    // The first bound target only, and only when the node binds to
    // enclosures (CanBindToEnclosure); otherwise nothing is sent (true).
    bool ConfigureBindings(ExceptionAccumulator& errors, QvProgress& progress);
    // Output 0 or a binding index of 64 or more sends nothing (true).
    bool ConfigureMonitorDestination(ExceptionAccumulator& errors, QvProgress& progress,
                                     std::int32_t vm, std::int32_t output,
                                     std::int32_t bindingIndex);
    // A binding index of 64 or more sends nothing (true).
    bool ConfigureVMBinding(ExceptionAccumulator& errors, QvProgress& progress, std::int32_t vm,
                            std::int32_t bindingIndex);
    // Read the device's entry of binding index 0; the result is set only on
    // success.
    bool DiscoverMonitorDestination(ExceptionAccumulator& errors, QvProgress& progress,
                                    MonitorDestination& read);
    bool DiscoverVMBinding(ExceptionAccumulator& errors, QvProgress& progress, VMBinding& read);
    // Replaces the bindings with the enclosures the device names, as found
    // among the nodes of the current discovery; a failed read keeps them. An
    // address not found makes the answer false; the others are still bound.
    bool DiscoverBoundHardware(ExceptionAccumulator& errors, QvProgress& progress,
                               std::int32_t bindingIndex);

protected:
    // For the constructors of the device classes: the name given, or when it
    // was exactly "None" namePrefix followed by the count; the abbreviation
    // likewise.
    void ApplyDefaultNames(const std::string& name, const std::string& abbreviation,
                           const std::string& namePrefix, const std::string& abbreviationPrefix,
                           std::int32_t count);

private:
    bool HasNoNamesake(const BindTarget& target) const;

    std::vector<BindTarget*> targets_;
    std::uint32_t qvNetId_;
    std::string serialNumber_;
    ZoCoreRootNode kind_;
};

}  // namespace qv
