#pragma once
// The name a copy of a node takes when the tree clones it.

#include <functional>
#include <string>
#include <string_view>

namespace qv::ui {

// The copy's name: the node's name followed by " Clone", and where a node
// already bears that name (taken answers true), the suffix numbered
// (" Clone2", " Clone3", ...) until the name is free, so that no two nodes
// share a name however often a node is cloned. Where a name would be longer
// than a name may be (kNameBytes bytes, what a file read back keeps), the
// node's name is cut on a character boundary, without the blanks the cut
// leaves at its end, so that the suffix fits.
std::string CloneName(std::string_view name, const std::function<bool(const std::string&)>& taken);

}  // namespace qv::ui
