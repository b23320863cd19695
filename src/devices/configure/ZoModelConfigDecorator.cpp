/*
 * Carries out a configure request, for the whole model or for one node, by turning its kind into
 * an ordered series of calls on the steps object. Whole-model runs pick the nodes by type and hand
 * each to ConfigureNode, which maps kind and node type to steps and calls itself for the kinds
 * that are made of others. Work that spans several enclosures is ordered so that every clear comes
 * before the first write. Enclosures are stamped after their other downloads, because the stamp
 * lives in the namespace that some of those steps clear. Failures are collected in the
 * accumulator, and both public entry points end with a check that turns settings left unwritten
 * into an error.
 */
#include "devices/configure/ZoModelConfigDecorator.h"

#include <exception>
#include <iterator>

#include "devices/configure/ConfigureTexts.h"
#include "devices/requests/QvNetRequestWarning.h"
#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "foundation/TextHelpers.h"
#include "model/AbstractController.h"
#include "model/BindableNode.h"
#include "model/ConfigNode.h"
#include "model/Enclosure.h"
#include "model/IVirtualMatrix.h"
#include "model/MetaVM.h"
#include "model/PushbuttonController.h"
#include "model/ReportRecords.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

namespace K = ConfigKinds;
namespace T = ConfigureDispatchText;

// NodesOf keeps this order, so enclosures are configured before the controllers and other
// bindables.
constexpr std::initializer_list<ConfigNodeType> kDevicesAndEnclosures = {
    ConfigNodeType_Enclosure, ConfigNodeType_Controller, ConfigNodeType_Bindable};
// Holds the same types as IsMatrix; a matrix type added to one belongs in the other as well.
constexpr std::initializer_list<ConfigNodeType> kMatrices = {
    ConfigNodeType_VirtualMatrix, ConfigNodeType_MSRVM, ConfigNodeType_LoopingVM};

bool IsDevice(ConfigNodeType type) {
    return type == ConfigNodeType_Bindable || type == ConfigNodeType_Controller;
}

bool IsMatrix(ConfigNodeType type) {
    return type == ConfigNodeType_VirtualMatrix || type == ConfigNodeType_MSRVM ||
           type == ConfigNodeType_LoopingVM;
}

}  // namespace

// Opening the network steps opens the link, so this constructor raises QvError when the link
// cannot be used. The link then stays open for as long as the steps live. The other constructor
// takes steps from the caller and opens nothing itself.
ZoModelConfigDecorator::ZoModelConfigDecorator(AbstractZoModel& model,
                                               const ConfigurationStamp& stamp)
    : ZoModelConfigDecorator(model, stamp, OpenNetworkConfigureSteps()) {}

ZoModelConfigDecorator::ZoModelConfigDecorator(AbstractZoModel& model,
                                               const ConfigurationStamp& stamp,
                                               std::unique_ptr<ConfigureSteps> steps)
    : AbstractZoModelDecorator(model), steps_(std::move(steps)), stamp_(stamp) {}

ZoModelConfigDecorator::~ZoModelConfigDecorator() = default;

// Two separate choices: with send false the enclosures keep whatever setting they have, while send
// true with enabled false turns reporting off explicitly. The values are read during hardware
// downloads, so they have to be set before the run.
void ZoModelConfigDecorator::SetFragmentationOptions(bool send, bool enabled) {
    sendFragmentation_ = send;
    fragmentationEnabled_ = enabled;
}

// The result is grouped in the order the types are given, and callers rely on that for their
// download order.
NodeList ZoModelConfigDecorator::NodesOf(std::initializer_list<ConfigNodeType> types) const {
    NodeList all;
    for (ConfigNodeType type : types) {
        NodeList nodes;
        GetNodesByType(type, nodes);
        all.insert(all.end(), nodes.begin(), nodes.end());
    }
    return all;
}

