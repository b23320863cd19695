/*
 * Reads, checks and sets the QvNet ID of the nodes that have one. Two helpers sort a node into
 * bind target or bindable node, and every function here goes through them, so they agree on which
 * nodes count. An edit first passes the entered ID through CheckedQvNetID and then gives the
 * answer to SetQvNetID.
 */
#include "app/QvNetIdEdit.h"

#include "app/HardwareCommands.h"
#include "app/ZoDocument.h"
#include "model/BindTarget.h"
#include "model/BindableNode.h"
#include "model/Enclosure.h"
#include "model/VirtualMatrix.h"
#include "modelaccess/ZoModel.h"

namespace qv {
namespace {

// The node type decides before the cast: a node of another type gets null here even if its class
// is a BindTarget.
BindTarget* TargetOf(ConfigNode& node) {
    return node.GetNodeType() == ConfigNodeType_Enclosure ? dynamic_cast<BindTarget*>(&node)
                                                          : nullptr;
}
BindableNode* BindableOf(ConfigNode& node) {
    const ConfigNodeType type = node.GetNodeType();
    return type == ConfigNodeType_Bindable || type == ConfigNodeType_Controller
               ? dynamic_cast<BindableNode*>(&node)
               : nullptr;
}

}  // namespace

bool HasEditableQvNetID(const ConfigNode& node) {
    // The helpers take a mutable node because SetQvNetID shares them; nothing is written through
    // this reference.
    auto& mutableNode = const_cast<ConfigNode&>(node);
    return TargetOf(mutableNode) != nullptr || BindableOf(mutableNode) != nullptr;
}

std::uint32_t CurrentQvNetID(const ConfigNode& node) {
    auto& mutableNode = const_cast<ConfigNode&>(node);
    if (const BindTarget* target = TargetOf(mutableNode)) return target->GetQvNetID();
    if (const BindableNode* bindable = BindableOf(mutableNode)) return bindable->GetQvNetID();
    return 0;
}

std::uint32_t CheckedQvNetID(ZoDocument& document, const ConfigNode& node, std::uint32_t entered) {
    const std::uint32_t current = CurrentQvNetID(node);
    // An unchanged ID passes before the uniqueness check, which is not told which node is being
    // edited and so could find the node's own ID taken.
    if (entered == current) return current;
    if (IsQvNetAddressUnique(document, entered)) return entered;
    return AskQvNetID(document, entered, current);
}

void SetQvNetID(ZoDocument& document, ConfigNode& node, std::uint32_t id) {
    if (BindTarget* target = TargetOf(node)) {
        // The ID is set before the matrices update, so UpdateParticipants runs with the new one in
        // place.
        target->SetQvNetID(id);
        auto* enclosure = dynamic_cast<Enclosure*>(target);
        if (enclosure == nullptr) return;
        NodeList vms;
        document.GetModel().GetNodesByType(ConfigNodeType_VirtualMatrix, vms);
        for (ConfigNode* each : vms) {
            auto* vm = dynamic_cast<VirtualMatrix*>(each);
            if (vm == nullptr) continue;
            ParticipantSet participants;
            vm->GetParticipants(participants);
            // Matrices this enclosure takes no part in are left alone.
            if (participants.count(enclosure) != 0) vm->UpdateParticipants();
        }
    } else if (BindableNode* bindable = BindableOf(node)) {
        bindable->SetQvNetID(id);
    }
}

}  // namespace qv
