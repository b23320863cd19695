/*
 * Fills a report head through the two interfaces alone, so an object that implements both can be
 * passed as node and VM.
 */
#include "model/IVirtualMatrix.h"

#include "model/RootNode.h"

namespace qv {

void FillVMReportHead(const RootNode& node, const IVirtualMatrix& vm, VMReportHead& head) {
    head.abbreviation = node.GetAbbreviation();
    head.name = vm.GetName();
    head.typeName = node.GetTypeName();
    head.number = vm.GetNumber();
    head.sourceCount = vm.GetSourceChannelCount();
    head.destinationCount = vm.GetDestinationChannelCount();
}

}  // namespace qv