// One set gathers the enclosures of all the matrices, so a shared enclosure is listed once:
// matrices on A and B and on B and C give A, B and C. Nodes that are no virtual matrix are passed
// over.
std::vector<Enclosure*> ZoModelConfigDecorator::ParticipantsOf(const NodeList& nodes) {
    ParticipantSet participants;
    for (ConfigNode* node : nodes) {
        if (const auto* vm = dynamic_cast<const IVirtualMatrix*>(node)) {
            vm->GetParticipants(participants);
        }
    }
    return {participants.begin(), participants.end()};
}

// The kind is the index into the text table, so it must lie in 0-10; ConfigureNode turns higher
// kinds away before it gets here. The error is added rather than thrown, so a run over many nodes
// goes on with the next one.
void ZoModelConfigDecorator::Unsupported(ExceptionAccumulator& errors, ConfigKind kind) {
    errors.Add(
        QvError(T::kUnsupported[kind], ErrorClass_UnknownQvError, 0, 0, 0, ErrorRating_Error));
}

// --- The whole model ----------------------------------------------------------------------------

void ZoModelConfigDecorator::Configure(ExceptionAccumulator& errors, QvProgress& progress,
                                       ConfigKind kind) {
    // Must be a named local: its destructor does the check, after ConfigureModel has returned.
    const UnwrittenCheck check(errors);
    ConfigureModel(errors, progress, kind);
}

// Remembers how many unwritten settings the accumulator already reports, so that leftovers of an
// earlier run are not counted again. The number of exceptions in flight is kept too, to tell a
// normal end of the scope from an unwinding one.
ZoModelConfigDecorator::UnwrittenCheck::UnwrittenCheck(ExceptionAccumulator& errors)
    : errors_(errors), before_(CountUnwritten(errors)), exceptions_(std::uncaught_exceptions()) {}

ZoModelConfigDecorator::UnwrittenCheck::~UnwrittenCheck() {
    // A run that ends by an exception (a cancel, a lost link) says so itself.
    if (std::uncaught_exceptions() != exceptions_) return;
    const std::size_t now = CountUnwritten(errors_);
    if (now <= before_) return;
    // Only the growth is reported: 2 before and 5 now gives "3 of its settings were not written".
    const std::string text = T::kUnwrittenLead +
                             DecimalString(static_cast<std::int32_t>(now - before_)) +
                             T::kUnwrittenTail;
    errors_.Add(QvError(text.c_str(), ErrorClass_UnknownQvError, 0, 0, 0, ErrorRating_Error));
}

// Chooses the nodes a kind applies to, so that ConfigureNode is not asked for combinations it
// would report as unsupported. Matrices are not visited in a full run, since each enclosure
// downloads its own part of every matrix.
void ZoModelConfigDecorator::ConfigureModel(ExceptionAccumulator& errors, QvProgress& progress,
                                            ConfigKind kind) {
    switch (kind) {
        case K::kFull:
        case K::kHardware:
        case K::kNamespace:
        case K::kName:
            for (ConfigNode* node : NodesOf(kDevicesAndEnclosures)) {
                ConfigureNode(errors, progress, *node, kind);
                // Does nothing for controllers and bindables; only enclosures take the stamp.
                ConfigureNamespace(errors, progress, *node);
            }
            return;
        case K::kCommunication:
            for (ConfigNode* node : NodesOf({ConfigNodeType_Enclosure})) {
                ConfigureNode(errors, progress, *node, kind);
                ConfigureNamespace(errors, progress, *node);
            }
            return;
        case K::kVirtualMatrix:
            ConfigureVirtualMatrices(errors, progress);
            return;
        case K::kPassword:
            for (ConfigNode* node : NodesOf({ConfigNodeType_Controller})) {
                ConfigureNode(errors, progress, *node, kind);
            }
            return;
        case K::kBinding:
            for (ConfigNode* node : NodesOf({ConfigNodeType_Controller, ConfigNodeType_Bindable})) {
                ConfigureNode(errors, progress, *node, kind);
            }
            return;
        case K::kLocalPreset:
            ConfigureLocalPresets(errors, progress);
            return;
        case K::kReboot:
            // Handed over as one step for the whole model, which reaches every device, whereas
            // ConfigureNode reboots enclosures only. Without a model nothing is sent.
            if (ZoModel* model = GetZoModel()) steps_->RebootModel(*model, errors, progress);
            return;
        case K::kTime:  // single enclosures only, through ConfigureItem
        default:
            return;
    }
}

