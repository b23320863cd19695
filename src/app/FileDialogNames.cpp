#include "app/FileDialogNames.h"

namespace qv {

namespace {

// Where the extension of a name's last part begins (the position after its
// last dot); npos for a name without one. A dot in a folder name is no
// extension, and a leading dot names a hidden file.
std::string::size_type ExtensionStart(std::string_view name) {
    const std::string::size_type slash = name.find_last_of('/');
    const std::string::size_type start = slash == std::string::npos ? 0 : slash + 1;
    const std::string::size_type dot = name.find_last_of('.');
    if (dot == std::string::npos || dot <= start || dot + 1 == name.size()) return std::string::npos;
    return dot + 1;
}

}  // namespace

bool IsFileNamePattern(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

std::string NameForFilter(const std::string& name, const std::string& pattern) {
    const std::string::size_type at = ExtensionStart(name);
    const std::string::size_type patternAt = ExtensionStart(pattern);
    if (at == std::string::npos || patternAt == std::string::npos) return name;
    const std::string_view extension = std::string_view(pattern).substr(patternAt);
    if (IsFileNamePattern(extension)) return name;
    return name.substr(0, at) + std::string(extension);
}

}  // namespace qv
