#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace qv {

// Replaces the file's content as one step: the bytes go to a temporary file in
// the target's folder (created with the given mode, never through a symbolic
// link), which is flushed to disk and renamed over the target; then the folder
// itself is flushed. A failure leaves the target as it was and removes the
// temporary file. Answers false with the reason in *error (when given).
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view content,
                         mode_t mode, std::string* error = nullptr);

}  // namespace qv