// Works in three passes because a matrix can span enclosures. If A and B were each cleared and
// filled in turn, clearing B would erase what a matrix on both had just written there. Enclosures
// that take part in no matrix are not touched.
void ZoModelConfigDecorator::ConfigureVirtualMatrices(ExceptionAccumulator& errors,
                                                      QvProgress& progress) {
    const NodeList matrices = NodesOf(kMatrices);
    const std::vector<Enclosure*> participants = ParticipantsOf(matrices);
    for (Enclosure* enclosure : participants) {
        steps_->ClearVMTables(*enclosure, errors);
        steps_->ConfigureTopology(*enclosure, errors, progress);
    }
    for (ConfigNode* node : matrices) ConfigureNode(errors, progress, *node, K::kFull);
    for (Enclosure* enclosure : participants) {
        // Names are rewritten only once all the tables are in place, and the stamp follows them.
        ConfigureNode(errors, progress, *enclosure, K::kNamespace);
        ConfigureNamespace(errors, progress, *enclosure);
    }
}

// The same three passes as for the matrices: clear every participant, write the presets, then
// restore the names. The last pass is needed because ClearNamespace empties the namespace that
// holds the labels and the stamp.
void ZoModelConfigDecorator::ConfigureLocalPresets(ExceptionAccumulator& errors,
                                                   QvProgress& progress) {
    const NodeList matrices = NodesOf(kMatrices);
    const std::vector<Enclosure*> participants = ParticipantsOf(matrices);
    for (Enclosure* enclosure : participants) {
        steps_->ClearLocalPresets(*enclosure, errors);
        steps_->ClearNamespace(*enclosure, errors);
    }
    // Each meta VM in the list adds a warning here instead of presets; the run goes on.
    for (ConfigNode* node : matrices) ConfigureNode(errors, progress, *node, K::kLocalPreset);
    for (Enclosure* enclosure : participants) {
        ConfigureNode(errors, progress, *enclosure, K::kNamespace);
        ConfigureNamespace(errors, progress, *enclosure);
    }
}

// --- One node -----------------------------------------------------------------------------------

void ZoModelConfigDecorator::ConfigureItem(ExceptionAccumulator& errors, QvProgress& progress,
                                           ConfigNode& node, ConfigKind kind) {
    // A kind that configures nothing leaves no stamp either.
    if (kind > K::kReboot) return;
    const UnwrittenCheck check(errors);
    ConfigureNode(errors, progress, node, kind);
    // A reboot changes no setting, and a stamp would go to an enclosure that has just been told to
    // restart.
    if (kind != K::kReboot) ConfigureNamespace(errors, progress, node);
}

// Offers every matrix to the enclosure, plain ones first and then the meta VMs; whether a plain VM
// has anything to write there is decided by the step. Constituent VMs are skipped.
void ZoModelConfigDecorator::ConfigureEnclosureVMs(ExceptionAccumulator& errors,
                                                   QvProgress& progress, Enclosure& enclosure) {
    for (ConfigNode* node : NodesOf({ConfigNodeType_VirtualMatrix})) {
        auto* vm = dynamic_cast<VirtualMatrix*>(node);
        if (vm && !vm->IsConstituent())
            steps_->ConfigureParticipant(*vm, errors, progress, enclosure);
    }
    for (ConfigNode* node : NodesOf({ConfigNodeType_MSRVM, ConfigNodeType_LoopingVM})) {
        if (auto* meta = dynamic_cast<MetaVM*>(node)) {
            steps_->ConfigureParticipant(*meta, errors, progress, enclosure);
        }
    }
}

