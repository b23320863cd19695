#pragma once
#include <cstdint>

namespace qv {

// Indexes over nodes (the model's lookups by name and by QvNet ID) have to
// learn when a key they filed a node under changes. Every change of a node's
// name or QvNet ID is counted here, process-wide: an index keeps the count
// it was built at and rebuilds when the count has moved. Naming a node while
// it is constructed is not counted, since a new node is in no index yet.
std::uint64_t GetNodeKeyEditCount();
void CountNodeKeyEdit();

}  // namespace qv
