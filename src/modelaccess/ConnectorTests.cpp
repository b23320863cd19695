// The tests of connector use: ConnectorUsed and ConnectorGrouped.

#include <fmt/format.h>

#include <string>
#include <utility>

#include "foundation/QvError.h"
#include "foundation/SourceFileIds.h"
#include "model/Connector.h"
#include "model/ConnectorRef.h"
#include "model/Enclosure.h"
#include "model/VirtualChannel.h"
#include "model/VirtualMatrix.h"
#include "model/ZoModelError.h"
#include "modelaccess/AbstractZoModel.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/ValidationTests.h"

namespace qv {
namespace {

namespace vtexts = texts::validation;

// Any value other than input and output, even an unknown one, reads as bidirectional.
const char* DirectionText(ConnectorDirection direction) {
    switch (direction) {
        case ConnectorDirection_Input:
            return vtexts::kInput;
        case ConnectorDirection_Output:
            return vtexts::kOutput;
        default:
            return vtexts::kBidirectional;
    }
}

// Every connector that the VM's channels count as theirs.
void AddUsedConnectors(const VirtualMatrix& vm, std::unordered_set<const ConnectorRef*>& used) {
    for (ChannelDirection direction : {ChannelDirection::Source, ChannelDirection::Destination}) {
        for (const auto& channel : vm.GetChannels(direction)) {
            for (const auto& [signal, connector] : channel->GetConnectorMap()) {
                // A signal without a connector is passed over, and a connector whose direction
                // does not suit this side of the VM is not counted. The set holds a connector
                // once, however many channels name it.
                if (connector && ChannelsTakeConnector(direction, connector->GetDirection())) {
                    used.insert(connector);
                }
            }
        }
    }
}

}  // namespace

// --- ConnectorUsed ---------------------------------------------------------------------

ConnectorUsed::ConnectorUsed(std::string name, NetworkValidator* validator)
    : ValidationTest(std::move(name), validator, SourceFile::ConnectorUseTest) {
    RegisterFor(VisitKey::Connector);
}

// Asking every VM about every connector would take connectors x VMs x
// channels x signals steps; the connectors in use are gathered once instead.
void ConnectorUsed::Run(AbstractZoModel& model) {
    if (IsRunning()) {
        throw ZoModelError(ZoModelError::ErrorType_Validation_BadState, Location(__LINE__),
                           fmt::format(fmt::runtime(vtexts::kTestNotRunning), GetName()),
                           ErrorRating_Warning);
    }
    // What an earlier run gathered must go first: a connector left in used_ would still pass as in
    // use, and emplace below would keep an old enclosure entry instead of replacing it.
    enclosures_.clear();
    unexpectedType_.clear();
    used_.clear();

    NodeList nodes;
    model.GetNodesByType(ConfigNodeType_VirtualMatrix, nodes);
    for (const ConfigNode* node : nodes) {
        if (const auto* vm = dynamic_cast<const VirtualMatrix*>(node)) {
            AddUsedConnectors(*vm, used_);
        } else if (unexpectedType_.empty()) {
            // Only the first odd type is kept, and nothing is thrown yet; VisitConnector raises it
            // when it reaches a connector it would have to judge.
            unexpectedType_ = ConfigNodeTypeToText(node->GetNodeType());
        }
    }

    nodes.clear();
    model.GetNodesByType(ConfigNodeType_Enclosure, nodes);
    for (ConfigNode* node : nodes) {
        auto* enclosure = dynamic_cast<Enclosure*>(node);
        if (!enclosure) continue;
        // Emplace keeps the first enclosure of a name, so reports that give a shared name are
        // looked up in that one.
        enclosures_.emplace(enclosure->GetName(),
                            EnclosureEntry{enclosure, enclosure->GetReplicatedMatrixCount() > 0});
    }
}

// Checks the report first, then finds the enclosure and the connector in the tables Run filled,
// and only then asks whether it is in use. Data that cannot be resolved raises an error; an unused
// connector is just reported as a warning.
void ConnectorUsed::VisitConnector(const ConnectorReport& report) {
    RequireRunning();
    const bool input = report.direction == ConnectorDirection_Input;
    // The report must name an enclosure, be input or output, and carry a number from 1 up: number
    // 0 or a bidirectional connector is refused here, before any lookup.
    if (report.enclosureName.empty() || (!input && report.direction != ConnectorDirection_Output) ||
        report.normalizedNumber <= 0) {
        ThrowBadData(0, fmt::format(fmt::runtime(vtexts::kConnectorUnreadable), report.name,
                                    report.enclosureName, DirectionText(report.direction),
                                    report.normalizedNumber));
    }
    const auto found = enclosures_.find(report.enclosureName);
    if (found == enclosures_.end()) {
        throw ZoModelError(
            ZoModelError::ErrorType_Validation_UnexpectedNodeType, Location(__LINE__),
            fmt::format(fmt::runtime(vtexts::kUnknownEnclosure), report.enclosureName, report.name),
            ErrorRating_Error);
    }
    const EnclosureEntry& entry = found->second;
    // Inputs and outputs are looked up apart, so the direction is needed along with the number and
    // the signal path to tell connectors apart.
    const Connector* connector =
        input ? entry.enclosure->GetInputConnector(report.normalizedNumber, report.signalPath)
              : entry.enclosure->GetOutputConnector(report.normalizedNumber, report.signalPath);
    if (!connector) {
        ThrowBadData(Location(__LINE__),
                     fmt::format(fmt::runtime(vtexts::kConnectorNotInEnclosure),
                                 report.enclosureName, input ? vtexts::kInput : vtexts::kOutput,
                                 report.normalizedNumber, report.signalPath, report.name));
    }
    // Connectors outside the matrices of a replicating enclosure serve none.
    if (entry.replicated && !connector->GetMatrix()) return;
    // A node that was no VirtualMatrix added nothing to used_, so the set may lack connectors and
    // a warning drawn from it could be false. The test stands after the one for replicating
    // enclosures, whose connectors outside the matrices need no answer from the set.
    if (!unexpectedType_.empty()) {
        throw ZoModelError(ZoModelError::ErrorType_Validation_UnexpectedNodeType,
                           Location(__LINE__),
                           fmt::format(fmt::runtime(vtexts::kUnexpectedNodeType), unexpectedType_),
                           ErrorRating_Error);
    }
    // Compares addresses, not names or numbers: the connector counts as used only if a channel's
    // map holds this very object.
    if (used_.count(connector) != 0) return;
    ReportModelError(ZoModelError::ErrorType_Validation_ConnectorNotUsed,
                     fmt::format(fmt::runtime(vtexts::kConnectorNotUsed),
                                 input ? vtexts::kInput : vtexts::kOutput, connector->GetName(),
                                 report.enclosureName),
                     ErrorRating_Warning, __LINE__);
}

// --- ConnectorGrouped ------------------------------------------------------------------

ConnectorGrouped::ConnectorGrouped(std::string name, NetworkValidator* validator)
    : ValidationTest(std::move(name), validator, SourceFile::GroupingTest) {
    // Both visits are needed: the one of the VM starts a new set, the ones of its channels fill
    // it.
    RegisterFor(VisitKey::VirtualChannel);
    RegisterFor(VisitKey::VirtualMatrix);
}

// Must come before the visits of the VM's channels. Otherwise their connectors would be held
// against those of the VM before, and a warning would carry its number.
void ConnectorGrouped::VisitVirtualMatrix(const VirtualMatrixReport& report) {
    RequireRunning();
    vmNumber_ = report.number;
    seen_.clear();
}

void ConnectorGrouped::VisitVirtualChannel(const VirtualChannelReport& report) {
    RequireRunning();
    for (const auto& [signal, connector] : report.signalMap) {
        // The insert fails for a connector already seen in this VM, whether in another channel or
        // under another signal of the same one. The first use passes and each further one is
        // reported, so three uses give two warnings. Signals without a connector put a null in the
        // set, which the second test keeps from being reported.
        if (seen_.insert(connector).second || !connector) continue;
        // A connector may have no enclosure; the warning then shows an empty name.
        const EnclosureRef* enclosure = connector->GetEnclosureRef();
        ReportModelError(
            ZoModelError::ErrorType_Validation_MultipleConnectorUsePerVM,
            fmt::format(fmt::runtime(vtexts::kConnectorUsedTwice),
                        DirectionText(connector->GetDirection()), connector->GetNormalizedNumber(),
                        enclosure ? enclosure->EnclosureNode().GetName() : std::string(),
                        vmNumber_),
            ErrorRating_Warning, __LINE__);
    }
}

}  // namespace qv
