#pragma once
// The name a copy of a node takes when the tree clones it.

#include <functional>
#include <string>
#include <string_view>

namespace qv::ui {

// The copy's name: the node's name followed by " Clone". Where that would be
// longer than a name may be (kNameLimit bytes, what a file read back keeps),
// the node's name is cut on a character boundary, without the blanks the
// cut leaves at its end, so that the suffix fits; and where such a cut name
// is taken (taken answers true, as it does for the node's own name when the
// node is itself a cut clone), the suffix is numbered (" Clone2", " Clone3",
// ...) and the name cut to fit it, until a name is free.
std::string CloneName(std::string_view name, const std::function<bool(const std::string&)>& taken);

}  // namespace qv::ui
