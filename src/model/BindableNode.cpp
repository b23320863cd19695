/*
 * Carries out both halves of a binding, since a node and its targets each keep a list of pointers
 * to the other. Binding asks the target and its children first, then adds to both lists; unbinding
 * takes the pair out of both. ApplyReport builds on these to replace the bindings from an edited
 * record, while Accept goes the other way and gathers the node's state for a reporter. The
 * configure and discover methods hand the node on to the device operations.
 */
#include "model/BindableNode.h"

#include <algorithm>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "model/BindTarget.h"
#include "model/DefaultNames.h"
#include "model/NodeDeviceOperations.h"
#include "model/NodeKeyEdits.h"
#include "model/Reporter.h"
#include "model/TypedText.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::BindableNode;

}  // namespace

BindableNode::BindableNode(std::uint32_t qvNetId, const std::string& name,
                           const std::string& abbreviation, const std::string& serialNumber,
                           ZoCoreRootNode kind)
    : RootNode(abbreviation),
      ConfigNode(name),
      qvNetId_(qvNetId),
      serialNumber_(serialNumber),
      kind_(kind) {}

BindableNode::~BindableNode() { UnbindAll(); }

bool BindableNode::IsSameDevice(const BindableNode& other) const {
    // Targets are compared by address and in order, so the same two targets bound in the other
    // order make the answer false. The node's kind takes no part.
    return GetName() == other.GetName() && GetAbbreviation() == other.GetAbbreviation() &&
           qvNetId_ == other.qvNetId_ && GetSerialNumber() == other.GetSerialNumber() &&
           targets_ == other.targets_;
}

void BindableNode::AddBindingsToReport(BindableReport& report) const {
    report.boundTargets.insert(report.boundTargets.end(), targets_.begin(), targets_.end());
}

void BindableNode::FillMonitorReport(BindableReport& /*report*/) const {}

void BindableNode::Accept(Reporter& reporter) {
    BindableReport report;
    // The common fields come first because FillReport sets the VM binding and display numbers to
    // 0, which would wipe out values that a device's FillMonitorReport had put there.
    FillReport(report);
    if (CanSetMonitorDestination()) FillMonitorReport(report);
    AddBindingsToReport(report);
    reporter.ReportBindable(report);
}

bool BindableNode::HasNoNamesake(const BindTarget& target) const {
    // Read through the virtual GetChildren, not GetBoundNodes. A node already bound to a target
    // that shows its children finds itself among them and so counts as its own namesake.
    std::vector<ConfigNode*> children;
    target.GetChildren(children);
    const std::string name = GetName();
    return std::none_of(children.begin(), children.end(),
                        [&name](const ConfigNode* child) { return child->GetName() == name; });
}

void BindableNode::SetQvNetID(std::uint32_t qvNetId) {
    // Setting the present address again must not count as an edit.
    if (qvNetId == qvNetId_) return;
    qvNetId_ = qvNetId;
    CountNodeKeyEdit();
}

std::size_t BindableNode::BindToEnclosure(BindTarget& target) {
    std::string reason;
    // Both questions are put before either list changes, so a refusal leaves nothing half bound.
    // With two targets already held, success answers 3 and refusal answers 0, not 2.
    if (!target.AcceptsBinding(*this, reason) || !HasNoNamesake(target)) return 0;
    targets_.push_back(&target);
    target.LinkBound(*this);
    return targets_.size();
}

std::size_t BindableNode::UnbindFrom(BindTarget& target) {
    // Erasing by value tolerates a target that is not in the list.
    targets_.erase(std::remove(targets_.begin(), targets_.end(), &target), targets_.end());
    target.UnlinkBound(*this);
    return targets_.size();
}

std::size_t BindableNode::UnbindAll() {
    // The list is moved aside so that the node already counts as unbound while its targets drop
    // it, and its length is still there for the answer.
    const std::vector<BindTarget*> former = std::move(targets_);
    targets_.clear();
    for (BindTarget* target : former) target->UnlinkBound(*this);
    return former.size();
}

