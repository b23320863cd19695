/*
 * Hands device work for accessories to the node device operations and copies the state of one
 * accessory to another. The copy travels through a BindableReport: the source fills it, and this
 * node applies it.
 */
#include "model/AbstractAccessory.h"

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "model/NodeDeviceOperations.h"
#include "model/ReportRecords.h"

namespace qv {
namespace {

constexpr int kFile = SourceFile::AbstractAccessory;

}  // namespace

AbstractAccessory::AbstractAccessory(ZoCoreRootNode model, std::uint32_t qvNetId,
                                     const std::string& name, const std::string& abbreviation,
                                     const std::string& serialNumber)
    : BindableNode(qvNetId, name, abbreviation, serialNumber, model) {}

bool AbstractAccessory::Configure(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().ConfigureAccessory(*this, errors, progress);
}

bool AbstractAccessory::Discover(ExceptionAccumulator& errors, QvProgress& progress) {
    return GetNodeDeviceOperations().DiscoverAccessory(*this, errors, progress);
}

void AbstractAccessory::Update(const RootNode& other, ExceptionAccumulator& /*errors*/) {
    const auto* accessory = dynamic_cast<const AbstractAccessory*>(&other);
    // The kind of node is checked before anything is read or applied, so a wrong node leaves this
    // one as it was.
    if (!accessory) throw QvCodingError(QV_LOC(kFile));
    BindableReport report;
    accessory->FillReport(report);
    accessory->AddBindingsToReport(report);
    // The report now names this node, not the source, as the one it belongs to.
    report.nodeId = GetId();
    ApplyReport(report);
}

}  // namespace qv
