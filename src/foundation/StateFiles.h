#pragma once
#include <filesystem>
#include <string>

namespace qv {

// The folder for logs and other files the program writes for itself:
// $XDG_STATE_HOME/qvtessaly, else $HOME/.local/state/qvtessaly. Created (0700)
// when missing. Empty when no folder can be made.
std::filesystem::path StateDirectory();

// Appends text to a file of the state folder: created 0600, never through a
// symbolic link. Answers false when the file cannot be written.
bool AppendToStateFile(const std::string& fileName, const std::string& text);

}  // namespace qv