bool BindableNode::IsBoundTo(const ConfigNode& node) const {
    return std::any_of(targets_.begin(), targets_.end(), [&node](const BindTarget* target) {
        // The cast takes the pointer to the target's ConfigNode part, so that two addresses of the
        // same base are compared.
        return static_cast<const ConfigNode*>(target) == &node;
    });
}

void BindableNode::ApplyDefaultNames(const std::string& name, const std::string& abbreviation,
                                     const std::string& namePrefix,
                                     const std::string& abbreviationPrefix, std::int32_t count) {
    SetName(DefaultedName(name, namePrefix, count));
    SetAbbreviation(DefaultedAbbreviation(abbreviation, abbreviationPrefix, count));
}

void BindableNode::FillReport(BindableReport& report) const {
    report.abbreviation = GetAbbreviation();
    report.name = GetName();
    report.kind = kind_;
    report.productType = GetProductType();
    report.typeName = GetTypeName();
    report.qvNetId = qvNetId_;
    report.serialNumber = GetSerialNumber();
    report.versionText = GetVersionText();
    report.nodeId = GetId();
    report.vmBindingVM = 0;
    report.vmBindingIndex = 0;
    report.display = 0;
}

void BindableNode::ApplyReport(const BindableReport& report) {
    if (report.kind != kind_ || report.nodeId != GetId()) throw QvCodingError(QV_LOC(kFile));
    // The name is set before any rebinding because the namesake check in BindToEnclosure reads it.
    SetName(EditedName(report.name, GetName()));
    SetAbbreviation(report.abbreviation);
    SetVersionText(report.versionText);
    SetSerialNumber(report.serialNumber);
    SetQvNetID(report.qvNetId);
    if (report.boundTargets.empty()) return;
    // Copy first: the record may list this node's own targets.
    const std::vector<BindTarget*> wanted = report.boundTargets;
    // All bindings go before any is made again: a target that still showed this node as a child
    // would refuse it for its own name.
    UnbindAll();
    for (BindTarget* target : wanted) {
        if (target) BindToEnclosure(*target);
    }
}

// --- Device operations ---------------------------------------------------------

bool BindableNode::ConfigureName(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().ConfigureName(*this, errors, progress);
}

bool BindableNode::ConfigureBindings(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().ConfigureBindings(*this, errors, progress);
}

bool BindableNode::ConfigureMonitorDestination(ExceptionAccumulator& errors,
                                               QvProgress& progress, std::int32_t vm,
                                               std::int32_t output, std::int32_t bindingIndex) {
    return GetNodeDeviceOperations().ConfigureMonitorDestination(
        *this, errors, progress, MonitorDestination{vm, output, bindingIndex});
}

bool BindableNode::ConfigureVMBinding(ExceptionAccumulator& errors, QvProgress& progress,
                                      std::int32_t vm, std::int32_t bindingIndex) {
    return GetNodeDeviceOperations().ConfigureVMBinding(*this, errors, progress,
                                                        VMBinding{vm, bindingIndex});
}

bool BindableNode::DiscoverMonitorDestination(ExceptionAccumulator& errors,
                                              QvProgress& progress, MonitorDestination& read) {
    return GetNodeDeviceOperations().DiscoverMonitorDestination(*this, errors, progress, read);
}

bool BindableNode::DiscoverVMBinding(ExceptionAccumulator& errors, QvProgress& progress,
                                     VMBinding& read) {
    return GetNodeDeviceOperations().DiscoverVMBinding(*this, errors, progress, read);
}

bool BindableNode::DiscoverBoundHardware(ExceptionAccumulator& errors, QvProgress& progress,
                                         std::int32_t bindingIndex) {
    return GetNodeDeviceOperations().DiscoverBoundHardware(*this, errors, progress, bindingIndex);
}

}  // namespace qv
