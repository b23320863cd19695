#pragma once
#include <cstdint>

namespace qv {

class ConfigNode;
class ZoDocument;

// Whether an edit may change the node's QvNet ID: an enclosure (bind
// target), a bound device or a controller; and the ID it has now (0 for any
// other node).
bool HasEditableQvNetID(const ConfigNode& node);
std::uint32_t CurrentQvNetID(const ConfigNode& node);

// The address rules of every QvNet ID edit: 0 is always taken; a reserved ID
// (the PC's own 0xFFDFFA among them) or one another node has is refused and
// asked again (AskQvNetID). Answers the ID to set: the current one when the
// person cancelled.
std::uint32_t CheckedQvNetID(ZoDocument& document, const ConfigNode& node, std::uint32_t entered);

// Sets the ID; an enclosure's virtual matrices that it takes part in update
// their participants. No hint, no modified flag: the caller's.
void SetQvNetID(ZoDocument& document, ConfigNode& node, std::uint32_t id);

}  // namespace qv
