#pragma once
// The names a file dialog proposes and takes: a name holding a wildcard
// stands for the files it matches, never for one file; choosing a filter
// changes a proposed name's extension only to one the filter really names.

#include <string>
#include <string_view>

namespace qv {

// True when the name holds '*' or '?' (a pattern such as "*.zcf").
bool IsFileNamePattern(std::string_view name);

// The name a dialog's name field shows once the person chose the filter of
// that pattern: a name with an extension takes the filter's extension when
// the filter names one ("*.zcf"); a filter whose extension is itself a
// wildcard ("*.*", "*") leaves the name as it is, and so does an empty name
// or one without an extension.
std::string NameForFilter(const std::string& name, const std::string& pattern);

}  // namespace qv
