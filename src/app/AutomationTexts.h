#pragma once
// The texts of the automation objects.

namespace qv::automation_text {

// Writing one of the document's three object properties.
inline constexpr const char* kReadOnlyProperty = "Unable to write read-only property.";
// "DiscoverSystem" on a model with changes that were not saved: the discovery
// would replace them.
inline constexpr const char* kUnsavedChanges =
    "The model has changes that were not saved. Save it (SaveModel) before discovering the "
    "system.";
// The error number of the automation's own refusals.
inline constexpr unsigned kRefusalNumber = 1;

}  // namespace qv::automation_text