// Walks the matrices as ConfigureEnclosureVMs does, but downloads their texts. The caller clears
// the enclosure's names first, so all matrices have to be offered again, not just a changed one.
void ZoModelConfigDecorator::ConfigureEnclosureLabels(ExceptionAccumulator& errors,
                                                      QvProgress& progress, Enclosure& enclosure) {
    for (ConfigNode* node : NodesOf({ConfigNodeType_VirtualMatrix})) {
        auto* vm = dynamic_cast<VirtualMatrix*>(node);
        if (vm && !vm->IsConstituent()) steps_->ConfigureLabels(*vm, errors, progress, enclosure);
    }
    for (ConfigNode* node : NodesOf({ConfigNodeType_MSRVM, ConfigNodeType_LoopingVM})) {
        if (auto* meta = dynamic_cast<MetaVM*>(node)) {
            steps_->ConfigureNamespace(*meta, errors, progress, enclosure);
        }
    }
}

// Each case returns once it has served the node; a break means that the node type does not support
// the kind and leads to the Unsupported error at the end. The enclosure and device pointers are
// set only when both the node type and the cast agree, so testing them is enough to choose a
// branch.
void ZoModelConfigDecorator::ConfigureNode(ExceptionAccumulator& errors, QvProgress& progress,
                                           ConfigNode& node, ConfigKind kind) {
    if (kind > K::kReboot) return;
    const ConfigNodeType type = node.GetNodeType();
    auto* enclosure = type == ConfigNodeType_Enclosure ? dynamic_cast<Enclosure*>(&node) : nullptr;
    auto* device = IsDevice(type) ? dynamic_cast<BindableNode*>(&node) : nullptr;

    switch (kind) {
        case K::kFull:
            if (enclosure) {
                // The order matters: the matrices are written after the tables are cleared, and
                // the names after the matrices. The dynamic discovery text goes last.
                ConfigureNode(errors, progress, node, K::kHardware);
                steps_->ClearVMTables(*enclosure, errors);
                steps_->ConfigureTopology(*enclosure, errors, progress);
                ConfigureNode(errors, progress, node, K::kVirtualMatrix);
                ConfigureNode(errors, progress, node, K::kNamespace);
                ConfigureDDConfigString(errors, progress, node);
                return;
            }
            if (IsMatrix(type)) {
                steps_->Configure(node, errors, progress);
                return;
            }
            if (device) {
                // For a device, full means its own download and its bindings; no separate name
                // step is run.
                ConfigureNode(errors, progress, node, K::kHardware);
                return;
            }
            break;
        case K::kCommunication:
            if (enclosure) {
                steps_->ConfigureSerialPorts(*enclosure, errors, progress);
                return;
            }
            break;
        case K::kHardware:
            if (enclosure) {
                steps_->Configure(node, errors, progress);
                ConfigureFragmentationReporting(errors, progress, node);
                return;
            }
            if (device) {
                steps_->Configure(node, errors, progress);
                steps_->ConfigureBindings(*device, errors, progress);
                return;
            }
            break;
        case K::kVirtualMatrix:
            if (enclosure) {
                // The clear removes the tables of all matrices, so every matrix is downloaded
                // again right after it.
                steps_->ClearVMTables(*enclosure, errors);
                ConfigureEnclosureVMs(errors, progress, *enclosure);
                return;
            }
            break;
        case K::kNamespace:
            if (enclosure) {
                steps_->ClearNames(*enclosure, errors, progress);
                ConfigureEnclosureLabels(errors, progress, *enclosure);
                return;
            }
            if (device) {
                steps_->ConfigureName(*device, errors, progress);
                return;
            }
            break;
        case K::kPassword:
            if (type == ConfigNodeType_Controller) {
                if (auto* controller = dynamic_cast<AbstractController*>(&node)) {
                    // A controller without password support has nothing to
                    // download.
                    if (!controller->HasPassword()) return;
                    steps_->ConfigurePassword(*controller, errors, progress);
                    // Push-button panels other than the JW controllers are rebooted after the
                    // password download; other controllers are not.
                    const auto* panel = dynamic_cast<const PushbuttonController*>(controller);
                    if (panel && !panel->IsJWController()) {
                        steps_->Reboot(errors, controller->GetQvNetID());
                    }
                    return;
                }
            }
            break;
        case K::kBinding:
            if (device) {
                steps_->ConfigureBindings(*device, errors, progress);
                return;
            }
            break;
        case K::kLocalPreset:
            // Clears nothing: the whole-model run has cleared the presets beforehand, while a
            // single VM's presets are written over what the enclosures hold.
            if (type == ConfigNodeType_VirtualMatrix) {
                if (auto* vm = dynamic_cast<VirtualMatrix*>(&node)) {
                    if (vm->IsConstituent()) return;
                    ParticipantSet participants;
                    vm->GetParticipants(participants);
                    for (Enclosure* participant : participants) {
                        steps_->ConfigureLocalPresets(*vm, errors, progress, *participant);
                    }
                    return;
                }
            }
            if (type == ConfigNodeType_MSRVM || type == ConfigNodeType_LoopingVM) {
                // Only a warning, so a whole-model preset run that meets a meta VM does not get an
                // error for it.
                errors.Add(QvError(T::kMetaVMLocalPresets, ErrorClass_UnknownQvError, 0, 0, 0,
                                   ErrorRating_Warning));
                return;
            }
            break;
        case K::kName:
            if (enclosure) {
                steps_->ConfigureDeviceName(*enclosure, errors, progress);
                return;
            }
            if (device) {
                // The same step as the namespace kind, since a device's name is all it downloads
                // for either.
                steps_->ConfigureName(*device, errors, progress);
                return;
            }
            break;
        case K::kTime:
            if (enclosure) {
                steps_->SetCurrentTime(errors, enclosure->GetQvNetID());
                return;
            }
            break;
        case K::kReboot:
            if (enclosure) {
                steps_->Reboot(errors, enclosure->GetQvNetID());
                return;
            }
            break;
        default:
            return;
    }
    Unsupported(errors, kind);
}

