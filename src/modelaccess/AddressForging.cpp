// Forging network addresses: the nodes of a model take the addresses of their
// counterparts in a reference model.

#include <memory>
#include <string>

#include "foundation/ExceptionAccumulator.h"
#include "foundation/QvError.h"
#include "model/BindTarget.h"
#include "model/BindableNode.h"
#include "model/ConfigNode.h"
#include "model/ZoModelError.h"
#include "modelaccess/BuildDecorator.h"
#include "modelaccess/ModelAccessTexts.h"
#include "modelaccess/ModelDeviceOperations.h"
#include "modelaccess/ModelLoader.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

constexpr ConfigNodeType kDeviceTypes[] = {ConfigNodeType_Controller, ConfigNodeType_Bindable};

// The reference model of ForgeIDs: read from the file, or discovered from the
// live system for "None". Null when it could not be built; the reasons are in
// errors.
std::unique_ptr<ZoModel> BuildReference(QvProgress& progress, ExceptionAccumulator& errors,
                                        const std::string& path, int errorsBefore) {
    if (path != texts::kLiveSystemReference) {
        std::unique_ptr<ZoModel> reference = GetModelLoader().Load(path, false, errors);
        if (errors.Count(ErrorRating_Error) > errorsBefore) return nullptr;
        return reference;
    }
    // Without device operations there is no device link to discover with.
    if (!HasModelDeviceOperations()) {
        throw QvError(texts::kNoValidLinkLayer, ErrorRating_Error);
    }
    auto reference = std::make_unique<ZoModel>();
    if (!reference->DiscoverNetwork(progress, errors)) return nullptr;
    return reference;
}

}  // namespace

bool ZoModel::Accepts(CompareFlags flags, const ExceptionAccumulator& errors, int errorsBefore) {
    // A reference with more nodes of a type than this model passes; one with
    // fewer (Superset) does not.
    return errors.Count(ErrorRating_Error) == errorsBefore &&
           !flags.test(CompareGrade_Incompatible) && !flags.test(CompareGrade_Superset);
}

bool ZoModel::Forge(AbstractZoModel& reference, ConfigNodeType type) const {
    NodeList mine;
    NodeList theirs;
    GetNodesByType(type, mine);
    reference.GetNodesByType(type, theirs);
    NodeMapping mapping;
    if (!MapOneToOne(mapping, mine, theirs)) return false;
    for (const NodePair& pair : mapping.Pairs()) {
        if (pair.source == nullptr || pair.target == nullptr) continue;
        if (type == ConfigNodeType_Enclosure) {
            auto* node = dynamic_cast<BindTarget*>(pair.source);
            const auto* counterpart = dynamic_cast<const BindTarget*>(pair.target);
            if (node && counterpart) node->SetQvNetID(counterpart->GetQvNetID());
        } else {
            auto* node = dynamic_cast<BindableNode*>(pair.source);
            const auto* counterpart = dynamic_cast<const BindableNode*>(pair.target);
            if (node && counterpart) node->SetQvNetID(counterpart->GetQvNetID());
        }
    }
    return true;
}

void ZoModel::DeleteDevices() {
    // The build decorator detaches each device from everything that refers to
    // it before it goes, as any edit that deletes a node does.
    BuildDecorator editor(*this);
    for (ConfigNodeType type : kDeviceTypes) {
        NodeList devices;
        GetNodesByType(type, devices);
        for (ConfigNode* device : devices) editor.DeleteNode(*device);
    }
}

bool ZoModel::ForgeIDs(QvProgress& progress, ExceptionAccumulator& errors,
                       const std::string& referencePath, bool includeDevices) {
    // Only the errors of this forging count against it.
    const int errorsBefore = errors.Count(ErrorRating_Error);
    const std::unique_ptr<ZoModel> reference =
        BuildReference(progress, errors, referencePath, errorsBefore);
    if (!reference) return false;

    if (!Accepts(CompareNodes(*reference, errors, ConfigNodeType_Enclosure), errors,
                 errorsBefore)) {
        return false;
    }
    if (includeDevices) {
        for (ConfigNodeType type : kDeviceTypes) {
            if (!Accepts(CompareNodes(*reference, errors, type), errors, errorsBefore)) {
                return false;
            }
        }
    } else {
        DeleteDevices();
    }

    if (!Forge(*reference, ConfigNodeType_Enclosure)) return false;
    if (includeDevices) {
        for (ConfigNodeType type : kDeviceTypes) {
            if (!Forge(*reference, type)) return false;
        }
    } else {
        errors.Add(ZoModelError::Worded(ZoModelError::ErrorType_Unknown, 0,
                                        texts::kNodesDeletedByForging, ErrorRating_Warning));
    }
    return true;
}

bool ZoModel::CompareAndMap(ExceptionAccumulator& errors, AbstractZoModel& reference) {
    const int errorsBefore = errors.Count(ErrorRating_Error);
    constexpr ConfigNodeType kTypes[] = {ConfigNodeType_Enclosure, ConfigNodeType_Controller,
                                         ConfigNodeType_Bindable};
    for (ConfigNodeType type : kTypes) {
        if (!Accepts(CompareNodes(reference, errors, type), errors, errorsBefore)) return false;
    }
    for (ConfigNodeType type : kTypes) {
        if (!Forge(reference, type)) return false;
    }
    return true;
}

}  // namespace qv
