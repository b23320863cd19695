#pragma once
// The record each enclosure's device keeps of its last configuration, read
// back and shown: "Get Last Configuration Information" for the selected
// enclosure, the details after a discovery, and the preference that asks for
// them.

#include <cstdint>
#include <optional>
#include <vector>

#include "app/OperationController.h"

namespace qv {

class CommandRegistry;
class ConfigNode;
class QvNetQuery;
class ZoDocument;

namespace CommandId {
inline constexpr std::uint32_t kDisplayLastConfigDetails = 34017;
inline constexpr std::uint32_t kGetLastConfigurationInformation = 34018;
}  // namespace CommandId

// The enclosure's record read through the link scope; none when the node is
// no bind target or the device refused a read (the reasons are dropped).
// Texts that are not UTF-8 are repaired for display.
std::optional<EnclosureConfigurationDetails> ReadEnclosureConfigurationDetails(
    QvNetQuery& scope, const ConfigNode& enclosure);

// Every enclosure of the document's model, in model order, in one link
// scope; enclosures that did not answer are left out, and no link leaves
// all out.
std::vector<EnclosureConfigurationDetails> QueryEnclosureConfigurationDetails(ZoDocument& document);

// The selected node of the current tab when it is an enclosure; null for
// none, another kind, or an id no node holds.
ConfigNode* SelectedEnclosure(const ZoDocument& document);

// "Display Last Configure Details": flips the preference.
void OnDisplayLastConfigDetails(ZoDocument& document);
// "Get Last Configuration Information": the selected enclosure's record in a
// box, or why there is none.
void OnGetLastConfigurationInformation(ZoDocument& document);

void RegisterLastConfigurationCommands(CommandRegistry& registry, ZoDocument& document);

}  // namespace qv