// Writes only the configure stamp, not the labels; those belong to the namespace kind in
// ConfigureNode. Other node types are ignored silently, so callers can pass any node.
void ZoModelConfigDecorator::ConfigureNamespace(ExceptionAccumulator& errors,
                                                QvProgress& /*progress*/, ConfigNode& node) {
    if (node.GetNodeType() != ConfigNodeType_Enclosure) return;
    if (const auto* enclosure = dynamic_cast<const Enclosure*>(&node)) {
        steps_->SetApplicationDetails(errors, enclosure->GetQvNetID(), stamp_);
    }
}

// Part of the hardware download, and so of a full one. Sends nothing unless
// SetFragmentationOptions asked for it.
void ZoModelConfigDecorator::ConfigureFragmentationReporting(ExceptionAccumulator& errors,
                                                             QvProgress& /*progress*/,
                                                             ConfigNode& node) {
    if (!sendFragmentation_ || node.GetNodeType() != ConfigNodeType_Enclosure) return;
    if (const auto* enclosure = dynamic_cast<const Enclosure*>(&node)) {
        steps_->SetFragmentationReporting(errors, enclosure->GetQvNetID(), fragmentationEnabled_);
    }
}

// The text belongs to the model, so every enclosure gets the same one. It is sent only in a full
// download, and not at all when there is no model to take it from.
void ZoModelConfigDecorator::ConfigureDDConfigString(ExceptionAccumulator& errors,
                                                     QvProgress& /*progress*/, ConfigNode& node) {
    if (node.GetNodeType() != ConfigNodeType_Enclosure) return;
    const auto* enclosure = dynamic_cast<const Enclosure*>(&node);
    const ZoModel* model = GetZoModel();
    if (enclosure && model) {
        steps_->SetDDConfigString(errors, enclosure->GetQvNetID(), model->GetDDConfigString());
    }
}

}  // namespace qv
